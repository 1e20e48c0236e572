/*
 * Turns a Decline into one of three outcomes: a simultaneous group is dropped, one ability is
 * finished unresolved, or only its current optional choice is passed with an empty answer.
 * declinePendingEffect separates the group from the single effect, and declineOne decides between
 * the other two by the predicates below, which read the effect's cost, step and Trigger state. An
 * effect that ends goes through finishPendingResolution, told that nothing was resolved and
 * whether its Life card moves to the hand. States are not edited in place: each step hands a new
 * one to the next, and a rejection returns the state it was given.
 */
#include "engine/engine_pending_declines.h"

#include <algorithm>
#include <vector>

#include "engine/engine_rule_tally.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Reserved ability key, matched whole by isLifeDamageToHandPending, so the code that queues such
// an entry has to use exactly this text.
constexpr std::string_view lifeDamageToHandKey = "__life_damage_to_hand__";

// A flag counts only when its stored text is exactly "true"; a missing key or any other text reads
// as not set.
bool flagSet(const GameAction& action, const std::string& key) {
  const std::string* value = action.selectedTargets.find(key);
  return value && *value == "true";
}

// Only the player is carried over. The decline's selected targets and flags are left behind, so
// the answer says "activate, with nothing chosen".
GameAction emptyAnswer(const GameAction& decline) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = decline.playerId, .activate = true};
}

// Compares ids, since the queued entry may have been replaced by an updated copy since the caller
// took its own.
bool stillQueued(const GameState& state, const PendingEffect& pending) {
  return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(),
                     [&](const PendingEffect& queued) { return queued.id == pending.id; });
}

bool attackStepWithNothingPending(const GameState& state) {
  return state.combat && state.combat->step == CombatStep::attack && state.pendingEffects.empty();
}

// Needs a combat in progress: state.combat is read unchecked, so callers test
// attackStepWithNothingPending first.
GameState toBlockStep(const GameState& state) {
  return state.copyWith({.combat = state.combat->copyWith({.step = CombatStep::block})});
}

GameResult acceptFinished(const GameState& before, const GameState& after) {
  return accept(before, processRuleState(after));
}

// After a group decline the battle goes on as the action asks: its damage at once, or the
// Counter step.
GameState withCombatAfterGroupDecline(GameState current, const GameAction& action) {
  // The flag wins over activate. Without the flag, an action with activate set leaves the combat
  // in its attack step, and continueAfterPendingResolution then moves it to the block step.
  if (flagSet(action, "__passCombatDefense")) {
    if (attackStepWithNothingPending(current)) current = resolveCombatDamage(toBlockStep(current));
  } else if (!action.activate && attackStepWithNothingPending(current)) {
    const GameState blocked = toBlockStep(current);
    current = advancePastBlockStep(blocked, *blocked.combat);
  }
  return current;
}

GameResult declineGroup(const GameState& state, const GameAction& action, const PendingEffect& pending) {
  GameState current = state;
  // The group is read once from the starting state, but finishing one member can remove another
  // from the queue, so each is looked up again before it is finished.
  for (const PendingEffect& member : pendingEffectsInCurrentSimultaneousGroup(state, pending)) {
    if (!stillQueued(current, member)) continue;
    // A Life card taken as damage waits outside every zone: declining sends it to the hand.
    const bool toHand = member.sourceZone == "life" && !pendingAwaitsAcceptedLifeTriggerCost(member);
    // Continuing is held back until all members are gone. Otherwise finishing the last one would
    // already move the attack step to block, and withCombatAfterGroupDecline, which acts only in
    // the attack step, would do nothing.
    current = finishPendingResolution(withHeldRevealedCardsReturned(current, member), member, false,
                                      {.continueAfterResolution = false,
                                       .moveLifeCardToHand = toHand,
                                       .moveLifeCardSourceFaceUp = member.sourceLifeFaceUp});
  }
  return acceptFinished(state, continueAfterPendingResolution(withCombatAfterGroupDecline(current, action)));
}

GameResult declineOne(const GameState& state, const GameAction& action, const PendingEffect& pending);

}  // namespace

