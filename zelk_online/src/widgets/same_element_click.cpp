/*
 * Turns mouse and touch input on an item into taps, secondary taps and long presses. The region
 * forwards events to a logic object that keeps the pressed button, long-press origin, timer and
 * fired mark per pointer, and its hooks come back as the region's signals. A press fills that
 * state and the release consumes it; a lost grab or cancelled touch clears it without a click.
 */
#include "widgets/same_element_click.h"

#include <QLineF>
#include <QMetaMethod>
#include <QPointingDevice>

namespace zelk::online {
namespace {

// Each region's constructor reads this once, so it must be set before the region is made, and the
// scheduler must outlive the region's use of it.
Scheduler* schedulerForTesting = nullptr;

}  // namespace

void SameElementClickLogic::pointerDown(int pointer, int buttons, bool touchOrStylus, QPointF position) {
  // Only a single left or right button is recorded; a mask such as 3 (both) or 4 (middle) adds no
  // entry.
  if (buttons == 1 || buttons == 2) pressedButtons_.insert(pointer, buttons);
  if (longPressEnabled_ && hooks_.onLongPress && buttons == 1 && touchOrStylus) {
    longPressOrigins_.insert(pointer, position);
    longPressTimers_.erase(pointer);
    longPressTimers_[pointer] = scheduler_.singleShot(longPressDuration_, [this, pointer] {
      const auto origin = longPressOrigins_.constFind(pointer);
      // Checked when the timer fires, since the origin may have been dropped by a move and the
      // region may have moved or shrunk.
      if (origin == longPressOrigins_.cend() || !hooks_.inside(*origin)) return;
      // Copied and marked before the hook runs: a handler may cause the press to be cancelled,
      // which would invalidate the iterator, and the mark makes the later release no tap.
      const QPointF at = *origin;
      longPressed_.insert(pointer);
      hooks_.onLongPress(at);
    });
  }
}

void SameElementClickLogic::pointerMove(int pointer, QPointF position) {
  const auto origin = longPressOrigins_.constFind(pointer);
  // Moving by (12, 16) is a distance of 20 and ends the long press; exactly 18 does not. The
  // pressed button stays recorded, so a release inside still taps.
  if (origin != longPressOrigins_.cend() && QLineF(*origin, position).length() > longPressMoveLimit) {
    cancelLongPress(pointer);
  }
}

void SameElementClickLogic::pointerUp(int pointer, QPointF position) {
  // The pointer's state is removed before any hook runs, so a handler that cancels everything
  // finds nothing left of this press. An unknown pointer yields 0 and is ignored.
  const int buttons = pressedButtons_.take(pointer);
  const bool longPressFired = longPressed_.remove(pointer);
  cancelLongPress(pointer);
  if (longPressFired || buttons == 0 || !hooks_.inside(position)) return;
  if (buttons == 1) {
    if (hooks_.onTap) hooks_.onTap();
  } else {
    if (hooks_.onSecondaryTap) hooks_.onSecondaryTap();
    if (hooks_.onSecondaryTapUp) hooks_.onSecondaryTapUp(position);
  }
}

void SameElementClickLogic::pointerCancel(int pointer) {
  pressedButtons_.remove(pointer);
  longPressed_.remove(pointer);
  cancelLongPress(pointer);
}

void SameElementClickLogic::cancelAll() {
  longPressTimers_.clear();
  longPressOrigins_.clear();
  pressedButtons_.clear();
  longPressed_.clear();
}

void SameElementClickLogic::cancelLongPress(int pointer) {
  longPressTimers_.erase(pointer);
  longPressOrigins_.remove(pointer);
}

SameElementClickRegion::SameElementClickRegion(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
  setAcceptTouchEvents(true);
  logic_ = std::make_unique<SameElementClickLogic>(
      SameElementClickLogic::Hooks{
          .inside = [this](QPointF scene) {
            if (window() == nullptr || width() <= 0 || height() <= 0) return false;
            // Mapping the point into the item, rather than the item into the scene, keeps the test
            // exact for a rotated or scaled region.
            return QRectF(0, 0, width(), height()).contains(mapFromScene(scene));
          },
          .onTap = [this] { Q_EMIT tap(); },
          .onSecondaryTap = [this] { Q_EMIT secondaryTap(); },
          .onSecondaryTapUp = [this](QPointF point) { Q_EMIT secondaryTapUp(point); },
          .onLongPress = [this](QPointF origin) { Q_EMIT longPress(origin); },
      },
      schedulerForTesting != nullptr ? *schedulerForTesting : QtEventLoopScheduler::instance());
}

SameElementClickRegion::~SameElementClickRegion() { logic_->cancelAll(); }

void SameElementClickRegion::setSchedulerForTesting(Scheduler* scheduler) { schedulerForTesting = scheduler; }

void SameElementClickRegion::setLongPressDuration(int milliseconds) {
  longPressDuration_ = std::chrono::milliseconds(milliseconds);
  // A press already under way keeps the delay its timer was started with.
  logic_->setLongPressDuration(longPressDuration_);
  Q_EMIT longPressDurationChanged();
}

// A long press is only tracked when someone listens for it.
void SameElementClickRegion::syncLongPressWanted() {
  logic_->setLongPressEnabled(isSignalConnected(QMetaMethod::fromSignal(&SameElementClickRegion::longPress)));
}

namespace {

int buttonMask(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons.testFlag(Qt::LeftButton)) mask |= 1;
  if (buttons.testFlag(Qt::RightButton)) mask |= 2;
  if (buttons.testFlag(Qt::MiddleButton)) mask |= 4;
  return mask;
}

int pointerOf(QPointerEvent* event) { return event->pointCount() > 0 ? static_cast<int>(event->point(0).id()) : 0; }

}  // namespace

