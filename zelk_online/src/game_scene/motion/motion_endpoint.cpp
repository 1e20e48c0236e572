/*
 * Finds where one end of a piece motion lies in a snapshot and answers a rectangle, a slot key
 * and, if there is one, the matching entry. resolvePieceMotionEndpoint first asks pieceMotionEntry
 * for a real entry, then tries a computed slot for a pending effect, and finally falls back to the
 * player's anchors. Opponents' hands skip the first two steps and are placed by count alone. The
 * ordinals from anonymousAttachSourceOrdinals keep several unnamed DON!! of one action from
 * resolving to the same piece.
 */
#include "game_scene/motion/motion_endpoint.h"

#include <algorithm>
#include <vector>

#include "enum_names.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "game_scene/scene_lanes.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::PieceMotionZone;

bool isDon(const engine::PieceMotionIntent& intent) { return intent.kind == engine::PieceMotionKind::don; }

bool mentions(const std::optional<std::string>& key, const std::string& text) {
  return key && key->find(text) != std::string::npos;
}

// Containment in either key counts as well as an equal id, so a piece attached to the target can
// be found through its slot.
bool isTargetCandidate(const SceneMotionEntry& entry, const std::string& target) {
  return entry.id == target || mentions(entry.slotKey, target) || mentions(entry.fieldSlotKey, target);
}

// A player without counts is treated as holding one card, which still gives the hand lane a slot
// to lay out.
std::int64_t handCountOf(const SceneMotionSnapshot& snapshot, const std::string& playerId) {
  const auto* counts = snapshot.perPlayerCounts.find(playerId);
  return counts ? (*counts)[SceneMotionCount::handCount] : 1;
}

SceneRect handLaneSlot(const SceneMotionSnapshot& snapshot, const SceneMotionPlayerAnchors& anchors,
                       std::int64_t count, std::int64_t index) {
  return SceneLaneLayout::hand(snapshot.cardSize, false, count, anchors.handRect).rectForIndex(index);
}

}  // namespace

bool pieceMotionEntryMatchesEndpoint(const SceneMotionEntry& entry, const engine::PieceMotionEndpoint& endpoint) {
  // A pending effect id overrides the zone of the endpoint: the entry must lie in one of three
  // packet zones and carry that effect id in either of its two fields.
  if (endpoint.pendingEffectId) {
    const bool packetZone = entry.zone == SceneMotionZone::revealed || entry.zone == SceneMotionZone::deckSearch ||
                            entry.zone == SceneMotionZone::publicSecondHand;
    return packetZone && (entry.packetPendingEffectId == endpoint.pendingEffectId ||
                          entry.secondHandPendingEffectId == endpoint.pendingEffectId);
  }
  // Leader, character and stage share the board zone and are told apart by their field slot key; a
  // board entry without that key matches none of them.
  const auto boardWith = [&](auto test) {
    return entry.zone == SceneMotionZone::board && entry.fieldSlotKey && test(*entry.fieldSlotKey);
  };
  switch (endpoint.zone) {
    case PieceMotionZone::hand: return entry.zone == SceneMotionZone::hand;
    case PieceMotionZone::life: return entry.zone == SceneMotionZone::life;
    case PieceMotionZone::trash: return entry.zone == SceneMotionZone::trash;
    case PieceMotionZone::leader: return boardWith([](const std::string& key) { return key.ends_with(":leader"); });
    case PieceMotionZone::character:
      return boardWith([](const std::string& key) { return key.find(":character:") != std::string::npos; });
    case PieceMotionZone::stage: return boardWith([](const std::string& key) { return key.ends_with(":stage"); });
    case PieceMotionZone::costArea: return entry.zone == SceneMotionZone::costDon;
    case PieceMotionZone::attachedDon: return entry.zone == SceneMotionZone::attachedDon;
    // No entry matches a deck, so without a pending effect these endpoints are placed from the
    // anchors.
    case PieceMotionZone::deck:
    case PieceMotionZone::donDeck: return false;
  }
  return false;
}

