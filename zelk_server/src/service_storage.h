#pragma once

// The SQLite file of one feature of the stand-in, and the answers of the
// mutations it has accepted, kept so that a mutation sent again (after a lost
// connection, or by a journal in a later session) is applied once.

#include "message_registry.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::server {

class ServiceDatabase {
 public:
  // Opens (and creates) the file; throws std::runtime_error when it cannot.
  ServiceDatabase(const QString& path, const QString& purpose);
  ~ServiceDatabase();
  ServiceDatabase(const ServiceDatabase&) = delete;
  ServiceDatabase& operator=(const ServiceDatabase&) = delete;

  // Every value is bound, never written into the statement.
  QSqlQuery run(const QString& statement, const QVariantList& values = {}) const;

 private:
  friend class ServiceTransaction;
  QSqlDatabase connection() const;
  QString connectionName_;
};

// A transaction on a service's file, rolled back unless committed: a write that fails
// half-way (a full disk) leaves none of its changes, nor an open transaction behind.
class ServiceTransaction {
 public:
  explicit ServiceTransaction(const ServiceDatabase& database);
  ~ServiceTransaction();
  ServiceTransaction(const ServiceTransaction&) = delete;
  ServiceTransaction& operator=(const ServiceTransaction&) = delete;
  // Throws the storage failure when the changes cannot be kept.
  void commit();

 private:
  const ServiceDatabase& database_;
  bool open_ = false;
};

class MutationResults {
 public:
  explicit MutationResults(const ServiceDatabase& database);

  // The mutation's stored answer when it was accepted before; otherwise
  // `perform`'s, stored when it accepts. A RequestRefused thrown by `perform`
  // answers "mutationRejected" and stores nothing, so the mutation may be tried
  // again.
  void handle(Session& session, const protocol::OnlineEnvelope& request, const std::string& accountId,
              const std::function<protocol::OnlineEnvelope()>& perform) const;
  [[nodiscard]] bool contains(const std::string& accountId, const std::string& mutationId) const;
  void remember(const std::string& accountId, const std::string& mutationId,
                const protocol::OnlineEnvelope& answer) const;

 private:
  const ServiceDatabase& database_;
};

// What a client is told of any storage failure (a full disk, a file that cannot be
// written): worth trying again, without the storage's own text, which goes to the log
// with `what` (the feature and its step).
[[noreturn]] void throwStorageFailure(const QSqlQuery& query, std::string_view what);
[[noreturn]] void throwStorageFailure(const QSqlDatabase& database, std::string_view what);
// For tests: every database the server holds open on this thread refuses every write from
// now on, as on a full disk (`full`), or takes them again; reads go on working. A
// connection of another thread follows as it next writes (storageFullForTesting()).
void setStorageFullForTesting(bool full);
[[nodiscard]] bool storageFullForTesting();
// The name every connection of another thread than the loop's starts with.
inline constexpr char storageThreadConnectionPrefix[] = "zelk_storage_thread_";

// The text of a payload key, or RequestRefused "invalid_request".
[[nodiscard]] std::string requiredText(const boost::json::object& payload, std::string_view key);
[[nodiscard]] std::optional<std::string> optionalText(const boost::json::object& payload, std::string_view key);
[[nodiscard]] std::string trimmedText(const std::string& text);
// ISO-8601 UTC with milliseconds, as the wire carries times.
[[nodiscard]] std::string utcNowText(qint64 offsetSeconds = 0);
[[nodiscard]] protocol::OnlineEnvelope acceptedMutation(boost::json::object result);

}  // namespace zelk::server
