/*
 * Lets one click on a card or DON!! answer two choices in a row: the open effect-mode choice and
 * the target choice that the mode leads to. Each valid mode is projected ahead through the engine,
 * and the target choices found that way are cached per scene and acting player. An id that belongs
 * to exactly one mode settles both answers, so the id lists leave out shared ids and the click
 * handler turns an ambiguous click down. Both answers are built before the first is submitted.
 */
#include <algorithm>
#include <unordered_map>

#include "game_engine.h"
#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_pending_choice_interaction.h"

namespace zelk::online::game_scene {

using engine::GameAction;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;

namespace {

// The ids a click answers: a DON!! choice may name its DON!! apart from its targets.
ImmutableList<std::string> choiceIdsOf(const PendingEffectChoiceView& choice) {
  if (choice.zone == PendingEffectChoiceZone::donActive && !choice.validDonIds.empty()) return choice.validDonIds;
  return choice.validInstanceIds();
}

// A click supplies one id, so the choice must take exactly one selection and offer at least one
// id. Progressive choices are refused except in donActive.
bool isDirectEffectModeTargetChoice(const PendingEffectChoiceView& choice) {
  if (choice.progressive && choice.zone != PendingEffectChoiceZone::donActive) return false;
  if (choice.maxSelections != 1 || choiceIdsOf(choice).empty()) return false;
  switch (choice.zone) {
    case PendingEffectChoiceZone::hand:
    case PendingEffectChoiceZone::field:
    case PendingEffectChoiceZone::handOrField:
    case PendingEffectChoiceZone::donActive:
      return true;
    default:
      return false;
  }
}

// A handOrField choice counts for the hand and for the field alike, so its ids are reported for
// either zone.
bool belongsToVisualZone(const PendingEffectChoiceView& choice, PendingEffectChoiceZone visualZone) {
  if (choice.zone == visualZone) return true;
  return choice.zone == PendingEffectChoiceZone::handOrField &&
         (visualZone == PendingEffectChoiceZone::hand || visualZone == PendingEffectChoiceZone::field);
}

bool isValidDirectEffectModeInstance(const PendingEffectChoiceView& choice, const std::string& id, bool isLeader) {
  // DON!! ids are matched by id alone and isLeader plays no part; in the other zones the leader
  // flag is part of the check.
  if (choice.zone == PendingEffectChoiceZone::donActive) {
    const auto ids = choiceIdsOf(choice);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  return Interaction::isValidInstance(choice, id, isLeader);
}

}  // namespace

const std::vector<GameSceneController::DirectEffectModeTarget>& GameSceneController::directEffectModeTargets() const {
  // The scene is immutable, so its projections hold until the next rebuild.
  const std::string playerId = actingPlayerId();
  if (directEffectModeScene_ == viewModel_ && directEffectModePlayerId_ == playerId) return directEffectModeTargets_;
  // The key is stored before any projection runs, so an early return below leaves an empty list
  // cached, and the projections are not tried again until the scene or the player changes.
  directEffectModeScene_ = viewModel_;
  directEffectModePlayerId_ = playerId;
  directEffectModeTargets_.clear();

  const auto* choice = currentPendingChoice();
  if (!choice || !viewModel_->publicState || choice->zone != PendingEffectChoiceZone::effectMode) {
    return directEffectModeTargets_;
  }
  if (choice->selectionKey.starts_with("__") || Interaction::isChooseCostChoice(*choice)) {
    return directEffectModeTargets_;
  }
  const auto valid = choice->validInstanceIds();
  // Results gather in a local list so that a failure halfway leaves the cached list empty: if the
  // second of two modes fails, the first is dropped with it.
  std::vector<DirectEffectModeTarget> targets;
  for (const auto& mode : choice->targets) {
    if (std::find(valid.begin(), valid.end(), mode.instanceId) == valid.end()) continue;
    const GameAction answer = pendingAnswer({{choice->selectionKey, mode.instanceId}});
    std::optional<engine::PlayerGameView> view;
    try {
      const auto projected = engine::GameEngine::projectPublicState(*viewModel_->publicState, {answer});
      view = engine::GameEngine::viewForPlayer(projected.state, projected.viewerPlayerId);
    } catch (const std::exception&) {
      return directEffectModeTargets_;
    }
    // Answering the mode must leave exactly one pending choice, and one that a single click can
    // answer. One mode that does not fit turns the shortcut off for the whole choice.
    if (!view || view->pendingEffectChoices.size() != 1 ||
        !isDirectEffectModeTargetChoice(view->pendingEffectChoices[0])) {
      return directEffectModeTargets_;
    }
    targets.push_back({mode.instanceId, view->pendingEffectChoices[0]});
  }
  directEffectModeTargets_ = std::move(targets);
  return directEffectModeTargets_;
}

std::vector<std::string> GameSceneController::directEffectModeTargetModeIds() const {
  const auto& targets = directEffectModeTargets();
  std::unordered_map<std::string, int> counts;
  // Counts run over all modes regardless of zone. If mode A offers c1 and c2 and mode B offers c2,
  // the counts are c1=1 and c2=2, so A is listed and B is not.
  for (const auto& target : targets) {
    for (const auto& id : choiceIdsOf(target.choice)) ++counts[id];
  }
  std::vector<std::string> modeIds;
  for (const auto& target : targets) {
    const auto ids = choiceIdsOf(target.choice);
    if (std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return counts[id] == 1; })) {
      modeIds.push_back(target.modeId);
    }
  }
  return modeIds;
}

