/*
 * Pins down the JSON form of an effect: its defaults, key order, older spellings and the failures
 * for bad input. Many tests read a short literal through effectFrom and look at single fields; the
 * wider ones take sample effects, write them, read them and write them again. Comparing the two
 * written forms catches a field that reading loses, because it would come back as its default. Key
 * order matters when writing but not when reading, so the two are tested apart.
 */
#include "effect_definition_json.h"

#include "support/card_definition_samples.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace effect_definition_json_test {

using namespace engine;
using test::effectNaming;
using test::effectWithEverything;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

EffectDefinition effectFrom(std::string_view text) { return effectDefinitionFromJson(objectFrom(text)); }

TEST(EffectDefinitionJson, ATypeAloneReadsWithTheRecordDefaults) {
  const auto effect = effectFrom(R"({"type":"drawCards"})");
  EXPECT_EQ(effect, EffectDefinition({.type = EffectType::drawCards}));
  // These defaults are not the zero values of their types. An omitted flag reads as true here and
  // an omitted selectionAmount as 1, so a reader that filled in false or 0 would change the
  // effect.
  EXPECT_TRUE(effect.revealSelectedLookedCards);
  EXPECT_EQ(effect.selectionAmount, 1);
  EXPECT_EQ(effect.selectionKey, "target");
  EXPECT_EQ(effect.modifierDuration, EffectPowerDuration::turn);
  EXPECT_EQ(effect.donPlayer, EffectDonPlayer::owner);
  // The underscore is needed because auto is a C++ keyword; the JSON name is plain "auto".
  EXPECT_EQ(effect.choiceResolver, EffectChoiceResolver::auto_);
  EXPECT_FALSE(effect.keyword);
  EXPECT_TRUE(effect.filter.isEmpty());
}

TEST(EffectDefinitionJson, WritesEveryKeyInOrderAndTheKeywordOnlyWhenSet) {
  // The order in which the writer emits its keys. A key added or moved there has to be added or
  // moved here, and the erase below counts on keyword staying at index 3.
  const std::vector<std::string> keys{
      "type", "target", "amount", "keyword", "filter", "selectionKey", "selectionMode", "asRested",
      "requiresDonSelection", "exactOrEmptySelection", "revealSelectedLookedCards", "selectedDestination",
      "remainingDestination", "resolutionStep", "powerDuration", "modifierKind", "modifierOperation",
      "modifierDuration", "modifierValueSource", "conditions", "reusePreviousSelection", "requiredSelectionKeys",
      "requiredSelectionCardTypes", "lookUpTo", "selectionAmount", "distinctCardNames", "choiceOptions",
      "lifeSelection", "choiceResolver", "replacementCauses", "replacementAction", "replacementMandatory",
      "replacementCostFilter", "scheduleTiming", "scheduleAction", "restrictionAction", "restrictionCause",
      "restrictionDuration", "restrictionSourceFilter", "boardMoveKind", "boardMoveLifeFaceUp", "cardStateAction",
      "cardStateSubject", "zoneMoveSource", "zoneMoveDestination", "zoneMoveFaceUp", "zoneMoveSourceFaceUpOnly",
      "zoneMoveCardType", "zoneMoveAmountMode", "playSource", "playCardType", "playAction", "donAction",
      "donPlayer", "donSourceState", "donDestinationState", "donAmountMode"};
  EXPECT_EQ(keysOf(effectDefinitionToJson(effectWithEverything())), keys);
  auto withoutKeyword = keys;
  // Index 3 is keyword, after type, target and amount. The remaining keys are expected even from
  // an effect that sets nothing but its type.
  withoutKeyword.erase(withoutKeyword.begin() + 3);
  const auto plain = effectDefinitionToJson(EffectDefinition({.type = EffectType::drawCards}));
  EXPECT_EQ(keysOf(plain), withoutKeyword);
  EXPECT_EQ(plain.at("revealSelectedLookedCards"), true);
  EXPECT_EQ(plain.at("choiceResolver"), "auto");
}

