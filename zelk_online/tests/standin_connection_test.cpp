#include "support/standin_server_fixture.h"

#include "zelk_build_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {
namespace standin_connection_test {

// A real client socket to the stand-in that keeps every text frame it receives.
class TestClient {
 public:
  // The handlers are attached before any socket is opened, so a greeting sent right after the
  // handshake cannot be missed.
  TestClient() {
    socket_.setSslConfiguration(StandinServer::trustedTls());
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      received_.push_back(boost::json::parse(text.toStdString()).as_object());
    });
    QObject::connect(&socket_, &QWebSocket::sslErrors, [this](const QList<QSslError>& errors) {
      // TLS errors are collected, not ignored, so the connection still fails on them. connect()
      // then puts their text in the test's message.
      for (const auto& error : errors) sslErrors_ += error.errorString() + QLatin1Char(' ');
    });
  }

  // Opens the socket as the client does and waits for the server's greeting.
  boost::json::object connect(QUrl url) {
    // The URL is passed by value, so the caller's stays as it was. Setting the query replaces one
    // the URL already had.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("clientVersion"), QStringLiteral("0.14.0-alpha.24+426"));
    query.addQueryItem(QStringLiteral("clientPlatform"), QStringLiteral("windows"));
    query.addQueryItem(QStringLiteral("protocolVersion"), QStringLiteral("176"));
    url.setQuery(query);
    socket_.open(url);
    // The greeting is simply the first frame to arrive. If none comes, the result is an empty
    // object, and a caller's at("type") throws instead of comparing unequal.
    const auto greeting = next();
    EXPECT_TRUE(sslErrors_.isEmpty()) << sslErrors_.toStdString();
    return greeting;
  }

  void send(const boost::json::object& envelope) {
    socket_.sendTextMessage(QString::fromStdString(boost::json::serialize(envelope)));
  }

  // The next text frame, or an empty object when none comes within the time.
  boost::json::object next(int timeoutMs = 10'000) {
    if (!waitUntil([this] { return !received_.empty(); }, timeoutMs)) return {};
    // Takes the oldest frame; later ones stay queued for the following calls.
    auto envelope = received_.front();
    received_.erase(received_.begin());
    return envelope;
  }

  // Returns the next frame whatever it is. A frame left unread from before would be taken for the
  // pong, so the queue should be empty when this is called.
  boost::json::object ping(const std::string& requestId) {
    send({{"type", "ping"}, {"payload", boost::json::object{}}, {"requestId", requestId}});
    return next();
  }

  // A socket that was never opened is unconnected as well, so this says something only after
  // connect().
  bool waitForDisconnect() {
    return waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
  }

  QWebSocket& socket() { return socket_; }

 private:
  QWebSocket socket_;
  std::vector<boost::json::object> received_;
  QString sslErrors_;
};

// A TLS connection that writes raw bytes, for clients that do not speak HTTP or web sockets properly.
class RawTlsClient {
 public:
  explicit RawTlsClient(quint16 port) {
    socket_.setSslConfiguration(StandinServer::trustedTls());
    // This call returns before the handshake is done, hence the wait for encryption, after which
    // write() can be used.
    socket_.connectToHostEncrypted(QStringLiteral("localhost"), port);
    EXPECT_TRUE(waitUntil([this] { return socket_.isEncrypted(); })) << socket_.errorString().toStdString();
  }

  void write(const QByteArray& bytes) { socket_.write(bytes); }
  // Searches everything received so far, not just the latest read. A text split over two reads is
  // found, as is one that came in during an earlier wait.
  bool waitFor(const QByteArray& text) {
    return waitUntil([&] {
      received_ += socket_.readAll();
      return received_.contains(text);
    });
  }
  bool waitForDisconnect() {
    return waitUntil([this] {
      // Reads before looking at the state, so the last bytes sent ahead of the closing are kept
      // for received().
      received_ += socket_.readAll();
      return socket_.state() == QAbstractSocket::UnconnectedState;
    });
  }
  [[nodiscard]] const QByteArray& received() const { return received_; }

 private:
  QSslSocket socket_;
  QByteArray received_;
};

// The status stays 0 when no HTTP answer came at all, as with a failed connection or a timeout.
struct HttpAnswer {
  int status = 0;
  QByteArray body;
  QString error;
};

