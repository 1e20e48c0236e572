#include "accounts/account_gate_controller.h"

#include "accounts/account_session_storage.h"
#include "accounts/fake_account_gate_client.h"
#include "accounts/memory_account_secrets.h"
#include "accounts/online_account_gate_client.h"
#include "online/online_game_client.h"
#include "support/memory_preferences_store.h"
#include "support/standin_server_fixture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zelk::online::accounts {
namespace account_gate_standin_test {

using protocol::OnlineAccountProfile;
using protocol::OnlineAuthResult;

// Turns a future into a plain value. A failed future becomes an exception carrying its error text,
// which GoogleTest reports as the failure of the running test, so callers need no error branch.
template <typename T>
T settled(const Future<T>& future) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, 15'000));
  if (future.hasError()) throw std::runtime_error(errorText(future.error()));
  return future.get();
}

// The gate as the program builds it, over the real online client and the stored
// sessions, against a stand-in of its own.
class AccountGateAgainstStandin : public ::testing::Test {
 protected:
  void start(const QStringList& serverArguments = {}) {
    // The server comes first because its settings and the client's dependencies are taken from the
    // running instance.
    server.start(serverArguments);
    servers = server.onlineServerSettings();
    client = std::make_unique<OnlineGameClient>(clientDependencies());
    gateClient = std::make_unique<OnlineAccountGateClient>(*client, nullptr);
    AccountGateDependencies deps;
    deps.client = gateClient.get();
    deps.storage = &store;
    deps.browser = &browser;
    deps.quitApplication = [] {};
    deps.scheduler = &scheduler;
    deps.servers = &servers;
    gate = std::make_unique<AccountGateController>(deps);
  }

  OnlineGameClient::Dependencies clientDependencies() { return server.onlineClientDependencies(scheduler); }

  // A verified player with a password, signed in on `serverUrl` by a client of its own.
  OnlineAuthResult registeredPlayer(const QString& email, const QString& serverUrl) {
    // A separate client keeps this account out of the gate's own client, which therefore still
    // starts signed out.
    OnlineGameClient setup(clientDependencies());
    const auto start = settled(setup.registerAccount(email.toStdString(), password, password, serverUrl));
    EXPECT_TRUE(start.developmentUrl);
    // The development link takes the place of the mail: opening it confirms the address, and only
    // then can the flow be completed by its id.
    const QUrl link(setup.resolveServerHttpUrl(QString::fromStdString(start.developmentUrl.value_or(""))));
    EXPECT_EQ(test::StandinServer::browse(link), 200);
    const auto verified = settled(setup.completeEmailVerification(start.flowId));
    if (!verified) throw std::runtime_error("the verification did not complete");
    // Closed without logging out, so that the session stays valid on production.
    return *verified;
  }

