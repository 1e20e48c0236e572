/*
 * Moves animation values forward from one shared time. Controllers enter themselves in a registry
 * when built and leave it when destroyed; the clock moves the registry's time and ticks the
 * controllers that are running. A value is worked out anew on each tick from its start value and
 * start time, so uneven frames add no drift. The end of the file turns the preference and two
 * environment switches into the animation flags.
 */
#include "game_scene/motion/motion_scope_clock.h"

#include <algorithm>
#include <string_view>

#include "widgets/platform_motion.h"

namespace zelk::online::game_scene::motion {

using std::chrono::microseconds;

// Held by shared pointer from the clock and each controller, so a controller that outlives the
// clock can still take itself off the list. The list itself owns no controller.
struct SceneMotionAnimationController::Registry {
  microseconds now{0};
  std::vector<SceneMotionAnimationController*> controllers{};
};

SceneMotionAnimationController::SceneMotionAnimationController(std::shared_ptr<Registry> registry,
                                                               microseconds duration)
    : registry_(std::move(registry)), duration_(duration) {
  registry_->controllers.push_back(this);
}

SceneMotionAnimationController::~SceneMotionAnimationController() { std::erase(registry_->controllers, this); }

// Restarts the run from the present value, otherwise the time already spent would be measured
// against the new duration and the value would jump. At 0.5 with a new duration of 100 ms, 50 ms
// remain.
void SceneMotionAnimationController::setDuration(microseconds duration) {
  if (running_) {
    startValue_ = value_;
    startedAt_ = registry_->now;
  }
  duration_ = duration;
}

// The duration stands for the whole way from 0 to 1, so a run from 0.4 over 200 ms ends after 120
// ms. The start time is that of the last clock tick.
void SceneMotionAnimationController::forward() {
  if (disposed_) return;
  running_ = true;
  startValue_ = value_;
  startedAt_ = registry_->now;
}

void SceneMotionAnimationController::setValue(double value) {
  running_ = false;
  value_ = std::clamp(value, 0.0, 1.0);
}

void SceneMotionAnimationController::dispose() {
  disposed_ = true;
  running_ = false;
  onTick = {};
  onCompleted = {};
}

void SceneMotionAnimationController::tick(microseconds now) {
  if (!running_) return;
  const auto elapsed = std::max(microseconds(0), now - startedAt_);
  value_ = duration_.count() <= 0
               ? 1.0
               : std::min(1.0, startValue_ + static_cast<double>(elapsed.count()) / static_cast<double>(duration_.count()));
  const bool done = value_ >= 1;
  // Cleared before the listeners run, so a completion listener that calls forward() leaves the
  // controller running.
  if (done) running_ = false;
  // A listener may dispose this controller: take copies first.
  auto tickListener = onTick;
  auto completedListener = onCompleted;
  if (tickListener) tickListener();
  if (done && completedListener) completedListener();
}

SceneMotionAnimationClock::SceneMotionAnimationClock()
    : registry_(std::make_shared<SceneMotionAnimationController::Registry>()) {}

SceneMotionAnimationClock::~SceneMotionAnimationClock() = default;

std::unique_ptr<SceneMotionAnimationController> SceneMotionAnimationClock::createController(microseconds duration) {
  // The constructor is private, which rules out std::make_unique here.
  return std::unique_ptr<SceneMotionAnimationController>(new SceneMotionAnimationController(registry_, duration));
}

microseconds SceneMotionAnimationClock::now() const { return registry_->now; }

void SceneMotionAnimationClock::tick(microseconds now) {
  // Time never runs backwards: an earlier time repeats the last one.
  registry_->now = std::max(registry_->now, now);
  // Listeners may create or destroy controllers: walk a copy and skip the ones gone since.
  const auto controllers = registry_->controllers;
  for (auto* controller : controllers) {
    if (std::find(registry_->controllers.begin(), registry_->controllers.end(), controller) ==
        registry_->controllers.end()) {
      continue;
    }
    controller->tick(registry_->now);
  }
}

std::size_t SceneMotionAnimationClock::runningControllers() const {
  return static_cast<std::size_t>(std::count_if(registry_->controllers.begin(), registry_->controllers.end(),
                                                [](const auto* controller) { return controller->isAnimating(); }));
}

SceneMotionPlatformFlags SceneMotionPlatformFlags::read(bool preferenceDisablesAnimations,
                                                        const std::function<const char*(const char*)>& getEnv) {
  const auto on = [&](const char* name) {
    const char* value = getEnv ? getEnv(name) : nullptr;
    return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
  };
  return {preferenceDisablesAnimations || on("ZELK_DISABLE_ANIMATIONS"), on("ZELK_ACCESSIBLE_NAVIGATION")};
}

SceneMotionPlatformFlags SceneMotionPlatformFlags::current() { return read(platformRequestsReducedMotion()); }

}  // namespace zelk::online::game_scene::motion
