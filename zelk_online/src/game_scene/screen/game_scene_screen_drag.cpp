/*
 * Turns a press on a hand card, a board card or cost DON into a drag, follows the pointer and
 * resolves the release into a selection, a drop, a reinsertion or a plain reorder.
 * startDragFromRect creates activeDrag_, updateDrag replaces it with a moved copy, and endDrag or
 * cancelDrag clears it; events of another pointer leave it alone. Lane orders live in the screen
 * state and are changed during the drag itself, not just at its end. dropGeometry_ is optional,
 * and the two lane layout helpers dereference it, so their callers check it first.
 */
#include <algorithm>

#include "game_scene/game_scene_layout.h"
#include "game_scene/motion/motion_scope_origins.h"
#include "game_scene/scene_don_order.h"
#include "game_scene/scene_local_order.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_periphery.h"
#include "game_scene/screen/game_scene_screen_pointer.h"
#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene {

namespace {

using detail::SceneDragPayload;
using detail::SceneDragState;

SceneOffset topLeft(const SceneRect& rect) { return {rect.left, rect.top}; }

// Absence is reported as nullopt rather than as an index, so a card missing from the order is not
// mistaken for the first one.
std::optional<std::int64_t> indexOf(const std::vector<std::string>& ids, const std::string& id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) return std::nullopt;
  return static_cast<std::int64_t>(found - ids.begin());
}

bool screenDragContains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ---- lanes

SceneLaneLayout GameSceneScreenPointer::donLaneLayout(std::int64_t count) const {
  // The count is a parameter because callers also lay out the lane without the DON being carried.
  // dropGeometry_ must be set.
  return SceneLaneLayout::don(dropGeometry_->cardSize, count, dropGeometry_->costAreaLaneRect);
}

// Like the DON lane, this needs dropGeometry_ and can describe the lane with the dragged card
// taken out.
SceneLaneLayout GameSceneScreenPointer::handLaneLayout(std::int64_t count) const {
  return SceneLaneLayout::hand(dropGeometry_->cardSize, false, count, dropGeometry_->handLaneRect);
}

// The slot comes from the cards as the lane shows them, not from localHandOrder directly, and the
// lane is laid out for that whole list. Geometry is passed in, so this works without reading
// dropGeometry_.
std::optional<SceneRect> GameSceneScreenPointer::handLaneTargetRectForId(const std::string& id,
                                                                         const SceneDropGeometry& geometry) const {
  const auto current = model();
  if (!current) return std::nullopt;
  const auto cards = flows().orderedInteractivePrimaryHandCards(*current, state().localHandOrder);
  for (std::size_t index = 0; index < cards.size(); ++index) {
    if (cards[index].instanceId != id) continue;
    return SceneLaneLayout::hand(geometry.cardSize, false, static_cast<std::int64_t>(cards.size()),
                                 geometry.handLaneRect)
        .rectForIndex(static_cast<std::int64_t>(index));
  }
  return std::nullopt;
}

// The DON counterpart: the position in the ordered cost area picks the slot in a lane sized for
// all DON there.
std::optional<SceneRect> GameSceneScreenPointer::donLaneTargetRectForId(const std::string& id,
                                                                        const SceneDropGeometry& geometry) const {
  const auto views = orderedOwnCostDon();
  for (std::size_t index = 0; index < views.size(); ++index) {
    if (views[index].id != id) continue;
    return SceneLaneLayout::don(geometry.cardSize, static_cast<std::int64_t>(views.size()), geometry.costAreaLaneRect)
        .rectForIndex(static_cast<std::int64_t>(index));
  }
  return std::nullopt;
}

std::vector<SceneDonView> GameSceneScreenPointer::orderedOwnCostDon() const {
  const auto current = model();
  if (!current) return {};
  return orderedSceneDonViews(current->self.costArea, state().localCostDonOrder);
}

// Looks for the id on the leader, then the stage, then the characters, and pairs the card with the
// rect it occupies. Rects stay local to the board until the last step moves them into the scene.
std::optional<GameSceneScreenPointer::BoardCardHit> GameSceneScreenPointer::selfBoardCardAndTargetRect(
    const std::string& id, const SceneViewModel& model, const SceneDropGeometry& geometry) const {
  const auto layout = ScenePlaymatLayout::resolve(geometry.ownBoardRect.size());
  std::optional<BoardCardHit> hit;
  if (model.self.leader.instanceId == id) {
    hit = BoardCardHit{model.self.leader, true, false, layout.zoneRect(ScenePlaymatZone::leader)};
  } else if (model.self.stage && model.self.stage->instanceId == id) {
    hit = BoardCardHit{*model.self.stage, false, true, layout.zoneRect(ScenePlaymatZone::stage)};
  } else {
    const auto slots = layout.characterRects();
    // Bounded by the shorter of the two lists, so a character without a slot is not found.
    for (std::size_t index = 0; index < model.self.characters.size() && index < slots.size(); ++index) {
      if (model.self.characters[index].instanceId == id) {
        hit = BoardCardHit{model.self.characters[index], false, false, slots[index]};
        break;
      }
    }
  }
  if (!hit) return std::nullopt;
  // The source of an attack target choice uses the rested rect even when the model does not have
  // it rested. The shape is settled before the board's offset is added.
  if (hit->card.rested || screen_.attackTargetSourceInstanceId() == id) hit->rect = sceneRestedCardHitRect(hit->rect);
  hit->rect = hit->rect.translate(geometry.ownBoardRect.left, geometry.ownBoardRect.top);
  return hit;
}

