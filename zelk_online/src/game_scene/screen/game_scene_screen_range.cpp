/*
 * Turns pointer presses and sweeps into selections: a range of cost DON!! cards, or cards painted
 * one by one while the training tools are visible. Each gesture stores its pointer and a snapshot
 * of the selection at the start, and events of other pointers are ignored. Updates compute the new
 * selection from that snapshot, not from the previous result. A press that never becomes a sweep
 * is settled on release as a toggle of the pressed card. The hit tests at the top tell both
 * gestures which card lies under a scene point.
 */
#include <algorithm>

#include "game_scene/game_scene_layout.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_pointer.h"

namespace zelk::online::game_scene {

namespace {

using Zone = engine::TrainingCardZone;

bool screenRangeContains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Keeps the order of first appearance, which matters because the lists become selection orders.
void appendOnce(std::vector<std::string>& ids, const std::string& id) {
  if (!screenRangeContains(ids, id)) ids.push_back(id);
}

}  // namespace

// ---- hit tests

std::optional<std::string> GameSceneScreenPointer::activeSelfDonIdAt(SceneOffset point) const {
  if (!dropGeometry_ || !model()) return std::nullopt;
  const bool training = state().trainingToolsVisible;
  const auto views = orderedOwnCostDon();
  // The layout counts rested cards too, since the loop index is the card's position in the whole
  // lane.
  const auto lane = donLaneLayout(static_cast<std::int64_t>(views.size()));
  // The DON!! drawn last lies on top.
  for (auto index = static_cast<std::int64_t>(views.size()) - 1; index >= 0; --index) {
    const SceneDonView& view = views[static_cast<std::size_t>(index)];
    // Outside training a rested card is passed over, so the point can still hit an active card
    // beneath it.
    if (view.rested && !training) continue;
    SceneRect rect = lane.rectForIndex(index);
    if (view.rested) rect = sceneRestedCardHitRect(rect);
    if (rect.contains(point.dx, point.dy)) return view.id;
  }
  return std::nullopt;
}

// Returns the cards between both ends, inclusive and in lane order whichever way the pointer went:
// in lane a, b, c, d, anchor c and current a give a, b, c. If either end is not in the filtered
// lane the result is empty.
std::vector<std::string> GameSceneScreenPointer::activeSelfDonRangeIds(const std::string& anchor,
                                                                       const std::string& current) const {
  if (!model()) return {};
  const bool training = state().trainingToolsVisible;
  std::vector<std::string> lane;
  for (const auto& view : orderedOwnCostDon()) {
    if (training || !view.rested) lane.push_back(view.id);
  }
  const auto from = std::find(lane.begin(), lane.end(), anchor);
  const auto to = std::find(lane.begin(), lane.end(), current);
  if (from == lane.end() || to == lane.end()) return {};
  return from <= to ? std::vector<std::string>(from, to + 1) : std::vector<std::string>(to, from + 1);
}

// Puts the snapshot first and then adds the range. With e selected and anchor b, reaching d gives
// e, b, c, d; going back to c gives e, b, c, so cards left behind drop out again.
std::vector<std::string> GameSceneScreenPointer::selectedSelfDonIdsForRange(
    const detail::SceneLaneRangeSelectionDrag& range, const std::string& current) const {
  std::vector<std::string> ids = range.initialSelectedIds;
  for (const auto& id : activeSelfDonRangeIds(range.laneKey, current)) appendOnce(ids, id);
  return ids;
}

std::optional<GameSceneScreenPointer::TrainingFieldCard> GameSceneScreenPointer::trainingFieldCardAt(
    SceneOffset point) const {
  const auto current = model();
  if (!state().trainingToolsVisible || !current || !dropGeometry_) return std::nullopt;
  std::vector<TrainingFieldCard> candidates;
  const auto& characters = current->self.characters;
  // Counts down with index - 1 because the index is unsigned and would wrap around below zero.
  for (auto index = characters.size(); index > 0; --index) {
    candidates.push_back({characters[index - 1].instanceId, Zone::character});
  }
  if (current->self.stage) candidates.push_back({current->self.stage->instanceId, Zone::stage});
  candidates.push_back({current->self.leader.instanceId, Zone::leader});
  // The first hit wins, so where rectangles overlap a later character comes before an earlier one,
  // then the stage, then the leader.
  for (const auto& candidate : candidates) {
    const auto hit = selfBoardCardAndTargetRect(candidate.instanceId, *current, *dropGeometry_);
    if (hit && hit->rect.contains(point.dx, point.dy)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> GameSceneScreenPointer::trainingCardIdAt(Zone zone, SceneOffset point) const {
  if (zone != Zone::hand) {
    const auto card = trainingFieldCardAt(point);
    // A card of another zone at this point hides the wanted one; the search does not look beneath
    // it.
    if (card && card->zone == zone) return card->instanceId;
    return std::nullopt;
  }
  const auto current = model();
  if (!state().trainingToolsVisible || !current || !dropGeometry_) return std::nullopt;
  const auto cards = flows().orderedInteractivePrimaryHandCards(*current, state().localHandOrder);
  for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
    // A card in motion is hit where it is currently drawn; the lane's target rectangle serves only
    // when there is no motion rectangle.
    auto rect = flows().laneMotionCurrentRect(card->instanceId);
    if (!rect) rect = handLaneTargetRectForId(card->instanceId, *dropGeometry_);
    if (rect && rect->contains(point.dx, point.dy)) return card->instanceId;
  }
  return std::nullopt;
}

// ---- DON!! range

void GameSceneScreenPointer::handleDonRangeStart(const std::string& donId, const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  if (state().trainingToolsVisible) {
    const auto trainingPlayer = flows().trainingPlayerId();
    const auto current = model();
    if (!trainingPlayer || !current) return;
    // Any training player other than the opponent is taken as the own side. The pressed DON!! must
    // lie in that player's cost area.
    const ScenePlayerView& player = current->opponent.playerId == *trainingPlayer ? current->opponent : current->self;
    if (std::none_of(player.costArea.begin(), player.costArea.end(),
                     [&](const SceneDonView& view) { return view.id == donId; })) {
      return;
    }
  } else if (controller() == nullptr || sceneInputMode() != SceneInputMode::normal ||
             !controller()->canSelectDon(donId)) {
    clearLikeEmptyClick();
    return;
  }
  startDonRangeSelection(donId, event);
}

// Only records the gesture; the selection itself changes on the first move to another card or on
// release. A running drag blocks it.
void GameSceneScreenPointer::startDonRangeSelection(const std::string& id, const ScenePointerEvent& event) {
  if (activeDrag_) return;
  std::vector<std::string> base;
  if (state().trainingToolsVisible) {
    base = flows().trainingSelectionIds(Zone::costAreaDon);
  } else if (controller() != nullptr) {
    base = controller()->selection().selectedDonIds;
  }
  // The lane key holds the DON!! pressed first.
  donRangeSelection_ = detail::SceneLaneRangeSelectionDrag{
      .pointer = event.pointer, .laneKey = id, .initialSelectedIds = std::move(base), .previewIds = {}, .moved = false};
  rebuild();
}

void GameSceneScreenPointer::applyDonRange(const std::vector<std::string>& ids) {
  if (state().trainingToolsVisible) {
    setTrainingCostDonSelectionIdsInState(ids);
    rebuild();
  } else if (controller() != nullptr) {
    controller()->selectDonRange(ids);
  }
}

// Stores the ids in lane order, not in the order given, and drops those that cannot be selected.
// Empty ids or no training player clear the selection; while a field placement runs nothing
// changes.
void GameSceneScreenPointer::setTrainingCostDonSelectionIdsInState(const std::vector<std::string>& ids) {
  auto& training = flows();
  if (training.trainingFieldPlacementRunning()) return;
  std::vector<std::string> selected;
  if (training.trainingPlayerId() && !ids.empty()) {
    for (const auto& view : orderedOwnCostDon()) {
      if (screenRangeContains(ids, view.id) && training.trainingCardSelectable(Zone::costAreaDon, view.id)) {
        selected.push_back(view.id);
      }
    }
  }
  training.setTrainingCardSelectionOrder(Zone::costAreaDon, selected);
}

void GameSceneScreenPointer::updateDonRangeSelection(const ScenePointerEvent& event) {
  if (!donRangeSelection_ || donRangeSelection_->pointer != event.pointer || !sceneLaidOut()) return;
  const auto point = toScene(event.position);
  const auto id = point ? activeSelfDonIdAt(*point) : std::nullopt;
  if (!id) return;
  const auto range = *donRangeSelection_;
  // Staying on the first card is not yet a sweep, so the release can still count as a click. After
  // a sweep has begun, returning to that card narrows the range to it.
  if (!range.moved && *id == range.laneKey) return;
  const auto ids = selectedSelfDonIdsForRange(range, *id);
  if (ids.empty()) return;
  if (!range.moved) {
    donRangeSelection_ = range.copyWith();
    rebuild();
  }
  applyDonRange(ids);
}

void GameSceneScreenPointer::endDonRangeSelection(const ScenePointerEvent& event) {
  if (!donRangeSelection_ || donRangeSelection_->pointer != event.pointer || !sceneLaidOut()) return;
  const auto point = toScene(event.position);
  const auto releasedOn = point ? activeSelfDonIdAt(*point) : std::nullopt;
  const auto range = *donRangeSelection_;
  // Cleared before the result is applied; the code below works on the copy.
  donRangeSelection_.reset();
  rebuild();
  if (!range.moved) {
    // An unmoved press counts only if released on the same card; released elsewhere it changes
    // nothing.
    if (releasedOn != range.laneKey) return;
    if (state().trainingToolsVisible) {
      std::vector<std::string> ids = range.initialSelectedIds;
      // With a and b selected, pressing b leaves a, while pressing c gives a, b, c.
      if (screenRangeContains(ids, range.laneKey)) {
        std::erase(ids, range.laneKey);
      } else {
        ids.push_back(range.laneKey);
      }
      setTrainingCostDonSelectionIdsInState(ids);
      rebuild();
    } else if (controller() != nullptr) {
      controller()->toggleDonInMultiSelection(range.laneKey);
    }
    return;
  }
  // A sweep released off the cards keeps the selection from its last update.
  if (!releasedOn) return;
  const auto ids = selectedSelfDonIdsForRange(range, *releasedOn);
  if (!ids.empty()) applyDonRange(ids);
}

// ---- training paint sweep

void GameSceneScreenPointer::handleTrainingHandPaintStart(const std::string& handCardId,
                                                          const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  if (!state().trainingToolsVisible || !trainingPlayerTargeted()) return;
  if (!flows().trainingCardSelectable(Zone::hand, handCardId)) return;
  startTrainingCardPaintSelection(Zone::hand, handCardId, event);
}

// The first card fixes the mode for the whole sweep: starting on a selected card removes cards,
// starting on an unselected one adds them.
void GameSceneScreenPointer::startTrainingCardPaintSelection(Zone zone, const std::string& id,
                                                             const ScenePointerEvent& event) {
  if (activeDrag_ || trainingPaintSelection_) return;
  auto initial = flows().trainingSelectionIds(zone);
  const bool removing = screenRangeContains(initial, id);
  trainingPaintSelection_ = detail::SceneCardPaintSelectionDrag{.pointer = event.pointer,
                                                                .zone = zone,
                                                                .startCardId = id,
                                                                .initialSelectedIds = std::move(initial),
                                                                .startWasSelected = removing,
                                                                .sweptIds = {},
                                                                .moved = false};
  rebuild();
}

void GameSceneScreenPointer::updateTrainingCardPaintSelection(const ScenePointerEvent& event) {
  if (!trainingPaintSelection_ || trainingPaintSelection_->pointer != event.pointer || !sceneLaidOut()) return;
  const auto point = toScene(event.position);
  const auto sweep = *trainingPaintSelection_;
  const auto id = point ? trainingCardIdAt(sweep.zone, *point) : std::nullopt;
  if (!id) return;
  if (!sweep.moved && *id == sweep.startCardId) return;
  std::vector<std::string> swept = sweep.sweptIds;
  // The start card joins the swept cards only when the pointer reaches a second card.
  if (!sweep.moved) appendOnce(swept, sweep.startCardId);
  appendOnce(swept, *id);
  std::vector<std::string> order;
  // With a, b, c selected, sweeping from b to c leaves a; sweeping from d to e gives a, b, c, d,
  // e. Swept cards are only ever added to, so moving back does not undo them, unlike in a DON!!
  // range.
  if (sweep.startWasSelected) {
    for (const auto& selected : sweep.initialSelectedIds) {
      if (!screenRangeContains(swept, selected)) order.push_back(selected);
    }
  } else {
    for (const auto& selected : sweep.initialSelectedIds) appendOnce(order, selected);
    for (const auto& added : swept) appendOnce(order, added);
  }
  // Moves swept away, so the order has to be complete before this line.
  trainingPaintSelection_ = sweep.copyWith(std::move(swept));
  flows().setTrainingCardSelectionOrder(sweep.zone, order);
  rebuild();
}

// A sweep that moved has already applied its selection. An unmoved press toggles its card wherever
// the pointer is released.
void GameSceneScreenPointer::endTrainingCardPaintSelection(const ScenePointerEvent& event) {
  if (!trainingPaintSelection_ || trainingPaintSelection_->pointer != event.pointer) return;
  const auto sweep = *trainingPaintSelection_;
  trainingPaintSelection_.reset();
  if (!sweep.moved) {
    std::vector<std::string> order = sweep.initialSelectedIds;
    if (screenRangeContains(order, sweep.startCardId)) {
      std::erase(order, sweep.startCardId);
    } else {
      order.push_back(sweep.startCardId);
    }
    flows().setTrainingCardSelectionOrder(sweep.zone, order);
  }
  rebuild();
}

// ---- scene routing of the sweeps

void GameSceneScreenPointer::updateSceneRangeSelections(const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  updateDonRangeSelection(event);
  updateTrainingCardPaintSelection(event);
}

void GameSceneScreenPointer::endSceneRangeSelections(const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  endDonRangeSelection(event);
  endTrainingCardPaintSelection(event);
}

// Ends the gesture without restoring the snapshot, so a selection already applied by updates
// remains.
void GameSceneScreenPointer::cancelSceneRangeSelections(const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  if (donRangeSelection_ && donRangeSelection_->pointer == event.pointer) {
    donRangeSelection_.reset();
    rebuild();
  }
  if (trainingPaintSelection_ && trainingPaintSelection_->pointer == event.pointer) {
    trainingPaintSelection_.reset();
    rebuild();
  }
}

}  // namespace zelk::online::game_scene
