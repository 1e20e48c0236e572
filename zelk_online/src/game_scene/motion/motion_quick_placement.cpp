/*
 * Places cards and DON!! of the lanes so that they ease toward their targets, each as an item of
 * its own. Property setters note the value and ask for a polish; the polish hands the values
 * together to the motion objects and places the item. While it moves, the item is listed with the
 * driver of its window, which ticks one clock per frame, advances the listed items and drops those
 * that have come to rest. The motion objects use the driver's clock, so they must go before the
 * item lets go of its driver.
 */
#include "game_scene/motion/motion_quick_placement.h"

#include <QQuickWindow>

#include <algorithm>
#include <map>
#include <vector>

#include "game_scene/views/scene_frame_clock.h"
#include "scheduler.h"

namespace zelk::online::game_scene::motion {

using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

SceneRect sceneRectOf(const QRectF& rect) { return SceneRect::fromLTWH(rect.x(), rect.y(), rect.width(), rect.height()); }

QRectF qRectOf(const SceneRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }

}  // namespace

// ---- the lanes' frame clock of one window

struct SceneLaneMotionDriver::State {
  // Turns null when the window is destroyed; items share the driver, so it can outlive its window.
  QPointer<QQuickWindow> window;
  SceneMotionAnimationClock clock{};
  QtEventLoopScheduler scheduler{};
  // Not owned: an item must be forgotten here before it is destroyed, which the item destructors
  // do.
  std::vector<SceneLaneMovingItem*> moving{};
  QMetaObject::Connection frameConnection{};
};

namespace {

// The map holds weak pointers, so a driver lives only as long as some item uses it. The key is a
// mere address and may come to belong to another window.
std::map<QQuickWindow*, std::weak_ptr<SceneLaneMotionDriver>>& drivers() {
  static std::map<QQuickWindow*, std::weak_ptr<SceneLaneMotionDriver>> map;
  return map;
}

}  // namespace

SceneLaneMotionDriver::SceneLaneMotionDriver(QQuickWindow* window) : state_(std::make_unique<State>()) {
  state_->window = window;
  state_->scheduler.setFrameWindow(window);
  // The window is the context of the connection, but the lambda uses the driver; since the window
  // may live longer, the destructor has to disconnect.
  state_->frameConnection = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] { frame(); });
}

SceneLaneMotionDriver::~SceneLaneMotionDriver() {
  QObject::disconnect(state_->frameConnection);
  auto& map = drivers();
  // The last shared owner is gone by the time the destructor runs, so the driver's own entry is
  // expired too and is removed here. An entry that already holds a newer driver for the same
  // address stays.
  for (auto it = map.begin(); it != map.end();) {
    it = it->second.expired() ? map.erase(it) : std::next(it);
  }
}

std::shared_ptr<SceneLaneMotionDriver> SceneLaneMotionDriver::forWindow(QQuickWindow* window) {
  if (window == nullptr) return nullptr;
  auto& slot = drivers()[window];
  auto driver = slot.lock();
  // A window made where a gone one stood gets a driver of its own.
  if (!driver || driver->state_->window != window) {
    driver = std::make_shared<SceneLaneMotionDriver>(window);
    slot = driver;
  }
  return driver;
}

// The pointers are good only while the driver lives, so whoever takes them must hold the driver as
// well.
SceneMotionViewEnvironment SceneLaneMotionDriver::environment() {
  return {.clock = &state_->clock, .scheduler = &state_->scheduler};
}

// The whole window counts as the layout; without a window the size is the default one.
SceneSize SceneLaneMotionDriver::layoutSize() const {
  if (!state_->window) return {};
  return {static_cast<double>(state_->window->width()), static_cast<double>(state_->window->height())};
}

void SceneLaneMotionDriver::tickToNow() { state_->clock.tick(views::SceneFrameClock::instance().now()); }

void SceneLaneMotionDriver::frame() {
  tickToNow();
  // An item moved may start or end others' motion: walk a copy.
  const auto moving = state_->moving;
  for (auto* item : moving) {
    // An earlier item of the walk may have ended or destroyed this one, and the copy would still
    // hold its pointer. It is looked up in the live list before it is touched.
    if (std::ranges::find(state_->moving, item) == state_->moving.end()) continue;
    item->advanceFrame();
    if (!item->moving()) forget(item);
  }
  // Each frame asks for the next one while something moves; once the list is empty the window can
  // rest.
  if (!state_->moving.empty() && state_->window) state_->window->update();
}

