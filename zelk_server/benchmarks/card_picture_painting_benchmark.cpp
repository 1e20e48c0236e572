// The stand-in's first start as `make run` makes it: a fresh data folder, the whole card
// pool, every picture painted before the ready line (`--pictures-before-ready`). Then a
// second start over the same folder, which reads the pictures it kept. Both are timed from
// the process start to its ready line; the process's processor time shows how many cores
// the painting kept busy.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace {

QCoreApplication& paintingApplication() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  return *QCoreApplication::instance();
}

// utime + stime of a process and its threads, in milliseconds.
double processCpuMs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / 100.0;
}

struct StartFigures {
  double wallMs = 0;
  double cpuMs = 0;
};

// Starts the stand-in over the data folder, waits for its ready file, and stops it.
StartFigures startOnce(const QString& dataDir) {
  paintingApplication();
  const QString readyFile = QDir(dataDir).filePath(QStringLiteral("../ready"));
  QFile::remove(readyFile);
  QProcess process;
  process.setProgram(QStringLiteral(ZELK_SERVER_EXECUTABLE));
  process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                        QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                        QStringLiteral("--data-dir"), dataDir, QStringLiteral("--ready-file"), readyFile,
                        QStringLiteral("--card-catalog"), QStringLiteral("pool"),
                        QStringLiteral("--pictures-before-ready")});
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  process.start();
  if (!process.waitForStarted(10'000)) throw std::runtime_error("the stand-in did not start");
  while (QFileInfo(readyFile).size() == 0) {
    if (process.state() == QProcess::NotRunning) throw std::runtime_error("the stand-in ended before it was ready");
    if (clock.elapsed() > 600'000) throw std::runtime_error("the stand-in was not ready within 10 minutes");
    QThread::msleep(10);
  }
  const StartFigures figures{static_cast<double>(clock.elapsed()), processCpuMs(process.processId())};
  process.terminate();
  if (!process.waitForFinished(10'000)) process.kill();
  return figures;
}

qint64 folderBytes(const QString& folder, int* files) {
  qint64 bytes = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (!it.fileName().endsWith(QLatin1String(".jpg"))) continue;
    bytes += it.fileInfo().size();
    ++*files;
  }
  return bytes;
}

void BM_StandinFirstStartPaintsEveryPoolPicture(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir root;
    const QString dataDir = QDir(root.path()).filePath(QStringLiteral("data"));
    const auto first = startOnce(dataDir);
    const auto second = startOnce(dataDir);
    int files = 0;
    const auto bytes = folderBytes(dataDir, &files);
    state.SetIterationTime(first.wallMs / 1000.0);
    state.counters["first_start_ms"] = first.wallMs;
    state.counters["first_start_cpu_ms"] = first.cpuMs;
    state.counters["second_start_ms"] = second.wallMs;
    state.counters["pictures"] = files;
    state.counters["picture_mb"] = static_cast<double>(bytes) / 1e6;
  }
}
BENCHMARK(BM_StandinFirstStartPaintsEveryPoolPicture)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
