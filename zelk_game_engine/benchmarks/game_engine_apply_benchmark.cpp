#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine_model.h"
#include "game_engine.h"

// GameEngine::apply on a mid-game state, set against a deep copy of the same state: a
// step that shares what it does not change costs less than copying everything once.
// Whole matches of vanilla decks show what a client or a server pays per match.
//
// The made-up mid-game state carries a structured log of about 190 entries that the engine
// does not write yet, and that log is most of what a full deep copy costs. Each step
// therefore reports its ratio to the deep copy with that log (apply/copy) and without it
// (apply/copyNoLog), and the states of played matches, which have no such log, give the
// median ratio of real steps.

namespace zelk::engine {
namespace {

// A vanilla deck list of twelve Characters, four copies each and two more of the cheapest:
// a deck of fifty whose definitions look like printed cards (colours, types, a counter).
constexpr int characterKinds = 12;

std::string characterId(int kind) { return "BC-" + std::to_string(100 + kind); }

ImmutableList<CardDefinition> cardPool() {
  std::vector<CardDefinition> pool{
      CardDefinition::leader({.id = "BL-001", .name = "Bench Captain", .power = 5000, .life = 5,
                              .colors = {"Red"}, .types = {"Tidewake Crew"}, .attributes = {"Strike"}}),
      CardDefinition::leader({.id = "BL-002", .name = "Bench Admiral", .power = 5000, .life = 5,
                              .colors = {"Blue"}, .types = {"Harbour Navy"}, .attributes = {"Special"}})};
  for (int kind = 0; kind < characterKinds; ++kind) {
    const std::int64_t cost = 1 + kind % 7;
    pool.push_back(CardDefinition::character(
        {.id = characterId(kind), .name = "Bench Deckhand " + std::to_string(kind), .cost = cost,
         .power = 1000 * (cost + 1), .counter = kind % 3 == 0 ? 0 : 1000 * (kind % 3),
         .colors = {kind % 2 == 0 ? "Red" : "Blue"}, .types = {"Tidewake Crew", "Harbour Navy"},
         .attributes = {kind % 2 == 0 ? "Slash" : "Ranged"}}));
  }
  return ImmutableList<CardDefinition>(std::move(pool));
}

ImmutableList<std::string> vanillaDeck() {
  std::vector<std::string> ids;
  for (int kind = 0; kind < characterKinds; ++kind) {
    for (int copy = 0; copy < 4; ++copy) ids.push_back(characterId(kind));
  }
  ids.push_back(characterId(0));
  ids.push_back(characterId(0));
  return ImmutableList<std::string>(std::move(ids));
}

MatchSetup setup(std::int64_t seed) {
  const auto loadout = [](const std::string& id, const std::string& leaderId) {
    return PlayerLoadout{.playerId = id, .displayName = id, .leaderId = leaderId, .mainDeckIds = vanillaDeck()};
  };
  return MatchSetup{.matchId = "bench", .players = {loadout("p1", "BL-001"), loadout("p2", "BL-002")},
                    .firstPlayerId = "p1", .seed = seed, .cardDefinitions = cardPool()};
}

GameAction action(GameActionType type, const std::string& playerId) { return {.type = type, .playerId = playerId}; }

GameState started(std::int64_t seed) {
  GameState state = GameEngine::createMatch(setup(seed), GameEngine::CardTable{});
  state = GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p1")).state;
  return GameEngine::apply(state, action(GameActionType::keepOpeningHand, "p2")).state;
}

GameState step(const GameState& state) {
  if (auto forced = GameEngine::nextNoDecisionAction(state)) return GameEngine::apply(state, *forced).state;
  const auto type = state.phase == GamePhase::main ? GameActionType::endTurn : GameActionType::advancePhase;
  return GameEngine::apply(state, action(type, *state.activePlayerId)).state;
}

GameState playMatch(std::int64_t seed) {
  GameState state = started(seed);
  while (state.status == GameStatus::inProgress) state = step(state);
  return state;
}

// ---- The mid-game state ----

// About ten entries a turn, as the structured log of a played match has them: phases,
// draws, plays and attacks, most with a card shown in the line.
ChunkedList<GameLogEntry> playedGameLog(const GameState& state) {
  std::vector<GameLogEntry> entries;
  std::int64_t sequence = 0;
  const auto entry = [&](std::int64_t turn, const std::string& playerId, GameLogEntryType type,
                         const std::string& message, std::optional<GameCard> card) {
    ++sequence;
    std::vector<GameLogSegment> segments{GameLogSegment{.text = message}};
    GameLogEntry logged{.id = "log-" + std::to_string(sequence), .sequence = sequence, .turnNumber = turn,
                        .phase = GamePhase::main, .playerId = playerId, .type = type,
                        .visibility = GameLogVisibility::public_, .message = message,
                        .details = {{"player", playerId}, {"turn", std::to_string(turn)}}};
    if (card) {
      segments.push_back(GameLogSegment{.text = card->publicId, .type = GameLogSegmentType::card,
                                        .cardInstanceId = card->instanceId, .publicCardId = card->publicId});
      logged.cardInstanceId = card->instanceId;
      logged.publicCardId = card->publicId;
      logged.lines = {GameLogLine{.segments = {GameLogSegment{.text = "from hand"}}}};
    }
    logged.segments = ImmutableList<GameLogSegment>(std::move(segments));
    entries.push_back(std::move(logged));
  };
  for (std::int64_t turn = 1; turn < state.turnNumber; ++turn) {
    const GamePlayer& player = state.players[static_cast<std::size_t>((turn + 1) % 2)];
    const std::string& id = player.playerId;
    const GameCard& card = player.deck[static_cast<std::size_t>(turn) % player.deck.size()];
    entry(turn, id, GameLogEntryType::turn, "Turn " + std::to_string(turn) + " begins for " + id + ".", std::nullopt);
    entry(turn, id, GameLogEntryType::phase, "Refresh phase.", std::nullopt);
    entry(turn, id, GameLogEntryType::draw, id + " draws a card.", std::nullopt);
    entry(turn, id, GameLogEntryType::don, id + " adds 2 DON!!.", std::nullopt);
    entry(turn, id, GameLogEntryType::phase, "Main phase.", std::nullopt);
    entry(turn, id, GameLogEntryType::playCard, id + " plays a Character.", card);
    entry(turn, id, GameLogEntryType::giveDon, id + " gives 1 DON!! to the Leader.", std::nullopt);
    entry(turn, id, GameLogEntryType::attack, id + " attacks with the Leader.", card);
    entry(turn, id, GameLogEntryType::life, "The defender takes 1 damage.", std::nullopt);
    entry(turn, id, GameLogEntryType::phase, "End phase.", std::nullopt);
  }
  return ChunkedList<GameLogEntry>(std::move(entries));
}

// The cards of a player twenty turns in, moved about as play would have moved them: the
// board, trash and lost Life come out of the hand and deck the real turns left, so the
// player still owns exactly fifty cards. The active player has room for one more Character,
// some DON!! rested for this turn's plays and one given to the Leader.
GamePlayer playedPlayer(const GameState& state, const GamePlayer& player, bool active) {
  std::vector<GameCard> hand = player.hand.vector();
  std::vector<GameCard> deck = player.deck.vector();
  std::vector<LifeCard> life = player.life.vector();
  const std::size_t boardSize = active ? 4 : 5;
  std::vector<BoardCard> board;
  std::vector<DonCard> costArea = player.costArea.vector();
  std::vector<GameCard> trash;
  for (std::size_t i = 0; i < boardSize; ++i) {
    board.push_back(BoardCard{.card = hand.back(), .rested = i % 2 == 1,
                              .basePower = state.cardDefinitions.at(hand.back().publicId).power,
                              .playedTurnNumber = static_cast<std::int64_t>(10 + i)});
    hand.pop_back();
  }
  for (int i = 0; i < 2; ++i) {
    hand.push_back(life.front().card);
    life.erase(life.begin());
  }
  for (int i = 0; i < 12; ++i) {
    trash.push_back(deck.back());
    deck.pop_back();
  }
  while (hand.size() > 6) {
    trash.push_back(hand.front());
    hand.erase(hand.begin());
  }
  BoardCard leader = player.leader;
  if (active) {
    leader = leader.copyWith({.attachedDonIds = ImmutableList<std::string>{costArea.back().id}});
    costArea.pop_back();
    for (std::size_t i = 0; i < 3; ++i) costArea[i] = costArea[i].copyWith({.rested = true});
    board[0] = board[0].copyWith({.attachedDonIds = ImmutableList<std::string>{costArea.back().id}, .powerModifierThisTurn = 1000});
    costArea.pop_back();
  }
  return player.copyWith({.leader = leader, .deck = ImmutableList<GameCard>(std::move(deck)),
                          .hand = ImmutableList<GameCard>(std::move(hand)),
                          .trash = ImmutableList<GameCard>(std::move(trash)),
                          .costArea = ImmutableList<DonCard>(std::move(costArea)),
                          .life = ImmutableList<LifeCard>(std::move(life)),
                          .characters = ImmutableList<BoardCard>(std::move(board))});
}

// Twenty turns in, in the active player's Main phase: both players with board, hand,
// trash, a full rule log and a structured log of every turn so far.
GameState midGameInMain() {
  GameState state = started(3);
  while (state.turnNumber < 20 || state.phase != GamePhase::main) state = step(state);
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    players.push_back(playedPlayer(state, player, player.playerId == *state.activePlayerId));
  }
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players)), .gameLog = playedGameLog(state)});
}

