/*
 * Turns Qt card-frame reports into the pointer input's own types and answers that input's
 * questions about the window. Enter, exit, down, up and cancel each convert their arguments first
 * and then make one call on the pointer input, so no gesture state is kept here. That input is
 * held by reference and must outlive the handlers. The surface works the other way round: it holds
 * the scene area through a QPointer, so position and hit queries fall back to an empty answer once
 * the item is destroyed.
 */
#include "game_scene/screen/game_scene_screen_pointer_handlers.h"

#include <QQuickWindow>
#include <QVariantMap>

#ifndef Q_MOC_RUN
#include "cards/card_visual_views.h"
#endif
#include "game_scene/views/scene_frame_clock.h"
#include "widgets/release_action_items.h"

namespace zelk::online::game_scene {

namespace {

SceneOffset offsetOf(QPointF point) { return {point.x(), point.y()}; }

}  // namespace

// Buttons add up as bits: left and middle held together give 1 | 4 = 5. The kind is mouse whatever
// device sent the event.
ScenePointerEvent scenePointerEventFromCard(const views::SceneCardPointerEvent& event) {
  ScenePointerEvent result;
  result.pointer = event.pointerId;
  result.kind = ScenePointerKind::mouse;
  if (event.buttons.testFlag(Qt::LeftButton)) result.buttons |= scenePrimaryButton;
  if (event.buttons.testFlag(Qt::RightButton)) result.buttons |= sceneSecondaryButton;
  if (event.buttons.testFlag(Qt::MiddleButton)) result.buttons |= 4;
  result.position = offsetOf(event.scenePosition);
  // Without a source time the timestamp keeps its zero default, which the event type defines as no
  // time.
  if (event.timestamp) result.timestamp = std::chrono::duration_cast<SceneDuration>(*event.timestamp);
  return result;
}

std::optional<SceneCardPreviewData> scenePreviewFromCardVariant(const QVariant& preview,
                                                                const TidewakeCardsById& cardsById) {
  // A variant that holds no map converts to an empty one, so an invalid preview also ends here.
  const QVariantMap map = preview.toMap();
  if (map.isEmpty()) return std::nullopt;
  const std::string cardId = map.value(QStringLiteral("cardId")).toString().toStdString();
  const auto found = cardsById.find(cardId);
  if (found == cardsById.end()) return std::nullopt;
  // A missing label or sceneCardId key becomes an empty string and doesn't reject the preview. The
  // faceDown and unknown arguments keep their false defaults.
  return sceneVisibleCardPreviewData(found->second, map.value(QStringLiteral("label")).toString().toStdString(),
                                     map.value(QStringLiteral("sceneCardId")).toString().toStdString());
}

void GameSceneScreenCardPointerHandlers::cardPointerEnter(const QString& id, const QVariant& preview,
                                                          QPointF scenePosition) {
  // The enter is forwarded even when no preview could be built.
  pointer_.handleCardPointerEnter(id.toStdString(), scenePreviewFromCardVariant(preview, cardsById_),
                                  offsetOf(scenePosition));
}

void GameSceneScreenCardPointerHandlers::cardPointerExit(const QString& id, QPointF scenePosition) {
  pointer_.handleCardPointerExit(id.toStdString(), offsetOf(scenePosition));
}

void GameSceneScreenCardPointerHandlers::cardPointerDown(const QString& id, const QVariant& preview,
                                                         const views::SceneCardPointerEvent& event) {
  pointer_.handleCardPointerDown(id.toStdString(), scenePreviewFromCardVariant(preview, cardsById_),
                                 scenePointerEventFromCard(event));
}

void GameSceneScreenCardPointerHandlers::cardPointerUp(const QString& id, const views::SceneCardPointerEvent& event) {
  pointer_.handleCardPointerUp(id.toStdString(), scenePointerEventFromCard(event));
}

void GameSceneScreenCardPointerHandlers::cardPointerCancel(const QString& id,
                                                           const views::SceneCardPointerEvent& event) {
  pointer_.handleCardPointerCancel(id.toStdString(), scenePointerEventFromCard(event));
}

std::optional<SceneOffset> QuickScenePointerSurface::sceneFromWindow(SceneOffset windowPosition) const {
  // The null test must come first, since the size is read through the same pointer.
  if (sceneArea_ == nullptr || sceneArea_->width() <= 0 || sceneArea_->height() <= 0) return std::nullopt;
  // For an unscaled area whose corner is at (100, 50), window point (130, 70) becomes (30, 20).
  return offsetOf(sceneArea_->mapFromScene(QPointF(windowPosition.dx, windowPosition.dy)));
}

SceneDuration QuickScenePointerSurface::latestFrameTime() const { return views::SceneFrameClock::instance().now(); }

SceneReleaseActionHit QuickScenePointerSurface::releaseActionHitAt(SceneOffset windowPosition) const {
  if (sceneArea_ == nullptr || sceneArea_->window() == nullptr) return SceneReleaseActionHit::empty;
  // The search starts at the window's content item, so the position is passed on unconverted and
  // the scene area's size doesn't matter.
  switch (releaseActionHitDisposition(sceneArea_->window()->contentItem(), QPointF(windowPosition.dx, windowPosition.dy))) {
    case ReleaseActionHitDisposition::blocked:
      return SceneReleaseActionHit::blocked;
    case ReleaseActionHitDisposition::counterEmptyChain:
      return SceneReleaseActionHit::counterEmptyChain;
    case ReleaseActionHitDisposition::empty:
      break;
  }
  return SceneReleaseActionHit::empty;
}

void QuickScenePointerSurface::precacheCardPreview(const SceneCardPreviewData& preview) {
  // The id and set below are read through this pointer.
  if (!preview.card) return;
  // Completes on its own and never fails; nothing waits for it.
  auto loading = cards::precacheCardVisual(QPointer<QObject>(sceneArea_.data()), QString::fromStdString(preview.card->id()),
                                    QString::fromStdString(preview.card->set()), cards::CardVisualSize::large,
                                    sceneCardPreviewPreloadWidth);
  static_cast<void>(loading);
}

}  // namespace zelk::online::game_scene
