/*
 * Checks the profile screen's model against a fake ranked client, with no window involved. The
 * client tests change the fake's public fields and then emit changed() by hand, since assigning a
 * field signals nothing, and read the model's getters afterwards. The last test needs no client:
 * it reads the tab list and the scroll rule, which is a plain function of the height.
 */
#include "profile/profile_screen.h"

#include "rank/fake_ranked_client.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::profile {
namespace profile_screen_test {

using protocol::OnlineRankedFormat;
using protocol::OnlineRankedLeaderRating;

OnlineRankedLeaderRating rating(OnlineRankedFormat format, const std::string& leader, std::int64_t bounty,
                                std::int64_t games) {
  // Integer division rounds the wins down: 9 games give 4 wins, 3 games give 1.
  return {.format = format, .leaderId = leader, .bounty = bounty, .games = games, .wins = games / 2};
}

TEST(ProfileScreenModel, KeepsTheOpeningAccountWhileTheClientHasNone) {
  test::FakeRankedClient client;
  ProfileScreenModel model;
  model.setClient(&client);
  EXPECT_EQ(model.publicName(), "Me");
  EXPECT_EQ(model.countryCode(), "fr");

  // Sign-out in progress: the page still shows the account it was opened with.
  client.signedIn.reset();
  Q_EMIT client.changed();
  EXPECT_TRUE(model.hasAccount());
  EXPECT_EQ(model.publicName(), "Me");

  // The id is still "me", so this is the same player under a new name. The model must take over an
  // account that is present, although it ignored the absent one above.
  protocol::OnlineAccountView renamed;
  renamed.accountId = "me";
  renamed.username = "Renamed";
  client.signedIn = renamed;
  Q_EMIT client.changed();
  EXPECT_EQ(model.publicName(), "Renamed");
}

TEST(ProfileScreenModel, ANewRankedProfileUpdatesTheHeaderAndKeepsTabFormatAndLeader) {
  test::FakeRankedClient client;
  ProfileScreenModel model;
  model.setClient(&client);
  EXPECT_EQ(model.selectedTab(), "history");
  EXPECT_FALSE(model.hasRating());

  model.selectTab("stats");
  model.selectTab("stats");
  // Neither repeating a tab nor naming an unknown one moves the selection away from "stats".
  model.selectTab("nonsense");
  EXPECT_EQ(model.selectedTab(), "stats");
  model.stats()->selectFormat("extra");
  // The profile has no ratings yet, so "B" is chosen before it is rated. The choice has to be held
  // until the ratings arrive below.
  model.stats()->selectLeader("B");

  client.profile.ratings = {rating(OnlineRankedFormat::standard, "A", 2'000, 9),
                            rating(OnlineRankedFormat::extra, "B", 5'000, 3)};
  Q_EMIT client.changed();
  EXPECT_EQ(model.selectedTab(), "stats");
  EXPECT_EQ(model.stats()->format(), OnlineRankedFormat::extra);
  EXPECT_EQ(model.stats()->selectedLeaderId(), "B");
  // The header shows the best bounty over both formats.
  EXPECT_TRUE(model.hasRating());
  // Bounty alone decides: 5,000 in Extra beats 2,000 in Standard, although it rests on 3 games
  // against 9.
  EXPECT_EQ(model.bounty(), 5'000);
  EXPECT_EQ(model.ratingFormat(), "extra");

  model.selectTab("account");
  // Leaving the stats tab must not reset what was chosen inside it.
  EXPECT_EQ(model.stats()->format(), OnlineRankedFormat::extra);
  EXPECT_EQ(model.stats()->selectedLeaderId(), "B");
}

TEST(ProfileScreenModel, TheTabsAndTheAccountHoldersScrollRule) {
  ProfileScreenModel model;
  QStringList keys;
  QStringList labels;
  for (const auto& tab : model.tabs()) {
    keys << tab.toMap().value("key").toString();
    labels << tab.toMap().value("label").toString();
  }
  // The listed keys carry the prefix "profile-tab-", which selectTab() and selectedTab() do
  // without.
  EXPECT_EQ(keys, (QStringList{"profile-tab-history", "profile-tab-stats", "profile-tab-personalization",
                               "profile-tab-account"}));
  EXPECT_EQ(labels, (QStringList{"History", "Stats", "Personalization", "Account"}));

  struct Case {
    double height;
    bool scrolls;
  };
  // The limit of 460 is itself outside the scrolling range: 459.5 scrolls, 460 does not. Zero and
  // infinity are the extremes that must still give a plain answer.
  for (const auto& c : {Case{0, true}, Case{459.5, true}, Case{460, false}, Case{900, false},
                        Case{std::numeric_limits<double>::infinity(), false}}) {
    EXPECT_EQ(profileAccountScrolls(c.height), c.scrolls) << c.height;
  }
}

}  // namespace profile_screen_test
}  // namespace zelk::online::profile