std::optional<SceneCatchableLaneCard> GameSceneScreenPointer::handReleasePayloadAndTarget(const std::string& id) const {
  const auto current = model();
  if (!current || !dropGeometry_) return std::nullopt;
  for (const auto& card : flows().orderedInteractivePrimaryHandCards(*current, state().localHandOrder)) {
    // Hidden cards cannot be caught, even when their id matches.
    if (card.instanceId != id || card.hidden) continue;
    const auto rect = handLaneTargetRectForId(id, *dropGeometry_);
    if (!rect) return std::nullopt;
    // The lane can list a card that the player's own hand data does not contain; the payload is
    // told about that through its second argument.
    const bool owned = current->self.handCard(id) != nullptr;
    return SceneCatchableLaneCard{SceneDragPayload::hand(card, !owned), *rect};
  }
  return std::nullopt;
}

std::optional<SceneCatchableLaneCard> GameSceneScreenPointer::donReleasePayloadAndTarget(const std::string& id) const {
  if (!dropGeometry_) return std::nullopt;
  for (const auto& view : orderedOwnCostDon()) {
    // Rested DON can be caught only while the training tools are shown.
    if (view.id != id || (view.rested && !state().trainingToolsVisible)) continue;
    const auto rect = donLaneTargetRectForId(id, *dropGeometry_);
    if (!rect) return std::nullopt;
    return SceneCatchableLaneCard{SceneDragPayload::don(view), *rect};
  }
  return std::nullopt;
}

std::optional<SceneCatchableLaneCard> GameSceneScreenPointer::boardReleasePayloadAndTarget(
    const std::string& id) const {
  const auto current = model();
  if (!current || !dropGeometry_) return std::nullopt;
  const auto hit = selfBoardCardAndTargetRect(id, *current, *dropGeometry_);
  if (!hit) return std::nullopt;
  return SceneCatchableLaneCard{SceneDragPayload::board(hit->card, hit->isLeader, hit->isStage), hit->rect};
}

// The training tools keep a selection of their own, so the controller is not asked while they are
// visible. In normal play selected DON do not lift.
bool GameSceneScreenPointer::dragPayloadSelectionLifts(const SceneDragPayload& payload) const {
  if (state().trainingToolsVisible) return flows().trainingSelectionHolds(payload.id);
  const GameSceneController* scene = controller();
  if (scene == nullptr) return false;
  switch (payload.kind) {
    case SceneDragItemKind::handCard:
      return scene->selection().selectedHandInstanceId == payload.id;
    case SceneDragItemKind::boardCard:
      return scene->selection().selectedOwnBoardInstanceId == payload.id;
    case SceneDragItemKind::costDon:
      return false;
  }
  return false;
}

// ---- starting

SceneDragPayload GameSceneScreenPointer::effectiveDragPayload(const SceneDragPayload& payload) const {
  // Dragging one of several selected DON carries them all. With d1 and d3 selected in a lane d1,
  // d2, d3, a press on d3 gives the group d1, d3 in lane order, with d3 as the primary id.
  const auto current = model();
  if (payload.kind != SceneDragItemKind::costDon || !current || controller() == nullptr) return payload;
  const auto& selected = controller()->selection().selectedDonIds;
  if (selected.size() <= 1 || !screenDragContains(selected, payload.id)) return payload;
  std::vector<SceneDonView> group;
  for (const auto& view : orderedSceneDonViews(current->self.costArea, state().localCostDonOrder)) {
    if (screenDragContains(selected, view.id)) group.push_back(view);
  }
  // Selected ids that are not in the cost area add no view, so the group can shrink to one card;
  // the plain payload is used then.
  if (group.size() <= 1) return payload;
  return SceneDragPayload::donGroup(std::move(group), payload.id);
}

SceneRect GameSceneScreenPointer::sourceRectForPayload(const SceneDragPayload& payload, const SceneRect& rect) const {
  // The width test keeps a rect that already has the rested shape from being converted a second
  // time.
  if (payload.kind == SceneDragItemKind::boardCard && payload.boardCard && payload.boardCard->rested &&
      rect.width() < rect.height()) {
    return sceneRestedCardHitRect(rect);
  }
  if (payload.kind == SceneDragItemKind::costDon && payload.donViews.size() >= 2 && dropGeometry_) {
    // Widens the pressed DON's rect to the whole group, overlapped as in the lane. With a step of
    // 20, a card 60 wide at left 200 and the second of three DON pressed, the lead is 1, so the
    // block starts at 180 and is 60 + 2 * 20 = 100 wide.
    const double step = donLaneLayout(static_cast<std::int64_t>(state().localCostDonOrder.size())).step();
    const double lead = static_cast<double>(std::max<std::int64_t>(indexOf(payload.donIds(), payload.id).value_or(0), 0));
    const double members = static_cast<double>(payload.donViews.size() - 1);
    return SceneRect::fromLTWH(rect.left - lead * step, rect.top, rect.width() + step * members, rect.height());
  }
  return rect;
}

SceneLaneMembership GameSceneScreenPointer::laneMembershipFor(const SceneDragPayload& payload,
                                                              const SceneRect& rect) const {
  // Board cards belong to no lane, and without geometry there is no lane to compare with.
  if (!dropGeometry_ || payload.kind == SceneDragItemKind::boardCard) return SceneLaneMembership::detached;
  return sceneLaneMembershipFor(dropGeometry_->costAreaLaneRect, dropGeometry_->handLaneRect, rect, payload.kind);
}

