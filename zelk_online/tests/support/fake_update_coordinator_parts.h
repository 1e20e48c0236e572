/*
 * Gives an update coordinator a connection and an update backend whose timing the test controls.
 * The client raises its change signal when the test alters it through its two setters. The
 * backend's callbacks return futures that stay pending, with their promises kept in lists; the
 * test then completes a promise and the queued continuations run before the helper returns. The
 * callbacks capture the backend, so it must outlive the service and options made from it.
 */
#pragma once

#include "updates/update_coordinator.h"

#include <QCoreApplication>
#include <QList>
#include <QPromise>
#include <QUrlQuery>

#include <memory>

namespace zelk::test {

// The game server connection as the update coordinator follows it.
class FakeUpdateCoordinatorClient : public online::UpdateCoordinatorClient {
 public:
  bool isConnected = false;
  int revision = 0;
  std::optional<Announcement> held;

  bool connected() const override { return isConnected; }
  int announcementRevision() const override { return revision; }
  std::optional<Announcement> announcement() const override { return held; }

  void setConnected(bool value) {
    isConnected = value;
    Q_EMIT changed();
  }
  // The announcement and revision are both in place before the signal, so a listener reads a
  // matching pair. Repeating the same version still raises the revision.
  void announce(const QString& platform, const QString& version) {
    held = Announcement{platform, version};
    ++revision;
    Q_EMIT changed();
  }
};

// Checks, downloads and starts of the installer that wait until the test answers them.
class FakeUpdateBackend {
 public:
  // QPromise can't be copied, so a shared pointer lets it live in a QList. The list also keeps it
  // alive: destroying an unfinished QPromise cancels its future.
  struct Check {
    QUrl address;
    std::shared_ptr<QPromise<online::DownloadManifest>> promise;
    [[nodiscard]] bool bypassesCache() const { return QUrlQuery(address).hasQueryItem(QStringLiteral("ts")); }
  };

  QList<Check> checks;
  QList<std::shared_ptr<QPromise<online::UpdateDownloadPlan>>> preparations;
  QList<online::UpdateInstaller::ProgressCallback> preparationProgress;
  QList<std::shared_ptr<QPromise<void>>> launches;
  QList<QUrl> opened;
  bool browserOpens = true;

  online::UpdateService service(QString currentVersion = QStringLiteral("1.0.0")) {
    online::UpdateService::Settings settings;
    settings.currentVersion = std::move(currentVersion);
    settings.manifestLocation = QStringLiteral("https://content.example/download/manifest.json");
    settings.fetcher = [this](const QUrl& address) {
      auto promise = std::make_shared<QPromise<online::DownloadManifest>>();
      // Started but not finished, so the check stays pending until answer() or failCheck() reaches
      // it.
      promise->start();
      checks.append({address, promise});
      return promise->future();
    };
    return online::UpdateService(settings);
  }

  online::UpdateCoordinatorOptions options(online::Scheduler& scheduler) {
    online::UpdateCoordinatorOptions options;
    options.scheduler = &scheduler;
    options.installerHandOver = true;
    options.prepareUpdate = [this](const online::DownloadManifest&, online::UpdateInstaller::ProgressCallback progress) {
      auto promise = std::make_shared<QPromise<online::UpdateDownloadPlan>>();
      promise->start();
      preparations.append(promise);
      preparationProgress.append(std::move(progress));
      return promise->future();
    };
    options.launchApplyUpdate = [this](const online::DownloadManifest&, const online::UpdateDownloadPlan&,
                                       online::UpdateInstaller::ProgressCallback) {
      auto promise = std::make_shared<QPromise<void>>();
      promise->start();
      launches.append(promise);
      return promise->future();
    };
    options.openUrl = [this](const QUrl& url) {
      // The address is recorded even when browserOpens makes the attempt report failure.
      opened.append(url);
      return browserOpens;
    };
    return options;
  }

  // Version 1.2.0 gives the path /download/windows/zelk_online_1.2.0.zip. The optional single file
  // is 3 bytes, the same total finishPreparation() reports in its plan.
  static online::DownloadManifest release(const QString& version, bool withFiles) {
    online::DownloadManifest manifest;
    manifest.version = version;
    manifest.platform = QStringLiteral("windows");
    manifest.downloadPath = QStringLiteral("/download/windows/zelk_online_") + version + QStringLiteral(".zip");
    manifest.fullZipPath = manifest.downloadPath;
    if (withFiles) manifest.files.append({.path = QStringLiteral("zelk_online.exe"), .sizeBytes = 3, .sha256 = QStringLiteral("ab"), .downloadPath = {}});
    return manifest;
  }

  // Answers the oldest unanswered check.
  void answer(const online::DownloadManifest& manifest) {
    for (auto& check : checks) {
      // Finished checks stay in the list, so the scan skips them; with nothing pending, the call
      // does nothing.
      if (check.promise->future().isFinished()) continue;
      check.promise->addResult(manifest);
      check.promise->finish();
      settle();
      return;
    }
  }
  void failCheck() {
    for (auto& check : checks) {
      if (check.promise->future().isFinished()) continue;
      check.promise->setException(std::make_exception_ptr(std::runtime_error("manifest unreachable")));
      // An exception alone does not finish the promise; without this the next call would pick the
      // same check again.
      check.promise->finish();
      settle();
      return;
    }
  }
  void finishPreparation(bool succeeded = true) {
    // Takes the newest preparation, unlike checks, which are answered oldest first. At least one
    // must have been requested.
    auto& promise = preparations.last();
    if (succeeded) {
      promise->addResult(online::UpdateDownloadPlan{.files = {}, .totalBytes = 3, .installRoot = {}, .stagingRoot = {}, .installedManifest = {}});
    } else {
      promise->setException(std::make_exception_ptr(std::runtime_error("Downloaded hash mismatch")));
    }
    promise->finish();
    settle();
  }
  void failLaunch() {
    launches.last()->setException(std::make_exception_ptr(std::runtime_error("The Windows updater did not start.")));
    launches.last()->finish();
    settle();
  }

  // Lets the continuations queued on the event loop run.
  static void settle() {
    // Several rounds, because a continuation handled in one may post further events.
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  }
};

}  // namespace zelk::test
