#pragma once

// What a signed-in account's deck store keeps on the device: the deck list as
// the user wants it, and the changes the server has not taken yet, in order.

#include "decks/saved_deck.h"

#include <boost/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

// One change waiting for the server: an upsert carries the deck, a deletion none.
struct DeckJournalMutation {
  std::string mutationId;
  std::string deckId;
  std::optional<SavedDeck> deck;
  // Set once the server refused the change; it then waits for a retry or a newer change.
  std::optional<std::string> failureMessage;

  [[nodiscard]] static DeckJournalMutation upsert(std::string mutationId, SavedDeck deck);
  [[nodiscard]] static DeckJournalMutation deletion(std::string mutationId, std::string deckId);
  [[nodiscard]] bool isDeletion() const { return !deck.has_value(); }

  // Anything under "deck" that is not an object reads as a deletion.
  [[nodiscard]] static DeckJournalMutation fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
};

struct DeckSyncJournal {
  std::vector<SavedDeck> decks;
  std::vector<DeckJournalMutation> pending;

  static constexpr std::int64_t version = 2;

  // Reads "decks" and "pending" (each empty when missing); "version" is not read.
  [[nodiscard]] static DeckSyncJournal fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
};

}  // namespace zelk::online::decks
