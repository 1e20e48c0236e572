/*
 * Drives the account gate through sign-in, routing and recovery without network, browser or real
 * time. Each test prepares the fake client and session store, starts the gate, and then answers
 * the requests the fakes have recorded by resolving or rejecting them. Timers, deferred turns and
 * frames run only when the manual scheduler is told to, so tests can check the moment just before
 * and just after a deadline. The fake client's state is set by hand, and change() tells the gate
 * about it.
 */
#include "accounts/account_gate_controller.h"

#include "accounts/fake_account_gate_client.h"
#include "navigation/app_error_notifications.h"
#include "navigation/host_window_channel.h"
#include "online/online_errors.h"
#include "support/manual_scheduler.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace zelk::online::accounts {
namespace account_gate_controller_test {

using protocol::OnlineAccountProfile;
using protocol::OnlineAccountView;
using protocol::OnlineAuthResult;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The missing username and the flag go together: with requiresUsername the account has no name
// yet, otherwise it is "mia". The id "acc-1" also serves as the key of the back-off delay in the
// recovery test.
OnlineAccountView accountOf(OnlineAccountProfile profile, bool requiresUsername = false) {
  OnlineAccountView view;
  view.accountId = "acc-1";
  view.email = "mia@example.test";
  view.username = requiresUsername ? std::nullopt : std::optional<std::string>("mia");
  view.requiresUsername = requiresUsername;
  view.profile = profile;
  return view;
}

class RecordingChannel : public HostWindowChannel {
 public:
  std::vector<QString> invoked;
  bool missing = false;
  MethodCallHandler handler;
  void invokeMethod(const QString& method) override {
    // Throws before recording, so `invoked` lists only the calls that a host window accepted.
    if (missing) throw MissingHostMethod("no host");
    invoked.push_back(method);
  }
  void setMethodCallHandler(MethodCallHandler next) override { handler = std::move(next); }
};

class AccountGateTest : public ::testing::Test {
 protected:
  AccountGateTest() {
    servers.productionServerUrls = {QStringLiteral("wss://play.zelk.test/ws"), QStringLiteral("wss://play2.zelk.test/ws")};
    servers.developmentServerUrl = QStringLiteral("wss://dev.zelk.test/ws");
    // The notifier is a process-wide object and the sink captures this fixture, so the destructor
    // has to take the sink out again; otherwise a later error would be written into a destroyed
    // test.
    AppErrorNotifications::instance().setSinkForTesting([this](const QString& line) { reported.push_back(line); });
  }
  ~AccountGateTest() override { AppErrorNotifications::instance().setSinkForTesting({}); }

  // Builds the gate on first use, so a test can prepare the fakes beforehand. After gate_.reset()
  // the next call builds a new gate on the same fakes, which is how the table-driven tests get a
  // fresh start for each case.
  AccountGateController& gate() {
    if (!gate_) {
      AccountGateDependencies deps;
      deps.client = &client;
      deps.storage = &storage;
      deps.browser = &browser;
      deps.windowChannel = &channel;
      deps.quitApplication = [this] { ++quits; };
      deps.scheduler = &scheduler;
      deps.servers = &servers;
      gate_ = std::make_unique<AccountGateController>(deps);
    }
    return *gate_;
  }
  // Starting alone is not enough: the turns the gate has deferred must run before the tests look
  // at requests or pages.
  AccountGateController& started() {
    gate().start();
    scheduler.runNextTurns();
    return *gate_;
  }
  // Without an address the session is stored under the first production address, even for the
  // development environment. The tests use this to show that the resume does not simply follow the
  // stored address.
  void storeSession(ZelkEnvironment environment, OnlineAccountProfile profile, QString url = {}) {
    storage.sessions[environment] = test::StoredSession{url.isEmpty() ? servers.productionServerUrls[0] : url,
                                                        "stored-token", accountOf(profile)};
  }
  // An answer from a server that was reached but said no. The gate treats it as final for a stored
  // session, unlike the connection error below, which it retries.
  static std::exception_ptr refused(const std::string& code) {
    return std::make_exception_ptr(OnlineRequestException(code, "Refused.", false));
  }
  static std::exception_ptr unreachable() {
    return std::make_exception_ptr(OnlineConnectionException("The server is unreachable."));
  }
  // The client is signed in with a player account, as after a resume.
  AccountGateController& signedIn(OnlineAccountProfile profile = OnlineAccountProfile::player) {
    client.signIn(accountOf(profile));
    return started();
  }

