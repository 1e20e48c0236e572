/*
 * Turns clicks on DON!! cards into answers to the open pending choice, or, when no choice is open,
 * into a local selection for giving DON!!. Clicks enter through handleDonSelection and are routed
 * by the zone of the choice to a handler that submits an action, changes the staged picks, or sets
 * an error text. Staged picks live in pendingMultiTargetIds_, which the DON!! and field-card paths
 * share, so a handler has to know which kind of choice is open before reading it. Handlers that
 * can be entered on their own fetch the current choice again and recheck its zone. The getters at
 * the end filter the same list for highlighting.
 */
#include <algorithm>
#include <unordered_set>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_id_lists.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/scene_text.h"

namespace zelk::online::game_scene {

using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;

namespace {

// Staged hand choices also count as multi-selection, so they are excluded here to keep them out of
// the DON!! toggling paths.
bool controllerPendingDonIsMultiPendingChoice(const PendingEffectChoiceView& choice) {
  return Interaction::isMultiSelectionChoice(choice) && !Interaction::isStagedHandChoice(choice);
}

// A fixed payment collected locally before it is sent. With minSelections 2 and progressive false
// this holds; with minSelections 0 it does not, and payPendingDonMinus sends a single DON!! at
// once instead.
bool isStagedDonMinusChoice(const PendingEffectChoiceView& choice) {
  return choice.zone == PendingEffectChoiceZone::donMinus && !choice.progressive && choice.minSelections >= 1;
}

// An open-ended payment: mandatory, yet with a minimum of 0, so the player ends it through
// finishVariableDonMinusCost. The progressive flag keeps this case and the staged one mutually
// exclusive.
bool isVariableDonMinusChoice(const PendingEffectChoiceView& choice) {
  return choice.zone == PendingEffectChoiceZone::donMinus && choice.progressive && !choice.optional &&
         choice.minSelections == 0;
}

// A set drops repeats, so {a, b, a} gives 2 against 3 and reports a duplicate.
bool hasDuplicates(const std::vector<std::string>& ids) {
  return std::unordered_set<std::string>(ids.begin(), ids.end()).size() != ids.size();
}

}  // namespace

// ---- DON!! clicks

bool GameSceneController::handleDonSelection(const SceneSelectableRef& ref, const std::vector<std::string>& preferred,
                                             bool secondary) {
  return secondary ? handleSecondaryDonSelection(ref, preferred) : handlePrimaryDonSelection(ref, preferred);
}

// True means the click was consumed, even when it ended in a rejection message. False is returned
// only when no choice is open and the card is not a selectable DON!! of the player's own.
bool GameSceneController::handlePrimaryDonSelection(const SceneSelectableRef& ref,
                                                    const std::vector<std::string>& preferred) {
  // A direct effect mode gets the first look at the click, before the open choice is consulted.
  if (resolveDirectEffectModeTarget(ref.instanceId, preferred, PendingEffectChoiceZone::donActive)) return true;
  const auto* open = currentPendingChoice();
  if (!open) {
    if (ref.zone != SceneSelectableZone::ownDon || !canSelectDon(ref.instanceId)) return false;
    toggleDonInMultiSelection(ref.instanceId);
    return true;
  }
  // Copied so that the handlers below work on a stable value while they change controller state.
  const PendingEffectChoiceView choice = *open;
  // The card shown on the table may stand for another id in the choice, so everything below tests
  // and sends the mapped id, not ref.instanceId.
  const std::string id = pendingDonIdForVisibleId(choice, ref.instanceId);
  // Own-card rest costs are recognised by a predicate rather than by zone, so they must be taken
  // out before the switch.
  if (Interaction::isOwnCardRestCostChoice(choice)) {
    if (Interaction::isValidInstance(choice, id)) {
      resolvePendingOwnCardDonCost(id, preferred);
    } else {
      rejectPendingDonActiveChoice();
    }
    return true;
  }
  switch (choice.zone) {
    case PendingEffectChoiceZone::fieldOrDon:
      choosePendingFieldOrDonDon(id, preferred);
      return true;
    case PendingEffectChoiceZone::donAttach:
      // Attach choices keep their DON!! in a separate list, validDonIds, which is why this case
      // does not use isValidInstance.
      if (containsId(choice.validDonIds, id)) {
        togglePendingDonAttachDon(id);
      } else {
        rejectPendingDonAttachChoice();
      }
      return true;
    case PendingEffectChoiceZone::donMinus:
      if (Interaction::isValidInstance(choice, id)) {
        payPendingDonMinus(id, preferred);
      } else {
        rejectPendingDonMinusChoice();
      }
      return true;
    case PendingEffectChoiceZone::donActive: {
      if (!Interaction::isValidInstance(choice, id)) {
        rejectPendingDonActiveChoice();
      } else if (Interaction::isExactRestDonCostChoice(choice) && controllerPendingDonIsMultiPendingChoice(choice)) {
        // An exact cost of several DON!! is staged click by click. Other donActive choices pass a
        // count of 1 and are answered by this click.
        togglePendingDonCount(choice, id, preferred, false);
      } else if (const auto ids = maxPendingDonActiveIds(choice, preferred, 1); ids.empty()) {
        rejectPendingDonActiveChoice();
      } else {
        resolvePendingDonActive(ids, preferred);
      }
      return true;
    }
    default:
      rejectWith(detail::invalidPendingChoiceMessage(choice.zone));
      return true;
  }
}

// A secondary click on a donActive choice is the shortcut for taking as many DON!! as possible. In
// a donMinus choice it is left unhandled, so it cannot pay by accident; elsewhere it acts like a
// primary click.
bool GameSceneController::handleSecondaryDonSelection(const SceneSelectableRef& ref,
                                                      const std::vector<std::string>& preferred) {
  const auto* choice = currentPendingChoice();
  if (choice && choice->zone == PendingEffectChoiceZone::donMinus) return false;
  if (!choice || choice->zone != PendingEffectChoiceZone::donActive) return handlePrimaryDonSelection(ref, preferred);
  if (!Interaction::isValidInstance(*choice, ref.instanceId)) return false;
  // Without a count argument the helper is not held to one DON!!, unlike the primary click, which
  // passes 1.
  const auto ids = maxPendingDonActiveIds(*choice, preferred);
  if (ids.empty()) return false;
  resolvePendingDonActive(ids, preferred);
  return true;
}

// ---- DON!! in the cost area

void GameSceneController::resolvePendingDonActive(const std::vector<std::string>& donIds,
                                                  const std::vector<std::string>& preferredDonOrderIds) {
  const auto* choice = currentPendingChoice();
  if (!choice || choice->zone != PendingEffectChoiceZone::donActive) {
    rejectPendingDonActiveChoice();
    return;
  }
  // Only the number of ids and the first one matter here; the ids to send are worked out again.
  // For {d4, d2, d7} the lookup is asked for 3 DON!! starting from d4. An empty input leaves the
  // answer empty, and the check below refuses it.
  std::vector<std::string> answer;
  if (!donIds.empty()) {
    answer = leftmostPendingRestDonIds(*choice, static_cast<std::int64_t>(donIds.size()), preferredDonOrderIds,
                                       donIds.front());
  }
  const auto size = static_cast<std::int64_t>(answer.size());
  const auto valid = choice->validInstanceIds();
  // The lookup may return fewer ids than asked for, so the result is checked again before it is
  // sent. With a minimum of 2 and a limit of 3, sizes 2 and 3 pass, provided the ids are distinct
  // and all valid for the choice.
  const bool accepted = !answer.empty() && !hasDuplicates(answer) && size >= choice->minSelections &&
                        size <= choice->publicSelectionLimit() &&
                        std::all_of(answer.begin(), answer.end(), [&](const auto& id) { return containsId(valid, id); });
  if (!accepted) {
    rejectPendingDonActiveChoice();
    return;
  }
  clearPendingSelectionList();
  submitAction(pendingAnswer({}, std::move(answer)));
}

// Adds or removes one staged DON!! and submits once the selection is complete. restDonEffect picks
// the closing route: true answers a rest effect directly, false goes through
// resolvePendingDonActive.
void GameSceneController::togglePendingDonCount(const PendingEffectChoiceView& choice, const std::string& donId,
                                                const std::vector<std::string>& preferred, bool restDonEffect) {
  std::vector<std::string> ids = pendingMultiTargetIds_;
  // Removal comes before the limit check, so a full selection can still be reduced by clicking one
  // of its members.
  if (containsId(ids, donId)) {
    std::erase(ids, donId);
    errorText_.reset();
    pendingMultiTargetIds_ = std::move(ids);
    notify();
    return;
  }
  // With maxSelections 2 and two DON!! staged, a click on a third one is refused with a message
  // and the list stays as it was.
  if (static_cast<std::int64_t>(ids.size()) >= choice.maxSelections) {
    rejectWith(SceneText::maxDonSelection(choice.maxSelections));
    return;
  }
  // This refusal is silent: the old error is cleared, but nothing is added and no new message
  // appears.
  if (!Interaction::canAddSelection(donId, choice, ids)) {
    errorText_.reset();
    notify();
    return;
  }
  ids.push_back(donId);
  errorText_.reset();
  // The effect id is stored next to the list to record which effect the staged ids belong to.
  pendingMultiTargetEffectId_ = choice.pendingEffectId;
  // Copied, not moved, because ids is still needed for the completeness test and the count.
  pendingMultiTargetIds_ = ids;
  if (!Interaction::shouldAutoValidateSelection(choice, ids)) {
    notify();
    return;
  }
  const auto count = static_cast<std::int64_t>(ids.size());
  // The staged ids serve as a count here. The lookup gets that count and the last clicked DON!!,
  // so the cards sent can differ from the cards clicked.
  if (restDonEffect) {
    auto answer = leftmostPendingRestDonIds(choice, count, preferred, donId);
    // A shorter result would pay less than the player staged, so it is refused before the staged
    // picks are cleared.
    if (static_cast<std::int64_t>(answer.size()) != count) {
      rejectPendingDonMinusChoice();
      return;
    }
    clearPendingSelectionList();
    submitAction(pendingAnswer({}, std::move(answer)));
    return;
  }
  const auto answer = maxPendingDonActiveIds(choice, preferred, count);
  if (static_cast<std::int64_t>(answer.size()) != count) {
    rejectPendingDonActiveChoice();
    return;
  }
  clearPendingSelectionList();
  // This call checks the zone and limits once more and rebuilds the answer from the first id and
  // the count.
  resolvePendingDonActive(answer, preferred);
}

// Answers a one-DON!! choice straight from the click, with nothing staged. The lookup decides
// which DON!! is sent, taking donId as its starting point.
void GameSceneController::submitSingleLeftmostDon(const PendingEffectChoiceView& choice, const std::string& donId,
                                                  const std::vector<std::string>& preferred) {
  auto ids = leftmostPendingRestDonIds(choice, 1, preferred, donId);
  if (ids.empty()) {
    rejectPendingDonMinusChoice();
    return;
  }
  submitAction(pendingAnswer({}, std::move(ids)));
}

// ---- DON!! minus

void GameSceneController::payPendingDonMinus(const std::string& donId, const std::vector<std::string>& preferred) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::donMinus || !Interaction::isValidInstance(*open, donId)) {
    rejectPendingDonMinusChoice();
    return;
  }
  const PendingEffectChoiceView choice = *open;
  // A choice in the donMinus zone may really rest DON!! instead of returning them, so this is
  // settled before a payment route is picked.
  const bool restDonEffect = isPendingRestDonEffectChoice(choice);
  if (restDonEffect && controllerPendingDonIsMultiPendingChoice(choice)) {
    // Three routes follow: a multi-pick rest effect is toggled by count, a fixed return cost is
    // staged as ordinary targets, and the remainder, including the variable cost, sends one DON!!
    // per click.
    togglePendingDonCount(choice, donId, preferred, true);
  } else if (isStagedDonMinusChoice(choice) && !restDonEffect) {
    togglePendingMultiTarget(choice, donId, false);
  } else {
    submitSingleLeftmostDon(choice, donId, preferred);
  }
}

