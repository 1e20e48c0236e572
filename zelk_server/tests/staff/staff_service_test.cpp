/*
 * Tests the staff service by sending it messages as a signed-in player, opponent or administrator
 * and reading the replies. The fixture builds real account, replay and staff services on SQLite
 * files in a temporary directory, and joins them to the sessions through one message registry.
 * Reports, sanctions, account changes, maintenance windows and promotions are then checked through
 * the replies and, in places, by calling the services directly. Changes mostly carry a mutation
 * id, and a repeated id gets the first answer back, so a test that wants a fresh attempt has to
 * use a new id.
 */
#include "staff/staff_service.h"

#include "support/signed_in_sessions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

namespace zelk::server {
namespace staff_service_test {

using test::RecordingSession;
using test::SignedInSessions;

// Member order matters here: members are built from top to bottom and destroyed in reverse, and
// the later ones hold references or paths taken from the earlier ones.
class StaffServiceTest : public ::testing::Test {
 protected:
  StaffServiceTest() {
    replays.registerMessages(messages);
    staff.registerMessages(messages);
    playerId = sessions.signIn(player, "mira@example.test", "Mira");
    opponentId = sessions.signIn(opponent, "rex@example.test", "Rex");
    adminId = sessions.signIn(admin, "boss@example.test", "Boss");
  }

  // Captures the pointer and not the text, so a test can name an opponent after the service has
  // been built. The account asked about is ignored: whoever reports gets the same opponent.
  static ReportSources sourcesWith(std::string* opponent) {
    ReportSources sources;
    sources.currentOpponent = [opponent](const std::string&) -> std::optional<ReportedPlayer> {
      // An empty string stands for a player with nobody to report.
      if (opponent->empty()) return std::nullopt;
      return ReportedPlayer{.accountId = *opponent, .sourceId = "match-1", .matchId = "match-1"};
    };
    return sources;
  }

  // Requests that only read leave mutationId out; a test passes one where it needs the request to
  // count as a particular mutation.
  protocol::OnlineEnvelope ask(RecordingSession& session, std::string type, boost::json::object payload = {},
                               std::optional<std::string> mutationId = std::nullopt) {
    return sessions.ask(session, std::move(type), std::move(payload), std::move(mutationId));
  }

