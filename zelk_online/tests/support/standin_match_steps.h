#pragma once

// The steps of an online match between whole programs on one stand-in, taken as the
// players take them: with the mouse and the keyboard on each program's own window.

#include <gtest/gtest.h>

#include <QTest>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_page.h"
#include "online/online_game_scene_page.h"
#pragma pop_macro("slots")
#include "support/screenshots.h"
#include "support/standin_programs.h"

namespace zelk::test {

inline const protocol::OnlineSavedDeck standinTideDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                                       .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};

// The match screen of the program's match page once it is drawn, else that of a replay
// page opened from the lobby.
inline online::game_scene::GameSceneScreenPage* matchScreen(StandinProgram& program) {
  QQuickItem* page = program.findShown(QStringLiteral("online-game-scene-page"));
  if (page == nullptr) page = program.findShown(QStringLiteral("account-match-host"));
  if (page == nullptr) {
    QQuickItem* replayPage = program.findShown(QStringLiteral("game-scene-screen-page"));
    return replayPage != nullptr ? qvariant_cast<online::game_scene::GameSceneScreenPage*>(replayPage->property("screen"))
                                 : nullptr;
  }
  auto* host = page->findChild<online::OnlineGameScenePageHost*>();
  return host != nullptr ? qobject_cast<online::game_scene::GameSceneScreenPage*>(host->screen()) : nullptr;
}

// The turn the program's match screen shows, 0 before it shows one.
inline std::int64_t shownTurn(StandinProgram& program) {
  auto* screen = matchScreen(program);
  auto* controller = screen != nullptr ? screen->shownScreen().controller() : nullptr;
  return controller != nullptr && controller->viewModel() ? controller->viewModel()->turnNumber : 0;
}