std::vector<std::string> GameSceneController::directEffectModeTargetIdsForVisualZone(
    PendingEffectChoiceZone visualZone) const {
  std::vector<std::string> order;
  std::unordered_map<std::string, int> counts;
  for (const auto& target : directEffectModeTargets()) {
    if (!belongsToVisualZone(target.choice, visualZone)) continue;
    for (const auto& id : choiceIdsOf(target.choice)) {
      // The count before the increment is 0 on first sight, so an id enters the order once while
      // later modes still raise its count. Lists c1, c2 and c2, c3 give the order c1, c2, c3 and,
      // once c2 with its count of 2 is erased, c1, c3.
      if (counts[id]++ == 0) order.push_back(id);
    }
  }
  std::erase_if(order, [&](const std::string& id) { return counts[id] != 1; });
  return order;
}

std::vector<std::string> GameSceneController::directEffectModeHandTargetIds() const {
  return directEffectModeTargetIdsForVisualZone(PendingEffectChoiceZone::hand);
}

std::vector<std::string> GameSceneController::directEffectModeFieldTargetIds() const {
  return directEffectModeTargetIdsForVisualZone(PendingEffectChoiceZone::field);
}

std::vector<std::string> GameSceneController::directEffectModeDonActiveTargetIds() const {
  return directEffectModeTargetIdsForVisualZone(PendingEffectChoiceZone::donActive);
}

bool GameSceneController::selectDirectEffectModeForCard(const SceneSelectableRef& ref) {
  PendingEffectChoiceZone zone;
  switch (ref.zone) {
    case SceneSelectableZone::hand:
      zone = PendingEffectChoiceZone::hand;
      break;
    case SceneSelectableZone::ownBoard:
    case SceneSelectableZone::opponentBoard:
      zone = PendingEffectChoiceZone::field;
      break;
    default:
      return false;
  }
  return resolveDirectEffectModeTarget(ref.instanceId, {}, zone, ref.isLeader);
}

// Returns true when the click has been dealt with, even if that meant a rejection message, and
// false when nothing was submitted or reported.
bool GameSceneController::resolveDirectEffectModeTarget(const std::string& instanceId,
                                                        const std::vector<std::string>& preferredDonOrderIds,
                                                        PendingEffectChoiceZone clickedZone, bool isLeader) {
  std::optional<DirectEffectModeTarget> found;
  for (const auto& target : directEffectModeTargets()) {
    if (!belongsToVisualZone(target.choice, clickedZone) ||
        !isValidDirectEffectModeInstance(target.choice, instanceId, isLeader)) {
      continue;
    }
    // A second match means the card does not tell which mode is meant, so no mode is picked.
    if (found) return false;
    // The target is copied out of the cache, so it does not depend on the cached list surviving
    // the submission of the mode answer.
    found = target;
  }
  if (!found) return false;
  const auto* choice = currentPendingChoice();
  if (!choice || choice->zone != PendingEffectChoiceZone::effectMode) return false;
  const GameAction modeAnswer = pendingAnswer({{choice->selectionKey, found->modeId}});
  // This is built from the projected choice, since the session has not reached it yet. Doing so
  // before submitting means that a target without a usable answer leaves the mode unanswered too.
  const auto targetAnswer =
      directEffectModeTargetAction(found->choice, instanceId, isLeader, preferredDonOrderIds, clickedZone);
  if (!targetAnswer) {
    rejectWith(detail::invalidPendingChoiceMessage(found->choice.zone));
    return true;
  }
  // The second answer only makes sense once the first has reached the session.
  if (!submitAction(modeAnswer).empty()) submitAction(*targetAnswer);
  return true;
}

std::optional<GameAction> GameSceneController::directEffectModeTargetAction(
    const PendingEffectChoiceView& projected, const std::string& instanceId, bool isLeader,
    const std::vector<std::string>& preferred, PendingEffectChoiceZone clickedZone) const {
  if (!belongsToVisualZone(projected, clickedZone) ||
      !isValidDirectEffectModeInstance(projected, instanceId, isLeader)) {
    return std::nullopt;
  }
  if (projected.zone == PendingEffectChoiceZone::donActive) {
    // The clicked DON!! is passed along with the preferred order and one id is requested. An empty
    // result becomes nullopt, which the caller reports as an invalid choice. The ids travel apart
    // from the target map, which stays empty.
    auto donIds = leftmostPendingRestDonIds(projected, 1, preferred, instanceId);
    if (donIds.empty()) return std::nullopt;
    return pendingAnswer({}, std::move(donIds));
  }
  if (projected.zone == PendingEffectChoiceZone::hand && Interaction::isHandTrashEffectChoice(projected) &&
      directHandTrashAllowed(projected)) {
    return Interaction::resolveSelection(projected, actingPlayerId(), {instanceId}, {.finalizeHandTrash = true});
  }
  // The choice's own zone is passed rather than the clicked one, so a handOrField choice is
  // answered as handOrField.
  return Interaction::chooseInstance(projected, projected.zone, instanceId, isLeader, actingPlayerId()).action;
}

}  // namespace zelk::online::game_scene
