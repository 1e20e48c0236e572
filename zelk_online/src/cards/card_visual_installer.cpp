#include "card_visual_installer.h"

#include "json_errors.h"
#include "online/online_channel.h"
#include "online/online_errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QCoreApplication>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace zelk::online::cards {
namespace {

constexpr std::chrono::milliseconds firstByteTimeout{30000};
constexpr std::chrono::milliseconds reportInterval{100};

struct InstallTask {
  CardVisualSize size;
  std::string manifestKey;
  CardVisualManifestEntry entry;
  QString stem;
  QString target;

  [[nodiscard]] std::string installKey() const { return cardVisualSizeName(size).toStdString() + "/" + manifestKey; }

  static InstallTask fromManifest(const CardVisualManifestEntry& entry, const std::string& key, CardVisualSize size,
                                  const QString& pictureFolder) {
    const auto parts = QString::fromStdString(key).split(QLatin1Char('/'));
    // The key and hash become a path below the picture folder: only their plain forms.
    if (parts.size() != 2 || !parts[1].endsWith(QLatin1String(".jpg")) || !detail::isSafeManifestKey(key)) {
      throw protocol::FormatException("Invalid card visual path: " + key);
    }
    if (!detail::isSha256Text(entry.sha256)) throw protocol::FormatException("Invalid card visual hash for " + key + ".");
    InstallTask task{size, key, entry, parts[1].left(parts[1].size() - 4), {}};
    task.target = QStringLiteral("%1/%2/%3/%4_%5.jpg")
                      .arg(pictureFolder, cardVisualSizeName(size), parts[0], task.stem,
                           QString::fromStdString(entry.sha256));
    return task;
  }
};

boost::json::object loadInstalledState(const QString& file) {
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) return {};
  const auto bytes = input.readAll();
  boost::system::error_code failure;
  auto value = boost::json::parse(std::string_view(bytes.constData(), bytes.size()), failure);
  if (failure || !value.is_object()) return {};
  for (const auto& member : value.get_object()) {
    if (!member.value().is_string()) return {};
  }
  return std::move(value.get_object());
}

// Written whole under a name of its own, then put in place in one step: another program
// writing the same record at the same time leaves one whole record or the other.
void writeInstalledState(const QString& file, const boost::json::object& state) {
  QSaveFile output(file);
  const auto text = QByteArray::fromStdString(boost::json::serialize(state));
  if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit()) {
    throw std::runtime_error("Cannot write " + file.toStdString() + ".");
  }
}

// Every file below the folder, links passed over, in comparable form.
std::vector<QString> listFiles(const QString& folder) {
  std::vector<QString> files;
  QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files.push_back(it.next());
  return files;
}

void removeObsoleteFiles(const QString& pictureFolder, const std::map<CardVisualSize, CardVisualManifestData>& manifests) {
  std::set<QString> expected;
  for (const auto& [size, manifest] : manifests) {
    for (const auto& [key, entry] : manifest.files) {
      const auto stem = QString::fromStdString(key).chopped(4);
      expected.insert(QStringLiteral("%1/%2_%3.jpg")
                          .arg(cardVisualSizeName(size), stem, QString::fromStdString(entry.sha256))
                          .toLower());
    }
  }
  const auto prefix = detail::normalizedFilePath(pictureFolder) + QLatin1Char('/');
  for (const auto& file : listFiles(pictureFolder)) {
    auto relative = detail::normalizedFilePath(file);
    if (relative.startsWith(prefix)) relative = relative.mid(prefix.size());
    if (relative.endsWith(QLatin1String(".jpg")) && !expected.contains(relative)) QFile::remove(file);
  }
}

Future<int> streamOver(QNetworkAccessManager& network, const QSslConfiguration& tls, const QUrl& url,
                       std::chrono::milliseconds timeout, std::function<void(const QByteArray&)> onChunk) {
  QNetworkRequest request(url);
  request.setSslConfiguration(tls);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  auto* reply = network.get(request);
  Promise<int> done;
  auto timedOut = std::make_shared<bool>(false);
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    reply->abort();
  });
  timer->start(timeout);
  // Only the wait for the answer to begin is bounded; the body may take its time.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
  const auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, status, onChunk] {
    const auto chunk = reply->readAll();
    if (status() == 200 && !chunk.isEmpty()) onChunk(chunk);
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done, timedOut, status, onChunk, url]() mutable {
    reply->deleteLater();
    if (*timedOut) {
      done.rejectWith(TimeoutError("No answer from " + url.toString().toStdString() + ".", firstByteTimeout));
      return;
    }
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
        (status() == 200 && reply->error() != QNetworkReply::NoError)) {
      done.rejectWith(std::runtime_error("Card picture download failed: " + reply->errorString().toStdString()));
      return;
    }
    const auto rest = reply->readAll();
    if (status() == 200 && !rest.isEmpty()) onChunk(rest);
    done.resolve(status());
  });
  return done.future();
}

