#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_layer.h"
#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/motion/motion_scope_mask.h"
#include "game_scene/motion/motion_transaction.h"
#include "scheduler.h"

namespace zelk::online::game_scene::motion {

// What the table hands the motion scope on every build; the callbacks go to the match screen.
struct SceneMotionScopeConfig {
  SceneMotionSnapshot snapshot{};
  SceneMotionStartPolicy startPolicy = SceneMotionStartPolicy::normal;
  // Zero during a motion reset.
  std::chrono::microseconds cardFlightDuration{std::chrono::milliseconds(230)};
  // The screen's live record of where lane cards are drawn; read, never copied.
  const engine::OrderedMap<std::string, SceneRect>* laneMotionCurrentRects = nullptr;

  std::function<void(const IdSet&)> onDragReleaseOriginsConsumed{};
  std::function<void(const IdSet&)> onLocalTrashIntentsConsumed{};
  std::function<void(const IdSet&)> onLocalTrashConfirmed{};
  std::function<void(bool)> onOpeningHandDealActiveChanged{};
  std::function<void(const std::string&)> onMotionTransactionCompleted{};
  // Card and DON!! ids, and the ids whose preview stays.
  std::function<void(const IdSet&, const IdSet&)> onMotionInteractionCleanup{};
  std::function<void(const detail::SceneDragPayload&, const SceneRect&)> onFlightDragStart{};
  std::function<void(const SceneMotionCardPreview&)> onShowCardPreview{};
  std::function<void(const std::string&)> onHideCardPreview{};
  SceneVisibleCardPreview visibleCardPreview{};
};

// What the scope runs on: timers and after-frame work, the frame clock of its animations and
// the table's rebuild.
struct SceneMotionScopeEnvironment {
  Scheduler* scheduler = nullptr;
  SceneMotionAnimationClock* clock = nullptr;
  std::function<void()> requestRebuild{};
  // True while the table is being built, laid out or painted.
  std::function<bool()> frameInProgress{};
  // The flight sources made from engine intents, hints and the opening-hand deal; none: no such flights.
  SceneMotionScopeServices* flightSources = nullptr;
};

// The motion layer over the whole match table. On every build it takes the new motion snapshot,
// animates the change, queues it behind running flights or takes it over, keeps one motion
// transaction per action, owns the DON!! presentation and tells the match screen, after the
// frame, what its bookkeeping may drop. Everything runs on the UI thread.
class SceneMotionScope : private SceneMotionScopeServices {
 public:
  static constexpr std::size_t parallelFlightLimit = 12;

  SceneMotionScope(SceneMotionScopeEnvironment environment, SceneMotionScopeConfig config);
  ~SceneMotionScope() override;
  SceneMotionScope(const SceneMotionScope&) = delete;
  SceneMotionScope& operator=(const SceneMotionScope&) = delete;

  // The screen size and the platform's animation flags around the scope.
  void dependenciesChanged(SceneSize screenSize, SceneMotionPlatformFlags flags);
  // A new configuration from the table (before the build that shows it).
  void update(SceneMotionScopeConfig config);
  // The rebuild step; answers the mask the table draws with.
  std::shared_ptr<const SceneMotionMask> build();
  // Part of drawing every build: the DON!! controller hands finished reflows to the cost lanes
  // and settles the turns of the DON!! cards that now rest where the snapshot shows them.
  void synchronizeDonPresentation();
  void dispose();
  [[nodiscard]] bool mounted() const { return !disposed_; }

  // Starts or batches planned flights (the flight sources and the table's explicit motions).
  void enqueue(const SceneMotionFlights& flights, bool batchAll, bool isOpeningHandDeal = false) {
    enqueueFlights(flights, batchAll, isOpeningHandDeal);
  }

  // Moves one motion of the flight's transaction on; a final lifecycle takes no later change.
  void setMotionLifecycle(const SceneMotionFlightData& data, SceneMotionLifecycle lifecycle) override;

  // From the flight views.
  void handleFlightFirstPaint(const std::string& startedKey);
  void handleFlightDragStart(const std::string& startedKey, const SceneRect& rect);

