/*
 * Keeps the scene in step with the session and sends the player's actions to it. On a session
 * change it first settles the optimistic actions that have been answered, then rebuilds the scene
 * from the snapshot with the remaining ones folded in, and then notifies the listeners. Submitting
 * an action goes through the same steps itself, and a change that the session reports during the
 * call is held back until the call is over. Losing the snapshot empties the scene and the choices
 * tied to it.
 */
#include "game_scene/game_scene_controller.h"

#include <algorithm>
#include <exception>

#include "engine_errors.h"
#include "enum_names.h"
#include "game_scene/scene_optimistic_policy.h"
#include "online/online_errors.h"

namespace zelk::online::game_scene {

using engine::GameAction;
using engine::GameActionType;

namespace {

// Rethrows the stored exception to find its type. Handlers are tried from top to bottom, so the
// two distinct StateError types stand before std::exception to get their prefix.
std::string failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const StateError& error) {
    return std::string("Bad state: ") + error.what();
  } catch (const engine::StateError& error) {
    return std::string("Bad state: ") + error.what();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown error.";
  }
}

}  // namespace

// ---- SceneSelectionState

const SceneSelectionState& SceneSelectionState::empty() {
  static const SceneSelectionState none;
  return none;
}

// A clear flag beats a value given for the same field: clearHand together with a hand id leaves no
// hand card selected. selectedOwnBoardIsLeader is handled apart, so clearOwnBoard does not change
// it.
SceneSelectionState SceneSelectionState::copyWith(const Changes& changes) const {
  SceneSelectionState copy = *this;
  if (changes.clearHand) {
    copy.selectedHandInstanceId.reset();
  } else if (changes.selectedHandInstanceId) {
    copy.selectedHandInstanceId = changes.selectedHandInstanceId;
  }
  if (changes.clearOwnBoard) {
    copy.selectedOwnBoardInstanceId.reset();
  } else if (changes.selectedOwnBoardInstanceId) {
    copy.selectedOwnBoardInstanceId = changes.selectedOwnBoardInstanceId;
  }
  if (changes.selectedOwnBoardIsLeader) copy.selectedOwnBoardIsLeader = *changes.selectedOwnBoardIsLeader;
  if (changes.clearDon) {
    copy.selectedDonIds.clear();
  } else if (changes.selectedDonIds) {
    copy.selectedDonIds = *changes.selectedDonIds;
  }
  return copy;
}

// ---- construction and lifecycle

GameSceneController::GameSceneController(TidewakeCardsById cardsById, GameSceneSession& session,
                                         Scheduler& scheduler, ActionSubmitted onActionSubmitted)
    : cardsById_(std::move(cardsById)),
      session_(session),
      scheduler_(scheduler),
      onActionSubmitted_(std::move(onActionSubmitted)),
      selection_(SceneSelectionState::empty()) {
  sessionListener_ = session_.addListener([this] { handleClientChanged(); });
  rebuild();
}

GameSceneController::~GameSceneController() { dispose(); }

void GameSceneController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The session's callback holds this, so it has to be taken out before the controller goes away.
  // The same holds for the scheduled task cancelled below.
  if (sessionListener_) session_.removeListener(*sessionListener_);
  sessionListener_.reset();
  preferredDonOrdersByPlayerId_ = {};
  lifeLookRetentionTask_.cancel();
  listeners_.clear();
}

std::string GameSceneController::actingPlayerId() const {
  if (auto playerId = session_.playerId()) return *playerId;
  if (auto snapshot = session_.snapshot()) return snapshot->view.viewerPlayerId;
  return "";
}

void GameSceneController::setError(std::string text) { errorText_ = std::move(text); }

// ---- session changes, settlement and rebuild

void GameSceneController::handleClientChanged() {
  if (disposed_) return;
  // The session may report a change from inside its submitAction. The new action's id is not known
  // and its optimistic entry not yet stored at that point, so a settlement run now could not find
  // it.
  if (submitting_) {
    sessionChangedWhileSubmitting_ = true;
    return;
  }
  consumeClientActionSettlement();
  rebuild();
  notify();
}

