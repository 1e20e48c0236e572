#include "compact_game_state.h"

#include "game_engine.h"
#include "game_state_json.h"
#include "online_state_patch.h"
#include "state_json_support.h"

#include <utility>
#include <vector>

namespace zelk::protocol {

using namespace engine;

GameState onlineCompactGameStateFromJson(const boost::json::value& json,
                                         const OrderedMap<std::string, CardDefinition>& builtIn) {
  auto copy = detail::copyJson(json);
  if (!copy.is_object()) detail::throwTypeError("state", "an object");
  auto& state = copy.get_object();
  if (auto* byIdValue = state.if_contains("playersById")) {
    if (!byIdValue->is_object()) detail::throwTypeError("playersById", "an object");
    boost::json::object playersById = std::move(byIdValue->get_object());
    state.erase("playersById");
    boost::json::value order;
    if (auto* orderValue = state.if_contains("playerOrder")) {
      order = std::move(*orderValue);
      state.erase("playerOrder");
    }
    if (!order.is_null() && !order.is_array()) detail::throwTypeError("playerOrder", "a list");
    boost::json::array players;
    const auto add = [&](std::string_view id) {
      auto* player = playersById.if_contains(id);
      players.emplace_back(player == nullptr ? boost::json::value() : *player);
    };
    if (order.is_null()) {
      std::vector<std::string> ids;
      for (const auto& entry : playersById) ids.emplace_back(entry.key());
      for (const auto& id : ids) add(id);
    } else {
      for (const auto& id : order.get_array()) {
        if (!id.is_string()) detail::throwTypeError("playerOrder", "a list of strings");
        add(id.get_string());
      }
    }
    state["players"] = std::move(players);
  }
  auto read = gameStateFromJson(state);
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
