/*
 * Checks how replay summaries, frames and branch states are read from JSON and written back. The
 * helpers at the top supply a valid base text, and each test adds or breaks a member of it. Round
 * trips compare whole records, while keysOf pins which keys are written and in what order. Some
 * parts are lenient and fall back to a default or to none; the rest must fail with a given kind of
 * error.
 */
#include "replay_records.h"

#include "game_state_json.h"
#include "support/match_state_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace replay_records_test {

using namespace engine;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

// Members only, without braces, so that a test can append more or nest them in a larger object.
const char* const summaryMembers =
    R"("replayId":"rp","matchId":"m","selfPlayerId":"p1","opponentPlayerId":"p2","selfLeaderId":"L","opponentLeaderId":"M","finishedAtUtc":"2026-02-03T04:05:06Z")";

// The extra text must start with a comma. A key repeated there replaces the earlier one, because
// Boost.JSON keeps the last duplicate.
OnlineReplaySummary summary(std::string_view extra = "") {
  return OnlineReplaySummary::fromJson(objectFrom("{" + std::string(summaryMembers) + std::string(extra) + "}"));
}

const char* const quietSnapshot =
    R"({"roomId":"r","view":{"matchId":"m","viewerPlayerId":"p","status":"inProgress","phase":"main","turnNumber":1}})";

TEST(ReplayRecords, ARankedSummaryRoundTripsAndAnUnrankedOneHasNoRankedKeys) {
  auto ranked = summary();
  ranked.selfDeck = OnlineDeckShareView{.name = "Mine", .cards = {{"a", 4}}};
  // An empty deck is still a deck: the optional is set, so its key is written and counted below.
  ranked.opponentDeck = OnlineDeckShareView{};
  ranked.rankedFormat = OnlineRankedFormat::extra;
  ranked.rankedSeriesId = "s";
  ranked.rankedGameNumber = 2;
  ranked.selfRankedRating = 100;
  ranked.opponentRankedRating = 90;
  ranked.selfRankedGames = 5;
  ranked.opponentRankedGames = 6;
  ranked.selfRankedDelta = -3;
  EXPECT_EQ(OnlineReplaySummary::fromJson(ranked.toJson()), ranked);
  // Ten keys are written even for a plain summary, and the ten members set above add one each.
  EXPECT_EQ(keysOf(ranked.toJson()).size(), 20U);
  // The base text has seven members, yet ten keys come out: display name, result and turn count
  // are filled with defaults on reading and then written.
  const auto plain = summary();
  EXPECT_EQ(plain.opponentDisplayName, "Player");
  EXPECT_EQ(plain.result, "loss");
  EXPECT_EQ(plain.turnCount, 0);
  EXPECT_EQ(keysOf(plain.toJson()),
            (std::vector<std::string>{"replayId", "matchId", "opponentDisplayName", "selfPlayerId", "opponentPlayerId",
                                      "selfLeaderId", "opponentLeaderId", "result", "turnCount", "finishedAtUtc"}));
  // The time was read without a fraction and is written with three digits of milliseconds.
  EXPECT_EQ(plain.toJson().at("finishedAtUtc"), "2026-02-03T04:05:06.000Z");
}

TEST(ReplayRecords, ADeckThatIsNoObjectIsNoDeck) {
  // A deck of the wrong JSON kind does not cost the reader the whole summary; it is read as none,
  // and the key is then left out on writing.
  for (const char* deck : {"[]", "\"d\"", "3", "null"}) {
    const auto read = summary(std::string(R"(,"selfDeck":)") + deck);
    EXPECT_FALSE(read.selfDeck) << deck;
    EXPECT_FALSE(read.toJson().contains("selfDeck"));
  }
}

TEST(ReplayRecords, MalformedSummariesFail) {
  // Enum names are matched with their case: "extra" is the known name, so "Extra" is refused, and
  // as an argument error rather than a format error.
  EXPECT_EQ(readFailure([] { (void)summary(R"(,"rankedFormat":"Extra")"); }),
            "argument name: No enum value with that name (Extra)");
  EXPECT_EQ(readFailure([] { (void)OnlineReplaySummary::fromJson(objectFrom(R"({"replayId":"rp"})")); }), "type");
  // This replaces the valid time in the base text, so the number 5 is what gets read.
  EXPECT_EQ(readFailure([] { (void)summary(R"(,"finishedAtUtc":5)"); }), "type");
  // The frame also lacks its hands, which alone would give a format error. The "type" result shows
  // that the snapshot is read first and that one bad frame fails the whole replay.
  EXPECT_EQ(readFailure([] {
              (void)OnlineReplayData::fromJson(objectFrom(std::string(R"({"summary":{)") + summaryMembers +
                                                          R"(},"frames":[{"snapshot":{}}]})"));
            }),
            "type");
}