  // Declared first so that it goes last: the directory is deleted only after the services with
  // files in it are gone.
  QTemporaryDir dir;
  // The listed address is the one the constructor signs in for admin, which gives that session its
  // administrator rights.
  AccountService accounts{dir.filePath(QStringLiteral("accounts.sqlite")), {.testerEmails = {}, .adminEmails = {"boss@example.test"}}};
  ReplayService replays{dir.filePath(QStringLiteral("replays.sqlite")), accounts};
  // Stands before staff so that it outlives the callback holding its address.
  std::string currentOpponent;
  StaffService staff{dir.filePath(QStringLiteral("staff.sqlite")), accounts, replays, sourcesWith(&currentOpponent)};
  MessageRegistry messages;
  SignedInSessions sessions{accounts, messages};
  RecordingSession player, opponent, admin;
  std::string playerId, opponentId, adminId;
};

TEST_F(StaffServiceTest, EveryStaffRequestIsRefusedToAPlayer) {
  for (const char* type : {"getAdminBugReportOverview", "getAdminModerationOverview", "listAdminBugReports",
                           "listAdminPlayerReports", "listAdminUsers", "updateAdminBugReport", "getAdminBugReportReplay",
                           "applyAdminModerationAction", "updateAdminPlayerReport", "updateAdminUserProfile",
                           "getAdminReleasePipeline", "getAdminMaintenance", "scheduleAdminMaintenance",
                           "cancelAdminMaintenance", "requestAdminReleasePromotion", "getServerMonitorSnapshot"}) {
    // One payload serves the whole list, with fields that several of the types would read. It also
    // asks to make the player an Admin, so a missing check on updateAdminUserProfile would show up
    // in the profile compared below.
    EXPECT_EQ(SignedInSessions::errorCode(ask(player, type, {{"reportId", "x"}, {"accountId", playerId}, {"profile", "Admin"}})),
              "admin_required")
        << type;
  }
  // Never signed in, so it is refused for the missing login before administrator rights come into
  // question.
  RecordingSession anonymous;
  EXPECT_EQ(SignedInSessions::errorCode(ask(anonymous, "listAdminUsers", {{"search", ""}})), "login_required");
  EXPECT_EQ(accounts.profileOf(playerId), "Player") << "the refused promotion changed nothing";
}

TEST_F(StaffServiceTest, ABugReportIsCheckedKeptOnceAndHandledByAnAdministrator) {
  // The stand-in checks each report itself, whatever the client checked before.
  struct Refused {
    const char* name;
    boost::json::object report;
  };
  // Each entry breaks one rule and is otherwise valid, so a refusal points to that rule. The long
  // message has 4001 characters, one over the limit.
  const std::vector<Refused> refusals{
      {"spaces only", {{"message", "   "}, {"category", "rules"}, {"scope", "global"}}},
      {"card concern without a card", {{"message", "x"}, {"category", "rules"}, {"scope", "card"}}},
      {"over 4000 characters", {{"message", std::string(4001, 'x')}, {"category", "rules"}, {"scope", "global"}}},
      {"unknown category", {{"message", "x"}, {"category", "art"}, {"scope", "global"}}},
      {"unknown scope", {{"message", "x"}, {"category", "rules"}, {"scope", "deck"}}},
  };
  int refusal = 0;
  for (const auto& entry : refusals) {
    // Counting up gives support:refused-1 to support:refused-5, so no entry can be answered with
    // the result of an earlier one.
    EXPECT_EQ(SignedInSessions::errorCode(ask(player, "submitBugReport", entry.report,
                                              "support:refused-" + std::to_string(++refusal))),
              "invalid_request")
        << entry.name;
  }
  // The spaces around the message are deliberate: the stored text is compared without them further
  // down.
  const boost::json::object report{{"message", " The blocker did not block. "}, {"category", "rules"}, {"scope", "global"},
                                   {"gameMode", "normal"}, {"clientVersion", "alpha.24"}, {"turnNumber", 3}};
  const auto first = ask(player, "submitBugReport", report, "support:3");
  ASSERT_EQ(first.type, "mutationAccepted");
  const auto again = ask(player, "submitBugReport", report, "support:3");
  EXPECT_EQ(again.payload, first.payload) << "a repeated mutation answers its first result";
  const auto reportId = std::string(first.payload.at("result").at("report").at("reportId").as_string());

  // Upper case on purpose: the stored message has "blocker" in lower case and must still be found.
  const auto page = ask(admin, "listAdminBugReports", {{"search", "BLOCKER"}});
  ASSERT_EQ(page.payload.at("reports").as_array().size(), 1U);
  const auto& row = page.payload.at("reports").as_array()[0].as_object();
  EXPECT_EQ(row.at("message"), "The blocker did not block.");
  EXPECT_EQ(row.at("reporterUsername"), "Mira");
  // One new report in total: the five refusals stored nothing, and the repeated support:3 added no
  // second row.
  EXPECT_EQ(page.payload.at("overview").at("statusCounts").at("new"), 1);
  EXPECT_TRUE(ask(admin, "listAdminBugReports", {{"status", "closed"}}).payload.at("reports").as_array().empty());

  // "done" is not a status the service accepts, and the report must stay open for the valid update
  // that follows.
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "updateAdminBugReport",
                                            {{"reportId", reportId}, {"status", "done"}, {"adminNote", ""}})),
            "invalid_request");
  // The status sent is not the one returned: "duplicate" comes back as "closed", with a resolution
  // time set and the note trimmed.
  const auto updated =
      ask(admin, "updateAdminBugReport", {{"reportId", reportId}, {"status", "duplicate"}, {"adminNote", " seen "}});
  ASSERT_EQ(updated.type, "adminBugReportUpdated");
  EXPECT_EQ(updated.payload.at("report").at("status"), "closed");
  EXPECT_EQ(updated.payload.at("report").at("adminNote"), "seen");
  EXPECT_TRUE(updated.payload.at("report").as_object().contains("resolvedAtUtc"));
  EXPECT_EQ(ask(admin, "getAdminBugReportOverview").payload.at("statusCounts").at("closed"), 1);
  // A description that reads like SQL is kept as it was written.
  const std::string quoted = "It's broken'); DROP TABLE bug_reports; --";
  ASSERT_EQ(ask(player, "submitBugReport", {{"message", quoted}, {"category", "animation"}, {"scope", "global"}},
                "support:4")
                .type,
            "mutationAccepted");
  // Finding the row also shows that the table is still there after the quoted text was stored.
  const auto kept = ask(admin, "listAdminBugReports", {{"search", "DROP TABLE"}});
  ASSERT_EQ(kept.payload.at("reports").as_array().size(), 1U);
  EXPECT_EQ(kept.payload.at("reports").as_array()[0].at("message"), boost::json::value(quoted));
  // This report was submitted without a replay, so even an administrator gets replay_not_found.
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "getAdminBugReportReplay", {{"reportId", reportId}})), "replay_not_found");
}

