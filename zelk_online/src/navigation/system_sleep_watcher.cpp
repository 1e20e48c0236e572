/*
 * Subscribes to the login manager's sleep signal on the bus it is given and runs the stored
 * callback once the signal reports that the sleep is over.
 */
#include "navigation/system_sleep_watcher.h"

namespace zelk::online {

SystemSleepWatcher::SystemSleepWatcher(QDBusConnection bus, std::function<void()> resumed, QObject* parent)
    : QObject(parent), resumed_(std::move(resumed)) {
  if (!bus.isConnected()) return;
  watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                          SLOT(handlePrepareForSleep(bool)));
}

void SystemSleepWatcher::handlePrepareForSleep(bool goingToSleep) {
  // An empty callback is allowed; the wake-up then passes without effect.
  if (!goingToSleep && resumed_) resumed_();
}

}  // namespace zelk::online
