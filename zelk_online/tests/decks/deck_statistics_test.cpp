/*
 * Checks the figures behind a deck's statistics: the counter, type and attribute breakdowns, the
 * wording of search chances, and the sizes at which charts, chips and searcher cards are laid out.
 * The breakdown tests put cards and copy counts into a fixture, build a SavedDeck from them and
 * hand it to the builders together with the card map. The layout tests need no deck; they pass
 * plain numbers to free functions and compare the results with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "decks/deck_statistics.h"
#include "support/catalog_test_cards.h"

#include <cmath>
#include <limits>

namespace zelk::online::decks {
namespace deck_statistics_test {

using Card = test::TestCard;

cards::TidewakeCardPtr card(const Card& c) { return test::makeCard(c); }

class StatsDeck : public ::testing::Test {
 protected:
  void add(const Card& c, std::int64_t copies) {
    // The map and the counts are joined by id later on. emplace leaves a card that is already
    // there as it is, so each test gives every card its own id.
    byId.emplace(c.id, card(c));
    counts = counts.set(c.id, copies);
  }
  SavedDeck deck() const { return SavedDeck("deck", "Deck", "TW08-900", counts); }

  cards::TidewakeCardsById byId;
  DeckCardCounts counts;
};

TEST_F(StatsDeck, CounterMakeUpInBucketOrder) {
  add({.id = "a", .counter = "1000"}, 20);
  add({.id = "b", .counter = "2000"}, 10);
  add({.id = "c", .counter = "-"}, 8);
  add({.category = "Event", .id = "d", .effect = "[ Counter ] Up to 1 of your Leader gains +2000 power."}, 4);
  add({.category = "Event", .id = "e", .effect = "[Main] Draw 1 card."}, 6);
  add({.category = "Stage", .id = "f"}, 2);
  add({.id = "g", .counter = "500"}, 3);
  add({.id = "h", .counter = "lots"}, 1);
  add({.id = "unknown-to-the-map"}, 1);
  // The copy stays in the deck while its card leaves the map, as for an id the catalogue does not
  // know.
  byId.erase("unknown-to-the-map");
  const auto d = deck();
  const auto entries = buildDeckCounterStats(&d, byId);
  std::vector<std::pair<std::string, std::int64_t>> legend;
  for (const auto& entry : entries) legend.emplace_back(entry.label, entry.count);
  // The 55 copies added come to 50 here. The 16 under "0" are met by the 8 with a dash, the 6 of
  // the event without counter text and the 2 of the stage; "500", "lots" and the unknown id land
  // in no bucket.
  EXPECT_EQ(legend, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"0", 16}, {"1000", 20}, {"2000", 10}, {"Counter events", 4}}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].color.rgba(), 0xFFE85050u);
  EXPECT_EQ(entries[1].color.rgba(), 0xFFF2D35Eu);
  EXPECT_EQ(entries[2].color.rgba(), 0xFF5FA8FFu);
  EXPECT_EQ(entries[3].key, "event");
  EXPECT_EQ(entries[3].color.rgba(), 0xFFA98CF5u);
}

TEST_F(StatsDeck, TypesCountTheLeaderOnceAndAttributesOnlyCharacters) {
  byId.emplace("TW08-900",
               card({.category = "Leader", .id = "TW08-900", .type = "Saltwind Crew/Harbor", .attribute = "Strike"}));
  add({.id = "a", .type = "Saltwind Crew", .attribute = "Wind"}, 4);
  add({.category = "Event", .id = "b", .type = "harbor", .attribute = "Wind"}, 2);
  add({.category = "Stage", .id = "c", .type = "Anchor", .attribute = "Wind"}, 2);
  const auto d = deck();
  // The leader adds one to each of its two types, so Saltwind Crew is 1 + 4 = 5. Case matters,
  // which keeps the event's harbor apart from Harbor. Larger counts come first, and on the tie at
  // 2 Anchor goes before harbor although its card was added later.
  EXPECT_EQ(buildDeckTypeStats(&d, byId), (std::vector<DeckBreakdownEntry>{
                                              {"Saltwind Crew", 5}, {"Anchor", 2}, {"harbor", 2}, {"Harbor", 1}}));
  // Wind counts the 4 character copies and leaves out those of the event and the stage; Strike
  // comes from the leader.
  EXPECT_EQ(buildDeckAttributeStats(&d, byId),
            (std::vector<DeckBreakdownEntry>{{"Wind", 4}, {"Strike", 1}}));
  EXPECT_TRUE(buildDeckTypeStats(nullptr, byId).empty());
  EXPECT_TRUE(buildDeckCounterStats(nullptr, byId).empty());
}

TEST(DeckStatistics, ProbabilityLines) {
  const auto chance = [](std::vector<SearcherHitThreshold> thresholds) {
    return SearcherHitChance{.card = nullptr, .thresholds = std::move(thresholds)};
  };
  // A lone threshold gives the bare percentage; with two of them each line has to say which case
  // it stands for.
  const auto single = chance({{.hits = 1, .probability = 0.69806, .atLeast = true}});
  EXPECT_EQ(searcherThresholdLine(single, single.thresholds[0]), "69.8%");
  const auto twice = chance({{.hits = 1, .probability = 0.43134, .atLeast = false},
                             {.hits = 2, .probability = 0.26673, .atLeast = true}});
  EXPECT_EQ(searcherThresholdLine(twice, twice.thresholds[0]), "1 hit: 43.1%");
  EXPECT_EQ(searcherThresholdLine(twice, twice.thresholds[1]), "2+ hits: 26.7%");
  EXPECT_EQ(searcherThresholdLabel({.hits = 1, .probability = 0, .atLeast = true}), "1+ hit");
  EXPECT_EQ(formatSearcherProbability(1), "100.0%");
  EXPECT_EQ(formatSearcherProbability(0), "0.0%");
}

TEST(DeckStatistics, PreferredWidths) {
  // 300 is the floor, met with no entry and with one short one; 760 is the ceiling that fifty long
  // names run into.
  EXPECT_EQ(deckBreakdownPreferredWidth({}), 300);
  EXPECT_EQ(deckBreakdownPreferredWidth({{"Crew", 3}}), 300);
  std::vector<DeckBreakdownEntry> many;
  for (int i = 0; i < 50; ++i) many.push_back({"A very long type name of the tides " + std::to_string(i), 1});
  EXPECT_EQ(deckBreakdownPreferredWidth(many), 760);
  // Five entries of 10 letters: two rows of (5 × 138 + 32) / 2 = 361, plus 36.
  std::vector<DeckBreakdownEntry> five(5, {"Abcdefghij", 1});
  EXPECT_NEAR(deckBreakdownPreferredWidth(five), 397, 1e-9);

  EXPECT_EQ(searcherStatsPreferredWidth(0), 260);
  EXPECT_EQ(searcherStatsPreferredWidth(1), 260);
  EXPECT_EQ(searcherStatsPreferredWidth(3), 450);
}

TEST(DeckStatistics, NaturalWidthsShareTheRoom) {
  struct Case {
    // The fields stand in the order of the function's arguments, with the available width between
    // the two natural ones.
    double spacing, left, available, right;
    double wantLeft, wantRight;
  };
  // In the second row the room is 310 - 10 = 300 for a wish of 600, so both sides are halved. In
  // the last row a right side of 0 stays 0 and the left gets all 500.
  const std::vector<Case> cases{
      {10, 100, 410, 200, 150, 250},  // 100 left over, half to each
      {10, 300, 310, 300, 150, 150},  // scaled down to the room
      {10, 100, 10, 100, 0, 0},       // no room at all
      {0, 900, 500, 0, 500, 0},
  };
  for (const auto& c : cases) {
    const auto widths = naturalStatsWidths(c.spacing, c.left, c.available, c.right);
    EXPECT_NEAR(widths.left, c.wantLeft, 1e-9) << c.available;
    EXPECT_NEAR(widths.right, c.wantRight, 1e-9) << c.available;
  }
}

TEST(DeckStatistics, ChipScaleIsOneWhenEverythingFitsAndZeroWithoutRoom) {
  // Fixed numbers take the place of font metrics, so the expected scales do not depend on the
  // fonts of the machine.
  const DeckStatsTextMeasure measure{.titleHeight = [] { return 20.0; },
                                     .chipRowHeight = [] { return 18.0; },
                                     .chipWidth = [](const std::string& text) { return 7.0 * text.size(); }};
  const std::vector<DeckBreakdownEntry> types{{"Saltwind Crew", 12}, {"Harbor", 3}};
  const std::vector<DeckBreakdownEntry> attributes{{"Wind", 9}};
  EXPECT_EQ(sharedBreakdownContentScale(types, attributes, 400, 400, 300, 1, measure), 1);
  // The insets and the title alone need 36 × 0.6 + 20 = 41.6, more than the 40 given.
  EXPECT_EQ(sharedBreakdownContentScale(types, attributes, 400, 400, 40, 1, measure), 0) << "below insets and title";
  EXPECT_EQ(sharedBreakdownContentScale(types, attributes, 20, 400, 300, 1, measure), 0);

  // One line of 32 units of chip height at scale 1 needs 32 + 36 × 0.6 + 20 + 8 × 0.6; half of that room halves it.
  const double full = 32 + 36 * 0.6 + 20 + 8 * 0.6;
  const double half = 16 + 36 * 0.6 + 20 + 8 * 0.6;
  const double scale = sharedBreakdownContentScale({{"Crew", 1}}, {}, 400, 400, half, 1, measure);
  EXPECT_NEAR(scale, 0.5, 1e-6);
  // The extra 1e-9 keeps rounding in the sum from pushing the scale just below the exact 1 it is
  // compared with.
  EXPECT_EQ(sharedBreakdownContentScale({{"Crew", 1}}, {}, 400, 400, full + 1e-9, 1, measure), 1);
}

TEST(DeckStatistics, SearcherGridTakesTheLargestUnit) {
  std::vector<SearcherHitChance> three(3, SearcherHitChance{.card = nullptr, .thresholds = {{}, {}}});
  // A wide short box: one row of three.
  const auto wide = searcherGridLayout(1000, 250, three);
  EXPECT_EQ(wide.columns, 3);
  EXPECT_EQ(wide.rows, 1);
  EXPECT_NEAR(wide.unit, 250 / (2 * 22.0 / 130 + 1.5230769230489232), 1e-9);
  EXPECT_NEAR(wide.cardWidth, wide.unit * 150 / 130, 1e-9);
  EXPECT_NEAR(wide.spacing, wide.unit * 12 / 130, 1e-9);
  // A narrow tall box: a column of three.
  const auto tall = searcherGridLayout(150, 2000, three);
  EXPECT_EQ(tall.columns, 1);
  EXPECT_EQ(tall.rows, 3);
  // A card is 150/130 of the unit wide, so a box 150 wide allows a unit of 130; the height is not
  // the limit here.
  EXPECT_NEAR(tall.unit, 130, 1e-9);
  // Without any width the unit is 0, but columns and rows still describe one column of three.
  const auto none = searcherGridLayout(0, 500, three);
  EXPECT_EQ(none.unit, 0);
  EXPECT_EQ(none.columns, 1);
  EXPECT_EQ(none.rows, 3);
}

TEST(DeckStatistics, WideFromSevenHundredSixtyUnitsAndTheGap) {
  // The limit itself counts as wide: 760 + 8.4 = 768.4 at scale 1. It grows with the scale and
  // lies at 1536.8 for scale 2.
  EXPECT_TRUE(deckStatsContentIsWide(760 + 8.4, 1));
  EXPECT_FALSE(deckStatsContentIsWide(760 + 8.39, 1));
  EXPECT_TRUE(deckStatsContentIsWide(2 * 768.4 + 0.001, 2));
}

}  // namespace deck_statistics_test
}  // namespace zelk::online::decks
