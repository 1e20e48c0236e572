#pragma once

// Damage dealt by an effect: one Life card whatever the amount, a Trigger step opened in
// front of the damaging effect, and the loss of the match when no Life is left.

#include <optional>
#include <string>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] EffectExecution effectDamagePlayer(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect, const std::string& damagedPlayerId,
                                                 const std::string& dealingPlayerId,
                                                 const std::optional<std::string>& winnerIfFatal);
// The owner takes the damage.
[[nodiscard]] EffectExecution takeDamageEffect(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect);
// The owner's opponent takes the damage.
[[nodiscard]] EffectExecution dealOpponentDamageEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);

}  // namespace zelk::engine::detail
