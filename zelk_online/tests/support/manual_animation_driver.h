#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace zelk::test {

// Drives every Qt animation of the process (QML transitions included) by a
// clock the test advances, so that a test can look at a motion at exact
// moments. Installed for its own lifetime.
class ManualAnimationDriver final : public QAnimationDriver {
 public:
  ManualAnimationDriver() { install(); }
  ~ManualAnimationDriver() override { uninstall(); }

  // Lets animations that were just started join the clock, then moves it on.
  void step(qint64 milliseconds) {
    QCoreApplication::processEvents();
    now_ += milliseconds;
    advance();
  }

  // A motion that was just started joins Qt's animation timer on the next
  // tick, or at once when the timer already runs; one millisecond lets it
  // join either way, within a millisecond of its start.
  void join() { step(1); }

  qint64 now() const { return now_; }

  // Qt's animation timer counts from the moment it starts the driver.
  qint64 elapsed() const override { return now_ - startedAt_; }
  void start() override {
    startedAt_ = now_;
    QAnimationDriver::start();
  }

 private:
  qint64 now_ = 0;
  qint64 startedAt_ = 0;
};

}  // namespace zelk::test
