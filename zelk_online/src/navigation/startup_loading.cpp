/*
 * Sizes and turns the loading view and steers the hand-off from it to the content. The hand-off
 * value runs from 0 (loading) to 1 (revealed), and the overlay stays shown until the reveal
 * finishes or is skipped for reduced motion.
 */
#include "navigation/startup_loading.h"

#include "navigation/app_version.h"
#include "widgets/platform_motion.h"

#include <algorithm>

namespace zelk::online {

StartupLoadingSizes startupLoadingSizes(double width, double height) {
  const double side = std::min(width, height);
  // For 400 by 800 the side is 400, giving a title of 64 and a second size of 19.2. For 1280 by
  // 720, 115.2 is cut to 96 and 28.8 to 28.
  const double title = std::clamp(side * 0.16, 58.0, 96.0);
  return StartupLoadingSizes{title, std::clamp(title * 0.3, 18.0, 28.0)};
}

QString StartupLoadingLayout::versionLabel() const { return appGameVersionLabel(); }

StartupLoadingTurn::StartupLoadingTurn(QObject* parent) : QObject(parent) {
  timer_.setInterval(stepMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = angle_ + stepDegrees >= 360 ? 0 : angle_ + stepDegrees;
    Q_EMIT angleChanged();
  });
}

void StartupLoadingTurn::setRunning(bool running) {
  if (running == timer_.isActive()) return;
  if (running) {
    timer_.start();
  } else {
    timer_.stop();
  }
  Q_EMIT runningChanged();
}

// The platform's wish is the default, so that every hand-off honours it
// without each view asking.
StartupHandoffController::StartupHandoffController(QObject* parent)
    : QObject(parent), reducedMotion_(platformRequestsReducedMotion()) {}

// Until this point setLoading only records its state, so the first value is set here without a
// reveal.
void StartupHandoffController::componentComplete() {
  complete_ = true;
  value_ = loading_ ? 0.0 : 1.0;
  Q_EMIT valueChanged();
  setOverlayShown(loading_);
}

void StartupHandoffController::setLoading(bool loading) {
  if (loading == loading_) return;
  loading_ = loading;
  Q_EMIT loadingChanged();
  if (!complete_) return;
  if (loading_) {
    setRevealing(false);
    setValue(0.0);
    setOverlayShown(true);
  } else if (reducedMotion_) {
    settle();
  } else {
    // Back to 0 before revealing is announced, so the reveal starts from the beginning.
    setValue(0.0);
    setRevealing(true);
  }
}

void StartupHandoffController::setReducedMotion(bool reduced) {
  if (reduced == reducedMotion_) return;
  reducedMotion_ = reduced;
  Q_EMIT reducedMotionChanged();
  // Asking for reduced motion in the middle of a reveal ends it at once.
  if (complete_ && reducedMotion_ && !loading_ && value_ != 1.0) settle();
}

void StartupHandoffController::setValue(double value) {
  if (value == value_) return;
  value_ = value;
  Q_EMIT valueChanged();
}

void StartupHandoffController::revealFinished() {
  // A finish that arrives after loading began again, or after settle() hid the overlay, must not
  // change the state.
  if (loading_ || !overlayShown_) return;
  setValue(1.0);
  setRevealing(false);
  setOverlayShown(false);
}

void StartupHandoffController::settle() {
  setRevealing(false);
  setValue(1.0);
  setOverlayShown(false);
}

void StartupHandoffController::setOverlayShown(bool shown) {
  if (shown == overlayShown_) return;
  overlayShown_ = shown;
  Q_EMIT overlayShownChanged();
}

void StartupHandoffController::setRevealing(bool revealing) {
  if (revealing == revealing_) return;
  revealing_ = revealing;
  Q_EMIT revealingChanged();
}

}  // namespace zelk::online
