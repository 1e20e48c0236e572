#pragma once

// The JSON object of a whole match state, hidden cards included: any redaction for a
// viewer happens before the state is written.

#include "models/game_state.h"

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace zelk::protocol {

// Leaves out the fields that only matter inside one action or one turn on the machine
// that runs the rules.
[[nodiscard]] boost::json::object gameStateToJson(const engine::GameState& state);
// Those fields start empty (and at 0); the definition map always holds the unknown-card
// definition first, and a later definition of the same id replaces an earlier one in
// its place.
[[nodiscard]] engine::GameState gameStateFromJson(const boost::json::object& json);

namespace detail {
// As gameStateFromJson, with the players taken from the given values instead of the
// `players` member when a list is given (a null pointer in it stands for a missing player).
[[nodiscard]] engine::GameState gameStateFromJson(const boost::json::object& json,
                                                  const std::vector<const boost::json::value*>* players);
}  // namespace detail

}  // namespace zelk::protocol
