#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zelk::online::game_scene::motion {

class SceneMotionAnimationClock;

// Runs a value from where it stands towards 1 over its duration on the scope's frame clock.
// Listeners run on every tick the clock gives while it runs and once when it reaches 1.
class SceneMotionAnimationController {
 public:
  ~SceneMotionAnimationController();
  SceneMotionAnimationController(const SceneMotionAnimationController&) = delete;
  SceneMotionAnimationController& operator=(const SceneMotionAnimationController&) = delete;

  [[nodiscard]] double value() const { return value_; }
  [[nodiscard]] std::chrono::microseconds duration() const { return duration_; }
  [[nodiscard]] bool isAnimating() const { return running_; }
  [[nodiscard]] bool isCompleted() const { return value_ >= 1; }

  // A running animation keeps its value and goes on at the new pace.
  void setDuration(std::chrono::microseconds duration);
  // Runs on from the current value; a zero duration completes on the next tick.
  void forward();
  void stop() { running_ = false; }
  // Stops and moves the value, without notifying.
  void setValue(double value);
  void reset() { setValue(0); }
  // No listener runs any more.
  void dispose();

  std::function<void()> onTick{};
  std::function<void()> onCompleted{};

 private:
  friend class SceneMotionAnimationClock;
  struct Registry;
  SceneMotionAnimationController(std::shared_ptr<Registry> registry, std::chrono::microseconds duration);
  void tick(std::chrono::microseconds now);

  std::shared_ptr<Registry> registry_;
  std::chrono::microseconds duration_;
  double value_ = 0;
  bool running_ = false;
  bool disposed_ = false;
  double startValue_ = 0;
  std::chrono::microseconds startedAt_{0};
};

// The one frame clock of the motion layer: hands out animation controllers and ticks them
// once per frame. The table ticks it from its frame callback; tests move it by hand.
class SceneMotionAnimationClock {
 public:
  SceneMotionAnimationClock();
  ~SceneMotionAnimationClock();
  SceneMotionAnimationClock(const SceneMotionAnimationClock&) = delete;
  SceneMotionAnimationClock& operator=(const SceneMotionAnimationClock&) = delete;

  [[nodiscard]] std::unique_ptr<SceneMotionAnimationController> createController(std::chrono::microseconds duration);
  [[nodiscard]] std::chrono::microseconds now() const;
  // One frame at the given time: every running controller takes its value for that time.
  void tick(std::chrono::microseconds now);
  void advance(std::chrono::microseconds delta) { tick(now() + delta); }
  [[nodiscard]] std::size_t runningControllers() const;

 private:
  std::shared_ptr<SceneMotionAnimationController::Registry> registry_;
};

// Whether the platform or the player has switched animations off: the preference, or the
// environment switch for machines whose accessibility setting Qt cannot read.
struct SceneMotionPlatformFlags {
  bool disableAnimations = false;
  bool accessibleNavigation = false;

  [[nodiscard]] bool motionDisabled() const { return disableAnimations || accessibleNavigation; }
  // "ZELK_DISABLE_ANIMATIONS" and "ZELK_ACCESSIBLE_NAVIGATION" set to anything but "0" or
  // empty turn the flags on over the preference.
  [[nodiscard]] static SceneMotionPlatformFlags read(bool preferenceDisablesAnimations,
                                                     const std::function<const char*(const char*)>& getEnv = std::getenv);
  // The setting as the running program has it now: the platform's own request for no
  // animations (which tests stand in for) as the preference, under the two switches.
  [[nodiscard]] static SceneMotionPlatformFlags current();

  friend bool operator==(const SceneMotionPlatformFlags&, const SceneMotionPlatformFlags&) = default;
};

}  // namespace zelk::online::game_scene::motion
