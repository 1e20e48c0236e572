#include <gtest/gtest.h>

#include "admin/admin_moderation_screen.h"
#include "online/online_game_client.h"
#include "support/standin_players.h"

#include <QVariantMap>

#include <algorithm>

namespace zelk::online::admin {
namespace admin_moderation_end_to_end_test {

// Moderation on the real stand-in: a player reports the opponent of the match, a staff
// account finds the report with the match chat in the moderation section and bans the
// reported player, who from then on cannot start online play while the others still can.
class AdminModerationEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The administrator address is given when the server starts and has to match the one Ada signs
    // up with below; the other two accounts stay ordinary players.
    server.start({QStringLiteral("--admin-accounts"), QStringLiteral("ada@example.test")});
    test::signUpOnStandin(ada, server, "ada@example.test", "Ada");
    test::signUpOnStandin(mira, server, "mira@example.test", "Mira");
    test::signUpOnStandin(rook, server, "rook@example.test", "Rook");
  }

  // The refusal's text; empty when the request went through.
  template <typename T>
  static std::string refusal(const Future<T>& request) {
    // Settling throws when the request failed, and the text of that exception is the refusal. An
    // exception that is not a runtime_error passes through and fails the test.
    try {
      test::settledOnStandin(request);
      return {};
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  }

  // The clients take their dependencies from the server and scheduler, so these two come first and
  // are destroyed last. All of them are built before SetUp calls start.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  OnlineGameClient ada{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient mira{test::standinClientDependencies(server, scheduler)};
  OnlineGameClient rook{test::standinClientDependencies(server, scheduler)};
};

TEST_F(AdminModerationEndToEnd, AReportedOpponentIsBannedByStaffAndTheBanHoldsAtOnce) {
  const auto created =
      test::settledOnStandin(mira.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false));
  test::settledOnStandin(rook.joinPrivateRoom(*created.privateRoomCode, "starter-st02", ""));
  // The guest's arrival reaches Mira as a push, so her client has to know of it before she chooses
  // who goes first.
  ASSERT_TRUE(test::waitUntil([&] { return mira.room() && mira.room()->guestPlayerId; }));
  mira.chooseFirstPlayer(true);
  ASSERT_TRUE(test::waitUntil([&] { return mira.snapshot() && rook.snapshot(); }));
  ASSERT_TRUE(rook.sendRoomChatMessage("You will never win against me."));
  // The chat line has to reach the reporter before the report is made, since it is the evidence
  // expected further down.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto lines = mira.roomChatMessages();
    return std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.senderDisplayName == "Rook"; });
  }));
  test::settledOnStandin(mira.reportCurrentOpponent());

  // Only staff see the reports.
  AdminModerationScreenModel player;
  player.setClient(&rook);
  player.setActive(true);
  // Rook's list must end in an error. Waiting for the end of loading alone could succeed before
  // the refusal is in.
  ASSERT_TRUE(test::waitUntil([&] { return !player.loading() && !player.errorText().isEmpty(); }, 6'000));
  EXPECT_TRUE(player.rows().isEmpty());

  AdminModerationScreenModel staff;
  staff.setClient(&ada);
  staff.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return !staff.loading() && staff.rows().size() == 1; }, 6'000))
      << staff.errorText().toStdString();
  // Rows come as variant maps, the form in which QML reads them.
  const auto row = staff.rows()[0].toMap();
  EXPECT_EQ(row.value("title").toString(), "Rook");
  // The subtitle names the source of the report and then the reporter; what follows is left out of
  // the comparison.
  EXPECT_TRUE(row.value("subtitle").toString().startsWith(QStringLiteral("Match · Mira · ")));
  staff.select(row.value("reportId").toString());
  ASSERT_TRUE(staff.hasSelection());
  EXPECT_EQ(staff.reportedChip(), "Reported: Rook");
  ASSERT_EQ(staff.evidence().size(), 1) << "the match chat is the evidence";
  EXPECT_EQ(staff.evidence()[0].toMap().value("sender").toString(), "Rook");
  EXPECT_EQ(staff.evidence()[0].toMap().value("body").toString(), "You will never win against me.");

  staff.setSanctionType(static_cast<int>(protocol::OnlineModerationActionType::onlineBan));
  // Index 1 is the 24 hours chip, long enough for the ban to hold throughout the test.
  staff.chooseDuration(1);
  staff.setNote(QStringLiteral("Taunting in the match chat."));
  staff.sanction();
  ASSERT_TRUE(test::waitUntil([&] { return !staff.notice().isEmpty(); }, 6'000)) << staff.detailError().toStdString();
  EXPECT_EQ(staff.notice(), "Moderation updated.");
  // The notice can appear before the list has finished reloading, so that load is awaited
  // separately.
  ASSERT_TRUE(test::waitUntil([&] { return !staff.loading(); }, 6'000));

  // The ban: the reported player can no longer open a room or play ranked; the reporter still can.
  rook.leaveRoom();
  mira.leaveRoom();
  const std::string banned = "Your account is banned from online play.";
  EXPECT_EQ(refusal(rook.createPrivateRoom("starter-st02", protocol::OnlinePrivateRoomFormat::standard, "", false)), banned);
  // The ban reaches beyond rooms: a friend request gets the same refusal.
  EXPECT_EQ(refusal(rook.sendFriendRequest("Mira")), banned);
  EXPECT_EQ(refusal(mira.createPrivateRoom("starter-st01", protocol::OnlinePrivateRoomFormat::standard, "", false)), "");
}

// A friend's message reported from the friends screen reaches staff with the message itself
// as the evidence.
TEST_F(AdminModerationEndToEnd, AReportedFriendMessageIsShownToStaffAsItsEvidence) {
  test::settledOnStandin(rook.sendFriendRequest("Mira"));
  // Answering needs the request's id, which Mira's client has only after loading her social list.
  test::settledOnStandin(mira.listSocial());
  test::settledOnStandin(mira.respondFriendRequest(true, mira.social().incomingRequests.at(0).requestId));
  test::settledOnStandin(rook.listSocial());
  test::settledOnStandin(rook.sendFriendMessage(mira.account()->accountId, "Give me your gold."));
  // The report names the message by the id in Mira's own copy, so that copy must have arrived
  // first.
  ASSERT_TRUE(test::waitUntil([&] { return !mira.social().messages.empty(); }, 6'000)) << "pushed to the friend";
  test::settledOnStandin(mira.reportFriendMessage(mira.social().messages.back().messageId));

  AdminModerationScreenModel staff;
  staff.setClient(&ada);
  staff.setActive(true);
  ASSERT_TRUE(test::waitUntil([&] { return !staff.loading() && staff.rows().size() == 1; }, 6'000))
      << staff.errorText().toStdString();
  staff.select(staff.rows()[0].toMap().value("reportId").toString());
  ASSERT_TRUE(staff.hasSelection());
  ASSERT_EQ(staff.evidence().size(), 1) << "the reported message is the evidence";
  EXPECT_EQ(staff.evidence()[0].toMap().value("sender").toString(), "Rook");
  EXPECT_EQ(staff.evidence()[0].toMap().value("body").toString(), "Give me your gold.");
  EXPECT_FALSE(staff.evidence()[0].toMap().value("time").toString().isEmpty());
}

}  // namespace admin_moderation_end_to_end_test
}  // namespace zelk::online::admin
