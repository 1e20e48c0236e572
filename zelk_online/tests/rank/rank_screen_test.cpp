/*
 * Drives the ranking screen's controller without any QML, against a fake client that records each
 * board request and holds its answer until a test supplies it. Tests check two things in turn:
 * which requests an action causes, by their count and fields, and what the controller shows once
 * an answer, a stale answer or a rejection arrives. Answers are addressed by request index, so
 * they can be given out of order. The last test checks the pure function that places the player's
 * own row over the scrolling list.
 */
#include "rank/rank_screen.h"

#include "battle/fake_battle_lobby.h"
#include "rank/fake_ranked_client.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelk::online::rank {
namespace rank_screen_test {

using protocol::OnlineRankedFormat;

class RankScreenTest : public ::testing::Test {
 protected:
  // The catalogue goes in before the controller is built, and the client before start(), which
  // sends the first requests.
  void SetUp() override {
    catalog.cards = test::testCatalogue();
    catalog.active = *catalog.cards;
    battle::BattleScreenController::setCardCatalogForTesting(&catalog);
    screen = std::make_unique<RankScreenController>();
    screen->setClient(&client);
  }
  // The controller goes first, while the catalogue it may still use is installed; then the static
  // pointer is cleared so that it does not outlive this fixture's member.
  void TearDown() override {
    screen.reset();
    battle::BattleScreenController::setCardCatalogForTesting(nullptr);
  }
  // The format has to be set before start(), because the first board request already carries it.
  void startOn(const char* format) {
    screen->setProperty("initialFormat", format);
    screen->start();
  }

  test::FakeCardCatalog catalog;
  test::FakeRankedClient client;
  std::unique_ptr<RankScreenController> screen;
};

TEST_F(RankScreenTest, ItOpensOnTheGlobalBoardOfTheGivenFormat) {
  startOn("extra");
  ASSERT_EQ(client.boardRequests.size(), 1u);
  EXPECT_EQ(client.boardRequests[0].format, OnlineRankedFormat::extra);
  EXPECT_TRUE(client.boardRequests[0].global);
  EXPECT_FALSE(client.boardRequests[0].leaderId);
  EXPECT_EQ(client.profileRequests, 1);
  EXPECT_FALSE(screen->loading());
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::extra, true, std::nullopt, 5, 2));
  EXPECT_EQ(screen->rows().size(), 5);
  // Own index 2 is zero-based: the third of the five rows.
  EXPECT_EQ(screen->ownIndex(), 2);
  EXPECT_FALSE(screen->hasError());
}

TEST_F(RankScreenTest, ByLeaderWaitsForALeaderAndAFormatChangeThereSendsNothing) {
  startOn("standard");
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 5, 1));
  QSignalSpy focus(screen.get(), &RankScreenController::leaderSearchFocusRequested);
  screen->selectScope(RankScope::leader);
  EXPECT_TRUE(screen->rows().isEmpty());
  EXPECT_FALSE(screen->hasOwnEntry());
  EXPECT_EQ(screen->emptyText(), "Choose a Leader to view its ranking.");
  EXPECT_TRUE(test::waitUntil([&] { return focus.count() == 1; }));
  // Nothing is sent without a leader, but the format is remembered: the request that selectLeader
  // causes below carries extra.
  screen->selectFormat(OnlineRankedFormat::extra);
  EXPECT_EQ(client.boardRequests.size(), 1u);

  screen->selectLeader(std::string("TW02-901"));
  ASSERT_EQ(client.boardRequests.size(), 2u);
  EXPECT_EQ(client.boardRequests[1].format, OnlineRankedFormat::extra);
  EXPECT_FALSE(client.boardRequests[1].global);
  EXPECT_EQ(client.boardRequests[1].leaderId, "TW02-901");
  EXPECT_TRUE(screen->loading());
  // The same leader again sends nothing.
  screen->selectLeader(std::string("TW02-901"));
  EXPECT_EQ(client.boardRequests.size(), 2u);
  client.answerBoard(1, test::rankBoard(OnlineRankedFormat::extra, false, "TW02-901", 3));
  EXPECT_EQ(screen->rows().size(), 3);
  EXPECT_FALSE(screen->loading());
  // A format change in the leader scope clears the leader again.
  screen->selectFormat(OnlineRankedFormat::standard);
  EXPECT_FALSE(screen->selectedLeader());
  EXPECT_TRUE(screen->rows().isEmpty());
  EXPECT_EQ(client.boardRequests.size(), 2u);
}

