/*
 * Keeps player accounts, their sessions and their mailed proofs in an SQLite database, and answers
 * the account messages and the web links that act on them. Handlers refuse by throwing
 * RequestRefused; those that need a password hash pass through afterHashing, which runs the hash
 * first and the rest of the handler later. Messages and web routes meet in the email_flows table:
 * a message starts a flow and hands back its link, the route checks the link's code, and a flow
 * that proves an address then waits for a message to collect its outcome. Which connection speaks
 * for an account is kept in memory, in liveConnections_ and supersededConnections_, and has to
 * agree with each session's signedInAccountId. A timer releases accounts whose connection has
 * gone.
 */
#include "accounts/account_service.h"
#include "service_storage.h"

#include "client_texts.h"
#include "accounts/account_tokens.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace zelk::server {

namespace detail {

// Gives two hex digits for each random byte, so 32 bytes make the 64 characters of a session token
// and 24 make the 48 of a flow code. Digits and a-f need no escaping, which flowLink and the reset
// form count on when they paste a code in as it is.
std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // One character more than the digits, because sodium_bin2hex also writes a terminating zero;
  // pop_back takes it off again. Without it the zero would become part of the token and of its
  // digest.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  hex.pop_back();
  return hex;
}

// Tokens and codes are stored as this digest, so the database holds nothing that could be sent
// back as a token. A fast hash without salt is enough for long random input, unlike a password,
// and because equal tokens give equal digests a session can be looked up by its digest as primary
// key.
std::string tokenDigest(const std::string& token) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                     0);
  std::string hex(sizeof digest * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
  hex.pop_back();
  return hex;
}

// Compares in time that does not depend on where the digests first differ. The sizes have to be
// compared first, since sodium_memcmp reads given.size() bytes from both strings.
bool sameDigest(const std::string& expected, const std::string& given) {
  return expected.size() == given.size() && sodium_memcmp(expected.data(), given.data(), given.size()) == 0;
}

}  // namespace detail

namespace {

using detail::randomHex;
using detail::tokenDigest;
using protocol::OnlineEnvelope;

// Flows are refused once expires_at is less than now(), so one started at second 1000 still works
// at 2800 and fails at 2801.
constexpr qint64 flowLifetimeSeconds = 30 * 60;
// Counted from the start of the flow or from the last resend that renewed it; the client is told
// the moment as resendAvailableAtUtc.
constexpr qint64 resendDelaySeconds = 60;
// What came of a flow's link, in its "verified" column: followed and done, or followed
// for an address another account took meanwhile.
constexpr int flowPending = 0;
// These numbers are stored in the database, and the column's default of 0 is what makes a new flow
// pending, so changing them would misread flows already there.
constexpr int flowVerified = 1;
// Written by the verify route when its update changed no account row. completeEmailChange turns it
// into an "email_taken" refusal.
constexpr int flowAddressTaken = 2;

using detail::hashPassword;
using detail::passwordMatches;

// Reads a required string field. A missing field and one of another type get the same refusal,
// while an empty string passes, so a caller that cannot use an empty value has to refuse it
// itself.
std::string text(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (value == nullptr || !value->is_string()) {
    throw RequestRefused("invalid_request", filledClientText("Missing {key}.", {{"key", key}}));
  }
  return std::string(value->get_string());
}

// Blanks go from both ends and stay inside. A string of blanks alone is emptied by the first
// erase, and the second then works on an empty range.
std::string trimmed(std::string value) {
  // The parameter is unsigned because std::isspace is undefined for negative values, which the
  // bytes of UTF-8 letters can be where char is signed.
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), space));
  // The reverse search stops at the last character that is not blank, and base() turns that into
  // the position just after it, where the erase must begin.
  value.erase(std::find_if_not(value.rbegin(), value.rend(), space).base(), value.end());
  return value;
}

// Works byte by byte, so a letter of several UTF-8 bytes is not folded as a letter. Addresses and
// usernames are folded here both when they are stored and when they are looked up; a lookup that
// skipped it would miss accounts typed in another case.
std::string lowerCase(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
  return value;
}

