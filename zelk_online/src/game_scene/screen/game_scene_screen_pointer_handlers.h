#pragma once

#include <optional>

// The view records have a member named like Qt's "slots" keyword macro.
#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_pointer.h"
#pragma pop_macro("slots")

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "game_scene/views/scene_card_interaction_scope.h"

namespace zelk::online::game_scene {

// A card frame's report as the screen's pointer input takes it: the frame's scene
// position is the window position, and Qt's left and right buttons are bits 1 and 2.
[[nodiscard]] ScenePointerEvent scenePointerEventFromCard(const views::SceneCardPointerEvent& event);
// The preview map of a card frame (scene card id, card id, label) with the catalogue card
// it names; none for an empty map or a card the catalogue lacks.
[[nodiscard]] std::optional<SceneCardPreviewData> scenePreviewFromCardVariant(const QVariant& preview,
                                                                              const TidewakeCardsById& cardsById);

// The handlers the card interaction scope hands to every card frame of the table.
class GameSceneScreenCardPointerHandlers : public views::SceneCardPointerHandlers {
 public:
  GameSceneScreenCardPointerHandlers(GameSceneScreenPointer& pointer, TidewakeCardsById cardsById)
      : pointer_(pointer), cardsById_(std::move(cardsById)) {}

  void cardPointerEnter(const QString& id, const QVariant& preview, QPointF scenePosition) override;
  void cardPointerExit(const QString& id, QPointF scenePosition) override;
  void cardPointerDown(const QString& id, const QVariant& preview, const views::SceneCardPointerEvent& event) override;
  void cardPointerUp(const QString& id, const views::SceneCardPointerEvent& event) override;
  void cardPointerCancel(const QString& id, const views::SceneCardPointerEvent& event) override;

 private:
  GameSceneScreenPointer& pointer_;
  TidewakeCardsById cardsById_;
};

// The scene area of a shown table as the pointer input's surface: window positions map
// into the item while it has a size; hit tests of release-activated controls run over the
// whole window; frames are those of the table's frame clock.
class QuickScenePointerSurface : public ScenePointerSurface {
 public:
  explicit QuickScenePointerSurface(QQuickItem* sceneArea) : sceneArea_(sceneArea) {}

  [[nodiscard]] std::optional<SceneOffset> sceneFromWindow(SceneOffset windowPosition) const override;
  [[nodiscard]] SceneDuration latestFrameTime() const override;
  [[nodiscard]] SceneReleaseActionHit releaseActionHitAt(SceneOffset windowPosition) const override;
  void precacheCardPreview(const SceneCardPreviewData& preview) override;

 private:
  QPointer<QQuickItem> sceneArea_;
};

}  // namespace zelk::online::game_scene
