/*
 * Checks how a bounty is split into symbol counts and how those counts are laid out in rows,
 * including negative and extreme values.
 */
#include "battle/keelmark_bounty.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::battle {
namespace keelmark_bounty_test {

TEST(KeelmarkBountyTest, BreaksABountyIntoCrownsStarsAndDiamonds) {
  struct Case {
    std::int64_t value;
    KeelmarkBountyBreakdown expected;
  };
  // 2,345,678,901 gives 2 crowns (billions) and 3 stars (hundreds of millions); its 4 tens of
  // millions are dropped, as diamonds appear only without crowns. Negative values give nothing.
  for (const auto& c : {Case{2'345'678'901, {2, 3, 0}}, Case{345'678'901, {0, 3, 4}}, Case{9'999'999, {0, 0, 0}},
                        Case{10'000'000, {0, 0, 1}}, Case{-2'345'678'901, {0, 0, 0}},
                        Case{std::numeric_limits<std::int64_t>::min(), {0, 0, 0}}}) {
    EXPECT_EQ(KeelmarkBountyBreakdown::fromPennicks(c.value), c.expected) << c.value;
  }
}

TEST(KeelmarkBountyTest, MixedKindsTakeARowEachOnceOneCountsThree) {
  using enum KeelmarkSymbol;
  using Rows = std::vector<std::vector<KeelmarkSymbol>>;
  struct Case {
    KeelmarkBountyBreakdown counts;
    Rows rows;
  };
  // One crown and two stars share a row; a third star parts the kinds. A single kind keeps one row
  // even at five.
  for (const auto& c : {Case{{1, 2, 0}, Rows{{crown, star, star}}}, Case{{1, 3, 0}, Rows{{crown}, {star, star, star}}},
                        Case{{0, 5, 0}, Rows{{star, star, star, star, star}}},
                        Case{{0, 2, 4}, Rows{{star, star}, {diamond, diamond, diamond, diamond}}},
                        Case{{0, 0, 0}, Rows{}}}) {
    EXPECT_EQ(keelmarkSymbolRows(c.counts), c.rows)
        << c.counts.crowns << " " << c.counts.stars << " " << c.counts.diamonds;
  }
}

TEST(KeelmarkBountyTest, AnAbsurdBountyDrawsABoundedRow) {
  const auto rows = keelmarkSymbolRows(KeelmarkBountyBreakdown::fromPennicks(std::numeric_limits<std::int64_t>::max()));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), static_cast<std::size_t>(keelmarkSymbolsDrawnAtMost));
  // The largest value, 9,223,372,036,854,775,807, leaves 854,775,807 after the billions, hence 8
  // stars; only the crowns need the cap.
  EXPECT_EQ(rows[1].size(), 8u);
}

}  // namespace keelmark_bounty_test
}  // namespace zelk::online::battle
