#pragma once

#include "http_routes.h"

#include <boost/json.hpp>

#include <functional>
#include <string>

namespace zelk::server {

// What a production client's health probe weighs when it picks a server.
struct ServerHealth {
  bool ok = true;
  bool draining = false;
  std::string environment;
  int activeMatches = 0;
  int rooms = 0;
  int connections = 0;
};

boost::json::object serverHealthJson(const ServerHealth& health);

// GET "/health" answers with the health the function reports at that moment.
void registerHealthRoute(HttpRouter& router, std::function<ServerHealth()> currentHealth);

}  // namespace zelk::server
