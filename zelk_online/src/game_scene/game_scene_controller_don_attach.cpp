/*
 * Drives choices that attach DON!! cards to a card, from the first DON!! click to the submitted
 * answer. A choice is sorted into one of three kinds: a move of attached DON!!, which picks DON!!
 * first and a receiver second; an explicit pick of DON!!; or a simple attach, where the click on
 * the receiver picks the DON!! as well. Move picks live in moveAttachedDonState_ and explicit
 * picks in the shared selection_. A click on the receiver gathers the ids for its kind and hands
 * them to resolvePendingDonAttach, which checks them again, clears the local state and submits.
 */
#include <algorithm>
#include <unordered_set>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_id_lists.h"
#include "game_scene/scene_don_order.h"

namespace zelk::online::game_scene {

using engine::EffectDonAction;
using engine::PendingEffectChoiceIntent;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Stage = GameSceneController::MoveAttachedDonStage;

namespace {

bool isAttachAction(EffectDonAction action) {
  return action == EffectDonAction::attach || action == EffectDonAction::moveAttached ||
         action == EffectDonAction::attachToEachTarget;
}

// Looks at the leader and characters of each side, and yields null for an id found in neither. The
// pointer refers into the view model and is valid no longer than it.
const ScenePlayerView* sideHolding(const SceneViewModel& viewModel, const std::string& instanceId) {
  for (const auto* side : {&viewModel.self, &viewModel.opponent}) {
    if (side->leader.instanceId == instanceId ||
        std::any_of(side->characters.begin(), side->characters.end(),
                    [&](const SceneBoardCard& card) { return card.instanceId == instanceId; })) {
      return side;
    }
  }
  return nullptr;
}

}  // namespace

GameSceneController::MoveAttachedDonUiState GameSceneController::MoveAttachedDonUiState::copyWith(
    MoveAttachedDonStage nextStage, std::optional<std::vector<std::string>> donIds) const {
  MoveAttachedDonUiState copy = *this;
  copy.stage = nextStage;
  // A missing donIds keeps the current picks, while an empty vector replaces them with none.
  if (donIds) copy.selectedDonIds = std::move(*donIds);
  return copy;
}

// ---- kinds and limits of an attach choice

const engine::EffectDefinition* GameSceneController::donAttachEffectForChoice(const PendingEffectChoiceView& choice) const {
  if (choice.zone != PendingEffectChoiceZone::donAttach) return nullptr;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending) return nullptr;
  const engine::EffectDefinition* fallback = nullptr;
  for (const auto& effect : pending->ability.effects) {
    if (effect.type != engine::EffectType::donEffect || !isAttachAction(effect.donAction)) continue;
    // An attach effect with the choice's own selection key wins at once; otherwise the first
    // attach effect of the ability stands in for it. The returned pointer refers into the pending
    // effect and is not owned by the caller.
    if (effect.selectionKey == choice.selectionKey) return &effect;
    if (!fallback) fallback = &effect;
  }
  return fallback;
}

bool GameSceneController::isMoveAttachedDonChoice(const PendingEffectChoiceView& choice) const {
  if (choice.zone != PendingEffectChoiceZone::donAttach) return false;
  if (const auto* effect = donAttachEffectForChoice(choice)) return effect->donAction == EffectDonAction::moveAttached;
  // Without an effect definition the shape of the choice decides. Listed DON!! ids and not
  // progressive means a move; progressive with ids and no cost payment means an explicit pick;
  // progressive without ids, or as a cost payment, means a simple attach. The three tests do not
  // overlap, so a change to one has to be matched in the others.
  return !choice.validDonIds.empty() && !choice.progressive;
}

bool GameSceneController::isExplicitDonAttachChoice(const PendingEffectChoiceView& choice) const {
  if (choice.zone != PendingEffectChoiceZone::donAttach) return false;
  if (const auto* effect = donAttachEffectForChoice(choice)) {
    return effect->donAction == EffectDonAction::attach && effect->requiresDonSelection;
  }
  return !choice.validDonIds.empty() && choice.progressive && choice.intent != PendingEffectChoiceIntent::costPayment;
}

