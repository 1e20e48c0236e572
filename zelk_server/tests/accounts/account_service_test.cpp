/*
 * Drives the account service without a network: a request goes through a message registry, the
 * answer is read from what a recording session was sent, and e-mailed links are followed by
 * handing their path and query to an HTTP router. Each fixture test has its own temporary
 * database, which its connections share, so a flow begun on one can be finished on another. Some
 * tests open that file directly, to inspect it or to change what it holds. Most requests are
 * expected to be answered before dispatch returns; the test with worker threads runs the event
 * loop and matches answers by request id.
 */
#include "accounts/account_service.h"
#include "service_storage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <vector>

namespace zelk::server {
namespace account_service_test {

using protocol::OnlineEnvelope;

// One client connection as the service sees it. Environment, loopback and address are fixed at
// construction, and a test picks them to choose which rules apply to the connection. Its lifetime
// matters too: destroying one is how a test ends a connection.
class AccountSession : public Session {
 public:
  AccountSession(std::string environment, bool loopback, std::string address = {})
      : environment_(std::move(environment)), loopback_(loopback), address_(std::move(address)) {}
  void send(const OnlineEnvelope& envelope) override { sent.push_back(envelope); }
  [[nodiscard]] const std::string& environment() const override { return environment_; }
  [[nodiscard]] bool peerIsLoopback() const override { return loopback_; }
  [[nodiscard]] std::string peerAddress() const override { return address_; }
  // Oldest first, with answers and unasked notices mixed, so back() is the latest of either. A
  // pointer into it holds only until the next send, which may move the elements.
  std::vector<OnlineEnvelope> sent;

 private:
  std::string environment_;
  bool loopback_;
  std::string address_;
};

// Every database of the test refuses writes while this lives, as on a full disk.
struct FullDisk {
  // The switch names no database, so it must go back off even when a failed ASSERT leaves the test
  // early; the destructor sees to that.
  FullDisk() { setStorageFullForTesting(true); }
  ~FullDisk() { setStorageFullForTesting(false); }
  // A copy would turn the switch off at its own end while the first object still stands for a full
  // disk.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

// A form field as a browser sends it: a space as "+", a "+" typed as "%2B".
QByteArray browserFormField(const QByteArray& name, const QString& value) {
  // Percent-encoding has already turned a typed plus into %2B, so the plus signs put in here stand
  // for spaces alone: "a b+1" becomes "a+b%2B1". The name is written as it is and must need no
  // encoding.
  return name + '=' + QUrl::toPercentEncoding(value).replace("%20", "+");
}

// Google Test makes a new fixture for each test, so no account, session or count of attempts held
// by the service carries over. The members depend on their order: the path needs the folder and
// the service needs the path, and destruction runs backwards, so the folder is removed after the
// service is gone.
class AccountServiceTest : public ::testing::Test {
 protected:
  AccountServiceTest() {
    // Messages and routes go to the same service, which is why a link followed through the router
    // can finish a flow that a message began.
    service.registerMessages(messages);
    service.registerRoutes(router);
  }

  OnlineEnvelope ask(Session& session, std::string type, boost::json::object payload,
                     std::optional<std::string> mutationId = std::nullopt) {
    return askOn(messages, session, std::move(type), std::move(payload), std::move(mutationId));
  }
  OnlineEnvelope askOn(MessageRegistry& registry, Session& session, std::string type, boost::json::object payload,
                       std::optional<std::string> mutationId = std::nullopt) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    // The number goes up with each request of the test, whichever registry gets it, so no two
    // requests share an id.
    request.requestId = "r-" + std::to_string(++requests);
    request.mutationId = std::move(mutationId);
    registry.dispatch(session, request);
    // Takes the newest envelope as the answer, so the request must have been answered by the time
    // dispatch returns; with nothing sent, back() would be undefined. The cast holds because the
    // sessions used here are all AccountSession objects.
    return static_cast<AccountSession&>(session).sent.back();
  }

  // Registers, follows the e-mail link and signs in on `session`.
  std::string signedIn(AccountSession& session, const std::string& email = "mira@example.test") {
    // The session has to be on loopback or in the development environment, since other clients are
    // not handed the link that the next step reads.
    const auto start = ask(session, "register",
                           {{"email", email}, {"password", password}, {"confirmPassword", password}});
    EXPECT_EQ(start.type, "emailVerificationStarted");
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    // The router is called directly, so the host in the link plays no part and just its path and
    // query are passed on.
    get.path = link.path();
    get.query = QUrlQuery(link);
    EXPECT_EQ(router.handle(get).status, 200);
    // Signs in with the password instead of completing the verification flow, which also shows
    // that following the link was enough to verify the address.
    const auto login = ask(session, "login", {{"email", email}, {"password", password}});
    EXPECT_EQ(login.type, "authSucceeded");
    return std::string(login.payload.at("sessionToken").as_string());
  }

  static std::string errorCode(const OnlineEnvelope& reply) {
    // Any other type comes back as a text that names it, so a failed comparison shows what
    // arrived. It also lets a test expect success through the same helper: "no error:
    // authSucceeded".
    if (reply.type != "error" && reply.type != "mutationRejected") return "no error: " + reply.type;
    // A plain error has its code under "code", a rejected mutation under "errorCode"; a reply with
    // neither, or with a code that is no string, gives "?".
    const auto* code = reply.payload.if_contains("code");
    if (code == nullptr) code = reply.payload.if_contains("errorCode");
    return code != nullptr && code->is_string() ? std::string(code->as_string()) : "?";
  }

  // Follows the e-mail link of a verification that `register` started.
  void followLink(const OnlineEnvelope& start) {
    const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
    HttpRequest get;
    get.method = "GET";
    get.path = link.path();
    get.query = QUrlQuery(link);
    // Any status but 200 is recorded as a failure here, so a caller that expects the link to be
    // refused has to build its request itself.
    EXPECT_EQ(router.handle(get).status, 200);
  }

  const std::string password = "correct horse battery";
  // The folder and the databases in it are deleted when the fixture is destroyed.
  QTemporaryDir folder;
  QString databasePath = folder.filePath("accounts.sqlite");
  // Two accounts this stand-in names as staff; every other account is a player.
  AccountService service{databasePath, {.testerEmails = {"tess@example.test"}, .adminEmails = {"ada@example.test"}}};
  MessageRegistry messages;
  HttpRouter router;
  // Counts up for the request ids, and is shared with the test that sends its requests without
  // waiting.
  int requests = 0;
};

// A reset or verification link works for any account: only where no real mail
// goes out may it travel to the client that asked.
TEST_F(AccountServiceTest, HandsOutAccountLinksOnlyOnDevelopmentServersOrToLoopbackClients) {
  struct Case {
    const char* environment;
    bool loopback;
    bool linkSent;
  };
  int n = 0;
  // One of the two conditions is enough: loopback in production, or development from afar. The
  // pair that meets neither is the case where the link must be held back.
  for (const auto& check : {Case{"production", false, false}, Case{"production", true, true},
                            Case{"development", false, true}}) {
    SCOPED_TRACE(check.environment + std::string(check.loopback ? " loopback" : " remote"));
    AccountSession session(check.environment, check.loopback);
    // The rounds share one database, so each needs an address of its own or the later sign-ups
    // would meet the earlier account.
    const auto email = "user" + std::to_string(++n) + "@example.test";
    const auto start = ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
    EXPECT_EQ(start.type, "emailVerificationStarted");
    EXPECT_EQ(start.payload.contains("developmentUrl"), check.linkSent);
    // The account is still unverified here, and the reset link follows the same rule as the
    // verification link.
    const auto reset = ask(session, "requestPasswordReset", {{"email", email}});
    EXPECT_EQ(reset.payload.contains("developmentUrl"), check.linkSent);
  }
}

TEST_F(AccountServiceTest, KeepsNeitherPasswordsNorSessionTokensNorLinkCodesInTheClear) {
  // Production keeps the case realistic, while loopback lets the test see the link and its code,
  // which it needs in order to search for them.
  AccountSession session("production", true);
  const auto token = signedIn(session);
  const auto reset = ask(session, "requestPasswordReset", {{"email", "mira@example.test"}});
  const auto code = QUrlQuery(QUrl(QString::fromStdString(std::string(reset.payload.at("developmentUrl").as_string()))))
                        .queryItemValue(QStringLiteral("code"));
  // The searches below prove something only if there is a real code to look for.
  ASSERT_FALSE(code.isEmpty());
  QFile file(databasePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Reads the raw bytes rather than querying tables, so a secret is found in whatever table or
  // column it was put.
  const auto bytes = file.readAll();
  EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(password)));
  EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(token)));
  EXPECT_FALSE(bytes.contains(code.toUtf8())) << "a link's code";
  // The hash being there also shows that the account's row is in these bytes, without which the
  // three searches that find nothing would prove little.
  EXPECT_TRUE(bytes.contains("$argon2id$")) << "a slow salted hash";
  // The mask keeps the bits for group and others, and none of them may be set; the owner's own
  // bits are left out of the comparison.
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                  QFileDevice::WriteOther),
            QFileDevice::Permissions()) << "readable by its owner alone";
}

