/*
 * A private D-Bus daemon carries hand-made PrepareForSleep signals to the watcher, and a counter
 * in its callback shows which of them it takes for a resume. The watcher, the login manager and an
 * impostor each hold a named connection to that bus, so the sender can vary while the signal stays
 * the same.
 */
#include <gtest/gtest.h>

#include "navigation/system_sleep_watcher.h"
#include "support/wait.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace zelk::online {
namespace system_sleep_watcher_test {

// A bus of the test's own, where the test plays the login manager.
class PrivateBus {
 public:
  // Any early return leaves the address empty, which is how running() reports a failed start.
  PrivateBus() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    // The daemon stays in the foreground so that the destructor can kill it through QProcess, and
    // prints its address on standard output, where the constructor reads it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    // Qt keeps connections by name until they are disconnected, so these names must match the ones
    // the test connects with.
    QDBusConnection::disconnectFromBus(QStringLiteral("sleep-watcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("login-manager"));
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
  [[nodiscard]] bool running() const { return !address_.isEmpty(); }
  [[nodiscard]] QDBusConnection connect(const QString& name) const {
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
};

// The argument is true just before the system sleeps and false once it has woken.
void announceSleep(QDBusConnection& bus, bool goingToSleep) {
  auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                           QStringLiteral("PrepareForSleep"));
  signal << goingToSleep;
  ASSERT_TRUE(bus.send(signal));
}

TEST(SystemSleepWatcher, OnlyTheLoginManagersWakeUpCountsAsAResume) {
  PrivateBus bus;
  ASSERT_TRUE(bus.running()) << "dbus-daemon is installed by scripts/setup";
  int resumed = 0;
  const SystemSleepWatcher watcher(bus.connect(QStringLiteral("sleep-watcher")), [&] { ++resumed; });
  ASSERT_TRUE(watcher.isWatching());

  auto loginManager = bus.connect(QStringLiteral("login-manager"));
  // The name gets its owner only after the watcher has started watching.
  ASSERT_TRUE(loginManager.interface()->registerService(QStringLiteral("org.freedesktop.login1")).isValid());
  // Another program sending the same signal is not the login manager.
  auto impostor = bus.connect(QStringLiteral("impostor"));
  // It sends false, the value of a wake-up, so only the sender sets it apart from the signal
  // counted at the end.
  announceSleep(impostor, false);
  QTest::qWait(100);
  EXPECT_EQ(resumed, 0);
  QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));

  announceSleep(loginManager, true);
  QTest::qWait(100);
  EXPECT_EQ(resumed, 0) << "going to sleep is not a resume";
  announceSleep(loginManager, false);
  EXPECT_TRUE(test::waitUntil([&] { return resumed == 1; }));
}

TEST(SystemSleepWatcher, WithoutABusNothingIsWatchedAndNothingFails) {
  // Naming a connection that was never opened yields a disconnected QDBusConnection.
  const SystemSleepWatcher watcher(QDBusConnection(QStringLiteral("no-such-bus")), [] {});
  EXPECT_FALSE(watcher.isWatching());
}

}  // namespace system_sleep_watcher_test
}  // namespace zelk::online