// One "@" between a local part and a domain of dotted labels: "a@b.c", never two
// addresses run together ("a@b.cd@e.f") nor blanks, quotes or brackets.
bool looksLikeEmailAddress(const std::string& email) {
  // The second search starts behind the first "@", so any further one refuses the address,
  // wherever it stands.
  const auto at = email.find('@');
  if (at == std::string::npos || email.find('@', at + 1) != std::string::npos) return false;
  // Both views point into `email` and copy nothing; they hold as long as the string does.
  const std::string_view local(email.data(), at);
  const std::string_view domain(email.data() + at + 1, email.size() - at - 1);
  // The lengths count bytes: at most 64 before the "@" and 254 for the whole address.
  if (local.empty() || local.size() > 64 || email.size() > 254) return false;
  for (const unsigned char c : local) {
    // `c <= ' '` covers the space and all control characters below it, and 0x7f is the delete
    // character. Bytes from 0x80 up pass, so a local part may hold UTF-8 letters.
    if (c <= ' ' || c == 0x7f || std::string_view("\"(),:;<>[\\]").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  std::size_t labels = 0;
  std::size_t start = 0;
  // For "b.c" the first turn takes "b" and moves start to 2, the second takes "c" and moves it to
  // 4, past the size of 3. The test is `<=` so that a domain ending in a dot gets one more turn
  // with an empty label and is refused; an empty domain is refused the same way.
  while (start <= domain.size()) {
    // Without another dot find returns npos, the largest possible value, and min turns it into the
    // end of the domain.
    const auto end = std::min(domain.find('.', start), domain.size());
    const auto label = domain.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const unsigned char c : label) {
      if (!(std::isalnum(c) != 0 || c == '-' || c >= 0x80)) return false;
    }
    ++labels;
    start = end + 1;
  }
  // A single label such as "localhost" is well formed but is not accepted as a mail domain.
  return labels >= 2;
}

std::string normalizedEmail(const boost::json::object& payload) {
  auto email = lowerCase(trimmed(text(payload, "email")));
  if (!looksLikeEmailAddress(email)) throw RequestRefused("invalid_email", "Enter a valid e-mail address.");
  return email;
}

// The two entries are compared before the length is looked at. The password is taken exactly as
// typed, neither trimmed nor folded; trimming it here alone would make a later sign-in fail.
void requireNewPassword(const boost::json::object& payload) {
  const auto password = text(payload, "password");
  if (password != text(payload, "confirmPassword")) throw RequestRefused("password_mismatch", "The passwords do not match.");
  if (password.size() < 8) throw RequestRefused("password_too_short", "Use at least 8 characters.");
}

// Second 0 comes out as "1970-01-01T00:00:00.000Z"; the trailing Z marks it as UTC for the client.
std::string utcText(qint64 secondsSinceEpoch) {
  return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// Wall-clock seconds, because the times made from it are stored and must still mean the same after
// a restart. The request limits use limitNowMs instead.
qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// The client's own rule, so that a name it offers is never refused here and a name
// it would refuse never gets in another way.
std::string validUsername(const boost::json::object& payload) {
  // Static, so the pattern is compiled once. `$` would also match before a final line break, but
  // the name is trimmed before it is tested.
  static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9_]{3,24}$"));
  const auto username = trimmed(text(payload, "username"));
  if (!rule.match(QString::fromStdString(username)).hasMatch() || username.find('\0') != std::string::npos) {
    throw RequestRefused("invalid_username",
                         "Username must be 3-24 characters. Use letters, numbers, or _ only. Spaces are not allowed.");
  }
  return username;
}

// All three kinds of key share the table of GuessLimits, and the prefix keeps an address, an
// account id and a connection number from ever being counted as one another. Sign-in counts by
// address, since it has no proven account yet; password and e-mail changes count by account.
std::string loginGuessKey(const std::string& email) { return "email:" + email; }
std::string accountGuessKey(const std::string& accountId) { return "account:" + accountId; }
std::string connectionGuessKey(const Session& session) { return "connection:" + std::to_string(session.serial()); }

// The account file holds password hashes and session digests: readable by its owner alone.
void createPrivately(const QString& path) {
  QFile file(path);
  // ":memory:" is SQLite's name for a database without a file. A file that exists already keeps
  // the permissions it has.
  if (path == QLatin1String(":memory:") || file.exists()) return;
  // The file is made empty and narrowed to its owner before SQLite opens it, so it holds no hash
  // yet while its permissions are still the default ones. SQLite takes an empty file as a new
  // database.
  if (file.open(QIODevice::WriteOnly)) file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Links that verify an address or reset a password are handed to the asking
// client only where no real mail goes out: development servers, or a client on
// this same computer.
bool mayHandOutAccountLinks(const Session& session) {
  // Either condition is enough. Where neither holds, callers leave the developmentUrl field out of
  // their answer.
  return session.environment() == "development" || session.peerIsLoopback();
}

const std::string developmentRefusal =
    "This development server is open to testers and administrators only. Sign in on the production server.";

// Runs a query that is already prepared and bound, and throws if it fails. Code that has to
// survive a storage failure, such as recordLastSeen and releaseConnection, calls exec itself.
void check(QSqlQuery& query) {
  if (!query.exec()) throwStorageFailure(query, "account storage");
}

}  // namespace

AccountService::AccountService(const QString& databasePath, AccountProfileGrants grants, PasswordWork::Where hashing)
    : grants_(std::move(grants)), passwords_(hashing) {
  // Comes before anything that draws random bytes or hashes. A result of 1 means the library was
  // already started, for instance by another service in this process, so only a negative one is an
  // error.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  createPrivately(databasePath);
  // Qt keeps database connections in a table for the whole process, by name. Two services with the
  // same name would replace each other's connection, so each takes the next number; the counter is
  // atomic in case they are made on different threads.
  static std::atomic<int> counter{0};
  connectionName_ = QStringLiteral("zelk_accounts_%1").arg(++counter);
  auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(databasePath);
  if (!db.open()) throw std::runtime_error("cannot open the account database: " + db.lastError().text().toStdString());
  migrate();
  // Looks for ended connections once a second, so a friend may see a player online for about that
  // long after the connection closed. The timer belongs to the service, and so its callback cannot
  // outlast `this`.
  connectionWatch_ = std::make_unique<QTimer>();
  QObject::connect(connectionWatch_.get(), &QTimer::timeout, [this] { checkConnections(); });
  connectionWatch_->start(1'000);
}

// The inner block makes the temporary database handle go away before removeDatabase is called,
// because Qt wants no handle to a connection left when it removes it.
AccountService::~AccountService() {
  { database().close(); }
  QSqlDatabase::removeDatabase(connectionName_);
}

// The `false` keeps Qt from opening the database again if it is closed. A Qt connection may be
// used only on the thread that made it, so the work given to afterHashing must not call this; its
// continuation may.
QSqlDatabase AccountService::database() const { return QSqlDatabase::database(connectionName_, false); }

// Runs at each start and has to leave an up-to-date database as it is.
void AccountService::migrate() {
  // Later code leans on these constraints. UNIQUE on email and username_normalized is what lets
  // INSERT OR IGNORE and UPDATE OR IGNORE detect a taken name by the count of changed rows. SQLite
  // allows many NULLs in a UNIQUE column, so any number of accounts can be without a username. A
  // NULL password_hash means that the account has no password.
  const char* statements[] = {
      "CREATE TABLE IF NOT EXISTS accounts (account_id TEXT PRIMARY KEY, email TEXT UNIQUE NOT NULL, "
      "password_hash TEXT, email_verified INTEGER NOT NULL DEFAULT 0, username TEXT, username_normalized TEXT UNIQUE, "
      "country_code TEXT NOT NULL DEFAULT 'un', language_code TEXT NOT NULL DEFAULT 'en', "
      "profile TEXT NOT NULL DEFAULT 'Player')",
      "CREATE TABLE IF NOT EXISTS sessions (token_digest TEXT PRIMARY KEY, account_id TEXT NOT NULL)",
      "CREATE TABLE IF NOT EXISTS email_flows (flow_id TEXT PRIMARY KEY, account_id TEXT NOT NULL, email TEXT NOT NULL, "
      "kind TEXT NOT NULL, code_digest TEXT NOT NULL, verified INTEGER NOT NULL DEFAULT 0, "
      "expires_at INTEGER NOT NULL, resend_at INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS external_sign_in_flows (flow_id TEXT PRIMARY KEY, code_digest TEXT NOT NULL, "
      "account_id TEXT, expires_at INTEGER NOT NULL)",
      "CREATE TABLE IF NOT EXISTS account_mutations (account_id TEXT NOT NULL, mutation_id TEXT NOT NULL, "
      "result TEXT NOT NULL, PRIMARY KEY (account_id, mutation_id))",
      "CREATE TABLE IF NOT EXISTS last_seen (account_id TEXT PRIMARY KEY, seen_at INTEGER NOT NULL)",
  };
  for (const auto* statement : statements) {
    QSqlQuery query(database());
    query.prepare(QString::fromUtf8(statement));
    check(query);
  }
  // Added for the staff tools; a file that has them already refuses the addition, which is fine.
  // Files of earlier versions kept each flow's whole link, code included: it goes.
  for (const auto* column : {"ALTER TABLE accounts ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0",
                             "ALTER TABLE accounts ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0",
                             "ALTER TABLE email_flows DROP COLUMN link"}) {
    // Each statement gets its own query and its result is dropped, so one refusal does not stop
    // the next. A database without a link column refuses the last statement just as harmlessly.
    QSqlQuery query(database());
    (void)query.exec(QString::fromUtf8(column));
  }
}

// The account as its owner sees it, e-mail address included; what others may see comes from
// publicProfile and publicAccount. A missing row is reported as an ended session, which sends the
// client back to signing in.
boost::json::object AccountService::accountJson(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT email, password_hash, email_verified, username, username_normalized, "
                               "country_code, language_code, profile FROM accounts WHERE account_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  check(query);
  if (!query.next()) throw RequestRefused("session_invalid", "The session has ended. Sign in again.");
  boost::json::object account;
  account["accountId"] = accountId;
  account["email"] = query.value(0).toString().toStdString();
  account["emailVerified"] = query.value(2).toBool();
  // A username not chosen yet is NULL in the table and null in the answer, and requiresUsername
  // tells the client to ask for one.
  const bool named = !query.value(3).isNull();
  account["username"] = named ? boost::json::value(query.value(3).toString().toStdString()) : boost::json::value(nullptr);
  account["usernameNormalized"] =
      named ? boost::json::value(query.value(4).toString().toStdString()) : boost::json::value(nullptr);
  account["countryCode"] = query.value(5).toString().toStdString();
  account["languageCode"] = query.value(6).toString().toStdString();
  // The hash itself stays here; the client learns just whether there is one, and "setPassword"
  // uses the same field to turn away accounts that have a password.
  account["hasPassword"] = !query.value(1).isNull();
  account["requiresUsername"] = !named;
  const auto profile = query.value(7).toString().toStdString();
  account["profile"] = profile;
  account["isAdmin"] = profile == "Admin";
  return account;
}

// Picks the few fields that other players may see and leaves out the address and the profile. A
// player without a username appears as "Player". An unknown account throws, as in accountJson.
boost::json::object AccountService::publicProfile(const std::string& accountId) const {
  const auto account = accountJson(accountId);
  const auto& username = account.at("username");
  return {{"accountId", accountId},
          {"username", username.is_string() ? std::string(username.get_string()) : std::string("Player")},
          {"countryCode", account.at("countryCode")}};
}

// Opens a new session for an account whose owner has been proven; callers must have done that and
// requireAdmitted before. The token leaves in this answer and only its digest is kept, so it
// cannot be read back from the database later.
boost::json::object AccountService::authResult(Session& session, const std::string& accountId) {
  const auto token = randomHex(32);
  QSqlQuery query(database());
  query.prepare(QStringLiteral("INSERT INTO sessions (token_digest, account_id) VALUES (?, ?)"));
  query.addBindValue(QString::fromStdString(tokenDigest(token)));
  query.addBindValue(QString::fromStdString(accountId));
  check(query);
  // Follows the insert, so a session that could not be stored leaves the connection not signed in
  // and takes the account from nobody else.
  claimConnection(session, accountId);
  // releaseConnection looks this digest up before it gives an account back to a waiting
  // connection; a session without one is passed over.
  session.sessionTokenDigest = tokenDigest(token);
  return {{"account", accountJson(accountId)}, {"sessionToken", token}};
}

// Has to run before requireAdmitted, so that a tester named for the first time is let in by the
// same request.
void AccountService::applyProfileGrant(const Session& session, const std::string& accountId) {
  // Whoever can start the stand-in can name staff, but only for connections from the same computer.
  if (!session.peerIsLoopback()) return;
  const auto account = accountJson(accountId);
  const auto email = std::string(account.at("email").as_string());
  const auto named = [&email](const std::vector<std::string>& emails) {
    // An exact comparison against the stored address, which sign-up has put in lower case; a
    // granted address written with capitals would not match it.
    return std::find(emails.begin(), emails.end(), email) != emails.end();
  };
  // An address in both lists becomes Admin. One in neither gives nullptr and keeps the profile it
  // has, so taking an address off a list does not take the role away.
  const char* profile = named(grants_.adminEmails) ? "Admin" : named(grants_.testerEmails) ? "Tester" : nullptr;
  // Written only when it changes, so that signing in again needs no write (a full disk).
  if (profile == nullptr || account.at("profile").as_string() == profile) return;
  QSqlQuery query(database());
  query.prepare(QStringLiteral("UPDATE accounts SET profile = ? WHERE account_id = ?"));
  query.addBindValue(QString::fromLatin1(profile));
  query.addBindValue(QString::fromStdString(accountId));
  check(query);
}

// The caller chooses the error code, because clients act on it: a sign-in reports denied access,
// while a resumed session must look ended. The text is the same for both.
void AccountService::requireAdmitted(const Session& session, const std::string& accountId,
                                     const std::string& code) const {
  if (session.environment() != "development") return;
  // `auto` copies the string out of the temporary account object; a reference into it would dangle
  // after this line.
  const auto profile = accountJson(accountId).at("profile").as_string();
  if (profile != "Tester" && profile != "Admin") throw RequestRefused(code, developmentRefusal);
}

// Makes `session` the account's one live connection, whether it signed in or resumed. An older
// live one is told, signed out and put on the waiting list, from which releaseConnection can bring
// it back.
void AccountService::claimConnection(Session& session, const std::string& accountId) {
  // Asked before the maps change, since afterwards the account is online in any case and the
  // listeners could not be told of a real change.
  const bool wasOnline = liveSession(accountId) != nullptr;
  if (auto live = liveConnections_.find(accountId); live != liveConnections_.end()) {
    // The pointer is followed only while the connection it names still lives.
    if (const auto alive = live->second.alive.lock(); alive && live->second.session != &session &&
                                                      live->second.session->signedInAccountId == accountId) {
      // Signed out before the notice goes out, so from here on requireSignedIn refuses whatever
      // the older connection still sends. Its sessionTokenDigest stays, because it needs that to
      // come back.
      live->second.session->signedInAccountId.reset();
      OnlineEnvelope notice;
      notice.type = "accountConnectionSuperseded";
      notice.payload["message"] = "This account is active on another connection.";
      live->second.session->send(notice);
      // The newest goes to the back. If A, B and C sign in one after another the list is A, B;
      // when C leaves, B is taken from the back and A goes on waiting.
      supersededConnections_[accountId].push_back(live->second);
    }
  }
  // A connection that signs in again waits for nothing any more.
  if (auto waiting = supersededConnections_.find(accountId); waiting != supersededConnections_.end()) {
    std::erase_if(waiting->second, [&session](const LiveConnection& connection) {
      return connection.alive.expired() || connection.session == &session;
    });
  }
  // This field and the map entry below form a pair, and liveSession returns nothing when they
  // disagree. A connection that was signed in as another account leaves that account's entry
  // behind with a mismatch, which checkConnections finds and releases.
  session.signedInAccountId = accountId;
  liveConnections_[accountId] = {&session, session.liveness()};
  signedInAt_[accountId] = QDateTime::currentSecsSinceEpoch();
  recordLastSeen(accountId);
  // Moving from one connection to another is no change for friends, so they hear of it only when
  // the account was offline before.
  if (!wasOnline) presenceChanged(accountId);
}

// Gives up the account's live connection and either passes the account to the newest waiting one
// that still qualifies or declares it offline. Call it only when the live entry has ended: the
// entry is erased without being checked or told.
void AccountService::releaseConnection(const std::string& accountId) {
  liveConnections_.erase(accountId);
  if (auto waiting = supersededConnections_.find(accountId); waiting != supersededConnections_.end()) {
    // Moved out and erased from the map first, so nothing that the notice or the listeners set off
    // can change the list while it is being walked. What remains is put back once a candidate is
    // found.
    auto candidates = std::move(waiting->second);
    supersededConnections_.erase(waiting);
    while (!candidates.empty()) {
      const auto candidate = candidates.back();
      candidates.pop_back();
      // Only a connection still open, signed in as nobody else, whose session was not ended
      // meanwhile (a sign-out, a password change) takes the account back.
      if (candidate.alive.expired() || candidate.session->signedInAccountId || !candidate.session->sessionTokenDigest) {
        continue;
      }
      QSqlQuery query(database());
      query.prepare(QStringLiteral("SELECT account_id FROM sessions WHERE token_digest = ?"));
      query.addBindValue(QString::fromStdString(*candidate.session->sessionTokenDigest));
      // A query that fails counts as an ended session and the search goes on to the next
      // candidate. Throwing here would leave the account half released, and on the timer's path no
      // request is there to be answered.
      if (!query.exec() || !query.next() || query.value(0).toString().toStdString() != accountId) continue;
      auto& session = *candidate.session;
      // The same pair as in claimConnection, set before the notice and the listeners, so both
      // already find the account live on this connection.
      session.signedInAccountId = accountId;
      liveConnections_[accountId] = candidate;
      if (!candidates.empty()) supersededConnections_[accountId] = std::move(candidates);
      OnlineEnvelope notice;
      notice.type = "accountConnectionRestored";
      notice.payload["message"] = "This connection is the account's only one again.";
      session.send(notice);
      // Coming back counts as a resumed session, so the same listeners run as for "resumeSession".
      // Friends are told nothing, because for them the account was online throughout.
      for (const auto& listener : sessionResumedListeners_) listener(session, accountId);
      return;
    }
  }
  // Reached when no waiting connection qualified. The time is written before the listeners run, so
  // one that reads lastSeenAt gets the moment of leaving and not that of signing in.
  recordLastSeen(accountId);
  presenceChanged(accountId);
}

// Catches what no message announces: a closed connection, or one that has since signed in as
// another account.
void AccountService::checkConnections() {
  // The ids are collected first because releaseConnection erases entries from liveConnections_ and
  // may add one, which would break the loop over it.
  std::vector<std::string> ended;
  for (const auto& [accountId, live] : liveConnections_) {
    if (live.alive.expired() || live.session->signedInAccountId != accountId) ended.push_back(accountId);
  }
  for (const auto& accountId : ended) releaseConnection(accountId);
  // Waiting connections that have closed are dropped as well, and an account whose list becomes
  // empty loses its entry, so the map does not grow with each takeover. erase returns the next
  // entry, which is why the loop header advances nothing.
  for (auto waiting = supersededConnections_.begin(); waiting != supersededConnections_.end();) {
    std::erase_if(waiting->second, [](const LiveConnection& connection) { return connection.alive.expired(); });
    waiting = waiting->second.empty() ? supersededConnections_.erase(waiting) : std::next(waiting);
  }
}

// Kept in the file so that friends still read it after a restart. A write that fails (a full
// disk) loses only this time, never the sign-in.
void AccountService::recordLastSeen(const std::string& accountId) {
  // account_id is the primary key, so REPLACE keeps a single row per account with the latest time.
  QSqlQuery query(database());
  query.prepare(QStringLiteral("INSERT OR REPLACE INTO last_seen (account_id, seen_at) VALUES (?, ?)"));
  query.addBindValue(QString::fromStdString(accountId));
  query.addBindValue(QDateTime::currentSecsSinceEpoch());
  if (!query.exec()) qWarning("The last-seen time of an account could not be stored.");
}

// Seconds since the epoch. An account not seen yet and a query that failed both give nullopt, so a
// storage problem shows as an unknown time and not as an error.
std::optional<qint64> AccountService::lastSeenAt(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT seen_at FROM last_seen WHERE account_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  if (!query.exec() || !query.next()) return std::nullopt;
  return query.value(0).toLongLong();
}

void AccountService::presenceChanged(const std::string& accountId) {
  for (const auto& listener : presenceChangedListeners_) listener(accountId);
}

// Hashes the token as authResult did and looks for the row. The table holds no expiry, so a
// session lasts until its row is deleted, as a sign-out, a password change on another connection
// or a reset does.
std::optional<std::string> AccountService::accountForToken(const std::string& token) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT account_id FROM sessions WHERE token_digest = ?"));
  query.addBindValue(QString::fromStdString(tokenDigest(token)));
  check(query);
  if (!query.next()) return std::nullopt;
  return query.value(0).toString().toStdString();
}

// Refuses a connection that was superseded too, since claimConnection cleared its account.
// Handlers take the account id from here and not from the payload, so a client cannot act for
// another account.
std::string AccountService::requireSignedIn(const Session& session) const {
  if (!session.signedInAccountId) throw RequestRefused("login_required", "Login required.");
  return *session.signedInAccountId;
}

// Unlike accountJson, an unknown account is a plain nullopt. A username not chosen yet, NULL in
// the table, comes out as an empty string.
std::optional<AccountService::PublicAccount> AccountService::publicAccount(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT username, country_code, profile FROM accounts WHERE account_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  check(query);
  if (!query.next()) return std::nullopt;
  return PublicAccount{accountId, query.value(0).toString().toStdString(), query.value(1).toString().toStdString(),
                       query.value(2).toString().toStdString()};
}

// Folds the name as "setUsername" does when it stores one, so "Anna" and " anna " find the same
// account.
std::optional<std::string> AccountService::accountIdForUsername(const std::string& username) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT account_id FROM accounts WHERE username_normalized = ?"));
  query.addBindValue(QString::fromStdString(lowerCase(trimmed(username))));
  check(query);
  if (!query.next()) return std::nullopt;
  return query.value(0).toString().toStdString();
}