TEST(EffectDefinitionJson, EveryFieldAndEveryValueNameReadsBack) {
  const auto full = effectWithEverything();
  const auto json = effectDefinitionToJson(full);
  const auto read = effectDefinitionFromJson(json);
  // The filter and the options are compared as records, since the JSON comparison below cannot
  // show a member that the writer itself leaves out.
  EXPECT_EQ(read.filter, full.filter);
  EXPECT_EQ(read.choiceOptions, full.choiceOptions);
  EXPECT_EQ(effectDefinitionToJson(read), json);
  // Runs once per effect type and prints the index on failure, as that is what selects the sample.
  for (std::size_t index = 0; index < enumCount<EffectType>(); ++index) {
    const auto effect = effectNaming(index);
    const auto written = effectDefinitionToJson(effect);
    EXPECT_EQ(effectDefinitionToJson(effectDefinitionFromJson(written)), written) << index;
    // Stable JSON alone would not reveal a type written under another type's name: the wrong name
    // would be read and written again unchanged. Comparing the enumerators does reveal it.
    EXPECT_EQ(effectDefinitionFromJson(written).type, effect.type) << index;
  }
}

// The same keys in reverse order with a key the record does not know, at every depth.
boost::json::value reorderedWithStranger(const boost::json::value& value) {
  // Arrays keep their item order; the reversal applies to the objects inside them.
  if (value.is_array()) {
    boost::json::array items;
    for (const auto& item : value.get_array()) items.push_back(reorderedWithStranger(item));
    return items;
  }
  // Strings, numbers, booleans and null end the recursion unchanged.
  if (!value.is_object()) return value;
  boost::json::object reordered;
  const auto& object = value.get_object();
  // end() is not an element, so the step back comes before the read. An empty object never enters
  // the loop.
  for (auto entry = object.end(); entry != object.begin();) {
    --entry;
    reordered.emplace(entry->key(), reorderedWithStranger(entry->value()));
    // The size is 2 just once per object, since the added key makes it 3. An object with type,
    // target and amount comes out as amount, target, the stranger, type; one with fewer than two
    // members gains no stranger.
    if (reordered.size() == 2) reordered.emplace("notAKeyOfAnyRecord", 1);
  }
  return reordered;
}

TEST(EffectDefinitionJson, ReadsKeysInAnyOrderAlongsideUnknownOnes) {
  for (const auto& effect : {effectWithEverything(), effectNaming(5), EffectDefinition({.type = EffectType::noOp})}) {
    const auto json = effectDefinitionToJson(effect);
    const auto shuffled = reorderedWithStranger(json);
    // Both sides are read and written again, so the unknown key must leave no trace and the
    // reversed order must not change a value.
    EXPECT_EQ(effectDefinitionToJson(effectDefinitionFromJson(shuffled.as_object())),
              effectDefinitionToJson(effectDefinitionFromJson(json)));
  }
  // Skipping unknown keys must not hide a bad known one: "unknown" and "zz" are passed over, but
  // minCost given as text still fails.
  EXPECT_EQ(readFailure([] {
              (void)effectFrom(R"({"type":"drawCards","unknown":1,"filter":{"zz":1,"minCost":"3"}})");
            }),
            "type");
}

TEST(EffectDefinitionJson, ReadsOlderNamesAndDurations) {
  EXPECT_EQ(effectFrom(R"({"type":"playOrAddLifeFromHand"})").type, EffectType::playOrAddLifeFromZone);
  // The older name is understood when reading but not written again, so saving such an effect
  // moves it to the newer name.
  EXPECT_EQ(effectDefinitionToJson(effectFrom(R"({"type":"playOrAddLifeFromHand"})")).at("type"),
            "playOrAddLifeFromZone");
  const auto shared = effectFrom(R"({"type":"modifierEffect","powerDuration":"battle"})");
  EXPECT_EQ(shared.powerDuration, EffectPowerDuration::battle);
  // Without a modifierDuration the modifier takes its length from powerDuration, here battle
  // instead of the default turn.
  EXPECT_EQ(shared.modifierDuration, EffectPowerDuration::battle);
  const auto both =
      effectFrom(R"({"type":"modifierEffect","powerDuration":"battle","modifierDuration":"untilNextTurnEnd"})");
  EXPECT_EQ(both.powerDuration, EffectPowerDuration::battle);
  // A modifierDuration of its own wins over the shared one.
  EXPECT_EQ(both.modifierDuration, EffectPowerDuration::untilNextTurnEnd);
  // Null counts as absent in both members, so the fallback passes powerDuration and ends at turn.
  EXPECT_EQ(effectFrom(R"({"type":"modifierEffect","modifierDuration":null,"powerDuration":null})").modifierDuration,
            EffectPowerDuration::turn);
}

