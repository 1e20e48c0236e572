/*
 * Turns a shared deck and the local card catalogue into sorted entries, text, a legality report,
 * grid geometry and a storable deck. Card facts come from the catalogue first and from the
 * definitions carried in the share only as a fallback. The entries and the decklist both walk the
 * same duplicate-free id list, and the leader is taken out of it because it is put first
 * separately. The grid functions work on counts and sizes alone, and none of the functions changes
 * its inputs.
 */
#include "social/friends_deck_share.h"

#include "cards/card_id_order.h"
#include "decks/saved_deck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace zelk::online::social {

namespace deck_share_detail {

// The first definition with the id wins. The pointer refers into the share, so it is valid only
// while the share lives and its definitions are unchanged.
const engine::CardDefinition* carriedDefinition(const protocol::OnlineDeckShareView& share, const std::string& id) {
  for (const auto& definition : share.cardDefinitions) {
    if (definition.id == id) return &definition;
  }
  return nullptr;
}

// Null stands both for a missing id and for an entry that holds no card. The map keeps ownership.
const cards::TidewakeCard* catalogueCard(const cards::TidewakeCardsById& cards, const std::string& id) {
  const auto found = cards.find(id);
  return found == cards.end() ? nullptr : found->second.get();
}

std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Any other kind of card, a leader among them, has no printed cost here and gives an empty text,
// which deckShareCost reads as unreadable.
std::string printedCost(const cards::TidewakeCard& card) {
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(&card)) return character->cost();
  if (const auto* event = dynamic_cast<const cards::EventCard*>(&card)) return event->cost();
  if (const auto* stage = dynamic_cast<const cards::StageCard*>(&card)) return stage->cost();
  return {};
}

// Each id of the card order with a count, then each key of the map, once.
std::vector<std::string> listedIds(const protocol::OnlineDeckShareView& share) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& id : share.cardOrder) {
    // The count is tested first, so an ordered id without one is dropped. With order B, X, B and
    // counts for A and B, the list is B, A.
    if (share.cards.contains(id) && seen.insert(id).second) ids.push_back(id);
  }
  for (const auto& [id, count] : share.cards) {
    if (seen.insert(id).second) ids.push_back(id);
  }
  return ids;
}

}  // namespace deck_share_detail

// The catalogue's category decides whenever there is a card; the carried definition is looked at
// only without one.
int deckShareCategoryRank(const cards::TidewakeCard* card, const engine::CardDefinition* definition) {
  if (card != nullptr) {
    switch (card->category()) {
      case cards::CardCategory::stage: return 2;
      case cards::CardCategory::event: return 1;
      default: return 0;
    }
  }
  if (definition == nullptr) return 3;
  switch (definition->type) {
    case engine::CardType::leader:
    case engine::CardType::character: return 0;
    case engine::CardType::event: return 1;
    case engine::CardType::stage: return 2;
    default: return 3;
  }
}

std::int64_t deckShareCost(const cards::TidewakeCard* card, const engine::CardDefinition* definition) {
  if (card == nullptr && definition != nullptr) return definition->cost;
  const auto text = card != nullptr ? deck_share_detail::printedCost(*card) : std::string();
  // A dash counts as cost 0, with or without blanks around it.
  if (deck_share_detail::trimmedText(text) == "-") return 0;
  std::int64_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "3" gives 3, while "3x", an empty text or a number too large
  // for the type sorts behind the numbered costs.
  if (text.empty() || error != std::errc() || rest != end) return deckShareUnreadableCost;
  return value;
}

std::vector<DeckShareEntry> deckShareEntries(const protocol::OnlineDeckShareView& share,
                                             const cards::TidewakeCardsById& cards) {
  // The leader entry exists even when the share has no other cards, so the list is never empty and
  // the sort below may start at the second entry.
  std::vector<DeckShareEntry> entries{{share.leaderId, 1, true}};
  for (const auto& id : deck_share_detail::listedIds(share)) {
    if (id == share.leaderId) continue;
    // The lookup can be dereferenced unchecked because listedIds returns only ids that have a
    // count. Zero counts stay in this list, unlike in the decklist.
    entries.push_back({id, *share.cards.find(id), false});
  }
  struct Key {
    bool known = false;
    int rank = 3;
    std::int64_t cost = 0;
    std::string name;
  };
  // Sort keys are worked out once per id, so the comparisons need no catalogue lookups or scans of
  // the definitions.
  std::map<std::string, Key> keys;
  for (const auto& entry : entries) {
    const auto* card = deck_share_detail::catalogueCard(cards, entry.cardId);
    const auto* definition = deck_share_detail::carriedDefinition(share, entry.cardId);
    keys[entry.cardId] = Key{card != nullptr || definition != nullptr, deckShareCategoryRank(card, definition),
                             deckShareCost(card, definition),
                             card != nullptr ? card->name() : definition != nullptr ? definition->name : std::string()};
  }
  std::stable_sort(entries.begin() + 1, entries.end(), [&keys](const DeckShareEntry& a, const DeckShareEntry& b) {
    const auto& left = keys.at(a.cardId);
    const auto& right = keys.at(b.cardId);
    if (left.known != right.known) return left.known;
    // Two unknown cards compare as equal, and the stable sort then leaves them in listed order.
    if (!left.known) return false;
    if (left.rank != right.rank) return left.rank < right.rank;
    if (left.cost != right.cost) return left.cost < right.cost;
    if (const int order = cards::compareCardIdsBySetNumber(a.cardId, b.cardId); order != 0) return order < 0;
    return left.name < right.name;
  });
  return entries;
}

