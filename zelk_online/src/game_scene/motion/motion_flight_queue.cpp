/*
 * Turns a list of planned flights into running animations and decides which start together and
 * which wait their turn. Flights either start directly or go into a batch, which releases them
 * group by group, when the running group has landed or earlier on a stagger timer. Each started
 * flight gets its own key, and the animation, paint and drag handlers look it up again by that
 * key, so a late callback for a flight already taken out does nothing. Batches are likewise found
 * by id. Both lists live in state_.
 */
#include <algorithm>

#include "game_scene/motion/motion_scope.h"
#include "game_scene/scene_lanes.h"

namespace zelk::online::game_scene::motion {

namespace {

// A stagger timer on the scope's frame clock, so that it keeps the clock's microseconds.
class ClockTimer : public SceneMotionTimer {
 public:
  explicit ClockTimer(std::unique_ptr<SceneMotionAnimationController> controller)
      : controller_(std::move(controller)) {}
  void cancel() override { controller_->dispose(); }

 private:
  std::unique_ptr<SceneMotionAnimationController> controller_;
};

IdSet interactionIdsOf(const SceneMotionFlightData& data) {
  IdSet ids;
  for (const auto* set : {&data.movingCardIds, &data.hiddenCardIds, &data.movingDonIds, &data.hiddenDonIds}) {
    for (const auto& id : set->ids()) ids.insert(id);
  }
  return ids;
}

IdSet interactionIdsOf(const SceneMotionFlights& flights) {
  IdSet ids;
  for (const auto& data : flights) {
    const auto own = interactionIdsOf(data);
    for (const auto& id : own.ids()) ids.insert(id);
  }
  return ids;
}

}  // namespace

// The pointer refers to the entry inside the list, so it must not be kept once that entry is taken
// out.
SceneMotionFlight* SceneMotionScope::activeFlight(const std::string& startedKey) {
  for (auto& [key, flight] : state_.activeFlights) {
    if (key == startedKey) return &flight;
  }
  return nullptr;
}

// The flight is moved out before its entry is erased, so the caller owns it and a second call with
// the same key gets nothing. That is what lets finishing and dragging race without ending a flight
// twice.
std::optional<SceneMotionFlight> SceneMotionScope::takeActiveFlight(const std::string& startedKey) {
  auto& flights = state_.activeFlights;
  const auto it = std::find_if(flights.begin(), flights.end(), [&](const auto& entry) { return entry.first == startedKey; });
  if (it == flights.end()) return std::nullopt;
  auto flight = std::move(it->second);
  flights.erase(it);
  return flight;
}

SceneMotionFlightBatch* SceneMotionScope::batch(int batchId) {
  for (auto& candidate : state_.queuedBatches) {
    if (candidate.id == batchId) return &candidate;
  }
  return nullptr;
}

// The multiplication comes first, so the integer division loses less than a microsecond: a flight
// of 400000 gives a delay of 260000.
std::chrono::microseconds SceneMotionScope::staggeredNextFlightDelay() const {
  return std::chrono::microseconds(config_.cardFlightDuration.count() * 65 / 100);
}

void SceneMotionScope::enqueueFlights(const SceneMotionFlights& flights, bool staggerAll, bool isOpeningHandDeal) {
  auto left = reconcileEnqueuedFlights(flights);
  if (left.empty()) {
    if (isOpeningHandDeal) setOpeningHandDealActive(false, true);
    return;
  }
  // An opening deal is batched even with a single flight, because the end of the batch is what
  // switches the deal off again.
  if (isOpeningHandDeal || (staggerAll && left.size() > 1)) {
    appendAndStartBatch(std::move(left), isOpeningHandDeal);
    return;
  }
  SceneMotionFlights sequential;
  SceneMotionFlights parallel;
  // Both halves keep their list order. They also start side by side: the sequential half waits for
  // its own members, not for the parallel ones.
  for (auto& flight : left) (flight.forceSequential ? sequential : parallel).push_back(std::move(flight));
  // Exactly parallelFlightLimit flights still start at once; one more sends the whole parallel
  // half through a batch.
  if (parallel.size() > parallelFlightLimit) {
    appendAndStartBatch(std::move(parallel), false);
  } else {
    for (const auto& flight : parallel) startFlight(flight, std::nullopt);
  }
  if (sequential.size() == 1) {
    startFlight(sequential.front(), std::nullopt);
  } else if (sequential.size() > 1) {
    appendAndStartBatch(std::move(sequential), false);
  }
}

void SceneMotionScope::appendAndStartBatch(SceneMotionFlights flights, bool isOpeningHandDeal) {
  // The ids are collected before the flights are moved into the batch, and they cover the waiting
  // flights as well as the first group.
  const auto ids = interactionIdsOf(flights);
  const int id = nextBatchId_++;
  SceneMotionFlightBatch created;
  created.id = id;
  created.remaining = std::move(flights);
  created.isOpeningHandDeal = isOpeningHandDeal;
  // The batch has to be in the list before its first group starts, since that step finds it by id.
  state_.queuedBatches.push_back(std::move(created));
  if (isOpeningHandDeal) setOpeningHandDealActive(true, false);
  startNextFlightInBatch(id);
  reportInteractionCleanup(ids);
}

// Needs all four ordered-arrival fields, otherwise the flight keeps its planned target. With base
// count 5, ordinals 0 and 1 in the air and this flight at ordinal 2, the lane is laid out for 2 +
// 5 + 1 = 8 cards and the three flights head for slots 5, 6 and 7. The active ones are redirected
// here; the new one is returned as a changed copy.
SceneMotionFlightData SceneMotionScope::retargetActiveHandTimingGroup(const SceneMotionFlightData& data) {
  if (!data.orderedArrivalKey || !data.orderedArrivalOrdinal || !data.orderedArrivalBaseCount ||
      !data.orderedArrivalLaneRect) {
    return data;
  }
  const auto& group = *data.orderedArrivalKey;
  const std::int64_t base = *data.orderedArrivalBaseCount;
  std::int64_t last = *data.orderedArrivalOrdinal;
  for (const auto& [key, flight] : state_.activeFlights) {
    if (flight.data.orderedArrivalKey == group && flight.data.orderedArrivalOrdinal) {
      last = std::max(last, *flight.data.orderedArrivalOrdinal);
    }
  }
  // The lane is laid out for the hand as it will be once the whole group has landed.
  const auto lane = SceneLaneLayout::hand(config_.snapshot.cardSize, data.orderedArrivalLaneCentered,
                                          std::clamp<std::int64_t>(last + base + 1, 1, 20),
                                          *data.orderedArrivalLaneRect);
  const auto slot = [&](std::int64_t ordinal) {
    // The lane holds at most 20 cards, so ordinals beyond its end share the last slot.
    return lane.rectForIndex(std::clamp<std::int64_t>(base + ordinal, 0, lane.count() - 1));
  };
  for (auto& [key, flight] : state_.activeFlights) {
    if (flight.data.orderedArrivalKey != group || !flight.data.orderedArrivalOrdinal) continue;
    flight.updateData(flight.data.copyWith({.to = slot(*flight.data.orderedArrivalOrdinal)}), true, true);
  }
  return data.copyWith({.to = slot(*data.orderedArrivalOrdinal)});
}

void SceneMotionScope::startFlight(const SceneMotionFlightData& planned, std::optional<int> batchId) {
  // Hand arrivals of one timing group spread over the final hand width while the first ones
  // are still in the air.
  const auto data = retargetActiveHandTimingGroup(planned);
  setMotionLifecycle(data, SceneMotionLifecycle::active);
  // The running number keeps keys distinct when the same planned key flies twice: ordinal 7 and
  // key k give 7:k.
  const auto startedKey = std::to_string(nextFlightOrdinal_++) + ":" + data.key;
  SceneMotionFlight flight;
  flight.data = data.copyWith({.key = startedKey});
  flight.animation = environment_.clock->createController(config_.cardFlightDuration);
  flight.batchId = batchId;
  flight.retargetOrigin = data.from;
  flight.animation->onTick = [this] {
    if (environment_.requestRebuild && !disposed_) environment_.requestRebuild();
  };
  // The callback holds the key, not a pointer, because the flight is moved into the list below and
  // may be gone when it fires.
  flight.animation->onCompleted = [this, startedKey] { handleFlightAnimationCompleted(startedKey); };
  const bool waits = data.waitsForFirstPaintHandoff;
  // Taken before the move, which leaves flight.animation unusable here.
  auto* controller = flight.animation.get();
  state_.activeFlights.emplace_back(startedKey, std::move(flight));
  reportInteractionCleanup(interactionIdsOf(data), previewPreserveIdsForData(data));
  // A flight that waits for its handoff stands still until handleFlightFirstPaint starts its
  // clock.
  if (!waits) controller->forward();
}

void SceneMotionScope::handleFlightAnimationCompleted(const std::string& startedKey) {
  auto* flight = activeFlight(startedKey);
  if (!flight) return;
  if (disposed_) {
    state_.hidePreviewForFlight(*flight);
    flight->dispose();
    return;
  }
  if (!flight->data.waitsForFirstPaintHandoff) {
    finishFlight(startedKey);
    return;
  }
  // Guards against a second completion queuing finishFlight again. The same flag makes a late
  // first paint report do nothing.
  if (flight->finalPaintPending) return;
  flight->finalPaintPending = true;
  if (environment_.requestRebuild) environment_.requestRebuild();
  // The flight stays listed for one more frame, so its end position can be drawn before it is
  // removed.
  afterFrame([this, startedKey] { finishFlight(startedKey); });
}

void SceneMotionScope::finishFlight(const std::string& startedKey) {
  auto flight = takeActiveFlight(startedKey);
  if (!flight) return;
  if (disposed_) {
    flight->dispose();
    return;
  }
  setMotionLifecycle(flight->data, SceneMotionLifecycle::completed);
  reportInteractionCleanup(interactionIdsOf(flight->data));
  state_.hidePreviewForFlight(*flight);
  // May start the next group at once. The finished flight is already out of the active list, so
  // hand retargeting does not count it.
  completeFlightBatchStep(flight->batchId);
  flight->dispose();
  if (environment_.requestRebuild) environment_.requestRebuild();
}

// Counts down the flights in the air, which may belong to several overlapping groups. With three
// running, the first two landings change just the count; the third starts the next group, or
// removes the batch if nothing remains.
void SceneMotionScope::completeFlightBatchStep(std::optional<int> batchId) {
  if (!batchId) return;
  auto* running = batch(*batchId);
  if (!running) return;
  const int before = running->runningFlights;
  running->runningFlights = std::max(before - 1, 0);
  if (before > 1) return;
  // The last landing overtakes a pending stagger timer, which would otherwise release a further
  // group too early.
  state_.cancelBatchStaggerTimer(*running);
  if (!running->remaining.empty()) {
    startFlightGroupInBatch(*batchId);
    return;
  }
  // Read before the erase, after which running no longer points to this batch.
  const bool deal = running->isOpeningHandDeal;
  std::erase_if(state_.queuedBatches, [&](const auto& candidate) { return candidate.id == *batchId; });
  if (deal) setOpeningHandDealActive(false, false);
}

void SceneMotionScope::startNextFlightInBatch(int batchId) {
  auto* running = batch(batchId);
  if (running && running->runningFlights < 1 && !running->remaining.empty()) startFlightGroupInBatch(batchId);
}

// Takes the front flight and every later one with the same sequence group key, adjacent or not.
// From A(g), B, C(g) it starts A and C together and leaves B. A front flight without such a key
// goes alone.
void SceneMotionScope::startFlightGroupInBatch(int batchId) {
  auto* running = batch(batchId);
  if (!running) return;
  state_.cancelBatchStaggerTimer(*running);
  SceneMotionFlights group;
  auto& remaining = running->remaining;
  if (!remaining.empty()) {
    group.push_back(std::move(remaining.front()));
    remaining.erase(remaining.begin());
    // Copied rather than referenced, as group may reallocate while it grows.
    if (const auto sequenceKey = group.front().sequenceGroupKey) {
      for (auto it = remaining.begin(); it != remaining.end();) {
        if (it->sequenceGroupKey == sequenceKey) {
          group.push_back(std::move(*it));
          it = remaining.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  running->runningFlights += static_cast<int>(group.size());
  for (const auto& data : group) startFlight(data, batchId);
  scheduleStaggeredNextFlightGroup(batchId, group);
}

// Sets a timer when the next waiting flight shares the stagger key of the group just started, so
// the next group leaves at 65% of the flight time. In other cases it waits for the batch's running
// flights to land.
void SceneMotionScope::scheduleStaggeredNextFlightGroup(int batchId, const SceneMotionFlights& group) {
  auto* running = batch(batchId);
  if (!running || running->remaining.empty()) return;
  std::optional<std::string> staggerKey;
  for (const auto& data : group) {
    if (data.staggerGroupKey) {
      staggerKey = data.staggerGroupKey;
      break;
    }
  }
  if (!staggerKey || running->remaining.front().staggerGroupKey != staggerKey) return;
  running->scheduledStaggerKey = staggerKey;
  auto controller = environment_.clock->createController(staggeredNextFlightDelay());
  controller->onCompleted = [this, batchId, key = *staggerKey] { handleStaggerTimer(batchId, key); };
  controller->forward();
  running->staggerTimer = std::make_unique<ClockTimer>(std::move(controller));
}

void SceneMotionScope::handleStaggerTimer(int batchId, const std::string& staggerKey) {
  if (disposed_) return;
  auto* running = batch(batchId);
  if (!running) return;
  // The front of the queue may have changed since the timer was set, so the key is checked again
  // before a group is released.
  if (running->scheduledStaggerKey == staggerKey && !running->remaining.empty() &&
      running->remaining.front().staggerGroupKey == staggerKey) {
    startFlightGroupInBatch(batchId);
    if (environment_.requestRebuild) environment_.requestRebuild();
    return;
  }
  state_.cancelBatchStaggerTimer(*running);
}

void SceneMotionScope::handleFlightDragStart(const std::string& startedKey, const SceneRect& rect) {
  auto flight = takeActiveFlight(startedKey);
  if (!flight) return;
  // The move stays active: its confirmation plays nothing more.
  reportInteractionCleanup(interactionIdsOf(flight->data));
  state_.hidePreviewForFlight(*flight);
  // A dragged flight counts as ended for its batch, otherwise the flights behind it would wait for
  // a landing that never comes.
  completeFlightBatchStep(flight->batchId);
  flight->dispose();
  if (environment_.requestRebuild) environment_.requestRebuild();
  // Called last, when the scope's own state is settled. The flight is a local, so its payload is
  // still readable after dispose.
  if (config_.onFlightDragStart && flight->data.dragPayload) config_.onFlightDragStart(*flight->data.dragPayload, rect);
}

void SceneMotionScope::handleFlightFirstPaint(const std::string& startedKey) {
  auto* flight = activeFlight(startedKey);
  // The first report counts; repeats, and reports during the closing frame, must not start the
  // clock again.
  if (!flight || flight->firstPaintSeen || flight->finalPaintPending) return;
  if (disposed_) {
    flight->dispose();
    return;
  }
  flight->firstPaintSeen = true;
  reportConsumedDragReleaseOrigins(flight->data.sourceCardIds);
  if (flight->animation) flight->animation->forward();
  if (environment_.requestRebuild) environment_.requestRebuild();
}

}  // namespace zelk::online::game_scene::motion
