/*
 * Pays the costs of a pending ability and records which are done. One path walks the cost list and
 * pays what a single answer covers; the other takes DON!! minus costs in steps, keeping the count
 * in resolutionProgress until the cost is complete and then paying the costs that need no answer
 * of their own. Both write a paid marker per cost into storedSelectedTargets and end by setting
 * costsPaid, with the markers removed once the last cost is paid. A rejected payment hands back
 * the state and pending effect it was given, so earlier steps of the same call leave no trace.
 */
#include "engine/engine_pending_cost_resolution.h"

#include <algorithm>

#include "engine/engine_effect_costs.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

bool pendingCostResolutionIsRestDon(const AbilityCostDescriptor& cost) {
  return cost.action == CostAction::rest && cost.subject == CostSubject::don;
}

// A missing marker and any value other than "true" both mean unpaid.
bool isMarkedPaid(const PendingEffect& pending, std::size_t index) {
  const std::string* marker = pending.storedSelectedTargets.find(paidCostKey(index));
  return marker && *marker == "true";
}

GameState withDepth(const GameState& state, std::int64_t depth) {
  return state.copyWith({.pendingResolutionDepth = depth});
}

GameState lowered(const GameState& state) {
  // The depth never drops below 0, so lowering a state that is already at 0 leaves it as it is.
  return state.pendingResolutionDepth > 0 ? withDepth(state, state.pendingResolutionDepth - 1) : state;
}

PendingEffect pendingCostResolutionWithStored(const PendingEffect& pending, OrderedMap<std::string, std::string> stored) {
  return pending.copyWith({.storedSelectedTargets = std::move(stored)});
}

// Markers are removed only when every cost is paid; before that the next answer needs them to know
// where to go on. After the removal costsPaid is the sole record, as allPendingCostsPaid would
// report the same ability as unpaid again. An ability without costs is settled at once.
PendingEffect settled(const PendingEffect& pending) {
  const bool allPaid = allPendingCostsPaid(pending);
  const PendingEffect cleared = allPaid ? pendingCostResolutionWithStored(pending, clearPendingCostPaymentMarkers(pending)) : pending;
  return cleared.copyWith({.costsPaid = allPaid});
}

}  // namespace

// The index makes the key unique within an ability, so cost 2 is stored as "__paidCost:2".
// clearPendingCostPaymentMarkers finds the markers by this prefix, so both must change together.
std::string paidCostKey(std::size_t index) { return "__paidCost:" + std::to_string(index); }

std::string revealedHandCostKey(std::size_t index) { return "__revealedHandCost:" + std::to_string(index); }