// The key of the shown player's dock entry whose label is `label` (or, with `hold`,
// the entry held to end the turn), or empty.
inline QString dockEntry(StandinProgram& program, const QString& label, bool hold = false) {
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

inline QString dockLabels(StandinProgram& program) {
  auto* screen = matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  QStringList labels;
  for (int i = 0; dock != nullptr && i < dock->items()->count(); ++i) labels << dock->items()->row(i).value("label").toString();
  return labels.join(", ");
}

// The texts of the shown player's dock entries that say something rather than act.
inline QStringList dockStatusTexts(StandinProgram& program) {
  auto* screen = matchScreen(program);
  auto* dock = screen != nullptr && screen->tablePresenter() != nullptr ? screen->tablePresenter()->actionDock() : nullptr;
  QStringList texts;
  for (int i = 0; dock != nullptr && i < dock->items()->count(); ++i) {
    const auto row = dock->items()->row(i);
    if (row.value("kind").toString() == "status") texts << row.value("text").toString();
  }
  return texts;
}

inline void waitForLobby(StandinProgram& program) {
  const bool lobby = waitUntil([&] { return program.shows("battle-play"); }, 30'000);
  if (!lobby) static_cast<void>(saveScreenshot(program.grab(), "standin_match_no_lobby.png"));
  ASSERT_TRUE(lobby) << "the lobby is shown; " << program.errors.join("\n").toStdString();
}

inline void chooseMode(StandinProgram& program, const QString& mode) {
  // The selector answers nothing while the lobby is busy (just after it opened): pressed
  // again until the modes show.
  const QString tile = "battle-mode-" + mode;
  for (int attempt = 0; attempt < 8 && !program.shows(tile); ++attempt) {
    program.clickOnceSettled(QStringLiteral("battle-mode-selector"));
    static_cast<void>(waitUntil([&] { return program.shows(tile); }, 3'000));
  }
  program.clickOnceSettled(tile);
  ASSERT_TRUE(waitUntil([&] { return !program.shows(QStringLiteral("battle-mode-barrier")); }));
}

// From both lobbies: the host opens a private room and the guest joins it by its
// code; both reach the room table, past the notice of a profile's first match.
inline void meetInPrivateRoom(StandinProgram& host, StandinProgram& guest, bool firstMatch = true) {
  ASSERT_NO_FATAL_FAILURE(chooseMode(host, "private"));
  host.clickOnceSettled("battle-play");
  const auto& waiting = host.client().waitingPrivateRoom();
  const bool opened = waitUntil([&] { return waiting && waiting->privateRoomCode; }, 15'000);
  if (!opened) static_cast<void>(saveScreenshot(host.grab(), "standin_match_no_room.png"));
  ASSERT_TRUE(opened) << host.errors.join("\n").toStdString();
  const auto code = QString::fromStdString(*waiting->privateRoomCode);

  ASSERT_NO_FATAL_FAILURE(chooseMode(guest, "private"));
  guest.clickOnceSettled("battle-private-room-code");
  guest.type(code);
  guest.clickOnceSettled("battle-private-room-join");
  for (auto* program : {&host, &guest}) {
    ASSERT_TRUE(waitUntil([&] { return program->shows("game-scene-room-table"); }, 20'000))
        << "the match page is pushed over the home screen";
  }
  if (!firstMatch) return;
  for (auto* program : {&host, &guest}) {
    program->clickOnceSettled("first-game-gesture-notice-confirm");
    ASSERT_TRUE(waitUntil([&] { return program->find("first-game-gesture-notice") == nullptr; }));
  }
}

// A friend on the Friends page starts watching the player's match by the player's battle avatar.
inline void watchFromTheFriendsPage(StandinProgram& player, StandinProgram& watcher) {
  const QString avatar = QStringLiteral("friends-spectate-") + QString::fromStdString(player.client().account()->accountId);
  ASSERT_TRUE(waitUntil([&] { return watcher.shows(avatar); }, 20'000)) << "the player is seen in a battle";
  watcher.clickOnceSettled(avatar);
  const bool shown = waitUntil([&] { return watcher.shows("game-scene-board-self"); }, 20'000);
  if (!shown) static_cast<void>(saveScreenshot(watcher.grab(), "online_watching_not_shown.png"));
  ASSERT_TRUE(shown) << "the watched match is shown; " << watcher.errors.join("\n").toStdString();
}

// On the room table: the host lets the guest go first, and both keep their opening
// hands, the guest first.
inline void keepOpeningHands(StandinProgram& host, StandinProgram& guest) {
  host.clickOnceSettled("game-scene-choose-second");
  ASSERT_TRUE(waitUntil([&] { return !host.shows("game-scene-choose-second"); }, 15'000))
      << "the host's choice to go second is taken";
  for (auto* program : {&guest, &host}) {
    const bool offered = waitUntil([&] { return !dockEntry(*program, "Keep").isEmpty(); }, 20'000);
    if (!offered) static_cast<void>(saveScreenshot(program->grab(), "standin_match_no_keep.png"));
    ASSERT_TRUE(offered) << "the opening hand is offered; the dock holds: " << dockLabels(*program).toStdString();
    program->clickOnceSettled(dockEntry(*program, "Keep"));
    ASSERT_TRUE(waitUntil([&] { return dockEntry(*program, "Keep").isEmpty(); }, 15'000))
        << "a kept hand leaves the dock: " << dockLabels(*program).toStdString();
  }
}

// The player on turn holds the dock's end-turn entry until the turn passes; then the
// other player's screen offers "Draw 1".
inline void endTheTurn(StandinProgram& active, StandinProgram& other) {
  QString endTurn;
  ASSERT_TRUE(waitUntil([&] { return !(endTurn = dockEntry(active, {}, true)).isEmpty(); }, 20'000))
      << "the turn can be ended: " << dockLabels(active).toStdString();
  const auto turn = shownTurn(active);
  const QPoint hold = active.settledCentre(endTurn);
  QTest::mousePress(&active.window(), Qt::LeftButton, {}, hold);
  EXPECT_TRUE(waitUntil([&] { return shownTurn(active) > turn; }, 15'000));
  QTest::mouseRelease(&active.window(), Qt::LeftButton, {}, hold);
  EXPECT_TRUE(waitUntil([&] { return shownTurn(other) > turn && !dockEntry(other, "Draw 1").isEmpty(); }, 15'000))
      << "the other screen moves on to its turn: " << dockLabels(other).toStdString();
}

// The key of the shown dock entry that adds the turn's DON!! ("Add 1 DON" on the first
// turn, "Add 2 DON" later), or empty.
inline QString addDonEntry(StandinProgram& program) {
  for (const char* label : {"Add 1 DON", "Add 2 DON"}) {
    if (const QString key = dockEntry(program, label); !key.isEmpty()) return key;
  }
  return {};
}

// The player on turn gives the turn's DON!! and ends the turn.
inline void giveADonAndEndTheTurn(StandinProgram& active, StandinProgram& other) {
  ASSERT_TRUE(waitUntil([&] { return !addDonEntry(active).isEmpty(); }, 20'000))
      << "the turn starts with the DON!! phase: " << dockLabels(active).toStdString();
  active.clickOnceSettled(addDonEntry(active));
  ASSERT_NO_FATAL_FAILURE(endTheTurn(active, other));
}

// A running stand-in for the programs of a test, and the start of their match.
class StandinMatchTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // Ada and Rook in a private room, met from their lobbies, both past their opening
  // hands: Ada hosts and Rook goes first.
  static void startMatch(StandinProgram& ada, StandinProgram& rook) {
    for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(waitForLobby(*program));
    ASSERT_NO_FATAL_FAILURE(meetInPrivateRoom(ada, rook));
    ASSERT_NO_FATAL_FAILURE(keepOpeningHands(ada, rook));
  }

  StandinServer server;
};

}  // namespace zelk::test
