/*
 * Plans the flights that bring a card from a Life place or a hand place onto its board slot, by
 * comparing the previous snapshot with the next. The two add functions work on one shared context:
 * each acts under the normal start policy only, pushes its flights there and marks the source and
 * destination ids as handled, so that neither plans a card twice. Both build the flight with the
 * same helper. The TW10-058 path first has to read the played card from the action and then search
 * for a source place, as the card may have been anonymous in hand.
 */
#include "game_scene/motion/motion_reveal.h"

#include <algorithm>

#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

constexpr const char* activePairCardKey = "__activePairCard";

// A card flying from a hand-like or Life place onto its board slot.
SceneMotionFlightData boardArrivalFlight(const std::string& key, const SceneMotionEntry& source,
                                         const SceneMotionEntry& destination) {
  // Worked out once and used for both rects and for restDirection, so the start, the end and the
  // turn of the flight agree.
  const auto direction = restAnimationDirectionForFlight(source, SceneMotionZone::board, destination);
  SceneMotionFlightData flight;
  flight.key = key;
  flight.from = sourceRectForRestAnimation(source, source.rect, direction);
  flight.to = targetRectForRestAnimation(destination, destination.rect, direction);
  // The flying card wears the destination's picture, while pendingSourceVisual below keeps the
  // source's own, so a card still waiting to leave can be shown as it was.
  flight.visual = flightVisualForEntry(destination);
  flight.sourceSlotKey = source.slotKey;
  flight.destinationSlotKey = destination.slotKey;
  flight.movingCardIds = movingCardIdsForEntries(source, destination);
  flight.movingDonIds = movingDonIdsForEntries(source, destination);
  flight.sourceCardIds = movingCardIdsForEntry(source);
  flight.sourceDonIds = movingDonIdsForEntry(source);
  flight.targetCardIds = movingCardIdsForEntry(destination);
  flight.targetDonIds = movingDonIdsForEntry(destination);
  flight.hiddenCardIds = hiddenCardIdsForTarget(destination);
  flight.hiddenDonIds = hiddenDonIdsForTarget(destination);
  flight.hiddenSlotKeys = hiddenSlotKeysForTarget(destination);
  flight.dragPayload = destination.dragPayload;
  flight.allowsDrag = true;
  flight.claimsSlots = true;
  flight.showsPendingSource = true;
  flight.restDirection = direction;
  flight.pendingSourceVisual = source.visual;
  return flight;
}

bool isTw10058Player(const SceneMotionSnapshot& snapshot, const std::string& playerId) {
  return snapshot.isTw10058DrawRevealPlayer(playerId) || snapshot.isTw10058PendingPlayer(playerId);
}

