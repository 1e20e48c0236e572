#include <gtest/gtest.h>

#include <QTest>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_page.h"
#include "online/online_game_scene_page.h"
#pragma pop_macro("slots")
#include "support/screenshots.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_route_end_to_end_test {

using test::StandinProgram;

const protocol::OnlineSavedDeck tideDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                         .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};

// The match screen of the program's match page, once it is drawn.
game_scene::GameSceneScreenPage* matchScreen(StandinProgram& program) {
  QQuickItem* page = program.findShown(QStringLiteral("online-game-scene-page"));
  if (page == nullptr) page = program.findShown(QStringLiteral("account-match-host"));
  auto* host = page != nullptr ? page->findChild<OnlineGameScenePageHost*>() : nullptr;
  return host != nullptr ? qobject_cast<game_scene::GameSceneScreenPage*>(host->screen()) : nullptr;
}

// The key of the shown player's dock entry whose label is `label`, or empty.
QString dockEntry(StandinProgram& program, const QString& label, bool hold = false) {
  auto* screen = matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  if (dock == nullptr) return {};
  for (int i = 0; i < dock->items()->count(); ++i) {
    const auto row = dock->items()->row(i);
    const bool matches = hold ? row.value("hold").toBool() : row.value("label").toString() == label;
    if (matches) {
      const QString key = "game-scene-dock-item-" + row.value("key").toString();
      if (program.shows(key)) return key;
    }
  }
  return {};
}

QString dockLabels(StandinProgram& program) {
  auto* screen = matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  QStringList labels;
  for (int i = 0; dock != nullptr && i < dock->items()->count(); ++i) labels << dock->items()->row(i).value("label").toString();
  return labels.join(", ");
}

void chooseMode(StandinProgram& program, const QString& mode) {
  program.clickOnceSettled(QStringLiteral("battle-mode-selector"));
  program.clickOnceSettled("battle-mode-" + mode);
  ASSERT_TRUE(test::waitUntil([&] { return !program.shows(QStringLiteral("battle-mode-barrier")); }));
}

class OnlineMatchRouteEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  test::StandinServer server;
};

// Two programs on one stand-in: Ada opens a private room from the lobby, Rook joins it by
// its code, and both are taken from their home screens into the match; Ada, the host,
// lets Rook go first, both keep their hands, and Rook's turn passes to Ada on both screens.
TEST_F(OnlineMatchRouteEndToEnd, APrivateRoomJoinedByCodeTakesBothHomesIntoTheMatchAndATurnIsPlayed) {
  StandinProgram ada(server, "Ada", {tideDeck});
  StandinProgram rook(server, "Rook", {tideDeck});
  for (auto* program : {&ada, &rook}) {
    const bool lobby = test::waitUntil([&] { return program->shows("battle-play"); }, 30'000);
    if (!lobby) static_cast<void>(test::saveScreenshot(program->grab(), "online_route_no_lobby.png"));
    ASSERT_TRUE(lobby) << "the lobby is shown; " << program->errors.join("\n").toStdString();
  }

  ASSERT_NO_FATAL_FAILURE(chooseMode(ada, "private"));
  ada.clickOnceSettled("battle-play");
  const auto& waiting = ada.client().waitingPrivateRoom();
  const bool opened = test::waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000);
  if (!opened) static_cast<void>(test::saveScreenshot(ada.grab(), "online_route_no_room.png"));
  ASSERT_TRUE(opened) << ada.errors.join("\n").toStdString();
  const auto code = QString::fromStdString(*waiting->privateRoomCode);
  QTest::qWait(300);
  EXPECT_TRUE(ada.shows("battle-play")) << "a private room waiting for its guest keeps the lobby";
  EXPECT_FALSE(ada.shows("online-game-scene-page"));

  ASSERT_NO_FATAL_FAILURE(chooseMode(rook, "private"));
  rook.clickOnceSettled("battle-private-room-code");
  rook.type(code);
  rook.clickOnceSettled("battle-private-room-join");

  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-room-table"); }, 20'000))
        << "the match page is pushed over the home screen";
  }
  EXPECT_NE(ada.find("home-page-battle"), nullptr) << "the home screen lives on under the match page";
  // A first match tells where the menus are.
  for (auto* program : {&ada, &rook}) program->clickOnceSettled("first-game-gesture-notice-confirm");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_route_room_table_host.png"));
  const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  for (const auto* key : {"game-scene-choose-first", "game-scene-choose-second"}) {
    auto* dock = ada.findShown("game-scene-action-dock");
    auto* choice = ada.findShown(key);
    ASSERT_TRUE(dock != nullptr && choice != nullptr);
    EXPECT_TRUE(sceneRect(dock).contains(sceneRect(choice)))
        << key << " lies inside the host's dock";
  }

  ada.clickOnceSettled("game-scene-choose-second");
  // The player going first decides on the opening hand first.
  for (auto* program : {&rook, &ada}) {
    const bool offered = test::waitUntil([&] { return !dockEntry(*program, "Keep").isEmpty(); }, 20'000);
    if (!offered) static_cast<void>(test::saveScreenshot(program->grab(), "online_route_no_keep.png"));
    ASSERT_TRUE(offered) << "the opening hand is offered; the dock holds: " << dockLabels(*program).toStdString();
    program->clickOnceSettled(dockEntry(*program, "Keep"));
    ASSERT_TRUE(test::waitUntil([&] { return dockEntry(*program, "Keep").isEmpty(); }, 15'000))
        << "a kept hand leaves the dock: " << dockLabels(*program).toStdString();
  }

  const auto turnOf = [](StandinProgram& program) -> std::int64_t {
    auto* screen = matchScreen(program);
    auto* controller = screen != nullptr ? screen->shownScreen().controller() : nullptr;
    return controller != nullptr && controller->viewModel() ? controller->viewModel()->turnNumber : 0;
  };
  // Rook's turn starts with the DON!! phase.
  ASSERT_TRUE(test::waitUntil([&] { return !dockEntry(rook, "Add 1 DON").isEmpty(); }, 20'000))
      << "Rook goes first: " << dockLabels(rook).toStdString();
  rook.clickOnceSettled(dockEntry(rook, "Add 1 DON"));
  QString endTurn;
  ASSERT_TRUE(test::waitUntil([&] { return !(endTurn = dockEntry(rook, {}, true)).isEmpty(); }, 20'000))
      << "Rook goes first: " << dockLabels(rook).toStdString();
  const auto turn = turnOf(rook);
  const QPoint hold = rook.settledCentre(endTurn);
  QTest::mousePress(&rook.window(), Qt::LeftButton, {}, hold);
  EXPECT_TRUE(test::waitUntil([&] { return turnOf(rook) > turn; }, 15'000));
  QTest::mouseRelease(&rook.window(), Qt::LeftButton, {}, hold);
  EXPECT_TRUE(test::waitUntil([&] { return turnOf(ada) > turn && !dockEntry(ada, "Draw 1").isEmpty(); }, 15'000))
      << "Ada's screen moves on to her turn: " << dockLabels(ada).toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_route_second_turn.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

}  // namespace online_match_route_end_to_end_test
}  // namespace zelk::online
