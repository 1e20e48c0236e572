/*
 * Reads and writes the socket message, where the type is required and the three ids are optional
 * and independent of each other.
 */
#include "online_envelope.h"

#include "json_reading.h"

namespace zelk::protocol {

OnlineEnvelope OnlineEnvelope::fromJson(const boost::json::object& json) {
  OnlineEnvelope envelope;
  envelope.type = detail::requiredString(json, "type");
  // When `stringMap` yields no object, the payload stays empty instead of failing the message;
  // `toJson` then still writes it, as `{}`.
  if (const auto* payload = detail::stringMap(detail::member(json, "payload"))) envelope.payload = *payload;
  envelope.actionId = detail::optionalString(json, "actionId");
  envelope.requestId = detail::optionalString(json, "requestId");
  envelope.mutationId = detail::optionalString(json, "mutationId");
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
