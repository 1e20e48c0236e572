/*
 * Checks evaluateDeckLegality, which takes a saved deck and the known cards by id and returns a
 * list of issue texts for Standard and one for Extra; a legal format has an empty list. The tests
 * often top a deck up to 50 cards with a filler that breaks no rule, so that the size rule stays
 * quiet and just the rule under test speaks. Lists are compared whole, so wording and order both
 * count. The last tests also call the rules for a single card directly.
 */
#include "decks/deck_legality.h"

#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

namespace zelk::online::decks {
namespace deck_legality_test {

using test::TestCard;
using Issues = std::vector<std::string>;

// A blue leader and a blue card that a deck may hold any number of; the ids
// from 900 on lie outside the competitive block table, so the catalogue's
// block counts.
const TestCard blueLeader{.category = "Leader", .id = "TW02-901", .name = "Blue Leader", .color = "Blue"};
// The colour is left to TestCard's default, which has to suit the blue leader; otherwise the decks
// topped up with this card would break the colour rule.
const TestCard filler{.id = "TW08-072", .name = "Filler"};

// The leader and the counts are what the rules are tested on; the other two values are the same
// for each deck.
SavedDeck deckOf(const std::string& leaderId, DeckCardCounts cards) { return SavedDeck("d", "n", leaderId, cards); }

// The filler topped up to 50 cards beside the given ones.
DeckCardCounts fiftyWith(DeckCardCounts cards) {
  std::int64_t total = 0;
  for (const auto& entry : cards) total += entry.second;
  // The given counts must not add up to more than 50, or the filler's count turns negative. Counts
  // of 1, 5, 1, 1, 1, 1, 1 and 2 make 13, which leaves 37 fillers.
  return cards.set(filler.id, 50 - total);
}

TEST(DeckLegality, AnEmptyDeckWithoutLeaderNeedsFiftyCardsAndALeader) {
  // A leader id of blanks counts as no leader, hence "Leader required." and not "Valid leader
  // required.", which is kept for an id that names a card of another category.
  const auto report = evaluateDeckLegality(deckOf("  ", {}), {});
  const Issues expected{"50 cards required excluding leader: 0/50.", "Leader required."};
  EXPECT_EQ(report.standard.issues, expected);
  EXPECT_EQ(report.extra.issues, expected);
  EXPECT_FALSE(report.extra.isLegal());
}

TEST(DeckLegality, ALegalDeckHasNoIssues) {
  const auto cards = test::cardsById({blueLeader, filler});
  const auto report = evaluateDeckLegality(deckOf(blueLeader.id, fiftyWith({})), cards);
  // The streamed text is evaluated only when the check fails. Then the list is expected to hold an
  // issue, so front() has something to return.
  EXPECT_TRUE(report.standard.isLegal()) << report.standard.issues.front();
  EXPECT_TRUE(report.extra.isLegal());
}

TEST(DeckLegality, ACharacterAsLeaderIsNoValidLeaderAndSkipsTheColourRule) {
  const TestCard red{.id = "TW02-905", .name = "Red", .color = "Red"};
  const auto cards = test::cardsById({filler, red});
  // The filler is both the leader and 49 of the cards. The red card would be off-colour under a
  // blue leader; that the leader issue stands alone shows that colours are not judged without a
  // valid leader.
  const auto report = evaluateDeckLegality(deckOf(filler.id, fiftyWith({{red.id, 1}})), cards);
  EXPECT_EQ(report.extra.issues, Issues{"Valid leader required."});
}

TEST(DeckLegality, GathersEachRuleIntoOneSortedIssue) {
  const TestCard red{.id = "TW02-906", .name = "Zed", .color = "Red"};
  const TestCard green{.id = "TW02-907", .name = "Ann", .color = "Green"};
  const TestCard otherLeader{.category = "Leader", .id = "TW02-902", .name = "Other", .color = "Blue"};
  const auto cards = test::cardsById({blueLeader, filler, red, green, otherLeader,
                                      {.id = "TW03-040", .name = "Banned one"}, {.id = "TW11-040", .name = "Pair"},
                                      {.id = "TW11-067", .name = "Pair B"}, {.id = "TW08-069", .name = "Pair C"}});
  // TW99-001 is not among the known cards, yet its two copies count towards the 50, since no size
  // issue is expected. TW11-040 forms a banned pair with each of TW11-067 and TW08-069, but those
  // two form none with each other.
  const auto deck = deckOf(blueLeader.id, fiftyWith({{red.id, 1},
                                                     {green.id, 5},
                                                     {otherLeader.id, 1},
                                                     {"TW03-040", 1},
                                                     {"TW11-040", 1},
                                                     {"TW11-067", 1},
                                                     {"TW08-069", 1},
                                                     {"TW99-001", 2}}));
  // Issues follow the order of the rules, not the alphabet: the copy limit comes before the
  // colours. Inside an issue the cards are ordered by id, so Zed with TW02-906 stands before Ann
  // with TW02-907.
  const Issues expected{
      "Banned cards: TW03-040 Banned one.",
      "Banned pairs: TW11-040 Pair + TW08-069 Pair C, TW11-040 Pair + TW11-067 Pair B.",
      "Copy limit exceeded: TW02-907 Ann x5 (limit 4).",
      // A leader among the cards and every off-colour card; the unknown card skips the rule.
      "Cards must match leader colors: TW02-902 Other, TW02-906 Zed, TW02-907 Ann.",
  };
  EXPECT_EQ(evaluateDeckLegality(deck, cards).extra.issues, expected);
}

// Printed numbers repeat from set to set: a card is named by its whole id, as in the deck's lines.
TEST(DeckLegality, CardsOfTwoSetsWithOneNameAndNumberAreToldApartByTheirIds) {
  const TestCard first{.id = "TW02-936", .name = "Salt Oath", .number = "036"};
  const TestCard second{.id = "TW03-936", .name = "Salt Oath", .number = "036"};
  const auto cards = test::cardsById({blueLeader, filler, first, second});
  // The counts 5 and 6 differ so that each entry can be seen to carry its own. Counting by name or
  // printed number would give a single entry of 11.
  const auto deck = deckOf(blueLeader.id, fiftyWith({{first.id, 5}, {second.id, 6}}));
  EXPECT_EQ(evaluateDeckLegality(deck, cards).extra.issues,
            Issues{"Copy limit exceeded: TW02-936 Salt Oath x5 (limit 4), TW03-936 Salt Oath x6 (limit 4)."});
}

TEST(DeckLegality, ABannedLeaderIsNamedAmongTheBannedCards) {
  const TestCard banned{.category = "Leader", .id = "ST10-001", .name = "Banned leader"};
  const auto cards = test::cardsById({banned, filler});
  // The deck itself holds nothing but fillers, so the banned entry can come from the leader id
  // alone.
  EXPECT_EQ(evaluateDeckLegality(deckOf(banned.id, fiftyWith({})), cards).extra.issues,
            Issues{"Banned cards: ST10-001 Banned leader."});
}

TEST(DeckLegality, CardsWithoutACopyLimitMayBeTakenAnyNumberOfTimes) {
  const TestCard free{.id = "TW16-042", .name = "Any number"};
  const auto cards = test::cardsById({blueLeader, filler, free});
  // 30 copies beside 20 fillers: the usual limit of 4 would refuse this card if its id were not
  // exempt.
  EXPECT_TRUE(evaluateDeckLegality(deckOf(blueLeader.id, fiftyWith({{free.id, 30}})), cards).extra.isLegal());
}

TEST(DeckLegality, BlockOneIsRefusedOnlyInStandard) {
  const TestCard old{.id = "TW02-909", .name = "Old", .block = "1"};
  const auto cards = test::cardsById({blueLeader, filler, old});
  // TW98-001 is an unknown card. It adds no issue to either format, so a card without catalogue
  // data is not taken for block 1.
  const auto report = evaluateDeckLegality(deckOf(blueLeader.id, fiftyWith({{old.id, 1}, {"TW98-001", 1}})), cards);
  EXPECT_TRUE(report.extra.isLegal());
  EXPECT_EQ(report.standard.issues, Issues{"Block 1 is not allowed in Standard: TW02-909 Old."});
}

TEST(DeckLegality, TheThreeLeadersWithRulesOfTheirOwn) {
  struct Case {
    TestCard leader;
    TestCard card;
    bool allowed;
    std::string issue;
  };
  // Each leader meets one refused card and one that just escapes the rule. A cost of "X" is no
  // number and passes the limit of 5; a character of cost 7 passes because that rule judges
  // Events; "Harbour/ tide choir" passes because types are split at the slash, trimmed and
  // compared without regard to case. The issue texts give the leader's full name although the test
  // card is called "L", so that name does not come from the catalogue.
  const Case cases[] = {
      {{.category = "Leader", .id = "TW12-001", .name = "L"}, {.id = "TW02-020", .name = "Big", .cost = "5"}, false,
       "TW12-001 Harrow Vane, Tidebreaker cannot include cost 5 or higher cards: TW02-020 Big."},
      {{.category = "Leader", .id = "TW12-001", .name = "L"}, {.id = "TW02-020", .name = "Odd", .cost = "X"}, true, ""},
      {{.category = "Leader", .id = "TW13-079", .name = "L"},
       {.category = "Event", .id = "TW02-021", .name = "Ev", .cost = "2"}, false,
       "TW13-079 Maelis of the Quiet Reef cannot include Events with a cost of 2 or higher: TW02-021 Ev."},
      {{.category = "Leader", .id = "TW13-079", .name = "L"}, {.id = "TW02-021", .name = "Char", .cost = "7"}, true,
       ""},
      {{.category = "Leader", .id = "P-117", .name = "L"}, {.id = "TW02-022", .name = "Plain", .type = "Harbour"},
       false, "P-117 Choirmaster Odile cannot include non-Tide Choir cards: TW02-022 Plain."},
      {{.category = "Leader", .id = "P-117", .name = "L"},
       {.id = "TW02-022", .name = "Choir", .type = "Harbour/ tide choir"}, true, ""},
  };
  for (const auto& c : cases) {
    const auto cards = test::cardsById({c.leader, c.card});
    const auto& leader = *cards.at(c.leader.id);
    const auto& card = *cards.at(c.card.id);
    // The same rule is checked twice, here for the single card and below through the evaluation of
    // a whole deck, so the two paths cannot drift apart.
    EXPECT_EQ(cardAllowedByLeaderRules(card, leader), c.allowed) << c.card.name;
    DeckCardCounts counts{{c.card.id, 50}};
    const auto issues = evaluateDeckLegality(deckOf(c.leader.id, counts), cards).extra.issues;
    // Fifty copies also break the copy limit; only the leader rule matters here.
    const bool found = std::find(issues.begin(), issues.end(), c.issue) != issues.end();
    EXPECT_EQ(found, !c.allowed) << c.card.name;
  }
}

TEST(DeckLegality, PerCardTests) {
  const auto cards = test::cardsById({{.category = "Leader", .id = "TW02-001", .color = "Red/Green"},
                                      {.id = "TW02-902", .color = "green"},
                                      {.id = "TW02-003", .color = "Green/Blue"},
                                      {.id = "TW02-004", .color = ""}});
  const auto& leader = *cards.at("TW02-001");
  // Colours are compared without regard to case, and one of the leader's two colours is enough.
  EXPECT_TRUE(cardColorsAllowedByLeader(*cards.at("TW02-902"), leader));
  // Every colour of a card must be one of the leader's: Green is, Blue is not. A card without a
  // colour is refused too, and so is a leader used as a card, even under its own colours.
  EXPECT_FALSE(cardColorsAllowedByLeader(*cards.at("TW02-003"), leader));
  EXPECT_FALSE(cardColorsAllowedByLeader(*cards.at("TW02-004"), leader));
  EXPECT_FALSE(cardColorsAllowedByLeader(leader, leader));
  EXPECT_EQ(deckCopyLimitForCard("TW02-902"), std::nullopt);
  EXPECT_EQ(deckCopyLimitForCard("TW01-075"), std::nullopt);
  // A null card and a leader given no cost both yield 0, so a cost can be compared without a check
  // for null first.
  EXPECT_EQ(detail::printedCost(nullptr), 0);
  EXPECT_EQ(detail::printedCost(&leader), 0);
}

}  // namespace deck_legality_test
}  // namespace zelk::online::decks
