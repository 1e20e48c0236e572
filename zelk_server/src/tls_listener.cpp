#include "tls_listener.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace zelk::server {
namespace {

// What the system may hold unsent of a web socket's output.
constexpr int webSocketUnsentBytesInSystem = 16 * 1024;

constexpr auto connectionObjectName = "zelk-http-connection";
constexpr qint64 fileChunkBytes = 64 * 1024;
// Room for a news post with its largest picture in Base64 (8 MiB makes 11.2 MB) and
// its formatted text (at most 1 MiB); nothing else comes near it.
constexpr qint64 maxIncomingWebSocketMessageBytes = 13 * 1024 * 1024;
// A web socket takes in a frame whole, on the server's one thread, so a frame is bounded
// well below a message: a client sends a large message as frames of 512 KiB. Reading at
// most one frame's worth at a time lets the others be served between the frames.
constexpr qint64 maxIncomingWebSocketFrameBytes = 1024 * 1024;
constexpr qint64 largestWebSocketFrameHeadBytes = 14;

QString peerKey(const QHostAddress& address, quint16 port) {
  return address.toString() + QLatin1Char('/') + QString::number(port);
}

// The per-connection state of a client, from the first byte of its TLS handshake
// until it closes or becomes a web socket, on its socket thread: a child of its socket,
// so it goes with the socket; deleting it on a hand-over cuts all its connections at once.
// Its requests are answered by `ask`, which calls `answer` once the answer is there.
class HttpConnection : public QObject {
 public:
  HttpConnection(QSslSocket* socket, const ListenerLimits& limits, int handshakeTimeoutMs,
                 std::function<void()> handshakeEnded, std::function<void(QSslSocket*)> handOver,
                 std::function<void(HttpRequest)> ask, bool webSocketsAccepted)
      : QObject(socket),
        socket_(socket),
        limits_(limits),
        handshakeEnded_(std::move(handshakeEnded)),
        handOver_(std::move(handOver)),
        ask_(std::move(ask)),
        webSocketsAccepted_(webSocketsAccepted) {
    setObjectName(connectionObjectName);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { drop(); });
    connect(socket_, &QSslSocket::encrypted, this, &HttpConnection::encrypted);
    connect(socket_, &QSslSocket::readyRead, this, &HttpConnection::readRequests);
    connect(socket_, &QSslSocket::bytesWritten, this, &HttpConnection::sendMore);
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::sendMore);
    connect(socket_, &QSslSocket::disconnected, this, [this] { drop(); });
    connect(socket_, &QSslSocket::errorOccurred, this, [this] {
      // A failed handshake may leave the socket connected; it must not keep its slot.
      if (!socket_->isEncrypted()) drop();
    });
    timer_.start(std::max(handshakeTimeoutMs, 1));
  }

  ~HttpConnection() override { endHandshake(); }

  // Lets go of a client whose handshake gives its place to a newcomer's.
  void evict() { drop(); }

  // The answer to the request asked last.
  void answer(HttpResponse response) {
    if (!asking_) return;
    asking_ = false;
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    write(response, askedHeadOnly_, askedKeepAlive_);
    if (!askedKeepAlive_) {
      closeWhenSent_ = true;
      closeIfSent();
      return;
    }
    timer_.start(limits_.idleTimeoutMs);
    readRequests();
  }

 private:
  void endHandshake() {
    if (!handshakeEnded_) return;
    auto ended = std::move(handshakeEnded_);
    handshakeEnded_ = nullptr;
    ended();
  }

  void drop() {
    endHandshake();
    timer_.stop();
    socket_->abort();
    socket_->deleteLater();
  }

  void encrypted() {
    // A connection that only finished its TLS handshake has asked for nothing yet: it keeps
    // its handshake's place, under a time-out of its own, until its first request comes.
    timer_.start(std::max(limits_.firstRequestTimeoutMs, 1));
    // Bytes that came in the same burst as the end of the handshake may still be
    // inside the TLS layer; nothing else would make this connection look at them.
    readRequests();
  }

  [[nodiscard]] qint64 unsentBytes() const { return socket_->bytesToWrite() + socket_->encryptedBytesToWrite(); }
  [[nodiscard]] bool busy() const {
    return asking_ || file_.has_value() || closeWhenSent_ || unsentBytes() > limits_.maxUnsentBytes;
  }

  void readRequests() {
    if (reading_ || !socket_->isEncrypted()) return;
    reading_ = true;
    readWhileFree();
    reading_ = false;
  }

  void readWhileFree() {
    const qsizetype largestRequest = limits_.requests.maxHeadBytes + limits_.requests.maxBodyBytes;
    while (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() > 0) {
      if (busy()) {
        // The client sends requests far faster than it reads the answers.
        if (socket_->bytesAvailable() > largestRequest) drop();
        return;
      }
      // Peek rather than read, so that an upgrade leaves its head in the socket for the web-socket server.
      const qsizetype window = std::min<qint64>(socket_->bytesAvailable(), largestRequest);
      const HttpRequestParseResult result = parseHttpRequest(socket_->peek(window), limits_.requests);
      if (std::holds_alternative<HttpRequestIncomplete>(result)) return;
      if (const auto* refusal = std::get_if<HttpRequestRefused>(&result)) {
        answerAndClose(refusal->status, refusal->reason);
        return;
      }
      const auto& parsed = std::get<HttpRequestParsed>(result);
      if (parsed.webSocketUpgrade) {
        if (!webSocketsAccepted_ || parsed.request.path != QStringLiteral("/ws")) {
          answerAndClose(404, "No web socket here");
          return;
        }
        // From here on the socket is the web-socket server's: this object lets go of it,
        // and the bound of web sockets still opening takes over from the handshakes'.
        endHandshake();
        QObject::disconnect(socket_, nullptr, this, nullptr);
        timer_.stop();
        setParent(nullptr);
        deleteLater();
        handOver_(socket_);
        return;
      }
      socket_->skip(parsed.consumedBytes);
      endHandshake();
      // The next request waits for this one's answer.
      asking_ = true;
      askedHeadOnly_ = parsed.request.method == "HEAD";
      askedKeepAlive_ = parsed.keepAlive;
      timer_.stop();
      ask_(parsed.request);
      return;
    }
  }

  void write(HttpResponse response, bool headOnly, bool keepAlive) {
    if (response.fileBody && !headOnly && response.fileBody->length > 0) {
      file_.emplace(response.fileBody->path);
      if (!file_->open(QIODevice::ReadOnly) || !file_->seek(response.fileBody->offset)) {
        qWarning().noquote() << "zelk_server: cannot read" << response.fileBody->path << file_->errorString();
        file_.reset();
        response = HttpResponse::json(R"({"error":"internal_error"})", 500);
      } else {
        fileRemaining_ = response.fileBody->length;
      }
    }
    socket_->write(serializeHttpResponse(response, headOnly, keepAlive));
    sendFile();
  }

  // Tops the socket up from the file body while little of it is unsent.
  void sendFile() {
    while (file_ && unsentBytes() <= limits_.maxUnsentBytes) {
      const QByteArray chunk = file_->read(std::min(fileChunkBytes, fileRemaining_));
      if (chunk.isEmpty()) {
        // The file shrank under us: the length already promised cannot be kept.
        qWarning().noquote() << "zelk_server: a file ended before its announced length:" << file_->fileName();
        file_.reset();
        drop();
        return;
      }
      socket_->write(chunk);
      fileRemaining_ -= chunk.size();
      if (fileRemaining_ <= 0) file_.reset();
    }
  }

  void sendMore() {
    if (!socket_->isEncrypted()) return;
    // Idle only while nothing is asked: the handshake's last bytes, written after a request
    // came, must not start a time-out under an answer that takes longer; before the first
    // request its own shorter time-out stands.
    if (!asking_ && !handshakeEnded_) timer_.start(limits_.idleTimeoutMs);
    sendFile();
    if (closeIfSent()) return;
    readRequests();
  }

  bool closeIfSent() {
    if (!closeWhenSent_ || file_) return closeWhenSent_;
    socket_->disconnectFromHost();
    return true;
  }

  void answerAndClose(int status, const QByteArray& reason) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = reason + '\n';
    socket_->write(serializeHttpResponse(response, false, false));
    closeWhenSent_ = true;
    socket_->disconnectFromHost();
    // A client that never reads its answer must not keep the connection open.
    timer_.start(2'000);
    disconnect(socket_, &QSslSocket::readyRead, this, nullptr);
  }

  QSslSocket* socket_;
  const ListenerLimits& limits_;
  std::function<void()> handshakeEnded_;
  std::function<void(QSslSocket*)> handOver_;
  std::function<void(HttpRequest)> ask_;
  bool webSocketsAccepted_;
  bool asking_ = false;
  bool askedHeadOnly_ = false;
  bool askedKeepAlive_ = false;
  QTimer timer_;  // the handshake's time-out, then the idle time-out
  std::optional<QFile> file_;
  qint64 fileRemaining_ = 0;
  bool closeWhenSent_ = false;
  bool reading_ = false;
};

