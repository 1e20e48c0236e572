/*
 * Evaluates ability conditions against small boards and checks where each one flips between
 * holding and failing. Most tests go through holdsFor, which asks about one condition from p1's
 * side, with or without a source card. The later tests cover the card cost that conditions
 * compare, then conditions that read the answers stored in a PendingEffect instead of the board,
 * and last the match between the two ways of writing a condition.
 */
#include "engine/engine_conditions.h"

#include <gtest/gtest.h>

#include "engine/engine_continuous.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_conditions_test {

using namespace testing;
using detail::conditionsMetForSource;
using Legacy = AbilityConditionType;

// Builds the form that names a single type. The other form, used further down, spells the same
// thing out as a declared kind, target and check.
AbilityCondition legacy(Legacy type, std::int64_t amount = 0, std::optional<std::string> value = std::nullopt) {
  return AbilityCondition{.type = type, .amount = amount, .value = std::move(value)};
}

// The player is fixed as p1, so own and opponent in a condition mean p1 and p2. The source
// defaults to null, and conditions about the source card then fail.
bool holdsFor(const GameState& state, const AbilityCondition& condition, const BoardCard* source = nullptr) {
  return conditionsMetForSource(state, "p1", source, ImmutableList<AbilityCondition>{condition});
}

TEST(AbilityConditions, EmptyListHoldsWithAndWithoutSource) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // A list without conditions has nothing to fail, so an ability with no conditions holds even
  // when there is no source card.
  EXPECT_TRUE(conditionsMetForSource(state, "p1", nullptr, {}));
  EXPECT_TRUE(conditionsMetForSource(state, "p1", &state.players[0].leader, {}));
}

TEST(AbilityConditions, AllDonRestedFailsOnceOneDonIsAttached) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2, /*rested=*/true);
  EXPECT_TRUE(holdsFor(builder.build(), legacy(Legacy::allDonRested)));

  BoardCard& character = builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  // The two DON!! in the cost area are still rested; the attached one alone makes the condition
  // fail, as it counts among the player's DON!! but not as rested.
  builder.attachDon("p1", character, 1);
  EXPECT_FALSE(holdsFor(builder.build(), legacy(Legacy::allDonRested)));
}

TEST(AbilityConditions, DonOnFieldIsZeroOrAtLeastSkipsOneAndTwo) {
  // With an amount of 3 the condition holds at 0 and from 3 upwards, leaving a gap at 1 and 2. A
  // new builder for each count keeps the DON!! of one case out of the next.
  for (const auto& [don, expected] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {3, true}, {4, true}}) {
    TestStateBuilder builder;
    builder.costAreaDon("p1", don);
    EXPECT_EQ(holdsFor(builder.build(), legacy(Legacy::donOnFieldIsZeroOrAtLeast, 3)), expected) << don << " DON!!";
  }
}

TEST(AbilityConditions, LifeCountLessThanOpponentFailsOnEqualLife) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  builder.lifeCards("p2", 3);
  EXPECT_FALSE(holdsFor(builder.build(), legacy(Legacy::lifeCountLessThanOpponent)));
  // lifeCards adds to what is there, so p2 goes from 3 to 4. p1's 3 is now below 4, where 3
  // against 3 was not enough.
  builder.lifeCards("p2", 1);
  EXPECT_TRUE(holdsFor(builder.build(), legacy(Legacy::lifeCountLessThanOpponent)));
}

TEST(AbilityConditions, OnlyOwnCharactersHaveTypeNeedsAtLeastOneCharacter) {
  TestStateBuilder builder;
  // With no Characters the condition fails, although no Character breaks it; an empty board is not
  // taken as a match.
  EXPECT_FALSE(holdsFor(builder.build(), legacy(Legacy::onlyOwnCharactersHaveType, 0, "Tidecaller")));
  builder.character("p1", CardDefinition::character(
                              {.id = "TC-002", .name = "Caller", .cost = 2, .power = 3000, .types = {"Tidecaller"}}));
  // The value differs from the card's type in case and has a trailing space, and it still matches.
  EXPECT_TRUE(holdsFor(builder.build(), legacy(Legacy::onlyOwnCharactersHaveType, 0, "tidecaller ")));
}

