/*
 * Checks the value type that holds one drag gesture, from press through moves to release. Each
 * step returns a new SceneDragState, so a test can keep earlier states and compare them. Some
 * facts follow the pointer's latest position, while others, such as having left the lane, stay set
 * once reached. Times are passed in by hand, which makes the slide and the gesture's length exact.
 */
#include "game_scene/game_scene_drag_models.h"

#include <gtest/gtest.h>

#include "navigation/zelk_motion.h"

namespace zelk::online::game_scene {
namespace game_scene_drag_models_test {

using namespace std::chrono_literals;
using detail::SceneDragPayload;
using detail::SceneDragState;

// Presses a hand card whose slot is at (100, 200) with the pointer at (110, 210), at event time 10
// ms and frame time 20 ms. drawnRect is where the card was on screen at that moment, if that
// differs from its slot.
SceneDragState handDrag(std::optional<SceneRect> drawnRect = std::nullopt) {
  const SceneHandCard card{.instanceId = "h1", .cardId = "TW01-010"};
  return SceneDragState::press(1, ScenePointerKind::mouse, SceneDragPayload::hand(card), 10ms, 20ms,
                               SceneRect::fromLTWH(100, 200, 50, 70), drawnRect, {110, 210}, 2,
                               SceneLaneMembership::inLane);
}

TEST(SceneDragModelsTest, ACardPressedAwayFromItsSlotSlidesUnderThePointerWithin110Milliseconds) {
  const auto drag = handDrag(SceneRect::fromLTWH(90, 180, 50, 70));
  // The offset is the drawn place minus the slot: 90 - 100 and 180 - 200.
  EXPECT_EQ(drag.pressVisualOffset, (SceneOffset{-10, -20}));
  EXPECT_EQ(drag.visualRectAt(20ms), SceneRect::fromLTWH(90, 180, 50, 70));
  // The slide is timed from the press frame at 20 ms, so 75 ms is 55 of 110 ms, exactly half way.
  const auto halfway = drag.presentation().pressVisualOffsetAt(75ms);
  EXPECT_NEAR(halfway.dy, -20 * (1 - easeOutCubic(0.5)), 1e-9);
  // 130 ms is 20 + 110, the first moment at which the slide is over. Later times must stay at zero
  // and not overshoot.
  EXPECT_EQ(drag.presentation().pressVisualOffsetAt(130ms), (SceneOffset{}));
  EXPECT_EQ(drag.presentation().pressVisualOffsetAt(400ms), (SceneOffset{}));
  // Without a drawn place there is nothing to slide from, so the offset is zero from the first
  // frame.
  EXPECT_EQ(handDrag().presentation().pressVisualOffsetAt(20ms), (SceneOffset{}));
}

TEST(SceneDragModelsTest, ADragIsDrawnUnderThePointerOnceItHasMovedThreeUnits) {
  const auto drag = handDrag();
  EXPECT_EQ(drag.visualActive, false);
  EXPECT_EQ(drag.grabOffset, (SceneOffset{10, 10}));
  // 2.9 units is still under the limit, yet the rectangle already follows the pointer, from 100 to
  // 102.9. Only the drawing waits.
  const auto near = drag.movedTo({112.9, 210}, SceneLaneMembership::inLane);
  EXPECT_EQ(near.visualActive, false);
  EXPECT_EQ(near.currentRect(), SceneRect::fromLTWH(102.9, 200, 50, 70));
  // Exactly 3 units is enough. The distance is taken from the press at 110 and not from the
  // previous move, which was only 0.1 away.
  const auto far = near.movedTo({113, 210}, SceneLaneMembership::inLane);
  EXPECT_EQ(far.visualActive, true);
  EXPECT_EQ(far.dragDelta(), (SceneOffset{3, 0}));
  // Once active, and once the lane was left, it stays so.
  const auto detached = far.movedTo({110, 100}, SceneLaneMembership::detached);
  EXPECT_TRUE(detached.hasLeftLane);
  EXPECT_EQ(detached.interactionMode, SceneDragInteractionMode::dropSurface);
  // The pointer is back where it was pressed, so its present distance is 0, but the greatest
  // distance stays at the 110 units reached above the lane. The interaction mode follows the
  // present lane membership, unlike hasLeftLane.
  const auto back = detached.movedTo({110, 210}, SceneLaneMembership::inLane);
  EXPECT_TRUE(back.hasLeftLane);
  EXPECT_EQ(back.visualActive, true);
  EXPECT_DOUBLE_EQ(back.maxDragDistance, 110);
  EXPECT_EQ(back.interactionMode, SceneDragInteractionMode::selectCandidate);
  // A DON!! is drawn under the pointer from the press on.
  EXPECT_EQ(SceneDragState::press(1, ScenePointerKind::touch, SceneDragPayload::don({"me:don:1", false}), 0ms, 0ms,
                                  {}, std::nullopt, {}, 0, SceneLaneMembership::inLane)
                .visualActive,
            true);
}

TEST(SceneDragModelsTest, TheGestureIsTimedByItsEventsOrElseByTheFrameClock) {
  const auto drag = handDrag();  // pressed at event 10 ms, frame 20 ms
  // The events give 310 - 10 = 300 ms, and the 5 ms between the frames is ignored.
  EXPECT_EQ(drag.releaseElapsed(310ms, 25ms), SceneDuration{300ms});
  // The event time has not moved since the press, so the frames are used: 319 - 20 = 299 ms.
  EXPECT_EQ(drag.releaseElapsed(10ms, 319ms), SceneDuration{299ms});
  // Both clocks are behind the press here, and the result is held at zero rather than going
  // negative.
  EXPECT_EQ(drag.releaseElapsed(0ms, 5ms), SceneDuration{0});
}

TEST(SceneDragModelsTest, AnExplicitNoneClearsTheGatherFieldsAndAnOmittedOneKeepsThem) {
  auto drag = handDrag().copyWith({.gatherVisualOffsetsByDonId = detail::SceneDonOffsets{{"me:don:1", {4, 0}}},
                                   .gatherVisualStartedAt = SceneDuration{5ms}});
  EXPECT_TRUE(drag.copyWith({.hasReordered = true}).gatherVisualOffsetsByDonId);
  // An empty inner optional is a value in its own right and means "set this to none". Leaving the
  // field out means "keep what is there", as the call before it shows.
  const auto cleared = drag.copyWith({.gatherVisualOffsetsByDonId = std::optional<detail::SceneDonOffsets>{},
                                      .gatherVisualStartedAt = std::optional<SceneDuration>{}});
  EXPECT_FALSE(cleared.gatherVisualOffsetsByDonId);
  EXPECT_FALSE(cleared.gatherVisualStartedAt);
  const auto group = SceneDragPayload::donGroup({{"me:don:2", false}, {"me:don:3", true}}, "me:don:3");
  EXPECT_EQ(group.donIds(), (std::vector<std::string>{"me:don:2", "me:don:3"}));
  // The group's id is the one named in the second argument, not the first DON!! in the list.
  EXPECT_EQ(group.id, "me:don:3");
}

}  // namespace game_scene_drag_models_test
}  // namespace zelk::online::game_scene
