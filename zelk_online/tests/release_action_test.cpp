/*
 * Checks buttons that act when the pointer is released, from the bare state machine up to the QML
 * control. A tracker arms an action on the press and decides on the release whether it runs, by
 * where the pointer is relative to its control. A scope keeps an armed action by id, so it
 * survives when the control is destroyed and rebuilt during the press. Further tests cover the
 * markers that tell what a press hit, the tint of armed and hovered buttons, and the same
 * behaviour through real mouse events in a scene.
 */
#include "widgets/release_action.h"
#include "widgets/release_action_items.h"

#include "support/quick_scene.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online {
namespace release_action_test {

// One control whose place the test moves at will.
struct Control {
  // The hooks capture this, so a Control must stay where it was built and must not be copied or
  // moved. They read rect at the time of the call, which is how a test can move the control during
  // a press.
  explicit Control(QRectF place, bool withPrimary = true, bool withSecondary = false)
      : rect(place),
        tracker(ReleaseActionTracker::Hooks{
            .globalRect = [this] { return std::optional<QRectF>(rect); },
            .primaryAction = [this, withPrimary]() -> ReleaseAction {
              // A null action means that the control has none for this button, which differs from
              // an action that does nothing.
              if (!withPrimary) return nullptr;
              return [this] { ++primary; };
            },
            .secondaryAction = [this, withSecondary]() -> ReleaseAction {
              if (!withSecondary) return nullptr;
              return [this] { ++secondary; };
            },
            .changed = [] {},
        }) {}
  QRectF rect;
  int primary = 0;
  int secondary = 0;
  // Declared last, so the tracker is built after the fields its hooks use and destroyed before
  // them.
  ReleaseActionTracker tracker;
};

TEST(ReleaseActionTracker, FiresOnlyWhenReleasedInsideAfterLeavingAndComingBack) {
  Control control(QRectF(0, 0, 100, 40));
  // The arguments are the pointer's id, the mask of pressed buttons (1 primary, 2 secondary) and
  // the place.
  control.tracker.pointerDown(1, 1, {10, 10});
  EXPECT_TRUE(control.tracker.showArmedFeedback(true));
  control.tracker.pointerMove(1, {300, 10});
  // Leaving the control takes the tint away but does not end the press: the second half of the
  // test comes back in and fires.
  EXPECT_FALSE(control.tracker.showArmedFeedback(true));
  control.tracker.pointerUp(1, {300, 10});
  EXPECT_EQ(control.primary, 0);

  control.tracker.pointerDown(1, 1, {10, 10});
  control.tracker.pointerMove(1, {300, 10});
  control.tracker.pointerMove(1, {50, 20});
  EXPECT_TRUE(control.tracker.showArmedFeedback(true));
  control.tracker.pointerUp(1, {50, 20});
  EXPECT_EQ(control.primary, 1);
}

// The control covers x 0 to 100 at the press and 200 to 300 at the release. 10 lies in the old
// place and 210 in the new one; 150 lies in the gap between them and must not fire.
TEST(ReleaseActionTracker, AControlMovedDuringThePressFiresOverItsOldOrNewPlaceOnly) {
  const struct {
    QPointF release;
    int fired;
  } cases[] = {{{10, 10}, 1}, {{210, 10}, 1}, {{150, 10}, 0}};
  for (const auto& testCase : cases) {
    Control control(QRectF(0, 0, 100, 40));
    control.tracker.pointerDown(1, 1, {10, 10});
    // No pointer move follows, so the release itself has to read the control's new place.
    control.rect.moveLeft(200);
    control.tracker.pointerUp(1, testCase.release);
    EXPECT_EQ(control.primary, testCase.fired) << testCase.release.x();
  }
}

TEST(ReleaseActionTracker, ASecondaryPressNeedsASecondaryActionAndBothButtonsArmIt) {
  Control primaryOnly(QRectF(0, 0, 100, 40));
  primaryOnly.tracker.pointerDown(1, 2, {10, 10});
  // Without a secondary action the press is not taken up at all, and it does not fall back to the
  // primary one.
  EXPECT_FALSE(primaryOnly.tracker.tracking());
  primaryOnly.tracker.pointerUp(1, {10, 10});
  EXPECT_EQ(primaryOnly.primary, 0);

  Control both(QRectF(0, 0, 100, 40), true, true);
  // The mask 1 | 2 holds both buttons, and the secondary action wins over the primary one.
  both.tracker.pointerDown(1, 1 | 2, {10, 10});
  both.tracker.pointerUp(1, {10, 10});
  EXPECT_EQ(both.secondary, 1);
  EXPECT_EQ(both.primary, 0);
}

TEST(ReleaseActionTracker, ACancelRunsNothingAndClearsTheArmedTint) {
  Control control(QRectF(0, 0, 100, 40));
  control.tracker.pointerDown(1, 1, {10, 10});
  control.tracker.pointerCancel(1);
  EXPECT_FALSE(control.tracker.showArmedFeedback(true));
  // The release lies inside the control, so it is the cancel alone that keeps the action from
  // running.
  control.tracker.pointerUp(1, {10, 10});
  EXPECT_EQ(control.primary, 0);
}

TEST(ReleaseActionScope, ARowReplacedUnderTheSameIdDuringThePressStillFires) {
  // Both orders can occur when a list is rebuilt. If the new row registers first, the old one's
  // removal must not take the new registration with it; if the old one goes first, the id has no
  // holder for a moment and the armed action must survive that.
  for (const bool newRowRegistersFirst : {true, false}) {
    // Declared before the rows, so the scope outlives the trackers registered with it.
    ReleaseActionScopeState scope;
    auto oldRow = std::make_unique<Control>(QRectF(0, 0, 100, 40));
    oldRow->tracker.syncScopeRegistration(&scope, QStringLiteral("row-7"));
    int fired = 0;
    oldRow->tracker.pointerDown(1, 1, {10, 10});
    // The armed action belongs to the old row; count through a probe.
    scope.arm(QStringLiteral("row-7"), [&fired] { ++fired; }, QRectF(0, 0, 100, 40), 1);
    // The new row covers y 50 to 90 and the press place y 0 to 40. The release at y 60 is
    // therefore accepted for the new holder's place, not for the old one.
    Control newRow(QRectF(0, 50, 100, 40));
    if (newRowRegistersFirst) {
      newRow.tracker.syncScopeRegistration(&scope, QStringLiteral("row-7"));
      oldRow.reset();
    } else {
      oldRow.reset();
      newRow.tracker.syncScopeRegistration(&scope, QStringLiteral("row-7"));
    }
    EXPECT_TRUE(scope.hasTarget(QStringLiteral("row-7")));
    // The new row's tracker saw no press, so this release does nothing there; the scope's own
    // handling below runs the action.
    newRow.tracker.pointerUp(1, {10, 60});
    EXPECT_TRUE(scope.handlePointerUp(1, {10, 60}));
    EXPECT_EQ(fired, 1);
    // What runs is the action armed at the press, once, and not the new row's own.
    EXPECT_EQ(newRow.primary, 0);
  }
}

TEST(ReleaseActionScope, AReleaseAwayFromHolderAndPressPlaceRunsNothing) {
  ReleaseActionScopeState scope;
  int fired = 0;
  scope.arm(QStringLiteral("x"), [&fired] { ++fired; }, QRectF(0, 0, 10, 10), 3);
  EXPECT_FALSE(scope.handlePointerUp(3, {50, 50}));
  // This point is inside the press place, yet nothing runs: the first release has already ended
  // the armed state.
  EXPECT_FALSE(scope.handlePointerUp(3, {5, 5}));
  EXPECT_EQ(fired, 0);
}

TEST(ReleaseActionHitPath, TheFirstActiveMarkerDecides) {
  using D = ReleaseActionHitDisposition;
  // The fields are whether the marker is active, whether it counts as an empty chain, and an
  // optional id. The path is read from its front, and inactive markers are passed over.
  const ReleaseActionHitMarker control{true, false, std::nullopt};
  const ReleaseActionHitMarker emptyChainBlocker{true, true, std::nullopt};
  const ReleaseActionHitMarker inactive{false, false, std::nullopt};
  EXPECT_EQ(releaseActionHitDisposition({emptyChainBlocker, control}), D::counterEmptyChain);
  EXPECT_EQ(releaseActionHitDisposition({inactive, control}), D::blocked);
  EXPECT_EQ(releaseActionHitDisposition({inactive, inactive}), D::empty);
  EXPECT_EQ(releaseActionHitDisposition({}), D::empty);
  EXPECT_TRUE(hitPathContainsActiveReleaseActionTarget({inactive, {true, false, 4}}, 4));
  // The id matches, but an inactive marker is no target.
  EXPECT_FALSE(hitPathContainsActiveReleaseActionTarget({{false, false, 4}}, 4));
}

TEST(ReleaseActionFeedback, ArmedAndHoverTintsHaveTheirAlphas) {
  // Armed and hovered together give the armed alpha; the two tints do not add up.
  EXPECT_NEAR(zelkReleaseActionFeedbackColor(Qt::white, true, true)->alphaF(), 0.16, 0.005);
  EXPECT_NEAR(zelkReleaseActionFeedbackColor(Qt::white, false, true)->alphaF(), 0.08, 0.005);
  EXPECT_FALSE(zelkReleaseActionFeedbackColor(Qt::white, false, false).has_value());
}

// The scene has one button for each case: "disabled" has no action, while "inactive" has one but
// is taken out of the hit test. The blocker comes after the button it shares its area with, so it
// lies on top of it.
const QByteArray buttonScene = R"(
import QtQuick
import ZelkOnline
Item {
    property int pressedCount: 0
    ZelkButton {
        objectName: "enabled"; x: 20; y: 20; width: 120; height: 40; text: "Go"
        pressedAction: function() { parent.pressedCount++ }
    }
    ZelkButton { objectName: "disabled"; x: 20; y: 100; width: 120; height: 40; text: "No" }
    Item {
        objectName: "blocked-area"; x: 200; y: 20; width: 120; height: 40
        ZelkButton { anchors.fill: parent; text: "Under"; pressedAction: function() {} }
        ReleaseActionHitBlocker { anchors.fill: parent; countsAsEmptyChain: true }
    }
    ZelkButton {
        objectName: "inactive"; x: 200; y: 100; width: 120; height: 40; activeHitTarget: false
        pressedAction: function() {}
    }
}
)";