GameResult declinePendingEffect(const GameState& state, const GameAction& action) {
  // A battle K.O. waiting for its replacement answer is declined by K.O.ing the Character.
  if (auto answered = resolveCombatKoReplacementPending(state, action, true)) return *answered;
  if (const auto rejected = validateDeclinePendingEffectAction(state, action).toResult(state)) return *rejected;
  const std::optional<PendingEffect> found = pendingForPlayer(state, action.playerId);
  if (!found) return reject(state, {GameErrorCodes::noPendingEffect, "There is no pending effect for this player."});
  const PendingEffect& pending = *found;

  if (pendingAwaitsOrderChoice(state, pending)) {
    // One mandatory member is enough to refuse the decline for the entire group; nothing is
    // dropped in part.
    if (!simultaneousGroupCanBeDeclined(state, pending)) {
      return reject(state, {GameErrorCodes::mandatoryEffect, "A mandatory effect in this group must be resolved."});
    }
    return declineGroup(state, action, pending);
  }
  // Outside an order choice the group flag declines what a plain Decline declines, no more.
  if (flagSet(action, "__declineSimultaneousGroup")) {
    const GameResult declined = declineOne(state, action, pending);
    if (!declined.accepted) return declined;
    return acceptFinished(state, withCombatAfterGroupDecline(declined.state, action));
  }
  return declineOne(state, action, pending);
}

namespace {

GameResult declineOne(const GameState& state, const GameAction& action, const PendingEffect& pending) {
  // A decline does not give back what was already paid, so a half-paid cost has to be completed.
  // Once costsPaid is set, the payment markers alone no longer block a decline.
  if (pendingHasStartedProgressiveDonMinusCost(pending) || (pendingCostPaymentStarted(pending) && !pending.costsPaid)) {
    return reject(state, {GameErrorCodes::costUnpaid});
  }
  // Tested before the optional rules, because refusing a Trigger is possible even when its ability
  // is mandatory: the Life card simply goes to the hand.
  if (pendingAwaitsLifeTriggerDecision(pending)) {
    return acceptFinished(state, finishPendingResolution(state, pending, false,
                                                         {.moveLifeCardToHand = true,
                                                          .moveLifeCardSourceFaceUp = pending.sourceLifeFaceUp}));
  }
  if (!pendingDeclineIsAccepted(state, pending)) return reject(state, {GameErrorCodes::mandatoryEffect});
  if (!pendingDeclinesWhole(pending)) {
    // What is left to decline is the current optional choice: it is passed with no answer.
    const GameResult passed = resolvePendingEffect(state, emptyAnswer(action));
    // A refused pass is returned with its own error. For the one ability named in
    // declineSkipsMatchingQueuedEffects, passing once also drops its queued twins, so the player
    // is not asked again for each.
    if (!passed.accepted || !declineSkipsMatchingQueuedEffects(pending)) return passed;
    return accept(state, removeQueuedSiblingPendingEffects(passed.state, pending));
  }
  // False for a Trigger that was accepted but whose cost is unpaid: that card has been used, so
  // finishPendingResolution sends it to the trash instead of the hand.
  const bool toHand = pending.sourceZone == "life" && !pendingAwaitsAcceptedLifeTriggerCost(pending);
  return acceptFinished(state, finishPendingResolution(state, pending, false,
                                                       {.moveLifeCardToHand = toHand,
                                                        .moveLifeCardSourceFaceUp = pending.sourceLifeFaceUp}));
}

}  // namespace

bool pendingDeclinesWhole(const PendingEffect& pending) {
  if (!pendingAbilityCanBeDeclined(pending) && !pendingCanDeclineBeforeCostPayment(pending)) return false;
  // Costs marked paid on an ability that has none do not count as payment, so such an ability can
  // still be declined whole.
  const bool costPaid = pending.costsPaid && !pending.ability.costs.empty();
  // Either counter above 0 means part of the effect has happened. At step 1, for example, this is
  // true and only the current choice can still be passed.
  const bool begun = pending.resolutionStep != 0 || pending.resolutionProgress != 0;
  const bool holdsCards = !pending.revealedCards.empty() ||
                          pending.revealedCardsReservation.zone != RevealedCardsReservationZone::none;
  return !costPaid && !begun && !holdsCards;
}

bool pendingDeclineIsAccepted(const GameState& state, const PendingEffect& pending) {
  if (pendingHasStartedProgressiveDonMinusCost(pending) || (pendingCostPaymentStarted(pending) && !pending.costsPaid)) {
    return false;
  }
  if (pendingDeclinesWhole(pending)) return true;
  // Reached when the ability can no longer be dropped whole, or never could: an optional choice,
  // such as one in a later step, may still be passed.
  const auto choice = simplePendingEffectChoice(state, pending);
  return choice && choice->optional;
}

bool pendingAbilityCanBeDeclined(const PendingEffect& pending) {
  return pending.ability.optional || pendingUnpaidTriggeredCostCanBeDeclined(pending);
}

// Lets a player refuse to pay for an ability that is not itself optional. It applies only before
// the first payment and not to Life cards, and the four windows listed below are excluded.
bool pendingUnpaidTriggeredCostCanBeDeclined(const PendingEffect& pending) {
  if (pending.costsPaid || pending.ability.costs.empty() || pendingCostPaymentStarted(pending)) return false;
  if (pending.sourceZone == "life") return false;
  switch (pending.ability.window) {
    case AbilityWindow::activateMain:
    case AbilityWindow::main:
    case AbilityWindow::counter:
    case AbilityWindow::trigger: return false;
    default: return true;
  }
}

