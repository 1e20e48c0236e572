/*
 * Checks how ability conditions and costs are read from two JSON forms, an older one with a single
 * "type" and the current one with separate parts, and that both are written in the current form
 * only. The helpers read and write in one step, so most expectations are plain texts. Further
 * tests walk through every older condition name, pin the defaults, and tell malformed input apart
 * by its failure text.
 */
#include "condition_cost_json.h"
#include "effect_filter_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace condition_cost_json_test {

using namespace engine;
using test::objectFrom;
using test::readFailure;

// The result shows the resolved form: renamed parts and filled-in amounts appear here even if the
// input left them out.
std::string conditionWritten(std::string_view text) {
  return boost::json::serialize(abilityConditionToJson(abilityConditionFromJson(objectFrom(text))));
}

std::string costWritten(std::string_view text) {
  return boost::json::serialize(costDefinitionToJson(costDefinitionFromJson(objectFrom(text))));
}

TEST(ConditionCostJson, ALegacyConditionIsWrittenInTheCurrentForm) {
  const auto legacy = abilityConditionFromJson(objectFrom(R"({"type":"yourTurn"})"));
  EXPECT_EQ(legacy.type, AbilityConditionType::yourTurn);
  // An older condition remembers only its type; the three declared parts stay empty, and kind,
  // target and check are worked out from the type when it is written.
  EXPECT_FALSE(legacy.declaredKind || legacy.declaredTarget || legacy.declaredCheck);
  EXPECT_EQ(legacy.amount, 0);
  EXPECT_EQ(conditionWritten(R"({"type":"yourTurn"})"),
            R"({"kind":"activation","target":"turnPlayer","check":"ownTurn","amount":0})");
  // An amount is cut to a whole number, so 5000.7 gives 5000. A kind of null counts as absent, so
  // the third case is still read by its type. A missing value is left out of the result, while a
  // missing amount is written as 0.
  const struct {
    const char* json;
    const char* written;
  } cases[] = {
      {R"({"type":"youControlOtherCardName","value":"Ossa","amount":1})",
       R"({"kind":"card","target":"ownBoard","check":"hasNameExceptSelf","amount":1,"value":"Ossa"})"},
      {R"({"type":"selectedBoardTargetPowerAtMost","amount":5000.7})",
       R"({"kind":"choice","target":"selectedBoardTargetPower","check":"atMost","amount":5000})"},
      {R"({"type":"lifeCountLessThanOpponent","kind":null})",
       R"({"kind":"count","target":"ownLife","check":"lessThanOpponent","amount":0})"},
      {R"({"type":"donOnFieldIsZeroOrAtLeast","amount":10})",
       R"({"kind":"count","target":"ownDon","check":"zeroOrAtLeast","amount":10})"},
  };
  for (const auto& testCase : cases) EXPECT_EQ(conditionWritten(testCase.json), testCase.written) << testCase.json;
}

TEST(ConditionCostJson, EveryLegacyConditionNameReadsBackAsTheSameRule) {
  // Takes the names from the enum itself, so a newly added condition is tested without a change
  // here. The fixed amount and value show that both are carried along, whichever condition it is.
  for (const auto name : EnumNames<AbilityConditionType>::names) {
    boost::json::object json{{"type", name}, {"amount", 3}, {"value", "x"}};
    const auto legacy = abilityConditionFromJson(json);
    const auto current = abilityConditionFromJson(abilityConditionToJson(legacy));
    // After one write the type is gone, so the rule can only be compared through its check, kind
    // and target, which must be the ones the mapping gives for the older type.
    EXPECT_FALSE(current.type) << name;
    EXPECT_EQ(AbilityConditionTriple(current.check(), current.kind(), current.target()),
              AbilityConditionMapping::fromLegacy(*legacy.type))
        << name;
    // Writing either form must give the same object, or a stored card would change each time it is
    // read and saved.
    EXPECT_EQ(abilityConditionToJson(current), abilityConditionToJson(legacy)) << name;
  }
}

