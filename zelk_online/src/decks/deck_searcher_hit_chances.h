#pragma once

// The deck's searchers, read from their English effect texts, and how likely
// each is to find what it looks for when resolved from the top of the deck.
// Pure values and functions; a text that fits no pattern is simply no
// searcher.

#include "cards/tidewake_card.h"
#include "decks/saved_deck.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelk::online::decks {

// One way a looked-at card counts as a hit; every condition given must hold.
struct SearcherHitOption {
  std::set<std::string> names{};
  std::set<std::string> types{};
  std::set<std::string> typeIncludes{};
  std::set<std::string> colors{};
  std::set<cards::CardCategory> categories{};
  std::set<std::string> attributes{};
  bool requiresTrigger = false;
  std::optional<int> maxPower{};
  std::optional<int> minPower{};
  std::optional<int> maxCost{};
  std::optional<int> minCost{};

  [[nodiscard]] bool matches(const cards::TidewakeCard& card) const;
  [[nodiscard]] bool hasUsableFilter() const;
  bool operator==(const SearcherHitOption&) const = default;
};

// A hit satisfies any one option and bears none of the excluded names.
struct SearcherHitCriteria {
  std::vector<SearcherHitOption> options{};
  std::set<std::string> excludedNames{};

  [[nodiscard]] bool matches(const cards::TidewakeCard& card) const;
  [[nodiscard]] bool hasUsableFilter() const;
  bool operator==(const SearcherHitCriteria&) const = default;
};

// What the leader must be for the effect to apply; the empty one asks nothing.
struct SearcherLeaderRequirement {
  std::set<std::string> names{};
  std::set<std::string> types{};
  std::set<std::string> typeIncludes{};
  std::set<std::string> attributes{};
  bool multicolored = false;

  [[nodiscard]] bool isEmpty() const;
  [[nodiscard]] bool matches(const cards::TidewakeCard* leader) const;
  bool operator==(const SearcherLeaderRequirement&) const = default;
};

struct SearcherDefinition {
  int lookCount = 0;
  int maxAddCount = 1;
  SearcherHitCriteria criteria;
  SearcherLeaderRequirement leaderRequirement;
};

struct SearcherHitThreshold {
  int hits = 1;
  double probability = 0;
  // The chance of `hits` or more, not of exactly `hits`.
  bool atLeast = false;
};

struct SearcherHitChance {
  cards::TidewakeCardPtr card{};
  std::vector<SearcherHitThreshold> thresholds{};
};

[[nodiscard]] std::optional<SearcherDefinition> parseSearcherDefinition(const cards::TidewakeCard& card);

// P(X = hits) and P(X >= hits) for `lookCount` cards drawn from `population`
// holding `successes` hits. The first two arguments stand in different orders.
[[nodiscard]] double probabilityExactlyHits(std::int64_t lookCount, std::int64_t hits, std::int64_t successes,
                                            std::int64_t population);
[[nodiscard]] double probabilityAtLeastHits(std::int64_t hits, std::int64_t lookCount, std::int64_t successes,
                                            std::int64_t population);

// The deck's searchers, once a card id, in the deck's card order.
[[nodiscard]] std::vector<SearcherHitChance> buildSearcherHitChances(const SavedDeck& deck,
                                                                     const cards::TidewakeCardsById& cardsById);

}  // namespace zelk::online::decks
