#pragma once

#include "online_envelope.h"

#include <boost/json.hpp>

#include <QDateTime>

#include <string_view>

namespace zelk::server {

inline constexpr int serverProtocolVersion = 176;

// The maintenance state with no window, as the client reads it at `now`.
boost::json::object inactiveMaintenanceStateJson(const QDateTime& now);

// The first message on every new web socket: what the client checks before it
// counts the server as compatible.
protocol::OnlineEnvelope connectedGreeting(std::string_view environment, const QDateTime& now);

}  // namespace zelk::server
