/*
 * Decides for each new snapshot whether its difference from the last one is played, queued behind
 * running flights or taken over without motion. handleTransition drives this, with
 * state_.previousSnapshot as the base of the comparison. Queued changes form a chain that is
 * drained once no motion is active. Meanwhile syncFlightsWithSnapshot keeps running and waiting
 * flights aimed at the latest layout. The reconcile methods recognise a move by transaction id and
 * semantic key, so planning it again updates the existing flight instead of adding a second one.
 */
#include <algorithm>

#include "game_scene/motion/motion_don_reconciliation.h"
#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_planner.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_signature.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

using EntriesBySlotKey = std::unordered_map<std::string, std::vector<const SceneMotionEntry*>>;

// For zone keys the match is by zone, and for most of them by owner, but not by index: a flight to
// p1's hand slot 3 accepts a hand entry of p1 at slot 2. Other keys need the very same slot key. A
// flight without a destination key matches nothing.
bool entryMatchesFlightDestination(const SceneMotionFlightData& data, const SceneMotionEntry& entry) {
  if (!data.destinationSlotKey) return false;
  const auto& key = *data.destinationSlotKey;
  const auto parts = sceneMotionKeyParts(key);
  const std::string_view first = parts.empty() ? std::string_view(key) : parts[0];
  static constexpr std::string_view ownedPrefixes[] = {"hand",    "trash",        "life",           "board",
                                                       "costDon", "preparedHand", "publicSecondHand"};
  const bool owned = std::find(std::begin(ownedPrefixes), std::end(ownedPrefixes), first) != std::end(ownedPrefixes);
  if (owned && parts.size() >= 2 && entry.ownerPlayerId != parts[1]) return false;
  // attachedDon, revealed and deckSearch are in this list but not in the owned one, so for them
  // the owner is not compared.
  static constexpr std::string_view zonePrefixes[] = {"hand",         "trash",          "life",     "board",
                                                      "costDon",      "attachedDon",    "revealed", "deckSearch",
                                                      "preparedHand", "publicSecondHand"};
  if (std::find(std::begin(zonePrefixes), std::end(zonePrefixes), first) != std::end(zonePrefixes)) {
    return first == sceneMotionZoneName(entry.zone);
  }
  // No entry stands for a piece that goes into a deck, so such a flight falls back to its slot.
  if (first == "deck" || first == "donDeck") return false;
  return entry.slotKey == key;
}

bool isDestinationId(const SceneMotionFlightData& data, const std::string& id) {
  return data.targetCardIds.contains(id) || data.targetDonIds.contains(id);
}

// Looks for the flight's own pieces, cards before DON, and passes over those that are not at the
// destination. With targets a and b, a in the trash and b in the hand, a flight to the hand gets
// b.
const SceneMotionEntry* destinationEntryForFlightByIdentity(const SceneMotionFlightData& data,
                                                            const SceneMotionSnapshot& snapshot) {
  IdSet seen;
  for (const auto* ids : {&data.targetCardIds, &data.targetDonIds}) {
    for (const auto& id : ids->ids()) {
      // An id present in both sets is looked up once.
      if (!seen.insert(id)) continue;
      const auto* entry = snapshot.entry(id);
      if (entry && entryMatchesFlightDestination(data, *entry)) return entry;
    }
  }
  return nullptr;
}

// The first pass accepts only the flight's target ids, the second any matching entry. Both walk
// backwards, so of two equal candidates the one listed last wins.
const SceneMotionEntry* destinationEntryForFlight(const SceneMotionFlightData& data,
                                                  const std::vector<const SceneMotionEntry*>& entries) {
  for (const bool onlyDestinationIds : {true, false}) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (onlyDestinationIds && !isDestinationId(data, (*it)->id)) continue;
      if (entryMatchesFlightDestination(data, **it)) return *it;
    }
  }
  return nullptr;
}

