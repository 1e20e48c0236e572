/*
 * Checks how swipes on the game table open and close the panels around it. Free functions judge an
 * offset, and for a first swipe also a velocity; SceneMenuSwipeGesture gathers the pointer events
 * of one swipe, and ScenePanelGestures passes the outcome to a ScenePanelHost. Most tests feed in
 * pointers with fixed timestamps, so speeds do not depend on the machine. The last one sends mouse
 * events through a QML page, with a recording host in place of the screen.
 */
#include "game_scene/views/scene_panel_gestures.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"

namespace zelk::online::game_scene::views {
namespace scene_panel_gestures_test {

using namespace std::chrono_literals;
using Side = ScenePanelSide;

// The timestamp is given by the caller because speed is worked out from it; the defaults describe
// the first, primary pointer.
SceneGesturePointer at(SceneGesturePhase phase, double x, double y, std::chrono::milliseconds time, int pointer = 1,
                       bool primary = true) {
  return {.phase = phase, .pointer = pointer, .primary = primary, .scenePosition = {x, y}, .timestamp = time};
}

TEST(SceneMenuSwipeTarget, OpensThePanelOfAFarOrFastSwipe) {
  struct Case {
    QPointF offset;
    QPointF velocity;
    bool bottomUtility;
    std::optional<Side> opened;
  };
  // Either 48 pixels or a speed of 700 is enough: 47 at speed 100 opens nothing, while 20 at speed
  // 700 does. Right opens the history, left the menu, down the reveal panel, and up the bottom
  // utility if it is available.
  const Case cases[] = {
      {{47, 0}, {100, 0}, true, std::nullopt},
      {{48, 0}, {100, 0}, true, Side::history},
      {{-48, 0}, {-100, 0}, true, Side::menu},
      {{20, 0}, {700, 0}, true, Side::history},
      {{20, 0}, {699, 0}, true, std::nullopt},
      // Without movement the speed gives the direction.
      {{0, 0}, {-800, 0}, true, Side::menu},
      {{0, 48}, {0, 0}, true, Side::reveal},
      {{0, -48}, {0, 0}, true, Side::bottomUtility},
      {{0, -48}, {0, 0}, false, std::nullopt},
      // At rest both dominance tests pass: a mostly vertical swipe that
      // reaches 48 sideways still opens the history...
      {{50, 60}, {0, 0}, true, Side::history},
      // ... and is judged vertical only when it does not.
      {{30, 60}, {0, 0}, true, Side::reveal},
      // A moving diagonal is neither.
      {{100, 100}, {300, 300}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sceneMenuSwipeTarget(c.offset, c.velocity, c.bottomUtility), c.opened)
        << c.offset.x() << "," << c.offset.y() << " at " << c.velocity.x() << "," << c.velocity.y();
  }
}

TEST(SceneVelocityTracker, MeasuresRecentMovementAndForgetsAPause) {
  SceneVelocityTracker tracker;
  // Five samples, 10 pixels and 10 ms apart, make 1 pixel per ms, or 1000 per second.
  for (int step = 0; step <= 4; ++step) tracker.add(std::chrono::milliseconds(10 * step), {10.0 * step, 0});
  EXPECT_NEAR(tracker.velocity().x(), 1000, 1e-6);
  EXPECT_NEAR(tracker.velocity().y(), 0, 1e-6);
  // This sample comes 60 ms after the last one without movement. Averaged over the whole path the
  // speed would be 40 pixels in 100 ms, or 400 per second; the pause makes it zero instead.
  tracker.add(100ms, {40, 0});
  EXPECT_EQ(tracker.velocity(), QPointF());
}

TEST(SceneMenuSwipeGesture, AFlickOfTwentyPixelsCounts) {
  SceneMenuSwipeGesture swipe;
  // The whole swipe is 20 pixels in 20 ms. That is short of the 48 pixels, so only its speed of
  // about 1000 can open the panel.
  swipe.pointerDown(at(SceneGesturePhase::down, 100, 100, 0ms), ReleaseActionHitDisposition::empty, false);
  swipe.pointerMove(at(SceneGesturePhase::move, 107, 100, 7ms), false);
  swipe.pointerMove(at(SceneGesturePhase::move, 114, 100, 14ms), false);
  EXPECT_EQ(swipe.pointerUp(at(SceneGesturePhase::up, 120, 100, 20ms), true), Side::history);
}

TEST(SceneMenuSwipeGesture, IgnoresSwipesFromTargetsDuringDragsAndOfOtherButtons) {
  const auto swipe = [](ReleaseActionHitDisposition disposition, bool activeAtDown, bool activeLater, bool primary,
                        int upPointer) {
    SceneMenuSwipeGesture gesture;
    gesture.pointerDown(at(SceneGesturePhase::down, 100, 100, 0ms, 1, primary), disposition, activeAtDown);
    gesture.pointerMove(at(SceneGesturePhase::move, 200, 100, 100ms), activeLater);
    // The pointer rests here for 100 ms, so the swipe is carried by its 100 pixels and not by
    // speed.
    gesture.pointerMove(at(SceneGesturePhase::move, 200, 100, 200ms), false);
    return gesture.pointerUp(at(SceneGesturePhase::up, 200, 100, 300ms, upPointer), true);
  };
  // The plain swipe that works. Each call below changes one argument of it, so an empty result can
  // be put down to that argument.
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::empty, false, false, true, 1), Side::history);
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::blocked, false, false, true, 1), std::nullopt);
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::counterEmptyChain, false, false, true, 1), std::nullopt);
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::empty, true, false, true, 1), std::nullopt);
  // Once a drag began during the swipe, its end no longer matters.
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::empty, false, true, true, 1), std::nullopt);
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::empty, false, false, false, 1), std::nullopt);
  // The swipe belongs to pointer 1, so lifting pointer 2 does not finish it.
  EXPECT_EQ(swipe(ReleaseActionHitDisposition::empty, false, false, true, 2), std::nullopt);

  SceneMenuSwipeGesture cancelled;
  cancelled.pointerDown(at(SceneGesturePhase::down, 100, 100, 0ms), ReleaseActionHitDisposition::empty, false);
  // Cancelling forgets the pointer; the later lift, 200 pixels away, then has no swipe to
  // complete.
  cancelled.pointerCancel(1);
  EXPECT_EQ(cancelled.pointerUp(at(SceneGesturePhase::up, 300, 100, 300ms), true), std::nullopt);
}