QQuickItem* tintOf(QQuickItem* button) {
  return button->findChild<QQuickItem*>(QStringLiteral("release-action-feedback-overlay"));
}

TEST(ZelkButtonView, TintsArmedAndHoveredStatesAndActsOnReleaseOnly) {
  test::QuickScene scene(buttonScene);
  auto* button = scene.find(QStringLiteral("enabled"));
  QQuickItem* tint = tintOf(button);
  ASSERT_NE(tint, nullptr);
  EXPECT_EQ(tint->property("radius").toReal(), 8.0);
  const QPoint center = scene.centerOf(QStringLiteral("enabled"));

  // Hovering alone gives the weaker tint. The press makes it stronger but leaves the count at 0
  // until the release.
  QTest::mouseMove(&scene.window(), center);
  EXPECT_TRUE(tint->isVisible());
  EXPECT_NEAR(tint->property("color").value<QColor>().alphaF(), 0.08, 0.005);

  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_NEAR(tint->property("color").value<QColor>().alphaF(), 0.16, 0.005);
  EXPECT_EQ(scene.property("pressedCount").toInt(), 0);
  // The point is outside every button, so the tint goes while the mouse is still held and the
  // release there does not count.
  QTest::mouseMove(&scene.window(), QPoint(380, 280));
  EXPECT_FALSE(tint->isVisible());
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, QPoint(380, 280));
  EXPECT_EQ(scene.property("pressedCount").toInt(), 0);

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, center);
  EXPECT_EQ(scene.property("pressedCount").toInt(), 1);
}

