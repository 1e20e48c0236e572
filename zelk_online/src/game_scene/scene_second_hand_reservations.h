#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::online::game_scene {

// An insertion-ordered set of ids: the order in which cards were met is the order they
// are shown and compared in.
class OrderedIdSet {
 public:
  bool insert(const std::string& id);
  [[nodiscard]] bool contains(const std::string& id) const;
  [[nodiscard]] bool empty() const { return ids_.empty(); }
  [[nodiscard]] std::size_t size() const { return ids_.size(); }
  [[nodiscard]] const std::vector<std::string>& ids() const { return ids_; }

  friend bool operator==(const OrderedIdSet& a, const OrderedIdSet& b) { return a.ids_ == b.ids_; }

 private:
  std::vector<std::string> ids_{};
  std::unordered_map<std::string, std::size_t> index_{};
};

// One player's share of what a scene holds aside.
struct ScenePlayerSecondHandReservations {
  // The scene's whole set, not filtered by player.
  std::shared_ptr<const OrderedIdSet> visibleInstanceIds{};
  std::int64_t deckReservedCount = 0;
  std::int64_t handReservedCount = 0;
  std::vector<std::int64_t> lifeIndices{};

  [[nodiscard]] bool isVisible(const std::string& instanceId) const {
    return visibleInstanceIds && visibleInstanceIds->contains(instanceId);
  }
  [[nodiscard]] bool holdsLifeIndex(std::int64_t index) const;
};

// What the public second hands of a scene hold aside from the zones their cards came
// from, so that no card is drawn twice.
struct SceneSecondHandReservations {
  std::shared_ptr<const OrderedIdSet> visibleInstanceIds = std::make_shared<const OrderedIdSet>();
  OrderedMap<std::string, std::int64_t> deckDisplayReservedCountByPlayerId{};
  OrderedMap<std::string, std::int64_t> handReservedCountByPlayerId{};
  // Each player's indexes in the order they were first held.
  OrderedMap<std::string, std::vector<std::int64_t>> lifeIndicesByPlayerId{};

  // Shared by every scene that holds nothing aside.
  [[nodiscard]] static const std::shared_ptr<const SceneSecondHandReservations>& empty();

  [[nodiscard]] ScenePlayerSecondHandReservations forPlayer(const std::string& playerId) const;
};

namespace detail {

[[nodiscard]] std::shared_ptr<const SceneSecondHandReservations> secondHandReservations(
    const ImmutableList<ScenePublicSecondHand>& secondHands, const ImmutableList<engine::PendingEffect>& pendingEffects,
    const ImmutableList<engine::PendingEffectChoiceView>& pendingEffectChoices);

// The first slot that shows a card keeps it; later slots of the same card show none.
[[nodiscard]] ImmutableList<ScenePublicSecondHand> deduplicatePublicSecondHands(
    const ImmutableList<ScenePublicSecondHand>& secondHands);

[[nodiscard]] bool pendingUsesRevealedHandPlaySecondHand(const engine::PendingEffect& effect);
[[nodiscard]] std::vector<std::string> revealedHandPlaySecondHandVisibleIds(const engine::PendingEffect& effect);
[[nodiscard]] std::vector<std::int64_t> lifeReservationIndicesForPending(
    const engine::PendingEffect& effect, const engine::RevealedCardsReservation& reservation);
[[nodiscard]] std::vector<std::int64_t> lifeReservationIndicesForPublicSecondHand(
    const ScenePublicSecondHand& secondHand);
[[nodiscard]] std::vector<std::int64_t> topLifeReservationIndices(std::int64_t count);
// The revealed cards the reveal-and-play effect of the card TW10-058 has already played.
[[nodiscard]] OrderedIdSet tw10058SecondHandPlayedIds(const engine::PendingEffect& effect);

}  // namespace detail

}  // namespace zelk::online::game_scene
