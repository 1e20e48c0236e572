/*
 * Carries a pending effect from a player's answer to the next point where it has to wait, or to
 * its end. The handler settles the answer in a fixed order (acknowledgement, order of simultaneous
 * effects, replacements, costs, optional activation) and then gives a working copy to a loop that
 * executes one step after another. The game state, the pending effect and the action travel
 * together through it, and the effect's entry in the state's queue has to be refreshed when the
 * local copy changes and control goes back to the player. Step numbers come from the effects
 * themselves, and moving to a new step resets the progress and drops stored answers that later
 * steps do not need. A second, answerless runner uses the same step helpers to bring an effect to
 * its first choice. The predicates at the end decide which question is still open.
 */
#include "engine/engine_pending_resolution.h"

#include <algorithm>
#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// A missing key and a different value both give false, so a test such as !valueIs(answers, key,
// "confirm") is also true when the player sent nothing under that key.
bool valueIs(const OrderedMap<std::string, std::string>& selections, const std::string& key, std::string_view wanted) {
  const std::string* value = selections.find(key);
  return value && *value == wanted;
}

// A key stored with an empty string counts as unanswered, so a selection of no card does not lead
// to a follow-up question about where that card goes.
bool pendingResolutionNonEmptyValue(const OrderedMap<std::string, std::string>& selections, const std::string& key) {
  const std::string* value = selections.find(key);
  return value && !value->empty();
}

// substr cuts the count to the text's length, so a text shorter than the prefix compares unequal
// instead of reading past its end.
bool pendingResolutionStartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Callers pass the state they were entered with and not their working copy, so costs paid or steps
// run before the error are not in the state handed to reject.
GameResult rejectWith(const GameState& state, std::string_view code, const std::optional<std::string>& message) {
  return reject(state, {code, message});
}

// Accepting a state is always measured against the state the handler was given.
GameResult acceptState(const GameState& before, GameState after) { return accept(before, processRuleState(std::move(after))); }

// Writes the effect into the queue before accepting, so the loop may change its local effect
// freely and store it here once. The first argument is the state to measure against, the second
// the one that carries the progress.
GameResult putBack(const GameState& before, const GameState& current, const PendingEffect& pending) {
  return acceptState(before, replacePending(current, pending));
}

GameState pendingResolutionWithDepth(const GameState& state, std::int64_t depth) {
  if (state.pendingResolutionDepth == depth) return state;
  return state.copyWith({.pendingResolutionDepth = depth});
}

// Looks at the step's effects whether or not they are active now. One reusing effect is enough for
// the whole set of last answers to be carried over.
bool stepReusesPreviousSelection(const PendingEffect& pending) {
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  return std::any_of(effects.begin(), effects.end(),
                     [](const EffectDefinition& effect) { return effect.reusePreviousSelection; });
}

// The fresh action of the resolver for the step the effect is now on, carrying the last
// answers when a step effect reuses them.
GameAction nextStepAction(const PendingEffect& pending, const GameAction& previous) {
  // Selected targets may be carried over, but selected DON!! ids are not: DON!! picked for the
  // step just done must not be read as an answer to the new one.
  GameAction next = freshResolvePendingAction(pending.resolverPlayerId);
  if (stepReusesPreviousSelection(pending)) next.selectedTargets = previous.selectedTargets;
  return next;
}

bool isBoardChoiceWithoutAnyTarget(const GameState& state, const PendingEffect& pending,
                                   const EffectDefinition& effect) {
  // Effects that are not simple board choices yield no keys and give false here, so a step with
  // another kind of effect is not skipped for lack of targets.
  const auto keys = simpleBoardChoiceSelectionKeys(effect);
  return keys && !keys->empty() && !simpleBoardChoiceHasAnyTarget(state, pending, effect);
}

// Whether a step with effects has nothing to do now.
bool stepShouldBeSkipped(const GameState& state, const PendingEffect& pending) {
  // A step number without effects is not skipped, while a step whose effects are all inactive is.
  // With two target choices that have no legal target and one effect of another kind, all_of fails
  // on the third and the step runs.
  if (effectsForPendingStep(pending).empty()) return false;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.empty()) return true;
  return std::all_of(active.begin(), active.end(), [&](const EffectDefinition& effect) {
    return isBoardChoiceWithoutAnyTarget(state, pending, effect);
  });
}

// The presence of a hand-trash key is enough; its value is not looked at here.
bool answerPaysKoReplacementFromHand(const GameAction& action) {
  return std::any_of(action.selectedTargets.begin(), action.selectedTargets.end(),
                     [](const auto& entry) { return isKoReplacementHandTrashSelectionKey(entry.first); });
}

