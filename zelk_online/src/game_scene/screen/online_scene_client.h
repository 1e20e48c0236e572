#pragma once

#include "game_scene/screen/game_scene_screen_services.h"
#include "game_scene/views/scene_side_menu_online_client.h"
#include "online/online_game_client.h"

namespace zelk::online::game_scene {

// The online client as the match screen uses it: `liveSession` is the session under which
// the screen shows the client's match; both must outlive the screen. A screen that shows
// no match of the client, such as a replay opened from the lobby, is given none: it fetches
// its replay's positions and sends bug reports, but has no room to follow or rematch.
class OnlineSceneClient final : public SceneOnlineClient, private ReplaySessionClient {
 public:
  OnlineSceneClient(OnlineGameClient& client, const GameSceneSession& liveSession)
      : client_(client), liveSession_(&liveSession), menuClient_(client) {}
  explicit OnlineSceneClient(OnlineGameClient& client) : client_(client), menuClient_(client) {}

  [[nodiscard]] const GameSceneSession* liveSession() const override { return liveSession_; }
  [[nodiscard]] ReplaySessionClient& replaySessionClient() override { return *this; }
  [[nodiscard]] std::optional<protocol::OnlineReplayData> takePreparedLiveReplay(const std::string& replayId) override {
    return client_.takePreparedLiveReplay(replayId);
  }
  [[nodiscard]] bool hasPreparedLiveReplay(const std::string& replayId) const override {
    return client_.hasPreparedLiveReplay(replayId);
  }
  [[nodiscard]] std::optional<protocol::OnlineReplayStatus> replayStatusFor(const std::string& replayId) const override {
    return client_.replayStatusFor(replayId);
  }
  void getReplay(const std::string& replayId, Answer<protocol::OnlineReplayData> answer) override;
  void getReplayBranchState(const std::string& replayId, std::int64_t serverActionSequence,
                            Answer<protocol::OnlineReplayBranchState> answer) override;
  [[nodiscard]] std::int64_t trainingRewindRevision() const override { return client_.trainingRewindResetCount(); }
  [[nodiscard]] views::SceneSideMenuClient* sideMenuClient() override { return &menuClient_; }
  [[nodiscard]] const views::SceneChatRevealClient* chatRevealClient() const override { return &menuClient_; }
  [[nodiscard]] OnlineGameClient* roomChatClient() override { return &client_; }
  void muteCurrentOpponent(Done done) override;
  void reportCurrentOpponent(Done done) override;
  void getCurrentOpponentProfile(Answer<protocol::OnlineOpponentProfileView> answer) override;
  void submitBugReport(const protocol::OnlineBugReportSubmission& submission, Done done) override;
  [[nodiscard]] bool trainingOwnHandVisible() const override { return client_.trainingOwnHandVisible(); }
  void hideTrainingHand() override { client_.hideTrainingHand(); }
  [[nodiscard]] bool trainingOpponentHandVisible() const override { return client_.trainingOpponentHandVisible(); }
  [[nodiscard]] bool trainingOpponentHandViewRequested() const override {
    return client_.trainingOpponentHandViewRequested();
  }
  void requestTrainingOpponentHandView() override { client_.requestTrainingOpponentHandView(); }
  [[nodiscard]] bool connectionRecovering() const override {
    const auto state = client_.recoveryState();
    return state != OnlineRecoveryState::idle && state != OnlineRecoveryState::checking;
  }
  [[nodiscard]] std::optional<std::string> clientPlayerId() const override { return client_.playerId(); }
  [[nodiscard]] std::optional<protocol::OnlineRoomView> clientRoom() const override { return client_.room(); }
  [[nodiscard]] bool clientHasPendingActions() const override { return client_.hasPendingActions(); }
  void requestTrainingRewind(std::int64_t count, protocol::OnlineTrainingRewindUnit unit) override {
    client_.requestTrainingRewind(count, unit);
  }
  void respondTrainingRewind(bool accept) override { client_.respondTrainingRewind(accept); }
  void cancelTrainingRewind() override { client_.cancelTrainingRewind(); }

 private:
  // The replay's view of the live room; its failures go to the error notifier.
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override { return client_.room(); }
  void requestRematch() override;
  void leaveRoom() override;
  void clearReplayBranchCache(const std::string& replayId) override { client_.clearReplayBranchCache(replayId); }

  OnlineGameClient& client_;
  const GameSceneSession* liveSession_ = nullptr;
  views::OnlineSceneMenuClient menuClient_;
};

// Sends the match screen's bug reports through the client, for hosts whose session is not the client.
[[nodiscard]] std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)>
sceneBugReportSubmitterOf(OnlineGameClient& client);

}  // namespace zelk::online::game_scene
