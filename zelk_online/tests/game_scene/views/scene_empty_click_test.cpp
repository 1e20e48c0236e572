/*
 * Checks how a click on empty space is recognised and timed. The gesture object remembers a press
 * and answers on release with details or with nothing, and elapsed time comes from two clocks with
 * a fallback between them. The last test drives the same behaviour with real mouse events on a
 * page with one card, collecting the details through a target object set as the page's handler.
 */
#include "game_scene/views/scene_empty_click.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"

namespace zelk::online::game_scene::views {
namespace scene_empty_click_test {

using namespace std::chrono_literals;
using std::chrono::microseconds;

SceneGesturePointer at(SceneGesturePhase phase, microseconds time, int pointer = 1, bool primary = true) {
  return {.phase = phase, .pointer = pointer, .primary = primary, .scenePosition = {10, 10}, .timestamp = time};
}

// Event times are used when they moved forward, even by one microsecond as in the last case. If
// they stand still or run backwards, the difference of the raw times is taken: 40 - 10 = 30 ms. If
// that is negative too, the result is 0.
TEST(SceneGestureElapsed, TakesEventTimesElseFrameTimesAndNeverGoesNegative) {
  struct Case {
    microseconds event, startEvent, raw, startRaw, elapsed;
  };
  const Case cases[] = {
      {250ms, 100ms, 900ms, 0ms, 150ms},
      {100ms, 100ms, 40ms, 10ms, 30ms},
      {90ms, 100ms, 40ms, 10ms, 30ms},
      {100ms, 100ms, 10ms, 40ms, 0ms},
      {microseconds(101), microseconds(100), 40ms, 0ms, microseconds(1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sceneGestureElapsed(c.event, c.startEvent, c.raw, c.startRaw), c.elapsed);
  }
}

// What lies under the press decides, together with the pointer being primary. Where the release
// lands is only passed along in the details.
TEST(SceneEmptySelectionGesture, ReportsOnlyPressesThatBeganOnEmptySpace) {
  struct Case {
    ReleaseActionHitDisposition down;
    bool primary;
    bool reported;
    bool counterEmptyChain;
  };
  const Case cases[] = {
      {ReleaseActionHitDisposition::empty, true, true, false},
      {ReleaseActionHitDisposition::counterEmptyChain, true, true, true},
      {ReleaseActionHitDisposition::blocked, true, false, false},
      {ReleaseActionHitDisposition::empty, false, false, false},
  };
  for (const Case& c : cases) {
    SceneEmptySelectionGesture gesture;
    gesture.pointerDown(at(SceneGesturePhase::down, 100ms, 1, c.primary), c.down, 5ms);
    const auto details = gesture.pointerUp(at(SceneGesturePhase::up, 180ms), true, 9ms);
    // This must stop the test on a mismatch, since the checks below read details that may not be
    // there.
    ASSERT_EQ(details.has_value(), c.reported);
    if (!details) continue;
    EXPECT_EQ(details->counterEmptyChain, c.counterEmptyChain);
    EXPECT_TRUE(details->releasedOnActiveTarget);
    // Event times give 180 - 100 = 80 ms; the other pair, 5 ms and 9 ms, would have given 4.
    EXPECT_EQ(details->elapsed(), 80ms);
    EXPECT_FALSE(gesture.tracking());
  }

  SceneEmptySelectionGesture cancelled;
  cancelled.pointerDown(at(SceneGesturePhase::down, 100ms), ReleaseActionHitDisposition::empty, 0ms);
  // The id matches the default pointer of at(). After the cancel, the release finds no press to
  // report.
  cancelled.pointerCancel(1);
  EXPECT_EQ(cancelled.pointerUp(at(SceneGesturePhase::up, 180ms), false, 0ms), std::nullopt);
}

const QByteArray detectorPage = R"(
import QtQuick
import ZelkOnline

SceneEmptySelectionDetector {
    id: page
    SceneCard {
        objectName: "card"
        x: 40; y: 40; width: 99.46; height: 138.25
        tapAction: () => {}
        Rectangle { anchors.fill: parent; color: "teal" }
    }
}
)";

TEST(SceneEmptySelectionDetector, ReportsClicksFromEmptySpaceWithWhereTheyEnded) {
  std::vector<SceneEmptyClickDetails> clicks;
  SceneEmptyClickTarget target([&clicks](const SceneEmptyClickDetails& details) { clicks.push_back(details); });
  test::QuickScene scene(detectorPage, {400, 300});
  scene.root()->setProperty("handlerObject", QVariant::fromValue(static_cast<QObject*>(&target)));
  const QPoint card = scene.centerOf("card");
  // Clear of the card, which ends near x 139 and y 178.
  const QPoint empty(300, 200);

  // The press belongs to the card, so letting go over empty space must not count.
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, card);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, empty, 50);
  EXPECT_TRUE(clicks.empty());

  QTest::mouseClick(&scene.window(), Qt::RightButton, {}, empty);
  EXPECT_TRUE(clicks.empty());

  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, empty);
  // The reverse path does count, and the details say it ended on the card. The delay of 60 ms set
  // here is the elapsed time expected below.
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, card, 60);
  ASSERT_EQ(clicks.size(), 1U);
  EXPECT_TRUE(clicks[0].releasedOnActiveTarget);
  EXPECT_FALSE(clicks[0].counterEmptyChain);
  EXPECT_EQ(clicks[0].elapsed(), 60ms);

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, empty, 20);
  ASSERT_EQ(clicks.size(), 2U);
  EXPECT_FALSE(clicks[1].releasedOnActiveTarget);
}

}  // namespace scene_empty_click_test
}  // namespace zelk::online::game_scene::views
