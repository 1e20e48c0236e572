#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>

#pragma push_macro("slots")
#undef slots
#include "game_scene/replay_game_session.h"
#include "game_scene/views/scene_replay_controls.h"
#include "game_scene/views/scene_status_overlays.h"
#pragma pop_macro("slots")
#include "online/online_frame_codec.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_end_end_to_end_test {

using test::StandinProgram;

// The shown match screen: the match page's, or a replay page's pushed from the lobby.
game_scene::GameSceneScreenPage* shownScreen(StandinProgram& program) {
  QQuickItem* item = program.findShown(QStringLiteral("game-scene-screen-page"));
  return item != nullptr ? qvariant_cast<game_scene::GameSceneScreenPage*>(item->property("screen")) : nullptr;
}

game_scene::views::SceneReplayControlsModel* replayControls(StandinProgram& program) {
  auto* screen = shownScreen(program);
  auto* panel = screen != nullptr ? screen->replayRevealPanel() : nullptr;
  return panel != nullptr && panel->replayControls()->hasSession() ? panel->replayControls() : nullptr;
}

// The result the shown screen draws over its table, empty while it draws none.
QString shownResult(StandinProgram& program) {
  auto* screen = shownScreen(program);
  if (screen == nullptr || !program.shows(QStringLiteral("game-scene-game-over-card"))) return {};
  auto* overlays = qobject_cast<game_scene::views::SceneStatusOverlays*>(screen->tablePresenter()->statusOverlays());
  return overlays != nullptr ? overlays->resultText() : QString();
}

// Why the match ended, as the result card says it under the result; empty without a card.
QString shownReason(StandinProgram& program) {
  const QQuickItem* reason = program.findShown(QStringLiteral("game-scene-game-over-reason"));
  return reason != nullptr ? reason->property("text").toString() : QString();
}

