/*
 * Checks the screen's own duties: the page it composes before a snapshot has arrived, when it
 * rebuilds, what it tells the safety service, and what it lets go of when it turns inactive or is
 * disposed. The tests open a screen on a fake session through the fixture, drive it by a
 * notification or a direct call, and then read its composition, state or counters. The fixture
 * holds the scheduler, environment and services that the screens use. The last test compares
 * string lists and needs no screen.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/game_scene_screen_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_test {

using Composition = GameScenePageComposition;

// The id doubles as the display name. A player without a playmat is a different case from one with
// an unknown playmat id, though the page shows blue for both.
protocol::OnlineRoomPlayerView roomPlayer(const std::string& id, std::optional<std::string> playmat) {
  protocol::OnlineRoomPlayerView player;
  player.playerId = id;
  player.displayName = id;
  player.playmatId = std::move(playmat);
  return player;
}

// The fixed room id is what the safety test expects to find in its calls.
protocol::OnlineRoomView room(std::vector<protocol::OnlineRoomPlayerView> players) {
  protocol::OnlineRoomView view;
  view.roomId = "room-1";
  view.players = std::move(players);
  return view;
}

// Sessions are locals of the tests, declared before the screen that points to them so that they
// outlive it.
class GameSceneScreenTest : public ::testing::Test {
 protected:
  // Renders no frame, so a test that needs the first frame behind it has to call renderFrame
  // itself.
  std::unique_ptr<GameSceneScreen> open(GameSceneSession& session, bool showNow = true) {
    GameSceneScreenParams params;
    params.session = &session;
    params.safetyService = &safety;
    params.onlineClient = &online;
    auto screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    if (showNow) screen->show();
    return screen;
  }

  test::ManualScheduler scheduler;
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  test::FakeSceneOnlineClient online;
};

TEST_F(GameSceneScreenTest, BeforeTheFirstSnapshotShowsTheLoadingViewOrTheRoomTable) {
  struct Case {
    const char* name;
    std::optional<protocol::OnlineRoomView> room;
    Composition::Table table;
    std::string opponentPlaymat;
  };
  // A room is enough for the room table, even with the opponent absent. The opponent's mat falls
  // back to blue in four of the five rows, and only amber, a known id of a player who is present,
  // comes through.
  const std::vector<Case> cases{
      {"no room", std::nullopt, Composition::Table::loading, "blue"},
      {"room", room({roomPlayer("me", "crimson"), roomPlayer("them", "amber")}), Composition::Table::roomTable, "amber"},
      {"opponent without a playmat", room({roomPlayer("me", "crimson"), roomPlayer("them", std::nullopt)}),
       Composition::Table::roomTable, "blue"},
      {"opponent not in the room", room({roomPlayer("me", "crimson")}), Composition::Table::roomTable, "blue"},
      {"unknown playmat", room({roomPlayer("me", "crimson"), roomPlayer("them", "no-such-mat")}),
       Composition::Table::roomTable, "blue"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    test::FakeSceneSession session;
    // The fake session starts with a snapshot, which has to go before the screen opens on it.
    session.currentSnapshot.reset();
    session.currentRoom = entry.room;
    auto screen = open(session);
    const Composition page = screen->composition();
    EXPECT_EQ(page.table, entry.table);
    EXPECT_EQ(page.outerForm, Composition::OuterForm::page);
    EXPECT_EQ(page.opponentPlaymatId, entry.opponentPlaymat);
    // An online session's own playmat is the user's choice, whatever the room says.
    EXPECT_EQ(page.selfPlaymatId, "blue");
  }
}

TEST_F(GameSceneScreenTest, TwoIdenticalNotificationsAskForNoRebuild) {
  test::FakeSceneSession session;
  auto screen = open(session);
  // Lets the first frame pass, so that rebuilds caused by opening are not counted against the
  // notifications.
  scheduler.renderFrame();
  const auto before = screen->rebuildCount();
  session.changed();
  session.changed();
  // Any rebuild the notifications had queued would run here and show up in the count.
  scheduler.runNextTurns();
  EXPECT_EQ(screen->rebuildCount(), before);
}

TEST_F(GameSceneScreenTest, TellsTheSafetyServiceTheMatchAndEveryActionAndLeavesOnDispose) {
  test::FakeSceneSession session;
  session.currentRoom = room({roomPlayer("me", std::nullopt)});
  session.currentSnapshot->legalActions = {test::sceneHint(engine::GameActionType::endTurn)};
  auto screen = open(session);
  session.changed();
  screen->controller()->submitHint(test::sceneHint(engine::GameActionType::endTurn));
  screen->dispose();
  // Guards the reads at fixed places below. Entering comes first, the match context second and
  // leaving last, while the action may stand anywhere, since other calls can come in between.
  ASSERT_GE(safety.calls.size(), 4U);
  EXPECT_EQ(safety.calls.front(), "enter room-1");
  EXPECT_EQ(safety.calls[1], "context match-1 room-1");
  EXPECT_NE(std::find(safety.calls.begin(), safety.calls.end(), "action endTurn"), safety.calls.end());
  EXPECT_EQ(safety.calls.back(), "leave");
}

TEST_F(GameSceneScreenTest, HoldsTheUpdateCoordinatorOnceAndReleasesItOnDispose) {
  test::FakeSceneSession session;
  auto screen = open(session);
  int acquired = 0;
  int released = 0;
  // Only its address is used, as the coordinator's identity.
  const int coordinator = 0;
  const SceneUpdateCoordinatorRef ref{.identity = &coordinator, .acquire = [&] {
                                        ++acquired;
                                        // Acquiring hands back the function that releases, and the
                                        // screen has to keep it until it is disposed.
                                        return std::function<void()>([&] { ++released; });
                                      }};
  screen->dependenciesChanged(ref);
  // The same identity again, so the hold already taken must serve for both calls.
  screen->dependenciesChanged(ref);
  EXPECT_EQ(acquired, 1);
  screen->dispose();
  // A second dispose must not release the coordinator again.
  screen->dispose();
  EXPECT_EQ(released, 1);
}

TEST_F(GameSceneScreenTest, AScreenTurningInactiveDropsItsInteractionsAndPanels) {
  test::FakeSceneSession session;
  auto screen = open(session);
  screen->setInteractionForTesting([](detail::GameSceneScreenState& state) {
    state.hoveredCardId = "c1";
    state.pressedCardId = "c2";
    state.mobilePanelSide = SceneMobilePanelSide::history;
  });
  // The attack source is set through the counter chain and not with the fields above, so turning
  // inactive has to clear both places.
  screen->pendingChoices().counterChain().setAttackTargetSourceInState("c3");
  // A copy of the current parameters with one flag changed, so whatever is dropped is dropped
  // because of that flag.
  GameSceneScreenParams inactive = screen->params();
  inactive.active = false;
  screen->configurationChanged(inactive);
  const auto& state = screen->state();
  EXPECT_FALSE(state.hoveredCardId);
  EXPECT_FALSE(state.pressedCardId);
  EXPECT_FALSE(screen->attackTargetSourceInstanceId());
  EXPECT_FALSE(state.mobilePanelSide);
  EXPECT_FALSE(screen->composition().mobileLayers);
}

TEST_F(GameSceneScreenTest, OnlySeatsOfTheTwoSeatHostGoWithoutTheSafetyScope) {
  test::FakeSceneSession session;
  // The screen is a temporary that ends with this statement. The composition is held by value and
  // can still be read afterwards.
  auto page = open(session)->composition();
  EXPECT_TRUE(page.safetyWrapped);
  EXPECT_EQ(page.decodeLimit, 512);
  EXPECT_EQ(page.largeDecodeLimit, 1024);
  EXPECT_EQ(page.exitGuard, Composition::ExitGuard::online);
}

TEST(SameStringListTest, ComparesLengthThenEveryIndexInOrder) {
  using List = std::vector<std::string>;
  EXPECT_TRUE(sameStringList(List{}, List{}));
  EXPECT_TRUE(sameStringList(List{"a", "b"}, List{"a", "b"}));
  // The same strings in another order are a different list, and so is a list that is only the
  // beginning of the other.
  EXPECT_FALSE(sameStringList(List{"a", "b"}, List{"b", "a"}));
  EXPECT_FALSE(sameStringList(List{"a"}, List{"a", "b"}));
}

}  // namespace game_scene_screen_test
}  // namespace zelk::online::game_scene