// One account sends a few bug reports at once, then is told to wait; a mutation sent again
// is still answered with its first result, and other accounts report as before.
TEST_F(StaffServiceTest, AnAccountSendsAFewBugReportsAtOnceThenWaits) {
  // 3,990 characters stay under the limit of 4,000, so a refusal here comes from the number of
  // reports and not from their length.
  const boost::json::object report{{"message", std::string(3'990, 'x')}, {"category", "rules"}, {"scope", "global"}};
  int accepted = 0;
  protocol::OnlineEnvelope refused;
  // 40 is only an upper bound that ends the loop if no limit applies. The ids flood-0 to flood-4
  // are accepted and flood-5 is refused, which leaves accepted at 5.
  for (int index = 0; index < 40; ++index) {
    const auto answer = ask(player, "submitBugReport", report, "support:flood-" + std::to_string(index));
    if (answer.type != "mutationAccepted") {
      refused = answer;
      break;
    }
    ++accepted;
  }
  EXPECT_EQ(accepted, 5);
  EXPECT_EQ(SignedInSessions::errorCode(refused), "too_many_reports");
  EXPECT_EQ(refused.payload.at("message"), "You have sent many bug reports in a short time. Try again in a few minutes.");
  EXPECT_EQ(refused.payload.at("retryable"), true);
  // Sent while the account is still held back: a known mutation id is answered even though a new
  // report would be refused.
  EXPECT_EQ(ask(player, "submitBugReport", report, "support:flood-0").type, "mutationAccepted") << "sent again";
  EXPECT_EQ(ask(opponent, "submitBugReport", report, "support:other").type, "mutationAccepted");
  // Five from the player and one from the opponent; sending flood-0 again added none.
  EXPECT_EQ(ask(admin, "getAdminBugReportOverview").payload.at("statusCounts").at("new"), 6);
}

TEST_F(StaffServiceTest, ASanctionFallsOnlyOnTheReportedAccount) {
  // currentOpponent is still empty here, so the source returns nothing and there is nobody to
  // report.
  EXPECT_EQ(SignedInSessions::errorCode(ask(player, "submitPlayerReport", {{"source", "match"}}, "moderation:1")), "no_opponent");
  currentOpponent = opponentId;
  const auto receipt = ask(player, "submitPlayerReport", {{"source", "match"}}, "moderation:2");
  ASSERT_EQ(receipt.type, "mutationAccepted");
  const auto reportId = std::string(receipt.payload.at("result").at("report").at("reportId").as_string());
  const auto page = ask(admin, "listAdminPlayerReports", {{"source", "match"}});
  ASSERT_EQ(page.payload.at("reports").as_array().size(), 1U);
  EXPECT_EQ(page.payload.at("reports").as_array()[0].at("reportedUsername"), "Rex");
  EXPECT_EQ(page.payload.at("overview").at("statusCounts").at("new"), 1);

  // Aimed first at the reporter instead of the reported account. Only the target changes before
  // the second attempt, so the refusal can come from nothing else.
  boost::json::object sanction{{"reportId", reportId}, {"targetAccountId", playerId}, {"type", "online_ban"},
                               {"endsAtUtc", "2999-01-01T00:00:00.000Z"}, {"adminNote", "cheating"}};
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "applyAdminModerationAction", sanction)), "invalid_request");
  sanction["targetAccountId"] = opponentId;
  const auto applied = ask(admin, "applyAdminModerationAction", sanction);
  ASSERT_EQ(applied.type, "adminModerationActionApplied");
  EXPECT_EQ(applied.payload.at("action").at("accountId"), boost::json::value(opponentId));
  EXPECT_EQ(applied.payload.at("action").at("appliedByUsername"), "Boss");
  const auto overview = ask(admin, "getAdminModerationOverview").payload;
  EXPECT_EQ(overview.at("activeOnlineBanCount"), 1);
  // Applying the sanction also moved the report from new to handled; no separate update was sent.
  EXPECT_EQ(overview.at("statusCounts").at("handled"), 1);

  // The sanction holds at once, and only for its account and its kind.
  using Type = protocol::OnlineModerationActionType;
  struct Case {
    RecordingSession* session;
    Type type;
    bool refused;
  };
  // The first case is the sanction itself, the second the same account with another kind, the
  // third another account with the same kind. Only the first may throw.
  for (const auto& [session, type, refused] : {Case{&opponent, Type::onlineBan, true}, Case{&opponent, Type::gameChatMute, false},
                                               Case{&player, Type::onlineBan, false}}) {
    bool thrown = false;
    try {
      // Only RequestRefused is caught, so any other exception fails the test instead of counting
      // as a refusal.
      staff.refuseWhileSanctioned(*session, type);
    } catch (const RequestRefused& error) {
      thrown = true;
      EXPECT_EQ(error.code, "account_banned");
    }
    EXPECT_EQ(thrown, refused) << *session->signedInAccountId << " " << protocol::wireName(type);
  }
}

