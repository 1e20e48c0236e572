#include "scheduler.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace zelk::online {
namespace {

constexpr std::chrono::milliseconds frameInterval{16};

// A task run at most once, by a call or connection made to `receiver`: an object of the
// task's own, gone once the task ran or was cancelled, which takes the call or connection
// with it.
struct OneRun {
  QObject* receiver;
  Scheduler::Task run;
  ScheduledTask handle;
};

OneRun oneRunOn(QObject* parent, Scheduler::Task task) {
  auto* receiver = new QObject(parent);
  auto cancelled = std::make_shared<bool>(false);
  return {.receiver = receiver,
          .run =
              [receiver, cancelled, task = std::move(task)] {
                receiver->deleteLater();
                if (!*cancelled) task();
              },
          .handle = ScheduledTask([cancelled, guard = QPointer<QObject>(receiver)] {
            *cancelled = true;
            if (guard) guard->deleteLater();
          })};
}

}  // namespace

// The timers belong to the application object when there is one, so that the
// process-wide scheduler's timers end with the event loop, not at static destruction.
QtEventLoopScheduler::QtEventLoopScheduler() : timers_(new QObject(QCoreApplication::instance())) {}

QtEventLoopScheduler::~QtEventLoopScheduler() { delete timers_.data(); }

void QtEventLoopScheduler::setFrameWindow(QQuickWindow* window) { frameWindow_ = window; }

Scheduler::Clock::time_point QtEventLoopScheduler::now() const { return Clock::now(); }

std::chrono::steady_clock::time_point QtEventLoopScheduler::monotonicNow() const {
  return std::chrono::steady_clock::now();
}

ScheduledTask QtEventLoopScheduler::startTimer(std::chrono::milliseconds interval, bool repeat, Task task) {
  auto* timer = new QTimer(timers_);
  timer->setSingleShot(!repeat);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(interval);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, repeat, task = std::move(task)] {
    // Deletion is deferred, so the task may still run from this connection.
    if (!repeat) timer->deleteLater();
    task();
  });
  timer->start();
  return ScheduledTask([guard = QPointer<QTimer>(timer)] {
    if (guard) {
      guard->stop();
      guard->deleteLater();
    }
  });
}

ScheduledTask QtEventLoopScheduler::postToNextTurn(Task task) {
  return startTimer(std::chrono::milliseconds{0}, false, std::move(task));
}

ScheduledTask QtEventLoopScheduler::postAheadOfInput(Task task) {
  auto once = oneRunOn(timers_, std::move(task));
  QMetaObject::invokeMethod(once.receiver, std::move(once.run), Qt::QueuedConnection);
  return std::move(once.handle);
}

ScheduledTask QtEventLoopScheduler::singleShot(std::chrono::milliseconds delay, Task task) {
  return startTimer(delay, false, std::move(task));
}

ScheduledTask QtEventLoopScheduler::periodic(std::chrono::milliseconds interval, Task task) {
  return startTimer(interval, true, std::move(task));
}

ScheduledTask QtEventLoopScheduler::afterNextFrame(Task task) {
  if (frameWindow_ == nullptr) return startTimer(frameInterval, false, std::move(task));
  auto once = oneRunOn(timers_, std::move(task));
  QObject::connect(frameWindow_, &QQuickWindow::frameSwapped, once.receiver, std::move(once.run),
                   Qt::SingleShotConnection);
  QObject::connect(frameWindow_, &QObject::destroyed, once.receiver,
                   [receiver = once.receiver] { receiver->deleteLater(); });
  frameWindow_->update();
  return std::move(once.handle);
}

QtEventLoopScheduler& QtEventLoopScheduler::instance() {
  static QtEventLoopScheduler scheduler;
  return scheduler;
}

}  // namespace zelk::online
