/*
 * Keeps the motion state of the table between snapshots and turns each new snapshot into a mask. A
 * config comes in through update; build then compares its snapshot with the last adopted one,
 * settles transactions and DON!! moves, and either stops all motion or hands the change to the
 * transition planning. Flights live in state_, their progress by action in transactions_, and
 * DON!! poses in donPresentation_. Reports to the config's callbacks go through afterFrame, so
 * they run after the next frame and not in the middle of a build. After dispose, build returns the
 * empty mask.
 */
#include "game_scene/motion/motion_scope.h"

#include <cmath>

#include "game_scene/motion/motion_don_reconciliation.h"
#include "game_scene/motion/motion_flight_rules.h"

namespace zelk::online::game_scene::motion {

namespace {

// The cleanup callback takes a single set, so card and DON!! ids are joined here.
IdSet unionOf(const SceneMotionInteractionIds& ids) {
  IdSet all = ids.cardIds;
  for (const auto& id : ids.donIds.ids()) all.insert(id);
  return all;
}

}  // namespace

SceneMotionScope::SceneMotionScope(SceneMotionScopeEnvironment environment, SceneMotionScopeConfig config)
    : environment_(std::move(environment)), config_(std::move(config)) {
  // Made in the body, after both members hold their values: it reads the duration from config_ and
  // the clock from environment_, which must therefore be set.
  donPresentation_ = std::make_unique<SceneDonPresentationController>(
      config_.cardFlightDuration, [this] { handleDonPresentationChanged(); }, *environment_.clock);
}

SceneMotionScope::~SceneMotionScope() { dispose(); }

// Can be called before the destructor, which calls it again: the second call returns at once.
void SceneMotionScope::dispose() {
  if (disposed_) return;
  disposed_ = true;
  *alive_ = false;
  for (auto& [key, flight] : state_.activeFlights) flight.dispose();
  state_.activeFlights.clear();
  state_.clearFlightBatches();
  state_.clearDeferredTransitionFlights();
  state_.clearQueuedTransitions();
  state_.tw10058MotionContexts = {};
  transactions_.clear();
  donPresentation_->dispose();
  // Its report is dropped with the rest: the layer is gone.
  openingHandDealActive_ = false;
  deferred_.clear();
}

// A zero flight duration (an undo, a history step, a replay jump) is not a stop: its flights are
// planned as always and end with the next frame, so transactions and origins settle the usual way.
bool SceneMotionScope::motionDisabled() const { return platformFlags_.motionDisabled(); }

// Queued batches count too, so motion is still active when nothing is flying but a batch waits its
// turn.
bool SceneMotionScope::hasActiveMotion() const {
  return !state_.activeFlights.empty() || !state_.queuedBatches.empty();
}

bool SceneMotionScope::hasActiveLockedMotion() const {
  const auto all = state_.allFlightData();
  return std::any_of(all.begin(), all.end(), [](const auto* data) { return data->lockSnapshotSync; });
}

// Runs a task after the next frame, unless the scope is disposed by then. Without a scheduler the
// task is dropped, not run at once. A task that has run only notes its id; its handle is let go on
// a later call, not from inside its own callback.
void SceneMotionScope::afterFrame(std::function<void()> task) {
  if (disposed_ || !environment_.scheduler) return;
  for (const auto id : finishedDeferred_) deferred_.erase(id);
  finishedDeferred_.clear();
  const auto id = nextDeferredId_++;
  // The weak pointer covers both ends of the scope: lock fails once it is destroyed, and the flag
  // is false once it is disposed. Only after this check may the callback touch `this`.
  std::weak_ptr<bool> alive = alive_;
  deferred_.emplace(id, environment_.scheduler->afterNextFrame([this, alive, id, task = std::move(task)] {
    const auto token = alive.lock();
    if (!token || !*token) return;
    finishedDeferred_.push_back(id);
    task();
  }));
}

void SceneMotionScope::dependenciesChanged(SceneSize screenSize, SceneMotionPlatformFlags flags) {
  platformFlags_ = flags;
  // A change below half a pixel is ignored: 1280 to 1280.4 keeps the flights, 1280 to 1280.5 ends
  // them. The first call has nothing to compare with and only stores the size.
  if (lastMediaSize_ && (std::abs(lastMediaSize_->width - screenSize.width) >= 0.5 ||
                         std::abs(lastMediaSize_->height - screenSize.height) >= 0.5)) {
    completeMotionsForLayoutChange(config_.snapshot);
  }
  lastMediaSize_ = screenSize;
}

void SceneMotionScope::update(SceneMotionScopeConfig config) {
  // Moved out before config_ is overwritten, as the layout comparison below still needs it.
  const auto oldSnapshot = std::move(config_.snapshot);
  config_ = std::move(config);
  donPresentation_->updateDuration(config_.cardFlightDuration);
  const auto& snapshot = config_.snapshot;
  // A started trash intent is remembered while the new snapshot still lists the intent or holds
  // the card as local trash. Any other id is forgotten.
  IdSet kept;
  for (const auto& id : startedLocalTrashIntentIds_.ids()) {
    const bool intent = std::any_of(snapshot.localTrashIntents.begin(), snapshot.localTrashIntents.end(),
                                    [&](const auto& candidate) { return candidate.cardId == id; });
    if (intent || snapshot.hasLocalTrashCard(id)) kept.insert(id);
  }
  startedLocalTrashIntentIds_ = std::move(kept);
  if (motionDisabled()) {
    stopAllMotion(snapshot, true);
    reportAllOriginsAndIntentsConsumed(snapshot, true);
  } else if (!snapshot.isSameLayout(oldSnapshot)) {
    completeMotionsForLayoutChange(snapshot);
  }
}

// Drops every queued, deferred and running flight. With clearDon the DON!! presentation is
// cleared; without it, its moves are completed as for a layout change.
void SceneMotionScope::stopAllMotion(const SceneMotionSnapshot&, bool clearDon) {
  state_.clearQueuedTransitions();
  state_.clearDeferredTransitionFlights();
  state_.clearFlights(true);
  if (clearDon) {
    donPresentation_->clear();
  } else {
    donPresentation_->completeMotionsForLayoutChange();
  }
  // Motions still reserved have just lost their flights, so they are marked completed and their
  // transactions can finish and report.
  completeReservedMotions();
  state_.tw10058MotionContexts = {};
}

void SceneMotionScope::completeMotionsForLayoutChange(const SceneMotionSnapshot& snapshot) {
  stopAllMotion(snapshot, false);
  reportAllOriginsAndIntentsConsumed(snapshot, true);
}

// Trash intents are reported on every call, drag origins only when asked. The stop inside build
// passes false, so it reports the intents alone.
void SceneMotionScope::reportAllOriginsAndIntentsConsumed(const SceneMotionSnapshot& snapshot, bool origins) {
  if (origins) {
    IdSet originIds;
    for (const auto& [id, origin] : snapshot.dragReleaseOrigins) originIds.insert(id);
    reportConsumedDragReleaseOrigins(originIds);
  }
  IdSet intents;
  for (const auto& intent : snapshot.localTrashIntents) intents.insert(intent.cardId);
  reportConsumedLocalTrashIntents(intents);
}

// Makes the snapshot the one the next build compares with. The TW10-058 contexts are refreshed
// from the stored copy in the same step, so the two stay matched.
void SceneMotionScope::adoptSnapshot(const SceneMotionSnapshot& snapshot) {
  state_.previousSnapshot = snapshot;
  rememberTw10058MotionContext(*state_.previousSnapshot, state_.tw10058MotionContexts);
}

void SceneMotionScope::handOverFinishedCostLaneReflows(const SceneMotionSnapshot& snapshot) {
  // Only a running or finished reflow reads the lanes: without one they are not laid out.
  if (donPresentation_->costLaneReflowCount() == 0) return;
  donPresentation_->synchronizeCostLaneLayouts(sceneCostLaneRectsByPlayer(snapshot));
}

// Tells the controller which DON!! cards stand in a cost area, with owner and rested state.
// Finished reflows are handed over first. Keys come from owner and id together, so they are looked
// up by piece and not by id alone.
void SceneMotionScope::synchronizeDonPresentation() {
  if (disposed_) return;
  const auto& snapshot = config_.snapshot;
  handOverFinishedCostLaneReflows(snapshot);
  std::vector<std::pair<std::string, std::pair<std::string, bool>>> shown;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.visual.kind != SceneMotionItemKind::don || entry.zone != SceneMotionZone::costDon) continue;
    shown.emplace_back(SceneDonPresentationController::pieceKey(entry.ownerPlayerId, entry.id),
                       std::pair(entry.ownerPlayerId, entry.rested));
  }
  donPresentation_->synchronizeStationaryPoses(
      engine::OrderedMap<std::string, std::pair<std::string, bool>>(std::move(shown)));
}

