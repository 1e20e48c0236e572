#pragma once

// The deck store's decklist text: one line per card, the count, the letter "x"
// and the card id, the leader first. Writing and reading are pure.

#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelk::online::decks {

class DeckStorage {
 public:
  [[nodiscard]] static std::string encodeDeckAsDecklist(const SavedDeck& deck,
                                                        const cards::TidewakeCardsById& cardsById);
  // A new deck named "Imported deck" whose id is "deck-" followed by
  // `idMicros` (the current time in microseconds since the epoch when none is
  // given). Throws protocol::FormatException with the message the user sees
  // for the first line that cannot be read; nothing is returned then.
  [[nodiscard]] static SavedDeck parseDeckFromDecklist(const std::string& text,
                                                       const cards::TidewakeCardsById& cardsById,
                                                       std::int64_t libraryOrder,
                                                       std::optional<std::int64_t> idMicros = std::nullopt);
};

}  // namespace zelk::online::decks
