#pragma once

// A deck that one player sent another in a chat message, read for showing and
// keeping: its entries in the order the viewer lists them, each card's label,
// the deck list text, the legality report, the geometry of its two picture
// grids and the deck that adding it to the own decks stores.

#include "battle/battle_screen_values.h"
#include "cards/tidewake_card.h"
#include "decks/deck_legality.h"
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#pragma pop_macro("slots")

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::social {

struct DeckShareEntry {
  std::string cardId;
  std::int64_t count = 0;
  bool isLeader = false;
  friend bool operator==(const DeckShareEntry&, const DeckShareEntry&) = default;
};

// Card pictures are 300 wide for 419 high in both grids.
inline constexpr double deckShareCardAspect = 300.0 / 419.0;
inline constexpr double deckShareMessageCardWidth = 64;
// The width a chat message grid counts with when it is given no bound.
inline constexpr double deckShareUnboundedGridWidth = 620;
inline constexpr double deckShareDialogCardWidthLimit = 132;
// Costs that are not numbers sort after every numbered one.
inline constexpr std::int64_t deckShareUnreadableCost = 1073741824;

// The leader first with one copy, then the other cards: known before unknown,
// by category, cost, set number and name; unknown ones in the share's order.
[[nodiscard]] std::vector<DeckShareEntry> deckShareEntries(const protocol::OnlineDeckShareView& share,
                                                           const cards::TidewakeCardsById& cards);
// Either may be null: leaders and characters 0, events 1, stages 2, else 3.
[[nodiscard]] int deckShareCategoryRank(const cards::TidewakeCard* card, const engine::CardDefinition* definition);
[[nodiscard]] std::int64_t deckShareCost(const cards::TidewakeCard* card, const engine::CardDefinition* definition);
// "Name ID", or the id alone when neither the catalogue nor the share names it.
[[nodiscard]] std::string deckShareCardLabel(const protocol::OnlineDeckShareView& share,
                                             const cards::TidewakeCardsById& cards, const std::string& cardId);
// One "<count>x<id>" line a card, the leader's first; no line feed after the last.
[[nodiscard]] std::string deckShareDecklist(const protocol::OnlineDeckShareView& share);
// None while the catalogue lacks any card of the deck.
[[nodiscard]] std::optional<decks::DeckLegalityReport> deckShareLegalityReport(
    const protocol::OnlineDeckShareView& share, const cards::TidewakeCardsById& cards);

// The chat message grid's columns: rows as even as the capacity allows, never
// one card alone in the last row when that can be helped.
[[nodiscard]] int balancedDeckShareColumns(int count, int capacity);
// How many 64-wide cards fit across the chat message grid of that width.
[[nodiscard]] int deckShareMessageColumnCapacity(double availableWidth);

struct DeckShareFit {
  double cardWidth = deckShareDialogCardWidthLimit;
  std::vector<std::vector<DeckShareEntry>> rows;
};
// The viewer's grid: the cut into rows that gives the largest cards in the space.
[[nodiscard]] DeckShareFit fitDeckShareEntries(const std::vector<DeckShareEntry>& entries, double maxWidth,
                                               double maxHeight);
[[nodiscard]] inline double deckShareSpacingForCardWidth(double width) { return width * 8.0 / 110.0; }
[[nodiscard]] double deckShareDialogRowWidth(std::size_t cardCount, double cardWidth, double spacing);

// The deck that adding a share to the own decks stores. Its name is the
// catalogue's leader name; it goes before every ordered deck of the library. The
// definitions another player wrote are kept only for cards the catalogue lacks,
// one per card of the deck, so a shared deck never redefines a known card.
[[nodiscard]] protocol::OnlineSavedDeck importedSharedDeck(const protocol::OnlineDeckShareView& share,
                                                           const cards::TidewakeCardsById& cards,
                                                           const std::vector<protocol::OnlineSavedDeck>& currentDecks,
                                                           std::int64_t nowMicroseconds);

// The deck picker's entries for the decks the page may share or bring.
[[nodiscard]] std::vector<battle::DeckImagePickerItem> friendsDeckPickerItems(
    const std::vector<protocol::OnlineSavedDeck>& decks, const cards::TidewakeCardsById& cards);

// The share of a saved deck, as the deck is sent to a friend.
[[nodiscard]] protocol::OnlineDeckShareView deckShareOf(const protocol::OnlineSavedDeck& deck);

}  // namespace zelk::online::social
