#include "game_scene/motion/motion_signature.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "enum_names.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::enumName;

std::string text(const std::optional<std::string>& value) { return value.value_or("null"); }
std::string text(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "null"; }
std::string text(std::int64_t value) { return std::to_string(value); }
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(const std::optional<bool>& value) { return value ? text(*value) : "null"; }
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
    if (!first_) text_ += separator_;
    text_ += part;
    first_ = false;
    return *this;
  }
  [[nodiscard]] std::string str() && { return std::move(text_); }

 private:
  char separator_;
  bool first_ = true;
  std::string text_{};
};

std::string joinSorted(std::vector<std::string> parts, char separator) {
  std::sort(parts.begin(), parts.end());
  Joiner joiner(separator);
  for (const auto& part : parts) joiner.add(part);
  return std::move(joiner).str();
}

// The entry's values joined by "/"; with its place, also its slot keys and packet indices.
std::string entryText(const SceneMotionEntry& entry, bool withPlace) {
  Joiner values('/');
  values.add(entry.id).add(entry.ownerPlayerId).add(sceneMotionZoneName(entry.zone));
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

// Counts, deck reservations, intents by action, life-look hints and the snapshot's intents:
// the parts both texts end with.
std::string countsAndIntentsParts(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> counts;
  for (const auto& [playerId, values] : snapshot.perPlayerCounts) {
    Joiner joiner('/');
    joiner.add(playerId);
    for (auto value : values) joiner.add(text(value));
    counts.push_back(std::move(joiner).str());
  }

  std::vector<std::string> reserved;
  for (const auto& [playerId, count] : snapshot.deckReservedCounts) reserved.push_back(playerId + "/" + text(count));

  std::vector<std::string> intentsByAction;
  for (const auto& [actionId, intents] : snapshot.pieceMotionIntentsByActionId) {
    for (const auto& intent : intents) intentsByAction.push_back(actionId + "/" + pieceMotionIntentSignature(intent));
  }

  std::vector<std::string> hints;
  for (const auto& hint : snapshot.lifeLookReturnHints) hints.push_back(lifeLookReturnHintSignature(hint));

  Joiner intents('|');
  for (const auto& intent : snapshot.pieceMotionIntents) intents.add(pieceMotionIntentSignature(intent));

  Joiner parts('#');
  parts.add(joinSorted(std::move(counts), '|'))
      .add(joinSorted(std::move(reserved), '|'))
      .add(joinSorted(std::move(intentsByAction), '|'))
      .add(joinSorted(std::move(hints), '|'))
      .add(std::move(intents).str());
  return std::move(parts).str();
}

std::uint64_t snapshotTextsMade = 0;

std::string buildAnimableContentSignature(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> entries;
  entries.reserve(snapshot.entries.size());
  for (const auto& [id, entry] : snapshot.entries) entries.push_back(entryText(entry, false));

  Joiner parts('#');
  parts.add(std::string(enumName(snapshot.phase)))
      .add(text(snapshot.turnNumber))
      .add(text(snapshot.activePlayerId))
      .add(joinSorted(std::move(entries), '|'))
      .add(countsAndIntentsParts(snapshot));
  return std::move(parts).str();
}

std::string buildFingerprint(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> entries;
  entries.reserve(snapshot.entries.size());
  for (const auto& [id, entry] : snapshot.entries) entries.push_back(entryText(entry, true));
  Joiner packets(',');
  for (const auto& id : snapshot.orderedEntryIds) packets.add(id);

  Joiner parts('#');
  parts.add(text(snapshot.serverActionSequence))
      .add(snapshot.snapshotKey)
      .add(text(snapshot.motionActionId))
      .add(text(snapshot.motionActionPlayerId))
      .add(std::string(enumName(snapshot.phase)))
      .add(text(snapshot.turnNumber))
      .add(text(snapshot.activePlayerId))
      .add(std::move(packets).str())
      .add(joinSorted(std::move(entries), '|'))
      .add(countsAndIntentsParts(snapshot));
  return std::move(parts).str();
}

}  // namespace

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

bool sameServerMotionIdentity(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return a.serverActionSequence == b.serverActionSequence && a.snapshotKey == b.snapshotKey &&
         a.motionActionPlayerId == b.motionActionPlayerId;
}

bool hasSameAnimableContent(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b) {
  return motionSnapshotAnimableContentSignature(a) == motionSnapshotAnimableContentSignature(b);
}

bool snapshotHasUnplayedLifeLookReturnHint(const SceneMotionSnapshot& snapshot,
                                           const std::unordered_set<std::string>& playedHintSignatures) {
  return std::any_of(snapshot.lifeLookReturnHints.begin(), snapshot.lifeLookReturnHints.end(), [&](const auto& hint) {
    return !playedHintSignatures.contains(lifeLookReturnHintSignature(hint));
  });
}

bool isIgnoredLocalMotionSnapshotChange(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next,
                                        const std::unordered_set<std::string>& playedHintSignatures) {
  return sameServerMotionIdentity(previous, next) &&
         !snapshotHasUnplayedLifeLookReturnHint(next, playedHintSignatures) && hasSameAnimableContent(previous, next);
}

}  // namespace zelk::online::game_scene::motion
