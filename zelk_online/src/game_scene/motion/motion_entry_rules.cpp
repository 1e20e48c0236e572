/*
 * Answers, for a piece seen before and after in two snapshots, the questions that come up when its
 * flight is planned. Small predicates sort zones into hand-like, packet and canonical ones, and
 * the id, stagger, sequence and semantic keys are built on top of them. The replacement functions
 * work as a group: the two key builders for incoming and removed cards rely on the slot searches
 * and the full-area search, and those rest on the test for a play from a hand-like zone. Nothing
 * is stored between calls; results depend on the entries and snapshots passed in, and returned
 * entry pointers refer into those snapshots.
 */
#include "game_scene/motion/motion_entry_rules.h"

#include <algorithm>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

// Only the centre of rect counts; the size comes from footprint with its sides swapped. A rect
// centred at (100, 100) with a 60 by 84 footprint becomes 84 by 60, with left 58 and top 70.
SceneRect turnedAboutCentre(const SceneRect& rect, const SceneRect& footprint) {
  const double width = footprint.height();
  const double height = footprint.width();
  return SceneRect::fromLTWH(rect.centerX() - width / 2, rect.centerY() - height / 2, width, height);
}

// Matches on the text inside the key, so the slot key format and this test must change together.
// An entry without a field slot is not a Character.
bool isCharacterSlot(const std::optional<std::string>& fieldSlotKey) {
  return fieldSlotKey && fieldSlotKey->find(":character:") != std::string::npos;
}

// Both the incoming and the removed side build their group key here, because the two flights are
// only grouped when the strings are identical.
std::string fieldReplaceKey(const std::string& owner, const std::string& fieldSlotKey) {
  return "field-replace:" + owner + ":" + fieldSlotKey;
}

bool inTrashIn(const SceneMotionSnapshot& snapshot, const std::string& id) {
  const auto* entry = snapshot.entry(id);
  return entry && entry->zone == SceneMotionZone::trash;
}

// A player without counts reads as 0, so a comparison between two snapshots still works when one
// of them lacks the player.
std::int64_t countOf(const SceneMotionSnapshot& snapshot, const std::string& playerId, SceneMotionCount count) {
  const auto* counts = snapshot.perPlayerCounts.find(playerId);
  return counts ? (*counts)[count] : 0;
}

}  // namespace

IdSet singleIdSet(const std::string& id) {
  IdSet set;
  set.insert(id);
  return set;
}

void addAll(IdSet& into, const IdSet& from) {
  for (const auto& id : from.ids()) into.insert(id);
}

bool isCanonicalPieceMotionZone(SceneMotionZone zone) {
  switch (zone) {
    case SceneMotionZone::hand:
    case SceneMotionZone::board:
    case SceneMotionZone::trash:
    case SceneMotionZone::life:
    case SceneMotionZone::costDon:
    case SceneMotionZone::attachedDon: return true;
    // The prepared hand and the packet zones end up here, although isHandLikeZone accepts them.
    default: return false;
  }
}

bool isPacketZone(SceneMotionZone zone) {
  return zone == SceneMotionZone::revealed || zone == SceneMotionZone::deckSearch ||
         zone == SceneMotionZone::publicSecondHand;
}

bool isHandLikeZone(SceneMotionZone zone) {
  return zone == SceneMotionZone::hand || zone == SceneMotionZone::preparedHand || isPacketZone(zone);
}

IdSet movingCardIdsForEntry(const SceneMotionEntry& entry) { return entry.isCard() ? singleIdSet(entry.id) : IdSet{}; }
IdSet movingDonIdsForEntry(const SceneMotionEntry& entry) { return entry.isDon() ? singleIdSet(entry.id) : IdSet{}; }

// The piece before and after usually carries one id, which the set then holds once; two different
// cards give two ids. sceneMotionFlightPreviewSourceKey depends on that size being 1.
IdSet movingCardIdsForEntries(const SceneMotionEntry& a, const SceneMotionEntry& b) {
  IdSet ids = movingCardIdsForEntry(a);
  addAll(ids, movingCardIdsForEntry(b));
  return ids;
}

IdSet movingDonIdsForEntries(const SceneMotionEntry& a, const SceneMotionEntry& b) {
  IdSet ids = movingDonIdsForEntry(a);
  addAll(ids, movingDonIdsForEntry(b));
  return ids;
}

