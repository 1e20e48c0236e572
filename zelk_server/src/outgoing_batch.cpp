/*
 * Collects the build steps of several messages and runs them as one job, followed by their
 * completion callbacks. Starting moves the lists into the closures given to the runner, so a batch
 * can be filled again, and the destructor's start does nothing when all has been handed over.
 */
#include "outgoing_batch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <utility>

namespace zelk::server {

OutgoingBatch::~OutgoingBatch() { start(); }

void OutgoingBatch::add(std::function<void()> fill, std::function<void()> written) {
  fills_.push_back(std::move(fill));
  written_.push_back(std::move(written));
}

void OutgoingBatch::letGo(std::shared_ptr<const void> held) {
  if (held) held_.push_back(std::move(held));
}

void OutgoingBatch::start() { start(runOffTheLoop); }

void OutgoingBatch::start(const Runner& runner) {
  // Held objects alone are enough for a job, so that they too are let go on the worker.
  if (fills_.empty() && held_.empty()) return;
  jobsStarted_.fetch_add(1, std::memory_order_relaxed);
  runner(
      [fills = std::exchange(fills_, {}), held = std::exchange(held_, {})]() mutable {
        for (auto& fill : fills) {
          try {
            fill();
          } catch (const std::exception& failure) {
            qWarning("zelk_server: a message could not be built: %s", failure.what());
          }
        }
        // Let go here of what the messages were made from, not on the event loop.
        fills.clear();
        held.clear();
      },
      [written = std::exchange(written_, {})] {
        // A `fill` that threw a standard exception is only logged, so its `written` still runs.
        for (const auto& done : written) done();
      });
}

void runOffTheLoop(std::function<void()> work, std::function<void()> then) {
  auto* application = QCoreApplication::instance();
  if (application == nullptr || application->thread() != QThread::currentThread()) {
    work();
    if (then) then();
    return;
  }
  // The application outlives the pool's jobs: it waits for them before it goes.
  QThreadPool::globalInstance()->start([application, work = std::move(work), then = std::move(then)]() mutable {
    work();
    // Emptied before `then` is posted, so what `work` held is gone when `then` runs.
    work = nullptr;
    if (then) QMetaObject::invokeMethod(application, std::move(then), Qt::QueuedConnection);
  });
}

}  // namespace zelk::server
