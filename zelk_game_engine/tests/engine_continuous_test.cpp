/*
 * Checks what a board yields while static abilities are in force: power, costs, counters, keywords
 * and whether a card's effects are negated. The helpers wrap effects in card definitions,
 * TestStateBuilder places those cards for p1 and p2, and build() gives the GameState that the
 * queries read. A builder can be changed and built again, and copyWith varies a finished state, so
 * a test can compare the same cards before and after one change. A write through a reference
 * returned by the builder reaches the setup and shows up at the next build().
 */
#include "engine/engine_continuous.h"

#include <gtest/gtest.h>

#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_continuous_test {

using namespace testing;
using detail::ContinuousEffects;

// The defaults make a plain addition without a filter. The key "target" leaves the amount
// unscaled: in ScaledAmountsFollowTheirSelectionKey 1000 stays 1000 under it. Other keys scale the
// amount or narrow the cards it reaches, so a test passes one when that is what it checks.
EffectDefinition modifier(EffectModifierKind kind, EffectTarget target, std::int64_t amount,
                          EffectModifierOperation operation = EffectModifierOperation::add, EffectFilter filter = {},
                          std::string selectionKey = "target") {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .amount = amount,
                           .filter = std::move(filter), .selectionKey = std::move(selectionKey),
                           .modifierKind = kind, .modifierOperation = operation});
}

// A grant carries no amount and no operation; the modifier kind marks the keyword field as the
// part that counts.
EffectDefinition keywordGrant(EffectTarget target, CardKeyword keyword) {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .keyword = keyword,
                           .modifierKind = EffectModifierKind::keyword});
}

// Life is fixed at 5 because no test here reads it. Power is passed only where a result depends on
// it, as the 6000 in BasePowerMarkers does.
CardDefinition leaderWith(std::string id, ImmutableList<AbilityDefinition> abilities, std::int64_t power = 5000) {
  return CardDefinition::leader(
      {.id = std::move(id), .name = "Leader " + id, .power = power, .life = 5, .abilities = std::move(abilities)});
}

// The given abilities replace whatever plainCharacter put there; they are not appended.
CardDefinition characterWith(std::string id, std::string name, std::int64_t cost, std::int64_t power,
                             ImmutableList<AbilityDefinition> abilities) {
  CardDefinition definition = plainCharacter(std::move(id), std::move(name), cost, power);
  definition.abilities = std::move(abilities);
  return definition;
}

// Whether the card is a Leader is worked out by comparing instance ids with that player's Leader,
// so callers can pass either kind. The playerId must be the side that holds the card: with the
// other side's id a Leader would be treated as a Character.
std::int64_t powerOf(const GameState& state, const std::string& playerId, const BoardCard& card) {
  const bool isLeader = state.playerById(playerId).leader.card.instanceId == card.card.instanceId;
  return ContinuousEffects::boardPower(state, playerId, card, isLeader);
}

TEST(ContinuousPower, AttachedDonAddsOnlyOnTheOwnersTurn) {
  TestStateBuilder builder;
  // Two DON!! at 1000 each lift the Leader from 5000 to 7000 while p1, the active player of a
  // freshly built state, has the turn.
  builder.attachDon("p1", builder.leaderOf("p1"), 2);
  const GameState state = builder.build();
  EXPECT_EQ(powerOf(state, "p1", state.players[0].leader), 7000);
  // Handing the turn to p2 leaves both DON!! attached, so the drop to 5000 comes from the turn
  // alone.
  EXPECT_EQ(powerOf(state.copyWith({.activePlayerId = "p2"}), "p1", state.players[0].leader), 5000);
}

