#include "battle/local_self_game_session.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

// What one local action costs the player: the apply, its forced follow-ups, the two
// snapshots and the history frame, from submission to the drained next turn; and what
// the history of a long match holds per frame.

namespace zelk::online::battle {
namespace {

using engine::GameAction;
using engine::GameActionType;
using engine::GameState;

// Next turns only, drained by hand; the sessions here start no timers.
class DrainedScheduler : public Scheduler {
 public:
  [[nodiscard]] Clock::time_point now() const override { return Clock::time_point{std::chrono::seconds{1772366400}}; }
  [[nodiscard]] std::chrono::steady_clock::time_point monotonicNow() const override { return {}; }
  [[nodiscard]] ScheduledTask postToNextTurn(Task task) override {
    auto entry = std::make_shared<Task>(std::move(task));
    tasks_.push_back(entry);
    return ScheduledTask([weak = std::weak_ptr<Task>(entry)] {
      if (auto held = weak.lock()) *held = nullptr;
    });
  }
  [[nodiscard]] ScheduledTask singleShot(std::chrono::milliseconds, Task) override { return {}; }
  [[nodiscard]] ScheduledTask periodic(std::chrono::milliseconds, Task) override { return {}; }
  [[nodiscard]] ScheduledTask afterNextFrame(Task) override { return {}; }

  void drain() {
    while (!tasks_.empty()) {
      auto task = tasks_.front();
      tasks_.pop_front();
      if (*task) (*task)();
    }
  }

 private:
  std::deque<std::shared_ptr<Task>> tasks_;
};

protocol::OnlineDeckSubmission deck(const std::string& name, const std::string& leaderId) {
  std::vector<engine::CardDefinition> definitions{engine::CardDefinition::leader(
      {.id = leaderId, .name = name, .power = 5000, .life = 5, .colors = {"Red"}, .types = {"Crew"}})};
  std::vector<std::string> main;
  for (int kind = 0; kind < 12; ++kind) {
    const std::string id = "BN-C" + std::to_string(kind);
    const std::int64_t cost = 1 + kind % 7;
    definitions.push_back(engine::CardDefinition::character(
        {.id = id, .name = "Bench " + std::to_string(kind), .cost = cost, .power = 1000 * (cost + 1),
         .counter = 1000 * (kind % 3), .colors = {"Red"}, .types = {"Crew"}}));
    for (int copy = 0; copy < 4; ++copy) main.push_back(id);
  }
  main.push_back("BN-C0");
  main.push_back("BN-C0");
  protocol::OnlineDeckSubmission submission;
  submission.displayName = name;
  submission.deckName = name;
  submission.leaderId = leaderId;
  submission.mainDeckIds = engine::ImmutableList<std::string>(main);
  submission.cardDefinitions = definitions;
  return submission;
}

// The forced steps of the engine, then, while a budget lasts, the active player's way
// on through the turn, so that one End Turn sets off a chain of whole turns.
class LongChainRules : public LocalMatchRules {
 public:
  std::optional<GameAction> nextNoDecisionAction(const GameState& state) const override {
    std::optional<GameAction> forced = LocalMatchRules::nextNoDecisionAction(state);
    if (budget == 0 || state.status != engine::GameStatus::inProgress || !state.activePlayerId) return forced;
    // Every step of the chain counts against the budget, the engine's own included.
    --budget;
    if (forced) return forced;
    const auto type = state.phase == engine::GamePhase::main ? GameActionType::endTurn : GameActionType::advancePhase;
    return GameAction{.type = type, .playerId = *state.activePlayerId};
  }
  mutable int budget = 0;
};

// A seeded pick among the controlled player's hints; DON!! and a full field filled in
// as a player would.
GameAction chooseAction(const LocalSelfGameSession& session, std::mt19937& random) {
  const std::vector<engine::GameActionHint> hints = session.snapshot()->legalActions;
  if (hints.empty()) return {.type = GameActionType::concede, .playerId = *session.playerId()};
  const auto& hint = hints[std::uniform_int_distribution<std::size_t>(0, hints.size() - 1)(random)];
  GameAction chosen{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId,
                    .targetInstanceId = hint.targetInstanceId, .targetIsLeader = hint.targetIsLeader,
                    .abilityKey = hint.abilityKey};
  const auto& player = session.state().playerById(hint.playerId);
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
  return chosen;
}

struct Match {
  DrainedScheduler scheduler;
  std::unique_ptr<LocalSelfGameSession> session;

