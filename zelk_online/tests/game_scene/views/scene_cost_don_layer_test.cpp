/*
 * Checks how the lane of DON!! in the cost area, and the fan of DON!! attached to a card, turn
 * game state into entries to draw. A test builds an input with lane(), changes single fields and
 * reads the entries by id. The layer object keeps state between calls: update() compares two
 * inputs and stores which DON!! must jump to their pose, and setTileHovered() stores hovers.
 * Because of that, the tests take a fresh layer where such state would carry over.
 */
#include "game_scene/views/scene_cost_don_layer.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_cost_don_layer_test {

// Each DON!! is given as an id and whether it is rested. The list is moved into the input first
// and counted there, because the parameter is empty of use after the move. An opponent's lane is
// mirrored too.
SceneCostDonLayerInput lane(std::vector<SceneDonView> dons, bool isOpponent = false) {
  SceneCostDonLayerInput in;
  in.playerId = "p1";
  in.isOpponent = isOpponent;
  in.mirrored = isOpponent;
  in.boardRect = SceneRect::fromLTWH(0, 0, 700, 495);
  in.donViews = std::move(dons);
  in.slotRects = in.layout().costAreaRects(static_cast<std::int64_t>(in.donViews.size()), in.mirrored);
  return in;
}

// The id must be in the list, since the found element is returned directly. The result refers into
// the vector passed in and lives no longer than it.
const SceneCostDonEntry& entry(const std::vector<SceneCostDonEntry>& entries, const std::string& id) {
  return *std::ranges::find(entries, id, &SceneCostDonEntry::id);
}

TEST(SceneCostDonLayer, WhatEachDonMayDo) {
  SceneCostDonLayer layer;
  auto in = lane({{"a", false}, {"r", true}});
  auto entries = layer.entries(in);
  // With nothing being chosen, an active DON!! can be tapped, dragged and used to start a range,
  // while a rested one offers none of that.
  EXPECT_EQ(entry(entries, "a").tap, SceneCostDonTap::donTap);
  EXPECT_TRUE(entry(entries, "a").draggable);
  EXPECT_TRUE(entry(entries, "a").rangeStart);
  EXPECT_EQ(entry(entries, "r").tap, SceneCostDonTap::none);
  EXPECT_FALSE(entry(entries, "r").draggable);

  // While targets are set they alone react: the rested target becomes tappable, and the active
  // DON!! that is no target loses both tap and drag.
  in.targetableDonIds = {"r"};
  in.choiceDonIds = {};
  entries = layer.entries(in);
  EXPECT_EQ(entry(entries, "r").tap, SceneCostDonTap::donTap);
  EXPECT_TRUE(entry(entries, "r").targetable);
  EXPECT_EQ(entry(entries, "a").tap, SceneCostDonTap::none);
  EXPECT_FALSE(entry(entries, "a").draggable);

  in.targetableDonIds = {};
  // A choice marks its DON!! in the same way as a target and takes away its drag, though it is
  // active.
  in.choiceDonIds = {"a"};
  entries = layer.entries(in);
  EXPECT_EQ(entry(entries, "a").tap, SceneCostDonTap::donTap);
  EXPECT_TRUE(entry(entries, "a").targetable);
  EXPECT_FALSE(entry(entries, "a").draggable);

  in.choiceDonIds = {};
  // A selectable cost area replaces the single taps: active and rested DON!! alike now toggle the
  // area.
  in.costAreaSelectable = true;
  entries = layer.entries(in);
  EXPECT_EQ(entry(entries, "a").tap, SceneCostDonTap::costAreaToggle);
  EXPECT_EQ(entry(entries, "r").tap, SceneCostDonTap::costAreaToggle);

  in.costAreaSelectable = false;
  // Being tap-only removes the drag and the secondary tap of an active DON!!.
  in.tapOnlyDonIds = {"a"};
  EXPECT_FALSE(entry(layer.entries(in), "a").draggable);
  EXPECT_FALSE(entry(layer.entries(in), "a").secondaryTap);

  auto opponent = lane({{"a", false}}, true);
  EXPECT_EQ(entry(layer.entries(opponent), "a").tap, SceneCostDonTap::none);
  EXPECT_FALSE(entry(layer.entries(opponent), "a").draggable);
}

