#pragma once

#include "json_date_time.h"
#include "online_envelope.h"

#include <string_view>

namespace zelk::server {

inline constexpr int serverProtocolVersion = 176;

// The first message on every new web socket: what the client checks before it
// counts the server as compatible, and the maintenance state it starts from.
protocol::OnlineEnvelope connectedGreeting(std::string_view environment, protocol::UtcDateTime now,
                                           bool externalSignInConfigured = false,
                                           const boost::json::object* maintenance = nullptr);

}  // namespace zelk::server
