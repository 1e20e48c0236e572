/*
 * Checks the motion figures first as plain numbers from the curve and scale functions, then on a
 * navigation scene whose page is pushed and popped. In the scene a manually stepped clock stands
 * in for elapsed time, so opacity, scale and the busy flag can be read at chosen moments. The
 * order matters: a transition is started, the clock joins it, and then the clock is stepped.
 */
#include "navigation/zelk_motion.h"

#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace zelk_motion_test {

TEST(ZelkMotion, HalfwayThroughAPageTransitionForwardAndBack) {
  ZelkMotion motion;
  // The page scales fit 0.88 + 0.12 x curve: 0.88 + 0.12 x 0.8751 is 0.9850 forward, and 0.88 +
  // 0.12 x 0.1453 is 0.8974 back.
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

}  // namespace zelk_motion_test
}  // namespace zelk::online

namespace zelk::online {
namespace zelk_motion_test {

constexpr char navigationScene[] = R"(
import QtQuick
import ZelkOnline
Item {
    ZelkNavigationStack {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Rectangle { objectName: "first"; color: "darkred" }
    }
    Component {
        id: page
        Rectangle { objectName: "second"; color: "navy" }
    }
    function pushPage() { stack.push(page) }
    function popPage() { stack.pop() }
}
)";

// The page motion as the navigation stack runs it, sampled on a clock of the test.
TEST(ZelkNavigationStack, PushesIn360AndPopsIn260MillisecondsWhileTheCoveredPageStays) {
  // Declared before the scene, so it is in place when the scene is built and outlives it.
  test::ManualAnimationDriver clock;
  test::QuickScene scene(navigationScene);
  auto* stack = scene.find(QStringLiteral("stack"));
  auto* first = scene.find(QStringLiteral("first"));
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(first, nullptr);

  QMetaObject::invokeMethod(scene.root(), "pushPage");
  auto* second = stack->property("currentItem").value<QQuickItem*>();
  ASSERT_NE(second, nullptr);
  clock.join();
  // 179 of 360 ms is about halfway; the tolerances absorb the last millisecond.
  clock.step(179);
  EXPECT_NEAR(second->opacity(), easeOutCubic(0.5), 0.01);
  EXPECT_NEAR(second->scale(), 0.985, 0.002);
  EXPECT_TRUE(first->isVisible());
  EXPECT_DOUBLE_EQ(first->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(first->scale(), 1.0);
  // 179 + 170 is 349 ms, still short of 360; 12 more pass the end.
  clock.step(170);
  EXPECT_TRUE(stack->property("busy").toBool());
  clock.step(12);
  EXPECT_FALSE(stack->property("busy").toBool());
  EXPECT_DOUBLE_EQ(second->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(second->scale(), 1.0);

  QMetaObject::invokeMethod(scene.root(), "popPage");
  clock.join();
  // Again about halfway, now 129 of 260 ms. The leaving page is read only while the pop is still
  // running.
  clock.step(129);
  EXPECT_NEAR(second->opacity(), easeInCubic(0.5), 0.01);
  EXPECT_NEAR(second->scale(), 0.8974, 0.002);
  EXPECT_TRUE(first->isVisible());
  EXPECT_DOUBLE_EQ(first->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(first->scale(), 1.0);
  // 129 + 120 gives 249 ms, still busy, and 12 more pass 260.
  clock.step(120);
  EXPECT_TRUE(stack->property("busy").toBool());
  clock.step(12);
  EXPECT_FALSE(stack->property("busy").toBool());
  EXPECT_EQ(stack->property("currentItem").value<QQuickItem*>(), first);
}

}  // namespace zelk_motion_test
}  // namespace zelk::online
