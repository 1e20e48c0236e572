#include <gtest/gtest.h>

#include <QMap>

#include "maintenance/admin_maintenance_screen.h"
#include "maintenance/maintenance_banner.h"
#include "monitor/monitor_screen_model.h"
#include "online/online_game_client.h"
#include "support/standin_players.h"

namespace zelk::online::maintenance {
namespace maintenance_end_to_end_test {

using namespace std::chrono_literals;

// An administrator schedules a window on the real stand-in; every other player's banner
// shows it, and the stand-in's own clock moves it into the battle lock.
class MaintenanceEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The administrator address must match the one Ada signs up with, since that is what separates
    // her from the other players. The release given here is the one the console and the scheduled
    // window later report.
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test"),
                  QStringLiteral("--development-release"), QStringLiteral("1.4.2")});
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(MaintenanceEndToEnd, AScheduleReachesEveryPlayersBannerAndTheLockFollowsOnTheServersClock) {
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  // The banner is declared after the client it points to, so it is destroyed first.
  MaintenanceBannerModel banner(scheduler, &rook, [&rook] { return rook.maintenanceState(); });
  EXPECT_FALSE(banner.shown());

  // A player may not schedule one: the stand-in checks the right itself.
  protocol::OnlineMaintenanceScheduleRequest request;
  // The time is taken once, before the refused attempt, so that attempt and the revision read both
  // use up part of the two seconds before the lock. Slow steps added between here and the check
  // for the announced phase would let the lock overtake it.
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  // The lock falls 2,220 seconds before the start: two seconds from now.
  request.startsAtUtc = std::chrono::time_point_cast<std::chrono::milliseconds>(now + 2222s);
  request.expectedEndAtUtc = request.startsAtUtc + 30min;
  request.title = "Maintenance scheduled";
  request.playerMessage = "Servers restart tonight.";
  // A start 37 minutes away lies inside the 60-minute notice, so the window is announced as soon
  // as it is accepted.
  request.notificationLeadMinutes = 60;
  request.targetRelease = "1.0.0";
  // The server's refusal arrives as an exception from the settled future, and the banner must
  // remain hidden afterwards.
  EXPECT_THROW(test::settledOnStandin(rook.scheduleAdminMaintenance(request)), std::runtime_error);
  EXPECT_FALSE(banner.shown());

  // The request names the revision it is based on, so the current one is read just before
  // scheduling.
  request.expectedRevision = test::settledOnStandin(ada.getAdminMaintenance()).state.revision;
  const auto snapshot = test::settledOnStandin(ada.scheduleAdminMaintenance(request));
  EXPECT_EQ(snapshot.state.phase, protocol::OnlineMaintenancePhase::announced);
  ASSERT_TRUE(test::waitUntil([&] { return banner.shown(); }));
  // The countdown begins at 2,222 seconds, or 37:02. The last digit is left out of the comparison
  // because a second or two may pass before the text is read.
  EXPECT_TRUE(banner.text().startsWith(QStringLiteral("Servers restart tonight. Starts in 37:0")))
      << banner.text().toStdString();
  EXPECT_FALSE(rook.newBattlesBlocked());

  // Nothing is sent by the test between the two phases: the lock has to arrive from the server as
  // its clock reaches it.
  ASSERT_TRUE(test::waitUntil([&] { return rook.newBattlesBlocked(); }, 6'000)) << "the stand-in announces the lock";
  EXPECT_TRUE(banner.blocking());
  EXPECT_EQ(banner.text(), QStringLiteral("Servers restart tonight. New battles and rematches are blocked. "
                                          "Matches in progress may finish."));
}

// The administrator's maintenance section on the real stand-in: it schedules the window the
// form holds, queues the promotion of the development release, and cancels both; a player's
// section gets the stand-in's refusal.
TEST_F(MaintenanceEndToEnd, TheSectionSchedulesDeploysAndCancelsWhileAPlayerIsRefused) {
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");

  AdminMaintenanceScreenModel player;
  player.setClient(&rook);
  player.setActive(true);
  // The end of loading is awaited, not an error, so that an unexpected success would reach the
  // checks below and fail there.
  ASSERT_TRUE(test::waitUntil([&] { return !player.loading(); }, 6'000));
  EXPECT_FALSE(player.errorText().isEmpty()) << "the stand-in refuses a player";
  EXPECT_FALSE(player.snapshot());

  AdminMaintenanceScreenModel section;
  section.setClient(&ada);
  section.setActive(true);
  // The console text is built from the pipeline, so it is read only after the pipeline has
  // arrived.
  ASSERT_TRUE(test::waitUntil([&] { return section.pipeline().has_value(); }, 6'000));
  EXPECT_TRUE(section.consoleText().startsWith(QStringLiteral("✓ Server : 1.4.2"))) << section.consoleText().toStdString();
  // Only the message is edited; the start and the other fields stay as the form proposes them.
  section.editMessage(QStringLiteral("Servers restart tonight."));
  section.save();
  ASSERT_TRUE(test::waitUntil([&] { return !section.busy(); }, 6'000));
  ASSERT_TRUE(section.errorText().isEmpty()) << section.errorText().toStdString();
  EXPECT_TRUE(section.scheduled());
  // The test never enters a release: the value is the development release passed at server start.
  EXPECT_EQ(section.snapshot()->state.targetRelease, "1.4.2");
  EXPECT_EQ(section.saveLabel(), QStringLiteral("Maintenance scheduled — everything is saved"));

  // Deploying comes after scheduling because the button needs a scheduled window. The promotion
  // stays queued, since the window has not started yet.
  section.confirmDeploy();
  ASSERT_TRUE(test::waitUntil([&] { return !section.busy(); }, 6'000));
  EXPECT_EQ(section.deployLabel(), QStringLiteral("Deployment waiting for maintenance"));
  EXPECT_TRUE(section.consoleText().contains(QStringLiteral(" — QUEUED"))) << section.consoleText().toStdString();

  // Cancelling ends the window at once in the section, but the promotion's new status shows up
  // later, which is why the console is awaited separately.
  section.confirmCancel();
  ASSERT_TRUE(test::waitUntil([&] { return !section.busy(); }, 6'000));
  EXPECT_FALSE(section.scheduled());
  // The form keeps its text so that a new window can be scheduled without typing it again.
  EXPECT_EQ(section.messageText(), QStringLiteral("Servers restart tonight.")) << "the texts stay";
  ASSERT_TRUE(test::waitUntil([&] { return section.consoleText().contains(QStringLiteral(" — CANCELLED")); }, 6'000))
      << "the next poll brings the cancelled promotion";
}

TEST_F(MaintenanceEndToEnd, TheMonitorShowsTheStandinAsTheServingServer) {
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  monitor::MonitorScreenModel monitor;
  monitor.setClient(&ada);
  monitor.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return monitor.hasSnapshot(); }, 6'000));
  EXPECT_EQ(monitor.statusPill(), QStringLiteral("LIVE"));
  EXPECT_TRUE(monitor.sampleLine().endsWith(QStringLiteral(" • connected through standin")));
  const auto cards = monitor.serverCards();
  // There is a single server, so exactly one card is expected, and it must be the one marked as
  // serving this connection.
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].toMap().value(QStringLiteral("key")).toString(), QStringLiteral("monitor-server-standin"));
  EXPECT_TRUE(cards[0].toMap().value(QStringLiteral("serving")).toBool());
}

TEST_F(MaintenanceEndToEnd, TheMonitorCountsTheRoomsAndTheMatchesRunningOnTheStandin) {
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient mira(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(mira, server, "mira@example.test", "Mira");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  // The match is built up in steps that depend on each other: Mira opens the room, Rook joins with
  // its code, and Mira then chooses who begins.
  const auto created =
      test::settledOnStandin(mira.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  test::settledOnStandin(rook.joinPrivateRoom(*created.privateRoomCode, "starter-st02", ""));
  // The join has settled for Rook, but Mira's client learns of the guest separately, so her view
  // is awaited before she chooses.
  ASSERT_TRUE(test::waitUntil([&] { return mira.room() && mira.room()->guestPlayerId; }));
  mira.chooseFirstPlayer(true);
  // A snapshot on both sides shows that the match is running for each player before the monitor
  // takes its first sample.
  ASSERT_TRUE(test::waitUntil([&] { return mira.snapshot() && rook.snapshot(); }));

  monitor::MonitorScreenModel monitor;
  monitor.setClient(&ada);
  monitor.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return monitor.hasSnapshot(); }, 6'000));
  // Cards are collected by key, so the checks do not depend on their order, and a missing card
  // yields an empty string that fails the comparison.
  QMap<QString, QString> shown;
  for (const auto& card : monitor.activityCards()) {
    shown.insert(card.toMap().value(QStringLiteral("key")).toString(), card.toMap().value(QStringLiteral("value")).toString());
  }
  // Ada counts as a player although she only watches, which makes three. The room still counts
  // while its match is being played, so rooms and matches are both one.
  EXPECT_EQ(shown.value(QStringLiteral("monitor-activity-players")), QStringLiteral("3"));
  EXPECT_EQ(shown.value(QStringLiteral("monitor-activity-matches")), QStringLiteral("1"));
  EXPECT_EQ(shown.value(QStringLiteral("monitor-activity-rooms")), QStringLiteral("1"));
}

}  // namespace maintenance_end_to_end_test
}  // namespace zelk::online::maintenance
