/*
 * Builds the colon-joined names for table places and flights, and reads a player id or life index
 * back out of such a name. The builders put their parts through one joiner, and the readers split
 * with the matching splitter, then check the first part before trusting a position. Colons inside
 * a part are not escaped, so ids have to be free of them for the later parts to land where the
 * readers look.
 */
#include "game_scene/motion/motion_keys.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace zelk::online::game_scene::motion {

namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string key;
  bool first = true;
  for (auto part : parts) {
    if (!first) key += ':';
    key += part;
    first = false;
  }
  return key;
}

}  // namespace

// The result holds at least one part, so callers can read parts[0] unchecked: an empty key gives
// one empty view. "life:p1:3" is cut at positions 4 and 7 into "life", "p1" and "3", and a
// trailing colon adds an empty last part.
std::vector<std::string_view> sceneMotionKeyParts(std::string_view key) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = key.find(':', start);
    parts.push_back(key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string sceneMotionHandSlotKey(const std::string& playerId, std::int64_t index) {
  return joined({"hand", playerId, std::to_string(index)});
}
std::string sceneMotionLifeSlotKey(const std::string& playerId, std::int64_t lifeIndex) {
  return joined({"life", playerId, std::to_string(lifeIndex)});
}
// Has no leading zone word, unlike the slot key: "p1:3" against "life:p1:3". lifeIndexFromSlotKey
// therefore returns null for it.
std::string sceneMotionLifeKey(const std::string& playerId, std::int64_t lifeIndex) {
  return joined({playerId, std::to_string(lifeIndex)});
}
std::string sceneMotionDeckSlotKey(const std::string& playerId) { return joined({"deck", playerId}); }
std::string sceneMotionTrashSlotKey(const std::string& playerId) { return joined({"trash", playerId}); }
std::string sceneMotionLeaderSlotKey(const std::string& playerId) { return joined({"board", playerId, "leader"}); }
std::string sceneMotionStageSlotKey(const std::string& playerId) { return joined({"board", playerId, "stage"}); }
std::string sceneMotionCharacterSlotKey(const std::string& playerId, std::int64_t index) {
  return joined({"board", playerId, "character", std::to_string(index)});
}
std::string sceneMotionCostDonSlotKey(const std::string& playerId, std::int64_t index) {
  return joined({"costDon", playerId, std::to_string(index)});
}
std::string sceneMotionAttachedDonSlotKey(const std::string& targetInstanceId, std::int64_t index) {
  return joined({"attachedDon", targetInstanceId, std::to_string(index)});
}
std::string sceneMotionDonDeckSlotKey(const std::string& playerId) { return joined({"donDeck", playerId}); }
std::string sceneMotionPublicSecondHandSlotKey(const std::string& ownerPlayerId, const std::string& pendingEffectId,
                                               std::int64_t index) {
  return joined({"publicSecondHand", ownerPlayerId, pendingEffectId, std::to_string(index)});
}
std::string sceneMotionPacketSlotKey(const std::string& zoneName, const std::string& cardId) {
  return joined({zoneName, cardId});
}

// The double colon splits into an empty middle part: "p1::a7" gives "p1", "" and "a7".
std::string sceneMotionTransactionId(const std::string& a, const std::string& b) { return a + "::" + b; }

std::optional<std::string> playerIdFromSlotKey(const std::optional<std::string>& key, const std::string& prefix) {
  if (!key) return std::nullopt;
  return playerIdFromFlightKey(*key, prefix);
}

std::optional<std::string> playerIdFromFlightKey(const std::string& key, const std::string& prefix) {
  const auto parts = sceneMotionKeyParts(key);
  if (parts.size() < 2 || parts[0] != prefix) return std::nullopt;
  // Copied into a string because the parts are views into the key. Further parts are ignored, so
  // "board:p1:leader" with prefix "board" gives "p1".
  return std::string(parts[1]);
}

std::optional<std::int64_t> lifeIndexFromSlotKey(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  const auto parts = sceneMotionKeyParts(*key);
  if (parts.size() < 3 || parts[0] != "life") return std::nullopt;
  std::int64_t index = 0;
  const auto text = parts[2];
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The number has to fill the whole part: "3x" stops early, while an empty or overflowing text
  // sets the error. A minus sign does parse.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return index;
}

bool isTrashSlotKey(const std::optional<std::string>& key) { return startsWith(key, "trash:"); }
bool isFieldSlotKey(const std::optional<std::string>& key) { return startsWith(key, "board:"); }

bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
  // substr shortens itself to the text, so a text shorter than the prefix compares unequal rather
  // than reading past its end. A missing text gives false.
  return text && std::string_view(*text).substr(0, prefix.size()) == prefix;
}

}  // namespace zelk::online::game_scene::motion
