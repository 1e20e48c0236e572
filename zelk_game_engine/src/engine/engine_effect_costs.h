#pragma once

// Paying the costs of abilities: every still-unpaid cost of a pending ability in order,
// one cost when its choice is answered, and the payers of each kind (the source card, the
// Leader, chosen own cards, cards moved between zones, Life cards turned over, hand cards
// revealed, DON!! rested, returned or given). Each payer returns the new state, or the
// state it was given with one sentence for the player.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/effect_filter.h"
#include "engine/engine_costs.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// Every cost of the pending ability that is not marked paid, in list order. On a failed
// cost the state after the costs paid before it.
[[nodiscard]] CostPayment payAbilityCosts(const GameState& state, const PendingEffect& pending,
                                          const GameAction& action);
[[nodiscard]] bool shouldAutoPayCostsOnExplicitActivation(const AbilityDefinition& ability, bool autoPayOptionalCosts,
                                                          bool forcePending, const std::string& sourceZone);
// The first unpaid cost of the same kind and selection key.
[[nodiscard]] std::optional<std::size_t> nextPendingCostIndex(const PendingEffect& pending,
                                                              const AbilityCostDescriptor& descriptor);
// The keys a cost's picked cards are stored under, in order.
[[nodiscard]] std::vector<std::string> abilityCostSelectionKeys(const AbilityCostDescriptor& descriptor);
// One cost, paid when its choice is answered.
[[nodiscard]] CostPayment payCompletionCost(const GameState& state, const PendingEffect& pending,
                                            const AbilityCostDescriptor& descriptor, const GameAction& action);

[[nodiscard]] CostPayment payBoardStateCost(const GameState& state, const PendingEffect& pendingEffect,
                                            const BoardStateCostPlan& plan, const GameAction& action);
[[nodiscard]] CostPayment payCardMovementCost(const GameState& state, const PendingEffect& pendingEffect,
                                              const CardMovementCostPlan& plan, const GameAction& action);
[[nodiscard]] CostPayment payDonCost(const GameState& state, const PendingEffect& pendingEffect,
                                     const DonCostPlan& plan, const GameAction& action);

// The DON!! payers.
[[nodiscard]] CostPayment payRestCostAreaDonCost(const GameState& state, const std::string& payerId,
                                                 const AbilityCostDescriptor& descriptor, const GameAction& action);
[[nodiscard]] CostPayment payReturnAttachedDonToCostAreaCost(const GameState& state, const std::string& payerId,
                                                             const AbilityCostDescriptor& descriptor,
                                                             const GameAction& action);
// The chosen attached DON!! go rested to the end of the cost area.
[[nodiscard]] StateChange returnAttachedDonToCostAreaRested(const GameState& state, const std::string& playerId,
                                                            const std::vector<std::string>& donIds);
[[nodiscard]] CostPayment payVariableDonMinusCost(const GameState& state, const std::string& payerId,
                                                  const AbilityCostDescriptor& descriptor,
                                                  const std::vector<std::string>& donIds);
[[nodiscard]] CostPayment payDonMinusCostAmount(const GameState& state, const std::string& payerId,
                                                std::int64_t count, const std::vector<std::string>& donIds,
                                                const EffectFilter& filter, bool queueReturnedEvent = true);
// The chosen DON!! on the field go, in the order chosen, to the end of the DON!! deck.
[[nodiscard]] StateChange payDonMinus(const GameState& state, const std::string& playerId, std::int64_t count,
                                      const std::vector<std::string>& donIds,
                                      const EffectFilter& filter = EffectFilter::empty(),
                                      bool queueReturnedEvent = true);
[[nodiscard]] CostPayment payOwnActiveDonAttachCost(const GameState& state, const PendingEffect& pending,
                                                    const AbilityCostDescriptor& descriptor, const GameAction& action);
[[nodiscard]] CostPayment payOpponentRestedDonAttachCost(const GameState& state, const PendingEffect& pending,
                                                         const AbilityCostDescriptor& descriptor,
                                                         const GameAction& action);
// One DON!! back to the front of the DON!! deck without a choice: the cost area's last,
// else the Leader's last given, else the last given to the last Character that has one.
[[nodiscard]] GameState returnOneOwnDonToDonDeck(const GameState& state, const std::string& playerId);


}  // namespace zelk::engine::detail
