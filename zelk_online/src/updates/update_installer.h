#pragma once

#include "updates/download_manifest.h"
#include "updates/update_host_paths.h"
#include "updates/update_service.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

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

// The Windows incremental installer: finds the files of a release that differ
// from the installed program and stages them, verified, for the installer script.
class UpdateInstaller {
 public:
  using ReceivedBytes = std::function<void(qint64 count)>;
  using FileDownloader = std::function<QFuture<void>(const DownloadManifestFile& file, const QUrl& uri,
                                                     const QString& target, ReceivedBytes onReceived)>;
  using ProgressCallback = std::function<void(const UpdateInstallProgress& progress)>;

  // An empty downloader means defaultDownloadFile.
  UpdateInstaller(UpdateService service, UpdateHostPaths paths, FileDownloader downloader = {});

  // Returns the plan once every file of it is staged and verified.
  [[nodiscard]] QFuture<UpdateDownloadPlan> prepareUpdate(const DownloadManifest& manifest,
                                                          ProgressCallback onProgress) const;
  [[nodiscard]] QFuture<UpdateDownloadPlan> buildDownloadPlan(const DownloadManifest& manifest) const;

  // Fetches one file into target, resuming from target + ".part".
  [[nodiscard]] QFuture<void> defaultDownloadFile(const DownloadManifestFile& file, const QUrl& uri,
                                                  const QString& target, ReceivedBytes onReceived) const;

 private:
  UpdateService service_;
  UpdateHostPaths paths_;
  FileDownloader downloader_;
};

namespace detail {

// The version as a folder name: characters outside [A-Za-z0-9._+-] become "_".
QString safeVersion(const QString& version);

// root + "/" + relativePath, refused unless it stays below root.
QString pathBelow(const QString& root, const QString& relativePath);

// The first symbolic link (or junction) on the way from below root down to
// path, itself included, or an empty text when there is none. Whoever planted
// one could send a read or a write outside the root.
QString firstLinkBelow(const QString& root, const QString& path);
// Throws when firstLinkBelow finds a link.
void refuseLinksBelow(const QString& root, const QString& path);

// The plan itself, on the calling thread (it reads and hashes installed files).
UpdateDownloadPlan buildDownloadPlanNow(const DownloadManifest& manifest, const UpdateHostPaths& paths);

// Keeps the staging root of an earlier attempt at the same release, else starts it afresh.
void prepareStagingRoot(const QString& stagingRoot, const DownloadManifest& manifest);

}  // namespace detail

}  // namespace zelk::online
