#pragma once

#include "accounts/account_passwords.h"
#include "accounts/account_request_limits.h"
#include "http_routes.h"
#include "message_registry.h"

#include <QSqlDatabase>
#include <QString>

class QTimer;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelk::server {

// Accounts the stand-in gives a staff profile each time they are created or
// sign in from this computer, named by their e-mail addresses in lower case.
struct AccountProfileGrants {
  std::vector<std::string> testerEmails;
  std::vector<std::string> adminEmails;
};

// Accounts, password sign-in, sessions and the e-mail flows of the stand-in,
// kept in one SQLite file that only its owner may read. Passwords are stored only
// as slow salted hashes, and session tokens and link codes only as their digests,
// so the file reveals none of them.
class AccountService {
 public:
  // Opens (and creates) the database; throws std::runtime_error when it cannot.
  // `hashing` says where password hashes are computed (see PasswordWork).
  explicit AccountService(const QString& databasePath, AccountProfileGrants grants = {},
                          PasswordWork::Where hashing = PasswordWork::Where::inPlace);
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  // For tests on this computer only, and off unless the stand-in is started so: external
  // sign-in is offered, and its authorisation page is one of this server's own, where any
  // e-mail address may be typed to sign in as it, in place of an identity provider.
  // Call before registering the messages and routes.
  void serveExternalSignInTestPage() { externalSignInTestPage_ = true; }
  [[nodiscard]] bool externalSignInConfigured() const { return externalSignInTestPage_; }

  // The clock, in milliseconds since the epoch, by which the request budgets and the
  // password-guess waits fill and run out; the wall clock unless a test sets its own, so
  // that what a flood is allowed does not depend on how fast the machine runs it.
  void setLimitClockForTesting(std::function<qint64()> nowMs) { limitClockMs_ = std::move(nowMs); }

  void registerMessages(MessageRegistry& messages);
  // The links of the e-mail flows, opened in the browser on development servers.
  void registerRoutes(HttpRouter& router);

  // The account a session token belongs to; none for an unknown or ended session.
  [[nodiscard]] std::optional<std::string> accountForToken(const std::string& token) const;
  // Throws RequestRefused "login_required" unless the connection is signed in.
  [[nodiscard]] std::string requireSignedIn(const Session& session) const;

  // --- What the staff tools read and change of accounts ---
  // Throws RequestRefused "admin_required" unless the connection is signed in as an administrator,
  // as the server records it now (a profile the client claims counts for nothing).
  [[nodiscard]] std::string requireAdmin(const Session& session) const;
  // "Player", "Tester" or "Admin"; none for an unknown account.
  [[nodiscard]] std::optional<std::string> profileOf(const std::string& accountId) const;
  // The administrator's row of the account; none for an unknown account.
  [[nodiscard]] std::optional<boost::json::object> adminUserRow(const std::string& accountId) const;
  // Accounts whose e-mail or user name contains the search text, with their total count.
  [[nodiscard]] boost::json::object adminUserPage(const std::string& search) const;
  // Sets the profile and answers the changed row; none for an unknown account.
  std::optional<boost::json::object> setProfile(const std::string& accountId, const std::string& profile);
  // The accounts connected now.
  [[nodiscard]] std::size_t liveConnectionCount() const;
  // For rooms and matches: what other players may know of an account, and the
  // connections that resumed a session, so that a room can return to them.
  [[nodiscard]] boost::json::object publicProfile(const std::string& accountId) const;
  // Told of every connection that takes up an account's session again: one that resumed it,
  // and one that had been superseded and has the account back once the other is gone.
  using SessionResumed = std::function<void(Session& session, const std::string& accountId)>;
  void onSessionResumed(SessionResumed listener) { sessionResumedListeners_.push_back(std::move(listener)); }
  // Told when an account comes online or goes offline, for the friends who see it.
  using PresenceChanged = std::function<void(const std::string& accountId)>;
  void onPresenceChanged(PresenceChanged listener) { presenceChangedListeners_.push_back(std::move(listener)); }
  // When the account was last online, in seconds since the epoch, kept across restarts;
  // none for an account never seen since this was first recorded.
  [[nodiscard]] std::optional<qint64> lastSeenAt(const std::string& accountId) const;
  // Notices the connections that ended since the last look: their accounts go offline, or go
  // back to a connection they had superseded. Runs every second by itself.
  void checkConnections();
  // What the social, deck, news and ranked services read of accounts.
  struct PublicAccount {
    std::string accountId;
    // Empty until the account has chosen one.
    std::string username;
    std::string countryCode;
    // "Player", "Tester" or "Admin".
    std::string profile;
  };
  [[nodiscard]] std::optional<PublicAccount> publicAccount(const std::string& accountId) const;
  // By user name, compared trimmed and in lower case.
  [[nodiscard]] std::optional<std::string> accountIdForUsername(const std::string& username) const;
  // For the development seed: a verified account without a password, so nobody signs in
  // as it; kept as it is when the id or the name exists.
  void addDevelopmentAccount(const std::string& accountId, const std::string& username, const std::string& countryCode);
  // The account's live signed-in connection, if it has one.
  [[nodiscard]] Session* liveSession(const std::string& accountId) const;
  [[nodiscard]] std::vector<Session*> liveSessions() const;

