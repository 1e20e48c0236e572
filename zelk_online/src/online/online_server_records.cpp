#include "online/online_server_records.h"

#include "json_errors.h"

namespace zelk::online {
namespace {

std::string textOr(const boost::json::object& json, std::string_view key, std::string fallback) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || value->is_null()) return fallback;
  if (!value->is_string()) throw protocol::JsonTypeError("Key '" + std::string(key) + "' is not a string.");
  return std::string(value->get_string());
}

}  // namespace

MaintenanceState noMaintenanceAt(Scheduler::Clock::time_point) { return {}; }

MaintenanceState readMaintenanceState(const boost::json::object& json) {
  return {.playerMessage = textOr(json, "playerMessage", {}), .blocksNewBattles = false};
}

MaintenanceState readAdminMaintenanceSnapshotState(const boost::json::object& json) {
  const auto* state = json.if_contains("state");
  if (state == nullptr || !state->is_object()) throw protocol::FormatException("Expected a JSON object.");
  return readMaintenanceState(state->get_object());
}

MaintenanceState maintenanceAt(const MaintenanceState& state, Scheduler::Clock::time_point) { return state; }

bool maintenanceBlocksNewBattles(const MaintenanceState& evaluated) { return evaluated.blocksNewBattles; }

const std::string& maintenancePlayerMessage(const MaintenanceState& evaluated) { return evaluated.playerMessage; }

ClientUpdateAnnouncement readClientUpdateAnnouncement(const boost::json::object& json) {
  return {.platform = textOr(json, "platform", {}), .version = textOr(json, "version", {})};
}

std::string readAuthSessionToken(const boost::json::object& json) {
  auto token = textOr(json, "sessionToken", {});
  if (token.empty()) throw protocol::JsonTypeError("Key 'sessionToken' is not a string.");
  return token;
}

}  // namespace zelk::online
