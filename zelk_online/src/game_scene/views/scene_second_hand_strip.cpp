/*
 * Turns pointer events on a row of cards into reorder, select and secondary tap callbacks, and
 * works out which tiles to draw and where. A drag runs from startDrag through updateDrag to
 * endDrag or cancelDrag, and a secondary press has its own matching set; both are tied to the
 * pointer that began them. Gestures are kept in lane coordinates, with the lane's corner at 0, 0,
 * and origin_ shifts them to the screen. The strip does not reorder its own cards: it reports an
 * order and shows it once setInput brings it back. view() only reads this state.
 */
#include "game_scene/views/scene_second_hand_strip.h"

#include <algorithm>
#include <cmath>

#include "game_scene/game_scene_layout.h"
#include "game_scene/scene_local_order.h"

namespace zelk::online::game_scene::views {
namespace {

double centreDistance(const SceneRect& a, const SceneRect& b) {
  return std::hypot(a.centerX() - b.centerX(), a.centerY() - b.centerY());
}

// A point on the far edges still counts as inside the card it was pressed on.
bool containsPoint(const SceneRect& rect, SceneOffset point) {
  return point.dx >= rect.left && point.dx <= rect.right && point.dy >= rect.top && point.dy <= rect.bottom;
}

// Prefers the events' own times and falls back to the raw clock when those do not advance: events
// stamped 0 and 0 with raw times 1000 and 1120 give 120. A clock that ran backwards gives 0.
SceneDuration gestureElapsed(SceneDuration eventTime, SceneDuration startEventTime, SceneDuration rawTime,
                             SceneDuration startRawTime) {
  const SceneDuration byEvent = eventTime - startEventTime;
  const SceneDuration elapsed = byEvent >= SceneDuration(1) ? byEvent : rawTime - startRawTime;
  return std::max(SceneDuration(0), elapsed);
}

}  // namespace

bool sceneSecondHandReorders(SceneSecondHandInteractionMode mode) {
  return mode == SceneSecondHandInteractionMode::selectionAndReorder ||
         mode == SceneSecondHandInteractionMode::reorderOnly;
}

// The card keeps its starting size and the point where it was gripped. A card with its left edge
// at 100, pressed at 130, has a grab offset of 30, so a pointer at 180 puts the edge at 150.
SceneRect SceneSecondHandDrag::currentRect() const {
  return SceneRect::fromLTWH(currentPointer.dx - grabOffset.dx, currentPointer.dy - grabOffset.dy, startRect.width(),
                             startRect.height());
}

// New input may arrive in the middle of a gesture. The gesture goes on as long as its card is
// still present and not hidden, whatever its new place, because it is tracked by id. A dropped
// gesture fires no callback, and its later pointer events find nothing to act on.
void SceneSecondHandStrip::setInput(SceneSecondHandStripInput input) {
  input_ = std::move(input);
  if (!reorders()) {
    drag_.reset();
    press_.reset();
    returnMotion_.reset();
    return;
  }
  if (drag_ && !holds(drag_->card)) drag_.reset();
  if (press_ && !holds(press_->card)) press_.reset();
  if (returnMotion_ && !holds(returnMotion_->card)) returnMotion_.reset();
}

bool SceneSecondHandStrip::holds(const SceneHandCard& held) const {
  return card(held.instanceId) != nullptr && !input_.hiddenCardIds.contains(held.instanceId);
}

// The pointer reaches into input_.cards and holds only until the next setInput, so gestures copy
// the card instead of keeping it.
const SceneHandCard* SceneSecondHandStrip::card(const std::string& id) const {
  const auto found = std::ranges::find(input_.cards, id, &SceneHandCard::instanceId);
  return found == input_.cards.end() ? nullptr : &*found;
}

SceneRect SceneSecondHandStrip::laneRect() const {
  return SceneRect::fromLTWH(0, 0, input_.laneWidth, input_.cardSize.height);
}

SceneLaneLayout SceneSecondHandStrip::laneLayout(std::int64_t count) const {
  return sceneHandStripLaneLayout(input_.cardSize, input_.laneWidth, count);
}

std::vector<std::string> SceneSecondHandStrip::orderIds() const {
  std::vector<std::string> ids;
  for (const auto& card : input_.cards) ids.push_back(card.instanceId);
  return ids;
}

// The number of ids sets the spacing and the id's place in them picks the slot. An id that is not
// in the order gets the first slot.
SceneRect SceneSecondHandStrip::slotRectForCard(const std::string& id, const std::vector<std::string>& order) const {
  const auto found = std::ranges::find(order, id);
  const auto position = found == order.end() ? 0 : std::distance(order.begin(), found);
  return laneLayout(static_cast<std::int64_t>(order.size())).rectForIndex(position);
}

// Has no answer until the strip's place on the screen is known; callers then leave out the rect or
// the whole report.
std::optional<SceneRect> SceneSecondHandStrip::screenRect(const SceneRect& rect) const {
  if (!origin_) return std::nullopt;
  return rect.translate(origin_->dx, origin_->dy);
}

// Answers nothing when the card would land where it already is, so callers can read a value as a
// real move. It compares with the current input, so once the host has applied an order, the same
// position no longer counts as one.
std::optional<std::vector<std::string>> SceneSecondHandStrip::orderAtDrag(const SceneSecondHandDrag& drag) const {
  const auto ids = orderIds();
  const auto found = std::ranges::find(ids, drag.card.instanceId);
  const auto position = found == ids.end() ? 0 : std::distance(ids.begin(), found);
  const auto target =
      laneLayout(static_cast<std::int64_t>(ids.size())).insertionIndexForDraggedCard(position, drag.currentRect());
  auto order = moveSceneLocalOrder(ids, drag.card.instanceId, target);
  if (order == ids) return std::nullopt;
  return order;
}

// Any overlap with the lane keeps the card in it; only a card fully outside is detached.
// visualActive is switched on at the activation distance and not off again, so a card brought back
// to its start still follows the pointer.
void SceneSecondHandStrip::moveDrag(SceneSecondHandDrag& drag, const SceneSecondHandPointer& event,
                                    SceneLaneMembership& membership, double& distance) const {
  drag.currentPointer = event.position;
  distance = centreDistance(drag.currentRect(), drag.startRect);
  membership = drag.currentRect().overlaps(laneRect()) ? SceneLaneMembership::inLane : SceneLaneMembership::detached;
  if (distance >= sceneDragVisualActivationDistance) drag.visualActive = true;
}

// Expects the source rect and the pointer in lane coordinates. While one drag runs, a second
// pointer is ignored rather than taking it over.
void SceneSecondHandStrip::startDrag(const std::string& id, const SceneRect& sourceRect,
                                     const SceneSecondHandPointer& event) {
  const SceneHandCard* pressed = card(id);
  if (!reorders() || drag_ || !event.primaryDown || !laidOut() || pressed == nullptr) return;
  const auto count = static_cast<std::int64_t>(input_.cards.size());
  // With overlapping cards the dragged one starts in its place in the stack, still covered by its
  // neighbours; with room between the cards it starts on top of the lane.
  drag_ = SceneSecondHandDrag{
      .pointerId = event.pointerId,
      .card = *pressed,
      .startTimeStamp = event.timestamp,
      .startRawTimeStamp = event.rawTime,
      .startRect = sourceRect,
      .currentPointer = event.position,
      .grabOffset = {event.position.dx - sourceRect.left, event.position.dy - sourceRect.top},
      .laneDepth = laneLayout(count).hasOverlap() ? SceneLaneDepth::preserveOrder : SceneLaneDepth::laneTop,
  };
}

void SceneSecondHandStrip::updateDrag(const SceneSecondHandPointer& event) {
  if (!drag_ || drag_->pointerId != event.pointerId) return;
  SceneSecondHandDrag next = *drag_;
  SceneLaneMembership membership = SceneLaneMembership::inLane;
  double distance = 0;
  moveDrag(next, event, membership, distance);
  std::optional<std::vector<std::string>> order;
  // Following the pointer and reordering have separate thresholds, so a card can be seen moving a
  // little before the order may change.
  if (next.visualActive && distance >= sceneLaneReorderDragThreshold(input_.cardSize)) {
    order = orderAtDrag(next);
    next.laneDepth = sceneNextLaneDepth(order.has_value(), SceneDragItemKind::handCard, next.laneDepth, membership);
    next.interactionMode =
        sceneDragInteractionModeFor(next.hasReordered || order.has_value(), SceneDragItemKind::handCard, membership);
  }
  next.maxDragDistance = std::max(next.maxDragDistance, distance);
  // These marks stay set for the rest of the drag: endDrag judges the whole path, so a card that
  // left the lane and came back still counts as having left.
  next.hasLeftLane = next.hasLeftLane || membership == SceneLaneMembership::detached;
  next.hasReordered = next.hasReordered || order.has_value();
  // The drag is stored before the host hears of the new order. The callback may lead back into
  // setInput, which can end the drag, and storing it afterwards would bring it back.
  drag_ = next;
  if (order && callbacks_.onOrderChanged) callbacks_.onOrderChanged(*order);
}

// The release is a last move as well, so distance and lane membership are brought up to date
// before the gesture is judged.
void SceneSecondHandStrip::endDrag(const SceneSecondHandPointer& event) {
  if (!drag_ || drag_->pointerId != event.pointerId || !laidOut()) return;
  SceneSecondHandDrag ended = *drag_;
  SceneLaneMembership membership = SceneLaneMembership::inLane;
  double distance = 0;
  moveDrag(ended, event, membership, distance);
  ended.maxDragDistance = std::max(ended.maxDragDistance, distance);
  ended.hasLeftLane = ended.hasLeftLane || membership == SceneLaneMembership::detached;
  std::optional<std::vector<std::string>> order;
  // Only a drag that already reordered may change the order once more on release, so a press that
  // slipped at the last moment leaves the cards as they are. The greatest distance counts, not the
  // final one.
  if (ended.hasReordered && ended.visualActive &&
      ended.maxDragDistance >= sceneLaneReorderDragThreshold(input_.cardSize)) {
    order = orderAtDrag(ended);
    if (order) ended.hasReordered = true;
  }
  const auto mode = sceneDragInteractionModeFor(ended.hasReordered, SceneDragItemKind::handCard, membership);
  const auto intent = resolveSceneDragRelease({
      .tapTime = input_.tapDuration,
      .elapsed = gestureElapsed(event.timestamp, ended.startTimeStamp, event.rawTime, ended.startRawTimeStamp),
      .hasLeftLane = ended.hasLeftLane,
      .hasReordered = ended.hasReordered,
      .mode = mode,
      .kind = SceneDragItemKind::handCard,
      .maxDragDistance = ended.maxDragDistance,
      .membership = membership,
      .releasedInsideStartRect = containsPoint(ended.startRect, event.position),
      .cardSize = input_.cardSize,
  });
  // Measured in the new order when there is one, so the card flies to the place it is about to
  // get, not to its old one.
  const SceneRect slot = slotRectForCard(ended.card.instanceId, order.value_or(orderIds()));
  // Cleared before any callback, so a host that calls back into the strip finds no drag in
  // progress.
  drag_.reset();
  if (intent == SceneDragReleaseIntent::select) {
    returnMotion_.reset();
  } else {
    startReturnMotion(ended, slot);
  }
  if (order && callbacks_.onOrderChanged) callbacks_.onOrderChanged(*order);
  if (intent != SceneDragReleaseIntent::select) return;
  // The rect is where the card was let go, not its slot. Without a screen position or a listener
  // for rects, the plain callback is used, so at most one of the two is called.
  const auto rect = screenRect(ended.currentRect());
  if (rect && callbacks_.onSelectWithRect) {
    callbacks_.onSelectWithRect(ended.card.instanceId, *rect);
  } else if (callbacks_.onSelect) {
    callbacks_.onSelect(ended.card.instanceId);
  }
}

// Sends the card back to its slot in the current order without selecting it. Orders already
// reported during the drag are not taken back.
void SceneSecondHandStrip::cancelDrag(const SceneSecondHandPointer& event) {
  if (!drag_ || drag_->pointerId != event.pointerId) return;
  const SceneSecondHandDrag cancelled = *drag_;
  drag_.reset();
  startReturnMotion(cancelled, slotRectForCard(cancelled.card.instanceId, orderIds()));
}

// A card that never visibly moved, or lies less than half a pixel from its slot, needs no flight.
// Each flight gets a new number, by which its end is recognised.
void SceneSecondHandStrip::startReturnMotion(const SceneSecondHandDrag& drag, const SceneRect& slotRect) {
  if (!drag.visualActive || centreDistance(drag.currentRect(), slotRect) < 0.5) return;
  returnMotion_ = SceneSecondHandReturnMotion{
      .id = ++returnMotionCounter_, .card = drag.card, .from = drag.currentRect(), .to = slotRect};
}

// The number guards against a late finish: the end of flight 3 must not remove flight 4.
void SceneSecondHandStrip::completeReturnMotion(std::int64_t id) {
  if (returnMotion_ && returnMotion_->id == id) returnMotion_.reset();
}

// During the flight the card is missing from the lane's tiles, so a secondary tap on its flying
// tile comes through here. Once the flight is over, the tap does nothing.
void SceneSecondHandStrip::returnCardSecondaryTap(const std::string& id) {
  if (returnMotion_ && returnMotion_->card.instanceId == id && callbacks_.onSecondaryTap) callbacks_.onSecondaryTap(id);
}

// Follows the card as a drag would, but only to measure how far the pointer strays; nothing moves
// on the screen. It is kept apart from drag_, and neither blocks the other.
void SceneSecondHandStrip::startSecondaryPress(const std::string& id, const SceneRect& sourceRect,
                                               const SceneSecondHandPointer& event) {
  const SceneHandCard* pressed = card(id);
  if (!reorders() || press_ || !event.secondaryDown || !laidOut() || pressed == nullptr) return;
  press_ = SceneSecondHandSecondaryPress{
      .pointerId = event.pointerId,
      .card = *pressed,
      .sourceRect = sourceRect,
      .grabOffset = {event.position.dx - sourceRect.left, event.position.dy - sourceRect.top},
  };
}

void SceneSecondHandStrip::updateSecondaryPress(const SceneSecondHandPointer& event) {
  if (!press_ || press_->pointerId != event.pointerId) return;
  const SceneRect moved =
      SceneRect::fromLTWH(event.position.dx - press_->grabOffset.dx, event.position.dy - press_->grabOffset.dy,
                          press_->sourceRect.width(), press_->sourceRect.height());
  // The greatest distance is kept, so moving away and returning to the start does not pass for a
  // tap.
  press_->maxDistance = std::max(press_->maxDistance, centreDistance(moved, press_->sourceRect));
}

// The release position is measured before the press is judged. It counts as a tap when the pointer
// stayed under the selection threshold and the card had some part in the lane when pressed.
void SceneSecondHandStrip::endSecondaryPress(const SceneSecondHandPointer& event) {
  if (!press_ || press_->pointerId != event.pointerId) return;
  updateSecondaryPress(event);
  const SceneSecondHandSecondaryPress ended = *press_;
  press_.reset();
  if (ended.maxDistance < sceneSelectionDragThreshold(input_.cardSize) && ended.sourceRect.overlaps(laneRect()) &&
      callbacks_.onSecondaryTap) {
    callbacks_.onSecondaryTap(ended.card.instanceId);
  }
}

void SceneSecondHandStrip::cancelSecondaryPress(const SceneSecondHandPointer& event) {
  if (press_ && press_->pointerId == event.pointerId) press_.reset();
}

// Looks the card up in a fresh view, because its slot depends on the drag of the moment. A card
// without a tile there, such as one flying back, reports nothing, and neither does a strip whose
// screen position is unknown.
void SceneSecondHandStrip::cardRectChanged(const std::string& id, const SceneRect& rect) {
  if (!callbacks_.onCardRects) return;
  const auto shown = view();
  const auto found = std::ranges::find_if(shown.tiles, [&](const auto& tile) { return tile.card.instanceId == id; });
  if (found == shown.tiles.end()) return;
  const auto current = screenRect(rect);
  const auto slot = screenRect(found->slotRect);
  if (current && slot) callbacks_.onCardRects(id, *current, *slot);
}

// Tells the host that the card's entrance has begun, one id at a time. The card stays marked as
// entering until new input comes without its origin.
void SceneSecondHandStrip::entranceOriginUsed(const std::string& id) {
  if (input_.entranceOrigins.contains(id) && callbacks_.onEntranceOriginsConsumed) {
    callbacks_.onEntranceOriginsConsumed({id});
  }
}

// Builds everything but the placement, which view() adds. A card with an entrance origin can be
// neither selected through its frame nor dragged.
SceneSecondHandCardTile SceneSecondHandStrip::tile(const SceneHandCard& card, bool dragging) const {
  const std::string& id = card.instanceId;
  const auto& keys = input_.keys;
  const bool reordering = reorders();
  const bool entering = input_.entranceOrigins.contains(id);
  SceneSecondHandCardTile tile;
  tile.card = card;
  tile.positionKey = keys.orderKeyPrefix + "position-" + id;
  tile.frameKey = keys.cardKeyPrefix + id;
  tile.hoverKey = keys.hoverKeyPrefix + id;
  tile.selectedKey = keys.selectedKeyPrefix + id;
  tile.targetableKey = keys.targetableKeyPrefix + id;
  tile.surfaceKey = keys.orderKeyPrefix + id;
  tile.targetable = input_.targetableIds.contains(id);
  tile.selected = input_.selectedIds.contains(id);
  if (const auto ordinal = input_.selectionOrdinals.find(id); ordinal != input_.selectionOrdinals.end()) {
    tile.selectionOrdinal = ordinal->second;
  }
  tile.reorderable = reordering;
  // Either the frame takes the pointer or, in the reordering modes, the gesture surface does, so
  // one press is not handled twice. For the same reason the frame's secondary tap is off while
  // reordering: endSecondaryPress reports it.
  tile.frameInteractive = !reordering;
  tile.dragging = dragging;
  tile.selectEnabled = input_.mode == SceneSecondHandInteractionMode::selectionOnly && !entering;
  tile.secondaryTapEnabled = input_.mode == SceneSecondHandInteractionMode::none ||
                             input_.mode == SceneSecondHandInteractionMode::selectionOnly;
  const bool masked = !reordering || input_.hiddenCardIds.contains(id) || entering;
  tile.gestureSurface = !masked;
  tile.hidden = masked && input_.hiddenCardIds.contains(id);
  return tile;
}

SceneSecondHandStripView SceneSecondHandStrip::view() const {
  SceneSecondHandStripView view;
  view.stripKey = input_.keys.stripKey;
  view.height = input_.cardSize.height;
  const bool reordering = reorders();
  const auto& drag = reordering ? drag_ : std::optional<SceneSecondHandDrag>{};
  const auto& returning = reordering ? returnMotion_ : std::optional<SceneSecondHandReturnMotion>{};
  // A visible drag is in one of three states: outside the lane, in the lane within the stacking
  // order, or in the lane on top. They decide whether the card keeps its slot and where its tile
  // goes in the list.
  const bool dragInLane = drag && drag->visualActive && drag->currentRect().overlaps(laneRect());
  const bool dragOut = drag && drag->visualActive && !dragInLane;
  const bool preservesOrder = dragInLane && drag->laneDepth == SceneLaneDepth::preserveOrder;
  const auto isDragged = [&](const SceneHandCard& card) { return drag && drag->card.instanceId == card.instanceId; };

  std::vector<SceneHandCard> shown;
  // A card dragged out of the lane is left out of the count, so the others close up: with five
  // cards, the remaining four are laid out as four.
  for (const auto& card : input_.cards) {
    if (!(dragOut && isDragged(card))) shown.push_back(card);
  }
  const SceneLaneLayout layout = laneLayout(static_cast<std::int64_t>(shown.size()));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const SceneHandCard& card = shown[i];
    const bool dragged = dragInLane && isDragged(card);
    // A skipped card was still counted in the layout, so its slot stays open. The dragged one is
    // added after the loop and the returning one gets a tile of its own.
    if (dragged && !preservesOrder) continue;
    if (returning && returning->card.instanceId == card.instanceId) continue;
    SceneSecondHandCardTile placed = tile(card, dragged);
    placed.slotRect = layout.rectForIndex(static_cast<std::int64_t>(i));
    placed.rect = dragged ? drag->currentRect() : placed.slotRect;
    placed.animate = !dragged;
    if (const auto origin = input_.entranceOrigins.find(card.instanceId); origin != input_.entranceOrigins.end()) {
      // The entrance origin is in the same coordinates as the input's lane rect, so that corner is
      // taken off: a source at 500 with the lane at 120 starts at 380 in the lane.
      placed.fromRect = origin->second.sourceRect.translate(-input_.laneRect.left, -input_.laneRect.top);
      placed.motionId = std::to_string(origin->second.ordinal);
    }
    view.tiles.push_back(std::move(placed));
  }
  // Added last, after the cards that stay in the lane. Its slot is taken from the full order, with
  // the dragged card counted, even while the lane is closed up without it.
  if (drag && drag->visualActive && !preservesOrder) {
    if (const SceneHandCard* dragged = card(drag->card.instanceId)) {
      SceneSecondHandCardTile floating = tile(*dragged, true);
      floating.rect = drag->currentRect();
      floating.slotRect = slotRectForCard(dragged->instanceId, orderIds());
      floating.animate = false;
      view.tiles.push_back(std::move(floating));
    }
  }
  if (returning) {
    view.returnMotion = returning;
    // The flying tile overrides what tile() chose for the mode: it cannot be selected or dragged,
    // and it takes a secondary tap only when someone listens for one.
    SceneSecondHandCardTile back = tile(returning->card, false);
    back.reorderable = true;
    back.frameInteractive = true;
    back.selectEnabled = false;
    back.secondaryTapEnabled = static_cast<bool>(callbacks_.onSecondaryTap);
    back.gestureSurface = false;
    back.hidden = false;
    back.rect = returning->from;
    back.slotRect = returning->to;
    back.animate = false;
    view.returnTile = std::move(back);
  }
  // The strip fills the lane at least, and grows beyond it when the laid out cards need more room.
  view.width = std::max(layout.visualWidth(), input_.laneWidth);
  return view;
}

}  // namespace zelk::online::game_scene::views
