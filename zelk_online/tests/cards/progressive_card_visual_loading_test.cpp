/*
 * Drives the load controller by hand: a manual scheduler decides when a frame passes, and promises
 * held by the fixture decide when a load ends. A request is queued, a frame starts a batch no
 * larger than the budget, and the next batch waits until the running one has ended. Views learn of
 * progress through the changed signal and then ask again, getting true once their picture counts
 * as loaded.
 */
#include "cards/progressive_card_visual_loading.h"

#include "support/manual_scheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

namespace zelk::online::cards {
namespace progressive_card_visual_loading_test {

// Loads that end when the test says so, recorded in the order they started.
class ProgressiveLoadingTest : public ::testing::Test {
 protected:
  ProgressiveLoadingTest() { ProgressiveCardVisualLoadController::setSchedulerForTesting(&scheduler); }
  // The controller type keeps a plain pointer to the scheduler. This body runs before the members
  // are destroyed, so the pointer is cleared while the scheduler still exists.
  ~ProgressiveLoadingTest() override { ProgressiveCardVisualLoadController::setSchedulerForTesting(nullptr); }

  static ProgressiveCardVisualKey key(const QString& id, int width = 220) {
    return {width, id, CardVisualSize::small};
  }
  bool ask(const QObject& owner, const QString& id, int width = 220) {
    // The id is captured by value because the load starts in a later frame, after this call has
    // returned.
    return controller.requestCard(&owner, key(id, width), [this, id] {
      started.push_back(id);
      return running.emplace_back().future();
    });
  }
  void finishAll() {
    // Resolving a load may start others, which add to running. The list is moved out first so the
    // loop does not walk a container that grows, and it is cleared because a moved-from deque has
    // no specified content.
    auto loads = std::move(running);
    running.clear();
    for (auto& load : loads) load.resolve();
  }

