/*
 * Checks the text and layout values that the bounty poster is drawn from, calling the functions
 * directly without building a scene. Amounts pass through a shared set of cases in two languages,
 * which covers the plain formatter, the wanted text and the replay label against one expected
 * grouping. The later tests pin the symbol counts, the weight classes and the element table, and
 * then how that table's fractions become pixels for a given poster size.
 */
#include "battle/battle_bounty_poster.h"

#include "support/french_catalogue.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::battle::detail {
namespace battle_bounty_poster_test {

// Every number a player reads is grouped as the language shown writes it: the poster, the
// leaderboard rows, the replay cards and the rating moves alike.
TEST(BattleBountyPosterTest, NumbersAreGroupedAsTheLanguageShownWritesThem) {
  struct Case {
    const char* language;
    std::int64_t value;
    const char* grouped;
  };
  // The lowest 64-bit value has no positive counterpart, so a formatter that negated it before
  // grouping the digits would overflow.
  const Case cases[]{
      {"en", 0, "0"},
      {"en", 999, "999"},
      {"en", 1000, "1,000"},
      {"en", 101600000, "101,600,000"},
      {"en", -1234, "-1,234"},
      {"en", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
      {"fr", 999, "999"},
      {"fr", 101600000, "101\u00A0600\u00A0000"},
      {"fr", -1234, "-1\u00A0234"},
  };
  // The French catalogue holds no entries, so the word Pennicks stays the same in both languages
  // and the separators are what differs.
  test::FrenchCatalogue texts("{}");
  for (const auto& c : cases) {
    (void)texts.controller().setLanguage(QString::fromLatin1(c.language));
    const std::string grouped = c.grouped;
    EXPECT_EQ(formatPosterPennicks(c.value), grouped) << c.language << " " << c.value;
    EXPECT_EQ((BattlePosterPrime{std::nullopt, c.value}.wantedText()), grouped + "-") << c.language << " " << c.value;
    EXPECT_EQ(replayPrimeLabel(c.value, 3), grouped + " Pennicks") << c.language << " " << c.value;
  }
  (void)texts.controller().setLanguage(QStringLiteral("fr"));
  EXPECT_EQ(rankedDeltaLabel(1234567), "+ 1\u00A0234\u00A0567 Pennicks");
  (void)texts.controller().setLanguage(QStringLiteral("en"));
  EXPECT_EQ(rankedDeltaLabel(-1500), "- 1,500 Pennicks");
  EXPECT_EQ(rankedDeltaLabel(0), "+ 0 Pennicks");
}

TEST(BattleBountyPosterTest, TheReplayLabelSaysWhenThereIsNoBounty) {
  EXPECT_EQ(replayPrimeLabel(800000, std::nullopt), "No bounty yet");
  EXPECT_EQ(replayPrimeLabel(std::nullopt, 3), "No bounty yet");
}

TEST(BattleBountyPosterTest, ThePosterPrimeCountsItsSymbols) {
  const BattlePosterPrime prime{"ONLY EXTRA", 345678901};
  // 345,678,901 contains no billion, three hundred millions and four ten millions, which agrees
  // with the 0, 3 and 4 expected here.
  EXPECT_EQ(prime.crowns(), 0);
  EXPECT_EQ(prime.stars(), 3);
  EXPECT_EQ(prime.diamonds(), 4);
}

TEST(BattleBountyPosterTest, WeightClassesAndTheElementTable) {
  // Weights are cut down to the hundred, not rounded to the nearest: 894.39 gives 800. Results
  // stay between 100 and 900, so 40 gives 100 and 1200 gives 900.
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
  // Fractions are scaled by the poster's own size: the left edge is a tenth of the width 500, and
  // the top is 0.848 of the height 705.
  EXPECT_DOUBLE_EQ(bounty.value("x").toDouble(), 50);
  EXPECT_DOUBLE_EQ(bounty.value("y").toDouble(), 0.848 * 705);
  EXPECT_DOUBLE_EQ(bounty.value("fontSize").toDouble(), 36);
  EXPECT_EQ(bounty.value("weight").toInt(), 600);
  // An unknown element gives nothing rather than an error in the view.
  EXPECT_TRUE(values.wantedElement("signature", 500, 705).isEmpty());
}

}  // namespace battle_bounty_poster_test
}  // namespace zelk::online::battle::detail