// May be called at every start: the id is the primary key, so OR IGNORE skips an account that is
// there already. It also skips one whose username another account holds, without an error. With a
// NULL password hash no password signs in to it, and ".invalid" is a reserved domain that no mail
// can reach.
void AccountService::addDevelopmentAccount(const std::string& accountId, const std::string& username,
                                           const std::string& countryCode) {
  QSqlQuery insert(database());
  insert.prepare(QStringLiteral("INSERT OR IGNORE INTO accounts (account_id, email, password_hash, email_verified, username, "
                                "username_normalized, country_code, created_at, updated_at) "
                                "VALUES (?, ?, NULL, 1, ?, ?, ?, ?, ?)"));
  insert.addBindValue(QString::fromStdString(accountId));
  insert.addBindValue(QString::fromStdString(accountId + "@seed.invalid"));
  insert.addBindValue(QString::fromStdString(username));
  insert.addBindValue(QString::fromStdString(lowerCase(trimmed(username))));
  insert.addBindValue(QString::fromStdString(countryCode));
  insert.addBindValue(now());
  insert.addBindValue(now());
  check(insert);
}

// The liveness is tested before the pointer is followed, since the session may be gone until the
// next checkConnections. The result is borrowed: use it at once and do not keep it, because
// nothing here holds the session open.
Session* AccountService::liveSession(const std::string& accountId) const {
  const auto live = liveConnections_.find(accountId);
  if (live == liveConnections_.end() || live->second.alive.expired()) return nullptr;
  return live->second.session->signedInAccountId == accountId ? live->second.session : nullptr;
}

