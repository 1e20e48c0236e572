#include "support/self_play_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace zelk::engine::selfplay {
namespace self_play_harness_test {

// ZELK_SELF_PLAY_MATCHES and ZELK_SELF_PLAY_SEED run longer or other seeded series;
// ZELK_SELF_PLAY_VIEWS=0 leaves out the per-viewer projections, the dearest check, for long runs.
int numberFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

TEST(SelfPlayHarness, SeededMatchesOverThePoolKeepEveryInvariant) {
  SelfPlayOptions options;
  options.matches = numberFromEnvironment("ZELK_SELF_PLAY_MATCHES", 200);
  options.seed = static_cast<std::uint64_t>(numberFromEnvironment("ZELK_SELF_PLAY_SEED", 1));
  options.checkViews = numberFromEnvironment("ZELK_SELF_PLAY_VIEWS", 1) != 0;
  const SelfPlayReport report = runSelfPlay(options);
  std::cout << report.matches << " matches (" << report.finished << " finished, " << report.stopped << " stopped), "
            << report.actions << " actions, " << report.refusedHints << " refused hints, "
            << report.matchesPerSecond() << " matches/s\n";
  for (const auto& [type, count] : report.actionsByType) std::cout << "  " << type << ": " << count << "\n";
  for (const auto& [code, count] : report.refusalsByCode) std::cout << "  refused " << code << ": " << count << "\n";
  for (const auto& [reason, count] : report.stopReasons) std::cout << "  stopped at " << reason << ": " << count << "\n";
  std::cout << report.effectsByType.size() << " effect types carried out\n";
  for (const auto& [type, count] : report.effectsByType) std::cout << "  effect " << type << ": " << count << "\n";
  std::cout << report.cardRulesReached.size() << " card rules reached\n";
  for (const auto& [rule, count] : report.cardRulesReached) std::cout << "  card rule " << rule << ": " << count << "\n";
  for (std::size_t i = 0; i < report.failures.size() && i < 20; ++i) ADD_FAILURE() << report.failures[i];
  EXPECT_EQ(report.failures.size(), 0u);
  if (options.matches >= 200) {
    EXPECT_EQ(report.cardsInDecks.size(), ZelkCardRegistry::nativeDefinitions().size());
  }
}

TEST(SelfPlayHarness, TheSameSeedPlaysTheSameMatches) {
  const SelfPlayOptions options{.seed = 7, .matches = 3, .checkReplay = false, .checkViews = false};
  const SelfPlayReport first = runSelfPlay(options);
  const SelfPlayReport second = runSelfPlay(options);
  EXPECT_EQ(first.actions, second.actions);
  EXPECT_EQ(first.refusalsByCode, second.refusalsByCode);
  EXPECT_GT(first.actions, 0);
}

// The timing run without checks must play the very matches the checked run plays.
TEST(SelfPlayHarness, TurningTheChecksOffPlaysTheSameMatches) {
  const SelfPlayOptions checked{.seed = 11, .matches = 4, .checkReplay = false, .checkViews = false};
  SelfPlayOptions unchecked = checked;
  unchecked.checkInvariants = false;
  const SelfPlayReport first = runSelfPlay(checked);
  const SelfPlayReport second = runSelfPlay(unchecked);
  EXPECT_EQ(first.actionsByType, second.actionsByType);
  EXPECT_EQ(first.refusalsByCode, second.refusalsByCode);
  EXPECT_EQ(first.finished, second.finished);
}

TEST(SelfPlayHarness, NamesTheInvariantABrokenStateBreaks) {
  selfplay::detail::Rng rng(3);
  selfplay::detail::DeckBuilder decks;
  const GameState state = GameEngine::createMatch(
      {.matchId = "broken", .players = {decks.loadout("p1", 0, rng), decks.loadout("p2", 1, rng)},
       .firstPlayerId = "p1", .seed = 5});
  const auto baseline = selfplay::detail::baselineOf(state);
  const GamePlayer& p1 = state.players[0];
  const auto withP1 = [&](GamePlayer player) {
    return state.copyWith({.players = ImmutableList<GamePlayer>{std::move(player), state.players[1]}});
  };
  struct Case {
    const char* name;
    GameState broken;
    const char* invariant;
  };
  const std::vector<Case> cases{
      {"a deck card also in hand", withP1(p1.copyWith({.hand = p1.hand.pushBack(p1.deck[0])})),
       "a card instance is in two zones"},
      {"a deck card gone", withP1(p1.copyWith({.deck = p1.deck.erase(0)})), "a card instance left every zone"},
      {"a DON!! card gone", withP1(p1.copyWith({.donDeck = p1.donDeck.erase(0)})),
       "DON!! cards were not conserved"},
      {"an intact state", state, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selfplay::detail::brokenInvariant(c.broken, baseline, true), c.invariant) << c.name;
  }
}

// Every choice a pool match asks of a player carries the words the screen shows as its
// prompt: a choice without them would show only its controls.
TEST(SelfPlayHarness, EveryKindOfChoiceThePoolRaisesSaysWhatToChoose) {
  struct Seen {
    std::string abilityKey;
    std::string label;
  };
  std::map<std::string, Seen> kinds;
  std::vector<std::string> unlabelled;
  SelfPlayOptions options{.seed = 3, .matches = 60, .checkReplay = false, .checkViews = false,
                          .checkInvariants = false};
  options.afterEachAction = [&](const GameState& state) {
    if (state.pendingEffects.empty()) return;
    for (const auto& player : state.players) {
      const auto view = GameEngine::viewForPlayer(state, player.playerId);
      if (!view) continue;
      for (const auto& choice : view->pendingEffectChoices) {
        const std::string kind = std::string(enumName(choice.zone)) + " " + std::string(enumName(choice.intent)) +
                                 " " + choice.selectionKey;
        const bool blank = choice.label.find_first_not_of(" \t\n") == std::string::npos;
        if (blank) unlabelled.push_back(kind + " (" + choice.abilityKey + ")");
        kinds.try_emplace(kind, Seen{choice.abilityKey, choice.label});
      }
    }
  };
  runSelfPlay(options);
  for (const auto& [kind, seen] : kinds) std::cout << "  " << kind << ": " << seen.label << "\n";
  // The pool raises choices of many kinds; a run that met none would prove nothing.
  EXPECT_GT(kinds.size(), 10u);
  for (std::size_t i = 0; i < unlabelled.size() && i < 20; ++i) ADD_FAILURE() << "no prompt: " << unlabelled[i];
}

}  // namespace self_play_harness_test
}  // namespace zelk::engine::selfplay