// ---- The deep copy ----
// Every list and map, however deep, gets storage of its own: what a state without shared
// storage would pay on every step.

template <typename T>
ImmutableList<T> fresh(const ImmutableList<T>& list) {
  return ImmutableList<T>(list.vector());
}

template <typename T, typename Copy>
ImmutableList<T> fresh(const ImmutableList<T>& list, Copy copy) {
  std::vector<T> items;
  items.reserve(list.size());
  for (const auto& item : list) items.push_back(copy(item));
  return ImmutableList<T>(std::move(items));
}

BoardCard deepCopy(const BoardCard& card) {
  return card.copyWith({.attachedDonIds = fresh(card.attachedDonIds),
                        .powerModifiersUntilTurnEnd = fresh(card.powerModifiersUntilTurnEnd),
                        .costModifiersUntilTurnEnd = fresh(card.costModifiersUntilTurnEnd),
                        .temporaryKeywords = fresh(card.temporaryKeywords),
                        .temporaryKeywordsThisBattle = fresh(card.temporaryKeywordsThisBattle),
                        .keywordModifiersUntilTurnEnd = fresh(card.keywordModifiersUntilTurnEnd)});
}

GamePlayer deepCopy(const GamePlayer& player) {
  GamePlayerChanges changes{.leader = deepCopy(player.leader), .deck = fresh(player.deck),
                            .hand = fresh(player.hand), .trash = fresh(player.trash),
                            .donDeck = fresh(player.donDeck), .costArea = fresh(player.costArea),
                            .life = fresh(player.life),
                            .characters = fresh(player.characters, [](const BoardCard& c) { return deepCopy(c); })};
  return player.copyWith(changes);
}

