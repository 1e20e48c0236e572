/*
 * Turns things that happen in a game, such as a card played, a knock-out or a change in Life, into
 * queued triggered effects, at once or after a delay. Most of the OrDefer functions ask one shared
 * test whether effects are pending or resolving, and then either call the matching queue function
 * or append a record to the state. Life events met in the trigger step of a combat go to a
 * separate list held by that combat. A flush later replays the general list in recorded order and
 * groups what it queued by owner. Every function takes a state and returns one, so the caller must
 * carry on with the result.
 */
#include "engine/engine_deferred_events.h"

#include <algorithm>

#include "engine/engine_pending.h"
#include "engine/engine_services.h"

namespace zelk::engine::detail {
namespace {

// False outside combat, so the callers need no combat check of their own before they record on it.
bool inTriggerStep(const GameState& state) { return state.combat && state.combat->step == CombatStep::trigger; }

// Fills only the kind and the player; the attacker fields stay unset, and
// queueDeferredLifeDamageDealt ignores an event without them.
GameState withDamageEvent(const GameState& state, DamageDeferredEventKind kind, const std::string& playerId) {
  return withDeferredDamageEvent(state, DamageDeferredEvent{.kind = kind, .playerId = playerId});
}

}  // namespace

// Either condition is enough: at depth 1 with an empty queue an event still waits, and so does one
// at depth 0 with a single effect queued. Only at depth 0 with an empty queue is it handled at
// once.
bool shouldDeferPendingTriggeredEvents(const GameState& state) {
  return state.pendingResolutionDepth >= 1 || !state.pendingEffects.empty();
}

// Appends at the end, which is what lets flushDeferredAutoEvents replay events in the order they
// happened. Equal events are kept as separate entries.
GameState withDeferredAutoEvent(const GameState& state, const DeferredAutoEvent& event) {
  return state.copyWith({.deferredAutoEvents = state.deferredAutoEvents.pushBack(event)});
}

// The list lives inside the combat, so without a combat there is nowhere to record and the state
// comes back unchanged. Callers that need the event kept must have a combat in progress.
GameState withDeferredDamageEvent(const GameState& state, const DamageDeferredEvent& event) {
  if (!state.combat) return state;
  return state.copyWith(
      {.combat = state.combat->copyWith({.deferredDamageEvents = state.combat->deferredDamageEvents.pushBack(event)})});
}

// The last argument here comes before the card and the zone in queueCardPlayed. When deferred, the
// zone the card came from is kept in originZone and the zone it is now in goes to sourceZone.
GameState queueCardPlayedOrDefer(const GameState& state, const std::string& ownerPlayerId, bool playedFromHand,
                                 const std::string& playedFromZone, const GameCard& card, const std::string& zone,
                                 bool playedUsingCharacterEffect) {
  if (!shouldDeferPendingTriggeredEvents(state)) {
    return queueCardPlayed(state, ownerPlayerId, playedFromHand, playedFromZone, playedUsingCharacterEffect, card, zone);
  }
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::cardPlayed,
                                                        .playerId = ownerPlayerId,
                                                        .sourceCard = card,
                                                        .sourceZone = zone,
                                                        .originZone = playedFromZone,
                                                        .playedFromHand = playedFromHand,
                                                        .playedUsingCharacterEffect = playedUsingCharacterEffect});
}

// In the record, playerId is the owner of the knocked-out card, while eventPlayerId is the player
// whose effect did it and may be absent. Whether the card's effects were negated is stored with
// the event, so the replay uses the value given at the time of the knock-out.
GameState afterCharacterKnockedOutOrDefer(const GameState& state, AbilityEventCause cause,
                                          const std::optional<std::string>& effectOwnerPlayerId,
                                          const std::string& ownerPlayerId, const GameCard& card,
                                          bool sourceEffectsNegated) {
  if (!shouldDeferPendingTriggeredEvents(state)) {
    return afterCharacterKnockedOut(state, cause, effectOwnerPlayerId, ownerPlayerId, card, sourceEffectsNegated);
  }
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::characterKo,
                                                        .playerId = ownerPlayerId,
                                                        .sourceCard = card,
                                                        .eventCause = cause,
                                                        .eventPlayerId = effectOwnerPlayerId,
                                                        .sourceEffectsNegated = sourceEffectsNegated});
}

// The amount travels in eventCount, so giving 3 at once is one event with a count of 3, not three
// events.
GameState queueDonGivenOrDefer(const GameState& state, const std::string& ownerPlayerId, std::int64_t count) {
  if (!shouldDeferPendingTriggeredEvents(state)) return queueDonGiven(state, ownerPlayerId, count);
  return withDeferredAutoEvent(
      state, DeferredAutoEvent{.kind = DeferredAutoEventKind::donGiven, .playerId = ownerPlayerId, .eventCount = count});
}

