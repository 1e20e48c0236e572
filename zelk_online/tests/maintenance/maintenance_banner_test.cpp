/*
 * Tests the banner that warns players about maintenance, from the duration format up to the words,
 * blocking flag and blinking. A test builds a window relative to the manual scheduler's time,
 * sends it as JSON through the fake channel, and the signed-in client hands the resulting state to
 * the banner model. Time moves only when a test advances the scheduler, so countdowns and blink
 * phases are exact. The fixture counts the model's rebuilds, which shows whether timers are
 * running.
 */
#include <gtest/gtest.h>

#include "maintenance/maintenance_banner.h"
#include "online/online_game_client.h"
#include "support/french_catalogue.h"
#include "support/signed_in_client_fixture.h"

namespace zelk::online::maintenance {
namespace maintenance_banner_test {

using namespace std::chrono_literals;
using protocol::OnlineMaintenancePhase;

// Protocol times hold microseconds, so the scheduler's time is cut to that precision.
protocol::UtcDateTime at(const Scheduler& scheduler) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
}

// A window that starts `startsIn` from now, announced `leadMinutes` before.
MaintenanceState windowStartingIn(const Scheduler& scheduler, std::chrono::seconds startsIn,
                                  std::int64_t leadMinutes = 120, std::string message = "Servers restart tonight.",
                                  std::string title = "Maintenance") {
  // Server time and start both come from the scheduler, so client and server clocks agree and the
  // countdown equals startsIn. A negative startsIn gives a window already under way: at -5min, its
  // end is still 25 minutes off.
  protocol::OnlineMaintenanceWindow window;
  window.maintenanceId = "maintenance-1";
  window.serverNowUtc = at(scheduler);
  window.startsAtUtc = at(scheduler) + startsIn;
  window.expectedEndAtUtc = window.startsAtUtc + 30min;
  window.title = std::move(title);
  window.playerMessage = std::move(message);
  window.notificationLeadMinutes = leadMinutes;
  window.revision = 1;
  return MaintenanceState::forWindow(window);
}

// The cases sit on the edges of the format. 59min 59s is the last value in minutes and seconds,
// and one second more switches to hours. Smaller units are dropped, not rounded: 7min 5.9s gives
// 07:05 and 26h 7min 30s gives 26h 07min. Zero and negative values share the same words.
TEST(MaintenanceBannerDurationTest, CountsDownInMinutesAndSecondsUnderAnHourAndInHoursFromAnHourOn) {
  const std::vector<std::pair<std::chrono::microseconds, QString>> cases{
      {59min + 59s, QStringLiteral("59:59")},
      {1h, QStringLiteral("1h 00min")},
      {26h + 7min + 30s, QStringLiteral("26h 07min")},
      {42s, QStringLiteral("00:42")},
      {7min + 5s + 900ms, QStringLiteral("07:05")},
      {0s, QStringLiteral("less than one minute")},
      {-5s, QStringLiteral("less than one minute")},
  };
  for (const auto& [remaining, expected] : cases) {
    EXPECT_EQ(maintenanceBannerDuration(remaining), expected) << remaining.count();
  }
}

class MaintenanceBannerTest : public test::SignedInClientFixture {
 protected:
  // The state travels as a channel message, so the client's own parsing and notification are part
  // of what is tested.
  void announce(const MaintenanceState& state) {
    channel->receive(boost::json::object{{"type", "maintenanceStateChanged"}, {"payload", state.toJson()}});
  }
  std::unique_ptr<MaintenanceBannerModel> banner() {
    auto* online = client.get();
    auto model = std::make_unique<MaintenanceBannerModel>(scheduler, online, [online] { return online->maintenanceState(); });
    // The connection is made after construction, so rebuilds during the constructor are not
    // counted.
    QObject::connect(model.get(), &MaintenanceBannerModel::rebuilt, [this] { ++rebuilds; });
    return model;
  }
  test::FakeOnlineChannel* channel = &signedIn();
  int rebuilds = 0;
};

TEST_F(MaintenanceBannerTest, TellsEachPhaseInItsOwnWords) {
  struct Case {
    std::chrono::seconds startsIn;
    std::string message;
    std::string title;
    QString expected;
    bool blocking;
  };
  // The lock falls 37 minutes before the start, which fixes the expected texts: 90 minutes ahead
  // leaves 90 - 37 = 53:00 until battles are blocked, while 30 minutes ahead is already inside the
  // lock. The blank cases give the order of fallback: message, then trimmed title, then a standard
  // sentence.
  const std::vector<Case> cases{
      {90min, "Servers restart tonight.", "Maintenance",
       QStringLiteral("Servers restart tonight. Starts in 1h 30min. New battles will be blocked in 53:00."), false},
      {90min, "  ", "  ", QStringLiteral("Maintenance scheduled. Starts in 1h 30min. New battles will be blocked in 53:00."),
       false},
      {90min, "", " Planned work ", QStringLiteral("Planned work Starts in 1h 30min. New battles will be blocked in 53:00."),
       false},
      {30min, "Servers restart tonight.", "",
       QStringLiteral("Servers restart tonight. New battles and rematches are blocked. Matches in progress may finish."), true},
      {-5min, "Servers restart tonight.", "",
       QStringLiteral("Servers restart tonight. Maintenance in progress; new battles are unavailable."), true},
  };
  // One model goes through all cases, so each announcement must fully replace the words of the one
  // before.
  auto model = banner();
  for (const auto& c : cases) {
    announce(windowStartingIn(scheduler, c.startsIn, 120, c.message, c.title));
    EXPECT_TRUE(model->shown()) << c.expected.toStdString();
    EXPECT_EQ(model->text(), c.expected);
    EXPECT_EQ(model->blocking(), c.blocking) << c.expected.toStdString();
  }
}

// The server's default message ends by saying that matches in progress may finish: the lock
// does not say it a second time, in English or in French.
TEST_F(MaintenanceBannerTest, TheLockSaysOnlyOnceThatMatchesInProgressMayFinish) {
  auto model = banner();
  announce(windowStartingIn(scheduler, 30min, 120, "Maintenance will start soon. Matches in progress may finish.", ""));
  EXPECT_EQ(model->text(), QStringLiteral("Maintenance will start soon. Matches in progress may finish. "
                                          "New battles and rematches are blocked."));
  // No new announcement is sent after the catalogue is installed: the same state must now read in
  // French, and the repeated sentence must still be recognised once translated.
  test::FrenchCatalogue french(R"({
    "Maintenance will start soon. Matches in progress may finish.":
      {"fr":"La maintenance va bient\u00f4t commencer. Les parties en cours peuvent se terminer."},
    "New battles and rematches are blocked.":{"fr":"Les nouveaux combats et les revanches sont bloqu\u00e9s."},
    "Matches in progress may finish.":{"fr":"Les parties en cours peuvent se terminer."}})");
  EXPECT_EQ(model->text(), QString::fromUtf8("La maintenance va bientôt commencer. Les parties en cours peuvent se "
                                             "terminer. Les nouveaux combats et les revanches sont bloqués."));
  // This message has no catalogue entry, so it stays as written while the notices after it are
  // translated.
  announce(windowStartingIn(scheduler, 30min, 120, "Servers restart tonight.", ""));
  EXPECT_EQ(model->text(), QString::fromUtf8("Servers restart tonight. Les nouveaux combats et les revanches sont "
                                             "bloqués. Les parties en cours peuvent se terminer."))
      << "a message of the staff's own is followed by the whole notice";
}