  OnlineServerSettings servers;
  test::ManualScheduler scheduler;
  test::FakeAccountGateClient client;
  test::FakeSessionStore storage;
  test::FakeBrowser browser;
  RecordingChannel channel;
  int quits = 0;
  std::vector<QString> reported;
  // Declared last, so it is destroyed first: the gate holds plain pointers to the scheduler,
  // client, storage, browser, channel and servers above.
  std::unique_ptr<AccountGateController> gate_;
};

// ---------------------------------------------------------------------------
// Back-off and resume

TEST(SessionRetryDelay, IsScaledByTheHashOfKeyAndAttempt) {
  struct Case {
    const char* key;
    int attempt;
    std::chrono::microseconds delay;
    std::int64_t expected;
  };
  // The factor is a number of thousandths, applied in whole microseconds. For "abc" at attempt 1
  // it is 832, so 1 s becomes 832,000; at attempt 2 it is 1053, so 2 s becomes 2,106,000. The
  // empty key gives 800 + 297 = 1097, and a delay of 1 microsecond stays 1 because 1097 / 1000 is
  // cut to 1. A zero delay stays zero.
  for (const Case& c : {Case{"abc", 1, seconds{1}, 832'000}, Case{"abc", 2, seconds{2}, 2'106'000},
                        Case{"", 1, seconds{1}, 1'000'000 * (800 + 297) / 1000}, Case{"abc", 1, {}, 0},
                        Case{"", 1, std::chrono::microseconds{1}, 1}}) {
    EXPECT_EQ(sessionRetryDelay(c.delay, c.attempt, QString::fromLatin1(c.key)).count(), c.expected)
        << c.key << ":" << c.attempt;
  }
}

// Attempts go on past the last step of the back-off, which repeats at 30 s, and no number of
// temporary failures removes the stored session.
TEST_F(AccountGateTest, AFailedResumeShowsTheReconnectPageAndRetriesOnTheBackOffWithoutEnd) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::player);
  started();
  ASSERT_EQ(client.resumes.size(), 1u);
  EXPECT_EQ(client.resumes[0].token, "stored-token");
  EXPECT_EQ(gate().page(), "loading");
  client.resumes[0].answer.reject(unreachable());
  EXPECT_EQ(gate().page(), "reconnect");
  EXPECT_TRUE(gate().storedSessionFailed());

  // Nominal delays 1, 2, 5, 10, 30, 30 s, each within 0.8 to 1.2 of itself.
  for (int nominal : {1, 2, 5, 10, 30, 30}) {
    const std::size_t before = client.resumes.size();
    // Stops 1 ms short of the earliest allowed time, then moves to the latest. For a nominal 1 s
    // that is 799 ms with no attempt and a further 401 ms, 1200 in all, by which one must have
    // come.
    scheduler.advance(milliseconds{nominal * 800 - 1});
    EXPECT_EQ(client.resumes.size(), before) << nominal;
    scheduler.advance(milliseconds{nominal * 400 + 1});
    ASSERT_EQ(client.resumes.size(), before + 1) << nominal;
    // Rejected only after the whole window has passed, so the next delay is counted from the
    // window's end and not from the moment the attempt was made.
    client.resumes.back().answer.reject(unreachable());
  }
  EXPECT_EQ(storage.sessions.count(ZelkEnvironment::production), 1u) << "a temporary failure keeps the session";
  EXPECT_EQ(client.deckStoreAttached, false);
}

// The stored address is an old one, while the resume must use the first address of the current
// settings and then write that address back together with the renewed token.
TEST_F(AccountGateTest, AProductionSessionIsResumedOnTheBuildsAddressAndSaved) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::player, QStringLiteral("wss://old.zelk.test/ws"));
  started();
  ASSERT_EQ(client.resumes.size(), 1u);
  EXPECT_EQ(client.resumes[0].url, servers.productionServerUrls[0]);
  // The answer does not change the fake client by itself, so its signed-in state is set before the
  // answer is delivered.
  client.signIn(accountOf(OnlineAccountProfile::player));
  client.resumes[0].answer.resolve(OnlineAuthResult{accountOf(OnlineAccountProfile::player), "fresh"});
  EXPECT_EQ(gate().page(), "home");
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].sessionToken, "fresh");
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].serverUrl, servers.productionServerUrls[0]);
  EXPECT_EQ(client.deckStoreAttached, true);
  EXPECT_EQ(client.selections, std::vector{ZelkEnvironment::production});
}

// A refusal is final: the session is removed and no timer is left that would try the same token
// again.
TEST_F(AccountGateTest, ARefusedSessionIsClearedAndTheFormShown) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::player);
  started();
  client.resumes[0].answer.reject(refused("session_invalid"));
  EXPECT_EQ(gate().page(), "form");
  EXPECT_TRUE(storage.sessions.empty());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

