// What setting up connections costs the stand-in's event loop, while another client
// pings from a thread of its own (so that the benchmark's own work does not delay it):
//  - churn: 20 clients from 60 loopback addresses connect (TLS and the upgrade), take
//    their greeting and close, again and again, as fast as they are served;
//  - flood: one address opens TCP connections as fast as it can and sends nothing,
//    while a newcomer from another address connects every half second.
// Prints the pinger's round trips (p50/p99/max), the loop's CPU per connection, the
// sockets' threads' CPU, how long newcomers took, and the stand-in's peak memory.
// ZELK_BENCHMARK_SERVER names another server executable to compare against.
#include "standin_benchmark_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace connection_setup_benchmark {

using standin_benchmark_support::runUntil;
using standin_benchmark_support::Server;
using Client = standin_benchmark_support::TextClient;

double quantile(std::vector<double> values, double at) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(at * static_cast<double>(values.size() - 1))];
}

// A signed-out client from 127.0.0.1 that pings 5 ms after each answer, on a thread of
// its own (its few pings a second leave the loop's CPU to the connections measured).
// Its round trips count while measuring.
class Pinger : public QThread {
 public:
  explicit Pinger(quint16 port) : port_(port) { QThread::start(); }
  ~Pinger() override {
    quit_.store(true);
    wait();
  }

  [[nodiscard]] bool greeted() const { return greeted_.load(); }
  void measure(bool on) { measuring_.store(on); }
  // The round trips measured so far, in milliseconds; taken once stopped.
  std::vector<double> takeRoundTrips() {
    quit_.store(true);
    wait();
    return std::move(roundTripsMs_);
  }

