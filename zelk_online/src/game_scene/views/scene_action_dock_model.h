#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_scene/views/scene_action_buttons_hold.h"
#include "game_scene/views/scene_card_actions_model.h"
#include "game_scene/views/scene_keyed_list_model.h"
#include "scheduler.h"

// The records stay out of this header: the QML type registration includes it
// beside Qt headers whose keywords they use as names.
namespace zelk::engine {
struct CardDefinition;
struct GameActionHint;
}  // namespace zelk::engine
namespace zelk::online::game_scene {
class GameSceneController;
struct SceneActionButton;
}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene::views {

struct SceneActionDockItem;
struct SceneActionDockInput;
struct SceneActionDockHandlers;
struct SceneActionButtonHandlers;

// The dock beside the own playmat: its rows for QML, the presses of its buttons, the
// hold-to-end-turn buttons and the selectors, each kept while its key stays in the dock.
// Also the footer of the card-actions dialog.
class SceneActionDockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* items READ items CONSTANT)
  Q_PROPERTY(double gap READ gap NOTIFY inputChanged)
  Q_PROPERTY(bool horizontal READ horizontal NOTIFY inputChanged)
  Q_PROPERTY(double desiredHeight READ desiredHeight NOTIFY inputChanged)

 public:
  // The controller and scheduler must outlive the model.
  SceneActionDockModel(GameSceneController& controller, Scheduler& scheduler, QObject* parent = nullptr);
  ~SceneActionDockModel() override;

  void setInput(const SceneActionDockInput& input);
  void setHandlers(const SceneActionDockHandlers& handlers);
  // The card definitions read for automatic DON!! costs; the built-in registry by default.
  void setCardDefinitions(std::function<const engine::CardDefinition*(const std::string& cardId)> definitions);
  // The dialog whose footer this model also presses; it closes before a selection action.
  void setCardActions(SceneSelectedCardActions* actions, SceneCardPreviewDialogModel* dialog);

  [[nodiscard]] SceneKeyedListModel* items() { return &items_; }
  [[nodiscard]] double gap() const;
  [[nodiscard]] bool horizontal() const;
  [[nodiscard]] double desiredHeight() const;
  [[nodiscard]] const std::vector<SceneActionDockItem>& dockItems() const;

  Q_INVOKABLE void press(const QString& key);
  // The hold state of an end-turn row, or null.
  Q_INVOKABLE zelk::online::game_scene::views::SceneHoldEndTurnModel* holdButton(const QString& key);
  Q_INVOKABLE void selectOption(const QString& key, const QString& optionId);
  Q_INVOKABLE void chooseFirst(bool viewerGoesFirst);
  Q_INVOKABLE double itemWidth(double availableWidth) const;
  // The card-actions footer: rows as the dock's, pressed on the shown card.
  Q_INVOKABLE QVariantList cardActionRows() const;
  Q_INVOKABLE void pressCardAction(const QString& key);

 Q_SIGNALS:
  void inputChanged();

 private:
  struct State;

  void rebuild();
  void submitHint(const engine::GameActionHint& hint);
  [[nodiscard]] SceneActionButtonHandlers buttonHandlers();
  [[nodiscard]] QVariantMap row(const SceneActionDockItem& item, std::size_t index);
  void refreshSelector(const std::string& key, const SceneActionButton& button);
  void watchEndTurnOutcome();

  GameSceneController& controller_;
  Scheduler& scheduler_;
  std::unique_ptr<State> state_;
  SceneKeyedListModel items_;
};

}  // namespace zelk::online::game_scene::views
