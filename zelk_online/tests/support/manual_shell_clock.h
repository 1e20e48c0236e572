/*
 * Keeps timers in a map by id next to a simulated UTC time, and runs their callbacks from inside
 * advance, on the caller's thread. Starting a timer files an entry and returns a handle whose
 * destruction removes it. The clock must outlive its handles, since each reaches back into the
 * map.
 */
#pragma once

#include "widgets/shell_clock.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zelk::test {

// A clock that only moves when the test advances it; due timers fire in order.
class ManualShellClock final : public online::ShellClock {
 public:
  explicit ManualShellClock(QDateTime start = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC))
      : now_(std::move(start)) {}

  QDateTime nowUtc() const override { return now_; }

  std::unique_ptr<online::ShellTimer> start(std::chrono::milliseconds delay, bool repeating,
                                            std::function<void()> callback) override {
    const int id = nextId_++;
    timers_[id] = Entry{now_.addMSecs(delay.count()), delay, repeating, std::move(callback)};
    return std::make_unique<Handle>(this, id);
  }

  void advance(std::chrono::milliseconds by) {
    const QDateTime end = now_.addMSecs(by.count());
    for (;;) {
      // On equal due times the lowest id wins, so the timer started first fires first.
      auto due = std::min_element(timers_.begin(), timers_.end(),
                                  [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (due == timers_.end() || due->second.due > end) break;
      now_ = due->second.due;
      // Copied out because a one-shot's entry is erased before the call, and a callback may
      // destroy its own handle.
      auto callback = due->second.callback;
      if (due->second.repeating) {
        // Counted from the due time: a 100 ms timer advanced by 250 ms fires at 100 and 200, then
        // waits for 300.
        due->second.due = now_.addMSecs(due->second.delay.count());
      } else {
        timers_.erase(due);
      }
      callback();
    }
    now_ = end;
  }

  std::size_t pendingTimers() const { return timers_.size(); }

 private:
  struct Entry {
    QDateTime due;
    std::chrono::milliseconds delay;
    bool repeating;
    std::function<void()> callback;
  };
  class Handle final : public online::ShellTimer {
   public:
    Handle(ManualShellClock* clock, int id) : clock_(clock), id_(id) {}
    // Does nothing for a one-shot that has fired; ids are not reused, so no other timer is hit.
    ~Handle() override { clock_->timers_.erase(id_); }

   private:
    ManualShellClock* clock_;
    int id_;
  };

  QDateTime now_;
  int nextId_ = 1;
  std::map<int, Entry> timers_;
};

}  // namespace zelk::test