// A failure to load the store is not treated like a lost connection. There is no token to retry
// with, so the form appears at once and no timer is set.
TEST_F(AccountGateTest, AStoredSessionThatCannotBeReadShowsTheFormWithoutRetrying) {
  storage.failLoad = true;
  started();
  EXPECT_EQ(gate().page(), "form");
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

// ---------------------------------------------------------------------------
// Environment chooser

TEST_F(AccountGateTest, AStoredTesterSessionGoesToTheChooserWithoutAnyNetworkCall) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::tester);
  started();
  EXPECT_EQ(gate().page(), "chooser");
  EXPECT_EQ(gate().chooserEmail(), "mia@example.test");
  EXPECT_EQ(gate().email(), "mia@example.test");
  EXPECT_TRUE(client.resumes.empty());
  EXPECT_TRUE(client.selections.empty());

  // This session carries the production address by default, yet the resume must go to the
  // development server: the chosen environment decides the address.
  storeSession(ZelkEnvironment::development, OnlineAccountProfile::tester);
  gate().chooseEnvironment("development");
  EXPECT_EQ(client.selections, std::vector{ZelkEnvironment::development});
  ASSERT_EQ(client.resumes.size(), 1u);
  EXPECT_EQ(client.resumes[0].url, servers.developmentServerUrl);
  EXPECT_EQ(gate().page(), "loading");
}

// The stored profile says player, so the resume starts without a chooser. The server's answer says
// tester, and it is the answer that decides the page and is saved.
TEST_F(AccountGateTest, APlayerWhoBecameATesterIsResumedSavedAndOfferedTheChooser) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::player);
  started();
  client.resumes[0].answer.resolve(OnlineAuthResult{accountOf(OnlineAccountProfile::tester), "fresh"});
  EXPECT_EQ(gate().page(), "chooser");
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].account.profile, OnlineAccountProfile::tester);
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].sessionToken, "fresh");
}

TEST_F(AccountGateTest, AFailedEnvironmentSwitchShowsThatEnvironmentsFormWithTheError) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::tester);
  started();
  // The selection itself fails here. The gate must still have moved to development, so that the
  // form, the badge and the error belong to the environment that was asked for.
  client.failSelection = true;
  gate().chooseEnvironment("development");
  EXPECT_EQ(gate().page(), "form");
  EXPECT_EQ(gate().environmentBadge(), "DEV ENVIRONMENT");
  EXPECT_EQ(gate().errorMessage(), "No route to the server.");
}

TEST_F(AccountGateTest, LogoutOffersTheChooserToATesterAndTheSameEnvironmentsFormToAPlayer) {
  struct Case {
    OnlineAccountProfile profile;
    const char* page;
    const char* email;
  };
  for (const Case& c : {Case{OnlineAccountProfile::tester, "chooser", "mia@example.test"},
                        Case{OnlineAccountProfile::player, "form", ""}}) {
    // A new gate and an empty store for each case, since both the page and the stored session
    // survive from the case before.
    gate_.reset();
    storage.sessions.clear();
    client.signIn(accountOf(c.profile));
    started();
    // Stored after the start, so that the gate starts from the signed-in client alone and the
    // logout still has a session to clear.
    storeSession(ZelkEnvironment::production, c.profile);
    gate().setPassword("secret");
    gate().logout();
    EXPECT_EQ(gate().page(), c.page);
    EXPECT_EQ(gate().email(), c.email);
    EXPECT_EQ(gate().password(), "");
    EXPECT_TRUE(storage.sessions.empty());
    EXPECT_EQ(client.deckStoreAttached, false);
    EXPECT_EQ(gate().environmentName(), "production");
  }
}

// ---------------------------------------------------------------------------
// Routing

// The gate routes a room it finds when it decides the page; a room that opens later is
// left to the home screen's auto-navigator, so the home's pages live on under the match.
TEST_F(AccountGateTest, OnlyARoomOtherThanAWaitingPrivateRoomReplacesTheHomeScreen) {
  for (const auto& [room, page] : {std::pair{AccountRoomKind::none, "home"},
                                  std::pair{AccountRoomKind::privateAwaitingGuest, "home"},
                                  std::pair{AccountRoomKind::other, "match"}}) {
    gate_.reset();
    client.room = room;
    signedIn();
    EXPECT_EQ(gate().page(), page);
  }
  // The loop's last case leaves this gate on the match page, so the room's end is a real change
  // back to home, and the next room then opens under a home screen that is already showing.
  int changes = 0;
  QObject::connect(&gate(), &AccountGateController::changed, [&] { ++changes; });
  client.room = AccountRoomKind::none;
  client.change();
  EXPECT_EQ(gate().page(), "home") << "the room is gone";
  EXPECT_GE(changes, 1);
  client.room = AccountRoomKind::other;
  client.change();
  EXPECT_EQ(gate().page(), "home") << "a room that opens under the home screen keeps it";
  // A reconnect mid-match is a decision point of the gate: the home screen stays, with the
  // match page its navigator pushed.
  client.recovery = AccountRecoveryState::reconnecting;
  client.phase = AccountConnectionPhase::disconnected;
  client.change();
  client.recovery = AccountRecoveryState::idle;
  client.phase = AccountConnectionPhase::connected;
  client.change();
  EXPECT_EQ(gate().page(), "home") << "a reconnect under the match page keeps the home screen";
}

