/*
 * Translates one build's scene inputs and shared state into the values the table's boards and hand
 * strip draw from, then routes taps on them back to callbacks. The board function runs once per
 * side and mixes three sources: the training tools, the open choice and the motion mask, with
 * training taking precedence over choice targets. Both halves share pseudo ids for training Life
 * cards and the training deck, so an id written into the board inputs is recognised again when the
 * tap comes back. Routing holds no game rules of its own; it selects a callback from the side, the
 * training flags and the open choice. Callbacks that are not set are skipped.
 */
#include "game_scene/views/scene_table_wiring.h"

#include <charconv>
#include <string_view>

#include "game_scene/scene_pending_choice_interaction.h"

namespace zelk::online::game_scene::views {

using Ids = SceneTableIds;
using engine::TrainingCardZone;

namespace {

// The index is 0-based and written in decimal, so index 2 gives the prefix followed by "2".
// lifeTap parses this form back, so the two must change together.
std::string trainingLifeId(std::size_t index) { return sceneTrainingLifePrefix + std::to_string(index); }

// With no zone selected the answer is false for whatever zones are asked about.
bool selectionZoneIs(const SceneTableInputs& inputs, std::initializer_list<TrainingCardZone> zones) {
  if (!inputs.trainingSelectionZone) return false;
  for (const auto zone : zones) {
    if (*inputs.trainingSelectionZone == zone) return true;
  }
  return false;
}

// Skips an empty callback. The arguments are still evaluated before the check, so an expression
// such as sidePlayerId(...) reads the view model even when no handler is set.
template <typename F, typename... Args>
void call(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace

// Needs a view model, and a controller too when the side acts and motion does not block the
// choice. Fields that no branch assigns keep their defaults, which is how a blocked choice ends up
// with no targets.
SceneTableBoardInputs sceneTableBoardInputs(const SceneTableInputs& inputs, const SceneTableBuildState& s,
                                            const SceneTableMotionMask& mask, bool opponent) {
  const SceneViewModel& vm = *inputs.viewModel;
  const ScenePlayerView& side = opponent ? vm.opponent : vm.self;
  // Exactly one of the two boards acts in a build. With selfIsViewer false, the board built with
  // opponent = true gets a = true and takes the self* lists from the state, while the other board
  // takes the opponent* ones.
  const bool a = opponent ? !s.selfIsViewer : s.selfIsViewer;
  const bool e = opponent ? s.opponentTrainingEditable : s.selfTrainingEditable;
  const bool t = opponent ? s.opponentIsTrainingTarget : s.selfIsTrainingTarget;
  const bool b = s.choiceBlockedByMotion;
  const bool tr = inputs.trainingToolsActive;
  const auto& drag = inputs.dragState;
  const bool dragDrawn = drag && drag->visualActive == true;

  SceneTableBoardInputs board;
  board.isOpponent = opponent;
  board.acts = a;
  board.showCostDonCount = opponent ? !s.showClock : true;
  board.showCostAreaSelector = a && inputs.mobileCostAreaSelectionMode;
  board.costAreaSelected = a && inputs.mobileCostAreaSelectionActive;
  // The training tools keep one id list for all zones, so it counts as DON!! only while the
  // selected zone is one that holds DON!!.
  if (t && selectionZoneIs(inputs, {TrainingCardZone::costAreaDon, TrainingCardZone::attachedDon})) {
    board.trainingSelectedDonIds = inputs.trainingSelectedIds;
  }
  if (!b) {
    if (!a) {
      board.pendingSelectedDonIds = sceneTableUnion({&s.opponentFieldOrDonSelectedDonIds, &s.opponentAttachSelectedDonIds});
    } else {
      const auto& controller = *inputs.controller;
      // These results are kept in named locals because the union below takes their addresses,
      // which a temporary could not provide.
      const Ids active = controller.pendingDonActiveSelectionIds();
      const Ids staged = controller.pendingStagedDonMinusSelectionIds();
      const Ids ownCost = controller.pendingOwnCardCostSelectedDonIds();
      // Moved DON!! are read only for the self board and only when the open choice is of that
      // kind; otherwise the list joins the union empty.
      const Ids moved = !opponent && s.choice && controller.isMoveAttachedDonChoice(*s.choice)
                            ? controller.pendingMoveAttachedDonSelectionIds()
                            : Ids{};
      board.pendingSelectedDonIds = sceneTableUnion(
          {&active, &staged, &s.selfFieldOrDonSelectedDonIds, &ownCost, &s.selfAttachSelectedDonIds, &moved});
    }
  }
  // Under the training tools the targets are the replacement candidates, on the acting side only,
  // and motion does not hold them back. Otherwise both boards receive the same field list.
  if (tr) board.targetableCardIds = a ? inputs.trainingReplacementCandidateIds : Ids{};
  else if (!b) board.targetableCardIds = s.fieldTargetableIds;
  if (!tr && !b) {
    board.targetableDonIds = a ? s.selfDonTargetableIds : s.opponentDonTargetableIds;
    board.donStateChoiceIds = a ? s.selfActiveDonTargetableIds : s.opponentActiveDonTargetableIds;
  }
  // An editable side offers all its DON!! to the tools: the cost area in its stored order, then
  // those attached to the leader, then those on each character.
  if (e) {
    for (const auto& don : side.costArea) board.trainingCostDonIds.push_back(don.id);
    sceneTableAddAll(board.trainingAttachedDonIds, Ids(side.leader.attachedDonIds.begin(), side.leader.attachedDonIds.end()));
    for (const auto& character : side.characters) {
      sceneTableAddAll(board.trainingAttachedDonIds, Ids(character.attachedDonIds.begin(), character.attachedDonIds.end()));
    }
  }
  // Training tools clear this list on the self board but not on an acting opponent board.
  if ((opponent || !tr) && !b && a) board.restDonThenPowerIds = s.selfRestThenPowerDonIds;
  if (t) board.selectedCardIds = inputs.trainingSelectedIds;
  else if (!b) board.selectedCardIds = s.fieldSelectedIds;
  if (!b) {
    board.nonLiftingMandatorySourceIds = s.nonLiftingMandatorySourceIds;
    board.mandatorySourceIds = s.mandatorySourceIds;
  }
  // The training id replaces the choice's deck targets. Outside training an opponent board gets no
  // deck target, which matches deckTap ignoring such taps.
  if (e) board.targetableDeckIds = {sceneTrainingDeckId};
  else if (!opponent && !b && a) board.targetableDeckIds = s.deckTopTargetableIds;
  board.deckTrainingMode = e;
  // The pile flag is shared by the deck and the DON!! deck, so the zone decides which of them
  // shows as selected.
  board.deckSelectedForTraining = t && selectionZoneIs(inputs, {TrainingCardZone::deck}) && inputs.trainingPileSelected;
  board.topDeckPreviewCount = a ? s.selfTopDeckPreviewCount : s.opponentTopDeckPreviewCount;
  board.donDeckTargetable = !opponent && !tr && a && !b && s.donDeckChoiceAvailable;
  board.donDeckTrainingMode = e;
  board.donDeckSelectedForTraining =
      t && selectionZoneIs(inputs, {TrainingCardZone::donDeck}) && inputs.trainingPileSelected;
  board.trashTargetable = !b && (a ? s.selfTrashTargetable : s.opponentTrashTargetable);
  if (e) {
    // An entry is pushed for every Life card, even if empty, so that position i in the list stays
    // Life card i. For an opponent with three Life cards of which only the second is known, the
    // list is "", the id for index 1, "".
    for (std::size_t i = 0; i < side.life.size(); ++i) {
      // An opponent's Life entry whose card is not known to this player has no pseudo id.
      board.lifeTargetIds.push_back(!opponent || side.life[i].card ? trainingLifeId(i) : std::string());
    }
  } else if (!b) {
    board.lifeTargetIds = a ? s.selfLifeTargetableIds : s.opponentLifeTargetableIds;
  }
  board.lifeTrainingMode = e;
  board.boardTrainingMode = e;
  // Dragging is off while replacement candidates exist, since those cards are then the targets to
  // tap.
  board.trainingBoardDragEnabled = !opponent && t && inputs.trainingReplacementCandidateIds.empty();
  if (t) {
    for (const auto index : inputs.trainingSelectionSourceIndices) {
      board.selectedLifeIds.push_back(trainingLifeId(static_cast<std::size_t>(index)));
    }
  }
  board.lifeChoicePending = !b && s.lifeChoice;
  board.costDonDragDropAvailable =
      !opponent && s.dropActionAvailable && drag && drag->payload.kind == SceneDragItemKind::costDon;
  // The card is hidden on the board only once its drag is drawn, so it does not vanish before the
  // dragged picture takes its place.
  if (a && dragDrawn && drag->payload.kind == SceneDragItemKind::boardCard && drag->payload.boardCard) {
    board.hiddenBoardInstanceId = drag->payload.boardCard->instanceId;
  }
  // The hidden ids and keys go to both boards unfiltered, while the moves, poses, lane rectangles
  // and deck offsets below are matched to the side by player id.
  board.hiddenCardIds = mask.hiddenCardIds;
  board.hiddenDonIds = mask.hiddenDonIds;
  board.hiddenLifeKeys = mask.hiddenLifeKeys;
  board.hiddenSlotKeys = mask.hiddenSlotKeys;
  for (const auto& move : mask.boardDonMoves) {
    if (move.playerId == side.playerId) board.donMoves.push_back(move);
  }
  for (const auto& pose : mask.donPoses) {
    if (pose.playerId == side.playerId) board.donPoses.push_back(pose);
  }
  for (const auto& placed : mask.costLaneRects) {
    if (placed.playerId == side.playerId) board.costLaneRects.push_back(placed);
  }
  // Offsets for the same player add up: entries of 1 and 2 change the count offset by 3.
  for (const auto& deck : mask.deckCountOffsets) {
    if (deck.playerId == side.playerId) board.deckCountOffset += deck.offset;
  }
  if (!opponent) board.attackSourceInstanceId = inputs.attackSourceInstanceId;
  board.dragEnabled = !opponent;
  board.donRangeStartEnabled = !opponent && a;
  return board;
}

// Choice targets and training selection exclude each other here: the first is filled only without
// the training tools, the second only with them.
SceneTableHandStripInputs sceneTableHandStripInputs(const SceneTableInputs& inputs, const SceneTableBuildState& s,
                                                    const SceneTableMotionMask& mask) {
  SceneTableHandStripInputs hand;
  const bool tr = inputs.trainingToolsActive;
  if (!tr && !s.choiceBlockedByMotion) hand.targetableIds = s.handTargetableIds;
  if (tr) hand.trainingSelectedIds = inputs.trainingSelectedIds;
  hand.dropAvailable = s.dropActionAvailable && inputs.dragState &&
                       inputs.dragState->payload.kind == SceneDragItemKind::handCard;
  hand.paintStartEnabled = tr;
  hand.hiddenCardIds = mask.hiddenCardIds;
  return hand;
}

// Training is checked before the controller, so it works with none set. There the id comes from
// the hand card, else the board card, else the payload itself. Outside training a cost DON!! never
// counts as selected.
bool sceneTableDragSelectionState(const SceneTableInputs& inputs, const game_scene::detail::SceneDragPayload& payload) {
  if (inputs.trainingToolsActive) {
    const std::string& id =
        payload.handCard ? payload.handCard->instanceId : (payload.boardCard ? payload.boardCard->instanceId : payload.id);
    return sceneTableHas(inputs.trainingSelectedIds, id);
  }
  if (!inputs.controller) return false;
  const auto& selection = inputs.controller->selection();
  switch (payload.kind) {
    case SceneDragItemKind::handCard:
      return payload.handCard && selection.selectedHandInstanceId == payload.handCard->instanceId;
    case SceneDragItemKind::costDon:
      return false;
    case SceneDragItemKind::boardCard:
      return payload.boardCard && selection.selectedOwnBoardInstanceId == payload.boardCard->instanceId;
  }
  return false;
}

// The lambdas hold the controller by reference, so it must outlive these handlers. Earlier values
// of the callbacks assigned here are replaced, except for the submit handler.
void SceneTableHandlers::bindController(GameSceneController& controller) {
  selectLifeCard = [&controller](const std::string& id) { controller.selectLifeCard(id); };
  selectDeckTopCard = [&controller](const std::string& id) { controller.selectDeckTopCard(id); };
  resolvePendingDonDeck = [&controller](bool maximum) { controller.resolvePendingDonDeck(maximum); };
  rejectPendingLifeChoice = [&controller] { controller.rejectPendingLifeChoice(); };
  resolvePendingDonAttachTarget = [&controller](const Ids& order, const std::string& id, bool isLeader) {
    controller.resolvePendingDonAttachTarget(order, id, isLeader);
  };
  blockerHintFor = [&controller](const std::string& id) { return controller.activateBlockerHintForCard(id); };
  abilityHintFor = [&controller](const std::string& id) { return controller.activateAbilityHintForCard(id); };
  onSelectTrashCard = [&controller](const std::string& id) { controller.selectTrashCard(id); };
  // A submit handler that is already set is kept, so a custom one must be assigned before this
  // call.
  if (!submitHintWithSceneContext) {
    submitHintWithSceneContext = [&controller](const Hint& hint) { controller.submitHint(hint); };
  }
}

// ---- routing

const std::string& SceneTableRouting::sidePlayerId(bool opponent) const {
  return opponent ? inputs_.viewModel->opponent.playerId : inputs_.viewModel->self.playerId;
}

// The prefix followed by "2" selects training Life card 2. With "2x", no digits or a number too
// large for 64 bits, nothing is called.
void SceneTableRouting::lifeTap(bool opponent, const std::string& id) const {
  const std::string_view prefix = sceneTrainingLifePrefix;
  if (id.starts_with(prefix)) {
    const std::string_view rest = std::string_view(id).substr(prefix.size());
    std::int64_t index = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
    // Only a whole number names a Life card; anything else after the prefix is ignored.
    if (error == std::errc() && end == rest.data() + rest.size() && !rest.empty()) {
      call(handlers_.onSelectTrainingLife, sidePlayerId(opponent), index);
    }
    // Returning here keeps a malformed training id from being passed on as a real card id.
    return;
  }
  call(handlers_.selectLifeCard, id);
}

void SceneTableRouting::deckTap(bool opponent, const std::string& id) const {
  if (id == sceneTrainingDeckId) {
    call(handlers_.onSelectTrainingDeckPile, sidePlayerId(opponent));
  } else if (!opponent) {
    call(handlers_.selectDeckTopCard, id);
  }
}

// The own DON!! deck goes to training only when the tools are active and the side is editable;
// otherwise the tap resolves the pending choice with maximum = false. The secondary tap passes
// true.
void SceneTableRouting::donDeckTap(bool opponent) const {
  if (opponent) {
    call(handlers_.onSelectTrainingDonDeckPile, sidePlayerId(true));
  } else if (inputs_.trainingToolsActive && state_.selfTrainingEditable) {
    call(handlers_.onSelectTrainingDonDeckPile, sidePlayerId(false));
  } else {
    call(handlers_.resolvePendingDonDeck, false);
  }
}

void SceneTableRouting::donDeckSecondaryTap(bool opponent) const {
  if (!opponent) call(handlers_.resolvePendingDonDeck, true);
}

// The handler follows acts(), not the board's position, so a card on the opponent board reaches
// the own-card handler whenever that side acts.
void SceneTableRouting::boardCardTap(bool opponent, const std::string& instanceId, bool isLeader) const {
  call(acts(opponent) ? handlers_.onOwnBoardCardTap : handlers_.onOpponentBoardCardTap, instanceId, isLeader);
}

void SceneTableRouting::boardCardSecondaryTap(bool opponent, const std::string& instanceId, bool isLeader) const {
  if (acts(opponent)) ownBoardCardSecondaryTap(instanceId, isLeader);
  else call(handlers_.onOpponentBoardCardSecondaryTap, instanceId, isLeader);
}

void SceneTableRouting::donTap(bool opponent, const std::string& donId) const {
  call(acts(opponent) ? handlers_.onSelfDonTap : handlers_.onOpponentDonTap, donId);
}

void SceneTableRouting::donSecondaryTap(bool opponent, const std::string& donId) const {
  call(acts(opponent) ? handlers_.onSelfDonSecondaryTap : handlers_.onOpponentDonSecondaryTap, donId);
}

void SceneTableRouting::trashTap(bool opponent) const {
  // The flag is true when the tapped trash belongs to the side that does not act. With
  // selfIsViewer true, the opponent's trash sends true and the own one false; with it false, the
  // values swap.
  call(handlers_.onOpenDiscardViewer, opponent ? state_.selfIsViewer : !state_.selfIsViewer);
}

// The empty rectangle marks a plain tap; preparedCardRelease is the route that passes a real one.
void SceneTableRouting::handCardTap(const std::string& id) const {
  if (!hidden(id)) call(handlers_.onHandCardTap, id, std::optional<SceneRect>());
}

void SceneTableRouting::handCardSecondaryTap(const std::string& id) const {
  if (!inputs_.trainingToolsActive && !hidden(id)) call(handlers_.onHandCardSecondaryTap, id);
}

void SceneTableRouting::opponentHandCardTap(const std::string& id) const {
  if (!hidden(id)) call(handlers_.onSelectTrainingHandCard, sidePlayerId(true), id);
}

void SceneTableRouting::preparedCardTap(const std::string& id) const {
  if (!hidden(id)) call(handlers_.onReleasePreparedHandCard, id, std::optional<SceneRect>());
}

void SceneTableRouting::preparedCardRelease(const std::string& id, const SceneRect& rect) const {
  if (!hidden(id)) call(handlers_.onReleasePreparedHandCard, id, std::optional<SceneRect>(rect));
}

// All or nothing: a single hidden card drops the whole new order, so the handler never receives a
// list with hidden ids in it.
void SceneTableRouting::preparedReorder(const Ids& ids) const {
  for (const auto& id : ids) {
    if (hidden(id)) return;
  }
  call(handlers_.onChangePreparedHandOrder, ids);
}

// Tries the uses of a secondary tap in order: attaching DON!! for an open choice, then a blocker
// or ability hint when no choice is open, and finally clearing like an empty click. An open choice
// of another kind goes straight to the clearing.
void SceneTableRouting::ownBoardCardSecondaryTap(const std::string& instanceId, bool isLeader) const {
  if (inputs_.trainingToolsActive) return;
  const auto* choice = state_.choice ? &*state_.choice : nullptr;
  if (const auto model = PendingChoiceUiModel::from(choice);
      model && model->inputMode() == SceneInputMode::pendingDonAttach) {
    call(handlers_.resolvePendingDonAttachTarget, inputs_.localDonOrder, instanceId, isLeader);
    return;
  }
  if (!choice) {
    std::optional<engine::GameActionHint> hint;
    // The blocker hint wins; the ability hint is looked up only when there is none.
    if (handlers_.blockerHintFor) hint = handlers_.blockerHintFor(instanceId);
    if (!hint && handlers_.abilityHintFor) hint = handlers_.abilityHintFor(instanceId);
    if (hint) {
      // The hint is already held in a local, so cancelling the attack target choice first cannot
      // change what is submitted.
      call(handlers_.onCancelAttackTargetChoice);
      call(handlers_.submitHintWithSceneContext, *hint);
      return;
    }
  }
  call(handlers_.onClearLikeEmptyClick);
}

}  // namespace zelk::online::game_scene::views