GameState queueDonReturnedOrDefer(const GameState& state, const std::string& ownerPlayerId, std::int64_t count) {
  if (!shouldDeferPendingTriggeredEvents(state)) return queueDonReturned(state, ownerPlayerId, count);
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::donReturned,
                                                        .playerId = ownerPlayerId, .eventCount = count});
}

GameState queueLifeAddedToHandOrDefer(const GameState& state, const std::string& ownerPlayerId) {
  // Tested before the general check, so in the trigger step the event goes to the combat's list
  // even when the effect queue is not empty. Swapping the two tests would send such events to the
  // general list.
  if (inTriggerStep(state)) return withDamageEvent(state, DamageDeferredEventKind::lifeAddedToHand, ownerPlayerId);
  if (!shouldDeferPendingTriggeredEvents(state)) return queueLifeAddedToHand(state, ownerPlayerId);
  return withDeferredAutoEvent(
      state, DeferredAutoEvent{.kind = DeferredAutoEventKind::lifeAddedToHand, .playerId = ownerPlayerId});
}

// The listener test comes first and covers all three routes: with no possible listener, nothing is
// queued or recorded. It is made when the Life is removed, and queueDeferredAutoEvent does not
// repeat it on replay.
GameState queueLifeRemovedOrDefer(const GameState& state, const std::string& ownerPlayerId, bool deferLifeRemoved) {
  if (!hasPotentialLifeRemovedListener(state, ownerPlayerId)) return state;
  // deferLifeRemoved forces the combat's list outside the trigger step too. It presupposes a
  // combat, since the event is stored there.
  if (deferLifeRemoved || inTriggerStep(state)) {
    return withDamageEvent(state, DamageDeferredEventKind::lifeRemoved, ownerPlayerId);
  }
  if (!shouldDeferPendingTriggeredEvents(state)) return queueLifeRemoved(state, ownerPlayerId);
  return withDeferredAutoEvent(state,
                               DeferredAutoEvent{.kind = DeferredAutoEventKind::lifeRemoved, .playerId = ownerPlayerId});
}

// Makes the same choice, in the same order, as queueLifeAddedToHandOrDefer: the combat's list in
// the trigger step, else the queue at once, else the general list.
GameState queueLifeBecameZeroOrDefer(const GameState& state, const std::string& ownerPlayerId) {
  if (inTriggerStep(state)) return withDamageEvent(state, DamageDeferredEventKind::lifeBecameZero, ownerPlayerId);
  if (!shouldDeferPendingTriggeredEvents(state)) return queueLifeBecameZero(state, ownerPlayerId);
  return withDeferredAutoEvent(
      state, DeferredAutoEvent{.kind = DeferredAutoEventKind::lifeBecameZero, .playerId = ownerPlayerId});
}

GameState queueTriggerActivatedOrDefer(const GameState& state, const std::string& ownerPlayerId) {
  if (!shouldDeferPendingTriggeredEvents(state)) return queueTriggerActivated(state, ownerPlayerId);
  return withDeferredAutoEvent(
      state, DeferredAutoEvent{.kind = DeferredAutoEventKind::triggerActivated, .playerId = ownerPlayerId});
}

GameState queueHandTrashedByEffectOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                          std::int64_t count) {
  // A count of 0 or less is no event at all, so the player is not entered in the per-turn record
  // either.
  if (count < 1) return state;
  GameState current = state;
  const auto& recorded = state.handTrashedByEffectThisTurnPlayerIds;
  // The per-turn record is written even when the event itself waits.
  if (std::find(recorded.begin(), recorded.end(), ownerPlayerId) == recorded.end()) {
    // A player is entered once per turn record however often this runs: trashing 2 cards and then
    // 1 leaves one entry but raises two events, with counts 2 and 1.
    current = current.copyWith({.handTrashedByEffectThisTurnPlayerIds = recorded.pushBack(ownerPlayerId)});
  }
  if (!shouldDeferPendingTriggeredEvents(current)) return queueHandTrashedByEffect(current, ownerPlayerId, count);
  return withDeferredAutoEvent(current, DeferredAutoEvent{.kind = DeferredAutoEventKind::handTrashedByEffect,
                                                          .playerId = ownerPlayerId, .eventCount = count});
}

GameState queueCharacterBecameRestedOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                            const GameCard& card) {
  // Only the rested card's own abilities are asked about, so a card with none for this window
  // leaves no record. The answer is taken now and not asked again on replay.
  if (!sourceHasAbilityForWindow(state, card, AbilityWindow::onCharacterBecameRested)) return state;
  if (!shouldDeferPendingTriggeredEvents(state)) {
    return queueCharacterBecameRested(state, ownerPlayerId, card, "character");
  }
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::characterBecameRested,
                                                        .playerId = ownerPlayerId, .sourceCard = card,
                                                        .sourceZone = "character"});
}

