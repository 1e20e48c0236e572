#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_view_model.h"
#include "room_records.h"
#pragma pop_macro("slots")

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/views/scene_replay_controls.h"

namespace zelk::online::game_scene::views {

namespace detail {
// Whether some line, at any depth, has segments that describe a reveal: the lines then
// have a reveal part.
[[nodiscard]] bool sceneLinesHaveRevealPart(const engine::ImmutableList<engine::GameLogLine>& lines);
}  // namespace detail

// The ids of the game-log entries of the opponent that describe a reveal; empty without
// a view model.
[[nodiscard]] std::set<std::string> sceneOpponentRevealEntryIds(const SceneViewModel* viewModel);

enum class SceneDesktopChatRevealMode { chat, reveal, training };

[[nodiscard]] QString sceneDesktopChatRevealModeName(SceneDesktopChatRevealMode mode);
[[nodiscard]] std::optional<SceneDesktopChatRevealMode> sceneDesktopChatRevealModeNamed(const QString& name);

// What a build of the chat/reveal panel reads of the online client.
struct SceneChatRevealSnapshot {
  std::vector<protocol::OnlineRoomChatMessage> messages{};
  std::optional<std::string> playerId{};
  bool trainingRoom = false;
};

// The mode, scroll and unread state of the desktop chat/reveal panel. The match screen
// keeps one for its whole life, so the state survives rebuilds and layout changes; a new
// match starts it again.
class SceneDesktopChatRevealPresentation {
 public:
  // At the start of every build: counts what is new, or starts again for a new match.
  void sync(const SceneChatRevealSnapshot& client, const SceneViewModel* viewModel);
  // Each returns whether anything changed, and so whether the panel rebuilds.
  bool setAtBottom(SceneDesktopChatRevealMode mode, bool atBottom);
  bool select(SceneDesktopChatRevealMode mode);
  // A stored training mode outside a training room shows the chat.
  void leaveTrainingOutsideTrainingRoom(bool trainingRoom);

  [[nodiscard]] const std::optional<std::string>& matchId() const { return matchId_; }
  [[nodiscard]] bool initialized() const { return initialized_; }
  [[nodiscard]] SceneDesktopChatRevealMode mode() const { return mode_; }
  [[nodiscard]] bool chatUnread() const { return chatUnread_; }
  [[nodiscard]] bool revealUnread() const { return revealUnread_; }
  [[nodiscard]] bool chatAtBottom() const { return chatAtBottom_; }
  [[nodiscard]] bool revealAtBottom() const { return revealAtBottom_; }

 private:
  std::optional<std::string> matchId_{};
  bool initialized_ = false;
  SceneDesktopChatRevealMode mode_ = SceneDesktopChatRevealMode::chat;
  bool chatUnread_ = false;
  bool revealUnread_ = false;
  bool chatAtBottom_ = true;
  bool revealAtBottom_ = true;
  std::set<std::string> seenChatMessageIds_{};
  std::set<std::string> seenRevealEntryIds_{};
};

// What the chat/reveal panel asks of the online client; the room table gives the same
// client without a view model.
class SceneChatRevealClient {
 public:
  virtual ~SceneChatRevealClient() = default;
  [[nodiscard]] virtual SceneChatRevealSnapshot chatRevealSnapshot() const = 0;
  // The room's training rewind request waits for this player's answer.
  [[nodiscard]] virtual bool trainingRewindAwaitsMe() const = 0;
};

// The desktop panel of an online match: the opponent's reveals, the room chat or, in a
// training room, the training tools.
class SceneDesktopChatRevealPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(bool trainingRoom READ trainingRoom NOTIFY changed)
  Q_PROPERTY(bool chatUnread READ chatUnread NOTIFY changed)
  Q_PROPERTY(bool revealUnread READ revealUnread NOTIFY changed)
  Q_PROPERTY(bool trainingUnread READ trainingUnread NOTIFY changed)
  Q_PROPERTY(bool revealOnly READ revealOnly NOTIFY changed)
  Q_PROPERTY(bool hasViewModel READ hasViewModel NOTIFY changed)
  Q_PROPERTY(bool trainingToolsActive READ trainingToolsActive NOTIFY changed)

 public:
  // The presentation is the screen's and outlives the panel.
  SceneDesktopChatRevealPanelModel(SceneDesktopChatRevealPresentation& presentation, QObject* parent = nullptr);

