/*
 * Builds and reads the strings by which motion entries are matched: anonymous card ids, slot
 * indices taken back out of slot keys, and semantic keys for moves. The slot readers feed the
 * sorted hand and prepared-hand lists, where an unreadable key becomes a large index and not an
 * error. The semantic key functions turn an announced intent into owner, piece, endpoints, target
 * and pending effect, using an ordinal in place of the card's identity for some hand moves. The
 * functions keep no state, so the same arguments give the same key.
 */
#include "game_scene/motion/motion_snapshot_keys.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "enum_names.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/scene_lanes.h"

namespace zelk::online::game_scene::motion {

namespace {

// Accepts the text only if the whole of it is one number: "12" gives 12, while "12a", an empty
// text or a value too large for 64 bits gives none. A leading minus is read, a leading plus is
// not.
std::optional<std::int64_t> wholeInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string nameOf(auto value) { return std::string(engine::enumName(value)); }

// An absent value becomes the word "null", so the parts of a joined identity keep their places.
std::string orNull(const std::optional<std::string>& value) { return value.value_or("null"); }
std::string orNull(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "null"; }

}  // namespace

// The id is made from the player and the place alone, so it tells nothing about the card, and the
// same place gives the same id again.
std::string sceneMotionAnonymousHandCardId(const std::string& playerId, std::int64_t index) {
  return "motion-hand:" + playerId + ":" + std::to_string(index);
}

std::string sceneMotionPublicSecondHandCardId(const std::string& ownerPlayerId, const std::string& pendingEffectId,
                                              std::int64_t index) {
  return "motion-public-second-hand:" + ownerPlayerId + ":" + pendingEffectId + ":" + std::to_string(index);
}

// Reads the index whichever player the key names: "hand:p1:3" gives 3. Use handSlotIndex where the
// player must match.
std::optional<std::int64_t> handIndexFromSlotKey(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  const auto parts = sceneMotionKeyParts(*key);
  if (parts.size() < 3 || parts[0] != "hand") return std::nullopt;
  return wholeInteger(parts[2]);
}

std::optional<std::int64_t> publicSecondHandIndexFromSlotKey(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  const auto parts = sceneMotionKeyParts(*key);
  // Only the first part and the last are looked at, so extra ":" in the middle do no harm, but at
  // least four parts are needed.
  if (parts.size() < 4 || parts[0] != "publicSecondHand") return std::nullopt;
  return wholeInteger(parts.back());
}

// The prefix holds the full player id and its closing ":", so a key of player "p10" does not match
// "p1". What follows the prefix must be a number and nothing else.
std::int64_t handSlotIndex(const std::optional<std::string>& key, const std::string& playerId) {
  const std::string prefix = "hand:" + playerId + ":";
  if (!key || !key->starts_with(prefix)) return sceneMotionMissingHandSlotIndex;
  return wholeInteger(std::string_view(*key).substr(prefix.size())).value_or(sceneMotionMissingHandSlotIndex);
}

std::int64_t preparedHandSlotIndex(const std::optional<std::string>& key, const std::string& playerId) {
  const std::string prefix = "preparedHand:" + playerId + ":";
  if (!key || !key->starts_with(prefix)) return sceneMotionMissingHandSlotIndex;
  // The label, then the index.
  const auto parts = sceneMotionKeyParts(std::string_view(*key).substr(prefix.size()));
  // With player p1, "preparedHand:p1:counter:2" leaves "counter" and "2" and gives 2;
  // "preparedHand:p1:2" leaves one part and counts as missing.
  if (parts.size() < 2) return sceneMotionMissingHandSlotIndex;
  return wholeInteger(parts[1]).value_or(sceneMotionMissingHandSlotIndex);
}

std::optional<std::string> sceneMotionTargetIdForEntry(const SceneMotionEntry& entry) {
  constexpr std::string_view prefix = "attachedDon:";
  if (entry.zone != SceneMotionZone::attachedDon || !entry.slotKey || !entry.slotKey->starts_with(prefix)) {
    return std::nullopt;
  }
  const std::size_t last = entry.slotKey->rfind(':');
  // With no second ":" the last one found is that of the prefix, at 11, before the prefix size of
  // 12, so there is no target. For "attachedDon:c:7:2" the last ":" is at 15, and the three
  // characters from 12 give "c:7".
  if (last < prefix.size()) return std::nullopt;
  return entry.slotKey->substr(prefix.size(), last - prefix.size());
}

// The card goes along even when hidden; faceDown is what marks it as not to be shown.
SceneMotionVisual sceneMotionCardVisual(const SceneHandCard& card) {
  return {.kind = SceneMotionItemKind::card, .label = card.label(), .card = card.card, .faceDown = card.hidden};
}

SceneMotionVisual sceneMotionDonVisual(bool viewerSide) {
  return {.kind = SceneMotionItemKind::don,
          .label = "DON",
          .faceDown = false,
          .imageAsset = std::string(viewerSide ? sceneMotionOwnDonAsset : sceneMotionOtherDonAsset)};
}

// A card lying in a pending effect's lane is named after the zone it came from, when known, so its
// move starts at that zone and not at the lane. On the board the field slot key decides, and a
// board entry without one counts as a character.
std::string sceneMotionSemanticEndpointForEntry(const SceneMotionEntry& entry) {
  switch (entry.zone) {
    case SceneMotionZone::costDon: return "costArea";
    case SceneMotionZone::publicSecondHand:
    case SceneMotionZone::revealed:
    case SceneMotionZone::deckSearch:
      return entry.packetSourceZone ? sceneMotionPacketSourceZoneName(*entry.packetSourceZone)
                                    : sceneMotionZoneName(entry.zone);
    case SceneMotionZone::board: {
      const std::string fieldKey = entry.fieldSlotKey.value_or("");
      if (fieldKey.find(":leader") != std::string::npos) return "leader";
      if (fieldKey.find(":stage") != std::string::npos) return "stage";
      return "character";
    }
    default: return sceneMotionZoneName(entry.zone);
  }
}

// The bottom of a zone is an endpoint of its own, so a move to it never shares a key with a move
// to the same zone without that mark.
std::string sceneMotionSemanticEndpointForIntent(const engine::PieceMotionEndpoint& endpoint) {
  return nameOf(endpoint.zone) + (endpoint.bottom ? ":bottom" : "");
}

// The ordinal stands in for the card, so the key can be made without knowing which card left the
// hand. Two departures with the same owner, destination and pending effect differ by ordinal
// alone, which callers must count alike on both sides.
SceneMotionSemanticKey sceneMotionHandDepartureSemanticKey(const engine::PieceMotionEndpoint& destination,
                                                          std::int64_t ordinal, const std::string& ownerPlayerId) {
  return {.kindName = "card",
          .ownerPlayerId = ownerPlayerId,
          .pieceId = "departure:" + std::to_string(ordinal),
          .sourceEndpoint = "hand",
          .destinationEndpoint = sceneMotionSemanticEndpointForIntent(destination),
          .pendingEffectId = destination.pendingEffectId};
}

// Source and destination are fixed and no pending effect is set, so only owner and ordinal tell
// two arrivals apart.
SceneMotionSemanticKey sceneMotionHandArrivalSemanticKey(std::int64_t ordinal, const std::string& ownerPlayerId) {
  return {.kindName = "card",
          .ownerPlayerId = ownerPlayerId,
          .pieceId = "arrival:" + std::to_string(ordinal),
          .sourceEndpoint = "deck",
          .destinationEndpoint = "hand"};
}

SceneMotionSemanticKey sceneMotionSemanticKeyForIntent(const engine::PieceMotionIntent& intent,
                                                      const SceneMotionIntentOrdinals& ordinals) {
  using engine::PieceMotionZone;
  const bool isCard = intent.kind == engine::PieceMotionKind::card;
  // An ordinal takes effect only when the caller passes it and the intent is a card move of the
  // matching form; otherwise the general key below is built. Without ordinals a hand move is
  // therefore keyed by its card.
  if (ordinals.handDeparture && isCard && intent.source.zone == PieceMotionZone::hand) {
    return sceneMotionHandDepartureSemanticKey(intent.destination, *ordinals.handDeparture, intent.ownerPlayerId);
  }
  // A draw tied to a pending effect at its source is left to the general key, because the arrival
  // key has no place for that effect.
  if (ordinals.handArrival && isCard && intent.source.zone == PieceMotionZone::deck &&
      !intent.source.pendingEffectId && intent.destination.zone == PieceMotionZone::hand) {
    return sceneMotionHandArrivalSemanticKey(*ordinals.handArrival, intent.ownerPlayerId);
  }
  // The source's pending effect wins; the destination's is used only when the source has none.
  const auto pending = intent.source.pendingEffectId ? intent.source.pendingEffectId
                                                     : intent.destination.pendingEffectId;
  std::string identity;
  if (intent.cardInstanceId) {
    identity = *intent.cardInstanceId;
  } else {
    // An unnamed piece is told apart by everything else known of its move. The step comes last, so
    // two intents alike in all other fields still get different keys when their steps differ.
    identity = "anonymous:" + nameOf(intent.kind) + ":" + intent.ownerPlayerId + ":" + orNull(intent.cardPublicId) +
               ":" + nameOf(intent.source.zone) + ":" + orNull(intent.source.index) + ":" +
               nameOf(intent.destination.zone) + ":" + orNull(intent.destination.index) + ":" + orNull(pending) + ":" +
               std::to_string(intent.step);
  }
  // When DON!! moves from one card to another, the receiving card is the target; the card it
  // leaves counts only if the destination is not attachedDon.
  std::optional<std::string> target;
  if (intent.destination.zone == PieceMotionZone::attachedDon) {
    target = intent.destination.targetInstanceId;
  } else if (intent.source.zone == PieceMotionZone::attachedDon) {
    target = intent.source.targetInstanceId;
  }
  return {.kindName = nameOf(intent.kind),
          .ownerPlayerId = intent.ownerPlayerId,
          .pieceId = std::move(identity),
          .sourceEndpoint = sceneMotionSemanticEndpointForIntent(intent.source),
          .destinationEndpoint = sceneMotionSemanticEndpointForIntent(intent.destination),
          .targetId = target,
          .pendingEffectId = pending};
}

// The pointers lead into the snapshot's entries, so the snapshot must outlive the list and stay
// unchanged while it is used.
std::vector<const SceneMotionEntry*> handEntriesBySlot(const SceneMotionSnapshot& snapshot,
                                                       const std::string& playerId) {
  std::vector<const SceneMotionEntry*> hand;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::hand) hand.push_back(&entry);
  }
  // The sort is stable, so entries with equal indices, such as several without a readable slot,
  // keep their snapshot order at the end.
  std::stable_sort(hand.begin(), hand.end(), [&](const auto* a, const auto* b) {
    return handSlotIndex(a->slotKey, playerId) < handSlotIndex(b->slotKey, playerId);
  });
  return hand;
}