// The match page goes away by itself when a reconnect finds the match gone; the gate
// says why, once for each match lost, and only to a signed-in player.
TEST_F(AccountGateTest, AMatchTheServerNoLongerHoldsAfterAReconnectIsAnnouncedOnce) {
  // The count is already 2 when the gate starts and becomes its baseline. Only the rise to 3
  // during the reconnect is news; a repeated change() at 3 says nothing more.
  client.roomsGone = 2;
  signedIn();
  EXPECT_EQ(gate().transientMessage(), "") << "matches lost before the gate started are not its news";
  client.room = AccountRoomKind::other;
  client.change();
  client.recovery = AccountRecoveryState::rehydrating;
  client.change();
  client.room = AccountRoomKind::none;
  client.roomsGone = 3;
  client.change();
  // The steps follow a real reconnect: the room disappears and the count rises while the client is
  // still rehydrating, and the message is checked after recovery is idle again.
  client.recovery = AccountRecoveryState::idle;
  client.change();
  EXPECT_EQ(gate().page(), "home");
  EXPECT_EQ(gate().transientMessage(), "Your match could not be resumed: the server no longer holds it.");
  // A passing message lasts 4 s. Once it has expired, the next change must not bring it back.
  scheduler.advance(milliseconds{4000});
  EXPECT_EQ(gate().transientMessage(), "");
  client.change();
  EXPECT_EQ(gate().transientMessage(), "") << "told once";

  gate().logout();
  // Lets the logout's deferred work finish before the count rises to 4, so that the gate sees the
  // loss while signed out.
  scheduler.runNextTurns();
  client.roomsGone = 4;
  client.change();
  EXPECT_EQ(gate().transientMessage(), "") << "nobody is signed in to be told";
}

TEST_F(AccountGateTest, AnAccountWithoutUsernameGoesToTheUsernamePage) {
  client.signIn(accountOf(OnlineAccountProfile::player, true));
  started();
  EXPECT_EQ(gate().page(), "username");
}

// ---------------------------------------------------------------------------
// Forms

TEST_F(AccountGateTest, BlankEmailCountsAsEmptyButABlankPasswordDoesNot) {
  started();
  gate().setEmail("   ");
  gate().setPassword("pw");
  gate().submit();
  EXPECT_EQ(gate().errorMessage(), "Email and password are required.");
  EXPECT_TRUE(client.logins.empty());

  gate().setEmail("  mia@example.test ");
  gate().setPassword("   ");
  gate().submit();
  ASSERT_EQ(client.logins.size(), 1u);
  // Sending clears the earlier error and marks the gate busy until the answer comes; a refusal
  // ends the busy state and shows the server's own text.
  EXPECT_TRUE(gate().busy());
  EXPECT_EQ(gate().errorMessage(), "");
  EXPECT_EQ(client.lastLoginUrl, servers.productionServerUrls[0]);
  client.logins[0].reject(refused("bad_credentials"));
  EXPECT_FALSE(gate().busy());
  EXPECT_EQ(gate().errorMessage(), "Refused.");
  EXPECT_EQ(gate().email(), "  mia@example.test ");
}

// The missing confirmation is reported before anything is sent. Changing the mode then empties
// both passwords and the error, but keeps the email so that it need not be typed again.
TEST_F(AccountGateTest, RegistrationNeedsTheConfirmationAndSwitchingModeEmptiesOnlyThePasswords) {
  started();
  gate().toggleMode();
  EXPECT_TRUE(gate().registering());
  gate().setEmail("mia@example.test");
  gate().setPassword("pw");
  gate().submit();
  EXPECT_EQ(gate().errorMessage(), "Confirm password is required.");
  gate().setConfirmPassword("pw2");
  gate().toggleMode();
  EXPECT_FALSE(gate().registering());
  EXPECT_EQ(gate().email(), "mia@example.test");
  EXPECT_EQ(gate().password(), "");
  EXPECT_EQ(gate().confirmPassword(), "");
  EXPECT_EQ(gate().errorMessage(), "");
}

TEST_F(AccountGateTest, ExternalSignInIsOfferedUntilAConnectedServerSaysItIsNotConfigured) {
  started();
  client.googleConfigured = false;
  EXPECT_TRUE(gate().googleSignInOffered()) << "before any connection";
  EXPECT_FALSE(gate().updateRequired());
  // No change() is sent here, so these getters must read the client's present state each time
  // rather than a value kept from the last notification.
  client.phase = AccountConnectionPhase::connected;
  client.compatible = false;
  EXPECT_FALSE(gate().googleSignInOffered());
  EXPECT_TRUE(gate().updateRequired());
}

TEST_F(AccountGateTest, TheSameErrorReachesTheNotifierOnceUntilItWasCleared) {
  started();
  gate().submit();
  // The second submit produces the same text while the first is still shown, so one frame later
  // there is a single report.
  gate().submit();
  scheduler.renderFrame();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].endsWith("Email and password are required.")) << reported[0].toStdString();
  // Toggling twice returns to the login form but clears the error on the way. The same text then
  // counts as new and is reported a second time.
  gate().toggleMode();
  gate().toggleMode();
  gate().submit();
  scheduler.renderFrame();
  EXPECT_EQ(reported.size(), 2u);
}

