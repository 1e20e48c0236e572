// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include "game_scene/views/scene_history_panel.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_history_panel_test {

using engine::GameLogEntry;
using engine::GameLogEntryType;
using engine::GameLogLine;
using engine::GameLogSegment;
using engine::ImmutableList;

// The sequence ends up in the row keys that the view test looks for, such as
// "game-scene-history-pill-3".
GameLogEntry logEntry(std::int64_t sequence, std::int64_t turn, std::optional<std::string> playerId,
                      std::string message, GameLogEntryType type = GameLogEntryType::action) {
  return GameLogEntry{.id = "log-" + std::to_string(sequence),
                      .sequence = sequence,
                      .turnNumber = turn,
                      .phase = engine::GamePhase::main,
                      .playerId = std::move(playerId),
                      .type = type,
                      .visibility = engine::GameLogVisibility::public_,
                      .message = std::move(message)};
}

// Each call builds a new list, so two models with equal entries still do not share a log. The
// rebuild test depends on this.
std::shared_ptr<const SceneViewModel> modelWith(std::vector<GameLogEntry> log) {
  auto model = std::make_shared<SceneViewModel>();
  model->self.playerId = "me";
  model->opponent.playerId = "them";
  model->gameLog = ImmutableList<GameLogEntry>(std::move(log));
  return model;
}

// Puts four entries in a turn and alternates the players: entry 4 is in turn 1 and entry 5 in turn
// 1 + 4 / 4 = 2. Odd entries belong to the opponent.
std::vector<GameLogEntry> entries(int count) {
  std::vector<GameLogEntry> log;
  for (int i = 1; i <= count; ++i) {
    log.push_back(logEntry(i, 1 + (i - 1) / 4, i % 2 == 0 ? "me" : "them", "Action " + std::to_string(i)));
  }
  return log;
}

class SceneHistoryPanel : public ::testing::Test {
 protected:
  // Records every callback for the tests to read. The list is marked as attached and one frame is
  // run, so that work queued by this set-up is not taken for the effect of a test's own steps.
  SceneHistoryPanel() {
    panel.setActions({.cardPreviewEnter = [this](const QVariantMap& preview) { previews.push_back(preview); },
                      .cardPreviewExit = [this](const QString& key) { exits.push_back(key); },
                      .historyFollowChanged = [this](bool follow) { follows.push_back(follow); }});
    panel.setHistoryListAttached(true);
    scheduler.renderFrame();
  }

  // Declared before the panel, which is constructed with it and must be destroyed first.
  test::ManualScheduler scheduler;
  SceneHistoryPanelModel panel{scheduler};
  std::vector<QVariantMap> previews;
  std::vector<QString> exits;
  std::vector<bool> follows;
};

TEST_F(SceneHistoryPanel, WorksTheHistoryOutAgainOnlyWhenTheLogChanges) {
  auto first = modelWith(entries(6));
  panel.setModel(first);
  // Later checks compare with this count, so they do not depend on how often the history was built
  // during set-up.
  const int builds = panel.historyBuilds();
  const int rows = panel.rows()->count();

  // Copying the model keeps the same log items, so a change to another field must not cost a
  // rebuild.
  auto sameLog = std::make_shared<SceneViewModel>(*first);
  sameLog->turnNumber = 9;
  panel.setModel(sameLog);
  EXPECT_EQ(panel.historyBuilds(), builds);

  // The entries are equal but the list is new, which counts as a change: the log is compared by
  // identity and not by content. The number of rows stays the same.
  panel.setModel(modelWith(entries(6)));
  EXPECT_EQ(panel.historyBuilds(), builds + 1);
  EXPECT_EQ(panel.rows()->count(), rows);

  // The filter changes the result without a new log, so it forces a rebuild too. None of the six
  // actions reveals anything, which leaves no entries.
  panel.setRevealOnly(true);
  EXPECT_EQ(panel.historyBuilds(), builds + 2);
  EXPECT_FALSE(panel.hasEntries());
}

TEST_F(SceneHistoryPanel, ALanguageSwitchShowsTheKeptRowsInTheNewLanguageAtOnce) {
  test::FrenchCatalogue french(R"({"Keeps opening hand":{"fr":"Garde sa main de départ"}})");
  (void)french.controller().setLanguage(QStringLiteral("en"));
  panel.setModel(modelWith({logEntry(1, 1, "me", "Keeps opening hand")}));
  // Returns a marker text when there is no pill row, so a failure shows that the row is missing
  // and not merely untranslated.
  const auto pillText = [&] {
    for (int i = 0; i < panel.rows()->count(); ++i) {
      const auto row = panel.rows()->row(i);
      if (row.value("kind").toString() == "pill") return row.value("text").toString();
    }
    return QStringLiteral("<no pill>");
  };
  ASSERT_EQ(pillText(), "Keeps opening hand");
  (void)french.controller().setLanguage(QStringLiteral("fr"));
  // No model is set and no frame is run between the switch and this check, so the existing rows
  // must change at once. Going back to English must bring back the original text, so the
  // translation may not overwrite it.
  EXPECT_EQ(pillText(), QString::fromUtf8("Garde sa main de départ"));
  (void)french.controller().setLanguage(QStringLiteral("en"));
  EXPECT_EQ(pillText(), "Keeps opening hand");
}

