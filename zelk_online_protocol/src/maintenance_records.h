#pragma once

// Maintenance windows as every client holds them, the administrator's view of
// maintenance and the request that schedules a window. The phase of a window
// moves with the clock alone, so every reader evaluates the held state at the
// current time (`at`).

#include "json_date_time.h"

#include "enum_names.h"

#include <boost/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

enum class OnlineMaintenanceStatus { none, scheduled, active, completed, cancelled };
enum class OnlineMaintenancePhase { none, scheduled, announced, battleLock, active };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineMaintenanceStatus> {
  static constexpr std::array<std::string_view, 5> names{"none", "scheduled", "active", "completed", "cancelled"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineMaintenancePhase> {
  static constexpr std::array<std::string_view, 5> names{"none", "scheduled", "announced", "battleLock", "active"};
};

namespace zelk::protocol {

// No new battle starts from this long before a window opens.
inline constexpr std::chrono::seconds maintenanceBattleLockLead{2220};

[[nodiscard]] OnlineMaintenancePhase maintenancePhaseAt(std::int64_t notificationLeadMinutes, UtcDateTime now,
                                                        UtcDateTime startsAtUtc, OnlineMaintenanceStatus status);

// The named arguments of OnlineMaintenanceState::forWindow.
struct OnlineMaintenanceWindow {
  std::string maintenanceId{};
  OnlineMaintenanceStatus status = OnlineMaintenanceStatus::scheduled;
  UtcDateTime serverNowUtc{};
  UtcDateTime startsAtUtc{};
  UtcDateTime expectedEndAtUtc{};
  std::string targetRelease{};
  std::string title{};
  std::string playerMessage{};
  std::int64_t notificationLeadMinutes = 60;
  std::int64_t revision = 0;
};

struct OnlineMaintenanceState {
  // Empty when there is no window.
  std::string maintenanceId;
  OnlineMaintenanceStatus status = OnlineMaintenanceStatus::none;
  // The phase at serverNowUtc.
  OnlineMaintenancePhase phase = OnlineMaintenancePhase::none;
  UtcDateTime serverNowUtc = utcEpoch;
  std::optional<UtcDateTime> startsAtUtc;
  std::optional<UtcDateTime> battleLockAtUtc;
  std::optional<UtcDateTime> expectedEndAtUtc;
  std::string targetRelease;
  std::string title;
  std::string playerMessage;
  std::int64_t notificationLeadMinutes = 60;
  // A schedule request names the revision it replaces.
  std::int64_t revision = 0;

  [[nodiscard]] static OnlineMaintenanceState none(UtcDateTime now);
  [[nodiscard]] static OnlineMaintenanceState forWindow(const OnlineMaintenanceWindow& window);
  // The state re-evaluated at `now`: phase, server time and battle lock are
  // recomputed; without an id, a start and an expected end it is the empty state.
  [[nodiscard]] OnlineMaintenanceState at(UtcDateTime now) const;

  [[nodiscard]] std::optional<UtcDateTime> notificationAtUtc() const;
  // The maintenance banner shows only in these phases.
  [[nodiscard]] bool shouldWarn() const;
  [[nodiscard]] bool newBattlesBlocked() const;

  // Lenient: a missing key or an unreadable time takes its default; only a
  // present value of the wrong JSON type fails.
  [[nodiscard]] static OnlineMaintenanceState fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineMaintenanceState&, const OnlineMaintenanceState&) = default;
};

struct OnlineMaintenanceAuditEvent {
  std::string eventId;
  std::string maintenanceId;
  std::string eventType;
  UtcDateTime createdAtUtc = utcEpoch;
  std::string actorName = "system";

  [[nodiscard]] static OnlineMaintenanceAuditEvent fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineMaintenanceAuditEvent&, const OnlineMaintenanceAuditEvent&) = default;
};

struct OnlineAdminMaintenanceSnapshot {
  OnlineMaintenanceState state;
  std::int64_t connectedPlayers = 0;
  std::int64_t rooms = 0;
  std::int64_t activeMatches = 0;
  std::int64_t activeServers = 0;
  std::vector<OnlineMaintenanceAuditEvent> recentEvents;

  // The window is open and the last match has ended.
  [[nodiscard]] bool readyToDeploy() const;

  [[nodiscard]] static OnlineAdminMaintenanceSnapshot fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineAdminMaintenanceSnapshot&, const OnlineAdminMaintenanceSnapshot&) = default;
};

// What the maintenance page sends to schedule a window; the client only writes it.
struct OnlineMaintenanceScheduleRequest {
  UtcDateTime startsAtUtc{};
  UtcDateTime expectedEndAtUtc{};
  std::string targetRelease{};
  std::string title{};
  std::string playerMessage{};
  std::int64_t notificationLeadMinutes = 60;
  // The revision of the state the request was prepared from (0 when none).
  std::int64_t expectedRevision = 0;

  // Fails with a FormatException carrying the text the page shows.
  void validate() const;
  [[nodiscard]] boost::json::object toJson() const;
};

}  // namespace zelk::protocol
