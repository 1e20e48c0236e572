/*
 * Collects the positions of one match in two parallel forms and turns either into a finished
 * replay when a completion arrives. Full snapshots go into frames_, while state patches go into
 * compactFrames_ on top of the base state set by startFromBootstrap. The completion supplies the
 * hands for each sequence number, and prepare or prepareCompact joins them with what was recorded.
 * A differing count or a missing sequence ends that without a result, so a replay in prepared_
 * starts at sequence 0 and ends in a finished position. It waits there under its replay id until
 * takePreparedReplay moves it out or reset drops it.
 */
#include "online/online_live_replay_recorder.h"

#include "compact_game_state.h"
#include "json_errors.h"
#include "online_state_patch.h"

#include "game_engine.h"

#include <utility>

namespace zelk::online {
namespace {

using protocol::OnlineMatchSnapshot;
using protocol::OnlineReplayData;
using protocol::OnlineReplayFrame;

// The viewer's own view of the decoded state, as the match synchronisation derives it.
OnlineMatchSnapshot viewerSnapshot(const boost::json::object& state, const boost::json::object& payload) {
  const auto game = protocol::onlineCompactGameStateFromJson(boost::json::value(state));
  std::string viewer;
  if (const auto* id = payload.if_contains("viewerPlayerId"); id != nullptr && id->is_string()) {
    viewer = std::string(id->get_string());
  } else if (!game.players.empty()) {
    // With no viewer id in the payload the first player becomes the viewer; with no players
    // either, the id stays empty.
    viewer = game.players[0].playerId;
  }
  auto view = engine::GameEngine::viewForPlayer(game, viewer);
  if (!view) throw protocol::FormatException("The replay's viewer is not a player of the match.");
  OnlineMatchSnapshot snapshot;
  if (const auto* room = payload.if_contains("roomId"); room != nullptr && room->is_string()) {
    snapshot.roomId = std::string(room->get_string());
  }
  snapshot.view = std::move(*view);
  if (const auto* sequence = payload.if_contains("serverActionSequence"); sequence != nullptr && sequence->is_number()) {
    snapshot.serverActionSequence = sequence->to_number<std::int64_t>();
  }
  snapshot.publicState = engine::GameEngine::publicStateForPlayer(game, viewer);
  if (const auto* replay = payload.if_contains("replayId"); replay != nullptr && replay->is_string()) {
    snapshot.replayId = std::string(replay->get_string());
  }
  return snapshot;
}

// A replay frame shows the recorded position as it was, without anything to act on.
OnlineMatchSnapshot frameSnapshot(const OnlineMatchSnapshot& recorded, std::int64_t sequence,
                                  const std::string& replayId) {
  // Only the fields set here are carried over, so legal actions, clocks and the ranked result keep
  // their defaults.
  OnlineMatchSnapshot snapshot;
  snapshot.roomId = recorded.roomId;
  snapshot.view = recorded.view;
  snapshot.serverActionSequence = sequence;
  snapshot.publicState = recorded.publicState;
  snapshot.replayId = replayId;
  snapshot.replayStatus = protocol::OnlineReplayStatus::ready;
  return snapshot;
}

// A replay counts as complete when it starts at sequence 0 and its last position is finished. The
// empty check comes first because front and back need an element.
bool finishes(const std::vector<OnlineReplayFrame>& frames) {
  return !frames.empty() && frames.front().serverActionSequence == 0 &&
         frames.back().snapshot.view.status == engine::GameStatus::finished;
}

}  // namespace

OnlineLiveReplayRecorder::OnlineLiveReplayRecorder(SnapshotFromWireState snapshotFromWireState)
    : snapshotFromWireState_(snapshotFromWireState ? std::move(snapshotFromWireState) : SnapshotFromWireState(viewerSnapshot)) {}

void OnlineLiveReplayRecorder::reset() {
  matchId_.reset();
  frames_.clear();
  compactFrames_.clear();
  compactBaseState_.reset();
  prepared_.clear();
}

void OnlineLiveReplayRecorder::startFromBootstrap(const std::string& matchId, const boost::json::object& compactState) {
  // This has to run first, since it also clears the match id and the base state that are set next.
  reset();
  matchId_ = matchId;
  compactBaseState_ = protocol::detail::copyJson(compactState).as_object();
}

void OnlineLiveReplayRecorder::recordSnapshot(const OnlineMatchSnapshot& snapshot) {
  // An unset matchId_ differs from every id, so the very first snapshot takes this path too.
  if (matchId_ != snapshot.view.matchId) {
    reset();
    matchId_ = snapshot.view.matchId;
  }
  // Only the position is replaced: if sequence 5 already holds an action and its events, a second
  // snapshot for 5 keeps them.
  frames_[snapshot.serverActionSequence].snapshot = snapshot;
}

void OnlineLiveReplayRecorder::recordAction(const protocol::OnlineActionAck& ack) {
  if (!ack.snapshot) return;
  recordSnapshot(*ack.snapshot);
  // Must follow recordSnapshot, which clears frames_ on a new match and would wipe this entry.
  // Replacing the whole entry ties the action and its events to the position, and prepare needs
  // this last entry in place.
  frames_[ack.serverActionSequence] = {.snapshot = *ack.snapshot, .action = ack.action, .events = ack.events};
  if (ack.liveReplayCompletion) prepare(*ack.liveReplayCompletion);
}

void OnlineLiveReplayRecorder::recordCompactAction(const protocol::OnlineActionAck& ack, const boost::json::array& patch,
                                                   const std::optional<std::string>& currentRoomId) {
  // The acknowledged snapshot only serves to check the match id; the position itself is rebuilt
  // later from the base state and the patches.
  if (!ack.snapshot || !compactBaseState_ || matchId_ != ack.snapshot->view.matchId) return;
  compactFrames_[ack.serverActionSequence] = {
      .patch = protocol::detail::copyJson(patch).as_array(), .action = ack.action, .events = ack.events};
  if (ack.liveReplayCompletion) prepareCompact(*ack.liveReplayCompletion, currentRoomId);
}

bool OnlineLiveReplayRecorder::hasPreparedReplay(const std::string& replayId) const {
  return prepared_.contains(replayId);
}

std::optional<OnlineReplayData> OnlineLiveReplayRecorder::takePreparedReplay(const std::string& replayId) {
  const auto found = prepared_.find(replayId);
  if (found == prepared_.end()) return std::nullopt;
  // The replay is moved out and its entry erased, so a second call with the same id returns
  // nothing.
  auto replay = std::move(found->second);
  prepared_.erase(found);
  return replay;
}

void OnlineLiveReplayRecorder::prepare(const protocol::OnlineLiveReplayCompletion& completion) {
  const auto& summary = completion.summary;
  // Each recorded position needs its hands: a snapshot at 0 and actions 1 to 3 make four entries,
  // so three or five hand frames prepare nothing.
  if (matchId_ != summary.matchId || completion.handsFrames.empty() ||
      completion.handsFrames.size() != frames_.size()) {
    return;
  }
  std::vector<OnlineReplayFrame> frames;
  frames.reserve(completion.handsFrames.size());
  for (const auto& hands : completion.handsFrames) {
    const auto recorded = frames_.find(hands.serverActionSequence);
    if (recorded == frames_.end() || recorded->second.snapshot.view.matchId != summary.matchId) return;
    // Only the first frame may lack an action. A later position known just from a plain snapshot
    // has none, and the step that led to it could not be shown.
    if (!frames.empty() && !recorded->second.action) return;
    frames.push_back({.serverActionSequence = hands.serverActionSequence,
                      .snapshot = frameSnapshot(recorded->second.snapshot, recorded->second.snapshot.serverActionSequence,
                                                summary.replayId),
                      .handsByPlayerId = hands.handsByPlayerId,
                      .action = recorded->second.action,
                      .events = recorded->second.events});
  }
  if (!finishes(frames)) return;
  prepared_.insert_or_assign(summary.replayId, OnlineReplayData{.summary = summary, .frames = std::move(frames)});
}

void OnlineLiveReplayRecorder::prepareCompact(const protocol::OnlineLiveReplayCompletion& completion,
                                              const std::optional<std::string>& roomId) {
  const auto& summary = completion.summary;
  // The extra frame is sequence 0, which is the base state and has no patch. If steps 1 to 4 were
  // recorded, then a bootstrap arrived at 6 and steps 7 to 10 followed, 11 hand frames meet 8
  // steps and nothing is prepared.
  if (!compactBaseState_ || matchId_ != summary.matchId || completion.handsFrames.size() != compactFrames_.size() + 1) {
    return;
  }
  // Recording never fails: a step that does not apply leaves nothing prepared.
  try {
    // Works on a copy, so the recorded base stays as it was. Each patch applies to the result of
    // the one before, which makes the order of handsFrames matter.
    boost::json::object state = *compactBaseState_;
    std::vector<OnlineReplayFrame> frames;
    frames.reserve(completion.handsFrames.size());
    for (const auto& hands : completion.handsFrames) {
      const auto sequence = hands.serverActionSequence;
      const detail::CompactLiveReplayFrameDraft* step = nullptr;
      if (sequence != 0) {
        const auto found = compactFrames_.find(sequence);
        if (found == compactFrames_.end()) return;
        step = &found->second;
        state = protocol::applyOnlineStatePatch(state, step->patch);
      }
      // When no room is known, the match id takes the place of the room id.
      const boost::json::object payload{{"roomId", roomId.value_or(summary.matchId)},
                                        {"viewerPlayerId", summary.selfPlayerId},
                                        {"serverActionSequence", sequence},
                                        {"replayId", summary.replayId},
                                        {"replayStatus", "ready"}};
      const auto snapshot = snapshotFromWireState_(state, payload);
      // Sequence 0 has no step, so its frame carries neither an action nor events.
      frames.push_back({.serverActionSequence = sequence,
                        .snapshot = frameSnapshot(snapshot, sequence, summary.replayId),
                        .handsByPlayerId = hands.handsByPlayerId,
                        .action = step ? step->action : std::nullopt,
                        .events = step ? step->events : std::vector<engine::GameEvent>{}});
    }
    if (!finishes(frames)) return;
    prepared_.insert_or_assign(summary.replayId, OnlineReplayData{.summary = summary, .frames = std::move(frames)});
  } catch (const std::exception&) {
    // Left for the server to serve.
  }
}

}  // namespace zelk::online
