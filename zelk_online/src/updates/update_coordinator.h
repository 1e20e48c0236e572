#pragma once

#include "updates/android_update_installer.h"
#include "updates/update_coordinator_client.h"
#include "updates/update_installer.h"
#include "updates/update_service.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QPromise;

namespace zelk::online {

class Scheduler;

enum class UpdateCoordinatorPhase { disabled, checking, upToDate, downloading, verifying, ready, applying, manual, failed };

// Where the coordinator's work goes. Each one left empty takes the running
// program's own: the installer made from the service (default downloader,
// the system's process start, the program exit, a 5 s handshake), the system
// browser, Qt's event loop.
struct UpdateCoordinatorOptions {
  using PrepareUpdate =
      std::function<QFuture<UpdateDownloadPlan>(const DownloadManifest&, UpdateInstaller::ProgressCallback)>;
  using LaunchApplyUpdate = std::function<QFuture<void>(const DownloadManifest&, const UpdateDownloadPlan&,
                                                        UpdateInstaller::ProgressCallback)>;

  PrepareUpdate prepareUpdate;
  LaunchApplyUpdate launchApplyUpdate;
  // Opens the address in an external application; false when that failed.
  std::function<bool(const QUrl&)> openUrl;
  Scheduler* scheduler = nullptr;
  // Where failures go; the screens show only the fixed text of the failed phase.
  std::function<void(const QString& context, const QString& error)> reportError;
  // Whether an installer script can take over here (Windows PowerShell). Where it cannot, a
  // newer release is offered as a full download in the banner and never covers the program.
#ifdef Q_OS_WIN
  bool installerHandOver = true;
#else
  bool installerHandOver = false;
#endif

  // The two installer steps of one installer.
  static UpdateCoordinatorOptions forInstaller(UpdateInstaller installer);
};

// The self-updater's one state machine: checks at start, on an announcement of
// a new Windows client and on every new connection to the game server,
// prepares the release and hands it to the installer script once no match
// screen is open. Screens follow `changed()`.
class UpdateCoordinator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The root application creates the update coordinator.")
  Q_PROPERTY(bool blocksStartup READ blocksStartup NOTIFY changed)
  Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY changed)
  Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
  // From 0 to 1, or -1 when nothing can be said (an indeterminate display).
  Q_PROPERTY(double progress READ progressValue NOTIFY changed)
  Q_PROPERTY(QString visibleVersion READ visibleVersion NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  // The phases whose banner offers the full download and a retry.
  Q_PROPERTY(bool offersFullDownload READ offersFullDownload NOTIFY changed)

 public:
  using Phase = UpdateCoordinatorPhase;

  UpdateCoordinator(UpdateCoordinatorClient* client, bool enabled, UpdateService service,
                    UpdateCoordinatorOptions options = {}, QObject* parent = nullptr);
  ~UpdateCoordinator() override;

  // Only the first call does anything.
  void start();
  void dispose();

  // Completes when that check, with the preparation it started, has ended.
  QFuture<void> checkForUpdates(bool bypassCache = false);
  QFuture<void> applyPreparedUpdate();
  // Registers an open match screen; the operation returned ends that claim
  // (once, however often it is called).
  [[nodiscard]] std::function<void()> acquireGameScene();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void openFullDownload();
  QFuture<void> retryCheck();

  [[nodiscard]] Phase phase() const { return phase_; }
  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] bool blocksStartup() const;
  [[nodiscard]] bool showsBanner() const;
  [[nodiscard]] QString statusMessage() const;
  [[nodiscard]] std::optional<double> progress() const;
  [[nodiscard]] double progressValue() const { return progress().value_or(-1.0); }
  [[nodiscard]] QString visibleVersion() const;
  [[nodiscard]] bool failed() const { return phase_ == Phase::failed; }
  [[nodiscard]] bool offersFullDownload() const { return phase_ == Phase::failed || phase_ == Phase::manual; }
  [[nodiscard]] int openMatchScreens() const { return openMatchScreens_; }
  [[nodiscard]] const std::optional<UpdateCheckResult>& lastResult() const { return lastResult_; }
  [[nodiscard]] bool hasPreparedPlan() const { return plan_.has_value(); }

 Q_SIGNALS:
  void changed();

 private:
  void handleClientChanged();
  void performCheck(bool bypassCache, std::function<void()> done);
  void takeCheckResult(UpdateCheckResult checked, const std::function<void()>& done);
  void prepareWindows(const DownloadManifest& manifest, std::function<void()> done);
  void takePreparation(QFuture<UpdateDownloadPlan> outcome, const QString& version);
  void scheduleApply();
  void setPhase(Phase phase);
  void notify();
  void report(const QString& context, const std::exception_ptr& error) const;

  QPointer<UpdateCoordinatorClient> client_;
  bool enabled_;
  UpdateService service_;
  UpdateCoordinatorOptions options_;
  // Held for an Android build; no step of the Windows flow uses it.
  AndroidUpdateInstaller androidInstaller_ = AndroidUpdateInstaller::forPlatform();
  Scheduler* scheduler_;
  Phase phase_;
  std::optional<UpdateCheckResult> lastResult_;
  std::optional<UpdateInstallProgress> installProgress_;
  std::optional<UpdateDownloadPlan> plan_;
  std::optional<QString> preparedVersion_;
  std::optional<QString> instruction_;
  std::optional<QString> announcedVersion_;
  std::shared_ptr<QPromise<void>> runningCheck_;
  bool recheckRequested_ = false;
  int openMatchScreens_ = 0;
  bool applyScheduled_ = false;
  ScheduledTask applyTask_;
  bool lastConnected_ = false;
  int lastAnnouncementRevision_ = 0;
  bool started_ = false;
  bool disposed_ = false;
  QMetaObject::Connection clientListener_;
};

}  // namespace zelk::online
