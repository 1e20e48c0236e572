/*
 * Runs the admin section that schedules, changes and cancels a maintenance window and starts a
 * deployment. While on view, a timer calls load, whose coroutine fetches snapshot and pipeline
 * together and seeds the form unless it holds unsaved edits. save, confirmCancel and confirmDeploy
 * share busy_ and go through runStep, which sends the request and hands the answer to a callback
 * or shows the failure. Labels are worked out when read, so a change reaches the view through
 * formChanged, stateChanged or countdownChanged. Nothing is sent until the constructor or
 * connectRequests has supplied the request functions.
 */
#include "maintenance/admin_maintenance_screen.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "maintenance/deployment_console.h"
#include "maintenance/maintenance_schedule_form.h"
#include "online/online_errors.h"
#include "online/online_game_client.h"

namespace zelk::online::maintenance {
namespace {

QDateTime maintenanceLocalTime(protocol::UtcDateTime utc) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

QString maintenanceFailureText(const std::exception_ptr& error) { return QString::fromStdString(errorText(error)); }

}  // namespace

AdminMaintenanceScreenModel::AdminMaintenanceScreenModel(QObject* parent)
    : AdminMaintenanceScreenModel(QtEventLoopScheduler::instance(), {}, parent) {}

// The base class is built first, so localNow can already use its scheduler for the default start.
// seeded_ is still false here, which lets the first load replace these defaults.
AdminMaintenanceScreenModel::AdminMaintenanceScreenModel(Scheduler& scheduler, AdminMaintenanceRequests requests,
                                                         QObject* parent)
    : AdminSectionModel(scheduler, parent),
      requests_(std::move(requests)),
      message_(appTrExactly(defaultMaintenanceMessage)),
      lead_(defaultMaintenanceLeadText),
      start_(maintenanceDefaultStart(localNow())) {
  // The countdown runs for the whole life of the screen and only redraws while on view.
  countdown_ = scheduler.periodic(std::chrono::seconds(1), [this] {
    if (active()) Q_EMIT countdownChanged();
  });
}

AdminMaintenanceScreenModel::~AdminMaintenanceScreenModel() { *alive_ = false; }

// The lambdas keep the raw client pointer, so they may be called only while that client lives. A
// null client empties them, and load, save, confirmCancel and confirmDeploy then return without
// sending.
void AdminMaintenanceScreenModel::connectRequests(OnlineGameClient* online) {
  if (online == nullptr) {
    requests_ = {};
  } else {
    requests_.snapshot = [online] { return online->getAdminMaintenance(); };
    requests_.pipeline = [online] { return online->getAdminReleasePipeline(); };
    requests_.schedule = [online](protocol::OnlineMaintenanceScheduleRequest request) {
      return online->scheduleAdminMaintenance(std::move(request));
    };
    requests_.cancel = [online](std::int64_t revision, std::string id) {
      return online->cancelAdminMaintenance(revision, std::move(id));
    };
    requests_.promote = [online] { return online->requestAdminReleasePromotion(); };
    requests_.clientState = [online] { return online->maintenanceState(); };
  }
}

void AdminMaintenanceScreenModel::clientConnected(OnlineGameClient* /*client*/) {
  // Until the first snapshot, shownState reads the client's own state, so a new client can change
  // what the bindings show.
  Q_EMIT stateChanged();
  if (active()) startPolling();
}

void AdminMaintenanceScreenModel::shownChanged(bool active) {
  if (active) {
    startPolling();
  } else {
    // Stops further polls; a load or submission already under way still takes its answer in.
    poll_.cancel();
  }
}

QDateTime AdminMaintenanceScreenModel::localNow() const { return nowUtc(scheduler()).toLocalTime(); }

protocol::OnlineMaintenanceState AdminMaintenanceScreenModel::shownState() const {
  // snapshot_ is replaced but never reset, so after the first answer the client's state is no
  // longer read, even while later loads fail.
  if (snapshot_) return snapshot_->state;
  if (requests_.clientState) return requests_.clientState();
  return {};
}

bool AdminMaintenanceScreenModel::locked() const {
  const auto phase = shownState().phase;
  return phase == protocol::OnlineMaintenancePhase::battleLock || phase == protocol::OnlineMaintenancePhase::active;
}

QString AdminMaintenanceScreenModel::dateLabel() const { return maintenanceDateLabel(start_); }
QString AdminMaintenanceScreenModel::timeLabel() const { return maintenanceTimeLabel(start_); }

QString AdminMaintenanceScreenModel::saveLabel() const {
  if (saveShowsSaved()) return appTr(QStringLiteral("Maintenance scheduled — everything is saved"));
  return scheduled() ? appTr(QStringLiteral("Save changes")) : appTr(QStringLiteral("Schedule"));
}

QString AdminMaintenanceScreenModel::summaryTitle() const {
  const auto state = shownState();
  if (!state.startsAtUtc) return appTr(QStringLiteral("Maintenance saved in PostgreSQL"));
  const auto start = maintenanceLocalTime(*state.startsAtUtc);
  return appTrFilled(QStringLiteral("Maintenance scheduled for {date} at {time}"),
                     {{QStringLiteral("date"), maintenanceDateLabel(start)}, {QStringLiteral("time"), maintenanceTimeLabel(start)}});
}

QString AdminMaintenanceScreenModel::summaryCountdown() const {
  const auto state = shownState();
  if (!state.startsAtUtc) return appTr(QStringLiteral("Schedule active"));
  // The cast cuts fractions: with 1.9 seconds left the countdown shows 1 second, with 0.9 it gets
  // 0 and already reads as in progress.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(*state.startsAtUtc - scheduler().now());
  if (left.count() > 0) return appTrFilled(QStringLiteral("Countdown: {duration}"),
                                           {{QStringLiteral("duration"), maintenanceSummaryDuration(left)}});
  return appTr(QStringLiteral("Maintenance in progress"));
}

QString AdminMaintenanceScreenModel::summaryNotification() const {
  return appTrFilled(QStringLiteral("Notification: {minutes} minutes before"),
                     {{QStringLiteral("minutes"), QString::number(shownState().notificationLeadMinutes)}});
}

QString AdminMaintenanceScreenModel::deployLabel() const {
  // Label, enabled state and spinner come from the same function with the same three inputs, so
  // they agree with one another.
  return deploymentButton(pipeline_ ? &*pipeline_ : nullptr, scheduled(), busy_).label;
}

bool AdminMaintenanceScreenModel::deployEnabled() const {
  return deploymentButton(pipeline_ ? &*pipeline_ : nullptr, scheduled(), busy_).enabled;
}

bool AdminMaintenanceScreenModel::deploySpinning() const {
  return deploymentButton(pipeline_ ? &*pipeline_ : nullptr, scheduled(), busy_).spinning;
}

QString AdminMaintenanceScreenModel::consoleText() const {
  return deploymentConsoleText(pipeline_ ? &*pipeline_ : nullptr);
}

QDate AdminMaintenanceScreenModel::firstPickableDate() const { return localNow().date(); }

// Both ends of the range follow the current local date and so move on at midnight. The day exactly
// 365 days ahead can still be picked.
QDate AdminMaintenanceScreenModel::lastPickableDate() const {
  return localNow().date().addDays(adminMaintenanceDatePickerDays);
}

// Signals only the step from clean to edited. Editors therefore emit formChanged themselves for
// each new value, while stateChanged is needed here because the save label depends on dirty_.
void AdminMaintenanceScreenModel::markDirty() {
  if (dirty_) return;
  dirty_ = true;
  Q_EMIT formChanged();
  Q_EMIT stateChanged();
}

void AdminMaintenanceScreenModel::editMessage(const QString& text) {
  if (text == message_) return;
  // With 1000 characters stored, typing one more gives a text that differs from message_ but is
  // cut back to the same 1000. The signal below then returns the cut text to the editor.
  message_ = text.left(adminMaintenanceMessageLimit);
  Q_EMIT formChanged();
  markDirty();
}

void AdminMaintenanceScreenModel::editLead(const QString& text) {
  // Keeps the digits alone: "1a5" becomes "15". An emptied field is stored as empty text and left
  // for the check in save.
  QString digits;
  for (const QChar c : text) {
    if (c.isDigit()) digits.append(c);
  }
  if (digits == lead_) {
    // The editor still shows the refused characters: give it back the digits.
    if (digits != text) Q_EMIT formChanged();
    return;
  }
  lead_ = digits;
  Q_EMIT formChanged();
  markDirty();
}

// Moves the day and keeps the time of day. An invalid date or one outside the pickable range is
// dropped without a signal.
void AdminMaintenanceScreenModel::pickDate(const QDate& date) {
  if (!date.isValid() || date < firstPickableDate() || date > lastPickableDate()) return;
  start_ = QDateTime(date, start_.time());
  Q_EMIT formChanged();
  markDirty();
}

// A time that has already passed today is accepted here; the check in save is given the current
// time along with the form.
void AdminMaintenanceScreenModel::pickTime(int hour, int minute) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  start_ = QDateTime(start_.date(), QTime(hour, minute));
  Q_EMIT formChanged();
  markDirty();
}

