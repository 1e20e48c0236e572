// The deck builder's statistics on a 50-card deck, recomputed on every
// rebuild of the panel, and the Decks page's first content under the picture
// loader's budget of 2 a frame.

#include "decks/deck_searcher_hit_chances.h"
#include "decks/deck_statistics.h"
#include "decks/decks_screen_state.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"

#include <QGuiApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace zelk::online::decks {
namespace deck_statistics_benchmark {

// The texts differ in what has to be read from them: how many cards are looked at (5, 4, 3), how
// many may be taken, and limits by name, cost, leader type, colour or category. Cards 1 to 3 take
// them by position, so the array needs at least three entries.
const char* const searcherTexts[] = {
    "[On Play] Look at 5 cards from the top of your deck; reveal up to 1 {Saltwind Crew} type card other than "
    "[Harbor Lookout] and add it to your hand. Then, place the rest at the bottom of your deck in any order.",
    "[On Play] Look at 4 cards from the top of your deck; reveal up to 2 {Saltwind Crew} type cards with a cost of "
    "3 or less and add them to your hand. Then, place the rest at the bottom of your deck in any order.",
    "If your Leader has the {Tide Choir} type, look at 3 cards from the top of your deck and add up to 1 red "
    "Event or Stage card to your hand. Then, trash the rest.",
};

// Starting at 100 keeps the ids three digits long without padding. A remainder of zero picks the
// second value of each choice: index 3 gives the type Saltwind Crew/Harbor, no trigger, power
// 3000, the attribute Wind/Ranged, counter 1000 and cost 3.
cards::TidewakeCardPtr benchCard(int index, const std::string& category, const std::string& effect) {
  const std::string id = "TW05-" + std::to_string(100 + index);
  return cards::TidewakeCard::fromJson(boost::json::object{
      {"category", category}, {"id", id}, {"name", "Card " + std::to_string(index)}, {"number", id},
      {"rarity", "C"}, {"type", index % 2 ? "Saltwind Crew/Harbor" : "Tide Choir"}, {"color", "Red"},
      {"effect", effect}, {"trigger", index % 5 ? "" : "Draw 1 card."}, {"set", "Bench"}, {"block", "2"},
      {"power", std::to_string(1000 * (index % 7))}, {"attribute", index % 3 ? "Strike" : "Wind/Ranged"},
      {"life", "5"}, {"counter", index % 4 ? "1000" : "2000"}, {"cost", std::to_string(index % 8)}});
}

// 13 lines, 50 cards, three of them searchers.
struct BenchDeck {
  // The map and the list hold the same card objects: the map serves lookups by id, the list is
  // what the page loads as its catalogue.
  cards::TidewakeCardsById byId;
  std::vector<cards::TidewakeCardPtr> catalogue;
  // Starts with no cards and is replaced at the end of the constructor, once the counts are
  // complete.
  SavedDeck deck{"d", "Bench", "TW05-100", {}};

