#include "client_session.h"
#include "core_messages.h"
#include "gzip_codec.h"
#include "kept_answer.h"
#include "outgoing_batch.h"
#include "shared_message.h"
#include "wire_frames.h"
#include "support/web_socket_frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <memory>
#include <vector>

namespace zelk::server {
namespace client_session_test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5'000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Frame {
  bool binary = false;
  std::string bytes;
};

// A thread for the sessions' sockets, as the game server gives them.
class SocketThread {
 public:
  SocketThread() { thread_.start(); }
  ~SocketThread() {
    thread_.quit();
    thread_.wait();
  }
  QThread* get() { return &thread_; }

 private:
  QThread thread_;
};

// A plain loopback socket server whose every connection is a ClientSession, and
// "echo", which answers with the request's own payload. Its connections count as signed
// in, so that they may send large messages, unless it is told otherwise.
class SessionServer {
 public:
  // With `socketThread`, each session's sockets are served there.
  explicit SessionServer(bool signedIn = true, int idleTimeoutMs = ClientSession::defaultIdleTimeoutMs,
                         QThread* socketThread = nullptr)
      : server_(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
    registerCoreMessages(messages_);
    messages_.add("echo", [](Session& session, const protocol::OnlineEnvelope& request) {
      session.reply(request, "echoed", request.payload);
    });
    // A message slow to build, then a quick one and a close: they leave in that order.
    messages_.add("slowRecord", [](Session& session, const protocol::OnlineEnvelope& request) {
      session.sendBuilt([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        protocol::OnlineEnvelope record;
        record.type = "record";
        record.payload = {{"frames", boost::json::array(5'000, 0)}};
        return record;
      });
      session.reply(request, "recorded");
      if (request.payload.contains("thenClose")) dynamic_cast<ClientSession&>(session).close(4000, QStringLiteral("Done."));
    });
    // A megabyte's answer, and a request that sets off this many megabyte pushes.
    messages_.add("megabyte", [this](Session& session, const protocol::OnlineEnvelope& request) {
      ++megabytesAnswered;
      session.reply(request, "megabyteSent", {{"pad", std::string(1024 * 1024, 'm')}});
    });
    messages_.add("pushMegabytes", [](Session& session, const protocol::OnlineEnvelope& request) {
      for (std::int64_t push = 0; push < request.payload.at("count").to_number<std::int64_t>(); ++push) {
        protocol::OnlineEnvelope pushed;
        pushed.type = "megabyte";
        pushed.payload = {{"pad", std::string(1024 * 1024, 'p')}};
        session.send(pushed);
      }
    });
    // An answer kept for every request that asks for it, as a replay's answer is.
    messages_.add("keptAnswer", [this](Session& session, const protocol::OnlineEnvelope& request) {
      session.sendKept(keptAnswer, request.requestId);
    });
    // One message of the moment for every connection, made in one worker job, each
    // followed by a plain answer that leaves after it.
    messages_.add("shareWithEveryone", [this](Session& session, const protocol::OnlineEnvelope& request) {
      const auto message = std::make_shared<const SharedMessage>([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        protocol::OnlineEnvelope shared;
        shared.type = "shared";
        shared.payload = {{"frames", boost::json::array(2'000, 0)}};
        return shared;
      });
      OutgoingBatch batch;
      for (auto& each : sessions_) each->sendSharedInBatch(message, batch);
      batch.start();
      protocol::OnlineEnvelope after;
      after.type = "afterShared";
      for (auto& each : sessions_) each->send(after);
      session.reply(request, "sharedWithEveryone");
    });
    // Each connection is handed to the web-socket server as the game server does, so
    // that its session knows the connection under its web socket.
    QObject::connect(&tcp_, &QTcpServer::newConnection, [this] {
      while (tcp_.hasPendingConnections()) {
        QTcpSocket* transport = tcp_.nextPendingConnection();
        transport->setParent(nullptr);
        transports_[transport->peerPort()] = transport;
        server_.handleConnection(transport);
      }
    });
    QObject::connect(&server_, &QWebSocketServer::newConnection, [this, signedIn, idleTimeoutMs, socketThread] {
      while (server_.hasPendingConnections()) {
        QWebSocket* socket = server_.nextPendingConnection();
        auto& session = *sessions_.emplace_back(
            std::make_unique<ClientSession>(socket, "production", messages_, idleTimeoutMs));
        session.watchTransport(transports_.take(socket->peerPort()));
        if (socketThread != nullptr) session.serveOn(socketThread);
        sockets_.emplace_back(socket);
        QObject::connect(&session, &ClientSession::ended, [this] { ++ended; });
        if (signedIn) {
          session.signedInAccountId = "player-" + std::to_string(sessions_.size());
          session.applyMessageLimits();
        }
      }
    });
    if (!tcp_.listen(QHostAddress::LocalHost)) throw std::runtime_error("no loopback port");
  }

  [[nodiscard]] QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(tcp_.serverPort())); }
  [[nodiscard]] ClientSession& session(std::size_t index) { return *sessions_.at(index); }
  [[nodiscard]] std::size_t sessionCount() const { return sessions_.size(); }
  // Where the web socket of a connection is served.
  [[nodiscard]] QThread* socketThread(std::size_t index) const { return sockets_.at(index)->thread(); }
  int megabytesAnswered = 0;
  int ended = 0;
  std::shared_ptr<const KeptAnswer> keptAnswer;

 private:
  MessageRegistry messages_;
  QWebSocketServer server_;
  QTcpServer tcp_;
  QHash<quint16, QTcpSocket*> transports_;
  std::vector<QPointer<QWebSocket>> sockets_;
  std::vector<std::unique_ptr<ClientSession>> sessions_;
};

class Client {
 public:
  explicit Client(const QUrl& url) {
    QObject::connect(&socket_, &QWebSocket::textMessageReceived,
                     [this](const QString& text) { frames_.push_back({false, text.toStdString()}); });
    QObject::connect(&socket_, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray& data) { frames_.push_back({true, data.toStdString()}); });
    socket_.open(url);
    EXPECT_TRUE(waitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; }));
  }

  void sendText(const std::string& json) { socket_.sendTextMessage(QString::fromStdString(json)); }
  void sendBinary(const std::string& bytes) {
    socket_.sendBinaryMessage(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  void sendCompressed(const std::string& json) { sendBinary(compressFrame(json)); }

  // The next frame, or an empty text frame when none comes in time.
  Frame next(int timeoutMs = 5'000) {
    if (!waitUntil([this] { return !frames_.empty(); }, timeoutMs)) return {};
    Frame frame = frames_.front();
    frames_.erase(frames_.begin());
    return frame;
  }

  boost::json::object nextEnvelope() {
    const Frame frame = next();
    const std::string json = frame.binary ? inflateFrame(frame.bytes) : frame.bytes;
    return boost::json::parse(json).as_object();
  }

  void negotiate() {
    sendText(R"({"type":"negotiateWireV2","payload":{"features":["compactReplayV3"]}})");
    const Frame ready = next();
    EXPECT_FALSE(ready.binary);
    EXPECT_EQ(ready.bytes, R"({"type":"wireV2Ready","payload":{"enabled":true}})");
  }

  bool waitForDisconnect() {
    return waitUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
  }
  QWebSocket& socket() { return socket_; }

 private:
  QWebSocket socket_;
  std::vector<Frame> frames_;
};

// An echo request whose answer's JSON text is exactly `size` UTF-8 bytes: the
// request's own text with "echo" turned into "echoed".
std::string echoAnsweredWith(std::size_t size) {
  const std::string head = R"({"type":"echoed","payload":{"pad":")";
  const std::string tail = R"("},"requestId":"r"})";
  return R"({"type":"echo","payload":{"pad":")" + std::string(size - head.size() - tail.size(), 'x') + tail;
}

