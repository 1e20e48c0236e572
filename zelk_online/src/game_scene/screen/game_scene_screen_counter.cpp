/*
 * Holds the short-lived interaction state around counters and combat: the revealed cards just
 * picked, the numbering of pointer presses, and the attack or Blocker target being chosen. Changes
 * that have to be seen go through host_.rebuild, while the sync methods change state quietly and
 * return whether anything changed. The counter chain uses the press numbers to tell a fresh click
 * on an empty lane from the press that armed it.
 */
#include "game_scene/screen/game_scene_screen_counter.h"

#include <algorithm>

#include "game_scene/screen/game_scene_screen_deck_packets.h"

namespace zelk::online::game_scene {

using detail::RevealValidationHold;
using engine::PendingEffectChoiceZone;

// The effect's id is not enough: one effect may ask for several choices, and the key tells them
// apart.
bool RevealValidationHold::matches(const engine::PendingEffectChoiceView& choice, const std::string& key) const {
  return choice.pendingEffectId == pendingEffectId && key == choiceKey;
}

// Returns null without a controller or a view model. The pointer is borrowed from the controller,
// so fetch it anew instead of storing it.
const SceneViewModel* GameSceneCounterChain::model() const {
  const GameSceneController* controller = host_.controller();
  return controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
}

// ---- reveal validation hold

void GameSceneCounterChain::beginRevealValidationHold(const engine::GameAction& action, const SceneViewModel* model,
                                                      bool screenShown) {
  // A hold begins only for resolving a choice among revealed cards that offers no deck placement.
  // Every early return leaves an existing hold as it was.
  if (action.type != engine::GameActionType::resolvePendingEffect || !model) return;
  const engine::PendingEffectChoiceView* choice = model->pendingEffectChoice();
  if (!choice || choice->zone != PendingEffectChoiceZone::revealed || !choice->deckPlacementOptions.empty()) return;
  const auto valid = choice->validInstanceIds();
  std::vector<std::string> chosen;
  for (const auto& [key, value] : action.selectedTargets) {
    // Only whole values: a joined list of ids is an order, not a pick.
    if (std::find(valid.begin(), valid.end(), value) != valid.end()) chosen.push_back(value);
  }
  if (chosen.empty()) return;
  RevealValidationHold hold{.pendingEffectId = choice->pendingEffectId,
                            .choiceKey = GameSceneDeckPackets::choiceKeyFor(*choice),
                            .instanceIds = std::move(chosen)};
  if (!screenShown) {
    hold_ = std::move(hold);
    return;
  }
  host_.rebuild([&] { hold_ = std::move(hold); });
}

void GameSceneCounterChain::beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView& choice,
                                                            const std::string& id, const SceneViewModel& model) {
  // Builds the action that a tap stands for, so a tap passes the same checks as a full submission.
  engine::GameAction action{.type = engine::GameActionType::resolvePendingEffect, .playerId = model.viewerPlayerId};
  action.selectedTargets = engine::OrderedMap<std::string, std::string>{{choice.selectionKey, id}};
  action.activate = true;
  beginRevealValidationHold(action, &model);
}

// The hold lasts exactly as long as the choice it was made for is still pending; a missing model
// ends it too. No rebuild happens here, the result tells the caller that the hold was dropped.
bool GameSceneCounterChain::syncRevealValidationHold(const SceneViewModel* model) {
  if (!hold_) return false;
  const engine::PendingEffectChoiceView* choice = model ? model->pendingEffectChoice() : nullptr;
  if (choice && choice->zone == PendingEffectChoiceZone::revealed &&
      hold_->matches(*choice, GameSceneDeckPackets::choiceKeyFor(*choice))) {
    return false;
  }
  hold_.reset();
  return true;
}

bool GameSceneCounterChain::clearRevealValidationHold() {
  if (!hold_) return false;
  hold_.reset();
  return true;
}

// ---- counter chain

std::int64_t GameSceneCounterChain::beginPointerSequence(std::int64_t pointerId) {
  // Asking again during the same press returns the same number. Pointer 7 gets 1 on its first
  // press, 1 again while it is down, and 2 when it goes down after finishing.
  if (activePointers_.contains(pointerId)) {
    if (const auto found = sequenceByPointer_.find(pointerId); found != sequenceByPointer_.end()) {
      currentSequence_ = found->second;
      return found->second;
    }
  }
  const std::int64_t sequence = ++lastSequence_;
  activePointers_.insert(pointerId);
  sequenceByPointer_[pointerId] = sequence;
  currentSequence_ = sequence;
  return sequence;
}

void GameSceneCounterChain::markPointerDownAsRealInteraction(std::int64_t pointerId, bool primaryButton) {
  if (!primaryButton) return;
  // Goes through beginPointerSequence, so it does not matter whether the press was already
  // numbered.
  realInteractions_.insert(beginPointerSequence(pointerId));
}

// Ends the press at once but keeps its number until after the next frame, so that click handling
// in between can still ask which press it was and whether it was real. Without an afterNextFrame
// hook the number is forgotten immediately.
void GameSceneCounterChain::finishPointerSequence(std::int64_t pointerId) {
  const auto found = sequenceByPointer_.find(pointerId);
  activePointers_.erase(pointerId);
  if (found == sequenceByPointer_.end()) return;
  const std::int64_t sequence = found->second;
  auto forget = [this, pointerId, sequence] {
    // The same pointer may be down again by now. If press 1 ended and press 2 began, the callback
    // for 1 must leave the entry for 2 alone.
    if (activePointers_.contains(pointerId)) return;
    const auto stored = sequenceByPointer_.find(pointerId);
    if (stored == sequenceByPointer_.end() || stored->second != sequence) return;
    sequenceByPointer_.erase(stored);
    realInteractions_.erase(sequence);
    if (currentSequence_ == sequence) currentSequence_.reset();
  };
  if (afterNextFrame) {
    afterNextFrame(std::move(forget));
  } else {
    forget();
  }
}