detail::SceneDonOffsets GameSceneScreenPointer::gatherVisualOffsetsForDonGroup(const SceneDragPayload& payload,
                                                                              const SceneRect& groupRect,
                                                                              const std::vector<std::string>& order,
                                                                              SceneOffset draggedDonDelta) const {
  // Works out how far each DON of a group is from its place in the gathered block, so that drawing
  // can start where the DON was and slide it in. Single cards and other payloads give an empty
  // result.
  detail::SceneDonOffsets offsets;
  const std::size_t members = payload.donViews.size();
  if (payload.kind != SceneDragItemKind::costDon || members <= 1 || !dropGeometry_ || !model()) return offsets;
  const auto lane = donLaneLayout(static_cast<std::int64_t>(order.size()));
  const double cardWidth = groupRect.height() * ScenePlaymatDesign::cardSize.width / ScenePlaymatDesign::cardSize.height;
  // Recovers the step from the block: 100 wide with cards of 60 and three members gives (100 - 60)
  // / 2 = 20. The lower bound keeps a block narrower than a card from producing a negative step.
  const double step = std::max((groupRect.width() - cardWidth) / static_cast<double>(members - 1), 0.0);
  for (std::size_t i = 0; i < members; ++i) {
    const std::string& id = payload.donViews[i].id;
    const auto slot = indexOf(order, id);
    if (!slot) continue;
    SceneOffset position = topLeft(lane.rectForIndex(*slot));
    // A DON still moving in the lane is not at its slot, so its current motion rect takes
    // precedence.
    if (const auto reported = flows().laneMotionCurrentRect(id)) position = topLeft(*reported);
    // The block has already followed the pointer by this much, so the starting positions are moved
    // along with it.
    position = position + draggedDonDelta;
    // With the block at left 180 and a step of 20, member 1 belongs at 200; if it is drawn at 300,
    // its offset is 100 to the right.
    const SceneOffset offset = position - SceneOffset{groupRect.left + static_cast<double>(i) * step, groupRect.top};
    if (offset.distance() < sceneDonGatherMinimum) continue;
    offsets = offsets.set(id, offset);
  }
  return offsets;
}

SceneOffset GameSceneScreenPointer::donGatherVisualOffsetAt(const SceneDragState& drag, const std::string& donId,
                                                            SceneDuration time) const {
  // The offset shrinks from its full size to nothing over the gather duration: halfway through,
  // the easing is at 0.5 and half the offset is left. With reduced motion the DON is in place at
  // once.
  if (!drag.gatherVisualOffsetsByDonId || !drag.gatherVisualStartedAt) return {};
  if (surface_ != nullptr && surface_->reducedMotion()) return {};
  const SceneOffset* offset = drag.gatherVisualOffsetsByDonId->find(donId);
  if (offset == nullptr || offset->distance() < sceneDonGatherMinimum) return {};
  // Clamped, so a frame time before the start shows the full offset and one after the end shows
  // none.
  const double t = std::clamp(std::chrono::duration<double>(time - *drag.gatherVisualStartedAt) /
                                  std::chrono::duration<double>(sceneDonGatherDuration),
                              0.0, 1.0);
  return *offset * (1 - views::easeInOutCubic(t));
}

void GameSceneScreenPointer::startDrag(const SceneDragPayload& payload, const SceneRect& windowRect,
                                       const std::optional<SceneRect>& windowPressVisualRect,
                                       const ScenePointerEvent& event) {
  // Nothing can be dragged in a replay, without a session, or before the scene has been laid out.
  if (state().activeSession == nullptr || state().activeSession->replayContext() || !sceneLaidOut()) return;
  const auto rect = sceneLocalRectFromGlobal(windowRect);
  if (!rect) return;
  startDragFromRect(payload, *rect, event, sceneLocalRectFromGlobal(windowPressVisualRect));
}

