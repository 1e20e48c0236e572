/*
 * Runs the program's frame, loaded from the QML type `Main`, with the services replaced that would
 * otherwise reach the real window, preferences or safety log. `makeApp` starts from the production
 * services and swaps those few, keeping the files in a temporary folder that belongs to one test.
 * Apps made within one test share that folder, so a second one behaves like the next launch on the
 * same machine. The last test needs no app and drives the window channel directly on a plain
 * window.
 */
#include "navigation/service_adapters.h"
#include "navigation/zelk_online_app.h"
#include "onboarding/first_launch_beta_notice.h"
#include "safety/app_safety_service.h"
#include "settings/settings_preferences_store.h"
#include "support/fake_safety_platform.h"
#include "support/qml_harness.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QDir>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace main_window_test {

// Notes each method name and does nothing else, so a test can count requests such as
// `toggleFullscreen` without the window changing. The handler for calls from the host is dropped,
// so nothing comes back through this channel.
class RecordingChannel final : public HostWindowChannel {
 public:
  void invokeMethod(const QString& method) override { calls << method; }
  void setMethodCallHandler(MethodCallHandler) override {}
  QStringList calls;
};

// Searches depth first through the visual children, starting with the item itself, and returns the
// first match or null. Visibility is not checked, so a hidden item is found too.
QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
  if (item->objectName() == objectName) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, objectName)) return found;
  }
  return nullptr;
}

QQuickItem* findInWindow(QQuickWindow* window, const QString& objectName) {
  return findItem(window->contentItem(), objectName);
}

// The program's frame over stand-in services, with its preferences and its
// safety log in a folder of the test.
class MainWindowTest : public ::testing::Test {
 protected:
  // The safety files go below this folder, so the path has to be set before `makeApp` builds the
  // service.
  MainWindowTest() { platform.localAppData = folder.path(); }

  std::unique_ptr<ZelkOnlineApp> makeApp(ProgramExit* programExit = nullptr) {
    ZelkOnlineAppServices services = productionZelkOnlineAppServices(&channel);
    services.programExit = programExit;
    const QString settingsPath = folder.filePath(QStringLiteral("preferences.ini"));
    // The path is captured by value, because the factory may be called after `makeApp` has
    // returned.
    services.uiPreferences = [settingsPath] {
      return std::make_unique<UiPreferencesAdapter>(std::make_shared<settings::SettingsPreferencesStore>(settingsPath));
    };
    // The fixture owns the service and the app gets a bare pointer. A second call replaces the
    // first service, so an earlier app must be gone before another one is made, as the inner block
    // of the first test ensures.
    services.safetyService = [this] {
      safety = std::make_unique<AppSafetyService>(AppSafetyService::Dependencies{.platform = &platform, .version = QStringLiteral("test")});
      return safety.get();
    };
    services.reportError = nullptr;
    return std::make_unique<ZelkOnlineApp>(std::move(services));
  }

  QTemporaryDir folder;
  test::FakeSafetyPlatform platform;
  RecordingChannel channel;
  std::unique_ptr<AppSafetyService> safety;
};

TEST_F(MainWindowTest, AFreshMachineShowsTheBetaNoticeOnceOverTheAccountGate) {
  {
    auto app = makeApp();
    bool storedBeforeOpening = false;
    // Connected before the QML is loaded, so that the signal cannot be missed. The preference is
    // read at the moment the notice is requested; reading it later could not tell whether it was
    // stored before or after.
    QObject::connect(&app->betaNotice(), &FirstLaunchBetaNotice::showRequested, [&] {
      storedBeforeOpening = QSettings(folder.filePath("preferences.ini"), QSettings::IniFormat)
                                .value("zelk_ui_beta_notice_seen_v1")
                                .toBool();
    });
    test::QmlHarness harness;
    auto* window = qobject_cast<QQuickWindow*>(
        harness.load(QStringLiteral("Main"), {{"app", QVariant::fromValue(static_cast<QObject*>(app.get()))}}));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Zelk Online"));
    ASSERT_TRUE(test::waitUntil([&] { return findInWindow(window, "first-launch-beta-notice") != nullptr; }));
    EXPECT_TRUE(storedBeforeOpening);
    EXPECT_NE(findInWindow(window, "account-gate"), nullptr);
    QTest::qWait(400);
    EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("first_launch_beta_notice.png")));

    QQuickItem* confirm = findInWindow(window, "first-launch-beta-notice-confirm");
    ASSERT_NE(confirm, nullptr);
    const QPoint center = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, center);
    // The click only starts the closing, so the test waits until the item has left the window.
    EXPECT_TRUE(test::waitUntil([&] { return findInWindow(window, "first-launch-beta-notice") == nullptr; }));
    EXPECT_NE(findInWindow(window, "account-gate"), nullptr);
    EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("account_gate_after_beta_notice.png")));
  }
  // A second launch over the same preferences file, in which the notice is already marked as seen.
  auto again = makeApp();
  test::QmlHarness harness;
  auto* window = qobject_cast<QQuickWindow*>(
      harness.load(QStringLiteral("Main"), {{"app", QVariant::fromValue(static_cast<QObject*>(again.get()))}}));
  // An absence cannot be waited for, so the notice gets a fixed time in which it could have
  // appeared.
  QTest::qWait(300);
  EXPECT_EQ(findInWindow(window, "first-launch-beta-notice"), nullptr);
  EXPECT_FALSE(again->betaNotice().dialogRequested());
}