// Builds a new set and leaves the given one as it was, so a caller may assign the result back to
// its argument.
IdSet without(const IdSet& set, const std::string& id) {
  IdSet kept;
  for (const auto& value : set.ids()) {
    if (value != id) kept.insert(value);
  }
  return kept;
}

// True for one case: the viewer's own online draw that started face down and whose card is now
// known face up. Draws by another player keep the visual they have.
bool shouldAdoptCanonicalDrawVisual(const SceneMotionFlightData& canonical, const SceneMotionFlightData& existing,
                                    const SceneMotionSnapshot& snapshot) {
  if (!snapshot.isOnlineMatch) return false;
  const bool existingBack = existing.visual.kind == SceneMotionItemKind::card && existing.visual.faceDown;
  const bool canonicalFace = canonical.visual.kind == SceneMotionItemKind::card && !canonical.visual.faceDown;
  if (!existingBack || !canonicalFace) return false;
  // The canonical flight may lack a slot key, in which case the existing flight's key tells where
  // the move starts or ends.
  const auto& source = canonical.sourceSlotKey ? canonical.sourceSlotKey : existing.sourceSlotKey;
  const auto& destination = canonical.destinationSlotKey ? canonical.destinationSlotKey : existing.destinationSlotKey;
  return playerIdFromSlotKey(source, "deck") == snapshot.viewerPlayerId &&
         playerIdFromSlotKey(destination, "hand") == snapshot.viewerPlayerId;
}

}  // namespace

bool SceneMotionScope::isAnimableSnapshotTransition(const SceneMotionSnapshot& previous,
                                                    const SceneMotionSnapshot& next) const {
  const auto same = compareMotionSnapshots(previous, next);
  // Equal fingerprints end the question here, even when a life look return hint has not been
  // played.
  if (same.sameFingerprint) return false;
  // The same content without an unplayed hint does not animate; whatever is left is never an
  // ignored local change, which needs both.
  return !same.sameAnimableContent || state_.snapshotHasUnplayedLifeLookReturnHint(next);
}

// Caches the answer in `known` and does not check which snapshots it was computed for. The caller
// must reset it when either snapshot changes, as handleTransition does after draining.
bool SceneMotionScope::isAnimableSnapshotTransition(const SceneMotionSnapshot& previous,
                                                    const SceneMotionSnapshot& next,
                                                    std::optional<bool>& known) const {
  if (!known) known = isAnimableSnapshotTransition(previous, next);
  return *known;
}

// A snapshot with an acting player, life look return hints or a server key waits behind any
// motion. Other snapshots wait only while a locked motion runs.
bool SceneMotionScope::snapshotShouldQueueWhileActive(const SceneMotionSnapshot& snapshot) const {
  if (snapshot.motionActionPlayerId || !snapshot.lifeLookReturnHints.empty() ||
      snapshot.snapshotKey.starts_with("server:")) {
    return true;
  }
  return hasActiveLockedMotion();
}

bool SceneMotionScope::shouldQueueSnapshotTransition(const SceneMotionSnapshot& previous,
                                                     const SceneMotionSnapshot& next) const {
  std::optional<bool> animable;
  return shouldQueueSnapshotTransition(previous, next, animable);
}

bool SceneMotionScope::shouldQueueSnapshotTransition(const SceneMotionSnapshot& previous,
                                                     const SceneMotionSnapshot& next,
                                                     std::optional<bool>& animable) const {
  // With no motion running there is nothing to wait for, and the caller can play the change
  // directly.
  if (!hasActiveMotion()) return false;
  // The same snapshot is never animable.
  if (!isAnimableSnapshotTransition(previous, next, animable)) return false;
  // The same snapshot can arrive on several builds; it is queued once, and the repeats only sync
  // the flights.
  if (queuedTransitionsContain(next)) return false;
  return snapshotShouldQueueWhileActive(next);
}

