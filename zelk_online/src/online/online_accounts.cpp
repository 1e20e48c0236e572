// The account members of the client: signing in and out, the account-bound
// guards, the account's optimistic changes and the mutation routine they share.

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include "json_errors.h"
#include "online/online_game_client.h"

namespace zelk::online {
namespace {

using protocol::OnlineEnvelope;

std::string trimmedLowerCase(std::string text) {
  // Takes unsigned char because std::isspace is undefined for negative values, which the bytes of
  // non-ASCII text can have where char is signed.
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  // base() of the reverse iterator points just past the last character that is not a space, so the
  // erase drops the tail only: "FR  " keeps "FR". A blank text is already empty after the first
  // erase.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

OnlineEnvelope requestEnvelope(std::string type, boost::json::object payload, std::string requestId) {
  OnlineEnvelope envelope;
  envelope.type = std::move(type);
  envelope.payload = std::move(payload);
  envelope.requestId = std::move(requestId);
  return envelope;
}

// Throws when the account is missing, and callers read the reply through it before they change any
// state, so a malformed reply leaves the current account as it was.
OnlineAccountView accountOf(const OnlineEnvelope& reply) {
  const auto* account = reply.payload.if_contains("account");
  if (account == nullptr) throw protocol::FormatException("Expected object payload.");
  return OnlineAccountView::fromJson(OnlineGameClient::requiredMap(*account));
}

// The notices carry a text nobody keeps, but it must be a text.
void requireOptionalMessage(const OnlineEnvelope& envelope) {
  const auto* message = envelope.payload.if_contains("message");
  if (message != nullptr && !message->is_null() && !message->is_string()) {
    throw protocol::JsonTypeError("Key 'message' is not a string.");
  }
}

}  // namespace

// --- Guards -------------------------------------------------------------------------

void OnlineGameClient::requireAuthenticated() const {
  // Both parts are needed: the account is what the client shows, the token what proves the
  // session. A superseded connection keeps both, which is why it has its own check and message.
  if (!account_ || !sessionToken_) throw StateError("Login required.");
  if (connectionSuperseded_) throw StateError("This account is active on another connection.");
}

void OnlineGameClient::requireCompleteAccount() const {
  requireAuthenticated();
  // The dereference relies on requireAuthenticated() having thrown already when there is no
  // account.
  if (account_->requiresUsername) throw StateError("Choose a username first.");
}

void OnlineGameClient::requireAdmin() const {
  requireCompleteAccount();
  if (account_->profile != protocol::OnlineAccountProfile::admin) {
    throw protocol::FormatException("Administrator access is required.");
  }
}

// --- Account state -------------------------------------------------------------------

void OnlineGameClient::setConfirmedAccount(std::optional<OnlineAccountView> account) {
  // account_ is a copy of what accountMutations_ currently shows, so each change to that store
  // must be followed by a refresh or the guards and views read an outdated account.
  accountMutations_.setConfirmed(std::move(account));
  refreshAccountFromMutations();
}

void OnlineGameClient::refreshAccountFromMutations() { account_ = accountMutations_.visibleValue(); }

void OnlineGameClient::retireAuthenticationRequest(const std::string& requestId) {
  // Removing the id first moves a repeated one to the newest end instead of storing it twice:
  // retiring "a" in [a, b] gives [b, a]. Beyond the limit the oldest ids drop out at the front.
  std::erase(retiredAuthRequestIds_, requestId);
  retiredAuthRequestIds_.push_back(requestId);
  while (retiredAuthRequestIds_.size() > retiredAuthRequestLimit) retiredAuthRequestIds_.erase(retiredAuthRequestIds_.begin());
}

// Tells whether a sign-in answer belongs to a request that has been given up. With "7" active, an
// answer to "5" is stale and one to "7" is not; with no active request only retired ids are stale.
// An answer without an id cannot be matched and counts as current.
bool OnlineGameClient::authAnswerIsStale(const OnlineEnvelope& envelope) {
  if (!envelope.requestId) return false;
  const auto& requestId = *envelope.requestId;
  if (const auto retired = std::find(retiredAuthRequestIds_.begin(), retiredAuthRequestIds_.end(), requestId);
      retired != retiredAuthRequestIds_.end()) {
    // A retired id is used up by its first answer, which keeps the list short.
    retiredAuthRequestIds_.erase(retired);
    return true;
  }
  return activeAuthRequestId_ && *activeAuthRequestId_ != requestId;
}

void OnlineGameClient::clearAuthState() {
  ++authGeneration_;
  ++resumeAttempt_;
  activeAuthRequestId_.reset();
  retiredAuthRequestIds_.clear();

  roomRecoveryCompletion_.reset();
  roomRecoveryRoomId_.reset();
  roomRecoveryExpectsMatch_ = false;
  recoveryState_ = OnlineRecoveryState::idle;
  recoveryErrorMessage_.reset();
  // Taken out of the member before being resolved at the end, so code that resumes then finds no
  // old waiters and can register new ones.
  auto waiters = std::exchange(recoveryWaiters_, std::nullopt);

  accountMutations_.clear(std::nullopt);
  refreshAccountFromMutations();
  // The account was emptied just above and the token goes here, so requireAuthenticated() refuses
  // from now on.
  sessionToken_.reset();
  connectionSuperseded_ = false;
  // What the account's replays, ranked data, decks, social state and news held.
  clearReplayAccountState();
  clearRankedAccountState();
  clearDeckState();
  clearSocialState();
  rankedQueueMutations_.clear(protocol::OnlineRankedQueueStatus{});
  refreshRankedQueueFromMutations();
  newsMutations_.clear(protocol::OnlineNewsPage{});
  refreshNewsFromMutations();
  clearRoomState();
  // Released last: the requests that go on find the account already forgotten.
  if (waiters) waiters->resolve();
}

// --- Account handlers ------------------------------------------------------------------

void OnlineGameClient::handleAccountConnectionSuperseded(const OnlineEnvelope& envelope) {
  // Checked before any state changes: a notice whose message is not text throws and leaves the
  // connection as it was.
  requireOptionalMessage(envelope);
  // Set before the pending requests fail, so code resumed by those failures is stopped by
  // requireAuthenticated(). Account and token stay, unlike after a logout, and a later restore
  // only has to lift this flag.
  connectionSuperseded_ = true;
  clearRoomState();
  failPendingRequests(std::make_exception_ptr(StateError("This account is active on another connection.")));
  errorMessage_.reset();
}

void OnlineGameClient::handleAccountConnectionRestored(const OnlineEnvelope& envelope) {
  requireOptionalMessage(envelope);
  // Lifts the block only; the room state cleared when the connection was superseded is not brought
  // back here.
  connectionSuperseded_ = false;
  errorMessage_.reset();
}

void OnlineGameClient::handleAccountChanged(const OnlineEnvelope& envelope) {
  setConfirmedAccount(accountOf(envelope));
  errorMessage_.reset();
}

void OnlineGameClient::handleLoggedOut(const OnlineEnvelope&) { clearAuthState(); }

// --- Account requests ---------------------------------------------------------------------

bool OnlineGameClient::serverMayHandOutAccountLinks() const {
  // Without a server the answer is no. A development environment may hand out links; otherwise the
  // server must run on this machine, judged by the host part of its address alone.
  if (!serverUrl_) return false;
  if (environmentForOnlineServerUrl(*serverUrl_, dependencies_.servers) == ZelkEnvironment::development) return true;
  return isLoopbackHost(QUrl(serverUrl_->trimmed()).host());
}

OnlineEmailVerificationStart OnlineGameClient::verificationStartFrom(const OnlineEnvelope& reply) const {
  auto start = OnlineEmailVerificationStart::fromJson(reply.payload);
  // A link that verifies or resets any account is only a convenience of
  // development servers; from anywhere else it is not followed.
  if (!serverMayHandOutAccountLinks()) start.developmentUrl.reset();
  return start;
}

// Shared path for account requests that change nothing in advance: it adds a fresh request id and
// lets failures pass to the caller.
Future<OnlineEnvelope> OnlineGameClient::sendAccountRequest(std::string type, boost::json::object payload) {
  auto envelope = requestEnvelope(std::move(type), std::move(payload), nextRequestId());
  co_return co_await sendRequest(std::move(envelope));
}

// The strings are taken by value because they are read after the first co_await, when references
// to the caller's strings could already dangle.
Future<OnlineAuthResult> OnlineGameClient::login(std::string email, std::string password, QString serverUrl) {
  // The connection to the chosen server must stand before the credentials are sent.
  co_await ensureConnected(serverUrl);
  boost::json::object payload{{"email", email}, {"password", password}};
  std::string type = "login";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  co_return readAuthResult(reply.payload);
}

Future<OnlineEmailVerificationStart> OnlineGameClient::registerAccount(std::string email, std::string password,
                                                                      std::string passwordConfirmation,
                                                                      QString serverUrl) {
  co_await ensureConnected(serverUrl);
  boost::json::object payload{{"email", email}, {"password", password}, {"confirmPassword", passwordConfirmation}};
  std::string type = "register";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  co_return verificationStartFrom(reply);
}

Future<OnlineGoogleLoginStart> OnlineGameClient::beginGoogleLogin(QString serverUrl) {
  co_await ensureConnected(serverUrl);
  boost::json::object payload{};
  std::string type = "beginGoogleLogin";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  co_return OnlineGoogleLoginStart::fromJson(reply.payload);
}

Future<std::optional<OnlineAuthResult>> OnlineGameClient::completeGoogleLogin(std::string flowId) {
  boost::json::object payload{{"flowId", flowId}};
  std::string type = "completeGoogleLogin";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  // An empty result means that the sign-in in the browser is not finished, not that it failed; the
  // caller can ask again with the same flowId. Failures arrive as exceptions.
  if (reply.type == "googleLoginPending") co_return std::nullopt;
  co_return readAuthResult(reply.payload);
}

Future<std::optional<std::string>> OnlineGameClient::requestPasswordReset(std::string email, QString serverUrl) {
  co_await ensureConnected(serverUrl);
  boost::json::object payload{{"email", email}};
  std::string type = "requestPasswordReset";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  const auto* link = reply.payload.if_contains("developmentUrl");
  // An absent link, one that is not text and one from a server that may not hand out links all
  // give an empty result; the reset request itself has still been answered.
  if (link == nullptr || !link->is_string() || !serverMayHandOutAccountLinks()) co_return std::nullopt;
  co_return std::string(link->get_string());
}

Future<OnlineEmailVerificationStart> OnlineGameClient::resendEmailVerification(std::string flowId) {
  boost::json::object payload{{"flowId", flowId}};
  std::string type = "resendEmailVerification";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  co_return verificationStartFrom(reply);
}

Future<std::optional<OnlineAuthResult>> OnlineGameClient::completeEmailVerification(std::string flowId) {
  boost::json::object payload{{"flowId", flowId}};
  std::string type = "completeEmailVerification";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  // As with the Google sign-in, a pending answer is an empty result and leaves the flow open for
  // another try.
  if (reply.type == "emailVerificationPending") co_return std::nullopt;
  co_return readAuthResult(reply.payload);
}

Future<OnlineEmailVerificationStart> OnlineGameClient::beginEmailChange(std::string currentPassword,
                                                                       std::string newEmail) {
  // Asks for a signed-in account but not for a complete one, so an account without a username can
  // change its address too.
  requireAuthenticated();
  boost::json::object payload{{"email", newEmail}, {"currentPassword", currentPassword}};
  std::string type = "beginEmailChange";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  co_return verificationStartFrom(reply);
}

Future<std::optional<OnlineAccountView>> OnlineGameClient::completeEmailChange(std::string flowId) {
  requireAuthenticated();
  boost::json::object payload{{"flowId", flowId}};
  std::string type = "completeEmailChange";
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  if (reply.type == "emailVerificationPending") co_return std::nullopt;
  auto account = accountOf(reply);
  // The account is stored before the listeners run, so they read the new one; it is copied because
  // the caller gets it as well.
  setConfirmedAccount(account);
  notifyListeners();
  co_return account;
}

// For changes that must not show before the server agrees: account_ keeps its old value while the
// request runs and stays untouched if it fails. requireCompleteAccount() would be wrong here,
// since setUsername() has to work while the username is still missing.
Future<OnlineAccountView> OnlineGameClient::sendAccountChange(std::string type, boost::json::object payload) {
  requireAuthenticated();
  const auto reply = co_await sendAccountRequest(std::move(type), std::move(payload));
  auto account = accountOf(reply);
  setConfirmedAccount(account);
  notifyListeners();
  co_return account;
}

Future<OnlineAccountView> OnlineGameClient::setUsername(std::string username) {
  return sendAccountChange("setUsername", {{"username", username}});
}

Future<OnlineAccountView> OnlineGameClient::setPassword(std::string password, std::string passwordConfirmation) {
  // The two passwords are not compared here; both are sent as given.
  return sendAccountChange("setPassword", {{"password", password}, {"confirmPassword", passwordConfirmation}});
}

Future<OnlineAccountView> OnlineGameClient::changePassword(std::string currentPassword, std::string password,
                                                           std::string passwordConfirmation) {
  return sendAccountChange("changePassword", {{"currentPassword", currentPassword},
                                              {"password", password},
                                              {"confirmPassword", passwordConfirmation}});
}

// Shows the change at once through a projection, then lets sendMutation() settle it: the server's
// account replaces the guess, or a rejection removes it.
Future<OnlineAccountView> OnlineGameClient::sendOptimisticAccountChange(
    std::string type, boost::json::object payload,
    std::function<OnlineAccountView(const OnlineAccountView&)> projection) {
  requireAuthenticated();
  // Shared with the onAccepted step, which is moved into sendMutation(); through it this coroutine
  // can read the account after the step has run.
  auto confirmed = std::make_shared<std::optional<OnlineAccountView>>();
  OnlineMutationSteps steps;
  steps.onBegin = [this, projection](const std::string& mutationId) {
    accountMutations_.begin({mutationId, [projection](const std::optional<OnlineAccountView>& account) {
                               // Works on the account it is handed rather than on one captured
                               // here, and leaves a missing account missing.
                               return account ? std::optional(projection(*account)) : account;
                             }});
    refreshAccountFromMutations();
  };
  steps.onAccepted = [this, confirmed](const std::string& mutationId, const OnlineEnvelope& reply) {
    const auto result = mutationResultPayload(reply);
    const auto* account = result.if_contains("account");
    // This throw happens inside sendMutation()'s try block, so an answer without an account ends
    // in onRejected and the projected value is withdrawn.
    if (account == nullptr) throw protocol::FormatException("Expected object payload.");
    auto canonical = OnlineAccountView::fromJson(requiredMap(*account));
    *confirmed = canonical;
    // Ignores the previous value: the server's whole account is taken over, not just the field
    // that was changed.
    accountMutations_.accept(mutationId, [canonical](const std::optional<OnlineAccountView>&) {
      return std::optional(canonical);
    });
    refreshAccountFromMutations();
  };
  steps.onRejected = [this](const std::string& mutationId) {
    accountMutations_.reject(mutationId);
    refreshAccountFromMutations();
  };
  co_await sendMutation(std::move(type), "account", std::move(payload), std::move(steps));
  // Filled by onAccepted; had that step not completed, the co_await above would have thrown.
  co_return **confirmed;
}

Future<OnlineAccountView> OnlineGameClient::setLanguage(std::string languageCode) {
  // Payload and projection use the same cleaned code, so " FR " shows as "fr" and is sent as "fr".
  auto code = trimmedLowerCase(std::move(languageCode));
  std::function<OnlineAccountView(const OnlineAccountView&)> projection = [code](const OnlineAccountView& account) {
    return account.copyWith({.languageCode = code});
  };
  return sendOptimisticAccountChange("setLanguage", {{"languageCode", code}}, std::move(projection));
}

Future<OnlineAccountView> OnlineGameClient::setCountry(std::string countryCode) {
  std::function<OnlineAccountView(const OnlineAccountView&)> projection =
      [countryCode](const OnlineAccountView& account) { return account.copyWith({.countryCode = countryCode}); };
  // Unlike the language, the country code is neither trimmed nor changed in case.
  return sendOptimisticAccountChange("setCountry", {{"countryCode", countryCode}}, std::move(projection));
}

Future<void> OnlineGameClient::logout() {
  // The server is told only over an open connection and with a token to name; otherwise signing
  // out is purely local.
  if (connectionPhase_ == OnlineConnectionPhase::connected && channel_ && channelOpen_ && sessionToken_) {
    try {
      auto envelope = requestEnvelope("logout", {{"sessionToken", *sessionToken_}}, nextRequestId());
      // A separate timeout and no waiting for recovery keep a broken connection from holding up
      // the sign-out.
      co_await sendRequest(std::move(envelope), {.timeout = logoutTimeout, .waitForRecovery = false});
    } catch (...) {
      // Signing out locally never depends on the server agreeing.
    }
  }
  // Runs after the request, which needs the token, and before the disconnect, so no account is
  // left when the connection closes.
  clearAuthState();
  disconnect();
}

// --- Mutations ----------------------------------------------------------------------------

std::string OnlineGameClient::newMutationId(std::string_view scope) {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(scheduler_.now().time_since_epoch()).count();
  const std::string owner = account_ ? account_->accountId : "anonymous";
  // The running number keeps two ids apart even within the same microsecond, for example
  // "account:a1:5000000:7" and "account:a1:5000000:8".
  return std::string(scope) + ":" + owner + ":" + std::to_string(micros) + ":" + std::to_string(nextMutationNumber_++);
}

// Brings two reply forms together: "mutationAccepted" wraps the outcome in "result", other replies
// are the outcome themselves. A missing or malformed result becomes an empty object, which the
// account change then refuses for lack of an account.
boost::json::object OnlineGameClient::mutationResultPayload(const OnlineEnvelope& reply) {
  if (reply.type != "mutationAccepted") return reply.payload;
  const auto* result = reply.payload.if_contains("result");
  if (result == nullptr || !result->is_object()) return {};
  return result->get_object();
}

// Sends at most twice. Both tries use the same envelope and so the same mutationId, which marks
// the repeat as the same change in case the first one arrived and only its answer was lost.
Future<OnlineEnvelope> OnlineGameClient::sendMutationRequestWithRecovery(OnlineEnvelope envelope) {
  std::exception_ptr failure;
  try {
    co_return co_await sendRequest(envelope, {.timeout = defaultRequestTimeout});
  } catch (...) {
    // Kept for use after the handler, because co_await is not allowed inside a catch block.
    failure = std::current_exception();
  }
  // Other failures would not be cured by a second try and go to the caller at once.
  if (!isTransportFailure(failure)) std::rethrow_exception(failure);
  // A refusal the server marks as temporary came over a connection that works: it is tried
  // once more on that connection, which a replaced socket would only interrupt.
  if (!isServerRefusal(failure)) co_await recoverAuthenticatedTransport();
  co_return co_await sendRequest(envelope, {.timeout = defaultRequestTimeout});
}

// Runs one change from start to end: onBegin shows it, the request goes out, then onAccepted or
// onRejected settles it. Listeners are notified after each step, so they see the projected value
// first and the settled one later.
Future<OnlineEnvelope> OnlineGameClient::sendMutation(std::string type, std::string scope, boost::json::object payload,
                                                      OnlineMutationSteps steps,
                                                      std::optional<std::string> mutationId) {
  // A caller that repeats an earlier change can pass its id; otherwise a new one is made for the
  // scope.
  const auto id = mutationId ? *mutationId : newMutationId(scope);
  auto envelope = requestEnvelope(std::move(type), std::move(payload), nextRequestId());
  envelope.mutationId = id;
  // Stands outside the try block: if it throws, nothing is sent and onRejected is not called for a
  // change that never began.
  steps.onBegin(id);
  notifyListeners();

  std::exception_ptr failure;
  try {
    // Inside the try block, so a failed health check withdraws the change just as a failed request
    // does.
    if (mutationTransportNeedsHealthCheck()) co_await ensureMutationTransportHealthy();
    auto reply = co_await sendMutationRequestWithRecovery(envelope);
    steps.onAccepted(id, reply);
    notifyListeners();
    co_return reply;
  } catch (...) {
    failure = std::current_exception();
  }
  // The change is withdrawn before the error is rethrown, so a caller that catches it already
  // finds the state without the change.
  steps.onRejected(id);
  notifyListeners();
  std::rethrow_exception(failure);
}

}  // namespace zelk::online