void GameSceneScreenPointer::startDragFromRect(const SceneDragPayload& payload, const SceneRect& rect,
                                               const ScenePointerEvent& event,
                                               const std::optional<SceneRect>& pressVisualOriginRect) {
  // Builds the press state of a drag. The payload is settled first, because a DON group changes
  // the source rect, and the source rect in turn decides the lane membership.
  auto& screen = state();
  if (screen.activeSession == nullptr || screen.activeSession->replayContext()) return;
  std::optional<SceneDragPayload> trainingPayload;
  // With the training tools shown, a drag needs a targeted player and a payload of its own;
  // otherwise the press is ignored.
  if (screen.trainingToolsVisible) {
    if (!trainingPlayerTargeted()) return;
    trainingPayload = flows().trainingDragPayload(payload);
    if (!trainingPayload) return;
  }
  updateScenePointerPosition(event.position);
  // Marked before the remaining early returns, so the press counts as one on a card even if no
  // drag comes of it.
  flows().markCounterChainPointerDownAsRealInteraction(event.pointer);
  if (!sceneLaidOut()) return;
  const SceneDragPayload effective = trainingPayload ? *trainingPayload : effectiveDragPayload(payload);
  const auto pointer = toScene(event.position);
  if (!pointer) return;
  const SceneRect source = sourceRectForPayload(effective, rect);
  const SceneDuration startFrame = frameTime();
  std::optional<SceneRect> drawn;
  if (pressVisualOriginRect) drawn = sourceRectForPayload(effective, *pressVisualOriginRect);
  const SceneLaneMembership membership = laneMembershipFor(effective, source);

  detail::SceneDonOffsets gather;
  // A group that starts outside the lane gathers right away. One that starts inside keeps its lane
  // look until updateDrag sees it leave or reorder.
  if (effective.kind == SceneDragItemKind::costDon && effective.donViews.size() >= 2 &&
      membership == SceneLaneMembership::detached) {
    gather = gatherVisualOffsetsForDonGroup(effective, source, screen.localCostDonOrder);
  }
  std::vector<std::string> selectedDon;
  // Remembers which of the carried DON were selected at the moment of the press.
  if (effective.kind == SceneDragItemKind::costDon) {
    if (trainingPayload) {
      selectedDon = flows().trainingDragSelectedDonIds(effective);
    } else if (controller() != nullptr) {
      for (const auto& id : effective.donIds()) {
        if (screenDragContains(controller()->selection().selectedDonIds, id)) selectedDon.push_back(id);
      }
    }
  }
  std::optional<SceneCardPreviewData> preview;
  if (event.kind == ScenePointerKind::mouse) preview = previewDataForDragPayload(effective);
  if (preview) {
    // A new generation and a cancelled timer keep an earlier scheduled hide from closing the
    // preview that this press opens.
    ++screen.previewGeneration;
    cancelPreviewHideTimer();
  }

  // The index at the press, taken before any reordering; DON are matched against the lane order by
  // the primary id.
  std::optional<std::int64_t> laneIndex;
  if (effective.kind == SceneDragItemKind::handCard) laneIndex = indexOf(screen.localHandOrder, effective.id);
  if (effective.kind == SceneDragItemKind::costDon) laneIndex = indexOf(screen.localCostDonOrder, effective.id);

  trainingDragContext_ = trainingPayload.has_value();
  // Done after the gather offsets are computed, since those read the current lane motion of the
  // same DON.
  flows().discardMotionForPayload(effective);
  // Set directly in the state because the rebuild at the end of this method already redraws the
  // screen.
  screen_.pendingChoices().counterChain().setAttackTargetSourceInState(std::nullopt);
  cardPreview_ = preview;
  if (preview) {
    screen.hoveredCardId = preview->sceneCardId;
    screen.pressedCardId = preview->sceneCardId;
  }
  SceneDragState drag =
      SceneDragState::press(event.pointer, event.kind, effective, event.timestamp, startFrame, source, drawn, *pointer,
                            laneIndex, membership, std::move(selectedDon));
  if (!gather.empty()) {
    drag = drag.copyWith({.gatherVisualOffsetsByDonId = std::optional(gather),
                          .gatherVisualStartedAt = std::optional(startFrame)});
  }
  activeDrag_ = std::move(drag);
  // Forgets the last move of an earlier drag, so the first move of this one is not taken for a
  // repeat.
  lastDragMove_.reset();
  rebuild();
}

// ---- following

SceneRect GameSceneScreenPointer::primaryDonRect(const SceneDragState& drag) const {
  // The rect of the DON under the pointer inside the dragged block, found from its index in the
  // group and the lane step. Without geometry the card width is derived from the block's height,
  // and the step is a full card width.
  const SceneRect current = drag.currentRect();
  const double height = dropGeometry_ ? dropGeometry_->cardSize.height : current.height();
  const double width = dropGeometry_ ? dropGeometry_->cardSize.width
                                     : height * ScenePlaymatDesign::cardSize.width / ScenePlaymatDesign::cardSize.height;
  const double step =
      dropGeometry_ ? donLaneLayout(static_cast<std::int64_t>(state().localCostDonOrder.size())).step() : width;
  const auto lead = indexOf(drag.payload.donIds(), drag.payload.id).value_or(0);
  return primaryDonRectForSceneDrag({width, height}, current, lead, step);
}

// Finds the insertion index among the DON that are not carried. In a lane of five with two
// carried, three are laid out, so the result runs from 0 to 3, where 3 means behind the last one.
std::int64_t GameSceneScreenPointer::donGroupInsertionIndex(const SceneDragState& drag) const {
  const auto group = drag.payload.donIds();
  std::int64_t others = 0;
  for (const auto& id : state().localCostDonOrder) {
    if (!screenDragContains(group, id)) ++others;
  }
  const auto rects = donLaneLayout(others).rects();
  const double x = primaryDonRect(drag).centerX();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // The first centre at or beyond the pointer's DON wins; the tolerance lets the group go before
    // a DON whose centre it has only just passed.
    if (rects[i].centerX() + sceneDonGroupInsertionTolerance >= x) return static_cast<std::int64_t>(i);
  }
  return static_cast<std::int64_t>(rects.size());
}

