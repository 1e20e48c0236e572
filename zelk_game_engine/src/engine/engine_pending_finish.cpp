/*
 * Closes a pending effect and sets the game going again. finishPendingResolution first settles
 * where a Life card ends up, then takes the effect off the queue, and only then lets waiting
 * effects, follow-up hooks, deferred events and repeats run on the shortened queue.
 * continueAfterPendingResolution comes last and moves the combat or the turn forward once nothing
 * is pending. Data passed between effects travels as text in storedSelectedTargets, under keys
 * that begin with two underscores. The order matters, because the later steps look at which
 * entries are still queued.
 */
#include "engine/engine_pending_finish.h"

#include <algorithm>
#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

bool storedFlag(const PendingEffect& pending, const std::string& key) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  return value && *value == "true";
}

// The fallback is used only when the key is absent; a stored empty text is returned as it is.
std::string storedOr(const PendingEffect& pending, const std::string& key, std::string fallback) {
  const std::string* value = pending.storedSelectedTargets.find(key);
  return value ? *value : std::move(fallback);
}

bool holdsInstance(const ImmutableList<GameCard>& cards, const std::string& instanceId) {
  return std::any_of(cards.begin(), cards.end(), [&](const GameCard& card) { return card.instanceId == instanceId; });
}

}  // namespace

GameState finishPendingResolution(const GameState& state, const PendingEffect& pending, bool resolved,
                                  const FinishPendingOptions& options) {
  // The end of the match has already put every held card back and emptied the queue.
  if (state.status == GameStatus::finished) return state;
  GameState current = state;
  // The two Life placements exclude each other: a card sent to the hand here is not considered for
  // the trash below.
  if (options.moveLifeCardToHand) {
    current = moveLifeCardToHand(current, pending.ownerPlayerId, pending.sourceCard, options.moveLifeCardSourceFaceUp);
  }
  // A used Trigger card is in no zone while it resolves, so it is trashed here unless a later step
  // still moves it or an effect has already placed it. For example, an accepted Trigger whose cost
  // is declined has resolved false and triggerAccepted true, and its card goes to the trash.
  if (pending.sourceZone == "life" && (resolved || pending.triggerAccepted) && !options.moveLifeCardToHand &&
      !lifeTriggerSourceCanMoveOnFutureStep(pending) && !lifeTriggerSourceIsInKnownDestination(current, pending)) {
    current = trashPendingLifeTriggerSource(current, pending);
  }
  // A declined ability does not use up its once-per-turn limit.
  if (resolved && pending.ability.oncePerTurn) {
    current = markAbilityUsed(current, pending.sourceCard.instanceId, pending.ability.key);
  }
  // Has to come before the waiters are released: they count the queued members of their group, and
  // a finished member still in the queue would turn a count of 1 into 2 and ask for an order that
  // is not needed.
  current = removePending(current, pending);
  if (resolved) current = applyPendingDralvoLeaderHandTrashDraw(current, pending);
  current = releaseSimultaneousWaitersAfterResolved(current, pending);
  current = runAfterResolutionHooks(current, pending);
  // Deferred events stay deferred while direct damage still has a part to deal. Automatic events
  // are flushed first, then those for Life cards added to the hand.
  if (!hasPendingDirectDamageContinuation(current)) {
    current = flushDeferredLifeAddedToHandEvents(flushDeferredAutoEvents(current));
  }
  if (resolved && pendingShouldRepeat(pending)) current = continuePendingRepeat(current, pending);
  return options.continueAfterResolution ? continueAfterPendingResolution(current) : current;
}

