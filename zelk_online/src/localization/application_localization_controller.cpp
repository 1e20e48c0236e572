/*
 * Turns English interface texts into the current language by laying what a server sent over the
 * shipped catalogue. Loads and fetches fill shippedTexts_ and serverTexts_; activate merges the
 * entries for language_ and scope_ into activeTexts_, which translate reads along with the
 * templates derived from it. setLanguage activates the texts already on hand before it fetches, so
 * a language switch does not wait for the network. Fetched texts go to the cache file and, if
 * still current, through activate again. CurrentLocalization holds the controller in force and
 * relays its changes.
 */
#include "localization/application_localization_controller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <stdexcept>

#include "json_errors.h"
#include "localization/french_spacing.h"
#include "zelk_build_settings.h"

namespace zelk::online {
namespace {

QFuture<void> finishedFuture() { return QtFuture::makeReadyFuture(); }

// Compares exactly, so the code must already be trimmed and in lower case: setLanguage accepts "
// FR " because it tests "fr".
bool isSupportedLanguage(const QString& code) {
  return code == QLatin1String("en") || code == QLatin1String("fr");
}

// The loopback build trusts its own certificate authority besides the system's.
void applyTrustedAuthority(QNetworkRequest& request) {
#if QT_CONFIG(ssl)
  // Worked out once, at the first request, then reused: a certificate file that appears later has
  // no effect. An empty optional leaves requests on Qt's default configuration.
  static const std::optional<QSslConfiguration> configuration = []() -> std::optional<QSslConfiguration> {
    const QString caFile = QString::fromUtf8(zelk::build::trustedCaFile.data(),
                                             static_cast<qsizetype>(zelk::build::trustedCaFile.size()));
    if (caFile.isEmpty() || !QFile::exists(caFile)) return std::nullopt;
    QSslConfiguration extended = QSslConfiguration::defaultConfiguration();
    if (!extended.addCaCertificates(caFile)) return std::nullopt;
    return extended;
  }();
  if (configuration && request.url().scheme() == QLatin1String("https")) request.setSslConfiguration(*configuration);
#else
  Q_UNUSED(request);
#endif
}

// flush only hands Qt's buffer to the operating system; the call after it asks the system to write
// to the disk. This has to precede the rename, or a power loss could leave the final name on
// incomplete content.
void flushToDisk(QFileDevice& file) {
  if (!file.flush()) throw std::runtime_error("The text cache could not be flushed.");
#ifdef Q_OS_WIN
  _commit(file.handle());
#else
  ::fsync(file.handle());
#endif
}

}  // namespace

CurrentLocalization& CurrentLocalization::instance() {
  // Never destroyed: views may still ask for texts while the process ends.
  static auto* registry = new CurrentLocalization;
  return *registry;
}

void CurrentLocalization::setController(ApplicationLocalizationController* controller) {
  if (controller_ == controller) return;
  // A replaced controller may still be alive, and would go on raising changed here if its
  // connection stayed.
  disconnect(textsConnection_);
  controller_ = controller;
  if (controller != nullptr) {
    textsConnection_ = connect(controller, &ApplicationLocalizationController::textsChanged, this,
                               &CurrentLocalization::changed);
  }
  // Raised for a null controller too, because appTr then falls back to the English text and
  // translations on display are out of date.
  Q_EMIT changed();
}

ApplicationLocalizationController::ApplicationLocalizationController(LocalizationControllerOptions options,
                                                                     QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      activeTexts_(std::make_shared<const OrderedTexts>()),
      network_(new QNetworkAccessManager(this)) {
  // Listeners hear of this controller during the call and may translate at once, so it comes after
  // the members are set. translate dereferences activeTexts_, which is why that starts as an empty
  // map and not null.
  CurrentLocalization::instance().setController(this);
}

ApplicationLocalizationController::~ApplicationLocalizationController() { dispose(); }

ApplicationLocalizationController* ApplicationLocalizationController::current() {
  return CurrentLocalization::instance().controller();
}

void ApplicationLocalizationController::initialize() {
  if (initialized_) return;
  // Set before loading, since the loads emit textsChanged and a listener that calls setLanguage
  // would otherwise start them again.
  initialized_ = true;
  loadShippedCatalog();
  loadTextCache();
}

void ApplicationLocalizationController::loadShippedCatalog() {
  QFile file(options_.catalogPath);
  if (!file.open(QIODevice::ReadOnly)) {
    reportLoadFailure(bundledCatalogLoadContext, file.errorString());
    return;
  }
  try {
    auto catalog = decodeShippedCatalogue(file.readAll());
    if (!catalog) return;
    shippedTexts_ = std::move(*catalog);
  } catch (const LocalizationDecodeError& error) {
    reportLoadFailure(bundledCatalogLoadContext, QString::fromUtf8(error.what()));
    return;
  }
  activate(true);
}

void ApplicationLocalizationController::loadTextCache() {
  const QString directory = textCacheDirectory();
  if (directory.isEmpty()) return;
  QFile file(QDir(directory).filePath(textCacheFileName));
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    reportLoadFailure(textCacheLoadContext, file.errorString());
    return;
  }
  try {
    auto cache = decodeTextCache(file.readAll());
    if (!cache) return;
    for (const auto& [scope, languages] : cache->entries()) {
      for (const auto& [language, stored] : languages.entries()) serverTexts_[scope].insertOrAssign(language, stored);
    }
  } catch (const LocalizationDecodeError& error) {
    reportLoadFailure(textCacheLoadContext, QString::fromUtf8(error.what()));
    return;
  }
  activate(true);
}

// Server texts win over shipped ones: with A=1, B=2 shipped and B=3, C=4 from the server, the
// result is A=1, B=3, C=4. The map is rebuilt even without notify; only the revision and the
// signal depend on it.
void ApplicationLocalizationController::activate(bool notify) {
  OrderedTexts active;
  if (const auto shipped = shippedTexts_.find(language_); shipped != shippedTexts_.end()) active = shipped.value();
  if (const auto* scope = serverTexts_.find(scope_)) {
    if (const auto* server = scope->find(language_)) {
      for (const auto& [english, translation] : server->texts.entries()) active.insertOrAssign(english, translation);
    }
  }
  activeTexts_ = std::make_shared<const OrderedTexts>(std::move(active));
  // Compiled from the previous map and language, so they are dropped here and rebuilt by the next
  // translate that needs them.
  templates_.reset();
  if (notify && !disposed_) {
    ++revision_;
    Q_EMIT textsChanged();
  }
}

// Both checks throw directly to the caller, not through the future, and come before any loading or
// assignment, so a refused call leaves the state as it was.
QFuture<void> ApplicationLocalizationController::setLanguage(const QString& languageCode, const QString& serverUrl,
                                                             const QString& cacheScope) {
  const QString normalized = languageCode.trimmed().toLower();
  if (!isSupportedLanguage(normalized)) {
    throw protocol::ArgumentError("languageCode", "Unsupported language code.", languageCode.toStdString());
  }
  const QString url = serverUrl.trimmed();
  // Without a server URL the current scope stays and the cacheScope argument is ignored.
  const QString scope = url.isEmpty() ? scope_ : cacheScope.trimmed();
  if (scope.isEmpty()) {
    throw protocol::ArgumentError("cacheScope", "A server URL needs its cache scope.", cacheScope.toStdString());
  }
  initialize();
  // Compared before the assignments below; choosing the same language and scope again raises no
  // signal.
  const bool notify = normalized != language_ || scope != scope_;
  scope_ = scope;
  language_ = normalized;
  activate(notify);
  if (url.isEmpty()) return finishedFuture();
  return synchronize(url, scope);
}

std::optional<QUrl> ApplicationLocalizationController::localizationEndpoint(const QString& serverUrl,
                                                                            const QString& language) {
  const QUrl server(serverUrl.trimmed(), QUrl::StrictMode);
  if (!server.isValid() || server.host().isEmpty()) return std::nullopt;
  QUrl endpoint;
  endpoint.setScheme(server.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http"));
  endpoint.setHost(server.host());
  // port() is -1 when the URL names none, and setPort(-1) keeps it unset, so the scheme's default
  // applies. A wss server on port 8443 gives an https endpoint on 8443.
  endpoint.setPort(server.port());
  endpoint.setPath(QStringLiteral("/api/localization"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("language"), language);
  endpoint.setQuery(query);
  return endpoint;
}

QFuture<void> ApplicationLocalizationController::synchronize(const QString& serverUrl, const QString& cacheScope) {
  // Copied because language_ may change while the request runs; the reply must be stored under the
  // language it was asked for.
  const QString language = language_;
  const auto endpoint = localizationEndpoint(serverUrl, language);
  if (!endpoint || disposed_) return finishedFuture();
  const QString key = cacheScope + QLatin1Char('|') + language + QLatin1Char('|') + endpoint->toString();
  if (const auto running = synchronizations_.find(key); running != synchronizations_.end()) {
    return running->future;
  }
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  const quint64 id = ++nextSynchronizationId_;
  // Entered before fetch starts, so that a second call with the same key finds this future and the
  // completion below finds its entry.
  synchronizations_.insert(key, {id, promise->future()});
  const QFuture<void> future = promise->future();
  fetch(*endpoint, cacheScope, language, [this, key, id, promise] {
    // The id makes sure a completion removes only its own entry, not a later one under the same
    // key. The entry goes before the promise finishes, so whoever reacts to the end can start a
    // new request.
    if (const auto running = synchronizations_.find(key); running != synchronizations_.end() && running->id == id) {
      synchronizations_.erase(running);
    }
    promise->finish();
  });
  return future;
}

void ApplicationLocalizationController::fetch(const QUrl& endpoint, const QString& scope, const QString& language,
                                              std::function<void()> done) {
  QNetworkRequest request(endpoint);
  request.setRawHeader("accept", "application/json");
  if (const auto* scopeTexts = serverTexts_.find(scope)) {
    // Sent only when texts for this scope and language are held, as an unchanged answer carries no
    // texts and relies on those.
    if (const auto* stored = scopeTexts->find(language); stored != nullptr && !stored->etag.isEmpty()) {
      request.setRawHeader("if-none-match", stored->etag.toUtf8());
    }
  }
  applyTrustedAuthority(request);
  QNetworkReply* reply = network_->get(request);
  runningReplies_.insert(reply);
  // The reply is the timer's context, so deleting it cancels the timeout. An abort makes the reply
  // emit finished, and a timeout thus takes the same path as other failures.
  QTimer::singleShot(options_.requestTimeout, reply, [reply] { reply->abort(); });
  connect(reply, &QNetworkReply::finished, this, [this, reply, scope, language, done = std::move(done)] {
    runningReplies_.remove(reply);
    reply->deleteLater();
    try {
      storeFetchedTexts(reply, scope, language);
    } catch (const std::exception& error) {
      // A failed fetch leaves the texts in use as they were.
      qDebug().noquote() << "Localization sync failed:" << error.what();
    }
    // Outside the try block so that it runs after a failure as well; the promise would otherwise
    // stay unfinished and callers would wait forever.
    done();
  });
}

void ApplicationLocalizationController::storeFetchedTexts(QNetworkReply* reply, const QString& scope,
                                                          const QString& language) {
  if (disposed_ || reply->error() != QNetworkReply::NoError) return;
  // A 304 answer to the etag stops here and the stored texts stay in use.
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
  auto texts = decodeServerTexts(reply->readAll(), language);
  if (!texts || texts->isEmpty()) return;
  auto& stored = serverTexts_[scope][language];
  stored.texts = std::move(*texts);
  if (const QString etag = QString::fromUtf8(reply->rawHeader("etag")).trimmed(); !etag.isEmpty()) {
    stored.etag = etag;
  }
  writeTextCache();
  // The user may have switched language or server during the fetch; the texts are then kept for
  // later without touching what is shown.
  if (scope == scope_ && language == language_) activate(true);
}

QString ApplicationLocalizationController::textCacheDirectory() const {
  if (options_.cacheDirectory) return *options_.cacheDirectory;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ApplicationLocalizationController::writeTextCache() const {
  const QString directory = textCacheDirectory();
  if (directory.isEmpty() || !QDir().mkpath(directory)) {
    throw std::runtime_error("No folder for the text cache.");
  }
  const QString path = QDir(directory).filePath(textCacheFileName);
  // Written beside the cache and renamed over it: a crash at any moment leaves the old cache
  // or the new one, never none.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("The text cache could not be opened for writing.");
  const QByteArray content = encodeTextCache(serverTexts_);
  // Leaving by an exception before commit makes QSaveFile discard its temporary file, so the
  // existing cache survives a short write.
  if (file.write(content) != content.size()) throw std::runtime_error("The text cache could not be written.");
  flushToDisk(file);
  if (!file.commit()) throw std::runtime_error("The text cache could not be replaced.");
}

// Tries a whole entry first, then the templates, then keeps the text. The French spacing is
// applied in each of these cases, even to a text that nothing translates.
QString ApplicationLocalizationController::translate(const QString& text) const {
  if (language_ == QLatin1String("en") || text.isEmpty()) return text;
  if (const auto* exact = activeTexts_->find(text)) return withLanguageSpacing(*exact, language_);
  // Compiled on first need, so texts found as whole entries never pay for it; activate clears the
  // result.
  if (!templates_) templates_ = compileTextTemplates(*activeTexts_, language_);
  // A refusal's reason is one text of the system's own, looked up once more.
  const auto reason = [this](const QString& value) {
    if (const auto* exact = activeTexts_->find(value)) return *exact;
    // No reason callback is passed on here, which limits the nested lookup to one level.
    return applyTextTemplates(*templates_, value).value_or(value);
  };
  return withLanguageSpacing(applyTextTemplates(*templates_, text, reason).value_or(text), language_);
}

// Unlike translate, a text without an entry comes back untouched, without the language's spacing.
QString ApplicationLocalizationController::translateExactly(const QString& text) const {
  if (language_ == QLatin1String("en") || text.isEmpty()) return text;
  const auto* exact = activeTexts_->find(text);
  return exact != nullptr ? withLanguageSpacing(*exact, language_) : text;
}

// May be called ahead of destruction; the destructor's own call then does nothing. The flag is set
// first so that replies finishing during the aborts below store nothing and no further
// textsChanged is emitted.
void ApplicationLocalizationController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // A newer controller may have taken over already, and must stay registered when an older one
  // goes.
  if (CurrentLocalization::instance().controller() == this) CurrentLocalization::instance().setController(nullptr);
  // Iterates over a copy because abort emits finished, whose handler removes the reply from
  // runningReplies_. That handler also finishes the promises, so callers still waiting are
  // released.
  const auto running = runningReplies_;
  for (auto* reply : running) reply->abort();
  network_->deleteLater();
  network_ = nullptr;
}

void ApplicationLocalizationController::reportLoadFailure(const QString& context, const QString& details) {
  qWarning().noquote() << "Error" << context << ":" << details;
  Q_EMIT loadFailed(context, details);
}

// Looks up the controller on each call, so a replaced or disposed one is never used.
QString appTr(const QString& text) {
  const auto* controller = ApplicationLocalizationController::current();
  return controller != nullptr ? controller->translate(text) : text;
}

QString appTrExactly(const QString& text) {
  const auto* controller = ApplicationLocalizationController::current();
  return controller != nullptr ? controller->translateExactly(text) : text;
}

}  // namespace zelk::online
