/*
 * Reads a deck from stored JSON, writes it back, and brings it to one normal form on the way. Each
 * optional key has a small reader that falls back to a default when the key is absent and throws
 * when the value has the wrong type. The readers' results go through the constructor, and so do
 * those of copyWith, so both paths get the same clean-up. That clean-up drops counts that are not
 * positive and then builds the display order from the cards that remain, in that sequence. toJson
 * writes the normalised members, so a stale deck is stored again in its repaired form.
 */
#include "decks/saved_deck.h"

#include "json_errors.h"
#include "json_reading.h"

#include <QString>

#include <limits>
#include <unordered_set>

namespace zelk::online::decks {
namespace {

using protocol::detail::requiredString;

// Absent and null read alike.
const boost::json::value* present(const boost::json::object& json, std::string_view key) {
  const auto& value = protocol::detail::member(json, key);
  return value.is_null() ? nullptr : &value;
}

// Since this never returns, a reader may call get_object, get_array or get_bool straight after its
// type check without an else branch.
[[noreturn]] void failType(std::string_view key, std::string_view what) { protocol::detail::throwTypeError(key, what); }

DeckCardCounts readCards(const boost::json::object& json) {
  const auto* value = present(json, "cards");
  if (value == nullptr) return {};
  if (!value->is_object()) failType("cards", "an object of counts");
  std::vector<DeckCardCounts::Entry> entries;
  // Boost.JSON iterates an object in insertion order, so the cards keep the order of the stored
  // text. Zero and negative counts pass through here and are dropped by the constructor.
  for (const auto& [cardId, count] : value->get_object()) {
    if (!count.is_number()) failType("cards", "an object of counts");
    entries.emplace_back(std::string(cardId), protocol::detail::integerFromNumber(count, "cards"));
  }
  return DeckCardCounts(std::move(entries));
}

std::vector<std::string> readCardOrder(const boost::json::object& json) {
  const auto* value = present(json, "cardOrder");
  if (value == nullptr) return {};
  if (!value->is_array()) failType("cardOrder", "an array");
  std::vector<std::string> order;
  for (const auto& item : value->get_array()) {
    // Items that are not strings are skipped, not refused. Duplicates and ids foreign to the deck
    // stay in until normalizeCardOrder filters them.
    if (item.is_string()) order.emplace_back(item.get_string());
  }
  return order;
}

bool readIgnoreDefaultCopyLimit(const boost::json::object& json) {
  // The newer key wins even when it is false: with false here and a filled unlimitedCardIds the
  // answer is false, and the old list is not looked at.
  if (const auto* value = present(json, "ignoreDefaultCopyLimit")) {
    if (!value->is_bool()) failType("ignoreDefaultCopyLimit", "a boolean");
    return value->get_bool();
  }
  // Older decks listed the cards they exempted; any one exempted the deck.
  const auto* legacy = present(json, "unlimitedCardIds");
  if (legacy == nullptr) return false;
  if (!legacy->is_array()) failType("unlimitedCardIds", "an array");
  for (const auto& item : legacy->get_array()) {
    if (item.is_string()) return true;
  }
  return false;
}

std::optional<std::int64_t> readLibraryOrder(const boost::json::object& json) {
  const auto* value = present(json, "libraryOrder");
  if (value == nullptr) return std::nullopt;
  if (!value->is_number()) failType("libraryOrder", "a number");
  return protocol::detail::integerFromNumber(*value, "libraryOrder");
}

}  // namespace

namespace detail {

// Going through QString makes the trim work on Unicode characters, so white space outside ASCII is
// removed too.
std::string trimmedText(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// The usual deck has nothing to drop and is returned as a plain copy. Otherwise the kept entries
// stay in order: {A:2, B:0, C:1} becomes {A:2, C:1}.
DeckCardCounts normalizeCards(const DeckCardCounts& cards) {
  bool allPositive = true;
  for (const auto& entry : cards) allPositive = allPositive && entry.second > 0;
  if (allPositive) return cards;
  std::vector<DeckCardCounts::Entry> kept;
  for (const auto& entry : cards) {
    if (entry.second > 0) kept.push_back(entry);
  }
  return DeckCardCounts(std::move(kept));
}

// Filters the wished order, then fills in what it lacks. With leader L, cards {A:4, B:2} and order
// [B, X, B], the first loop keeps [B], the leader goes in front to give [L, B], and the last loop
// appends A: [L, B, A].
std::vector<std::string> normalizeCardOrder(const std::string& leaderId, const DeckCardCounts& cards,
                                            const std::optional<std::vector<std::string>>& order) {
  std::vector<std::string> result;
  std::unordered_set<std::string> taken;
  if (order) {
    for (const auto& cardId : *order) {
      if ((cardId == leaderId || cards.contains(cardId)) && taken.insert(cardId).second) result.push_back(cardId);
    }
  }
  // A leader the order already names keeps its place; a missing one goes to the front. An id of
  // white space alone counts as no leader and is not added here.
  if (!trimmedText(leaderId).empty() && taken.insert(leaderId).second) result.insert(result.begin(), leaderId);
  for (const auto& entry : cards) {
    if (taken.insert(entry.first).second) result.push_back(entry.first);
  }
  return result;
}

}  // namespace detail

// Members are initialised in the order the class declares them, and cardOrder_ is computed from
// leaderId_ and cards_. Those two must stay declared before it, and the initialiser must read the
// members, because the leaderId parameter has been moved from by then.
SavedDeck::SavedDeck(std::string id, std::string name, std::string leaderId, const DeckCardCounts& cards,
                     const std::optional<std::vector<std::string>>& cardOrder, bool ignoreDefaultCopyLimit,
                     std::optional<std::int64_t> libraryOrder)
    : id_(std::move(id)),
      name_(std::move(name)),
      leaderId_(std::move(leaderId)),
      cards_(detail::normalizeCards(cards)),
      cardOrder_(detail::normalizeCardOrder(leaderId_, cards_, cardOrder)),
      ignoreDefaultCopyLimit_(ignoreDefaultCopyLimit),
      libraryOrder_(libraryOrder) {}

SavedDeck SavedDeck::fromJson(const boost::json::object& json) {
  auto id = requiredString(json, "id");
  auto name = requiredString(json, "name");
  auto leaderId = requiredString(json, "leaderId");
  auto cards = readCards(json);
  auto cardOrder = readCardOrder(json);
  const bool ignoreDefaultCopyLimit = readIgnoreDefaultCopyLimit(json);
  const auto libraryOrder = readLibraryOrder(json);
  return SavedDeck(std::move(id), std::move(name), std::move(leaderId), cards, cardOrder, ignoreDefaultCopyLimit,
                   libraryOrder);
}

// An unset libraryOrder leaves its key out. The old unlimitedCardIds list is not written: its
// meaning lives on in the boolean.
boost::json::object SavedDeck::toJson() const {
  boost::json::object json;
  json["id"] = id_;
  json["name"] = name_;
  json["leaderId"] = leaderId_;
  boost::json::object cards;
  for (const auto& [cardId, count] : cards_) cards[cardId] = count;
  json["cards"] = std::move(cards);
  boost::json::array order;
  for (const auto& cardId : cardOrder_) order.emplace_back(cardId);
  json["cardOrder"] = std::move(order);
  json["ignoreDefaultCopyLimit"] = ignoreDefaultCopyLimit_;
  if (libraryOrder_) json["libraryOrder"] = *libraryOrder_;
  return json;
}

// The id cannot be changed. The current display order is passed on and normalised again, so a card
// taken out of the counts also leaves the order, and a new leader missing from it moves to the
// front.
SavedDeck SavedDeck::copyWith(const Changes& changes) const {
  return SavedDeck(id_, changes.name.value_or(name_), changes.leaderId.value_or(leaderId_),
                   changes.cards.value_or(cards_), changes.cardOrder.value_or(cardOrder_),
                   changes.ignoreDefaultCopyLimit.value_or(ignoreDefaultCopyLimit_),
                   changes.libraryOrder ? changes.libraryOrder : libraryOrder_);
}

std::int64_t SavedDeck::totalCards() const {
  // Counts come from stored text and may be huge: the sum stops at the largest value.
  std::int64_t total = 0;
  for (const auto& entry : cards_) {
    // The constructor keeps only positive counts, so the sum can overflow only upwards and the
    // largest value is the right place to stop.
    if (__builtin_add_overflow(total, entry.second, &total)) return std::numeric_limits<std::int64_t>::max();
  }
  return total;
}

}  // namespace zelk::online::decks
