/*
 * Builds the maintenance strip's text and drives its visibility. The model reads the maintenance
 * state through a replaceable function, caches whether that state warrants a warning, and
 * announces changes with one signal, rebuilt, after which the bound properties are read again. A
 * notification from the client re-evaluates the warning, while a one-second tick refreshes the
 * countdown and a slower timer flips the blink. attach is the single place where the source of the
 * state is exchanged, for both constructor and setter use.
 */
#include "maintenance/maintenance_banner.h"

#include "localization/application_localization_controller.h"
#include "localization/filled_texts.h"
#include "navigation/app_error_notifications.h"
#include "online/online_game_client.h"

#include <exception>

namespace zelk::online::maintenance {
namespace {

QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

protocol::UtcDateTime utcNow(const Scheduler& scheduler) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
}

}  // namespace

// Minutes and seconds are remainders: 7,265 seconds is 2 hours and 121 whole minutes, 121 % 60 is
// 1, and the result is "2h 01min". Under an hour, 425 seconds gives "07:05".
QString maintenanceBannerDuration(std::chrono::microseconds remaining) {
  using namespace std::chrono;
  if (remaining <= microseconds::zero()) return appTr(QStringLiteral("less than one minute"));
  const auto hours = duration_cast<std::chrono::hours>(remaining).count();
  const auto minutes = duration_cast<std::chrono::minutes>(remaining).count() % 60;
  const auto seconds = duration_cast<std::chrono::seconds>(remaining).count() % 60;
  if (hours == 0) return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
  return QString::number(hours) + QStringLiteral("h ") + twoDigits(minutes) + QStringLiteral("min");
}

// Picks the opening sentence from the message, then the title, then a fixed text, and adds what
// the phase calls for. The active and battle-lock phases return early, so the countdown is reached
// only outside them.
QString maintenanceBannerMessage(const MaintenanceState& evaluated, protocol::UtcDateTime now) {
  using Phase = protocol::OnlineMaintenancePhase;
  // A message the staff typed is shown as typed; the server's own default message and title
  // are catalogued, and shown in the player's language.
  auto base = appTrExactly(QString::fromStdString(evaluated.playerMessage).trimmed());
  if (base.isEmpty()) base = appTrExactly(QString::fromStdString(evaluated.title).trimmed());
  if (base.isEmpty()) base = appTr(QStringLiteral("Maintenance scheduled."));
  if (evaluated.phase == Phase::active) {
    return base + QLatin1Char(' ') + appTr(QStringLiteral("Maintenance in progress; new battles are unavailable."));
  }
  if (evaluated.phase == Phase::battleLock) {
    // The server's default message already ends by saying so.
    const QString finishing = appTr(QStringLiteral("Matches in progress may finish."));
    auto locked = base + QLatin1Char(' ') + appTr(QStringLiteral("New battles and rematches are blocked."));
    // Adds the sentence about running matches only if the base does not end with it, so it is not
    // said twice. The test uses the translated sentence because the base may have been translated
    // too.
    return base.endsWith(finishing) ? locked : locked + QLatin1Char(' ') + finishing;
  }
  // Without a start time there is nothing to count down to, so the base stands alone.
  if (!evaluated.startsAtUtc) return base;
  const auto untilStart = *evaluated.startsAtUtc - now;
  QString lockSentence;
  if (evaluated.battleLockAtUtc) {
    const auto untilLock = *evaluated.battleLockAtUtc - now;
    // A lock time already reached is left out, since the duration would otherwise read "less than
    // one minute" for a moment in the past.
    if (untilLock > std::chrono::microseconds::zero()) {
      lockSentence = QLatin1Char(' ') + appTrFilled(QStringLiteral("New battles will be blocked in {duration}."),
                                                    {{QStringLiteral("duration"), maintenanceBannerDuration(untilLock)}});
    }
  }
  return base + QLatin1Char(' ') + appTr(QStringLiteral("Starts in")) + QLatin1Char(' ') +
         maintenanceBannerDuration(untilStart) + QLatin1Char('.') + lockSentence;
}

MaintenanceBannerModel::MaintenanceBannerModel(QObject* parent)
    : QObject(parent), scheduler_(&QtEventLoopScheduler::instance()) {
  startTick();
}