// Rule 4 of keeping a step: an open K.O. replacement choice. None means "go on with the
// later rules".
std::optional<bool> keepForKoReplacementChoice(const GameState& state, const PendingEffect& pending,
                                               const GameAction& action) {
  // Three results matter to the caller: true keeps the step, false ends the check at once without
  // the later rules, and nullopt hands over to them. "Answered" means that the replacement key is
  // present, so a stored or sent "none" counts as an answer too.
  const auto choice = simpleKoReplacementChoice(state, pending);
  if (!choice) return std::nullopt;
  const bool answered = action.selectedTargets.contains("__koReplacement");
  const bool fromResolver = action.playerId == pending.resolverPlayerId;
  const bool hasDon = !action.selectedDonIds.empty();
  // Payment from hand: a replacement picked without its hand payment keeps the step open. With no
  // payment at all, a required choice stays open, and an optional one closes when the action comes
  // from the resolver, which is how it is passed. An action from another player cannot pass it.
  if (isKoReplacementHandTrashSelectionKey(choice->selectionKey)) {
    if (answered && !answerPaysKoReplacementFromHand(action)) return true;
    const bool payload = actionIncludesPendingChoicePayload(pending, *choice, action);
    if (!payload && choice->optional && !fromResolver) return true;
    return payload ? false : !choice->optional;
  }
  // The same table as for payment from hand, with the selected DON!! ids taking the place of the
  // target payload, because these zones are not answered through the selected targets.
  if (choiceZoneUsesSelectedDonIds(choice->zone)) {
    if (answered && !hasDon) return true;
    if (!hasDon && choice->optional && !fromResolver) return true;
    return hasDon ? false : !choice->optional;
  }
  // Without an answer, the resolver's empty action passes an optional choice. Otherwise choices
  // outside the field stay open, and a field choice stays open when the action carried something
  // else, such as targets or DON!! meant for another question.
  if (!answered) {
    const bool empty = action.selectedTargets.empty() && !hasDon;
    if (choice->optional && empty && fromResolver) return false;
    if (choice->zone != PendingEffectChoiceZone::field) return true;
    return !empty;
  }
  // A replacement has been picked, but it may need a payment choice of its own. The answer can be
  // dereferenced because the unanswered case has returned above, and the effect owner falls back
  // to the pending effect's owner when none was stored. The staging result is tested for presence
  // and not stored from here.
  if (const auto target = pendingKoReplacementTarget(state, pending)) {
    const std::string* effectOwner = pending.storedSelectedTargets.find("__koReplacementEffectOwner");
    if (stageKoReplacementPaymentChoiceIfNeeded(state, pending, action,
                                                effectOwner ? *effectOwner : pending.ownerPlayerId,
                                                target->ownerPlayerId, *action.selectedTargets.find("__koReplacement"),
                                                target->boardCard, pendingAwaitsCombatKoReplacement(pending),
                                                pendingAwaitsLeaveFieldReplacement(pending))) {
      return true;
    }
  }
  return std::nullopt;
}

// Rule 19.2: a DON!! step answered with DON!!.
bool keepDonStep(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                 const GameAction& action) {
  // The progress already includes the DON!! handled by the current answer, since the loops update
  // it before asking whether to stay. With amount 3 and progress 1, two remain.
  const std::int64_t remaining = effect.amount - pending.resolutionProgress;
  switch (effect.donAction) {
    case EffectDonAction::attach:
      // When the effect wants DON!! picked and the target has been submitted as well, the
      // attachment is complete. Otherwise the step stays for "up to" effects, while some amount is
      // left and some DON!! is still eligible.
      if (effect.requiresDonSelection && attachDonTargetSubmitted(effect, action)) return false;
      return effect.selectionMode == EffectSelectionMode::upTo &&
             remainingAttachDonAmount(pending, effect) > 0 &&
             !eligibleDonIdsForAttachEffect(state, pending, effect).empty();
    case EffectDonAction::attachToEachTarget:
      return remainingAttachDonToEachTargetCount(state, pending, effect) > 0 &&
             !eligibleDonIdsForAttachEffect(state, pending, effect).empty();
    case EffectDonAction::setActive:
      return remaining > 0 && !eligibleDonIdsForSetDonActiveEffect(state, pending, effect).empty();
    case EffectDonAction::rest:
      // Resting waits for more picks when the owner rests their own DON!!; other cases end the
      // step. An amount below 1 is read as 1, so amount 0 with progress 0 leaves one to rest, and
      // progress 1 closes the step.
      if (effect.donPlayer != EffectDonPlayer::owner) return false;
      return std::max<std::int64_t>(effect.amount, 1) - pending.resolutionProgress > 0 &&
             !eligibleDonIdsForRestOwnDonEffect(state, pending, effect).empty();
    case EffectDonAction::addFromDeck:
      return effect.selectionMode == EffectSelectionMode::upTo && remaining > 0 &&
             !eligibleDonIdsForAddDonFromDonDeckEffect(state, pending, effect).empty();
    case EffectDonAction::returnToDeck: {
      // A return still owed does not hold the step when the returning player is not found or has
      // no DON!! on the field that passes the filter; waiting would then ask for an answer nobody
      // can give.
      if (remainingDonReturnAmount(state, pending, effect) <= 0) return false;
      const GamePlayer* returning = findPlayer(state, returnDonOwnerId(state, pending, effect));
      return returning && !donIdsOnField(*returning, effect.filter).empty();
    }
    default: return false;
  }
}

}  // namespace

// An accepting action without targets or DON!!. It stands in for the player when a step runs
// without input, and it replaces an answer that has been used up, for example on costs.
GameAction freshResolvePendingAction(const std::string& playerId) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId, .activate = true};
}

// --- The handler ------------------------------------------------------------------------

