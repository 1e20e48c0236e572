/*
 * Draws the real QML section in an off-hand scene and measures what it shows. The model gets its
 * snapshot from a future that is already resolved, so the data is in place before the scene is
 * built and the scheduler never has to move. One test checks the grids, the server marks and a
 * screenshot for an administrator; the other checks that anyone else gets the notice and causes no
 * request.
 */
#include <gtest/gtest.h>

#include "monitor/monitor_screen_model.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::monitor {
namespace monitor_screen_view_test {

// The figures agree with each other and spread over the colours: memory is 24 of 32 GiB, or 75%,
// PostgreSQL is 88 of 100 and 5 of 6 targets are up. The two nodes below hold 206 players each,
// which adds up to the 412 of the cluster.
protocol::OnlineServerMonitorView busyCluster() {
  protocol::OnlineServerMonitorView snapshot;
  snapshot.servingServerId = "game-1";
  snapshot.metrics = {{"connectedPlayers", 412.0},         {"activeMatches", 96.0},
                      {"rooms", 130.0},                    {"applicationProcessCount", 8.0},
                      {"hostCpuPercent", 71.5},            {"hostCpuLogicalCount", 16.0},
                      {"hostLoad1", 5.25},                 {"hostMemoryUsedBytes", 24.0 * (1 << 30)},
                      {"hostMemoryTotalBytes", 32.0 * (1 << 30)}, {"hostMemoryPercent", 75.0},
                      {"diskUsedBytes", 40.0 * (1 << 30)}, {"diskTotalBytes", 100.0 * (1 << 30)},
                      {"diskPercent", 40.0},               {"postgresConnections", 88.0},
                      {"postgresMaxConnections", 100.0},   {"databasePoolWaiting", 3.0},
                      {"databasePoolActive", 20.0},        {"networkReceiveBytesPerSecond", 10.0 * (1 << 20)},
                      {"networkTransmitBytesPerSecond", 30.0 * (1 << 20)},
                      {"networkCapacityBytesPerSecond", 100.0 * (1 << 20)},
                      {"eventLoopLagMilliseconds", 12.0},  {"monitorTargetsUp", 5.0},
                      {"monitorTargetsTotal", 6.0}};
  for (const auto& [id, name] : {std::pair{"game-1", "Game server 1"}, std::pair{"game-2", "Game server 2"}}) {
    protocol::OnlineServerMonitorNodeView node;
    node.serverId = id;
    node.displayName = name;
    node.metrics = {{"connectedPlayers", 206.0}, {"hostCpuPercent", 88.0}, {"hostMemoryPercent", 60.0}};
    snapshot.servers.push_back(node);
  }
  return snapshot;
}

// The section over a snapshot that is answered at once, counting the requests.
class MonitorScreenViewTest : public ::testing::Test {
 protected:
  // Builds the model, activates it and then creates the scene over it. The scene holds a bare
  // pointer to the model, so a test must let go of one scene before it calls this again, since the
  // call replaces the model.
  std::unique_ptr<test::QuickScene> open(bool administrator, QSize size) {
    model = std::make_unique<MonitorScreenModel>(
        scheduler, MonitorScreenState::Requests{.snapshot =
                                                    [this] {
                                                      ++requests;
                                                      return Future<protocol::OnlineServerMonitorView>::ready(busyCluster());
                                                    },
                                                .isAdministrator = [administrator] { return administrator; }});
    model->setActive(true);
    return std::make_unique<test::QuickScene>("import QtQuick\nimport ZelkOnline\nAdminMonitorScreen {}\n", size,
                                              QVariantMap{{"model", QVariant::fromValue(model.get())}});
  }

  test::ManualScheduler scheduler;
  int requests = 0;
  // Outlives the scene, which each test keeps in a local variable, and is destroyed before the
  // scheduler it uses.
  std::unique_ptr<MonitorScreenModel> model;
};

// The width of 1280 is beyond the last breakpoint at 1120, so the capacity cards stand three
// across and the servers two across.
TEST_F(MonitorScreenViewTest, DrawsTheClusterInItsGridsAndMarksTheServingServer) {
  auto opened = open(true, QSize(1280, 1400));
  auto& scene = *opened;
  // One request from setActive; time stands still, so no refresh follows.
  EXPECT_EQ(requests, 1);
  ASSERT_NE(scene.findShown("monitor-live-status"), nullptr);
  EXPECT_EQ(scene.findShown("monitor-live-status")->property("text").toString(), QStringLiteral("LIVE"));
  EXPECT_NE(scene.findShown("monitor-serving-game-1"), nullptr);
  EXPECT_EQ(scene.findShown("monitor-serving-game-2"), nullptr);
  auto* memory = scene.findShown("monitor-capacity-memory");
  auto* cpu = scene.findShown("monitor-capacity-cpu");
  // These are assertions because the lines below dereference both items.
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(cpu, nullptr);
  EXPECT_DOUBLE_EQ(memory->height(), 184);
  // 32 comes off outside the grid and 24 is two gaps of 12, which leaves 1224 / 3 = 408 for each
  // card. The server cards have a single gap: (1280 - 32 - 12) / 2 = 618.
  EXPECT_DOUBLE_EQ(memory->width(), (1280 - 32 - 24) / 3.0) << "three capacity columns at this width";
  EXPECT_DOUBLE_EQ(memory->y(), cpu->y()) << "side by side";
  EXPECT_DOUBLE_EQ(scene.findShown("monitor-server-game-1")->width(), (1280 - 32 - 12) / 2.0);
  EXPECT_DOUBLE_EQ(scene.findShown("monitor-activity-players")->height(), 106);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("admin_monitor.png")));
}

// The model is active here too, so the zero requests come from the administrator check and not
// from an idle screen.
TEST_F(MonitorScreenViewTest, ATesterSeesOnlyTheAccessNotice) {
  auto opened = open(false, QSize(900, 600));
  auto& scene = *opened;
  EXPECT_NE(scene.findShown("monitor-access-denied"), nullptr);
  EXPECT_EQ(scene.findShown("server-monitor-scroll"), nullptr);
  EXPECT_EQ(requests, 0);
}

}  // namespace monitor_screen_view_test
}  // namespace zelk::online::monitor
