/*
 * Joins the board's rectangle with those of its Life cards and reports where the board's corner
 * lies inside the result.
 */
#include "game_scene/views/scene_board_hit_frame.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

SceneBoardHitFrame sceneBoardHitFrame(const SceneRect& boardRect, std::int64_t lifeCount, bool mirrored) {
  SceneRect hit = boardRect;
  if (lifeCount >= 1) {
    const auto layout = ScenePlaymatLayout::resolve(boardRect.size());
    for (const auto& life : layout.lifeRects(lifeCount, mirrored)) {
      const SceneRect placed = life.translate(boardRect.left, boardRect.top);
      hit = {std::min(hit.left, placed.left), std::min(hit.top, placed.top), std::max(hit.right, placed.right),
             std::max(hit.bottom, placed.bottom)};
    }
  }
  // A board at left 100 with a Life card reaching to 80 gives originX 20; without overhang both
  // origins are 0.
  return {.hitRect = hit, .originX = boardRect.left - hit.left, .originY = boardRect.top - hit.top};
}

}  // namespace zelk::online::game_scene::views
