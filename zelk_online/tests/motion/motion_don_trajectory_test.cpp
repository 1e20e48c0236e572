/*
 * Checks how a DON!! rect moves as progress runs from 0 to 1. Its edges are interpolated
 * separately, by the flight curve or, once a start tangent is given, by a Hermite curve that
 * arrives at rest. The shared start and end rects give left, top, right and bottom distances of
 * 100, 50, 120 and 60, on which the expected numbers build.
 */
#include "game_scene/motion/motion_don_trajectory.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_don_presentation.h"

namespace zelk::online::game_scene::motion {
namespace motion_don_trajectory_test {

using namespace std::chrono_literals;

const SceneRect start{0, 0, 10, 20};
const SceneRect end{100, 50, 130, 80};

TEST(MotionDonTrajectoryTest, APlainPathRunsFromStartToEndAndClampsItsProgress) {
  const auto path = SceneDonRectTrajectory::plain(start, end, 230ms);
  EXPECT_EQ(path.rectAt(0), start);
  EXPECT_EQ(path.rectAt(1), end);
  EXPECT_EQ(path.rectAt(-0.5), start);
  EXPECT_EQ(path.rectAt(1.5), end);
  EXPECT_DOUBLE_EQ(path.rectAt(0.25).left, 100 * sceneCardFlightCurve(0.25));
}

TEST(MotionDonTrajectoryTest, AHermitePathWithAZeroTangentFollowsTheSmoothStep) {
  const SceneDonRectTrajectory path{start, end, 230ms, SceneDonRectVector{}};
  for (const double t : {0.1, 0.25, 0.5, 0.8}) {
    // At t = 0.25 this is 0.1875 - 0.03125 = 0.15625, which puts left at 15.625.
    const double smooth = 3 * t * t - 2 * t * t * t;
    EXPECT_DOUBLE_EQ(path.rectAt(t).left, 100 * smooth) << t;
    EXPECT_DOUBLE_EQ(path.rectAt(t).bottom, 20 + 60 * smooth) << t;
  }
  EXPECT_NE(path.rectAt(0.25).left, 100 * sceneCardFlightCurve(0.25));
}

TEST(MotionDonTrajectoryTest, AStartVelocityIsLimitedPerEdge) {
  const auto duration = 100us;
  // Per microsecond: left ten times its distance per path, top backwards, right within bounds,
  // bottom on an edge that does not move.
  const SceneDonRectVector velocity{10 * 100.0 / 100, -1, 1.2 * 120 / 100, 5};
  const SceneRect to{100, 50, 130, 20};
  const auto path = SceneDonRectTrajectory::continuous(duration, start, velocity, to);
  ASSERT_TRUE(path.startTangent);
  // Velocity times the 100 µs duration gives tangents of 1000, -100, 144 and 500. Left is cut to
  // three times its distance; top points away from its target and bottom has no distance, so both
  // become 0; right stays under its limit of 360.
  EXPECT_DOUBLE_EQ(path.startTangent->left, 300);
  EXPECT_DOUBLE_EQ(path.startTangent->top, 0);
  EXPECT_DOUBLE_EQ(path.startTangent->right, 144);
  EXPECT_DOUBLE_EQ(path.startTangent->bottom, 0);
  EXPECT_EQ(path.rectAt(1), to);
  EXPECT_EQ(path.velocityAt(1), SceneDonRectVector{});
}

TEST(MotionDonTrajectoryTest, VelocityIsZeroWithoutDurationAndFollowsTheCurveOtherwise) {
  EXPECT_EQ(SceneDonRectTrajectory::plain(start, end, 0us).velocityAt(0.5), SceneDonRectVector{});
  const auto path = SceneDonRectTrajectory::plain(start, end, 200us);
  // With a slope of about 3 at the midpoint, left moves at roughly 100 * 3 / 200 = 1.5 per
  // microsecond.
  EXPECT_NEAR(path.velocityAt(0.5).left, 100 * sceneCardFlightCurveDerivative(0.5) / 200, 1e-12);
  EXPECT_NEAR(sceneCardFlightCurveDerivative(0.5), 3.0, 1e-3);
  EXPECT_DOUBLE_EQ(sceneCardFlightCurveDerivative(0), (sceneCardFlightCurve(0.0001) - 0) / 0.0001);
}

}  // namespace motion_don_trajectory_test
}  // namespace zelk::online::game_scene::motion
