/*
 * Converts user administration rows and server monitor snapshots between JSON objects and their
 * structs. Account rows insist on an account id and two timestamps, while the monitor records fall
 * back to defaults and drop metric values or servers of the wrong kind. A page reads its rows
 * through the row reader, and the cluster view reads its nodes through the node reader. Both
 * monitor records share the same helpers for the sample time, the metric map and the lookup by
 * name.
 */
#include "admin_records.h"

#include "json_reading.h"
#include "record_json_support.h"
#include "state_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

using detail::member;

// The key stays in the object with a null value when the text is not set. A text that is set but
// empty is written as an empty string, so the two cases remain distinct.
boost::json::value nullableText(const std::optional<std::string>& text) {
  return text ? boost::json::value(*text) : boost::json::value(nullptr);
}

// Null gives no time, a value that is neither null nor a string is a type error naming the key,
// and a string goes to the strict parser. The monitor's sampleTime is the lenient counterpart and
// must not replace this for account rows.
std::optional<UtcDateTime> optionalTime(const boost::json::object& json, std::string_view key) {
  const auto& value = member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return parseIsoDateTime(value.get_string());
}

// The epoch stands for a time the telemetry did not give.
UtcDateTime sampleTime(const boost::json::object& json) {
  return detail::lenientDateTime(member(json, "sampledAtUtc")).value_or(UtcDateTime{});
}

// Takes the numeric entries and passes over the rest: {"a": 3, "b": "x", "c": null} yields the
// single metric a = 3.0. Integers become doubles, so those beyond 2^53 may lose their last digits.
// A metrics value that is not an object yields an empty map.
OnlineMonitorMetrics metricsOf(const boost::json::object& json) {
  std::vector<std::pair<std::string, double>> metrics;
  if (const auto& value = member(json, "metrics"); value.is_object()) {
    for (const auto& entry : value.get_object()) {
      // The kind is tested first because to_number throws on a value that is not a number, and one
      // odd metric would then fail the whole snapshot.
      if (entry.value().is_number()) metrics.emplace_back(std::string(entry.key()), entry.value().to_number<double>());
    }
  }
  return OnlineMonitorMetrics(std::move(metrics));
}

// The pointer is tested, not the number behind it, so a stored 0.0 comes back as 0.0 and only a
// name that is not in the map gives none.
std::optional<double> metricIn(const OnlineMonitorMetrics& metrics, std::string_view name) {
  const auto* value = metrics.find(std::string(name));
  return value ? std::optional(*value) : std::nullopt;
}

}  // namespace

OnlineAdminUser OnlineAdminUser::fromJson(const boost::json::object& json) {
  // Braced initialisers run from top to bottom, so a record with several bad keys reports the
  // first of them in this order.
  return {.accountId = detail::requiredString(json, "accountId"),
          .email = detail::stringOr(json, "email", ""),
          .emailVerified = detail::booleanOr(json, "emailVerified", false),
          .profile = onlineAccountProfileFromWireName(member(json, "profile")),
          .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
          .updatedAtUtc = detail::requiredDateTime(json, "updatedAtUtc"),
          .username = detail::optionalString(json, "username"),
          .countryCode = detail::stringOr(json, "countryCode", "un"),
          .hasPassword = detail::booleanOr(json, "hasPassword", false),
          .lastSeenAtUtc = optionalTime(json, "lastSeenAtUtc")};
}

boost::json::object OnlineAdminUser::toJson() const {
  // Ten is the number of keys emplaced below, so the object does not have to grow while it is
  // filled. Keep the two in step when a key is added.
  boost::json::object json(10);
  json.emplace("accountId", accountId);
  json.emplace("email", email);
  json.emplace("emailVerified", emailVerified);
  json.emplace("profile", wireName(profile));
  json.emplace("createdAtUtc", detail::timeText(createdAtUtc));
  json.emplace("updatedAtUtc", detail::timeText(updatedAtUtc));
  json.emplace("username", nullableText(username));
  json.emplace("countryCode", countryCode);
  json.emplace("hasPassword", hasPassword);
  json.emplace("lastSeenAtUtc", lastSeenAtUtc ? detail::timeText(*lastSeenAtUtc) : boost::json::value(nullptr));
  return json;
}

OnlineAdminUserPage OnlineAdminUserPage::fromJson(const boost::json::object& json) {
  // The total is taken as sent and is not compared with the number of rows, since a page may hold
  // fewer users than the search matched.
  return {.users = detail::recordList(json, "users", &OnlineAdminUser::fromJson),
          .totalCount = detail::countOr(json, "totalCount", 0)};
}

boost::json::object OnlineAdminUserPage::toJson() const {
  return {{"users", detail::recordsToJson(users)}, {"totalCount", totalCount}};
}

std::optional<double> OnlineServerMonitorNodeView::metric(std::string_view name) const { return metricIn(metrics, name); }

OnlineServerMonitorNodeView OnlineServerMonitorNodeView::fromJson(const boost::json::object& json) {
  // These fallbacks repeat the default member values of the struct, so a node read from an empty
  // object equals a default-constructed one. Change both together.
  return {.serverId = detail::stringOr(json, "serverId", "unknown"),
          .displayName = detail::stringOr(json, "displayName", "Unknown server"),
          .sampledAtUtc = sampleTime(json),
          .source = detail::stringOr(json, "source", "unknown"),
          .stale = detail::booleanOr(json, "stale", false),
          .metrics = metricsOf(json)};
}

boost::json::object OnlineServerMonitorNodeView::toJson() const {
  return {{"serverId", serverId},
          {"displayName", displayName},
          {"sampledAtUtc", formatUtcDateTime(sampledAtUtc)},
          {"source", source},
          {"stale", stale},
          {"metrics", detail::mapToJson(metrics)}};
}

std::optional<double> OnlineServerMonitorView::metric(std::string_view name) const { return metricIn(metrics, name); }

OnlineServerMonitorView OnlineServerMonitorView::fromJson(const boost::json::object& json) {
  std::vector<OnlineServerMonitorNodeView> servers;
  // Anything but a list, a missing key included, leaves the servers empty instead of failing the
  // cluster's own values.
  if (const auto& value = member(json, "servers"); value.is_array()) {
    for (const auto& item : value.get_array()) {
      // An item that is not an object is skipped and the nodes around it are kept, so the result
      // can be shorter than the list.
      if (item.is_object()) servers.push_back(OnlineServerMonitorNodeView::fromJson(item.get_object()));
    }
  }
  return {.sampledAtUtc = sampleTime(json),
          .source = detail::stringOr(json, "source", "unknown"),
          .stale = detail::booleanOr(json, "stale", false),
          .metrics = metricsOf(json),
          .servers = std::move(servers),
          .servingServerId = detail::optionalString(json, "servingServerId")};
}

boost::json::object OnlineServerMonitorView::toJson() const {
  boost::json::object json(6);
  json.emplace("sampledAtUtc", formatUtcDateTime(sampledAtUtc));
  json.emplace("source", source);
  json.emplace("stale", stale);
  json.emplace("metrics", detail::mapToJson(metrics));
  // An empty list is left out entirely. The reader turns the missing key back into an empty list,
  // so the record survives a round trip unchanged.
  if (!servers.empty()) json.emplace("servers", detail::recordsToJson(servers));
  detail::putIfSet(json, "servingServerId", servingServerId);
  return json;
}

}  // namespace zelk::protocol
