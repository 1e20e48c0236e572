/*
 * Arranges visible child items in centred runs that wrap at the item's width. Added or removed
 * children, a change in a child's size or visibility, new spacing and a new width do not lay
 * anything out at once: they call polish(), and Qt later runs updatePolish() once for all of them.
 * That method measures the shown children, lets the pure function centeredWrapLayout() compute
 * positions, then moves the children and publishes implicit size and run count.
 */
#include "widgets/centered_wrap_row.h"

#include <algorithm>

namespace zelk::online {

WrapLayout centeredWrapLayout(const std::vector<QSizeF>& sizes, double width, double spacing, double runSpacing) {
  WrapLayout layout;
  layout.positions.resize(sizes.size());
  double top = 0;
  std::size_t first = 0;
  while (first < sizes.size()) {
    std::size_t end = first + 1;
    double runWidth = sizes[first].width();
    double runHeight = sizes[first].height();
    // Spacing counts only between items. With width 100, spacing 10 and three items 40 wide, two
    // make 90 and fit, while a third would make 140 and opens a new run. The pair starts at x 5
    // and 55, the third at 30.
    while (end < sizes.size() && runWidth + spacing + sizes[end].width() <= width) {
      runWidth += spacing + sizes[end].width();
      runHeight = std::max(runHeight, sizes[end].height());
      ++end;
    }
    // A single item wider than the row gives a negative remainder; it then starts at 0 and
    // overflows to the right only.
    double left = std::max(0.0, (width - runWidth) / 2.0);
    for (std::size_t i = first; i < end; ++i) {
      layout.positions[i] = QPointF(left, top);
      left += sizes[i].width() + spacing;
    }
    if (first > 0) layout.size.rheight() += runSpacing;
    layout.size.rheight() += runHeight;
    layout.size.setWidth(std::max(layout.size.width(), runWidth));
    top += runHeight + runSpacing;
    first = end;
  }
  return layout;
}

CenteredWrapRow::CenteredWrapRow(QQuickItem* parent) : QQuickItem(parent) {}

void CenteredWrapRow::setSpacing(qreal spacing) {
  if (qFuzzyCompare(spacing, spacing_)) return;
  spacing_ = spacing;
  Q_EMIT spacingChanged();
  polish();
}

void CenteredWrapRow::setRunSpacing(qreal spacing) {
  if (qFuzzyCompare(spacing, runSpacing_)) return;
  runSpacing_ = spacing;
  Q_EMIT runSpacingChanged();
  polish();
}

void CenteredWrapRow::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemChildAddedChange) watch(value.item);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
  QQuickItem::itemChange(change, value);
}

void CenteredWrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Positions depend on width, not height, so the height change that updatePolish() itself causes
  // does not ask for another pass.
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void CenteredWrapRow::watch(QQuickItem* child) {
  for (auto signal : {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
                      &QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
    // The connections outlive a child's removal, so a unique connection keeps a child that is
    // added again from being connected twice.
    connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
  }
}

std::vector<QQuickItem*> CenteredWrapRow::shownChildren() const {
  std::vector<QQuickItem*> shown;
  for (QQuickItem* child : childItems()) {
    if (child->isVisible()) shown.push_back(child);
  }
  return shown;
}

void CenteredWrapRow::updatePolish() {
  const std::vector<QQuickItem*> children = shownChildren();
  std::vector<QSizeF> sizes;
  sizes.reserve(children.size());
  for (QQuickItem* child : children) sizes.emplace_back(child->width(), child->height());
  // The row asks for one run; the runs themselves follow the width it is given.
  double oneRunWidth = 0;
  for (const QSizeF& size : sizes) oneRunWidth += size.width();
  if (sizes.size() > 1) oneRunWidth += spacing_ * static_cast<double>(sizes.size() - 1);
  setImplicitWidth(oneRunWidth);
  // Without an explicit width, width() follows the implicit width set just above, so that call has
  // to come first. A width of zero falls back to one run.
  const double available = width() > 0 ? width() : oneRunWidth;
  const WrapLayout layout = centeredWrapLayout(sizes, available, spacing_, runSpacing_);
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->setPosition(layout.positions[i]);
  setImplicitHeight(layout.size.height());
  int runs = 0;
  // The first run's top is 0, so -1 makes the first item count as a new run.
  double lastTop = -1;
  for (const QPointF& position : layout.positions) {
    if (position.y() != lastTop) ++runs;
    lastTop = position.y();
  }
  runCount_ = runs;
  Q_EMIT laidOut();
}

}  // namespace zelk::online
