/*
 * Exercises conditions whose meaning is partly written as text in their value, from the question
 * of whether that text needs native evaluation to the final yes or no. Most tests build a board,
 * describe one condition with typed and ask holds, which judges it for p1, so p1 is the own side
 * and p2 the opponent. A builder can be built, extended and built again, and several tests use
 * this to put the same condition on both sides of a limit. The remaining checks call the routing
 * predicate, the leader clause matcher, the count check and the integer parser directly.
 */
#include "engine/engine_native_conditions.h"

#include <gtest/gtest.h>

#include "engine/engine_conditions.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_native_conditions_test {

using namespace testing;
using Check = AbilityConditionCheck;
using Kind = AbilityConditionKind;
using Target = AbilityConditionTarget;

// The number and the text are separate operands, and which one is the threshold depends on the
// formula. In "powerCount<=2" with amount 5000, the amount is the power a card must reach and the
// text limits how many may reach it. In "name:Ysolde|basePower=6000" with amount 2, the amount is
// the number of cards.
AbilityCondition typed(Target target, Check check, std::int64_t amount, std::optional<std::string> value,
                       Kind kind = Kind::count) {
  return AbilityCondition{.declaredKind = kind, .declaredTarget = target, .declaredCheck = check, .amount = amount,
                          .value = std::move(value)};
}

// Through the one entry point every caller uses, so that the routing is part of the test.
bool holds(const GameState& state, const AbilityCondition& condition, const BoardCard* source = nullptr) {
  // The list holds a single condition, so the result is that condition's own answer. A null source
  // stands for a condition judged without a card it belongs to.
  return detail::conditionsMetForSource(state, "p1", source, ImmutableList<AbilityCondition>{condition});
}

// The amount is 0 in every row, so the expected routing rests on target, check and value alone.
TEST(NativeConditionRouting, ReadsFormulaValuesNatively) {
  struct Case {
    Target target;
    Check check;
    std::optional<std::string> value;
    bool expected;
  };
  // Rows that share a target and check show the text deciding: for ownCharacters with
  // existsAtLeast, "x|power=1" is native and "noBaseEffect" is not. Other rows show the check
  // deciding without any text: ownCharacters is native with lessThanOpponent and not with atLeast.
  const std::vector<Case> cases{
      {Target::ownEventBaseCostActivatedThisTurn, Check::atLeast, std::nullopt, true},
      {Target::ownCharacters, Check::lessThanOpponent, std::nullopt, true},
      {Target::ownCharacters, Check::atLeast, std::nullopt, false},
      {Target::ownCharacters, Check::atLeast, "", false},
      {Target::ownCharacters, Check::existsAtLeast, "name:A|basePower=6000", true},
      {Target::ownCharacters, Check::existsAtLeast, "x|power=1", true},
      {Target::ownCharacters, Check::existsAtLeast, "noBaseEffect", false},
      {Target::opponentCharacters, Check::atLeast, "opponentRestedCards", true},
      {Target::opponentCharacters, Check::atLeast, "basePower>=1", false},
      {Target::opponentLeaderOrCharacterBasePower, Check::existsAtLeast, "count=2", true},
      {Target::ownCharacterCost, Check::existsAtLeast, "typeIncludesCost>=Reef|3", true},
      {Target::anyCharacterCost, Check::existsAtLeast, "cost<=0|cost>=8", true},
      {Target::anyCharacterCost, Check::existsAtLeast, "cost==0", false},
      {Target::turnPlayer, Check::atLeast, "turnNumber", true},
      {Target::source, Check::equals, "battledOpponentCharacterThisTurn", false},
      {Target::currentAttacker, Check::hasAttribute, "Slash", true},
      {Target::ownCharacterTypes, Check::hasTypeExceptSelfAndName, "Reef|Ysolde", true},
      {Target::ownCharacterTypes, Check::atLeast, "Reef", false},
      {Target::ownDon, Check::atLeast, "anyPlayerDonAtLeast=10", true},
      {Target::ownBoard, Check::doesNotHaveNameExceptSelf, "Ysolde", true},
      {Target::ownBoard, Check::matchesAny, "name:Ysolde", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::conditionRequiresNativeValueEvaluation(typed(c.target, c.check, 0, c.value)), c.expected)
        << enumName(c.target) << " " << enumName(c.check) << " " << c.value.value_or("<none>");
  }
}

