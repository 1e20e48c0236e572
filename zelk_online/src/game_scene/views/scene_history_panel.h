#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string>

#include "game_scene/views/scene_keyed_list_model.h"
#include "game_scene/views/scene_room_chat_lane.h"
#include "scheduler.h"

// The view model stays out of this header: the QML type registration
// includes it beside Qt headers whose keywords its records use as names.
namespace zelk::online::game_scene {
struct SceneViewModel;
}

namespace zelk::online::game_scene::views {

// The host's handlers; the follow listeners are optional and change how
// the lists follow (see SceneRoomChatLaneModel::shouldFollow).
struct SceneHistoryPanelActions {
  // The preview data of a hovered card mention (sceneCardId = its "history:" key, cardId, label).
  std::function<void(const QVariantMap& preview)> cardPreviewEnter{};
  std::function<void(const QString& previewKey)> cardPreviewExit{};
  std::function<void(bool follow)> historyFollowChanged{};
  std::function<void(bool follow)> chatFollowChanged{};
  std::function<void(const std::string& message)> reportError{};
};

// The log lane of the table: the match history as rows of turn separators
// and entry pills, or only what the opponent revealed, or, for the host that
// picks the mode and gives a client, the room chat. The history is worked out
// again only when the view model's log, the players or the mode change.
class SceneHistoryPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the host panel")
  Q_PROPERTY(zelk::online::game_scene::views::SceneKeyedListModel* rows READ rows CONSTANT)
  Q_PROPERTY(zelk::online::game_scene::views::SceneRoomChatLaneModel* chat READ chat NOTIFY chatChanged)
  Q_PROPERTY(bool showsChat READ showsChat NOTIFY inputChanged)
  Q_PROPERTY(bool revealOnly READ revealOnly WRITE setRevealOnly NOTIFY inputChanged)
  Q_PROPERTY(bool hostSelectsMode READ hostSelectsMode WRITE setHostSelectsMode NOTIFY inputChanged)
  // The running battle's step ("attack", "block", "counter", "trigger"), empty without one.
  Q_PROPERTY(QString combatStep READ combatStep NOTIFY historyChanged)
  Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY historyChanged)
  Q_PROPERTY(bool historyFollow READ historyFollow NOTIFY historyFollowChanged)

 public:
  explicit SceneHistoryPanelModel(Scheduler& scheduler, QObject* parent = nullptr);
  ~SceneHistoryPanelModel() override;

  void setActions(SceneHistoryPanelActions actions);
  // Without a view model the history is empty.
  void setModel(std::shared_ptr<const SceneViewModel> model);
  // The chat exists only with a client; the preferences keep the recent emojis.
  void setClient(OnlineGameClient* client, settings::UiPreferencesController* preferences = nullptr);
  void setRevealOnly(bool revealOnly);
  void setHostSelectsMode(bool hostSelectsMode);

  [[nodiscard]] SceneKeyedListModel* rows() { return &rows_; }
  [[nodiscard]] SceneRoomChatLaneModel* chat() const { return chat_.get(); }
  [[nodiscard]] bool showsChat() const { return chat_ && hostSelectsMode_ && !revealOnly_; }
  [[nodiscard]] bool revealOnly() const { return revealOnly_; }
  [[nodiscard]] bool hostSelectsMode() const { return hostSelectsMode_; }
  [[nodiscard]] QString combatStep() const { return combatStep_; }
  [[nodiscard]] bool hasEntries() const { return rows_.count() > 0; }
  [[nodiscard]] bool historyFollow() const { return historyFollow_; }
  // How often the history was worked out from the log: the cache's witness.
  [[nodiscard]] int historyBuilds() const { return historyBuilds_; }

  Q_INVOKABLE void previewEnter(const QString& previewKey, const QString& cardId, const QString& label);
  Q_INVOKABLE void previewExit(const QString& previewKey);
  Q_INVOKABLE void reportHistoryScroll(double offset, double maxExtent);
  Q_INVOKABLE void setHistoryListAttached(bool attached);

 Q_SIGNALS:
  void inputChanged();
  void historyChanged();
  void historyFollowChanged();
  void chatChanged();
  // The view jumps to the list's end at once, without animation.
  void scrollHistoryToEnd();

 private:
  struct Inputs {
    std::shared_ptr<const SceneViewModel> model;
    bool revealOnly = false;
    bool hostSelectsMode = false;
  };
  void update(const Inputs& next);
  void rebuildHistory();
  void setHistoryFollowEnabled(bool value);
  void scrollHistoryToEndAfterBuild();

  struct Cache;
  Scheduler& scheduler_;
  SceneHistoryPanelActions actions_;
  std::shared_ptr<const SceneViewModel> model_;
  bool revealOnly_ = false;
  bool hostSelectsMode_ = false;
  std::unique_ptr<Cache> cache_;
  SceneKeyedListModel rows_;
  std::unique_ptr<SceneRoomChatLaneModel> chat_;
  QString combatStep_;
  std::int64_t lastSequence_ = 0;
  bool historyFollow_ = true;
  bool historyListAttached_ = false;
  int historyBuilds_ = 0;
  ScheduledTask historyScroll_;
};

}  // namespace zelk::online::game_scene::views