// The tick does not re-evaluate warning_; that happens in attach and handleClientChanged. Outside
// a warning it emits nothing, which spares the bindings a refresh every second.
void MaintenanceBannerModel::startTick() {
  tick_ = scheduler_->periodic(maintenanceBannerTickInterval, [this] {
    if (warning_) Q_EMIT rebuilt();
  });
}

MaintenanceBannerModel::MaintenanceBannerModel(Scheduler& scheduler, QObject* notifier,
                                               std::function<MaintenanceState()> read, QObject* parent)
    : QObject(parent), scheduler_(&scheduler) {
  // Attaching before the tick starts means the first tick already finds the source and warning_ in
  // place. The scheduler is kept as a pointer and must outlive the model.
  attach(notifier, std::move(read));
  startTick();
}

MaintenanceBannerModel::~MaintenanceBannerModel() { QObject::disconnect(listener_); }

void MaintenanceBannerModel::setClient(QObject* client) {
  // Setting the same client again keeps the connection and the current half of the blink.
  if (client == client_) return;
  client_ = client;
  auto* online = qobject_cast<OnlineGameClient*>(client);
  if (online != nullptr) {
    attach(online, [online] { return online->maintenanceState(); });
  } else {
    // Any other object, or none, clears the reader, and current() then falls back to
    // noMaintenanceAt.
    attach(nullptr, {});
  }
  Q_EMIT clientChanged();
  // The client property has its own signal; the strip's other changing properties listen to
  // rebuilt, so both are needed.
  Q_EMIT rebuilt();
}

// The order matters: the old connection goes first, and read_ is replaced before evaluateWarning,
// which calls it. No signal is emitted here; setClient does that afterwards.
void MaintenanceBannerModel::attach(QObject* notifier, std::function<MaintenanceState()> read) {
  QObject::disconnect(listener_);
  read_ = std::move(read);
  if (notifier != nullptr) {
    // Connected by name so that any observable with a changed() signal serves.
    listener_ = QObject::connect(notifier, SIGNAL(changed()), this, SLOT(deliverClientChanged()));
  }
  warning_ = evaluateWarning();
  blinkShown_ = true;
  restartBlink();
}

// Exceptions must not leave a slot and travel through Qt's signal delivery, so they end here as a
// notification to the user.
void MaintenanceBannerModel::deliverClientChanged() {
  try {
    handleClientChanged();
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(QString::fromUtf8(error.what()));
  }
}

void MaintenanceBannerModel::handleClientChanged() {
  const bool warning = evaluateWarning();
  // The blink restarts only when the warning changes. Otherwise frequent notifications would keep
  // resetting the period and the strip might never reach its hidden half.
  if (warning != warning_) {
    warning_ = warning;
    blinkShown_ = true;
    restartBlink();
  }
  // Emitted even when the warning is unchanged, since the text or the blocking look may differ.
  Q_EMIT rebuilt();
}

// Cancelling first keeps a single blink timer. The strip stays visible for the first 8 seconds, is
// hidden until 16, then returns.
void MaintenanceBannerModel::restartBlink() {
  blink_.cancel();
  if (!warning_) return;
  blink_ = scheduler_->periodic(maintenanceBannerBlinkInterval, [this] {
    blinkShown_ = !blinkShown_;
    Q_EMIT rebuilt();
  });
}

MaintenanceState MaintenanceBannerModel::current() const {
  return read_ ? read_() : noMaintenanceAt(scheduler_->now());
}

bool MaintenanceBannerModel::evaluateWarning() const { return current().shouldWarn(); }

QString MaintenanceBannerModel::text() const {
  // A strip that goes away keeps the words it had while it fades: a cancelled window has no
  // message, and the default one would stand in the strip for as long as it leaves.
  if (!warning_) return lastWarningText_;
  lastWarningText_ = maintenanceBannerMessage(current(), utcNow(*scheduler_));
  return lastWarningText_;
}

// Reads the state afresh and depends on neither warning_ nor the blink.
bool MaintenanceBannerModel::blocking() const { return current().newBattlesBlocked(); }

}  // namespace zelk::online::maintenance
