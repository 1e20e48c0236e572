/*
 * Checks that listeners can be added and removed while a notification is running.
 */
#include "game_scene/game_scene_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::online::game_scene {
namespace game_scene_session_test {

TEST(SceneListenersTest, AListenerMayRemoveItselfOrAnotherWhileTold) {
  SceneListeners listeners;
  std::vector<int> told;
  SceneListeners::Id second = 0;
  SceneListeners::Id first = 0;
  first = listeners.add([&] {
    told.push_back(1);
    listeners.remove(first);
    listeners.remove(second);
  });
  second = listeners.add([&] { told.push_back(2); });
  listeners.add([&] {
    told.push_back(3);
    listeners.add([&] { told.push_back(4); });
  });
  // Listener 1 removes 2 before its turn, and the 4 added by 3 waits for the next pass.
  listeners.notify();
  EXPECT_EQ(told, (std::vector<int>{1, 3}));
  told.clear();
  // Now 3 adds another 4, which again has to wait.
  listeners.notify();
  EXPECT_EQ(told, (std::vector<int>{3, 4}));
}

}  // namespace game_scene_session_test
}  // namespace zelk::online::game_scene
