/*
 * Checks the arithmetic that spreads cards over a lane and turns a dropped rectangle into an
 * insertion index, and the order in which picked cards are painted. The step is the distance
 * between the left edges of neighbouring cards; it shrinks below the card width when the lane is
 * too narrow. Insertion goes by the centre of the dropped rectangle.
 */
#include "game_scene/scene_lanes.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::online::game_scene {
namespace scene_lanes_test {

const SceneSize card{100, 140};

TEST(SceneLaneLayoutTest, EmptyAndSingleCardLanesPlaceByTheLaneCentre) {
  const SceneRect lane{0, 0, 500, 140};
  const auto empty = SceneLaneLayout::hand(card, false, 0, lane);
  EXPECT_EQ(empty.step(), 0);
  EXPECT_EQ(empty.visualWidth(), 0);
  EXPECT_TRUE(empty.rects().empty());
  EXPECT_EQ(empty.insertionIndexForRect(SceneRect::fromLTWH(400, 0, 100, 140)), 0);

  const auto one = SceneLaneLayout::hand(card, false, 1, lane);
  EXPECT_EQ(one.step(), 0);
  EXPECT_EQ(one.insertionIndexForRect(SceneRect::fromLTWH(200, 0, 100, 140)), 1);  // centre 250: on the lane centre
  // The centre is now 249, just left of the lane centre at 250, so the card goes in front.
  EXPECT_EQ(one.insertionIndexForRect(SceneRect::fromLTWH(199, 0, 100, 140)), 0);
  // Index 5 is no card of this lane, so none is taken out and the place after the single card
  // remains possible.
  EXPECT_EQ(one.insertionIndexForDraggedCard(5, lane), 1);
}

TEST(SceneLaneLayoutTest, WideLanesPlaceCardsEdgeToEdgeAndNarrowOnesOverlapThem) {
  // Three cards take 300 of 500, and half of the remaining 200 becomes the leading offset.
  const auto wide = SceneLaneLayout::hand(card, true, 3, SceneRect{0, 0, 500, 140});
  EXPECT_EQ(wide.step(), 100);
  EXPECT_FALSE(wide.hasOverlap());
  EXPECT_EQ(wide.leadingOffset(), 100);
  EXPECT_EQ(wide.rectForIndex(3).left, 400);  // the slot past the last card

  // The step is (300 - 100) / 4 = 50, which makes the last card end exactly at the lane's right
  // edge.
  const auto narrow = SceneLaneLayout::hand(card, true, 5, SceneRect{0, 0, 300, 140});
  EXPECT_EQ(narrow.step(), 50);
  EXPECT_TRUE(narrow.hasOverlap());
  EXPECT_EQ(narrow.rects().back().right, 300);

  // The lane is 50 wide, less than one card. The step stops at 0 instead of turning negative, so
  // the cards pile up at the left edge.
  const auto tooNarrow = SceneLaneLayout::hand(card, true, 4, SceneRect{10, 0, 60, 140});
  EXPECT_EQ(tooNarrow.step(), 0);
  EXPECT_EQ(tooNarrow.rectForIndex(3).left, 10);
  EXPECT_EQ(SceneLaneLayout::don(card, 3, SceneRect{0, 0, 100, 140}).maximumStep(), 0);
  EXPECT_DOUBLE_EQ(SceneLaneLayout::don(card, 10, SceneRect{0, 0, 1000, 140}).rects().back().right, 1000);
}

TEST(SceneLaneLayoutTest, DropsRoundHalvesUpAndClampToTheLane) {
  // Four cards fill 250 exactly, with centres at 50, 100, 150 and 200.
  const auto lane = SceneLaneLayout::hand(card, false, 4, SceneRect{0, 0, 250, 140});  // step 50
  // Centre 125 lies halfway between slots 1 and 2.
  EXPECT_EQ(lane.insertionIndexForRect(SceneRect::fromLTWH(75, 0, 100, 140)), 2);
  EXPECT_EQ(lane.insertionIndexForRect(SceneRect::fromLTWH(900, 0, 100, 140)), 4);
  // A card from the lane itself leaves three others behind, so its last position is 3, while a new
  // card can go to 4.
  EXPECT_EQ(lane.insertionIndexForDraggedCard(0, SceneRect::fromLTWH(900, 0, 100, 140)), 3);
  EXPECT_EQ(lane.insertionIndexForDraggedCard(2, SceneRect::fromLTWH(-900, 0, 100, 140)), 0);

  const std::vector<SceneRect> remaining{SceneRect{0, 0, 100, 1}, SceneRect{100, 0, 200, 1}};
  // The centres are 50 and 150, and the index counts those at or left of the given x.
  EXPECT_EQ(insertionIndexAgainstRemainingLaneItems(remaining, 49), 0);
  EXPECT_EQ(insertionIndexAgainstRemainingLaneItems(remaining, 50), 1);
  EXPECT_EQ(insertionIndexAgainstRemainingLaneItems(remaining, 500), 2);
}

TEST(SceneLaneLayoutTest, PickedItemsArePaintedLast) {
  const std::vector<std::string> items{"a", "B", "c", "D"};
  const std::function<bool(const std::string&)> upper = [](const std::string& item) { return std::isupper(item[0]); };
  // Both groups keep their own relative order; B and D only move behind a and c.
  EXPECT_EQ(scenePaintOrderForCardEffects(items, false, upper), (std::vector<std::string>{"a", "c", "B", "D"}));
  EXPECT_EQ(scenePaintOrderForCardEffects(items, true, upper), items);
  const std::function<bool(const std::string&)> all = [](const std::string&) { return true; };
  EXPECT_EQ(scenePaintOrderForCardEffects(items, false, all), items);
}

}  // namespace scene_lanes_test
}  // namespace zelk::online::game_scene
