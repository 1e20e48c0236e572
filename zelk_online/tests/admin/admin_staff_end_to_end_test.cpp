#include <gtest/gtest.h>

#include "admin/admin_bug_reports_screen.h"
#include "admin/admin_users_screen.h"
#include "game_scene/replay_game_session.h"
#include "game_scene/screen/game_scene_screen_page.h"
#include "online/online_game_client.h"
#include "support/screenshots.h"
#include "support/standin_players.h"
#include "support/standin_programs.h"

#include <QTest>
#include <QVariantMap>

namespace zelk::online::admin {
namespace admin_staff_end_to_end_test {

// The staff sections on the real stand-in: a player's bug report reaches the triage list and
// is taken in hand; the player's profile is changed from the Users section.
class AdminStaffEndToEnd : public ::testing::Test {
 protected:
  // The server has to run before the first sign-up, and the administrator's address is handed over
  // at launch, before that account exists.
  void SetUp() override {
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
    test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
    test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  }

  // Declared first because the scheduler and server are needed to build the clients' dependencies;
  // the clients are also destroyed before both.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
};

TEST_F(AdminStaffEndToEnd, APlayersBugReportIsListedAndTakenInHand) {
  protocol::OnlineBugReportSubmission submission;
  submission.message = "The counter step skipped my turn.";
  submission.gameMode = "normal";
  // Waits for the server's answer, so the report is already accepted when the section asks for its
  // list.
  test::settledOnStandin(rook.submitBugReport(submission));

  AdminBugReportsScreenModel section;
  section.setClient(&ada);
  section.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading() && section.rows().size() == 1; }, 6'000))
      << section.errorText().toStdString();
  const auto row = section.rows()[0].toMap();
  // Only the reporter's name and the category are compared; the text after the second separator is
  // left open.
  EXPECT_TRUE(row.value("subtitle").toString().startsWith(QStringLiteral("Rook · Rules · ")));
  // The selection comes before the edits: status, note and save concern the report chosen here.
  section.select(row.value("reportId").toString());
  section.setEditedStatus(static_cast<int>(protocol::OnlineBugReportStatus::inProgress));
  section.setNote(QStringLiteral("Reproduced on the stand-in."));
  section.save();
  ASSERT_TRUE(test::waitUntil([&] { return !section.notice().isEmpty(); }, 6'000));
  EXPECT_EQ(section.notice(), QStringLiteral("Bug report updated."));
  // The notice may show while the list is being fetched again. The checks below wait for the end
  // of loading, so they prove that the selection and its edits outlast the save.
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading(); }, 6'000));
  EXPECT_TRUE(section.hasSelection());
  EXPECT_EQ(section.selectedStatus(), QStringLiteral("inProgress"));
  EXPECT_EQ(section.note(), QStringLiteral("Reproduced on the stand-in."));

  // The same model with a plain player's client: the client is the one difference, so the refusal
  // depends on the account behind it.
  AdminBugReportsScreenModel player;
  player.setClient(&rook);
  player.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return !player.loading(); }, 6'000));
  EXPECT_FALSE(player.errorText().isEmpty()) << "a player is refused";
  EXPECT_TRUE(player.rows().isEmpty());
}

TEST_F(AdminStaffEndToEnd, TheUsersSectionFindsAnAccountAndChangesItsProfile) {
  AdminUsersScreenModel section;
  section.setClient(&ada);
  section.setActive(true);
  // The page is empty until the first answer, so not loading would not be enough to show that a
  // list has arrived.
  ASSERT_TRUE(test::waitUntil([&] { return section.page().has_value() && !section.loading(); }, 6'000));
  section.setSearchText(QStringLiteral("rook"));
  // At least two accounts are signed up, so a single row shows that the filtered answer has
  // replaced the first page.
  ASSERT_TRUE(test::waitUntil([&] { return section.rows().size() == 1 && !section.loading(); }, 6'000));
  const auto row = section.rows()[0].toMap();
  EXPECT_EQ(row.value("email").toString(), QStringLiteral("rook@example.test"));
  // Profile 1 is the tester, as the notice below confirms.
  section.changeProfile(row.value("accountId").toString(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return !section.notice().isEmpty(); }, 6'000));
  EXPECT_EQ(section.notice(), QStringLiteral("rook@example.test: Tester"));
  // Loads again so that the last check reads the server's list and not the row the model changed
  // after its own request.
  section.load();
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading(); }, 6'000));
  EXPECT_EQ(section.rows()[0].toMap().value("profile").toInt(), 1) << "the stand-in kept the change";
}

// The DON!! in the player's cost area in that view of the match; -1 without the player.
std::int64_t costAreaDon(const engine::PlayerGameView& view, const std::string& playerId) {
  // A player who is present with an empty area gives 0, and a missing one gives -1. Both fail the
  // test for more than zero below, but a failed check for 1 prints which of the two it was.
  for (const auto& player : view.players) {
    if (player.playerId == playerId) return static_cast<std::int64_t>(player.costArea.size());
  }
  return -1;
}

// A report sent in the middle of a match keeps the match as far as it was played: one sent
// during the opening hands has its replay too, and one sent after a DON!! was added shows it.
// The administrator opens it from the program's staff page on the match screen.
TEST(AdminBugReportReplayEndToEnd, AReportsReplayRunsUpToTheMomentOfTheReportAndOpensOnTheMatchScreen) {
  test::StandinServer server;
  server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
  QtEventLoopScheduler scheduler;
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient tom{test::standinClientDependencies(server, scheduler)};
  test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  test::signUpOnStandin(tom, server, "tom@example.test", "Tom");
  const auto room = test::settledOnStandin(
      rook.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  test::settledOnStandin(tom.joinPrivateRoom(*room.privateRoomCode, "starter-st02", ""));
  // Rook's client learns of the guest through the server, so choosing the first player has to wait
  // until the guest is in its room.
  ASSERT_TRUE(test::waitUntil([&] { return rook.room() && rook.room()->guestPlayerId; }));
  rook.chooseFirstPlayer(true);
  // Both snapshots are dereferenced from here on, so neither client may still be without one.
  ASSERT_TRUE(test::waitUntil([&] { return rook.snapshot() && tom.snapshot(); }, 15'000));
  const std::string rookId = *rook.playerId();
  // Reads the room and match at the moment of the call, which ties the report to the match in
  // progress. It may be called only while Rook has both a room and a snapshot. The returned id
  // later finds the report's row and its replay.
  const auto report = [&](const std::string& message) {
    protocol::OnlineBugReportSubmission submission;
    submission.message = message;
    submission.gameMode = "normal";
    submission.roomId = rook.room()->roomId;
    submission.matchId = rook.snapshot()->view.matchId;
    return test::settledOnStandin(rook.submitBugReport(submission)).reportId;
  };
  // No action has been played yet, so this report marks the very start of the match and its replay
  // should hold one frame.
  const auto duringMulligan = report("The opening hand looks wrong.");

  (void)rook.submitAction(engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = rookId});
  // It is Tom's snapshot that counts here: he answers next, and his client must first have seen
  // Rook's action as number 1.
  ASSERT_TRUE(test::waitUntil([&] { return tom.snapshot()->serverActionSequence == 1; }, 15'000));
  (void)tom.submitAction(engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = *tom.playerId()});
  // Rook's first turn runs to its DON!! phase, which adds one DON!!.
  ASSERT_TRUE(test::waitUntil(
      [&] {
        // This condition also plays: each call sends at most one phase step for Rook, then lets
        // the outer wait ask again.
        const auto& live = rook.snapshot();
        if (costAreaDon(live->view, rookId) > 0) return true;
        // In the main phase without a DON!! there is nothing left to advance to. No more actions
        // are sent, the wait runs out and the test fails.
        if (live->view.phase == engine::GamePhase::main) return false;
        for (const auto& hint : live->legalActions) {
          if (hint.type == engine::GameActionType::advancePhase) {
            // The number is copied before the action is sent, so the wait below compares the new
            // snapshot with the old number.
            const auto before = live->serverActionSequence;
            (void)rook.submitAction(engine::GameAction{.type = hint.type, .playerId = rookId});
            // Without this wait the next round could still see the old snapshot and send the same
            // step twice.
            test::waitUntil([&] { return rook.snapshot()->serverActionSequence > before; }, 5'000);
            // The hints belong to the snapshot that prompted the action, which may be replaced by
            // now, so the loop must not go on.
            break;
          }
        }
        return false;
      },
      15'000));
  ASSERT_EQ(costAreaDon(rook.snapshot()->view, rookId), 1);
  // Taken just before the report, with no action in between, so it is also the number of the last
  // frame the replay should hold.
  const auto reportedAt = rook.snapshot()->serverActionSequence;
  const auto afterDon = report("My DON!! went to the wrong area.");

  // Names neither a room nor a match, so there is nothing to replay for it.
  const auto early = test::settledOnStandin(rook.submitBugReport([] {
    protocol::OnlineBugReportSubmission outside;
    outside.message = "Not from a match.";
    outside.gameMode = "normal";
    return outside;
  }()));

  const protocol::OnlineSavedDeck tideDeck{.id = "deck-1", .name = "Tide", .leaderId = "TW01-001",
                                           .cards = {{"TW01-002", 4}}, .libraryOrder = std::nullopt};
  test::StandinProgram ada(server, "Ada", {tideDeck});
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-admin"); }, 30'000)) << ada.errors.join("\n").toStdString();
  // The home may still be preparing its pages when the entry first shows: pressed again until
  // the staff page is on view.
  bool staffShown = false;
  // Up to four presses, each followed by its own wait; the first one that brings up the section
  // selector ends the loop.
  for (int attempt = 0; attempt < 4 && !staffShown; ++attempt) {
    ada.clickOnceSettled(QStringLiteral("home-nav-admin"));
    staffShown = test::waitUntil([&] { return ada.shows("admin-section-selector"); }, 8'000);
  }
  // A picture for finding the cause of a failure only; whether it could be saved does not affect
  // the result.
  if (!staffShown || !ada.shows("admin-section-3")) static_cast<void>(test::saveScreenshot(ada.grab(), "admin_no_sections.png"));
  ASSERT_TRUE(staffShown);
  // Section 3 holds the bug reports.
  ada.clickOnceSettled(QStringLiteral("admin-section-3"));
  const auto row = [](const std::string& id) { return QString::fromStdString("admin-bug-row-" + id); };
  const auto replayIcon = [](const std::string& id) { return QString::fromStdString("admin-bug-row-replay-" + id); };
  // Rows are looked up by report id, so the order of the list does not matter.
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows(row(afterDon)) && ada.shows(row(early.reportId)); }, 15'000));
  EXPECT_TRUE(ada.shows(replayIcon(duringMulligan))) << "a report during the opening hands has its replay";
  EXPECT_TRUE(ada.shows(replayIcon(afterDon)));
  EXPECT_FALSE(ada.shows(replayIcon(early.reportId))) << "a report from outside a match has none";
  // Fetched through the client, without opening the screen, to count the frames: no action before
  // the report leaves only the starting position.
  const auto opening = test::settledOnStandin(ada.client().getAdminBugReportReplay(duringMulligan), 30'000);
  ASSERT_EQ(opening.frames.size(), 1U);
  EXPECT_EQ(opening.frames.back().snapshot.view.phase, engine::GamePhase::setup);

  // The row has to be selected first, since the replay button opens the replay of the chosen
  // report.
  ada.clickOnceSettled(row(afterDon));
  ada.clickOnceSettled(QStringLiteral("admin-open-replay"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-screen-page"); }, 30'000))
      << ada.errors.join("\n").toStdString();
  auto* page = qvariant_cast<game_scene::GameSceneScreenPage*>(ada.find("game-scene-screen-page")->property("screen"));
  ASSERT_NE(page, nullptr);
  // The cast tells a replay from a live match: with any other kind of session it gives null and
  // the test stops here.
  auto* replay = dynamic_cast<game_scene::ReplayGameSession*>(page->screen().activeSession());
  ASSERT_NE(replay, nullptr);
  // The first frame shows the match before any action, so a report sent after action 5 would need
  // 6 frames, and the report from the opening hands, at 0, had 1.
  ASSERT_EQ(replay->frameCount(), static_cast<std::size_t>(reportedAt + 1)) << "every action up to the report";
  const auto& last = replay->data().frames.back();
  EXPECT_EQ(last.serverActionSequence, reportedAt);
  EXPECT_EQ(costAreaDon(last.snapshot.view, rookId), 1) << "the DON!! added before the report";
  // Keeps the event loop running for 300 ms so that the match screen can draw before the picture
  // is taken.
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "admin_bug_report_replay_opened.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace admin_staff_end_to_end_test
}  // namespace zelk::online::admin
