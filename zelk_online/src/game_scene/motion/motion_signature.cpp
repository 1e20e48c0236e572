/*
 * Turns motion snapshots into flat texts and answers whether two snapshots would give equal texts.
 * Two texts exist: the fingerprint, and a shorter content signature that leaves out server
 * identity, entry order and the places of entries. Small builders spell single values, entries,
 * intents and hints, and the snapshot builders join those parts with "#". A second set of
 * functions compares the same values directly and falls back to the texts only where values alone
 * cannot settle it. The two sets must stay in step: a value added to a text also has to be added
 * to its comparison.
 */
#include "game_scene/motion/motion_signature.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "enum_names.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::enumName;

// An unset optional is spelled "null" instead of being skipped, so each value keeps its position
// in the joined text.
std::string text(const std::optional<std::string>& value) { return value.value_or("null"); }
std::string text(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "null"; }
std::string text(std::int64_t value) { return std::to_string(value); }
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(const std::optional<bool>& value) { return value ? text(*value) : "null"; }
// The constraint keeps this overload to enums, which enumName can spell; optional strings,
// integers and booleans go to the overloads above.
template <typename E>
std::string text(const std::optional<E>& value)
  requires std::is_enum_v<E>
{
  return value ? std::string(enumName(*value)) : "null";
}

// Appends each part, separated, to one text.
class Joiner {
 public:
  explicit Joiner(char separator) : separator_(separator) {}
  Joiner& add(const std::string& part) {
    // Tests a flag and not whether the text is empty, because an empty first part still counts:
    // adding "" and then "a" gives "/a", not "a".
    if (!first_) text_ += separator_;
    text_ += part;
    first_ = false;
    return *this;
  }
  // Moves the text out, so it can only be called on a joiner given up with std::move, which must
  // not be added to afterwards.
  [[nodiscard]] std::string str() && { return std::move(text_); }

 private:
  char separator_;
  bool first_ = true;
  std::string text_{};
};

// Sorting makes the result independent of the order the parts were gathered in: "b" and "a" give
// "a|b" either way. An empty list gives an empty text.
std::string joinSorted(std::vector<std::string> parts, char separator) {
  std::sort(parts.begin(), parts.end());
  Joiner joiner(separator);
  for (const auto& part : parts) joiner.add(part);
  return std::move(joiner).str();
}

// The entry's values joined by "/"; with its place, also its slot keys and packet indices.
std::string entryText(const SceneMotionEntry& entry, bool withPlace) {
  // Rectangles, the rested flag and the drag payload are left out on purpose of the comparison, so
  // a piece that only turns or shifts keeps its text. sameEntryValues must list exactly the values
  // added here.
  Joiner values('/');
  values.add(entry.id).add(entry.ownerPlayerId).add(sceneMotionZoneName(entry.zone));
  // A card that moves to another slot of the same zone changes only these values, so the
  // fingerprint changes while the content signature stays equal.
  if (withPlace) values.add(text(entry.slotKey)).add(text(entry.fieldSlotKey));
  values.add(entry.packetSourceZone ? sceneMotionPacketSourceZoneName(*entry.packetSourceZone) : "null")
      .add(text(entry.packetOwnerPlayerId))
      .add(text(entry.sourceLifeIndex))
      .add(text(entry.lifeReturnIndex))
      .add(text(entry.packetSourceCardId))
      .add(text(entry.packetPendingEffectId));
  if (withPlace) values.add(text(entry.packetIndex));
  values.add(text(entry.publicLifeReveal))
      .add(text(entry.secondHandSourceCardId))
      .add(text(entry.secondHandPendingEffectId))
      .add(text(entry.secondHandIndex))
      .add(text(entry.tw10058PendingEffectId))
      .add(text(entry.tw10058PlayIndex))
      .add(std::string(enumName(entry.revealBehavior)))
      .add(text(entry.lifePacketSourceCardId))
      .add(text(entry.lifePacketPendingEffectId));
  if (withPlace) values.add(text(entry.lifePacketIndex));
  values.add(sceneMotionItemKindName(entry.visual.kind)).add(entry.visual.label).add(text(entry.visual.faceDown));
  return std::move(values).str();
}

