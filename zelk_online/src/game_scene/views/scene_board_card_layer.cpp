/*
 * Works out which board cards are drawn, where they lie and how they turn between upright and
 * rested. An input is flattened to one list of placed cards, from which both the rest tracking and
 * the drawn entries start. update compares the new rested states and slots with those of the input
 * before and starts turns and snaps; entries then reads these to build the paint list. An input
 * should therefore go through update before entries is asked for it. A change of player drops the
 * running turns and snaps.
 */
#include "game_scene/views/scene_board_card_layer.h"

#include "game_scene/scene_lanes.h"

namespace zelk::online::game_scene::views {
namespace {

// The card pointer leads into the input's player, so a PlacedCard is usable only while that input
// lives. The base is the upright slot, even for a rested card.
struct PlacedCard {
  const SceneBoardCard* card;
  bool isLeader;
  bool isStage;
  SceneRect base;
};

// Leader, the Characters that have a slot, then the stage.
std::vector<PlacedCard> placedCards(const SceneBoardCardLayerInput& input) {
  const ScenePlaymatLayout layout = input.layout();
  const auto characterRects = layout.characterRects(input.mirrored);
  std::vector<PlacedCard> cards;
  cards.push_back({&input.player.leader, true, false, layout.zoneRect(ScenePlaymatZone::leader, input.mirrored)});
  // Characters beyond the layout's slots are left out, so they get neither an entry nor a rest
  // history.
  for (std::size_t i = 0; i < input.player.characters.size() && i < characterRects.size(); ++i) {
    cards.push_back({&input.player.characters[i], false, false, characterRects[i]});
  }
  if (input.player.stage) {
    cards.push_back({&*input.player.stage, false, true, layout.zoneRect(ScenePlaymatZone::stage, input.mirrored)});
  }
  return cards;
}

std::map<std::string, bool> drawnRestedById(const SceneBoardCardLayerInput& input) {
  std::map<std::string, bool> rested;
  for (const auto& placed : placedCards(input)) {
    rested[placed.card->instanceId] = sceneBoardCardDrawnRested(*placed.card, input.attackingCardId);
  }
  return rested;
}

std::map<std::string, SceneRect> baseRectsById(const SceneBoardCardLayerInput& input) {
  std::map<std::string, SceneRect> rects;
  for (const auto& placed : placedCards(input)) rects[placed.card->instanceId] = placed.base;
  return rects;
}

}  // namespace

bool sceneBoardCardDrawnRested(const SceneBoardCard& card, const std::optional<std::string>& attackingId) {
  return card.rested || (attackingId && *attackingId == card.instanceId);
}

SceneBoardCardLayer::SceneBoardCardLayer(const SceneBoardCardLayerInput& first)
    : lastRestedById_(drawnRestedById(first)), playerId_(first.player.playerId), lastInput_(first) {}

void SceneBoardCardLayer::update(const SceneBoardCardLayerInput& next, std::chrono::microseconds now) {
  const auto rested = drawnRestedById(next);
  // Another player's cards have no earlier state to turn from, so their states are taken over as
  // they stand and nothing turns.
  if (next.player.playerId != playerId_) {
    animations_.clear();
    restSnapIds_.clear();
    lastRestedById_ = rested;
    playerId_ = next.player.playerId;
    lastInput_ = next;
    return;
  }
  const auto oldRects = baseRectsById(lastInput_);
  const auto newRects = baseRectsById(next);
  restSnapIds_.clear();
  for (const auto& [id, isRested] : rested) {
    const auto previous = lastRestedById_.find(id);
    // A card not seen before counts as active, so one that arrives already rested starts a turn.
    const bool wasRested = previous != lastRestedById_.end() && previous->second;
    if (isRested == wasRested) continue;
    const auto oldRect = oldRects.find(id);
    // Only a card that keeps its slot snaps; one that changes slot and rest state together still
    // glides. The lookup in newRects cannot miss, since both maps are built from the same placed
    // cards.
    if (oldRect != oldRects.end() && sceneRectsNearlyEqual(oldRect->second, newRects.at(id))) restSnapIds_.insert(id);
    const auto direction =
        isRested ? SceneCardRestAnimationDirection::toRested : SceneCardRestAnimationDirection::toActive;
    // The turn runs from 0 for active to 1 for rested. A card reversed mid-turn, say at 0.4,
    // starts its new turn at 0.4 instead of jumping to an end.
    double current = isRested ? 0 : 1;
    if (const auto running = animations_.find(id); running != animations_.end()) {
      current = sceneCardRestTurnAt(running->second, next.duration, now);
    }
    animations_[id] = SceneCardRestAnimation{.id = ++counter_, .direction = direction, .startedAt = now, .startValue = current};
  }
  // Cards that left the board lose their turn, so a returning id does not take up an old one.
  std::erase_if(animations_, [&](const auto& entry) { return !rested.contains(entry.first); });
  lastRestedById_ = rested;
  lastInput_ = next;
}

// The flag keeps a single clearing pending: further calls get false until clearSnaps lowers it.
bool SceneBoardCardLayer::takeSnapClearing() {
  if (restSnapIds_.empty() || clearingQueued_) return false;
  clearingQueued_ = true;
  return true;
}

void SceneBoardCardLayer::clearSnaps() {
  clearingQueued_ = false;
  restSnapIds_.clear();
}

std::vector<SceneBoardCardEntry> SceneBoardCardLayer::entries(const SceneBoardCardLayerInput& input) const {
  auto placed = placedCards(input);
  // Own Characters paint last to first, so the first one lies on top of its neighbour.
  if (!input.isOpponent && placed.size() > 1) {
    // Only the Characters are reversed; the leader in front and the stage at the end keep their
    // places. Seven Characters on five slots with a stage make 7 placed cards, so min(7, 7 - 1 -
    // 1) reverses 5.
    const auto first = placed.begin() + 1;
    const auto last = first + static_cast<std::ptrdiff_t>(
                                  std::min(input.player.characters.size(), placed.size() - 1 - (input.player.stage ? 1 : 0)));
    std::reverse(first, last);
  }
  std::vector<SceneBoardCardEntry> entries;
  for (const auto& item : placed) {
    const SceneBoardCard& card = *item.card;
    const std::string& id = card.instanceId;
    SceneBoardCardEntry entry;
    entry.id = id;
    entry.isLeader = item.isLeader;
    entry.isStage = item.isStage;
    entry.card = card;
    entry.selected = input.selectedIds.contains(id) ||
                     (!input.isOpponent && input.selection.selectedOwnBoardInstanceId == id);
    // A card that is already selected is no longer offered as a target.
    entry.targetable = input.targetableIds.contains(id) && !input.selectedIds.contains(id);
    entry.liftWhenSelected = !input.nonLiftingSelectedIds.contains(id);
    entry.alertHalo = input.alertHaloIds.contains(id);
    entry.rested = sceneBoardCardDrawnRested(card, input.attackingCardId);
    entry.rect = entry.rested ? sceneRestedCardHitRect(item.base) : item.base;
    entry.promoted = input.hoveredId == id || (entry.selected && entry.liftWhenSelected) || entry.targetable;
    const bool snaps = restSnapIds_.contains(id);
    if (const auto origin = input.laneMotionOrigins.find(id);
        origin != input.laneMotionOrigins.end() && origin->second.zone == "board") {
      // The origin is in table coordinates and the entry's rect in board coordinates, so the
      // board's corner is taken off.
      SceneRect from = origin->second.sourceRect.translate(-input.boardRect.left, -input.boardRect.top);
      if (snaps) {
        // A snapping card must not change size on its way, so it keeps the origin's centre but
        // takes the final size: a centre of (50, 70) with a 140 by 100 box starts at (-20, 20).
        from = SceneRect::fromLTWH(from.centerX() - entry.rect.width() / 2, from.centerY() - entry.rect.height() / 2,
                                   entry.rect.width(), entry.rect.height());
      }
      entry.fromRect = from;
      entry.motionId = origin->second.ordinal;
      entry.animate = true;
    } else {
      // Without an origin a snapping card takes its turned box at once, and only restAnimation
      // shows the movement.
      entry.animate = !snaps;
    }
    entry.hidden = input.hiddenIds.contains(id);
    if (const auto ordinal = input.selectionOrdinals.find(id); ordinal != input.selectionOrdinals.end()) {
      entry.selectionOrder = ordinal->second;
    }
    if (const auto animation = animations_.find(id); animation != animations_.end()) {
      entry.restAnimation = animation->second;
    }
    entry.draggable = !input.isOpponent && !(input.trainingControls && !input.trainingDragAllowed);
    entries.push_back(std::move(entry));
  }
  return scenePaintOrderForCardEffects<SceneBoardCardEntry>(
      entries, false, [](const SceneBoardCardEntry& entry) { return entry.promoted; });
}

}  // namespace zelk::online::game_scene::views
