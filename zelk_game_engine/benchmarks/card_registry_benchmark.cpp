#include <benchmark/benchmark.h>

#include <chrono>

#include "support/self_play_harness.h"
#include "cards/zelk_card_registry.h"

// The first reads of the registry are measured once each, before anything else in this
// file reads it: run them alone (--benchmark_filter=First) for figures of a fresh process.

namespace zelk::engine {
namespace {

template <typename F>
void timeOnce(benchmark::State& state, F read) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read());
    const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    state.counters["microseconds"] = elapsed.count();
  }
}

void BM_RegistryFirstDefinitionLookup(benchmark::State& state) {
  timeOnce(state, [] { return ZelkCardRegistry::definition("TW01-001"); });
}
BENCHMARK(BM_RegistryFirstDefinitionLookup)->Iterations(1);

void BM_RegistryFirstJoin(benchmark::State& state) {
  timeOnce(state, [] { return &ZelkCardRegistry::nativeDefinitions(); });
}
BENCHMARK(BM_RegistryFirstJoin)->Iterations(1);

void BM_RegistryDefinitionLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZelkCardRegistry::definition("ST13-019"));
}
BENCHMARK(BM_RegistryDefinitionLookup);

// Whole random matches over the pool, one a seed: with the invariant checks of every
// action but without the replay and the per-viewer projections, or with no check at all
// (the engine and the choice of actions alone). The same 300 seeds each run, so that two
// builds play the same matches.
void selfPlayMatches(benchmark::State& state, bool checks) {
  std::uint64_t seed = 1;
  std::int64_t actions = 0;
  // The pool is sorted into decks' cards once a process: not a match's cost.
  benchmark::DoNotOptimize(&selfplay::detail::deckPool());
  for (auto _ : state) {
    const auto report = selfplay::runSelfPlay({.seed = seed++, .matches = 1, .checkReplay = false,
                                               .checkViews = false, .checkInvariants = checks});
    if (!report.failures.empty()) state.SkipWithError(report.failures.front().c_str());
    actions += report.actions;
  }
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
  state.counters["us/action"] = benchmark::Counter(static_cast<double>(actions) * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["actions/match"] = static_cast<double>(actions) / static_cast<double>(state.iterations());
}

void BM_SelfPlayMatches(benchmark::State& state) { selfPlayMatches(state, true); }
BENCHMARK(BM_SelfPlayMatches)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_SelfPlayMatchesWithoutChecks(benchmark::State& state) { selfPlayMatches(state, false); }
BENCHMARK(BM_SelfPlayMatchesWithoutChecks)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace zelk::engine
