/*
 * Runs the account gate as a state machine: flags and optional values say where the player stands,
 * page() derives the page from them, and rebuild() settles room routing, queues new errors and
 * announces the change. Starting loads a stored session and resumes it, unless the account may
 * first choose an environment; every successful sign-in ends in markAuthenticated(), which saves
 * before it updates the gate. Two separate retry paths exist, one for a stored session not yet
 * resumed and one for a signed-in connection that dropped. The work runs in coroutines that hold a
 * QPointer to the controller and check it after a wait before touching members again.
 */
#include "accounts/account_gate_controller.h"

#include "localization/application_localization_controller.h"
#include "localization/failure_texts.h"
#include "navigation/app_error_notifications.h"
#include "navigation/host_window_channel.h"
#include "online/online_errors.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

namespace zelk::online::accounts {

using protocol::OnlineAccountView;
using protocol::OnlineAuthResult;

// Spreads retries by 80% to 120% of the given delay, so that many clients cut off together do not
// return together. The spread comes from a hash of key and attempt, not from chance: the same pair
// gives the same wait. With 30 seconds, r = 0 gives 24 seconds and r = 400 gives 36.
std::chrono::microseconds sessionRetryDelay(std::chrono::microseconds delay, int attempt, const QString& key) {
  if (delay.count() <= 0) return delay;
  const QString text = key + QLatin1Char(':') + QString::number(attempt);
  std::uint32_t h = 2166136261u;
  // The unsigned product wraps around by design, and the mask keeps the low 31 bits at each step.
  for (const QChar unit : text) h = ((h ^ unit.unicode()) * 16777619u) & 0x7FFFFFFFu;
  const auto r = static_cast<std::int64_t>(h % 401u);
  // Integer division can reach zero for tiny delays: 1 microsecond × 800 / 1000 is 0, which is
  // raised to 1 so that a positive delay stays positive.
  return std::max(std::chrono::microseconds{1}, std::chrono::microseconds{delay.count() * (800 + r) / 1000});
}

// Drops refused characters rather than refusing the whole text, and stops once the maximum length
// is kept: "Jo hn-1" becomes "John1". The comparisons are on ASCII ranges, so accented letters are
// dropped too.
QString filteredUsernameInput(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    if (kept.size() >= usernameMaximumLength) break;
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') kept.append(c);
  }
  return kept;
}

// Adds the lower bound that the input filter cannot enforce while the player is still typing: "ab"
// fails, "ab_" passes.
bool isValidUsername(const QString& username) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{3,24}$"));
  return pattern.match(username).hasMatch();
}

namespace {

QString textOf(const std::exception_ptr& error) { return QString::fromStdString(errorText(error)); }

// The exception type is known only by rethrowing it, so the pointer must not be null. Any other
// kind of exception answers false, which leads the callers to retry instead of discarding the
// session.
bool isSessionInvalid(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OnlineRequestException& refused) {
    return refused.isSessionInvalid();
  } catch (...) {
    return false;
  }
}

bool isConnectionFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OnlineConnectionException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void report(const std::exception_ptr& error) { AppErrorNotifications::instance().show(textOf(error)); }

}  // namespace

