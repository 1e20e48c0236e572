/*
 * Turns pointer events into commands that open or close side panels. The layer sends events either
 * to the menu swipe or to the retarget gesture of ScenePanelGestures, which supplies the host's
 * state and passes the outcome back to the host at release. Both gestures follow one pointer from
 * down to up or cancel, add up its movement, clear themselves on release and leave the decision to
 * a free function. The menu swipe weighs distance and speed, the retarget distance alone.
 */
#include "game_scene/views/scene_panel_gestures.h"

#include <QQuickWindow>

#include <cmath>

#include "widgets/release_action_items.h"

namespace zelk::online::game_scene::views {

namespace {

using std::chrono::microseconds;

constexpr microseconds velocityHorizon{100'000};
constexpr microseconds restGap{40'000};

bool swipeReaches(double distance, double speed) {
  return distance >= scenePanelSwipeDistance || speed >= scenePanelSwipeSpeed;
}

}  // namespace

void SceneVelocityTracker::add(microseconds time, QPointF position) {
  samples_.push_back({time, position});
  while (samples_.size() > 20) samples_.pop_front();
}

QPointF SceneVelocityTracker::velocity() const {
  if (samples_.size() < 2) return {};
  const Sample& newest = samples_.back();
  std::vector<Sample> recent;
  const Sample* previous = nullptr;
  for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
    if (newest.time - it->time > velocityHorizon) break;
    // A gap this long means the pointer rested, so older motion is left out. Samples at 0, 10 and
    // 60 ms leave just the one at 60, and the speed is zero.
    if (previous != nullptr && previous->time - it->time > restGap) break;
    recent.push_back(*it);
    previous = &*it;
  }
  if (recent.size() < 2) return {};
  // Seconds relative to the newest sample keep the sums small.
  double st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
  for (const Sample& sample : recent) {
    const double t = static_cast<double>((sample.time - newest.time).count()) / 1e6;
    st += t;
    sx += sample.position.x();
    sy += sample.position.y();
    stt += t * t;
    stx += t * sample.position.x();
    sty += t * sample.position.y();
  }
  const double n = static_cast<double>(recent.size());
  // Zero when the samples share one time, where no slope exists. For example, x 0 at -0.01 s and x
  // 10 at 0 s give 0.1 / 0.0001 = 1000 pixels per second.
  const double denominator = n * stt - st * st;
  if (std::abs(denominator) < 1e-12) return {};
  return {(n * stx - st * sx) / denominator, (n * sty - st * sy) / denominator};
}

std::optional<ScenePanelSide> sceneMenuSwipeTarget(QPointF offset, QPointF velocity, bool bottomUtilityAvailable) {
  const double a = std::abs(offset.x());
  const double b = std::abs(offset.y());
  const double c = std::abs(velocity.x());
  const double d = std::abs(velocity.y());
  // An axis may lead by distance or by speed, so both flags can hold at once; the horizontal one
  // is then tried first. Offset (10, -20) with velocity (50, -800) is vertical alone, 20 being
  // short of 48 but 800 past 700, and asks for the bottom utility.
  const bool horizontal = a >= scenePanelSwipeDominance * b || c >= scenePanelSwipeDominance * d;
  const bool vertical = b >= scenePanelSwipeDominance * a || d >= scenePanelSwipeDominance * c;
  if (horizontal && swipeReaches(a, c)) {
    // The offset decides the direction; velocity has a say when the offset on this axis is exactly
    // 0.
    const bool right = offset.x() != 0 ? offset.x() > 0 : velocity.x() >= 0;
    return right ? ScenePanelSide::history : ScenePanelSide::menu;
  }
  if (vertical && swipeReaches(b, d)) {
    const bool down = offset.y() != 0 ? offset.y() > 0 : velocity.y() >= 0;
    if (down) return ScenePanelSide::reveal;
    if (bottomUtilityAvailable) return ScenePanelSide::bottomUtility;
  }
  return std::nullopt;
}

std::optional<ScenePanelCommand> scenePanelRetarget(std::optional<ScenePanelSide> sideAtDown, bool closingAtDown,
                                                    QPointF offset, bool bottomUtilityAvailable) {
  if (!sideAtDown) return std::nullopt;
  const double dx = std::abs(offset.x());
  const double dy = std::abs(offset.y());
  const bool horizontalSide = *sideAtDown == ScenePanelSide::history || *sideAtDown == ScenePanelSide::menu;
  // The swipe must cover 48 along the panel's own axis and at least match the other axis; an equal
  // diagonal passes. After this the deciding offset is not 0, so not right means left and not down
  // means up.
  if (horizontalSide ? !(dx >= scenePanelSwipeDistance && dx >= dy) : !(dy >= scenePanelSwipeDistance && dy >= dx)) {
    return std::nullopt;
  }
  const bool right = offset.x() > 0;
  const bool down = offset.y() > 0;
  const auto open = [](ScenePanelSide side) { return ScenePanelCommand{side, true}; };
  const auto close = [](ScenePanelSide side) { return ScenePanelCommand{side, false}; };
  // A swipe towards the panel's side opens it again, even while it closes. A swipe away closes it,
  // or opens the opposite panel if it was already closing: history with offset (-60, 10) gives
  // close history, or open menu when closing.
  switch (*sideAtDown) {
    case ScenePanelSide::history:
      if (right) return open(ScenePanelSide::history);
      return closingAtDown ? open(ScenePanelSide::menu) : close(ScenePanelSide::history);
    case ScenePanelSide::menu:
      if (!right) return open(ScenePanelSide::menu);
      return closingAtDown ? open(ScenePanelSide::history) : close(ScenePanelSide::menu);
    case ScenePanelSide::reveal:
      if (down) return open(ScenePanelSide::reveal);
      // Without the bottom utility there is no opposite panel to open, so the close is repeated.
      return closingAtDown && bottomUtilityAvailable ? open(ScenePanelSide::bottomUtility)
                                                     : close(ScenePanelSide::reveal);
    case ScenePanelSide::bottomUtility:
      if (!down) return open(ScenePanelSide::bottomUtility);
      return closingAtDown ? open(ScenePanelSide::reveal) : close(ScenePanelSide::bottomUtility);
  }
  return std::nullopt;
}

void SceneMenuSwipeGesture::pointerDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition,
                                        bool interactionActive) {
  if (!event.primary) return;
  pointer_ = event.pointer;
  offset_ = {};
  last_ = event.scenePosition;
  tracker_.emplace();
  tracker_->add(event.timestamp, event.scenePosition);
  // Judged at the press, yet the pointer is still followed; this and blocked_ suppress the outcome
  // at release.
  startedOnReleaseTarget_ = disposition != ReleaseActionHitDisposition::empty;
  blocked_ = interactionActive;
}

void SceneMenuSwipeGesture::pointerMove(const SceneGesturePointer& event, bool interactionActive) {
  // An empty pointer_ equals no id, so moves without an accepted press are dropped too.
  if (pointer_ != event.pointer) return;
  offset_ += event.scenePosition - last_;
  last_ = event.scenePosition;
  if (tracker_) tracker_->add(event.timestamp, event.scenePosition);
  // Once set, it stays for the gesture, so a drag that ends before the release still rules out a
  // swipe.
  blocked_ = blocked_ || interactionActive;
}

std::optional<ScenePanelSide> SceneMenuSwipeGesture::pointerUp(const SceneGesturePointer& event,
                                                               bool bottomUtilityAvailable) {
  if (pointer_ != event.pointer) return std::nullopt;
  offset_ += event.scenePosition - last_;
  QPointF velocity;
  if (tracker_) {
    // The release counts as a sample, so one that comes more than 40 ms after the last move stands
    // alone and yields no speed.
    tracker_->add(event.timestamp, event.scenePosition);
    velocity = tracker_->velocity();
  }
  const bool ignored = startedOnReleaseTarget_ || blocked_;
  // Copied out because reset() clears it.
  const QPointF offset = offset_;
  reset();
  if (ignored) return std::nullopt;
  return sceneMenuSwipeTarget(offset, velocity, bottomUtilityAvailable);
}

void SceneMenuSwipeGesture::pointerCancel(int pointer) {
  if (pointer_ == pointer) reset();
}

// last_ may keep its old value, as the next accepted press sets it before it is used.
void SceneMenuSwipeGesture::reset() {
  pointer_.reset();
  offset_ = {};
  tracker_.reset();
  startedOnReleaseTarget_ = false;
  blocked_ = false;
}

void ScenePanelRetargetGesture::pointerDown(const SceneGesturePointer& event, std::optional<ScenePanelSide> side,
                                            bool closing) {
  if (!event.primary) return;
  pointer_ = event.pointer;
  // Side and closing state are kept from the press, so a panel change during the swipe does not
  // alter what it means.
  side_ = side;
  closingAtDown_ = closing;
  offset_ = {};
  last_ = event.scenePosition;
}

void ScenePanelRetargetGesture::pointerMove(const SceneGesturePointer& event) {
  if (pointer_ != event.pointer) return;
  if (side_) offset_ += event.scenePosition - last_;
  last_ = event.scenePosition;
}

std::optional<ScenePanelCommand> ScenePanelRetargetGesture::pointerUp(const SceneGesturePointer& event,
                                                                      bool bottomUtilityAvailable) {
  if (pointer_ != event.pointer) return std::nullopt;
  if (side_) offset_ += event.scenePosition - last_;
  const auto side = side_;
  const bool closing = closingAtDown_;
  const QPointF offset = offset_;
  reset();
  return scenePanelRetarget(side, closing, offset, bottomUtilityAvailable);
}

void ScenePanelRetargetGesture::pointerCancel(int pointer) {
  if (pointer_ == pointer) reset();
}

void ScenePanelRetargetGesture::reset() {
  pointer_.reset();
  side_.reset();
  closingAtDown_ = false;
  offset_ = {};
}

void ScenePanelGestures::setBottomUtilityAvailable(bool available) {
  if (bottomUtilityAvailable_ == available) return;
  bottomUtilityAvailable_ = available;
  Q_EMIT changed();
}

void ScenePanelGestures::menuSwipeDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition) {
  menuSwipe_.pointerDown(event, disposition, host_ != nullptr && host_->interactionActive());
}

