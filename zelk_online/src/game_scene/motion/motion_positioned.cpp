/*
 * Works out where a moving element is drawn in the current frame, either along a trajectory
 * between rectangles or as an offset that shrinks to nothing over a resting rectangle.
 * SceneAnimatedPositioned holds at most one arrival, which starts from an override rectangle, and
 * one glide, which follows a changed target; the arrival wins while it exists. Both are driven by
 * controllers from the environment's clock, and a changed target bends the running motion instead
 * of restarting it from its old start. The offset classes share SceneShrinkingOffset, which can
 * join a motion part way through from a start time.
 */
#include "game_scene/motion/motion_positioned.h"

#include <algorithm>
#include <cmath>

namespace zelk::online::game_scene::motion {

using std::chrono::microseconds;

namespace {

constexpr double closeDistance = 0.5;

SceneRect sizedAround(const SceneRect& rect, SceneSize size) {
  return SceneRect::fromLTWH(rect.centerX() - size.width / 2, rect.centerY() - size.height / 2, size.width,
                             size.height);
}

bool centresDiffer(const SceneRect& a, const SceneRect& b) {
  return a.centerX() != b.centerX() || a.centerY() != b.centerY();
}

}  // namespace

SceneAnimatedPositioned::SceneAnimatedPositioned(SceneMotionViewEnvironment environment,
                                                 SceneAnimatedPositionedConfig config)
    : environment_(environment), config_(std::move(config)) {}

// Callbacks handed to the scheduler hold a weak reference to this flag and test it before they
// touch the object, since they may run after it is gone.
SceneAnimatedPositioned::~SceneAnimatedPositioned() { *alive_ = false; }

bool SceneAnimatedPositioned::animationsDisabled() const {
  return flags_.motionDisabled() || config_.duration <= microseconds(0) || !config_.animate;
}

void SceneAnimatedPositioned::clearAnimations() {
  arrival_.reset();
  glide_.reset();
}

// The first call has no earlier size and so counts as unchanged, which lets an override start its
// arrival. A later change of size drops the running animations, and until the settle timer fires,
// target moves made through update() are shown at once.
void SceneAnimatedPositioned::dependenciesChanged(SceneSize layoutSize, SceneMotionPlatformFlags flags) {
  const bool changed = lastLayoutSize_ && *lastLayoutSize_ != layoutSize;
  if (changed) {
    layoutSettling_ = true;
    clearAnimations();
    std::weak_ptr<bool> alive = alive_;
    settleTimer_ = environment_.scheduler->singleShot(layoutSettleDuration, [this, alive] {
      if (const auto token = alive.lock(); token && *token) layoutSettling_ = false;
    });
  }
  lastLayoutSize_ = layoutSize;
  // Stored before the override is looked at, because animationsDisabled() reads these flags.
  flags_ = flags;
  if (!changed) maybeQueueFromRectOverride();
}

std::unique_ptr<SceneAnimatedPositioned::Animation> SceneAnimatedPositioned::makeAnimation(bool arrival) {
  auto animation = std::make_unique<Animation>();
  animation->controller = environment_.clock->createController(config_.duration);
  animation->controller->onTick = [this] { reportFrame(); };
  if (arrival) {
    animation->controller->onCompleted = [this] {
      consumeFromRectOverride();
      arrival_.reset();
    };
  } else {
    animation->controller->onCompleted = [this] { glide_.reset(); };
  }
  return animation;
}

void SceneAnimatedPositioned::maybeQueueFromRectOverride() {
  // With nothing to play, the override is still reported as consumed, so its owner hears back in
  // this case too.
  if (!config_.fromRectOverride || animationsDisabled()) {
    arrival_.reset();
    consumeFromRectOverride();
    return;
  }
  glide_.reset();
  // The same motion id means the arrival is already under way: it keeps its progress and only its
  // end moves, where a new animation would jump back to the override rectangle.
  if (arrival_ && arrival_->motionId == config_.motionId) {
    arrival_->trajectory.end = config_.target;
    return;
  }
  arrival_ = makeAnimation(true);
  arrival_->motionId = config_.motionId;
  arrival_->trajectory = SceneDonRectTrajectory::plain(*config_.fromRectOverride, config_.target, config_.duration);
  arrival_->controller->forward();
}

// Reports after the next frame rather than at once, with at most one report pending. The callback
// is read from config_ when the report runs, so a config replaced in the meantime gets its own
// callback called, or none if it has none.
void SceneAnimatedPositioned::consumeFromRectOverride() {
  if (!config_.onFromRectOverrideConsumed || consumedReportScheduled_) return;
  consumedReportScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  consumedReport_ = environment_.scheduler->afterNextFrame([this, alive] {
    const auto token = alive.lock();
    if (!token || !*token) return;
    consumedReportScheduled_ = false;
    if (config_.onFromRectOverrideConsumed) config_.onFromRectOverrideConsumed();
  });
}

void SceneAnimatedPositioned::update(SceneAnimatedPositionedConfig config) {
  const auto old = std::move(config_);
  config_ = std::move(config);
  // Without animateSize only the centre counts. A target going from left 0, top 0, 100 by 140 to
  // left 10, top 10, 80 by 120 keeps its centre at 50, 70, so it has not moved and the new size
  // shows at once.
  const bool moved =
      config_.animateSize ? old.target != config_.target : centresDiffer(old.target, config_.target);
  if (arrival_) arrival_->controller->setDuration(config_.duration);
  if (glide_) glide_->controller->setDuration(config_.duration);
  if (moved && layoutSettling_) {
    clearAnimations();
    return;
  }
  const bool overrideChanged = old.motionId != config_.motionId || old.fromRectOverride != config_.fromRectOverride ||
                               old.animate != config_.animate || old.animateSize != config_.animateSize ||
                               old.preserveVelocityOnRetarget != config_.preserveVelocityOnRetarget;
  if (overrideChanged) {
    maybeQueueFromRectOverride();
    // The call above has already taken in the new target. Without an override it has dropped the
    // arrival instead, and a moved target goes on to the glide below.
    if (config_.fromRectOverride) return;
  }
  if (arrival_) {
    if (moved && !animationsDisabled()) retargetOverride(config_.target);
    return;
  }
  if (moved) retargetPosition(config_.target, old.target);
}

void SceneAnimatedPositioned::retargetOverride(const SceneRect& target) {
  if (!arrival_) return;
  auto& controller = *arrival_->controller;
  if (!controller.isAnimating()) {
    arrival_->trajectory.end = target;
    return;
  }
  // Velocity and rectangle must be read before the controller is reset, as both depend on its
  // current value. The new leg then takes a full duration from the place where the element is now
  // drawn.
  const auto velocity = arrival_->trajectory.velocityAt(controller.value());
  const auto current = rectOf(*arrival_);
  controller.stop();
  controller.reset();
  controller.setDuration(config_.duration);
  arrival_->trajectory = config_.preserveVelocityOnRetarget
                             ? SceneDonRectTrajectory::continuous(config_.duration, current, velocity, target)
                             : SceneDonRectTrajectory::plain(current, target, config_.duration);
  controller.forward();
}

void SceneAnimatedPositioned::retargetPosition(const SceneRect& target, const SceneRect& previous) {
  if (animationsDisabled()) {
    glide_.reset();
    return;
  }
  const bool wasGliding = glide_ && glide_->controller->isAnimating();
  // A running glide continues from its drawn rectangle; an element at rest starts from its
  // previous target. With a fixed size the start takes the new target's size around its own
  // centre, so that only the centre travels.
  auto start = wasGliding ? rectOf(*glide_) : previous;
  if (!config_.animateSize) start = sizedAround(start, target.size());
  // Tiny moves are not animated. With a fixed size, a centre shift of 0.3 by 0.3 is about 0.42
  // long and snaps to the target, while 0.4 by 0.4 is about 0.57 and glides.
  if (rectsClose(start, target)) {
    glide_.reset();
    return;
  }
  std::optional<SceneDonRectVector> velocity;
  // Stays empty for an element at rest, which then gets a plain trajectory even when velocity is
  // to be preserved.
  if (wasGliding) velocity = glide_->trajectory.velocityAt(glide_->controller->value());
  if (!glide_) glide_ = makeAnimation(false);
  auto& controller = *glide_->controller;
  controller.stop();
  controller.reset();
  controller.setDuration(config_.duration);
  glide_->trajectory = config_.preserveVelocityOnRetarget && velocity
                           ? SceneDonRectTrajectory::continuous(config_.duration, start, *velocity, target)
                           : SceneDonRectTrajectory::plain(start, target, config_.duration);
  controller.forward();
}

bool SceneAnimatedPositioned::rectsClose(const SceneRect& a, const SceneRect& b) const {
  if (!config_.animateSize) return std::hypot(a.centerX() - b.centerX(), a.centerY() - b.centerY()) < closeDistance;
  return std::abs(a.left - b.left) < closeDistance && std::abs(a.top - b.top) < closeDistance &&
         std::abs(a.width() - b.width()) < closeDistance && std::abs(a.height() - b.height()) < closeDistance;
}

SceneRect SceneAnimatedPositioned::withAnimatedSizePolicy(const SceneRect& rect) const {
  return config_.animateSize ? rect : sizedAround(rect, config_.target.size());
}

SceneRect SceneAnimatedPositioned::rectOf(const Animation& animation) const {
  return withAnimatedSizePolicy(animation.trajectory.rectAt(animation.controller->value()));
}

SceneRect SceneAnimatedPositioned::drawnRect() const {
  if (animationsDisabled()) return config_.target;
  if (arrival_) return rectOf(*arrival_);
  if (glide_) return rectOf(*glide_);
  return config_.target;
}

void SceneAnimatedPositioned::reportFrame() {
  if (config_.onCurrentRectChanged) config_.onCurrentRectChanged(drawnRect());
}

SceneRect SceneAnimatedPositioned::build() {
  const auto rect = drawnRect();
  if (config_.onCurrentRectChanged) config_.onCurrentRectChanged(rect);
  return rect;
}

SceneShrinkingOffset::SceneShrinkingOffset(SceneMotionAnimationClock& clock, Curve curve, microseconds duration)
    : clock_(clock), curve_(curve), duration_(duration), controller_(clock.createController(duration)) {
  // A value of 1 is the end of the motion, so nothing is shifted before the first request.
  controller_->setValue(1);
}

void SceneShrinkingOffset::update(std::optional<std::pair<double, double>> offset,
                                  std::optional<std::int64_t> startMicroseconds, microseconds duration) {
  duration_ = duration;
  controller_->setDuration(duration);
  // Repeating the same request leaves the running motion alone, so callers may update on every
  // layout. started_ lets the first request through even if it equals the stored fields.
  if (started_ && offset == requestedOffset_ && startMicroseconds == startMicroseconds_) return;
  started_ = true;
  requestedOffset_ = offset;
  startMicroseconds_ = startMicroseconds;
  start();
}

void SceneShrinkingOffset::start() {
  // The start time is compared with clock_.now(), so callers have to take it from the same clock,
  // in microseconds.
  const auto shown = sceneShrinkingOffsetStart(requestedOffset_, startMicroseconds_, clock_.now().count(), duration_);
  if (!shown) {
    offset_.reset();
    controller_->setValue(1);
    return;
  }
  offset_ = std::pair{shown->dx, shown->dy};
  controller_->setValue(shown->progress);
  controller_->forward();
}

std::optional<SceneShrinkingOffsetStart> sceneShrinkingOffsetStart(std::optional<std::pair<double, double>> offset,
                                                                   std::optional<std::int64_t> startMicroseconds,
                                                                   std::int64_t nowMicroseconds, microseconds duration) {
  // The duration test also guards the division below against zero.
  if (!offset || std::hypot(offset->first, offset->second) < closeDistance || duration <= microseconds(0)) {
    return std::nullopt;
  }
  double progress = 0;
  if (startMicroseconds) {
    // With a start at 1000000, a duration of 200000 and now at 1050000, progress is 0.25; from
    // 1200000 on it is 1 and there is nothing left to show. A start still in the future is clamped
    // to 0, as is a missing one.
    progress = std::clamp(static_cast<double>(nowMicroseconds - *startMicroseconds) /
                              static_cast<double>(duration.count()),
                          0.0, 1.0);
  }
  if (progress >= 1) return std::nullopt;
  return SceneShrinkingOffsetStart{.dx = offset->first, .dy = offset->second, .progress = progress};
}

std::optional<SceneShrinkingOffsetStart> scenePressOffsetStart(std::optional<std::pair<double, double>> offset,
                                                               std::optional<std::int64_t> startMicroseconds,
                                                               std::int64_t nowMicroseconds,
                                                               SceneMotionPlatformFlags flags) {
  if (flags.motionDisabled()) return std::nullopt;
  return sceneShrinkingOffsetStart(offset, startMicroseconds, nowMicroseconds, ScenePressOffsetPositioned::duration);
}

std::pair<double, double> SceneShrinkingOffset::currentOffset() const {
  if (!offset_ || flags_.motionDisabled()) return {0, 0};
  const double t = controller_->value();
  // The offset fades by the eased progress: an offset of 40, 0 at a curve value of 0.25 leaves 30,
  // 0.
  const double remaining = 1 - (curve_ == Curve::settle ? sceneCardSettleCurve(t) : sceneCardFlightCurve(t));
  return {offset_->first * remaining, offset_->second * remaining};
}

void ScenePressOffsetPositioned::update(const SceneRect& rect, std::optional<std::pair<double, double>> pressOffset,
                                        std::optional<std::int64_t> pressStartMicroseconds) {
  rect_ = rect;
  offset_.update(pressOffset, pressStartMicroseconds, duration);
}

// The element starts at its rectangle plus the whole offset and ends on the rectangle itself; a
// change of the rectangle is not animated here.
SceneRect ScenePressOffsetPositioned::drawnRect() const {
  const auto [dx, dy] = offset_.currentOffset();
  return rect_.translate(dx, dy);
}

void SceneGatherOffset::update(std::optional<std::pair<double, double>> offset,
                               std::optional<std::int64_t> startMicroseconds, microseconds duration) {
  offset_.update(offset, startMicroseconds, duration);
}

// Turns false once the offset has fully run out, and also while motion is disabled, since
// currentOffset() then answers zero.
bool SceneGatherOffset::wrapped() const {
  const auto [dx, dy] = offset_.currentOffset();
  return dx != 0 || dy != 0;
}

}  // namespace zelk::online::game_scene::motion
