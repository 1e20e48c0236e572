#include "game_scene/scene_drag_rules.h"

namespace zelk::online::game_scene {

namespace {

bool isLaneKind(SceneDragItemKind kind) {
  return kind == SceneDragItemKind::handCard || kind == SceneDragItemKind::costDon;
}

}  // namespace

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
  if (!isLaneKind(kind) || depth == SceneLaneDepth::detachedTop || membership == SceneLaneMembership::detached ||
      lift) {
    return SceneLaneDepth::detachedTop;
  }
  return depth;
}

}  // namespace zelk::online::game_scene