// The choice itself does not say whether it rests DON!!, so the answer comes from the ability of
// the pending effect. Without a pending effect the choice is treated as a plain return.
bool GameSceneController::isPendingRestDonEffectChoice(const PendingEffectChoiceView& choice) const {
  if (choice.zone != PendingEffectChoiceZone::donMinus) return false;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending) return false;
  const auto& effects = pending->ability.effects;
  return std::any_of(effects.begin(), effects.end(), [&](const engine::EffectDefinition& effect) {
    // Only effects of the step now being resolved count, so a rest effect in a later step does not
    // change how this one is paid. An effect with an empty selectionKey matches whatever key the
    // choice has.
    return effect.resolutionStep == pending->resolutionStep && effect.type == engine::EffectType::donEffect &&
           effect.donAction == engine::EffectDonAction::rest &&
           (effect.selectionKey.empty() || effect.selectionKey == choice.selectionKey);
  });
}

void GameSceneController::finishVariableDonMinusCost() {
  const auto* choice = currentPendingChoice();
  if (!choice || !isVariableDonMinusChoice(*choice)) {
    rejectPendingDonMinusChoice();
    return;
  }
  // The answer carries this marker and no DON!! ids, which sets it apart from the clicks that pay
  // one DON!! each.
  submitAction(pendingAnswer({{"__finalizeVariableDonMinus", "true"}}));
}