// Two cards are involved, and the record keeps them apart: sourceCard and sourceZone describe the
// rested card, effectSourceCard and originZone the card whose effect rested it. Likewise playerId
// and affectedPlayerId are the rested card's owner, and eventPlayerId is the effect's owner. The
// replay in queueDeferredAutoEvent must unpack them the same way.
GameState queueCharacterRestedByEffectOrDefer(const GameState& state, const std::string& effectOwnerPlayerId,
                                              const GameCard& effectSourceCard, const std::string& effectSourceZone,
                                              const GameCard& restedCard, const std::string& restedCardOwnerPlayerId) {
  if (!shouldDeferPendingTriggeredEvents(state)) {
    return queueCharacterRestedByEffect(state, effectOwnerPlayerId, effectSourceCard, effectSourceZone, restedCard,
                                        restedCardOwnerPlayerId, "character");
  }
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::characterRestedByEffect,
                                                        .playerId = restedCardOwnerPlayerId,
                                                        .sourceCard = restedCard,
                                                        .sourceZone = "character",
                                                        .effectSourceCard = effectSourceCard,
                                                        .originZone = effectSourceZone,
                                                        .eventCause = AbilityEventCause::effect,
                                                        .eventPlayerId = effectOwnerPlayerId,
                                                        .affectedPlayerId = restedCardOwnerPlayerId});
}

// Here playerId is the owner of the effect, not of the removed card, unlike the records for a
// rested or knocked-out character.
GameState queueCharacterRemovedByEffectOrDefer(const GameState& state, const std::string& effectOwnerPlayerId,
                                               const GameCard& removedCard, AbilityEventMovement movement) {
  if (!shouldDeferPendingTriggeredEvents(state)) {
    return queueCharacterRemovedByEffect(state, effectOwnerPlayerId, movement, removedCard);
  }
  return withDeferredAutoEvent(state, DeferredAutoEvent{.kind = DeferredAutoEventKind::characterRemovedByEffect,
                                                        .playerId = effectOwnerPlayerId,
                                                        .sourceCard = removedCard,
                                                        .eventCause = AbilityEventCause::effect,
                                                        .movement = movement});
}

// Replays one record by calling the queue functions directly. Going through the OrDefer versions
// would put events back on the list, since the first effect queued during a flush makes
// shouldDeferPendingTriggeredEvents true. Records lacking a field that their case tests for are
// dropped and the state is returned as it was.
GameState queueDeferredAutoEvent(const GameState& state, const DeferredAutoEvent& event) {
  // A cause of any is replayed as effect; every other cause passes through unchanged.
  const auto effectCause = [](AbilityEventCause cause) {
    return cause == AbilityEventCause::any ? AbilityEventCause::effect : cause;
  };
  switch (event.kind) {
    case DeferredAutoEventKind::cardDrawn: return queueCardDrawn(state, event.playerId);
    case DeferredAutoEventKind::cardPlayed:
      if (!event.sourceCard || !event.sourceZone) return state;
      // Without a recorded origin, the card counts as played from the zone it is in.
      return queueCardPlayed(state, event.playerId, event.playedFromHand, event.originZone.value_or(*event.sourceZone),
                             event.playedUsingCharacterEffect, *event.sourceCard, *event.sourceZone);
    case DeferredAutoEventKind::characterKo:
      if (!event.sourceCard) return state;
      return afterCharacterKnockedOut(state, effectCause(event.eventCause), event.eventPlayerId, event.playerId,
                                      *event.sourceCard, event.sourceEffectsNegated);
    case DeferredAutoEventKind::donGiven: return queueDonGiven(state, event.playerId, event.eventCount);
    case DeferredAutoEventKind::donReturned: return queueDonReturned(state, event.playerId, event.eventCount);
    case DeferredAutoEventKind::lifeAddedToHand: return queueLifeAddedToHand(state, event.playerId);
    case DeferredAutoEventKind::lifeRemoved: return queueLifeRemoved(state, event.playerId);
    case DeferredAutoEventKind::lifeBecameZero: return queueLifeBecameZero(state, event.playerId);
    case DeferredAutoEventKind::lifeDamageDealt:
      // If no affected player was recorded, the damage is taken to have hit the opponent of
      // playerId.
      return queueEffectLifeDamageDealt(state, event.playerId,
                                        event.affectedPlayerId.value_or(state.otherPlayerId(event.playerId)),
                                        effectCause(event.eventCause));
    case DeferredAutoEventKind::triggerActivated: return queueTriggerActivated(state, event.playerId);
    case DeferredAutoEventKind::handTrashedByEffect:
      return queueHandTrashedByEffect(state, event.playerId, event.eventCount);
    case DeferredAutoEventKind::characterBecameRested:
      if (!event.sourceCard || !event.sourceZone) return state;
      return queueCharacterBecameRested(state, event.playerId, *event.sourceCard, *event.sourceZone);
    case DeferredAutoEventKind::characterRestedByEffect:
      // All five optional fields are dereferenced below, so the whole set must be present; only
      // affectedPlayerId has a fallback, the rested card's owner.
      if (!event.sourceCard || !event.sourceZone || !event.effectSourceCard || !event.originZone ||
          !event.eventPlayerId) {
        return state;
      }
      return queueCharacterRestedByEffect(state, *event.eventPlayerId, *event.effectSourceCard, *event.originZone,
                                          *event.sourceCard, event.affectedPlayerId.value_or(event.playerId),
                                          *event.sourceZone);
    case DeferredAutoEventKind::characterRemovedByEffect:
      return queueCharacterRemovedByEffect(state, event.playerId, event.movement, event.sourceCard);
  }
  return state;
}

