#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>

#pragma push_macro("slots")
#undef slots
#include "game_scene/views/scene_status_overlays.h"
#pragma pop_macro("slots")
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_leaving_end_to_end_test {

using test::StandinProgram;

class OnlineMatchLeavingEndToEnd : public test::StandinMatchTest {};

// The result the program's match screen shows, and why, empty while it shows none.
QString shownResult(StandinProgram& program) {
  auto* screen = test::matchScreen(program);
  if (screen == nullptr || !program.shows("game-scene-game-over-card")) return {};
  // A null or differently typed overlay item makes the cast yield null, which reads as no result.
  auto* overlays = qobject_cast<game_scene::views::SceneStatusOverlays*>(screen->tablePresenter()->statusOverlays());
  return overlays != nullptr ? overlays->resultText() : QString();
}

QString shownReason(StandinProgram& program) {
  QQuickItem* card = program.findShown(QStringLiteral("game-scene-game-over-card"));
  // The search starts at the card, so an item of the same name elsewhere in the window is not
  // picked up; a hidden reason counts as none.
  const auto* reason = card != nullptr ? card->findChild<QQuickItem*>(QStringLiteral("game-scene-game-over-reason")) : nullptr;
  return reason != nullptr && reason->isVisible() ? reason->property("text").toString() : QString();
}

// Whether the player's match history on the stand-in holds the match of `matchId`.
bool keepsTheReplay(StandinProgram& program, const std::string& matchId) {
  // The list is requested anew on each call, so polling can find a replay that is stored only some
  // time after the match ends.
  const auto replays = test::settledOnStandin(program.client().listReplays());
  return std::any_of(replays.begin(), replays.end(), [&](const auto& replay) { return replay.matchId == matchId; });
}

// The top bar's Home in a match under way asks to concede, as the back button does; Cancel
// keeps the match. Conceding takes Ada home once the stand-in ended the match; Rook and
// Lark, watching, see who won and why, and both players keep the match's replay.
TEST_F(OnlineMatchLeavingEndToEnd, HomeInAMatchUnderWayConcedesItForEveryoneAndBothPlayersKeepTheReplay) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
  // Ada's client has to load its social data first: the request id answered below is read from
  // there.
  test::settledOnStandin(ada.client().listSocial());
  ASSERT_FALSE(ada.client().social().incomingRequests.empty());
  test::settledOnStandin(ada.client().respondFriendRequest(true, ada.client().social().incomingRequests[0].requestId));
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::waitForLobby(lark));
  lark.clickOnceSettled("home-nav-friends");
  ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));
  const auto matchId = ada.client().snapshot()->view.matchId;

  ada.clickOnceSettled("game-scene-menu-home");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-confirm-concede-exit"); }))
      << "Home asks first; the match page " << (ada.shows("online-game-scene-page") ? "is" : "is not") << " shown";
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_match_home_asks_to_concede.png"));
  ada.clickOnceSettled("game-scene-confirmation-cancel");
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-confirmation"); }));
  // Leaves time for an unwanted page change to happen; checked at once, the page could still be
  // showing just before it went.
  QTest::qWait(300);
  EXPECT_TRUE(ada.shows("online-game-scene-page")) << "Cancel keeps the match";
  EXPECT_EQ(rook.client().snapshot()->view.status, engine::GameStatus::inProgress);

  ada.clickOnceSettled("game-scene-menu-home");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-confirm-concede-exit"); }));
  ada.clickOnceSettled("game-scene-confirm-concede-exit");
  // Both conditions are needed, as the match page disappearing does not by itself show that the
  // home screen was reached.
  ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("online-game-scene-page") && ada.shows("battle-play"); }, 20'000))
      << "Ada goes home once the match is over";
  ASSERT_TRUE(test::waitUntil([&] { return shownResult(rook) == "You Win"; }, 20'000))
      << "Rook's screen shows \"" << shownResult(rook).toStdString() << "\"; the dock holds "
      << test::dockLabels(rook).toStdString();
  // The wording depends on the viewer: Rook reads "You Win", while Lark, who does not play, reads
  // the winner's name.
  ASSERT_TRUE(test::waitUntil([&] { return shownResult(lark) == "Rook wins"; }, 20'000)) << lark.errors.join("\n").toStdString();
  EXPECT_EQ(shownReason(lark), "Ada conceded.");
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_match_home_opponent_result.png"));
  for (auto* player : {&ada, &rook}) {
    EXPECT_TRUE(test::waitUntil([&] { return keepsTheReplay(*player, matchId); }, 20'000))
        << player->window().title().toStdString() << " keeps the replay";
  }
  for (auto* program : {&ada, &rook, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

}  // namespace online_match_leaving_end_to_end_test
}  // namespace zelk::online
