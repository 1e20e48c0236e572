/*
 * Builds the motion data and the hand-driven surroundings that scope tests run on. A test calls
 * show once with a first snapshot, then present for later ones and frame to move time, and reads
 * what the scope's callbacks appended to the fixture's vectors. present dereferences the scope, so
 * show has to come first. The scope is handed pointers to the fixture's scheduler, clock and
 * sources, so the fixture must outlive it.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_scope.h"
#include "motion/motion_test_support.h"
#include "support/manual_scheduler.h"

namespace zelk::online::game_scene::motion::test {

using namespace std::chrono_literals;

// A flight from a to b of one card, filed under p1's action a1 unless told otherwise.
inline SceneMotionFlightData flightOf(const std::string& id, SceneRect from = {0, 0, 10, 14},
                                      SceneRect to = {100, 0, 110, 14}) {
  SceneMotionFlightData data;
  data.key = "move:" + id;
  data.from = from;
  data.to = to;
  data.visual = {.kind = SceneMotionItemKind::card, .label = "Card " + id};
  // One card fills all four roles, so flightOf("c1") has the key "move:c1" and moves, leaves,
  // reaches and hides just c1.
  data.movingCardIds = ids({id});
  data.sourceCardIds = ids({id});
  data.targetCardIds = ids({id});
  data.hiddenCardIds = ids({id});
  return data;
}

inline SceneMotionSemanticKey semanticKeyOf(const std::string& id) {
  return {.kindName = "card", .ownerPlayerId = "p1", .pieceId = id, .sourceEndpoint = "hand",
          .destinationEndpoint = "trash"};
}

// flightOf sets neither the transaction id nor the semantic key; this adds both, with p1::a1 as
// the default transaction.
inline SceneMotionFlightData filedFlightOf(const std::string& id, const std::string& transactionId = "p1::a1") {
  auto data = flightOf(id);
  data.transactionId = transactionId;
  data.semanticKey = semanticKeyOf(id);
  return data;
}

// The player id goes into both the descriptor and its action, so the two cannot disagree.
inline SceneMotionActionDescriptor descriptorOf(const std::string& actionId, std::int64_t sequence,
                                                bool canonical, const std::string& playerId = "p1") {
  return {.actionId = actionId,
          .serverActionSequence = sequence,
          .playerId = playerId,
          .action = {.type = engine::GameActionType::endTurn, .playerId = playerId},
          .canonical = canonical};
}

// One scope on a manual clock, with every report to the screen recorded.
class ScopeFixture {
 public:
  zelk::test::ManualScheduler scheduler;
  SceneMotionAnimationClock clock;
  RecordingServices sources;
  // Only counts the scope's requests: nothing here builds in response, so a test that wants the
  // new mask has to ask for it.
  int rebuilds = 0;
  bool frameInProgress = false;

  std::vector<IdSet> consumedOrigins;
  std::vector<IdSet> consumedTrashIntents;
  std::vector<IdSet> confirmedTrash;
  std::vector<bool> dealActive;
  std::vector<std::string> completed;
  std::vector<IdSet> cleanups;
  std::vector<std::string> hiddenPreviews;

  // Declared after everything its callbacks and pointers reach, because members are destroyed in
  // reverse order and the scope must go first.
  std::unique_ptr<SceneMotionScope> scope;

  // The callbacks capture this fixture, so it has to stay at its address while a scope holds them.
  SceneMotionScopeConfig config(SceneMotionSnapshot snapshot) {
    SceneMotionScopeConfig config;
    config.snapshot = std::move(snapshot);
    config.onDragReleaseOriginsConsumed = [this](const IdSet& set) { consumedOrigins.push_back(set); };
    config.onLocalTrashIntentsConsumed = [this](const IdSet& set) { consumedTrashIntents.push_back(set); };
    config.onLocalTrashConfirmed = [this](const IdSet& set) { confirmedTrash.push_back(set); };
    config.onOpeningHandDealActiveChanged = [this](bool active) { dealActive.push_back(active); };
    config.onMotionTransactionCompleted = [this](const std::string& id) { completed.push_back(id); };
    config.onMotionInteractionCleanup = [this](const IdSet& set, const IdSet&) { cleanups.push_back(set); };
    config.onHideCardPreview = [this](const std::string& key) { hiddenPreviews.push_back(key); };
    return config;
  }

  SceneMotionScope& show(SceneMotionSnapshot first) {
    scope = std::make_unique<SceneMotionScope>(
        SceneMotionScopeEnvironment{.scheduler = &scheduler,
                                    .clock = &clock,
                                    .requestRebuild = [this] { ++rebuilds; },
                                    .frameInProgress = [this] { return frameInProgress; },
                                    .flightSources = &sources},
        config(std::move(first)));
    // Dependencies are supplied before the first build; present does not supply them again.
    scope->dependenciesChanged({1000, 700}, {});
    mask = scope->build();
    return *scope;
  }

  std::shared_ptr<const SceneMotionMask> present(SceneMotionSnapshot next) {
    scope->update(config(std::move(next)));
    mask = scope->build();
    return mask;
  }

  // One frame at the given time after the last.
  void frame(std::chrono::microseconds after = 0us) {
    // The clock moves before the frame runs, so frame callbacks read the new time. With the
    // default of zero, a frame runs without time passing.
    clock.advance(after);
    scheduler.renderFrame();
  }

  std::shared_ptr<const SceneMotionMask> mask;
};

}  // namespace zelk::online::game_scene::motion::test
