#include <gtest/gtest.h>

#include "overlays/pointer_scroll_surface.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace zelk::online::overlays {
namespace pointer_scroll_surface_test {

// Laid out as the program's root is: a scrolling page holding a long list and a horizontal
// strip, an overlay layer over the whole page, and the surface over everything.
constexpr auto scrollPageQml = R"(import QtQuick
import ZelkOnline
Item {
  Flickable {
    objectName: 'page'; anchors.fill: parent; contentHeight: 3000
    ListView {
      objectName: 'rows'; x: 100; y: 100; width: 600; height: 600; clip: true; model: 1000
      delegate: Rectangle { width: ListView.view.width; height: 40; color: index % 2 ? '#333' : '#444' }
    }
    ListView {
      objectName: 'strip'; x: 800; y: 100; width: 400; height: 120; clip: true; model: 100
      orientation: ListView.Horizontal
      delegate: Rectangle { width: 80; height: 120; color: index % 2 ? '#335' : '#446' }
    }
  }
  Item { objectName: 'overlay-layer'; anchors.fill: parent; Rectangle { width: 40; height: 40 } }
  OverlayScrollMarker { objectName: 'surface' }
}
)";

class PointerScrollSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(scrollPageQml, QUrl(QStringLiteral("qrc:/tests/ScrollPage.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    window.resize(1280, 800);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  double offset(const char* name, const char* axis = "contentY") const {
    return item(name)->property(axis).toDouble();
  }

  // A wheel turned by `notches` (positive: towards the user, which scrolls down).
  void wheel(QPointF at, int notches, Qt::Orientation orientation = Qt::Vertical) {
    const QPoint angle = orientation == Qt::Vertical ? QPoint(0, -120 * notches) : QPoint(-120 * notches, 0);
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&window, &event);
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(PointerScrollSurfaceTest, TheWheelGlidesTheInnermostViewUnderThePointerThroughTheOverlays) {
  // Three quick steps over the list add up, and the glide takes its time.
  for (int i = 0; i < 3; ++i) wheel({400, 400}, 1);
  EXPECT_LT(offset("rows"), 300) << "a wheel step glides instead of jumping";
  EXPECT_TRUE(test::waitUntil([&] { return offset("rows") == 300; })) << offset("rows");
  EXPECT_EQ(offset("page"), 0) << "the page under the list stays";

  // A plain vertical wheel scrolls the horizontal strip; a horizontal one uses its own delta.
  wheel({1000, 160}, 2);
  EXPECT_TRUE(test::waitUntil([&] { return offset("strip", "contentX") == 200; })) << offset("strip", "contentX");
  wheel({1000, 160}, -1, Qt::Horizontal);
  EXPECT_TRUE(test::waitUntil([&] { return offset("strip", "contentX") == 100; })) << offset("strip", "contentX");

  // At its end the list still takes the wheel: the page, which could move, does not.
  const double end = item("rows")->property("contentHeight").toDouble() - item("rows")->height();
  item("rows")->setProperty("contentY", end);
  wheel({400, 400}, 1);
  QTest::qWait(200);
  EXPECT_EQ(offset("rows"), end);
  EXPECT_EQ(offset("page"), 0);

  // Beside the list the page itself glides.
  wheel({50, 400}, 1);
  EXPECT_TRUE(test::waitUntil([&] { return offset("page") == 100; })) << offset("page");
}

TEST_F(PointerScrollSurfaceTest, AMiddleClickAutoScrollsTheListUnderItsAnchorTowardsThePointer) {
  auto* surface = item("surface");
  const QPoint anchor(400, 300);
  QTest::mouseClick(&window, Qt::MiddleButton, {}, anchor);
  ASSERT_TRUE(surface->property("autoScrolling").toBool());
  EXPECT_EQ(surface->property("anchor").toPointF(), QPointF(anchor));
  ASSERT_NE(item("auto-scroll-marker"), nullptr);
  EXPECT_TRUE(item("auto-scroll-marker")->isVisible());

  // 112 below the anchor: 12 a tick, downwards; the page under the list stays.
  QTest::mouseMove(&window, anchor + QPoint(0, 112));
  EXPECT_TRUE(test::waitUntil([&] { return offset("rows") >= 120; })) << offset("rows");
  EXPECT_EQ(offset("page"), 0);
  // Above the anchor it goes back up; within the dead zone it rests.
  QTest::mouseMove(&window, anchor - QPoint(0, 112));
  const double down = offset("rows");
  EXPECT_TRUE(test::waitUntil([&] { return offset("rows") < down - 24; })) << offset("rows");
  QTest::mouseMove(&window, anchor + QPoint(5, 10));
  QTest::qWait(50);
  const double resting = offset("rows");
  QTest::qWait(100);
  EXPECT_EQ(offset("rows"), resting);

  // The next press ends it: nothing moves any more.
  QTest::mouseMove(&window, anchor + QPoint(0, 112));
  QTest::mouseClick(&window, Qt::LeftButton, {}, anchor + QPoint(0, 112));
  EXPECT_FALSE(surface->property("autoScrolling").toBool());
  const double stopped = offset("rows");
  QTest::qWait(100);
  EXPECT_EQ(offset("rows"), stopped);
  EXPECT_FALSE(item("auto-scroll-marker")->isVisible());
}

TEST_F(PointerScrollSurfaceTest, AMiddleHoldAutoScrollsUntilItsRelease) {
  auto* surface = item("surface");
  const QPoint anchor(1000, 160);
  QTest::mousePress(&window, Qt::MiddleButton, {}, anchor);
  ASSERT_TRUE(surface->property("autoScrolling").toBool());
  // Held and dragged to the right of the anchor: the horizontal strip moves.
  QTest::mouseMove(&window, anchor + QPoint(60, 0));
  EXPECT_TRUE(test::waitUntil([&] { return offset("strip", "contentX") > 20; })) << offset("strip", "contentX");
  QTest::qWait(320);
  QTest::mouseRelease(&window, Qt::MiddleButton, {}, anchor + QPoint(60, 0));
  EXPECT_FALSE(surface->property("autoScrolling").toBool()) << "a hold of 300 ms or more ends with its release";
}

}  // namespace pointer_scroll_surface_test
}  // namespace zelk::online::overlays
