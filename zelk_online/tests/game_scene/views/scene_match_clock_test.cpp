/*
 * Follows the match clock from its data to the drawn box. One clock is chosen from the snapshot or
 * the room, sceneMatchClockLines turns it and the players into lines, and SceneMatchClock hands
 * these to the QML box. The time text and each of these steps are tested separately, and the last
 * test loads the box in a Qt Quick scene and saves a screenshot.
 */
#include "game_scene/views/scene_match_clock.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene::views {
namespace scene_match_clock_test {

TEST(SceneClockText, RoundsUpToWholeSeconds) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {61'001, "1:02"}, {60'000, "1:00"}, {59'001, "1:00"}, {1, "0:01"}, {0, "0:00"}, {-5, "0:00"}, {600'000, "10:00"}};
  // Rounding up means 0:00 appears only once the time has run out: 1 ms still reads 0:01, and
  // 61'001 ms counts as 62 seconds. Negative times are held at zero.
  for (const auto& [milliseconds, text] : cases) EXPECT_EQ(sceneClockText(milliseconds), text) << milliseconds;
}

TEST(SceneMatchClock, PrefersTheSnapshotsGameClock) {
  protocol::OnlineRankedClockView game{.activePlayerId = std::string("game")};
  protocol::OnlineRankedClockView ranked{.activePlayerId = std::string("ranked")};
  protocol::OnlineMatchSnapshot snapshot;
  protocol::OnlineRoomView room;
  room.gameClock = game;
  room.rankedClock = ranked;
  snapshot.rankedClock = ranked;
  // The snapshot has only a ranked clock here, and it still wins over the room's game clock; the
  // source counts before the kind of clock.
  EXPECT_EQ(sceneMatchClock(snapshot, room)->activePlayerId, "ranked");
  snapshot.gameClock = game;
  EXPECT_EQ(sceneMatchClock(snapshot, room)->activePlayerId, "game");
  EXPECT_EQ(sceneMatchClock(std::nullopt, room)->activePlayerId, "game");
  room.gameClock.reset();
  EXPECT_EQ(sceneMatchClock(std::nullopt, room)->activePlayerId, "ranked");
  EXPECT_EQ(sceneMatchClock(std::nullopt, std::nullopt), std::nullopt);
}

// The viewer is second and a third player follows, so both the reordering and the limit of two
// show. The markup in the first name would change its look if it were drawn as rich text.
std::vector<protocol::OnlineRoomPlayerView> players() {
  return {{.playerId = "rival", .displayName = "<b>Rival</b> &amp;"},
          {.playerId = "me", .displayName = "Me"},
          {.playerId = "third", .displayName = "Third"}};
}

TEST(SceneMatchClock, ListsTheViewerFirstAndAtMostTwoPlayers) {
  const protocol::OnlineRankedClockView clock{.activePlayerId = std::string("rival")};
  const auto lines = sceneMatchClockLines(players(), clock, std::string("me"),
                                          [](const std::string& id) { return id == "me" ? 61'001 : 5'000; });
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], (SceneMatchClockLine{"me", "Me", 61'001, false}));
  EXPECT_EQ(lines[1], (SceneMatchClockLine{"rival", "<b>Rival</b> &amp;", 5'000, true}));
}

TEST(SceneMatchClockView, ShowsDisplayNamesAsPlainTextAndTheActiveTimeInThePrimaryColour) {
  // Declared before the scenes that hold a pointer to it, so it is destroyed after them.
  SceneMatchClock clock;
  const protocol::OnlineRankedClockView view{.activePlayerId = std::string("rival")};
  // Both players get the same time, so the two values can differ in colour only through the active
  // flag.
  clock.setLines(sceneMatchClockLines(players(), view, std::string("me"), [](const std::string&) { return 59'001; }));
  const QByteArray page = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#24323f"
    required property SceneMatchClock clock
    SceneMatchClockBox { anchors.horizontalCenter: parent.horizontalCenter; clock: page.clock }
}
)";
  test::QuickScene scene(page, {600, 80}, {{"clock", QVariant::fromValue(&clock)}});
  auto* box = scene.find("game-scene-match-timer");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->height(), 44);
  EXPECT_EQ(box->width(), 440);
  ASSERT_NE(scene.find("game-scene-match-timer-player-me"), nullptr);
  auto* name = scene.find("game-scene-match-timer-name-rival");
  EXPECT_EQ(name->property("text").toString(), "<b>Rival</b> &amp;");
  EXPECT_EQ(name->property("textFormat").toInt(), Qt::PlainText);
  auto* active = scene.find("game-scene-match-timer-value-rival");
  EXPECT_EQ(active->property("text").toString(), "1:00");
  EXPECT_NE(active->property("color"), scene.find("game-scene-match-timer-value-me")->property("color"));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-match-clock.png"));

  // The box is 440 wide when there is room and shrinks to the window when there is not.
  test::QuickScene narrow(page, {300, 80}, {{"clock", QVariant::fromValue(&clock)}});
  EXPECT_EQ(narrow.find("game-scene-match-timer")->width(), 300);
  // The box is already loaded, so this also checks that it follows a later change of the lines.
  clock.setLines({});
  EXPECT_FALSE(narrow.find("game-scene-match-timer")->isVisible());
}

}  // namespace scene_match_clock_test
}  // namespace zelk::online::game_scene::views
