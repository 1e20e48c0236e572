/*
 * Decides whether a pending effect can move on without asking a player, and moves it on. The
 * deciding functions read the step's active effects and its choice descriptor, and answer decline,
 * resolve or nothing, which leaves the effect waiting. The resolving function pays open costs and
 * runs step after step on local copies until the effect finishes, the game ends or a step has to
 * wait. The checks run in a fixed order, since later ones rely on what earlier ones ruled out.
 */
#include "engine/engine_pending_auto_resolution.h"

#include <algorithm>
#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// An ability without costs never counts as unpaid, even while costsPaid is still false.
bool costsUnpaid(const PendingEffect& pending) { return !pending.costsPaid && !pending.ability.costs.empty(); }

bool anyNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                             const std::vector<EffectDefinition>& effects) {
  return std::any_of(effects.begin(), effects.end(),
                     [&](const EffectDefinition& effect) { return effectNeedsNewPlayerChoice(state, pending, effect); });
}

bool optionalAndOpen(const GameState& state, const PendingEffect& pending, const PendingChoiceDescriptor& choice) {
  return choice.optional && !publicChoiceIsExhausted(state, pending, choice.toView(pending));
}

const GamePlayer* handChoicePlayer(const GameState& state, const PendingEffect& pending,
                                   const PendingChoiceDescriptor& choice) {
  // The choice may concern another player's hand; without such a target the effect's owner is
  // used. The result can be null, which the callers treat as an empty hand.
  const auto target = handChoiceTargetPlayerId(state, pending, choice.zone, choice.selectionKey);
  return findPlayer(state, target.value_or(pending.ownerPlayerId));
}

bool handHasCards(const GamePlayer* player) { return player && !player->hand.empty(); }

