#include "game_scene/game_scene_controller.h"

namespace zelk::online::game_scene {

// Where a click meets the open pending effect choice. Until the choice operations exist
// no click is taken by a choice, so it falls through to the ordinary selection.

bool GameSceneController::selectDirectEffectModeForCard(const SceneSelectableRef&) { return false; }

bool GameSceneController::choosePendingInstance(const SceneSelectableRef&, engine::PendingEffectChoiceZone) {
  return false;
}

bool GameSceneController::handlePendingHandCardSecondaryTap(const std::string&) { return false; }

bool GameSceneController::handleRevealedCardSecondaryTap(const SceneSelectableRef&) { return false; }

std::optional<engine::GameAction> GameSceneController::resolvePendingEffectFromHint(
    const engine::GameActionHint&) const {
  return std::nullopt;
}

void GameSceneController::syncPendingMultiTargetSelection() {
  const engine::PendingEffectChoiceView* choice = viewModel_ ? viewModel_->pendingEffectChoice() : nullptr;
  if (!choice || pendingMultiTargetEffectId_ != choice->pendingEffectId) {
    pendingMultiTargetEffectId_.reset();
    pendingMultiTargetIds_.clear();
  }
}

}  // namespace zelk::online::game_scene
