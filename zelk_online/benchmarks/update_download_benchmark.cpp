// Throughput of the updater's file download from the stand-in content server,
// resuming a cut download, against curl fetching the same file.
#include "updates/update_installer.h"

#include "zelk_build_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <sodium.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace zelk::online;

// The file holds 52,428,800 bytes and the cut falls at 26,214,400, so a resumed download has
// exactly half of it left to fetch.
constexpr qint64 fileBytes = 50 * 1024 * 1024;
constexpr qint64 cutAt = fileBytes / 2;

QCoreApplication& application() {
  // QCoreApplication keeps a reference to argc and the argv pointer, so both are static and
  // initialised before the application that uses them.
  static int argc = 1;
  static char name[] = "zelk_online_benchmarks";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

QString caFile() {
  // The size is passed along with the pointer, so the conversion does not depend on a terminating
  // zero.
  return QString::fromUtf8(zelk::build::trustedCaFile.data(), static_cast<qsizetype>(zelk::build::trustedCaFile.size()));
}

// A stand-in serving one 50 MiB release file, signed by a key made here.
struct ContentServer {
  ContentServer() {
    application();
    QByteArray content(fileBytes, Qt::Uninitialized);
    // The fixed seed 7 gives the same bytes in every run. Filling goes by 4-byte words, 13,107,200
    // of them, which covers the uninitialised buffer exactly because 50 MiB divides by four;
    // another size could leave a tail unfilled.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
    QDir().mkpath(folder.filePath(QStringLiteral("release")));
    writeFile(folder.filePath(QStringLiteral("release/big.bin")), content);
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    // libsodium must be initialised before the random bytes are drawn. A repeated call answers 1,
    // so only a negative result counts as failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not initialise");
    randombytes_buf(seed.data(), static_cast<std::size_t>(seed.size()));
    writeFile(folder.filePath(QStringLiteral("seed.b64")), seed.toBase64());
    // Kept so that a benchmark can cut a partial file from it without reading the disk. QByteArray
    // shares its data, so this costs no second 50 MiB.
    source = content;
    file.path = QStringLiteral("big.bin");
    file.sizeBytes = fileBytes;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELK_STANDIN_UPDATE_RELEASE_DIR"), folder.filePath(QStringLiteral("release")));
    environment.insert(QStringLiteral("ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE"), folder.filePath(QStringLiteral("seed.b64")));
    environment.insert(QStringLiteral("ZELK_STANDIN_UPDATE_SIGNING_KEY_ID"), QStringLiteral("zelk-test-benchmark"));
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(ZELK_SERVER_EXECUTABLE));
    // The ports are given as 0, and the content port actually in use is read back from the process
    // output below.
    process.setArguments({QStringLiteral("--production-ports"), QStringLiteral("0,0"), QStringLiteral("--development-port"),
                          QStringLiteral("0"), QStringLiteral("--content-port"), QStringLiteral("0"),
                          QStringLiteral("--data-dir"), folder.filePath(QStringLiteral("data"))});
    process.start();
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral(R"(content=(\d+))"));
    // Output is gathered across reads because the line with the port may arrive in pieces. The 15
    // seconds apply to each wait for output, not to the whole start; a wait that ends without
    // output leaves the loop for the throw.
    while (process.waitForReadyRead(15'000)) {
      output += process.readAllStandardOutput();
      if (const auto match = ready.match(QString::fromUtf8(output)); match.hasMatch()) {
        url = QUrl(QStringLiteral("https://localhost:%1/download/windows/files/big.bin").arg(match.captured(1)));
        return;
      }
    }
    throw std::runtime_error("the stand-in did not start: " + output.toStdString());
  }

  ~ContentServer() {
    process.terminate();
    // The process gets five seconds to end by itself before it is killed.
    if (!process.waitForFinished(5'000)) process.kill();
  }

  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    // A short write counts as a failure too, so a truncated file does not go on to distort a
    // measurement.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
      throw std::runtime_error("cannot write " + path.toStdString());
    }
  }

  // Declared before the process and therefore destroyed after it: the directory is removed once
  // the server that works in it is gone.
  QTemporaryDir folder;
  QProcess process;
  QByteArray source;
  DownloadManifestFile file;
  QUrl url;
};

