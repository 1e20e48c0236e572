#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

enum class SceneDragItemKind { handCard, costDon, boardCard };

// inLane: the dragged card still overlaps its lane; detached: it left it, or never had one.
enum class SceneLaneMembership { inLane, detached };

// preserveOrder: drawn at its place in the lane; laneTop: above its lane's other cards;
// detachedTop: above everything on the table.
enum class SceneLaneDepth { preserveOrder, laneTop, detachedTop };

// selectCandidate: the drag may still end as a click-select; laneReorder: moved within its
// lane; dropSurface: a lane item that left its lane floats over the table.
enum class SceneDragInteractionMode { selectCandidate, laneReorder, dropSurface };

enum class SceneDragReleaseIntent { select, drop, reorder, reinsert, none };

enum class SceneLaneSelectionProfile { hand, don };

inline constexpr std::chrono::milliseconds sceneTapTime{300};

// What a release of a drag means; a drop always wins.
struct SceneDragRelease {
  std::chrono::microseconds tapTime = sceneTapTime;
  std::chrono::microseconds elapsed{};
  bool hasLeftLane = false;
  bool hasReordered = false;
  SceneDragInteractionMode mode = SceneDragInteractionMode::selectCandidate;
  SceneDragItemKind kind = SceneDragItemKind::handCard;
  double maxDragDistance = 0;
  SceneLaneMembership membership = SceneLaneMembership::inLane;
  bool releasedInsideStartRect = false;
  SceneSize cardSize{};
  bool dropAvailable = false;
  bool priorityDropAvailable = false;
  std::optional<double> selectionDragThreshold{};
};

[[nodiscard]] SceneDragInteractionMode sceneDragInteractionModeFor(bool reordered, SceneDragItemKind kind,
                                                                   SceneLaneMembership membership);
[[nodiscard]] SceneDragReleaseIntent resolveSceneDragRelease(const SceneDragRelease& release);
[[nodiscard]] bool shouldSelectSceneDragOnRelease(const SceneDragRelease& release);
[[nodiscard]] bool shouldSelectSceneLaneItemOnRelease(const SceneDragRelease& release,
                                                      SceneLaneSelectionProfile profile);
[[nodiscard]] bool shouldSelectTrainingCardOnRelease(const SceneDragRelease& release);
// The lead DON!! keeps its place in the moving row.
[[nodiscard]] SceneRect primaryDonRectForSceneDrag(SceneSize cardSize, const SceneRect& groupRect, std::int64_t index,
                                                   double step);

[[nodiscard]] SceneLaneMembership sceneLaneMembershipFor(const SceneRect& donLaneRect, const SceneRect& handLaneRect,
                                                         const SceneRect& cardRect, SceneDragItemKind kind);
[[nodiscard]] SceneLaneDepth sceneInitialLaneDepth(SceneDragItemKind kind, SceneLaneMembership membership);
// A card lifted once never sinks back during the same drag.
[[nodiscard]] SceneLaneDepth sceneNextLaneDepth(bool lift, SceneDragItemKind kind, SceneLaneDepth depth,
                                                SceneLaneMembership membership);

}  // namespace zelk::online::game_scene