// A descriptor held for the moment the table is full: closed, it makes room to accept a
// waiting connection and close it at once; one for the whole process.
class ReserveDescriptor {
 public:
  ReserveDescriptor() { open(); }
  // Runs `use` with one descriptor free, and takes that one back afterwards.
  template <typename Use>
  void spend(Use use) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    use();
    open();
  }

 private:
  void open() { descriptor_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
  int descriptor_ = -1;
};

ReserveDescriptor& reserveDescriptor() {
  static ReserveDescriptor reserve;
  return reserve;
}

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr auto holdObjectName = "zelk-arrival-hold";

// What a web socket receives on its socket thread before its receiver takes it: a child
// of the web socket, on its thread.
class ArrivalHold : public QObject {
 public:
  explicit ArrivalHold(QWebSocket* socket) : QObject(socket) {
    setObjectName(holdObjectName);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { held.messages.push_back({.text = true, .textMessage = text, .binaryMessage = {}}); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& bytes) {
      held.messages.push_back({.text = false, .textMessage = {}, .binaryMessage = bytes});
    });
    connect(socket, &QWebSocket::disconnected, this, [this] { held.disconnected = true; });
  }

  ArrivedWebSocket::Held held;
};

}  // namespace

namespace detail {

DescriptorServer::DescriptorServer() {
  resume_.setSingleShot(true);
  connect(&resume_, &QTimer::timeout, this, [this] {
    if (notifier_ != nullptr) notifier_->setEnabled(true);
  });
}

DescriptorServer::~DescriptorServer() { close(); }

bool DescriptorServer::listen(const QHostAddress& address, quint16 port) {
  close();
  error_.clear();
  addressUnavailable_ = false;
  (void)reserveDescriptor();
  const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
  const auto fail = [this](const char* step) {
    addressUnavailable_ = errno == EADDRNOTAVAIL || errno == EAFNOSUPPORT;
    error_ = QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    return false;
  };
  descriptor_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor_ < 0) return fail("socket");
  const int on = 1;
  // A restarted stand-in takes its ports again at once.
  ::setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage bound{};
  socklen_t length = 0;
  if (v6) {
    ::setsockopt(descriptor_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    auto& in6 = reinterpret_cast<sockaddr_in6&>(bound);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    const Q_IPV6ADDR raw = address.toIPv6Address();
    std::memcpy(&in6.sin6_addr, raw.c, sizeof in6.sin6_addr);
    length = sizeof in6;
  } else {
    auto& in4 = reinterpret_cast<sockaddr_in&>(bound);
    in4.sin_family = AF_INET;
    in4.sin_port = htons(port);
    in4.sin_addr.s_addr = htonl(address.toIPv4Address());
    length = sizeof in4;
  }
  if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&bound), length) != 0) return fail("bind");
  if (::listen(descriptor_, backlog_) != 0) return fail("listen");
  length = sizeof bound;
  if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return fail("getsockname");
  port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &DescriptorServer::acceptWaiting);
  return true;
}