// ---- a card on the field or a DON!!

void GameSceneController::choosePendingFieldOrDonDon(const std::string& id, const std::vector<std::string>& preferred) {
  const auto* open = currentPendingChoice();
  if (!open || open->zone != PendingEffectChoiceZone::fieldOrDon || !Interaction::isValidInstance(*open, id)) {
    rejectPendingDonMinusChoice();
    return;
  }
  const PendingEffectChoiceView choice = *open;
  // Tested before the multi-selection case, because this kind sends each DON!! at once and must
  // not be staged even if it allows several.
  if (detail::isRestDonThenPowerChoice(choice)) {
    commitPendingRestDonThenPowerDon(choice, id, preferred);
  } else if (controllerPendingDonIsMultiPendingChoice(choice)) {
    togglePendingMultiTarget(choice, id, false);
  } else {
    submitSingleLeftmostDon(choice, id, preferred);
  }
}

// Sends one DON!! per click and remembers it in pendingMultiTargetIds_. With maxSelections 2, the
// first click sends d1 and keeps it, the second lookup receives {d1}, and a third click is
// refused.
void GameSceneController::commitPendingRestDonThenPowerDon(const PendingEffectChoiceView& choice,
                                                           const std::string& donId,
                                                           const std::vector<std::string>& preferred) {
  // The choice also lists field cards as valid, so membership in its DON!! part is checked
  // separately.
  if (!containsId(fieldOrDonChoiceDonIds(choice), donId)) {
    rejectPendingDonMinusChoice();
    return;
  }
  if (static_cast<std::int64_t>(pendingMultiTargetIds_.size()) >= choice.maxSelections) {
    rejectWith(SceneText::maxTargetSelection(choice.maxSelections));
    return;
  }
  auto picked = leftmostPendingRestDonIds(choice, 1, preferred, donId, std::nullopt, pendingMultiTargetIds_);
  if (picked.empty()) {
    rejectPendingDonMinusChoice();
    return;
  }
  errorText_.reset();
  pendingMultiTargetEffectId_ = choice.pendingEffectId;
  // The id is recorded before picked is moved into the answer. The list is deliberately left
  // uncleared here, since pendingRestDonThenPowerEngaged reads it to see that a DON!! was
  // committed.
  pendingMultiTargetIds_.push_back(picked.front());
  submitAction(pendingAnswer({}, std::move(picked)));
}

