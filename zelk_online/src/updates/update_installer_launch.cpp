/*
 * Starts the PowerShell script that installs a staged update, and exits the program once that
 * script has written its start marker. launchApplyUpdate creates a Launch on the heap, which at
 * once copies the script, removes old logs, rewrites the manifest and starts the process. After
 * that the scheduler drives it: it polls for the handshake file and, past the deadline, kills the
 * script and gathers its output. The members of Launch carry the state from one poll to the next,
 * and steps report failure by throwing.
 */
#include "updates/update_installer.h"

#include "json_errors.h"
#include "navigation/program_exit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>
#include <stdexcept>

namespace zelk::online {

namespace {

namespace json = boost::json;

std::string updateInstallerLaunchText(const QString& value) { return value.toStdString(); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(updateInstallerLaunchText(message)); }

QByteArray readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("Cannot read %1: %2").arg(native(path), file.errorString()));
  return file.readAll();
}

// What a file that may be missing, or held open by the script, holds now.
QByteArray readIfReadable(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mark picks the encoding: FF FE 6F 00 6B 00 is read as little-endian UTF-16 and gives "ok",
// while 6F 6B has no mark and is read as UTF-8 with the same result.
QString decodeText(const QByteArray& bytes) {
  // PowerShell writes UTF-16 with a byte order mark unless told otherwise.
  QStringDecoder decoder(QStringDecoder::encodingForData(bytes).value_or(QStringConverter::Utf8));
  return decoder.decode(bytes);
}

// QSaveFile writes to a temporary file and puts it under the real name only in commit, so a failed
// write leaves whatever was at the path before. The conditions run left to right: a short write
// never reaches commit.
void writeDurably(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    fail(QStringLiteral("Cannot write %1: %2").arg(native(path), file.errorString()));
  }
}

const DownloadManifestFile& signedScriptEntry(const DownloadManifest& manifest) {
  for (const DownloadManifestFile& file : manifest.files) {
    if (file.path == QStringView(installerScriptManifestPath)) return file;
  }
  fail(QStringLiteral("The signed release does not list its installer script."));
}

// One run of launchApplyUpdate: the steps up to the start at once, then the
// handshake wait and, when it fails, the stop of the script on the scheduler.
class Launch : public QObject {
 public:
  // Manifest, plan and paths are held by value because polls run after launchApplyUpdate has
  // returned, when its reference arguments may be gone. The host and the scheduler are held by
  // reference and must outlive this object.
  Launch(DownloadManifest manifest, UpdateDownloadPlan plan, detail::UpdaterLaunchPaths paths,
         UpdaterProcessHost& host, std::function<void(int)> exitProgram, std::chrono::milliseconds timeout,
         Scheduler& scheduler, UpdateInstaller::ProgressCallback onProgress, std::shared_ptr<QPromise<void>> promise)
      : manifest_(std::move(manifest)),
        plan_(std::move(plan)),
        paths_(std::move(paths)),
        host_(host),
        exitProgram_(std::move(exitProgram)),
        timeout_(timeout),
        scheduler_(scheduler),
        onProgress_(std::move(onProgress)),
        promise_(std::move(promise)) {}

  void start() {
    guarded([&] {
      findStagedScript();
      writeCleanScript();
      detail::makeUpdateFolder(paths_.logFolder);
      // A handshake file left by an earlier run would count as this run's start and end the
      // program too early. Old output files would put stale text into the failure message, as the
      // Windows host appends to them.
      for (const QString& stale : {paths_.scriptLog, paths_.launcherLog, paths_.launcherStandardOutput,
                                   paths_.launcherStandardError, paths_.handshakeFile}) {
        detail::removeUpdateFile(stale);
      }
      // The script applies this manifest: it is written again from the verified one in memory.
      writeDurably(paths_.stagedManifest, QByteArray::fromStdString(json::serialize(manifest_.toJson())));
      if (onProgress_) {
        onProgress_({.phase = UpdateInstallPhase::launchingInstaller,
                     .completedBytes = plan_.totalBytes,
                     .totalBytes = plan_.totalBytes});
      }
      const QString program = detail::windowsPowerShellBelow(host_.systemFolder());
      startScript(program);
      // The limit counts from the moment the process has started, so copying and hashing use up
      // none of it. The monotonic clock keeps changes of the system time from moving it.
      deadline_ = scheduler_.monotonicNow() + timeout_;
      waitForHandshake();
    });
  }

 private:
  template <typename Step>
  void guarded(Step step) {
    // Later polls are called by the scheduler, outside the try block of launchApplyUpdate, so each
    // wraps its own body here.
    detail::runOrFail(*this, *promise_, step);
  }

  void findStagedScript() {
    detail::refuseLinksBelow(plan_.stagingRoot, paths_.stagedScript);
    if (!QFileInfo(paths_.stagedScript).isFile()) {
      fail(QStringLiteral("Staged updater script not found: ") + native(paths_.stagedScript));
    }
  }

