/*
 * Joins the five pending-choice flows to the match screen: it feeds their state to the table and
 * passes pointer, dock and controller events back to them. On a rebuild, presentationForRebuild
 * syncs the flows with the controller's model and copies their state into a
 * GameSceneChoicePresentation, whose fill methods then write the inputs of the strips and the
 * table. After a controller notification, syncAfterControllerChange updates the flows and reports
 * whether a rebuild is due. The own hand and DON!! orders live in the screen's state, and the
 * flows reach them through the host methods here. Three small switches translate the prepared-hand
 * mode between the flows', the pointer input's and the table's enums.
 */
#include "game_scene/screen/game_scene_screen_choice.h"

#include <set>
#include <utility>

#include "game_scene/scene_don_order.h"
#include "game_scene/scene_local_order.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/views/scene_table_state.h"

namespace zelk::online::game_scene {

namespace {

using Mode = PreparedHandSelectionMode;

// Counter maps to none, just like no mode at all, so a caller cannot tell the two apart from the
// result. Counter cards have their own entry, togglePreparedCounterCard. The switch has no default
// and lists each mode, so a new mode needs a case here or it also comes back as none.
std::optional<ScenePreparedHandMode> pointerModeFor(const std::optional<Mode>& mode) {
  if (!mode) return std::nullopt;
  switch (*mode) {
    case Mode::handCost:
      return ScenePreparedHandMode::handCost;
    case Mode::handRevealCost:
      return ScenePreparedHandMode::handRevealCost;
    case Mode::handRevealEffect:
      return ScenePreparedHandMode::handRevealEffect;
    case Mode::handTrash:
      return ScenePreparedHandMode::handTrash;
    case Mode::handPlacement:
      return ScenePreparedHandMode::handPlacement;
    case Mode::counter:
      return std::nullopt;
  }
  return std::nullopt;
}

// The reverse of pointerModeFor for the five modes both enums share; counter never comes out of
// it. The handCost after the switch is reached only by a value that none of the cases names.
Mode selectionModeFor(ScenePreparedHandMode mode) {
  switch (mode) {
    case ScenePreparedHandMode::handCost:
      return Mode::handCost;
    case ScenePreparedHandMode::handRevealCost:
      return Mode::handRevealCost;
    case ScenePreparedHandMode::handTrash:
      return Mode::handTrash;
    case ScenePreparedHandMode::handRevealEffect:
      return Mode::handRevealEffect;
    case ScenePreparedHandMode::handPlacement:
      return Mode::handPlacement;
  }
  return Mode::handCost;
}

// Returns the raw tick count without scaling, so the unit is whatever SceneDuration counts in.
std::int64_t micros(SceneDuration duration) { return duration.count(); }

// Unlike the pointer input's enum, the table's has a counter mode, so here each mode has a
// counterpart.
views::SceneTablePreparedMode tableModeFor(Mode mode) {
  using Table = views::SceneTablePreparedMode;
  switch (mode) {
    case Mode::counter:
      return Table::counter;
    case Mode::handCost:
      return Table::handCost;
    case Mode::handRevealCost:
      return Table::handRevealCost;
    case Mode::handRevealEffect:
      return Table::handRevealEffect;
    case Mode::handTrash:
      return Table::handTrash;
    case Mode::handPlacement:
      return Table::handPlacement;
  }
  return Table::counter;
}

}  // namespace

// ---- what the strips are given

views::ScenePreparedHandStripInput GameSceneChoicePresentation::preparedStripInput() const {
  views::ScenePreparedHandStripInput input;
  // The strip's mode is filled even when nothing is selected: no mode becomes counter. The table
  // gets the difference in fillTableInputs, which leaves its mode empty in that case.
  input.mode = preparedHandMode.value_or(Mode::counter);
  input.cards = preparedHandCards;
  return input;
}

void GameSceneChoicePresentation::fillHandStrip(views::ScenePlayerHandStripInput& input) const {
  // An empty mode compares unequal to handRevealCost, so no separate check is needed. Both sets
  // are added to and not cleared, so ids the caller already put in the input stay.
  if (preparedHandMode == Mode::handRevealCost) {
    for (const auto& card : preparedHandCards) input.revealCostCardIds.insert(card.instanceId);
  }
  input.hiddenCardIds.insert(hiddenHandCardIds.begin(), hiddenHandCardIds.end());
}

void GameSceneChoicePresentation::fillTableInputs(views::SceneTableInputs& inputs) const {
  // Without a model the inputs keep the one they already had.
  if (viewModel) inputs.viewModel = viewModel;
  // Reset first, so that inputs filled before do not keep a group that has since gone.
  inputs.deferredTriggeredEffectGroup.reset();
  if (deferredTriggeredEffectGroup) {
    inputs.deferredTriggeredEffectGroup = views::SceneTableDeferredGroup{
        .optionalSourceIds = deferredTriggeredEffectGroup->optionalSourceIds(),
        .mandatorySourceIds = deferredTriggeredEffectGroup->mandatorySourceIds(),
        .nonLiftingMandatorySourceIds = deferredTriggeredEffectGroup->nonLiftingMandatorySourceIds()};
  }
  inputs.deferOpeningHandDecisionActions = openingHandDecisionsHeld;
  // Replaces the whole list, unlike the inserts of fillHandStrip. The source is a set, so the ids
  // arrive sorted and without duplicates, not in hand order.
  inputs.hiddenPrimaryHandCardIds.assign(hiddenHandCardIds.begin(), hiddenHandCardIds.end());
  inputs.lookedDeckOrderActive = deckPacketOrdering;
  inputs.lookedDeckOrderAnchorId = deckPacketAnchorId;
  inputs.lookedDeckOrderSelectedIds = deckPacketSelectedIds;
  inputs.lookedDeckOrder = deckPacketDisplayOrder;
  inputs.lookedDeckWorkingOrder = deckPacketOrder;
  inputs.preparedHandCards = preparedHandCards;
  inputs.preparedHandMode.reset();
  if (preparedHandMode) inputs.preparedHandMode = tableModeFor(*preparedHandMode);
  inputs.preparedCounterTotal = preparedCounterTotal;
  inputs.revealValidationHoldKey = revealHoldChoiceKey;
  inputs.revealValidationHoldIds = revealHoldInstanceIds;
  inputs.discardViewerOpen = trashViewer.open;
  inputs.discardViewerShowsOpponent = trashViewer.showsOpponent;
  inputs.blockerTargetChoiceActive = blockerTargetChoiceActive;
  inputs.attackSourceInstanceId = attackTargetSourceInstanceId;
}

// Members are built in the order the class declares them, and that order matters: packets_ takes
// prepared_, and counter_ takes both prepared_ and triggered_. Moving a declaration could hand a
// flow a reference to an object that is not built yet. The screen's params are read here, so they
// must be ready before the screen creates this object.
GameSceneScreenChoices::GameSceneScreenChoices(GameSceneScreen& screen)
    : screen_(screen),
      prepared_(*this),
      packets_(*this, *this, prepared_, screen.params().cardsById),
      triggered_(*this, prepared_),
      trash_(*this),
      counter_(*this, prepared_, triggered_) {
  // The counter chain's delayed tasks run on the screen's frame queue. The lambda captures this,
  // so the object must stay at its address once built.
  counter_.afterNextFrame = [this](std::function<void()> task) { screen_.afterFrame(std::move(task)); };
}

// Null without a controller or before it has a model. The raw pointer does not keep the model
// alive, so use it at once and do not hold it across a call that may replace the controller's
// model.
const SceneViewModel* GameSceneScreenChoices::model() const {
  const GameSceneController* scene = controller();
  return scene != nullptr && scene->viewModel() ? scene->viewModel().get() : nullptr;
}

// ---- the screen's hooks

GameSceneChoicePresentation GameSceneScreenChoices::presentationForRebuild() {
  GameSceneChoicePresentation out;
  const GameSceneController* scene = controller();
  // The shared pointer is held to the end of the method, so the model stays valid through all the
  // syncs below.
  const std::shared_ptr<const SceneViewModel> current = scene != nullptr ? scene->viewModel() : nullptr;
  // With no model there is nothing to sync or draw: only the two targeting values are filled, and
  // the rest keeps its defaults.
  if (!current) {
    out.attackTargetSourceInstanceId = counter_.attackTargetSourceInstanceId();
    out.blockerTargetChoiceActive = triggered_.blockerTargetChoiceActive();
    return out;
  }
  // In this order: the packet, the lane orders, then the strip that reads both.
  packets_.syncState(*current);
  syncLocalLaneOrders(*current);
  prepared_.syncState(*current);
  syncLocalHandTrash(*current);
  trash_.syncOrders(*current);

  // Read only after the syncs above. The counter total and the pruning of card rects below both
  // work from this same list, so they agree with what the strip draws.
  out.preparedHandCards = prepared_.preparedHandCards(*current);
  out.preparedHandMode = prepared_.selection().mode;
  out.preparedCounterTotal = prepared_.preparedCounterTotal(out.preparedHandCards);
  out.hiddenHandCardIds = prepared_.hiddenPrimaryHandCardIds();
  out.preparedCounterGroupByActionId = prepared_.counterGroupByActionId();
  prepared_.prunePreparedHandCurrentRects(out.preparedHandCards);

  out.deferredTriggeredEffectGroup = triggered_.groupFor(*current);
  // With a deferred group, a new adjusted model is built on each rebuild, so the pointer differs
  // every time even if the content does not. Without one, the controller's own model is shared.
  // The steps below go on using the unadjusted model.
  out.viewModel = out.deferredTriggeredEffectGroup
                      ? std::make_shared<const SceneViewModel>(
                            GameSceneTriggeredEffects::viewModelWithGroup(*current, out.deferredTriggeredEffectGroup))
                      : current;
  const ScenePointerSurface* surface = screen_.pointerInput().surface();
  // No pointer surface counts as full motion.
  const bool reduced = surface != nullptr && surface->reducedMotion();
  // Keep and mulligan wait for the deal the motion layer runs, and for one that is due and has not run yet.
  const auto* session = screen_.activeSession();
  out.openingHandDecisionsHeld = triggered_.deferOpeningHandDecisionActions(
      motion::sceneOpeningHandDealKey(*current, session != nullptr && session->isLocalSelfSession()), reduced,
      reduced);

  out.deckPacketOrdering = packets_.orderingActive();
  out.deckPacketAnchorId = packets_.state().anchorId;
  out.deckPacketSelectedIds = packets_.state().selectedIds;
  out.deckPacketDisplayOrder = packets_.displayOrder();
  // No order and an empty order both reach the table as an empty list.
  out.deckPacketOrder = packets_.state().order.value_or(std::vector<std::string>{});

  out.trashViewer = trash_.state();

  // The key and ids go out whenever a hold exists, even if it belongs to another choice.
  // revealHoldApplies is what ties it to the choice on show: with no pending choice it stays false
  // while the key and ids are still filled.
  if (const auto& hold = counter_.revealValidationHold()) {
    out.revealHoldChoiceKey = hold->choiceKey;
    out.revealHoldInstanceIds = hold->instanceIds;
    const engine::PendingEffectChoiceView* choice = current->pendingEffectChoice();
    out.revealHoldApplies = choice != nullptr && hold->matches(*choice, GameSceneDeckPackets::choiceKeyFor(*choice));
  }
  out.attackTargetSourceInstanceId = counter_.attackTargetSourceInstanceId();
  out.blockerTargetChoiceActive = triggered_.blockerTargetChoiceActive();
  return out;
}

// The own hand and cost-area DON!! keep the order the player gave them: cards still there stay
// where they were put, new ones come last, and rested DON!! stay ahead of active ones.
void GameSceneScreenChoices::syncLocalLaneOrders(const SceneViewModel& current) {
  auto& state = screen_.state_;
  // A change of match drops the mulligan memory and tells the lane motion, before anything below
  // reads the orders.
  if (state.laneOrderMatchId != current.matchId) {
    state.laneOrderMatchId = current.matchId;
    prepared_.forgetCanonicalMulligan();
    screen_.laneMotion().syncMatchId(current.matchId);
  }
  // Must come before the stored hand order is read below, so that an order it resets is the one
  // that gets synced.
  prepared_.resetHandOrderForCanonicalMulligan(current);
  std::vector<std::string> handIds;
  for (const auto& card : current.self.hand) handIds.push_back(card.instanceId);
  std::vector<std::string> donIds;
  for (const auto& don : current.self.costArea) donIds.push_back(don.id);
  // For example, a stored order of c, a, b with a hand of a, b, c, d gives c, a, b, d.
  auto hand = syncSceneLocalOrder(state.localHandOrder, handIds);
  // The player's order is synced first and split by rest state second: a stored order of d1, d2,
  // d3 with only d2 rested gives d2, d1, d3.
  auto don = partitionSceneDonOrderByRestState(syncSceneLocalOrder(state.localCostDonOrder, donIds),
                                               current.self.costArea);
  if (hand != state.localHandOrder) state.localHandOrder = std::move(hand);
  if (don != state.localCostDonOrder) state.localCostDonOrder = std::move(don);
}

// A hand card sent to the trash ahead of the server that is back in the hand once the
// server has moved on was refused: it stops waiting for its trash flight.
void GameSceneScreenChoices::syncLocalHandTrash(const SceneViewModel& current) {
  const auto* session = screen_.activeSession();
  // While an action is unanswered, a card still in the model's hand may just be waiting for the
  // server, so nothing is judged refused yet. Without a session the check goes ahead.
  if (session != nullptr && session->hasPendingActions()) return;
  std::set<std::string> trash;
  for (const auto& card : current.self.trash) trash.insert(card.instanceId);
  // A card counts as refused only if it is in the hand and not in the trash. One found in neither
  // zone is left alone, since it may have moved elsewhere.
  screen_.motionBookkeeping().abandonRefusedLocalTrash(
      [&](const std::string& id) { return current.self.handCard(id) != nullptr && !trash.contains(id); },
      current.serverActionSequence);
}

// Each sync stands in its own statement on purpose: joined with a logical or, the first one that
// reports a change would skip the rest. The rejected answer's hold is cleared before
// syncRevealValidationHold looks at it. The model may be null, and then only the packet sync is
// left out.
bool GameSceneScreenChoices::syncAfterControllerChange(const SceneViewModel* current, bool answerRejected) {
  bool changed = false;
  // A refused answer shows its revealed cards unchosen again.
  if (answerRejected && counter_.clearRevealValidationHold()) changed = true;
  if (counter_.syncAttackTargetChoice()) changed = true;
  if (triggered_.syncOpenedTriggeredPendingEffect()) changed = true;
  if (triggered_.followUpBlockRequest()) changed = true;
  if (counter_.syncRevealValidationHold(current)) changed = true;
  if (current != nullptr && packets_.syncState(*current)) changed = true;
  return changed;
}

void GameSceneScreenChoices::syncPendingTrashViewer(bool notify) {
  trash_.syncPendingTrashViewer(notify, screen_.shown());
}

void GameSceneScreenChoices::actionSubmitted(const engine::GameAction& action,
                                             const std::shared_ptr<const SceneViewModel>& submittedOn) {
  // Counted for every submitted action, with or without a model, and before the hold begins, so a
  // flow that asks submittedActionCount from there sees the new number.
  ++submittedActions_;
  counter_.beginRevealValidationHold(action, submittedOn.get(), screen_.shown());
}

// Drops only what the next rebuild would not derive again from the model; the prepared hand, the
// packets and the trash orders go through their own syncs there. The submitted-action count runs
// on.
void GameSceneScreenChoices::clearForReplaySeek() {
  counter_.setAttackTargetSourceInState(std::nullopt);
  prepared_.forgetCanonicalMulligan();
}

// The block request has to go as well as the targeting, because syncAfterControllerChange follows
// it up without checking whether the screen is shown.
void GameSceneScreenChoices::deactivate() {
  counter_.setAttackTargetSourceInState(std::nullopt);
  triggered_.setBlockerTargetChoiceActive(false);
  triggered_.dropBlockRequest();
}

void GameSceneScreenChoices::handleDockHint(const engine::GameActionHint& hint) {
  // The triggered group gets the first look, and a hint it takes must not also reach the
  // controller. Other hints are submitted with the player's DON!! order, or dropped if there is no
  // controller.
  if (triggered_.handleGroupHint(hint)) return;
  if (GameSceneController* scene = controller()) scene->submitHint(hint, localCostDonOrder());
}

// ---- the flows' host

GameSceneController* GameSceneScreenChoices::controller() const { return screen_.controller(); }

GameSceneSession* GameSceneScreenChoices::session() const { return screen_.activeSession(); }

// The change runs even when the screen is hidden; only the rebuild request depends on it being
// shown. That is checked after the change, so a change that hides the screen asks for no rebuild.
void GameSceneScreenChoices::rebuild(const std::function<void()>& change) {
  change();
  if (screen_.shown()) screen_.requestRebuild();
}

std::vector<std::string> GameSceneScreenChoices::localHandOrder() const { return screen_.state_.localHandOrder; }

// Stores the order without asking for a rebuild, so a caller that wants it drawn has to request
// one, for instance through rebuild.
void GameSceneScreenChoices::setLocalHandOrder(const std::vector<std::string>& order) {
  screen_.state_.localHandOrder = order;
}

std::vector<std::string> GameSceneScreenChoices::localCostDonOrder() const {
  return screen_.state_.localCostDonOrder;
}

// Goes through the same conversion as the click times in consumePendingCounterEmptyLaneClick, so
// the values share a unit and can be compared.
std::int64_t GameSceneScreenChoices::lastFrameTimestamp() const {
  return micros(screen_.pointerInput().latestFrameTime());
}

void GameSceneScreenChoices::clearLikeEmptyClick() { screen_.pointerInput().clearLikeEmptyClick(); }

void GameSceneScreenChoices::cancelAttackTargetChoice() { counter_.cancelAttackTargetChoice(screen_.shown()); }

std::optional<SceneRect> GameSceneScreenChoices::sceneLocalRectFromGlobal(const SceneRect& rect) const {
  return screen_.pointerInput().sceneLocalRectFromGlobal(rect);
}

void GameSceneScreenChoices::clearCardHoverPreviewForAction(const std::string& id,
                                                            bool preservePreviewForMotionHandoff) {
  screen_.pointerInput().clearCardHoverPreviewForActionInState(id, preservePreviewForMotionHandoff);
}

void GameSceneScreenChoices::beginRevealValidationHoldForTap(const engine::PendingEffectChoiceView& choice,
                                                             const std::string& id, const SceneViewModel& current) {
  counter_.beginRevealValidationHoldForTap(choice, id, current);
}

// ---- the pointer input's flows

std::optional<ScenePreparedHandMode> GameSceneScreenChoices::preparedHandModeForPendingChoice(
    const engine::PendingEffectChoiceView& choice) const {
  return pointerModeFor(prepared_.modeForPendingChoice(&choice));
}

void GameSceneScreenChoices::togglePreparedPendingHandCard(const engine::PendingEffectChoiceView& choice,
                                                           ScenePreparedHandMode mode, const std::string& id,
                                                           const std::optional<SceneRect>& sourceRect) {
  const auto own = prepared_.modeForPendingChoice(&choice);
  // The choice's own mode is used when it matches what the pointer input asked for, otherwise the
  // pointer's mode is translated. If the choice has no mode or is a counter, pointerModeFor gives
  // none, which never equals the requested mode, so handCost from the pointer stays handCost.
  const Mode selectionMode = own && pointerModeFor(own) == mode ? *own : selectionModeFor(mode);
  prepared_.togglePreparedPendingHandCard(choice, selectionMode, id, sourceRect);
}

void GameSceneScreenChoices::togglePreparedCounterCard(const std::string& id,
                                                       const std::optional<SceneRect>& sourceRect) {
  prepared_.togglePreparedCounterCard(id, sourceRect);
}

// The hand order passed by the pointer input is ignored; the prepared hand works out the order
// itself.
std::vector<SceneHandCard> GameSceneScreenChoices::orderedInteractivePrimaryHandCards(const SceneViewModel& current,
                                                                                      const Ids&) const {
  return prepared_.orderedInteractivePrimaryHandCards(current);
}

// The first match wins: if one card is the source of two effects in the group, the id of the
// earlier one is returned. None means there is no group or the card has no effect in it.
std::optional<std::string> GameSceneScreenChoices::deferredTriggeredEffectForSource(
    const SceneViewModel& current, const std::string& instanceId) const {
  const auto group = triggered_.groupFor(current);
  if (!group) return std::nullopt;
  for (const auto& effect : group->effects) {
    if (effect.sourceInstanceId == instanceId) return effect.pendingEffectId;
  }
  return std::nullopt;
}

void GameSceneScreenChoices::openDeferredTriggeredEffect(const std::string& effectId) {
  const SceneViewModel* current = model();
  // The group is worked out again from the current model, so an id that has left the group since
  // the click opens nothing. It is a local copy, so the effect passed on stays valid while opening
  // it changes the flows' state.
  const auto group = current != nullptr ? triggered_.groupFor(*current) : std::nullopt;
  if (!group) return;
  for (const auto& effect : group->effects) {
    if (effect.pendingEffectId == effectId) {
      triggered_.openDeferredTriggeredEffect(effect);
      return;
    }
  }
}

bool GameSceneScreenChoices::consumePendingCounterEmptyLaneClick(const SceneEmptyClickDetails& details) {
  // Two pairs of times go over, one from the pointer events and one from the frames. They must not
  // be swapped or mixed, as each duration makes sense only within its own pair.
  return counter_.consumePendingCounterEmptyLaneClick({.pointerId = details.pointer,
                                                       .pressedAt = micros(details.pressEventTime),
                                                       .releasedAt = micros(details.releaseEventTime),
                                                       .framePressedAt = micros(details.pressFrameTime),
                                                       .frameReleasedAt = micros(details.releaseFrameTime)});
}

}  // namespace zelk::online::game_scene