// Takes at most one combat branch per call and does nothing to the combat while an effect is
// queued.
GameState continueAfterPendingResolution(const GameState& state) {
  GameState current = state;
  if (current.combat && current.pendingEffects.empty()) {
    // Refers into current, so it must not be read again after a branch has assigned current.
    const CombatState& combat = *current.combat;
    // The Trigger step is exempt, so that combat is closed by finishCombatAfterTrigger even if one
    // of its cards is gone.
    if (combat.step != CombatStep::trigger && !combatCardsPresent(current, combat)) {
      current = finishCombat(current, "Combat ends because a combat card left play.");
    } else if (combat.step == CombatStep::attack) {
      current = current.copyWith({.combat = combat.copyWith({.step = CombatStep::block})});
    } else if (combat.step == CombatStep::block && combat.blockerUsed) {
      current = stabilizeNoDecisionCombat(std::move(current));
    } else if (combat.step == CombatStep::trigger) {
      current = finishCombatAfterTrigger(current);
    }
  }
  // Checked on the updated state, since ending the combat may have queued new effects or finished
  // the match; in both cases the next turn must not start.
  if (current.phase == GamePhase::end && current.pendingEffects.empty() && current.status == GameStatus::inProgress) {
    current = startNextTurn(current);
  }
  return current;
}

// --- After-resolution hooks -------------------------------------------------------------

std::vector<AfterResolutionHook> afterResolutionHooksForPending(const PendingEffect& pending) {
  // Gives one hook at most: an Event activation is looked at first and hides an attack
  // continuation stored on the same effect.
  if (pending.afterResolutionEventActivatorId) {
    return {AfterResolutionHook{.type = AfterResolutionHookType::eventActivated,
                                .playerId = *pending.afterResolutionEventActivatorId,
                                .eventBaseCost = pending.afterResolutionEventBaseCost}};
  }
  // The attack was set aside in stored texts. A missing attacker falls back to the effect's own
  // source card, and a leader target is recognised only by the text "true".
  if (storedFlag(pending, "__attackTaxContinuation")) {
    return {AfterResolutionHook{.type = AfterResolutionHookType::attackTaxPaid,
                                .playerId = pending.ownerPlayerId,
                                .attackerInstanceId = storedOr(pending, "__attackTaxAttacker", pending.sourceCard.instanceId),
                                .targetInstanceId = storedOr(pending, "__attackTaxTarget", ""),
                                .targetIsLeader = storedFlag(pending, "__attackTaxTargetIsLeader")}};
  }
  return {};
}

GameState runAfterResolutionHooks(const GameState& state, const PendingEffect& pending) {
  GameState current = state;
  for (const auto& hook : afterResolutionHooksForPending(pending)) {
    if (hook.type == AfterResolutionHookType::eventActivated) {
      current = queueEventActivated(current, hook.playerId, hook.eventBaseCost);
      continue;
    }
    // Rebuilds the attack declaration from the hook's ids, so that the attack set aside can carry
    // on from startDeclaredAttack.
    const GameAction attack{.type = GameActionType::declareAttack,
                            .playerId = hook.playerId,
                            .cardInstanceId = hook.attackerInstanceId,
                            .targetInstanceId = hook.targetInstanceId,
                            .targetIsLeader = hook.targetIsLeader,
                            .activate = true};
    current = startDeclaredAttack(current, attack);
  }
  return current;
}

// --- Simultaneous waiters ---------------------------------------------------------------

GameState releaseSimultaneousWaitersAfterResolved(const GameState& state, const PendingEffect& finished) {
  std::vector<PendingEffect> queue = state.pendingEffects.vector();
  std::vector<std::string> released;
  // All markers are cleared before any resolver is assigned, so the second loop sees every
  // released effect as ready. Only ids are kept, because the entries are replaced along the way.
  for (auto& entry : queue) {
    const std::string* waitsFor = entry.storedSelectedTargets.find("__simultaneousWaitFor");
    if (!waitsFor || *waitsFor != finished.id) continue;
    entry = entry.copyWith({.storedSelectedTargets = entry.storedSelectedTargets.erase("__simultaneousWaitFor")});
    released.push_back(entry.id);
  }
  if (released.empty()) return state;
  GameState current = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))});
  for (const auto& id : released) {
    const auto found = std::find_if(current.pendingEffects.begin(), current.pendingEffects.end(),
                                    [&](const PendingEffect& entry) { return entry.id == id; });
    if (found == current.pendingEffects.end()) continue;
    // Copied because current is reassigned below, and found points into its queue.
    const PendingEffect entry = *found;
    if (!entry.simultaneousGroupId) {
      if (storedFlag(entry, "__directDamageContinuation")) {
        current = replacePending(current, handoffResolverForCurrentChoice(current, entry));
      }
      continue;
    }
    // The owner is part of the match, so effects of two players under one group id are counted and
    // ordered separately.
    const auto sameGroup = [&](const PendingEffect& other) {
      return other.simultaneousGroupId == entry.simultaneousGroupId && other.ownerPlayerId == entry.ownerPlayerId;
    };
    const auto members = std::count_if(current.pendingEffects.begin(), current.pendingEffects.end(), sameGroup);
    // With two members left, their owner has to choose an order. A single one has nothing to be
    // ordered against and goes straight to the resolver of its current choice.
    if (members > 1) {
      current = withSimultaneousOrderOwnerResolvers(current, *entry.simultaneousGroupId, entry.ownerPlayerId);
    } else if (members == 1) {
      current = replacePending(current, handoffResolverForCurrentChoice(current, entry));
    }
  }
  return current;
}

