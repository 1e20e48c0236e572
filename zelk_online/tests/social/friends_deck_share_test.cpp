/*
 * Checks the functions that turn a shared deck into a sorted list of entries, a text decklist, a
 * legality report, grid layouts and a saved deck. Most tests build a share from a leader, card
 * counts and an optional card order, and pass it in with a small catalogue of test cards. The
 * share may name cards the catalogue lacks and carry definitions for them, and many cases turn on
 * which of the two sources is used.
 */
#include "social/friends_deck_share.h"

#include "support/catalog_test_cards.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::social {
namespace friends_deck_share_test {

// Counts are stored as given, including zero and negative ones, so each test can see how the
// function under test treats them.
protocol::OnlineDeckShareView shareOf(std::string leaderId, std::vector<std::pair<std::string, std::int64_t>> counts,
                                      std::vector<std::string> order = {}) {
  protocol::OnlineDeckShareView share;
  share.leaderId = std::move(leaderId);
  // set hands back the changed map, so its result has to be assigned for the entry to be kept.
  for (auto& [id, count] : counts) share.cards = share.cards.set(id, count);
  share.cardOrder = std::move(order);
  return share;
}

std::vector<std::string> idsOf(const std::vector<DeckShareEntry>& entries) {
  std::vector<std::string> ids;
  for (const auto& entry : entries) ids.push_back(entry.cardId);
  return ids;
}

TEST(FriendsDeckShare, EntriesListTheLeaderOnceFirstThenKnownCardsByCategoryCostSetAndName) {
  const auto cards = test::cardsById({
      {.category = "Leader", .id = "TW01-001", .name = "Lead"},
      {.category = "Stage", .id = "TW01-090", .name = "Harbour", .cost = "1"},
      {.category = "Event", .id = "TW01-080", .name = "Gust", .cost = "0"},
      {.id = "TW01-020", .name = "Bosun", .cost = "-"},
      {.id = "TW01-010", .name = "Deckhand", .cost = "X"},
      {.id = "TW02-005", .name = "Cook", .cost = "2"},
      {.id = "TW01-005", .name = "Cook", .cost = "2"},
      {.category = "Leader", .id = "TW01-002", .name = "Other lead"},
  });
  // The counts cover the odd cases: the leader listed with 4, one count of zero, one below zero,
  // and cards missing from the catalogue. "NOT-IN-MAP" is in the order but has no count, so it
  // yields no entry.
  auto share = shareOf("TW01-001",
                       {{"TW01-001", 4}, {"ZZ-404", 1}, {"TW01-090", 2}, {"TW01-080", 1}, {"TW01-010", 1},
                        {"TW01-020", 0}, {"TW02-005", -1}, {"TW01-005", 3}, {"AA-404", 1}, {"TW09-001", 1},
                        {"TW01-002", 1}},
                       {"TW01-080", "NOT-IN-MAP", "ZZ-404"});
  // The catalogue lacks TW09-001, so its category, cost and name can come only from this carried
  // definition.
  share.cardDefinitions.push_back(engine::CardDefinition::event({.id = "TW09-001", .name = "Carried", .cost = 5}));

  const auto entries = deckShareEntries(share, cards);
  // The leader counts once, although the map says 4.
  EXPECT_EQ(entries.front(), (DeckShareEntry{"TW01-001", 1, true}));
  // Leader and character kinds share rank 0 by cost ("-" is 0; "X" and a
  // leader's missing cost sort last, by set number),
  // then events by cost (the carried definition among them), stages, then the
  // unknown ones in the share's order (card order first).
  const std::vector<std::string> expected{"TW01-001", "TW01-020", "TW01-005", "TW02-005", "TW01-002", "TW01-010",
                                          "TW01-080", "TW09-001", "TW01-090", "ZZ-404",   "AA-404"};
  EXPECT_EQ(idsOf(entries), expected);
  // Counts of 0 and -1 stay in the entries as they are, whereas the decklist drops counts below
  // one.
  EXPECT_EQ(entries[1].count, 0);
  EXPECT_EQ(entries[3].count, -1);

  EXPECT_EQ(deckShareCardLabel(share, cards, "TW01-005"), "Cook TW01-005");
  EXPECT_EQ(deckShareCardLabel(share, cards, "TW09-001"), "Carried TW09-001");
  EXPECT_EQ(deckShareCardLabel(share, cards, "ZZ-404"), "ZZ-404");
  // With neither a catalogue card nor a carried definition, the rank is 3, behind the known kinds,
  // and the cost is the unreadable one.
  EXPECT_EQ(deckShareCategoryRank(nullptr, nullptr), 3);
  EXPECT_EQ(deckShareCost(nullptr, nullptr), deckShareUnreadableCost);
}

TEST(FriendsDeckShare, DecklistSkipsTheLeaderInTheMapCountsBelowOneAndABlankLeader) {
  const auto share = shareOf("TW01-001", {{"TW01-001", 4}, {"TW01-004", 4}, {"TW01-010", 2}, {"TW01-011", 0}},
                             {"TW01-004", "TW01-004"});
  // The leader is written once despite its 4, TW01-004 appears once although the order names it
  // twice, TW01-011 is dropped for its zero, and TW01-010, absent from the order, follows. Lines
  // are separated by a newline, with none at the end.
  EXPECT_EQ(deckShareDecklist(share), "1xTW01-001\n4xTW01-004\n2xTW01-010");
  EXPECT_EQ(deckShareDecklist(shareOf("  ", {{"TW01-004", 1}})), "1xTW01-004");
  // The entries of a blank-leader share still begin with the leader's entry.
  EXPECT_TRUE(deckShareEntries(shareOf("  ", {{"TW01-004", 1}}), {}).front().isLeader);
}

TEST(FriendsDeckShare, LegalityIsReportedOnlyWhenTheCatalogueHasEveryCard) {
  const auto cards = test::cardsById({{.category = "Leader", .id = "TW02-901", .name = "Blue"},
                                      {.id = "TW08-072", .name = "Filler"}});
  // One unknown card is enough for no report at all; the next line shows the same for an unknown
  // leader.
  EXPECT_FALSE(deckShareLegalityReport(shareOf("TW02-901", {{"TW08-072", 50}, {"XX-1", 1}}), cards));
  EXPECT_FALSE(deckShareLegalityReport(shareOf("XX-1", {{"TW08-072", 50}}), cards));
  const auto report = deckShareLegalityReport(shareOf("TW02-901", {{"TW02-901", 1}, {"TW08-072", 50}}), cards);
  ASSERT_TRUE(report);
  // The streamed part is evaluated only on failure, so front() is not called on the empty issue
  // list of a legal deck.
  EXPECT_TRUE(report->standard.isLegal()) << report->standard.issues.front();
}

TEST(FriendsDeckShare, MessageGridColumnsAvoidALoneCardInTheLastRow) {
  struct Case {
    int count;
    double width;
    int columns;
  };
  // At width 620 nine columns fit. Ten cards would then fall as 9 and 1, so five columns give 5
  // and 5; thirteen give 7 and 6, seventeen 9 and 8. No cards still give one column, and an
  // unbounded width still gives a finite capacity.
  const std::vector<Case> cases{{10, 620, 5}, {17, 620, 9}, {13, 620, 7}, {5, 300, 3},
                                {1, 620, 1},  {0, 620, 1},  {10, std::numeric_limits<double>::infinity(), 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(balancedDeckShareColumns(c.count, deckShareMessageColumnCapacity(c.width)), c.columns)
        << c.count << " at " << c.width;
  }
  EXPECT_EQ(deckShareMessageColumnCapacity(620), 9);
  EXPECT_EQ(deckShareMessageColumnCapacity(300), 4);
}

TEST(FriendsDeckShare, ViewerGridTakesTheCutGivingTheLargestCards) {
  const auto entries = [](int n) {
    std::vector<DeckShareEntry> list;
    for (int i = 0; i < n; ++i) list.push_back({"c" + std::to_string(i), 1, i == 0});
    return list;
  };
  struct Case {
    int count;
    double width, height;
    std::size_t columns;
    double cardWidth;
  };
  // The last case has far more room than one card needs and shows the upper limit on the card
  // width, 132. Twelve cards in four columns make three rows.
  const std::vector<Case> cases{{12, 488, 568, 4, 115.7}, {17, 500, 400, 6, 78.61}, {1, 2000, 2000, 1, 132}};
  for (const auto& c : cases) {
    const auto fit = fitDeckShareEntries(entries(c.count), c.width, c.height);
    // Must stop the test on an empty result, because front() on no rows is undefined.
    ASSERT_FALSE(fit.rows.empty());
    EXPECT_EQ(fit.rows.front().size(), c.columns) << c.count;
    EXPECT_NEAR(fit.cardWidth, c.cardWidth, 0.06) << c.count;
  }
  EXPECT_TRUE(fitDeckShareEntries({}, 100, 100).rows.empty());
  EXPECT_EQ(fitDeckShareEntries({}, 100, 100).cardWidth, 132);
  // Three cards of 110 with two gaps of 8 make 330 + 16 = 346. No cards give 0, not a negative
  // gap.
  EXPECT_DOUBLE_EQ(deckShareDialogRowWidth(3, 110, 8), 346);
  EXPECT_DOUBLE_EQ(deckShareDialogRowWidth(0, 110, 8), 0);
}

TEST(FriendsDeckShare, ImportNamesTheDeckAfterTheLeaderAndPlacesItFirst) {
  const auto cards = test::cardsById({{.category = "Leader", .id = "TW01-001", .name = "  Captain  "},
                                      {.id = "TW01-004", .name = "Known"}});
  auto share = shareOf("TW01-001", {{"TW01-004", 4}, {"EX-1", 2}}, {"TW01-004"});
  share.name = "Sharer's own name";
  // Carried definitions: a known card (never kept), a card of the deck the
  // catalogue lacks (kept once), and a card the deck does not hold.
  share.cardDefinitions = {
      engine::CardDefinition::character({.id = "TW01-004", .name = "Forged", .cost = 0, .power = 99000}),
      engine::CardDefinition::character({.id = "EX-1", .name = "Extra", .cost = 2, .power = 3000}),
      engine::CardDefinition::character({.id = "EX-1", .name = "Extra again", .cost = 0, .power = 99000}),
      engine::CardDefinition::character({.id = "NOT-IN-DECK", .name = "Stray", .cost = 0, .power = 1}),
  };
  std::vector<protocol::OnlineSavedDeck> current(3);
  current[0].libraryOrder = 4;
  current[1].libraryOrder = -2;

  // The last argument becomes the digits of the new deck's id. The lowest order in the current
  // library is -2, so the new deck gets -3 and stands before it.
  const auto deck = importedSharedDeck(share, cards, current, 1'700'000'000'123'456);
  EXPECT_EQ(deck.id, "deck-1700000000123456");
  // The name is the leader's, with the surrounding spaces removed; the share's own name is not
  // used.
  EXPECT_EQ(deck.name, "Captain");
  EXPECT_EQ(deck.libraryOrder, -3);
  EXPECT_EQ(deck.cards, share.cards);
  EXPECT_EQ(deck.cardOrder, share.cardOrder);
  // Of the four carried definitions one remains: for the repeated EX-1 the first is kept, not the
  // later one.
  ASSERT_EQ(deck.cardDefinitions.size(), 1u);
  EXPECT_EQ(deck.cardDefinitions.front().name, "Extra");

  // With an unknown leader there is no name to take, so a fixed one is used, and with an empty
  // library the order starts at 0.
  const auto unnamed = importedSharedDeck(shareOf("XX-9", {}), cards, {}, 7);
  EXPECT_EQ(unnamed.name, "Shared deck");
  EXPECT_EQ(unnamed.libraryOrder, 0);
}

}  // namespace friends_deck_share_test
}  // namespace zelk::online::social
