#include <gtest/gtest.h>

#include <QTest>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_first_turn_end_to_end_test {

using test::StandinProgram;

class OnlineMatchFirstTurnEndToEnd : public test::StandinMatchTest {};

// How many Life cards of one side the program's table draws where they can be seen.
int drawnLifeCards(StandinProgram& program, const QString& side) {
  int drawn = 0;
  for (int index = 0; index < 10; ++index) {
    const QQuickItem* slot = program.findShown(QStringLiteral("game-scene-life-%1-%2").arg(side).arg(index));
    if (slot != nullptr && slot->opacity() > 0.5) ++drawn;
  }
  return drawn;
}

// The host goes first and keeps first; the guest keeps last. Both tables deal the Life
// cards of both players as soon as the second hand is kept, without waiting for the
// first player's first action.
TEST_F(OnlineMatchFirstTurnEndToEnd, BothTablesShowTheDealtLifeCardsOnceTheLastHandIsKept) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ada.clickOnceSettled("game-scene-choose-first");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Keep").isEmpty(); }, 20'000))
        << test::dockLabels(*program).toStdString();
    program->clickOnceSettled(test::dockEntry(*program, "Keep"));
    ASSERT_TRUE(test::waitUntil([&] { return test::dockEntry(*program, "Keep").isEmpty(); }, 15'000));
  }
  const auto lifeCount = [&](StandinProgram& program, bool own) {
    for (const auto& player : program.client().snapshot()->view.players) {
      if (player.isSelf == own) return static_cast<int>(player.lifeCount);
    }
    return 0;
  };
  ASSERT_TRUE(test::waitUntil([&] { return lifeCount(rook, true) > 0 && lifeCount(ada, true) > 0; }, 15'000));
  for (auto* program : {&ada, &rook}) {
    const bool dealt = test::waitUntil(
        [&] {
          return drawnLifeCards(*program, "self") == lifeCount(*program, true) &&
                 drawnLifeCards(*program, "opponent") == lifeCount(*program, false);
        },
        4'000);
    QTest::qWait(200);
    static_cast<void>(test::saveScreenshot(
        program->grab(), program == &rook ? "online_opening_last_keeper.png" : "online_opening_first_keeper.png"));
    EXPECT_TRUE(dealt) << program->window().title().toStdString() << " draws " << drawnLifeCards(*program, "self")
                       << " own and " << drawnLifeCards(*program, "opponent") << " opposing Life cards of "
                       << lifeCount(*program, true) << " and " << lifeCount(*program, false);
  }
  EXPECT_FALSE(test::addDonEntry(ada).isEmpty()) << "Ada has not acted yet: " << test::dockLabels(ada).toStdString();
}

// A plain click on End Turn ends nothing: while the button is down its bar grows along
// its bottom edge, and once let go the bar runs back to nothing.
TEST_F(OnlineMatchFirstTurnEndToEnd, AShortPressOnEndTurnShowsTheHoldBarAndEndsNothing) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_TRUE(test::waitUntil([&] { return !test::addDonEntry(rook).isEmpty(); }, 20'000));
  rook.clickOnceSettled(test::addDonEntry(rook));
  QString endTurn;
  ASSERT_TRUE(test::waitUntil([&] { return !(endTurn = test::dockEntry(rook, {}, true)).isEmpty(); }, 20'000))
      << test::dockLabels(rook).toStdString();
  const auto turn = test::shownTurn(rook);
  const auto barWidth = [&] {
    const QQuickItem* bar = rook.findShown("game-scene-end-turn-hold-progress");
    return bar != nullptr ? bar->width() : -1.0;
  };
  const QPoint centre = rook.settledCentre(endTurn);
  QTest::mousePress(&rook.window(), Qt::LeftButton, {}, centre);
  QTest::qWait(250);
  const double held = barWidth();
  QImage pressed = rook.grab();
  QTest::mouseRelease(&rook.window(), Qt::LeftButton, {}, centre);
  static_cast<void>(test::saveScreenshot(pressed, "online_end_turn_short_press.png"));
  EXPECT_GT(held, 0) << "the bar shows the hold under way";
  EXPECT_TRUE(test::waitUntil([&] { return barWidth() == 0; }, 2'000)) << "the bar runs back once let go";
  QTest::qWait(700);
  EXPECT_EQ(test::shownTurn(rook), turn) << "a short press ends no turn";
  EXPECT_FALSE(test::dockEntry(rook, {}, true).isEmpty());
}

}  // namespace online_match_first_turn_end_to_end_test
}  // namespace zelk::online
