/*
 * Wraps one SQLite connection per ServiceDatabase and turns failures of its statements into a
 * refusal the client may retry, while the cause goes to the log. ServiceTransaction groups
 * statements on such a connection, and MutationResults keeps accepted answers in a table of the
 * same file, so that a repeated mutation is answered from there. The remaining functions read
 * texts from a payload and make times and answers. A ServiceDatabase must outlive the transactions
 * and results made on it, as they hold only a reference.
 */
#include "service_storage.h"

#include "client_texts.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

namespace zelk::server {
namespace {

// A failing store is the server's trouble, not the request's: worth trying again.
[[noreturn]] void refuseStorage(const QString& where, const QString& why) {
  // The storage's own words stop here: the exception carries a fixed text, and its last argument
  // marks the refusal as retryable.
  qWarning().noquote() << "zelk_server: storage failed:" << where << why;
  throw RequestRefused("storage_failed", "The server could not store this. Try again.", true);
}

}  // namespace

ServiceDatabase::ServiceDatabase(const QString& path, const QString& purpose) {
  // Qt finds connections by name, and adding a name twice replaces the first. The counter keeps
  // two databases of one purpose apart, and is atomic because they may be opened on different
  // threads: "social" as the third gives "zelk_social_3".
  static std::atomic<int> counter{0};
  connectionName_ = QStringLiteral("zelk_%1_%2").arg(purpose).arg(++counter);
  auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(path);
  if (!db.open()) {
    throw std::runtime_error("cannot open the " + purpose.toStdString() + " database: " + db.lastError().text().toStdString());
  }
}

ServiceDatabase::~ServiceDatabase() {
  { connection().close(); }
  // The handle used for closing is gone by now, since its block has ended; Qt warns when a
  // connection is removed while a handle or query still uses it. Queries returned by run() must be
  // gone too.
  QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase ServiceDatabase::connection() const { return QSqlDatabase::database(connectionName_, false); }

// Values are bound by position, so their order must be that of the question marks. A query that
// returns rows comes back before its first one: the caller calls next() to reach it, and gets
// false when there is none.
QSqlQuery ServiceDatabase::run(const QString& statement, const QVariantList& values) const {
  QSqlQuery query(connection());
  if (!query.prepare(statement)) throwStorageFailure(query, connectionName_.toStdString());
  for (const auto& value : values) query.addBindValue(value);
  if (!query.exec()) throwStorageFailure(query, connectionName_.toStdString());
  return query;
}

void throwStorageFailure(const QSqlQuery& query, std::string_view what) {
  refuseStorage(QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())), query.lastError().text());
}

void throwStorageFailure(const QSqlDatabase& database, std::string_view what) {
  refuseStorage(QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())), database.lastError().text());
}

namespace {
std::atomic<bool> storageFull{false};
}  // namespace

bool storageFullForTesting() { return storageFull.load(); }