  explicit Match(std::shared_ptr<const LocalMatchRules> rules = nullptr) {
    session = std::make_unique<LocalSelfGameSession>(scheduler, deck("Ada", "BN-L1"), deck("Bo", "BN-L2"), "blue",
                                                     false, std::move(rules));
    session->chooseFirstPlayer(true);
  }
  void play(const GameAction& action) {
    static_cast<void>(session->submitAction(action));
    scheduler.drain();
  }
  // Plays on at random until the given turn, or the number of accepted actions.
  void playOn(std::int64_t untilTurn, std::size_t untilFrames, std::uint32_t seed) {
    std::mt19937 random(seed);
    while (session->state().status != engine::GameStatus::finished && session->state().turnNumber < untilTurn &&
           session->history().size() <= untilFrames) {
      play(chooseAction(*session, random));
      if (session->lastRejectedAction()) {
        // A random pick the rules refuse; the turn ends instead.
        play({.type = GameActionType::endTurn, .playerId = *session->playerId()});
      }
    }
  }
  [[nodiscard]] GameAction endTurn() const {
    return {.type = GameActionType::endTurn, .playerId = *session->state().activePlayerId};
  }
};

void measureEndTurn(benchmark::State& bench, Match& match, LongChainRules* chain, int chainBudget) {
  // To the main phase of the active player, where End Turn is offered.
  while (match.session->state().phase != engine::GamePhase::main) {
    match.play({.type = GameActionType::advancePhase, .playerId = *match.session->state().activePlayerId});
  }
  const GameAction endTurn = match.endTurn();
  const std::int64_t turnBefore = match.session->state().turnNumber;
  std::size_t events = 0;
  double turnsPlayed = 0;
  for (auto _ : bench) {
    if (chain) chain->budget = chainBudget;
    match.play(endTurn);
    bench.PauseTiming();
    if (match.session->lastRejectedAction() || match.session->errorMessage()) {
      const std::string reason = "the End Turn or its chain failed: " + match.session->errorMessage().value_or("");
      bench.SkipWithError(reason.c_str());
      break;
    }
    events = match.session->lastAcceptedAction()->events.size();
    turnsPlayed = static_cast<double>(match.session->state().turnNumber - turnBefore);
    match.session->undo();
    bench.ResumeTiming();
  }
  bench.counters["events"] = static_cast<double>(events);
  bench.counters["turnsPlayed"] = turnsPlayed;
}

// End Turn in the middle of a match with the engine's own forced steps (refresh, draw
// and DON!! when nothing is to choose).
void BM_LocalApplyEndTurn(benchmark::State& bench) {
  Match match;
  match.playOn(10, 10000, 7);
  measureEndTurn(bench, match, nullptr, 0);
}
BENCHMARK(BM_LocalApplyEndTurn)->Unit(benchmark::kMicrosecond);

// The same End Turn followed by a chain of whole turns: about 32 and 62 automatic steps
// (the budget and the engine's forced steps after it), near the longest stable chain.
void BM_LocalApplyEndTurnWithLongAutomaticChain(benchmark::State& bench) {
  auto rules = std::make_shared<LongChainRules>();
  Match match(rules);
  match.playOn(10, 10000, 7);
  measureEndTurn(bench, match, rules.get(), static_cast<int>(bench.range(0)));
}
BENCHMARK(BM_LocalApplyEndTurnWithLongAutomaticChain)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

std::size_t liveHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The heap a local match holds per history frame over 300 accepted actions: the growth
// of the whole session (history, current state, snapshots) divided by the frames added.
void BM_LocalHistoryMemoryPerFrame(benchmark::State& bench) {
  double perFrame = 0;
  double frames = 0;
  double turns = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    // A match that ends before 300 actions is played again with another seed.
    std::unique_ptr<Match> match;
    std::size_t before = 0;
    std::size_t started = 0;
    for (std::uint32_t seed = 11; seed < 60; ++seed) {
      match.reset();
      malloc_trim(0);
      before = liveHeapBytes();
      match = std::make_unique<Match>();
      started = liveHeapBytes();
      match->playOn(100000, 300, seed);
      if (match->session->history().size() > 300) break;
    }
    const std::size_t after = liveHeapBytes();
    frames = static_cast<double>(match->session->history().size() - 1);
    turns = static_cast<double>(match->session->state().turnNumber);
    perFrame = (static_cast<double>(after) - static_cast<double>(started)) / frames;
    bench.counters["sessionAtStartKiB"] = (static_cast<double>(started) - static_cast<double>(before)) / 1024.0;
    bench.ResumeTiming();
  }
  bench.counters["bytesPerFrame"] = perFrame;
  bench.counters["frames"] = frames;
  bench.counters["turns"] = turns;
}
BENCHMARK(BM_LocalHistoryMemoryPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelk::online::battle