TEST(ZelkButtonView, KeyboardActivationDoesNothing) {
  test::QuickScene scene(buttonScene);
  auto* inner = scene.find(QStringLiteral("enabled"))->findChild<QQuickItem*>(QStringLiteral("zelk-button-inner"));
  ASSERT_NE(inner, nullptr);
  // The focus is forced onto the inner button so that the keys do reach it; otherwise the count
  // would stay 0 for the wrong reason.
  inner->forceActiveFocus();
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&scene.window(), key);
  EXPECT_EQ(scene.property("pressedCount").toInt(), 0);
}

TEST(ZelkButtonView, WithoutAnActionTheInnerButtonIsDisabledAndShowsNoTint) {
  test::QuickScene scene(buttonScene);
  auto* button = scene.find(QStringLiteral("disabled"));
  EXPECT_FALSE(button->findChild<QQuickItem*>(QStringLiteral("zelk-button-inner"))->isEnabled());
  // Hover and press are both tried, since each of them would tint a button that has an action.
  QTest::mouseMove(&scene.window(), scene.centerOf(QStringLiteral("disabled")));
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, scene.centerOf(QStringLiteral("disabled")));
  EXPECT_FALSE(tintOf(button)->isVisible());
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, scene.centerOf(QStringLiteral("disabled")));
}

