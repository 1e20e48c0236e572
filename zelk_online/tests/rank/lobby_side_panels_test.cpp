#include "rank/lobby_side_panels.h"

#include "rank/fake_ranked_client.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::rank {
namespace lobby_side_panels_test {

using protocol::OnlineRankedFormat;

TEST(LobbySidePanelsTest, TheLeaderboardPreviewFitsAsManyRowsAsItsHeightHolds) {
  const double unbounded = std::numeric_limits<double>::infinity();
  // Width 350: s = 0.5; a height of 700 s with two own rows.
  const auto two = leaderboardPreviewFit(350, 350, unbounded, 10, 2);
  EXPECT_DOUBLE_EQ(two.scale, 0.5);
  EXPECT_NEAR(two.ownBlock, 190.6, 1e-9);
  EXPECT_NEAR(two.room, 400.4, 1e-9);
  EXPECT_EQ(two.fitting, 4);
  EXPECT_EQ(two.shown, 4);
  EXPECT_NEAR(two.panelHeight, (4 * 94.3 + 3 + 60 + 190.6 + 49) * 0.5, 1e-9);
  // Fewer entries than fit: the panel shrinks to them.
  const auto few = leaderboardPreviewFit(350, 350, unbounded, 2, 2);
  EXPECT_EQ(few.shown, 2);
  EXPECT_NEAR(few.panelHeight, (2 * 94.3 + 1 + 60 + 190.6 + 49) * 0.5, 1e-9);
  // No own rows, no own block; too low for anything but the frame.
  EXPECT_DOUBLE_EQ(leaderboardPreviewFit(350, 350, unbounded, 10, 0).ownBlock, 0);
  const auto low = leaderboardPreviewFit(700, 100, unbounded, 10, 1);
  EXPECT_DOUBLE_EQ(low.room, 0);
  EXPECT_EQ(low.shown, 0);
  EXPECT_DOUBLE_EQ(leaderboardPreviewFit(0, 100, unbounded, 0, 0).scale, 0.01);
  // The maximum height bounds the height.
  EXPECT_EQ(leaderboardPreviewFit(350, 1000, 350, 10, 2).shown, 4);
}

TEST(LobbySidePanelsTest, OwnRowsAreTheSelectedLeaderThenTheBestRatedOther) {
  protocol::OnlineRankedProfile profile;
  profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "A", .bounty = 5, .games = 3},
                     {.format = OnlineRankedFormat::standard, .leaderId = "B", .bounty = 9, .games = 1},
                     {.format = OnlineRankedFormat::extra, .leaderId = "C", .bounty = 99, .games = 1}};
  const auto standard = OnlineRankedFormat::standard;
  const auto rows = leaderboardPreviewOwnRows(profile, standard, std::string("A"), standard);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].leaderId, "A");
  EXPECT_EQ(rows[1].leaderId, "B");
  EXPECT_EQ(leaderboardPreviewOwnRows(profile, standard, std::string("B"), standard).size(), 1u);
  const auto unrated = leaderboardPreviewOwnRows(profile, standard, std::string("Z"), standard);
  ASSERT_EQ(unrated.size(), 2u);
  EXPECT_FALSE(unrated[0].rating);
  // A deck rated in Extra beside the Standard board: its row holds the Extra bounty the poster
  // shows, marked as of that format.
  const auto extraDeck = leaderboardPreviewOwnRows(profile, standard, std::string("C"), OnlineRankedFormat::extra);
  ASSERT_EQ(extraDeck.size(), 2u);
  ASSERT_TRUE(extraDeck[0].rating);
  EXPECT_EQ(extraDeck[0].rating->bounty, 99);
  EXPECT_EQ(extraDeck[0].format, OnlineRankedFormat::extra);
  EXPECT_EQ(extraDeck[1].leaderId, "B");
  // The header's best rating is over both formats.
  EXPECT_EQ(profilePreviewBestRating(profile)->leaderId, "C");
}

