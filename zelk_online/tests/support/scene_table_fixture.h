#pragma once

#include <string>
#include <vector>

#include "game_scene/views/scene_table_state.h"
#include "support/scene_choice_fixture.h"

namespace zelk::test {

// The table's inputs over the choice fixture's controller and session.
class SceneTableTest : public SceneChoiceTest {
 protected:
  [[nodiscard]] online::game_scene::views::SceneTableInputs inputs() const {
    online::game_scene::views::SceneTableInputs in;
    in.controller = controller.get();
    in.viewModel = controller->viewModel();
    in.session = &session;
    return in;
  }

  // A choice of the own Leader's effect over the given candidates.
  [[nodiscard]] static engine::PendingEffectChoiceView choiceIn(engine::PendingEffectChoiceZone zone,
                                                                std::vector<std::string> ids,
                                                                const std::string& owner = "me") {
    auto choice = sceneChoice("effect-1", zone);
    choice.sourceInstanceId = "me-leader";
    std::vector<engine::PendingEffectTargetView> targets;
    for (const auto& id : ids) targets.push_back(sceneTarget(id, owner));
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(std::move(targets));
    return choice;
  }
};

}  // namespace zelk::test