namespace {

// The working values handed to the loop. Inside the loop the effect can be newer than its entry in
// the state's queue; the two are brought together when the loop leaves.
struct StepRun {
  GameState state;
  PendingEffect pending;
  GameAction action;
};

// The execution loop: runs the current step with the answer and moves on until the
// effect waits or finishes.
GameResult runResolutionLoop(const GameState& handlerState, StepRun run) {
  GameState current = std::move(run.state);
  PendingEffect pending = std::move(run.pending);
  GameAction action = std::move(run.action);
  while (true) {
    // Stored answers are merged under the new ones before targets are assigned, so the rest of the
    // pass works with this combined answer and not with the raw action.
    const auto [answer, assignError] =
        assignHeterogeneousBoardChoiceTargets(current, pending, actionWithStoredSelectedTargets(pending, action));
    if (assignError) return rejectWith(handlerState, GameErrorCodes::effectUnresolved, assignError);

    // Execution runs one level deeper. Afterwards one is taken off the depth in the returned
    // state, not put back from the saved value, so a depth change made during execution is kept.
    // Depth 0 becomes 1 for the call and 0 again after it, and the floor stops it from going
    // negative.
    const std::int64_t depth = current.pendingResolutionDepth;
    EffectExecution executed = executeEffects(pendingResolutionWithDepth(current, depth + 1), pending, answer);
    if (executed.error) return rejectWith(handlerState, GameErrorCodes::effectUnresolved, executed.error);
    // The game can end inside an effect. The result is accepted at once and the remaining steps do
    // not run.
    if (executed.state.status == GameStatus::finished) return acceptState(handlerState, executed.state);
    current = pendingResolutionWithDepth(executed.state, std::max<std::int64_t>(0, executed.state.pendingResolutionDepth - 1));
    // Execution may return a changed effect. It has to replace the local one before progress is
    // counted, or that change would be lost with the next copy.
    if (executed.pendingEffect) pending = std::move(*executed.pendingEffect);

    // The increment is computed once from the state after execution and used for both the progress
    // and the direct trash, so the two agree on how much this answer did.
    const std::int64_t increment = resolutionProgressIncrement(current, pending, answer);
    pending = pendingWithResolutionProgress(current, pending, increment, answer);
    DirectTrashApplication direct = applyDirectTrashCountEffects(current, pending, answer, increment);
    if (direct.error) return rejectWith(handlerState, GameErrorCodes::effectUnresolved, direct.error);
    current = std::move(direct.state);
    pending = std::move(direct.pending);

    if (shouldKeepCurrentResolutionStep(current, pending, answer)) return putBack(handlerState, current, pending);

    // Reached when the step is being left, so a return made over several answers is reported once
    // with its total: returning 2 and then 1 queues 3. This must come before the move to the next
    // step, which sets the progress back to 0.
    if (const auto single = singleActiveEffectForPendingStep(current, pending);
        single && single->type == EffectType::donEffect && single->donAction == EffectDonAction::returnToDeck &&
        pending.resolutionProgress > 0) {
      current = queueDonReturnedOrDefer(current, returnDonOwnerId(current, pending, *single), pending.resolutionProgress);
    }

    auto next = nextResolutionStep(pending);
    if (!next) {
      return acceptState(handlerState,
                         finishPendingResolution(current, pending, pendingResolutionCountsAsResolved(pending, answer)));
    }
    // The real answer goes along here so that selections needed by later steps are stored. For
    // steps skipped below a fresh action is used, as nobody answered them. Running out of steps
    // while skipping counts as resolved, because the effect has already done an earlier step.
    pending = pendingAtResolutionStep(current, pending, *next, answer);
    while (stepShouldBeSkipped(current, pending)) {
      next = nextResolutionStep(pending);
      if (!next) return acceptState(handlerState, finishPendingResolution(current, pending, true));
      pending = pendingAtResolutionStep(current, pending, *next, freshResolvePendingAction(pending.resolverPlayerId));
    }
    // A step that needs a player goes back into the queue. One that can resolve by itself goes
    // round the loop again with a fresh action.
    if (!pendingStepCanAutoResolve(current, pending)) return putBack(handlerState, current, pending);
    action = nextStepAction(pending, answer);
  }
}

}  // namespace

