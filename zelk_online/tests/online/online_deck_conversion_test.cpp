/*
 * Checks how a saved deck is turned into its online forms: a flat list of main deck ids for a
 * submission, and a saved deck that carries definitions for catalogue cards. Three tests call the
 * detail helpers for ordering, number parsing and keyword detection directly, and the other two go
 * through the public conversions. Nothing is shared between tests, so each builds its own input.
 */
#include <gtest/gtest.h>

#include "online/online_deck_conversion.h"
#include "support/catalog_test_cards.h"

namespace zelk::online {
namespace online_deck_conversion_test {

using decks::SavedDeck;

// Numbers are given as printed text, such as "5,000" and "+1000", so they have to pass through
// parsing. The empty default life lets a leader show the fallback.
cards::TidewakeCardPtr catalogueCard(std::string category, std::string id, std::string life = "", std::string trigger = "") {
  return cards::TidewakeCard::fromJson({{"category", category}, {"id", id}, {"name", "Made up " + id},
                                        {"number", id}, {"rarity", "C"}, {"type", "Saltwind Crew/Reef"},
                                        {"color", "Blue/Red"}, {"effect", "[Blocker] holds."}, {"trigger", trigger},
                                        {"set", "Test Tides"}, {"block", "2"}, {"power", "5,000"},
                                        {"attribute", "Wind"}, {"life", life}, {"counter", "+1000"}, {"cost", "3"}});
}

TEST(OnlineDeckConversion, MainDeckIdsFollowTheCardOrderOncePerCopyWithoutTheLeader) {
  // The first B uses up its single copy, L is dropped as the leader, and the second B has no copy
  // left. A is missing from the order list, so its two copies follow at the end.
  const SavedDeck deck("d1", "Deck", "L", {{"A", 2}, {"B", 1}, {"L", 1}}, std::vector<std::string>{"B", "L", "B"});
  EXPECT_EQ(detail::orderedMainDeckIds(deck), (std::vector<std::string>{"B", "A", "A"}));
}

TEST(OnlineDeckConversion, NumbersKeepOnlyDigitsAndMinusSigns) {
  // 7 is the fallback for text that is no valid integer after filtering: "1-2" keeps its inner
  // minus, and twenty nines overflow int64.
  const std::vector<std::pair<std::string, std::int64_t>> cases{
      {"5,000", 5000}, {"+1", 1}, {"-2", -2}, {"1-2", 7}, {"-", 7}, {"", 7}, {"x", 7}, {"99999999999999999999", 7}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(detail::parseInt(text, 7), expected) << text;
}

TEST(OnlineDeckConversion, KeywordsComeFromTheFourMarkersOnly) {
  using engine::CardKeyword;
  // Brackets are part of a marker, so [Unblockable] does not count as a blocker. The result has a
  // fixed order, not that of the text.
  EXPECT_EQ(detail::keywordsForText("[Double Attack] [RUSH] [Blocker] [Banish] [Unblockable]"),
            (std::vector<CardKeyword>{CardKeyword::blocker, CardKeyword::rush, CardKeyword::banish,
                                      CardKeyword::doubleAttack}));
}

TEST(OnlineDeckConversion, CardsOnlyTheCatalogueKnowsTravelWithDefinitionsFromTheirPrintedData) {
  cards::TidewakeCardsById catalogue{{"X-LEADER", catalogueCard("Leader", "X-LEADER")},
                                     {"X-CHAR", catalogueCard("Character", "X-CHAR", "", "[RUSH] on trigger")}};
  const SavedDeck deck("d1", "Deck", "X-LEADER", {{"TW01-001", 4}, {"X-CHAR", 2}, {"X-MISSING", 1}});
  const auto saved = OnlineDeckConversion::toOnlineSavedDeck(deck, catalogue);
  ASSERT_EQ(saved.cardDefinitions.size(), 2U) << "built-in and unknown cards get none";
  const auto& leader = saved.cardDefinitions[0];
  EXPECT_EQ(leader.id, "X-LEADER");
  EXPECT_EQ(leader.type, engine::CardType::leader);
  // The catalogue entry has an empty life, so this is the fallback.
  EXPECT_EQ(leader.life, 5);
  EXPECT_EQ(leader.power, 5000);
  EXPECT_EQ(leader.colors, (engine::ImmutableList<std::string>{"Blue", "Red"}));
  const auto& character = saved.cardDefinitions[1];
  EXPECT_EQ(character.cost, 3);
  EXPECT_EQ(character.counter, 1000);
  // Blocker comes from the effect text and rush from the trigger text, so both are searched.
  EXPECT_EQ(character.keywords,
            (engine::ImmutableList<engine::CardKeyword>{engine::CardKeyword::blocker, engine::CardKeyword::rush}));
  // X-MISSING gets no definition, yet its entry and count must survive the trip in both
  // directions.
  EXPECT_EQ(saved.cards, deck.cards());
  EXPECT_EQ(SavedDeckFromOnline::toSavedDeck(saved).cards(), deck.cards());

  const SavedDeck builtIn("d2", "Deck", "TW01-001", {{"TW01-001", 1}});
  EXPECT_TRUE(OnlineDeckConversion::toOnlineSavedDeck(builtIn, catalogue).cardDefinitions.empty());
}

TEST(OnlineDeckConversion, ASubmissionCarriesTheTrimmedNameOrPlayerAndTenDon) {
  const SavedDeck deck("d1", "Deck", "L", {{"A", 2}});
  const auto blank = OnlineDeckConversion::toOnlineSubmission(deck, {}, "   ");
  EXPECT_EQ(blank.displayName, "Player");
  EXPECT_EQ(blank.donDeckSize, 10);
  EXPECT_EQ(blank.mainDeckIds, (engine::ImmutableList<std::string>{"A", "A"}));
  EXPECT_EQ(OnlineDeckConversion::toOnlineSubmission(deck, {}, " Mira ").displayName, "Mira");
}

}  // namespace online_deck_conversion_test
}  // namespace zelk::online
