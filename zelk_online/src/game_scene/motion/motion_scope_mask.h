#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_flight.h"

namespace zelk::online::game_scene::motion {

// A hand slot held open for a card flying into a hand.
struct SceneHandArrivalReservation {
  std::string playerId{};
  std::string slotKey{};
  // Running; false while it waits in a batch, the deferred list or a transaction.
  bool active = false;
  std::optional<std::string> cardId{};
  bool handArrivalAlreadyCounted = false;

  friend bool operator==(const SceneHandArrivalReservation&, const SceneHandArrivalReservation&) = default;
};

// A real card view that stays visible although a motion involves it.
struct SceneMotionPresentationKey {
  SceneMotionZone zone = SceneMotionZone::revealed;
  std::string id{};

  friend bool operator==(const SceneMotionPresentationKey&, const SceneMotionPresentationKey&) = default;
};

// What the real card views hide, keep, hold open and correct while pieces fly, so that the
// only visible copy of a moving piece is the flying one. A plain value.
struct SceneMotionMask {
  IdSet hiddenCardIds{};
  IdSet hiddenDonIds{};
  IdSet hiddenLifeKeys{};
  // Never a "deck:" key: deck piles are corrected through the count offsets.
  IdSet hiddenSlotKeys{};
  IdSet blockedOnPlayPendingIds{};
  // A stored offset is never 0.
  engine::OrderedMap<std::string, std::int64_t> deckCountOffsets{};
  std::vector<SceneHandArrivalReservation> handArrivalReservations{};
  std::vector<SceneDonPoseAnimationIntent> donPoseAnimationIntents{};
  engine::OrderedMap<std::string, std::shared_ptr<const SceneDonCostLaneHandle>> costLanePresentations{};
  std::vector<SceneMotionPresentationKey> retainedPresentationKeys{};

  // The one mask handed out while nothing moves.
  [[nodiscard]] static const std::shared_ptr<const SceneMotionMask>& empty();

  [[nodiscard]] IdSet hiddenCardIdsForZone() const;
  [[nodiscard]] IdSet retainedCardIdsForZone() const;
  [[nodiscard]] std::vector<SceneHandArrivalReservation> handArrivalReservationsFor(const std::string& playerId) const;
  [[nodiscard]] std::int64_t deckCountOffsetFor(const std::string& playerId) const;
  [[nodiscard]] std::shared_ptr<const SceneDonCostLaneHandle> costLanePresentationFor(
      const std::string& playerId) const;
  [[nodiscard]] std::vector<SceneDonPoseAnimationIntent> donPoseAnimationIntentsFor(const std::string& playerId) const;
};

// A player's Life area as it was before a motion, while the Life cards are laid out anew underneath.
struct SceneMotionFrozenHiddenLifeLane {
  std::string playerId{};
  std::vector<SceneRect> slotRects{};
  engine::OrderedMap<std::int64_t, SceneMotionVisual> visualsByIndex{};
  std::vector<std::int64_t> hiddenIndices{};
  std::vector<std::int64_t> pendingIndices{};
};

}  // namespace zelk::online::game_scene::motion
