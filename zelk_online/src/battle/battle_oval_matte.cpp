/*
 * Paints the area between a box and its inscribed oval, with a picture if one is loaded and a
 * colour otherwise, then the optional ring. Property changes meet in matteChanged, which schedules
 * a repaint.
 */
#include "battle/battle_oval_matte.h"

#include <QPainter>
#include <QPainterPath>

namespace zelk::online::battle {

BattleOvalMatte::BattleOvalMatte(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BattleOvalMatte::matteChanged, this, [this] { update(); });
}

void BattleOvalMatte::setImageSource(const QString& source) {
  if (source == imageSource_) return;
  imageSource_ = source;
  image_ = source.isEmpty() ? QImage() : QImage(source);
  Q_EMIT matteChanged();
}

void BattleOvalMatte::paint(QPainter* painter) {
  const QRectF box(0, 0, width(), height());
  if (box.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath corners;
  // Points inside the oval lie in both shapes and count as outside under the odd-even rule, which
  // leaves the hole.
  corners.setFillRule(Qt::OddEvenFill);
  corners.addRect(box);
  corners.addEllipse(box);
  if (!image_.isNull()) {
    painter->save();
    painter->setClipPath(corners);
    // A share of (0.25, 0, 0.5, 1) of an 800 by 600 picture takes x 200 to 600 at full height.
    const QRectF source(imageShare_.x() * image_.width(), imageShare_.y() * image_.height(),
                        imageShare_.width() * image_.width(), imageShare_.height() * image_.height());
    painter->drawImage(box, image_, source);
    painter->restore();
  } else if (color_.alpha() > 0) {
    painter->fillPath(corners, color_);
  }
  if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
    painter->setPen(QPen(borderColor_, borderWidth_));
    painter->setBrush(Qt::NoBrush);
    // A pen straddles its path; half its width inwards keeps the ring within the box.
    const double inset = borderWidth_ / 2;
    painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
  }
}

}  // namespace zelk::online::battle
