#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace zelk::online {

// Hears the machine wake up from sleep, so that the host window can tell the
// program "systemResumed" and the signed-in connection recovers at once instead
// of waiting for its heartbeat to fail. On Linux the login manager announces
// PrepareForSleep(true) before a sleep and PrepareForSleep(false) after it on
// the system bus; without that bus nothing is heard and nothing fails.
class SystemSleepWatcher : public QObject {
  Q_OBJECT

 public:
  SystemSleepWatcher(QDBusConnection bus, std::function<void()> resumed, QObject* parent = nullptr);

  // The login manager's signal is subscribed to.
  [[nodiscard]] bool isWatching() const { return watching_; }

 private Q_SLOTS:
  void handlePrepareForSleep(bool goingToSleep);

 private:
  std::function<void()> resumed_;
  bool watching_ = false;
};

}  // namespace zelk::online