void DescriptorServer::close() {
  resume_.stop();
  if (notifier_ != nullptr) {
    // It may be closed from within the notifier's own signal.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
  }
  notifier_ = nullptr;
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  port_ = 0;
}

void DescriptorServer::acceptWaiting() {
  for (int taken = 0; taken < acceptsPerTurn && descriptor_ >= 0; ++taken) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int connection =
        ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      accepted(connection, QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
      continue;
    }
    switch (errno) {
      case EINTR:
      case ECONNABORTED:
      case EPROTO:
        continue;  // that connection went before it was taken; the next may be there
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM:
        tableFull();
        return;
      default:
        return;  // nothing waits (EAGAIN), or an error the next readiness tells again
    }
  }
}

void DescriptorServer::tableFull() {
  ++fullTablePauses_;
  reserveDescriptor().spend([this] {
    const int turnedAway = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
    if (turnedAway >= 0) ::close(turnedAway);
  });
  notifier_->setEnabled(false);
  resume_.start(fullTablePauseMs);
}

// How the socket threads reach their listener on the event loop, for as long as it is there.
struct ListenerLink {
  std::mutex mutex;
  TlsListener* listener = nullptr;

  // Runs `work` on the loop with the listener, unless the listener is gone by then;
  // false when it already is.
  template <typename Work>
  bool post(Work work) {
    const std::lock_guard lock(mutex);
    if (listener == nullptr) return false;
    QMetaObject::invokeMethod(
        listener, [listener = listener, work = std::move(work)]() mutable { work(*listener); }, Qt::QueuedConnection);
    return true;
  }

