/*
 * Thin wrappers over the protocol records, so that callers deal in JSON objects and scheduler
 * times while parsing and evaluation stay with the record types. Scheduler times pass through one
 * conversion before they reach a maintenance state.
 */
#include "online/online_server_records.h"

namespace zelk::online {

// Rounds down to whole microseconds, so the result is never later than the input: 1.2345678 s
// becomes 1.234567 s.
protocol::UtcDateTime utcDateTime(Scheduler::Clock::time_point time) {
  return std::chrono::floor<std::chrono::microseconds>(time);
}

MaintenanceState noMaintenanceAt(Scheduler::Clock::time_point now) { return MaintenanceState::none(utcDateTime(now)); }

MaintenanceState readMaintenanceState(const boost::json::object& json) { return MaintenanceState::fromJson(json); }

// The snapshot is parsed as a whole, and its state alone is handed on.
MaintenanceState readAdminMaintenanceSnapshotState(const boost::json::object& json) {
  return protocol::OnlineAdminMaintenanceSnapshot::fromJson(json).state;
}

MaintenanceState maintenanceAt(const MaintenanceState& state, Scheduler::Clock::time_point now) {
  return state.at(utcDateTime(now));
}

bool maintenanceBlocksNewBattles(const MaintenanceState& evaluated) { return evaluated.newBattlesBlocked(); }

const std::string& maintenancePlayerMessage(const MaintenanceState& evaluated) { return evaluated.playerMessage; }

ClientUpdateAnnouncement readClientUpdateAnnouncement(const boost::json::object& json) {
  return ClientUpdateAnnouncement::fromJson(json);
}

protocol::OnlineAuthResult readAuthResult(const boost::json::object& json) {
  return protocol::OnlineAuthResult::fromJson(json);
}

}  // namespace zelk::online
