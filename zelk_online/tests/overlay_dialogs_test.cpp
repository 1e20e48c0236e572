#include "widgets/overlay_dialogs.h"

#include "support/quick_scene.h"
#include "support/wait.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

namespace zelk::online {
namespace {

TEST(OverlayDismissStack, TheNewestTokenIsTopAndAnEmptyStackHasNone) {
  OverlayDismissStack stack;
  int a = 0, b = 0;
  EXPECT_FALSE(stack.isTop(&a));
  stack.registerToken(&a);
  stack.registerToken(&b);
  EXPECT_TRUE(stack.isTop(&b));
  stack.unregisterToken(&a);
  EXPECT_TRUE(stack.isTop(&b));
  stack.unregisterToken(&b);
  EXPECT_FALSE(stack.isTop(&b));
}

const QByteArray dialogScene = R"(
import QtQuick
import ZelkOnline
Item {
    property Component dialog: Component {
        ZelkOverlayPanel {
            required property var dialogHost
            objectName: "panel"
            title: "Title"
            content: Rectangle { width: 200; height: 100; color: "red" }
        }
    }
    property Component popup: Component {
        DismissOnOutsideClickUp {
            property int dismissals: 0
            x: 0; y: 0; width: 60; height: 60; z: 3000000
            onDismissed: dismissals++
        }
    }
}
)";

class OverlayDialogTest : public ::testing::Test {
 protected:
  OverlayDialogTest() : scene(dialogScene, {600, 400}) {}

  OverlayDialogResult* open(bool barrierDismissible = true) {
    auto* component = scene.property("dialog").value<QQmlComponent*>();
    OverlayDialogResult* result = dialogs.open(scene.root(), component, barrierDismissible);
    EXPECT_NE(result, nullptr);
    return result;
  }
  void click(QPoint press, QPoint release) {
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(&scene.window(), release);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, release);
  }
  bool closesSoon(OverlayDialogResult* result) { return test::waitUntil([&] { return result->done(); }, 1500); }
  bool staysOpen(OverlayDialogResult* result) {
    QTest::qWait(350);
    return !result->done();
  }

  test::QuickScene scene;
  ZelkOverlayDialogs dialogs;
  const QPoint outside{590, 390};
  const QPoint inside{300, 200};
};

TEST_F(OverlayDialogTest, PressAndReleaseOutsideClosesWithNoResult) {
  auto* result = open();
  click(outside, outside);
  ASSERT_TRUE(closesSoon(result));
  EXPECT_FALSE(result->result().isValid());
}

TEST_F(OverlayDialogTest, AClickThatStartsOrEndsInsideKeepsTheDialog) {
  auto* result = open();
  click(outside, inside);
  click(inside, outside);
  EXPECT_TRUE(staysOpen(result));
}

TEST_F(OverlayDialogTest, EscapeClosesEvenWhenOutsideClicksDoNot) {
  auto* result = open(false);
  click(outside, outside);
  EXPECT_TRUE(staysOpen(result));
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  EXPECT_TRUE(closesSoon(result));
}

TEST_F(OverlayDialogTest, ASecondCloseDeliversNothingNew) {
  auto* result = open();
  auto* host = qobject_cast<OverlayDialogHost*>(result->host());
  host->close(QStringLiteral("first"));
  host->close(QStringLiteral("second"));
  ASSERT_TRUE(closesSoon(result));
  EXPECT_EQ(result->result().toString(), QStringLiteral("first"));
}

TEST_F(OverlayDialogTest, APopupOverTheDialogTakesTheOutsideClickFirst) {
  auto* result = open();
  auto* component = scene.property("popup").value<QQmlComponent*>();
  std::unique_ptr<QQuickItem> popup(qobject_cast<QQuickItem*>(component->create()));
  popup->setParentItem(scene.window().contentItem());
  click(outside, outside);
  EXPECT_EQ(popup->property("dismissals").toInt(), 1);
  EXPECT_TRUE(staysOpen(result));
  popup.reset();
  click(outside, outside);
  EXPECT_TRUE(closesSoon(result));
}

TEST(DismissOnOutsideClickUpView, APressOnAMemberOfItsGroupIsNoOutsideClick) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    property int dismissals: 0
    TapRegionGroupMember { objectName: "opener"; groupId: "emoji"; x: 300; y: 200; width: 40; height: 40 }
    DismissOnOutsideClickUp {
        groupId: "emoji"; x: 0; y: 0; width: 100; height: 100
        onDismissed: parent.dismissals++
    }
}
)");
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(QStringLiteral("opener")));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(scene.property("dismissals").toInt(), 0);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(390, 290));
  EXPECT_EQ(scene.property("dismissals").toInt(), 1);
}

}  // namespace
}  // namespace zelk::online
