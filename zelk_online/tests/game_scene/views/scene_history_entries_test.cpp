/*
 * Checks the pure functions that turn a game log into history rows: cleaning texts, dropping
 * routine steps, picking out reveals, nesting ability steps and grouping by turn. Tests build log
 * entries or plain event texts, wrap them in a view model where one is needed, and compare the
 * returned entries. The functions feed one another, since compaction works on the entries that
 * historyEntries returns. Several checks also require an unchanged list to come back sharing its
 * items, not as a copy.
 */
#include "game_scene/views/scene_history_entries.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_history_entries_test {

using engine::GameLogEntry;
using engine::GameLogEntryType;
using engine::GameLogLine;
using engine::GameLogSegment;
using engine::GameLogSegmentType;
using engine::ImmutableList;

// The sequence also makes the id, so it should be unique within a log. Without a playerId the
// entry belongs to nobody, as for set-up and system notes.
GameLogEntry logEntry(std::int64_t sequence, GameLogEntryType type, std::string message, std::int64_t turn = 1,
                      std::optional<std::string> playerId = std::nullopt) {
  return GameLogEntry{.id = "log-" + std::to_string(sequence),
                      .sequence = sequence,
                      .turnNumber = turn,
                      .phase = engine::GamePhase::main,
                      .playerId = std::move(playerId),
                      .type = type,
                      .visibility = engine::GameLogVisibility::public_,
                      .message = std::move(message)};
}

GameLogLine textLine(std::string text, std::vector<GameLogLine> children = {}) {
  return GameLogLine{.segments = {GameLogSegment{.text = std::move(text)}},
                     .children = ImmutableList<GameLogLine>(std::move(children))};
}

// The two player ids matter to reveal mode, which tells the opponent's entries from the viewer's
// by them.
SceneViewModel modelWith(std::vector<GameLogEntry> log) {
  SceneViewModel model;
  model.self.playerId = "me";
  model.opponent.playerId = "them";
  model.gameLog = ImmutableList<GameLogEntry>(std::move(log));
  return model;
}

// Joins the segments so that checks compare the visible text, however it is split up.
std::string segmentsText(const ImmutableList<GameLogSegment>& segments) {
  std::string text;
  for (const auto& segment : segments) text += segment.text;
  return text;
}

TEST(SceneHistoryEntries, DisplayTextsLoseOneFinalFullStop) {
  // Trailing spaces go first, then a single full stop, so "Wait.." keeps one of its two.
  EXPECT_EQ(historyDisplayMessage("Draw.  "), "Draw");
  EXPECT_EQ(historyDisplayMessage("Wait.."), "Wait.");
  EXPECT_EQ(historyDisplayMessage("Done"), "Done");

  const ImmutableList<GameLogSegment> segments{GameLogSegment{.text = "Play "},
                                               GameLogSegment{.text = "Ace.", .type = GameLogSegmentType::card}};
  const auto shown = historyDisplaySegments(segments);
  // The stop is removed from the last segment, and the segment keeps its type so that it still
  // shows as a card mention.
  EXPECT_EQ(shown[1].text, "Ace");
  EXPECT_EQ(shown[1].type, GameLogSegmentType::card);
  const ImmutableList<GameLogSegment> unchanged{GameLogSegment{.text = "Play"}};
  // When there is nothing to strip, the same items come back, which spares a copy and lets callers
  // notice that nothing changed.
  EXPECT_TRUE(historyDisplaySegments(unchanged).sharesItemsWith(unchanged));

  const auto lines = historyDisplayLines({textLine("Outer.", {textLine("Inner.")})});
  EXPECT_EQ(segmentsText(lines[0].segments), "Outer");
  EXPECT_EQ(segmentsText(lines[0].children[0].segments), "Inner");
}

