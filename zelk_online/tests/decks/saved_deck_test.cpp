/*
 * Checks how a saved deck cleans its input, whether it comes from JSON, the constructor or
 * copyWith. Counts below one are dropped, and the card order is rebuilt to hold the leader and
 * each remaining card once. The JSON tests go through read, while the order tests call the
 * constructor directly. The later tests cover the written form, the older exemption field and the
 * limits of the total.
 */
#include "decks/saved_deck.h"

#include "json_errors.h"

#include <gtest/gtest.h>

namespace zelk::online::decks {
namespace saved_deck_test {

using Order = std::vector<std::string>;

// The parsed value is a temporary that is gone once read returns, so the deck must hold its own
// copies of the texts.
SavedDeck read(std::string_view text) { return SavedDeck::fromJson(boost::json::parse(text).as_object()); }

TEST(SavedDeck, DropsCountsBelowOneAndPutsTheLeaderFirst) {
  const auto deck = read(R"({"id":"d","name":"n","leaderId":"TW01-001",
    "cards":{"TW01-004":4,"TW01-005":0,"TW01-006":-1}})");
  EXPECT_EQ(deck.cards(), DeckCardCounts({{"TW01-004", 4}}));
  // The leader stands in the order although it has no count, and it adds nothing to the total of 4
  // below.
  EXPECT_EQ(deck.cardOrder(), (Order{"TW01-001", "TW01-004"}));
  EXPECT_EQ(deck.totalCards(), 4);
}

TEST(SavedDeck, NormalisesTheOrder) {
  // C has zero copies and X, used below, has no entry, so both vanish from a given order. Take B,
  // B, C, X: only the first B survives, the missing leader L goes in front, and the unplaced A and
  // D follow, giving L, B, A, D.
  const DeckCardCounts cards{{"A", 1}, {"B", 2}, {"C", 0}, {"D", 1}};
  struct Case {
    const char* what;
    std::string leaderId;
    std::optional<Order> given;
    Order expected;
  };
  const Case cases[] = {
      {"leader kept where the order puts it", "L", Order{"A", "B", "L"}, {"A", "B", "L", "D"}},
      {"leader missing from the order goes first", "L", Order{"B"}, {"L", "B", "A", "D"}},
      {"repeats and cards without copies dropped", "L", Order{"B", "B", "C", "X"}, {"L", "B", "A", "D"}},
      {"a blank leader is not added", "  ", Order{"B"}, {"B", "A", "D"}},
      {"a blank leader named in the order stays", "  ", Order{"B", "  "}, {"B", "  ", "A", "D"}},
      {"no order at all", "L", std::nullopt, {"L", "A", "B", "D"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SavedDeck("d", "n", c.leaderId, cards, c.given).cardOrder(), c.expected) << c.what;
  }
}

TEST(SavedDeck, ReadsCountsByTheirIntegerPartAndRefusesOtherTypes) {
  // The fraction is cut off, not rounded: 2.9 becomes 2.
  EXPECT_EQ(read(R"({"id":"d","name":"n","leaderId":"","cards":{"A":2.9}})").cards(), DeckCardCounts({{"A", 2}}));
  // Each text breaks one thing. Missing cards are accepted elsewhere in these tests, so the texts
  // without them fail for their other field; a missing leaderId is refused.
  for (const char* text : {R"({"id":"d","name":"n","leaderId":"","cards":{"A":"2"}})",
                           R"({"id":"d","name":"n","leaderId":"","cards":["A"]})",
                           R"({"id":"d","name":3,"leaderId":""})",
                           R"({"id":"d","name":"n"})",
                           R"({"id":"d","name":"n","leaderId":"","cardOrder":"A"})",
                           R"({"id":"d","name":"n","leaderId":"","ignoreDefaultCopyLimit":"yes"})",
                           R"({"id":"d","name":"n","leaderId":"","libraryOrder":"1"})"}) {
    EXPECT_THROW((void)read(text), protocol::JsonTypeError) << text;
  }
}

TEST(SavedDeck, TakesOnlyTheTextsOfTheStoredOrder) {
  // Entries that are not texts are skipped here, whereas a cardOrder that is not a list throws. B
  // is left, and A, which has a count but no place, is appended.
  const auto deck = read(R"({"id":"d","name":"n","leaderId":"","cards":{"A":1,"B":1},"cardOrder":[3,"B",null]})");
  EXPECT_EQ(deck.cardOrder(), (Order{"B", "A"}));
}

TEST(SavedDeck, ReadsTheLegacyExemptionList) {
  // The extra text lands just before the closing brace, so it must begin with its own comma.
  const auto exempt = [](std::string_view extra) {
    return read(std::string(R"({"id":"d","name":"n","leaderId":"")") + std::string(extra) + "}")
        .ignoreDefaultCopyLimit();
  };
  EXPECT_TRUE(exempt(R"(,"unlimitedCardIds":["TW01-004"])"));
  EXPECT_FALSE(exempt(R"(,"unlimitedCardIds":[])"));
  // A list without a single text counts as empty.
  EXPECT_FALSE(exempt(R"(,"unlimitedCardIds":[1,2])"));
  // The newer field wins over the legacy list whenever it is present, even when it is false.
  EXPECT_FALSE(exempt(R"(,"ignoreDefaultCopyLimit":false,"unlimitedCardIds":["TW01-004"])"));
  EXPECT_TRUE(exempt(R"(,"ignoreDefaultCopyLimit":true)"));
  EXPECT_FALSE(exempt(""));
}

TEST(SavedDeck, WritesItsFieldsInOrderAndTheLibraryOrderOnlyWhenSet) {
  const SavedDeck deck("d", "Blue", "L", DeckCardCounts{{"A", 3}}, std::nullopt, true);
  EXPECT_EQ(boost::json::serialize(deck.toJson()),
            R"({"id":"d","name":"Blue","leaderId":"L","cards":{"A":3},"cardOrder":["L","A"],)"
            R"("ignoreDefaultCopyLimit":true})");
  // Zero is a real library order and must be written; only an unset one is left out.
  const auto placed = deck.copyWith({.libraryOrder = 0});
  EXPECT_EQ(placed.toJson().at("libraryOrder"), 0);
  const auto back = SavedDeck::fromJson(placed.toJson());
  EXPECT_EQ(boost::json::serialize(back.toJson()), boost::json::serialize(placed.toJson()));
}

TEST(SavedDeck, CopyWithNewCountsRefiltersTheOldOrder) {
  const SavedDeck deck("d", "n", "L", DeckCardCounts{{"A", 1}, {"B", 1}}, Order{"B", "L", "A"}, false, 4);
  // The old order B, L, A loses A, which has no count any more, and keeps L in second place. The
  // new cards C and D go to the end.
  const auto changed = deck.copyWith({.cards = DeckCardCounts{{"C", 2}, {"B", 3}, {"D", 1}}});
  EXPECT_EQ(changed.id(), "d");
  EXPECT_EQ(changed.cardOrder(), (Order{"B", "L", "C", "D"}));
  EXPECT_EQ(changed.libraryOrder(), 4);
  // An unset field in the change means keep the old value, so copyWith cannot clear a library
  // order this way.
  EXPECT_EQ(deck.copyWith({.libraryOrder = std::nullopt}).libraryOrder(), 4);
}

TEST(SavedDeck, TotalsNothingForAnEmptyDeckAndSaturatesHugeCounts) {
  EXPECT_EQ(SavedDeck("d", "n", "", {}).totalCards(), 0);
  // A already holds the largest signed 64-bit value, so adding 5 would overflow; the sum stops at
  // the maximum instead.
  const auto huge = read(R"({"id":"d","name":"n","leaderId":"","cards":{"A":9223372036854775807,"B":5}})");
  EXPECT_EQ(huge.totalCards(), std::numeric_limits<std::int64_t>::max());
}

}  // namespace saved_deck_test
}  // namespace zelk::online::decks