// The expiry is reckoned from the scheduler's clock, so that advancing the scheduler is what makes
// the flow run out.
protocol::OnlineGoogleLoginStart googleFlow(const test::ManualScheduler& scheduler, seconds life) {
  return {"flow-1", "https://accounts.zelk.test/authorize?flow=1",
          std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now() + life)};
}

// With a life of 2 s the polls fall at 750, 1500 and 2250 ms. The first two are in time, and an
// empty or failed answer to them keeps the gate busy. The third is past the expiry, so its empty
// answer ends the sign-in with the timeout message.
TEST_F(AccountGateTest, ExternalSignInStaysBusyPollsEvery750MsAndTimesOut) {
  started();
  gate().signInWithGoogle();
  ASSERT_EQ(client.googleStarts.size(), 1u);
  client.googleStarts[0].resolve(googleFlow(scheduler, seconds{2}));
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0].toString(), "https://accounts.zelk.test/authorize?flow=1");
  // The first disconnect comes with opening the browser; the second, below, comes from the failed
  // poll.
  EXPECT_EQ(client.disconnects, 1);
  scheduler.advance(milliseconds{749});
  EXPECT_TRUE(client.googlePolls.empty());
  scheduler.advance(milliseconds{1});
  ASSERT_EQ(client.googlePolls.size(), 1u);
  client.googlePolls.back().resolve(std::nullopt);
  EXPECT_TRUE(gate().busy());
  scheduler.advance(milliseconds{750});
  ASSERT_EQ(client.googlePolls.size(), 2u);
  client.googlePolls.back().reject(unreachable());
  EXPECT_EQ(client.disconnects, 2) << "a lost connection is replaced and polling goes on";
  scheduler.advance(milliseconds{750});
  ASSERT_EQ(client.googlePolls.size(), 3u);
  client.googlePolls.back().resolve(std::nullopt);
  EXPECT_FALSE(gate().busy());
  EXPECT_EQ(gate().errorMessage(), "Google sign-in timed out.");
}

// A browser that does not open ends the attempt at once and frees the form, so the same gate can
// begin again; the second start is a new request and not a continuation of the first.
TEST_F(AccountGateTest, ExternalSignInFailsWhenNoBrowserOpensAndSucceedsWithAnAnswer) {
  started();
  browser.opens = false;
  gate().signInWithGoogle();
  client.googleStarts[0].resolve(googleFlow(scheduler, seconds{60}));
  EXPECT_EQ(gate().errorMessage(), "Could not open Google sign-in.");
  EXPECT_FALSE(gate().busy());

  browser.opens = true;
  gate().signInWithGoogle();
  client.googleStarts[1].resolve(googleFlow(scheduler, seconds{60}));
  scheduler.advance(milliseconds{750});
  client.signIn(accountOf(OnlineAccountProfile::player));
  client.googlePolls.back().resolve(OnlineAuthResult{accountOf(OnlineAccountProfile::player), "g-token"});
  EXPECT_EQ(gate().page(), "home");
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].sessionToken, "g-token");
}

TEST_F(AccountGateTest, AnAuthorisationAddressThatIsNotHttpsIsNotOpened) {
  started();
  gate().signInWithGoogle();
  auto flow = googleFlow(scheduler, seconds{60});
  // The address comes from the server and is handed to the system's browser, so another scheme
  // must end the sign-in with an error before anything is opened.
  flow.authUrl = "file:///etc/passwd";
  client.googleStarts[0].resolve(flow);
  EXPECT_TRUE(browser.opened.empty());
  EXPECT_FALSE(gate().busy());
  EXPECT_NE(gate().errorMessage(), "");
}

TEST_F(AccountGateTest, APasswordResetLinkIsOpenedOnlyFromADevelopmentServer) {
  started();
  gate().forgotPassword();
  EXPECT_EQ(gate().errorMessage(), "Enter your email first.");
  gate().setEmail("mia@example.test");
  gate().forgotPassword();
  ASSERT_EQ(client.resets.size(), 1u);
  // A production answer that carries a link is treated like one without: nothing opens, and the
  // neutral message does not reveal whether the email has an account.
  client.resets[0].resolve(std::string("https://dev.zelk.test/reset?t=1"));
  EXPECT_TRUE(browser.opened.empty()) << "production servers send mails, never links to open";
  EXPECT_EQ(gate().transientMessage(), "If this email exists, a password reset link was sent.");
  scheduler.advance(milliseconds{4000});
  EXPECT_EQ(gate().transientMessage(), "");

  // Moves the same gate to development by way of a tester's logout and the chooser. The second
  // reset request then belongs to the development server, whose link may be opened.
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::tester);
  gate().logout();
  gate().chooseEnvironment("development");
  gate().setEmail("mia@example.test");
  gate().forgotPassword();
  client.resets[1].resolve(std::string("https://dev.zelk.test/reset?t=2"));
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0].toString(), "https://dev.zelk.test/reset?t=2");
}

