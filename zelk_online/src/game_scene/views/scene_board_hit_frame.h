#pragma once

#include <cstdint>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

// A view takes pointer input only inside the area it is given, and the Life
// column hangs over the playmat's edge (left on the own board, right on the
// opponent's): the board is placed inside a frame grown to cover it.
struct SceneBoardHitFrame {
  // Table coordinates.
  SceneRect hitRect{};
  // Where the board lies inside the frame.
  double originX = 0;
  double originY = 0;

  friend bool operator==(const SceneBoardHitFrame&, const SceneBoardHitFrame&) = default;
};

[[nodiscard]] SceneBoardHitFrame sceneBoardHitFrame(const SceneRect& boardRect, std::int64_t lifeCount, bool mirrored);

}  // namespace zelk::online::game_scene::views
