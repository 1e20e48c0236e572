/*
 * Tests where the context menu is placed, how it answers clicks and how it enters. The placement
 * function is checked by numbers alone; the overlay then runs in a real scene whose root records
 * choices and dismissals, and must land where the same rules put it. The entrance tests use a
 * hand-driven clock, so they can look at the middle of the motion without waiting for real time.
 */
#include "widgets/context_menu.h"

#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/platform_motion.h"

#include <QQmlListReference>

#include <gtest/gtest.h>

namespace zelk::online {
namespace context_menu_test {

TEST(ContextMenuPlacement, OpensAboveTheAnchorAndStaysEightInsideTheWindow) {
  const QSizeF window(800, 600);
  const QSizeF menu(260, 120);
  struct Case {
    QPointF anchor;
    QPointF topLeft;
  };
  // The first case gives left 300 - 18 = 282 and top 400 - 10 - 120 = 270. An anchor at 138 gives
  // a top of exactly 8; at 137 the top would be 7, so the menu goes to 137 + 10 = 147. The right
  // limit is 800 - 260 - 8 = 532.
  const Case cases[] = {
      {{300, 400}, {282, 270}},  // above, 18 to the left
      {{300, 138}, {282, 8}},    // exactly h + 18 from the top still fits above
      {{300, 137}, {282, 147}},  // closer: below, 10 under the anchor
      {{300, 20}, {282, 30}},
      {{790, 400}, {532, 270}},  // right edge: 8 from it
      {{5, 400}, {8, 270}},      // left edge: 8 from it
      {{300, 595}, {282, 465}},
  };
  for (const auto& c : cases) {
    const QRectF placed = contextMenuPlacement(c.anchor, window, menu);
    EXPECT_EQ(placed.topLeft(), c.topLeft) << c.anchor.x() << "," << c.anchor.y();
    EXPECT_EQ(placed.size(), menu);
  }
}

TEST(ContextMenuPlacement, ATinyWindowPinsAShrunkMenuAtEightEight) {
  const QRectF placed = contextMenuPlacement({100, 50}, {200, 100}, {260, 300});
  // The margins take 16 from each side length: 200 - 16 = 184 and 100 - 16 = 84. In the 10 by 10
  // window below that would be -6, which must become 0 and not a negative size.
  EXPECT_EQ(placed, QRectF(8, 8, 184, 84));
  EXPECT_EQ(contextMenuPlacement({3, 3}, {10, 10}, {260, 40}), QRectF(8, 8, 0, 0));
}

// The handlers assign a new array through concat, because appending in place would not signal a
// change of the property. The anchor is a root property so that a test can move it while the menu
// is open.
const QByteArray menuScene = R"(
import QtQuick
import ZelkOnline
Rectangle {
    id: root
    color: "#3a4a5a"
    property var chosen: []
    property int dismissals: 0
    property point anchor: Qt.point(200, 400)
    ZelkContextMenuOverlay {
        objectName: "overlay"
        anchors.fill: parent
        position: root.anchor
        menuKey: "deck-context-menu"
        actions: [
            { key: "deck-copy", icon: "qrc:/ZelkOnline/resources/assets/ui/emoji/objects.svg",
              label: "Copy decklist", destructive: false, onSelected: function() { root.chosen = root.chosen.concat(["copy"]) } },
            { key: "deck-share", icon: "qrc:/ZelkOnline/resources/assets/ui/emoji/symbols.svg",
              label: "Share deck", destructive: false, onSelected: function() { root.chosen = root.chosen.concat(["share"]) } },
            { key: "deck-delete", icon: "qrc:/ZelkOnline/resources/assets/ui/emoji/recent.svg",
              label: "Delete", destructive: true, onSelected: function() { root.chosen = root.chosen.concat(["delete"]) } }
        ]
        onDismiss: root.dismissals++
    }
}
)";

TEST(ZelkContextMenuOverlay, RunsTheChosenEntryOnlyAndAnOutsideClickDismisses) {
  test::QuickScene scene(menuScene, {800, 600});
  auto* panel = scene.find("deck-context-menu");
  ASSERT_NE(panel, nullptr);
  auto* menu = scene.find("zelk-context-menu");
  EXPECT_DOUBLE_EQ(menu->width(), 260);
  EXPECT_DOUBLE_EQ(menu->x(), 182);
  // The bottom edge is checked rather than the top, so the test does not depend on the menu's
  // height: 400 - 10 = 390.
  EXPECT_DOUBLE_EQ(menu->y() + menu->height(), 390);
  EXPECT_EQ(panel->property("color").value<QColor>(), QColor::fromRgba(0xFF171A19));
  EXPECT_DOUBLE_EQ(panel->property("radius").toDouble(), 18);

  // Outlasts the 260 ms entrance, so the screenshot and the click below meet the menu at rest.
  QTest::qWait(320);
  EXPECT_EQ(scene.find("deck-delete-label")->property("color").value<QColor>().rgb(), QColor(0xFF, 0x52, 0x52).rgb());
  EXPECT_EQ(scene.find("deck-copy-label")->property("color").value<QColor>().rgb(), QColor(Qt::white).rgb());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "context_menu.png"));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("deck-share"));
  EXPECT_EQ(scene.property("chosen").toStringList(), QStringList{"share"});
  EXPECT_EQ(scene.property("dismissals").toInt(), 0);
  // The menu spans 182 to 442 across and ends at 390, so this point is to the right of it.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(700, 50));
  EXPECT_EQ(scene.property("dismissals").toInt(), 1);
  EXPECT_EQ(scene.property("chosen").toStringList(), QStringList{"share"});

  // The open menu must follow its anchor. Nothing fits above 30, so the top becomes 30 + 10 = 40.
  scene.root()->setProperty("anchor", QPointF(200, 30));
  EXPECT_DOUBLE_EQ(menu->y(), 40);
}

