// Leaving a match screen: the three back guards, the return home and conceding. The room
// of a session is left exactly once.
#include "game_scene/screen/game_scene_screen.h"

#include <utility>

#include "game_scene/screen/local_self_dual_scene_host.h"
#include "localization/filled_texts.h"

namespace zelk::online::game_scene {

bool GameSceneScreen::canLeaveRoute() const {
  const bool panelOpen = state_.mobilePanelSide.has_value();
  switch (composition().exitGuard) {
    case GameScenePageComposition::ExitGuard::local: {
      if (panelOpen || state_.branchReplaySession != nullptr) return false;
      const auto model = state_.controller ? state_.controller->viewModel() : nullptr;
      return (model && model->status == engine::GameStatus::finished) || state_.localExitConfirmed;
    }
    case GameScenePageComposition::ExitGuard::embedded:
      return !panelOpen;
    case GameScenePageComposition::ExitGuard::online:
      return !state_.requiresConcedeToExit && !panelOpen;
  }
  return false;
}

void GameSceneScreen::requestBack() {
  if (!shown()) return;
  // The seat shown first closes what covers its own table.
  if (dualHost_ && dualHost_->seatCount() > 0 && dualHost_->seat(dualHost_->visibleIndex()).dismissSceneSurfaceForBack()) {
    return;
  }
  const bool leave = canLeaveRoute();
  if (leave) environment_.leaveRoute();
  handleBackAttempt(leave);
}

void GameSceneScreen::handleBackAttempt(bool routeLeft) {
  if (!shown()) return;
  switch (composition().exitGuard) {
    case GameScenePageComposition::ExitGuard::local:
      if (routeLeft || dismissSceneSurfaceForBack()) return;
      if (state_.branchReplaySession != nullptr) {
        // Back in a branch returns to the replay instead of leaving.
        confirmAndReturnToReplay();
        return;
      }
      confirmLocalExit([this, alive = aliveToken()](bool confirmed) {
        const auto token = alive.lock();
        if (!confirmed || !token || !*token || !shown()) return;
        state_.localExitConfirmed = true;
        requestRebuild();
        leaveRoomOnce();
        environment_.leaveRoute();
      });
      return;
    case GameScenePageComposition::ExitGuard::embedded:
      if (!routeLeft) dismissSceneSurfaceForBack();
      return;
    case GameScenePageComposition::ExitGuard::online:
      if (routeLeft) {
        leaveRoomAfterRouteRemoval();
        return;
      }
      if (!dismissSceneSurfaceForBack() && state_.controller && state_.controller->requiresConcedeToExit()) {
        handleBlockedRoutePop();
      }
      return;
  }
}

bool GameSceneScreen::dismissSceneSurfaceForBack() {
  if (environment_.keyboardUp()) {
    environment_.hideKeyboard();
    return true;
  }
  // A panel already closing covers nothing any more.
  const auto panelIs = [this](SceneMobilePanelSide side) {
    return !state_.mobilePanelClosing && state_.mobilePanelSide == side;
  };
  for (const auto side : {SceneMobilePanelSide::reveal, SceneMobilePanelSide::bottomUtility}) {
    if (!panelIs(side)) continue;
    closeMobilePanel(side);
    return true;
  }
  if (state_.startDrawerOpen || panelIs(SceneMobilePanelSide::history)) {
    closeHistory();
    return true;
  }
  if (state_.endDrawerOpen || panelIs(SceneMobilePanelSide::menu)) {
    closeMenu();
    return true;
  }
  return false;
}

void GameSceneScreen::confirmLocalExit(std::function<void(bool)> answer) {
  const auto model = state_.controller ? state_.controller->viewModel() : nullptr;
  if (!activeSessionIsLocal() || (model && model->status == engine::GameStatus::finished)) {
    answer(true);
    return;
  }
  environment_.confirm(
      {.title = appTextKey("Leave this match?"),
       .text = appTextKey("This local match will be lost."),
       .confirmLabel = appTextKey("Leave")},
      std::move(answer));
}

void GameSceneScreen::leaveForRoom(std::function<void(bool)> done) {
  confirmLocalExit([this, alive = aliveToken(), done = std::move(done)](bool confirmed) {
    const auto token = alive.lock();
    if (!token || !*token || !shown()) return;
    if (confirmed) leaveSceneAndReturnHome();
    done(confirmed);
  });
}

void GameSceneScreen::handleBlockedRoutePop() {
  if (state_.pendingConcedeActionId || state_.concedeDialogOpen || dismissSceneSurfaceForBack()) return;
  confirmConcedeAndLeave();
}

void GameSceneScreen::confirmConcedeAndLeave() {
  askToConcede({.title = appTextKey("Concede and leave?"),
                .text = appTextKey("This will concede the match. You will return Home after the server confirms it."),
                .confirmLabel = appTextKey("Concede"),
                .confirmKey = "game-scene-confirm-concede-exit"},
               true);
}

// The one concession dialog of both exits: nothing while one is open or a concession waits.
// Leaving remembers the concession, so that the screen goes home once the match is over.
void GameSceneScreen::askToConcede(const SceneConfirmation& dialog, bool leave) {
  if (state_.concedeDialogOpen || state_.pendingConcedeActionId || !state_.controller ||
      !state_.controller->canConcede()) {
    return;
  }
  state_.concedeDialogOpen = true;
  environment_.confirm(dialog, [this, leave, alive = aliveToken()](bool confirmed) {
    const auto token = alive.lock();
    if (!token || !*token) return;
    state_.concedeDialogOpen = false;
    if (!confirmed || !shown() || !state_.controller || !state_.controller->canConcede()) return;
    const std::string actionId = state_.controller->concede();
    if (leave && !actionId.empty() && shown()) {
      state_.pendingConcedeActionId = actionId;
      requestRebuild();
    }
  });
}

void GameSceneScreen::leaveRoomAfterRouteRemoval() {
  if (state_.roomLeft) return;
  state_.roomLeft = true;
  GameSceneSession* session = state_.activeSession;
  if (session == nullptr) return;
  if (environment_.routeAboveFirst()) {
    // The session outlives the screen's route: it belongs to the opener.
    environment_.afterRouteRemoved([session] { session->leaveRoom(); });
  } else {
    session->leaveRoom();
  }
}

void GameSceneScreen::leaveRoomOnce() {
  if (state_.roomLeft || state_.activeSession == nullptr) return;
  state_.roomLeft = true;
  state_.activeSession->leaveRoom();
}

void GameSceneScreen::leaveSceneAndReturnHome() {
  if (!activeSessionIsLocal()) {
    if (environment_.routeAboveFirst()) {
      environment_.popToFirstRoute();
      leaveRoomAfterRouteRemoval();
    } else {
      leaveRoomOnce();
    }
    return;
  }
  leaveRoomOnce();
  if (!shown()) return;
  state_.localExitConfirmed = true;
  state_.branchReplaySession = nullptr;
  requestRebuild();
  afterFrame([this] { environment_.popToFirstRoute(); });
}

void GameSceneScreen::backToHome() {
  if (const auto replacement = params_.onBackToHome) {
    replacement();
    return;
  }
  // A match under way against someone is left only by conceding it, whichever way home the
  // player took: the way home asks as the back button does. Before the first player is
  // chosen there is nothing to concede, and the room is simply left.
  const auto room = state_.activeSession != nullptr ? state_.activeSession->room() : std::nullopt;
  const bool matchUnderWay = (room && room->matchStarted) || (state_.controller && state_.controller->viewModel());
  if (matchUnderWay && state_.controller && state_.controller->requiresConcedeToExit()) {
    handleBlockedRoutePop();
    return;
  }
  leaveSceneAndReturnHome();
}

void GameSceneScreen::concede() {
  if (!state_.controller) return;
  if (!activeSessionIsLocal()) {
    confirmConcede();
    return;
  }
  if (state_.controller->viewModel()) {
    state_.controller->concede();
    return;
  }
  leaveSceneAndReturnHome();
}

// A match played against someone is conceded from the menu as from the back button: only once
// the player said so. The menu's concede keeps the table, which then shows the result.
void GameSceneScreen::confirmConcede() {
  askToConcede({.title = appTextKey("Concede the match?"),
                .text = appTextKey("This will concede the match."),
                .confirmLabel = appTextKey("Concede"),
                .confirmKey = "game-scene-confirm-concede"},
               false);
}

void GameSceneScreen::handleEmbeddedLocalSelfBack() {
  if (state_.branchReplaySession != nullptr) {
    leaveSceneAndReturnHome();
    return;
  }
  confirmLocalExit([this, alive = aliveToken()](bool confirmed) {
    const auto token = alive.lock();
    if (confirmed && token && *token && shown()) leaveSceneAndReturnHome();
  });
}

}  // namespace zelk::online::game_scene
