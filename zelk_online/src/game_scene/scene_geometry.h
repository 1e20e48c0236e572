#pragma once

namespace zelk::online::game_scene {

// Logical pixels of the match table, x to the right and y downward.

struct SceneSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const SceneSize&, const SceneSize&) = default;
};

struct SceneRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  [[nodiscard]] static SceneRect fromLTWH(double left, double top, double width, double height) {
    return {left, top, left + width, top + height};
  }
  [[nodiscard]] double width() const { return right - left; }
  [[nodiscard]] double height() const { return bottom - top; }
  [[nodiscard]] double centerX() const { return (left + right) / 2; }
  [[nodiscard]] double centerY() const { return (top + bottom) / 2; }
  [[nodiscard]] SceneSize size() const { return {width(), height()}; }
  // Rectangles that only touch do not overlap.
  [[nodiscard]] bool overlaps(const SceneRect& other) const {
    return right > other.left && left < other.right && bottom > other.top && top < other.bottom;
  }
  // A point on the right or bottom edge lies outside.
  [[nodiscard]] bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
  [[nodiscard]] SceneRect inflate(double delta) const { return {left - delta, top - delta, right + delta, bottom + delta}; }
  [[nodiscard]] SceneRect translate(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

  friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

}  // namespace zelk::online::game_scene
