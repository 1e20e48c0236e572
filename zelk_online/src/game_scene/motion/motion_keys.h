#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::online::game_scene::motion {

// Names of places on the table and of flights, groups and transactions; parts joined by ":".

[[nodiscard]] std::string sceneMotionHandSlotKey(const std::string& playerId, std::int64_t index);
[[nodiscard]] std::string sceneMotionLifeSlotKey(const std::string& playerId, std::int64_t lifeIndex);
// A hidden Life slot.
[[nodiscard]] std::string sceneMotionLifeKey(const std::string& playerId, std::int64_t lifeIndex);
[[nodiscard]] std::string sceneMotionDeckSlotKey(const std::string& playerId);
[[nodiscard]] std::string sceneMotionTrashSlotKey(const std::string& playerId);
[[nodiscard]] std::string sceneMotionLeaderSlotKey(const std::string& playerId);
[[nodiscard]] std::string sceneMotionStageSlotKey(const std::string& playerId);
[[nodiscard]] std::string sceneMotionCharacterSlotKey(const std::string& playerId, std::int64_t index);
[[nodiscard]] std::string sceneMotionCostDonSlotKey(const std::string& playerId, std::int64_t index);
[[nodiscard]] std::string sceneMotionAttachedDonSlotKey(const std::string& targetInstanceId, std::int64_t index);
[[nodiscard]] std::string sceneMotionDonDeckSlotKey(const std::string& playerId);
[[nodiscard]] std::string sceneMotionPublicSecondHandSlotKey(const std::string& ownerPlayerId,
                                                             const std::string& pendingEffectId, std::int64_t index);
// zoneName is "revealed" or "deckSearch".
[[nodiscard]] std::string sceneMotionPacketSlotKey(const std::string& zoneName, const std::string& cardId);

// <a> "::" <b>: a player id and an action id.
[[nodiscard]] std::string sceneMotionTransactionId(const std::string& a, const std::string& b);

// The second part of a key whose first part is the prefix; null otherwise.
[[nodiscard]] std::optional<std::string> playerIdFromSlotKey(const std::optional<std::string>& key,
                                                             const std::string& prefix);
[[nodiscard]] std::optional<std::string> playerIdFromFlightKey(const std::string& key, const std::string& prefix);
// The index of a "life:<player>:<index>" key; null for any other key or an index that does not parse.
[[nodiscard]] std::optional<std::int64_t> lifeIndexFromSlotKey(const std::optional<std::string>& key);
[[nodiscard]] bool isTrashSlotKey(const std::optional<std::string>& key);
[[nodiscard]] bool isFieldSlotKey(const std::optional<std::string>& key);

// The parts of a key between its ":"; the views point into the key.
[[nodiscard]] std::vector<std::string_view> sceneMotionKeyParts(std::string_view key);

[[nodiscard]] bool startsWith(const std::optional<std::string>& text, std::string_view prefix);

}  // namespace zelk::online::game_scene::motion
