#pragma once

#include <functional>

#include "game_scene/screen/game_scene_screen_prepared_hand.h"
#include "support/scene_fixtures.h"

namespace zelk::test {

// A screen for the pending-choice flows: every change runs at once and counts as one rebuild.
class FakePreparedHandHost : public online::game_scene::ScenePreparedHandHost {
 public:
  online::game_scene::GameSceneController* controller() const override { return controllerRef; }
  online::game_scene::GameSceneSession* session() const override { return sessionRef; }
  void rebuild(const std::function<void()>& change) override {
    change();
    ++rebuilds;
  }
  std::int64_t submittedActionCount() const override {
    return static_cast<std::int64_t>(sessionRef->submitted.size());
  }

  online::game_scene::GameSceneController* controllerRef = nullptr;
  FakeSceneSession* sessionRef = nullptr;
  int rebuilds = 0;
};

// "them" attacks the own Leader of "me" with o1.
inline engine::CombatState sceneCombatOnMe(engine::CombatStep step) {
  return engine::CombatState{.attackerPlayerId = "them",
                             .defenderPlayerId = "me",
                             .attackerInstanceId = "o1",
                             .targetInstanceId = "me-leader",
                             .targetIsLeader = true,
                             .step = step};
}

}  // namespace zelk::test
