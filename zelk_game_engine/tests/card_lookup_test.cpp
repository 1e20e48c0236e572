/*
 * Checks how cards and definitions are found in a game state. Cards are looked up by instance id;
 * a board card can first be located and then read through that location, which may no longer hold
 * in a later state. Definitions are looked up by public id in the table belonging to the given
 * state, with a placeholder for hidden cards and an exception for missing ones.
 */
#include "engine/card_lookup.h"

#include <gtest/gtest.h>

#include "models/missing_card_definition_exception.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace card_lookup_test {

using namespace testing;

TEST(CardLookup, FindsCardsInEveryZoneAndNothingForForeignIds) {
  TestStateBuilder builder;
  // Both cards share the public id TC-001, so the lookups below can tell them apart by instance id
  // alone.
  const GameCard life = builder.life("p2", plainCharacter("TC-001", "Deckhand"));
  const GameCard trash = builder.trash("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  EXPECT_EQ(detail::findCardByInstanceId(state, life.instanceId), life);
  EXPECT_EQ(detail::findCardByInstance(state, trash.instanceId), trash);
  EXPECT_EQ(detail::findCardByInstanceId(state, "nobody"), std::nullopt);
  EXPECT_EQ(detail::findCardByInstance(state, "nobody"), std::nullopt);
}

// The stage is reachable by locating it and reading the location, but the direct board card lookup
// does not return it. Code that must handle stages has to take the first route.
TEST(CardLookup, LocatesBoardCardsAndPresentsTheStageAsABoardCard) {
  TestStateBuilder builder;
  const std::string character = builder.character("p2", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  const std::string stage =
      builder.stage("p1", CardDefinition::stage({.id = "TS-001", .name = "Dock", .cost = 1})).card.instanceId;
  const GameState state = builder.build();

  const auto atStage = detail::locateBoardCard(state, stage);
  ASSERT_TRUE(atStage);
  EXPECT_TRUE(atStage->isStage);
  EXPECT_EQ(atStage->playerId, "p1");
  EXPECT_EQ(detail::boardCardForLocated(state, *atStage)->card.instanceId, stage);
  EXPECT_EQ(detail::findBoardCardByInstanceId(state, stage), std::nullopt);

  const auto atCharacter = detail::locateBoardCard(state, character);
  ASSERT_TRUE(atCharacter);
  // With both flags false, the location stands for a character.
  EXPECT_FALSE(atCharacter->isLeader || atCharacter->isStage);
  EXPECT_EQ(atCharacter->playerId, "p2");
  // Once the card has left, the old location finds nothing.
  const GameState without = state.copyWith({.players = detail::replacePlayer(
                                                state.players, state.players[1].copyWith({.characters = ImmutableList<BoardCard>{}}))});
  EXPECT_EQ(detail::boardCardForLocated(without, *atCharacter), std::nullopt);
  // Replacing p2 leaves p1 equal to what it was before.
  EXPECT_EQ(without.players[0], state.players[0]);
}

TEST(CardLookup, StoredSelectionIdsDropEmptyPieces) {
  // Splitting at the commas gives five pieces, three of them empty; just a and b remain, in order.
  EXPECT_EQ(detail::storedSelectionIds(",a,,b,"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(detail::storedSelectionIds("").empty());
}

TEST(CardLookup, DefinitionsFollowTheHiddenAndMissingRules) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // The hidden id resolves to the placeholder although no such card was added to the state.
  EXPECT_EQ(detail::cardDefinition(state, "__UNKNOWN__").type, CardType::unknown);
  EXPECT_THROW((void)detail::cardDefinition(state, "TW09-404"), MissingCardDefinitionException);
}

// Lookups alternate between matches whose tables give one id different cards, and between
// tables of many entries: each state finds its own table's definitions.
TEST(CardLookup, EachStateFindsTheDefinitionsOfItsOwnTable) {
  // With 40 extras the ids run from TC-1100 to TC-1139, so the second table holds 41 definitions
  // and the first holds one. TC-001 is in both, under different names.
  const auto table = [](const std::string& name, int extra) {
    TestStateBuilder builder;
    builder.hand("p1", plainCharacter("TC-001", name));
    for (int i = 0; i < extra; ++i) builder.hand("p1", plainCharacter("TC-1" + std::to_string(100 + i), name));
    return builder.build();
  };
  const GameState first = table("Deckhand", 0);
  const GameState second = table("Quartermaster", 40);
  // The second round returns to the first table after the other was used, so a remembered result
  // that ignored its table would show up as the wrong name or as a missing exception.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(detail::cardDefinition(first, "TC-001").name, "Deckhand");
    EXPECT_EQ(detail::cardDefinition(second, "TC-001").name, "Quartermaster");
    EXPECT_EQ(detail::cardDefinition(second, "TC-1139").id, "TC-1139");
    EXPECT_THROW((void)detail::cardDefinition(first, "TC-1139"), MissingCardDefinitionException);
  }
}

}  // namespace card_lookup_test
}  // namespace zelk::engine
