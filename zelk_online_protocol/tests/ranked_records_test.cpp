/*
 * Checks the records of ranked play: game results, clocks, series, queue status, leaderboards and
 * profiles. The types share the pair fromJson and toJson, which lets expectRoundTrip() test them
 * with one template. The tests after it cover where reading is lenient, such as bounties taken
 * from rating keys, skipped map entries and defaults, and where it is strict, such as required
 * values and unknown names. The last one covers the lookup of a rating within a profile.
 */
#include "ranked_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace ranked_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

UtcDateTime at(std::string_view text) { return parseIsoDateTime(text); }

// R needs a static fromJson, a toJson and an equality operator. Comparing the records alone would
// not notice a key that is written differently after the read, so the texts from before and after
// are compared as well.
template <typename R>
void expectRoundTrip(const R& record) {
  const auto json = record.toJson();
  EXPECT_EQ(R::fromJson(json), record) << boost::json::serialize(json);
  EXPECT_EQ(boost::json::serialize(R::fromJson(json).toJson()), boost::json::serialize(json));
}

TEST(RankedRecords, FullRecordsRoundTripInTableOrder) {
  const OnlineRankedRatingChange change{.playerId = "p1", .leaderId = "TW01-001", .bountyBefore = 1'200'000,
                                        .bountyAfter = 1'350'000, .gamesBefore = 4, .gamesAfter = 5};
  const OnlineRankedGameResult result{.matchId = "m", .seriesId = "s", .gameNumber = 2,
                                      .format = OnlineRankedFormat::extra, .winnerPlayerId = "p1",
                                      .loserPlayerId = "p2", .reason = OnlineRankedEndReason::clockTimeout,
                                      .ratingChanges = {change}, .seriesWinsByPlayerId = {{"p2", 1}, {"p1", 1}}};
  expectRoundTrip(result);
  // The round trip passes with any key order that stays the same both times, so the order itself
  // is fixed here.
  EXPECT_EQ(keysOf(result.toJson()), (std::vector<std::string>{"matchId", "seriesId", "gameNumber", "format",
                                                              "winnerPlayerId", "loserPlayerId", "reason",
                                                              "ratingChanges", "seriesWinsByPlayerId"}));
  // The times in this test have fractions of .678, none at all and .001, so milliseconds have to
  // survive the read, leading zeros included.
  expectRoundTrip(OnlineRankedClockView{.remainingMillisecondsByPlayerId = {{"p1", 30'000}},
                                        .activePlayerId = "p1",
                                        .deadlineUtc = at("2026-01-02T03:04:05.678Z"),
                                        .setupPhase = OnlineRankedSetupPhase::mulligan});
  expectRoundTrip(OnlineRankedSeriesView{.seriesId = "s", .format = OnlineRankedFormat::standard, .gameNumber = 3,
                                         .winsByPlayerId = {{"p1", 2}}, .lockedDeckIdsByPlayerId = {{"p1", "d1"}},
                                         .firstPlayerChooserId = "p2"});
  expectRoundTrip(OnlineRankedQueueStatus{.searching = true, .format = OnlineRankedFormat::extra, .deckId = "d",
                                          .leaderId = "L", .joinedAtUtc = at("2026-01-02T03:04:05Z")});
  const OnlineRankedLeaderboardEntry self{.position = 7, .accountId = "a", .username = "Ann", .bounty = 5,
                                          .leaderId = "L", .countryCode = "fr", .isSelf = true};
  // The same entry is used twice in entries and again in both self fields, so a reader that
  // removed duplicates would fail.
  expectRoundTrip(OnlineRankedLeaderboard{.format = OnlineRankedFormat::standard, .global = true, .leaderId = "L",
                                          .entries = {self, self}, .selfEntry = self, .selfEntries = {self}});
  expectRoundTrip(OnlineRankedProfile{
      .ratings = {{.format = OnlineRankedFormat::extra, .leaderId = "L", .bounty = 9, .games = 3, .wins = 2,
                   .losses = 1}},
      .progression = {{.format = OnlineRankedFormat::extra, .leaderId = "L", .game = 3, .bounty = 9,
                       .occurredAtUtc = at("2025-12-31T23:59:59.001Z")}}});
}

TEST(RankedRecords, BountiesFallBackToTheOlderRatingsTimesAHundredThousand) {
  const auto change = [](std::string_view json) {
    return OnlineRankedRatingChange::fromJson(objectFrom(json));
  };
  // Holds the required fields but neither a bounty nor a rating; each case adds its own.
  const std::string base = R"("playerId":"p","leaderId":"L","gamesBefore":1,"gamesAfter":2)";
  // Without bountyBefore the value is before times 100,000: 12 gives 1,200,000.
  EXPECT_EQ(change("{" + base + R"(,"before":12})").bountyBefore, 1'200'000);
  // When both keys are present bountyBefore wins, and it is taken as it is, without the factor.
  EXPECT_EQ(change("{" + base + R"(,"before":12,"bountyBefore":7})").bountyBefore, 7);
  // The rating is cut to a whole number before it is multiplied: 1.5 becomes 1 and gives 100,000,
  // not 150,000.
  EXPECT_EQ(change("{" + base + R"(,"after":1.5})").bountyAfter, 100'000);
  EXPECT_EQ(change("{" + base + "}").bountyBefore, 0);
  // A rating far beyond 64 bits ends at the largest value instead of overflowing in the conversion
  // or the multiplication.
  EXPECT_EQ(change("{" + base + R"(,"before":1e300})").bountyBefore, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(readFailure([&] { (void)change("{" + base + R"(,"before":"12"})"); }), "type");
  // The fallback is for a missing bounty. One that is present with the wrong type fails, even
  // though before holds a usable number.
  EXPECT_EQ(readFailure([&] { (void)change("{" + base + R"(,"bountyBefore":true,"before":1})"); }), "type");
  // Leaderboard entries and progress points use the same factor, with rating as the key: 3 gives
  // 300,000.
  EXPECT_EQ(OnlineRankedLeaderboardEntry::fromJson(
                objectFrom(R"({"position":1,"accountId":"a","username":"u","rating":3})")).bounty,
            300'000);
  EXPECT_EQ(OnlineRankedProgressPoint::fromJson(objectFrom(
                R"({"format":"standard","leaderId":"L","game":1,"rating":2,"occurredAtUtc":"2026-01-01T00:00:00Z"})"))
                .bounty,
            200'000);
  // A leader rating knows no older key.
  EXPECT_EQ(OnlineRankedLeaderRating::fromJson(objectFrom(R"({"format":"extra","leaderId":"L","rating":4})")).bounty, 0);
}

TEST(RankedRecords, MapsSkipWhatIsNotTheirKindAndNeverFail) {
  // The count 1.9 is cut to 1. The text "3" among the counts and the number 4 among the deck ids
  // are dropped, not converted, and the other entries stay.
  const auto series = OnlineRankedSeriesView::fromJson(objectFrom(
      R"({"seriesId":"s","format":"standard","winsByPlayerId":{"p1":1.9,"p2":"3"},"lockedDeckIdsByPlayerId":{"p1":"d","p2":4}})"));
  // The series names no game number and so is at its first game.
  EXPECT_EQ(series.gameNumber, 1);
  EXPECT_EQ(series.winsByPlayerId, (OnlineCountMap{{"p1", 1}}));
  EXPECT_EQ(series.lockedDeckIdsByPlayerId, (OnlineTextMap{{"p1", "d"}}));
  // Even a list in place of the whole map reads as an empty map.
  EXPECT_TRUE(OnlineRankedClockView::fromJson(objectFrom(R"({"remainingMillisecondsByPlayerId":[1,2]})"))
                  .remainingMillisecondsByPlayerId.empty());
}

TEST(RankedRecords, DefaultsAndTheKeysLeftOut) {
  const auto entry = OnlineRankedLeaderboardEntry::fromJson(objectFrom(R"({"position":1,"accountId":"a","username":"u"})"));
  EXPECT_EQ(entry.leaderId, "");
  EXPECT_EQ(entry.countryCode, "un");
  EXPECT_FALSE(entry.isSelf);
  // isSelf is left out when false, but the bounty of 0, the empty leader and the default country
  // are written. A short input therefore comes out longer than it went in.
  EXPECT_EQ(boost::json::serialize(entry.toJson()),
            R"({"position":1,"accountId":"a","username":"u","bounty":0,"leaderId":"","countryCode":"un"})");
  const auto board = OnlineRankedLeaderboard::fromJson(objectFrom(R"({"format":"extra"})"));
  // An empty entries list is written, whereas the empty leader and self fields are left out.
  EXPECT_EQ(keysOf(board.toJson()), (std::vector<std::string>{"format", "global", "entries"}));
  // No field of the queue status is required, so an empty object can be read, and it is written
  // back with searching alone.
  const auto queue = OnlineRankedQueueStatus::fromJson(objectFrom("{}"));
  EXPECT_EQ(boost::json::serialize(queue.toJson()), R"({"searching":false})");
}

TEST(RankedRecords, RequiredValuesAndUnknownNamesFailTheWholeRead) {
  const std::string none = "accepted";
  // Names are matched with their case, so Standard is unknown although standard is valid.
  const std::string unknown = "argument name: No enum value with that name (Standard)";
  const struct {
    // Each read is stored as a function, so that it runs inside readFailure() and not while the
    // table is being built.
    std::function<void()> read;
    // A missing required text is a type error. An optional field may be absent, but a value it
    // does hold has to be valid, as with the format of the queue. An object in place of a list is
    // a type error, while an entry that is no object is a format error.
    std::string failure;
  } cases[] = {
      {[] { (void)OnlineRankedSeriesView::fromJson(objectFrom(R"({"format":"standard"})")); }, "type"},
      {[] { (void)OnlineRankedSeriesView::fromJson(objectFrom(R"({"seriesId":"s","format":"Standard"})")); }, unknown},
      {[] {
         (void)OnlineRankedGameResult::fromJson(objectFrom(
             R"({"matchId":"m","seriesId":"s","format":"standard","winnerPlayerId":"a","loserPlayerId":"b","reason":"normal"})"));
       },
       "type"},
      {[] { (void)OnlineRankedQueueStatus::fromJson(objectFrom(R"({"format":"Standard"})")); }, unknown},
      {[] { (void)OnlineRankedQueueStatus::fromJson(objectFrom(R"({"joinedAtUtc":"yesterday"})")); },
       "format: Invalid date format: yesterday"},
      {[] { (void)OnlineRankedClockView::fromJson(objectFrom(R"({"setupPhase":"draw"})")); },
       "argument name: No enum value with that name (draw)"},
      {[] { (void)OnlineRankedLeaderboard::fromJson(objectFrom(R"({"format":"extra","entries":[1]})")); },
       "format: Expected a JSON object."},
      {[] { (void)OnlineRankedLeaderboard::fromJson(objectFrom(R"({"format":"extra","selfEntry":[]})")); },
       "format: Expected a JSON object."},
      {[] { (void)OnlineRankedProfile::fromJson(objectFrom(R"({"ratings":{}})")); }, "type"},
      {[] { (void)OnlineRankedQueueStatus::fromJson(objectFrom(R"({"searching":"yes"})")); }, "type"},
  };
  for (const auto& [read, failure] : cases) EXPECT_EQ(readFailure(read), failure);
}

TEST(RankedRecords, RatingForTakesTheFirstOfTheAskedFormatAndLeader) {
  // Format and leader both have to match: asking for extra passes over the standard rating that
  // comes first. Of the two extra ratings for L the earlier one counts, so the bounty is 2 and not
  // 3.
  const OnlineRankedProfile profile{.ratings = {{.format = OnlineRankedFormat::standard, .leaderId = "L", .bounty = 1},
                                                {.format = OnlineRankedFormat::extra, .leaderId = "L", .bounty = 2},
                                                {.format = OnlineRankedFormat::extra, .leaderId = "L", .bounty = 3}}};
  EXPECT_EQ(profile.ratingFor(OnlineRankedFormat::extra, "L")->bounty, 2);
  EXPECT_EQ(profile.ratingFor(OnlineRankedFormat::standard, "L")->bounty, 1);
  // A leader without a rating gives an empty result, not a rating filled with defaults.
  EXPECT_FALSE(profile.ratingFor(OnlineRankedFormat::standard, "M"));
}

}  // namespace ranked_records_test
}  // namespace zelk::protocol
