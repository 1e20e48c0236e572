#include <gtest/gtest.h>

#include "decks/deck_builder_layout.h"

#include <limits>

namespace zelk::online::decks {
namespace deck_builder_layout_test {

using Lengths = std::vector<std::size_t>;

TEST(DeckBuilderLayout, UnitsAtPageScaleOne) {
  EXPECT_DOUBLE_EQ(deckBuilderCardFactor * 110, 99);
  EXPECT_NEAR(deckCardHeightForScale(0.9), 138.6, 1e-6);
  EXPECT_NEAR(deckCardSpacingForScale(0.9), 7.2, 1e-12);
  EXPECT_NEAR(tunedSpacing(8, 1), 4.8, 1e-12);
  EXPECT_NEAR(tunedControl(720, 1), 684, 1e-9);
}

// Rows of piles at s = 1 (k = 0.9): the fewest balanced rows that fit.
TEST(DeckBuilderLayout, DeckRowsTakeTheFewestBalancedRowsThatFit) {
  struct Case {
    std::size_t lines;
    double width;
    Lengths rows;
  };
  const std::vector<Case> cases{
      {9, 1000, {9}},
      {10, 1200, {5, 5}},  // ten lines never share one row, though 1054.8 would fit
      {15, 800, {5, 5, 5}},
      {11, 400, {3, 3, 3, 2}},
      {3, 50, {1, 1, 1}},
      {12, 0, {12}},
      {0, 500, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deckRowLengthsFor(c.lines, c.width, 0.9, 0.9), c.rows) << c.lines << " lines in " << c.width;
  }
  EXPECT_NEAR(deckRowWidth(9, 0.9, 0.9), 948.6, 1e-9);
  EXPECT_EQ(balancedDeckRowLengths(11, 3), (Lengths{4, 4, 3}));
  EXPECT_NEAR(deckRowsContentHeight(2, 0.9, 0.9), 2 * 138.6 + 7.2, 1e-6);
  EXPECT_EQ(deckRowsContentHeight(0, 0.9, 0.9), 0);
}

// Rows too tall for the area bring the scrollbar, and the rows are then
// computed for the width less the scrollbar's 20.
TEST(DeckBuilderLayout, TheScrollerMakesRoomForItsScrollbar) {
  const auto fits = DeckCardsScrollerLayout::forSpace(9, 1000 + 2 * 8.4, 400, 1);
  EXPECT_FALSE(fits.scrollbar);
  EXPECT_EQ(fits.rows, (Lengths{9}));

  const auto tall = DeckCardsScrollerLayout::forSpace(4, 120, 300, 1);
  EXPECT_TRUE(tall.scrollbar);
  EXPECT_NEAR(tall.rowWidth, 120 - 20 - 2 * 8.4, 1e-9);
  EXPECT_EQ(tall.rows, (Lengths{1, 1, 1, 1}));
  EXPECT_NEAR(tall.viewportHeight, 300 - 3.6, 1e-9);
}

TEST(DeckBuilderLayout, PoolGridCentresItsColumns) {
  const auto grid = CardPoolGridMetrics::forWidth(800, 1, true);
  EXPECT_DOUBLE_EQ(grid.tileWidth, 99);
  EXPECT_NEAR(grid.spacing, 4.8, 1e-12);
  EXPECT_EQ(grid.columns, 7);
  EXPECT_NEAR(grid.sideInset, 29.1, 1e-9);

  const auto narrow = CardPoolGridMetrics::forWidth(60, 1, false);
  EXPECT_EQ(narrow.columns, 1);
  EXPECT_EQ(narrow.sideInset, 0);
}

// The card under a pointer at rest, found from the grid's measures.
TEST(DeckBuilderLayout, PoolCardUnderAPointIsFoundByArithmetic) {
  const auto grid = CardPoolGridMetrics::forWidth(800, 1, true);  // inset 29.1, pitch 103.8 x 143.4
  struct Case {
    double x, y, offset;
    std::optional<std::size_t> index;
  };
  const std::vector<Case> cases{
      {29.1 + 10, 10, 0, 0},
      {29.1 + 103.8 + 10, 10, 0, 1},
      {29.1 + 99 + 2, 10, 0, std::nullopt},         // the gap between columns
      {29.1 + 10, 140, 0, std::nullopt},            // the gap between rows
      {29.1 + 10, 10, 143.4, 7},                    // scrolled one row down
      {10, 10, 0, std::nullopt},                    // the side inset
      {29.1 + 10, 10, 143.4 * 3, std::nullopt},     // past the last card
      {29.1 + 10, 500, 0, std::nullopt},            // below the box
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid.cardIndexAt(c.x, c.y, c.offset, 780, 400, 20), c.index) << c.x << "," << c.y << " +" << c.offset;
  }
}

TEST(DeckBuilderLayout, HeaderBreaksBelowItsControlWidth) {
  EXPECT_TRUE(cardPoolHeaderFitsOneRow(684, 1));
  EXPECT_FALSE(cardPoolHeaderFitsOneRow(683.9, 1));
  EXPECT_TRUE(cardPoolHeaderFitsOneRow(1368, 2));
  EXPECT_FALSE(cardPoolHeaderFitsOneRow(1367, 2));
}

TEST(DeckBuilderLayout, ScrollbarThumbTapAndDrag) {
  const auto bar = DeckScrollbarGeometry::compute(400, 400, 1600, 800);
  EXPECT_DOUBLE_EQ(bar.thumbLength, 80);
  EXPECT_DOUBLE_EQ(bar.thumbTop, 160);
  EXPECT_DOUBLE_EQ(DeckScrollbarGeometry::tapOffset(100, 400, 1600), 400);
  EXPECT_DOUBLE_EQ(DeckScrollbarGeometry::tapOffset(500, 400, 1600), 1600);
  // A drag of 32 over a free travel of 320 moves a tenth of the extent.
  EXPECT_EQ(DeckScrollbarGeometry::dragOffset(800, 32, 400, 80, 1600), 960);
  EXPECT_EQ(DeckScrollbarGeometry::dragOffset(800, -4000, 400, 80, 1600), 0);

  const auto still = DeckScrollbarGeometry::compute(300, 300, 0, 0);
  EXPECT_DOUBLE_EQ(still.thumbLength, 300);
  EXPECT_EQ(DeckScrollbarGeometry::dragOffset(0, 10, 300, 300, 0), std::nullopt);

  const auto tiny = DeckScrollbarGeometry::compute(20, 20, 2000, 0);
  EXPECT_DOUBLE_EQ(tiny.thumbLength, 20);
  EXPECT_EQ(DeckScrollbarGeometry::dragOffset(0, 10, 20, 32, 2000), std::nullopt);
}

TEST(DeckBuilderLayout, OverviewWidthFollowsTheRow) {
  EXPECT_NEAR(deckOverviewWidthFor(1200, 600, 1), 428.57142858, 1e-6);
  EXPECT_DOUBLE_EQ(deckOverviewWidthFor(500, 600, 1), 180);
  EXPECT_DOUBLE_EQ(deckOverviewWidthFor(std::nullopt, std::nullopt, 1), 260);
  EXPECT_DOUBLE_EQ(deckOverviewWidthFor(std::nullopt, 2000, 1), 520);
}

TEST(DeckBuilderLayout, SearchHelpIsEightLines) {
  const auto& help = deckSearchHelpText();
  EXPECT_EQ(help.size(), 293);
  EXPECT_EQ(help.count(QLatin1Char('\n')), 7);
  EXPECT_TRUE(help.startsWith("Separate terms with spaces to combine filters\n4-5 digits search power\n"));
  EXPECT_TRUE(help.endsWith("Full categories search exact categories"));
}

// The build area keeps to its wanted height and leaves the lower part 260
// units, or half of a short page.
TEST(DeckBuilderLayout, BuildAreaHeightLeavesRoomBelow) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double scale;
    double height;
    double want;
  };
  const std::vector<Case> cases{
      {1, 1000, 358.95}, {1, 600, 340}, {1, 400, 200}, {1, inf, 358.95},
      {1, std::numeric_limits<double>::quiet_NaN(), 358.95}, {2, 2000, 716.4}, {1, 0, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(deckBuildHeightFor(c.scale, c.height), c.want, 1e-6) << c.height;
}

}  // namespace deck_builder_layout_test
}  // namespace zelk::online::decks