// The order matters: reset on a break in the game, reconcile transactions, register DON!! changes,
// then stop or plan. Each path ends in the current mask.
std::shared_ptr<const SceneMotionMask> SceneMotionScope::build() {
  if (disposed_) return SceneMotionMask::empty();
  // A copy, so the whole pass works on one snapshot even if config_ is replaced meanwhile.
  const auto snapshot = config_.snapshot;
  const auto& last = state_.previousSnapshot;
  // Another match, another viewer or a sequence that runs backwards, such as 12 to 9, means open
  // transactions no longer belong to this table. An equal sequence resets nothing.
  if (last && (last->matchId != snapshot.matchId || last->viewerPlayerId != snapshot.viewerPlayerId ||
               last->serverActionSequence > snapshot.serverActionSequence)) {
    transactions_.clear();
    donPresentation_->clear();
    lastRejectedTransactionId_.reset();
  }
  if (reconcileMotionTransactions(snapshot)) {
    // After a rejection the table jumps to the server's state.
    adoptSnapshot(snapshot);
    return currentMask();
  }
  // The DON!! moves, turns and reflows the snapshot asks for are registered before a stop or a
  // layout change settles them, so the table shows each DON!! where its moves end.
  if (last && last->matchId == snapshot.matchId && last->viewerPlayerId == snapshot.viewerPlayerId) {
    reportConsumedDragReleaseOrigins(
        reconcileDonPresentation(*donPresentation_, *last, snapshot, config_.laneMotionCurrentRects));
  }
  // Taken before any adoption, because `last` refers to state_.previousSnapshot itself and would
  // then compare the snapshot with its own copy.
  const bool sameLayout = !last || last->isSameLayout(snapshot);
  if (motionDisabled() || !sameLayout) {
    // With an unchanged layout, motion is disabled here and the DON!! state is cleared. After a
    // layout change the DON!! moves are completed instead.
    stopAllMotion(snapshot, sameLayout);
    adoptSnapshot(snapshot);
    reportAllOriginsAndIntentsConsumed(snapshot, false);
    return currentMask();
  }
  startLocalTrashIntents(snapshot);
  handleTransition(snapshot);
  return currentMask();
}

