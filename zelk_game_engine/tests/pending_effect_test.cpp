/*
 * Checks the values a pending effect starts with and how copyWith treats a group id that is set
 * and cleared in one call.
 */
#include "models/pending_effect.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace zelk::engine {
namespace pending_effect_test {

// Sets only identity, source and ability, so the repeat count and the reservation read in the
// first test are the type's own defaults; setting either here would defeat that test.
PendingEffect queued() {
  return PendingEffect{
      .id = "pending-1-p1:leader-tw01-001-on-play",
      .ownerPlayerId = "p1",
      .resolverPlayerId = "p1",
      .sourceCard = testing::card("p1:leader", "TW01-001", "p1"),
      .sourceZone = "leader",
      .ability = AbilityDefinition{.key = "tw01-001-on-play", .window = AbilityWindow::onPlay},
  };
}

TEST(PendingEffect, NewEffectResolvesOnceAndReservesNothing) {
  const auto effect = queued();
  EXPECT_EQ(effect.repeatRemaining, 1);
  EXPECT_EQ(effect.revealedCardsReservation.zone, RevealedCardsReservationZone::none);
  EXPECT_EQ(effect.revealedCardsReservation.playerId, "");
  EXPECT_EQ(effect.revealedCardsReservation.count, 0);
  EXPECT_EQ(effect.revealedCardsReservation, RevealedCardsReservation::none());
  EXPECT_EQ(RevealedCardOrigin{}.index, -1);
}

TEST(PendingEffect, ClearSimultaneousGroupIdWinsAndOtherFieldsAreShared) {
  const auto grouped = queued().copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{{"target", "x"}},
                                          .simultaneousGroupId = "simultaneous-1-main-onPlay-p1-1"});
  // Stops the test unless a group id is really there, since the check after clearing would
  // otherwise pass without proving anything.
  ASSERT_TRUE(grouped.simultaneousGroupId);
  // Passes a new id and the clear flag together: the flag must win, leaving no group rather than
  // "other".
  const auto cleared = grouped.copyWith({.simultaneousGroupId = "other", .clearSimultaneousGroupId = true});
  EXPECT_FALSE(cleared.simultaneousGroupId);
  EXPECT_TRUE(cleared.storedSelectedTargets.sharesEntriesWith(grouped.storedSelectedTargets));
  EXPECT_EQ(cleared.ability.key, "tw01-001-on-play");
}

}  // namespace pending_effect_test
}  // namespace zelk::engine
