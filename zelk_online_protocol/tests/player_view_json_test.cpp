/*
 * Checks the JSON form of what a player is shown: the game view, player summaries, action hints
 * and the public state view. Views that GameEngine builds from a sample state are written and read
 * back, which exercises many fields at once. Small views made by hand then show which keys are
 * left out and which defaults are read. Malformed input goes through readFailure(), so the kind of
 * error is pinned along with the refusal.
 */
#include "player_view_json.h"

#include "game_engine.h"
#include "support/match_state_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace player_view_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

TEST(PlayerViewJson, TheEnginesViewOfAStateMidBattleRoundTrips) {
  // The view is built for one viewer, so the same state is tested from both sides.
  for (const char* viewer : {"p1", "p2"}) {
    const auto view = GameEngine::viewForPlayer(test::midBattleState(), viewer);
    // An assertion that ends the test, since the lines below dereference the view.
    ASSERT_TRUE(view);
    const auto json = playerGameViewToJson(*view);
    EXPECT_EQ(playerGameViewFromJson(json), *view) << viewer;
    // The sample state has to contain a combat; without one the round trip would pass without
    // touching the combat fields.
    EXPECT_TRUE(json.contains("combat"));
    EXPECT_TRUE(json.at("cardEffectLabelsByInstanceId").is_object());
  }
}

TEST(PlayerViewJson, AQuietViewLeavesOutWhatItDoesNotHold) {
  const PlayerGameView view{.matchId = "m", .viewerPlayerId = "p", .status = GameStatus::inProgress,
                            .phase = GamePhase::main, .turnNumber = 3};
  const auto json = playerGameViewToJson(view);
  // A field that holds nothing is left out altogether, not written as null or as an empty list or
  // map.
  for (const char* absent : {"activePlayerId", "winnerPlayerId", "combat", "knownHandCounterByInstanceId",
                             "lifeLookReturnMotionHints", "cardMoveMotionHints", "pieceMotionIntents"}) {
    EXPECT_FALSE(json.contains(absent)) << absent;
  }
  // The label map is the exception and is written as {} when empty.
  EXPECT_EQ(boost::json::serialize(json.at("cardEffectLabelsByInstanceId")), "{}");
  EXPECT_EQ(playerGameViewFromJson(json), view);
  auto labelled = view;
  // A card with an empty label list differs from a card without an entry: it is written as "i":[]
  // and has to survive the read.
  labelled.cardEffectLabelsByInstanceId = {{"i", {}}};
  EXPECT_EQ(boost::json::serialize(playerGameViewToJson(labelled).at("cardEffectLabelsByInstanceId")), R"({"i":[]})");
  EXPECT_EQ(playerGameViewFromJson(playerGameViewToJson(labelled)), labelled);
}

TEST(PlayerViewJson, SummariesAndHintsReadTheirDefaults) {
  const auto summary = playerSummaryViewFromJson(objectFrom(
      R"({"playerId":"p","displayName":"P","deckCount":1,"handCount":2,"donDeckCount":3,"lifeCount":4,)"
      R"("leader":{"card":{"instanceId":"i","publicId":"X","ownerPlayerId":"p"}}})"));
  // Neither flag is in the JSON above, and both read as false.
  EXPECT_FALSE(summary.isSelf || summary.hasPendingTriggerLifeSlot);
  // The same summary without its leader fails, so the leader has no default.
  EXPECT_EQ(readFailure([] { (void)playerSummaryViewFromJson(objectFrom(
                R"({"playerId":"p","displayName":"P","deckCount":1,"handCount":2,"donDeckCount":3,"lifeCount":4})")); }),
            "format: Expected a JSON object.");
  // An amount of 0 is a given value: it is written and read back as 0. The endTurn hint below has
  // no amount, and there the key is missing.
  const GameActionHint hint{.type = GameActionType::advancePhase, .playerId = "p", .label = "Draw", .amount = 0};
  const auto json = gameActionHintToJson(hint);
  EXPECT_EQ(json.at("amount"), 0);
  EXPECT_EQ(json.at("targetIsLeader"), false);
  EXPECT_EQ(gameActionHintFromJson(json), hint);
  EXPECT_FALSE(gameActionHintToJson({.type = GameActionType::endTurn, .playerId = "p", .label = "End"}).contains("amount"));
}

TEST(PlayerViewJson, MalformedViewsFail) {
  // Ends with a comma, so each tail supplies the remaining fields and the closing brace.
  const std::string head = R"({"matchId":"m","viewerPlayerId":"p","phase":"main",)";
  // Labels of one card given as an object are a type error, but a list in place of the whole label
  // map is a format error. For eventLog the message names the position of the bad item, counted
  // from 0.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"("status":"InProgress","turnNumber":3})", "argument name: Unknown enum value. (InProgress)"},
      {R"("status":"inProgress","turnNumber":"3"})", "type"},
      {R"("status":"inProgress","turnNumber":3,"knownHandCounterByInstanceId":{"i":"1"}})", "type"},
      {R"("status":"inProgress","turnNumber":3,"cardEffectLabelsByInstanceId":{"i":{}}})", "type"},
      {R"("status":"inProgress","turnNumber":3,"cardEffectLabelsByInstanceId":[]})", "format: Expected a JSON object."},
      {R"("status":"inProgress","turnNumber":3,"eventLog":[1]})",
       "format: Expected a JSON string list; item 0 is not a string."},
  };
  for (const auto& [tail, expected] : cases) {
    EXPECT_EQ(readFailure([&] { (void)playerGameViewFromJson(objectFrom(head + tail)); }), expected) << tail;
  }
  // A turn number with a decimal point is accepted and read as a whole number.
  EXPECT_EQ(playerGameViewFromJson(objectFrom(head + R"("status":"inProgress","turnNumber":3.0})")).turnNumber, 3);
}

TEST(PlayerViewJson, APublicStateViewCarriesItsState) {
  const auto view = GameEngine::publicStateForPlayer(test::midBattleState(), "p2");
  const auto read = publicGameStateViewFromJson(publicGameStateViewToJson(view));
  EXPECT_EQ(read.viewerPlayerId, "p2");
  // Viewer and players are compared here, not the view as a whole.
  EXPECT_EQ(read.state.players, view.state.players);
  // A missing state gives the same text as a state that is not an object.
  EXPECT_EQ(readFailure([] { (void)publicGameStateViewFromJson(objectFrom(R"({"viewerPlayerId":"p"})")); }),
            "format: Expected a JSON object.");
}

}  // namespace player_view_json_test
}  // namespace zelk::protocol
