#include <gtest/gtest.h>

#include "admin/admin_bug_reports_screen.h"
#include "admin/admin_users_screen.h"
#include "online/online_game_client.h"
#include "support/standin_players.h"

#include <QVariantMap>

namespace zelk::online::admin {
namespace admin_staff_end_to_end_test {

// The staff sections on the real stand-in: a player's bug report reaches the triage list and
// is taken in hand; the player's profile is changed from the Users section.
class AdminStaffEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
    test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
    test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
};

TEST_F(AdminStaffEndToEnd, APlayersBugReportIsListedAndTakenInHand) {
  protocol::OnlineBugReportSubmission submission;
  submission.message = "The counter step skipped my turn.";
  submission.gameMode = "normal";
  test::settledOnStandin(rook.submitBugReport(submission));

  AdminBugReportsScreenModel section;
  section.setClient(&ada);
  section.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading() && section.rows().size() == 1; }, 6'000))
      << section.errorText().toStdString();
  const auto row = section.rows()[0].toMap();
  EXPECT_TRUE(row.value("subtitle").toString().startsWith(QStringLiteral("Rook · Rules · ")));
  section.select(row.value("reportId").toString());
  section.setEditedStatus(static_cast<int>(protocol::OnlineBugReportStatus::inProgress));
  section.setNote(QStringLiteral("Reproduced on the stand-in."));
  section.save();
  ASSERT_TRUE(test::waitUntil([&] { return !section.notice().isEmpty(); }, 6'000));
  EXPECT_EQ(section.notice(), QStringLiteral("Bug report updated."));
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading(); }, 6'000));
  EXPECT_TRUE(section.hasSelection());
  EXPECT_EQ(section.selectedStatus(), QStringLiteral("inProgress"));
  EXPECT_EQ(section.note(), QStringLiteral("Reproduced on the stand-in."));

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
  ASSERT_TRUE(test::waitUntil([&] { return section.page().has_value() && !section.loading(); }, 6'000));
  section.setSearchText(QStringLiteral("rook"));
  ASSERT_TRUE(test::waitUntil([&] { return section.rows().size() == 1 && !section.loading(); }, 6'000));
  const auto row = section.rows()[0].toMap();
  EXPECT_EQ(row.value("email").toString(), QStringLiteral("rook@example.test"));
  section.changeProfile(row.value("accountId").toString(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return !section.notice().isEmpty(); }, 6'000));
  EXPECT_EQ(section.notice(), QStringLiteral("rook@example.test: Tester"));
  section.load();
  ASSERT_TRUE(test::waitUntil([&] { return !section.loading(); }, 6'000));
  EXPECT_EQ(section.rows()[0].toMap().value("profile").toInt(), 1) << "the stand-in kept the change";
}

}  // namespace admin_staff_end_to_end_test
}  // namespace zelk::online::admin