TEST(ContinuousPower, TurnOverrideBeatsStaticOverrideAndAZeroOverrideIsSkipped) {
  TestStateBuilder builder;
  // Two static overrides compete for the same Character. The 0 stands first on purpose: if it
  // counted as an override, the base would read 0 or depend on the order of the list, while
  // skipping it leaves 8000.
  builder.leader("p1", leaderWith("TL-100", {staticAbility(
                                                "base", {modifier(EffectModifierKind::basePower, EffectTarget::ownCharacter,
                                                                  0, EffectModifierOperation::set),
                                                         modifier(EffectModifierKind::basePower, EffectTarget::ownCharacter,
                                                                  8000, EffectModifierOperation::set)})}));
  BoardCard& character = builder.character("p1", plainCharacter("TC-001", "Deckhand", 2, 3000));
  GameState state = builder.build();
  EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[0]), 8000);
  // The reference points into the builder, not into the state built above, so this value is not
  // seen until build() runs again. The 1000 is lower than the static 8000, which rules out a rule
  // that simply takes the highest override.
  character.basePowerOverrideThisTurn = 1000;
  state = builder.build();
  EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[0]), 1000);
}

TEST(ContinuousPower, BasePowerMarkers) {
  struct Case {
    const char* marker;
    std::int64_t amount;
    std::int64_t expected;
  };
  // The printed power is 2000, so a marker that is ignored would show as 2000. The first two
  // markers take their own amount. The third carries 0 and copies the Leader's 6000 instead; p1 is
  // given no hand cards here, which meets its low-hand condition.
  for (const Case& c : {Case{"setBasePower", 7000, 7000}, Case{"setBasePowerQuorvane", 9000, 9000},
                        Case{"setSourceBasePowerToLeaderPowerWhenLowHand", 0, 6000}}) {
    TestStateBuilder builder;
    builder.leader("p1", leaderWith("TL-101", {}, 6000));
    EffectDefinition marker = markerEffect(c.marker, c.amount);
    // The marker is aimed at the card that carries it, so the Character changes its own base
    // power.
    marker.target = EffectTarget::source;
    builder.character("p1", characterWith("TC-002", "Shifter", 3, 2000, {staticAbility("base", {marker})}));
    const GameState state = builder.build();
    EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[0]), c.expected) << c.marker;
  }
}

TEST(ContinuousPower, PowerMayBeNegativeWhileCostsStopAtZero) {
  TestStateBuilder builder;
  BoardCard& weak = builder.character("p1", plainCharacter("TC-001", "Deckhand", 2, 1000));
  // 1000 - 3000 is reported as -2000, without a floor.
  weak.powerModifierThisTurn = -3000;
  weak.costModifierThisTurn = -4;
  // The target is seen from the ability's owner, so p2's Leader reaches p1's Characters. The turn
  // modifier alone already gives 2 - 4 = -2, and this takes the cost further down; the query still
  // answers 0.
  builder.leader("p2", leaderWith("TL-102", {staticAbility(
                                                "tax", {modifier(EffectModifierKind::cost, EffectTarget::opponentCharacter,
                                                                 -3)})}));
  const GameState state = builder.build();
  EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[0]), -2000);
  EXPECT_EQ(ContinuousEffects::effectiveBoardCost(state, state.players[0].characters[0]), 0);
}

TEST(PlayCost, PrintedZeroAlwaysCostsZero) {
  TestStateBuilder builder;
  // For cards in hand a positive cost amount is a reduction: 2 means two cheaper, as the sums in
  // the next test show. Board costs above use negative amounts for the same direction.
  builder.leader("p1", leaderWith("TL-103", {staticAbility("cheaper", {modifier(EffectModifierKind::cost,
                                                                                 EffectTarget::ownHand, 2)})}));
  const GameCard free = builder.hand("p1", plainCharacter("TC-003", "Stowaway", 0, 1000));
  // A printed 0 stays 0 here. Reading the amount as an increase would give 2, and a missing floor
  // would give -2.
  EXPECT_EQ(ContinuousEffects::effectiveCardCost(builder.build(), "p1", free), 0);
}