TEST_F(StaffServiceTest, AnAdministratorFindsAccountsAndChangesTheirProfile) {
  const auto page = ask(admin, "listAdminUsers", {{"search", "rex"}});
  ASSERT_EQ(page.type, "adminUserPage");
  EXPECT_EQ(page.payload.at("totalCount"), 1);
  EXPECT_EQ(page.payload.at("users").as_array()[0].at("username"), "Rex");
  // Signed in now: seen now, not "never".
  const auto& seen = page.payload.at("users").as_array()[0].at("lastSeenAtUtc");
  ASSERT_TRUE(seen.is_string());
  const auto seenAt = protocol::parseIsoDateTime(seen.as_string());
  // The absolute difference allows a minute either way, enough for a slow run but not for an old
  // or default time.
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - seenAt), std::chrono::minutes(1));
  // In an SQL LIKE pattern a bare % would match every account. No name contains one, so a literal
  // search finds none, while the empty search finds all three fixture accounts.
  EXPECT_EQ(ask(admin, "listAdminUsers", {{"search", "%"}}).payload.at("totalCount"), 0) << "the search is literal";
  EXPECT_EQ(ask(admin, "listAdminUsers", {{"search", ""}}).payload.at("totalCount"), 3);

  const auto changed = ask(admin, "updateAdminUserProfile", {{"accountId", opponentId}, {"profile", "Tester"}}, "account:1");
  ASSERT_EQ(changed.type, "mutationAccepted");
  EXPECT_EQ(changed.payload.at("result").at("user").at("profile"), "Tester");
  // Read from the account service as well, to show that the change was stored and not just echoed
  // in the reply.
  EXPECT_EQ(accounts.profileOf(opponentId), "Tester");
  EXPECT_EQ(SignedInSessions::errorCode(
                ask(admin, "updateAdminUserProfile", {{"accountId", opponentId}, {"profile", "God"}}, "account:2")),
            "invalid_profile");
}

