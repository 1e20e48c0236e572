#include "tls_listener.h"

#include "content/update_routes.h"
#include "core_messages.h"
#include "game_server_instance.h"
#include "support/loopback_clients.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QSslCipher>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace zelk::server {
namespace tls_listener_test {

using test::Abandon;
using test::AbandonedConnection;
using test::RawWebSocketClient;
using test::waitUntil;

// An HTTPS request written whole, and everything the server sends until it closes
// or the time runs out.
struct HttpsExchange {
  explicit HttpsExchange(quint16 port, const QByteArray& request, const QString& from = {}) {
    socket.setSslConfiguration(test::trustedClientTls());
    if (!from.isEmpty()) socket.bind(QHostAddress(from));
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
  void expectServedPromptly(const QString& from = {}) {
    RawWebSocketClient client(instance.port(), QStringLiteral("localhost"), from);
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }, 1'000)) << "no greeting within a second";
    HttpsExchange health(instance.port(), healthRequest(), from);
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

// Bounded load on loopback: a flood of abandoned handshakes of every kind over idle
// sockets that are renewed as they go, with a newcomer served promptly throughout.
TEST_F(GameServerPort, KeepsServingNewcomersUnderAFloodOfAbandonedAndIdleConnections) {
  constexpr Abandon kinds[] = {Abandon::close, Abandon::reset, Abandon::halfClientHello, Abandon::plainHttp};
  std::vector<std::unique_ptr<AbandonedConnection>> idle;
  for (int index = 0; index < 150; ++index) {
    idle.push_back(std::make_unique<AbandonedConnection>(instance.port(), Abandon::idle));
  }
  int abandoned = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (int index = 0; index < 20; ++index) {
      idle[static_cast<std::size_t>((round * 20 + index) % 150)] =
          std::make_unique<AbandonedConnection>(instance.port(), Abandon::idle);
    }
    for (int index = 0; index < 60; ++index, ++abandoned) {
      AbandonedConnection(instance.port(), kinds[abandoned % 4]);
    }
    // From another address: the flood's own has spent its accept rate.
    RawWebSocketClient client(instance.port(), QStringLiteral("localhost"), QStringLiteral("127.0.0.3"));
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }, 1'000)) << "no greeting within a second";
  }
  idle.clear();
  expectServedPromptly(QStringLiteral("127.0.0.3"));
}

// Silent connections from one address hold at most that address's share of the
// handshakes: clients from elsewhere are served at once, and so is a client of the
// flooded address, in the place of the silent connection held longest.
TEST_F(GameServerPort, SilentConnectionsFromOneAddressLockNobodyOut) {
  std::vector<std::unique_ptr<AbandonedConnection>> silent;
  for (int index = 0; index < 270; ++index) {
    silent.push_back(std::make_unique<AbandonedConnection>(instance.port(), Abandon::idle, QStringLiteral("127.0.0.2")));
  }
  ASSERT_TRUE(waitUntil([&] { return instance.handshakesInProgressFrom(QStringLiteral("127.0.0.2")) > 0; }));
  EXPECT_LE(instance.handshakesInProgressFrom(QStringLiteral("127.0.0.2")), 64);
  for (const char* from : {"127.0.0.1", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.2"}) {
    SCOPED_TRACE(from);
    RawWebSocketClient client(instance.port(), QStringLiteral("127.0.0.1"), QString::fromLatin1(from));
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); }, 1'000)) << "no greeting within a second";
  }
}

TEST_F(GameServerPort, AnswersAnUpgradeSentRightBehindTheHandshakeWithoutWaitingForMoreTraffic) {
  // The upgrade reaches the server in the same burst as the end of the handshake; one
  // left waiting for a later socket event costs a delayed acknowledgement (about 40 ms).
  // A ping on the same connection, which arrives alone, is what answering without waiting
  // takes on this machine at this moment: a loaded machine slows both alike.
  std::vector<qint64> greetings;
  std::vector<qint64> pongs;
  for (int attempt = 0; attempt < 9; ++attempt) {
    RawWebSocketClient client(instance.port());
    ASSERT_TRUE(waitUntil([&] { return client.greeted(); }));
    greetings.push_back(client.greetingDelayMs());
    QElapsedTimer sent;
    sent.start();
    client.send(test::maskedFrame(0x9, "are you there"));
    ASSERT_TRUE(waitUntil([&] {
      return std::any_of(client.frames().begin(), client.frames().end(), [](const auto& frame) { return frame.opcode == 0xA; });
    })) << "the ping is answered";
    pongs.push_back(sent.elapsed());
  }
  const auto median = [](std::vector<qint64> delays) {
    std::sort(delays.begin(), delays.end());
    return delays[delays.size() / 2];
  };
  EXPECT_LT(median(greetings), median(pongs) + 25) << "median greeting and pong delays in ms";
}