SequentialCostPayment paySequentialPendingCosts(const GameState& state, const PendingEffect& pending,
                                                const GameAction& action) {
  // The original state and pending effect are captured, not the working copies, so a failure at
  // the third cost also undoes the first two.
  const auto rejected = [&](std::string error) {
    return SequentialCostPayment{.state = state, .pending = pending, .error = std::move(error)};
  };
  if (!remainingAbilityCostsCanBeCompleted(state, pending)) return rejected("The complete cost is not available.");
  GameState current = state;
  PendingEffect currentPending = pending;
  bool paidAny = false;
  bool paidChoice = false;
  const auto& costs = pending.ability.costs;
  for (std::size_t index = 0; index < costs.size(); ++index) {
    if (isMarkedPaid(currentPending, index)) continue;
    const AbilityCostDescriptor cost = abilityCostDescriptor(costs[index]);
    // Resting DON!! is left out of the choice costs, so it can be paid in the same pass as a card
    // choice and does not use up the one answer.
    const bool choiceCost = cost.supportsPendingChoice() && !pendingCostResolutionIsRestDon(cost);
    const bool needsAnswer = cost.isDonMinus() || choiceCost;
    // One answer pays at most one choice; a later choice waits for its own answer.
    if (needsAnswer && (paidChoice || (paidAny && !actionIncludesCostChoicePayload(cost, action)))) break;
    if (cost.isDonMinus() && !cost.minAmount) return rejected("This DON!! cost is not supported here.");

    // The depth is raised only while this one cost is being paid and is lowered again straight
    // after, so it does not grow from cost to cost.
    const GameState raised = withDepth(current, current.pendingResolutionDepth + 1);
    const CostPayment payment =
        payAbilityCostPlan(raised, currentPending, AbilityCostPlan::fromDescriptor(cost), action);
    if (payment.error) return rejected(*payment.error);
    const GameState next = lowered(payment.state);
    // An unfinished payment without an error ends the walk here. The pending effect is returned
    // without a marker for this cost, and ended tells the caller apart from a normal finish.
    if (!payment.complete) {
      return SequentialCostPayment{.state = next, .pending = currentPending, .allPaid = true, .ended = true};
    }
    currentPending = pendingWithDralvoLeaderHandTrashDrawCount(
        pendingCostResolutionWithStored(currentPending, markPendingCostPaidAndStoreReveals(currentPending, index, cost, action))
            .copyWith({.resolutionProgress = 0}),
        payment.handTrashDrawCount);
    // Each payment changes the state, so the rest is checked again from index 0; costs already
    // paid are known by their markers.
    if (!remainingAbilityCostsCanBeCompletedFrom(next, currentPending, 0)) {
      return rejected("The complete cost is not available.");
    }
    current = next;
    paidAny = true;
    paidChoice = paidChoice || choiceCost;
  }
  const PendingEffect done = settled(currentPending);
  return SequentialCostPayment{.state = current, .pending = done, .allPaid = done.costsPaid};
}

bool actionIncludesCostChoicePayload(const AbilityCostDescriptor& cost, const GameAction& action) {
  const bool hasDon = !action.selectedDonIds.empty();
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  if (cost.source == AbilityCostSource::attachedDon || cost.source == AbilityCostSource::donField) return hasDon;
  if (cost.source == AbilityCostSource::opponentCostArea ||
      (cost.source == AbilityCostSource::costArea && cost.destination == AbilityCostDestination::attachedToBoard)) {
    // Giving DON!! needs both halves of the answer, the DON!! and the Character that receives it.
    // One without the other does not count as an answer.
    return hasDon && choices.value(cost.selectionKey()).has_value();
  }
  // A cost that rests own cards can be answered with DON!! alone, as DON!! are among its
  // candidates and do not use the cost's keys.
  if (cost.isRestOwnCard() && hasDon) return true;
  const auto answered = [&](const std::string& key) { return action.selectedTargets.contains(key); };
  const std::vector<std::string> keys = abilityCostSelectionKeys(cost);
  return std::any_of(keys.begin(), keys.end(), answered) || answered(cost.selectionKey());
}

OrderedMap<std::string, std::string> storeRevealedHandCostTargets(const PendingEffect& pending, std::size_t index,
                                                                  const AbilityCostDescriptor& cost,
                                                                  const GameAction& action) {
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  const std::vector<std::string> keys = abilityCostSelectionKeys(cost);
  std::vector<std::string> kept;
  for (const auto& key : keys) {
    // Keys without an answer are passed over, so kept is never longer than keys and the index into
    // keys below stays in range.
    if (auto value = choices.value(key)) kept.push_back(*value);
  }
  if (kept.empty()) return pending.storedSelectedTargets;
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    stored = stored.set(keys[i], kept[i]);
    // Answers "a" and "b" are joined as "a,b". The joined text is stored only for costs that
    // reveal hand cards, under a key that carries the cost's index.
    joined += (i == 0 ? "" : ",") + kept[i];
  }
  if (cost.isRevealHandCard()) stored = stored.set(revealedHandCostKey(index), joined);
  return stored;
}

// Marks the cost without storing any answers, which suits the checks that ask what would be left
// if this cost were paid. The payment paths use the variant that stores the answers as well.
PendingEffect markPendingCostPaid(const PendingEffect& pending, std::size_t index) {
  return pending.copyWith({.resolutionProgress = 0,
                           .storedSelectedTargets = pending.storedSelectedTargets.set(paidCostKey(index), "true")});
}