// Goes through liveSession for each entry, so connections that have ended but are not released yet
// are left out.
std::vector<Session*> AccountService::liveSessions() const {
  std::vector<Session*> sessions;
  for (const auto& [accountId, live] : liveConnections_) {
    if (auto* session = liveSession(accountId)) sessions.push_back(session);
  }
  return sessions;
}

namespace {

// A path without a host. Address verification and e-mail change share one route, which tells them
// apart by the kind stored with the flow. A UUID and hex digits need no escaping in a query.
std::string flowLink(const std::string& flowId, const std::string& code, const std::string& kind) {
  const auto path = kind == "passwordReset" ? "/account/reset" : "/account/verify";
  return std::string(path) + "?flow=" + flowId + "&code=" + code;
}

}  // namespace

// Stores a new flow and returns its link, the one place where the code stands in plain form: the
// row gets just its digest, so a lost link can be replaced but not recovered.
AccountService::StartedFlow AccountService::startFlow(const std::string& accountId, const std::string& email,
                                                      const std::string& kind) {
  const auto flowId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  const auto code = randomHex(24);
  QSqlQuery query(database());
  query.prepare(QStringLiteral("INSERT INTO email_flows (flow_id, account_id, email, kind, code_digest, "
                               "expires_at, resend_at) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  // The order must be that of the first five columns in the statement, because the placeholders
  // are filled by position.
  for (const auto& value : {flowId, accountId, email, kind, tokenDigest(code)}) {
    query.addBindValue(QString::fromStdString(value));
  }
  // A flow started at second 1000 may be sent again from 1060 and ends after 2800.
  query.addBindValue(now() + flowLifetimeSeconds);
  query.addBindValue(now() + resendDelaySeconds);
  check(query);
  return {flowId, flowLink(flowId, code, kind)};
}

// A flow has room for one digest, so writing a new one is what ends the old link. Times and
// outcome stay untouched. Whether the row exists is not checked; the caller has just read it.
std::string AccountService::renewFlowCode(const std::string& flowId, const std::string& kind) {
  const auto code = randomHex(24);
  QSqlQuery query(database());
  query.prepare(QStringLiteral("UPDATE email_flows SET code_digest = ? WHERE flow_id = ?"));
  query.addBindValue(QString::fromStdString(tokenDigest(code)));
  query.addBindValue(QString::fromStdString(flowId));
  check(query);
  return flowLink(flowId, code, kind);
}

void AccountService::startVerification(Session& session, const OnlineEnvelope& request, const std::string& accountId,
                                       const std::string& email) {
  const auto flow = startFlow(accountId, email, "verification");
  session.reply(request, "emailVerificationStarted",
                verificationStart(flow.flowId, mayHandOutAccountLinks(session) ? flow.link : ""));
}

// Reads the times back from the row, so the same answer serves a flow just started and one just
// renewed. An empty link leaves the developmentUrl field out.
boost::json::object AccountService::verificationStart(const std::string& flowId, const std::string& link) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT email, expires_at, resend_at FROM email_flows WHERE flow_id = ?"));
  query.addBindValue(QString::fromStdString(flowId));
  check(query);
  if (!query.next()) throw RequestRefused("flow_unknown", "This verification has expired. Start again.");
  boost::json::object start{{"flowId", flowId},
                            {"email", query.value(0).toString().toStdString()},
                            {"expiresAtUtc", utcText(query.value(1).toLongLong())},
                            {"resendAvailableAtUtc", utcText(query.value(2).toLongLong())}};
  if (!link.empty()) start["developmentUrl"] = link;
  return start;
}

// The one clock of all guess limits and request budgets. When limitClockMs_ is set it replaces the
// system time for all of them together, so waits can be passed without sleeping.
qint64 AccountService::limitNowMs() const {
  return limitClockMs_ ? limitClockMs_() : QDateTime::currentMSecsSinceEpoch();
}

// Has to be called before the hash is started, with the keys that noteGuess gets afterwards. The
// connection's own key is added here, so callers name just the address or the account.
void AccountService::requireMayGuess(const Session& session, const std::vector<std::string>& keys) const {
  // A wrong guess is counted only when its hash comes back. Without this test a connection could
  // send many guesses at once and have them all checked before the first one counted.
  if (checking_.contains(session.serial())) {
    throw RequestRefused("too_many_attempts", "A password of this connection is being checked. Try again in a moment.",
                         true);
  }
  const qint64 nowMs = limitNowMs();
  // The longest wait of all keys decides. Changing the connection does not escape the wait on an
  // address, nor does changing the address escape the wait on the connection.
  qint64 wait = guesses_.waitSeconds(connectionGuessKey(session), nowMs);
  for (const auto& key : keys) wait = std::max(wait, guesses_.waitSeconds(key, nowMs));
  if (wait > 0) {
    throw RequestRefused("too_many_attempts",
                         wait == 1 ? std::string("Too many wrong passwords. Try again in 1 second.")
                                   : filledClientText("Too many wrong passwords. Try again in {count} seconds.",
                                                      {{"count", std::to_string(wait)}}),
                         true);
  }
}

// Counts the outcome on the caller's keys and on the connection's. A right password clears them
// all, so earlier slips cost the owner nothing at the next sign-in.
void AccountService::noteGuess(const Session& session, const std::vector<std::string>& keys, bool right) {
  const qint64 nowMs = limitNowMs();
  std::vector<std::string> all = keys;
  all.push_back(connectionGuessKey(session));
  for (const auto& key : all) {
    if (right) {
      guesses_.succeeded(key);
    } else {
      guesses_.failed(key, nowMs);
    }
  }
}

// Takes one request from every budget given, or from none of them.
void AccountService::spendBudgets(const std::vector<std::pair<RequestBudget*, std::string>>& budgets,
                                  const BudgetRefusal& tooManyNow) {
  const qint64 nowMs = limitNowMs();
  qint64 wait = 0;
  // All budgets are asked before any is charged, so a refused request uses up nothing. With a
  // burst of 2 and an interval of 10,000 ms, two requests at time 0 set the key full again at
  // 20,000; a third at 4,000 finds 20,000 + 10,000 - 4,000 - 20,000 = 6,000 ms too much and is
  // told to wait 6 seconds.
  for (const auto& [budget, key] : budgets) wait = std::max(wait, budget->waitSeconds(key, nowMs));
  if (wait > 0) {
    throw RequestRefused("too_many_attempts",
                         filledClientText(wait == 1 ? tooManyNow.oneSecond : tooManyNow.seconds,
                                          {{"count", std::to_string(wait)}}),
                         true);
  }
  for (const auto& [budget, key] : budgets) budget->spend(key, nowMs);
}

// Charges a sign-up to its connection, to its network address and to one budget for the whole
// server, so neither many connections from one place nor many places together can ask for hashes
// without limit.
void AccountService::spendSignUp(const Session& session) {
  const auto address = session.peerAddress();
  // Without a peer address the connection stands in as the source; otherwise all such connections
  // would share one budget.
  const auto source = address.empty() ? connectionGuessKey(session) : "address:" + address;
  const qint64 nowMs = limitNowMs();
  // Quiet means that neither the address nor the connection has a sign-up it has not earned back
  // yet.
  const bool quiet = signUpsBySource_.untouched(source, nowMs) &&
                     signUpsByConnection_.untouched(connectionGuessKey(session), nowMs);
  auto* overall = &signUpsOverall_;
  // When the common budget is used up, a quiet source may draw on a second one, so a flood from
  // busy sources does not shut newcomers out. If that is used up too, `overall` stays the common
  // budget and its wait is the one reported.
  if (quiet && overall->waitSeconds("", nowMs) > 0 && signUpsOfQuietSources_.waitSeconds("", nowMs) == 0) {
    overall = &signUpsOfQuietSources_;
  }
  spendBudgets({{&signUpsByConnection_, connectionGuessKey(session)}, {&signUpsBySource_, source}, {overall, ""}},
               {"Too many sign-ups at once. Try again in 1 second.",
                "Too many sign-ups at once. Try again in {count} seconds."});
}

// Splits a request in two: `work` computes hashes and may run on another thread, then `then`
// finishes the request on this one. Results travel between them in shared pointers that both hold.
// Whatever `then` needs from the database has to be copied beforehand or read anew, as time may
// have passed.
void AccountService::afterHashing(Session& session, const OnlineEnvelope& request, std::function<void()> work,
                                  std::function<void()> then, PasswordWork::Lane lane) {
  const bool signUp = lane == PasswordWork::Lane::signUp;
  // Each lane has its own limit: with 8 sign-ups pending the ninth is refused, while sign-ins
  // still have room up to 64. Nothing has been marked or queued at this point, so a refusal leaves
  // nothing to undo.
  if (passwords_.pending(lane) >= (signUp ? PasswordWork::maxPendingSignUps : PasswordWork::maxPending)) {
    throw RequestRefused("server_busy",
                         signUp ? "Many players are signing up right now. Try again in a moment."
                                : "The server is busy. Try again in a moment.",
                         true);
  }
  const auto serial = session.serial();
  // Marked before run is called, because with hashing in place the continuation, which clears the
  // mark, may run before run returns.
  checking_.insert(serial);
  // The request is copied, since the caller's may be gone by then. The session is held by
  // reference and may be followed only after `alive` has been tested; its serial is copied so that
  // the mark can be cleared without it.
  passwords_.run(lane, std::move(work), [this, serial, alive = session.liveness(), &session, request, then = std::move(then)] {
    // Comes before the test for a closed connection, otherwise the numbers of closed ones would
    // stay in the set.
    checking_.erase(serial);
    if (alive.expired()) return;
    // By now the handler that started the hash may have returned, so a refusal thrown in `then` is
    // turned into the reply here. A request without an id has nothing to reply to and gets none.
    try {
      then();
    } catch (const RequestRefused& refusal) {
      if (request.requestId) session.replyError(request, refusal.code, refusal.what(), refusal.retryable);
    } catch (const std::exception& error) {
      if (request.requestId) session.replyError(request, "invalid_request", error.what(), false);
    }
  });
}

// The handlers capture `this`, so the service has to outlive the registry it fills. Up to its call
// of afterHashing a handler runs at once; the part behind it may run after other messages have
// been served.
void AccountService::registerMessages(MessageRegistry& messages) {
  registerExternalSignInMessages(messages);
  messages.add("register", [this](Session& session, const OnlineEnvelope& request) {
    const auto email = normalizedEmail(request.payload);
    requireNewPassword(request.payload);
    // Signing up again for an address that was never verified starts its verification
    // anew, so a player who left the e-mail page can still get in; only with the
    // password chosen at the first sign-up, so nobody else can set one for it. That
    // answer tells a right password from a wrong one: it is limited like a sign-in.
    QSqlQuery existing(database());
    existing.prepare(QStringLiteral("SELECT account_id, password_hash, email_verified FROM accounts WHERE email = ?"));
    existing.addBindValue(QString::fromStdString(email));
    check(existing);
    // A verified address, or an account without a password, is not pending. Such a sign-up hashes
    // its password like one for a new address and is refused only when the insert changes no row.
    const bool pending = existing.next() && !existing.value(2).toBool() && !existing.value(1).isNull();
    const auto pendingAccountId = pending ? existing.value(0).toString().toStdString() : std::string();
    const auto pendingHash = pending ? existing.value(1).toString().toStdString() : std::string();
    const std::vector<std::string> keys{loginGuessKey(email)};
    // Asked before the sign-up is charged, so a guess that has to wait does not use up a sign-up
    // as well.
    if (pending) requireMayGuess(session, keys);
    spendSignUp(session);
    // Filled by the work and read by the continuation, which runs afterwards; shared because each
    // of the two functions is stored and destroyed on its own.
    auto hash = std::make_shared<std::string>();
    auto samePassword = std::make_shared<bool>(false);
    afterHashing(
        session, request,
        [hash, samePassword, pendingHash, password = text(request.payload, "password")] {
          if (pendingHash.empty()) {
            *hash = hashPassword(password);
          } else {
            *samePassword = passwordMatches(pendingHash, password);
          }
        },
        [this, &session, request, email, hash, samePassword, pendingAccountId, keys] {
          if (!pendingAccountId.empty()) {
            noteGuess(session, keys, *samePassword);
            if (!*samePassword) throw RequestRefused("email_taken", "An account with this e-mail already exists.");
            // Earlier verifications of the account are removed, so only the link about to be made
            // can verify it.
            QSqlQuery stale(database());
            stale.prepare(QStringLiteral("DELETE FROM email_flows WHERE account_id = ? AND kind = 'verification'"));
            stale.addBindValue(QString::fromStdString(pendingAccountId));
            check(stale);
            startVerification(session, request, pendingAccountId, email);
            return;
          }
          // The id is random and independent of the address, so it stays the same when the e-mail
          // changes.
          const auto accountId = "account-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
          QSqlQuery insert(database());
          insert.prepare(QStringLiteral("INSERT OR IGNORE INTO accounts (account_id, email, password_hash, created_at, "
                                        "updated_at) VALUES (?, ?, ?, ?, ?)"));
          insert.addBindValue(QString::fromStdString(accountId));
          insert.addBindValue(QString::fromStdString(email));
          insert.addBindValue(QString::fromStdString(*hash));
          insert.addBindValue(now());
          insert.addBindValue(now());
          check(insert);
          // Another sign-up may have taken the address while the hash was computed. The UNIQUE
          // column settles it: the later insert changes no row and is refused here.
          if (insert.numRowsAffected() != 1) {
            throw RequestRefused("email_taken", "An account with this e-mail already exists.");
          }
          applyProfileGrant(session, accountId);
          startVerification(session, request, accountId, email);
        },
        PasswordWork::Lane::signUp);
  });
  messages.add("resendEmailVerification", [this](Session& session, const OnlineEnvelope& request) {
    // The flow id is all a sign-up can show here, as it has no session yet. An unknown id and
    // another account's e-mail change get the same refusal, so the answer does not tell which it
    // was.
    const auto flowId = text(request.payload, "flowId");
    QSqlQuery flow(database());
    flow.prepare(QStringLiteral("SELECT account_id, kind, resend_at FROM email_flows "
                                "WHERE flow_id = ? AND kind IN ('verification', 'emailChange')"));
    flow.addBindValue(QString::fromStdString(flowId));
    check(flow);
    if (!flow.next()) throw RequestRefused("flow_unknown", "This verification has expired. Start again.");
    // An e-mail change is the signed-in owner's alone; a sign-up has no session yet.
    if (flow.value(1).toString() == QLatin1String("emailChange") &&
        session.signedInAccountId != flow.value(0).toString().toStdString()) {
      throw RequestRefused("flow_unknown", "This verification has expired. Start again.");
    }
    // Asked earlier, the flow keeps both times and just gets a new code below. An expired flow can
    // be renewed as well, since its resend time came long before its end.
    if (flow.value(2).toLongLong() <= now()) {
      // Sent again: the link holds for a new lifetime, and the next resend waits again.
      QSqlQuery renew(database());
      renew.prepare(QStringLiteral("UPDATE email_flows SET expires_at = ?, resend_at = ? WHERE flow_id = ?"));
      renew.addBindValue(now() + flowLifetimeSeconds);
      renew.addBindValue(now() + resendDelaySeconds);
      renew.addBindValue(QString::fromStdString(flowId));
      check(renew);
    }
    // The file keeps no link to send again: a resend carries a new code, and the one
    // sent before stops working.
    const auto link = renewFlowCode(flowId, flow.value(1).toString().toStdString());
    session.reply(request, "emailVerificationStarted",
                  verificationStart(flowId, mayHandOutAccountLinks(session) ? link : ""));
  });
  // The client asks this repeatedly while the player follows the link elsewhere. Until the verify
  // route has written an outcome the answer is "emailVerificationPending"; after that the same
  // question signs the player in.
  messages.add("completeEmailVerification", [this](Session& session, const OnlineEnvelope& request) {
    QSqlQuery query(database());
    query.prepare(QStringLiteral(
        "SELECT account_id, verified, expires_at FROM email_flows WHERE flow_id = ? AND kind = 'verification'"));
    query.addBindValue(QString::fromStdString(text(request.payload, "flowId")));
    check(query);
    if (!query.next() || query.value(2).toLongLong() < now()) {
      throw RequestRefused("flow_unknown", "This verification has expired. Start again.");
    }
    if (!query.value(1).toBool()) {
      session.reply(request, "emailVerificationPending");
      return;
    }
    const auto accountId = query.value(0).toString().toStdString();
    // Both steps come before the flow is deleted, so a player refused on a development server has
    // not spent it and can ask again until it expires.
    applyProfileGrant(session, accountId);
    requireAdmitted(session, accountId, "development_access_denied");
    // Completed once, the flow is spent: it signs nobody in again.
    QSqlQuery spent(database());
    spent.prepare(QStringLiteral("DELETE FROM email_flows WHERE flow_id = ?"));
    spent.addBindValue(QString::fromStdString(text(request.payload, "flowId")));
    check(spent);
    // The session is opened after the flow is gone. Should opening it fail, the address stays
    // verified and the player can sign in with the password.
    session.reply(request, "authSucceeded", authResult(session, accountId));
  });
  messages.add("login", [this](Session& session, const OnlineEnvelope& request) {
    // Folded like a stored address but not checked for its form: a malformed one is simply not
    // found and gets the same answer as a wrong password.
    const auto email = lowerCase(trimmed(text(request.payload, "email")));
    const auto password = text(request.payload, "password");
    // The same limits for an address with an account and one without, so they tell nothing
    // either; checked first, so that a refused guess costs the server nothing.
    const std::vector<std::string> keys{loginGuessKey(email)};
    requireMayGuess(session, keys);
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT account_id, password_hash, email_verified FROM accounts WHERE email = ?"));
    query.addBindValue(QString::fromStdString(email));
    check(query);
    const bool found = query.next();
    const bool hasPassword = found && !query.value(1).isNull();
    // Copied out of the query, because the hash is checked later and perhaps on another thread,
    // where the query must not be touched.
    const auto hash = hasPassword ? query.value(1).toString().toStdString() : std::string();
    const auto accountId = found ? query.value(0).toString().toStdString() : std::string();
    const bool verified = found && query.value(2).toBool();
    auto right = std::make_shared<bool>(false);
    // A guess for an address without an account is checked too, against a hash nobody
    // knows the password of: one hash either way, so the answer's timing tells nothing.
    afterHashing(
        session, request,
        [right, hash, password] {
          const bool matches = passwordMatches(hash.empty() ? detail::unknownAccountHash() : hash, password);
          *right = matches && !hash.empty();
        },
        [this, &session, request, keys, right, accountId, verified] {
          // The guess is counted before anything is refused. That an address is unverified is told
          // only after the right password, so others cannot learn it, and at that point the
          // earlier failures are already cleared.
          noteGuess(session, keys, *right);
          if (!*right) throw RequestRefused("invalid_credentials", "The e-mail or password is wrong.");
          if (!verified) throw RequestRefused("email_unverified", "Verify your e-mail address first.");
          applyProfileGrant(session, accountId);
          requireAdmitted(session, accountId, "development_access_denied");
          session.reply(request, "authSucceeded", authResult(session, accountId));
        });
  });
  messages.add("resumeSession", [this](Session& session, const OnlineEnvelope& request) {
    const auto token = text(request.payload, "sessionToken");
    // Needs no slow hash and no guess limit, because a token is 32 random bytes and not something
    // a person chose.
    const auto accountId = accountForToken(token);
    if (!accountId) throw RequestRefused("session_invalid", "The session has ended. Sign in again.");
    applyProfileGrant(session, *accountId);
    // The token stays valid elsewhere, but this instance's stored session must go and the
    // sign-in form come back, where signing in gives the reason.
    requireAdmitted(session, *accountId, "session_invalid");
    // Claimed only after admission, so a refused resume takes the account from no other
    // connection. No new session is stored: the client gets its own token back.
    claimConnection(session, *accountId);
    session.sessionTokenDigest = tokenDigest(token);
    session.reply(request, "authSucceeded", {{"account", accountJson(*accountId)}, {"sessionToken", token}});
    // The listeners run after the reply, so whatever they send reaches a client that already knows
    // it is signed in.
    for (const auto& listener : sessionResumedListeners_) listener(session, *accountId);
  });
  messages.add("logout", [this](Session& session, const OnlineEnvelope& request) {
    // The session this connection signed in with ends, whatever token the payload names:
    // a stale or empty one must not leave it valid, nor may another connection's end.
    if (session.sessionTokenDigest) {
      // Deleted before anything in memory changes. If the delete fails the request is refused and
      // the connection stays signed in, instead of seeming signed out with a token that still
      // works.
      QSqlQuery query(database());
      query.prepare(QStringLiteral("DELETE FROM sessions WHERE token_digest = ?"));
      query.addBindValue(QString::fromStdString(*session.sessionTokenDigest));
      check(query);
    }
    // Cleared even if the connection was superseded and has no account at the moment; without a
    // digest releaseConnection will not give the account back to it.
    session.sessionTokenDigest.reset();
    const auto accountId = std::exchange(session.signedInAccountId, std::nullopt);
    session.reply(request, "loggedOut");
    if (accountId) {
      // Releases the account only if this connection is the live one. The reply has gone out by
      // then, and a waiting connection may take over right here.
      if (auto live = liveConnections_.find(*accountId); live != liveConnections_.end() && live->second.session == &session) {
        releaseConnection(*accountId);
      }
    }
  });
  messages.add("requestPasswordReset", [this](Session& session, const OnlineEnvelope& request) {
    const auto email = normalizedEmail(request.payload);
    // Limited alike whether or not the address has an account, so the limit tells nothing either.
    spendBudgets({{&resetsByConnection_, connectionGuessKey(session)},
                  {&resetsByAddress_, email},
                  {&resetsOverall_, ""}},
                 {"Too many password reset requests at once. Try again in 1 second.",
                  "Too many password reset requests at once. Try again in {count} seconds."});
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT account_id FROM accounts WHERE email = ?"));
    query.addBindValue(QString::fromStdString(email));
    check(query);
    boost::json::object payload;
    // The same answer whether or not the address has an account.
    if (query.next()) {
      // The row ties the link to the account and to the kind "passwordReset"; the account itself
      // is left alone until the form is sent.
      const auto flow = startFlow(query.value(0).toString().toStdString(), email, "passwordReset");
      if (mayHandOutAccountLinks(session)) payload["developmentUrl"] = flow.link;
    }
    session.reply(request, "passwordResetRequested", std::move(payload));
  });
  messages.add("setUsername", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = requireSignedIn(session);
    const auto username = validUsername(request.payload);
    // Uniqueness is decided on the lower-case form, so "Anna" is refused while someone else is
    // "anna". The owner may change the case of their own name, as a row does not conflict with
    // itself. A conflict changes no row and is read as a taken name below.
    QSqlQuery query(database());
    query.prepare(QStringLiteral("UPDATE OR IGNORE accounts SET username = ?, username_normalized = ? WHERE account_id = ?"));
    query.addBindValue(QString::fromStdString(username));
    query.addBindValue(QString::fromStdString(lowerCase(username)));
    query.addBindValue(QString::fromStdString(accountId));
    check(query);
    if (query.numRowsAffected() != 1) throw RequestRefused("username_taken", "This username is taken.");
    session.reply(request, "usernameSet", {{"account", accountJson(accountId)}});
  });
  // Shared by "changePassword", which must prove the current password, and "setPassword", for
  // accounts that have none. The flag decides on the proof, on the guess limit and on whether
  // other sessions end.
  const auto setPassword = [this](Session& session, const OnlineEnvelope& request, bool needsCurrent) {
    const auto accountId = requireSignedIn(session);
    requireNewPassword(request.payload);
    std::string currentHash;
    std::string currentPassword;
    // Keyed by account, so guesses made here and in "beginEmailChange" add up to one count.
    const std::vector<std::string> keys{accountGuessKey(accountId)};
    if (needsCurrent) {
      requireMayGuess(session, keys);
      QSqlQuery current(database());
      current.prepare(QStringLiteral("SELECT password_hash FROM accounts WHERE account_id = ?"));
      current.addBindValue(QString::fromStdString(accountId));
      check(current);
      if (current.next() && !current.value(0).isNull()) currentHash = current.value(0).toString().toStdString();
      currentPassword = text(request.payload, "currentPassword");
    }
    // Starts as true for the case without a current password, where nothing is compared and the
    // new hash must still be made.
    auto right = std::make_shared<bool>(true);
    auto hash = std::make_shared<std::string>();
    afterHashing(
        session, request,
        [right, hash, needsCurrent, currentHash, currentPassword, password = text(request.payload, "password")] {
          if (needsCurrent) {
            *right = passwordMatches(currentHash.empty() ? detail::unknownAccountHash() : currentHash,
                                     currentPassword) &&
                     !currentHash.empty();
          }
          // The new hash is made only after the old password proved right: a wrong guess costs one
          // hash, a successful change two.
          if (*right) *hash = hashPassword(password);
        },
        [this, &session, request, accountId, keys, needsCurrent, right, hash] {
          if (needsCurrent) noteGuess(session, keys, *right);
          if (!*right) throw RequestRefused("invalid_credentials", "The current password is wrong.");
          // The new hash and the end of the other sessions belong together. Without the
          // transaction a failure between them could change the password and leave the old
          // sessions usable.
          auto db = database();
          db.transaction();
          const auto changed = [&] {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE account_id = ?"));
            query.addBindValue(QString::fromStdString(*hash));
            query.addBindValue(QString::fromStdString(accountId));
            check(query);
            // A changed password ends every other session of the account, as a reset does:
            // whoever learnt the old one is signed out with it.
            if (needsCurrent) {
              // This connection's own session is spared, so the player stays signed in here. A
              // superseded connection whose row goes can no longer take the account back, as
              // releaseConnection looks for that row.
              QSqlQuery others(db);
              others.prepare(QStringLiteral("DELETE FROM sessions WHERE account_id = ? AND token_digest <> ?"));
              others.addBindValue(QString::fromStdString(accountId));
              others.addBindValue(QString::fromStdString(session.sessionTokenDigest.value_or("")));
              check(others);
            }
            // Inside the lambda, so a commit that fails takes the same way to the rollback as a
            // failed statement.
            if (!db.commit()) throwStorageFailure(db, "account storage");
          };
          try {
            changed();
          } catch (...) {
            // Ends the transaction before the error goes on. Left open, it would swallow the later
            // writes of this service, which share the connection.
            db.rollback();
            throw;
          }
          session.reply(request, "passwordSet", {{"account", accountJson(accountId)}});
        });
  };
  // The shared lambda is captured by value, because the local variable ends with registerMessages
  // while the handlers live on.
  messages.add("changePassword", [setPassword](Session& session, const OnlineEnvelope& request) {
    setPassword(session, request, true);
  });
  messages.add("setPassword", [this, setPassword](Session& session, const OnlineEnvelope& request) {
    // Setting a first password is for accounts without one; others must change it.
    if (accountJson(requireSignedIn(session)).at("hasPassword").as_bool()) {
      throw RequestRefused("password_exists", "This account already has a password.");
    }
    setPassword(session, request, false);
  });
  // Starts the change and leaves the account as it is: the old address stays in force until the
  // link sent for the new one is followed.
  messages.add("beginEmailChange", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = requireSignedIn(session);
    const auto email = normalizedEmail(request.payload);
    QSqlQuery current(database());
    current.prepare(QStringLiteral("SELECT password_hash FROM accounts WHERE account_id = ?"));
    current.addBindValue(QString::fromStdString(accountId));
    check(current);
    if (!current.next()) throw RequestRefused("login_required", "Login required.");
    // Kept as a function because it runs either at once or after the password check. It captures
    // copies, since the second case may come after this handler has returned.
    const auto startChange = [this, &session, request, accountId, email] {
      QSqlQuery taken(database());
      // An early answer for the player; the account's own address does not count as taken. The
      // address can still be taken before the link is followed, so the verify route decides again.
      taken.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE email = ? AND account_id <> ?"));
      taken.addBindValue(QString::fromStdString(email));
      taken.addBindValue(QString::fromStdString(accountId));
      check(taken);
      if (taken.next()) throw RequestRefused("email_taken", "An account with this e-mail already exists.");
      const auto flow = startFlow(accountId, email, "emailChange");
      session.reply(request, "emailVerificationStarted",
                    verificationStart(flow.flowId, mayHandOutAccountLinks(session) ? flow.link : ""));
    };
    // An account signed in elsewhere without a password proves itself by its session alone.
    if (current.value(0).isNull()) {
      startChange();
      return;
    }
    const std::vector<std::string> keys{accountGuessKey(accountId)};
    // Comes after the case without a password, which has nothing to guess.
    requireMayGuess(session, keys);
    auto right = std::make_shared<bool>(false);
    afterHashing(
        session, request,
        [right, hash = current.value(0).toString().toStdString(), password = text(request.payload, "currentPassword")] {
          *right = passwordMatches(hash, password);
        },
        [this, &session, keys, right, startChange] {
          noteGuess(session, keys, *right);
          if (!*right) throw RequestRefused("invalid_credentials", "The current password is wrong.");
          startChange();
        });
  });
  // Only reports: the address was already changed by the verify route, so the account in the
  // answer carries the new one.
  messages.add("completeEmailChange", [this](Session& session, const OnlineEnvelope& request) {
    const auto accountId = requireSignedIn(session);
    QSqlQuery query(database());
    // The account is part of the condition, so the id of someone else's flow looks the same as an
    // unknown one.
    query.prepare(QStringLiteral("SELECT verified, expires_at FROM email_flows "
                                 "WHERE flow_id = ? AND kind = 'emailChange' AND account_id = ?"));
    query.addBindValue(QString::fromStdString(text(request.payload, "flowId")));
    query.addBindValue(QString::fromStdString(accountId));
    check(query);
    if (!query.next() || query.value(1).toLongLong() < now()) {
      throw RequestRefused("flow_unknown", "This verification has expired. Start again.");
    }
    // Read as a number because there are three outcomes; as a boolean, a taken address would pass
    // for a verified one.
    const auto outcome = query.value(0).toInt();
    if (outcome == flowPending) {
      session.reply(request, "emailVerificationPending");
      return;
    }
    // Either outcome ends the flow, so it is deleted before the refusal below and a second
    // question finds nothing.
    QSqlQuery spent(database());
    spent.prepare(QStringLiteral("DELETE FROM email_flows WHERE flow_id = ?"));
    spent.addBindValue(QString::fromStdString(text(request.payload, "flowId")));
    check(spent);
    if (outcome != flowVerified) throw RequestRefused("email_taken", "An account with this e-mail already exists.");
    session.reply(request, "emailChanged", {{"account", accountJson(accountId)}});
  });
  messages.add("setLanguage", [this](Session& session, const OnlineEnvelope& request) {
    handleMutation(session, request, "language_code", "languageCode");
  });
  messages.add("setCountry", [this](Session& session, const OnlineEnvelope& request) {
    handleMutation(session, request, "country_code", "countryCode");
  });
  messages.add("resolveServerRoute", [this](Session& session, const OnlineEnvelope& request) {
    (void)requireSignedIn(session);
    // One instance serves every purpose here.
    session.reply(request, "serverRoute", {{"reconnect", false}});
  });
}

