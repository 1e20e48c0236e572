/*
 * Runs search strings through DeckCardSearchQuery over a small fixed pool of cards and compares
 * the ids found with the expected ones. The helpers that collect ids sort them, so the pool's own
 * order does not matter, but expected lists must be written in sorted order. A separate French
 * card covers a card known by two names, and the last test calls the word splitting helpers
 * directly.
 */
#include "decks/deck_card_search.h"

#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk::online::decks {
namespace deck_card_search_test {

using test::TestCard;
using Ids = std::vector<std::string>;

// The set codes TW01, TW1, TW10 and TW19 sit side by side so that a prefix with its zero can be
// told from one without. Changing a name or type here can change what the short word searches
// find.
const auto pool = test::cardsById({
    {.category = "Leader", .id = "TW01-901", .name = "Captain Ilsa Marrow", .type = "Saltwind Crew",
     .power = "5000", .attribute = "Wind"},
    {.id = "TW01-903", .name = "Gull-Eyed Lookout", .type = "Saltwind Crew", .cost = "1", .counter = "1000"},
    {.id = "TW10-904", .name = "Brinehook Deckhand", .type = "Harbour", .cost = "-", .power = "-", .counter = "2000",
     .attribute = "Strike", .trigger = "Trigger: draw 1 card.", .block = "X"},
    {.id = "TW19-902", .name = "Strikehand Stowaway", .type = "Lantern Guild/Harbour", .cost = "2", .power = "4000",
     .attribute = "Slash", .block = "1"},
    {.id = "TW1-001", .name = "Ancient One", .type = "Harbour", .cost = "12"},
    {.category = "Event", .id = "ST01-909", .name = "Sudden Squall", .type = "Saltwind Crew", .cost = "0"},
    {.category = "Stage", .id = "P-075", .name = "Stand Jetty", .type = "Harbour", .cost = "1"},
    {.id = "PRB01-901", .name = "Premium Porter", .type = "Lantern Guild", .cost = "3", .power = "5000"},
    {.id = "TW01-905", .name = "Équipage Runner", .type = "Harbour", .cost = "1"},
    {.id = "EB01-910", .name = "Marrow Marrow", .type = "Lantern Guild", .cost = "4", .attribute = "Wisdom"},
});

Ids matching(const std::string& search) {
  const auto query = DeckCardSearchQuery::parse(search);
  Ids ids;
  for (const auto& [id, card] : pool) {
    if (query.matches(*card)) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

Ids all() {
  Ids ids;
  for (const auto& entry : pool) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(DeckCardSearch, MatchesAsTheSyntaxSays) {
  struct Case {
    const char* search;
    Ids expected;
  };
  // A set prefix is read literally: "TW-1" finds TW1, TW10 and TW19 but not TW01. Numbers must
  // match whole, so "500" does not find a power of 5000. Terms use up words in order, name before
  // type: "brinehook harbour" finds TW10-904, the reverse finds nothing, and "marrow marrow" needs
  // a card with the word twice.
  const Case cases[] = {
      {"TW-01", {"TW01-901", "TW01-903", "TW01-905"}},
      {"tw01", {"TW01-901", "TW01-903", "TW01-905"}},
      {"TW-1", {"TW1-001", "TW10-904", "TW19-902"}},
      {"TW-", {"TW01-901", "TW01-903", "TW01-905", "TW1-001", "TW10-904", "TW19-902"}},
      {"p-", {"P-075"}},
      {"prb-", {"PRB01-901"}},
      // "st" opens the starter id and words of other cards' names and types.
      {"st", {"P-075", "ST01-909", "TW19-902"}},
      {"c2000", {"TW10-904"}},
      {"c0", {"ST01-909", "TW10-904"}},
      {"c12", {"TW1-001"}},
      // Three digits after "c" make an ordinary word.
      {"c100", {}},
      {"5000", {"PRB01-901", "TW01-901"}},
      {"0000", {"TW10-904"}},
      {"500", {}},
      {"bx", {"TW10-904"}},
      {"b1", {"TW19-902"}},
      {"trigger", {"TW10-904"}},
      {"event", {"ST01-909"}},
      {"Stage", {"P-075"}},
      // An attribute term matches the attribute and words that begin with it.
      {"strike", {"TW10-904", "TW19-902"}},
      {"wisdom", {"EB01-910"}},
      {"gull eyed", {"TW01-903"}},
      {"gulleyed", {"TW01-903"}},
      {"lookout gull", {}},
      {"harbour brinehook", {}},
      {"brinehook harbour", {"TW10-904"}},
      {"marrow marrow", {"EB01-910"}},
      {"TW-01 TW-01", {}},
      // Accented letters drop out of both sides.
      {"lântern", {}},
      {"équipage", {"TW01-905"}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching(c.search), c.expected) << c.search;
}

// A French catalogue names a card otherwise than the English name printed largest on its face:
// either name finds it, each in its own order.
TEST(DeckCardSearch, FindsACardByItsCatalogueNameOrByTheEnglishNameOnItsFace) {
  const auto french = test::cardsById({{.id = "P-018", .name = "Odessa le Ravaudeur", .type = "Ember Dockers"}});
  const auto& card = *french.at("P-018");
  // Terms must keep the order of one name but need not be neighbours: "odessa ravaudeur" skips
  // "le". "ravaudeur mender" takes a word from either name, and no single name holds both.
  const std::pair<const char*, bool> cases[]{
      {"Net-Mender", true}, {"net mender", true}, {"odessa net", true}, {"ravaudeur", true},
      {"odessa ravaudeur", true}, {"mender net", false}, {"ravaudeur mender", false}};
  for (const auto& [search, found] : cases) EXPECT_EQ(DeckCardSearchQuery::parse(search).matches(card), found) << search;
}

TEST(DeckCardSearch, AnEmptySearchMatchesEveryCard) {
  // Separators and punctuation leave no term behind, and a query without terms restricts nothing,
  // so the whole pool is expected.
  for (const char* search : {"", "   ", "- / !", "\t"}) EXPECT_EQ(matching(search), all()) << search;
  EXPECT_TRUE(DeckCardSearchQuery::parse(" ! ").terms().empty());
}

TEST(DeckCardSearch, SplitsWordsAtSeparatorsAndKeepsTheJoinedForm) {
  // A hyphenated run gives its joined form first and then its parts. A space, bracket or slash
  // ends a word without joining, so there is no "lookoutcrew".
  EXPECT_EQ(detail::deckSearchWords("Gull-Eyed (Lookout)/Crew"), (Ids{"gulleyed", "gull", "eyed", "lookout", "crew"}));
  // The accented letter is dropped, not turned into a plain "e", which leaves "quipe1".
  EXPECT_EQ(detail::compactDeckSearchText("Équipe-1!"), "quipe1");
}

}  // namespace deck_card_search_test
}  // namespace zelk::online::decks
