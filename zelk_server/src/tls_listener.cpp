#include "tls_listener.h"

#include <QDebug>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace zelk::server {
namespace {

constexpr auto connectionObjectName = "zelk-http-connection";

// The per-connection state of an HTTP client: a child of its socket, so it goes
// with the socket; deleting it on a hand-over cuts all its connections at once.
class HttpConnection : public QObject {
 public:
  HttpConnection(QSslSocket* socket, const HttpRouter& router, const HttpRequestLimits& limits,
                 std::function<void(QSslSocket*)> handOver, bool webSocketsAccepted)
      : QObject(socket),
        socket_(socket),
        router_(router),
        limits_(limits),
        handOver_(std::move(handOver)),
        webSocketsAccepted_(webSocketsAccepted) {
    setObjectName(connectionObjectName);
    idle_.setSingleShot(true);
    idle_.setInterval(TlsListener::idleTimeoutMs);
    connect(&idle_, &QTimer::timeout, this, [this] { socket_->abort(); });
    connect(socket_, &QSslSocket::readyRead, this, &HttpConnection::readRequests);
    connect(socket_, &QSslSocket::disconnected, this, [this] { socket_->deleteLater(); });
    idle_.start();
  }

  void readRequests() {
    while (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesAvailable() > 0) {
      // Peek rather than read, so that an upgrade leaves its head in the socket for the web-socket server.
      const qsizetype window = std::min<qint64>(socket_->bytesAvailable(), limits_.maxHeadBytes + limits_.maxBodyBytes);
      const HttpRequestParseResult result = parseHttpRequest(socket_->peek(window), limits_);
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
        idle_.stop();
        setParent(nullptr);
        deleteLater();
        handOver_(socket_);
        return;
      }
      socket_->skip(parsed.consumedBytes);
      respond(parsed);
      if (!parsed.keepAlive) {
        socket_->disconnectFromHost();
        return;
      }
      idle_.start();
    }
  }

 private:
  void respond(const HttpRequestParsed& parsed) {
    HttpResponse response;
    try {
      response = router_.handle(parsed.request);
    } catch (const std::exception& error) {
      qWarning().noquote() << "zelk_server:" << parsed.request.path << "failed:" << error.what();
      response = HttpResponse::json(R"({"error":"internal_error"})", 500);
    }
    socket_->write(serializeHttpResponse(response, parsed.request.method == "HEAD", parsed.keepAlive));
  }

  void answerAndClose(int status, const QByteArray& reason) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = reason + '\n';
    socket_->write(serializeHttpResponse(response, false, false));
    socket_->disconnectFromHost();
    // A client that never reads its answer must not keep the connection open.
    idle_.start(2'000);
    disconnect(socket_, &QSslSocket::readyRead, this, nullptr);
  }

  QSslSocket* socket_;
  const HttpRouter& router_;
  const HttpRequestLimits& limits_;
  std::function<void(QSslSocket*)> handOver_;
  bool webSocketsAccepted_;
  QTimer idle_;
};

constexpr qint64 maxIncomingWebSocketMessageBytes = 8 * 1024 * 1024;

}  // namespace

TlsListener::TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets, QObject* parent)
    : QObject(parent), router_(router) {
  server_.setSslConfiguration(tls);
  server_.setHandshakeTimeout(5'000);
  connect(&server_, &QSslServer::pendingConnectionAvailable, this, &TlsListener::acceptPendingConnections);
  if (webSockets == WebSockets::accepted) {
    webSocketServer_ = new QWebSocketServer(QStringLiteral("zelk_server"), QWebSocketServer::NonSecureMode, this);
    webSocketServer_->setHandshakeTimeout(5'000);
    connect(webSocketServer_, &QWebSocketServer::newConnection, this, [this] {
      while (webSocketServer_->hasPendingConnections()) {
        QWebSocket* socket = webSocketServer_->nextPendingConnection();
        socket->setMaxAllowedIncomingMessageSize(maxIncomingWebSocketMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxIncomingWebSocketMessageBytes);
        emit webSocketConnected(socket);
      }
    });
  }
}

TlsListener::~TlsListener() { close(); }

bool TlsListener::listen(quint16 port, QString* error) {
  if (server_.listen(QHostAddress::LocalHost, port)) return true;
  if (error != nullptr) *error = QStringLiteral("port %1: %2").arg(port).arg(server_.errorString());
  return false;
}

quint16 TlsListener::port() const { return server_.serverPort(); }

void TlsListener::close() {
  server_.close();
  for (auto* socket : findChildren<QSslSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (socket->findChild<QObject*>(QLatin1String(connectionObjectName), Qt::FindDirectChildrenOnly) != nullptr) {
      socket->abort();
    }
  }
}

void TlsListener::acceptPendingConnections() {
  while (server_.hasPendingConnections()) {
    auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection());
    if (socket == nullptr) continue;
    // Owned here until a web socket takes it over, so close() finds every HTTP client.
    socket->setParent(this);
    serveHttp(socket);
  }
}

void TlsListener::serveHttp(QSslSocket* socket) {
  auto* connection = new HttpConnection(socket, router_, limits_, [this](QSslSocket* s) { handOver(s); },
                                        webSocketServer_ != nullptr);
  if (socket->bytesAvailable() > 0) connection->readRequests();
}

void TlsListener::handOver(QSslSocket* socket) {
  // The web-socket server reads the upgrade head itself, and its web socket deletes this
  // socket when it goes: a parent here would delete it a second time.
  socket->setParent(nullptr);
  webSocketServer_->handleConnection(socket);
}

}  // namespace zelk::server
