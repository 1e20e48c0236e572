#include "core_messages.h"

#include <algorithm>

namespace zelk::server {
namespace {

// Items that are not text are skipped, as a missing or malformed list asks for nothing.
bool featureRequested(const boost::json::object& payload, std::string_view feature) {
  const auto* features = payload.if_contains("features");
  if (features == nullptr || !features->is_array()) return false;
  return std::ranges::any_of(features->get_array(), [feature](const boost::json::value& item) {
    return item.is_string() && item.get_string() == feature;
  });
}

}  // namespace

void registerCoreMessages(MessageRegistry& messages) {
  messages.add("ping", [](Session& session, const protocol::OnlineEnvelope& request) {
    session.reply(request, "pong");
  });
  // Switched on before the answer goes out: the client compresses only after it
  // reads "wireV2Ready", so its first binary frame always finds the server ready.
  messages.add("negotiateWireV2", [](Session& session, const protocol::OnlineEnvelope& request) {
    boost::json::object payload;
    payload["enabled"] = session.enableWireV2(featureRequested(request.payload, "compactReplayV3"));
    session.reply(request, "wireV2Ready", std::move(payload));
  });
}

}  // namespace zelk::server
