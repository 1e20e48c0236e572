/*
 * Checks which parts of an effect filter appear in JSON and that those parts come back unchanged.
 * Lists and flags are written even when empty or false, while numeric limits, the card type map,
 * differentColorThanSelectionKey and anyOf appear just when set. The alternatives in anyOf are
 * filters themselves, so writing, reading and failing are also tried through nested ones. Some
 * criteria have no JSON key, and for them the trip is lossy.
 */
#include "effect_filter_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace effect_filter_json_test {

using engine::CardKeyword;
using engine::CardType;
using engine::EffectFilter;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

EffectFilter filterFrom(std::string_view text) { return effectFilterFromJson(objectFrom(text)); }

TEST(EffectFilterJson, TheEmptyFilterIsElevenEmptyListsAndElevenFalseFlags) {
  EXPECT_EQ(filterFrom("{}"), EffectFilter{});
  EXPECT_TRUE(filterFrom("{}").isEmpty());
  // Comparing serialized text fixes both the order of the keys and the absence of the optional
  // ones.
  EXPECT_EQ(boost::json::serialize(effectFilterToJson(EffectFilter{})),
            R"({"cardTypes":[],"colors":[],"types":[],"typeIncludes":[],"attributes":[],"excludedAttributes":[],)"
            R"("keywords":[],"names":[],"exactNames":[],"excludedNames":[],"excludedSelectionKeys":[],)"
            R"("maxCostByTotalLife":false,"maxCostByOwnLife":false,"maxCostByOpponentLife":false,)"
            R"("maxCostByOwnDon":false,"maxCostByOpponentDon":false,"restedOnly":false,"activeOnly":false,)"
            R"("noBaseEffect":false,"hasTrigger":false,"costAppliesToCharactersOnly":false,"excludeSource":false})");
}

TEST(EffectFilterJson, EveryKeyedCriterionIsWrittenInOrderAndReadsBack) {
  // Puts an alternative inside an alternative, so the round trip below covers two levels of anyOf.
  const EffectFilter inner{.names = {"Inner"}, .anyOf = {EffectFilter{.minPower = 1000}}};
  // The values include a minCost of 0 and a negative minPower, which a writer that took zero or
  // less for unset would drop. Criteria without a JSON key stay out, as they would break the
  // equality check at the end. Designated initializers must follow declaration order, so a new
  // criterion goes in at its place in the struct.
  const EffectFilter full{
      .cardTypes = {CardType::character, CardType::stage},
      .colors = {"red", "green"},
      .types = {"Navy"},
      .typeIncludes = {"Pirates"},
      .attributes = {"Slash"},
      .excludedAttributes = {"Strike"},
      .keywords = {CardKeyword::blocker, CardKeyword::rush},
      .names = {"Marlo"},
      .exactNames = {"Marlo the Bold"},
      .excludedNames = {"Ossa"},
      .excludedSelectionKeys = {"first"},
      .minCost = 0,
      .maxCost = 5,
      .minBaseCost = 1,
      .maxBaseCost = 6,
      .maxCostByCardType = {{CardType::character, 4}, {CardType::event, 2}},
      .minPower = -1000,
      .maxPower = 7000,
      .maxTotalPower = 9000,
      .minBasePower = 2000,
      .maxBasePower = 8000,
      .maxCostByTotalLife = true,
      .maxCostByOwnLife = true,
      .maxCostByOpponentLife = true,
      .maxCostByOwnDon = true,
      .maxCostByOpponentDon = true,
      .restedOnly = true,
      .activeOnly = true,
      .noBaseEffect = true,
      .hasTrigger = true,
      .costAppliesToCharactersOnly = true,
      .differentColorThanSelectionKey = "picked",
      .excludeSource = true,
      .anyOf = {inner, EffectFilter{.restedOnly = true}},
  };
  const auto json = effectFilterToJson(full);
  // Twelve keys join the twenty-two that an empty filter writes, each at a fixed place among them
  // and not gathered at the end.
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{
                "cardTypes", "colors", "types", "typeIncludes", "attributes", "excludedAttributes", "keywords",
                "names", "exactNames", "excludedNames", "excludedSelectionKeys", "minCost", "maxCost",
                "minBaseCost", "maxBaseCost", "maxCostByCardType", "minPower", "maxPower", "maxTotalPower",
                "minBasePower", "maxBasePower", "maxCostByTotalLife", "maxCostByOwnLife", "maxCostByOpponentLife",
                "maxCostByOwnDon", "maxCostByOpponentDon", "restedOnly", "activeOnly", "noBaseEffect", "hasTrigger",
                "costAppliesToCharactersOnly", "differentColorThanSelectionKey", "excludeSource", "anyOf"}));
  // The map becomes an object whose keys are the card type names, so reading has to turn those
  // names back into enumerators.
  EXPECT_EQ(boost::json::serialize(json.at("maxCostByCardType")), R"({"character":4,"event":2})");
  EXPECT_EQ(json.at("minCost"), 0);
  EXPECT_EQ(effectFilterFromJson(json), full);
}

