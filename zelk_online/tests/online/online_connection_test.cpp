/*
 * Tests the client's connection from opening the socket through the greeting, wire format and
 * choice of server to the heartbeat. Fake channels stand in for sockets: a test opens one, feeds
 * it frames or ends it, then reads the client's phase, error text and sent envelopes. Opening and
 * greeting are separate steps, and the client counts as connected only after the second. The
 * heartbeat tests advance the scheduler to just before and exactly onto each limit, and count
 * recoveries instead of making new connections.
 */
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_connection_test {

using namespace std::chrono_literals;
using protocol::OnlineEnvelope;
using test::FakeOnlineChannel;

class OnlineConnection : public test::OnlineClientFixture {
 protected:
  // Replaces one field of an otherwise matching greeting, so that a test differs from the normal
  // case in one fact. A null value leaves the key in place with nothing in it.
  static boost::json::object greetingWith(const char* key, boost::json::value value) {
    auto hello = greeting();
    hello["payload"].as_object()[key] = std::move(value);
    return hello;
  }
};

TEST_F(OnlineConnection, OpensTheSocketWithTheClientsVersionPlatformAndProtocol) {
  (void)client->ensureConnected(QStringLiteral("ws://127.0.0.1/ws?clientPlatform=linux&keep=1"));
  const auto& uri = channels.last().uri;
  // The address names no port, and QUrl would report -1 for that, so the client must have filled
  // in 80 itself.
  EXPECT_EQ(uri.port(), 80);
  const auto encoded = uri.toString(QUrl::FullyEncoded);
  // The plus sign has to be sent as %2B, because a bare plus in a query is often read as a space.
  EXPECT_TRUE(encoded.contains(QStringLiteral("clientVersion=0.14.0-alpha.24%2B426"))) << encoded.toStdString();
  const QUrlQuery query(uri);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("clientVersion"), QUrl::FullyDecoded),
            QStringLiteral("0.14.0-alpha.24+426"));
  // A clientPlatform already in the address is replaced, not joined by a second one, while
  // unrelated items such as keep stay.
  EXPECT_EQ(query.allQueryItemValues(QStringLiteral("clientPlatform")), QStringList{QStringLiteral("windows")});
  EXPECT_EQ(query.queryItemValue(QStringLiteral("protocolVersion")), QStringLiteral("176"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("keep")), QStringLiteral("1"));
  // The client remembers the address as it was given, without the items it added for the socket.
  EXPECT_EQ(client->serverUrl(), QStringLiteral("ws://127.0.0.1/ws?clientPlatform=linux&keep=1"));
}

// The future tells that the socket is open, and the phase tells that the server has introduced
// itself. Between the two the future is done while the phase is still connecting.
TEST_F(OnlineConnection, CompletesWhenTheSocketOpensAndIsConnectedOnlyAfterTheGreeting) {
  auto connecting = client->ensureConnected(localServer);
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connecting);
  EXPECT_FALSE(connecting.isDone());
  channels.last().open();
  EXPECT_TRUE(connecting.isDone());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connecting);
  channels.last().receive(greeting());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connected);
  EXPECT_TRUE(client->serverIsCompatible());
  EXPECT_EQ(client->errorMessage(), std::nullopt);
  EXPECT_EQ(client->lastReceivedAtUtc(), scheduler.now());
}

TEST_F(OnlineConnection, FailsToConnectWhenTheSocketEndsBeforeOpening) {
  auto connecting = client->ensureConnected(localServer);
  // Ending a channel that never opened must fail the waiting future, or its caller would wait for
  // good.
  channels.last().end();
  EXPECT_EQ(failureText<OnlineConnectionException>(connecting), "The server connection was interrupted.");
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);
}

struct GreetingCase {
  const char* name;
  const char* key;
  boost::json::value value;
  // Empty when the greeting is compatible.
  std::optional<std::string> error;
};