bool usesOpponentRightAnonymousActiveAttachSource(const SceneMotionSnapshot& snapshot,
                                                  const engine::PieceMotionIntent& intent) {
  // The rest state must be known to be active: an unset value does not equal false and fails the
  // test.
  return !intent.cardInstanceId && intent.ownerPlayerId != snapshot.viewerPlayerId &&
         intent.source.zone == PieceMotionZone::costArea && intent.destination.zone == PieceMotionZone::attachedDon &&
         intent.sourceRested == false;
}

// Counts per owner in the order of the intents: owners B, B, C get 0, 1, 0. Intents that fail the
// test use up no number.
OrderedMap<std::string, std::int64_t> anonymousAttachSourceOrdinals(
    const SceneMotionSnapshot& snapshot, const ImmutableList<engine::PieceMotionIntent>& intents) {
  std::vector<std::pair<std::string, std::int64_t>> ordinals;
  OrderedMap<std::string, std::int64_t> nextByOwner;
  for (const auto& intent : intents) {
    if (!usesOpponentRightAnonymousActiveAttachSource(snapshot, intent)) continue;
    const auto* next = nextByOwner.find(intent.ownerPlayerId);
    const std::int64_t ordinal = next ? *next : 0;
    // The result of set has to be assigned back, or the count would not advance.
    nextByOwner = nextByOwner.set(intent.ownerPlayerId, ordinal + 1);
    ordinals.emplace_back(intent.motionId, ordinal);
  }
  return OrderedMap<std::string, std::int64_t>(std::move(ordinals));
}

const SceneMotionEntry* pieceMotionEntry(const SceneMotionSnapshot& snapshot, const engine::PieceMotionIntent& intent,
                                         const engine::PieceMotionEndpoint& endpoint,
                                         std::optional<std::int64_t> anonymousOrdinal, bool isSource) {
  if (intent.cardInstanceId) {
    // A known id is decisive: if its entry is absent or lies elsewhere, no other piece is tried in
    // its place.
    const auto* entry = snapshot.entry(*intent.cardInstanceId);
    return entry && pieceMotionEntryMatchesEndpoint(*entry, endpoint) ? entry : nullptr;
  }
  const auto wantedRest = isSource ? intent.sourceRested : intent.destinationRested;
  std::vector<const SceneMotionEntry*> candidates;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.ownerPlayerId != intent.ownerPlayerId || !pieceMotionEntryMatchesEndpoint(entry, endpoint)) continue;
    // The rest state narrows only DON!! in the cost area, and only when the intent states it.
    if (isDon(intent) && entry.zone == SceneMotionZone::costDon && wantedRest && entry.rested != *wantedRest) continue;
    candidates.push_back(&entry);
  }
  if (candidates.empty()) return nullptr;

  // An exact packet index wins at once. If no candidate has it, the search goes on with the full
  // list.
  if (endpoint.pendingEffectId && endpoint.index) {
    for (const auto* entry : candidates) {
      if (entry->packetIndex == endpoint.index || entry->secondHandIndex == endpoint.index) return entry;
    }
  }
  if (endpoint.targetInstanceId) {
    const auto& target = *endpoint.targetInstanceId;
    // For DON!! the target is binding: without a match there is no entry. For other pieces it is a
    // preference, and a miss leaves all candidates for the choice by index.
    if (isDon(intent)) {
      std::erase_if(candidates, [&](const auto* entry) { return !isTargetCandidate(*entry, target); });
      if (candidates.empty()) return nullptr;
    } else {
      for (const auto* entry : candidates) {
        if (isTargetCandidate(*entry, target)) return entry;
      }
    }
  }

  const auto sortKey = [](const SceneMotionEntry* entry) -> const std::string& {
    return entry->slotKey ? *entry->slotKey : entry->id;
  };
  // Positions below count along the slot keys, so the order of the entries in the snapshot does
  // not matter.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const auto* a, const auto* b) { return sortKey(a) < sortKey(b); });
  const auto count = static_cast<std::int64_t>(candidates.size());
  std::int64_t position = 0;
  if (isDon(intent) && isSource && usesOpponentRightAnonymousActiveAttachSource(snapshot, intent)) {
    const std::int64_t ordinal =
        anonymousOrdinal ? *anonymousOrdinal : intent.timingOrdinal.value_or(endpoint.index.value_or(0));
    // Counts from the right end of the lane: with four candidates, ordinal 0 takes position 3 and
    // ordinal 1 takes position 2. Ordinal 4 gives -1 and ends in the range check.
    position = count - 1 - ordinal;
  } else if (isDon(intent)) {
    // A source is told apart by its timing ordinal, a destination by its index in the endpoint.
    position = isSource ? intent.timingOrdinal.value_or(0) : endpoint.index.value_or(0);
  } else {
    position = endpoint.index.value_or(0);
  }
  // A position outside the list finds nothing; it is not moved to the nearest piece.
  if (position < 0 || position >= count) return nullptr;
  return candidates[static_cast<std::size_t>(position)];
}