 private:
  void run() override {
    Client client(port_, QStringLiteral("127.0.0.1"));
    QElapsedTimer sentAt;
    client.onText = [&](const QByteArray& text) {
      if (text.contains("\"connected\"")) greeted_.store(true);
      if (text.contains("\"pong\"") && measuring_.load()) {
        roundTripsMs_.push_back(static_cast<double>(sentAt.nsecsElapsed()) / 1e6);
      }
      if (!text.contains("\"connected\"") && !text.contains("\"pong\"")) return;
      QTimer::singleShot(5, &client.context(), [&] {
        sentAt.start();
        client.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
      });
    };
    while (!quit_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    client.close();
  }

  quint16 port_;
  std::atomic<bool> quit_ = false;
  std::atomic<bool> greeted_ = false;
  std::atomic<bool> measuring_ = false;
  std::vector<double> roundTripsMs_;
};

void raiseOwnDescriptorLimit() {
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
}

struct Window {
  explicit Window(const Server& server)
      : server(server), loopBefore(server.loopCpuSeconds()), socketsBefore(server.socketThreadsCpuSeconds()) {
    clock.start();
  }
  [[nodiscard]] double seconds() const { return static_cast<double>(clock.elapsed()) / 1000.0; }
  [[nodiscard]] double loopMs() const { return (server.loopCpuSeconds() - loopBefore) * 1000.0; }
  [[nodiscard]] double socketsMs() const { return (server.socketThreadsCpuSeconds() - socketsBefore) * 1000.0; }
  const Server& server;
  double loopBefore;
  double socketsBefore;
  QElapsedTimer clock;
};

void BM_ClientsConnectingAndClosingFromManyAddresses(benchmark::State& state) {
  constexpr int clients = 20;
  constexpr int sources = 60;
  constexpr int runMs = 8'000;
  raiseOwnDescriptorLimit();
  Server server;
  for (auto _ : state) {
    Pinger pinger(server.port);
    if (!runUntil([&] { return pinger.greeted(); }, 10'000)) throw std::runtime_error("the pinger was not greeted");
    std::vector<std::unique_ptr<Client>> churn(clients);
    int greeted = 0;
    int next = 0;
    bool running = true;
    // Each client, once greeted or closed, makes way for the next in its slot, out of
    // its own signals; what is still posted goes with `posted` at the end.
    QObject posted;
    std::function<void(std::size_t)> connectOne = [&](std::size_t slot) {
      churn[slot] = std::make_unique<Client>(server.port, QStringLiteral("127.0.0.%1").arg(2 + next++ % sources));
      Client* client = churn[slot].get();
      const auto makeWay = [&, client, slot, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        if (client->greeted()) ++greeted;
        QMetaObject::invokeMethod(
            &posted,
            [&, slot] {
              churn[slot]->close();
              if (running) connectOne(slot);
            },
            Qt::QueuedConnection);
      };
      client->onText = [client, makeWay](const QByteArray&) {
        if (client->greeted()) makeWay();
      };
      client->onClosed = makeWay;
    };
    for (std::size_t slot = 0; slot < churn.size(); ++slot) connectOne(slot);
    runUntil([] { return false; }, 500);  // the clients get going
    greeted = 0;
    pinger.measure(true);
    const Window window(server);
    runUntil([] { return false; }, runMs);
    const double seconds = window.seconds();
    const double loopMs = window.loopMs();
    const double socketsMs = window.socketsMs();
    const int connections = greeted;
    running = false;
    const std::vector<double> roundTrips = pinger.takeRoundTrips();
    state.counters["connections_per_s"] = connections / seconds;
    state.counters["ping_p50_ms"] = quantile(roundTrips, 0.50);
    state.counters["ping_p99_ms"] = quantile(roundTrips, 0.99);
    state.counters["ping_max_ms"] = quantile(roundTrips, 1.0);
    state.counters["loop_cpu_pct"] = loopMs / 10.0 / seconds;
    state.counters["loop_ms_per_connection"] = connections > 0 ? loopMs / connections : -1;
    state.counters["socket_threads_cpu_pct"] = socketsMs / 10.0 / seconds;
    state.counters["peak_memory_mib"] = server.peakMemoryMiB();
    for (auto& client : churn) {
      if (client) client->close();
    }
  }
}
BENCHMARK(BM_ClientsConnectingAndClosingFromManyAddresses)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A TCP connection from `from` to 127.0.0.1:port, under way (non-blocking); -1 when none could be made.
int openSilent(quint16 port, in_addr_t from) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = from;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      (::connect(descriptor, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

void BM_SilentConnectionsFloodFromOneAddress(benchmark::State& state) {
  const int targetPerSecond = static_cast<int>(state.range(0));
  constexpr int runMs = 8'000;
  // The flood keeps this many of its connections open, closing its oldest past it.
  constexpr std::size_t heldAtMost = 2'000;
  raiseOwnDescriptorLimit();
  Server server;
  const in_addr_t flooder = inet_addr("127.0.0.2");
  for (auto _ : state) {
    Pinger pinger(server.port);
    if (!runUntil([&] { return pinger.greeted(); }, 10'000)) throw std::runtime_error("the pinger was not greeted");
    std::deque<int> held;
    qint64 opened = 0;
    std::vector<double> newcomerMs;
    int newcomersLeft = 0;
    std::unique_ptr<Client> newcomer;
    QElapsedTimer newcomerClock;
    int newcomerIndex = 0;
    pinger.measure(true);
    const Window window(server);
    QElapsedTimer run;
    run.start();
    QElapsedTimer lastNewcomer;
    lastNewcomer.start();
    while (run.elapsed() < runMs) {
      // Catch up with the target rate.
      const qint64 due = run.elapsed() * targetPerSecond / 1000;
      while (opened < due) {
        const int descriptor = openSilent(server.port, flooder);
        ++opened;
        if (descriptor < 0) continue;
        held.push_back(descriptor);
        if (held.size() > heldAtMost) {
          ::close(held.front());
          held.pop_front();
        }
      }
      if (newcomer && newcomer->greeted()) {
        newcomerMs.push_back(static_cast<double>(newcomerClock.elapsed()));
        newcomer.reset();
      } else if (newcomer && newcomerClock.elapsed() > 10'000) {
        ++newcomersLeft;
        newcomer.reset();
      }
      if (!newcomer && lastNewcomer.elapsed() >= 500) {
        lastNewcomer.start();
        newcomerClock.start();
        newcomer = std::make_unique<Client>(server.port, QStringLiteral("127.0.0.%1").arg(3 + newcomerIndex++ % 20));
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double seconds = window.seconds();
    const double loopMs = window.loopMs();
    const double socketsMs = window.socketsMs();
    const std::vector<double> roundTrips = pinger.takeRoundTrips();
    if (newcomer) ++newcomersLeft;
    newcomer.reset();
    for (const int descriptor : held) ::close(descriptor);
    state.counters["flood_per_s"] = static_cast<double>(opened) / seconds;
    state.counters["ping_p50_ms"] = quantile(roundTrips, 0.50);
    state.counters["ping_p99_ms"] = quantile(roundTrips, 0.99);
    state.counters["ping_max_ms"] = quantile(roundTrips, 1.0);
    state.counters["loop_cpu_pct"] = loopMs / 10.0 / seconds;
    state.counters["loop_ms_per_connection"] = opened > 0 ? loopMs / static_cast<double>(opened) : -1;
    state.counters["socket_threads_cpu_pct"] = socketsMs / 10.0 / seconds;
    state.counters["newcomer_p50_ms"] = quantile(newcomerMs, 0.50);
    state.counters["newcomer_max_ms"] = quantile(newcomerMs, 1.0);
    state.counters["newcomers_not_in"] = newcomersLeft;
    state.counters["peak_memory_mib"] = server.peakMemoryMiB();
  }
}
BENCHMARK(BM_SilentConnectionsFloodFromOneAddress)
    ->Arg(1'200)
    ->Arg(3'400)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace connection_setup_benchmark
