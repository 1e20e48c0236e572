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
  bool transaction() const;
  bool commit() const;

 private:
  QSqlDatabase connection() const;
  QString connectionName_;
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

// The text of a payload key, or RequestRefused "invalid_request".
[[nodiscard]] std::string requiredText(const boost::json::object& payload, std::string_view key);
[[nodiscard]] std::optional<std::string> optionalText(const boost::json::object& payload, std::string_view key);
[[nodiscard]] std::string trimmedText(const std::string& text);
// ISO-8601 UTC with milliseconds, as the wire carries times.
[[nodiscard]] std::string utcNowText(qint64 offsetSeconds = 0);
[[nodiscard]] protocol::OnlineEnvelope acceptedMutation(boost::json::object result);

}  // namespace zelk::server