// Changes the local lane order under the pointer and tells whether it did. Only items still in
// their lane take part; a detached card is placed later by a drop or a reinsertion.
bool GameSceneScreenPointer::reorderInLaneIfNeeded(const SceneDragState& drag) {
  if (!dropGeometry_ || drag.laneMembership != SceneLaneMembership::inLane) return false;
  auto& screen = state();
  const double threshold = sceneLaneReorderDragThreshold(drag.startRect.size());
  const SceneDragPayload& payload = drag.payload;
  switch (payload.kind) {
    case SceneDragItemKind::boardCard:
      return false;
    case SceneDragItemKind::handCard: {
      const auto current = indexOf(screen.localHandOrder, payload.id);
      // Small movements below the threshold do not shuffle the hand, so a slightly shaky tap
      // leaves the order as it was.
      if (!current || drag.maxDragDistance < threshold) return false;
      const auto target = handLaneLayout(static_cast<std::int64_t>(screen.localHandOrder.size()))
                              .insertionIndexForDraggedCard(*current, drag.currentRect());
      auto moved = moveSceneLocalOrder(screen.localHandOrder, payload.id, target);
      // An unchanged order must not count as a reorder, since the result feeds hasReordered and
      // with it the outcome of the release.
      if (sameStringList(moved, screen.localHandOrder)) return false;
      screen.localHandOrder = std::move(moved);
      return true;
    }
    case SceneDragItemKind::costDon: {
      if (payload.donViews.size() <= 1) {
        const auto target = donLaneLayout(static_cast<std::int64_t>(screen.localCostDonOrder.size()))
                                .insertionIndexForRect(primaryDonRect(drag));
        if (!drag.initialLaneIndex || target == *drag.initialLaneIndex) return false;
        screen.localCostDonOrder = moveSceneLocalOrder(screen.localCostDonOrder, payload.id, target);
        return true;
      }
      if (drag.maxDragDistance < threshold) return false;
      // The block moves as one, and its index counts only the DON that are not carried.
      auto moved = moveSceneLocalOrderBlock(screen.localCostDonOrder, payload.donIds(), donGroupInsertionIndex(drag));
      if (sameStringList(moved, screen.localCostDonOrder)) return false;
      screen.localCostDonOrder = std::move(moved);
      return true;
    }
  }
  return false;
}

SceneDragState GameSceneScreenPointer::derivedAfterMove(const SceneDragState& old, SceneDragState next,
                                                        bool reorderedNow) const {
  // The move itself has set whether a lane item has left its lane.
  const SceneDragItemKind kind = next.payload.kind;
  // Once a drag has reordered it stays that way to its end, even if later moves change nothing.
  // The interaction mode below reads this value, so it has to be set first.
  next.hasReordered = old.hasReordered || reorderedNow;
  next.interactionMode = sceneDragInteractionModeFor(next.hasReordered, kind, next.laneMembership);
  next.laneDepth = sceneNextLaneDepth(reorderedNow, kind, old.laneDepth, next.laneMembership);
  return next;
}

// Leaves a preview of another card alone. The generation goes up so that a hide scheduled for the
// removed preview no longer applies to a newer one.
void GameSceneScreenPointer::removeShownPreviewOf(const std::string& id) {
  if (!cardPreview_ || cardPreview_->sceneCardId != id) return;
  ++state().previewGeneration;
  cancelPreviewHideTimer();
  cardPreview_.reset();
}

// Records where each dragged card was let go, stamped with the action sequence of the current
// model and the frame time. Without a model the sequence is 0.
std::vector<motion::SceneMotionDragReleaseOrigin> GameSceneScreenPointer::trainingDragReleaseOrigins(
    const Drag& drag) const {
  const auto current = model();
  const std::int64_t sequence = current ? current->serverActionSequence : 0;
  const std::int64_t recordedAt = frameTime().count();
  std::vector<motion::SceneMotionDragReleaseOrigin> origins;
  const auto add = [&](const std::string& id, motion::SceneMotionZone zone, const SceneRect& rect) {
    motion::SceneMotionDragReleaseOrigin origin;
    origin.id = id;
    origin.zone = zone;
    origin.rect = rect;
    origin.serverActionSequence = sequence;
    origin.recordedAtMicroseconds = recordedAt;
    origins.push_back(std::move(origin));
  };
  switch (drag.payload.kind) {
    case SceneDragItemKind::handCard: add(drag.payload.id, motion::SceneMotionZone::hand, drag.currentRect()); break;
    case SceneDragItemKind::boardCard: add(drag.payload.id, motion::SceneMotionZone::board, drag.currentRect()); break;
    case SceneDragItemKind::costDon: {
      const auto ids = drag.payload.donIds();
      // The dragged block is split back into card rects, so each DON of the group gets a release
      // point of its own.
      const auto rects = motion::sceneDonGroupCardRects(drag.currentRect(), ids.size());
      for (std::size_t i = 0; i < ids.size() && i < rects.size(); ++i) {
        add(ids[i], motion::SceneMotionZone::costDon, rects[i]);
      }
      break;
    }
  }
  return origins;
}

