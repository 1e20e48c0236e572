#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game_scene/motion/motion_flight.h"

namespace zelk::online::game_scene::motion {

// The life of one motion of a transaction. completed and cancelled are final.
enum class SceneMotionLifecycle { reserved, pending, active, completed, cancelled };
[[nodiscard]] bool isFinalMotionLifecycle(SceneMotionLifecycle lifecycle);
[[nodiscard]] bool isOpenMotionLifecycle(SceneMotionLifecycle lifecycle);

// What a motion holds hidden at its destination while it is reserved, pending or flying.
struct SceneMotionDestinationReservation {
  IdSet hiddenCardIds{};
  IdSet hiddenDonIds{};
  IdSet hiddenSlotKeys{};
  std::optional<std::string> destinationSlotKey{};
  bool returnsFromPendingEffect = false;
  bool handArrivalAlreadyCounted = false;

  [[nodiscard]] static SceneMotionDestinationReservation fromFlight(const SceneMotionFlightData& data);

  friend bool operator==(const SceneMotionDestinationReservation&, const SceneMotionDestinationReservation&) = default;
};

// Values kept per semantic key in the order the keys were first seen.
template <typename V>
class SceneMotionKeyed {
 public:
  [[nodiscard]] V* find(const SceneMotionSemanticKey& key) {
    for (auto& [k, v] : entries_) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  [[nodiscard]] const V* find(const SceneMotionSemanticKey& key) const {
    return const_cast<SceneMotionKeyed*>(this)->find(key);
  }
  V& set(const SceneMotionSemanticKey& key, V value) {
    if (auto* existing = find(key)) return *existing = std::move(value);
    return entries_.emplace_back(key, std::move(value)).second;
  }
  void erase(const SceneMotionSemanticKey& key) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
  }
  void clear() { entries_.clear(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] auto begin() { return entries_.begin(); }
  [[nodiscard]] auto end() { return entries_.end(); }
  [[nodiscard]] auto begin() const { return entries_.begin(); }
  [[nodiscard]] auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<SceneMotionSemanticKey, V>> entries_{};
};

// The motions one action (or the opening-hand deal) causes.
struct SceneMotionTransaction {
  std::string actionId{};
  std::int64_t serverSequence = 0;
  std::string playerId{};
  std::optional<engine::GameAction> action{};
  bool canonical = false;
  bool completionReported = false;
  SceneMotionKeyed<SceneMotionLifecycle> lifecycles{};
  SceneMotionKeyed<SceneMotionDestinationReservation> destinationReservations{};
  SceneMotionKeyed<int> activationCounts{};

  [[nodiscard]] std::string id() const;
  [[nodiscard]] bool hasOpenMotion() const;
  // At least one motion, and every one is final.
  [[nodiscard]] bool isComplete() const;
  [[nodiscard]] std::optional<SceneMotionLifecycle> lifecycleOf(const SceneMotionSemanticKey& key) const;
  // The smaller sequence wins; confirmation never falls back; an absent action keeps the known one.
  void merge(const SceneMotionActionDescriptor& descriptor, bool hasAction);
  void cancelAll();
};

// The transactions of the scope in the order they were registered.
class SceneMotionTransactions {
 public:
  static constexpr std::size_t kept = 96;

  // Creates or merges the transaction of the descriptor; the opening-hand deal has no action.
  SceneMotionTransaction& registerDescriptor(const SceneMotionActionDescriptor& descriptor, bool hasAction = true);
  [[nodiscard]] SceneMotionTransaction* find(const std::string& id);
  [[nodiscard]] const SceneMotionTransaction* find(const std::string& id) const;
  // Drops the oldest finished ones down to 96; an oldest one with an open motion stops it.
  void prune();
  void clear();
  [[nodiscard]] std::size_t size() const { return order_.size(); }
  [[nodiscard]] bool empty() const { return order_.empty(); }
  [[nodiscard]] bool anyOpenMotion() const;
  [[nodiscard]] auto begin() { return order_.begin(); }
  [[nodiscard]] auto end() { return order_.end(); }
  [[nodiscard]] auto begin() const { return order_.begin(); }
  [[nodiscard]] auto end() const { return order_.end(); }

 private:
  // A deque keeps references valid when the ends change.
  std::deque<SceneMotionTransaction> order_{};
  std::unordered_map<std::string, SceneMotionTransaction*> byId_{};
};

[[nodiscard]] std::string sceneMotionDescriptorTransactionId(const SceneMotionActionDescriptor& descriptor);

}  // namespace zelk::online::game_scene::motion