HttpAnswer httpsGet(const QUrl& url) {
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setSslConfiguration(StandinServer::trustedTls());
  request.setTransferTimeout(5'000);
  // Declared after the manager, so the reply is deleted first. Deleting it the other way round
  // would free it twice, since the manager owns its replies.
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  waitUntil([&] { return reply->isFinished(); });
  HttpAnswer answer;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.body = reply->readAll();
  if (reply->error() != QNetworkReply::NoError) answer.error = reply->errorString();
  return answer;
}

class StandinConnection : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  // This also runs after the test that stops the server itself, where stop() is therefore called a
  // second time.
  void TearDown() override { server.stop(); }

  StandinServer server;
};

// Two production instances and one development instance must greet alike except for the
// environment. The greeting answers no request and so has no request id, whereas the pong repeats
// the id of its ping.
TEST_F(StandinConnection, GreetsEachInstanceWithProtocol176AndItsEnvironmentAndAnswersPing) {
  struct Case {
    QUrl url;
    const char* environment;
  };
  for (const auto& [url, environment] : {Case{server.productionUrl(0), "production"},
                                         Case{server.productionUrl(1), "production"},
                                         Case{server.developmentUrl(), "development"}}) {
    SCOPED_TRACE(url.toString().toStdString());
    TestClient client;
    const auto greeting = client.connect(url);
    ASSERT_EQ(greeting.at("type"), "connected");
    EXPECT_FALSE(greeting.contains("requestId"));
    const auto& payload = greeting.at("payload").as_object();
    EXPECT_EQ(payload.at("protocolVersion"), 176);
    EXPECT_EQ(payload.at("serverBuildTag"), std::string(build::serverBuildTag).c_str());
    EXPECT_EQ(payload.at("environment"), environment);
    EXPECT_EQ(payload.at("googleSignInConfigured"), false);
    EXPECT_EQ(payload.at("multiInstanceRouting"), false);
    EXPECT_TRUE(payload.at("wireCapabilities").is_array());
    EXPECT_EQ(payload.at("maintenance").at("status"), "none");
    EXPECT_EQ(payload.at("maintenance").at("newBattlesBlocked"), false);

    const auto pong = client.ping("client-request-1");
    EXPECT_EQ(pong.at("type"), "pong");
    EXPECT_EQ(pong.at("requestId"), "client-request-1");
  }
}

// The client stays connected while the health page is fetched from the same port. The count of 1
// shows that the HTTPS request is not counted itself, and the 0 from the other instance shows that
// counts are kept per instance.
TEST_F(StandinConnection, ReportsAHealthyProductionServerThatCountsItsConnections) {
  TestClient client;
  ASSERT_EQ(client.connect(server.productionUrl(1)).at("type"), "connected");

  const HttpAnswer answer = httpsGet(StandinServer::httpsUrl(server.productionPort(1), QStringLiteral("/health")));
  ASSERT_TRUE(answer.error.isEmpty()) << answer.error.toStdString();
  ASSERT_EQ(answer.status, 200);
  const auto health = boost::json::parse(answer.body.toStdString()).as_object();
  EXPECT_EQ(health.at("ok"), true);
  EXPECT_EQ(health.at("draining"), false);
  EXPECT_EQ(health.at("environment"), "production");
  EXPECT_EQ(health.at("activeMatches"), 0);
  EXPECT_EQ(health.at("rooms"), 0);
  EXPECT_EQ(health.at("connections"), 1);

  const HttpAnswer other = httpsGet(StandinServer::httpsUrl(server.productionPort(0), QStringLiteral("/health")));
  EXPECT_EQ(boost::json::parse(other.body.toStdString()).at("connections"), 0);
}