// Narrower than snapshotShouldQueueWhileActive: a server key alone makes a snapshot wait but does
// not lock its flights.
bool SceneMotionScope::snapshotShouldLockFlights(const SceneMotionSnapshot& snapshot) const {
  return snapshot.motionActionPlayerId.has_value() || !snapshot.lifeLookReturnHints.empty() ||
         hasActiveLockedMotion();
}

// Equal content counts as already queued only without an unplayed hint. With such a hint the
// fingerprint must match, or the hint's motion would be lost.
bool SceneMotionScope::queuedTransitionsContain(const SceneMotionSnapshot& snapshot) const {
  if (state_.queuedTransitions.empty()) return false;
  // Each queued transition's texts are those of its next snapshot.
  const bool unplayedHint = state_.snapshotHasUnplayedLifeLookReturnHint(snapshot);
  return std::any_of(state_.queuedTransitions.begin(), state_.queuedTransitions.end(), [&](const auto& queued) {
    return haveSameMotionSnapshotFingerprint(queued.next, snapshot) ||
           (!unplayedHint && hasSameAnimableContent(queued.next, snapshot));
  });
}

void SceneMotionScope::queueSnapshotTransition(const SceneMotionSnapshot& next, const SceneMotionSnapshot& previous) {
  if (queuedTransitionsContain(next)) return;
  // The queued transitions form a chain.
  const auto start = state_.queuedTransitions.empty() ? previous : state_.queuedTransitions.back().next;
  // With A to B already queued, a new C is stored as B to C, not A to C, so each step is played
  // from where the last one ends. The lock is decided now, because the locked motion it depends on
  // may be over when the entry is drained.
  state_.queuedTransitions.push_back({.next = next,
                                      .previous = start,
                                      .lockFlights = snapshotShouldLockFlights(next),
                                      .fingerprint = motionSnapshotFingerprint(next),
                                      .contentSignature = motionSnapshotAnimableContentSignature(next)});
}

// Returns whether there was something to drain on entry, which tells the caller that
// previousSnapshot may have changed.
bool SceneMotionScope::drainQueuedTransitions(const SceneMotionSnapshot& current) {
  const bool draining = !hasActiveMotion() && !state_.queuedTransitions.empty();
  // Checked again after each step: a transition that starts flights stops the loop, and the rest
  // of the chain waits for a later call. One that starts none lets the next follow at once.
  while (!hasActiveMotion() && !state_.queuedTransitions.empty()) {
    // Moved out before the erase, which destroys the front element.
    auto transition = std::move(state_.queuedTransitions.front());
    state_.queuedTransitions.erase(state_.queuedTransitions.begin());
    // Rects from two layouts can't be joined by a flight, so the whole chain is dropped and the
    // current snapshot is shown as it is.
    if (!transition.previous.isSameLayout(transition.next)) {
      state_.clearQueuedTransitions();
      adoptSnapshot(current);
      return true;
    }
    // A step without motion still moves the base forward, so the next step of the chain starts
    // from the right snapshot.
    if (!isAnimableSnapshotTransition(transition.previous, transition.next)) {
      state_.previousSnapshot = transition.next;
      continue;
    }
    // The normal policy can be fixed here because handleTransition returns before draining while
    // paused.
    state_.processSnapshotTransition(transition.previous, transition.next, SceneMotionStartPolicy::normal, current,
                                     transition.lockFlights);
  }
  return draining;
}

// Plans the moves of a change that has to wait, so they are known before they can start. The list
// is replaced on each call, and emptied when no motion is active, the layout differs or the change
// does not animate.
void SceneMotionScope::updateDeferredTransitionFlights(const SceneMotionSnapshot& previous,
                                                       const SceneMotionSnapshot& next,
                                                       std::optional<bool>& animable) {
  if (!hasActiveMotion() || !previous.isSameLayout(next) || !isAnimableSnapshotTransition(previous, next, animable)) {
    state_.clearDeferredTransitionFlights();
    return;
  }
  const auto diff = state_.diffSnapshots(previous, next, config_.startPolicy, false);
  // Moves that are already running or waiting are merged into their flight here and leave the
  // list.
  state_.deferredTransitionFlights = reconcileDeferredCanonicalFlights(diff.flights);
}