// A click on the receiving card answers it, with one of the DON!! the choice names taken by
// position: a plain attach, one DON!! to each card in turn, or giving a DON!! as a cost.
bool GameSceneController::isSimpleCostAreaDonAttachChoice(const PendingEffectChoiceView& choice) const {
  if (choice.zone != PendingEffectChoiceZone::donAttach || choice.maxSelections <= 0) return false;
  if (const auto* effect = donAttachEffectForChoice(choice)) {
    return (effect->donAction == EffectDonAction::attach && !effect->requiresDonSelection) ||
           effect->donAction == EffectDonAction::attachToEachTarget;
  }
  return choice.progressive && (choice.validDonIds.empty() || choice.intent == PendingEffectChoiceIntent::costPayment);
}

std::int64_t GameSceneController::pendingDonAttachSelectionLimit(const PendingEffectChoiceView& choice) const {
  if (choice.maxSelections <= 0 || choice.validDonIds.empty()) return 0;
  // With maxSelections 3 and two valid ids the limit is 2, so a full selection can be reached even
  // when fewer DON!! are on offer than the choice allows.
  return std::min<std::int64_t>(choice.maxSelections, static_cast<std::int64_t>(choice.validDonIds.size()));
}

std::int64_t GameSceneController::moveAttachedDonSelectionLimit(const PendingEffectChoiceView& choice) const {
  if (!isMoveAttachedDonChoice(choice) || choice.maxSelections <= 0) return 0;
  return std::min<std::int64_t>(choice.maxSelections, static_cast<std::int64_t>(choice.validDonIds.size()));
}

std::vector<std::string> GameSceneController::pendingDonAttachEligibleDonIds(const PendingEffectChoiceView& choice) const {
  if (!viewModel_ || choice.maxSelections < 1) return {};
  // A list named by the choice is taken as it is. Without one, the cost areas of both players
  // count, narrowed to rested DON!! when restedOnly is set.
  if (!choice.validDonIds.empty()) return choice.validDonIds.vector();
  std::vector<std::string> ids;
  for (const auto* side : {&viewModel_->self, &viewModel_->opponent}) {
    for (const auto& don : side->costArea) {
      if (!choice.restedOnly || don.rested) ids.push_back(don.id);
    }
  }
  return ids;
}

void GameSceneController::rejectPendingDonAttachChoice() {
  rejectWith("Choose the card that receives the DON!! cards.");
}

// ---- the move state

void GameSceneController::syncMoveAttachedDonSelection() {
  const auto* choice = currentPendingChoice();
  if (!choice || !isMoveAttachedDonChoice(*choice) || choice->pendingEffectId.empty()) {
    moveAttachedDonState_.reset();
    return;
  }
  // Another effect id means another choice, so picks from the previous one are discarded along
  // with any DON!! held in the shared selection.
  if (!moveAttachedDonState_ || moveAttachedDonState_->pendingEffectId != choice->pendingEffectId) {
    moveAttachedDonState_ = MoveAttachedDonUiState{.pendingEffectId = choice->pendingEffectId};
    if (!selection_.selectedDonIds.empty()) selection_ = selection_.copyWith({.clearDon = true});
    return;
  }
  if (moveAttachedDonState_->selectedDonIds.empty()) return;
  const std::int64_t limit = moveAttachedDonSelectionLimit(*choice);
  std::vector<std::string> kept;
  for (const auto& id : moveAttachedDonState_->selectedDonIds) {
    if (static_cast<std::int64_t>(kept.size()) >= limit) break;
    if (containsId(choice->validDonIds, id)) kept.push_back(id);
  }
  // A target stage already reached is kept as long as one pick survives, and a full selection
  // moves there by itself. With picks d1 and d3, maxSelections 3 and a valid list shrunk to d1 and
  // d3, the limit is 2, both picks are kept and the stage becomes selectTarget.
  const bool selectTarget =
      !kept.empty() && (moveAttachedDonState_->stage == Stage::selectTarget ||
                        (static_cast<std::int64_t>(kept.size()) >= limit && limit >= 1));
  moveAttachedDonState_ =
      moveAttachedDonState_->copyWith(selectTarget ? Stage::selectTarget : Stage::selectDon, std::move(kept));
}