TEST(SceneCostDonLayer, ReKeyedAnonymousDonRestingSnapTheWholeLane) {
  // These ids contain state and index, so resting the first two gives them new ids that the
  // earlier lane does not have, while the third keeps its id.
  const auto before = lane({{"public-don-slot:p2:cost:active:0", false},
                            {"public-don-slot:p2:cost:active:1", false},
                            {"public-don-slot:p2:cost:active:2", false}},
                           true);
  auto after = lane({{"public-don-slot:p2:cost:rested:0", true},
                     {"public-don-slot:p2:cost:rested:1", true},
                     {"public-don-slot:p2:cost:active:2", false}},
                    true);
  after.poseIntents = {{"public-don-slot:p2:cost:rested:0", 0.2, true},
                       {"public-don-slot:p2:cost:rested:1", 0.2, true}};
  SceneCostDonLayer layer;
  layer.update(before, after);
  // All three snap, the unchanged third one too, and the pose intents on the other two do not
  // prevent it.
  EXPECT_EQ(layer.poseSnapIds().size(), 3u);
  for (const auto& e : layer.entries(after)) EXPECT_FALSE(e.animate) << e.id;

  // A rest without a pose intent jumps; one with an intent turns with the intent.
  auto plainBefore = lane({{"a", false}, {"b", false}});
  auto plainAfter = lane({{"a", true}, {"b", true}});
  plainAfter.poseIntents = {{"b", 0.5, true}};
  SceneCostDonLayer plain;
  // update() has to run before entries(), which then takes the stored snaps into account.
  plain.update(plainBefore, plainAfter);
  EXPECT_EQ(plain.poseSnapIds(), (std::set<std::string>{"a"}));
  const auto entries = plain.entries(plainAfter);
  EXPECT_DOUBLE_EQ(entry(entries, "b").turn, 0.5);
  // Half turned, the DON!! needs more width than its slot. The one that jumped is fully rested, so
  // its box is wider than it is high.
  EXPECT_GT(entry(entries, "b").box.width(), plainAfter.slotRects[1].width());
  EXPECT_GT(entry(entries, "a").box.width(), entry(entries, "a").box.height());
}

TEST(SceneCostDonLayer, DonMovingToABoardCardTakesItsPlaceInTheLanesPaintOrder) {
  struct Case {
    const char* name;
    std::vector<SceneCostDonMove> moves;
    std::vector<std::string> hovered;
    std::vector<std::string> order;
  };
  // A move's index is its place in the finished list, earlier moves included. With moves at 0 and
  // 2, move-x takes place 0 and "a" takes 1, so move-y lands before "b" and not before "c". An
  // index of 3 in a lane of three puts the move at the end.
  const std::vector<Case> cases{
      {"no move", {}, {}, {"a", "b", "c"}},
      {"one move at index 1", {{"move-x", 1, "m1"}}, {}, {"a", "move-x", "b", "c"}},
      {"moves at 0 and 2", {{"move-y", 2, "m2"}, {"move-x", 0, "m1"}}, {}, {"move-x", "a", "move-y", "b", "c"}},
      // Equal places are ordered by the text of their keys.
      {"two moves at one index", {{"move-q", 0, "m9"}, {"move-p", 0, "m1"}}, {}, {"move-p", "move-q", "a", "b", "c"}},
      {"at the lane's end", {{"move-x", 3, "m1"}}, {}, {"a", "b", "c", "move-x"}},
      // A lane of three overlaps, so a hovered DON!! keeps its place there.
      {"hovered DON!! in an overlapping lane", {{"move-x", 0, "m1"}}, {"a"}, {"move-x", "a", "b", "c"}},
  };
  for (const auto& c : cases) {
    // Hovers are stored in the layer, so each case needs its own to start without any.
    SceneCostDonLayer layer;
    auto in = lane({{"a", false}, {"b", false}, {"c", false}});
    in.activeMoves = c.moves;
    for (const auto& id : c.hovered) layer.setTileHovered(id, true);
    EXPECT_EQ(SceneCostDonLayer::paintOrder(in, layer.entries(in)), c.order) << c.name;
  }
  // A lone DON!! does not overlap: hovered, it is painted last, above a move; a move never is.
  SceneCostDonLayer layer;
  auto in = lane({{"a", false}});
  in.activeMoves = {{"move-x", 0, "m1"}};
  layer.setTileHovered("a", true);
  EXPECT_EQ(SceneCostDonLayer::paintOrder(in, layer.entries(in)), (std::vector<std::string>{"move-x", "a"}));
}

