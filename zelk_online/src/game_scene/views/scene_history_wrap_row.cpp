/*
 * Arranges a row's visible children into wrapped runs and reports the size they take. The free
 * function starts from the shared centred layout, finds its runs again by their y, and shifts them
 * to one edge while measuring the whole. The polish step calls it twice, first to learn the
 * natural width and then to place the children, and the setters request that step after a real
 * change.
 */
#include "game_scene/views/scene_history_wrap_row.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

WrapLayout sceneHistoryWrapLayout(const std::vector<QSizeF>& sizes, double width, double spacing, bool alignEnd) {
  WrapLayout layout = centeredWrapLayout(sizes, width, spacing, spacing);
  // Measured here: the shared layout starts its size from an empty QSizeF, whose sides are -1.
  layout.size = QSizeF(0, 0);
  for (std::size_t first = 0; first < sizes.size();) {
    // Must come before this run's items are moved, since the vertical centring below breaks the
    // equal y that marks a run.
    std::size_t end = first + 1;
    while (end < sizes.size() && layout.positions[end].y() == layout.positions[first].y()) ++end;
    const double runWidth = layout.positions[end - 1].x() + sizes[end - 1].width() - layout.positions[first].x();
    double runHeight = 0;
    for (std::size_t i = first; i < end; ++i) runHeight = std::max(runHeight, sizes[i].height());
    const double top = layout.positions[first].y();
    // Cancels the centred offset, then adds the free space when aligned to the end. With width 100
    // and a run 60 wide at x 20, the shift is 40 - 20 = 20 at the end and -20 at the start.
    const double shift = (alignEnd ? std::max(0.0, width - runWidth) : 0.0) - layout.positions[first].x();
    for (std::size_t i = first; i < end; ++i) {
      layout.positions[i] += QPointF(shift, (runHeight - sizes[i].height()) / 2);
    }
    layout.size = QSizeF(std::max(layout.size.width(), runWidth), top + runHeight);
    first = end;
  }
  return layout;
}

SceneHistoryWrapRow::SceneHistoryWrapRow(QQuickItem* parent) : CenteredWrapRow(parent) {}

void SceneHistoryWrapRow::setMaxWidth(qreal width) {
  if (qFuzzyCompare(width, maxWidth_)) return;
  maxWidth_ = width;
  Q_EMIT layoutInputChanged();
  polish();
}

void SceneHistoryWrapRow::setAlignEnd(bool alignEnd) {
  if (alignEnd == alignEnd_) return;
  alignEnd_ = alignEnd;
  Q_EMIT layoutInputChanged();
  polish();
}

void SceneHistoryWrapRow::updatePolish() {
  std::vector<QQuickItem*> children;
  std::vector<QSizeF> sizes;
  for (QQuickItem* child : childItems()) {
    // A repeater sits among the views it makes without being one of them.
    if (!child->isVisible() || child->inherits("QQuickRepeater")) continue;
    children.push_back(child);
    sizes.emplace_back(child->width(), child->height());
  }
  // Measured against the widest the row may be; laid out in the width it was given.
  setImplicitWidth(sceneHistoryWrapLayout(sizes, maxWidth_, spacing(), false).size.width());
  // Until a width is given, the implicit width set just above serves instead.
  const double available = width() > 0 ? width() : implicitWidth();
  const WrapLayout layout = sceneHistoryWrapLayout(sizes, available, spacing(), alignEnd_);
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->setPosition(layout.positions[i]);
  setImplicitHeight(layout.size.height());
}

}  // namespace zelk::online::game_scene::views
