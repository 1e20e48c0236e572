/*
 * Exercises the safety service on a temporary folder, with a fake platform, a counting image cache
 * and a clock that stands still until moved. A start writes a marker file and a clean exit removes
 * it, so a marker found by the next start tells of a run that broke off. Memory pressure reaches
 * the service by two ways, the watchdog's ticks and the platform's signals, and both lead to
 * warning and critical steps that run the caller's callbacks. Most results are read back from the
 * log, which several services in one test share.
 */
#include "safety/app_safety_service.h"

#include "safety/safety_platform.h"
#include "support/manual_scheduler.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/fake_safety_platform.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace app_safety_service_test {

using FakePlatform = test::FakeSafetyPlatform;

// Stands in for the image cache and only records the calls, so a test can count how often the
// service emptied it.
class CountingImageCache final : public ImageCacheControl {
 public:
  int resets = 0;
  std::vector<ZelkImageCacheProfile> configured;
  void reset() override { ++resets; }
  void configure(ZelkImageCacheProfile profile) override { configured.push_back(profile); }
};

class SafetyServiceTest : public ::testing::Test {
 protected:
  // Points the platform at the temporary folder before any service is made, so that the log and
  // marker land there.
  SafetyServiceTest() { platform.localAppData = folder.path(); }

  // The service gets plain pointers to the fixture's members and must not outlive them. Two
  // services made in one test share folder and log, like two runs of the program one after the
  // other.
  std::unique_ptr<AppSafetyService> makeService() {
    return std::make_unique<AppSafetyService>(AppSafetyService::Dependencies{
        &platform, &imageCache, &scheduler, QStringLiteral("0.14.0-alpha.24+426")});
  }

