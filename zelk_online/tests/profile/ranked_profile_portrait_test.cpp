/*
 * Checks who stands on a ranked profile's portrait and what its header says, first through plain
 * functions and then in the rendered RankedProfileHeader. The function tests cover the choice of
 * leader, the grouping of digits and the fallbacks for blank names and absent ratings. The scene
 * tests then read texts and sizes back from the header's named items, once across a change of
 * language and once at two scales.
 */
#include "profile/ranked_profile_portrait.h"

#include "localization/application_localization_controller.h"

#include "support/quick_scene.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

namespace zelk::online::profile {
namespace ranked_profile_portrait_test {

using protocol::OnlineRankedFormat;
using protocol::OnlineRankedLeaderRating;

// The defaults let a case name just what it is about: a bounty of 0 and the Standard format unless
// given.
OnlineRankedLeaderRating rating(const char* leader, std::int64_t games, std::int64_t bounty = 0,
                                OnlineRankedFormat format = OnlineRankedFormat::standard) {
  OnlineRankedLeaderRating entry;
  entry.format = format;
  entry.leaderId = leader;
  entry.games = games;
  entry.bounty = bounty;
  return entry;
}

TEST(RankedProfilePortraitTest, ThePortraitIsTheLeaderPlayedMostAcrossFormats) {
  using Ratings = std::vector<OnlineRankedLeaderRating>;
  struct Case {
    const char* why;
    Ratings ratings;
    std::optional<std::string> leader;
  };
  // The order of choice is total games, then best bounty, then the smaller id. In the first case
  // TW01-001 has 10 + 5 = 15 games against 12, so it wins despite the other's 9,000,000 bounty.
  // One of its ids has spaces around it, so ids must be trimmed before their games are added up.
  const Case cases[] = {
      {"games of both formats add up",
       {rating("TW05-001", 12, 9'000'000), rating("TW01-001", 10, 1), rating(" TW01-001 ", 5, 2, OnlineRankedFormat::extra)},
       "TW01-001"},
      {"equal games: the higher best bounty", {rating("TW02-001", 4, 500), rating("TW03-001", 4, 700)}, "TW03-001"},
      {"equal games and bounties: the smaller id", {rating("TW02-001", 4, 500), rating("TW01-001", 4, 500)}, "TW01-001"},
      {"blank ids and games of 0 never qualify", {rating("  ", 40, 9), rating("TW09-001", 0, 99)}, std::nullopt},
      {"a blank id does not hide a real one", {rating("", 40), rating("TW09-001", 1)}, "TW09-001"},
  };
  // The reason is printed with a failure, as the ids alone would not tell which rule was broken.
  for (const auto& c : cases) EXPECT_EQ(rankedProfilePortraitLeaderId(c.ratings), c.leader) << c.why;
}

TEST(RankedProfilePortraitTest, NumbersAndTheHeadersTexts) {
  // 999 and 1000 stand on either side of the first separator.
  EXPECT_EQ(formatNumber(999), "999");
  EXPECT_EQ(formatNumber(1000), "1,000");
  EXPECT_EQ(formatNumber(1234567), "1,234,567");

  protocol::OnlineAccountView account;
  account.username = "  ada  ";
  // The spaces around the name are cut before the initial is taken; otherwise the initial would be
  // a blank instead of "A".
  auto texts = rankedProfileHeaderTexts(account, rating("TW01-001", 3, 1'500'000));
  EXPECT_EQ(texts.publicName, "ada");
  EXPECT_EQ(texts.initial, "A");
  EXPECT_EQ(texts.bountyLine, "1,500,000 Pennicks (Standard)");
  EXPECT_EQ(rankedBountyLine(rating("TW01-001", 3, 2'000, OnlineRankedFormat::extra)), "2,000 Pennicks (Extra)");

  account.username = "   ";
  // The initial comes from the replacement name, which is why it is "P" here, while
  // portraitInitial() on its own turns a blank name into "?".
  texts = rankedProfileHeaderTexts(account, std::nullopt);
  EXPECT_EQ(texts.publicName, "Player");
  EXPECT_EQ(texts.initial, "P");
  EXPECT_EQ(texts.bountyLine, "No bounty yet");
  EXPECT_EQ(portraitInitial("   "), "?");
  // The first letter takes two bytes in UTF-8. The initial must be that whole character,
  // upper-cased beyond ASCII, and not a single byte.
  EXPECT_EQ(portraitInitial(QString::fromUtf8("\xc3\xa9lise")), QString::fromUtf8("\xc3\x89"));
}

TEST(RankedProfilePortraitTest, TheHeadersBountyIsRegroupedWhenTheLanguageChanges) {
  ApplicationLocalizationController localization(LocalizationControllerOptions{.cacheDirectory = QString()});
  localization.initialize();
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      RankedProfileHeader { publicName: "ada"; hasRating: true; bounty: 127340000 }
    )",
                         {600, 200});
  EXPECT_EQ(scene.find("profile-best-prime")->property("text").toString(), "127,340,000 Pennicks (Standard)");
  (void)localization.setLanguage("fr");
  // The same header is read again without rebuilding the scene or waiting, so its binding must
  // have updated during setLanguage(). Just the grouping changes, from commas to no-break spaces;
  // the words stay as they were.
  EXPECT_EQ(scene.find("profile-best-prime")->property("text").toString(),
            QString::fromUtf8("127\u00A0340\u00A0000 Pennicks (Standard)"));
  localization.dispose();
}

TEST(RankedProfilePortraitTest, TheHeaderScalesEverySizeAndShowsTheInitialWithoutACard) {
  // One source serves both scales: headerScale is a property of the root, which the scene sets
  // from outside.
  const QByteArray qml = R"(
      import QtQuick
      import ZelkOnline
      Item {
          property real headerScale: 1
          RankedProfileHeader {
              x: 10; y: 10
              sizeScale: parent.headerScale
              publicName: "ada"
              countryCode: "fr"
              hasRating: true
              bounty: 1500000
          }
      }
    )";
  struct Sizes {
    double avatar;
    double flagWidth;
    double flagHeight;
    double nameSize;
    double primeSize;
  };
  // Builds a fresh scene for each scale and returns plain numbers, so nothing measured refers to
  // the scene after it is gone.
  auto measure = [&](double scale) {
    test::QuickScene scene(qml, {600, 200}, {{"headerScale", scale}});
    EXPECT_EQ(scene.find("profile-best-prime")->property("text").toString(), "1,500,000 Pennicks (Standard)");
    EXPECT_EQ(scene.find("ranked-profile-avatar-initial")->property("text").toString(), "A");
    EXPECT_TRUE(scene.find("ranked-profile-avatar-initial")->isVisible());
    if (scale == 1) {
      // Saved at full scale alone; the half-size run would write to the same file name.
      EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "ranked_profile_header.png"));
    }
    // pixelSize() is an int, and brace initialization refuses to narrow a variable int to double,
    // so the factor 1.0 does the conversion.
    return Sizes{scene.find("profile-avatar")->width(), scene.find("profile-country-flag")->width(),
                 scene.find("profile-country-flag")->height(),
                 scene.find("profile-name")->property("font").value<QFont>().pixelSize() * 1.0,
                 scene.find("profile-best-prime")->property("font").value<QFont>().pixelSize() * 1.0};
  };
  const auto full = measure(1);
  const auto half = measure(0.5);
  EXPECT_DOUBLE_EQ(full.avatar, 76);
  EXPECT_DOUBLE_EQ(half.avatar, 38);
  EXPECT_DOUBLE_EQ(full.flagWidth, 36);
  EXPECT_DOUBLE_EQ(half.flagWidth, 18);
  // The flag keeps its shape at half size, 18 by 13.5; the height is not rounded to a whole unit.
  EXPECT_DOUBLE_EQ(half.flagHeight, 13.5);
  EXPECT_DOUBLE_EQ(full.nameSize, 28);
  EXPECT_DOUBLE_EQ(half.nameSize, 14);
  EXPECT_DOUBLE_EQ(half.primeSize, 8);
}

}  // namespace ranked_profile_portrait_test
}  // namespace zelk::online::profile
