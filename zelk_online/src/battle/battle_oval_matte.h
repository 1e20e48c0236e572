#pragma once

// Leaves an oval hole in its box: the corners outside the oval are painted
// with a colour, or with the matching part of a background picture, so that
// whatever lies under the box shows through the oval only. This clips a
// picture to an oval with every scene-graph backend, the software one too.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelk::online::battle {

class BattleOvalMatte : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY matteChanged)
  // A resource path (":/..."); when set, its picture is painted instead of the colour.
  Q_PROPERTY(QString imageSource READ imageSource WRITE setImageSource NOTIFY matteChanged)
  // The share of the picture (fractions of its size) that the box covers.
  Q_PROPERTY(QRectF imageShare MEMBER imageShare_ NOTIFY matteChanged)
  // A ring drawn on the oval's edge, 0 for none.
  Q_PROPERTY(double borderWidth MEMBER borderWidth_ NOTIFY matteChanged)
  Q_PROPERTY(QColor borderColor MEMBER borderColor_ NOTIFY matteChanged)

 public:
  explicit BattleOvalMatte(QQuickItem* parent = nullptr);

  QString imageSource() const { return imageSource_; }
  void setImageSource(const QString& source);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void matteChanged();

 private:
  QColor color_{Qt::transparent};
  QString imageSource_;
  QImage image_;
  QRectF imageShare_{0, 0, 1, 1};
  double borderWidth_ = 0;
  QColor borderColor_{Qt::transparent};
};

}  // namespace zelk::online::battle
