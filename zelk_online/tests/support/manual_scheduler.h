#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "scheduler.h"

namespace zelk::test {

// A scheduler whose clock moves only when the test says so. Tasks run on the
// test's thread inside runNextTurns, advance and renderFrame, never on their own.
class ManualScheduler : public online::Scheduler {
 public:
  // Starts at 2026-03-01T12:00:00Z unless told otherwise.
  explicit ManualScheduler(Clock::time_point start = Clock::time_point{std::chrono::seconds{1772366400}})
      : start_(start) {}

  [[nodiscard]] Clock::time_point now() const override {
    return start_ + std::chrono::duration_cast<Clock::duration>(elapsed_);
  }
  [[nodiscard]] std::chrono::steady_clock::time_point monotonicNow() const override {
    return std::chrono::steady_clock::time_point{} + elapsed_;
  }

  [[nodiscard]] online::ScheduledTask postToNextTurn(Task task) override {
    return add(Kind::nextTurn, elapsed_, {}, std::move(task));
  }
  [[nodiscard]] online::ScheduledTask singleShot(std::chrono::milliseconds delay, Task task) override {
    return add(Kind::timer, elapsed_ + delay, {}, std::move(task));
  }
  [[nodiscard]] online::ScheduledTask periodic(std::chrono::milliseconds interval, Task task) override {
    return add(Kind::timer, elapsed_ + interval, interval, std::move(task));
  }
  [[nodiscard]] online::ScheduledTask afterNextFrame(Task task) override {
    return add(Kind::frame, elapsed_, {}, std::move(task));
  }

  // Runs every task posted to the next turn, including those they post.
  void runNextTurns() {
    while (auto entry = takeFirst([](const Entry& e) { return e.kind == Kind::nextTurn; })) entry->task();
  }

  // Moves the clock forward, running each timer at its due time in order (and
  // the next-turn tasks after each).
  void advance(std::chrono::milliseconds duration) {
    const auto end = elapsed_ + duration;
    runNextTurns();
    while (true) {
      auto due = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        if (a->kind != Kind::timer) return false;
        if (b->kind != Kind::timer) return true;
        return std::pair(a->due, a->order) < std::pair(b->due, b->order);
      });
      if (due == entries_.end() || (*due)->kind != Kind::timer || (*due)->due > end) break;
      auto entry = *due;
      elapsed_ = entry->due;
      if (entry->period.count() > 0) {
        entry->due += entry->period;
        entry->order = nextOrder_++;
      } else {
        entries_.erase(due);
      }
      auto task = entry->task;  // a copy: the task may cancel its own periodic entry
      task();
      runNextTurns();
    }
    elapsed_ = end;
  }

  // One frame is drawn: runs the tasks that waited for it.
  void renderFrame() {
    std::vector<std::shared_ptr<Entry>> frame;
    std::erase_if(entries_, [&](const auto& e) {
      if (e->kind != Kind::frame) return false;
      frame.push_back(e);
      return true;
    });
    for (auto& entry : frame) entry->task();
    runNextTurns();
  }

  [[nodiscard]] std::size_t pendingTimers() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return e->kind == Kind::timer; }));
  }

 private:
  enum class Kind { nextTurn, timer, frame };
  struct Entry {
    Kind kind;
    std::chrono::milliseconds due;
    std::chrono::milliseconds period;
    std::uint64_t order;
    Task task;
  };

  online::ScheduledTask add(Kind kind, std::chrono::milliseconds due, std::chrono::milliseconds period, Task task) {
    auto entry = std::make_shared<Entry>(Entry{kind, due, period, nextOrder_++, std::move(task)});
    entries_.push_back(entry);
    // The handle may outlive the scheduler: it then has nothing left to cancel.
    return online::ScheduledTask([list = std::weak_ptr(list_), weak = std::weak_ptr<Entry>(entry)] {
      auto entries = list.lock();
      auto held = weak.lock();
      if (entries && held) std::erase(*entries, held);
    });
  }

  template <typename Predicate>
  std::shared_ptr<Entry> takeFirst(Predicate predicate) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return predicate(*e); });
    if (it == entries_.end()) return nullptr;
    auto entry = *it;
    entries_.erase(it);
    return entry;
  }

  Clock::time_point start_;
  std::chrono::milliseconds elapsed_{0};
  std::uint64_t nextOrder_ = 0;
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> list_ = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
  std::vector<std::shared_ptr<Entry>>& entries_ = *list_;
};

}  // namespace zelk::test