// Hides the arriving card at its destination by id. A card entry in a DON!! zone yields an empty
// set, and hiddenDonIdsForTarget applies the opposite zone test, so one entry never fills both
// sets.
IdSet hiddenCardIdsForTarget(const SceneMotionEntry& entry) {
  const bool donZone = entry.zone == SceneMotionZone::costDon || entry.zone == SceneMotionZone::attachedDon;
  return entry.isCard() && !donZone ? singleIdSet(entry.id) : IdSet{};
}

IdSet hiddenDonIdsForTarget(const SceneMotionEntry& entry) {
  const bool donZone = entry.zone == SceneMotionZone::costDon || entry.zone == SceneMotionZone::attachedDon;
  return entry.isDon() && donZone ? singleIdSet(entry.id) : IdSet{};
}

IdSet hiddenSlotKeysForTarget(const SceneMotionEntry& entry) {
  return entry.slotKey ? singleIdSet(*entry.slotKey) : IdSet{};
}

SceneMotionVisual flightVisualForEntry(const SceneMotionEntry& entry) {
  return entry.isCard() && entry.visual.faceDown ? SceneMotionVisual::cardBack() : entry.visual;
}

std::optional<SceneCardRestAnimationDirection> restAnimationDirectionForFlight(const SceneMotionEntry& previous,
                                                                               SceneMotionZone nextZone,
                                                                               const SceneMotionEntry& next) {
  // DON!! turn whenever their rested state differs, whatever the zones. Cards go on to the rules
  // below, which look at entering or leaving the board.
  if (previous.isDon() || next.isDon()) {
    if (previous.rested == next.rested) return std::nullopt;
    return next.rested ? SceneCardRestAnimationDirection::toRested : SceneCardRestAnimationDirection::toActive;
  }
  // Off the board a card's rested flag is not consulted, so only the state it arrives in decides.
  // A card that stays on the board matches neither rule and gets no direction, even if its rested
  // state changes.
  if (nextZone == SceneMotionZone::board && previous.zone != SceneMotionZone::board && next.rested) {
    return SceneCardRestAnimationDirection::toRested;
  }
  if (previous.zone == SceneMotionZone::board && previous.rested && nextZone != SceneMotionZone::board) {
    return SceneCardRestAnimationDirection::toActive;
  }
  return std::nullopt;
}

// The packet data is read from the entry before the move, since it describes the packet the card
// is leaving. Cards returning from the same packet owner's life share one group; without a packet
// owner the card's own owner names it.
std::optional<std::string> lifeLookReturnStaggerGroupKey(const SceneMotionEntry& previous, SceneMotionZone nextZone) {
  const bool lifePacket = previous.packetSourceZone == SceneMotionPacketSourceZone::life;
  if (!previous.isCard() || !lifePacket || !isPacketZone(previous.zone) || nextZone != SceneMotionZone::life) {
    return std::nullopt;
  }
  return "life-look-return:" + previous.packetOwnerPlayerId.value_or(previous.ownerPlayerId);
}

// The pending effect id is part of the key, so plays from two different effects of one player fall
// into separate stagger groups.
std::optional<std::string> tw10058SecondHandPlayStaggerGroupKey(const SceneMotionEntry& previous,
                                                                const SceneMotionEntry& next) {
  if (!previous.tw10058PendingEffectId || next.zone != SceneMotionZone::board) return std::nullopt;
  return "tw10-058-second-hand-play:" + previous.ownerPlayerId + ":" + *previous.tw10058PendingEffectId;
}

std::optional<std::string> fieldReplacementSequenceGroupKeyForIncoming(const SceneMotionSnapshot& previous,
                                                                       const SceneMotionSnapshot& next,
                                                                       const SceneMotionEntry& nextEntry) {
  if (nextEntry.zone != SceneMotionZone::board || !nextEntry.fieldSlotKey) return std::nullopt;
  const auto& owner = nextEntry.ownerPlayerId;
  // The same slot is tried first and the full area second, so an exact replacement wins over a
  // card trashed elsewhere.
  const auto* removed = removedBoardEntryForReplacementSlot(previous, next, owner, *nextEntry.fieldSlotKey);
  if (!removed) removed = fullBoardReplacementRemovedCharacter(previous, next, owner);
  if (!removed) return std::nullopt;
  // The key names the slot of the removed card, not the one the new card takes, because the
  // removed side knows only its own slot. If the new card lands in slot A while the trashed one
  // left slot B, both sides produce the key for B.
  return fieldReplaceKey(owner, removed->fieldSlotKey.value_or(*nextEntry.fieldSlotKey));
}

