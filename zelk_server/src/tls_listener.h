#pragma once

#include "http_message_format.h"
#include "http_routes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class QSslSocket;
class QWebSocket;
class QWebSocketServer;

namespace zelk::server {

// What one port grants a single client before it lets go of it.
struct ListenerLimits {
  int handshakeTimeoutMs = 5'000;
  // Connections still in their TLS handshake, from all sources together and from one
  // source (address). A source at its bound makes room by its own oldest handshake; with
  // all taken, a newcomer from a source with fewer than the busiest takes the place of
  // that source's oldest, and any other is closed at once. A flood from one place or a
  // few never locks out a client from elsewhere, and a client of the flooded address
  // still gets in past the silent connections held before it.
  int maxHandshakes = 256;
  int maxHandshakesPerSource = 64;
  // An HTTP connection with no request and no answer in progress for this long is closed.
  int idleTimeoutMs = 15'000;
  // Pipelined requests wait while this much of the answers is still unsent.
  qint64 maxUnsentBytes = 256 * 1024;
  HttpRequestLimits requests;
};

namespace detail {

// A listening TCP socket that hands each accepted descriptor on at once instead of
// queueing it, so no pending-connection limit applies to connections still in their
// handshake. When the table of descriptors is full, it does not try again and again
// (the socket stays readable, and a plain server would spin the event loop at full
// speed): it turns away the first waiting connection with the help of a descriptor it
// keeps in reserve, so that the client hears "no" rather than waiting, and pauses
// accepting a moment, while descriptors come free.
class DescriptorServer : public QObject {
 public:
  DescriptorServer();
  ~DescriptorServer() override;

  std::function<void(qintptr)> accepted;

  // How many connections the system keeps waiting to be accepted.
  void setListenBacklogSize(int size) { backlog_ = size; }
  bool listen(const QHostAddress& address, quint16 port);
  [[nodiscard]] quint16 serverPort() const { return port_; }
  [[nodiscard]] const QString& errorString() const { return error_; }
  // Whether the last listen failed because the host lacks the address (no IPv6).
  [[nodiscard]] bool addressUnavailable() const { return addressUnavailable_; }
  void close();

  // How long accepting pauses once the descriptor table is full, and how many times it has.
  static constexpr int fullTablePauseMs = 100;
  [[nodiscard]] int fullTablePauses() const { return fullTablePauses_; }
  // Connections taken from the system in one turn of the event loop at most, so that a
  // burst waits its turn with everything else the loop serves.
  static constexpr int acceptsPerTurn = 64;

 private:
  void acceptWaiting();
  void tableFull();

  int descriptor_ = -1;
  quint16 port_ = 0;
  int backlog_ = 50;
  QString error_;
  bool addressUnavailable_ = false;
  QSocketNotifier* notifier_ = nullptr;
  QTimer resume_;
  int fullTablePauses_ = 0;
};

}  // namespace detail

// One TLS port on both loopback addresses. It serves HTTP requests through a
// router and, when asked to, hands web-socket upgrades on "/ws" to its web-socket
// server. Handshakes run side by side, each with its own time-out; a client that
// sends something this listener cannot read loses its own connection only.
class TlsListener : public QObject {
  Q_OBJECT

 public:
  enum class WebSockets { refused, accepted };

  TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets,
              ListenerLimits limits = {}, QObject* parent = nullptr);
  ~TlsListener() override;

  // Port 0 takes any free port; port() tells which one. 127.0.0.1 must be free;
  // ::1 is also taken when the host has it.
  bool listen(quint16 port, QString* error);
  [[nodiscard]] quint16 port() const;
  // Stops accepting and drops every HTTP connection; handed-over web sockets belong to their receiver.
  void close();

  [[nodiscard]] int handshakesInProgress() const { return handshakes_; }
  // How many times accepting paused because the descriptor table was full.
  [[nodiscard]] int fullTablePauses() const { return servers_[0].fullTablePauses() + servers_[1].fullTablePauses(); }
  [[nodiscard]] int handshakesInProgressFrom(const QString& source) const {
    const auto found = handshakesBySource_.find(source);
    return found == handshakesBySource_.end() ? 0 : static_cast<int>(found->size());
  }

 Q_SIGNALS:
  // A web socket finished its opening handshake; the receiver takes ownership.
  // `transport` is the connection under it, whose reads show any traffic at all.
  void webSocketConnected(QWebSocket* socket, QIODevice* transport);

 private:
  void accept(qintptr descriptor);
  // Makes room for a handshake from `source`; false when the newcomer must be turned away.
  bool roomForHandshake(const QString& source);
  void handshakeEnded(const QString& source, QSslSocket* socket);
  void handOver(QSslSocket* socket);

  QSslConfiguration tls_;
  std::array<detail::DescriptorServer, 2> servers_;  // 127.0.0.1, ::1
  QWebSocketServer* webSocketServer_ = nullptr;
  const HttpRouter& router_;
  ListenerLimits limits_;
  int handshakes_ = 0;
  // The handshakes in progress by source address, the oldest first.
  QHash<QString, std::deque<QSslSocket*>> handshakesBySource_;
  // Upgrades handed to the web-socket server, by peer, until their web socket appears.
  QHash<QString, QPointer<QSslSocket>> upgrading_;
};

}  // namespace zelk::server