  test::ManualScheduler scheduler;
  ProgressiveCardVisualLoadController controller;
  QStringList started;
  std::deque<Promise<void>> running;
  QObject a, b, c;
};

TEST_F(ProgressiveLoadingTest, PausedRequestsAreNotQueuedAndABudgetOfOneLoadsOneAtATime) {
  EXPECT_FALSE(ask(a, "TW01-001"));
  EXPECT_FALSE(ask(b, "TW01-002"));
  EXPECT_EQ(controller.queuedCount(), 0);
  EXPECT_TRUE(controller.whenIdle().isDone());

  QSignalSpy notified(&controller, &ProgressiveCardVisualLoadController::changed);
  controller.setLoadsPerFrame(1);
  EXPECT_EQ(notified.count(), 1) << "the views refused while paused ask again";
  // Setting the same budget again is no change, so the views are not made to ask a second time.
  controller.setLoadsPerFrame(1);
  EXPECT_EQ(notified.count(), 1);
  ask(a, "TW01-001");
  ask(b, "TW01-002");
  ask(c, "TW01-003");
  // Taken while three pictures are queued, so it must stay open through all three batches and end
  // with the last.
  const auto idle = controller.whenIdle();
  EXPECT_TRUE(started.isEmpty()) << "loads start after a frame";
  scheduler.renderFrame();
  EXPECT_EQ(started, QStringList{"TW01-001"});
  scheduler.renderFrame();
  EXPECT_EQ(started.size(), 1) << "the next batch waits for this one";
  finishAll();
  // One signal came from setting the budget and one from the finished batch.
  EXPECT_EQ(notified.count(), 2);
  EXPECT_TRUE(ask(a, "TW01-001"));
  scheduler.renderFrame();
  finishAll();
  scheduler.renderFrame();
  finishAll();
  EXPECT_EQ(started, (QStringList{"TW01-001", "TW01-002", "TW01-003"}));
  EXPECT_TRUE(idle.isDone());
}

TEST_F(ProgressiveLoadingTest, TheSamePictureLoadsOnceForEveryViewThatShowsIt) {
  controller.setLoadsPerFrame(2);
  ask(a, "TW01-001");
  ask(b, "TW01-001");
  ask(c, "TW01-001", 180);
  // The three requests make two keys, TW01-001 at 220 and at 180, and a budget of 2 lets both
  // start in this one frame.
  scheduler.renderFrame();
  EXPECT_EQ(started, (QStringList{"TW01-001", "TW01-001"})) << "another decode width is another picture";
  QSignalSpy notified(&controller, &ProgressiveCardVisualLoadController::changed);
  finishAll();
  EXPECT_EQ(notified.count(), 1);
  EXPECT_TRUE(ask(a, "TW01-001"));
  EXPECT_TRUE(ask(b, "TW01-001"));
  EXPECT_TRUE(ask(c, "TW01-001", 180));
}

TEST_F(ProgressiveLoadingTest, AViewThatChangesItsCardMovesToTheEndAndARedrawKeepsItsPlace) {
  controller.setLoadsPerFrame(1);
  ask(a, "TW01-001");
  ask(b, "TW01-002");
  ask(c, "TW01-003");
  ask(b, "TW01-002");  // a redraw
  ask(a, "TW01-009");  // a new card
  // The queue was 001, 002, 003. Asking again for 002 changes nothing, while the new card takes
  // 001 out and puts 009 at the end, which leaves 002, 003, 009.
  for (int batch = 0; batch < 3; ++batch) {
    scheduler.renderFrame();
    finishAll();
  }
  EXPECT_EQ(started, (QStringList{"TW01-002", "TW01-003", "TW01-009"}));
}

TEST_F(ProgressiveLoadingTest, RevealingFallbacksEndsTheWaitWhileABatchStillRuns) {
  controller.setLoadsPerFrame(1);
  ask(a, "TW01-001");
  ask(b, "TW01-002");
  scheduler.renderFrame();
  const auto idle = controller.whenIdle();
  QSignalSpy notified(&controller, &ProgressiveCardVisualLoadController::changed);
  // Both the running and the queued picture now count as finished. The queue is empty as well, so
  // the later frame starts nothing.
  controller.revealPendingFallbacks();
  EXPECT_TRUE(idle.isDone());
  EXPECT_EQ(notified.count(), 1);
  EXPECT_TRUE(ask(b, "TW01-002"));
  finishAll();
  EXPECT_EQ(notified.count(), 1) << "the running batch found its pictures already counted";
  scheduler.renderFrame();
  EXPECT_EQ(started, QStringList{"TW01-001"});
}

TEST_F(ProgressiveLoadingTest, AReleasedViewsLoadStillEndsAndAFailedLoadCountsAsFinished) {
  controller.setLoadsPerFrame(2);
  ask(a, "TW01-001");
  // A load can fail in two ways: through the future it returns, as here, or by throwing before
  // there is one, as in the next request. Both must count as finished, or the batch would never
  // end.
  controller.requestCard(&b, key("TW01-002"), [] { return Future<void>::failed(std::make_exception_ptr(std::runtime_error("no file"))); });
  controller.requestCard(&c, key("TW01-003"), []() -> Future<void> { throw std::runtime_error("cannot start"); });
  scheduler.renderFrame();
  controller.release(&a);
  finishAll();
  EXPECT_TRUE(controller.isLoaded(key("TW01-001")));
  EXPECT_TRUE(controller.isLoaded(key("TW01-002")));
  // The budget of 2 was used up by the first two requests, so the third one starts, and throws, in
  // this frame.
  scheduler.renderFrame();
  EXPECT_TRUE(controller.isLoaded(key("TW01-003")));
  EXPECT_TRUE(controller.isIdle());
}

TEST_F(ProgressiveLoadingTest, AfterDisposeNothingLoadsAndARunningBatchTouchesNothing) {
  controller.setLoadsPerFrame(1);
  ask(a, "TW01-001");
  ask(b, "TW01-002");
  scheduler.renderFrame();
  const auto idle = controller.whenIdle();
  controller.dispose();
  EXPECT_TRUE(idle.isDone());
  // The load that was still running ends after dispose and must not mark its picture as loaded.
  finishAll();
  EXPECT_FALSE(controller.isLoaded(key("TW01-001")));
  EXPECT_FALSE(ask(c, "TW01-003"));
  // Calls after dispose are allowed and have no effect.
  controller.setLoadsPerFrame(2);
  controller.revealPendingFallbacks();
  scheduler.renderFrame();
  EXPECT_EQ(started, QStringList{"TW01-001"});
}

}  // namespace progressive_card_visual_loading_test
}  // namespace zelk::online::cards