// A maintenance from the server overwrites the form, though a missing start time leaves start_ as
// it was. Without one, the first seeding sets the default start, and message and lead stay.
// Unsaved edits are not looked at here: callers test or clear dirty_ first.
void AdminMaintenanceScreenModel::seedForm(const protocol::OnlineMaintenanceState& state) {
  if (!state.maintenanceId.empty()) {
    if (state.startsAtUtc) start_ = maintenanceLocalTime(*state.startsAtUtc);
    message_ = appTrExactly(QString::fromStdString(state.playerMessage));
    lead_ = QString::number(state.notificationLeadMinutes);
  } else if (!seeded_) {
    start_ = maintenanceDefaultStart(localNow());
  }
  seeded_ = true;
  Q_EMIT formChanged();
}

void AdminMaintenanceScreenModel::startPolling() {
  // Both clientConnected and shownChanged come here, so the earlier timer is dropped before a new
  // one is made.
  poll_.cancel();
  // Back on view (after another section, or the program's return from a lost connection),
  // the section still says why the server refused or never answered the last submission:
  // only a new one, or a reload the player asks for, clears it.
  load(false, true);
  poll_ = scheduler().periodic(adminMaintenancePollInterval, [this] { load(true); });
}

void AdminMaintenanceScreenModel::reload() { load(false); }

