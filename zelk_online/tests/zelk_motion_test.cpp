#include "navigation/zelk_motion.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace {

TEST(ZelkMotion, HalfwayThroughAPageTransitionForwardAndBack) {
  ZelkMotion motion;
  EXPECT_NEAR(motion.curve(0.5, true), 0.8751, 1e-4);
  EXPECT_NEAR(motion.pageScale(0.5, true), 0.9850, 1e-4);
  EXPECT_NEAR(motion.curve(0.5, false), 0.1453, 1e-4);
  EXPECT_NEAR(motion.pageScale(0.5, false), 0.8974, 1e-4);
  EXPECT_NEAR(motion.surfaceScale(0.0, true), 0.96, 1e-9);
  EXPECT_DOUBLE_EQ(easeOutCubic(0.0), 0.0);
  EXPECT_DOUBLE_EQ(easeInCubic(1.0), 1.0);
}

TEST(ZelkMotion, TheHandOffGrowsTheDestinationWhileTheOverlayFades) {
  ZelkMotion motion;
  EXPECT_DOUBLE_EQ(motion.handoffDestinationScale(0.0), 0.985);
  EXPECT_DOUBLE_EQ(motion.handoffDestinationScale(1.0), 1.0);
  EXPECT_DOUBLE_EQ(motion.handoffOverlayOpacity(0.0), 1.0);
  EXPECT_DOUBLE_EQ(motion.handoffOverlayOpacity(1.0), 0.0);
}

}  // namespace
}  // namespace zelk::online
