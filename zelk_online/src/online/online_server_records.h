#pragma once

#include <boost/json.hpp>

#include <string>

#include "scheduler.h"

namespace zelk::online {

// The server records the transport reads (maintenance, update notices, sign-in
// results), kept behind these few functions so that the client depends on their
// codecs in one place only.
// Provisional until the protocol library's maintenance and account records land.
struct MaintenanceState {
  std::string playerMessage;
  bool blocksNewBattles = false;
};
struct ClientUpdateAnnouncement {
  std::string platform;
  std::string version;
};

[[nodiscard]] MaintenanceState noMaintenanceAt(Scheduler::Clock::time_point now);
[[nodiscard]] MaintenanceState readMaintenanceState(const boost::json::object& json);
[[nodiscard]] MaintenanceState readAdminMaintenanceSnapshotState(const boost::json::object& json);
[[nodiscard]] MaintenanceState maintenanceAt(const MaintenanceState& state, Scheduler::Clock::time_point now);
[[nodiscard]] bool maintenanceBlocksNewBattles(const MaintenanceState& evaluated);
[[nodiscard]] const std::string& maintenancePlayerMessage(const MaintenanceState& evaluated);

[[nodiscard]] ClientUpdateAnnouncement readClientUpdateAnnouncement(const boost::json::object& json);
// The session token of an "authSucceeded" payload.
[[nodiscard]] std::string readAuthSessionToken(const boost::json::object& json);

}  // namespace zelk::online
