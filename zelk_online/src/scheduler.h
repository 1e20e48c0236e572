#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include <QDateTime>
#include <QPointer>

class QQuickWindow;

namespace zelk::online {

// A task handed to a scheduler. The handle owns it: destroying or reassigning the
// handle cancels a task that has not run yet (and stops a periodic one), so an
// object that keeps its handles never sees a task run after its end.
class ScheduledTask {
 public:
  ScheduledTask() = default;
  explicit ScheduledTask(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ScheduledTask(const ScheduledTask&) = delete;
  ScheduledTask& operator=(const ScheduledTask&) = delete;
  ScheduledTask(ScheduledTask&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  ScheduledTask& operator=(ScheduledTask&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  ~ScheduledTask() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }
  [[nodiscard]] bool isHeld() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// The one source of time for the client's logic: the current time, the next
// turn of the event loop, timers and "after the next frame". Production runs it
// on Qt's event loop; tests drive a manual clock instead, so that a 15-second
// heartbeat is checked without waiting 15 seconds.
class Scheduler {
 public:
  using Clock = std::chrono::system_clock;
  using Task = std::function<void()>;

  virtual ~Scheduler() = default;

  [[nodiscard]] virtual Clock::time_point now() const = 0;
  // For measuring durations: never jumps with the wall clock.
  [[nodiscard]] virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;

  [[nodiscard]] virtual ScheduledTask postToNextTurn(Task task) = 0;
  // After the current task and ahead of every timer and input event already waiting, so
  // that nothing reacts to the world as it was before the task ran.
  [[nodiscard]] virtual ScheduledTask postAheadOfInput(Task task) { return postToNextTurn(std::move(task)); }
  [[nodiscard]] virtual ScheduledTask singleShot(std::chrono::milliseconds delay, Task task) = 0;
  [[nodiscard]] virtual ScheduledTask periodic(std::chrono::milliseconds interval, Task task) = 0;
  [[nodiscard]] virtual ScheduledTask afterNextFrame(Task task) = 0;
};

// The scheduler's current time as Qt holds it, to the millisecond (Qt 6.4's own
// conversion from a time point needs a newer standard library than ours).
[[nodiscard]] inline QDateTime nowUtc(const Scheduler& scheduler) {
  const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(scheduler.now().time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), Qt::UTC);
}

// The scheduler of the running application, on Qt's event loop. Frames are
// those of the window given to setFrameWindow; without one, "after the next
// frame" means after one frame interval.
class QtEventLoopScheduler : public Scheduler {
 public:
  QtEventLoopScheduler();
  ~QtEventLoopScheduler() override;
  QtEventLoopScheduler(const QtEventLoopScheduler&) = delete;
  QtEventLoopScheduler& operator=(const QtEventLoopScheduler&) = delete;

  void setFrameWindow(QQuickWindow* window);

  [[nodiscard]] Clock::time_point now() const override;
  [[nodiscard]] std::chrono::steady_clock::time_point monotonicNow() const override;
  [[nodiscard]] ScheduledTask postToNextTurn(Task task) override;
  // A queued call: the event loop delivers posted calls before timers and window-system
  // input, whereas input may overtake a zero timer.
  [[nodiscard]] ScheduledTask postAheadOfInput(Task task) override;
  [[nodiscard]] ScheduledTask singleShot(std::chrono::milliseconds delay, Task task) override;
  [[nodiscard]] ScheduledTask periodic(std::chrono::milliseconds interval, Task task) override;
  [[nodiscard]] ScheduledTask afterNextFrame(Task task) override;

  // The process's scheduler, created on first use on the thread that runs the event loop.
  [[nodiscard]] static QtEventLoopScheduler& instance();

 private:
  ScheduledTask startTimer(std::chrono::milliseconds interval, bool repeat, Task task);

  QPointer<QObject> timers_;
  QQuickWindow* frameWindow_ = nullptr;
};

}  // namespace zelk::online
