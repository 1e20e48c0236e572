// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_status_overlays.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include "localization/application_localization_controller.h"
#include "support/french_catalogue.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"

namespace zelk::online::game_scene::views {
namespace scene_status_overlays_test {

// A finished match seen by "me", named Ada, against "rival", named Rook. The winner is given as a
// player id, and no winner means a draw.
SceneViewModel finished(std::optional<std::string> winner) {
  SceneViewModel model;
  model.viewerPlayerId = "me";
  model.self.playerId = "me";
  model.self.displayName = "Ada";
  model.opponent.playerId = "rival";
  model.opponent.displayName = "Rook";
  model.status = engine::GameStatus::finished;
  model.winnerPlayerId = std::move(winner);
  return model;
}

// The rival's change goes in first, so a lookup that took the first entry instead of matching the
// id would return 1 to 2 and fail. Passing another playerId gives a result in which "me" has no
// entry at all.
protocol::OnlineRankedGameResult rankedResult(std::int64_t before, std::int64_t after, std::string playerId = "me") {
  protocol::OnlineRankedGameResult result;
  result.ratingChanges.push_back({.playerId = "rival", .bountyBefore = 1, .bountyAfter = 2});
  result.ratingChanges.push_back({.playerId = std::move(playerId), .bountyBefore = before, .bountyAfter = after});
  return result;
}

// The same model reads differently by the last argument: a player is told of winning or losing, a
// spectator gets the winner's display name. "rival" is thus "You Lose" for the player and "Rook
// wins" for a spectator, while a draw reads the same for both.
TEST(SceneGameOverResult, ReadsTheWinnerAgainstTheViewer) {
  EXPECT_EQ(gameOverResultText(finished("me")), "You Win");
  EXPECT_EQ(gameOverResultText(finished("rival")), "You Lose");
  EXPECT_EQ(gameOverResultText(finished(std::nullopt)), "Draw");
  // A spectator watches "me" play, but is no player of the match.
  EXPECT_EQ(gameOverResultText(finished("me"), true), "Ada wins");
  EXPECT_EQ(gameOverResultText(finished("rival"), true), "Rook wins");
  EXPECT_EQ(gameOverResultText(finished(std::nullopt), true), "Draw");
}

// The bounty is the value after the match; the change shows both values and the signed difference,
// so 15000 to 15200 ends in +200. An unchanged bounty still carries a plus sign, and the last row
// needs two grouping commas in one number.
TEST(SceneGameOverResult, WritesTheViewersBountyChange) {
  struct Case {
    std::int64_t before, after;
    const char* bounty;
    const char* change;
  };
  const Case cases[] = {{15000, 15200, "15,200 Pennicks", "15,000 \u2192 15,200 (+200)"},
                        {15200, 15000, "15,000 Pennicks", "15,200 \u2192 15,000 (-200)"},
                        {15000, 15000, "15,000 Pennicks", "15,000 \u2192 15,000 (+0)"},
                        {100000000, 101600000, "101,600,000 Pennicks", "100,000,000 \u2192 101,600,000 (+1,600,000)"}};
  for (const Case& c : cases) {
    const auto change = sceneViewerRatingChange(rankedResult(c.before, c.after), "me");
    // The optional is dereferenced below, so a missing change has to stop the test here.
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(sceneBountyText(*change), c.bounty);
    EXPECT_EQ(sceneBountyChangeText(*change), c.change);
  }
  // There is no change to show when the result has no entry for the viewer, nor when there is no
  // ranked result.
  EXPECT_EQ(sceneViewerRatingChange(rankedResult(1, 2, "someone"), "me"), std::nullopt);
  EXPECT_EQ(sceneViewerRatingChange(std::nullopt, "me"), std::nullopt);
}

// Either flag alone hides the result of a finished match, and a running match shows none even with
// both flags off.
TEST(SceneGameOverResult, IsShownOnlyForAFinishedMatchOutsideReplaysAndTraining) {
  SceneViewModel running = finished("me");
  running.status = engine::GameStatus::inProgress;
  EXPECT_TRUE(showsGameOverResult(finished("me"), false, false));
  EXPECT_FALSE(showsGameOverResult(finished("me"), true, false));
  EXPECT_FALSE(showsGameOverResult(finished("me"), false, true));
  EXPECT_FALSE(showsGameOverResult(running, false, false));
}

// Spectators are counted per player watched. For "me" the split is 1 against 2 + 3 = 5; without a
// viewer nobody's spectators are the viewer's own, so all 6 fall on the other side. An empty map
// leaves nothing to show.
TEST(SceneSpectatorCounts, SplitsTheViewersSpectatorsFromEveryoneElses) {
  protocol::OnlineCountMap counts;
  counts = counts.set("me", 1).set("rival", 2).set("third", 3);
  EXPECT_EQ(sceneSpectatorCounts(counts, std::string("me")), (SceneSpectatorCounts{1, 5}));
  EXPECT_EQ(sceneSpectatorCounts(counts, std::nullopt), (SceneSpectatorCounts{0, 6}));
  EXPECT_FALSE(sceneSpectatorCounts({}, std::string("me")).shown());
}

// The overlays property is required, so each scene built from this page must be given one. The
// first spectator count follows the overlays, while the second has a fixed count of 2 for the
// others and none of its own, which gives the half-filled look whatever the input is.
const QByteArray overlaysPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#1d3b2a"
    required property SceneStatusOverlays overlays
    SceneGameOverResult { anchors.fill: parent; overlays: page.overlays }
    SceneRoomClosedOverlay { visible: page.overlays.roomClosed; anchors.fill: parent; anchors.topMargin: 200 }
    SceneSpectatorCount {
        objectName: "both"
        x: 10; y: 10
        visible: page.overlays.spectatorCountShown
        ownSpectatorCount: page.overlays.ownSpectatorCount
        otherSpectatorCount: page.overlays.otherSpectatorCount
    }
    SceneSpectatorCount { objectName: "others"; x: 300; y: 10; otherSpectatorCount: 2 }
}
)";

