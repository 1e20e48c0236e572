/*
 * Computes what a running drag looks like and how it changes with the pointer.
 * SceneDragState::press records the slot, the pointer and the grab offset; each later pointer move
 * yields a new state through movedTo, and the old one stays untouched. Rectangles are not stored
 * while moving but derived from the start rect, the current pointer and the grab offset. Drawing
 * goes through SceneCardDragPresentation, which adds the fading press offset on top. The two sweep
 * types follow the same pattern of copying with changes.
 */
#include "game_scene/game_scene_drag_models.h"

#include <algorithm>
#include <cmath>

#include "game_scene/scene_gesture_time.h"
#include "navigation/zelk_motion.h"

namespace zelk::online::game_scene {

double SceneOffset::distance() const { return std::hypot(dx, dy); }

namespace detail {

namespace {

SceneOffset topLeft(const SceneRect& rect) { return {rect.left, rect.top}; }

SceneOffset centre(const SceneRect& rect) { return {rect.centerX(), rect.centerY()}; }

// Only the width and height of the first argument are used; its position is ignored.
SceneRect placedAt(const SceneRect& size, SceneOffset origin) {
  return SceneRect::fromLTWH(origin.dx, origin.dy, size.width(), size.height());
}

}  // namespace

// ---- payload

SceneDragPayload SceneDragPayload::hand(const SceneHandCard& card, bool reorderOnly) {
  return {.kind = SceneDragItemKind::handCard, .id = card.instanceId, .handCard = card, .reorderOnly = reorderOnly};
}

SceneDragPayload SceneDragPayload::board(const SceneBoardCard& card, bool isLeader, bool isStage) {
  return {.kind = SceneDragItemKind::boardCard,
          .id = card.instanceId,
          .boardCard = card,
          .isLeader = isLeader,
          .isStage = isStage};
}

// A single DON!! is carried as a group of one, so donIds() works the same for both.
SceneDragPayload SceneDragPayload::don(const SceneDonView& view) {
  return {.kind = SceneDragItemKind::costDon, .id = view.id, .donViews = {view}};
}

SceneDragPayload SceneDragPayload::donGroup(std::vector<SceneDonView> views, std::string leadId) {
  return {.kind = SceneDragItemKind::costDon, .id = std::move(leadId), .donViews = std::move(views)};
}

std::vector<std::string> SceneDragPayload::donIds() const {
  std::vector<std::string> ids;
  ids.reserve(donViews.size());
  for (const auto& view : donViews) ids.push_back(view.id);
  return ids;
}

// ---- presentation

SceneCardDragPresentation SceneCardDragPresentation::copyWith(const Changes& changes) const {
  SceneCardDragPresentation copy = *this;
  if (changes.currentPointer) copy.currentPointer = *changes.currentPointer;
  // The outer optional tells whether to change the field, and the inner one is the new value.
  // Passing an empty inner value clears the offset, while leaving out the outer one keeps it.
  if (changes.pressVisualOffset) copy.pressVisualOffset = *changes.pressVisualOffset;
  if (changes.pressVisualStartedAt) copy.pressVisualStartedAt = *changes.pressVisualStartedAt;
  if (changes.visualActive) copy.visualActive = *changes.visualActive;
  if (changes.maxDragDistance) copy.maxDragDistance = *changes.maxDragDistance;
  return copy;
}

// Subtracting the grab offset keeps the grabbed spot under the pointer. With a start at (100, 200)
// and a press at (110, 230) the grab offset is (10, 30), so a pointer at (150, 240) puts the
// top-left corner at (140, 210).
SceneRect SceneCardDragPresentation::currentRect() const { return placedAt(startRect, currentPointer - grabOffset); }

SceneOffset SceneCardDragPresentation::pressVisualOffsetAt(SceneDuration frameTime) const {
  if (!pressVisualOffset || !pressVisualStartedAt) return {};
  // Both times become seconds as floating point before dividing; dividing the integer counts would
  // lose the fraction that drives the fade.
  const double elapsed = std::chrono::duration<double>(frameTime - *pressVisualStartedAt).count();
  const double duration = std::chrono::duration<double>(scenePressVisualOffsetDuration).count();
  // At 55 ms of the 110 ms, t is 0.5. The clamp covers a frame time before the press and frames
  // after the fade has ended.
  const double t = std::clamp(elapsed / duration, 0.0, 1.0);
  return *pressVisualOffset * (1 - easeOutCubic(t));
}

SceneRect SceneCardDragPresentation::visualRectAt(SceneDuration frameTime) const {
  const SceneOffset offset = pressVisualOffsetAt(frameTime);
  return currentRect().translate(offset.dx, offset.dy);
}

// ---- drag state

SceneDragState SceneDragState::press(int pointer, ScenePointerKind pointerKind, SceneDragPayload payload,
                                     SceneDuration eventTime, SceneDuration frameTime, SceneRect startRect,
                                     std::optional<SceneRect> drawnRect, SceneOffset pointerPosition,
                                     std::optional<std::int64_t> initialLaneIndex, SceneLaneMembership membership,
                                     std::vector<std::string> selectedDonIds) {
  SceneDragState state;
  state.pointer = pointer;
  state.pointerKind = pointerKind;
  state.payload = std::move(payload);
  state.startEventTime = eventTime;
  state.startFrameTime = frameTime;
  state.startRect = startRect;
  if (drawnRect) {
    // A card drawn at (100, 180) while its slot is at (100, 200) gets the offset (0, -20). Added
    // to the slot position, it makes the first frame show the card where it was pressed, without a
    // jump.
    state.pressVisualOffset = topLeft(*drawnRect) - topLeft(startRect);
    state.pressVisualStartedAt = frameTime;
  }
  state.selectedDonIds = std::move(selectedDonIds);
  state.currentPointer = pointerPosition;
  // Measured from the slot, not from the drawn rectangle; the difference between the two is held
  // in pressVisualOffset alone.
  state.grabOffset = pointerPosition - topLeft(startRect);
  state.initialLaneIndex = initialLaneIndex;
  state.laneMembership = membership;
  // Reads the payload from the state, since the parameter was moved from above.
  state.laneDepth = sceneInitialLaneDepth(state.payload.kind, membership);
  state.interactionMode = sceneDragInteractionModeFor(false, state.payload.kind, membership);
  // DON!! are drawn as dragged from the press on; other cards wait for movedTo to activate them.
  state.visualActive = state.payload.kind == SceneDragItemKind::costDon;
  // An item that is already outside its lane at the press counts as having left it.
  state.hasLeftLane = membership == SceneLaneMembership::detached;
  return state;
}

SceneDragState SceneDragState::copyWith(const Changes& changes) const {
  SceneDragState copy = *this;
  if (changes.currentPointer) copy.currentPointer = *changes.currentPointer;
  if (changes.gatherVisualOffsetsByDonId) copy.gatherVisualOffsetsByDonId = *changes.gatherVisualOffsetsByDonId;
  if (changes.gatherVisualStartedAt) copy.gatherVisualStartedAt = *changes.gatherVisualStartedAt;
  if (changes.hasLeftLane) copy.hasLeftLane = *changes.hasLeftLane;
  if (changes.hasReordered) copy.hasReordered = *changes.hasReordered;
  if (changes.interactionMode) copy.interactionMode = *changes.interactionMode;
  if (changes.laneDepth) copy.laneDepth = *changes.laneDepth;
  if (changes.laneMembership) copy.laneMembership = *changes.laneMembership;
  if (changes.maxDragDistance) copy.maxDragDistance = *changes.maxDragDistance;
  if (changes.visualActive) copy.visualActive = *changes.visualActive;
  return copy;
}

SceneDragState SceneDragState::movedTo(SceneOffset pointerPosition, SceneLaneMembership membership,
                                       bool release) const {
  SceneDragState next = copyWith({.currentPointer = pointerPosition, .laneMembership = membership});
  // The size doesn't change, so the distance between the centres equals the pointer's travel since
  // the press. A pointer moved by (3, 4) gives 5, which is over the activation distance of 3; one
  // moved by (1, 2) gives about 2.24 and is not.
  const double distance = (centre(next.currentRect()) - centre(startRect)).distance();
  next.maxDragDistance = std::max(maxDragDistance, distance);
  const bool detachedLaneItem = isLanePayload() && membership == SceneLaneMembership::detached;
  // A release counts the whole gesture's travel, a move only where the card is now.
  const double travel = release ? next.maxDragDistance : distance;
  // Once active, the visual stays active even if the card returns to its slot. A lane item outside
  // its lane activates at any distance.
  next.visualActive =
      visualActive.value_or(false) || travel >= sceneDragVisualActivationDistance || detachedLaneItem;
  // Set here but not reset, so an item that comes back into its lane is still known to have left
  // it.
  if (detachedLaneItem) next.hasLeftLane = true;
  next.interactionMode = sceneDragInteractionModeFor(next.hasReordered, payload.kind, membership);
  return next;
}

SceneDuration SceneDragState::releaseElapsed(SceneDuration eventTime, SceneDuration frameTime) const {
  return sceneGestureElapsed(eventTime, startEventTime, frameTime, startFrameTime);
}

SceneCardDragPresentation SceneDragState::presentation() const {
  return {.pointer = pointer,
          .pointerKind = pointerKind,
          .startEventTime = startEventTime,
          .startFrameTime = startFrameTime,
          .startRect = startRect,
          .currentPointer = currentPointer,
          .grabOffset = grabOffset,
          .visualActive = visualActive,
          .maxDragDistance = maxDragDistance,
          .pressVisualOffset = pressVisualOffset,
          .pressVisualStartedAt = pressVisualStartedAt};
}

SceneRect SceneDragState::rectAt(SceneOffset pointerPosition) const {
  return placedAt(startRect, pointerPosition - grabOffset);
}

// The grab offset cancels out, which leaves the pointer's travel since the press.
SceneOffset SceneDragState::dragDelta() const { return topLeft(currentRect()) - topLeft(startRect); }

// Goes through the presentation so that the fade is calculated in one place.
SceneRect SceneDragState::visualRectAt(SceneDuration frameTime) const { return presentation().visualRectAt(frameTime); }

// Board cards belong to no lane, so movedTo doesn't treat them as having left one, whatever
// membership it is given.
bool SceneDragState::isLanePayload() const {
  return payload.kind == SceneDragItemKind::handCard || payload.kind == SceneDragItemKind::costDon;
}

// ---- sweeps

SceneCardPaintSelectionDrag SceneCardPaintSelectionDrag::copyWith(std::vector<std::string> swept) const {
  SceneCardPaintSelectionDrag copy = *this;
  copy.sweptIds = std::move(swept);
  // Any update marks the sweep as moved, even if the list of swept cards is the same as before.
  copy.moved = true;
  return copy;
}

SceneLaneRangeSelectionDrag SceneLaneRangeSelectionDrag::copyWith(std::vector<std::string> preview) const {
  SceneLaneRangeSelectionDrag copy = *this;
  // Called without an argument, this empties the preview and still marks the sweep as moved; the
  // ids selected at the start are kept apart in initialSelectedIds.
  copy.previewIds = std::move(preview);
  copy.moved = true;
  return copy;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
