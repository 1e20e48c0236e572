/*
 * Keeps the record of each motion action: the lifecycle of its moves by semantic key, and the
 * destinations they reserve. Registering a descriptor creates a transaction or merges into the one
 * with the same id. The list holds the transactions in order of registration and the map points
 * into it, so both must change together. Finished ones are pruned from the oldest end.
 */
#include "game_scene/motion/motion_transaction.h"

#include <algorithm>

#include "game_scene/motion/motion_keys.h"

namespace zelk::online::game_scene::motion {

bool isFinalMotionLifecycle(SceneMotionLifecycle lifecycle) {
  return lifecycle == SceneMotionLifecycle::completed || lifecycle == SceneMotionLifecycle::cancelled;
}

// Defined as the opposite of final, so a lifecycle value added later counts as open until it is
// listed above.
bool isOpenMotionLifecycle(SceneMotionLifecycle lifecycle) { return !isFinalMotionLifecycle(lifecycle); }

SceneMotionDestinationReservation SceneMotionDestinationReservation::fromFlight(const SceneMotionFlightData& data) {
  // The values go in by position, so their order here must follow the reservation's own.
  return {data.hiddenCardIds,           data.hiddenDonIds,           data.hiddenSlotKeys, data.destinationSlotKey,
          data.returnsFromPendingEffect, data.handArrivalAlreadyCounted};
}

std::string sceneMotionDescriptorTransactionId(const SceneMotionActionDescriptor& descriptor) {
  return sceneMotionTransactionId(descriptor.playerId, descriptor.actionId);
}

std::string SceneMotionTransaction::id() const { return sceneMotionTransactionId(playerId, actionId); }

bool SceneMotionTransaction::hasOpenMotion() const {
  return std::any_of(lifecycles.begin(), lifecycles.end(),
                     [](const auto& entry) { return isOpenMotionLifecycle(entry.second); });
}

// A transaction with no moves yet is neither open nor complete.
bool SceneMotionTransaction::isComplete() const { return !lifecycles.empty() && !hasOpenMotion(); }

std::optional<SceneMotionLifecycle> SceneMotionTransaction::lifecycleOf(const SceneMotionSemanticKey& key) const {
  if (const auto* lifecycle = lifecycles.find(key)) return *lifecycle;
  return std::nullopt;
}

// The earliest sequence is kept, canonical never goes back to false, and a descriptor without an
// action leaves the known action in place.
void SceneMotionTransaction::merge(const SceneMotionActionDescriptor& descriptor, bool hasAction) {
  serverSequence = std::min(serverSequence, descriptor.serverActionSequence);
  playerId = descriptor.playerId;
  if (hasAction) action = descriptor.action;
  canonical = canonical || descriptor.canonical;
}

// Moves already completed become cancelled too. The keys stay, so a transaction that had moves now
// reads as complete.
void SceneMotionTransaction::cancelAll() {
  for (auto& [key, lifecycle] : lifecycles) lifecycle = SceneMotionLifecycle::cancelled;
  destinationReservations.clear();
}

SceneMotionTransaction& SceneMotionTransactions::registerDescriptor(const SceneMotionActionDescriptor& descriptor,
                                                                   bool hasAction) {
  const auto id = sceneMotionDescriptorTransactionId(descriptor);
  if (auto* known = find(id)) {
    known->merge(descriptor, hasAction);
    return *known;
  }
  auto& created = order_.emplace_back();
  created.actionId = descriptor.actionId;
  created.serverSequence = descriptor.serverActionSequence;
  created.playerId = descriptor.playerId;
  if (hasAction) created.action = descriptor.action;
  created.canonical = descriptor.canonical;
  // The map stores the address of the list element, so elements may not be moved while they are
  // registered.
  byId_[id] = &created;
  return created;
}

SceneMotionTransaction* SceneMotionTransactions::find(const std::string& id) {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

const SceneMotionTransaction* SceneMotionTransactions::find(const std::string& id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void SceneMotionTransactions::prune() {
  // Stops at the first open transaction, even if later ones are finished, so the list can stay
  // longer than the limit.
  while (order_.size() > kept && !order_.front().hasOpenMotion()) {
    // The map entry goes first, because its id is read from the element about to be removed.
    byId_.erase(order_.front().id());
    order_.pop_front();
  }
}

// Pointers and references handed out earlier are invalid after this.
void SceneMotionTransactions::clear() {
  order_.clear();
  byId_.clear();
}

bool SceneMotionTransactions::anyOpenMotion() const {
  return std::any_of(order_.begin(), order_.end(), [](const auto& transaction) { return transaction.hasOpenMotion(); });
}

}  // namespace zelk::online::game_scene::motion
