/*
 * Turns one public second hand into view data: the strip's size, and for each slot its keys, rect,
 * optional start for an entrance and either a back or a card tile. It keeps no state, so the
 * result depends on the input alone. One test decides whether a slot's card counts as shown, and
 * both the position identity and the choice of face use it, so the two agree.
 */
#include "game_scene/views/scene_second_hand_strip_public.h"

#include <algorithm>

#include "game_scene/motion/motion_keys.h"

namespace zelk::online::game_scene::views {
namespace {

bool lifeZone(const ScenePublicSecondHand& secondHand) {
  return secondHand.reservation.zone == engine::RevealedCardsReservationZone::life;
}

// Having a card is not enough: in a Life second hand a card with sourceLifeFaceUp set still counts
// as not shown, so its slot gets a back and an identity made from an index.
bool showsCard(const ScenePublicSecondHand& secondHand, const ScenePublicSecondHandSlot& slot) {
  return slot.card && !(lifeZone(secondHand) && slot.card->sourceLifeFaceUp);
}

}  // namespace

std::string publicSecondHandPositionIdentity(const ScenePublicSecondHand& secondHand,
                                             const ScenePublicSecondHandSlot& slot) {
  if (showsCard(secondHand, slot)) return slot.card->instanceId;
  if (lifeZone(secondHand)) return "source-" + std::to_string(slot.sourceIndex);
  return "slot-" + std::to_string(slot.index);
}

std::string publicSecondHandContentKeyValue(const ScenePublicSecondHand& secondHand,
                                            const ScenePublicSecondHandSlot& slot) {
  // Unlike the position identity, this key ignores the card, so it stays the same when a card
  // appears in the slot.
  const std::string owner = secondHand.ownerPlayerId + "-" + secondHand.pendingEffectId + "-";
  if (lifeZone(secondHand)) return "game-scene-public-second-hand-source-" + owner + std::to_string(slot.sourceIndex);
  return "game-scene-public-second-hand-slot-" + owner + std::to_string(slot.index);
}

ScenePublicSecondHandStripView scenePublicSecondHandStrip(const ScenePublicSecondHandStripInput& input) {
  const ScenePublicSecondHand& secondHand = input.secondHand;
  const auto& slots = secondHand.slots.vector();
  ScenePublicSecondHandStripView view;
  view.stripKey = "game-scene-public-second-hand-opponent";
  view.height = input.cardSize.height;
  const SceneLaneLayout layout =
      sceneHandStripLaneLayout(input.cardSize, input.laneWidth, static_cast<std::int64_t>(slots.size()));
  view.width = std::max(input.laneWidth, layout.visualWidth());
  for (const auto& slot : slots) {
    ScenePublicSecondHandSlotView placed;
    placed.slotIndex = slot.index;
    const std::string identity = publicSecondHandPositionIdentity(secondHand, slot);
    placed.positionKey = "game-scene-public-second-hand-position-" + identity;
    placed.contentKey = publicSecondHandContentKeyValue(secondHand, slot);
    // The slot's own index picks its place in the lane; the vector's order only sets the order of
    // the positions. Only the left edge is taken from the layout.
    const SceneRect rect = layout.rectForIndex(slot.index);
    placed.rect = SceneRect::fromLTWH(rect.left, 0, input.cardSize.width, input.cardSize.height);
    // Zone none is not Life, so with a card present the identity in motionId is the card's
    // instance id.
    if (input.revealSourceRect && secondHand.reservation.zone == engine::RevealedCardsReservationZone::none &&
        slot.card) {
      placed.fromRect = input.revealSourceRect;
      placed.motionId = secondHand.ownerPlayerId + ":" + secondHand.pendingEffectId + ":" + identity;
    }
    // The slot key can hide a slot that has no card; the instance id works only where there is
    // one.
    placed.hidden = input.hiddenSlotKeys.contains(motion::sceneMotionPublicSecondHandSlotKey(
                        secondHand.ownerPlayerId, secondHand.pendingEffectId, slot.index)) ||
                    (slot.card && input.hiddenCardIds.contains(slot.card->instanceId));
    placed.showsBack = !showsCard(secondHand, slot);
    const std::string number = std::to_string(slot.index);
    placed.backFrameKey = "game-scene-public-second-hand-back-" + number;
    placed.backHoverKey = "game-scene-hover-public-second-hand-back-" + number;
    if (!placed.showsBack) {
      const std::string& id = slot.card->instanceId;
      SceneSecondHandCardTile tile;
      tile.card = *slot.card;
      tile.frameKey = "game-scene-public-second-hand-card-" + id;
      tile.hoverKey = "game-scene-hover-public-second-hand-" + id;
      tile.selectedKey = "game-scene-selected-public-second-hand-" + id;
      tile.targetableKey = "game-scene-targetable-public-second-hand-" + id;
      tile.frameInteractive = true;
      tile.rect = placed.rect;
      placed.tile = std::move(tile);
    }
    view.positions.push_back(std::move(placed));
  }
  return view;
}

}  // namespace zelk::online::game_scene::views
