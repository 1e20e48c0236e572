#pragma once

#include "scheduler.h"

#include <QPointF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zelk::online::overlays {

inline constexpr int middleButtonVirtualKey = 4;
inline constexpr std::uint16_t keyDownBit = 0x8000;
inline constexpr std::uint16_t keyPressedSinceBit = 0x1;
inline constexpr std::chrono::milliseconds autoScrollTickInterval{16};
inline constexpr std::chrono::milliseconds autoScrollHoldThreshold{300};
inline constexpr double autoScrollDeadZone = 12.0;
inline constexpr double autoScrollFactor = 0.12;
inline constexpr int autoScrollMarkerDiameter = 20;
inline constexpr unsigned autoScrollMarkerColor = 0xDD202422;

// The host's asynchronous state of a key, as a signed 16-bit value: the down bit
// 0x8000 and the pressed-since-the-last-read bit 0x1.
class HostKeyState {
 public:
  virtual ~HostKeyState() = default;
  [[nodiscard]] virtual std::int16_t asyncKeyState(int virtualKey) = 0;
};

// On Windows the user interface library's own; elsewhere the buttons the window knows of.
[[nodiscard]] std::unique_ptr<HostKeyState> platformHostKeyState();

// True only while the auto-scroll hands one of its own scroll events to the toolkit, so
// that smooth scrolling leaves it alone.
[[nodiscard]] bool middleButtonAutoScrollDispatching();

// Sets the flag for its lifetime, also when handling the event throws.
class AutoScrollDispatchScope {
 public:
  AutoScrollDispatchScope();
  ~AutoScrollDispatchScope();
  AutoScrollDispatchScope(const AutoScrollDispatchScope&) = delete;
  AutoScrollDispatchScope& operator=(const AutoScrollDispatchScope&) = delete;
};

// One axis of a tick: nothing within the dead zone, else linear beyond it, with the sign.
[[nodiscard]] double autoScrollComponent(double distance);

// Middle-button auto-scroll: a middle press sets an anchor; while it is set, every tick
// scrolls what lies under the anchor by a step that grows with the pointer's distance.
// A click keeps it running until the next press; a hold ends with its release, also one
// outside the window, which the host's key state reveals.
class MiddleButtonAutoScroll {
 public:
  // `scroll` gets the anchor and the step (a positive y scrolls down).
  MiddleButtonAutoScroll(Scheduler& scheduler, HostKeyState& keys,
                         std::function<void(QPointF anchor, QPointF step)> scroll);

  void pointerDown(QPointF position, bool middleButton);
  void pointerPosition(QPointF position);
  void pointerUp();

  [[nodiscard]] bool active() const { return anchor_.has_value(); }
  [[nodiscard]] std::optional<QPointF> anchor() const { return anchor_; }
  [[nodiscard]] bool timersRunning() const { return tick_.isHeld() || watch_.isHeld(); }
  // Called when the anchor is set or cleared.
  std::function<void()> changed;

  void stop();

 private:
  void start(QPointF position);
  void tick();
  void watchTick();
  [[nodiscard]] bool heldLongEnough(std::chrono::steady_clock::time_point pressedAt) const;

  Scheduler& scheduler_;
  HostKeyState& keys_;
  std::function<void(QPointF, QPointF)> scroll_;
  std::optional<QPointF> anchor_;
  std::optional<QPointF> pointer_;
  std::optional<std::chrono::steady_clock::time_point> pressedAt_;
  bool seenDown_ = false;
  ScheduledTask tick_;
  ScheduledTask watch_;
};

}  // namespace zelk::online::overlays