void setStorageFullForTesting(bool full) {
  // The flag is set before the open connections are switched, for connections that are opened or
  // written later to read. Those of other threads are passed over below, because Qt allows a
  // connection to be used only on the thread that made it.
  storageFull.store(full);
  for (const auto& name : QSqlDatabase::connectionNames()) {
    if (!name.startsWith(QLatin1String("zelk_")) || name.startsWith(QLatin1String(storageThreadConnectionPrefix))) continue;
    auto db = QSqlDatabase::database(name, false);
    if (!db.isOpen()) continue;
    QSqlQuery query(db);
    (void)query.exec(full ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
  }
}

ServiceTransaction::ServiceTransaction(const ServiceDatabase& database) : database_(database) {
  auto connection = database_.connection();
  if (!connection.transaction()) {
    refuseStorage(database_.connectionName_, connection.lastError().text());
  }
  // Set only once the transaction has begun, so that the destructor rolls back nothing that was
  // never started.
  open_ = true;
}

ServiceTransaction::~ServiceTransaction() {
  if (open_) (void)database_.connection().rollback();
}

void ServiceTransaction::commit() {
  auto connection = database_.connection();
  // When the commit fails open_ stays true, and the destructor still rolls the changes back.
  if (!connection.commit()) {
    refuseStorage(database_.connectionName_, connection.lastError().text());
  }
  open_ = false;
}

MutationResults::MutationResults(const ServiceDatabase& database) : database_(database) {
  // The key is the pair of account and mutation: two accounts may use the same mutation id without
  // meeting each other's answers.
  database_.run(QStringLiteral("CREATE TABLE IF NOT EXISTS mutation_results (account_id TEXT NOT NULL, "
                               "mutation_id TEXT NOT NULL, type TEXT NOT NULL, payload TEXT NOT NULL, "
                               "PRIMARY KEY (account_id, mutation_id))"));
}

void MutationResults::handle(Session& session, const protocol::OnlineEnvelope& request, const std::string& accountId,
                             const std::function<protocol::OnlineEnvelope()>& perform) const {
  const auto mutationId = request.mutationId.value_or("");
  if (mutationId.empty()) throw RequestRefused("invalid_request", "Missing mutation id.");
  auto seen = database_.run(
      QStringLiteral("SELECT type, payload FROM mutation_results WHERE account_id = ? AND mutation_id = ?"),
      {QString::fromStdString(accountId), QString::fromStdString(mutationId)});
  // A repeat ends here with the stored type and payload; perform is not called again.
  if (seen.next()) {
    session.reply(request, seen.value(0).toString().toStdString(),
                  boost::json::parse(seen.value(1).toString().toStdString()).as_object());
    return;
  }
  protocol::OnlineEnvelope answer;
  try {
    answer = perform();
  } catch (const RequestRefused& refusal) {
    session.reply(request, "mutationRejected",
                  {{"errorCode", refusal.code}, {"errorMessage", refusal.what()}, {"retryable", refusal.retryable}});
    return;
  }
  // Remembered before it is sent: when this write throws, the client has not been told that the
  // mutation was accepted.
  remember(accountId, mutationId, answer);
  session.reply(request, answer.type, std::move(answer.payload));
}

bool MutationResults::contains(const std::string& accountId, const std::string& mutationId) const {
  return database_
      .run(QStringLiteral("SELECT 1 FROM mutation_results WHERE account_id = ? AND mutation_id = ?"),
           {QString::fromStdString(accountId), QString::fromStdString(mutationId)})
      .next();
}

void MutationResults::remember(const std::string& accountId, const std::string& mutationId,
                               const protocol::OnlineEnvelope& answer) const {
  // A second answer for the same account and mutation replaces the first instead of failing on the
  // key.
  database_.run(QStringLiteral("INSERT OR REPLACE INTO mutation_results (account_id, mutation_id, type, payload) "
                               "VALUES (?, ?, ?, ?)"),
                {QString::fromStdString(accountId), QString::fromStdString(mutationId),
                 QString::fromStdString(answer.type), QString::fromStdString(boost::json::serialize(answer.payload))});
}

std::string requiredText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  // A missing key and a value that is no string are refused alike; an empty string passes, so a
  // caller that needs content tests for it.
  if (value == nullptr || !value->is_string()) throw RequestRefused("invalid_request", filledClientText("Missing {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

std::optional<std::string> optionalText(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  // Absent and null both mean "not given"; a value of another type is refused rather than ignored.
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw RequestRefused("invalid_request", filledClientText("Wrong {key}.", {{"key", key}}));
  return std::string(value->get_string());
}

std::string trimmedText(const std::string& text) {
  // Takes an unsigned char because std::isspace is undefined for negative values, which the bytes
  // of a UTF-8 letter can be as plain char.
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto begin = std::find_if_not(text.begin(), text.end(), space);
  const auto end = std::find_if_not(text.rbegin(), text.rend(), space).base();
  // In a text of spaces alone, begin has run to the end and end back to the start, so the
  // comparison fails and the result is empty; "  a b " gives "a b".
  return begin < end ? std::string(begin, end) : std::string();
}

// A negative offset gives a time in the past: -60 is one minute ago.
std::string utcNowText(qint64 offsetSeconds) {
  return QDateTime::currentDateTimeUtc().addSecs(offsetSeconds).toString(Qt::ISODateWithMs).toStdString();
}

protocol::OnlineEnvelope acceptedMutation(boost::json::object result) {
  protocol::OnlineEnvelope answer;
  answer.type = "mutationAccepted";
  answer.payload["result"] = std::move(result);
  return answer;
}

}  // namespace zelk::server
