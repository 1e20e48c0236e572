#pragma once

// Between the deck builder's decks and the server's: a local deck stored with the
// account or brought to a match, and a stored deck read back. Cards the built-in
// registry does not know travel with a definition made from their printed data.

#include <cstdint>
#include <string>
#include <vector>

#include "cards/card_definition.h"
#include "cards/tidewake_card.h"
#include "deck_records.h"
#include "decks/saved_deck.h"

namespace zelk::online {

struct OnlineDeckConversion {
  [[nodiscard]] static protocol::OnlineSavedDeck toOnlineSavedDeck(const decks::SavedDeck& deck,
                                                                   const cards::TidewakeCardsById& cardsById);
  // A blank display name becomes "Player".
  [[nodiscard]] static protocol::OnlineDeckSubmission toOnlineSubmission(const decks::SavedDeck& deck,
                                                                         const cards::TidewakeCardsById& cardsById,
                                                                         const std::string& displayName);
};

struct SavedDeckFromOnline {
  // The attached definitions stay behind: the catalogue has the cards.
  [[nodiscard]] static decks::SavedDeck toSavedDeck(const protocol::OnlineSavedDeck& deck);
};

namespace detail {

// Each main-deck card once per copy: first in the deck's card order, then the rest
// in the order their counts were stored.
[[nodiscard]] std::vector<std::string> orderedMainDeckIds(const decks::SavedDeck& deck);
// Definitions for the leader and cards the built-in registry lacks and the catalogue has.
[[nodiscard]] std::vector<engine::CardDefinition> missingNativeDefinitions(const decks::SavedDeck& deck,
                                                                          const cards::TidewakeCardsById& cardsById);
// A definition without abilities from a catalogue card's printed data.
[[nodiscard]] engine::CardDefinition definitionForCard(const cards::TidewakeCard& card);
[[nodiscard]] std::vector<engine::CardKeyword> keywordsForText(const std::string& text);
// The digits and minus signs of the text as a decimal number; the fallback when they are none.
[[nodiscard]] std::int64_t parseInt(const std::string& text, std::int64_t fallback = 0);

}  // namespace detail
}  // namespace zelk::online
