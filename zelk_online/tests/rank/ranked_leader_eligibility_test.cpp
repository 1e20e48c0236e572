/*
 * Checks the rules that decide which leader cards can be ranked in a format, and the list and text
 * search that offer them to the player. Each test builds small cards by hand, so that it depends
 * on no real catalogue.
 */
#include "rank/ranked_leader_eligibility.h"

#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

namespace zelk::online::rank {
namespace ranked_leader_eligibility_test {

using protocol::OnlineRankedFormat;

TEST(RankedLeaderEligibilityTest, ExcludedLeadersNeverAndBlockOneOnlyOutsideStandard) {
  struct Case {
    test::TestCard card;
    bool standard;
    bool extra;
  };
  // The first two are refused for their ids, not their block: ST10-001 has block 2 just like
  // TW02-901, which both formats allow. TW01-001 is refused in standard alone, for its block 1.
  const Case cases[] = {
      {{.category = "Leader", .id = "TW06-047", .block = "3"}, false, false},
      {{.category = "Leader", .id = "ST10-001", .block = "2"}, false, false},
      {{.category = "Leader", .id = "TW01-001", .block = "1"}, false, true},
      {{.category = "Leader", .id = "TW02-901", .block = "2"}, true, true},
  };
  for (const auto& c : cases) {
    const auto card = test::makeCard(c.card);
    EXPECT_EQ(rankedLeaderAllowedInFormat(*card, OnlineRankedFormat::standard), c.standard) << c.card.id;
    EXPECT_EQ(rankedLeaderAllowedInFormat(*card, OnlineRankedFormat::extra), c.extra) << c.card.id;
  }
}

TEST(RankedLeaderEligibilityTest, TheSearchOffersMatchingLeadersInOrderAndNothingForABlankText) {
  std::vector<cards::TidewakeCardPtr> leaders{
      test::makeCard({.category = "Leader", .id = "TW02-901", .name = "Blue Admiral"}),
      test::makeCard({.category = "Leader", .id = "TW02-902", .name = "Red Admiral"}),
      test::makeCard({.category = "Leader", .id = "TW02-903", .name = "Green Pilot"}),
  };
  EXPECT_TRUE(leaderSearchOptions(leaders, "").empty());
  // Spaces alone count as blank. Otherwise a field with just a space in it would open a list of
  // options.
  EXPECT_TRUE(leaderSearchOptions(leaders, "   ").empty());
  EXPECT_TRUE(leaderSearchOptions(leaders, "nobody").empty());
  // The lower-case text finds "Admiral", so case does not matter, and the matches keep the order
  // of the list passed in.
  const auto admirals = leaderSearchOptions(leaders, "admiral");
  ASSERT_EQ(admirals.size(), 2u);
  EXPECT_EQ(admirals[0]->id(), "TW02-901");
  EXPECT_EQ(admirals[1]->id(), "TW02-902");
  EXPECT_EQ(leaderLabel(*leaders[2]), "Green Pilot - TW02-903");
}

TEST(RankedLeaderEligibilityTest, TheCatalogueLeadersAreSortedBySetNumber) {
  // The leaders are given out of order, and the card between them has no Leader category, so it
  // must be left out.
  std::vector<cards::TidewakeCardPtr> cards{
      test::makeCard({.category = "Leader", .id = "TW03-002"}),
      test::makeCard({.id = "TW01-005"}),
      test::makeCard({.category = "Leader", .id = "TW01-010"}),
  };
  const auto leaders = catalogLeaders(cards);
  ASSERT_EQ(leaders.size(), 2u);
  EXPECT_EQ(leaders[0]->id(), "TW01-010");
  EXPECT_EQ(leaders[1]->id(), "TW03-002");
}

}  // namespace ranked_leader_eligibility_test
}  // namespace zelk::online::rank
