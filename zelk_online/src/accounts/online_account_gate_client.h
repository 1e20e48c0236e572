/*
 * Adapts the online client to the interface the account gate works with, and the sessions kept on
 * the device to the store interface beside it. The first class holds a reference to the client and
 * answers state questions directly, while work that takes time comes back as a Future. The second
 * holds shared ownership of a storage and takes an environment with each call. Neither class
 * refers to the other, so passing a sign-in result on to save is left to their caller.
 */
#pragma once

#include "accounts/account_gate_client.h"
#include "accounts/account_session_storage.h"

#include <memory>

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::accounts {

// The account gate's view of the one online client: each operation is the
// client's own, the room is read as the gate needs it.
class OnlineAccountGateClient final : public AccountGateClient {
 public:
  // The client is kept by reference and homeClient as a plain pointer, so both must outlive this
  // object.
  OnlineAccountGateClient(OnlineGameClient& client, QObject* homeClient, QObject* parent = nullptr);

  std::optional<protocol::OnlineAccountView> account() const override;
  std::optional<std::string> sessionToken() const override;
  QString serverUrl() const override;
  ZelkEnvironment selectedEnvironment() const override;
  AccountConnectionPhase connectionPhase() const override;
  AccountRecoveryState recoveryState() const override;
  bool accountConnectionSuperseded() const override;
  bool googleSignInConfigured() const override;
  bool serverIsCompatible() const override;
  AccountRoomKind roomKind() const override;
  int roomsGoneOnReconnect() const override;
  QObject* homeClient() override { return homeClient_; }

  Future<void> selectEnvironment(ZelkEnvironment environment) override;
  Future<protocol::OnlineAuthResult> resumeSession(const QString& serverUrl, const std::string& sessionToken) override;
  Future<protocol::OnlineAuthResult> login(const QString& email, const QString& password,
                                           const QString& serverUrl) override;
  // Yields the start of an email verification and no auth result; that result comes from
  // completeEmailVerification.
  Future<protocol::OnlineEmailVerificationStart> registerAccount(const QString& email, const QString& password,
                                                                 const QString& confirmPassword,
                                                                 const QString& serverUrl) override;
  Future<std::optional<std::string>> requestPasswordReset(const QString& email, const QString& serverUrl) override;
  Future<protocol::OnlineGoogleLoginStart> beginGoogleLogin(const QString& serverUrl) override;
  // The optional may come back empty, so a caller has to test it before reading the auth result.
  Future<std::optional<protocol::OnlineAuthResult>> completeGoogleLogin(const std::string& flowId) override;
  Future<std::optional<protocol::OnlineAuthResult>> completeEmailVerification(const std::string& flowId) override;
  Future<protocol::OnlineEmailVerificationStart> resendEmailVerification(const std::string& flowId) override;
  Future<protocol::OnlineAccountView> setUsername(const QString& username) override;
  Future<protocol::OnlineAccountView> setPassword(const QString& password, const QString& confirmPassword) override;
  Future<void> recoverAuthenticatedConnection(bool probe, bool forceTransportReplacement) override;
  Future<void> logout() override;
  void disconnect() override;
  Future<void> ensureConnected(const QString& serverUrl) override;
  // The deck store works through this client while an account with a user name is signed in.
  void setDeckStoreAttached(bool attached) override;

 private:
  OnlineGameClient& client_;
  // Not owned; homeClient() hands it out as it is.
  QObject* homeClient_;
};

// The sessions kept on this device, as the gate reads and writes them.
class StoredAccountSessionStore final : public AccountSessionStore {
 public:
  explicit StoredAccountSessionStore(std::shared_ptr<AccountSessionStorage> storage) : storage_(std::move(storage)) {}
  Future<void> save(const protocol::OnlineAuthResult& result, ZelkEnvironment environment,
                    const QString& serverUrl) override;
  // The environment alone picks the session, and an empty optional is a possible answer.
  Future<std::optional<StoredSession>> load(ZelkEnvironment environment) override;
  Future<void> clear(ZelkEnvironment environment) override;

 private:
  // Shared, so the storage lives at least as long as this store.
  std::shared_ptr<AccountSessionStorage> storage_;
};

}  // namespace zelk::online::accounts
