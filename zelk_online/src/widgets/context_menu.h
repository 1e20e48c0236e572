#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

inline constexpr double contextMenuWidth = 260;
inline constexpr double contextMenuEdgeMargin = 8;
inline constexpr double contextMenuAnchorGap = 10;
inline constexpr double contextMenuAnchorIndent = 18;
inline constexpr QRgb contextMenuColor = 0xFF171A19;
inline constexpr QRgb contextMenuShadowColor = 0x66000000;
inline constexpr QRgb contextMenuDestructiveColor = 0xFFFF5252;  // red accent
inline constexpr int floatingMenuEntranceMilliseconds = 260;

// The menu's largest size in a window: 16 less than the window each way,
// never below zero.
QSizeF contextMenuMaximumSize(QSizeF window);

// Where a menu of `menu` size goes in a `window` for an anchor point: its left
// edge 18 left of the anchor, its bottom 10 above the anchor, or its top 10
// below it when the menu would come closer than 8 to the top; always kept 8
// inside the window where the window leaves room, else pinned at (8, 8).
QRectF contextMenuPlacement(QPointF anchor, QSizeF window, QSizeF menu);

// The placement for views.
class ZelkContextMenuLayout : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ContextMenuLayout)
  QML_SINGLETON
  Q_PROPERTY(double width READ width CONSTANT)
  Q_PROPERTY(QColor color READ color CONSTANT)
  Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT)
  Q_PROPERTY(QColor destructiveColor READ destructiveColor CONSTANT)
  Q_PROPERTY(int entranceDuration READ entranceDuration CONSTANT)

 public:
  using QObject::QObject;

  double width() const { return contextMenuWidth; }
  QColor color() const { return QColor::fromRgba(contextMenuColor); }
  QColor shadowColor() const { return QColor::fromRgba(contextMenuShadowColor); }
  QColor destructiveColor() const { return QColor::fromRgba(contextMenuDestructiveColor); }
  int entranceDuration() const { return floatingMenuEntranceMilliseconds; }

  Q_INVOKABLE QSizeF maximumSize(QSizeF window) const { return contextMenuMaximumSize(window); }
  Q_INVOKABLE QRectF place(QPointF anchor, QSizeF window, QSizeF menu) const {
    return contextMenuPlacement(anchor, window, menu);
  }
};

}  // namespace zelk::online