TEST_F(GameServerPort, ServesBothLoopbackAddressesTheCertificateNames) {
  for (const char* host : {"127.0.0.1", "::1", "localhost"}) {
    SCOPED_TRACE(host);
    RawWebSocketClient client(instance.port(), QString::fromLatin1(host));
    EXPECT_TRUE(waitUntil([&] { return client.greeted(); })) << client.socket().errorString().toStdString();
  }
}

// The client's TLS library may not offer every suite (a system policy can remove a whole
// family): a suite it cannot offer never reaches the server, so it is left out, and each
// kind, served and refused, needs at least one suite that was tried.
TEST_F(GameServerPort, OffersOnlyForwardSecretAeadSuites) {
  struct Case {
    QSsl::SslProtocol protocol;
    const char* cipher;
    bool accepted;
  };
  const Case cases[] = {
      {QSsl::TlsV1_3, "TLS_AES_256_GCM_SHA384", true},
      {QSsl::TlsV1_3, "TLS_CHACHA20_POLY1305_SHA256", true},
      {QSsl::TlsV1_2, "ECDHE-RSA-AES128-GCM-SHA256", true},
      {QSsl::TlsV1_2, "ECDHE-RSA-CHACHA20-POLY1305", true},
      {QSsl::TlsV1_2, "ECDHE-RSA-AES128-SHA", false},
      {QSsl::TlsV1_2, "ECDHE-RSA-AES256-SHA384", false},
      {QSsl::TlsV1_2, "AES128-GCM-SHA256", false},
      {QSsl::TlsV1_2, "DHE-RSA-AES128-GCM-SHA256", false},
  };
  int servedTried = 0;
  int refusedTried = 0;
  for (const Case& suite : cases) {
    SCOPED_TRACE(suite.cipher);
    const QSslCipher only(QString::fromLatin1(suite.cipher));
    if (only.isNull()) {
      std::cout << "[  SKIPPED ] " << suite.cipher << ": the client's TLS library does not offer it\n";
      continue;
    }
    QSslConfiguration tls = test::trustedClientTls();
    tls.setProtocol(suite.protocol);
    tls.setCiphers({only});
    QSslSocket socket;
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), instance.port());
    ASSERT_TRUE(waitUntil([&] { return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState; }))
        << "the handshake did not end";
    if (suite.accepted) {
      EXPECT_TRUE(socket.isEncrypted()) << socket.errorString().toStdString();
      ++servedTried;
    } else if (socket.error() == QAbstractSocket::SslInvalidUserDataError ||
               socket.error() == QAbstractSocket::SslInternalError) {
      // Stopped before its hello went out: the client's library would not use the suite.
      std::cout << "[  SKIPPED ] " << suite.cipher << ": the client did not offer it ("
                << socket.errorString().toStdString() << ")\n";
    } else {
      EXPECT_FALSE(socket.isEncrypted());
      ++refusedTried;
    }
  }
  EXPECT_GT(servedTried, 0) << "the client's TLS library offers none of the served suites";
  EXPECT_GT(refusedTried, 0) << "the client's TLS library offers none of the refused suites";
}