void AdminMaintenanceScreenModel::showError(std::optional<QString> text, bool fromSubmission) {
  error_ = std::move(text);
  submissionError_ = error_ && fromSubmission;
  // Cleared on each call, so runStep has to set it after showError, not before.
  requestRefused_ = false;
}

void AdminMaintenanceScreenModel::load(bool silent, bool keepsRefusal) {
  // loading_ is set by shown loads, so while one waits for its answers neither a poll nor a second
  // reload starts.
  if (loading_ || !active() || !requests_.snapshot || !requests_.pipeline) return;
  runLoad(silent, keepsRefusal).then([](const Future<void>&) {});
}

Future<void> AdminMaintenanceScreenModel::runLoad(bool silent, bool keepsRefusal) {
  // The weak pointer stops locking once the section and its alive_ are gone. It is tested after
  // the waits, before any member is touched again.
  const std::weak_ptr<bool> alive = alive_;
  if (!silent) {
    loading_ = true;
    Q_EMIT stateChanged();
  }
  std::exception_ptr failure;
  try {
    // Both requests leave before either answer is awaited.
    auto snapshotRequest = requests_.snapshot();
    auto pipelineRequest = requests_.pipeline();
    auto snapshot = co_await snapshotRequest;
    auto pipeline = co_await pipelineRequest;
    if (!alive.lock()) co_return;
    // Stored once both answers are in: if either request fails, the earlier snapshot and pipeline
    // both stay.
    snapshot_ = std::move(snapshot);
    pipeline_ = std::move(pipeline);
    // A poll leaves the refusal of a save, a cancel or a deployment standing: erased within
    // two seconds it read as a button that did nothing. The next submission or a reload clears it.
    const bool kept = silent ? submissionError_ : keepsRefusal && requestRefused_;
    // A successful poll clears a failed load's error but keeps one from a submission. On return to
    // view, only a refusal of a sent request stays; a plain reload clears either.
    if (!kept) showError(std::nullopt, false);
    // Once seeded, a form with no maintenance on the server is left alone, so polls do not keep
    // moving its default start.
    if (!dirty_ && (!seeded_ || !snapshot_->state.maintenanceId.empty())) seedForm(snapshot_->state);
  } catch (...) {
    // Handled after the catch, so that the lifetime test comes before the error is shown.
    failure = std::current_exception();
  }
  if (!alive.lock()) co_return;
  // A failed poll is not reported, and the last values stay on screen until a later load succeeds.
  if (failure && !silent && !(keepsRefusal && requestRefused_)) showError(maintenanceFailureText(failure), false);
  // A poll must leave the flag alone: a shown load may have started while the poll was waiting.
  if (!silent) loading_ = false;
  Q_EMIT stateChanged();
  Q_EMIT countdownChanged();
}