TEST_F(SceneHistoryPanel, NewEntriesMoveTheListOnlyWhileItFollows) {
  panel.setModel(modelWith(entries(10)));
  QSignalSpy jumps(&panel, &SceneHistoryPanelModel::scrollHistoryToEnd);
  // Lets the jump for the first ten entries happen and then clears the spy, so that only later
  // jumps are counted.
  scheduler.renderFrame();
  jumps.clear();

  // A position of 40 out of 100 is far from the end, so the list stops following and tells the
  // host once.
  panel.reportHistoryScroll(40, 100);
  EXPECT_FALSE(panel.historyFollow());
  EXPECT_EQ(follows, std::vector<bool>{false});
  panel.setModel(modelWith(entries(12)));
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 0);

  // 99.2 is 0.8 short of the end and still counts as being there, since scroll positions are
  // fractional and may never reach the exact maximum.
  panel.reportHistoryScroll(99.2, 100);
  EXPECT_TRUE(panel.historyFollow());
  panel.setModel(modelWith(entries(14)));
  EXPECT_EQ(jumps.count(), 0) << "the jump waits for the frame";
  scheduler.renderFrame();
  EXPECT_EQ(jumps.count(), 1);
  // Two model updates and two scroll reports give two callbacks, one for each change of the follow
  // state.
  EXPECT_EQ(follows, (std::vector<bool>{false, true}));
}

TEST_F(SceneHistoryPanel, ShowsTheBattleStepAndTheRightEmptyText) {
  EXPECT_FALSE(panel.hasEntries());
  EXPECT_TRUE(panel.combatStep().isEmpty());
  // modelWith returns a pointer to a const model, so it is copied into a new one that can take a
  // battle.
  auto model = std::make_shared<SceneViewModel>(*modelWith({}));
  engine::CombatState combat{};
  combat.step = engine::CombatStep::counter;
  model->combat = combat;
  panel.setModel(model);
  EXPECT_EQ(panel.combatStep(), "counter");
  // A running battle sets the step text but adds no history entry, so the two have to be read
  // separately.
  EXPECT_FALSE(panel.hasEntries());
}

TEST_F(SceneHistoryPanel, HoveredMentionsHandTheirHistoryPreviewToTheHost) {
  panel.previewEnter("history:4:0:TW01-001", "TW01-001", "Ace");
  panel.previewExit("history:4:0:TW01-001");
  // A hidden card has no key and no card id, so hovering it must not reach the host. The count of
  // one below proves that this call was dropped.
  panel.previewEnter("", "", "a face-down card");
  ASSERT_EQ(previews.size(), 1U);
  EXPECT_EQ(previews[0].value("sceneCardId").toString(), "history:4:0:TW01-001");
  EXPECT_EQ(exits, std::vector<QString>{"history:4:0:TW01-001"});
}

// The panel is a required property, so it must be supplied when the page is created. The margin of
// 8 leaves a border that belongs to no row, which the hover check uses.
const QByteArray lanePage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#1b2026"
    required property SceneHistoryPanelModel panel
    SceneHistoryPanel { anchors.fill: parent; anchors.margins: 8; panel: parent.panel }
}
)";

GameLogSegment text(std::string value) { return GameLogSegment{.text = std::move(value)}; }
// A mention without a public id stands for a card whose identity is not known to the viewer; it
// keeps its name as text.
GameLogSegment mention(std::string name, std::optional<std::string> publicId) {
  return GameLogSegment{.text = std::move(name), .type = engine::GameLogSegmentType::card,
                        .publicCardId = std::move(publicId)};
}

