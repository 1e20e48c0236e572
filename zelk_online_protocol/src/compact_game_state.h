#pragma once

// The compact form of a match state the server sends in bootstraps, deltas and replays:
// the players travel as an object keyed by player id (with an optional order list), so
// that a patch can change one player without rewriting the list.

#include "models/game_state.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <string>

namespace zelk::protocol {

// The input is never changed. A state without `playersById` reads as a plain match
// state; either way its definitions are laid over the built-in card table, a carried
// definition replacing the built-in one of its id in its place.
[[nodiscard]] engine::GameState onlineCompactGameStateFromJson(const boost::json::value& json);
// The same over another table of built-in definitions.
[[nodiscard]] engine::GameState onlineCompactGameStateFromJson(
    const boost::json::value& json, const engine::OrderedMap<std::string, engine::CardDefinition>& builtIn);

}  // namespace zelk::protocol