TEST(AbilityConditions, SourceDependentRowsFailWithoutSource) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // Any card has at least 0 attached DON!!, so a failure here comes from the missing source and
  // not from the count.
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::attachedDonAtLeast, 0)));
  EXPECT_TRUE(holdsFor(state, legacy(Legacy::attachedDonAtLeast, 0), &state.players[0].leader));
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::sourceRested)));
}

TEST(AbilityConditions, ChoiceRowsNeverHoldAgainstTheBoard) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // The chosen answers live in a PendingEffect, which this route does not receive, so both
  // conditions come out false here. They are evaluated by the selected-choice functions tested
  // below.
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::selectedChoiceEquals, 0, "mode=a")));
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::selectedBoardTargetPowerAtMost, 9000, "target")));
}

TEST(AbilityConditions, RestedCardsCountLeaderStageCharactersAndCostAreaDon) {
  TestStateBuilder builder;
  builder.leaderOf("p1").rested = true;
  builder.stage("p1", CardDefinition::stage({.id = "TS-001", .name = "Harbour", .cost = 1})).rested = true;
  builder.character("p1", plainCharacter("TC-001", "Deckhand")).rested = true;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.costAreaDon("p1", 1, /*rested=*/true);
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  // One each from the Leader, the stage, the rested Character and the rested DON!! makes 4. The
  // active Character and the two active DON!! are left out, so a demand for 5 fails.
  EXPECT_EQ(detail::restedCardsCount(state.players[0]), 4);
  EXPECT_TRUE(holdsFor(state, legacy(Legacy::restedCardsAtLeast, 4)));
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::restedCardsAtLeast, 5)));
}

TEST(AbilityConditions, TurnRowsFollowTheActivePlayer) {
  TestStateBuilder builder;
  // p1 is still the player asked about, so with p2 active the two turn conditions swap their
  // results.
  builder.activePlayerId = "p2";
  const GameState state = builder.build();
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::yourTurn)));
  EXPECT_TRUE(holdsFor(state, legacy(Legacy::opponentTurn)));
}

TEST(AbilityConditions, YouDoNotControlCardNameLooksAtCharactersOnly) {
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "TL-010", .name = "Brannock", .power = 5000, .life = 5}));
  const GameState state = builder.build();
  // An empty name makes the condition fail, although p1 has no Characters at all. A blank value is
  // not read as a card that nobody controls.
  EXPECT_FALSE(holdsFor(state, legacy(Legacy::youDoNotControlCardName, 0, "")));
  // Brannock is p1's Leader, yet the condition holds, because a Leader does not count as a
  // controlled Character.
  EXPECT_TRUE(holdsFor(state, legacy(Legacy::youDoNotControlCardName, 0, "Brannock")));
}

TEST(AbilityConditions, SourcePowerCountsTheDonBonusOnItsOwnersTurn) {
  TestStateBuilder builder;
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  const GameState state = builder.build();
  EXPECT_TRUE(holdsFor(state, legacy(Legacy::sourcePowerAtLeast, 6000), &state.players[0].leader));
  // The copy changes just the active player. On p1's turn the attached DON!! lifts the Leader from
  // 5000 to 6000; on p2's turn the bonus is gone, and 5000 is below the 6000 asked for.
  EXPECT_FALSE(holdsFor(state.copyWith({.activePlayerId = "p2"}), legacy(Legacy::sourcePowerAtLeast, 6000),
                        &state.players[0].leader));
}

// ---- Board condition cost ----------------------------------------------------------------

EffectDefinition staticCostChange(EffectTarget target, std::int64_t amount) {
  return EffectDefinition(
      {.type = EffectType::modifierEffect, .target = target, .amount = amount, .modifierKind = EffectModifierKind::cost});
}

TEST(BoardConditionCost, IsNeverBelowZero) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", plainCharacter("TC-001", "Deckhand", 2));
  // 2 minus 5 would be -3, and the cost is held at 0, so a condition never compares against a
  // negative cost.
  character.costModifierThisTurn = -5;
  const GameState state = builder.build();
  EXPECT_EQ(detail::boardConditionCost(state, state.players[0].characters[0]), 0);
}