// Hashing is by far the slowest part of a sign-in, so an address without an account that skipped
// it would answer faster and reveal that it is unknown. One hash for either keeps the two alike.
TEST_F(AccountServiceTest, AWrongPasswordCostsOneHashForAKnownAndAnUnknownAddressAlike) {
  AccountSession session("production", true);
  signedIn(session);
  // Three mistakes on one connection stay within the free guesses, so none of them is turned away
  // before its hash.
  for (const auto* email : {"mira@example.test", "nobody@example.test", "nobody-else@example.test"}) {
    SCOPED_TRACE(email);
    // The counter has already moved on through the sign-up and the sign-in, so the difference is
    // what counts.
    const auto before = detail::passwordHashCount();
    EXPECT_EQ(errorCode(ask(session, "login", {{"email", email}, {"password", "wrong-password"}})),
              "invalid_credentials");
    EXPECT_EQ(detail::passwordHashCount() - before, 1u);
  }
}

// A few mistakes are free; then each connection and each address waits before its next
// guess, refused with a clear answer and without a hash being spent on it.
TEST_F(AccountServiceTest, WrongPasswordsMakeTheConnectionAndTheAddressWaitBeforeTheNextGuess) {
  // The account is set up on a loopback connection, as the remote one that guesses below would not
  // be handed the verification link.
  AccountSession owner("production", true);
  signedIn(owner);
  AccountSession guesser("production", false);
  const auto guess = [&](AccountSession& session, const char* email) {
    return ask(session, "login", {{"email", email}, {"password", "wrong-password"}});
  };
  // Runs once more than the number of free guesses. With five free, the sixth is still checked and
  // answered as a wrong password, and its failure is the one that starts the wait.
  for (int index = 0; index <= GuessLimits::freeGuesses; ++index) {
    EXPECT_EQ(errorCode(guess(guesser, "mira@example.test")), "invalid_credentials") << index;
  }
  // Taken before three refused guesses and compared after them, so a hash spent on any of the
  // three would show.
  const auto before = detail::passwordHashCount();
  const auto refused = guess(guesser, "mira@example.test");
  EXPECT_EQ(errorCode(refused), "too_many_attempts");
  EXPECT_TRUE(refused.payload.at("retryable").as_bool());
  EXPECT_TRUE(std::string(refused.payload.at("message").as_string()).starts_with("Too many wrong passwords. Try again in"));
  // This connection has made no mistake of its own, so its refusal can come only from the count
  // kept for the address. The guess after it turns the case round: the connection that made the
  // mistakes tries a fresh address.
  AccountSession other("production", false);
  EXPECT_EQ(errorCode(guess(other, "mira@example.test")), "too_many_attempts") << "the address waits too";
  EXPECT_EQ(errorCode(guess(guesser, "rex@example.test")), "too_many_attempts") << "and so does the connection";
  EXPECT_EQ(detail::passwordHashCount(), before);
  {
    // With the accounts out of reach, a refusal can only come before any look-up.
    const auto name = QStringLiteral("account-file-aside");
    {
      // A connection name of its own keeps this one apart from the default connection and from
      // those the service may hold on the same file.
      auto aside = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      aside.setDatabaseName(databasePath);
      ASSERT_TRUE(aside.open());
      QSqlQuery rename(aside);
      // With the table renamed, a sign-in that looked for the account would run into a database
      // error instead of the expected code.
      ASSERT_TRUE(rename.exec(QStringLiteral("ALTER TABLE accounts RENAME TO accounts_aside")));
      EXPECT_EQ(errorCode(guess(guesser, "mira@example.test")), "too_many_attempts") << "refused without a look-up";
      // The name has to be put back before the last guess of the test, which does look for an
      // account.
      ASSERT_TRUE(rename.exec(QStringLiteral("ALTER TABLE accounts_aside RENAME TO accounts")));
      aside.close();
    }
    // Qt wants no database or query object of a connection left when it is removed, which is why
    // both live in the inner block that has just ended.
    QSqlDatabase::removeDatabase(name);
  }
  // Being refused has not made this connection or this address wait: each was turned away once
  // above, and together they are still let through to the password check.
  EXPECT_EQ(errorCode(guess(other, "rex@example.test")), "invalid_credentials") << "others guess on";
}

// The time is handed to each call, so the test moves through minutes without waiting for them.
TEST(GuessLimits, WaitLongerAfterEachFailureUpToAShortCeilingAndForgetOnSuccess) {
  GuessLimits limits;
  qint64 nowMs = 1'000'000;
  std::vector<qint64> waits;
  // Five free failures and eight more make the thirteen entries compared below.
  for (int index = 0; index < GuessLimits::freeGuesses + 8; ++index) {
    limits.failed("k", nowMs);
    waits.push_back(limits.waitSeconds("k", nowMs));
  }
  // The first five failures cost nothing and the sixth costs one second. Each further one doubles
  // the wait, 2, 4, 8, 16, until the next step would be 32 and the ceiling of 30 takes over.
  EXPECT_EQ(waits, (std::vector<qint64>{0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 30, 30, 30}));
  // Asked exactly one longest wait after the last failure, when the answer must already be zero.
  EXPECT_EQ(limits.waitSeconds("k", nowMs + GuessLimits::longestWaitMs), 0) << "never kept out for long";
  EXPECT_EQ(limits.waitSeconds("other", nowMs), 0);
  // The key had thirteen failures behind it, so one more would mean the longest wait. After the
  // quiet time it counts as a first failure again and is free.
  limits.failed("k", nowMs + GuessLimits::forgetAfterMs + 1);
  EXPECT_EQ(limits.waitSeconds("k", nowMs + GuessLimits::forgetAfterMs + 1), 0) << "a quiet quarter of an hour forgets";
  // Goes past the free failures again, so that the zero that follows has something to clear.
  for (int index = 0; index < GuessLimits::freeGuesses + 2; ++index) limits.failed("k", nowMs);
  limits.succeeded("k");
  EXPECT_EQ(limits.waitSeconds("k", nowMs), 0);
}

// A flow that signs its caller in must work once, or whoever still knew its id could sign in with
// it later.
TEST_F(AccountServiceTest, ACompletedVerificationIsSpent) {
  AccountSession session("production", true);
  const auto start = ask(session, "register",
                         {{"email", "mira@example.test"}, {"password", password}, {"confirmPassword", password}});
  followLink(start);
  // The same flow id is sent again and again below, and just the first completion may succeed.
  const boost::json::object flow{{"flowId", start.payload.at("flowId")}};
  EXPECT_EQ(ask(session, "completeEmailVerification", flow).type, "authSucceeded");
  AccountSession other("production", true);
  // Tries the connection that completed the flow, which is still signed in, and a new one; neither
  // may use it again.
  for (auto* again : {&session, &other}) {
    EXPECT_EQ(errorCode(ask(*again, "completeEmailVerification", flow)), "flow_unknown");
  }
  // Signing out changes what the connection is, so the spent flow is tried once more from this
  // state.
  EXPECT_EQ(ask(session, "logout", {{"sessionToken", ""}}).type, "loggedOut");
  EXPECT_EQ(errorCode(ask(session, "completeEmailVerification", flow)), "flow_unknown") << "nor after signing out";
}

