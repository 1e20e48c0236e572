/*
 * Runs the client over real TLS connections to a test server started for each test, from probing
 * and connecting to a request, its answer and the disconnect. Results arrive while the Qt event
 * loop runs, so a test must wait for a condition before it reads a future or the connection phase.
 */
#include <gtest/gtest.h>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace online_standin_end_to_end_test {

using protocol::OnlineEnvelope;

// The real client, on Qt's event loop, against the real stand-in over TLS.
class OnlineStandinEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    // Notes which server the catalogue was requested for and finishes at once, so connecting never
    // waits for a download.
    deps.synchronizeCatalog = [this](const QString& url) {
      catalogSynchronizedFor = url;
      return Future<void>::ready();
    };
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  // The client is handed the scheduler's address and a callback that uses this fixture. It is a
  // local of the test body and so is destroyed before these members.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  QString catalogSynchronizedFor;
};

TEST_F(OnlineStandinEndToEnd, ProbesTheProductionServersConnectsOverTlsIsGreetedAndPinged) {
  OnlineGameClient client(dependencies());
  std::optional<ProductionServerProbe> probe;
  auto probing = client.probeProductionOnlineServer(server.productionUrl(1).toString());
  ASSERT_TRUE(test::waitUntil([&] { return probing.isDone(); }));
  ASSERT_TRUE(probing.get().has_value()) << "the stand-in's /health was not healthy";
  EXPECT_EQ(probing.get()->score, 0);

  // The address passed in does not bind the client to that server; the check further down accepts
  // either production address.
  auto connecting = client.ensureConnected(server.productionUrl(0).toString());
  ASSERT_TRUE(test::waitUntil([&] { return client.connectionPhase() == OnlineConnectionPhase::connected; }))
      << (client.errorMessage() ? client.errorMessage()->toStdString() : std::string("no error"))
      << (connecting.hasError() ? errorText(connecting.error()) : std::string());
  EXPECT_TRUE(connecting.isDone());
  EXPECT_TRUE(client.serverIsCompatible());
  EXPECT_EQ(client.errorMessage(), std::nullopt);
  EXPECT_EQ(client.serverEnvironment(), QStringLiteral("production"));
  // Both servers are idle: the quicker one wins, and its catalogue comes first.
  const auto chosen = client.serverUrl().value_or(QString());
  EXPECT_TRUE(chosen == server.productionUrl(0).toString() || chosen == server.productionUrl(1).toString())
      << chosen.toStdString();
  EXPECT_EQ(catalogSynchronizedFor, chosen);

  OnlineEnvelope ping;
  ping.type = "ping";
  // The exact id checked below depends on how many ids were taken earlier, so another
  // nextRequestId() call before this ping would change it.
  ping.requestId = client.nextRequestId();
  auto answer = client.sendRequest(ping);
  ASSERT_TRUE(test::waitUntil([&] { return answer.isDone(); }));
  EXPECT_EQ(answer.get().type, "pong");
  EXPECT_EQ(answer.get().requestId, "client-request-1");

  client.disconnect();
  EXPECT_EQ(client.connectionPhase(), OnlineConnectionPhase::disconnected);
}

TEST_F(OnlineStandinEndToEnd, AServerThatRefusesTheWebSocketFailsTheConnectionAttempt) {
  auto deps = dependencies();
  OnlineGameClient client(deps);
  // The content port answers HTTPS requests but no web-socket upgrade.
  auto connecting = client.ensureConnected(QStringLiteral("wss://localhost:%1/ws").arg(server.contentPort()));
  // Waits for the future and not for the phase, because "disconnected" could also describe the
  // time before the attempt has begun.
  ASSERT_TRUE(test::waitUntil([&] { return connecting.isDone(); }));
  EXPECT_TRUE(connecting.hasError());
  EXPECT_EQ(client.connectionPhase(), OnlineConnectionPhase::disconnected);
}

}  // namespace online_standin_end_to_end_test
}  // namespace zelk::online
