/*
 * Decides what a press, hover, tap or release means for the match and passes the result to the
 * scene controller, the shared screen state or the flows. Where a tap handler knows the training
 * tools, it tests them ahead of the pending choices and the normal selection, and a tap that
 * nothing takes usually ends in clearLikeEmptyClick. Hovered and pressed card ids live in the
 * screen state, so a change to them is followed by a rebuild. Calls into the controller can change
 * the model, the pending choice or the screen itself, which is why some values are copied first
 * and shown() is asked afterwards.
 */
#include "game_scene/screen/game_scene_screen_pointer.h"

#include <algorithm>

#include "game_scene/screen/game_scene_screen.h"

namespace zelk::online::game_scene {

namespace {

// The buttons form a bit mask, so a press with both held passes this test and the next one.
bool hasPrimary(const ScenePointerEvent& event) { return (event.buttons & scenePrimaryButton) != 0; }
bool hasSecondary(const ScenePointerEvent& event) { return (event.buttons & sceneSecondaryButton) != 0; }

// The flows of a pointer the screen has not given its own: every operation does nothing and gives nothing.
GameSceneScreenPointerFlows& inertFlows() {
  // Built on the first call and then shared by each pointer that has no flows set, so flows() can
  // return a reference and callers need no null check.
  static GameSceneScreenPointerFlows flows;
  return flows;
}

bool costAreaHolds(const ScenePlayerView& player, const std::string& donId) {
  return std::any_of(player.costArea.begin(), player.costArea.end(),
                     [&](const SceneDonView& view) { return view.id == donId; });
}

}  // namespace

// A preview id may carry a prefix before the card id. For "x:c7" and "c7" the suffix is ":c7",
// three characters compared from position 1, and they match. The colon keeps "x:c17" from matching
// "7", and the strict size test refuses a bare ":c7".
bool scenePreviewSourceMatchesInteraction(const std::string& previewId, const std::string& interactionId) {
  if (previewId == interactionId) return true;
  const std::string suffix = ":" + interactionId;
  return previewId.size() > suffix.size() && previewId.compare(previewId.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<SceneHandCard> GameSceneScreenPointerFlows::orderedInteractivePrimaryHandCards(
    const SceneViewModel& model, const Ids& localHandOrder) const {
  // The local order comes first and cards it does not name follow in hand order. With a local
  // order of b, x, a and a hand of a, b, c the result is b, a, c: x is no longer in the hand and
  // is dropped, and c is new and goes last.
  std::vector<SceneHandCard> cards;
  for (const auto& id : localHandOrder) {
    if (const SceneHandCard* card = model.self.handCard(id)) cards.push_back(*card);
  }
  for (const auto& card : model.self.hand) {
    if (std::find(localHandOrder.begin(), localHandOrder.end(), card.instanceId) == localHandOrder.end()) {
      cards.push_back(card);
    }
  }
  return cards;
}

GameSceneScreenPointer::GameSceneScreenPointer(GameSceneScreen& screen) : screen_(screen) {}

// ---- the screen

detail::GameSceneScreenState& GameSceneScreenPointer::state() const { return screen_.state_; }

GameSceneController* GameSceneScreenPointer::controller() const { return screen_.state_.controller.get(); }

std::shared_ptr<const SceneViewModel> GameSceneScreenPointer::model() const {
  return controller() != nullptr ? controller()->viewModel() : nullptr;
}

// The raw pointer does not keep the view model alive, because the shared pointer held here is gone
// on return. It stays usable only while the controller keeps the same model, so copy the choice
// before a call that may replace it.
const engine::PendingEffectChoiceView* GameSceneScreenPointer::pendingChoice() const {
  const auto current = model();
  return current ? current->pendingEffectChoice() : nullptr;
}

std::optional<std::string> GameSceneScreenPointer::sessionPlayerId() const {
  return state().activeSession != nullptr ? state().activeSession->playerId() : std::nullopt;
}

bool GameSceneScreenPointer::shown() const { return screen_.shown(); }

GameSceneScreenPointerFlows& GameSceneScreenPointer::flows() const {
  return flows_ != nullptr ? *flows_ : inertFlows();
}

// Callers may change the state while the screen is not shown; only the request to redraw is left
// out then.
void GameSceneScreenPointer::rebuild() {
  if (screen_.shown()) screen_.requestRebuild();
}

// The surface's frame time is preferred, so gesture times follow the drawn frames. With no surface
// set, the scheduler's monotonic clock is used instead.
SceneDuration GameSceneScreenPointer::frameTime() const {
  if (surface_ != nullptr) return surface_->latestFrameTime();
  return std::chrono::duration_cast<SceneDuration>(
      screen_.environment_.scheduler().monotonicNow().time_since_epoch());
}

// None comes back for a missing position, a missing surface, or a surface that cannot convert the
// point, so callers handle all three in one test.
std::optional<SceneOffset> GameSceneScreenPointer::toScene(const std::optional<SceneOffset>& windowPosition) const {
  if (!windowPosition || surface_ == nullptr) return std::nullopt;
  return surface_->sceneFromWindow(*windowPosition);
}

bool GameSceneScreenPointer::sceneLaidOut() const {
  // Converting the window origin serves as a probe: a surface that can give a scene position for
  // it is taken as laid out.
  return surface_ != nullptr && surface_->sceneFromWindow({}).has_value();
}

// This is more than a question: it hands the session's player to the flows as the training target.
// The tap handlers therefore call it before they read trainingPlayerId.
bool GameSceneScreenPointer::trainingPlayerTargeted() {
  const auto player = sessionPlayerId();
  return player && flows().targetTrainingPlayer(*player);
}

// The mode is worked out anew on each call from the attack source, the replacement targets and the
// pending choice, so it can differ before and after a call that changes one of them.
SceneInputMode GameSceneScreenPointer::sceneInputMode() const {
  const GameSceneController* scene = controller();
  const bool replacement = scene != nullptr && !scene->characterReplacementTargetIds().empty();
  return PendingChoiceUiModel::inputModeFor(screen_.attackTargetSourceInstanceId().has_value(), replacement,
                                            pendingChoice());
}

// False means the selection was not taken, whether the controller refused it or there is none.
// Callers use that to fall back to an empty click.
bool GameSceneScreenPointer::primarySelection(SceneSelectableKind kind, SceneSelectableZone zone, const std::string& id,
                                              bool isLeader, const std::vector<std::string>& preferred) {
  if (controller() == nullptr) return false;
  return controller()->handlePrimarySelection({.kind = kind, .zone = zone, .instanceId = id, .isLeader = isLeader},
                                              preferred);
}

bool GameSceneScreenPointer::secondarySelection(SceneSelectableKind kind, SceneSelectableZone zone,
                                                const std::string& id, bool isLeader,
                                                const std::vector<std::string>& preferred) {
  if (controller() == nullptr) return false;
  return controller()->handleSecondarySelection({.kind = kind, .zone = zone, .instanceId = id, .isLeader = isLeader},
                                                preferred);
}

// ---- pointer position

void GameSceneScreenPointer::updateScenePointerPosition(const std::optional<SceneOffset>& windowPosition) {
  // A position that cannot be converted clears the stored one, so an old point is not mistaken for
  // the present one.
  scenePointerPosition_ = toScene(windowPosition);
}

std::optional<SceneRect> GameSceneScreenPointer::sceneLocalRectFromGlobal(
    const std::optional<SceneRect>& windowRect) const {
  if (!windowRect) return std::nullopt;
  const auto topLeft = toScene(SceneOffset{windowRect->left, windowRect->top});
  if (!topLeft) return std::nullopt;
  // Only the corner is converted, and the size carries over, so window and scene are taken to
  // share one scale. With the scene's origin at (100, 50), a window rectangle at (110, 70) sized
  // 60 by 84 becomes one at (10, 20) with the same size.
  return SceneRect::fromLTWH(topLeft->dx, topLeft->dy, windowRect->width(), windowRect->height());
}

// ---- card pointer reports

void GameSceneScreenPointer::handleCardPointerDown(const std::string& id,
                                                   const std::optional<SceneCardPreviewData>& preview,
                                                   const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  // The position above is stored for a press of another button too, but such a press changes
  // neither hover, press nor preview.
  if (!hasPrimary(event) && !hasSecondary(event)) return;
  if (hasPrimary(event)) flows().markCounterChainPointerDownAsRealInteraction(event.pointer);
  auto& screen = state();
  // A repeated press on a card already hovered and pressed needs no rebuild, unless its released
  // lift still has to end.
  if (screen.hoveredCardId != id || screen.pressedCardId != id || releasedLiftCardId_ == id) {
    screen.hoveredCardId = id;
    screen.pressedCardId = id;
    clearReleasedLiftInState(id);
    rebuild();
  }
  if (preview) showCardPreview(*preview);
}

void GameSceneScreenPointer::handleCardPointerUp(const std::string& id, const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  // A release reported for another card leaves the pressed one as it is. Hover is kept after a
  // release, since the pointer may still be over the card.
  if (state().pressedCardId != id) return;
  state().pressedCardId.reset();
  rebuild();
}

void GameSceneScreenPointer::handleCardPointerCancel(const std::string& id, const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  // A cancel also matters for a card that is no longer pressed but whose released lift still runs,
  // so both are tested before giving up.
  if (state().pressedCardId != id && releasedLiftCardId_ != id) return;
  state().pressedCardId.reset();
  clearReleasedLiftInState(id);
  rebuild();
}

void GameSceneScreenPointer::handleCardPointerEnter(const std::string& id,
                                                    const std::optional<SceneCardPreviewData>& preview,
                                                    const std::optional<SceneOffset>& position) {
  updateScenePointerPosition(position);
  // Only a change of card costs a rebuild, while the preview is offered on each enter, so one that
  // was about to hide can be shown again.
  if (state().hoveredCardId != id) {
    state().hoveredCardId = id;
    rebuild();
  }
  if (preview) showCardPreview(*preview);
}

void GameSceneScreenPointer::handleCardPointerExit(const std::string& id, const std::optional<SceneOffset>& position) {
  updateScenePointerPosition(position);
  // While the card's released lift or a protected click-drag runs, leaving it keeps hover and
  // press in place and only asks for the preview to hide. Clearing them here would drop the card
  // in the middle of the gesture.
  if (releasedLiftCardId_ == id || previewProtectedByActiveClickDrag(id)) {
    schedulePreviewHide(id);
    return;
  }
  auto& screen = state();
  if (screen.hoveredCardId == id || screen.pressedCardId == id) {
    // Hover and press are tested one by one because they can name different cards, and an exit
    // from one card must not clear the other's.
    if (screen.hoveredCardId == id) screen.hoveredCardId.reset();
    if (screen.pressedCardId == id) screen.pressedCardId.reset();
    rebuild();
  }
  // The hide has to name the preview as it is shown. If the panel shows "x:c7" and the pointer
  // leaves "c7", the hide is scheduled for "x:c7"; otherwise it uses the plain id.
  const bool shownMatches = cardPreview_ && scenePreviewSourceMatchesInteraction(cardPreview_->sceneCardId, id);
  schedulePreviewHide(shownMatches ? cardPreview_->sceneCardId : id);
}

void GameSceneScreenPointer::clearReleasedLiftInState(const std::string& id) {
  // A late report for another card must not end the lift that is running now.
  if (releasedLiftCardId_ != id) return;
  releasedLiftCardId_.reset();
  // A clear queued for the lift just ended finds another generation and does nothing.
  ++releasedLiftGeneration_;
}

// ---- taps

void GameSceneScreenPointer::selectTrainingBoardCard(const std::string& trainingPlayerId,
                                                     const ScenePlayerView& player, const std::string& instanceId,
                                                     bool isLeader) {
  using Zone = engine::TrainingCardZone;
  auto& training = flows();
  if (!training.trainingFieldPlacementRunning()) {
    // The leader flag decides first, then a match with the stage card; what is left counts as a
    // character.
    Zone zone = Zone::character;
    if (isLeader) {
      zone = Zone::leader;
    } else if (player.stage && player.stage->instanceId == instanceId) {
      zone = Zone::stage;
    }
    training.selectTrainingCard(zone, instanceId);
    return;
  }
  // While a field placement runs, a board tap can only name the character to replace. A leader, a
  // placement that accepts no replacement or an empty player id makes the tap do nothing.
  if (isLeader || !training.trainingFieldPlacementAcceptsReplacement() || trainingPlayerId.empty()) return;
  for (std::size_t index = 0; index < player.characters.size(); ++index) {
    if (player.characters[index].instanceId == instanceId) {
      // The replacement is sent as a position, not an id: with characters a, b, c a tap on b sends
      // 1. A stage card is not in this list, so a tap on it sends nothing.
      training.submitTrainingFieldReplacement(static_cast<std::int64_t>(index));
      return;
    }
  }
}

void GameSceneScreenPointer::handleOwnBoardCardTap(const std::string& instanceId, bool isLeader) {
  auto& screen = state();
  GameSceneController* scene = controller();
  if (scene == nullptr) return;
  const auto current = model();
  if (screen.trainingToolsVisible) {
    if (!trainingPlayerTargeted()) return;
    const auto trainingPlayer = flows().trainingPlayerId();
    if (!current || !trainingPlayer) return;
    // The board card may belong to whichever local player is being trained, so the view is picked
    // by comparing player ids, with self as the fallback.
    const ScenePlayerView& player =
        current->opponent.playerId == *trainingPlayer ? current->opponent : current->self;
    selectTrainingBoardCard(*trainingPlayer, player, instanceId, isLeader);
    return;
  }
  // Read once, before the attack source can be cancelled below, since that source is one of the
  // inputs of the mode.
  const SceneInputMode mode = sceneInputMode();
  if (current) {
    // A deferred triggered effect of this card takes the tap ahead of the blocker choice and the
    // input modes.
    if (const auto effect = flows().deferredTriggeredEffectForSource(*current, instanceId)) {
      flows().openDeferredTriggeredEffect(*effect);
      return;
    }
  }
  if (screen_.blockerTargetChoiceActive()) {
    const auto hint = scene->activateBlockerHintForCard(instanceId);
    if (!hint) {
      clearLikeEmptyClick();
      return;
    }
    // The blocker choice ends before the hint is submitted, so whatever the submission sets off
    // already finds it closed. The hint was fetched beforehand and is not affected.
    screen_.pendingChoices().triggeredEffects().setBlockerTargetChoiceActive(false);
    rebuild();
    scene->submitHint(*hint);
    return;
  }
  // Kept as a lambda because the modes below differ in whether the attack source is cancelled
  // before or after the selection.
  const auto select = [&] {
    return primarySelection(SceneSelectableKind::card, SceneSelectableZone::ownBoard, instanceId, isLeader,
                            state().localCostDonOrder);
  };
  switch (mode) {
    case SceneInputMode::pendingDonAttach:
      // The attack source is left alone here, and a refused selection does not count as an empty
      // click.
      select();
      return;
    case SceneInputMode::pendingTarget:
    case SceneInputMode::pendingDeckOrder:
    case SceneInputMode::pendingDonCost:
      // These modes answer a pending choice, so a running attack choice goes first and the
      // selection then works without it.
      cancelAttackTargetChoice();
      select();
      return;
    case SceneInputMode::characterReplacement: {
      const auto targets = scene->characterReplacementTargetIds();
      // Only a listed replacement target may be picked; a tap on another own card acts as a click
      // on empty space.
      if (std::find(targets.begin(), targets.end(), instanceId) == targets.end()) {
        clearLikeEmptyClick();
        return;
      }
      cancelAttackTargetChoice();
      select();
      return;
    }
    case SceneInputMode::normal:
    case SceneInputMode::attackTarget:
      // The selection is tried while the attack source is still set, and the source is cancelled
      // once it is taken. A refused tap cancels it too, through clearLikeEmptyClick, which can
      // clear the selection as well.
      if (select()) {
        cancelAttackTargetChoice();
      } else {
        clearLikeEmptyClick();
      }
      return;
  }
}

void GameSceneScreenPointer::handleOpponentBoardCardTap(const std::string& instanceId, bool isLeader) {
  auto& screen = state();
  GameSceneController* scene = controller();
  if (scene == nullptr) return;
  const auto current = model();
  // With both local players trainable, the tap stays with the training tools even if the player
  // cannot be targeted. Otherwise it goes on to the normal rules below.
  if (screen.trainingToolsVisible && flows().canTrainBothLocalPlayers()) {
    if (current && !current->opponent.playerId.empty() && flows().targetTrainingPlayer(current->opponent.playerId)) {
      selectTrainingBoardCard(current->opponent.playerId, current->opponent, instanceId, isLeader);
    }
    return;
  }
  const auto& source = screen_.attackTargetSourceInstanceId();
  // The attack source must also be the selected own board card; a source that no longer matches
  // the selection does not start an attack.
  if (sceneInputMode() == SceneInputMode::attackTarget && source &&
      source == scene->selection().selectedOwnBoardInstanceId) {
    // Copied because the attack may change the value that source refers to.
    const std::string attacker = *source;
    // The attack can take the screen away, so shown() is asked after it and before the screen's
    // state is touched.
    if (scene->attackTargetChoice(attacker, instanceId, isLeader) && shown()) {
      screen_.pendingChoices().counterChain().setAttackTargetSourceInState(std::nullopt);
      rebuild();
      return;
    }
    clearLikeEmptyClick();
    return;
  }
  // A pending choice gets the tap without a fallback: if the card is refused, the picks made so
  // far stay as they are.
  if (pendingChoice() != nullptr) {
    cancelAttackTargetChoice();
    primarySelection(SceneSelectableKind::card, SceneSelectableZone::opponentBoard, instanceId, isLeader, {});
    return;
  }
  clearLikeEmptyClick();
}

void GameSceneScreenPointer::handleOpponentBoardCardSecondaryTap(const std::string& instanceId, bool isLeader) {
  GameSceneController* scene = controller();
  // A secondary tap on an opponent's card means something only with an own board card selected;
  // otherwise it acts as an empty click.
  if (scene != nullptr && scene->selection().selectedOwnBoardInstanceId) {
    const bool taken =
        secondarySelection(SceneSelectableKind::card, SceneSelectableZone::opponentBoard, instanceId, isLeader, {});
    if (taken && shown()) {
      if (screen_.attackTargetSourceInstanceId()) {
        screen_.pendingChoices().counterChain().setAttackTargetSourceInState(std::nullopt);
        rebuild();
      }
      return;
    }
  }
  clearLikeEmptyClick();
}

void GameSceneScreenPointer::toggleTrainingDon(const ScenePlayerView& player, const std::string& donId) {
  using Zone = engine::TrainingCardZone;
  // An id not found in the cost area is taken to be attached to a card.
  flows().selectTrainingCard(costAreaHolds(player, donId) ? Zone::costAreaDon : Zone::attachedDon, donId);
}

void GameSceneScreenPointer::handleSelfDonTap(const std::string& donId) {
  if (state().trainingToolsVisible) {
    if (!trainingPlayerTargeted()) return;
    const auto trainingPlayer = flows().trainingPlayerId();
    const auto current = model();
    if (!trainingPlayer || !current) return;
    toggleTrainingDon(current->opponent.playerId == *trainingPlayer ? current->opponent : current->self, donId);
    return;
  }
  if (!primarySelection(SceneSelectableKind::don, SceneSelectableZone::ownDon, donId, false,
                        state().localCostDonOrder)) {
    clearLikeEmptyClick();
  }
}

void GameSceneScreenPointer::handleSelfDonSecondaryTap(const std::string& donId) {
  if (state().trainingToolsVisible) {
    // With the training tools visible, both buttons toggle the same selection.
    handleSelfDonTap(donId);
    return;
  }
  if (!secondarySelection(SceneSelectableKind::don, SceneSelectableZone::ownDon, donId, false,
                          state().localCostDonOrder)) {
    clearLikeEmptyClick();
  }
}

void GameSceneScreenPointer::handleOpponentDonTap(const std::string& donId) {
  const auto current = model();
  // Unlike a tap on an opponent's card, a tap that training cannot take here goes on to the normal
  // selection.
  if (state().trainingToolsVisible && flows().canTrainBothLocalPlayers() && current &&
      !current->opponent.playerId.empty() && flows().targetTrainingPlayer(current->opponent.playerId)) {
    toggleTrainingDon(current->opponent, donId);
    return;
  }
  std::vector<std::string> preferred;
  if (current) {
    for (const auto& view : current->opponent.costArea) preferred.push_back(view.id);
    // The preferred order runs from the end of the cost area: d1, d2, d3 becomes d3, d2, d1.
    std::reverse(preferred.begin(), preferred.end());
  }
  if (!primarySelection(SceneSelectableKind::don, SceneSelectableZone::opponentDon, donId, false, preferred)) {
    clearLikeEmptyClick();
  }
}

void GameSceneScreenPointer::handleHandCardTap(const std::string& instanceId, const std::optional<SceneRect>& sourceRect) {
  // A hand tap never reaches the match rules while the training tools are visible, even when the
  // player cannot be targeted.
  if (state().trainingToolsVisible) {
    if (trainingPlayerTargeted()) flows().selectTrainingCard(engine::TrainingCardZone::hand, instanceId);
    return;
  }
  GameSceneController* scene = controller();
  if (scene == nullptr) return;
  const engine::PendingEffectChoiceView* choice = pendingChoice();
  const auto mode = choice != nullptr ? flows().preparedHandModeForPendingChoice(*choice) : std::nullopt;
  // A choice that prepares hand cards only toggles the card here; nothing is submitted by this
  // tap.
  if (choice != nullptr && mode) {
    flows().togglePreparedPendingHandCard(*choice, *mode, instanceId, sourceRect);
    return;
  }
  const auto select = [&] {
    return primarySelection(SceneSelectableKind::card, SceneSelectableZone::hand, instanceId, false, {});
  };
  // A pending choice may claim the card before it can be prepared as a counter. Without a choice,
  // the counter comes first and the plain selection last.
  if (choice != nullptr && select()) return;
  if (scene->canPrepareCharacterCounter(instanceId)) {
    flows().togglePreparedCounterCard(instanceId, sourceRect);
    return;
  }
  if (!select()) clearLikeEmptyClick();
}

void GameSceneScreenPointer::handleHandCardSecondaryTap(const std::string& instanceId) {
  if (state().trainingToolsVisible) return;
  GameSceneController* scene = controller();
  if (scene == nullptr) return;
  const engine::PendingEffectChoiceView* choice = pendingChoice();
  const auto mode = choice != nullptr ? flows().preparedHandModeForPendingChoice(*choice) : std::nullopt;
  // A card to reveal for a cost is only picked by a primary tap.
  if (choice != nullptr && (mode == ScenePreparedHandMode::handCost || mode == ScenePreparedHandMode::handRevealEffect ||
                            mode == ScenePreparedHandMode::handPlacement)) {
    flows().togglePreparedPendingHandCard(*choice, *mode, instanceId, std::nullopt);
    return;
  }
  if (choice != nullptr && mode == ScenePreparedHandMode::handTrash) {
    // If the choice does not allow a direct trash, the card joins the prepared ones as it would
    // with a primary tap.
    if (!scene->directHandTrashAllowed(*choice)) {
      flows().togglePreparedPendingHandCard(*choice, ScenePreparedHandMode::handTrash, instanceId, std::nullopt);
      return;
    }
    // The choice may be replaced while it is answered.
    const engine::PendingEffectChoiceView answered = *choice;
    // The prepared cards are dropped and the tapped card is hidden before the choice is resolved,
    // because resolving may bring a new choice with its own preparation.
    flows().clearPreparedHandSelection();
    if (ScenePendingChoiceInteraction::canAssignPartialHandTrash(answered, {instanceId})) {
      flows().hideSubmittedPreparedHandCards({instanceId});
    }
    clearCardHoverPreviewForAction(instanceId);
    // Exactly one card is sent and the trash is not finalized, so a choice that needs more cards
    // can go on after this one.
    scene->resolvePendingSelectionWithIds({instanceId}, state().localCostDonOrder,
                                          {.directHandTrash = true, .finalizeHandTrash = false});
    return;
  }
  const auto select = [&] {
    return secondarySelection(SceneSelectableKind::card, SceneSelectableZone::hand, instanceId, false, {});
  };
  // With a pending choice, the selection is tried first while the attack source still stands. If
  // it is refused, or no choice is pending, the source is cancelled and the selection is made
  // without it.
  if (choice == nullptr || !select()) {
    cancelAttackTargetChoice();
    if (!select()) {
      clearLikeEmptyClick();
      return;
    }
  }
  // Reached only after a selection was taken, so the card's hover preview is cleared for a real
  // action and stays after a refused tap.
  clearCardHoverPreviewForAction(instanceId);
}

void GameSceneScreenPointer::cancelAttackTargetChoice() {
  // Without an attack source there is nothing to cancel and no rebuild is asked for, so callers
  // need not check first.
  if (!screen_.attackTargetSourceInstanceId()) return;
  screen_.pendingChoices().counterChain().setAttackTargetSourceInState(std::nullopt);
  rebuild();
}

void GameSceneScreenPointer::clearLikeEmptyClick() {
  auto& screen = state();
  GameSceneController* scene = controller();
  const bool anySelection = scene != nullptr && scene->selection().hasAnySelection();
  const bool replacement = scene != nullptr && !scene->characterReplacementTargetIds().empty();
  // Returns early only if all five things a click could clear are absent, which saves needless
  // work for clicks on an already idle table.
  if (!screen_.attackTargetSourceInstanceId() && !screen_.blockerTargetChoiceActive() && !anySelection &&
      !replacement && !screen.mobileCostAreaSelected) {
    return;
  }
  if (screen.mobileCostAreaSelected) {
    screen.mobileCostAreaSelected = false;
    rebuild();
  }
  cancelAttackTargetChoice();
  // Picks made locally for a pending effect survive an empty click; other selections are cleared.
  if (scene != nullptr && !scene->hasPendingEffectLocalSelection()) scene->clearSelection();
}

// ---- scene-level routing

void GameSceneScreenPointer::handleSceneEmptyClick(const SceneEmptyClickDetails& details) {
  if (state().trainingToolsVisible) {
    // A running placement is cancelled first and the training selection is kept; a further click
    // then clears the selection.
    if (flows().trainingFieldPlacementRunning()) {
      flows().cancelTrainingFieldPlacement();
    } else {
      flows().clearTrainingSelectionAndPlacement();
    }
    return;
  }
  // The order matters: a click that belonged to a real interaction stops here, before the counter
  // lane gets the chance to consume it.
  if (flows().counterChainPointerHasRealInteraction(details)) return;
  if (flows().consumePendingCounterEmptyLaneClick(details)) return;
  // These presses and releases belong to on-screen actions, so they must not clear the selection
  // as a click beside them would.
  if (details.pressOnCounterEmptyChainTarget || details.releaseOnActiveReleaseAction) return;
  clearLikeEmptyClick();
}

void GameSceneScreenPointer::handleScenePointerDown(const ScenePointerEvent& event) {
  // A secondary press over a field card starts a training sweep, unless a viewer is open or a drag
  // is running. If no card is hit, the press goes on, and without the primary button it ends at
  // the next test.
  if (hasSecondary(event) && state().trainingToolsVisible && !flows().discardViewerOpen() &&
      !flows().trainingDeckViewerOpen() && !activeDrag_) {
    if (const auto point = toScene(event.position)) {
      if (const auto card = trainingFieldCardAt(*point)) {
        startTrainingCardPaintSelection(card->zone, card->instanceId, event);
        return;
      }
    }
  }
  if (!hasPrimary(event) || activeDrag_) return;
  // The sequence has to begin before the marks below, which refer to the same pointer.
  flows().beginCounterChainPointerSequence(event.pointer);
  if (event.position && surface_ != nullptr) {
    const auto disposition = surface_->releaseActionHitAt(*event.position);
    // A press on the empty counter chain is left unmarked, unlike a blocked one, so its release
    // can still count as an empty click.
    if (disposition == SceneReleaseActionHit::counterEmptyChain) return;
    if (disposition == SceneReleaseActionHit::blocked) {
      flows().markCounterChainPointerDownAsRealInteraction(event.pointer);
      return;
    }
  }
  // Catching a gliding card needs a laid-out scene, drop areas, a model and at least one lane
  // motion, so the costlier hit test is skipped without them.
  if (!sceneLaidOut() || !dropGeometry_ || !model() || !flows().hasLaneMotionOrigins()) return;
  const auto point = toScene(event.position);
  if (!point) return;
  if (const auto caught = flows().laneMotionOriginAt(*point)) {
    flows().markCounterChainPointerDownAsRealInteraction(event.pointer);
    // The drag starts from where the card is at this moment of its glide, not from its slot, so it
    // does not jump under the pointer.
    startDragFromRect(caught->payload, caught->currentRect, event);
  }
}

void GameSceneScreenPointer::handleScenePointerMove(const ScenePointerEvent& event) {
  updateDrag(event);
  updateSceneRangeSelections(event);
}

void GameSceneScreenPointer::handleScenePointerUp(const ScenePointerEvent& event) {
  endDrag(event);
  endSceneRangeSelections(event);
}

void GameSceneScreenPointer::handleScenePointerCancel(const ScenePointerEvent& event) {
  cancelDrag(event);
  cancelSceneRangeSelections(event);
}

// ---- the mobile cost-area flag

bool GameSceneScreenPointer::hasActiveMobileCostDon() const {
  const auto current = model();
  if (!current) return false;
  // Rested ones do not count: with two in the cost area, both rested, the result is false.
  return std::any_of(current->self.costArea.begin(), current->self.costArea.end(),
                     [](const SceneDonView& view) { return !view.rested; });
}

bool GameSceneScreenPointer::mobileCostAreaSelectionBecameInvalid() const {
  const auto current = model();
  if (!current || current->pendingEffectChoice() != nullptr) return true;
  // The model comes from the controller, so a model that passed the test above proves that the
  // controller is not null.
  if (controller()->selection().hasAnySelection()) return true;
  if (current->activePlayerId != current->self.playerId) return true;
  return !hasActiveMobileCostDon();
}

// ---- lifecycle

void GameSceneScreenPointer::deactivateSceneInteractions() {
  auto& screen = state();
  // The timers are cancelled first, so no delayed hide or handoff runs against the state cleared
  // below.
  screen.previewHideTimer.cancel();
  screen.motionPreviewHandoffTimer.cancel();
  cardPreview_.reset();
  activeDrag_.reset();
  dropGeometry_.reset();
  donRangeSelection_.reset();
  trainingPaintSelection_.reset();
  trainingDragContext_ = false;
  lastDragMove_.reset();
  screen.mobileCostAreaSelected = false;
  screen_.pendingChoices().deactivate();
  screen.trainingToolsVisible = false;
  screen.hoveredCardId.reset();
  screen.pressedCardId.reset();
  scenePointerPosition_.reset();
  if (controller() != nullptr) controller()->clearSelection();
}

// Unlike a replay seek, this keeps the drop geometry and the release origins, and it does end the
// sweeps and a released lift.
void GameSceneScreenPointer::clearForTrainingToolsToggle() {
  auto& screen = state();
  screen.previewHideTimer.cancel();
  cardPreview_.reset();
  activeDrag_.reset();
  donRangeSelection_.reset();
  trainingPaintSelection_.reset();
  trainingDragContext_ = false;
  lastDragMove_.reset();
  // The argument refers to the string inside the optional that the call resets, so
  // clearReleasedLiftInState must not read its id after that reset.
  if (releasedLiftCardId_) clearReleasedLiftInState(*releasedLiftCardId_);
}

void GameSceneScreenPointer::clearForReplaySeek() {
  state().previewHideTimer.cancel();
  cardPreview_.reset();
  activeDrag_.reset();
  // Until the table reports its drop areas again, a press cannot catch a gliding card.
  dropGeometry_.reset();
  lastDragMove_.reset();
  dragReleaseOrigins_ = {};
}

void GameSceneScreenPointer::setDropGeometry(std::optional<SceneDropGeometry> geometry) {
  dropGeometry_ = std::move(geometry);
}

}  // namespace zelk::online::game_scene