 private:
  QSqlDatabase database() const;
  void migrate();
  boost::json::object accountJson(const std::string& accountId) const;
  boost::json::object authResult(Session& session, const std::string& accountId);
  void applyProfileGrant(const Session& session, const std::string& accountId);
  // Throws RequestRefused `code` when the connection's instance does not admit the account's profile.
  void requireAdmitted(const Session& session, const std::string& accountId, const std::string& code) const;
  // The flow's record; `link` is handed out as its development link when given.
  boost::json::object verificationStart(const std::string& flowId, const std::string& link = {}) const;
  // Starts a sign-up's verification and answers `request` with it.
  void startVerification(Session& session, const protocol::OnlineEnvelope& request, const std::string& accountId,
                         const std::string& email);
  struct StartedFlow {
    std::string flowId;
    std::string link;  // the only copy of its code: the file keeps the code's digest alone
  };
  StartedFlow startFlow(const std::string& accountId, const std::string& email, const std::string& kind);
  // A fresh code for the flow, replacing the one sent before; its link.
  std::string renewFlowCode(const std::string& flowId, const std::string& kind);

  // Refuses the request while `session` or any of `keys` must wait before guessing a
  // password again, or while the connection has a guess being checked already.
  void requireMayGuess(const Session& session, const std::vector<std::string>& keys) const;
  void noteGuess(const Session& session, const std::vector<std::string>& keys, bool right);
  // Runs `work` where password hashes are computed, then `then` back on the event loop
  // while the connection is open; what `then` throws answers the request as a
  // handler's refusal would.
  void afterHashing(Session& session, const protocol::OnlineEnvelope& request, std::function<void()> work,
                    std::function<void()> then, PasswordWork::Lane lane = PasswordWork::Lane::signIn);
  // Refuses the request while any of the budgets must wait; otherwise counts it in each.
  // The refusal once a budget is spent: for a wait of one second, and of {count} seconds.
  struct BudgetRefusal {
    const char* oneSecond;
    const char* seconds;
  };
  void spendBudgets(const std::vector<std::pair<RequestBudget*, std::string>>& budgets,
                    const BudgetRefusal& tooManyNow);
  // Counts a sign-up in the connection's, the source's and the server's budgets; the
  // server's share for quiet sources stands in when the rest is spent.
  void spendSignUp(const Session& session);
  void handleMutation(Session& session, const protocol::OnlineEnvelope& request, const std::string& column,
                      const std::string& key);

  // At most one live connection per account: the older one is told and signed out.
  void claimConnection(Session& session, const std::string& accountId);
  // The account's live connection ended or signed out: the newest connection it superseded
  // that is still open gets the account back; with none, the account is offline from now.
  void releaseConnection(const std::string& accountId);
  void recordLastSeen(const std::string& accountId);
  void presenceChanged(const std::string& accountId);
  // The account of an unexpired e-mail flow whose link code matches.
  [[nodiscard]] std::optional<std::string> flowAccount(const std::string& flowId, const std::string& code,
                                                       const std::string& kind) const;

  // External sign-in: the flow the client polls, and the test page that completes it.
  void registerExternalSignInMessages(MessageRegistry& messages);
  void registerExternalSignInRoutes(HttpRouter& router);
  // The account of that address, made (verified, without a password) when there is none.
  std::string externalAccountFor(const std::string& email);

  QString connectionName_;
  bool externalSignInTestPage_ = false;
  AccountProfileGrants grants_;
  struct LiveConnection {
    Session* session;
    std::weak_ptr<const void> alive;
  };
  std::unordered_map<std::string, LiveConnection> liveConnections_;
  // The connections each account's later sign-ins superseded, oldest first.
  std::unordered_map<std::string, std::vector<LiveConnection>> supersededConnections_;
  std::unique_ptr<QTimer> connectionWatch_;
  std::vector<PresenceChanged> presenceChangedListeners_;
  // When each account last signed in while this server ran, in seconds since the epoch.
  std::unordered_map<std::string, qint64> signedInAt_;
  // The staff row of an account with its last-seen time: now while it is signed in, else its
  // last sign-in while this server ran; none before that.
  boost::json::object withLastSeen(boost::json::object row) const;
  std::vector<SessionResumed> sessionResumedListeners_;
  GuessLimits guesses_;
  // A player signs up once (again, after a mistake), and asks for a reset link now and
  // then: a few at once from a connection or for an address, then one a minute (ten
  // minutes for one address), and a couple a second for the whole server.
  // A source (the address connections come from) signs up a few more than one
  // connection; a share of the server's sign-ups is kept for sources that made none
  // lately, so that a flood from many places still lets newcomers in.
  RequestBudget signUpsByConnection_{5, 60'000};
  RequestBudget signUpsBySource_{10, 6'000};
  RequestBudget signUpsOverall_{30, 500};
  RequestBudget signUpsOfQuietSources_{10, 1'000};
  RequestBudget resetsByConnection_{3, 60'000};
  RequestBudget resetsByAddress_{3, 10 * 60'000};
  RequestBudget resetsOverall_{30, 500};
  std::function<qint64()> limitClockMs_;
  [[nodiscard]] qint64 limitNowMs() const;
  // Connections (by serial) with a password guess being checked.
  std::unordered_set<std::uint64_t> checking_;
  // Last, so that it goes first: no result comes back to a service being taken apart.
  PasswordWork passwords_;
};

}  // namespace zelk::server
