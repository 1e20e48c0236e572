/*
 * Fills a motion scope with card flights, DON!! moves and cost lane reflows, then times a small
 * clock step followed by reading one player's DON!! frame. The set-up is checked once before
 * timing, and the scheduler, the clock and the scope live together in one table for the whole run.
 */
#include "game_scene/motion/motion_don_presentation.h"

#include <benchmark/benchmark.h>

#include "../tests/support/manual_scheduler.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_keys.h"

// One frame tick of a busy table: 13 card flights in the air,
// 10 DON!! moves and the reflows of both cost lanes, all on the scope's frame clock. The
// paths are long and each tick moves the clock by a microsecond, so nothing lands while the
// benchmark runs.

namespace zelk::online::game_scene::motion {
namespace {

using namespace std::chrono_literals;

// Each index gives its own key, card id and landing place: i = 3 yields move:c3, card c3 and a
// left edge of 103.
SceneMotionFlightData flightOf(int i) {
  SceneMotionFlightData data;
  data.key = "move:c" + std::to_string(i);
  data.from = SceneRect::fromLTWH(0, 0, 10, 14);
  data.to = SceneRect::fromLTWH(100.0 + i, 200, 10, 14);
  data.visual = {.kind = SceneMotionItemKind::card, .label = "Card"};
  data.movingCardIds.insert("c" + std::to_string(i));
  return data;
}

struct BusyTable {
  BusyTable() {
    SceneMotionScopeConfig config;
    config.snapshot.viewerPlayerId = "p1";
    config.snapshot.tableSize = {1000, 700};
    // With ticks of one microsecond, a flight of 3600 seconds would take 3.6 billion iterations to
    // finish.
    config.cardFlightDuration = 3600s;
    scope = std::make_unique<SceneMotionScope>(SceneMotionScopeEnvironment{.scheduler = &scheduler,
                                                                           .clock = &clock,
                                                                           .requestRebuild = [] {},
                                                                           .frameInProgress = [] { return false; }},
                                               config);
    scope->dependenciesChanged({1000, 700}, {});
    scope->build();
    // Twelve start together; the thirteenth joins them from its own enqueue.
    SceneMotionFlights flights;
    for (int i = 0; i < 12; ++i) flights.push_back(flightOf(i));
    scope->enqueue(flights, false);
    scope->enqueue({flightOf(12)}, false);

    auto& don = scope->donPresentation();
    for (int i = 0; i < 10; ++i) {
      const auto id = "d" + std::to_string(i);
      // The motion id, such as md0 for DON!! d0, is taken from this intent again when the move is
      // registered, and the semantic key is derived from it too, so both descriptions name the
      // same motion.
      const engine::PieceMotionIntent intent{.motionId = "m" + id,
                                             .kind = engine::PieceMotionKind::don,
                                             .ownerPlayerId = "p1",
                                             .cardInstanceId = id,
                                             .source = {.zone = engine::PieceMotionZone::costArea},
                                             .destination = {.zone = engine::PieceMotionZone::attachedDon}};
      don.registerMove({.actionId = "a1", .playerId = "p1"}, intent,
                       {.transactionId = "p1::a1",
                        .actionId = "a1",
                        .motionId = intent.motionId,
                        .semanticKey = sceneMotionSemanticKeyForIntent(intent),
                        .ownerPlayerId = "p1",
                        .donId = id,
                        .fromRect = SceneRect::fromLTWH(12.0 * i, 0, 10, 14),
                        .toRect = SceneRect::fromLTWH(200, 200, 10, 14)});
    }
    for (const auto* player : {"p1", "p2"}) {
      std::vector<std::pair<std::string, SceneRect>> from;
      std::vector<std::pair<std::string, SceneRect>> to;
      for (int i = 0; i < 5; ++i) {
        // Each piece slides three slots of 12 to the left: r0 goes from 36 to 0, r4 from 84 to 48.
        // Both lanes use the same piece ids and are told apart by the player.
        from.emplace_back("r" + std::to_string(i), SceneRect::fromLTWH(12.0 * (i + 3), 0, 10, 14));
        to.emplace_back("r" + std::to_string(i), SceneRect::fromLTWH(12.0 * i, 0, 10, 14));
      }
      // The action ids become bp1 and bp2, distinct from each other and from a1, the action the
      // ten moves share.
      don.registerCostLaneReflow({.actionId = std::string("b") + player, .playerId = player},
                                 SceneDonLaneRects(std::move(from)), player, SceneDonLaneRects(std::move(to)));
    }
  }

  // The scope is given the addresses of the scheduler and the clock, so they are declared before
  // it: members are destroyed in reverse order, and the scope goes first. For the same reason a
  // table must stay where it was built.
  test::ManualScheduler scheduler;
  SceneMotionAnimationClock clock;
  std::unique_ptr<SceneMotionScope> scope;
};

void BM_MotionFrameTickWithDonPresentation(benchmark::State& state) {
  BusyTable table;
  // If a flight, move or reflow had been dropped or merged during set-up, the benchmark would time
  // a lighter table and look faster, so it reports an error instead.
  if (table.scope->state().activeFlights.size() != 13 || table.scope->donPresentation().activeMoveCount() != 10 ||
      table.scope->donPresentation().costLaneReflowCount() != 2) {
    state.SkipWithError("the table is not as busy as it should be");
    return;
  }
  for (auto _ : state) {
    // The step comes before the read, so each iteration asks for the frame at a new time. The cost
    // of advancing the clock is part of the result.
    table.clock.advance(1us);
    benchmark::DoNotOptimize(table.scope->donPresentation().frameForPlayer("p1"));
  }
}
BENCHMARK(BM_MotionFrameTickWithDonPresentation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::game_scene::motion
