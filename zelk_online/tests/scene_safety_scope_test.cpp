/*
 * Checks that an item finds the SceneSafetyScope above it through its chain of parents, and that
 * the flag reads false when there is none.
 */
#include "game_scene/scene_safety_scope.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene {
namespace scene_safety_scope_test {

TEST(SceneSafetyScopeTest, TheNearestScopeAboveAnItemGivesItsFlag) {
  QQuickItem root;
  QQuickItem outside(&root);
  EXPECT_FALSE(SceneSafetyScope::maybeOf(&outside));
  EXPECT_FALSE(SceneSafetyScope::ultraSafeModeOf(&outside));
  // Each item is declared after its parent, so it is destroyed first and detaches before the
  // parent would delete it.
  SceneSafetyScope scope(&root);
  QQuickItem inside(&scope);
  QQuickItem deeper(&inside);
  EXPECT_EQ(SceneSafetyScope::maybeOf(&deeper), &scope);
  EXPECT_FALSE(SceneSafetyScope::ultraSafeModeOf(&deeper));
  scope.setUltraSafeMode(true);
  EXPECT_TRUE(SceneSafetyScope::ultraSafeModeOf(&deeper));
  EXPECT_FALSE(scope.updateShouldNotify(scope));
}

}  // namespace scene_safety_scope_test
}  // namespace zelk::online::game_scene