// A running reflow draws the DON!! it moves where it has taken them this frame, with no glide
// of the lane's own on top; the others keep their slots.
TEST(SceneCostDonLayer, AReflowedDonStandsWhereTheReflowDrawsIt) {
  SceneCostDonLayer layer;
  auto in = lane({{"a", false}, {"b", true}});
  in.boardRect = SceneRect::fromLTWH(40, 300, 700, 495);
  // The slots are worked out again after the board has been moved, so that they belong to the new
  // board rect.
  in.slotRects = in.layout().costAreaRects(2, false);
  // Reflow rects are in scene coordinates and entries in board coordinates. With the board at (40,
  // 300), the point (140, 330) becomes (100, 30) and the size stays 20 by 14.
  in.reflowRects = {{"b", SceneRect::fromLTWH(140, 330, 20, 14)}};
  const auto entries = layer.entries(in);
  const auto& reflowed = entry(entries, "b");
  EXPECT_EQ(reflowed.box, SceneRect::fromLTWH(100, 30, 20, 14)) << "board coordinates";
  EXPECT_FALSE(reflowed.animate);
  EXPECT_FALSE(reflowed.fromRect.has_value());
  EXPECT_EQ(entry(entries, "a").box, in.layout().costAreaRects(2, false)[0]);
  EXPECT_TRUE(entry(entries, "a").animate);
}

TEST(SceneCostDonLayer, AReflowPlacesADonThatCameBackIntoTheLaneFromElsewhere) {
  SceneCostDonLayer layer;
  auto in = lane({{"a", false}, {"b", false}});
  in.boardRect = SceneRect::fromLTWH(40, 300, 700, 495);
  in.slotRects = in.layout().costAreaRects(2, false);
  in.laneMotionOrigins = {{"b", {.zone = "costDon", .sourceRect = SceneRect::fromLTWH(400, 600, 20, 28), .ordinal = 3}}};
  in.reflowRects = {{"b", SceneRect::fromLTWH(140, 330, 20, 14)}};
  const auto& reflowed = entry(layer.entries(in), "b");
  EXPECT_EQ(reflowed.box, SceneRect::fromLTWH(100, 30, 20, 14));
  EXPECT_FALSE(reflowed.fromRect.has_value()) << "its origin is not used while the reflow places it";
  EXPECT_FALSE(reflowed.motionId.has_value());
  EXPECT_FALSE(reflowed.animate);
  EXPECT_TRUE(reflowed.entering);
}

TEST(SceneCostDonLayer, TheDonOfADroppableDragShowItAsTargetSelectedOrNot) {
  struct Case {
    const char* name;
    bool selected;
    bool dropAvailable;
    bool targetable;
  };
  SceneCostDonLayer layer;
  for (const auto& [name, selected, dropAvailable, targetable] :
       {Case{"selected, droppable", true, true, true}, Case{"not selected, droppable", false, true, true},
        Case{"selected, not droppable", true, false, false}}) {
    auto in = lane({{"a", false}, {"b", false}});
    in.draggedDonIds = {"a"};
    if (selected) in.selectedDonIds = {"a"};
    // An available drop marks the dragged DON!! as target even when it is selected. Without a
    // drop, the selected one shows just its selection, and "b", which is not dragged, stays
    // unmarked.
    in.dragDropAvailable = dropAvailable;
    const auto entries = layer.entries(in);
    EXPECT_EQ(entry(entries, "a").targetable, targetable) << name;
    EXPECT_EQ(entry(entries, "a").selected, selected) << name;
    EXPECT_FALSE(entry(entries, "b").targetable) << name;
  }
  // A selected DON!! that a choice targets shows its selection, not the target.
  auto in = lane({{"a", false}});
  in.selectedDonIds = {"a"};
  in.targetableDonIds = {"a"};
  EXPECT_FALSE(entry(layer.entries(in), "a").targetable);
}

