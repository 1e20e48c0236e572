/*
 * Checks which requests the opponent menu's mute, report and profile actions queue, and what their
 * answers show to the player. The tests call the screen's periphery directly, with a fake session
 * and fake online client in place of real ones. Answers do not arrive by themselves: a test runs
 * the queued callbacks, so it decides their order, outcome and timing, even after the screen is
 * disposed.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/game_scene_periphery_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_opponent_menu_test {

class GameSceneScreenOpponentMenuTest : public test::PeripheryScreenTest {
};

TEST_F(GameSceneScreenOpponentMenuTest, MuteReportAndProfileDoNothingOutsideTheOnlineClient) {
  struct Case {
    const char* name;
    bool spectator;
    bool localSelf;
    bool replay;
  };
  for (const auto& entry : {Case{"local", false, true, false}, Case{"replay", false, false, true},
                            Case{"spectator", true, false, false}}) {
    SCOPED_TRACE(entry.name);
    // Unlike in the tests below, `online.live` is not pointed at this session.
    test::FakeSceneSession session;
    session.spectator = entry.spectator;
    session.localSelf = entry.localSelf;
    if (entry.replay) session.replay = ReplaySceneContext{};
    auto screen = open(session);
    screen->periphery().muteOpponent();
    screen->periphery().reportOpponent();
    screen->periphery().openOpponentProfile();
    EXPECT_TRUE(online.pending.empty());
    EXPECT_TRUE(online.profileAnswers.empty());
  }
}

TEST_F(GameSceneScreenOpponentMenuTest, ADoneActionShowsItsNoticeForFourSecondsAndAFailureOnlyReachesTheNotifier) {
  test::FakeSceneSession live;
  online.live = &live;
  auto screen = open(live);
  screen->periphery().muteOpponent();
  screen->periphery().reportOpponent();
  screen->periphery().reportOpponent();
  ASSERT_EQ(online.pending.size(), 3U);
  EXPECT_EQ(online.pending[0].kind, "mute");
  // The callbacks run in request order. The mute and the first report end without an error text
  // and give one notice apiece; the second report carries a text, which must land in `errors` and
  // add no third notice.
  online.pending[0].done(std::nullopt);
  online.pending[1].done(std::nullopt);
  online.pending[2].done(std::string("You cannot report this player."));
  EXPECT_EQ(environment.snackBars, (std::vector<std::string>{"Chat muted for this match for 4000 ms",
                                                              "Your report has been sent successfully. for 4000 ms"}));
  EXPECT_EQ(environment.errors, std::vector<std::string>{"You cannot report this player."});
}

TEST_F(GameSceneScreenOpponentMenuTest, TheProfileOpensWithWhatTheServerSentAndNothingAfterTheScreenIsGone) {
  test::FakeSceneSession live;
  online.live = &live;
  auto screen = open(live);
  screen->periphery().openOpponentProfile();
  screen->periphery().openOpponentProfile();
  ASSERT_EQ(online.profileAnswers.size(), 2U);
  const protocol::OnlineOpponentProfileView profile{.accountId = "acc-2", .username = "<b>Bo</b>", .countryCode = "fr"};
  // The markup in the user name has to come through unchanged, as the whole profile is compared.
  online.profileAnswers[0](&profile, "");
  ASSERT_EQ(environment.profiles.size(), 1U);
  EXPECT_EQ(environment.profiles[0], profile);

  screen->dispose();
  // This request was made before `dispose()`, so its answer comes late: neither a second profile
  // nor the error text may appear.
  online.profileAnswers[1](nullptr, "Not in a match.");
  EXPECT_EQ(environment.profiles.size(), 1U);
  EXPECT_TRUE(environment.errors.empty());
}

}  // namespace game_scene_screen_opponent_menu_test
}  // namespace zelk::online::game_scene
