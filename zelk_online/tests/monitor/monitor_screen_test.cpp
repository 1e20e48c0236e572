#include <gtest/gtest.h>

#include "monitor/monitor_screen.h"
#include "support/manual_scheduler.h"

#include <deque>

namespace zelk::online::monitor {
namespace monitor_screen_test {

using namespace std::chrono_literals;

class MonitorScreenTest : public ::testing::Test {
 protected:
  MonitorScreenState::Requests requests() {
    return {.snapshot =
                [this] {
                  sent.emplace_back(scheduler.now(), Promise<protocol::OnlineServerMonitorView>{});
                  return sent.back().second.future();
                },
            .isAdministrator = [this] { return administrator; }};
  }
  test::ManualScheduler scheduler;
  bool administrator = true;
  std::deque<std::pair<Scheduler::Clock::time_point, Promise<protocol::OnlineServerMonitorView>>> sent;
  MonitorScreenState screen{scheduler, requests()};
};

TEST_F(MonitorScreenTest, ATesterSendsNoRequest) {
  administrator = false;
  screen.setActive(true);
  scheduler.advance(10s);
  EXPECT_TRUE(sent.empty());
}

TEST_F(MonitorScreenTest, SlowAnswersSpaceTheRefreshesFourSecondsApart) {
  screen.setActive(true);
  for (int second = 0; second < 12; ++second) {
    scheduler.advance(1s);
    // Each request takes 3 seconds.
    for (auto& [sentAt, answer] : sent) {
      if (!answer.isDone() && scheduler.now() - sentAt >= 3s) answer.resolve(protocol::OnlineServerMonitorView{});
    }
  }
  ASSERT_GE(sent.size(), 3U);
  for (std::size_t index = 1; index < sent.size(); ++index) {
    EXPECT_GE(sent[index].first - sent[index - 1].first, 4s) << index;
  }
  screen.setActive(false);
  const auto before = sent.size();
  scheduler.advance(10s);
  EXPECT_EQ(sent.size(), before);
}

TEST_F(MonitorScreenTest, AStaleSnapshotOrAFailureDegradesTheHeader) {
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED")) << "before the first snapshot";
  screen.setActive(true);
  protocol::OnlineServerMonitorView stale;
  stale.stale = true;
  sent[0].second.resolve(stale);
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED"));
  EXPECT_EQ(screen.problemLine(), QStringLiteral("Telemetry is temporarily incomplete."));
  screen.refresh();
  sent[1].second.resolve(protocol::OnlineServerMonitorView{});
  EXPECT_EQ(screen.statusPill(), QStringLiteral("LIVE"));
  screen.refresh();
  sent[2].second.rejectWith(std::runtime_error("Request timed out."));
  EXPECT_EQ(screen.statusPill(), QStringLiteral("DEGRADED"));
  EXPECT_TRUE(screen.snapshot()) << "the last snapshot stays";
}

TEST(MonitorServerNodesTest, AnEmptyServerListGivesOneConnectedServerCard) {
  protocol::OnlineServerMonitorView snapshot;
  const auto nodes = monitorServerNodes(snapshot);
  ASSERT_EQ(nodes.size(), 1U);
  EXPECT_EQ(nodes[0].serverId, "connected-server");
  EXPECT_EQ(nodes[0].displayName, "Connected server");
}

}  // namespace monitor_screen_test
}  // namespace zelk::online::monitor
