/*
 * Serves the server's health as JSON at GET /health, asking the given function anew at each
 * request.
 */
#include "server_health.h"

namespace zelk::server {

boost::json::object serverHealthJson(const ServerHealth& health) {
  boost::json::object json;
  json["ok"] = health.ok;
  json["draining"] = health.draining;
  json["environment"] = health.environment;
  json["activeMatches"] = health.activeMatches;
  json["rooms"] = health.rooms;
  json["connections"] = health.connections;
  return json;
}

void registerHealthRoute(HttpRouter& router, std::function<ServerHealth()> currentHealth) {
  // The route keeps the function, so whatever it refers to must live as long as the router can
  // call it.
  router.add("GET", QStringLiteral("/health"), [currentHealth = std::move(currentHealth)](const HttpRequest&) {
    HttpResponse response = HttpResponse::json(QByteArray::fromStdString(boost::json::serialize(serverHealthJson(currentHealth()))));
    // Keeps a cache from answering a later probe with an old state.
    response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return response;
  });
}

}  // namespace zelk::server