  bool pageIs(const char* page) { return test::waitUntil([&] { return gate->page() == page; }, 15'000); }

  const std::string password = "long-enough-secret";
  test::StandinServer server;
  OnlineServerSettings servers;
  QtEventLoopScheduler scheduler;
  std::shared_ptr<settings::MemoryPreferencesStore> preferences = std::make_shared<settings::MemoryPreferencesStore>();
  std::shared_ptr<AccountSessionStorage> storage =
      std::make_shared<AccountSessionStorage>(std::make_shared<test::MemoryAccountSecrets>(), preferences);
  // Wraps the same storage the tests use directly, so they can plant sessions for the gate and
  // read back what it saved.
  StoredAccountSessionStore store{storage};
  test::FakeBrowser browser;
  std::unique_ptr<OnlineGameClient> client;
  std::unique_ptr<OnlineAccountGateClient> gateClient;
  // Each of these three uses the one declared before it, so destruction in reverse order takes
  // down the gate first and the online client last.
  std::unique_ptr<AccountGateController> gate;
};

TEST_F(AccountGateAgainstStandin, ExternalSignInCompletesOnTheStandinsLoopbackPage) {
  start({QStringLiteral("--external-sign-in-test-page")});
  gate->start();
  ASSERT_TRUE(pageIs("form"));
  gate->signInWithGoogle();
  ASSERT_TRUE(test::waitUntil([&] { return !browser.opened.empty(); }));
  const QUrl page = browser.opened.front();
  EXPECT_EQ(page.scheme(), "https");
  EXPECT_EQ(page.host(), "localhost");
  EXPECT_TRUE(gate->busy()) << "busy while the user is in the browser";
  EXPECT_TRUE(gate->googleSignInOffered()) << "the connected stand-in reports the sign-in configured";

  ASSERT_EQ(test::StandinServer::browse(page), 200);
  QUrlQuery form(page);
  // The value is passed already percent-encoded, with %40 for the at sign, and the account checked
  // below holds the decoded form.
  form.addQueryItem(QStringLiteral("email"), QStringLiteral("nova%40example.test"));
  // The page's own query parameters move into the request body together with the email, so the URL
  // is sent without its query.
  ASSERT_EQ(test::StandinServer::browse(page.adjusted(QUrl::RemoveQuery), form.toString(QUrl::FullyEncoded).toUtf8()), 200);

  // An account created this way has no username yet, so the gate asks for one although the sign-in
  // itself is finished.
  ASSERT_TRUE(pageIs("username")) << gate->errorMessage().toStdString();
  EXPECT_FALSE(gate->busy());
  ASSERT_TRUE(client->account());
  EXPECT_EQ(client->account()->email, "nova@example.test");
  EXPECT_FALSE(client->account()->hasPassword);
  const auto saved = settled(storage->load(ZelkEnvironment::production));
  ASSERT_TRUE(saved);
  // The stored token must equal the live one, or the next start could not resume this session.
  EXPECT_EQ(saved->sessionToken, client->sessionToken().value_or(""));
}

TEST_F(AccountGateAgainstStandin, WithoutTheTestSwitchExternalSignInIsNotConfigured) {
  start();
  gate->start();
  ASSERT_TRUE(pageIs("form"));
  gate->signInWithGoogle();
  ASSERT_TRUE(test::waitUntil([&] { return !gate->busy(); }));
  EXPECT_EQ(gate->errorMessage(), "Google sign-in is not configured on this server.");
  // The refusal arrives before any page is opened, so the user is not sent to a browser for
  // nothing.
  EXPECT_TRUE(browser.opened.empty());
  EXPECT_FALSE(gate->googleSignInOffered());
}

// The chooser is offered from the profile kept in plain preferences: whoever edits
// them gets the chooser, and the development instance still tells a player apart.
TEST_F(AccountGateAgainstStandin, APlayersForgedTesterProfileIsRefusedOnTheDevelopmentInstance) {
  start();
  const auto production = server.productionUrl(0).toString();
  auto forged = registeredPlayer(QStringLiteral("pia@example.test"), production);
  ASSERT_EQ(forged.account.profile, OnlineAccountProfile::player);
  // Changes only the local copy; the server still knows this account as a player. The copy is
  // saved for both environments, each with its own server URL.
  forged.account.profile = OnlineAccountProfile::tester;
  settled(storage->save(forged, ZelkEnvironment::production, production));
  settled(storage->save(forged, ZelkEnvironment::development, server.developmentUrl().toString()));

  gate->start();
  ASSERT_TRUE(pageIs("chooser"));
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::disconnected) << "the chooser comes from the device";

  gate->chooseEnvironment(QStringLiteral("development"));
  ASSERT_TRUE(pageIs("form"));
  EXPECT_EQ(gate->environmentName(), "development");
  EXPECT_FALSE(gate->signedIn());
  // Read from the storage itself, so it proves that the entry was removed and not merely ignored
  // by the gate.
  EXPECT_FALSE(settled(storage->load(ZelkEnvironment::development))) << "the refused session is forgotten";

  // Signs in again with the correct password, to show that the refusal rests on the account's
  // profile on the server and not on the planted session.
  gate->setEmail(QStringLiteral("pia@example.test"));
  gate->setPassword(QString::fromStdString(password));
  gate->submit();
  // Waits for both conditions, since an idle gate alone could also be one that has not reported an
  // error.
  ASSERT_TRUE(test::waitUntil([&] { return !gate->busy() && !gate->errorMessage().isEmpty(); }));
  EXPECT_TRUE(gate->errorMessage().contains("testers and administrators")) << gate->errorMessage().toStdString();
  EXPECT_FALSE(gate->signedIn());
  EXPECT_EQ(gate->page(), "form");
}

}  // namespace account_gate_standin_test
}  // namespace zelk::online::accounts
