#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <vector>

#include "widgets/page_height_scale.h"

namespace zelk::online {

class PageHeightScaleReading;

// Fixes the height that counts for the page height scale of the views below
// it, whatever the size of the window.
class PageHeightScaleScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(zelk::online::PageHeightScaleReading)
  Q_PROPERTY(double pageHeight READ pageHeight WRITE setPageHeight NOTIFY pageHeightChanged)

 public:
  explicit PageHeightScaleScope(QQuickItem* parent = nullptr);
  ~PageHeightScaleScope() override;

  double pageHeight() const { return pageHeight_; }
  // A height that is not a number never equals the old one, so it always notifies.
  void setPageHeight(double height);

  static PageHeightScaleReading* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void pageHeightChanged();

 private:
  double pageHeight_ = std::numeric_limits<double>::quiet_NaN();
};

// Replaces the text scaling of its surroundings by the page height factor of
// its own place times `multiplier`, for every text below it. With `scaling`
// off the texts below keep their design size (a scale of 1) instead, as in a
// screen that is laid out at its design size and scaled as a whole.
class PageHeightScaledText : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double multiplier READ multiplier WRITE setMultiplier NOTIFY multiplierChanged)
  Q_PROPERTY(bool scaling READ scaling WRITE setScaling NOTIFY scalingChanged)
  Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

 public:
  explicit PageHeightScaledText(QQuickItem* parent = nullptr);
  ~PageHeightScaledText() override;

  double multiplier() const { return multiplier_; }
  void setMultiplier(double multiplier);
  bool scaling() const { return scaling_; }
  void setScaling(bool scaling);
  double textScale() const;

 Q_SIGNALS:
  void multiplierChanged();
  void scalingChanged();
  void textScaleChanged();

 private:
  double multiplier_ = 1.0;
  bool scaling_ = true;
  PageHeightScaleReading* ownReading_;
};

// The factor for the nearest scope above the item; without one, for the
// logical height of the item's window; without a window, 1.0.
PageHeightScale pageHeightScaleOf(const QQuickItem* item);
// The scale of the nearest scaled text above the item; 1.0 without one.
double pageHeightTextScaleOf(const QQuickItem* item);

// What one view reads of the page height scale. It follows the view's place
// in the tree, the nearest scope's height, the nearest scaled text and, with
// no scope, the window's height, and notifies when a value changes.
class PageHeightScaleReading : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double factor READ factor NOTIFY factorChanged)
  Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)

 public:
  explicit PageHeightScaleReading(QObject* viewer);
  ~PageHeightScaleReading() override;

  double factor() const { return factor_; }
  double textScale() const { return textScale_; }

 Q_SIGNALS:
  void factorChanged();
  void textScaleChanged();

 private:
  void follow();
  void refresh();
  void unfollow();

  QPointer<QQuickItem> viewer_;
  std::vector<QMetaObject::Connection> followed_;
  double factor_ = 1.0;
  double textScale_ = 1.0;
};

}  // namespace zelk::online