// Callers test and set busy_ first; it is released here on success and failure alike. Both
// functions are taken by value, so they live in the coroutine's frame across the wait.
template <typename Answer>
Future<void> AdminMaintenanceScreenModel::runStep(std::function<Future<Answer>()> send,
                                                  std::function<void(Answer)> apply) {
  const std::weak_ptr<bool> alive = alive_;
  std::exception_ptr failure;
  try {
    // Called inside the try, so a throw before anything is sent, as from validate in save, also
    // ends as a shown error and frees busy_.
    auto sent = send();
    auto answer = co_await sent;
    if (!alive.lock()) co_return;
    apply(std::move(answer));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.lock()) co_return;
  if (failure) {
    showError(maintenanceFailureText(failure), true);
    requestRefused_ = true;
  }
  busy_ = false;
  Q_EMIT stateChanged();
  Q_EMIT countdownChanged();
}

void AdminMaintenanceScreenModel::save() {
  if (busy_ || !requests_.schedule) return;
  const MaintenanceScheduleForm form{.start = start_, .leadText = lead_, .message = message_};
  auto checked = maintenanceScheduleRequest(form, nowUtc(scheduler()), pipeline_ ? &*pipeline_ : nullptr, snapshot_);
  if (auto* message = std::get_if<QString>(&checked)) {
    // A failed check counts as a submission error, so polls leave it standing, but requestRefused_
    // stays false and the load on return to view may clear it.
    showError(*message, true);
    Q_EMIT stateChanged();
    return;
  }
  busy_ = true;
  showError(std::nullopt, false);
  Q_EMIT stateChanged();
  std::function<Future<protocol::OnlineAdminMaintenanceSnapshot>()> send =
      [this, request = std::get<protocol::OnlineMaintenanceScheduleRequest>(std::move(checked))]() mutable {
        request.validate();
        return requests_.schedule(std::move(request));
      };
  std::function<void(protocol::OnlineAdminMaintenanceSnapshot)> apply = [this](auto snapshot) {
    snapshot_ = std::move(snapshot);
    // Cleared when the answer arrives, not when the request leaves: after a refusal the form still
    // counts as edited and polls do not overwrite it.
    dirty_ = false;
    seedForm(snapshot_->state);
  };
  runStep(std::move(send), std::move(apply)).then([](const Future<void>&) {});
}

void AdminMaintenanceScreenModel::cancelMaintenance() {
  if (!snapshot_ || snapshot_->state.maintenanceId.empty() || busy_) return;
  Q_EMIT cancelConfirmationRequested();
}

void AdminMaintenanceScreenModel::confirmCancel() {
  // Tested again because a poll may have replaced the snapshot while the dialog was open.
  if (!snapshot_ || snapshot_->state.maintenanceId.empty() || busy_ || !requests_.cancel) return;
  busy_ = true;
  // A cancel asked again answers for itself: the refusal of the last one goes.
  showError(std::nullopt, false);
  Q_EMIT stateChanged();
  std::function<Future<protocol::OnlineAdminMaintenanceSnapshot>()> send =
      [this, revision = snapshot_->state.revision, id = snapshot_->state.maintenanceId]() mutable {
        return requests_.cancel(revision, std::move(id));
      };
  // After a cancel the form starts again from the default start.
  std::function<void(protocol::OnlineAdminMaintenanceSnapshot)> apply = [this](auto snapshot) {
    snapshot_ = std::move(snapshot);
    dirty_ = false;
    // Lets seedForm take its first-time branch when the answer holds no maintenance. Message and
    // lead keep their last values.
    seeded_ = false;
    seedForm(snapshot_->state);
  };
  runStep(std::move(send), std::move(apply)).then([](const Future<void>&) {});
}

void AdminMaintenanceScreenModel::deploy() {
  if (busy_) return;
  if (!snapshot_ || snapshot_->state.maintenanceId.empty()) {
    showError(appTr(QStringLiteral("Schedule maintenance first.")), true);
    Q_EMIT stateChanged();
    return;
  }
  Q_EMIT deployConfirmationRequested();
}

void AdminMaintenanceScreenModel::confirmDeploy() {
  if (busy_ || !requests_.promote) return;
  busy_ = true;
  showError(std::nullopt, false);
  Q_EMIT stateChanged();
  std::function<Future<boost::json::object>()> send = [this] { return requests_.promote(); };
  // The answer becomes the new pipeline, so button and console follow without waiting for the next
  // poll; snapshot and form are untouched.
  std::function<void(boost::json::object)> apply = [this](auto pipeline) { pipeline_ = std::move(pipeline); };
  runStep(std::move(send), std::move(apply)).then([](const Future<void>&) {});
}

}  // namespace zelk::online::maintenance