// Changes one column of the account at most once per mutation id. A client that lost the answer
// can send the same request again and gets the first result, even if the setting has changed
// since.
void AccountService::handleMutation(Session& session, const OnlineEnvelope& request, const std::string& column,
                                    const std::string& key) {
  const auto accountId = requireSignedIn(session);
  const auto mutationId = request.mutationId.value_or("");
  // Without an id a repeat could not be recognised, and an empty one would make unrelated requests
  // look like repeats of each other.
  if (mutationId.empty()) throw RequestRefused("invalid_request", "Missing mutation id.");
  QSqlQuery seen(database());
  seen.prepare(QStringLiteral("SELECT result FROM account_mutations WHERE account_id = ? AND mutation_id = ?"));
  seen.addBindValue(QString::fromStdString(accountId));
  seen.addBindValue(QString::fromStdString(mutationId));
  check(seen);
  if (seen.next()) {
    // The stored payload is sent as it was, before the new value is even looked at: a known id
    // with another value still gets the first answer.
    session.reply(request, "mutationAccepted",
                  boost::json::parse(seen.value(0).toString().toStdString()).as_object());
    return;
  }
  auto value = trimmed(text(request.payload, key));
  if (column == "language_code" && value != "en" && value != "fr") {
    // A rejection is not stored, so the same id may be sent again with a supported value.
    session.reply(request, "mutationRejected",
                  {{"errorCode", "unsupported_language"}, {"errorMessage", "Unsupported language."}, {"retryable", false}});
    return;
  }
  // Tests the form alone, two letters, and not whether such a country exists. "FR" passes and is
  // stored as "fr"; "fra" and "f1" are rejected.
  if (column == "country_code" && (value.size() != 2 || !std::all_of(value.begin(), value.end(), ::isalpha))) {
    session.reply(request, "mutationRejected",
                  {{"errorCode", "invalid_country"}, {"errorMessage", "Unknown country."}, {"retryable", false}});
    return;
  }
  if (column == "country_code") value = lowerCase(value);
  QSqlQuery update(database());
  // The column name comes from this file only, never from the request.
  update.prepare(QString::fromStdString("UPDATE accounts SET " + column + " = ? WHERE account_id = ?"));
  update.addBindValue(QString::fromStdString(value));
  update.addBindValue(QString::fromStdString(accountId));
  check(update);
  // Read after the update, so it holds the account as this change left it; the same text is stored
  // and sent.
  boost::json::object payload{{"result", {{"account", accountJson(accountId)}}}};
  // Stored after the update has succeeded. If storing fails the client gets an error, and a repeat
  // writes the same value once more, which does no harm.
  QSqlQuery remember(database());
  remember.prepare(QStringLiteral("INSERT INTO account_mutations (account_id, mutation_id, result) VALUES (?, ?, ?)"));
  remember.addBindValue(QString::fromStdString(accountId));
  remember.addBindValue(QString::fromStdString(mutationId));
  remember.addBindValue(QString::fromStdString(boost::json::serialize(payload)));
  check(remember);
  session.reply(request, "mutationAccepted", std::move(payload));
}