// Called with costsPaid false and the optional choice already exhausted, so it only settles how
// the engine passes. An optional ability whose payment has not begun is declined; a cost-free one
// resolves for a trash choice but is declined for a life choice.
std::optional<NoDecisionPendingAction> optionalPublicChoiceAction(const PendingEffect& pending,
                                                                  const PendingChoiceDescriptor& choice) {
  if (choice.zone == PendingEffectChoiceZone::donMinus && choice.minSelections >= 1 && !choice.progressive) {
    return std::nullopt;
  }
  if (pendingCanAutoDeclineBeforeCostPayment(pending)) return NoDecisionPendingAction::decline;
  // Costs still listed here mean that payment has begun, the source zone is life or the ability is
  // not optional, so the effect is left waiting.
  if (!pending.ability.costs.empty()) return std::nullopt;
  switch (choice.zone) {
    case PendingEffectChoiceZone::field:
    case PendingEffectChoiceZone::fieldOrDon:
    case PendingEffectChoiceZone::trash:
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donMinus:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::deckSearch:
    case PendingEffectChoiceZone::deckDraw:
    case PendingEffectChoiceZone::deckLook:
    case PendingEffectChoiceZone::hand:
    case PendingEffectChoiceZone::handOrField:
    case PendingEffectChoiceZone::handOrTrash: return NoDecisionPendingAction::resolve;
    case PendingEffectChoiceZone::life: return NoDecisionPendingAction::decline;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<NoDecisionPendingAction> noDecisionActionForPending(const GameState& state,
                                                                  const PendingEffect& pending) {
  if (pendingAwaitsInstantRevealAck(pending) || pendingWaitsForChosenSimultaneousEffect(state, pending) ||
      pendingAwaitsOptionalNoCostActivationChoice(state, pending) || pendingAwaitsLifeTriggerDecision(pending) ||
      pendingAwaitsKoReplacement(pending) || simplePendingOrderChoice(state, pending)) {
    return std::nullopt;
  }
  if (pendingShouldAutoDeclineUnavailableOptionalCost(state, pending)) return NoDecisionPendingAction::decline;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.empty() && pending.ability.costs.empty()) return NoDecisionPendingAction::resolve;
  if (pendingCanResolveBeforeCostsPaidSafely(state, pending, active)) return NoDecisionPendingAction::resolve;
  if (pending.costsPaid && active.empty()) return NoDecisionPendingAction::resolve;
  if (anyNeedsNewPlayerChoice(state, pending, active)) return std::nullopt;
  const auto choice = simplePendingEffectChoiceDescriptor(state, pending);
  // Has to precede the costsPaid test: even with its costs paid, the engine must not answer a
  // hidden choice while its zone has cards.
  if (choice && hiddenChoiceMustStayPending(state, pending, *choice)) return std::nullopt;
  if (choice && optionalAndOpen(state, pending, *choice)) return std::nullopt;
  // No active effect needs a new choice and no choice is open, so a paid effect can run.
  // Everything below deals with costsPaid still being false.
  if (pending.costsPaid) return NoDecisionPendingAction::resolve;
  if (!choice) return std::nullopt;
  // A hidden choice gets this far only when its zone has no cards, so the helper answers decline
  // or resolve here.
  if (choice->privacy == PendingChoicePrivacy::hidden) return hiddenChoiceAutoPassAction(state, pending, *choice);
  if (choice->optional) return optionalPublicChoiceAction(pending, *choice);
  return std::nullopt;
}

// Works on copies, so a failure in a later step also throws away the costs paid and the steps done
// before it.
GameState autoResolvePendingEffect(const GameState& state, const PendingEffect& pending) {
  GameState current = state;
  PendingEffect effect = pending;
  GameAction action = freshResolvePendingAction(effect.resolverPlayerId);
  if (!effect.costsPaid) {
    const CostPayment payment = payAbilityCosts(current, effect, action);
    if (payment.error) return state;
    current = payment.state;
    // Marking the costs as paid on the effect itself keeps a later step or call from charging them
    // again.
    effect = pendingWithDralvoLeaderHandTrashDrawCount(effect, payment.handTrashDrawCount).copyWith({.costsPaid = true});
  }
  while (true) {
    const GameAction answer = actionWithStoredSelectedTargets(effect, action);
    EffectExecution executed = executeEffects(current, effect, answer);
    if (executed.error) return state;
    if (executed.state.status == GameStatus::finished) return executed.state;
    current = std::move(executed.state);
    if (executed.pendingEffect) effect = std::move(*executed.pendingEffect);
    const std::int64_t increment = resolutionProgressIncrement(current, effect, answer);
    effect = pendingWithResolutionProgress(current, effect, increment, answer);
    DirectTrashApplication direct = applyDirectTrashCountEffects(current, effect, answer, increment);
    if (direct.error) return state;
    current = std::move(direct.state);
    effect = std::move(direct.pending);

    // The step has more to do, so the effect is stored at the same step with its progress kept.
    if (shouldKeepCurrentResolutionStep(current, effect, answer)) break;
    const auto next = nextResolutionStep(effect);
    if (!next) return finishPendingResolution(current, effect, pendingResolutionCountsAsResolved(effect, answer));
    // A new step counts from 0, while the selections made so far travel along in
    // storedSelectedTargets. Without the reset, the old step's progress would count towards the
    // new one.
    effect = pendingWithLookedCardsForNewStep(
        current, effect.copyWith({.costsPaid = true,
                                  .resolutionStep = *next,
                                  .resolutionProgress = 0,
                                  .storedSelectedTargets = storedTargetsForNextResolutionStep(effect, answer)}));
    // The effect already points to the new step, so it waits there and the completed step is not
    // run again.
    if (!pendingStepCanAutoResolve(current, effect)) break;
    const std::vector<EffectDefinition> stepEffects = effectsForPendingStep(effect);
    // The next step gets a fresh action, so earlier answers do not leak into it. One effect with
    // reusePreviousSelection is enough to carry over all selected targets of the previous answer.
    const bool reuses = std::any_of(stepEffects.begin(), stepEffects.end(),
                                    [](const EffectDefinition& e) { return e.reusePreviousSelection; });
    action = freshResolvePendingAction(effect.resolverPlayerId);
    if (reuses) action.selectedTargets = answer.selectedTargets;
  }
  return replacePending(current, effect);
}

// The resolving loop asks this between steps, when the costs are paid. A step with no active
// effects counts as resolvable, so the loop passes through it to the following step.
bool pendingStepCanAutoResolve(const GameState& state, const PendingEffect& pending) {
  if (pendingAwaitsInstantRevealAck(pending) || pendingAwaitsOptionalNoCostActivationChoice(state, pending) ||
      pendingWaitsForChosenSimultaneousEffect(state, pending) || simpleKoReplacementChoice(state, pending)) {
    return false;
  }
  const auto choice = simplePendingEffectChoiceDescriptor(state, pending);
  if (choice && hiddenChoiceMustStayPending(state, pending, *choice)) return false;
  if (choice && optionalAndOpen(state, pending, *choice)) return false;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.empty()) return true;
  return !anyNeedsNewPlayerChoice(state, pending, active);
}

bool pendingCanResolveBeforeCostsPaidSafely(const GameState& state, const PendingEffect& pending,
                                            const std::vector<EffectDefinition>& activeEffects) {
  // The empty list has to be refused explicitly, because all_of is true for it.
  if (pending.costsPaid || !pending.ability.costs.empty() || activeEffects.empty()) return false;
  return std::all_of(activeEffects.begin(), activeEffects.end(), [&](const EffectDefinition& effect) {
    return effectCanSafelyAutoResolveWithoutChoice(effect) && !effectNeedsNewPlayerChoice(state, pending, effect);
  });
}

// Holds only for an optional ability with costs of which nothing has been paid yet. A cost-free
// ability gives false, and so does any effect whose source zone is life.
bool pendingCanAutoDeclineBeforeCostPayment(const PendingEffect& pending) {
  if (pending.sourceZone == "life" || pending.costsPaid) return false;
  if (!pendingCostPaymentStarted(pending) && !pending.ability.costs.empty()) return pending.ability.optional;
  return false;
}

