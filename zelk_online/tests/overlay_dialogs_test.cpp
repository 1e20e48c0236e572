/*
 * Drives overlay dialogs through a real window with synthetic mouse and key events and checks when
 * they close, what answer they deliver and how they look. Opening a dialog yields a result object
 * that becomes done only after the closing animation, so the tests wait for it or step a manual
 * clock. Dialogs and popups compete for outside clicks and Escape, and the topmost one is served
 * first. The other cases cover the stack of dismiss tokens, the surface shadow, the wrapping of
 * action buttons and grouped tap regions.
 */
#include "widgets/overlay_dialogs.h"

#include "navigation/zelk_motion.h"
#include "support/manual_animation_driver.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online {
namespace overlay_dialogs_test {

// Tokens are plain addresses compared by identity, so two local ints serve. Removing the older
// token from under the newest must not change the top.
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

// Both components are created on demand by the tests. A dialog must declare dialogHost as
// required, so its creation succeeds only when the opener supplies the host. The popup covers just
// the corner from (0, 0) to (60, 60), has a high z to lie over an open dialog, and counts its
// dismissals.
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

// The window is 600 by 400, so the point (300, 200) is its centre, inside the centred dialog, and
// (590, 390) lies on the barrier near the corner. The scene is declared before the dialogs and
// therefore outlives them.
class OverlayDialogTest : public ::testing::Test {
 protected:
  OverlayDialogTest() : scene(dialogScene, {600, 400}) {}

  OverlayDialogResult* open(bool barrierDismissible = true) {
    auto* component = scene.property("dialog").value<QQmlComponent*>();
    OverlayDialogResult* result = dialogs.open(scene.root(), component, barrierDismissible);
    EXPECT_NE(result, nullptr);
    return result;
  }
  // Press, move and release are sent apart so that a click can start on one side of the dialog's
  // edge and end on the other.
  void click(QPoint press, QPoint release) {
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, press);
    QTest::mouseMove(&scene.window(), release);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, release);
  }
  // Needs a wait because done turns true only when the exit animation has finished.
  bool closesSoon(OverlayDialogResult* result) { return test::waitUntil([&] { return result->done(); }, 1500); }
  // Absence of a close can only be shown by waiting. 350 ms is longer than the 180 ms exit, so a
  // close begun by mistake would have finished by then.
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
  // A dismissal is told from an answer by its invalid QVariant.
  EXPECT_FALSE(result->result().isValid());
}

TEST_F(OverlayDialogTest, AClickThatStartsOrEndsInsideKeepsTheDialog) {
  auto* result = open();
  click(outside, inside);
  click(inside, outside);
  EXPECT_TRUE(staysOpen(result));
}

TEST_F(OverlayDialogTest, EscapeClosesEvenWhenOutsideClicksDoNot) {
  // With barrierDismissible false the barrier ignores clicks, yet Escape must still work, or the
  // user would have no way out without a button.
  auto* result = open(false);
  click(outside, outside);
  EXPECT_TRUE(staysOpen(result));
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  EXPECT_TRUE(closesSoon(result));
}

TEST_F(OverlayDialogTest, EscapeClosesADialogOpenedFromAnotherThenThatOne) {
  auto* first = open(false);
  auto* second = open(false);
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  ASSERT_TRUE(closesSoon(second));
  // One Escape must close one dialog: the lower one stays open although neither of them accepts
  // outside clicks.
  EXPECT_FALSE(first->done());
  QTest::keyClick(&scene.window(), Qt::Key_Escape);
  EXPECT_TRUE(closesSoon(first)) << "the dialog below has the keys again";
}

TEST_F(OverlayDialogTest, ASecondCloseDeliversNothingNew) {
  auto* result = open();
  auto* host = qobject_cast<OverlayDialogHost*>(result->host());
  host->close(QStringLiteral("first"));
  // Arrives while the exit animation of the first close is still to run. The value of the first
  // close must survive it.
  host->close(QStringLiteral("second"));
  ASSERT_TRUE(closesSoon(result));
  EXPECT_EQ(result->result().toString(), QStringLiteral("first"));
}

// A script that opens a dialog and drops the answer lets its collector delete the answer.
TEST_F(OverlayDialogTest, AClosedDialogGoesAwayAfterItsDroppedAnswerIsDeleted) {
  auto* result = open();
  // The host has to be watched through a QPointer, because it is deleted during the test and a raw
  // pointer would dangle.
  QPointer<QQuickItem> host = result->host();
  ASSERT_NE(host, nullptr);
  // From here on the host closes without a result to deliver to. It must neither touch the deleted
  // object nor skip its own removal.
  delete result;
  qobject_cast<OverlayDialogHost*>(host.data())->close(QStringLiteral("done"));
  EXPECT_TRUE(test::waitUntil([&] { return host.isNull(); }, 1500));
}

