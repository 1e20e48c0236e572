#pragma once

// A saved deck judged against the two formats of ranked play, Standard and
// Extra, and the per-card tests the deck builder filters its pool with.

#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

// The cards a legal deck holds besides its leader.
inline constexpr std::int64_t deckCardCount = 50;

struct DeckFormatLegality {
  // In the order of the rules: size, leader, then the gathered lists.
  std::vector<std::string> issues;
  [[nodiscard]] bool isLegal() const { return issues.empty(); }
};

struct DeckLegalityReport {
  DeckFormatLegality standard;
  DeckFormatLegality extra;
};

[[nodiscard]] DeckLegalityReport evaluateDeckLegality(const SavedDeck& deck, const cards::TidewakeCardsById& cardsById);
// The block the format rules use: the competitive rules' block for the id when
// they name one, else the block the catalogue prints.
[[nodiscard]] std::string effectiveBlockForCard(const cards::TidewakeCard& card);
[[nodiscard]] bool cardColorsAllowedByLeader(const cards::TidewakeCard& card, const cards::TidewakeCard& leader);
[[nodiscard]] bool cardAllowedByLeaderRules(const cards::TidewakeCard& card, const cards::TidewakeCard& leader);
// The deck builder's hard cap: 1 for a card restricted to one copy, none for
// every other card (going past four is left to the legality issues).
[[nodiscard]] std::optional<std::int64_t> deckCopyLimitForCard(const std::string& cardId);

namespace detail {

// The type a deck of the "P-117" leader must hold on every card.
inline constexpr const char* promoLeaderRequiredType = "Tide Choir";

[[nodiscard]] std::int64_t printedCost(const cards::TidewakeCard* card);
[[nodiscard]] bool hasType(const cards::TidewakeCard* card, const std::string& type);
[[nodiscard]] std::vector<std::string> sharedDeckIssues(const SavedDeck& deck,
                                                        const cards::TidewakeCardsById& cardsById);
[[nodiscard]] std::vector<std::string> standardOnlyIssues(const SavedDeck& deck,
                                                          const cards::TidewakeCardsById& cardsById);

}  // namespace detail
}  // namespace zelk::online::decks
