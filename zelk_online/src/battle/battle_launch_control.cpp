/*
 * Drives the opening and closing of the mode panel and works out where the panel and the private
 * format row stand. Opening gives the overlay a new entry id, and runTo() moves progress_ towards
 * 1; closing runs it back to 0, and finishClose() then clears the id and resolves the promise in
 * closing_. Callers that ask to close during a running close share its future. The two sizing
 * functions are pure arithmetic on their arguments.
 */
#include "battle/battle_launch_control.h"

#include "widgets/zelk_button_style.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zelk::online::battle {

// In a 1000 by 800 window, a poster at x 100 and 400 wide gives a panel 440 wide, centred on 300,
// so its left edge is 80 and its height 760. Capping the width at the window first keeps the upper
// bound of the clamp from falling below 0.
QRectF modePanelPlacement(QSizeF window, QRectF poster, double fallbackWidth) {
  const double windowWidth = std::max(0.0, window.width());
  const bool measured = poster.width() > 0;
  const double width =
      std::min(measured ? modePanelPosterWidthFactor * poster.width() : std::max(0.0, fallbackWidth), windowWidth);
  const double centre = measured ? poster.center().x() : windowWidth / 2;
  const double left = std::clamp(centre - width / 2, 0.0, windowWidth - width);
  return {left, 0, width, modePanelHeightShare * std::max(0.0, window.height())};
}

double privateFormatRowWidth(double controlWidth, double widestLabel, double availableWidth) {
  // A selected segment is a filled button, the kind with the widest padding.
  const ZelkButtonLook filled;
  // With padded segments of 100 and a control of 240, the row wants 300; with only 280 available
  // it gets 280.
  const double segment = std::max(0.0, widestLabel) + filled.paddingStart + filled.paddingEnd;
  return std::min(std::max(std::max(0.0, controlWidth), 3 * segment), std::max(0.0, availableWidth));
}

namespace {

QString nextTapGroup() {
  static std::atomic<int> next{0};
  return QStringLiteral("battle-mode-tap-group-%1").arg(++next);
}

}  // namespace

BattleLaunchControlState::BattleLaunchControlState(QObject* parent)
    : QObject(parent), tapGroup_(nextTapGroup()) {
  // The animated value stays linear because slide() applies the curve afterwards; barrierOpacity()
  // reads the uncurved value.
  animation_.setEasingCurve(QEasingCurve::Linear);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setProgress(value.toDouble()); });
}

BattleLaunchControlState::~BattleLaunchControlState() {
  disconnect(closeFinish_);
  animation_.stop();
  // A close that was still running ends with the control.
  if (closing_) closing_->resolve();
}

double BattleLaunchControlState::slide() const {
  // Out fast and settle on the way up; leave slowly and speed up on the way down.
  const QEasingCurve curve(reversing_ ? QEasingCurve::InCubic : QEasingCurve::OutCubic);
  return curve.valueForProgress(progress_);
}

void BattleLaunchControlState::setProgress(double value) {
  if (value == progress_) return;
  progress_ = value;
  Q_EMIT progressChanged();
}

// A close begun at progress 0.5 takes 240 * 0.5 = 120 ms.
void BattleLaunchControlState::runTo(double target) {
  animation_.stop();
  reversing_ = target < progress_;
  const auto full = reversing_ ? modePanelCloseDuration : modePanelOpenDuration;
  // The time left is the share of the way left, as a controller runs from where it stands.
  const int duration = static_cast<int>(std::lround(static_cast<double>(full.count()) * std::abs(target - progress_)));
  if (duration <= 0) {
    setProgress(target);
    return;
  }
  animation_.setStartValue(progress_);
  animation_.setEndValue(target);
  animation_.setDuration(duration);
  animation_.start();
}

void BattleLaunchControlState::toggleModeOverlay() {
  // A press during a running close gets that same close back and does not reopen the panel.
  if (entry_ != 0) {
    (void)close();
    return;
  }
  entry_ = nextEntry_++;
  // Set directly rather than through setProgress(), so that the entry and the progress are both in
  // place before either signal goes out.
  progress_ = 0;
  Q_EMIT panelChanged();
  Q_EMIT progressChanged();
  runTo(1);
}

Future<void> BattleLaunchControlState::close() {
  if (closing_) return closing_->future();
  if (entry_ == 0) return Future<void>::ready();
  closing_.emplace();
  // The future is taken here because finishClose() moves the promise out and empties closing_.
  auto running = closing_->future();
  Q_EMIT panelChanged();
  const int entry = entry_;
  disconnect(closeFinish_);
  if (progress_ <= 0) {
    finishClose(entry);
    return running;
  }
  closeFinish_ = connect(&animation_, &QVariantAnimation::finished, this, [this, entry] { finishClose(entry); });
  runTo(0);
  return running;
}

void BattleLaunchControlState::finishClose(int entry) {
  disconnect(closeFinish_);
  // A panel removed and opened anew meanwhile is not this close's to remove.
  if (entry_ == entry) entry_ = 0;
  auto done = std::move(closing_);
  // A moved-from optional still holds a value, so the reset is what makes closing() false before
  // panelChanged. Resolving comes last, when the state is already settled.
  closing_.reset();
  Q_EMIT panelChanged();
  if (done) done->resolve();
}

void BattleLaunchControlState::removeModeOverlayImmediately() {
  // Disconnected first, so a close that is cut short can't reach finishClose(); its promise is
  // resolved below instead.
  disconnect(closeFinish_);
  animation_.stop();
  const bool wasShown = entry_ != 0;
  entry_ = 0;
  setProgress(0);
  auto done = std::move(closing_);
  closing_.reset();
  if (wasShown || done) Q_EMIT panelChanged();
  if (done) done->resolve();
}

void BattleLaunchControlState::selectModeFromPanel(const QString& mode) {
  Q_EMIT modeSelected(mode);
  (void)close();
}

void BattleClipboard::copyText(const QString& text) const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace zelk::online::battle
