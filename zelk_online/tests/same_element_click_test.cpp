/*
 * Checks when a press and release on one element count as a tap, a secondary tap or a long press.
 * Most tests feed pointer events straight into SameElementClickLogic, whose hooks append text to a
 * shared event list, and drive the long-press delay with a manual scheduler. The last test sends
 * mouse events to the QML region in a real window.
 */
#include "widgets/same_element_click.h"

#include "support/manual_scheduler.h"
#include "support/quick_scene.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelk::online {
namespace same_element_click_test {

class SameElementClickTest : public ::testing::Test {
 protected:
  // The element is a 100 by 100 square at the origin. The hooks write to events and the logic
  // takes the scheduler, so logic is declared last: it is built after both and destroyed before
  // them.
  SameElementClickTest()
      : logic(SameElementClickLogic::Hooks{
                  .inside = [](QPointF p) { return QRectF(0, 0, 100, 100).contains(p); },
                  .onTap = [this] { events << QStringLiteral("tap"); },
                  .onSecondaryTap = [this] { events << QStringLiteral("secondaryTap"); },
                  .onSecondaryTapUp =
                      [this](QPointF p) { events << QStringLiteral("secondaryTapUp %1,%2").arg(p.x()).arg(p.y()); },
                  .onLongPress =
                      [this](QPointF p) { events << QStringLiteral("longPress %1,%2").arg(p.x()).arg(p.y()); },
              },
              scheduler) {}

  test::ManualScheduler scheduler;
  QStringList events;
  SameElementClickLogic logic;
};

// Only the release point decides: leaving the element and returning still taps, while the second
// press, released at 500,500, adds nothing.
TEST_F(SameElementClickTest, ADragOutAndBackReleasedInsideTaps) {
  logic.pointerDown(1, 1, false, {10, 10});
  logic.pointerMove(1, {500, 500});
  logic.pointerMove(1, {50, 50});
  logic.pointerUp(1, {50, 50});
  logic.pointerDown(1, 1, false, {10, 10});
  logic.pointerUp(1, {500, 500});
  EXPECT_EQ(events, QStringList{"tap"});
}

TEST_F(SameElementClickTest, ARightClickReportsTheSecondaryTapThenItsReleasePoint) {
  logic.pointerDown(1, 2, false, {10, 10});
  logic.pointerUp(1, {20, 30});
  // With 3 as the second argument the press gives neither a tap nor a secondary tap, so the list
  // holds just the first click.
  logic.pointerDown(1, 3, false, {10, 10});
  logic.pointerUp(1, {20, 30});
  EXPECT_EQ(events, (QStringList{"secondaryTap", "secondaryTapUp 20,30"}));
}

TEST_F(SameElementClickTest, ATouchHeldStillLongPressesAndItsReleaseDoesNotTap) {
  logic.pointerDown(1, 1, true, {10, 20});
  // Nothing at 449 ms and a long press at 450 ms pins the delay. The release that follows must not
  // add a tap.
  scheduler.advance(std::chrono::milliseconds(449));
  EXPECT_TRUE(events.isEmpty());
  scheduler.advance(std::chrono::milliseconds(1));
  logic.pointerUp(1, {10, 20});
  EXPECT_EQ(events, QStringList{"longPress 10,20"});
}

TEST_F(SameElementClickTest, ATouchMovedBeyondTheLimitStillTapsButNeverLongPresses) {
  logic.pointerDown(1, 1, true, {10, 10});
  // A move of 19 units cancels the long press, though a full second passes, but the release is
  // still inside and taps.
  logic.pointerMove(1, {29, 10});
  scheduler.advance(std::chrono::seconds(1));
  logic.pointerUp(1, {29, 10});
  EXPECT_EQ(events, QStringList{"tap"});
}

// The same hold with the third argument false starts no long press, even after 2 s.
TEST_F(SameElementClickTest, AMouseHeldDownIsNeverALongPress) {
  logic.pointerDown(1, 1, false, {10, 10});
  scheduler.advance(std::chrono::seconds(2));
  logic.pointerUp(1, {10, 10});
  EXPECT_EQ(events, QStringList{"tap"});
}

TEST(SameElementClickRegionView, AbsorbsAndTapsOnTheWholeRegion) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    property int taps: 0
    SameElementClickRegion { objectName: "region"; x: 10; y: 10; width: 100; height: 100; onTap: parent.taps++ }
}
)");
  const QPoint center = scene.centerOf(QStringLiteral("region"));
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  // The region spans 10 to 110, so this point is outside it. The region must keep the mouse
  // through the excursion for the release at its centre to count as one tap.
  QTest::mouseMove(&scene.window(), QPoint(300, 250));
  QTest::mouseMove(&scene.window(), center);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_EQ(scene.property("taps").toInt(), 1);
}

}  // namespace same_element_click_test
}  // namespace zelk::online
