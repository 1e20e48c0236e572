#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine_model.h"
#include "game_engine.h"

// GameEngine::apply on a mid-game state, set against a deep copy of the same state: a
// step that shares what it does not change costs less than copying everything once.

namespace zelk::engine {
namespace {

const CardDefinition& leader() {
  static const CardDefinition definition =
      CardDefinition::leader({.id = "BL-001", .name = "Bench Leader", .power = 5000, .life = 5});
  return definition;
}

const CardDefinition& character() {
  static const CardDefinition definition =
      CardDefinition::character({.id = "BC-001", .name = "Bench Character", .cost = 2, .power = 3000});
  return definition;
}

GameEngine::CardTable table() { return {{leader().id, leader()}, {character().id, character()}}; }

MatchSetup setup(std::int64_t seed) {
  const auto loadout = [](const std::string& id) {
    return PlayerLoadout{.playerId = id, .displayName = id, .leaderId = "BL-001",
                         .mainDeckIds = ImmutableList<std::string>(std::vector<std::string>(50, "BC-001"))};
  };
  return MatchSetup{.matchId = "bench", .players = {loadout("p1"), loadout("p2")}, .firstPlayerId = "p1",
                    .seed = seed};
}

GameAction action(GameActionType type, const std::string& playerId) { return {.type = type, .playerId = playerId}; }

GameState step(const GameState& state) {
  if (auto forced = GameEngine::nextNoDecisionAction(state)) return GameEngine::apply(state, *forced).state;
  const auto type = state.phase == GamePhase::main ? GameActionType::endTurn : GameActionType::advancePhase;
  return GameEngine::apply(state, action(type, *state.activePlayerId)).state;
}

GameState playMatch(std::int64_t seed) {
  GameState state = GameEngine::createMatch(setup(seed), table());
  state = GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p1")).state;
  state = GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p2")).state;
  while (state.status == GameStatus::inProgress) state = step(state);
  return state;
}

// Twenty turns in, each player with five Characters, a full trash and a long rule log.
GameState midGameInMain() {
  GameState state = GameEngine::createMatch(setup(3), table());
  state = GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p1")).state;
  state = GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p2")).state;
  while (state.turnNumber < 20 || state.phase != GamePhase::main) state = step(state);
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    std::vector<BoardCard> board;
    std::vector<GameCard> trash;
    for (int i = 0; i < 5; ++i) {
      board.push_back(BoardCard{.card = {.instanceId = player.playerId + ":board:" + std::to_string(i),
                                         .publicId = "BC-001", .ownerPlayerId = player.playerId},
                                .basePower = 3000});
    }
    for (int i = 0; i < 20; ++i) {
      trash.push_back(GameCard{.instanceId = player.playerId + ":trash:" + std::to_string(i), .publicId = "BC-001",
                               .ownerPlayerId = player.playerId});
    }
    players.push_back(player.copyWith({.trash = ImmutableList<GameCard>(trash),
                                       .characters = ImmutableList<BoardCard>(board)}));
  }
  return state.copyWith({.players = ImmutableList<GamePlayer>(players)});
}

template <typename T>
ImmutableList<T> fresh(const ImmutableList<T>& list) {
  return ImmutableList<T>(list.vector());
}

GameState deepCopy(const GameState& state) {
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    std::vector<BoardCard> characters;
    for (const auto& card : player.characters) {
      characters.push_back(card.copyWith({.attachedDonIds = fresh(card.attachedDonIds)}));
    }
    players.push_back(player.copyWith({.deck = fresh(player.deck), .hand = fresh(player.hand),
                                       .trash = fresh(player.trash), .donDeck = fresh(player.donDeck),
                                       .costArea = fresh(player.costArea), .life = fresh(player.life),
                                       .characters = ImmutableList<BoardCard>(std::move(characters))}));
  }
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players)),
                         .cardDefinitions = OrderedMap<std::string, CardDefinition>(state.cardDefinitions.entries()),
                         .pendingEffects = fresh(state.pendingEffects),
                         .usedOncePerTurnKeys = fresh(state.usedOncePerTurnKeys),
                         .eventLog = fresh(state.eventLog),
                         .gameLog = fresh(state.gameLog)});
}

void BM_ApplyEndTurn(benchmark::State& bench) {
  const GameState state = midGameInMain();
  const GameAction endTurn = action(GameActionType::endTurn, *state.activePlayerId);
  for (auto _ : bench) benchmark::DoNotOptimize(GameEngine::apply(state, endTurn));
}
BENCHMARK(BM_ApplyEndTurn);

void BM_ApplyDrawPhase(benchmark::State& bench) {
  GameState state = midGameInMain();
  state = state.copyWith({.phase = GamePhase::draw});
  const GameAction advance = action(GameActionType::advancePhase, *state.activePlayerId);
  for (auto _ : bench) benchmark::DoNotOptimize(GameEngine::apply(state, advance));
}
BENCHMARK(BM_ApplyDrawPhase);

void BM_DeepCopyMidGameState(benchmark::State& bench) {
  const GameState state = midGameInMain();
  for (auto _ : bench) benchmark::DoNotOptimize(deepCopy(state));
}
BENCHMARK(BM_DeepCopyMidGameState);

void BM_WholeVanillaMatch(benchmark::State& bench) {
  std::int64_t seed = 1;
  for (auto _ : bench) benchmark::DoNotOptimize(playMatch(seed++));
}
BENCHMARK(BM_WholeVanillaMatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::engine