  // Runs `work` on the host's socket thread, unless the listener (and with it the host) is gone.
  template <typename Host, typename Work>
  void toHost(Host* host, Work work) {
    const std::lock_guard lock(mutex);
    if (listener != nullptr) QMetaObject::invokeMethod(host, std::move(work), Qt::QueuedConnection);
  }
};

// The connections of one socket thread, and that thread's web-socket server: everything
// here runs on that thread. A connection is only a descriptor and a notifier until its
// first byte comes; then its TLS state is built and its handshake starts.
class ConnectionHost : public QObject {
 public:
  ConnectionHost(std::shared_ptr<ListenerLink> link, const QSslConfiguration& tls, const ListenerLimits& limits,
                 bool webSockets)
      : link_(std::move(link)), tls_(tls), limits_(limits), sweep_(new QTimer(this)) {
    sweep_->setInterval(std::clamp(limits_.handshakeTimeoutMs / 4, 10, 250));
    connect(sweep_, &QTimer::timeout, this, &ConnectionHost::endOverdue);
    if (webSockets) {
      webSockets_ = new QWebSocketServer(QStringLiteral("zelk_server"), QWebSocketServer::NonSecureMode, this);
      webSockets_->setHandshakeTimeout(limits_.handshakeTimeoutMs);
      connect(webSockets_, &QWebSocketServer::newConnection, this, &ConnectionHost::opened);
    }
  }

