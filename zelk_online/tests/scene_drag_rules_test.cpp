/*
 * Checks the rules that decide whether a dragged card is still in its lane, how it is stacked and
 * what its release means. Lane membership, taken from rectangles, is an input to the lane depth
 * and to the interaction mode, and the mode then helps resolve the release into an intent. The
 * release tests keep changing one struct, so each expectation also depends on the fields set
 * earlier in that test.
 */
#include "game_scene/scene_drag_rules.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene {
namespace scene_drag_rules_test {

TEST(SceneDragRulesTest, ACardTouchingItsLaneHasLeftIt) {
  const SceneRect donLane{100, 300, 400, 440};
  const SceneRect handLane{0, 500, 600, 640};
  // The card's right edge and the lane's left edge are both at 100. Touching is not overlapping,
  // so the card is detached; one unit further right it is in the lane again.
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{0, 300, 100, 440}, SceneDragItemKind::costDon),
            SceneLaneMembership::detached);
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{1, 300, 101, 440}, SceneDragItemKind::costDon),
            SceneLaneMembership::inLane);
  // The same rectangle is tested twice. It overlaps the hand lane, which counts for a hand card,
  // while a board card is detached there.
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{10, 510, 110, 650}, SceneDragItemKind::handCard),
            SceneLaneMembership::inLane);
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{10, 510, 110, 650}, SceneDragItemKind::boardCard),
            SceneLaneMembership::detached);
}

TEST(SceneDragRulesTest, ALiftedCardNeverSinksBackDuringTheDrag) {
  EXPECT_EQ(sceneInitialLaneDepth(SceneDragItemKind::handCard, SceneLaneMembership::inLane),
            SceneLaneDepth::preserveOrder);
  EXPECT_EQ(sceneInitialLaneDepth(SceneDragItemKind::boardCard, SceneLaneMembership::inLane),
            SceneLaneDepth::detachedTop);
  const auto kind = SceneDragItemKind::costDon;
  EXPECT_EQ(sceneNextLaneDepth(false, kind, SceneLaneDepth::preserveOrder, SceneLaneMembership::inLane),
            SceneLaneDepth::preserveOrder);
  // With the first argument true, the card is lifted to the top even though it is still in its
  // lane.
  EXPECT_EQ(sceneNextLaneDepth(true, kind, SceneLaneDepth::preserveOrder, SceneLaneMembership::inLane),
            SceneLaneDepth::detachedTop);
  // Once lifted, the card stays on top when it is back over its lane; otherwise it would slip
  // under its neighbours in the middle of a drag.
  EXPECT_EQ(sceneNextLaneDepth(false, kind, SceneLaneDepth::detachedTop, SceneLaneMembership::inLane),
            SceneLaneDepth::detachedTop);
  EXPECT_EQ(sceneNextLaneDepth(false, kind, SceneLaneDepth::laneTop, SceneLaneMembership::detached),
            SceneLaneDepth::detachedTop);
}

TEST(SceneDragRulesTest, ABoardCardIsSelectedOnlyWhenReleasedWithinTheTapTime) {
  using namespace std::chrono_literals;
  // The long distance and the detached membership are set on purpose: they do not keep a board
  // card from being selected.
  SceneDragRelease release{.kind = SceneDragItemKind::boardCard,
                           .maxDragDistance = 500,
                           .membership = SceneLaneMembership::detached,
                           .releasedInsideStartRect = true,
                           .cardSize = {100, 140}};
  release.elapsed = 299ms;
  EXPECT_EQ(resolveSceneDragRelease(release), SceneDragReleaseIntent::select);
  // The time limit is exclusive: 299 ms still selects and 300 ms does not.
  release.elapsed = 300ms;
  EXPECT_EQ(resolveSceneDragRelease(release), SceneDragReleaseIntent::none);
  release.elapsed = 10ms;
  // An available priority drop wins over the tap, which 10 ms alone would make a select.
  release.priorityDropAvailable = true;
  EXPECT_EQ(resolveSceneDragRelease(release), SceneDragReleaseIntent::drop);
}

TEST(SceneDragRulesTest, LaneItemsSelectOnlyWhenTheyStayedInTheirLane) {
  using namespace std::chrono_literals;
  SceneDragRelease hand{.elapsed = 100ms, .kind = SceneDragItemKind::handCard, .releasedInsideStartRect = true,
                        .cardSize = {100, 140}};
  EXPECT_EQ(resolveSceneDragRelease(hand), SceneDragReleaseIntent::select);
  // Having left the lane once is enough to cancel the tap, although the time and the start rect
  // still fit.
  hand.hasLeftLane = true;
  EXPECT_EQ(resolveSceneDragRelease(hand), SceneDragReleaseIntent::none);
  // Only the mode changes here, and it turns the same release from none into reinsert.
  hand.mode = sceneDragInteractionModeFor(false, SceneDragItemKind::handCard, SceneLaneMembership::detached);
  EXPECT_EQ(resolveSceneDragRelease(hand), SceneDragReleaseIntent::reinsert);

  // A DON!! moved less than half the shorter side counts as a tap even outside its start rect.
  SceneDragRelease don{.elapsed = 100ms, .kind = SceneDragItemKind::costDon, .maxDragDistance = 49,
                       .releasedInsideStartRect = false, .cardSize = {100, 140}};
  EXPECT_EQ(resolveSceneDragRelease(don), SceneDragReleaseIntent::select);
  // Half the shorter side is 100 / 2 = 50, so 49 was still a tap and 50 is the first distance that
  // is not.
  don.maxDragDistance = 50;
  don.hasReordered = true;
  don.mode = sceneDragInteractionModeFor(true, SceneDragItemKind::costDon, SceneLaneMembership::inLane);
  EXPECT_EQ(resolveSceneDragRelease(don), SceneDragReleaseIntent::reorder);
}

}  // namespace scene_drag_rules_test
}  // namespace zelk::online::game_scene
