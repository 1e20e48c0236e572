/*
 * Checks when a deck preview counts as empty and what a second-hand view holds when its optional
 * parts are left out.
 */
#include "models/public_reveal_views.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace public_reveal_views_test {

TEST(PublicTopDeckPreview, ShowsNothingWithoutAPlayerOrWithoutCards) {
  EXPECT_TRUE(PublicTopDeckPreview{}.showsNothing());
  // The extra parentheses keep the commas inside the braces from splitting the macro's argument. A
  // named player with zero cards still shows nothing, as does a count of 2 without a player.
  EXPECT_TRUE((PublicTopDeckPreview{.playerId = "p1", .count = 0}.showsNothing()));
  EXPECT_TRUE((PublicTopDeckPreview{.playerId = "", .count = 2}.showsNothing()));
  EXPECT_FALSE((PublicTopDeckPreview{.playerId = "p1", .count = 2}.showsNothing()));
}

TEST(PublicSecondHandView, DefaultsHoldNothingBack) {
  const PublicSecondHandView view{
      .pendingEffectId = "pending-1", .ownerPlayerId = "p1", .sourceInstanceId = "p1:leader", .cardCount = 2};
  EXPECT_EQ(view.purpose, PublicSecondHandPurpose::none);
  EXPECT_EQ(view.revealedCardsReservation, RevealedCardsReservation::none());
  EXPECT_TRUE(view.topDeckPreview.showsNothing());
  EXPECT_FALSE(view.deckDisplayReservedCount);
}

}  // namespace public_reveal_views_test
}  // namespace zelk::engine
