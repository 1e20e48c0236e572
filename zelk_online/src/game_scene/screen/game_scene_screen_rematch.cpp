// Local history steps and rematch: the screen picks the session each one goes to.
#include "game_scene/screen/game_scene_screen.h"

namespace zelk::online::game_scene {

void GameSceneScreenPeriphery::navigateLocalHistory(bool back, bool wholeTurn) {
  auto* history = dynamic_cast<LocalSelfHistorySession*>(screen_.state_.activeSession);
  if (history == nullptr || !screen_.state_.controller) return;
  const bool possible = back ? (wholeTurn ? history->canUndoTurn() : history->canUndo())
                             : (wholeTurn ? history->canRedoTurn() : history->canRedo());
  if (!possible) return;
  // The step's changes are shown at once, without card flights, for one frame.
  screen_.state_.motionResetActive = true;
  changed();
  screen_.state_.controller->clearSelection();
  screen_.clearSceneForReplaySeek();
  if (back) {
    wholeTurn ? history->undoTurn() : history->undo();
  } else {
    wholeTurn ? history->redoTurn() : history->redo();
  }
  screen_.afterFrame([this] {
    screen_.state_.motionResetActive = false;
    changed();
  });
}

void GameSceneScreenPeriphery::requestRematch() {
  auto& state = screen_.state_;
  auto* replay = dynamic_cast<ReplayGameSession*>(state.activeSession);
  const auto& params = screen_.params_;
  const bool liveKnown =
      params.onlineClient != nullptr && params.session != nullptr && params.onlineClient->liveSession() == params.session;
  if (replay != nullptr && replay->openedFromLiveMatch() && liveKnown && replay != params.session) {
    replay->requestRematch();
    // The screen follows the live client into its next match; the replay ends with the swap.
    state.rematchLeftReplayId = replay->data().summary.replayId;
    screen_.stopFollowingLiveRoom();
    std::unique_ptr<ReplayGameSession> prepared = std::move(state.preparedReplaySession);
    screen_.replaceSceneSession(*params.session);
    if (prepared) prepared->dispose();
    return;
  }
  if (state.activeSession != nullptr) state.activeSession->requestRematch();
}

}  // namespace zelk::online::game_scene
