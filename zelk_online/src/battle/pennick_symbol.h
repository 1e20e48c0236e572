#pragma once

// The Pennick, the game's currency, as a glyph: five closed polygons on a
// 241 × 381 design grid, filled with the even-odd rule so the bowl's counter
// stays open. Hosts size the box with width = height × 241/381.

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::battle {

inline constexpr double pennickGridWidth = 241;
inline constexpr double pennickGridHeight = 381;
inline constexpr double pennickAspect = pennickGridWidth / pennickGridHeight;

// The glyph filling a box of the given size, its vertices as fractions of it.
[[nodiscard]] QPainterPath pennickSymbolPath(QSizeF box);

class PennickSymbol : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit PennickSymbol(QQuickItem* parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor& color);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void colorChanged();

 private:
  QColor color_{QColor::fromRgba(0xFF30271F)};
};

}  // namespace zelk::online::battle
