/*
 * Fills one JSON payload from build constants and the caller's arguments and wraps it in an
 * envelope of type "connected", keeping no state between calls.
 */
#include "connection_greeting.h"

#include "maintenance_records.h"
#include "zelk_build_settings.h"

namespace zelk::server {

protocol::OnlineEnvelope connectedGreeting(std::string_view environment, protocol::UtcDateTime now,
                                           bool externalSignInConfigured, const boost::json::object* maintenance) {
  boost::json::object payload;
  payload["protocolVersion"] = serverProtocolVersion;
  payload["serverBuildTag"] = build::serverBuildTag;
  payload["environment"] = environment;
  payload["googleSignInConfigured"] = externalSignInConfigured;
  payload["multiInstanceRouting"] = false;
  // Only what this server serves: replays now travel in the compact form to clients that ask.
  payload["wireCapabilities"] = boost::json::array{"wireV2", "compactReplayV3"};
  // A null pointer means no maintenance: the client still gets an object under this key, built
  // from `now`, which nothing else here uses. A given object is copied, so it need only live
  // through this call.
  payload["maintenance"] = maintenance != nullptr ? *maintenance : protocol::OnlineMaintenanceState::none(now).toJson();
  protocol::OnlineEnvelope greeting;
  greeting.type = "connected";
  greeting.payload = std::move(payload);
  return greeting;
}

}  // namespace zelk::server
