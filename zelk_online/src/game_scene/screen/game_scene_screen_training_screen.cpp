// The match screen's side of the training tools: what they ask of the screen, and what
// the table reads of them.

#include <algorithm>

#include "game_scene/motion/motion_transaction.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/views/scene_side_menu.h"
#include "game_scene/views/scene_table_state.h"

namespace zelk::online::game_scene {

// Connects the training tools to the match screen in both directions. The tools act through the
// host methods, which look up the screen's current controller or online client on each call and
// fall back to null, false, an empty string or no action when there is none. Changes made through
// rebuild copy the tools' visibility into the screen state and then request a rebuild;
// syncTrainingAfterControllerChange makes the same copy but only reports whether something
// changed. fillTrainingTableInputs carries the tools' target, selection and hand visibility to the
// table.
bool trainingActionFlightsRunning(const motion::SceneMotionTransactions& transactions, const std::string& actionId) {
  return std::any_of(transactions.begin(), transactions.end(), [&](const motion::SceneMotionTransaction& transaction) {
    return transaction.actionId == actionId && transaction.hasOpenMotion();
  });
}

const SceneViewModel* GameSceneScreen::TrainingHost::viewModel() const {
  const auto* controller = screen_.state_.controller.get();
  return controller != nullptr ? controller->viewModel().get() : nullptr;
}

// The change runs at once, before the visibility is copied, so a change that opens or closes the
// tools is already reflected when the rebuild is requested.
void GameSceneScreen::TrainingHost::rebuild(const std::function<void()>& change) {
  change();
  // The pointer input and the table read the tools' visibility from the screen state.
  screen_.state_.trainingToolsVisible = screen_.trainingTools_.toolsVisible();
  screen_.requestRebuild();
}

std::string GameSceneScreen::TrainingHost::submitAction(const engine::GameAction& action) {
  auto* controller = screen_.state_.controller.get();
  return controller != nullptr ? controller->submitTableAction(action) : std::string{};
}

void GameSceneScreen::TrainingHost::clearControllerSelection() {
  if (auto* controller = screen_.state_.controller.get()) controller->clearSelection();
}

bool GameSceneScreen::TrainingHost::trainingOwnHandVisible() const {
  const auto* client = screen_.params_.onlineClient;
  return client != nullptr && client->trainingOwnHandVisible();
}

void GameSceneScreen::TrainingHost::hideTrainingHand() {
  if (auto* client = screen_.params_.onlineClient) client->hideTrainingHand();
}

bool GameSceneScreen::TrainingHost::connectionRecovering() const {
  const auto* client = screen_.params_.onlineClient;
  return client != nullptr && client->connectionRecovering();
}

void GameSceneScreen::TrainingHost::clearOtherLocalSelections() {
  screen_.pointer_.clearForTrainingToolsToggle();
  screen_.choices_.deckPackets().clearLocalArrangement();
  screen_.choices_.preparedHand().clearPreparedHandSelection();
  screen_.state_.hoveredCardId.reset();
  screen_.state_.pressedCardId.reset();
}

// Ends the mobile cost area selection and the blocker target choice, which
// clearOtherLocalSelections does not touch; neither method requests a rebuild directly.
void GameSceneScreen::TrainingHost::clearModesReplacedByTrainingTools() {
  screen_.state_.mobileCostAreaSelected = false;
  screen_.choices_.counterChain().cancelBlockerTargetChoice(false);
}

bool GameSceneScreen::TrainingHost::motionRunningFor(const std::string& actionId) const {
  // The probe may be unset, in which case no motion counts as running.
  return screen_.motionRunningProbe_ && screen_.motionRunningProbe_(actionId);
}

bool GameSceneScreen::syncTrainingAfterControllerChange() {
  bool changed = trainingTools_.syncAfterControllerChange();
  // Compared separately because the screen's copy can be out of step even when the tools report no
  // change of their own.
  if (state_.trainingToolsVisible != trainingTools_.toolsVisible()) {
    state_.trainingToolsVisible = trainingTools_.toolsVisible();
    changed = true;
  }
  return changed;
}

void GameSceneScreen::fillTrainingTableInputs(views::SceneTableInputs& inputs) const {
  inputs.trainingToolsActive = trainingTools_.toolsVisible();
  inputs.trainingTargetPlayerId = trainingTools_.trainingTargetPlayerId();
  inputs.trainingReplacementCandidateIds = trainingTools_.replacementTargetIds();
  // Without an online session these inputs keep the values the caller gave them.
  if (params_.onlineClient != nullptr && inputs.sessionIsOnlineClient) {
    inputs.trainingOpponentHandVisible = params_.onlineClient->trainingOpponentHandVisible();
    inputs.trainingHandViewRequestAwaited = params_.onlineClient->trainingOpponentHandViewRequested();
    // A request to see the player's hand waits in the menu: the table marks the menu.
    if (const auto* menu = params_.onlineClient->sideMenuClient()) {
      inputs.pendingHandViewRequest =
          menu->pendingSpectatorHandViewRequester().has_value() || menu->pendingTrainingHandViewRequester().has_value();
    }
  }
  const auto& selection = trainingTools_.selection();
  // With no selection the fields below stay as the caller passed them, so a reused struct would
  // keep its old selection.
  if (!selection) return;
  inputs.trainingSelectedIds = selection->instanceIds();
  inputs.trainingSelectionKeys = selection->presentationKeys();
  inputs.trainingSelectionZone = selection->zone;
  inputs.trainingSelectionSourceIndices = selection->sourceIndices();
  inputs.trainingPileSelected = selection->wholePile;
}

}  // namespace zelk::online::game_scene
