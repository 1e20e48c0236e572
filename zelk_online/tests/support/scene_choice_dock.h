#pragma once

// The table's action dock over one match screen, fed as a table build feeds it and wired
// to the screen's pending-choice flows, so a test presses the dock's rows by their labels.

#include <memory>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_choice.h"
#include "game_scene/views/scene_action_dock.h"
#include "game_scene/views/scene_table_children.h"
#include "game_scene/views/scene_table_state.h"

namespace zelk::test {

class SceneChoiceDock {
 public:
  SceneChoiceDock(online::game_scene::GameSceneScreen& screen, online::Scheduler& scheduler)
      : screen_(screen), dock_(*screen.controller(), scheduler) {
    online::game_scene::views::SceneActionDockHandlers handlers;
    auto* shown = &screen_;
    online::game_scene::GameSceneScreenChoices::fillDockHandlers(
        handlers, [shown](const std::function<void(online::game_scene::GameSceneScreenChoices&)>& step) {
          step(shown->pendingChoices());
        });
    dock_.setHandlers(handlers);
    refresh();
  }

  // One table build: the screen's choice presentation on the controller's model.
  void refresh() {
    namespace views = online::game_scene::views;
    auto* controller = screen_.controller();
    if (controller == nullptr || !controller->viewModel()) return;
    views::SceneTableInputs inputs;
    inputs.controller = controller;
    inputs.viewModel = controller->viewModel();
    inputs.session = screen_.activeSession();
    inputs.localHandOrder = screen_.state().localHandOrder;
    inputs.localDonOrder = screen_.state().localCostDonOrder;
    screen_.choicePresentation().fillTableInputs(inputs);
    const views::SceneTableTargeting targeting(views::sceneTableTargetingInput(inputs, {}));
    views::SceneActionDockInput input;
    input.targeting = targeting;
    input.lookedDeckOrderActive = inputs.lookedDeckOrderActive;
    dock_.setInput(input);
  }

  [[nodiscard]] std::vector<std::string> labels() {
    refresh();
    std::vector<std::string> out;
    auto* rows = dock_.items();
    for (int i = 0; i < rows->count(); ++i) {
      out.push_back(rows->row(i).value(QStringLiteral("label")).toString().toStdString());
    }
    return out;
  }

  // Presses the first row of that label; false when the dock has none.
  bool press(const std::string& label) {
    refresh();
    auto* rows = dock_.items();
    for (int i = 0; i < rows->count(); ++i) {
      const QVariantMap row = rows->row(i);
      if (row.value(QStringLiteral("label")).toString().toStdString() == label) {
        dock_.press(row.value(QStringLiteral("key")).toString());
        return true;
      }
    }
    return false;
  }

  [[nodiscard]] online::game_scene::views::SceneActionDockModel& model() { return dock_; }

 private:
  online::game_scene::GameSceneScreen& screen_;
  online::game_scene::views::SceneActionDockModel dock_;
};

}  // namespace zelk::test
