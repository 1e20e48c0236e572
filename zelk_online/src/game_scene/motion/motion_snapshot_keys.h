#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_flight.h"
#include "game_scene/motion/motion_snapshot.h"
#include "models/motion_records.h"

namespace zelk::online::game_scene::motion {

// Where an entry sorts among hand slots when its key names no slot of the player.
inline constexpr std::int64_t sceneMotionMissingHandSlotIndex = 1048576;
inline constexpr std::int64_t sceneMotionHandLaneMaximumCount = 20;

// Entry ids of pieces the viewer may not know.
[[nodiscard]] std::string sceneMotionAnonymousHandCardId(const std::string& playerId, std::int64_t index);
[[nodiscard]] std::string sceneMotionPublicSecondHandCardId(const std::string& ownerPlayerId,
                                                            const std::string& pendingEffectId, std::int64_t index);

// Key readers. Instance and pending effect ids hold ":" themselves, so each reader takes a
// key apart only where its form leaves no doubt.
[[nodiscard]] std::optional<std::int64_t> handIndexFromSlotKey(const std::optional<std::string>& key);
// The last part: the pending effect id in the middle may hold ":".
[[nodiscard]] std::optional<std::int64_t> publicSecondHandIndexFromSlotKey(const std::optional<std::string>& key);
// The player's hand slot, else a value after every real slot.
[[nodiscard]] std::int64_t handSlotIndex(const std::optional<std::string>& key, const std::string& playerId);
// The place of a prepared-hand card, from "preparedHand:<player>:<label>:<index>" keys only;
// any other key gives sceneMotionMissingHandSlotIndex, so such cards come last.
[[nodiscard]] std::int64_t preparedHandSlotIndex(const std::optional<std::string>& key, const std::string& playerId);
// The card an attached DON!! entry lies under: everything between "attachedDon:" and the last ":".
[[nodiscard]] std::optional<std::string> sceneMotionTargetIdForEntry(const SceneMotionEntry& entry);

// What flies.
[[nodiscard]] SceneMotionVisual sceneMotionCardVisual(const SceneHandCard& card);
[[nodiscard]] SceneMotionVisual sceneMotionDonVisual(bool viewerSide);
inline constexpr const char* sceneMotionOwnDonAsset = "assets/other/small/DonCard.jpg";
inline constexpr const char* sceneMotionOtherDonAsset = "assets/other/small/DonCardReversed.jpg";

// Names shared by moves seen in two snapshots and moves the engine announces, so both give equal keys.
[[nodiscard]] std::string sceneMotionSemanticEndpointForEntry(const SceneMotionEntry& entry);
[[nodiscard]] std::string sceneMotionSemanticEndpointForIntent(const engine::PieceMotionEndpoint& endpoint);
[[nodiscard]] SceneMotionSemanticKey sceneMotionHandDepartureSemanticKey(const engine::PieceMotionEndpoint& destination,
                                                                        std::int64_t ordinal,
                                                                        const std::string& ownerPlayerId);
[[nodiscard]] SceneMotionSemanticKey sceneMotionHandArrivalSemanticKey(std::int64_t ordinal,
                                                                      const std::string& ownerPlayerId);
struct SceneMotionIntentOrdinals {
  std::optional<std::int64_t> handArrival{};
  std::optional<std::int64_t> handDeparture{};
};
[[nodiscard]] SceneMotionSemanticKey sceneMotionSemanticKeyForIntent(const engine::PieceMotionIntent& intent,
                                                                    const SceneMotionIntentOrdinals& ordinals = {});

// The player's hand entries by slot.
[[nodiscard]] std::vector<const SceneMotionEntry*> handEntriesBySlot(const SceneMotionSnapshot& snapshot,
                                                                    const std::string& playerId);
// The player's prepared-hand entries by their place in the prepared hand.
[[nodiscard]] std::vector<const SceneMotionEntry*> preparedHandEntriesBySlot(const SceneMotionSnapshot& snapshot,
                                                                            const std::string& playerId);
[[nodiscard]] std::vector<const SceneMotionEntry*> characterBoardEntries(const SceneMotionSnapshot& snapshot,
                                                                        const std::string& playerId);
// One card of a hand lane of 1..20 cards; the index is kept inside the lane.
[[nodiscard]] SceneRect sceneMotionHandCardRect(const SceneRect& laneRect, SceneSize cardSize, std::int64_t count,
                                                bool centred, std::int64_t index);

}  // namespace zelk::online::game_scene::motion
