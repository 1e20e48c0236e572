/*
 * Supplies motion tests with short builders for entries, snapshots and id sets, and with a
 * recording implementation of the services the motion layer calls. Snapshots built here share
 * viewer p1 and a 1000 by 700 table, so two of them have the same layout until a test changes one.
 * The recorder appends what it is told to vectors in call order, while its preset members supply
 * the answers a test wants the layer to receive.
 */
#pragma once

#include <string>
#include <vector>

#include "game_scene/motion/motion_layer.h"

namespace zelk::online::game_scene::motion::test {

// Without a slotKey argument the entry has no slot at all, which differs from having an empty key.
inline SceneMotionEntry card(const std::string& id, const std::string& owner, SceneMotionZone zone,
                             std::optional<std::string> slotKey = std::nullopt, SceneRect rect = {0, 0, 10, 14}) {
  return {.id = id,
          .ownerPlayerId = owner,
          .zone = zone,
          .rect = rect,
          .visual = {.kind = SceneMotionItemKind::card, .label = "Card " + id},
          .slotKey = std::move(slotKey)};
}

inline SceneMotionSnapshot snapshot(std::vector<SceneMotionEntry> entries, std::string key = "server:1") {
  std::vector<std::pair<std::string, SceneMotionEntry>> keyed;
  // The pair copies the id into its first member before the second member takes over the entry, so
  // the id is still intact when it is read. The order of the vector becomes the order of the map.
  for (auto& entry : entries) keyed.emplace_back(entry.id, std::move(entry));
  return {.snapshotKey = std::move(key),
          .viewerPlayerId = "p1",
          .tableSize = {1000, 700},
          .entries = OrderedMap<std::string, SceneMotionEntry>(std::move(keyed))};
}

// An optimistic snapshot of p1's queued action "a1".
inline SceneMotionSnapshot optimistic(std::vector<SceneMotionEntry> entries) {
  auto next = snapshot(std::move(entries), "optimistic:a1");
  // The same action id is part of the snapshot key "optimistic:a1", so the two have to be changed
  // together.
  next.motionActionId = "a1";
  next.motionActionPlayerId = "p1";
  return next;
}

// Stands in for the queue and the screen: records what the layer hands over.
class RecordingServices : public SceneMotionScopeServices {
 public:
  struct Enqueued {
    SceneMotionFlights flights;
    bool staggerAll;
    bool isOpeningHandDeal;
  };

  std::vector<Enqueued> enqueued;
  std::vector<IdSet> consumedOrigins;
  std::vector<IdSet> confirmedLocalTrash;
  std::vector<std::pair<std::string, SceneMotionLifecycle>> lifecycles;
  std::vector<bool> openingHandDealActive;
  std::vector<SceneMotionInteractionIds> cleanups;
  std::vector<std::string> hiddenPreviews;
  std::vector<std::string> syncedSnapshotKeys;
  // The deal flights and the explicit source are set by the test before it runs the layer; left
  // alone, they add no flights.
  SceneMotionFlights dealFlights;
  std::string dealTransactionId;
  std::function<void(SceneMotionFlightSourceContext&)> explicitSource;

  void addExplicitPieceMotionFlights(SceneMotionFlightSourceContext& context) override {
    // Calling an empty std::function throws, so a test that sets no source gets a call without
    // effect.
    if (explicitSource) explicitSource(context);
  }
  SceneMotionFlights openingHandDealFlights(const SceneMotionSnapshot&, const std::string& transactionId) override {
    // Holds the id of the latest call alone, while the preset flights are returned by copy and
    // stay available for a further call.
    dealTransactionId = transactionId;
    return dealFlights;
  }
  void enqueueFlights(const SceneMotionFlights& flights, bool staggerAll, bool isOpeningHandDeal) override {
    enqueued.push_back({flights, staggerAll, isOpeningHandDeal});
  }
  void syncFlightsWithSnapshot(const SceneMotionSnapshot& snapshot) override {
    syncedSnapshotKeys.push_back(snapshot.snapshotKey);
  }
  void reportConsumedDragReleaseOrigins(const IdSet& ids) override { consumedOrigins.push_back(ids); }
  void reportConfirmedLocalTrashCards(const IdSet& ids) override { confirmedLocalTrash.push_back(ids); }
  void setMotionLifecycle(const SceneMotionFlightData& data, SceneMotionLifecycle lifecycle) override {
    lifecycles.emplace_back(data.key, lifecycle);
  }
  void setOpeningHandDealActive(bool active) override { openingHandDealActive.push_back(active); }
  void reportMotionInteractionCleanup(const SceneMotionInteractionIds& ids) override { cleanups.push_back(ids); }
  void hideCardPreview(const std::string& sourceKey) override { hiddenPreviews.push_back(sourceKey); }
  std::optional<SceneMotionCardPreview> visibleSceneCardPreview(const cards::TidewakeCardPtr& card,
                                                                const std::string& label,
                                                                const std::string& sourceKey,
                                                                bool faceDown) override {
    // A face-down card has no preview; otherwise the arguments come back unchanged, so a test can
    // compare them directly.
    if (faceDown) return std::nullopt;
    return SceneMotionCardPreview{sourceKey, label, card};
  }
};

// Keeps the order of the flights, so a test can check sequence and content in one comparison.
inline std::vector<std::string> keysOf(const SceneMotionFlights& flights) {
  std::vector<std::string> keys;
  for (const auto& flight : flights) keys.push_back(flight.key);
  return keys;
}

inline IdSet ids(std::initializer_list<std::string> values) {
  IdSet set;
  for (const auto& value : values) set.insert(value);
  return set;
}

}  // namespace zelk::online::game_scene::motion::test
