#include <gtest/gtest.h>

#include "game_scene/screen/game_scene_screen_page.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QPointer>
#include <QTest>

namespace zelk::online {
namespace online_match_history_drawer_end_to_end_test {

using test::StandinProgram;

// After a match Rook conceded, Ada opens the history over her table; the dock's big "Back to
// Home" beside it closes it and takes her home, as the top bar's Home does.
TEST(OnlineMatchHistoryDrawerEndToEnd, TheDocksBackToHomeTakesItsClickOverAnOpenHistory) {
  test::StandinServer server;
  server.start();
  // Declared after the server, both programs are destroyed before it.
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-button"));
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-concede"));
  rook.clickOnceSettled(QStringLiteral("game-scene-confirm-concede"));
  QString home;
  // The condition also stores the entry's key in home, which the click further down reuses.
  ASSERT_TRUE(test::waitUntil([&] { return !(home = test::dockEntry(ada, QStringLiteral("Back to Home"))).isEmpty(); }, 20'000))
      << "the finished match offers the way home: " << test::dockLabels(ada).toStdString();

  // QPointer becomes null if the page is destroyed, so the wait below tests it before each call.
  QPointer<game_scene::GameSceneScreenPage> page = test::matchScreen(ada);
  ASSERT_FALSE(page.isNull());
  ada.clickOnceSettled(QStringLiteral("game-scene-history-button"));
  ASSERT_TRUE(test::waitUntil([&] { return page && page->historyOpen(); }));
  QTest::qWait(300);
  ada.clickOnceSettled(home);
  // The result is kept rather than asserted, so the screenshot is saved on failure too. Both
  // halves must hold in the same poll: lobby shown, match page gone.
  const bool wentHome = test::waitUntil(
      [&] { return ada.shows(QStringLiteral("battle-play")) && !ada.shows(QStringLiteral("online-game-scene-page")); },
      15'000);
  static_cast<void>(test::saveScreenshot(ada.grab(), QStringLiteral("match_dock_home_over_history.png")));
  EXPECT_TRUE(wentHome) << "the click on Back to Home only closed the history";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace online_match_history_drawer_end_to_end_test
}  // namespace zelk::online