// A client that sends web-socket pings, envelope pings or nothing at all.
TEST(GameServerIdleWebSockets, ClosesOnlyTheOneThatSendsNothing) {
  MessageRegistry messages;
  registerCoreMessages(messages);
  // The pings come every 100 ms, ten times within the idle time, so a busy machine that
  // stalls the loop for a moment closes none of them.
  GameServerInstance instance{"production", test::serverTls(), messages, 1'000};
  QString error;
  ASSERT_TRUE(instance.listen(0, &error)) << error.toStdString();
  RawWebSocketClient silent(instance.port());
  RawWebSocketClient controlPings(instance.port());
  RawWebSocketClient envelopePings(instance.port());
  ASSERT_TRUE(waitUntil([&] { return silent.greeted() && controlPings.greeted() && envelopePings.greeted(); }));

  QElapsedTimer clock;
  clock.start();
  qint64 silentClosedAt = -1;
  while (clock.elapsed() < 2'500) {
    controlPings.send(test::maskedFrame(0x9, "are you there"));
    envelopePings.send(test::maskedFrame(0x1, R"({"type":"ping","payload":{},"requestId":"p"})"));
    waitUntil([&] { return false; }, 100);
    if (silentClosedAt < 0 && silent.closed()) silentClosedAt = clock.elapsed();
  }
  EXPECT_GE(silentClosedAt, 900) << "closed before its time";
  EXPECT_FALSE(controlPings.closed());
  EXPECT_FALSE(envelopePings.closed());
  EXPECT_EQ(instance.connectionCount(), 2);
  ASSERT_FALSE(silent.frames().isEmpty());
  EXPECT_EQ(silent.frames().back().opcode, 0x8) << "a close frame before the connection ends";
}

// Web sockets that never sign in are bounded per source and overall: the oldest of a
// source gives way to its newest, and a newcomer from a quiet source takes the place of
// the busiest source's oldest.
TEST_F(GameServerPort, BoundsWebSocketsWithoutAnAccountPerSourceAndOverall) {
  instance.setLimitsWithoutAccount({.overall = 4, .perSource = 2});
  std::vector<std::unique_ptr<RawWebSocketClient>> clients;
  const auto connectFrom = [&](const char* source) {
    auto& client = *clients.emplace_back(std::make_unique<RawWebSocketClient>(instance.port(), QStringLiteral("localhost"),
                                                                              QString::fromLatin1(source)));
    EXPECT_TRUE(waitUntil([&] { return client.greeted() || client.closed(); }, 2'000)) << source;
    return &client;
  };
  for (int index = 0; index < 3; ++index) connectFrom("127.0.0.2");
  EXPECT_TRUE(waitUntil([&] { return clients[0]->closed(); }, 3'000)) << "the source's oldest gives way";
  EXPECT_FALSE(clients[1]->closed());
  EXPECT_FALSE(clients[2]->closed());
  // None of them signs in: every connection left is one without an account.
  EXPECT_TRUE(waitUntil([&] { return instance.connectionCount() == 2; }, 3'000)) << instance.connectionCount();

  connectFrom("127.0.0.3");
  connectFrom("127.0.0.3");
  EXPECT_TRUE(waitUntil([&] { return instance.connectionCount() == 4; }, 3'000)) << instance.connectionCount();
  const auto* quiet = connectFrom("127.0.0.4");
  EXPECT_TRUE(quiet->greeted()) << "a client from elsewhere gets in";
  EXPECT_TRUE(waitUntil([&] { return clients[1]->closed() || clients[3]->closed(); }, 3'000))
      << "a busiest source's oldest gives way";
  EXPECT_TRUE(waitUntil([&] { return instance.connectionCount() == 4; }, 3'000)) << instance.connectionCount();
}

namespace {

std::chrono::milliseconds threadCpuTime() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return std::chrono::milliseconds(spent.tv_sec * 1'000 + spent.tv_nsec / 1'000'000);
}

// Connects to the port at the system's level: the connection waits to be accepted.
int connectedDescriptor(quint16 port) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

// A listener of HTTP routes only, with limits a test can reach.
class HttpPort : public ::testing::Test {
 protected:
  void listen(ListenerLimits limits) {
    listener = std::make_unique<TlsListener>(test::serverTls(), router, TlsListener::WebSockets::refused, limits);
    QString error;
    if (!listener->listen(0, &error)) throw std::runtime_error(error.toStdString());
  }

  HttpRouter router;
  std::unique_ptr<TlsListener> listener;
};

// The CPU time of the threads that serve connections, from the scheduler's account.
std::chrono::microseconds socketThreadsCpuTime() {
  std::chrono::microseconds total{0};
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(task + QStringLiteral("/comm")));
    if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("zelk-sockets")) continue;
    QFile schedule(tasks.filePath(task + QStringLiteral("/schedstat")));
    if (schedule.open(QIODevice::ReadOnly)) total += std::chrono::microseconds(schedule.readAll().split(' ').value(0).toLongLong() / 1'000);
  }
  return total;
}

std::chrono::microseconds loopCpuTime() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return std::chrono::microseconds(spent.tv_sec * 1'000'000 + spent.tv_nsec / 1'000);
}

// Like waitUntil, but sleeping in an event loop between looks, so that the loop's CPU
// time is what serving took.
bool idleUntil(const std::function<bool()>& condition, int timeoutMs) {
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  look.start(10);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return condition();
}

// Web-socket clients from a thread of their own, so that their side of TLS is not the loop's.
class ClientsElsewhere : public QThread {
 public:
  ClientsElsewhere(quint16 port, int count) : port_(port), count_(count) { start(); }
  ~ClientsElsewhere() override { wait(); }
  std::atomic<int> greeted = 0;
  std::atomic<bool> done = false;

 private:
  void run() override {
    std::vector<std::unique_ptr<RawWebSocketClient>> clients;
    for (int index = 0; index < count_; ++index) {
      clients.push_back(std::make_unique<RawWebSocketClient>(port_, QStringLiteral("localhost"),
                                                             QStringLiteral("127.0.0.%1").arg(2 + index % 20)));
    }
    waitUntil([&] {
      greeted = static_cast<int>(std::count_if(clients.begin(), clients.end(), [](const auto& c) { return c->greeted(); }));
      return greeted == count_;
    }, 20'000);
    done = true;
  }

  quint16 port_;
  int count_;
};

// The loop takes each web socket ready, its TLS handshake and upgrade made elsewhere.
TEST_F(GameServerPort, NewWebSocketsCostTheLoopAlmostNothing) {
  constexpr int clients = 40;
  const auto before = loopCpuTime();
  ClientsElsewhere elsewhere(instance.port(), clients);
  ASSERT_TRUE(idleUntil([&] { return elsewhere.done.load(); }, 25'000));
  const auto spent = loopCpuTime() - before;
  ASSERT_EQ(elsewhere.greeted.load(), clients);
  // A handshake made on the loop costs it about 3 ms; a busy machine's context switches and
  // cold caches alone take a ready web socket past half a millisecond.
  EXPECT_LT(spent / clients, std::chrono::microseconds(1'000)) << "of the loop's CPU per connection";
}

TEST_F(HttpPort, SilentConnectionsCostNoTlsStateBeforeTheirFirstByte) {
  constexpr int silent = 200;
  router.add("GET", QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::json(R"({"ok":true})"); });
  listen({.handshakeTimeoutMs = 10'000, .maxHandshakes = silent, .maxHandshakesPerSource = silent, .requests = {}});
  const auto loopBefore = loopCpuTime();
  const auto socketsBefore = socketThreadsCpuTime();
  std::vector<int> descriptors;
  std::thread connecting([&] {
    for (int index = 0; index < silent; ++index) descriptors.push_back(connectedDescriptor(listener->port()));
  });
  ASSERT_TRUE(idleUntil([&] { return listener->handshakesInProgress() == silent; }, 10'000));
  connecting.join();
  const auto spent = (loopCpuTime() - loopBefore) + (socketThreadsCpuTime() - socketsBefore);
  EXPECT_LT(spent / silent, std::chrono::microseconds(150)) << "of CPU per silent connection";

  // Their first bytes make them connections like any other.
  for (const int descriptor : descriptors) ::close(descriptor);
  EXPECT_TRUE(waitUntil([&] { return listener->handshakesInProgress() == 0; }, 3'000));
  HttpsExchange health(listener->port(), healthRequest());
  EXPECT_TRUE(waitUntil([&] { return health.received.contains("\"ok\":true"); }, 1'000));
}

// Past its accept rate, a source's connections are closed as they come; another
// source gets in at once, and so does the flooding one once its rate allows.
TEST_F(HttpPort, AcceptsASourceOnlyAtItsRateAndOthersAtOnce) {
  router.add("GET", QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::json(R"({"ok":true})"); });
  listen({.handshakeTimeoutMs = 10'000, .requests = {}, .acceptBurstPerSource = 8, .acceptsPerSecondPerSource = 4});
  std::vector<std::unique_ptr<AbandonedConnection>> flood;
  for (int index = 0; index < 40; ++index) {
    flood.push_back(std::make_unique<AbandonedConnection>(listener->port(), Abandon::idle, QStringLiteral("127.0.0.2")));
  }
  ASSERT_TRUE(waitUntil([&] { return listener->refusedByAcceptRate() >= 30; }, 2'000));
  EXPECT_LE(listener->handshakesInProgressFrom(QStringLiteral("127.0.0.2")), 9);
  EXPECT_GE(std::count_if(flood.begin(), flood.end(), [](const auto& c) { return c->closedByServer(); }), 30);

  HttpsExchange elsewhere(listener->port(), healthRequest(), QStringLiteral("127.0.0.3"));
  EXPECT_TRUE(waitUntil([&] { return elsewhere.received.contains("\"ok\":true"); }, 1'000));
  waitUntil([] { return false; }, 300);  // the flooding source earns another connection
  HttpsExchange flooder(listener->port(), healthRequest(), QStringLiteral("127.0.0.2"));
  EXPECT_TRUE(waitUntil([&] { return flooder.received.contains("\"ok\":true"); }, 1'000));
}

TEST_F(HttpPort, RefusesHandshakesPastItsBoundAtOnceAndFreesASlotWhenOneTimesOut) {
  router.add("GET", QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::json(R"({"ok":true})"); });
  listen({.handshakeTimeoutMs = 600, .maxHandshakes = 4, .requests = {}});
  std::vector<std::unique_ptr<AbandonedConnection>> idle;
  for (int index = 0; index < 4; ++index) {
    idle.push_back(std::make_unique<AbandonedConnection>(listener->port(), Abandon::idle));
  }
  ASSERT_TRUE(waitUntil([&] { return listener->handshakesInProgress() == 4; }));

  QElapsedTimer clock;
  clock.start();
  AbandonedConnection excess(listener->port(), Abandon::idle);
  EXPECT_TRUE(waitUntil([&] { return excess.closedByServer(); }, 300));
  EXPECT_LT(clock.elapsed(), 300) << "the fifth should be refused at once";
  EXPECT_EQ(listener->handshakesInProgress(), 4);

  EXPECT_TRUE(waitUntil([&] { return listener->handshakesInProgress() == 0; }, 2'000));
  HttpsExchange health(listener->port(), healthRequest());
  EXPECT_TRUE(waitUntil([&] { return health.received.contains("\"ok\":true"); }, 1'000));
}

// Silent connections from a few addresses take every handshake there is; a client from
// another address takes the place of the busiest address's oldest, and another silent
// connection from a flooding address, as busy as the rest, is turned away.
TEST_F(HttpPort, AClientFromElsewhereGetsInWhenFloodsFromAFewAddressesTakeEveryHandshake) {
  router.add("GET", QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::json(R"({"ok":true})"); });
  listen({.handshakeTimeoutMs = 5'000, .maxHandshakes = 8, .maxHandshakesPerSource = 3, .requests = {}});
  std::vector<std::unique_ptr<AbandonedConnection>> silent;
  for (int source = 2; source <= 4; ++source) {
    for (int index = 0; index < 4; ++index) {
      silent.push_back(std::make_unique<AbandonedConnection>(listener->port(), Abandon::idle,
                                                             QStringLiteral("127.0.0.%1").arg(source)));
    }
  }
  ASSERT_TRUE(waitUntil([&] { return listener->handshakesInProgress() == 8; }));
  for (int source = 2; source <= 4; ++source) {
    EXPECT_LE(listener->handshakesInProgressFrom(QStringLiteral("127.0.0.%1").arg(source)), 3);
  }
  HttpsExchange health(listener->port(), healthRequest());
  EXPECT_TRUE(waitUntil([&] { return health.received.contains("\"ok\":true"); }, 1'000));
  EXPECT_LE(listener->handshakesInProgress(), 8);
}

// A client that finishes its TLS handshake and then says nothing at all.
struct SilentTlsClient {
  explicit SilentTlsClient(quint16 port, const QString& from = {}) {
    socket.setSslConfiguration(test::trustedClientTls());
    if (!from.isEmpty()) socket.bind(QHostAddress(from));
    socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }
  [[nodiscard]] bool closedByServer() const { return socket.state() == QAbstractSocket::UnconnectedState; }
  QSslSocket socket;
};

// Connections done with TLS that ask for nothing hold their handshake's place until their
// first request: a flood of them from one address gives way as handshakes do, and a
// client from elsewhere gets in; each is closed once its short wait for a request is over.
TEST_F(HttpPort, BoundsConnectionsThatFinishTheirHandshakeAndAskForNothing) {
  router.add("GET", QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::json(R"({"ok":true})"); });
  listen({.handshakeTimeoutMs = 5'000, .firstRequestTimeoutMs = 1'500, .maxHandshakes = 4,
          .maxHandshakesPerSource = 3, .idleTimeoutMs = 60'000, .requests = {}});
  std::vector<std::unique_ptr<SilentTlsClient>> silent;
  for (int index = 0; index < 5; ++index) {
    silent.push_back(std::make_unique<SilentTlsClient>(listener->port(), QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(waitUntil([&] { return silent.back()->socket.isEncrypted() || silent.back()->closedByServer(); }));
  }
  EXPECT_EQ(listener->handshakesInProgressFrom(QStringLiteral("127.0.0.2")), 3);
  EXPECT_TRUE(waitUntil([&] { return silent[0]->closedByServer() && silent[1]->closedByServer(); }, 1'000))
      << "the source's oldest give way to its newest";
  EXPECT_FALSE(silent[4]->closedByServer());

  HttpsExchange health(listener->port(), healthRequest(), QStringLiteral("127.0.0.3"));
  EXPECT_TRUE(waitUntil([&] { return health.received.contains("\"ok\":true"); }, 1'000));
  EXPECT_TRUE(waitUntil([&] {
    return std::all_of(silent.begin(), silent.end(), [](const auto& client) { return client->closedByServer(); });
  }, 5'000)) << "a connection that asks for nothing is kept past its wait for a first request";
  EXPECT_EQ(listener->handshakesInProgress(), 0);
}

TEST_F(HttpPort, AnswersPipelinedRequestsOneByOneInOrder) {
  int served = 0;
  router.add("GET", QStringLiteral("/count"), [&](const HttpRequest& request) {
    return HttpResponse::json(request.query.queryItemValue(QStringLiteral("n")).toUtf8() + '/' + QByteArray::number(served++));
  });
  listen({});
  QByteArray requests;
  for (int index = 0; index < 50; ++index) requests += "GET /count?n=" + QByteArray::number(index) + " HTTP/1.1\r\nHost: x\r\n\r\n";
  requests += "GET /count?n=last HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  HttpsExchange exchange(listener->port(), requests);
  ASSERT_TRUE(waitUntil([&] { return exchange.socket.state() == QAbstractSocket::UnconnectedState; }));
  qsizetype from = 0;
  for (int index = 0; index < 50; ++index) {
    const QByteArray body = "\r\n\r\n" + QByteArray::number(index) + '/' + QByteArray::number(index);
    from = exchange.received.indexOf(body, from);
    ASSERT_GE(from, 0) << "answer " << index;
  }
  EXPECT_TRUE(exchange.received.endsWith("last/50"));
}

// A route that answers later leaves the loop to the others, and its connection waits for
// the answer past the idle time-out, which counts only while nothing is asked.
TEST_F(HttpPort, ServesOthersWhileADeferredAnswerWaitsAndKeepsItsConnectionForIt) {
  HttpReply pending;
  router.add(
      "GET", QStringLiteral("/later"), [](const HttpRequest&) { return HttpResponse::json("at once"); },
      [&](const HttpRequest&, HttpReply reply) { pending = std::move(reply); });
  router.add("GET", QStringLiteral("/now"), [](const HttpRequest&) { return HttpResponse::json("now"); });
  ListenerLimits limits;
  limits.idleTimeoutMs = 300;
  listen(limits);
  HttpsExchange later(listener->port(), "GET /later HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(waitUntil([&] { return bool(pending); }));
  HttpsExchange now(listener->port(), "GET /now HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(waitUntil([&] { return now.received.endsWith("now"); }, 2'000));
  waitUntil([] { return false; }, 900);
  ASSERT_EQ(later.socket.state(), QAbstractSocket::ConnectedState) << "dropped while its answer was on its way";
  EXPECT_TRUE(later.received.isEmpty());
  pending(HttpResponse::json("later"));
  EXPECT_TRUE(waitUntil([&] { return later.received.endsWith("later"); }, 2'000));
  EXPECT_TRUE(later.received.startsWith("HTTP/1.1 200"));
}

TEST_F(HttpPort, DropsAClientThatQueuesMoreThanOneLargestRequestBehindAnswersItDoesNotRead) {
  router.add("GET", QStringLiteral("/big"), [](const HttpRequest&) { return HttpResponse::json(QByteArray(1 << 20, 'x')); });
  listen({.maxUnsentBytes = 16 * 1024, .requests = {.maxHeadBytes = 1024, .maxBodyBytes = 1024}});
  QByteArray requests;
  while (requests.size() < 64 * 1024) requests += "GET /big HTTP/1.1\r\nHost: x\r\n\r\n";
  HttpsExchange exchange(listener->port(), requests);
  exchange.socket.setReadBufferSize(16 * 1024);
  QObject::disconnect(&exchange.socket, &QSslSocket::readyRead, nullptr, nullptr);
  EXPECT_TRUE(waitUntil([&] { return exchange.socket.state() == QAbstractSocket::UnconnectedState; }, 3'000));
}

qint64 residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return 0;
}

TEST_F(HttpPort, KeepsMemoryBoundedWhileAClientPipelinesFileRequestsAndReadsNothing) {
  constexpr qint64 fileBytes = 4 * 1024 * 1024;
  QTemporaryDir folder;
  QByteArray content(fileBytes, Qt::Uninitialized);
  for (qint64 index = 0; index < fileBytes; ++index) content[index] = static_cast<char>((index * 7919) >> 8);
  QFile file(folder.filePath(QStringLiteral("big.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == fileBytes);
  file.close();
  auto update = std::make_shared<UpdateContent>(UpdateRelease::fromDirectory(folder.path(), QStringLiteral("1.0.0+1")),
                                                UpdateSigningKey::generate(QStringLiteral("zelk-test")));
  registerUpdateRoutes(router, update);
  listen({});

  QByteArray requests;
  for (int index = 0; index < 100; ++index) requests += "GET /download/windows/files/big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
  const qint64 before = residentKiB();
  HttpsExchange exchange(listener->port(), requests);
  // A client that reads nothing: its own socket stops taking bytes once a little has come.
  exchange.socket.setReadBufferSize(64 * 1024);
  QObject::disconnect(&exchange.socket, &QSslSocket::readyRead, nullptr, nullptr);
  waitUntil([] { return false; }, 1'500);
  EXPECT_LT(residentKiB() - before, 64 * 1024) << "KiB of growth";

  // The answers still come whole and in order once the client reads.
  exchange.socket.setReadBufferSize(0);
  QByteArray received;
  const QByteArray head = "HTTP/1.1 200 OK\r\n";
  ASSERT_TRUE(waitUntil([&] {
    received += exchange.socket.readAll();
    return received.size() > 3 * (fileBytes + 200);
  }, 10'000));
  qsizetype from = 0;
  for (int index = 0; index < 3; ++index) {
    ASSERT_EQ(received.indexOf(head, from), from);
    const qsizetype bodyStart = received.indexOf("\r\n\r\n", from) + 4;
    EXPECT_TRUE(received.mid(from, bodyStart - from).contains("Content-Length: 4194304"));
    ASSERT_EQ(received.mid(bodyStart, fileBytes), content) << "answer " << index;
    from = bodyStart + fileBytes;
  }
}

// With every descriptor of the process taken, connections wait to be accepted: the
// listener neither spins the event loop trying nor gives up, and takes them once
// descriptors come free again.
TEST_F(HttpPort, AFullDescriptorTableNeitherSpinsTheLoopNorStopsAccepting) {
  listen({.handshakeTimeoutMs = 5'000, .requests = {}});
  std::vector<int> clients;
  for (int index = 0; index < 20; ++index) clients.push_back(connectedDescriptor(listener->port()));
  ASSERT_EQ(std::count(clients.begin(), clients.end(), -1), 0);

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit full = before;
  full.rlim_cur = static_cast<rlim_t>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &full), 0);
  // The gaps below the limit are filled, so that no descriptor at all is left.
  std::vector<int> fillers;
  for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(descriptor);
  const auto spentBefore = threadCpuTime();
  QEventLoop loop;
  QTimer::singleShot(1'000, &loop, &QEventLoop::quit);
  loop.exec();
  const auto spent = threadCpuTime() - spentBefore;
  for (const int descriptor : fillers) ::close(descriptor);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_LT(spent, std::chrono::milliseconds(300)) << "the event loop spins on a full descriptor table";

  // Each pause turned one waiting client away; every other one is taken once there is room.
  const int turnedAway = listener->fullTablePauses();
  EXPECT_GE(turnedAway, 1);
  EXPECT_LE(turnedAway, 15) << "accepting pauses for longer at a time";
  EXPECT_TRUE(waitUntil([&] { return listener->handshakesInProgress() == 20 - turnedAway; }, 2'000))
      << "accepting stopped: " << listener->handshakesInProgress() << " handshakes";
  for (const int descriptor : clients) ::close(descriptor);
}

}  // namespace tls_listener_test
}  // namespace zelk::server
