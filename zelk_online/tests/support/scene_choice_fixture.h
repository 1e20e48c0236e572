#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_controller.h"
#include "support/manual_scheduler.h"
#include "support/scene_fixtures.h"

namespace zelk::test {

inline engine::PendingEffectTargetView sceneTarget(const std::string& id, const std::string& owner = "me",
                                                   std::vector<std::string> keys = {}, bool isLeader = false) {
  engine::PendingEffectTargetView target;
  target.instanceId = id;
  target.ownerPlayerId = owner;
  target.isLeader = isLeader;
  target.label = id;
  target.selectionKeys = engine::ImmutableList<std::string>(std::move(keys));
  return target;
}

// A controller over a fake session whose snapshot a test fills with one open choice, its
// pending effect and the sides it needs.
class SceneChoiceTest : public ::testing::Test {
 protected:
  SceneChoiceTest() {
    session.currentSnapshot = withSummaries(
        *session.currentSnapshot,
        [](auto& me) {
          me.costArea = sceneDons("me", 4);
          me.characters = {sceneBoardCard("c1", "TW01-010"), sceneBoardCard("c2", "TW01-010")};
        },
        [](auto& them) {
          them.costArea = sceneDons("them", 3);
          them.characters = {sceneBoardCard("o1", "TW01-010", "them"), sceneBoardCard("o2", "TW01-010", "them")};
        });
    controller = std::make_unique<online::game_scene::GameSceneController>(online::game_scene::TidewakeCardsById{},
                                                                           session, scheduler);
  }

  // The pending effect the choice belongs to, from the own Leader.
  static engine::PendingEffect effectFor(const engine::PendingEffectChoiceView& choice,
                                         engine::AbilityDefinition ability = {}) {
    auto effect = scenePendingEffect(choice.pendingEffectId, "me", sceneCard("me-leader", "TW01-001"), "leader");
    effect.ability = std::move(ability);
    return effect;
  }

  void open(const engine::PendingEffectChoiceView& choice, std::optional<engine::PendingEffect> effect = std::nullopt,
            std::vector<engine::GameActionHint> hints = {}) {
    auto snapshot = *session.currentSnapshot;
    snapshot.view.pendingEffectChoices = {choice};
    snapshot.view.pendingEffects = effect ? engine::ImmutableList<engine::PendingEffect>{*effect}
                                          : engine::ImmutableList<engine::PendingEffect>{};
    snapshot.legalActions = std::move(hints);
    // A new snapshot answers whatever was sent before it.
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.pending.clear();
    session.changed();
  }

  // The server answered what was sent without changing the choice: it is shown again as it
  // was, rather than as the sent answer would have resolved it.
  void settle() {
    session.currentSnapshot->serverActionSequence += 1;
    session.pending.clear();
    session.changed();
  }

  [[nodiscard]] const engine::GameAction& last() const { return session.submitted.back(); }
  [[nodiscard]] std::string error() const { return controller->errorText().value_or(""); }

  FakeSceneSession session;
  ManualScheduler scheduler;
  std::unique_ptr<online::game_scene::GameSceneController> controller;
};

}  // namespace zelk::test