// The vanilla pool has no abilities; their (empty) list is copied like the others.
CardDefinition deepCopy(const CardDefinition& definition) {
  CardDefinition copy = definition;
  copy.colors = fresh(definition.colors);
  copy.types = fresh(definition.types);
  copy.attributes = fresh(definition.attributes);
  copy.keywords = fresh(definition.keywords);
  copy.abilities = fresh(definition.abilities);
  return copy;
}

GameLogLine deepCopy(const GameLogLine& line);

GameLogEntry deepCopy(const GameLogEntry& entry);

ChunkedList<GameLogEntry> freshLog(const ChunkedList<GameLogEntry>& log) {
  std::vector<GameLogEntry> entries;
  entries.reserve(log.size());
  for (const auto& entry : log) entries.push_back(deepCopy(entry));
  return ChunkedList<GameLogEntry>(std::move(entries));
}

GameLogLine deepCopy(const GameLogLine& line) {
  return line.copyWith({.segments = fresh(line.segments),
                        .children = fresh(line.children, [](const GameLogLine& c) { return deepCopy(c); })});
}

GameLogEntry deepCopy(const GameLogEntry& entry) {
  return entry.copyWith({.details = OrderedMap<std::string, std::string>(entry.details.entries()),
                         .segments = fresh(entry.segments),
                         .lines = fresh(entry.lines, [](const GameLogLine& l) { return deepCopy(l); })});
}