// The hand-over to the installer ends the process at once: before it does,
// the preferences are on disk, the log holds the clean exit and the marker is gone.
TEST_F(MainWindowTest, AnExitThroughTheProgramsOwnExitLeavesCleanFilesBehind) {
  const QString logs = folder.filePath(QStringLiteral("Zelk Online/logs"));
  QStringList seenAtTheEnd;
  // This function stands in for the end of the process. It gathers the state of the files while
  // the exit is being carried out, since in the real program nothing could run after that point.
  ProgramExit programExit([&](int code) {
    QFile log(logs + QStringLiteral("/zelk_safety.log"));
    log.open(QIODevice::ReadOnly);
    // Trimming removes the final line break; without it the last element of the split would be
    // empty instead of the last log entry.
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    // Keeps what follows the first "] ", so a line of the form "[prefix] clean-exit" gives
    // "clean-exit".
    seenAtTheEnd << QString::number(code) << QString::fromUtf8(lines.last()).section(QStringLiteral("] "), 1)
                 << (QFile::exists(logs + QStringLiteral("/active_session.json")) ? "marker" : "no marker")
                 << QSettings(folder.filePath("preferences.ini"), QSettings::IniFormat)
                        .value("zelk_ui_beta_notice_seen_v1")
                        .toString();
  });
  auto app = makeApp(&programExit);
  // Shows that the marker exists while the program runs, so that "no marker" at the end means it
  // was removed.
  ASSERT_TRUE(QFile::exists(logs + QStringLiteral("/active_session.json")));
  // Showing the notice stores its preference, which gives the exit something to bring to disk.
  app->betaNotice().showIfNeeded();
  EXPECT_TRUE(app->betaNotice().dialogRequested());
  programExit.exit(0);
  EXPECT_EQ(seenAtTheEnd, (QStringList{"0", "clean-exit", "no marker", "true"}));
}

TEST_F(MainWindowTest, F11TogglesFullscreenBeforeAnythingWasClicked) {
  auto app = makeApp();
  test::QmlHarness harness;
  auto* window = qobject_cast<QQuickWindow*>(
      harness.load(QStringLiteral("Main"), {{"app", QVariant::fromValue(static_cast<QObject*>(app.get()))}}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->requestActivate();
  // The key presses go to the window without any click before them, so no item has been given the
  // focus by the mouse.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_F11);
  // With Shift held the key must do nothing: two presses, but one recorded call.
  QTest::keyClick(window, Qt::Key_F11, Qt::ShiftModifier);
  EXPECT_EQ(channel.calls, QStringList{"toggleFullscreen"});
}

TEST(LocalHostWindowChannel, TogglesItsWindowAndRefusesUnknownMethods) {
  QWindow window;
  window.show();
  LocalHostWindowChannel channel(&window);
  channel.invokeMethod(QStringLiteral("toggleFullscreen"));
  EXPECT_EQ(window.visibility(), QWindow::FullScreen);
  channel.invokeMethod(QStringLiteral("toggleFullscreen"));
  // Only leaving full screen is checked, not which other state the window returns to.
  EXPECT_NE(window.visibility(), QWindow::FullScreen);
  EXPECT_THROW(channel.invokeMethod(QStringLiteral("unknown")), MissingHostMethod);
  // A channel without a window refuses even a method it knows, with the same exception as an
  // unknown one.
  EXPECT_THROW(LocalHostWindowChannel().invokeMethod(QStringLiteral("toggleFullscreen")), MissingHostMethod);
  QStringList received;
  channel.setMethodCallHandler([&](const QString& method) { received << method; });
  // The handler runs within this call, so the result can be compared without waiting.
  channel.deliverFromHost(QStringLiteral("systemResumed"));
  EXPECT_EQ(received, QStringList{"systemResumed"});
}

}  // namespace main_window_test
}  // namespace zelk::online
