/*
 * Drives a motion scope by hand, on a manual scheduler and clock, and times its update and build.
 * Harness owns these parts and gives the benchmarks a single step that feeds in the next snapshot
 * and builds. Two benchmarks alternate between slightly shifted layouts of one table, with or
 * without running flights, while the clock stands still. The soak instead walks a fresh scope
 * through a long series of actions, moves the clock once in each, and reports early and late
 * rebuild times next to the number of transactions kept.
 */
#include "game_scene/motion/motion_scope.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "../tests/support/manual_scheduler.h"

// One rebuild step of the motion layer (fingerprints, transactions, flight sync and the mask)
// over a full two-player table of 200 pieces, with nothing in the air and with 13 running
// flights: once from snapshots made by hand, once as the table does it, building the motion
// snapshot from the view model first; and a soak of 500 own actions, each shown
// optimistically and then confirmed.

namespace zelk::online::game_scene::motion {
namespace {

using Zone = SceneMotionZone;
using namespace std::chrono_literals;

// Gives 100 pieces per player. The shift is added to the left edge only, so ids, zones and slot
// keys stay equal between two shifts: with 0.25 the eleventh piece lies at 10.25 instead of 10.
SceneMotionSnapshot fullTable(double shift, const std::string& key = "server:1", std::int64_t sequence = 1) {
  std::vector<std::pair<std::string, SceneMotionEntry>> entries;
  const auto add = [&](const std::string& owner, const std::string& id, Zone zone, std::optional<std::string> slot,
                       SceneMotionItemKind kind = SceneMotionItemKind::card) {
    SceneMotionEntry entry{.id = id,
                           .ownerPlayerId = owner,
                           .zone = zone,
                           .rect = SceneRect::fromLTWH(static_cast<double>(entries.size()) + shift, 10, 99.46, 138.25),
                           .visual = {.kind = kind, .label = "Card " + id},
                           .slotKey = std::move(slot)};
    entries.emplace_back(id, std::move(entry));
  };
  for (const std::string owner : {"p1", "p2"}) {
    for (int i = 0; i < 10; ++i) add(owner, owner + "-h" + std::to_string(i), Zone::hand, sceneMotionHandSlotKey(owner, i));
    for (int i = 0; i < 45; ++i) add(owner, owner + "-t" + std::to_string(i), Zone::trash, sceneMotionTrashSlotKey(owner));
    for (int i = 0; i < 6; ++i) add(owner, owner + "-b" + std::to_string(i), Zone::board, std::nullopt);
    for (int i = 0; i < 5; ++i) add(owner, owner + "-l" + std::to_string(i), Zone::life, sceneMotionLifeSlotKey(owner, i));
    for (int i = 0; i < 10; ++i) {
      add(owner, owner + "-d" + std::to_string(i), Zone::costDon, sceneMotionCostDonSlotKey(owner, i),
          SceneMotionItemKind::don);
    }
    for (int i = 0; i < 24; ++i) {
      add(owner, owner + "-r" + std::to_string(i), Zone::deckSearch,
          sceneMotionPacketSlotKey("deckSearch", owner + "-r" + std::to_string(i)));
    }
  }
  SceneMotionSnapshot snapshot{.matchId = "m1",
                               .serverActionSequence = sequence,
                               .snapshotKey = key,
                               .viewerPlayerId = "p1",
                               .tableSize = {1280, 720},
                               .entries = OrderedMap<std::string, SceneMotionEntry>(std::move(entries))};
  snapshot.perPlayerCounts = snapshot.perPlayerCounts.set("p1", {}).set("p2", {});
  return snapshot;
}

// The scope is given pointers to the scheduler and the clock, so it is declared after them and
// destroyed before them. Its rebuild request does nothing, which leaves step as the one place that
// rebuilds after construction.
struct Harness {
  zelk::test::ManualScheduler scheduler;
  SceneMotionAnimationClock clock;
  std::unique_ptr<SceneMotionScope> scope;