  BenchDeck() {
    DeckCardCounts counts;
    // Index 0 is even, so the leader is of the Tide Choir type, the one the third searcher text
    // asks for.
    auto leader = benchCard(0, "Leader", "");
    byId.emplace(leader->id(), leader);
    catalogue.push_back(leader);
    for (int i = 1; i <= 13; ++i) {
      const std::string category = i % 6 == 0 ? "Event" : (i == 13 ? "Stage" : "Character");
      const std::string effect = i <= 3 ? searcherTexts[i - 1] : (category == "Event" ? "[Counter] +2000." : "");
      auto card = benchCard(i, category, effect);
      counts = counts.set(card->id(), i == 13 ? 2 : 4);
      byId.emplace(card->id(), card);
      catalogue.push_back(card);
    }
    // These 286 cards are in no deck line. With the leader and the 13 lines they bring the
    // catalogue to 300 cards, so lookups and the page work on more than the deck itself.
    for (int i = 14; i < 300; ++i) {
      auto card = benchCard(i, i % 9 == 0 ? "Event" : "Character", "");
      byId.emplace(card->id(), card);
      catalogue.push_back(card);
    }
    deck = SavedDeck("d", "Bench", "TW05-100", counts);
  }
};

const BenchDeck& benchDeck() {
  static const BenchDeck deck;
  return deck;
}

void SearcherHitChancesOfAFiftyCardDeck(benchmark::State& state) {
  const auto& bench = benchDeck();
  for (auto _ : state) benchmark::DoNotOptimize(buildSearcherHitChances(bench.deck, bench.byId));
  // Computed once more after the loop, where it is no longer timed, to show how many searchers
  // were recognised.
  state.counters["searchers"] = static_cast<double>(buildSearcherHitChances(bench.deck, bench.byId).size());
}
BENCHMARK(SearcherHitChancesOfAFiftyCardDeck)->Unit(benchmark::kMicrosecond);

// Everything the panel recomputes on one rebuild.
void DeckStatisticsOfAFiftyCardDeck(benchmark::State& state) {
  const auto& bench = benchDeck();
  for (auto _ : state) {
    benchmark::DoNotOptimize(sortedSearcherHitChances(&bench.deck, bench.byId));
    benchmark::DoNotOptimize(buildDeckCounterStats(&bench.deck, bench.byId));
    benchmark::DoNotOptimize(buildDeckTypeStats(&bench.deck, bench.byId));
    benchmark::DoNotOptimize(buildDeckAttributeStats(&bench.deck, bench.byId));
  }
}
BENCHMARK(DeckStatisticsOfAFiftyCardDeck)->Unit(benchmark::kMicrosecond);

// From the page's activation to its first content, one frame at a time with
// the loader's budget of 2 pictures a frame. Frames are drawn as fast as the
// machine allows, a millisecond apart; "at60Hz" counts the frames at 16.7 ms.
void DecksPageFirstContentWithAFiftyCardDeck(benchmark::State& state) {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "zelk_online_benchmarks";
    static char* argv[] = {name, nullptr};
    // Qt chooses its platform plugin while the application is constructed, so the variable has to
    // be set before that. A value already given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
  const auto& bench = benchDeck();
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>(bench.catalogue);
  const std::vector<SavedDeck> stored{bench.deck};
  int frames = 0;
  for (auto _ : state) {
    // Each pass has its own clock, declared ahead of the services and the scene so that it
    // outlives both.
    test::ManualScheduler clock;
    DecksScreenServices services{
        .scheduler = &clock,
        .loadAllCards = [catalogue] { return Future<cards::TidewakeCardList>::ready(catalogue); },
        .activeCards = [catalogue] { return cards::TidewakeCardList(catalogue); },
        .loadDecks = [stored] { return Future<std::vector<SavedDeck>>::ready(stored); },
        .saveDecks = [](std::vector<SavedDeck>) { return Future<void>::ready(); },
        .deleteDeck = [](std::string) { return Future<void>::ready(); },
        .hasPendingDecks = [] { return Future<bool>::ready(false); },
        .signedInServerDecks = [] { return std::optional<std::vector<SavedDeck>>(); },
        .attachClient = [](OnlineGameClient*) {},
        .reportError = [](const QString&) {},
        .requestSearchFocus = nullptr,
    };
    // Installed only while the scene is created and withdrawn right after, so that no page made
    // later is handed the address of these local services.
    DecksScreenState::setServicesForTesting(&services);
    test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DecksScreen {}
)",
                           {1400, 900});
    DecksScreenState::setServicesForTesting(nullptr);
    auto* page = scene.root()->property("state").value<DecksScreenState*>();
    bool ready = false;
    // Connected before the clock runs its first turns; a signal sent earlier would be missed and
    // the loop below would run to its limit.
    QObject::connect(page, &DecksScreenState::initialContentReady, [&] { ready = true; });
    clock.runNextTurns();
    frames = 0;
    // The limit ends the pass for a page that never reports its content; such a pass shows up as
    // 2000 frames.
    while (!ready && frames < 2000) {
      clock.renderFrame();
      scene.window().update();
      // Picture lookups end on other threads; give them a moment, as a frame would.
      QTest::qWait(1);
      ++frames;
    }
    // Disposing of the page is kept out of the time. The scene, the services and the clock are
    // destroyed at the end of the pass, after timing has resumed.
    state.PauseTiming();
    page->dispose();
    state.ResumeTiming();
  }
  // The count restarts in each pass, so the counters describe the last one: 300 frames would be
  // shown as 300 * 16.7 = 5010 ms. The bound is printed beside it for the reader, and nothing here
  // compares the two.
  state.counters["frames"] = frames;
  state.counters["at60Hz_ms"] = frames * 16.7;
  state.counters["bound_ms"] = 8000;
}
BENCHMARK(DecksPageFirstContentWithAFiftyCardDeck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace deck_statistics_benchmark
}  // namespace zelk::online::decks
