/*
 * Checks the messages that carry a match between server and client: the snapshot, the action
 * acknowledgement, the submission and the first player choice. A sample battle goes through the
 * game engine to fill a complete snapshot, which is written and read back alone and again inside
 * an acknowledgement. Small JSON texts then show which members may be missing and which make
 * reading fail. Expected failures are compared as short texts that start with the kind of error,
 * such as "type" or "format".
 */
#include "match_messages.h"

#include "game_engine.h"
#include "player_view_json.h"
#include "support/match_state_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace match_messages_test {

using namespace engine;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

// Sets every member that the round trip test lists, so a member lost in writing or reading shows
// up as an inequality. The acknowledgement test nests the same snapshot.
OnlineMatchSnapshot fullSnapshot() {
  // The view, the legal actions and the public state all come from this one state for p1. The view
  // is dereferenced directly, so p1 must be a player of the sample.
  const auto state = test::midBattleState();
  // The same clock fills rankedClock and gameClock, with 60'000 milliseconds, one minute, left for
  // p1.
  const OnlineRankedClockView clock{.remainingMillisecondsByPlayerId = {{"p1", 60'000}}, .activePlayerId = "p1"};
  return {.roomId = "r",
          .view = *GameEngine::viewForPlayer(state, "p1"),
          .legalActions = GameEngine::legalActions(state, "p1"),
          .serverActionSequence = 12,
          // As read back: a state keeps only what travels.
          .publicState = publicGameStateViewFromJson(
              publicGameStateViewToJson(GameEngine::publicStateForPlayer(state, "p1"))),
          .replayId = "rp",
          .replayStatus = OnlineReplayStatus::failed,
          .rankedClock = clock,
          .gameClock = clock,
          .rankedResult = OnlineRankedGameResult{.matchId = "m", .seriesId = "s", .gameNumber = 1,
                                                 .winnerPlayerId = "p1", .loserPlayerId = "p2"},
          .endReason = OnlineRankedEndReason::disconnected};
}

// The smallest view a snapshot can carry.
const char* const quietView = R"({"matchId":"m","viewerPlayerId":"p","status":"inProgress","phase":"main","turnNumber":1})";

// The extra members go straight behind the view, so a non-empty argument must begin with a comma:
// ,"endReason":3 becomes the last member of the object. An empty argument gives the bare snapshot.
OnlineMatchSnapshot snapshot(std::string_view members) {
  return OnlineMatchSnapshot::fromJson(
      objectFrom(std::string(R"({"roomId":"r","view":)") + quietView + std::string(members) + "}"));
}

TEST(MatchMessages, ASnapshotRoundTripsWithEveryMember) {
  const auto full = fullSnapshot();
  // Two snapshots without a public state would also compare equal, so its presence is asserted
  // first.
  ASSERT_TRUE(full.publicState);
  const auto json = full.toJson();
  // The comparison covers the order of the keys as well as their names.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"roomId", "view", "legalActions", "serverActionSequence",
                                                    "publicState", "replayId", "replayStatus", "rankedClock",
                                                    "gameClock", "rankedResult", "endReason"}));
  EXPECT_EQ(OnlineMatchSnapshot::fromJson(json), full);
}

TEST(MatchMessages, SnapshotDefaultsAndLeftOutMembers) {
  EXPECT_EQ(snapshot("").serverActionSequence, 0);
  // A whole number written with a fraction part is accepted: 7.0 reads as 7.
  EXPECT_EQ(snapshot(R"(,"serverActionSequence":7.0)").serverActionSequence, 7);
  // Null counts as absent, and neither member returns as null when written. The action list and
  // the sequence number are written even when they hold just their defaults.
  const auto quiet = snapshot(R"(,"publicState":null,"replayStatus":null)");
  EXPECT_FALSE(quiet.publicState || quiet.replayStatus);
  EXPECT_EQ(keysOf(quiet.toJson()), (std::vector<std::string>{"roomId", "view", "legalActions", "serverActionSequence"}));
  EXPECT_TRUE(quiet.toJson().at("legalActions").as_array().empty());
  for (const char* status : {"preparing", "ready", "failed"}) {
    const auto read = snapshot(std::string(R"(,"replayStatus":")") + status + "\"");
    EXPECT_EQ(read.toJson().at("replayStatus"), status);
  }
  // Why a match ended is a hint: a reason this side does not know leaves the snapshot readable.
  EXPECT_EQ(snapshot(R"(,"endReason":"disconnected")").endReason, OnlineRankedEndReason::disconnected);
  // Missing, null, unknown and mistyped reasons all give no reason. replayStatus is stricter: an
  // unknown name there makes the whole snapshot fail.
  for (const char* member : {"", R"(,"endReason":null)", R"(,"endReason":"eclipse")", R"(,"endReason":3)"}) {
    EXPECT_FALSE(snapshot(member).endReason) << member;
  }
}

