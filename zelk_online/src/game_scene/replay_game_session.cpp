/*
 * Walks a recorded match by moving one index over a frame list that is non-empty from construction
 * on. After construction the index changes only in showFrame, which also resets what belonged to
 * the previous position and then tells listeners. Manual moves stop playback first with a silent
 * pause, so listeners hear once, from showFrame. Playback is a chain of one-shot timers, each
 * showing the next frame and arming its successor while the playing flag holds. Room access and
 * room requests reach the client only for a replay opened from a live match and not yet disposed.
 */
#include "game_scene/replay_game_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine_errors.h"
#include "online/online_errors.h"

namespace zelk::online::game_scene {

ReplayGameSession::ReplayGameSession(Scheduler& scheduler, protocol::OnlineReplayData data, Clients clients)
    : scheduler_(scheduler),
      data_(std::move(data)),
      client_(clients.replayClient ? clients.replayClient : clients.liveClient),
      openedFromLiveMatch_(clients.openedFromLiveMatch) {
  if (data_.frames.empty()) throw engine::ArgumentError("data", "A replay needs at least one frame.");
  if (!client_) throw engine::ArgumentError("liveClient", "A replay needs a live client or a replay client.");
  // The empty check above has to come first, because size() - 1 on an empty list would wrap to a
  // huge unsigned index.
  frameIndex_ = data_.frames.size() - 1;
}

ReplayGameSession::~ReplayGameSession() = default;

std::optional<protocol::OnlineRoomView> ReplayGameSession::room() const {
  if (!openedFromLiveMatch_ || disposed_) return std::nullopt;
  return client_->room();
}

std::optional<ReplaySceneContext> ReplayGameSession::replayContext() const {
  ReplaySceneContext context{.animateTransitions = animateTransitions_};
  if (matchResultHeld_) {
    context.showsMatchResult = true;
    context.matchRankedResult = matchRankedResult_;
    context.matchEndReason = matchEndReason_;
  }
  return context;
}

void ReplayGameSession::holdMatchResult(std::optional<protocol::OnlineRankedGameResult> rankedResult,
                                        std::optional<protocol::OnlineRankedEndReason> endReason) {
  // Accepted only on the last frame: with 10 frames the index must be 9.
  if (!openedFromLiveMatch_ || disposed_ || frameIndex_ + 1 != data_.frames.size()) return;
  matchResultHeld_ = true;
  matchRankedResult_ = std::move(rankedResult);
  matchEndReason_ = endReason;
  notifyListeners();
}

std::string ReplayGameSession::submitAction(const engine::GameAction&) {
  throw StateError("Actions are disabled during replay.");
}

void ReplayGameSession::requestRematch() {
  if (openedFromLiveMatch_ && !disposed_) client_->requestRematch();
}

void ReplayGameSession::leaveRoom() {
  if (openedFromLiveMatch_ && !disposed_) client_->leaveRoom();
}

void ReplayGameSession::dispose() {
  if (disposed_) return;
  // Set before the teardown below, so a repeated or re-entrant call returns at once. The timer
  // must be cancelled too, since its callback holds a raw this.
  disposed_ = true;
  isPlaying_ = false;
  frameTimer_.cancel();
  client_->clearReplayBranchCache(data_.summary.replayId);
  releaseListeners();
}

// ---- Frames ----

std::int64_t ReplayGameSession::turnOf(std::size_t index) const { return data_.frames[index].snapshot.view.turnNumber; }

void ReplayGameSession::showFrame(std::size_t index, bool forwardStep, bool notify) {
  // Any frame the player goes to, the final one again included, is the replay's own.
  matchResultHeld_ = false;
  matchRankedResult_.reset();
  matchEndReason_.reset();
  frameIndex_ = index;
  animateTransitions_ = forwardStep;
  // Both are cleared first, so at most one is set afterwards, and a jump or a frame without an
  // action leaves neither.
  lastAcceptedAction_.reset();
  lastOpponentAction_.reset();
  const protocol::OnlineReplayFrame& frame = currentFrame();
  if (forwardStep && frame.action) {
    // Field by field: g++ 12 warns falsely on a designated initializer of this record.
    protocol::OnlineActionAck ack;
    ack.actionType = std::string(engine::enumName(frame.action->type));
    ack.playerId = frame.action->playerId;
    ack.serverActionSequence = frame.serverActionSequence;
    ack.action = frame.action;
    ack.events = frame.events;
    ack.snapshot = frame.snapshot;
    if (frame.action->playerId == data_.summary.selfPlayerId) {
      lastAcceptedAction_ = std::move(ack);
    } else {
      lastOpponentAction_ = std::move(ack);
    }
  }
  if (notify) notifyListeners();
}

void ReplayGameSession::scheduleNextFrame() {
  frameTimer_.cancel();
  if (!isPlaying_) return;
  // At speed 0.5 the wait is 2400 ms, at 1.0 it is 1200 and at 2.0 it is 600.
  const auto interval = std::chrono::milliseconds(std::lround(static_cast<double>(baseFrameIntervalMs) / speed_));
  frameTimer_ = scheduler_.singleShot(interval, [this] {
    if (frameIndex_ + 1 < data_.frames.size()) {
      showFrame(frameIndex_ + 1, true);
      // If a listener paused during showFrame, the playing flag is already false and this call
      // arms nothing.
      scheduleNextFrame();
    } else {
      // Reached one interval after the last frame appeared, so that frame gets its full time
      // before playback reports itself stopped.
      pause();
    }
  });
}

void ReplayGameSession::pause(bool notify) {
  frameTimer_.cancel();
  isPlaying_ = false;
  if (notify) notifyListeners();
}

// ---- Playback ----

void ReplayGameSession::togglePlayback() {
  if (disposed_) return;
  if (isPlaying_) {
    pause();
    return;
  }
  // Playing from the last frame restarts at the first. It stays silent because the notification
  // below covers both changes.
  if (frameIndex_ + 1 == data_.frames.size()) showFrame(0, false, false);
  isPlaying_ = true;
  notifyListeners();
  scheduleNextFrame();
}

void ReplayGameSession::setSpeed(double speed) {
  if (speed != 0.5 && speed != 1.0 && speed != 2.0) return;
  speed_ = speed;
  // Restarts the running wait from zero at the new speed.
  if (isPlaying_) scheduleNextFrame();
  notifyListeners();
}

void ReplayGameSession::next() {
  pause(false);
  showFrame(std::min(frameIndex_ + 1, data_.frames.size() - 1), true);
}

// Signed arithmetic lets frame 0 ask for -1, which seek clamps back to 0.
void ReplayGameSession::previous() { seek(static_cast<std::int64_t>(frameIndex_) - 1); }

void ReplayGameSession::seek(std::int64_t index) {
  pause(false);
  const auto last = static_cast<std::int64_t>(data_.frames.size()) - 1;
  showFrame(static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last)), false);
}

