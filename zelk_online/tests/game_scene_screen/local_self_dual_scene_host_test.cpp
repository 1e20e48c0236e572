/*
 * Checks how a local match played by one person on both sides turns the single game page into two
 * embedded seats, one per player. The outer screen starts as a plain page, and the first snapshot
 * makes it create the host, which shows the seat of the player in control. Work is queued on a
 * manual scheduler, so a step takes effect only after its turns have run and a frame has been
 * rendered. The tests also follow what the seats share with the outer screen: the safety wrapping,
 * the update coordinator, the session's listeners and the way home.
 */
#include "game_scene/screen/local_self_dual_scene_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/game_scene_screen_fakes.h"

namespace zelk::online::game_scene {
namespace local_self_dual_scene_host_test {

class LocalSelfDualSceneHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local = test::localMatch(scheduler);
    GameSceneScreenParams params;
    params.session = local.get();
    params.safetyService = &safety;
    screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
    // Each acquire hands back its own release callback, so the two counters show whether every
    // hold on the coordinator is given up.
    screen->dependenciesChanged(SceneUpdateCoordinatorRef{.identity = &coordinatorIdentity, .acquire = [this] {
                                                            ++acquired;
                                                            return std::function<void()>([this] { ++released; });
                                                          }});
    scheduler.renderFrame();
  }

  void start() {
    local->chooseFirstPlayer(true);
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }

  // Valid only after start(). Before the first snapshot the screen has no host and this would
  // dereference null.
  detail::LocalSelfDualSceneHost& host() { return *screen->localSelfDualSceneHost(); }

  // The shown seat keeps its opening hand.
  void keepShownHand() {
    auto& seat = host().seat(host().visibleIndex());
    // Relies on keeping the hand being the first legal action. Once the turns and the frame have
    // run, control may have passed to the other player, so visibleIndex() must be read again.
    seat.controller()->submitHint(seat.controller()->viewModel()->legalActions.front());
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }

  // Destruction runs in reverse order, so the screen goes before the session, safety service and
  // environment it was given by pointer or reference.
  test::ManualScheduler scheduler;
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  std::unique_ptr<battle::LocalSelfGameSession> local;
  std::unique_ptr<GameSceneScreen> screen;
  int coordinatorIdentity = 0;
  int acquired = 0;
  int released = 0;
};

TEST_F(LocalSelfDualSceneHostTest, TheFirstSnapshotTurnsThePageIntoOneSeatPerPlayer) {
  EXPECT_EQ(screen->localSelfDualSceneHost(), nullptr);
  EXPECT_EQ(screen->composition().outerForm, GameScenePageComposition::OuterForm::page);
  const auto before = screen->rebuildCount();
  start();
  // The change from page to two seats must cost exactly one rebuild.
  EXPECT_EQ(screen->rebuildCount(), before + 1);
  ASSERT_NE(screen->localSelfDualSceneHost(), nullptr);
  EXPECT_EQ(screen->composition().outerForm, GameScenePageComposition::OuterForm::localTwoSeatHost);
  EXPECT_EQ(host().seatKey(0), "game-scene-local-self-" + local->hostPlayerId());
  EXPECT_EQ(host().seatKey(1), "game-scene-local-self-" + local->guestPlayerId());
  EXPECT_EQ(detail::LocalSelfDualSceneHost::stackKey, "game-scene-local-self-dual-stack");
  for (std::size_t index = 0; index < 2; ++index) {
    // The seats leave safety wrapping and the exit guard to the outer screen, which stays wrapped.
    const auto page = host().seat(index).composition();
    EXPECT_FALSE(page.safetyWrapped);
    EXPECT_EQ(page.exitGuard, GameScenePageComposition::ExitGuard::embedded);
  }
  EXPECT_TRUE(screen->composition().safetyWrapped);
  // Each seat enters nothing of its own in the safety service.
  EXPECT_EQ(std::count_if(safety.calls.begin(), safety.calls.end(),
                          [](const std::string& call) { return call.starts_with("enter "); }),
            1);
}

TEST_F(LocalSelfDualSceneHostTest, ShowsTheControlledPlayersSeatAndSwitchesWithControl) {
  start();
  // Copied, since the controlled player changes below.
  const std::string first = local->controlledPlayerId();
  EXPECT_EQ(*host().playerView(host().visibleIndex()).playerId(), first);
  EXPECT_TRUE(host().seat(host().visibleIndex()).params().active);
  EXPECT_FALSE(host().seat(1 - host().visibleIndex()).params().active);
  keepShownHand();
  ASSERT_NE(local->controlledPlayerId(), first);
  EXPECT_EQ(*host().playerView(host().visibleIndex()).playerId(), local->controlledPlayerId());
  EXPECT_TRUE(host().seat(host().visibleIndex()).params().active);
}

TEST_F(LocalSelfDualSceneHostTest, TheSideMenuFollowsTheShownSeatOnly) {
  start();
  const std::size_t shown = host().visibleIndex();
  // A drawer open in the hidden seat must not count as the shown menu.
  host().seat(1 - shown).setEndDrawerOpen(true);
  EXPECT_FALSE(host().embeddedMenuOpen());
  host().seat(1 - shown).setEndDrawerOpen(false);

  host().seat(shown).setEndDrawerOpen(true);
  EXPECT_TRUE(host().embeddedMenuOpen());
  host().seat(shown).setEndDrawerOpen(false);
  keepShownHand();
  // Opened in the shown seat, it stays open across the switch.
  const std::size_t second = host().visibleIndex();
  ASSERT_NE(second, shown);
  host().seat(second).setEndDrawerOpen(true);
  keepShownHand();
  // The drawer was opened before the switch and is read from whichever seat is visible after it.
  EXPECT_TRUE(host().embeddedMenuOpen());
  EXPECT_TRUE(host().seat(host().visibleIndex()).state().endDrawerOpen);
}

TEST_F(LocalSelfDualSceneHostTest, EverySeatHoldsTheUpdateCoordinatorAndReleasesIt) {
  start();
  // One hold for the outer screen and one for each of the two seats.
  EXPECT_EQ(acquired, 3);
  screen->dispose();
  EXPECT_EQ(released, 3);
}

TEST_F(LocalSelfDualSceneHostTest, ASecondDisposeReleasesNoSeatTwice) {
  const std::size_t listenersBefore = local->listenerCount();
  start();
  EXPECT_GT(local->listenerCount(), listenersBefore);
  // The first call removes the seats and their listeners. The second finds none left, so the
  // listener count returns to its starting value and doesn't fall below it.
  host().dispose();
  host().dispose();
  // Only the outer screen's controller still listens.
  EXPECT_EQ(local->listenerCount(), listenersBefore);
  EXPECT_EQ(host().seatCount(), 0U);
}

TEST_F(LocalSelfDualSceneHostTest, ASeatsReturnHomeAsksTheOuterScreen) {
  start();
  // The seat doesn't leave by itself: one dialog appears, and only the confirmed answer closes the
  // match and pops the pages once.
  host().seat(host().visibleIndex()).backToHome();
  ASSERT_EQ(environment.dialogs.size(), 1U);
  EXPECT_EQ(environment.dialogs.front().request.title, "Leave this match?");
  environment.answer(true);
  scheduler.renderFrame();
  EXPECT_TRUE(local->closed());
  EXPECT_EQ(environment.popsToFirst, 1);
}

}  // namespace local_self_dual_scene_host_test
}  // namespace zelk::online::game_scene
