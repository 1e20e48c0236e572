/*
 * Decides what a drag means from its kind, its lane membership and how it was released. While a
 * drag runs, membership comes from rectangle overlap and feeds the interaction mode and the
 * drawing depth. At release, a snapshot of the drag is resolved into one intent, with selection
 * tested by rules that differ per item kind. The functions are pure, so the caller carries mode,
 * depth and flags from one step to the next.
 */
#include "game_scene/scene_drag_rules.h"

#include <algorithm>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene {

namespace {

bool isLaneKind(SceneDragItemKind kind) {
  return kind == SceneDragItemKind::handCard || kind == SceneDragItemKind::costDon;
}

}  // namespace

SceneDragInteractionMode sceneDragInteractionModeFor(bool reordered, SceneDragItemKind kind,
                                                     SceneLaneMembership membership) {
  // Board cards have no lane, so they stay select candidates however they move. For lane items,
  // leaving the lane outranks an earlier reorder.
  if (!isLaneKind(kind)) return SceneDragInteractionMode::selectCandidate;
  if (membership == SceneLaneMembership::detached) return SceneDragInteractionMode::dropSurface;
  return reordered ? SceneDragInteractionMode::laneReorder : SceneDragInteractionMode::selectCandidate;
}

// The order of tests is the priority: drop, then select, then the lane outcomes. A lane item over
// no drop area that was not tapped is reinserted if it floats, or reordered if it moved within its
// lane.
SceneDragReleaseIntent resolveSceneDragRelease(const SceneDragRelease& release) {
  if (release.dropAvailable || release.priorityDropAvailable) return SceneDragReleaseIntent::drop;
  if (shouldSelectSceneDragOnRelease(release)) return SceneDragReleaseIntent::select;
  if (!isLaneKind(release.kind)) return SceneDragReleaseIntent::none;
  if (release.mode == SceneDragInteractionMode::dropSurface) return SceneDragReleaseIntent::reinsert;
  if (release.mode == SceneDragInteractionMode::laneReorder) return SceneDragReleaseIntent::reorder;
  return SceneDragReleaseIntent::none;
}

bool shouldSelectSceneDragOnRelease(const SceneDragRelease& release) {
  switch (release.kind) {
    case SceneDragItemKind::boardCard:
      // Distance plays no part for a board card: a quick drag out and back into the start
      // rectangle still selects.
      return release.elapsed < release.tapTime && release.releasedInsideStartRect;
    case SceneDragItemKind::costDon:
      return shouldSelectSceneLaneItemOnRelease(release, SceneLaneSelectionProfile::don);
    case SceneDragItemKind::handCard:
      return shouldSelectSceneLaneItemOnRelease(release, SceneLaneSelectionProfile::hand);
  }
  return false;
}

bool shouldSelectSceneLaneItemOnRelease(const SceneDragRelease& release, SceneLaneSelectionProfile profile) {
  const double threshold = release.selectionDragThreshold.value_or(sceneSelectionDragThreshold(release.cardSize));
  // The time limit is strict: with the default tap time, a release at exactly 300 ms is no longer
  // a tap.
  const bool stayed = release.elapsed < release.tapTime && release.membership == SceneLaneMembership::inLane &&
                      !release.hasLeftLane && !release.hasReordered;
  // DON!! are judged by the farthest distance dragged, and the start rectangle is ignored.
  if (profile == SceneLaneSelectionProfile::don) return stayed && release.maxDragDistance < threshold;
  // A hand card must be released inside its start rectangle; distance counts just when the release
  // brings its own threshold. Without one, a long wiggle that ends inside still selects.
  return stayed && release.releasedInsideStartRect &&
         (!release.selectionDragThreshold || release.maxDragDistance < threshold);
}

// Stricter on distance than the table rule: the threshold from the card size applies to both
// kinds, any override is ignored, and so is the start rectangle. Cost DON!! never select here.
bool shouldSelectTrainingCardOnRelease(const SceneDragRelease& release) {
  if (release.kind != SceneDragItemKind::handCard && release.kind != SceneDragItemKind::boardCard) return false;
  if (release.maxDragDistance >= sceneSelectionDragThreshold(release.cardSize) || release.elapsed >= release.tapTime ||
      release.hasReordered) {
    return false;
  }
  if (release.kind == SceneDragItemKind::boardCard) return true;
  return release.membership == SceneLaneMembership::inLane && !release.hasLeftLane;
}

SceneRect primaryDonRectForSceneDrag(SceneSize cardSize, const SceneRect& groupRect, std::int64_t index, double step) {
  // A group starting at 100 with step 20 puts index 2 at 140. A negative index counts as 0, so the
  // card never lands left of the group.
  return SceneRect::fromLTWH(groupRect.left + step * static_cast<double>(std::max<std::int64_t>(index, 0)),
                             groupRect.top, cardSize.width, cardSize.height);
}

// Each lane kind is tested against its own lane alone, so a hand card over the DON!! lane is still
// detached. Any overlap is enough to stay in the lane.
SceneLaneMembership sceneLaneMembershipFor(const SceneRect& donLaneRect, const SceneRect& handLaneRect,
                                           const SceneRect& cardRect, SceneDragItemKind kind) {
  switch (kind) {
    case SceneDragItemKind::costDon:
      return cardRect.overlaps(donLaneRect) ? SceneLaneMembership::inLane : SceneLaneMembership::detached;
    case SceneDragItemKind::handCard:
      return cardRect.overlaps(handLaneRect) ? SceneLaneMembership::inLane : SceneLaneMembership::detached;
    default:
      return SceneLaneMembership::detached;
  }
}

SceneLaneDepth sceneInitialLaneDepth(SceneDragItemKind kind, SceneLaneMembership membership) {
  return isLaneKind(kind) && membership == SceneLaneMembership::inLane ? SceneLaneDepth::preserveOrder
                                                                       : SceneLaneDepth::detachedTop;
}

SceneLaneDepth sceneNextLaneDepth(bool lift, SceneDragItemKind kind, SceneLaneDepth depth,
                                  SceneLaneMembership membership) {
  // An incoming detachedTop is itself a reason to return detachedTop, which is what keeps a lifted
  // card on top after it re-enters its lane.
  if (!isLaneKind(kind) || depth == SceneLaneDepth::detachedTop || membership == SceneLaneMembership::detached ||
      lift) {
    return SceneLaneDepth::detachedTop;
  }
  return depth;
}

}  // namespace zelk::online::game_scene