// Moves one motion of a transaction to a new stage. Data without a transaction id or semantic key,
// or with an unknown transaction, changes nothing.
void SceneMotionScope::setMotionLifecycle(const SceneMotionFlightData& data, SceneMotionLifecycle lifecycle) {
  if (!data.transactionId || !data.semanticKey) return;
  auto* transaction = transactions_.find(*data.transactionId);
  if (!transaction) return;
  const auto& key = *data.semanticKey;
  const auto current = transaction->lifecycleOf(key);
  // A final stage sticks, so a late call cannot bring a finished motion back or reserve its
  // destination again.
  if (current && isFinalMotionLifecycle(*current)) return;
  // Counts only the step into active: reserved to active makes 1, and a repeated active call
  // leaves it at 1.
  if (lifecycle == SceneMotionLifecycle::active && current != SceneMotionLifecycle::active) {
    const auto* count = transaction->activationCounts.find(key);
    transaction->activationCounts.set(key, (count ? *count : 0) + 1);
  }
  transaction->lifecycles.set(key, lifecycle);
  // The destination is held from the first non-final stage until a final one, and renewed from the
  // flight's data on each call in between.
  if (isFinalMotionLifecycle(lifecycle)) {
    transaction->destinationReservations.erase(key);
  } else {
    transaction->destinationReservations.set(key, SceneMotionDestinationReservation::fromFlight(data));
  }
  reportCompletedMotionTransaction(*transaction);
}

// Completes the motions that never started; active ones are left alone. All transactions are
// settled first and reported in a second pass.
void SceneMotionScope::completeReservedMotions() {
  for (auto& transaction : transactions_) {
    for (auto& [key, lifecycle] : transaction.lifecycles) {
      if (lifecycle != SceneMotionLifecycle::reserved) continue;
      lifecycle = SceneMotionLifecycle::completed;
      transaction.destinationReservations.erase(key);
    }
  }
  for (auto& transaction : transactions_) reportCompletedMotionTransaction(transaction);
}

void SceneMotionScope::reportCompletedMotionTransaction(SceneMotionTransaction& transaction) {
  if (transaction.completionReported || !transaction.isComplete()) return;
  // Set before the deferred call, so a second call within the same frame queues no second report.
  // The action id is copied because the transaction may be gone when the task runs.
  transaction.completionReported = true;
  afterFrame([this, actionId = transaction.actionId] {
    if (config_.onMotionTransactionCompleted) config_.onMotionTransactionCompleted(actionId);
  });
}

// The sets are copied into the task, but the callback is read from config_ when it runs, so a
// config taken in between receives the report.
void SceneMotionScope::reportInteractionCleanup(const IdSet& ids, const IdSet& preservePreviewIds) {
  if (ids.empty()) return;
  afterFrame([this, ids, preservePreviewIds] {
    if (config_.onMotionInteractionCleanup) config_.onMotionInteractionCleanup(ids, preservePreviewIds);
  });
}

void SceneMotionScope::reportMotionInteractionCleanup(const SceneMotionInteractionIds& ids) {
  reportInteractionCleanup(unionOf(ids));
}

