#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game_scene/motion/motion_don_trajectory.h"
#include "game_scene/motion/motion_scope_clock.h"
#include "scheduler.h"

namespace zelk::online::game_scene::motion {

// What the card views of the table run on: the frame clock, timers and after-frame work.
struct SceneMotionViewEnvironment {
  SceneMotionAnimationClock* clock = nullptr;
  Scheduler* scheduler = nullptr;
};

struct SceneAnimatedPositionedConfig {
  SceneRect target{};
  std::chrono::microseconds duration{0};
  // False places the card without any animation.
  bool animate = true;
  // False keeps the target's size during a move and animates only the centre.
  bool animateSize = true;
  bool preserveVelocityOnRetarget = false;
  // Identifies the arrival flight that starts at fromRectOverride.
  std::optional<std::string> motionId{};
  std::optional<SceneRect> fromRectOverride{};
  // Told once, after the frame, that the arrival flight is done or dropped.
  std::function<void()> onFromRectOverrideConsumed{};
  // The drawn rectangle at every build and animation frame.
  std::function<void(const SceneRect&)> onCurrentRectChanged{};
};

// Places one card at its target rectangle so that it never jumps: a target change glides the
// card there from where it is drawn, and a start rectangle from outside makes it fly in first.
class SceneAnimatedPositioned {
 public:
  static constexpr std::chrono::milliseconds layoutSettleDuration{200};

  SceneAnimatedPositioned(SceneMotionViewEnvironment environment, SceneAnimatedPositionedConfig config);
  ~SceneAnimatedPositioned();
  SceneAnimatedPositioned(const SceneAnimatedPositioned&) = delete;
  SceneAnimatedPositioned& operator=(const SceneAnimatedPositioned&) = delete;

  // The size of the nearest table layout (or the screen) and the platform's animation flags.
  void dependenciesChanged(SceneSize layoutSize, SceneMotionPlatformFlags flags);
  void update(SceneAnimatedPositionedConfig config);
  // The rectangle the card is drawn at now; reported to onCurrentRectChanged.
  SceneRect build();
  [[nodiscard]] SceneRect drawnRect() const;

  [[nodiscard]] bool arriving() const { return arrival_ != nullptr; }
  [[nodiscard]] bool gliding() const { return glide_ != nullptr; }
  [[nodiscard]] bool layoutSettling() const { return layoutSettling_; }
  [[nodiscard]] bool animationsDisabled() const;

 private:
  struct Animation {
    std::unique_ptr<SceneMotionAnimationController> controller{};
    std::optional<std::string> motionId{};
    SceneDonRectTrajectory trajectory{};
  };

  void maybeQueueFromRectOverride();
  void consumeFromRectOverride();
  void retargetOverride(const SceneRect& target);
  void retargetPosition(const SceneRect& target, const SceneRect& previous);
  [[nodiscard]] bool rectsClose(const SceneRect& a, const SceneRect& b) const;
  [[nodiscard]] SceneRect withAnimatedSizePolicy(const SceneRect& rect) const;
  [[nodiscard]] SceneRect rectOf(const Animation& animation) const;
  std::unique_ptr<Animation> makeAnimation(bool arrival);
  void clearAnimations();
  void reportFrame();

