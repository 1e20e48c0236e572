/*
 * Times the deck rules and card searches that run while a deck is edited, over a generated pool of
 * cards. The pool is built once, on first use, and shared read-only by the runs below: one checks
 * a deck's legality, one parses and matches bare queries, and one drives the deck builder's page
 * state through changing search texts. The page state gets ready-made answers and a scheduler that
 * runs nothing, so the work measured is what its calls do directly.
 */
#include "decks/deck_card_search.h"
#include "decks/deck_legality.h"
#include "decks/decks_screen_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace zelk::online::decks {
namespace {

// At 170 cards a set this gives sixteen full sets and 70 cards in a seventeenth, so the ids end at
// TW17-070.
constexpr int poolSize = 2790;

cards::TidewakeCardPtr poolCard(int index) {
  static constexpr std::array<const char*, 4> categories{"Leader", "Character", "Event", "Stage"};
  static constexpr std::array<const char*, 6> colours{"Red", "Blue", "Green", "Purple", "Black", "Yellow"};
  static constexpr std::array<const char*, 5> types{"Saltwind Crew", "Lantern Guild/Harbour", "Tide Choir",
                                                    "Reef Wardens", "Ashen Fleet/Deep Current"};
  char id[16];
  std::snprintf(id, sizeof id, "TW%02d-%03d", 1 + index / 170, 1 + index % 170);
  // Each property cycles with its own period, which mixes the combinations. Index 7 is no multiple
  // of 4, so its category is entry 1 + 7 % 3 = 2, Event; it becomes TW01-008, a blue Tide Choir
  // card with cost 7 and power 7000.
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
  // Twelve lines of four and a last one of two make 12 * 4 + 2 = 50 cards. The ids run from
  // TW02-003 to TW02-039 in steps of three, all of them within the pool.
  for (int i = 1; i <= 13; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "TW02-%03d", i * 3);
    // set() hands back the changed counts, so the result has to be assigned for the line to be
    // kept.
    counts = counts.set(id, i == 13 ? 2 : 4);
  }
  const SavedDeck deck("d", "Bench", "TW02-001", counts);
  for (auto _ : state) benchmark::DoNotOptimize(evaluateDeckLegality(deck, cards));
}
BENCHMARK(DeckLegalityOfAFiftyCardDeck)->Unit(benchmark::kMicrosecond);

// One keystroke: the query parsed again and run over the whole pool.
void CardSearchOverThePool(benchmark::State& state, const char* search) {
  // Flattened ahead of the loop so that walking the map is not timed. The plain pointers stay
  // valid because the static pool owns the cards until the program ends.
  std::vector<const cards::TidewakeCard*> cards;
  for (const auto& entry : pool()) cards.push_back(entry.second.get());
  for (auto _ : state) {
    const auto query = DeckCardSearchQuery::parse(search);
    int hits = 0;
    for (const auto* card : cards) hits += query.matches(*card) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
// Letter case aside, both words occur in every generated name, which ends in "of the Drowned
// Coast".
BENCHMARK_CAPTURE(CardSearchOverThePool, words, "drowned coast")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CardSearchOverThePool, idPrefixAndCost, "TW-1 c3")->Unit(benchmark::kMicrosecond);
// The same word twice, while a generated name holds "Card" only once.
BENCHMARK_CAPTURE(CardSearchOverThePool, repeatedWord, "card card")->Unit(benchmark::kMicrosecond);

// The deck builder's timers are never due here: the pool is computed on demand.
class IdleScheduler : public Scheduler {
 public:
  // A fixed time keeps runs alike, whatever the machine's clock says.
  Clock::time_point now() const override { return Clock::time_point{std::chrono::seconds{1772366400}}; }
  std::chrono::steady_clock::time_point monotonicNow() const override { return {}; }
  // Here and in the methods below the task is dropped and an empty handle returned, so work handed
  // to this scheduler never runs.
  ScheduledTask postToNextTurn(Task) override { return {}; }
  ScheduledTask singleShot(std::chrono::milliseconds, Task) override { return {}; }
  ScheduledTask periodic(std::chrono::milliseconds, Task) override { return {}; }
  ScheduledTask afterNextFrame(Task) override { return {}; }
};

// One keystroke in the deck builder's search field: the pool of a deck with a
// leader filtered by colour, rules and format, searched and sorted anew.
void DeckBuilderPoolAfterOneKeystroke(benchmark::State& state) {
  // Declared before the page, which is given its address, and therefore destroyed after it.
  IdleScheduler scheduler;
  auto list = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  for (const auto& entry : pool()) list->push_back(entry.second);
  const std::vector<SavedDeck> decks{SavedDeck("deck-1", "Bench", "TW02-001", {})};
  // The loaders answer with futures that are already finished, since nothing deferred to the idle
  // scheduler would ever arrive.
  DecksScreenState page({
      .scheduler = &scheduler,
      .loadAllCards = [list] { return Future<cards::TidewakeCardList>::ready(list); },
      .activeCards = [list] { return cards::TidewakeCardList(list); },
      .loadDecks = [decks] { return Future<std::vector<SavedDeck>>::ready(decks); },
      .saveDecks = [](std::vector<SavedDeck>) { return Future<void>::ready(); },
      .deleteDeck = [](std::string) { return Future<void>::ready(); },
      .hasPendingDecks = [] { return Future<bool>::ready(false); },
      .signedInServerDecks = [] { return std::optional<std::vector<SavedDeck>>(); },
      .attachClient = [](OnlineGameClient*) {},
      .reportError = [](const QString&) {},
      .requestSearchFocus = [] {},
  });
  page.loadData();
  // Costs run from 0 to 9 over 2790 cards, so 279 cards share each cost and the sort meets many
  // ties.
  page.setCardPoolSortMode(CardPoolSortMode::cost);
  const std::array<QString, 2> searches{QStringLiteral("drowned c"), QStringLiteral("drowned co")};
  std::size_t keystroke = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    // The two texts take turns, so no pass sets the text that is already in place.
    page.setSearchText(searches[keystroke++ % 2]);
    // Asking for the cards belongs inside the loop, because it is this call that brings about the
    // filtering and sorting.
    shown = page.filteredCards().size();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["cards"] = static_cast<double>(shown);
}
BENCHMARK(DeckBuilderPoolAfterOneKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::decks
