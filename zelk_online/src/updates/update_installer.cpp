/*
 * Stages the files of a release that differ from the installed program. A preparation compares
 * installed hashes with the manifest, then takes the needed files one at a time: reuse a staged
 * copy, or download it, and in both cases accept it only when its SHA-256 matches. Planning and
 * hashing run on the thread pool, and their results come back to the object that runs the chain.
 * Preparations and default downloads are heap objects that own themselves: each settles its
 * promise, then calls deleteLater. Inside a step a failure is an exception; outside it is the
 * promise's exception.
 */
#include "updates/update_installer.h"

#include "json_errors.h"
#include "updates/file_sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelk::online {

namespace {

namespace json = boost::json;

std::string text(const QString& value) { return value.toStdString(); }

[[noreturn]] void failFileOperation(const std::string& what, const QString& path, const QString& reason) {
  throw std::runtime_error(what + " " + text(QDir::toNativeSeparators(path)) + ": " + text(reason));
}

// Also a link, dangling or not: the link goes, never what it points at.
void removeFileIfPresent(const QString& path) {
  QFile file(path);
  const QFileInfo info(path);
  // exists() follows a link and is false for a dangling one, so the link test is needed to catch
  // it. A missing file counts as success.
  if ((info.exists() || info.isSymbolicLink()) && !file.remove()) {
    failFileOperation("Cannot delete", path, file.errorString());
  }
}

[[noreturn]] void refuseLink(const QString& path) {
  throw std::runtime_error("Refused to follow the symbolic link " + text(QDir::toNativeSeparators(path)) +
                           " in the update folders.");
}

// QFile::rename does not overwrite, so an existing target has to go first. Between the two steps
// there is no file at the target name.
void moveIntoPlace(const QString& from, const QString& to) {
  removeFileIfPresent(to);
  QFile file(from);
  if (!file.rename(to)) failFileOperation("Cannot move into place", to, file.errorString());
}

// mkpath also succeeds when the folder is already there. It gives no reason for a failure, hence
// the fixed text.
void makeFolder(const QString& path) {
  if (!QDir().mkpath(path)) failFileOperation("Cannot create the folder", path, QStringLiteral("creation failed"));
}

// Opens a file for writing (appending, or from its start) without following a symbolic link at
// its name; the folders on its way are checked by the caller.
void openForWritingWithoutFollowing(QFile& file, bool append) {
  const QString path = file.fileName();
  // Must agree with the append or truncate flag given to ::open below, since Qt is handed a
  // descriptor that is already open.
  const QIODevice::OpenMode mode = append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate);
#ifdef Q_OS_UNIX
  // O_NOFOLLOW makes the open itself fail on a link at the last name, so no gap is left between a
  // check and the open.
  const int descriptor = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC), 0666);
  if (descriptor < 0) failFileOperation("Cannot write", path, QString::fromLocal8Bit(std::strerror(errno)));
  // With AutoCloseHandle the QFile closes the descriptor from here on. If this open fails, the
  // descriptor is still ours to close.
  if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    failFileOperation("Cannot write", path, file.errorString());
  }
#else
  // No portable no-follow open here: refuse a link found at the name just before opening.
  if (const QFileInfo info(path); info.isSymbolicLink() || info.isJunction()) {
    failFileOperation("Cannot write", path, QStringLiteral("it is a symbolic link"));
  }
  if (!file.open(mode)) failFileOperation("Cannot write", path, file.errorString());
#endif
}

// The probe gets a name nobody could have prepared and is created exclusively, so that a link
// or file planted in the install folder is never opened, let alone overwritten.
void assertInstallRootWritable(const QString& installRoot) {
  makeFolder(installRoot);
  // 64 random bits written as 16 hex digits, padded on the left: 255 becomes 00000000000000ff.
  const QString probe = QDir(installRoot).filePath(
      QStringLiteral(".zelk_update_write_test_") +
      QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0')));
  QFile file(probe);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    failFileOperation("Cannot write to the install folder", installRoot, file.errorString());
  }
  // write() may only fill a buffer; a full disk can first show at flush().
  const bool written = file.write("ok") == 2 && file.flush();
  // Kept before close() and the removal, which come ahead of the throw so that a failed test
  // leaves no probe behind.
  const QString reason = file.errorString();
  file.close();
  QFile::remove(probe);
  if (!written) failFileOperation("Cannot write to the install folder", installRoot, reason);
}

