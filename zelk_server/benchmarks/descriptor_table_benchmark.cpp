// A stand-in held to the common limit of 1,024 open descriptors (soft and hard, so that
// it cannot raise it) meets 1,100 web sockets from 20 addresses that never sign in nor
// send anything. Prints another client's ping round trips meanwhile, the CPU of the
// event loop and of the sockets' threads while the silent sockets stay, how long a
// rightful client then takes to be greeted, and the stand-in's peak memory.
//
// BM_FinishedSilentHandshakesAtADescriptorLimit: the same stand-in meets 987 TLS
// connections from 60 addresses that finish their handshake and then send nothing (no
// upgrade, no request). Prints a connected client's ping round trips meanwhile, how many
// of the silent connections the stand-in holds, and how 28 rightful clients, one after
// the other, fare: how many are greeted within a second, and how long they take.
// ZELK_BENCHMARK_SERVER names another server executable to compare against.
#include "standin_benchmark_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslSocket>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace descriptor_table_benchmark {

constexpr int silentSockets = 1'100;
constexpr int silentSources = 20;
constexpr rlim_t serverDescriptors = 1'024;

using standin_benchmark_support::runUntil;
using standin_benchmark_support::Server;
using Client = standin_benchmark_support::TextClient;

// The benchmark's own side needs more descriptors than the stand-in may have: false, the
// benchmark skipped, when the hard limit does not allow `needed`.
bool raiseOwnDescriptors(benchmark::State& state, rlim_t needed) {
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_max < needed) {
    state.SkipWithError("the hard limit of descriptors is too low for the benchmark's own side");
    return false;
  }
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
  return true;
}