TEST_F(OverlayDialogTest, APopupOverTheDialogTakesTheOutsideClickFirst) {
  auto* result = open();
  auto* component = scene.property("popup").value<QQmlComponent*>();
  // An object created from C++ without a parent belongs to the caller. Setting the parent item
  // below only places it in the scene, so the unique_ptr remains the owner.
  std::unique_ptr<QQuickItem> popup(qobject_cast<QQuickItem*>(component->create()));
  popup->setParentItem(scene.window().contentItem());
  // The point is outside both the popup and the dialog. Only the popup may react, so one click
  // never closes two layers.
  click(outside, outside);
  EXPECT_EQ(popup->property("dismissals").toInt(), 1);
  EXPECT_TRUE(staysOpen(result));
  // With the popup gone, the same click reaches the dialog.
  popup.reset();
  click(outside, outside);
  EXPECT_TRUE(closesSoon(result));
}

TEST(OverlayDialogMotion, GrowsInOver260AndShrinksAwayOver180Milliseconds) {
  // Declared before the scene so that the animations run on this clock from the start, and
  // stepping it replaces real waiting.
  test::ManualAnimationDriver clock;
  test::QuickScene scene(dialogScene, {600, 400});
  ZelkOverlayDialogs dialogs;
  OverlayDialogResult* result =
      dialogs.open(scene.root(), scene.property("dialog").value<QQmlComponent*>(), true);
  auto* host = qobject_cast<OverlayDialogHost*>(result->host());
  ASSERT_NE(host, nullptr);
  // The slot is the item that fades and scales, while the barrier only fades.
  auto* slot = host->property("dialogSlot").value<QQuickItem*>();
  auto* barrier = scene.find(QStringLiteral("overlay-dialog-barrier"));
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(barrier, nullptr);

  // The clock has to join after each start of an animation, here and after the close, before its
  // steps are counted.
  clock.join();
  // About half of 260 ms. The barrier fades evenly and stands at 0.5, while the dialog is eased:
  // easeOutCubic(0.5) is 1 - 0.5^3 = 0.875, so its scale is 0.96 + 0.04 * 0.875 = 0.995. The
  // tolerances absorb the missing millisecond.
  clock.step(129);
  EXPECT_NEAR(barrier->opacity(), 0.5, 0.01);
  EXPECT_NEAR(slot->opacity(), easeOutCubic(0.5), 0.01);
  EXPECT_NEAR(slot->scale(), 0.96 + 0.04 * easeOutCubic(0.5), 0.001);
  // 129 + 140 = 269 ms is past the end, so the scale must be exactly 1 and not merely close to it.
  clock.step(140);
  EXPECT_DOUBLE_EQ(slot->scale(), 1.0);

  host->close(QStringLiteral("done"));
  clock.join();
  // About half of the 180 ms exit. The dialog now follows the other curve, easeInCubic(0.5) =
  // 0.5^3 = 0.125, and is nearly gone while the barrier is still at 0.5.
  clock.step(89);
  EXPECT_NEAR(slot->opacity(), easeInCubic(0.5), 0.01);
  EXPECT_NEAR(barrier->opacity(), 0.5, 0.01);
  EXPECT_FALSE(result->done());
  clock.step(100);
  // Lets events queued by the end of the animation run before the result is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(result->done());
  EXPECT_EQ(result->result().toString(), QStringLiteral("done"));
}

// A raised dialog surface casts its shadow on what lies around it, under the barrier's
// colour; a surface that declares no elevation casts none.
TEST(OverlayDialogShadow, ASurfaceWithAnElevationCastsItsShadowBelowIt) {
  // The two surfaces differ only in surfaceElevation, so a difference between their shots comes
  // from the shadow. The white page makes an untouched pixel exactly 255.
  const QByteArray qml = R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "white"
    property Component raised: Component {
        Rectangle { required property var dialogHost; width: 200; height: 100; radius: 12; color: "red"
                    readonly property real surfaceElevation: 24 }
    }
    property Component flat: Component {
        Rectangle { required property var dialogHost; width: 200; height: 100; radius: 12; color: "red" }
    }
}
)";
  for (const char* which : {"raised", "flat"}) {
    // The test's own clock grows the dialog in: on a busy machine Qt's animation timer can
    // lag far behind, and a shot taken mid-growth shows a smaller, fainter dialog.
    test::ManualAnimationDriver clock;
    test::QuickScene scene(qml, {600, 400});
    ZelkOverlayDialogs dialogs;
    // A transparent barrier leaves the page white; a tinted one would darken the pixels that are
    // measured.
    OverlayDialogResult* result =
        dialogs.open(scene.root(), scene.property(which).value<QQmlComponent*>(), true, Qt::transparent);
    ASSERT_NE(result, nullptr);
    clock.join();
    // Well past the 260 ms entrance, so the shot shows the final size.
    clock.step(400);
    QImage shot = scene.window().grabWindow();
    // The points are given in window units, but the shot is in device pixels. At a ratio of 2 the
    // shot is 1200 wide, the scale is 2 and (300, 262) reads pixel (600, 524).
    const auto grey = [&](int x, int y) {
      const double scale = shot.width() / 600.0;
      return qGray(shot.pixel(qRound(x * scale), qRound(y * scale)));
    };
    const auto colourAt = [&](int x, int y) {
      const double scale = shot.width() / 600.0;
      return shot.pixelColor(qRound(x * scale), qRound(y * scale));
    };
    // The dialog lies at (200, 150) to (400, 250) once grown in.
    ASSERT_EQ(colourAt(300, 248), QColor(Qt::red)) << which;
    // These rows lie 2 px inside the edges. At the starting scale of 0.96 the dialog would span
    // only 152 to 248 and be fainter, so pure red here proves that it has fully grown.
    ASSERT_EQ(colourAt(300, 152), QColor(Qt::red)) << which;
    SCOPED_TRACE(which);
    EXPECT_EQ(grey(20, 20), 255) << "nothing far from the dialog";
    if (std::string(which) == "raised") {
      EXPECT_LT(grey(300, 262), 235) << "shadowed below the dialog";
      // The sample above is 10 px from its edge and the one below 12 px, so a shadow spread evenly
      // would be darker above. Darker below shows that it is shifted down.
      EXPECT_LT(grey(300, 262), grey(300, 140)) << "more below than above";
      EXPECT_TRUE(test::saveScreenshot(shot, QStringLiteral("overlay_dialog_shadow.png")));
    } else {
      EXPECT_EQ(grey(300, 262), 255);
    }
    result->host()->setProperty("visible", false);
  }
}

