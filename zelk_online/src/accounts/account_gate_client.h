#pragma once

#include "account_records.h"
#include "online/online_future.h"
#include "online/online_server_defaults.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

namespace zelk::online::accounts {

enum class AccountConnectionPhase { disconnected, connecting, connected };
enum class AccountRecoveryState { idle, checking, reconnecting, rehydrating, failed };

// What the gate needs to know of the room the account is in: a private room
// still waiting for its guest keeps the home screen, any other room is shown
// as the match.
enum class AccountRoomKind { none, privateAwaitingGuest, other };

// A session kept on this device for one server environment.
struct StoredSession {
  QString serverUrl;
  std::string sessionToken;
  protocol::OnlineAccountView account;
};

// What the account gate asks of the one online client. The client keeps the
// signed-in account, its session token and its connection; every operation
// answers later, and `sessionStateChanged` is raised after any change of what
// the getters report.
class AccountGateClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Signed in means both an account and a session token are held.
  [[nodiscard]] virtual std::optional<protocol::OnlineAccountView> account() const = 0;
  [[nodiscard]] virtual std::optional<std::string> sessionToken() const = 0;
  // The address of the server the client talks to; empty when none.
  [[nodiscard]] virtual QString serverUrl() const = 0;
  [[nodiscard]] virtual ZelkEnvironment selectedEnvironment() const = 0;
  [[nodiscard]] virtual AccountConnectionPhase connectionPhase() const = 0;
  [[nodiscard]] virtual AccountRecoveryState recoveryState() const = 0;
  [[nodiscard]] virtual bool accountConnectionSuperseded() const = 0;
  // Meaningful only while connected.
  [[nodiscard]] virtual bool googleSignInConfigured() const = 0;
  [[nodiscard]] virtual bool serverIsCompatible() const = 0;
  [[nodiscard]] virtual AccountRoomKind roomKind() const = 0;
  // Rises each time a reconnect finds that the server no longer holds the player's match.
  [[nodiscard]] virtual int roomsGoneOnReconnect() const = 0;
  // The object the home screen reads (a HomeOnlineClient).
  [[nodiscard]] virtual QObject* homeClient() = 0;

  // Disconnects when the client was connected to another environment.
  virtual Future<void> selectEnvironment(ZelkEnvironment environment) = 0;
  virtual Future<protocol::OnlineAuthResult> resumeSession(const QString& serverUrl,
                                                           const std::string& sessionToken) = 0;
  virtual Future<protocol::OnlineAuthResult> login(const QString& email, const QString& password,
                                                   const QString& serverUrl) = 0;
  virtual Future<protocol::OnlineEmailVerificationStart> registerAccount(const QString& email,
                                                                         const QString& password,
                                                                         const QString& confirmPassword,
                                                                         const QString& serverUrl) = 0;
  // Answers the development link a test server sends instead of a mail, if any.
  virtual Future<std::optional<std::string>> requestPasswordReset(const QString& email,
                                                                  const QString& serverUrl) = 0;
  virtual Future<protocol::OnlineGoogleLoginStart> beginGoogleLogin(const QString& serverUrl) = 0;
  // None while the flow is still pending.
  virtual Future<std::optional<protocol::OnlineAuthResult>> completeGoogleLogin(const std::string& flowId) = 0;
  // None while the link has not been followed.
  virtual Future<std::optional<protocol::OnlineAuthResult>> completeEmailVerification(
      const std::string& flowId) = 0;
  virtual Future<protocol::OnlineEmailVerificationStart> resendEmailVerification(const std::string& flowId) = 0;
  // Each answers the updated account and makes it the client's account.
  virtual Future<protocol::OnlineAccountView> setUsername(const QString& username) = 0;
  virtual Future<protocol::OnlineAccountView> setPassword(const QString& password,
                                                          const QString& confirmPassword) = 0;
  virtual Future<void> recoverAuthenticatedConnection(bool probe, bool forceTransportReplacement) = 0;
  virtual Future<void> logout() = 0;
  virtual void disconnect() = 0;
  virtual Future<void> ensureConnected(const QString& serverUrl) = 0;
  // Gives the deck store the signed-in client, or takes it away.
  virtual void setDeckStoreAttached(bool attached) = 0;

 Q_SIGNALS:
  void sessionStateChanged();
};

// The sessions kept on this device, one per server environment.
class AccountSessionStore {
 public:
  virtual ~AccountSessionStore() = default;
  virtual Future<void> save(const protocol::OnlineAuthResult& result, ZelkEnvironment environment,
                            const QString& serverUrl) = 0;
  virtual Future<std::optional<StoredSession>> load(ZelkEnvironment environment) = 0;
  virtual Future<void> clear(ZelkEnvironment environment) = 0;
};

// The system browser; answers whether it could be opened.
class ExternalBrowser {
 public:
  virtual ~ExternalBrowser() = default;
  virtual Future<bool> open(const QUrl& url) = 0;
};

}  // namespace zelk::online::accounts