TEST(EffectFilterJson, CriteriaWithoutAKeyAreNeitherWrittenNorRead) {
  // A filter holding nothing but these is written exactly like an empty one and reads back as
  // empty. Code that needs such criteria cannot rely on this JSON to carry them.
  const EffectFilter keyless{.minAttachedDon = 0, .noWhenAttackingEffect = true, .sameNameAsSelectionKey = "named"};
  const auto json = effectFilterToJson(keyless);
  EXPECT_EQ(json, effectFilterToJson(EffectFilter{}));
  EXPECT_TRUE(effectFilterFromJson(json).isEmpty());
}

TEST(EffectFilterJson, ReadsNumbersTruncatedAndEmptyAlternativesAsNone) {
  const auto filter = filterFrom(R"({"minPower":2500.9,"maxCost":-2.5,"anyOf":[],"hasTrigger":null})");
  EXPECT_EQ(filter.minPower, 2500);
  // Truncation goes toward zero: -2.5 becomes -2, where rounding down would give -3.
  EXPECT_EQ(filter.maxCost, -2);
  EXPECT_TRUE(filter.anyOf.empty());
  EXPECT_FALSE(filter.hasTrigger);
  // A limit that is not mentioned stays unset; a 0 would be a real limit.
  EXPECT_FALSE(filter.minCost);
  const auto costs = filterFrom(R"({"maxCostByCardType":{"character":4.7}})").maxCostByCardType;
  // ASSERT ends the test on a wrong size, so at() below is not reached with an empty map.
  ASSERT_EQ(costs.size(), 1U);
  EXPECT_EQ(costs.at(CardType::character), 4);
  const auto emptyMap = filterFrom(R"({"maxCostByCardType":{}})");
  EXPECT_TRUE(emptyMap.maxCostByCardType.empty());
  // An empty map loses its key when written, whereas empty lists keep theirs.
  EXPECT_FALSE(effectFilterToJson(emptyMap).contains("maxCostByCardType"));
}

TEST(EffectFilterJson, RefusesMalformedKeys) {
  // The same kind of mistake gives different text depending on the member: a non-array is a format
  // failure for colors but a "type" failure for anyOf. Null is accepted for the flag hasTrigger,
  // yet refused as a cost inside maxCostByCardType. In the last row the bad minPower sits two
  // levels down, and its failure comes out unaltered.
  const struct {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({"colors":"red"})", "format: Expected a JSON string list."},
      {R"({"exactNames":["a",2]})", "format: Expected a JSON string list; item 1 is not a string."},
      {R"({"cardTypes":["Leader"]})", "argument name: Unknown enum value. (Leader)"},
      {R"({"keywords":["blocker","flying"]})", "argument name: Unknown enum value. (flying)"},
      {R"({"minCost":"3"})", "type"},
      {R"({"restedOnly":"yes"})", "type"},
      {R"({"differentColorThanSelectionKey":3})", "type"},
      {R"({"maxCostByCardType":[]})", "type"},
      {R"({"maxCostByCardType":{"Character":4}})", "argument name: Unknown enum value. (Character)"},
      {R"({"maxCostByCardType":{"character":"4"}})", "type"},
      {R"({"maxCostByCardType":{"character":null}})", "type"},
      {R"({"anyOf":{}})", "type"},
      {R"({"anyOf":[1]})", "format: Expected a JSON object."},
      {R"({"anyOf":[{"anyOf":[{"minPower":"x"}]}]})", "type"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(readFailure([&] { (void)filterFrom(testCase.json); }), testCase.failure) << testCase.json;
  }
}

}  // namespace effect_filter_json_test
}  // namespace zelk::protocol
