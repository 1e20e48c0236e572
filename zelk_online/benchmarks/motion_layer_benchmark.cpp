/*
 * Times the comparison of two snapshots of one generated table, and separately the signature of a
 * single snapshot. One generator makes both sides, and its flag decides which hand cards lie in
 * the trash, so the diff has a known number of flights to find. The snapshots are built before the
 * timed loops start, so only the comparing is measured. The transition benchmark reports an error
 * when the number of flights is not the expected one.
 */
#include "game_scene/motion/motion_layer.h"

#include <benchmark/benchmark.h>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_signature.h"

// What comparing two table builds costs: about 150 visible pieces of both players (hands,
// trash, board, Life and DON!!), ten of which change zone in an optimistic snapshot. The
// scope computes both animable signatures first to decide whether the transition
// animates, then diffs.

namespace zelk::online::game_scene::motion {
namespace {

using Zone = SceneMotionZone;

// Gives 75 pieces per player, 150 in all, with the same ids in the same order for both values of
// the flag.
SceneMotionSnapshot fullTable(bool moved) {
  std::vector<std::pair<std::string, SceneMotionEntry>> entries;
  const auto add = [&](const std::string& owner, const std::string& id, Zone zone, std::optional<std::string> slot,
                       SceneMotionItemKind kind = SceneMotionItemKind::card) {
    // The left edge is the number of pieces added so far, read before this one is appended. A
    // piece therefore has the same rectangle in both builds (the first at 0, the last at 149), and
    // a moved card differs only in its zone and slot key.
    SceneMotionEntry entry{.id = id,
                           .ownerPlayerId = owner,
                           .zone = zone,
                           .rect = SceneRect::fromLTWH(static_cast<double>(entries.size()), 10, 99.46, 138.25),
                           .visual = {.kind = kind, .label = "Card " + id},
                           .slotKey = std::move(slot)};
    entries.emplace_back(id, std::move(entry));
  };
  for (const std::string owner : {"p1", "p2"}) {
    for (int i = 0; i < 10; ++i) {
      // When moved is set, h0 to h4 of each player go to the trash and h5 to h9 stay, which gives
      // the ten flights checked below.
      const bool leaves = moved && i < 5;
      add(owner, owner + "-h" + std::to_string(i), leaves ? Zone::trash : Zone::hand,
          leaves ? sceneMotionTrashSlotKey(owner) : sceneMotionHandSlotKey(owner, i));
    }
    for (int i = 0; i < 20; ++i) {
      add(owner, owner + "-t" + std::to_string(i), Zone::trash, sceneMotionTrashSlotKey(owner));
    }
    for (int i = 0; i < 6; ++i) add(owner, owner + "-b" + std::to_string(i), Zone::board, std::nullopt);
    for (int i = 0; i < 5; ++i) {
      add(owner, owner + "-l" + std::to_string(i), Zone::life, sceneMotionLifeSlotKey(owner, i));
    }
    for (int i = 0; i < 10; ++i) {
      add(owner, owner + "-d" + std::to_string(i), Zone::costDon, sceneMotionCostDonSlotKey(owner, i),
          SceneMotionItemKind::don);
    }
    for (int i = 0; i < 24; ++i) {
      // The zone and the packet key switch at the same index: r19 is still a deckSearch piece
      // under a deckSearch key, r20 is revealed in both.
      add(owner, owner + "-r" + std::to_string(i), i < 20 ? Zone::deckSearch : Zone::revealed,
          sceneMotionPacketSlotKey(i < 20 ? "deckSearch" : "revealed", owner + "-r" + std::to_string(i)));
    }
  }
  SceneMotionSnapshot snapshot{.snapshotKey = moved ? "optimistic:a1" : "server:1",
                               .viewerPlayerId = "p1",
                               .tableSize = {1280, 720},
                               .entries = OrderedMap<std::string, SceneMotionEntry>(std::move(entries))};
  if (moved) {
    snapshot.motionActionId = "a1";
    snapshot.motionActionPlayerId = "p1";
  }
  return snapshot;
}

void BM_MotionSnapshotTransition(benchmark::State& state) {
  const auto previous = fullTable(false);
  const auto next = fullTable(true);
  SceneMotionScopeServices services;
  SceneMotionScopeState scope(services);
  for (auto _ : state) {
    // The result does not decide whether the diff runs, so every iteration pays for both.
    benchmark::DoNotOptimize(hasSameAnimableContent(previous, next));
    auto diff = scope.diffSnapshots(previous, next, SceneMotionStartPolicy::normal);
    if (diff.flights.size() != 10) state.SkipWithError("expected ten flights");
    benchmark::DoNotOptimize(diff);
  }
  state.counters["entries"] = static_cast<double>(next.entries.size());
}
BENCHMARK(BM_MotionSnapshotTransition)->Unit(benchmark::kMicrosecond);

void BM_MotionAnimableSignature(benchmark::State& state) {
  const auto next = fullTable(true);
  for (auto _ : state) benchmark::DoNotOptimize(motionSnapshotAnimableContentSignature(next));
}
BENCHMARK(BM_MotionAnimableSignature)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::game_scene::motion
