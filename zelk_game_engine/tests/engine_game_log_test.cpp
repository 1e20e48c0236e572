/*
 * Checks the structured game log, from drafts to numbered entries, and the plain rule log beside
 * it. Drafts go through appendGameLogDrafts, which either adds an entry or merges into an existing
 * one with the same merge key; the merge helpers for details and lines are then tested on their
 * own. Entry text is built from nested lines, so the text helpers decide both what a merged
 * message says and which lines count as repeats.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_game_log_test {

using detail::appendGameLogDrafts;
using detail::appendLog;
using detail::drawnPublicIdsFromDetails;
using detail::GameLogDraft;
using detail::logCountMessageMatches;
using detail::logLineText;
using detail::logMessageFromLines;
using detail::logTextSegment;
using detail::makeDraft;
using detail::mergeGameLogDetails;
using detail::mergeGameLogLines;
using testing::TestStateBuilder;

// Builds a line with a single text segment as its head; children are nested lines and may be left
// out.
GameLogLine line(const std::string& text, std::vector<GameLogLine> children = {}) {
  return GameLogLine{.segments = {logTextSegment(text)}, .children = ImmutableList<GameLogLine>(std::move(children))};
}

// Sets the match id by hand because entry ids begin with it, which makes them predictable.
GameState emptyMatch(const std::string& matchId) {
  GameState state = TestStateBuilder().build();
  state.matchId = matchId;
  return state;
}

TEST(GameLogAppend, FirstDraftBecomesEntryOneOfTheMatchWithTheStatesTurnAndPhase) {
  const GameState state = emptyMatch("m1");
  const GameState after =
      appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "Hello", .playerId = "p1"})});
  ASSERT_EQ(after.gameLog.size(), 1u);
  const GameLogEntry& entry = after.gameLog[0];
  // The id is made of the match id and the sequence, and numbering starts at 1, not 0.
  EXPECT_EQ(entry.id, "m1:log:1");
  EXPECT_EQ(entry.sequence, 1);
  EXPECT_EQ(entry.visibility, GameLogVisibility::public_);
  EXPECT_EQ(entry.turnNumber, state.turnNumber);
  EXPECT_EQ(entry.phase, state.phase);
  EXPECT_EQ(entry.playerId, "p1");
  EXPECT_TRUE(entry.details.empty());
}

TEST(GameLogAppend, NoDraftsLeaveTheStateAsItIs) {
  const GameState state = emptyMatch("m1");
  // Compares storage and not just content: a call without drafts must not even copy the list.
  EXPECT_TRUE(appendGameLogDrafts(state, {}).gameLog.sharesItemsWith(state.gameLog));
}

TEST(GameLogAppend, DraftsOfOneCallWithOneMergeKeyMakeOneEntryAndNumberingGoesOn) {
  GameState state = emptyMatch("m1");
  // Fills entries 1 to 7, so the merged pair has to become number 8 and the draft after it number
  // 9. A merged draft uses up no number of its own.
  for (int i = 0; i < 7; ++i) {
    state = appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "x"})});
  }
  state = appendGameLogDrafts(
      state, {makeDraft({.type = GameLogEntryType::resolveEffect, .message = "first", .details = {{"Effect", "e"}},
                         .lines = {line("Head", {line("Draw 1")})}, .mergeKey = "pending:x", .amount = 1}),
              makeDraft({.type = GameLogEntryType::combat, .message = "second", .playerId = "p2",
                         .lines = {line("Head", {line("Trash 1")})}, .mergeKey = "pending:x"})});
  state = appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "next"})});

  ASSERT_EQ(state.gameLog.size(), 9u);
  const GameLogEntry& merged = state.gameLog[7];
  EXPECT_EQ(merged.id, "m1:log:8");
  // Type, player and amount stay those of the first draft. The second one's p2 is not taken over,
  // even though the first had no player.
  EXPECT_EQ(merged.type, GameLogEntryType::resolveEffect);
  EXPECT_EQ(merged.playerId, std::nullopt);
  // Both drafts have lines, so the message is rebuilt from them and "first" and "second"
  // disappear. The equal heads collapse into one with both children below it.
  EXPECT_EQ(merged.message, "Head\nDraw 1\nTrash 1");
  EXPECT_EQ(merged.amount, 1);
  ASSERT_EQ(merged.details.size(), 2u);
  // The merge key is kept as the last detail, next to "Effect", which is why there are two details
  // and not one.
  EXPECT_EQ(merged.details.entries().back(), (std::pair<std::string, std::string>{"_historyMergeKey", "pending:x"}));
  EXPECT_EQ(state.gameLog[8].sequence, 9);
}

// The drafts arrive in separate calls here, so merging also reaches back to an entry that is
// already in the log.
TEST(GameLogAppend, MergeWithoutLinesOnEitherSideTakesTheLaterMessage) {
  GameState state = emptyMatch("m1");
  state = appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "old", .mergeKey = "k"})});
  state = appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "new", .mergeKey = "k"})});
  ASSERT_EQ(state.gameLog.size(), 1u);
  EXPECT_EQ(state.gameLog[0].message, "new");
}

TEST(GameLogAppend, AThousandEntryLogKeepsItsEarlierEntriesShared) {
  GameState state = emptyMatch("m1");
  for (int i = 0; i < 1000; ++i) {
    state = appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = std::to_string(i)})});
  }
  // The merge key matches no earlier entry, so this draft is appended as number 1001 instead of
  // being merged.
  const GameState next =
      appendGameLogDrafts(state, {makeDraft({.type = GameLogEntryType::action, .message = "last", .mergeKey = "k"})});
  ASSERT_EQ(next.gameLog.size(), 1001u);
  // Equal addresses prove that the old entries are shared and not copied. The older state must
  // still report 1000 entries afterwards, so sharing may not let an append show through.
  EXPECT_EQ(&next.gameLog[0], &state.gameLog[0]);
  EXPECT_EQ(&next.gameLog[990], &state.gameLog[990]);
  EXPECT_EQ(next.gameLog[999].message, "999");
  EXPECT_EQ(next.gameLog.back().id, "m1:log:1001");
  EXPECT_EQ(state.gameLog.size(), 1000u);
}

// This one key is joined with a comma, giving "a,b,c". For other keys the later value wins, and a
// key found only on the later side goes to the end.
TEST(GameLogMerge, DrawnIdsOfBothSidesAreJoinedInOrder) {
  const auto merged = mergeGameLogDetails({{"_privateDrawnPublicIds", "a,b"}, {"Effect", "x"}},
                                          {{"_privateDrawnPublicIds", "c"}, {"Effect", "y"}, {"Ability", "z"}});
  EXPECT_EQ(*merged.find("_privateDrawnPublicIds"), "a,b,c");
  EXPECT_EQ(*merged.find("Effect"), "y");
  EXPECT_EQ(merged.entries().back().first, "Ability");
}

TEST(GameLogMerge, DrawnIdsReadBackTrimmedAndWithoutEmptyPieces) {
  // Pieces that are blank after trimming are dropped, so a value made of commas and spaces gives
  // an empty list, just as a missing key does.
  EXPECT_EQ(drawnPublicIdsFromDetails({{"_privateDrawnPublicIds", " , ,, "}}), std::vector<std::string>{});
  EXPECT_EQ(drawnPublicIdsFromDetails({{"_privateDrawnPublicIds", " a , b,"}}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(drawnPublicIdsFromDetails({}), std::vector<std::string>{});
}

// "Head" occurs on both sides, so its children are united and the repeated "Draw 1" is kept once.
// "Attack" is dropped although it stands at another position, which leaves Attack, Head and New.
TEST(GameLogMerge, EqualHeadsNestChildrenAndRepeatedLinesAreDropped) {
  const auto merged = mergeGameLogLines({line("Attack"), line("Head", {line("Draw 1")})},
                                        {line("Head", {line("Draw 1"), line("K.O. X")}), line("Attack"), line("New")});
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(logLineText(merged[1]), "Head\nDraw 1\nK.O. X");
  EXPECT_EQ(logLineText(merged[2]), "New");

  // A later line whose head differs but whose whole text repeats an earlier line is dropped.
  const GameLogLine split{.segments = {logTextSegment("A"), logTextSegment("")}};
  // The earlier line has an empty head and the child "A", the later one has "A" as its head. Both
  // read as "A", so one line remains.
  const auto again = mergeGameLogLines({line("", {line("A")})}, {split});
  EXPECT_EQ(again.size(), 1u);
}

// An empty head adds no line break before its children, giving "a\nb". An empty line in a list of
// lines does keep its place, so the joined message starts with a break.
TEST(GameLogText, EmptyHeadsAndEmptyLines) {
  EXPECT_EQ(logLineText(line("", {line("a"), line("b")})), "a\nb");
  EXPECT_EQ(logLineText(line("")), "");
  EXPECT_EQ(logMessageFromLines({line(""), line("b")}), "\nb");
}

TEST(RuleLog, The65thLineDropsTheFirst) {
  RuleLogLines lines;
  for (int i = 1; i <= 65; ++i) lines = appendLog(lines, "line " + std::to_string(i));
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines.front(), "line 2");
  EXPECT_EQ(lines.back(), "line 65");
}

// Between prefix and suffix there must be a number and nothing else, so a missing number or "1x"
// fails. One closing period is allowed, a second is not, and text before the prefix also prevents
// a match.
TEST(GameLogText, CountPatternsMatchTheWholeMessageWithAnOptionalPeriod) {
  struct Case {
    std::string message;
    bool matches;
  };
  for (const auto& [message, matches] : std::vector<Case>{{"Trash 12 card(s).", true},
                                                          {"Trash 1 card(s)", true},
                                                          {"Trash card(s).", false},
                                                          {"Trash 1x card(s).", false},
                                                          {"Trash 1 card(s)..", false},
                                                          {"xTrash 1 card(s).", false}}) {
    EXPECT_EQ(logCountMessageMatches(message, "Trash ", " card(s)"), matches) << message;
  }
}

}  // namespace engine_game_log_test
}  // namespace zelk::engine
