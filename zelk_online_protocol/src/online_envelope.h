#pragma once

#include <boost/json.hpp>

#include <optional>
#include <string>

namespace zelk::protocol {

// One message on the game server's web socket, in either direction.
struct OnlineEnvelope {
  std::string type;
  boost::json::object payload;
  std::optional<std::string> actionId;
  std::optional<std::string> requestId;
  std::optional<std::string> mutationId;

  static OnlineEnvelope fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  friend bool operator==(const OnlineEnvelope&, const OnlineEnvelope&) = default;
};

}  // namespace zelk::protocol