// A mandatory choice is engaged from the start; an optional one only after at least one DON!! has
// been committed.
bool GameSceneController::pendingRestDonThenPowerEngaged() const {
  const auto* choice = currentPendingChoice();
  return choice && detail::isRestDonThenPowerChoice(*choice) && (!choice->optional || !pendingMultiTargetIds_.empty());
}

bool GameSceneController::resolveRestDonThenPowerTarget(const SceneSelectableRef& ref) {
  const auto* open = currentPendingChoice();
  if (!open) return false;
  const PendingEffectChoiceView choice = *open;
  // The target has to be one of the valid ids that is not a DON!!, and the choice must already be
  // engaged. A failed test still consumes the click.
  if (pendingRestDonThenPowerEngaged() && Interaction::isValidInstance(choice, ref.instanceId) &&
      !containsId(fieldOrDonChoiceDonIds(choice), ref.instanceId)) {
    clearPendingSelectionList();
    submitAction(pendingAnswer({{choice.selectionKey, ref.instanceId}}));
  } else {
    rejectWith("Choose targets compatible with this effect.");
  }
  return true;
}

// ---- own-card costs and the DON!! deck

void GameSceneController::resolvePendingOwnCardDonCost(const std::string& id,
                                                       const std::vector<std::string>& preferred) {
  const auto* open = currentPendingChoice();
  if (!open || !Interaction::isOwnCardRestCostChoice(*open) || !Interaction::isValidInstance(*open, id)) {
    rejectPendingDonActiveChoice();
    return;
  }
  const PendingEffectChoiceView choice = *open;
  // Several cards are staged as ordinary targets, while a single cost is answered at once.
  if (controllerPendingDonIsMultiPendingChoice(choice)) {
    togglePendingMultiTarget(choice, id, false);
    return;
  }
  auto ids = leftmostPendingRestDonIds(choice, 1, preferred, id);
  if (ids.empty()) {
    rejectPendingDonActiveChoice();
    return;
  }
  submitAction(pendingAnswer({}, std::move(ids)));
}

