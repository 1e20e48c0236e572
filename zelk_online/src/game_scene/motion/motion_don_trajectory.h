#pragma once

#include <chrono>
#include <optional>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene::motion {

// The cubic ease-in-out card-flight curve and its slope, measured over a small span so that
// the slope matches the curve the views draw.
[[nodiscard]] double sceneCardFlightCurve(double t);
[[nodiscard]] double sceneCardFlightCurveDerivative(double t);
[[nodiscard]] double sceneCardSettleCurve(double t);

// Four edges (left, top, right, bottom): a difference of two rectangles or a rate of change of
// their edges.
struct SceneDonRectVector {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  [[nodiscard]] static SceneDonRectVector between(const SceneRect& a, const SceneRect& b) {
    return {b.left - a.left, b.top - a.top, b.right - a.right, b.bottom - a.bottom};
  }
  [[nodiscard]] SceneDonRectVector scale(double k) const { return {left * k, top * k, right * k, bottom * k}; }
  [[nodiscard]] bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

  friend bool operator==(const SceneDonRectVector&, const SceneDonRectVector&) = default;
};

// One path of a rectangle: the card-flight shape, or a Hermite curve that leaves the start with
// a tangent (edge change per whole path) and arrives at rest.
struct SceneDonRectTrajectory {
  SceneRect start{};
  SceneRect end{};
  std::chrono::microseconds duration{0};
  std::optional<SceneDonRectVector> startTangent{};

  [[nodiscard]] static SceneDonRectTrajectory plain(const SceneRect& start, const SceneRect& end,
                                                    std::chrono::microseconds duration) {
    return {start, end, duration, std::nullopt};
  }
  // Continues a velocity given in edge units per microsecond; the tangent is constrained so the
  // rectangle never starts backwards on an edge nor overshoots.
  [[nodiscard]] static SceneDonRectTrajectory continuous(std::chrono::microseconds duration, const SceneRect& start,
                                                         const SceneDonRectVector& velocity, const SceneRect& end);

  [[nodiscard]] SceneRect rectAt(double progress) const;
  // Edge units per microsecond.
  [[nodiscard]] SceneDonRectVector velocityAt(double progress) const;

  friend bool operator==(const SceneDonRectTrajectory&, const SceneDonRectTrajectory&) = default;
};

[[nodiscard]] SceneDonRectVector sceneDonConstrainedTangent(const SceneDonRectVector& velocity,
                                                            std::chrono::microseconds duration,
                                                            const SceneRect& start, const SceneRect& end);

}  // namespace zelk::online::game_scene::motion