TEST(PlayCost, LeaderSelfAndTemporaryReductionsAddUpAndStopAtZero) {
  TestStateBuilder builder;
  builder.leader("p1", leaderWith("TL-103", {staticAbility("cheaper", {modifier(EffectModifierKind::cost,
                                                                                 EffectTarget::ownHand, 2)})}));
  // The reduction is carried by the card it makes cheaper and names that card in its filter, so it
  // has to work while the card is still in hand.
  const EffectDefinition selfReduction =
      modifier(EffectModifierKind::cost, EffectTarget::ownHand, 1, EffectModifierOperation::add,
               EffectFilter{.names = {"Navigator"}});
  const CardDefinition navigator =
      characterWith("TC-004", "Navigator", 3, 4000, {staticAbility("self", {selfReduction})});
  const GameCard inHand = builder.hand("p1", navigator);
  GameState state = builder.build();
  // 3 printed, 2 off from the Leader and 1 off from the card itself give exactly 0, so losing
  // either reduction would show.
  EXPECT_EQ(ContinuousEffects::effectiveCardCost(state, "p1", inHand), 0);
  // One more reduction would bring the sum to -1. The source id "x" matches no card on the board,
  // so the entry counts by its owner alone.
  state = state.copyWith({.temporaryCostReductions = ImmutableList<TemporaryCostReduction>{
                              {.ownerPlayerId = "p1", .sourceInstanceId = "x", .amount = 1}}});
  EXPECT_EQ(ContinuousEffects::effectiveCardCost(state, "p1", inHand), 0);

  // Without the Leader: the self reduction and the temporary one give 3 - 1 - 1.
  TestStateBuilder plain;
  const GameCard alone = plain.hand("p1", navigator);
  GameState withTemporary = plain.build().copyWith({.temporaryCostReductions = ImmutableList<TemporaryCostReduction>{
                                                        {.ownerPlayerId = "p1", .sourceInstanceId = "x", .amount = 1}}});
  // The floor hides the temporary reduction in the case above. Here a reduction that is dropped
  // would read 2 instead of 1.
  EXPECT_EQ(ContinuousEffects::effectiveCardCost(withTemporary, "p1", alone), 1);
}

TEST(PlayCost, ASelfReductionOnTheBoardDoesNotReachHandCardsOfTheSameName) {
  TestStateBuilder builder;
  const CardDefinition navigator = characterWith(
      "TC-004", "Navigator", 3, 4000,
      {staticAbility("self", {modifier(EffectModifierKind::cost, EffectTarget::ownHand, 1,
                                       EffectModifierOperation::add, EffectFilter{.names = {"Navigator"}})})});
  // On the board the ability's filter still matches the name of the hand card below, and its
  // target is still the own hand. Name and target alone would therefore give 3 - 1 = 2.
  builder.character("p1", navigator);
  // The same name without the ability: the reduction belongs to the card that carries it, not to
  // its namesakes.
  const CardDefinition printedOnly = plainCharacter("TC-005", "Navigator", 3, 4000);
  const GameCard other = builder.hand("p1", printedOnly);
  EXPECT_EQ(ContinuousEffects::effectiveCardCost(builder.build(), "p1", other), 3);
}

TEST(CounterValue, PrintedCounterZeroMarkerAndSetThenAddInOrder) {
  TestStateBuilder builder;
  // The key "printedCounterZero" limits the bonus to cards whose printed counter is 0. The Cook
  // goes from 0 to 1000, while the Guard keeps 2000 and does not rise to 3000.
  builder.leader("p1", leaderWith("TL-104", {staticAbility(
                                                "counter", {modifier(EffectModifierKind::counter, EffectTarget::ownHand,
                                                                     1000, EffectModifierOperation::add, {},
                                                                     "printedCounterZero")})}));
  CardDefinition withCounter = plainCharacter("TC-006", "Guard", 2, 3000);
  withCounter.counter = 2000;
  const GameCard zero = builder.hand("p1", plainCharacter("TC-007", "Cook", 1, 2000));
  const GameCard printed = builder.hand("p1", withCounter);
  GameState state = builder.build();
  EXPECT_EQ(ContinuousEffects::counter(state, "p1", zero), 1000);
  EXPECT_EQ(ContinuousEffects::counter(state, "p1", printed), 2000);

  TestStateBuilder ordered;
  // The effects run in list order: the set turns the printed 2000 into 500, then the add makes
  // 1500. In the reverse order the set would come last and leave 500.
  ordered.leader("p1", leaderWith("TL-105", {staticAbility(
                                                "counter", {modifier(EffectModifierKind::counter, EffectTarget::ownHand,
                                                                     500, EffectModifierOperation::set),
                                                            modifier(EffectModifierKind::counter, EffectTarget::ownHand,
                                                                     1000)})}));
  const GameCard card = ordered.hand("p1", withCounter);
  EXPECT_EQ(ContinuousEffects::counter(ordered.build(), "p1", card), 1500);
}