// The order of the branches matters: setup Life reservations are settled first, then come the
// first snapshot, the pause, the queue, the drain and the direct play. What remains only syncs
// flights. Each early return has to leave previousSnapshot fit for the next comparison.
void SceneMotionScope::handleTransition(const SceneMotionSnapshot& snapshot) {
  const auto policy = config_.startPolicy;
  // Whether the change from the shown snapshot animates, asked once per build until draining
  // the queue shows another one.
  std::optional<bool> animable;
  {
    // Setup Life slots stay hidden only while a comparison will still play the moves that fill them.
    std::vector<const SceneMotionSnapshot*> queued;
    // These pointers reach into the queue itself, so they must not outlive this block: queueing or
    // draining later moves its elements.
    for (const auto& transition : state_.queuedTransitions) queued.push_back(&transition.next);
    // A paused snapshot is compared when the pause ends, unless a later one takes its place.
    const bool compared =
        state_.previousSnapshot && (policy == SceneMotionStartPolicy::paused ||
                                    isAnimableSnapshotTransition(*state_.previousSnapshot, snapshot, animable));
    for (auto* transaction : settleSetupLifeReservations(transactions_, snapshot, compared, queued)) {
      reportCompletedMotionTransaction(*transaction);
    }
    handOverFinishedCostLaneReflows(snapshot);
  }
  // There is nothing to compare the first snapshot with, so it is adopted without motion; only an
  // eligible opening hand is dealt, and only under the normal policy.
  if (!state_.previousSnapshot) {
    adoptSnapshot(snapshot);
    if (policy == SceneMotionStartPolicy::normal && snapshot.openingHandDealEligible) {
      const auto transactionId = openingHandDealTransactionId(snapshot);
      enqueueFlights(openingHandDealFlights(snapshot, transactionId), true, true);
      // The new flights take their hidden ids and end rects from the snapshot they were just built
      // for.
      syncFlightsWithSnapshot(snapshot);
    }
    return;
  }
  // previousSnapshot stays put during the pause: if A was shown and B and C follow, the later
  // comparison runs from A to C.
  if (policy == SceneMotionStartPolicy::paused) {
    // The changes made meanwhile are compared together once the pause ends.
    syncFlightsWithSnapshot(snapshot);
    rememberTw10058MotionContext(snapshot, state_.tw10058MotionContexts);
    return;
  }
  const auto last = *state_.previousSnapshot;
  if (shouldQueueSnapshotTransition(last, snapshot, animable)) {
    // The base remains `last` while the change waits in the queue. Running flights are still
    // retargeted, so they land where the newest snapshot has their pieces.
    queueSnapshotTransition(snapshot, last);
    syncFlightsWithSnapshot(snapshot);
    updateDeferredTransitionFlights(last, snapshot, animable);
    rememberTw10058MotionContext(snapshot, state_.tw10058MotionContexts);
    return;
  }
  // The cached answer was for the old base. After a drain from A to B, the question is whether B
  // to this snapshot animates.
  if (drainQueuedTransitions(snapshot)) animable.reset();
  // Read again, because draining may have replaced previousSnapshot and `last` may be out of date.
  const auto drained = state_.previousSnapshot;
  // When draining has started flights, this snapshot is not compared now and goes on to the sync
  // below.
  if (!hasActiveMotion() && drained && drained->isSameLayout(snapshot)) {
    if (isAnimableSnapshotTransition(*drained, snapshot, animable)) {
      state_.clearDeferredTransitionFlights();
      state_.processSnapshotTransition(*drained, snapshot, policy, snapshot, snapshotShouldLockFlights(snapshot));
      // The comparison has planned every move it will play: a setup Life slot whose move it
      // left out (the server's snapshot after a kept hand names no deal) is filled at once,
      // not when the next snapshot comes.
      std::vector<const SceneMotionSnapshot*> queued;
      // Collected anew, since draining may have removed entries that the first list pointed to.
      for (const auto& transition : state_.queuedTransitions) queued.push_back(&transition.next);
      for (auto* transaction : settleSetupLifeReservations(transactions_, snapshot, false, queued)) {
        reportCompletedMotionTransaction(*transaction);
      }
      return;
    }
    // A change that does not animate has the same content: it is an ignored local change
    // when it comes under the same server identity without an unplayed hint.
    if (sameServerMotionIdentity(*drained, snapshot) && !state_.snapshotHasUnplayedLifeLookReturnHint(snapshot)) {
      // Adopting makes the local change the new base, so it is not compared again with the next
      // server snapshot.
      state_.clearDeferredTransitionFlights();
      adoptSnapshot(snapshot);
    }
  }
  syncFlightsWithSnapshot(snapshot);
  if (drained) updateDeferredTransitionFlights(*drained, snapshot, animable);
}

