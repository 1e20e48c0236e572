/*
 * Turns one ScenePlaymatBoardInput into what the layers of one player's side of the board draw:
 * combat power, the DON!! count, deck, trash and Life piles, board cards, and DON!! in the cost
 * area or attached to cards. scenePlaymatGivenInput strips what a board may not act on; the other
 * functions do not call it and take the input as it comes. They read the input without changing it
 * and share small helpers for the drag, the selected ids and the Life targets. Lane membership
 * splits a cost DON!! drag: detached DON!! leave the lane input, while moved in-lane ones form a
 * dragged group.
 */
#include "game_scene/views/scene_playmat_board.h"

#include <algorithm>
#include <map>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/scene_don_order.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene::views {
namespace {

std::int64_t attachedCount(const SceneBoardCard& card) { return static_cast<std::int64_t>(card.attachedDonIds.size()); }

// Gives a copy of the first deckTop reveal; later ones are ignored.
std::optional<ScenePublicCardReveal> deckTopReveal(const ScenePlaymatBoardInput& input) {
  for (const auto& reveal : input.publicCardReveals) {
    if (reveal.zone == engine::PublicCardRevealZone::deckTop) return reveal;
  }
  return std::nullopt;
}

// lifeTargetIds is read by Life index and may be shorter than the Life pile. An index out of range
// and an empty entry both give an empty string, which means no target, so callers test empty()
// before they use the id.
std::string lifeTargetAt(const ScenePlaymatBoardInput& input, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= input.lifeTargetIds.size()) return {};
  return input.lifeTargetIds[static_cast<std::size_t>(index)];
}

// The drag state can carry other kinds of payload. dragDetached, draggedDonIds and the dragged
// group all go through this check, so a drag of another kind takes no DON!! out of the lane.
bool costDonDrag(const ScenePlaymatBoardInput& input) {
  return input.costDonDragState && input.costDonDragState->payload.kind == SceneDragItemKind::costDon;
}

bool dragDetached(const ScenePlaymatBoardInput& input) {
  return costDonDrag(input) && input.costDonDragState->laneMembership == SceneLaneMembership::detached;
}

std::vector<std::string> draggedDonIds(const ScenePlaymatBoardInput& input) {
  return costDonDrag(input) ? input.costDonDragState->payload.donIds() : std::vector<std::string>{};
}

}  // namespace

// Works on its own copy, so the caller's input stays as it was. Fields not named here, such as
// selection and hiddenCardIds, pass through unchanged.
ScenePlaymatBoardInput scenePlaymatGivenInput(ScenePlaymatBoardInput input) {
  if (input.isOpponent) {
    input.donDeckTargetable = false;
    input.trainingBoardDragEnabled = false;
    input.localDonOrder.clear();
    // With no drag state costDonDrag is false, so no DON!! leaves the opponent's lane and no
    // dragged group is made for it.
    input.costDonDragState.reset();
    input.costDonDragDropAvailable = false;
    input.attackSourceInstanceId.reset();
    // Only the whole-deck training id reaches the opponent's deck.
    std::erase_if(input.targetableDeckIds, [](const std::string& id) { return id != sceneTrainingDeckId; });
  }
  // An opponent's board loses viewerBoard even if the caller set it. A board that is not the
  // opponent's but has viewerBoard off loses these fields too, yet keeps its DON!! order and drag
  // state.
  if (input.isOpponent || !input.viewerBoard) {
    input.viewerBoard = false;
    input.showCostAreaSelector = false;
    input.costAreaSelected = false;
    input.restDonThenPowerIds.clear();
    input.laneMotionOrigins.clear();
  }
  return input;
}

// ---- battle power

std::int64_t scenePowerLabelTotal(const SceneBoardCard& card) {
  std::int64_t total = 0;
  for (const auto& label : card.effectLabels) {
    if (label.kind != engine::CardEffectLabelKind::power) continue;
    std::string text = label.text;
    // The plus signs go before the text is parsed, and text that gives no whole number adds 0
    // instead of spoiling the total. Labels "+2000" and "+1000" give 3000.
    std::erase(text, '+');
    total += detail::wholeNumber(detail::trimmed(text)).value_or(0);
  }
  return total;
}

