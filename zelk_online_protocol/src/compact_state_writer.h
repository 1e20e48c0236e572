#pragma once
// The sending side of the compact match state: a state written with its players
// keyed by id, and the patch that turns one such state into the next.

#include <boost/json.hpp>

#include "models/game_state.h"

namespace zelk::protocol {

// The match state form with `players` replaced by `playersById` and `playerOrder`.
[[nodiscard]] boost::json::object onlineCompactGameStateToJson(const engine::GameState& state);

// The operations that turn `before` into `after`: members set or removed by name,
// lists extended or spliced where only their ends changed. Applied to `before`,
// the patch gives an object equal to `after`.
[[nodiscard]] boost::json::array onlineStatePatchBetween(const boost::json::object& before,
                                                         const boost::json::object& after);

}  // namespace zelk::protocol