TEST(ReleaseActionHitTest, ReadsTheMarkersOfAFreshHitTest) {
  test::QuickScene scene(buttonScene);
  QQuickItem* root = scene.window().contentItem();
  // The button under the blocker would give blocked; the blocker on top is met first and decides.
  EXPECT_EQ(releaseActionHitDisposition(root, scene.centerOf(QStringLiteral("blocked-area"))),
            ReleaseActionHitDisposition::counterEmptyChain);
  EXPECT_EQ(releaseActionHitDisposition(root, scene.centerOf(QStringLiteral("enabled"))),
            ReleaseActionHitDisposition::blocked);
  // The button has an action, but with activeHitTarget false its marker is passed over, as if
  // nothing were there.
  EXPECT_EQ(releaseActionHitDisposition(root, scene.centerOf(QStringLiteral("inactive"))),
            ReleaseActionHitDisposition::empty);
  EXPECT_EQ(releaseActionHitDisposition(root, QPointF(390, 290)), ReleaseActionHitDisposition::empty);
}

// A press lands within an item unless something drawn over it takes the press there; what
// lies beneath it, or nothing at all, leaves the press to it.
TEST(ReleaseActionHitTest, APressLandsWithinAnItemUnlessSomethingOverItTakesIt) {
  test::QuickScene scene(R"(
import QtQuick
Item {
    MouseArea { objectName: "beneath"; x: 0; y: 0; width: 400; height: 300 }
    Item {
        objectName: "table"; x: 0; y: 0; width: 300; height: 300
        MouseArea { objectName: "card"; x: 10; y: 10; width: 40; height: 40 }
    }
    MouseArea { objectName: "cover"; x: 200; y: 0; width: 200; height: 100 }
    MouseArea { objectName: "hidden-cover"; x: 200; y: 200; width: 200; height: 100; visible: false }
    Item { objectName: "plain-cover"; x: 100; y: 100; width: 50; height: 50 }
}
)");
  QQuickItem* root = scene.window().contentItem();
  const QQuickItem* table = scene.find(QStringLiteral("table"));
  // The table is a plain Item and takes no press itself, and "beneath" fills the whole area under
  // it. At (60, 250) the press would thus go to "beneath", yet it still lands within the table,
  // because nothing over the table takes it. At (350, 250) the point is past the table's right
  // edge at 300.
  const struct {
    const char* where;
    QPointF point;
    bool lands;
  } cases[] = {
      {"on an item within it", {30, 30}, true},
      {"on itself, where nothing of it takes the press", {60, 250}, true},
      {"under a cover that takes the press", {250, 50}, false},
      {"under a hidden cover", {250, 250}, true},
      {"under a cover that takes no press", {120, 120}, true},
      {"beside it, on what lies beneath", {350, 250}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(pressLandsWithin(root, table, c.point), c.lands) << c.where;
}

}  // namespace release_action_test
}  // namespace zelk::online

namespace zelk::online {
namespace release_action_test {

TEST(ReleaseActionScopeView, ARowRebuiltDuringThePressStillRunsTheArmedAction) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
ReleaseActionScope {
    id: scope
    property int fired: 0
    property int generation: 0
    Repeater {
        model: [parent.generation]
        ZelkButton {
            objectName: "row"
            x: 20; y: 20; width: 120; height: 40
            text: "Row " + modelData
            releaseActionId: "row-1"
            // The closure keeps its target: the row's own context goes with it.
            pressedAction: (function(target) { return function() { target.fired++ } })(scope)
        }
    }
}
)");
  // Taken before the press and used again for the release: the rebuilt row has the same place and
  // size, so the point is inside both.
  const QPoint center = scene.centerOf(QStringLiteral("row"));
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, center);
  // A new generation gives the Repeater a new model, so it destroys the pressed row and builds
  // another with the same releaseActionId.
  scene.root()->setProperty("generation", 1);
  // Lets pending events run between the press and the release, so the release meets the rebuilt
  // row.
  QCoreApplication::processEvents();
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, center);
  // Exactly one: the action must be neither lost with the old row nor run a second time by the new
  // one.
  EXPECT_EQ(scene.property("fired").toInt(), 1);
}

}  // namespace release_action_test
}  // namespace zelk::online
