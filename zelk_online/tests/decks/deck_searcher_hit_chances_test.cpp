/*
 * Checks how a card's effect text is read as a searcher, a card that looks at the top of the deck
 * and adds matching cards to the hand, and how the chance of a hit is worked out.
 * parseSearcherDefinition turns the text into counts, criteria and a leader requirement; the
 * probability functions work on plain counts. buildSearcherHitChances joins both for a saved deck
 * and its known cards. The tests move from the text through single conditions and numbers to whole
 * decks.
 */
#include <gtest/gtest.h>

#include "decks/deck_searcher_hit_chances.h"
#include "support/catalog_test_cards.h"

namespace zelk::online::decks {
namespace deck_searcher_hit_chances_test {

using Card = test::TestCard;

cards::TidewakeCardPtr card(const Card& c) { return test::makeCard(c); }

// Braces mark a type. Square brackets mark a card name or a keyword such as [On Play], and "other
// than" makes the name after it an exclusion.
const std::string lookFiveAddOne =
    "[On Play] Look at 5 cards from the top of your deck; reveal up to 1 {Saltwind Crew} type card "
    "other than [Tide Scout] and add it to your hand. Then, place the rest at the bottom of your deck in any order.";

std::optional<SearcherDefinition> definitionOf(const std::string& effect) {
  return parseSearcherDefinition(*card({.id = "TW08-001", .effect = effect}));
}

TEST(SearcherHitChances, ReadsTheLookCountAddCountAndCriteria) {
  const auto definition = definitionOf(lookFiveAddOne);
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->lookCount, 5);
  EXPECT_EQ(definition->maxAddCount, 1);
  // Names and types are kept in lower case, so wanted values written by hand in a test must be in
  // lower case as well.
  EXPECT_EQ(definition->criteria.excludedNames, (std::set<std::string>{"tide scout"}));
  ASSERT_EQ(definition->criteria.options.size(), 1u);
  EXPECT_EQ(definition->criteria.options[0].types, (std::set<std::string>{"saltwind crew"}));
  EXPECT_TRUE(definition->criteria.options[0].names.empty()) << "the excluded name is no wanted name";
  EXPECT_TRUE(definition->leaderRequirement.isEmpty());

  // Both counts may be written with "up to", and the text need not say "reveal".
  const auto upTo = definitionOf("Look at up to 3 cards from the top of your deck and add up to 2 [Trigger] "
                                 "cards to your hand.");
  ASSERT_TRUE(upTo);
  EXPECT_EQ(upTo->lookCount, 3);
  EXPECT_EQ(upTo->maxAddCount, 2);
  ASSERT_EQ(upTo->criteria.options.size(), 1u);
  EXPECT_TRUE(upTo->criteria.options[0].requiresTrigger);
  EXPECT_TRUE(upTo->criteria.options[0].names.empty()) << "[Trigger] is never a card name";
}

TEST(SearcherHitChances, TextsThatAreNoSearchers) {
  // Each text lacks something else: the first adds nothing to the hand, the second sets no
  // condition on the card, the third looks at nothing and the fourth is not in English.
  for (const std::string effect : {
           "Look at 5 cards from the top of your deck and place them at the bottom in any order.",
           "Look at 5 cards from the top of your deck; add up to 1 card to your hand.",
           "Draw 2 cards.",
           "Regardez les 5 cartes du dessus de votre deck et ajoutez 1 carte {Saltwind Crew} à votre main.",
       }) {
    EXPECT_FALSE(definitionOf(effect)) << effect;
  }
}

// "or less" is split like any "or": the second clause carries the shared bound.
TEST(SearcherHitChances, ACostBoundSplitsIntoTwoClauses) {
  const auto definition = definitionOf(
      "Look at 4 cards from the top of your deck; reveal up to 1 {Alpha} type card with a cost of 3 or less "
      "and add it to your hand.");
  ASSERT_TRUE(definition);
  const auto& options = definition->criteria.options;
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].types, (std::set<std::string>{"alpha"}));
  // The clause before "or" gives an exact cost of 3 together with the type; the clause after it
  // has the upper bound but no type.
  EXPECT_EQ(options[0].minCost, 3);
  EXPECT_EQ(options[0].maxCost, 3);
  EXPECT_TRUE(options[1].types.empty());
  EXPECT_EQ(options[1].minCost, std::nullopt);
  EXPECT_EQ(options[1].maxCost, 3);

  // One matching option is enough. The Harbor card of cost 2 fails the first option but meets the
  // second, which asks for no type. The Alpha card of cost 4 fails both, as it is neither exactly
  // 3 nor at most 3.
  const auto& criteria = definition->criteria;
  EXPECT_TRUE(criteria.matches(*card({.id = "a", .type = "Harbor", .cost = "2"})));
  EXPECT_TRUE(criteria.matches(*card({.category = "Event", .id = "b", .type = "Harbor", .cost = "3"})));
  EXPECT_FALSE(criteria.matches(*card({.id = "c", .type = "Alpha", .cost = "4"})));
  EXPECT_FALSE(criteria.matches(*card({.category = "Leader", .id = "d", .type = "Alpha"}))) << "no printed cost";
}