bool GameSceneCounterChain::pointerHasRealInteraction(std::int64_t pointerId) const {
  const auto found = sequenceByPointer_.find(pointerId);
  return found != sequenceByPointer_.end() && realInteractions_.contains(found->second);
}

// A pending effect choice blocks the chain even during the counter step, as clicks then belong to
// that choice.
bool GameSceneCounterChain::counterChainMayRun() const {
  const GameSceneController* controller = host_.controller();
  const SceneViewModel* current = model();
  return controller && controller->isCharacterCounterStep() && current && !current->pendingEffectChoice();
}

bool GameSceneCounterChain::consumePendingCounterEmptyLaneClick(const detail::SceneEmptyClickDetails& details) {
  // A copy, because the stored value is cleared below while its zone and card ids are still
  // needed.
  const auto armed = prepared_.state().pendingCounterEmptyLaneClick;
  if (!armed) return false;
  const auto stored = sequenceByPointer_.find(details.pointerId);
  // The press that armed the click may also end as a click on the empty lane. It must not use up
  // what it has just armed.
  const bool armedByPointer = armed->pointerSequence && stored != sequenceByPointer_.end() &&
                              stored->second == *armed->pointerSequence;
  const bool mayRun = counterChainMayRun();
  const bool canRun = mayRun && armed->movedCardId != armed->neighborCardId && !armedByPointer &&
                      details.accepts(armed->deadline) && details.elapsed() <= tapDurationMicros;
  if (!canRun) {
    // An armed click is thrown away only when the step is over or its deadline no longer accepts
    // the click. After too long a press, or a click by the arming press itself, it stays for
    // another try.
    if (!(mayRun && details.accepts(armed->deadline))) {
      host_.rebuild([&] { prepared_.setPendingCounterEmptyLaneClick(std::nullopt); });
    }
    return false;
  }
  // Cleared before the card moves, so one armed click moves one card.
  host_.rebuild([&] { prepared_.setPendingCounterEmptyLaneClick(std::nullopt); });
  if (armed->zone == detail::SceneMotionZone::hand) {
    // As a tap on the neighbour in the hand during the counter step.
    prepared_.togglePreparedCounterCard(armed->neighborCardId, host_.laneMotionCurrentRect(armed->neighborCardId));
  } else {
    std::map<std::string, SceneRect> rects;
    // The card is released even when its place is unknown; then the map is simply empty.
    if (const auto rect = prepared_.preparedHandMotionRect(armed->neighborCardId)) {
      rects.emplace(armed->neighborCardId, *rect);
    }
    prepared_.releasePreparedHandCardsToHand({armed->neighborCardId}, rects);
  }
  return true;
}

// ---- attack and Blocker targets

void GameSceneCounterChain::startAttackTargetChoice() {
  const GameSceneController* controller = host_.controller();
  const SceneViewModel* current = model();
  if (!controller || (current && current->pendingEffectChoice())) return;
  const auto& source = controller->selection().selectedOwnBoardInstanceId;
  // Choosing the same source again changes nothing and causes no rebuild.
  if (!source || source == attackSource_) return;
  host_.rebuild([&] {
    // The two target modes exclude each other, so starting one ends the other within the same
    // rebuild; startBlockerTargetChoice does the reverse.
    triggered_.setBlockerTargetChoiceActive(false);
    attackSource_ = source;
  });
}

void GameSceneCounterChain::cancelAttackTargetChoice(bool screenShown) {
  if (!attackSource_) return;
  if (!screenShown) {
    attackSource_.reset();
    return;
  }
  host_.rebuild([&] { attackSource_.reset(); });
}

bool GameSceneCounterChain::syncAttackTargetChoice() {
  const GameSceneController* controller = host_.controller();
  // The attack choice depends on its card staying selected. Selecting another card, clearing the
  // selection or losing the controller ends it.
  if (!attackSource_ || (controller && controller->selection().selectedOwnBoardInstanceId == attackSource_)) {
    return false;
  }
  attackSource_.reset();
  return true;
}

void GameSceneCounterChain::startBlockerTargetChoice() {
  GameSceneController* controller = host_.controller();
  const SceneViewModel* current = model();
  if (!controller || !current || current->pendingEffectChoice()) return;
  // Blocking needs a combat that is in its block step, so a late press on the dock does nothing.
  if (!current->combat || current->combat->step != engine::CombatStep::block) return;
  controller->clearSelection();
  host_.rebuild([&] {
    attackSource_.reset();
    triggered_.setBlockerTargetChoiceActive(true);
  });
}

void GameSceneCounterChain::cancelBlockerTargetChoice(bool screenShown) {
  // Read before the reset, so that a rebuild follows only a real change. The rebuild's body is
  // empty because the flag has already been set.
  const bool wasActive = triggered_.blockerTargetChoiceActive();
  triggered_.setBlockerTargetChoiceActive(false);
  if (wasActive && screenShown) host_.rebuild([] {});
}

}  // namespace zelk::online::game_scene