GameState deepCopy(const GameState& state) {
  std::vector<std::pair<std::string, CardDefinition>> definitions;
  for (const auto& [id, definition] : state.cardDefinitions) definitions.emplace_back(id, deepCopy(definition));
  return state.copyWith({
      .players = fresh(state.players, [](const GamePlayer& p) { return deepCopy(p); }),
      .cardDefinitions = OrderedMap<std::string, CardDefinition>(std::move(definitions)),
      .pendingEffects = fresh(state.pendingEffects),
      .usedOncePerTurnKeys = fresh(state.usedOncePerTurnKeys),
      .deferredAutoEvents = fresh(state.deferredAutoEvents),
      .cardsDrawnThisActionByPlayer =
          OrderedMap<std::string, std::int64_t>(state.cardsDrawnThisActionByPlayer.entries()),
      .deferredLifeAddedToHandPlayerIds = fresh(state.deferredLifeAddedToHandPlayerIds),
      .lifeLookReturnMotionHints = fresh(state.lifeLookReturnMotionHints),
      .cardMoveMotionHints = fresh(state.cardMoveMotionHints),
      .pieceMotionIntents = fresh(state.pieceMotionIntents),
      .lifeToHandEffectLockedPlayerIds = fresh(state.lifeToHandEffectLockedPlayerIds),
      .donActiveByCharacterEffectLockedPlayerIds = fresh(state.donActiveByCharacterEffectLockedPlayerIds),
      .ownEffectDrawLockedPlayerIds = fresh(state.ownEffectDrawLockedPlayerIds),
      .bottomDeckAtEndOfBattleInstanceIds = fresh(state.bottomDeckAtEndOfBattleInstanceIds),
      .bottomDeckAtEndOfTurnInstanceIds = fresh(state.bottomDeckAtEndOfTurnInstanceIds),
      .trashAtEndOfTurnInstanceIds = fresh(state.trashAtEndOfTurnInstanceIds),
      .deckBecameEmptyThisTurnPlayerIds = fresh(state.deckBecameEmptyThisTurnPlayerIds),
      .characterKoThisTurnOwnerPlayerIds = fresh(state.characterKoThisTurnOwnerPlayerIds),
      .handTrashedByEffectThisTurnPlayerIds = fresh(state.handTrashedByEffectThisTurnPlayerIds),
      .lifeRemovedThisTurnPlayerIds = fresh(state.lifeRemovedThisTurnPlayerIds),
      .delayedEffects = fresh(state.delayedEffects),
      .leaderBattledCharacterThisTurnInstanceIds = fresh(state.leaderBattledCharacterThisTurnInstanceIds),
      .attackRestrictions = fresh(state.attackRestrictions),
      .leaderAttackRestrictions = fresh(state.leaderAttackRestrictions),
      .playerLeaderAttackRestrictions = fresh(state.playerLeaderAttackRestrictions),
      .leaderCharacterAttackRestrictions = fresh(state.leaderCharacterAttackRestrictions),
      .blockerActivationRestrictions = fresh(state.blockerActivationRestrictions),
      .attackerBlockerRestrictions = fresh(state.attackerBlockerRestrictions),
      .characterPlayRestrictions = fresh(state.characterPlayRestrictions),
      .restRestrictions = fresh(state.restRestrictions),
      .onPlayEffectNegations = fresh(state.onPlayEffectNegations),
      .cardEffectNegations = fresh(state.cardEffectNegations),
      .negatedEffectThisTurnInstanceIds = fresh(state.negatedEffectThisTurnInstanceIds),
      .battleKoProtectionUntilNextTurnInstanceIds = fresh(state.battleKoProtectionUntilNextTurnInstanceIds),
      .trashHandBattleKoProtectionThisTurnInstanceIds = fresh(state.trashHandBattleKoProtectionThisTurnInstanceIds),
      .effectKoProtectionUntilNextTurnPlayerIds = fresh(state.effectKoProtectionUntilNextTurnPlayerIds),
      .temporaryCostReductions = fresh(state.temporaryCostReductions),
      .eventBaseCostsActivatedThisTurn = fresh(state.eventBaseCostsActivatedThisTurn),
      .extraTurnPlayerIds = fresh(state.extraTurnPlayerIds),
      .trainingOpeningHandEditedPlayerIds = fresh(state.trainingOpeningHandEditedPlayerIds),
      .eventLog = RuleLogLines(state.eventLog.vector()),
      .gameLog = freshLog(state.gameLog),
  });
}

// ---- Single steps ----

