/*
 * Checks how saved decks, shared decks and match submissions travel between records and JSON, and
 * what a submission hands to the engine. Saved and shared decks are written, read back and
 * compared as whole records, while key order is checked separately. Malformed saved decks go
 * through readFailure, which turns a failure into text that can be compared. The last test follows
 * a submission through its loadout into a created match, so it also depends on the engine's setup.
 */
#include "deck_records.h"

#include "game_engine.h"
#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace deck_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

// The fifty-card deck in the last test repeats the id TC-001, so changing it here would leave that
// deck without a matching definition.
const auto guard = engine::CardDefinition::character({.id = "TC-001", .name = "Guard", .cost = 1, .power = 3000});

TEST(DeckRecords, ASavedDeckRoundTripsKeepingItsOrders) {
  // TC-002 stands before TC-001 in both places, so a writer that sorted the ids would be noticed.
  const OnlineSavedDeck deck{.id = "d1", .name = "Tide", .leaderId = "TL-001",
                             .cards = {{"TC-002", 4}, {"TC-001", 2}}, .cardOrder = {"TC-002", "TC-001"},
                             .ignoreDefaultCopyLimit = true, .libraryOrder = 3, .cardDefinitions = {guard}};
  const auto json = deck.toJson();
  // Boost.JSON compares objects without regard to member order, so key order needs this separate
  // check.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "name", "leaderId", "cards", "cardOrder",
                                                    "ignoreDefaultCopyLimit", "libraryOrder", "cardDefinitions"}));
  EXPECT_EQ(OnlineSavedDeck::fromJson(json), deck);
  EXPECT_EQ(boost::json::serialize(json.at("cards")), R"({"TC-002":4,"TC-001":2})");
}

TEST(DeckRecords, MissingMembersReadAsEmptyAndAreWrittenBackSaveThePosition) {
  const auto deck = OnlineSavedDeck::fromJson(objectFrom(R"({"id":"d","name":"n","leaderId":"L"})"));
  EXPECT_TRUE(deck.cards.empty() && deck.cardOrder.empty() && deck.cardDefinitions.empty());
  EXPECT_FALSE(deck.ignoreDefaultCopyLimit || deck.libraryOrder);
  // Empty collections and a false flag are written, but an unset libraryOrder gets no key: three
  // members read, seven written.
  EXPECT_EQ(boost::json::serialize(deck.toJson()),
            R"({"id":"d","name":"n","leaderId":"L","cards":{},"cardOrder":[],"ignoreDefaultCopyLimit":false,"cardDefinitions":[]})");
  EXPECT_EQ(OnlineSavedDeck::fromJson(objectFrom(R"({"id":"d","name":"n","leaderId":"L","cards":{"a":2.0}})")).cards,
            (OnlineCountMap{{"a", 2}}));
}

TEST(DeckRecords, BadMembersFailAndCardsAreCheckedFirst) {
  // The wrong JSON type for the whole cardDefinitions member gives plain "type", while a bad item
  // inside it, such as 3, gives a format message. List items are counted from zero, so the number
  // in ["a",1] is item 1.
  const struct {
    const char* json;
    std::string failure;
  } cases[] = {
      {R"({"cards":{"a":"2"}})", "type"},
      {R"({"cards":[],"id":"d"})", "type"},
      {R"({"name":"n","leaderId":"L"})", "type"},
      {R"({"id":"d","name":"n","leaderId":"L","cardOrder":["a",1]})",
       "format: Expected a JSON string list; item 1 is not a string."},
      {R"({"id":"d","name":"n","leaderId":"L","cardDefinitions":{}})", "type"},
      {R"({"id":"d","name":"n","leaderId":"L","cardDefinitions":[3]})", "format: Expected a JSON object."},
      {R"({"id":"d","name":"n","leaderId":"L","libraryOrder":"1"})", "type"},
      {R"({"id":"d","name":"n","leaderId":"L","ignoreDefaultCopyLimit":1})", "type"},
  };
  for (const auto& [json, failure] : cases) {
    EXPECT_EQ(readFailure([&] { (void)OnlineSavedDeck::fromJson(objectFrom(json)); }), failure) << json;
  }
}

TEST(DeckRecords, ASharedDeckHasItsDefaultsAndAlwaysAllSixKeys) {
  const auto empty = OnlineDeckShareView::fromJson(objectFrom("{}"));
  EXPECT_EQ(empty.name, "Shared deck");
  EXPECT_EQ(empty.leaderId, "");
  // Unlike a saved deck, this form carries no id and no libraryOrder. The default name is written
  // out like a chosen one.
  EXPECT_EQ(boost::json::serialize(empty.toJson()),
            R"({"name":"Shared deck","leaderId":"","cards":{},"cardOrder":[],"ignoreDefaultCopyLimit":false,"cardDefinitions":[]})");
  const OnlineDeckShareView shared{.name = "Mine", .leaderId = "L", .cards = {{"a", 1}}, .cardOrder = {"a"},
                                   .cardDefinitions = {guard}};
  EXPECT_EQ(OnlineDeckShareView::fromJson(shared.toJson()), shared);
}

TEST(DeckRecords, ASubmissionIsWrittenWholeAndItsLoadoutIgnoresTheDonCount) {
  const OnlineDeckSubmission submission{.displayName = "Ann", .deckId = "d", .deckName = "Tide", .leaderId = "L",
                                        .mainDeckIds = {"a", "a", "b"}, .donDeckSize = 7, .cardDefinitions = {guard}};
  const auto json = submission.toJson();
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"displayName", "deckId", "deckName", "leaderId", "mainDeckIds",
                                                    "donDeckSize", "cardDefinitions"}));
  EXPECT_EQ(json.at("donDeckSize"), 7);
  const auto loadout = submission.toLoadout("p2");
  // The player id comes from the argument and the rest from the submission; the 7 appears in none
  // of the four values.
  EXPECT_EQ(loadout, (engine::PlayerLoadout{"p2", "Ann", "L", submission.mainDeckIds}));
  // Equal lists would pass the check above even if copied; this asks that both use the same
  // storage.
  EXPECT_TRUE(loadout.mainDeckIds.sharesItemsWith(submission.mainDeckIds));
  // The match dealt from such loadouts has ten DON!! per player.
  const auto leader = engine::CardDefinition::leader({.id = "L", .name = "Leader", .power = 5000, .life = 4});
  OnlineDeckSubmission full = submission;
  // Replaces just the main deck, so full still says donDeckSize 7. Were that number used, the
  // count of ten below would fail.
  full.mainDeckIds = engine::ImmutableList<std::string>(std::vector<std::string>(50, "TC-001"));
  const engine::MatchSetup setup{.matchId = "m", .players = {full.toLoadout("p1"), full.toLoadout("p2")},
                                 .firstPlayerId = "p1", .seed = 3, .cardDefinitions = {leader, guard}};
  const auto state =
      engine::GameEngine::createMatch(setup, engine::OrderedMap<std::string, engine::CardDefinition>{});
  // Adds both zones, because setup may already have moved cards from donDeck to costArea.
  for (const auto& player : state.players) EXPECT_EQ(player.donDeck.size() + player.costArea.size(), 10U);
}

}  // namespace deck_records_test
}  // namespace zelk::protocol
