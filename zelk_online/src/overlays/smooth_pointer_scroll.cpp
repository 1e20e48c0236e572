/*
 * Turns wheel deltas into clamped scroll targets, numbers each one so that a replaced glide can be
 * told from the newest, and supplies the curve a glide follows.
 */
#include "overlays/smooth_pointer_scroll.h"

#include <algorithm>

namespace zelk::online::overlays {

std::optional<double> SmoothScrollTarget::step(double dx, double dy, ScrollAxisDirection axis, double offset,
                                               double minExtent, double maxExtent) {
  const bool vertical = axis == ScrollAxisDirection::up || axis == ScrollAxisDirection::down;
  double delta = vertical ? dy : (dx != 0.0 ? dx : dy);
  if (axis == ScrollAxisDirection::up || axis == ScrollAxisDirection::left) delta = -delta;
  if (delta == 0.0) return std::nullopt;
  // With the offset at 30 and a pending target of 100, a delta of 100 aims at 200, not 130.
  const double base = pending_.value_or(offset);
  const double target = std::clamp(base + delta, minExtent, std::max(minExtent, maxExtent));
  if (target == offset) {
    pending_.reset();
    return std::nullopt;
  }
  pending_ = target;
  ++generation_;
  return target;
}

void SmoothScrollTarget::animationEnded(std::uint64_t generation) {
  if (generation == generation_) pending_.reset();
}

void SmoothScrollTarget::reset() {
  pending_.reset();
  // Glides started before the reset now carry an older number, so their late end can't clear a
  // target set afterwards.
  ++generation_;
}

double smoothScrollEase(double progress) {
  const double p = std::clamp(progress, 0.0, 1.0) - 1.0;
  return p * p * p + 1.0;
}

}  // namespace zelk::online::overlays