TEST(SceneHistoryEntries, RoutineStepsAreHiddenAndEverythingElseShown) {
  struct Case {
    GameLogEntryType type;
    std::string message;
    bool visible;
  };
  // Type and text must both match for an entry to be hidden: "Start turn: 3" is dropped as a turn
  // entry but shown as an action. The whole text has to fit too, so a DON removal with "and rest
  // them" behind it, or without a number, stays visible. A final stop or colon makes no
  // difference.
  const std::vector<Case> cases{
      {GameLogEntryType::phase, "Draw.", false},
      {GameLogEntryType::phase, "DON!! Phase", false},
      {GameLogEntryType::phase, "Main Phase:", false},
      {GameLogEntryType::don, "Remove 2 DON!! from DON deck", false},
      {GameLogEntryType::don, "Remove 2 DON!! from DON deck.", false},
      {GameLogEntryType::turn, "Start turn: 3", false},
      {GameLogEntryType::action, "Start turn: 3", true},
      {GameLogEntryType::phase, "Refresh", true},
      {GameLogEntryType::phase, "End Phase", true},
      {GameLogEntryType::phase, "Draw a card", true},
      {GameLogEntryType::don, "Remove 2 DON!! from DON deck and rest them", true},
      {GameLogEntryType::don, "Remove DON!! from DON deck", true},
  };
  for (const auto& entry : cases) {
    const auto model = modelWith({logEntry(1, entry.type, entry.message)});
    EXPECT_EQ(visibleHistoryEntries(&model).size(), entry.visible ? 1U : 0U) << entry.message;
  }
  // A null model is valid input and gives an empty history.
  EXPECT_TRUE(visibleHistoryEntries(nullptr).empty());
}

TEST(SceneHistoryEntries, PlainEventTextsBecomeNumberedSystemEntries) {
  SceneViewModel model;
  // The structured log is empty here, so the plain texts are used. They carry no sequence, player
  // or turn, so they are numbered from 1 and get turn 0.
  model.eventLog = engine::RuleLogLines{"Match started.", "Mira keeps her hand."};
  const auto entries = historyEntries(model);
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].sequence, 1);
  EXPECT_EQ(entries[1].sequence, 2);
  EXPECT_EQ(entries[1].text, "Mira keeps her hand");
  EXPECT_EQ(entries[1].type, GameLogEntryType::system);
  EXPECT_FALSE(entries[1].playerId);
  EXPECT_EQ(entries[1].turnNumber, 0);
}

TEST(SceneHistoryEntries, RevealWordsCountOnlyAtTheStartOfALine) {
  struct Case {
    std::string text;
    bool reveals;
  };
  // Case and leading spaces are ignored, and a later line counts as well as the first. The match
  // must end at a word boundary: "Reveal." passes, while "Revealer", "Revealsx" and "reveal_x" do
  // not, as an underscore counts as part of the word.
  const std::vector<Case> cases{
      {"Reveal the top card", true},   {"  revealed: Ace", true}, {"Look\n  REVEALS two", true},
      {"Revealing", true},             {"Reveal.", true},         {"Revealer steps in", false},
      {"He reveals a card", false},    {"Revealsx", false},       {"", false},
      {"Trash\n\n\treveal_x", false},  {"\n\nreveal", true},
  };
  for (const auto& entry : cases) EXPECT_EQ(sceneTextDescribesReveal(entry.text), entry.reveals) << entry.text;
  // Segments are joined before matching, so a word split over two of them is still found.
  EXPECT_TRUE(sceneSegmentsDescribeReveal({GameLogSegment{.text = "Rev"}, GameLogSegment{.text = "eal Ace"}}));
}

TEST(SceneHistoryEntries, RevealModeKeepsOnlyWhatTheOpponentRevealed) {
  // Four entries cover the ways in and out: a reveal nested in an ability, one known by its type
  // though its text says "Show", one by the viewer, and one that reveals nothing.
  auto lifted = logEntry(4, GameLogEntryType::activateAbility, "Use ability", 2, "them");
  lifted.lines = {textLine("Ability of Ace", {textLine("Reveal Ace from Life")})};
  auto typed = logEntry(5, GameLogEntryType::reveal, "Show Ace.", 2, "them");
  auto own = logEntry(6, GameLogEntryType::reveal, "Reveal Bo", 2, "me");
  auto plain = logEntry(7, GameLogEntryType::draw, "Draw a card", 2, "them");
  const auto model = modelWith({lifted, typed, own, plain});

  const auto reveals = opponentRevealEntries(&model);
  ASSERT_EQ(reveals.size(), 2U);
  // The ability's own text would tell more than the reveal, so it is replaced by a plain "Reveal",
  // and the nested line moves up to the top level in place of its parent.
  EXPECT_EQ(reveals[0].text, "Reveal");
  EXPECT_TRUE(reveals[0].segments.empty());
  ASSERT_EQ(reveals[0].lines.size(), 1U);
  EXPECT_EQ(segmentsText(reveals[0].lines[0].segments), "Reveal Ace from Life");
  EXPECT_TRUE(reveals[0].lines[0].children.empty());
  EXPECT_EQ(reveals[0].type, GameLogEntryType::reveal);
  EXPECT_EQ(reveals[1].text, "Show Ace");
  EXPECT_TRUE(reveals[1].lines.empty());
  EXPECT_EQ(reveals[1].sequence, 5);
}