// The flow expires 10 minutes after the scheduler's present time, well past the waits in these
// tests, so only the resend time and the id vary between them.
protocol::OnlineEmailVerificationStart verificationFlow(const test::ManualScheduler& scheduler, seconds resendIn,
                                                        std::string id = "v-1") {
  const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(scheduler.now());
  return {std::move(id), "mia@example.test", now + std::chrono::minutes{10}, now + resendIn,
          std::string("https://dev.zelk.test/verify?f=1")};
}

// A development server's verification and reset links may be relative to it, as the stand-in
// sends them: they open on that server.
TEST_F(AccountGateTest, ALinkRelativeToTheDevelopmentServerOpensOnThatServer) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::tester);
  started();
  gate().chooseEnvironment("development");
  gate().toggleMode();
  gate().setEmail("mia@example.test");
  gate().setPassword("pw");
  gate().setConfirmPassword("pw");
  gate().submit();
  ASSERT_EQ(client.registrations.size(), 1u);
  auto flow = verificationFlow(scheduler, seconds{90});
  flow.developmentUrl = "/account/verify?token=a%2Bb";
  client.registrations[0].resolve(flow);
  ASSERT_TRUE(gate().verificationHasLink());
  gate().openVerificationLink();
  scheduler.runNextTurns();
  ASSERT_EQ(browser.opened.size(), 1u) << gate().errorMessage().toStdString();
  // Compared fully encoded, because the escaped plus sign must reach the server as %2B; a decoded
  // one would change the token.
  EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded), "https://dev.zelk.test/account/verify?token=a%2Bb");

  // The verification has to be left first, which brings back the form that the reset request uses.
  // The relative reset link is then resolved against the same server.
  gate().cancelVerification();
  gate().setEmail("mia@example.test");
  gate().forgotPassword();
  ASSERT_FALSE(client.resets.empty());
  client.resets.back().resolve(std::string("/account/reset?t=2"));
  ASSERT_EQ(browser.opened.size(), 2u) << gate().errorMessage().toStdString();
  EXPECT_EQ(browser.opened[1].toString(), "https://dev.zelk.test/account/reset?t=2");
}

// No browser starts: the gate offers the link to copy, for this flow only.
TEST_F(AccountGateTest, AVerificationLinkNoBrowserOpensIsOfferedToCopy) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::tester);
  started();
  gate().chooseEnvironment("development");
  gate().toggleMode();
  gate().setEmail("mia@example.test");
  gate().setPassword("pw");
  gate().setConfirmPassword("pw");
  gate().submit();
  ASSERT_EQ(client.registrations.size(), 1u);
  client.registrations[0].resolve(verificationFlow(scheduler, seconds{90}));
  EXPECT_TRUE(gate().unopenedVerificationLink().isEmpty());
  browser.opens = false;
  gate().openVerificationLink();
  scheduler.runNextTurns();
  EXPECT_EQ(gate().unopenedVerificationLink(), "https://dev.zelk.test/verify?f=1");
  // Emptied first, so that the text found afterwards can only come from the gate's copy.
  QGuiApplication::clipboard()->clear();
  gate().copyUnopenedVerificationLink();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://dev.zelk.test/verify?f=1");
  gate().cancelVerification();
  EXPECT_TRUE(gate().unopenedVerificationLink().isEmpty()) << "the link goes with its flow";
}

// The server allows a resend after 90 s, but the countdown shown is capped at 60. The server's
// time still decides: a resend before it sends nothing, and after a further 90 s the countdown
// stands at 0.
TEST_F(AccountGateTest, VerificationCountsDownFromSixtyPollsAndBackToLoginStopsIt) {
  started();
  gate().toggleMode();
  gate().setEmail("mia@example.test");
  gate().setPassword("pw");
  gate().setConfirmPassword("pw");
  gate().submit();
  client.registrations[0].resolve(verificationFlow(scheduler, seconds{90}));
  EXPECT_EQ(gate().page(), "verification");
  EXPECT_EQ(gate().resendCountdown(), 60);
  EXPECT_FALSE(gate().verificationHasLink()) << "a production server's link is not offered";
  scheduler.advance(milliseconds{750});
  ASSERT_EQ(client.verificationPolls.size(), 1u);
  // A failed verification poll is passed over and the next comes 750 ms later, without an error on
  // the page.
  client.verificationPolls.back().reject(unreachable());
  scheduler.advance(milliseconds{750});
  ASSERT_EQ(client.verificationPolls.size(), 2u) << "a failed poll is ignored";
  client.verificationPolls.back().resolve(std::nullopt);

  gate().resendVerification();
  EXPECT_TRUE(client.resends.empty()) << "not before the server allows it";
  scheduler.advance(seconds{90});
  EXPECT_EQ(gate().resendCountdown(), 0);
  gate().cancelVerification();
  // Counted after the cancel. The following 5 s would hold six more polls at 750 ms each, so an
  // equal count shows that polling has stopped.
  const auto polls = client.verificationPolls.size();
  scheduler.advance(seconds{5});
  EXPECT_EQ(client.verificationPolls.size(), polls);
  EXPECT_EQ(gate().page(), "form");
  EXPECT_FALSE(gate().registering());
  EXPECT_EQ(gate().email(), "mia@example.test");
}

