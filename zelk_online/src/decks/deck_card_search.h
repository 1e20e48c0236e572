#pragma once

// The one-line card search of the deck builder's pool and of the leader
// selector: set and id prefixes, blocks, costs, counters, powers, categories,
// attributes and the trigger, and plain words that must begin words of the
// card's name or types in the order typed.

#include "cards/tidewake_card.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online::decks {

namespace detail {

enum class DeckCardSearchTermMatch { matched, failed, text };

// What the search reads of one card, gathered once per card and search.
class DeckCardSearchFacts;

class DeckCardSearchTerm {
 public:
  [[nodiscard]] static DeckCardSearchTerm parse(const std::string& piece);

  [[nodiscard]] const std::string& compact() const { return compact_; }
  // "family|idPrefix" for a term such as "TW-01"; none for other terms.
  [[nodiscard]] const std::optional<std::string>& dashedIdPrefix() const { return dashedIdPrefix_; }

  [[nodiscard]] DeckCardSearchTermMatch matchDirect(const cards::TidewakeCard& card) const;
  // How many times the card satisfies the term.
  [[nodiscard]] std::int64_t matchCapacity(const cards::TidewakeCard& card) const;

  [[nodiscard]] DeckCardSearchTermMatch matchDirect(DeckCardSearchFacts& facts) const;
  [[nodiscard]] std::int64_t matchCapacity(DeckCardSearchFacts& facts) const;

  // The rule that decides the term, fixed by its text alone.
  enum class Rule { idPrefix, trigger, blockX, block, counter, cost, power, category, attribute, word };

 private:
  std::string compact_;
  std::optional<std::string> dashedIdPrefix_;
  std::string idFamily_;
  std::string idPrefix_;
  Rule rule_ = Rule::word;
  std::int64_t value_ = 0;
};

[[nodiscard]] std::string compactDeckSearchText(const std::string& text);
[[nodiscard]] std::vector<std::string> deckSearchWords(const std::string& text);
[[nodiscard]] std::vector<std::string> cardTextWords(const cards::TidewakeCard& card);
// The same with the English name printed on the card's face, when the catalogue names the card
// otherwise (a French catalogue); none when the names agree or the card is not a built-in one.
[[nodiscard]] std::optional<std::vector<std::string>> cardEnglishTextWords(const cards::TidewakeCard& card);

}  // namespace detail

class DeckCardSearchQuery {
 public:
  [[nodiscard]] static DeckCardSearchQuery parse(const std::string& text);

  // A query without terms matches every card.
  [[nodiscard]] bool matches(const cards::TidewakeCard& card) const;
  [[nodiscard]] const std::vector<detail::DeckCardSearchTerm>& terms() const { return terms_; }

 private:
  struct KeyCount {
    std::size_t termIndex;
    std::int64_t count;
  };
  std::vector<detail::DeckCardSearchTerm> terms_;
  // One entry a distinct term key, in the order keys first appear.
  std::vector<KeyCount> keyCounts_;
};

}  // namespace zelk::online::decks