ContentServer& server() {
  // Built at the first call and shared by all three benchmarks. They call this before their timing
  // loop, so making the file and starting the server stay out of the figures. If construction
  // throws, the next call tries again.
  static ContentServer instance;
  return instance;
}

void BM_UpdaterResumesACutDownload(benchmark::State& state) {
  ContentServer& content = server();
  QNetworkAccessManager network;
  UpdateService::Settings settings;
  settings.manifestLocation = content.url.resolved(QUrl(QStringLiteral("/download/manifest.json"))).toString();
  settings.http = UpdateHttpSettings::forBuild(&network);
  const UpdateInstaller installer(UpdateService(settings), {});
  const QString target = content.folder.filePath(QStringLiteral("downloaded.bin"));
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    // Each round starts from the first half of the file under the target's name plus ".part". It
    // is written anew with the clock paused, since the round before has completed its download.
    ContentServer::writeFile(target + QStringLiteral(".part"), content.source.left(cutAt));
    state.ResumeTiming();

    QFuture<void> done = installer.defaultDownloadFile(content.file, content.url, target, {});
    QEventLoop loop;
    done.then(&loop, [&loop] { loop.quit(); }).onFailed(&loop, [&loop] { loop.quit(); });
    // The loop lets network events run on this thread while the download is pending. Success and
    // failure both quit it. A quit that comes before exec has no effect, so a future that is
    // already finished must skip the loop or it would wait for good.
    if (!done.isFinished()) loop.exec();
    done.waitForFinished();  // rethrows a failure
  }
  // Just the fetched half counts: five rounds give 5 × 26,214,400 = 131,072,000 bytes. Counting
  // the whole file would double the reported rate.
  state.SetBytesProcessed(state.iterations() * (fileBytes - cutAt));
}
// Real time is measured because the work is spread over the network and another process, which
// this thread's CPU time would miss.
BENCHMARK(BM_UpdaterResumesACutDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_UpdaterDownloadsTheWholeFile(benchmark::State& state) {
  ContentServer& content = server();
  QNetworkAccessManager network;
  UpdateService::Settings settings;
  settings.manifestLocation = content.url.toString();
  settings.http = UpdateHttpSettings::forBuild(&network);
  const UpdateInstaller installer(UpdateService(settings), {});
  const QString target = content.folder.filePath(QStringLiteral("whole.bin"));
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    // A leftover partial file would turn this into a resumed download, so it is removed along with
    // the target.
    QFile::remove(target + QStringLiteral(".part"));
    state.ResumeTiming();
    QFuture<void> done = installer.defaultDownloadFile(content.file, content.url, target, {});
    QEventLoop loop;
    done.then(&loop, [&loop] { loop.quit(); }).onFailed(&loop, [&loop] { loop.quit(); });
    if (!done.isFinished()) loop.exec();
    done.waitForFinished();
  }
  state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_UpdaterDownloadsTheWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// curl's own measure of its transfer, without its start-up.
void BM_CurlDownloadsTheWholeFile(benchmark::State& state) {
  ContentServer& content = server();
  double seconds = 0;
  for (auto _ : state) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("--cacert"), caFile(), QStringLiteral("-w"),
                                        QStringLiteral("%{time_total} %{time_starttransfer} %{size_download}"),
                                        content.url.toString()});
    // curl exits with 0 on an HTTP error page unless told otherwise, so the exit code alone does
    // not prove the file arrived; the size check below does.
    if (!curl.waitForFinished(60'000) || curl.exitCode() != 0) {
      state.SkipWithError("curl failed");
      return;
    }
    const QStringList figures = QString::fromUtf8(curl.readAllStandardOutput()).split(QLatin1Char(' '));
    // An absent third figure reads as an empty string and converts to 0, so malformed output is
    // refused here as well.
    if (figures.value(2).toLongLong() != fileBytes) {
      state.SkipWithError("curl fetched the wrong size");
      return;
    }
    seconds += figures.value(0).toDouble();
  }
  // Five transfers of 52,428,800 bytes with a summed curl time of 2.5 seconds give 104,857,600
  // bytes per second. The rate from SetBytesProcessed uses the wall clock instead and so includes
  // starting the process.
  state.counters["curl_bytes_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * fileBytes) / seconds);
  state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_CurlDownloadsTheWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
