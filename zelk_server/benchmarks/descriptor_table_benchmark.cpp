// A stand-in held to the common limit of 1,024 open descriptors (soft and hard, so that
// it cannot raise it) meets 1,100 web sockets from 20 addresses that never sign in nor
// send anything. Prints another client's ping round trips meanwhile, the CPU of the
// event loop and of the sockets' threads while the silent sockets stay, how long a
// rightful client then takes to be greeted, and the stand-in's peak memory.
// ZELK_BENCHMARK_SERVER names another server executable to compare against.
#include "zelk_build_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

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

// utime + stime of a process's thread, in milliseconds, from its stat line.
double cpuMsOf(const QString& statPath) {
  QFile stat(statPath);
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / 100.0;
}

// The event loop is the process's first thread.
double loopCpuMs(qint64 pid) { return cpuMsOf(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)); }

double socketThreadsCpuMs(qint64 pid) {
  double total = 0;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const auto& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
    if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("zelk-sockets")) {
      total += cpuMsOf(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
    }
  }
  return total;
}

double peakMemoryMiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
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
    process.setChildProcessModifier([] {
      const rlimit limit{serverDescriptors, serverDescriptors};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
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
  frame += char(0x80 | payload.size());  // the pings are short
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  frame.append(mask, 4);
  for (qsizetype index = 0; index < payload.size(); ++index) frame += char(payload[index] ^ mask[index % 4]);
  return frame;
}

// TLS, the upgrade, then the server's text frames one by one; from a given loopback address.
class Client {
 public:
  Client(quint16 port, const QString& from) {
    socket_.setSslConfiguration(trustedTls());
    socket_.bind(QHostAddress(from));
    QObject::connect(&socket_, &QSslSocket::connected,
                     [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] {
      socket_.write("GET /ws?clientVersion=0.14.0&clientPlatform=windows&protocolVersion=176 HTTP/1.1\r\n"
                    "Host: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    });
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] { read(); });
    socket_.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port, QStringLiteral("localhost"));
  }

  std::function<void(const QByteArray&)> onText;
  [[nodiscard]] bool greeted() const { return greeted_; }
  [[nodiscard]] bool closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  void sendText(const QByteArray& text) { socket_.write(maskedText(text)); }
  void close() { socket_.abort(); }

 private:
  void read() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
      const qsizetype end = buffer_.indexOf("\r\n\r\n");
      if (end < 0) return;
      if (!buffer_.startsWith("HTTP/1.1 101")) {
        socket_.abort();
        return;
      }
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
        if (buffer_.size() < 10) return;
        length = 0;
        for (int index = 2; index < 10; ++index) length = (length << 8) | static_cast<unsigned char>(buffer_[index]);
        head = 10;
      }
      if (buffer_.size() < head + length) return;
      const QByteArray payload = buffer_.mid(head, length);
      buffer_.remove(0, head + length);
      if (payload.contains("\"connected\"")) greeted_ = true;
      if (onText) onText(payload);
    }
  }

  QSslSocket socket_;
  QByteArray buffer_;
  bool upgraded_ = false;
  bool greeted_ = false;
};

// Turns the event loop until `condition` holds or `timeoutMs` pass; whether it held.
bool turnUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

void BM_SilentWebSocketsAtADescriptorLimit(benchmark::State& state) {
  // The benchmark's own side needs more than the stand-in may have.
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  if (own.rlim_max < 2 * silentSockets + 256) {
    state.SkipWithError("the hard limit of descriptors is too low for the benchmark's own side");
    return;
  }
  own.rlim_cur = own.rlim_max;
  setrlimit(RLIMIT_NOFILE, &own);
  Server server;
  const qint64 pid = server.process.processId();
  for (auto _ : state) {
    // Another client pings all along, as soon as each answer comes.
    std::vector<double> roundTripsMs;
    QElapsedTimer sentAt;
    bool pinging = true;
    Client pinger(server.port, QStringLiteral("127.0.0.1"));
    pinger.onText = [&](const QByteArray& text) {
      if (text.contains("\"connected\"") || text.contains("\"pong\"")) {
        if (text.contains("\"pong\"")) roundTripsMs.push_back(static_cast<double>(sentAt.nsecsElapsed()) / 1e6);
        if (!pinging) return;
        sentAt.start();
        pinger.sendText(R"({"type":"ping","payload":{},"requestId":"p"})");
      }
    };
    if (!turnUntil([&] { return pinger.greeted(); }, 10'000)) throw std::runtime_error("the pinger was not greeted");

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
      if (silent.size() % 50 == 0) turnUntil(settled, 1'500);
    }
    const bool allSettled = turnUntil(settled, 1'500);
    const double connectingSeconds = static_cast<double>(connecting.elapsed()) / 1000.0;
    roundTripsMs.clear();

    // The window: the silent sockets stay, the pinger goes on.
    const double loopBefore = loopCpuMs(pid);
    const double socketsBefore = socketThreadsCpuMs(pid);
    QElapsedTimer window;
    window.start();
    turnUntil([] { return false; }, 3'000);
    const double seconds = static_cast<double>(window.elapsed()) / 1000.0;
    const double loopMs = loopCpuMs(pid) - loopBefore;
    const double socketsMs = socketThreadsCpuMs(pid) - socketsBefore;

    QElapsedTimer rightfulClock;
    rightfulClock.start();
    Client rightful(server.port, QStringLiteral("127.0.0.1"));
    const bool in = turnUntil([&] { return rightful.greeted(); }, 10'000);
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
    state.counters["peak_memory_mib"] = peakMemoryMiB(pid);
    for (auto& client : silent) client->close();
  }
}
BENCHMARK(BM_SilentWebSocketsAtADescriptorLimit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace descriptor_table_benchmark