// The pointer goes into player and must not outlive it. With isLeader set but another id than the
// leader's, the search goes on to the characters. The stage is not searched, so its id gives null.
const SceneBoardCard* sceneCombatCard(const ScenePlayerView& player, const std::string& instanceId, bool isLeader) {
  if (isLeader && player.leader.instanceId == instanceId) return &player.leader;
  const auto found = std::ranges::find(player.characters, instanceId, &SceneBoardCard::instanceId);
  return found == player.characters.end() ? nullptr : &*found;
}

std::optional<std::int64_t> sceneCombatPowerFor(const ScenePlaymatBoardInput& input, const std::string& instanceId,
                                                bool isLeader, const std::string& playerId) {
  const ScenePlayerView* owner = input.player.playerId == playerId        ? &input.player
                                 : input.otherPlayer.playerId == playerId ? &input.otherPlayer
                                                                          : nullptr;
  // An id that matches neither player gives no power at all, which callers can tell apart from a
  // power of 0.
  if (owner == nullptr) return std::nullopt;
  const SceneBoardCard* card = sceneCombatCard(*owner, instanceId, isLeader);
  if (card == nullptr) return std::nullopt;
  const bool ownersTurn = input.activePlayerId == owner->playerId;
  // Attached DON!! add 1000 each in the owner's turn only, while power labels count in both turns.
  // A card with base 5000, two DON!! and a "+1000" label has 8000 in its owner's turn and 6000 in
  // the other player's.
  return card->basePower + (ownersTurn ? 1000 * attachedCount(*card) : 0) + scenePowerLabelTotal(*card);
}

std::optional<SceneCombatPowerDisplay> sceneCombatPowerDisplay(const ScenePlaymatBoardInput& input) {
  if (!input.combat) return std::nullopt;
  const auto& combat = *input.combat;
  // Both roles are seen from input.player, so the same combat gives the attacker's power on one
  // board and the target's power on the other.
  const bool attacking = combat.attackerPlayerId == input.player.playerId;
  const bool defending = combat.defenderPlayerId == input.player.playerId;
  if (!attacking && !defending) return std::nullopt;
  const auto shown = attacking
                         ? sceneCombatPowerFor(input, combat.attackerInstanceId, combat.attackerIsLeader, input.player.playerId)
                         : sceneCombatPowerFor(input, combat.targetInstanceId, combat.targetIsLeader, input.player.playerId);
  // If the card to show is not found on its owner's board, there is no display, rather than one
  // with a power of 0.
  if (!shown) return std::nullopt;
  const auto attacker =
      sceneCombatPowerFor(input, combat.attackerInstanceId, combat.attackerIsLeader, combat.attackerPlayerId);
  const auto defender = sceneCombatPowerFor(input, combat.targetInstanceId, combat.targetIsLeader, combat.defenderPlayerId);
  // Only the defending board can be losing, and a tie counts: 6000 against a defender's 6000 is
  // losing, 5000 against 6000 is not. If the attacker's card is not found the flag stays false.
  const bool losing = !attacking && attacker && defender && *attacker >= *defender;
  return SceneCombatPowerDisplay{.power = *shown, .losing = losing};
}

// ---- cost-area DON!!

std::set<std::string> scenePlaymatSelectedDonIds(const ScenePlaymatBoardInput& input) {
  // The set joins three sources, so a DON!! that is both selected and pending is held once.
  std::set<std::string> ids(input.selection.selectedDonIds.begin(), input.selection.selectedDonIds.end());
  ids.insert(input.trainingSelectedDonIds.begin(), input.trainingSelectedDonIds.end());
  ids.insert(input.pendingSelectedDonIds.begin(), input.pendingSelectedDonIds.end());
  return ids;
}

std::string sceneCostDonCountLabel(const ScenePlaymatBoardInput& input) {
  const auto& area = input.player.costArea;
  // Only selected ids that are in the cost area count, so a selected DON!! attached to a card does
  // not raise the number.
  const auto selected = std::ranges::count_if(input.selection.selectedDonIds, [&](const std::string& id) {
    return std::ranges::find(area, id, &SceneDonView::id) != area.end();
  });
  // One selected DON!! is not enough to replace the active/total form, and the opponent's board
  // keeps that form whatever is selected.
  if (!input.isOpponent && selected > 1) return std::to_string(selected);
  const auto active = std::ranges::count_if(area, [](const SceneDonView& don) { return !don.rested; });
  std::int64_t total = attachedCount(input.player.leader) + static_cast<std::int64_t>(area.size());
  for (const auto& character : input.player.characters) total += attachedCount(character);
  if (input.player.stage) total += attachedCount(*input.player.stage);
  // The first number covers the cost area alone, the second also the DON!! attached to leader,
  // characters and stage. Six in the area with two rested, one on the leader and two on a
  // character give "4/9".
  return std::to_string(active) + "/" + std::to_string(total);
}