std::string answerTo(const std::string& echo) {
  return R"({"type":"echoed")" + echo.substr(std::string_view(R"({"type":"echo")").size());
}

// A web-socket client over plain TCP that reads nothing once the upgrade is answered
// (Qt takes in no more than a small buffer for it), until it is told to read everything.
class NonReadingClient {
 public:
  explicit NonReadingClient(const QUrl& url) {
    socket_.setReadBufferSize(64 * 1024);
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { read(); });
    socket_.connectToHost(url.host(), static_cast<quint16>(url.port()));
    EXPECT_TRUE(waitUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; }));
    socket_.write("GET /ws HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    EXPECT_TRUE(waitUntil([this] { return upgraded_; }));
  }

  void sendText(const QByteArray& text) { socket_.write(test::maskedFrame(0x1, text)); }

  // From now on reads whatever comes.
  void readEverything() {
    reading_ = true;
    socket_.setReadBufferSize(0);
    read();
  }
  // The requests answered among the frames read, in the order they came.
  [[nodiscard]] const std::vector<std::string>& answered() const { return answered_; }
  [[nodiscard]] bool disconnected() const { return socket_.state() == QAbstractSocket::UnconnectedState; }

 private:
  void read() {
    if (!upgraded_) {
      const QByteArray head = socket_.peek(4096);
      const qsizetype end = head.indexOf("\r\n\r\n");
      if (end < 0) return;
      socket_.read(end + 4);
      upgraded_ = true;
    }
    if (!reading_) return;
    buffer_ += socket_.readAll();
    qsizetype at = 0;
    while (auto frame = test::takeServerFrame(buffer_, at)) {
      // A large message comes as a first frame and continuation frames.
      if (frame->opcode != 0) message_.clear();
      message_ += frame->payload;
      if (!frame->fin) continue;
      boost::json::error_code error;
      const auto json = boost::json::parse(std::exchange(message_, {}).toStdString(), error);
      if (error || !json.is_object()) continue;
      if (const auto* id = json.get_object().if_contains("requestId"); id != nullptr && id->is_string()) {
        answered_.emplace_back(id->get_string());
      }
    }
    buffer_.remove(0, at);
  }

  QTcpSocket socket_;
  QByteArray buffer_;
  QByteArray message_;
  bool upgraded_ = false;
  bool reading_ = false;
  std::vector<std::string> answered_;
};