// A name that was not found counts as hidden, just like an invisible item. isVisible is also false
// when a parent is hidden, so children of a hidden card need no check of their own.
bool shown(QQuickItem* item) { return item != nullptr && item->isVisible(); }

TEST(SceneStatusOverlayViews, DrawTheRankedResultTheNoticeAndTheSpectators) {
  // Passed to QML by pointer below, so it is declared before the scene and outlives the bindings
  // that read it.
  SceneStatusOverlays overlays;
  protocol::OnlineRoomView room;
  room.closed = true;
  // One spectator on each side, so that both numbers and the separator between them have a reason
  // to appear.
  room.spectatorCountsByPlayerId = protocol::OnlineCountMap().set("me", 1).set("rival", 1);
  overlays.setInput({.viewModel = finished("me"),
                     .rankedResult = rankedResult(15000, 15200),
                     .room = room,
                     .sessionPlayerId = std::string("me")});
  test::QuickScene scene(overlaysPage, {480, 320}, {{"overlays", QVariant::fromValue(&overlays)}});

  EXPECT_EQ(scene.find("game-scene-game-over-result")->property("text").toString(), "You Win");
  EXPECT_EQ(scene.find("game-scene-game-over-bounty")->property("text").toString(), "15,200 Pennicks");
  EXPECT_EQ(scene.find("game-scene-game-over-bounty-change")->property("text").toString(),
            QString::fromUtf8("15,000 \u2192 15,200 (+200)"));
  EXPECT_TRUE(shown(scene.find("game-scene-room-closed")));

  auto* both = scene.find("both");
  EXPECT_EQ(both->height(), 48);
  auto* own = both->findChild<QQuickItem*>("game-scene-spectator-count-own");
  EXPECT_TRUE(shown(own));
  // The two numbers are told apart by colour: blue for the viewer's own spectators, red for the
  // others.
  EXPECT_EQ(own->property("color").value<QColor>(), QColor("#2196F3"));
  EXPECT_TRUE(shown(both->findChild<QQuickItem*>("game-scene-spectator-count-separator")));
  auto* others = scene.find("others");
  // With no spectators of the viewer's own, the first number goes and takes the separator with it,
  // leaving the other number alone.
  EXPECT_FALSE(shown(others->findChild<QQuickItem*>("game-scene-spectator-count-own")));
  EXPECT_FALSE(shown(others->findChild<QQuickItem*>("game-scene-spectator-count-separator")));
  auto* red = others->findChild<QQuickItem*>("game-scene-spectator-count-other");
  EXPECT_EQ(red->property("text").toString(), "2");
  EXPECT_EQ(red->property("color").value<QColor>(), QColor("#F44336"));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-status-overlays.png"));

  // Training rooms and replays show no result card.
  overlays.setInput({.viewModel = finished("me"), .rankedResult = rankedResult(1, 2), .trainingRoom = true});
  // Each setInput replaces the whole input. This one names no room, so the closed notice and the
  // spectator count go away together with the card, although the match is finished and has a
  // ranked result.
  EXPECT_FALSE(shown(scene.find("game-scene-game-over-card")));
  EXPECT_FALSE(shown(scene.find("game-scene-room-closed")));
  EXPECT_FALSE(shown(scene.find("both")));
  overlays.setInput({.viewModel = finished(std::nullopt), .replayHidesResult = true});
  EXPECT_FALSE(overlays.resultShown());
  // Without a ranked result the outcome still reads, but there is no bounty to put beside it.
  overlays.setInput({.viewModel = finished(std::nullopt)});
  EXPECT_EQ(overlays.resultText(), "Draw");
  EXPECT_FALSE(overlays.bountyShown());
}