class GreetingCompatibility : public OnlineConnection, public ::testing::WithParamInterface<GreetingCase> {};

// An incompatible server is reported through the error text and serverIsCompatible, not by a
// disconnect: the phase still becomes connected and the channel stays open.
TEST_P(GreetingCompatibility, ExplainsAnIncompatibleServerAndKeepsTheSocketOpen) {
  const auto& c = GetParam();
  auto& channel = connectLocally(greetingWith(c.key, c.value));
  EXPECT_EQ(client->errorMessage().has_value(), c.error.has_value());
  if (c.error) {
    EXPECT_EQ(client->errorMessage()->toStdString(), *c.error);
  }
  EXPECT_EQ(client->serverIsCompatible(), !c.error.has_value());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connected);
  EXPECT_FALSE(channel.closed);
}

// A std::string, so that the messages below can be joined with plus signs. Defined ahead of the
// table that uses it.
const std::string expectedTag(build::serverBuildTag);

// The first row changes just the message text, so version, build tag and environment all match.
// Each other row spoils one of these, and a null field is reported as \"unknown\".
INSTANTIATE_TEST_SUITE_P(
    OnlineConnection, GreetingCompatibility,
    ::testing::Values(
        GreetingCase{"compatible", "message", "welcome", std::nullopt},
        GreetingCase{"olderProtocol", "protocolVersion", 175,
                     "Outdated or incorrect server. Expected v176 (" + expectedTag + "), received 175 (" + expectedTag +
                         "). Restart the server."},
        // A number past the 64-bit range reads as the range's end, as the stand-in reads one.
        GreetingCase{"protocolPastTheIntegerRange", "protocolVersion", 1e25,
                     "Outdated or incorrect server. Expected v176 (" + expectedTag +
                         "), received 9223372036854775807 (" + expectedTag + "). Restart the server."},
        GreetingCase{"noProtocol", "protocolVersion", nullptr,
                     "Outdated or incorrect server. Expected v176 (" + expectedTag + "), received unknown (" +
                         expectedTag + "). Restart the server."},
        GreetingCase{"otherBuild", "serverBuildTag", "other",
                     "Outdated or incorrect server. Expected v176 (" + expectedTag +
                         "), received 176 (other). Restart the server."},
        GreetingCase{"otherEnvironment", "environment", "development",
                     "Wrong server environment. Expected PROD, received development."},
        GreetingCase{"noEnvironment", "environment", nullptr,
                     "Wrong server environment. Expected PROD, received unknown."}),
    [](const auto& info) { return std::string(info.param.name); });

struct NegotiationCase {
  const char* name;
  std::vector<const char*> capabilities;
  // Empty means that no negotiation is sent at all; an empty list means that one is sent and asks
  // for no extra features.
  std::optional<std::vector<std::string>> features;
};

class WireNegotiation : public OnlineConnection, public ::testing::WithParamInterface<NegotiationCase> {};

TEST_P(WireNegotiation, AsksForWireV2OnlyWhenOffered) {
  const auto& c = GetParam();
  boost::json::array capabilities;
  for (const auto* capability : c.capabilities) capabilities.emplace_back(capability);
  capabilities.emplace_back(7);  // items that are not text are ignored
  auto& channel = connectLocally(greetingWith("wireCapabilities", capabilities));
  if (!c.features) {
    // A greeting that does not offer wireV2 gets no frame back.
    EXPECT_TRUE(channel.sent.empty());
    return;
  }
  ASSERT_EQ(channel.sent.size(), 1u);
  const auto negotiation = channel.lastSent();
  EXPECT_EQ(negotiation.type, "negotiateWireV2");
  // Sent without a request id, so no reply is matched to it. The format stays off until the
  // server's wireV2Ready message.
  EXPECT_EQ(negotiation.requestId, std::nullopt);
  boost::json::array features;
  for (const auto& feature : *c.features) features.emplace_back(feature);
  EXPECT_EQ(negotiation.payload.at("features"), features);
  EXPECT_FALSE(client->wireV2Enabled());
}

