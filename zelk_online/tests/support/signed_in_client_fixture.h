#pragma once

#include "support/online_client_fixture.h"

namespace zelk::test {

// A client signed in as "Mira" (account-1) on a fake local server, which may
// have wire v2 switched on.
class SignedInClientFixture : public OnlineClientFixture {
 protected:
  static boost::json::object completeAccount() {
    return {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
            {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", "Player"}};
  }

  FakeOnlineChannel& signedIn(bool wireV2 = false) {
    auto hello = greeting();
    if (wireV2) hello["payload"].as_object()["wireCapabilities"] = boost::json::array{"wireV2"};
    auto& channel = connectLocally(hello);
    if (wireV2) channel.receive(boost::json::object{{"type", "wireV2Ready"}, {"payload", {{"enabled", true}}}});
    channel.receive(boost::json::object{
        {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", completeAccount()}}}});
    return channel;
  }

  // The envelopes of that type the client wrote, in order.
  static std::vector<protocol::OnlineEnvelope> sentOfType(const FakeOnlineChannel& channel, const std::string& type) {
    std::vector<protocol::OnlineEnvelope> found;
    for (const auto& envelope : channel.sentEnvelopes()) {
      if (envelope.type == type) found.push_back(envelope);
    }
    return found;
  }

  // Answers the last request the client wrote.
  static void answerLast(FakeOnlineChannel& channel, std::string type, boost::json::object payload = {}) {
    channel.receive(reply(std::move(type), *channel.lastSent().requestId, std::move(payload)));
  }
  // The room-server question every battle asks first: this server serves it.
  static void answerRoute(FakeOnlineChannel& channel) {
    ASSERT_EQ(channel.lastSent().type, "resolveServerRoute");
    answerLast(channel, "serverRoute", {{"reconnect", false}});
  }
};

}  // namespace zelk::test
