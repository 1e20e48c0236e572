#pragma once

#include "http_message_format.h"
#include "http_routes.h"

#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>

class QSslSocket;
class QWebSocket;
class QWebSocketServer;

namespace zelk::server {

// One TLS port on loopback. It serves HTTP requests through a router and, when
// asked to, hands web-socket upgrades on "/ws" to its web-socket server. A client
// that sends something this listener cannot read loses its own connection only.
class TlsListener : public QObject {
  Q_OBJECT

 public:
  enum class WebSockets { refused, accepted };

  TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets, QObject* parent = nullptr);
  ~TlsListener() override;

  // Port 0 takes any free port; port() tells which one.
  bool listen(quint16 port, QString* error);
  [[nodiscard]] quint16 port() const;
  // Stops accepting and drops every HTTP connection; handed-over web sockets belong to their receiver.
  void close();

  static constexpr int idleTimeoutMs = 15'000;

 signals:
  // A web socket finished its opening handshake; the receiver takes ownership.
  void webSocketConnected(QWebSocket* socket);

 private:
  void acceptPendingConnections();
  void serveHttp(QSslSocket* socket);
  void handOver(QSslSocket* socket);

  QSslServer server_;
  QWebSocketServer* webSocketServer_ = nullptr;
  const HttpRouter& router_;
  HttpRequestLimits limits_;
};

}  // namespace zelk::server