// ---- piles

SceneDeckPile scenePlaymatDeckPile(const ScenePlaymatBoardInput& input) {
  const auto layout = input.layout();
  const std::string& playerId = input.player.playerId;
  const std::string side = input.side();
  // The offset can be negative, so the sum is held at 0 or above. A deck of 40 with an offset of
  // -2 shows 38, and a preview of 3 then makes pile.count 41.
  const int shownCount = static_cast<int>(std::max<std::int64_t>(0, input.player.deckCount + input.deckCountOffset));
  SceneDeckPile pile;
  pile.count = input.topDeckPreviewCount > 0 ? shownCount + input.topDeckPreviewCount : shownCount;
  // The rectangle depends on the count, so the count must be final here. All the variants below
  // share this rectangle.
  pile.rect = sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::deck, input.isOpponent), pile.count, layout.scale());
  // A preview returns before selection, reveals and targets are read, so those fields keep their
  // defaults while it lasts.
  if (input.topDeckPreviewCount > 0) {
    pile.variant = SceneDeckPileVariant::topDeckPreview;
    pile.hoverKey = "game-scene-hover-local-top-deck-" + playerId;
    pile.topKey = "game-scene-local-top-deck-back-" + playerId;
    return pile;
  }
  pile.selected = input.deckSelectedForTraining;
  if (pile.selected) pile.selectedKey = "game-scene-selected-training-deck";
  pile.reveal = deckTopReveal(input);
  if (!pile.reveal) {
    pile.variant = SceneDeckPileVariant::back;
    pile.hoverKey = "game-scene-hover-" + side + "-deck";
    // With no card revealed, the front id stands for the whole deck and further ids are not used.
    // Training mode keeps the tap id but drops the targetable mark and its key.
    if (!input.targetableDeckIds.empty()) {
      const std::string& target = input.targetableDeckIds.front();
      pile.tapTargetId = target;
      pile.targetable = !input.trainingMode;
      if (pile.targetable) pile.targetableKey = "game-scene-targetable-deck-" + target;
    }
    return pile;
  }
  pile.variant = SceneDeckPileVariant::publicReveal;
  pile.tileKey = "game-scene-public-reveal-deck-" + playerId;
  pile.hoverKey = "game-scene-hover-public-reveal-deck-" + playerId;
  const std::string& revealed = pile.reveal->card.instanceId;
  // A revealed top card is a target only under its own instance id, unlike the back variant, which
  // takes whichever id is in front. The tap id depends on this check alone, so it is set in
  // training mode too.
  const bool held = containsId(input.targetableDeckIds, revealed);
  pile.targetable = !input.trainingMode && held;
  if (!input.trainingMode) pile.targetableKey = "game-scene-targetable-deck-" + revealed;
  if (held) pile.tapTargetId = revealed;
  return pile;
}

SceneDonDeckPile scenePlaymatDonDeckPile(const ScenePlaymatBoardInput& input) {
  const auto layout = input.layout();
  const int count = static_cast<int>(std::max<std::int64_t>(0, input.player.donDeckCount));
  // In training mode a tap is taken even when the DON!! deck is no target, but a secondary tap
  // still needs donDeckTargetable.
  return {.count = count,
          .rect = sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::donDeck, input.isOpponent), count, layout.scale()),
          .selected = input.donDeckSelectedForTraining,
          .targetable = input.donDeckTargetable,
          .tap = input.donDeckTargetable || input.trainingMode,
          .secondaryTap = input.donDeckTargetable,
          .topHidden = input.hiddenSlotKeys.contains(motion::sceneMotionDonDeckSlotKey(input.player.playerId))};
}