// The card reads in the current language, with the winner's name as it stands.
TEST(SceneStatusOverlayViews, ASpectatorReadsWhoWonInFrench) {
  // The English text is the lookup key and {name} is filled in afterwards, so "{name} wins" with
  // Rook gives "Victoire de Rook". Only the two texts this test reads are listed.
  test::FrenchCatalogue french(R"({"You Win":{"fr":"Victoire"},"{name} wins":{"fr":"Victoire de {name}"}})");
  SceneStatusOverlays overlays;
  overlays.setInput({.viewModel = finished("rival"), .spectator = true});
  test::QuickScene scene(overlaysPage, {480, 320}, {{"overlays", QVariant::fromValue(&overlays)}});
  auto* result = scene.find("game-scene-game-over-result");
  EXPECT_EQ(result->property("text").toString(), "Victoire de Rook");
  // The scene stays as built: the new input alone has to move the text from the spectator's
  // wording to the player's, through the binding. Leaving out the spectator flag puts it back to
  // its default.
  overlays.setInput({.viewModel = finished("me")});
  EXPECT_EQ(result->property("text").toString(), "Victoire");
}

// In French the card reads in French and its numbers are grouped the French way.
TEST(SceneStatusOverlayViews, ThePlayersRankedResultReadsInFrench) {
  // Reads the shipped catalogue instead of one written for the test, so the French expected below
  // has to change along with the wording in that catalogue.
  ApplicationLocalizationController french(
      LocalizationControllerOptions{.catalogPath = shippedTextCatalogPath, .cacheDirectory = QString()});
  (void)french.setLanguage(QStringLiteral("fr"));
  SceneStatusOverlays overlays;
  // The viewer lost and the bounty fell from 101600000 to 100000000, so the difference is -1600000
  // and its minus sign is tested with grouped digits.
  overlays.setInput({.viewModel = finished("rival"), .rankedResult = rankedResult(101600000, 100000000)});
  test::QuickScene scene(overlaysPage, {480, 320}, {{"overlays", QVariant::fromValue(&overlays)}});
  EXPECT_EQ(scene.find("game-scene-game-over-result")->property("text").toString(), QString::fromUtf8("Défaite"));
  // The groups are parted by a no-break space, U+00A0. A plain space looks the same in an editor
  // but would fail the comparison.
  EXPECT_EQ(scene.find("game-scene-game-over-bounty")->property("text").toString(),
            QString::fromUtf8("100\u00A0000\u00A0000 Pennicks"));
  EXPECT_EQ(scene.find("game-scene-game-over-bounty-change")->property("text").toString(),
            QString::fromUtf8("101\u00A0600\u00A0000 \u2192 100\u00A0000\u00A0000 (-1\u00A0600\u00A0000)"));
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-status-overlays-french.png"));
  overlays.setInput({.viewModel = finished("me")});
  EXPECT_EQ(scene.find("game-scene-game-over-result")->property("text").toString(), QString::fromUtf8("Victoire"));
  french.dispose();
}

