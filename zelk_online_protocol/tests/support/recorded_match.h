/*
 * Plays a small match through the engine from a fixed setup and seed, and hands back both the
 * replay and the states a reader of that replay should reproduce. The recorder picks the first
 * legal action, applies it, runs the forced steps to their end and stores one replay entry and one
 * state per round.
 */
#pragma once

// A short vanilla match played by the engine as a server plays it (each action followed
// by its forced steps), kept as a compact replay and as the states it passed through.

#include "compact_replay.h"
#include "game_action_json.h"
#include "game_state_json.h"
#include "json_date_time.h"

#include "game_engine.h"

#include <optional>
#include <vector>

namespace zelk::protocol::test {

// states holds one element more than replay.actions: states[0] is the start and states[n] follows
// the action with sequence n.
struct RecordedMatch {
  OnlineCompactReplayData replay;
  // The state after each recorded action, the initial one first.
  std::vector<engine::GameState> states;
};

// Applies forced steps until the engine offers none, so the state returned waits for a player's
// decision. The events of these steps are dropped.
inline engine::GameState stabilized(engine::GameState state) {
  while (const auto next = engine::GameEngine::nextNoDecisionAction(state)) {
    state = engine::GameEngine::apply(state, *next).state;
  }
  return state;
}

// Records at most actionCount actions; fewer when the match finishes or the engine refuses one.
// With 0 only the initial state is kept.
inline RecordedMatch recordedMatch(int actionCount) {
  using namespace engine;
  const auto leader = CardDefinition::leader({.id = "TL-001", .name = "Leader", .power = 5000, .life = 4});
  const auto guard = CardDefinition::character({.id = "TC-001", .name = "Guard", .cost = 1, .power = 3000, .counter = 1000});
  const ImmutableList<std::string> deck(std::vector<std::string>(40, "TC-001"));
  const MatchSetup setup{.matchId = "recorded",
                         .players = {PlayerLoadout{"p1", "Ann", "TL-001", deck}, PlayerLoadout{"p2", "Bo", "TL-001", deck}},
                         .firstPlayerId = "p1",
                         .seed = 11,
                         .cardDefinitions = {leader, guard}};
  RecordedMatch match;
  GameState state = stabilized(GameEngine::createMatch(setup, OrderedMap<std::string, CardDefinition>{}));
  match.states.push_back(state);
  match.replay.summary = {.replayId = "replay-1",
                          .matchId = "recorded",
                          .selfPlayerId = "p1",
                          .opponentPlayerId = "p2",
                          .selfLeaderId = "TL-001",
                          .opponentLeaderId = "TL-001",
                          .finishedAtUtc = parseIsoDateTime("2026-03-01T10:00:00Z")};
  // Taken after the opening forced steps, so it matches states[0] and those steps appear nowhere
  // among the actions.
  match.replay.initialState = gameStateToJson(state);
  for (int sequence = 1; sequence <= actionCount && state.status != GameStatus::finished; ++sequence) {
    std::optional<GameAction> action;
    for (const char* player : {"p1", "p2"}) {
      for (const auto& hint : GameEngine::legalActions(state, player)) {
        // Once an action is chosen the remaining hints are passed over, so p1's first hint wins
        // over p2's. Conceding is skipped because it would end the match at once.
        if (action || hint.type == GameActionType::concede) continue;
        action = GameAction{.type = hint.type,
                            .playerId = hint.playerId,
                            .cardInstanceId = hint.cardInstanceId,
                            .targetInstanceId = hint.targetInstanceId,
                            .targetIsLeader = hint.targetIsLeader,
                            .abilityKey = hint.abilityKey};
      }
    }
    // With no hint but conceding, the turn moves on; this needs an active player to be set.
    if (!action) action = GameAction{.type = GameActionType::advancePhase, .playerId = *state.activePlayerId};
    auto result = GameEngine::apply(state, *action);
    // Leaving before either list grows keeps states and actions in step.
    if (!result.accepted) break;
    state = stabilized(result.state);
    match.states.push_back(state);
    // What the viewer is shown differs from what the engine applied, so a frame tells them apart.
    auto shown = *action;
    shown.abilityKey = "shown-to-viewer";
    match.replay.actions.push_back({.serverActionSequence = sequence,
                                    .engineAction = *action,
                                    .viewerAction = shown,
                                    .events = result.events.vector()});
  }
  return match;
}

}  // namespace zelk::protocol::test