// Version "1.2/3" gives "<localAppData>/Zelk Online/updates/1.2_3".
QString stagingRootFor(const UpdateHostPaths& paths, const DownloadManifest& manifest) {
  return QDir(paths.localAppData).filePath(QStringLiteral("Zelk Online/updates/") + detail::safeVersion(manifest.version));
}

QByteArray compactJson(const json::value& value) { return QByteArray::fromStdString(json::serialize(value)); }

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure on
// the way leaves the earlier content as it was.
void writeFileAtomically(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    failFileOperation("Cannot write", path, file.errorString());
  }
}

// Work that reads or hashes files runs on the thread pool; its failure comes back as a value.
template <typename T>
struct Outcome {
  T value{};
  std::exception_ptr error;
  // Raises the worker's failure on the thread that calls it. The value is moved out, so take it
  // once.
  T take() {
    if (error) std::rethrow_exception(error);
    return std::move(value);
  }
};

// Catches everything because a continuation that takes a plain value is skipped when its future
// holds an exception. With an Outcome the continuation still runs and can fail the promise. The
// function runs later on another thread, so it should capture by value.
template <typename Function>
auto offThread(Function function) {
  using T = decltype(function());
  return QtConcurrent::run([function = std::move(function)]() -> Outcome<T> {
    try {
      return {function(), nullptr};
    } catch (...) {
      return {{}, std::current_exception()};
    }
  });
}

// One run of prepareUpdate: a chain of steps on the UI thread, hashing off it.
class Preparation : public QObject {
 public:
  Preparation(DownloadManifest manifest, UpdateService service, UpdateHostPaths paths,
              UpdateInstaller::FileDownloader downloader, UpdateInstaller::ProgressCallback onProgress,
              std::shared_ptr<QPromise<UpdateDownloadPlan>> promise)
      : manifest_(std::move(manifest)),
        service_(std::move(service)),
        paths_(std::move(paths)),
        downloader_(std::move(downloader)),
        onProgress_(std::move(onProgress)),
        promise_(std::move(promise)) {}

  // The worker gets copies of the manifest and paths and touches no member. The continuation is
  // bound to this object, so it runs on this object's thread.
  void start() {
    offThread([manifest = manifest_, paths = paths_] {
      UpdateDownloadPlan plan = detail::buildDownloadPlanNow(manifest, paths);
      // Comes before "files" is created, because it may delete the whole staging root.
      detail::prepareStagingRoot(plan.stagingRoot, manifest);
      const QString files = QDir(plan.stagingRoot).filePath(QStringLiteral("files"));
      // Checked before makeFolder, which would otherwise create folders through a link.
      detail::refuseLinksBelow(plan.stagingRoot, files);
      makeFolder(files);
      return plan;
    }).then(this, [this](Outcome<UpdateDownloadPlan> outcome) {
      guarded([&] {
        // Up to here plan_ is empty; the first progress report already needs its totalBytes.
        plan_ = outcome.take();
        report(UpdateInstallPhase::preparing, 0);
        nextFile();
      });
    });
  }

 private:
  // A step reports failure by throwing. The promise is then finished and this object is due for
  // deletion, so nothing may follow a failed step.
  template <typename Step>
  void guarded(Step step) {
    detail::runOrFail(*this, *promise_, step);
  }

  void report(UpdateInstallPhase phase, qint64 completed) {
    if (onProgress_) onProgress_({.phase = phase, .completedBytes = completed, .totalBytes = plan_.totalBytes});
  }

  // "data/a.bin" becomes "<stagingRoot>/files/data/a.bin"; a path that climbs out of "files"
  // throws.
  QString targetOf(const DownloadManifestFile& file) const {
    return detail::pathBelow(QDir(plan_.stagingRoot).filePath(QStringLiteral("files")), file.path);
  }