TEST_F(StaffServiceTest, MaintenanceIsScheduledAtTheExpectedRevisionAndCancelled) {
  EXPECT_EQ(ask(admin, "getAdminMaintenance").payload.at("state").at("status"), "none");
  // Revision 0 is the state before any window. Scheduling raises it to 1, so the same request
  // under a new id conflicts, and the cancellation has to name 1.
  const boost::json::object window{{"startsAtUtc", "2999-01-01T00:00:00.000Z"}, {"expectedEndAtUtc", "2999-01-01T01:00:00.000Z"},
                                   {"title", "Update"}, {"playerMessage", "Back soon"}, {"notificationLeadMinutes", 60},
                                   {"expectedRevision", 0}};
  const auto scheduled = ask(admin, "scheduleAdminMaintenance", window, "maintenance:1");
  ASSERT_EQ(scheduled.type, "mutationAccepted");
  const auto& state = scheduled.payload.at("result").at("state");
  EXPECT_EQ(state.at("status"), "scheduled");
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "scheduleAdminMaintenance", window, "maintenance:2")), "revision_conflict");
  const auto cancelled = ask(admin, "cancelAdminMaintenance",
                             {{"maintenanceId", state.at("maintenanceId")}, {"expectedRevision", 1}}, "maintenance:3");
  EXPECT_EQ(cancelled.payload.at("result").at("state").at("status"), "none");
  const auto monitor = ask(admin, "getServerMonitorSnapshot");
  EXPECT_EQ(monitor.payload.at("servingServerId"), "standin");
}

TEST_F(StaffServiceTest, TheMonitorAndTheMaintenancePageShowTheRoomsAndMatchesRunning) {
  // Fixed counts stand in for a running game server; both pages must take their numbers from this
  // callback.
  staff.roomCounts = [] { return StaffService::RoomCounts{.rooms = 3, .activeMatches = 2}; };
  const auto monitor = ask(admin, "getServerMonitorSnapshot").payload;
  // The totals and the single server's own metrics must agree. They are compared with 3.0 and 2.0
  // because Boost.JSON does not treat a double and an integer as equal; the maintenance page below
  // holds integers.
  for (const auto* metrics : {&monitor.at("metrics"), &monitor.at("servers").at(0).at("metrics")}) {
    EXPECT_EQ(metrics->at("rooms"), 3.0);
    EXPECT_EQ(metrics->at("activeMatches"), 2.0);
  }
  const auto maintenance = ask(admin, "getAdminMaintenance").payload;
  EXPECT_EQ(maintenance.at("rooms"), 3);
  EXPECT_EQ(maintenance.at("activeMatches"), 2);
}


