/*
 * Gives the small lookups that other motion code runs on a built snapshot: fixed names for its
 * enums, membership tests on its id lists, the place a Life card leaves from, and the order in
 * which entries are visited. Nothing here changes a snapshot.
 */
#include "game_scene/motion/motion_snapshot.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zelk::online::game_scene::motion {

// The names go into the entry texts of the signatures, so each zone needs a name of its own. The
// return after the switch covers values outside the enum.
const char* sceneMotionZoneName(SceneMotionZone zone) {
  switch (zone) {
    case SceneMotionZone::hand: return "hand";
    case SceneMotionZone::preparedHand: return "preparedHand";
    case SceneMotionZone::publicSecondHand: return "publicSecondHand";
    case SceneMotionZone::revealed: return "revealed";
    case SceneMotionZone::deckSearch: return "deckSearch";
    case SceneMotionZone::life: return "life";
    case SceneMotionZone::board: return "board";
    case SceneMotionZone::trash: return "trash";
    case SceneMotionZone::costDon: return "costDon";
    case SceneMotionZone::attachedDon: return "attachedDon";
  }
  return "hand";
}

const char* sceneMotionItemKindName(SceneMotionItemKind kind) {
  return kind == SceneMotionItemKind::card ? "card" : "don";
}

const char* sceneMotionPacketSourceZoneName(SceneMotionPacketSourceZone zone) {
  return zone == SceneMotionPacketSourceZone::deck ? "deck" : "life";
}

SceneMotionVisual SceneMotionVisual::cardBack() {
  return {.kind = SceneMotionItemKind::card, .label = "Card", .faceDown = true};
}

std::optional<std::string> SceneMotionEntry::anyPendingEffectId() const {
  // The order decides which id wins when several are set: packet, second hand, tw10058, then Life
  // packet.
  for (const auto* id : {&packetPendingEffectId, &secondHandPendingEffectId, &tw10058PendingEffectId,
                         &lifePacketPendingEffectId}) {
    if (*id) return *id;
  }
  return std::nullopt;
}

SceneRect SceneMotionPlayerAnchors::sourceLifeSlot(std::int64_t index) const {
  // A negative index is turned away before the cast to an unsigned type. With 3 reserved rects and
  // 5 Life rects, index 2 takes a reserved one, 4 a Life one and 5 the fallback.
  if (index < 0) return lifeFallbackRect;
  const auto at = static_cast<std::size_t>(index);
  if (at < reservedLifeSlotRects.size()) return reservedLifeSlotRects[at];
  if (at < lifeSlotRects.size()) return lifeSlotRects[at];
  return lifeFallbackRect;
}

bool SceneMotionSnapshot::isSameLayout(const SceneMotionSnapshot& other) const {
  // Widths of 800 and 800.4 count as the same layout, 800 and 801 do not.
  return viewerPlayerId == other.viewerPlayerId &&
         std::abs(tableSize.width - other.tableSize.width) < 0.5 &&
         std::abs(tableSize.height - other.tableSize.height) < 0.5;
}

bool SceneMotionSnapshot::hasLocalTrashCard(const std::string& id) const {
  return std::find(localTrashCardIds.begin(), localTrashCardIds.end(), id) != localTrashCardIds.end();
}

bool SceneMotionSnapshot::isTw10058DrawRevealPlayer(const std::string& playerId) const {
  return std::find(tw10058DrawRevealPlayerIds.begin(), tw10058DrawRevealPlayerIds.end(), playerId) !=
         tw10058DrawRevealPlayerIds.end();
}

bool SceneMotionSnapshot::isTw10058PendingPlayer(const std::string& playerId) const {
  return std::find(tw10058PendingPlayerIds.begin(), tw10058PendingPlayerIds.end(), playerId) !=
         tw10058PendingPlayerIds.end();
}

// The pointers lead into the snapshot's own entries, so the snapshot must outlive the result.
std::vector<const SceneMotionEntry*> motionEntriesInDiffOrder(const SceneMotionSnapshot& snapshot) {
  std::vector<const SceneMotionEntry*> ordered;
  ordered.reserve(snapshot.entries.size());
  std::unordered_set<std::string> seen;
  for (const auto& id : snapshot.orderedEntryIds) {
    const auto* entry = snapshot.entries.find(id);
    // The lookup comes first, so an id without an entry is never marked as seen. Ordered ids b, x,
    // b over entries a, b, c give b, a, c.
    if (entry && seen.insert(id).second) ordered.push_back(entry);
  }
  for (const auto& [id, entry] : snapshot.entries.entries()) {
    if (seen.insert(id).second) ordered.push_back(&entry);
  }
  return ordered;
}

}  // namespace zelk::online::game_scene::motion