  // The staged file's path, once nothing on its way (a folder, the file, its partial download)
  // is a link that could lead the download outside the staging root.
  QString checkedTargetOf(const DownloadManifestFile& file) const {
    const QString target = targetOf(file);
    detail::refuseLinksBelow(plan_.stagingRoot, target);
    detail::refuseLinksBelow(plan_.stagingRoot, target + QStringLiteral(".part"));
    return target;
  }

  // Handles the file at index_, or ends the run when none is left. An empty plan ends at once.
  void nextFile() {
    if (index_ == plan_.files.size()) {
      // Written last, so this run puts it down only after every planned file has passed its hash
      // check.
      writeFileAtomically(QDir(plan_.stagingRoot).filePath(QStringLiteral("manifest.json")),
                          compactJson(manifest_.toJson()));
      report(UpdateInstallPhase::readyToInstall, plan_.totalBytes);
      promise_->addResult(plan_);
      promise_->finish();
      // Deferred because this method is still running inside the object, usually several calls
      // deep.
      deleteLater();
      return;
    }
    const DownloadManifestFile& file = plan_.files[index_];
    // The link check comes before makeFolder and the look at the existing file, as both would
    // follow a link.
    const QString target = checkedTargetOf(file);
    makeFolder(QFileInfo(target).absolutePath());
    const QFileInfo existing(target);
    if (!existing.exists()) {
      download();
    } else if (existing.size() != file.sizeBytes) {
      // A wrong size already proves a wrong file, so no time is spent hashing it.
      removeFileIfPresent(target);
      download();
    } else {
      // A file staged by an earlier attempt counts once its hash is right.
      offThread([target] { return sha256ForFile(target); }).then(this, [this, target](Outcome<QString> outcome) {
        guarded([&] {
          // index_ still names the same file: it moves only in finishFile, and no other step runs
          // while the hash is pending.
          if (outcome.take() == plan_.files[index_].sha256) {
            finishFile();
          } else {
            removeFileIfPresent(target);
            download();
          }
        });
      });
    }
  }

  // Fetches the current file, then hands over to verify(). It is also the way back after a staged
  // copy proved wrong.
  void download() {
    const DownloadManifestFile& file = plan_.files[index_];
    report(UpdateInstallPhase::downloading, completed_);
    received_ = 0;
    // The callback is handed to the downloader and may be called after this object is gone, hence
    // the guarded pointer.
    const auto onReceived = [self = QPointer<Preparation>(this)](qint64 count) {
      if (!self) return;
      self->received_ += count;
      // With 300 bytes of finished files and 50 of this one, 350 is reported.
      self->report(UpdateInstallPhase::downloading, self->completed_ + self->received_);
    };
    // Takes the future rather than its value, so the continuation runs after a failed download
    // too.
    downloader_(file, service_.fileUriFor(file), targetOf(file), onReceived).then(this, [this](QFuture<void> done) {
      guarded([&] {
        done.waitForFinished();  // rethrows the download's failure
        report(UpdateInstallPhase::verifying, completed_ + received_);
        verify();
      });
    });
  }

  void verify() {
    // Links are checked again because time has passed since the check before the download.
    const QString target = checkedTargetOf(plan_.files[index_]);
    offThread([target] { return sha256ForFile(target); }).then(this, [this, target](Outcome<QString> outcome) {
      guarded([&] {
        const QString found = outcome.take();
        const DownloadManifestFile& file = plan_.files[index_];
        if (found != file.sha256) {
          // A file with the wrong hash is not left among the staged ones. The run ends here; it
          // does not retry.
          removeFileIfPresent(target);
          throw std::runtime_error("Downloaded hash mismatch for " + text(file.path) + ": expected " +
                                   text(file.sha256) + ", got " + text(found) + ".");
        }
        finishFile();
      });
    });
  }

  // Adds the manifest's size, not the received count, so a reused file counts in full. Files of
  // 100 and 40 bytes bring completed_ to 100, then 140, which is the plan's total.
  void finishFile() {
    completed_ += plan_.files[index_].sizeBytes;
    ++index_;
    nextFile();
  }

