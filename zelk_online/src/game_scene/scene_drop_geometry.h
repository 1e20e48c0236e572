#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

// A leader or Character a drag can be dropped on.
struct SceneBoardDropTarget {
  std::string instanceId{};
  bool isLeader = false;
  SceneRect rect{};

  friend bool operator==(const SceneBoardDropTarget&, const SceneBoardDropTarget&) = default;
};

// The drop areas of the table for the current layout, in scene coordinates; zone areas are
// grown by the drop margin.
struct SceneDropGeometry {
  SceneSize cardSize{};
  SceneRect ownBoardRect{};
  SceneRect handLaneRect{};
  SceneRect costAreaLaneRect{};
  SceneRect deckRect{};
  SceneRect lifeRect{};
  SceneRect trashRect{};
  SceneRect characterAreaRect{};
  std::vector<SceneRect> characterSlotRects{};
  SceneRect stageRect{};
  SceneRect eventRect{};
  // Leader first, then the Characters in board order.
  std::vector<SceneBoardDropTarget> ownTargets{};
  std::vector<SceneBoardDropTarget> opponentTargets{};

  // The areas of a table fit for the scene shown: the own playmat's zones, the own Life
  // pile as it stands, and one target per leader and per Character that has a slot.
  [[nodiscard]] static SceneDropGeometry fromTable(const SceneTableFit& fit, const SceneViewModel& viewModel);
  // A quarter of the table's gap.
  [[nodiscard]] static double dropMargin(const SceneTableFit& fit) { return fit.sceneGap() / 4; }

  // Where targets overlap, the last listed wins.
  [[nodiscard]] std::optional<SceneBoardDropTarget> selfTargetAt(double x, double y) const;
  [[nodiscard]] std::optional<SceneBoardDropTarget> opponentTargetAt(double x, double y) const;
  [[nodiscard]] std::optional<SceneBoardDropTarget> selfCharacterTargetAt(double x, double y) const;
  // Characters go to the Character area, stages to the stage, events to the trash.
  [[nodiscard]] bool acceptsHandCardDrop(const SceneHandCard* handCard, double x, double y) const;
};

// The smallest rectangle holding every rectangle of a non-empty list.
[[nodiscard]] SceneRect boundingSceneRect(const std::vector<SceneRect>& rects);

}  // namespace zelk::online::game_scene
