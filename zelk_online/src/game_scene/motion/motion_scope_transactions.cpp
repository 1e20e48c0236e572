/*
 * Ties the actions named by a snapshot to motion transactions and starts the flights of hand cards
 * trashed ahead of the server. reconcileMotionTransactions registers the actions first and then
 * acts on a new rejection, which ends the motions that relied on unconfirmed actions.
 * motionDescriptorForTransactionId goes the other way and rebuilds a descriptor from a transaction
 * id. All methods share transactions_, while startedLocalTrashIntentIds_ and
 * lastRejectedTransactionId_ keep repeated snapshots from triggering the same work twice.
 */
#include <algorithm>

#include "game_scene/motion/motion_don_reconciliation.h"
#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_scope.h"

namespace zelk::online::game_scene::motion {

namespace {

// An empty id counts the same as a missing one, so neither can name a transaction.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// One below the snapshot's own sequence, with zero as the floor: 8 gives 7, and 0 gives 0 instead
// of -1.
std::int64_t sequenceBefore(const SceneMotionSnapshot& snapshot) {
  return std::max<std::int64_t>(0, snapshot.serverActionSequence - 1);
}

}  // namespace

// hasAction tells a real game action from the default GameAction that fills a descriptor without
// one.
SceneMotionTransaction& SceneMotionScope::registerMotionTransaction(const Descriptor& descriptor) {
  // The setup Life destinations a descriptor's intents reserve come with the setup flights.
  return transactions_.registerDescriptor(descriptor.descriptor, descriptor.hasAction);
}

// True only when this call handled a rejection it had not just handled. Registration comes first,
// so an action first named by this snapshot also takes part in the cancelling below.
bool SceneMotionScope::reconcileMotionTransactions(const SceneMotionSnapshot& snapshot) {
  for (const auto& descriptor : snapshot.actionDescriptors) registerMotionTransaction({descriptor, true});
  if (hasText(snapshot.acknowledgedActionId) && hasText(snapshot.acknowledgedPlayerId) &&
      snapshot.acknowledgedAction) {
    registerMotionTransaction({{.actionId = *snapshot.acknowledgedActionId,
                                .serverActionSequence = sequenceBefore(snapshot),
                                .playerId = *snapshot.acknowledgedPlayerId,
                                .action = *snapshot.acknowledgedAction,
                                .canonical = true,
                                .pieceMotionIntents = snapshot.pieceMotionIntents},
                               true});
  }
  transactions_.prune();
  if (!hasText(snapshot.rejectedActionId)) return false;
  const auto rejected = sceneMotionTransactionId(snapshot.viewerPlayerId, *snapshot.rejectedActionId);
  // Snapshots may repeat a rejection; without this check each repeat would clear the motions
  // started since.
  if (rejected == lastRejectedTransactionId_) return false;
  lastRejectedTransactionId_ = rejected;
  // A reflow the server refused slides back to the lane as the snapshot lays it out.
  donPresentation_->reject(rejected, sceneCostLaneRectsByPlayer(snapshot));
  // The refused transaction is cancelled even if canonical, and so is each transaction that is not
  // canonical. With A refused, B not canonical and C canonical, A and B are cancelled and C stays.
  for (auto& transaction : transactions_) {
    if (transaction.id() != rejected && transaction.canonical) continue;
    transaction.cancelAll();
    // A screen waiting for the action's motions must hear that they are over.
    reportCompletedMotionTransaction(transaction);
  }
  // The queue has to go with the flights: drainQueuedTransitions would otherwise play its entries
  // as soon as nothing is active.
  state_.clearQueuedTransitions();
  state_.clearDeferredTransitionFlights();
  state_.clearFlights(false);
  return true;
}

// The first match wins, from the snapshot's own data to the stored transaction, so fresh data is
// preferred. Returns nullopt when no source knows the id.
std::optional<SceneMotionScope::Descriptor> SceneMotionScope::motionDescriptorForTransactionId(
    const SceneMotionSnapshot& snapshot, const std::string& transactionId) const {
  for (const auto& descriptor : snapshot.actionDescriptors) {
    if (sceneMotionDescriptorTransactionId(descriptor) == transactionId) return Descriptor{descriptor, true};
  }
  if (hasText(snapshot.acknowledgedActionId) && hasText(snapshot.acknowledgedPlayerId) &&
      snapshot.acknowledgedAction &&
      sceneMotionTransactionId(*snapshot.acknowledgedPlayerId, *snapshot.acknowledgedActionId) == transactionId) {
    return Descriptor{{.actionId = *snapshot.acknowledgedActionId,
                       .serverActionSequence = sequenceBefore(snapshot),
                       .playerId = *snapshot.acknowledgedPlayerId,
                       .action = *snapshot.acknowledgedAction,
                       .canonical = true,
                       .pieceMotionIntents = snapshot.pieceMotionIntents},
                      true};
  }
  // A snapshot without a motion action still has an identity, made of the viewer and the snapshot
  // key; its descriptor then reports no action.
  const auto player = snapshot.motionActionPlayerId.value_or(snapshot.viewerPlayerId);
  const auto actionId = snapshot.motionActionId.value_or(snapshot.snapshotKey);
  if (sceneMotionTransactionId(player, actionId) == transactionId) {
    return Descriptor{{.actionId = actionId,
                       .serverActionSequence = sequenceBefore(snapshot),
                       .playerId = player,
                       .action = snapshot.motionAction.value_or(engine::GameAction{}),
                       .canonical = true,
                       .pieceMotionIntents = snapshot.pieceMotionIntents},
                      snapshot.motionAction.has_value()};
  }
  // A stored transaction yields a descriptor without piece motion intents, as they are not copied
  // here.
  if (const auto* known = transactions_.find(transactionId)) {
    return Descriptor{{.actionId = known->actionId,
                       .serverActionSequence = known->serverSequence,
                       .playerId = known->playerId,
                       .action = known->action.value_or(engine::GameAction{}),
                       .canonical = known->canonical},
                      known->action.has_value()};
  }
  return std::nullopt;
}

std::optional<std::string> SceneMotionScope::openingHandDealTransactionIdFor(const SceneMotionSnapshot& snapshot) {
  // Local matches deal without a transaction.
  if (!snapshot.isOnlineMatch) return std::nullopt;
  // The id depends on the match alone, so match m1 gives setup-opening:m1 for each snapshot. No
  // game action stands behind the deal, hence the false at the end.
  const auto& transaction = registerMotionTransaction({{.actionId = "setup-opening:" + snapshot.matchId,
                                                        .serverActionSequence = snapshot.serverActionSequence,
                                                        .playerId = snapshot.viewerPlayerId,
                                                        .canonical = true},
                                                       false});
  return transaction.id();
}

// Call this after a flight's data changes, so that the reservation describes its current
// destination. Flights without a transaction id or semantic key have no reservation to update.
void SceneMotionScope::updatePresentationReservation(const SceneMotionFlightData& data) {
  if (!data.transactionId || !data.semanticKey) return;
  auto* transaction = transactions_.find(*data.transactionId);
  if (!transaction) return;
  transaction->destinationReservations.set(*data.semanticKey, SceneMotionDestinationReservation::fromFlight(data));
}

void SceneMotionScope::startLocalTrashIntents(const SceneMotionSnapshot& snapshot) {
  if (snapshot.localTrashIntents.empty()) return;
  IdSet consumed;
  SceneMotionFlights flights;
  for (const auto& intent : snapshot.localTrashIntents) {
    // An intent can still be listed after its flight began; the card must not fly a second time.
    if (startedLocalTrashIntentIds_.contains(intent.cardId)) continue;
    const auto* anchors = snapshot.anchorsByPlayerId.find(intent.ownerPlayerId);
    if (!anchors) continue;
    // The start rect comes from the intent, else from the card's place in the previous snapshot,
    // else from the current one.
    std::optional<SceneRect> from = intent.sourceRect;
    if (!from && state_.previousSnapshot) {
      if (const auto* entry = state_.previousSnapshot->entry(intent.cardId)) from = entry->rect;
    }
    if (!from) {
      if (const auto* entry = snapshot.entry(intent.cardId)) from = entry->rect;
    }
    // An unusable rect skips the intent before it is marked as started, so a later snapshot can
    // try again. Missing anchors above have the same effect.
    if (!from || from->width() <= 0 || from->height() <= 0) continue;
    startedLocalTrashIntentIds_.insert(intent.cardId);
    consumed.insert(intent.cardId);
    SceneMotionFlightData flight;
    flight.key = "local-hand-trash:" + intent.cardId;
    flight.from = *from;
    flight.to = anchors->trashTopRect;
    flight.visual = intent.visual;
    flight.visual.kind = SceneMotionItemKind::card;
    flight.destinationSlotKey = sceneMotionTrashSlotKey(intent.ownerPlayerId);
    flight.movingCardIds = singleIdSet(intent.cardId);
    flight.sourceCardIds = singleIdSet(intent.cardId);
    flight.targetCardIds = singleIdSet(intent.cardId);
    flight.hiddenCardIds = singleIdSet(intent.cardId);
    flight.allowsDrag = true;
    flight.claimsSlots = true;
    // Keeps the intent's visual when syncFlightDataWithSnapshot retargets the flight; the end rect
    // may still follow the card.
    flight.lockSnapshotSync = true;
    flights.push_back(std::move(flight));
  }
  if (!flights.empty()) enqueueFlights(flights, false, false);
  // Holds just the cards whose flight was built here, so skipped intents are not reported as
  // consumed.
  reportConsumedLocalTrashIntents(consumed);
}

}  // namespace zelk::online::game_scene::motion
