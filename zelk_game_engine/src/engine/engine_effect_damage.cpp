/*
 * Turns Leader damage in a battle into a new game state, with the progress kept in the combat
 * record the state carries. applyLeaderDamage takes Life from the front of the list: a banished
 * card or one under the face-up rule moves on inside the loop, while any other card opens a
 * Trigger step and ends the call with the damage still owed stored in the combat. Life events
 * collect in that same record and are raised by flushDeferredDamageEvents, which the loop reaches
 * only once no damage remains. The two step helpers at the end work out resolution step numbers
 * from a pending effect's ability.
 */
#include "engine/engine_effect_damage.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// The state's own combat wins because it carries the events held back so far; the combat passed in
// may be an older copy without them.
CombatState combatOf(const GameState& state, const CombatState& given) { return state.combat ? *state.combat : given; }

// A card Banish trashes or the face-up Life rule sends to the deck bottom: no Trigger step.
struct SkippedTrigger {
  GameState state;
  std::optional<std::string> error{};
};

// A failed move hands back the state it was given, with no event added. Otherwise lifeBecameZero
// is held ahead of lifeDamageDealt, and the flush keeps that order.
SkippedTrigger takeWithoutTrigger(const GameState& state, const CombatState& combat, const LifeCard& top,
                                  CardZoneMoveDestination destination) {
  const std::string& defenderId = combat.defenderPlayerId;
  CardZoneMoveResult moved =
      applyCardZoneMove(state, top.card, destination, defenderId, CardZoneMoveSource::life, {.deferLifeRemoved = true});
  if (moved.error) return {state, moved.error};
  GameState current = std::move(moved.state);
  if (current.playerById(defenderId).life.empty()) {
    current = withDeferredDamageEvent(
        current, DamageDeferredEvent{.kind = DamageDeferredEventKind::lifeBecameZero, .playerId = defenderId});
  }
  return {withDeferredDamageEvent(current, lifeDamageDealtDeferredEvent(combat))};
}

GameState openTriggerStep(const GameState& state, const CombatState& combat, const LifeCard& taken,
                          std::int64_t remaining) {
  const std::string& defenderId = combat.defenderPlayerId;
  const AbilityDefinition* trigger = abilityForWindow(cardDefinition(state, taken.card.publicId), AbilityWindow::trigger);
  // A card with no Trigger ability still gets a pending ability, so both cases follow the same
  // path.
  const AbilityDefinition ability = trigger ? *trigger : lifeDamageToHandAbility();
  GameState current = removeLifeCard(state, defenderId, taken.card, true);
  const CombatState held = combatWithDeferredDamageEvent(combatOf(current, combat), lifeDamageDealtDeferredEvent(combat));
  current = current.copyWith({.combat = held});
  current = queueExplicitAbility(current, ability, defenderId, taken.card, "life",
                                 {.forcePending = true, .sourceLifeFaceUp = taken.faceUp, .sourceLifeIndex = 0});
  // Built from held, so this replaces whatever combat the queued state has. The held event
  // survives because held already contains it.
  return current.copyWith({.combat = held.copyWith({.step = CombatStep::trigger,
                                                    .remainingLifeDamage = remaining,
                                                    .remainingLifeDamageBanish = false})});
}

}  // namespace