// Cost comes before power and both are 64-bit integers, so swapped arguments would still compile.
CardDefinition namedCharacter(std::string id, std::string name, std::int64_t cost, std::int64_t power) {
  return plainCharacter(std::move(id), std::move(name), cost, power);
}

TEST(NativeConditions, NameAndBasePowerCountNeedsExactBasePowerWhateverTheCurrentPower) {
  const AbilityCondition condition = typed(Target::ownCharacters, Check::existsAtLeast, 2, "name:Ysolde|basePower=6000");
  TestStateBuilder builder;
  // The current power is 3000 but the base power stays 6000, so this card is a match. It is only
  // one of the two required, hence the false result, and the next card can complete the pair only
  // if this one was counted.
  builder.character("p1", namedCharacter("TC-001", "Ysolde", 5, 6000)).powerModifierThisTurn = -3000;
  EXPECT_FALSE(holds(builder.build(), condition));
  // An alias of the name counts too.
  CardDefinition aliased = namedCharacter("TC-002", "Ysolde the Younger", 5, 6000);
  aliased.abilities = {abilityFor(AbilityWindow::staticAbility, "alias", {markerEffect("nameAlias:Ysolde")})};
  builder.character("p1", aliased);
  EXPECT_TRUE(holds(builder.build(), condition));
  // A base power of 7000 is not 6000, so this Ysolde adds no match. The two matches already on the
  // board keep the condition true.
  builder.character("p1", namedCharacter("TC-003", "Ysolde", 5, 7000));
  EXPECT_TRUE(holds(builder.build(), condition));
}

TEST(NativeConditions, PowerCountAtMostFailsWithOneCharacterTooMany) {
  // The amount 5000 is the power that makes a Character strong, and the text caps the number of
  // strong ones at 2.
  const AbilityCondition condition = typed(Target::ownCharacters, Check::atLeast, 5000, "powerCount<=2");
  TestStateBuilder builder;
  for (int strong = 0; strong < 4; ++strong) {
    // The question comes before the card is added, so strong equals the number of Characters on
    // the board. Boards with 0, 1 and 2 pass and the board with 3 fails; an empty board satisfies
    // an upper limit.
    EXPECT_EQ(holds(builder.build(), condition), strong <= 2) << strong << " strong Characters";
    builder.character("p1", namedCharacter("TC-004", "Brute", 4, 5000));
  }
}

TEST(NativeConditions, BasePowerCountAtMostZeroNeedsNoStrongCharacter) {
  const AbilityCondition condition = typed(Target::ownCharacters, Check::atLeast, 6000, "basePowerCount<=0");
  TestStateBuilder builder;
  // The modifier lifts the current power to 8000, above the 6000 asked for, while the base power
  // is still 3000. The count by base power is therefore 0, and 0 <= 0 holds.
  builder.character("p1", namedCharacter("TC-005", "Small", 2, 3000)).powerModifierThisTurn = 5000;
  EXPECT_TRUE(holds(builder.build(), condition));
  // A base power of exactly 6000 reaches the threshold, so the count becomes 1 and exceeds the
  // limit of 0.
  builder.character("p1", namedCharacter("TC-006", "Big", 6, 6000));
  EXPECT_FALSE(holds(builder.build(), condition));
}

