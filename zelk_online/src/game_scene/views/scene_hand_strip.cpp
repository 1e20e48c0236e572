/*
 * Computes the tiles, sizes and counts of the viewer's own hand strip from one input, without
 * keeping state between builds. Visible cards are put in order and numbered, and the reservation
 * layout then works out which slots arriving cards hold and which close up. From that come the
 * lane geometry and one tile for each card that is to be placed. A dragged card leaves the lane,
 * keeps its place in the drawing order or is drawn last, depending on the drag's state.
 */
#include "game_scene/views/scene_hand_strip.h"

#include <algorithm>
#include <charconv>

#include "game_scene/views/scene_badges.h"
#include "game_scene/views/scene_card_frame.h"

namespace zelk::online::game_scene::views {
namespace {

// The third part of "hand:<player>:<slot>"; none for any other key.
std::optional<std::int64_t> slotIndexOfKey(const std::string& key) {
  // "hand:p1:3" gives 3, and "hand:p1:3x" gives none because the whole part must be a number. The
  // player id must hold no colon, or the third part would no longer be the slot. Parts after the
  // third are ignored.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto colon = key.find(':', start);
    parts.push_back(key.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 3 || parts[0] != "hand") return std::nullopt;
  const std::string& text = parts[2];
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Cards whose movement began in another zone get no starting rectangle from it and are placed
// straight in their slot.
bool laneOriginZone(const SceneLaneMotionOrigin& origin) {
  return origin.zone == "hand" || origin.zone == "preparedHand";
}

}  // namespace

SceneHandReservationLayout::SceneHandReservationLayout(std::int64_t visibleCount, const std::string& playerId,
                                                       const std::vector<SceneHandArrivalReservation>& reservations,
                                                       const std::map<std::string, std::int64_t>& cardIndices) {
  for (const auto& reservation : reservations) {
    if (reservation.playerId != playerId) continue;
    std::optional<std::int64_t> index;
    if (reservation.cardId) {
      // A card that already shows is held at its present position, even if the key names another
      // slot. The key serves cards that are unknown or not in the lane; with neither source the
      // reservation is ignored.
      if (const auto known = cardIndices.find(*reservation.cardId); known != cardIndices.end()) index = known->second;
    }
    if (!index) index = slotIndexOfKey(reservation.slotKey);
    if (!index) continue;
    arrivalIndices.insert(*index);
    if (reservation.cardId) arrivalCardIds.insert(*reservation.cardId);
    // An active flight counts even at or beyond `visibleCount`, where it widens the lane below. A
    // pending one there enters just the general arrival sets, as it has no existing slot to close.
    if (reservation.active) {
      activeArrivalIndices.insert(*index);
      if (reservation.cardId) activeArrivalCardIds.insert(*reservation.cardId);
    } else if (*index < visibleCount) {
      pendingArrivalIndices.insert(*index);
      if (reservation.cardId) pendingArrivalCardIds.insert(*reservation.cardId);
      const bool cardShows = reservation.cardId && cardIndices.contains(*reservation.cardId);
      // A slot closes only if the flight does not hold it and its card is not among the visible
      // ones; closing it otherwise would take away room still in use.
      if (!reservation.holdsSlotWhilePending && !cardShows) collapsedIndices.insert(*index);
    }
  }
  // With 5 visible cards, slot 1 collapsed and an active arrival at 5, the count is first 4. Index
  // 5 then maps to visual index 4, which needs 5 places, so the count becomes 5. This must run
  // after the loop, when the collapsed set is complete.
  itemCount = std::max<std::int64_t>(0, visibleCount - static_cast<std::int64_t>(collapsedIndices.size()));
  for (const auto index : activeArrivalIndices) itemCount = std::max(itemCount, visualIndexFor(index) + 1);
}

std::int64_t SceneHandReservationLayout::visualIndexFor(std::int64_t index) const {
  // Counts the collapsed slots strictly below the index. With 1 and 3 collapsed, both 3 and 4 map
  // to 2: a collapsed slot shares the place of the one that closes over it.
  const auto below = std::distance(collapsedIndices.begin(), collapsedIndices.lower_bound(index));
  return index - static_cast<std::int64_t>(below);
}

bool SceneHandReservationLayout::isActiveVisualIndex(std::int64_t visualIndex) const {
  // Maps each active index forward, because a visual index can stand for more than one slot index
  // and has no single inverse.
  return std::ranges::any_of(activeArrivalIndices,
                             [&](std::int64_t index) { return visualIndexFor(index) == visualIndex; });
}

SceneLaneLayout sceneHandStripLaneLayout(SceneSize cardSize, double laneWidth, std::int64_t count) {
  return {SceneRect::fromLTWH(0, 0, laneWidth, cardSize.height), cardSize, count, cardSize.width, false};
}

std::optional<std::string> selfHandBadgeTargetId(const std::optional<std::string>& draggedId,
                                                 const std::vector<SceneHandCard>& visible,
                                                 const std::vector<SceneHandCard>& settled) {
  if (visible.empty()) return std::nullopt;
  if (!settled.empty()) return settled.back().instanceId;
  if (draggedId) return draggedId;
  return visible.back().instanceId;
}

ScenePlayerHandStripView scenePlayerHandStrip(const ScenePlayerHandStripInput& input) {
  ScenePlayerHandStripView view;
  view.height = input.cardSize.height;
  view.badgeScale = badgeScaleForCardSize({input.cardSize.width, input.cardSize.height});

  std::vector<SceneHandCard> visible;
  // Held-out cards go before positions are numbered, so the indices and reservations below count
  // just the cards that remain.
  for (auto& card : orderedHandCards(input.player.hand.vector(), input.localHandOrder)) {
    if (!input.heldOutCardIds.contains(card.instanceId)) visible.push_back(std::move(card));
  }
  std::map<std::string, std::int64_t> cardIndices;
  for (std::size_t i = 0; i < visible.size(); ++i) cardIndices.emplace(visible[i].instanceId, static_cast<std::int64_t>(i));
  const SceneHandReservationLayout reservations(static_cast<std::int64_t>(visible.size()), input.player.playerId,
                                                input.arrivalReservations, cardIndices);
  // Takes the larger count, so a running arrival the model does not yet count can already raise
  // the number.
  view.handCount = std::max(input.player.handCount, reservations.itemCount);
  // A running flight into an empty hand gives an item count of at least 1, so it passes this test
  // and gets a lane to land in. The empty strip is 1.6 card widths wide, 160 for a card of 100,
  // unless the lane is narrower.
  if (visible.empty() && reservations.itemCount == 0) {
    view.empty = true;
    view.width = std::min(input.laneWidth, 1.6 * input.cardSize.width);
    return view;
  }

  const auto& drag = input.handDrag;
  // Until the drag's visual is active, all three states below stay false and the card is laid out
  // like its neighbours.
  const bool visualActive = drag && drag->visualActive.value_or(false);
  const bool detached = visualActive && drag->laneMembership == SceneLaneMembership::detached;
  const bool inLane = visualActive && drag->laneMembership == SceneLaneMembership::inLane;
  const bool preservesOrder = inLane && drag->laneDepth == SceneLaneDepth::preserveOrder;
  const std::optional<std::string> draggedId =
      drag ? std::optional<std::string>(drag->payload.handCard ? drag->payload.handCard->instanceId : drag->payload.id)
           : std::nullopt;
  const auto isDragged = [&](const SceneHandCard& card) { return draggedId && *draggedId == card.instanceId; };

  std::vector<SceneHandCard> lane;
  for (const auto& card : visible) {
    if (!(detached && isDragged(card))) lane.push_back(card);
  }
  // The detached card gives up its place, so 5 items are spaced as 4 and the remaining cards close
  // the gap.
  view.laneCount = std::max<std::int64_t>(0, reservations.itemCount - (detached ? 1 : 0));
  const SceneLaneLayout layout = sceneHandStripLaneLayout(input.cardSize, input.laneWidth, view.laneCount);

  std::vector<SceneHandCard> settled;
  for (std::size_t i = 0; i < lane.size(); ++i) {
    // A card is unsettled if a flight names either its id or its position; the id alone would miss
    // flights whose card is unknown.
    if (!reservations.arrivalCardIds.contains(lane[i].instanceId) &&
        !reservations.isArrivalIndex(static_cast<std::int64_t>(i))) {
      settled.push_back(lane[i]);
    }
  }
  view.badgeTargetId = selfHandBadgeTargetId(draggedId, visible, settled);

  // The drag is in table coordinates and the tiles in strip coordinates: a left edge of 250 in a
  // lane that starts at 200 becomes 50.
  const SceneRect dragRect =
      drag ? drag->currentRect().translate(-input.laneRect.left, -input.laneRect.top) : SceneRect{};
  const auto selected = [&](const std::string& id) {
    return input.selectedHandInstanceId == id || input.revealCostCardIds.contains(id) ||
           input.trainingSelectedIds.contains(id);
  };
  const auto targetable = [&](const SceneHandCard& card) {
    return input.targetableIds.contains(card.instanceId) || (isDragged(card) && input.dragDropAvailable);
  };
  const auto originFor = [&](const std::string& id) -> const SceneLaneMotionOrigin* {
    const auto found = input.laneMotionOrigins.find(id);
    return found != input.laneMotionOrigins.end() && laneOriginZone(found->second) ? &found->second : nullptr;
  };

  std::vector<SceneHandCardTile>& tiles = view.tiles;
  std::vector<bool> emphasised;
  for (std::size_t i = 0; i < lane.size(); ++i) {
    const auto position = static_cast<std::int64_t>(i);
    const SceneHandCard& card = lane[i];
    const std::string& id = card.instanceId;
    // A pending arrival gets no tile at all, whereas an active one gets a tile marked hidden
    // further down.
    if (reservations.pendingArrivalCardIds.contains(id) || reservations.pendingArrivalIndices.contains(position)) {
      continue;
    }
    const bool followsDrag = preservesOrder && isDragged(card);
    // This card is added after the loop instead, so that it lies above the others.
    if (inLane && isDragged(card) && !followsDrag) continue;
    SceneHandCardTile tile;
    tile.card = card;
    tile.positionKey = "game-scene-hand-position-" + id;
    tile.followsDrag = followsDrag;
    if (followsDrag) {
      tile.rect = dragRect;
      tile.animate = false;
    } else {
      // The visual index skips collapsed slots, so cards to the right of one move left to fill it.
      const SceneRect slot = layout.rectForIndex(reservations.visualIndexFor(position));
      tile.rect = SceneRect::fromLTWH(slot.left, 0, input.cardSize.width, input.cardSize.height);
    }
    if (const auto* origin = originFor(id)) {
      tile.fromRect = origin->sourceRect.translate(-input.laneRect.left, -input.laneRect.top);
      tile.motionId = std::to_string(origin->ordinal);
      tile.elevated = true;
    }
    tile.hidden = input.hiddenCardIds.contains(id) || reservations.activeArrivalCardIds.contains(id) ||
                  reservations.activeArrivalIndices.contains(position);
    tile.showsCountBadge = view.badgeTargetId == id;
    tile.selected = selected(id);
    tile.targetable = targetable(card);
    tile.dragging = followsDrag;
    // A card still moving from its origin cannot be picked up.
    tile.draggable = !tile.elevated;
    if (const auto ordinal = input.selectionOrdinals.find(id); ordinal != input.selectionOrdinals.end()) {
      tile.selectionOrdinal = ordinal->second;
    }
    // Runs parallel to `tiles`: both must grow together, after the skips above, or the split below
    // would read another card's flag.
    emphasised.push_back(input.hoveredId == id || tile.selected || tile.targetable || followsDrag || tile.elevated);
    tiles.push_back(std::move(tile));
  }
  // Overlapping cards keep lane order, so a lifted card never covers its right-hand neighbour.
  if (!layout.hasOverlap() && tiles.size() > 1) {
    std::vector<SceneHandCardTile> plain;
    std::vector<SceneHandCardTile> raised;
    // Both groups keep their inner order, and later tiles are drawn on top: a, B, c, D with the
    // capitals raised becomes a, c, B, D.
    for (std::size_t i = 0; i < tiles.size(); ++i) (emphasised[i] ? raised : plain).push_back(std::move(tiles[i]));
    tiles = std::move(plain);
    tiles.insert(tiles.end(), std::make_move_iterator(raised.begin()), std::make_move_iterator(raised.end()));
  }

  // Added after the split so that the dragged card stays last and on top. It uses the drag's own
  // copy of the card, so a drag without a hand card adds nothing here.
  if (inLane && !preservesOrder && drag->payload.handCard) {
    const SceneHandCard& card = *drag->payload.handCard;
    SceneHandCardTile tile;
    tile.card = card;
    tile.positionKey = "game-scene-hand-position-" + card.instanceId;
    tile.rect = dragRect;
    // The rectangle already follows the pointer on each build; gliding towards it would make the
    // card lag.
    tile.animate = false;
    tile.dragging = true;
    tile.draggable = true;
    tile.showsCountBadge = view.badgeTargetId == card.instanceId;
    tile.selected = input.selectedHandInstanceId == card.instanceId;
    tile.targetable = input.targetableIds.contains(card.instanceId) || input.dragDropAvailable;
    if (const auto ordinal = input.selectionOrdinals.find(card.instanceId); ordinal != input.selectionOrdinals.end()) {
      tile.selectionOrdinal = ordinal->second;
    }
    tiles.push_back(std::move(tile));
  }
  // The strip fills at least the lane, and grows beyond it when the laid-out cards need more.
  view.width = std::max(input.laneWidth, layout.visualWidth());
  return view;
}

}  // namespace zelk::online::game_scene::views