  ~ConnectionHost() override {
    closing_ = true;
    closeAll();
    // While what their ends touch is still here.
    qDeleteAll(findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly));
  }

  void adopt(quint64 id, int descriptor) {
    auto* readable = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(readable, &QSocketNotifier::activated, this, [this, id] { firstByte(id); });
    waiting_.insert(id, {descriptor, readable, steadyMs() + limits_.handshakeTimeoutMs});
    if (!sweep_->isActive()) sweep_->start();
  }

  // Lets go of a connection whose place a newcomer takes; the listener has forgotten it.
  void evict(quint64 id) {
    if (const auto found = waiting_.find(id); found != waiting_.end()) {
      const Waiting waiting = *found;
      waiting_.erase(found);
      stopWatching(waiting);
      ::close(waiting.descriptor);
      return;
    }
    if (auto* connection = connections_.value(id)) connection->evict();
  }

  void answer(quint64 id, const HttpResponse& response) {
    if (auto* connection = connections_.value(id)) connection->answer(response);
  }

  // Drops every connection not yet a web socket.
  void closeAll() {
    for (const Waiting& waiting : std::as_const(waiting_)) {
      stopWatching(waiting);
      ::close(waiting.descriptor);
    }
    waiting_.clear();
    sweep_->stop();
    const auto connections = connections_.values();
    for (auto* connection : connections) connection->evict();
  }

 private:
  struct Waiting {
    int descriptor = -1;
    QSocketNotifier* readable = nullptr;
    qint64 deadlineMs = 0;
  };

  static void stopWatching(const Waiting& waiting) {
    // It may be within its own signal.
    waiting.readable->setEnabled(false);
    waiting.readable->deleteLater();
  }

  void firstByte(quint64 id) {
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) return;
    char byte = 0;
    const auto peeked = ::recv(found->descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    const Waiting waiting = *found;
    waiting_.erase(found);
    stopWatching(waiting);
    if (peeked <= 0) {
      // Closed or failed before saying anything: nothing was ever made for it.
      ::close(waiting.descriptor);
      handshakeEnded(id);
      return;
    }
    startTls(id, waiting.descriptor, static_cast<int>(waiting.deadlineMs - steadyMs()));
  }

  void startTls(quint64 id, int descriptor, int handshakeMsLeft) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      handshakeEnded(id);
      return;
    }
    // Answers go out in a few small writes (the upgrade's "101", then the greeting);
    // left to Nagle, the second waits for the client's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSslConfiguration(tls_);
    auto* connection = new HttpConnection(
        socket, limits_, handshakeMsLeft, [this, id] { handshakeEnded(id); }, [this](QSslSocket* s) { upgrade(s); },
        [this, id](HttpRequest request) { ask(id, std::move(request)); }, webSockets_ != nullptr);
    connections_.insert(id, connection);
    connect(connection, &QObject::destroyed, this, [this, id] { connections_.remove(id); });
    socket->startServerEncryption();
  }

  void endOverdue() {
    const qint64 now = steadyMs();
    for (auto entry = waiting_.begin(); entry != waiting_.end();) {
      if (entry->deadlineMs > now) {
        ++entry;
        continue;
      }
      const quint64 id = entry.key();
      stopWatching(*entry);
      ::close(entry->descriptor);
      entry = waiting_.erase(entry);
      handshakeEnded(id);
    }
    if (waiting_.isEmpty()) sweep_->stop();
  }

  void handshakeEnded(quint64 id) {
    if (closing_) return;
    link_->post([id](TlsListener& listener) { listener.handshakeEnded(id); });
  }

  // The request goes to the router on the loop; its answer comes back here, at once or
  // later, when the host may be gone with its listener.
  void ask(quint64 id, HttpRequest request) {
    link_->post([link = link_, host = this, id, request = std::move(request)](TlsListener& listener) {
      listener.route(request, [link, host, id](HttpResponse response) {
        link->toHost(host, [host, id, response = std::move(response)] { host->answer(id, response); });
      });
    });
  }

  void upgrade(QSslSocket* socket) {
    for (auto entry = upgrading_.begin(); entry != upgrading_.end();) {
      entry = entry->isNull() ? upgrading_.erase(entry) : std::next(entry);
    }
    upgrading_.insert(peerKey(socket->peerAddress(), socket->peerPort()), socket);
    // On a slow link whatever the system holds unsent goes out before a ping, a pong or a
    // close written after it: it holds little, and the rest waits here, where those frames
    // go ahead of what remains of a large message.
    const int unsentBound = webSocketUnsentBytesInSystem;
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsentBound,
                 sizeof unsentBound);
    // The web-socket server reads the upgrade head itself, and its web socket deletes this
    // socket when it goes: a parent here would delete it a second time.
    socket->setParent(nullptr);
    webSockets_->handleConnection(socket);
  }

  void opened() {
    while (webSockets_->hasPendingConnections()) {
      QWebSocket* socket = webSockets_->nextPendingConnection();
      socket->setMaxAllowedIncomingMessageSize(maxIncomingWebSocketMessageBytes);
      socket->setMaxAllowedIncomingFrameSize(maxIncomingWebSocketFrameBytes);
      socket->setReadBufferSize(maxIncomingWebSocketFrameBytes + largestWebSocketFrameHeadBytes);
      const QPointer<QSslSocket> transport = upgrading_.take(peerKey(socket->peerAddress(), socket->peerPort()));
      // Whatever comes before the receiver takes the web socket waits in the hold.
      socket->setParent(nullptr);
      new ArrivalHold(socket);
      const ArrivedWebSocket arrived{.socket = socket,
                                     .transport = transport.data(),
                                     .peerAddress = socket->peerAddress(),
                                     .localPort = socket->localPort()};
      const bool posted =
          !closing_ && link_->post([arrived](TlsListener& listener) { Q_EMIT listener.webSocketConnected(arrived); });
      if (!posted) {
        socket->abort();
        socket->deleteLater();
      }
    }
  }

  std::shared_ptr<ListenerLink> link_;
  QSslConfiguration tls_;
  ListenerLimits limits_;
  QTimer* sweep_;  // ends silent connections past their handshake time
  QWebSocketServer* webSockets_ = nullptr;
  QHash<quint64, Waiting> waiting_;
  // With their TLS state, until they close or become web sockets.
  QHash<quint64, HttpConnection*> connections_;
  // Upgrades handed to the web-socket server, by peer, until their web socket appears.
  QHash<QString, QPointer<QSslSocket>> upgrading_;
  bool closing_ = false;
};

}  // namespace detail

