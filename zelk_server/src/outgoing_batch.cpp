#include "outgoing_batch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFutureWatcher>
#include <QPromise>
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

void OutgoingBatch::start() {
  if (fills_.empty()) return;
  jobsStarted_.fetch_add(1, std::memory_order_relaxed);
  // The watcher lives with the application where it can, so that it goes with it even if
  // the job ends after the event loop did.
  auto* application = QCoreApplication::instance();
  auto* watcher = new QFutureWatcher<void>(
      application != nullptr && application->thread() == QThread::currentThread() ? application : nullptr);
  QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher,
                   [watcher, written = std::exchange(written_, {})] {
                     watcher->deleteLater();
                     for (const auto& done : written) done();
                   });
  auto promise = std::make_shared<QPromise<void>>();
  watcher->setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, fills = std::exchange(fills_, {})]() mutable {
    promise->start();
    for (auto& fill : fills) {
      try {
        fill();
      } catch (const std::exception& failure) {
        qWarning("zelk_server: a message could not be built: %s", failure.what());
      }
    }
    // Let go here of what the messages were made from, not on the event loop.
    fills.clear();
    promise->finish();
  });
}

}  // namespace zelk::server