// Entry point for an answer. Early exits settle the whole action themselves, so their order
// matters: the acknowledgement of revealed cards comes before the order choice, and both come
// before costs. The state parameter stays unchanged as the base for results and errors, while
// current, pending and answer are working copies.
GameResult resolvePendingEffect(const GameState& state, const GameAction& action) {
  if (const auto rejected = validateResolvePendingEffectAction(state, action).toResult(state)) return *rejected;
  const std::optional<PendingEffect> found = pendingForPlayer(state, action.playerId);
  if (!found) return reject(state, {GameErrorCodes::noPendingEffect, "There is no pending effect for this player."});

  if (auto acknowledged = resolveInstantRevealAckPending(state, state, *found, action)) return *acknowledged;

  // Choosing the order uses up the action: the queue is rearranged and the chosen effect's own
  // steps are not run by this call.
  const PendingOrderChoice order = applyPendingOrderChoice(state, *found, action);
  if (order.error) return rejectWith(state, GameErrorCodes::effectUnresolved, order.error);
  if (order.state) return acceptState(state, *order.state);

  if (auto answered = resolveCombatKoReplacementPending(state, action, false)) return *answered;

  GameState current = state;
  PendingEffect pending = *found;
  GameAction answer = action;
  // Captures by reference, so it writes the newest local effect into the newest local state. Call
  // it after changing the effect and before passing the state on, or the queue still holds the
  // earlier version.
  const auto sync = [&] { current = replacePending(current, pending); };
  const bool hasCosts = !pending.ability.costs.empty();
  // The refusal is written to both the stored targets and the answer. When they are merged the
  // answer wins, so changing just the stored value would let a replacement key sent with the
  // action override it.
  if (koReplacementPaymentPassed(state, pending, answer)) {
    pending = pending.copyWith(
        {.storedSelectedTargets = pending.storedSelectedTargets.set("__koReplacement", "__koReplacement:none")});
    sync();
    answer.selectedTargets = answer.selectedTargets.set("__koReplacement", "__koReplacement:none");
  }

  // Accepting a Life trigger. The cost check comes before the effect is marked as accepted and
  // before the card moves, so an unpayable trigger leaves through the error with nothing changed.
  if (pendingAwaitsLifeTriggerDecision(pending)) {
    if (isLifeDamageToHandPending(pending)) return reject(state, {GameErrorCodes::noTrigger});
    if (auto error = triggerActivationCostError(state, pending)) {
      return rejectWith(state, GameErrorCodes::costUnpaid, error);
    }
    pending = pending.copyWith({.triggerAccepted = true});
    sync();
    // The card goes to the trash before the activation event and before costs, so both see it
    // there already. Triggers that place their card elsewhere are left out.
    if (!triggerSourceMovesOutsideTrash(pending)) current = moveLifeTriggerSourceToTrash(current, pending);
    current = queueTriggerActivatedOrDefer(current, pending.ownerPlayerId);
    if (hasCosts) {
      // Optional costs and costs that need a choice are put to the player. If an optional cost can
      // no longer be completed, the question is not asked and the effect ends as declined.
      // Mandatory costs that can be paid automatically are paid right below.
      if (pending.ability.optional || !pendingCostsAreAutoPayable(pending.ability.costs)) {
        if (pending.ability.optional && !remainingAbilityCostsCanBeCompleted(current, pending)) {
          return acceptState(state, finishPendingResolution(current, pending, false));
        }
        return putBack(state, current, handoffResolverForCurrentChoice(current, pending));
      }
      const CostPayment payment = payAbilityCosts(current, pending, answer);
      if (payment.error) return rejectWith(state, GameErrorCodes::costUnpaid, payment.error);
      current = payment.state;
      pending = pendingWithDralvoLeaderHandTrashDrawCount(pending, payment.handTrashDrawCount);
    }
    // Set even when there was nothing to pay, so a later answer to this effect goes past the cost
    // stage to its steps.
    pending = pending.copyWith({.costsPaid = true});
    sync();
    if (!pendingStepCanAutoResolve(current, pending)) return putBack(state, current, pending);
    if (acceptedTriggerShouldPauseBeforePlayerChoice(current, pending)) {
      return putBack(state, current, handoffResolverForCurrentChoice(current, pending));
    }
  } else if (pendingAwaitsProgressiveDonMinusCost(pending)) {
    // This cost may be paid over several actions: until all of it is paid, the effect returns to
    // the queue with what has been paid so far. The answer is then replaced by a fresh one, so
    // DON!! given as cost are not read as a selection for the first step.
    const auto payment = payProgressiveDonMinusCost(current, pending, answer);
    if (payment.error) return rejectWith(state, GameErrorCodes::costUnpaid, payment.error);
    current = payment.state;
    pending = handoffResolverForCurrentChoice(current, payment.pending);
    sync();
    answer = freshResolvePendingAction(pending.resolverPlayerId);
    if (!payment.allPaid || !pendingStepCanAutoResolve(current, pending)) return putBack(state, current, pending);
  } else if (hasCosts && !pending.costsPaid) {
    // An empty answer can decline an optional cost. If the source is a Life card whose trigger was
    // not accepted, that card goes to hand, and its face-up status is passed on with the move.
    if (resolveEmptyDeclinesOptionalCostBeforePayment(pending, answer)) {
      return acceptState(state, finishPendingResolution(
                                    current, pending, false,
                                    {.moveLifeCardToHand = pending.sourceZone == "life" && !pending.triggerAccepted,
                                     .moveLifeCardSourceFaceUp = pending.sourceLifeFaceUp}));
    }
    const auto payment = paySequentialPendingCosts(current, pending, answer);
    if (payment.error) return rejectWith(state, GameErrorCodes::costUnpaid, payment.error);
    // Paying can itself bring the effect to an end. It then finishes as not resolved and its steps
    // do not run.
    if (payment.ended) return acceptState(state, finishPendingResolution(payment.state, payment.pending, false));
    // The paid effect is put into the queue first, so that the revealed cards and the resolver are
    // worked out from a state that knows the payment. These calls change the effect again, hence
    // the second write by sync.
    current = replacePending(withPendingResolutionContext(payment.state, payment.pending), payment.pending);
    pending = handoffResolverForCurrentChoice(current,
                                              pendingWithFreshRevealedCardsForCurrentStep(current, payment.pending));
    sync();
    if (!payment.allPaid || shouldPauseAfterPayingCostsForVisibleChoice(current, pending, answer)) {
      return putBack(state, current, pending);
    }
    // The action was spent on costs; the first step must start without its targets.
    answer = freshResolvePendingAction(pending.resolverPlayerId);
  }

  pending = pendingWithOptionalActivationChoice(current, pending, answer);
  sync();
  // The player has said no more than "activate". When the step itself needs a choice, it is asked
  // for separately and this action is not treated as its answer.
  if (actionActivatesOptionalNoCostPending(answer) && !pendingStepCanAutoResolve(current, pending)) {
    return putBack(state, current, pending);
  }

  // A character about to be played may need another one to make room. The staged effect holds that
  // question, and nothing is executed until it has been answered.
  const PlayCharacterReplacementStaging staging = stagePlayCharacterReplacementChoiceIfNeeded(current, pending, answer);
  if (staging.error) return rejectWith(state, GameErrorCodes::effectUnresolved, staging.error);
  if (staging.staged) return putBack(state, current, *staging.staged);

  return runResolutionLoop(state, StepRun{std::move(current), std::move(pending), std::move(answer)});
}

// --- Running to the first choice --------------------------------------------------------

PendingAdvance advancePendingUntilFirstChoice(const GameState& state, const PendingEffect& pending) {
  // Nobody has answered yet, so the loop runs while steps resolve by themselves. On an error the
  // original effect and state are returned, which discards the steps already run. An empty pending
  // in the result means that the effect or the game is over. Otherwise the effect is returned
  // beside the state and is not written into its queue here.
  GameState current = state;
  PendingEffect effect = pending;
  GameAction action = freshResolvePendingAction(effect.resolverPlayerId);
  while (pendingStepCanAutoResolve(current, effect)) {
    const GameAction answer = actionWithStoredSelectedTargets(effect, action);
    EffectExecution executed = executeEffects(current, effect, answer);
    if (executed.error) return PendingAdvance{.pending = pending, .state = state};
    if (executed.state.status == GameStatus::finished) return PendingAdvance{.pending = std::nullopt, .state = executed.state};
    current = std::move(executed.state);
    if (executed.pendingEffect) effect = std::move(*executed.pendingEffect);
    const std::int64_t increment = resolutionProgressIncrement(current, effect, answer);
    effect = pendingWithResolutionProgress(current, effect, increment, answer);
    DirectTrashApplication direct = applyDirectTrashCountEffects(current, effect, answer, increment);
    if (direct.error) return PendingAdvance{.pending = pending, .state = state};
    current = std::move(direct.state);
    effect = std::move(direct.pending);

    if (shouldKeepCurrentResolutionStep(current, effect, answer)) {
      return PendingAdvance{.pending = effect, .state = current};
    }
    const auto next = nextResolutionStep(effect);
    if (!next) {
      // The onward flow of battle or turn is switched off, so the caller has to continue it once
      // its own work is done.
      return PendingAdvance{.pending = std::nullopt,
                            .state = finishPendingResolution(current, effect,
                                                             pendingResolutionCountsAsResolved(effect, answer),
                                                             {.continueAfterResolution = false})};
    }
    effect = pendingAtResolutionStep(current, effect, *next, answer);
    action = nextStepAction(effect, answer);
  }
  return PendingAdvance{.pending = handoffResolverForCurrentChoice(current, effect), .state = current};
}

