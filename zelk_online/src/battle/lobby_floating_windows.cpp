/*
 * Computes window boxes and drives one window's entry through opening and closing. toggle, open
 * and close set the flags and hand the movement to animateTo, whose future completes when the
 * motion ends or is replaced. A kept window only fades to 0 on closing, while a removable one runs
 * performClose, which drops the entry after the motion. generation_ tells successive entries
 * apart, and alive_ tells suspended work whether the object still exists.
 */
#include "battle/lobby_floating_windows.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zelk::online::battle {

namespace floating_window_detail {

// A box of 1050 by 700 with a design width of 1500 gives scale 0.7 and a design height of 1000.
// With a box width of 0 the scale is 0, so the height is passed through instead of being divided
// by it.
ScaledWindowContent scaledContent(double boxWidth, double boxHeight, double designWidth) {
  ScaledWindowContent content{.boxWidth = boxWidth, .boxHeight = boxHeight, .designWidth = designWidth};
  content.scale = boxWidth / designWidth;
  content.designHeight = boxWidth > 0 ? boxHeight / content.scale : boxHeight;
  return content;
}

QVariantMap scaledContentMap(const ScaledWindowContent& content) {
  return {{QStringLiteral("boxWidth"), content.boxWidth},         {QStringLiteral("boxHeight"), content.boxHeight},
          {QStringLiteral("designWidth"), content.designWidth},   {QStringLiteral("designHeight"), content.designHeight},
          {QStringLiteral("scale"), content.scale}};
}

}  // namespace floating_window_detail

BattleWindowSize battleWindowSize(double windowWidth, double windowHeight) {
  return {std::max(0.0, 0.4 * windowWidth), std::max(0.0, windowHeight - 48)};
}

ScaledWindowContent rankWindowContent(double windowWidth, double windowHeight) {
  const auto box = battleWindowSize(windowWidth, windowHeight);
  return floating_window_detail::scaledContent(box.width, box.height, rankWindowDesignWidth);
}

ScaledWindowContent profileWindowContent(double windowWidth, double windowHeight) {
  return floating_window_detail::scaledContent(std::max(0.0, 0.7 * windowWidth), std::max(0.0, windowHeight - 48),
                                               profileWindowDesignWidth);
}

LobbyFloatingWindow::LobbyFloatingWindow(QObject* parent) : QObject(parent) {
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setProgress(value.toDouble()); });
  connect(&animation_, &QVariantAnimation::finished, this, &LobbyFloatingWindow::finishMotion);
}

LobbyFloatingWindow::~LobbyFloatingWindow() {
  *alive_ = false;
  animation_.stop();
}

void LobbyFloatingWindow::setKeptWhenClosed(bool kept) {
  if (kept == keptWhenClosed_) return;
  keptWhenClosed_ = kept;
  Q_EMIT changed();
}

void LobbyFloatingWindow::setProgress(double value) {
  if (value == progress_) return;
  progress_ = value;
  Q_EMIT progressChanged();
}

void LobbyFloatingWindow::finishMotion() {
  if (!motion_) return;
  // motion_ is emptied before the promise is resolved, because the waiter may start another motion
  // that fills it again.
  auto done = std::move(*motion_);
  motion_.reset();
  done.resolve();
}

Future<void> LobbyFloatingWindow::animateTo(double target) {
  // The motion it replaces counts as ended: its waiter goes on.
  animation_.stop();
  // Stopping a QVariantAnimation early does not emit finished, so the old promise has to be
  // completed by hand.
  finishMotion();
  const auto full = target > progress_ ? floatingWindowOpenDuration : floatingWindowCloseDuration;
  // Time shrinks with the distance left: from 0.5 down to 0 takes 90 ms, from 0.25 up to 1 takes
  // 195 ms.
  const auto duration = static_cast<int>(std::abs(target - progress_) * static_cast<double>(full.count()));
  // Already at the target, or less than a millisecond away: the value jumps and there is nothing
  // to wait for.
  if (duration <= 0) {
    setProgress(target);
    return Future<void>::ready();
  }
  motion_.emplace();
  auto waiting = motion_->future();
  animation_.setStartValue(progress_);
  animation_.setEndValue(target);
  animation_.setDuration(duration);
  animation_.start();
  return waiting;
}

void LobbyFloatingWindow::toggle() {
  if (!present_) {
    present_ = true;
    wanted_ = true;
    ++generation_;
    setProgress(0);
    Q_EMIT changed();
    (void)animateTo(1);
    return;
  }
  requestClose();
}

void LobbyFloatingWindow::open() {
  wanted_ = true;
  if (present_) {
    Q_EMIT changed();
    (void)animateTo(1);
    return;
  }
  present_ = true;
  const int generation = ++generation_;
  setProgress(0);
  Q_EMIT changed();
  // The content is built in this turn; its motion starts once it has been laid out.
  QPointer<LobbyFloatingWindow> self(this);
  // In between, a close or removal clears wanted_, and a newer entry changes the generation; in
  // either case this start must not run.
  QTimer::singleShot(0, this, [self, generation] {
    if (self && self->present_ && self->generation_ == generation && self->wanted_) (void)self->animateTo(1);
  });
}

void LobbyFloatingWindow::requestClose() { (void)close(); }

Future<void> LobbyFloatingWindow::close() {
  // present_ stays true on this path, so the next open reuses the entry. Neither closing_ nor
  // closeFinished is involved.
  if (keptWhenClosed_) {
    wanted_ = false;
    Q_EMIT changed();
    if (!present_) return Future<void>::ready();
    return animateTo(0);
  }
  if (closing_) return *closing_;
  auto running = performClose();
  if (running.isDone()) return running;
  closing_ = running;
  Q_EMIT changed();
  auto alive = alive_;
  // The callback holds its own copy of the flag because this may be gone when it runs. The
  // isSameAs test keeps it from clearing a later close.
  running.then([this, alive, running](const Future<void>&) {
    if (!*alive || !closing_ || !closing_->isSameAs(running)) return;
    closing_.reset();
    Q_EMIT changed();
  });
  return running;
}

Future<void> LobbyFloatingWindow::performClose() {
  if (!present_) co_return;
  auto alive = alive_;
  // If the entry is removed and another inserted before the wait ends, present_ is true again but
  // the number differs, and the new entry stays.
  const int generation = generation_;
  wanted_ = false;
  co_await animateTo(0);
  // The object may have been destroyed during the wait, so the flag held by this frame is read
  // before any member.
  if (!*alive) co_return;
  if (present_ && generation_ == generation) {
    present_ = false;
    Q_EMIT changed();
  }
  Q_EMIT closeFinished();
}

void LobbyFloatingWindow::removeImmediately() {
  animation_.stop();
  // Lets a close that is waiting for the motion go on instead of hanging.
  finishMotion();
  const bool was = present_ || wanted_;
  present_ = false;
  wanted_ = false;
  setProgress(0);
  if (was) Q_EMIT changed();
}

QVariantMap LobbyFloatingWindow::battleSize(double windowWidth, double windowHeight) const {
  const auto size = battleWindowSize(windowWidth, windowHeight);
  return {{QStringLiteral("width"), size.width}, {QStringLiteral("height"), size.height}};
}

QVariantMap LobbyFloatingWindow::rankContent(double windowWidth, double windowHeight) const {
  return floating_window_detail::scaledContentMap(rankWindowContent(windowWidth, windowHeight));
}

QVariantMap LobbyFloatingWindow::profileContent(double windowWidth, double windowHeight) const {
  return floating_window_detail::scaledContentMap(profileWindowContent(windowWidth, windowHeight));
}

}  // namespace zelk::online::battle