OrderedMap<std::string, std::string> markPendingCostPaidAndStoreReveals(const PendingEffect& pending,
                                                                        std::size_t index,
                                                                        const AbilityCostDescriptor& cost,
                                                                        const GameAction& action) {
  // The answers are stored first and the marker is added to that map, so both end up in the one
  // returned map. The progress is not part of it and has to be reset by the caller.
  return storeRevealedHandCostTargets(pending, index, cost, action).set(paidCostKey(index), "true");
}

OrderedMap<std::string, std::string> clearPendingCostPaymentMarkers(const PendingEffect& pending) {
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  // The loop runs over the original map while entries are erased from the copy, so the iteration
  // is not disturbed. Stored answers and reveal entries are kept.
  for (const auto& [key, value] : pending.storedSelectedTargets) {
    if (key.starts_with("__paidCost:")) stored = stored.erase(key);
  }
  return stored;
}

bool allPendingCostsPaid(const PendingEffect& pending) {
  for (std::size_t index = 0; index < pending.ability.costs.size(); ++index) {
    if (!isMarkedPaid(pending, index)) return false;
  }
  return true;
}

ProgressiveDonMinusCostPayment payProgressiveDonMinusCost(const GameState& state, const PendingEffect& pending,
                                                          const GameAction& action) {
  const auto rejected = [&](std::string error) {
    return ProgressiveDonMinusCostPayment{.state = state, .pending = pending, .error = std::move(error)};
  };
  const std::optional<FoundCost> found = progressiveDonMinusCost(pending);
  if (!found) return rejected("This DON!! cost is not supported.");
  if (!remainingAbilityCostsCanBeCompleted(state, pending)) return rejected("The complete cost is not available.");
  const AbilityCostDescriptor& cost = found->descriptor;
  const std::int64_t progress = pending.resolutionProgress;
  // With an amount of 3 and a progress of 1, two DON!! may still be returned; an answer with three
  // is rejected below.
  const std::int64_t remaining = std::max<std::int64_t>(0, cost.amount - progress);
  const bool variable = cost.isVariableDonMinus();

  const std::string* finalize = action.selectedTargets.find("__finalizeVariableDonMinus");
  // Finishing early is open only to variable costs and is looked at before the DON!! ids, because
  // such an answer need not carry any. With a minimum of 2 and a progress of 1 it is rejected.
  if (variable && finalize && *finalize == "true") {
    const std::int64_t minimum = cost.minAmount.value_or(1);
    if (progress >= minimum) return finishProgressiveDonMinusCostPayment(state, pending, *found, action, progress);
    return rejected("Choose at least " + std::to_string(minimum) + " DON!! to return.");
  }
  const std::vector<std::string> ids = action.selectedDonIds.vector();
  if (ids.empty()) return rejected("Choose DON!! to return.");
  if (variable && ids.size() != 1) return rejected("Choose 1 DON!! to return.");
  if (static_cast<std::int64_t>(ids.size()) > remaining) {
    return rejected("Choose at most " + std::to_string(remaining) + " DON!!.");
  }
  const auto count = static_cast<std::int64_t>(ids.size());
  const CostPayment returned = payDonMinusCostAmount(state, pending.ownerPlayerId, count, ids, cost.filter, false);
  if (returned.error) return rejected(*returned.error);

  const std::int64_t reached = progress + count;
  const PendingEffect advanced = pending.copyWith({.resolutionProgress = reached});
  const GamePlayer* owner = findPlayer(returned.state, pending.ownerPlayerId);
  // Whether DON!! are left is read from the state after the return, not from the one passed in. A
  // variable cost is then closed even below its maximum, as no further DON!! could be chosen for
  // it.
  const bool nothingLeft = !owner || donIdsOnField(*owner, cost.filter).empty();
  const bool done = reached >= cost.amount || (variable && nothingLeft);
  if (done) return finishProgressiveDonMinusCostPayment(returned.state, advanced, *found, action, reached);
  // The step is refused if what remains could no longer be paid, and the DON!! just returned are
  // then back in place, because the old state is handed out.
  if (!remainingAbilityCostsCanBeCompleted(returned.state, advanced)) {
    return rejected("The complete cost is not available.");
  }
  // The cost keeps no paid marker yet; the raised progress is what lets the next answer carry on
  // from here.
  return ProgressiveDonMinusCostPayment{.state = returned.state, .pending = advanced};
}