TEST_F(MaintenanceBannerTest, WithoutMaintenanceOrBeforeTheNoticeNothingShowsAndTheTimersRebuildNothing) {
  auto model = banner();
  // Twenty seconds is longer than a whole blink cycle of 8 + 8 seconds, so a running countdown or
  // blink timer would show up in the count.
  scheduler.advance(20s);
  EXPECT_FALSE(model->shown());
  EXPECT_EQ(rebuilds, 0);
  announce(windowStartingIn(scheduler, 5h));  // scheduled: further away than the 120-minute notice
  EXPECT_FALSE(model->shown());
  // The announcement itself may rebuild the model, so the count is taken after it and only later
  // growth would fail the test.
  const int afterNotice = rebuilds;
  scheduler.advance(20s);
  EXPECT_EQ(rebuilds, afterNotice);
}

// A cancelled window has no message of its own: the strip leaves with the words it had.
TEST_F(MaintenanceBannerTest, ACancelledWindowsStripKeepsItsWordsWhileItLeaves) {
  auto model = banner();
  announce(windowStartingIn(scheduler, 90min, 120, "Servers restart tonight.", ""));
  const QString shown = model->text();
  ASSERT_TRUE(shown.startsWith("Servers restart tonight.")) << shown.toStdString();
  announce(MaintenanceState::none(at(scheduler)));
  EXPECT_FALSE(model->shown());
  EXPECT_EQ(model->text(), shown);
}

TEST_F(MaintenanceBannerTest, BlinksEightSecondsOnAndOffAndALockKeepsTheCycleGoing) {
  // The banner starts out with a window that is still too far away, so the next announcement is
  // what makes it appear and starts the cycle at a known moment.
  announce(windowStartingIn(scheduler, 5h));
  auto model = banner();
  announce(windowStartingIn(scheduler, 90min));
  EXPECT_TRUE(model->shown()) << "slides in at once when the client notifies";
  scheduler.advance(4s);
  // One rebuild for the announcement and one for each of the four seconds make five.
  EXPECT_GE(rebuilds, 5) << "the countdown rebuilds every second";
  EXPECT_TRUE(model->shown());
  announce(windowStartingIn(scheduler, 30min));  // battleLock: still a warning phase
  EXPECT_TRUE(model->blocking());
  // Eight seconds have now passed since the strip appeared, which ends its visible half. Had the
  // lock restarted the cycle, only four would have passed and it would still show.
  scheduler.advance(4s);
  EXPECT_FALSE(model->shown()) << "the blink did not restart with the lock";
  // At sixteen seconds the hidden half is over as well.
  scheduler.advance(8s);
  EXPECT_TRUE(model->shown());
  announce(MaintenanceState::none(at(scheduler)));
  EXPECT_FALSE(model->shown());
}

TEST_F(MaintenanceBannerTest, LeavingTheScreenLeavesNoTimerBehind) {
  announce(windowStartingIn(scheduler, 90min));
  auto model = banner();
  // The model is destroyed while its window is being shown, the moment when its timers matter.
  // Advancing time and announcing a new state then exercise both ways in which something could
  // still call it.
  model.reset();
  scheduler.advance(20s);
  announce(windowStartingIn(scheduler, 30min));
  EXPECT_EQ(rebuilds, 0);
}

}  // namespace maintenance_banner_test
}  // namespace zelk::online::maintenance
