#include "compact_state_writer.h"

#include <cmath>
#include <string>
#include <vector>

#include "game_state_json.h"

namespace zelk::protocol {
namespace {

// Equal as the state digest sees them: Boost.JSON counts 0.0 and -0.0 as equal,
// but their canonical texts differ, and a patch that skipped such a change would
// leave the receiver with a state of another digest.
bool sameForDigest(const boost::json::value& left, const boost::json::value& right) {
  if (left.is_double() && right.is_double()) {
    return left.get_double() == right.get_double() &&
           std::signbit(left.get_double()) == std::signbit(right.get_double());
  }
  if (left.is_array() && right.is_array()) {
    const auto& from = left.get_array();
    const auto& to = right.get_array();
    if (from.size() != to.size()) return false;
    for (std::size_t index = 0; index < from.size(); ++index) {
      if (!sameForDigest(from[index], to[index])) return false;
    }
    return true;
  }
  if (left.is_object() && right.is_object()) {
    const auto& from = left.get_object();
    const auto& to = right.get_object();
    if (from.size() != to.size()) return false;
    for (const auto& member : from) {
      const auto* other = to.if_contains(member.key());
      if (other == nullptr || !sameForDigest(member.value(), *other)) return false;
    }
    return true;
  }
  return left == right;
}

void appendPatch(boost::json::array& patch, std::vector<std::string>& path, const boost::json::object& before,
                 const boost::json::object& after) {
  for (const auto& member : before) {
    if (after.contains(member.key())) continue;
    path.emplace_back(member.key());
    patch.push_back({{"op", "remove"}, {"path", boost::json::value_from(path)}});
    path.pop_back();
  }
  for (const auto& member : after) {
    const auto* old = before.if_contains(member.key());
    if (old != nullptr && sameForDigest(*old, member.value())) continue;
    path.emplace_back(member.key());
    if (old != nullptr && old->is_object() && member.value().is_object()) {
      appendPatch(patch, path, old->get_object(), member.value().get_object());
    } else if (old != nullptr && old->is_array() && member.value().is_array()) {
      // Only the changed middle of a list travels.
      const auto& from = old->get_array();
      const auto& to = member.value().get_array();
      std::size_t prefix = 0;
      while (prefix < from.size() && prefix < to.size() && sameForDigest(from[prefix], to[prefix])) ++prefix;
      std::size_t suffix = 0;
      while (suffix < from.size() - prefix && suffix < to.size() - prefix &&
             sameForDigest(from[from.size() - 1 - suffix], to[to.size() - 1 - suffix])) {
        ++suffix;
      }
      boost::json::array values(to.begin() + static_cast<std::ptrdiff_t>(prefix),
                                to.end() - static_cast<std::ptrdiff_t>(suffix));
      if (prefix == from.size()) {
        patch.push_back({{"op", "append"}, {"path", boost::json::value_from(path)}, {"values", std::move(values)}});
      } else {
        patch.push_back({{"op", "splice"},
                         {"path", boost::json::value_from(path)},
                         {"index", prefix},
                         {"deleteCount", from.size() - prefix - suffix},
                         {"values", std::move(values)}});
      }
    } else {
      patch.push_back({{"op", "set"}, {"path", boost::json::value_from(path)}, {"value", member.value()}});
    }
    path.pop_back();
  }
}

}  // namespace

boost::json::object onlineCompactGameStateToJson(const engine::GameState& state) {
  auto json = gameStateToJson(state);
  boost::json::object byId;
  boost::json::array order;
  for (auto& player : json["players"].as_array()) {
    const std::string id(player.as_object().at("playerId").as_string());
    order.emplace_back(id);
    byId[id] = std::move(player);
  }
  json.erase("players");
  json["playersById"] = std::move(byId);
  json["playerOrder"] = std::move(order);
  return json;
}

boost::json::array onlineStatePatchBetween(const boost::json::object& before, const boost::json::object& after) {
  boost::json::array patch;
  std::vector<std::string> path;
  appendPatch(patch, path, before, after);
  return patch;
}

}  // namespace zelk::protocol