  QString logsDir() const { return folder.path() + QStringLiteral("/Zelk Online/logs"); }
  // Gives each stamped line without its stamp: "[time] clean-exit" becomes "clean-exit". Lines
  // without a stamp, such as filler or the further lines of a longer entry, are left out, and a
  // missing file gives an empty list.
  QStringList logLines() const {
    QFile file(logsDir() + QStringLiteral("/zelk_safety.log"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QString text = QString::fromUtf8(line);
      const auto stamp = text.indexOf(QStringLiteral("] "));
      if (text.startsWith(QLatin1Char('[')) && stamp > 0) lines << text.mid(stamp + 2);
    }
    return lines;
  }
  // The prefix is used as a regular expression, so special characters would need escaping. A
  // trailing space matters: "memory " does not match "memory-critical".
  QStringList linesStartingWith(const QString& prefix) const { return logLines().filter(QRegularExpression("^" + prefix)); }

  QTemporaryDir folder;
  FakePlatform platform;
  CountingImageCache imageCache;
  // A fixed noon, so that the start time in the marker can be compared to the letter.
  test::ManualScheduler scheduler{std::chrono::sys_days{std::chrono::March / 5 / 2026} + std::chrono::hours{12}};
};

TEST_F(SafetyServiceTest, FirstStartWritesACleanStartupLineAndAMarker) {
  auto service = makeService();
  service->initialize();
  // The second call must change nothing: the log below holds a single startup line.
  service->initialize();
  EXPECT_EQ(logLines(), QStringList{QStringLiteral(
                            "startup version=0.14.0-alpha.24+426 previousUnclean=false previousExit=unknown "
                            "androidModel=unknown androidSdk=unknown memoryClassMiB=unknown")});
  QFile marker(logsDir() + QStringLiteral("/active_session.json"));
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  EXPECT_EQ(marker.readAll(), QByteArray(R"({"startedAtUtc":"2026-03-05T12:00:00.000Z","processId":4242})"));
}

TEST_F(SafetyServiceTest, AStartAfterARunWithoutCleanExitReportsItOnce) {
  // This service is destroyed at the end of the statement without a call to markCleanExit.
  // Destruction alone does not count as a clean exit, so the marker stays for the next start.
  makeService()->initialize();
  auto second = makeService();
  // Attached before initialize, which is where the signal is sent.
  QSignalSpy notified(second.get(), &AppSafetyService::changed);
  second->initialize();
  EXPECT_TRUE(second->previousRunUnclean());
  EXPECT_EQ(notified.count(), 1);
  EXPECT_TRUE(logLines().last().contains(QStringLiteral("previousUnclean=true")));
}

TEST_F(SafetyServiceTest, ACleanExitRemovesTheMarker) {
  auto first = makeService();
  first->initialize();
  first->markCleanExit();
  EXPECT_FALSE(QFile::exists(logsDir() + QStringLiteral("/active_session.json")));
  EXPECT_EQ(logLines().last(), QStringLiteral("clean-exit"));
  auto second = makeService();
  second->initialize();
  EXPECT_FALSE(second->previousRunUnclean());
}

// A process id given as text, a fraction or not at all does not count, nor does content that is
// empty, broken or an array. A damaged marker is therefore not reported as a broken-off run.
TEST_F(SafetyServiceTest, OnlyAnObjectWithAnIntegerProcessIdCountsAsMarker) {
  const struct {
    const char* content;
    bool unclean;
  } cases[] = {
      {R"({"startedAtUtc":"x","processId":12})", true}, {R"({"processId":"12"})", false},
      {R"({"processId":1.5})", false},                   {"", false},
      {"{broken", false},                                {"[12]", false},
      {R"({"startedAtUtc":"x"})", false},
  };
  QDir().mkpath(logsDir());
  for (const auto& testCase : cases) {
    QFile marker(logsDir() + QStringLiteral("/active_session.json"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write(testCase.content);
    // Closing writes out the buffered content before the check opens the file by its name.
    marker.close();
    EXPECT_EQ(markerTellsOfUncleanRun(marker.fileName()), testCase.unclean) << testCase.content;
  }
}

TEST_F(SafetyServiceTest, WithoutLocalAppDataTheLogGoesToThePerUserFolderNotTheSharedTemp) {
  // Spaces alone count as no folder, just like an empty path.
  platform.localAppData = QStringLiteral("   ");
  platform.userData = folder.path() + QStringLiteral("/user-data");
  auto service = makeService();
  service->initialize();
  const QString expected = folder.path() + QStringLiteral("/user-data/Zelk Online/logs");
  EXPECT_EQ(service->logsDirectory(), expected);
  EXPECT_TRUE(QFile::exists(expected + QStringLiteral("/zelk_safety.log")));
  EXPECT_EQ(QFile::permissions(expected) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
}

TEST_F(SafetyServiceTest, RefusesALogsFolderThatIsASymbolicLink) {
  QDir().mkpath(folder.path() + QStringLiteral("/elsewhere"));
  QDir().mkpath(folder.path() + QStringLiteral("/Zelk Online"));
  // The link takes the place of the logs folder before the service first looks at it.
  ASSERT_TRUE(QFile::link(folder.path() + QStringLiteral("/elsewhere"), logsDir()));
  auto service = makeService();
  service->initialize();
  service->log(QStringLiteral("hello"));
  // Anything written through the link would show up here, be it the log or the marker.
  EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/elsewhere")).isEmpty());
}

TEST_F(SafetyServiceTest, RotatesAtTheLimitAndKeepsThreeOldCopies) {
  auto service = makeService();
  const QString log = logsDir() + QStringLiteral("/zelk_safety.log");
  QDir().mkpath(logsDir());
  auto fill = [&](qint64 size) {
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(size, 'x'));
  };
  // One byte under the limit. The new line takes the file past it and still causes no rotation, so
  // the size is checked before writing, not after.
  fill(safetyLogRotationBytes - 1);
  service->log(QStringLiteral("below"));
  EXPECT_FALSE(QFile::exists(log + QStringLiteral(".1")));
  // Four rotations for three places: the last one pushes the oldest copy out instead of making a
  // ".4".
  for (int rotation = 0; rotation < 4; ++rotation) {
    fill(safetyLogRotationBytes);
    service->log(QStringLiteral("after rotation"));
    // Proves that a new file was begun: appended to the filler, the line would not start with a
    // bracket and logLines would leave it out.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("after rotation")});
  }
  EXPECT_TRUE(QFile::exists(log + QStringLiteral(".1")));
  EXPECT_TRUE(QFile::exists(log + QStringLiteral(".2")));
  EXPECT_TRUE(QFile::exists(log + QStringLiteral(".3")));
  EXPECT_FALSE(QFile::exists(log + QStringLiteral(".4")));
}

struct ThresholdCase {
  qint64 rss;
  bool warning;
  bool critical;
};

class WatchdogThresholdTest : public SafetyServiceTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(WatchdogThresholdTest, StepsDownAtTheThresholds) {
  auto service = makeService();
  platform.rss = GetParam().rss;
  int warnings = 0;
  int criticals = 0;
  // The first sample is taken inside this call, as the clock is not moved here. Note the order of
  // the callbacks: critical first, then warning.
  service->startWatchdog([&](const AppMemorySample&) { ++criticals; }, [&](const AppMemorySample&) { ++warnings; });
  EXPECT_EQ(warnings, GetParam().warning ? 1 : 0);
  EXPECT_EQ(criticals, GetParam().critical ? 1 : 0);
  // Either step switches the cache to the smaller profile; below both limits it stays as it was.
  EXPECT_EQ(service->imageCacheProfile() == ZelkImageCacheProfile::constrainedMatch,
            GetParam().warning || GetParam().critical);
}

// The limits are 900 MiB (943'718'400 bytes) and 1400 MiB (1'468'006'400 bytes), each tried one
// byte below and exactly on it. On the upper one the first tick is critical without a warning in
// the same tick.
INSTANTIATE_TEST_SUITE_P(Thresholds, WatchdogThresholdTest,
                         ::testing::Values(ThresholdCase{943'718'399, false, false},
                                           ThresholdCase{943'718'400, true, false},
                                           ThresholdCase{1'468'006'399, true, false},
                                           ThresholdCase{1'468'006'400, false, true}));

TEST_F(SafetyServiceTest, AFirstCriticalTickIsFollowedByTheWarningOnceThenOnlySamples) {
  auto service = makeService();
  platform.rss = 1500LL * 1024 * 1024;
  QStringList steps;
  service->startWatchdog([&](const AppMemorySample&) { steps << "critical"; },
                         [&](const AppMemorySample&) { steps << "warning"; });
  EXPECT_EQ(steps, QStringList{"critical"});
  // Memory is still at 1500 MiB, but the critical step has been taken, so this tick gives the
  // warning that was passed over.
  scheduler.advance(std::chrono::seconds(5));
  EXPECT_EQ(steps, (QStringList{"critical", "warning"}));
  scheduler.advance(std::chrono::seconds(10));
  EXPECT_EQ(steps.size(), 2);
  // Samples at 0, 5, 10 and 15 seconds: the log goes on although both steps are spent.
  EXPECT_EQ(linesStartingWith("memory ").size(), 4);
  // Written before the step changes the cache, hence still the normal profile; the later warning
  // already shows the smaller one.
  EXPECT_EQ(linesStartingWith("memory-critical ").first(),
            QStringLiteral("memory-critical rss=1500.0MiB imageCache=0.0MiB imageEntries=0 liveImages=0 profile=normal"));
  EXPECT_TRUE(linesStartingWith("memory-warning ").first().endsWith("profile=constrainedMatch"));
}

TEST_F(SafetyServiceTest, PlatformSignalsWarnFirstThenGoCriticalAndStillCountWithoutWatchdog) {
  auto service = makeService();
  QStringList steps;
  service->startWatchdog([&](const AppMemorySample&) { steps << "critical"; },
                         [&](const AppMemorySample&) { steps << "warning"; });
  // Signals go from warning to critical whatever the memory in use, the reverse of a first tick
  // above the upper limit.
  service->handlePlatformMemoryPressure();
  service->handlePlatformMemoryPressure();
  EXPECT_EQ(steps, (QStringList{"warning", "critical"}));
  service->stopWatchdog();
  // With the watchdog stopped no callback runs, yet the signal is still counted and the cache
  // emptied a third time.
  service->handlePlatformMemoryPressure();
  EXPECT_EQ(steps.size(), 2);
  EXPECT_EQ(imageCache.resets, 3);
  EXPECT_EQ(linesStartingWith("platform-memory-pressure").last(), QStringLiteral("platform-memory-pressure count=3"));
}

TEST_F(SafetyServiceTest, AFailingCallbackIsLoggedAndDoesNotEscape) {
  const AppSafetyService::MemoryCallback throwsError = [](const AppMemorySample&) {
    throw std::runtime_error("boom");
  };
  // Not derived from std::exception, so a handler for that type alone would let it through.
  const AppSafetyService::MemoryCallback throwsOther = [](const AppMemorySample&) { throw 42; };
  const struct {
    const char* name;
    qint64 rss;
    int platformSignals;
  } cases[] = {{"warning tick", memoryWarningBytes, 0}, {"critical tick", memoryCriticalBytes, 0},
               {"platform signals", 0, 2}};
  for (const auto& c : cases) {
    for (const auto& callback : {throwsError, throwsOther}) {
      // A new service for each callback, since the steps already taken would otherwise keep it
      // from being called. The log carries over, so the errors are counted from a starting figure.
      auto service = makeService();
      const auto before = linesStartingWith("platform-error").size();
      platform.rss = c.rss;
      // The first tick runs within this call, so an escaping error would surface here.
      EXPECT_NO_THROW(service->startWatchdog(callback, callback)) << c.name;
      for (int i = 0; i < c.platformSignals; ++i) EXPECT_NO_THROW(service->handlePlatformMemoryPressure()) << c.name;
      EXPECT_GE(linesStartingWith("platform-error").size(), before + 1) << c.name;
      service->stopWatchdog();
    }
  }
}

TEST_F(SafetyServiceTest, AnErrorOfAQmlViewGoesToTheLog) {
  auto service = makeService();
  service->initialize();
  QQmlEngine engine;
  // Has to come before the component is created, as the error arises while its bindings are first
  // evaluated.
  service->watchQmlEngine(engine);
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nItem { width: missingThing.width }\n", QUrl("qrc:/Broken.qml"));
  const std::unique_ptr<QObject> item(component.create());
  // A failing binding does not stop the item from being created; it only yields a warning, and
  // that is what the log must catch.
  ASSERT_NE(item, nullptr);
  const auto lines = linesStartingWith("qt-error type=QQmlError");
  ASSERT_EQ(lines.size(), 1) << logLines().join('\n').toStdString();
  // Reads the whole file, since logLines would leave out any part of the entry that stands on a
  // line without a stamp. The faulty binding is on the second line of the source, hence ":2".
  QFile log(logsDir() + QStringLiteral("/zelk_safety.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("Broken.qml:2")) << "the view and its line are named";
}

TEST_F(SafetyServiceTest, KeepsTheLastFiftyActions) {
  auto service = makeService();
  // One more than the list holds: a1 drops out and a2 becomes the oldest, while the log still
  // receives the newest one.
  for (int i = 1; i <= 51; ++i) service->recordAction(QStringLiteral("a%1").arg(i));
  const QStringList actions = service->recentActions();
  EXPECT_EQ(actions.size(), 50);
  EXPECT_EQ(actions.first(), QStringLiteral("a2"));
  EXPECT_EQ(logLines().last(), QStringLiteral("action=a51"));
}

// Windows paths match in any case and come out as C:\Users, whereas /home and /Users must be
// written exactly so: /HOME/bob/x stays as it is.
TEST(SafetyStack, KeepsTwentyFourLinesAndHidesUserNames) {
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("#%1").arg(i);
  EXPECT_EQ(sanitizedStack(lines.join('\n')).split('\n').size(), 24);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(C:\USERS\bob\x)", R"(C:\Users\<user>\x)"}, {R"(c:\users\bob\x)", R"(C:\Users\<user>\x)"},
      {"/home/bob/x", "/home/<user>/x"},             {"/HOME/bob/x", "/HOME/bob/x"},
      {"/Users/bob/x", "/Users/<user>/x"},           {"/users/bob/x", "/users/bob/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizedStack(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(AppMemorySampleLine, WritesMebibytesWithOneDecimal) {
  // 943'718'400 bytes divided by 1'048'576 make 900.0 MiB, and 1'572'864 bytes make 1.5 MiB. The
  // two plain numbers are the cache entries, then the live images; swapping them would still
  // compile.
  const AppMemorySample sample{943'718'400, 1'572'864, 7, 3, ZelkImageCacheProfile::normal};
  EXPECT_EQ(sample.toLogLine(),
            QStringLiteral("rss=900.0MiB imageCache=1.5MiB imageEntries=7 liveImages=3 profile=normal"));
}

}  // namespace app_safety_service_test
}  // namespace zelk::online
