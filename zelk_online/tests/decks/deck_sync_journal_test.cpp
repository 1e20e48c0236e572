/*
 * Tests that the sync journal survives being turned into JSON and back, and that reading accepts
 * entries with fields missing or of the wrong kind.
 */
#include <gtest/gtest.h>

#include "decks/deck_sync_journal.h"

namespace zelk::online::decks {
namespace deck_sync_journal_test {

TEST(DeckSyncJournal, AJournalReadsBackToEqualDecksAndMutationsWhateverItsVersionSays) {
  const SavedDeck deck("d1", "Tide", "TW01-001", {{"TW01-002", 4}}, std::nullopt, true, 3);
  auto refused = DeckJournalMutation::upsert("decks:a:1:1", deck);
  refused.failureMessage = "Too many copies.";
  const DeckSyncJournal journal{{deck}, {refused, DeckJournalMutation::deletion("decks:a:1:2", "d0")}};
  auto json = journal.toJson();
  EXPECT_EQ(json.at("version"), 2);
  // A deletion is written without a deck, and the missing deck is what marks it as a deletion when
  // it is read.
  EXPECT_EQ(boost::json::serialize(json.at("pending").at(1)), R"({"mutationId":"decks:a:1:2","deckId":"d0"})");
  json["version"] = 99;
  const auto read = DeckSyncJournal::fromJson(json);
  // Comparing the JSON text covers the decks, the mutation ids and the failure message at once.
  EXPECT_EQ(boost::json::serialize(read.toJson()), boost::json::serialize(journal.toJson()));
  ASSERT_EQ(read.pending.size(), 2U);
  EXPECT_EQ(read.pending[0].failureMessage, "Too many copies.");
  EXPECT_TRUE(read.pending[1].isDeletion());

  // Missing lists are empty, and a deck that is no object stands for a deletion.
  const auto sparse = DeckSyncJournal::fromJson(boost::json::parse(R"({"pending":[{"deck":"gone"}]})").as_object());
  EXPECT_TRUE(sparse.decks.empty());
  ASSERT_EQ(sparse.pending.size(), 1U);
  EXPECT_TRUE(sparse.pending[0].isDeletion());
  EXPECT_EQ(sparse.pending[0].mutationId, "");
}

}  // namespace deck_sync_journal_test
}  // namespace zelk::online::decks