template <typename Call>
double nanosecondsPerCall(Call call, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(call());
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

GameState withoutGameLog(const GameState& state) {
  return state.copyWith({.gameLog = ImmutableList<GameLogEntry>{}});
}

// Applies the action over and over; a rejection ends the benchmark with its reason, so
// that a figure is never taken from the cheap path of a refused action.
void measureApply(benchmark::State& bench, const GameState& state, const GameAction& step) {
  const GameResult first = GameEngine::apply(state, step);
  if (!first.accepted) {
    bench.SkipWithError(("rejected: " + (first.error ? first.error->code + " " + first.error->message : "")).c_str());
    return;
  }
  for (auto _ : bench) benchmark::DoNotOptimize(GameEngine::apply(state, step));
  constexpr int calls = 2000;
  const GameState noLog = withoutGameLog(state);
  const double apply = nanosecondsPerCall([&] { return GameEngine::apply(state, step); }, calls);
  bench.counters["apply/copy"] = apply / nanosecondsPerCall([&] { return deepCopy(state); }, calls);
  bench.counters["apply/copyNoLog"] = apply / nanosecondsPerCall([&] { return deepCopy(noLog); }, calls);
}

void BM_ApplyEndTurn(benchmark::State& bench) {
  const GameState state = midGameInMain();
  measureApply(bench, state, action(GameActionType::endTurn, *state.activePlayerId));
}
BENCHMARK(BM_ApplyEndTurn);

void BM_ApplyGiveDon(benchmark::State& bench) {
  const GameState state = midGameInMain();
  const GamePlayer& player = state.playerById(*state.activePlayerId);
  GameAction give = action(GameActionType::giveDon, player.playerId);
  give.targetInstanceId = player.leader.card.instanceId;
  give.targetIsLeader = true;
  for (const auto& don : player.costArea) {
    if (!don.rested) {
      give.selectedDonIds = {don.id};
      break;
    }
  }
  measureApply(bench, state, give);
}
BENCHMARK(BM_ApplyGiveDon);

void BM_ApplyPlayCard(benchmark::State& bench) {
  const GameState state = midGameInMain();
  const GamePlayer& player = state.playerById(*state.activePlayerId);
  std::int64_t activeDon = 0;
  for (const auto& don : player.costArea) activeDon += don.rested ? 0 : 1;
  GameAction play = action(GameActionType::playCard, player.playerId);
  for (const auto& card : player.hand) {
    const CardDefinition* definition = state.cardDefinitions.find(card.publicId);
    if (definition && definition->type == CardType::character && definition->cost <= activeDon) {
      play.cardInstanceId = card.instanceId;
      break;
    }
  }
  if (!play.cardInstanceId) {
    bench.SkipWithError("no affordable Character in hand");
    return;
  }
  measureApply(bench, state, play);
}
BENCHMARK(BM_ApplyPlayCard);

void BM_ApplyDrawPhase(benchmark::State& bench) {
  GameState state = midGameInMain();
  state = state.copyWith({.phase = GamePhase::draw});
  measureApply(bench, state, action(GameActionType::advancePhase, *state.activePlayerId));
}
BENCHMARK(BM_ApplyDrawPhase);

void BM_DeepCopyMidGameState(benchmark::State& bench) {
  const GameState state = midGameInMain();
  for (auto _ : bench) benchmark::DoNotOptimize(deepCopy(state));
}
BENCHMARK(BM_DeepCopyMidGameState);

// The same without the structured log, whose entries make most of the full copy: the
// yardstick for states as the engine writes them today.
void BM_DeepCopyMidGameStateWithoutGameLog(benchmark::State& bench) {
  const GameState state = withoutGameLog(midGameInMain());
  for (auto _ : bench) benchmark::DoNotOptimize(deepCopy(state));
}
BENCHMARK(BM_DeepCopyMidGameStateWithoutGameLog);

// The mid-game state with a structured log of exactly `length` entries, the played log's
// entries repeated and renumbered: what a long match carries into every later step.
GameState midGameWithLogOfLength(std::size_t length) {
  const GameState state = midGameInMain();
  const ChunkedList<GameLogEntry> played = playedGameLog(state);
  std::vector<GameLogEntry> entries;
  entries.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    GameLogEntry entry = played[i % played.size()];
    entry.sequence = static_cast<std::int64_t>(i + 1);
    entry.id = state.matchId + ":log:" + std::to_string(i + 1);
    entries.push_back(std::move(entry));
  }
  return state.copyWith({.gameLog = ChunkedList<GameLogEntry>(std::move(entries))});
}

// Ending the turn appends entries; with a log that only grows, the cost must not grow
// with the entries already there.
void BM_ApplyEndTurnWithLogOf(benchmark::State& bench) {
  const GameState state = midGameWithLogOfLength(static_cast<std::size_t>(bench.range(0)));
  measureApply(bench, state, action(GameActionType::endTurn, *state.activePlayerId));
}
BENCHMARK(BM_ApplyEndTurnWithLogOf)->Arg(20)->Arg(1000);