void SceneLaneMotionDriver::startMoving(SceneLaneMovingItem* item) {
  // Listed once at most, or the item would be advanced twice in a frame.
  if (std::ranges::find(state_->moving, item) == state_->moving.end()) state_->moving.push_back(item);
  if (state_->window) state_->window->update();
}

void SceneLaneMotionDriver::forget(SceneLaneMovingItem* item) { std::erase(state_->moving, item); }

// ---- one card place

SceneAnimatedPlacement::SceneAnimatedPlacement(QQuickItem* parent) : QQuickItem(parent) {}

SceneAnimatedPlacement::~SceneAnimatedPlacement() {
  // Forgotten first, so the driver holds no pointer to a dying item; then the motion objects go
  // while the driver still keeps their clock alive.
  if (driver_) driver_->forget(this);
  press_.reset();
  positioned_.reset();
}

void SceneAnimatedPlacement::setTargetX(double value) {
  if (target_.x() == value) return;
  // Moves the rectangle without resizing it: from x 10 and width 60, a new x of 30 keeps the width
  // at 60, where setLeft would cut it to 40.
  target_.moveLeft(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneAnimatedPlacement::setTargetY(double value) {
  if (target_.y() == value) return;
  target_.moveTop(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneAnimatedPlacement::setTargetWidth(double value) {
  if (target_.width() == value) return;
  target_.setWidth(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneAnimatedPlacement::setTargetHeight(double value) {
  if (target_.height() == value) return;
  target_.setHeight(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneAnimatedPlacement::setOrigin(const QRectF& origin) {
  if (origin_ == origin) return;
  origin_ = origin;
  Q_EMIT motionChanged();
  changed();
}

void SceneAnimatedPlacement::setMotionId(const QString& motionId) {
  if (motionId_ == motionId) return;
  motionId_ = motionId;
  Q_EMIT motionChanged();
  changed();
}

void SceneAnimatedPlacement::setDuration(int milliseconds) {
  if (duration_ == milliseconds) return;
  duration_ = milliseconds;
  Q_EMIT motionChanged();
  changed();
}

void SceneAnimatedPlacement::setAnimate(bool animate) {
  if (animate_ == animate) return;
  animate_ = animate;
  Q_EMIT motionChanged();
  changed();
}

void SceneAnimatedPlacement::setPressOffsetX(double value) {
  if (pressOffsetX_ == value) return;
  pressOffsetX_ = value;
  Q_EMIT pressOffsetChanged();
  changed();
}

void SceneAnimatedPlacement::setPressOffsetY(double value) {
  if (pressOffsetY_ == value) return;
  pressOffsetY_ = value;
  Q_EMIT pressOffsetChanged();
  changed();
}

void SceneAnimatedPlacement::setPressOffsetStartedAt(double microseconds) {
  if (pressOffsetStartedAt_ == microseconds) return;
  pressOffsetStartedAt_ = microseconds;
  Q_EMIT pressOffsetChanged();
  changed();
}

// Covers the flight in, the glide and the press slide, since any one of them needs further frames.
bool SceneAnimatedPlacement::moving() const {
  return (positioned_ && (positioned_->arriving() || positioned_->gliding())) || (press_ && press_->sliding());
}

// Until the component is complete QML is still assigning its first values, and a start from a
// half-set target would look like a move. Later on, x and y set one after the other reach the same
// polish, so the card glides straight to the new point.
void SceneAnimatedPlacement::changed() {
  if (isComponentComplete()) polish();
}

void SceneAnimatedPlacement::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void SceneAnimatedPlacement::updatePolish() { takeChanges(); }

void SceneAnimatedPlacement::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    // The motion runs on the clock of the window the card is shown in.
    if (driver_) driver_->forget(this);
    // Both objects use the old window's clock, so they are dropped before the driver, whose
    // release may destroy that clock. The next polish makes new ones for the new window.
    press_.reset();
    positioned_.reset();
    driver_.reset();
    if (value.window != nullptr) polish();
  }
  QQuickItem::itemChange(change, value);
}

SceneAnimatedPositionedConfig SceneAnimatedPlacement::config() {
  // The motion id decides whether the origin counts: with an empty id the origin rectangle is
  // ignored and the card does not fly in.
  const bool hasOrigin = !motionId_.isEmpty();
  return SceneAnimatedPositionedConfig{
      .target = sceneRectOf(target_),
      .duration = milliseconds(std::max(0, duration_)),
      .animate = animate_,
      .animateSize = true,
      // A card sent elsewhere mid-glide goes on at the speed it had.
      .preserveVelocityOnRetarget = true,
      .motionId = hasOrigin ? std::optional(motionId_.toStdString()) : std::nullopt,
      .fromRectOverride = hasOrigin ? std::optional(sceneRectOf(origin_)) : std::nullopt,
      .onFromRectOverrideConsumed = hasOrigin ? std::function<void()>([this] { originConsumed(); }) : nullptr,
      .onCurrentRectChanged = {}};
}

void SceneAnimatedPlacement::takeChanges() {
  if (driver_ == nullptr) driver_ = SceneLaneMotionDriver::forWindow(window());
  // Outside a window there is no clock to run on; itemChange asks for another polish when a window
  // comes.
  if (driver_ == nullptr) return;
  // What starts now runs from this frame's time, not from the last one painted.
  driver_->tickToNow();
  const auto flags = SceneMotionPlatformFlags::current();
  if (!positioned_) {
    const auto environment = driver_->environment();
    positioned_ = std::make_unique<SceneAnimatedPositioned>(environment, config());
    positioned_->dependenciesChanged(driver_->layoutSize(), flags);
    press_ = std::make_unique<ScenePressOffsetPositioned>(*environment.clock);
  } else {
    // A changed window size first: the moves it brings jump while the table settles.
    positioned_->dependenciesChanged(driver_->layoutSize(), flags);
    positioned_->update(config());
  }
  press_->setPlatformFlags(flags);
  std::optional<std::pair<double, double>> pressOffset;
  // An offset of (0, 0) means no press offset, and its start time is then left out as well.
  if (pressOffsetX_ != 0 || pressOffsetY_ != 0) pressOffset = std::pair{pressOffsetX_, pressOffsetY_};
  // The two motions add up: the glide gives the rectangle and the press offset shifts it. A glide
  // at x 100 with 12 of the offset left draws the card at 112.
  press_->update(positioned_->build(), pressOffset,
                 pressOffset ? std::optional(static_cast<std::int64_t>(pressOffsetStartedAt_)) : std::nullopt);
  place();
  // Asked after everything has been updated, so a card that only jumped is not listed for frames.
  if (moving()) driver_->startMoving(this);
}

void SceneAnimatedPlacement::advanceFrame() {
  if (!positioned_ || !press_) return;
  std::optional<std::pair<double, double>> pressOffset;
  if (pressOffsetX_ != 0 || pressOffsetY_ != 0) pressOffset = std::pair{pressOffsetX_, pressOffsetY_};
  // Passing the same offset and start time does not restart the slide; only the rectangle below it
  // follows the glide. The configuration is not read here, so changed properties wait for the
  // polish.
  press_->update(positioned_->build(), pressOffset,
                 pressOffset ? std::optional(static_cast<std::int64_t>(pressOffsetStartedAt_)) : std::nullopt);
  place();
}

void SceneAnimatedPlacement::place() {
  const QRectF rect = qRectOf(press_->drawnRect());
  setPosition(rect.topLeft());
  setSize(rect.size());
  // Nothing is drawn before the first call, so that one always reports; afterwards only a changed
  // rectangle does.
  if (!drawn_ || *drawn_ != rect) {
    drawn_ = rect;
    Q_EMIT drawnRectChanged(rect);
  }
  const bool nowMoving = moving();
  // Reported at the start and the end of a motion, not per frame, and after the geometry is set,
  // so a listener told of the end finds the card at its final rectangle.
  if (nowMoving != wasMoving_) {
    wasMoving_ = nowMoving;
    Q_EMIT movingChanged();
  }
}

// The view reports every end of an origin, also the drop of one that is gone; the lane hears
// once for each motion id, when its card has landed.
void SceneAnimatedPlacement::originConsumed() {
  // The report comes after the frame, when the id may have been cleared already; then the lane
  // hears nothing. Only the last reported id is kept: reports for a, a, b signal a once and b
  // once.
  if (motionId_.isEmpty() || motionId_ == reportedMotionId_) return;
  reportedMotionId_ = motionId_;
  Q_EMIT originUsed();
}

// ---- one DON!! of a dragged group

SceneGatherPlacement::SceneGatherPlacement(QQuickItem* parent) : QQuickItem(parent) {}

SceneGatherPlacement::~SceneGatherPlacement() {
  // Same order as for a card: leave the driver's list, then drop the ease while its clock still
  // exists.
  if (driver_) driver_->forget(this);
  offset_.reset();
}

void SceneGatherPlacement::setTargetX(double value) {
  if (target_.x() == value) return;
  target_.setX(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneGatherPlacement::setTargetY(double value) {
  if (target_.y() == value) return;
  target_.setY(value);
  Q_EMIT targetChanged();
  changed();
}

void SceneGatherPlacement::setGatherX(double value) {
  if (gather_.x() == value) return;
  gather_.setX(value);
  Q_EMIT gatherChanged();
  changed();
}

void SceneGatherPlacement::setGatherY(double value) {
  if (gather_.y() == value) return;
  gather_.setY(value);
  Q_EMIT gatherChanged();
  changed();
}

void SceneGatherPlacement::setGatherStartedAt(double microseconds) {
  if (startedAt_ == microseconds) return;
  startedAt_ = microseconds;
  Q_EMIT gatherChanged();
  changed();
}

void SceneGatherPlacement::setDuration(int milliseconds) {
  if (duration_ == milliseconds) return;
  duration_ = milliseconds;
  Q_EMIT gatherChanged();
  changed();
}

bool SceneGatherPlacement::moving() const { return offset_ && offset_->running(); }

void SceneGatherPlacement::changed() {
  // Where it stands follows at once; the ease waits for the frame that takes the changes.
  place();
  if (isComponentComplete()) polish();
}

void SceneGatherPlacement::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void SceneGatherPlacement::updatePolish() { takeChanges(); }

void SceneGatherPlacement::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    // The ease runs on the clock of the window the card is shown in.
    if (driver_) driver_->forget(this);
    offset_.reset();
    driver_.reset();
    if (value.window != nullptr) polish();
  }
  QQuickItem::itemChange(change, value);
}

// Needs `offset_`, which takeChanges makes beforehand.
void SceneGatherPlacement::updateOffset() {
  std::optional<std::pair<double, double>> offset;
  std::optional<std::int64_t> start;
  // A negative start time means that no gathering is on; zero is a valid start.
  if (startedAt_ >= 0) {
    offset = std::pair{gather_.x(), gather_.y()};
    start = static_cast<std::int64_t>(startedAt_);
  }
  // Set before the update, so an ease that starts there already follows the current platform
  // setting.
  offset_->setPlatformFlags(SceneMotionPlatformFlags::current());
  offset_->update(offset, start, milliseconds(std::max(0, duration_)));
}

void SceneGatherPlacement::takeChanges() {
  if (driver_ == nullptr) driver_ = SceneLaneMotionDriver::forWindow(window());
  if (driver_ == nullptr) return;
  // What starts now runs from this frame's time, not from the last one painted.
  driver_->tickToNow();
  if (!offset_) {
    const auto environment = driver_->environment();
    // A negative duration counts as zero. The value is passed again at each update, so later
    // changes of the property also reach the ease.
    offset_ = std::make_unique<SceneGatherOffset>(*environment.clock, milliseconds(std::max(0, duration_)));
  }
  updateOffset();
  place();
  if (moving()) driver_->startMoving(this);
}

// The driver has ticked the clock already and the ease reads its progress from it, so placing the
// item is all that is left to do.
void SceneGatherPlacement::advanceFrame() { place(); }

void SceneGatherPlacement::place() {
  // Before the first polish, or after a change of window, there is no ease and the item stands at
  // its target. With a target of (300, 40) and (-20, 10) left of the offset it stands at (280,
  // 50). Only the position is set here, never the size.
  const auto [dx, dy] = offset_ ? offset_->currentOffset() : std::pair{0.0, 0.0};
  setPosition(target_ + QPointF(dx, dy));
}

}  // namespace zelk::online::game_scene::motion
