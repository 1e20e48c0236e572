#include "game_scene/scene_drag_rules.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene {
namespace {

TEST(SceneDragRulesTest, ACardTouchingItsLaneHasLeftIt) {
  const SceneRect donLane{100, 300, 400, 440};
  const SceneRect handLane{0, 500, 600, 640};
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{0, 300, 100, 440}, SceneDragItemKind::costDon),
            SceneLaneMembership::detached);
  EXPECT_EQ(sceneLaneMembershipFor(donLane, handLane, SceneRect{1, 300, 101, 440}, SceneDragItemKind::costDon),
            SceneLaneMembership::inLane);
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
  EXPECT_EQ(sceneNextLaneDepth(true, kind, SceneLaneDepth::preserveOrder, SceneLaneMembership::inLane),
            SceneLaneDepth::detachedTop);
  EXPECT_EQ(sceneNextLaneDepth(false, kind, SceneLaneDepth::detachedTop, SceneLaneMembership::inLane),
            SceneLaneDepth::detachedTop);
  EXPECT_EQ(sceneNextLaneDepth(false, kind, SceneLaneDepth::laneTop, SceneLaneMembership::detached),
            SceneLaneDepth::detachedTop);
}

}  // namespace
}  // namespace zelk::online::game_scene