// A defender with no Life at the start loses the match, even for an amount of zero; an unknown
// defender leaves the state unchanged.
GameState applyLeaderDamage(const GameState& state, const CombatState& combat, std::int64_t amount, bool banish) {
  const std::string& defenderId = combat.defenderPlayerId;
  const GamePlayer* defender = findPlayer(state, defenderId);
  if (!defender) return state;
  if (defender->life.empty()) {
    return finishMatch(state, combat.attackerPlayerId, defender->displayName + " takes fatal Leader damage.");
  }
  // Damage beyond the Life left is dropped, not fatal: 2 damage against 1 Life gives 1 here, and
  // the match goes on.
  std::int64_t remaining = std::min(amount, static_cast<std::int64_t>(defender->life.size()));
  GameState current = state;
  while (remaining > 0) {
    const auto& life = current.playerById(defenderId).life;
    if (life.empty()) return finishCombat(current, "Leader damage resolved.");
    const LifeCard top = life.front();
    // Counted down before the card is handled, so the Trigger step stores only what is owed after
    // it: 2 damage against 3 Life stores 1.
    --remaining;
    // Banish takes precedence, so a face-up card is trashed and the rule is not consulted.
    const bool faceUpRule = !banish && top.faceUp && faceUpLifeToHandGoesBottomDeck(current, defenderId, top.card, true);
    if (!banish && !faceUpRule) return openTriggerStep(current, combat, top, remaining);
    SkippedTrigger taken = takeWithoutTrigger(
        current, combat, top, banish ? CardZoneMoveDestination::trash : CardZoneMoveDestination::bottomDeck);
    // Cards taken earlier in the loop stay taken; only the failed move is missing from current.
    if (taken.error) return finishCombat(current, *taken.error);
    current = std::move(taken.state);
  }
  current = current.copyWith({.combat = combatOf(current, combat).copyWith(
                                  {.step = CombatStep::trigger, .remainingLifeDamage = 0,
                                   .remainingLifeDamageBanish = false})});
  const GameState flushed = flushDeferredDamageEvents(current);
  // More pending effects than before means an event queued something, so the combat stays open for
  // it.
  if (flushed.pendingEffects.size() > current.pendingEffects.size()) return flushed;
  return finishCombat(flushed, "Leader damage resolved.");
}

CombatState combatWithDeferredDamageEvent(const CombatState& combat, const DamageDeferredEvent& event) {
  return combat.copyWith({.deferredDamageEvents = combat.deferredDamageEvents.pushBack(event)});
}

DamageDeferredEvent lifeDamageDealtDeferredEvent(const CombatState& combat) {
  return DamageDeferredEvent{.kind = DamageDeferredEventKind::lifeDamageDealt,
                             .playerId = combat.defenderPlayerId,
                             .attackerPlayerId = combat.attackerPlayerId,
                             .attackerInstanceId = combat.attackerInstanceId,
                             .attackerIsLeader = combat.attackerIsLeader};
}

GameState flushDeferredDamageEvents(const GameState& state) {
  if (!state.combat || state.combat->deferredDamageEvents.empty()) return state;
  // The loop walks its own copy, so an event held back while another is being raised stays in the
  // new state's list and is not raised in this pass.
  const ImmutableList<DamageDeferredEvent> events = state.combat->deferredDamageEvents;
  GameState current =
      state.copyWith({.combat = state.combat->copyWith({.deferredDamageEvents = ImmutableList<DamageDeferredEvent>{}})});
  for (const auto& event : events) {
    switch (event.kind) {
      case DamageDeferredEventKind::lifeDamageDealt: current = queueDeferredLifeDamageDealt(current, event); break;
      case DamageDeferredEventKind::lifeAddedToHand: current = queueLifeAddedToHand(current, event.playerId); break;
      case DamageDeferredEventKind::lifeRemoved: current = queueLifeRemoved(current, event.playerId); break;
      case DamageDeferredEventKind::lifeBecameZero: current = queueLifeBecameZero(current, event.playerId); break;
    }
  }
  return current;
}

const AbilityDefinition& lifeDamageToHandAbility() {
  static const AbilityDefinition ability{.key = "__life_damage_to_hand__",
                                         .window = AbilityWindow::trigger,
                                         .optional = true,
                                         .oncePerTurn = false,
                                         .resolutionMode = AbilityResolutionMode::queued};
  return ability;
}

// Counts the current step as well as the effects: at step 2 with effects at 0, 1 and 3 the result
// is 4, and with no effects it is 3.
std::int64_t terminalResolutionStep(const PendingEffect& pending) {
  std::int64_t last = pending.resolutionStep;
  for (const auto& effect : pending.ability.effects) last = std::max(last, effect.resolutionStep);
  return last + 1;
}

// Picks the lowest step above the current one, whatever the list order: at step 1 with effects at
// 5, 1 and 3 the result is 3. At step 5 nothing is higher, so it is 6.
std::int64_t directDamageContinuationStep(const PendingEffect& pending) {
  std::optional<std::int64_t> next;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep > pending.resolutionStep && (!next || effect.resolutionStep < *next)) {
      next = effect.resolutionStep;
    }
  }
  return next ? *next : terminalResolutionStep(pending);
}

}  // namespace zelk::engine::detail
