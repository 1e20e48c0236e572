#pragma once

#include <optional>

#include "widgets/platform_motion.h"

namespace zelk::test {

// Stands in for the platform asking for reduced motion, or not, until the scope ends.
class ReducedMotionOverride {
 public:
  explicit ReducedMotionOverride(bool reduced) { set(reduced); }
  ~ReducedMotionOverride() { online::setReducedMotionForTesting(std::nullopt); }
  ReducedMotionOverride(const ReducedMotionOverride&) = delete;
  ReducedMotionOverride& operator=(const ReducedMotionOverride&) = delete;

  void set(bool reduced) { online::setReducedMotionForTesting(reduced); }
};

}  // namespace zelk::test