void SameElementClickRegion::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Asked at every press because listeners can come and go, and before pointerDown, which reads
  // the flag.
  syncLongPressWanted();
  const bool stylus = event->pointingDevice() != nullptr &&
                      event->pointingDevice()->type() == QInputDevice::DeviceType::Stylus;
  logic_->pointerDown(pointerOf(event), buttonMask(event->buttons()), stylus, event->scenePosition());
  setPrimaryPressed(event->buttons() == Qt::LeftButton);
}

void SameElementClickRegion::setPrimaryPressed(bool pressed) {
  if (pressed == primaryPressed_) return;
  primaryPressed_ = pressed;
  Q_EMIT primaryPressedChanged();
}

void SameElementClickRegion::mouseMoveEvent(QMouseEvent* event) {
  logic_->pointerMove(pointerOf(event), event->scenePosition());
}

void SameElementClickRegion::mouseReleaseEvent(QMouseEvent* event) {
  // The tap is emitted from here, so its handlers still see primaryPressed as true.
  logic_->pointerUp(pointerOf(event), event->scenePosition());
  setPrimaryPressed(false);
}

void SameElementClickRegion::mouseUngrabEvent() {
  logic_->cancelAll();
  setPrimaryPressed(false);
}

void SameElementClickRegion::touchEvent(QTouchEvent* event) {
  event->accept();
  syncLongPressWanted();
  for (const QEventPoint& point : event->points()) {
    // The offset keeps low touch ids apart from the mouse ids used unshifted: touch 0 is stored as
    // 1000, mouse 0 as 0.
    const int pointer = 1000 + static_cast<int>(point.id());
    switch (point.state()) {
      case QEventPoint::Pressed:
        // A touch acts as the primary button and may become a long press.
        logic_->pointerDown(pointer, 1, true, point.scenePosition());
        setPrimaryPressed(true);
        break;
      case QEventPoint::Updated: logic_->pointerMove(pointer, point.scenePosition()); break;
      case QEventPoint::Released:
        logic_->pointerUp(pointer, point.scenePosition());
        setPrimaryPressed(false);
        break;
      default: break;
    }
  }
  if (event->type() == QEvent::TouchCancel) {
    logic_->cancelAll();
    setPrimaryPressed(false);
  }
}

void SameElementClickRegion::touchUngrabEvent() {
  logic_->cancelAll();
  setPrimaryPressed(false);
}

}  // namespace zelk::online
