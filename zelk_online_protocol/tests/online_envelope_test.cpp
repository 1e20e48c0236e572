/*
 * Checks the outer message that wraps a type, a payload and up to three ids. Reading requires the
 * type, treats a missing or null payload as empty and keeps an absent id apart from an empty one.
 * Writing puts the members in a fixed order.
 */
#include "json_errors.h"
#include "online_envelope.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace online_envelope_test {

// The text must hold an object at its top level, because as_object throws on other values.
boost::json::object parseObject(std::string_view text) { return boost::json::parse(text).as_object(); }

TEST(OnlineEnvelope, TypeAloneReadsWithEmptyPayloadAndWritesPayloadBack) {
  const auto envelope = OnlineEnvelope::fromJson(parseObject(R"({"type":"pong"})"));
  EXPECT_EQ(envelope.type, "pong");
  EXPECT_TRUE(envelope.payload.empty());
  EXPECT_FALSE(envelope.requestId);
  // The payload is written as {} even though the input had none.
  EXPECT_EQ(boost::json::serialize(envelope.toJson()), R"({"type":"pong","payload":{}})");
}

TEST(OnlineEnvelope, NullPayloadIsEmptyAndArrayPayloadIsRefused) {
  EXPECT_TRUE(OnlineEnvelope::fromJson(parseObject(R"({"type":"x","payload":null})")).payload.empty());
  try {
    OnlineEnvelope::fromJson(parseObject(R"({"type":"x","payload":[1]})"));
    // FAIL leaves the test at once without throwing, so the handler below does not see it.
    FAIL() << "an array payload was accepted";
  } catch (const FormatException& error) {
    EXPECT_STREQ(error.what(), "Expected a JSON object.");
  }
}

TEST(OnlineEnvelope, EmptyIdCountsAsSetAndAbsentIdIsLeftOut) {
  const auto withEmpty = OnlineEnvelope::fromJson(parseObject(R"({"type":"a","requestId":""})"));
  // An empty id is written back, so presence must be tested on the optional and not on the text.
  EXPECT_EQ(boost::json::serialize(withEmpty.toJson()), R"({"type":"a","payload":{},"requestId":""})");
  // The input order is mixed on purpose: the output follows the envelope's own order, not the
  // order received.
  const auto full = OnlineEnvelope::fromJson(
      parseObject(R"({"mutationId":"m","requestId":"r","actionId":"c","payload":{"k":1},"type":"t"})"));
  EXPECT_EQ(boost::json::serialize(full.toJson()),
            R"({"type":"t","payload":{"k":1},"actionId":"c","requestId":"r","mutationId":"m"})");
}

TEST(OnlineEnvelope, MissingTypeOrNonTextIdIsATypeError) {
  EXPECT_THROW(OnlineEnvelope::fromJson(parseObject(R"({"payload":{}})")), JsonTypeError);
  EXPECT_THROW(OnlineEnvelope::fromJson(parseObject(R"({"type":"a","actionId":3})")), JsonTypeError);
}

}  // namespace online_envelope_test
}  // namespace zelk::protocol