  // Only the file's bytes reach the copy; extra streams attached to the staged file stay behind.
  // Deleting the old copy first means that a new file is created. The content is not checked here:
  // startScript does that on the copy itself.
  void writeCleanScript() {
    detail::refuseLinksBelow(plan_.stagingRoot, paths_.cleanScript);
    detail::removeUpdateFile(paths_.cleanScript);
    writeDurably(paths_.cleanScript, readWhole(paths_.stagedScript));
  }

  // The copy runs with the execution policy bypassed, so it must still be the
  // signed script when it starts, and stay so until the start: it is held open
  // against writes from its hash check until the process runs.
  void startScript(const QString& program) {
    const DownloadManifestFile& signedEntry = signedScriptEntry(manifest_);
    detail::refuseLinksBelow(plan_.stagingRoot, paths_.cleanScript);
    std::unique_ptr<QFile> held = host_.openHeldAgainstWrites(paths_.cleanScript);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(held.get())) fail(QStringLiteral("Cannot read %1.").arg(native(paths_.cleanScript)));
    // toHex writes lower-case digits and the comparison is exact, so the manifest must hold its
    // digest in lower case: a first byte of 0xAB matches "ab", not "AB".
    if (held->size() != signedEntry.sizeBytes || QString::fromLatin1(hash.result().toHex()) != signedEntry.sha256) {
      fail(QStringLiteral("The installer script %1 does not match the signed release.").arg(native(paths_.cleanScript)));
    }
    process_ = host_.start({
        .program = program,
        .arguments = detail::updaterArguments(paths_, plan_, host_.executablePath(), host_.processId()),
        .standardOutputFile = paths_.launcherStandardOutput,
        .standardErrorFile = paths_.launcherStandardError,
    });
  }

  bool handshakeSeen() const {
    // A file the script is still writing, or cannot yet be read, is looked at again next time.
    const QByteArray content = readIfReadable(paths_.handshakeFile);
    // Searching for the marker, not comparing the whole text, lets the script write a line break
    // or other text around it.
    return decodeText(content).contains(QLatin1String(updaterStartMarker));
  }

  void waitForHandshake() {
    guarded([&] {
      // The deadline is tested before the file. With a limit of 10 s and a start at 100 s, a poll
      // at 109.9 s still looks for the handshake, while one at 110 s stops the script.
      if (scheduler_.monotonicNow() >= deadline_) {
        stopScript();
        return;
      }
      if (handshakeSeen()) {
        // Success ends the program and does not finish the promise, so a caller must not wait for
        // the future to report it.
        exitProgram_(0);
        // Only a program exit that returns (in a test) gets here.
        deleteLater();
        return;
      }
      step_ = scheduler_.singleShot(updaterHandshakePollInterval, [this] { waitForHandshake(); });
    });
  }

  void stopScript() {
    // process_ is set by now, because startScript comes before the first poll. The kill precedes
    // the error report since the program stays open, and a late script could otherwise go on
    // beside it.
    process_->kill();
    outputDeadline_ = scheduler_.monotonicNow() + updaterOutputWait;
    waitForOutput();
  }

  void waitForOutput() {
    guarded([&] {
      // A killed process may need a moment to end and let go of its output files. The second limit
      // makes sure that a process which does not end still leads to a reported failure.
      if (!process_->hasEnded() && scheduler_.monotonicNow() < outputDeadline_) {
        step_ = scheduler_.singleShot(updaterHandshakePollInterval, [this] { waitForOutput(); });
        return;
      }
      failWithOutput();
    });
  }

  void failWithOutput() {
    QByteArray gathered;
    if (const QByteArray out = readIfReadable(paths_.launcherStandardOutput); !out.isEmpty()) {
      gathered += "stdout: " + out;
    }
    if (const QByteArray err = readIfReadable(paths_.launcherStandardError); !err.isEmpty()) {
      gathered += "stderr: " + err;
    }
    if (!gathered.isEmpty()) {
      detail::refuseLinksBelow(QFileInfo(paths_.logFolder).absolutePath(), paths_.launcherLog);
      QFile log(paths_.launcherLog);
      // Failing to open the log costs only extra detail, since the main message is still thrown
      // below.
      if (log.open(QIODevice::Append)) {
        log.write(gathered);
        log.close();
      }
    }
    const QString output = QString::fromUtf8(readIfReadable(paths_.launcherLog)).trimmed();
    QString message = QStringLiteral("The Windows updater did not start. The game was left open. Expected handshake in ") +
                      native(paths_.handshakeFile) + QLatin1Char('.');
    if (!output.isEmpty()) message += QStringLiteral(" Launcher output: ") + output;
    fail(message);
  }

  DownloadManifest manifest_;
  UpdateDownloadPlan plan_;
  detail::UpdaterLaunchPaths paths_;
  UpdaterProcessHost& host_;
  std::function<void(int)> exitProgram_;
  std::chrono::milliseconds timeout_;
  Scheduler& scheduler_;
  UpdateInstaller::ProgressCallback onProgress_;
  std::shared_ptr<QPromise<void>> promise_;
  std::unique_ptr<UpdaterProcess> process_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::steady_clock::time_point outputDeadline_;
  ScheduledTask step_;
};

}  // namespace