TEST(SceneCostDonLayer, HitLayerTapAreasAreFourPixelsLarger) {
  const auto in = lane({{"a", false}, {"r", true}, {"c", false}});
  // All three are targets, but "c" is also in a list that excludes it, so two rects remain. The
  // rested DON!! first gets its turned hit rect and is then enlarged by 4 like the other.
  const auto rects = targetableCostDonHitRects(in.donViews, in.slotRects, {"a", "r", "c"}, {}, {"c"}, {});
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect, in.slotRects[0].inflate(4));
  EXPECT_EQ(rects[1].rect, sceneRestedCardHitRect(in.slotRects[1]).inflate(4));
}

TEST(SceneAttachedDonLane, FanGeometryOrderAndMasks) {
  const SceneSize board{700, 495};
  const auto layout = ScenePlaymatLayout::resolve(board);
  const SceneRect host = layout.zoneRect(ScenePlaymatZone::leader);
  const double c = 101.6 / 3;
  SceneAttachedDonLaneInput in{.donIds = {"d1", "d2"}, .hostId = "leader", .hostRect = host, .boardSize = board};
  auto two = sceneAttachedDonLane(in);
  // Two DON!! stand one full step c apart, about 33.87.
  EXPECT_NEAR(two[1].rect.left - two[0].rect.left, c, 1e-9);

  // The repeated d3 is dropped, which leaves five. Their four gaps share a spread of 2 * c, so the
  // step shrinks to c / 2, about 16.93, and the fan reaches c beyond the host on both sides.
  in.donIds = {"d1", "d2", "d3", "d4", "d5", "d3"};
  auto five = sceneAttachedDonLane(in);
  ASSERT_EQ(five.size(), 5u);
  EXPECT_NEAR(five[1].rect.left - five[0].rect.left, 2 * c / 4, 1e-9);
  EXPECT_NEAR(host.left - five[0].rect.left, c, 1e-9);
  EXPECT_NEAR(five[4].rect.right - host.right, c, 1e-9);

  in.isOpponent = true;
  // The host rect has to change along with the opponent flag, as the fan is laid out around it.
  // Mirrored, the first DON!! stands furthest right.
  in.hostRect = layout.zoneRect(ScenePlaymatZone::leader, true);
  auto mirrored = sceneAttachedDonLane(in);
  EXPECT_GT(mirrored[0].rect.left, mirrored[4].rect.left);

  // A slot key names the host and the index, so this one hides the second DON!!, d2, and no other.
  in.hiddenSlotKeys = {"attachedDon:leader:1"};
  in.targetableDonIds = {"d3"};
  in.selectedDonIds = {"d3"};
  in.trainingAttachedDonIds = {"d4"};
  const auto masked = sceneAttachedDonLane(in);
  for (const auto& e : masked) EXPECT_EQ(e.hidden, e.index == 1) << e.id;
  EXPECT_TRUE(masked[2].selected);
  // Selection wins over the target mark when a DON!! has both.
  EXPECT_FALSE(masked[2].targetable);
  // This is still the opponent's lane, where d1 cannot be tapped; the training list makes an
  // exception for d4.
  EXPECT_TRUE(masked[3].tappable);
  EXPECT_FALSE(masked[0].tappable);
}

}  // namespace scene_cost_don_layer_test
}  // namespace zelk::online::game_scene::views
