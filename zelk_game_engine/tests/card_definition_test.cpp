/*
 * Pins how card definitions are built: the unknown placeholder has fixed text and zero numbers,
 * and a named constructor fills in the type and leaves zero or empty what that kind does not use.
 * The tests build a definition through these constructors and read its fields directly, so no game
 * state is needed.
 */
#include "cards/card_definition.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace card_definition_test {

// Checked at compile time: a keyword or card type added or removed stops this file from compiling
// until the number is changed.
static_assert(enumCount<CardKeyword>() == 7);
static_assert(enumCount<CardType>() == 5);

TEST(CardDefinition, UnknownPlaceholderHasFixedNameAndTypeAndKeepsAGivenId) {
  const auto unknown = CardDefinition::unknown();
  EXPECT_EQ(unknown.id, "__UNKNOWN__");
  EXPECT_EQ(unknown.name, "Unknown card");
  EXPECT_EQ(unknown.type, CardType::unknown);
  EXPECT_EQ(unknown.cost + unknown.power + unknown.counter + unknown.life, 0);
  EXPECT_TRUE(unknown.abilities.empty());
  // A given id replaces the default placeholder id, so a caller can still tell which card could
  // not be described.
  EXPECT_EQ(CardDefinition::unknown("TW01-001").id, "TW01-001");
}

TEST(CardDefinition, NamedConstructorsZeroWhatTheKindDoesNotUse) {
  const auto leader = CardDefinition::leader({.id = "TW01-001", .name = "Captain", .power = 5000, .life = 4});
  EXPECT_EQ(leader.type, CardType::leader);
  EXPECT_EQ(leader.cost, 0);
  EXPECT_EQ(leader.counter, 0);
  EXPECT_EQ(leader.life, 4);

  const auto character = CardDefinition::character(
      {.id = "TW01-002", .name = "Swordsman", .cost = 3, .power = 4000, .keywords = {CardKeyword::blocker}});
  EXPECT_EQ(character.life, 0);
  EXPECT_TRUE(character.hasKeyword(CardKeyword::blocker));
  EXPECT_FALSE(character.hasKeyword(CardKeyword::rush));

  // One loop covers both kinds, because events and stages share the same rule: no power, counter,
  // attributes or keywords.
  for (const auto& card : {CardDefinition::event({.id = "TW01-090", .name = "Strike", .cost = 1, .colors = {"red"}}),
                           CardDefinition::stage({.id = "TW01-099", .name = "Harbour", .cost = 1})}) {
    EXPECT_EQ(card.power, 0);
    EXPECT_EQ(card.counter, 0);
    EXPECT_TRUE(card.attributes.empty());
    EXPECT_TRUE(card.keywords.empty());
  }
}

}  // namespace card_definition_test
}  // namespace zelk::engine