// The lobby's page has slid in whole: its Play button lies inside the window.
void waitForTheLobby(StandinProgram& program) {
  ASSERT_TRUE(test::waitUntil(
      [&] {
        QQuickItem* play = program.findShown(QStringLiteral("battle-play"));
        if (play == nullptr) return false;
        const QRectF shown = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
        return QRectF(0, 0, program.window().width(), program.window().height()).contains(shown);
      },
      15'000));
  QTest::qWait(200);
}

// Whoever chooses lets the other go first; then both keep their opening hands.
void chooseAndKeep(StandinProgram& first, StandinProgram& second) {
  StandinProgram* chooser = nullptr;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        chooser = first.shows("game-scene-choose-first") ? &first : second.shows("game-scene-choose-first") ? &second : nullptr;
        return chooser != nullptr;
      },
      20'000));
  chooser->clickOnceSettled("game-scene-choose-second");
  // The player going first decides on the opening hand first.
  for (auto* program : {chooser == &first ? &second : &first, chooser}) {
    ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Keep").isEmpty(); }, 20'000))
        << "the opening hand is offered; the dock holds: " << test::dockLabels(*program).toStdString();
    program->clickOnceSettled(test::dockEntry(*program, "Keep"));
    ASSERT_TRUE(test::waitUntil([&] { return test::dockEntry(*program, "Keep").isEmpty(); }, 15'000));
  }
}

class OnlineMatchEndEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  test::StandinServer server;
};

// Once the match is over and Rook goes home from his result, Ada's screen offers no rematch
// and says why.
TEST_F(OnlineMatchEndEndToEnd, AnOpponentWhoLeavesAfterTheResultTakesTheRematchAwayWithAWord) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(waitForTheLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(chooseAndKeep(ada, rook));
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-button"));
  rook.clickOnceSettled(QStringLiteral("game-scene-menu-concede"));
  rook.clickOnceSettled(QStringLiteral("game-scene-confirm-concede"));
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Rematch").isEmpty(); }, 20'000))
        << test::dockLabels(*program).toStdString();
  }
  rook.clickOnceSettled(test::dockEntry(rook, "Back to Home"));
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("battle-play"); }, 20'000));
  EXPECT_TRUE(test::waitUntil([&] { return test::dockStatusTexts(ada).contains("Your opponent left the room."); }, 15'000))
      << test::dockLabels(ada).toStdString() << " | " << test::dockStatusTexts(ada).join(" | ").toStdString()
      << " room " << (ada.client().room() ? (ada.client().room()->closed ? "closed" : "open") : "none");
  EXPECT_TRUE(test::dockEntry(ada, "Rematch").isEmpty()) << "nobody is left to play again";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_opponent_left.png"));
}

// A whole private-room match and its rematch from the home screens, mouse and keyboard only:
// the opponent menu, a concession from the menu, the result on both screens, both screens
// turned into the match's replay, the rematch from it, the concede guard of the back
// button, both back home with their pages as they left them; then the replay from the
// lobby's match history plays, seeks, is played on locally and returned to.
TEST_F(OnlineMatchEndEndToEnd, APrivateRoomMatchAndItsRematchAreFinishedOnBothScreensAndBothComeHome) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("battle-play"); }, 30'000)) << program->errors.join("\n").toStdString();
  }
  // Ada leaves a search in the deck builder, a kept-alive page of her home screen.
  ada.clickOnceSettled("home-nav-decks");
  const bool builder = test::waitUntil([&] { return ada.shows("deck-card-search"); }, 20'000);
  if (!builder) static_cast<void>(test::saveScreenshot(ada.grab(), "online_match_no_deck_builder.png"));
  ASSERT_TRUE(builder) << ada.errors.join("\n").toStdString();
  ada.clickOnceSettled("deck-card-search");
  ada.type("Tide");
  QQuickItem* decksPage = ada.find("home-page-decks");
  ASSERT_NE(decksPage, nullptr);
  ada.clickOnceSettled("home-nav-battle");
  ASSERT_NO_FATAL_FAILURE(waitForTheLobby(ada));

  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(ada, rook));
  ASSERT_NO_FATAL_FAILURE(chooseAndKeep(ada, rook));

  // The opponent menu: mute, report, the public profile.
  const auto fromMenu = [](StandinProgram& program, const QString& key) {
    program.clickOnceSettled(QStringLiteral("game-scene-menu-button"));
    program.clickOnceSettled(key);
  };
  fromMenu(ada, "game-scene-menu-mute-opponent");
  EXPECT_TRUE(test::waitUntil([&] { return shownScreen(ada)->snackText() == "Chat muted for this match"; }, 15'000));
  fromMenu(ada, "game-scene-menu-report-player");
  EXPECT_TRUE(test::waitUntil(
      [&] { return shownScreen(ada)->snackText() == "Your report has been sent successfully."; }, 15'000));
  fromMenu(ada, "game-scene-menu-opponent-profile");
  const auto profileKey = QString::fromStdString("public-profile-" + rook.client().account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(profileKey); }, 15'000));
  QTest::keyClick(&ada.window(), Qt::Key_Escape);
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows(profileKey); }));

  // Rook concedes from the menu: the result on both screens, then the replay of the match,
  // paused on its last position, with the result still over it beside the replay's dock.
  // Conceding from the menu asks first, as the back button does; Cancel keeps the match.
  fromMenu(rook, "game-scene-menu-concede");
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-confirm-concede"); }));
  rook.clickOnceSettled("game-scene-confirmation-cancel");
  ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("game-scene-confirmation"); }));
  QTest::qWait(300);
  EXPECT_EQ(ada.client().snapshot()->view.status, engine::GameStatus::inProgress) << "Cancel keeps the match";
  fromMenu(rook, "game-scene-menu-concede");
  rook.clickOnceSettled("game-scene-confirm-concede");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return replayControls(*program) != nullptr; }, 20'000))
        << "a finished live match becomes its replay";
    auto* controls = replayControls(*program);
    EXPECT_EQ(controls->frameIndex(), controls->lastIndex()) << "the replay opens on the final position";
    EXPECT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Rematch").isEmpty(); })) << test::dockLabels(*program).toStdString();
  }
  QTest::qWait(300);
  EXPECT_EQ(shownResult(ada), "You Win") << "the result stands over the replay of the match just played";
  EXPECT_EQ(shownResult(rook), "You Lose");
  EXPECT_EQ(shownReason(ada), "Rook conceded.") << "the players are told why, as the watchers are";
  EXPECT_EQ(shownReason(rook), "You conceded.");
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_result_winner.png"));
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_match_result_loser.png"));
  // Once Ada steps back through the replay, the replay is hers to watch without it.
  ada.clickOnceSettled("replay-previous-action");
  ASSERT_TRUE(test::waitUntil([&] { return replayControls(ada)->frameIndex() < replayControls(ada)->lastIndex(); }));
  EXPECT_TRUE(test::waitUntil([&] { return shownResult(ada).isEmpty(); }));
  EXPECT_EQ(shownResult(rook), "You Lose");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_replay_after_the_end.png"));

  // The rematch, asked for by both from the replay: the screens follow the live client into
  // the next match.
  for (auto* program : {&ada, &rook}) program->clickOnceSettled(test::dockEntry(*program, "Rematch"));
  for (auto* program : {&ada, &rook}) {
    const bool next = test::waitUntil(
        [&] { return replayControls(*program) == nullptr && program->shows("game-scene-room-table"); }, 20'000);
    if (!next) static_cast<void>(test::saveScreenshot(program->grab(), "online_match_no_rematch.png"));
    ASSERT_TRUE(next) << "the rematch opens the next room on the same page; the dock holds " << test::dockLabels(*program).toStdString()
                      << "; room " << (program->client().room() ? program->client().room()->roomId : "none");
  }
  ASSERT_NO_FATAL_FAILURE(chooseAndKeep(ada, rook));

  // The concede guard: the mouse's back button asks first; Cancel keeps the match.
  const QPoint middle(rook.window().width() / 2, rook.window().height() / 2);
  QTest::mouseClick(&rook.window(), Qt::BackButton, {}, middle);
  const bool guarded = test::waitUntil([&] { return rook.shows("game-scene-confirm-concede-exit"); });
  if (!guarded) static_cast<void>(test::saveScreenshot(rook.grab(), "online_match_no_concede_guard.png"));
  ASSERT_TRUE(guarded) << shownScreen(rook)->canConcede() << " " << rook.errors.join("\n").toStdString();
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_match_concede_guard.png"));
  rook.clickOnceSettled("game-scene-confirmation-cancel");
  ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("game-scene-confirmation"); }));
  QTest::qWait(300);
  EXPECT_TRUE(rook.shows("game-scene-table")) << "Cancel keeps the match";
  EXPECT_EQ(ada.client().snapshot()->view.status, engine::GameStatus::inProgress);
  // Asked again and confirmed: Rook is home once the server has the concession.
  QTest::mouseClick(&rook.window(), Qt::BackButton, {}, middle);
  rook.clickOnceSettled("game-scene-confirm-concede-exit");
  ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("online-game-scene-page") && rook.shows("battle-play"); }, 20'000))
      << "the player who conceded returns home";
  // Ada's screen turns into the second match's replay; she goes home from its dock.
  ASSERT_TRUE(test::waitUntil([&] { return replayControls(ada) != nullptr && !test::dockEntry(ada, "Back to Home").isEmpty(); }, 20'000));
  ada.clickOnceSettled(test::dockEntry(ada, "Back to Home"));
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("online-game-scene-page") && ada.shows("battle-play"); }, 20'000));
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(test::waitUntil([&] { return !program->client().room(); }, 15'000)) << "the room was left";
  }

  // The home screen Ada left is the one she comes back to, with the search she typed.
  EXPECT_EQ(ada.find("home-page-decks"), decksPage);
  ada.clickOnceSettled("home-nav-decks");
  auto* search = ada.findShown("deck-card-search");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->property("text").toString(), "Tide");
  ada.clickOnceSettled("home-nav-battle");
  ASSERT_NO_FATAL_FAILURE(waitForTheLobby(ada));

  // The lobby's match history lists both matches; the first opens as a replay that plays,
  // seeks and is played on from a frame in a local game.
  // The window is narrow: the lobby's side panels give way to its compact rail.
  ada.clickOnceSettled("battle-compact-profile");
  const auto replays = [&] { return ada.client().replays(); };
  ASSERT_TRUE(test::waitUntil([&] { return replays().size() == 2; }, 15'000)) << replays().size() << " replays";
  const auto openKey = QString::fromStdString("battle-replay-open-" + replays().back().replayId);
  const auto replaysReceived = [&] {
    return std::ranges::count_if(ada.receivedFrames(), [](const auto& frame) { return decodeEnvelopeFrame(frame).type == "replayData"; });
  };
  const auto receivedBefore = replaysReceived();
  ada.clickOnceSettled(openKey);
  const bool opened = test::waitUntil([&] { return replayControls(ada) != nullptr; }, 20'000);
  if (!opened) static_cast<void>(test::saveScreenshot(ada.grab(), "online_match_no_lobby_replay.png"));
  ASSERT_TRUE(opened) << ada.errors.join("\n").toStdString();
  auto* controls = replayControls(ada);
  // A replay from the lobby is no match of Ada's: it is fetched once, shows no result and
  // offers no rematch.
  ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(ada, "Back to Home").isEmpty(); })) << test::dockLabels(ada).toStdString();
  QTest::qWait(500);
  EXPECT_EQ(replaysReceived(), receivedBefore + 1);
  EXPECT_EQ(test::dockLabels(ada).toStdString(), "Back to Home");
  EXPECT_EQ(shownResult(ada), "");
  EXPECT_EQ(controls, replayControls(ada)) << "the replay opened is the one shown";
  ASSERT_GT(controls->lastIndex(), 1);
  ada.clickOnceSettled("replay-previous-turn");
  ASSERT_TRUE(test::waitUntil([&] { return controls->frameIndex() < controls->lastIndex(); }));
  const int seeked = controls->frameIndex();
  ada.clickOnceSettled("replay-play-pause");
  EXPECT_TRUE(test::waitUntil([&] { return controls->frameIndex() > seeked; }, 10'000)) << "the replay plays";
  ada.clickOnceSettled("replay-play-pause");
  ASSERT_TRUE(test::waitUntil([&] { return !controls->playing(); }));
  EXPECT_TRUE(test::waitUntil([&] { return ada.findShown("replay-play-pause")->property("iconName").toString() == "play"; }))
      << "the paused replay's button offers to play again";
  ada.clickOnceSettled("replay-previous-action");
  ASSERT_TRUE(test::waitUntil([&] { return !controls->playing() && controls->playFromHereVisible(); }));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_replay_from_the_lobby.png"));
  ada.clickOnceSettled("replay-play-from-here");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("replay-branch-return"); }, 15'000)) << "the frame is played on locally";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_replay_branch.png"));
  ada.clickOnceSettled("replay-branch-return");
  ASSERT_TRUE(test::waitUntil([&] { return replayControls(ada) != nullptr && !ada.shows("replay-branch-return"); }, 15'000));
  auto* replay = dynamic_cast<game_scene::ReplayGameSession*>(shownScreen(ada)->shownScreen().activeSession());
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->data().summary.replayId, replays().back().replayId) << "the lobby's replay of the first match";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

}  // namespace online_match_end_end_to_end_test
}  // namespace zelk::online