  SceneMotionViewEnvironment environment_;
  SceneAnimatedPositionedConfig config_;
  std::unique_ptr<Animation> arrival_{};
  std::unique_ptr<Animation> glide_{};
  bool consumedReportScheduled_ = false;
  SceneMotionPlatformFlags flags_{};
  std::optional<SceneSize> lastLayoutSize_{};
  bool layoutSettling_ = false;
  ScheduledTask settleTimer_{};
  ScheduledTask consumedReport_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Where a shrinking offset stands `nowMicroseconds`: the whole offset and the share of its
// duration already run (0 without a start time). None when it is shorter than 0.5, has no
// duration or has already run out, so the card stands at its place.
struct SceneShrinkingOffsetStart {
  double dx = 0;
  double dy = 0;
  double progress = 0;
};
[[nodiscard]] std::optional<SceneShrinkingOffsetStart> sceneShrinkingOffsetStart(
    std::optional<std::pair<double, double>> offset, std::optional<std::int64_t> startMicroseconds,
    std::int64_t nowMicroseconds, std::chrono::microseconds duration);

// The press offset a dragged card is drawn with now, as sceneShrinkingOffsetStart over the 110 ms
// of the ease back; none while the platform or the player has switched animations off, so the
// card is drawn at its place under the pointer at once.
[[nodiscard]] std::optional<SceneShrinkingOffsetStart> scenePressOffsetStart(
    std::optional<std::pair<double, double>> offset, std::optional<std::int64_t> startMicroseconds,
    std::int64_t nowMicroseconds, SceneMotionPlatformFlags flags);

// A shift of a card that shrinks to nothing, time based: a view built late starts part way
// through and never runs past the end.
class SceneShrinkingOffset {
 public:
  enum class Curve { settle, flight };

  SceneShrinkingOffset(SceneMotionAnimationClock& clock, Curve curve, std::chrono::microseconds duration);
  // Restarts only when the offset or the start time changed.
  void update(std::optional<std::pair<double, double>> offset, std::optional<std::int64_t> startMicroseconds,
              std::chrono::microseconds duration);
  void setPlatformFlags(SceneMotionPlatformFlags flags) { flags_ = flags; }
  // (dx, dy) now; zero when there is none to show.
  [[nodiscard]] std::pair<double, double> currentOffset() const;
  [[nodiscard]] bool running() const { return controller_->isAnimating(); }
  [[nodiscard]] SceneMotionAnimationController& controller() { return *controller_; }

 private:
  void start();

  SceneMotionAnimationClock& clock_;
  Curve curve_;
  std::chrono::microseconds duration_;
  std::unique_ptr<SceneMotionAnimationController> controller_;
  std::optional<std::pair<double, double>> requestedOffset_{};
  std::optional<std::int64_t> startMicroseconds_{};
  std::optional<std::pair<double, double>> offset_{};
  SceneMotionPlatformFlags flags_{};
  bool started_ = false;
};

// A card drawn at its rectangle that starts displaced by a press offset and slides into place
// in 110 ms (a card pressed while it was drawn somewhere else).
class ScenePressOffsetPositioned {
 public:
  static constexpr std::chrono::milliseconds duration{110};

  explicit ScenePressOffsetPositioned(SceneMotionAnimationClock& clock)
      : offset_(clock, SceneShrinkingOffset::Curve::settle, duration) {}
  void update(const SceneRect& rect, std::optional<std::pair<double, double>> pressOffset,
              std::optional<std::int64_t> pressStartMicroseconds);
  void setPlatformFlags(SceneMotionPlatformFlags flags) { offset_.setPlatformFlags(flags); }
  [[nodiscard]] SceneRect drawnRect() const;
  [[nodiscard]] bool sliding() const { return offset_.running(); }

 private:
  SceneRect rect_{};
  SceneShrinkingOffset offset_;
};

// A DON!! card drawn displaced by an offset that shrinks to nothing over the given duration
// (sliding toward the dragged DON!! group).
class SceneGatherOffset {
 public:
  SceneGatherOffset(SceneMotionAnimationClock& clock, std::chrono::microseconds duration)
      : offset_(clock, SceneShrinkingOffset::Curve::flight, duration) {}
  void update(std::optional<std::pair<double, double>> offset, std::optional<std::int64_t> startMicroseconds,
              std::chrono::microseconds duration);
  void setPlatformFlags(SceneMotionPlatformFlags flags) { offset_.setPlatformFlags(flags); }
  [[nodiscard]] std::pair<double, double> currentOffset() const { return offset_.currentOffset(); }
  // Without a visible offset the card is drawn directly, without an animated wrapper.
  [[nodiscard]] bool wrapped() const;
  [[nodiscard]] bool running() const { return offset_.running(); }

 private:
  SceneShrinkingOffset offset_;
};

}  // namespace zelk::online::game_scene::motion