// Adds its five values to the caller's joiner instead of making a text of its own, so an
// endpoint's values stand in the same flat "/" list as the rest of the intent.
void addEndpoint(Joiner& values, const engine::PieceMotionEndpoint& endpoint) {
  values.add(std::string(enumName(endpoint.zone)))
      .add(text(endpoint.index))
      .add(text(endpoint.targetInstanceId))
      .add(text(endpoint.pendingEffectId))
      .add(text(endpoint.bottom));
}

}  // namespace

std::string pieceMotionIntentSignature(const engine::PieceMotionIntent& intent) {
  Joiner values('/');
  values.add(intent.motionId)
      .add(std::string(enumName(intent.kind)))
      .add(intent.ownerPlayerId)
      .add(text(intent.cardInstanceId))
      .add(text(intent.cardPublicId));
  // The source goes before the destination; as both spell the same five fields, only their
  // position tells a flight from its reverse.
  addEndpoint(values, intent.source);
  addEndpoint(values, intent.destination);
  values.add(text(intent.step))
      .add(text(intent.causeInstanceId))
      .add(text(intent.sourceFaceUp))
      .add(text(intent.timingGroupId))
      .add(text(intent.timingOrdinal))
      .add(text(intent.sourceRested))
      .add(text(intent.destinationRested));
  return std::move(values).str();
}

// Gives equal texts for the same slots in any order, as each slot is spelled with "," and the
// slots are then sorted. Played hints are recognised by this text, so a set of played signatures
// has to be filled with texts made here.
std::string lifeLookReturnHintSignature(const engine::LifeLookReturnMotionHint& hint) {
  std::vector<std::string> slots;
  slots.reserve(hint.slots.size());
  for (const auto& slot : hint.slots) {
    Joiner values(',');
    values.add(text(slot.publicIndex))
        .add(text(slot.sourceLifeIndex))
        .add(text(slot.destinationLifeIndex))
        .add(text(slot.returnPublicIndex))
        .add(slot.faceUpCard ? slot.faceUpCard->instanceId : "null")
        .add(slot.faceUpCard ? slot.faceUpCard->publicId : "null");
    slots.push_back(std::move(values).str());
  }
  Joiner values('/');
  values.add(hint.pendingEffectId)
      .add(hint.lifePlayerId)
      .add(hint.publicSecondHandOwnerPlayerId)
      .add(hint.sourceInstanceId)
      .add(joinSorted(std::move(slots), '|'));
  return std::move(values).str();
}