std::optional<std::string> fieldReplacementSequenceGroupKeyForRemoved(const SceneMotionSnapshot& previous,
                                                                      const SceneMotionSnapshot& next,
                                                                      const SceneMotionEntry& previousEntry) {
  if (previousEntry.zone != SceneMotionZone::board || !previousEntry.fieldSlotKey) return std::nullopt;
  if (!inTrashIn(next, previousEntry.id)) return std::nullopt;
  const auto& owner = previousEntry.ownerPlayerId;
  const auto& slot = *previousEntry.fieldSlotKey;
  // The full-area result is compared by address, so previousEntry must be an entry of previous.
  // This second test covers a new card that took another slot; the first covers one that took this
  // slot.
  if (incomingBoardEntryForReplacementSlot(previous, next, owner, slot) ||
      fullBoardReplacementRemovedCharacter(previous, next, owner) == previous.entry(previousEntry.id)) {
    return fieldReplaceKey(owner, slot);
  }
  return std::nullopt;
}

bool isIncomingFieldPlayFromHandLikeZone(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                         const SceneMotionEntry& nextEntry) {
  // A known earlier zone settles the answer, and the hand count is not consulted. A card already
  // on the board, or one coming from a deck search, is therefore not a play even if the hand
  // shrank.
  if (const auto* before = previous.entry(nextEntry.id)) {
    switch (before->zone) {
      case SceneMotionZone::hand:
      case SceneMotionZone::preparedHand:
      case SceneMotionZone::revealed:
      case SceneMotionZone::publicSecondHand: return true;
      default: return false;
    }
  }
  // A card from a hidden hand has no entry before: the hand it left is one card smaller.
  return countOf(next, nextEntry.ownerPlayerId, handCount) < countOf(previous, nextEntry.ownerPlayerId, handCount);
}

const SceneMotionEntry* incomingBoardEntryForReplacementSlot(const SceneMotionSnapshot& previous,
                                                             const SceneMotionSnapshot& next,
                                                             const std::string& playerId,
                                                             const std::string& fieldSlotKey) {
  for (const auto& [id, entry] : next.entries) {
    // An entry without a field slot never equals the requested key, so it is passed over.
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::board && entry.fieldSlotKey == fieldSlotKey &&
        isIncomingFieldPlayFromHandLikeZone(previous, next, entry)) {
      return &entry;
    }
  }
  return nullptr;
}

const SceneMotionEntry* removedBoardEntryForReplacementSlot(const SceneMotionSnapshot& previous,
                                                            const SceneMotionSnapshot& next,
                                                            const std::string& playerId,
                                                            const std::string& fieldSlotKey) {
  for (const auto& [id, entry] : previous.entries) {
    // The slot is read from the previous snapshot and the trash test from the next one, because
    // the card has already left the slot there.
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::board && entry.fieldSlotKey == fieldSlotKey &&
        inTrashIn(next, id)) {
      return &entry;
    }
  }
  return nullptr;
}

const SceneMotionEntry* fullBoardReplacementRemovedCharacter(const SceneMotionSnapshot& previous,
                                                             const SceneMotionSnapshot& next,
                                                             const std::string& playerId) {
  // Collects pointers into the given snapshot, so the result below stays valid only as long as the
  // previous snapshot does.
  const auto characters = [&](const SceneMotionSnapshot& snapshot) {
    std::vector<const SceneMotionEntry*> found;
    for (const auto& [id, entry] : snapshot.entries) {
      if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::board && isCharacterSlot(entry.fieldSlotKey)) {
        found.push_back(&entry);
      }
    }
    return found;
  };
  const auto before = characters(previous);
  const auto after = characters(next);
  // Both sides must be full. Going from 5 to 4 is a plain removal and from 4 to 5 a plain play,
  // and neither is a replacement.
  if (before.size() < 5 || after.size() < 5) return nullptr;
  const auto incoming = std::count_if(after.begin(), after.end(), [&](const auto* entry) {
    return isIncomingFieldPlayFromHandLikeZone(previous, next, *entry);
  });
  // With two plays at once it would be unclear which one replaced the trashed card, so no pair is
  // formed.
  if (incoming != 1) return nullptr;
  const SceneMotionEntry* removed = nullptr;
  for (const auto* entry : before) {
    if (!inTrashIn(next, entry->id)) continue;
    // A second trashed Character makes the pairing ambiguous and drops the result. With five
    // before and after and one play, one trashed card is returned, while two give null.
    if (removed) return nullptr;
    removed = entry;
  }
  return removed;
}