bool pendingCanDeclineBeforeCostPayment(const PendingEffect& pending) {
  if (pending.costsPaid || pendingCostPaymentStarted(pending) || pending.ability.costs.empty()) return false;
  // An accepted Trigger has already been chosen once, so its cost can be refused only when it
  // activates an optional main effect.
  if (pending.sourceZone == "life" && pending.triggerAccepted) return lifeTriggerActivatesOptionalMainEffect(pending);
  return pendingAbilityCanBeDeclined(pending);
}

// The key may contain the marker anywhere. A match is also reported to the rule tally, so calling
// this is not entirely free of side effects.
bool lifeTriggerActivatesOptionalMainEffect(const PendingEffect& pending) {
  const bool optionalMain = pending.sourceZone == "life" && pending.ability.window == AbilityWindow::trigger &&
                            pending.ability.key.find("-trigger-main") != std::string::npos && pending.ability.optional;
  if (optionalMain) noteCardRuleReached("optional main Trigger");
  return optionalMain;
}

bool declineResolvesCurrentChoice(const GameState& state, const PendingEffect& pending) {
  if (pendingAwaitsLifeTriggerDecision(pending) || pendingAwaitsOptionalNoCostActivationChoice(state, pending)) {
    return false;
  }
  // With the costs paid the ability can no longer be refused as such, so a decline can only
  // concern the choice at hand.
  if (pending.costsPaid) return true;
  if (pendingAbilityCanBeDeclined(pending) || pendingCanDeclineBeforeCostPayment(pending)) return false;
  const auto choice = simplePendingEffectChoice(state, pending);
  return choice && choice->optional;
}

// Together with pendingAwaitsAcceptedLifeTriggerCost this splits an unpaid Life effect by
// triggerAccepted: never both at once, and neither once costsPaid is set.
bool pendingAwaitsLifeTriggerDecision(const PendingEffect& pending) {
  return pending.sourceZone == "life" && !pending.triggerAccepted && !pending.costsPaid;
}

bool pendingAwaitsAcceptedLifeTriggerCost(const PendingEffect& pending) {
  return pending.sourceZone == "life" && pending.triggerAccepted && !pending.costsPaid;
}

bool isLifeDamageToHandPending(const PendingEffect& pending) { return pending.ability.key == lifeDamageToHandKey; }

bool acceptedTriggerShouldPauseBeforePlayerChoice(const GameState& state, const PendingEffect& pending) {
  const std::vector<EffectDefinition> effects = activeEffectsForPendingStep(state, pending);
  // One effect that needs the player is enough to pause. An "up to" selection counts even if no
  // new choice is required, since choosing fewer is itself a decision.
  return std::any_of(effects.begin(), effects.end(), [&](const EffectDefinition& effect) {
    return effect.selectionMode == EffectSelectionMode::upTo || effectNeedsNewPlayerChoice(state, pending, effect) ||
           lookedDeckPacketDescriptorForEffect(effect).has_value();
  });
}

// The order choice is the first a pending effect may ask after a Trigger's decision and a
// reveal's acknowledgement: the builders of the other choices need not run to rule it out.
bool pendingAwaitsOrderChoice(const GameState& state, const PendingEffect& pending) {
  if (pendingAwaitsLifeTriggerDecision(pending) || pendingAwaitsInstantRevealAck(pending)) return false;
  return simplePendingOrderChoice(state, pending).has_value();
}

bool simultaneousGroupCanBeDeclined(const GameState& state, const PendingEffect& pending) {
  const std::vector<PendingEffect> group = pendingEffectsInCurrentSimultaneousGroup(state, pending);
  return std::all_of(group.begin(), group.end(), [&](const PendingEffect& member) {
    return pendingCanBeDeclinedFromSimultaneousGroup(state, member);
  });
}

bool declineSkipsMatchingQueuedEffects(const PendingEffect& pending) {
  return pending.ability.key == "tw02-002-don-given-cost-reduction";
}

// Twins share source card instance, ability key and owner. The given effect matches itself, so it
// goes too if still queued; the same ability from another copy of the card stays.
GameState removeQueuedSiblingPendingEffects(const GameState& state, const PendingEffect& pending) {
  std::vector<PendingEffect> kept;
  for (const auto& queued : state.pendingEffects) {
    const bool sibling = queued.sourceCard.instanceId == pending.sourceCard.instanceId &&
                         queued.ability.key == pending.ability.key && queued.ownerPlayerId == pending.ownerPlayerId;
    if (!sibling) kept.push_back(queued);
  }
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(kept))});
}

}  // namespace zelk::engine::detail