TEST(SearcherHitChances, OptionConditionsEachHold) {
  struct Case {
    SearcherHitOption option;
    Card card;
    bool hit;
  };
  // Each option sets a single condition, so a wrong result points to that condition. Card names
  // are trimmed and compared without regard to case, typeIncludes accepts part of a type, and a
  // blank trigger counts as none. A "-" passes the upper bounds on power and cost, while "lots",
  // which is no number, fails a bound.
  const std::vector<Case> cases{
      {{.names = {"tide scout"}}, {.id = "1", .name = " Tide Scout "}, true},
      {{.typeIncludes = {"saltwind"}}, {.id = "2", .type = "Old Saltwind Crew/Harbor"}, true},
      {{.colors = {"red"}}, {.id = "3", .color = "Blue"}, false},
      {{.categories = {cards::CardCategory::event}}, {.id = "4"}, false},
      {{.attributes = {"wind"}}, {.category = "Event", .id = "5"}, false},
      {{.requiresTrigger = true}, {.id = "6", .trigger = "  "}, false},
      {{.requiresTrigger = true}, {.id = "7", .trigger = "Draw 1 card."}, true},
      {{.maxPower = 5000}, {.id = "8", .power = "-"}, true},
      {{.minPower = 1000}, {.id = "9", .power = "lots"}, false},
      {{.maxCost = 0}, {.category = "Stage", .id = "10", .cost = "-"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.option.matches(*card(c.card)), c.hit) << c.card.id;
}

TEST(SearcherHitChances, HypergeometricChances) {
  // The arguments are wanted hits, cards looked at, hits in the deck and deck size. One hit or
  // more is 1 less the chance of none: 1 - 575757/1906884 = 0.69806. probabilityExactlyHits takes
  // the cards looked at first and the wanted hits second.
  EXPECT_NEAR(probabilityAtLeastHits(1, 5, 10, 49), 0.69806, 1e-5);
  EXPECT_NEAR(probabilityExactlyHits(5, 1, 10, 49), 0.43134, 1e-5);
  // This is the first result less the second: 0.69806 - 0.43134, up to rounding.
  EXPECT_NEAR(probabilityAtLeastHits(2, 5, 10, 49), 0.26673, 1e-5);
  // No cards left, no hits, or every card looked at.
  EXPECT_EQ(probabilityAtLeastHits(1, 5, 3, 0), 0);
  // With no cards left, finding nothing is certain, so this is 1 while one hit or more is 0.
  EXPECT_EQ(probabilityExactlyHits(5, 0, 3, 0), 1);
  EXPECT_EQ(probabilityAtLeastHits(1, 5, 0, 49), 0);
  // Looking at 10 cards of a deck of 8 shows the whole deck, so both hits are certain to be found.
  EXPECT_DOUBLE_EQ(probabilityAtLeastHits(2, 10, 2, 8), 1);
  EXPECT_EQ(probabilityAtLeastHits(3, 2, 10, 40), 0) << "more hits than cards looked at";
}

class SearcherDeck : public ::testing::Test {
 protected:
  void add(const Card& c, std::int64_t copies) {
    // An id already present keeps its first card, so each id should be added once in a test.
    byId.emplace(c.id, card(c));
    // set returns the changed counts, which have to be stored back.
    counts = counts.set(c.id, copies);
  }
  // The default leader id is not put among the known cards. A test that needs a known leader adds
  // it to byId itself.
  SavedDeck deck(const std::string& leaderId = "TW08-900") const {
    return SavedDeck("deck", "Deck", leaderId, counts);
  }

  cards::TidewakeCardsById byId;
  DeckCardCounts counts;
};

TEST_F(SearcherDeck, FiftyCardsWithTenHits) {
  byId.emplace("TW08-900", card({.category = "Leader", .id = "TW08-900", .type = "Saltwind Crew"}));
  add({.id = "TW08-001", .name = "Lookout", .type = "Harbor", .effect = lookFiveAddOne}, 4);
  add({.id = "TW08-002", .type = "Saltwind Crew"}, 6);
  add({.id = "TW08-003", .name = "Mate", .type = "Saltwind Crew"}, 4);
  add({.id = "TW08-004", .name = "Tide Scout", .type = "Saltwind Crew"}, 4);  // excluded by name
  add({.id = "TW08-005", .type = "Harbor"}, 32);
  ASSERT_EQ(deck().totalCards(), 50);

  // The hits are the 6 and the 4 Saltwind Crew cards; Tide Scout is excluded by name and the
  // searcher is of another type. One copy of the searcher is being played, so 10 hits are left
  // among 49 cards, the first case of the probability test.
  const auto chances = buildSearcherHitChances(deck(), byId);
  ASSERT_EQ(chances.size(), 1u) << "one entry a searcher, whatever its copies";
  EXPECT_EQ(chances[0].card->id(), "TW08-001");
  ASSERT_EQ(chances[0].thresholds.size(), 1u);
  EXPECT_TRUE(chances[0].thresholds[0].atLeast);
  EXPECT_NEAR(chances[0].thresholds[0].probability, 0.69806, 1e-5);
}

TEST_F(SearcherDeck, ASearcherThatFindsItselfCountsItsOtherCopies) {
  add({.id = "TW08-010",
       .type = "Saltwind Crew",
       .effect = "Look at 5 cards from the top of your deck; reveal up to 2 {Saltwind Crew} type cards and add "
                 "them to your hand."},
      4);
  add({.id = "TW08-011", .type = "Harbor"}, 6);
  // No leader is known here, which does not matter because the text asks nothing of the leader.
  const auto chances = buildSearcherHitChances(deck(), byId);
  ASSERT_EQ(chances.size(), 1u);
  // There is one threshold for each number of cards that can be added. Those below the maximum are
  // exact, and the last is "at least", since hits beyond the maximum still let the player add two.
  ASSERT_EQ(chances[0].thresholds.size(), 2u);
  // N = 9 with K = 3: the searcher being resolved is not in the deck.
  EXPECT_FALSE(chances[0].thresholds[0].atLeast);
  EXPECT_NEAR(chances[0].thresholds[0].probability, probabilityExactlyHits(5, 1, 3, 9), 1e-12);
  EXPECT_TRUE(chances[0].thresholds[1].atLeast);
  EXPECT_NEAR(chances[0].thresholds[1].probability, probabilityAtLeastHits(2, 5, 3, 9), 1e-12);
  EXPECT_GT(chances[0].thresholds[1].probability, 0);
}

TEST_F(SearcherDeck, AnAddCountAboveTheDeckSizeStopsAtTheDeckSize) {
  add({.id = "TW08-020",
       .type = "Saltwind Crew",
       .effect = "Look at 5 cards from the top of your deck; reveal up to 2000000000 {Saltwind Crew} type cards and "
                 "add them to your hand."},
      4);
  add({.id = "TW08-021", .type = "Saltwind Crew"}, 6);
  // The parser keeps the number as written; the limit is applied later, when the thresholds are
  // built. Without it the list would grow to two thousand million entries.
  ASSERT_EQ(definitionOf(byId.at("TW08-020")->effect())->maxAddCount, 2000000000);
  const auto chances = buildSearcherHitChances(deck(), byId);
  ASSERT_EQ(chances.size(), 1u);
  ASSERT_EQ(chances[0].thresholds.size(), 10u) << "one threshold a card of the deck";
  EXPECT_TRUE(chances[0].thresholds.back().atLeast);
  // Five cards are looked at, so ten hits are impossible.
  EXPECT_EQ(chances[0].thresholds.back().probability, 0);
}

TEST_F(SearcherDeck, TheLeaderRequirementDecidesWhetherASearcherCounts) {
  const std::string effect =
      "If your Leader is multicolored, look at 3 cards from the top of your deck; add up to 1 red Character "
      "card to your hand.";
  add({.id = "TW08-020", .effect = effect}, 1);
  add({.id = "TW08-021", .color = "Red"}, 9);
  const auto definition = parseSearcherDefinition(*byId.at("TW08-020"));
  ASSERT_TRUE(definition);
  EXPECT_TRUE(definition->leaderRequirement.multicolored);

  // The requirement cannot be met by a leader that is not among the known cards, so the searcher
  // is left out. A leader of one colour, added next, does not meet it either.
  EXPECT_TRUE(buildSearcherHitChances(deck(), byId).empty()) << "no known leader";
  byId.emplace("TW08-900", card({.category = "Leader", .id = "TW08-900", .color = "Blue"}));
  EXPECT_TRUE(buildSearcherHitChances(deck(), byId).empty());
  // Needed before the second emplace, which would otherwise leave the blue leader in place.
  byId.erase("TW08-900");
  byId.emplace("TW08-900", card({.category = "Leader", .id = "TW08-900", .color = "Blue/Red"}));
  const auto chances = buildSearcherHitChances(deck(), byId);
  ASSERT_EQ(chances.size(), 1u);
  // Taking out the searcher being played leaves 9 of the 10 cards, and each of them is a hit.
  EXPECT_DOUBLE_EQ(chances[0].thresholds[0].probability, 1) << "3 looked at among 9 cards, all red characters";
}

}  // namespace deck_searcher_hit_chances_test
}  // namespace zelk::online::decks