// Returns a copy of the flight aimed at the snapshot. The flight's own piece is looked for first,
// then an entry at the destination slot; if both fail, the slot itself is hidden and the old end
// rect stays.
SceneMotionFlightData SceneMotionScope::syncFlightDataWithSnapshot(const SceneMotionFlightData& data,
                                                                   const SceneMotionSnapshot& snapshot,
                                                                   const EntriesBySlotKey& bySlotKey) const {
  IdSet hiddenCardIds = data.hiddenCardIds;
  IdSet hiddenDonIds = data.hiddenDonIds;
  IdSet hiddenSlotKeys = data.hiddenSlotKeys;
  auto destinationSlotKey = data.destinationSlotKey;
  auto to = data.to;
  auto visual = data.visual;
  // The entry at rest is hidden while its piece is in flight, or both would show. A locked flight
  // keeps its look but still takes the new end rect.
  const auto hide = [&](const SceneMotionEntry& entry) {
    (entry.isDon() ? hiddenDonIds : hiddenCardIds).insert(entry.id);
    to = entry.rect;
    if (!data.lockSnapshotSync) visual = flightVisualForEntry(entry);
  };

  const auto* entry = destinationEntryForFlightByIdentity(data, snapshot);
  if (entry) {
    if (entry->slotKey) destinationSlotKey = entry->slotKey;
    // The piece was found, so hiding it by id is enough. Hand indexes shift: if the card moved
    // from index 3 to 2, a key still hidden for 3 would cover the card that now stands there. Both
    // the old and the new hand slot are released.
    if (handIndexFromSlotKey(data.destinationSlotKey) && data.destinationSlotKey) {
      hiddenSlotKeys = without(hiddenSlotKeys, *data.destinationSlotKey);
    }
    if (handIndexFromSlotKey(entry->slotKey) && entry->slotKey) hiddenSlotKeys = without(hiddenSlotKeys, *entry->slotKey);
    hide(*entry);
  } else if (destinationSlotKey) {
    const auto found = bySlotKey.find(*destinationSlotKey);
    entry = found == bySlotKey.end() ? nullptr : destinationEntryForFlight(data, found->second);
    if (entry) {
      hide(*entry);
    } else {
      // Nothing has arrived in the snapshot yet, so the slot is held back in place of a card or
      // DON id.
      hiddenSlotKeys.insert(*destinationSlotKey);
    }
  }

  SceneMotionFlightChanges changes{.to = to,
                                   .visual = visual,
                                   .destinationSlotKey = destinationSlotKey,
                                   .hiddenCardIds = hiddenCardIds,
                                   .hiddenDonIds = hiddenDonIds,
                                   .hiddenLifeKeys = data.hiddenLifeKeys,
                                   .hiddenSlotKeys = hiddenSlotKeys};
  // Dragging needs both a flight that allows it and an entry that offers a payload. Otherwise a
  // payload from an earlier snapshot is cleared.
  if (data.allowsDrag && entry && entry->dragPayload) {
    changes.dragPayload = entry->dragPayload;
  } else {
    changes.clearDragPayload = true;
  }
  return data.copyWith(changes);
}