TEST(Keywords, GrantsFromTheOpponentAndFromTheStageDoNotCount) {
  TestStateBuilder builder;
  // One grant is used for three sources, so the results differ only by where it comes from. Its
  // target is any Character, which means the target itself does not exclude p1's Deckhand.
  const AbilityDefinition grant = staticAbility("grant", {keywordGrant(EffectTarget::anyCharacter, CardKeyword::blocker)});
  builder.leader("p2", leaderWith("TL-106", {grant}));
  CardDefinition stage = CardDefinition::stage({.id = "TS-001", .name = "Watchtower", .cost = 1});
  stage.abilities = {grant};
  builder.stage("p1", stage);
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  GameState state = builder.build();
  EXPECT_FALSE(ContinuousEffects::hasKeyword(state, state.players[0].characters[0], CardKeyword::blocker));

  // The same grant on the own Leader does count. Without this check, the refusal above would also
  // pass if grants never worked at all.
  builder.leader("p1", leaderWith("TL-107", {grant}));
  state = builder.build();
  EXPECT_TRUE(ContinuousEffects::hasKeyword(state, state.players[0].characters[0], CardKeyword::blocker));
}

TEST(ContinuousPower, ScaledAmountsFollowTheirSelectionKey) {
  TestStateBuilder builder;
  builder.handCards("p1", 3);
  // Seven rested DON!! do not divide evenly by three: 7 / 3 gives 2 full groups, so the amount is
  // 2000. The remainder is dropped.
  builder.costAreaDon("p1", 7, /*rested=*/true);
  const CardDefinition event = CardDefinition::event({.id = "TE-001", .name = "Volley", .cost = 1});
  // Five Events give two pairs, hence 2000. With the ten Characters below the trash holds 15
  // cards, which is three groups of five and gives 3000; counting the whole trash in pairs would
  // give 7000.
  for (int i = 0; i < 5; ++i) builder.trash("p1", event);
  for (int i = 0; i < 10; ++i) builder.trash("p1", plainCharacter("TC-008", "Fallen"));
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  // A second Deckhand adds a card but no new name. Three Characters with two distinct names give
  // 2000.
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.character("p1", plainCharacter("TC-009", "Gunner"));
  const GameState state = builder.build();
  struct Case {
    const char* key;
    std::int64_t expected;
  };
  for (const Case& c : {Case{"perOwnHandCard", 3000}, Case{"sourcePowerPerThreeRestedDon", 2000},
                        Case{"perTwoEventsInTrash", 2000}, Case{"sourcePowerPerTwoEventsInTrash", 2000},
                        Case{"perOwnCharacterDistinctName", 2000}, Case{"perFiveOwnTrashCards", 3000},
                        Case{"target", 1000}}) {
    const EffectDefinition effect = modifier(EffectModifierKind::power, EffectTarget::source, 1000,
                                             EffectModifierOperation::add, {}, c.key);
    // The amount is asked for directly, with an effect that no card on the board carries, so
    // neither conditions nor a target take part in the result.
    EXPECT_EQ(ContinuousEffects::continuousPowerAmount(state, "p1", effect), c.expected) << c.key;
  }
}

