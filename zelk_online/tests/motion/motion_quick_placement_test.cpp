#include "game_scene/motion/motion_quick_placement.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "game_scene/views/scene_frame_clock.h"
#include "support/quick_scene.h"
#include "support/wait.h"

namespace zelk::online::game_scene::motion {
namespace motion_quick_placement_test {

using namespace std::chrono_literals;
using views::SceneFrameClock;

const QByteArray placementScene = R"(
import QtQuick
import ZelkOnline
Item {
    SceneAnimatedPlacement {
        objectName: "placement"
        targetX: 0; targetY: 0; targetWidth: 100; targetHeight: 140
        duration: 200
    }
}
)";

// One card place on a window of its own, on a frame clock the test holds.
class SceneAnimatedPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    now = SceneFrameClock::instance().now();
    SceneFrameClock::instance().setManualNow(now);
    placement = scene.find<SceneAnimatedPlacement>(QStringLiteral("placement"));
    ASSERT_NE(placement, nullptr);
    placement->takeChanges();
    driver = SceneLaneMotionDriver::forWindow(&scene.window());
  }
  void TearDown() override { SceneFrameClock::instance().setManualNow(std::nullopt); }

  // The clock moves on and one frame is drawn.
  void step(std::chrono::microseconds by) {
    now += by;
    SceneFrameClock::instance().setManualNow(now);
    driver->frame();
  }

  void moveTo(double x, double y) {
    placement->setTargetX(x);
    placement->setTargetY(y);
    placement->takeChanges();
  }

  zelk::test::QuickScene scene{placementScene, {800, 600}};
  SceneAnimatedPlacement* placement = nullptr;
  std::shared_ptr<SceneLaneMotionDriver> driver;
  std::chrono::microseconds now{};
};

TEST_F(SceneAnimatedPlacementTest, AMovedTargetGlidesOnTheEasedPathAndReportsEveryFrame) {
  QSignalSpy drawn(placement, &SceneAnimatedPlacement::drawnRectChanged);
  // Both fields of one row change before the frame: one move, not two.
  moveTo(200, 100);
  EXPECT_TRUE(placement->moving());
  EXPECT_EQ(placement->x(), 0);
  step(50ms);
  const double quarter = placement->x();
  step(50ms);
  // Eased in and out: exactly half-way at half time, less than a quarter after a quarter.
  EXPECT_DOUBLE_EQ(placement->x(), 100);
  EXPECT_DOUBLE_EQ(placement->y(), 50);
  EXPECT_GT(quarter, 0);
  EXPECT_LT(quarter, 50);
  step(50ms);
  step(50ms);
  EXPECT_EQ(placement->position(), QPointF(200, 100));
  EXPECT_FALSE(placement->moving());
  // A frame each, each at the rectangle drawn then.
  ASSERT_EQ(drawn.count(), 4);
  EXPECT_DOUBLE_EQ(drawn.at(1).at(0).toRectF().x(), 100);
  EXPECT_EQ(drawn.last().at(0).toRectF(), QRectF(200, 100, 100, 140));
}

TEST_F(SceneAnimatedPlacementTest, MovesBelowHalfAUnitJump) {
  struct Case {
    double dx;
    bool glides;
  };
  for (const auto& c : std::vector<Case>{{0.4, false}, {0.5, true}, {-0.49, false}, {3, true}}) {
    const double from = placement->targetX();
    moveTo(from + c.dx, 0);
    EXPECT_EQ(placement->moving(), c.glides) << c.dx;
    step(250ms);
    EXPECT_DOUBLE_EQ(placement->x(), from + c.dx) << c.dx;
  }
}

TEST_F(SceneAnimatedPlacementTest, AGlideRedirectedMidwayKeepsGoingTheWayItWent) {
  moveTo(200, 0);
  step(100ms);
  const double before = placement->x();
  moveTo(200, 200);
  step(16ms);
  // Still heading right at speed: the redirect does not stop it dead.
  EXPECT_GT(placement->x(), before + 1);
  EXPECT_GT(placement->y(), 0);
  step(250ms);
  EXPECT_EQ(placement->position(), QPointF(200, 200));
}

TEST_F(SceneAnimatedPlacementTest, AnOriginFliesInAndTheLaneHearsOfItOnceAfterTheLanding) {
  QSignalSpy used(placement, &SceneAnimatedPlacement::originUsed);
  placement->setOrigin(QRectF(400, 300, 50, 70));
  placement->setMotionId(QStringLiteral("m1"));
  placement->takeChanges();
  EXPECT_EQ(placement->position(), QPointF(400, 300));
  EXPECT_EQ(placement->width(), 50);
  step(100ms);
  EXPECT_DOUBLE_EQ(placement->x(), 200);
  QTest::qWait(100);
  EXPECT_EQ(used.count(), 0) << "told before the card landed";
  step(100ms);
  EXPECT_EQ(placement->position(), QPointF(0, 0));
  ASSERT_TRUE(zelk::test::waitUntil([&] { return used.count() == 1; }));
  // The lane forgets the used origin; the card stays, and nobody is told again.
  placement->setMotionId(QString());
  placement->setOrigin(QRectF());
  placement->takeChanges();
  QTest::qWait(100);
  EXPECT_EQ(used.count(), 1);
  EXPECT_EQ(placement->position(), QPointF(0, 0));
  // A new motion id flies again.
  placement->setOrigin(QRectF(400, 300, 50, 70));
  placement->setMotionId(QStringLiteral("m2"));
  placement->takeChanges();
  EXPECT_TRUE(placement->moving());
  step(200ms);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return used.count() == 2; }));
}

TEST_F(SceneAnimatedPlacementTest, MovesJumpWhileTheTableSettlesAfterAResize) {
  scene.window().resize(900, 600);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.window().width() == 900; }));
  moveTo(300, 0);
  EXPECT_FALSE(placement->moving());
  EXPECT_EQ(placement->x(), 300);
  // Within the 200 ms a second resize and a move jump too.
  scene.window().resize(1000, 600);
  ASSERT_TRUE(zelk::test::waitUntil([&] { return scene.window().width() == 1000; }));
  moveTo(0, 0);
  EXPECT_EQ(placement->x(), 0);
  QTest::qWait(260);
  moveTo(300, 0);
  EXPECT_TRUE(placement->moving());
}

TEST_F(SceneAnimatedPlacementTest, APressOffsetSlidesBackFromWhenThePressWas) {
  placement->setPressOffsetX(40);
  placement->setPressOffsetStartedAt(static_cast<double>(now.count()));
  placement->takeChanges();
  EXPECT_EQ(placement->x(), 40);
  step(55ms);
  EXPECT_GT(placement->x(), 0);
  EXPECT_LT(placement->x(), 40);
  step(60ms);
  EXPECT_EQ(placement->x(), 0);
  // A press long past is not slid at all.
  placement->setPressOffsetX(30);
  placement->setPressOffsetStartedAt(static_cast<double>((now - 200ms).count()));
  placement->takeChanges();
  EXPECT_EQ(placement->x(), 0);
  EXPECT_FALSE(placement->moving());
}

}  // namespace motion_quick_placement_test
}  // namespace zelk::online::game_scene::motion