void ReplayGameSession::nextTurn() {
  if (auto index = nextTurnFrameIndex()) seek(static_cast<std::int64_t>(*index));
}

void ReplayGameSession::previousTurn() {
  if (auto index = previousTurnFrameIndex()) seek(static_cast<std::int64_t>(*index));
}

std::optional<std::size_t> ReplayGameSession::nextTurnFrameIndex() const {
  const std::int64_t turn = turnOf(frameIndex_);
  for (std::size_t i = frameIndex_ + 1; i < data_.frames.size(); ++i) {
    if (turnOf(i) > turn) return i;
  }
  return std::nullopt;
}

// Goes to the start of the current turn first, and to the turn before only when already there.
// With turns 1,1,2,2,3, index 3 gives 2 and index 2 gives 0.
std::optional<std::size_t> ReplayGameSession::previousTurnFrameIndex() const {
  if (frameIndex_ == 0) return std::nullopt;
  const auto runStart = [&](std::size_t index) {
    const std::int64_t turn = turnOf(index);
    while (index > 0 && turnOf(index - 1) == turn) --index;
    return index;
  };
  const std::size_t start = runStart(frameIndex_);
  if (start < frameIndex_) return start;
  const std::size_t before = frameIndex_ - 1;
  if (turnOf(before) <= 0) return std::nullopt;
  return runStart(before);
}

// An unfinished frame is its own branch point. A finished one qualifies only if its action was a
// concession; the search then walks back to the nearest unfinished frame.
std::optional<protocol::OnlineReplayFrame> ReplayGameSession::playableBranchFrame() const {
  const auto finished = [&](std::size_t index) {
    return data_.frames[index].snapshot.view.status == engine::GameStatus::finished;
  };
  if (!finished(frameIndex_)) return currentFrame();
  const auto& action = currentFrame().action;
  if (!action || action->type != engine::GameActionType::concede) return std::nullopt;
  for (std::size_t i = frameIndex_; i-- > 0;) {
    if (!finished(i)) return data_.frames[i];
  }
  return std::nullopt;
}

}  // namespace zelk::online::game_scene
