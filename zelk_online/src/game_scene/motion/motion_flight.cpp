/*
 * Gives flight data its derived forms: a text and a hash for the semantic key, modified copies,
 * and the card preview. Copies start from the whole flight and overlay the changes that are
 * present, leaving the source untouched. The preview path first picks a source key from the
 * flight's ids and then hands it, with the visual, to the screen's callback.
 */
#include "game_scene/motion/motion_flight.h"

#include <functional>

namespace zelk::online::game_scene::motion {

namespace {

template <typename T>
void replace(T& field, const std::optional<T>& value) {
  if (value) field = *value;
}

// Needed besides the overload above, which cannot deduce one T when the field itself is optional.
// An absent value keeps the field, so neither overload can clear an optional one.
template <typename T>
void replace(std::optional<T>& field, const std::optional<T>& value) {
  if (value) field = *value;
}

}  // namespace

// An absent value and the literal text "null" read the same here, so equality is decided by the
// fields and not by this string.
std::string SceneMotionSemanticKey::text() const {
  const auto orNull = [](const std::optional<std::string>& value) { return value.value_or("null"); };
  return kindName + "/" + ownerPlayerId + "/" + pieceId + "/" + sourceEndpoint + "/" + destinationEndpoint + "/" +
         orNull(targetId) + "/" + orNull(pendingEffectId);
}

std::size_t SceneMotionSemanticKey::hash() const {
  std::size_t seed = 0;
  const auto mix = [&seed](const std::string& value) {
    // Shifting the running seed makes the order count, so swapping source and destination normally
    // gives another hash.
    seed ^= std::hash<std::string>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  for (const auto* value : {&kindName, &ownerPlayerId, &pieceId, &sourceEndpoint, &destinationEndpoint}) mix(*value);
  // Absent and present-but-empty must hash apart as they compare apart.
  for (const auto* value : {&targetId, &pendingEffectId}) mix(*value ? "1" + **value : std::string("0"));
  return seed;
}

SceneMotionFlightData SceneMotionFlightData::copyWith(const SceneMotionFlightChanges& changes) const {
  // Fields that SceneMotionFlightChanges does not offer, such as targetCardIds, semanticKey and
  // the ordered arrival values, carry over through this copy. A field added to the changes also
  // needs its own line below. Passing an empty id set does empty the field, because the value is
  // present.
  SceneMotionFlightData copy = *this;
  replace(copy.key, changes.key);
  replace(copy.from, changes.from);
  replace(copy.to, changes.to);
  replace(copy.visual, changes.visual);
  replace(copy.sourceSlotKey, changes.sourceSlotKey);
  replace(copy.destinationSlotKey, changes.destinationSlotKey);
  replace(copy.movingCardIds, changes.movingCardIds);
  replace(copy.movingDonIds, changes.movingDonIds);
  replace(copy.sourceCardIds, changes.sourceCardIds);
  replace(copy.sourceDonIds, changes.sourceDonIds);
  replace(copy.hiddenCardIds, changes.hiddenCardIds);
  replace(copy.hiddenDonIds, changes.hiddenDonIds);
  replace(copy.hiddenLifeKeys, changes.hiddenLifeKeys);
  replace(copy.hiddenSlotKeys, changes.hiddenSlotKeys);
  // The flag exists because an absent dragPayload means "keep"; it is the one way here to reset an
  // optional field.
  if (changes.clearDragPayload) {
    copy.dragPayload.reset();
  } else {
    replace(copy.dragPayload, changes.dragPayload);
  }
  replace(copy.sequenceGroupKey, changes.sequenceGroupKey);
  replace(copy.staggerGroupKey, changes.staggerGroupKey);
  replace(copy.pendingSourceVisual, changes.pendingSourceVisual);
  replace(copy.forceSequential, changes.forceSequential);
  replace(copy.tw10058SecondHandPlayIndex, changes.tw10058SecondHandPlayIndex);
  replace(copy.tw10058SecondHandPlayPriority, changes.tw10058SecondHandPlayPriority);
  replace(copy.lockSnapshotSync, changes.lockSnapshotSync);
  replace(copy.waitsForFirstPaintHandoff, changes.waitsForFirstPaintHandoff);
  copy.renderLayer = SceneMotionRenderLayer::normal;
  return copy;
}

std::string sceneMotionFlightPreviewSourceKey(const SceneMotionFlightData& data) {
  // Only a single id names a card clearly. With two moving cards and one hidden card "c7", the
  // result is "c7"; if neither set has exactly one id, the flight's key is used.
  if (data.movingCardIds.size() == 1) return data.movingCardIds.ids().front();
  if (data.hiddenCardIds.size() == 1) return data.hiddenCardIds.ids().front();
  return "motion-flight:" + data.key;
}

std::optional<SceneMotionCardPreview> previewForFlightData(const SceneMotionFlightData& data,
                                                           const SceneVisibleCardPreview& visiblePreview) {
  // Calling an empty std::function would throw, so a missing callback counts as no preview.
  if (data.visual.kind != SceneMotionItemKind::card || !visiblePreview) return std::nullopt;
  return visiblePreview(data.visual.card, data.visual.label, sceneMotionFlightPreviewSourceKey(data),
                        data.visual.faceDown);
}

}  // namespace zelk::online::game_scene::motion
