/*
 * Runs OnlineGameClient over real sockets and TLS against a server started inside the test, and
 * follows one account from registration to an ended session. Each client call returns a future,
 * which settled() waits out by polling until it is done, so that the steps run in order within one
 * test body. The steps build on each other: the flow id from registration is used for both
 * verification checks, and the session token from the second one is compared again after the
 * restart. A second client then signs in to the same account to show that sessions are separate.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "online/online_game_client.h"
#include "support/standin_server_fixture.h"

namespace zelk::online {
namespace online_accounts_end_to_end_test {

// Reports a failed future with its error text, then still calls get(), which throws on a failure
// and so ends the test there. The result is a reference, and callers copy it in the same statement
// that creates the future.
template <typename T>
const T& settled(const Future<T>& future, int timeoutMs = 15'000) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, timeoutMs));
  if (future.hasError()) ADD_FAILURE() << errorText(future.error());
  return future.get();
}

void settled(const Future<void>& future, int timeoutMs = 15'000) {
  EXPECT_TRUE(test::waitUntil([&] { return future.isDone(); }, timeoutMs));
  if (future.hasError()) ADD_FAILURE() << errorText(future.error());
}

// A reply without an HTTP status, such as a failed TLS handshake, gives 0, so the caller's
// comparison with 200 fails.
int httpsGet(const QUrl& url) {
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setSslConfiguration(test::StandinServer::trustedTls());
  auto* reply = network.get(request);
  EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
  const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status;
}

// The real client against the real stand-in: register, verify, sign in, and
// survive the server dropping the socket.
class OnlineAccountsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // Reads the address from the running server, so it must come after SetUp. Catalogue and picture
  // work is stubbed out to finish at once.
  OnlineGameClient::Dependencies dependencies() {
    OnlineGameClient::Dependencies deps;
    deps.scheduler = &scheduler;
    deps.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
    deps.configureCardPictures = [](const QString&, const QString&) {};
    deps.servers = server.onlineServerSettings();
    return deps;
  }

  test::StandinServer server;
  QtEventLoopScheduler scheduler;
};

TEST_F(OnlineAccountsEndToEnd, RegistersVerifiesSignsInAndResumesAfterTheServerDropsTheSocket) {
  OnlineGameClient client(dependencies());
  const auto serverUrl = server.productionUrl(0).toString();
  const auto start = settled(client.registerAccount("mira@example.test", "long-password", "long-password", serverUrl));
  ASSERT_TRUE(start.developmentUrl) << "a loopback client gets the link";
  // Asking before the link is opened is no error: the answer is empty, and the same flow id stays
  // usable for the check after the visit.
  EXPECT_EQ(settled(client.completeEmailVerification(start.flowId)), std::nullopt);

  const QUrl link(client.resolveServerHttpUrl(QString::fromStdString(*start.developmentUrl)));
  EXPECT_EQ(httpsGet(link), 200) << link.toString().toStdString();
  const auto verified = settled(client.completeEmailVerification(start.flowId));
  ASSERT_TRUE(verified);
  EXPECT_EQ(client.sessionToken(), verified->sessionToken);
  EXPECT_TRUE(client.account()->requiresUsername);

  settled(client.setUsername("Mira"));
  const auto language = settled(client.setLanguage(" FR "));
  EXPECT_EQ(language.languageCode, "fr");
  // Not passed to settled(), which would count the expected refusal as a test failure.
  auto refused = client.setLanguage("xx");
  EXPECT_TRUE(test::waitUntil([&] { return refused.isDone(); }));
  EXPECT_TRUE(refused.hasError());
  EXPECT_EQ(client.account()->languageCode, "fr");

  // The stand-in restarts, ending the socket as a lost connection does.
  server.restart();
  ASSERT_TRUE(test::waitUntil([&] { return client.connectionPhase() == OnlineConnectionPhase::disconnected; }, 10'000));
  settled(client.recoverAuthenticatedConnection(false));
  EXPECT_EQ(client.recoveryState(), OnlineRecoveryState::idle);
  EXPECT_EQ(client.connectionPhase(), OnlineConnectionPhase::connected);
  EXPECT_EQ(client.account()->username, "Mira");
  // An unchanged token shows that recovery resumed the old session.
  EXPECT_EQ(client.sessionToken(), verified->sessionToken);

  // A second client signs in with the password.
  OnlineGameClient other(dependencies());
  auto wrong = other.login("mira@example.test", "not-the-password", serverUrl);
  EXPECT_TRUE(test::waitUntil([&] { return wrong.isDone(); }));
  EXPECT_TRUE(wrong.hasError());
  EXPECT_FALSE(other.account());
  const auto signedIn = settled(other.login("mira@example.test", "long-password", serverUrl));
  EXPECT_EQ(signedIn.account.accountId, verified->account.accountId);
  EXPECT_NE(signedIn.sessionToken, verified->sessionToken);

  settled(other.logout());
  // The ended session no longer resumes.
  auto resumed = client.resumeSession(serverUrl, signedIn.sessionToken);
  EXPECT_TRUE(test::waitUntil([&] { return resumed.isDone(); }));
  ASSERT_TRUE(resumed.hasError());
  // The assertion above ensures there is an error to throw, so this block cannot pass by skipping
  // the catch.
  try {
    resumed.get();
  } catch (const OnlineRequestException& refusal) {
    EXPECT_TRUE(refusal.isSessionInvalid());
  }
}

}  // namespace online_accounts_end_to_end_test
}  // namespace zelk::online
