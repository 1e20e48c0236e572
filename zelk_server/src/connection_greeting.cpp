#include "connection_greeting.h"

#include "zelk_build_settings.h"

namespace zelk::server {

boost::json::object inactiveMaintenanceStateJson(const QDateTime& now) {
  // Written in the key order of the maintenance record; the optional times and
  // texts are left out because no window is set.
  boost::json::object state;
  state["maintenanceId"] = "";
  state["status"] = "none";
  state["phase"] = "none";
  state["serverNowUtc"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
  state["notificationLeadMinutes"] = 60;
  state["revision"] = 0;
  state["newBattlesBlocked"] = false;
  return state;
}

protocol::OnlineEnvelope connectedGreeting(std::string_view environment, const QDateTime& now) {
  boost::json::object payload;
  payload["protocolVersion"] = serverProtocolVersion;
  payload["serverBuildTag"] = build::serverBuildTag;
  payload["environment"] = environment;
  payload["googleSignInConfigured"] = false;
  payload["multiInstanceRouting"] = false;
  payload["wireCapabilities"] = boost::json::array{};
  payload["maintenance"] = inactiveMaintenanceStateJson(now);
  protocol::OnlineEnvelope greeting;
  greeting.type = "connected";
  greeting.payload = std::move(payload);
  return greeting;
}

}  // namespace zelk::server