TEST(MatchMessages, MalformedSnapshotsFail) {
  // A missing view and a legal action that is not an object give the same format failure. Names
  // must match exactly, so "Ready" is refused although "ready" is read above.
  const struct {
    // Every lambda has its own type; std::function lets them share one table.
    std::function<void()> read;
    std::string failure;
  } cases[] = {
      {[] { (void)OnlineMatchSnapshot::fromJson(objectFrom(R"({"view":{}})")); }, "type"},
      {[] { (void)OnlineMatchSnapshot::fromJson(objectFrom(R"({"roomId":"r"})")); }, "format: Expected a JSON object."},
      {[] { (void)snapshot(R"(,"legalActions":[1])"); }, "format: Expected a JSON object."},
      {[] { (void)snapshot(R"(,"replayStatus":"Ready")"); }, "argument name: No enum value with that name (Ready)"},
      {[] { (void)snapshot(R"(,"rankedClock":{"setupPhase":"x"})"); },
       "argument name: No enum value with that name (x)"},
  };
  for (const auto& [read, failure] : cases) EXPECT_EQ(readFailure(read), failure);
}

TEST(MatchMessages, AnAcknowledgementRoundTripsAndKeepsItsRequiredTexts) {
  const OnlineActionAck ack{
      .actionId = "client-action-3",
      .actionType = "endTurn",
      .playerId = "p1",
      .serverActionSequence = 4,
      .action = GameAction{.type = GameActionType::endTurn, .playerId = "p1"},
      .events = {GameEvent{.type = GameEventType::phaseChanged, .message = "Phase changed.", .playerId = "p1"}},
      .snapshot = fullSnapshot(),
      .liveReplayCompletion = OnlineLiveReplayCompletion{
          .summary = {.replayId = "rp", .matchId = "m", .selfPlayerId = "p1", .opponentPlayerId = "p2",
                      .selfLeaderId = "L", .opponentLeaderId = "L"},
          .handsFrames = {{.serverActionSequence = 4,
                           .handsByPlayerId = {{"p1", {test::sampleCard("p1:hand:1", "TW01-010", "p1")}}}}}},
      .error = GameError{.code = "not_your_turn", .message = "Not your turn."}};
  // Equality reaches into the nested snapshot, replay and error. It holds because fullSnapshot
  // already keeps its public state in the form that reading produces.
  EXPECT_EQ(OnlineActionAck::fromJson(ack.toJson()), ack);
  // Four members are written even in an empty acknowledgement; the optional ones are left out
  // rather than written as null.
  const auto bare = OnlineActionAck{}.toJson();
  EXPECT_EQ(boost::json::serialize(bare), R"({"actionType":"","playerId":"","serverActionSequence":0,"events":[]})");
  // The sequence number and the events may be missing. actionType and playerId may not: the
  // default object writes them as empty texts, but leaving playerId out is a type failure.
  const auto read = OnlineActionAck::fromJson(objectFrom(R"({"actionType":"x","playerId":"p","snapshot":null})"));
  EXPECT_TRUE(read.events.empty());
  EXPECT_FALSE(read.snapshot);
  EXPECT_EQ(readFailure([] { (void)OnlineActionAck::fromJson(objectFrom(R"({"actionType":"x"})")); }), "type");
  // Missing events mean an empty list, whereas an object in their place is refused.
  EXPECT_EQ(readFailure([] { (void)OnlineActionAck::fromJson(objectFrom(R"({"actionType":"x","playerId":"p","events":{}})")); }),
            "type");
}

TEST(MatchMessages, TheSubmissionAndTheFirstPlayerChoiceHaveOneKey) {
  const OnlineGameActionSubmission submission{.action = GameAction{.type = GameActionType::concede, .playerId = "p2"}};
  EXPECT_EQ(keysOf(submission.toJson()), std::vector<std::string>{"action"});
  // The action type travels as its name, not as a number.
  EXPECT_EQ(submission.toJson().at("action").at("type"), "concede");
  EXPECT_EQ(boost::json::serialize(OnlineFirstPlayerChoice{.hostStarts = true}.toJson()), R"({"hostStarts":true})");
}

}  // namespace match_messages_test
}  // namespace zelk::protocol
