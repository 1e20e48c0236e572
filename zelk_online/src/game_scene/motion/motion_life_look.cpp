/*
 * Turns the life-look return hints of the next snapshot into flights that carry shown cards back
 * to their Life slots. addLifeLookReturnHintFlights drives the work: it finds the look's entries
 * in the previous snapshot and the Life entries in the next one, both keyed by index, then has
 * lifeLookReturnPlanForHintSlot work out rects, keys and visuals for each slot. The shared context
 * supplies the ids and slots already taken and receives the new flights. A hint's signature is
 * stored only after a flight was pushed, so a hint whose slots were all skipped can be tried
 * again.
 */
#include "game_scene/motion/motion_life_look.h"

#include <algorithm>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_signature.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

bool isShownZone(SceneMotionZone zone) {
  return zone == SceneMotionZone::revealed || zone == SceneMotionZone::deckSearch ||
         zone == SceneMotionZone::publicSecondHand;
}

template <typename T>
std::optional<T> firstOf(std::initializer_list<const std::optional<T>*> values) {
  // List order is priority. Only presence counts: an optional that holds an empty string still
  // wins over later ones.
  for (const auto* value : values) {
    if (*value) return *value;
  }
  return std::nullopt;
}

SceneMotionVisual faceUpVisual(const SceneMotionSnapshot& snapshot, const engine::GameCard& card) {
  static const cards::TidewakeCardsById noCards;
  return sceneMotionCardVisual(
      SceneHandCard::fromGameCard(card, snapshot.catalogueCardsById ? *snapshot.catalogueCardsById : noCards));
}

}  // namespace

bool entryInLifeLookReturnHintSession(const SceneMotionEntry& entry, const engine::LifeLookReturnMotionHint& hint,
                                      bool publicSecondHandRequired) {
  if (!entry.isCard() || entry.packetSourceZone != SceneMotionPacketSourceZone::life) return false;
  // The packet owner goes first because a card in a public second hand can belong to someone other
  // than the Life player.
  if (entry.packetOwnerPlayerId.value_or(entry.ownerPlayerId) != hint.lifePlayerId) return false;
  if (publicSecondHandRequired && entry.zone != SceneMotionZone::publicSecondHand) return false;
  if (!isShownZone(entry.zone)) return false;
  if (entry.zone == SceneMotionZone::publicSecondHand && entry.ownerPlayerId != hint.publicSecondHandOwnerPlayerId) {
    return false;
  }
  const auto pending = firstOf<std::string>(
      {&entry.lifePacketPendingEffectId, &entry.secondHandPendingEffectId, &entry.packetPendingEffectId});
  const auto source = firstOf<std::string>(
      {&entry.lifePacketSourceCardId, &entry.secondHandSourceCardId, &entry.packetSourceCardId});
  // An entry with neither id cannot be tied to this look, so it is refused rather than assumed to
  // match.
  if (!pending && !source) return false;
  const auto matches = [&](const std::string& id) {
    return id == hint.pendingEffectId || id == hint.sourceInstanceId;
  };
  // A missing id is not held against the entry, but each id present must match. A matching pending
  // id with a foreign source id is refused.
  return (!pending || matches(*pending)) && (!source || matches(*source));
}

std::optional<std::int64_t> lifeLookReturnHintVisiblePublicIndex(const SceneMotionEntry& entry,
                                                                 const engine::LifeLookReturnMotionHint& hint) {
  auto index = firstOf<std::int64_t>({&entry.lifePacketIndex, &entry.secondHandIndex, &entry.packetIndex});
  // The pending effect id inside the key may hold ":" itself; the index is the last part.
  if (!index && entry.zone == SceneMotionZone::publicSecondHand) index = publicSecondHandIndexFromSlotKey(entry.slotKey);
  if (!index) return std::nullopt;
  // With slots returning from public indexes 0 and 2, an entry at 1 gives nullopt.
  const bool named = std::any_of(hint.slots.begin(), hint.slots.end(),
                                 [&](const auto& slot) { return slot.returnPublicIndex == *index; });
  return named ? index : std::nullopt;
}

