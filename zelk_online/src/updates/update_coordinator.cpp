/*
 * Takes an update from check through download to installer launch, with phase_ as the state the
 * screens read and changed() as their signal to redraw. start subscribes to the client and begins
 * the first check; a result ends in up to date, failed or manual, or goes on to the download. A
 * finished download becomes ready and is applied on a later frame, but not while a match screen is
 * open. Work that may outlive the coordinator holds a QPointer and tests it before touching any
 * state.
 */
#include "updates/update_coordinator.h"

#include "scheduler.h"

#include <QDesktopServices>
#include <QPromise>

#include <algorithm>

namespace zelk::online {

namespace {

// A finished future for calls that have nothing to do, so callers can wait on it like on a real
// one.
QFuture<void> completed() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

QString describe(const std::exception_ptr& error) { return describeUpdateFailure(error); }

}  // namespace

// Both callbacks share one installer through the shared_ptr, which keeps it alive as long as
// either callback, or a copy of it, exists.
UpdateCoordinatorOptions UpdateCoordinatorOptions::forInstaller(UpdateInstaller installer) {
  auto shared = std::make_shared<const UpdateInstaller>(std::move(installer));
  UpdateCoordinatorOptions options;
  options.prepareUpdate = [shared](const DownloadManifest& manifest, UpdateInstaller::ProgressCallback onProgress) {
    return shared->prepareUpdate(manifest, std::move(onProgress));
  };
  options.launchApplyUpdate = [shared](const DownloadManifest& manifest, const UpdateDownloadPlan& plan,
                                       UpdateInstaller::ProgressCallback onProgress) {
    return shared->launchApplyUpdate(manifest, plan, std::move(onProgress));
  };
  return options;
}

// scheduler_ is taken from the member options_, not from the parameter, which has been moved from
// by then; options_ therefore has to be initialised first.
UpdateCoordinator::UpdateCoordinator(UpdateCoordinatorClient* client, bool enabled, UpdateService service,
                                     UpdateCoordinatorOptions options, QObject* parent)
    : QObject(parent),
      client_(client),
      enabled_(enabled),
      service_(std::move(service)),
      options_(std::move(options)),
      scheduler_(options_.scheduler != nullptr ? options_.scheduler : &QtEventLoopScheduler::instance()),
      phase_(enabled ? Phase::checking : Phase::disabled) {
  // Only callbacks the caller left empty are filled in, so one can be replaced and the other kept.
  // The default installer gets the same scheduler as the coordinator.
  if (!options_.prepareUpdate || !options_.launchApplyUpdate) {
    UpdateLaunchSettings launch;
    launch.scheduler = scheduler_;
    const UpdateCoordinatorOptions installer = UpdateCoordinatorOptions::forInstaller(
        UpdateInstaller(service_, UpdateHostPaths::forThisSystem(), {}, std::move(launch)));
    if (!options_.prepareUpdate) options_.prepareUpdate = installer.prepareUpdate;
    if (!options_.launchApplyUpdate) options_.launchApplyUpdate = installer.launchApplyUpdate;
  }
  if (!options_.openUrl) options_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

UpdateCoordinator::~UpdateCoordinator() { dispose(); }

// Takes effect once, and not at all after dispose. The client's current values become the baseline
// before the signal is connected, so the handler reacts to later changes only.
void UpdateCoordinator::start() {
  if (started_ || disposed_) return;
  started_ = true;
  // Announcements received before the start are not acted upon.
  if (client_) {
    lastConnected_ = client_->connected();
    lastAnnouncementRevision_ = client_->announcementRevision();
    clientListener_ = connect(client_, &UpdateCoordinatorClient::changed, this, &UpdateCoordinator::handleClientChanged);
  }
  if (enabled_) (void)checkForUpdates(false);
}

// May be called early and again from the destructor. The pending apply task captures a plain this,
// so it has to be cancelled before the object goes away.
void UpdateCoordinator::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (started_) disconnect(clientListener_);
  applyTask_.cancel();
}

void UpdateCoordinator::notify() {
  // A check or download that outlives the coordinator's end changes what nobody sees.
  if (!disposed_) Q_EMIT changed();
}

void UpdateCoordinator::setPhase(Phase phase) {
  phase_ = phase;
  notify();
}

void UpdateCoordinator::report(const QString& context, const std::exception_ptr& error) const {
  if (options_.reportError) options_.reportError(context, describe(error));
}

void UpdateCoordinator::handleClientChanged() {
  if (!enabled_ || !client_) return;
  const bool connected = client_->connected();
  // Only the change from disconnected to connected counts, so repeated signals while connected
  // start no further checks.
  const bool becameConnected = connected && !lastConnected_;
  lastConnected_ = connected;
  // The revision tells a new announcement from an unrelated change signal, even when the announced
  // version is the same. It is stored before the platform test, so an announcement for another
  // platform is looked at once.
  if (const int revision = client_->announcementRevision(); revision != lastAnnouncementRevision_) {
    lastAnnouncementRevision_ = revision;
    const auto announcement = client_->announcement();
    if (announcement && announcement->platform == QLatin1String("windows")) {
      announcedVersion_ = announcement->version;
      notify();
      (void)checkForUpdates(true);
    }
  } else if (becameConnected && phase_ != Phase::checking) {
    (void)checkForUpdates(true);
  }
}

// At most one check runs at a time. A call during a check gets that check's future; if it asked to
// bypass the cache, a flag requests one more check afterwards. Three such calls during one check
// therefore lead to a single recheck, which the returned future does not wait for.
QFuture<void> UpdateCoordinator::checkForUpdates(bool bypassCache) {
  if (!enabled_) return completed();
  if (runningCheck_) {
    if (bypassCache) recheckRequested_ = true;
    return runningCheck_->future();
  }
  auto check = std::make_shared<QPromise<void>>();
  check->start();
  // Set before performCheck, because the callback can run within that call when the result is
  // already available.
  runningCheck_ = check;
  QFuture<void> future = check->future();
  performCheck(bypassCache, [self = QPointer<UpdateCoordinator>(this), check] {
    // Cleared before finish(), so a continuation run by finish() can start a new check instead of
    // joining this one. self is tested again afterwards, since such a continuation may have
    // destroyed the coordinator.
    if (self && self->runningCheck_ == check) self->runningCheck_.reset();
    check->finish();
    if (self && self->recheckRequested_) {
      self->recheckRequested_ = false;
      (void)self->checkForUpdates(true);
    }
  });
  return future;
}

// done has to be called at the end of each path: until then runningCheck_ stays set, and further
// checks merely join it.
void UpdateCoordinator::performCheck(bool bypassCache, std::function<void()> done) {
  instruction_.reset();
  setPhase(Phase::checking);
  QFuture<UpdateCheckResult> result;
  try {
    result = service_.checkForUpdates(bypassCache);
  } catch (...) {
    // The service turns its failures into results; anything else still ends the check.
    UpdateCheckResult failed;
    failed.error = std::current_exception();
    result = QtFuture::makeReadyFuture(failed);
  }
  // Without a context object: the coordinator may be gone when a check ends, and then nothing is left to change.
  result.then([self = QPointer<UpdateCoordinator>(this), done](UpdateCheckResult checked) {
    if (!self) {
      done();
      return;
    }
    self->takeCheckResult(std::move(checked), done);
  });
}

void UpdateCoordinator::takeCheckResult(UpdateCheckResult checked, const std::function<void()>& done) {
  // Stored first, because applyPreparedUpdate later takes the manifest from lastResult_, and
  // visibleVersion and openFullDownload read it too.
  lastResult_ = checked;
  if (checked.state == UpdateCheckState::updateAvailable && checked.manifest) {
    announcedVersion_ = checked.manifest->visibleVersion();
    // An automatic update needs both a file list in the manifest and an installer that can take
    // over. If either is missing, the update is offered as a manual download with an instruction
    // to match.
    if (checked.manifest->supportsIncrementalUpdate() && options_.installerHandOver) {
      prepareWindows(*checked.manifest, done);
      return;
    }
    instruction_ = options_.installerHandOver
                       ? QStringLiteral("Download the full ZIP to install this update.")
                       : QStringLiteral("This system cannot install updates by itself: download the full ZIP to "
                                        "install this update.");
    setPhase(Phase::manual);
    done();
    return;
  }
  announcedVersion_.reset();
  if (checked.state == UpdateCheckState::checkFailed) report(QStringLiteral("while checking for an update"), checked.error);
  setPhase(checked.state == UpdateCheckState::checkFailed ? Phase::failed : Phase::upToDate);
  done();
}

// done is passed on rather than called at once, so the check's future stays open through the
// download. An announcement arriving meanwhile requests a recheck instead of starting a second
// download.
void UpdateCoordinator::prepareWindows(const DownloadManifest& manifest, std::function<void()> done) {
  instruction_.reset();
  setPhase(Phase::downloading);
  const QPointer<UpdateCoordinator> self(this);
  UpdateInstaller::ProgressCallback onProgress = [self](const UpdateInstallProgress& report) {
    if (!self) return;
    self->installProgress_ = report;
    self->setPhase(report.phase == UpdateInstallPhase::verifying ? Phase::verifying : Phase::downloading);
  };
  QFuture<UpdateDownloadPlan> prepared;
  // A callback that throws directly is turned into a failed future, so both kinds of failure reach
  // takePreparation.
  try {
    prepared = options_.prepareUpdate(manifest, onProgress);
  } catch (...) {
    prepared = QtFuture::makeExceptionalFuture<UpdateDownloadPlan>(std::current_exception());
  }
  // The continuation takes the future itself, not its value; with a plain value Qt would skip it
  // after an exception and done would not run. The version is copied because the manifest
  // reference may be gone by then.
  prepared.then([self, done, version = manifest.version](QFuture<UpdateDownloadPlan> outcome) {
    if (!self) {
      done();
      return;
    }
    self->takePreparation(outcome, version);
    done();
  });
}

void UpdateCoordinator::takePreparation(QFuture<UpdateDownloadPlan> outcome, const QString& version) {
  try {
    // result() rethrows an exception stored in the future, which leads to the catch below. The
    // plan and its version are stored together, since applyPreparedUpdate relies on them as a
    // pair.
    plan_ = outcome.result();
    preparedVersion_ = version;
    setPhase(Phase::ready);
    scheduleApply();
  } catch (...) {
    report(QStringLiteral("while downloading an update"), std::current_exception());
    setPhase(Phase::failed);
  }
}

// Called when a download is ready and when the last match screen closes. applyScheduled_ keeps a
// second call from queuing another task while one is waiting.
void UpdateCoordinator::scheduleApply() {
  if (applyScheduled_ || openMatchScreens_ > 0 || phase_ != Phase::ready || disposed_) return;
  applyScheduled_ = true;
  // Never within the notification that made it ready: the screens first draw "Update ready.".
  applyTask_ = scheduler_->afterNextFrame([this] {
    applyScheduled_ = false;
    // The conditions are tested again because they can change before the frame comes: a match may
    // have opened, or a requested recheck may have moved the phase back to checking.
    if (openMatchScreens_ == 0 && phase_ == Phase::ready) (void)applyPreparedUpdate();
  });
}

QFuture<void> UpdateCoordinator::applyPreparedUpdate() {
  if (!enabled_ || openMatchScreens_ > 0 || phase_ == Phase::applying) return completed();
  // A newer check may have replaced lastResult_ since the download. If the plan was made for 1.2.0
  // and the latest manifest says 1.3.0, nothing is applied.
  if (!plan_ || !lastResult_ || !lastResult_->manifest || lastResult_->manifest->version != preparedVersion_) {
    return completed();
  }
  // Set before the launch, so another call in the meantime returns at once instead of starting a
  // second installer.
  setPhase(Phase::applying);
  const QPointer<UpdateCoordinator> self(this);
  UpdateInstaller::ProgressCallback onProgress = [self](const UpdateInstallProgress& report) {
    if (!self) return;
    self->installProgress_ = report;
    self->notify();
  };
  QFuture<void> launched;
  try {
    launched = options_.launchApplyUpdate(*lastResult_->manifest, *plan_, onProgress);
  } catch (...) {
    launched = QtFuture::makeExceptionalFuture(std::current_exception());
  }
  // The outcome is already finished here, so waitForFinished does not block; it only rethrows a
  // stored exception. A failure ends in the failed phase, and the returned future still completes
  // normally. After success the phase stays at applying.
  return launched.then([self](QFuture<void> outcome) {
    try {
      outcome.waitForFinished();
    } catch (...) {
      if (!self) return;
      self->report(QStringLiteral("while starting the update installer"), std::current_exception());
      self->setPhase(Phase::failed);
    }
  });
}

// Counts open match screens and returns the function that releases one. With two open, the first
// release leaves 1 and the second reaches 0, which lets a ready update be applied. Copies of the
// function share the released flag, so calling it twice counts once.
std::function<void()> UpdateCoordinator::acquireGameScene() {
  if (!enabled_) return [] {};
  ++openMatchScreens_;
  notify();
  auto released = std::make_shared<bool>(false);
  return [self = QPointer<UpdateCoordinator>(this), released] {
    if (*released) return;
    *released = true;
    if (!self) return;
    self->openMatchScreens_ = std::max(0, self->openMatchScreens_ - 1);
    self->notify();
    if (self->openMatchScreens_ == 0) self->scheduleApply();
  };
}

// The prepared plan is dropped first, so the old download cannot be applied while the new check
// runs. If a check is already running, this joins it and requests another.
QFuture<void> UpdateCoordinator::retryCheck() {
  plan_.reset();
  preparedVersion_.reset();
  return checkForUpdates(true);
}

void UpdateCoordinator::retry() { (void)retryCheck(); }

void UpdateCoordinator::openFullDownload() {
  // The service's default address is used when there is no result yet or the result carries no
  // address.
  const QUrl address = lastResult_ && !lastResult_->downloadUri.isEmpty() ? lastResult_->downloadUri
                                                                           : service_.defaultDownloadUri();
  bool opened = false;
  try {
    // Only the content server's kind of address goes to the browser.
    opened = isAllowedUpdateUrl(address, service_.http().allowLoopbackHttp) && options_.openUrl(address);
  } catch (...) {
    report(QStringLiteral("while opening the full download"), std::current_exception());
  }
  // A refused address, a browser that does not open and an exception all end here alike.
  if (!opened) setPhase(Phase::failed);
}

bool UpdateCoordinator::blocksStartup() const {
  // Without an installer to take over, nothing the updater does here ends with the program
  // restarted: covering it would only take it away from the user.
  if (!enabled_ || openMatchScreens_ > 0 || !options_.installerHandOver) return false;
  // Manual and failed block as well, not just the working phases.
  return phase_ != Phase::disabled && phase_ != Phase::upToDate;
}

bool UpdateCoordinator::showsBanner() const {
  if (!enabled_) return false;
  if (phase_ == Phase::manual || phase_ == Phase::failed) return true;
  // During a match blocksStartup is false, so a known, announced or still running check shows as a
  // banner instead.
  if (openMatchScreens_ > 0) {
    const bool updateKnown = lastResult_ && lastResult_->state == UpdateCheckState::updateAvailable;
    return announcedVersion_.has_value() || updateKnown || phase_ == Phase::checking;
  }
  return false;
}

// Without a report or a positive total there is no fraction, which also avoids dividing by zero.
// 150 of 200 bytes gives 0.75, and 210 of 200 is held at 1.0.
std::optional<double> UpdateCoordinator::progress() const {
  if (!installProgress_ || installProgress_->totalBytes <= 0) return std::nullopt;
  const double fraction = static_cast<double>(installProgress_->completedBytes) / static_cast<double>(installProgress_->totalBytes);
  return std::clamp(fraction, 0.0, 1.0);
}

// The last checked manifest takes precedence over an announced version, which fills in until a
// check has delivered one.
QString UpdateCoordinator::visibleVersion() const {
  if (lastResult_ && lastResult_->manifest) return lastResult_->manifest->visibleVersion();
  return announcedVersion_.value_or(QString());
}

QString UpdateCoordinator::statusMessage() const {
  // An instruction overrides the phase text, which is why performCheck and prepareWindows clear it
  // before they set a new phase.
  if (instruction_) return *instruction_;
  switch (phase_) {
    case Phase::checking: return QStringLiteral("Checking for update...");
    case Phase::downloading: return QStringLiteral("Downloading update...");
    case Phase::verifying: return QStringLiteral("Verifying update...");
    case Phase::ready:
      return openMatchScreens_ > 0 ? QStringLiteral("Update ready — it will install after the game.")
                                   : QStringLiteral("Update ready.");
    case Phase::applying: return QStringLiteral("Restarting to apply update...");
    case Phase::manual: return QStringLiteral("A new update is available.");
    case Phase::failed: return QStringLiteral("The automatic update failed.");
    case Phase::disabled:
    case Phase::upToDate: return {};
  }
  return {};
}

}  // namespace zelk::online
