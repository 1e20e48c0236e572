/*
 * Checks the geometry of the match table with plain numbers, from whole window to single card.
 * ScenePlaymatLayout places zones on one board and mirrors them for the opponent, SceneTableFit
 * decides how boards and hands share a window, and the free functions derive radii, thresholds and
 * offsets from a card's size. The playmat is designed at 700 by 495, so a board of that size has
 * scale 1 and the expected numbers can be read directly.
 */
#include "game_scene/game_scene_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::game_scene {
namespace game_scene_layout_test {

// The normal distance between overlapping cards at scale 1. Ten DON!! in the cost area span nine
// of them: 148 + 9 * 33.8667 = 452.8.
constexpr double step = 33.86666666666667;

TEST(ScenePlaymatLayoutTest, LifeStacksStayOnThePlaymatBelowTheCharacterRow) {
  const auto layout = ScenePlaymatLayout::resolve({1400, 990});  // scale 2
  const auto one = layout.lifeRects(1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].left, 8);
  // Its zone box stays on the playmat and clear of the first Character slot, on both sides.
  EXPECT_GE(one[0].inflate(8).left, 0);
  EXPECT_LT(one[0].inflate(8).right, layout.characterRects(false).front().left);
  // The second argument asks for the opponent's side, where the stack lies at the right edge
  // instead.
  EXPECT_LE(layout.lifeRects(1, true)[0].inflate(8).right, 1400);
  EXPECT_DOUBLE_EQ(one[0].top, 155.46666666666667 * 2);
  // Five cards take four full steps at scale 2: 310.93 - 4 * 67.73 = 40.
  EXPECT_NEAR(layout.lifeRects(5).back().top, 40, 1e-9);
  // The sixth card ends at the same top of 40 as the fifth did, so the stack cannot grow upwards
  // and its cards move closer than a full step.
  const auto six = layout.lifeRects(6);
  EXPECT_NEAR(six.back().top, 40, 1e-9);
  EXPECT_LT(six[0].top - six[1].top, step * 2);
}

TEST(ScenePlaymatLayoutTest, CostAreaAndAttachedDonSteps) {
  const auto layout = ScenePlaymatLayout::resolve({700, 495});
  const auto ten = layout.costAreaRects(10, false);
  EXPECT_DOUBLE_EQ(ten.front().left, 148);
  EXPECT_NEAR(ten.back().left, 452.8, 1e-9);
  // Beyond ten the row keeps its width and the steps shrink: 304.8 / 11 is about 27.7.
  const auto twelve = layout.costAreaRects(12, false);
  EXPECT_NEAR(twelve[1].left - twelve[0].left, (452.8 - 148) / 11, 1e-9);
  EXPECT_TRUE(layout.costAreaRects(0, false).empty());
  // The opponent's first DON!! is its rightmost.
  EXPECT_NEAR(layout.costAreaRects(10, true).front().right, 700 - 148, 1e-9);

  const SceneRect host = layout.zoneRect(ScenePlaymatZone::leader);
  // Two or three attached DON!! are a full step apart.
  for (const std::int64_t count : {2, 3}) {
    const auto rects = layout.attachedDonRects(host, count, false);
    EXPECT_NEAR(rects[1].left - rects[0].left, step, 1e-9) << count;
  }
  // Five use half a step, so their four gaps cover 67.73, the same width as the two gaps of three.
  const auto five = layout.attachedDonRects(host, 5, false);
  EXPECT_NEAR(five[1].left - five[0].left, step / 2, 1e-9);
  EXPECT_NEAR(five[0].top, host.bottom - 0.8 * 138.25, 1e-9);
  // For the opponent the fan runs from right to left and starts 27.65 above the host's top edge,
  // where the player's own starts 110.6 above the bottom edge.
  const auto mirroredFan = layout.attachedDonRects(host, 2, true);
  EXPECT_GT(mirroredFan[0].left, mirroredFan[1].left);
  EXPECT_NEAR(mirroredFan[0].top, host.top - 0.2 * 138.25, 1e-9);
}

TEST(ScenePlaymatLayoutTest, MirroringTurnsAboutTheBoardsRealCentre) {
  // The board is 105 units taller than the design. A zone and its mirror must be centred on (350,
  // 300), so their centres add up to 700 and 600; turning about the design's centre would give 495
  // for the height.
  const auto layout = ScenePlaymatLayout::resolve({700, 600});  // taller than the design
  const auto own = layout.zoneRect(ScenePlaymatZone::combatPower);
  const auto theirs = layout.zoneRect(ScenePlaymatZone::combatPower, true);
  EXPECT_NEAR(own.centerX() + theirs.centerX(), 700, 1e-9);
  EXPECT_NEAR(own.centerY() + theirs.centerY(), 600, 1e-9);
  // The extra height does not stretch the zone: its width is still that of scale 1.
  EXPECT_NEAR(own.width(), 139.9568, 1e-9);
  EXPECT_EQ(layout.characterRects().size(), 5u);
  EXPECT_DOUBLE_EQ(layout.characterRects()[4].left, 112 + 117.6 * 4);
}