// Entries 1 to 4 cover set-up, a mulligan, a mention and nested steps. The extra ones start at
// sequence 5 and turn 2, three to a turn, so 30 of them end at sequence 34 in turn 11.
std::shared_ptr<const SceneViewModel> richModel(int extra) {
  std::vector<GameLogEntry> log{logEntry(1, 0, std::nullopt, "Setup complete.", GameLogEntryType::setup),
                                logEntry(2, 0, "me", "Keep hand", GameLogEntryType::mulligan)};
  auto play = logEntry(3, 1, "me", "Play");
  play.segments = {text("Play "), mention("Captain Ace", "TW01-001"), text(" from hand")};
  log.push_back(play);
  auto ability = logEntry(4, 1, "them", "Ability");
  // The first line has no children, so the second one is nested under it as a step. The reveal is
  // then three levels deep, at line path 0-0-0.
  ability.lines = {GameLogLine{.segments = {text("On Play of "), mention("Bo", "TW01-002")}},
                   GameLogLine{.segments = {text("Draw 1 card")},
                               .children = {GameLogLine{.segments = {text("Reveal "), mention("a card", std::nullopt)}}}}};
  log.push_back(ability);
  for (int i = 0; i < extra; ++i) log.push_back(logEntry(5 + i, 2 + i / 3, i % 2 ? "me" : "them", "Attack " + std::to_string(i)));
  return modelWith(std::move(log));
}

TEST(SceneHistoryLaneView, DrawsSeparatorsPillsStepsAndMentionsAndFollowsTheEnd) {
  test::ManualScheduler scheduler;
  SceneHistoryPanelModel panel(scheduler);
  std::vector<QString> shown;
  // Enter and exit go into the same list, so the check below covers their order as well.
  panel.setActions({.cardPreviewEnter = [&](const QVariantMap& preview) { shown.push_back(preview.value("sceneCardId").toString()); },
                    .cardPreviewExit = [&](const QString& key) { shown.push_back("exit " + key); }});
  panel.setModel(richModel(0));
  test::QuickScene scene(lanePage, {320, 420}, {{"panel", QVariant::fromValue(&panel)}});
  scheduler.renderFrame();

  // Keys hold the entry's sequence, the path of line indexes and, for mentions, the segment index
  // and the card. "4-0-0-0-1-a card" is entry 4, line path 0-0-0, segment 1, with the name
  // standing in for the absent public id.
  for (const char* key : {"game-scene-combat-log", "game-scene-history-compact-list", "game-scene-history-scrollbar",
                          "game-scene-history-turn-separator-0", "game-scene-history-turn-separator-1",
                          "game-scene-history-pill-3", "game-scene-history-pill-4",
                          "game-scene-history-step-pill-4-0-0", "game-scene-history-step-pill-4-0-0-0",
                          "game-scene-history-card-mention-3-1-TW01-001",
                          "game-scene-history-card-mention-4-0-0-0-1-a card"}) {
    EXPECT_NE(scene.find(key), nullptr) << key;
  }
  auto* separator = scene.find<QObject>("game-scene-history-turn-separator-0-label");
  ASSERT_NE(separator, nullptr);
  // Turn 0 comes before the first real turn, so its separator has a word and no number.
  EXPECT_EQ(separator->property("text").toString(), "Setup");
  auto* mine = scene.find("game-scene-history-pill-3");
  auto* theirs = scene.find("game-scene-history-pill-4");
  auto* list = scene.find("game-scene-history-compact-list");
  // Both pills are mapped into the list's coordinates first, because their own x values are
  // relative to their parents and cannot be compared.
  EXPECT_GT(mine->mapToItem(list, {}).x(), theirs->mapToItem(list, {}).x()) << "the viewer's entries sit at the end";

  const QPoint chip = scene.centerOf("game-scene-history-card-mention-3-1-TW01-001");
  QTest::mouseMove(&scene.window(), chip);
  // The page is 320 by 420, so with the margin the panel ends at y = 412 and starts at x = 8. The
  // point (4, 415) lies outside it and ends the hover.
  QTest::mouseMove(&scene.window(), QPoint(4, 415));
  EXPECT_EQ(shown, (std::vector<QString>{"history:3:1:TW01-001", "exit history:3:1:TW01-001"}));
  test::saveScreenshot(scene.window().grabWindow(), "scene_history_lane.png");

  panel.setModel(richModel(30));
  scheduler.renderFrame();
  ASSERT_TRUE(test::waitUntil([&] {
    // The list's origin can move as rows are created, so the scrolled distance is contentY minus
    // originY. One pixel of slack allows for rounding.
    return list->property("contentY").toDouble() - list->property("originY").toDouble() >=
           list->property("maxExtent").toDouble() - 1;
  }));
  // A list too short to scroll would meet the wait above without moving, so this proves that there
  // was a distance to cover.
  EXPECT_GT(list->property("maxExtent").toDouble(), 0);
  EXPECT_TRUE(panel.historyFollow());
}

}  // namespace scene_history_panel_test
}  // namespace zelk::online::game_scene::views
