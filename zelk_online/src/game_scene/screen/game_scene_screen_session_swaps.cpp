// A finished live match turning into its replay, and a replay frame played on as a local game.
#include "game_scene/screen/game_scene_screen.h"

#include <exception>
#include <utility>

#include "game_scene/screen/local_self_dual_scene_host.h"
#include "localization/filled_texts.h"
#include "settings/ui_preferences_controller.h"

namespace zelk::online::game_scene {
namespace {

constexpr const char* replayPreparationFailed = "Replay preparation failed.";
const std::string branchFailurePrefix = "Could not play from this replay frame: ";

// The position comes whole from the server: a local game is made of it only when it names
// two distinct players and its turn and combat point at them.
std::optional<std::string> branchStateFault(const engine::GameState& state) {
  // The checks run in order and the first failure names the fault; std::nullopt means the position
  // can be played. The size test has to stay first, because front() and back() may not be read on
  // an empty list.
  if (state.players.size() != 2) return "the position does not hold two players";
  const std::string& first = state.players.front().playerId;
  const std::string& second = state.players.back().playerId;
  if (first.empty() || second.empty() || first == second) return "the position does not hold two distinct players";
  const auto known = [&](const std::string& id) { return id == first || id == second; };
  // A missing active player or a missing combat passes; only a name that is present has to be one
  // of the two. With players A and B, a combat of A against C is refused.
  if (state.activePlayerId && !known(*state.activePlayerId)) return "the active player is not in the position";
  if (state.combat && (!known(state.combat->attackerPlayerId) || !known(state.combat->defenderPlayerId))) {
    return "the combat names a player who is not in the position";
  }
  return std::nullopt;
}

}  // namespace

// True while the finished match's replay is still to come: the client holds no prepared copy, and
// the status is preparing or not known yet. Any other status gives false, and so does a match
// already left for a new room.
bool GameSceneScreen::waitingForReplayReady() const {
  if (!activeSessionIsOnlineClient() || !state_.controller) return false;
  const auto model = state_.controller->viewModel();
  if (!model || model->status != engine::GameStatus::finished) return false;
  const auto snapshot = state_.activeSession->snapshot();
  if (!snapshot || !snapshot->replayId || snapshot->replayId->empty()) return false;
  if (snapshot->replayId == state_.rematchLeftReplayId) return false;
  if (params_.onlineClient->hasPreparedLiveReplay(*snapshot->replayId)) return false;
  // The client's own status comes first; the one in the snapshot serves when the client has none.
  auto status = params_.onlineClient->replayStatusFor(*snapshot->replayId);
  if (!status) status = snapshot->replayStatus;
  return !status || *status == protocol::OnlineReplayStatus::preparing;
}

// For a finished match this swaps at once if the client already holds the replay, records a
// failure, or starts a download. It can be called repeatedly: preparingReplay stops a second
// download, and a replay still being prepared returns with nothing changed.
void GameSceneScreen::maybePrepareReplay() {
  if (!shown() || state_.preparingReplay || !activeSessionIsOnlineClient() || !state_.controller) return;
  const auto model = state_.controller->viewModel();
  if (!model || model->status != engine::GameStatus::finished) return;
  const auto snapshot = state_.activeSession->snapshot();
  if (!snapshot || !snapshot->replayId || snapshot->replayId->empty()) return;
  if (snapshot->replayId == state_.rematchLeftReplayId) return;
  const std::string replayId = *snapshot->replayId;
  SceneOnlineClient& client = *params_.onlineClient;

  // The swap comes with the match's last action: the result the live table would have shown
  // stands over the replay's final frame instead, until the player moves the replay.
  const auto swapTo = [this, &client, rankedResult = snapshot->rankedResult,
                       endReason = snapshot->endReason](protocol::OnlineReplayData data) {
    // state_ owns the replay session, and it must be stored before the swap because activeSession
    // is just a pointer to it.
    state_.preparedReplaySession = std::make_unique<ReplayGameSession>(
        environment_.scheduler(), std::move(data),
        ReplayGameSession::Clients{.liveClient = &client.replaySessionClient(), .openedFromLiveMatch = true});
    state_.preparedReplaySession->holdMatchResult(rankedResult, endReason);
    replaceSceneSession(*state_.preparedReplaySession);
    stopFollowingLiveRoom();
    const auto room = params_.session->room();
    // Set after stopFollowingLiveRoom, which clears both fields. The id tells a new room from the
    // old one; the whole view reveals a change inside the same room.
    state_.replayRoomId = room ? std::optional(room->roomId) : std::nullopt;
    state_.replayRoomSeen = room;
    state_.liveRoomListener = params_.session->addListener([this] { followLiveMatchIntoNewRoom(); });
  };

  if (auto recorded = client.takePreparedLiveReplay(replayId)) {
    try {
      swapTo(std::move(*recorded));
    } catch (const std::exception& error) {
      state_.replayPreparationError = error.what();
      requestRebuild();
    }
    return;
  }
  auto status = client.replayStatusFor(replayId);
  if (!status) status = snapshot->replayStatus;
  if (!status || *status == protocol::OnlineReplayStatus::preparing) return;
  if (*status == protocol::OnlineReplayStatus::failed) {
    // The text is set once. Without this test each later call for a failed replay would request
    // another rebuild.
    if (!state_.replayPreparationError) {
      state_.replayPreparationError = replayPreparationFailed;
      requestRebuild();
    }
    return;
  }
  state_.preparingReplay = true;
  state_.replayPreparationError.reset();
  requestRebuild();
  const GameSceneSession* live = state_.activeSession;
  client.getReplay(replayId, [this, alive = aliveToken(), live, swapTo](const protocol::OnlineReplayData* replay,
                                                                        const std::string& error) {
    const auto token = alive.lock();
    if (!token || !*token || !shown()) return;
    // The address is only compared, not followed. If the scene moved to another session during the
    // download, the answer is dropped, yet preparingReplay is still cleared below so that a later
    // replay can be fetched.
    if (state_.activeSession == live) {
      try {
        if (replay != nullptr) {
          swapTo(*replay);
        } else {
          state_.replayPreparationError = error;
        }
      } catch (const std::exception& failure) {
        state_.replayPreparationError = failure.what();
      }
    }
    state_.preparingReplay = false;
    requestRebuild();
  });
}

// Runs as a listener on the live session while its finished match is shown as a replay. It acts
// only while that prepared replay is the active session, and takes the scene back to the live
// session once a room with another id appears.
void GameSceneScreen::followLiveMatchIntoNewRoom() {
  if (!shown() || params_.session == nullptr || !state_.preparedReplaySession ||
      state_.activeSession != state_.preparedReplaySession.get()) {
    return;
  }
  const auto room = params_.session->room();
  if (!room || room->roomId == state_.replayRoomId) {
    // The same room, changed (the opponent left it, or asked for a rematch): the replay's
    // dock reads it.
    if (room != state_.replayRoomSeen) {
      state_.replayRoomSeen = room;
      requestRebuild();
    }
    return;
  }
  stopFollowingLiveRoom();
  std::unique_ptr<ReplayGameSession> prepared = std::move(state_.preparedReplaySession);
  // Remembering the id keeps maybePrepareReplay from swapping back into the replay just left if
  // the live session still shows the finished match.
  state_.rematchLeftReplayId = prepared->data().summary.replayId;
  replaceSceneSession(*params_.session);
  // Disposed last: replaceSceneSession has by now released the controller that ran over it, and
  // the local pointer kept it alive until here.
  prepared->dispose();
}

void GameSceneScreen::stopFollowingLiveRoom() {
  // The exchange empties the slot first, so a second call finds no listener to remove.
  if (const auto listener = std::exchange(state_.liveRoomListener, std::nullopt); listener && params_.session) {
    params_.session->removeListener(*listener);
  }
  state_.replayRoomId.reset();
  state_.replayRoomSeen.reset();
}

// The old controller is released before activeSession changes, and the new one is created after
// it. The reset counter and rewind revision are read from the new session, so its present values
// count as already seen. The caller keeps ownership of the session.
void GameSceneScreen::replaceSceneSession(GameSceneSession& session) {
  resetMobilePanels();
  releaseController();
  state_.activeSession = &session;
  state_.roomLeft = false;
  state_.pendingConcedeActionId.reset();
  state_.concedeLeaveScheduled = false;
  state_.localSelfResetCounter = localResetCounterOf(session);
  state_.seenTrainingRewindRevision = trainingRewindRevisionOf(session);
  createController();
  clearSceneForReplaySeek();
  if (shown()) requestRebuild();
}

void GameSceneScreen::clearSceneForReplaySeek() {
  pointer_.clearForReplaySeek();
  choices_.clearForReplaySeek();
  state_.laneOrderMatchId.reset();
  state_.localHandOrder.clear();
  state_.localCostDonOrder.clear();
}

void GameSceneScreen::playReplayFromHere(ReplayGameSession& replay) {
  if (!shown() || state_.loadingBranchPosition || !replay.canPlayFromHere() || params_.onlineClient == nullptr) return;
  const auto frame = replay.playableBranchFrame();
  if (!frame) return;
  // Playback stops before the request, so the replay does not run on while the position of the
  // chosen frame is loading.
  if (replay.isPlaying()) replay.togglePlayback();
  state_.loadingBranchPosition = true;
  requestRebuild();
  params_.onlineClient->getReplayBranchState(
      replay.data().summary.replayId, frame->serverActionSequence,
      [this, alive = aliveToken(), replayAddress = &replay](const protocol::OnlineReplayBranchState* branch,
                                                            const std::string& error) {
        const auto token = alive.lock();
        if (!token || !*token || !shown()) return;
        // The replay is used again only if its address is still the active session. On failure,
        // success or a changed session alike, the loading flag is cleared afterwards, or the next
        // request would be turned away.
        if (branch == nullptr) {
          environment_.reportError(branchFailurePrefix + error);
        } else if (state_.activeSession == replayAddress) {
          startBranch(*replayAddress, *branch);
        }
        state_.loadingBranchPosition = false;
        requestRebuild();
      });
}

void GameSceneScreen::startBranch(ReplayGameSession& replay, const protocol::OnlineReplayBranchState& branch) {
  if (const auto fault = branchStateFault(branch.state)) {
    environment_.reportError(branchFailurePrefix + *fault);
    return;
  }
  const auto& summary = replay.data().summary;
  engine::OrderedMap<std::string, std::string> playmats;
  const std::string stored =
      params_.uiPreferences != nullptr ? params_.uiPreferences->playmatId().toStdString() : defaultPlaymatId;
  // Later entries win: the stored playmat for the own side and the default for the opponent are
  // fallbacks, replaced by whatever the branch names for either player.
  playmats = playmats.set(summary.selfPlayerId, stored);
  playmats = playmats.set(summary.opponentPlayerId, defaultPlaymatId);
  for (const auto& [playerId, playmatId] : branch.playmatIdsByPlayerId) playmats = playmats.set(playerId, playmatId);
  std::unique_ptr<battle::LocalSelfGameSession> local;
  try {
    // Creation may throw, so it comes before any change to state_: on failure the replay simply
    // stays on screen.
    local = battle::LocalSelfGameSession::fromReplayState(environment_.scheduler(), std::move(playmats),
                                                         branch.serverActionSequence, branch.state);
  } catch (const std::exception& error) {
    environment_.reportError(branchFailurePrefix + error.what());
    return;
  }
  // The replay lives on behind the branch and is only pointed at; returnToReplay uses this pointer
  // to find its way back.
  state_.branchReplaySession = &replay;
  state_.branchLocalSession = std::move(local);
  replaceSceneSession(*state_.branchLocalSession);
}

void GameSceneScreen::returnToReplay() {
  if (state_.branchReplaySession == nullptr) return;
  ReplayGameSession* replay = std::exchange(state_.branchReplaySession, nullptr);
  // Moved to a local so the branch outlives the swap and is disposed once the scene runs on the
  // replay again.
  std::unique_ptr<battle::LocalSelfGameSession> branch = std::move(state_.branchLocalSession);
  // The seats run over the branch: they end before it does.
  if (dualHost_) {
    dualHost_->dispose();
    dualHost_.reset();
  }
  replaceSceneSession(*replay);
  if (branch) branch->dispose();
}

void GameSceneScreen::confirmAndReturnToReplay() {
  environment_.confirm({.title = appTextKey("Return to replay?"),
                        .text = appTextKey("This replay branch will be lost."),
                        .confirmLabel = appTextKey("Return")},
                       [this, alive = aliveToken()](bool confirmed) {
                         // The answer may arrive after the screen has gone, so the token is
                         // checked before any member is used.
                         const auto token = alive.lock();
                         if (confirmed && token && *token && shown()) returnToReplay();
                       });
}

}  // namespace zelk::online::game_scene