// Looks up the played card in what was remembered of the player's hand: the slot with the selected
// id, else the last remembered slot, else the last place of the hand lane computed from the
// snapshot. None when the player has no remembered context, or when there are neither slots nor
// anchors.
std::optional<SceneMotionEntry> rememberedSource(const SceneMotionSnapshot& snapshot, const std::string& playerId,
                                                 const std::string& selectedId, const SceneMotionEntry& destination,
                                                 const SceneTw10058MotionContexts& contexts) {
  const auto found = contexts.find(playerId);
  if (found == contexts.end()) return std::nullopt;
  const auto& slots = found->second.entriesBySlotKey;
  const bool viewer = playerId == snapshot.viewerPlayerId;
  const SceneMotionEntry* slot = nullptr;
  std::int64_t slotIndex = -1;
  std::int64_t position = 0;
  // A hand card's index is its hand place, a prepared-hand card's its place there, else its position.
  const auto indexOf = [&](const SceneMotionEntry& entry, std::int64_t at) {
    if (const auto hand = handIndexFromSlotKey(entry.slotKey)) return *hand;
    const auto prepared = preparedHandSlotIndex(entry.slotKey, playerId);
    return prepared != sceneMotionMissingHandSlotIndex ? prepared : at;
  };
  for (const auto& [key, entry] : slots) {
    if (entry.id == selectedId) {
      slot = &entry;
      slotIndex = indexOf(entry, position);
      break;
    }
    ++position;
  }
  // No slot carries the selected id, so the last one stands in. The check for empty slots also
  // keeps end() - 1 valid.
  if (!slot && !slots.empty()) {
    slot = &(slots.end() - 1)->second;
    slotIndex = indexOf(*slot, static_cast<std::int64_t>(slots.size()) - 1);
  }
  SceneMotionEntry source;
  source.ownerPlayerId = playerId;
  source.zone = SceneMotionZone::hand;
  if (!slot) {
    // Nothing of the hand is known any more: the card leaves the hand lane's last place.
    const auto* anchors = snapshot.anchorsByPlayerId.find(playerId);
    if (!anchors) return std::nullopt;
    const auto* counts = snapshot.perPlayerCounts.find(playerId);
    // At least one place, so that n - 1 is never negative: an unknown or zero hand count gives
    // place 0, a count of 5 gives place 4.
    const auto n = std::max<std::int64_t>(counts ? (*counts)[handCount] : 0, 1);
    source.id = sceneMotionAnonymousHandCardId(playerId, n - 1);
    source.slotKey = sceneMotionHandSlotKey(playerId, n - 1);
    source.visual = SceneMotionVisual::cardBack();
    source.rect = sceneMotionHandCardRect(anchors->handRect, snapshot.cardSize, n, false, n - 1);
    return source;
  }
  // Only the viewer's own card keeps its real id here. For another player the source gets the
  // anonymous id of its place, the same form the fallback above uses.
  source.id = viewer ? selectedId : sceneMotionAnonymousHandCardId(playerId, slotIndex);
  source.rect = slot->rect;
  // A slot key that is already a hand key stays. Any other, such as a prepared-hand key, is
  // replaced by the hand key of the same index.
  source.slotKey = startsWith(slot->slotKey, "hand:") ? *slot->slotKey : sceneMotionHandSlotKey(playerId, slotIndex);
  // The card's face is shown on the way if it belongs to the viewer or lands face up. Otherwise
  // the remembered slot's picture stays, so the flight shows no more than the table did.
  const bool faceUpDestination = !destination.visual.faceDown;
  source.visual = viewer || faceUpDestination ? flightVisualForEntry(destination) : slot->visual;
  source.handReveal = slot->handReveal;
  return source;
}

}  // namespace

// Pairs the two snapshots by card id: a publicly revealed Life entry flies when the same id is on
// the same owner's board next.
void addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context) {
  if (context.startPolicy != SceneMotionStartPolicy::normal) return;
  for (const auto& [id, life] : context.previous.entries) {
    if (!life.publicLifeReveal || context.handledOldIds.contains(id)) continue;
    const auto* board = context.next.entry(id);
    if (!board || board->zone != SceneMotionZone::board || board->ownerPlayerId != life.ownerPlayerId) continue;
    // A card already planned, or already in the air at either end, gets no second flight.
    if (context.handledNewIds.contains(board->id) || entryInActiveFlight(life, context) || entryInActiveFlight(*board, context)) continue;
    context.flights.push_back(boardArrivalFlight("public-life-board:" + life.ownerPlayerId + ":" + id, life, *board));
    context.handledOldIds.insert(id);
    context.handledNewIds.insert(board->id);
  }
}

// Counts the non-empty values over all keys and keeps the last one seen, which is the only one
// when the count is 1. Two chosen cards give none, as does an action with no choice at all.
std::optional<std::string> tw10058SingleSelectedId(const engine::GameAction& action) {
  std::optional<std::string> selected;
  int values = 0;
  for (const auto& [key, value] : action.selectedTargets) {
    if (value.empty()) continue;
    ++values;
    selected = value;
  }
  if (values != 1) return std::nullopt;
  // The pair card alone names no played card.
  if (action.selectedTargets.find(activePairCardKey) && action.selectedTargets.size() < 2) return std::nullopt;
  return selected;
}