void GameSceneScreenPointer::updateDrag(const ScenePointerEvent& event) {
  // The pointer position is tracked even when no drag is under way.
  updateScenePointerPosition(event.position);
  if (!activeDrag_ || !sceneLaidOut() || event.pointer != activeDrag_->pointer) return;
  const DragMove move{event.pointer, event.position, event.timestamp};
  // The same pointer, position and timestamp can be delivered more than once; the repeat must not
  // be processed as another move.
  if (lastDragMove_ == move) return;
  lastDragMove_ = move;
  const auto pointer = toScene(event.position);
  if (!pointer) return;

  auto& screen = state();
  // A copy, because the steps below compare the state before and after this move.
  const SceneDragState old = *activeDrag_;
  SceneDragState next = old.movedTo(*pointer, laneMembershipFor(old.payload, old.rectAt(*pointer)));
  // Taken before the reorder, because the gather offsets have to start from the slots in which the
  // DON were drawn until now.
  const std::vector<std::string> orderBefore = screen.localCostDonOrder;
  const bool reorderedNow = *next.visualActive && reorderInLaneIfNeeded(next);
  next = derivedAfterMove(old, std::move(next), reorderedNow);

  // True only on the move where the DON first leave the lane or reorder. Later moves have one of
  // these flags set in the old state, so the gather animation does not restart.
  if (next.payload.kind == SceneDragItemKind::costDon && !old.hasLeftLane && !old.hasReordered &&
      (next.hasLeftLane || next.hasReordered)) {
    auto gather = gatherVisualOffsetsForDonGroup(next.payload, next.currentRect(), orderBefore, next.dragDelta());
    // The lane motion goes only after the offsets have read its current rects.
    flows().discardLocalLaneMotionForPayload(next.payload);
    // Read before the offsets are moved into the new state.
    const bool any = !gather.empty();
    next = next.copyWith({.gatherVisualOffsetsByDonId = std::optional(std::move(gather)),
                          .gatherVisualStartedAt = any ? std::optional(frameTime()) : std::nullopt});
  }

  if (*next.visualActive) {
    const std::string& id = next.payload.id;
    std::optional<SceneCardPreviewData> preview;
    // Only a mouse drag keeps a preview on show; with other pointers the preview of the dragged
    // card is removed.
    if (event.kind == ScenePointerKind::mouse) preview = previewDataForDragPayload(next.payload);
    if (preview) {
      ++screen.previewGeneration;
      cancelPreviewHideTimer();
      cardPreview_ = preview;
      screen.hoveredCardId = preview->sceneCardId;
    } else {
      removeShownPreviewOf(id);
    }
    const auto elapsed = sceneGestureElapsed(event.timestamp, next.startEventTime, frameTime(), next.startFrameTime);
    // While the drag may still turn out to be a click, the press, hover and lift marks stay. After
    // that they are cleared, so the card no longer looks pressed.
    if (!previewProtectedByClickDrag(next, elapsed)) {
      // A shown preview has just set the hover mark itself, so it is kept in that case.
      if (!preview && screen.hoveredCardId == id) screen.hoveredCardId.reset();
      if (screen.pressedCardId == id) screen.pressedCardId.reset();
      clearReleasedLiftInState(id);
    }
  }
  activeDrag_ = std::move(next);
  rebuild();
}

// ---- releasing

void GameSceneScreenPointer::rejectInvalidDropForPayload(const SceneDragState& drag) {
  // At most one notice is given: a refused character replacement is checked first, and the reason
  // for an unplayable hand card is looked up only when that does not apply.
  GameSceneController* scene = controller();
  if (scene == nullptr || !dropGeometry_) return;
  if (detail::SceneDropIntent::releaseRejectsCharacterReplacement(*scene, drag, *dropGeometry_)) {
    scene->rejectCharacterReplacementChoice();
  } else if (const auto reason = detail::SceneDropIntent::unplayableHandCardReleaseReason(*scene, drag, *dropGeometry_)) {
    // The card goes back to the hand; the player is told why it was not played.
    screen_.environment_.showSnackBar(*reason, sceneOpponentNoticeDuration);
  }
}

// Prefers the id under which the preview shows the card. Without a preview, board cards get no
// lift and the other kinds use their payload id.
std::optional<std::string> GameSceneScreenPointer::releaseLiftInteractionIdForDrag(const SceneDragState& drag) const {
  if (const auto preview = previewDataForDragPayload(drag.payload)) return preview->sceneCardId;
  if (drag.payload.kind == SceneDragItemKind::boardCard) return std::nullopt;
  return drag.payload.id;
}

// The returned generation identifies this lift, so that a delayed clear can tell it from a later
// one of the same card.
std::int64_t GameSceneScreenPointer::markReleasedLiftInState(const std::string& id) {
  releasedLiftCardId_ = id;
  return ++releasedLiftGeneration_;
}

void GameSceneScreenPointer::queueReleasedLiftClear(const std::string& id, std::int64_t generation) {
  screen_.afterFrame([this, id, generation] {
    // If a card is released with generation 4 and again with 5 before the frame ends, the first
    // callback finds 5 and does nothing; the second one clears the lift.
    if (releasedLiftGeneration_ != generation || releasedLiftCardId_ != id) return;
    releasedLiftCardId_.reset();
    rebuild();
  });
}

