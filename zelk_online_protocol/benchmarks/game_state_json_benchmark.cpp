/*
 * Times how one mid-game state is written to JSON, read back, digested and patched. midGameState
 * builds the input, compactOf or onlineCompactGameStateToJson turns it into the compact form, and
 * midGameDelta adds a second state and the patch between the two. Input is prepared ahead of the
 * timing loop, so only the loop body counts. writeState, readState and readCompactState pair with
 * serializeRaw, parseRaw and parseCompactRaw, which run Boost.JSON alone on the same data; the gap
 * within a pair is the codec's own share.
 */
#include "compact_game_state.h"
#include "compact_state_writer.h"
#include "game_state_json.h"
#include "online_state_digest.h"
#include "online_state_patch.h"

#include "../tests/support/match_state_samples.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace zelk::engine;
using zelk::protocol::test::sampleCard;

// The sample battle grown to mid-game size: full decks, a used trash, a long log.
GameState midGameState() {
  auto state = zelk::protocol::test::midBattleState();
  std::vector<GamePlayer> players;
  // The player lists are immutable, so each player is rebuilt through copyWith and the whole list
  // is replaced afterwards.
  for (const auto& player : state.players) {
    std::vector<GameCard> deck, trash;
    // The player id in front keeps instance ids apart between players, and the zone name keeps
    // deck and trash apart. All these cards share one card id.
    for (int i = 0; i < 36; ++i) deck.push_back(sampleCard(player.playerId + ":deck:" + std::to_string(i), "TW01-010", player.playerId));
    for (int i = 0; i < 8; ++i) trash.push_back(sampleCard(player.playerId + ":trash:" + std::to_string(i), "TW01-010", player.playerId));
    std::vector<DonCard> don;
    for (int i = 0; i < 10; ++i) don.push_back(DonCard{.id = player.playerId + ":don:" + std::to_string(i)});
    players.push_back(player.copyWith({.deck = ImmutableList<GameCard>(std::move(deck)),
                                       .trash = ImmutableList<GameCard>(std::move(trash)),
                                       .donDeck = ImmutableList<DonCard>(std::move(don))}));
  }
  state.players = ImmutableList<GamePlayer>(std::move(players));
  std::vector<GameLogEntry> log;
  std::vector<std::string> events;
  for (int i = 0; i < 64; ++i) {
    // Each entry is a copy of the sample's first log entry, so the sample must have at least one.
    // Only id and sequence change: the entry at i = 5 becomes "log-5" with sequence 5.
    auto entry = state.gameLog[0];
    entry.id = "log-" + std::to_string(i);
    entry.sequence = i;
    log.push_back(std::move(entry));
    events.push_back("Event line " + std::to_string(i));
  }
  state.gameLog = ImmutableList<GameLogEntry>(std::move(log));
  state.eventLog = RuleLogLines(std::move(events));
  return state;
}

// Builds the compact input from the full JSON by turning the "players" array into an object keyed
// by playerId. Two players with the same id would collapse into one member, so ids must differ.
boost::json::object compactOf(const GameState& state) {
  auto json = zelk::protocol::gameStateToJson(state);
  boost::json::object byId;
  for (const auto& player : json.at("players").as_array()) {
    byId[player.as_object().at("playerId").as_string()] = player;
  }
  // Erased only after the loop, which reads the players out of this very array.
  json.erase("players");
  json["playersById"] = std::move(byId);
  return json;
}

// The tree is built and serialized inside the loop; subtracting serializeRaw leaves the cost of
// gameStateToJson.
void writeState(benchmark::State& bench) {
  const auto state = midGameState();
  for (auto _ : bench) benchmark::DoNotOptimize(boost::json::serialize(zelk::protocol::gameStateToJson(state)));
}
BENCHMARK(writeState);

void serializeRaw(benchmark::State& bench) {
  const auto json = zelk::protocol::gameStateToJson(midGameState());
  for (auto _ : bench) benchmark::DoNotOptimize(boost::json::serialize(json));
}
BENCHMARK(serializeRaw);

// Parsing is part of the loop, so subtracting parseRaw leaves the cost of gameStateFromJson.
void readState(benchmark::State& bench) {
  const auto text = boost::json::serialize(zelk::protocol::gameStateToJson(midGameState()));
  for (auto _ : bench) {
    benchmark::DoNotOptimize(zelk::protocol::gameStateFromJson(boost::json::parse(text).as_object()));
  }
}
BENCHMARK(readState);

void parseRaw(benchmark::State& bench) {
  const auto text = boost::json::serialize(zelk::protocol::gameStateToJson(midGameState()));
  for (auto _ : bench) benchmark::DoNotOptimize(boost::json::parse(text));
}
BENCHMARK(parseRaw);