TEST(ScenePanelRetarget, FollowsTheTableOfOpenPanelsAndSwipes) {
  struct Case {
    std::optional<Side> side;
    bool closing;
    QPointF offset;
    bool bottomUtility;
    std::optional<ScenePanelCommand> command;
  };
  const auto open = [](Side side) { return ScenePanelCommand{side, true}; };
  const auto close = [](Side side) { return ScenePanelCommand{side, false}; };
  // A swipe in a panel's own opening direction opens it again, and the opposite one closes it. If
  // the panel is already closing, the opposite swipe opens the panel across from it, or repeats
  // the close when the bottom utility is unavailable. No speed is passed here, so only the 48
  // pixels count. At an offset of 60, 61 the vertical part is larger, and the menu ignores it.
  const Case cases[] = {
      {std::nullopt, false, {300, 0}, true, std::nullopt},
      {Side::history, false, {60, 0}, true, open(Side::history)},
      {Side::history, false, {-60, 0}, true, close(Side::history)},
      {Side::history, true, {-60, 0}, true, open(Side::menu)},
      {Side::menu, false, {-60, 0}, true, open(Side::menu)},
      {Side::menu, false, {60, 0}, true, close(Side::menu)},
      {Side::menu, true, {60, 0}, true, open(Side::history)},
      {Side::reveal, false, {0, 60}, true, open(Side::reveal)},
      {Side::reveal, false, {0, -60}, true, close(Side::reveal)},
      {Side::reveal, true, {0, -60}, true, open(Side::bottomUtility)},
      {Side::reveal, true, {0, -60}, false, close(Side::reveal)},
      {Side::bottomUtility, false, {0, -60}, true, open(Side::bottomUtility)},
      {Side::bottomUtility, false, {0, 60}, true, close(Side::bottomUtility)},
      {Side::bottomUtility, true, {0, 60}, true, open(Side::reveal)},
      {Side::menu, false, {47, 0}, true, std::nullopt},
      // A diagonal counts as horizontal for the side panels, vertical for the others.
      {Side::menu, false, {60, 60}, true, close(Side::menu)},
      {Side::reveal, false, {60, -60}, true, close(Side::reveal)},
      {Side::menu, false, {60, 61}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenePanelRetarget(c.side, c.closing, c.offset, c.bottomUtility), c.command)
        << (c.side ? static_cast<int>(*c.side) : -1) << " closing " << c.closing << " " << c.offset.x() << ","
        << c.offset.y();
  }
}