TEST(NativeConditions, CostRangeOnAnyCharacterCostTakesEitherPiece) {
  struct Case {
    std::string value;
    std::int64_t cost;
    bool expected;
  };
  // The pieces are alternatives: cost 4 lies between 0 and 8 and satisfies neither. In the last
  // row the unreadable "cost==x" does not match a cost of 0, and the second piece does not either.
  for (const Case& c : std::vector<Case>{{"cost<=0|cost>=8", 0, true}, {"cost<=0|cost>=8", 8, true},
                                         {"cost<=0|cost>=8", 4, false}, {"cost==0|cost>=8", 9, true},
                                         {"cost==0|cost>=8", 1, false}, {"cost==x|cost>=8", 0, false}}) {
    TestStateBuilder builder;
    // The Character belongs to p2 while p1 asks, so the passing rows also show that the target
    // covers the other side of the board.
    builder.character("p2", namedCharacter("TC-007", "Sailor", c.cost, 1000));
    EXPECT_EQ(holds(builder.build(), typed(Target::anyCharacterCost, Check::existsAtLeast, 0, c.value)), c.expected)
        << c.value << " cost " << c.cost;
  }
}

TEST(NativeConditions, RequiredCountOfOpponentBasePowersIncludesTheLeader) {
  // Here the amount 6000 is the power to reach, and "count=2" says how many cards must reach it.
  const AbilityCondition condition =
      typed(Target::opponentLeaderOrCharacterBasePower, Check::existsAtLeast, 6000, "count=2");
  TestStateBuilder builder;
  // The leader has exactly 6000 and counts, but alone it gives 1 of the 2 cards needed.
  builder.leader("p2", CardDefinition::leader({.id = "TL-002", .name = "Admiral", .power = 6000, .life = 4}));
  EXPECT_FALSE(holds(builder.build(), condition));
  builder.character("p2", namedCharacter("TC-008", "Giant", 7, 7000));
  EXPECT_TRUE(holds(builder.build(), condition));
}

TEST(NativeConditions, AnyPlayerDonCountsTheOpponentToo) {
  // The limit of 10 sits in the text and the amount stays 0.
  const AbilityCondition condition = typed(Target::ownDon, Check::atLeast, 0, "anyPlayerDonAtLeast=10");
  TestStateBuilder builder;
  builder.costAreaDon("p2", 9);
  EXPECT_FALSE(holds(builder.build(), condition));
  // The builder adds to what is already there, so p2 goes from 9 to 10 and reaches the limit. Both
  // calls are for p2 although the declared target is ownDon.
  builder.costAreaDon("p2", 1);
  EXPECT_TRUE(holds(builder.build(), condition));
}

TEST(NativeConditions, LeaderClausesNeedAKeyAndText) {
  // Two colours make this leader multicoloured, so each failing clause below fails because of its
  // form or because it asks for the opposite.
  CardDefinition leader = CardDefinition::leader({.id = "TL-003", .name = "Twin", .power = 5000, .life = 4,
                                                  .colors = {"Red", "Green"}});
  EXPECT_FALSE(detail::leaderConditionClauseMatches(leader, "multicolored"));
  EXPECT_TRUE(detail::leaderConditionClauseMatches(leader, "multicolored:true"));
  EXPECT_FALSE(detail::leaderConditionClauseMatches(leader, "monocolored:true"));
  // The text after the colon is the leader's real name, yet an empty key matches nothing.
  EXPECT_FALSE(detail::leaderConditionClauseMatches(leader, ":Twin"));
  TestStateBuilder builder;
  builder.leader("p1", leader);
  // The name clause fails, so the second alternative alone makes this true. Dropping ":true" from
  // it, as in the next expectation, leaves no matching clause.
  EXPECT_TRUE(holds(builder.build(), typed(Target::ownLeader, Check::matchesAny, 0, "name:Other|multicolored:true",
                                           Kind::card)));
  EXPECT_FALSE(holds(builder.build(), typed(Target::ownLeader, Check::matchesAny, 0, "name:Other|multicolored",
                                            Kind::card)));
}

