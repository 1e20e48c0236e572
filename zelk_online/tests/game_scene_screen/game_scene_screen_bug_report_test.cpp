/*
 * Checks what a bug report sent from the match screen contains, who sends it and when the
 * thank-you appears. The mode name, the card search and the bare submission are tested as plain
 * functions. The other tests open a screen on fakes: the environment records each request with its
 * closed callback, and the test then plays the dialog by calling them. Reports sent through the
 * online client wait in the fake until the test completes them.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/game_scene_periphery_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_bug_report_test {

// A ranked room is marked by the mere presence of a series, so a default one is enough; without it
// the optional stays empty.
protocol::OnlineRoomView roomOf(protocol::OnlineMatchMode mode, bool ranked) {
  protocol::OnlineRoomView room;
  room.roomId = "room-9";
  room.matchMode = mode;
  if (ranked) room.rankedSeries = protocol::OnlineRankedSeriesView{};
  return room;
}

class GameSceneScreenBugReportTest : public test::PeripheryScreenTest {
};

// Several traits can hold at once, so the rows pin their precedence: spectator comes before
// replay, replay before local play, and local play before what the room says.
TEST(GameSceneBugReportGameModeTest, TheFirstMatchingKindOfSessionNamesTheMode) {
  using Mode = protocol::OnlineMatchMode;
  struct Case {
    const char* expected;
    bool spectator;
    bool replay;
    bool localSelf;
    std::optional<protocol::OnlineRoomView> room;
  };
  // The first row is spectator, replay, training and ranked together and must still read as
  // spectator. Rows three and four differ only in the room: with a training room local play is
  // trainingSolo, with none it is soloVsSelf. Without a room and without any other trait the mode
  // falls back to normal.
  const std::vector<Case> cases{
      {"spectator", true, true, false, roomOf(Mode::training, true)},
      {"replay", false, true, false, roomOf(Mode::training, false)},
      {"trainingSolo", false, false, true, roomOf(Mode::training, false)},
      {"soloVsSelf", false, false, true, std::nullopt},
      {"ranked", false, false, false, roomOf(Mode::normal, true)},
      {"normal", false, false, false, roomOf(Mode::normal, false)},
      {"normal", false, false, false, std::nullopt},
      {"training", false, false, false, roomOf(Mode::training, false)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.expected);
    // A fresh session for each row keeps the traits of one case out of the next.
    test::FakeSceneSession session;
    session.spectator = entry.spectator;
    session.localSelf = entry.localSelf;
    session.currentRoom = entry.room;
    EXPECT_EQ(sceneBugReportGameMode(session, entry.replay), entry.expected);
  }
}

TEST(GameSceneBugReportCardsTest, TheSearchOffersAtMostTwentyCardsInCardIdOrderMatchingIdOrNameInAnyCase) {
  std::vector<SceneBugReportCard> cards;
  for (int index = 30; index >= 1; --index) {
    // Padding gives TW01-001 to TW01-030, so sorting the ids as text equals sorting them by
    // number.
    const std::string number = (index < 10 ? "0" : "") + std::to_string(index);
    cards.push_back({.cardId = "TW01-0" + number, .name = "Deckhand " + number});
  }
  // This card matches "tw01" by its name only. With the thirty ids that makes 31 matches, and as
  // ZZ99-001 sorts last it falls outside the twenty that are offered.
  cards.push_back({.cardId = "ZZ99-001", .name = "Old TW01 Captain"});
  // The cards were added from 30 down to 1. Sorting puts them in id order before the search and
  // also makes the captain card the last element, which the check below relies on.
  std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.cardId < b.cardId; });

  // Blanks around the query and its lower case must not matter: the result runs from 001 to 020.
  const auto options = sceneBugReportCardOptions(cards, "  tw01 ");
  ASSERT_EQ(options.size(), 20U);
  EXPECT_EQ(options.front().cardId, "TW01-001");
  EXPECT_EQ(options.back().cardId, "TW01-020");
  EXPECT_EQ(sceneBugReportCardOptions(cards, "CAPTAIN"), std::vector<SceneBugReportCard>{cards.back()});
  // A query of blanks alone offers nothing rather than every card.
  EXPECT_TRUE(sceneBugReportCardOptions(cards, "   ").empty());
}

TEST_F(GameSceneScreenBugReportTest, AReportCarriesWhereItHappenedAndWithoutAViewModelNoMatchPhaseOrTurn) {
  test::FakeSceneSession live;
  live.currentRoom = roomOf(protocol::OnlineMatchMode::normal, true);
  online.live = &live;
  auto screen = open(live);
  screen->periphery().openBugReport();
  ASSERT_EQ(environment.bugReports.size(), 1U);
  ASSERT_TRUE(environment.bugReports[0].request.submit);
  const SceneBugReportDraft draft{.message = "The attack did not resolve.",
                                  .category = protocol::OnlineBugReportCategory::animation,
                                  .scope = protocol::OnlineBugReportScope::card,
                                  .cardId = "TW01-004"};
  // Two levels of optional: the outer one tells whether the completion ran at all, the inner one
  // holds an error and is empty on success.
  std::optional<std::optional<std::string>> outcome;
  environment.bugReports[0].request.submit(draft, [&](const auto& error) { outcome = error; });
  ASSERT_EQ(online.submissions.size(), 1U);
  const auto& sent = online.submissions[0];
  EXPECT_EQ(sent.message, draft.message);
  EXPECT_EQ(sent.category, protocol::OnlineBugReportCategory::animation);
  EXPECT_EQ(sent.cardId, "TW01-004");
  EXPECT_EQ(sent.roomId, "room-9");
  EXPECT_EQ(sent.matchId, "match-1");
  // The room's match mode is normal, yet its series makes the report ranked.
  EXPECT_EQ(sent.gameMode, "ranked");
  EXPECT_TRUE(sent.phase.has_value());
  EXPECT_TRUE(sent.turnNumber.has_value());
  EXPECT_EQ(sent.clientVersion, "alpha.24");
  // The fake holds the completion back until this call, so the outcome is set by the client's
  // answer and not by the act of submitting.
  online.pending[0].done(std::nullopt);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->has_value());

  // With a null view model the match fields stay empty instead of taking defaults, while the mode
  // passed in and the client version are still filled.
  const auto withoutModel = sceneBugReportSubmission(draft, nullptr, std::nullopt, "normal");
  EXPECT_FALSE(withoutModel.matchId);
  EXPECT_FALSE(withoutModel.phase);
  EXPECT_FALSE(withoutModel.turnNumber);
  EXPECT_FALSE(withoutModel.roomId);
  EXPECT_EQ(withoutModel.gameMode, "normal");
  EXPECT_EQ(withoutModel.clientVersion, "alpha.24");
}

TEST_F(GameSceneScreenBugReportTest, TheScreensOwnSubmitterWinsAndALocalScreenWithoutOneHasNone) {
  test::FakeSceneSession local;
  local.localSelf = true;
  {
    // The inner scope destroys this screen before a second one opens on the same session. Its
    // request is still recorded, but with an empty submit function.
    auto screen = open(local, false);
    screen->periphery().openBugReport();
    ASSERT_EQ(environment.bugReports.size(), 1U);
    EXPECT_FALSE(environment.bugReports[0].request.submit);
  }
  std::vector<protocol::OnlineBugReportSubmission> own;
  GameSceneScreenParams params;
  params.session = &local;
  params.safetyService = &safety;
  params.onlineClient = &online;
  // An online client is set as well, so the empty online.submissions at the end proves that this
  // function takes precedence. It completes at once, without a pending step.
  params.bugReportSubmitter = [&](const protocol::OnlineBugReportSubmission& submission, SceneBugReportDone done) {
    own.push_back(submission);
    done(std::nullopt);
  };
  GameSceneScreen screen(std::move(params), environment);
  screen.show();
  screen.periphery().openBugReport();
  // Index 1, because the environment still holds the request of the first screen at index 0.
  environment.bugReports[1].request.submit({.message = "x"}, [](const auto&) {});
  ASSERT_EQ(own.size(), 1U);
  EXPECT_EQ(own[0].gameMode, "soloVsSelf");
  EXPECT_TRUE(online.submissions.empty());
}

TEST_F(GameSceneScreenBugReportTest, TheThankYouPanelFollowsOnlyASentReportOnAShownScreen) {
  test::FakeSceneSession live;
  online.live = &live;
  auto screen = open(live);
  // All three are opened up front so that the last one can still be closed after the screen is
  // disposed.
  for (int index = 0; index < 3; ++index) screen->periphery().openBugReport();
  ASSERT_EQ(environment.bugReports.size(), 3U);
  environment.bugReports[0].closed(false);
  EXPECT_EQ(environment.thanks, 0);
  environment.bugReports[1].closed(true);
  EXPECT_EQ(environment.thanks, 1);
  screen->dispose();
  // The callback outlives the shown screen. A report sent by then must leave the count at 1.
  environment.bugReports[2].closed(true);
  EXPECT_EQ(environment.thanks, 1);
}

}  // namespace game_scene_screen_bug_report_test
}  // namespace zelk::online::game_scene
