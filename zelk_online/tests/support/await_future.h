#pragma once

#include <QFuture>
#include <QTest>

#include <stdexcept>

namespace zelk::test {

// Runs the event loop until the future is done; its result, or its failure thrown.
template <typename T>
T awaitFuture(QFuture<T> future, int timeoutMs = 15'000) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs)) {
    throw std::runtime_error("the operation did not finish in time");
  }
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();  // rethrows a stored failure
  } else {
    return future.result();
  }
}

}  // namespace zelk::test