// Logout acts on the connection's own sign-in; the token in the request decides nothing.
TEST_F(AccountServiceTest, LogoutEndsTheConnectionsOwnSessionWhateverTokenItNames) {
  AccountSession mira("production", true);
  const auto miraToken = signedIn(mira);
  AccountSession olga("production", true);
  const auto olgaToken = signedIn(olga, "olga@example.test");
  AccountSession stranger("production", true);
  // The stranger is signed in to no account and names a token that is in use elsewhere. It gets
  // the usual answer, and that session must live on.
  EXPECT_EQ(ask(stranger, "logout", {{"sessionToken", olgaToken}}).type, "loggedOut");
  // The opposite case: the token named is not the connection's own, yet its own session ends.
  EXPECT_EQ(ask(mira, "logout", {{"sessionToken", "stale"}}).type, "loggedOut");
  // A connection with no past shows what the service itself still holds for the two tokens.
  AccountSession later("production", true);
  EXPECT_EQ(errorCode(ask(later, "resumeSession", {{"sessionToken", miraToken}})), "session_invalid");
  EXPECT_EQ(ask(later, "resumeSession", {{"sessionToken", olgaToken}}).type, "authSucceeded")
      << "another connection's logout ends nobody else's session";
}

TEST_F(AccountServiceTest, UserNamesFollowTheClientsRule) {
  AccountSession session("production", true);
  signedIn(session);
  struct Case {
    std::string name;
    bool accepted;
  };
  // Three characters up to twenty-four pass, two and twenty-five do not. Spaces around a name are
  // tolerated, one inside is not. The rest are refused for their characters: a NUL, a mark that
  // reverses the reading direction, angle brackets and a letter outside ASCII. The NUL case gives
  // its length, as the string would otherwise end at "ab".
  for (const auto& check : {Case{"Mira", true}, Case{"a_9", true}, Case{std::string(21, 'n'), true},
                            Case{std::string(24, 'm'), true}, Case{"  Rook_7  ", true}, Case{"ab", false},
                            Case{std::string(25, 'x'), false}, Case{std::string("ab\0cd", 5), false},
                            Case{"\u202egnp.exe", false}, Case{"<script>", false}, Case{"Marlow Quay", false},
                            Case{"Zo\xc3\xab", false}}) {
    SCOPED_TRACE(check.name);
    // One signed-in connection goes through the whole table, so an accepted name is also replaced
    // by the next accepted one.
    const auto reply = ask(session, "setUsername", {{"username", check.name}});
    // Comparing two truth values checks both directions: a good name that is refused fails the
    // test just as a bad one that is accepted does.
    EXPECT_EQ(reply.type == "usernameSet", check.accepted) << reply.type;
    if (!check.accepted) {
      EXPECT_EQ(errorCode(reply), "invalid_username");
    }
  }
}

TEST_F(AccountServiceTest, RefusesWrongPasswordsUnverifiedAddressesAndUnknownSessions) {
  AccountSession session("production", true);
  // The link of this sign-up is not followed, so the account exists but its address is unproven.
  ask(session, "register", {{"email", "new@example.test"}, {"password", password}, {"confirmPassword", password}});
  // The password is right here, and the answer tells the player what is missing instead of calling
  // the sign-in wrong.
  EXPECT_EQ(errorCode(ask(session, "login", {{"email", "new@example.test"}, {"password", password}})), "email_unverified");
  signedIn(session);
  EXPECT_EQ(errorCode(ask(session, "login", {{"email", "mira@example.test"}, {"password", "wrong-password"}})),
            "invalid_credentials");
  // An address without an account gets the same code as a wrong password, so the answer does not
  // tell which addresses are registered.
  EXPECT_EQ(errorCode(ask(session, "login", {{"email", "nobody@example.test"}, {"password", password}})),
            "invalid_credentials");
  EXPECT_EQ(errorCode(ask(session, "resumeSession", {{"sessionToken", "made-up"}})), "session_invalid");
}

TEST_F(AccountServiceTest, AcceptsOnlyOneAddressAsAnEmail) {
  AccountSession session("production", true);
  struct Case {
    std::string email;
    bool accepted;
  };
  // The second accepted entry has spaces around it, capitals and a plus tag. Those refused include
  // two addresses run together, a domain without a dot, empty parts between dots, a domain part
  // that starts with a hyphen, and 65 characters before the at sign, one past the 64 that mail
  // allows.
  for (const auto& check : {Case{"ada@example.test", true}, Case{"  Bea.Stone+cards@Mail.Example.test ", true},
                            Case{"ada@example.testbea@example.test", false}, Case{"ada@example", false},
                            Case{"ada example@example.test", false}, Case{"@example.test", false},
                            Case{"ada@", false}, Case{"ada@.example.test", false}, Case{"ada@example..test", false},
                            Case{"ada@example.test.", false}, Case{"ada.@example.test", false},
                            Case{"<ada>@example.test", false}, Case{"ada@-example.test", false},
                            Case{std::string(65, 'a') + "@example.test", false}}) {
    SCOPED_TRACE(check.email);
    // One connection sends all fourteen, more than the five sign-ups it may make at once. The bad
    // ones are still answered as invalid, so they are not turned away as too many.
    const auto reply = ask(session, "register",
                           {{"email", check.email}, {"password", password}, {"confirmPassword", password}});
    EXPECT_EQ(reply.type == "emailVerificationStarted", check.accepted) << reply.type;
    if (!check.accepted) {
      EXPECT_EQ(errorCode(reply), "invalid_email");
    }
  }
}

// A player who left the e-mail page before following the link signs up again with
// the same address and password and gets a new link; a verified address, or another
// password, is taken.
TEST_F(AccountServiceTest, SigningUpAgainBeforeTheAddressIsVerifiedStartsAFreshVerification) {
  AccountSession session("production", true);
  const boost::json::object signUp{{"email", "mira@example.test"}, {"password", password}, {"confirmPassword", password}};
  const auto first = ask(session, "register", signUp);
  ASSERT_EQ(first.type, "emailVerificationStarted");
  // Long enough to be a good password, so the refusal below is about the address and not about the
  // password.
  const std::string other = "another long password";
  // The pending sign-up stays bound to the password it began with, so a second person cannot
  // replace it while the first has yet to open the link.
  EXPECT_EQ(errorCode(ask(session, "register",
                          {{"email", "mira@example.test"}, {"password", other}, {"confirmPassword", other}})),
            "email_taken");
  const auto again = ask(session, "register", signUp);
  ASSERT_EQ(again.type, "emailVerificationStarted");
  // A repeated sign-up makes a new flow instead of reviving the old one, and the old id is refused
  // next.
  EXPECT_NE(again.payload.at("flowId"), first.payload.at("flowId"));
  EXPECT_EQ(errorCode(ask(session, "completeEmailVerification", {{"flowId", first.payload.at("flowId")}})),
            "flow_unknown")
      << "the earlier link's flow is replaced";
  followLink(again);
  // The new flow is completed before the password is tried, so both ways in are shown to work
  // after a repeated sign-up.
  EXPECT_EQ(ask(session, "completeEmailVerification", {{"flowId", again.payload.at("flowId")}}).type, "authSucceeded");
  EXPECT_EQ(ask(session, "login", {{"email", "mira@example.test"}, {"password", password}}).type, "authSucceeded");
  // The very request that was welcome twice is refused now, because the address has been proven in
  // between.
  EXPECT_EQ(errorCode(ask(session, "register", signUp)), "email_taken") << "once verified";
}

