/*
 * Turns one build of the table into the inputs its child views take: the playmat boards, the hand
 * strips, the action dock and the targeting. The builders read the screen's inputs and, where a
 * view needs them, the build state and the motion mask, and return a fresh value without changing
 * any of these. The board and hand builders dereference the view model untested, and the playmat
 * and the player's own strip the controller as well, so both must be set before they are called.
 * The targeting factory makes that test itself.
 */
#include "game_scene/views/scene_table_children.h"

#include "game_scene/views/scene_table_wiring.h"

namespace zelk::online::game_scene::views {

namespace {

// Duplicates fall away and the given order is lost: b, a, b becomes a, b. An id list whose order
// counts must not go through here.
std::set<std::string> setOf(const SceneTableIds& ids) { return {ids.begin(), ids.end()}; }

// The training tools mark the opponent's hand cards only while they pick from that hand.
std::set<std::string> opponentHandTrainingSelection(const SceneTableInputs& inputs, const SceneTableBuildState& build) {
  // The selected ids belong to whichever player and zone the tools pick from, so both tests must
  // pass before they can be read as cards of the opponent's hand.
  if (!build.opponentIsTrainingTarget || inputs.trainingSelectionZone != engine::TrainingCardZone::hand) return {};
  return setOf(inputs.trainingSelectedIds);
}

// The table's layout computes lanes in table coordinates; the strips take their width.
double laneWidthOf(const SceneRect& lane) { return lane.width(); }

// The slots the motion layer holds in this player's hand, in its order.
std::vector<SceneHandArrivalReservation> arrivalReservationsOf(const SceneTableMotionMask& mask,
                                                               const std::string& playerId) {
  std::vector<SceneHandArrivalReservation> found;
  for (const auto& reservation : mask.handArrivalReservations) {
    if (reservation.playerId == playerId) found.push_back(reservation);
  }
  return found;
}

// The hidden cards a board draws: its Leader, Characters, Stage, Life and trash. A card the
// motion layer hides elsewhere (a hand card in flight) leaves the board's input, and so its
// rows, as they are.
std::set<std::string> hiddenBoardCardIds(const ScenePlayerView& player, const SceneTableIds& hidden) {
  std::set<std::string> found;
  // With nothing hidden there is no need to build the set or walk the board.
  if (hidden.empty()) return found;
  const std::set<std::string> all = setOf(hidden);
  const auto keep = [&](const std::string& id) {
    if (all.contains(id)) found.insert(id);
  };
  keep(player.leader.instanceId);
  for (const auto& card : player.characters) keep(card.instanceId);
  if (player.stage) keep(player.stage->instanceId);
  for (const auto& life : player.life) {
    // A Life entry may hold no card and then has no instance id to match. The board is also given
    // hidden Life by key, through hiddenLifeKeys.
    if (life.card) keep(life.card->instanceId);
  }
  // The pending trigger has a field of its own beside the life list, so it is looked up
  // separately.
  if (player.pendingTriggerLife) keep(player.pendingTriggerLife->instanceId);
  for (const auto& card : player.trash) keep(card.instanceId);
  return found;
}

}  // namespace

// The two enums list the same modes in the same order; the switch keeps them honest.
ScenePreparedHandMode scenePreparedHandMode(SceneTablePreparedMode mode) {
  switch (mode) {
    case SceneTablePreparedMode::handCost: return ScenePreparedHandMode::handCost;
    case SceneTablePreparedMode::handRevealCost: return ScenePreparedHandMode::handRevealCost;
    case SceneTablePreparedMode::handRevealEffect: return ScenePreparedHandMode::handRevealEffect;
    case SceneTablePreparedMode::handTrash: return ScenePreparedHandMode::handTrash;
    case SceneTablePreparedMode::handPlacement: return ScenePreparedHandMode::handPlacement;
    case SceneTablePreparedMode::counter: return ScenePreparedHandMode::counter;
  }
  // Reached only by a value outside the listed modes; it gives every path a return value.
  return ScenePreparedHandMode::handCost;
}

SceneTableTargetingInput sceneTableTargetingInput(const SceneTableInputs& inputs, const TidewakeCardsById& cardsById) {
  SceneTableTargetingInput in;
  in.controller = inputs.controller;
  in.viewModel = inputs.viewModel;
  in.cardsById = cardsById;
  in.localDonOrder = inputs.localDonOrder;
  in.deferOpeningHandDecisionActions = inputs.deferOpeningHandDecisionActions;
  in.preparedHandCards = inputs.preparedHandCards;
  // An absent mode leaves the field as the input's own default, since the conversion takes a mode
  // and not an optional.
  if (inputs.preparedHandMode) in.preparedHandMode = scenePreparedHandMode(*inputs.preparedHandMode);
  in.preparedCounterTotal = inputs.preparedCounterTotal;
  in.blockerTargetChoiceActive = inputs.blockerTargetChoiceActive;
  in.attackSourceInstanceId = inputs.attackSourceInstanceId;
  return in;
}

std::function<std::unique_ptr<SceneTableTargetingSource>(const SceneTableInputs&)> sceneTableOwnTargetingFactory(
    TidewakeCardsById cardsById) {
  // The card map moves into the returned function, which uses it again on every call, while the
  // inputs are those of the build that asks. Each call makes a new targeting, so no answer carries
  // over from an earlier build.
  return [cards = std::move(cardsById)](const SceneTableInputs& inputs) -> std::unique_ptr<SceneTableTargetingSource> {
    // Null here means there is nothing to target with yet, so a caller must test the result before
    // asking it anything.
    if (inputs.controller == nullptr || !inputs.viewModel) return nullptr;
    return std::make_unique<SceneTableOwnTargeting>(inputs, cards);
  };
}

ScenePlaymatBoardInput sceneTablePlaymatBoardInput(const SceneTableInputs& inputs, const SceneTableBuildState& build,
                                                   const SceneTableMotionMask& mask, bool opponent,
                                                   const std::string& playmatId) {
  const SceneViewModel& vm = *inputs.viewModel;
  // Worked out for one side at a time. Most of what follows copies these answers or converts them
  // to the types the board takes.
  const auto board = sceneTableBoardInputs(inputs, build, mask, opponent);
  ScenePlaymatBoardInput in;
  in.playmatId = playmatId;
  // The opponent flag picks the player, the board rect and the public reveals, and the three must
  // agree: with the flag set the board draws vm.opponent inside opponentBoardRect, with vm.self as
  // the other player.
  in.player = opponent ? vm.opponent : vm.self;
  in.otherPlayer = opponent ? vm.self : vm.opponent;
  in.isOpponent = opponent;
  in.viewerBoard = board.acts;
  in.showCostDonCount = board.showCostDonCount;
  in.combat = vm.combat;
  in.activePlayerId = vm.activePlayerId;
  in.boardRect = opponent ? build.fit.opponentBoardRect : build.fit.selfBoardRect;
  in.selection = inputs.controller->selection();
  // Both boards get the whole map, not only the ids on their own side. It is copied entry by entry
  // because the view's ordinals are int.
  for (const auto& [id, ordinal] : build.cardSelectionOrdinals) in.selectionOrdinals[id] = static_cast<int>(ordinal);
  in.showCostAreaSelector = board.showCostAreaSelector;
  in.costAreaSelected = board.costAreaSelected;
  in.trainingSelectedDonIds = setOf(board.trainingSelectedDonIds);
  in.pendingSelectedDonIds = setOf(board.pendingSelectedDonIds);
  in.targetableCardIds = setOf(board.targetableCardIds);
  in.targetableDonIds = setOf(board.targetableDonIds);
  in.donStateChoiceIds = setOf(board.donStateChoiceIds);
  in.trainingCostDonIds = setOf(board.trainingCostDonIds);
  in.trainingAttachedDonIds = setOf(board.trainingAttachedDonIds);
  in.restDonThenPowerIds = setOf(board.restDonThenPowerIds);
  in.selectedCardIds = setOf(board.selectedCardIds);
  in.nonLiftingMandatorySourceIds = setOf(board.nonLiftingMandatorySourceIds);
  in.mandatorySourceIds = setOf(board.mandatorySourceIds);
  in.targetableDeckIds = board.targetableDeckIds;
  in.trainingMode = board.boardTrainingMode;
  in.deckSelectedForTraining = board.deckSelectedForTraining;
  in.topDeckPreviewCount = static_cast<int>(board.topDeckPreviewCount);
  in.donDeckTargetable = board.donDeckTargetable;
  in.donDeckSelectedForTraining = board.donDeckSelectedForTraining;
  in.trashTargetable = board.trashTargetable;
  in.lifeTargetIds = board.lifeTargetIds;
  in.trainingBoardDragEnabled = board.trainingBoardDragEnabled;
  in.selectedLifeIds = setOf(board.selectedLifeIds);
  in.lifeChoicePending = board.lifeChoicePending;
  in.publicCardReveals = opponent ? build.opponentPublicCardReveals : build.selfPublicCardReveals;
  // Only a board that acts gets the local DON!! order; the other keeps the field's default.
  if (board.acts) in.localDonOrder = inputs.localDonOrder;
  const auto& drag = inputs.dragState;
  // The table has one drag state for all kinds of item. A cost DON!! drag goes to the self board
  // here and a hand card drag to the player's hand strip, so neither view reacts to a drag that is
  // not its own.
  if (!opponent && drag && drag->payload.kind == SceneDragItemKind::costDon) in.costDonDragState = drag;
  in.costDonDragDropAvailable = board.costDonDragDropAvailable;
  in.hiddenBoardInstanceId = board.hiddenBoardInstanceId;
  // Reads in.player, so it must stay below the line that sets the player.
  in.hiddenCardIds = hiddenBoardCardIds(in.player, board.hiddenCardIds);
  in.hiddenDonIds = setOf(board.hiddenDonIds);
  in.hiddenLifeKeys = setOf(board.hiddenLifeKeys);
  in.hiddenSlotKeys = setOf(board.hiddenSlotKeys);
  // The braces fill the board's records by position, so their order must follow the order of those
  // fields.
  for (const auto& move : board.donMoves) in.donMoves.push_back({move.key, move.costIndex, move.motionId});
  for (const auto& pose : board.donPoses) in.donPoseAnimationIntents.push_back({pose.donId, pose.value, pose.rested});
  // Keyed by DON!! id, so a second rect for the same id would replace the first.
  for (const auto& placed : board.costLaneRects) in.costLaneReflowRects[placed.donId] = placed.rect;
  in.deckCountOffset = static_cast<int>(board.deckCountOffset);
  in.attackSourceInstanceId = board.attackSourceInstanceId;
  in.hoveredId = inputs.hoveredCardId;
  return in;
}

ScenePlayerHandStripInput sceneTablePlayerHandStripInput(const SceneTableInputs& inputs,
                                                         const SceneTableBuildState& build,
                                                         const SceneTableMotionMask& mask) {
  const auto strip = sceneTableHandStripInputs(inputs, build, mask);
  ScenePlayerHandStripInput in;
  in.player = inputs.viewModel->self;
  in.selectedHandInstanceId = inputs.controller->selection().selectedHandInstanceId;
  in.cardSize = build.fit.cardSize;
  in.laneRect = build.fit.selfHandRect;
  in.laneWidth = laneWidthOf(in.laneRect);
  in.localHandOrder = inputs.localHandOrder;
  // Two separate sets: the held-out ids come straight from the screen's inputs, while the hidden
  // ids below come from the strip inputs, which were worked out with the motion mask.
  in.heldOutCardIds = setOf(inputs.hiddenPrimaryHandCardIds);
  in.hiddenCardIds = setOf(strip.hiddenCardIds);
  // Filtered by player id, so a slot reserved in the other hand does not reach this strip. The
  // player must already be set.
  in.arrivalReservations = arrivalReservationsOf(mask, in.player.playerId);
  in.revealCostCardIds = setOf(build.handRevealCostIds);
  const auto& drag = inputs.dragState;
  if (drag && drag->payload.kind == SceneDragItemKind::handCard) in.handDrag = drag;
  in.dragDropAvailable = strip.dropAvailable;
  in.targetableIds = setOf(strip.targetableIds);
  in.trainingSelectedIds = setOf(strip.trainingSelectedIds);
  for (const auto& [id, ordinal] : build.cardSelectionOrdinals) in.selectionOrdinals[id] = static_cast<int>(ordinal);
  in.trainingPaintStart = strip.paintStartEnabled;
  in.hoveredId = inputs.hoveredCardId;
  return in;
}

SceneOpponentHandStripInput sceneTableOpponentHandStripInput(const SceneTableInputs& inputs,
                                                             const SceneTableBuildState& build,
                                                             const SceneTableMotionMask& mask) {
  SceneOpponentHandStripInput in;
  in.player = inputs.viewModel->opponent;
  in.cardSize = build.fit.cardSize;
  in.laneWidth = laneWidthOf(build.fit.opponentHandRect);
  in.trainingSelectedIds = opponentHandTrainingSelection(inputs, build);
  // The mask's slot keys are handed over whole, for both seats alike, while the reservations below
  // are cut down to this player.
  in.hiddenSlotKeys = setOf(mask.hiddenSlotKeys);
  in.arrivalReservations = arrivalReservationsOf(mask, in.player.playerId);
  return in;
}

SceneLocalSelfHandStripInput sceneTableLocalSelfHandStripInput(const SceneTableInputs& inputs,
                                                               const SceneTableBuildState& build,
                                                               const SceneTableMotionMask& mask) {
  SceneLocalSelfHandStripInput in;
  // Whatever the Self in the type's name suggests, this is the view model's opponent, in the
  // opponent's lane and with the same slot keys as in sceneTableOpponentHandStripInput.
  in.player = inputs.viewModel->opponent;
  in.cardSize = build.fit.cardSize;
  in.laneWidth = laneWidthOf(build.fit.opponentHandRect);
  in.hiddenSlotKeys = setOf(mask.hiddenSlotKeys);
  in.arrivalReservations = arrivalReservationsOf(mask, in.player.playerId);
  // Selectable throughout local training, while the marks below also need the hand to be the zone
  // picked from.
  in.trainingSelectable = build.localTraining;
  in.trainingSelectedIds = opponentHandTrainingSelection(inputs, build);
  return in;
}

SceneActionDockInput sceneTableActionDockInput(const SceneTableTargeting& targeting, const SceneTableInputs& inputs,
                                               const SceneTableBuildState& build, const SceneTableMotionMask& mask) {
  SceneActionDockInput in;
  in.targeting = targeting;
  // Without a session the dock's room keeps its default.
  if (inputs.session != nullptr) in.room = inputs.session->room();
  // Half the table's gap, so a scene gap of 12 puts 6 between the dock's items.
  in.gap = build.fit.sceneGap() / 2;
  // The desktop table stacks the dock's items in the rail.
  in.horizontal = false;
  in.lookedDeckOrderActive = inputs.lookedDeckOrderActive;
  in.blockedPendingSourceIds = mask.blockedPendingSourceIds;
  return in;
}

std::optional<game_scene::detail::SceneDragPayload> sceneTableBoardDragPayload(const SceneViewModel& viewModel,
                                                                               const std::string& itemId) {
  using Payload = game_scene::detail::SceneDragPayload;
  // Only self's cost area, Characters, Stage and Leader are searched, in that order, and the first
  // match wins. An id found in none of them, such as that of an opponent's card, gives no payload.
  const ScenePlayerView& self = viewModel.self;
  for (const auto& don : self.costArea) {
    if (don.id == itemId) return Payload::don(don);
  }
  for (const auto& character : self.characters) {
    // The two flags tell the board cards apart: both false for a Character, only the second true
    // for the Stage, only the first true for the Leader.
    if (character.instanceId == itemId) return Payload::board(character, false, false);
  }
  if (self.stage && self.stage->instanceId == itemId) return Payload::board(*self.stage, false, true);
  if (self.leader.instanceId == itemId) return Payload::board(self.leader, true, false);
  return std::nullopt;
}

}  // namespace zelk::online::game_scene::views