PendingEffect pendingAtResolutionStep(const GameState& state, const PendingEffect& pending, std::int64_t step,
                                      const GameAction& action) {
  // The stored targets are worked out from the effect still on its old step. Moving from step 0 to
  // 1, the keys needed by step 1 count as later (1 > 0) and survive; worked out from the moved
  // copy they would not (1 > 1 fails), and the new step would lose its answers.
  const PendingEffect moved = pending.copyWith({.costsPaid = true,
                                                .resolutionStep = step,
                                                .resolutionProgress = 0,
                                                .storedSelectedTargets =
                                                    storedTargetsForNextResolutionStep(pending, action)});
  // Evaluated from the inside out: looked-at cards are set for the new step, then the revealed
  // cards, and last the resolver, so the player who chooses is picked from the finished effect.
  return handoffResolverForCurrentChoice(
      state, pendingWithFreshRevealedCardsForCurrentStep(state, pendingWithLookedCardsForNewStep(state, moved)));
}

// --- Keeping the current step -----------------------------------------------------------

bool shouldKeepCurrentResolutionStep(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  // The rules run from top to bottom and the first that applies decides, some of them with false,
  // so moving one changes the outcome of those below it. Questions that block the whole effect
  // come first; rules for a single active effect follow after the size check.
  const auto& answers = action.selectedTargets;
  const auto& stored = pending.storedSelectedTargets;
  const SubmittedEffectChoices submitted = SubmittedEffectChoices::fromAction(action);

  if (pendingAwaitsInstantRevealAck(pending) && !valueIs(answers, "__instantRevealAck", "confirm")) return true;
  if (pendingHasTopLifePlayReveal(pending)) return true;
  if (pendingWaitsForChosenSimultaneousEffect(state, pending)) return true;
  if (const auto ko = keepForKoReplacementChoice(state, pending, action)) return *ko;
  if (pendingAwaitsLookedDeckFieldReplacement(pending)) return true;
  if (pendingAwaitsMultiPlayCharacterReplacement(state, pending)) return true;
  if (pendingAwaitsTrashPairActiveChoice(state, pending)) return true;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  // The DON!! were chosen but the power target was not: the step stays so that the second half can
  // be answered.
  if (const auto restThenPower = simpleRestDonThenPowerChoice(state, pending, active);
      restThenPower && !action.selectedDonIds.empty() && !answers.contains(restThenPower->selectionKey)) {
    return true;
  }
  if (pendingAwaitsRevealedHandPlayActiveChoice(state, pending)) return true;
  // Once the choice among revealed cards is settled, the order of the leftover cards is the one
  // question that can keep the step, and the rules below are not reached.
  if (pending.revealedChoiceResolved && !submitted.hasLookedDeckOrder()) {
    return pendingRevealedDeckOrderStillNeeded(state, pending);
  }
  if (active.size() != 1) return false;
  const EffectDefinition& effect = active.front();

  // Both tests are needed. The effect must be able to go on, and this action must have moved
  // something. An empty answer moves nothing, which is how a player stops an "up to" selection
  // early.
  if (progressiveUpToZoneCardMoveAdvancedThisAction(effect, action) &&
      progressiveUpToZoneCardMoveCanContinue(state, pending, effect)) {
    return true;
  }
  if (progressiveAddTopDeckToLifeAdvancedThisAction(state, pending, effect, action) &&
      progressiveAddTopDeckToLifeCanContinue(state, pending, effect)) {
    return true;
  }
  // Right after the count is chosen, the step stays so that the cards can be handled. A count of 0
  // gives nothing to look at and ends it.
  if (justChoseLookCount(pending, effect, action)) return selectedLookCount(state, pending, effect, action) > 0;
  if (effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection &&
      (valueIs(answers, "__directRevealedTrash", "true") || valueIs(answers, "__directRevealedAddToHand", "true")) &&
      !pending.revealedCards.empty() && !pending.revealedChoiceResolved) {
    return true;
  }
  if (progressiveLookedDeckPacketSelectionCanContinue(pending, effect)) return true;
  // These effects ask twice: the card is stored under the effect's key first, and its position
  // arrives later as "deckPlacement". The step is kept between the two answers.
  const bool keyStored = stored.contains(effect.selectionKey);
  if (effect.type == EffectType::lookAtTopLifeAndPlaceTopOrBottom && keyStored && !answers.contains("deckPlacement")) {
    return true;
  }
  if (effect.type == EffectType::boardMoveEffect && effect.boardMoveKind == EffectBoardMoveKind::topLife &&
      effect.lifeSelection != LifeSelection::top && effect.lifeSelection != LifeSelection::bottom && keyStored &&
      !answers.contains("deckPlacement")) {
    // No stored id, or a card no longer on the board, closes the step. For a card found there, the
    // top-or-bottom question is asked unless the destination follows from the effect.
    const auto ids = storedSelectionIds(*stored.find(effect.selectionKey));
    const auto located = ids.empty() ? std::nullopt : locateBoardCard(state, ids.front());
    return located && !deterministicCharacterAtLifeDestination(state, pending, effect, located->playerId);
  }
  // Up to three questions in a row: which card, play it or add it to Life, and, when it is played
  // and room is needed, which character it replaces. An empty card selection asks neither of the
  // others.
  if (effect.type == EffectType::playOrAddLifeFromZone && pendingResolutionNonEmptyValue(stored, effect.selectionKey)) {
    if (!pendingResolutionNonEmptyValue(stored, "__playOrLifeDestination")) return true;
    if (valueIs(stored, "__playOrLifeDestination", "play") && !submitted.hasReplacement() &&
        playSelectionNeedsReplacementChoice(state, pending, effect, *stored.find(effect.selectionKey))) {
      return true;
    }
  }
  if (effect.type != EffectType::trashFromHand) {
    // Stays until an order has been submitted, provided that a reorder choice is on offer; with
    // none, waiting would block the effect.
    if ((effectIsPureLifeReorder(effect) || effect.type == EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest) &&
        !submitted.hasLookedDeckOrder()) {
      return simpleLifeReorderChoice(state, pending, {effect}).has_value();
    }
    if (effect.type == EffectType::donEffect && !action.selectedDonIds.empty()) {
      return keepDonStep(state, pending, effect, action);
    }
    return false;
  }
  // Trashing goes on while this answer trashed something, the player has not finalized, and either
  // any number is allowed or some amount remains. An empty hand ends it all the same: with one
  // card still owed and no cards left, the step closes.
  if (selectedTrashFromHandCount(state, pending, effect, action) > 0 &&
      !valueIs(answers, "__finalizeHandTrash", "true") &&
      (trashFromHandIsAnyNumber(effect) || remainingTrashFromHandAmount(state, pending, effect) > 0)) {
    const GamePlayer* handOwner = findPlayer(state, handTargetPlayerIdForEffect(state, pending, effect));
    return handOwner && !handOwner->hand.empty();
  }
  return false;
}