TEST_F(AccountServiceTest, AccountRequestsNeedASignedInConnection) {
  AccountSession stranger("production", true);
  // The payload suits only the first two types. The others lack fields they would need and get the
  // same code, which shows that the sign-in is checked before the fields.
  for (const auto* type : {"setUsername", "setLanguage", "changePassword", "resolveServerRoute"}) {
    SCOPED_TRACE(type);
    // With a mutation id the refusal may come as a rejected mutation, and errorCode reads the code
    // from either form.
    EXPECT_EQ(errorCode(ask(stranger, type, {{"username", "Mira"}, {"languageCode", "fr"}}, "m-1")), "login_required");
  }
}

TEST_F(AccountServiceTest, ResumesAnIssuedSessionUntilLogout) {
  // The token outlives the connection it was issued on, which is what lets a client come back
  // after losing its network.
  AccountSession first("production", true);
  const auto token = signedIn(first);
  AccountSession second("production", true);
  const auto resumed = ask(second, "resumeSession", {{"sessionToken", token}});
  ASSERT_EQ(resumed.type, "authSucceeded");
  // The answer to a resume carries the account, so a returning client needs no second request to
  // learn who it is.
  EXPECT_EQ(resumed.payload.at("account").at("email"), "mira@example.test");
  // Both connections use one session, so signing out on the second ends it for the token, wherever
  // that is shown next.
  EXPECT_EQ(ask(second, "logout", {{"sessionToken", token}}).type, "loggedOut");
  AccountSession third("production", true);
  EXPECT_EQ(errorCode(ask(third, "resumeSession", {{"sessionToken", token}})), "session_invalid");
}

// On a full disk every request that must write is refused as the storage error, which is
// worth trying again and tells nothing of the storage; resuming a session writes nothing
// and goes on working, for staff named by this stand-in too.
TEST_F(AccountServiceTest, OnAFullDiskWhatMustWriteIsRefusedRetryablyAndAResumedSessionStillGetsIn) {
  AccountSession first("production", true);
  // Both tokens have to be issued before the disk is full, because signing in is among the things
  // that must write.
  const auto token = signedIn(first);
  AccountSession staff("production", true);
  const auto staffToken = signedIn(staff, "ada@example.test");
  {
    const FullDisk full;
    struct Case {
      const char* type;
      boost::json::object payload;
    };
    // Login is in the list though it seems to read only: it issues a new session, which has to be
    // stored.
    const Case cases[] = {
        {"register", {{"email", "new@example.test"}, {"password", password}, {"confirmPassword", password}}},
        {"login", {{"email", "mira@example.test"}, {"password", password}}},
        {"setUsername", {{"username", "Mira"}}},
    };
    for (const auto& [type, payload] : cases) {
      SCOPED_TRACE(type);
      AccountSession session("production", true);
      // Setting a name needs a signed-in connection, or the refusal would be about that instead.
      // Resuming is the one way in that still works while nothing can be written.
      if (std::string_view(type) == "setUsername") {
        ASSERT_EQ(ask(session, "resumeSession", {{"sessionToken", token}}).type, "authSucceeded");
      }
      const auto refused = ask(session, type, payload);
      ASSERT_EQ(refused.type, "error");
      EXPECT_EQ(refused.payload.at("code"), "storage_failed");
      // The whole text is compared, so a detail of the database slipping into it would fail the
      // test.
      EXPECT_EQ(refused.payload.at("message"), "The server could not store this. Try again.");
      EXPECT_EQ(refused.payload.at("retryable"), true);
    }
    // The second account is one of the named administrators. Its resume must not try to store the
    // profile, or it would fail on the full disk.
    for (const auto& [email, kept] :
         {std::pair{"mira@example.test", token}, std::pair{"ada@example.test", staffToken}}) {
      AccountSession again("production", true);
      const auto resumed = ask(again, "resumeSession", {{"sessionToken", kept}});
      ASSERT_EQ(resumed.type, "authSucceeded") << email << ": " << boost::json::serialize(resumed.payload);
      EXPECT_EQ(resumed.payload.at("account").at("email"), email);
    }
  }
  // The block has ended and writing works again. A refused write that had left the database locked
  // or half changed would show in this sign-in.
  AccountSession later("production", true);
  EXPECT_EQ(ask(later, "login", {{"email", "mira@example.test"}, {"password", password}}).type, "authSucceeded");
}

// Changing the password signs out every other session of the account, as a reset does;
// the connection that changed it stays signed in, and its session resumes.
TEST_F(AccountServiceTest, ChangingThePasswordEndsTheAccountsOtherSessions) {
  // Makes the account and leaves it one open session, the one that the password change must end.
  AccountSession elsewhere("production", true);
  const auto otherToken = signedIn(elsewhere);
  AccountSession here("production", true);
  // A second session of the same account, with a token of its own; it makes the change and has to
  // survive it.
  const auto login = ask(here, "login", {{"email", "mira@example.test"}, {"password", password}});
  ASSERT_EQ(login.type, "authSucceeded");
  const auto ownToken = std::string(login.payload.at("sessionToken").as_string());
  const std::string changed = "another horse battery";
  // The current password is asked for again although the connection is signed in.
  EXPECT_EQ(ask(here, "changePassword",
                {{"currentPassword", password}, {"password", changed}, {"confirmPassword", changed}})
                .type,
            "passwordSet");
  AccountSession later("production", true);
  // The check runs on a fresh connection, so it is the stored sessions that decide and not what
  // the older connections remember.
  EXPECT_EQ(errorCode(ask(later, "resumeSession", {{"sessionToken", otherToken}})), "session_invalid");
  EXPECT_EQ(ask(later, "resumeSession", {{"sessionToken", ownToken}}).type, "authSucceeded");
  AccountSession again("production", true);
  // The new password is also tried, since ending sessions alone would not show that it was stored.
  EXPECT_EQ(ask(again, "login", {{"email", "mira@example.test"}, {"password", changed}}).type, "authSucceeded");
}

// A client that lost an answer sends its request again under the same id. The first result must
// come back without the change being made twice.
TEST_F(AccountServiceTest, AnsweringAMutationIdAgainGivesTheFirstResult) {
  AccountSession session("production", true);
  signedIn(session);
  const auto first = ask(session, "setLanguage", {{"languageCode", "fr"}}, "account:a:1:1");
  ASSERT_EQ(first.type, "mutationAccepted");
  EXPECT_EQ(first.payload.at("result").at("account").at("languageCode"), "fr");
  // The same id with another language: an answer that still says "fr" shows that the request was
  // recognised by its id and not carried out.
  const auto again = ask(session, "setLanguage", {{"languageCode", "en"}}, "account:a:1:1");
  // Payloads are compared rather than whole envelopes, since the two requests have different
  // request ids.
  EXPECT_EQ(again.payload, first.payload);
  // A new id is judged on its own, so the earlier result does not cover up this refusal.
  EXPECT_EQ(errorCode(ask(session, "setLanguage", {{"languageCode", "xx"}}, "account:a:1:2")), "unsupported_language");
}

TEST_F(AccountServiceTest, ANewConnectionOfTheSameAccountSupersedesTheOlderOne) {
  AccountSession first("production", true);
  const auto token = signedIn(first);
  {
    // Lives just for this block. Were the service to keep a pointer to it, the next resume would
    // send a notice to a session that has been destroyed.
    AccountSession ended("production", true);
    ASSERT_EQ(ask(ended, "resumeSession", {{"sessionToken", token}}).type, "authSucceeded");
    // The first connection asked for nothing; this is a notice pushed to it while the other one
    // was resuming.
    EXPECT_EQ(first.sent.back().type, "accountConnectionSuperseded");
    // The older connection has lost the right to act for the account, not merely been told of the
    // newer one.
    EXPECT_EQ(errorCode(ask(first, "setUsername", {{"username", "Mira"}})), "login_required");
  }
  // The connection that superseded it has ended: resuming tells nobody.
  ASSERT_EQ(ask(first, "resumeSession", {{"sessionToken", token}}).type, "authSucceeded");
  EXPECT_EQ(ask(first, "setUsername", {{"username", "Mira"}}).type, "usernameSet");
}

