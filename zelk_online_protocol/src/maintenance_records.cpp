#include "maintenance_records.h"

#include "json_reading.h"
#include "json_text_form.h"
#include "wire_text.h"

#include <algorithm>

namespace zelk::protocol {
namespace {

// Lead times come off the wire unchecked; bounded, they stay far inside the
// range of an instant and cannot overflow it.
std::chrono::minutes leadTime(std::int64_t notificationLeadMinutes) {
  constexpr std::int64_t bound = 100'000'000'000;
  return std::chrono::minutes{std::clamp<std::int64_t>(notificationLeadMinutes, -bound, bound)};
}

void putTime(boost::json::object& json, std::string_view key, const std::optional<UtcDateTime>& time) {
  if (time) json[key] = formatUtcDateTime(*time);
}

void putUnlessEmpty(boost::json::object& json, std::string_view key, const std::string& text) {
  if (!text.empty()) json[key] = text;
}

// The snapshot's own keys never fail its read: a count that is not a number is 0.
std::int64_t countOrZero(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  return value.is_number() ? detail::integerFromNumber(value, key) : 0;
}

}  // namespace

OnlineMaintenancePhase maintenancePhaseAt(std::int64_t notificationLeadMinutes, UtcDateTime now,
                                          UtcDateTime startsAtUtc, OnlineMaintenanceStatus status) {
  if (status == OnlineMaintenanceStatus::active) return OnlineMaintenancePhase::active;
  if (status != OnlineMaintenanceStatus::scheduled) return OnlineMaintenancePhase::none;
  if (now >= startsAtUtc) return OnlineMaintenancePhase::active;
  if (now >= startsAtUtc - maintenanceBattleLockLead) return OnlineMaintenancePhase::battleLock;
  if (now < startsAtUtc - leadTime(notificationLeadMinutes)) return OnlineMaintenancePhase::scheduled;
  return OnlineMaintenancePhase::announced;
}

OnlineMaintenanceState OnlineMaintenanceState::none(UtcDateTime now) {
  OnlineMaintenanceState state;
  state.serverNowUtc = now;
  return state;
}

OnlineMaintenanceState OnlineMaintenanceState::forWindow(const OnlineMaintenanceWindow& window) {
  OnlineMaintenanceState state;
  state.maintenanceId = window.maintenanceId;
  state.status = window.status;
  state.phase =
      maintenancePhaseAt(window.notificationLeadMinutes, window.serverNowUtc, window.startsAtUtc, window.status);
  state.serverNowUtc = window.serverNowUtc;
  state.startsAtUtc = window.startsAtUtc;
  state.battleLockAtUtc = window.startsAtUtc - maintenanceBattleLockLead;
  state.expectedEndAtUtc = window.expectedEndAtUtc;
  state.targetRelease = window.targetRelease;
  state.title = window.title;
  state.playerMessage = window.playerMessage;
  state.notificationLeadMinutes = window.notificationLeadMinutes;
  state.revision = window.revision;
  return state;
}

OnlineMaintenanceState OnlineMaintenanceState::at(UtcDateTime now) const {
  if (maintenanceId.empty() || !startsAtUtc || !expectedEndAtUtc) return none(now);
  return forWindow({.maintenanceId = maintenanceId,
                    .status = status,
                    .serverNowUtc = now,
                    .startsAtUtc = *startsAtUtc,
                    .expectedEndAtUtc = *expectedEndAtUtc,
                    .targetRelease = targetRelease,
                    .title = title,
                    .playerMessage = playerMessage,
                    .notificationLeadMinutes = notificationLeadMinutes,
                    .revision = revision});
}

std::optional<UtcDateTime> OnlineMaintenanceState::notificationAtUtc() const {
  if (!startsAtUtc) return std::nullopt;
  return *startsAtUtc - leadTime(notificationLeadMinutes);
}

bool OnlineMaintenanceState::shouldWarn() const {
  return phase == OnlineMaintenancePhase::announced || newBattlesBlocked();
}

bool OnlineMaintenanceState::newBattlesBlocked() const {
  return phase == OnlineMaintenancePhase::battleLock || phase == OnlineMaintenancePhase::active;
}

OnlineMaintenanceState OnlineMaintenanceState::fromJson(const boost::json::object& json) {
  OnlineMaintenanceState state;
  state.maintenanceId = detail::stringOr(json, "maintenanceId", "");
  state.status = detail::enumOr(json, "status", OnlineMaintenanceStatus::none);
  state.phase = detail::enumOr(json, "phase", OnlineMaintenancePhase::none);
  state.serverNowUtc = detail::lenientDateTime(detail::member(json, "serverNowUtc")).value_or(utcEpoch);
  state.startsAtUtc = detail::lenientDateTime(detail::member(json, "startsAtUtc"));
  state.battleLockAtUtc = detail::lenientDateTime(detail::member(json, "battleLockAtUtc"));
  state.expectedEndAtUtc = detail::lenientDateTime(detail::member(json, "expectedEndAtUtc"));
  state.targetRelease = detail::stringOr(json, "targetRelease", "");
  state.title = detail::stringOr(json, "title", "");
  state.playerMessage = detail::stringOr(json, "playerMessage", "");
  state.notificationLeadMinutes = detail::integerOr(json, "notificationLeadMinutes", 60);
  state.revision = detail::integerOr(json, "revision", 0);
  return state;
}

boost::json::object OnlineMaintenanceState::toJson() const {
  boost::json::object json;
  json["maintenanceId"] = maintenanceId;
  json["status"] = engine::enumName(status);
  json["phase"] = engine::enumName(phase);
  json["serverNowUtc"] = formatUtcDateTime(serverNowUtc);
  putTime(json, "startsAtUtc", startsAtUtc);
  putTime(json, "battleLockAtUtc", battleLockAtUtc);
  putTime(json, "expectedEndAtUtc", expectedEndAtUtc);
  putUnlessEmpty(json, "targetRelease", targetRelease);
  putUnlessEmpty(json, "title", title);
  putUnlessEmpty(json, "playerMessage", playerMessage);
  json["notificationLeadMinutes"] = notificationLeadMinutes;
  // Derived from the start and the lead time, it can fall outside the years a text can name;
  // the start and the lead the reader needs are written either way.
  try {
    putTime(json, "notificationAtUtc", notificationAtUtc());
  } catch (const FormatException&) {
  }
  json["revision"] = revision;
  json["newBattlesBlocked"] = newBattlesBlocked();
  return json;
}

OnlineMaintenanceAuditEvent OnlineMaintenanceAuditEvent::fromJson(const boost::json::object& json) {
  OnlineMaintenanceAuditEvent event;
  const auto& eventId = detail::member(json, "eventId");
  event.eventId = eventId.is_null() ? "" : detail::textForm(eventId);
  event.maintenanceId = detail::stringOr(json, "maintenanceId", "");
  event.eventType = detail::stringOr(json, "eventType", "");
  event.createdAtUtc = detail::lenientDateTime(detail::member(json, "createdAtUtc")).value_or(utcEpoch);
  event.actorName = detail::stringOr(json, "actorName", "system");
  return event;
}

boost::json::object OnlineMaintenanceAuditEvent::toJson() const {
  return {{"eventId", eventId},
          {"maintenanceId", maintenanceId},
          {"eventType", eventType},
          {"createdAtUtc", formatUtcDateTime(createdAtUtc)},
          {"actorName", actorName}};
}

bool OnlineAdminMaintenanceSnapshot::readyToDeploy() const {
  return state.phase == OnlineMaintenancePhase::active && activeMatches == 0;
}

OnlineAdminMaintenanceSnapshot OnlineAdminMaintenanceSnapshot::fromJson(const boost::json::object& json) {
  OnlineAdminMaintenanceSnapshot snapshot;
  snapshot.state = OnlineMaintenanceState::fromJson(detail::requiredMap(detail::member(json, "state")));
  snapshot.connectedPlayers = countOrZero(json, "connectedPlayers");
  snapshot.rooms = countOrZero(json, "rooms");
  snapshot.activeMatches = countOrZero(json, "activeMatches");
  snapshot.activeServers = countOrZero(json, "activeServers");
  if (const auto& events = detail::member(json, "recentEvents"); events.is_array()) {
    for (const auto& event : events.get_array()) {
      if (event.is_object()) snapshot.recentEvents.push_back(OnlineMaintenanceAuditEvent::fromJson(event.get_object()));
    }
  }
  return snapshot;
}

boost::json::object OnlineAdminMaintenanceSnapshot::toJson() const {
  boost::json::array events;
  for (const auto& event : recentEvents) events.push_back(event.toJson());
  return {{"state", state.toJson()},
          {"connectedPlayers", connectedPlayers},
          {"rooms", rooms},
          {"activeMatches", activeMatches},
          {"activeServers", activeServers},
          {"readyToDeploy", readyToDeploy()},
          {"recentEvents", std::move(events)}};
}

void OnlineMaintenanceScheduleRequest::validate() const {
  const auto length = [](const std::string& text) { return utf16Length(trimWhiteSpace(text)); };
  if (expectedEndAtUtc <= startsAtUtc) throw FormatException("Maintenance end must be after its start.");
  if (const auto release = length(targetRelease); release < 1 || release > 120) {
    throw FormatException("Target release is required.");
  }
  if (const auto titleLength = length(title); titleLength < 1 || titleLength > 160) {
    throw FormatException("Maintenance title is required.");
  }
  if (length(playerMessage) > 1000) throw FormatException("Maintenance message is too long.");
  if (notificationLeadMinutes < 37 || notificationLeadMinutes > 1440) {
    throw FormatException("Notification lead time must be between 37 and 1440 minutes.");
  }
}

boost::json::object OnlineMaintenanceScheduleRequest::toJson() const {
  return {{"startsAtUtc", formatUtcDateTime(startsAtUtc)},
          {"expectedEndAtUtc", formatUtcDateTime(expectedEndAtUtc)},
          {"targetRelease", trimWhiteSpace(targetRelease)},
          {"title", trimWhiteSpace(title)},
          {"playerMessage", trimWhiteSpace(playerMessage)},
          {"notificationLeadMinutes", notificationLeadMinutes},
          {"expectedRevision", expectedRevision}};
}

}  // namespace zelk::protocol
