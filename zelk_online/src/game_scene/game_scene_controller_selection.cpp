/*
 * Turns taps, drags and action hints on the game scene into GameAction submissions, or into
 * changes of the current selection. Legality is read from the view model's legalActions list
 * through one lookup, legalHint, which the can... queries wrap. A tap passes first to any effect
 * choice that is waiting and only then to ordinary selecting, giving DON!! or playing. Two pieces
 * of state are shared along the way: selection_, and pendingReplacementHandInstanceId_, which
 * parks a hand card until the player picks the Character it replaces. The boolean results of the
 * tap handlers tell whether the tap was consumed, which can also mean that it only produced an
 * error message.
 */
#include <algorithm>
#include <charconv>

#include "game_scene/game_scene_controller.h"
#include "game_scene/scene_pending_choice_interaction.h"

namespace zelk::online::game_scene {

using engine::GameAction;
using engine::GameActionHint;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;

namespace {

// Both boards map to the single field zone, so the side a card lies on is lost here. An empty
// result makes handleCardPrimarySelection skip its effect choice branch and treat the tap as an
// ordinary one.
std::optional<PendingEffectChoiceZone> pendingVisualZoneForCard(const SceneSelectableRef& ref) {
  if (ref.kind == SceneSelectableKind::don) return std::nullopt;
  switch (ref.zone) {
    case SceneSelectableZone::hand:
      return PendingEffectChoiceZone::hand;
    case SceneSelectableZone::ownBoard:
    case SceneSelectableZone::opponentBoard:
      return PendingEffectChoiceZone::field;
    case SceneSelectableZone::trash:
      return PendingEffectChoiceZone::trash;
    case SceneSelectableZone::life:
      return PendingEffectChoiceZone::life;
    case SceneSelectableZone::revealed:
      return PendingEffectChoiceZone::revealed;
    case SceneSelectableZone::deckTop:
      return PendingEffectChoiceZone::deckTop;
    case SceneSelectableZone::deckSearch:
      return PendingEffectChoiceZone::deckSearch;
    default:
      return std::nullopt;
  }
}

// The whole text has to be one integer that fits. "1000" gives 1000, while "", "-", "+1000" and
// "1000 x" give 0, as does a number too large for 64 bits. A caller therefore can't tell a printed
// zero from text without a number.
std::int64_t printedNumber(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// ---- queries

GameAction GameSceneController::baseAction(GameActionType type) const {
  return GameAction{.type = type, .playerId = actingPlayerId(), .activate = true};
}

// An omitted filter matches any hint, and the first hint in list order that passes all given
// filters wins. A hint that carries no card or target id fails a filter that asks for one. Without
// a view model nothing is legal.
std::optional<GameActionHint> GameSceneController::legalHint(GameActionType type,
                                                             const std::optional<std::string>& cardInstanceId,
                                                             const std::optional<std::string>& targetInstanceId,
                                                             std::optional<bool> targetIsLeader) const {
  if (!viewModel_) return std::nullopt;
  for (const auto& hint : viewModel_->legalActions) {
    if (hint.type != type) continue;
    if (cardInstanceId && hint.cardInstanceId != cardInstanceId) continue;
    if (targetInstanceId && hint.targetInstanceId != targetInstanceId) continue;
    // The first test asks whether the caller gave a value, not whether it is true. Passing false
    // still filters: it rejects hints that aim at a leader.
    if (targetIsLeader && hint.targetIsLeader != *targetIsLeader) continue;
    return hint;
  }
  return std::nullopt;
}

std::optional<GameActionHint> GameSceneController::matchingAttackHint(const std::string& attackerId,
                                                                      const std::string& targetId,
                                                                      bool targetIsLeader) const {
  return legalHint(GameActionType::declareAttack, attackerId, targetId, targetIsLeader);
}

bool GameSceneController::canPlayHandCard(const std::string& handInstanceId) const {
  return legalHint(GameActionType::playCard, handInstanceId).has_value();
}

bool GameSceneController::canActivateCounterFromHand(const std::string& handInstanceId) const {
  return legalHint(GameActionType::activateCounter, handInstanceId).has_value();
}

bool GameSceneController::canSelectHandCard(const std::string& handInstanceId) const {
  return canPlayHandCard(handInstanceId) || canActivateCounterFromHand(handInstanceId);
}

// Selecting an own board card needs something it can start itself: an attack, an ability or a
// block. Being a legal target for DON!! is not enough, and handleCardPrimarySelection deals with
// that case before it asks here.
bool GameSceneController::canSelectOwnBoardCard(const std::string& instanceId) const {
  return legalHint(GameActionType::declareAttack, instanceId) || legalHint(GameActionType::activateAbility, instanceId) ||
         legalHint(GameActionType::activateBlocker, instanceId);
}

// The card filter stays empty because the card receiving the DON!! is the target of the action,
// not its card.
bool GameSceneController::canGiveDonToBoardCard(const std::string& targetInstanceId, bool targetIsLeader) const {
  return legalHint(GameActionType::giveDon, std::nullopt, targetInstanceId, targetIsLeader).has_value();
}

bool GameSceneController::isOwnCharacter(const std::string& instanceId) const {
  if (!viewModel_) return false;
  const auto& characters = viewModel_->self.characters;
  return std::any_of(characters.begin(), characters.end(),
                     [&](const SceneBoardCard& card) { return card.instanceId == instanceId; });
}

// True only while the hand card is a playable Character, the Character area is full and no effect
// choice is pending. The answer is worked out anew on each call, so a parked card stops needing a
// replacement as soon as one of these conditions changes.
bool GameSceneController::handCardNeedsCharacterReplacement(const std::string& handInstanceId) const {
  if (!viewModel_ || viewModel_->pendingEffectChoice() || !canPlayHandCard(handInstanceId)) return false;
  const SceneHandCard* card = viewModel_->self.handCard(handInstanceId);
  if (!card || !card->card || card->card->category() != cards::CardCategory::character) return false;
  // With characterAreaSize Characters in play the area counts as full; with one fewer the card is
  // played without a replacement.
  return viewModel_->self.characters.size() >= characterAreaSize;
}

std::vector<std::string> GameSceneController::characterReplacementTargetIds() const {
  if (!pendingReplacementHandInstanceId_ || !handCardNeedsCharacterReplacement(*pendingReplacementHandInstanceId_)) {
    return {};
  }
  std::vector<std::string> ids;
  // The view model needs no check of its own here, because handCardNeedsCharacterReplacement has
  // already returned false when there is none.
  for (const auto& character : viewModel_->self.characters) ids.push_back(character.instanceId);
  return ids;
}

bool GameSceneController::canPlayHandCardReplacing(const std::string& handInstanceId,
                                                   const std::string& replacementInstanceId) const {
  return handCardNeedsCharacterReplacement(handInstanceId) && isOwnCharacter(replacementInstanceId);
}

bool GameSceneController::canAttackFromDrag(const std::string& attackerId, const std::string& targetId,
                                            bool targetIsLeader) const {
  return matchingAttackHint(attackerId, targetId, targetIsLeader).has_value();
}

std::optional<GameActionHint> GameSceneController::activateBlockerHintForCard(const std::string& cardId) const {
  return legalHint(GameActionType::activateBlocker, cardId);
}

std::optional<GameActionHint> GameSceneController::activateAbilityHintForCard(const std::string& cardId) const {
  return legalHint(GameActionType::activateAbility, cardId);
}

std::int64_t GameSceneController::handCounterValue(const std::string& handInstanceId) const {
  if (!viewModel_) return 0;
  const SceneHandCard* card = viewModel_->self.handCard(handInstanceId);
  if (!card) return 0;
  // An effective value overrides the printed one by being present, even when it is 0. A card
  // printed with 1000 and an effective counter of 0 yields 0, not 1000.
  if (card->effectiveCounter) return *card->effectiveCounter;
  // The cast gives null for a card of another kind and also for an empty card pointer, so both end
  // at 0.
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(card->card.get())) {
    return printedNumber(character->counter());
  }
  return 0;
}

// A legal counter hint alone is not enough: a card whose counter value comes out as 0 is left out
// here, though canActivateCounterFromHand accepts it.
bool GameSceneController::canPrepareCharacterCounter(const std::string& handInstanceId) const {
  return canActivateCounterFromHand(handInstanceId) && handCounterValue(handInstanceId) > 0;
}

// Holds for the viewer only as the defender; an attacker watching the same counter step gets
// false.
bool GameSceneController::isCharacterCounterStep() const {
  return viewModel_ && viewModel_->combat && viewModel_->combat->step == engine::CombatStep::counter &&
         viewModel_->combat->defenderPlayerId == viewModel_->viewerPlayerId;
}

// ---- selections

bool GameSceneController::handlePrimarySelection(const SceneSelectableRef& ref,
                                                 const std::vector<std::string>& preferredDonOrderIds) {
  rememberPreferredDonOrder(ref, preferredDonOrderIds);
  if (ref.kind == SceneSelectableKind::don) return handleDonSelection(ref, preferredDonOrderIds, false);
  return handleCardPrimarySelection(ref, preferredDonOrderIds);
}

bool GameSceneController::handleCardPrimarySelection(const SceneSelectableRef& ref,
                                                     const std::vector<std::string>& preferred) {
  // Consumes the tap without changing anything, so that an own board card can't be selected or
  // given DON!! while a move of attached DON!! still waits for its DON!!.
  if (ref.zone == SceneSelectableZone::ownBoard && moveAttachedDonAwaitsDon()) return true;
  const auto visualZone = pendingVisualZoneForCard(ref);
  // Has to come before the pending choice is read below, because a card that picks an effect mode
  // directly has used up the tap.
  if (visualZone && selectDirectEffectModeForCard(ref)) return true;
  const engine::PendingEffectChoiceView* choice = viewModel_ ? viewModel_->pendingEffectChoice() : nullptr;
  if (choice && visualZone) {
    // The zone the choice expects can differ from the one the card is drawn in. A tap on a board
    // card, for example, may stand for donAttach, where the card receives the DON!! and is not
    // itself the chosen item.
    const auto expected = ScenePendingChoiceInteraction::expectedZoneForCardSelection(*choice, *visualZone);
    // A card from a zone that the choice doesn't accept is answered with a message and still
    // counts as consumed. Returning false would let the caller treat the tap as unhandled, and
    // falling through would select the card in the middle of an effect.
    if (!expected) {
      setError(detail::invalidPendingChoiceMessage(choice->zone));
      notify();
      return true;
    }
    if (*expected == PendingEffectChoiceZone::donAttach) {
      return resolvePendingDonAttachTarget(preferred, ref.instanceId, ref.isLeader);
    }
    // This kind of choice takes DON!! and a power target in one zone value, so a card tap is
    // routed to the target part instead of being chosen as a plain instance.
    if (*expected == PendingEffectChoiceZone::fieldOrDon && detail::isRestDonThenPowerChoice(*choice)) {
      return resolveRestDonThenPowerTarget(ref);
    }
    // When the instance is not taken, control goes on to the ordinary selection rules below.
    if (choosePendingInstance(ref, *expected)) return true;
  }

  if (ref.zone == SceneSelectableZone::hand) {
    if (!canSelectHandCard(ref.instanceId)) return false;
    errorText_.reset();
    // Selecting a hand card drops a card parked for replacement. Otherwise the next tap on an own
    // Character would still play the parked card instead of the one just selected.
    pendingReplacementHandInstanceId_.reset();
    // The clear flags keep the selection to one subject at a time: a new hand card removes the
    // selected board card and the selected DON!!.
    selection_ = selection_.copyWith(
        {.selectedHandInstanceId = ref.instanceId, .clearOwnBoard = true, .clearDon = true});
    notify();
    return true;
  }
  if (ref.zone != SceneSelectableZone::ownBoard) return false;
  // The parked id is checked again, as the board may have changed since the prompt. If there is
  // room by now, the tap is handled as a normal board tap.
  if (pendingReplacementHandInstanceId_ && handCardNeedsCharacterReplacement(*pendingReplacementHandInstanceId_)) {
    // The leader lies on the own board too but is no Character, so tapping it repeats the prompt.
    // For other cards playHandCard checks that the id belongs to an own Character.
    if (ref.isLeader) {
      rejectCharacterReplacementChoice();
    } else {
      playSelectedHandCardReplacing(ref.instanceId);
    }
    return true;
  }
  // With DON!! selected, a board tap means giving them to that card. If the give is refused the
  // result is false, and the card is not selected instead.
  if (!selection_.selectedDonIds.empty()) {
    return submitGiveDon(selection_.selectedDonIds, preferred, ref.instanceId, ref.isLeader);
  }
  if (!canSelectOwnBoardCard(ref.instanceId)) return false;
  errorText_.reset();
  pendingReplacementHandInstanceId_.reset();
  selection_ = selection_.copyWith({.selectedOwnBoardInstanceId = ref.instanceId,
                                    .selectedOwnBoardIsLeader = ref.isLeader,
                                    .clearHand = true,
                                    .clearDon = true});
  notify();
  return true;
}

// A secondary tap is the shortcut form: it counters, plays or attacks directly where a primary tap
// would first select. DON!! go to the same handler as in handlePrimarySelection, with the last
// argument true instead of false.
bool GameSceneController::handleSecondarySelection(const SceneSelectableRef& ref,
                                                   const std::vector<std::string>& preferredDonOrderIds) {
  rememberPreferredDonOrder(ref, preferredDonOrderIds);
  if (ref.kind == SceneSelectableKind::don) return handleDonSelection(ref, preferredDonOrderIds, true);
  switch (ref.zone) {
    case SceneSelectableZone::hand:
      // While an effect waits for a choice, the hand shortcuts for countering and playing are out
      // of reach.
      if (viewModel_ && viewModel_->pendingEffectChoice()) return handlePendingHandCardSecondaryTap(ref.instanceId);
      // Countering is tried first, and playing only when no counter with this card is legal. A
      // card for which both are legal is therefore used as a counter.
      return counterWithHandCardShortcut(ref.instanceId) || playHandCardShortcut(ref.instanceId);
    case SceneSelectableZone::opponentBoard:
      // The attacker comes from the earlier selection, so without a selected own board card there
      // is nothing to attack with.
      if (!selection_.selectedOwnBoardInstanceId) return false;
      return attackTargetChoice(*selection_.selectedOwnBoardInstanceId, ref.instanceId, ref.isLeader);
    case SceneSelectableZone::revealed:
      return handleRevealedCardSecondaryTap(ref);
    default:
      // The DON!! order was already remembered above, so this goes straight to the card handler
      // rather than through handlePrimarySelection.
      return handleCardPrimarySelection(ref, preferredDonOrderIds);
  }
}

bool GameSceneController::selectHandCard(const std::string& handInstanceId) {
  return handlePrimarySelection({.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::hand,
                                 .instanceId = handInstanceId});
}

bool GameSceneController::selectTrashCard(const std::string& cardInstanceId) {
  // Trash cards have no ordinary selection, so the call succeeds only when an effect takes the
  // tap. A tap that a pending choice rejected with its own message also returns true, which keeps
  // the general message below from replacing it.
  if (handlePrimarySelection({.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::trash,
                              .instanceId = cardInstanceId})) {
    return true;
  }
  setError("Choose a valid card from your trash.");
  notify();
  return false;
}

// ---- giving DON!!

bool GameSceneController::submitGiveDon(const std::vector<std::string>& donIds,
                                        const std::vector<std::string>& preferred,
                                        const std::string& targetInstanceId, bool targetIsLeader) {
  if (!viewModel_ || !canGiveDonToBoardCard(targetInstanceId, targetIsLeader)) return false;
  // The selected ids are put in the preferred order here. An empty result means the give can't be
  // made with them, and nothing is submitted.
  const auto ordered = orderedExactActiveDonIds(donIds, preferred);
  if (ordered.empty()) return false;
  GameAction action = baseAction(GameActionType::giveDon);
  action.targetInstanceId = targetInstanceId;
  action.targetIsLeader = targetIsLeader;
  action.selectedDonIds = ImmutableList<std::string>(ordered);
  // The id that submitAction returns is not looked at, so true means that the give was legal and
  // handed over. playHandCard differs: it reports whether an id came back.
  submitAction(action);
  return true;
}

bool GameSceneController::giveDonGroupFromDrag(const std::vector<std::string>& donIds,
                                               const std::vector<std::string>& preferredDonOrderIds,
                                               const std::string& targetInstanceId, bool targetIsLeader) {
  if (donIds.empty()) return false;
  return submitGiveDon(donIds, preferredDonOrderIds, targetInstanceId, targetIsLeader);
}

// ---- playing from hand

std::vector<std::string> GameSceneController::selectedPositionalDonIds(const std::vector<std::string>& preferred) const {
  // Only the number of selected DON!! counts, not which ones they are. With three selected, the
  // result is the positional pick for a count of 3, which may name other ids than the three in the
  // selection.
  return positionalActiveDonIdsForCount(static_cast<std::int64_t>(selection_.selectedDonIds.size()), preferred);
}

bool GameSceneController::playHandCard(const std::string& handInstanceId, const std::vector<std::string>& donIds,
                                       const std::optional<std::string>& replacementInstanceId) {
  if (!canPlayHandCard(handInstanceId)) return false;
  // Refuses before anything is submitted when the Character area is full and the replacement is
  // missing or is not one of the player's own Characters.
  if (handCardNeedsCharacterReplacement(handInstanceId) &&
      !(replacementInstanceId && isOwnCharacter(*replacementInstanceId))) {
    return false;
  }
  GameAction action = baseAction(GameActionType::playCard);
  action.cardInstanceId = handInstanceId;
  action.replacementInstanceId = replacementInstanceId;
  action.selectedDonIds = ImmutableList<std::string>(donIds);
  return !submitAction(action).empty();
}

void GameSceneController::playSelectedHandCard() {
  if (!selection_.selectedHandInstanceId) return;
  const std::string handInstanceId = *selection_.selectedHandInstanceId;
  if (handCardNeedsCharacterReplacement(handInstanceId)) {
    // Parking the id turns the next tap on an own Character into the replacement choice. The
    // selection is left in place, so the number of selected DON!! is still known when
    // playSelectedHandCardReplacing runs.
    pendingReplacementHandInstanceId_ = handInstanceId;
    setError("Choose a Character to replace.");
    notify();
    return;
  }
  GameAction action = baseAction(GameActionType::playCard);
  action.cardInstanceId = handInstanceId;
  action.selectedDonIds = ImmutableList<std::string>(selectedPositionalDonIds());
  submitAction(action);
}

bool GameSceneController::playSelectedHandCardReplacing(const std::string& replacementInstanceId) {
  // The parked card wins over the selected one. After playHandCardWithoutSelection it is the only
  // source, as the selection is empty then.
  const std::optional<std::string> handInstanceId =
      pendingReplacementHandInstanceId_ ? pendingReplacementHandInstanceId_ : selection_.selectedHandInstanceId;
  if (!handInstanceId) return false;
  return playHandCard(*handInstanceId, selectedPositionalDonIds(), replacementInstanceId);
}

bool GameSceneController::playHandCardShortcut(const std::string& handInstanceId) {
  if (!canPlayHandCard(handInstanceId)) return false;
  if (handCardNeedsCharacterReplacement(handInstanceId)) {
    // playSelectedHandCard reads the card from selection_, so the selection must be set before the
    // call. Clearing the DON!! here means that the later replacement play asks for a count of 0.
    selection_ = selection_.copyWith(
        {.selectedHandInstanceId = handInstanceId, .clearOwnBoard = true, .clearDon = true});
    playSelectedHandCard();
    // True although nothing has been played yet: the prompt for a Character has used up the tap.
    return true;
  }
  return playHandCard(handInstanceId, {}, std::nullopt);
}

bool GameSceneController::playHandCardWithoutSelection(const std::string& handInstanceId) {
  if (!canPlayHandCard(handInstanceId)) return false;
  if (handCardNeedsCharacterReplacement(handInstanceId)) {
    // Unlike playHandCardShortcut, this leaves no card highlighted as selected; the parked id
    // alone carries the card to the replacement tap.
    selection_ = SceneSelectionState::empty();
    pendingReplacementHandInstanceId_ = handInstanceId;
    setError("Choose a Character to replace.");
    notify();
    return true;
  }
  return playHandCard(handInstanceId, {}, std::nullopt);
}

bool GameSceneController::playHandCardFromDrag(const std::string& handInstanceId,
                                               const std::optional<std::string>& replacementInstanceId) {
  // A drag gives no prompt. Dropping a card that needs a replacement anywhere but on an own
  // Character returns false and parks nothing.
  return playHandCard(handInstanceId, {}, replacementInstanceId);
}

// The parked id stays set, so the player can still tap a Character after this message.
void GameSceneController::rejectCharacterReplacementChoice() {
  setError("Choose a Character to replace.");
  notify();
}

// ---- counters and attacks

bool GameSceneController::counterWithHandCardShortcut(const std::string& handInstanceId) {
  if (!canActivateCounterFromHand(handInstanceId)) return false;
  GameAction action = baseAction(GameActionType::activateCounter);
  action.cardInstanceId = handInstanceId;
  submitAction(action);
  return true;
}

void GameSceneController::counterWithSelectedHandCard() {
  if (!selection_.selectedHandInstanceId) return;
  GameAction action = baseAction(GameActionType::activateCounter);
  action.cardInstanceId = selection_.selectedHandInstanceId;
  // Sends as many positional DON!! as are selected, whereas the shortcut and counterWithHandCards
  // leave the DON!! list unset.
  action.selectedDonIds = ImmutableList<std::string>(selectedPositionalDonIds());
  submitAction(action);
}

std::vector<std::string> GameSceneController::counterWithHandCards(const std::vector<std::string>& handInstanceIds) {
  std::vector<std::string> actionIds;
  for (const auto& id : handInstanceIds) {
    // Legality is looked up just before each submission, against the view model as it stands then.
    // A card that can't counter is skipped and doesn't stop the rest, so the returned ids can be
    // fewer than the cards passed in and don't line up with them by index.
    if (!canActivateCounterFromHand(id)) continue;
    GameAction action = baseAction(GameActionType::activateCounter);
    action.cardInstanceId = id;
    auto actionId = submitAction(action);
    if (!actionId.empty()) actionIds.push_back(std::move(actionId));
  }
  return actionIds;
}

bool GameSceneController::attackTargetChoice(const std::string& attackerId, const std::string& targetId,
                                             bool targetIsLeader) {
  // The hint serves only as permission. The action is filled from the arguments, which the lookup
  // has matched against it.
  const auto hint = matchingAttackHint(attackerId, targetId, targetIsLeader);
  if (!hint) return false;
  GameAction action = baseAction(GameActionType::declareAttack);
  action.cardInstanceId = attackerId;
  action.targetInstanceId = targetId;
  action.targetIsLeader = targetIsLeader;
  submitAction(action);
  return true;
}

// ---- hints

std::optional<GameAction> GameSceneController::actionFromHint(const GameActionHint& hint,
                                                              const std::vector<std::string>& preferred) {
  GameAction action = baseAction(hint.type);
  // A hint that lacks an id its action needs gives no action at all, rather than one that is half
  // filled.
  switch (hint.type) {
    // These types are complete with the type and the acting player; they name no card, target or
    // DON!!.
    case GameActionType::keepOpeningHand:
    case GameActionType::takeMulligan:
    case GameActionType::advancePhase:
    case GameActionType::endTurn:
    case GameActionType::advanceCombat:
    case GameActionType::declinePendingEffect:
      return action;
    case GameActionType::playCard:
    case GameActionType::activateCounter:
      if (!hint.cardInstanceId) return std::nullopt;
      action.cardInstanceId = hint.cardInstanceId;
      // The hint decides which card is used, while the number of DON!! comes from the current
      // selection.
      action.selectedDonIds = ImmutableList<std::string>(selectedPositionalDonIds(preferred));
      return action;
    case GameActionType::activateAbility:
      if (!hint.cardInstanceId || !hint.abilityKey) return std::nullopt;
      action.cardInstanceId = hint.cardInstanceId;
      action.abilityKey = hint.abilityKey;
      return action;
    case GameActionType::giveDon:
      if (!hint.targetInstanceId) return std::nullopt;
      action.targetInstanceId = hint.targetInstanceId;
      action.targetIsLeader = hint.targetIsLeader;
      action.selectedDonIds = ImmutableList<std::string>(selectedPositionalDonIds(preferred));
      return action;
    case GameActionType::declareAttack:
      if (!hint.cardInstanceId || !hint.targetInstanceId) return std::nullopt;
      action.cardInstanceId = hint.cardInstanceId;
      action.targetInstanceId = hint.targetInstanceId;
      action.targetIsLeader = hint.targetIsLeader;
      return action;
    case GameActionType::activateBlocker:
      if (!hint.cardInstanceId) return std::nullopt;
      action.cardInstanceId = hint.cardInstanceId;
      return action;
    case GameActionType::resolvePendingEffect:
      return resolvePendingEffectFromHint(hint, preferred);
    default:
      return std::nullopt;
  }
}

std::string GameSceneController::submitHint(const GameActionHint& hint,
                                            const std::vector<std::string>& preferredDonOrderIds) {
  const auto action = actionFromHint(hint, preferredDonOrderIds);
  if (!action) {
    // No action was built, so submitAction doesn't run. Listeners are told only if there is an
    // error to show, and the empty string tells the caller that nothing was submitted.
    if (errorText_) notify();
    return "";
  }
  return submitAction(*action);
}

}  // namespace zelk::online::game_scene