namespace {

// The parts both texts end with, one by one: counts, deck reservations, intents by action,
// life-look hints and the snapshot's intents.
std::string countsPart(const SceneMotionSnapshot& snapshot) {
  // Only the players are sorted. Each player's seven counts keep their array order, since position
  // alone tells a deck count from a hand count.
  std::vector<std::string> counts;
  for (const auto& [playerId, values] : snapshot.perPlayerCounts) {
    Joiner joiner('/');
    joiner.add(playerId);
    for (auto value : values) joiner.add(text(value));
    counts.push_back(std::move(joiner).str());
  }
  return joinSorted(std::move(counts), '|');
}

std::string reservedPart(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> reserved;
  for (const auto& [playerId, count] : snapshot.deckReservedCounts) reserved.push_back(playerId + "/" + text(count));
  return joinSorted(std::move(reserved), '|');
}

// Puts the action id before each intent and sorts across all actions, so neither the order of
// actions nor that of intents within one action matters. An action with an empty list adds nothing
// and spells the same as an action that is absent.
std::string intentsByActionPart(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> intentsByAction;
  for (const auto& [actionId, intents] : snapshot.pieceMotionIntentsByActionId) {
    for (const auto& intent : intents) intentsByAction.push_back(actionId + "/" + pieceMotionIntentSignature(intent));
  }
  return joinSorted(std::move(intentsByAction), '|');
}

std::string hintsPart(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> hints;
  for (const auto& hint : snapshot.lifeLookReturnHints) hints.push_back(lifeLookReturnHintSignature(hint));
  return joinSorted(std::move(hints), '|');
}

// Unlike the other lists, these intents are not sorted: the same two intents in swapped order give
// a different text.
std::string intentsPart(const SceneMotionSnapshot& snapshot) {
  Joiner intents('|');
  for (const auto& intent : snapshot.pieceMotionIntents) intents.add(pieceMotionIntentSignature(intent));
  return std::move(intents).str();
}

// Joins with the same "#" as its callers, so its five parts become five parts of the outer text: 4
// + 5 in the content signature, 9 + 5 in the fingerprint.
std::string countsAndIntentsParts(const SceneMotionSnapshot& snapshot) {
  Joiner parts('#');
  parts.add(countsPart(snapshot))
      .add(reservedPart(snapshot))
      .add(intentsByActionPart(snapshot))
      .add(hintsPart(snapshot))
      .add(intentsPart(snapshot));
  return std::move(parts).str();
}

std::string entriesPart(const SceneMotionSnapshot& snapshot, bool withPlace) {
  std::vector<std::string> entries;
  entries.reserve(snapshot.entries.size());
  for (const auto& [id, entry] : snapshot.entries) entries.push_back(entryText(entry, withPlace));
  return joinSorted(std::move(entries), '|');
}

// Raised only when one of the two whole texts is really built. Texts taken from a snapshot's
// store, and single parts built during a comparison, do not count.
std::uint64_t snapshotTextsMade = 0;

std::string buildAnimableContentSignature(const SceneMotionSnapshot& snapshot) {
  Joiner parts('#');
  parts.add(std::string(enumName(snapshot.phase)))
      .add(text(snapshot.turnNumber))
      .add(text(snapshot.activePlayerId))
      .add(entriesPart(snapshot, false))
      .add(countsAndIntentsParts(snapshot));
  return std::move(parts).str();
}

std::string orderedEntryIdsPart(const SceneMotionSnapshot& snapshot) {
  Joiner packets(',');
  for (const auto& id : snapshot.orderedEntryIds) packets.add(id);
  return std::move(packets).str();
}

// Takes in all that the content signature spells and adds the server identity, the entry order and
// the places, so equal fingerprints imply equal content.
std::string buildFingerprint(const SceneMotionSnapshot& snapshot) {
  Joiner parts('#');
  parts.add(text(snapshot.serverActionSequence))
      .add(snapshot.snapshotKey)
      .add(text(snapshot.motionActionId))
      .add(text(snapshot.motionActionPlayerId))
      .add(std::string(enumName(snapshot.phase)))
      .add(text(snapshot.turnNumber))
      .add(text(snapshot.activePlayerId))
      .add(orderedEntryIdsPart(snapshot))
      .add(entriesPart(snapshot, true))
      .add(countsAndIntentsParts(snapshot));
  return std::move(parts).str();
}

// ---- comparing two snapshots as their texts would, without making the texts: a table rebuilt
// with nothing changed compares equal after one walk over its entries.

// The values entryText spells, compared one by one.
bool sameEntryValues(const SceneMotionEntry& a, const SceneMotionEntry& b, bool withPlace) {
  // These four values are the ones entryText adds only with places; all others are compared below
  // in both modes.
  if (withPlace && (a.slotKey != b.slotKey || a.fieldSlotKey != b.fieldSlotKey || a.packetIndex != b.packetIndex ||
                    a.lifePacketIndex != b.lifePacketIndex)) {
    return false;
  }
  return a.id == b.id && a.ownerPlayerId == b.ownerPlayerId && a.zone == b.zone &&
         a.packetSourceZone == b.packetSourceZone && a.packetOwnerPlayerId == b.packetOwnerPlayerId &&
         a.sourceLifeIndex == b.sourceLifeIndex && a.lifeReturnIndex == b.lifeReturnIndex &&
         a.packetSourceCardId == b.packetSourceCardId && a.packetPendingEffectId == b.packetPendingEffectId &&
         a.publicLifeReveal == b.publicLifeReveal && a.secondHandSourceCardId == b.secondHandSourceCardId &&
         a.secondHandPendingEffectId == b.secondHandPendingEffectId && a.secondHandIndex == b.secondHandIndex &&
         a.tw10058PendingEffectId == b.tw10058PendingEffectId && a.tw10058PlayIndex == b.tw10058PlayIndex &&
         a.revealBehavior == b.revealBehavior && a.lifePacketSourceCardId == b.lifePacketSourceCardId &&
         a.lifePacketPendingEffectId == b.lifePacketPendingEffectId && a.visual.kind == b.visual.kind &&
         a.visual.label == b.visual.label && a.visual.faceDown == b.visual.faceDown;
}

// Tells whether an id lookup can stand in for comparing sorted texts. True for an empty map.
bool keyedByEntryId(const OrderedMap<std::string, SceneMotionEntry>& entries) {
  return std::all_of(entries.begin(), entries.end(), [](const auto& keyed) { return keyed.first == keyed.second.id; });
}

// The entry texts sorted and joined, with and without places: with every entry under its own id
// (as the builder files them) each id stands for one text, so two sets of texts are equal when
// each entry has an equal one under its id in the other snapshot. Anything else is compared as
// text.
SceneMotionSnapshotComparison compareEntriesParts(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  if (a.entries.sharesEntriesWith(b.entries)) return {true, true};
  if (!keyedByEntryId(a.entries) || !keyedByEntryId(b.entries)) {
    return {.sameFingerprint = entriesPart(a, true) == entriesPart(b, true),
            .sameAnimableContent = entriesPart(a, false) == entriesPart(b, false)};
  }
  // The walk below looks only for a's entries in b, so without this check an extra entry in b
  // would go unnoticed. With equal sizes and unique keys, finding every entry of a also covers b.
  if (a.entries.size() != b.entries.size()) return {false, false};
  SceneMotionSnapshotComparison same{true, true};
  for (const auto& [id, entry] : a.entries) {
    const auto* other = b.entries.find(id);
    // A missing entry or a content difference settles both answers, because the fingerprint spells
    // these values too.
    if (other == nullptr || !sameEntryValues(entry, *other, false)) return {false, false};
    // A difference in place alone rules out only the fingerprint. The walk goes on, since a later
    // entry may still differ in content.
    if (same.sameFingerprint && !sameEntryValues(entry, *other, true)) same.sameFingerprint = false;
  }
  return same;
}

// Sorted "<key>/<value>" texts of a map with unique keys: equal when the maps hold the same
// pairs in any order.
template <typename V>
bool sameInAnyOrder(const OrderedMap<std::string, V>& a, const OrderedMap<std::string, V>& b) {
  if (a.sharesEntriesWith(b)) return true;
  // Needed because only a's keys are looked up: {p1} against {p1, p2} would otherwise pass.
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&](const auto& keyed) {
    const auto* other = b.find(keyed.first);
    return other != nullptr && *other == keyed.second;
  });
}