// The last row offers replays without wireV2, which is not enough to start a negotiation.
INSTANTIATE_TEST_SUITE_P(
    OnlineConnection, WireNegotiation,
    ::testing::Values(NegotiationCase{"wireV2", {"wireV2"}, std::vector<std::string>{}},
                      NegotiationCase{"withReplays", {"wireV2", "compactReplayV3"},
                                      std::vector<std::string>{"compactReplayV3"}},
                      NegotiationCase{"none", {"compactReplayV3"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineConnection, CompressesLargeEnvelopesOnlyAfterTheServerEnablesWireV2) {
  auto& channel = connectLocally(greetingWith("wireCapabilities", {"wireV2"}));
  OnlineEnvelope large;
  large.type = "submitAction";
  large.payload["pad"] = std::string(2000, 'x');
  // Delivers wireV2Ready with the given flag, or without the flag when empty, then sends the same
  // envelope and tells whether it went out as a binary frame.
  const auto sendAfter = [&](std::optional<bool> enabled) {
    boost::json::object payload;
    if (enabled) payload["enabled"] = *enabled;
    channel.receive(boost::json::object{{"type", "wireV2Ready"}, {"payload", payload}});
    client->send(large);
    return channel.sent.back().binary;
  };
  // The server has offered the format but not enabled it, so even a large envelope goes out as
  // text.
  client->send(large);
  EXPECT_FALSE(channel.sent.back().binary);
  EXPECT_FALSE(sendAfter(false));
  EXPECT_TRUE(sendAfter(true));
  // A missing flag counts as off, and it also turns off what the message before had enabled.
  EXPECT_FALSE(sendAfter(std::nullopt));
}

// Reading does not depend on the negotiation, which governs sending alone. The announcement
// counter shows that the payload was really read.
TEST_F(OnlineConnection, ReadsCompressedFramesEvenWithoutWireV2) {
  auto& channel = connectLocally();
  OnlineEnvelope update;
  update.type = "clientUpdateAvailable";
  update.payload = {{"platform", "windows"}, {"version", "0.15.0"}, {"pad", std::string(4000, 'x')}};
  channel.receive(encodeEnvelopeFrame(update, true));
  EXPECT_EQ(client->clientUpdateAnnouncementRevision(), 1);
  EXPECT_EQ(client->errorMessage(), std::nullopt);
}

TEST_F(OnlineConnection, ReportsAnUnreadableFrameAndReadsTheNextOneAsUsual) {
  auto& channel = connectLocally();
  const auto before = notifications;
  // A binary frame whose first byte names no known format. It sets the error and notifies once,
  // but the connection goes on.
  channel.receive(OnlineFrame{.binary = true, .bytes = "\x07"});
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Invalid server message: Unknown server message format."));
  EXPECT_EQ(notifications, before + 1);
  // Valid JSON, but the payload is an array where an object is required.
  channel.receive(OnlineFrame{.binary = false, .bytes = R"({"type":"connected","payload":[]})"});
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Invalid server message: Expected a JSON object."));
  // The next readable greeting clears the error text.
  channel.receive(greeting());
  EXPECT_EQ(client->errorMessage(), std::nullopt);
}

TEST_F(OnlineConnection, RefusesAFrameThatInflatesPastTheLimit) {
  auto& channel = connectLocally();
  OnlineEnvelope huge;
  huge.type = "pong";
  // The padding alone is as long as the limit, so the JSON around it takes the inflated frame past
  // it. Repeated letters compress well, so the frame as received is still small.
  huge.payload["pad"] = std::string(maxInflatedFrameBytes, 'x');
  channel.receive(encodeEnvelopeFrame(huge, true));
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Invalid server message: Decompressed server message is too large."));
}

TEST_F(OnlineConnection, ALostSocketFailsWaitingRequestsAsInterrupted) {
  auto& channel = connectLocally();
  OnlineEnvelope ping;
  ping.type = "ping";
  // The answer is matched by this id, so it must be set before the request is sent.
  ping.requestId = client->nextRequestId();
  auto answer = client->sendRequest(ping);
  channel.end();
  EXPECT_EQ(failureText<OnlineConnectionException>(answer), "The server connection was interrupted.");
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);
  EXPECT_EQ(client->errorMessage(), QStringLiteral("The server connection was interrupted."));
  EXPECT_EQ(client->serverProtocolVersion(), std::nullopt);
  // Sending without a connection throws at once; the envelope is not kept for later.
  EXPECT_THROW(client->send(ping), StateError);
  // No reconnection starts by itself.
  EXPECT_EQ(channels.channels.size(), 1u);
}

// A disconnect the client asked for fails waiting requests with StateError, where a lost socket
// gives OnlineConnectionException. What the greeting said about capabilities and environment is
// forgotten too, since the next server may differ.
TEST_F(OnlineConnection, DisconnectingFailsWaitingRequestsAndForgetsTheServerFacts) {
  auto& channel = connectLocally(greetingWith("wireCapabilities", {"wireV2", "compactReplayV3"}));
  OnlineEnvelope ping;
  ping.type = "ping";
  ping.requestId = client->nextRequestId();
  auto answer = client->sendRequest(ping);
  client->disconnect();
  EXPECT_EQ(failureText<StateError>(answer), "Disconnected from server.");
  EXPECT_TRUE(channel.closed);
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);
  EXPECT_FALSE(client->wireV2Offered());
  EXPECT_FALSE(client->compactReplayV3Offered());
  EXPECT_EQ(client->serverEnvironment(), std::nullopt);
}

TEST_F(OnlineConnection, KeepsAConnectionToTheSameServerButReplacesOneStillConnecting) {
  (void)client->ensureConnected(localServer);
  (void)client->ensureConnected(localServer);
  // The first socket was still connecting, so the second call closed it and opened another. Once
  // connected, a further call to the same server completes at once and opens nothing.
  EXPECT_EQ(channels.channels.size(), 2u);
  EXPECT_TRUE(channels.channels[0]->closed);
  channels.last().open();
  channels.last().receive(greeting());
  auto again = client->ensureConnected(localServer);
  EXPECT_TRUE(again.isDone());
  EXPECT_FALSE(again.hasError());
  EXPECT_EQ(channels.channels.size(), 2u);
}

// The address itself is checked, so each refusal comes before a channel is made. The rule against
// plain sockets applies although the address belongs to neither named environment.
TEST_F(OnlineConnection, RefusesAServerOfTheOtherEnvironmentAndPlainSocketsToOtherComputers) {
  EXPECT_EQ(failureText<OnlineConnectionException>(client->ensureConnected(development)),
            "The selected PROD environment cannot use a DEV server.");
  EXPECT_EQ(failureText<OnlineConnectionException>(client->ensureConnected(QStringLiteral("ws://play.example.org/ws"))),
            "An unencrypted connection is allowed only to a server on this computer.");
  client->selectEnvironment(ZelkEnvironment::development);
  EXPECT_EQ(failureText<OnlineConnectionException>(client->ensureConnected(firstProduction)),
            "The selected DEV environment cannot use a PROD server.");
  EXPECT_TRUE(channels.channels.empty());
}

TEST_F(OnlineConnection, ConnectsToTheHealthiestProductionServerAndPreparesItsCardData) {
  // The first server answers faster, in 5 ms against 80 ms, and is still passed over: the second
  // has the lower middle value, 300 against 20'000.
  health[firstProduction] = ProductionServerProbe{firstProduction, 20'000, 5ms};
  health[secondProduction] = ProductionServerProbe{secondProduction, 300, 80ms};
  (void)client->ensureConnected(firstProduction);
  // Both servers are probed, although the caller named one.
  EXPECT_EQ(probesStarted, 2);
  EXPECT_EQ(client->serverUrl(), secondProduction);
  EXPECT_EQ(channels.last().uri.host(), QStringLiteral("play-two.zelk.test"));
  EXPECT_EQ(picturesConfiguredFor, secondProduction);
  EXPECT_EQ(pictureAssetBase, QStringLiteral("https://content.zelk.test"));
  EXPECT_EQ(catalogSynchronizedFor, secondProduction);

  // Either production server serves the whole pool.
  channels.last().open();
  channels.last().receive(greeting());
  (void)client->ensureConnected(firstProduction);
  // Asking for the first server keeps the connection to the second, as both belong to the same
  // pool.
  EXPECT_EQ(channels.channels.size(), 1u);
}

// No probe result is set up, so neither server counts as healthy. The client falls back to the
// first in the list, even though the caller asked for the second.
TEST_F(OnlineConnection, FallsBackToTheFirstProductionServerWhenNoneIsHealthy) {
  (void)client->ensureConnected(secondProduction);
  EXPECT_EQ(client->serverUrl(), firstProduction);
}

TEST_F(OnlineConnection, LeavesTheCatalogueAloneForServersOutsideTheBuild) {
  (void)client->ensureConnected(localServer);
  // Pictures are still set up for such a server; just the catalogue synchronization is left out.
  EXPECT_EQ(picturesConfiguredFor, localServer);
  EXPECT_TRUE(catalogSynchronizedFor.isEmpty());
}

TEST_F(OnlineConnection, SwitchingEnvironmentDisconnectsOnlyWhenItChangesSomething) {
  // Production is already selected, so this changes nothing and notifies nobody.
  client->selectEnvironment(ZelkEnvironment::production);
  EXPECT_EQ(notifications, 0);

  auto& channel = connectLocally();
  client->selectEnvironment(ZelkEnvironment::development);
  EXPECT_TRUE(channel.closed);
  EXPECT_EQ(client->selectedEnvironment(), ZelkEnvironment::development);
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);
}

TEST_F(OnlineConnection, ResolvesRelativeLinksAgainstTheConnectedServer) {
  // With no server chosen there is nothing to resolve against, and the link comes back unchanged.
  // Afterwards the server's host and port are used with http in place of ws; the socket need not
  // be open yet.
  EXPECT_EQ(client->resolveServerHttpUrl(QStringLiteral("news/1.png")), QStringLiteral("news/1.png"));
  (void)client->ensureConnected(localServer);
  EXPECT_EQ(client->resolveServerHttpUrl(QStringLiteral("news/1.png")), QStringLiteral("http://127.0.0.1:9000/news/1.png"));
}

// --- Heartbeat ---------------------------------------------------------------------

class OnlineHeartbeat : public OnlineConnection {
 protected:
  std::vector<std::string> sentTypes(const FakeOnlineChannel& channel) {
    std::vector<std::string> types;
    for (const auto& envelope : channel.sentEnvelopes()) types.push_back(envelope.type);
    return types;
  }
};

// The connection is up, but without signIn a full minute passes with no ping.
TEST_F(OnlineHeartbeat, DoesNothingWithoutASession) {
  auto& channel = connectLocally();
  scheduler.advance(60s);
  EXPECT_TRUE(channel.sent.empty());
}

// Checks both limits to the millisecond: nothing at 14.999 seconds and a ping at 15, then no
// recovery 2.999 seconds after the ping and one at 3.
TEST_F(OnlineHeartbeat, PingsAQuietConnectionEvery15SecondsAndRestoresItWhenNoPongCameIn3) {
  auto& channel = connectLocally();
  signIn(channel);
  scheduler.advance(14'999ms);
  EXPECT_TRUE(channel.sent.empty());
  scheduler.advance(1ms);
  ASSERT_EQ(sentTypes(channel), std::vector<std::string>{"ping"});
  EXPECT_EQ(channel.lastSent().requestId, "client-request-1");
  EXPECT_EQ(channel.lastSent().payload, boost::json::object{});
  scheduler.advance(2'999ms);
  EXPECT_EQ(client->recoveries, 0);
  scheduler.advance(1ms);
  EXPECT_EQ(client->recoveries, 1);
}

TEST_F(OnlineHeartbeat, AnAnsweredPingNeedsNoRestoreAndALivelySocketNoPing) {
  auto& channel = connectLocally();
  signIn(channel);
  scheduler.advance(15s);
  // Answers the ping by its request id, so the three-second limit passes without a recovery.
  channel.receive(reply("pong", "client-request-1"));
  scheduler.advance(5s);
  EXPECT_EQ(client->recoveries, 0);
  // Arrives at 20 seconds. A message of this kind is no pong, but it still counts as traffic.
  channel.receive(boost::json::object{{"type", "playerDisconnected"}});
  // The tick at 30 s finds a frame 10 seconds old.
  scheduler.advance(10s);
  EXPECT_EQ(sentTypes(channel), std::vector<std::string>{"ping"});
  EXPECT_EQ(client->recoveries, 0);
}

// On a slow link the pong waits behind a large answer that takes longer than the ping's
// time to come in: its pieces, still coming, show the socket alive, and keep it from
// looking quiet. A socket from which nothing comes is restored as ever.
TEST_F(OnlineHeartbeat, PiecesOfALargeAnswerStillComingInAnswerThePing) {
  auto& channel = connectLocally();
  signIn(channel);
  scheduler.advance(15s);
  ASSERT_EQ(sentTypes(channel), std::vector<std::string>{"ping"});
  for (int piece = 0; piece < 6; ++piece) {
    scheduler.advance(600ms);
    channel.receivePiece();
  }
  EXPECT_EQ(client->recoveries, 0) << "the ping's three seconds are over, and the socket is alive";
  // The tick at 30 s finds the last piece 11.4 seconds old; the one at 45 s, quiet again.
  scheduler.advance(26'300ms);
  EXPECT_EQ(sentTypes(channel), std::vector<std::string>{"ping"}) << "a socket still receiving is not quiet";
  scheduler.advance(100ms);
  EXPECT_EQ(sentTypes(channel), (std::vector<std::string>{"ping", "ping"}));
  scheduler.advance(3s);
  EXPECT_EQ(client->recoveries, 1) << "nothing came in at all";
}

TEST_F(OnlineHeartbeat, SharesOneHealthCheckBetweenCallers) {
  auto& channel = connectLocally();
  // Nobody is signed in, so the heartbeat sends nothing of its own; the quiet time makes the check
  // below necessary.
  scheduler.advance(15s);
  auto first = client->ensureMutationTransportHealthy();
  auto second = client->ensureMutationTransportHealthy();
  // A call made while a check is running gets the same future, so one ping and one pong settle
  // both callers.
  EXPECT_TRUE(first.isSameAs(second));
  EXPECT_EQ(channel.sent.size(), 1u);
  channel.receive(reply("pong", "client-request-1"));
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(first.hasError());
}

// A ping could not be sent on a closed socket, so the check goes straight to recovery.
TEST_F(OnlineHeartbeat, RestoresAConnectionThatIsGoneWithoutPinging) {
  auto& channel = connectLocally();
  channel.end();
  EXPECT_TRUE(client->mutationTransportNeedsHealthCheck());
  auto check = client->ensureMutationTransportHealthy();
  EXPECT_EQ(client->recoveries, 1);
  EXPECT_TRUE(channel.sent.empty());
}

TEST_F(OnlineHeartbeat, StopsForGoodWhenTheClientIsDisposed) {
  auto& channel = connectLocally();
  signIn(channel);
  client->dispose();
  scheduler.advance(60s);
  EXPECT_TRUE(channel.sent.empty());
  // A timer left behind could still call into the client after it is disposed.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

}  // namespace online_connection_test
}  // namespace zelk::online
