#include "battle/battle_bounty_poster.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::battle::detail {
namespace battle_bounty_poster_test {

TEST(BattleBountyPosterTest, EachFormatGroupsDigitsWithItsOwnSeparator) {
  struct Case {
    std::int64_t value;
    const char* poster;
    const char* pennicks;
  };
  for (const auto& c : {Case{0, "0", "0"}, Case{999, "999", "999"}, Case{1000, "1,000", "1.000"},
                        Case{1234567, "1,234,567", "1.234.567"},
                        Case{1500000000, "1,500,000,000", "1.500.000.000"}}) {
    EXPECT_EQ(formatPosterPennicks(c.value), c.poster) << c.value;
    EXPECT_EQ(formatPennicks(c.value), c.pennicks) << c.value;
  }
  // A negative value keeps its sign before the groups, down to the smallest integer.
  EXPECT_EQ(formatPosterPennicks(-1234), "-1,234");
  EXPECT_EQ(formatPosterPennicks(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(BattleBountyPosterTest, ReplayAndRatingMoveLabels) {
  EXPECT_EQ(replayPrimeLabel(800000, 3), "800 000 Pennicks");
  EXPECT_EQ(replayPrimeLabel(800000, std::nullopt), "No bounty yet");
  EXPECT_EQ(replayPrimeLabel(std::nullopt, 3), "No bounty yet");
  EXPECT_EQ(rankedDeltaLabel(-1500), "- 1.500 Pennicks");
  EXPECT_EQ(rankedDeltaLabel(0), "+ 0 Pennicks");
  EXPECT_EQ(rankedDeltaLabel(1234567), "+ 1.234.567 Pennicks");
}

TEST(BattleBountyPosterTest, ThePosterPrimeReadsAsTheWantedTextAndTheSymbolCounts) {
  EXPECT_EQ((BattlePosterPrime{std::nullopt, 1500000}.wantedText()), "1,500,000-");
  EXPECT_EQ((BattlePosterPrime{std::nullopt, 0}.wantedText()), "0-");
  const BattlePosterPrime prime{"ONLY EXTRA", 345678901};
  EXPECT_EQ(prime.crowns(), 0);
  EXPECT_EQ(prime.stars(), 3);
  EXPECT_EQ(prime.diamonds(), 4);
}

TEST(BattleBountyPosterTest, WeightClassesAndTheElementTable) {
  EXPECT_EQ(posterWeightClass(832.63), 800);
  EXPECT_EQ(posterWeightClass(621.6), 600);
  EXPECT_EQ(posterWeightClass(894.39), 800);
  EXPECT_EQ(posterWeightClass(40), 100);
  EXPECT_EQ(posterWeightClass(1200), 900);

  const auto& leader = wantedPosterTuning(WantedPosterElement::leader);
  EXPECT_DOUBLE_EQ(leader.top, 0.6982);
  EXPECT_DOUBLE_EQ(leader.letterSpacing, -0.008);
  // Every element but the issuer line is centred.
  EXPECT_DOUBLE_EQ(leader.leftFraction(), (1 - 0.7638) / 2);
  EXPECT_DOUBLE_EQ(wantedPosterTuning(WantedPosterElement::issuer).leftFraction(), 0.655);
  EXPECT_EQ(wantedPosterTuning(WantedPosterElement::deadOrAlive).family, "Bodoni Moda");
  EXPECT_THROW((void)wantedPosterTuning(static_cast<WantedPosterElement>(7)), std::out_of_range);
}

TEST(BattleBountyPosterTest, TheViewsGetElementsLaidOutOnThePostersSize) {
  const BattlePosterValues values;
  const auto bounty = values.wantedElement("bounty", 500, 705);
  EXPECT_DOUBLE_EQ(bounty.value("x").toDouble(), 50);
  EXPECT_DOUBLE_EQ(bounty.value("y").toDouble(), 0.848 * 705);
  EXPECT_DOUBLE_EQ(bounty.value("fontSize").toDouble(), 36);
  EXPECT_EQ(bounty.value("weight").toInt(), 600);
  // An unknown element gives nothing rather than an error in the view.
  EXPECT_TRUE(values.wantedElement("signature", 500, 705).isEmpty());
}

}  // namespace battle_bounty_poster_test
}  // namespace zelk::online::battle::detail