TEST(Negation, ComesFromTheListsAndFromStaticNegatingEffects) {
  const auto negatedWithin = [](const GameState& state, const std::string& id) {
    return detail::cardEffectsAreNegated(state, id);
  };
  TestStateBuilder builder;
  // Instance ids are assigned when the card is placed and carry over into the built state, so the
  // id can be kept while states are copied.
  const std::string target = builder.character("p1", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  GameState state = builder.build();
  EXPECT_FALSE(negatedWithin(state, target));
  // Both this copy and the next start from the state without negation, which proves that either
  // list is enough by itself.
  EXPECT_TRUE(negatedWithin(state.copyWith({.negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{target}}),
                            target));
  EXPECT_TRUE(negatedWithin(state.copyWith({.cardEffectNegations = ImmutableList<CardEffectNegation>{
                                                {.targetInstanceId = target, .sourceInstanceId = "x",
                                                 .expiresAtEndOfTurnPlayerId = "p1"}}}),
                            target));

  // Everything of p1 that is not a Reef card is negated, the Leader included; the Stage never is.
  TestStateBuilder statics;
  // The filter names the cards that are spared, not the ones that are hit: whatever lies within
  // the target and does not match is negated.
  statics.leader("p1", leaderWith("TL-108", {staticAbility(
                                               "silence", {EffectDefinition({.type = EffectType::negateOwnNonMatchingEffects,
                                                                             .target = EffectTarget::ownLeaderOrCharacter,
                                                                             .filter = EffectFilter{.types = {"Reef"}}})})}));
  CardDefinition reef = plainCharacter("TC-010", "Reefling");
  reef.types = {"Reef"};
  const std::string spared = statics.character("p1", reef).card.instanceId;
  const std::string silenced = statics.character("p1", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  const std::string stage = statics.stage("p1", CardDefinition::stage({.id = "TS-002", .name = "Dock", .cost = 1})).card.instanceId;
  state = statics.build();
  EXPECT_FALSE(negatedWithin(state, spared));
  EXPECT_TRUE(negatedWithin(state, silenced));
  // The Leader silences itself too, yet its negation goes on working for the others: a source that
  // is negated by its own effect does not cancel that effect.
  EXPECT_TRUE(negatedWithin(state, state.players[0].leader.card.instanceId));
  // The Stage is no Reef card either. It is spared because the target covers Leader and Characters
  // only.
  EXPECT_FALSE(negatedWithin(state, stage));

  // A targeted negation takes exactly the cards its filter matches.
  TestStateBuilder targeted;
  // Here the filter names the cards that are hit, the reverse of the effect above. The Leader
  // stays out because the target is limited to Characters.
  targeted.leader("p1", leaderWith("TL-109", {staticAbility(
                                                 "mute", {EffectDefinition({.type = EffectType::negateTargetEffects,
                                                                            .target = EffectTarget::ownCharacter,
                                                                            .filter = EffectFilter{.names = {"Deckhand"}}})})}));
  const std::string muted = targeted.character("p1", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  const std::string heard = targeted.character("p1", reef).card.instanceId;
  state = targeted.build();
  EXPECT_TRUE(negatedWithin(state, muted));
  EXPECT_FALSE(negatedWithin(state, heard));
  EXPECT_FALSE(negatedWithin(state, state.players[0].leader.card.instanceId));
}

TEST(Negation, ANegatedSourceLosesItsModifiersAtOnce) {
  TestStateBuilder builder;
  const std::string source =
      builder.character("p1", characterWith("TC-011", "Drummer", 2, 2000,
                                            {staticAbility("drum", {modifier(EffectModifierKind::power,
                                                                             EffectTarget::allOwnCharacters, 1000)})}))
          .card.instanceId;
  // Placed second, so this is characters[1] in the checks below: 3000 printed and 1000 from the
  // Drummer.
  builder.character("p1", plainCharacter("TC-001", "Deckhand", 2, 3000));
  GameState state = builder.build();
  EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[1]), 4000);
  // Only the id list changes and the Drummer stays on the board, so the loss of 1000 comes from
  // its negation and not from its absence.
  state = state.copyWith({.negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{source}});
  EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[1]), 3000);
}

