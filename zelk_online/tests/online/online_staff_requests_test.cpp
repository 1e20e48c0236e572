/*
 * Checks what the client sends, refuses and reads back for ranked leaderboards, bug and player
 * reports, and administrator requests. A test signs in with a chosen profile, calls a client
 * method and answers with the requestId of the last envelope sent, which ties the reply to the
 * waiting future. That id has to be read before another request goes out. Refusals arrive as
 * failures inside the returned future, and an unchanged count of sent envelopes proves that
 * nothing reached the channel.
 */
#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_staff_requests_test {

using protocol::OnlineEnvelope;

// The id "account-1" is relied on elsewhere: it appears in the expected mutation id prefixes and
// marks the administrator's own account in the profile test.
boost::json::object account(std::string profile) {
  return {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
          {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", std::move(profile)}};
}

// Serves both as the server's answer and, parsed through fromJson, as the expected result, so the
// two can't drift apart.
const boost::json::object board{{"format", "standard"}, {"global", true}, {"entries", boost::json::array{}}};

class OnlineStaffRequests : public test::OnlineClientFixture {
 protected:
  // Connects first, because the sign-in consists of delivering authSucceeded on the open channel.
  // The default profile passes the administrator check; tests of ordinary or refused use name
  // another one.
  test::FakeOnlineChannel& signedIn(std::string profile = "Admin") {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{
        {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", account(std::move(profile))}}}});
    return channel;
  }
};

// The first success fills the cache that the later failure falls back on, so the order of the
// requests in this test matters.
TEST_F(OnlineStaffRequests, ALeaderboardFailureFallsBackToTheBoardCachedUnderTheSameKey) {
  auto& channel = signedIn("Player");
  auto global = client->getRankedLeaderboard(protocol::OnlineRankedFormat::standard, true);
  const auto request = channel.lastSent();
  EXPECT_EQ(request.payload, (boost::json::object{{"format", "standard"}, {"global", true}}));
  channel.receive(reply("rankedLeaderboard", *request.requestId, board));
  ASSERT_TRUE(global.isDone());
  EXPECT_FALSE(client->rankedLeaderboardStale());

  // A leader's board is another key: its failure, with nothing cached, is raised.
  auto leader = client->getRankedLeaderboard(protocol::OnlineRankedFormat::standard, false, std::string("L-1"));
  EXPECT_EQ(channel.lastSent().payload.at("leaderId"), "L-1");
  // This failure must not return the global board cached above, since a board for another leader
  // would be wrong data and not merely old data.
  channel.receive(reply("error", *channel.lastSent().requestId, {{"code", "down"}, {"message", "Ranking is down."}}));
  EXPECT_EQ(failureText<OnlineRequestException>(leader), "Ranking is down.");

  auto again = client->getRankedLeaderboard(protocol::OnlineRankedFormat::standard, true);
  channel.receive(reply("error", *channel.lastSent().requestId, {{"code", "down"}, {"message", "Ranking is down."}}));
  ASSERT_TRUE(again.isDone());
  // The server's error does not reach the future when a cached board exists. The caller learns of
  // it from the stale flag and the kept error text, so both must be checked beside the result.
  ASSERT_FALSE(again.hasError());
  EXPECT_EQ(again.get(), protocol::OnlineRankedLeaderboard::fromJson(board));
  EXPECT_TRUE(client->rankedLeaderboardStale());
  EXPECT_EQ(client->rankedLeaderboardError(), "Ranking is down.");

  auto fresh = client->getRankedLeaderboard(protocol::OnlineRankedFormat::standard, true);
  channel.receive(reply("rankedLeaderboard", *channel.lastSent().requestId, board));
  EXPECT_FALSE(client->rankedLeaderboardStale()) << "until the next success";
  EXPECT_FALSE(client->rankedLeaderboardError());
}

TEST_F(OnlineStaffRequests, ABugReportIsRefusedBeforeSendingAndItsReceiptReadFromTheResult) {
  auto& channel = signedIn("Player");
  const auto sentBefore = channel.sent.size();
  // The message is trimmed before it is checked, so two spaces count as empty and the report fails
  // without being sent.
  auto blank = client->submitBugReport({.message = "  ", .gameMode = "normal"});
  EXPECT_EQ(failureText<protocol::FormatException>(blank), "Describe the bug before sending it.");
  EXPECT_EQ(channel.sent.size(), sentBefore);

  auto sent = client->submitBugReport({.message = " Wrong power ", .gameMode = "normal"});
  const auto request = channel.lastSent();
  EXPECT_EQ(request.type, "submitBugReport");
  // The mutation id starts with its area and the account id, here "support" and "account-1"; the
  // rest is left open because the test does not fix it.
  EXPECT_TRUE(request.mutationId->starts_with("support:account-1:"));
  EXPECT_EQ(request.payload.at("message"), "Wrong power");
  channel.receive(reply("mutationAccepted", *request.requestId,
                        {{"result", {{"report", {{"reportId", "b-1"}, {"createdAtUtc", "2026-01-01T00:00:00.000Z"}}}}}}));
  ASSERT_TRUE(sent.isDone());
  EXPECT_EQ(sent.get().reportId, "b-1");

  auto opponent = client->reportCurrentOpponent();
  EXPECT_EQ(channel.lastSent().payload, (boost::json::object{{"source", "match"}}));
  // The mutation is accepted, but "report" is a string where an object is needed. The future must
  // then fail on reading the receipt instead of reporting success.
  channel.receive(reply("mutationAccepted", *channel.lastSent().requestId, {{"result", {{"report", "b-2"}}}}));
  EXPECT_EQ(failureText<protocol::FormatException>(opponent), "Expected object payload.");
}

TEST_F(OnlineStaffRequests, StaffRequestsNeedTheAdministratorProfile) {
  auto& channel = signedIn("Tester");
  const auto sentBefore = channel.sent.size();
  // The exception types differ: the user list fails with FormatException, the other two with
  // StateError, though the text is the same. Callers that catch by type depend on this.
  EXPECT_EQ(failureText<protocol::FormatException>(client->listAdminUsers("")), "Administrator access is required.");
  EXPECT_EQ(failureText<StateError>(client->getServerMonitorSnapshot()), "Administrator access is required.");
  EXPECT_EQ(failureText<StateError>(client->getAdminMaintenance()), "Administrator access is required.");
  EXPECT_EQ(channel.sent.size(), sentBefore);
}

TEST_F(OnlineStaffRequests, ListPayloadsCarryOnlyTheFiltersThatHaveAValue) {
  auto& channel = signedIn();
  (void)client->listAdminBugReports(std::nullopt, std::string(""), std::nullopt, std::string("   "));
  // A missing value, an empty cursor and a search of three spaces are all treated as no filter, so
  // the payload has no keys at all.
  EXPECT_EQ(channel.lastSent().payload, boost::json::object{});
  (void)client->listAdminBugReports(protocol::OnlineBugReportCategory::animation, std::string("c-2"),
                                    protocol::OnlineBugReportScope::card, std::string(" spin "),
                                    protocol::OnlineBugReportStatus::inProgress);
  // The search is trimmed from " spin " to "spin", and inProgress travels as "in_progress". Object
  // comparison ignores key order, so the order written here carries no meaning.
  EXPECT_EQ(channel.lastSent().payload, (boost::json::object{{"cursor", "c-2"}, {"search", "spin"}, {"status", "in_progress"},
                                                             {"category", "animation"}, {"scope", "card"}}));
  (void)client->listAdminPlayerReports(std::nullopt, std::nullopt, protocol::OnlinePlayerReportSource::friendMessage);
  EXPECT_EQ(channel.lastSent().payload, (boost::json::object{{"source", "friend_message"}}));
  (void)client->listAdminUsers("  ");
  EXPECT_EQ(channel.lastSent().payload, (boost::json::object{{"search", ""}})) << "the search is always sent";
}

TEST_F(OnlineStaffRequests, TheReleasePromotionAsksForBothComponentsAsAMaintenanceMutation) {
  auto& channel = signedIn();
  (void)client->requestAdminReleasePromotion();
  const auto request = channel.lastSent();
  EXPECT_EQ(request.type, "requestAdminReleasePromotion");
  EXPECT_EQ(request.payload, (boost::json::object{{"component", "both"}}));
  // Asserted before the id is dereferenced on the next line, which would be undefined for an empty
  // optional.
  ASSERT_TRUE(request.mutationId);
  EXPECT_TRUE(request.mutationId->starts_with("maintenance:account-1:"));
}

TEST_F(OnlineStaffRequests, ChangingTheAdministratorsOwnProfileUpdatesTheAccountOnceAccepted) {
  auto& channel = signedIn();
  auto changed = client->updateAdminUserProfile("account-1", protocol::OnlineAccountProfile::tester);
  const auto request = channel.lastSent();
  EXPECT_EQ(request.payload, (boost::json::object{{"accountId", "account-1"}, {"profile", "Tester"}}));
  EXPECT_EQ(client->account()->profile, protocol::OnlineAccountProfile::admin) << "nothing is shown before the server agrees";
  // The returned user has the id of the signed-in account, so the accepted change has to reach
  // client->account() as well as the future's result.
  channel.receive(reply("mutationAccepted", *request.requestId,
                        {{"result",
                          {{"user",
                            {{"accountId", "account-1"}, {"profile", "Tester"}, {"createdAtUtc", "2026-01-01T00:00:00Z"},
                             {"updatedAtUtc", "2026-01-01T00:00:00Z"}}}}}}));
  ASSERT_TRUE(changed.isDone());
  EXPECT_EQ(changed.get().profile, protocol::OnlineAccountProfile::tester);
  EXPECT_EQ(client->account()->profile, protocol::OnlineAccountProfile::tester);
}

}  // namespace online_staff_requests_test
}  // namespace zelk::online