bool GameSceneController::moveAttachedDonAtFirstStageWithNothingPicked() const {
  return moveAttachedDonState_ && moveAttachedDonState_->stage == Stage::selectDon &&
         moveAttachedDonState_->selectedDonIds.empty();
}

bool GameSceneController::moveAttachedDonAwaitsDon() const { return pendingMoveAttachedDonSelectingDon(); }

// ---- DON!! clicks and the confirmation

void GameSceneController::togglePendingDonAttachDon(const std::string& donId) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::donAttach || !containsId(open->validDonIds, donId)) {
    rejectPendingDonAttachChoice();
    return;
  }
  // The choice is copied because the steps below change controller state, and the pointer is not
  // relied on after that.
  const PendingEffectChoiceView choice = *open;
  if (isMoveAttachedDonChoice(choice)) {
    syncMoveAttachedDonSelection();
    // Once the receiver is being chosen, DON!! clicks are ignored without an error.
    if (!moveAttachedDonState_ || moveAttachedDonState_->stage == Stage::selectTarget) return;
    const std::int64_t limit = moveAttachedDonSelectionLimit(choice);
    std::vector<std::string> ids = moveAttachedDonState_->selectedDonIds;
    if (containsId(ids, donId)) {
      std::erase(ids, donId);
    } else if (static_cast<std::int64_t>(ids.size()) < limit) {
      ids.push_back(donId);
    } else {
      return;
    }
    // Reaching the limit goes on to the receiver without a confirmation. With a limit of 2 the
    // first pick stays in selectDon and the second moves on; with a limit of 1 the first click is
    // enough.
    const bool selectTarget = !ids.empty() && static_cast<std::int64_t>(ids.size()) >= limit && limit >= 1;
    moveAttachedDonState_ =
        moveAttachedDonState_->copyWith(selectTarget ? Stage::selectTarget : Stage::selectDon, std::move(ids));
    errorText_.reset();
    selection_ = selection_.copyWith({.clearDon = true});
    notify();
    return;
  }
  std::vector<std::string> ids = selection_.selectedDonIds;
  if (containsId(ids, donId)) {
    std::erase(ids, donId);
  } else if (static_cast<std::int64_t>(ids.size()) < pendingDonAttachSelectionLimit(choice)) {
    ids.push_back(donId);
  } else {
    return;
  }
  errorText_.reset();
  pendingReplacementHandInstanceId_.reset();
  // Explicit picks share selection_ with ordinary card selection, so hand and board picks are
  // cleared to leave the DON!! alone in it.
  selection_ = selection_.copyWith(
      {.selectedDonIds = std::move(ids), .clearHand = true, .clearOwnBoard = true, .clearOpponent = true});
  notify();
}

void GameSceneController::confirmPendingMoveAttachedDonSelection() {
  const auto* choice = currentPendingChoice();
  if (choice && isMoveAttachedDonChoice(*choice)) {
    syncMoveAttachedDonSelection();
    // Confirming is how a player goes on with fewer DON!! than the limit, such as one of two. With
    // nothing picked it is rejected.
    if (moveAttachedDonState_ && !moveAttachedDonState_->selectedDonIds.empty()) {
      moveAttachedDonState_ = moveAttachedDonState_->copyWith(Stage::selectTarget);
      errorText_.reset();
      notify();
      return;
    }
  }
  rejectPendingDonAttachChoice();
}

// ---- the receiving card and the answer

