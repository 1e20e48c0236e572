#include "online_state_patch.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A state of `count` members under one object, about 15 bytes of text each,
// and a patch removing all of them in the order they stand: the order in which
// erasing a member in place moves every member behind it.
struct ManyRemoves {
  boost::json::object state;
  boost::json::array patch;
};

ManyRemoves manyRemoves(int count, bool reverse) {
  ManyRemoves fixture;
  boost::json::object members;
  members.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) members["card-" + std::to_string(i)] = i;
  fixture.state["cards"] = std::move(members);
  fixture.patch.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int index = reverse ? count - 1 - i : i;
    fixture.patch.push_back({{"path", {"cards", "card-" + std::to_string(index)}}, {"op", "remove"}});
  }
  return fixture;
}

void removeEveryMemberOfOneObject(benchmark::State& state) {
  const auto fixture = manyRemoves(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto result = zelk::protocol::applyOnlineStatePatch(fixture.state, fixture.patch);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(removeEveryMemberOfOneObject)
    ->ArgsProduct({{40'000, 150'000}, {0, 1}})
    ->ArgNames({"removes", "reverse"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
