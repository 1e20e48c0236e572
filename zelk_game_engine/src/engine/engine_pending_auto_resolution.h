#pragma once

// The engine's own decisions about pending effects that need no player: which action it
// takes for an effect waiting in the queue, resolving an effect by itself, whether a step
// resolves at once, and the hidden choices it must leave to their player because
// answering them would tell the opponent about a hidden zone.

#include <optional>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_pending_choice_spec.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

enum class NoDecisionPendingAction { decline, resolve };

[[nodiscard]] std::optional<NoDecisionPendingAction> noDecisionActionForPending(const GameState& state,
                                                                                const PendingEffect& pending);
// The given state, unchanged, when a payment, an execution or a trash count fails.
[[nodiscard]] GameState autoResolvePendingEffect(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool pendingStepCanAutoResolve(const GameState& state, const PendingEffect& pending);

[[nodiscard]] bool pendingCanResolveBeforeCostsPaidSafely(const GameState& state, const PendingEffect& pending,
                                                          const std::vector<EffectDefinition>& activeEffects);
[[nodiscard]] bool pendingCanAutoDeclineBeforeCostPayment(const PendingEffect& pending);
[[nodiscard]] std::optional<NoDecisionPendingAction> hiddenChoiceAutoPassAction(
    const GameState& state, const PendingEffect& pending, const PendingChoiceDescriptor& descriptor);
[[nodiscard]] NoDecisionPendingAction autoPassActionForEmptyHiddenChoice(const PendingEffect& pending);
[[nodiscard]] bool hiddenChoiceMustStayPending(const GameState& state, const PendingEffect& pending,
                                               const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool hiddenChoiceZoneHasCards(const GameState& state, const PendingEffect& pending,
                                            const PendingChoiceDescriptor& descriptor);
[[nodiscard]] bool hiddenEffectModeChoiceHasCards(const GameState& state, const PendingEffect& pending,
                                                  const PendingChoiceDescriptor& descriptor);

// A pending effect of a simultaneous group that runs the moment it is queued.
[[nodiscard]] bool simultaneousQueuedPendingCanResolveImmediately(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool effectCanResolveWhenQueued(const EffectDefinition& effect);

}  // namespace zelk::engine::detail
