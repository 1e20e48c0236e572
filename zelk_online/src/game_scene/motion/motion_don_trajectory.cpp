/*
 * Computes where a card rectangle is, and how fast its edges move, at a progress from 0 to 1. A
 * path without a start tangent follows the eased flight curve; one with a tangent follows a cubic
 * Hermite curve per edge that ends with zero slope. Velocities are per microsecond and tangents
 * per whole path, so sceneDonConstrainedTangent multiplies by the duration and velocityAt divides
 * by it. The velocity of one path can therefore be fed into continuous for the next.
 */
#include "game_scene/motion/motion_don_trajectory.h"

#include <algorithm>
#include <cmath>

#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::motion {

namespace {

constexpr double derivativeStep = 0.0001;
constexpr double derivativeThreshold = 0.000001;
constexpr double distanceThreshold = 0.000001;

// With a distance of 100, a tangent of 500 becomes 300 and one of -50 becomes 0.
double constrainEdge(double tangent, double distance) {
  if (std::abs(distance) < distanceThreshold) return 0;
  // A zero tangent counts as its own sign.
  const bool sameSign = (tangent > 0 && distance > 0) || (tangent < 0 && distance < 0);
  if (!sameSign) return 0;
  // Three times the distance is the steepest start with which a cubic that ends at zero slope
  // stays monotonic; a larger tangent would pass the end and come back.
  const double size = std::clamp(std::abs(tangent), 0.0, 3 * std::abs(distance));
  return distance > 0 ? size : -size;
}

// The basis term of the end tangent is left out because that tangent is zero.
double hermite(double start, double tangent, double end, double t) {
  const double t2 = t * t;
  const double t3 = t2 * t;
  return start * (2 * t3 - 3 * t2 + 1) + tangent * (t3 - 2 * t2 + t) + end * (-2 * t3 + 3 * t2);
}

double hermiteSlope(double start, double tangent, double end, double t) {
  const double t2 = t * t;
  return start * (6 * t2 - 6 * t) + tangent * (3 * t2 - 4 * t + 1) + end * (-6 * t2 + 6 * t);
}

}  // namespace

double sceneCardFlightCurve(double t) { return views::easeInOutCubic(t); }
double sceneCardSettleCurve(double t) { return views::easeOutCubic(t); }

double sceneCardFlightCurveDerivative(double t) {
  // The span is cut off at 0 and 1, so the slope is one-sided there: at t = 0 it covers 0 to
  // 0.0001.
  const double a = std::max(0.0, t - derivativeStep);
  const double b = std::min(1.0, t + derivativeStep);
  if (b - a <= derivativeThreshold) return 0;
  return (sceneCardFlightCurve(b) - sceneCardFlightCurve(a)) / (b - a);
}

SceneDonRectVector sceneDonConstrainedTangent(const SceneDonRectVector& velocity, std::chrono::microseconds duration,
                                              const SceneRect& start, const SceneRect& end) {
  const auto raw = velocity.scale(static_cast<double>(duration.count()));
  const auto distance = SceneDonRectVector::between(start, end);
  return {constrainEdge(raw.left, distance.left), constrainEdge(raw.top, distance.top),
          constrainEdge(raw.right, distance.right), constrainEdge(raw.bottom, distance.bottom)};
}

SceneDonRectTrajectory SceneDonRectTrajectory::continuous(std::chrono::microseconds duration, const SceneRect& start,
                                                          const SceneDonRectVector& velocity, const SceneRect& end) {
  return {start, end, duration, sceneDonConstrainedTangent(velocity, duration, start, end)};
}

SceneRect SceneDonRectTrajectory::rectAt(double progress) const {
  const double t = std::clamp(progress, 0.0, 1.0);
  if (!startTangent) {
    const double eased = sceneCardFlightCurve(t);
    const auto blend = [eased](double a, double b) { return a + (b - a) * eased; };
    return {blend(start.left, end.left), blend(start.top, end.top), blend(start.right, end.right),
            blend(start.bottom, end.bottom)};
  }
  const auto& m = *startTangent;
  return {hermite(start.left, m.left, end.left, t), hermite(start.top, m.top, end.top, t),
          hermite(start.right, m.right, end.right, t), hermite(start.bottom, m.bottom, end.bottom, t)};
}

SceneDonRectVector SceneDonRectTrajectory::velocityAt(double progress) const {
  // Keeps a zero duration out of the division below.
  if (duration < std::chrono::microseconds(1)) return {};
  const double t = std::clamp(progress, 0.0, 1.0);
  const double perMicrosecond = 1.0 / static_cast<double>(duration.count());
  if (!startTangent) {
    return SceneDonRectVector::between(start, end).scale(sceneCardFlightCurveDerivative(t) * perMicrosecond);
  }
  const auto& m = *startTangent;
  return SceneDonRectVector{hermiteSlope(start.left, m.left, end.left, t), hermiteSlope(start.top, m.top, end.top, t),
                            hermiteSlope(start.right, m.right, end.right, t),
                            hermiteSlope(start.bottom, m.bottom, end.bottom, t)}
      .scale(perMicrosecond);
}

}  // namespace zelk::online::game_scene::motion