// A match a player stayed away from, or whose clock ran out, says so under its result, to
// both players and in French, and so does a concession. A match played to its end reads the
// result alone.
TEST(SceneStatusOverlayViews, AMatchEndedByAbsenceAClockOrAConcessionSaysWhyInEnglishAndFrench) {
  using protocol::OnlineRankedEndReason;
  // The reason speaks of the loser: with "me" as winner it is the rival who stayed away or ran out
  // of time. Players read "you" or "your opponent", spectators read the name, but a concession
  // names the rival even to the player who won. Both kinds of timeout share one text. The last
  // three rows give no text: a normal end, no reason, and a concession without a winner.
  const struct {
    const char* winner;
    std::optional<OnlineRankedEndReason> reason;
    bool spectator;
    const char* english;
    const char* french;
  } cases[] = {
      {"me", OnlineRankedEndReason::disconnected, false, "Your opponent stayed away.",
       "Votre adversaire n'est pas revenu à temps."},
      {"rival", OnlineRankedEndReason::disconnected, false, "You stayed away too long.",
       "Vous êtes resté absent trop longtemps."},
      {"me", OnlineRankedEndReason::clockTimeout, false, "Your opponent's time ran out.",
       "Le temps de votre adversaire est écoulé."},
      {"rival", OnlineRankedEndReason::setupTimeout, false, "Your time ran out.", "Votre temps est écoulé."},
      {"me", OnlineRankedEndReason::disconnected, true, "Rook stayed away too long.",
       "Rook est resté absent trop longtemps."},
      {"rival", OnlineRankedEndReason::concede, true, "Ada conceded.", "Ada a abandonné."},
      {"rival", OnlineRankedEndReason::clockTimeout, true, "Ada's time ran out.", "Le temps d'Ada est écoulé."},
      {"me", OnlineRankedEndReason::setupTimeout, true, "Rook's time ran out.", "Le temps de Rook est écoulé."},
      {"me", OnlineRankedEndReason::concede, false, "Rook conceded.", "Rook a abandonné."},
      {"rival", OnlineRankedEndReason::concede, false, "You conceded.", "Vous avez abandonné."},
      {"me", OnlineRankedEndReason::normal, true, "", ""},
      {"me", std::nullopt, true, "", ""},
      {nullptr, OnlineRankedEndReason::concede, true, "", ""},
  };
  // gameOverReasonText takes no language, so the English pass has to run before the controller
  // below switches to French.
  for (const auto& entry : cases) {
    // A std::string cannot be built from a null pointer, so the row without a winner is turned
    // into an empty optional first.
    const auto winner = entry.winner != nullptr ? std::optional<std::string>(entry.winner) : std::nullopt;
    EXPECT_EQ(gameOverReasonText(finished(winner), entry.reason, entry.spectator), entry.english) << entry.english;
  }
  ApplicationLocalizationController french(
      LocalizationControllerOptions{.catalogPath = shippedTextCatalogPath, .cacheDirectory = QString()});
  (void)french.setLanguage(QStringLiteral("fr"));
  SceneStatusOverlays overlays;
  test::QuickScene scene(overlaysPage, {480, 320}, {{"overlays", QVariant::fromValue(&overlays)}});
  for (const auto& entry : cases) {
    // Skipping the rows without text also keeps the null winner from reaching finished() below,
    // where a string would be built from it.
    if (*entry.english == '\0') continue;
    overlays.setInput({.viewModel = finished(entry.winner), .endReason = entry.reason, .spectator = entry.spectator});
    EXPECT_EQ(scene.find("game-scene-game-over-reason")->property("text").toString(), QString::fromUtf8(entry.french))
        << entry.english;
  }
  french.dispose();
}

// The view is created with no properties set, so its waiting text must not depend on any input.
TEST(SceneStatusOverlayViews, TheLoadingViewWaitsForTheSnapshot) {
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nSceneLoadingView {}\n", {300, 200});
  EXPECT_EQ(scene.find("game-scene-loading")->property("text").toString(), "Waiting for the match snapshot.");
}

}  // namespace scene_status_overlays_test
}  // namespace zelk::online::game_scene::views
