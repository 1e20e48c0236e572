/*
 * Drives the scroll target by hand, with no window or timer: a step takes both wheel deltas, the
 * axis, the current offset and the range, and gives back where the view should glide, or nothing
 * when it has nowhere to go. The target keeps its last aim between steps, so the order of steps
 * and of animation ends decides each result.
 */
#include <gtest/gtest.h>

#include "overlays/smooth_pointer_scroll.h"

namespace zelk::online::overlays {
namespace smooth_pointer_scroll_test {

TEST(SmoothScrollTargetTest, QuickStepsAddUpToTheWholeDistance) {
  SmoothScrollTarget target;
  // The view has barely moved between the steps: each aims at the last target.
  EXPECT_EQ(target.step(0, 100, ScrollAxisDirection::down, 0, 0, 1000), 100);
  // The sum starts from the pending target, not from the offset: 100 + 100 gives 200, where the
  // offset 20 would have given 120.
  EXPECT_EQ(target.step(0, 100, ScrollAxisDirection::down, 20, 0, 1000), 200);
  EXPECT_EQ(target.step(0, 100, ScrollAxisDirection::down, 60, 0, 1000), 300);
  const auto last = target.generation();
  target.animationEnded(last - 1);
  EXPECT_EQ(target.pendingTarget(), 300) << "an older animation leaves the newer target alone";
  target.animationEnded(last);
  EXPECT_FALSE(target.pendingTarget());
}

TEST(SmoothScrollTargetTest, AStepAtTheEndClearsThePendingTarget) {
  SmoothScrollTarget target;
  EXPECT_EQ(target.step(0, 100, ScrollAxisDirection::down, 950, 0, 1000), 1000);
  EXPECT_FALSE(target.step(0, 100, ScrollAxisDirection::down, 1000, 0, 1000));
  EXPECT_FALSE(target.pendingTarget());
  // With the pending target cleared, the step starts from the offset 1000, so -100 gives 900.
  EXPECT_EQ(target.step(0, -100, ScrollAxisDirection::down, 1000, 0, 1000), 900) << "starts from the offset";
}

TEST(SmoothScrollTargetTest, TheDeltaFollowsTheAxisAndItsDirection) {
  struct Case {
    double dx;
    double dy;
    ScrollAxisDirection axis;
    double expected;
  };
  // Every case starts at 500 in a range of 0 to 1000. In the last one the 40 across is ignored,
  // because a vertical list takes only the vertical delta.
  const std::vector<Case> cases{
      {0, 100, ScrollAxisDirection::right, 600},  // a vertical wheel scrolls a horizontal list
      {-50, 100, ScrollAxisDirection::right, 450},  // a horizontal wheel uses its own delta
      {0, 100, ScrollAxisDirection::up, 400},    // a reversed list moves the other way
      {0, 100, ScrollAxisDirection::left, 400},
      {40, 100, ScrollAxisDirection::down, 600},
  };
  for (const auto& c : cases) {
    SmoothScrollTarget target;
    EXPECT_EQ(target.step(c.dx, c.dy, c.axis, 500, 0, 1000), c.expected) << static_cast<int>(c.axis);
  }
  SmoothScrollTarget target;
  EXPECT_FALSE(target.step(0, 0, ScrollAxisDirection::down, 500, 0, 1000));
  (void)target.step(0, 100, ScrollAxisDirection::down, 500, 0, 1000);
  target.reset();
  EXPECT_FALSE(target.pendingTarget());
}

TEST(SmoothScrollTargetTest, TheCurveEasesOutCubically) {
  EXPECT_DOUBLE_EQ(smoothScrollEase(0), 0);
  EXPECT_DOUBLE_EQ(smoothScrollEase(0.5), 0.875);
  EXPECT_DOUBLE_EQ(smoothScrollEase(1), 1);
}

}  // namespace smooth_pointer_scroll_test
}  // namespace zelk::online::overlays
