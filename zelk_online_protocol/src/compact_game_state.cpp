#include "compact_game_state.h"

#include "game_engine.h"
#include "game_state_json.h"
#include "state_json_support.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zelk::protocol {

using namespace engine;

namespace {

using DefinitionTable = OrderedMap<std::string, CardDefinition>;

// The definitions a state carries laid over the built-in table. Copying the whole table costs
// tens of milliseconds with the full card pool, and a match's snapshots and deltas carry the
// same few definitions again and again, so the last table laid is kept and handed out again.
DefinitionTable laidOverBuiltInTable(const DefinitionTable& carried, const DefinitionTable& builtIn) {
  const bool onlyBuiltIn = std::all_of(carried.begin(), carried.end(), [&](const auto& entry) {
    const CardDefinition* known = builtIn.find(entry.first);
    return known && *known == entry.second;
  });
  if (onlyBuiltIn) return builtIn;

  struct LaidTable {
    DefinitionTable builtIn;
    DefinitionTable carried;
    DefinitionTable laid;
  };
  static std::mutex lastLaidMutex;
  static std::optional<LaidTable> lastLaid;
  {
    const std::lock_guard lock(lastLaidMutex);
    if (lastLaid && lastLaid->builtIn.sharesEntriesWith(builtIn) && lastLaid->carried == carried) {
      return lastLaid->laid;
    }
  }
  std::vector<std::pair<std::string, CardDefinition>> definitions(builtIn.entries());
  definitions.reserve(builtIn.size() + carried.size());
  for (const auto& entry : carried) definitions.push_back(entry);
  DefinitionTable laid(std::move(definitions));
  const std::lock_guard lock(lastLaidMutex);
  lastLaid = LaidTable{.builtIn = builtIn, .carried = carried, .laid = laid};
  return laid;
}

}  // namespace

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
  read.cardDefinitions = laidOverBuiltInTable(read.cardDefinitions, builtIn);
  return read;
}

GameState onlineCompactGameStateFromJson(const boost::json::value& json) {
  return onlineCompactGameStateFromJson(json, GameEngine::builtInCardTable());
}

}  // namespace zelk::protocol
