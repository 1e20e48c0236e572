// Connects per second and ping round trips against a running zelk_server, with a
// small hand-written web-socket client that sets TCP_NODELAY as most clients do.
// ZELK_BENCHMARK_SERVER names another server executable to compare against.
#include "standin_benchmark_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using standin_benchmark_support::runUntil;
using standin_benchmark_support::Server;
using Client = standin_benchmark_support::TextClient;

void waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  if (!runUntil(condition, timeoutMs)) throw std::runtime_error("timed out");
}

double cpuMs(const Server& server) { return server.processCpuSeconds() * 1000.0; }

// TLS handshake, upgrade, greeting and close, one connection after another.
void BM_SequentialConnects(benchmark::State& state) {
  Server server;
  const double cpuBefore = cpuMs(server);
  std::int64_t connects = 0;
  for (auto _ : state) {
    bool greeted = false;
    Client client(server.port);
    client.onText = [&](const QByteArray& text) { greeted = greeted || text.contains("\"connected\""); };
    waitUntil([&] { return greeted; }, 5'000);
    client.close();
    ++connects;
  }
  state.counters["connects_per_s"] = benchmark::Counter(static_cast<double>(connects), benchmark::Counter::kIsRate);
  state.counters["server_cpu_ms_per_connect"] = (cpuMs(server) - cpuBefore) / std::max<double>(1, connects);
}
BENCHMARK(BM_SequentialConnects)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 clients from 8 addresses, each sending a ping as soon as its previous pong arrives.
void BM_ConcurrentPings(benchmark::State& state) {
  constexpr int clients = 200;
  constexpr qint64 runMs = 5'000;
  Server server;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Client>> connections;
    std::vector<QElapsedTimer> sentAt(clients);
    std::vector<qint64> latenciesUs;
    int greeted = 0;
    bool running = false;
    for (int index = 0; index < clients; ++index) {
      // From a few loopback addresses: the stand-in holds only so many connections without
      // an account from any one source.
      auto client = std::make_unique<Client>(server.port, QStringLiteral("127.0.0.%1").arg(2 + index % 8));
      Client* raw = client.get();
      client->onText = [&, raw, index](const QByteArray& text) {
        if (text.contains("\"connected\"")) {
          ++greeted;
          return;
        }
        if (!text.contains("\"pong\"")) return;
        latenciesUs.push_back(sentAt[index].nsecsElapsed() / 1000);
        if (!running) return;
        sentAt[index].start();
        raw->sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
      };
      connections.push_back(std::move(client));
    }
    waitUntil([&] { return greeted == clients; }, 60'000);
    const double cpuBefore = cpuMs(server);
    QElapsedTimer run;
    run.start();
    running = true;
    for (int index = 0; index < clients; ++index) {
      sentAt[index].start();
      connections[index]->sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
    }
    while (run.elapsed() < runMs) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    running = false;
    const double seconds = static_cast<double>(run.elapsed()) / 1000.0;
    const double cpu = cpuMs(server) - cpuBefore;
    std::sort(latenciesUs.begin(), latenciesUs.end());
    const auto at = [&](double quantile) {
      return latenciesUs.empty() ? 0.0
                                 : static_cast<double>(latenciesUs[static_cast<std::size_t>(quantile * (latenciesUs.size() - 1))]) / 1000.0;
    };
    state.counters["pongs_per_s"] = static_cast<double>(latenciesUs.size()) / seconds;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["server_cpu_us_per_ping"] = cpu * 1000.0 / std::max<double>(1, latenciesUs.size());
    for (auto& connection : connections) connection->close();
  }
}
BENCHMARK(BM_ConcurrentPings)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