// Intents and hints are few and their signatures leave values out: equal lists are equal
// parts, other lists are compared by their texts.
bool sameCountsAndIntentsParts(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  if (!sameInAnyOrder(a.perPlayerCounts, b.perPlayerCounts)) return false;
  if (!sameInAnyOrder(a.deckReservedCounts, b.deckReservedCounts)) return false;
  // Unequal maps may still spell the same, for example when one holds an action with no intents
  // and the other lacks that action, so the texts decide.
  if (!(a.pieceMotionIntentsByActionId == b.pieceMotionIntentsByActionId) &&
      intentsByActionPart(a) != intentsByActionPart(b)) {
    return false;
  }
  if (!(a.lifeLookReturnHints == b.lifeLookReturnHints) && hintsPart(a) != hintsPart(b)) return false;
  return a.pieceMotionIntents == b.pieceMotionIntents || intentsPart(a) == intentsPart(b);
}

// Different lists can join to one text: the single id "a,b" and the two ids "a" and "b" both give
// "a,b". The second test keeps the answer that of the text.
bool sameOrderedEntryIdsPart(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return a.orderedEntryIds == b.orderedEntryIds || orderedEntryIdsPart(a) == orderedEntryIdsPart(b);
}

}  // namespace

// Checks the parts both texts share first, as a difference there makes both answers false without
// a walk over the entries.
SceneMotionSnapshotComparison compareMotionSnapshots(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  if (&a == &b) return {true, true};
  // Every part of the content signature is a part of the fingerprint too.
  if (a.phase != b.phase || a.turnNumber != b.turnNumber || a.activePlayerId != b.activePlayerId ||
      !sameCountsAndIntentsParts(a, b)) {
    return {false, false};
  }
  // The entries decide both answers; the server identity and entry order can then only turn the
  // fingerprint's to false. The same table at sequence 7 and at 8 gives a different fingerprint
  // but the same animable content.
  auto same = compareEntriesParts(a, b);
  same.sameFingerprint = same.sameFingerprint && a.serverActionSequence == b.serverActionSequence &&
                         a.snapshotKey == b.snapshotKey && a.motionActionId == b.motionActionId &&
                         a.motionActionPlayerId == b.motionActionPlayerId && sameOrderedEntryIdsPart(a, b);
  return same;
}

