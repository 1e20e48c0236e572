#include "game_scene/game_scene_controller.h"

#include <benchmark/benchmark.h>

#include "../tests/support/manual_scheduler.h"
#include "../tests/support/scene_effect_mode_match.h"
#include "../tests/support/scene_fixtures.h"

// What the direct effect mode costs a table build: the four getters the table and the dock
// read, on a choice of 2 to 4 modes that each lead to one pick on the field. The first
// build of a scene projects every mode through the engine; later builds of the same scene
// reuse that projection. With four modes over the two Character rows every card is
// shared by two modes, so nothing is marked, but every mode is still projected.

namespace zelk::online::game_scene {
namespace {

struct ModeTable {
  explicit ModeTable(std::int64_t count) : modes(count) {
    std::vector<test::SceneEffectModeStep> steps;
    for (std::int64_t i = 0; i < count; ++i) {
      steps.push_back({"m" + std::to_string(i), i % 2 == 0 ? test::koOpponentCharacter() : test::returnOwnCharacter()});
    }
    session.currentSnapshot = test::sceneEffectModeSnapshot(test::sceneEffectModeMatch(steps));
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
  }

  void readAsATableBuildDoes(benchmark::State& state) const {
    benchmark::DoNotOptimize(controller->directEffectModeTargetModeIds());
    benchmark::DoNotOptimize(controller->directEffectModeHandTargetIds());
    benchmark::DoNotOptimize(controller->directEffectModeFieldTargetIds());
    benchmark::DoNotOptimize(controller->directEffectModeDonActiveTargetIds());
    if (modes < 4 && controller->directEffectModeTargetModeIds().empty()) state.SkipWithError("no direct effect mode");
  }

  std::int64_t modes;
  test::FakeSceneSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
};

void BM_DirectEffectModeFirstBuildOfAScene(benchmark::State& state) {
  ModeTable table(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    table.session.changed();
    state.ResumeTiming();
    table.readAsATableBuildDoes(state);
  }
}
BENCHMARK(BM_DirectEffectModeFirstBuildOfAScene)->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);

void BM_DirectEffectModeLaterBuildOfTheSameScene(benchmark::State& state) {
  ModeTable table(state.range(0));
  table.readAsATableBuildDoes(state);
  for (auto _ : state) table.readAsATableBuildDoes(state);
}
BENCHMARK(BM_DirectEffectModeLaterBuildOfTheSameScene)->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::game_scene
