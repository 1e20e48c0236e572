/*
 * Feeds an OnlineHomeClient with server messages through a local test channel and checks what it
 * then says about the signed-in account. Both tests connect, push an authSucceeded message and
 * read the client's answers. For the badge counts the client sends a request, the test replies
 * under the request id taken from the channel's last sent message, and the pending result can then
 * be read.
 */
#include <gtest/gtest.h>

#include "home/online_home_client.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_home_client_test {

class OnlineHomeClientTest : public test::OnlineClientFixture {};

TEST_F(OnlineHomeClientTest, ReportsTheSignedInAccountsProfileAndNoneOnceSignedOut) {
  OnlineHomeClient home(*client);
  EXPECT_EQ(home.accountProfile(), std::nullopt);
  auto& channel = connectLocally();
  channel.receive(boost::json::object{
      {"type", "authSucceeded"},
      {"payload", {{"sessionToken", "token-1"}, {"account", {{"accountId", "account-1"}, {"profile", "Admin"}}}}}});
  EXPECT_EQ(home.accountProfile(), protocol::OnlineAccountProfile::admin);
  EXPECT_TRUE(home.hasSessionToken());
  channel.receive(boost::json::object{{"type", "loggedOut"}, {"payload", boost::json::object{}}});
  EXPECT_EQ(home.accountProfile(), std::nullopt);
}

// The administrator's badge counts what still waits: new player reports and new bug reports.
TEST_F(OnlineHomeClientTest, TheStaffBadgeCountsTheNewReportsOfBothOverviews) {
  OnlineHomeClient home(*client);
  auto& channel = connectLocally();
  const boost::json::object admin{{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
                                  {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", "Admin"}};
  channel.receive(boost::json::object{{"type", "authSucceeded"},
                                      {"payload", {{"sessionToken", "token-1"}, {"account", admin}}}});
  // Taken after sign-in, so that messages sent up to here don't blur the check that one count
  // request sends exactly one message.
  const auto sentBefore = channel.sent.size();
  auto moderation = home.newModerationReportCount();
  ASSERT_EQ(channel.sent.size(), sentBefore + 1) << (moderation.hasError() ? errorText(moderation.error()) : "");
  ASSERT_EQ(channel.lastSent().type, "getAdminModerationOverview");
  // The reply repeats the id of the request it answers. The count is the new entry alone: 2 new
  // and 5 handled give 2, not 7.
  channel.receive(reply("adminModerationOverview", *channel.lastSent().requestId,
                        {{"statusCounts", {{"new", 2}, {"handled", 5}}}}));
  auto bugs = home.newBugReportCount();
  ASSERT_EQ(channel.lastSent().type, "getAdminBugReportOverview");
  channel.receive(reply("adminBugReportOverview", *channel.lastSent().requestId,
                        {{"statusCounts", {{"new", 3}, {"in_progress", 1}, {"closed", 4}}}}));
  // Both results must be done before get() reads them below.
  ASSERT_TRUE(moderation.isDone() && bugs.isDone());
  EXPECT_EQ(moderation.get(), 2);
  EXPECT_EQ(bugs.get(), 3);
}

}  // namespace online_home_client_test
}  // namespace zelk::online