  DownloadManifest manifest_;
  UpdateService service_;
  UpdateHostPaths paths_;
  UpdateInstaller::FileDownloader downloader_;
  UpdateInstaller::ProgressCallback onProgress_;
  std::shared_ptr<QPromise<UpdateDownloadPlan>> promise_;
  UpdateDownloadPlan plan_;
  // The file in plan_.files being worked on; those before it are verified.
  qsizetype index_ = 0;
  // Bytes of the files before index_.
  qint64 completed_ = 0;
  // Bytes of the current file so far, including a part resumed from an earlier attempt.
  qint64 received_ = 0;
};

// One file fetched into its ".part" file and moved into place once it is whole.
class FileDownload : public QObject {
 public:
  FileDownload(DownloadManifestFile file, QUrl uri, QString target, UpdateInstaller::ReceivedBytes onReceived,
               UpdateHttpSettings http, std::shared_ptr<QPromise<void>> promise)
      : file_(std::move(file)),
        uri_(std::move(uri)),
        target_(std::move(target)),
        partial_(target_ + QStringLiteral(".part")),
        onReceived_(std::move(onReceived)),
        http_(std::move(http)),
        promise_(std::move(promise)) {}

  // Starts the transfer, or finishes without one when the disk already holds all the bytes. It
  // runs a second time when the server refuses the range.
  void attempt() {
    guarded([&] {
      for (const QString& path : {target_, partial_}) {
        if (const QFileInfo info(path); info.isSymbolicLink() || info.isJunction()) refuseLink(path);
      }
      const qint64 expected = file_.sizeBytes;
      existing_ = QFileInfo::exists(partial_) ? QFileInfo(partial_).size() : 0;
      // With 1000 bytes expected, a 1200-byte partial file cannot be a beginning of this file, so
      // it is dropped.
      if (existing_ > expected) {
        removeFileIfPresent(partial_);
        existing_ = 0;
      }
      if (expected == 0) {
        // Nothing to fetch: the empty file is made here and its hash checked like any other.
        removeFileIfPresent(partial_);
        writeFileAtomically(target_, {});
        succeed();
        return;
      }
      // All the bytes are here, and a range starting at the end of the file would have nothing to
      // ask for. The content is not checked here; that is left to the hash check after the
      // download.
      if (existing_ > 0 && existing_ == expected) {
        moveIntoPlace(partial_, target_);
        received(existing_);
        succeed();
        return;
      }
      QNetworkRequest request(uri_);
      // With 400 bytes on disk this asks for "bytes=400-", the byte at offset 400 and all after
      // it.
      if (existing_ > 0) request.setRawHeader("range", "bytes=" + QByteArray::number(existing_) + "-");
      // Cleared for each request; left set, it would make done() start over again after a good
      // transfer.
      restart_ = false;
      // The handlers hold a bare this. That works because the object is deleted only after onDone
      // or a failure has settled the promise.
      detail::startUpdateGet(http_, request, http_.timeouts.fileHeaders, http_.timeouts.fileDeadline,
                             {
                                 .onHeaders = [this](QNetworkReply& reply) { return takeHeaders(reply); },
                                 .onData = [this](const QByteArray& bytes) { takeData(bytes); },
                                 .onDone = [this](std::exception_ptr error) { done(std::move(error)); },
                             });
    });
  }