std::int64_t lifeLookReturnVisibleSlotCount(const engine::LifeLookReturnMotionHint& hint) {
  auto count = static_cast<std::int64_t>(hint.slots.size());
  // Gaps in the row count too: two slots with public indexes 0 and 3 give max(2, 4) = 4, so index
  // 3 still fits the row.
  for (const auto& slot : hint.slots) count = std::max(count, slot.returnPublicIndex + 1);
  return count;
}

SceneMotionLifeLookReturnPlan lifeLookReturnPlanForHintSlot(const SceneMotionSnapshot& next, bool opponentLook,
                                                            const engine::LifeLookReturnMotionHint& hint,
                                                            const SceneMotionPlayerAnchors& anchors,
                                                            const engine::LifeLookReturnMotionSlot& slot,
                                                            const SceneMotionEntry* sourceEntry,
                                                            const SceneMotionEntry* destinationEntry) {
  const auto a = slot.returnPublicIndex;
  const auto& owner = hint.publicSecondHandOwnerPlayerId;
  const auto& pending = hint.pendingEffectId;
  SceneMotionLifeLookReturnPlan plan;
  const auto lane = (opponentLook ? next.publicSecondHandAreaRect : next.revealedAreaRect).value_or(SceneRect{});
  if (opponentLook) {
    plan.id = sceneMotionPublicSecondHandCardId(owner, pending, a);
    plan.sourceSlotKey = sceneMotionPublicSecondHandSlotKey(owner, pending, a);
  } else {
    plan.id = "motion-life-look-revealed:" + owner + ":" + pending + ":" + std::to_string(a);
    plan.sourceSlotKey = sceneMotionPacketSlotKey("revealed", plan.id);
  }
  // A drawn entry gives the exact start. Without one the place is computed in the lane, in a row
  // at least a + 1 wide so that index a is inside it.
  plan.from = sourceEntry ? sourceEntry->rect
                          : sceneMotionHandCardRect(lane, next.cardSize,
                                                    std::max(lifeLookReturnVisibleSlotCount(hint), a + 1), false, a);
  const auto d = slot.destinationLifeIndex;
  // The target is picked in order of precision: the laid-out entry, the anchor rect for the index,
  // then the fallback. The d >= 0 test must precede the cast, since a negative index would become
  // a huge unsigned one.
  if (destinationEntry) {
    plan.to = destinationEntry->rect;
  } else if (d >= 0 && d < static_cast<std::int64_t>(anchors.lifeSlotRects.size())) {
    plan.to = anchors.lifeSlotRects[static_cast<std::size_t>(d)];
  } else {
    plan.to = anchors.lifeFallbackRect;
  }
  plan.destinationSlotKey = sceneMotionLifeSlotKey(hint.lifePlayerId, d);
  plan.destinationLifeIndex = d;
  // A slot without a face-up card flies as a card back. The waiting picture shows a face only in
  // the viewer's own look and only when the source entry was found.
  plan.visual = slot.faceUpCard ? faceUpVisual(next, *slot.faceUpCard) : SceneMotionVisual::cardBack();
  plan.sourceVisual = !opponentLook && sourceEntry ? sourceEntry->visual : SceneMotionVisual::cardBack();
  return plan;
}

void addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context,
                                  std::unordered_set<std::string>& playedSignatures) {
  const auto& next = context.next;
  if (context.startPolicy != SceneMotionStartPolicy::normal || next.lifeLookReturnHints.empty()) return;
  for (const auto& hint : next.lifeLookReturnHints) {
    const auto signature = lifeLookReturnHintSignature(hint);
    // The same hint can still be in a later snapshot; its signature keeps it from flying twice.
    if (playedSignatures.contains(signature)) continue;
    const auto* anchors = next.anchorsByPlayerId.find(hint.lifePlayerId);
    if (!anchors || hint.slots.empty()) continue;
    // Whoever holds the public second hand decides whose look this is. In an opponent's look only
    // entries in that zone are accepted.
    const bool opponentLook = hint.publicSecondHandOwnerPlayerId != next.viewerPlayerId;

    // Holds pointers into the previous snapshot's entries. If two entries claim one index, the
    // first in iteration order stays.
    OrderedMap<std::int64_t, const SceneMotionEntry*> shown;
    for (const auto& [id, entry] : context.previous.entries) {
      if (!entryInLifeLookReturnHintSession(entry, hint, opponentLook)) continue;
      const auto index = lifeLookReturnHintVisiblePublicIndex(entry, hint);
      if (index && !shown.find(*index)) shown = shown.set(*index, &entry);
    }
    OrderedMap<std::int64_t, const SceneMotionEntry*> lifeEntries;
    for (const auto& [id, entry] : next.entries) {
      if (entry.zone != SceneMotionZone::life || entry.ownerPlayerId != hint.lifePlayerId) continue;
      const auto index = lifeIndexFromSlotKey(entry.slotKey);
      if (index && !lifeEntries.find(*index)) lifeEntries = lifeEntries.set(*index, &entry);
    }

    bool flew = false;
    for (const auto& slot : hint.slots) {
      const auto* destinationFound = lifeEntries.find(slot.destinationLifeIndex);
      const SceneMotionEntry* destination = destinationFound ? *destinationFound : nullptr;
      const SceneMotionEntry* source = nullptr;
      // In an opponent's look the source stays null, so the plan computes the start from the
      // public second hand lane and the waiting card shows its back.
      if (!opponentLook) {
        if (const auto* found = shown.find(slot.returnPublicIndex)) source = *found;
      }
      const auto plan = lifeLookReturnPlanForHintSlot(next, opponentLook, hint, *anchors, slot, source, destination);
      // Skips a card that another flight already handled or whose slot is claimed. It also stops a
      // second slot with the same public index, because that slot yields the same plan id.
      if (context.handledOldIds.contains(plan.id) || context.claimedSlotKeys.contains(plan.sourceSlotKey)) continue;
      if (destination && entryInActiveFlight(*destination, context)) continue;

      SceneMotionFlightData flight;
      flight.key = "life-look-return-hint:life-look-return:" + plan.id + ":" + std::to_string(plan.destinationLifeIndex);
      flight.from = plan.from;
      flight.to = plan.to;
      flight.visual = plan.visual;
      flight.sourceSlotKey = plan.sourceSlotKey;
      flight.destinationSlotKey = plan.destinationSlotKey;
      // Without a laid-out destination the id sets stay empty; the Life key and slot key below
      // still name what to hide.
      if (destination) {
        if (!opponentLook) flight.movingCardIds = movingCardIdsForEntry(*destination);
        flight.movingDonIds = movingDonIdsForEntry(*destination);
        flight.targetCardIds = movingCardIdsForEntry(*destination);
        flight.targetDonIds = movingDonIdsForEntry(*destination);
        flight.hiddenCardIds = hiddenCardIdsForTarget(*destination);
        if (!opponentLook) flight.dragPayload = destination->dragPayload;
      }
      flight.sourceCardIds = singleIdSet(plan.id);
      flight.hiddenLifeKeys = singleIdSet(sceneMotionLifeKey(hint.lifePlayerId, plan.destinationLifeIndex));
      flight.hiddenSlotKeys = singleIdSet(plan.destinationSlotKey);
      flight.allowsDrag = !opponentLook;
      flight.claimsSlots = true;
      flight.showsPendingSource = true;
      flight.forceSequential = true;
      flight.lockSnapshotSync = true;
      // The group is named by the Life player alone, so cards from several hints for one player
      // share a stagger group.
      flight.staggerGroupKey = "life-look-return:" + hint.lifePlayerId;
      flight.pendingSourceVisual = plan.sourceVisual;
      context.flights.push_back(std::move(flight));
      context.handledOldIds.insert(plan.id);
      if (destination) context.handledNewIds.insert(destination->id);
      flew = true;
    }
    // One flight is enough to mark the whole hint as played, even if other slots were skipped.
    if (flew) playedSignatures.insert(signature);
  }
}

}  // namespace zelk::online::game_scene::motion