// Must run for each snapshot that arrives during a motion, or flights would land at places that
// have since moved. Without active motion it does nothing.
void SceneMotionScope::syncFlightsWithSnapshot(const SceneMotionSnapshot& snapshot) {
  if (!hasActiveMotion()) return;
  // Only the flights' own destination slot keys are looked up: the rest of the table is not indexed.
  EntriesBySlotKey bySlotKey;
  // Creates an empty list per destination key. The second loop then keeps only entries whose slot
  // key is in the map, as pointers into the snapshot that are valid for this call.
  for (const auto* data : state_.allFlightData()) {
    if (data->destinationSlotKey) bySlotKey.try_emplace(*data->destinationSlotKey);
  }
  for (const auto& [id, entry] : snapshot.entries) {
    if (!entry.slotKey) continue;
    if (const auto found = bySlotKey.find(*entry.slotKey); found != bySlotKey.end()) found->second.push_back(&entry);
  }
  for (auto& [key, flight] : state_.activeFlights) {
    auto next = syncFlightDataWithSnapshot(flight.data, snapshot, bySlotKey);
    const bool ticking = flight.animation && flight.animation->isAnimating();
    // A piece in the air keeps its look, so it does not change halfway. The exception is the
    // viewer's own draw, which may turn from the back to the known face.
    const bool preserveVisual = ticking && !shouldAdoptCanonicalDrawVisual(next, flight.data, snapshot);
    flight.updateData(std::move(next), ticking, preserveVisual);
    updatePresentationReservation(flight.data);
  }
  // Waiting flights have not been drawn in motion, so their data is replaced outright. Their
  // reservations follow, as for the active ones.
  for (auto& batch : state_.queuedBatches) {
    for (auto& data : batch.remaining) {
      data = syncFlightDataWithSnapshot(data, snapshot, bySlotKey);
      updatePresentationReservation(data);
    }
  }
}

// Returns the flights that should start as new ones. A move that is already running or waiting
// takes over the new data instead, and a finished one is dropped. Flights without a transaction
// id, a semantic key or a known descriptor pass through untracked.
SceneMotionFlights SceneMotionScope::reconcileEnqueuedFlights(const SceneMotionFlights& flights) {
  SceneMotionFlights passing;
  for (const auto& flight : flights) {
    if (!flight.transactionId || !flight.semanticKey) {
      passing.push_back(flight);
      continue;
    }
    const auto descriptor = motionDescriptorForTransactionId(config_.snapshot, *flight.transactionId);
    if (!descriptor) {
      passing.push_back(flight);
      continue;
    }
    auto& transaction = registerMotionTransaction(*descriptor);
    const auto& key = *flight.semanticKey;
    const auto lifecycle = transaction.lifecycleOf(key);
    // A later snapshot can lead to the same move again after it has landed or been cancelled; it
    // must not be played twice.
    if (lifecycle && isFinalMotionLifecycle(*lifecycle)) continue;
    if (lifecycle == SceneMotionLifecycle::active) {
      mergeCanonicalFlightIntoActive(*flight.transactionId, flight, key);
      continue;
    }
    if (lifecycle == SceneMotionLifecycle::pending) {
      mergeCanonicalFlightIntoPending(*flight.transactionId, flight, key);
      continue;
    }
    // Marked as pending before the flight is passed on, so a second flight with the same key in
    // this list meets the pending branch and is not added.
    transaction.lifecycles.set(key, SceneMotionLifecycle::pending);
    transaction.destinationReservations.set(key, SceneMotionDestinationReservation::fromFlight(flight));
    passing.push_back(flight);
  }
  return passing;
}