bool haveSameMotionSnapshotFingerprint(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return compareMotionSnapshots(a, b).sameFingerprint;
}

// The callback runs only when the snapshot's store has no signature yet, or when it has no store,
// so the counter rises only with real builds.
std::string motionSnapshotAnimableContentSignature(const SceneMotionSnapshot& snapshot) {
  return snapshot.texts.contentSignature([&] {
    ++snapshotTextsMade;
    return buildAnimableContentSignature(snapshot);
  });
}

std::string motionSnapshotFingerprint(const SceneMotionSnapshot& snapshot) {
  return snapshot.texts.fingerprint([&] {
    ++snapshotTextsMade;
    return buildFingerprint(snapshot);
  });
}

std::uint64_t motionSnapshotTextsMadeSoFar() { return snapshotTextsMade; }

// Leaves motionActionId out, though the fingerprint has it: two snapshots that differ only in that
// id share an identity but not a fingerprint.
bool sameServerMotionIdentity(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return a.serverActionSequence == b.serverActionSequence && a.snapshotKey == b.snapshotKey &&
         a.motionActionPlayerId == b.motionActionPlayerId;
}

bool hasSameAnimableContent(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return compareMotionSnapshots(a, b).sameAnimableContent;
}

bool snapshotHasUnplayedLifeLookReturnHint(const SceneMotionSnapshot& snapshot,
                                           const std::unordered_set<std::string>& playedHintSignatures) {
  // False when there are no hints. One hint whose signature is not in the set is enough for true.
  return std::any_of(snapshot.lifeLookReturnHints.begin(), snapshot.lifeLookReturnHints.end(), [&](const auto& hint) {
    return !playedHintSignatures.contains(lifeLookReturnHintSignature(hint));
  });
}

bool isIgnoredLocalMotionSnapshotChange(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                        const std::unordered_set<std::string>& playedHintSignatures) {
  // Only the hints of the next snapshot are checked, so an unplayed hint blocks the shortcut even
  // if the previous snapshot held it too. The entries are walked last, once the two other tests
  // have passed.
  return sameServerMotionIdentity(previous, next) &&
         !snapshotHasUnplayedLifeLookReturnHint(next, playedHintSignatures) && hasSameAnimableContent(previous, next);
}

}  // namespace zelk::online::game_scene::motion
