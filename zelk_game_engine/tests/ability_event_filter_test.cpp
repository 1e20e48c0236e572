/*
 * Checks that an event filter counts as default while nothing in it is set, and stops doing so
 * once a single field is.
 */
#include "cards/ability_event_filter.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace ability_event_filter_test {

static_assert(enumIndex(AbilityEventPlayer::any) == 0 && enumIndex(AbilityEventPlayer::opponent) == 2);

TEST(AbilityEventFilter, DefaultOnlyWhenNothingIsAsked) {
  EXPECT_TRUE(AbilityEventFilter{}.isDefault());
  EXPECT_FALSE(AbilityEventFilter{.playedFromZone = "deck"}.isDefault());
  // Asking for false is still asking, so an unset hasTrigger must stay distinct from false.
  EXPECT_FALSE(AbilityEventFilter{.hasTrigger = false}.isDefault());
  EXPECT_FALSE(AbilityEventFilter{.subject = AbilityEventSubject::source}.isDefault());
  // The alternative asks nothing itself, yet a non-empty list is enough.
  EXPECT_FALSE(AbilityEventFilter{.anyOf = {AbilityEventFilter{}}}.isDefault());
}

}  // namespace ability_event_filter_test
}  // namespace zelk::engine
