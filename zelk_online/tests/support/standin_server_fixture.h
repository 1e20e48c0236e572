#pragma once

#include "online/online_game_client.h"
#include "online/online_server_defaults.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <functional>

namespace zelk::test {

// Spins the event loop until the condition holds or the time runs out.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10'000);

// The built zelk_server, started on free loopback ports with a data directory of
// its own, for tests that talk to a real server over TLS.
class StandinServer {
 public:
  // Where a running stand-in listens.
  struct Ports {
    std::array<quint16, 2> production{};
    quint16 development = 0;
    quint16 content = 0;
  };

  StandinServer();
  // The stand-in another process started and runs, for a program of this process to talk
  // to: this object neither starts nor stops it.
  explicit StandinServer(const Ports& running);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Starts the server and waits for its ready line; throws std::runtime_error when it does not come up.
  // The extra arguments follow the ports, the data directory and the sample card catalogue
  // ("--card-catalog pool" serves the whole card pool instead).
  void start(const QStringList& extraArguments = {});
  // Stops the server and starts it again on the same ports over the same data, with the
  // arguments of the last start: what it held only in memory (rooms, matches) is gone.
  // `whileDown` runs between the stop and the start.
  void restart(const std::function<void()>& whileDown = {});
  // The same, started this time with these arguments after the ports, the data directory and
  // the catalogue, which later restarts keep.
  void restartWith(const QStringList& extraArguments);
  // Sends SIGTERM and waits; returns the exit code, or -1 when it had to be killed or crashed.
  int stop();
  [[nodiscard]] bool running() const { return process_.state() != QProcess::NotRunning; }
  // The stand-in's process, for reading what it spends; 0 when not running.
  [[nodiscard]] qint64 processId() const { return process_.processId(); }

  [[nodiscard]] quint16 productionPort(int index) const { return productionPorts_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] quint16 developmentPort() const { return developmentPort_; }
  [[nodiscard]] quint16 contentPort() const { return contentPort_; }
  [[nodiscard]] Ports ports() const { return {productionPorts_, developmentPort_, contentPort_}; }

  // wss://localhost:<port>/ws, as the build settings name the game servers.
  [[nodiscard]] QUrl productionUrl(int index) const { return webSocketUrl(productionPort(index)); }
  [[nodiscard]] QUrl developmentUrl() const { return webSocketUrl(developmentPort_); }
  [[nodiscard]] QUrl contentBase() const;
  // The client's server list pointed at this running stand-in.
  [[nodiscard]] online::OnlineServerSettings onlineServerSettings() const {
    return {
        .productionServerUrls = {productionUrl(0).toString(), productionUrl(1).toString()},
        .developmentServerUrl = developmentUrl().toString(),
        .defaultServerUrl = {},
        .contentServerBase = contentBase().toString(),
    };
  }
  // https://localhost:<port><path>
  [[nodiscard]] static QUrl httpsUrl(quint16 port, const QString& path);
  [[nodiscard]] static QUrl webSocketUrl(quint16 port);
  [[nodiscard]] QString dataDir() const;

  // A client configuration that trusts the build's local authority and nothing else.
  [[nodiscard]] static QSslConfiguration trustedTls();

  // What a real online client needs to talk to this stand-in, where the test
  // wants neither the card catalogue read nor the card pictures set up.
  [[nodiscard]] online::OnlineGameClient::Dependencies onlineClientDependencies(online::Scheduler& scheduler) const;
  // The HTTP status a browser gets for a page of the stand-in, fetched, or posted
  // to as a form when `form` holds the form's encoded fields.
  static int browse(const QUrl& url, const QByteArray& form = {});

 private:
  bool readReadyLine();
  void launch(const QString& productionPorts, const QString& developmentPort, const QString& contentPort);

  QTemporaryDir dataRoot_;
  QProcess process_;
  QByteArray output_;
  QStringList extraArguments_;
  std::array<quint16, 2> productionPorts_{};
  quint16 developmentPort_ = 0;
  quint16 contentPort_ = 0;
};

}  // namespace zelk::test