void ScenePanelGestures::menuSwipeMove(const SceneGesturePointer& event) {
  menuSwipe_.pointerMove(event, host_ != nullptr && host_->interactionActive());
}

void ScenePanelGestures::menuSwipeUp(const SceneGesturePointer& event) {
  const auto side = menuSwipe_.pointerUp(event, bottomUtilityAvailable_);
  if (side && host_ != nullptr) host_->openPanel(*side);
}

void ScenePanelGestures::retargetDown(const SceneGesturePointer& event) {
  if (host_ == nullptr) return;
  retarget_.pointerDown(event, host_->currentPanel(), host_->panelClosing());
}

void ScenePanelGestures::retargetUp(const SceneGesturePointer& event) {
  // Runs before the host is checked, so the gesture ends even without one.
  const auto command = retarget_.pointerUp(event, bottomUtilityAvailable_);
  if (!command || host_ == nullptr) return;
  if (command->open) {
    host_->openPanel(command->side);
  } else {
    host_->closePanel(command->side);
  }
}

void ScenePanelGestureLayer::setGestures(ScenePanelGestures* gestures) {
  if (gestures_ == gestures) return;
  gestures_ = gestures;
  Q_EMIT gesturesChanged();
}

void ScenePanelGestureLayer::watchPointer(const SceneGesturePointer& pointer) {
  if (gestures_ == nullptr) return;
  switch (pointer.phase) {
    case SceneGesturePhase::down:
      if (retargeter_) {
        gestures_->retargetDown(pointer);
      } else {
        // The hit test starts at the window's root so that it can cover items outside this layer;
        // without a window the layer itself serves.
        QQuickItem* root = window() != nullptr ? window()->contentItem() : this;
        gestures_->menuSwipeDown(pointer, releaseActionHitDisposition(root, pointer.scenePosition));
      }
      break;
    case SceneGesturePhase::move:
      retargeter_ ? gestures_->retargetMove(pointer) : gestures_->menuSwipeMove(pointer);
      break;
    case SceneGesturePhase::up:
      retargeter_ ? gestures_->retargetUp(pointer) : gestures_->menuSwipeUp(pointer);
      break;
    case SceneGesturePhase::cancel:
      retargeter_ ? gestures_->retargetCancel(pointer.pointer) : gestures_->menuSwipeCancel(pointer.pointer);
      break;
  }
}

}  // namespace zelk::online::game_scene::views
