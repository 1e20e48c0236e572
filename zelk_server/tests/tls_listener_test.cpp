#include "tls_listener.h"

#include "core_messages.h"
#include "game_server_instance.h"
#include "support/loopback_clients.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelk::server {
namespace {

using test::Abandon;
using test::AbandonedConnection;
using test::RawWebSocketClient;
using test::waitUntil;

// An HTTPS request written whole, and everything the server sends until it closes
// or the time runs out.
struct HttpsExchange {
  explicit HttpsExchange(quint16 port, const QByteArray& request) {
    socket.setSslConfiguration(test::trustedClientTls());
    QObject::connect(&socket, &QSslSocket::encrypted, [this, request] { socket.write(request); });
    QObject::connect(&socket, &QSslSocket::readyRead, [this] { received += socket.readAll(); });
    clock.start();
    socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }

  QSslSocket socket;
  QByteArray received;
  QElapsedTimer clock;
};

QByteArray healthRequest() { return "GET /health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"; }

// A production game server on a free loopback port, as the stand-in runs it.
class GameServerPort : public ::testing::Test {
 protected:
  GameServerPort() {
    registerCoreMessages(messages);
    QString error;
    if (!instance.listen(0, &error)) throw std::runtime_error(error.toStdString());
  }

  // A well-behaved client gets its greeting and its health answer within a second.
  void expectServedPromptly() {
    RawWebSocketClient client(instance.port());
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }, 1'000)) << "no greeting within a second";
    HttpsExchange health(instance.port(), healthRequest());
    EXPECT_TRUE(waitUntil([&] { return health.received.contains("\"ok\":true"); }, 1'000))
        << "no health answer within a second";
  }

  MessageRegistry messages;
  GameServerInstance instance{"production", test::serverTls(), messages};
};

TEST_F(GameServerPort, ServesANewClientPromptlyAfterABurstOfAbandonedHandshakes) {
  for (Abandon way : {Abandon::close, Abandon::reset, Abandon::halfClientHello, Abandon::plainHttp}) {
    SCOPED_TRACE(test::nameOf(way));
    {
      std::vector<std::unique_ptr<AbandonedConnection>> burst;
      for (int index = 0; index < 40; ++index) burst.push_back(std::make_unique<AbandonedConnection>(instance.port(), way));
      QCoreApplication::processEvents();
    }
    expectServedPromptly();
  }
}

TEST_F(GameServerPort, IdleConnectionsDoNotDelayANewClient) {
  std::vector<std::unique_ptr<AbandonedConnection>> idle;
  for (int index = 0; index < 60; ++index) {
    idle.push_back(std::make_unique<AbandonedConnection>(instance.port(), Abandon::idle));
  }
  expectServedPromptly();
}

TEST_F(GameServerPort, AnswersAnUpgradeSentRightBehindTheHandshakeWithoutWaitingForMoreTraffic) {
  // The upgrade reaches the server in the same burst as the end of the handshake; one
  // left waiting for a later socket event costs a delayed acknowledgement (about 40 ms).
  std::vector<qint64> delays;
  for (int attempt = 0; attempt < 9; ++attempt) {
    RawWebSocketClient client(instance.port());
    ASSERT_TRUE(waitUntil([&] { return client.greeted(); }));
    delays.push_back(client.greetingDelayMs());
  }
  std::sort(delays.begin(), delays.end());
  EXPECT_LT(delays[delays.size() / 2], 25) << "median greeting delay in ms";
}

}  // namespace
}  // namespace zelk::server
