#include "game_server_instance.h"

#include "client_session.h"
#include "connection_greeting.h"
#include "tls_listener.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <QThread>
#include <QWebSocket>

namespace zelk::server {

GameServerInstance::GameServerInstance(std::string environment, const QSslConfiguration& tls,
                                       const MessageRegistry& messages, int webSocketIdleTimeoutMs, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      messages_(messages),
      webSocketIdleTimeoutMs_(webSocketIdleTimeoutMs),
      listener_(new TlsListener(tls, router_, TlsListener::WebSockets::accepted, {}, this)) {
  connect(listener_, &TlsListener::webSocketConnected, this, &GameServerInstance::accept);
  registerHealthRoute(router_, [this] { return health(); });
  for (int index = 0; index < socketThreadCount; ++index) {
    auto& thread = socketThreads_.emplace_back(std::make_unique<QThread>());
    thread->setObjectName(QStringLiteral("zelk-sockets-%1").arg(index + 1));
    thread->start();
  }
}

GameServerInstance::~GameServerInstance() {
  // The sessions, those already ended too, hand their sockets to their threads to be
  // deleted there, which the threads do as they end.
  sessions_.clear();
  qDeleteAll(findChildren<ClientSession*>(QString(), Qt::FindDirectChildrenOnly));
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

void GameServerInstance::accept(QWebSocket* socket, QIODevice* transport) {
  if (closing_ || socket->state() != QAbstractSocket::ConnectedState) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (!roomWithoutAccount(socket->peerAddress().toString().toStdString())) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  auto* session = new ClientSession(socket, environment_, messages_, webSocketIdleTimeoutMs_, this);
  session->watchTransport(transport);
  session->serveOn(socketThreads_[nextSocketThread_++ % socketThreads_.size()].get());
  sessions_.push_back(session);
  connect(session, &ClientSession::ended, this, [this, session] {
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

int GameServerInstance::connectionsWithoutAccount() const {
  return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(), withoutAccount));
}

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
  if (static_cast<int>(own.size()) >= limitsWithoutAccount_.perSource) {
    evicted = own.front();
  } else if (overall >= limitsWithoutAccount_.overall) {
    const std::vector<ClientSession*>* busiest = nullptr;
    for (const auto& [address, held] : bySource) {
      if (busiest == nullptr || held.size() > busiest->size()) busiest = &held;
    }
    if (busiest == nullptr || busiest->size() <= own.size()) return false;
    evicted = busiest->front();
  } else {
    return true;
  }
  evicted->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Too many connections without an account."));
  return true;
}

}  // namespace zelk::server
