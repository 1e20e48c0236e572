/*
 * Tests the text form of a deck, one line per card such as 4xTW01-004, in both directions. Reading
 * looks each id up in a catalogue, adds up repeated cards and demands exactly one leader; a fault
 * is thrown as a FormatException whose message the tests compare. Writing puts the leader first
 * and the other cards after it.
 */
#include "decks/deck_storage.h"

#include "json_errors.h"
#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

namespace zelk::online::decks {
namespace decklist_text_test {

using Order = std::vector<std::string>;

const auto catalogue = test::cardsById({{.category = "Leader", .id = "TW01-001", .name = "Leader"},
                                        {.category = "Leader", .id = "TW01-002", .name = "Leader two"},
                                        {.id = "TW01-004", .name = "Four"},
                                        {.id = "TW10-001", .name = "Ten"},
                                        {.id = "TW02-010", .name = "Two"},
                                        {.id = "P-117", .name = "Promo"}});

// The 3 becomes the deck's library order and the 42 the number in its id, deck-42.
SavedDeck parse(const std::string& text) { return DeckStorage::parseDeckFromDecklist(text, catalogue, 3, 42); }

// Turns the exception into text so that good and bad lists can be checked alike; an exception of
// another type passes through and fails the test.
std::string failureOf(const std::string& text) {
  try {
    (void)parse(text);
  } catch (const protocol::FormatException& error) {
    return error.what();
  }
  return "accepted";
}

TEST(DecklistText, ReadsLinesInAnyCaseAndSpacing) {
  for (const std::string line : {"4 x tw01-004", "4X TW01-004", "  4x  TW01-004  ", "4 X\tTW01-004"}) {
    const auto deck = parse("1xTW01-001\n" + line);
    EXPECT_EQ(deck.cards(), DeckCardCounts({{"TW01-004", 4}})) << line;
  }
}

TEST(DecklistText, BuildsAnImportedDeck) {
  // TW01-004 stands on two lines, 2 + 2 = 4, and keeps the place of its first line in the order.
  // The leader is part of the order but not of the counts.
  const auto deck = parse("\n\n2xTW01-004\r\n1xTW01-001\n\n2xTW02-010\n2xTW01-004");
  EXPECT_EQ(deck.id(), "deck-42");
  EXPECT_EQ(deck.name(), "Imported deck");
  EXPECT_EQ(deck.leaderId(), "TW01-001");
  EXPECT_TRUE(deck.ignoreDefaultCopyLimit());
  EXPECT_EQ(deck.libraryOrder(), 3);
  EXPECT_EQ(deck.cards(), DeckCardCounts({{"TW01-004", 4}, {"TW02-010", 2}}));
  EXPECT_EQ(deck.cardOrder(), (Order{"TW01-004", "TW01-001", "TW02-010"}));
}

TEST(DecklistText, ReportsTheFirstLineItCannotRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"  \n ", "Clipboard does not contain a decklist."},
      {"1xTW01-001\nTW01-004", "Invalid decklist line 2: TW01-004"},
      {"1xTW01-001\nx4TW01-004", "Invalid decklist line 2: x4TW01-004"},
      {"1xTW01-001\n4xTW01-004 foil", "Invalid decklist line 2: 4xTW01-004 foil"},
      {"1xTW01-001\n4xTW01004", "Invalid decklist line 2: 4xTW01004"},
      // A lone carriage return joins the two lines into one.
      {"1xTW01-001\r4xTW01-004", "Invalid decklist line 1: 1xTW01-001\r4xTW01-004"},
      {"1xTW01-001\n\n0xTW01-004", "Invalid quantity on line 3."},
      {"1xTW01-001\n99999999999999999999xTW01-004", "Quantity too large on line 2."},
      {"1xTW01-001\n4xtw09-009", "Unknown card on line 2: TW09-009"},
      {"2xTW01-001", "Leader quantity must be 1: TW01-001"},
      {"1xTW01-001\n1xTW01-001", "Decklist contains more than one leader."},
      {"1xTW01-001\n1xTW01-002", "Decklist contains more than one leader."},
      {"4xTW01-004", "Decklist must contain exactly one leader."},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(failureOf(text), message) << text;
  EXPECT_EQ(failureOf("1xTW01-001\n1xp-117"), "accepted");
}

TEST(DecklistText, WritesTheLeaderFirstThenTheDeckOrder) {
  // The leader placed last in the order still opens the list.
  const SavedDeck deck("d", "n", "TW01-001", DeckCardCounts{{"TW10-001", 1}, {"TW02-010", 2}, {"TW01-004", 4}},
                       Order{"TW01-004", "TW01-001"});
  const auto text = DeckStorage::encodeDeckAsDecklist(deck, catalogue);
  // TW10-001 and TW02-010 are missing from the deck's order; they follow as they stand in the
  // counts, not sorted by id.
  EXPECT_EQ(text, "1xTW01-001\n4xTW01-004\n1xTW10-001\n2xTW02-010");
  const auto back = parse(text);
  EXPECT_EQ(back.leaderId(), deck.leaderId());
  EXPECT_EQ(back.cards(), DeckCardCounts({{"TW01-004", 4}, {"TW10-001", 1}, {"TW02-010", 2}}));
  // The order read back is that of the lines, so the leader moves to the front and the two cards
  // the order lacked are now in it.
  EXPECT_EQ(back.cardOrder(), (Order{"TW01-001", "TW01-004", "TW10-001", "TW02-010"}));
}

TEST(DecklistText, WritesALeaderTheCatalogueLacksAndNoLeaderLineWhenBlank) {
  EXPECT_EQ(DeckStorage::encodeDeckAsDecklist(SavedDeck("d", "n", "TW77-001", {}), catalogue), "1xTW77-001");
  // Without a leader line this text could not be read back as a deck.
  EXPECT_EQ(DeckStorage::encodeDeckAsDecklist(SavedDeck("d", "n", " ", DeckCardCounts{{"TW01-004", 2}}), catalogue),
            "2xTW01-004");
}

// A pasted giant list is read in one pass: each distinct card costs the same whatever came before
// (a search through the cards read so far made 20,000 lines take many seconds).
TEST(DecklistText, AGiantListOfDistinctCardsReadsInLinearTime) {
  auto many = test::cardsById({{.category = "Leader", .id = "TW01-001", .name = "Leader"}});
  std::string text = "1xTW01-001";
  for (int n = 0; n < 20000; ++n) {
    // The first number runs from 20 to 39 and the second from 100 to 1099, which makes 20000
    // different ids.
    const auto id = "TW" + std::to_string(20 + n / 1000) + "-" + std::to_string(100 + n % 1000);
    many.emplace(id, test::makeCard({.id = id}));
    text += "\n2x" + id;
  }
  const auto started = std::chrono::steady_clock::now();
  // The last line repeats the first card, 2 + 1 = 3, so the reader has to find an entry made 20000
  // lines earlier without adding a new one.
  const auto deck = DeckStorage::parseDeckFromDecklist(text + "\n1xTW20-100", many, 3, 42);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(deck.cards().size(), 20000U);
  EXPECT_EQ(*deck.cards().find("TW20-100"), 3);
}

}  // namespace decklist_text_test
}  // namespace zelk::online::decks