  explicit Harness(SceneMotionSnapshot first) {
    SceneMotionScopeConfig config;
    config.snapshot = std::move(first);
    scope = std::make_unique<SceneMotionScope>(
        SceneMotionScopeEnvironment{.scheduler = &scheduler, .clock = &clock, .requestRebuild = [] {}}, config);
    // The table size has to reach the scope before its first build, so that the later steps start
    // from a scope that was already built once.
    scope->dependenciesChanged({1280, 720}, {});
    scope->build();
  }
  // Takes the snapshot by value: a caller that passes a named snapshot has its copy counted in the
  // measured time, one that moves it in does not.
  void step(SceneMotionSnapshot next) {
    SceneMotionScopeConfig config;
    config.snapshot = std::move(next);
    scope->update(std::move(config));
    benchmark::DoNotOptimize(scope->build());
  }
};

// The argument works as a flag: 0 leaves the air empty, and any other value starts the fixed 13
// flights.
void BM_MotionScopeRebuild(benchmark::State& state) {
  const bool flying = state.range(0) != 0;
  Harness harness(fullTable(0));
  if (flying) {
    SceneMotionFlights flights;
    for (int i = 0; i < 13; ++i) {
      SceneMotionFlightData data;
      data.key = "move:p1-t" + std::to_string(i);
      data.to = SceneRect::fromLTWH(500, 300, 99.46, 138.25);
      // The ids p1-t0 to p1-t12 are among the 45 trash cards of the generated table, so each
      // flight targets and hides a piece that is really there.
      data.targetCardIds.insert("p1-t" + std::to_string(i));
      data.hiddenCardIds.insert("p1-t" + std::to_string(i));
      data.destinationSlotKey = sceneMotionTrashSlotKey("p1");
      data.forceSequential = i == 12;
      flights.push_back(std::move(data));
    }
    harness.scope->enqueue(flights, false);
    // Checked before the loop, so a setup with another number of flights reports an error instead
    // of a time.
    if (harness.scope->state().activeFlights.size() != 13) state.SkipWithError("expected 13 running flights");
  }
  const auto a = fullTable(0);
  const auto b = fullTable(0.25);
  bool toggle = false;
  for (auto _ : state) {
    // The first step takes the shifted table, because the harness was built from the unshifted
    // one; from then on each step differs from the one before it.
    harness.step((toggle = !toggle) ? b : a);
  }
  state.counters["entries"] = static_cast<double>(a.entries.size());
}
BENCHMARK(BM_MotionScopeRebuild)->Arg(0)->Arg(13)->Unit(benchmark::kMicrosecond);

SceneBoardCard tableBoardCard(const std::string& id, std::vector<std::string> don) {
  return {.instanceId = id, .cardId = "TW01-001", .attachedDonIds = ImmutableList<std::string>(std::move(don))};
}

// Both players with a leader and a stage, five Characters each with a DON!!, ten hand cards,
// sixty in the trash, five Life cards and ten DON!! in the cost area.
SceneViewModel fullTableModel() {
  SceneViewModel model{.matchId = "m1", .viewerPlayerId = "p1", .snapshotKey = "server:1"};
  for (auto* player : {&model.self, &model.opponent}) {
    const std::string owner = player == &model.self ? "p1" : "p2";
    player->playerId = owner;
    player->isSelf = owner == "p1";
    player->deckCount = 20;
    // The DON!! ids carry their own prefixes (p1-dl0 on the leader, p1-db0 on a Character, p1-d0
    // in the cost area), so no id occurs twice.
    player->leader = tableBoardCard(owner + ":leader", {owner + "-dl0", owner + "-dl1"});
    player->stage = tableBoardCard(owner + "-stage", {});
    std::vector<SceneBoardCard> characters;
    for (int i = 0; i < 5; ++i) {
      characters.push_back(tableBoardCard(owner + "-b" + std::to_string(i), {owner + "-db" + std::to_string(i)}));
    }
    player->characters = ImmutableList<SceneBoardCard>(std::move(characters));
    std::vector<SceneHandCard> hand;
    for (int i = 0; i < 10; ++i) hand.push_back({.instanceId = owner + "-h" + std::to_string(i), .cardId = "TW01-001"});
    // Only the viewer's hand lists its cards; the opponent's is known by its count of 10 alone.
    if (player->isSelf) player->hand = ImmutableList<SceneHandCard>(std::move(hand));
    player->handCount = 10;
    std::vector<SceneHandCard> trash;
    for (int i = 0; i < 60; ++i) trash.push_back({.instanceId = owner + "-t" + std::to_string(i), .cardId = "TW01-001"});
    player->trash = ImmutableList<SceneHandCard>(std::move(trash));
    player->life = ImmutableList<SceneLifeCard>(std::vector<SceneLifeCard>(5, SceneLifeCard::faceDown()));
    player->lifeCount = 5;
    std::vector<SceneDonView> cost;
    for (int i = 0; i < 10; ++i) cost.push_back({.id = owner + "-d" + std::to_string(i), .rested = i < 3});
    player->costArea = ImmutableList<SceneDonView>(std::move(cost));
  }
  return model;
}

// Moves both playmats and both hands by the shift, while the table fit and the revealed lane keep
// their places.
SceneMotionSnapshotInputs tableInputs(double shift) {
  SceneMotionSnapshotInputs inputs;
  const auto fit = SceneTableFit::resolve({1400, 900}, true, false);
  inputs.tableFit = fit;
  inputs.ownPlaymatRect = fit.selfBoardRect.translate(shift, 0);
  inputs.opponentPlaymatRect = fit.opponentBoardRect.translate(shift, 0);
  inputs.ownHandRect = fit.selfHandRect.translate(shift, 0);
  inputs.opponentHandRect = fit.opponentHandRect.translate(shift, 0);
  inputs.revealedLaneRect = fit.revealedCardsRect;
  return inputs;
}

// Every build of the table: a new motion snapshot of the same table (its pieces drawn a
// quarter pixel apart), then the scope's step and the DON!! hand-over of the drawing.
void BM_MotionScopeTableRebuild(benchmark::State& state) {
  const bool flying = state.range(0) != 0;
  const auto model = fullTableModel();
  const std::array inputs{tableInputs(0), tableInputs(0.25)};
  Harness harness(buildSceneMotionSnapshot(model, inputs[0]));
  if (flying) {
    SceneMotionFlights flights;
    for (int i = 0; i < 13; ++i) {
      const auto id = "p1-t" + std::to_string(i);
      SceneMotionFlightData data;
      data.key = "move:" + id;
      data.to = SceneRect::fromLTWH(500, 300, 99.46, 138.25);
      data.targetCardIds.insert(id);
      data.hiddenCardIds.insert(id);
      data.destinationSlotKey = sceneMotionTrashSlotKey("p1");
      data.forceSequential = i == 12;
      flights.push_back(std::move(data));
    }
    harness.scope->enqueue(flights, false);
    if (harness.scope->state().activeFlights.size() != 13) state.SkipWithError("expected 13 running flights");
  }
  std::size_t entries = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    // Built inside the loop, so its cost is part of the figure. The turn starts at 0, so the first
    // step repeats the layout the harness began with and the following ones alternate.
    auto snapshot = buildSceneMotionSnapshot(model, inputs[turn++ % 2]);
    entries = snapshot.entries.size();
    harness.step(std::move(snapshot));
    harness.scope->synchronizeDonPresentation();
  }
  // Nothing in the loop advances the clock, so all 13 flights must still be running at the end;
  // otherwise part of the time was measured with fewer.
  if (flying && harness.scope->state().activeFlights.size() != 13) state.SkipWithError("the flights ended");
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_MotionScopeTableRebuild)->Arg(0)->Arg(13)->Unit(benchmark::kMicrosecond);

// The middle value: a rebuild the machine's other work delayed does not move it.
double soakMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  // The list is a copy because nth_element reorders it. With an even count this picks the upper of
  // the two middle values: 150 values give index 75, and {4, 1, 3, 2} gives 3.
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Each action: its optimistic snapshot, the server's confirmation, then its flight lands. The
// rebuilds of the first and of the last 50 actions are compared by their medians.
void BM_MotionScopeSoak(benchmark::State& state) {
  constexpr int actions = 500;
  constexpr int window = 50;
  for (auto _ : state) {
    // A new scope for each iteration keeps the transactions of one soak out of the next.
    Harness harness(fullTable(0));
    std::size_t maxWhileIdle = 0;
    std::vector<double> first;
    std::vector<double> last;
    const auto timedStep = [&](int action, const SceneMotionSnapshot& next) {
      const auto started = std::chrono::steady_clock::now();
      harness.step(next);
      const auto took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
      // Actions 1 to 50 fill the first list and 451 to 500 the last. With three timed steps per
      // action, each list ends with 150 values.
      if (action <= window) first.push_back(took);
      if (action > actions - window) last.push_back(took);
    };
    for (int i = 1; i <= actions; ++i) {
      const auto actionId = "client-action-" + std::to_string(i);
      // The optimistic snapshot keeps the sequence of the last confirmed one, and the confirmation
      // raises it by one: action 1 goes from sequence 1 to 2, action 2 from 2 to 3.
      auto optimistic = fullTable(0, "optimistic:" + actionId, i);
      optimistic.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>({SceneMotionActionDescriptor{
          .actionId = actionId, .serverActionSequence = i, .playerId = "p1",
          .action = {.type = engine::GameActionType::endTurn, .playerId = "p1"}}});
      timedStep(i, optimistic);
      SceneMotionFlightData data;
      data.key = "move:" + actionId;
      // Built from the same player and action id that the descriptor and the acknowledgement
      // carry, which ties the flight to this action's transaction.
      data.transactionId = sceneMotionTransactionId("p1", actionId);
      data.semanticKey = SceneMotionSemanticKey{.kindName = "card", .ownerPlayerId = "p1", .pieceId = actionId};
      harness.scope->enqueue({data}, false);
      auto confirmed = fullTable(0, "server:" + std::to_string(i + 1), i + 1);
      confirmed.acknowledgedActionId = actionId;
      confirmed.acknowledgedPlayerId = "p1";
      confirmed.acknowledgedAction = engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"};
      timedStep(i, confirmed);
      // The clock moves only here. The third step gets the confirmed snapshot again, so it
      // measures a rebuild after time has passed rather than one after a table change.
      harness.clock.advance(230ms);
      harness.scheduler.renderFrame();
      timedStep(i, confirmed);
      // The size is sampled only when no motion is open, so it counts the transactions kept after
      // their work is done. If that moment never came, the counter would stay 0.
      if (!harness.scope->transactions().anyOpenMotion()) {
        maxWhileIdle = std::max(maxWhileIdle, harness.scope->transactions().size());
      }
    }
    // Each iteration overwrites these counters, so the report shows the last soak. The benchmark's
    // own time also includes making the snapshots, which the two rebuild medians leave out.
    state.counters["maxTransactionsWhileIdle"] = static_cast<double>(maxWhileIdle);
    state.counters["firstRebuildUs"] = soakMedian(first);
    state.counters["lastRebuildUs"] = soakMedian(last);
  }
}
BENCHMARK(BM_MotionScopeSoak)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zelk::online::game_scene::motion