TEST_F(StandinConnection, DropsAClientThatSendsGarbageAndKeepsServingTheOthers) {
  // Connected before the bad clients and pinged after the last of them, so it shows that none of
  // them disturbed a connection already open.
  TestClient bystander;
  ASSERT_EQ(bystander.connect(server.productionUrl(0)).at("type"), "connected");

  {
    TestClient garbage;
    ASSERT_EQ(garbage.connect(server.productionUrl(0)).at("type"), "connected");
    garbage.socket().sendTextMessage(QStringLiteral("{not json"));
    EXPECT_TRUE(garbage.waitForDisconnect());
    EXPECT_EQ(garbage.socket().closeCode(), QWebSocketProtocol::CloseCodeWrongDatatype);
  }
  {
    TestClient noEnvelope;
    ASSERT_EQ(noEnvelope.connect(server.productionUrl(0)).at("type"), "connected");
    // This is valid JSON but has neither a type nor a request id, so there is nothing to answer
    // and the connection is dropped.
    noEnvelope.send({{"payload", boost::json::object{}}});
    EXPECT_TRUE(noEnvelope.waitForDisconnect());
  }
  {
    RawTlsClient badRequest(server.productionPort(0));
    badRequest.write(QByteArray("\x01\x02 nonsense\r\n\r\n"));
    EXPECT_TRUE(badRequest.waitFor("HTTP/1.1 400"));
    EXPECT_TRUE(badRequest.waitForDisconnect());
  }
  {
    RawTlsClient endlessHead(server.productionPort(0));
    // The head never ends, because the blank line is missing. The server has to give up on size,
    // with status 431, instead of waiting for the rest.
    endlessHead.write("GET /health HTTP/1.1\r\nX-Filler: " + QByteArray(64 * 1024, 'a'));
    EXPECT_TRUE(endlessHead.waitFor("HTTP/1.1 431"));
    EXPECT_TRUE(endlessHead.waitForDisconnect());
  }
  {
    // A web socket that follows its upgrade with a frame of a reserved opcode.
    RawTlsClient badFrame(server.productionPort(0));
    badFrame.write("GET /ws HTTP/1.1\r\nHost: localhost\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                   "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    // The greeting shows that the upgrade is complete. It can be found as plain text because
    // servers do not mask their frames.
    ASSERT_TRUE(badFrame.waitFor("\"connected\""));
    // The size is given because the bytes include zeros, at which a QByteArray made from a plain C
    // string would stop.
    badFrame.write(QByteArray("\x83\x80\x00\x00\x00\x00", 6));
    EXPECT_TRUE(badFrame.waitForDisconnect());
    // The server ends it with a close frame of its own rather than by vanishing.
    EXPECT_TRUE(badFrame.received().contains('\x88'));
  }

  EXPECT_EQ(bystander.ping("client-request-2").at("requestId"), "client-request-2");
  TestClient newcomer;
  EXPECT_EQ(newcomer.connect(server.productionUrl(0)).at("type"), "connected");
}

// A well-formed request of an unknown type gets an error and is not dropped, unlike a message
// without a type. The repeated id lets the client match the error to its request.
TEST_F(StandinConnection, AnswersAnUnknownRequestWithAnErrorOfTheSameId) {
  TestClient client;
  ASSERT_EQ(client.connect(server.developmentUrl()).at("type"), "connected");
  client.send({{"type", "noSuchRequest"}, {"payload", boost::json::object{}}, {"requestId", "client-request-9"}});
  const auto answer = client.next();
  EXPECT_EQ(answer.at("type"), "error");
  EXPECT_EQ(answer.at("requestId"), "client-request-9");
  EXPECT_EQ(answer.at("payload").at("retryable"), false);
  EXPECT_TRUE(answer.at("payload").at("message").is_string());
}

TEST_F(StandinConnection, RefusesWebSocketsOnTheContentServerAndOffTheWsPath) {
  for (const QUrl& url : {StandinServer::webSocketUrl(server.contentPort()),
                          StandinServer::httpsUrl(server.productionPort(0), QStringLiteral("/other"))}) {
    SCOPED_TRACE(url.toString().toStdString());
    QUrl webSocketUrl = url;
    // The second URL is an https one, so both are set to wss to be opened as web sockets.
    webSocketUrl.setScheme(QStringLiteral("wss"));
    QWebSocket socket;
    socket.setSslConfiguration(StandinServer::trustedTls());
    // QWebSocket::error is both a signal and a getter, so the overload has to be picked by its
    // argument. The spy is attached before open() so that an early error is counted.
    QSignalSpy errors(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
    socket.open(webSocketUrl);
    EXPECT_TRUE(waitUntil([&] { return errors.count() > 0; }));
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
  }
}

TEST_F(StandinConnection, StopsOnSigtermWithExitCodeZeroAndClosesItsClients) {
  TestClient client;
  ASSERT_EQ(client.connect(server.productionUrl(0)).at("type"), "connected");
  // stop() returns the exit code of the server process. The client reads its close code
  // afterwards, once its own socket has handled the closing.
  EXPECT_EQ(server.stop(), 0);
  EXPECT_TRUE(client.waitForDisconnect());
  EXPECT_EQ(client.socket().closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
}

}  // namespace standin_connection_test
}  // namespace zelk::test
