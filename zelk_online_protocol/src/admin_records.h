#pragma once

// The account rows of the user administration page, and the live snapshot of the game
// servers the server monitor shows. Telemetry is often incomplete, so the monitor
// records give every key a default and no metric value can make a read fail.

#include "account_records.h"
#include "json_date_time.h"

#include "ordered_map.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

struct OnlineAdminUser {
  std::string accountId{};
  // Empty when the account has none.
  std::string email{};
  bool emailVerified = false;
  OnlineAccountProfile profile = OnlineAccountProfile::player;
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};
  std::optional<std::string> username{};
  std::string countryCode = "un";
  bool hasPassword = false;
  std::optional<UtcDateTime> lastSeenAtUtc{};

  // An unknown profile reads as a player; absent values are written as null.
  [[nodiscard]] static OnlineAdminUser fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminUser&, const OnlineAdminUser&) = default;
};

struct OnlineAdminUserPage {
  std::vector<OnlineAdminUser> users{};
  // All accounts the search matched, not only those on the page.
  std::int64_t totalCount = 0;

  [[nodiscard]] static OnlineAdminUserPage fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineAdminUserPage&, const OnlineAdminUserPage&) = default;
};

using OnlineMonitorMetrics = engine::OrderedMap<std::string, double>;

struct OnlineServerMonitorNodeView {
  std::string serverId = "unknown";
  std::string displayName = "Unknown server";
  UtcDateTime sampledAtUtc{};
  std::string source = "unknown";
  bool stale = false;
  OnlineMonitorMetrics metrics{};

  [[nodiscard]] std::optional<double> metric(std::string_view name) const;
  [[nodiscard]] static OnlineServerMonitorNodeView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineServerMonitorNodeView&, const OnlineServerMonitorNodeView&) = default;
};

struct OnlineServerMonitorView {
  UtcDateTime sampledAtUtc{};
  // Where the sample comes from.
  std::string source = "unknown";
  bool stale = false;
  // Values over the whole cluster.
  OnlineMonitorMetrics metrics{};
  std::vector<OnlineServerMonitorNodeView> servers{};
  // The game server this client is connected to.
  std::optional<std::string> servingServerId{};

  [[nodiscard]] std::optional<double> metric(std::string_view name) const;
  [[nodiscard]] static OnlineServerMonitorView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineServerMonitorView&, const OnlineServerMonitorView&) = default;
};

}  // namespace zelk::protocol