// Tries the sources from the surest to the loosest: the remembered context when preferred, the
// selected id in the previous hand or prepared hand, then an anonymous hand card. The remembered
// context comes last when the snapshot offers nothing.
std::optional<SceneMotionEntry> tw10058SingleRevealHandSource(const SceneMotionSnapshot& previous,
                                                              const SceneMotionSnapshot& next,
                                                              const std::string& playerId,
                                                              const std::string& selectedId,
                                                              const SceneMotionEntry& destination,
                                                              bool preferRememberedContext,
                                                              const SceneTw10058MotionContexts& contexts) {
  if (preferRememberedContext) {
    if (auto remembered = rememberedSource(next, playerId, selectedId, destination, contexts)) return remembered;
  }
  if (const auto* entry = previous.entry(selectedId); entry && entry->ownerPlayerId == playerId &&
                                                      (entry->zone == SceneMotionZone::hand ||
                                                       entry->zone == SceneMotionZone::preparedHand)) {
    return *entry;
  }
  const auto hand = handEntriesBySlot(previous, playerId);
  std::vector<const SceneMotionEntry*> candidates;
  for (const auto* entry : hand) {
    if (entry->handReveal && entry->id == selectedId) candidates.push_back(entry);
  }
  if (candidates.empty()) {
    for (const auto& [id, entry] : previous.entries) {
      if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::preparedHand && id == selectedId) {
        candidates.push_back(&entry);
      }
    }
  }
  if (candidates.empty()) {
    for (const auto* entry : hand) {
      // Another player's hand can hold cards without their real ids, so the selected id matches
      // none of them and any anonymous card may stand for it.
      if (entry->id.starts_with("motion-hand:")) candidates.push_back(entry);
    }
  }
  // Of several candidates the last is taken: with three anonymous cards in hand, the third one
  // leaves.
  if (!candidates.empty()) return *candidates.back();
  return rememberedSource(next, playerId, selectedId, destination, contexts);
}

// Plans at most one flight per call, and only for a resolved pending effect whose action and
// acting player are both known.
void addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context,
                                              const SceneTw10058MotionContexts& contexts) {
  const auto& next = context.next;
  const auto& previous = context.previous;
  if (context.startPolicy != SceneMotionStartPolicy::normal) return;
  if (next.motionActionType != engine::GameActionType::resolvePendingEffect || !next.motionAction ||
      !next.motionActionPlayerId) {
    return;
  }
  const auto& player = *next.motionActionPlayerId;
  // A player flagged in the previous snapshot is searched for there first. One known only through
  // the remembered contexts makes the search start with those instead.
  const bool previouslyTw10058 = isTw10058Player(previous, player);
  if (!previouslyTw10058 && !contexts.contains(player)) return;
  const auto selectedId = tw10058SingleSelectedId(*next.motionAction);
  if (!selectedId) return;
  const auto* destination = next.entry(*selectedId);
  if (!destination || destination->ownerPlayerId != player || destination->zone != SceneMotionZone::board ||
      context.handledNewIds.contains(destination->id)) {
    return;
  }
  // A card that was on the board before has not just arrived, so it does not fly.
  if (const auto* before = previous.entry(*selectedId); before && before->zone == SceneMotionZone::board) return;
  const auto source =
      tw10058SingleRevealHandSource(previous, next, player, *selectedId, *destination, !previouslyTw10058, contexts);
  // The source id can be an anonymous hand id that differs from the destination's, so both ends
  // are checked here and both ids are marked as handled below.
  if (!source || context.handledOldIds.contains(source->id)) return;
  if (entryInActiveFlight(*source, context) || entryInActiveFlight(*destination, context)) return;
  auto flight = boardArrivalFlight("tw10-058-single-play:" + source->id + ":" + destination->id, *source, *destination);
  flight.sequenceGroupKey = visibleHandLikeSourceSequenceGroupKey(*source);
  context.flights.push_back(std::move(flight));
  context.handledOldIds.insert(source->id);
  context.handledNewIds.insert(destination->id);
}

}  // namespace zelk::online::game_scene::motion
