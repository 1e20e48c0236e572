#include "game_scene/views/scene_history_wrap_row.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

SceneHistoryWrapLayout sceneHistoryWrapLayout(const std::vector<QSizeF>& sizes, double width, double spacing,
                                              bool alignEnd) {
  SceneHistoryWrapLayout layout;
  layout.positions.resize(sizes.size());
  double top = 0;
  std::size_t first = 0;
  while (first < sizes.size()) {
    std::size_t end = first + 1;
    double runWidth = sizes[first].width();
    double runHeight = sizes[first].height();
    while (end < sizes.size() && runWidth + spacing + sizes[end].width() <= width) {
      runWidth += spacing + sizes[end].width();
      runHeight = std::max(runHeight, sizes[end].height());
      ++end;
    }
    double left = alignEnd ? std::max(0.0, width - runWidth) : 0.0;
    for (std::size_t i = first; i < end; ++i) {
      layout.positions[i] = QPointF(left, top + (runHeight - sizes[i].height()) / 2);
      left += sizes[i].width() + spacing;
    }
    if (first > 0) layout.size.rheight() += spacing;
    layout.size.rheight() += runHeight;
    layout.size.setWidth(std::max(layout.size.width(), runWidth));
    top += runHeight + spacing;
    first = end;
  }
  return layout;
}

SceneHistoryWrapRow::SceneHistoryWrapRow(QQuickItem* parent) : QQuickItem(parent) {}

void SceneHistoryWrapRow::setSpacing(qreal spacing) {
  if (qFuzzyCompare(spacing, spacing_)) return;
  spacing_ = spacing;
  emit layoutInputChanged();
  polish();
}

void SceneHistoryWrapRow::setMaxWidth(qreal width) {
  if (qFuzzyCompare(width, maxWidth_)) return;
  maxWidth_ = width;
  emit layoutInputChanged();
  polish();
}

void SceneHistoryWrapRow::setAlignEnd(bool alignEnd) {
  if (alignEnd == alignEnd_) return;
  alignEnd_ = alignEnd;
  emit layoutInputChanged();
  polish();
}

void SceneHistoryWrapRow::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemChildAddedChange) watch(value.item);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
  QQuickItem::itemChange(change, value);
}

void SceneHistoryWrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void SceneHistoryWrapRow::watch(QQuickItem* child) {
  for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
    connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
  }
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
  const SceneHistoryWrapLayout measured = sceneHistoryWrapLayout(sizes, maxWidth_, spacing_, false);
  setImplicitWidth(measured.size.width());
  const double available = width() > 0 ? width() : measured.size.width();
  const SceneHistoryWrapLayout layout = sceneHistoryWrapLayout(sizes, available, spacing_, alignEnd_);
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->setPosition(layout.positions[i]);
  setImplicitHeight(layout.size.height());
}

}  // namespace zelk::online::game_scene::views
