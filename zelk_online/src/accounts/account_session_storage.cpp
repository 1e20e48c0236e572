/*
 * Keeps a signed-in session across runs: the token goes to a keychain job or, where no keyring
 * answers, to a user-only JSON file, and the other account fields go to the preferences.
 * PlatformAccountSecretStorage starts a job per call and settles a promise in the job's finished
 * callback, which also decides whether the file is used. AccountSessionStorage sits on top as
 * coroutines, with the environment picking the key names. Saving and migrating both write the
 * token to the secret store before removing any plain copy, so an interrupted step never loses it.
 */
#include "accounts/account_session_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <qt6keychain/keychain.h>

#include <stdexcept>

namespace zelk::online::accounts {
namespace {

// --- The user-only file -------------------------------------------------------------

class SecretFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// These three codes mean "use the file instead". OtherError is among them, so a failure the
// library cannot classify also ends in the file, while a code such as AccessDenied is reported to
// the caller. EntryNotFound is not in the set, because there a keyring did answer.
bool keyringMissing(QKeychain::Error error) {
  return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
         error == QKeychain::OtherError;
}

// The flag is shared between the storage object and its pending callbacks. The message appears
// only on the change from false to true: two fallbacks in a row log once, but a keyring write that
// succeeds in between resets the flag and the next fallback logs again.
void noteFallback(const std::shared_ptr<bool>& usingFallback, const QString& path) {
  if (!*usingFallback) {
    qInfo().noquote() << "No secure credential store is running; the session token is kept in" << path
                      << "readable only by this user.";
  }
  *usingFallback = true;
}

// --- Preference keys -------------------------------------------------------------------

const QString tokenKey = QStringLiteral("account_session_token");
// From here on the keys name preferences only. tokenKey above is used in two places: as the entry
// in the secret store, and as the plain-text preference that loading migrates from.
const QString serverUrlKey = QStringLiteral("account_session_server_url");
const QString accountIdKey = QStringLiteral("account_session_account_id");
const QString emailKey = QStringLiteral("account_session_email");
const QString emailVerifiedKey = QStringLiteral("account_session_email_verified");
const QString usernameKey = QStringLiteral("account_session_username");
const QString usernameNormalizedKey = QStringLiteral("account_session_username_normalized");
// No code here writes a value under this key; save and clear just remove whatever is still stored
// there.
const QString displayNameKey = QStringLiteral("account_session_display_name");
const QString hasPasswordKey = QStringLiteral("account_session_has_password");
const QString requiresUsernameKey = QStringLiteral("account_session_requires_username");
const QString profileKey = QStringLiteral("account_session_profile");
const QString languageCodeKey = QStringLiteral("account_session_language_code");

// Development keys get a suffix, so both environments can hold a session at once:
// "account_session_email" becomes "account_session_email_development", and for any other
// environment it stays as it is. Changing a base name or the suffix makes sessions already stored
// unreachable.
QString keyFor(const QString& base, ZelkEnvironment environment) {
  return environment == ZelkEnvironment::development ? base + QStringLiteral("_development") : base;
}

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Folds "no value" and "empty value" into one case, so callers need a single test.
std::optional<QString> nonEmpty(std::optional<QString> text) {
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

namespace detail {

QJsonObject readAccountSecretFile(const QString& path) {
  const QFileInfo info(path);
  // Must come before the exists() test: exists() follows links, so a link to a missing target
  // would otherwise pass as "no file yet" and yield an empty set.
  if (info.isSymLink()) throw SecretFileError("The account secret file is a symbolic link.");
  if (!info.exists()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw SecretFileError("The account secret file cannot be read.");
  const auto document = QJsonDocument::fromJson(file.readAll());
  return document.isObject() ? document.object() : QJsonObject{};
}

// Replaces the whole file with the given set. To change one key, callers read the set, alter it
// and hand all of it back, or the other keys are lost.
void writeAccountSecretFile(const QString& path, const QJsonObject& secrets) {
  const QFileInfo info(path);
  // QSaveFile follows a link and would replace the file it points to, so a link is refused here as
  // well.
  if (info.isSymLink()) throw SecretFileError("The account secret file is a symbolic link.");
  QDir folder = info.absoluteDir();
  if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
    throw SecretFileError("The account secret folder cannot be created.");
  }
  // Data goes to a temporary file that takes the place of the real one at commit. If anything
  // fails before that, the previous secrets stay intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw SecretFileError("The account secret file cannot be written.");
  // Restricted before a single byte is written.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(secrets).toJson(QJsonDocument::Compact));
  // commit() also returns false when an earlier write failed, which is why the result of write()
  // needs no check of its own.
  if (!file.commit()) throw SecretFileError("The account secret file cannot be written.");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace detail

// --- Platform secret store -------------------------------------------------------------------

PlatformAccountSecretStorage::PlatformAccountSecretStorage(QString serviceName, QString fallbackFilePath)
    : serviceName_(std::move(serviceName)), fallbackFilePath_(std::move(fallbackFilePath)) {
  // AppDataLocation is built from the organisation and application names, so with an empty path
  // these must be set before the object is constructed, or the file lands in another folder.
  if (fallbackFilePath_.isEmpty()) {
    fallbackFilePath_ = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("account_secrets.json"));
  }
}

// Asks the keyring first and looks in the file when the keyring is missing or has no such entry.
// An absent key gives nullopt, not an error.
Future<std::optional<QString>> PlatformAccountSecretStorage::read(const QString& key) {
  Promise<std::optional<QString>> done;
  auto* job = new QKeychain::ReadPasswordJob(serviceName_);
  // The job deletes itself after it has finished, so nobody here owns or frees it.
  job->setAutoDelete(true);
  job->setKey(key);
  // The callback captures copies and a shared flag, never this, so the storage object may be
  // destroyed while a job is still running. The promise copy inside it settles the future returned
  // below.
  QObject::connect(job, &QKeychain::Job::finished,
                   [done, key, path = fallbackFilePath_, usingFallback = usingFallback_](QKeychain::Job* finished) mutable {
                     try {
                       const auto error = finished->error();
                       if (error == QKeychain::NoError) {
                         done.resolve(std::optional(static_cast<QKeychain::ReadPasswordJob*>(finished)->textData()));
                         return;
                       }
                       // EntryNotFound passes through to the file lookup; any other code that does
                       // not count as a missing keyring rejects the future.
                       if (error != QKeychain::EntryNotFound && !keyringMissing(error)) {
                         throw std::runtime_error("The secure credential store failed: " +
                                                  finished->errorString().toStdString());
                       }
                       if (keyringMissing(error)) noteFallback(usingFallback, path);
                       // A token written while no keyring ran is still found.
                       const auto secrets = detail::readAccountSecretFile(path);
                       if (!secrets.contains(key)) {
                         done.resolve(std::optional<QString>());
                       } else {
                         // A JSON value that is not a string comes out of toString() as an empty
                         // string. The session code treats that like a missing token.
                         done.resolve(std::optional(secrets.value(key).toString()));
                       }
                     } catch (...) {
                       // Exceptions must not escape into Qt's signal delivery, so file and keyring
                       // errors alike become a rejection of the future.
                       done.reject(std::current_exception());
                     }
                   });
  // Started after the connection is made, so the finished signal cannot be missed.
  job->start();
  return done.future();
}

Future<void> PlatformAccountSecretStorage::write(const QString& key, const QString& value) {
  Promise<void> done;
  auto* job = new QKeychain::WritePasswordJob(serviceName_);
  job->setAutoDelete(true);
  job->setKey(key);
  job->setTextData(value);
  QObject::connect(job, &QKeychain::Job::finished,
                   [done, key, value, path = fallbackFilePath_, usingFallback = usingFallback_](
                       QKeychain::Job* finished) mutable {
                     try {
                       const auto error = finished->error();
                       if (error == QKeychain::NoError) {
                         *usingFallback = false;
                         done.resolve();
                         return;
                       }
                       // Stricter than read: EntryNotFound has no special meaning for a write and
                       // is an error like the rest.
                       if (!keyringMissing(error)) {
                         throw std::runtime_error("The secure credential store failed: " +
                                                  finished->errorString().toStdString());
                       }
                       noteFallback(usingFallback, path);
                       // The existing set is loaded first so that other entries survive, for
                       // example the production token when the development one is written.
                       auto secrets = detail::readAccountSecretFile(path);
                       secrets.insert(key, value);
                       detail::writeAccountSecretFile(path, secrets);
                       done.resolve();
                     } catch (...) {
                       done.reject(std::current_exception());
                     }
                   });
  job->start();
  return done.future();
}

// Deleting something that is not there succeeds, so the call can be repeated. A real keyring error
// rejects before the file is touched.
Future<void> PlatformAccountSecretStorage::remove(const QString& key) {
  Promise<void> done;
  auto* job = new QKeychain::DeletePasswordJob(serviceName_);
  job->setAutoDelete(true);
  job->setKey(key);
  QObject::connect(job, &QKeychain::Job::finished,
                   [done, key, path = fallbackFilePath_, usingFallback = usingFallback_](QKeychain::Job* finished) mutable {
                     try {
                       const auto error = finished->error();
                       if (error != QKeychain::NoError && error != QKeychain::EntryNotFound &&
                           !keyringMissing(error)) {
                         throw std::runtime_error("The secure credential store failed: " +
                                                  finished->errorString().toStdString());
                       }
                       if (keyringMissing(error)) noteFallback(usingFallback, path);
                       // Whatever the keyring said, no copy may stay behind in the file.
                       auto secrets = detail::readAccountSecretFile(path);
                       // The file is rewritten only if it holds the key, so a removal never
                       // creates an empty file.
                       if (secrets.contains(key)) {
                         secrets.remove(key);
                         detail::writeAccountSecretFile(path, secrets);
                       }
                       done.resolve();
                     } catch (...) {
                       done.reject(std::current_exception());
                     }
                   });
  job->start();
  return done.future();
}

// --- Account sessions ---------------------------------------------------------------------------

AccountSessionStorage::AccountSessionStorage(std::shared_ptr<AccountSecretStorage> secrets,
                                             std::shared_ptr<settings::PreferencesStore> preferences)
    : secrets_(std::move(secrets)), preferences_(std::move(preferences)) {}

// Arguments are taken by value because this is a coroutine: references could dangle once it is
// suspended at the co_await.
Future<void> AccountSessionStorage::save(protocol::OnlineAuthResult result, ZelkEnvironment environment,
                                         QString serverUrl) {
  const auto key = [environment](const QString& base) { return keyFor(base, environment); };
  const auto& account = result.account;
  // First on purpose: if the secret store fails, the exception leaves here and the preferences
  // still describe the previous session.
  co_await secrets_->write(key(tokenKey), qText(result.sessionToken));
  auto& preferences = *preferences_;
  preferences.setString(key(serverUrlKey), serverUrl);
  preferences.remove(key(tokenKey));
  preferences.setString(key(accountIdKey), qText(account.accountId));
  preferences.setString(key(emailKey), qText(account.email));
  preferences.setBoolean(key(emailVerifiedKey), account.emailVerified);
  // A missing name removes the key instead of leaving it, otherwise the name of a previously saved
  // account would show up in this one. The normalized name below follows the same rule.
  if (account.username && !account.username->empty()) {
    preferences.setString(key(usernameKey), qText(*account.username));
  } else {
    preferences.remove(key(usernameKey));
  }
  if (account.usernameNormalized && !account.usernameNormalized->empty()) {
    preferences.setString(key(usernameNormalizedKey), qText(*account.usernameNormalized));
  } else {
    preferences.remove(key(usernameNormalizedKey));
  }
  preferences.remove(key(displayNameKey));
  preferences.setBoolean(key(hasPasswordKey), account.hasPassword);
  preferences.setBoolean(key(requiresUsernameKey), account.requiresUsername);
  preferences.setString(key(profileKey), qText(std::string(protocol::wireName(account.profile))));
  preferences.setString(key(languageCodeKey), qText(account.languageCode));
}

Future<std::optional<std::string>> AccountSessionStorage::loadAndMigrateSessionToken(ZelkEnvironment environment) {
  const auto key = keyFor(tokenKey, environment);
  // The token in the secure store wins, and a plain copy that still lies in the preferences is
  // dropped.
  if (const auto secure = nonEmpty(co_await secrets_->read(key))) {
    preferences_->remove(key);
    co_return secure->toStdString();
  }
  const auto plain = nonEmpty(preferences_->string(key));
  if (!plain) co_return std::nullopt;
  // Write before remove: if the store fails, the plain token is still there and the next load
  // tries again.
  co_await secrets_->write(key, *plain);
  preferences_->remove(key);
  co_return plain->toStdString();
}

Future<std::optional<StoredAccountSession>> AccountSessionStorage::load(ZelkEnvironment environment) {
  const auto key = [environment](const QString& base) { return keyFor(base, environment); };
  const auto serverUrl = nonEmpty(preferences_->string(key(serverUrlKey)));
  const auto token = co_await loadAndMigrateSessionToken(environment);
  auto& preferences = *preferences_;
  const auto accountId = nonEmpty(preferences.string(key(accountIdKey)));
  // Accounts signed in through an external provider may have no e-mail; they resume all the same.
  const auto email = preferences.string(key(emailKey)).value_or(QString());
  const auto username = nonEmpty(preferences.string(key(usernameKey)));
  const auto usernameNormalized = nonEmpty(preferences.string(key(usernameNormalizedKey)));
  // Server address, token and account id are required; without one of them there is no session to
  // resume. The token may already have been migrated by then.
  if (!serverUrl || !token || token->empty() || !accountId) co_return std::nullopt;

  protocol::OnlineAccountView account;
  account.accountId = accountId->toStdString();
  account.email = email.toStdString();
  account.emailVerified = preferences.boolean(key(emailVerifiedKey)).value_or(false);
  if (username) account.username = username->toStdString();
  if (usernameNormalized) account.usernameNormalized = usernameNormalized->toStdString();
  // The country is not saved, so a loaded account carries this fixed value whatever it had when it
  // was saved.
  account.countryCode = "un";
  account.languageCode = preferences.string(key(languageCodeKey)).value_or(QStringLiteral("en")).toStdString();
  account.hasPassword = preferences.boolean(key(hasPasswordKey)).value_or(true);
  // A missing profile is passed on as JSON null, leaving the choice of a default to the protocol
  // function.
  const auto profile = preferences.string(key(profileKey));
  account.profile = protocol::onlineAccountProfileFromWireName(
      profile ? boost::json::value(profile->toStdString()) : boost::json::value(nullptr));
  // Without a stored flag the answer follows from the name: no username gives true, a stored one
  // gives false.
  account.requiresUsername = preferences.boolean(key(requiresUsernameKey)).value_or(!username.has_value());
  co_return StoredAccountSession{*serverUrl, *token, std::move(account)};
}

Future<void> AccountSessionStorage::clear(ZelkEnvironment environment) {
  const auto key = [environment](const QString& base) { return keyFor(base, environment); };
  // Holds the failure back so that the plain token is removed in either case. It is rethrown
  // before the loop, so after a failure the other fields remain and clear can be called again.
  std::exception_ptr secureFailure;
  try {
    co_await secrets_->remove(key(tokenKey));
  } catch (...) {
    secureFailure = std::current_exception();
  }
  preferences_->remove(key(tokenKey));
  if (secureFailure) std::rethrow_exception(secureFailure);
  // Has to cover each preference that save writes, apart from the token handled above. A new key
  // belongs in this list too, or its value outlives the sign-out.
  for (const auto* base : {&serverUrlKey, &accountIdKey, &emailKey, &emailVerifiedKey, &usernameKey,
                           &usernameNormalizedKey, &displayNameKey, &hasPasswordKey, &requiresUsernameKey,
                           &profileKey, &languageCodeKey}) {
    preferences_->remove(key(*base));
  }
}

}  // namespace zelk::online::accounts