// Runs blocking file work on the pool and settles on the event loop, in a later turn.
Future<void> offEventLoop(QThreadPool& pool, std::function<void()> work) {
  Promise<void> done;
  auto future = done.future();
  pool.start([work = std::move(work), done]() mutable {
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done, failure]() mutable {
          if (failure) {
            done.reject(failure);
          } else {
            done.resolve();
          }
        },
        Qt::QueuedConnection);
  });
  return future;
}

// Writes a received picture under a private name, checks its digest and puts it in place;
// then removes the older versions of the same card, as the scan found them (listing the
// set folder again after each download would read thousands of names per picture).
// Blocking file work: it runs on a pool thread.
void storePicture(const InstallTask& task, const QByteArray& body, const std::vector<QString>& olderVersions) {
  if (detail::sha256Hex(body) != task.entry.sha256) {
    throw StateError("Hash mismatch for " + task.manifestKey + ".");
  }
  const auto temporary = detail::privateDownloadPath(task.target);
  {
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(body) != body.size() || !file.flush()) {
      file.close();
      QFile::remove(temporary);
      throw std::runtime_error("Cannot write " + temporary.toStdString() + ".");
    }
  }
  if (!detail::replaceFile(temporary, task.target)) {
    QFile::remove(temporary);
    throw std::runtime_error("Cannot write " + task.target.toStdString() + ".");
  }
  const auto targetPath = detail::normalizedFilePath(task.target);
  for (const auto& older : olderVersions) {
    if (detail::normalizedFilePath(older) != targetPath) QFile::remove(older);
  }
}

// checkedFolders: the set folders made and found inside the picture folder so far in this
// installation; each is checked once rather than for each of its pictures (resolving a path
// takes a system call for every part of it).
Future<void> downloadTask(InstallTask task, QString pictureFolder, CardVisualStreamGet get,
                          std::function<void(std::int64_t)> onChunk, std::vector<QString> olderVersions,
                          QThreadPool& fileWork, std::set<QString>& checkedFolders) {
  const auto source = task.entry.objectPath.empty() ? detail::plainVisualPath(task.manifestKey, task.size)
                                                    : QString::fromStdString(task.entry.objectPath);
  const auto url = CardVisualNetwork::httpUri(source);
  if (!url) throw StateError("Card visual server is unavailable.");
  const auto folder = QFileInfo(task.target).path();
  if (!checkedFolders.contains(folder)) {
    if (!QDir().mkpath(folder)) throw std::runtime_error("Cannot create " + folder.toStdString() + ".");
    if (!detail::folderLiesInside(pictureFolder, folder)) {
      throw StateError("Card visual folder lies outside the picture folder: " + folder.toStdString());
    }
    checkedFolders.insert(folder);
  }
  // The body is held until it is whole (a picture is small; the manifest gives its size), and
  // the writing and hashing go to a pool thread: on the event loop they took most of its time.
  auto body = std::make_shared<QByteArray>();
  body->reserve(static_cast<qsizetype>(task.entry.sizeBytes));
  std::function<void(const QByteArray&)> keepChunk = [body, &onChunk](const QByteArray& chunk) {
    body->append(chunk);
    onChunk(chunk.size());
  };
  auto transfer = get(*url, firstByteTimeout, keepChunk);
  const int status = co_await transfer;
  if (status != 200) {
    throw CardVisualHttpException(*url, "Unexpected card visual status " + std::to_string(status) + ".");
  }
  auto stored = offEventLoop(fileWork, [task, body, olderVersions = std::move(olderVersions)] {
    storePicture(task, *body, olderVersions);
  });
  co_await stored;
}

}  // namespace

struct CardVisualInstaller::Run {
  std::vector<InstallTask> tasks;
  std::size_t next = 0;
  std::int64_t total = 0;
  std::int64_t completed = 0;
  std::int64_t downloaded = 0;
  int sinceCheckpoint = 0;
  boost::json::object verified;
  std::chrono::steady_clock::time_point lastReport{};
  std::exception_ptr failure;
  std::function<void(CardVisualInstallProgress)> onProgress;
  std::function<std::chrono::steady_clock::time_point()> now;
  QString pictureFolder;
  QString installedStateFile;
  // Older versions of each card found by the scan: install key to their files.
  std::map<std::string, std::vector<QString>> olderVersions;
  // The checkpoint chain: one thread writes the installed manifest, in the order asked,
  // so the event loop never waits for the disk.
  std::unique_ptr<QThreadPool> checkpoints;
  // Where the received pictures are written and hashed, one thread a worker.
  QThreadPool fileWork;
  std::set<QString> checkedFolders;