std::string deckShareCardLabel(const protocol::OnlineDeckShareView& share, const cards::TidewakeCardsById& cards,
                               const std::string& cardId) {
  if (const auto* card = deck_share_detail::catalogueCard(cards, cardId)) return card->name() + " " + cardId;
  if (const auto* definition = deck_share_detail::carriedDefinition(share, cardId)) {
    return definition->name + " " + cardId;
  }
  return cardId;
}

std::string deckShareDecklist(const protocol::OnlineDeckShareView& share) {
  std::vector<std::string> lines;
  if (!deck_share_detail::trimmedText(share.leaderId).empty()) lines.push_back("1x" + share.leaderId);
  for (const auto& id : deck_share_detail::listedIds(share)) {
    const auto count = *share.cards.find(id);
    // The leader already has its "1x" line, so its own count is ignored. Leader L with counts L 1,
    // A 4 and B 0 gives "1xL" and "4xA".
    if (id == share.leaderId || count <= 0) continue;
    lines.push_back(std::to_string(count) + "x" + id);
  }
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::optional<decks::DeckLegalityReport> deckShareLegalityReport(const protocol::OnlineDeckShareView& share,
                                                                 const cards::TidewakeCardsById& cards) {
  if (!cards.contains(share.leaderId)) return std::nullopt;
  decks::DeckCardCounts counts;
  for (const auto& [id, count] : share.cards) {
    if (!cards.contains(id)) return std::nullopt;
    // The leader is passed to the deck separately, so a count the share lists for it is left out
    // of the card counts. set returns the changed counts, which must be assigned back.
    if (id != share.leaderId) counts = counts.set(id, count);
  }
  const decks::SavedDeck deck("shared-preview", "Shared deck", share.leaderId, counts, share.cardOrder,
                              share.ignoreDefaultCopyLimit);
  return decks::evaluateDeckLegality(deck, cards);
}

// Scores each column count and keeps the lowest; rows weigh most, then gaps in the last row, then
// unused columns. For 7 cards and capacity 6, four columns score 24 + 1.2 + 4 = 29.2 and five
// score 36.6, while six would leave one card alone and take the 1000 penalty. The result is 4,
// laid out as 4 and 3.
int balancedDeckShareColumns(int count, int capacity) {
  if (count < 1) return 1;
  const int most = std::max(1, std::min(count, capacity));
  int best = 1;
  double bestScore = std::numeric_limits<double>::infinity();
  for (int columns = 1; columns <= most; ++columns) {
    const int rows = (count + columns - 1) / columns;
    // Cards in the last row: 7 in four columns make 2 rows, so 7 - 4 = 3; a full last row gives
    // the column count itself.
    const int last = count - columns * (rows - 1);
    double score = 12.0 * rows + 0.6 * (most - columns);
    if (rows > 1 && last == 1) score += 1000;
    if (rows >= 2) score += 4.0 * (columns - last);
    if (score < bestScore) {
      bestScore = score;
      best = columns;
    }
  }
  return best;
}

int deckShareMessageColumnCapacity(double availableWidth) {
  const double width = std::isfinite(availableWidth) ? availableWidth : deckShareUnboundedGridWidth;
  const double gap = deckShareSpacingForCardWidth(deckShareMessageCardWidth);
  // n cards need n widths and n - 1 gaps, so one gap is added to the width before dividing. At 620
  // the gap is about 4.65, and 624.65 / 68.65 gives 9 columns.
  return std::max(1, static_cast<int>(std::floor((width + gap) / (deckShareMessageCardWidth + gap))));
}

// Tries each column count and keeps the one with the widest cards. Four cards in 300 by 419 get 72
// wide in one column, 95 in three, and about 145 in two, which the limit cuts to 132; two columns
// win.
DeckShareFit fitDeckShareEntries(const std::vector<DeckShareEntry>& entries, double maxWidth, double maxHeight) {
  if (entries.empty()) return {};
  const double width = std::max(maxWidth, 1.0);
  const double height = std::max(maxHeight, 1.0);
  const double gap = 8.0 / 110.0;
  std::size_t bestColumns = 1;
  double bestWidth = -1;
  for (std::size_t columns = 1; columns <= entries.size(); ++columns) {
    const std::size_t rows = (entries.size() + columns - 1) / columns;
    // Height and width of the grid are measured in card widths, gaps included, so dividing the
    // space by them gives the card width directly.
    const double tall = static_cast<double>(rows) / deckShareCardAspect + static_cast<double>(rows - 1) * gap;
    const auto widest = static_cast<double>(std::min(columns, entries.size()));
    const double wide = widest + (widest - 1) * gap;
    const double cardWidth = std::min({width / wide, height / tall, deckShareDialogCardWidthLimit});
    // Only a strictly wider card replaces the best, so when several column counts reach the limit
    // the fewest columns stay.
    if (cardWidth > bestWidth) {
      bestWidth = cardWidth;
      bestColumns = columns;
    }
  }
  DeckShareFit fit{std::max(bestWidth, 1.0), {}};
  for (std::size_t start = 0; start < entries.size(); start += bestColumns) {
    const auto stop = std::min(entries.size(), start + bestColumns);
    fit.rows.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(start),
                          entries.begin() + static_cast<std::ptrdiff_t>(stop));
  }
  return fit;
}