TEST(LobbySidePanelsTest, TheProfileMetricsNeedARecordWithGames) {
  protocol::OnlineRankedProfile profile;
  profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "A", .bounty = 5, .games = 3, .wins = 2, .losses = 1},
                     {.format = OnlineRankedFormat::standard, .leaderId = "Z", .bounty = 5, .games = 0}};
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(profilePreviewMetrics(profile, OnlineRankedFormat::standard, std::string("A")),
            (Lines{{"Games", "3"}, {"Wins", "2"}, {"Losses", "1"}, {"Win rate", "66.7%"}}));
  const Lines dashes{{"Games", "-"}, {"Wins", "-"}, {"Losses", "-"}, {"Win rate", "-"}};
  EXPECT_EQ(profilePreviewMetrics(profile, OnlineRankedFormat::standard, std::string("Z")), dashes);
  EXPECT_EQ(profilePreviewMetrics(profile, OnlineRankedFormat::extra, std::string("A")), dashes);
  EXPECT_EQ(profilePreviewMetrics(profile, OnlineRankedFormat::standard, std::nullopt), dashes);
}

TEST(LobbySidePanelsTest, OnlyTheGlobalBoardOfThePanelsFormatGivesRowsAndOwnPositions) {
  test::FakeRankedClient client;
  client.profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .bounty = 5, .games = 3}};
  LobbySidePanelsModel panels;
  panels.setRankedClientForTesting(&client);

  client.board = test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 6, 4);
  EXPECT_EQ(panels.boardRows().size(), 6);
  ASSERT_EQ(panels.ownRows().size(), 1);
  EXPECT_EQ(panels.ownRows()[0].toMap().value("positionText").toString(), "#5");
  EXPECT_EQ(panels.ownRows()[0].toMap().value("username").toString(), "Me");

  for (const auto& other : {test::rankBoard(OnlineRankedFormat::extra, true, std::nullopt, 6, 4),
                            test::rankBoard(OnlineRankedFormat::standard, false, "TW02-901", 6, 4)}) {
    client.board = other;
    EXPECT_TRUE(panels.boardRows().isEmpty());
    ASSERT_EQ(panels.ownRows().size(), 1);
    EXPECT_EQ(panels.ownRows()[0].toMap().value("positionText").toString(), "#-");
  }
  client.signedIn.reset();
  EXPECT_TRUE(panels.ownRows().isEmpty());
}

}  // namespace lobby_side_panels_test
}  // namespace zelk::online::rank

namespace zelk::online::rank {
namespace lobby_side_panels_test {

// The player's row with a leader that a shown board row lists is not listed again below it;
// a row the board does not show, or a leader the board does not list, still is. A panel too
// small to show the player's board row keeps the own row.
TEST(LobbySidePanelsTest, AnOwnRowThatAShownBoardRowListsIsNotListedTwice) {
  test::FakeRankedClient client;
  client.profile.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "TW02-901", .bounty = 5, .games = 3}};
  LobbySidePanelsModel panels;
  panels.setRankedClientForTesting(&client);
  client.board = test::rankBoard(OnlineRankedFormat::standard, true, std::nullopt, 6, 1);
  ASSERT_EQ(panels.ownRows().size(), 1);

  // 700 wide: one unit a pixel. Room for every board row, the player's at #2 among them.
  const auto tall = panels.leaderboardFit(700, 60 + 49 + 8 * 95.3);
  EXPECT_EQ(tall.value("shown").toInt(), 6);
  EXPECT_TRUE(tall.value("ownRows").toList().isEmpty());
  // Room for the header, one board row and one own row: the player's board row is not shown.
  const auto small = panels.leaderboardFit(700, 60 + 49 + 94.3 + 95.3 + 1);
  EXPECT_EQ(small.value("shown").toInt(), 1);
  ASSERT_EQ(small.value("ownRows").toList().size(), 1);
  EXPECT_EQ(small.value("ownRows").toList()[0].toMap().value("positionText").toString(), "#2");
}

}  // namespace lobby_side_panels_test
}  // namespace zelk::online::rank