// Places a card of a pending effect that has no entry yet, by laying out a hand lane for the
// announced packet size. The result carries a slot key but no entry.
std::optional<SceneResolvedPieceMotionEndpoint> resolveVirtualPendingEndpoint(
    const engine::PieceMotionEndpoint& endpoint, const engine::PieceMotionIntent& intent,
    const SceneMotionPacketSizes& packetSizes, const SceneMotionSnapshot& snapshot) {
  if (!endpoint.pendingEffectId) return std::nullopt;
  const auto& pendingId = *endpoint.pendingEffectId;
  const auto* size = packetSizes.find(pendingId);
  const std::int64_t index = endpoint.index.value_or(0);
  // An unknown packet or an index outside it has no slot: size 3 accepts 0 to 2.
  if (!size || *size <= 0 || index < 0 || index >= *size) return std::nullopt;
  const bool viewer = intent.ownerPlayerId == snapshot.viewerPlayerId;
  // The viewer's packets lie in the revealed area, those of other players in the public second
  // hand; the slot key below follows the same split.
  const auto lane = viewer ? snapshot.revealedAreaRect : snapshot.publicSecondHandAreaRect;
  if (!lane || lane->width() <= 0 || lane->height() <= 0) return std::nullopt;
  return SceneResolvedPieceMotionEndpoint{
      .rect = SceneLaneLayout::hand(snapshot.cardSize, false, *size, *lane).rectForIndex(index),
      .slotKey = viewer ? sceneMotionPacketSlotKey("revealed", "explicit:" + pendingId + ":" + std::to_string(index))
                        : sceneMotionPublicSecondHandSlotKey(intent.ownerPlayerId, pendingId, index),
  };
}

