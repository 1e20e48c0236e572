/*
 * Plays a deterministic match between two built-in decks up to a mid-game state, then times how
 * long the scene takes to build from one player's snapshot of it. The match, the snapshot and the
 * queue of pending actions are prepared outside the timed loop, so only the scene's construction
 * and release are measured.
 */
#include "game_scene/game_scene_view_model.h"

#include <benchmark/benchmark.h>

#include "game_engine.h"

// What one rebuild of the match screen costs: the scene of a mid-game snapshot with 0, 1
// and 3 own actions queued, with and without the public state the fold starts from.

namespace zelk::online::game_scene {
namespace {

using engine::GameAction;
using engine::GameActionType;
using engine::GameEngine;
using engine::GameState;

engine::PlayerLoadout loadout(const std::string& playerId) {
  engine::PlayerLoadout player;
  player.playerId = playerId;
  player.displayName = playerId;
  std::vector<std::string> main;
  // One pass picks the first leader and the first 12 characters in table order, four copies each.
  // The loop leaves early only when both the leader and the 48 cards are there.
  for (const auto& [id, definition] : GameEngine::builtInCardTable()) {
    if (definition.type == engine::CardType::leader && player.leaderId.empty()) player.leaderId = id;
    if (definition.type == engine::CardType::character && main.size() < 48) {
      for (int copy = 0; copy < 4; ++copy) main.push_back(id);
    }
    if (!player.leaderId.empty() && main.size() >= 48) break;
  }
  // Two more copies of the first character bring 48 cards to 50, so that card is in the deck six
  // times. The table must hold at least one character, as front() needs a non-empty list.
  main.push_back(main.front());
  main.push_back(main.front());
  player.mainDeckIds = engine::ImmutableList<std::string>(std::move(main));
  return player;
}

// A match played by taking the first offered action, the forced steps in between, into its
// third turn or so.
GameState midGame() {
  engine::MatchSetup setup;
  setup.matchId = "bench-match";
  setup.players = {loadout("ada"), loadout("bo")};
  setup.firstPlayerId = "ada";
  setup.seed = 7;
  GameState state = GameEngine::createMatch(setup);
  // Forced steps count towards the 200 as well, so the loop ends even if the turn number stops
  // rising.
  for (int step = 0; step < 200 && state.turnNumber < 4; ++step) {
    if (auto forced = GameEngine::nextNoDecisionAction(state)) {
      state = GameEngine::apply(state, *forced).state;
      continue;
    }
    std::optional<GameAction> chosen;
    for (const auto& player : state.players) {
      const auto hints = GameEngine::legalActions(state, player.playerId);
      for (const auto& hint : hints) {
        // Only the type, player and card are copied from a hint, so hints of other types are
        // passed over. The first match wins, with players tried in their order in the state.
        if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::playCard ||
            hint.type == GameActionType::advancePhase || hint.type == GameActionType::endTurn) {
          chosen = GameAction{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId};
          break;
        }
      }
      if (chosen) break;
    }
    if (!chosen) break;
    const auto result = GameEngine::apply(state, *chosen);
    // A refused action ends the play and keeps the last accepted state.
    if (!result.accepted) break;
    state = result.state;
  }
  return state;
}

void BM_SceneFromSnapshot(benchmark::State& bench) {
  // Static, so the match is played once and shared by the six argument pairs.
  static const GameState state = midGame();
  const auto queued = static_cast<std::size_t>(bench.range(0));
  const bool withPublicState = bench.range(1) != 0;
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = "bench-room";
  snapshot.view = *GameEngine::viewForPlayer(state, "ada");
  snapshot.legalActions = GameEngine::legalActions(state, "ada");
  snapshot.serverActionSequence = 40;
  if (withPublicState) snapshot.publicState = GameEngine::publicStateForPlayer(state, "ada");
  std::vector<SceneOptimisticState> queue;
  for (std::size_t i = 0; i < queued; ++i) {
    // Each queued action carries 40, the same number as the snapshot's serverActionSequence.
    queue.push_back({"client-action-" + std::to_string(i + 1),
                     GameAction{.type = GameActionType::advancePhase, .playerId = "ada"}, 40});
  }
  const TidewakeCardsById cardsById;
  for (auto _ : bench) {
    auto scene = SceneViewModel::fromSnapshot(cardsById, queue, {}, std::nullopt, {}, snapshot, {});
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_SceneFromSnapshot)
    ->ArgNames({"queued", "publicState"})
    ->ArgsProduct({{0, 1, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelk::online::game_scene
