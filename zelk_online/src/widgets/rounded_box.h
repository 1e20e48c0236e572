#pragma once

// A filled rounded rectangle with an optional outline, painted by the program itself. The
// software scene graph draws a rounded Rectangle from a cached corner picture and straight
// edge strips snapped to whole pixels: a thin outline loses pieces of its edges and a small
// circle shows notches where the pieces meet. Painted as one path, the shape is the same on
// every renderer.

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

// Where the outline's pen runs in a box of `size`: the box inset by half the outline's
// width, so the whole outline lies inside the box; its corner radius shrinks by as much
// (never below 0) and never exceeds half the shorter side. With no outline, the box itself.
struct RoundedBoxPath {
  QRectF rect{};
  double radius = 0;
};
[[nodiscard]] RoundedBoxPath roundedBoxPath(QSizeF size, double radius, double borderWidth);

class RoundedBox : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(ZelkRoundedBox)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
  // 0 draws no outline.
  Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)

 public:
  explicit RoundedBox(QQuickItem* parent = nullptr);

  [[nodiscard]] QColor color() const { return color_; }
  void setColor(const QColor& color);
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double radius);
  [[nodiscard]] double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  [[nodiscard]] QColor borderColor() const { return borderColor_; }
  void setBorderColor(const QColor& color);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void appearanceChanged();

 private:
  QColor color_{Qt::white};
  double radius_ = 0;
  double borderWidth_ = 0;
  QColor borderColor_{Qt::black};
};

}  // namespace zelk::online