void GameSceneController::resolvePendingDonDeck(bool maximum) {
  const auto* choice = currentPendingChoice();
  // A missing choice gives a limit of 0, so the test below covers both cases.
  const std::int64_t limit = choice ? choice->publicSelectionLimit() : 0;
  // Refusing a limit of 0 or less also protects the cast to size_t further down, where a negative
  // value would become huge.
  if (!choice || choice->zone != PendingEffectChoiceZone::donDeck || limit <= 0) {
    rejectPendingDonDeckChoice();
    return;
  }
  const auto valid = choice->validInstanceIds();
  // Takes ids from the front of the valid list. With five valid ids and a limit of 3, maximum
  // takes 3 and a plain click 1; with two valid ids, maximum takes 2.
  const auto count = std::min<std::size_t>(valid.size(), maximum ? static_cast<std::size_t>(limit) : 1);
  if (count == 0) {
    rejectPendingDonDeckChoice();
    return;
  }
  submitAction(pendingAnswer({}, std::vector<std::string>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(count))));
}

void GameSceneController::rejectPendingDonActiveChoice() { rejectWith("Choose a valid rested DON!! card."); }

void GameSceneController::rejectPendingDonMinusChoice() { rejectWith("Choose a DON!! card to return."); }

void GameSceneController::rejectPendingDonDeckChoice() { rejectWith("Click the DON!! deck or pass."); }

// ---- giving DON!! with no choice open

bool GameSceneController::isActiveCostDon(const std::string& donId) const {
  if (!viewModel_) return false;
  const auto& area = viewModel_->self.costArea;
  return std::any_of(area.begin(), area.end(), [&](const SceneDonView& don) { return don.id == donId && !don.rested; });
}

// The DON!! must be unrested in the player's own cost area, and giving DON!! must currently be a
// legal action.
bool GameSceneController::canSelectDon(const std::string& donId) const {
  return isActiveCostDon(donId) && legalHint(engine::GameActionType::giveDon).has_value();
}

void GameSceneController::toggleDonInMultiSelection(const std::string& donId) {
  if (!canSelectDon(donId)) return;
  std::vector<std::string> ids = selection_.selectedDonIds;
  if (containsId(ids, donId)) {
    std::erase(ids, donId);
  } else {
    ids.push_back(donId);
  }
  errorText_.reset();
  pendingReplacementHandInstanceId_.reset();
  // Picking DON!! drops the hand, own-board and opponent selections, so the two kinds of selection
  // do not mix.
  selection_ = selection_.copyWith(
      {.selectedDonIds = std::move(ids), .clearHand = true, .clearOwnBoard = true, .clearOpponent = true});
  notify();
}

// ---- what the table highlights

std::vector<std::string> GameSceneController::pendingDonActiveSelectionIds() const {
  const auto* choice = currentPendingChoice();
  return choice && choice->zone == PendingEffectChoiceZone::donActive ? pendingMultiTargetIds_
                                                                       : std::vector<std::string>{};
}

std::vector<std::string> GameSceneController::pendingStagedDonMinusSelectionIds() const {
  const auto* choice = currentPendingChoice();
  return choice && isStagedDonMinusChoice(*choice) ? pendingMultiTargetIds_ : std::vector<std::string>{};
}

std::vector<std::string> GameSceneController::pendingFieldOrDonSelectedDonIds() const {
  const auto* choice = currentPendingChoice();
  // The rest-then-power kind is left out because its list holds DON!! already sent, not picks
  // still open to change.
  if (!choice || choice->zone != PendingEffectChoiceZone::fieldOrDon || detail::isRestDonThenPowerChoice(*choice)) {
    return {};
  }
  const auto dons = fieldOrDonChoiceDonIds(*choice);
  std::vector<std::string> ids;
  // Field cards and DON!! are staged in one list, so only the DON!! are kept, in the order they
  // were picked.
  for (const auto& id : pendingMultiTargetIds_) {
    if (containsId(dons, id)) ids.push_back(id);
  }
  return ids;
}

std::vector<std::string> GameSceneController::pendingOwnCardCostSelectedDonIds() const {
  const auto* choice = currentPendingChoice();
  if (!choice || !Interaction::isOwnCardRestCostChoice(*choice) || !viewModel_) return {};
  std::vector<std::string> ids;
  for (const auto& id : pendingMultiTargetIds_) {
    const auto& area = viewModel_->self.costArea;
    // The cost area tells DON!! apart from other own cards staged for the same cost; without a
    // view model that is impossible and the result is empty.
    if (std::any_of(area.begin(), area.end(), [&](const SceneDonView& don) { return don.id == id; })) {
      ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace zelk::online::game_scene
