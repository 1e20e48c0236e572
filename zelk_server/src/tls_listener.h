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
#include <vector>

class QSslSocket;
class QThread;
class QWebSocket;
class QWebSocketServer;

namespace zelk::server {

// What one port grants a single client before it lets go of it.
struct ListenerLimits {
  int handshakeTimeoutMs = 5'000;
  // A connection whose TLS handshake is done must send its first request (an upgrade, say)
  // within this long; until that request it still counts among the handshakes below.
  int firstRequestTimeoutMs = 5'000;
  // Connections still in their TLS handshake or not yet past their first request, from all
  // sources together and from one source (address). A source at its bound makes room by its own oldest handshake; with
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
  // New connections from one source (address): this many at once, then this many a
  // second. Past that, the source's connections are closed as they are accepted, before
  // anything is made for them: a flood costs its own source, and nobody else.
  int acceptBurstPerSource = 256;
  int acceptsPerSecondPerSource = 128;
};

// A web socket opened on one of a listener's socket threads, where it stays: its
// messages and its close are held until its receiver takes it (takeHeld, on that thread).
struct ArrivedWebSocket {
  QWebSocket* socket = nullptr;
  // The TLS connection under it, whose reads show any traffic at all.
  QSslSocket* transport = nullptr;
  QHostAddress peerAddress;
  int localPort = 0;

  struct Held {
    struct Message {
      bool text = true;
      QString textMessage;
      QByteArray binaryMessage;
    };
    std::vector<Message> messages;
    bool disconnected = false;
  };
  // On the socket's thread: what came before the receiver took the socket, in order,
  // and whether it closed meanwhile; the socket holds nothing more from then on.
  static Held takeHeld(QWebSocket* socket);
};

namespace detail {

class ConnectionHost;
struct ListenerLink;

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

  // Each accepted connection, with its peer's address.
  std::function<void(int, const QHostAddress&)> accepted;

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
// router and, when asked to, opens web sockets on "/ws". Handshakes run side by side,
// each with its own time-out; a client that sends something this listener cannot read
// loses its own connection only.
// The event loop only accepts: each connection is set up on one of the socket threads,
// which build its TLS state once its first byte comes, run its handshake, read its
// requests and open its web socket. The loop answers the HTTP requests through the
// router, and receives each web socket opened, living on its socket thread. A route that
// answers later leaves the loop free meanwhile.
class TlsListener : public QObject {
  Q_OBJECT

 public:
  enum class WebSockets { refused, accepted };

  // Connections are served on `socketThreads` (running, and outliving this listener), or
  // on a thread of the listener's own when none are given.
  TlsListener(const QSslConfiguration& tls, const HttpRouter& router, WebSockets webSockets,
              ListenerLimits limits = {}, QObject* parent = nullptr, std::vector<QThread*> socketThreads = {});
  ~TlsListener() override;

  // Port 0 takes any free port; port() tells which one. 127.0.0.1 must be free;
  // ::1 is also taken when the host has it.
  bool listen(quint16 port, QString* error);
  [[nodiscard]] quint16 port() const;
  // Stops accepting and drops every HTTP connection; handed-over web sockets belong to their receiver.
  void close();

  [[nodiscard]] int handshakesInProgress() const { return static_cast<int>(handshakes_.size()); }
  // Connections closed as they were accepted, their source being past its accept rate.
  [[nodiscard]] int refusedByAcceptRate() const { return refusedByAcceptRate_; }
  // How many times accepting paused because the descriptor table was full.
  [[nodiscard]] int fullTablePauses() const { return servers_[0].fullTablePauses() + servers_[1].fullTablePauses(); }
  [[nodiscard]] int handshakesInProgressFrom(const QString& source) const {
    const auto found = handshakesBySource_.find(source);
    return found == handshakesBySource_.end() ? 0 : static_cast<int>(found->size());
  }

 Q_SIGNALS:
  // A web socket finished its opening handshake; the receiver takes ownership, and
  // serves it on the thread it lives on.
  void webSocketConnected(const zelk::server::ArrivedWebSocket& arrived);

 private:
  friend class detail::ConnectionHost;

  void accept(int descriptor, const QHostAddress& peer);
  // Takes one of the source's accepts; false when it is past its rate.
  bool withinAcceptRate(const QString& source);
  // Makes room for a handshake from `source`; false when the newcomer must be turned away.
  bool roomForHandshake(const QString& source);
  void forget(quint64 connection);
  void handshakeEnded(quint64 connection);
  // Answers through `reply`, at once or once a deferred route has its answer.
  void route(const HttpRequest& request, const HttpReply& reply) const;

  struct Handshake {
    QString source;
    detail::ConnectionHost* host = nullptr;
  };
  struct AcceptBucket {
    double tokens = 0;
    qint64 filledAtMs = 0;
  };

  std::array<detail::DescriptorServer, 2> servers_;  // 127.0.0.1, ::1
  const HttpRouter& router_;
  ListenerLimits limits_;
  std::vector<std::unique_ptr<QThread>> ownThreads_;
  std::vector<detail::ConnectionHost*> hosts_;  // one on each socket thread
  std::shared_ptr<detail::ListenerLink> link_;
  std::size_t nextHost_ = 0;
  quint64 nextConnection_ = 0;
  // The handshakes in progress (silent connections too, and those done with TLS that have
  // sent no request yet), and by source address, the oldest first.
  QHash<quint64, Handshake> handshakes_;
  QHash<QString, std::deque<quint64>> handshakesBySource_;
  QHash<QString, AcceptBucket> acceptBuckets_;
  qint64 bucketsSweptAtMs_ = 0;
  int refusedByAcceptRate_ = 0;
};

}  // namespace zelk::server
