#include "widgets/page_height_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online {
namespace {

TEST(PageHeightScale, ScalesByTheDesignHeightAndIgnoresUnusableHeights) {
  const std::pair<double, double> cases[] = {
      {900, 1.0},
      {450, 0.5},
      {1800, 2.0},
      {600, 2.0 / 3.0},
      {0, 1.0},
      {-300, 1.0},
      {std::numeric_limits<double>::infinity(), 1.0},
      {std::numeric_limits<double>::quiet_NaN(), 1.0},
  };
  for (const auto& [height, factor] : cases) EXPECT_DOUBLE_EQ(PageHeightScale::forHeight(height).factor, factor) << height;
}

}  // namespace
}  // namespace zelk::online