void GameSceneController::consumeClientActionSettlement() {
  const auto accepted = session_.lastAcceptedAction();
  const auto rejected = session_.lastRejectedAction();
  const std::optional<std::string> acceptedId = accepted ? accepted->actionId : std::nullopt;
  const std::optional<std::string> rejectedId = rejected ? rejected->actionId : std::nullopt;
  // The first test matters: without it, no pending concede and no acknowledged id would compare
  // equal as two empty optionals.
  if (pendingConcedeActionId_ && (pendingConcedeActionId_ == acceptedId || pendingConcedeActionId_ == rejectedId)) {
    pendingConcedeActionId_.reset();
  }
  // Both acknowledgements settle their own entries: a rejection stays the session's last
  // one while later actions are accepted, and must not keep those accepted actions folded
  // again over a state that already holds them.
  for (const auto* settled : {&rejectedId, &acceptedId}) {
    if (!*settled || (*settled)->empty()) continue;
    std::erase_if(optimisticActions_,
                  [&](const SceneOptimisticState& entry) { return entry.actionId == **settled; });
  }
  // Catches entries whose own acknowledgement was not seen, for instance because a later one
  // replaced it. Once the session waits for nothing, an entry made at sequence 7 is dropped under
  // a snapshot at 9, while one made at 9 stays. Without a snapshot the limit is 0.
  if (!optimisticActions_.empty() && session_.pendingActionIds().empty()) {
    const auto snapshot = session_.snapshot();
    const std::int64_t sequence = snapshot ? snapshot->serverActionSequence : 0;
    std::erase_if(optimisticActions_,
                  [&](const SceneOptimisticState& entry) { return entry.serverActionSequence < sequence; });
  }
}

SceneMotionAcknowledgement GameSceneController::motionActionForSnapshot(
    const protocol::OnlineMatchSnapshot& snapshot) const {
  // Only an acknowledgement with exactly the snapshot's sequence explains how that snapshot came
  // about; an older one would animate a past action again. The player's own action is tried first,
  // and an action type the enum does not know is passed over.
  for (const auto& ack : {session_.lastAcceptedAction(), session_.lastOpponentAction()}) {
    if (!ack || ack->serverActionSequence != snapshot.serverActionSequence) continue;
    const auto type = engine::enumFromName<GameActionType>(ack->actionType);
    if (!type) continue;
    return SceneMotionAcknowledgement{
        .actionId = ack->actionId, .actionType = type, .playerId = ack->playerId, .action = ack->action};
  }
  return {};
}

void GameSceneController::rebuild() {
  const auto snapshot = session_.snapshot();
  // Without a snapshot there is no scene, so the state tied to one is dropped. The selection, the
  // error text and a pending concede are left as they are.
  if (!snapshot) {
    viewModel_.reset();
    lastMatchId_.reset();
    pendingMultiTargetEffectId_.reset();
    pendingMultiTargetIds_.clear();
    moveAttachedDonState_.reset();
    pendingReplacementHandInstanceId_.reset();
    preferredDonOrdersByPlayerId_ = {};
    optimisticActions_.clear();
    return;
  }
  const SceneMotionAcknowledgement acknowledgement = motionActionForSnapshot(*snapshot);
  const auto& ownHints = snapshot->view.lifeLookReturnMotionHints;
  // Hints in the snapshot win. The retained ones fill in when a further snapshot without hints
  // arrives before the frame has been shown, so that the motion is not lost.
  const ImmutableList<engine::LifeLookReturnMotionHint> hints =
      ownHints.empty() ? retainedLifeLookReturnHints_ : ImmutableList<engine::LifeLookReturnMotionHint>{};
  const auto rejected = session_.lastRejectedAction();
  auto next = std::make_shared<const SceneViewModel>(SceneViewModel::fromSnapshot(
      cardsById_, optimisticActions_, session_.privateHandsByPlayerId(),
      rejected ? rejected->actionId : std::nullopt, acknowledgement, *snapshot, hints));
  // The remembered DON!! orders belong to one match. On the first snapshot lastMatchId_ is unset,
  // which also counts as a change.
  if (next->matchId != lastMatchId_) {
    lastMatchId_ = next->matchId;
    preferredDonOrdersByPlayerId_ = {};
  }
  viewModel_ = std::move(next);
  retainLifeLookReturnMotionHintsForFrame(ownHints);
  syncPendingMultiTargetSelection();
  syncMoveAttachedDonSelection();
  syncCharacterReplacementSelection();
}

void GameSceneController::retainLifeLookReturnMotionHintsForFrame(
    const ImmutableList<engine::LifeLookReturnMotionHint>& hints) {
  if (hints.empty()) return;
  retainedLifeLookReturnHints_ = hints;
  // Ties the callback to these hints. If hints arrive twice before the callback runs, a callback
  // made for generation 1 finds 2 and leaves the newer hints alone.
  const std::int64_t generation = ++lifeLookRetentionGeneration_;
  lifeLookRetentionTask_ = scheduler_.afterNextFrame([this, generation] {
    if (generation == lifeLookRetentionGeneration_) retainedLifeLookReturnHints_ = {};
  });
}

