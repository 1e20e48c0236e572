/*
 * Keeps the list of connected clients on this object's own thread while their sockets are served
 * on a small pool of others. An arriving web socket either becomes a ClientSession in sessions_
 * and is greeted at once, or is aborted when the server is closing or has no room. A session
 * leaves sessions_ when it reports its end, and after close() the last one to leave triggers
 * allClosed().
 */
#include "game_server_instance.h"

#include "client_session.h"
#include "connection_greeting.h"
#include "tls_listener.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <QMetaObject>
#include <QThread>
#include <QWebSocket>

namespace zelk::server {

GameServerInstance::GameServerInstance(std::string environment, const QSslConfiguration& tls,
                                       const MessageRegistry& messages, int webSocketIdleTimeoutMs, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      messages_(messages),
      webSocketIdleTimeoutMs_(webSocketIdleTimeoutMs) {
  std::vector<QThread*> threads;
  for (int index = 0; index < socketThreadCount; ++index) {
    // The vector may move its unique_ptrs as it grows but not the QThreads, so the raw pointers
    // given to the listener stay valid.
    auto& thread = socketThreads_.emplace_back(std::make_unique<QThread>());
    thread->setObjectName(QStringLiteral("zelk-sockets-%1").arg(index + 1));
    thread->start();
    threads.push_back(thread.get());
  }
  // Set-up, TLS and the upgrade happen on the socket threads, where each web socket then stays.
  listener_ = new TlsListener(tls, router_, TlsListener::WebSockets::accepted, {}, this, std::move(threads));
  connect(listener_, &TlsListener::webSocketConnected, this, &GameServerInstance::accept);
  registerHealthRoute(router_, [this] { return health(); });
}

GameServerInstance::~GameServerInstance() {
  // The sessions, those already ended too, hand their sockets to their threads to be
  // deleted there, which the threads do as they end; so do the listener's connections.
  sessions_.clear();
  // Ended sessions awaiting deleteLater() have left sessions_ but are still children. Leaving them
  // to QObject would be too late, as socketThreads_ is destroyed before the base class.
  qDeleteAll(findChildren<ClientSession*>(QString(), Qt::FindDirectChildrenOnly));
  delete listener_;
  listener_ = nullptr;
  for (auto& thread : socketThreads_) {
    thread->quit();
    thread->wait();
  }
}

bool GameServerInstance::listen(quint16 port, QString* error) { return listener_->listen(port, error); }

quint16 GameServerInstance::port() const { return listener_->port(); }

ServerHealth GameServerInstance::health() const {
  ServerHealth health;
  health.draining = closing_;
  health.environment = environment_;
  health.connections = connectionCount();
  return health;
}

void GameServerInstance::broadcast(const protocol::OnlineEnvelope& envelope) {
  if (closing_) return;
  for (ClientSession* session : sessions_) session->send(envelope);
}

void GameServerInstance::close() {
  // Set first, so that a web socket already on its way to accept() is turned away.
  closing_ = true;
  listener_->close();
  if (sessions_.empty()) {
    Q_EMIT allClosed();
    return;
  }
  for (ClientSession* session : sessions_) {
    session->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("The server is shutting down."));
  }
}

void GameServerInstance::accept(const ArrivedWebSocket& arrived) {
  if (closing_ || !roomWithoutAccount(arrived.peerAddress.toString().toStdString())) {
    // The socket may be touched only on its own thread. Its pointer is copied because `arrived`
    // may be gone when the queued call runs.
    QMetaObject::invokeMethod(arrived.socket, [socket = arrived.socket] {
      socket->abort();
      socket->deleteLater();
    }, Qt::QueuedConnection);
    return;
  }
  auto* session = new ClientSession(arrived, environment_, messages_, webSocketIdleTimeoutMs_, this);
  sessions_.push_back(session);
  connect(session, &ClientSession::ended, this, [this, session] {
    // Erased before the emptiness test so that the last session counts as gone, and deleted later
    // because it is still emitting this signal.
    std::erase(sessions_, session);
    session->deleteLater();
    if (closing_ && sessions_.empty()) Q_EMIT allClosed();
  });
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  const auto maintenance = maintenanceState_ ? std::optional(maintenanceState_()) : std::nullopt;
  session->send(connectedGreeting(environment_, now, externalSignInConfigured_, maintenance ? &*maintenance : nullptr));
}

int GameServerInstance::handshakesInProgressFrom(const QString& source) const {
  return listener_->handshakesInProgressFrom(source);
}

int GameServerInstance::fullTablePauses() const { return listener_->fullTablePauses(); }

namespace {

bool withoutAccount(const ClientSession* session) { return !session->signedInAccountId && !session->closing(); }

}  // namespace

bool GameServerInstance::roomWithoutAccount(const std::string& source) {
  // Counted afresh: a connection's sign-in changes with its requests, out of sight here.
  int overall = 0;
  std::map<std::string, std::vector<ClientSession*>> bySource;
  for (ClientSession* session : sessions_) {
    if (!withoutAccount(session)) continue;
    ++overall;
    bySource[session->peerAddress()].push_back(session);
  }
  const auto& own = bySource[source];
  ClientSession* evicted = nullptr;
  // Tested first, since replacing one of the source's own leaves the total unchanged. sessions_ is
  // in order of arrival, so with a bound of 64 the 65th from one address replaces its first.
  if (static_cast<int>(own.size()) >= limitsWithoutAccount_.perSource) {
    evicted = own.front();
  } else if (overall >= limitsWithoutAccount_.overall) {
    const std::vector<ClientSession*>* busiest = nullptr;
    for (const auto& [address, held] : bySource) {
      if (busiest == nullptr || held.size() > busiest->size()) busiest = &held;
    }
    // At the overall bound, if the busiest source holds 40, a newcomer whose source holds 39 takes
    // the place of the busiest's oldest, while one whose source also holds 40 is refused.
    if (busiest == nullptr || busiest->size() <= own.size()) return false;
    evicted = busiest->front();
  } else {
    return true;
  }
  evicted->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Too many connections without an account."));
  return true;
}

}  // namespace zelk::server
