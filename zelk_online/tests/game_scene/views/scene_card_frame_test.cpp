/*
 * Checks the functions that turn a card's state and a moment in time into its turn, drawn size,
 * lift, ids, preview and tap decision. Time is handed in as an argument, so nothing here waits or
 * depends on a running clock. The tap tracker is used as an object that keeps a press between
 * calls: press() stores pointer, place and time, and release() or cancel() uses that press up.
 */
#include "game_scene/views/scene_card_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk::online::game_scene::views {
namespace scene_card_frame_test {

using namespace std::chrono_literals;
using Direction = SceneCardRestAnimationDirection;

// Starting at 0.5 leaves half a turn, which takes half of 190 ms, so 95 ms. At 47.5 ms progress is
// 0.5, the easing maps that to 0.5, and the turn is 0.5 * (1 - 0.5) = 0.25.
TEST(SceneCardFrame, APartialTurnTakesItsShareOfTheDuration) {
  const SceneCardRestAnimation toActive{.id = 1, .direction = Direction::toActive, .startedAt = 1000ms, .startValue = 0.5};
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(toActive, 190ms, 1000ms + 47500us), 0.25);
  EXPECT_DOUBLE_EQ(sceneCardRestProgress(toActive, 190ms, 1000ms + 95ms), 1);
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(toActive, 190ms, 1000ms + 95ms), 0);
  EXPECT_LT(sceneCardRestProgress(toActive, 190ms, 1000ms + 94ms), 1);
}

TEST(SceneCardFrame, RestTurnEdges) {
  const SceneCardRestAnimation toRested{.id = 1, .direction = Direction::toRested, .startedAt = 1000ms};
  // A start ahead holds the start value.
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(toRested, 190ms, 900ms), 0);
  // A zero duration counts as finished even before the start time, so the end value wins over
  // holding the start value.
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(toRested, 0ms, 900ms), 1);
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(toRested, 190ms, 1190ms), 1);
  // A start value of 3 is cut to 1, which leaves nothing to turn towards rested, so progress is
  // complete at once.
  const SceneCardRestAnimation clamped{.direction = Direction::toRested, .startValue = 3};
  EXPECT_DOUBLE_EQ(sceneCardRestProgress(clamped, 190ms, 0ms), 1);
  EXPECT_DOUBLE_EQ(easeInOutCubic(0.5), 0.5);
  EXPECT_DOUBLE_EQ(easeInOutCubic(1), 1);
}

TEST(SceneCardFrame, DrawnSizeOfUnboundedAndTurnedBoxes) {
  const double inf = std::numeric_limits<double>::infinity();
  // Infinite and NaN sides cannot be drawn, so the design card's size takes their place.
  EXPECT_EQ(sceneCardDrawnSize({inf, std::nan("")}, std::nullopt, false, false), QSizeF(99.46, 138.25));
  // Both flags together swap the sides of a landscape box back to portrait. With the first flag
  // alone the box is taken as it is.
  EXPECT_EQ(sceneCardDrawnSize({138.25, 99.46}, std::nullopt, true, true), QSizeF(99.46, 138.25));
  EXPECT_EQ(sceneCardDrawnSize({138.25, 99.46}, std::nullopt, true, false), QSizeF(138.25, 99.46));
  // An explicit size wins over the box and is not swapped, even with both flags set.
  EXPECT_EQ(sceneCardDrawnSize({138.25, 99.46}, QSizeF(50, 70), true, true), QSizeF(50, 70));
}

TEST(SceneCardFrame, LiftAndShadow) {
  const QSizeF size{100, 200};
  SceneCardLift lift = sceneCardLift({.drawnSize = size, .hovered = true});
  // The default direction is up and y grows downwards, so the lift is negative. The shadow goes
  // the opposite way: (0, -9) gives (0, 4), and a lift of 9 to the right gives (-4, 0).
  EXPECT_DOUBLE_EQ(lift.offset.y(), -9);
  EXPECT_TRUE(lift.shadowShown);
  EXPECT_EQ(lift.shadowOffset, QPointF(0, 4));
  EXPECT_DOUBLE_EQ(lift.shadowOpacity, 0.34);
  EXPECT_DOUBLE_EQ(lift.shadowBlur, 7);
  // A press drops the card but keeps its shadow.
  lift = sceneCardLift({.drawnSize = size, .hovered = true, .pressed = true});
  EXPECT_EQ(lift.offset, QPointF(0, 0));
  EXPECT_TRUE(lift.shadowShown);
  lift = sceneCardLift({.drawnSize = size, .direction = SceneHoverDirection::right, .selected = true});
  EXPECT_DOUBLE_EQ(lift.offset.x(), 9);
  EXPECT_EQ(lift.shadowOffset, QPointF(-4, 0));
  lift = sceneCardLift({.drawnSize = size, .hovered = true, .hoverEnabled = false});
  EXPECT_EQ(lift.offset, QPointF(0, 0));
  EXPECT_FALSE(lift.shadowShown);
  EXPECT_DOUBLE_EQ(lift.shadowOpacity, 0);
  // Dragging cancels the lift that the selection would give. The rested card's shadow offset fits
  // turned axes: a quarter turn clockwise carries (4, 0) to (0, 4), the upright offset.
  lift = sceneCardLift({.drawnSize = size, .selected = true, .dragging = true, .rested = true});
  EXPECT_EQ(lift.offset, QPointF(0, 0));
  EXPECT_EQ(lift.shadowOffset, QPointF(4, 0));
}

