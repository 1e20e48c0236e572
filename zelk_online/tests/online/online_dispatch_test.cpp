/*
 * Feeds server messages to a connected client and checks what each one does to the waiting
 * request, the error text, the connection state and the number of notifications. A message is read
 * completely before it takes effect, so one with a value of the wrong type fails its request and
 * leaves the rest of the state alone. Two parameterized suites repeat this for refusal texts and
 * for keys whose values are not kept. Most tests connect first and then, if they need a request,
 * send one before its answer is delivered.
 */
#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_dispatch_test {

using protocol::OnlineEnvelope;

class OnlineDispatch : public test::OnlineClientFixture {
 protected:
  // Ids count up per client, so the first call in a test gets "client-request-1" and the next
  // "client-request-2". The tests write these ids out by hand, so another request sent earlier
  // would shift them and the answers would miss.
  online::Future<OnlineEnvelope> waitingRequest() {
    OnlineEnvelope envelope;
    envelope.type = "anything";
    envelope.requestId = client->nextRequestId();
    return client->sendRequest(envelope);
  }
};

TEST_F(OnlineDispatch, AnUnknownTypeCompletesItsRequestAndNotifiesOnce) {
  auto& channel = connectLocally();
  auto answer = waitingRequest();
  // Taken after connecting and sending, so that notifications from those steps do not count
  // towards the one expected.
  const auto before = notifications;
  channel.receive(reply("somethingNew", "client-request-1"));
  EXPECT_TRUE(answer.isDone());
  EXPECT_EQ(notifications, before + 1);
}

TEST_F(OnlineDispatch, AMessageThatCannotBeReadFailsItsRequestAndChangesNothing) {
  auto& channel = connectLocally();
  auto answer = waitingRequest();
  // The baseline again excludes the setup, which leaves just the announcement of the error text.
  const auto before = notifications;
  // "enabled" must be a boolean.
  channel.receive(reply("wireV2Ready", "client-request-1", {{"enabled", "yes"}}));
  EXPECT_TRUE(answer.hasError());
  EXPECT_FALSE(client->wireV2Enabled());
  EXPECT_TRUE(client->errorMessage()->startsWith(QStringLiteral("Invalid server message: ")));
  // Only the error text is announced, not the failed message.
  EXPECT_EQ(notifications, before + 1);
}

TEST_F(OnlineDispatch, AGreetingWithAnUnreadableKeyLeavesTheConnectionAsItWas) {
  auto hello = greeting();
  // A number stands where text is expected. The rest of the greeting is left as the fixture built
  // it, so a protocol version stored before the whole greeting was read would show up below.
  hello["payload"].as_object()["releaseVersion"] = 12;
  auto connecting = client->ensureConnected(localServer);
  channels.last().open();
  channels.last().receive(hello);
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connecting);
  EXPECT_EQ(client->serverProtocolVersion(), std::nullopt);
}

// One server refusal and the text the user should see for it. The name becomes part of the test's
// name, so it must be unique in the suite and use just letters, digits and underscores.
struct RefusalTextCase {
  const char* name;
  const char* type;
  boost::json::object payload;
  const char* errorMessage;
};

class RefusalText : public OnlineDispatch, public ::testing::WithParamInterface<RefusalTextCase> {};

TEST_P(RefusalText, ShowsTheServersRefusalEvenWithoutARequest) {
  const auto& c = GetParam();
  auto& channel = connectLocally();
  // No request id is sent, so the text has to come from the message itself and not from a failed
  // future.
  channel.receive(boost::json::object{{"type", c.type}, {"payload", c.payload}});
  EXPECT_EQ(client->errorMessage(), QString::fromUtf8(c.errorMessage));
}