 private:
  template <typename Step>
  void guarded(Step step) {
    try {
      step();
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void received(qint64 count) {
    if (onReceived_) onReceived_(count);
  }

  bool takeHeaders(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 416) {
      // No range was sent, so starting over would send the same request again.
      if (existing_ == 0) throw UpdateHttpException("Update server rejected a complete file request.", uri_);
      removeFileIfPresent(partial_);
      // done() starts the next attempt once this exchange has ended. The partial file is gone by
      // then, so a second 416 throws and there is at most one restart.
      restart_ = true;
      return false;
    }
    if (status != 200 && status != 206) {
      throw UpdateHttpException("Unexpected file status " + std::to_string(status) + ".", uri_);
    }
    // A 200 in answer to a range request carries the whole file, so the partial file is
    // overwritten from its start instead of extended.
    const bool resuming = existing_ > 0 && status == 206;
    if (resuming) {
      // With 400 of 1000 bytes on disk, "bytes 400-999/1000" passes. Another start or total would
      // join pieces that do not belong together.
      const QByteArray range = reply.rawHeader("content-range");
      const bool valid = reply.hasRawHeader("content-range") &&
                         range.startsWith("bytes " + QByteArray::number(existing_) + "-") &&
                         range.endsWith("/" + QByteArray::number(file_.sizeBytes));
      if (!valid) {
        throw UpdateHttpException(
            "Invalid update Content-Range: " + (reply.hasRawHeader("content-range") ? range.toStdString() : "null") + ".",
            uri_);
      }
      // Counted only now that the server has agreed to resume; after a 200 these bytes arrive
      // again and are counted then.
      received(existing_);
    }
    output_.setFileName(partial_);
    openForWritingWithoutFollowing(output_, resuming);
    written_ = resuming ? existing_ : 0;
    return true;
  }

  void takeData(const QByteArray& bytes) {
    // Tested before writing, so the partial file never grows past the signed size: at 900 of 1000
    // bytes, a block of 101 is refused.
    if (written_ + bytes.size() > file_.sizeBytes) {
      // More than was signed for: the server is not sending this release's file.
      output_.close();
      removeFileIfPresent(partial_);
      throw UpdateHttpException("Update file " + text(file_.path) + " is larger than its signed size of " +
                                    std::to_string(file_.sizeBytes) + " bytes.",
                                uri_);
    }
    if (output_.write(bytes) != bytes.size()) failFileOperation("Cannot write", partial_, output_.errorString());
    written_ += bytes.size();
    received(bytes.size());
  }

  void done(std::exception_ptr error) {
    guarded([&] {
      if (output_.isOpen()) {
        // Buffered bytes are forced out while a write error can still be noticed, and the file is
        // closed before it is measured and renamed.
        const bool flushed = output_.flush();
        output_.close();
        // An earlier failure of the exchange takes precedence over a failed flush.
        if (!flushed && !error) failFileOperation("Cannot write", partial_, output_.errorString());
      }
      // The partial file stays on disk, so a later attempt can resume from it.
      if (error) std::rethrow_exception(error);
      if (restart_) {
        attempt();
        return;
      }
      // Catches a response that ended early without an error. The short file is kept for resuming.
      if (QFileInfo(partial_).size() != file_.sizeBytes) {
        throw UpdateHttpException("Incomplete update file download for " + text(file_.path) + ".", uri_);
      }
      moveIntoPlace(partial_, target_);
      succeed();
    });
  }

  void succeed() {
    promise_->finish();
    deleteLater();
  }

  // The exception has to be set before finish(), after which the promise takes nothing more.
  void fail(std::exception_ptr error) {
    if (output_.isOpen()) output_.close();
    promise_->setException(std::move(error));
    promise_->finish();
    deleteLater();
  }

  DownloadManifestFile file_;
  QUrl uri_;
  // Declared before partial_, because the constructor builds that from this member after the
  // parameter has been moved away.
  QString target_;
  QString partial_;
  UpdateInstaller::ReceivedBytes onReceived_;
  UpdateHttpSettings http_;
  std::shared_ptr<QPromise<void>> promise_;
  QFile output_;
  // Size of the partial file when the attempt began; above zero, a range was requested.
  qint64 existing_ = 0;
  // Bytes in the partial file, including those resumed.
  qint64 written_ = 0;
  bool restart_ = false;
};

}  // namespace