// --- Steps and their stored answers -----------------------------------------------------

std::optional<std::int64_t> nextResolutionStep(const PendingEffect& pending) {
  // Finds the smallest step above the current one in a single pass, so effects need not be sorted
  // and numbers may have gaps. With steps 0, 3 and 1, the effect goes from 0 to 1, then to 3, and
  // after that gets none.
  std::optional<std::int64_t> next;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep > pending.resolutionStep && (!next || effect.resolutionStep < *next)) {
      next = effect.resolutionStep;
    }
  }
  return next;
}

// Bookkeeping entries that survive a step change even when no later effect asks for them, such as
// counts under "__trashCount:". Other internal-looking keys, "__koReplacement" for example, are
// dropped unless they are required. A new counter that must outlive its step needs its prefix
// here.
bool isResolutionInternalSelectedTarget(std::string_view key) {
  if (key == "__optionalActivation" || key == "__dralvoLeaderHandTrashDrawCount") return true;
  for (const std::string_view prefix : {"__revealedHandCost:", "__revealedHandCostPublicConsumption:", "__trashCount:",
                                        "__trashAppliedCount:", "__returnedDonCount:", "__movedCardCount:"}) {
    if (pendingResolutionStartsWith(key, prefix)) return true;
  }
  return false;
}

// Gathers the answers that later effects read: keys they require, keys their conditions test, and
// their own key when they reuse a selection. Effects on the current step do not count. Empty keys
// and duplicates are left out.
std::vector<std::string> selectionKeysRequiredAfterCurrentStep(const PendingEffect& pending) {
  std::vector<std::string> keys;
  const auto add = [&](const std::string& key) {
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  };
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep <= pending.resolutionStep) continue;
    for (const auto& key : effect.requiredSelectionKeys) add(key);
    for (const auto& condition : effect.conditions) {
      if (auto key = selectedChoiceConditionKey(condition)) add(*key);
      if (isSelectedBoardTargetPowerCondition(condition) && condition.value) add(*condition.value);
    }
    if (effect.reusePreviousSelection) add(effect.selectionKey);
  }
  return keys;
}

// An entry already stored keeps its value, and the action just fills in required keys that are
// missing. Answers that no later step needs end here, so a key used again later starts out
// unanswered.
OrderedMap<std::string, std::string> storedTargetsForNextResolutionStep(const PendingEffect& pending,
                                                                       const GameAction& action) {
  const std::vector<std::string> required = selectionKeysRequiredAfterCurrentStep(pending);
  const auto isRequired = [&](const std::string& key) {
    return std::find(required.begin(), required.end(), key) != required.end();
  };
  std::vector<OrderedMap<std::string, std::string>::Entry> kept;
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (isResolutionInternalSelectedTarget(key) || isRequired(key)) kept.emplace_back(key, value);
  }
  OrderedMap<std::string, std::string> stored(std::move(kept));
  for (const auto& [key, value] : action.selectedTargets) {
    if (isRequired(key) && !stored.contains(key)) stored = stored.set(key, value);
  }
  return stored;
}

// Declined means one thing here: a single optional draw effect answered with the target id for
// drawing 0 cards. A missing draw answer still counts as resolved.
bool pendingResolutionCountsAsResolved(const PendingEffect& pending, const GameAction& action) {
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  if (effects.size() != 1 || !optionalFixedDrawUsesCountChoice(pending, effects.front())) return true;
  return !valueIs(action.selectedTargets, "drawCount", drawChoiceTargetId(pending, 0));
}

// For the same key the new answer replaces the stored one. The exception is an empty answer to a
// progressive "up to" selection: merging would fill it with the earlier picks and hide that the
// player picked nothing this time.
GameAction actionWithStoredSelectedTargets(const PendingEffect& pending, const GameAction& action) {
  if (pending.storedSelectedTargets.empty()) return action;
  if (action.selectedTargets.empty() && pendingHasProgressiveUpToZoneSelection(pending)) return action;
  OrderedMap<std::string, std::string> merged = pending.storedSelectedTargets;
  for (const auto& [key, value] : action.selectedTargets) merged = merged.set(key, value);
  GameAction combined = action;
  combined.selectedTargets = std::move(merged);
  return combined;
}

// Gives nothing both for no active effect and for several, so callers cannot tell these cases
// apart and treat them alike.
std::optional<EffectDefinition> singleActiveEffectForPendingStep(const GameState& state,
                                                                 const PendingEffect& pending) {
  std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.size() != 1) return std::nullopt;
  return std::move(active.front());
}

// --- Order of simultaneous effects ------------------------------------------------------

