/*
 * Maps a linear progress between 0 and 1 to eased scales and opacities, all through one numeric
 * Bézier solver.
 */
#include "navigation/zelk_motion.h"

#include <algorithm>
#include <cmath>

namespace zelk::online {

double cubicBezierEasing(double x1, double y1, double x2, double y2, double t) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  auto coordinate = [](double p1, double p2, double s) {
    const double u = 1.0 - s;
    return 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s;
  };
  // x(s) rises monotonically for control points inside the unit square.
  double low = 0.0, high = 1.0;
  // The curve gives x and y by s, so the s belonging to x = t is searched by bisection; 60
  // halvings narrow the range to 2^-60, finer than a double near 1 can tell apart.
  for (int step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2.0;
    (coordinate(x1, x2, middle) < t ? low : high) = middle;
  }
  return coordinate(y1, y2, (low + high) / 2.0);
}

double easeOutCubic(double t) { return cubicBezierEasing(0.215, 0.61, 0.355, 1.0, t); }
double easeInCubic(double t) { return cubicBezierEasing(0.55, 0.055, 0.675, 0.19, t); }

double ZelkMotion::curve(double value, bool forward) const {
  return forward ? easeOutCubic(value) : easeInCubic(value);
}

double ZelkMotion::pageScale(double value, bool forward) const {
  // Value 0 gives 0.88, value 1 gives 1.0; an eased progress of 0.5 gives 0.94.
  return pageStartScale + (1.0 - pageStartScale) * curve(value, forward);
}

double ZelkMotion::surfaceScale(double value, bool forward) const {
  return surfaceStartScale + (1.0 - surfaceStartScale) * curve(value, forward);
}

double ZelkMotion::handoffDestinationScale(double value) const { return 0.985 + 0.015 * easeOutCubic(value); }
// Ease-in falls slowly at first, so the overlay still covers the destination early on.
double ZelkMotion::handoffOverlayOpacity(double value) const { return 1.0 - easeInCubic(value); }

}  // namespace zelk::online
