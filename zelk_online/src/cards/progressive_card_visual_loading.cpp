/*
 * Spreads the picture loads of many card views over frames and tells each view when its picture
 * may be shown. A view finds the nearest scope above it, takes that scope's controller and asks
 * for its key; the controller queues the request, starts a batch after the next frame and, once
 * the whole batch has ended, marks its keys loaded and emits changed. That signal makes the views
 * ask again, and the answer is then true. The controller knows views by address, so a view must
 * release itself before it goes or turns to another controller.
 */
#include "cards/progressive_card_visual_loading.h"

#include "cards/card_visual_views.h"
#include "widgets/whole_items.h"

#include <algorithm>
#include <memory>

namespace zelk::online::cards {

namespace {

// Shared by all controllers and not owned; null selects the Qt event loop scheduler.
Scheduler* testScheduler = nullptr;

template <typename T>
bool contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

ProgressiveCardVisualLoadController::ProgressiveCardVisualLoadController(QObject* parent) : QObject(parent) {}

ProgressiveCardVisualLoadController::~ProgressiveCardVisualLoadController() { dispose(); }

void ProgressiveCardVisualLoadController::setSchedulerForTesting(Scheduler* scheduler) { testScheduler = scheduler; }

Scheduler& ProgressiveCardVisualLoadController::scheduler() const {
  return testScheduler != nullptr ? *testScheduler : QtEventLoopScheduler::instance();
}

// A planned drain counts as work even when the queue has been emptied meanwhile, so waiters then
// complete when that drain runs.
bool ProgressiveCardVisualLoadController::isIdle() const {
  return queue_.empty() && inFlight_.empty() && !drainScheduled_;
}

bool ProgressiveCardVisualLoadController::isLoaded(const ProgressiveCardVisualKey& key) const {
  return contains(loaded_, key);
}

void ProgressiveCardVisualLoadController::eraseQueued(const QObject* owner) {
  std::erase_if(queue_, [owner](const Request& request) { return request.owner == owner; });
}

bool ProgressiveCardVisualLoadController::requestCard(const QObject* owner, const ProgressiveCardVisualKey& key,
                                                      Load load) {
  if (disposed_) return false;
  auto known = std::find_if(ownerKeys_.begin(), ownerKeys_.end(), [owner](const auto& entry) { return entry.first == owner; });
  // An owner has at most one queued request. One that turns to another picture loses its place and
  // joins the end.
  if (known != ownerKeys_.end() && !(known->second == key)) eraseQueued(owner);
  if (known != ownerKeys_.end()) {
    known->second = key;
  } else {
    ownerKeys_.emplace_back(owner, key);
  }
  if (contains(loaded_, key)) return true;
  // While paused the key is remembered but nothing is queued; the changed signal on resuming makes
  // the owner ask again.
  if (loadsPerFrame_ == 0) return false;
  // Another owner's load already covers this picture, and the end of its batch will notify this
  // owner too.
  if (contains(inFlight_, key)) return false;
  auto waiting = std::find_if(queue_.begin(), queue_.end(), [owner](const Request& r) { return r.owner == owner; });
  // The same picture asked for again keeps its place and takes the newer load.
  if (waiting != queue_.end()) {
    *waiting = Request{owner, key, std::move(load)};
  } else {
    queue_.push_back(Request{owner, key, std::move(load)});
  }
  scheduleDrain();
  return false;
}

void ProgressiveCardVisualLoadController::release(const QObject* owner) {
  eraseQueued(owner);
  std::erase_if(ownerKeys_, [owner](const auto& entry) { return entry.first == owner; });
  completeIdleWaitersIfNeeded();
}

void ProgressiveCardVisualLoadController::setLoadsPerFrame(int loads) {
  loads = std::max(0, loads);
  if (disposed_ || loads == loadsPerFrame_) return;
  loadsPerFrame_ = loads;
  if (loads != 0) {
    // Emitted before planning the drain, because requests made while paused were not queued: the
    // views must ask again to fill the queue.
    Q_EMIT changed();
    scheduleDrain();
    return;
  }
  queue_.clear();
  completeIdleWaitersIfNeeded();
}

void ProgressiveCardVisualLoadController::scheduleDrain() {
  if (loadsPerFrame_ == 0 || drainScheduled_ || queue_.empty() || disposed_) {
    completeIdleWaitersIfNeeded();
    return;
  }
  // One drain is planned at a time; requests arriving before it runs join the same queue.
  drainScheduled_ = true;
  drainTask_ = scheduler().afterNextFrame([this] {
    drainScheduled_ = false;
    if (!disposed_) drainNextBatch();
  });
}

void ProgressiveCardVisualLoadController::drainNextBatch() {
  const int budget = loadsPerFrame_;
  if (budget == 0 || queue_.empty() || disposed_) {
    completeIdleWaitersIfNeeded();
    return;
  }
  std::vector<Request> batch;
  // The loop walks a copy because it erases from queue_ as it goes.
  const std::vector<Request> waiting = queue_;
  for (const Request& request : waiting) {
    // The budget counts distinct pictures, not owners. With a budget of 2 and a queue of A, A, B,
    // C from four owners, the batch is A and B: the second A is dropped along with the first, and
    // C stays queued.
    if (static_cast<int>(batch.size()) >= budget) break;
    const auto stillQueued = std::find_if(queue_.begin(), queue_.end(), [&](const Request& r) {
      return r.owner == request.owner && r.key == request.key;
    });
    if (stillQueued == queue_.end()) continue;  // taken with an earlier request of the same picture
    queue_.erase(stillQueued);
    if (contains(loaded_, request.key) || contains(inFlight_, request.key)) continue;
    batch.push_back(request);
    inFlight_.push_back(request.key);
    std::erase_if(queue_, [&](const Request& r) { return r.key == request.key; });
  }
  if (batch.empty()) {
    completeIdleWaitersIfNeeded();
    scheduleDrain();
    return;
  }

  // Every load of the batch runs at once; the batch ends when the last one does.
  struct Pending {
    std::size_t remaining = 0;
    std::vector<ProgressiveCardVisualKey> keys;
  };
  auto pending = std::make_shared<Pending>();
  // Set to the full count before any load starts, so that an early finisher cannot end the batch.
  pending->remaining = batch.size();
  for (const Request& request : batch) pending->keys.push_back(request.key);
  auto alive = alive_;
  auto finish = [this, pending, alive] {
    // The order of these tests matters: the count and the flag are shared with the callback and
    // outlive the controller, while disposed_ is a member and may be read only once the flag shows
    // the controller is still there.
    if (--pending->remaining > 0 || !*alive || disposed_) return;
    bool grew = false;
    for (const auto& key : pending->keys) {
      std::erase(inFlight_, key);
      // revealPendingFallbacks may have marked the key already; if nothing new was added, the
      // views are not notified again.
      if (!contains(loaded_, key)) {
        loaded_.push_back(key);
        grew = true;
      }
    }
    if (grew) Q_EMIT changed();
    completeIdleWaitersIfNeeded();
    scheduleDrain();
  };
  for (const Request& request : batch) {
    // Starts out as finished, so an empty load or one that throws still counts down the batch.
    Future<void> load = Future<void>::ready();
    try {
      if (request.load) load = request.load();
    } catch (...) {
      // A load that cannot even start counts as finished, like a failed one.
    }
    load.then([finish](const Future<void>&) { finish(); });
  }
}

void ProgressiveCardVisualLoadController::completeIdleWaitersIfNeeded() {
  if (!isIdle()) return;
  // The list is moved out first, so a waiter that calls whenIdle while being resolved adds to a
  // fresh list instead of the one being walked.
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  for (auto& waiter : waiters) waiter.resolve();
}

Future<void> ProgressiveCardVisualLoadController::whenIdle() {
  if (isIdle() || disposed_) return Future<void>::ready();
  return idleWaiters_.emplace_back().future();
}

// Marks the current key of every known owner as loaded, including pictures still in flight, and
// completes the waiters without testing for idleness. Running loads go on.
void ProgressiveCardVisualLoadController::revealPendingFallbacks() {
  if (disposed_) return;
  queue_.clear();
  bool grew = false;
  for (const auto& [owner, key] : ownerKeys_) {
    if (!contains(loaded_, key)) {
      loaded_.push_back(key);
      grew = true;
    }
  }
  if (grew) Q_EMIT changed();
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  for (auto& waiter : waiters) waiter.resolve();
}

void ProgressiveCardVisualLoadController::dispose() {
  if (disposed_) return;
  // Set first, so that calls made back into the controller while waiters are resolved find it
  // closed. A second call, such as the destructor's, does nothing.
  disposed_ = true;
  *alive_ = false;
  // The planned callback holds a bare pointer to this controller, so it must not outlast it.
  drainTask_.cancel();
  drainScheduled_ = false;
  queue_.clear();
  ownerKeys_.clear();
  loaded_.clear();
  inFlight_.clear();
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  for (auto& waiter : waiters) waiter.resolve();
}

// ---------------------------------------------------------------------------
// Scope

ProgressiveCardVisualScope::ProgressiveCardVisualScope(QQuickItem* parent) : QQuickItem(parent) {
  WholeItems<ProgressiveCardVisualScope>::add(this);
}

// Runs before the QQuickItem base is torn down, so lookups during that teardown no longer find
// this scope.
ProgressiveCardVisualScope::~ProgressiveCardVisualScope() { WholeItems<ProgressiveCardVisualScope>::remove(this); }

void ProgressiveCardVisualScope::setController(ProgressiveCardVisualLoadController* controller) {
  if (controller == controller_) return;
  controller_ = controller;
  Q_EMIT controllerChanged();
}

ProgressiveCardVisualScope* ProgressiveCardVisualScope::maybeOf(const QQuickItem* item) {
  // The search starts at the parent, so a scope is not its own answer.
  for (QQuickItem* above = item != nullptr ? item->parentItem() : nullptr; above != nullptr;
       above = above->parentItem()) {
    if (auto* scope = WholeItems<ProgressiveCardVisualScope>::find(above)) return scope;
  }
  return nullptr;
}

// The nearest scope decides: if it has no controller the result is null, even when a scope further
// up has one.
ProgressiveCardVisualLoadController* ProgressiveCardVisualScope::maybeControllerOf(const QQuickItem* item) {
  auto* scope = maybeOf(item);
  return scope != nullptr ? scope->controller() : nullptr;
}

// ---------------------------------------------------------------------------
// View state

ProgressiveCardVisualState::ProgressiveCardVisualState(QQuickItem* parent) : QQuickItem(parent) {}

ProgressiveCardVisualState::~ProgressiveCardVisualState() {
  // The address of owner_ identifies this view, so the controller must forget it before the memory
  // can be reused.
  if (controller_ != nullptr) controller_->release(&owner_);
}

void ProgressiveCardVisualState::setCardId(const QString& id) {
  if (id == cardId_) return;
  cardId_ = id;
  Q_EMIT inputsChanged();
  inputsMoved(true);
}

void ProgressiveCardVisualState::setCardSet(const QString& set) {
  if (set == cardSet_) return;
  cardSet_ = set;
  Q_EMIT inputsChanged();
  // The set is not part of the key, so a waiting request keeps its place and only its load is
  // replaced.
  inputsMoved(false);
}

void ProgressiveCardVisualState::setCacheWidth(int width) {
  if (width == cacheWidth_) return;
  cacheWidth_ = width;
  Q_EMIT inputsChanged();
  inputsMoved(true);
}

void ProgressiveCardVisualState::componentComplete() {
  QQuickItem::componentComplete();
  complete_ = true;
  syncController();
  ask();
}

void ProgressiveCardVisualState::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (complete_ && change == ItemParentHasChanged) {
    syncController();
    ask();
  }
}

void ProgressiveCardVisualState::inputsMoved(bool keyChanged) {
  // Until the component is complete, setters only store values, so the first request is made with
  // all inputs in place.
  if (!complete_) return;
  // With an emptied card id, ask() sends no request, so this release is what drops the old one.
  if (keyChanged && controller_ != nullptr) controller_->release(&owner_);
  syncController();
  ask();
}

ProgressiveCardVisualScope* ProgressiveCardVisualState::scope() const {
  return WholeItems<ProgressiveCardVisualScope>::find(scope_.data());
}

void ProgressiveCardVisualState::syncController() {
  auto* scope = ProgressiveCardVisualScope::maybeOf(this);
  // Listeners are renewed only when the scope differs, so repeated calls do not stack connections.
  if (scope != scope_.data()) {
    QObject::disconnect(scopeListener_);
    scope_ = scope;
    if (scope != nullptr) {
      scopeListener_ = connect(scope, &ProgressiveCardVisualScope::controllerChanged, this, [this] {
        syncController();
        ask();
      });
    }
  }
  auto* whole = this->scope();
  auto* controller = whole != nullptr ? whole->controller() : nullptr;
  if (controller == controller_) return;
  // The old controller must drop this view's request before the pointer to it is replaced.
  if (controller_ != nullptr) controller_->release(&owner_);
  QObject::disconnect(controllerListener_);
  controller_ = controller;
  if (controller_ != nullptr) {
    controllerListener_ = connect(controller_, &ProgressiveCardVisualLoadController::changed, this,
                                  &ProgressiveCardVisualState::ask);
  }
}

void ProgressiveCardVisualState::ask() {
  bool loaded = false;
  if (controller_ != nullptr && !cardId_.isEmpty()) {
    // The load may start frames later, when the view has changed or gone, so it captures copies
    // and a guarded pointer rather than this.
    QPointer<QObject> context(this);
    const QString id = cardId_;
    const QString set = cardSet_;
    const int width = cacheWidth_;
    loaded = controller_->requestCard(&owner_, ProgressiveCardVisualKey{width, id, CardVisualSize::small},
                                      [context, id, set, width] {
                                        return precacheCardVisual(context, id, set, CardVisualSize::small, width);
                                      });
  }
  if (loaded == loaded_) {
    Q_EMIT loadedChanged();  // the controller may have come or gone
    return;
  }
  loaded_ = loaded;
  Q_EMIT loadedChanged();
}

}  // namespace zelk::online::cards
