#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace zelk::online::overlays {

inline constexpr std::chrono::milliseconds smoothScrollDuration{150};

// The direction in which a scroll view's offset grows.
enum class ScrollAxisDirection { up, right, down, left };

// One scroll view's wheel animation: each step aims at the previous step's target, so
// quick steps add up, and a finished older animation leaves a newer target alone.
class SmoothScrollTarget {
 public:
  // The target to animate to over 150 ms, or none when the step moves nothing. `dx` and
  // `dy` are the wheel's scroll deltas (a positive dy scrolls down).
  [[nodiscard]] std::optional<double> step(double dx, double dy, ScrollAxisDirection axis, double offset,
                                           double minExtent, double maxExtent);
  // The animation started for that generation ended, completed or interrupted.
  void animationEnded(std::uint64_t generation);
  // The scroll view or its direction changed.
  void reset();

  [[nodiscard]] std::optional<double> pendingTarget() const { return pending_; }
  [[nodiscard]] std::uint64_t generation() const { return generation_; }

 private:
  std::optional<double> pending_;
  std::uint64_t generation_ = 0;
};

// The cubic ease-out the animation follows, for a progress from 0 to 1.
[[nodiscard]] double smoothScrollEase(double progress);

}  // namespace zelk::online::overlays