namespace detail {

void removeUpdateFile(const QString& path) { removeFileIfPresent(path); }

void makeUpdateFolder(const QString& path) { makeFolder(path); }

// "2.0 beta/1" becomes "2.0_beta_1". Two versions can end up with the same folder name; the marker
// in prepareStagingRoot tells them apart.
QString safeVersion(const QString& version) {
  static const QRegularExpression unsafeCharacter(QStringLiteral("[^A-Za-z0-9._+-]"));
  QString folder = version;
  folder.replace(unsafeCharacter, QStringLiteral("_"));
  // These would name the updates folder itself or its parent.
  if (folder.isEmpty() || folder == QLatin1String(".") || folder == QLatin1String("..")) {
    throw protocol::FormatException("Unsafe manifest version: " + text(version));
  }
  return folder;
}

QString pathBelow(const QString& root, const QString& relativePath) {
  const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
  // cleanPath resolves ".." in the text alone: "/app" with "data/../../etc" gives "/etc", which
  // fails the test below. Links on disk are not looked at here.
  const QString joined = QDir::cleanPath(cleanRoot + QLatin1Char('/') + relativePath);
  // The slash matters: without it "../app-old/x" under "/app" would pass, as "/app-old/x" also
  // begins with "/app". The root itself is refused too.
  if (!joined.startsWith(cleanRoot + QLatin1Char('/'))) {
    throw protocol::FormatException("Unsafe manifest file path: " + text(relativePath));
  }
  return joined;
}

QString firstLinkBelow(const QString& root, const QString& path) {
  const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
  const QString cleanPath = QDir::cleanPath(QDir(path).absolutePath());
  // A path that is not below the root is returned as if it were a link, so callers refuse it as
  // well.
  if (!cleanPath.startsWith(cleanRoot + QLatin1Char('/'))) return cleanPath;
  QString current = cleanRoot;
  for (const QString& part : cleanPath.mid(cleanRoot.size() + 1).split(QLatin1Char('/'))) {
    current += QLatin1Char('/') + part;
    const QFileInfo info(current);
    // Tested before exists(), which is false for a dangling link and would end the walk without
    // reporting it.
    if (info.isSymbolicLink() || info.isJunction()) return current;
    // Nothing can lie below a missing entry, so the rest of the path needs no look.
    if (!info.exists()) break;
  }
  return {};
}

void refuseLinksBelow(const QString& root, const QString& path) {
  if (const QString link = firstLinkBelow(root, path); !link.isEmpty()) refuseLink(link);
}

UpdateDownloadPlan buildDownloadPlanNow(const DownloadManifest& manifest, const UpdateHostPaths& paths) {
  if (!manifest.supportsIncrementalUpdate()) {
    throw protocol::FormatException("Incremental update manifest has no files.");
  }
  UpdateDownloadPlan plan;
  plan.installRoot = QDir::cleanPath(paths.installRoot);
  // Comes before the hashing, so an install folder that cannot be written fails early.
  assertInstallRootWritable(plan.installRoot);
  plan.stagingRoot = stagingRootFor(paths, manifest);
  plan.installedManifest = QDir(plan.installRoot).filePath(QStringLiteral("data/zelk_update_files.json"));
  for (const DownloadManifestFile& file : manifest.files) {
    // One unsafe path fails the whole plan. The tests that follow run from cheap to costly, so a
    // file is hashed only when it exists and is not reached through a link.
    const QString installed = pathBelow(plan.installRoot, file.path);
    // An installed copy reached through a link is not read: it counts as changed.
    const bool needed = file.path == QStringView(installerScriptManifestPath) ||
                        !firstLinkBelow(plan.installRoot, installed).isEmpty() || !QFileInfo::exists(installed) ||
                        sha256ForFile(installed) != file.sha256;
    if (!needed) continue;
    plan.files.append(file);
    // Kept equal to the sum over plan.files, which is what the progress reports count towards.
    plan.totalBytes += file.sizeBytes;
  }
  return plan;
}

void prepareStagingRoot(const QString& stagingRoot, const DownloadManifest& manifest) {
  // The folder of every staging root; the staging root itself is the first thing not to follow.
  const QString updates = QFileInfo(QDir::cleanPath(stagingRoot)).absolutePath();
  // Done before anything is read, deleted or created there.
  refuseLinksBelow(updates, stagingRoot);
  const QString marker = QDir(stagingRoot).filePath(QStringLiteral("target_manifest.json"));
  bool sameRelease = false;
  // A marker reached through a link is not ours: the staging root starts afresh.
  if (QFile file(marker); firstLinkBelow(updates, marker).isEmpty() && file.open(QIODevice::ReadOnly)) {
    boost::system::error_code error;
    const QByteArray content = file.readAll();
    // With an error code the parser does not throw; a damaged marker simply counts as another
    // release.
    const json::value parsed = json::parse(json::string_view(content.constData(), static_cast<std::size_t>(content.size())), error);
    if (!error && parsed.is_object()) {
      const auto* version = parsed.as_object().if_contains("version");
      const auto* sha256 = parsed.as_object().if_contains("sha256");
      // Whole texts: one with a NUL inside names another release, however it begins.
      const auto whole = [](const json::string& text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      };
      // Both must match: the same version published with another hash starts afresh, so no old
      // partial file is resumed for it.
      sameRelease = version != nullptr && sha256 != nullptr && version->is_string() && sha256->is_string() &&
                    whole(version->get_string()) == manifest.version && whole(sha256->get_string()) == manifest.sha256;
    }
  }
  // Goes before makeFolder, so the new staging root holds nothing of another release.
  if (!sameRelease && QFileInfo::exists(stagingRoot) && !QDir(stagingRoot).removeRecursively()) {
    failFileOperation("Cannot delete the old staging folder", stagingRoot, QStringLiteral("removal failed"));
  }
  makeFolder(stagingRoot);
  const QByteArray markerJson = compactJson(json::object{{"version", manifest.version.toStdString()},
                                                         {"sha256", manifest.sha256.toStdString()}});
  const QString temporary = marker + QStringLiteral(".tmp");
  {
    // What an interrupted attempt left under this name (even a link) is removed, not opened.
    removeFileIfPresent(temporary);
    // The enclosing block closes the file before it is renamed.
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(markerJson) != markerJson.size() ||
        !file.flush()) {
      failFileOperation("Cannot write", temporary, file.errorString());
    }
  }
  // If the run stops after the old marker is removed and before the rename, the next run finds no
  // marker and starts afresh.
  moveIntoPlace(temporary, marker);
}

}  // namespace detail