  void setClient(const SceneChatRevealClient* client) { client_ = client; }
  void setViewModel(std::shared_ptr<const SceneViewModel> viewModel) { viewModel_ = std::move(viewModel); }
  void setTrainingToolsActive(bool active) { trainingToolsActive_ = active; }
  // A build: runs the presentation's sync with the inputs set and tells the view.
  void rebuild();

  [[nodiscard]] QString mode() const { return sceneDesktopChatRevealModeName(presentation_.mode()); }
  [[nodiscard]] bool trainingRoom() const { return snapshot_.trainingRoom; }
  [[nodiscard]] bool chatUnread() const { return presentation_.chatUnread(); }
  [[nodiscard]] bool revealUnread() const { return presentation_.revealUnread(); }
  [[nodiscard]] bool trainingUnread() const { return trainingUnread_; }
  [[nodiscard]] bool revealOnly() const { return presentation_.mode() == SceneDesktopChatRevealMode::reveal; }
  [[nodiscard]] bool hasViewModel() const { return viewModel_ != nullptr; }
  [[nodiscard]] bool trainingToolsActive() const { return trainingToolsActive_; }
  [[nodiscard]] const SceneViewModel* viewModel() const { return viewModel_.get(); }

  // "chat", "reveal" or "training".
  Q_INVOKABLE void select(const QString& mode);
  // The lane's follow reports: the reveal list and the chat list.
  Q_INVOKABLE void reportRevealFollow(bool atBottom);
  Q_INVOKABLE void reportChatFollow(bool atBottom);

 Q_SIGNALS:
  void changed();

 private:
  void changedIf(bool changed);

  SceneDesktopChatRevealPresentation& presentation_;
  const SceneChatRevealClient* client_ = nullptr;
  std::shared_ptr<const SceneViewModel> viewModel_{};
  SceneChatRevealSnapshot snapshot_{};
  bool trainingUnread_ = false;
  bool trainingToolsActive_ = false;
};

// The desktop panel of a replay: the opponent's reveals or the replay controls, which
// it opens on.
class SceneDesktopReplayRevealPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  Q_PROPERTY(bool showReveal READ showReveal NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneReplayControlsModel* replayControls READ replayControls CONSTANT)

 public:
  explicit SceneDesktopReplayRevealPanelModel(QObject* parent = nullptr);

  [[nodiscard]] bool showReveal() const { return showReveal_; }
  [[nodiscard]] SceneReplayControlsModel* replayControls() { return &controls_; }

  // Pressing the selected mode does nothing.
  Q_INVOKABLE void selectReveal();
  Q_INVOKABLE void selectReplay();

 Q_SIGNALS:
  void changed();

 private:
  void setShowReveal(bool value);

  SceneReplayControlsModel controls_;
  bool showReveal_ = false;
};

// The desktop panel of a local match: the opponent's reveals, which it opens on, or the
// local utility panel. Without a history session it shows the reveals alone.
class SceneDesktopRevealHistoryPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the match screen")
  Q_PROPERTY(bool hasModeBar READ hasModeBar NOTIFY changed)
  Q_PROPERTY(bool showUtility READ showUtility NOTIFY changed)
  Q_PROPERTY(QString utilityLabel READ utilityLabel NOTIFY changed)
  Q_PROPERTY(QString utilityKey READ utilityKey NOTIFY changed)
  Q_PROPERTY(zelk::online::game_scene::views::SceneLocalSelfUtilityPanelModel* utilityPanel READ utilityPanel CONSTANT)

 public:
  explicit SceneDesktopRevealHistoryPanelModel(QObject* parent = nullptr);

  void setHistorySession(LocalSelfHistorySession* session);
  void setTraining(bool training);
  void refresh();

  [[nodiscard]] bool hasModeBar() const { return utility_.hasSession(); }
  [[nodiscard]] bool showUtility() const { return showUtility_ && utility_.hasSession(); }
  [[nodiscard]] QString utilityLabel() const {
    return utility_.training() ? QStringLiteral("Training") : QStringLiteral("Solo");
  }
  [[nodiscard]] QString utilityKey() const {
    return utility_.training() ? QStringLiteral("game-scene-training-toggle") : QStringLiteral("game-scene-solo-toggle");
  }
  [[nodiscard]] SceneLocalSelfUtilityPanelModel* utilityPanel() { return &utility_; }

  Q_INVOKABLE void selectReveal();
  Q_INVOKABLE void selectUtility();

 Q_SIGNALS:
  void changed();

 private:
  void setShowUtility(bool value);

  SceneLocalSelfUtilityPanelModel utility_;
  bool showUtility_ = false;
};

}  // namespace zelk::online::game_scene::views
