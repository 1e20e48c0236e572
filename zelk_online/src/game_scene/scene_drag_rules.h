#pragma once

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

enum class SceneDragItemKind { handCard, costDon, boardCard };

// inLane: the dragged card still overlaps its lane; detached: it left it, or never had one.
enum class SceneLaneMembership { inLane, detached };

// preserveOrder: drawn at its place in the lane; laneTop: above its lane's other cards;
// detachedTop: above everything on the table.
enum class SceneLaneDepth { preserveOrder, laneTop, detachedTop };

[[nodiscard]] SceneLaneMembership sceneLaneMembershipFor(const SceneRect& donLaneRect, const SceneRect& handLaneRect,
                                                         const SceneRect& cardRect, SceneDragItemKind kind);
[[nodiscard]] SceneLaneDepth sceneInitialLaneDepth(SceneDragItemKind kind, SceneLaneMembership membership);
// A card lifted once never sinks back during the same drag.
[[nodiscard]] SceneLaneDepth sceneNextLaneDepth(bool lift, SceneDragItemKind kind, SceneLaneDepth depth,
                                                SceneLaneMembership membership);

}  // namespace zelk::online::game_scene
