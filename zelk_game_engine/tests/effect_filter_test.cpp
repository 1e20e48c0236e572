/*
 * Checks that a default filter is empty and that a single setting is enough to make it non-empty.
 */
#include "cards/effect_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::engine {
namespace effect_filter_test {

TEST(EffectFilter, AnySingleSettingMakesTheFilterNonEmpty) {
  EXPECT_TRUE(EffectFilter{}.isEmpty());
  EXPECT_TRUE(EffectFilter::empty().isEmpty());
  // Presence counts, not the value: a minimum of 0 is a setting, and so is an anyOf list whose one
  // alternative is itself empty.
  const std::vector<EffectFilter> oneSetting = {
      {.costAppliesToCharactersOnly = true},
      {.minAttachedDon = 0},
      {.sameNameAsSelectionKey = "costHandCard"},
      {.maxCostByCardType = {{CardType::character, 3}}},
      {.excludeSource = true},
      {.anyOf = {EffectFilter{}}},
      {.excludedSelectionKeys = {"target"}},
  };
  for (std::size_t i = 0; i < oneSetting.size(); ++i) EXPECT_FALSE(oneSetting[i].isEmpty()) << "case " << i;
}

}  // namespace effect_filter_test
}  // namespace zelk::engine
