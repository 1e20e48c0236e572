/*
 * Works out how the DON!! of a cost lane and those attached to a card are drawn, where each starts
 * its motion and which input it accepts. On a change, update comes before entries: it prunes the
 * remembered ids and decides which DON!! snap, and entries reads that and records what it has
 * placed. entries and paintOrder both return paint order, not lane order, with promoted items
 * passed to the shared ordering. Boxes are relative to the board, so scene rects are shifted by
 * the board's corner.
 */
#include "game_scene/views/scene_cost_don_layer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "game_scene/scene_lanes.h"
#include "game_scene/scene_id_lists.h"

namespace zelk::online::game_scene::views {
namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool isAnonymousPublicSlotId(const std::string& id) {
  return startsWith(id, "public-don-slot:") &&
         (id.find(":cost:active:") != std::string::npos || id.find(":cost:rested:") != std::string::npos);
}

// When several intents name the same DON!! the last one wins. The pointer leads into the given
// vector and is null when there is no match.
const SceneDonPoseIntent* lastPose(const std::vector<SceneDonPoseIntent>& intents, const std::string& id) {
  const SceneDonPoseIntent* found = nullptr;
  for (const auto& intent : intents) {
    if (intent.donId == id) found = &intent;
  }
  return found;
}

std::int64_t rectHash(const std::string& id, const SceneRect& box) {
  std::size_t seed = std::hash<std::string>{}(id);
  for (const double value : {box.left, box.top, box.width(), box.height()}) {
    seed ^= std::hash<double>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  // Clearing the top bit keeps the id from being negative. The same DON!! and box give the same id
  // throughout a run, so a repeated build does not look like a new motion.
  return static_cast<std::int64_t>(seed & 0x7fffffffffffffffULL);
}

// The lane's DON!! overlap: their paint order then keeps lane order.
bool laneOverlaps(const SceneCostDonLayerInput& input) {
  const ScenePlaymatLayout layout = input.layout();
  return SceneLaneLayout::don(layout.cardSize(), static_cast<std::int64_t>(input.donViews.size()),
                              layout.costAreaLaneRect(input.mirrored))
      .hasOverlap();
}

}  // namespace

bool canUseNormalCostDon(const SceneCostDonLayerInput& input, const SceneDonView& don) {
  if (input.isOpponent) return false;
  // Training DON!! pass even when rested or while targets or choices are open; the others need all
  // of that to be absent.
  if (input.trainingDonIds.contains(don.id)) return true;
  return input.targetableDonIds.empty() && input.choiceDonIds.empty() && !don.rested;
}

bool canTapCostDon(const SceneCostDonLayerInput& input, const SceneDonView& don) {
  if (input.choiceDonIds.contains(don.id) || input.trainingDonIds.contains(don.id)) return true;
  // Open targets narrow the taps to themselves, on either side of the table; without them only the
  // player's own active DON!! react.
  if (!input.targetableDonIds.empty()) return input.targetableDonIds.contains(don.id);
  return !input.isOpponent && !don.rested;
}

// The upright box around the slot turned about its centre. A 60 by 84 slot at 0.5 gives about
// 101.8 both ways, and at 1 it gives 84 by 60.
SceneRect sceneDonPoseHitRect(const SceneRect& slot, double value) {
  const double angle = std::clamp(value, 0.0, 1.0) * std::numbers::pi / 2;
  const double w = slot.width();
  const double h = slot.height();
  const double width = w * std::abs(std::cos(angle)) + h * std::abs(std::sin(angle));
  const double height = w * std::abs(std::sin(angle)) + h * std::abs(std::cos(angle));
  return SceneRect::fromLTWH(slot.centerX() - width / 2, slot.centerY() - height / 2, width, height);
}

// Recognises a lane of anonymous slots where some DON!! became rested and so appear under new ids.
// Ids cannot be matched one to one then, so counts are compared: going from one rested to two
// needs exactly one rested id that was not there before, and it must have a pose intent.
bool sceneAnonymousPublicPoseRekey(const std::vector<SceneDonView>& before, const std::vector<SceneDonView>& after,
                                   const std::vector<SceneDonPoseIntent>& intents) {
  if (before.empty() || before.size() != after.size()) return false;
  const auto anonymous = [](const SceneDonView& don) { return isAnonymousPublicSlotId(don.id); };
  if (!std::ranges::all_of(before, anonymous) || !std::ranges::all_of(after, anonymous)) return false;
  const auto restedCount = [](const std::vector<SceneDonView>& dons) {
    return std::ranges::count_if(dons, [](const SceneDonView& don) { return don.rested; });
  };
  const auto k = restedCount(after) - restedCount(before);
  // Only a growing number of rested DON!! counts; the way back to active is not treated as a
  // rekey.
  if (k <= 0) return false;
  std::set<std::string> oldIds;
  for (const auto& don : before) oldIds.insert(don.id);
  std::int64_t fresh = 0;
  for (const auto& don : after) {
    if (!don.rested || oldIds.contains(don.id)) continue;
    if (lastPose(intents, don.id) == nullptr) return false;
    ++fresh;
  }
  return fresh == k;
}

void SceneCostDonLayer::update(const SceneCostDonLayerInput& previous, const SceneCostDonLayerInput& next) {
  std::set<std::string> present;
  for (const auto& don : next.donViews) present.insert(don.id);
  // An id that leaves the lane loses its hover and counts as a first placement when it returns, so
  // it may start from its last rect again.
  std::erase_if(hovered_, [&](const std::string& id) { return !present.contains(id); });
  std::erase_if(seen_, [&](const std::string& id) { return !present.contains(id); });
  // Snaps last for one update only.
  poseSnapIds_.clear();
  std::map<std::string, bool> wasRested;
  for (const auto& don : previous.donViews) wasRested[don.id] = don.rested;
  for (const auto& don : next.donViews) {
    const auto before = wasRested.find(don.id);
    // A pose that flipped without an intent has no turn to follow, so the DON!! takes its new box
    // at once.
    if (before != wasRested.end() && before->second != don.rested && lastPose(next.poseIntents, don.id) == nullptr) {
      poseSnapIds_.insert(don.id);
    }
  }
  if (sceneAnonymousPublicPoseRekey(previous.donViews, next.donViews, next.poseIntents)) {
    // After a rekey an id may stand for another slot than before, so the whole lane snaps instead
    // of sliding DON!! across each other.
    poseSnapIds_.insert(present.begin(), present.end());
  }
}

// Answers whether the set changed, so a repeated enter or leave reports false.
bool SceneCostDonLayer::setTileHovered(const std::string& id, bool hovering) {
  if (hovered_.contains(id) == hovering) return false;
  if (hovering) {
    hovered_.insert(id);
  } else {
    hovered_.erase(id);
  }
  return true;
}

std::vector<SceneCostDonEntry> SceneCostDonLayer::entries(const SceneCostDonLayerInput& input) {
  const ScenePlaymatLayout layout = input.layout();
  const auto laneSlots = layout.costAreaRects(static_cast<std::int64_t>(input.donViews.size()), input.mirrored);
  const bool dragAway = input.drag && input.drag->costDonDrag && input.drag->leftLaneOrReordered;
  std::vector<SceneCostDonEntry> entries;
  for (std::size_t i = 0; i < input.donViews.size() && i < input.slotRects.size(); ++i) {
    const SceneDonView& view = input.donViews[i];
    const std::string& id = view.id;
    // The drag visual draws the group that left the lane.
    if (dragAway && input.draggedDonIds.contains(id)) continue;
    SceneCostDonEntry entry;
    entry.id = id;
    entry.index = static_cast<int>(i);
    // The loop is bounded by the given slot rects, but the boxes come from the layout; an index
    // beyond the layout's slots gets an empty rect and is marked as not placed.
    entry.placed = i < laneSlots.size();
    const SceneRect slot = entry.placed ? laneSlots[i] : SceneRect{};
    entry.slotSize = slot.size();

    const auto origin = input.laneMotionOrigins.find(id);
    const bool hasOrigin = origin != input.laneMotionOrigins.end() && origin->second.zone == "costDon";
    const SceneDonPoseIntent* pose = lastPose(input.poseIntents, id);
    // The entry takes the pose it is heading for, so taps and drags follow the target at once,
    // while the box and turn follow the running value.
    entry.don = pose != nullptr ? SceneDonView{id, pose->targetRested} : view;
    entry.box = pose != nullptr ? sceneDonPoseHitRect(slot, pose->value)
                                : (view.rested ? sceneRestedCardHitRect(slot) : slot);
    // Recorded for every entry, also one that starts from an origin. A second call therefore no
    // longer starts that DON!! from its last rect.
    const bool firstPlacement = seen_.insert(id).second;
    const bool snaps = poseSnapIds_.contains(id);
    // An explicit origin wins over the last drawn rect. The latter is used only on a first
    // placement without pose or snap, and only when it differs noticeably from the new box.
    if (hasOrigin) {
      entry.fromRect = origin->second.sourceRect.translate(-input.boardRect.left, -input.boardRect.top);
      entry.motionId = origin->second.ordinal;
    } else if (const auto last = input.lastRects.find(id);
               last != input.lastRects.end() && firstPlacement && pose == nullptr && !snaps) {
      const SceneRect from = last->second.translate(-input.boardRect.left, -input.boardRect.top);
      if (!sceneRectsNearlyEqual(from, entry.box)) {
        entry.fromRect = from;
        entry.motionId = rectHash(id, entry.box);
      }
    }
    entry.animate = !snaps;
    // A running reflow places the DON!! it moves, also one that came back into the lane from
    // elsewhere: the reflow already starts it where it was drawn.
    if (const auto reflow = input.reflowRects.find(id); reflow != input.reflowRects.end()) {
      entry.box = reflow->second.translate(-input.boardRect.left, -input.boardRect.top);
      entry.fromRect.reset();
      entry.motionId.reset();
      entry.animate = false;
    }
    entry.hidden = input.hiddenDonIds.contains(id);

    const SceneDonView& v = entry.don;
    entry.selected = input.selectedDonIds.contains(id);
    entry.targetable = (input.targetableDonIds.contains(id) || input.choiceDonIds.contains(id)) && !entry.selected;
    // The DON!! carried by a drag that can be dropped where it is show it, selected or not.
    if (!entry.targetable && input.dragDropAvailable) entry.targetable = input.draggedDonIds.contains(id);
    const bool tapOnly = input.tapOnlyDonIds.contains(id);
    const bool normal = canUseNormalCostDon(input, v);
    // While the whole area is selectable, a tap toggles the area even on a DON!! that could be
    // tapped by itself.
    if (input.costAreaSelectable) {
      entry.tap = SceneCostDonTap::costAreaToggle;
    } else if (canTapCostDon(input, v)) {
      entry.tap = SceneCostDonTap::donTap;
    }
    // A choice DON!! that is also a target does not get the secondary tap through the choice; it
    // still can through training or normal use.
    entry.secondaryTap = !tapOnly && (input.trainingDonIds.contains(id) ||
                                      (input.choiceDonIds.contains(id) && !input.targetableDonIds.contains(id)) ||
                                      normal);
    entry.rangeStart = !tapOnly && normal;
    entry.draggable = !tapOnly && normal;
    entry.turn = pose != nullptr ? pose->value : (v.rested ? 1 : 0);
    entry.dragging = input.draggedDonIds.contains(id);
    entry.entering = hasOrigin;
    // The delta applies only while the group is still in its lane; after that the drag visual
    // carries the movement.
    if (input.drag && input.drag->visualShown && containsId(input.drag->payloadDonIds, id) && !dragAway) {
      entry.dragDelta = input.drag->delta;
    }
    entry.promoted = input.hoveredId == id || hovered_.contains(id) || entry.selected ||
                     input.targetableDonIds.contains(id) || entry.dragging;
    entries.push_back(std::move(entry));
  }
  return scenePaintOrderForCardEffects<SceneCostDonEntry>(entries, laneOverlaps(input),
                                                          [](const SceneCostDonEntry& entry) { return entry.promoted; });
}

std::vector<std::string> SceneCostDonLayer::paintOrder(const SceneCostDonLayerInput& input,
                                                       const std::vector<SceneCostDonEntry>& entries) {
  struct Painted {
    std::string key;
    std::string childKey;
    std::int64_t paintIndex = 0;
    bool promoted = false;
  };
  // The moves must run in ascending cost index for the shifting below. With moves at 1 and 3,
  // entry 2 goes to 3 and then to 4; taken the other way round, 3 would be compared with 2 and
  // missed.
  auto moves = input.activeMoves;
  std::stable_sort(moves.begin(), moves.end(), [](const SceneCostDonMove& a, const SceneCostDonMove& b) {
    return a.costIndex != b.costIndex ? a.costIndex < b.costIndex : a.motionId < b.motionId;
  });
  std::vector<Painted> painted;
  for (const auto& entry : entries) {
    // A DON!! moves up one place for every moving DON!! that takes a place at or before its own.
    std::int64_t paintIndex = entry.index;
    for (const auto& move : moves) {
      if (move.costIndex <= paintIndex) ++paintIndex;
    }
    painted.push_back({entry.id, "game-scene-cost-don-layout-position-" + entry.id, paintIndex, entry.promoted});
  }
  // A move keeps its own cost index, which the shift has left free of entries. With the moves
  // above, entries 0, 1 and 2 land on 0, 2 and 4, with the moves between them.
  for (const auto& move : moves) painted.push_back({move.key, move.key, move.costIndex, false});
  std::stable_sort(painted.begin(), painted.end(), [](const Painted& a, const Painted& b) {
    // Moves that share a cost index are ordered by key, so their order does not depend on how they
    // were listed.
    return a.paintIndex != b.paintIndex ? a.paintIndex < b.paintIndex : a.childKey < b.childKey;
  });
  const auto ordered = scenePaintOrderForCardEffects<Painted>(painted, laneOverlaps(input),
                                                              [](const Painted& item) { return item.promoted; });
  std::vector<std::string> keys;
  keys.reserve(ordered.size());
  for (const auto& item : ordered) keys.push_back(item.key);
  return keys;
}

std::vector<SceneCostDonHitRect> targetableCostDonHitRects(
    const std::vector<SceneDonView>& donViews, const std::vector<SceneRect>& slotRects,
    const std::set<std::string>& targetableDonIds, const std::set<std::string>& pendingSelectedDonIds,
    const std::set<std::string>& choiceDonIds, const std::set<std::string>& tapOnlyDonIds) {
  std::vector<SceneCostDonHitRect> rects;
  for (std::size_t i = 0; i < donViews.size() && i < slotRects.size(); ++i) {
    const SceneDonView& don = donViews[i];
    // Choice and tap-only DON!! get no rect here, even when they are targetable as well.
    if (choiceDonIds.contains(don.id) || tapOnlyDonIds.contains(don.id)) continue;
    if (!targetableDonIds.contains(don.id) && !pendingSelectedDonIds.contains(don.id)) continue;
    const SceneRect slot = don.rested ? sceneRestedCardHitRect(slotRects[i]) : slotRects[i];
    // Pending selected DON!! keep their rect after they stop being targets. The rested box is
    // taken first and then enlarged by 4.
    rects.push_back({don.id, slot.inflate(4)});
  }
  return rects;
}

std::string sceneAttachedDonSlotKey(const std::string& hostId, int index) {
  return "attachedDon:" + hostId + ":" + std::to_string(index);
}

std::vector<SceneAttachedDonEntry> sceneAttachedDonLane(const SceneAttachedDonLaneInput& input) {
  std::vector<std::string> ids;
  for (const auto& id : input.donIds) {
    // A repeated id keeps its first place only. This comes before the layout, as the number of ids
    // determines the rects and the position goes into the slot key.
    if (!containsId(ids, id)) ids.push_back(id);
  }
  const ScenePlaymatLayout layout = ScenePlaymatLayout::resolve(input.boardSize);
  const auto rects =
      layout.attachedDonRects(input.hostRect, static_cast<std::int64_t>(ids.size()), input.isOpponent);
  std::vector<SceneAttachedDonEntry> entries;
  for (std::size_t i = 0; i < ids.size() && i < rects.size(); ++i) {
    const std::string& id = ids[i];
    SceneAttachedDonEntry entry;
    entry.id = id;
    entry.index = static_cast<int>(i);
    entry.rect = rects[i];
    // A DON!! can be hidden by its id or by its place on the host, whichever DON!! holds that
    // place.
    entry.hidden = input.hiddenDonIds.contains(id) ||
                   input.hiddenSlotKeys.contains(sceneAttachedDonSlotKey(input.hostId, entry.index));
    entry.selected = input.selectedDonIds.contains(id);
    entry.targetable = input.targetableDonIds.contains(id) && !entry.selected;
    // A selected target loses its target mark but stays tappable.
    entry.tappable = input.targetableDonIds.contains(id) || input.trainingAttachedDonIds.contains(id);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace zelk::online::game_scene::views
