#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "game_scene/motion/motion_endpoint.h"
#include "game_scene/motion/motion_layer.h"
#include "game_scene/motion/motion_transaction.h"

namespace zelk::online::game_scene::motion {

// The per-transition tables of one sorted intent list, each keyed by motion id unless said otherwise.
struct SceneExplicitIntentTables {
  SceneMotionPacketSizes packetSizes{};
  OrderedMap<std::string, std::int64_t> hiddenHandDepartureOrdinals{};
  // By owner id.
  OrderedMap<std::string, std::int64_t> handArrivalCounts{};
  OrderedMap<std::string, std::int64_t> handArrivalOrdinals{};
  OrderedMap<std::string, std::string> orderedArrivalStaggerKeys{};
  OrderedMap<std::string, std::string> packetStaggerKeys{};
  OrderedMap<std::string, std::string> lifeDealStaggerKeys{};
};

// By step, then by timing ordinal inside one timing group, then by motion id.
[[nodiscard]] std::vector<engine::PieceMotionIntent> sortedExplicitIntents(
    const ImmutableList<engine::PieceMotionIntent>& intents);
[[nodiscard]] SceneExplicitIntentTables explicitIntentTables(const std::vector<engine::PieceMotionIntent>& sorted,
                                                             const std::string& snapshotKey,
                                                             const std::string& viewerPlayerId);
[[nodiscard]] bool isExplicitOrderedHandArrival(const engine::PieceMotionIntent& intent);
[[nodiscard]] bool isExplicitOrderedArrival(const engine::PieceMotionIntent& intent);
// The face of a public card an intent names, from the snapshot's catalogue; none for an anonymous one.
[[nodiscard]] std::optional<SceneMotionVisual> explicitIntentCardVisual(const SceneMotionSnapshot& snapshot,
                                                                       const engine::PieceMotionIntent& intent);

// Where the player let the intent's card go, when the intent starts from that place; the card
// joins the consumed origins.
[[nodiscard]] std::optional<SceneRect> dragReleaseOriginRectForExplicitIntent(
    const engine::PieceMotionIntent& intent, const SceneMotionSnapshot& next, IdSet& consumedOrigins,
    const std::optional<std::string>& actionId);

// What the planner reads and keeps in the scope it plans for.
struct SceneMotionPlannerScope {
  const SceneMotionTransactions* transactions = nullptr;
  std::unordered_set<std::string>* playedLifeLookHintSignatures = nullptr;
  const SceneTw10058MotionContexts* tw10058MotionContexts = nullptr;
};

// Overrides of one planning run: an optimistic action plays its own intents under its own id.
struct SceneExplicitPlanOptions {
  std::optional<std::string> actionId{};
  std::optional<std::string> actionPlayerId{};
  const ImmutableList<engine::PieceMotionIntent>* intents = nullptr;
  std::string keyPrefix = "explicit";
};

// Turns the engine's piece-motion intents, the intents of optimistic actions, Life-look hints,
// public Life reveals, the single play of the TW10-058 reveal and the opening-hand deal into
// planned flights. It keeps no state of its own beyond its debug-line memory; it reads the
// scope's transactions to tell moves already known.
class SceneMotionFlightPlanner : public SceneMotionScopeServices {
 public:
  using DebugLog = std::function<void(const std::string&)>;

  // Without a log the skipped-move lines go to the debug output.
  explicit SceneMotionFlightPlanner(DebugLog debugLog = {});

  void bind(SceneMotionPlannerScope scope) { scope_ = scope; }

  void addOptimisticKnownMotionFlights(SceneMotionFlightSourceContext& context) override;
  void addExplicitPieceMotionFlights(SceneMotionFlightSourceContext& context) override;
  void addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context) override;
  void addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context) override;
  void addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context) override;
  [[nodiscard]] SceneMotionFlights openingHandDealFlights(const SceneMotionSnapshot& snapshot,
                                                          const std::string& transactionId) override;

  void planExplicitIntents(SceneMotionFlightSourceContext& context, const SceneExplicitPlanOptions& options);

 private:
  [[nodiscard]] bool isKnownMove(const std::string& transactionId, const SceneMotionSemanticKey& key) const;
  void logSkipped(const std::string& line);

  DebugLog debugLog_;
  SceneMotionPlannerScope scope_{};
  // The lines printed lately; a repeated one stays quiet.
  std::deque<std::string> printedLines_{};
  // The hints played, while no scope lends its own record.
  std::unordered_set<std::string> playedLifeLookHints_{};
};

// The opening hands dealt from both decks card by card; equal ranks fly together.
[[nodiscard]] SceneMotionFlights sceneOpeningHandDealFlights(const SceneMotionSnapshot& snapshot,
                                                             const std::optional<std::string>& transactionId);
[[nodiscard]] SceneMotionFlightData sceneDeckToHandFlight(const SceneRect& from, const std::string& key,
                                                          const std::string& playerId,
                                                          const std::optional<SceneMotionSemanticKey>& semanticKey,
                                                          const std::string& sequenceGroupKey,
                                                          const SceneMotionEntry& handEntry,
                                                          const std::optional<std::string>& transactionId);

// Reserves, for each deck-to-Life card move of the descriptor that has no lifecycle yet, the Life
// slot it fills, so the slot stays empty until the card lands.
void reserveSetupLifeDestinations(SceneMotionTransaction& transaction, const SceneMotionActionDescriptor& descriptor);

// The descriptors a snapshot plays: its actions, and the action the server acknowledged with it.
[[nodiscard]] std::vector<SceneMotionActionDescriptor> sceneMotionSnapshotDescriptors(
    const SceneMotionSnapshot& snapshot);

// Reserves the setup Life destinations of the snapshot's descriptors. A reserved move is played
// only by a comparison of the snapshot that carries it: the reserved moves of every other
// transaction (not also waiting in a queued snapshot), and those of this snapshot when no
// comparison will run for it, are completed. Answers the transactions whose moves it completed.
std::vector<SceneMotionTransaction*> settleSetupLifeReservations(
    SceneMotionTransactions& transactions, const SceneMotionSnapshot& snapshot, bool comparisonRuns,
    const std::vector<const SceneMotionSnapshot*>& queuedSnapshots = {});

}  // namespace zelk::online::game_scene::motion