std::vector<const SceneMotionEntry*> preparedHandEntriesBySlot(const SceneMotionSnapshot& snapshot,
                                                               const std::string& playerId) {
  std::vector<const SceneMotionEntry*> prepared;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::preparedHand) prepared.push_back(&entry);
  }
  std::stable_sort(prepared.begin(), prepared.end(), [&](const auto* a, const auto* b) {
    return preparedHandSlotIndex(a->slotKey, playerId) < preparedHandSlotIndex(b->slotKey, playerId);
  });
  return prepared;
}

// Entries come in snapshot order, not sorted by slot, and point into the snapshot.
std::vector<const SceneMotionEntry*> characterBoardEntries(const SceneMotionSnapshot& snapshot,
                                                           const std::string& playerId) {
  std::vector<const SceneMotionEntry*> characters;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::board && entry.fieldSlotKey &&
        entry.fieldSlotKey->find(":character:") != std::string::npos) {
      characters.push_back(&entry);
    }
  }
  return characters;
}

SceneRect sceneMotionHandCardRect(const SceneRect& laneRect, SceneSize cardSize, std::int64_t count, bool centred,
                                  std::int64_t index) {
  // The count is clamped first, so lane - 1 is never below 0 and the index range is valid. A count
  // of 0 is laid out as one card; a count of 25 with index 22 gives the last place, 19, of a lane
  // of 20.
  const std::int64_t lane = std::clamp<std::int64_t>(count, 1, sceneMotionHandLaneMaximumCount);
  const auto layout = SceneLaneLayout::hand(cardSize, centred, lane, laneRect);
  return layout.rectForIndex(std::clamp<std::int64_t>(index, 0, lane - 1));
}

}  // namespace zelk::online::game_scene::motion