AccountGateController::AccountGateController(AccountGateDependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {
  // Scheduler, server settings, quit action and retry delays have defaults; the client, storage
  // and browser have none and are used without a null check. The delay list must not stay empty,
  // because the retry code indexes it with size minus one.
  if (deps_.scheduler == nullptr) deps_.scheduler = &QtEventLoopScheduler::instance();
  if (deps_.servers == nullptr) deps_.servers = &OnlineServerSettings::build();
  if (!deps_.quitApplication) deps_.quitApplication = [] { QCoreApplication::quit(); };
  if (deps_.retryDelays.empty()) deps_.retryDelays.push_back(std::chrono::seconds{30});
}

AccountGateController::~AccountGateController() {
  // The handler is taken back only if start() installed it, so a controller that was not started
  // leaves the channel as it found it.
  if (deps_.windowChannel != nullptr && started_) deps_.windowChannel->setMethodCallHandler({});
}

// ---------------------------------------------------------------------------
// What the views read

bool AccountGateController::signedIn() const {
  return deps_.client->account().has_value() && deps_.client->sessionToken().has_value();
}

// The order of the tests is the priority. The chooser comes before the stored session because that
// session may still be held while the player chooses, and the stored session comes before the form
// because the player is not signed in until it has been resumed.
QString AccountGateController::page() const {
  if (choosingEnvironment_) return QStringLiteral("chooser");
  if (initializing_) return QStringLiteral("loading");
  if (storedSession_) return QStringLiteral("reconnect");
  const bool in = signedIn();
  if (in && deps_.client->accountConnectionSuperseded()) return QStringLiteral("superseded");
  if (!in && pendingVerification_) return QStringLiteral("verification");
  if (!in) return QStringLiteral("form");
  if (deps_.client->account()->requiresUsername) return QStringLiteral("username");
  // Decided when the gate routes, not on each change of the client: a room that opens
  // under the home screen is pushed over it by the home's room auto-navigator.
  if (presentingRoomDirectly_) return QStringLiteral("match");
  return QStringLiteral("home");
}

// The overlay belongs to a signed-in session with a page beneath it. reconnectVisible_ covers the
// gap between a dropped connection and the moment the client itself reports a recovery state.
bool AccountGateController::overlayVisible() const {
  if (choosingEnvironment_ || initializing_ || !signedIn() || deps_.client->accountConnectionSuperseded()) return false;
  if (reconnectVisible_) return true;
  const auto state = deps_.client->recoveryState();
  return state == AccountRecoveryState::reconnecting || state == AccountRecoveryState::rehydrating ||
         state == AccountRecoveryState::failed;
}

bool AccountGateController::overlayFailed() const {
  return deps_.client->recoveryState() == AccountRecoveryState::failed;
}

// Idle only when the recovery has failed and no new attempt runs. A retry started from the failed
// state therefore shows as busy at once, even before the client leaves that state.
bool AccountGateController::overlayBusy() const { return !(overlayFailed() && !recoveryInFlight_); }

QString AccountGateController::environmentName() const {
  return environment_ == ZelkEnvironment::development ? QStringLiteral("development") : QStringLiteral("production");
}

QString AccountGateController::environmentBadge() const {
  return environment_ == ZelkEnvironment::development ? QStringLiteral("DEV ENVIRONMENT")
                                                      : QStringLiteral("PROD ENVIRONMENT");
}

bool AccountGateController::updateRequired() const {
  // Compatibility is judged only while connected; a client without a connection does not ask for
  // an update.
  return deps_.client->connectionPhase() == AccountConnectionPhase::connected && !deps_.client->serverIsCompatible();
}

bool AccountGateController::googleSignInOffered() const {
  // Without a connection the server's answer is not known, so the sign-in is offered until a
  // connected server says it is not configured.
  return deps_.client->connectionPhase() != AccountConnectionPhase::connected ||
         deps_.client->googleSignInConfigured();
}

void AccountGateController::setEmail(const QString& text) {
  // An equal text raises no signal, so a view that writes back what it has just read does not
  // start a loop.
  if (text == email_) return;
  email_ = text;
  Q_EMIT fieldsChanged();
}

void AccountGateController::setPassword(const QString& text) {
  if (text == password_) return;
  password_ = text;
  Q_EMIT fieldsChanged();
}

void AccountGateController::setConfirmPassword(const QString& text) {
  if (text == confirmPassword_) return;
  confirmPassword_ = text;
  Q_EMIT fieldsChanged();
}

void AccountGateController::setUsernameText(const QString& text) {
  const QString kept = filteredUsernameInput(text);
  // Announced even when unchanged, so that a view holding the refused text
  // takes the kept one back.
  username_ = kept;
  Q_EMIT fieldsChanged();
}

QString AccountGateController::verificationEmail() const {
  return pendingVerification_ ? QString::fromStdString(pendingVerification_->email) : QString();
}

bool AccountGateController::verificationHasLink() const {
  return pendingVerification_ && pendingVerification_->developmentUrl.has_value() && mayOpenDevelopmentLink();
}

QString AccountGateController::unopenedVerificationLink() const {
  // The link is tied to the flow it was made for. When a resend brings another flow ID, the older
  // link disappears without being cleared.
  if (!pendingVerification_ || !unopenedVerificationLink_ ||
      unopenedVerificationLink_->flowId != pendingVerification_->flowId) {
    return {};
  }
  return unopenedVerificationLink_->link;
}

void AccountGateController::copyUnopenedVerificationLink() const {
  const auto link = unopenedVerificationLink();
  if (!link.isEmpty()) QGuiApplication::clipboard()->setText(link);
}

int AccountGateController::resendCountdown() const {
  if (!pendingVerification_) return 0;
  // Whole seconds, cut off and limited to 0 to 60: 12.7 seconds left shows 12, 90 shows 60 and a
  // time already past shows 0.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(pendingVerification_->resendAvailableAtUtc -
                                                                     nowUtcTime());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60));
}

QString AccountGateController::accountEmail() const {
  const auto account = deps_.client->account();
  return account ? QString::fromStdString(account->email) : QString();
}

QObject* AccountGateController::homeClient() const { return deps_.client->homeClient(); }

QString AccountGateController::currentServerUrl() const {
  return environment_ == ZelkEnvironment::development ? developmentOnlineServerUrl(*deps_.servers) : defaultOnlineServerUrlFor(*deps_.servers);
}

// ---------------------------------------------------------------------------
// Start, resume and back-off

void AccountGateController::start() {
  if (started_) return;
  started_ = true;
  // The client's present state is recorded before its signal is connected, so the first signal is
  // compared with real values. Otherwise a connection that was already up could look like a
  // change.
  lastSuperseded_ = deps_.client->accountConnectionSuperseded();
  lastPhase_ = deps_.client->connectionPhase();
  lastRecovery_ = deps_.client->recoveryState();
  lastRoomsGone_ = deps_.client->roomsGoneOnReconnect();
  connect(deps_.client, &AccountGateClient::sessionStateChanged, this,
          &AccountGateController::handleClientSessionStateChanged);
  if (deps_.windowChannel != nullptr) {
    deps_.windowChannel->setMethodCallHandler([self = QPointer(this)](const QString& method) {
      if (self) self->handleWindowCall(method);
    });
  }
  runDetached(initializeEnvironmentAndSession());
}

Future<void> AccountGateController::initializeEnvironmentAndSession() {
  QPointer self(this);
  std::exception_ptr failure;
  try {
    // A client that is already signed in needs neither storage nor a new session; the gate only
    // takes over its environment.
    if (signedIn()) {
      environment_ = deps_.client->selectedEnvironment();
      initializing_ = false;
      rebuild();
      co_return;
    }
    const auto stored = co_await deps_.storage->load(ZelkEnvironment::production);
    if (!self) co_return;
    // An account that may choose its environment is asked before anything is resumed, on the word
    // of the stored copy of the account. Production is the environment whose session is loaded for
    // this.
    if (stored && stored->account.canChooseEnvironment()) {
      if (deps_.showStoredLanguage) {
        deps_.showStoredLanguage(QString::fromStdString(stored->account.languageCode), stored->serverUrl);
      }
      chooserEmail_ = QString::fromStdString(stored->account.email);
      email_ = *chooserEmail_;
      choosingEnvironment_ = true;
      initializing_ = false;
      Q_EMIT fieldsChanged();
      rebuild();
      co_return;
    }
    co_await deps_.client->selectEnvironment(ZelkEnvironment::production);
    if (!self) co_return;
    // Set only after the environment has been selected, since a held session is what turns the
    // page to "reconnect" and allows retries.
    storedSession_ = stored;
  } catch (...) {
    // A coroutine may not await inside a catch block, so the failure is carried out and handled
    // below. The other coroutines here follow the same pattern.
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    handleTemporaryFailure(textOf(failure));
    co_return;
  }
  co_await resumeStoredSession(true);
}

