#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/game_action.h"

namespace zelk::engine {

// One legal action offered to a player with the text of its button; the screen turns it
// into a GameAction of the same type with the same card, target and ability.
struct GameActionHint {
  GameActionType type;
  std::string playerId;
  std::string label;
  // For an advance-phase hint: how many cards are drawn or DON!! cards added by that phase.
  std::optional<std::int64_t> amount{};
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> targetInstanceId{};
  bool targetIsLeader = false;
  std::optional<std::string> abilityKey{};

  friend bool operator==(const GameActionHint&, const GameActionHint&) = default;
};

}  // namespace zelk::engine
