/*
 * Pins how a match's history log becomes coloured pills and row maps for a list. The colour tests
 * build a small scheme and recompute the expected blend from it. The row tests read the resulting
 * maps by field name, so those names and the key formats are part of the contract. The cache test
 * compares rows built through a SceneHistoryRowCache with rows built without one. No test here
 * opens a window; everything works on plain values.
 */
#include "game_scene/views/scene_history_pills.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_history_pills_test {

using engine::GameLogEntryType;
using engine::GameLogLine;
using engine::GameLogSegment;
using engine::GameLogSegmentType;
using engine::ImmutableList;

// Only brightness, surface and secondary are filled in; the other fields keep their defaults, so a
// test that reads another scheme colour has to set it first.
ZelkColorScheme schemeOf(ColorSchemeBrightness brightness) {
  ZelkColorScheme scheme;
  scheme.brightness = brightness;
  scheme.surface = brightness == ColorSchemeBrightness::light ? QColor("#fafafa") : QColor("#121212");
  scheme.secondary = QColor("#556677");
  return scheme;
}

TEST(SceneHistoryPills, PlayersAreTintedTowardTheirAccentByTheme) {
  struct Case {
    SceneHistorySide side;
    bool light;
    QRgb accent;
    float tintLightness;
  };
  const std::vector<Case> cases{{SceneHistorySide::viewer, true, historyViewerAccent, 0.78F},
                                {SceneHistorySide::viewer, false, historyViewerAccent, 0.28F},
                                {SceneHistorySide::opponent, true, historyOpponentAccent, 0.78F},
                                {SceneHistorySide::opponent, false, historyOpponentAccent, 0.28F}};
  for (const auto& entry : cases) {
    // The result is empty for a side without a player, so it is asserted before the dereferences
    // below.
    const auto colors = historyPlayerColors(entry.side, entry.light);
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->accent.rgba(), entry.accent);
    // Saturation follows the accent at 72 %, but lightness depends on the theme alone: both sides
    // get 0.82 in light and 0.24 in dark.
    EXPECT_NEAR(colors->container.hslSaturationF(), 0.72 * colors->accent.hslSaturationF(), 0.01);
    EXPECT_NEAR(colors->container.lightnessF(), entry.light ? 0.82 : 0.24, 0.01);
    // The tint keeps the accent's hue and lies 0.04 nearer to middle lightness than the container:
    // 0.78 against 0.82 in light, 0.28 against 0.24 in dark.
    const QColor tint = historyTintColor(colors->accent, colors->container, entry.light);
    EXPECT_NEAR(tint.lightnessF(), entry.tintLightness, 0.01);
    EXPECT_NEAR(tint.hslHueF(), colors->accent.hslHueF(), 0.01);

    const auto scheme = schemeOf(entry.light ? ColorSchemeBrightness::light : ColorSchemeBrightness::dark);
    // The dark surface has a red of 18/255, about 0.07, so a tint with a red of 0.40 would give a
    // pill of 0.07 + 0.8 * 0.33, about 0.33.
    const QColor pill = historyPillColor(entry.side, scheme);
    // 80 % of the way from the surface to the tint.
    EXPECT_NEAR(pill.redF(), scheme.surface.redF() + 0.8 * (tint.redF() - scheme.surface.redF()), 0.01);
    EXPECT_NEAR(pill.blueF(), scheme.surface.blueF() + 0.8 * (tint.blueF() - scheme.surface.blueF()), 0.01);
  }
  // Without a side there are no player colours, and the pill falls back to the bare surface of the
  // scheme.
  EXPECT_FALSE(historyPlayerColors(SceneHistorySide::none, true));
  EXPECT_EQ(historyPillColor(SceneHistorySide::none, schemeOf(ColorSchemeBrightness::dark)), QColor("#121212"));
}

TEST(SceneHistoryPills, NestedBordersDeepenUntilTheFourthLevel) {
  const auto scheme = schemeOf(ColorSchemeBrightness::dark);
  // The alpha is 0.40 plus 0.06 for each level past the first, with the depth held between 1 and
  // 4. Depth 3 gives 0.40 + 2 * 0.06 = 0.52; depth 0 reads as 1 and depth 5 as 4.
  const std::vector<std::pair<int, double>> cases{{0, 0.40}, {1, 0.40}, {2, 0.46}, {3, 0.52}, {4, 0.58}, {5, 0.58}};
  for (const auto& [depth, alpha] : cases) {
    const QColor border = historyNestedBorderColor(depth, scheme);
    EXPECT_NEAR(border.alphaF(), alpha, 0.005) << depth;
    // QColor::rgb() reports full opacity whatever the alpha is, so the translucent border can be
    // compared with the solid scheme colour.
    EXPECT_EQ(border.rgb(), scheme.secondary.rgb());
  }
}

// An unknown player and a missing player id both end as none, so callers need no separate check
// for entries that belong to nobody.
TEST(SceneHistoryPills, EntriesSideWithTheViewerOrTheOpponentOnly) {
  SceneHistoryLogEntry entry{.playerId = "me"};
  EXPECT_EQ(historySide(entry, "me", "them"), SceneHistorySide::viewer);
  entry.playerId = "them";
  EXPECT_EQ(historySide(entry, "me", "them"), SceneHistorySide::opponent);
  entry.playerId = "spectator";
  EXPECT_EQ(historySide(entry, "me", "them"), SceneHistorySide::none);
  entry.playerId.reset();
  EXPECT_EQ(historySide(entry, "me", "them"), SceneHistorySide::none);
}

GameLogSegment card(std::string text, std::optional<std::string> publicId) {
  return GameLogSegment{.text = std::move(text), .type = GameLogSegmentType::card, .publicCardId = std::move(publicId)};
}

