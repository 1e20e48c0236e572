#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "localization/number_texts.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"

namespace zelk::online {
namespace online_invited_and_ranked_match_end_to_end_test {

using test::dockEntry;
using test::dockLabels;
using test::matchScreen;
using test::StandinProgram;

// Legal in Extra with the whole pool: fifty copies of a Black card the copy limit leaves free.
const protocol::OnlineSavedDeck keelDeck{.id = "ranked-1", .name = "Keel", .leaderId = "TW05-001",
                                         .cards = {{"TW01-075", 50}}, .libraryOrder = std::nullopt};

void befriend(OnlineGameClient& asking, OnlineGameClient& answering, const std::string& username) {
  test::settledOnStandin(asking.sendFriendRequest(username));
  test::settledOnStandin(answering.listSocial());
  test::settledOnStandin(answering.respondFriendRequest(true, answering.social().incomingRequests.at(0).requestId));
  test::settledOnStandin(asking.listSocial());
}

// The stand-in paints the whole pool's pictures once before it hands out their manifest,
// which takes longer on a busy machine than a program waits for a manifest; the players
// of a stand-in that has just started come later than that.
bool cardPicturesPainted(const test::StandinServer& server) {
  QNetworkAccessManager network;
  QNetworkRequest request(test::StandinServer::httpsUrl(server.contentPort(), QStringLiteral("/assets/cards/manifest.json")));
  request.setSslConfiguration(test::StandinServer::trustedTls());
  request.setTransferTimeout(180'000);
  QNetworkReply* reply = network.get(request);
  const bool finished = test::waitUntil([&] { return reply->isFinished(); }, 180'000);
  const bool served = finished && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
  reply->deleteLater();
  return served;
}

// The pool's pictures are installed in a data folder of the test's own, not in the one
// the other tests of the process, and those running beside it, install their few into.
class OwnDataFolder {
 public:
  OwnDataFolder() : previous_(qgetenv("XDG_DATA_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", folder_.path().toLocal8Bit());
  }
  ~OwnDataFolder() {
    if (hadPrevious_) {
      qputenv("XDG_DATA_HOME", previous_);
    } else {
      qunsetenv("XDG_DATA_HOME");
    }
  }
  OwnDataFolder(const OwnDataFolder&) = delete;
  OwnDataFolder& operator=(const OwnDataFolder&) = delete;

 private:
  QTemporaryDir folder_;
  QByteArray previous_;
  bool hadPrevious_;
};

// The lobby of a program that has installed the whole pool's pictures.
void waitForPoolLobby(StandinProgram& program) {
  const bool lobby = test::waitUntil([&] { return program.shows("battle-play"); }, 90'000);
  if (!lobby) static_cast<void>(test::saveScreenshot(program.grab(), "online_invited_ranked_no_lobby.png"));
  ASSERT_TRUE(lobby) << "the lobby is shown; " << program.errors.join("\n").toStdString();
}

// A first match tells where the menus are; the table takes clicks once the notice is gone.
void confirmGestureNotice(StandinProgram& program) {
  program.clickOnceSettled("first-game-gesture-notice-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return !program.shows("first-game-gesture-notice"); }, 15'000));
}

// Waits until the player is offered their opening hand and keeps it.
void keepOpeningHand(StandinProgram& program) {
  const bool offered = test::waitUntil([&] { return !dockEntry(program, "Keep").isEmpty(); }, 30'000);
  if (!offered) static_cast<void>(test::saveScreenshot(program.grab(), "online_invited_ranked_no_keep.png"));
  ASSERT_TRUE(offered) << "the opening hand is offered; the dock holds: " << dockLabels(program).toStdString();
  program.clickOnceSettled(dockEntry(program, "Keep"));
  const bool kept = test::waitUntil([&] { return dockEntry(program, "Keep").isEmpty(); }, 15'000);
  if (!kept) static_cast<void>(test::saveScreenshot(program.grab(), "online_invited_ranked_not_kept.png"));
  ASSERT_TRUE(kept) << "a kept hand leaves the dock: " << dockLabels(program).toStdString();
}

QString shownText(StandinProgram& program, const QString& objectName) {
  QQuickItem* item = program.findShown(objectName);
  return item != nullptr ? item->property("text").toString() : QString();
}

// "m:ss" in seconds, or -1 for anything else.
int clockSeconds(const QString& text) {
  const auto parts = text.split(':');
  bool minutesRead = false;
  bool secondsRead = false;
  const int minutes = parts.size() == 2 ? parts[0].toInt(&minutesRead) : 0;
  const int seconds = parts.size() == 2 ? parts[1].toInt(&secondsRead) : 0;
  return minutesRead && secondsRead && parts[1].size() == 2 ? minutes * 60 + seconds : -1;
}

// Ada invites her friend Rook from the friends page; Rook accepts in the conversation,
// and both are taken from their home screens into the match, where only Ada, who sent
// the invitation, chooses who starts.
TEST(OnlineInvitedMatchEndToEnd, AnAcceptedInvitationTakesBothFriendsIntoTheMatchAndTheInviterChoosesWhoStarts) {
  test::StandinServer server;
  server.start();
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  befriend(ada.client(), rook.client(), "Rook");
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ada.clickOnceSettled("home-nav-friends");
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("friends-friend-" + rookId); }, 15'000));
  ada.clickOnceSettled("friends-friend-" + rookId);
  ada.clickOnceSettled("friends-chat-primary-action");
  ada.clickOnceSettled("friends-chat-invite-game");

  ASSERT_TRUE(test::waitUntil([&] { return rook.client().incomingGameInvites().size() == 1; }, 15'000));
  const auto inviteId = QString::fromStdString(rook.client().incomingGameInvites()[0].inviteId);
  // Rook is told in a banner over the lobby, and answers in his conversation with Ada.
  EXPECT_TRUE(test::waitUntil([&] { return rook.shows("incoming-battle-invite-accept"); }, 15'000));
  rook.clickOnceSettled("home-nav-friends");
  const auto adaId = QString::fromStdString(ada.client().account()->accountId);
  rook.clickOnceSettled("friends-friend-" + adaId);
  const QString accept = "friends-game-invite-accept-" + inviteId;
  const bool offered = test::waitUntil([&] { return rook.shows(accept); }, 15'000);
  if (!offered) static_cast<void>(test::saveScreenshot(rook.grab(), "online_invited_no_accept.png"));
  ASSERT_TRUE(offered) << "Rook's conversation with Ada shows the invitation";
  QTest::qWait(300);
  EXPECT_FALSE(ada.shows("online-game-scene-page")) << "an invitation not yet answered opens no match";
  rook.clickOnceSettled(accept);

  for (auto* program : {&ada, &rook}) {
    const bool seated = test::waitUntil([&] { return program->shows("game-scene-room-table"); }, 20'000);
    if (!seated) static_cast<void>(test::saveScreenshot(program->grab(), "online_invited_no_room_table.png"));
    ASSERT_TRUE(seated) << "the match page is pushed over the home screen";
    EXPECT_NE(program->find("home-page-friends"), nullptr) << "the home screen lives on under the match page";
  }
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(confirmGestureNotice(*program));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-choose-first"); }, 15'000));
  EXPECT_TRUE(ada.shows("game-scene-choose-second"));
  EXPECT_FALSE(rook.shows("game-scene-choose-first")) << "the invited player waits for the inviter's choice";
  EXPECT_FALSE(rook.shows("game-scene-choose-second"));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_invited_room_table_host.png"));

  ada.clickOnceSettled("game-scene-choose-first");
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(keepOpeningHand(*program));
  const bool adaStarts = test::waitUntil([&] { return !dockEntry(ada, "Add 1 DON").isEmpty(); }, 20'000);
  EXPECT_TRUE(adaStarts) << "Ada chose to go first: " << dockLabels(ada).toStdString();
  EXPECT_TRUE(dockEntry(rook, "Add 1 DON").isEmpty()) << "Rook waits: " << dockLabels(rook).toStdString();
  QTest::qWait(500);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_invited_match_table.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// Ada and Rook join the Extra queue from their lobbies; the stand-in pairs them and both
// reach the match with both clocks shown, the player on the clock counting down. Nobody
// acts after the opening hands, so that player's time runs out and both screens show the
// end of the match. The series goes on to a second game, whose first player the loser
// chooses, and ends when the winner of the first wins it too.
TEST(OnlineRankedMatchEndToEnd, ARankedPairingShowsBothClocksAndTheClockThatRunsOutEndsTheMatchOnBothScreens) {
  constexpr int clockSecondsEach = 20;
  const OwnDataFolder dataFolder;
  test::StandinServer server;
  server.start({"--card-catalog", "pool", "--ranked-clock-seconds", QString::number(clockSecondsEach)});
  ASSERT_TRUE(cardPicturesPainted(server));
  // Programs of one user share the folder of installed card pictures: the second starts
  // once the first has installed them.
  StandinProgram ada(server, "Ada", {keelDeck});
  ASSERT_NO_FATAL_FAILURE(waitForPoolLobby(ada));
  StandinProgram rook(server, "Rook", {keelDeck});
  ASSERT_NO_FATAL_FAILURE(waitForPoolLobby(rook));
  // Lark, Ada's friend, watches the match.
  StandinProgram lark(server, "Lark", {});
  ASSERT_NO_FATAL_FAILURE(waitForPoolLobby(lark));
  befriend(lark.client(), ada.client(), "Ada");
  for (auto* program : {&ada, &rook}) {
    ASSERT_NO_FATAL_FAILURE(test::chooseMode(*program, "extra"));
    program->clickOnceSettled("battle-play");
    if (program == &ada) {
      const bool searching = test::waitUntil([&] { return ada.client().rankedQueue().searching; }, 15'000);
      if (!searching) static_cast<void>(test::saveScreenshot(ada.grab(), "online_ranked_not_searching.png"));
      ASSERT_TRUE(searching) << ada.errors.join("\n").toStdString();
    }
  }

  for (auto* program : {&ada, &rook}) {
    const bool seated = test::waitUntil([&] { return matchScreen(*program) != nullptr; }, 20'000);
    if (!seated) static_cast<void>(test::saveScreenshot(program->grab(), "online_ranked_no_match.png"));
    ASSERT_TRUE(seated) << "the pairing pushes the match page: " << program->errors.join("\n").toStdString();
  }
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(confirmGestureNotice(*program));
  lark.clickOnceSettled("home-nav-friends");
  ASSERT_NO_FATAL_FAILURE(test::watchFromTheFriendsPage(ada, lark));
  const std::array ids{QString::fromStdString(ada.client().account()->accountId),
                       QString::fromStdString(rook.client().account()->accountId)};
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-match-timer"); }, 20'000))
        << "a ranked match shows its clock strip";
    for (const auto& id : ids) {
      EXPECT_TRUE(test::waitUntil([&] { return clockSeconds(shownText(*program, "game-scene-match-timer-value-" + id)) >= 0; }))
          << "both clocks show a time: " << shownText(*program, "game-scene-match-timer-value-" + id).toStdString();
    }
  }

  // The first player decides on the opening hand first.
  const bool adaFirst = ada.client().room()->firstPlayerId == ids[0].toStdString();
  auto& first = adaFirst ? ada : rook;
  auto& second = adaFirst ? rook : ada;
  for (auto* program : {&first, &second}) ASSERT_NO_FATAL_FAILURE(keepOpeningHand(*program));
  const QString onTheClock = "game-scene-match-timer-value-" + QString::fromStdString(*first.client().room()->firstPlayerId);
  const QString waiting = "game-scene-match-timer-value-" + QString::fromStdString(second.client().account()->accountId);
  ASSERT_TRUE(test::waitUntil([&] { return !dockEntry(first, "Add 1 DON").isEmpty(); }, 20'000))
      << "the first player's turn starts: " << dockLabels(first).toStdString();
  const int before = clockSeconds(shownText(second, onTheClock));
  QTest::qWait(2'500);
  const int later = clockSeconds(shownText(second, onTheClock));
  EXPECT_GT(before, 0);
  EXPECT_LE(before, clockSecondsEach);
  EXPECT_LT(later, before) << "the opponent's screen counts the player on the clock down";
  EXPECT_EQ(clockSeconds(shownText(first, waiting)), clockSecondsEach) << "the waiting player's clock stands still";
  EXPECT_TRUE(test::saveScreenshot(first.grab(), "online_ranked_clocks.png"));

  // Both screens end the match: each offers the way home, and both clocks stand still
  // with the spent one at 0:00, also once the screen has turned to the match's replay.
  for (auto* program : {&first, &second}) {
    const bool ended = test::waitUntil([&] { return !dockEntry(*program, "Back to Home").isEmpty(); }, (clockSecondsEach + 15) * 1'000);
    if (!ended) static_cast<void>(test::saveScreenshot(program->grab(), "online_ranked_no_end.png"));
    ASSERT_TRUE(ended) << "the clock that ran out ends the match: " << dockLabels(*program).toStdString();
  }
  const auto result = first.client().snapshot()->rankedResult;
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->reason, protocol::OnlineRankedEndReason::clockTimeout);
  EXPECT_EQ(result->winnerPlayerId, second.client().account()->accountId);
  QTest::qWait(1'500);
  for (auto* program : {&first, &second}) {
    EXPECT_TRUE(test::waitUntil([&] { return clockSeconds(shownText(*program, onTheClock)) == 0; }, 5'000))
        << "the spent clock shows 0:00: " << shownText(*program, onTheClock).toStdString();
    const auto left = shownText(*program, waiting);
    EXPECT_GT(clockSeconds(left), 0) << left.toStdString();
    QTest::qWait(1'200);
    EXPECT_EQ(shownText(*program, waiting), left) << "a finished match's clock stands still";
  }
  // The result stands over the replay with each player's own bounty change.
  for (auto* program : {&first, &second}) {
    const auto& self = program->client().account()->accountId;
    const auto change = std::ranges::find(result->ratingChanges, self, &protocol::OnlineRankedRatingChange::playerId);
    ASSERT_NE(change, result->ratingChanges.end()) << "the ranked result rates both players";
    EXPECT_TRUE(program->shows("game-scene-game-over-card"));
    EXPECT_EQ(shownText(*program, "game-scene-game-over-bounty"), groupedNumber(change->bountyAfter) + " Pennicks");
    EXPECT_TRUE(shownText(*program, "game-scene-game-over-bounty-change").startsWith(groupedNumber(change->bountyBefore) + " \u2192 "))
        << shownText(*program, "game-scene-game-over-bounty-change").toStdString();
    // A leader's first ranked game starts from the bounty every view gave it before: none, 0.
    EXPECT_EQ(change->bountyBefore, 0);
    EXPECT_EQ(change->gamesBefore, 0);
    // The lobby's board is read again with the game's result: the new bounty has its real place.
    const bool placed = test::waitUntil([&] {
      const auto& board = program->client().rankedLeaderboard();
      return board && std::ranges::any_of(board->selfEntries, [&](const auto& entry) {
               return entry.leaderId == change->leaderId && entry.bounty == change->bountyAfter && entry.position > 0;
             });
    });
    EXPECT_TRUE(placed) << "the board held after the game lists the player's new bounty with its position";
  }
  // Each says why the match ended: the clock that ran out, the watcher's too.
  EXPECT_EQ(shownText(first, "game-scene-game-over-reason"), "Your time ran out.");
  EXPECT_EQ(shownText(second, "game-scene-game-over-reason"), "Your opponent's time ran out.");
  const QString firstName = adaFirst ? QStringLiteral("Ada") : QStringLiteral("Rook");
  EXPECT_TRUE(test::waitUntil([&] { return shownText(lark, "game-scene-game-over-reason") == firstName + "'s time ran out."; }))
      << "\"" << shownText(lark, "game-scene-game-over-reason").toStdString() << "\"";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(second.grab(), "online_ranked_clock_ran_out.png"));
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "online_ranked_clock_ran_out_watcher.png"));
  lark.clickOnceSettled("game-scene-menu-home");
  ASSERT_TRUE(test::waitUntil([&] { return !lark.shows("game-scene-board-self"); }, 15'000));

  // One win is no series: both ask for the next game, and the loser of the first one
  // chooses who starts it; the winner waits.
  for (auto* program : {&first, &second}) program->clickOnceSettled(dockEntry(*program, "Rematch"));
  const bool choosing = test::waitUntil([&] { return first.shows("game-scene-choose-first"); }, 20'000);
  if (!choosing) static_cast<void>(test::saveScreenshot(first.grab(), "online_ranked_no_second_game.png"));
  ASSERT_TRUE(choosing) << "the loser chooses: " << dockLabels(first).toStdString();
  EXPECT_FALSE(second.shows("game-scene-choose-first"));
  EXPECT_EQ(second.client().room()->rankedSeries->firstPlayerChooserId, first.client().account()->accountId);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(second.grab(), "online_ranked_second_game_chooser_waits.png"));
  first.clickOnceSettled("game-scene-choose-first");
  for (auto* program : {&first, &second}) ASSERT_NO_FATAL_FAILURE(keepOpeningHand(*program));

  // The loser concedes the second game: the other has won twice, the series is over, and
  // both are offered only the way home.
  first.clickOnceSettled("game-scene-menu-button");
  first.clickOnceSettled("game-scene-menu-concede");
  first.clickOnceSettled("game-scene-confirm-concede");
  for (auto* program : {&first, &second}) {
    const bool over = test::waitUntil(
        [&] { return program->client().room()->rankedSeries &&
                     dockLabels(*program) == "Back to Home" && !dockEntry(*program, "Back to Home").isEmpty(); },
        30'000);
    if (!over) static_cast<void>(test::saveScreenshot(program->grab(), "online_ranked_series_not_over.png"));
    ASSERT_TRUE(over) << "the dock holds: " << dockLabels(*program).toStdString();
  }
  const auto* wins = second.client().room()->rankedSeries->winsByPlayerId.find(second.client().account()->accountId);
  ASSERT_NE(wins, nullptr);
  EXPECT_EQ(*wins, 2);
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(first.grab(), "online_ranked_series_over.png"));

  // Home again, each lobby's leaderboard lists the player once, at the real place of the
  // bounty the series left, and the poster's leader is rated with that bounty.
  for (auto* program : {&first, &second}) {
    program->clickOnceSettled(dockEntry(*program, "Back to Home"));
    ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
    // Wide enough for the lobby's side panels rather than its compact rail.
    program->window().resize(1600, 800);
    const auto name = QString::fromStdString(program->client().account()->publicName());
    const auto rating = [&] {
      return program->client().rankedProfile().ratingFor(protocol::OnlineRankedFormat::extra, keelDeck.leaderId);
    };
    ASSERT_TRUE(test::waitUntil([&] { return rating() && rating()->games == 2; }, 10'000));
    QStringList listed;
    const bool once = test::waitUntil([&] {
      listed.clear();
      for (const char* prefix : {"battle-leaderboard-row-", "battle-leaderboard-own-"}) {
        for (int i = 0; i < 8; ++i) {
          const QQuickItem* row = program->findShown(prefix + QString::number(i));
          const auto entry = row != nullptr ? row->property("entry").toMap() : QVariantMap{};
          if (entry.value("username").toString() == name) {
            listed << entry.value("positionText").toString() + " " + entry.value("bountyText").toString();
          }
        }
      }
      return listed.size() == 1 && listed[0] != "#-" && !listed[0].startsWith("#- ");
    }, 10'000);
    EXPECT_TRUE(once) << name.toStdString() << " is listed as: " << listed.join(" | ").toStdString();
    const auto& board = program->client().rankedLeaderboard();
    ASSERT_TRUE(board);
    const auto own = std::ranges::find(board->selfEntries, keelDeck.leaderId, &protocol::OnlineRankedLeaderboardEntry::leaderId);
    ASSERT_NE(own, board->selfEntries.end());
    EXPECT_EQ(own->bounty, rating()->bounty) << "the board and the profile give one bounty";
    if (!listed.isEmpty()) {
      EXPECT_TRUE(listed[0].startsWith("#" + QString::number(own->position) + " ")) << listed[0].toStdString();
    }
  }
  QTest::qWait(800);
  EXPECT_TRUE(test::saveScreenshot(second.grab(), "online_ranked_lobby_after_series.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

}  // namespace online_invited_and_ranked_match_end_to_end_test
}  // namespace zelk::online
