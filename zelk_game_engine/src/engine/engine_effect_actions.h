#pragma once

// The card a play effect's answer names and why a pick is refused, and activating an
// Event's Main ability by an effect, with the declared Event's queueing and the
// Event-activated event that follows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_definition.h"
#include "cards/card_definition.h"
#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] std::optional<GameCard> selectedCardForPlaySelection(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const EffectDefinition& effect,
                                                                   const std::string& selectedInstanceId);
// The reason the pick is refused, or none.
[[nodiscard]] std::optional<std::string> validatePlayCharacterSelection(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        const EffectDefinition& effect,
                                                                        const GameAction& action,
                                                                        const std::string& selectedInstanceId);
[[nodiscard]] bool playEffectWouldPlayCharacterToField(const EffectDefinition& effect,
                                                       const CardDefinition& definition);
[[nodiscard]] bool playEffectCanPlayCardType(const EffectDefinition& effect, CardType type);
[[nodiscard]] bool effectPlaysCharacterFromSelection(const EffectDefinition& effect, const PendingEffect& pending);
[[nodiscard]] bool eventMainAbilityCanBeDeclaredByEffect(const GameState& state, const std::string& playerId,
                                                         const AbilityDefinition& ability);
[[nodiscard]] EffectExecution activateEventMainEffect(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action);
// Queues the ability of an Event already in the trash and then, unless told not to, the
// Event-activated event (held back until the effects the queueing added resolve).
[[nodiscard]] GameState queueDeclaredEventAbility(const GameState& state, const AbilityDefinition& ability,
                                                  std::int64_t baseCost, const std::string& playerId,
                                                  const GameCard& card, bool dispatchEventActivated = true);
[[nodiscard]] GameState markEventActivationAfterPending(const GameState& state, std::size_t firstIndex,
                                                        const std::string& playerId, std::int64_t baseCost);

}  // namespace zelk::engine::detail