bool GameSceneController::resolvePendingDonAttachTarget(const std::vector<std::string>& preferredDonOrderIds,
                                                        const std::string& instanceId, bool isLeader) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::donAttach) return false;
  const PendingEffectChoiceView choice = *open;
  // While a move still waits for its DON!!, a click on a card is swallowed: true is returned with
  // no message and no answer.
  if (isMoveAttachedDonChoice(choice) && !pendingMoveAttachedDonSelectingTarget()) return true;
  const bool isTarget = std::any_of(choice.targets.begin(), choice.targets.end(), [&](const auto& target) {
    return target.instanceId == instanceId && target.isLeader == isLeader;
  });
  // A card that is not a target, or whose leader flag differs, gets an empty list and so ends in
  // the same rejection as a target without any DON!! picked.
  const auto donIds = isTarget ? pendingDonAttachTargetSelectionIds(choice, instanceId) : std::vector<std::string>{};
  if (donIds.empty()) {
    rejectPendingDonAttachChoice();
  } else {
    resolvePendingDonAttach(donIds, preferredDonOrderIds, instanceId);
  }
  return true;
}

std::vector<std::string> GameSceneController::pendingDonAttachTargetSelectionIds(const PendingEffectChoiceView& choice,
                                                                                 const std::string& targetId) const {
  if (isMoveAttachedDonChoice(choice)) return pendingMoveAttachedDonSelectionList();
  if (isSimpleCostAreaDonAttachChoice(choice)) return autoDonAttachSelectionForTarget(choice, targetId);
  return pendingDonAttachSelectionList();
}

std::vector<std::string> GameSceneController::autoDonAttachSelectionForTarget(const PendingEffectChoiceView& choice,
                                                                              const std::string& targetId) const {
  if (!viewModel_ || choice.maxSelections <= 0) return {};
  if (!boardTargetOwnerPlayerId(*viewModel_, targetId)) return {};
  const ScenePlayerView* side = sideHolding(*viewModel_, targetId);
  if (!side) return {};
  const bool own = side == &viewModel_->self;
  std::vector<std::string> allowed;
  std::vector<std::string> positional;
  // The DON!! come from the cost area of the side that holds the target. Every DON!! there keeps
  // its place in positional, while allowed holds those the choice accepts; with d1, d2, d3 and
  // only d2 rested, a restedOnly choice allows d2 but the positions still cover all three.
  for (const auto& don : side->costArea) {
    positional.push_back(don.id);
    if ((choice.validDonIds.empty() || containsId(choice.validDonIds, don.id)) && (!choice.restedOnly || don.rested)) {
      allowed.push_back(don.id);
    }
  }
  // The opponent's row is read from the other end, so d1, d2, d3 becomes d3, d2, d1. The allowed
  // list keeps its order.
  if (!own) std::reverse(positional.begin(), positional.end());
  const auto* remembered = rememberedDonOrder(side->playerId);
  return detail::positionalDonIds(1, allowed, positional, remembered ? *remembered : std::vector<std::string>{});
}

