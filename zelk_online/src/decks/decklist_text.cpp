/*
 * Turns a deck into decklist text and reads such text back into a new deck. The writer puts the
 * leader first, then the cards in the deck's own order, then those the order leaves out. The
 * reader accepts more than the writer produces: spaces around the "x", lower case, blank lines,
 * the leader on any line and a card split over several lines. It gathers everything in locals and
 * throws at the first bad line, so no half-read deck gets out.
 */
#include "cards/card_id_order.h"
#include "decks/deck_storage.h"

#include "json_errors.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelk::online::decks {
namespace {

using protocol::FormatException;

std::string cardNameOrId(const cards::TidewakeCardsById& cardsById, const std::string& cardId) {
  const auto found = cardsById.find(cardId);
  return found == cardsById.end() ? cardId : found->second->name();
}

std::int64_t currentMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// A deck led by AB1-001, with AB1-005 in its order and four AB1-005 and two AB1-002 in its counts,
// becomes "1xAB1-001", "4xAB1-005" and "2xAB1-002" on three lines.
std::string DeckStorage::encodeDeckAsDecklist(const SavedDeck& deck, const cards::TidewakeCardsById& cardsById) {
  const auto& leaderId = deck.leaderId();
  const bool hasLeader = !detail::trimmedText(leaderId).empty();
  std::vector<std::string> entries;
  std::unordered_set<std::string> listed;
  if (hasLeader) {
    entries.push_back(leaderId);
    listed.insert(leaderId);
  }
  for (const auto& cardId : deck.cardOrder()) {
    // The order may name cards the deck no longer holds; they are dropped here because the count
    // is looked up with at() below. The insert comes last, so it marks just the ids that get a
    // line.
    if (cardId != leaderId && deck.cards().contains(cardId) && listed.insert(cardId).second) entries.push_back(cardId);
  }
  std::vector<std::string> rest;
  for (const auto& entry : deck.cards()) {
    if (!listed.contains(entry.first)) rest.push_back(entry.first);
  }
  // Names decide only between ids that compare equal by set and number.
  std::stable_sort(rest.begin(), rest.end(), [&](const std::string& a, const std::string& b) {
    if (const int order = cards::compareCardIdsBySetNumber(a, b); order != 0) return order < 0;
    return QString::fromStdString(cardNameOrId(cardsById, a)) < QString::fromStdString(cardNameOrId(cardsById, b));
  });
  entries.insert(entries.end(), rest.begin(), rest.end());

  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& cardId = entries[i];
    // The leader counts as one copy whatever the card counts say, and need not appear in them.
    const std::int64_t count = hasLeader && i == 0 ? 1 : deck.cards().at(cardId);
    if (i > 0) text += '\n';
    text += std::to_string(count) + "x" + cardId;
  }
  return text;
}

SavedDeck DeckStorage::parseDeckFromDecklist(const std::string& text, const cards::TidewakeCardsById& cardsById,
                                             std::int64_t libraryOrder, std::optional<std::int64_t> idMicros) {
  static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
  static const QRegularExpression linePattern(QStringLiteral("^(\\d+)\\s*x\\s*([A-Za-z]+\\d*-\\d+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
  const auto whole = QString::fromStdString(text).trimmed();
  if (whole.isEmpty()) throw FormatException("Clipboard does not contain a decklist.");

  std::optional<std::string> leaderId;
  std::vector<DeckCardCounts::Entry> counts;
  // Where each card's entry stands in `counts`, so a pasted list of any length reads in one pass.
  std::unordered_map<std::string, std::size_t> entryOf;
  std::vector<std::string> order;
  const auto lines = whole.split(lineBreak);
  for (qsizetype index = 0; index < lines.size(); ++index) {
    const auto lineNumber = std::to_string(index + 1);
    const auto line = lines[index].trimmed();
    if (line.isEmpty()) continue;
    const auto match = linePattern.match(line);
    if (!match.hasMatch()) throw FormatException("Invalid decklist line " + lineNumber + ": " + line.toStdString());
    bool fits = false;
    // Digits alone can still exceed 64 bits, such as a 20-digit quantity, and then the conversion
    // reports failure.
    const auto count = match.captured(1).toLongLong(&fits);
    if (!fits) throw FormatException("Quantity too large on line " + lineNumber + ".");
    if (count < 1) throw FormatException("Invalid quantity on line " + lineNumber + ".");
    const auto cardId = match.captured(2).toUpper().toStdString();
    const auto found = cardsById.find(cardId);
    if (found == cardsById.end()) throw FormatException("Unknown card on line " + lineNumber + ": " + cardId);
    // The leader goes into the order but not into the counts, so it does not add to the deck's
    // cards. A second leader line is refused even when it repeats the same card.
    if (found->second->category() == cards::CardCategory::leader) {
      if (count != 1) throw FormatException("Leader quantity must be 1: " + cardId);
      if (leaderId) throw FormatException("Decklist contains more than one leader.");
      leaderId = cardId;
      order.push_back(cardId);
      continue;
    }
    // counts.size() is the index a new entry is about to get. For a repeated card the old index
    // comes back and the quantities add up: "2xAB1-002" and later "1xAB1-002" give one entry of 3,
    // at the first line's place.
    const auto [entry, added] = entryOf.try_emplace(cardId, counts.size());
    if (added) {
      counts.emplace_back(cardId, count);
      order.push_back(cardId);
    } else if (__builtin_add_overflow(counts[entry->second].second, count, &counts[entry->second].second)) {
      throw FormatException("Quantity too large on line " + lineNumber + ".");
    }
  }
  if (!leaderId) throw FormatException("Decklist must contain exactly one leader.");
  return SavedDeck("deck-" + std::to_string(idMicros.value_or(currentMicros())), "Imported deck", *leaderId,
                   DeckCardCounts(std::move(counts)), order, true, libraryOrder);
}

}  // namespace zelk::online::decks