void SceneMotionScope::reportConsumedDragReleaseOrigins(const IdSet& ids) {
  if (ids.empty()) return;
  afterFrame([this, ids] {
    if (config_.onDragReleaseOriginsConsumed) config_.onDragReleaseOriginsConsumed(ids);
  });
}

void SceneMotionScope::reportConsumedLocalTrashIntents(const IdSet& ids) {
  if (ids.empty()) return;
  afterFrame([this, ids] {
    if (config_.onLocalTrashIntentsConsumed) config_.onLocalTrashIntentsConsumed(ids);
  });
}

void SceneMotionScope::reportConfirmedLocalTrashCards(const IdSet& ids) {
  if (ids.empty()) return;
  afterFrame([this, ids] {
    if (config_.onLocalTrashConfirmed) config_.onLocalTrashConfirmed(ids);
  });
}

void SceneMotionScope::setOpeningHandDealActive(bool active, bool forceNotification) {
  if (openingHandDealActive_ == active && !forceNotification) return;
  openingHandDealActive_ = active;
  afterFrame([this, active] {
    // Drops a report that is out of date: if the deal turns on and off before the frame ends, the
    // first task finds false where it carried true, and only the second reports.
    if (openingHandDealActive_ != active) return;
    if (config_.onOpeningHandDealActiveChanged) config_.onOpeningHandDealActiveChanged(active);
  });
}

// Outside a frame the rebuild is requested at once. During one it waits for the next, and the flag
// folds several changes into a single request.
void SceneMotionScope::handleDonPresentationChanged() {
  if (disposed_) return;
  const bool busy = environment_.frameInProgress && environment_.frameInProgress();
  if (!busy) {
    if (environment_.requestRebuild) environment_.requestRebuild();
    return;
  }
  if (donPresentationRefreshQueued_) return;
  donPresentationRefreshQueued_ = true;
  afterFrame([this] {
    // Reset before the request, so a change raised by the rebuild itself can queue again.
    donPresentationRefreshQueued_ = false;
    if (environment_.requestRebuild) environment_.requestRebuild();
  });
}

void SceneMotionScope::hideCardPreview(const std::string& sourceKey) {
  if (config_.onHideCardPreview) config_.onHideCardPreview(sourceKey);
}

std::optional<SceneMotionCardPreview> SceneMotionScope::visibleSceneCardPreview(const cards::TidewakeCardPtr& card,
                                                                               const std::string& label,
                                                                               const std::string& sourceKey,
                                                                               bool faceDown) {
  if (!config_.visibleCardPreview) return std::nullopt;
  return config_.visibleCardPreview(card, label, sourceKey, faceDown);
}

// Holds at most one key, that of the preview belonging to this flight; without a preview callback
// the set is empty.
IdSet SceneMotionScope::previewPreserveIdsForData(const SceneMotionFlightData& data) const {
  IdSet preserve;
  if (!config_.visibleCardPreview) return preserve;
  if (const auto preview = previewForFlightData(data, config_.visibleCardPreview)) preserve.insert(preview->sourceKey);
  return preserve;
}

// ---- flight sources: the planner the layer gives the scope adds these flights; a scope without
// one plays only the moves its snapshots show.

void SceneMotionScope::addOptimisticKnownMotionFlights(SceneMotionFlightSourceContext& context) {
  if (environment_.flightSources) environment_.flightSources->addOptimisticKnownMotionFlights(context);
}
void SceneMotionScope::addExplicitPieceMotionFlights(SceneMotionFlightSourceContext& context) {
  if (environment_.flightSources) environment_.flightSources->addExplicitPieceMotionFlights(context);
}
void SceneMotionScope::addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context) {
  if (environment_.flightSources) environment_.flightSources->addLifeLookReturnHintFlights(context);
}
void SceneMotionScope::addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context) {
  if (environment_.flightSources) environment_.flightSources->addPublicLifeRevealBoardFlights(context);
}
void SceneMotionScope::addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context) {
  if (environment_.flightSources) environment_.flightSources->addTw10058SingleRevealHandToBoardFlights(context);
}
SceneMotionFlights SceneMotionScope::openingHandDealFlights(const SceneMotionSnapshot& snapshot,
                                                            const std::string& transactionId) {
  // No planner means no deal flights, so the opening hand is not flown in.
  if (!environment_.flightSources) return {};
  return environment_.flightSources->openingHandDealFlights(snapshot, transactionId);
}
std::string SceneMotionScope::openingHandDealTransactionId(const SceneMotionSnapshot& snapshot) {
  return openingHandDealTransactionIdFor(snapshot).value_or("");
}

}  // namespace zelk::online::game_scene::motion
