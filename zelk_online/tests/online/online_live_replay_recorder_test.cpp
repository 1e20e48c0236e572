/*
 * Checks that the recorder turns the snapshots and actions seen during a match into a finished
 * replay. Positions are keyed by server action sequence, starting at 0 before the first action;
 * the last acknowledgement brings a completion with the summary and the hands for each position,
 * and the recorder joins the two. Positions arrive either as full snapshots or as compact patches
 * applied to a bootstrap state. If a position is missing or the match is not finished, nothing is
 * prepared.
 */
#include <gtest/gtest.h>

#include "online/online_live_replay_recorder.h"

namespace zelk::online {
namespace online_live_replay_recorder_test {

using protocol::OnlineActionAck;
using protocol::OnlineLiveReplayCompletion;
using protocol::OnlineMatchSnapshot;

// Builds the position after the given number of actions. It includes a legal action so that the
// replay test can show these hints are stripped from the frames.
OnlineMatchSnapshot snapshot(std::int64_t sequence, bool finished = false, std::string matchId = "m-1") {
  OnlineMatchSnapshot snapshot;
  snapshot.roomId = "room-1";
  snapshot.view = {.matchId = std::move(matchId),
                   .viewerPlayerId = "p1",
                   .status = finished ? engine::GameStatus::finished : engine::GameStatus::inProgress,
                   .phase = engine::GamePhase::main,
                   .turnNumber = sequence + 1};
  snapshot.serverActionSequence = sequence;
  snapshot.legalActions = {engine::GameActionHint{.type = engine::GameActionType::endTurn, .playerId = "p1", .label = "End"}};
  return snapshot;
}

engine::GameAction action(std::string player) {
  return {.type = engine::GameActionType::endTurn, .playerId = std::move(player)};
}

// The sequences listed are the positions the replay must cover; each gets a hands frame with an
// entry for both players.
OnlineLiveReplayCompletion completion(std::vector<std::int64_t> sequences) {
  OnlineLiveReplayCompletion done;
  done.summary = {.replayId = "r-1", .matchId = "m-1", .selfPlayerId = "p1"};
  for (const auto sequence : sequences) {
    done.handsFrames.push_back({.serverActionSequence = sequence,
                                .handsByPlayerId = protocol::OnlineHandsByPlayerId({{"p1", {}}, {"p2", {}}})});
  }
  return done;
}

// Odd sequences are played by p1 and even ones by p2, so frame 2 of a replay must hold p2's
// action. A completion belongs on the last action of a match.
OnlineActionAck ack(std::int64_t sequence, bool finished = false,
                    std::optional<OnlineLiveReplayCompletion> done = std::nullopt) {
  return {.actionType = "endTurn",
          .playerId = sequence % 2 ? "p1" : "p2",
          .serverActionSequence = sequence,
          .action = action(sequence % 2 ? "p1" : "p2"),
          .snapshot = snapshot(sequence, finished),
          .liveReplayCompletion = std::move(done)};
}

TEST(OnlineLiveReplayRecorder, AFinishedMatchPreparesItsReplayFromTheRecordedSnapshots) {
  OnlineLiveReplayRecorder recorder;
  recorder.recordSnapshot(snapshot(0));
  recorder.recordAction(ack(1));
  recorder.recordAction(ack(2, true, completion({0, 1, 2})));
  ASSERT_TRUE(recorder.hasPreparedReplay("r-1"));
  const auto replay = recorder.takePreparedReplay("r-1");
  ASSERT_TRUE(replay);
  EXPECT_FALSE(recorder.hasPreparedReplay("r-1")) << "taken once";
  // Two actions make three frames: the start, which has no action, and the position after each
  // action.
  ASSERT_EQ(replay->frames.size(), 3U);
  EXPECT_FALSE(replay->frames[0].action);
  EXPECT_EQ(replay->frames[2].action, action("p2"));
  for (const auto& frame : replay->frames) {
    EXPECT_TRUE(frame.snapshot.legalActions.empty());
    EXPECT_EQ(frame.snapshot.replayId, "r-1");
    EXPECT_EQ(frame.snapshot.replayStatus, protocol::OnlineReplayStatus::ready);
    EXPECT_EQ(frame.handsByPlayerId.size(), 2U);
  }
}

TEST(OnlineLiveReplayRecorder, AReplayWithAMissingOrUnfinishedPositionIsNotPrepared) {
  OnlineLiveReplayRecorder missing;
  missing.recordSnapshot(snapshot(0));
  // The completion covers 0, 1 and 2, but position 1 was never recorded.
  missing.recordAction(ack(2, true, completion({0, 1, 2})));
  EXPECT_FALSE(missing.hasPreparedReplay("r-1"));

  OnlineLiveReplayRecorder unfinished;
  unfinished.recordSnapshot(snapshot(0));
  // Positions 0 and 1 are both there; the last one is still in progress, and that alone prevents
  // the replay.
  unfinished.recordAction(ack(1, false, completion({0, 1})));
  EXPECT_FALSE(unfinished.hasPreparedReplay("r-1"));

  // A new match starts over: the earlier positions no longer count.
  OnlineLiveReplayRecorder restarted;
  restarted.recordSnapshot(snapshot(0));
  restarted.recordSnapshot(snapshot(0, false, "m-2"));
  EXPECT_EQ(restarted.matchId(), "m-2");
  // Both snapshots have sequence 0, so the match id check shows that the remaining position is the
  // new match's.
  EXPECT_EQ(restarted.recordedPositionCount(), 1U);
}

// The synchronisation's snapshot builder, faked: the compact state carries its status and sequence.
OnlineMatchSnapshot fakeSnapshotFromWireState(const boost::json::object& state, const boost::json::object& payload) {
  // The recorder has to supply these payload keys itself: the sequence, the room and the viewer.
  // The status comes from the patched state, so a patch that was not applied would show in the
  // frame.
  auto built = snapshot(payload.at("serverActionSequence").as_int64(), state.at("finished").as_bool());
  built.roomId = std::string(payload.at("roomId").as_string());
  built.view.viewerPlayerId = std::string(payload.at("viewerPlayerId").as_string());
  return built;
}

// One patch operation whose path is an array of keys, here a single key at the top level.
boost::json::array setFinished(bool finished) {
  return {boost::json::object{{"op", "set"}, {"path", boost::json::array{"finished"}}, {"value", finished}}};
}

TEST(OnlineLiveReplayRecorder, CompactStepsAreReplayedFromTheBootstrapState) {
  OnlineLiveReplayRecorder recorder(fakeSnapshotFromWireState);
  recorder.recordCompactAction(ack(1), setFinished(false));
  EXPECT_EQ(recorder.recordedStepCount(), 0U) << "nothing is recorded before a bootstrap";

  // The bootstrap state stands for position 0, so the two steps that follow give frames 1 and 2.
  recorder.startFromBootstrap("m-1", {{"matchId", "m-1"}, {"finished", false}});
  recorder.recordCompactAction(ack(1), setFinished(false));
  // The optional last argument names the room, and frame 2 is expected to carry it instead of the
  // room-1 in the acknowledgement's snapshot.
  recorder.recordCompactAction(ack(2, true, completion({0, 1, 2})), setFinished(true), std::string("room-9"));
  const auto replay = recorder.takePreparedReplay("r-1");
  ASSERT_TRUE(replay);
  ASSERT_EQ(replay->frames.size(), 3U);
  EXPECT_EQ(replay->frames[0].snapshot.view.status, engine::GameStatus::inProgress);
  EXPECT_EQ(replay->frames[2].snapshot.view.status, engine::GameStatus::finished);
  EXPECT_EQ(replay->frames[2].snapshot.roomId, "room-9");
  EXPECT_EQ(replay->frames[1].action, action("p1"));
  EXPECT_FALSE(replay->frames[0].action);

  // A patch that does not apply leaves nothing prepared, and recording goes on.
  recorder.startFromBootstrap("m-1", {{"matchId", "m-1"}, {"finished", false}});
  // An unknown operation fails when the steps are replayed. Position 1 can then not be built, so
  // the completion arriving with the next step has nothing complete to join.
  recorder.recordCompactAction(ack(1), {boost::json::object{{"op", "explode"}}});
  recorder.recordCompactAction(ack(2, true, completion({0, 1, 2})), setFinished(true));
  EXPECT_FALSE(recorder.hasPreparedReplay("r-1"));
  recorder.reset();
  EXPECT_FALSE(recorder.matchId());
}

}  // namespace online_live_replay_recorder_test
}  // namespace zelk::online
