#pragma once

// What one player can do now, as hints with their button labels: each hint is a
// candidate action that the action's own validation accepts, up to the choices the
// player still makes.

#include <cstdint>
#include <string>
#include <vector>

#include "models/game_action_hint.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

[[nodiscard]] std::vector<GameActionHint> legalActions(const GameState& state, const std::string& playerId);
// End Turn is listed apart; these are the plays, the DON!! gifts, the abilities and the attacks.
[[nodiscard]] std::vector<GameActionHint> mainActionHints(const GameState& state, const std::string& playerId);

[[nodiscard]] std::string drawActionLabel(std::int64_t amount);
[[nodiscard]] std::string addDonActionLabel(std::int64_t amount);
[[nodiscard]] std::string giveDonActionLabel(const std::string& cardName);

}  // namespace zelk::engine::detail