  void appendCheckpoint() {
    if (!checkpoints) {
      checkpoints = std::make_unique<QThreadPool>();
      checkpoints->setMaxThreadCount(1);
    }
    pendingCheckpoints.push_back(
        offEventLoop(*checkpoints, [file = installedStateFile, state = verified] { writeInstalledState(file, state); }));
  }
  std::vector<Future<void>> pendingCheckpoints;

  void report() {
    lastReport = now();
    if (onProgress) onProgress({completed + downloaded, total});
  }
  void throttledReport() {
    if (now() - lastReport < reportInterval) return;
    report();
  }
};

namespace {

Future<void> installWorker(std::shared_ptr<CardVisualInstaller::Run> run, CardVisualStreamGet get);

}  // namespace

InsufficientCardVisualStorage::InsufficientCardVisualStorage(std::int64_t requiredBytes, std::int64_t availableBytes)
    : std::runtime_error("Not enough storage. " + detail::formatBytes(requiredBytes) + " required, " +
                         detail::formatBytes(availableBytes) + " available."),
      requiredBytes(requiredBytes),
      availableBytes(availableBytes) {}

CardVisualInstaller::CardVisualInstaller() : CardVisualInstaller(Settings{}) {}

CardVisualInstaller::CardVisualInstaller(Settings settings) : settings_(std::move(settings)) {
  if (!settings_.manifestLoader) {
    settings_.manifestLoader = [](CardVisualSize size) { return CardVisualNetwork::manifest(size, true); };
  }
  if (!settings_.rootProvider) {
    settings_.rootProvider = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
  }
  if (!settings_.availableStorage) {
    settings_.availableStorage = [] { return Future<std::optional<std::int64_t>>::ready(std::nullopt); };
  }
  if (!settings_.now) settings_.now = [] { return std::chrono::steady_clock::now(); };
  if (settings_.workers < 1) settings_.workers = 1;
  if (!settings_.streamGet) {
    network_ = std::make_unique<QNetworkAccessManager>();
    // Read once: building it reads and decodes the trusted certificates from disk.
    settings_.streamGet = [this, tls = onlineSslConfiguration()](const QUrl& url, std::chrono::milliseconds timeout,
                                                                 std::function<void(const QByteArray&)> onChunk) {
      if (!network_) return Future<int>::failed(std::make_exception_ptr(StateError("The installer has finished.")));
      return streamOver(*network_, tls, url, timeout, std::move(onChunk));
    };
  }
}

CardVisualInstaller::~CardVisualInstaller() = default;