std::optional<std::string> visibleHandLikeSourceSequenceGroupKey(const SceneMotionEntry& previous) {
  if (!isHandLikeZone(previous.zone)) return std::nullopt;
  return "visible-hand-like:" + previous.ownerPlayerId;
}

// Holds in both directions between hand and prepared hand, and for no other pair of zones.
bool flightAllowsCounterEmptyChain(const SceneMotionEntry& previous, const SceneMotionEntry& next) {
  const auto hand = SceneMotionZone::hand;
  const auto prepared = SceneMotionZone::preparedHand;
  return (previous.zone == hand && next.zone == prepared) || (previous.zone == prepared && next.zone == hand);
}

// The packet source is read from next, since the card joins the packet with this move;
// lifeLookReturnStaggerGroupKey handles the way back and reads it from previous.
bool isVisibleLifeLookPacketMove(const SceneMotionEntry& previous, const SceneMotionEntry& next) {
  return previous.isCard() && next.isCard() && previous.zone == SceneMotionZone::life && isPacketZone(next.zone) &&
         next.packetSourceZone == SceneMotionPacketSourceZone::life;
}

// Keys are compared field by field, so these choices decide whether two descriptions of a move
// meet. The target prefers the entry after the move, while the pending effect prefers the entry
// before it; each falls back to the other entry. Owner and piece id come from next.
SceneMotionSemanticKey sceneMotionSemanticKeyForEntries(const SceneMotionEntry& previous,
                                                        const SceneMotionEntry& next) {
  auto target = sceneMotionTargetIdForEntry(next);
  if (!target) target = sceneMotionTargetIdForEntry(previous);
  auto pending = previous.anyPendingEffectId();
  if (!pending) pending = next.anyPendingEffectId();
  return {
      .kindName = sceneMotionItemKindName(next.visual.kind),
      .ownerPlayerId = next.ownerPlayerId,
      .pieceId = next.id,
      .sourceEndpoint = sceneMotionSemanticEndpointForEntry(previous),
      .destinationEndpoint = sceneMotionSemanticEndpointForEntry(next),
      .targetId = target,
      .pendingEffectId = pending,
  };
}

bool entryCoveredByLifeLookReturnHint(const SceneMotionEntry& previous, const SceneMotionSnapshot& next) {
  const auto pending = previous.anyPendingEffectId();
  if (!pending) return false;
  // The second-hand index takes precedence over the packet index; the latter is used only when the
  // former is absent.
  const auto publicIndex = previous.secondHandIndex ? previous.secondHandIndex : previous.packetIndex;
  for (const auto& hint : next.lifeLookReturnHints) {
    if (hint.pendingEffectId != *pending) continue;
    for (const auto& slot : hint.slots) {
      // One matching index is enough. For a slot with life index 2 and public index 0, an entry
      // with public index 0 is covered whatever its life index. Hints for other effects were
      // skipped above, so equal indexes there do not count.
      if (previous.sourceLifeIndex == slot.sourceLifeIndex) return true;
      if (publicIndex == slot.publicIndex) return true;
    }
  }
  return false;
}

bool entryAlreadyInActiveFlight(const SceneMotionEntry& entry, const IdSet& movingCardIds, const IdSet& movingDonIds,
                                const IdSet& claimedSlotKeys) {
  // A claimed slot blocks the entry even when a different piece is flying there, so this test
  // comes before the one by id.
  if (entry.slotKey && claimedSlotKeys.contains(*entry.slotKey)) return true;
  return entry.isCard() ? movingCardIds.contains(entry.id) : movingDonIds.contains(entry.id);
}

// The rect is turned only when the card comes to rest; the other direction, or none, returns it
// unchanged. The swapped size is taken from entry.rect, while rect supplies just the centre.
SceneRect targetRectForRestAnimation(const SceneMotionEntry& entry, const SceneRect& rect,
                                     std::optional<SceneCardRestAnimationDirection> direction) {
  if (direction != SceneCardRestAnimationDirection::toRested) return rect;
  return turnedAboutCentre(rect, entry.rect);
}

// Mirror of the target version: only a card standing up on departure has its source rect turned,
// so a given direction changes one end of the flight at most.
SceneRect sourceRectForRestAnimation(const SceneMotionEntry& entry, const SceneRect& rect,
                                     std::optional<SceneCardRestAnimationDirection> direction) {
  if (direction != SceneCardRestAnimationDirection::toActive) return rect;
  return turnedAboutCentre(rect, entry.rect);
}

}  // namespace zelk::online::game_scene::motion
