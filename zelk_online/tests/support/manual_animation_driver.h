#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

namespace zelk::test {

// Drives every Qt animation of the process (QML transitions included) by a
// clock the test advances, so that a test can look at a motion at exact
// moments. Installed for its own lifetime.
//
// Qt's animation timer reads the wall clock whenever no driver runs, and a
// motion that starts then takes the wall time until the driver starts as
// its first step: a few milliseconds, or tens on a loaded machine. So the
// driver is kept running from the start by an endless idle animation of its
// own, and a first tick lines Qt's timer up with it: a motion started later
// sees only the time the test steps.
class ManualAnimationDriver final : public QAnimationDriver {
 public:
  ManualAnimationDriver() {
    install();
    keepRunning_.setStartValue(0.0);
    keepRunning_.setEndValue(1.0);
    keepRunning_.setDuration(60'000);
    keepRunning_.setLoopCount(-1);
    keepRunning_.start();
    // The idle animation joins Qt's timer through queued calls, which start the driver.
    for (int round = 0; round < 10 && !isRunning(); ++round) QCoreApplication::processEvents();
    advance();
  }
  ~ManualAnimationDriver() override {
    keepRunning_.stop();
    uninstall();
  }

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
  QVariantAnimation keepRunning_;
};

}  // namespace zelk::test
