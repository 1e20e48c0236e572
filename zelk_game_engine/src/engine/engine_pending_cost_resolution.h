#pragma once

// Paying a pending ability's costs one by one across several answers: the markers of the
// costs already paid, the driver that pays as far as one answer allows, the DON!! minus
// cost whose DON!! come back one answer at a time, and when an Event's costs are paid
// together with its activation.

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_definition.h"
#include "cards/cost_definition.h"
#include "engine/engine_costs.h"
#include "engine/engine_pending_cost_choices.h"
#include "immutable_list.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

// On an error the state and pending effect are the ones given.
struct SequentialCostPayment {
  GameState state;
  PendingEffect pending;
  bool allPaid = false;
  std::optional<std::string> error{};
  // The payment ended the effect without resolving it.
  bool ended = false;
};

struct ProgressiveDonMinusCostPayment {
  GameState state;
  PendingEffect pending;
  bool allPaid = false;
  std::optional<std::string> error{};
};

// Pays the unpaid costs in list order as far as the answer carries them.
[[nodiscard]] SequentialCostPayment paySequentialPendingCosts(const GameState& state, const PendingEffect& pending,
                                                              const GameAction& action);
[[nodiscard]] bool actionIncludesCostChoicePayload(const AbilityCostDescriptor& cost, const GameAction& action);

[[nodiscard]] std::string paidCostKey(std::size_t index);
[[nodiscard]] std::string revealedHandCostKey(std::size_t index);
[[nodiscard]] OrderedMap<std::string, std::string> storeRevealedHandCostTargets(const PendingEffect& pending,
                                                                                std::size_t index,
                                                                                const AbilityCostDescriptor& cost,
                                                                                const GameAction& action);
// The pending effect with the cost marked paid and its progress back at 0.
[[nodiscard]] PendingEffect markPendingCostPaid(const PendingEffect& pending, std::size_t index);
[[nodiscard]] OrderedMap<std::string, std::string> markPendingCostPaidAndStoreReveals(const PendingEffect& pending,
                                                                                      std::size_t index,
                                                                                      const AbilityCostDescriptor& cost,
                                                                                      const GameAction& action);
[[nodiscard]] OrderedMap<std::string, std::string> clearPendingCostPaymentMarkers(const PendingEffect& pending);
// True for an ability without costs.
[[nodiscard]] bool allPendingCostsPaid(const PendingEffect& pending);

[[nodiscard]] ProgressiveDonMinusCostPayment payProgressiveDonMinusCost(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const GameAction& action);
[[nodiscard]] ProgressiveDonMinusCostPayment finishProgressiveDonMinusCostPayment(const GameState& state,
                                                                                  const PendingEffect& pending,
                                                                                  const FoundCost& cost,
                                                                                  const GameAction& action,
                                                                                  std::int64_t donReturned);

// An empty answer to an optional DON!!-giving cost, before anything is paid, declines it.
[[nodiscard]] bool resolveEmptyDeclinesOptionalCostBeforePayment(const PendingEffect& pending,
                                                                 const GameAction& action);
[[nodiscard]] bool pendingCostsAreAutoPayable(const ImmutableList<CostDefinition>& costs);
[[nodiscard]] bool eventActivationCostsShouldBePaidWithActivation(const AbilityDefinition& ability);
[[nodiscard]] GameAction eventActivationCostPaymentAction(const std::string& playerId);

}  // namespace zelk::engine::detail