  [[nodiscard]] const SceneMotionScopeConfig& config() const { return config_; }
  [[nodiscard]] const SceneMotionScopeState& state() const { return state_; }
  [[nodiscard]] const SceneMotionTransactions& transactions() const { return transactions_; }
  [[nodiscard]] SceneDonPresentationController& donPresentation() { return *donPresentation_; }
  [[nodiscard]] const SceneDonPresentationController& donPresentation() const { return *donPresentation_; }
  [[nodiscard]] bool openingHandDealActive() const { return openingHandDealActive_; }
  [[nodiscard]] const std::optional<std::string>& lastRejectedTransactionId() const { return lastRejectedTransactionId_; }
  [[nodiscard]] bool motionDisabled() const;
  [[nodiscard]] bool hasActiveMotion() const;
  [[nodiscard]] bool hasActiveLockedMotion() const;
  [[nodiscard]] std::shared_ptr<const SceneMotionMask> currentMask() const;
  [[nodiscard]] std::vector<SceneMotionFrozenHiddenLifeLane> frozenHiddenLifeLanes() const;

  // The transition queue's rules, open for the table's tests.
  [[nodiscard]] bool isAnimableSnapshotTransition(const SceneMotionSnapshot& previous,
                                                  const SceneMotionSnapshot& next) const;
  [[nodiscard]] bool shouldQueueSnapshotTransition(const SceneMotionSnapshot& previous,
                                                   const SceneMotionSnapshot& next) const;
  [[nodiscard]] bool snapshotShouldLockFlights(const SceneMotionSnapshot& snapshot) const;

  // The ids a transaction shows as done; none when no motion of the snapshot names it.
  [[nodiscard]] std::optional<std::string> openingHandDealTransactionIdFor(const SceneMotionSnapshot& snapshot);

 private:
  struct Descriptor {
    SceneMotionActionDescriptor descriptor;
    bool hasAction = true;
  };

