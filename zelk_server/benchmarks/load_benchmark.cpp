// One client's ping round trips against a running zelk_server while others load it:
// six clients guess passwords as fast as they are answered and one sends a 4 MiB
// message, in the client's 512 KiB frames, again each time the previous one is
// answered. The pings must stay quick, whatever the others cost.
// ZELK_BENCHMARK_SERVER names another server executable.
#include "zelk_build_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace load_benchmark {

// The benchmark program's one application object, whichever benchmark made it first.
QCoreApplication& application() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  return *QCoreApplication::instance();
}

QSslConfiguration trustedTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromPath(
      QString::fromUtf8(zelk::build::trustedCaFile.data(), static_cast<qsizetype>(zelk::build::trustedCaFile.size()))));
  return tls;
}

struct Server {
  Server() {
    application();
    QString program = qEnvironmentVariable("ZELK_BENCHMARK_SERVER");
    if (program.isEmpty()) program = QStringLiteral(ZELK_SERVER_EXECUTABLE);
    process.setProgram(program);
    process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                          QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                          QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data"))});
    process.start();
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral(R"(production=(\d+),)"));
    while (process.waitForReadyRead(15'000)) {
      output += process.readAllStandardOutput();
      if (const auto match = ready.match(QString::fromUtf8(output)); match.hasMatch()) {
        port = static_cast<quint16>(match.captured(1).toUInt());
        return;
      }
    }
    throw std::runtime_error("the stand-in did not start: " + output.toStdString());
  }
  ~Server() {
    process.terminate();
    if (!process.waitForFinished(5'000)) process.kill();
  }

  QTemporaryDir folder;
  QProcess process;
  quint16 port = 0;
};


QByteArray maskedFrame(char first, const QByteArray& payload) {
  QByteArray frame;
  frame += first;
  if (payload.size() < 126) {
    frame += char(0x80 | payload.size());
  } else if (payload.size() < 65'536) {
    frame += char(0x80 | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xff);
  } else {
    frame += char(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += char((quint64(payload.size()) >> shift) & 0xff);
  }
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  frame.append(mask, 4);
  const qsizetype head = frame.size();
  frame.resize(head + payload.size());
  for (qsizetype index = 0; index < payload.size(); ++index) frame[head + index] = char(payload[index] ^ mask[index % 4]);
  return frame;
}

QByteArray maskedText(const QByteArray& payload) { return maskedFrame(char(0x81), payload); }

// What the client's web socket puts in one frame of a larger message.
constexpr qsizetype clientFrameBytes = 512 * 1024;

// A text message in frames of at most `frameBytes`, as a web-socket client sends a large one.
QByteArray maskedTextFrames(const QByteArray& payload, qsizetype frameBytes) {
  QByteArray frames;
  for (qsizetype at = 0; at < payload.size(); at += frameBytes) {
    const bool first = at == 0;
    const bool last = at + frameBytes >= payload.size();
    frames += maskedFrame(char((last ? 0x80 : 0x00) | (first ? 0x1 : 0x0)), payload.mid(at, frameBytes));
  }
  return frames;
}

// One client connection: TLS, the upgrade, then the server's text frames one by one.
class Client {
 public:
  explicit Client(quint16 port) {
    socket_.setSslConfiguration(trustedTls());
    QObject::connect(&socket_, &QSslSocket::connected,
                     [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] {
      socket_.write("GET /ws?clientVersion=0.14.0&clientPlatform=windows&protocolVersion=176 HTTP/1.1\r\n"
                    "Host: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    socket_.connectToHostEncrypted(QStringLiteral("localhost"), port);
  }

  std::function<void(const QByteArray&)> onText;
  void sendFrame(const QByteArray& frame) { socket_.write(frame); }
  void sendText(const QByteArray& text) { sendFrame(maskedText(text)); }
  void close() { socket_.abort(); }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end < 0) return;
      if (!buffer_.startsWith("HTTP/1.1 101")) throw std::runtime_error("no upgrade: " + buffer_.left(end).toStdString());
      buffer_.remove(0, end + 4);
      upgraded_ = true;
    }
    while (buffer_.size() >= 2) {
      qsizetype length = static_cast<unsigned char>(buffer_[1]) & 0x7f;
      qsizetype head = 2;
      if (length == 126) {
        if (buffer_.size() < 4) return;
        length = (static_cast<unsigned char>(buffer_[2]) << 8) | static_cast<unsigned char>(buffer_[3]);
        head = 4;
      } else if (length == 127) {
        throw std::runtime_error("unexpected large frame");
      }
      if (buffer_.size() < head + length) return;
      const QByteArray payload = buffer_.mid(head, length);
      buffer_.remove(0, head + length);
      if (onText) onText(payload);
    }
  }

  QSslSocket socket_;
  QByteArray buffer_;
  bool upgraded_ = false;
};

void waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) throw std::runtime_error("timed out");
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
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
      if (running) rawSender->sendFrame(largeFrame);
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
    rawSender->sendFrame(largeFrame);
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