// For a rejected mutation "errorMessage" wins over "message", and a fixed text is used when both
// are absent. With both given, "Deck limit reached." is shown and "other" is ignored.
INSTANTIATE_TEST_SUITE_P(
    OnlineDispatch, RefusalText,
    ::testing::Values(RefusalTextCase{"error", "error", {{"message", "Room is full."}}, "Room is full."},
                      RefusalTextCase{"errorWithoutText", "error", {}, "Error."},
                      RefusalTextCase{"mutation", "mutationRejected",
                                      {{"errorMessage", "Deck limit reached."}, {"message", "other"}},
                                      "Deck limit reached."},
                      RefusalTextCase{"mutationPlain", "mutationRejected", {{"message", "Too late."}}, "Too late."},
                      RefusalTextCase{"mutationWithoutText", "mutationRejected", {}, "Mutation rejected."}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys whose values nobody keeps must still be absent or of their type.
struct UnusedKeyCase {
  const char* name;
  const char* type;
  const char* key;
  // A JSON value of another type than the key requires. Types are not converted, so 1 does not
  // pass for a boolean and 7 does not pass for text.
  boost::json::value wrong;
  boost::json::value right;
};

class UnusedKey : public OnlineDispatch, public ::testing::WithParamInterface<UnusedKeyCase> {};

// Sends the same message type three times: with the wrong type, with the right type, and without
// the key. The last two show that the first failed because of the value and not because of the
// message type or a required key.
TEST_P(UnusedKey, OfAnotherTypeMakesTheMessageInvalidAndOfItsTypeIsAccepted) {
  const auto& c = GetParam();
  auto& channel = connectLocally();
  // Each of the three messages needs a fresh request, since an answered one is already done and
  // could not show the next outcome.
  auto refused = waitingRequest();
  channel.receive(reply(c.type, "client-request-1", {{c.key, c.wrong}}));
  ASSERT_TRUE(refused.isDone());
  EXPECT_TRUE(refused.hasError());
  ASSERT_TRUE(client->errorMessage());
  EXPECT_TRUE(client->errorMessage()->startsWith(QStringLiteral("Invalid server message: ")))
      << client->errorMessage()->toStdString();

  auto withValue = waitingRequest();
  channel.receive(reply(c.type, "client-request-2", {{c.key, c.right}}));
  ASSERT_TRUE(withValue.isDone());
  EXPECT_FALSE(withValue.hasError());
  auto withoutValue = waitingRequest();
  channel.receive(reply(c.type, "client-request-3"));
  ASSERT_TRUE(withoutValue.isDone());
  EXPECT_FALSE(withoutValue.hasError());
}

INSTANTIATE_TEST_SUITE_P(
    OnlineDispatch, UnusedKey,
    ::testing::Values(UnusedKeyCase{"rewindAccepted", "trainingRewindResult", "accepted", "yes", true},
                      UnusedKeyCase{"rewindError", "trainingRewindResult", "error", 7, "Refused."},
                      UnusedKeyCase{"chatMuted", "currentMatchChatMuted", "message", 3, "Muted."},
                      UnusedKeyCase{"handViewAccepted", "trainingOpponentHandViewResult", "accepted", "no", false},
                      UnusedKeyCase{"handVisible", "trainingHandVisibilityChanged", "visible", 1, true},
                      UnusedKeyCase{"spectatorLeft", "spectatorLeft", "message", false, "Bye."},
                      UnusedKeyCase{"leftRoom", "leftRoom", "message", boost::json::object{}, "Gone."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineDispatch, AMutationRefusalFailsItsRequest) {
  auto& channel = connectLocally();
  auto answer = waitingRequest();
  // The payload has a code but no text. The future must fail with an error that counts as a
  // transport failure, so callers can tell it apart by kind.
  channel.receive(reply("mutationRejected", "client-request-1", {{"errorCode", "stale"}, {"retryable", true}}));
  ASSERT_TRUE(answer.hasError());
  EXPECT_TRUE(isTransportFailure(answer.error()));
}

TEST_F(OnlineDispatch, CountsEachClientUpdateAnnouncement) {
  auto& channel = connectLocally();
  // The revision goes up once per message while just the latest announcement is kept, so two
  // messages give revision 2 and version "0.15.1".
  for (const auto* version : {"0.15.0", "0.15.1"}) {
    channel.receive(boost::json::object{{"type", "clientUpdateAvailable"},
                                        {"payload", {{"platform", "windows"}, {"version", version}}}});
  }
  EXPECT_EQ(client->clientUpdateAnnouncementRevision(), 2);
  ASSERT_TRUE(client->clientUpdateAnnouncement().has_value());
  EXPECT_EQ(client->clientUpdateAnnouncement()->version, "0.15.1");
}

TEST_F(OnlineDispatch, ASignInConnectsAndStartsTheHeartbeat) {
  auto connecting = client->ensureConnected(localServer);
  channels.last().open();
  signIn(channels.last());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connected);
  EXPECT_TRUE(client->hasSessionToken());
  // Exactly one timer may be left: the heartbeat, with nothing still pending from the connection
  // attempt.
  EXPECT_EQ(scheduler.pendingTimers(), 1u);
}

}  // namespace online_dispatch_test
}  // namespace zelk::online
