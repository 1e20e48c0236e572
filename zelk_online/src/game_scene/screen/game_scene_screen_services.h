#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game_scene/game_scene_session.h"
#include "game_scene/replay_game_session.h"
#include "game_scene/screen/game_scene_screen_bug_report_request.h"
#include "account_records.h"
#include "replay_records.h"
#include "scheduler.h"

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::game_scene {

namespace views {
class SceneSideMenuClient;
class SceneChatRevealClient;
}  // namespace views

// A confirmation of the match screen: "Cancel" answers false, the filled button with the
// action's verb answers true, and a dismissed dialog answers false.
struct SceneConfirmation {
  std::string title;
  std::string text;
  std::string confirmLabel;
  // The object name of the filled button, when tests or the view need to find it.
  std::string confirmKey{};
};

// What the window around the screen provides: time, dialogs, the page's route, the
// on-screen keyboard and the screen's rebuilds. Production binds it to the QML page; tests
// use a fake.
class GameSceneScreenEnvironment {
 public:
  virtual ~GameSceneScreenEnvironment() = default;
  [[nodiscard]] virtual Scheduler& scheduler() = 0;
  // The answer may arrive later, or never when the window closes first.
  virtual void confirm(const SceneConfirmation& dialog, std::function<void(bool)> answer) = 0;
  // The screen's route exists and is not the navigator's first one.
  [[nodiscard]] virtual bool routeAboveFirst() const = 0;
  // Removes routes until the first one (home) is on top.
  virtual void popToFirstRoute() = 0;
  // Leaves the screen's own route.
  virtual void leaveRoute() = 0;
  // Runs `done` once the screen's route has been removed and its pop transition ended.
  virtual void afterRouteRemoved(std::function<void()> done) = 0;
  [[nodiscard]] virtual bool keyboardUp() const { return false; }
  virtual void hideKeyboard() {}
  // The global error notifier: written to the debug log, shown nowhere.
  virtual void reportError(const std::string& message) = 0;
  // The screen changed what it shows.
  virtual void rebuild() = 0;

  // ---- the periphery's notices and dialogs
  // A bottom notice that goes away by itself.
  virtual void showSnackBar(const std::string& text, std::chrono::milliseconds duration) {
    static_cast<void>(text);
    static_cast<void>(duration);
  }
  // A notice the user cannot dismiss: it stays until the program has closed.
  virtual void showBlockingNotice(const std::string& text) { static_cast<void>(text); }
  // The one-time "Game menus" dialog about the swipe gestures.
  virtual void showGestureNotice() {}
  // `closed` answers once: true after a sent report, false otherwise.
  virtual void openBugReport(SceneBugReportRequest request, std::function<void(bool sent)> closed) {
    static_cast<void>(request);
    closed(false);
  }
  virtual void showBugReportThanks() {}
  // `closed` runs once the profile is closed again.
  virtual void showOpponentProfile(const protocol::OnlineOpponentProfileView& profile, std::function<void()> closed) {
    static_cast<void>(profile);
    closed();
  }
};

// The parts of the safety service a match screen uses.
class SceneSafetyService {
 public:
  virtual ~SceneSafetyService() = default;
  virtual void enterMatch(const std::optional<std::string>& matchId, const std::optional<std::string>& roomId) = 0;
  virtual void updateMatchContext(const std::optional<std::string>& matchId,
                                  const std::optional<std::string>& roomId) = 0;
  virtual void recordAction(const std::string& actionName) = 0;
  virtual void leaveMatch() = 0;

  // ---- memory-safety mode; each handler is given the sample's one-line text.
  using MemoryHandler = std::function<void(const std::string& sampleLine)>;
  virtual void startWatchdog(MemoryHandler onCritical, MemoryHandler onWarning) {
    static_cast<void>(onCritical);
    static_cast<void>(onWarning);
  }
  // The normal image cache limits, recorded as the current profile; `emptyFirst` drops the
  // cached and live images before.
  virtual void useNormalImageCache(bool emptyFirst) { static_cast<void>(emptyFirst); }
  virtual void log(const std::string& text) { static_cast<void>(text); }
  // Quits through the program's normal exit path after the delay, whatever becomes of the screen.
  virtual void closeApplication(std::chrono::milliseconds delay) { static_cast<void>(delay); }
};

// The update coordinator found above the screen: while a screen holds it no prepared update
// is applied. The release returned by `acquire` ends that claim.
struct SceneUpdateCoordinatorRef {
  const void* identity = nullptr;
  std::function<std::function<void()>()> acquire;
};

// What the screen asks of the online client: the live match it shows, the replay made of
// a finished match and the positions of a replay's frames.
class SceneOnlineClient {
 public:
  template <typename T>
  using Answer = std::function<void(const T* value, const std::string& error)>;

  virtual ~SceneOnlineClient() = default;
  // The session under which the screen shows the client's live match.
  [[nodiscard]] virtual const GameSceneSession* liveSession() const = 0;
  [[nodiscard]] virtual ReplaySessionClient& replaySessionClient() = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineReplayData> takePreparedLiveReplay(const std::string& replayId) = 0;
  [[nodiscard]] virtual bool hasPreparedLiveReplay(const std::string& replayId) const = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineReplayStatus> replayStatusFor(
      const std::string& replayId) const = 0;
  // Each answers once, with a value or with an error's text.
  virtual void getReplay(const std::string& replayId, Answer<protocol::OnlineReplayData> answer) = 0;
  virtual void getReplayBranchState(const std::string& replayId, std::int64_t serverActionSequence,
                                    Answer<protocol::OnlineReplayBranchState> answer) = 0;
  [[nodiscard]] virtual std::int64_t trainingRewindRevision() const { return 0; }
  // The client as the side menu and the chat/reveal panel read it; none without one.
  [[nodiscard]] virtual views::SceneSideMenuClient* sideMenuClient() { return nullptr; }
  [[nodiscard]] virtual const views::SceneChatRevealClient* chatRevealClient() const { return nullptr; }
  // The client whose room chat the log lane shows and sends to; none without a room chat.
  [[nodiscard]] virtual OnlineGameClient* roomChatClient() { return nullptr; }

  // ---- training rooms; a client without them shows nothing and sends nothing
  [[nodiscard]] virtual bool trainingOwnHandVisible() const { return false; }
  virtual void hideTrainingHand() {}
  // The training opponent's hand is shown to this player; this player's request to see it waits.
  [[nodiscard]] virtual bool trainingOpponentHandVisible() const { return false; }
  [[nodiscard]] virtual bool trainingOpponentHandViewRequested() const { return false; }
  virtual void requestTrainingOpponentHandView() {}
  // The connection is being recovered (neither idle nor only checking).
  [[nodiscard]] virtual bool connectionRecovering() const { return false; }
  [[nodiscard]] virtual std::optional<std::string> clientPlayerId() const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<protocol::OnlineRoomView> clientRoom() const { return std::nullopt; }
  [[nodiscard]] virtual bool clientHasPendingActions() const { return false; }
  virtual void requestTrainingRewind(std::int64_t count, protocol::OnlineTrainingRewindUnit unit) {
    static_cast<void>(count);
    static_cast<void>(unit);
  }
  virtual void respondTrainingRewind(bool accept) { static_cast<void>(accept); }
  virtual void cancelTrainingRewind() {}

  // ---- the opponent menu and the bug report; each answers once, with no error when done.
  using Done = std::function<void(const std::optional<std::string>& error)>;
  virtual void muteCurrentOpponent(Done done) { done(std::string(noOnlineOperation)); }
  virtual void reportCurrentOpponent(Done done) { done(std::string(noOnlineOperation)); }
  virtual void getCurrentOpponentProfile(Answer<protocol::OnlineOpponentProfileView> answer) {
    answer(nullptr, noOnlineOperation);
  }
  virtual void submitBugReport(const protocol::OnlineBugReportSubmission& submission, Done done) {
    static_cast<void>(submission);
    done(std::string(noOnlineOperation));
  }

 private:
  static constexpr const char* noOnlineOperation = "The online client does not offer this operation.";
};

}  // namespace zelk::online::game_scene
