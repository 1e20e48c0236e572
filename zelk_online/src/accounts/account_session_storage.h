#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "account_records.h"
#include "online/online_future.h"
#include "online/online_server_defaults.h"
#include "settings/preferences_store.h"

namespace zelk::online::accounts {

namespace detail {

// The secrets of the user-only file that stands in for a missing credential store: an
// empty set when there is no file or it holds no JSON object. Throws std::runtime_error
// for a link in the file's place or a file that cannot be read or written.
[[nodiscard]] QJsonObject readAccountSecretFile(const QString& path);
void writeAccountSecretFile(const QString& path, const QJsonObject& secrets);

}  // namespace detail

// Where secrets go: read, write and delete by key, asynchronously.
class AccountSecretStorage {
 public:
  virtual ~AccountSecretStorage() = default;
  virtual Future<std::optional<QString>> read(const QString& key) = 0;
  virtual Future<void> write(const QString& key, const QString& value) = 0;
  virtual Future<void> remove(const QString& key) = 0;
};

// The platform's secure credential store. Where none runs (a headless machine,
// a build server) secrets go to a file in the user's data folder that only the
// user may read, and the log says so once, without the secret.
class PlatformAccountSecretStorage final : public AccountSecretStorage {
 public:
  // An empty fallback path takes the per-user data folder's "account_secrets.json".
  explicit PlatformAccountSecretStorage(QString serviceName = QStringLiteral("ZELK Online"),
                                        QString fallbackFilePath = {});
  Future<std::optional<QString>> read(const QString& key) override;
  Future<void> write(const QString& key, const QString& value) override;
  Future<void> remove(const QString& key) override;

  // Whether the last operation had to use the user-only file.
  [[nodiscard]] bool usingFallbackFile() const { return *usingFallback_; }
  [[nodiscard]] const QString& fallbackFilePath() const { return fallbackFilePath_; }

 private:
  QString serviceName_;
  QString fallbackFilePath_;
  std::shared_ptr<bool> usingFallback_ = std::make_shared<bool>(false);
};

struct StoredAccountSession {
  QString serverUrl;
  std::string sessionToken;
  protocol::OnlineAccountView account;

  friend bool operator==(const StoredAccountSession&, const StoredAccountSession&) = default;
};

// One signed-in session per server environment: the token in the secure
// store, the rest of the account in the preferences.
class AccountSessionStorage {
 public:
  AccountSessionStorage(std::shared_ptr<AccountSecretStorage> secrets,
                        std::shared_ptr<settings::PreferencesStore> preferences);

  Future<void> save(protocol::OnlineAuthResult result, ZelkEnvironment environment, QString serverUrl);
  Future<std::optional<StoredAccountSession>> load(ZelkEnvironment environment = ZelkEnvironment::production);
  Future<void> clear(ZelkEnvironment environment);

 private:
  // The token, moving one that an older version kept in plain text into the secure store.
  Future<std::optional<std::string>> loadAndMigrateSessionToken(ZelkEnvironment environment);

  std::shared_ptr<AccountSecretStorage> secrets_;
  std::shared_ptr<settings::PreferencesStore> preferences_;
};

}  // namespace zelk::online::accounts