ArrivedWebSocket::Held ArrivedWebSocket::takeHeld(QWebSocket* socket) {
  auto* hold = socket->findChild<QObject*>(QLatin1String(holdObjectName), Qt::FindDirectChildrenOnly);
  if (hold == nullptr) return {};
  Held held = std::move(static_cast<ArrivalHold*>(hold)->held);
  delete hold;
  return held;
}

TlsListener::TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets,
                         ListenerLimits limits, QObject* parent, std::vector<QThread*> socketThreads)
    : QObject(parent), router_(router), limits_(std::move(limits)), link_(std::make_shared<detail::ListenerLink>()) {
  link_->listener = this;
  for (auto& server : servers_) {
    server.accepted = [this](int descriptor, const QHostAddress& peer) { accept(descriptor, peer); };
    // A burst of connections waits in the kernel only until the next turn of the event loop.
    server.setListenBacklogSize(std::max(limits_.maxHandshakes, 50));
  }
  if (socketThreads.empty()) {
    auto& thread = ownThreads_.emplace_back(std::make_unique<QThread>());
    thread->setObjectName(QStringLiteral("zelk-sockets-h"));
    thread->start();
    socketThreads.push_back(thread.get());
  }
  for (QThread* thread : socketThreads) {
    auto* host = new detail::ConnectionHost(link_, tls, limits_, webSockets == WebSockets::accepted);
    host->moveToThread(thread);
    hosts_.push_back(host);
    // A thread that has just started makes its event dispatcher, and the descriptors it
    // needs, only once it runs: wait for that here, so that the listener's threads never
    // ask for a descriptor later, when the process may have none left.
    QMetaObject::invokeMethod(host, [] {}, Qt::BlockingQueuedConnection);
  }
}

TlsListener::~TlsListener() {
  {
    const std::lock_guard lock(link_->mutex);
    link_->listener = nullptr;
  }
  for (auto& server : servers_) server.close();
  for (auto* host : hosts_) host->deleteLater();
  for (auto& thread : ownThreads_) {
    thread->quit();
    thread->wait();
  }
}

bool TlsListener::listen(quint16 port, QString* error) {
  if (!servers_[0].listen(QHostAddress::LocalHost, port)) {
    if (error != nullptr) *error = QStringLiteral("port %1: %2").arg(port).arg(servers_[0].errorString());
    return false;
  }
  // The certificate also names ::1. A host without IPv6 is served on 127.0.0.1 alone.
  if (!servers_[1].listen(QHostAddress::LocalHostIPv6, servers_[0].serverPort()) && !servers_[1].addressUnavailable()) {
    if (error != nullptr) *error = QStringLiteral("port %1 on ::1: %2").arg(servers_[0].serverPort()).arg(servers_[1].errorString());
    servers_[0].close();
    return false;
  }
  return true;
}

quint16 TlsListener::port() const { return servers_[0].serverPort(); }

void TlsListener::close() {
  for (auto& server : servers_) server.close();
  for (auto* host : hosts_) QMetaObject::invokeMethod(host, [host] { host->closeAll(); }, Qt::QueuedConnection);
  handshakes_.clear();
  handshakesBySource_.clear();
}

