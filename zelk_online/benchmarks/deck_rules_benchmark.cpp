#include "decks/deck_card_search.h"
#include "decks/deck_legality.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace zelk::online::decks {
namespace {

constexpr int poolSize = 2790;

cards::TidewakeCardPtr poolCard(int index) {
  static constexpr std::array<const char*, 4> categories{"Leader", "Character", "Event", "Stage"};
  static constexpr std::array<const char*, 6> colours{"Red", "Blue", "Green", "Purple", "Black", "Yellow"};
  static constexpr std::array<const char*, 5> types{"Saltwind Crew", "Lantern Guild/Harbour", "Tide Choir",
                                                    "Reef Wardens", "Ashen Fleet/Deep Current"};
  char id[16];
  std::snprintf(id, sizeof id, "TW%02d-%03d", 1 + index / 170, 1 + index % 170);
  boost::json::object json{{"category", categories[index % 4 == 0 ? 0 : 1 + index % 3]},
                           {"id", id},
                           {"name", "Card number " + std::to_string(index) + " of the Drowned Coast"},
                           {"number", id},
                           {"rarity", "C"},
                           {"type", types[index % types.size()]},
                           {"color", colours[index % colours.size()]},
                           {"effect", ""},
                           {"set", "Benchmark"},
                           {"block", std::to_string(1 + index % 4)},
                           {"power", std::to_string(1000 * (index % 10))},
                           {"attribute", "Strike"},
                           {"life", "5"},
                           {"counter", "1000"},
                           {"cost", std::to_string(index % 10)}};
  return cards::TidewakeCard::fromJson(json);
}

const cards::TidewakeCardsById& pool() {
  static const cards::TidewakeCardsById byId = [] {
    cards::TidewakeCardsById cards;
    for (int i = 0; i < poolSize; ++i) {
      auto card = poolCard(i);
      cards.emplace(card->id(), std::move(card));
    }
    return cards;
  }();
  return byId;
}

void DeckLegalityOfAFiftyCardDeck(benchmark::State& state) {
  const auto& cards = pool();
  DeckCardCounts counts;
  for (int i = 1; i <= 13; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "TW02-%03d", i * 3);
    counts = counts.set(id, i == 13 ? 2 : 4);
  }
  const SavedDeck deck("d", "Bench", "TW02-001", counts);
  for (auto _ : state) benchmark::DoNotOptimize(evaluateDeckLegality(deck, cards));
}
BENCHMARK(DeckLegalityOfAFiftyCardDeck)->Unit(benchmark::kMicrosecond);

// One keystroke: the query parsed again and run over the whole pool.
void CardSearchOverThePool(benchmark::State& state, const char* search) {
  std::vector<const cards::TidewakeCard*> cards;
  for (const auto& entry : pool()) cards.push_back(entry.second.get());
  for (auto _ : state) {
    const auto query = DeckCardSearchQuery::parse(search);
    int hits = 0;
    for (const auto* card : cards) hits += query.matches(*card) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK_CAPTURE(CardSearchOverThePool, words, "drowned coast")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CardSearchOverThePool, idPrefixAndCost, "TW-1 c3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CardSearchOverThePool, repeatedWord, "card card")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::decks