// The four labels are too wide together for one line of the panel, which forces at least two runs
// whatever the exact font widths are.
TEST(ZelkOverlayPanelView, WrapsActionsWiderThanThePanelOntoCentredRuns) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    property Component dialog: Component {
        ZelkOverlayPanel {
            required property var dialogHost
            objectName: "panel"
            title: "Leave the match?"
            content: Text {
                width: 320
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: ZelkTheme.onSurfaceVariant
                font.pixelSize: 15
                text: "Your opponent wins when you leave. Choose what to do next."
            }
            actions: [
                ZelkButton { objectName: "a1"; kind: ZelkButton.Kind.Text; text: "Stay in the match"; pressedAction: function() {} },
                ZelkButton { objectName: "a2"; kind: ZelkButton.Kind.Outlined; text: "Save the replay first"; pressedAction: function() {} },
                ZelkButton { objectName: "a3"; kind: ZelkButton.Kind.FilledTonal; text: "Report a bug"; pressedAction: function() {} },
                ZelkButton { objectName: "a4"; kind: ZelkButton.Kind.Filled; text: "Leave and concede"; pressedAction: function() {} }
            ]
        }
    }
}
)",
                         {800, 500});
  ZelkOverlayDialogs dialogs;
  dialogs.open(scene.root(), scene.property("dialog").value<QQmlComponent*>(), true);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find(QStringLiteral("a4")) != nullptr; }));
  // The entrance changes the dialog's scale, so the shot and the geometry are taken after it has
  // ended.
  QTest::qWait(400);
  auto* panel = scene.find(QStringLiteral("panel"));
  auto* row = scene.find(QStringLiteral("overlay-panel-actions"));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_DOUBLE_EQ(panel->width(), 560.0);
  EXPECT_GE(row->property("runCount").toInt(), 2);
  // Every action inside the action insets, and each run as far from the
  // left as from the right.
  QMap<double, std::pair<double, double>> runs;
  for (const char* name : {"a1", "a2", "a3", "a4"}) {
    auto* action = scene.find(QString::fromLatin1(name));
    // Mapped to the panel because the insets are measured from its edges, not from the row's. With
    // a width of 560 a button may reach from 20 to 540, give or take half a pixel.
    const QRectF box = action->mapRectToItem(panel, QRectF(0, 0, action->width(), action->height()));
    EXPECT_GE(box.left(), 20.0 - 0.5) << name;
    EXPECT_LE(box.right(), panel->width() - 20.0 + 0.5) << name;
    auto run = runs.find(action->y());
    if (run == runs.end()) run = runs.insert(action->y(), {action->x(), action->x() + action->width()});
    run->first = std::min(run->first, action->x());
    run->second = std::max(run->second, action->x() + action->width());
  }
  EXPECT_EQ(runs.size(), row->property("runCount").toInt());
  // Iterating a QMap yields its values, so left and right are the two edges and not key and value.
  // A run is centred when the gap before it equals the gap after it: in a row 500 wide, edges at
  // 50 and 450 leave 50 on both sides.
  for (const auto& [left, right] : runs) EXPECT_NEAR(left, row->width() - right, 1.0);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("overlay_dialog_wrapped_actions.png")));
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
  // The opener spans (300, 200) to (340, 240), far outside the region, yet shares its group id.
  // The next click falls inside the region itself. Neither may dismiss.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(QStringLiteral("opener")));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(scene.property("dismissals").toInt(), 0);
  // Outside both items, which proves that the region does react and the zero above was not just
  // silence.
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(390, 290));
  EXPECT_EQ(scene.property("dismissals").toInt(), 1);
}

}  // namespace overlay_dialogs_test
}  // namespace zelk::online