TEST(ReplayRecords, FramesReadNullHandsAsEmptyAndKeepTheHandOrder) {
  // p2 is listed before p1 so that a map sorted by key would show up in the key check below.
  const auto frame = OnlineReplayFrame::fromJson(objectFrom(
      std::string(R"({"snapshot":)") + quietSnapshot +
      R"(,"handsByPlayerId":{"p2":null,"p1":[{"instanceId":"i","publicId":"TW01-010","ownerPlayerId":"p1"}]}})"));
  EXPECT_EQ(frame.serverActionSequence, 0);
  EXPECT_FALSE(frame.action);
  EXPECT_TRUE(frame.handsByPlayerId.at("p2").empty());
  const auto json = frame.toJson();
  EXPECT_EQ(keysOf(json.at("handsByPlayerId").as_object()), (std::vector<std::string>{"p2", "p1"}));
  // Null is accepted on reading but not kept: it is written back as an empty array.
  EXPECT_EQ(boost::json::serialize(json.at("handsByPlayerId").at("p2")), "[]");
  EXPECT_EQ(OnlineReplayFrame::fromJson(json), frame);
  // A missing action leaves no key, whereas the sequence and the events are written although the
  // input had neither.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"serverActionSequence", "snapshot", "handsByPlayerId", "events"}));

  // The second frame sets no hands. Reading demands that member, so the round trip works only
  // because an empty map is written too.
  const auto played = OnlineReplayData{
      .summary = summary(),
      .frames = {frame, OnlineReplayFrame{.serverActionSequence = 1, .snapshot = frame.snapshot,
                                          .action = GameAction{.type = GameActionType::endTurn, .playerId = "p1"},
                                          .events = {GameEvent{.type = GameEventType::phaseChanged, .message = "m"}}}}};
  EXPECT_EQ(OnlineReplayData::fromJson(played.toJson()), played);
}

TEST(ReplayRecords, MalformedFramesFail) {
  const std::string snapshot = std::string(R"("snapshot":)") + quietSnapshot;
  const struct {
    std::string json;
    std::string failure;
  } cases[] = {
      {R"({"handsByPlayerId":{}})", "format: Expected a JSON object."},
      {"{" + snapshot + "}", "format: Expected a JSON object."},
      {"{" + snapshot + R"(,"handsByPlayerId":[]})", "format: Expected a JSON object."},
      {"{" + snapshot + R"(,"handsByPlayerId":{"p1":"none"}})", "type"},
      {"{" + snapshot + R"(,"handsByPlayerId":{"p1":[3]}})", "format: Expected a JSON object."},
      {"{" + snapshot + R"(,"handsByPlayerId":{},"action":7})", "format: Expected a JSON object."},
  };
  for (const auto& [json, failure] : cases) {
    EXPECT_EQ(readFailure([&] { (void)OnlineReplayFrame::fromJson(objectFrom(json)); }), failure) << json;
  }
}

TEST(ReplayRecords, ABranchStateCarriesTheFullStateAndOnlyTextPlaymats) {
  const OnlineReplayBranchState branch{.replayId = "rp", .serverActionSequence = 9, .state = test::midBattleState(),
                                       .playmatIdsByPlayerId = {{"p1", "mat-1"}}};
  const auto json = branch.toJson();
  EXPECT_EQ(boost::json::serialize(json.at("state")), boost::json::serialize(gameStateToJson(branch.state)));
  const auto read = OnlineReplayBranchState::fromJson(json);
  EXPECT_EQ(read.serverActionSequence, 9);
  // The expected value takes the same trip through JSON, so this asks only that the branch record
  // loses nothing beyond what the state's own JSON form does.
  EXPECT_EQ(read.state, gameStateFromJson(gameStateToJson(branch.state)));
  EXPECT_EQ(read.playmatIdsByPlayerId, branch.playmatIdsByPlayerId);

  // The sequence is absent and p2 has a number for its playmat; neither stops the read, and only
  // the text entry for p1 is kept.
  auto bare = objectFrom(R"({"replayId":"rp","playmatIdsByPlayerId":{"p1":"m","p2":3}})");
  bare["state"] = gameStateToJson(GameState{});
  const auto lenient = OnlineReplayBranchState::fromJson(bare);
  EXPECT_EQ(lenient.playmatIdsByPlayerId, (OnlineTextMap{{"p1", "m"}}));
  EXPECT_FALSE(OnlineReplayBranchState{.replayId = "rp"}.toJson().contains("playmatIdsByPlayerId"));
  EXPECT_EQ(readFailure([] { (void)OnlineReplayBranchState::fromJson(objectFrom(R"({"replayId":"rp","state":[]})")); }),
            "format: Expected a JSON object.");
  // Leniency covers single entries, not the container: a playmat member that is no object fails
  // the read.
  bare["playmatIdsByPlayerId"] = "m";
  EXPECT_EQ(readFailure([&] { (void)OnlineReplayBranchState::fromJson(bare); }), "format: Expected a JSON object.");
}

}  // namespace replay_records_test
}  // namespace zelk::protocol