TEST(SceneTableFitTest, UnusableWindowSizesAreFittedAsTheDefaultWindow) {
  const double infinite = std::numeric_limits<double>::infinity();
  const auto expected = SceneTableFit::resolve({1100, 760}, true, false);
  EXPECT_EQ(SceneTableFit::resolve({0, 0}, true, false), expected);
  // One side is infinite and the other negative. Either would spoil the later divisions, so the
  // default size replaces them.
  EXPECT_EQ(SceneTableFit::resolve({infinite, -5}, true, false), expected);
  EXPECT_EQ(expected.viewportSize, (SceneSize{1100, 760}));
}

TEST(SceneTableFitTest, HandLanesNeedSideMarginsOfAtLeastTwoPointSevenTwoCards) {
  // Height-bound boards: a = 760 / divisor whatever the width, so the margin follows the width.
  const double a = 760 / 2.0160743434343433;
  // The board comes out about 533 wide and a card on it about 75.7.
  const double c = 1.4141414141414141 * a;
  const double cardWidth = 99.46 * c / 700;
  // Turns a side margin counted in cards into a window width, with the margin on both sides. The
  // limit of 2.72 cards lies near a width of 945; 2.6 gives about 927 and 2.8 about 957.
  const auto widthForMargin = [&](double cards) { return c + 2 * cards * cardWidth; };
  EXPECT_EQ(SceneTableFit::resolve({widthForMargin(2.6), 760}, true, false).layoutMode,
            SceneTableLayoutMode::twoColumn);
  const auto three = SceneTableFit::resolve({widthForMargin(2.8), 760}, true, false);
  EXPECT_EQ(three.layoutMode, SceneTableLayoutMode::threeColumn);
  EXPECT_NEAR(three.boardSize.width, c, 1e-9);
  // The same narrow margin gives three columns when hand lanes are off, so the limit applies to
  // hand lanes only.
  EXPECT_EQ(SceneTableFit::resolve({widthForMargin(2.6), 760}, false, false).layoutMode,
            SceneTableLayoutMode::threeColumn);
  // Without hand lanes the left slots stay a card wide however thin the margin.
  const auto thin = SceneTableFit::resolve({widthForMargin(0.5), 760}, false, false);
  // The margin is only half a card here, so the slot is wider than the space beside the board.
  EXPECT_NEAR(thin.selfHandRect.width(), thin.cardSize.width, 1e-9);
}

TEST(SceneTableFitTest, MobilePortraitUsesTheWholeWidth) {
  // The last argument asks for the mobile form. Hands then lie above and below the boards, so no
  // width is kept for a rail at the side.
  const auto fit = SceneTableFit::resolve({400, 900}, true, true);
  EXPECT_EQ(fit.layoutMode, SceneTableLayoutMode::mobilePortrait);
  EXPECT_NEAR(fit.boardSize.width, 400, 1e-9);
  EXPECT_EQ(fit.rightRailWidth(), 0);
  EXPECT_LT(fit.opponentHandRect.bottom, fit.opponentBoardRect.top);
  EXPECT_GT(fit.selfHandRect.top, fit.selfBoardRect.bottom);
}

TEST(SceneCardSizingTest, SizesFollowTheCardWidthAndHeight) {
  // Twice the card size at scale 1, which is 99.46 by 138.25.
  const SceneSize card{198.92, 276.5};
  EXPECT_DOUBLE_EQ(sceneCardImageRadiusForSize(card), 12);
  EXPECT_DOUBLE_EQ(sceneCardFrameRadius(card), 10);
  EXPECT_DOUBLE_EQ(sceneCardHaloBorderWidth(card), 6);
  EXPECT_DOUBLE_EQ(sceneCardHoverLift(card), 276.5 * 0.045);
  // Selecting by drag needs half a card width, and reordering within the lane a quarter.
  EXPECT_DOUBLE_EQ(sceneSelectionDragThreshold(card), 99.46);
  EXPECT_DOUBLE_EQ(sceneLaneReorderDragThreshold(card), 49.73);
  EXPECT_EQ(sceneCardPileOffset(0, 2), 0);
  // The four numbers are left, top, right and bottom. The pile's rectangle grows upwards by 2,
  // while the top card's rectangle moves up by 2 and keeps its height of 10.
  EXPECT_EQ(sceneCardPileRect({0, 10, 5, 20}, 3, 2), (SceneRect{0, 8, 5, 20}));
  EXPECT_EQ(sceneCardPileTopRect({0, 10, 5, 20}, 3, 2), (SceneRect{0, 8, 5, 18}));
  // A rested card is turned on its side about its centre (5, 10), so 10 by 20 becomes 20 by 10.
  EXPECT_EQ(sceneRestedCardHitRect({0, 0, 10, 20}), (SceneRect{-5, 5, 15, 15}));
  // The offset is a share of the card's size: 27.65 / 276.5 = 0.1, negative because it goes up.
  const auto offset = sceneCardHoverOffset(card, SceneHoverDirection::up, true, true, false, 27.65);
  EXPECT_DOUBLE_EQ(offset[1], -0.1);
  EXPECT_EQ(sceneCardHoverOffset(card, SceneHoverDirection::up, true, true, true, 27.65), (std::array<double, 2>{0, 0}));
}

}  // namespace game_scene_layout_test
}  // namespace zelk::online::game_scene