// Another client that pings all along, as soon as each answer comes, keeping the round trips.
struct Pinger {
  explicit Pinger(quint16 port) : client(port, QStringLiteral("127.0.0.1")) {
    client.onText = [this](const QByteArray& text) {
      if (!text.contains("\"connected\"") && !text.contains("\"pong\"")) return;
      if (text.contains("\"pong\"")) roundTripsMs.push_back(static_cast<double>(sentAt.nsecsElapsed()) / 1e6);
      if (!pinging) return;
      sentAt.start();
      client.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
    };
    if (!runUntil([this] { return client.greeted(); }, 10'000)) throw std::runtime_error("the pinger was not greeted");
  }

  Client client;
  std::vector<double> roundTripsMs;
  QElapsedTimer sentAt;
  bool pinging = true;
};

void BM_SilentWebSocketsAtADescriptorLimit(benchmark::State& state) {
  if (!raiseOwnDescriptors(state, 2 * silentSockets + 256)) return;
  Server server([] {
    const rlimit limit{serverDescriptors, serverDescriptors};
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  for (auto _ : state) {
    Pinger pinger(server.port);
    auto& roundTripsMs = pinger.roundTripsMs;
    auto& pinging = pinger.pinging;

    // In waves, each in before the next, as programs come back one after another rather
    // than all in the same instant (where the bound on handshakes alone would hold them).
    std::vector<std::unique_ptr<Client>> silent;
    const auto settled = [&] {
      return std::all_of(silent.begin(), silent.end(), [](const auto& client) { return client->greeted() || client->closed(); });
    };
    // A wave the stand-in does not take in within a moment is left as it is: the silent
    // sockets must stay within their idle time-out (a minute) until the window ends.
    QElapsedTimer connecting;
    connecting.start();
    for (int index = 0; index < silentSockets; ++index) {
      silent.push_back(std::make_unique<Client>(server.port, QStringLiteral("127.0.0.%1").arg(2 + index % silentSources)));
      if (silent.size() % 50 == 0) runUntil(settled, 1'500);
    }
    const bool allSettled = runUntil(settled, 1'500);
    const double connectingSeconds = static_cast<double>(connecting.elapsed()) / 1000.0;
    roundTripsMs.clear();

    // The window: the silent sockets stay, the pinger goes on.
    const double loopBefore = server.loopCpuSeconds();
    const double socketsBefore = server.socketThreadsCpuSeconds();
    QElapsedTimer window;
    window.start();
    runUntil([] { return false; }, 3'000);
    const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
    const double loopMs = (server.loopCpuSeconds() - loopBefore) * 1000.0;
    const double socketsMs = (server.socketThreadsCpuSeconds() - socketsBefore) * 1000.0;

    QElapsedTimer rightfulClock;
    rightfulClock.start();
    Client rightful(server.port, QStringLiteral("127.0.0.1"));
    const bool in = runUntil([&] { return rightful.greeted(); }, 10'000);
    const double rightfulMs = in ? static_cast<double>(rightfulClock.elapsed()) : -1;
    pinging = false;

    std::sort(roundTripsMs.begin(), roundTripsMs.end());
    const auto at = [&](double quantile) {
      return roundTripsMs.empty() ? -1.0 : roundTripsMs[static_cast<std::size_t>(quantile * (roundTripsMs.size() - 1))];
    };
    state.counters["silent_held"] = static_cast<double>(std::count_if(
        silent.begin(), silent.end(), [](const auto& client) { return client->greeted() && !client->closed(); }));
    state.counters["silent_unanswered"] = static_cast<double>(std::count_if(
        silent.begin(), silent.end(), [](const auto& client) { return !client->greeted() && !client->closed(); }));
    state.counters["connecting_s"] = connectingSeconds;
    state.counters["all_answered"] = allSettled ? 1 : 0;
    state.counters["ping_p50_ms"] = at(0.50);
    state.counters["ping_p99_ms"] = at(0.99);
    state.counters["ping_max_ms"] = at(1.0);
    state.counters["loop_cpu_pct"] = loopMs / 10.0 / seconds;
    state.counters["socket_threads_cpu_pct"] = socketsMs / 10.0 / seconds;
    state.counters["rightful_client_ms"] = rightfulMs;
    state.counters["peak_memory_mib"] = server.peakMemoryMiB();
    for (auto& client : silent) client->close();
  }
}
BENCHMARK(BM_SilentWebSocketsAtADescriptorLimit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A connection that finishes its TLS handshake and then says nothing.
class SilentTls {
 public:
  SilentTls(quint16 port, const QString& from) {
    socket_.setSslConfiguration(standin_benchmark_support::trustedTls());
    socket_.bind(QHostAddress(from));
    socket_.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, QStringLiteral("localhost"));
  }
  [[nodiscard]] bool encrypted() const { return socket_.isEncrypted(); }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  void close() { socket_.abort(); }

 private:
  QSslSocket socket_;
};

void BM_FinishedSilentHandshakesAtADescriptorLimit(benchmark::State& state) {
  constexpr int silentConnections = 987;
  constexpr int sources = 60;
  constexpr int rightfulClients = 28;
  if (!raiseOwnDescriptors(state, 2 * silentConnections + 256)) return;
  Server server([] {
    const rlimit limit{serverDescriptors, serverDescriptors};
    setrlimit(RLIMIT_NOFILE, &limit);
  });
  for (auto _ : state) {
    Pinger pinger(server.port);
    auto& roundTripsMs = pinger.roundTripsMs;
    auto& pinging = pinger.pinging;

    std::vector<std::unique_ptr<SilentTls>> silent;
    const auto settled = [&] {
      return std::all_of(silent.begin(), silent.end(), [](const auto& client) { return client->encrypted() || client->closed(); });
    };
    for (int index = 0; index < silentConnections; ++index) {
      silent.push_back(std::make_unique<SilentTls>(server.port, QStringLiteral("127.0.0.%1").arg(2 + index % sources)));
      if (silent.size() % 50 == 0) runUntil(settled, 1'500);
    }
    runUntil(settled, 1'500);
    const auto held = [&] {
      return static_cast<double>(std::count_if(silent.begin(), silent.end(),
                                               [](const auto& client) { return client->encrypted() && !client->closed(); }));
    };
    const double heldAtFlood = held();
    roundTripsMs.clear();

    // Rightful clients from the addresses of the flood and from elsewhere, one by one.
    std::vector<double> rightfulMs;
    int rightfulIn = 0;
    for (int index = 0; index < rightfulClients; ++index) {
      const auto from = index % 2 == 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.%1").arg(2 + index % sources);
      QElapsedTimer clock;
      clock.start();
      Client rightful(server.port, from);
      if (runUntil([&] { return rightful.greeted(); }, 1'000)) {
        ++rightfulIn;
        rightfulMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      }
      rightful.close();
      runUntil([] { return false; }, 50);
    }
    pinging = false;
    std::sort(roundTripsMs.begin(), roundTripsMs.end());
    std::sort(rightfulMs.begin(), rightfulMs.end());
    const auto at = [](const std::vector<double>& values, double quantile) {
      return values.empty() ? -1.0 : values[static_cast<std::size_t>(quantile * static_cast<double>(values.size() - 1))];
    };
    state.counters["silent_held_at_flood"] = heldAtFlood;
    state.counters["silent_held_after"] = held();
    state.counters["ping_p50_ms"] = at(roundTripsMs, 0.50);
    state.counters["ping_p99_ms"] = at(roundTripsMs, 0.99);
    state.counters["ping_max_ms"] = at(roundTripsMs, 1.0);
    state.counters["rightful_in"] = rightfulIn;
    state.counters["rightful_of"] = rightfulClients;
    state.counters["rightful_p50_ms"] = at(rightfulMs, 0.50);
    state.counters["rightful_max_ms"] = at(rightfulMs, 1.0);
    state.counters["peak_memory_mib"] = server.peakMemoryMiB();
    for (auto& client : silent) client->close();
  }
}
BENCHMARK(BM_FinishedSilentHandshakesAtADescriptorLimit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace descriptor_table_benchmark
