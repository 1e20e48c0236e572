#include <gtest/gtest.h>

#include "home/online_home_client.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace {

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

}  // namespace
}  // namespace zelk::online