SceneRect scenePlaymatTrashPileRect(const ScenePlaymatBoardInput& input) {
  const auto layout = input.layout();
  // Counts the whole trash, hidden cards included, just as sceneTrashTile does for layoutCount, so
  // rectangle and card height stay matched while cards fly in.
  return sceneCardPileRect(layout.zoneRect(ScenePlaymatZone::trash, input.isOpponent),
                           static_cast<std::int64_t>(input.player.trash.size()), layout.scale());
}

// ---- Life

SceneLifeTap sceneLifeTapForIndex(const ScenePlaymatBoardInput& input, int index) {
  // A target wins over a pending choice. With one target id at index 0 and a choice pending, index
  // 0 gives target and index 1 gives rejectChoice; with no choice pending, index 1 gives none.
  if (!lifeTargetAt(input, index).empty()) return SceneLifeTap::target;
  return input.lifeChoicePending ? SceneLifeTap::rejectChoice : SceneLifeTap::none;
}

std::vector<SceneLifeSlot> scenePlaymatLifeSlots(const ScenePlaymatBoardInput& input) {
  const auto& player = input.player;
  const std::int64_t count = std::max<std::int64_t>(0, player.lifeCount);
  // Holds pointers into input.publicCardReveals, which does not change during the call. A later
  // reveal with the same index replaces the earlier one, and an index outside the Life count is
  // never looked up.
  std::map<std::int64_t, const ScenePublicCardReveal*> reveals;
  for (const auto& reveal : input.publicCardReveals) {
    if (reveal.zone == engine::PublicCardRevealZone::life && reveal.index) reveals[*reveal.index] = &reveal;
  }
  const auto rects = input.layout().lifeRects(count, input.isOpponent);
  std::vector<SceneLifeSlot> lifeSlots;
  // Slots run from the highest Life index down, in step with the rectangles: with a count of 5,
  // index 4 takes rects[0] and index 0 takes rects[4]. This relies on lifeRects giving one
  // rectangle for each card.
  for (std::int64_t i = count - 1; i >= 0; --i) {
    const int index = static_cast<int>(i);
    SceneLifeSlot slot{.index = index, .rect = rects[static_cast<std::size_t>(count - 1 - i)]};
    const std::string target = lifeTargetAt(input, index);
    // Runs only for a non-empty target, so an empty id is never looked up or stored. Revealed and
    // other cards share it and are marked alike. In training mode targetable is off, but targetId
    // and the selection are still set.
    const auto marked = [&] {
      slot.targetId = target;
      slot.selected = input.selectedLifeIds.contains(target);
      if (const auto ordinal = input.selectionOrdinals.find(target); ordinal != input.selectionOrdinals.end()) {
        slot.selectionOrdinal = ordinal->second;
      }
      slot.targetable = !input.trainingMode;
    };
    // A public reveal wins over the Life entry, so a reserved or face-down card shows its revealed
    // face. Without a target its tap keeps the default, even while a choice is pending.
    if (const auto reveal = reveals.find(i); reveal != reveals.end()) {
      slot.kind = SceneLifeSlotKind::publicReveal;
      slot.key = "game-scene-public-reveal-life-" + player.playerId + "-" + std::to_string(i);
      slot.hoverKey = "game-scene-hover-public-reveal-life-" + player.playerId + "-" + std::to_string(i);
      slot.card = reveal->second->card;
      if (!target.empty()) {
        marked();
        slot.tap = SceneLifeTap::target;
      }
    } else {
      // The list may hold fewer entries than lifeCount; the rest are drawn face down. With a count
      // of 5 and three entries, indexes 3 and 4 are face down.
      const SceneLifeCard& life = static_cast<std::size_t>(i) < player.life.size()
                                      ? player.life[static_cast<std::size_t>(i)]
                                      : SceneLifeCard::faceDown();
      slot.kind = life.reserved ? SceneLifeSlotKind::reserved
                  : life.card   ? SceneLifeSlotKind::known
                                : SceneLifeSlotKind::faceDown;
      slot.key = "game-scene-life-" + input.side() + "-" + std::to_string(i);
      slot.hoverKey = "game-scene-hover-life-" + input.side() + "-" + std::to_string(i);
      slot.card = life.card;
      // A reserved card takes neither mark nor tap, even if lifeTargetIds has an id at its index.
      if (!life.reserved) {
        if (!target.empty()) marked();
        slot.tap = sceneLifeTapForIndex(input, index);
      }
    }
    // A face-down card has no instance id to match, so the two keys made from player and index are
    // what can hide it.
    slot.hidden = (slot.card && input.hiddenCardIds.contains(slot.card->instanceId)) ||
                  input.hiddenLifeKeys.contains(motion::sceneMotionLifeKey(player.playerId, i)) ||
                  input.hiddenSlotKeys.contains(motion::sceneMotionLifeSlotKey(player.playerId, i));
    lifeSlots.push_back(std::move(slot));
  }
  return lifeSlots;
}

