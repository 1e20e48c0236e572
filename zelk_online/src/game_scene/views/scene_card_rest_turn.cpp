/*
 * Turns a card between upright and a quarter turn by computing its position from the shared frame
 * clock, so a late or skipped frame does not slow the turn. Every changed input goes through
 * inputChanged, which picks one of three sources: a fixed turn, the plain rested flag or a running
 * animation. The last is then driven by advance until its progress reaches 1.
 */
#include "game_scene/views/scene_card_rest_turn.h"

#include <algorithm>

#include "game_scene/views/scene_frame_clock.h"

namespace zelk::online::game_scene::views {

SceneCardRestTurn::SceneCardRestTurn(QObject* parent) : QObject(parent) {}

void SceneCardRestTurn::setAnimationId(int id) {
  if (animationId_ == id) return;
  animationId_ = id;
  inputChanged();
}

void SceneCardRestTurn::setTowardsRested(bool value) {
  if (towardsRested_ == value) return;
  towardsRested_ = value;
  inputChanged();
}

void SceneCardRestTurn::setStartedAt(double microseconds) {
  if (startedAt_ == microseconds) return;
  startedAt_ = microseconds;
  inputChanged();
}

void SceneCardRestTurn::setStartValue(double value) {
  if (startValue_ == value) return;
  startValue_ = value;
  inputChanged();
}

void SceneCardRestTurn::setDuration(int milliseconds) {
  if (duration_ == milliseconds) return;
  duration_ = milliseconds;
  inputChanged();
}

void SceneCardRestTurn::setRested(bool rested) {
  if (rested_ == rested) return;
  rested_ = rested;
  inputChanged();
  // turning also reads rested_, so it can change while value_ stays the same.
  Q_EMIT valueChanged();
}

void SceneCardRestTurn::setFixedTurn(double turn) {
  if (fixedTurn_ == turn) return;
  fixedTurn_ = turn;
  inputChanged();
  Q_EMIT valueChanged();
}

double SceneCardRestTurn::angle() const {
  if (fixedTurn_ >= 0) return std::clamp(fixedTurn_, 0.0, 1.0) * 90;
  // value_ stays linear and is eased only here; a fixed turn is not eased, so 0.5 gives 45
  // degrees.
  return easeInOutCubic(value_) * 90;
}

std::optional<SceneCardRestAnimation> SceneCardRestTurn::animation() const {
  if (animationId_ < 0) return std::nullopt;
  return SceneCardRestAnimation{
      .id = animationId_,
      .direction = towardsRested_ ? SceneCardRestAnimationDirection::toRested : SceneCardRestAnimationDirection::toActive,
      .startedAt = microseconds(static_cast<std::int64_t>(startedAt_)),
      .startValue = startValue_ >= 0 ? std::optional<double>(startValue_) : std::nullopt};
}

void SceneCardRestTurn::inputChanged() {
  Q_EMIT inputsChanged();
  const auto current = animation();
  // value_ is left alone, as angle reads the fixed turn. Forgetting the animation makes it
  // synchronise again once the fixed turn is cleared, at the place the clock then gives.
  if (fixedTurn_ >= 0) {
    synchronisedWith_.reset();
    setRunning(false);
    return;
  }
  if (!current) {
    synchronisedWith_.reset();
    setRunning(false);
    // Without an animation the card jumps straight to its end position.
    setValue(rested_ ? 1 : 0);
    return;
  }
  // A rebuild with the same running animation leaves it alone.
  if (synchronisedWith_ && synchronisedWith_->sameAs(*current) && running_) return;
  synchronise();
}

void SceneCardRestTurn::synchronise() {
  const auto current = animation();
  synchronisedWith_ = current;
  if (!current) return;
  const auto now = SceneFrameClock::instance().now();
  setValue(sceneCardRestTurnAt(*current, durationValue(), now));
  // A start ahead keeps running too: `advance` holds the start value until then.
  setRunning(sceneCardRestProgress(*current, durationValue(), now) < 1);
}

void SceneCardRestTurn::advance() {
  if (!running_ || !synchronisedWith_) return;
  const auto current = animation();
  // A changed animation id drops a delayed start that belonged to the old one.
  if (!current || !current->sameAs(*synchronisedWith_)) {
    synchronise();
    return;
  }
  const auto now = SceneFrameClock::instance().now();
  setValue(sceneCardRestTurnAt(*current, durationValue(), now));
  // The value is set first, so the turn has its last position before the frames stop.
  if (sceneCardRestProgress(*current, durationValue(), now) >= 1) setRunning(false);
}

void SceneCardRestTurn::setValue(double value) {
  if (value_ == value) return;
  value_ = value;
  Q_EMIT valueChanged();
}

void SceneCardRestTurn::setRunning(bool running) {
  if (running_ == running) return;
  running_ = running;
  Q_EMIT runningChanged();
  // turning depends on running_ too but is announced by valueChanged.
  Q_EMIT valueChanged();
}

}  // namespace zelk::online::game_scene::views