Future<void> CardVisualInstaller::ensureInstalled(std::function<void(CardVisualInstallProgress)> onProgress) {
  CardVisualNetwork::invalidateResolvedVisuals();
  auto smallRequest = settings_.manifestLoader(CardVisualSize::small);
  auto largeRequest = settings_.manifestLoader(CardVisualSize::large);
  std::map<CardVisualSize, CardVisualManifestData> manifests;
  auto small = co_await smallRequest;
  auto large = co_await largeRequest;
  manifests[CardVisualSize::small] = std::move(small);
  manifests[CardVisualSize::large] = std::move(large);
  for (const auto& [size, manifest] : manifests) {
    if (manifest.empty()) throw StateError("Card visual manifest is unavailable.");
  }
  for (const auto& [size, manifest] : manifests) {
    for (const auto& [key, entry] : manifest.files) {
      if (entry.sizeBytes < 1) throw StateError("Card visual manifest does not contain file sizes.");
    }
  }

  auto run = std::make_shared<Run>();
  run->onProgress = std::move(onProgress);
  run->now = settings_.now;
  run->pictureFolder = settings_.rootProvider() + QStringLiteral("/card_visuals");
  run->installedStateFile = run->pictureFolder + QStringLiteral("/installed_manifest.json");
  if (!QDir().mkpath(run->pictureFolder)) {
    throw std::runtime_error("Cannot create " + run->pictureFolder.toStdString() + ".");
  }
  const auto installed = loadInstalledState(run->installedStateFile);
  std::set<QString> present;
  // The pictures of each card's folder by the card's file stem, for removing older versions.
  std::map<QString, std::vector<QString>> versionsByStem;
  for (const auto& file : listFiles(run->pictureFolder)) {
    if (!file.endsWith(QLatin1String(".jpg"))) continue;
    present.insert(detail::normalizedFilePath(file));
    const QFileInfo info(file);
    const auto underscore = info.fileName().lastIndexOf(QLatin1Char('_'));
    if (underscore > 0) {
      versionsByStem[detail::normalizedFilePath(info.path() + QLatin1Char('/') + info.fileName().left(underscore))]
          .push_back(file);
    }
  }

  boost::json::object nextInstalled;
  for (const auto& [size, manifest] : manifests) {
    for (const auto& [key, entry] : manifest.files) {
      auto task = InstallTask::fromManifest(entry, key, size, run->pictureFolder);
      const auto installKey = task.installKey();
      run->total += entry.sizeBytes;
      nextInstalled[installKey] = entry.sha256;
      const bool isPresent = present.contains(detail::normalizedFilePath(task.target));
      bool right = false;
      if (isPresent) {
        const auto* recorded = installed.if_contains(installKey);
        right = (recorded != nullptr && recorded->get_string() == entry.sha256) ||
                CardVisualNetwork::sha256ForFile(task.target) == entry.sha256;
      }
      if (right) {
        run->verified[installKey] = entry.sha256;
        run->completed += entry.sizeBytes;
      } else {
        if (isPresent) QFile::remove(task.target);
        // Any other ".jpg" beside it that no entry names goes at the end of a successful run.
        const auto older = versionsByStem.find(
            detail::normalizedFilePath(QFileInfo(task.target).path() + QLatin1Char('/') + task.stem));
        if (older != versionsByStem.end()) run->olderVersions[installKey] = older->second;
        run->tasks.push_back(std::move(task));
      }
    }
  }
  run->report();

  std::int64_t pending = 0;
  for (const auto& task : run->tasks) pending += task.entry.sizeBytes;
  const auto required = pending + detail::cardVisualStorageReserve;
  auto storage = settings_.availableStorage();
  const auto available = co_await storage;
  if (available && *available < required) throw InsufficientCardVisualStorage(required, *available);

  run->lastReport = {};
  // Writing and hashing a picture is short work: more threads than the cores this program may
  // use only wake and switch between one another.
  run->fileWork.setMaxThreadCount(std::min(settings_.workers, std::max(1, QThread::idealThreadCount())));
  std::vector<Future<void>> workers;
  for (int i = 0; i < settings_.workers; ++i) workers.push_back(installWorker(run, settings_.streamGet));
  for (auto& worker : workers) co_await worker;
  network_.reset();
  // Checkpoints already asked for are written, with or without a failure.
  std::exception_ptr checkpointFailure;
  for (auto& checkpoint : run->pendingCheckpoints) {
    try {
      co_await checkpoint;
    } catch (...) {
      if (!checkpointFailure) checkpointFailure = std::current_exception();
    }
  }
  if (run->failure) std::rethrow_exception(run->failure);
  if (checkpointFailure) std::rethrow_exception(checkpointFailure);

  removeObsoleteFiles(run->pictureFolder, manifests);
  writeInstalledState(run->installedStateFile, nextInstalled);
  CardVisualNetwork::invalidateResolvedVisuals();
  if (run->onProgress) run->onProgress({run->total, run->total});
}

namespace {

Future<void> installWorker(std::shared_ptr<CardVisualInstaller::Run> run, CardVisualStreamGet get) {
  while (run->next < run->tasks.size()) {
    const auto task = run->tasks[run->next++];
    std::int64_t received = 0;
    try {
      std::function<void(std::int64_t)> onChunk = [&received, run](std::int64_t bytes) {
        received += bytes;
        run->downloaded += bytes;
        run->throttledReport();
      };
      auto download =
          downloadTask(task, run->pictureFolder, get, onChunk, run->olderVersions[task.installKey()], run->fileWork,
                       run->checkedFolders);
      co_await download;
      // A finished file counts with its full size, whatever was received.
      if (received < task.entry.sizeBytes) run->downloaded += task.entry.sizeBytes - received;
      run->verified[task.installKey()] = task.entry.sha256;
      if (++run->sinceCheckpoint == detail::cardVisualCheckpointEvery) {
        run->sinceCheckpoint = 0;
        run->appendCheckpoint();
      }
      run->report();
    } catch (...) {
      if (!run->failure) run->failure = std::current_exception();
      co_return;
    }
  }
}

}  // namespace

namespace detail {

std::string formatBytes(std::int64_t bytes) {
  constexpr double mebibyte = 1024.0 * 1024.0;
  constexpr std::int64_t gibibyte = 1024LL * 1024 * 1024;
  char text[64];
  if (bytes < gibibyte) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / mebibyte);
  } else {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / mebibyte / 1024.0);
  }
  return text;
}

QString normalizedFilePath(const QString& path) {
  auto normalized = path;
  normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return normalized.toLower();
}

}  // namespace detail
}  // namespace zelk::online::cards