// The stand-in's own clock moves a window on: each change of phase is announced once, and
// from the battle lock on no new battle starts.
TEST_F(StaffServiceTest, AWindowMovesThroughItsPhasesOnTheServersClockAndLocksNewBattles) {
  std::vector<protocol::OnlineMaintenancePhase> announced;
  staff.maintenanceChanged = [&](const protocol::OnlineMaintenanceState& state) { announced.push_back(state.phase); };
  // The lock falls 2,220 seconds before the start: one second from now.
  staff.scheduleMaintenance(std::chrono::seconds(2221), 60);
  ASSERT_EQ(announced, std::vector{protocol::OnlineMaintenancePhase::announced});
  // Being announced does not block battles yet; only the lock does.
  EXPECT_NO_THROW(staff.refuseWhileBattlesBlocked());
  staff.checkMaintenancePhase();
  EXPECT_EQ(announced.size(), 1U) << "no change, no announcement";
  // The lock is due after 1,000 milliseconds, so this wait passes it with 100 to spare.
  QThread::msleep(1'100);
  staff.checkMaintenancePhase();
  ASSERT_EQ(announced.size(), 2U);
  EXPECT_EQ(announced.back(), protocol::OnlineMaintenancePhase::battleLock);
  try {
    staff.refuseWhileBattlesBlocked();
    // Reached only when the call above returns without throwing.
    ADD_FAILURE() << "a battle started during the lock";
  } catch (const RequestRefused& refusal) {
    EXPECT_EQ(refusal.code, "maintenance_battle_lock");
    EXPECT_STREQ(refusal.what(), "Maintenance will start soon. Matches in progress may finish.");
  }
}

TEST_F(StaffServiceTest, APromotionNeedsAScheduledWindowAndIsCancelledWithIt) {
  // Set first so that the refusal below comes from the missing window and not from missing
  // artifacts.
  staff.setDevelopmentRelease("1.4.2");
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "requestAdminReleasePromotion", {{"component", "both"}}, "promote:1")),
            "maintenance_not_scheduled");
  // Three hours ahead is well outside the 60 minutes of notice and the lock, so the promotion
  // stays queued while the test runs.
  staff.scheduleMaintenance(std::chrono::hours(3), 60);
  const auto queued = ask(admin, "requestAdminReleasePromotion", {{"component", "both"}}, "promote:2");
  ASSERT_EQ(queued.type, "mutationAccepted");
  EXPECT_EQ(queued.payload.at("result").at("promotions").at(0).at("status"), "queued");
  // A new id makes this a second request; repeating promote:2 would only return the first answer.
  EXPECT_EQ(SignedInSessions::errorCode(ask(admin, "requestAdminReleasePromotion", {{"component", "both"}}, "promote:3")),
            "promotion_in_progress");
  const auto state = ask(admin, "getAdminMaintenance").payload.at("state");
  // The id and revision come from the state just read, as a stale revision would be refused. The
  // reply is not looked at: the promotion's status below shows whether the cancellation reached
  // the pipeline.
  ask(admin, "cancelAdminMaintenance",
      {{"maintenanceId", state.at("maintenanceId")}, {"expectedRevision", state.at("revision")}}, "cancel:1");
  EXPECT_EQ(ask(admin, "getAdminReleasePipeline").payload.at("promotions").at(0).at("status"), "cancelled");
}

TEST_F(StaffServiceTest, TheNoticePeriodMustLieBetween37And1440Minutes) {
  // Both limits are tested from each side. The battle lock falls 2,220 seconds before the start,
  // which is exactly 37 minutes; a notice of 36 minutes, or 2,160 seconds, would come after the
  // lock. The upper limit of 1440 minutes is one day.
  for (const auto& [lead, accepted] : std::vector<std::pair<int, bool>>{{36, false}, {37, true}, {1440, true}, {1441, false}}) {
    // Read again on each pass because an accepted window changes the revision. No window is
    // cancelled in between, so 1440 is accepted while the window from 37 is still scheduled.
    const auto revision = ask(admin, "getAdminMaintenance").payload.at("state").at("revision");
    const boost::json::object window{{"startsAtUtc", "2999-01-01T00:00:00.000Z"}, {"expectedEndAtUtc", "2999-01-01T01:00:00.000Z"},
                                     {"notificationLeadMinutes", lead}, {"expectedRevision", revision}};
    // The lead is part of the id, so each pass is a mutation of its own.
    const auto answer = ask(admin, "scheduleAdminMaintenance", window, "lead:" + std::to_string(lead));
    EXPECT_EQ(answer.type == "mutationAccepted", accepted) << lead;
  }
}

}  // namespace staff_service_test
}  // namespace zelk::server