// Gives each owner a group id for one flush. The length of the event log goes into the prefix, so
// with 12 entries logged it is "deferredAuto-12"; two flushes at the same log length share a
// prefix.
GroupIds deferredAutoBatchGroupIds(const GameState& state) {
  std::vector<std::string> owners = activePlayerFirst(state);
  // With no active-player order to go by, the players are taken in the order the state lists them,
  // so owners still get groups.
  if (owners.empty()) {
    for (const auto& player : state.players) owners.push_back(player.playerId);
  }
  return simultaneousGroupIdsForOwners(state, "deferredAuto-" + std::to_string(state.eventLog.size()), owners);
}

// Does not test whether effects are pending or resolving: the caller picks the moment, and
// everything recorded is replayed at once.
GameState flushDeferredAutoEvents(const GameState& state) {
  if (state.deferredAutoEvents.empty()) return state;
  const ImmutableList<DeferredAutoEvent> recorded = state.deferredAutoEvents;
  // The list is emptied before the replay, so no event is handled twice, and one recorded while
  // replaying stays for a later flush instead of being wiped at the end.
  GameState current = state.copyWith({.deferredAutoEvents = ImmutableList<DeferredAutoEvent>{}});
  const GroupIds batch = deferredAutoBatchGroupIds(current);
  const std::size_t queueBefore = current.pendingEffects.size();
  for (const auto& event : recorded) {
    const std::size_t from = current.pendingEffects.size();
    current = queueDeferredAutoEvent(current, event);
    // Tags just the effects this event added, which relies on new effects being appended. With 2
    // effects queued before and 3 added, from is 2 and the entries at 2, 3 and 4 are retagged,
    // while the earlier ones keep their groups.
    current = retagPendingEffectsFromIndex(current, from, batch);
  }
  // Events that queued nothing leave no groups to order, but the state returned still has its list
  // emptied.
  if (current.pendingEffects.size() == queueBefore) return current;
  for (const auto& [playerId, groupId] : batch) {
    current = withSimultaneousOrderOwnerResolvers(current, groupId, playerId);
  }
  return current;
}

// Works on its own list of player ids, apart from the general one. That list is also emptied
// first, and a player listed twice is handled twice, in order.
GameState flushDeferredLifeAddedToHandEvents(const GameState& state) {
  if (state.deferredLifeAddedToHandPlayerIds.empty()) return state;
  const auto players = state.deferredLifeAddedToHandPlayerIds;
  GameState current = state.copyWith({.deferredLifeAddedToHandPlayerIds = ImmutableList<std::string>{}});
  for (const auto& playerId : players) current = queueLifeAddedToHand(current, playerId);
  return current;
}

// Needs a combat and both attacker fields; otherwise the event has no effect.
GameState queueDeferredLifeDamageDealt(const GameState& state, const DamageDeferredEvent& event) {
  if (!state.combat || !event.attackerPlayerId || !event.attackerInstanceId) return state;
  // The attacker and defender come from the event and not from the combat as it stands now. The
  // battle built here is only an argument for the call below; this function does not write it back
  // into the state.
  const CombatState battle = state.combat->copyWith({.attackerPlayerId = *event.attackerPlayerId,
                                                     .defenderPlayerId = event.playerId,
                                                     .attackerInstanceId = *event.attackerInstanceId,
                                                     .attackerIsLeader = event.attackerIsLeader});
  return queueLifeDamageDealt(state, battle);
}

}  // namespace zelk::engine::detail
