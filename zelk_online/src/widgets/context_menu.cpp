/*
 * Sizes a menu to fit its window, then places it above or below an anchor point and clamps it to
 * the margins.
 */
#include "widgets/context_menu.h"

#include <algorithm>

namespace zelk::online {

QSizeF contextMenuMaximumSize(QSizeF window) {
  return {std::max(0.0, window.width() - 2 * contextMenuEdgeMargin),
          std::max(0.0, window.height() - 2 * contextMenuEdgeMargin)};
}

QRectF contextMenuPlacement(QPointF anchor, QSizeF window, QSizeF menu) {
  const QSizeF largest = contextMenuMaximumSize(window);
  const QSizeF size(std::min(menu.width(), largest.width()), std::min(menu.height(), largest.height()));
  // std::clamp needs an upper bound no smaller than the lower one, which a small window would
  // otherwise break.
  const double rightmost = std::max(contextMenuEdgeMargin, window.width() - size.width() - contextMenuEdgeMargin);
  const double left = std::clamp(anchor.x() - contextMenuAnchorIndent, contextMenuEdgeMargin, rightmost);
  const double above = anchor.y() - size.height() - contextMenuAnchorGap;
  const double below = anchor.y() + contextMenuAnchorGap;
  const double lowest = std::max(contextMenuEdgeMargin, window.height() - size.height() - contextMenuEdgeMargin);
  // For a 400x300 window, a 260x200 menu and anchor (300, 150), above is -60, so below (160) is
  // chosen and clamped to 92; left is 132.
  const double top = std::clamp(above >= contextMenuEdgeMargin ? above : below, contextMenuEdgeMargin, lowest);
  return {QPointF(left, top), size};
}

}  // namespace zelk::online
