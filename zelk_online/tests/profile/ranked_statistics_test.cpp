/*
 * Checks how statistics are derived from a ranked profile, from plain functions up to
 * ProfileStatsModel. The model keeps a format and a chosen leader, and its figures and progression
 * follow the leader in effect: the chosen one if it is rated in that format, otherwise the first
 * in the order of the ratings. The last test follows that choice through several changes of
 * format, so its steps depend on one another.
 */
#include "profile/ranked_statistics.h"

#include <gtest/gtest.h>

namespace zelk::online::profile {
namespace ranked_statistics_test {

using protocol::OnlineRankedFormat;
using protocol::OnlineRankedProgressPoint;

protocol::OnlineRankedLeaderRating statsRating(const char* leader, std::int64_t games, std::int64_t bounty,
                                               OnlineRankedFormat format = OnlineRankedFormat::standard,
                                               std::int64_t wins = 0) {
  return {.format = format, .leaderId = leader, .bounty = bounty, .games = games, .wins = wins, .losses = 0};
}

// Looks a figure up by its exact label. "?" means there is no such line, which differs from "-", a
// line whose figure is absent.
std::string valueOf(const ProfileStatsModel& model, const char* label) {
  for (const auto& line : model.overallLines()) {
    const auto map = line.toMap();
    if (map.value("label").toString() == label) return map.value("value").toString().toStdString();
  }
  return "?";
}

TEST(RankedStatisticsTest, RatingsGoByGamesThenBountyAndTheDefaultLeaderIsTheFirst) {
  protocol::OnlineRankedProfile profile;
  profile.ratings = {statsRating("A", 5, 10), statsRating("B", 7, 5), statsRating("C", 7, 9),
                     statsRating("X", 50, 99, OnlineRankedFormat::extra)};
  // X has the most games but belongs to Extra, so it drops out. B and C tie at 7 games, and C's
  // bounty of 9 beats B's 5.
  const auto ratings = rankedRatingsOfFormat(profile, OnlineRankedFormat::standard);
  ASSERT_EQ(ratings.size(), 3u);
  EXPECT_EQ(ratings[0].leaderId, "C");
  EXPECT_EQ(ratings[1].leaderId, "B");
  EXPECT_EQ(ratings[2].leaderId, "A");
  EXPECT_EQ(effectiveRankedLeaderId(ratings, std::nullopt), "C");
  EXPECT_EQ(effectiveRankedLeaderId(ratings, "A"), "A");
  // A selection without a rating in the format falls back without being cleared.
  EXPECT_EQ(effectiveRankedLeaderId(ratings, "X"), "C");
  // With no ratings there is nothing to fall back to, so even a chosen leader gives no result.
  EXPECT_EQ(effectiveRankedLeaderId({}, "A"), std::nullopt);
}

TEST(RankedStatisticsTest, TheOverallFiguresComputeLossesAndTheWinRate) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Losses are 3 - 2 = 1 and the rate is 2 / 3, shown to one decimal.
  EXPECT_EQ(profileOverallStatLines(ProfileMatchupStats{"A", 3, 2}),
            (Lines{{"Games", "3"}, {"Wins", "2"}, {"Losses", "1"}, {"Win rate", "66.7%"}, {"Avg. duration", "-"}}));
  // A record with no games still counts as a record: it shows zeros and must not divide by zero.
  // Without a record, as below, each figure is a dash.
  EXPECT_EQ(profileOverallStatLines(ProfileMatchupStats{"A", 0, 0}),
            (Lines{{"Games", "0"}, {"Wins", "0"}, {"Losses", "0"}, {"Win rate", "0.0%"}, {"Avg. duration", "-"}}));
  EXPECT_EQ(profileOverallStatLines(std::nullopt),
            (Lines{{"Games", "-"}, {"Wins", "-"}, {"Losses", "-"}, {"Win rate", "-"}, {"Avg. duration", "-"}}));
}

TEST(RankedStatisticsTest, SwitchingTheFormatClearsTheChosenLeader) {
  protocol::OnlineRankedProfile profile;
  profile.ratings = {statsRating("A", 9, 10, OnlineRankedFormat::extra, 6), statsRating("B", 2, 50, OnlineRankedFormat::extra, 1)};
  // The points are given in reverse, game 2 before game 1, so that the model has to sort them.
  OnlineRankedProgressPoint first{.format = OnlineRankedFormat::extra, .leaderId = "B", .game = 2, .bounty = 7};
  OnlineRankedProgressPoint second{.format = OnlineRankedFormat::extra, .leaderId = "B", .game = 1, .bounty = 5};
  profile.progression = {first, second};
  ProfileStatsModel model;
  model.setProfile(profile);

  // Rated only in Extra: Standard shows no leader and dashes.
  EXPECT_FALSE(model.hasRatings());
  EXPECT_EQ(valueOf(model, "Games"), "-");

  model.selectFormat("extra");
  // A leads with 9 games against 2, although B has the higher bounty.
  EXPECT_EQ(model.effectiveLeaderIdText(), "A");
  // 6 wins of 9 games. A rate taken from wins and losses would be 100%, because statsRating() sets
  // the losses to 0.
  EXPECT_EQ(valueOf(model, "Win rate"), "66.7%");
  model.selectLeader("B");
  EXPECT_EQ(model.effectiveLeaderIdText(), "B");
  ASSERT_EQ(model.progressPoints().size(), 2);
  // Game 1 comes first although it was given second.
  EXPECT_EQ(model.progressPoints()[0].toMap().value("game").toLongLong(), 1);

  // Pressing the selected format again also clears the choice.
  model.selectFormat("extra");
  EXPECT_EQ(model.effectiveLeaderIdText(), "A");
  model.selectLeader("B");
  // Going to Standard and back must not bring B back, although B is rated in Extra.
  model.selectFormat("standard");
  model.selectFormat("extra");
  EXPECT_EQ(model.effectiveLeaderIdText(), "A");
}

}  // namespace ranked_statistics_test
}  // namespace zelk::online::profile
