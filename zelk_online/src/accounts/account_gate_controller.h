#pragma once

#include "accounts/account_gate_client.h"
#include "scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zelk::online {
class HostWindowChannel;
}

namespace zelk::online::accounts {

inline constexpr std::chrono::milliseconds authPollInterval{750};
inline constexpr std::chrono::milliseconds transientMessageDuration{4000};
inline constexpr int usernameMaximumLength = 24;

// The back-off delay `delay` scaled by a factor from 0.800 to 1.200 fixed by a
// hash of `key` and `attempt`, so that clients that lost the same server do not
// all come back at the same instant, yet one client's schedule is repeatable.
[[nodiscard]] std::chrono::microseconds sessionRetryDelay(std::chrono::microseconds delay, int attempt,
                                                          const QString& key);

// Only the letters A-Z and a-z, digits and "_", at most 24 of them.
[[nodiscard]] QString filteredUsernameInput(const QString& text);
[[nodiscard]] bool isValidUsername(const QString& username);

struct AccountGateDependencies {
  AccountGateClient* client = nullptr;
  AccountSessionStore* storage = nullptr;
  ExternalBrowser* browser = nullptr;
  // May be none: quitting then goes straight to the toolkit.
  HostWindowChannel* windowChannel = nullptr;
  std::function<void()> quitApplication;
  // Shows the program in the language of the stored account before it is signed in again, as
  // on the environment chooser: (language code, the stored session's server).
  std::function<void(const QString&, const QString&)> showStoredLanguage;
  Scheduler* scheduler = nullptr;
  // The build's servers unless a test names others.
  const OnlineServerSettings* servers = nullptr;
  std::vector<std::chrono::seconds> retryDelays{std::chrono::seconds{1}, std::chrono::seconds{2},
                                                std::chrono::seconds{5}, std::chrono::seconds{10},
                                                std::chrono::seconds{30}};
};

// The first screen after the beta notice: decides from its own state, the
// stored session of the chosen environment and the online client which page
// is shown, resumes a stored session with back-off, runs the sign-in forms
// and recovers the signed-in connection. The views only bind to it.
class AccountGateController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the application.")
  // chooser, loading, reconnect, superseded, verification, form, username, home, match
  Q_PROPERTY(QString page READ page NOTIFY changed)
  Q_PROPERTY(bool initializing READ initializing NOTIFY changed)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY changed)
  Q_PROPERTY(bool overlayFailed READ overlayFailed NOTIFY changed)
  Q_PROPERTY(bool overlayBusy READ overlayBusy NOTIFY changed)
  Q_PROPERTY(bool storedSessionFailed READ storedSessionFailed NOTIFY changed)
  Q_PROPERTY(bool resumingStoredSession READ resumingStoredSession NOTIFY changed)
  Q_PROPERTY(QString environment READ environmentName NOTIFY changed)
  Q_PROPERTY(QString environmentBadge READ environmentBadge NOTIFY changed)
  Q_PROPERTY(QString chooserEmail READ chooserEmail NOTIFY changed)
  Q_PROPERTY(bool registering READ registering NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  // The same failure in the language shown: the forms' own texts are translated, a
  // server's refusal is shown as the server wrote it.
  Q_PROPERTY(QString shownErrorMessage READ shownErrorMessage NOTIFY changed)
  Q_PROPERTY(QString transientMessage READ transientMessage NOTIFY changed)
  Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY changed)
  Q_PROPERTY(bool googleSignInOffered READ googleSignInOffered NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString username READ username WRITE setUsernameText NOTIFY fieldsChanged)
  Q_PROPERTY(QString verificationEmail READ verificationEmail NOTIFY changed)
  Q_PROPERTY(bool verificationHasLink READ verificationHasLink NOTIFY changed)
  // The verification link no browser could be opened for, offered to copy; empty otherwise.
  Q_PROPERTY(QString unopenedVerificationLink READ unopenedVerificationLink NOTIFY changed)
  Q_PROPERTY(int resendCountdown READ resendCountdown NOTIFY changed)
  Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY changed)
  Q_PROPERTY(QObject* homeClient READ homeClient NOTIFY changed)

 public:
  explicit AccountGateController(AccountGateDependencies dependencies, QObject* parent = nullptr);
  ~AccountGateController() override;

  QString page() const;
  bool initializing() const { return initializing_; }
  bool signedIn() const;
  bool overlayVisible() const;
  bool overlayFailed() const;
  bool overlayBusy() const;
  bool storedSessionFailed() const { return storedSessionError_.has_value(); }
  bool resumingStoredSession() const { return resumingStoredSession_; }
  ZelkEnvironment environment() const { return environment_; }
  QString environmentName() const;
  QString environmentBadge() const;
  QString chooserEmail() const { return chooserEmail_.value_or(QString()); }
  bool choosingEnvironment() const { return choosingEnvironment_; }
  bool registering() const { return registering_; }
  bool busy() const { return busy_; }
  QString errorMessage() const { return errorMessage_.value_or(QString()); }
  QString shownErrorMessage() const;
  QString transientMessage() const { return transientMessage_; }
  bool updateRequired() const;
  bool googleSignInOffered() const;
  QString email() const { return email_; }
  void setEmail(const QString& text);
  QString password() const { return password_; }
  void setPassword(const QString& text);
  QString confirmPassword() const { return confirmPassword_; }
  void setConfirmPassword(const QString& text);
  QString username() const { return username_; }
  // Keeps only what a username may hold.
  void setUsernameText(const QString& text);
  QString verificationEmail() const;
  bool verificationHasLink() const;
  QString unopenedVerificationLink() const;
  int resendCountdown() const;
  QString accountEmail() const;
  QObject* homeClient() const;
  bool hasPendingVerification() const { return pendingVerification_.has_value(); }
  bool hasStoredSessionWaiting() const { return storedSession_.has_value(); }
  int storedSessionRetryAttempt() const { return storedSessionRetryAttempt_; }
  int authenticatedSessionRetryAttempt() const { return authenticatedSessionRetryAttempt_; }
  bool recoveryInFlight() const { return recoveryInFlight_; }
  // The address every form operation uses: that of the chosen environment.
  QString currentServerUrl() const;

  // The first showing of the gate; later calls do nothing.
  Q_INVOKABLE void start();
  Q_INVOKABLE void submit();
  Q_INVOKABLE void forgotPassword();
  Q_INVOKABLE void signInWithGoogle();
  // "development" or "production".
  Q_INVOKABLE void chooseEnvironment(const QString& environment);
  Q_INVOKABLE void toggleMode();
  Q_INVOKABLE void retryStoredSessionNow();
  Q_INVOKABLE void retryAuthenticatedSessionNow();
  Q_INVOKABLE void logout();
  Q_INVOKABLE void openVerificationLink();
  Q_INVOKABLE void copyUnopenedVerificationLink() const;
  Q_INVOKABLE void resendVerification();
  Q_INVOKABLE void cancelVerification();
  Q_INVOKABLE void chooseUsername();
  Q_INVOKABLE void quitApplication();
  Q_INVOKABLE QString filterUsername(const QString& text) const { return filteredUsernameInput(text); }
  // The home screen's password dialog: failures reach the caller.
  Future<void> setAccountPassword(const QString& password, const QString& confirmPassword);
  // A call of the host window ("systemResumed").
  void handleWindowCall(const QString& method);

 Q_SIGNALS:
  void changed();
  void fieldsChanged();

 private:
  Future<void> initializeEnvironmentAndSession();
  Future<void> resumeStoredSession(bool offerEnvironment);
  Future<void> markAuthenticated(QString address, protocol::OnlineAuthResult result);
  void handleTemporaryFailure(const QString& error);
  Future<void> discardInvalidStoredSession();
  void scheduleStoredSessionRetry();
  Future<void> runSubmit();
  Future<void> runForgotPassword();
  Future<void> runGoogleSignIn();
  Future<void> runChooseEnvironment(ZelkEnvironment environment);
  void startVerificationPolling(const QString& address, const protocol::OnlineEmailVerificationStart& start);
  Future<void> pollVerification(QString address, std::string flowId, protocol::UtcDateTime expiresAt);
  Future<void> runResend();
  Future<void> runSetUsername();
  Future<void> runLogout();
  Future<void> saveCurrentSession(protocol::OnlineAccountView account, bool attachDecks);
  Future<void> runQuit();

  void handleClientSessionStateChanged();
  bool hasDirectlyPresentedRoom() const;
  void requestAuthenticatedRecovery(bool probe, bool force);
  Future<void> restoreAuthenticatedSession();
  void scheduleAuthenticatedSessionRetry();
  Future<void> discardInvalidAuthenticatedSession();

  void rebuild();
  // A text of the gate's own, in English.
  void setError(std::optional<QString> error);
  void setFailure(const std::exception_ptr& failure);
  void showTransientMessage(const QString& text);
  bool mayOpenDevelopmentLink() const;
  Future<void> delay(std::chrono::milliseconds duration);
  // Reports what escaped an asynchronous step, so that nothing is lost silently.
  void runDetached(Future<void> work);
  Scheduler& scheduler() const { return *deps_.scheduler; }
  protocol::UtcDateTime nowUtcTime() const;

  AccountGateDependencies deps_;
  bool started_ = false;
  QString email_, password_, confirmPassword_, username_;
  bool initializing_ = true;
  ZelkEnvironment environment_ = ZelkEnvironment::production;
  bool choosingEnvironment_ = false;
  std::optional<QString> chooserEmail_;
  bool registering_ = false;
  bool busy_ = false;
  std::optional<protocol::OnlineEmailVerificationStart> pendingVerification_;
  // The link of that verification flow that the browser did not open.
  struct UnopenedLink {
    std::string flowId;
    QString link;
  };
  std::optional<UnopenedLink> unopenedVerificationLink_;
  ScheduledTask verificationTimer_;
  ScheduledTask storedSessionRetryTimer_;
  ScheduledTask authenticatedSessionRetryTimer_;
  std::optional<StoredSession> storedSession_;
  int storedSessionRetryAttempt_ = 0;
  int authenticatedSessionRetryAttempt_ = 0;
  bool resumingStoredSession_ = false;
  bool recoveryInFlight_ = false;
  bool recoveryScheduled_ = false;
  bool pendingRecoveryProbe_ = false, pendingRecoveryForce_ = false;
  bool activeRecoveryProbe_ = false, activeRecoveryForce_ = false;
  bool reconnectVisible_ = false;
  std::optional<QString> storedSessionError_;
  std::optional<QString> errorMessage_;
  bool errorFromServer_ = false;
  std::optional<QString> lastReportedError_;
  bool lastSuperseded_ = false;
  AccountConnectionPhase lastPhase_ = AccountConnectionPhase::disconnected;
  AccountRecoveryState lastRecovery_ = AccountRecoveryState::idle;
  int lastRoomsGone_ = 0;
  bool presentingRoomDirectly_ = false;
  // The last decision showed the home screen.
  bool homeShown_ = false;
  QString transientMessage_;
  ScheduledTask transientTimer_;
  ScheduledTask recoveryFrameTask_;
  ScheduledTask errorReportTask_;
  QStringList pendingReports_;
  std::uint64_t nextDelay_ = 0;
  std::map<std::uint64_t, ScheduledTask> delays_;
};

}  // namespace zelk::online::accounts
