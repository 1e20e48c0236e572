/*
 * Keeps Life slots hidden for deck-to-Life card moves that are known but not yet played, and gives
 * the slots back once no comparison will play them. A settling pass first reserves the moves of
 * the current snapshot's descriptors, then completes leftover reservations across the transactions
 * it was given. A reservation lives in two tables of its transaction under one semantic key, the
 * lifecycle state and the destination reservation, and the two are changed together.
 */
#include <algorithm>

#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_planner.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

bool setupLifeNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// A true result also promises that the destination index is present and not negative, so callers
// may dereference it without a test of their own.
bool isSetupLifeIntent(const engine::PieceMotionIntent& intent) {
  return intent.kind == engine::PieceMotionKind::card && intent.source.zone == engine::PieceMotionZone::deck &&
         intent.destination.zone == engine::PieceMotionZone::life && intent.destination.index &&
         *intent.destination.index >= 0;
}

void addDescriptorIds(const SceneMotionSnapshot& snapshot, IdSet& ids) {
  for (const auto& descriptor : sceneMotionSnapshotDescriptors(snapshot)) {
    ids.insert(sceneMotionDescriptorTransactionId(descriptor));
  }
}

// Completes the reserved moves of one transaction; true when there was one.
bool completeReserved(SceneMotionTransaction& transaction) {
  bool any = false;
  for (auto& [key, lifecycle] : transaction.lifecycles) {
    if (lifecycle != SceneMotionLifecycle::reserved) continue;
    lifecycle = SceneMotionLifecycle::completed;
    // The reservation sits in a second map, so erasing it does not disturb the loop over
    // lifecycles. The completed state stays behind, and a later reserve call that finds it will
    // not hide the slot again.
    transaction.destinationReservations.erase(key);
    any = true;
  }
  return any;
}

}  // namespace

void reserveSetupLifeDestinations(SceneMotionTransaction& transaction, const SceneMotionActionDescriptor& descriptor) {
  for (const auto& intent : descriptor.pieceMotionIntents) {
    if (!isSetupLifeIntent(intent)) continue;
    const auto key = sceneMotionSemanticKeyForIntent(intent);
    if (transaction.lifecycleOf(key)) continue;
    const auto slotKey = sceneMotionLifeSlotKey(intent.ownerPlayerId, *intent.destination.index);
    transaction.lifecycles.set(key, SceneMotionLifecycle::reserved);
    transaction.destinationReservations.set(
        key, {.hiddenSlotKeys = singleIdSet(slotKey), .destinationSlotKey = slotKey, .handArrivalAlreadyCounted = false});
  }
}

std::vector<SceneMotionActionDescriptor> sceneMotionSnapshotDescriptors(const SceneMotionSnapshot& snapshot) {
  std::vector<SceneMotionActionDescriptor> descriptors(snapshot.actionDescriptors.begin(),
                                                       snapshot.actionDescriptors.end());
  // An empty id counts as an absent one, and both ids are needed before the acknowledged action
  // joins, after the snapshot's own descriptors.
  if (setupLifeNonEmpty(snapshot.acknowledgedActionId) && setupLifeNonEmpty(snapshot.acknowledgedPlayerId)) {
    descriptors.push_back({.actionId = *snapshot.acknowledgedActionId,
                           .serverActionSequence = snapshot.serverActionSequence,
                           .playerId = *snapshot.acknowledgedPlayerId,
                           .action = snapshot.acknowledgedAction.value_or(engine::GameAction{}),
                           .canonical = true,
                           .pieceMotionIntents = snapshot.pieceMotionIntents});
  }
  return descriptors;
}

std::vector<SceneMotionTransaction*> settleSetupLifeReservations(
    SceneMotionTransactions& transactions, const SceneMotionSnapshot& snapshot, bool comparisonRuns,
    const std::vector<const SceneMotionSnapshot*>& queuedSnapshots) {
  IdSet current;
  for (const auto& descriptor : sceneMotionSnapshotDescriptors(snapshot)) {
    const auto id = sceneMotionDescriptorTransactionId(descriptor);
    current.insert(id);
    if (auto* transaction = transactions.find(id)) reserveSetupLifeDestinations(*transaction, descriptor);
  }
  IdSet waiting;
  for (const auto* queued : queuedSnapshots) addDescriptorIds(*queued, waiting);

  // Points into the caller's transactions, so the result holds only while those elements stay in
  // place.
  std::vector<SceneMotionTransaction*> completed;
  for (auto& transaction : transactions) {
    const bool reserves = std::any_of(transaction.lifecycles.begin(), transaction.lifecycles.end(),
                                      [](const auto& entry) { return entry.second == SceneMotionLifecycle::reserved; });
    if (!reserves) continue;
    const auto id = transaction.id();
    // The queue is tested first: an id also carried by a queued snapshot stays reserved even when
    // comparisonRuns is false. Without that, a current move with comparisonRuns false is reserved
    // above and completed in this same call.
    if (waiting.contains(id)) continue;
    if (current.contains(id) && comparisonRuns) continue;
    if (completeReserved(transaction)) completed.push_back(&transaction);
  }
  return completed;
}

}  // namespace zelk::online::game_scene::motion
