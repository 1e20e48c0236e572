/*
 * Turns the hand of another seat into placed cards, as plain functions from an input record to a
 * view record without shared state. Both first let the arrival reservations settle how many slots
 * the strip needs, then lay those slots out across the lane, and last decide for each slot whether
 * it is hidden while a card is moving. The opponent's strip works from a count and a few revealed
 * cards, the local one from the full hand.
 */
#include "game_scene/views/scene_hand_strip_others.h"

#include <algorithm>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/views/scene_badges.h"

namespace zelk::online::game_scene::views {

SceneOpponentHandStripView sceneOpponentHandStrip(const SceneOpponentHandStripInput& input) {
  SceneOpponentHandStripView view;
  view.height = input.cardSize.height;
  view.badgeScale = badgeScaleForCardSize({input.cardSize.width, input.cardSize.height});
  view.handCount = input.player.handCount;
  const std::string& playerId = input.player.playerId;
  // The slots must hold every reveal even when the count lags behind: a count of 2 with 3 reveals
  // gives 3. The cast is needed because std::max takes two values of one type.
  const SceneHandReservationLayout reservations(
      std::max(input.player.handCount, static_cast<std::int64_t>(input.handReveals.size())), playerId,
      input.arrivalReservations);
  // Capped before the layout, so the spacing is worked out for the slots really shown: 23 items
  // are laid out as 20.
  const std::int64_t shown = std::min(reservations.itemCount, sceneOpponentHandMaximumShownSlots);
  const auto revealsByIndex = publicHandRevealsByIndex(input.handReveals, shown);
  const SceneLaneLayout layout = sceneHandStripLaneLayout(input.cardSize, input.laneWidth, shown);
  view.width = layout.visualWidth();

  // The layout supplies only the left edge; the top is 0 and the size is the card's own.
  const auto slotRect = [&](std::int64_t slot) {
    const SceneRect rect = layout.rectForIndex(slot);
    return SceneRect::fromLTWH(rect.left, 0, input.cardSize.width, input.cardSize.height);
  };
  // Two separate reasons to hide a slot. A motion's slot key hides it unless the slot belongs to
  // an arrival, in which case only the reservation decides.
  const auto hidden = [&](std::int64_t slot) {
    if (input.hiddenSlotKeys.contains(motion::sceneMotionHandSlotKey(playerId, slot)) && !reservations.isArrivalIndex(slot)) {
      return true;
    }
    return reservations.isActiveVisualIndex(slot);
  };
  for (std::int64_t slot = 0; slot < shown; ++slot) {
    // Revealed slots are left to the second loop. With 5 slots and reveals at 1 and 3 the order
    // becomes 0, 2, 4, 1, 3, so a position's place in the vector is not its slot.
    if (revealsByIndex.contains(slot)) continue;
    const std::string number = std::to_string(slot);
    view.positions.push_back({.slot = slot,
                          .positionKey = "game-scene-opponent-hand-position-back-" + number,
                          .frameKey = "game-scene-opponent-hand-back-" + number,
                          .hoverKey = "game-scene-hover-opponent-hand-back-" + number,
                          .rect = slotRect(slot),
                          .hidden = hidden(slot)});
  }
  for (const auto& [slot, reveal] : revealsByIndex) {
    // Backs are keyed by slot number, revealed cards by instance id, so the keys of a revealed
    // card follow it when its slot changes.
    const std::string& id = reveal.card.instanceId;
    view.positions.push_back({.slot = slot,
                          .reveal = reveal,
                          .positionKey = "game-scene-opponent-hand-position-" + id,
                          .frameKey = "game-scene-public-reveal-hand-" + id,
                          .hoverKey = "game-scene-hover-public-reveal-hand-" + id,
                          .selectedHaloKey = "game-scene-selected-public-reveal-hand-" + id,
                          .rect = slotRect(slot),
                          .hidden = hidden(slot),
                          .selected = input.trainingSelectedIds.contains(id)});
  }
  if (reservations.itemCount > 0) {
    // Starts at the last shown slot and steps left past slots with an active arrival: with 5 slots
    // and 3 and 4 active, the badge sits on 2. If all are active it stays on slot 0.
    std::int64_t badge = std::max<std::int64_t>(0, shown - 1);
    while (badge > 0 && reservations.isActiveVisualIndex(badge)) --badge;
    view.badgeSlot = badge;
    view.badgeRect = slotRect(badge);
  }
  return view;
}

SceneLocalSelfHandStripView sceneLocalSelfHandStrip(const SceneLocalSelfHandStripInput& input) {
  SceneLocalSelfHandStripView view;
  const std::string& playerId = input.player.playerId;
  view.stripKey = "game-scene-local-visible-hand-" + playerId;
  view.height = input.cardSize.height;
  view.badgeScale = badgeScaleForCardSize({input.cardSize.width, input.cardSize.height});
  const auto& hand = input.player.hand.vector();
  view.handCount = static_cast<std::int64_t>(hand.size());
  std::map<std::string, std::int64_t> cardIndices;
  // emplace keeps the first index should an id occur twice.
  for (std::size_t i = 0; i < hand.size(); ++i) cardIndices.emplace(hand[i].instanceId, static_cast<std::int64_t>(i));
  const SceneHandReservationLayout reservations(view.handCount, playerId, input.arrivalReservations, cardIndices);
  // No cap here, unlike the opponent's strip.
  const SceneLaneLayout layout = sceneHandStripLaneLayout(input.cardSize, input.laneWidth, reservations.itemCount);
  view.width = layout.visualWidth();

  for (std::size_t i = 0; i < hand.size(); ++i) {
    const auto slot = static_cast<std::int64_t>(i);
    const SceneHandCard& card = hand[i];
    const std::string& id = card.instanceId;
    // A pending card gets no tile at all, while an active one below gets a hidden tile that holds
    // its place. Both ids and indices are checked, as a reservation layout keeps a set of each.
    if (reservations.pendingArrivalCardIds.contains(id) || reservations.pendingArrivalIndices.contains(slot)) continue;
    SceneHandCardTile tile;
    tile.card = card;
    tile.positionKey = "game-scene-local-visible-hand-position-" + id;
    // Placement uses the visual index, which can differ from the hand index because of
    // reservations. The hidden key further down is built from the hand index.
    const SceneRect rect = layout.rectForIndex(reservations.visualIndexFor(slot));
    tile.rect = SceneRect::fromLTWH(rect.left, 0, input.cardSize.width, input.cardSize.height);
    if (reservations.activeArrivalCardIds.contains(id) || reservations.activeArrivalIndices.contains(slot)) {
      tile.hidden = true;
    } else {
      tile.hidden = input.hiddenSlotKeys.contains(motion::sceneMotionHandSlotKey(playerId, slot)) && !reservations.isArrivalIndex(slot);
    }
    tile.selected = input.trainingSelectedIds.contains(id);
    tile.actionsEnabled = input.trainingSelectable;
    tile.tapEnabled = true;
    view.tiles.push_back(std::move(tile));
  }
  // Goes to the last tile made, not to the last card: if the fifth of 5 cards is pending, the
  // fourth carries the badge. Without tiles no badge is flagged.
  if (!view.tiles.empty()) view.tiles.back().showsCountBadge = true;
  return view;
}

}  // namespace zelk::online::game_scene::views
