/*
 * Carries a pending effect choice from click to submitted action. For a single choice a click
 * submits at once; for a multi choice it toggles an id in pendingMultiTargetIds_, and the
 * collected ids are later checked and turned into a resolvePendingEffect action shaped by the
 * choice's zone. pendingMultiTargetEffectId_ ties that list to one pending effect, so it can be
 * dropped when another effect takes over. Passing either declines the whole effect or answers
 * without targets. While a DON!! cost is unpaid, answers can also carry DON!! ids, chosen by
 * position from the number selected.
 */
#include <algorithm>
#include <cctype>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_pending_choice_interaction.h"
#include "game_scene/scene_text.h"

namespace zelk::online::game_scene {

using engine::GameAction;
using engine::GameActionType;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;

namespace {

bool controllerPendingContains(const ImmutableList<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool controllerPendingContains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Multi choices collect their picks in the controller; staged hand choices collect them
// in the screen's prepared hand selection instead.
bool isMultiPendingChoice(const PendingEffectChoiceView& choice) {
  return Interaction::isMultiSelectionChoice(choice) && !Interaction::isStagedHandChoice(choice);
}

// The step's key itself, or the step's key followed by a non-empty integer.
bool keyMatchesStepKey(const std::string& key, const std::string& stepKey) {
  if (key == stepKey) return true;
  if (key.size() <= stepKey.size() || !key.starts_with(stepKey)) return false;
  // For the step key "card", "card12" matches and "cardX" does not. The lambda takes unsigned char
  // because std::isdigit is undefined for negative values.
  return std::all_of(key.begin() + static_cast<std::ptrdiff_t>(stepKey.size()), key.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool answersStep(const PendingEffectChoiceView& choice, const std::string& stepKey) {
  const auto keys = choice.effectiveSelectionKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return keyMatchesStepKey(key, stepKey); });
}

// "perTrashCount:discard" yields "discard", while a bare "perTrashCount:" yields nothing. Neither
// prefix begins with the other, so the order in which they are tried does not matter.
std::optional<std::string> trashCountSourceSelectionKey(const std::string& key) {
  for (const std::string_view prefix : {"perTrashCount:", "perThreeTrashCount:"}) {
    if (!key.starts_with(prefix)) continue;
    std::string rest = key.substr(prefix.size());
    if (rest.empty()) return std::nullopt;
    return rest;
  }
  return std::nullopt;
}

// An effect depends on the count in two ways: it moves cards from the deck top to the trash with a
// per-count key, or one of its conditions names the key. A selection key without a known prefix
// gives nullopt, which equals no string, so it cannot match by accident.
bool effectDependsOnTrashFromHandCount(const engine::EffectDefinition& effect, const std::string& key) {
  if (effect.type == engine::EffectType::zoneMoveEffect &&
      effect.zoneMoveSource == engine::EffectZoneMoveSource::deckTop &&
      effect.zoneMoveDestination == engine::EffectZoneMoveDestination::trash &&
      trashCountSourceSelectionKey(effect.selectionKey) == key) {
    return true;
  }
  // The whole condition value has to match: for the key "discard" that is "__trashCount:discard"
  // or "__movedCardCount:discard".
  return std::any_of(effect.conditions.begin(), effect.conditions.end(), [&](const engine::AbilityCondition& condition) {
    return condition.value == "__trashCount:" + key || condition.value == "__movedCardCount:" + key;
  });
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Recognised by the words of its label, in English or French, on top of zone, key and optional
// flag. "Add to hand" passes once lowercased; rewording such labels changes how the Pass button
// treats the choice.
bool isOptionalAddLifeToHandChoice(const PendingEffectChoiceView& choice) {
  if (choice.zone != PendingEffectChoiceZone::life || !choice.optional || choice.selectionKey != "lifeCard") {
    return false;
  }
  const std::string label = lowercase(choice.label);
  const auto has = [&](const char* word) { return label.find(word) != std::string::npos; };
  return (has("add") || has("ajouter")) && (has("hand") || has("main"));
}

// One matching cost is enough, either resting DON!! or a DON!! minus. requiredUnpaidRestDonCost is
// narrower and counts the rest costs only.
bool hasDonPaymentCost(const engine::AbilityDefinition& ability) {
  return std::any_of(ability.costs.begin(), ability.costs.end(), [](const engine::CostDefinition& cost) {
    return (cost.action == engine::CostAction::rest && cost.subject == engine::CostSubject::don) ||
           (cost.action == engine::CostAction::donMinus && cost.subject == engine::CostSubject::none);
  });
}

std::string maxPendingSelectionMessage(const PendingEffectChoiceView& choice) {
  return Interaction::isDonCountChoice(choice) ? SceneText::maxDonSelection(choice.maxSelections)
                                               : SceneText::maxTargetSelection(choice.maxSelections);
}

}  // namespace

// ---- the open choice and its pending effect

const PendingEffectChoiceView* GameSceneController::currentPendingChoice() const {
  return viewModel_ ? viewModel_->pendingEffectChoice() : nullptr;
}

// Null when there is no view model or no effect has the choice's id. Callers read null
// differently: directHandTrashAllowed then permits the trash, while
// pendingChoiceDeclinesWholePending answers false.
const engine::PendingEffect* GameSceneController::pendingEffectForChoice(const PendingEffectChoiceView& choice) const {
  if (!viewModel_) return nullptr;
  for (const auto& effect : viewModel_->pendingEffects) {
    if (effect.id == choice.pendingEffectId) return &effect;
  }
  return nullptr;
}

// Looks at leaders and characters only. A card on the own side is credited to the acting player
// id, not to self.playerId.
std::optional<std::string> GameSceneController::boardTargetOwnerPlayerId(const SceneViewModel& viewModel,
                                                                         const std::string& instanceId) const {
  const auto onSide = [&](const ScenePlayerView& side) {
    return side.leader.instanceId == instanceId ||
           std::any_of(side.characters.begin(), side.characters.end(),
                       [&](const SceneBoardCard& card) { return card.instanceId == instanceId; });
  };
  if (onSide(viewModel.self)) return actingPlayerId();
  if (onSide(viewModel.opponent)) return viewModel.opponent.playerId;
  return std::nullopt;
}

// List and owner id are reset together, because syncPendingMultiTargetSelection compares the owner
// to decide whether the list still belongs to the open choice.
void GameSceneController::clearPendingSelectionList() {
  pendingMultiTargetIds_.clear();
  pendingMultiTargetEffectId_.reset();
}

void GameSceneController::rejectWith(const std::string& message) {
  setError(message);
  notify();
}

// With both arguments left out this is the empty answer that a pass sends.
GameAction GameSceneController::pendingAnswer(OrderedMap<std::string, std::string> selectedTargets,
                                              std::vector<std::string> selectedDonIds) const {
  GameAction action = baseAction(GameActionType::resolvePendingEffect);
  action.selectedTargets = std::move(selectedTargets);
  action.selectedDonIds = ImmutableList<std::string>(std::move(selectedDonIds));
  return action;
}

// ---- the pending selection list

std::vector<std::string> GameSceneController::pendingChoiceSelectionIds() const {
  const auto* choice = currentPendingChoice();
  return choice && isMultiPendingChoice(*choice) ? pendingMultiTargetIds_ : std::vector<std::string>{};
}

std::int64_t GameSceneController::pendingChoiceSelectionCount() const {
  return static_cast<std::int64_t>(pendingChoiceSelectionIds().size());
}

std::vector<std::string> GameSceneController::pendingFieldSelectionIds() const {
  const auto* choice = currentPendingChoice();
  if (!choice || !(Interaction::isMultiFieldChoice(*choice) || choice->zone == PendingEffectChoiceZone::fieldOrDon)) {
    return {};
  }
  return pendingMultiTargetIds_;
}

// The pending lists count whether or not a choice is open; the general selection counts only while
// one is.
bool GameSceneController::hasPendingEffectLocalSelection() const {
  if (!pendingMultiTargetIds_.empty() || !pendingDonAttachSelectionList().empty() ||
      !pendingMoveAttachedDonSelectionList().empty()) {
    return true;
  }
  return currentPendingChoice() && selection_.hasAnySelection();
}

// Brings the pick list in line with the choice now open. It runs on the effect id, so two
// successive choices of the same pending effect share the list and only invalid ids are removed.
void GameSceneController::syncPendingMultiTargetSelection() {
  const auto* choice = currentPendingChoice();
  const bool multi = choice && isMultiPendingChoice(*choice);
  const std::optional<std::string> owner = multi ? std::optional(choice->pendingEffectId) : std::nullopt;
  // Owners differ when the effect changes, when the choice closes or when it stops being a multi
  // choice: the owner then goes from "A" to "B" or to nullopt, and the picks for "A" are
  // discarded.
  if (owner != pendingMultiTargetEffectId_) {
    pendingMultiTargetEffectId_ = owner;
    pendingMultiTargetIds_.clear();
    return;
  }
  if (!multi || pendingMultiTargetIds_.empty()) return;
  const auto valid = choice->validInstanceIds();
  std::erase_if(pendingMultiTargetIds_, [&](const std::string& id) { return !controllerPendingContains(valid, id); });
}

// ---- clicks on targets

bool GameSceneController::choosePendingInstance(const SceneSelectableRef& ref, PendingEffectChoiceZone expectedZone) {
  return choosePendingChoiceInstance(expectedZone, ref.instanceId, ref.isLeader);
}

// The return value tells whether the click was consumed, not whether it was accepted. Once a
// choice is open it is true even for a rejected click; false means that no choice was open.
bool GameSceneController::choosePendingChoiceInstance(PendingEffectChoiceZone zone, const std::string& instanceId,
                                                      bool isLeader) {
  const auto* open = currentPendingChoice();
  if (!open) return false;
  // Working on a copy keeps the choice usable through the calls below, without depending on the
  // pointer into the view model.
  const PendingEffectChoiceView choice = *open;
  if (zone != choice.zone) {
    rejectWith(detail::invalidPendingChoiceMessage(choice.zone));
    return true;
  }
  if (!isMultiPendingChoice(choice)) {
    const auto result = Interaction::chooseInstance(choice, zone, instanceId, isLeader, actingPlayerId());
    if (result.errorMessage) {
      rejectWith(*result.errorMessage);
    } else {
      // Selected DON!! are added here because the cost may still be unpaid when the target is
      // answered.
      submitAction(withSelectedCostDonIfNeeded(choice, *result.action));
    }
    return true;
  }
  if (Interaction::isValidInstance(choice, instanceId, isLeader)) {
    togglePendingMultiTarget(choice, instanceId, isLeader);
    return true;
  }
  rejectWith(detail::invalidPendingChoiceMessage(zone));
  return true;
}

void GameSceneController::togglePendingMultiTarget(const PendingEffectChoiceView& choice,
                                                   const std::string& instanceId, bool isLeader) {
  std::vector<std::string> ids = pendingMultiTargetIds_;
  // Removal is tested before the limit, so a full list can still be reduced by clicking one of its
  // entries again.
  if (controllerPendingContains(ids, instanceId)) {
    std::erase(ids, instanceId);
    errorText_.reset();
    pendingMultiTargetIds_ = std::move(ids);
    notify();
    return;
  }
  if (static_cast<std::int64_t>(ids.size()) >= choice.maxSelections) {
    rejectWith(maxPendingSelectionMessage(choice));
    return;
  }
  // Refused without a message: the pick is not added, an older error is cleared and the view is
  // refreshed.
  if (!Interaction::canAddSelection(instanceId, choice, ids, isLeader)) {
    errorText_.reset();
    notify();
    return;
  }
  ids.push_back(instanceId);
  errorText_.reset();
  // Marks the list as belonging to this effect; otherwise the next sync would see a different
  // owner and wipe the new pick.
  pendingMultiTargetEffectId_ = choice.pendingEffectId;
  // Has to be stored before the automatic submit, since resolvePendingSelection reads the member
  // and not the local list.
  pendingMultiTargetIds_ = ids;
  if (Interaction::shouldAutoValidateSelection(choice, ids)) {
    resolvePendingSelection();
  } else {
    notify();
  }
}

// ---- submitting a selection

void GameSceneController::resolvePendingSelection(const std::vector<std::string>& preferredDonOrderIds) {
  const auto* choice = currentPendingChoice();
  if (!choice || !isMultiPendingChoice(*choice)) return;
  // The copy is needed: the ids go on by reference, and the callee clears pendingMultiTargetIds_
  // before it builds the action. Passing the member itself would leave it with an empty list.
  const std::vector<std::string> ids = pendingMultiTargetIds_;
  resolvePendingSelectionWithIds(ids, preferredDonOrderIds);
}

// Unlike resolvePendingSelection, this does not ask for a multi choice, so ids gathered elsewhere
// can be submitted through it too.
void GameSceneController::resolvePendingSelectionWithIds(const std::vector<std::string>& ids,
                                                         const std::vector<std::string>& preferredDonOrderIds,
                                                         const ScenePendingSubmitOptions& options) {
  const auto* open = currentPendingChoice();
  if (!open) return;
  const PendingEffectChoiceView choice = *open;
  if (ids.empty()) {
    rejectWith(Interaction::isDonCountChoice(choice) ? "Choose a DON!! card or pass." : "Choose a target or pass.");
    return;
  }
  // Two ways to be accepted: the selection is assignable and complete, or it is a partial hand
  // trash. The second is closed when the caller asks to finalize the trash.
  const bool accepted =
      (Interaction::canAssignSelection(choice, ids) && Interaction::canFinalizeSelection(choice, ids)) ||
      (!options.finalizeHandTrash && Interaction::canAssignPartialHandTrash(choice, ids));
  if (!accepted) {
    rejectWith("Choose targets compatible with this effect.");
    return;
  }
  // Cleared only after acceptance, so a rejected selection stays in place and can be corrected.
  clearPendingSelectionList();
  submitAction(resolvePendingSelectionAction(choice, ids, preferredDonOrderIds, options));
}

// The zone decides the form of the answer. Pure DON!! zones send only DON!! ids, mixed choices
// split DON!! from cards, and the rest go through the shared resolver with any DON!! cost added.
GameAction GameSceneController::resolvePendingSelectionAction(const PendingEffectChoiceView& choice,
                                                              const std::vector<std::string>& ids,
                                                              const std::vector<std::string>& preferred,
                                                              const ScenePendingSubmitOptions& options) const {
  if ((choice.zone == PendingEffectChoiceZone::donActive || choice.zone == PendingEffectChoiceZone::donMinus) &&
      !ids.empty()) {
    // Only the number of picks and the first one matter here. Three picks become a count of 3,
    // anchored to the area of ids.front(), and the ids sent are then chosen by position.
    return pendingAnswer(
        {}, leftmostPendingRestDonIds(choice, static_cast<std::int64_t>(ids.size()), preferred, ids.front()));
  }
  if (choice.zone == PendingEffectChoiceZone::fieldOrDon) {
    return resolveFieldOrDonSelectionAction(choice, ids, preferred);
  }
  if (Interaction::isOwnCardRestCostChoice(choice)) return resolveOwnCardCostSelectionAction(choice, ids, preferred);
  // The hand trash flags are requests: each is kept only if the choice supports it, so a caller
  // may set them without checking first.
  const ScenePendingAnswerOptions answer{
      .deckPlacement = options.deckPlacement,
      .directHandTrash = options.directHandTrash && directHandTrashAllowed(choice),
      .finalizeHandTrash = options.finalizeHandTrash && Interaction::isHandTrashEffectChoice(choice)};
  return withSelectedCostDonIfNeeded(choice, Interaction::resolveSelection(choice, actingPlayerId(), ids, answer));
}

GameAction GameSceneController::resolveOwnCardCostSelectionAction(const PendingEffectChoiceView& choice,
                                                                  const std::vector<std::string>& ids,
                                                                  const std::vector<std::string>& preferred) const {
  return donAndCardAnswer(choice, ids, preferred, ownCardCostChoiceDonIds(choice));
}

GameAction GameSceneController::donAndCardAnswer(const PendingEffectChoiceView& choice,
                                                 const std::vector<std::string>& ids,
                                                 const std::vector<std::string>& preferred,
                                                 const std::vector<std::string>& choiceDon) const {
  // The DON!! picked are sent by position; the cards go under the keys in pick order.
  std::vector<std::string> dons;
  // Cards are counted apart from DON!!, so a DON!! pick uses up no key. With picks don1, cardA,
  // cardB and keys k0, k1, the answer maps k0 to cardA and k1 to cardB.
  std::vector<std::string> cards;
  for (const auto& id : ids) (controllerPendingContains(choiceDon, id) ? dons : cards).push_back(id);
  std::vector<std::string> donIds;
  if (!dons.empty()) {
    // choiceDon is passed as the eligible list, which keeps the positional choice from straying to
    // DON!! that this choice does not offer.
    donIds = leftmostPendingRestDonIds(choice, static_cast<std::int64_t>(dons.size()), preferred, dons.front(),
                                       choiceDon);
  }
  const auto keys = choice.effectiveSelectionKeys();
  std::vector<std::pair<std::string, std::string>> targets;
  // Stops at the shorter of the two lists: cards beyond the number of keys are not sent, and spare
  // keys stay unassigned.
  for (std::size_t i = 0; i < cards.size() && i < keys.size(); ++i) targets.emplace_back(keys[i], cards[i]);
  return pendingAnswer(OrderedMap<std::string, std::string>(std::move(targets)), std::move(donIds));
}

// Tells whether a hand card may be trashed directly, which is refused when a later step uses the
// number of cards trashed. If step 1 trashes under "discard" and step 2 has the condition
// "__trashCount:discard", the result is false. Without a pending effect or a matching trash step,
// nothing speaks against it and the result is true.
bool GameSceneController::directHandTrashAllowed(const PendingEffectChoiceView& choice) const {
  if (!Interaction::isHandTrashEffectChoice(choice)) return false;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending) return true;
  const auto& effects = pending->ability.effects;
  const auto trashStep = std::find_if(effects.begin(), effects.end(), [&](const engine::EffectDefinition& effect) {
    return effect.resolutionStep == pending->resolutionStep && effect.type == engine::EffectType::trashFromHand &&
           answersStep(choice, effect.selectionKey);
  });
  if (trashStep == effects.end()) return true;
  return std::none_of(effects.begin(), effects.end(), [&](const engine::EffectDefinition& effect) {
    // Only steps after the trash are examined; an effect in the same or an earlier step does not
    // block it.
    return effect.resolutionStep > trashStep->resolutionStep &&
           effectDependsOnTrashFromHandCount(effect, trashStep->selectionKey);
  });
}

// False leaves the tap to the caller, because the open choice does not involve the hand. True
// means it was handled, including when the card was refused.
bool GameSceneController::handlePendingHandCardSecondaryTap(const std::string& handInstanceId) {
  const auto* open = currentPendingChoice();
  if (!open || (open->zone != PendingEffectChoiceZone::hand && open->zone != PendingEffectChoiceZone::handOrField &&
                open->zone != PendingEffectChoiceZone::handOrTrash)) {
    return false;
  }
  const PendingEffectChoiceView choice = *open;
  if (!Interaction::isValidInstance(choice, handInstanceId)) {
    rejectWith(detail::invalidPendingChoiceMessage(choice.zone));
    return true;
  }
  // Only a trash effect that is not a cost, and whose count no later step uses, is answered at
  // once. Otherwise the tap just selects the card.
  if (!Interaction::isHandCostChoice(choice) && Interaction::isHandTrashEffectChoice(choice) &&
      directHandTrashAllowed(choice)) {
    clearPendingSelectionList();
    submitAction(Interaction::resolveSelection(choice, actingPlayerId(), {handInstanceId}));
  } else {
    selectHandCard(handInstanceId);
  }
  return true;
}

void GameSceneController::resolvePendingEffectMode(const std::string& modeId) {
  const auto* choice = currentPendingChoice();
  if (!choice || choice->zone != PendingEffectChoiceZone::effectMode) {
    rejectWith("Choose an effect.");
    return;
  }
  if (!controllerPendingContains(choice->validInstanceIds(), modeId)) {
    rejectWith("Choose a valid effect.");
    return;
  }
  // The chosen mode travels as a target, stored under the choice's own selection key.
  submitAction(pendingAnswer({{choice->selectionKey, modeId}}));
}

// ---- answers from a resolve hint

std::optional<GameAction> GameSceneController::resolvePendingEffectFromHint(const engine::GameActionHint& hint,
                                                                            const std::vector<std::string>& preferred) {
  if (!viewModel_) return std::nullopt;
  const engine::PendingEffect* pending = nullptr;
  if (hint.cardInstanceId) {
    for (const auto& effect : viewModel_->pendingEffects) {
      if (effect.sourceCard.instanceId == *hint.cardInstanceId) {
        pending = &effect;
        break;
      }
    }
  }
  // If no source card matches the hint, the pending effect is taken only when it is the sole one.
  // With several, pending stays null and the required cost below counts as 0.
  if (!pending && viewModel_->pendingEffects.size() == 1) pending = &viewModel_->pendingEffects[0];

  const auto& selected = selection_.selectedDonIds;
  const auto selectedCount = static_cast<std::int64_t>(selected.size());
  std::vector<std::string> donIds;
  const std::int64_t required = requiredUnpaidRestDonCost(pending);
  const auto* choice = currentPendingChoice();
  if (required > 0) {
    // Selecting nothing is allowed and lets the position decide. A selection must hold exactly the
    // required number of active DON!!: with a cost of 2, three active picks are refused.
    if (!selected.empty() && static_cast<std::int64_t>(orderedActiveDonIds(selected).size()) != required) {
      setError("Choose exactly " + std::to_string(required) + " active DON!! cards.");
      return std::nullopt;
    }
    // The DON!! sent are again chosen by position; the selection was only checked for its size.
    donIds = positionalActiveDonIdsForCount(required, preferred);
    if (static_cast<std::int64_t>(donIds.size()) < required) {
      setError("Not enough active DON!! cards to pay the cost.");
      return std::nullopt;
    }
  } else if (choice && choice->zone == PendingEffectChoiceZone::donActive && !selected.empty()) {
    donIds = maxPendingDonActiveIds(*choice, preferred, selectedCount);
    if (static_cast<std::int64_t>(donIds.size()) != selectedCount) {
      setError("Choose a DON!! card or pass.");
      return std::nullopt;
    }
  } else {
    // With nothing selected the count is 0, which gives an empty list and so an answer without
    // DON!!.
    donIds = positionalActiveDonIdsForCount(selectedCount, preferred);
  }
  return pendingAnswer({}, std::move(donIds));
}

// ---- the Pass button

bool GameSceneController::pendingChoiceDeclinesWholePending(const PendingEffectChoiceView& choice) const {
  if (choice.zone == PendingEffectChoiceZone::effectMode && choice.optional &&
      choice.selectionKey == "__optionalActivation") {
    return true;
  }
  if (isOptionalAddLifeToHandChoice(choice)) return true;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending) return false;
  const auto& ability = pending->ability;
  const engine::AbilityWindow window = ability.runtimeWindow();
  // An accepted trigger from life is settled here either way, so the unpaid cost rules below do
  // not reach it.
  if (pending->sourceZone == "life" && pending->triggerAccepted) {
    return window == engine::AbilityWindow::trigger && ability.key.find("-trigger-main") != std::string::npos &&
           ability.optional;
  }
  const bool mainOrCounterWindow = window == engine::AbilityWindow::activateMain ||
                                   window == engine::AbilityWindow::main || window == engine::AbilityWindow::counter ||
                                   window == engine::AbilityWindow::trigger;
  // Outside the four windows above, unpaid costs allow declining even if the ability is not
  // optional. Inside them, the ability has to be optional.
  if (!pending->costsPaid && !ability.costs.empty() && pending->sourceZone != "life" &&
      (ability.optional || !mainOrCounterWindow)) {
    return true;
  }
  return ability.optional && !pending->costsPaid;
}

GameAction GameSceneController::resolvePendingWithoutSelectionAction(const PendingEffectChoiceView& choice) const {
  const auto* pending = pendingEffectForChoice(choice);
  if (pending && !pending->costsPaid && hasDonPaymentCost(pending->ability)) {
    return pendingAnswer(
        {}, positionalActiveDonIdsForCount(static_cast<std::int64_t>(selection_.selectedDonIds.size())));
  }
  return pendingAnswer();
}

// Order matters: the cases where Pass does nothing come first, then declining the whole effect,
// then moving attached DON!!, and last the plain empty answer. A choice that fits none of them is
// left open.
void GameSceneController::passPendingSelection() {
  const auto* open = currentPendingChoice();
  if (!open) return;
  const PendingEffectChoiceView choice = *open;
  if (detail::isRestDonThenPowerChoice(choice) && pendingRestDonThenPowerEngaged()) return;
  // Pass is ignored once DON!! have been picked for a DON!! minus count; they must be unpicked
  // first.
  if (choice.zone == PendingEffectChoiceZone::donMinus && Interaction::isDonCountChoice(choice) &&
      !pendingMultiTargetIds_.empty()) {
    return;
  }
  if (pendingChoiceDeclinesWholePending(choice)) {
    clearPendingSelectionList();
    clearMoveAttachedDonState();
    submitAction(baseAction(GameActionType::declinePendingEffect));
    return;
  }
  if (isMoveAttachedDonChoice(choice)) {
    syncMoveAttachedDonSelection();
    // Passing a move is possible only before the first pick of its first stage. The sync above
    // comes first so that this test sees current state.
    if (moveAttachedDonAtFirstStageWithNothingPicked() && choice.optional) {
      const GameAction answer = resolvePendingWithoutSelectionAction(choice);
      clearMoveAttachedDonState();
      selection_ = selection_.copyWith({.clearDon = true});
      submitAction(answer);
    } else {
      rejectPendingDonAttachChoice();
    }
    return;
  }
  // Optional is not enough for revealed cards and deck ordering, yet such a choice can still be
  // passed if it is a multi choice.
  const bool optionalPass = choice.optional && choice.zone != PendingEffectChoiceZone::revealed &&
                            choice.zone != PendingEffectChoiceZone::deckOrder;
  if (optionalPass || isMultiPendingChoice(choice)) {
    // Built before the selection is cleared, because the answer takes its DON!! count from
    // selection_.selectedDonIds. Clearing first would make that count 0 and send no payment.
    const GameAction answer = resolvePendingWithoutSelectionAction(choice);
    clearPendingSelectionList();
    clearMoveAttachedDonState();
    selection_ = selection_.copyWith({.clearDon = true});
    submitAction(answer);
  }
}

// ---- DON!! carried by other answers

std::int64_t GameSceneController::requiredUnpaidRestDonCost(const engine::PendingEffect* pendingEffect) const {
  if (!pendingEffect || pendingEffect->costsPaid) return 0;
  std::int64_t total = 0;
  for (const auto& cost : pendingEffect->ability.costs) {
    if (cost.action == engine::CostAction::rest && cost.subject == engine::CostSubject::don) total += cost.amount;
  }
  return total;
}

// Leaves the action as it is unless it resolves an effect with an unpaid DON!! cost and some DON!!
// are selected. The selection gives the number, the position gives the ids, and DON!! ids already
// in the action are replaced.
GameAction GameSceneController::withSelectedCostDonIfNeeded(const PendingEffectChoiceView& choice,
                                                            GameAction action) const {
  if (action.type != GameActionType::resolvePendingEffect) return action;
  const auto* pending = pendingEffectForChoice(choice);
  if (!pending || pending->costsPaid || !hasDonPaymentCost(pending->ability)) return action;
  auto donIds = positionalActiveDonIdsForCount(static_cast<std::int64_t>(selection_.selectedDonIds.size()));
  if (donIds.empty()) return action;
  action.selectedDonIds = ImmutableList<std::string>(std::move(donIds));
  return action;
}

// Narrows the choice's valid ids to those lying in the own cost area, which is how a mixed
// selection tells DON!! from cards. The order of the valid ids is kept.
std::vector<std::string> GameSceneController::ownCardCostChoiceDonIds(const PendingEffectChoiceView& choice) const {
  if (!viewModel_) return {};
  std::vector<std::string> ids;
  for (const auto& id : choice.validInstanceIds()) {
    const auto& area = viewModel_->self.costArea;
    if (std::any_of(area.begin(), area.end(), [&](const SceneDonView& don) { return don.id == id; })) {
      ids.push_back(id);
    }
  }
  return ids;
}

// Counterpart of ownCardCostChoiceDonIds that searches both cost areas, since a field choice may
// offer the opponent's DON!! too.
std::vector<std::string> GameSceneController::fieldOrDonChoiceDonIds(const PendingEffectChoiceView& choice) const {
  if (!viewModel_) return {};
  const auto inCostArea = [&](const ScenePlayerView& side, const std::string& id) {
    return std::any_of(side.costArea.begin(), side.costArea.end(), [&](const SceneDonView& don) { return don.id == id; });
  };
  std::vector<std::string> ids;
  for (const auto& id : choice.validInstanceIds()) {
    if (inCostArea(viewModel_->self, id) || inCostArea(viewModel_->opponent, id)) ids.push_back(id);
  }
  return ids;
}

GameAction GameSceneController::resolveFieldOrDonSelectionAction(const PendingEffectChoiceView& choice,
                                                                 const std::vector<std::string>& ids,
                                                                 const std::vector<std::string>& preferred) const {
  return donAndCardAnswer(choice, ids, preferred, fieldOrDonChoiceDonIds(choice));
}

}  // namespace zelk::online::game_scene