// ---- the layers below the piles

SceneBoardCardLayerInput scenePlaymatBoardCardLayerInput(const ScenePlaymatBoardInput& input) {
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // new field has to be added at its own place here.
  SceneBoardCardLayerInput layer{.player = input.player,
                                 .isOpponent = input.isOpponent,
                                 .boardRect = input.boardRect,
                                 .mirrored = input.isOpponent,
                                 .scale = input.scale(),
                                 .duration = input.cardFlightDuration,
                                 .selection = input.selection,
                                 .selectionOrdinals = input.selectionOrdinals,
                                 .targetableIds = input.targetableCardIds,
                                 .selectedIds = input.selectedCardIds,
                                 .nonLiftingSelectedIds = input.nonLiftingMandatorySourceIds,
                                 .alertHaloIds = input.mandatorySourceIds,
                                 .trainingControls = input.trainingMode,
                                 .trainingDragAllowed = input.trainingBoardDragEnabled,
                                 .hiddenIds = input.hiddenCardIds,
                                 .laneMotionOrigins = input.laneMotionOrigins,
                                 .attackingCardId = input.attackSourceInstanceId,
                                 .hoveredId = input.hoveredId};
  // Goes into the layer's own set, on top of hiddenCardIds, and leaves the input as it was.
  if (input.hiddenBoardInstanceId) layer.hiddenIds.insert(*input.hiddenBoardInstanceId);
  return layer;
}

SceneCostDonLayerInput scenePlaymatCostDonLayerInput(const ScenePlaymatBoardInput& input) {
  const auto dragged = draggedDonIds(input);
  const bool detached = dragDetached(input);
  std::vector<SceneDonView> lane = orderedSceneDonViews(input.player.costArea, input.localDonOrder);
  // Detached DON!! leave before the slots are counted, so the others close the gap: five DON!!
  // with two detached make three slots. DON!! dragged inside the lane keep their slots.
  if (detached) std::erase_if(lane, [&](const SceneDonView& don) { return containsId(dragged, don.id); });
  std::optional<SceneCostDonDrag> drag;
  // Filled for a drag of any kind; its costDonDrag flag tells whether the payload is cost DON!!.
  // An unset visualActive counts as not shown.
  if (input.costDonDragState) {
    const auto& state = *input.costDonDragState;
    const auto delta = state.dragDelta();
    drag = SceneCostDonDrag{.visualShown = state.visualActive.value_or(false),
                            .costDonDrag = costDonDrag(input),
                            .leftLaneOrReordered = state.hasLeftLane || state.hasReordered,
                            .payloadDonIds = state.payload.donIds(),
                            .delta = QPointF(delta.dx, delta.dy)};
  }
  std::set<std::string> hidden = input.hiddenDonIds;
  if (detached) hidden.insert(dragged.begin(), dragged.end());
  // Needs the lane after the detached DON!! are gone and before it is moved into the result, where
  // its size could no longer be relied on.
  const auto slotRects = input.layout().costAreaRects(static_cast<std::int64_t>(lane.size()), input.isOpponent);
  return SceneCostDonLayerInput{.playerId = input.player.playerId,
                                .isOpponent = input.isOpponent,
                                .boardRect = input.boardRect,
                                .mirrored = input.isOpponent,
                                .donViews = std::move(lane),
                                .slotRects = slotRects,
                                .scale = input.scale(),
                                .selectedDonIds = scenePlaymatSelectedDonIds(input),
                                .duration = input.cardFlightDuration,
                                .targetableDonIds = input.targetableDonIds,
                                .choiceDonIds = input.donStateChoiceIds,
                                .trainingDonIds = input.trainingCostDonIds,
                                .tapOnlyDonIds = input.restDonThenPowerIds,
                                .dragDropAvailable = input.costDonDragDropAvailable,
                                .drag = drag,
                                .hiddenDonIds = std::move(hidden),
                                .poseIntents = input.donPoseAnimationIntents,
                                .activeMoves = input.donMoves,
                                .reflowRects = input.costLaneReflowRects,
                                .laneMotionOrigins = input.laneMotionOrigins,
                                .lastRects = input.laneMotionCurrentRects,
                                .draggedDonIds = std::set<std::string>(dragged.begin(), dragged.end()),
                                .costAreaSelectable = input.showCostAreaSelector,
                                .hoveredId = input.hoveredId};
}