// Every frame keeps a connection open; so does the web socket's own answer to the pings
// of a connection that only listens; one that answers nothing for its whole timeout is
// closed.
TEST(ClientSession, AConnectionThatSpeaksOrOnlyListensStaysAndOneThatAnswersNothingIsClosed) {
  for (const bool ownThread : {false, true}) {
  SCOPED_TRACE(ownThread ? "sockets on a thread of their own" : "sockets on the loop");
  constexpr int timeoutMs = 1'000;
  SocketThread sockets;
  SessionServer server(true, timeoutMs, ownThread ? sockets.get() : nullptr);
  Client client(server.url());
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2 * timeoutMs + 500) {
    client.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
    ASSERT_EQ(client.nextEnvelope().at("type"), "pong");
    waitUntil([] { return false; }, 100);
  }
  NonReadingClient stopped(server.url());
  clock.restart();
  qint64 stoppedClosedAt = -1;
  // Closed, it is given a moment to answer the close, which it does not read either.
  while (clock.elapsed() < 3 * timeoutMs || (stoppedClosedAt < 0 && clock.elapsed() < 8 * timeoutMs)) {
    waitUntil([] { return false; }, 50);
    if (stoppedClosedAt < 0 && stopped.disconnected()) stoppedClosedAt = clock.elapsed();
  }
  EXPECT_EQ(client.socket().state(), QAbstractSocket::ConnectedState) << "a client that only listens stays";
  EXPECT_GE(stoppedClosedAt, timeoutMs - 100) << "closed before its time, or never";
  }
}

