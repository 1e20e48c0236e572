#pragma once

// Whether an answer to a pending effect is acceptable and, when it is not, with which
// message: the checks of the resolve and decline actions, the check of an answer against
// the one choice shown now, cost availability, Life Triggers and played sources.

#include <optional>
#include <string>

#include "cards/effect_definition.h"
#include "engine/engine_costs.h"
#include "engine/engine_pending_choice_spec.h"
#include "engine/engine_pipeline.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] ActionValidation validateResolvePendingEffectAction(const GameState& state, const GameAction& action);
[[nodiscard]] ActionValidation validateDeclinePendingEffectAction(const GameState& state, const GameAction& action);

// The message a player gets when an answer names nothing for the zone's choice.
[[nodiscard]] std::string pendingChoiceZoneMessage(PendingEffectChoiceZone zone);
[[nodiscard]] std::optional<std::string> pendingChoiceActionError(const GameState& state, const PendingEffect& pending,
                                                                  const GameAction& action);
// Whether the resolve takes an empty answer to the pending effect's current choice: the view
// asks for at least one answer otherwise, and the player who wants none declines.
[[nodiscard]] bool emptyPendingAnswerAccepted(const GameState& state, const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> cardPendingChoiceActionError(const PendingEffect& pending,
                                                                      const PendingChoiceDescriptor& choice,
                                                                      const GameAction& action);
[[nodiscard]] std::optional<std::string> donPendingChoiceActionError(const PendingChoiceDescriptor& choice,
                                                                     const GameAction& action);
[[nodiscard]] std::optional<std::string> restDonThenPowerChoiceActionError(const GameState& state,
                                                                           const PendingEffect& pending,
                                                                           const PendingChoiceDescriptor& choice,
                                                                           const GameAction& action);
// A key counts as present whatever its value.
[[nodiscard]] bool actionIncludesPendingChoicePayload(const PendingEffect& pending,
                                                      const PendingChoiceDescriptor& descriptor,
                                                      const GameAction& action);

[[nodiscard]] std::optional<std::string> costAvailabilityError(const GameState& state,
                                                               const PendingEffect& pendingEffect,
                                                               const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                                       const AbilityCostDescriptor& descriptor);
[[nodiscard]] std::optional<std::string> triggerActivationCostError(const GameState& state,
                                                                    const PendingEffect& pendingEffect);
[[nodiscard]] std::optional<std::string> mandatoryLifeTriggerEffectAvailabilityError(const GameState& state,
                                                                                     const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> remainingMixedCostsAvailabilityError(const GameState& state,
                                                                              const PendingEffect& pending);
[[nodiscard]] std::optional<std::string> validatePendingSourcePlaySelection(const GameState& state,
                                                                            const PendingEffect& pending,
                                                                            const EffectDefinition& effect,
                                                                            const std::string& chosenInstanceId);

// The first key of a resolve or decline answer that neither the current choice offers nor
// the rules define as an answer key; none for every other action.
[[nodiscard]] std::optional<std::string> unofferedPendingAnswerKey(const GameState& state, const GameAction& action);

}  // namespace zelk::engine::detail
