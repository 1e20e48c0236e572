#include <gtest/gtest.h>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QTest>

namespace zelk::online {
namespace program_window_size_end_to_end_test {

using test::StandinProgram;

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Where the item is drawn whole: inside the window and inside every view above it that
// clips what lies past its edges.
std::string cutBy(StandinProgram& program, const QString& objectName) {
  const QQuickItem* item = program.findShown(objectName);
  if (item == nullptr) return "not shown";
  // Half a pixel comes off each side so that fractional layout is not taken for a cut: a left edge
  // at -0.4 becomes 0.1 and passes, one at -0.6 becomes -0.1 and fails.
  const QRectF box = sceneRect(item).adjusted(0.5, 0.5, -0.5, -0.5);
  if (box.isEmpty()) return "of no size";
  if (!QRectF(0, 0, program.window().width(), program.window().height()).contains(box)) return "the window's edge";
  // A clipping ancestor can cut an item that still lies inside the window, so the whole parent
  // chain is walked; ancestors that do not clip are passed over.
  for (const QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
    if (above->clip() && !sceneRect(above).contains(box)) return "the edge of " + above->objectName().toStdString();
  }
  return {};
}

// The program's window at its smallest: the match's History, Home and Menu lie beside the
// opponent's board, not over its DON!! deck, and the replay a finished match turns into keeps its
// position and "Play from here" whole.
TEST(ProgramWindowSizeEndToEnd, AtItsSmallestTheMatchAndItsReplayAreWhole) {
  test::StandinServer server;
  server.start();
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  const QSize smallest = ada.window().minimumSize();
  // A QWindow without a minimum reports 0 by 0, so these bounds must hold before the resize.
  ASSERT_GE(smallest.width(), 800) << "the window has a smallest size its pages are laid out for";
  ASSERT_GE(smallest.height(), 500);
  ada.window().resize(smallest);
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(ada, rook));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("game-scene-stack-opponent-don-deck")); }, 10'000));
  // The positions below are read once, without retrying, so the layout has to be at rest by then.
  QTest::qWait(500);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), QStringLiteral("smallest_window_match.png")));
  const QRectF board = sceneRect(ada.findShown(QStringLiteral("game-scene-board-opponent")));
  for (const char* button : {"game-scene-history-button", "game-scene-menu-home", "game-scene-menu-button"}) {
    const QQuickItem* shown = ada.findShown(QString::fromLatin1(button));
    ASSERT_NE(shown, nullptr) << button;
    EXPECT_FALSE(sceneRect(shown).intersects(board)) << button << " lies over the opponent's board and its DON!! deck";
    EXPECT_EQ(cutBy(ada, QString::fromLatin1(button)), "") << button;
  }

  // Rook concedes from his own window, which was not resized, so Ada's reaches the replay without
  // a click in it.
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-button"));
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-concede"));
  rook.clickOnceSettled(QStringLiteral("game-scene-confirm-concede"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(QStringLiteral("game-scene-replay-controls")); }, 20'000))
      << "the finished match turns into its replay";
  QTest::qWait(500);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), QStringLiteral("smallest_window_replay.png")));
  for (const char* part : {"game-scene-replay-position", "replay-play-from-here", "replay-timeline"}) {
    EXPECT_EQ(cutBy(ada, QString::fromLatin1(part)), "") << part << " is cut";
  }
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace program_window_size_end_to_end_test
}  // namespace zelk::online