// A client that asks for more than it reads has its requests wait while what it has not
// read is large, and every one answered, in order, once it reads.
TEST(ClientSession, AClientThatDoesNotReadHasItsRequestsWaitUntilItReads) {
  for (const bool ownThread : {false, true}) {
  SCOPED_TRACE(ownThread ? "sockets on a thread of their own" : "sockets on the loop");
  SocketThread sockets;
  SessionServer server(true, ClientSession::defaultIdleTimeoutMs, ownThread ? sockets.get() : nullptr);
  NonReadingClient client(server.url());
  constexpr int asked = 60;
  for (int request = 0; request < asked; ++request) {
    client.sendText(QByteArray::fromStdString(R"({"type":"megabyte","payload":{},"requestId":"m-)" +
                                              std::to_string(request) + R"("})"));
  }
  EXPECT_FALSE(waitUntil([&] { return server.megabytesAnswered == asked; }, 2'000))
      << "every request was answered into a connection that reads nothing";
  EXPECT_LT(server.megabytesAnswered, asked);
  EXPECT_FALSE(client.disconnected());

  client.readEverything();
  ASSERT_TRUE(waitUntil([&] { return client.answered().size() == std::size_t{asked}; }, 20'000))
      << client.answered().size() << " answers";
  for (int request = 0; request < asked; ++request) EXPECT_EQ(client.answered()[request], "m-" + std::to_string(request));
  }
}

// Messages it did not ask for keep coming to a client that reads nothing: past a bound of
// what waits for it, its connection is closed.
TEST(ClientSession, AClientThatReadsNothingOfWhatKeepsComingIsClosed) {
  for (const bool ownThread : {false, true}) {
    SCOPED_TRACE(ownThread ? "sockets on a thread of their own" : "sockets on the loop");
    SocketThread sockets;
    SessionServer server(true, ClientSession::defaultIdleTimeoutMs, ownThread ? sockets.get() : nullptr);
    NonReadingClient client(server.url());
    client.sendText(R"({"type":"pushMegabytes","payload":{"count":60}})");
    EXPECT_TRUE(waitUntil([&] { return server.ended == 1; }, 10'000)) << "the connection was kept";
  }
}

// While one client's large message is built, others are served; its own later messages,
// and its close, wait for it and follow in order.
TEST(ClientSession, AMessageBuiltOffTheLoopHoldsOnlyItsOwnConnectionsLaterMessages) {
  for (const auto& [wireV2, ownThread] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
    SCOPED_TRACE(wireV2 ? "wire v2" : "text");
    SCOPED_TRACE(ownThread ? "sockets on a thread of their own" : "sockets on the loop");
    SocketThread sockets;
    SessionServer server(true, ClientSession::defaultIdleTimeoutMs, ownThread ? sockets.get() : nullptr);
    Client slow(server.url());
    Client other(server.url());
    if (wireV2) slow.negotiate();
    slow.sendText(R"({"type":"slowRecord","payload":{"thenClose":true},"requestId":"s"})");
    ASSERT_TRUE(waitUntil([&] { return server.sessionCount() == 2; }));
    EXPECT_EQ(server.socketThread(0), ownThread ? sockets.get() : QThread::currentThread());
    QElapsedTimer clock;
    clock.start();
    other.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
    EXPECT_EQ(other.nextEnvelope().at("type"), "pong");
    EXPECT_LT(clock.elapsed(), 300) << "the ping waited for the other client's message";

    const auto record = slow.nextEnvelope();
    EXPECT_EQ(record.at("type"), "record");
    EXPECT_EQ(record.at("payload").at("frames").as_array().size(), 5'000u);
    EXPECT_EQ(slow.nextEnvelope().at("type"), "recorded");
    EXPECT_TRUE(slow.waitForDisconnect());
    // 4000 lies outside the close-code enumeration: compare it as the number it is.
    EXPECT_EQ(static_cast<int>(slow.socket().closeCode()), 4000);
  }
}

// What several connections are sent alike at one moment (everyone watching a match after
// an action) is made and encoded by one worker job for all of them, each in its wire form,
// and leaves each connection in its place among that connection's messages.
TEST(ClientSession, AMessageOfOneMomentForSeveralConnectionsIsMadeInOneWorkerJob) {
  SessionServer server;
  std::vector<std::unique_ptr<Client>> clients;
  for (int index = 0; index < 5; ++index) clients.push_back(std::make_unique<Client>(server.url()));
  clients[0]->negotiate();
  ASSERT_TRUE(waitUntil([&] { return server.sessionCount() == clients.size(); }));
  const auto jobsBefore = OutgoingBatch::jobsStarted();
  clients[1]->sendText(R"({"type":"shareWithEveryone","payload":{},"requestId":"s"})");
  for (std::size_t index = 0; index < clients.size(); ++index) {
    SCOPED_TRACE(index);
    const Frame shared = clients[index]->next();
    EXPECT_EQ(shared.binary, index == 0) << "compressed for the connection on wire v2 only";
    const auto envelope = boost::json::parse(shared.binary ? inflateFrame(shared.bytes) : shared.bytes).as_object();
    EXPECT_EQ(envelope.at("type"), "shared");
    EXPECT_EQ(envelope.at("payload").at("frames").as_array().size(), 2'000u);
    EXPECT_EQ(clients[index]->nextEnvelope().at("type"), "afterShared");
  }
  EXPECT_EQ(clients[1]->nextEnvelope().at("type"), "sharedWithEveryone");
  EXPECT_EQ(OutgoingBatch::jobsStarted() - jobsBefore, 1u) << "one job for every connection";
}

TEST(ClientSession, RefusesBinaryFramesUntilWireV2IsNegotiated) {
  SessionServer server;
  Client client(server.url());
  client.sendCompressed(R"({"type":"ping","payload":{},"requestId":"r"})");
  EXPECT_TRUE(client.waitForDisconnect());
  EXPECT_EQ(client.socket().closeCode(), QWebSocketProtocol::CloseCodeDatatypeNotSupported);
}

TEST(ClientSession, KeepsEveryFrameTextBeforeNegotiationWhateverItsSize) {
  SessionServer server;
  Client client(server.url());
  client.sendText(echoAnsweredWith(5'000));
  const Frame answer = client.next();
  EXPECT_FALSE(answer.binary);
  EXPECT_GE(answer.bytes.size(), 5'000u);
  EXPECT_FALSE(server.session(0).wireV2Enabled());
}

TEST(ClientSession, AfterNegotiationReadsCompressedFramesAndCompressesAnswersOf1024BytesOrMore) {
  SessionServer server;
  Client client(server.url());
  client.negotiate();
  EXPECT_TRUE(server.session(0).wireV2Enabled());
  EXPECT_TRUE(server.session(0).compactReplayV3Requested());

  struct Case {
    std::size_t size;
    bool compressedRequest;
    bool compressedAnswer;
  };
  for (const auto& [size, compressedRequest, compressedAnswer] :
       {Case{1023, false, false}, Case{1024, false, true}, Case{1023, true, false}, Case{40'000, true, true}}) {
    SCOPED_TRACE(size);
    const std::string request = echoAnsweredWith(size);
    if (compressedRequest) {
      client.sendCompressed(request);
    } else {
      client.sendText(request);
    }
    const Frame answer = client.next();
    const std::string expected = answerTo(request);
    ASSERT_EQ(expected.size(), size);
    ASSERT_EQ(answer.binary, compressedAnswer);
    if (compressedAnswer) {
      EXPECT_EQ(answer.bytes.front(), compressedFrameMarker);
      EXPECT_EQ(protocol::gzipDecompress(std::string_view(answer.bytes).substr(1), maxInflatedFrameBytes), expected);
    } else {
      EXPECT_EQ(answer.bytes, expected);
    }
  }
}

TEST(ClientSession, DropsOnlyTheConnectionThatSendsABadCompressedFrame) {
  struct Case {
    const char* name;
    std::string frame;
    QWebSocketProtocol::CloseCode closeCode;
  };
  const std::string ping = R"({"type":"ping","payload":{},"requestId":"r"})";
  const Case cases[] = {
      {"another marker", '\x01' + protocol::gzipCompress(ping), QWebSocketProtocol::CloseCodeWrongDatatype},
      {"marker alone", std::string(1, compressedFrameMarker), QWebSocketProtocol::CloseCodeWrongDatatype},
      {"not gzip", compressedFrameMarker + ping, QWebSocketProtocol::CloseCodeWrongDatatype},
      {"not an envelope", compressFrame("[1,2]"), QWebSocketProtocol::CloseCodeWrongDatatype},
      {"bytes after the gzip stream", compressFrame(ping) + "GARBAGE", QWebSocketProtocol::CloseCodeWrongDatatype},
      {"two gzip members", compressFrame(ping) + protocol::gzipCompress(ping), QWebSocketProtocol::CloseCodeWrongDatatype},
      {"nested past the wire limit",
       compressFrame(R"({"type":"ping","payload":{"a":)" + std::string(127, '[') + std::string(127, ']') + "}}"),
       QWebSocketProtocol::CloseCodeWrongDatatype},
      {"past the inflate limit", compressFrame(std::string(maxInflatedFrameBytes + 1, ' ')),
       QWebSocketProtocol::CloseCodeTooMuchData},
  };
  SessionServer server;
  Client bystander(server.url());
  bystander.negotiate();
  for (const auto& [name, frame, closeCode] : cases) {
    SCOPED_TRACE(name);
    Client client(server.url());
    client.negotiate();
    client.sendBinary(frame);
    EXPECT_TRUE(client.waitForDisconnect());
    EXPECT_EQ(client.socket().closeCode(), closeCode);

    bystander.sendCompressed(ping);
    EXPECT_EQ(bystander.nextEnvelope().at("type"), "pong");
  }
}

// Nothing a client may ask for before signing in needs more than a small message, so a
// larger one ends the connection before it is buffered whole.
TEST(ClientSession, AClientThatHasNotSignedInMaySendOnlySmallMessages) {
  SessionServer server(false);
  Client client(server.url());
  client.sendText(echoAnsweredWith(ClientSession::maxSignedOutMessageBytes - 100));
  EXPECT_EQ(client.nextEnvelope().at("type"), "echoed");
  client.sendText(echoAnsweredWith(ClientSession::maxSignedOutMessageBytes + 100));
  EXPECT_TRUE(client.waitForDisconnect());
  EXPECT_EQ(client.socket().closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
}

// The shared pool builds the matches' last messages; large frames are read apart from it,
// so that neither waits for the other.
TEST(ClientSession, ReadsLargeFramesWhileTheSharedPoolIsBusy) {
  SessionServer server;
  Client client(server.url());
  std::atomic<bool> release = false;
  auto* shared = QThreadPool::globalInstance();
  for (int thread = 0; thread < shared->maxThreadCount(); ++thread) {
    shared->start([&release] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  }
  client.sendText(echoAnsweredWith(200'000));
  const Frame answer = client.next(5'000);
  release = true;
  shared->waitForDone();
  EXPECT_EQ(answer.bytes.size(), 200'000u) << "the frame waited for the shared pool";
}

TEST(ClientSession, InflatesAFrameOfExactlyTheLimit) {
  SessionServer server;
  Client client(server.url());
  client.negotiate();
  // The request is the one that reaches the limit; its answer is two bytes longer.
  const std::string request = echoAnsweredWith(maxInflatedFrameBytes + 2);
  ASSERT_EQ(request.size(), maxInflatedFrameBytes);
  client.sendCompressed(request);
  // Over 13 MiB to inflate, read, answer and compress: slow on a busy machine.
  const Frame answer = client.next(60'000);
  ASSERT_TRUE(answer.binary);
  EXPECT_EQ(protocol::gzipDecompress(std::string_view(answer.bytes).substr(1), 2 * maxInflatedFrameBytes),
            answerTo(request));
}

double processCpuMs() {
  timespec spent{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

// An answer kept for many requests (a replay's frames, asked for again and again) is
// compressed once: each further request costs about a copy of it, not a compression, and
// each is still the envelope with its own request id, in one gzip stream.
TEST(ClientSession, AKeptAnswerSentAgainIsNotCompressedAgain) {
  SessionServer server;
  // Base64 text, as a replay's data is, that compresses as poorly.
  std::mt19937 random(7);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string data(1'500'000, 'A');
  for (auto& character : data) character = alphabet[random() % alphabet.size()];
  const boost::json::object payload{{"codec", "gzip+base64"}, {"data", data}};
  server.keptAnswer = std::make_shared<const KeptAnswer>("replayData", payload);
  Client client(server.url());
  client.negotiate();
  client.sendText(R"({"type":"keptAnswer","payload":{},"requestId":"first"})");
  ASSERT_TRUE(client.next(30'000).binary);

  const double compressStarted = processCpuMs();
  (void)protocol::gzipCompress(boost::json::serialize(payload));
  const double oneCompression = processCpuMs() - compressStarted;
  constexpr int requests = 20;
  const double started = processCpuMs();
  for (int index = 0; index < requests; ++index) {
    client.sendText(R"({"type":"keptAnswer","payload":{},"requestId":"again-)" + std::to_string(index) + R"("})");
  }
  std::vector<Frame> answers;
  for (int index = 0; index < requests; ++index) answers.push_back(client.next(30'000));
  const double spent = processCpuMs() - started;
  EXPECT_LT(spent, 5 * oneCompression) << "one compression costs " << oneCompression << " ms";
  for (int index = 0; index < requests; ++index) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(answers[index].binary);
    protocol::OnlineEnvelope expected;
    expected.type = "replayData";
    expected.payload = payload;
    expected.requestId = "again-" + std::to_string(index);
    EXPECT_EQ(inflateFrame(answers[index].bytes), boost::json::serialize(expected.toJson()));
  }
}

}  // namespace client_session_test
}  // namespace zelk::server