void GameSceneScreenPointer::endDrag(const ScenePointerEvent& event) {
  updateScenePointerPosition(event.position);
  // Ends the pointer sequence before the drag checks, so it is closed even when this pointer has
  // no drag.
  flows().finishCounterChainPointerSequence(event.pointer);
  if (!activeDrag_ || !sceneLaidOut() || event.pointer != activeDrag_->pointer) return;
  auto& screen = state();
  const SceneDragState old = *activeDrag_;
  // If the release point cannot be mapped into the scene, the last known pointer position stands
  // in for it.
  const SceneOffset releasedAt = toScene(event.position).value_or(old.currentPointer);
  SceneDragState next = old.movedTo(releasedAt, laneMembershipFor(old.payload, old.rectAt(releasedAt)), true);
  // A release can continue a reorder that had already begun but cannot start the first one, so a
  // quick tap does not shift the lane.
  const bool reorderedNow = old.hasReordered && *next.visualActive &&
                            next.laneMembership == SceneLaneMembership::inLane && reorderInLaneIfNeeded(next);
  next = derivedAfterMove(old, std::move(next), reorderedNow);
  const SceneDuration now = frameTime();
  const SceneDuration elapsed = next.releaseElapsed(event.timestamp, now);
  // Refers to the local copy, so it stays valid after activeDrag_ is reset.
  const SceneDragPayload& payload = next.payload;

  if (screen.trainingToolsVisible) {
    activeDrag_.reset();
    trainingDragContext_ = false;
    lastDragMove_.reset();
    // A training drag ends without the release lift and without a lingering preview.
    std::vector<std::string> shownIds{payload.id};
    // The preview may show the card under another id than the payload's, so both are cleaned up.
    if (const auto preview = previewDataForDragPayload(payload)) shownIds.push_back(preview->sceneCardId);
    for (const auto& id : shownIds) {
      if (screen.pressedCardId == id) screen.pressedCardId.reset();
      if (screen.hoveredCardId == id) screen.hoveredCardId.reset();
      clearReleasedLiftInState(id);
      removeShownPreviewOf(id);
    }
    std::vector<std::string> added;
    for (const auto& origin : trainingDragReleaseOrigins(next)) {
      // Only ids that had no origin before are noted, and these are the ones forgotten if the
      // training drag is not accepted.
      if (!dragReleaseOrigins_.contains(origin.id)) added.push_back(origin.id);
      dragReleaseOrigins_ = dragReleaseOrigins_.set(origin.id, origin);
    }
    rebuild();
    if (!flows().finishTrainingDrag(next, next.currentPointer, elapsed)) forgetDragReleaseOrigins(added);
    return;
  }

  std::optional<detail::SceneDropIntent> priority;
  std::optional<detail::SceneDropIntent> plain;
  if (!payload.reorderOnly && dropGeometry_ && controller() != nullptr) {
    // A hand card's drop is filed as a plain one, that of a board card or DON as a priority one.
    // At most one of the two is therefore set.
    auto intent = detail::SceneDropIntent::forDrag(*controller(), next, *dropGeometry_);
    (payload.kind == SceneDragItemKind::handCard ? plain : priority) = std::move(intent);
  }
  if (!priority && !plain) rejectInvalidDropForPayload(next);
  // A card pressed while lifted was pressed where it was drawn: a release there is still on it.
  const auto& press = next.pressVisualOffset;
  const SceneRect pressedRect = press ? next.startRect.translate(press->dx, press->dy) : next.startRect;
  const bool releasedOnCard = next.startRect.contains(next.currentPointer.dx, next.currentPointer.dy) ||
                              pressedRect.contains(next.currentPointer.dx, next.currentPointer.dy);
  // The outcome is settled from these values before any state is changed; the steps below only
  // carry it out.
  const SceneDragReleaseIntent intent = resolveSceneDragRelease(
      {.tapTime = sceneCardSelectionTapDuration,
       .elapsed = elapsed,
       .hasLeftLane = next.hasLeftLane,
       .hasReordered = next.hasReordered,
       .mode = next.interactionMode,
       .kind = payload.kind,
       .maxDragDistance = next.maxDragDistance,
       .membership = next.laneMembership,
       .releasedInsideStartRect = releasedOnCard,
       .cardSize = next.startRect.size(),
       .dropAvailable = plain.has_value(),
       .priorityDropAvailable = priority.has_value()});

  const bool lift = flows().shouldStartReleaseLift(next, intent, elapsed);
  std::optional<SceneCardPreviewData> remaining = previewForDragEnd(next, intent, elapsed);
  // Taken before the mouse fallback on the next line, so a preview added by that fallback is shown
  // but counts as unprotected and is scheduled to close.
  bool previewProtected = remaining.has_value() || lift;
  if (!remaining && (lift || next.pointerKind == ScenePointerKind::mouse)) remaining = previewDataForDragPayload(payload);
  const std::optional<std::string> liftId = lift ? releaseLiftInteractionIdForDrag(next) : std::nullopt;
  if (remaining) {
    ++screen.previewGeneration;
    cancelPreviewHideTimer();
  }

  // The drag is over for the screen from here on. The dispatch at the end works on the local copy,
  // so the handlers it calls find no active drag left from this release.
  activeDrag_.reset();
  trainingDragContext_ = false;
  cardPreview_ = remaining;
  if (screen.pressedCardId == payload.id) screen.pressedCardId.reset();
  // A protected preview keeps its card hovered, a lift without one hovers the lifted card, and
  // otherwise the hover mark of the dragged card is removed.
  if (remaining && previewProtected) {
    screen.hoveredCardId = remaining->sceneCardId;
  } else if (liftId) {
    screen.hoveredCardId = liftId;
  } else if (screen.hoveredCardId == payload.id) {
    screen.hoveredCardId.reset();
  }
  std::optional<std::int64_t> liftGeneration;
  if (liftId) {
    liftGeneration = markReleasedLiftInState(*liftId);
  } else {
    clearReleasedLiftInState(payload.id);
  }
  rebuild();
  // Queued after the rebuild, so the lifted look is on screen for a frame before it is cleared.
  if (liftId) queueReleasedLiftClear(*liftId, *liftGeneration);

  // An unprotected preview closes after the ordinary hide delay. A protected one uses the release
  // delay, except on a selection, for which no hide is scheduled here.
  if (remaining && !previewProtected) {
    schedulePreviewHide(remaining->sceneCardId, scenePreviewHideDelay, true);
  } else if (remaining && intent != SceneDragReleaseIntent::select) {
    schedulePreviewHide(remaining->sceneCardId, sceneReleasePreviewHideDelay);
  }
  lastDragMove_.reset();

  switch (intent) {
    case SceneDragReleaseIntent::select:
      // The origins are recorded before the selection is handled, while the card is still where it
      // was released.
      flows().recordLocalLaneMotionOrigins(next, true);
      selectPayload(payload, next.visualRectAt(now));
      return;
    case SceneDragReleaseIntent::drop:
      // Since only one of the two can be set, this passes on whichever drop was found.
      executeDropIntentForDrag(priority ? priority : plain, next);
      return;
    case SceneDragReleaseIntent::reinsert:
      // The card gets its place in the lane order first; the motion origins are recorded
      // afterwards.
      reinsertPayload(next);
      flows().recordLocalLaneMotionOrigins(next, false);
      return;
    case SceneDragReleaseIntent::reorder:
    case SceneDragReleaseIntent::none:
      flows().recordLocalLaneMotionOrigins(next, false);
      return;
  }
}