// Takes either DON!! ids together with a target, or neither, which submits an empty answer. Any
// other mix is rejected before state is cleared, so the player's picks survive a refusal.
void GameSceneController::resolvePendingDonAttach(const std::vector<std::string>& donIds,
                                                  const std::vector<std::string>& preferredDonOrderIds,
                                                  const std::optional<std::string>& targetInstanceId) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::donAttach) {
    rejectPendingDonAttachChoice();
    return;
  }
  const PendingEffectChoiceView choice = *open;
  syncMoveAttachedDonSelection();
  const bool move = isMoveAttachedDonChoice(choice);
  const bool hasTarget = targetInstanceId && !targetInstanceId->empty();
  if (!donIds.empty()) {
    const bool targetOfChoice =
        hasTarget && std::any_of(choice.targets.begin(), choice.targets.end(),
                                 [&](const auto& target) { return target.instanceId == *targetInstanceId; });
    // For a move, the ids must equal the stored picks, order included, and the receiver stage must
    // have been reached.
    const bool moveReady = !move || (moveAttachedDonState_ && moveAttachedDonState_->stage == Stage::selectTarget &&
                                     moveAttachedDonState_->selectedDonIds == donIds);
    if (!targetOfChoice || !moveReady) {
      rejectPendingDonAttachChoice();
      return;
    }
  } else if (hasTarget || (move && !moveAttachedDonAtFirstStageWithNothingPicked())) {
    rejectPendingDonAttachChoice();
    return;
  }
  // The limit helpers return 0 when the choice lists no DON!! ids, so in that case maxSelections
  // is used directly and the eligible ids come from the cost areas.
  const std::int64_t maximum = choice.validDonIds.empty()
                                   ? choice.maxSelections
                                   : (move ? moveAttachedDonSelectionLimit(choice) : pendingDonAttachSelectionLimit(choice));
  const auto eligible = pendingDonAttachEligibleDonIds(choice);
  // A set drops repeats, so d1, d1 shrinks from two ids to one and is rejected.
  const bool duplicates = std::unordered_set<std::string>(donIds.begin(), donIds.end()).size() != donIds.size();
  if (duplicates || static_cast<std::int64_t>(donIds.size()) > maximum ||
      std::any_of(donIds.begin(), donIds.end(), [&](const auto& id) { return !containsId(eligible, id); })) {
    rejectPendingDonAttachChoice();
    return;
  }
  std::vector<std::string> answer;
  if (!donIds.empty()) {
    answer = leftmostPendingRestDonIds(choice, static_cast<std::int64_t>(donIds.size()), preferredDonOrderIds,
                                       donIds.front(), eligible);
  }
  // The answer must hold as many DON!! as were asked for; a shorter one is rejected rather than
  // submitted in part.
  if (answer.size() != donIds.size()) {
    rejectPendingDonAttachChoice();
    return;
  }
  // Local picks are cleared before submitting, so none of them carry over into whatever choice
  // comes next.
  moveAttachedDonState_.reset();
  errorText_.reset();
  selection_ = selection_.copyWith({.clearDon = true});
  OrderedMap<std::string, std::string> targets;
  if (hasTarget) targets = targets.set(choice.selectionKey, *targetInstanceId);
  submitAction(pendingAnswer(std::move(targets), std::move(answer)));
}

// ---- what the dock and the table read

std::vector<std::string> GameSceneController::pendingMoveAttachedDonSelectionList() const {
  const auto* choice = currentPendingChoice();
  if (!choice || !isMoveAttachedDonChoice(*choice) || !moveAttachedDonState_) return {};
  return moveAttachedDonState_->selectedDonIds;
}

std::vector<std::string> GameSceneController::pendingMoveAttachedDonSelectionIds() const {
  return pendingMoveAttachedDonSelectionList();
}

bool GameSceneController::pendingMoveAttachedDonSelectingTarget() const {
  const auto* choice = currentPendingChoice();
  return choice && isMoveAttachedDonChoice(*choice) && moveAttachedDonState_ &&
         !moveAttachedDonState_->selectedDonIds.empty() && moveAttachedDonState_->stage == Stage::selectTarget;
}

bool GameSceneController::pendingMoveAttachedDonSelectingDon() const {
  const auto* choice = currentPendingChoice();
  // A move without any state yet counts as still selecting DON!!, so this holds even before the
  // first sync.
  return choice && isMoveAttachedDonChoice(*choice) &&
         (!moveAttachedDonState_ || moveAttachedDonState_->stage != Stage::selectTarget);
}

std::vector<std::string> GameSceneController::pendingDonAttachSelectionList() const {
  const auto* choice = currentPendingChoice();
  if (!choice || !isExplicitDonAttachChoice(*choice)) return {};
  std::vector<std::string> ids;
  for (const auto& id : selection_.selectedDonIds) {
    // The shared selection may hold ids the open choice does not list, so they are filtered out
    // here while the order of picking is kept.
    if (containsId(choice->validDonIds, id)) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> GameSceneController::pendingDonAttachSelectionIds() const {
  return pendingDonAttachSelectionList();
}

}  // namespace zelk::online::game_scene
