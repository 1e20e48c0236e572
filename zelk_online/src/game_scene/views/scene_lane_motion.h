#pragma once

#include <cstdint>
#include <string>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene::views {

// Where a card's motion into a lane starts, as the screen's motion
// bookkeeping hands it to the board layers: the zone it lands in ("board",
// "costDon"), its source rect in table coordinates and the motion's ordinal.
struct SceneLaneMotionOrigin {
  std::string zone{};
  SceneRect sourceRect{};
  std::int64_t ordinal = 0;

  friend bool operator==(const SceneLaneMotionOrigin&, const SceneLaneMotionOrigin&) = default;
};

// A DON!! pose the motion layer animates: its current turn (0 upright to 1
// turned) and the rested state it moves to.
struct SceneDonPoseIntent {
  std::string donId{};
  double value = 0;
  bool targetRested = false;

  friend bool operator==(const SceneDonPoseIntent&, const SceneDonPoseIntent&) = default;
};

[[nodiscard]] inline bool sceneRectsNearlyEqual(const SceneRect& a, const SceneRect& b) {
  const auto near = [](double x, double y) { return (x > y ? x - y : y - x) < 0.5; };
  return near(a.left, b.left) && near(a.top, b.top) && near(a.width(), b.width()) && near(a.height(), b.height());
}

}  // namespace zelk::online::game_scene::views
