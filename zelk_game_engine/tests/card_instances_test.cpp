/*
 * Checks two rules of copying a board card: a clear flag beats a value given for the same field,
 * and lists that are not replaced are shared with the original.
 */
#include "models/card_instances.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace zelk::engine {
namespace card_instances_test {

TEST(BoardCard, ClearFlagsWinOverGivenOverrides) {
  const auto card = testing::leaderOf("p1").copyWith(
      {.basePowerOverrideThisTurn = 0, .basePowerOverrideExpiresAtEndOfTurnPlayerId = "p2"});
  // An override of 0 is a real override and differs from having none, which is why emptying the
  // field needs a flag of its own.
  ASSERT_EQ(card.basePowerOverrideThisTurn, 0);

  const auto cleared = card.copyWith({.basePowerOverrideThisTurn = 7000,
                                      .basePowerOverrideExpiresAtEndOfTurnPlayerId = "p1",
                                      .clearBasePowerOverrideThisTurn = true,
                                      .clearBasePowerOverrideExpiresAtEndOfTurnPlayerId = true});
  EXPECT_FALSE(cleared.basePowerOverrideThisTurn);
  EXPECT_FALSE(cleared.basePowerOverrideExpiresAtEndOfTurnPlayerId);
  // The printed base power lives in a separate field, so clearing the override leaves 5000 in
  // place.
  EXPECT_EQ(cleared.basePower, 5000);
}

TEST(BoardCard, CopySharesTheListsItDoesNotReplace) {
  const auto card = testing::leaderOf("p1").copyWith(
      {.attachedDonIds = ImmutableList<std::string>{"p1:don:1"}, .temporaryKeywords = {{CardKeyword::rush}}});
  const auto rested = card.copyWith({.rested = true});
  EXPECT_TRUE(rested.rested);
  // This asks whether both cards hold the same storage. Comparing contents would also pass for a
  // needless deep copy.
  EXPECT_TRUE(rested.attachedDonIds.sharesItemsWith(card.attachedDonIds));
  EXPECT_TRUE(rested.temporaryKeywords.sharesItemsWith(card.temporaryKeywords));
}

}  // namespace card_instances_test
}  // namespace zelk::engine
