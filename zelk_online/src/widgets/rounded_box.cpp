/*
 * Works out an inset rounded rectangle and paints its fill and outline in one call. The setters
 * store a changed value and emit one shared signal, which the constructor ties to a repaint;
 * values are made usable when painting, not when stored.
 */
#include "widgets/rounded_box.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zelk::online {

namespace {

// NaN, infinite and negative values become 0, so they cannot spoil the geometry.
double usable(double value) { return std::isfinite(value) ? std::max(value, 0.0) : 0.0; }

}  // namespace

RoundedBoxPath roundedBoxPath(QSizeF size, double radius, double borderWidth) {
  // For a 20 by 10 box with radius 8 and border 2, half is 1, the rectangle is 18 by 8 at (1, 1),
  // and the corner is min(7, 4) = 4.
  const double half = std::min(usable(borderWidth), std::min(size.width(), size.height())) / 2;
  const QRectF rect = QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half);
  const double corner = std::min(usable(radius) - half, std::min(rect.width(), rect.height()) / 2);
  return {rect, std::max(corner, 0.0)};
}

RoundedBox::RoundedBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &RoundedBox::appearanceChanged, this, [this] { update(); });
}

void RoundedBox::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  Q_EMIT appearanceChanged();
}

void RoundedBox::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  Q_EMIT appearanceChanged();
}

void RoundedBox::setBorderWidth(double width) {
  if (width == borderWidth_) return;
  borderWidth_ = width;
  Q_EMIT appearanceChanged();
}

void RoundedBox::setBorderColor(const QColor& color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  Q_EMIT appearanceChanged();
}

void RoundedBox::paint(QPainter* painter) {
  const QSizeF size(width(), height());
  if (size.isEmpty()) return;
  const double border = usable(borderWidth_);
  // A fully transparent border counts as none, so the fill then reaches the box's edge.
  const bool outlined = border > 0 && borderColor_.alpha() > 0;
  const auto path = roundedBoxPath(size, radius_, outlined ? border : 0);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setBrush(color_.alpha() > 0 ? QBrush(color_) : QBrush(Qt::NoBrush));
  painter->setPen(outlined ? QPen(borderColor_, border) : QPen(Qt::NoPen));
  painter->drawRoundedRect(path.rect, path.radius, path.radius);
}

}  // namespace zelk::online