void GameSceneController::syncCharacterReplacementSelection() {
  // A waiting replacement lasts only as long as its hand card is both selected and still in need
  // of a character to replace.
  if (!pendingReplacementHandInstanceId_) return;
  if (selection_.selectedHandInstanceId != pendingReplacementHandInstanceId_ ||
      !handCardNeedsCharacterReplacement(*pendingReplacementHandInstanceId_)) {
    pendingReplacementHandInstanceId_.reset();
  }
}

// ---- submission

std::string GameSceneController::submitAction(const GameAction& action) {
  // The snapshot, the mode and the scene are taken before the session is called, because the call
  // may change the session's state. The shared pointer keeps the old scene alive for the callback.
  const auto snapshot = session_.snapshot();
  const SceneOptimisticMode mode = optimisticModeForAction(action, viewModel_.get());
  const std::shared_ptr<const SceneViewModel> previous = viewModel_;
  submitting_ = true;
  try {
    const std::string actionId = session_.submitAction(action);
    errorText_.reset();
    if (action.type == GameActionType::concede) pendingConcedeActionId_ = actionId;
    if (action.type == GameActionType::resolvePendingEffect || action.type == GameActionType::declinePendingEffect) {
      pendingMultiTargetEffectId_.reset();
      pendingMultiTargetIds_.clear();
    }
    if (mode == SceneOptimisticMode::project) {
      optimisticActions_.push_back({actionId, action, snapshot ? snapshot->serverActionSequence : 0});
    }
    // Runs while viewModel_ and the selection are still the old ones; the rebuild follows below.
    if (onActionSubmitted_) onActionSubmitted_(action, previous, actionId);
    selection_ = SceneSelectionState::empty();
    pendingReplacementHandInstanceId_.reset();
    submitting_ = false;
    // Must come after the optimistic entry is stored: if the session has already answered the
    // action, the entry is removed here before the rebuild folds it in.
    if (std::exchange(sessionChangedWhileSubmitting_, false)) consumeClientActionSettlement();
    rebuild();
    notify();
    return actionId;
  } catch (...) {
    // When the session refuses the action, the selection is not cleared here, so the player can
    // try again from the same state. The submitting flag has to be lowered on this path too, or
    // later session changes would be held back for good.
    const auto failure = std::current_exception();
    submitting_ = false;
    if (std::exchange(sessionChangedWhileSubmitting_, false)) consumeClientActionSettlement();
    errorText_ = failureText(failure);
    rebuild();
    notify();
    return "";
  }
}

// ---- conceding and the error text

std::string GameSceneController::concede() {
  const std::string playerId = actingPlayerId();
  if (playerId.empty()) {
    setError("Cannot concede without a connected player.");
    notify();
    return "";
  }
  return submitAction(GameAction{.type = GameActionType::concede, .playerId = playerId, .activate = true});
}

bool GameSceneController::canConcede() const {
  if (session_.isSpectatorSession() || session_.replayContext()) return false;
  if (viewModel_ && viewModel_->status == engine::GameStatus::finished) return false;
  const auto room = session_.room();
  if (room && room->closed) return false;
  if (pendingConcedeActionId_) return false;
  return (room && (room->matchStarted || room->waitingForHostFirstPlayerChoice)) || viewModel_ != nullptr;
}

// Differs from canConcede in two ways: a local self session never requires a concede, and a
// concede still waiting for its answer does not lift the requirement.
bool GameSceneController::requiresConcedeToExit() const {
  if (session_.isLocalSelfSession() || session_.isSpectatorSession() || session_.replayContext()) return false;
  if (viewModel_ && viewModel_->status == engine::GameStatus::finished) return false;
  const auto room = session_.room();
  if (room && room->closed) return false;
  return (room && (room->matchStarted || room->waitingForHostFirstPlayerChoice)) || viewModel_ != nullptr;
}

void GameSceneController::clearSelection() {
  selection_ = SceneSelectionState::empty();
  pendingMultiTargetEffectId_.reset();
  pendingMultiTargetIds_.clear();
  pendingReplacementHandInstanceId_.reset();
  notify();
}

void GameSceneController::clearLocalError() {
  if (!errorText_) return;
  errorText_.reset();
  notify();
}

}  // namespace zelk::online::game_scene
