#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelk::server {

// Messages of one moment for several connections (what everyone watching a match is
// sent after an action): made and encoded by one worker job for all of them, rather than
// one job for each connection, and each connection writes its own once the job is done.
// What the messages hold (copies of a match's state among it) is let go on the worker.
class OutgoingBatch {
 public:
  OutgoingBatch() = default;
  OutgoingBatch(const OutgoingBatch&) = delete;
  OutgoingBatch& operator=(const OutgoingBatch&) = delete;
  // Whatever was added and not started runs now.
  ~OutgoingBatch();

  // `fill` runs on the worker and touches only what it holds; `written` runs on the
  // event loop afterwards, once for each `fill`, in the order they were added.
  void add(std::function<void()> fill, std::function<void()> written);
  // What the job lets go of once its messages are made (what they were made from that
  // nothing else holds any more).
  void letGo(std::shared_ptr<const void> held);
  [[nodiscard]] bool empty() const { return fills_.empty(); }
  // Hands everything added so far to one worker job.
  void start();
  // As start, with the job run by `runner` (as runOffTheLoop runs it): on a thread that
  // has done some work the messages wait for before they are made.
  using Runner = std::function<void(std::function<void()> work, std::function<void()> then)>;
  void start(const Runner& runner);

  // How many worker jobs batches have started in this process.
  [[nodiscard]] static std::uint64_t jobsStarted() { return jobsStarted_.load(std::memory_order_relaxed); }

 private:
  std::vector<std::function<void()>> fills_;
  std::vector<std::function<void()>> written_;
  std::vector<std::shared_ptr<const void>> held_;
  static inline std::atomic<std::uint64_t> jobsStarted_ = 0;
};

// Runs `work` on a worker thread of the global pool, then `then` on the application's
// thread: one event posted to the loop when the work is done, nothing else. What
// `work` holds is let go on the worker. Without an application on this thread both run
// here at once.
void runOffTheLoop(std::function<void()> work, std::function<void()> then);

}  // namespace zelk::server
