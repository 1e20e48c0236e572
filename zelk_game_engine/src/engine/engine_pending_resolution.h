#pragma once

// The resolution step machine: a resolve action answers the head of the queue, and the
// pending effect walks its ability one resolution step at a time, asking the same step
// again while it needs more answers, skipping steps that need nothing and finishing
// after the last. The same machine runs without a player when an effect is queued.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/ability_timing.h"
#include "cards/effect_definition.h"
#include "models/game_action.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

[[nodiscard]] GameResult resolvePendingEffect(const GameState& state, const GameAction& action);

struct PendingAdvance {
  // None when the effect finished.
  std::optional<PendingEffect> pending;
  GameState state;
};
// Runs the steps that need no decision; an execution error leaves the effect where it was.
[[nodiscard]] PendingAdvance advancePendingUntilFirstChoice(const GameState& state, const PendingEffect& pending);

[[nodiscard]] bool shouldKeepCurrentResolutionStep(const GameState& state, const PendingEffect& pending,
                                                   const GameAction& action);
[[nodiscard]] std::optional<std::int64_t> nextResolutionStep(const PendingEffect& pending);
[[nodiscard]] OrderedMap<std::string, std::string> storedTargetsForNextResolutionStep(const PendingEffect& pending,
                                                                                     const GameAction& action);
[[nodiscard]] bool pendingResolutionCountsAsResolved(const PendingEffect& pending, const GameAction& action);
// The pending effect moved on to the given step, handed to whoever answers its choice.
[[nodiscard]] PendingEffect pendingAtResolutionStep(const GameState& state, const PendingEffect& pending,
                                                    std::int64_t step, const GameAction& action);
// A resolve action of the player with no answer.
[[nodiscard]] GameAction freshResolvePendingAction(const std::string& playerId);

struct PendingOrderChoice {
  std::optional<std::string> error{};
  // None when no order was asked.
  std::optional<GameState> state{};
};
[[nodiscard]] PendingOrderChoice applyPendingOrderChoice(const GameState& state, const PendingEffect& pending,
                                                         const GameAction& action);

[[nodiscard]] std::optional<GameResult> resolveInstantRevealAckPending(const GameState& acceptAgainst,
                                                                       const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const GameAction& action);
[[nodiscard]] PendingEffect pendingWithoutInstantRevealAck(const PendingEffect& pending);

// The stored answers overwritten by the action's own.
[[nodiscard]] GameAction actionWithStoredSelectedTargets(const PendingEffect& pending, const GameAction& action);

[[nodiscard]] std::optional<EffectDefinition> singleActiveEffectForPendingStep(const GameState& state,
                                                                               const PendingEffect& pending);

// Predicates.
[[nodiscard]] bool pendingAwaitsInstantRevealAck(const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsPrivateInstantRevealAck(const PendingEffect& pending);
[[nodiscard]] bool pendingRevealedDeckOrderStillNeeded(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsRevealedHandPlayActiveChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsTrashPairActiveChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool choiceZoneUsesSelectedDonIds(PendingEffectChoiceZone zone);
[[nodiscard]] bool isResolutionInternalSelectedTarget(std::string_view key);
[[nodiscard]] std::vector<std::string> selectionKeysRequiredAfterCurrentStep(const PendingEffect& pending);
[[nodiscard]] bool isNumberedSelectionKey(std::string_view baseKey, std::string_view key);
[[nodiscard]] bool directHandTrashAllowedForPending(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool effectDependsOnTrashFromHandCount(const EffectDefinition& effect, const std::string& selectionKey);

// Optional activation of an ability without costs.
[[nodiscard]] bool optionalNoCostActivationWindowUsesActivationChoice(AbilityWindow window);
[[nodiscard]] bool optionalTriggeredEventUsesNaturalChoice(const PendingEffect& pending);
[[nodiscard]] bool optionalNoCostInactiveStepNeedsConcreteChoice(const std::vector<EffectDefinition>& effects);
[[nodiscard]] bool pendingUsesOptionalNoCostActivationChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingAwaitsOptionalNoCostActivationChoice(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingAcceptedOptionalNoCostActivation(const PendingEffect& pending);

}  // namespace zelk::engine::detail
