/*
 * Checks that enumName and enumFromName agree on the names, where an enumerator such as auto_ is
 * called "auto" in both directions, and that an unknown name gives nullopt.
 */
#include "enum_names.h"

#include <gtest/gtest.h>

#include "cards/effect_definition.h"

namespace zelk::engine {
namespace enum_names_test {

TEST(EnumNames, ValuesNamedAfterKeywordsKeepTheirOwnName) {
  EXPECT_EQ(enumName(EffectChoiceResolver::auto_), "auto");
  EXPECT_EQ(enumName(EffectRestrictionDuration::static_), "static");
  EXPECT_EQ(enumFromName<EffectChoiceResolver>("auto"), EffectChoiceResolver::auto_);
  EXPECT_EQ(enumFromName<EffectChoiceResolver>("auto_"), std::nullopt);
}

TEST(EnumNames, NamesFollowDeclarationOrderAndAreCaseSensitive) {
  EXPECT_EQ(EnumNames<EffectDonState>::typeName, "EffectDonState");
  EXPECT_EQ(enumCount<EffectDonState>(), 3u);
  // Value 2 is the last of three, so reordering the enumerators would break this.
  EXPECT_EQ(enumName(static_cast<EffectDonState>(2)), "rested");
  EXPECT_EQ(enumFromName<EffectDonState>("Rested"), std::nullopt);
}

}  // namespace enum_names_test
}  // namespace zelk::engine
