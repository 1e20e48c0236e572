#pragma once

#include <QObject>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game_scene/views/scene_keyed_list_model.h"

// The view model's records stay out of this header: the QML type registration
// includes it beside Qt headers whose keywords those records use as names.
namespace zelk::engine {
struct PendingEffectChoiceView;
}
namespace zelk::online::game_scene {
class GameSceneController;
struct SceneHandCard;
}

namespace zelk::online::game_scene::views {

inline constexpr double sceneDeckSearchBackdropOpacity = 0.58;

struct SceneDeckSearchActions {
  std::function<void(const std::string& id)> select{};
  std::function<void(const std::string& id)> reject{};
  std::function<void(const QVariantMap& preview)> showPreview{};
  std::function<void(const std::string& id)> hidePreview{};

  // Selections and refusals go to the controller, which says why a card is refused.
  [[nodiscard]] static SceneDeckSearchActions forController(
      GameSceneController& controller, std::function<void(const QVariantMap& preview)> showPreview = {},
      std::function<void(const std::string& id)> hidePreview = {});
};

// The grid over the table in which a deck-searching choice is answered: every searched
// card, the valid ones targetable, those still flying in hidden.
class SceneDeckSearchOverlayModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* tiles READ tiles CONSTANT)
  Q_PROPERTY(bool shown READ shown NOTIFY inputChanged)
  Q_PROPERTY(QSizeF cardSize READ cardSize NOTIFY inputChanged)
  Q_PROPERTY(double sceneGap READ sceneGap NOTIFY inputChanged)
  Q_PROPERTY(double backdropOpacity READ backdropOpacity CONSTANT)

 public:
  explicit SceneDeckSearchOverlayModel(QObject* parent = nullptr);
  ~SceneDeckSearchOverlayModel() override;

  // Without a choice (null) nothing is shown.
  void setInput(const std::vector<SceneHandCard>& cards, const engine::PendingEffectChoiceView* choice,
                QSizeF cardSize, double sceneGap, const std::set<std::string>& maskedIds);
  void setActions(SceneDeckSearchActions actions) { actions_ = std::move(actions); }

  [[nodiscard]] SceneKeyedListModel* tiles() { return &tiles_; }
  [[nodiscard]] bool shown() const { return tiles_.count() > 0; }
  [[nodiscard]] QSizeF cardSize() const { return cardSize_; }
  [[nodiscard]] double sceneGap() const { return sceneGap_; }
  [[nodiscard]] double backdropOpacity() const { return sceneDeckSearchBackdropOpacity; }

  // spacing, columns, rows, contentWidth, contentHeight, viewportHeight, scrolls.
  Q_INVOKABLE QVariantMap grid(double maxWidth, double maxHeight) const;
  Q_INVOKABLE void tap(const QString& id);
  Q_INVOKABLE void hoverEnter(const QString& id);
  Q_INVOKABLE void hoverExit(const QString& id);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;
  [[nodiscard]] QVariantMap previewFor(const std::string& id) const;

  std::unique_ptr<State> state_;
  QSizeF cardSize_{};
  double sceneGap_ = 0;
  SceneDeckSearchActions actions_{};
  SceneKeyedListModel tiles_;
};

}  // namespace zelk::online::game_scene::views
