#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zelk::online {

inline constexpr int pageForwardMilliseconds = 360;
inline constexpr int pageBackwardMilliseconds = 260;
inline constexpr double pageStartScale = 0.88;
inline constexpr double surfaceStartScale = 0.96;

// A cubic Bézier easing from (0, 0) to (1, 1) through two control points.
double cubicBezierEasing(double x1, double y1, double x2, double y2, double t);
double easeOutCubic(double t);
double easeInCubic(double t);

// The program's one family of motions: a page or surface fades in while it
// grows to full size, and fades out while it shrinks back.
class ZelkMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int pageForwardDuration READ pageForwardDuration CONSTANT)
  Q_PROPERTY(int pageBackwardDuration READ pageBackwardDuration CONSTANT)
  Q_PROPERTY(double pageStartScale READ pageStartScaleValue CONSTANT)
  Q_PROPERTY(QList<qreal> easeOutCurve READ easeOutCurve CONSTANT)
  Q_PROPERTY(QList<qreal> easeInCurve READ easeInCurve CONSTANT)
  Q_PROPERTY(QList<qreal> backwardCurve READ backwardCurve CONSTANT)

 public:
  using QObject::QObject;

  int pageForwardDuration() const { return pageForwardMilliseconds; }
  int pageBackwardDuration() const { return pageBackwardMilliseconds; }
  double pageStartScaleValue() const { return pageStartScale; }
  // Control points for the Bezier easing of Qt Quick animations.
  QList<qreal> easeOutCurve() const { return {0.215, 0.61, 0.355, 1.0, 1.0, 1.0}; }
  QList<qreal> easeInCurve() const { return {0.55, 0.055, 0.675, 0.19, 1.0, 1.0}; }
  // A transition running backward sits at easeIn(a) while its value a falls
  // from 1 to 0. An animation from the shown to the hidden value eases by
  // 1 - easeIn(1 - t): the ease-in curve turned about its middle.
  QList<qreal> backwardCurve() const { return {1.0 - 0.675, 1.0 - 0.19, 1.0 - 0.55, 1.0 - 0.055, 1.0, 1.0}; }

  // The eased progress of an animation at `value`, by its direction.
  Q_INVOKABLE double curve(double value, bool forward) const;
  Q_INVOKABLE double pageScale(double value, bool forward) const;
  Q_INVOKABLE double surfaceScale(double value, bool forward) const;
  // The start-up hand-off: the destination grows from 98.5 % as the overlay fades.
  Q_INVOKABLE double handoffDestinationScale(double value) const;
  Q_INVOKABLE double handoffOverlayOpacity(double value) const;
};

}  // namespace zelk::online
