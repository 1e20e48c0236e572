/*
 * Compares onlineStateDigest with two cheaper ways of hashing the same JSON value. matchLikeState
 * builds a synthetic state out of cardInstance objects, and sampleState keeps one copy that all
 * three benchmarks read. The floors serialize the value as it stands and hash the bytes, once into
 * a fresh string and once into a reused buffer, so the distance to them shows what the canonical
 * form costs.
 */
#include "online_state_digest.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using zelk::protocol::onlineStateDigest;

// Every field follows from player and index, so each run digests the same value. The fields mix
// text, numbers, booleans, nested arrays and a null, to take the digest through the different JSON
// kinds.
boost::json::object cardInstance(int player, int index) {
  const std::string id = "p" + std::to_string(player) + "-card-" + std::to_string(index);
  boost::json::object card;
  card["instanceId"] = id;
  // The last number stays within 10 to 99, so the id has a fixed length: index 61 gives "TW08-071"
  // and index 99 gives "TW01-019".
  card["cardId"] = "TW0" + std::to_string(index % 9 + 1) + "-0" + std::to_string(10 + index % 90);
  card["ownerId"] = "p" + std::to_string(player);
  card["power"] = 1000 * (index % 10);
  card["cost"] = index % 8;
  card["rested"] = index % 3 == 0;
  card["faceUp"] = index % 2 == 0;
  card["attachedDon"] = index % 4;
  card["keywords"] = boost::json::array{"blocker", "rush"};
  card["modifiers"] = boost::json::array{boost::json::object{{"source", id}, {"amount", 2000}, {"untilTurn", 5}}};
  card["counter"] = nullptr;
  return card;
}

// About 200 KB of compact text nested like a match state: two players with
// their zones of card instances, pending effects and a game log.
boost::json::value matchLikeState() {
  boost::json::object state;
  state["matchId"] = "match-benchmark";
  state["status"] = "inProgress";
  state["phase"] = "main";
  state["turnNumber"] = 12;
  boost::json::object players;
  for (int player = 1; player <= 2; ++player) {
    boost::json::object zones;
    for (const char* zone : {"deck", "hand", "characters", "trash", "life"}) {
      boost::json::array cards;
      // Five zones of 62 cards and a leader make 311 cards for each player, 622 in all.
      for (int index = 0; index < 62; ++index) cards.push_back(cardInstance(player, index));
      zones[zone] = std::move(cards);
    }
    // Index 99 lies outside the 0 to 61 used in the zones, so the leader's instance id is its own.
    zones["leader"] = cardInstance(player, 99);
    zones["donDeck"] = 6;
    players["p" + std::to_string(player)] = std::move(zones);
  }
  state["players"] = std::move(players);
  boost::json::array log;
  for (int line = 0; line < 400; ++line) {
    // Twenty lines fall on each turn, so the 400 lines run from turn 0 to turn 19.
    log.push_back(boost::json::object{{"turn", line / 20},
                                      {"actor", line % 2 == 0 ? "p1" : "p2"},
                                      {"text", "Played a card and attached DON!! to a character " + std::to_string(line)},
                                      {"segments", boost::json::array{"card", "don", "power"}}});
  }
  state["log"] = std::move(log);
  return state;
}

const boost::json::value& sampleState() {
  // Built on the first call and kept for the whole run, so the benchmarks hash the same object and
  // none pays for it inside its loop.
  static const boost::json::value state = matchLikeState();
  return state;
}

void BM_OnlineStateDigest(benchmark::State& run) {
  const auto& state = sampleState();
  for (auto _ : run) benchmark::DoNotOptimize(onlineStateDigest(state));
  run.counters["bytes"] = static_cast<double>(zelk::protocol::canonicalJsonText(state).size());
}
BENCHMARK(BM_OnlineStateDigest);

// The floor the digest is measured against: plain serialization, unsorted, and
// the same hash over its bytes.
void BM_SerializeThenFnv1a(benchmark::State& run) {
  const auto& state = sampleState();
  for (auto _ : run) {
    const auto text = boost::json::serialize(state);
    benchmark::DoNotOptimize(zelk::protocol::detail::fnv1a64(text));
  }
  run.counters["bytes"] = static_cast<double>(boost::json::serialize(state).size());
}
BENCHMARK(BM_SerializeThenFnv1a);

// The stricter floor: the serializer writes into one buffer kept across calls,
// so no allocation or first touch of fresh pages is counted.
void BM_SerializeIntoReusedBufferThenFnv1a(benchmark::State& run) {
  const auto& state = sampleState();
  // 4 MiB, well above the roughly 200 KB of text. The buffer has to hold the whole text, because
  // the reads below append piece by piece and never start over.
  std::vector<char> buffer(4 << 20);
  for (auto _ : run) {
    boost::json::serializer serializer;
    // The serializer keeps a pointer to the state, which outlives it here.
    serializer.reset(&state);
    std::size_t length = 0;
    while (!serializer.done()) length += serializer.read(buffer.data() + length, buffer.size() - length).size();
    benchmark::DoNotOptimize(zelk::protocol::detail::fnv1a64(std::string_view(buffer.data(), length)));
  }
}
BENCHMARK(BM_SerializeIntoReusedBufferThenFnv1a);

}  // namespace