namespace detail {

// Log names carry the version: if safeVersion returns 1.4.2, the script's log is
// zelk_update_1.4.2.log. The script copy sits beside the staged script and so runs from the same
// folder, while the handshake file and the manifest lie directly in the staging root.
UpdaterLaunchPaths UpdaterLaunchPaths::of(const UpdateDownloadPlan& plan, const UpdateHostPaths& host,
                                          const QString& version) {
  const QString safe = safeVersion(version);
  UpdaterLaunchPaths paths;
  paths.stagedScript =
      pathBelow(QDir(plan.stagingRoot).filePath(QStringLiteral("files")), QString::fromUtf16(installerScriptManifestPath));
  paths.cleanScript = QFileInfo(paths.stagedScript).dir().filePath(QStringLiteral("zelk_apply_update.clean.ps1"));
  paths.logFolder = QDir(host.localAppData).filePath(QStringLiteral("Zelk Online/logs"));
  const QDir logs(paths.logFolder);
  paths.scriptLog = logs.filePath(QStringLiteral("zelk_update_") + safe + QStringLiteral(".log"));
  paths.launcherLog = logs.filePath(QStringLiteral("zelk_update_launcher_") + safe + QStringLiteral(".log"));
  paths.launcherStandardOutput = logs.filePath(QStringLiteral("zelk_update_launcher_") + safe + QStringLiteral(".stdout"));
  paths.launcherStandardError = logs.filePath(QStringLiteral("zelk_update_launcher_") + safe + QStringLiteral(".stderr"));
  paths.handshakeFile = QDir(plan.stagingRoot).filePath(QStringLiteral("updater.started"));
  paths.stagedManifest = QDir(plan.stagingRoot).filePath(QStringLiteral("manifest.json"));
  return paths;
}

// PowerShell hands everything after -File and its path to the script, so its own options must come
// first. Names and values are separate list entries, so a path with spaces needs no quotes here.
QStringList updaterArguments(const UpdaterLaunchPaths& paths, const UpdateDownloadPlan& plan,
                             const QString& executablePath, qint64 processId) {
  return {
      QStringLiteral("-NoProfile"),      QStringLiteral("-NonInteractive"),
      QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
      QStringLiteral("-WindowStyle"),     QStringLiteral("Hidden"),
      QStringLiteral("-File"),            native(paths.cleanScript),
      QStringLiteral("-InstallRoot"),     native(plan.installRoot),
      QStringLiteral("-StagingRoot"),     native(plan.stagingRoot),
      QStringLiteral("-ManifestPath"),    native(paths.stagedManifest),
      QStringLiteral("-PreviousManifestPath"), native(plan.installedManifest),
      QStringLiteral("-ExecutablePath"),  native(executablePath),
      QStringLiteral("-LogPath"),         native(paths.scriptLog),
      QStringLiteral("-HandshakePath"),   native(paths.handshakeFile),
      QStringLiteral("-ParentProcessId"), QString::number(processId),
  };
}

// A host without a system folder fails here, before startScript is reached. Building the full path
// avoids a search through PATH.
QString windowsPowerShellBelow(const std::optional<QString>& systemFolder) {
  if (!systemFolder || systemFolder->trimmed().isEmpty()) {
    fail(QStringLiteral("Windows PowerShell cannot be found: this system has no Windows system folder."));
  }
  const QString program = QDir(*systemFolder).filePath(QStringLiteral("WindowsPowerShell/v1.0/powershell.exe"));
  if (!QFileInfo(program).isFile()) fail(QStringLiteral("Windows PowerShell was not found at %1.").arg(native(program)));
  return program;
}

}  // namespace detail

// The work up to the process start happens inside this call, so the returned future may already
// hold a failure. The catch covers what runs outside guarded, such as working out the paths.
QFuture<void> UpdateInstaller::launchApplyUpdate(const DownloadManifest& manifest, const UpdateDownloadPlan& plan,
                                                 ProgressCallback onProgress) const {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  try {
    UpdaterProcessHost& host = launch_.host != nullptr ? *launch_.host : UpdaterProcessHost::forThisSystem();
    Scheduler& scheduler = launch_.scheduler != nullptr ? *launch_.scheduler : *service_.http().scheduler;
    std::function<void(int)> exitProgram = launch_.exitProgram;
    if (!exitProgram) exitProgram = [](int exitCode) { ProgramExit::instance().exit(exitCode); };
    (new Launch(manifest, plan, detail::UpdaterLaunchPaths::of(plan, paths_, manifest.version), host,
                std::move(exitProgram), launch_.handshakeTimeout, scheduler, std::move(onProgress), promise))
        ->start();
  } catch (...) {
    promise->setException(std::current_exception());
    promise->finish();
  }
  return future;
}

}  // namespace zelk::online
