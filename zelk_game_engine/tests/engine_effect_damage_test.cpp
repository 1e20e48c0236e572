/*
 * Checks how damage takes cards from a player's life, first through a battle
 * (detail::applyLeaderDamage) and then through a card effect (detail::dealOpponentDamageEffect and
 * detail::takeDamageEffect). Both routes can stop halfway: a taken life card may open a pending
 * Trigger choice, and whatever is left over has to be stored until that choice is answered. The
 * battle route keeps leftover damage and held events in the combat state, while the effect route
 * keeps its wait markers in the pending effect and its events in the game state. The tests build a
 * state, make a call on it and compare the returned state, because the input state is not changed.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_damage_test {

using testing::listener;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::TestStateBuilder;

// Gives the defender a leader under which a face-up life card goes to the bottom of the deck
// instead of opening a Trigger. No ability is set here, so the tests rely on the engine knowing
// the rule by other means. The static local keeps the returned reference valid after the call.
const CardDefinition& faceUpRuleLeader() {
  static const CardDefinition leader =
      CardDefinition::leader({.id = "ST13-003", .name = "Face-up Leader", .power = 5000, .life = 4});
  return leader;
}

// A life card with a Trigger ability of its own. Its key lets a test tell this Trigger from the
// "__life_damage_to_hand__" entry that the engine opens for a card without one.
const CardDefinition& triggerCard() {
  static const CardDefinition card = CardDefinition::character(
      {.id = "TT-001", .name = "Trigger card", .cost = 2, .power = 3000,
       .abilities = {AbilityDefinition{.key = "tt-001-trigger", .window = AbilityWindow::trigger}}});
  return card;
}

// Describes p1's leader attacking p2's leader, so p2 loses life and p1 is the winner if the damage
// is fatal. The instance ids are read from the given state, so the result only fits that state or
// a copy of it.
CombatState leaderAttack(const GameState& state) {
  return CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                     .attackerInstanceId = state.playerById("p1").leader.card.instanceId, .attackerIsLeader = true,
                     .targetInstanceId = state.playerById("p2").leader.card.instanceId, .targetIsLeader = true,
                     .step = CombatStep::counter};
}

// Puts the battle inside the state as well, since applyLeaderDamage receives both the state and
// its combat and the tests pass the same one twice.
GameState inBattle(const GameState& state) { return state.copyWith({.combat = leaderAttack(state)}); }

// Returns the end of the event log in its original order. The count is capped at the log's size,
// so asking for 2 lines of a 1-line log gives 1 line instead of stepping before the beginning.
std::vector<std::string> lastLines(const GameState& state, std::size_t count) {
  const auto& lines = state.eventLog.vector();
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

// Two damage meets one life card. The card is taken, nothing is left to deal (remaining is 0, not
// 1), and the surplus point does not lose the match, which happens only when damage starts with no
// life.
TEST(LeaderDamage, DoubleAttackAgainstOneLifeTakesThatCardThroughATriggerStep) {
  TestStateBuilder builder;
  const GameCard only = builder.life("p2", triggerCard());
  const GameState state = inBattle(builder.build());
  const GameState damaged = detail::applyLeaderDamage(state, *state.combat, 2, false);
  EXPECT_TRUE(damaged.playerById("p2").life.empty());
  ASSERT_TRUE(damaged.combat);
  EXPECT_EQ(damaged.combat->step, CombatStep::trigger);
  EXPECT_EQ(damaged.combat->remainingLifeDamage, 0);
  ASSERT_EQ(damaged.pendingEffects.size(), 1u);
  const PendingEffect& trigger = damaged.pendingEffects.front();
  EXPECT_EQ(trigger.ability.key, "tt-001-trigger");
  EXPECT_EQ(trigger.sourceCard.instanceId, only.instanceId);
  EXPECT_EQ(trigger.sourceZone, "life");
  EXPECT_EQ(trigger.ownerPlayerId, "p2");
  // The taken card's damage event waits in the battle with its Life-became-zero event.
  const auto& held = damaged.combat->deferredDamageEvents;
  // Stops the test here if the count is wrong, because the lines below index into the list.
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].kind, DamageDeferredEventKind::lifeBecameZero);
  EXPECT_EQ(held[1].kind, DamageDeferredEventKind::lifeDamageDealt);
  EXPECT_EQ(held[1].attackerInstanceId, state.combat->attackerInstanceId);
}

// The builder adds no life cards unless told to, so the first point of damage is already fatal.
// The battle is removed from the state together with the win, so later code cannot continue it.
TEST(LeaderDamage, NoLifeLeftLosesTheMatchToTheAttacker) {
  const GameState state = inBattle(TestStateBuilder().build());
  const GameState damaged = detail::applyLeaderDamage(state, *state.combat, 1, false);
  EXPECT_EQ(damaged.status, GameStatus::finished);
  EXPECT_EQ(damaged.winnerPlayerId, "p1");
  EXPECT_FALSE(damaged.combat);
  EXPECT_EQ(lastLines(damaged, 1), (std::vector<std::string>{"Player p2 takes fatal Leader damage."}));
}

// With the last argument true, life cards go to the trash and their Trigger is skipped, so both
// points are dealt in one call. The first card raises "removed" and "dealt"; the second also
// empties the life area, which puts "zero" between its own "removed" and "dealt".
TEST(LeaderDamage, BanishTrashesWithoutTriggerAndRaisesTheHeldEventsInOrderAtTheEnd) {
  const auto abilities = std::vector<AbilityDefinition>{listener(AbilityWindow::onLifeRemoved, "removed"),
                                                        listener(AbilityWindow::onLifeBecameZero, "zero")};
  TestStateBuilder builder;
  builder.leader("p2", listeningLeader("TL-050", abilities));
  builder.leader("p1", listeningLeader("TL-051", {listener(AbilityWindow::onLifeDamageDealt, "dealt")}));
  builder.life("p2", triggerCard());
  builder.life("p2", triggerCard());
  const GameState state = inBattle(builder.build());
  const GameState damaged = detail::applyLeaderDamage(state, *state.combat, 2, true);
  EXPECT_TRUE(damaged.playerById("p2").life.empty());
  EXPECT_EQ(damaged.playerById("p2").trash.size(), 2u);
  // Nothing waits on a Trigger: only the listeners, in the order the events were held back.
  EXPECT_EQ(pendingKeys(damaged), (std::vector<std::string>{"removed", "dealt", "removed", "zero", "dealt"}));
  // The battle stays open in its trigger step because listeners are still pending, but its held
  // events are gone: they have been turned into those pending entries and must not be raised
  // twice.
  ASSERT_TRUE(damaged.combat);
  EXPECT_TRUE(damaged.combat->deferredDamageEvents.empty());
  EXPECT_EQ(damaged.combat->step, CombatStep::trigger);

  // The same damage without listeners: 3 life less 2 leaves 1, nothing is pending, and the battle
  // closes within the same call.
  TestStateBuilder three;
  three.lifeCards("p2", 3);
  const GameState plain = inBattle(three.build());
  const GameState banished = detail::applyLeaderDamage(plain, *plain.combat, 2, true);
  EXPECT_EQ(banished.playerById("p2").life.size(), 1u);
  EXPECT_EQ(banished.playerById("p2").trash.size(), 2u);
  EXPECT_TRUE(banished.pendingEffects.empty());
  EXPECT_FALSE(banished.combat);
  EXPECT_EQ(lastLines(banished, 2), (std::vector<std::string>{"Leader damage resolved.", "Combat ends."}));
}

// The face-up card is taken first and costs one point without stopping the damage; the face-down
// card then takes the second point and opens the choice, so 2 - 1 - 1 = 0 remains. Had the
// face-down card come first, one point would still be waiting, as in the next test.
TEST(LeaderDamage, UnderTheFaceUpRuleAFaceUpCardGoesUnderTheDeckAndTheNextOpensTheTrigger) {
  TestStateBuilder builder;
  builder.leader("p2", faceUpRuleLeader());
  const GameCard up = builder.life("p2", triggerCard(), true);
  const GameCard down = builder.life("p2", testing::vanillaCharacter(), false);
  const GameState state = inBattle(builder.build());
  const GameState damaged = detail::applyLeaderDamage(state, *state.combat, 2, false);
  const GamePlayer& defender = damaged.playerById("p2");
  // back() on an empty deck is undefined behaviour, so the test must stop before reading it.
  ASSERT_FALSE(defender.deck.empty());
  EXPECT_EQ(defender.deck.back().instanceId, up.instanceId);
  EXPECT_TRUE(defender.life.empty());
  ASSERT_EQ(damaged.pendingEffects.size(), 1u);
  // The face-down card has no Trigger of its own.
  EXPECT_EQ(damaged.pendingEffects.front().ability.key, "__life_damage_to_hand__");
  EXPECT_EQ(damaged.pendingEffects.front().sourceCard.instanceId, down.instanceId);
  EXPECT_EQ(damaged.combat->remainingLifeDamage, 0);
}

// Only one card leaves life before the choice opens: 3 becomes 2, and the second point is stored
// in the battle. The banish flag is stored beside it so the later point is dealt in the same way
// as the first.
TEST(LeaderDamage, TheRemainingDamageWaitsWhileATriggerStepIsOpen) {
  TestStateBuilder builder;
  builder.lifeCards("p2", 3);
  const GameState state = inBattle(builder.build());
  const GameState damaged = detail::applyLeaderDamage(state, *state.combat, 2, false);
  EXPECT_EQ(damaged.playerById("p2").life.size(), 2u);
  EXPECT_EQ(damaged.combat->remainingLifeDamage, 1);
  EXPECT_FALSE(damaged.combat->remainingLifeDamageBanish);
  EXPECT_EQ(damaged.pendingEffects.front().sourceLifeIndex, 0);
}

// Builds a p1 effect that deals damage and then draws a card in step 2. The second effect gives
// the pending entry somewhere to continue, which shows whether the damage step moves on to it or
// skips it. The selection key "damage" is the name under which the finished damage is recorded.
PendingEffect damagingPending(std::string id, std::int64_t amount) {
  const EffectDefinition damage({.type = EffectType::dealOpponentDamage, .amount = amount, .selectionKey = "damage"});
  const EffectDefinition later({.type = EffectType::drawCards, .amount = 1, .resolutionStep = 2});
  return PendingEffect{.id = std::move(id), .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "deal", .window = AbilityWindow::onPlay,
                                                    .effects = {damage, later}}};
}

// Amount 2 still takes a single life card, so 3 becomes 2. The list changes from other, dealing to
// trigger, dealing, other: the new choice is resolved first, and the damaging effect comes
// directly after it even though it started behind another entry.
TEST(EffectDamage, TakesOneLifeCardWhateverTheAmountAndPutsTheTriggerFirst) {
  TestStateBuilder builder;
  builder.lifeCards("p2", 3);
  const PendingEffect other = damagingPending("pending-1-other", 1);
  const PendingEffect dealing = damagingPending("pending-2-deal", 2);
  const GameState state = builder.build().copyWith({.pendingEffects = ImmutableList<PendingEffect>({other, dealing})});
  const auto& effect = dealing.ability.effects.front();
  const detail::EffectExecution done = detail::dealOpponentDamageEffect(state, dealing, effect);
  ASSERT_FALSE(done.error);
  EXPECT_EQ(done.state.playerById("p2").life.size(), 2u);
  ASSERT_EQ(done.state.pendingEffects.size(), 3u);
  const PendingEffect& trigger = done.state.pendingEffects[0];
  EXPECT_EQ(trigger.ability.key, "__life_damage_to_hand__");
  EXPECT_EQ(done.state.pendingEffects[1].id, dealing.id);
  EXPECT_EQ(done.state.pendingEffects[2].id, other.id);
  ASSERT_TRUE(done.pendingEffect);
  // The updated entry is returned and also stored in the state. The two copies must stay equal, or
  // the caller would continue from different data than the state holds.
  EXPECT_EQ(done.state.pendingEffects[1], *done.pendingEffect);
  EXPECT_TRUE(done.pendingEffect->costsPaid);
  EXPECT_EQ(done.pendingEffect->resolutionStep, 2);
  // The draw in step 2 may not run yet: the entry names the Trigger it waits for and is marked as
  // a damage continuation, which hasPendingDirectDamageContinuation looks for at the end of this
  // test.
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__simultaneousWaitFor"), trigger.id);
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__directDamageContinuation"), "true");
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("damage"), "true");
  ASSERT_EQ(done.state.deferredAutoEvents.size(), 1u);
  EXPECT_EQ(done.state.deferredAutoEvents[0].kind, DeferredAutoEventKind::lifeDamageDealt);
  EXPECT_EQ(done.state.deferredAutoEvents[0].playerId, "p1");
  EXPECT_EQ(done.state.deferredAutoEvents[0].affectedPlayerId, "p2");
  EXPECT_TRUE(detail::hasPendingDirectDamageContinuation(done.state));
}

// Amount 0 returns an equal state even though p2 has no life, so the zero check comes before the
// fatal one. The second half uses takeDamageEffect, where p1 damages itself and p2 wins.
TEST(EffectDamage, AmountZeroDoesNothingAndNoLifeLosesTheMatchToTheGivenWinner) {
  const GameState empty = TestStateBuilder().build();
  const PendingEffect none = damagingPending("pending-1-deal", 0);
  const auto nothing = detail::dealOpponentDamageEffect(empty, none, none.ability.effects.front());
  EXPECT_EQ(nothing.state, empty);
  EXPECT_FALSE(nothing.pendingEffect);

  const PendingEffect one = damagingPending("pending-1-deal", 1);
  const auto fatal = detail::takeDamageEffect(empty, one, one.ability.effects.front());
  EXPECT_EQ(fatal.state.status, GameStatus::finished);
  EXPECT_EQ(fatal.state.winnerPlayerId, "p2");
  EXPECT_EQ(lastLines(fatal.state, 1), (std::vector<std::string>{"Player p1 takes fatal effect damage."}));
  ASSERT_TRUE(fatal.pendingEffect);
  // The last effect is in step 2, so the terminal step is 3. Moving there at once skips the draw,
  // which must not run after the match has ended.
  EXPECT_EQ(fatal.pendingEffect->resolutionStep, detail::terminalResolutionStep(one));
  EXPECT_EQ(detail::terminalResolutionStep(one), 3);
}

// No choice opens here, so there is nothing to wait for and the wait key must be absent; a
// leftover key would name an entry that does not exist. The continuation marker is still set.
TEST(EffectDamage, AFaceUpCardUnderTheFaceUpRuleGoesUnderTheDeckWithoutATrigger) {
  TestStateBuilder builder;
  builder.leader("p2", faceUpRuleLeader());
  const GameCard up = builder.life("p2", triggerCard(), true);
  const PendingEffect dealing = damagingPending("pending-1-deal", 1);
  const GameState state = builder.build().copyWith({.pendingEffects = ImmutableList<PendingEffect>({dealing})});
  const auto done = detail::dealOpponentDamageEffect(state, dealing, dealing.ability.effects.front());
  ASSERT_FALSE(done.error);
  EXPECT_EQ(done.state.playerById("p2").deck.back().instanceId, up.instanceId);
  EXPECT_EQ(done.state.pendingEffects.size(), 1u);
  ASSERT_TRUE(done.pendingEffect);
  EXPECT_FALSE(done.pendingEffect->storedSelectedTargets.contains("__simultaneousWaitFor"));
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__directDamageContinuation"), "true");
}

}  // namespace engine_effect_damage_test
}  // namespace zelk::engine
