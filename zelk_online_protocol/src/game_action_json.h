#pragma once

// The JSON objects of the small engine records that cross the wire around every move:
// a player's action with its training data, an event of an accepted action and the
// error of a rejected one.

#include "models/game_action.h"
#include "models/game_error.h"
#include "models/game_event.h"

#include <boost/json.hpp>

namespace zelk::protocol {

[[nodiscard]] boost::json::object gameActionToJson(const engine::GameAction& action);
// A missing `activate` reads as true and a missing player as the empty text.
[[nodiscard]] engine::GameAction gameActionFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object trainingActionDataToJson(const engine::TrainingActionData& data);
// Items of `sourceIndices` that are not numbers are dropped.
[[nodiscard]] engine::TrainingActionData trainingActionDataFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object gameEventToJson(const engine::GameEvent& event);
[[nodiscard]] engine::GameEvent gameEventFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object gameErrorToJson(const engine::GameError& error);
// Any code is accepted, known to the engine or not.
[[nodiscard]] engine::GameError gameErrorFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