TEST(EffectDefinitionJson, ReadsNullsAsDefaultsAndKeepsDuplicatesAndZeroes) {
  // The two raw literals join into one JSON text, so the comma that ends the first is needed.
  const auto effect = effectFrom(
      R"({"type":"drawCards","keyword":null,"selectionKey":null,"selectionAmount":0,"amount":2.9,)"
      R"("revealSelectedLookedCards":null,"replacementCauses":["battleKo","battleKo"],"conditions":null})");
  EXPECT_FALSE(effect.keyword);
  EXPECT_EQ(effect.selectionKey, "target");
  // An explicit 0 is not taken for an absent value, which would have given 1.
  EXPECT_EQ(effect.selectionAmount, 0);
  // Fractions are cut off, not rounded: 2.9 gives 2, not 3.
  EXPECT_EQ(effect.amount, 2);
  EXPECT_TRUE(effect.revealSelectedLookedCards);
  EXPECT_EQ(effect.replacementCauses.size(), 2U);
  EXPECT_TRUE(effect.conditions.empty());
}

TEST(EffectDefinitionJson, RefusesMalformedEffects) {
  // Enum names must match exactly, so DrawCards is refused, and an empty string is an unknown
  // name, not an absent value. A value that is not a string gives "type" instead. A bad
  // modifierDuration is refused even beside a good powerDuration, because the fallback does not
  // cover misspelt values.
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({})", "type"},
      {R"({"type":null})", "type"},
      {R"({"type":"DrawCards"})", "argument name: Unknown enum value. (DrawCards)"},
      {R"({"type":"drawCards","target":""})", "argument name: Unknown enum value. ()"},
      {R"({"type":"drawCards","keyword":""})", "argument name: Unknown enum value. ()"},
      {R"({"type":"drawCards","keyword":1})", "type"},
      {R"({"type":"drawCards","amount":"1"})", "type"},
      {R"({"type":"drawCards","asRested":1})", "type"},
      {R"({"type":"drawCards","selectionKey":5})", "type"},
      {R"({"type":"drawCards","modifierDuration":3})", "type"},
      {R"({"type":"drawCards","powerDuration":"battle","modifierDuration":"Battle"})",
       "argument name: Unknown enum value. (Battle)"},
      {R"({"type":"drawCards","filter":1})", "format: Expected a JSON object."},
      {R"({"type":"drawCards","restrictionSourceFilter":[]})", "format: Expected a JSON object."},
      {R"({"type":"drawCards","conditions":{}})", "type"},
      {R"({"type":"drawCards","conditions":[1]})", "format: Expected a JSON object."},
      {R"({"type":"drawCards","conditions":[{"type":"YourTurn"}]})", "argument name: Unknown enum value. (YourTurn)"},
      {R"({"type":"chooseOne","choiceOptions":[{"id":"a"}]})", "type"},
      {R"({"type":"chooseOne","choiceOptions":[{"label":"A"}]})", "type"},
      {R"({"type":"drawCards","requiredSelectionKeys":"a"})", "format: Expected a JSON string list."},
      {R"({"type":"drawCards","requiredSelectionCardTypes":["character","Leader"]})",
       "argument name: Unknown enum value. (Leader)"},
      {R"({"type":"drawCards","replacementCauses":["battleKo",1]})",
       "format: Expected a JSON string list; item 1 is not a string."},
      // The first bad key in the written order is the one reported.
      {R"({"donAmountMode":"later","type":"drawCards","target":"nobody"})",
       "argument name: Unknown enum value. (nobody)"},
  };
  for (const auto& testCase : cases) {
    // objectFrom runs inside the lambda too, so a row has to be a well-formed JSON object for the
    // expected text to come from the effect reader.
    EXPECT_EQ(readFailure([&] { (void)effectFrom(testCase.json); }), testCase.failure) << testCase.json;
  }
}

}  // namespace effect_definition_json_test
}  // namespace zelk::protocol