// Request 0 is for standard and request 1 for extra. The late answer to request 0 has 9 rows, so
// the 4 rows expected at the end show that it was dropped.
TEST_F(RankScreenTest, TheAnswerOfASupersededFormatDoesNotEmptyTheCurrentBoard) {
  startOn("standard");
  screen->selectFormat(OnlineRankedFormat::extra);
  ASSERT_EQ(client.boardRequests.size(), 2u);
  // The new format's board comes first, the old one's last.
  client.answerBoard(1, test::rankBoard(OnlineRankedFormat::extra, true, std::nullopt, 4));
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 9));
  EXPECT_EQ(screen->formatName(), "extra");
  EXPECT_EQ(screen->rows().size(), 4);
  EXPECT_FALSE(screen->loading());
}

TEST_F(RankScreenTest, AStaleBoardShowsWithTheNoticeAndRetryWaitsForTheLoad) {
  startOn("standard");
  // The last argument marks the board as stale: its rows are shown and the error text is set as
  // well.
  client.answerBoard(0, test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 3), true);
  EXPECT_EQ(screen->rows().size(), 3);
  EXPECT_EQ(screen->errorText(), "The leaderboard is unavailable right now.");
  screen->retry();
  ASSERT_EQ(client.boardRequests.size(), 2u);
  EXPECT_TRUE(screen->loading());
  screen->retry();
  EXPECT_EQ(client.boardRequests.size(), 2u);
  // A failure with nothing remembered: the notice over an empty list.
  client.boardRequests[1].answer.reject(std::make_exception_ptr(std::runtime_error("offline")));
  EXPECT_TRUE(screen->hasError());
  EXPECT_FALSE(screen->loading());
}

TEST_F(RankScreenTest, ACatalogueWithoutTheChosenLeaderReturnsToTheGlobalBoard) {
  startOn("standard");
  screen->selectScope(RankScope::leader);
  screen->selectLeader(std::string("TW02-901"));
  ASSERT_EQ(client.boardRequests.size(), 2u);
  // The new catalogue holds just a filler card, so the chosen leader is gone while request 1 is
  // still unanswered. The controller drops the leader and asks for the global board by itself, as
  // request 2.
  catalog.changeTo(std::make_shared<std::vector<cards::TidewakeCardPtr>>(
      std::vector<cards::TidewakeCardPtr>{test::makeCard(test::filler)}));
  EXPECT_EQ(screen->scope(), RankScope::global);
  EXPECT_FALSE(screen->selectedLeader());
  ASSERT_EQ(client.boardRequests.size(), 3u);
  EXPECT_TRUE(client.boardRequests[2].global);
}

// Rows repeat every 83 and the pinned row is 82 high, so slot 8 at scroll 400 stands at 8 * 83 -
// 400 = 264. A slot at or past maxTop, 500 - 82 = 418, gives 419, one more than maxTop; so does
// having no slot. A slot above the area gives 0.
TEST(RankPinnedRowTest, ThePinnedRowFollowsItsSlotBetweenTheTopAndTheBottom) {
  struct Case {
    const char* why;
    std::optional<int> own;
    double scroll;
    double top;
  };
  // An area 500 high: maxTop 418.
  const Case cases[] = {
      {"first row at every scroll", 0, 0, 0},
      {"first row scrolled away sticks to the top", 0, 300, 0},
      {"slot in view", 3, 0, 249},
      {"slot in view after a scroll", 8, 400, 264},
      {"slot below the area", 20, 0, 419},
      {"slot exactly at maxTop", 0, -418, 419},
      {"not on the board", std::nullopt, 0, 419},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rankPinnedRowTop(c.own, c.scroll, 500), c.top) << c.why;
  // An area lower than the row would give maxTop 50 - 82 = -32; it is held at 0, and the bottom
  // place is again one more.
  EXPECT_DOUBLE_EQ(rankPinnedRowTop(std::nullopt, 0, 50), 1);
}

}  // namespace rank_screen_test
}  // namespace zelk::online::rank