TEST_F(AccountGateTest, AResendReplacesTheFlowAndAnAnswerSignsIn) {
  started();
  gate().toggleMode();
  gate().setEmail("mia@example.test");
  gate().setPassword("pw");
  gate().setConfirmPassword("pw");
  gate().submit();
  // A resend time of zero seconds from now lets the resend go out at once, without advancing the
  // clock.
  client.registrations[0].resolve(verificationFlow(scheduler, seconds{0}));
  gate().resendVerification();
  ASSERT_EQ(client.resends.size(), 1u);
  client.resends[0].resolve(verificationFlow(scheduler, seconds{30}, "v-2"));
  EXPECT_EQ(gate().resendCountdown(), 30);
  scheduler.advance(milliseconds{750});
  // The old flow's timer must be gone: if both flows were polling, two polls would be recorded
  // after the same 750 ms.
  ASSERT_EQ(client.verificationPolls.size(), 1u) << "only the new flow polls";
  client.signIn(accountOf(OnlineAccountProfile::player, true));
  client.verificationPolls[0].resolve(OnlineAuthResult{accountOf(OnlineAccountProfile::player, true), "v-token"});
  EXPECT_EQ(gate().page(), "username");
  EXPECT_FALSE(gate().hasPendingVerification());
  // The answer signs the player in, but the account still has no username, so the gate stops at
  // the username page and attaches the deck store only later.
  EXPECT_EQ(client.deckStoreAttached, false) << "no deck store before the username";
}

TEST_F(AccountGateTest, UsernameInputKeepsOnlyAllowedCharactersAndIsChecked) {
  // The accented letter and the hyphen are dropped, and thirty characters are cut to 24. Typing
  // can therefore not exceed the upper limit, which leaves the lower one to the check on submit.
  EXPECT_EQ(filteredUsernameInput(QStringLiteral("\u00e9_a-b")), "_ab");
  EXPECT_EQ(filteredUsernameInput(QString(30, QLatin1Char('x'))).size(), 24);
  client.signIn(accountOf(OnlineAccountProfile::player, true));
  started();
  gate().setUsernameText("ab");
  gate().chooseUsername();
  EXPECT_EQ(gate().errorMessage(),
            "Username must be 3-24 characters. Use letters, numbers, or _ only. Spaces are not allowed.");
  EXPECT_TRUE(client.usernames.empty());

  gate().setUsernameText("mia_2");
  gate().chooseUsername();
  ASSERT_EQ(client.usernames.size(), 1u);
  // The server accepts the name, but the client no longer has a token to store a session with. The
  // gate reports the loss and frees the form instead of going home.
  client.token.reset();
  client.usernames[0].resolve(accountOf(OnlineAccountProfile::player));
  EXPECT_EQ(gate().errorMessage(), "Session was lost.");
  EXPECT_FALSE(gate().busy());

  // With token and address back, the same name can be sent again. The account is also set on the
  // fake client, now with a username, before the answer leads to home.
  client.token = "tok";
  client.url = "wss://play.zelk.test/ws";
  gate().chooseUsername();
  client.accountValue = accountOf(OnlineAccountProfile::player);
  client.usernames[1].resolve(accountOf(OnlineAccountProfile::player));
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].sessionToken, "tok");
  EXPECT_EQ(client.deckStoreAttached, true);
  EXPECT_EQ(gate().page(), "home");
}

// Without a token the failure goes into the returned future as a StateError, so the caller that
// asked for the password change can handle it.
TEST_F(AccountGateTest, SettingAPasswordSavesTheSessionAndFailsToTheCallerWithoutAToken) {
  signedIn();
  client.url = "wss://play.zelk.test/ws";
  auto saved = gate().setAccountPassword("pw", "pw");
  ASSERT_TRUE(saved.isDone());
  EXPECT_FALSE(saved.hasError());
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].sessionToken, "tok");
  EXPECT_EQ(storage.sessions[ZelkEnvironment::production].serverUrl, "wss://play.zelk.test/ws");

  client.token.reset();
  auto lost = gate().setAccountPassword("pw", "pw");
  ASSERT_TRUE(lost.hasError());
  EXPECT_THROW(lost.get(), StateError);
}

TEST_F(AccountGateTest, RetryNowDuringARunningResumeDoesNothing) {
  storeSession(ZelkEnvironment::production, OnlineAccountProfile::player);
  started();
  client.resumes[0].answer.reject(unreachable());
  // Starts the resume at once instead of waiting for the back-off timer, and must also cancel that
  // timer: 60 s later there are still only the two attempts.
  gate().retryStoredSessionNow();
  ASSERT_EQ(client.resumes.size(), 2u);
  EXPECT_TRUE(gate().resumingStoredSession());
  gate().retryStoredSessionNow();
  scheduler.advance(seconds{60});
  EXPECT_EQ(client.resumes.size(), 2u) << "no second resume and no timer while one runs";
}