std::vector<SceneAttachedDonLaneInput> scenePlaymatAttachedDonLanes(const ScenePlaymatBoardInput& input) {
  const auto layout = input.layout();
  // Built once and given to each lane, so all hosts agree on what is selected, training and
  // pending DON!! included.
  const auto selected = scenePlaymatSelectedDonIds(input);
  const auto lane = [&](const SceneBoardCard& host, const SceneRect& hostRect) {
    return SceneAttachedDonLaneInput{.donIds = host.attachedDonIds.vector(),
                                     .hostId = host.instanceId,
                                     .hostRect = hostRect,
                                     .boardSize = input.boardRect.size(),
                                     .isOpponent = input.isOpponent,
                                     .hiddenDonIds = input.hiddenDonIds,
                                     .hiddenSlotKeys = input.hiddenSlotKeys,
                                     .targetableDonIds = input.targetableDonIds,
                                     .selectedDonIds = selected,
                                     .trainingAttachedDonIds = input.trainingAttachedDonIds};
  };
  std::vector<SceneAttachedDonLaneInput> lanes{
      lane(input.player.leader, layout.zoneRect(ScenePlaymatZone::leader, input.isOpponent))};
  const auto characterSlots = layout.characterRects(input.isOpponent);
  // Characters and slots are paired by position, and a character beyond the last slot gets no
  // lane. A host without DON!! still gets one, with an empty id list.
  for (std::size_t i = 0; i < input.player.characters.size() && i < characterSlots.size(); ++i) {
    lanes.push_back(lane(input.player.characters[i], characterSlots[i]));
  }
  if (input.player.stage) lanes.push_back(lane(*input.player.stage, layout.zoneRect(ScenePlaymatZone::stage, input.isOpponent)));
  return lanes;
}

bool scenePlaymatShowsTargetableDonHitLayer(const ScenePlaymatBoardInput& input) {
  // Pending ids keep the layer up after the last targetable id is gone. Any training cost DON!!
  // turns it off, whatever the other lists hold.
  return input.trainingCostDonIds.empty() && (!input.targetableDonIds.empty() || !input.pendingSelectedDonIds.empty());
}

std::optional<SceneBoardDraggedDonGroup> scenePlaymatDraggedDonGroup(const ScenePlaymatBoardInput& input) {
  if (!costDonDrag(input)) return std::nullopt;
  const auto& drag = *input.costDonDragState;
  // A drag that has neither left the lane nor reordered it gives no group yet, and detached DON!!
  // give none here.
  if (drag.laneMembership != SceneLaneMembership::inLane || !(drag.hasLeftLane || drag.hasReordered)) return std::nullopt;
  // The rectangle is shifted to start from the board's corner: a left edge of 120 with
  // boardRect.left at 20 becomes 100.
  SceneBoardDraggedDonGroup group{
      .rect = drag.currentRect().translate(-input.boardRect.left, -input.boardRect.top),
      .dons = drag.payload.donViews,
      .selectedIds = std::set<std::string>(drag.selectedDonIds.begin(), drag.selectedDonIds.end()),
      .targetable = input.costDonDragDropAvailable};
  // Without gather offsets the group's list stays empty; the start time is passed on either way.
  if (drag.gatherVisualOffsetsByDonId) {
    for (const auto& [id, offset] : *drag.gatherVisualOffsetsByDonId) group.gatherOffsets.emplace_back(id, offset);
  }
  group.gatherStartedAt = drag.gatherVisualStartedAt;
  return group;
}

}  // namespace zelk::online::game_scene::views