TEST(SceneCardFrame, VisualRectTravelsOnlyWhenItsCentreMovedHalfAPixel) {
  const QRectF rect(0, 0, 100, 140);
  // The half pixel is inclusive: a centre moved by 0.49 yields no rect, one moved by exactly 0.5
  // does.
  EXPECT_FALSE(sceneCardDistinctVisualRect(rect, rect.translated(0, -0.49)).has_value());
  EXPECT_TRUE(sceneCardDistinctVisualRect(rect, rect.translated(0, -0.5)).has_value());
  EXPECT_FALSE(sceneCardDistinctVisualRect(rect, std::nullopt).has_value());
}

TEST(SceneCardFrame, InteractionIdAndSelectionOrderKey) {
  EXPECT_EQ(sceneCardInteractionId("a", "b", "c"), "a");
  EXPECT_EQ(sceneCardInteractionId("", "b", "c"), "b");
  // The third candidate gets a prefix, but not when it is empty, so a card without any names has
  // an empty id and not a bare "hover:".
  EXPECT_EQ(sceneCardInteractionId("", "", "game-scene-hover-x"), "hover:game-scene-hover-x");
  EXPECT_EQ(sceneCardInteractionId("", "", ""), "");
  EXPECT_EQ(sceneCardSelectionOrderKey("c1", 0), "game-scene-selection-order-c1");
  // Without a card id the key falls back to the order number.
  EXPECT_EQ(sceneCardSelectionOrderKey("", 2), "game-scene-selection-order-2");
}

TEST(SceneCardFrame, FaceDownAndUnknownCardsHaveNoPreview) {
  EXPECT_EQ(sceneVisibleCardPreview("TW01-001", "Card", "c1").value("sceneCardId").toString(), "c1");
  EXPECT_TRUE(sceneVisibleCardPreview("TW01-001", "Card", "c1", true).isEmpty());
  EXPECT_TRUE(sceneVisibleCardPreview("TW01-001", "Card", "c1", false, true).isEmpty());
}

TEST(SceneCardFrame, TapRules) {
  const QRectF rect(0, 0, 100, 140);
  struct Case {
    const char* name;
    int releasePointer;
    QPointF releaseAt;
    std::chrono::milliseconds held;
    std::optional<std::chrono::milliseconds> limit;
    bool tap;
  };
  const std::vector<Case> cases{
      {"short press", 1, {50, 50}, 299ms, 300ms, true},
      {"at the limit", 1, {50, 50}, 300ms, 300ms, false},
      {"outside", 1, {150, 50}, 10ms, 300ms, false},
      {"other pointer", 2, {50, 50}, 10ms, 300ms, false},
      {"no scope, no limit", 1, {50, 50}, 5000ms, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SceneCardTapTracker tracker;
    tracker.press(1, {50, 50}, rect, 1000ms, 0us);
    EXPECT_EQ(tracker.release(c.releasePointer, c.releaseAt, 1000ms + c.held, 0us, c.limit), c.tap) << c.name;
    // A release ends the press whatever its result, even when another pointer was released, so a
    // later release cannot pair with an old press.
    EXPECT_FALSE(tracker.pending()) << c.name;
  }
  // Without event time stamps the frame clock measures the press.
  SceneCardTapTracker tracker;
  tracker.press(1, {50, 50}, rect, std::nullopt, 0us);
  EXPECT_FALSE(tracker.release(1, {50, 50}, std::nullopt, 300ms, 300ms));
  tracker.press(1, {50, 50}, rect, 5ms, 0us);
  // Held for 1 ms inside the rect this would be a tap, so the false result comes from the cancel.
  tracker.cancel(1);
  EXPECT_FALSE(tracker.release(1, {50, 50}, 6ms, 0us, 300ms));
}

}  // namespace scene_card_frame_test
}  // namespace zelk::online::game_scene::views
