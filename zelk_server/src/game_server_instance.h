#pragma once

#include "client_session.h"
#include "http_routes.h"
#include "message_registry.h"
#include "server_health.h"

#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QThread;
class QWebSocket;

namespace zelk::server {

class TlsListener;
struct ArrivedWebSocket;

// One game server as the client sees it: a port with "/ws" and the game server's
// HTTP resources, and the environment it reports.
class GameServerInstance : public QObject {
  Q_OBJECT

 public:
  GameServerInstance(std::string environment, const QSslConfiguration& tls, const MessageRegistry& messages,
                     int webSocketIdleTimeoutMs = ClientSession::defaultIdleTimeoutMs, QObject* parent = nullptr);
  ~GameServerInstance() override;

  // The clients' connections (their set-up, TLS handshake, upgrade, reading and writing)
  // are served on these threads, each client on one, so that the event loop only decides.
  static constexpr int socketThreadCount = 2;

  [[nodiscard]] const std::string& environment() const { return environment_; }
  HttpRouter& router() { return router_; }

  bool listen(quint16 port, QString* error);
  [[nodiscard]] quint16 port() const;
  [[nodiscard]] int connectionCount() const { return static_cast<int>(sessions_.size()); }
  [[nodiscard]] ServerHealth health() const;
  // TLS handshakes in progress from that source address.
  [[nodiscard]] int handshakesInProgressFrom(const QString& source) const;
  // How many times the listener paused accepting because the descriptor table was full.
  [[nodiscard]] int fullTablePauses() const;

  // Web sockets without a signed-in account, from all sources together and from one
  // source (address), each taking a descriptor for as long as it stays. A newcomer past
  // a bound takes the place of the oldest such web socket of its own source, or, past the
  // overall bound, of the busiest source if that one holds more; otherwise it is closed.
  struct LimitsWithoutAccount {
    int overall = 256;
    int perSource = 64;
  };
  void setLimitsWithoutAccount(LimitsWithoutAccount limits) { limitsWithoutAccount_ = limits; }

  // What the greeting of each new connection reports of external sign-in.
  void setExternalSignInConfigured(bool configured) { externalSignInConfigured_ = configured; }
  // The maintenance state the greeting of each new connection carries; none: no maintenance.
  void setMaintenanceState(std::function<boost::json::object()> state) { maintenanceState_ = std::move(state); }

  // Sends the envelope to every client connected now.
  void broadcast(const protocol::OnlineEnvelope& envelope);

  // Stops accepting and closes every client; allClosed() follows once the last one is gone.
  void close();

 Q_SIGNALS:
  void allClosed();

 private:
  void accept(const ArrivedWebSocket& arrived);
  // Makes room for a web socket without an account from `source`; false when the
  // newcomer must be turned away.
  bool roomWithoutAccount(const std::string& source);

  std::string environment_;
  const MessageRegistry& messages_;
  int webSocketIdleTimeoutMs_;
  HttpRouter router_;
  TlsListener* listener_ = nullptr;
  std::vector<ClientSession*> sessions_;
  std::vector<std::unique_ptr<QThread>> socketThreads_;
  bool closing_ = false;
  bool externalSignInConfigured_ = false;
  std::function<boost::json::object()> maintenanceState_;
  LimitsWithoutAccount limitsWithoutAccount_;
};

}  // namespace zelk::server
