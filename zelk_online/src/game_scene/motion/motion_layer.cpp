/*
 * Compares two table snapshots and turns pieces that changed place into flights, then hands these
 * to the queue behind the services interface. The comparison starts from what already flies or
 * waits, lets the services' flight sources claim pieces first, and covers the remaining moves
 * itself. A transition enqueues the flights, reports spent drag origins and confirmed trash cards,
 * adopts the new snapshot as the previous one, and syncs the flights last. The code also works out
 * where a started flight is drawn and tears down flights, batches and timers.
 */
#include "game_scene/motion/motion_layer.h"

#include <algorithm>

#include "game_scene/motion/motion_don_trajectory.h"
#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_signature.h"

namespace zelk::online::game_scene::motion {

namespace {

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// Both ids are needed; a missing or empty one gives no transaction id rather than a key with a
// blank half.
std::optional<std::string> transactionIdFor(const std::optional<std::string>& playerId,
                                            const std::optional<std::string>& actionId) {
  if (!nonEmpty(playerId) || !nonEmpty(actionId)) return std::nullopt;
  return sceneMotionTransactionId(*playerId, *actionId);
}

bool inMovingSet(const SceneMotionEntry& entry, const IdSet& movingCardIds, const IdSet& movingDonIds) {
  return entry.isCard() ? movingCardIds.contains(entry.id) : movingDonIds.contains(entry.id);
}

bool slotClaimed(const SceneMotionEntry& entry, const IdSet& claimedSlotKeys) {
  return entry.slotKey && claimedSlotKeys.contains(*entry.slotKey);
}

// The packet's source card wins when both are set.
std::optional<std::string> effectSourceCardId(const SceneMotionEntry& entry) {
  return entry.packetSourceCardId ? entry.packetSourceCardId : entry.secondHandSourceCardId;
}

// Fields shared by a flight out of a piece's old place into its new one.
SceneMotionFlightData pieceFlight(const SceneMotionEntry* before, const SceneMotionEntry& after) {
  // A null before means the piece has no old place: the source id sets stay empty and the moving
  // ids come from the new entry alone. Key, from and sourceSlotKey are left for the caller to set.
  SceneMotionFlightData flight;
  flight.to = after.rect;
  flight.visual = flightVisualForEntry(after);
  flight.destinationSlotKey = after.slotKey;
  flight.movingCardIds = before ? movingCardIdsForEntries(*before, after) : movingCardIdsForEntry(after);
  flight.movingDonIds = before ? movingDonIdsForEntries(*before, after) : movingDonIdsForEntry(after);
  if (before) {
    flight.sourceCardIds = movingCardIdsForEntry(*before);
    flight.sourceDonIds = movingDonIdsForEntry(*before);
  }
  flight.targetCardIds = movingCardIdsForEntry(after);
  flight.targetDonIds = movingDonIdsForEntry(after);
  flight.hiddenCardIds = hiddenCardIdsForTarget(after);
  flight.hiddenDonIds = hiddenDonIdsForTarget(after);
  flight.hiddenSlotKeys = hiddenSlotKeysForTarget(after);
  flight.dragPayload = after.dragPayload;
  flight.allowsDrag = true;
  flight.claimsSlots = true;
  return flight;
}

void fillLifePacket(SceneMotionFlightData& flight, const SceneMotionEntry& after, const std::string& lifePlayerId,
                    std::optional<std::int64_t> lifeIndex) {
  flight.isLifePacket = true;
  flight.lifePlayerId = lifePlayerId;
  flight.lifeIndex = lifeIndex;
  flight.lifeIndexes = after.lifeIndexes;
  // With no index list on the entry, the single index stands in for it: lifeIndex 2 gives {2}. If
  // that is missing too, the list stays empty.
  if (flight.lifeIndexes.empty() && lifeIndex) flight.lifeIndexes = {*lifeIndex};
  flight.lifeSlotRects = after.lifeSlotRects;
  flight.lifeVisualsByIndex = after.lifeVisualsByIndex;
}

std::string packetFlightKey(const SceneMotionEntry& after) {
  return std::string("packet:") + sceneMotionZoneName(after.zone) + ":" + after.id;
}

// The life index comes from the old slot key if that is a life slot, else from the new entry; with
// neither there is no flight. Old slot "life:p1:2" gives index 2 and starts at the old rectangle.
// Any other old slot starts at the packet's source rectangle if there is one.
std::optional<SceneMotionFlightData> lifeLookFlight(const SceneMotionEntry& before, const SceneMotionEntry& after) {
  const auto lifeIndexOfSlot = lifeIndexFromSlotKey(before.slotKey);
  const auto lifeIndex = lifeIndexOfSlot ? lifeIndexOfSlot : after.sourceLifeIndex;
  if (!lifeIndex) return std::nullopt;
  const std::string owner = after.packetOwnerPlayerId.value_or(after.ownerPlayerId);
  SceneMotionFlightData flight = pieceFlight(&before, after);
  flight.key = packetFlightKey(after);
  flight.from = lifeIndexOfSlot ? before.rect : after.packetSourceRect.value_or(before.rect);
  flight.sourceSlotKey = before.slotKey ? *before.slotKey : sceneMotionLifeSlotKey(owner, *lifeIndex);
  flight.hiddenLifeKeys = singleIdSet(sceneMotionLifeKey(owner, *lifeIndex));
  // A missing source zone still puts a fixed word into the group key, so such flights to the same
  // zone share one group.
  const char* sourceZone = after.packetSourceZone ? sceneMotionPacketSourceZoneName(*after.packetSourceZone) : "null";
  flight.staggerGroupKey = std::string("packet:") + sourceZone + ":" + sceneMotionZoneName(after.zone);
  fillLifePacket(flight, after, owner, *lifeIndex);
  flight.forceSequential = true;
  flight.sourceEffectCardId = effectSourceCardId(after);
  return flight;
}

// Flight for a piece the previous snapshot did not have. The entry must carry packetSourceRect,
// which is dereferenced here without a check; diffSnapshots skips entries that lack it.
SceneMotionFlightData appearanceFlight(const SceneMotionEntry& after) {
  const bool fromDeck = after.packetSourceZone == SceneMotionPacketSourceZone::deck;
  const bool fromLife = after.packetSourceZone == SceneMotionPacketSourceZone::life;
  const std::string owner = after.packetOwnerPlayerId.value_or(after.ownerPlayerId);
  const auto lifeIndex = after.sourceLifeIndex;
  SceneMotionFlightData flight = pieceFlight(nullptr, after);
  flight.key = packetFlightKey(after);
  flight.from = *after.packetSourceRect;
  if (fromDeck) {
    flight.sourceSlotKey = sceneMotionDeckSlotKey(owner);
  } else if (fromLife && lifeIndex) {
    flight.sourceSlotKey = sceneMotionLifeSlotKey(owner, *lifeIndex);
    flight.hiddenLifeKeys = singleIdSet(sceneMotionLifeKey(owner, *lifeIndex));
  }
  // Packets from the deck or from life share a group per source and target zone and run in
  // sequence. Other sources get neither.
  if (fromDeck || fromLife) {
    flight.staggerGroupKey = std::string("packet:") + sceneMotionPacketSourceZoneName(*after.packetSourceZone) + ":" +
                             sceneMotionZoneName(after.zone);
  }
  flight.forceSequential = fromDeck || fromLife;
  if (fromLife) fillLifePacket(flight, after, owner, lifeIndex);
  flight.sourceEffectCardId = effectSourceCardId(after);
  return flight;
}

}  // namespace

// Takes hidden pieces as well as moving ones, since a flight affects both. The pointers must not
// be null.
SceneMotionInteractionIds motionInteractionIdsForAll(const std::vector<const SceneMotionFlightData*>& all) {
  SceneMotionInteractionIds ids;
  for (const auto* data : all) {
    addAll(ids.cardIds, data->movingCardIds);
    addAll(ids.cardIds, data->hiddenCardIds);
    addAll(ids.donIds, data->movingDonIds);
    addAll(ids.donIds, data->hiddenDonIds);
  }
  return ids;
}

void SceneMotionFlight::dispose() {
  if (animation) animation->dispose();
}

double SceneMotionFlight::easedProgress() const {
  // Without an animation progress is 0, which puts a flight that was not retargeted at its origin.
  return animation ? sceneCardFlightCurve(animation->value()) : 0.0;
}

SceneRect SceneMotionFlight::rectAt(double eased) const {
  const double remaining = 1 - retargetProgress;
  // Rescales the progress left after the last retarget to 0..1. After a retarget at 0.4, eased 0.7
  // gives (0.7 - 0.4) / 0.6 = 0.5, halfway from the retarget origin to the end. When almost
  // nothing remains the end is used directly, which avoids dividing by zero.
  const double u = remaining > 0.000001 ? std::clamp((eased - retargetProgress) / remaining, 0.0, 1.0) : 1.0;
  const auto& a = retargetOrigin;
  const auto& b = data.to;
  return {a.left + (b.left - a.left) * u, a.top + (b.top - a.top) * u, a.right + (b.right - a.right) * u,
          a.bottom + (b.bottom - a.bottom) * u};
}

void SceneMotionFlight::updateData(SceneMotionFlightData next, bool retarget, bool preserveVisual) {
  if (retarget && next.to != data.to) {
    // The order matters: rectAt reads the old end and the old retargetProgress, so the drawn
    // rectangle is taken before either changes. Storing the new progress first would make rectAt
    // return the old origin, and the card would jump back.
    const double eased = easedProgress();
    retargetOrigin = rectAt(eased);
    retargetProgress = eased;
  }
  // Has to come before the move below, which overwrites the visual being kept.
  if (preserveVisual) next.visual = data.visual;
  data = std::move(next);
}

// Cancels the timers of batches still waiting, without any report to the services; clearFlights is
// the way to end flights with reports.
SceneMotionScopeState::~SceneMotionScopeState() {
  for (auto& batch : queuedBatches) {
    if (batch.staggerTimer) batch.staggerTimer->cancel();
  }
}

// The pointers lead into activeFlights and queuedBatches, so they hold only until one of those is
// changed.
std::vector<const SceneMotionFlightData*> SceneMotionScopeState::allFlightData() const {
  std::vector<const SceneMotionFlightData*> all;
  for (const auto& [key, flight] : activeFlights) all.push_back(&flight.data);
  for (const auto& batch : queuedBatches) {
    for (const auto& data : batch.remaining) all.push_back(&data);
  }
  return all;
}

bool SceneMotionScopeState::snapshotHasUnplayedLifeLookReturnHint(const SceneMotionSnapshot& snapshot) const {
  // The namespace qualifier picks the free function; the bare name would find this member instead.
  return motion::snapshotHasUnplayedLifeLookReturnHint(snapshot, playedLifeLookHintSignatures);
}

bool SceneMotionScopeState::isIgnoredLocalMotionSnapshotChange(const SceneMotionSnapshot& previous,
                                                               const SceneMotionSnapshot& next) const {
  return motion::isIgnoredLocalMotionSnapshotChange(previous, next, playedLifeLookHintSignatures);
}

// Builds the flights that lead from previous to next. Changes no member itself: what is in the air
// or queued is read into local sets, which the services' sources may extend and the loop below
// consults.
SceneMotionDiff SceneMotionScopeState::diffSnapshots(const SceneMotionSnapshot& previous,
                                                     const SceneMotionSnapshot& next,
                                                     SceneMotionStartPolicy startPolicy,
                                                     bool includeLifeLookReturnHintFlights) {
  SceneMotionDiff diff;
  IdSet handledNewIds;
  IdSet handledOldIds;
  IdSet movingCardIds;
  IdSet movingDonIds;
  IdSet claimedSlotKeys;
  for (const auto* data : allFlightData()) {
    addAll(movingCardIds, data->movingCardIds);
    addAll(movingDonIds, data->movingDonIds);
    // A flight that claims no slots still blocks its own pieces through the moving ids, but leaves
    // its two slots open to others.
    if (!data->claimsSlots) continue;
    if (data->sourceSlotKey) claimedSlotKeys.insert(*data->sourceSlotKey);
    if (data->destinationSlotKey) claimedSlotKeys.insert(*data->destinationSlotKey);
  }

  // The context refers to the local sets and to diff itself, so whatever a source adds here is
  // seen by the later sources and by the loop.
  SceneMotionFlightSourceContext sources{previous,      next,          startPolicy,   diff.flights,
                                         movingCardIds, movingDonIds,  claimedSlotKeys, handledOldIds,
                                         handledNewIds, diff.consumedDragReleaseOriginIds};
  services_.addOptimisticKnownMotionFlights(sources);
  services_.addExplicitPieceMotionFlights(sources);

  // Intents on the snapshot or on one of its action descriptors turn off the hint sources and also
  // the loop's own flights, because both of its branches ask for their absence. Otherwise a move
  // could be shown twice.
  const bool explicitIntents =
      !next.pieceMotionIntents.empty() ||
      std::any_of(next.actionDescriptors.begin(), next.actionDescriptors.end(),
                  [](const auto& descriptor) { return !descriptor.pieceMotionIntents.empty(); });
  if (!explicitIntents) {
    if (includeLifeLookReturnHintFlights) services_.addLifeLookReturnHintFlights(sources);
    services_.addPublicLifeRevealBoardFlights(sources);
    services_.addTw10058SingleRevealHandToBoardFlights(sources);
  }

  // An optimistic snapshot that names its action takes the transaction id from that action; any
  // other takes it from the acknowledged action.
  const bool optimisticWithAction =
      next.motionActionId.has_value() && next.snapshotKey.starts_with(SceneViewModel::optimisticKeyPrefix);
  const auto transactionId = optimisticWithAction
                                 ? transactionIdFor(next.motionActionPlayerId, next.motionActionId)
                                 : transactionIdFor(next.acknowledgedPlayerId, next.acknowledgedActionId);

  for (const auto* entry : motionEntriesInDiffOrder(next)) {
    const auto& after = *entry;
    const auto& id = after.id;
    const auto* before = previous.entry(id);
    // Don entries get no flight from this loop, nor do pieces a source has marked as handled.
    if (after.isDon() || handledNewIds.contains(id) || (before && handledOldIds.contains(before->id))) continue;

    // A piece that is new and lies in a packet zone flies in from its packet's source rectangle.
    // Without that rectangle there is no start for the path, so it just appears.
    if (!before && !explicitIntents && isPacketZone(after.zone)) {
      if (!after.packetSourceRect || slotClaimed(after, claimedSlotKeys) ||
          inMovingSet(after, movingCardIds, movingDonIds)) {
        continue;
      }
      diff.flights.push_back(appearanceFlight(after));
      handledNewIds.insert(id);
      continue;
    }
    // A change of slot within one zone makes no flight here.
    if (!before || before->zone == after.zone || explicitIntents) continue;

    // Server snapshots leave every move into or out of a canonical zone to the engine's intents.
    if (!optimisticWithAction && (isCanonicalPieceMotionZone(before->zone) || isCanonicalPieceMotionZone(after.zone))) {
      continue;
    }
    // Both ends must be free. The sets hold earlier flights and what the sources added; the loop
    // does not add its own flights, so two moves found here do not block each other.
    if (slotClaimed(*before, claimedSlotKeys) || inMovingSet(*before, movingCardIds, movingDonIds) ||
        slotClaimed(after, claimedSlotKeys) || inMovingSet(after, movingCardIds, movingDonIds)) {
      continue;
    }

    if (isVisibleLifeLookPacketMove(*before, after)) {
      auto flight = lifeLookFlight(*before, after);
      if (!flight) continue;
      diff.flights.push_back(std::move(*flight));
    } else {
      // This move belongs to a life-look return hint in the new snapshot, so a plain flight would
      // double it.
      if (entryCoveredByLifeLookReturnHint(*before, next)) continue;
      const bool deckSecondHandToHand = before->zone == SceneMotionZone::publicSecondHand &&
                                        before->packetSourceZone == SceneMotionPacketSourceZone::deck &&
                                        after.zone == SceneMotionZone::hand;
      // A card the second hand got from the deck goes on to the hand without a flight from this
      // loop.
      if (deckSecondHandToHand) continue;
      // The id is collected for processSnapshotTransition to report; the piece still counts as
      // handled below.
      if (after.zone == SceneMotionZone::trash && next.hasLocalTrashCard(id)) {
        // The local trash flight already showed this move.
        diff.confirmedLocalTrashCardIds.insert(id);
      } else {
        // Worked out once, since both the start and the end rectangle are adjusted by it.
        const auto direction = restAnimationDirectionForFlight(*before, after.zone, after);
        const auto returnKey = lifeLookReturnStaggerGroupKey(*before, after.zone);
        const auto playKey = tw10058SecondHandPlayStaggerGroupKey(*before, after);
        const auto incomingKey = fieldReplacementSequenceGroupKeyForIncoming(previous, next, after);
        const auto removedKey = fieldReplacementSequenceGroupKeyForRemoved(previous, next, *before);

        SceneMotionFlightData flight = pieceFlight(before, after);
        flight.key = "move:" + id;
        flight.from = before->rect;
        // The drop point replaces the old rectangle only if it was recorded in the zone the piece
        // is leaving; then it counts as consumed. This must precede the rest adjustment, which
        // works on flight.from.
        if (const auto* origin = next.dragReleaseOrigins.find(before->id); origin && origin->zone == before->zone) {
          flight.from = origin->rect;
          diff.consumedDragReleaseOriginIds.insert(origin->id);
        }
        flight.from = sourceRectForRestAnimation(*before, flight.from, direction);
        flight.to = targetRectForRestAnimation(after, after.rect, direction);
        flight.sourceSlotKey = before->slotKey;
        const bool prepared =
            before->zone == SceneMotionZone::preparedHand || after.zone == SceneMotionZone::preparedHand;
        // Flights into or out of the prepared hand cannot be dragged and claim no slots, so a
        // later comparison does not see their slots as taken.
        flight.allowsDrag = !prepared;
        flight.claimsSlots = !prepared;
        flight.allowsCounterEmptyChain = flightAllowsCounterEmptyChain(*before, after);
        flight.restDirection = direction;
        // First match wins: life-look return, then second-hand play, then cards leaving the trash,
        // which are grouped by owner and target zone. Other moves get no stagger group here.
        if (returnKey) {
          flight.staggerGroupKey = returnKey;
        } else if (playKey) {
          flight.staggerGroupKey = playKey;
        } else if (before->isCard() && before->zone == SceneMotionZone::trash) {
          flight.staggerGroupKey =
              "visible-trash-source:" + before->ownerPlayerId + ":" + sceneMotionZoneName(after.zone);
        }
        // The cases here are exclusive. A return has no sequence group even if a field replacement
        // matches, and a play takes incomingKey even when that is null, without falling on to the
        // removed or hand-like keys.
        if (returnKey) {
          flight.sequenceGroupKey = std::nullopt;
        } else if (playKey) {
          flight.sequenceGroupKey = incomingKey;
        } else if (incomingKey) {
          flight.sequenceGroupKey = incomingKey;
        } else if (removedKey) {
          flight.sequenceGroupKey = removedKey;
        } else {
          flight.sequenceGroupKey = visibleHandLikeSourceSequenceGroupKey(*before);
        }
        flight.forceSequential = returnKey.has_value() || playKey.has_value();
        flight.tw10058SecondHandPlayIndex = before->tw10058PlayIndex;
        // A card that arrives rested gets 1 and any other 0; moves without a play key leave the
        // field as it was.
        if (playKey) flight.tw10058SecondHandPlayPriority = after.rested ? 1 : 0;
        flight.transactionId = transactionId;
        flight.semanticKey = sceneMotionSemanticKeyForEntries(*before, after);
        flight.returnsFromPendingEffect =
            after.zone == SceneMotionZone::hand && before->anyPendingEffectId().has_value();
        flight.showsPendingSource = true;
        flight.pendingSourceVisual = before->visual;
        diff.flights.push_back(std::move(flight));
      }
    }
    // Reached by life-look flights, plain moves and confirmed local trash alike; the skipped cases
    // above leave with continue.
    handledOldIds.insert(before->id);
    handledNewIds.insert(id);
  }

  // Origins no flight will use any more are spent too; an origin waiting for an action still
  // on its way, or recorded for this very sequence, stays.
  IdSet knownActionIds;
  for (const auto& descriptor : next.actionDescriptors) knownActionIds.insert(descriptor.actionId);
  if (next.acknowledgedActionId) knownActionIds.insert(*next.acknowledgedActionId);
  for (const auto& [originId, origin] : next.dragReleaseOrigins) {
    if (diff.consumedDragReleaseOriginIds.contains(originId)) continue;
    // The sets also hold what the sources added, so the origin of a piece already on its way is
    // kept.
    if (movingCardIds.contains(originId) || movingDonIds.contains(originId)) continue;
    if (origin.boundActionId && knownActionIds.contains(*origin.boundActionId)) continue;
    // An origin recorded at sequence 5 is kept while the snapshot is at 5 and can be dropped from
    // 6 on.
    if (origin.serverActionSequence >= next.serverActionSequence) continue;
    diff.consumedDragReleaseOriginIds.insert(originId);
  }

  // Runs last because the rules are applied to the complete list, with the sources' flights and
  // the loop's together.
  applySceneMotionFlightRules(next, diff.flights);
  return diff;
}

void SceneMotionScopeState::processSnapshotTransition(const SceneMotionSnapshot& previous,
                                                      const SceneMotionSnapshot& next,
                                                      SceneMotionStartPolicy startPolicy,
                                                      const SceneMotionSnapshot& syncSnapshot, bool lockFlights) {
  SceneMotionDiff diff = diffSnapshots(previous, next, startPolicy);
  // True only on the change from not eligible to eligible, so later snapshots that stay eligible
  // do not deal again.
  const bool openingDeal = !previous.openingHandDealEligible && next.openingHandDealEligible;
  SceneMotionFlights flights;
  flights.reserve(diff.flights.size());
  for (const auto& flight : diff.flights) {
    // Locking is set on copies; the flights in diff stay as they were found. The opening deal's
    // flights are added afterwards and do not get this lock.
    flights.push_back(lockFlights ? flight.copyWith({.lockSnapshotSync = true}) : flight.copyWith({}));
  }
  if (openingDeal) {
    auto deal = services_.openingHandDealFlights(next, services_.openingHandDealTransactionId(next));
    flights.insert(flights.end(), deal.begin(), deal.end());
  }
  // Everything is staggered for an opening deal, or when a snapshot with a new key has no pending
  // choice.
  const bool staggerAll = openingDeal || (next.noPendingChoice && next.snapshotKey != previous.snapshotKey);
  services_.enqueueFlights(flights, staggerAll, openingDeal);

  // A flight waiting for its first-paint handoff keeps the origins of its source cards out of the
  // report, although the comparison counted them as consumed.
  IdSet handoffSources;
  for (const auto& flight : flights) {
    if (flight.waitsForFirstPaintHandoff) addAll(handoffSources, flight.sourceCardIds);
  }
  IdSet consumed;
  for (const auto& id : diff.consumedDragReleaseOriginIds.ids()) {
    if (!handoffSources.contains(id)) consumed.insert(id);
  }
  services_.reportConsumedDragReleaseOrigins(consumed);
  services_.reportConfirmedLocalTrashCards(diff.confirmedLocalTrashCardIds);

  // Copied first: the caller may have handed in the current previous snapshot.
  SceneMotionSnapshot adopted = next;
  SceneMotionSnapshot sync = syncSnapshot;
  // From here on previous and next may refer to the object just overwritten, so the remaining
  // steps use only previousSnapshot and the sync copy.
  previousSnapshot = std::move(adopted);
  // The contexts are first updated from the adopted snapshot, then expired against it, so one that
  // this snapshot resolves does not linger.
  rememberTw10058MotionContext(*previousSnapshot, tw10058MotionContexts);
  expireTw10058MotionContextAfterResolve(*previousSnapshot, tw10058MotionContexts);
  // Comes after the enqueue and the adoption, so the services find the new flights and
  // previousSnapshot already in place.
  services_.syncFlightsWithSnapshot(sync);
}

void SceneMotionScopeState::clearFlights(bool markCompleted) {
  // With nothing in the air or queued, no service is called at all.
  if (activeFlights.empty() && queuedBatches.empty()) return;
  // Must run while both lists are still filled, because the ids are gathered through pointers into
  // them.
  services_.reportMotionInteractionCleanup(motionInteractionIdsForAll(allFlightData()));
  for (auto& [key, flight] : activeFlights) {
    if (markCompleted) services_.setMotionLifecycle(flight.data, SceneMotionLifecycle::completed);
    // Started flights also have a preview to hide and an animation to dispose, which is done
    // before the list lets go of them.
    hidePreviewForFlight(flight);
    flight.dispose();
  }
  // Queued flights have not started, so they need just the lifecycle mark. This has to happen
  // before clearFlightBatches empties the queue.
  if (markCompleted) {
    for (const auto& batch : queuedBatches) {
      for (const auto& data : batch.remaining) services_.setMotionLifecycle(data, SceneMotionLifecycle::completed);
    }
  }
  activeFlights.clear();
  clearFlightBatches();
}

void SceneMotionScopeState::clearFlightBatches() {
  // Read before the batches are dropped, as the flag is stored in them. The opening deal is
  // switched off below only if one of its batches was still queued.
  const bool hadOpeningDeal = std::any_of(queuedBatches.begin(), queuedBatches.end(),
                                          [](const auto& batch) { return batch.isOpeningHandDeal; });
  for (auto& batch : queuedBatches) cancelBatchStaggerTimer(batch);
  queuedBatches.clear();
  if (hadOpeningDeal) services_.setOpeningHandDealActive(false);
}

// The timer and its key are cleared together, so the batch does not name a stagger that no longer
// runs. A second call finds no timer and changes nothing.
void SceneMotionScopeState::cancelBatchStaggerTimer(SceneMotionFlightBatch& batch) {
  if (batch.staggerTimer) batch.staggerTimer->cancel();
  batch.staggerTimer.reset();
  batch.scheduledStaggerKey.reset();
}

// The rule function decides which preview belongs to the flight and asks the services through this
// lambda, which it is given as a callback. If it finds none, nothing is hidden.
void SceneMotionScopeState::hidePreviewForFlight(const SceneMotionFlight& flight) {
  const SceneVisibleCardPreview visible = [this](const cards::TidewakeCardPtr& card, const std::string& label,
                                                 const std::string& sourceKey, bool faceDown) {
    return services_.visibleSceneCardPreview(card, label, sourceKey, faceDown);
  };
  if (const auto preview = previewForFlightData(flight.data, visible)) services_.hideCardPreview(preview->sourceKey);
}

void SceneMotionScopeState::clearDeferredTransitionFlights() {
  if (!deferredTransitionFlights.empty()) deferredTransitionFlights = {};
}

// Waiting transitions are dropped without being adopted: previousSnapshot and the running flights
// stay as they are.
void SceneMotionScopeState::clearQueuedTransitions() { queuedTransitions.clear(); }

}  // namespace zelk::online::game_scene::motion