TEST(NativeConditions, TypeCostNeedsATypeAndANumberPart) {
  TestStateBuilder builder;
  CardDefinition reef = namedCharacter("TC-009", "Reefling", 1, 2000);
  reef.types = {"Reef"};
  builder.character("p1", reef);
  const GameState state = builder.build();
  // A Reef Character is on the board, so this fails because the number part after the type is
  // absent, not for want of a card.
  EXPECT_FALSE(holds(state, typed(Target::ownCharacterCost, Check::existsAtLeast, 1, "typeCost>=Reef")));
  // An unreadable number reads as 0, so every Reef Character counts.
  EXPECT_TRUE(holds(state, typed(Target::ownCharacterCost, Check::existsAtLeast, 1, "typeCost>=Reef|many")));
  // The Character costs 1, which is below 2. Together with the line before, this shows that a
  // readable number is compared and an unreadable one sets no real limit.
  EXPECT_FALSE(holds(state, typed(Target::ownCharacterCost, Check::existsAtLeast, 1, "typeCost>=Reef|2")));
}

TEST(NativeConditions, NamePowerComparesPrintedNamesOnly) {
  TestStateBuilder builder;
  CardDefinition aliased = namedCharacter("TC-010", "Young Corsair", 3, 5000);
  // The alias is the only link to "Old Corsair". The name formula for base power accepts such an
  // alias, whereas namePower does not.
  aliased.abilities = {abilityFor(AbilityWindow::staticAbility, "alias", {markerEffect("nameAlias:Old Corsair")})};
  builder.character("p1", aliased);
  const GameState state = builder.build();
  EXPECT_FALSE(holds(state, typed(Target::ownBoard, Check::atLeast, 0, "namePower>=Old Corsair|5000", Kind::card)));
  // The space after the operator and the lower-case letters make no difference to the name
  // comparison, and a power of 5000 meets the limit of 5000.
  EXPECT_TRUE(holds(state, typed(Target::ownBoard, Check::atLeast, 0, "namePower>= young corsair|5000", Kind::card)));
  // The name matches, so the empty power part is what fails. It is not read as 0, which a power of
  // 5000 would have met.
  EXPECT_FALSE(holds(state, typed(Target::ownBoard, Check::atLeast, 0, "namePower>=Young Corsair|", Kind::card)));
}

TEST(NativeConditions, DoesNotHaveNameExceptSelfLooksOnlyAtTheGivenPrintedCost) {
  TestStateBuilder builder;
  const BoardCard& source = builder.character("p1", namedCharacter("TC-011", "Ysolde", 3, 4000));
  builder.character("p1", namedCharacter("TC-012", "Ysolde", 5, 6000));
  const GameState state = builder.build();
  // The source is taken from the built state, and the assertion confirms that the first slot holds
  // the card added first.
  const BoardCard& self = state.players[0].characters[0];
  ASSERT_EQ(self.card.instanceId, source.card.instanceId);
  const auto condition = [](std::int64_t amount) {
    return typed(Target::ownBoard, Check::doesNotHaveNameExceptSelf, amount, "Ysolde", Kind::card);
  };
  // With amount 0 the cost is not restricted, so the other Ysolde, of cost 5, is found and the
  // condition fails.
  EXPECT_FALSE(holds(state, condition(0), &self));
  // At cost 3 the only Ysolde is the source itself, which is left out of the search, so nothing is
  // found. At cost 5 the other one is found again.
  EXPECT_TRUE(holds(state, condition(3), &self));
  EXPECT_FALSE(holds(state, condition(5), &self));
  // The amount that held with a source fails without one.
  EXPECT_FALSE(holds(state, condition(3)));
}

TEST(NativeConditions, CountChecks) {
  using detail::nativeCountCheckMetAmount;
  // missingAtLeast is met while the count is below the amount: 0 is below 1, and 1 is not.
  EXPECT_EQ(nativeCountCheckMetAmount(0, Check::missingAtLeast, 1), true);
  EXPECT_EQ(nativeCountCheckMetAmount(1, Check::missingAtLeast, 1), false);
  EXPECT_EQ(nativeCountCheckMetAmount(2, Check::onFieldAtLeast, 2), true);
  // No value means that the check is not one that compares counts, which is different from a
  // comparison that came out false.
  EXPECT_EQ(nativeCountCheckMetAmount(2, Check::equals, 2), std::nullopt);
  // A count by target with a check that counts nothing fails.
  TestStateBuilder builder;
  builder.handCards("p1", 2);
  // Two cards in hand would equal the amount 2, so the false result comes from the check and not
  // from the number.
  EXPECT_FALSE(holds(builder.build(), typed(Target::ownHand, Check::equals, 2, "x")));
}

