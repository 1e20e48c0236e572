#include <gtest/gtest.h>

#include "maintenance/maintenance_banner.h"
#include "online/online_game_client.h"
#include "support/standin_players.h"

namespace zelk::online::maintenance {
namespace maintenance_end_to_end_test {

using namespace std::chrono_literals;

// An administrator schedules a window on the real stand-in; every other player's banner
// shows it, and the stand-in's own clock moves it into the battle lock.
class MaintenanceEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")}); }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(MaintenanceEndToEnd, AScheduleReachesEveryPlayersBannerAndTheLockFollowsOnTheServersClock) {
  OnlineGameClient ada(test::standinClientDependencies(server, scheduler));
  OnlineGameClient rook(test::standinClientDependencies(server, scheduler));
  test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  MaintenanceBannerModel banner(scheduler, &rook, [&rook] { return rook.maintenanceState(); });
  EXPECT_FALSE(banner.shown());

  // A player may not schedule one: the stand-in checks the right itself.
  protocol::OnlineMaintenanceScheduleRequest request;
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  // The lock falls 2,220 seconds before the start: two seconds from now.
  request.startsAtUtc = std::chrono::time_point_cast<std::chrono::milliseconds>(now + 2222s);
  request.expectedEndAtUtc = request.startsAtUtc + 30min;
  request.title = "Maintenance scheduled";
  request.playerMessage = "Servers restart tonight.";
  request.notificationLeadMinutes = 60;
  request.targetRelease = "1.0.0";
  EXPECT_THROW(test::settledOnStandin(rook.scheduleAdminMaintenance(request)), std::runtime_error);
  EXPECT_FALSE(banner.shown());

  request.expectedRevision = test::settledOnStandin(ada.getAdminMaintenance()).state.revision;
  const auto snapshot = test::settledOnStandin(ada.scheduleAdminMaintenance(request));
  EXPECT_EQ(snapshot.state.phase, protocol::OnlineMaintenancePhase::announced);
  ASSERT_TRUE(test::waitUntil([&] { return banner.shown(); }));
  EXPECT_TRUE(banner.text().startsWith(QStringLiteral("Servers restart tonight. Starts in 37:0")))
      << banner.text().toStdString();
  EXPECT_FALSE(rook.newBattlesBlocked());

  ASSERT_TRUE(test::waitUntil([&] { return rook.newBattlesBlocked(); }, 6'000)) << "the stand-in announces the lock";
  EXPECT_TRUE(banner.blocking());
  EXPECT_EQ(banner.text(), QStringLiteral("Servers restart tonight. New battles and rematches are blocked. "
                                          "Matches in progress may finish."));
}

}  // namespace maintenance_end_to_end_test
}  // namespace zelk::online::maintenance