// Checks the id, kind, age and code of a link together. All failures give the same nullopt, so the
// page does not tell a wrong code from an expired flow. The kind is part of the query, so a
// verification link cannot open a password reset.
std::optional<std::string> AccountService::flowAccount(const std::string& flowId, const std::string& code,
                                                       const std::string& kind) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT account_id, code_digest, expires_at FROM email_flows WHERE flow_id = ? AND kind = ?"));
  query.addBindValue(QString::fromStdString(flowId));
  query.addBindValue(QString::fromStdString(kind));
  check(query);
  if (!query.next() || query.value(2).toLongLong() < now()) return std::nullopt;
  const auto expected = query.value(1).toString().toStdString();
  // Only the digest of the right code is stored, so the given one is hashed before the two are
  // compared.
  const auto given = tokenDigest(code);
  if (!detail::sameDigest(expected, given)) {
    return std::nullopt;
  }
  return query.value(0).toString().toStdString();
}

// Requests here come from a browser and carry no session: the flow id and code of the link are the
// whole proof, so each route checks them before it does anything.
void AccountService::registerRoutes(HttpRouter& router) {
  registerExternalSignInRoutes(router);
  // The reset link opens a small form; its answer sets the new password, ends
  // every session of the account and spends the link.
  router.add("GET", QStringLiteral("/account/reset"), [this](const HttpRequest& request) {
    const auto flowId = request.query.queryItemValue(QStringLiteral("flow")).toStdString();
    const auto code = request.query.queryItemValue(QStringLiteral("code")).toStdString();
    // Opening the page changes nothing and does not spend the link, so it can be loaded again
    // until the form is sent or the flow expires.
    if (!flowAccount(flowId, code, "passwordReset")) return HttpResponse::notFound();
    HttpResponse response;
    response.contentType = "text/html; charset=utf-8";
    // Both values are hexadecimal or a UUID, checked above, so they are safe inside the page.
    response.body = QByteArray(
                        "<!doctype html><title>ZELK Online</title><form method=post action=/account/reset>"
                        "<input type=hidden name=flow value=") +
                    QByteArray::fromStdString(flowId) + " ><input type=hidden name=code value=" +
                    QByteArray::fromStdString(code) +
                    " ><label>New password <input type=password name=password minlength=8></label>"
                    "<button>Set password</button></form>";
    return response;
  });
  router.add("POST", QStringLiteral("/account/reset"), [this](const HttpRequest& request) {
    const QUrlQuery form = formFields(request.body);
    // Fully decoded, since a browser escapes form fields: a password typed as "a&b" arrives as
    // "a%26b", and hashing that form would make the next sign-in fail.
    const auto flowId = form.queryItemValue(QStringLiteral("flow"), QUrl::FullyDecoded).toStdString();
    const auto code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).toStdString();
    const auto password = form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).toStdString();
    // Checked again although the form was served for a good link: the POST is a request of its
    // own, and the flow may have expired or been spent in between.
    const auto accountId = flowAccount(flowId, code, "passwordReset");
    if (!accountId) return HttpResponse::notFound();
    // Returned before anything is written, so the link is still good for another try with a longer
    // password.
    if (password.size() < 8) return HttpResponse::json(R"({"error":"password_too_short"})", 400);
    // The link went to the account's address, so following it proves that address too: an
    // account never verified can sign in with the new password, as the page says.
    QSqlQuery update(database());
    update.prepare(QStringLiteral("UPDATE accounts SET password_hash = ?, email_verified = 1 WHERE account_id = ?"));
    update.addBindValue(QString::fromStdString(hashPassword(password)));
    update.addBindValue(QString::fromStdString(*accountId));
    check(update);
    // No session is spared here, unlike in a password change, because a reset comes from a browser
    // and has no session of its own.
    QSqlQuery sessions(database());
    sessions.prepare(QStringLiteral("DELETE FROM sessions WHERE account_id = ?"));
    sessions.addBindValue(QString::fromStdString(*accountId));
    check(sessions);
    // Spent last: if one of the steps above fails the link still works, and the player can send
    // the form again.
    QSqlQuery spent(database());
    spent.prepare(QStringLiteral("DELETE FROM email_flows WHERE flow_id = ?"));
    spent.addBindValue(QString::fromStdString(flowId));
    check(spent);
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    response.body = "Your password is changed. You can sign in to ZELK Online.";
    return response;
  });

  router.add("GET", QStringLiteral("/account/verify"), [this](const HttpRequest& request) {
    const auto flowId = request.query.queryItemValue(QStringLiteral("flow")).toStdString();
    const auto code = request.query.queryItemValue(QStringLiteral("code")).toStdString();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT account_id, code_digest, expires_at, kind, email FROM email_flows "
                                 "WHERE flow_id = ? AND kind IN ('verification', 'emailChange')"));
    query.addBindValue(QString::fromStdString(flowId));
    check(query);
    // An unknown flow, an expired one and a wrong code all end in the same answer.
    if (!query.next() || query.value(2).toLongLong() < now()) return HttpResponse::notFound();
    const auto expected = query.value(1).toString().toStdString();
    const auto given = tokenDigest(code);
    if (!detail::sameDigest(expected, given)) {
      return HttpResponse::notFound();
    }
    const auto accountId = query.value(0).toString();
    // Prepared differently for each kind but run once below. The placeholders are filled in order,
    // so the new address is bound inside its branch and the account id, last in both statements,
    // after it.
    QSqlQuery account(database());
    if (query.value(3).toString() == QLatin1String("emailChange")) {
      // The new address becomes the account's once it is proven, unless another account took it meanwhile.
      account.prepare(QStringLiteral("UPDATE OR IGNORE accounts SET email = ?, email_verified = 1 WHERE account_id = ?"));
      account.addBindValue(query.value(4).toString());
    } else {
      // The address stays the same here, so no other account can be in conflict and a plain update
      // is enough.
      account.prepare(QStringLiteral("UPDATE accounts SET email_verified = 1 WHERE account_id = ?"));
    }
    account.addBindValue(accountId);
    check(account);
    // The flow records what came of it, so the client that waits on it hears the same.
    const bool changed = account.numRowsAffected() == 1;
    // The flow is updated and not deleted, because the client that started it has yet to ask for
    // the outcome; its question deletes the row.
    QSqlQuery verify(database());
    verify.prepare(QStringLiteral("UPDATE email_flows SET verified = ? WHERE flow_id = ?"));
    verify.addBindValue(changed ? flowVerified : flowAddressTaken);
    verify.addBindValue(QString::fromStdString(flowId));
    check(verify);
    // Answered only after the outcome is stored, so the waiting client also learns that the
    // address was taken and does not go on waiting until the flow expires.
    if (!changed) return HttpResponse::json(R"({"error":"email_taken"})", 409);
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    response.body = "Your e-mail address is verified. You can return to ZELK Online.";
    return response;
  });
}

}  // namespace zelk::server