// The screen's panel state as the layers see it, recording what they ask for.
class RecordingPanelHost : public ScenePanelHost {
 public:
  std::optional<Side> currentPanel() const override { return side; }
  bool panelClosing() const override { return closing; }
  bool interactionActive() const override { return active; }
  // Only records the request. The side and closing fields stay as they are, so a test has to set
  // the next state itself.
  void openPanel(Side opened) override { commands.push_back({opened, true}); }
  void closePanel(Side closed) override { commands.push_back({closed, false}); }

  std::optional<Side> side;
  bool closing = false;
  bool active = false;
  std::vector<ScenePanelCommand> commands;
};

TEST(ScenePanelGestures, ASecondRightSwipeWhileTheMenuClosesOpensTheHistory) {
  RecordingPanelHost host;
  host.side = Side::menu;
  ScenePanelGestures gestures;
  gestures.setHost(&host);
  // The swipe runs 70 pixels right and 10 down, which is far enough and clearly horizontal.
  const auto rightSwipe = [&gestures] {
    gestures.retargetDown(at(SceneGesturePhase::down, 100, 100, 0ms));
    gestures.retargetMove(at(SceneGesturePhase::move, 140, 105, 50ms));
    gestures.retargetUp(at(SceneGesturePhase::up, 170, 110, 100ms));
  };
  rightSwipe();
  // Stands in for the screen, which would now be closing the menu as the first swipe asked. The
  // same movement then means the panel on the other side.
  host.closing = true;
  rightSwipe();
  EXPECT_EQ(host.commands, (std::vector<ScenePanelCommand>{{Side::menu, false}, {Side::history, true}}));
}

// The button lies inside the detector and the gesture layer surrounds both, so the layer sees
// presses on the button as well as on the empty table.
const QByteArray layerPage = R"(
import QtQuick
import ZelkOnline

Item {
    id: page
    required property ScenePanelGestures gestures
    ScenePanelGestureLayer {
        anchors.fill: parent
        gestures: page.gestures
        SceneEmptySelectionDetector {
            anchors.fill: parent
            ReleaseActionButton {
                objectName: "button"
                x: 20; y: 20; width: 80; height: 40
                pressedAction: () => {}
                Rectangle { anchors.fill: parent; color: "teal" }
            }
        }
    }
}
)";

TEST(ScenePanelGestureLayer, OpensPanelsFromSwipesOnTheTableButNotFromItsButtons) {
  RecordingPanelHost host;
  ScenePanelGestures gestures;
  // The gestures keep a pointer to the host, which is declared first and therefore outlives them.
  gestures.setHost(&host);
  gestures.setBottomUtilityAvailable(false);
  test::QuickScene scene(layerPage, {400, 300}, {{"gestures", QVariant::fromValue(&gestures)}});
  const auto drag = [&scene](QPoint from, QPoint to) {
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 5; ++step) {
      QTest::mouseMove(&scene.window(), from + (to - from) * step / 5, 20);
    }
    // The 400 ms before the release leave a pause at the end of the drag, so its length has to
    // carry it and not the pace of the moves.
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to, 400);
  };
  // The host's side stays empty throughout, so each drag starts with no panel open. Both of these
  // cover 150 pixels, well past the 48 needed.
  drag({150, 150}, {300, 150});
  drag({300, 150}, {150, 150});
  // The bottom utility is not offered for a local table.
  drag({200, 250}, {200, 60});
  // The drag starts at the button's centre, 60, 40, and runs 290 pixels right. From the empty
  // table that would open the history; starting on a button, it adds no command.
  drag(scene.centerOf("button"), {350, 60});
  EXPECT_EQ(host.commands, (std::vector<ScenePanelCommand>{{Side::history, true}, {Side::menu, true}}));
}

}  // namespace scene_panel_gestures_test
}  // namespace zelk::online::game_scene::views
