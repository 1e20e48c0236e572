/*
 * Lets the account gate work against its own interfaces while an OnlineGameClient and an account
 * session storage do the work. Most calls are passed straight on, with QString turned into UTF-8
 * std::string where the client expects it and the client's enums mapped to the gate's. State is
 * not cached here: getters ask the client each time, and its changed signal tells the gate to look
 * again. The session store at the end adapts the stored record to the type the gate uses.
 */
#include "accounts/online_account_gate_client.h"

#include "decks/deck_storage.h"
#include "online/online_game_client.h"

namespace zelk::online::accounts {

// The client is held by reference and not owned, so it must outlive this object.
OnlineAccountGateClient::OnlineAccountGateClient(OnlineGameClient& client, QObject* homeClient, QObject* parent)
    : AccountGateClient(parent), client_(client), homeClient_(homeClient) {
  // One signal covers every kind of change and says nothing about which value moved, so listeners
  // have to query the getters again.
  connect(&client_, &OnlineGameClient::changed, this, &AccountGateClient::sessionStateChanged);
}

std::optional<protocol::OnlineAccountView> OnlineAccountGateClient::account() const { return client_.account(); }

std::optional<std::string> OnlineAccountGateClient::sessionToken() const { return client_.sessionToken(); }

// A client without a server address yields an empty string, so callers test for empty instead of
// for a missing value.
QString OnlineAccountGateClient::serverUrl() const { return client_.serverUrl().value_or(QString()); }

ZelkEnvironment OnlineAccountGateClient::selectedEnvironment() const { return client_.selectedEnvironment(); }

// The switch has no default, which lets the compiler warn when the client's enum gains a value
// that is not mapped.
AccountConnectionPhase OnlineAccountGateClient::connectionPhase() const {
  switch (client_.connectionPhase()) {
    case OnlineConnectionPhase::disconnected: return AccountConnectionPhase::disconnected;
    case OnlineConnectionPhase::connecting: return AccountConnectionPhase::connecting;
    case OnlineConnectionPhase::connected: return AccountConnectionPhase::connected;
  }
  // Reached only for a value outside the listed ones; it then counts as not connected.
  return AccountConnectionPhase::disconnected;
}

AccountRecoveryState OnlineAccountGateClient::recoveryState() const {
  switch (client_.recoveryState()) {
    case OnlineRecoveryState::idle: return AccountRecoveryState::idle;
    case OnlineRecoveryState::checking: return AccountRecoveryState::checking;
    case OnlineRecoveryState::reconnecting: return AccountRecoveryState::reconnecting;
    case OnlineRecoveryState::rehydrating: return AccountRecoveryState::rehydrating;
    case OnlineRecoveryState::failed: return AccountRecoveryState::failed;
  }
  // As with the phase above, an unlisted value falls back to the resting state.
  return AccountRecoveryState::idle;
}

bool OnlineAccountGateClient::accountConnectionSuperseded() const { return client_.connectionSuperseded(); }

bool OnlineAccountGateClient::googleSignInConfigured() const { return client_.googleSignInConfigured(); }

bool OnlineAccountGateClient::serverIsCompatible() const { return client_.serverIsCompatible(); }

// Reduces the room to what the gate distinguishes. A room with private settings and no guest id is
// privateAwaitingGuest; as soon as the guest id is set, the same room becomes other. A room
// without private settings is other from the start, guest or not.
AccountRoomKind OnlineAccountGateClient::roomKind() const {
  const auto& room = client_.room();
  if (!room) return AccountRoomKind::none;
  if (room->privateSettings && !room->guestPlayerId) return AccountRoomKind::privateAwaitingGuest;
  return AccountRoomKind::other;
}

int OnlineAccountGateClient::roomsGoneOnReconnect() const { return client_.roomsGoneOnReconnect(); }

// The switch has already happened when this returns. The finished future is there just to fit the
// interface, and an exception from the client would leave the call directly instead of arriving
// through the future.
Future<void> OnlineAccountGateClient::selectEnvironment(ZelkEnvironment environment) {
  client_.selectEnvironment(environment);
  return Future<void>::ready();
}

Future<protocol::OnlineAuthResult> OnlineAccountGateClient::resumeSession(const QString& serverUrl,
                                                                          const std::string& sessionToken) {
  return client_.resumeSession(serverUrl, sessionToken);
}

Future<protocol::OnlineAuthResult> OnlineAccountGateClient::login(const QString& email, const QString& password,
                                                                  const QString& serverUrl) {
  return client_.login(email.toStdString(), password.toStdString(), serverUrl);
}

Future<protocol::OnlineEmailVerificationStart> OnlineAccountGateClient::registerAccount(
    const QString& email, const QString& password, const QString& confirmPassword, const QString& serverUrl) {
  return client_.registerAccount(email.toStdString(), password.toStdString(), confirmPassword.toStdString(),
                                 serverUrl);
}

Future<std::optional<std::string>> OnlineAccountGateClient::requestPasswordReset(const QString& email,
                                                                                 const QString& serverUrl) {
  return client_.requestPasswordReset(email.toStdString(), serverUrl);
}

Future<protocol::OnlineGoogleLoginStart> OnlineAccountGateClient::beginGoogleLogin(const QString& serverUrl) {
  return client_.beginGoogleLogin(serverUrl);
}

Future<std::optional<protocol::OnlineAuthResult>> OnlineAccountGateClient::completeGoogleLogin(
    const std::string& flowId) {
  return client_.completeGoogleLogin(flowId);
}

Future<std::optional<protocol::OnlineAuthResult>> OnlineAccountGateClient::completeEmailVerification(
    const std::string& flowId) {
  return client_.completeEmailVerification(flowId);
}

Future<protocol::OnlineEmailVerificationStart> OnlineAccountGateClient::resendEmailVerification(
    const std::string& flowId) {
  return client_.resendEmailVerification(flowId);
}

Future<protocol::OnlineAccountView> OnlineAccountGateClient::setUsername(const QString& username) {
  return client_.setUsername(username.toStdString());
}

Future<protocol::OnlineAccountView> OnlineAccountGateClient::setPassword(const QString& password,
                                                                         const QString& confirmPassword) {
  return client_.setPassword(password.toStdString(), confirmPassword.toStdString());
}

Future<void> OnlineAccountGateClient::recoverAuthenticatedConnection(bool probe, bool forceTransportReplacement) {
  return client_.recoverAuthenticatedConnection(probe, forceTransportReplacement);
}

Future<void> OnlineAccountGateClient::logout() { return client_.logout(); }

void OnlineAccountGateClient::disconnect() { client_.disconnect(); }

Future<void> OnlineAccountGateClient::ensureConnected(const QString& serverUrl) {
  return client_.ensureConnected(serverUrl);
}

// The deck storage is set through a static call, so the choice applies to the whole process and
// not to one storage object. Attaching hands over the client's raw address; detaching passes null.
void OnlineAccountGateClient::setDeckStoreAttached(bool attached) {
  decks::DeckStorage::setOnlineClient(attached ? &client_ : nullptr);
}

// The storage takes its arguments by value, so copies exist before its coroutine first suspends.
// The references given here need not stay valid until the future completes.
Future<void> StoredAccountSessionStore::save(const protocol::OnlineAuthResult& result, ZelkEnvironment environment,
                                             const QString& serverUrl) {
  return storage_->save(result, environment, serverUrl);
}

// A coroutine, unlike save and clear, because the result has to be converted after it arrives.
// Nothing of this object is used after the co_await, and no stored session stays nullopt.
Future<std::optional<StoredSession>> StoredAccountSessionStore::load(ZelkEnvironment environment) {
  const auto stored = co_await storage_->load(environment);
  if (!stored) co_return std::nullopt;
  co_return StoredSession{.serverUrl = stored->serverUrl, .sessionToken = stored->sessionToken,
                          .account = stored->account};
}

// A failure to delete the token reaches the caller through the returned future.
Future<void> StoredAccountSessionStore::clear(ZelkEnvironment environment) { return storage_->clear(environment); }

}  // namespace zelk::online::accounts