void TlsListener::accept(int descriptor, const QHostAddress& peer) {
  const QString source = peer.toString();
  if (!withinAcceptRate(source)) {
    ++refusedByAcceptRate_;
    ::close(descriptor);
    return;
  }
  if (!roomForHandshake(source)) {
    ::close(descriptor);
    return;
  }
  const quint64 id = ++nextConnection_;
  auto* host = hosts_[nextHost_++ % hosts_.size()];
  handshakes_.insert(id, {source, host});
  handshakesBySource_[source].push_back(id);
  QMetaObject::invokeMethod(host, [host, id, descriptor] { host->adopt(id, descriptor); }, Qt::QueuedConnection);
}

bool TlsListener::withinAcceptRate(const QString& source) {
  const double burst = limits_.acceptBurstPerSource;
  const double perMs = limits_.acceptsPerSecondPerSource / 1000.0;
  if (burst <= 0 || perMs <= 0) return true;
  const qint64 now = steadyMs();
  // Sources that are back to their full burst need no bucket.
  constexpr int bucketsKept = 4'096;
  if (acceptBuckets_.size() > bucketsKept && now - bucketsSweptAtMs_ >= 1'000) {
    bucketsSweptAtMs_ = now;
    for (auto bucket = acceptBuckets_.begin(); bucket != acceptBuckets_.end();) {
      const bool full = bucket->tokens + static_cast<double>(now - bucket->filledAtMs) * perMs >= burst;
      bucket = full ? acceptBuckets_.erase(bucket) : std::next(bucket);
    }
  }
  auto bucket = acceptBuckets_.find(source);
  if (bucket == acceptBuckets_.end()) bucket = acceptBuckets_.insert(source, {burst, now});
  bucket->tokens = std::min(burst, bucket->tokens + static_cast<double>(now - bucket->filledAtMs) * perMs);
  bucket->filledAtMs = now;
  if (bucket->tokens < 1) return false;
  bucket->tokens -= 1;
  return true;
}

bool TlsListener::roomForHandshake(const QString& source) {
  const int own = handshakesInProgressFrom(source);
  quint64 oldest = 0;
  if (own >= limits_.maxHandshakesPerSource) {
    oldest = handshakesBySource_[source].front();
  } else if (handshakesInProgress() >= limits_.maxHandshakes) {
    const std::deque<quint64>* busiest = nullptr;
    for (const auto& held : std::as_const(handshakesBySource_)) {
      if (busiest == nullptr || held.size() > busiest->size()) busiest = &held;
    }
    if (busiest == nullptr || static_cast<int>(busiest->size()) <= own) return false;
    oldest = busiest->front();
  } else {
    return true;
  }
  // Gives the slot back at once; the connection goes on its own thread.
  auto* host = handshakes_.value(oldest).host;
  forget(oldest);
  if (host != nullptr) QMetaObject::invokeMethod(host, [host, oldest] { host->evict(oldest); }, Qt::QueuedConnection);
  return true;
}

void TlsListener::forget(quint64 connection) {
  const auto found = handshakes_.find(connection);
  if (found == handshakes_.end()) return;
  const auto bySource = handshakesBySource_.find(found->source);
  if (bySource != handshakesBySource_.end()) {
    std::erase(*bySource, connection);
    if (bySource->empty()) handshakesBySource_.erase(bySource);
  }
  handshakes_.erase(found);
}

void TlsListener::handshakeEnded(quint64 connection) { forget(connection); }

void TlsListener::route(const HttpRequest& request, const HttpReply& reply) const {
  auto replied = std::make_shared<bool>(false);
  const HttpReply once = [replied, reply](HttpResponse response) {
    if (std::exchange(*replied, true)) return;
    reply(std::move(response));
  };
  try {
    router_.handle(request, once);
  } catch (const std::exception& error) {
    qWarning().noquote() << "zelk_server:" << request.path << "failed:" << error.what();
    once(HttpResponse::json(R"({"error":"internal_error"})", 500));
  }
}

}  // namespace zelk::server