// The superseded connection has its account back once the one that superseded it signs out
// or ends, and acts for it at once; the account goes offline only when no connection holds
// it, and when it was last seen is still known after a restart.
TEST_F(AccountServiceTest, ASupersededConnectionHasItsAccountBackOnceItIsTheOnlyOneLeft) {
  // Gets the account's id at each change between online and offline, so its size counts the
  // changes so far.
  std::vector<std::string> presence;
  service.onPresenceChanged([&presence](const std::string& accountId) { presence.push_back(accountId); });
  AccountSession first("production", true);
  const auto accountId = *service.accountForToken(signedIn(first));
  ASSERT_EQ(presence, std::vector<std::string>{accountId}) << "signing in brings the account online";
  // A connection can let go in two ways, by signing out or by simply ending, and the first
  // connection must have its account back after either.
  for (const bool signsOut : {true, false}) {
    SCOPED_TRACE(signsOut ? "the other connection signs out" : "the other connection ends");
    {
      AccountSession other("production", true);
      ASSERT_EQ(ask(other, "login", {{"email", "mira@example.test"}, {"password", password}}).type, "authSucceeded");
      ASSERT_EQ(first.sent.back().type, "accountConnectionSuperseded");
      // While both are connected, the newest one stands for the account.
      EXPECT_EQ(service.liveSession(accountId), &other);
      if (signsOut) {
        ask(other, "logout", {});
        EXPECT_EQ(first.sent.back().type, "accountConnectionRestored") << "a sign-out gives it back at once";
      }
    }
    // The test calls the check itself, so an ended connection is noticed now and not at some later
    // time. After a sign-out the account is already back, and the last notice must still be the
    // same.
    service.checkConnections();
    EXPECT_EQ(first.sent.back().type, "accountConnectionRestored");
    EXPECT_EQ(service.liveSession(accountId), &first);
  }
  EXPECT_EQ(ask(first, "setUsername", {{"username", "Mira"}}).type, "usernameSet");
  // Two takeovers and two returns have added nothing: handing the account from one connection to
  // another does not count as going offline.
  EXPECT_EQ(presence.size(), 1u) << "the account was online throughout";

  // No other connection is left this time, so this sign-out is the second change of presence.
  ask(first, "logout", {});
  EXPECT_EQ(presence.size(), 2u);
  EXPECT_EQ(service.liveSession(accountId), nullptr);
  const auto seen = service.lastSeenAt(accountId);
  ASSERT_TRUE(seen);
  // A second service on the same file has seen none of these connections, so the time it gives
  // must come from the database.
  AccountService restarted{databasePath};
  EXPECT_EQ(restarted.lastSeenAt(accountId), seen);
}

TEST_F(AccountServiceTest, ChangesTheEmailOnlyAfterTheNewAddressIsProven) {
  AccountSession session("production", true);
  signedIn(session);
  // A signed-in connection is not enough to move the account to another address; the current
  // password is needed as well.
  EXPECT_EQ(errorCode(ask(session, "beginEmailChange", {{"email", "new@example.test"}, {"currentPassword", "wrong"}})),
            "invalid_credentials");
  const auto start =
      ask(session, "beginEmailChange", {{"email", "new@example.test"}, {"currentPassword", password}});
  ASSERT_EQ(start.type, "emailVerificationStarted");
  const auto flowId = std::string(start.payload.at("flowId").as_string());
  // Asking too early leaves the flow as it was, so a client may ask repeatedly while the player
  // opens the mail.
  EXPECT_EQ(ask(session, "completeEmailChange", {{"flowId", flowId}}).type, "emailVerificationPending");
  const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
  HttpRequest get;
  get.method = "GET";
  get.path = link.path();
  get.query = QUrlQuery(link);
  // Following the link proves the new address, and the client's next question then finds the
  // change complete.
  EXPECT_EQ(router.handle(get).status, 200);
  const auto changed = ask(session, "completeEmailChange", {{"flowId", flowId}});
  EXPECT_EQ(changed.payload.at("account").at("email"), "new@example.test");
}

// Another account may take the new address between the request and its proof: the
// change cannot happen then, and is never reported as made.
TEST_F(AccountServiceTest, AnEmailChangeToAnAddressTakenMeanwhileIsReportedAsFailed) {
  AccountSession owner("production", true);
  signedIn(owner);
  const auto start = ask(owner, "beginEmailChange", {{"email", "new@example.test"}, {"currentPassword", password}});
  ASSERT_EQ(start.type, "emailVerificationStarted");
  AccountSession other("production", true);
  // Signs up and verifies the wanted address after the change has begun, so the clash arises
  // between the two steps.
  signedIn(other, "new@example.test");
  const QUrl link(QString::fromStdString(std::string(start.payload.at("developmentUrl").as_string())));
  HttpRequest get;
  get.method = "GET";
  get.path = link.path();
  get.query = QUrlQuery(link);
  // The page answers with a conflict, so whoever follows the link learns there too that the change
  // was not made.
  EXPECT_EQ(router.handle(get).status, 409);
  const auto flowId = start.payload.at("flowId");
  // The client hears of the failure when it asks, and hearing it once uses up the flow.
  const auto answer = ask(owner, "completeEmailChange", {{"flowId", flowId}});
  EXPECT_EQ(errorCode(answer), "email_taken");
  EXPECT_EQ(errorCode(ask(owner, "completeEmailChange", {{"flowId", flowId}})), "flow_unknown") << "spent";
  // The old address still signs in, so the failed change has left the account as it was.
  EXPECT_EQ(ask(owner, "login", {{"email", "mira@example.test"}, {"password", password}}).payload.at("account").at("email"),
            "mira@example.test");
}

// A resend is the flow owner's, and once due it gives the link a new lifetime, so
// that a change whose first link expired can still be completed.
TEST_F(AccountServiceTest, AResendOfAnEmailChangeIsTheOwnersAndRenewsTheFlowOnceDue) {
  AccountSession owner("production", true);
  signedIn(owner);
  AccountSession other("production", true);
  signedIn(other, "olga@example.test");
  // The capital letter makes no difference: addresses that differ in case count as the same one.
  EXPECT_EQ(errorCode(ask(owner, "beginEmailChange", {{"email", "Olga@example.test"}, {"currentPassword", password}})),
            "email_taken");
  const auto start = ask(owner, "beginEmailChange", {{"email", "new@example.test"}, {"currentPassword", password}});
  ASSERT_EQ(start.type, "emailVerificationStarted");
  const auto flowId = start.payload.at("flowId");
  AccountSession anonymous("production", true);
  // One stranger is signed in to another account, the other to none. Both are told that the flow
  // is unknown, so the answer does not confirm that the id exists.
  for (auto* stranger : {&other, &anonymous}) {
    EXPECT_EQ(errorCode(ask(*stranger, "resendEmailVerification", {{"flowId", flowId}})), "flow_unknown");
  }
  auto early = ask(owner, "resendEmailVerification", {{"flowId", flowId}}).payload;
  auto started = start.payload;
  // The link itself differs and is taken out of both payloads. Everything left, the times
  // included, must then be equal.
  EXPECT_NE(early.at("developmentUrl"), started.at("developmentUrl")) << "a resend carries a new code";
  early.erase("developmentUrl");
  started.erase("developmentUrl");
  EXPECT_EQ(early, started) << "before the resend time the flow lives no longer";

  {
    // Opening the file a second time lets the test move the flow's times into the past instead of
    // waiting for them.
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("resend-test"));
    database.setDatabaseName(databasePath);
    ASSERT_TRUE(database.open());
    QSqlQuery overdue(database);
    // Zero lies in the past for both: the flow has expired, and a resend is due.
    ASSERT_TRUE(overdue.exec(QStringLiteral("UPDATE email_flows SET expires_at = 0, resend_at = 0")));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("resend-test"));
  EXPECT_EQ(errorCode(ask(owner, "completeEmailChange", {{"flowId", flowId}})), "flow_unknown");

  // An expired flow can still be renewed by its owner, and keeps the id that the client already
  // holds.
  const auto renewed = ask(owner, "resendEmailVerification", {{"flowId", flowId}});
  ASSERT_EQ(renewed.type, "emailVerificationStarted");
  EXPECT_EQ(ask(owner, "completeEmailChange", {{"flowId", flowId}}).type, "emailVerificationPending")
      << "the renewed flow is alive again";
  // The link from the renewal is used, because a resend brings a new code.
  followLink(renewed);
  EXPECT_EQ(ask(owner, "completeEmailChange", {{"flowId", flowId}}).payload.at("account").at("email"),
            "new@example.test");
}

