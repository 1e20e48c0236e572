/*
 * Drives a whole screen against fakes and checks what becomes of it when a match is stepped back
 * or forward, or given up for a rematch. The history tests submit one action in a local match,
 * take steps through the screen's periphery or on the session itself, and compare rebuild counts,
 * history revisions and the motion-reset flag around a rendered frame. The rematch tests ask for a
 * new match from a replay and check which session the screen is on afterwards. The scheduler is
 * advanced by hand, so the order of runNextTurns, renderFrame and the checks matters.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/screen/game_scene_screen_motion_hooks.h"
#include "support/game_scene_periphery_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_rematch_test {

// Two frames with sequences 10 and 11. The replay id has to match the one the live snapshot
// carries in the rematch test, since the online fake's recordings are keyed by it.
protocol::OnlineReplayData finishedReplay() {
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-7";
  data.summary.selfPlayerId = "me";
  data.summary.opponentPlayerId = "them";
  for (int index = 0; index < 2; ++index) {
    protocol::OnlineReplayFrame frame;
    frame.serverActionSequence = 10 + index;
    frame.snapshot = test::sceneSnapshot(frame.serverActionSequence);
    data.frames.push_back(frame);
  }
  // Must follow the loop, so that back() is frame 11 and frame 10 keeps the status it was built
  // with.
  data.frames.back().snapshot.view.status = engine::GameStatus::finished;
  return data;
}

class GameSceneScreenRematchTest : public test::PeripheryScreenTest {
 protected:
  // A local match whose host kept their opening hand: one step to go back.
  std::unique_ptr<battle::LocalSelfGameSession> startedLocalMatch() {
    // The match runs on the fixture's scheduler, so the turns queued by the choice are run here
    // and the screen opens on their outcome.
    auto local = test::localMatch(scheduler);
    local->chooseFirstPlayer(true);
    scheduler.runNextTurns();
    return local;
  }

  // The card flight duration of the motion-layer build the screen would take part in now.
  static std::chrono::microseconds flightDurationOf(GameSceneScreen& screen) {
    motion::SceneMotionSnapshotInputs inputs;
    motion::SceneMotionScopeConfig config;
    // The screen writes into config as it is at this moment, so a duration kept from an earlier
    // call does not follow later state changes.
    fillGameSceneMotionHooks(screen, inputs, config, [] { return true; }, {});
    return config.cardFlightDuration;
  }

  // Submits the first legal action of the visible seat without checking that there is one, so it
  // needs an open two-seat host and a match with an action to take. The frame at the end leaves
  // the screen settled before a test reads its counters.
  void keepOpeningHand(GameSceneScreen& screen) {
    auto& seat = screen.localSelfDualSceneHost()->seat(screen.localSelfDualSceneHost()->visibleIndex());
    seat.controller()->submitHint(seat.controller()->viewModel()->legalActions.front());
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }
};

TEST_F(GameSceneScreenRematchTest, AHistoryStepRunsWithoutFlightsForOneFrame) {
  auto local = startedLocalMatch();
  auto screen = open(*local);
  keepOpeningHand(*screen);
  ASSERT_TRUE(local->canUndo());
  // Both values are read once the opening hand is settled, so a difference further down comes from
  // the step alone.
  const auto revision = local->historyRevision();
  const auto rebuilds = screen->rebuildCount();

  // The duration must be above zero first, otherwise the zero during the step would prove nothing.
  const auto animated = flightDurationOf(*screen);
  ASSERT_GT(animated.count(), 0);

  screen->periphery().undoLocalAction();
  // No turn or frame has run since the call, so the flag, the rebuild and the new revision are all
  // effects of the call itself.
  EXPECT_TRUE(screen->state().motionResetActive);
  EXPECT_EQ(flightDurationOf(*screen).count(), 0) << "the step's frame flies no card";
  EXPECT_GT(screen->rebuildCount(), rebuilds);
  EXPECT_NE(local->historyRevision(), revision);
  EXPECT_TRUE(local->canRedo());
  scheduler.renderFrame();
  EXPECT_FALSE(screen->state().motionResetActive);
  EXPECT_EQ(flightDurationOf(*screen), animated);

  screen->periphery().redoLocalAction();
  // A redo suppresses the flights just as an undo does.
  EXPECT_TRUE(screen->state().motionResetActive);
  scheduler.renderFrame();
  EXPECT_FALSE(local->canRedo());
}

TEST_F(GameSceneScreenRematchTest, AHistoryStepTakenElsewhereAnimatesAgainWithTheNextFrame) {
  auto local = startedLocalMatch();
  auto screen = open(*local);
  keepOpeningHand(*screen);
  ASSERT_TRUE(local->canUndo());
  // This step bypasses the periphery, so the screen has to learn of it from the session, and the
  // queued turns must run before the flag can be expected.
  local->undo();
  scheduler.runNextTurns();
  ASSERT_TRUE(screen->state().motionResetActive);
  // Counted after the build without flights, so that a higher number below can only be the later
  // build.
  const auto rebuilds = screen->rebuildCount();
  scheduler.renderFrame();
  EXPECT_FALSE(screen->state().motionResetActive);
  EXPECT_GT(screen->rebuildCount(), rebuilds) << "the table is built again with its flights back";
}

TEST_F(GameSceneScreenRematchTest, AStepThatIsNotPossibleIsIgnored) {
  auto local = startedLocalMatch();
  auto screen = open(*local);
  // The opening hand is not kept in this test, so there is no turn to undo, and nothing has been
  // undone that could be redone.
  ASSERT_FALSE(local->canUndoTurn());
  const auto rebuilds = screen->rebuildCount();
  const auto revision = local->historyRevision();
  screen->periphery().undoLocalTurn();
  screen->periphery().redoLocalTurn();
  screen->periphery().redoLocalAction();
  EXPECT_FALSE(screen->state().motionResetActive);
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
  EXPECT_EQ(local->historyRevision(), revision);

  // Sessions without a local history take no step at all.
  test::FakeSceneSession withoutHistory;
  auto other = open(withoutHistory);
  other->periphery().undoLocalAction();
  EXPECT_FALSE(other->state().motionResetActive);
}

TEST_F(GameSceneScreenRematchTest, ARematchFromTheReplayOfALiveMatchEndsTheReplayAndFollowsTheClient) {
  test::FakeSceneSession live;
  live.currentSnapshot->replayId = "replay-7";
  online.live = &live;
  online.recorded.emplace("replay-7", finishedReplay());
  auto screen = open(live);
  live.currentSnapshot->view.status = engine::GameStatus::finished;
  // The snapshot is edited in place and the higher sequence makes it a newer one. The swap is
  // checked only after the notification's turns have run.
  live.currentSnapshot->serverActionSequence += 1;
  live.changed();
  scheduler.runNextTurns();
  ASSERT_NE(dynamic_cast<ReplayGameSession*>(screen->activeSession()), nullptr);

  screen->periphery().requestRematch();
  // One request reaches the client, and the screen is back on the live session before any turn
  // runs, with the prepared replay given up.
  EXPECT_EQ(online.replayClient.rematches, 1);
  EXPECT_EQ(screen->activeSession(), &live);
  EXPECT_EQ(screen->state().preparedReplaySession, nullptr);
  ASSERT_NE(screen->controller(), nullptr);

  // While the opponent answers, the finished match stays on the live client: its replay,
  // ready on the server, is not fetched and shown again.
  online.statuses["replay-7"] = protocol::OnlineReplayStatus::ready;
  // Announces the same finished snapshot again, with its id and sequence unchanged.
  live.changed();
  scheduler.runNextTurns();
  EXPECT_TRUE(online.replayFetches.empty());
  EXPECT_EQ(screen->activeSession(), &live);
  EXPECT_FALSE(screen->waitingForReplayReady());
  // The next match's end becomes its own replay.
  live.currentSnapshot->replayId = "replay-8";
  // The status is still finished, so the new id is what makes this another match's end. There is
  // neither a recording nor a status for replay-8, so the screen waits instead of swapping or
  // fetching.
  live.currentSnapshot->serverActionSequence += 1;
  live.changed();
  scheduler.runNextTurns();
  EXPECT_EQ(online.replayFetches, std::vector<std::string>{}) << "nothing is ready yet";
  EXPECT_TRUE(screen->waitingForReplayReady());
}

TEST_F(GameSceneScreenRematchTest, ARematchFromALobbyReplayGoesToThatReplay) {
  test::FakeReplaySessionClient lobby;
  // This replay brings its own client and is marked as not opened from a live match, so the screen
  // stays on it and the online client's count stays at zero.
  ReplayGameSession replay(scheduler, finishedReplay(),
                           ReplayGameSession::Clients{.replayClient = &lobby, .openedFromLiveMatch = false});
  auto screen = open(replay);
  screen->periphery().requestRematch();
  EXPECT_EQ(screen->activeSession(), &replay);
  EXPECT_EQ(online.replayClient.rematches, 0);
  // The screen goes first because it still shows the replay.
  screen->dispose();
  replay.dispose();
}

}  // namespace game_scene_screen_rematch_test
}  // namespace zelk::online::game_scene
