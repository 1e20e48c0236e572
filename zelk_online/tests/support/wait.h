#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace zelk::test {

// Runs the event loop until `done` holds or the time is up.
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds = 3000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace zelk::test
