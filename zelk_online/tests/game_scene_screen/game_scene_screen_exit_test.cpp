/*
 * Checks the ways out of a match screen: back, home and concede, each for online and local matches
 * in the states where they differ. The tests change the fake session, call the screen and answer
 * the dialogs that the fake environment collects. Leaving has two stages that are checked apart:
 * the route goes first, counted by routesLeft or popsToFirst, and an online room is left once
 * finishRouteRemoval() has run. Work the screen puts off runs when the test advances the manual
 * scheduler.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/game_scene_screen_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_exit_test {

class GameSceneScreenExitTest : public ::testing::Test {
 protected:
  // The screen keeps pointers to the session and to the fixture's fakes, so the session must
  // outlive it; tests declare the session first. The rendered frame lets the screen finish its
  // first build before a test acts on it.
  std::unique_ptr<GameSceneScreen> open(GameSceneSession& session) {
    GameSceneScreenParams params;
    params.session = &session;
    params.safetyService = &safety;
    params.onlineClient = &online;
    auto screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
    scheduler.renderFrame();
    return screen;
  }

  // An online match under way: the session has a snapshot and a room.
  void inProgress(test::FakeSceneSession& session) {
    protocol::OnlineRoomView room;
    room.roomId = "room-1";
    room.matchStarted = true;
    session.currentRoom = room;
    session.changed();
  }

  // The action sequence rises together with the status, so the finished snapshot is newer than the
  // one before it, and changed() then tells the screen.
  void finish(test::FakeSceneSession& session) {
    session.currentSnapshot->view.status = engine::GameStatus::finished;
    session.currentSnapshot->serverActionSequence += 1;
    session.changed();
  }

  test::ManualScheduler scheduler;
  // Built on the scheduler, so it has to be declared after it.
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  test::FakeSceneOnlineClient online;
};

// Counts the room leaves of a fake session.
class LeavingSession : public test::FakeSceneSession {
 public:
  // Counts without calling the base, so the session keeps its room and a second leave would show
  // up as a count of 2.
  void leaveRoom() override { ++leaves; }
  int leaves = 0;
};

TEST_F(GameSceneScreenExitTest, BackFirstClosesWhatCoversTheTable) {
  struct Case {
    const char* name;
    std::function<void(GameSceneScreen&)> cover;
    std::function<bool(const GameSceneScreen&)> stillCovered;
  };
  const std::vector<Case> cases{
      {"keyboard", [&](GameSceneScreen&) { environment.keyboard = true; },
       [&](const GameSceneScreen&) { return environment.keyboard; }},
      {"history drawer", [](GameSceneScreen& screen) { screen.setStartDrawerOpen(true); },
       [](const GameSceneScreen& screen) { return screen.state().startDrawerOpen; }},
      {"side menu", [](GameSceneScreen& screen) { screen.openMenu(); },
       [](const GameSceneScreen& screen) { return screen.state().endDrawerOpen; }},
      {"reveal panel", [](GameSceneScreen& screen) { screen.setMobilePanelForTesting(SceneMobilePanelSide::reveal); },
       [](const GameSceneScreen& screen) {
         // A panel that is on its way out still has its side set, so closing counts as uncovered.
         return screen.state().mobilePanelSide.has_value() && !screen.state().mobilePanelClosing;
       }},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    LeavingSession session;
    auto screen = open(session);
    inProgress(session);
    entry.cover(*screen);
    screen->requestBack();
    EXPECT_FALSE(entry.stillCovered(*screen));
    EXPECT_TRUE(environment.dialogs.empty());
    EXPECT_EQ(environment.routesLeft, 0);
    // The next back counts: an online match in progress asks to concede.
    screen->requestBack();
    ASSERT_EQ(environment.dialogs.size(), 1U);
    EXPECT_EQ(environment.dialogs.front().request.title, "Concede and leave?");
    // The environment is shared by the cases. Answering removes the dialog, and the next case
    // relies on finding none.
    environment.answer(false);
  }
}

// The back button and the way home both leave a match under way only by conceding it.
TEST_F(GameSceneScreenExitTest, ConcedingFromBackOrHomeLeavesOnceTheMatchIsFinished) {
  for (const bool home : {false, true}) {
    SCOPED_TRACE(home ? "Home" : "back");
    // The pop count lives in the fixture's environment and would carry over from the first pass
    // into the second.
    environment.popsToFirst = 0;
    LeavingSession session;
    auto screen = open(session);
    inProgress(session);
    const auto leave = [&] { home ? screen->backToHome() : screen->requestBack(); };
    leave();
    // The second request comes while the first dialog is open and must not add another.
    leave();
    ASSERT_EQ(environment.dialogs.size(), 1U);
    // A reference into the open dialog, so its texts are read before answer() takes the dialog
    // away.
    const auto& request = environment.dialogs.front().request;
    EXPECT_EQ(request.text, "This will concede the match. You will return Home after the server confirms it.");
    EXPECT_EQ(request.confirmLabel, "Concede");
    EXPECT_EQ(request.confirmKey, "game-scene-confirm-concede-exit");
    EXPECT_EQ(session.leaves, 0) << "the room is kept until the player answers";
    environment.answer(true);
    ASSERT_EQ(session.submitted.size(), 1U);
    EXPECT_EQ(session.submitted.front().type, engine::GameActionType::concede);
    EXPECT_TRUE(screen->state().pendingConcedeActionId);
    EXPECT_EQ(environment.popsToFirst, 0);

    // finish() already reports the change once. The two further reports repeat the same finished
    // state, and the screen must still go home a single time.
    finish(session);
    session.changed();
    session.changed();
    scheduler.runNextTurns();
    EXPECT_EQ(environment.popsToFirst, 1);
    EXPECT_FALSE(screen->state().pendingConcedeActionId);
    // The room is given up when the route is gone, not when the pop begins.
    environment.finishRouteRemoval();
    EXPECT_EQ(session.leaves, 1);
  }
}

TEST_F(GameSceneScreenExitTest, ConcedingFromTheMenuAsksFirstAndKeepsTheTable) {
  LeavingSession session;
  auto screen = open(session);
  inProgress(session);
  screen->concede();
  ASSERT_EQ(environment.dialogs.size(), 1U) << "the menu's concede asks as the back button does";
  EXPECT_EQ(environment.dialogs.front().request.title, "Concede the match?");
  EXPECT_EQ(environment.dialogs.front().request.confirmKey, "game-scene-confirm-concede");
  screen->concede();
  EXPECT_EQ(environment.dialogs.size(), 1U) << "no second dialog while one is open";
  environment.answer(false);
  EXPECT_TRUE(session.submitted.empty());
  // Saying no clears the way for a new question, so the dialog count is 1 again and not 2.
  screen->concede();
  ASSERT_EQ(environment.dialogs.size(), 1U);
  environment.answer(true);
  ASSERT_EQ(session.submitted.size(), 1U);
  EXPECT_EQ(session.submitted.front().type, engine::GameActionType::concede);
  finish(session);
  session.changed();
  scheduler.runNextTurns();
  EXPECT_EQ(environment.popsToFirst, 0) << "the table stays to show the result";
}

TEST_F(GameSceneScreenExitTest, ARefusedConcedeKeepsThePlayerInTheMatch) {
  LeavingSession session;
  auto screen = open(session);
  inProgress(session);
  screen->confirmConcedeAndLeave();
  environment.answer(true);
  // Copied before the refusal, because the rejected acknowledgement must carry the id of the
  // pending concede, and the screen drops that id on seeing it.
  const std::string id = *screen->state().pendingConcedeActionId;
  session.pending.clear();
  session.rejected = test::sceneAck(id, engine::GameActionType::concede, 8);
  session.changed();
  scheduler.runNextTurns();
  EXPECT_FALSE(screen->state().pendingConcedeActionId);
  EXPECT_EQ(environment.popsToFirst, 0);
  // The player can try again.
  screen->confirmConcedeAndLeave();
  EXPECT_EQ(environment.dialogs.size(), 1U);
}

TEST_F(GameSceneScreenExitTest, AFinishedOnlineMatchLeavesAtOnceAndTheRoomAfterThePopTransition) {
  LeavingSession session;
  auto screen = open(session);
  inProgress(session);
  finish(session);
  screen->requestBack();
  EXPECT_TRUE(environment.dialogs.empty());
  EXPECT_EQ(environment.routesLeft, 1);
  EXPECT_EQ(session.leaves, 0);
  environment.finishRouteRemoval();
  EXPECT_EQ(session.leaves, 1);
}

TEST_F(GameSceneScreenExitTest, ReturnHomeThenBackLeavesTheRoomOnce) {
  LeavingSession session;
  auto screen = open(session);
  inProgress(session);
  finish(session);
  // Two ways out are taken before the route is removed, yet they share one removal and so one
  // leave of the room.
  screen->backToHome();
  screen->requestBack();
  environment.finishRouteRemoval();
  EXPECT_EQ(session.leaves, 1);
}

TEST_F(GameSceneScreenExitTest, ALocalMatchAsksBeforeItIsLostAndLeavesItsRoomOnce) {
  auto local = test::localMatch(scheduler);
  auto screen = open(*local);
  screen->requestBack();
  ASSERT_EQ(environment.dialogs.size(), 1U);
  EXPECT_EQ(environment.dialogs.front().request.title, "Leave this match?");
  EXPECT_EQ(environment.dialogs.front().request.text, "This local match will be lost.");
  EXPECT_EQ(environment.dialogs.front().request.confirmLabel, "Leave");
  environment.answer(false);
  EXPECT_EQ(environment.routesLeft, 0);
  EXPECT_FALSE(local->closed());

  screen->requestBack();
  environment.answer(true);
  EXPECT_EQ(environment.routesLeft, 1);
  // Unlike an online room, the local match is closed as soon as the answer is given, without
  // waiting for the route to be removed.
  EXPECT_TRUE(local->closed());
  // Confirmed once, a further back leaves without asking.
  screen->backToHome();
  screen->requestBack();
  EXPECT_TRUE(environment.dialogs.empty());
}

TEST_F(GameSceneScreenExitTest, ConcedingALocalMatchBeforeItStartsReturnsHome) {
  auto local = test::localMatch(scheduler);
  auto screen = open(*local);
  screen->concede();
  // The way home is taken during the next frame, so one is rendered before the pop is counted.
  scheduler.renderFrame();
  EXPECT_EQ(environment.popsToFirst, 1);
  EXPECT_TRUE(local->closed());
}

}  // namespace game_scene_screen_exit_test
}  // namespace zelk::online::game_scene