double deckShareDialogRowWidth(std::size_t cardCount, double cardWidth, double spacing) {
  // The count is unsigned, so without this return the subtraction below would wrap around for an
  // empty row.
  if (cardCount == 0) return 0;
  return static_cast<double>(cardCount) * cardWidth + static_cast<double>(cardCount - 1) * spacing;
}

protocol::OnlineSavedDeck importedSharedDeck(const protocol::OnlineDeckShareView& share,
                                             const cards::TidewakeCardsById& cards,
                                             const std::vector<protocol::OnlineSavedDeck>& currentDecks,
                                             std::int64_t nowMicroseconds) {
  protocol::OnlineSavedDeck deck;
  // The id comes from the given time alone, so imports need different times to get different ids.
  deck.id = "deck-" + std::to_string(nowMicroseconds);
  const auto* leader = deck_share_detail::catalogueCard(cards, share.leaderId);
  const auto leaderName = leader != nullptr ? deck_share_detail::trimmedText(leader->name()) : std::string();
  deck.name = leaderName.empty() ? "Shared deck" : leaderName;
  deck.leaderId = share.leaderId;
  deck.cards = share.cards;
  deck.cardOrder = share.cardOrder;
  deck.ignoreDefaultCopyLimit = share.ignoreDefaultCopyLimit;
  std::optional<std::int64_t> smallest;
  for (const auto& current : currentDecks) {
    if (current.libraryOrder && (!smallest || *current.libraryOrder < *smallest)) smallest = current.libraryOrder;
  }
  // One below the smallest order in use puts the deck first: orders 3 and -2 give -3. Decks
  // without an order are passed over, and with none ordered the value is 0.
  deck.libraryOrder = smallest ? *smallest - 1 : 0;
  std::set<std::string> deckIds{share.leaderId};
  for (const auto& [id, count] : share.cards) deckIds.insert(id);
  std::set<std::string> kept;
  for (const auto& definition : share.cardDefinitions) {
    if (!deckIds.contains(definition.id) || cards.contains(definition.id)) continue;
    // Of several definitions with one id the first is kept, the same one carriedDefinition finds.
    if (kept.insert(definition.id).second) deck.cardDefinitions.push_back(definition);
  }
  return deck;
}

std::vector<battle::DeckImagePickerItem> friendsDeckPickerItems(const std::vector<protocol::OnlineSavedDeck>& decks,
                                                                const cards::TidewakeCardsById& cards) {
  std::vector<battle::DeckImagePickerSource> sources;
  sources.reserve(decks.size());
  for (const auto& deck : decks) sources.push_back({deck.id, deck.name, deck.leaderId});
  return battle::deckImagePickerItems(sources, cards);
}

// The id and library order stay behind, as they belong to the sender's library. The definitions go
// along so that the receiver can label cards its catalogue lacks.
protocol::OnlineDeckShareView deckShareOf(const protocol::OnlineSavedDeck& deck) {
  return protocol::OnlineDeckShareView{.name = deck.name,
                                       .leaderId = deck.leaderId,
                                       .cards = deck.cards,
                                       .cardOrder = deck.cardOrder,
                                       .ignoreDefaultCopyLimit = deck.ignoreDefaultCopyLimit,
                                       .cardDefinitions = deck.cardDefinitions};
}

}  // namespace zelk::online::social