class FloatingMenuEntranceTest : public ::testing::Test {
 protected:
  // The override outlives a single scene, so it is cleared here, which also happens after a failed
  // assertion. Otherwise later tests would run with the setting of this one.
  ~FloatingMenuEntranceTest() override { setReducedMotionForTesting(std::nullopt); }
  static QQuickItem* part(test::QuickScene& scene, const char* name) { return scene.find(QString::fromLatin1(name)); }
  // The scale sits in the item's transform list and not in its scale property. This reads the
  // first entry, so another transform put before it would break the helper.
  static double scaleOf(QQuickItem* item) {
    QQmlListReference transforms(item, "transform");
    return transforms.at(0)->property("xScale").toDouble();
  }
};

TEST_F(FloatingMenuEntranceTest, FadesSlidesAndGrowsOverTwoHundredSixtyMilliseconds) {
  test::ManualAnimationDriver clock;
  test::QuickScene scene(menuScene, {800, 600});
  auto* fade = part(scene, "zelk-floating-menu-fade");
  auto* slide = part(scene, "zelk-floating-menu-slide");
  auto* grow = part(scene, "zelk-floating-menu-scale");
  clock.join();
  // Within a millisecond of half of 260 ms; the tolerances below absorb the difference.
  clock.step(129);
  const double eased = 1 - 0.125;  // cubic ease-out at half time
  EXPECT_NEAR(fade->opacity(), eased, 0.01);
  // The slide starts 2.5 percent of its own height lower, and an eighth of that is left at half
  // time. The scale goes from 0.96 to 1, so it should be 0.96 + 0.04 * 0.875 = 0.995.
  EXPECT_NEAR(slide->y(), 0.025 * slide->height() * (1 - eased), 0.05);
  EXPECT_NEAR(scaleOf(grow), 0.96 + 0.04 * eased, 0.001);
  // Brings the total to 269 ms, past the end, so the final values must be exact.
  clock.step(140);
  EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(slide->y(), 0.0);
  EXPECT_DOUBLE_EQ(scaleOf(grow), 1.0);
}

TEST_F(FloatingMenuEntranceTest, ShowsAtFullSizeAtOnceWhenThePlatformAsksForNoAnimations) {
  // Set before the scene is built, since the entrance begins with it. The clock is never stepped,
  // so the full size cannot come from a finished animation.
  setReducedMotionForTesting(true);
  test::ManualAnimationDriver clock;
  test::QuickScene scene(menuScene, {800, 600});
  EXPECT_DOUBLE_EQ(part(scene, "zelk-floating-menu-fade")->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(scaleOf(part(scene, "zelk-floating-menu-scale")), 1.0);
}

}  // namespace context_menu_test
}  // namespace zelk::online