// Over an empty built-in table, so that the figure is the codec's and not the table copy's.
void readCompactState(benchmark::State& bench) {
  const auto text = boost::json::serialize(compactOf(midGameState()));
  const OrderedMap<std::string, CardDefinition> noBuiltIns;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(zelk::protocol::onlineCompactGameStateFromJson(boost::json::parse(text), noBuiltIns));
  }
}
BENCHMARK(readCompactState);

// Reads the same text as readCompactState but leaves the table argument at its default; the gap
// between the two is what that table costs.
void readCompactStateOverEngineTable(benchmark::State& bench) {
  const auto text = boost::json::serialize(compactOf(midGameState()));
  for (auto _ : bench) {
    benchmark::DoNotOptimize(zelk::protocol::onlineCompactGameStateFromJson(boost::json::parse(text)));
  }
}
BENCHMARK(readCompactStateOverEngineTable);

void parseCompactRaw(benchmark::State& bench) {
  const auto text = boost::json::serialize(compactOf(midGameState()));
  for (auto _ : bench) benchmark::DoNotOptimize(boost::json::parse(text));
}
BENCHMARK(parseCompactRaw);

// One match delta as the client takes it: the digest of the state it holds, the
// patch, the digest of the result, measured against deepCopyCompactState. On a
// shared machine compare the two with --benchmark_enable_random_interleaving, so
// that a change of load falls on both alike. The next state draws a card for the first
// player and adds a log line.
struct MidGameDelta {
  // The compact state before the move; the patch applies to this state and no other.
  boost::json::object held;
  boost::json::array patch;
};

MidGameDelta midGameDelta() {
  const auto state = midGameState();
  std::vector<GamePlayer> players(state.players.begin(), state.players.end());
  // A reference into the vector, so the assignment below changes the list that goes into the next
  // state. The vector must not grow while it is in use.
  auto& drawing = players.front();
  std::vector<GameCard> deck(drawing.deck.begin(), drawing.deck.end());
  std::vector<GameCard> hand(drawing.hand.begin(), drawing.hand.end());
  // The top card is copied to the hand before it is erased from the deck. The deck falls from 36
  // cards to 35, and the instance id stays the same in both zones.
  hand.push_back(deck.front());
  deck.erase(deck.begin());
  drawing = drawing.copyWith({.deck = ImmutableList<GameCard>(std::move(deck)), .hand = ImmutableList<GameCard>(std::move(hand))});
  // The next state starts as a copy, so the patch covers just the drawn card and the added event
  // line.
  auto next = state;
  next.players = ImmutableList<GamePlayer>(std::move(players));
  next.eventLog = next.eventLog.pushBack("Event line drawn");
  MidGameDelta delta{zelk::protocol::onlineCompactGameStateToJson(state), {}};
  // The patch is taken against delta.held itself, so that it fits the state the benchmarks apply
  // it to.
  delta.patch = zelk::protocol::onlineStatePatchBetween(delta.held, zelk::protocol::onlineCompactGameStateToJson(next));
  return delta;
}

void applyMatchDelta(benchmark::State& bench) {
  const auto delta = midGameDelta();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(zelk::protocol::onlineStateDigest(delta.held));
    // The held state is const and the result is a new value, so every pass starts from the same
    // input.
    const auto next = zelk::protocol::applyOnlineStatePatch(delta.held, delta.patch);
    benchmark::DoNotOptimize(zelk::protocol::onlineStateDigest(next));
  }
}
BENCHMARK(applyMatchDelta);

// The three parts of a delta on their own.
void digestCompactState(benchmark::State& bench) {
  const auto delta = midGameDelta();
  for (auto _ : bench) benchmark::DoNotOptimize(zelk::protocol::onlineStateDigest(delta.held));
  // Written once more after the loop, outside the timing, to report the size of the text behind
  // the digest.
  bench.counters["bytes"] = static_cast<double>(zelk::protocol::canonicalJsonText(delta.held).size());
}
BENCHMARK(digestCompactState);

// The floor of any digest: the hash alone over the canonical text already written.
void hashCanonicalTextOnly(benchmark::State& bench) {
  const auto text = zelk::protocol::canonicalJsonText(midGameDelta().held);
  for (auto _ : bench) benchmark::DoNotOptimize(zelk::protocol::detail::fnv1a64(text));
}
BENCHMARK(hashCanonicalTextOnly);

void patchCompactState(benchmark::State& bench) {
  const auto delta = midGameDelta();
  for (auto _ : bench) benchmark::DoNotOptimize(zelk::protocol::applyOnlineStatePatch(delta.held, delta.patch));
}
BENCHMARK(patchCompactState);

void deepCopyCompactState(benchmark::State& bench) {
  const boost::json::value held = midGameDelta().held;
  for (auto _ : bench) benchmark::DoNotOptimize(zelk::protocol::detail::copyJson(held));
}
BENCHMARK(deepCopyCompactState);

}  // namespace
