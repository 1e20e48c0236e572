#pragma once

// The choices a pending ability's unpaid costs ask of its player (cards from hand,
// trash, Life, Stage or board; DON!! to give, rest or return), which unpaid cost a
// choice is for, which candidates keep the remaining costs payable, and when an optional
// ability whose costs cannot be paid is declined by the engine.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/engine_costs.h"
#include "engine/engine_pending_choice_spec.h"
#include "immutable_list.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// An unpaid cost and its place in the ability's cost list.
struct FoundCost {
  std::size_t index = 0;
  AbilityCostDescriptor descriptor;
};

[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleHandCostChoice(const GameState& state,
                                                                          const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleDonAttachCostChoice(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleRestDonCostChoice(const GameState& state,
                                                                             const PendingEffect& pending);
[[nodiscard]] std::optional<PendingChoiceDescriptor> simpleDonMinusCostChoice(const GameState& state,
                                                                              const PendingEffect& pending);
// The DON!! a DON!! minus cost may return: the cost area, then (unless the filter asks for
// active or rested DON!!) the DON!! given to the Leader and to each Character.
[[nodiscard]] std::vector<PendingEffectTargetView> donMinusTargetViews(const GameState& state,
                                                                       const GamePlayer& player,
                                                                       const EffectFilter& filter);

// Which unpaid cost a choice is for.
[[nodiscard]] std::optional<AbilityCostDescriptor> singleNonDonPendingChoiceCost(const PendingEffect& pending);
[[nodiscard]] std::optional<FoundCost> singleRestDonPendingCost(const PendingEffect& pending);
[[nodiscard]] std::optional<FoundCost> variableDonMinusCost(const PendingEffect& pending);
[[nodiscard]] std::optional<FoundCost> progressiveDonMinusCost(const PendingEffect& pending);
[[nodiscard]] std::optional<FoundCost> singleReturnAttachedDonToCostAreaPendingCost(const PendingEffect& pending);

// Whether paying the cost with the candidate leaves the later costs payable.
[[nodiscard]] bool singleCostTargetKeepsCostCompletable(const GameState& state, const PendingEffect& pending,
                                                        const AbilityCostDescriptor& cost,
                                                        const std::string& instanceId);
[[nodiscard]] bool singleDonCostTargetKeepsCostCompletable(const GameState& state, const PendingEffect& pending,
                                                           const AbilityCostDescriptor& cost,
                                                           const std::string& donId);

[[nodiscard]] bool pendingCostChoiceCanBeDeclined(const PendingEffect& pending);
// A hidden hand cost the player could still pay stays with the player, so that the
// engine's own decline does not tell the opponent what the hand holds.
[[nodiscard]] bool pendingHiddenHandCostChoiceShouldStayPrivate(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingShouldAutoDeclineUnavailableOptionalCost(const GameState& state,
                                                                   const PendingEffect& pending);
// "0" to "10", labelled "Cost 0" to "Cost 10".
[[nodiscard]] ImmutableList<EffectChoiceOption> chooseCostOptions();

}  // namespace zelk::engine::detail