TEST(SceneHistoryEntries, RevealLinesKeepTheirRevealingChildrenAndGatherSeveral) {
  // A line that reveals stays with its revealing children; the "Draw" child is dropped.
  const auto kept = sceneRevealOnlyLine(textLine("Revealed Ace", {textLine("Draw"), textLine("Reveal Bo")}));
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->children.size(), 1U);
  EXPECT_EQ(segmentsText(kept->children[0].segments), "Reveal Bo");

  // The parent does not reveal, but two children do, so they are gathered under a line without
  // text. A single such child would take the parent's place instead.
  const auto gathered = sceneRevealOnlyLine(textLine("Effect", {textLine("Reveal Ace"), textLine("Reveal Bo")}));
  ASSERT_TRUE(gathered);
  EXPECT_TRUE(gathered->segments.empty());
  EXPECT_EQ(gathered->children.size(), 2U);

  EXPECT_FALSE(sceneRevealOnlyLine(textLine("Effect", {textLine("Draw")})));
}

TEST(SceneHistoryEntries, TwoLinesUnderAChildlessFirstNestAsItsSteps) {
  // A flat log lists an ability and its steps side by side. The first line becomes the parent and
  // the other two its children, in order. A lone line, or a first line that already has children,
  // is left as it is.
  const ImmutableList<GameLogLine> flat{textLine("Ability"), textLine("Draw 1"), textLine("Trash 1")};
  const auto nested = normalizedDisplayLines(flat);
  ASSERT_EQ(nested.size(), 1U);
  EXPECT_EQ(nested[0].children.size(), 2U);
  EXPECT_EQ(segmentsText(nested[0].children[1].segments), "Trash 1");

  const ImmutableList<GameLogLine> single{textLine("Ability")};
  EXPECT_TRUE(normalizedDisplayLines(single).sharesItemsWith(single));
  const ImmutableList<GameLogLine> alreadyNested{textLine("Ability", {textLine("Draw")}), textLine("Trash")};
  EXPECT_TRUE(normalizedDisplayLines(alreadyNested).sharesItemsWith(alreadyNested));
}

// Writes separators as "turn N" and entries as their sequence, so one comparison checks grouping
// and order together.
std::vector<std::string> itemSummary(const std::vector<SceneHistoryItem>& items) {
  std::vector<std::string> summary;
  for (const auto& item : items) {
    summary.push_back(item.kind == SceneHistoryItem::Kind::separator ? "turn " + std::to_string(item.turn)
                                                                     : std::to_string(item.entry.sequence));
  }
  return summary;
}

TEST(SceneHistoryEntries, CompactionSortsAndOpensAGroupForEachNewTurn) {
  // Entry 6 is listed before 4 and 5 on purpose. Sorting goes by sequence and not by turn, so turn
  // 3 with entry 5 comes before turn 2 with entry 6.
  const auto model = modelWith({
      logEntry(1, GameLogEntryType::setup, "Setup", 0),
      logEntry(2, GameLogEntryType::mulligan, "Mulligan", 0, "me"),
      logEntry(3, GameLogEntryType::system, "Note", 0),
      logEntry(6, GameLogEntryType::action, "Late", 2, "me"),
      logEntry(4, GameLogEntryType::action, "Play", 1, "me"),
      logEntry(5, GameLogEntryType::action, "Attack", 3, "them"),
  });
  EXPECT_EQ(itemSummary(compactHistoryItems(historyEntries(model))),
            (std::vector<std::string>{"turn 0", "1", "2", "3", "turn 1", "4", "turn 3", "5", "turn 2", "6"}));
  EXPECT_EQ(lastHistorySequence(historyEntries(model)), 6);
  EXPECT_EQ(lastHistorySequence({}), 0);

  SceneViewModel plain;
  plain.eventLog = engine::RuleLogLines{"One", "Two", "Three"};
  // These entries all have turn 0 and type system, and no separator is put above them, unlike the
  // set-up entries of turn 0 before.
  EXPECT_EQ(itemSummary(compactHistoryItems(historyEntries(plain))), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace scene_history_entries_test
}  // namespace zelk::online::game_scene::views