TEST(ConditionCostJson, TheCurrentFormIgnoresTypeAndIsWrittenResolved) {
  // Once a kind is present, the type beside it is not used, even though "yourTurn" would be a
  // valid older condition.
  const auto current =
      abilityConditionFromJson(objectFrom(R"({"type":"yourTurn","kind":"state","target":"source","check":"rested"})"));
  EXPECT_FALSE(current.type);
  EXPECT_EQ(current.kind(), AbilityConditionKind::state);
  // Several spellings of one rule are written as one. The kinds presence and identity become card,
  // and hasCardName becomes hasName. On ownOtherBoard a name check becomes hasNameExceptSelf on
  // ownBoard, but doesNotHaveName has no such form and keeps its target.
  const struct {
    const char* json;
    const char* written;
  } cases[] = {
      {R"({"kind":"presence","target":"ownBoard","check":"hasName","value":"x"})",
       R"({"kind":"card","target":"ownBoard","check":"hasName","amount":0,"value":"x"})"},
      {R"({"kind":"identity","target":"source","check":"hasType","amount":2})",
       R"({"kind":"card","target":"source","check":"hasType","amount":2})"},
      {R"({"kind":"card","target":"ownOtherBoard","check":"hasName","value":"x"})",
       R"({"kind":"card","target":"ownBoard","check":"hasNameExceptSelf","amount":0,"value":"x"})"},
      {R"({"kind":"card","target":"ownOtherBoard","check":"hasCardName"})",
       R"({"kind":"card","target":"ownBoard","check":"hasNameExceptSelf","amount":0})"},
      {R"({"kind":"card","target":"ownOtherBoard","check":"doesNotHaveName"})",
       R"({"kind":"card","target":"ownOtherBoard","check":"doesNotHaveName","amount":0})"},
      {R"({"kind":"card","target":"ownLeader","check":"hasCardName","value":null})",
       R"({"kind":"card","target":"ownLeader","check":"hasName","amount":0})"},
      {R"({"kind":"card","target":"ownBoard","check":"doesNotHaveCardName"})",
       R"({"kind":"card","target":"ownBoard","check":"doesNotHaveName","amount":0})"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(conditionWritten(testCase.json), testCase.written) << testCase.json;
    // The resolved form must be stable: reading it again may not change it any further.
    EXPECT_EQ(conditionWritten(testCase.written), testCase.written) << "written again: " << testCase.json;
  }
}

TEST(ConditionCostJson, RefusesMalformedConditions) {
  // A type of null fails like a missing one, and with a kind given, the check is required too.
  // Names are compared by exact case, so "YourTurn" and "Card" are unknown; a number in place of a
  // name is a type failure instead.
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({})", "type"},
      {R"({"kind":"card","target":"ownBoard"})", "type"},
      {R"({"type":null,"amount":1})", "type"},
      {R"({"type":5})", "type"},
      {R"({"type":"YourTurn"})", "argument name: Unknown enum value. (YourTurn)"},
      {R"({"kind":"Card","target":"ownBoard","check":"hasName"})", "argument name: Unknown enum value. (Card)"},
      {R"({"kind":"card","target":"ownBoard","check":""})", "argument name: Unknown enum value. ()"},
      {R"({"kind":"card","target":1,"check":"hasName"})", "type"},
      {R"({"type":"yourTurn","amount":"1"})", "type"},
      {R"({"type":"yourTurn","value":3})", "type"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(readFailure([&] { (void)abilityConditionFromJson(objectFrom(testCase.json)); }), testCase.failure)
        << testCase.json;
  }
}

TEST(ConditionCostJson, ALegacyCostIsReadThroughTheLegacyTableAndWrittenInTheCurrentForm) {
  const auto cost = costDefinitionFromJson(objectFrom(R"({"type":"donMinus","amount":2})"));
  // The subject is not given here, so it has its default, which the written form below spells out
  // as "none".
  EXPECT_EQ(cost, (CostDefinition{.action = CostAction::donMinus, .amount = 2}));
  // The filter part comes from the filter's own writer, so this text stays right when the written
  // form of an empty filter changes.
  EXPECT_EQ(costWritten(R"({"type":"donMinus","amount":2})"),
            R"({"action":"donMinus","subject":"none","amount":2,"filter":)" +
                boost::json::serialize(effectFilterToJson(EffectFilter{})) + R"(,"lifeSelection":"any"})");
  // For this type the given 3 is not used, and the amount is 0.
  EXPECT_EQ(costDefinitionFromJson(objectFrom(R"({"type":"activationChoice","amount":3})")).amount, 0);
  // The minimum of 0, the life selection and the filter are carried over from the older form.
  // "optional" leaves no mark: the cost equals one built without it.
  const auto carried = costDefinitionFromJson(objectFrom(
      R"({"type":"trashLife","amount":1,"minAmount":0,"lifeSelection":"topOrBottom","filter":{"minCost":2},"optional":true})"));
  EXPECT_EQ(carried, (CostDefinition{.action = CostAction::trash,
                                     .subject = CostSubject::life,
                                     .amount = 1,
                                     .minAmount = 0,
                                     .filter = {.minCost = 2},
                                     .lifeSelection = LifeSelection::topOrBottom}));
  // A sample of the older names that split into an action and a subject, where the subject cannot
  // be told from the action alone: trash goes with handOrOwnStage here and with life above.
  const struct {
    const char* type;
    CostAction action;
    CostSubject subject;
  } rows[] = {
      {"restDonFromCostArea", CostAction::rest, CostSubject::don},
      {"returnAttachedDonToCostAreaRested", CostAction::returnToCostArea, CostSubject::attachedDon},
      {"givePowerToOwnActiveLeader", CostAction::powerChange, CostSubject::ownActiveLeader},
      {"trashHandOrOwnStage", CostAction::trash, CostSubject::handOrOwnStage},
      {"attachOwnActiveDonToOwnCharacter", CostAction::attachDon, CostSubject::ownCharacter},
  };
  for (const auto& row : rows) {
    const auto read = costDefinitionFromJson(boost::json::object{{"type", row.type}, {"amount", 2}});
    EXPECT_EQ(read.action, row.action) << row.type;
    EXPECT_EQ(read.subject, row.subject) << row.type;
    EXPECT_EQ(read.amount, 2) << row.type;
  }
}

TEST(ConditionCostJson, ACurrentCostTakesItsDefaultsAndKeepsAZeroMinimum) {
  // With the action alone, the subject is none and the amount 1, not 0 as for a condition.
  EXPECT_EQ(costDefinitionFromJson(objectFrom(R"({"action":"rest"})")),
            (CostDefinition{.action = CostAction::rest, .subject = CostSubject::none, .amount = 1}));
  // The action decides which form is read, so the older type beside it is ignored.
  EXPECT_EQ(costDefinitionFromJson(objectFrom(R"({"type":"restSource","action":"ko","subject":"ownCharacter"})")),
            (CostDefinition{.action = CostAction::ko, .subject = CostSubject::ownCharacter}));
  // A minimum of 0 is a value of its own and must not be taken for a missing one: it is written
  // and read back, while an unset minimum leaves the key out.
  const auto withMinimum = costDefinitionToJson(CostDefinition{.action = CostAction::donMinus, .minAmount = 0});
  EXPECT_EQ(withMinimum.at("minAmount"), 0);
  EXPECT_EQ(costDefinitionFromJson(withMinimum).minAmount, 0);
  EXPECT_FALSE(costDefinitionToJson(CostDefinition{.action = CostAction::donMinus}).contains("minAmount"));
  // The order of the keys matters here as well, since keysOf gives them as a list.
  EXPECT_EQ(test::keysOf(withMinimum),
            (std::vector<std::string>{"action", "subject", "amount", "minAmount", "filter", "lifeSelection"}));
}

TEST(ConditionCostJson, RefusesMalformedCosts) {
  // The texts show which names were searched: an unknown older type fails as "Unknown legacy cost
  // type", an unknown action as "Unknown enum value". Errors inside the filter come through
  // unchanged, with list items counted from 0. The older form gets the same checks on its other
  // members, as the empty lifeSelection and the true minAmount show.
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({})", "type"},
      {R"({"amount":2})", "type"},
      {R"({"type":"fooBar"})", "argument type: Unknown legacy cost type. (fooBar)"},
      {R"({"type":"DonMinus"})", "argument type: Unknown legacy cost type. (DonMinus)"},
      {R"({"type":3})", "type"},
      {R"({"action":3})", "type"},
      {R"({"action":"Rest"})", "argument name: Unknown enum value. (Rest)"},
      {R"({"action":"rest","subject":"everything"})", "argument name: Unknown enum value. (everything)"},
      {R"({"action":"rest","subject":7})", "type"},
      {R"({"action":"rest","lifeSelection":"Top"})", "argument name: Unknown enum value. (Top)"},
      {R"({"type":"trashLife","lifeSelection":""})", "argument name: Unknown enum value. ()"},
      {R"({"action":"rest","filter":[]})", "format: Expected a JSON object."},
      {R"({"action":"rest","filter":{"colors":[1]}})", "format: Expected a JSON string list; item 0 is not a string."},
      {R"({"action":"rest","amount":"1"})", "type"},
      {R"({"type":"donMinus","minAmount":true})", "type"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(readFailure([&] { (void)costDefinitionFromJson(objectFrom(testCase.json)); }), testCase.failure)
        << testCase.json;
  }
}

}  // namespace condition_cost_json_test
}  // namespace zelk::protocol
