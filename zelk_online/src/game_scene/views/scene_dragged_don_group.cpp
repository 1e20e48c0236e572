/*
 * Lays out dragged DON!! cards in a row from their count and the space available.
 */
#include "game_scene/views/scene_dragged_don_group.h"

#include <algorithm>
#include <cmath>

#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::views {

DraggedDonGroupLayout draggedDonGroupLayout(std::size_t count, QSizeF available) {
  DraggedDonGroupLayout layout;
  if (count == 0) return layout;
  const bool bounded = std::isfinite(available.height());
  layout.cardHeight = bounded ? available.height() : sceneReferenceCardSize.height();
  layout.cardWidth = bounded ? sceneReferenceCardSize.width() * available.height() / sceneReferenceCardSize.height()
                             : sceneReferenceCardSize.width();
  // A single card keeps step 0, which avoids dividing by count - 1 = 0; an unbounded width also
  // keeps 0 and stacks the cards. Five cards 100 wide in a width of 300 get step 50, so the last
  // one ends at 300.
  if (count >= 2 && std::isfinite(available.width())) {
    layout.step = std::max(0.0, (available.width() - layout.cardWidth) / static_cast<double>(count - 1));
  }
  for (std::size_t i = 0; i < count; ++i) layout.lefts.push_back(static_cast<double>(i) * layout.step);
  return layout;
}

}  // namespace zelk::online::game_scene::views
