#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/support/self_play_harness.h"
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

// Whole random matches over the pool, with the invariant checks of every action but
// without the replay and the per-viewer projections.
void BM_SelfPlayMatches(benchmark::State& state) {
  std::uint64_t seed = 1;
  for (auto _ : state) {
    const auto report = selfplay::runSelfPlay({.seed = seed++, .matches = 1, .checkReplay = false,
                                               .checkViews = false});
    if (!report.failures.empty()) state.SkipWithError(report.failures.front().c_str());
  }
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelfPlayMatches)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::engine