TEST(BoardConditionCost, IgnoresStaticCostChangesWhoseConditionsLookAtCosts) {
  TestStateBuilder builder;
  // An amount of 0 is met by any Character, so this condition does hold. The ability is skipped
  // for what its condition looks at: costs would otherwise depend on a condition that itself needs
  // the costs.
  const AbilityCondition costCondition = legacy(Legacy::youControlCharacterCostAtLeast, 0);
  builder.leader("p1", CardDefinition::leader(
                           {.id = "TL-020", .name = "Quartermaster", .power = 5000, .life = 5,
                            .abilities = {staticAbility("plain", {staticCostChange(EffectTarget::allOwnCharacters, 2)}),
                                          staticAbility("costly", {staticCostChange(EffectTarget::allOwnCharacters, 10)},
                                                        {costCondition})}}));
  builder.character("p1", plainCharacter("TC-001", "Deckhand", 2));
  const GameState state = builder.build();
  // The condition holds, yet its ability is left out: only the plain +2 counts.
  ASSERT_TRUE(holdsFor(state, costCondition));
  // Base cost 2 plus 2 gives 4; if the other ability were counted as well, it would be 14.
  EXPECT_EQ(detail::boardConditionCost(state, state.players[0].characters[0]), 4);
}

// ---- Selected choices ----------------------------------------------------------------------

PendingEffect pendingWith(OrderedMap<std::string, std::string> stored) {
  // The choice tests read just the stored selections; the remaining fields fill in a plausible
  // effect that belongs to p1's Leader.
  return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "p1:leader:1", .publicId = "TL-000", .ownerPlayerId = "p1"},
                       .sourceZone = "leader",
                       .ability = abilityFor(AbilityWindow::onPlay, "k"),
                       .storedSelectedTargets = std::move(stored)};
}

AbilityCondition choice(AbilityConditionCheck check, std::string value, std::int64_t amount = 0) {
  return AbilityCondition{.declaredKind = AbilityConditionKind::choice,
                          .declaredTarget = AbilityConditionTarget::selectedChoice,
                          .declaredCheck = check,
                          .amount = amount,
                          .value = std::move(value)};
}

TEST(SelectedChoiceConditions, EqualsNeedsAnEqualsSignInsideTheValue) {
  // The stored key made of a lone equals sign is a decoy. It shows that a value such as =draw is
  // refused for having no key, and is not looked up in some other way.
  const PendingEffect pending = pendingWith({{"mode", "draw"}, {"=", "x"}});
  struct Case {
    std::string value;
    bool expected;
  };
  // The value is split into a key and an expected answer: mode=draw looks up mode and compares the
  // stored draw. Both sides need text, so an empty key, an empty answer or no equals sign at all
  // fails.
  for (const Case& c : std::vector<Case>{{"mode=draw", true}, {"mode=trash", false}, {"=draw", false},
                                         {"mode=", false}, {"mode", false}}) {
    EXPECT_EQ(detail::selectedChoiceConditionMet(pending, choice(AbilityConditionCheck::equals, c.value)), c.expected)
        << c.value;
  }
  EXPECT_EQ(detail::selectedChoiceConditionKey(choice(AbilityConditionCheck::equals, "=draw")), std::nullopt);
  EXPECT_EQ(detail::selectedChoiceConditionExpectedValue(choice(AbilityConditionCheck::equals, "mode=draw"), "mode"),
            "draw");
}

TEST(SelectedChoiceConditions, AtLeastReadsAMissingCountAsZero) {
  // Stored answers are strings and are read as numbers here. A key that is absent counts as 0,
  // which meets at least 0 but not at least 1, while the stored 2 meets at most 2.
  const PendingEffect pending = pendingWith({{"count", "2"}});
  EXPECT_TRUE(detail::selectedChoiceConditionMet(pending, choice(AbilityConditionCheck::atLeast, "missing", 0)));
  EXPECT_FALSE(detail::selectedChoiceConditionMet(pending, choice(AbilityConditionCheck::atLeast, "missing", 1)));
  EXPECT_TRUE(detail::selectedChoiceConditionMet(pending, choice(AbilityConditionCheck::atMost, "count", 2)));
}

