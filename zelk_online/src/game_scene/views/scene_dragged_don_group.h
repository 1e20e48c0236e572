#pragma once

#include <QSizeF>

#include <cstddef>
#include <vector>

namespace zelk::online::game_scene::views {

// The group of DON!! cards of a DON!! drag, spread over the width it is
// given and overlapping when narrow.
struct DraggedDonGroupLayout {
  double cardWidth = 0;
  double cardHeight = 0;
  double step = 0;
  std::vector<double> lefts{};
};

// An unbounded (non-finite) height draws cards of the design size.
[[nodiscard]] DraggedDonGroupLayout draggedDonGroupLayout(std::size_t count, QSizeF available);

}  // namespace zelk::online::game_scene::views