UpdateInstaller::UpdateInstaller(UpdateService service, UpdateHostPaths paths, FileDownloader downloader,
                                 UpdateLaunchSettings launch)
    : service_(std::move(service)),
      paths_(std::move(paths)),
      downloader_(std::move(downloader)),
      launch_(std::move(launch)) {
  if (!downloader_) {
    // Captures a copy of the http settings instead of this, so the function stays valid when the
    // installer is copied or destroyed.
    downloader_ = [http = service_.http()](const DownloadManifestFile& file, const QUrl& uri, const QString& target,
                                          ReceivedBytes onReceived) {
      auto promise = std::make_shared<QPromise<void>>();
      promise->start();
      // Taken first because attempt() can settle the promise before it returns, for example for an
      // empty file.
      QFuture<void> future = promise->future();
      (new FileDownload(file, uri, target, std::move(onReceived), http, promise))->attempt();
      return future;
    };
  }
}

// The run works on its own copies of the manifest, service, paths and downloader, so it does not
// need the installer to outlive it.
QFuture<UpdateDownloadPlan> UpdateInstaller::prepareUpdate(const DownloadManifest& manifest,
                                                           ProgressCallback onProgress) const {
  auto promise = std::make_shared<QPromise<UpdateDownloadPlan>>();
  promise->start();
  QFuture<UpdateDownloadPlan> future = promise->future();
  (new Preparation(manifest, service_, paths_, downloader_, std::move(onProgress), promise))->start();
  return future;
}

QFuture<UpdateDownloadPlan> UpdateInstaller::buildDownloadPlan(const DownloadManifest& manifest) const {
  // take() throws inside the continuation, which turns a worker's failure back into the future's
  // exception.
  return offThread([manifest, paths = paths_] { return detail::buildDownloadPlanNow(manifest, paths); })
      .then([](Outcome<UpdateDownloadPlan> outcome) { return outcome.take(); });
}

// Neither creates the target's folder nor checks the hash; prepareUpdate does both around its
// downloader.
QFuture<void> UpdateInstaller::defaultDownloadFile(const DownloadManifestFile& file, const QUrl& uri,
                                                   const QString& target, ReceivedBytes onReceived) const {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  (new FileDownload(file, uri, target, std::move(onReceived), service_.http(), promise))->attempt();
  return future;
}

}  // namespace zelk::online
