/*
 * Checks the coroutine side of Future and Promise: a coroutine runs at once up to its first
 * co_await, resumes inside the call that settles the promise, and hands its value or exception on
 * through its own future. Values and errors are driven by hand from a Promise, so no event loop is
 * involved.
 */
#include "online/online_future.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zelk::online {
namespace online_future_test {

// The trace is held by reference across the suspension, so the caller's string must outlive the
// coroutine.
Future<int> doubled(Future<int> input, std::string& trace) {
  trace += "started;";
  const int value = co_await input;
  trace += "resumed;";
  co_return value * 2;
}

Future<void> failing(Future<int> input) {
  (void)co_await input;
  throw std::runtime_error("broken");
}

TEST(OnlineFuture, RunsACoroutineAtOnceAndResumesItWhenTheAwaitedValueArrives) {
  Promise<int> source;
  std::string trace;
  auto result = doubled(source.future(), trace);
  EXPECT_EQ(trace, "started;");
  EXPECT_FALSE(result.isDone());
  source.resolve(21);
  EXPECT_EQ(trace, "started;resumed;");
  EXPECT_EQ(result.get(), 42);
  // Only the first outcome counts.
  source.resolve(5);
  source.rejectWith(std::runtime_error("late"));
  EXPECT_EQ(result.get(), 42);
}

TEST(OnlineFuture, PassesErrorsOnThroughEveryWaitingCoroutine) {
  Promise<int> source;
  auto result = failing(source.future());
  std::string seen;
  // Registered while the future is still open; the callback runs during resolve below.
  result.then([&](const Future<void>& done) { seen = done.hasError() ? "error" : "value"; });
  source.resolve(1);
  EXPECT_EQ(seen, "error");
  EXPECT_THROW(result.get(), std::runtime_error);

  Promise<int> refused;
  std::string trace;
  auto chained = doubled(refused.future(), trace);
  refused.rejectWith(std::logic_error("no"));
  EXPECT_THROW((void)chained.get(), std::logic_error);
  // The co_await itself throws on a rejected future, so "resumed;" is not reached.
  EXPECT_EQ(trace, "started;");
}

}  // namespace online_future_test
}  // namespace zelk::online