TEST(ReentrancyGuard, ACardWhoseModifierDependsOnItsOwnPowerReadsTheCycleAsNoFurtherModifier) {
  // +2000 while its power is at least 6000, and negated unless its power is at least
  // 6000: both questions lead back to the ability that asks them.
  const AbilityCondition powerful{.type = AbilityConditionType::sourcePowerAtLeast, .amount = 6000};
  // The "fade" filter matches from 6000 upwards, and what does not match is negated. Below 6000
  // the card therefore silences itself, and "grow" fails its condition as well.
  const auto synthetic = [&](std::int64_t basePower) {
    return characterWith(
        "TC-999", "Ouroboros", 4, basePower,
        {staticAbility("grow", {modifier(EffectModifierKind::power, EffectTarget::source, 2000)}, {powerful}),
         staticAbility("fade", {EffectDefinition({.type = EffectType::negateOwnNonMatchingEffects,
                                                  .target = EffectTarget::ownCharacter,
                                                  .filter = EffectFilter{.minPower = 6000}})})});
  };
  // At 5000 the inner question reads 5000, so the condition fails and nothing is added. At 6000
  // the inner reading is 6000 without the bonus: the condition holds, the filter matches, and the
  // outer answer is 8000.
  for (const auto& [basePower, expected] : std::vector<std::pair<std::int64_t, std::int64_t>>{{5000, 5000}, {6000, 8000}}) {
    TestStateBuilder builder;
    builder.character("p1", synthetic(basePower));
    const GameState state = builder.build();
    EXPECT_EQ(powerOf(state, "p1", state.players[0].characters[0]), expected) << basePower;
  }
}

TEST(ReentrancyGuard, AFullBoardOfMutuallyDependentBuffsSettles) {
  // Each Character lends +1000 to all its side's Characters while its own power is at
  // least 5000, so every buff depends on every other one on that side.
  const AbilityCondition powerful{.type = AbilityConditionType::sourcePowerAtLeast, .amount = 5000};
  TestStateBuilder builder;
  for (const char* player : {"p1", "p2"}) {
    for (int i = 0; i < 5; ++i) {
      // The base powers run from 4000 to 6000 in steps of 500. The first two Characters are below
      // the 5000 limit and lend their buff only because others lift them over it.
      builder.character(player, characterWith("TC-" + std::to_string(900 + i), "Drummer " + std::to_string(i), 3,
                                              4000 + 500 * i,
                                              {staticAbility("drum", {modifier(EffectModifierKind::power,
                                                                               EffectTarget::allOwnCharacters, 1000)},
                                                             {powerful})}));
    }
  }
  const GameState state = builder.build();
  for (std::size_t player = 0; player < 2; ++player) {
    for (std::size_t i = 0; i < 5; ++i) {
      const BoardCard& card = state.players[player].characters[i];
      // Five buffs of 1000 count for each Character, its own included: 4000 becomes 9000 and 6000
      // becomes 11000. Judging the condition by base power alone would leave three buffs and give
      // 7000 for the first. Buffs leaking over from the other side would add more.
      EXPECT_EQ(powerOf(state, state.players[player].playerId, card), 9000 + 500 * static_cast<std::int64_t>(i));
    }
  }
}

TEST(StageAsBoardCard, KeepsOnlyCardAndFlags) {
  const StageCard stage{.card = {.instanceId = "s", .publicId = "TS-001", .ownerPlayerId = "p1"}, .rested = true,
                        .skipNextRefreshActive = true};
  const BoardCard seen = detail::stageAsBoardCard(stage);
  // The comparison covers the whole BoardCard, so fields not named here must have their defaults.
  // The base power is 0 because a Stage has none to pass on.
  EXPECT_EQ(seen, (BoardCard{.card = stage.card, .rested = true, .basePower = 0, .skipNextRefreshActive = true}));
}

}  // namespace engine_continuous_test
}  // namespace zelk::engine