ProgressiveDonMinusCostPayment finishProgressiveDonMinusCostPayment(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const FoundCost& cost, const GameAction& action,
                                                                    std::int64_t donReturned) {
  const auto rejected = [&](std::string error) {
    return ProgressiveDonMinusCostPayment{.state = state, .pending = pending, .error = std::move(error)};
  };
  // The total for the whole cost is queued once, at the end. Two answers of one DON!! each lead to
  // a single call with 2.
  GameState current = donReturned > 0 ? queueDonReturnedOrDefer(state, pending.ownerPlayerId, donReturned) : state;
  PendingEffect marked =
      pendingCostResolutionWithStored(pending, markPendingCostPaidAndStoreReveals(pending, cost.index, cost.descriptor, action))
          .copyWith({.resolutionProgress = 0});
  // The remaining costs are checked before any of them is paid, with the DON!! cost already marked
  // so that it is not counted again.
  if (auto error = remainingMixedCostsAvailabilityError(current, marked)) return rejected(*error);
  const auto& costs = pending.ability.costs;
  for (std::size_t index = 0; index < costs.size(); ++index) {
    if (isMarkedPaid(marked, index)) continue;
    const AbilityCostDescriptor other = abilityCostDescriptor(costs[index]);
    // Costs with a choice of their own are left unpaid for a later answer. Resting DON!! is the
    // exception and is paid along with the automatic ones.
    if (other.supportsPendingChoice() && !pendingCostResolutionIsRestDon(other)) continue;
    const CostPayment payment =
        payAbilityCostPlan(current, pending, AbilityCostPlan::fromDescriptor(other), action);
    if (payment.error) return rejected(*payment.error);
    current = payment.state;
    marked = pendingWithDralvoLeaderHandTrashDrawCount(
        pendingCostResolutionWithStored(marked, markPendingCostPaidAndStoreReveals(marked, index, other, action)),
        payment.handTrashDrawCount);
  }
  const PendingEffect done = settled(marked);
  return ProgressiveDonMinusCostPayment{.state = current, .pending = done, .allPaid = done.costsPaid};
}

bool resolveEmptyDeclinesOptionalCostBeforePayment(const PendingEffect& pending, const GameAction& action) {
  // Once a payment has begun an empty answer no longer declines, since part of the cost may
  // already be gone.
  if (!pendingCanDeclineBeforeCostPayment(pending) || pendingCostPaymentStarted(pending)) return false;
  const std::optional<AbilityCostDescriptor> cost = singleNonDonPendingChoiceCost(pending);
  if (!cost) return false;
  const bool givesDon = cost->source == AbilityCostSource::opponentCostArea ||
                        (cost->source == AbilityCostSource::costArea &&
                         cost->destination == AbilityCostDestination::attachedToBoard);
  // An empty answer is read as a decline only for costs that give DON!!, whose choice has a
  // minimum of 0. For other costs the result is false.
  return givesDon && action.selectedDonIds.empty() && action.selectedTargets.empty();
}

bool pendingCostsAreAutoPayable(const ImmutableList<CostDefinition>& costs) {
  return std::all_of(costs.begin(), costs.end(),
                     [](const CostDefinition& cost) { return abilityCostDescriptor(cost).autoPayable(); });
}

bool eventActivationCostsShouldBePaidWithActivation(const AbilityDefinition& ability) {
  // The check for an empty list is needed because all_of is true for no elements, so an ability
  // without costs would otherwise count as having costs to pay.
  return !ability.costs.empty() && !ability.optional && pendingCostsAreAutoPayable(ability.costs);
}

// The action names no cards or DON!!, which is enough for costs that are payable without a choice.
GameAction eventActivationCostPaymentAction(const std::string& playerId) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId, .targetIsLeader = false,
                    .activate = true};
}

}  // namespace zelk::engine::detail
