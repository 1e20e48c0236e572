/*
 * Plays abilities that take several answers and checks that their single log entry keeps each
 * answer's targets and lines. One test drives a built-in card through two answers by hand,
 * applying each action to the state the last one returned. The other runs seeded self-play and
 * compares the log after each action with the log before it. Both flatten an entry's nested lines
 * into plain texts to search them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_internal.h"
#include "support/self_play_harness.h"
#include "support/test_state_builder.h"

// The history entry of an ability answered more than once: each answer keeps what it chose.
namespace zelk::engine {
namespace ability_history_test {

using testing::TestStateBuilder;

// The id must be in the built-in table, because the result of find is dereferenced unchecked.
const CardDefinition& builtIn(const std::string& id) { return *GameEngine::builtInCardTable().find(id); }

// Searches from the newest entry back, so an ability used twice yields its latest entry. The
// result points into the state's log: keep that state alive and unchanged while using it.
const GameLogEntry* entryOfEffect(const GameState& state, const std::string& abilityKey) {
  // The test comes before the decrement, so the unsigned index still visits 0 and then stops, and
  // an empty log is never read.
  for (std::size_t i = state.gameLog.size(); i-- > 0;) {
    const std::string* key = state.gameLog[i].details.find("Effect");
    if (key && *key == abilityKey) return &state.gameLog[i];
  }
  return nullptr;
}

// Walks depth first, putting a line's text before those of its children, and appends to the
// caller's list so that all levels end up in one flat sequence.
void addLineTexts(const ImmutableList<GameLogLine>& lines, std::vector<std::string>& texts) {
  for (const auto& line : lines) {
    texts.push_back(detail::logMessageFromSegments(line.segments));
    addLineTexts(line.children, texts);
  }
}

// The text of every line beneath the entry's head, each line on its own.
std::vector<std::string> childTexts(const GameLogEntry& entry) {
  std::vector<std::string> texts;
  for (const auto& line : entry.lines) addLineTexts(line.children, texts);
  return texts;
}

// Answers the pending effect as p1 with one target under the given key, and returns the new state
// for the next step.
GameState resolved(const GameState& state, const std::string& key, const std::string& id) {
  const GameResult result = GameEngine::apply(
      state, GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                        .selectedTargets = OrderedMap<std::string, std::string>{{key, id}}});
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
  // refused answer is reported and the test goes on.
  EXPECT_TRUE(result.accepted) << (result.error ? result.error->message : "");
  return result.state;
}

// Isolde's Activate: Main trashes one hand card, then reveals another: the entry names the
// trashed card first and the revealed one second, and its lines tell the reveal.
TEST(AbilityHistory, ACostTrashThenARevealKeepBothCardsInTheEntry) {
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "AH-001", .name = "Choir Leader", .power = 5000, .life = 4,
                                               .colors = {"Yellow"}, .types = {"Tide Choir"}}));
  for (int i = 0; i < 10; ++i) {
    for (const char* player : {"p1", "p2"}) builder.deck(player, testing::plainCharacter("AH-010", "Deckhand", 1, 1000));
  }
  builder.lifeCards("p1", 4);
  builder.lifeCards("p2", 4);
  builder.costAreaDon("p1", 4);
  // The two cards need different names, since the entry is later checked by name.
  const GameCard trashed = builder.hand("p1", testing::plainCharacter("AH-020", "Tarred Rope", 1, 1000));
  const GameCard revealed = builder.hand("p1", testing::plainCharacter("AH-030", "Brass Lantern", 1, 1000));
  const BoardCard& isolde = builder.character("p1", builtIn("TW15-058"));
  const std::string isoldeId = isolde.card.instanceId;
  GameResult activated = GameEngine::apply(
      builder.build(), GameAction{.type = GameActionType::activateAbility, .playerId = "p1",
                                  .cardInstanceId = isoldeId, .abilityKey = "tw15-058-main-power"});
  ASSERT_TRUE(activated.accepted) << (activated.error ? activated.error->message : "");
  // Both answers use the key costHandCard, so the key can't tell the trash from the reveal; the
  // entry has to number them as Target 1 and Target 2.
  GameState state = resolved(activated.state, "costHandCard", trashed.instanceId);
  // The second answer needs an effect still waiting after the first.
  ASSERT_FALSE(state.pendingEffects.empty());
  state = resolved(state, "costHandCard", revealed.instanceId);
  // Finding the card still in hand shows that the second answer revealed it and did not trash it
  // as well.
  ASSERT_TRUE(std::any_of(state.playerById("p1").hand.begin(), state.playerById("p1").hand.end(),
                          [&](const GameCard& card) { return card.instanceId == revealed.instanceId; }));
  const GameLogEntry* entry = entryOfEffect(state, "tw15-058-main-power");
  ASSERT_NE(entry, nullptr);
  const std::string* first = entry->details.find("Target 1");
  const std::string* second = entry->details.find("Target 2");
  // find gives null for an absent key, so this must hold before the values are dereferenced.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->find("Tarred Rope"), std::string::npos) << *first;
  EXPECT_NE(second->find("Brass Lantern"), std::string::npos) << *second;
  const std::vector<std::string> lines = childTexts(*entry);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trash 1 from hand"), lines.end());
  // Matched by its start and the card's name, which leaves the rest of the wording free, while the
  // trash line above must match whole.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& text) {
    return text.starts_with("Reveal ") && text.find("Brass Lantern") != std::string::npos;
  })) << ::testing::PrintToString(lines);
}

// Over seeded matches of the whole pool: an answer that extends its ability's entry never
// takes from it a target or a line an earlier answer gave it.
TEST(AbilityHistory, EveryLaterAnswerOfAnAbilityKeepsTheEarlierAnswersInItsEntry) {
  // The state after the previous action, empty until the first one has run.
  std::optional<GameState> previous;
  std::set<std::string> answeredTwice;
  std::vector<std::string> lost;
  selfplay::SelfPlayOptions options{.seed = 9, .matches = 120, .checkReplay = false, .checkViews = false,
                                    .checkInvariants = false};
  options.afterEachAction = [&](const GameState& state) {
    // A new match starts a log of its own, so its first state has nothing to be compared with.
    if (previous && previous->matchId == state.matchId) {
      const std::size_t size = previous->gameLog.size();
      // Looks at the last eight entries of the earlier log: with 20 entries it starts at 12, with
      // 5 at 0. The size check keeps the unsigned subtraction from wrapping, and the second bound
      // covers a newer log that is shorter.
      for (std::size_t i = size > 8 ? size - 8 : 0; i < size && i < state.gameLog.size(); ++i) {
        const GameLogEntry& before = previous->gameLog[i];
        const GameLogEntry& after = state.gameLog[i];
        // Equal details mean that no answer added a target. A different id at the same position
        // means another entry, which must not be compared.
        if (before.details == after.details || before.id != after.id) continue;
        const std::string* ability = after.details.find("Effect");
        const std::string name = ability ? *ability : before.message;
        for (const auto& [key, value] : before.details) {
          if (!key.starts_with("Target ")) continue;
          const std::string* kept = after.details.find(key);
          // A missing key and a changed value both count as lost; a missing one is shown as empty
          // text.
          if (!kept || *kept != value) lost.push_back(name + ": " + key + " \"" + value + "\" became \"" + (kept ? *kept : "") + "\"");
        }
        // Counts an ability once the entry already had a first target and then gained a detail.
        // The set keeps one name per ability however often it is met.
        if (before.details.contains("Target 1") && after.details.size() > before.details.size()) answeredTwice.insert(name);
        const std::vector<std::string> earlier = childTexts(before);
        const std::vector<std::string> now = childTexts(after);
        for (const auto& text : earlier) {
          // Searched anywhere in the newer texts, so a later answer may add lines before or
          // between the earlier ones.
          if (std::find(now.begin(), now.end(), text) == now.end()) lost.push_back(name + ": the line \"" + text + "\"");
        }
      }
    }
    // Must come after the comparison, and also runs when the match changes, so that the next
    // action has its base.
    previous = state;
  };
  selfplay::runSelfPlay(options);
  std::cout << answeredTwice.size() << " abilities answered with targets more than once\n";
  // Prints at most 20 losses to keep the output readable; the check below fails on any number of
  // them.
  for (std::size_t i = 0; i < lost.size() && i < 20; ++i) ADD_FAILURE() << lost[i];
  EXPECT_TRUE(lost.empty());
  // The pool's abilities with several choices are met often; a run meeting few proves little.
  EXPECT_GT(answeredTwice.size(), 5u);
}

}  // namespace ability_history_test
}  // namespace zelk::engine
