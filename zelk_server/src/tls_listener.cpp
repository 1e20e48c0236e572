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
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace zelk::server {
namespace {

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
// until it closes or becomes a web socket: a child of its socket, so it goes with
// the socket; deleting it on a hand-over cuts all its connections at once.
class HttpConnection : public QObject {
 public:
  HttpConnection(QSslSocket* socket, const HttpRouter& router, const ListenerLimits& limits,
                 std::function<void()> handshakeEnded, std::function<void(QSslSocket*)> handOver,
                 bool webSocketsAccepted)
      : QObject(socket),
        socket_(socket),
        router_(router),
        limits_(limits),
        handshakeEnded_(std::move(handshakeEnded)),
        handOver_(std::move(handOver)),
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
    timer_.start(limits_.handshakeTimeoutMs);
  }

  ~HttpConnection() override { endHandshake(); }

  // Lets go of a client whose handshake gives its place to a newcomer's.
  void evict() { drop(); }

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
    endHandshake();
    timer_.start(limits_.idleTimeoutMs);
    readRequests();
    // Bytes that came in the same burst as the end of the handshake may still be
    // inside the TLS layer; nothing else would make this connection look at them.

  }

  [[nodiscard]] qint64 unsentBytes() const { return socket_->bytesToWrite() + socket_->encryptedBytesToWrite(); }
  [[nodiscard]] bool busy() const {
    return file_.has_value() || closeWhenSent_ || unsentBytes() > limits_.maxUnsentBytes;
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
        // From here on the socket is the web-socket server's: this object lets go of it.
        QObject::disconnect(socket_, nullptr, this, nullptr);
        timer_.stop();
        setParent(nullptr);
        deleteLater();
        handOver_(socket_);
        return;
      }
      socket_->skip(parsed.consumedBytes);
      respond(parsed);
      if (!parsed.keepAlive) {
        closeWhenSent_ = true;
        closeIfSent();
        return;
      }
      timer_.start(limits_.idleTimeoutMs);
    }
  }

  void respond(const HttpRequestParsed& parsed) {
    HttpResponse response;
    try {
      response = router_.handle(parsed.request);
    } catch (const std::exception& error) {
      qWarning().noquote() << "zelk_server:" << parsed.request.path << "failed:" << error.what();
      response = HttpResponse::json(R"({"error":"internal_error"})", 500);
    }
    const bool headOnly = parsed.request.method == "HEAD";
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
    socket_->write(serializeHttpResponse(response, headOnly, parsed.keepAlive));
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
    timer_.start(limits_.idleTimeoutMs);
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
  const HttpRouter& router_;
  const ListenerLimits& limits_;
  std::function<void()> handshakeEnded_;
  std::function<void(QSslSocket*)> handOver_;
  bool webSocketsAccepted_;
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
    const int connection = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) {
      accepted(connection);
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

}  // namespace detail

TlsListener::TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets,
                         ListenerLimits limits, QObject* parent)
    : QObject(parent), tls_(tls), router_(router), limits_(std::move(limits)) {
  for (auto& server : servers_) {
    server.accepted = [this](qintptr descriptor) { accept(descriptor); };
    // A burst of connections waits in the kernel only until the next turn of the event loop.
    server.setListenBacklogSize(std::max(limits_.maxHandshakes, 50));
  }
  if (webSockets == WebSockets::accepted) {
    webSocketServer_ = new QWebSocketServer(QStringLiteral("zelk_server"), QWebSocketServer::NonSecureMode, this);
    webSocketServer_->setHandshakeTimeout(limits_.handshakeTimeoutMs);
    connect(webSocketServer_, &QWebSocketServer::newConnection, this, [this] {
      while (webSocketServer_->hasPendingConnections()) {
        QWebSocket* socket = webSocketServer_->nextPendingConnection();
        socket->setMaxAllowedIncomingMessageSize(maxIncomingWebSocketMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxIncomingWebSocketFrameBytes);
        socket->setReadBufferSize(maxIncomingWebSocketFrameBytes + largestWebSocketFrameHeadBytes);
        const QPointer<QSslSocket> transport = upgrading_.take(peerKey(socket->peerAddress(), socket->peerPort()));
        Q_EMIT webSocketConnected(socket, transport.data());
      }
    });
  }
}

TlsListener::~TlsListener() {
  close();
  // While the count they give back to is still here.
  qDeleteAll(findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly));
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
  for (auto* socket : findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (socket->findChild<QObject*>(QLatin1String(connectionObjectName), Qt::FindDirectChildrenOnly) != nullptr) {
      socket->abort();
    }
  }
}

void TlsListener::accept(qintptr descriptor) {
  auto* socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  const QString source = socket->peerAddress().toString();
  if (!roomForHandshake(source)) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++handshakes_;
  handshakesBySource_[source].push_back(socket);
  // Answers go out in a few small writes (the upgrade's "101", then the greeting);
  // left to Nagle, the second waits for the client's delayed acknowledgement.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket->setSslConfiguration(tls_);
  new HttpConnection(
      socket, router_, limits_, [this, source, socket] { handshakeEnded(source, socket); },
      [this](QSslSocket* s) { handOver(s); }, webSocketServer_ != nullptr);
  socket->startServerEncryption();
}

bool TlsListener::roomForHandshake(const QString& source) {
  const int own = handshakesInProgressFrom(source);
  QSslSocket* oldest = nullptr;
  if (own >= limits_.maxHandshakesPerSource) {
    oldest = handshakesBySource_[source].front();
  } else if (handshakes_ >= limits_.maxHandshakes) {
    const std::deque<QSslSocket*>* busiest = nullptr;
    for (const auto& sockets : std::as_const(handshakesBySource_)) {
      if (busiest == nullptr || sockets.size() > busiest->size()) busiest = &sockets;
    }
    if (busiest == nullptr || static_cast<int>(busiest->size()) <= own) return false;
    oldest = busiest->front();
  } else {
    return true;
  }
  auto* connection = oldest->findChild<QObject*>(QLatin1String(connectionObjectName), Qt::FindDirectChildrenOnly);
  if (connection == nullptr) return false;
  // Gives the slot back at once; the socket goes on the next turn of the event loop.
  static_cast<HttpConnection*>(connection)->evict();
  return true;
}

void TlsListener::handshakeEnded(const QString& source, QSslSocket* socket) {
  --handshakes_;
  const auto found = handshakesBySource_.find(source);
  if (found == handshakesBySource_.end()) return;
  std::erase(*found, socket);
  if (found->empty()) handshakesBySource_.erase(found);
}

void TlsListener::handOver(QSslSocket* socket) {
  for (auto entry = upgrading_.begin(); entry != upgrading_.end();) {
    entry = entry->isNull() ? upgrading_.erase(entry) : std::next(entry);
  }
  upgrading_.insert(peerKey(socket->peerAddress(), socket->peerPort()), socket);
  // The web-socket server reads the upgrade head itself, and its web socket deletes this
  // socket when it goes: a parent here would delete it a second time.
  socket->setParent(nullptr);
  webSocketServer_->handleConnection(socket);
}

}  // namespace zelk::server