// ---------------------------------------------------------------------------
// Recovery

TEST_F(AccountGateTest, ADropWhileIdleShowsTheOverlayAndOneForcedRecoveryAfterTheNextFrame) {
  signedIn();
  client.phase = AccountConnectionPhase::disconnected;
  client.change();
  EXPECT_TRUE(gate().overlayVisible());
  EXPECT_TRUE(client.recoveryFlags.empty());
  gate().handleWindowCall("systemResumed");
  scheduler.renderFrame();
  ASSERT_EQ(client.recoveryFlags.size(), 1u);
  EXPECT_EQ(client.recoveryFlags[0], std::pair(false, true));
  gate().handleWindowCall("systemResumed");  // during a forced run: ignored
  scheduler.renderFrame();
  client.recoveries[0].resolve();
  // The connection is still down when the run ends, yet the frame after it starts nothing: the
  // call ignored during the run has not been queued.
  scheduler.renderFrame();
  EXPECT_EQ(client.recoveryFlags.size(), 1u) << "nothing is re-run";
  client.phase = AccountConnectionPhase::connected;
  client.change();
  EXPECT_FALSE(gate().overlayVisible());
}

TEST_F(AccountGateTest, WhenTheClientsRecoveryFailsRetryIsOfferedAndTheFirstRetryComesAfterAboutASecond) {
  signedIn();
  client.recovery = AccountRecoveryState::reconnecting;
  client.phase = AccountConnectionPhase::disconnected;
  client.change();
  EXPECT_TRUE(gate().overlayVisible());
  EXPECT_TRUE(gate().overlayBusy());
  scheduler.renderFrame();
  // While the client reconnects by itself the gate only shows the busy overlay. It takes over once
  // the client reports failure, and then waits out the first back-off delay before its own
  // attempt.
  EXPECT_TRUE(client.recoveryFlags.empty()) << "the client's own recovery runs";
  client.recovery = AccountRecoveryState::failed;
  client.change();
  EXPECT_TRUE(gate().overlayFailed());
  EXPECT_FALSE(gate().overlayBusy());
  const auto expected = sessionRetryDelay(seconds{1}, 1, QStringLiteral("acc-1"));
  // The delay is in microseconds and the clock is moved in milliseconds. If it were 1012.3 ms,
  // this would stop at 1011 and the next step would reach 1013, so the two checks lie on either
  // side of it.
  scheduler.advance(std::chrono::floor<milliseconds>(expected) - milliseconds{1});
  scheduler.renderFrame();
  EXPECT_TRUE(client.recoveryFlags.empty());
  scheduler.advance(milliseconds{2});
  scheduler.renderFrame();
  ASSERT_EQ(client.recoveryFlags.size(), 1u);
  // A refusal during recovery means the session itself is lost: the gate logs the client out,
  // detaches the deck store and returns to the form instead of retrying.
  client.recoveries[0].reject(refused("session_invalid"));
  EXPECT_EQ(client.logouts, 1);
  EXPECT_EQ(gate().page(), "form");
  EXPECT_EQ(client.deckStoreAttached, false);
}

// Another session has taken over, so a drop must neither show the overlay nor start a recovery
// that would take the connection back.
TEST_F(AccountGateTest, WhileSupersededNoRecoveryRunsAndTheQuitGoesThroughTheHostWindow) {
  signedIn();
  client.superseded = true;
  client.phase = AccountConnectionPhase::disconnected;
  client.change();
  scheduler.renderFrame();
  EXPECT_EQ(gate().page(), "superseded");
  EXPECT_FALSE(gate().overlayVisible());
  EXPECT_TRUE(client.recoveryFlags.empty());

  gate().quitApplication();
  // The host window is asked first and, if it accepts, the direct quit is not used. Only when the
  // host has no such method, and the channel throws, does the gate call the quit function it was
  // given.
  EXPECT_EQ(channel.invoked, std::vector<QString>{"closeWindow"});
  EXPECT_EQ(quits, 0);
  channel.missing = true;
  gate().quitApplication();
  EXPECT_EQ(quits, 1);
}

TEST_F(AccountGateTest, SystemResumedWhileSignedOutDoesNothing) {
  started();
  // Starting the gate must have registered a handler with the channel. The call goes through that
  // handler here, which also tests the path from the host window into the gate.
  ASSERT_TRUE(channel.handler);
  channel.handler("systemResumed");
  scheduler.renderFrame();
  EXPECT_TRUE(client.recoveryFlags.empty());
  EXPECT_FALSE(gate().overlayVisible());
}

}  // namespace account_gate_controller_test
}  // namespace zelk::online::accounts

