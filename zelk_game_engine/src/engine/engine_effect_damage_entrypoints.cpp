/*
 * Resolves damage that an effect deals to one player by returning a new GameState and, where the
 * effect must wait or end, a changed copy of its pending entry. With no Life left it finishes the
 * match. Otherwise the front Life card either goes straight to the bottom of the deck or leaves
 * Life and gets a pending step of its own, which is put ahead of the damaging effect. The public
 * wrappers differ only in who is hit, who deals and who wins.
 */
#include "engine/engine_effect_damage_entrypoints.h"

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

DeferredAutoEvent lifeDamageDealtAutoEvent(const std::string& dealingPlayerId, const std::string& damagedPlayerId) {
  return DeferredAutoEvent{.kind = DeferredAutoEventKind::lifeDamageDealt,
                           .playerId = dealingPlayerId,
                           .eventCause = AbilityEventCause::effect,
                           .affectedPlayerId = damagedPlayerId,
                           .eventCount = 1,
                           .movement = AbilityEventMovement::any};
}

// The damaging effect's own step counts as answered while it waits for what it set off.
PendingEffect continuationPending(const PendingEffect& pending, const EffectDefinition& effect,
                                  const std::optional<std::string>& waitFor) {
  // Earlier answers are kept and the markers added to them. The id to wait for is stored only when
  // a step was queued, and the value "true" under the effect's own selection key marks that choice
  // as answered.
  auto stored = pending.storedSelectedTargets;
  if (waitFor) stored = stored.set("__simultaneousWaitFor", *waitFor);
  stored = stored.set("__directDamageContinuation", "true").set(effect.selectionKey, "true");
  return pending.copyWith({.costsPaid = true,
                           .resolutionStep = directDamageContinuationStep(pending),
                           .resolutionProgress = 0,
                           .storedSelectedTargets = stored});
}

}  // namespace

EffectExecution effectDamagePlayer(const GameState& state, const PendingEffect& pending,
                                   const EffectDefinition& effect, const std::string& damagedPlayerId,
                                   const std::string& dealingPlayerId,
                                   const std::optional<std::string>& winnerIfFatal) {
  // An amount below 1 or an unknown player is no error: the state comes back unchanged and no
  // pending entry is set.
  if (effect.amount < 1) return EffectExecution{.state = state};
  const GamePlayer* damaged = findPlayer(state, damagedPlayerId);
  if (!damaged) return EffectExecution{.state = state};
  // Life is checked before a card is taken, so losing the last card is not fatal here; only damage
  // that arrives with Life already empty ends the match.
  if (damaged->life.empty()) {
    const PendingEffect ended =
        pending.copyWith({.resolutionStep = terminalResolutionStep(pending), .resolutionProgress = 0});
    return EffectExecution{
        .state = finishMatch(state, winnerIfFatal, damaged->displayName + " takes fatal effect damage."),
        .pendingEffect = ended};
  }
  // From here on Life holds at least one card, which is what makes front() valid.
  const LifeCard taken = damaged->life.front();
  if (taken.faceUp && faceUpLifeToHandGoesBottomDeck(state, damagedPlayerId, taken.card, true)) {
    CardZoneMoveResult moved = applyCardZoneMove(state, taken.card, CardZoneMoveDestination::bottomDeck,
                                                 damagedPlayerId, CardZoneMoveSource::life);
    if (moved.error) return EffectExecution{.state = state, .error = moved.error};
    GameState current = std::move(moved.state);
    // This tests the state after the move, so it fires only when the moved card was the last one.
    if (current.playerById(damagedPlayerId).life.empty()) current = queueLifeBecameZeroOrDefer(current, damagedPlayerId);
    current = withDeferredAutoEvent(current, lifeDamageDealtAutoEvent(dealingPlayerId, damagedPlayerId));
    // No step was queued for the card on this path, so the continuation carries no id to wait for.
    const PendingEffect waiting = continuationPending(pending, effect, std::nullopt);
    return EffectExecution{.state = std::move(current), .pendingEffect = waiting};
  }

  const AbilityDefinition* trigger =
      abilityForWindow(cardDefinition(state, taken.card.publicId), AbilityWindow::trigger);
  GameState current = removeLifeCard(state, damagedPlayerId, taken.card);
  current = withDeferredAutoEvent(current, lifeDamageDealtAutoEvent(dealingPlayerId, damagedPlayerId));
  // The damaging effect is taken out of the queue here and put back below as its waiting copy;
  // leaving it in would queue it twice.
  std::vector<PendingEffect> others;
  for (const auto& entry : current.pendingEffects) {
    if (entry.id != pending.id) others.push_back(entry);
  }
  // The ids present before queueing are noted so that the new entry can be told apart afterwards.
  std::vector<std::string> noted;
  for (const auto& entry : others) noted.push_back(entry.id);
  current = current.copyWith({.pendingEffects = ImmutableList<PendingEffect>(others)});
  // A card without a Trigger still gets a step, the one that puts it in hand, so both cases
  // continue the same way.
  current = queueExplicitAbility(current, trigger ? *trigger : lifeDamageToHandAbility(), damagedPlayerId, taken.card,
                                 "life", {.forcePending = true, .sourceLifeFaceUp = taken.faceUp, .sourceLifeIndex = 0});
  std::optional<PendingEffect> lifeTrigger;
  for (const auto& entry : current.pendingEffects) {
    if (!containsId(noted, entry.id)) lifeTrigger = entry;
  }
  if (!lifeTrigger) return EffectExecution{.state = state, .error = "Could not queue damage processing."};
  const PendingEffect waiting = continuationPending(pending, effect, lifeTrigger->id);
  // The order matters: the Life card's step comes first, the waiting effect second, then the
  // earlier entries in their old order. With A and B pending, the queue becomes step, waiting, A,
  // B.
  std::vector<PendingEffect> queue{*lifeTrigger, waiting};
  for (const auto& entry : current.pendingEffects) {
    if (containsId(noted, entry.id)) queue.push_back(entry);
  }
  return EffectExecution{.state = current.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))}),
                         .pendingEffect = waiting};
}

// The owner is both dealer and victim, so the other player is named as winner if the damage is
// fatal.
EffectExecution takeDamageEffect(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect) {
  return effectDamagePlayer(state, pending, effect, pending.ownerPlayerId, pending.ownerPlayerId,
                            state.otherPlayerId(pending.ownerPlayerId));
}

EffectExecution dealOpponentDamageEffect(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  return effectDamagePlayer(state, pending, effect, state.otherPlayerId(pending.ownerPlayerId), pending.ownerPlayerId,
                            pending.ownerPlayerId);
}

}  // namespace zelk::engine::detail
