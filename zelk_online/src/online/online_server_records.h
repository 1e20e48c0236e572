/*
 * Declares the readers that turn server JSON into maintenance, update and sign-in records, and the
 * questions asked of a maintenance state. A state is read first, then evaluated for a moment with
 * maintenanceAt, and the result is what the last two maintenance functions expect.
 */
#pragma once

#include <boost/json.hpp>

#include <string>

#include "account_records.h"
#include "maintenance_records.h"
#include "scheduler.h"

namespace zelk::online {

// The server records the transport itself reads (maintenance, update notices,
// sign-in results), read through these few functions only.
using MaintenanceState = protocol::OnlineMaintenanceState;
using ClientUpdateAnnouncement = protocol::OnlineClientUpdateAnnouncement;

[[nodiscard]] protocol::UtcDateTime utcDateTime(Scheduler::Clock::time_point time);

[[nodiscard]] MaintenanceState noMaintenanceAt(Scheduler::Clock::time_point now);
[[nodiscard]] MaintenanceState readMaintenanceState(const boost::json::object& json);
[[nodiscard]] MaintenanceState readAdminMaintenanceSnapshotState(const boost::json::object& json);
[[nodiscard]] MaintenanceState maintenanceAt(const MaintenanceState& state, Scheduler::Clock::time_point now);
[[nodiscard]] bool maintenanceBlocksNewBattles(const MaintenanceState& evaluated);
// The reference points into the argument, so keep the evaluated state in a variable while the
// message is in use.
[[nodiscard]] const std::string& maintenancePlayerMessage(const MaintenanceState& evaluated);

[[nodiscard]] ClientUpdateAnnouncement readClientUpdateAnnouncement(const boost::json::object& json);
[[nodiscard]] protocol::OnlineAuthResult readAuthResult(const boost::json::object& json);

}  // namespace zelk::online