// Tries the held session, or loads the one for the current environment when none is held. It ends
// in one of four ways: the form when there is no session, the chooser, a signed-in account, or a
// failure that either discards the session or schedules a retry.
Future<void> AccountGateController::resumeStoredSession(bool offerEnvironment) {
  // A timer and a direct request for a retry may come together; the second returns here while the
  // first is still waiting for its answer.
  if (resumingStoredSession_) co_return;
  QPointer self(this);
  resumingStoredSession_ = true;
  storedSessionRetryTimer_.cancel();
  if (!initializing_) rebuild();
  std::exception_ptr failure;
  try {
    auto session = storedSession_;
    if (!session) {
      session = co_await deps_.storage->load(environment_);
      if (!self) co_return;
    }
    if (!session) {
      initializing_ = false;
      resumingStoredSession_ = false;
      rebuild();
      co_return;
    }
    storedSession_ = session;
    // The address comes from the current server settings, not from the one saved with the session,
    // so a session stored under an earlier address is resumed against the server in use now.
    const QString address = environment_ == ZelkEnvironment::production ? storedOnlineServerUrlForCurrentBuild(*deps_.servers)
                                                                         : developmentOnlineServerUrl(*deps_.servers);
    const auto result = co_await deps_.client->resumeSession(address, session->sessionToken);
    if (!self) co_return;
    // The server's answer may allow the choice where the stored copy did not. The session is saved
    // under production first, so that choosing production afterwards finds it in storage.
    if (offerEnvironment && result.account.canChooseEnvironment()) {
      co_await deps_.storage->save(result, ZelkEnvironment::production, address);
      if (!self) co_return;
      if (deps_.showStoredLanguage) deps_.showStoredLanguage(QString::fromStdString(result.account.languageCode), address);
      chooserEmail_ = QString::fromStdString(result.account.email);
      email_ = *chooserEmail_;
      choosingEnvironment_ = true;
      initializing_ = false;
      Q_EMIT fieldsChanged();
    } else {
      co_await markAuthenticated(address, result);
      if (!self) co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // A refusal of the session itself removes it from the device, since repeating it would not help.
  // Any other failure keeps the session and tries again later.
  if (failure && isSessionInvalid(failure)) {
    co_await discardInvalidStoredSession();
  } else if (failure) {
    resumingStoredSession_ = false;
    handleTemporaryFailure(textOf(failure));
  }
  if (!self) co_return;
  resumingStoredSession_ = false;
  rebuild();
}

// The common end of every sign-in. Address and result are taken by value because the caller's
// objects may be gone while the save is awaited. If the save throws, none of the state below
// changes and the caller handles the failure.
Future<void> AccountGateController::markAuthenticated(QString address, OnlineAuthResult result) {
  QPointer self(this);
  co_await deps_.storage->save(result, environment_, address);
  if (!self) co_return;
  // While a stored session is held, page() answers "reconnect"; letting it go is what opens the
  // way to the signed-in pages.
  storedSession_.reset();
  storedSessionRetryTimer_.cancel();
  storedSessionRetryAttempt_ = 0;
  storedSessionError_.reset();
  // An account still without a username gets no deck store yet. saveCurrentSession() attaches it
  // once the name has been set.
  deps_.client->setDeckStoreAttached(!result.account.requiresUsername);
  initializing_ = false;
  busy_ = false;
  setError(std::nullopt);
  rebuild();
}

// Leaves the stored session in place, so the reconnect page can show the reason while the next try
// is timed. Without a stored session no retry is scheduled.
void AccountGateController::handleTemporaryFailure(const QString& error) {
  deps_.client->setDeckStoreAttached(false);
  initializing_ = false;
  storedSessionError_ = error;
  rebuild();
  scheduleStoredSessionRetry();
}

Future<void> AccountGateController::discardInvalidStoredSession() {
  QPointer self(this);
  try {
    co_await deps_.storage->clear(environment_);
  } catch (...) {
    // A storage failure is reported but does not stop the cleanup; otherwise the gate would keep
    // retrying a session the server has refused.
    report(std::current_exception());
  }
  if (!self) co_return;
  deps_.client->setDeckStoreAttached(false);
  storedSession_.reset();
  storedSessionRetryTimer_.cancel();
  storedSessionRetryAttempt_ = 0;
  initializing_ = false;
  resumingStoredSession_ = false;
  storedSessionError_.reset();
  setError(std::nullopt);
  rebuild();
}

void AccountGateController::scheduleStoredSessionRetry() {
  storedSessionRetryTimer_.cancel();
  if (!storedSession_) return;
  const auto last = static_cast<int>(deps_.retryDelays.size()) - 1;
  // The attempt picks the delay, and the last delay repeats once the list is used up. With one
  // delay of 30 seconds every attempt uses index 0, but the raised attempt number goes into the
  // hash and varies the wait.
  const int index = std::clamp(storedSessionRetryAttempt_, 0, last);
  ++storedSessionRetryAttempt_;
  const auto wait = sessionRetryDelay(deps_.retryDelays[static_cast<std::size_t>(index)],
                                      storedSessionRetryAttempt_, QString::fromStdString(storedSession_->sessionToken));
  // Rounding up to milliseconds keeps a wait below one millisecond from becoming zero and firing
  // at once.
  storedSessionRetryTimer_ = scheduler().singleShot(std::chrono::ceil<std::chrono::milliseconds>(wait),
                                                    [this] { retryStoredSessionNow(); });
}

void AccountGateController::retryStoredSessionNow() {
  if (!storedSession_ || resumingStoredSession_) return;
  storedSessionRetryTimer_.cancel();
  // A retry passes false, so an account that may choose its environment is signed in directly
  // instead of being sent to the chooser.
  runDetached(resumeStoredSession(false));
}

// ---------------------------------------------------------------------------
// The sign-in form

void AccountGateController::toggleMode() {
  registering_ = !registering_;
  // The email survives the switch between signing in and registering; both password fields start
  // again empty.
  password_.clear();
  confirmPassword_.clear();
  Q_EMIT fieldsChanged();
  setError(std::nullopt);
  rebuild();
}

void AccountGateController::submit() {
  if (busy_) return;
  runDetached(runSubmit());
}

Future<void> AccountGateController::runSubmit() {
  QPointer self(this);
  // Address, email and password are copied before the first wait, so later edits of the form do
  // not change this attempt. The email is trimmed, but the password is not, since spaces may
  // belong to it.
  const QString address = currentServerUrl();
  const QString email = email_.trimmed();
  const QString password = password_;
  if (email.isEmpty() || password.isEmpty()) {
    setError(QStringLiteral("Email and password are required."));
    rebuild();
    co_return;
  }
  if (registering_ && confirmPassword_.isEmpty()) {
    setError(QStringLiteral("Confirm password is required."));
    rebuild();
    co_return;
  }
  busy_ = true;
  setError(std::nullopt);
  rebuild();
  std::exception_ptr failure;
  try {
    if (registering_) {
      const auto start = co_await deps_.client->registerAccount(email, password, confirmPassword_, address);
      if (!self) co_return;
      // Registering does not sign in. The pending verification turns the page to "verification",
      // and polling waits for the player to follow the link.
      pendingVerification_ = start;
      busy_ = false;
      startVerificationPolling(address, start);
      rebuild();
    } else {
      const auto result = co_await deps_.client->login(email, password, address);
      if (!self) co_return;
      // markAuthenticated() clears busy_ and the error itself, so a successful login has nothing
      // left to do below.
      co_await markAuthenticated(address, result);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || !failure) co_return;
  setFailure(failure);
  busy_ = false;
  rebuild();
}

// Links supplied in place of a mail may be opened for the development server or a server on this
// machine, whatever the client was sent.
bool AccountGateController::mayOpenDevelopmentLink() const {
  const QString address = currentServerUrl();
  return isDevelopmentOnlineServerUrl(address, *deps_.servers) || isLoopbackHost(QUrl(address).host());
}

void AccountGateController::forgotPassword() {
  if (busy_) return;
  runDetached(runForgotPassword());
}

Future<void> AccountGateController::runForgotPassword() {
  QPointer self(this);
  const QString email = email_.trimmed();
  if (email.isEmpty()) {
    setError(QStringLiteral("Enter your email first."));
    rebuild();
    co_return;
  }
  const QString address = currentServerUrl();
  busy_ = true;
  rebuild();
  std::exception_ptr failure;
  // Kept apart from the request's failure: when only the browser fails, the reset was still
  // accepted, so the form shows the link error and the confirmation message appears as well.
  std::exception_ptr linkFailure;
  try {
    const auto link = co_await deps_.client->requestPasswordReset(email, address);
    if (!self) co_return;
    // A link in place of a mail only comes from a test server; a production
    // server that sends one is not followed into the browser.
    if (link && mayOpenDevelopmentLink()) {
      try {
        // A test server may hand out a link relative to itself.
        const QUrl target =
            browserUriForOnlineServer(address, resolveServerHttpUrlAgainst(address, QString::fromStdString(*link)));
        co_await deps_.browser->open(target);
      } catch (...) {
        linkFailure = std::current_exception();
      }
      if (!self) co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  busy_ = false;
  if (failure) {
    setFailure(failure);
    rebuild();
    co_return;
  }
  // The answer replaces what an earlier try said under the form.
  if (linkFailure) {
    setFailure(linkFailure);
  } else {
    setError(std::nullopt);
  }
  rebuild();
  showTransientMessage(QStringLiteral("If this email exists, a password reset link was sent."));
}

void AccountGateController::signInWithGoogle() {
  if (busy_) return;
  runDetached(runGoogleSignIn());
}

// Opens the sign-in address in the browser, then asks the server at intervals whether the flow has
// been completed there. The flow ID is the link between the two, so the question can be repeated
// over a new connection.
Future<void> AccountGateController::runGoogleSignIn() {
  QPointer self(this);
  const QString address = currentServerUrl();
  busy_ = true;
  setError(std::nullopt);
  rebuild();
  std::exception_ptr failure;
  try {
    const auto flow = co_await deps_.client->beginGoogleLogin(address);
    if (!self) co_return;
    const QUrl target = browserUriForOnlineServer(address, QString::fromStdString(flow.authUrl));
    const bool opened = co_await deps_.browser->open(target);
    if (!self) co_return;
    if (!opened) throw StateError("Could not open Google sign-in.");
    // The existing connection is dropped and a fresh one made before polling begins.
    deps_.client->disconnect();
    co_await deps_.client->ensureConnected(address);
    if (!self) co_return;
    std::optional<OnlineAuthResult> answer;
    // Expiry is checked before each wait, not after it, so a flow that runs out during a wait
    // still gets one last question.
    while (nowUtcTime() < flow.expiresAtUtc) {
      co_await delay(authPollInterval);
      if (!self) co_return;
      bool connectionLost = false;
      try {
        answer = co_await deps_.client->completeGoogleLogin(flow.flowId);
      } catch (...) {
        // Only a lost connection is survivable here. Any other error is rethrown to the outer
        // handler and ends the sign-in.
        if (!isConnectionFailure(std::current_exception())) throw;
        connectionLost = true;
      }
      if (!self) co_return;
      if (connectionLost) {
        deps_.client->disconnect();
        // Awaited outside the catch block, as the language requires. A reconnect that fails is not
        // caught by the inner try, so it ends the attempt too.
        co_await deps_.client->ensureConnected(address);
        if (!self) co_return;
        continue;
      }
      if (answer) break;
    }
    if (!answer) throw TimeoutError("Google sign-in timed out.", std::chrono::milliseconds{0});
    co_await markAuthenticated(address, *answer);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || !failure) co_return;
  setFailure(failure);
  busy_ = false;
  rebuild();
}

// ---------------------------------------------------------------------------
// The environment chooser

void AccountGateController::chooseEnvironment(const QString& environment) {
  // Ignored while loading or busy, so two environments cannot be selected at the same time. An
  // unknown name also does nothing.
  if (initializing_ || busy_) return;
  if (environment == QLatin1String("development")) {
    runDetached(runChooseEnvironment(ZelkEnvironment::development));
  } else if (environment == QLatin1String("production")) {
    runDetached(runChooseEnvironment(ZelkEnvironment::production));
  }
}

Future<void> AccountGateController::runChooseEnvironment(ZelkEnvironment environment) {
  QPointer self(this);
  // Set before any wait, because resuming, saving and the server address all go by this value.
  // Turning initializing_ on shows the loading page in place of the chooser.
  environment_ = environment;
  choosingEnvironment_ = false;
  initializing_ = true;
  setError(std::nullopt);
  storedSessionError_.reset();
  rebuild();
  std::exception_ptr failure;
  std::optional<StoredSession> stored;
  try {
    co_await deps_.client->selectEnvironment(environment);
    if (!self) co_return;
    stored = co_await deps_.storage->load(environment);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    // Rather than loading for good: that environment's form, with the reason.
    initializing_ = false;
    setFailure(failure);
    rebuild();
    co_return;
  }
  // Overwrites whatever was held, even with nothing. A production session left from before the
  // chooser would otherwise be tried against the development server.
  storedSession_ = stored;
  if (stored) {
    co_await resumeStoredSession(false);
  } else {
    initializing_ = false;
    rebuild();
  }
}

// ---------------------------------------------------------------------------
// Verification, username and password

void AccountGateController::startVerificationPolling(const QString& address,
                                                     const protocol::OnlineEmailVerificationStart& start) {
  // The one-second rebuild keeps the resend countdown moving; it does not ask the server. The
  // polling below runs at its own interval.
  verificationTimer_ = scheduler().periodic(std::chrono::seconds{1}, [this] { rebuild(); });
  runDetached(pollVerification(address, start.flowId, start.expiresAtUtc));
}

// The values are taken by copy because this loop outlives the call that started it, and the
// pending verification they came from may be replaced meanwhile.
Future<void> AccountGateController::pollVerification(QString address, std::string flowId, protocol::UtcDateTime expiresAt) {
  QPointer self(this);
  const auto stillWaiting = [&] {
    // Besides the controller's life and the expiry, the flow ID is compared: once a resend has
    // stored another flow, the older loop ends by itself.
    return self && pendingVerification_ && pendingVerification_->flowId == flowId && nowUtcTime() < expiresAt;
  };
  while (stillWaiting()) {
    co_await delay(authPollInterval);
    if (!stillWaiting()) co_return;
    std::optional<OnlineAuthResult> answer;
    try {
      answer = co_await deps_.client->completeEmailVerification(flowId);
    } catch (...) {
      // A failed poll is tried again at the next turn until the flow expires.
    }
    if (!self) co_return;
    if (!answer) continue;
    verificationTimer_.cancel();
    std::exception_ptr failure;
    try {
      co_await markAuthenticated(address, *answer);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    // Cleared after the attempt to save, whether or not that succeeded, since the answered flow
    // has served its purpose.
    pendingVerification_.reset();
    if (failure) setFailure(failure);
    rebuild();
    co_return;
  }
}

void AccountGateController::openVerificationLink() {
  if (!verificationHasLink()) return;
  try {
    // The stand-in hands out its verification link relative to itself.
    const QString server = currentServerUrl();
    const QUrl target = browserUriForOnlineServer(
        server, resolveServerHttpUrlAgainst(server, QString::fromStdString(*pendingVerification_->developmentUrl)));
    // Without a browser to open it, the link is shown to copy.
    runDetached([](QPointer<AccountGateController> self, ExternalBrowser* browser, QUrl url,
                   std::string flowId) -> Future<void> {
      // All that this coroutine needs arrives as parameters. Captures would live in the lambda
      // object, a temporary that is gone by the time the browser answers.
      bool opened = false;
      try {
        opened = co_await browser->open(url);
      } catch (...) {
        opened = false;
      }
      if (opened || !self) co_return;
      // The flow ID is stored with the link, so a late answer from the browser does not show a
      // link for a verification that has since been replaced.
      self->unopenedVerificationLink_ = UnopenedLink{std::move(flowId), url.toString()};
      self->rebuild();
    }(QPointer(this), deps_.browser, target, pendingVerification_->flowId));
  } catch (...) {
    setFailure(std::current_exception());
    rebuild();
  }
}

void AccountGateController::resendVerification() {
  // The time limit is checked here as well as shown in the countdown, so an early request does not
  // reach the server.
  if (!pendingVerification_ || pendingVerification_->resendAvailableAtUtc > nowUtcTime() || busy_) return;
  runDetached(runResend());
}

Future<void> AccountGateController::runResend() {
  QPointer self(this);
  busy_ = true;
  rebuild();
  std::exception_ptr failure;
  try {
    const auto start = co_await deps_.client->resendEmailVerification(pendingVerification_->flowId);
    if (!self) co_return;
    // The new start replaces the old one before its polling begins, because the loop stops at once
    // when the held flow ID is not its own.
    pendingVerification_ = start;
    busy_ = false;
    startVerificationPolling(currentServerUrl(), start);
    rebuild();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || !failure) co_return;
  busy_ = false;
  setFailure(failure);
  rebuild();
}

void AccountGateController::cancelVerification() {
  verificationTimer_.cancel();
  // Also the signal for the polling loop, which ends when it next finds no pending verification.
  pendingVerification_.reset();
  registering_ = false;
  busy_ = false;
  rebuild();
}

void AccountGateController::chooseUsername() {
  if (busy_) return;
  runDetached(runSetUsername());
}

Future<void> AccountGateController::runSetUsername() {
  QPointer self(this);
  const QString name = username_.trimmed();
  if (!isValidUsername(name)) {
    setError(QStringLiteral(
        "Username must be 3-24 characters. Use letters, numbers, or _ only. Spaces are not allowed."));
    rebuild();
    co_return;
  }
  busy_ = true;
  setError(std::nullopt);
  rebuild();
  std::exception_ptr failure;
  try {
    const auto account = co_await deps_.client->setUsername(name);
    if (!self) co_return;
    // Saved with the updated account, so the next start does not find a stored copy that still
    // requires a username. Passing true attaches the deck store that markAuthenticated() held
    // back.
    co_await saveCurrentSession(account, true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  busy_ = false;
  if (failure) {
    setFailure(failure);
  } else {
    setError(std::nullopt);
  }
  rebuild();
}

// Stores a changed account under the token the client already holds. The client's own server
// address is preferred, with the environment's as the fallback; without a token or an address it
// throws instead of saving a session that could not be resumed.
Future<void> AccountGateController::saveCurrentSession(OnlineAccountView account, bool attachDecks) {
  QPointer self(this);
  const auto token = deps_.client->sessionToken();
  QString address = deps_.client->serverUrl();
  if (address.isEmpty()) address = currentServerUrl();
  if (!token || address.isEmpty()) throw StateError("Session was lost.");
  const OnlineAuthResult result{std::move(account), *token};
  co_await deps_.storage->save(result, environment_, address);
  if (self && attachDecks) deps_.client->setDeckStoreAttached(true);
}

// Unlike the sign-in actions, this hands its failure to the caller through the future and leaves
// busy_ alone. The deck store is left as it is, since a password change does not affect it.
Future<void> AccountGateController::setAccountPassword(const QString& password, const QString& confirmPassword) {
  QPointer self(this);
  const auto account = co_await deps_.client->setPassword(password, confirmPassword);
  if (!self) co_return;
  co_await saveCurrentSession(account, false);
  if (!self) co_return;
  setError(std::nullopt);
  rebuild();
}

// ---------------------------------------------------------------------------
// Logout and quit

void AccountGateController::logout() { runDetached(runLogout()); }

Future<void> AccountGateController::runLogout() {
  QPointer self(this);
  // Read before the logout, after which the client may no longer report the account. It decides
  // below whether to return to the chooser.
  const auto remembered = deps_.client->account();
  // Both retry timers stop before the first wait, so none of them starts a recovery while the
  // logout is still under way.
  storedSessionRetryTimer_.cancel();
  storedSession_.reset();
  storedSessionRetryAttempt_ = 0;
  authenticatedSessionRetryTimer_.cancel();
  authenticatedSessionRetryAttempt_ = 0;
  reconnectVisible_ = false;
  // The session on this device goes even when the server cannot be told.
  try {
    co_await deps_.client->logout();
  } catch (...) {
    report(std::current_exception());
  }
  if (!self) co_return;
  try {
    co_await deps_.storage->clear(environment_);
  } catch (...) {
    report(std::current_exception());
  }
  if (!self) co_return;
  deps_.client->setDeckStoreAttached(false);
  registering_ = false;
  email_.clear();
  username_.clear();
  password_.clear();
  confirmPassword_.clear();
  setError(std::nullopt);
  // An account that may choose its environment returns to the chooser with its email filled in
  // again; anyone else gets the empty form.
  if (remembered && remembered->canChooseEnvironment()) {
    chooserEmail_ = QString::fromStdString(remembered->email);
    email_ = *chooserEmail_;
    choosingEnvironment_ = true;
  }
  Q_EMIT fieldsChanged();
  rebuild();
}

void AccountGateController::quitApplication() {
  if (deps_.windowChannel == nullptr) {
    deps_.quitApplication();
    return;
  }
  try {
    deps_.windowChannel->invokeMethod(QStringLiteral("closeWindow"));
  } catch (const MissingHostMethod&) {
    // A host that does not know the close call is no obstacle: the application is then quit
    // directly.
    deps_.quitApplication();
  }
}

void AccountGateController::handleWindowCall(const QString& method) {
  // After the machine wakes, the connection may look alive without being so, hence a forced
  // recovery rather than a probe.
  if (method == QLatin1String("systemResumed")) requestAuthenticatedRecovery(false, true);
}

// ---------------------------------------------------------------------------
// Recovery of the signed-in connection

bool AccountGateController::hasDirectlyPresentedRoom() const {
  return deps_.client->roomKind() == AccountRoomKind::other;
}

// Compares the client with the values seen last time, because the signal does not say what
// changed. A drop from connected to disconnected, with recovery idle and the account signed in,
// shows the overlay and requests a forced recovery; while the client is already reconnecting, the
// same drop only rebuilds.
void AccountGateController::handleClientSessionStateChanged() {
  // The match page closes by itself once its room is gone; without a word the player
  // would only find the home screen where the match was.
  if (const int gone = deps_.client->roomsGoneOnReconnect(); gone != lastRoomsGone_) {
    lastRoomsGone_ = gone;
    if (signedIn()) showTransientMessage(QStringLiteral("Your match could not be resumed: the server no longer holds it."));
  }
  const bool superseded = deps_.client->accountConnectionSuperseded();
  const auto recovery = deps_.client->recoveryState();
  const auto phase = deps_.client->connectionPhase();
  const bool becameDisconnected =
      lastPhase_ != AccountConnectionPhase::disconnected && phase == AccountConnectionPhase::disconnected;
  const bool becameFailed = lastRecovery_ != AccountRecoveryState::failed && recovery == AccountRecoveryState::failed;
  // The match page was chosen by an earlier rebuild, so a room that has gone must force a new
  // decision or the page would stay without its room.
  bool mustRebuild = (presentingRoomDirectly_ && !hasDirectlyPresentedRoom()) || superseded != lastSuperseded_ ||
                     recovery != lastRecovery_;
  const bool in = signedIn();
  const bool dropWhileIdle = becameDisconnected && recovery == AccountRecoveryState::idle && in && !superseded;
  if (dropWhileIdle) {
    reconnectVisible_ = true;
    mustRebuild = true;
  } else if (phase == AccountConnectionPhase::connected && recovery == AccountRecoveryState::idle) {
    // A rebuild is needed only if the overlay was showing; once connection and recovery are both
    // settled it is taken down.
    mustRebuild = mustRebuild || reconnectVisible_;
    reconnectVisible_ = false;
  }
  lastPhase_ = phase;
  lastRecovery_ = recovery;
  // Routing follows the client (a room opening, a username set): the view
  // hears every change, the steps below only decide about recovery.
  if (!mustRebuild && !becameDisconnected) {
    Q_EMIT changed();
    return;
  }
  lastSuperseded_ = superseded;
  rebuild();
  if (dropWhileIdle) {
    requestAuthenticatedRecovery(false, true);
    return;
  }
  // A recovery started by this controller schedules its own retry when it fails. This branch
  // covers a failure the client reached by itself, so that the two do not both set the timer.
  if (becameFailed && in && !superseded && !recoveryInFlight_) {
    reconnectVisible_ = true;
    scheduleAuthenticatedSessionRetry();
    rebuild();
  }
}

// Gathers requests and starts at most one recovery on the next frame. Probe and force are merged,
// so a probe and a forced request arriving before that frame become one recovery with both set.
void AccountGateController::requestAuthenticatedRecovery(bool probe, bool force) {
  if (!signedIn() || deps_.client->accountConnectionSuperseded()) return;
  if (recoveryInFlight_) {
    // During a recovery only a stronger request is queued. A force during a probe is kept for
    // afterwards; a probe during a forced recovery adds nothing and is dropped.
    const bool addsForce = force && !activeRecoveryForce_;
    const bool addsProbe = probe && !activeRecoveryForce_ && !activeRecoveryProbe_;
    if (!addsForce && !addsProbe) return;
  }
  pendingRecoveryProbe_ = pendingRecoveryProbe_ || probe;
  pendingRecoveryForce_ = pendingRecoveryForce_ || force;
  if (force) {
    reconnectVisible_ = true;
    rebuild();
  }
  if (recoveryScheduled_ || recoveryInFlight_) return;
  recoveryScheduled_ = true;
  recoveryFrameTask_ = scheduler().afterNextFrame([this] {
    recoveryScheduled_ = false;
    runDetached(restoreAuthenticatedSession());
  });
}

Future<void> AccountGateController::restoreAuthenticatedSession() {
  if (recoveryInFlight_ || !signedIn() || deps_.client->accountConnectionSuperseded()) co_return;
  QPointer self(this);
  // The pending wishes become the active ones and are emptied, so whatever arrives during the wait
  // below is recognised as new.
  activeRecoveryProbe_ = std::exchange(pendingRecoveryProbe_, false);
  activeRecoveryForce_ = std::exchange(pendingRecoveryForce_, false);
  recoveryInFlight_ = true;
  authenticatedSessionRetryTimer_.cancel();
  rebuild();
  std::exception_ptr failure;
  try {
    co_await deps_.client->recoverAuthenticatedConnection(activeRecoveryProbe_, activeRecoveryForce_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (!failure) {
    reconnectVisible_ = false;
    authenticatedSessionRetryAttempt_ = 0;
    authenticatedSessionRetryTimer_.cancel();
  } else if (isSessionInvalid(failure)) {
    // Awaited before recoveryInFlight_ is cleared, so no other recovery can begin while the
    // session is being removed.
    co_await discardInvalidAuthenticatedSession();
    if (!self) co_return;
  } else {
    scheduleAuthenticatedSessionRetry();
  }
  recoveryInFlight_ = false;
  activeRecoveryProbe_ = false;
  activeRecoveryForce_ = false;
  rebuild();
  if (pendingRecoveryProbe_ || pendingRecoveryForce_) {
    // Requests queued during the wait go back through requestAuthenticatedRecovery(), which checks
    // again that the player is signed in. The in-flight flag must be down by now, or they would
    // just be queued once more.
    const bool probe = std::exchange(pendingRecoveryProbe_, false);
    const bool force = std::exchange(pendingRecoveryForce_, false);
    requestAuthenticatedRecovery(probe, force);
  }
}

void AccountGateController::scheduleAuthenticatedSessionRetry() {
  authenticatedSessionRetryTimer_.cancel();
  if (!signedIn()) return;
  const auto last = static_cast<int>(deps_.retryDelays.size()) - 1;
  const int index = std::clamp(authenticatedSessionRetryAttempt_, 0, last);
  ++authenticatedSessionRetryAttempt_;
  QString key;
  // The account ID is preferred as the hash key because it stays the same across sessions; the
  // token stands in when the ID is empty.
  if (const auto account = deps_.client->account(); account && !account->accountId.empty()) {
    key = QString::fromStdString(account->accountId);
  } else if (const auto token = deps_.client->sessionToken()) {
    key = QString::fromStdString(*token);
  }
  const auto wait = sessionRetryDelay(deps_.retryDelays[static_cast<std::size_t>(index)],
                                      authenticatedSessionRetryAttempt_, key);
  authenticatedSessionRetryTimer_ = scheduler().singleShot(std::chrono::ceil<std::chrono::milliseconds>(wait),
                                                           [this] { retryAuthenticatedSessionNow(); });
}

void AccountGateController::retryAuthenticatedSessionNow() {
  if (recoveryInFlight_ || !signedIn()) return;
  authenticatedSessionRetryTimer_.cancel();
  // Goes through the common request path, so a timed retry merges with one asked for at the same
  // moment.
  requestAuthenticatedRecovery(false, true);
}

// Removes a signed-in session the server has refused, going on even if the logout or the storage
// fails. It does not rebuild; restoreAuthenticatedSession() does so once its own flags are down.
Future<void> AccountGateController::discardInvalidAuthenticatedSession() {
  QPointer self(this);
  authenticatedSessionRetryTimer_.cancel();
  authenticatedSessionRetryAttempt_ = 0;
  reconnectVisible_ = false;
  try {
    co_await deps_.client->logout();
  } catch (...) {
    report(std::current_exception());
  }
  if (!self) co_return;
  try {
    co_await deps_.storage->clear(environment_);
  } catch (...) {
    report(std::current_exception());
  }
  if (!self) co_return;
  deps_.client->setDeckStoreAttached(false);
}

// ---------------------------------------------------------------------------
// Helpers

void AccountGateController::rebuild() {
  // Once the home screen shows, its room auto-navigator pushes the match page over it:
  // a later decision (a reconnect, a recovery) must not put a second match page under
  // that one in place of the home screen and its pages.
  presentingRoomDirectly_ = hasDirectlyPresentedRoom() && !homeShown_;
  // page() reads this flag, so the wish is written first and then kept only if the match page
  // really results. With a room open but the username still missing, page() answers "username" and
  // the flag falls back to false.
  presentingRoomDirectly_ = page() == QLatin1String("match");
  homeShown_ = page() == QLatin1String("home");
  // An error is queued once, however often the gate rebuilds with it; the one-second verification
  // timer would otherwise repeat it every second. It can be reported again after it has been
  // cleared.
  if (errorMessage_ && errorMessage_ != lastReportedError_) {
    lastReportedError_ = errorMessage_;
    pendingReports_.append(*errorMessage_);
    // Only the first queued text schedules the task. A second error before that frame joins the
    // list, and both are shown together.
    if (pendingReports_.size() == 1) {
      errorReportTask_ = scheduler().afterNextFrame([this] {
        const QStringList reports = std::exchange(pendingReports_, {});
        for (const QString& text : reports) AppErrorNotifications::instance().show(text);
      });
    }
  } else if (!errorMessage_) {
    lastReportedError_.reset();
  }
  Q_EMIT changed();
}

// For texts written in this file, which may be translated word for word. setFailure() instead
// records whether the text came from the server.
void AccountGateController::setError(std::optional<QString> error) {
  errorMessage_ = std::move(error);
  errorFromServer_ = false;
}

void AccountGateController::setFailure(const std::exception_ptr& failure) {
  const FailureText text = failureText(failure);
  errorMessage_ = QString::fromStdString(text.english);
  errorFromServer_ = text.fromServer;
}

QString AccountGateController::shownErrorMessage() const {
  if (!errorMessage_) return {};
  if (!errorFromServer_) {
    // An unchanged answer means no translation was found; the text then takes the same path as a
    // failure text.
    const QString translated = appTrExactly(*errorMessage_);
    if (translated != *errorMessage_) return translated;
  }
  return shownFailureText({.english = errorMessage_->toStdString(), .fromServer = errorFromServer_});
}

void AccountGateController::showTransientMessage(const QString& text) {
  transientMessage_ = text;
  transientTimer_ = scheduler().singleShot(transientMessageDuration, [this] {
    transientMessage_.clear();
    Q_EMIT changed();
  });
  Q_EMIT changed();
}

// A wait that a coroutine can await. Its handle is kept in delays_ under a fresh number, so
// several waits, such as polling for two flows, can run side by side.
Future<void> AccountGateController::delay(std::chrono::milliseconds duration) {
  // Handles of waits that have ended are dropped at the next wait.
  std::erase_if(delays_, [](const auto& entry) { return !entry.second.isHeld(); });
  Promise<void> promise;
  const auto id = nextDelay_++;
  auto& slot = delays_[id];
  slot = scheduler().singleShot(duration, [promise]() mutable { promise.resolve(); });
  // A fired single shot holds nothing more to cancel: mark it so.
  auto future = promise.future();
  future.then([this, id](const Future<void>&) {
    if (auto it = delays_.find(id); it != delays_.end()) {
      // Moving the handle out empties the entry but leaves it in the map; the next call to delay()
      // erases it.
      ScheduledTask finished = std::move(it->second);
      static_cast<void>(finished);
    }
  });
  return future;
}

// Starts work nobody awaits. An exception that escapes it would otherwise pass unnoticed, so it is
// shown as a notification.
void AccountGateController::runDetached(Future<void> work) {
  work.then([](const Future<void>& done) {
    if (done.hasError()) report(done.error());
  });
}

protocol::UtcDateTime AccountGateController::nowUtcTime() const {
  // The clock is the scheduler's, the same one that runs the waits, so expiry times and delays
  // agree even when another scheduler is supplied.
  return std::chrono::time_point_cast<std::chrono::microseconds>(scheduler().now());
}

}  // namespace zelk::online::accounts
