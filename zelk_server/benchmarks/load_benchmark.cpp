// One client's ping round trips against a running zelk_server while others load it:
// six clients guess passwords as fast as they are answered and one sends a 4 MiB
// message, in the client's 512 KiB frames, again each time the previous one is
// answered. The pings must stay quick, whatever the others cost.
// ZELK_BENCHMARK_SERVER names another server executable.
#include "standin_benchmark_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace load_benchmark {

using standin_benchmark_support::maskedTextFrames;
using standin_benchmark_support::Server;
using Client = standin_benchmark_support::TextClient;

// What the client's web socket puts in one frame of a larger message.
constexpr qsizetype clientFrameBytes = 512 * 1024;

void waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  if (!standin_benchmark_support::runUntil(condition, timeoutMs)) throw std::runtime_error("timed out");
}

// A ping text of about 4 MiB: an array of zeros in its payload.
QByteArray largePing() {
  QByteArray text = R"({"type":"ping","requestId":"large","payload":{"zeros":[0)";
  const qsizetype target = 4 * 1024 * 1024 - 8;
  text.reserve(target + 8);
  while (text.size() < target) text += ",0";
  text += "]}}";
  return text;
}

void BM_PingWhileOthersGuessPasswordsAndSendLargeFrames(benchmark::State& state) {
  constexpr int guessers = 6;
  constexpr qint64 runMs = 10'000;
  constexpr qint64 pingEveryMs = 20;
  Server server;
  const QByteArray largeFrame = maskedTextFrames(largePing(), clientFrameBytes);
  for (auto _ : state) {
    std::vector<std::unique_ptr<Client>> connections;
    int greeted = 0;
    bool running = false;
    std::int64_t guessesAnswered = 0;
    std::int64_t guessesRefused = 0;
    std::int64_t largeAnswered = 0;
    const auto greeting = [&](const QByteArray& text) {
      if (!text.contains("\"connected\"")) return false;
      ++greeted;
      return true;
    };
    for (int index = 0; index < guessers; ++index) {
      auto client = std::make_unique<Client>(server.port);
      Client* raw = client.get();
      const QByteArray guess = QByteArrayLiteral(R"({"type":"login","requestId":"g","payload":{"email":"victim)") +
                               QByteArray::number(index % 2) + R"(@example.test","password":"wrong guess"}})";
      client->onText = [&, raw, guess](const QByteArray& text) {
        if (greeting(text)) return;
        ++guessesAnswered;
        if (text.contains("too_many_attempts")) ++guessesRefused;
        if (running) raw->sendText(guess);
      };
      connections.push_back(std::move(client));
    }
    auto sender = std::make_unique<Client>(server.port);
    Client* rawSender = sender.get();
    sender->onText = [&](const QByteArray& text) {
      if (greeting(text)) return;
      if (!text.contains("\"large\"")) return;
      ++largeAnswered;
      if (running) rawSender->sendRaw(largeFrame);
    };
    connections.push_back(std::move(sender));
    std::vector<qint64> latenciesUs;
    QElapsedTimer sentAt;
    bool waiting = false;
    auto pinger = std::make_unique<Client>(server.port);
    pinger->onText = [&](const QByteArray& text) {
      if (greeting(text)) return;
      if (!text.contains("\"pong\"")) return;
      latenciesUs.push_back(sentAt.nsecsElapsed() / 1000);
      waiting = false;
    };
    waitUntil([&] { return greeted == guessers + 2; }, 60'000);

    running = true;
    for (int index = 0; index < guessers; ++index) {
      connections[static_cast<std::size_t>(index)]->sendText(
          QByteArrayLiteral(R"({"type":"login","requestId":"g","payload":{"email":"victim)") +
          QByteArray::number(index % 2) + R"(@example.test","password":"wrong guess"}})");
    }
    rawSender->sendRaw(largeFrame);
    QElapsedTimer run;
    run.start();
    QElapsedTimer sinceLastPing;
    sinceLastPing.start();
    while (run.elapsed() < runMs) {
      if (!waiting && sinceLastPing.elapsed() >= pingEveryMs) {
        sinceLastPing.start();
        sentAt.start();
        waiting = true;
        pinger->sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    running = false;
    std::sort(latenciesUs.begin(), latenciesUs.end());
    const auto at = [&](double quantile) {
      return latenciesUs.empty() ? 0.0
                                 : static_cast<double>(latenciesUs[static_cast<std::size_t>(quantile * (latenciesUs.size() - 1))]) / 1000.0;
    };
    state.counters["pings"] = static_cast<double>(latenciesUs.size());
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = at(1.0);
    state.counters["guesses_answered"] = static_cast<double>(guessesAnswered);
    state.counters["guesses_refused"] = static_cast<double>(guessesRefused);
    state.counters["large_frames_answered"] = static_cast<double>(largeAnswered);
    for (auto& connection : connections) connection->close();
    pinger->close();
  }
}
BENCHMARK(BM_PingWhileOthersGuessPasswordsAndSendLargeFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace load_benchmark
