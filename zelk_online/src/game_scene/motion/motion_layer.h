#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_flight.h"
#include "game_scene/motion/motion_flight_rules.h"
#include "game_scene/motion/motion_scope_clock.h"
#include "game_scene/motion/motion_transaction.h"

namespace zelk::online::game_scene::motion {

enum class SceneMotionStartPolicy { normal, paused, visibleOnly };

// What comparing two snapshots found.
struct SceneMotionDiff {
  SceneMotionFlights flights{};
  IdSet consumedDragReleaseOriginIds{};
  IdSet confirmedLocalTrashCardIds{};
};

// The pieces whose interaction (selection, drag, preview) a flight touches.
struct SceneMotionInteractionIds {
  IdSet cardIds{};
  IdSet donIds{};

  friend bool operator==(const SceneMotionInteractionIds&, const SceneMotionInteractionIds&) = default;
};
[[nodiscard]] SceneMotionInteractionIds motionInteractionIdsForAll(
    const std::vector<const SceneMotionFlightData*>& all);

// The running animation of a started flight, driven by the scope's frame clock.
using SceneMotionAnimation = SceneMotionAnimationController;

// A one-shot timer of the scope's timer service.
class SceneMotionTimer {
 public:
  virtual ~SceneMotionTimer() = default;
  virtual void cancel() = 0;
};

// A started flight: its data carries the queue's running key.
struct SceneMotionFlight {
  SceneMotionFlightData data{};
  std::unique_ptr<SceneMotionAnimation> animation{};
  std::optional<int> batchId{};
  // Where the path starts: the flight's from, then the rectangle drawn at the last retarget.
  SceneRect retargetOrigin{};
  // Eased progress at the last retarget.
  double retargetProgress = 0;
  bool firstPaintSeen = false;
  // The animation ended; the flight stays drawn one more frame.
  bool finalPaintPending = false;

  [[nodiscard]] double easedProgress() const;
  // At the eased progress; the rest of the path runs from the retarget origin to the end.
  [[nodiscard]] SceneRect rectAt(double eased) const;
  [[nodiscard]] SceneRect currentRect() const { return rectAt(easedProgress()); }
  // With retarget and a new end, the path goes on from where the card is drawn now.
  void updateData(SceneMotionFlightData next, bool retarget, bool preserveVisual = false);
  void dispose();
};

struct SceneMotionFlightBatch {
  int id = 0;
  SceneMotionFlights remaining{};
  bool isOpeningHandDeal = false;
  int runningFlights = 0;
  std::unique_ptr<SceneMotionTimer> staggerTimer{};
  std::optional<std::string> scheduledStaggerKey{};
};

// The sets a flight source reads and adds to while one comparison runs.
struct SceneMotionFlightSourceContext {
  const SceneMotionSnapshot& previous;
  const SceneMotionSnapshot& next;
  SceneMotionStartPolicy startPolicy;
  SceneMotionFlights& flights;
  IdSet& movingCardIds;
  IdSet& movingDonIds;
  IdSet& claimedSlotKeys;
  IdSet& handledOldIds;
  IdSet& handledNewIds;
  IdSet& consumedOrigins;
};

// The entry already flies, or its slot is closed by a flight of this comparison.
[[nodiscard]] inline bool entryInActiveFlight(const SceneMotionEntry& entry, const SceneMotionFlightSourceContext& context) {
  return entryAlreadyInActiveFlight(entry, context.movingCardIds, context.movingDonIds, context.claimedSlotKeys);
}

// What the rest of the motion layer and the screen provide around the comparison: the
// flight sources made from engine intents and hints, the queue, and the screen's
// reports. Each default does nothing.
class SceneMotionScopeServices {
 public:
  virtual ~SceneMotionScopeServices() = default;

