/*
 * Runs the scheduler on a live Qt event loop and records which tasks ran and in what order. Tasks
 * start when the loop turns, which happens inside the qWait calls, and the returned handles
 * control whether a task may still run.
 */
#include "scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace zelk::online {
namespace scheduler_test {

using namespace std::chrono_literals;

TEST(QtEventLoopScheduler, RunsTasksOnTheEventLoopInTimeOrderAndNeverACancelledOne) {
  QtEventLoopScheduler scheduler;
  std::vector<std::string> ran;
  auto late = scheduler.singleShot(30ms, [&] { ran.push_back("late"); });
  auto early = scheduler.singleShot(5ms, [&] { ran.push_back("early"); });
  // Posted after late and early, this task still runs first, because order follows the due time
  // and not the order of the calls.
  auto next = scheduler.postToNextTurn([&] { ran.push_back("next"); });
  auto cancelled = scheduler.singleShot(10ms, [&] { ran.push_back("cancelled"); });
  int ticks = 0;
  auto periodic = scheduler.periodic(5ms, [&] { ++ticks; });
  {
    // The handle leaves its scope before the loop turns, and destroying it drops the task just as
    // cancel does.
    auto dropped = scheduler.singleShot(1ms, [&] { ran.push_back("dropped"); });
  }
  cancelled.cancel();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 2000));
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "early", "late"}));
  // A loaded machine may merge timer ticks, so wait for the repetition rather than assume a count.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
  periodic.cancel();
  const int ticksAtCancel = ticks;
  // Twenty milliseconds span four periods of 5 ms, enough for a timer that was still alive to show
  // itself.
  QTest::qWait(20);
  EXPECT_EQ(ticks, ticksAtCancel);
}

TEST(QtEventLoopScheduler, RunsAfterTheNextFrameEvenWithoutAWindow) {
  QtEventLoopScheduler scheduler;
  bool ran = false;
  auto frame = scheduler.afterNextFrame([&] { ran = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
}

}  // namespace scheduler_test
}  // namespace zelk::online
