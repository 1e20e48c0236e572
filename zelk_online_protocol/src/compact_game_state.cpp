#include "compact_game_state.h"

#include "game_engine.h"
#include "game_state_json.h"
#include "state_json_support.h"

#include <optional>
#include <utility>
#include <vector>

namespace zelk::protocol {

using namespace engine;

GameState onlineCompactGameStateFromJson(const boost::json::value& json,
                                         const OrderedMap<std::string, CardDefinition>& builtIn) {
  // Read in place: the input is never changed, so no copy of it is needed.
  if (!json.is_object()) detail::throwTypeError("state", "an object");
  const auto& state = json.get_object();
  std::optional<std::vector<const boost::json::value*>> players;
  if (const auto* byIdValue = state.if_contains("playersById")) {
    if (!byIdValue->is_object()) detail::throwTypeError("playersById", "an object");
    const auto& playersById = byIdValue->get_object();
    const auto& order = detail::member(state, "playerOrder");
    if (!order.is_null() && !order.is_array()) detail::throwTypeError("playerOrder", "a list");
    players.emplace();
    if (order.is_null()) {
      for (const auto& entry : playersById) players->push_back(&entry.value());
    } else {
      for (const auto& id : order.get_array()) {
        if (!id.is_string()) detail::throwTypeError("playerOrder", "a list of strings");
        players->push_back(playersById.if_contains(id.get_string()));
      }
    }
  }
  auto read = detail::gameStateFromJson(state, players ? &*players : nullptr);
  std::vector<std::pair<std::string, CardDefinition>> definitions(builtIn.entries());
  definitions.reserve(builtIn.size() + read.cardDefinitions.size());
  for (const auto& entry : read.cardDefinitions) definitions.push_back(entry);
  read.cardDefinitions = OrderedMap<std::string, CardDefinition>(std::move(definitions));
  return read;
}

GameState onlineCompactGameStateFromJson(const boost::json::value& json) {
  return onlineCompactGameStateFromJson(json, GameEngine::builtInCardTable());
}

}  // namespace zelk::protocol