// With nothing to pick, an effect with unpaid costs is declined without charging them; a cost-free
// or paid effect goes on to resolve.
NoDecisionPendingAction autoPassActionForEmptyHiddenChoice(const PendingEffect& pending) {
  return costsUnpaid(pending) ? NoDecisionPendingAction::decline : NoDecisionPendingAction::resolve;
}

std::optional<NoDecisionPendingAction> hiddenChoiceAutoPassAction(const GameState& state, const PendingEffect& pending,
                                                                  const PendingChoiceDescriptor& descriptor) {
  if (descriptor.privacy != PendingChoicePrivacy::hidden) return std::nullopt;
  const bool handZone = descriptor.zone == PendingEffectChoiceZone::hand;
  const bool handOrField = descriptor.zone == PendingEffectChoiceZone::handOrField;
  // For handOrField a listed target could still serve, so the hand count decides only when there
  // is none. With 1 card in hand and minSelections 2 the effect is declined; with 2 cards the zone
  // test below decides.
  if ((handZone || handOrField) && !pending.costsPaid && pendingCanAutoDeclineBeforeCostPayment(pending) &&
      (handZone || descriptor.targets.empty())) {
    const GamePlayer* player = handChoicePlayer(state, pending, descriptor);
    const auto handSize = player ? static_cast<std::int64_t>(player->hand.size()) : 0;
    if (handSize < descriptor.minSelections) return NoDecisionPendingAction::decline;
  }
  if (!hiddenChoiceZoneHasCards(state, pending, descriptor)) return autoPassActionForEmptyHiddenChoice(pending);
  return std::nullopt;
}

bool hiddenChoiceMustStayPending(const GameState& state, const PendingEffect& pending,
                                 const PendingChoiceDescriptor& descriptor) {
  return descriptor.privacy == PendingChoicePrivacy::hidden && hiddenChoiceZoneHasCards(state, pending, descriptor);
}

// For hand and handOrField the hand may be another player's, while handOrTrash and the deck zones
// read the effect's owner. Zones not listed count as empty, so a hidden choice there does not hold
// the effect back.
bool hiddenChoiceZoneHasCards(const GameState& state, const PendingEffect& pending,
                              const PendingChoiceDescriptor& descriptor) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  const bool ownerDeck = owner && !owner->deck.empty();
  const bool hasTargets = !descriptor.targets.empty();
  const bool revealed = !pending.revealedCards.empty();
  switch (descriptor.zone) {
    case PendingEffectChoiceZone::hand: return handHasCards(handChoicePlayer(state, pending, descriptor));
    case PendingEffectChoiceZone::handOrField:
      return handHasCards(handChoicePlayer(state, pending, descriptor)) || hasTargets;
    case PendingEffectChoiceZone::handOrTrash: return handHasCards(owner) || hasTargets;
    case PendingEffectChoiceZone::deckSearch: return revealed || ownerDeck;
    case PendingEffectChoiceZone::deckTop:
    case PendingEffectChoiceZone::deckDraw:
    case PendingEffectChoiceZone::deckLook: return ownerDeck;
    case PendingEffectChoiceZone::revealed:
    case PendingEffectChoiceZone::deckOrder: return revealed;
    case PendingEffectChoiceZone::life: return hasTargets;
    case PendingEffectChoiceZone::effectMode: return hiddenEffectModeChoiceHasCards(state, pending, descriptor);
    default: return false;
  }
}

bool hiddenEffectModeChoiceHasCards(const GameState& state, const PendingEffect& pending,
                                    const PendingChoiceDescriptor& descriptor) {
  if (descriptor.privacy != PendingChoicePrivacy::hidden || !costsUnpaid(pending)) return false;
  // One cost payable from the hand or the own stage is enough, even among several others; without
  // one, a hidden mode choice does not count as having cards.
  const bool paidFromHandOrStage =
      std::any_of(pending.ability.costs.begin(), pending.ability.costs.end(), [](const CostDefinition& cost) {
        return abilityCostDescriptor(cost).source == AbilityCostSource::handOrOwnStage;
      });
  if (!paidFromHandOrStage) return false;
  return !descriptor.targets.empty() || handHasCards(findPlayer(state, pending.ownerPlayerId));
}

bool simultaneousQueuedPendingCanResolveImmediately(const GameState& state, const PendingEffect& pending) {
  if (!pending.ability.costs.empty()) return false;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  return !active.empty() && std::all_of(active.begin(), active.end(), effectCanResolveWhenQueued);
}

// One kind qualifies: a move from life to trash limited to face-up cards. The same move without
// that limit gives false.
bool effectCanResolveWhenQueued(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::trash && effect.zoneMoveSourceFaceUpOnly;
}

}  // namespace zelk::engine::detail
