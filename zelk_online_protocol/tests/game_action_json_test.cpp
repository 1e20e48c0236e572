/*
 * Checks that player actions, their training data, game events and errors survive JSON, and how
 * tolerant their readers are. An action needs a known type, and its optional parts are left out
 * when unset. Training data is read as part of an action in the round trip, and through its own
 * function where its looser rules are tested.
 */
#include "game_action_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace game_action_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

TEST(GameActionJson, AMinimalActionReadsWithActivateTrueAndAnEmptyPlayer) {
  const auto action = gameActionFromJson(objectFrom(R"({"type":"endTurn"})"));
  // An absent activate means true, so a sender that wants false has to write it, as the last check
  // here does.
  EXPECT_TRUE(action.activate);
  EXPECT_EQ(action.playerId, "");
  const auto json = gameActionToJson(action);
  // Empty lists, a false flag and an empty player id are written, but unset instance ids,
  // abilityKey and trainingData get no key.
  EXPECT_EQ(test::keysOf(json), (std::vector<std::string>{"type", "playerId", "targetIsLeader", "selectedDonIds",
                                                          "selectedTargets", "activate"}));
  EXPECT_FALSE(gameActionFromJson(objectFrom(R"({"type":"endTurn","activate":false})")).activate);
}

TEST(GameActionJson, AFullActionRoundTripsKeepingTheTargetsInOrder) {
  // Several values look like unset ones, such as sourceIndex 0 and lifeFaceUp false, and must
  // return as given. The comma in "a,b" belongs to a single value and must not split it.
  const GameAction action{.type = GameActionType::training, .playerId = "p", .cardInstanceId = "c",
                          .targetInstanceId = "t", .targetIsLeader = true, .replacementInstanceId = "r",
                          .abilityKey = "k", .selectedDonIds = {"d2", "d1"},
                          .selectedTargets = {{"z", "a,b"}, {"a", "c"}}, .activate = false,
                          .trainingData = TrainingActionData{.operation = TrainingOperation::moveCard,
                                                             .cardInstanceIds = {"c"},
                                                             .sourceZone = TrainingCardZone::hand,
                                                             .destinationZone = TrainingCardZone::costAreaDon,
                                                             .sourceIndex = 0, .sourceIndices = {1, 2},
                                                             .lifeFaceUp = false, .destinationRested = true,
                                                             .destinationIndex = 3, .orderedCardInstanceIds = {"x"},
                                                             .boardSlotIndex = 4,
                                                             .destinationTargetInstanceId = "t"}};
  const auto json = gameActionToJson(action);
  EXPECT_EQ(gameActionFromJson(json), action);
  // The names come out as z, a, the order in which they were put in; sorting would give a, z.
  EXPECT_EQ(test::keysOf(json.at("selectedTargets").as_object()), (std::vector<std::string>{"z", "a"}));
}

TEST(GameActionJson, TrainingDataReadsTolerantIndicesAndLeavesAbsentFlagsUnset) {
  const auto data =
      trainingActionDataFromJson(objectFrom(R"({"operation":"draw","sourceIndices":[2,"x",3.7]})"));
  // The text item is skipped, not refused, and 3.7 is cut to 3, so three items become two.
  // Positions in the result need not match those in the input.
  EXPECT_EQ(data.sourceIndices, (ImmutableList<std::int64_t>{2, 3}));
  EXPECT_FALSE(data.lifeFaceUp);
  EXPECT_TRUE(data.cardInstanceIds.empty());
  // An empty cardInstanceIds is omitted, unlike the empty selectedDonIds of an action.
  EXPECT_FALSE(trainingActionDataToJson(data).contains("cardInstanceIds"));
}

TEST(GameActionJson, MalformedActionsFail) {
  // The tolerance in sourceIndices covers its items but not the member itself: an object in its
  // place still fails. selectedDonIds has no such tolerance, so a number among its strings is
  // refused and named by its position.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"playerId":"p"})", "type"},
      {R"({"type":"EndTurn"})", "argument name: Unknown enum value. (EndTurn)"},
      {R"({"type":"endTurn","selectedTargets":[]})", "format: Expected a JSON object."},
      {R"({"type":"endTurn","selectedTargets":{"k":1}})", "type"},
      {R"({"type":"endTurn","trainingData":"x"})", "format: Expected a JSON object."},
      {R"({"type":"endTurn","selectedDonIds":["a",1]})", "format: Expected a JSON string list; item 1 is not a string."},
      {R"({"type":"training","trainingData":{"operation":"draw","sourceIndices":{}}})", "type"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(readFailure([&] { (void)gameActionFromJson(objectFrom(text)); }), expected) << text;
  }
}

TEST(GameActionJson, EventsAndErrorsKeepWhatTheyCarry) {
  const auto event = gameEventFromJson(objectFrom(R"({"type":"cardsDrawn","message":"m","amount":0})"));
  EXPECT_EQ(event.amount, 0);
  EXPECT_FALSE(gameEventFromJson(objectFrom(R"({"type":"cardsDrawn","message":"m"})")).amount);
  // This event has an amount of 0, which must not be mistaken for a missing one on the way.
  EXPECT_EQ(gameEventFromJson(gameEventToJson(event)), event);
  // The code is kept as text and not matched against known ones, so an unfamiliar code passes
  // where an unfamiliar action type is refused.
  const GameError error{.code = "not_a_known_code", .message = "Nope."};
  EXPECT_EQ(gameErrorFromJson(gameErrorToJson(error)), error);
  EXPECT_EQ(readFailure([] { (void)gameErrorFromJson(objectFrom(R"({"code":"x"})")); }), "type");
}

}  // namespace game_action_json_test
}  // namespace zelk::protocol