TEST(SelectedBoardTargetPower, ComparesTheChosenCardsCurrentPower) {
  TestStateBuilder builder;
  BoardCard& target = builder.character("p2", plainCharacter("TC-001", "Deckhand", 3, 4000));
  // The current power is 4000 plus 1000, so the card just passes a limit of 5000 and fails one of
  // 4000. A check of the printed power would pass both.
  target.powerModifierThisTurn = 1000;
  const std::string id = target.card.instanceId;
  const GameState state = builder.build();
  const AbilityCondition atMost5000{.declaredKind = AbilityConditionKind::choice,
                                    .declaredTarget = AbilityConditionTarget::selectedBoardTargetPower,
                                    .declaredCheck = AbilityConditionCheck::atMost,
                                    .amount = 5000,
                                    .value = "target"};
  EXPECT_TRUE(detail::selectedBoardTargetPowerConditionMet(state, pendingWith({{"target", id}}), atMost5000));
  AbilityCondition atMost4000 = atMost5000;
  atMost4000.amount = 4000;
  EXPECT_FALSE(detail::selectedBoardTargetPowerConditionMet(state, pendingWith({{"target", id}}), atMost4000));
  // Two ids fail even though both name the same card within the limit; the condition needs a
  // single chosen target.
  EXPECT_FALSE(detail::selectedBoardTargetPowerConditionMet(state, pendingWith({{"target", id + "," + id}}), atMost5000));
}

TEST(StoredSelections, MatchCardTypesOnlyWhenEveryIdIsFound) {
  TestStateBuilder builder;
  const GameCard inHand = builder.hand("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  const ImmutableList<CardType> characters{CardType::character};
  EXPECT_TRUE(detail::storedSelectionMatchesCardTypes(state, inHand.instanceId, characters));
  // A lone comma holds no ids, and that counts as no match instead of passing because nothing was
  // wrong. In the next check one unknown id spoils the list, although the other is a Character.
  EXPECT_FALSE(detail::storedSelectionMatchesCardTypes(state, ",", characters));
  EXPECT_FALSE(detail::storedSelectionMatchesCardTypes(state, inHand.instanceId + ",missing", characters));
  EXPECT_FALSE(detail::storedSelectionMatchesCardTypes(state, inHand.instanceId, {CardType::event}));
}

TEST(DonEventConditions, ReadTheirAmountsFromTheValue) {
  // The amount comes from the text after the equals sign, not from the amount field, and the type
  // plays no part in it. Text that is not a number gives no amount instead of 0.
  EXPECT_EQ(detail::donGivenAtLeastConditionAmount(AbilityCondition{.type = Legacy::yourTurn, .value = "donGivenAtLeast=2"}), 2);
  EXPECT_EQ(detail::donReturnedAtLeastConditionAmount(AbilityCondition{.type = Legacy::yourTurn, .value = "donReturnedAtLeast=x"}),
            std::nullopt);
}

TEST(AbilityConditions, LegacyAndTypedFormsOfOneConditionAreEquivalent) {
  const AbilityCondition typed{.declaredKind = AbilityConditionKind::activation,
                               .declaredTarget = AbilityConditionTarget::turnPlayer,
                               .declaredCheck = AbilityConditionCheck::ownTurn};
  // The two forms are compared by meaning: the legacy yourTurn equals a typed check of the turn
  // player for the own turn. The amount still takes part, so 0 against 1 makes two conditions of
  // the same type differ.
  EXPECT_TRUE(detail::abilityConditionsAreEquivalent({legacy(Legacy::yourTurn)}, {typed}));
  EXPECT_FALSE(detail::abilityConditionsAreEquivalent({legacy(Legacy::yourTurn)}, {legacy(Legacy::yourTurn, 1)}));
}

}  // namespace engine_conditions_test
}  // namespace zelk::engine
