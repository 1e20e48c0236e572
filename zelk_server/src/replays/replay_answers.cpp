/*
 * Serves replay answers from a store ordered by last use, or has them made on a small pool, where
 * requests for the same key share one making. answer() queues a waiter, and the first one starts a
 * worker; the worker posts its payload or refusal to the loop, where made() stores it and serves
 * the waiters. The maps and the list are touched on the loop's thread alone, so they need no lock.
 */
#include "replays/replay_answers.h"

#include "kept_answer.h"

#include <QThread>

#include <algorithm>

namespace zelk::server {

// Half the ideal thread count, held to 1 or 2: a count of 1 halves to 0 and is raised to 1, a
// count of 8 halves to 4 and is cut to 2.
ReplayAnswers::ReplayAnswers() : workers_(std::make_unique<QThreadPool>()), answers_(std::make_unique<QObject>()) {
  // Apart from the pool that writes out the matches' messages, so that replays asked for
  // hold up no match; few, for an expansion holds tens of megabytes while it runs.
  workers_->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
}

ReplayAnswers::~ReplayAnswers() {
  // Unstarted work is dropped and running work waited for while answers_ still exists, since a
  // worker posts its result to that object.
  workers_->clear();
  workers_->waitForDone();
  answers_.reset();
}

void ReplayAnswers::answer(Session& session, const protocol::OnlineEnvelope& request, std::string type,
                           const std::string& payloadKey, std::function<boost::json::object()> make) {
  Waiter waiter{.session = &session, .alive = session.liveness(), .serial = session.serial(), .request = request};
  const auto key = answerKey(type, payloadKey);
  if (const auto kept = keptByKey_.find(key); kept != keptByKey_.end()) {
    kept_.splice(kept_.begin(), kept_, kept->second);
    return send(waiter, kept->second->second);
  }
  auto& waiting = waitingByConnection_[waiter.serial];
  if (waiting >= maxWaitingPerConnection) {
    throw RequestRefused("too_many_requests", "Wait for the replays you asked for before asking for more.", true);
  }
  ++waiting;
  waiter.request.payload = {};
  auto& others = making_[key];
  others.push_back(std::move(waiter));
  if (others.size() > 1) return;
  workers_->start([this, key, type = std::move(type), make = std::move(make)] {
    Payload payload;
    std::optional<RequestRefused> refusal;
    try {
      payload = std::make_shared<const KeptAnswer>(type, make());
    } catch (const RequestRefused& refused) {
      refusal = refused;
    } catch (const std::exception& failure) {
      qWarning("zelk_server: a replay answer could not be made: %s", failure.what());
      refusal = RequestRefused("replay_unreadable", "This replay could not be read.");
    }
    QMetaObject::invokeMethod(
        answers_.get(), [this, key, payload = std::move(payload), refusal] { made(key, payload, refusal); },
        Qt::QueuedConnection);
  });
}

bool ReplayAnswers::answerKnown(Session& session, const protocol::OnlineEnvelope& request, const std::string& type,
                                const std::string& key) {
  if (const auto answered = answerKey(type, key); !keptByKey_.contains(answered) && !making_.contains(answered)) {
    return false;
  }
  // The null make is not called: the key is kept or has a waiter already, so answer() sends or
  // joins and starts no worker.
  answer(session, request, type, key, nullptr);
  return true;
}

void ReplayAnswers::made(const std::string& key, Payload payload, const std::optional<RequestRefused>& refusal) {
  const auto waiters = std::move(making_.at(key));
  making_.erase(key);
  if (payload) keep(key, payload);
  for (const auto& waiter : waiters) {
    // The count goes down before the liveness check, so a closed connection's entry is cleared
    // too.
    if (const auto waiting = waitingByConnection_.find(waiter.serial); waiting != waitingByConnection_.end() && --waiting->second <= 0) {
      waitingByConnection_.erase(waiting);
    }
    if (waiter.alive.expired()) continue;
    if (!payload) {
      waiter.session->replyError(waiter.request, refusal->code, refusal->what(), refusal->retryable);
      continue;
    }
    send(waiter, payload);
  }
}

void ReplayAnswers::send(const Waiter& waiter, const Payload& payload) {
  waiter.session->sendKept(payload, waiter.request.requestId);
}

void ReplayAnswers::keep(const std::string& key, Payload payload) {
  const std::size_t bytes = payload->bytes();
  // An answer over the whole budget would push out every other and still not fit.
  if (bytes > keptBytes) return;
  if (const auto earlier = keptByKey_.find(key); earlier != keptByKey_.end()) {
    keptSize_ -= earlier->second->second->bytes();
    kept_.erase(earlier->second);
    keptByKey_.erase(earlier);
  }
  kept_.emplace_front(key, std::move(payload));
  keptByKey_[key] = kept_.begin();
  keptSize_ += bytes;
  while (keptSize_ > keptBytes) {
    keptSize_ -= kept_.back().second->bytes();
    // The index entry goes first, because its key is read from the list entry that pop_back()
    // destroys.
    keptByKey_.erase(kept_.back().first);
    kept_.pop_back();
  }
}

}  // namespace zelk::server