TEST(SceneHistoryPills, CardMentionsCarryTheirKeysAndPreviews) {
  const SceneHistoryLogEntry entry{.sequence = 12};
  // The last argument is the path of the line. Both keys join the sequence, that path and the
  // segment's index, so 12, 1-0 and 1 become 12-1-0-1 in one and 12:1-0-1 in the other. The index
  // counts text segments too, which is why the first card has index 1.
  const auto rows = historySegmentRows(
      entry, {GameLogSegment{.text = "Play "}, card("Ace", "TW01-001"), card("a face-down card", std::nullopt)},
      QStringLiteral("1-0"));
  ASSERT_EQ(rows.size(), 3);
  const auto text = rows[0].toMap();
  EXPECT_FALSE(text.value("card").toBool());
  EXPECT_TRUE(text.value("key").toString().isEmpty());
  const auto known = rows[1].toMap();
  EXPECT_EQ(known.value("key").toString(), "game-scene-history-card-mention-12-1-0-1-TW01-001");
  EXPECT_EQ(known.value("previewKey").toString(), "history:12:1-0-1:TW01-001");
  const auto hidden = rows[2].toMap();
  // With no public id the shown text takes its place in the key, while the preview key stays
  // empty.
  EXPECT_EQ(hidden.value("key").toString(), "game-scene-history-card-mention-12-1-0-2-a face-down card");
  EXPECT_TRUE(hidden.value("previewKey").toString().isEmpty());

  // The preview carries the row's previewKey unchanged as its sceneCardId, so the two formats have
  // to stay in step.
  const auto preview = historyCardPreview("history:12:1-0-1:TW01-001", "TW01-001", "Ace");
  EXPECT_EQ(preview.value("sceneCardId").toString(), "history:12:1-0-1:TW01-001");
  EXPECT_EQ(preview.value("cardId").toString(), "TW01-001");
  EXPECT_EQ(preview.value("label").toString(), "Ace");
}

TEST(SceneHistoryPills, RowsShowLinesOverTextAndKeyStepPillsByPath) {
  SceneHistoryLogEntry withLines{.playerId = "me", .text = "Ignored", .sequence = 3};
  withLines.segments = {GameLogSegment{.text = "Ignored too"}};
  withLines.lines = {GameLogLine{.segments = {GameLogSegment{.text = "Ability"}}},
                     GameLogLine{.segments = {GameLogSegment{.text = "Draw"}},
                                 .children = {GameLogLine{.segments = {GameLogSegment{.text = "Deep"}}}}}};
  // Both separators are for turn 0, so they share an objectKey. Their key must still differ,
  // because a keyed list such as SceneKeyedListModel drops rows that repeat a key.
  const std::vector<SceneHistoryItem> items{{.kind = SceneHistoryItem::Kind::separator, .turn = 0},
                                            {.kind = SceneHistoryItem::Kind::pill, .entry = withLines},
                                            {.kind = SceneHistoryItem::Kind::separator, .turn = 0}};
  const auto rows = historyListRows(items, "me", "them");
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].value("objectKey").toString(), "game-scene-history-turn-separator-0");
  EXPECT_EQ(rows[2].value("objectKey").toString(), "game-scene-history-turn-separator-0");
  EXPECT_NE(rows[0].value("key"), rows[2].value("key"));

  const auto& pill = rows[1];
  EXPECT_EQ(pill.value("objectKey").toString(), "game-scene-history-pill-3");
  EXPECT_TRUE(pill.value("alignEnd").toBool());
  EXPECT_EQ(pill.value("side").toString(), "viewer");
  // The entry has a segment of its own, but lines take precedence and the segment list comes out
  // empty.
  EXPECT_TRUE(pill.value("segments").toList().isEmpty());
  const auto lines = pill.value("lines").toList();
  ASSERT_EQ(lines.size(), 1);
  const auto steps = lines[0].toMap().value("children").toList();
  ASSERT_EQ(steps.size(), 1);
  const auto step = steps[0].toMap();
  EXPECT_EQ(step.value("key").toString(), "game-scene-history-step-pill-3-0-0");
  EXPECT_EQ(step.value("depth").toInt(), 1);
  const auto deep = step.value("children").toList()[0].toMap();
  EXPECT_EQ(deep.value("key").toString(), "game-scene-history-step-pill-3-0-0-0");
  EXPECT_EQ(deep.value("depth").toInt(), 2);
}

TEST(SceneHistoryPills, AnUnchangedEntryReusesItsRowAndAChangedOneIsRemade) {
  SceneHistoryRowCache cache;
  SceneHistoryLogEntry first{.playerId = "me", .text = "Play", .sequence = 1};
  SceneHistoryLogEntry second{.playerId = "them", .text = "Attack", .sequence = 2};
  // Captures by reference, so each call builds fresh items from the current state of both entries,
  // including the edit made between the two calls.
  const auto pills = [&] {
    return std::vector<SceneHistoryItem>{{.entry = first}, {.entry = second}};
  };
  const auto before = historyListRows(pills(), "me", "them", &cache);
  second.text = "Attack the Leader";
  const auto after = historyListRows(pills(), "me", "them", &cache);
  // Rows built without the cache serve as the reference; a stale row kept by the cache would
  // differ here.
  EXPECT_EQ(after, historyListRows(pills(), "me", "them"));
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1].value("text").toString(), "Attack the Leader");
  // The key comes from the sequence and not the text, so an edited entry remains the same row to a
  // keyed list.
  EXPECT_EQ(after[1].value("key").toString(), "pill-2");
}

}  // namespace scene_history_pills_test
}  // namespace zelk::online::game_scene::views