PendingOrderChoice applyPendingOrderChoice(const GameState& state, const PendingEffect& pending,
                                           const GameAction& action) {
  // An empty result means that there is no order to choose and the caller goes on; otherwise
  // either the error or the new state is set.
  if (!simplePendingOrderChoice(state, pending)) return {};
  const std::string* chosenId = action.selectedTargets.find("__effectOrder");
  if (!chosenId || chosenId->empty()) return PendingOrderChoice{.error = "Choose an effect to resolve."};
  const std::vector<PendingEffect> candidates = simultaneousOrderCandidates(state, pending);
  const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const PendingEffect& candidate) { return candidate.id == *chosenId; });
  if (chosen == candidates.end()) return PendingOrderChoice{.error = "Choose a valid effect to resolve."};

  // The chosen effect leaves its group, so it is no longer part of the order question, and goes to
  // the front. The other candidates keep their relative order and are marked as waiting for its
  // id; unrelated entries stay unmarked. With A, B, X, C queued, candidates A, B, C and C chosen,
  // the queue becomes C, A (waits for C), B (waits for C), X.
  const PendingEffect first = handoffResolverForCurrentChoice(state, chosen->copyWith({.clearSimultaneousGroupId = true}));
  std::vector<PendingEffect> queue{first};
  for (const auto& entry : state.pendingEffects) {
    if (entry.id == first.id) continue;
    const bool candidate = std::any_of(candidates.begin(), candidates.end(),
                                       [&](const PendingEffect& other) { return other.id == entry.id; });
    if (!candidate) {
      queue.push_back(entry);
      continue;
    }
    queue.push_back(entry.copyWith({.storedSelectedTargets = entry.storedSelectedTargets.set("__simultaneousWaitFor", first.id)}));
  }
  return PendingOrderChoice{.state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))})};
}

// --- Acknowledging revealed cards -------------------------------------------------------

bool pendingAwaitsInstantRevealAck(const PendingEffect& pending) {
  // Both the public and the private marker wait for a confirmation. A marker without revealed
  // cards does not, since there would be nothing to confirm.
  const std::string* ack = pending.storedSelectedTargets.find("__instantRevealAck");
  return ack && (*ack == "pending" || *ack == "private") && !pending.revealedCards.empty();
}

bool pendingAwaitsPrivateInstantRevealAck(const PendingEffect& pending) {
  return valueIs(pending.storedSelectedTargets, "__instantRevealAck", "private");
}

// The cards, the resolved flag, the selected ids and the marker are cleared together, so the next
// step does not start with leftovers from this reveal.
PendingEffect pendingWithoutInstantRevealAck(const PendingEffect& pending) {
  return pending.copyWith({.revealedCards = ImmutableList<GameCard>{},
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>{},
                           .storedSelectedTargets = pending.storedSelectedTargets.erase("__instantRevealAck")});
}

// Returns nothing when no acknowledgement is due, so the caller can go on. The state to measure
// against is separate from the state to work on, which allows a caller that has already changed
// its state to pass the earlier one.
std::optional<GameResult> resolveInstantRevealAckPending(const GameState& acceptAgainst, const GameState& state,
                                                         const PendingEffect& pending, const GameAction& action) {
  if (!pendingAwaitsInstantRevealAck(pending)) return std::nullopt;
  // Asked first: the general check would name the acknowledgement an invalid target.
  if (!valueIs(action.selectedTargets, "__instantRevealAck", "confirm")) {
    return rejectWith(acceptAgainst, GameErrorCodes::effectUnresolved, "Confirm the revealed card.");
  }
  if (auto error = pendingChoiceActionError(state, pending, action)) {
    return rejectWith(acceptAgainst, GameErrorCodes::effectUnresolved, error);
  }
  // The marker must be gone before moving on, or the effect would be held for the same
  // confirmation again. The following step then finishes the effect, runs by itself or waits for
  // the player.
  const PendingEffect acknowledged = pendingWithoutInstantRevealAck(pending);
  const GameState current = replacePending(state, acknowledged);
  const auto next = nextResolutionStep(acknowledged);
  if (!next) return acceptState(acceptAgainst, finishPendingResolution(current, acknowledged, true));
  const PendingEffect moved = pendingAtResolutionStep(current, acknowledged, *next, action);
  if (pendingStepCanAutoResolve(current, moved)) {
    return acceptState(acceptAgainst, autoResolvePendingEffect(replacePending(current, moved), moved));
  }
  return putBack(acceptAgainst, current, moved);
}

// --- Predicates -------------------------------------------------------------------------

bool pendingRevealedDeckOrderStillNeeded(const GameState& state, const PendingEffect& pending) {
  // An order is needed when some revealed card was not selected and its placement is not fixed by
  // the effect. With 5 revealed and 1 selected, four are left to place; with all selected, nothing
  // is. A single leftover card is enough.
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  if (!effect) return false;
  const auto packet = lookedDeckPacketDescriptorForEffect(*effect);
  if (!packet || packet->remainingPlacements.empty()) return false;
  if (lookedDeckPacketRemainingPlacementIsDeterministic(pending, *packet)) return false;
  return std::any_of(pending.revealedCards.begin(), pending.revealedCards.end(), [&](const GameCard& card) {
    return !containsId(pending.revealedSelectedCardIds, card.instanceId);
  });
}

// Asks which of two chosen cards becomes active. It needs exactly two stored selections, since
// with fewer there is no pair to decide between, and it ends once "__activePairCard" is stored.
bool pendingAwaitsRevealedHandPlayActiveChoice(const GameState& state, const PendingEffect& pending) {
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  return effect && effect->type == EffectType::revealHandThenPlayOneAndRestOtherIfCheap &&
         revealedHandPlayStoredSelections(pending, *effect).size() == 2 &&
         !pending.storedSelectedTargets.contains("__activePairCard");
}

bool pendingAwaitsTrashPairActiveChoice(const GameState& state, const PendingEffect& pending) {
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  return effect && effect->type == EffectType::playCharacterPairFromTrash &&
         storedTrashPairSelectionIds(pending, *effect).size() == 2 &&
         !pending.storedSelectedTargets.contains("__activePairCard");
}