// ---- Whole matches ----

// Every turn ended at once: the match ends when a deck runs out.
void BM_WholeVanillaMatch(benchmark::State& bench) {
  std::int64_t seed = 1;
  for (auto _ : bench) benchmark::DoNotOptimize(playMatch(seed++));
  bench.counters["matches/s"] = benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeVanillaMatch)->Unit(benchmark::kMillisecond);

// A match of vanilla decks where every decision is a seeded random pick among the legal
// actions. A hint names its card and target; the DON!! it leaves open are the first active
// ones, and a full field gives up its first Character. Null when a step is rejected.
// `onStep`, when given, sees each chosen action with the state it is applied to.
using StepObserver = std::function<void(const GameState&, const GameAction&)>;

std::optional<GameState> playRandomLegalMatch(std::int64_t seed, std::string& error,
                                              const StepObserver& onStep = nullptr) {
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  GameState state = started(seed);
  for (int steps = 0; state.status == GameStatus::inProgress; ++steps) {
    if (steps > 20000) {
      error = "the match did not end";
      return std::nullopt;
    }
    if (auto forced = GameEngine::nextNoDecisionAction(state)) {
      state = GameEngine::apply(state, *forced).state;
      continue;
    }
    std::vector<GameActionHint> hints;
    for (const auto& player : state.players) {
      if (hints.empty()) hints = GameEngine::legalActions(state, player.playerId);
    }
    if (hints.empty()) {
      error = "no legal action in a match in progress";
      return std::nullopt;
    }
    const GameActionHint& hint = hints[std::uniform_int_distribution<std::size_t>(0, hints.size() - 1)(random)];
    GameAction chosen{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId,
                      .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader,
                      .abilityKey = hint.abilityKey};
    const GamePlayer& player = state.playerById(hint.playerId);
    if (hint.type == GameActionType::giveDon) {
      for (const auto& don : player.costArea) {
        if (!don.rested) {
          chosen.selectedDonIds = {don.id};
          break;
        }
      }
    }
    if (hint.type == GameActionType::playCard && player.characters.size() >= 5) {
      chosen.replacementInstanceId = player.characters.front().card.instanceId;
    }
    if (onStep) onStep(state, chosen);
    GameResult result = GameEngine::apply(state, chosen);
    if (!result.accepted) {
      error = "rejected " + std::string(enumName(hint.type)) + ": " + (result.error ? result.error->code : "");
      return std::nullopt;
    }
    state = std::move(result.state);
  }
  return state;
}

void BM_RandomLegalVanillaMatch(benchmark::State& bench) {
  std::int64_t seed = 1;
  for (auto _ : bench) {
    std::string error;
    const std::optional<GameState> finished = playRandomLegalMatch(seed++, error);
    if (!finished) {
      bench.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(finished);
  }
  bench.counters["matches/s"] = benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomLegalVanillaMatch)->Unit(benchmark::kMillisecond);

// The decisions of played random matches from turn 5 on, each applied and deep-copied
// on its own state: the median apply / deep copy over all of them and over card plays.
void BM_ApplyOverDeepCopyInPlayedMatches(benchmark::State& bench) {
  struct Step {
    GameState state;
    GameAction action;
  };
  std::vector<Step> steps;
  for (std::int64_t seed = 1; seed <= 20; ++seed) {
    std::string error;
    const auto finished = playRandomLegalMatch(seed, error, [&](const GameState& state, const GameAction& action) {
      if (state.turnNumber >= 5) steps.push_back({state, action});
    });
    if (!finished) {
      bench.SkipWithError(error.c_str());
      return;
    }
  }
  const auto median = [](std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
  };
  std::vector<double> all;
  std::vector<double> plays;
  for (auto _ : bench) {
    all.clear();
    plays.clear();
    constexpr int calls = 20;
    for (const Step& step : steps) {
      const double apply = nanosecondsPerCall([&] { return GameEngine::apply(step.state, step.action); }, calls);
      const double ratio = apply / nanosecondsPerCall([&] { return deepCopy(step.state); }, calls);
      all.push_back(ratio);
      if (step.action.type == GameActionType::playCard) plays.push_back(ratio);
    }
  }
  bench.counters["steps"] = static_cast<double>(all.size());
  bench.counters["medianApply/copy"] = median(all);
  bench.counters["medianPlayCard/copy"] = median(plays);
}
BENCHMARK(BM_ApplyOverDeepCopyInPlayedMatches)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelk::engine
