#pragma once

#include "updates/download_manifest.h"
#include "updates/update_host_paths.h"
#include "updates/update_service.h"
#include "updates/updater_process.h"
#include "scheduler.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace zelk::online {

enum class UpdateInstallPhase { preparing, downloading, verifying, readyToInstall, launchingInstaller };

struct UpdateInstallProgress {
  UpdateInstallPhase phase = UpdateInstallPhase::preparing;
  qint64 completedBytes = 0;
  qint64 totalBytes = 0;

  friend bool operator==(const UpdateInstallProgress&, const UpdateInstallProgress&) = default;
};

// What must be fetched for one release, and where it goes.
struct UpdateDownloadPlan {
  QList<DownloadManifestFile> files;  // in manifest order
  qint64 totalBytes = 0;
  QString installRoot;
  QString stagingRoot;
  QString installedManifest;
};

// The installer script's place in a release; it is fetched with every update.
inline constexpr char16_t installerScriptManifestPath[] = u"data/zelk_assets/assets/updater/zelk_apply_update.ps1";

// The text the installer script writes to its handshake file once it runs; the
// program and the script carry the same text.
inline constexpr char updaterStartMarker[] = "ZELK-UPDATER-STARTED";

inline constexpr std::chrono::milliseconds updaterHandshakeTimeout{5'000};
inline constexpr std::chrono::milliseconds updaterHandshakePollInterval{50};
// How long the output of a script that was stopped may take to reach its files.
inline constexpr std::chrono::milliseconds updaterOutputWait{1'000};

// How the hand-over reaches the operating system and ends the program. Each
// one left empty takes the running program's own.
struct UpdateLaunchSettings {
  UpdaterProcessHost* host = nullptr;
  // Ends the program once the script runs (the preferences, the safety log and
  // the clean exit are settled first; see ProgramExit).
  std::function<void(int exitCode)> exitProgram;
  std::chrono::milliseconds handshakeTimeout = updaterHandshakeTimeout;
  Scheduler* scheduler = nullptr;
};

// The Windows incremental installer: finds the files of a release that differ
// from the installed program and stages them, verified, for the installer script.
class UpdateInstaller {
 public:
  using ReceivedBytes = std::function<void(qint64 count)>;
  using FileDownloader = std::function<QFuture<void>(const DownloadManifestFile& file, const QUrl& uri,
                                                     const QString& target, ReceivedBytes onReceived)>;
  using ProgressCallback = std::function<void(const UpdateInstallProgress& progress)>;

  // An empty downloader means defaultDownloadFile.
  UpdateInstaller(UpdateService service, UpdateHostPaths paths, FileDownloader downloader = {},
                  UpdateLaunchSettings launch = {});

  // Returns the plan once every file of it is staged and verified.
  [[nodiscard]] QFuture<UpdateDownloadPlan> prepareUpdate(const DownloadManifest& manifest,
                                                          ProgressCallback onProgress) const;
  [[nodiscard]] QFuture<UpdateDownloadPlan> buildDownloadPlan(const DownloadManifest& manifest) const;

  // Starts the staged release's installer script and ends the program once the
  // script confirms it runs; the future fails when it cannot start or does not
  // confirm in time (the script is then stopped). It never completes otherwise.
  [[nodiscard]] QFuture<void> launchApplyUpdate(const DownloadManifest& manifest, const UpdateDownloadPlan& plan,
                                                ProgressCallback onProgress) const;

  // Fetches one file into target, resuming from target + ".part".
  [[nodiscard]] QFuture<void> defaultDownloadFile(const DownloadManifestFile& file, const QUrl& uri,
                                                  const QString& target, ReceivedBytes onReceived) const;

 private:
  UpdateService service_;
  UpdateHostPaths paths_;
  FileDownloader downloader_;
  UpdateLaunchSettings launch_;
};

namespace detail {

// The version as a folder name: characters outside [A-Za-z0-9._+-] become "_".
QString safeVersion(const QString& version);

// Runs one step of an asynchronous run; a failure ends the run's promise with
// it, and the run itself.
template <typename T, typename Step>
void runOrFail(QObject& run, QPromise<T>& promise, Step& step) {
  try {
    step();
  } catch (...) {
    promise.setException(std::current_exception());
    promise.finish();
    run.deleteLater();
  }
}

// Deletes a file (a link itself, never what it points at) when it is there.
void removeUpdateFile(const QString& path);
// Creates a folder with its missing parents.
void makeUpdateFolder(const QString& path);

// root + "/" + relativePath, refused unless it stays below root.
QString pathBelow(const QString& root, const QString& relativePath);

// The first symbolic link (or junction) on the way from below root down to
// path, itself included, or an empty text when there is none. Whoever planted
// one could send a read or a write outside the root.
QString firstLinkBelow(const QString& root, const QString& path);
// Throws when firstLinkBelow finds a link.
void refuseLinksBelow(const QString& root, const QString& path);

// Where the hand-over puts and looks for things, for one release.
struct UpdaterLaunchPaths {
  QString stagedScript;
  QString cleanScript;
  QString logFolder;
  QString scriptLog;
  QString launcherLog;
  // What the script prints goes here while it runs; the launcher log gathers it on failure.
  QString launcherStandardOutput;
  QString launcherStandardError;
  QString handshakeFile;
  QString stagedManifest;

  static UpdaterLaunchPaths of(const UpdateDownloadPlan& plan, const UpdateHostPaths& host, const QString& version);
};

// The command line of the installer script, after the program itself.
QStringList updaterArguments(const UpdaterLaunchPaths& paths, const UpdateDownloadPlan& plan,
                             const QString& executablePath, qint64 processId);

// The program inside the system folder, or a failure naming what is missing.
QString windowsPowerShellBelow(const std::optional<QString>& systemFolder);

// The plan itself, on the calling thread (it reads and hashes installed files).
UpdateDownloadPlan buildDownloadPlanNow(const DownloadManifest& manifest, const UpdateHostPaths& paths);

// Keeps the staging root of an earlier attempt at the same release, else starts it afresh.
void prepareStagingRoot(const QString& stagingRoot, const DownloadManifest& manifest);

}  // namespace detail

}  // namespace zelk::online
