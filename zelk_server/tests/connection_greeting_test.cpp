/*
 * Builds the greeting envelope for a fixed environment and instant, then compares its serialized
 * payload with one exact string, so a renamed, reordered, added or dropped key fails the test.
 */
#include "connection_greeting.h"

#include "zelk_build_settings.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace connection_greeting_test {

TEST(ConnectionGreeting, CarriesWhatTheClientChecksInTheWireKeyOrder) {
  const protocol::UtcDateTime now = protocol::parseIsoDateTime("2026-03-01T10:20:30.045Z");
  const protocol::OnlineEnvelope greeting = connectedGreeting("development", now);
  EXPECT_EQ(greeting.type, "connected");
  EXPECT_FALSE(greeting.requestId);
  // The build tag is spliced in because it comes from the build settings; the rest, including the
  // milliseconds of now, is spelled out.
  const std::string expected =
      R"({"protocolVersion":176,"serverBuildTag":")" + std::string(build::serverBuildTag) +
      R"(","environment":"development","googleSignInConfigured":false,"multiInstanceRouting":false,)"
      R"("wireCapabilities":["wireV2","compactReplayV3"],"maintenance":{"maintenanceId":"","status":"none","phase":"none",)"
      R"("serverNowUtc":"2026-03-01T10:20:30.045Z","notificationLeadMinutes":60,"revision":0,"newBattlesBlocked":false}})";
  EXPECT_EQ(boost::json::serialize(greeting.payload), expected);
}

}  // namespace connection_greeting_test
}  // namespace zelk::server
