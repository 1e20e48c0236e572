/*
 * Turns a page height into a scale factor: 1080 gives 1.2.
 */
#include "widgets/page_height_scale.h"

#include <cmath>

namespace zelk::online {

PageHeightScale PageHeightScale::forHeight(double height) {
  if (!std::isfinite(height) || height <= 0.0) return {1.0};
  return {height / designHeight};
}

}  // namespace zelk::online
