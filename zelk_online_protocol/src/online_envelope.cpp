#include "online_envelope.h"

#include "json_errors.h"

namespace zelk::protocol {
namespace {

std::optional<std::string> optionalId(const boost::json::object& json, std::string_view key) {
  const auto* value = json.if_contains(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw JsonTypeError("Envelope key '" + std::string(key) + "' is not a string.");
  return std::string(value->get_string());
}

}  // namespace

OnlineEnvelope OnlineEnvelope::fromJson(const boost::json::object& json) {
  OnlineEnvelope envelope;
  const auto* type = json.if_contains("type");
  if (type == nullptr || !type->is_string()) throw JsonTypeError("Envelope key 'type' is not a string.");
  envelope.type = std::string(type->get_string());
  if (const auto* payload = json.if_contains("payload"); payload != nullptr && !payload->is_null()) {
    if (!payload->is_object()) throw FormatException("Expected a JSON object.");
    envelope.payload = payload->get_object();
  }
  envelope.actionId = optionalId(json, "actionId");
  envelope.requestId = optionalId(json, "requestId");
  envelope.mutationId = optionalId(json, "mutationId");
  return envelope;
}

boost::json::object OnlineEnvelope::toJson() const {
  boost::json::object json;
  json["type"] = type;
  json["payload"] = payload;
  if (actionId) json["actionId"] = *actionId;
  if (requestId) json["requestId"] = *requestId;
  if (mutationId) json["mutationId"] = *mutationId;
  return json;
}

}  // namespace zelk::protocol
