// The stand-in's first start as `make run` makes it: a fresh data folder, the whole card
// pool, the ready line at once and every picture painted meanwhile (`--pictures-at-start`);
// a client asking for the picture manifest right after the ready line is answered once
// they are all painted. Beside it the start that paints every picture before its ready line
// (`--pictures-before-ready`, what later starts do when the cards or the painter changed),
// then a second start over the same folder, which reads the pictures it kept. The process's
// processor time shows how many cores the painting kept busy.
#include "content/card_picture_routes.h"
#include "content/pool_card_catalog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace {

// A GUI application without a window, as the stand-in's: the painter's fonts need one.
QCoreApplication& paintingApplication() {
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelk_server_benchmarks";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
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
  double manifestMs = 0;  // when asked for: the manifest answered, from the process start
  int listedPictures = 0;
};

quint16 contentPortOf(const QByteArray& readyLine) {
  const auto at = readyLine.indexOf("content=");
  return at < 0 ? 0 : static_cast<quint16>(readyLine.mid(at + 8).trimmed().toUInt());
}

// The combined picture manifest of the stand-in's content server, and how many pictures it lists.
int fetchManifest(quint16 port) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/assets/cards/manifest.json").arg(port)));
  request.setTransferTimeout(600'000);
  auto* reply = network.get(request);
  // The stand-in's own loopback certificate.
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) throw std::runtime_error("the picture manifest was not served");
  // Each picture once under "files", with its digest in quotes.
  return static_cast<int>(reply->readAll().count(".jpg\":\""));
}

// Starts the stand-in over the data folder with the pictures' option, waits for its ready
// file (and, when asked, the picture manifest), and stops it.
StartFigures startOnce(const QString& dataDir, const QString& picturesOption, bool askManifest = false) {
  paintingApplication();
  const QString readyFile = QDir(dataDir).filePath(QStringLiteral("../ready"));
  QFile::remove(readyFile);
  QProcess process;
  process.setProgram(QStringLiteral(ZELK_SERVER_EXECUTABLE));
  process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                        QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                        QStringLiteral("--data-dir"), dataDir, QStringLiteral("--ready-file"), readyFile,
                        QStringLiteral("--card-catalog"), QStringLiteral("pool"), picturesOption});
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
  StartFigures figures{static_cast<double>(clock.elapsed()), 0, 0, 0};
  if (askManifest) {
    QFile ready(readyFile);
    if (!ready.open(QIODevice::ReadOnly)) throw std::runtime_error("the ready file cannot be read");
    figures.listedPictures = fetchManifest(contentPortOf(ready.readAll()));
    figures.manifestMs = static_cast<double>(clock.elapsed());
  }
  figures.cpuMs = processCpuMs(process.processId());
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
    const auto first = startOnce(dataDir, QStringLiteral("--pictures-before-ready"));
    const auto second = startOnce(dataDir, QStringLiteral("--pictures-before-ready"));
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

void BM_StandinFirstStartReadyBeforeItsPictures(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir root;
    const QString dataDir = QDir(root.path()).filePath(QStringLiteral("data"));
    const auto first = startOnce(dataDir, QStringLiteral("--pictures-at-start"), true);
    if (first.listedPictures == 0) {
      state.SkipWithError("the manifest listed no picture");
      break;
    }
    state.SetIterationTime(first.wallMs / 1000.0);
    state.counters["ready_ms"] = first.wallMs;
    state.counters["manifest_ms"] = first.manifestMs;
    state.counters["cpu_ms"] = first.cpuMs;
    state.counters["listed_pictures"] = first.listedPictures;
  }
}
BENCHMARK(BM_StandinFirstStartReadyBeforeItsPictures)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One thread painting pool pictures of one size, as each painter of a first start does: the
// processor time of one picture, and its size.
void BM_PaintOnePoolPicture(benchmark::State& state) {
  paintingApplication();
  const auto cards = zelk::server::poolPictureCards();
  const QSize size = state.range(0) == 0 ? QSize(200, 280) : QSize(600, 838);
  std::size_t next = 0;
  double bytes = 0;
  for (auto _ : state) {
    const auto picture = zelk::server::renderCardPicture(cards[next++ % cards.size()].as_object(), size);
    bytes += static_cast<double>(picture.size());
  }
  state.counters["picture_kb"] = bytes / 1024.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintOnePoolPicture)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);

}  // namespace