TEST_F(AccountServiceTest, AResetLinkSetsANewPasswordEndsTheSessionsAndIsSpent) {
  AccountSession session("production", true);
  // Kept to show later that the reset ended this session.
  const auto token = signedIn(session);
  const QUrl link(QString::fromStdString(
      std::string(ask(session, "requestPasswordReset", {{"email", "mira@example.test"}}).payload.at("developmentUrl").as_string())));
  HttpRequest page;
  page.method = "GET";
  page.path = link.path();
  page.query = QUrlQuery(link);
  // Opening the page shows the form and uses nothing up; the same link still has to work for the
  // POST below.
  EXPECT_EQ(router.handle(page).status, 200);
  // The flow is real and the code is not, so knowing a flow's id alone does not open the page.
  HttpRequest forged = page;
  forged.query = QUrlQuery(QStringLiteral("flow=%1&code=00").arg(page.query.queryItemValue("flow")));
  EXPECT_EQ(router.handle(forged).status, 404);

  HttpRequest answer;
  answer.method = "POST";
  answer.path = link.path();
  // The form sends back the flow and the code from the link, with the new password as one more
  // field.
  answer.body = (link.query() + QStringLiteral("&password=brand-new-secret")).toUtf8();
  EXPECT_EQ(router.handle(answer).status, 200);
  EXPECT_EQ(router.handle(answer).status, 404) << "a link works once";

  AccountSession later("production", true);
  EXPECT_EQ(errorCode(ask(later, "resumeSession", {{"sessionToken", token}})), "session_invalid");
  // The old password must stop working, or a reset would not keep out somebody who knows it.
  EXPECT_EQ(errorCode(ask(later, "login", {{"email", "mira@example.test"}, {"password", password}})),
            "invalid_credentials");
  EXPECT_EQ(ask(later, "login", {{"email", "mira@example.test"}, {"password", "brand-new-secret"}}).type,
            "authSucceeded");
}

// The reset link goes to the account's address: following it proves the address, so an
// account that never followed its verification link can sign in with the new password.
TEST_F(AccountServiceTest, AResetLinkAlsoVerifiesTheAddressItWasSentTo) {
  AccountSession session("production", true);
  ask(session, "register", {{"email", "new@example.test"}, {"password", password}, {"confirmPassword", password}});
  // Shows the starting point: the password is right, and the unproven address alone keeps the
  // player out.
  ASSERT_EQ(errorCode(ask(session, "login", {{"email", "new@example.test"}, {"password", password}})),
            "email_unverified");
  const QUrl link(QString::fromStdString(
      std::string(ask(session, "requestPasswordReset", {{"email", "new@example.test"}}).payload.at("developmentUrl").as_string())));
  HttpRequest answer;
  answer.method = "POST";
  answer.path = link.path();
  answer.body = (link.query() + QStringLiteral("&password=brand-new-secret")).toUtf8();
  ASSERT_EQ(router.handle(answer).status, 200);
  // The verification link was never opened, so the reset is the only thing that can have proven
  // the address.
  EXPECT_EQ(ask(session, "login", {{"email", "new@example.test"}, {"password", "brand-new-secret"}}).type,
            "authSucceeded");
}

// Anyone may ask for an account or a reset link without a password: a few at once,
// then the connection (and for a reset, the address) waits, told how long.
TEST_F(AccountServiceTest, SignUpsAndResetLinksComeAFewAtATime) {
  AccountSession flooding("production", true);
  const auto signUp = [&](AccountSession& session, int index) {
    // A new address for each sign-up, so that a refusal comes from the number of them and not from
    // an address being taken.
    const auto email = "flood" + std::to_string(index) + "@example.test";
    return ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
  };
  // These five are let in at once, and the sixth has to wait.
  for (int index = 0; index < 5; ++index) EXPECT_EQ(signUp(flooding, index).type, "emailVerificationStarted");
  const auto refused = signUp(flooding, 5);
  EXPECT_EQ(errorCode(refused), "too_many_attempts");
  EXPECT_TRUE(std::string(refused.payload.at("message").as_string()).starts_with("Too many sign-ups at once. Try again in "));
  AccountSession other("production", true);
  EXPECT_EQ(signUp(other, 6).type, "emailVerificationStarted") << "another connection signs up";

  const auto reset = [&](AccountSession& session) {
    return ask(session, "requestPasswordReset", {{"email", "flood0@example.test"}});
  };
  // Resets are counted apart from sign-ups: this connection has just used up its sign-ups and
  // still gets three resets.
  for (int index = 0; index < 3; ++index) EXPECT_EQ(reset(flooding).type, "passwordResetRequested");
  EXPECT_TRUE(std::string(reset(flooding).payload.at("message").as_string())
                  .starts_with("Too many password reset requests at once. Try again in "));
  // This connection has asked for no reset yet, so the refusal comes from the count kept for the
  // address.
  EXPECT_EQ(errorCode(reset(other)), "too_many_attempts") << "the same address from elsewhere";
  // The same connection gets a link for another address, so it was the address that had to wait.
  EXPECT_EQ(ask(other, "requestPasswordReset", {{"email", "flood1@example.test"}}).type, "passwordResetRequested");
}

// A flood of sign-ups from several places spends the server's budget, yet a newcomer from
// elsewhere still signs up: a share is kept for sources that made none lately. One place
// alone gets a few more than one connection, however many connections it opens. The
// budgets' clock moves a few milliseconds a request, as a flood's would, however long a
// loaded machine takes to hash the passwords.
TEST_F(AccountServiceTest, NewcomersSignUpThroughAFloodFromOtherPlaces) {
  qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
  // The clock reads the local variable by reference, so moving it forward between requests is all
  // that lets the budgets refill.
  service.setLimitClockForTesting([&nowMs] { return nowMs; });
  const auto signUp = [&](AccountSession& session, const std::string& email) {
    // The flood of 120 sign-ups thus takes 600 ms by this clock, too short for much of a budget to
    // come back.
    nowMs += 5;
    return ask(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}});
  };
  // The sessions are kept to the end, so every flooding connection is still open when the
  // newcomers arrive. Holding them by pointer keeps the references good while the vector grows.
  std::vector<std::unique_ptr<AccountSession>> flood;
  int floodLetIn = 0;
  // Eight sources with three connections of five sign-ups each. No connection asks for more than
  // it may have alone, so the refusals come from the wider limits.
  for (int source = 0; source < 8; ++source) {
    int sourceLetIn = 0;
    for (int connection = 0; connection < 3; ++connection) {
      auto& session = *flood.emplace_back(
          std::make_unique<AccountSession>("production", false, "198.51.100." + std::to_string(source)));
      for (int index = 0; index < 5; ++index) {
        // The number of connections so far is part of the address, which keeps all 120 apart.
        const auto email = "flood" + std::to_string(flood.size()) + "-" + std::to_string(index) + "@example.test";
        const auto reply = signUp(session, email);
        if (reply.type == "emailVerificationStarted") {
          ++sourceLetIn;
        } else {
          EXPECT_EQ(errorCode(reply), "too_many_attempts");
        }
      }
    }
    // Without a limit for the source, its three connections would get all fifteen in.
    EXPECT_LE(sourceLetIn, 11) << "one place opening connection after connection";
    floodLetIn += sourceLetIn;
  }
  // Eleven from each of eight sources would be 88. Staying below 60 therefore shows that the
  // budget shared by all sources has turned some away too.
  EXPECT_LT(floodLetIn, 60) << "the server's budget was never spent";
  // Each newcomer has an address that has made no sign-up before, which is what entitles it to the
  // share kept back.
  for (int newcomer = 0; newcomer < 5; ++newcomer) {
    AccountSession session("production", false, "203.0.113." + std::to_string(newcomer));
    const auto reply = signUp(session, "newcomer" + std::to_string(newcomer) + "@example.test");
    EXPECT_EQ(reply.type, "emailVerificationStarted") << newcomer << ": " << boost::json::serialize(reply.payload);
  }
}

