#pragma once

namespace zelk::online {

// Pages are designed for a window 900 logical pixels high and scale their
// sizes and texts with the page height; each control clamps its own sizes.
struct PageHeightScale {
  static constexpr double designHeight = 900.0;

  double factor = 1.0;

  // height / 900; exactly 1.0 for a height that is zero, negative, infinite or not a number.
  static PageHeightScale forHeight(double height);
};

}  // namespace zelk::online