  // ---- services the comparison calls back
  void addOptimisticKnownMotionFlights(SceneMotionFlightSourceContext& context) override;
  void addExplicitPieceMotionFlights(SceneMotionFlightSourceContext& context) override;
  void addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context) override;
  void addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context) override;
  void addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context) override;
  SceneMotionFlights openingHandDealFlights(const SceneMotionSnapshot& snapshot,
                                            const std::string& transactionId) override;
  std::string openingHandDealTransactionId(const SceneMotionSnapshot& snapshot) override;
  void enqueueFlights(const SceneMotionFlights& flights, bool staggerAll, bool isOpeningHandDeal) override;
  void syncFlightsWithSnapshot(const SceneMotionSnapshot& snapshot) override;
  void reportConsumedDragReleaseOrigins(const IdSet& ids) override;
  void reportConfirmedLocalTrashCards(const IdSet& ids) override;
  void setOpeningHandDealActive(bool active) override { setOpeningHandDealActive(active, false); }
  void reportMotionInteractionCleanup(const SceneMotionInteractionIds& ids) override;
  void hideCardPreview(const std::string& sourceKey) override;
  std::optional<SceneMotionCardPreview> visibleSceneCardPreview(const cards::TidewakeCardPtr& card,
                                                                const std::string& label, const std::string& sourceKey,
                                                                bool faceDown) override;

  // ---- lifecycle and reports (motion_scope.cpp)
  void afterFrame(std::function<void()> task);
  void handleDonPresentationChanged();
  void completeMotionsForLayoutChange(const SceneMotionSnapshot& snapshot);
  void stopAllMotion(const SceneMotionSnapshot& snapshot, bool clearDon);
  void completeReservedMotions();
  void reportCompletedMotionTransaction(SceneMotionTransaction& transaction);
  void reportInteractionCleanup(const IdSet& ids, const IdSet& preservePreviewIds = {});
  void reportConsumedLocalTrashIntents(const IdSet& ids);
  void reportAllOriginsAndIntentsConsumed(const SceneMotionSnapshot& snapshot, bool origins);
  void setOpeningHandDealActive(bool active, bool forceNotification);
  void adoptSnapshot(const SceneMotionSnapshot& snapshot);
  void handOverFinishedCostLaneReflows(const SceneMotionSnapshot& snapshot);

  // ---- transactions (motion_scope_transactions.cpp)
  SceneMotionTransaction& registerMotionTransaction(const Descriptor& descriptor);
  bool reconcileMotionTransactions(const SceneMotionSnapshot& snapshot);
  [[nodiscard]] std::optional<Descriptor> motionDescriptorForTransactionId(const SceneMotionSnapshot& snapshot,
                                                                          const std::string& transactionId) const;
  void updatePresentationReservation(const SceneMotionFlightData& data);
  void startLocalTrashIntents(const SceneMotionSnapshot& snapshot);

  // ---- transition queue, flight sync and reconciliation (motion_scope_transitions.cpp)
  void handleTransition(const SceneMotionSnapshot& snapshot);
  // The same rules, answering from `known` when it is set and setting it otherwise.
  [[nodiscard]] bool isAnimableSnapshotTransition(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                                  std::optional<bool>& known) const;
  [[nodiscard]] bool shouldQueueSnapshotTransition(const SceneMotionSnapshot& previous,
                                                   const SceneMotionSnapshot& next,
                                                   std::optional<bool>& animable) const;
  [[nodiscard]] bool snapshotShouldQueueWhileActive(const SceneMotionSnapshot& snapshot) const;
  [[nodiscard]] bool queuedTransitionsContain(const SceneMotionSnapshot& snapshot) const;
  void queueSnapshotTransition(const SceneMotionSnapshot& next, const SceneMotionSnapshot& previous);
  // True when it took any transition from the queue.
  bool drainQueuedTransitions(const SceneMotionSnapshot& current);
  void updateDeferredTransitionFlights(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                       std::optional<bool>& animable);
  [[nodiscard]] SceneMotionFlightData syncFlightDataWithSnapshot(
      const SceneMotionFlightData& data, const SceneMotionSnapshot& snapshot,
      const std::unordered_map<std::string, std::vector<const SceneMotionEntry*>>& bySlotKey) const;
  [[nodiscard]] SceneMotionFlights reconcileEnqueuedFlights(const SceneMotionFlights& flights);
  [[nodiscard]] SceneMotionFlights reconcileDeferredCanonicalFlights(const SceneMotionFlights& flights);
  void mergeCanonicalFlightIntoActive(const std::string& transactionId, const SceneMotionFlightData& canonical,
                                      const SceneMotionSemanticKey& key);
  void mergeCanonicalFlightIntoPending(const std::string& transactionId, const SceneMotionFlightData& canonical,
                                       const SceneMotionSemanticKey& key);
  [[nodiscard]] SceneMotionFlightData mergeCanonicalFlightData(const SceneMotionFlightData& canonical,
                                                               const SceneMotionFlightData& existing) const;

  // ---- flight queue (motion_flight_queue.cpp)
  void startFlight(const SceneMotionFlightData& data, std::optional<int> batchId);
  // Re-lays the running flights of the data's ordered hand-arrival group and answers the data
  // with its own slot in that lane.
  SceneMotionFlightData retargetActiveHandTimingGroup(const SceneMotionFlightData& data);
  void handleFlightAnimationCompleted(const std::string& startedKey);
  void finishFlight(const std::string& startedKey);
  void completeFlightBatchStep(std::optional<int> batchId);
  void appendAndStartBatch(SceneMotionFlights flights, bool isOpeningHandDeal);
  void startNextFlightInBatch(int batchId);
  void startFlightGroupInBatch(int batchId);
  void scheduleStaggeredNextFlightGroup(int batchId, const SceneMotionFlights& group);
  void handleStaggerTimer(int batchId, const std::string& staggerKey);
  [[nodiscard]] std::chrono::microseconds staggeredNextFlightDelay() const;
  [[nodiscard]] SceneMotionFlight* activeFlight(const std::string& startedKey);
  [[nodiscard]] SceneMotionFlightBatch* batch(int batchId);
  [[nodiscard]] std::optional<SceneMotionFlight> takeActiveFlight(const std::string& startedKey);
  [[nodiscard]] IdSet previewPreserveIdsForData(const SceneMotionFlightData& data) const;

  SceneMotionScopeEnvironment environment_;
  SceneMotionScopeConfig config_;
  SceneMotionScopeState state_{*this};
  SceneMotionTransactions transactions_{};
  std::unique_ptr<SceneDonPresentationController> donPresentation_{};
  IdSet startedLocalTrashIntentIds_{};
  bool donPresentationRefreshQueued_ = false;
  std::optional<std::string> lastRejectedTransactionId_{};
  std::int64_t nextFlightOrdinal_ = 0;
  int nextBatchId_ = 0;
  bool openingHandDealActive_ = false;
  std::optional<SceneSize> lastMediaSize_{};
  SceneMotionPlatformFlags platformFlags_{};
  bool disposed_ = false;
  std::unordered_map<std::uint64_t, ScheduledTask> deferred_{};
  std::vector<std::uint64_t> finishedDeferred_{};
  std::uint64_t nextDeferredId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online::game_scene::motion
