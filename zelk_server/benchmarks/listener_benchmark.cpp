// Connects per second and ping round trips against a running zelk_server, with a
// small hand-written web-socket client that sets TCP_NODELAY as most clients do.
// ZELK_BENCHMARK_SERVER names another server executable to compare against.
#include "zelk_build_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

namespace {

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

// utime + stime of a process, in milliseconds.
double cpuMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / 100.0;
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

QByteArray maskedText(const QByteArray& payload) {
  QByteArray frame;
  frame += char(0x81);
  if (payload.size() < 126) {
    frame += char(0x80 | payload.size());
  } else {
    frame += char(0x80 | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xff);
  }
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  frame.append(mask, 4);
  for (qsizetype index = 0; index < payload.size(); ++index) frame += char(payload[index] ^ mask[index % 4]);
  return frame;
}

// One client connection: TLS, the upgrade, then unmasked server text frames read one by one.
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
  [[nodiscard]] bool upgraded() const { return upgraded_; }
  void sendText(const QByteArray& text) { socket_.write(maskedText(text)); }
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

// TLS handshake, upgrade, greeting and close, one connection after another.
void BM_SequentialConnects(benchmark::State& state) {
  Server server;
  const double cpuBefore = cpuMs(server.process.processId());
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
  state.counters["server_cpu_ms_per_connect"] = (cpuMs(server.process.processId()) - cpuBefore) / std::max<double>(1, connects);
}
BENCHMARK(BM_SequentialConnects)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 clients, each sending a ping as soon as its previous pong arrives.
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
      auto client = std::make_unique<Client>(server.port);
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
    const double cpuBefore = cpuMs(server.process.processId());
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
    const double cpu = cpuMs(server.process.processId()) - cpuBefore;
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
