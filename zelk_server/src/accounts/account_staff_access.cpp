// What the staff tools read and change of accounts: the administrator check every staff
// request passes, and the rows of the user administration page.

#include "accounts/account_service.h"
#include "service_storage.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace zelk::server {
namespace {

// Runs a statement that is already prepared and bound. The callers go straight on to read rows
// without a check of their own, so they rely on throwStorageFailure not returning.
void accountStaffAccessRun(QSqlQuery& query) {
  if (!query.exec()) throwStorageFailure(query, "account storage");
}

// Always written in UTC and with milliseconds, though the input is whole seconds: 0 becomes
// "1970-01-01T00:00:00.000Z".
boost::json::value timeOf(qint64 secondsSinceEpoch) {
  return boost::json::value(
      QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs).toStdString());
}

// rowOf reads these columns by position, so the order here and its indexes must change together:
// account_id is 0 and password_hash is 8.
const char* const rowColumns =
    "account_id, email, email_verified, profile, created_at, updated_at, username, country_code, password_hash";

// The query must already stand on a row selected with rowColumns. The password hash itself stays
// out of the result, which tells only whether one is set. A missing username stays null, while a
// missing country code becomes an empty string. The last-seen time starts as null for withLastSeen
// to fill in.
boost::json::object rowOf(const QSqlQuery& query) {
  return {{"accountId", query.value(0).toString().toStdString()},
          {"email", query.value(1).toString().toStdString()},
          {"emailVerified", query.value(2).toBool()},
          {"profile", query.value(3).toString().toStdString()},
          {"createdAtUtc", timeOf(query.value(4).toLongLong())},
          {"updatedAtUtc", timeOf(query.value(5).toLongLong())},
          {"username", query.value(6).isNull() ? boost::json::value(nullptr)
                                               : boost::json::value(query.value(6).toString().toStdString())},
          {"countryCode", query.value(7).toString().toStdString()},
          {"hasPassword", !query.value(8).isNull()},
          {"lastSeenAtUtc", nullptr}};
}

// The search text as a LIKE pattern that matches it literally.
QString containing(const std::string& search) {
  // Lower case, because the filter compares it with lower(email) and lower(username).
  auto text = QString::fromStdString(search).toLower();
  // The backslash goes first; done later, it would double the ones put before % and _. A search
  // for 50%_A ends as %50\%\_a%.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('%'), QLatin1String("\\%"));
  text.replace(QLatin1Char('_'), QLatin1String("\\_"));
  // An empty search gives %%, which matches every account.
  return QLatin1Char('%') + text + QLatin1Char('%');
}

constexpr int adminUserPageSize = 50;

}  // namespace

// A live session counts as seen right now and wins over the noted sign-in time. With neither, the
// row keeps its null. The row must already hold accountId as a string, or at() or as_string()
// throws.
boost::json::object AccountService::withLastSeen(boost::json::object row) const {
  const std::string accountId(row.at("accountId").as_string());
  if (liveSession(accountId) != nullptr) {
    row["lastSeenAtUtc"] = timeOf(QDateTime::currentSecsSinceEpoch());
  } else if (const auto seen = signedInAt_.find(accountId); seen != signedInAt_.end()) {
    row["lastSeenAtUtc"] = timeOf(seen->second);
  }
  return row;
}

// The profile is read from storage on each call, so a changed profile counts from the next check
// on. An account without a row gives an empty optional, which never equals "Admin", and is refused
// as well.
std::string AccountService::requireAdmin(const Session& session) const {
  const auto accountId = requireSignedIn(session);
  if (profileOf(accountId) != "Admin") throw RequestRefused("admin_required", "Administrator access is required.");
  return accountId;
}

std::optional<std::string> AccountService::profileOf(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT profile FROM accounts WHERE account_id = ?"));
  query.addBindValue(QString::fromStdString(accountId));
  accountStaffAccessRun(query);
  if (!query.next()) return std::nullopt;
  return query.value(0).toString().toStdString();
}

std::optional<boost::json::object> AccountService::adminUserRow(const std::string& accountId) const {
  QSqlQuery query(database());
  query.prepare(QStringLiteral("SELECT %1 FROM accounts WHERE account_id = ?").arg(QLatin1String(rowColumns)));
  query.addBindValue(QString::fromStdString(accountId));
  accountStaffAccessRun(query);
  if (!query.next()) return std::nullopt;
  return withLastSeen(rowOf(query));
}

// Counts first, without a limit, then reads the first page with the same filter. With 120 matches,
// totalCount is 120 and users holds 50 rows.
boost::json::object AccountService::adminUserPage(const std::string& search) const {
  const auto pattern = containing(search);
  // The ESCAPE clauses give the backslashes from containing() their meaning. coalesce lets an
  // account without a username be compared as an empty text instead of NULL. There are two
  // placeholders, so both queries bind the pattern twice.
  const auto filter = QStringLiteral(" FROM accounts WHERE lower(email) LIKE ? ESCAPE '\\' OR "
                                     "lower(coalesce(username, '')) LIKE ? ESCAPE '\\'");
  QSqlQuery count(database());
  count.prepare(QStringLiteral("SELECT count(*)") + filter);
  count.addBindValue(pattern);
  count.addBindValue(pattern);
  accountStaffAccessRun(count);
  const auto total = count.next() ? count.value(0).toLongLong() : 0;

  QSqlQuery rows(database());
  // The order by email decides which accounts fall within the limit.
  rows.prepare(QStringLiteral("SELECT %1").arg(QLatin1String(rowColumns)) + filter +
               QStringLiteral(" ORDER BY email LIMIT %1").arg(adminUserPageSize));
  rows.addBindValue(pattern);
  rows.addBindValue(pattern);
  accountStaffAccessRun(rows);
  boost::json::array users;
  while (rows.next()) users.emplace_back(withLastSeen(rowOf(rows)));
  return {{"users", std::move(users)}, {"totalCount", total}};
}

std::optional<boost::json::object> AccountService::setProfile(const std::string& accountId, const std::string& profile) {
  // Exact, case-sensitive names, checked before anything is written: "admin" is refused.
  if (profile != "Player" && profile != "Tester" && profile != "Admin") {
    throw RequestRefused("invalid_profile", "Unknown account profile.");
  }
  QSqlQuery update(database());
  update.prepare(QStringLiteral("UPDATE accounts SET profile = ?, updated_at = ? WHERE account_id = ?"));
  update.addBindValue(QString::fromStdString(profile));
  update.addBindValue(QDateTime::currentSecsSinceEpoch());
  update.addBindValue(QString::fromStdString(accountId));
  accountStaffAccessRun(update);
  // An update that matches no account is not an error; reading the row back then finds nothing and
  // the caller gets nullopt. Otherwise the caller gets the row as stored, with its new updated_at.
  return adminUserRow(accountId);
}

std::size_t AccountService::liveConnectionCount() const {
  std::size_t count = 0;
  for (const auto& [accountId, live] : liveConnections_) {
    // The expiry test comes first, so a session is looked into only while its alive mark holds. An
    // entry whose session has since signed out or changed to another account is not counted.
    if (!live.alive.expired() && live.session->signedInAccountId == accountId) ++count;
  }
  return count;
}

}  // namespace zelk::server