// Sign-ups flooding in from many connections are turned away past the server's share,
// and the hashes of those let in wait behind the sign-in of a player who has an account.
TEST_F(AccountServiceTest, ARightfulSignInGetsInPromptlyThroughASignUpFlood) {
  // Passwords are hashed on worker threads here, unlike in the fixture's service, so an answer may
  // come after dispatch has returned. The registry and the router are separate as well, so that
  // requests reach this service.
  AccountService threaded{folder.filePath("threaded.sqlite"), {}, PasswordWork::Where::workerThreads};
  MessageRegistry registry;
  HttpRouter routes;
  threaded.registerMessages(registry);
  threaded.registerRoutes(routes);
  const auto send = [&](AccountSession& session, std::string type, boost::json::object payload) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    request.requestId = "r-" + std::to_string(++requests);
    registry.dispatch(session, request);
    // Hands back the id instead of an answer, since there may be none yet.
    return *request.requestId;
  };
  // Looks by request id because answers can come in another order than the requests. The pointer
  // leads into the session's own list, so it must be used before that session is sent anything
  // more.
  const auto answer = [](const AccountSession& session, const std::string& requestId) -> const OnlineEnvelope* {
    for (const auto& sent : session.sent) {
      if (sent.requestId == requestId) return &sent;
    }
    return nullptr;
  };
  const auto waitFor = [&](const AccountSession& session, const std::string& requestId, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (answer(session, requestId) == nullptr && clock.elapsed() < timeoutMs) {
      // Processing events gives results from other threads the chance to arrive on this one; a
      // plain sleep would hold them up.
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    // Looks once more, so an answer that came in the last turn counts even if the time has run
    // out. Null means that none came.
    return answer(session, requestId);
  };
  AccountSession owner("production", true);
  const auto started = waitFor(
      owner, send(owner, "register", {{"email", "mira@example.test"}, {"password", password}, {"confirmPassword", password}}),
      10'000);
  ASSERT_NE(started, nullptr);
  const QUrl link(QString::fromStdString(std::string(started->payload.at("developmentUrl").as_string())));
  HttpRequest get;
  get.method = "GET";
  get.path = link.path();
  get.query = QUrlQuery(link);
  ASSERT_EQ(routes.handle(get).status, 200);

  // Kept alive until the answers have been collected, since hashes are still being worked on for
  // these sessions.
  std::vector<std::unique_ptr<AccountSession>> flood;
  std::vector<std::string> asked;
  // Sixty connections with four sign-ups each make 240. Four is below the five one connection may
  // make, so its own limit is not what turns them away.
  for (int connection = 0; connection < 60; ++connection) {
    auto& session = *flood.emplace_back(std::make_unique<AccountSession>("production", false));
    for (int index = 0; index < 4; ++index) {
      const auto email = "flood" + std::to_string(connection) + "-" + std::to_string(index) + "@example.test";
      // None of these is waited for, so the hashes of those let in are still queued when the owner
      // signs in.
      asked.push_back(send(session, "register", {{"email", email}, {"password", password}, {"confirmPassword", password}}));
    }
  }
  QElapsedTimer signingIn;
  signingIn.start();
  // Sent after all the sign-ups. Served strictly in turn, it would have to wait for each of their
  // hashes.
  const auto* login = waitFor(owner, send(owner, "login", {{"email", "mira@example.test"}, {"password", password}}), 10'000);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->type, "authSucceeded") << boost::json::serialize(login->payload);
  // Well below the ten seconds allowed for an answer, so a slow sign-in fails here with its time
  // shown rather than as a missing answer.
  EXPECT_LT(signingIn.elapsed(), 3'000);

  int letIn = 0;
  for (std::size_t index = 0; index < asked.size(); ++index) {
    // Four requests belong to each connection, so request 5 is looked for on flood[1] and request
    // 239 on flood[59].
    const auto* reply = waitFor(*flood[index / 4], asked[index], 30'000);
    ASSERT_NE(reply, nullptr);
    if (reply->type == "emailVerificationStarted") {
      ++letIn;
    } else {
      // A sign-up may be refused for the number of them or because the server has too much work;
      // either way the player gets a text to read.
      EXPECT_TRUE(errorCode(*reply) == "too_many_attempts" || errorCode(*reply) == "server_busy") << errorCode(*reply);
      EXPECT_FALSE(std::string(reply->payload.at("message").as_string()).empty());
    }
  }
  // Some must get in, or a server that refused all sign-ups would pass the test as well.
  EXPECT_GT(letIn, 0);
  EXPECT_LE(letIn, 30) << "the server's share of sign-ups at once";
}

// The page's form comes as a browser encodes it: the password is the one typed,
// spaces and plus signs alike.
TEST_F(AccountServiceTest, TheResetPageSetsThePasswordAsTyped) {
  AccountSession session("production", true);
  signedIn(session);
  const QUrl link(QString::fromStdString(std::string(
      ask(session, "requestPasswordReset", {{"email", "mira@example.test"}}).payload.at("developmentUrl").as_string())));
  HttpRequest answer;
  answer.method = "POST";
  answer.path = link.path();
  // The link's own query stays encoded, as a browser would send it, and the password is added as a
  // further form field.
  answer.body = link.query(QUrl::FullyEncoded).toUtf8() + '&' + browserFormField("password", "new pass phrase+1");
  // Makes sure that the request really holds both kinds of plus, since the rest of the test
  // depends on it.
  ASSERT_TRUE(answer.body.endsWith("&password=new+pass+phrase%2B1"));
  ASSERT_EQ(router.handle(answer).status, 200);
  // A server that left the plus signs as they came would have stored another password, and this
  // sign-in would fail.
  EXPECT_EQ(ask(session, "login", {{"email", "mira@example.test"}, {"password", "new pass phrase+1"}}).type,
            "authSucceeded");
}

// The client offers the development server from a profile it keeps in plain
// preferences, so the development instance itself must check the account.
TEST_F(AccountServiceTest, TheDevelopmentInstanceAdmitsOnlyTestersAndAdministrators) {
  struct Case {
    const char* email;
    const char* profile;
    bool admitted;
  };
  // The service gives the last two their profile because their addresses are in the lists it was
  // built with; the first is in neither.
  for (const auto& check : {Case{"mira@example.test", "Player", false}, Case{"tess@example.test", "Tester", true},
                            Case{"ada@example.test", "Admin", true}}) {
    SCOPED_TRACE(check.email);
    // Gives the code expected on development, or for an admitted account the text that errorCode
    // makes of a success, so one comparison serves both outcomes.
    const auto refusal = [&](const char* code) { return check.admitted ? std::string("no error: authSucceeded") : code; };
    AccountSession development("development", true);
    const auto start =
        ask(development, "register", {{"email", check.email}, {"password", password}, {"confirmPassword", password}});
    ASSERT_EQ(start.type, "emailVerificationStarted");
    // Anyone may sign up and prove an address here; it is the sign-in that is held back.
    followLink(start);
    // Completing the verification signs a player in as the password does, so it has to apply the
    // same check.
    EXPECT_EQ(errorCode(ask(development, "completeEmailVerification", {{"flowId", start.payload.at("flowId")}})),
              refusal("development_access_denied"));
    const auto login = ask(development, "login", {{"email", check.email}, {"password", password}});
    EXPECT_EQ(errorCode(login), refusal("development_access_denied"));
    if (!check.admitted) {
      EXPECT_NE(std::string(login.payload.at("message").as_string()).find("testers and administrators"),
                std::string::npos);
      EXPECT_FALSE(development.signedInAccountId) << "a refused sign-in leaves the connection signed out";
    }

    // Production takes every profile; its token then resumes on development only for staff.
    AccountSession production("production", true);
    // The same service and the same account: what differs is the environment that the connection
    // reports.
    const auto signedInThere = ask(production, "login", {{"email", check.email}, {"password", password}});
    ASSERT_EQ(signedInThere.type, "authSucceeded");
    EXPECT_EQ(signedInThere.payload.at("account").at("profile"), check.profile);
    EXPECT_EQ(signedInThere.payload.at("account").at("isAdmin"), std::string(check.profile) == "Admin");
    const auto token = signedInThere.payload.at("sessionToken");
    AccountSession resuming("development", true);
    // A resume is refused as an invalid session, unlike a sign-in, which says that development is
    // closed to the account.
    EXPECT_EQ(errorCode(ask(resuming, "resumeSession", {{"sessionToken", token}})), refusal("session_invalid"));
    // Tried after the refusal, to show that a token turned away on one environment is not ended by
    // that.
    AccountSession back("production", true);
    EXPECT_EQ(ask(back, "resumeSession", {{"sessionToken", token}}).type, "authSucceeded")
        << "refused on development, the session still holds on production";
  }
}

TEST_F(AccountServiceTest, GivesNamedAccountsTheirProfileOnlyOnConnectionsFromThisComputer) {
  // Signs up with capitals in the address, while the list holds it in small letters, so the
  // profile found later also shows that case does not matter.
  AccountSession remote("production", false);
  const auto start =
      ask(remote, "register", {{"email", "Tess@Example.test"}, {"password", password}, {"confirmPassword", password}});
  AccountSession local("production", true);
  // The remote connection was not given a link. A loopback connection that knows the flow's id
  // asks for it again and receives one.
  followLink(ask(local, "resendEmailVerification", {{"flowId", start.payload.at("flowId")}}));
  const auto fromAfar = ask(remote, "login", {{"email", "tess@example.test"}, {"password", password}});
  ASSERT_EQ(fromAfar.type, "authSucceeded");
  // The address is on the testers' list and the password is right, but from afar the account is an
  // ordinary player.
  EXPECT_EQ(fromAfar.payload.at("account").at("profile"), "Player");
  const auto here = ask(local, "login", {{"email", "tess@example.test"}, {"password", password}});
  // The same account and password again; the loopback connection is the one thing that changed.
  EXPECT_EQ(here.payload.at("account").at("profile"), "Tester");
}

// Without an identity provider on loopback, a page of the stand-in names the account;
// the flow outlives the connection that started it, as the client reconnects after
// opening the browser.
TEST_F(AccountServiceTest, TheExternalSignInTestPageCompletesOnlyTheFlowItStarted) {
  AccountSession remote("production", false);
  AccountSession local("production", true);
  // The connection is on loopback, so the page not being switched on is the sole reason for this
  // refusal.
  EXPECT_EQ(errorCode(ask(local, "beginGoogleLogin", {})), "google_sign_in_not_configured") << "the switch is off";

  // A second service with its own file, registry and router, so the switch set on it cannot affect
  // the fixture's service.
  AccountService external{folder.filePath("external.sqlite"), {.testerEmails = {"tess@example.test"}, .adminEmails = {}}};
  external.serveExternalSignInTestPage();
  MessageRegistry externalMessages;
  HttpRouter externalRouter;
  external.registerMessages(externalMessages);
  external.registerRoutes(externalRouter);
  EXPECT_EQ(errorCode(askOn(externalMessages, remote, "beginGoogleLogin", {})), "google_sign_in_not_configured")
      << "the page serves this computer only";

  // Plays the browser: a GET carries the flow and the code in the query, a POST carries them in
  // the body with the address typed into the form.
  const auto page = [&](const QByteArray& method, const QUrl& link, const QString& email = {}) {
    HttpRequest request;
    request.method = method;
    request.path = link.path();
    if (method == "GET") {
      request.query = QUrlQuery(link);
    } else {
      request.body = link.query(QUrl::FullyEncoded).toUtf8() + '&' + browserFormField("email", email);
    }
    return externalRouter.handle(request).status;
  };
  // Starts a flow on `session`, names `email` on its page and answers the completion on a new connection.
  const auto signInAs = [&](const std::string& environment, const QString& email) {
    AccountSession starting(environment, true);
    const auto start = askOn(externalMessages, starting, "beginGoogleLogin", {});
    EXPECT_EQ(start.type, "googleLoginStarted");
    const auto flowId = start.payload.at("flowId");
    // No account has been named yet, so the client is told to go on waiting and the flow stays
    // open.
    EXPECT_EQ(askOn(externalMessages, starting, "completeGoogleLogin", {{"flowId", flowId}}).type,
              "googleLoginPending");
    const QUrl link(QString::fromStdString(std::string(start.payload.at("authUrl").as_string())));
    auto forged = link;
    // Right flow, wrong code: the page must neither show itself nor accept an account.
    forged.setQuery("flow=" + QUrlQuery(link).queryItemValue("flow") + "&code=00");
    EXPECT_EQ(page("GET", forged), 404);
    EXPECT_EQ(page("POST", forged, email), 404);
    EXPECT_EQ(page("GET", link), 200);
    // A mistyped address is refused without using up the flow; the next POST on the same link
    // succeeds.
    EXPECT_EQ(page("POST", link, "not an address"), 400);
    EXPECT_EQ(page("POST", link, email), 200);
    EXPECT_EQ(page("POST", link, "someone@example.test"), 404) << "a named flow cannot be named again";
    // Another connection collects the result, as after a reconnect, so the flow cannot be tied to
    // the one that started it.
    AccountSession polling(environment, true);
    auto answer = askOn(externalMessages, polling, "completeGoogleLogin", {{"flowId", flowId}});
    // Collecting the result spends the flow, so a second request with the same id gets nothing.
    EXPECT_EQ(errorCode(askOn(externalMessages, polling, "completeGoogleLogin", {{"flowId", flowId}})),
              "flow_unknown")
        << "spent";
    return answer;
  };

  // Typed with spaces and a capital letter; the account must still end up with the plain address
  // in small letters.
  const auto player = signInAs("production", " Nova@Example.test ");
  ASSERT_EQ(player.type, "authSucceeded");
  // Refers into the first answer, which stays in place while later answers are compared with it.
  const auto& account = player.payload.at("account");
  EXPECT_EQ(account.at("email"), "nova@example.test");
  EXPECT_EQ(account.at("emailVerified"), true);
  // The account came from an outside sign-in, so it has no password, and it still lacks a user
  // name.
  EXPECT_EQ(account.at("hasPassword"), false);
  EXPECT_EQ(account.at("requiresUsername"), true);
  AccountSession resumed("production", true);
  EXPECT_EQ(askOn(externalMessages, resumed, "resumeSession", {{"sessionToken", player.payload.at("sessionToken")}})
                .payload.at("account")
                .at("accountId"),
            account.at("accountId"))
      << "the same account again, with a session that resumes";
  // A second flow for the same address must find the account just made instead of adding another.
  EXPECT_EQ(signInAs("production", "nova@example.test").payload.at("account").at("accountId"), account.at("accountId"));

  // Signing in this way does not get round the check on development: the player is refused and the
  // named tester is let in.
  EXPECT_EQ(errorCode(signInAs("development", "nova@example.test")), "development_access_denied");
  EXPECT_EQ(signInAs("development", "tess@example.test").payload.at("account").at("profile"), "Tester");
}

}  // namespace account_service_test
}  // namespace zelk::server
