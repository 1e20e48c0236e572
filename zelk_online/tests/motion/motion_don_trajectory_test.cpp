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
  EXPECT_NEAR(path.velocityAt(0.5).left, 100 * sceneCardFlightCurveDerivative(0.5) / 200, 1e-12);
  EXPECT_NEAR(sceneCardFlightCurveDerivative(0.5), 3.0, 1e-3);
  EXPECT_DOUBLE_EQ(sceneCardFlightCurveDerivative(0), (sceneCardFlightCurve(0.0001) - 0) / 0.0001);
}

TEST(MotionDonPresentationTest, ALayoutChangeSettlesEveryMotionWhereItEndsAndClearForgetsTheTurns) {
  SceneMotionAnimationClock clock;
  int changes = 0;
  SceneDonPresentationController controller(230ms, [&] { ++changes; }, clock);
  const SceneMotionSemanticKey move{.kindName = "don", .ownerPlayerId = "p1", .pieceId = "d1"};
  const SceneMotionSemanticKey turn{.kindName = "don", .ownerPlayerId = "p1", .pieceId = "d2"};
  controller.registerMove("p1::a1", move, {.playerId = "p1", .donId = "d1", .start = start, .end = end,
                                           .endsRested = true}, false);
  controller.registerPose("p1::a1", turn, "p1", "d2", false, true);
  clock.advance(50ms);
  ASSERT_TRUE(controller.hasActiveMotions());
  const int changesBefore = changes;

  controller.completeMotionsForLayoutChange();
  EXPECT_EQ(changes, changesBefore);
  EXPECT_FALSE(controller.hasActiveMotions());
  EXPECT_EQ(clock.runningControllers(), 0U);
  const auto* moved = controller.poseStates().find(SceneDonPresentationController::pieceKey("p1", "d1"));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->currentValue(), 1.0);
  EXPECT_TRUE(moved->rested && moved->optimistic);
  const auto* turned = controller.poseStates().find("p1::d2");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->currentValue(), 0.0);
  EXPECT_FALSE(turned->rested || turned->optimistic);
  for (const auto& [key, motion] : controller.transactions().front().second.motions) {
    EXPECT_EQ(motion.lifecycle, SceneDonPresentationLifecycle::completed);
  }

  controller.clear();
  EXPECT_TRUE(controller.poseStates().empty());
  EXPECT_TRUE(controller.transactions().empty());
}

TEST(MotionDonPresentationTest, ANewDurationKeepsARunningMovesProgress) {
  SceneMotionAnimationClock clock;
  SceneDonPresentationController controller(200ms, {}, clock);
  controller.registerMove("p1::a1", {.pieceId = "d1"}, {.playerId = "p1", .donId = "d1", .start = start, .end = end},
                          false);
  clock.advance(100ms);
  controller.updateDuration(400ms);
  clock.advance(100ms);
  EXPECT_EQ(controller.activeMoveCount(), 1U);
  clock.advance(100ms);
  EXPECT_EQ(controller.activeMoveCount(), 0U);
}

}  // namespace motion_don_trajectory_test
}  // namespace zelk::online::game_scene::motion
