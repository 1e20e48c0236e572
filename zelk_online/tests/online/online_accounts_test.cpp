/*
 * Tests how the client signs in and out, guards its calls and changes account settings, with a
 * fake channel in place of the server. A test makes a call, reads the envelope the channel was
 * sent, and answers it with a reply carrying the same request id. Account changes show at once as
 * pending values over the confirmed account; a refusal or a second timeout takes them back, and an
 * accepted answer confirms them. Time passes only when a test advances the scheduler, so timeouts
 * are exact.
 */
#include <gtest/gtest.h>

#include "json_errors.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_accounts_test {

using namespace std::chrono_literals;

// The account as the server sends it. Language and profile can be varied; countryCode is left out,
// so tests can see the client's own default for it.
boost::json::object completeAccount(std::string language = "en", std::string profile = "Player") {
  return {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
          {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"languageCode", std::move(language)},
          {"profile", std::move(profile)}};
}

class OnlineAccounts : public test::OnlineClientFixture {
 protected:
  // Signs in by handing the client an authSucceeded message without a request id, so no login
  // request is sent and the channel's list of sent frames holds none. The channel belongs to the
  // fixture, and the reference is to the one just connected.
  test::FakeOnlineChannel& signedIn(boost::json::object account = completeAccount()) {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{
        {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", std::move(account)}}}});
    return channel;
  }
};

TEST_F(OnlineAccounts, TakesAccountAndTokenOnlyFromAuthSucceeded) {
  auto login = client->login("mira@example.test", "secret", localServer);
  channels.last().open();
  auto& channel = channels.last();
  channel.receive(greeting());
  // Login was called before the socket opened, so its envelope exists only now, after the
  // greeting. Its request id is needed to address the answer.
  const auto sent = channel.lastSent();
  EXPECT_EQ(sent.type, "login");
  EXPECT_EQ(sent.payload.at("email"), "mira@example.test");

  // Any other answer carrying a token signs nobody in.
  channel.receive(reply("loginResult", *sent.requestId,
                        {{"sessionToken", "forged"}, {"account", completeAccount()}}));
  EXPECT_FALSE(client->account());
  EXPECT_FALSE(client->hasSessionToken());

  // The first attempt left the connection open, so this login goes out on the same channel without
  // another greeting.
  auto second = client->login("mira@example.test", "secret", localServer);
  const auto retry = channel.lastSent();
  channel.receive(reply("authSucceeded", *retry.requestId, {{"sessionToken", "token-1"}, {"account", completeAccount()}}));
  ASSERT_TRUE(second.isDone());
  EXPECT_EQ(second.get().sessionToken, "token-1");
  ASSERT_TRUE(client->account());
  EXPECT_EQ(client->account()->accountId, "account-1");
  EXPECT_EQ(client->sessionToken(), "token-1");
}

TEST_F(OnlineAccounts, GuardsRefuseBeforeSendingAnything) {
  // The expected text also selects which of the later checks apply to a row.
  struct Case {
    const char* name;
    boost::json::object account;
    bool signIn;
    bool superseded;
    std::string expected;
  };
  auto incomplete = completeAccount();
  incomplete["requiresUsername"] = true;
  // The accounts all have the Player profile, so no row could pass the administrator check. The
  // texts therefore show the order of the guards: sign-in, superseded connection and missing user
  // name are reported before the missing role.
  const std::vector<Case> cases{
      {"signed out", completeAccount(), false, false, "Login required."},
      {"superseded", completeAccount(), true, true, "This account is active on another connection."},
      {"no user name", incomplete, true, false, "Choose a username first."},
      {"player", completeAccount(), true, false, "Administrator access is required."},
  };
  for (const auto& check : cases) {
    SCOPED_TRACE(check.name);
    // A new client for each row, so that no account or superseded state carries over from the row
    // before.
    client = std::make_unique<RecordingClient>(dependencies());
    auto& channel = check.signIn ? signedIn(check.account) : connectLocally();
    if (check.superseded) channel.receive(boost::json::object{{"type", "accountConnectionSuperseded"}, {"payload", boost::json::object{}}});
    const auto sentBefore = channel.sent.size();
    // Stays empty if requireAdmin lets the call through, and then differs from the expected text.
    std::string text;
    try {
      client->requireAdmin();
    } catch (const std::exception& error) {
      text = error.what();
    }
    EXPECT_EQ(text, check.expected);
    // Setting a user name needs a sign-in and a current connection, but neither an existing name
    // nor administrator rights. So the first two rows must fail here, while the last two may send
    // their request.
    auto username = client->setUsername("Mira");
    if (check.expected != "Choose a username first." && check.expected != "Administrator access is required.") {
      EXPECT_EQ(failureText<StateError>(username), check.expected);
    }
    // The missing role is reported as a FormatException, unlike the StateError that setUsername
    // gives in the first two rows.
    if (check.expected == "Administrator access is required.") {
      EXPECT_THROW(client->requireAdmin(), protocol::FormatException);
    }
    if (!check.signIn || check.superseded) {
      EXPECT_EQ(channel.sent.size(), sentBefore);
    }
  }
}

TEST_F(OnlineAccounts, SetLanguageSendsTheTrimmedLowerCaseCodeShowsItAtOnceAndRollsBackOnRefusal) {
  auto& channel = signedIn();
  // Notifications are counted from here, because signing in may already have caused some.
  const auto before = notifications;
  auto change = client->setLanguage(" FR ");
  EXPECT_GT(notifications, before);
  EXPECT_EQ(client->account()->languageCode, "fr");
  const auto sent = channel.lastSent();
  EXPECT_EQ(sent.type, "setLanguage");
  EXPECT_EQ(sent.payload.at("languageCode"), "fr");
  ASSERT_TRUE(sent.mutationId);
  // The id starts with the scope, \"account\", and then the id of the signed-in account.
  EXPECT_TRUE(sent.mutationId->starts_with("account:account-1:"));

  // A refusal drops the pending \"fr\", so the account falls back to the confirmed \"en\" and no
  // mutation stays pending.
  channel.receive(reply("mutationRejected", *sent.requestId, {{"errorMessage", "Unsupported language."}}));
  EXPECT_EQ(failureText<OnlineRequestException>(change), "Unsupported language.");
  EXPECT_EQ(client->account()->languageCode, "en");
  EXPECT_EQ(client->accountMutations().pendingCount(), 0U);

  auto accepted = client->setLanguage("fr");
  channel.receive(reply("mutationAccepted", *channel.lastSent().requestId,
                        {{"result", {{"account", completeAccount("fr")}}}}));
  ASSERT_TRUE(accepted.isDone());
  EXPECT_EQ(accepted.get().languageCode, "fr");
  // Reads the confirmed value itself, since the account would show \"fr\" from the pending change
  // too.
  EXPECT_EQ(client->accountMutations().confirmedValue()->languageCode, "fr");
}

// The change shows \"FR\" while it is pending. An accepted answer without a result object cannot
// confirm anything, so the future fails and the country returns to \"un\", the value read for an
// account sent without one.
TEST_F(OnlineAccounts, AcceptedMutationWithoutAnAccountCountsAsAFailure) {
  auto& channel = signedIn();
  auto change = client->setCountry("FR");
  EXPECT_EQ(client->account()->countryCode, "FR");
  channel.receive(reply("mutationAccepted", *channel.lastSent().requestId, {}));
  EXPECT_EQ(failureText<protocol::FormatException>(change), "Expected object payload.");
  EXPECT_EQ(client->account()->countryCode, "un");
}

TEST_F(OnlineAccounts, MutationIdsCarryScopeOwnerAndARisingCounter) {
  const auto first = client->newMutationId("decks");
  const auto second = client->newMutationId("decks");
  // Without a signed-in account, \"anonymous\" stands in the owner's place. The counter rises
  // within one client, from 1 to 2 here.
  EXPECT_TRUE(first.starts_with("decks:anonymous:"));
  EXPECT_TRUE(first.ends_with(":1"));
  EXPECT_TRUE(second.ends_with(":2"));
  EXPECT_NE(first, second);
}

// The first timeout, at 10 seconds, recovers the connection and sends the request again. Keeping
// both ids marks it as the same change, not a second one, and the pending \"fr\" stays visible
// meanwhile. The second timeout, at 20 seconds, gives up: the future fails and \"en\" returns.
TEST_F(OnlineAccounts, AMutationTimedOutIsSentOnceMoreWithTheSameIdsAfterRecovery) {
  auto& channel = signedIn();
  auto change = client->setLanguage("fr");
  const auto first = channel.lastSent();
  scheduler.advance(10s);
  ASSERT_EQ(client->recoveries, 1);
  const auto second = channel.lastSent();
  EXPECT_EQ(second.requestId, first.requestId);
  EXPECT_EQ(second.mutationId, first.mutationId);
  EXPECT_EQ(client->account()->languageCode, "fr");
  scheduler.advance(10s);
  EXPECT_TRUE(change.isDone());
  EXPECT_TRUE(change.hasError());
  EXPECT_EQ(client->account()->languageCode, "en");
}

// These messages carry no request id: the client applies them though it asked for nothing. The
// superseded flag holds until the restored message clears it, and loggedOut removes both the
// account and the token.
TEST_F(OnlineAccounts, ServerMessagesChangeTheConfirmedAccount) {
  auto& channel = signedIn();
  auto renamed = completeAccount();
  renamed["username"] = "Mira Vale";
  channel.receive(boost::json::object{{"type", "usernameSet"}, {"payload", {{"account", renamed}}}});
  EXPECT_EQ(client->account()->username, "Mira Vale");
  channel.receive(boost::json::object{{"type", "accountConnectionSuperseded"}, {"payload", {{"message", "elsewhere"}}}});
  EXPECT_TRUE(client->connectionSuperseded());
  channel.receive(boost::json::object{{"type", "accountConnectionRestored"}, {"payload", boost::json::object{}}});
  EXPECT_FALSE(client->connectionSuperseded());
  channel.receive(boost::json::object{{"type", "loggedOut"}, {"payload", boost::json::object{}}});
  EXPECT_FALSE(client->account());
  EXPECT_FALSE(client->hasSessionToken());
}

TEST_F(OnlineAccounts, LogoutSendsTheTokenAndEndsSignedOutAndDisconnectedWhateverTheAnswer) {
  auto& channel = signedIn();
  auto out = client->logout();
  EXPECT_EQ(channel.lastSent().type, "logout");
  EXPECT_EQ(channel.lastSent().payload.at("sessionToken"), "token-1");
  // No answer ever comes. Logout waits at most these two seconds and then completes without an
  // error, signed out locally.
  scheduler.advance(2s);
  ASSERT_TRUE(out.isDone());
  EXPECT_FALSE(out.hasError());
  EXPECT_FALSE(client->account());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected);

  // Disconnected: nothing to send, and it still ends signed out.
  auto again = client->logout();
  EXPECT_TRUE(again.isDone());
  EXPECT_FALSE(again.hasError());
}

// Reset and verification links work for any account; only a development or
// loopback server may hand them out.
TEST_F(OnlineAccounts, FollowsAccountLinksOnlyFromADevelopmentOrLoopbackServer) {
  struct Case {
    QString server;
    bool development;
    bool linkKept;
  };
  const std::vector<Case> cases{{localServer, false, true}, {firstProduction, false, false}, {development, true, true}};
  for (const auto& check : cases) {
    SCOPED_TRACE(check.server.toStdString());
    client = std::make_unique<RecordingClient>(dependencies());
    // Must come before the request, which connects by itself: a client set to production refuses a
    // development server.
    if (check.development) client->selectEnvironment(ZelkEnvironment::development);
    auto reset = client->requestPasswordReset("mira@example.test", check.server);
    channels.last().open();
    auto hello = greeting();
    // The greeting has to name the environment the client selected, or the client reports the
    // server as the wrong one.
    hello["payload"].as_object()["environment"] = check.development ? "development" : "production";
    channels.last().receive(hello);
    channels.last().receive(reply("passwordResetRequested", *channels.last().lastSent().requestId,
                                  {{"developmentUrl", "https://reset.example.test/r?token=x"}}));
    ASSERT_TRUE(reset.isDone());
    // The request succeeds in each row. For the production server only the link is dropped,
    // leaving an empty result.
    EXPECT_EQ(reset.get().has_value(), check.linkKept);
  }
}

}  // namespace online_accounts_test
}  // namespace zelk::online
