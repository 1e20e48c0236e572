#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_session.h"
#include "replay_records.h"
#include "scheduler.h"

namespace zelk::online::game_scene {

// What a replay needs of the online client: the live room, the two room requests of a
// match just played, and forgetting the branch states fetched for a replay.
class ReplaySessionClient {
 public:
  virtual ~ReplaySessionClient() = default;
  [[nodiscard]] virtual std::optional<protocol::OnlineRoomView> room() const = 0;
  virtual void requestRematch() = 0;
  virtual void leaveRoom() = 0;
  virtual void clearReplayBranchCache(const std::string& replayId) = 0;
};

// A recorded match shown frame by frame through the ordinary match screen; it plays
// forward on a timer, jumps by frame and by turn, and refuses every game action.
class ReplayGameSession : public GameSceneSession {
 public:
  static constexpr std::int64_t baseFrameIntervalMs = 1200;

  struct Clients {
    ReplaySessionClient* liveClient = nullptr;
    ReplaySessionClient* replayClient = nullptr;
    bool openedFromLiveMatch = true;
  };

  // Opens paused on the last frame. The replay must hold a frame and one client must be
  // given (the replay client is used when both are); the client must outlive the session.
  ReplayGameSession(Scheduler& scheduler, protocol::OnlineReplayData data, Clients clients);
  ~ReplayGameSession() override;

  [[nodiscard]] std::optional<std::string> playerId() const override { return data_.summary.selfPlayerId; }
  [[nodiscard]] std::optional<protocol::OnlineMatchSnapshot> snapshot() const override {
    return currentFrame().snapshot;
  }
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override;
  std::string submitAction(const engine::GameAction& action) override;
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastAcceptedAction() const override {
    return lastAcceptedAction_;
  }
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastOpponentAction() const override {
    return lastOpponentAction_;
  }
  [[nodiscard]] SceneHandsByPlayerId privateHandsByPlayerId() const override {
    return currentFrame().handsByPlayerId;
  }
  [[nodiscard]] std::optional<ReplaySceneContext> replayContext() const override;
  [[nodiscard]] bool supportsRematch() const override { return openedFromLiveMatch_; }
  void requestRematch() override;
  void leaveRoom() override;
  void dispose() override;

  // Playback.
  [[nodiscard]] const protocol::OnlineReplayData& data() const { return data_; }
  [[nodiscard]] std::size_t frameCount() const { return data_.frames.size(); }
  [[nodiscard]] std::size_t frameIndex() const { return frameIndex_; }
  [[nodiscard]] bool isPlaying() const { return isPlaying_; }
  [[nodiscard]] double speed() const { return speed_; }
  [[nodiscard]] bool animateTransitions() const { return animateTransitions_; }
  [[nodiscard]] bool openedFromLiveMatch() const { return openedFromLiveMatch_; }
  // The replay of a live match shows the match's result over its final frame until the
  // player first moves it to another frame or plays it; other replays ignore this.
  void holdMatchResult(std::optional<protocol::OnlineRankedGameResult> rankedResult,
                       std::optional<protocol::OnlineRankedEndReason> endReason = std::nullopt);
  void togglePlayback();
  // Only 0.5, 1.0 and 2.0; any other value is ignored.
  void setSpeed(double speed);
  void next();
  void previous();
  void seek(std::int64_t index);
  void nextTurn();
  void previousTurn();
  [[nodiscard]] std::optional<std::size_t> nextTurnFrameIndex() const;
  [[nodiscard]] std::optional<std::size_t> previousTurnFrameIndex() const;
  [[nodiscard]] bool canGoToNextTurn() const { return nextTurnFrameIndex().has_value(); }
  [[nodiscard]] bool canGoToPreviousTurn() const { return previousTurnFrameIndex().has_value(); }
  // The frame from which the match can be continued as a local game.
  [[nodiscard]] std::optional<protocol::OnlineReplayFrame> playableBranchFrame() const;
  [[nodiscard]] bool canPlayFromHere() const { return playableBranchFrame().has_value(); }

 private:
  [[nodiscard]] const protocol::OnlineReplayFrame& currentFrame() const { return data_.frames[frameIndex_]; }
  [[nodiscard]] std::int64_t turnOf(std::size_t index) const;
  void showFrame(std::size_t index, bool forwardStep, bool notify = true);
  void scheduleNextFrame();
  void pause(bool notify = true);

  Scheduler& scheduler_;
  protocol::OnlineReplayData data_;
  ReplaySessionClient* client_ = nullptr;
  bool openedFromLiveMatch_ = true;
  std::size_t frameIndex_ = 0;
  bool isPlaying_ = false;
  double speed_ = 1.0;
  bool animateTransitions_ = false;
  bool matchResultHeld_ = false;
  std::optional<protocol::OnlineRankedGameResult> matchRankedResult_;
  std::optional<protocol::OnlineRankedEndReason> matchEndReason_;
  ScheduledTask frameTimer_;
  std::optional<protocol::OnlineActionAck> lastAcceptedAction_;
  std::optional<protocol::OnlineActionAck> lastOpponentAction_;
  bool disposed_ = false;
};

}  // namespace zelk::online::game_scene