// Unlike reconcileEnqueuedFlights, this registers no transaction and sets no lifecycle, because
// the kept flights are only planned. Moves in a final state fall through all branches and
// disappear from the result.
SceneMotionFlights SceneMotionScope::reconcileDeferredCanonicalFlights(const SceneMotionFlights& flights) {
  SceneMotionFlights kept;
  for (const auto& flight : flights) {
    if (!flight.transactionId || !flight.semanticKey) {
      kept.push_back(flight);
      continue;
    }
    const auto* transaction = transactions_.find(*flight.transactionId);
    // A flight its transaction does not know waits as a reserved one does.
    const auto lifecycle = transaction == nullptr
                               ? SceneMotionLifecycle::reserved
                               : transaction->lifecycleOf(*flight.semanticKey).value_or(SceneMotionLifecycle::reserved);
    if (lifecycle == SceneMotionLifecycle::active) {
      mergeCanonicalFlightIntoActive(*flight.transactionId, flight, *flight.semanticKey);
    } else if (lifecycle == SceneMotionLifecycle::pending) {
      mergeCanonicalFlightIntoPending(*flight.transactionId, flight, *flight.semanticKey);
    } else if (lifecycle == SceneMotionLifecycle::reserved) {
      kept.push_back(flight);
    }
  }
  return kept;
}

void SceneMotionScope::mergeCanonicalFlightIntoActive(const std::string& transactionId,
                                                      const SceneMotionFlightData& canonical,
                                                      const SceneMotionSemanticKey& key) {
  // The search goes by transaction and semantic key, since a flight planned again may carry
  // another flight key. The first match is updated, and without a match nothing happens.
  for (auto& [startedKey, flight] : state_.activeFlights) {
    if (flight.data.transactionId != transactionId || flight.data.semanticKey != key) continue;
    flight.updateData(mergeCanonicalFlightData(canonical, flight.data), true);
    updatePresentationReservation(flight.data);
    return;
  }
}

void SceneMotionScope::mergeCanonicalFlightIntoPending(const std::string& transactionId,
                                                       const SceneMotionFlightData& canonical,
                                                       const SceneMotionSemanticKey& key) {
  for (auto& batch : state_.queuedBatches) {
    for (auto& data : batch.remaining) {
      if (data.transactionId != transactionId || data.semanticKey != key) continue;
      // Replaced in place, so the flight keeps its turn in the batch.
      data = mergeCanonicalFlightData(canonical, data);
      updatePresentationReservation(data);
      return;
    }
  }
}

// Combines the newer plan with a flight that already exists: the destination, targets and hidden
// ids come from the canonical flight, the identity and origin from the existing one.
SceneMotionFlightData SceneMotionScope::mergeCanonicalFlightData(const SceneMotionFlightData& canonical,
                                                                 const SceneMotionFlightData& existing) const {
  auto merged = canonical;
  merged.key = existing.key;
  // Taking the newer origin would make a moving piece jump; the slot key and source ids stay with
  // the rect they belong to.
  merged.from = existing.from;
  merged.sourceSlotKey = existing.sourceSlotKey;
  merged.sourceCardIds = existing.sourceCardIds;
  merged.sourceDonIds = existing.sourceDonIds;
  merged.waitsForFirstPaintHandoff = existing.waitsForFirstPaintHandoff;
  // A default visual means that the existing flight has no pending one, so the canonical value
  // copied above remains.
  if (existing.pendingSourceVisual != SceneMotionVisual{}) merged.pendingSourceVisual = existing.pendingSourceVisual;
  // The look stays as the viewer has seen it, except for the viewer's own draw becoming face up.
  // The viewer is taken from config_.snapshot, as no snapshot is passed in.
  merged.visual =
      shouldAdoptCanonicalDrawVisual(canonical, existing, config_.snapshot) ? canonical.visual : existing.visual;
  return merged;
}

}  // namespace zelk::online::game_scene::motion