// --- Life-trigger source placement ------------------------------------------------------

bool lifeTriggerSourceCanMoveOnFutureStep(const PendingEffect& pending) {
  if (pending.sourceZone != "life") return false;
  return std::any_of(pending.ability.effects.begin(), pending.ability.effects.end(), [&](const EffectDefinition& effect) {
    // Only steps after the current one count. With the effect at step 0, a step 1 effect that
    // plays this card keeps it out of the trash for now; at step 1 the same effect no longer does.
    if (effect.resolutionStep <= pending.resolutionStep) return false;
    return playFromZonePlaysPendingSource(effect) ||
           (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::pendingSource &&
            effect.zoneMoveDestination == EffectZoneMoveDestination::hand);
  });
}

// Searches the owner's hand, trash, Life, leader, characters and stage by instance id. An unknown
// owner gives false, and trashPendingLifeTriggerSource then leaves the state unchanged.
bool lifeTriggerSourceIsInKnownDestination(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return false;
  const std::string& id = pending.sourceCard.instanceId;
  if (holdsInstance(owner->hand, id) || holdsInstance(owner->trash, id)) return true;
  if (std::any_of(owner->life.begin(), owner->life.end(), [&](const LifeCard& life) { return life.card.instanceId == id; })) {
    return true;
  }
  if (owner->leader.card.instanceId == id) return true;
  if (std::any_of(owner->characters.begin(), owner->characters.end(),
                  [&](const BoardCard& card) { return card.card.instanceId == id; })) {
    return true;
  }
  return owner->stage && owner->stage->card.instanceId == id;
}

// Appends without looking for the card elsewhere. The caller must have ruled that out, or the same
// instance would exist in two zones.
GameState trashPendingLifeTriggerSource(const GameState& state, const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return state;
  const GamePlayer trashed = owner->copyWith({.trash = owner->trash.pushBack(pending.sourceCard)});
  return state.copyWith({.players = replacePlayer(state.players, trashed)});
}

GameState moveLifeTriggerSourceToTrash(const GameState& state, const PendingEffect& pending) {
  if (pending.sourceZone != "life") return state;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return state;
  const std::string& id = pending.sourceCard.instanceId;
  const auto inLife = std::find_if(owner->life.begin(), owner->life.end(),
                                   [&](const LifeCard& life) { return life.card.instanceId == id; });
  // A card still in Life has to be taken out of it, so it goes through the regular zone move; if
  // that fails, the state stays as it was.
  if (inLife != owner->life.end()) {
    const CardZoneMoveResult moved = applyCardZoneMove(state, inLife->card, CardZoneMoveDestination::trash,
                                                       pending.ownerPlayerId, CardZoneMoveSource::life);
    return moved.error ? state : moved.state;
  }
  // Outside Life, the card is added only if no known zone of the owner holds it, which prevents a
  // duplicate. Its used-ability marks are cleared as it reaches the trash.
  if (playerAlreadyHasCardInKnownZone(*owner, id)) return state;
  return clearUsedAbilityKeysForCard(trashPendingLifeTriggerSource(state, pending), id);
}

}  // namespace zelk::engine::detail