TEST(NativeConditions, SourceStateFormsAnswerWithoutACount) {
  TestStateBuilder builder;
  builder.character("p1", namedCharacter("TC-001", "Deckhand", 2, 3000)).rested = true;
  const GameState state = builder.build();
  const BoardCard& source = state.players[0].characters[0];
  // These forms carry no text; rested and active read the state of the source card, so exactly one
  // of the two answers is true for it.
  EXPECT_TRUE(holds(state, typed(Target::source, Check::rested, 0, std::nullopt, Kind::card), &source));
  EXPECT_FALSE(holds(state, typed(Target::source, Check::active, 0, std::nullopt, Kind::card), &source));
  // For the source card, atLeast compares power with the amount, and 3000 meets a limit of 3000.
  EXPECT_TRUE(holds(state, typed(Target::source, Check::atLeast, 3000, std::nullopt, Kind::card), &source));
}

TEST(NativeConditions, UnreadableOrOverflowingIntegersNeverThrow) {
  // The digits are valid but exceed a 64-bit integer, and the parser reports this as no value
  // instead of throwing.
  EXPECT_EQ(detail::parseConditionInteger("99999999999999999999999"), std::nullopt);
  EXPECT_EQ(detail::parseConditionInteger("-12"), -12);
  EXPECT_EQ(detail::parseConditionInteger("+7"), 7);
  // A leading sign is accepted, but a leading space is not, and neither is empty text.
  EXPECT_EQ(detail::parseConditionInteger(" 7"), std::nullopt);
  EXPECT_EQ(detail::parseConditionInteger(""), std::nullopt);
  TestStateBuilder builder;
  builder.character("p1", namedCharacter("TC-001", "Deckhand", 2, 3000));
  const GameState state = builder.build();
  // The overflowing bound reads as 0: one Character has power at least 0.
  EXPECT_FALSE(holds(state, typed(Target::ownCharacters, Check::atLeast, 0, "powerCount<=99999999999999999999")));
  EXPECT_FALSE(holds(state, typed(Target::anyCharacterCost, Check::existsAtLeast, 1, "cost==99999999999999999999")));
}

TEST(NativeConditions, ThisTurnRecordsAndTheCurrentAttacker) {
  TestStateBuilder builder;
  CardDefinition slasher = namedCharacter("TC-013", "Cutlass", 3, 5000);
  slasher.attributes = {"Slash"};
  // The id is copied out because the combat record names its attacker by instance id.
  const std::string attacker = builder.character("p1", slasher).card.instanceId;
  GameState state = builder.build();
  const AbilityCondition slash = typed(Target::currentAttacker, Check::hasAttribute, 0, "slash", Kind::card);
  // Without a combat there is no current attacker, so the condition is false even though a
  // Character with the attribute is on the board.
  EXPECT_FALSE(holds(state, slash));
  // The records are set by hand in a new state, so no attack or life loss has to be played out.
  // The attacker is found on the board through its id, and "slash" matches its "Slash".
  state = state.copyWith({.lifeRemovedThisTurnPlayerIds = ImmutableList<std::string>{"p2"},
                          .combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                                                .attackerInstanceId = attacker, .targetInstanceId = "p2:leader:2",
                                                .targetIsLeader = true, .step = CombatStep::attack}});
  EXPECT_TRUE(holds(state, slash));
  // Despite Check::equals and amount 0, no life total is compared: the text asks for the record of
  // this turn, and that record lists p2, the opponent of p1.
  EXPECT_TRUE(holds(state, typed(Target::opponentLife, Check::equals, 0, "removedThisTurn")));
}

}  // namespace engine_native_conditions_test
}  // namespace zelk::engine
