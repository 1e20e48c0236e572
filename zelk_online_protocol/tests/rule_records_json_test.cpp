/*
 * Checks that small rule records keep their contents, key names and key order on the way to JSON
 * and back, and that unreadable input fails with a known message. Each test builds records or JSON
 * text, passes them through the toJson and fromJson functions, and compares by value or through
 * keysOf. The separate key check is needed because Boost.JSON compares objects without regard to
 * member order. The tests share no state, so they can run in any order.
 */
#include "rule_records_json.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace rule_records_json_test {

using namespace engine;
using test::keysOf;
using test::objectFrom;
using test::readFailure;

TEST(RuleRecordsJson, AnAttackRestrictionWritesItsTrashCountOnlyAboveZero) {
  const AttackRestriction none{"t", "s", "p", 0};
  EXPECT_EQ(keysOf(attackRestrictionToJson(none)),
            (std::vector<std::string>{"targetInstanceId", "sourceInstanceId", "expiresAtEndOfTurnPlayerId"}));
  // A count of -3 comes back as 0, so a negative count is lost in the round trip and reads as no
  // count at all.
  EXPECT_EQ(attackRestrictionFromJson(attackRestrictionToJson({"t", "s", "p", -3})).requiredTrashHandCount, 0);
  const AttackRestriction two{"t", "s", "p", 2};
  EXPECT_EQ(attackRestrictionToJson(two).size(), 4U);
  EXPECT_EQ(attackRestrictionFromJson(attackRestrictionToJson(two)), two);
}

TEST(RuleRecordsJson, MembersOfOneFormAreWrittenAlikeInTheirKeyOrder) {
  EXPECT_EQ(cardEffectNegationToJson({"t", "s", "p"}), restRestrictionToJson({"t", "s", "p"}));
  EXPECT_EQ(keysOf(characterPlayRestrictionToJson({"p", "s", 3, "q"})),
            (std::vector<std::string>{"playerId", "sourceInstanceId", "minBaseCost", "expiresAtEndOfTurnPlayerId"}));
  // The cost is spelt 3.0 to show that a whole number in floating-point form is read as the
  // integer 3.
  EXPECT_EQ(characterPlayRestrictionFromJson(
                objectFrom(R"({"playerId":"p","sourceInstanceId":"s","minBaseCost":3.0,"expiresAtEndOfTurnPlayerId":"q"})")),
            (CharacterPlayRestriction{"p", "s", 3, "q"}));
  EXPECT_EQ(leaderCharacterAttackRestrictionFromJson(leaderCharacterAttackRestrictionToJson({"p", "s", 4, "q"})),
            (LeaderCharacterAttackRestriction{"p", "s", 4, "q"}));
}

TEST(RuleRecordsJson, EveryKeyButTheTrashCountIsRequired) {
  // A missing plain member is reported as "type", a missing nested object as "format: Expected a
  // JSON object." The case with the unknown timing supplies its sourceCard, so that the missing
  // object of the case before it does not fail the read instead.
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {[] { (void)characterPlayRestrictionFromJson(
                objectFrom(R"({"playerId":"p","sourceInstanceId":"s","expiresAtEndOfTurnPlayerId":"q"})")); },
       "type"},
      {[] { (void)onPlayEffectNegationFromJson(objectFrom(R"({"playerId":"p","sourceInstanceId":"s"})")); }, "type"},
      {[] { (void)delayedEffectFromJson(objectFrom(
                R"({"id":"d","ownerPlayerId":"p","turnPlayerId":"p","sourceZone":"z","timing":"endOfTurn","ability":{"key":"k"}})")); },
       "format: Expected a JSON object."},
      {[] { (void)delayedEffectFromJson(objectFrom(
                R"({"id":"d","ownerPlayerId":"p","turnPlayerId":"p","sourceZone":"z","timing":"startOfTurn",)"
                R"("sourceCard":{"instanceId":"i","publicId":"X","ownerPlayerId":"p"},"ability":{"key":"k"}})")); },
       "argument name: Unknown enum value. (startOfTurn)"},
      {[] { (void)temporaryCostReductionFromJson(
                objectFrom(R"({"ownerPlayerId":"p","sourceInstanceId":"s","amount":1})")); },
       "format: Expected a JSON object."},
  };
  // The messages do not name the missing key and some cases expect the same text, so the index is
  // printed to tell them apart.
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(readFailure(cases[i].first), cases[i].second) << i;
}

TEST(RuleRecordsJson, ACostReductionAndADelayedEffectRoundTrip) {
  // The reader rejects a reduction without its nested object, so this round trip also shows that
  // the writer emits that object when it was left at its default.
  const TemporaryCostReduction reduction{.ownerPlayerId = "p", .sourceInstanceId = "s", .amount = 2};
  EXPECT_EQ(temporaryCostReductionFromJson(temporaryCostReductionToJson(reduction)), reduction);
  const DelayedEffect delayed{.id = "d", .ownerPlayerId = "p", .turnPlayerId = "q",
                              .sourceCard = {.instanceId = "i", .publicId = "X", .ownerPlayerId = "p"},
                              .sourceZone = "character",
                              .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay,
                                                           .effectType = AbilityEffectType::autoEffect,
                                                           .activationTiming = ActivationTiming::onPlay}};
  // The record sets no timing, yet the key is written, between sourceZone and ability.
  EXPECT_EQ(keysOf(delayedEffectToJson(delayed)),
            (std::vector<std::string>{"id", "ownerPlayerId", "turnPlayerId", "sourceCard", "sourceZone", "timing",
                                      "ability"}));
  EXPECT_EQ(delayedEffectFromJson(delayedEffectToJson(delayed)), delayed);
}

}  // namespace rule_records_json_test
}  // namespace zelk::protocol