// Choices in these zones are answered through the action's selected DON!! ids instead of its
// selected targets, so code that checks for an answer has to look at a different field.
bool choiceZoneUsesSelectedDonIds(PendingEffectChoiceZone zone) {
  switch (zone) {
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::donMinus:
    case PendingEffectChoiceZone::fieldOrDon: return true;
    default: return false;
  }
}

// Accepts the base key itself or the base key followed directly by a number: for base "pick", the
// keys "pick" and "pick2" match and "pickX" does not. The length is checked first, so that the
// suffix being parsed is not empty.
bool isNumberedSelectionKey(std::string_view baseKey, std::string_view key) {
  if (key == baseKey) return true;
  if (key.size() <= baseKey.size() || key.substr(0, baseKey.size()) != baseKey) return false;
  return parseConditionInteger(key.substr(baseKey.size())).has_value();
}

// False when a later step of the same ability depends on how many cards this step trashes, because
// that number has to be recorded for it. Steps that are not a single hand-trash effect are not
// restricted.
bool directHandTrashAllowedForPending(const GameState& state, const PendingEffect& pending) {
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  if (!effect || effect->type != EffectType::trashFromHand) return true;
  return std::none_of(pending.ability.effects.begin(), pending.ability.effects.end(), [&](const EffectDefinition& later) {
    return later.resolutionStep > pending.resolutionStep &&
           effectDependsOnTrashFromHandCount(later, effect->selectionKey);
  });
}

// Two kinds of dependence: trashing from the top of the deck with a count taken from this
// selection, or a condition that reads its recorded count. For the key "hand1" such a condition
// holds "__trashCount:hand1" or "__movedCardCount:hand1". A condition without a value does not
// match.
bool effectDependsOnTrashFromHandCount(const EffectDefinition& effect, const std::string& selectionKey) {
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop &&
      effect.zoneMoveDestination == EffectZoneMoveDestination::trash &&
      trashCountSourceSelectionKey(effect.selectionKey) == selectionKey) {
    return true;
  }
  return std::any_of(effect.conditions.begin(), effect.conditions.end(), [&](const AbilityCondition& condition) {
    return condition.value == "__trashCount:" + selectionKey || condition.value == "__movedCardCount:" + selectionKey;
  });
}

// --- Optional activation without cost ---------------------------------------------------

bool optionalNoCostActivationWindowUsesActivationChoice(AbilityWindow window) {
  // A list of the windows that ask for activation; a window added to the enum later does not ask
  // until it is entered here.
  switch (window) {
    case AbilityWindow::onCharacterRemovedByEffect:
    case AbilityWindow::characterRemovedFromField:
    case AbilityWindow::characterKo:
    case AbilityWindow::onLifeRemoved:
    case AbilityWindow::onAttackDeclared:
    case AbilityWindow::onOpponentAttack:
    case AbilityWindow::onCharacterBecameRested:
    case AbilityWindow::onCardPlayed:
    case AbilityWindow::onCardActivated:
    case AbilityWindow::onTriggerActivated:
    case AbilityWindow::onPhaseStart: return true;
    default: return false;
  }
}

// A draw-count choice already offers 0 cards as its way to decline, so a separate activation
// question would ask the player the same thing twice.
bool optionalTriggeredEventUsesNaturalChoice(const PendingEffect& pending) {
  const AbilityWindow window = pending.ability.window;
  if (window != AbilityWindow::onCardActivated && window != AbilityWindow::onTriggerActivated) return false;
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  return effects.size() == 1 && optionalFixedDrawUsesCountChoice(pending, effects.front());
}

// Matches one case: a single effect that takes the top Life card to hand. When that effect is
// inactive, the activation question is left out.
bool optionalNoCostInactiveStepNeedsConcreteChoice(const std::vector<EffectDefinition>& effects) {
  if (effects.size() != 1) return false;
  const EffectDefinition& effect = effects.front();
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::hand &&
         (effect.target == EffectTarget::ownLife || effect.target == EffectTarget::opponentLife) &&
         effect.lifeSelection == LifeSelection::top;
}

bool pendingUsesOptionalNoCostActivationChoice(const GameState& state, const PendingEffect& pending) {
  const AbilityDefinition& ability = pending.ability;
  // The question belongs to the start of an optional ability that has no costs and does not come
  // from Life. Abilities with costs are declined through the payment instead, and past step 0 the
  // decision has been made.
  if (!ability.optional || !ability.costs.empty() || pending.sourceZone == "life" || pending.resolutionStep != 0) {
    return false;
  }
  if (!optionalNoCostActivationWindowUsesActivationChoice(ability.window)) return false;
  if (optionalTriggeredEventUsesNaturalChoice(pending)) return false;
  switch (ability.window) {
    case AbilityWindow::main:
    case AbilityWindow::counter:
    case AbilityWindow::trigger:
    case AbilityWindow::staticAbility: return false;
    default: break;
  }
  // With active effects the player is asked. With inactive ones the question is still asked, apart
  // from the top-Life case; a step without effects asks nothing.
  if (!activeEffectsForPendingStep(state, pending).empty()) return true;
  const std::vector<EffectDefinition> effects = effectsForPendingStep(pending);
  return !effects.empty() && !optionalNoCostInactiveStepNeedsConcreteChoice(effects);
}

bool pendingAwaitsOptionalNoCostActivationChoice(const GameState& state, const PendingEffect& pending) {
  return pendingUsesOptionalNoCostActivationChoice(state, pending) && !pendingAcceptedOptionalNoCostActivation(pending);
}

// Reads the marker stored on the effect and not the action, so an acceptance has to be recorded
// first. The key is among the internal ones kept across steps, so the acceptance lasts for the
// rest of the effect.
bool pendingAcceptedOptionalNoCostActivation(const PendingEffect& pending) {
  return valueIs(pending.storedSelectedTargets, "__optionalActivation", "activate");
}

}  // namespace zelk::engine::detail