std::optional<SceneResolvedPieceMotionEndpoint> resolvePieceMotionEndpoint(
    const engine::PieceMotionEndpoint& endpoint, const engine::PieceMotionIntent& intent,
    const SceneMotionPacketSizes& packetSizes, const SceneMotionSnapshot& snapshot, bool isSource,
    const SceneMotionEndpointOrdinals& ordinals) {
  const auto& owner = intent.ownerPlayerId;
  const auto* anchors = snapshot.anchorsByPlayerId.find(owner);
  // Without anchors there is no answer, even if the snapshot has a matching entry.
  if (!anchors) return std::nullopt;

  const bool hiddenHand = endpoint.zone == PieceMotionZone::hand && owner != snapshot.viewerPlayerId;
  std::int64_t hiddenCount = 1;
  std::int64_t hiddenSlot = 0;
  const SceneMotionEntry* entry = nullptr;
  if (hiddenHand) {
    // A destination with a local index is treated as the last card of a hand just large enough for
    // it: index 4 gives count 5 and slot 4.
    hiddenCount = !isSource && ordinals.hiddenHandLocalIndex ? *ordinals.hiddenHandLocalIndex + 1
                                                             : handCountOf(snapshot, owner);
    // The lower bound keeps the slot from becoming negative when the hand is empty.
    hiddenCount = std::clamp<std::int64_t>(hiddenCount, 1, sceneMotionHandLaneMaximumCount);
    hiddenSlot = hiddenCount - 1;
    if (isSource && ordinals.hiddenHandSourceVisual) {
      // Several cards leaving one hidden hand are taken from the right: with count 5, visual 1
      // gives slot 3. Numbers beyond the hand stop at slot 0.
      hiddenSlot = std::max<std::int64_t>(hiddenCount - 1 - *ordinals.hiddenHandSourceVisual, 0);
    }
  } else {
    entry = pieceMotionEntry(snapshot, intent, endpoint, ordinals.anonymousDonSource, isSource);
    if (!entry && endpoint.pendingEffectId) {
      // Tried only when no real entry was found, so a card already shown keeps its own place.
      if (auto virtualEnd = resolveVirtualPendingEndpoint(endpoint, intent, packetSizes, snapshot)) return virtualEnd;
    }
  }

  const std::int64_t index = endpoint.index.value_or(0);
  std::string slotKey;
  // The key of a found entry wins over one built from zone and index, which may name another slot.
  if (entry && entry->slotKey) {
    slotKey = *entry->slotKey;
  } else {
    switch (endpoint.zone) {
      case PieceMotionZone::deck: slotKey = sceneMotionDeckSlotKey(owner); break;
      case PieceMotionZone::hand: slotKey = sceneMotionHandSlotKey(owner, hiddenHand ? hiddenSlot : index); break;
      case PieceMotionZone::life: slotKey = sceneMotionLifeSlotKey(owner, index); break;
      case PieceMotionZone::trash: slotKey = sceneMotionTrashSlotKey(owner); break;
      case PieceMotionZone::donDeck: slotKey = sceneMotionDonDeckSlotKey(owner); break;
      case PieceMotionZone::costArea: slotKey = sceneMotionCostDonSlotKey(owner, index); break;
      case PieceMotionZone::attachedDon:
        slotKey = sceneMotionAttachedDonSlotKey(endpoint.targetInstanceId.value_or(""), index);
        break;
      case PieceMotionZone::leader:
      case PieceMotionZone::character:
      case PieceMotionZone::stage:
        slotKey = "board:" + owner + ":" + std::string(engine::enumName(endpoint.zone));
        break;
    }
  }

  SceneRect rect{};
  if (entry) {
    rect = entry->rect;
  } else {
    switch (endpoint.zone) {
      case PieceMotionZone::deck:
        // The bottom of the deck matters only on arrival; a card leaving the deck starts from the
        // top rectangle even if the endpoint says bottom.
        rect = !isSource && endpoint.bottom ? anchors->deckRect : anchors->deckTopRect;
        break;
      case PieceMotionZone::hand:
        rect = hiddenHand ? handLaneSlot(snapshot, *anchors, hiddenCount, hiddenSlot)
                          : handLaneSlot(snapshot, *anchors, std::max(index + 1, handCountOf(snapshot, owner)), index);
        break;
      case PieceMotionZone::life: {
        const auto& slots = anchors->lifeSlotRects;
        if (isSource) {
          rect = anchors->sourceLifeSlot(index);
        } else {
          // An arriving life card outside the known slots, negative index included, goes to the
          // fallback rectangle.
          rect = index >= 0 && static_cast<std::size_t>(index) < slots.size() ? slots[static_cast<std::size_t>(index)]
                                                                              : anchors->lifeFallbackRect;
        }
        break;
      }
      case PieceMotionZone::trash: rect = anchors->trashTopRect; break;
      case PieceMotionZone::donDeck: rect = anchors->donDeckTopRect; break;
      // Cost area, attached DON!! and the board zones have no anchor here. Without an entry they
      // keep the empty rectangle, which the size check below turns into no answer.
      default: break;
    }
  }
  if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
  // The entry is copied into the answer, so the result does not point into the snapshot.
  return SceneResolvedPieceMotionEndpoint{
      .rect = rect, .slotKey = std::move(slotKey), .entry = entry ? std::optional(*entry) : std::nullopt};
}

}  // namespace zelk::online::game_scene::motion
