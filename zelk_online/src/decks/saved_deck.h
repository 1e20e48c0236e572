#pragma once

// A deck as the deck builder keeps it: the value the deck store writes, the
// decklist text reads and writes and the legality rules judge. Whoever builds a
// deck, its counts are positive and its display order names each of its cards
// once, the leader included.

#include "ordered_map.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

// Card id to number of copies, in the order the cards were added.
using DeckCardCounts = engine::OrderedMap<std::string, std::int64_t>;

class SavedDeck {
 public:
  SavedDeck(std::string id, std::string name, std::string leaderId, const DeckCardCounts& cards,
            const std::optional<std::vector<std::string>>& cardOrder = std::nullopt,
            bool ignoreDefaultCopyLimit = false, std::optional<std::int64_t> libraryOrder = std::nullopt);

  // Throws protocol::JsonTypeError naming the key for a value of the wrong type;
  // the values read pass through the constructor, so a stale stored deck comes
  // back normalised.
  [[nodiscard]] static SavedDeck fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  // A field left out keeps the deck's value; none cannot clear libraryOrder.
  struct Changes {
    std::optional<std::string> name{};
    std::optional<std::string> leaderId{};
    std::optional<DeckCardCounts> cards{};
    std::optional<std::vector<std::string>> cardOrder{};
    std::optional<bool> ignoreDefaultCopyLimit{};
    std::optional<std::int64_t> libraryOrder{};
  };
  [[nodiscard]] SavedDeck copyWith(const Changes& changes) const;

  [[nodiscard]] const std::string& id() const { return id_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& leaderId() const { return leaderId_; }
  [[nodiscard]] const DeckCardCounts& cards() const { return cards_; }
  [[nodiscard]] const std::vector<std::string>& cardOrder() const { return cardOrder_; }
  [[nodiscard]] bool ignoreDefaultCopyLimit() const { return ignoreDefaultCopyLimit_; }
  [[nodiscard]] const std::optional<std::int64_t>& libraryOrder() const { return libraryOrder_; }

  // The main deck's size; the leader is not counted.
  [[nodiscard]] std::int64_t totalCards() const;
  [[nodiscard]] std::vector<std::string> orderedCardIds() const { return cardOrder_; }

 private:
  std::string id_;
  std::string name_;
  std::string leaderId_;
  DeckCardCounts cards_;
  std::vector<std::string> cardOrder_;
  bool ignoreDefaultCopyLimit_ = false;
  std::optional<std::int64_t> libraryOrder_;
};

namespace detail {

[[nodiscard]] DeckCardCounts normalizeCards(const DeckCardCounts& cards);
[[nodiscard]] std::vector<std::string> normalizeCardOrder(const std::string& leaderId, const DeckCardCounts& cards,
                                                          const std::optional<std::vector<std::string>>& order);
// The text without leading and trailing white space.
[[nodiscard]] std::string trimmedText(const std::string& text);

}  // namespace detail
}  // namespace zelk::online::decks