// Drops the drag without a selection, drop or reinsertion. Reorders already made while dragging
// stay in the local order.
void GameSceneScreenPointer::cancelDrag(const ScenePointerEvent& event) {
  flows().finishCounterChainPointerSequence(event.pointer);
  if (activeDrag_ && activeDrag_->pointer == event.pointer) {
    auto& screen = state();
    // Copied, because the payload goes away with the reset on the next line.
    const std::string id = activeDrag_->payload.id;
    activeDrag_.reset();
    trainingDragContext_ = false;
    if (screen.pressedCardId == id) screen.pressedCardId.reset();
    clearReleasedLiftInState(id);
    removeShownPreviewOf(id);
    if (screen.hoveredCardId == id) screen.hoveredCardId.reset();
    rebuild();
  }
  lastDragMove_.reset();
}

// ---- drops, selections and reinsertion

bool GameSceneScreenPointer::executeDropIntent(const std::optional<detail::SceneDropIntent>& intent,
                                               const SceneDragState& drag) {
  // Runs the drop on the controller and reports whether it was accepted. The release origins are
  // stored before the action runs, so they are already there for whatever it changes on the table.
  if (!intent || controller() == nullptr) return false;
  flows().discardLocalLaneMotionForPayload(drag.payload);
  std::vector<std::string> added;
  for (const auto& origin : flows().dragReleaseMotionOriginsForDrop(*intent, drag)) {
    if (!dragReleaseOrigins_.contains(origin.id)) added.push_back(origin.id);
    dragReleaseOrigins_ = dragReleaseOrigins_.set(origin.id, origin);
  }
  const bool done = intent->execute(*controller());
  if (!done) {
    // A refused drop takes back the origins that this call added for new ids.
    for (const auto& id : added) dragReleaseOrigins_ = dragReleaseOrigins_.erase(id);
  }
  return done;
}

void GameSceneScreenPointer::executeDropIntentForDrag(const std::optional<detail::SceneDropIntent>& intent,
                                                      const SceneDragState& drag) {
  const bool done = executeDropIntent(intent, drag);
  // The attacking card stays on the board after a successful declaration, so its release point is
  // recorded for the way back to its place.
  if (done && intent->kind == detail::SceneDropIntentKind::declareAttack &&
      drag.payload.kind == SceneDragItemKind::boardCard) {
    flows().recordLocalLaneMotionOrigins(drag, false);
  }
}

void GameSceneScreenPointer::selectPayload(const SceneDragPayload& payload, const SceneRect& rect) {
  // Payloads that can only be reordered do not react to a tap.
  if (payload.reorderOnly) return;
  switch (payload.kind) {
    case SceneDragItemKind::boardCard:
      handleOwnBoardCardTap(payload.id, payload.isLeader);
      return;
    case SceneDragItemKind::costDon:
      handleSelfDonTap(payload.id);
      return;
    case SceneDragItemKind::handCard:
      handleHandCardTap(payload.id, rect);
      return;
  }
}

// Puts a released lane item back at the position nearest to where it was let go, and writes that
// into the local order. Board cards have no lane order, so they return without a rebuild.
void GameSceneScreenPointer::reinsertPayload(const SceneDragState& drag) {
  if (!dropGeometry_) return;
  auto& screen = state();
  const SceneDragPayload& payload = drag.payload;
  const auto remainingRects = [&](const std::vector<std::string>& order, const std::vector<std::string>& carried,
                                  bool hand) {
    // Counts the cards left once the carried ones are taken out. An order of five with two carried
    // gives three rects, so the index found against them fits the lane without the group.
    std::int64_t count = 0;
    for (const auto& id : order) {
      if (!screenDragContains(carried, id)) ++count;
    }
    return hand ? handLaneLayout(count).rects() : donLaneLayout(count).rects();
  };
  switch (payload.kind) {
    case SceneDragItemKind::boardCard:
      return;
    case SceneDragItemKind::handCard: {
      const auto index = insertionIndexAgainstRemainingLaneItems(
          remainingRects(screen.localHandOrder, {payload.id}, true), drag.currentRect().centerX());
      screen.localHandOrder = moveSceneLocalOrder(screen.localHandOrder, payload.id, index);
      break;
    }
    case SceneDragItemKind::costDon: {
      const auto carried = payload.donIds();
      const bool group = carried.size() > 1;
      // For a group the centre of the DON under the pointer decides, not the centre of the wider
      // block.
      const double x = group ? primaryDonRect(drag).centerX() : drag.currentRect().centerX();
      const auto index =
          insertionIndexAgainstRemainingLaneItems(remainingRects(screen.localCostDonOrder, carried, false), x);
      screen.localCostDonOrder = moveSceneLocalOrderBlock(screen.localCostDonOrder, carried, index);
      break;
    }
  }
  rebuild();
}

}  // namespace zelk::online::game_scene
