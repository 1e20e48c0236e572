/*
 * Converts a deck journal to JSON and back, each level handing its nested entries to the type that
 * owns them. Lists go out and come back in the same order, which keeps the waiting changes in
 * sending order. A wrongly typed list throws instead of reading as empty, so a caller gets either
 * a whole journal or an exception.
 */
#include "decks/deck_sync_journal.h"

#include "json_errors.h"
#include "json_reading.h"

namespace zelk::online::decks {
namespace {

// Null stands for a list with nothing to read; any other value that is not a list throws and names
// the key.
const boost::json::array* arrayOf(const boost::json::object& json, std::string_view key) {
  const auto& value = protocol::detail::member(json, key);
  if (value.is_null()) return nullptr;
  if (!value.is_array()) protocol::detail::throwTypeError(key, "a list");
  return &value.get_array();
}

}  // namespace

DeckJournalMutation DeckJournalMutation::upsert(std::string mutationId, SavedDeck deck) {
  // Copied out before the deck is moved into the result, so the change's own id matches its
  // deck's.
  auto deckId = deck.id();
  return {std::move(mutationId), std::move(deckId), std::move(deck), std::nullopt};
}

DeckJournalMutation DeckJournalMutation::deletion(std::string mutationId, std::string deckId) {
  return {std::move(mutationId), std::move(deckId), std::nullopt, std::nullopt};
}

DeckJournalMutation DeckJournalMutation::fromJson(const boost::json::object& json) {
  DeckJournalMutation mutation{protocol::detail::stringOr(json, "mutationId", ""),
                               protocol::detail::stringOr(json, "deckId", ""), std::nullopt,
                               protocol::detail::optionalString(json, "failureMessage")};
  if (const auto* deck = json.if_contains("deck"); deck != nullptr && deck->is_object()) {
    mutation.deck = SavedDeck::fromJson(deck->get_object());
  }
  return mutation;
}

boost::json::object DeckJournalMutation::toJson() const {
  boost::json::object json;
  json["mutationId"] = mutationId;
  json["deckId"] = deckId;
  // A deletion writes no "deck" key at all, and that absence is what fromJson reads back as a
  // deletion. A change that was not refused likewise has no "failureMessage".
  if (deck) json["deck"] = deck->toJson();
  if (failureMessage) json["failureMessage"] = *failureMessage;
  return json;
}

DeckSyncJournal DeckSyncJournal::fromJson(const boost::json::object& json) {
  DeckSyncJournal journal;
  if (const auto* decks = arrayOf(json, "decks")) {
    for (const auto& deck : *decks) journal.decks.push_back(SavedDeck::fromJson(protocol::detail::requiredMap(deck)));
  }
  if (const auto* pending = arrayOf(json, "pending")) {
    for (const auto& mutation : *pending) {
      journal.pending.push_back(DeckJournalMutation::fromJson(protocol::detail::requiredMap(mutation)));
    }
  }
  return journal;
}

boost::json::object DeckSyncJournal::toJson() const {
  boost::json::array decksJson;
  for (const auto& deck : decks) decksJson.emplace_back(deck.toJson());
  boost::json::array pendingJson;
  for (const auto& mutation : pending) pendingJson.emplace_back(mutation.toJson());
  return {{"version", version}, {"decks", std::move(decksJson)}, {"pending", std::move(pendingJson)}};
}

}  // namespace zelk::online::decks
