/*
 * Checks how a local order of ids is synced with the current ids and how a block of ids is moved
 * within it.
 */
#include "game_scene/scene_local_order.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene {
namespace scene_local_order_test {

using Ids = std::vector<std::string>;

TEST(SceneLocalOrderTest, SyncKeepsTheLocalOrderAndAppendsNewIds) {
  EXPECT_EQ(syncSceneLocalOrder({"c", "a", "x"}, {"a", "b", "c"}), (Ids{"c", "a", "b"}));
  // Repeated ids on either side are reduced to one.
  EXPECT_EQ(syncSceneLocalOrder({"a", "a"}, {"b", "a", "b"}), (Ids{"a", "b"}));
}

TEST(SceneLocalOrderTest, ABlockMovesToAPositionAmongTheRemainingIds) {
  const Ids order{"a", "b", "c", "d"};
  // The position counts without the block: a and c remain, so 1 puts d and b between them.
  EXPECT_EQ(moveSceneLocalOrderBlock(order, {"d", "b"}, 1), (Ids{"a", "d", "b", "c"}));
  EXPECT_EQ(moveSceneLocalOrderBlock(order, {"d", "b"}, 9), (Ids{"a", "c", "d", "b"}));
  // The unknown z is ignored and -3 is treated as 0.
  EXPECT_EQ(moveSceneLocalOrderBlock(order, {"z", "a"}, -3), (Ids{"a", "b", "c", "d"}));
  EXPECT_EQ(moveSceneLocalOrderBlock(order, {}, 0), order);
  EXPECT_EQ(moveSceneLocalOrder(order, "a", 2), (Ids{"b", "c", "a", "d"}));
}

}  // namespace scene_local_order_test
}  // namespace zelk::online::game_scene
