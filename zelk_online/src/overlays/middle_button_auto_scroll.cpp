/*
 * Turns a middle press into repeated scroll steps and decides when they end. Two periodic tasks
 * run while an anchor is set: one scrolls by the pointer's distance, the other polls the key state
 * for releases and presses that the window was not told of. Pointer events and polling share the
 * time of the press, and whichever sees the release first uses it up. Every ending goes through
 * stop.
 */
#include "overlays/middle_button_auto_scroll.h"

#include <QGuiApplication>

#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zelk::online::overlays {
namespace {

// A plain flag without a count: scopes must not be nested, because the end of the inner one would
// clear it for the outer.
bool dispatching = false;

#ifdef Q_OS_WIN
class WindowsHostKeyState final : public HostKeyState {
 public:
  std::int16_t asyncKeyState(int virtualKey) override { return static_cast<std::int16_t>(GetAsyncKeyState(virtualKey)); }
};
#endif

// Without a host-wide key state, the buttons as the window last saw them: a hold still
// ends with its release inside the window; a press outside it goes unnoticed.
class WindowButtonsKeyState final : public HostKeyState {
 public:
  std::int16_t asyncKeyState(int virtualKey) override {
    const bool down = virtualKey == middleButtonVirtualKey && (QGuiApplication::mouseButtons() & Qt::MiddleButton);
    // The pressed-since bit is never set here, so watchTick recognises a new press only by the
    // change from up to down.
    return static_cast<std::int16_t>(down ? keyDownBit : 0);
  }
};

}  // namespace

std::unique_ptr<HostKeyState> platformHostKeyState() {
#ifdef Q_OS_WIN
  return std::make_unique<WindowsHostKeyState>();
#else
  return std::make_unique<WindowButtonsKeyState>();
#endif
}

bool middleButtonAutoScrollDispatching() { return dispatching; }

AutoScrollDispatchScope::AutoScrollDispatchScope() { dispatching = true; }
AutoScrollDispatchScope::~AutoScrollDispatchScope() { dispatching = false; }

// A distance of 12 gives 0, 62 gives (62 - 12) * 0.12 = 6 and -62 gives -6, for each tick.
double autoScrollComponent(double distance) {
  if (std::abs(distance) <= autoScrollDeadZone) return 0.0;
  const double step = (std::abs(distance) - autoScrollDeadZone) * autoScrollFactor;
  return distance < 0 ? -step : step;
}

MiddleButtonAutoScroll::MiddleButtonAutoScroll(Scheduler& scheduler, HostKeyState& keys,
                                               std::function<void(QPointF, QPointF)> scroll)
    : scheduler_(scheduler), keys_(keys), scroll_(std::move(scroll)) {}

void MiddleButtonAutoScroll::pointerDown(QPointF position, bool middleButton) {
  if (middleButton && !anchor_) {
    start(position);
    return;
  }
  // A press of any button ends a running scroll; a middle one does not start the next at once.
  if (anchor_) stop();
}

void MiddleButtonAutoScroll::pointerPosition(QPointF position) {
  if (anchor_) pointer_ = position;
}

void MiddleButtonAutoScroll::pointerUp() {
  if (!anchor_ || !pressedAt_) return;
  const auto pressedAt = *pressedAt_;
  // Used up by the first release, so after a short click later releases are ignored.
  pressedAt_.reset();
  if (heldLongEnough(pressedAt)) stop();
}

bool MiddleButtonAutoScroll::heldLongEnough(std::chrono::steady_clock::time_point pressedAt) const {
  return scheduler_.monotonicNow() - pressedAt >= autoScrollHoldThreshold;
}

void MiddleButtonAutoScroll::start(QPointF position) {
  anchor_ = position;
  pointer_ = position;
  pressedAt_ = scheduler_.monotonicNow();
  tick_ = scheduler_.periodic(autoScrollTickInterval, [this] { tick(); });
  // The first read clears the pressed-since mark of the press that started it.
  (void)keys_.asyncKeyState(middleButtonVirtualKey);
  seenDown_ = true;
  watch_ = scheduler_.periodic(autoScrollTickInterval, [this] { watchTick(); });
  if (changed) changed();
}

void MiddleButtonAutoScroll::watchTick() {
  const auto state = static_cast<std::uint16_t>(keys_.asyncKeyState(middleButtonVirtualKey));
  const bool down = (state & keyDownBit) != 0;
  const bool pressedSince = (state & keyPressedSinceBit) != 0;
  // A release after 350 ms stops the scroll, one after 120 ms leaves it running.
  if (seenDown_ && !down) {
    const auto pressedAt = pressedAt_;
    pressedAt_.reset();
    if (pressedAt && heldLongEnough(*pressedAt)) {
      stop();
      return;
    }
  }
  // Catches the next press, even one that began and ended between two polls where the host reports
  // it.
  if ((pressedSince || (down && !seenDown_)) && anchor_) {
    stop();
    return;
  }
  seenDown_ = down;
}

void MiddleButtonAutoScroll::tick() {
  if (!anchor_ || !pointer_) return;
  const QPointF distance = *pointer_ - *anchor_;
  const QPointF step(autoScrollComponent(distance.x()), autoScrollComponent(distance.y()));
  if (step.isNull()) return;
  AutoScrollDispatchScope scope;
  scroll_(*anchor_, step);
}

void MiddleButtonAutoScroll::stop() {
  tick_.cancel();
  watch_.cancel();
  seenDown_ = false;
  pressedAt_.reset();
  // Remembered before the reset, so that listeners find active() already false and a repeated stop
  // stays silent.
  const bool wasActive = anchor_.has_value();
  anchor_.reset();
  pointer_.reset();
  if (wasActive && changed) changed();
}

}  // namespace zelk::online::overlays