  virtual void addOptimisticKnownMotionFlights(SceneMotionFlightSourceContext&) {}
  virtual void addExplicitPieceMotionFlights(SceneMotionFlightSourceContext&) {}
  virtual void addLifeLookReturnHintFlights(SceneMotionFlightSourceContext&) {}
  virtual void addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext&) {}
  virtual void addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext&) {}
  [[nodiscard]] virtual SceneMotionFlights openingHandDealFlights(const SceneMotionSnapshot&, const std::string&) {
    return {};
  }
  [[nodiscard]] virtual std::string openingHandDealTransactionId(const SceneMotionSnapshot& snapshot) {
    return "setup-opening:" + snapshot.matchId;
  }

  virtual void enqueueFlights(const SceneMotionFlights&, bool /*staggerAll*/, bool /*isOpeningHandDeal*/) {}
  virtual void syncFlightsWithSnapshot(const SceneMotionSnapshot&) {}

  virtual void reportConsumedDragReleaseOrigins(const IdSet&) {}
  virtual void reportConfirmedLocalTrashCards(const IdSet&) {}
  virtual void setMotionLifecycle(const SceneMotionFlightData&, SceneMotionLifecycle) {}
  virtual void setOpeningHandDealActive(bool) {}
  virtual void reportMotionInteractionCleanup(const SceneMotionInteractionIds&) {}
  virtual void hideCardPreview(const std::string& /*sourceKey*/) {}
  [[nodiscard]] virtual std::optional<SceneMotionCardPreview> visibleSceneCardPreview(const cards::TidewakeCardPtr&,
                                                                                      const std::string&,
                                                                                      const std::string&, bool) {
    return std::nullopt;
  }
};

// A transition waiting behind running flights.
struct SceneMotionQueuedTransition {
  SceneMotionSnapshot next{};
  SceneMotionSnapshot previous{};
  bool lockFlights = false;
  std::string fingerprint{};
  std::string contentSignature{};
};

// The motion layer's state between table builds: the snapshot last shown, the flights in
// the air and in the queue, and what is remembered across transitions.
class SceneMotionScopeState {
 public:
  explicit SceneMotionScopeState(SceneMotionScopeServices& services) : services_(services) {}
  ~SceneMotionScopeState();
  SceneMotionScopeState(const SceneMotionScopeState&) = delete;
  SceneMotionScopeState& operator=(const SceneMotionScopeState&) = delete;

  std::optional<SceneMotionSnapshot> previousSnapshot{};
  // Keyed by running key, in the order they started.
  std::vector<std::pair<std::string, SceneMotionFlight>> activeFlights{};
  std::vector<SceneMotionFlightBatch> queuedBatches{};
  SceneMotionFlights deferredTransitionFlights{};
  std::vector<SceneMotionQueuedTransition> queuedTransitions{};
  std::unordered_set<std::string> playedLifeLookHintSignatures{};
  SceneTw10058MotionContexts tw10058MotionContexts{};

  // Active flights first, then each queued batch's flights in queue order.
  [[nodiscard]] std::vector<const SceneMotionFlightData*> allFlightData() const;

  [[nodiscard]] SceneMotionDiff diffSnapshots(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                              SceneMotionStartPolicy startPolicy,
                                              bool includeLifeLookReturnHintFlights = true);
  void processSnapshotTransition(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                 SceneMotionStartPolicy startPolicy, const SceneMotionSnapshot& syncSnapshot,
                                 bool lockFlights);

  [[nodiscard]] bool snapshotHasUnplayedLifeLookReturnHint(const SceneMotionSnapshot& snapshot) const;
  [[nodiscard]] bool isIgnoredLocalMotionSnapshotChange(const SceneMotionSnapshot& previous,
                                                        const SceneMotionSnapshot& next) const;

  void clearFlights(bool markCompleted = true);
  void clearFlightBatches();
  void cancelBatchStaggerTimer(SceneMotionFlightBatch& batch);
  void hidePreviewForFlight(const SceneMotionFlight& flight);
  void clearDeferredTransitionFlights();
  void clearQueuedTransitions();

 private:
  SceneMotionScopeServices& services_;
};

}  // namespace zelk::online::game_scene::motion
