#include "game_scene/game_scene_controller.h"

namespace zelk::online::game_scene {

// DON!! clicks that answer a pending choice. Until those choices are handled here, a DON!!
// click is left to the screen, which treats it like a click on empty space.

bool GameSceneController::handleDonSelection(const SceneSelectableRef&, const std::vector<std::string>&, bool) {
  return false;
}

bool GameSceneController::moveAttachedDonAwaitsDon() const { return moveAttachedDonActive_; }

bool GameSceneController::resolvePendingDonAttachTarget(const std::vector<std::string>&, const std::string&, bool) {
  return false;
}

bool GameSceneController::resolveRestDonThenPowerTarget(const SceneSelectableRef&) { return false; }

void GameSceneController::syncMoveAttachedDonSelection() {
  if (!viewModel_ || !viewModel_->pendingEffectChoice()) moveAttachedDonActive_ = false;
}

}  // namespace zelk::online::game_scene
