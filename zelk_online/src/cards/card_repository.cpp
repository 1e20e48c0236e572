/*
 * Serves card lists from memory, from the SQLite cache or from the game server, and publishes the
 * active one. Requests for the same scope and language share one synchronisation, which opens the
 * cache, asks the server with the stored entity tag, verifies the answer and stores it before
 * handing it on. When a step after opening the cache fails, the cached rows are tried as the
 * answer. Outcomes travel through CardsDone callbacks that finish the promises, and
 * installActiveCatalog drops a result whose scope or language is no longer active.
 */
#include "card_repository.h"

#include "card_catalog_cache.h"
#include "card_catalog_snapshot.h"
#include "json_errors.h"
#include "online/online_channel.h"
#include "online/online_server_defaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace zelk::online::cards {
namespace {

using detail::CachedCatalogState;
using detail::CardCatalogCacheDatabase;

constexpr std::string_view usingCacheContext = "while refreshing the PostgreSQL card catalog; using cache";

// The list is immutable and shared, so holders can keep it while a newer one takes its place. The
// result is never null, even for no cards.
TidewakeCardList makeList(std::vector<TidewakeCardPtr> cards) {
  return std::make_shared<const std::vector<TidewakeCardPtr>>(std::move(cards));
}

// Shared, because the promise is captured by callbacks kept in a std::function, which must be
// copyable, while QPromise can only be moved.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

// The exception alone does not end the future; finish() does.
template <typename T>
void fail(QPromise<T>& promise, std::exception_ptr error) {
  promise.setException(std::move(error));
  promise.finish();
}

QFuture<void> failedFuture(std::exception_ptr error) {
  auto promise = startedPromise<void>();
  fail(*promise, std::move(error));
  return promise->future();
}

QFuture<void> finishedFuture() {
  auto promise = startedPromise<void>();
  promise->finish();
  return promise->future();
}

QFuture<TidewakeCardList> finishedFuture(TidewakeCardList cards) {
  auto promise = startedPromise<TidewakeCardList>();
  promise->addResult(std::move(cards));
  promise->finish();
  return promise->future();
}

// The empty scope is refused too, as the pattern needs at least one character. "eu_1" passes, "EU"
// and "a/b" do not.
bool isCacheScope(const QString& scope) {
  // The scope becomes part of a file name: only the characters a scope name is made of.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+")));
  return pattern.match(scope).hasMatch();
}

}  // namespace

// No error gives the empty text. The pointer hides its type, so the exception is rethrown to read
// its message.
std::string describeCardCatalogError(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "Unknown failure.";
  }
}

// The callers waiting for one running synchronisation. Its address also tells the run apart from a
// later one under the same key.
struct CardRepository::Synchronization {
  std::vector<CardsDone> waiters;
};

CardRepository::CardRepository(CardRepositorySettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  if (settings_.cacheFolder.isEmpty()) {
    settings_.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  }
  if (!settings_.tls) settings_.tls = onlineSslConfiguration();
}

CardRepository::~CardRepository() = default;

// The application object becomes the parent and deletes the repository, so the first call belongs
// after that object has been made.
CardRepository& CardRepository::shared() {
  static auto* repository = new CardRepository({}, QCoreApplication::instance());
  return *repository;
}

void CardRepository::setErrorReporter(CardCatalogErrorReporter reporter) { settings_.reportError = std::move(reporter); }

// Callers can dereference the result at once: before anything is loaded they get one shared empty
// list instead of null.
TidewakeCardList CardRepository::activeCards() const {
  static const TidewakeCardList none = makeList({});
  return activeCatalog_ ? activeCatalog_ : none;
}

// " FR " becomes "fr" and "pt-BR" becomes "pt-br"; "e" and "en_US" are refused. The error carries
// the text as it was given.
std::string CardRepository::normalizeLanguage(const QString& languageCode) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2,3}(?:-[A-Za-z0-9]{2,8})?")));
  const auto normalized = languageCode.trimmed().toLower();
  if (!pattern.match(normalized).hasMatch()) {
    throw protocol::ArgumentError("languageCode",
                                  "Invalid argument (languageCode): \"" + languageCode.toStdString() + "\"",
                                  languageCode.toStdString());
  }
  return normalized.toStdString();
}

// A server without a port reports -1, which setPort takes as "none", so the default of the chosen
// scheme applies. Any path or query of the server URL is dropped.
QUrl CardRepository::catalogRequestUrl(const QString& serverUrl, const std::string& languageCode) {
  const QUrl server(serverUrl);
  QUrl url;
  url.setScheme(server.scheme().compare(QStringLiteral("wss"), Qt::CaseInsensitive) == 0 ? QStringLiteral("https")
                                                                                         : QStringLiteral("http"));
  url.setUserInfo(server.userInfo());
  url.setHost(server.host());
  url.setPort(server.port());
  url.setPath(QStringLiteral("/api/cards/catalog"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("language"), QString::fromStdString(languageCode));
  url.setQuery(query);
  return url;
}

// Neither a checked scope nor a normalised language can contain "|", so two different pairs cannot
// form the same key.
std::string CardRepository::catalogKey(const QString& scope, const std::string& language) {
  return scope.toStdString() + "|" + language;
}

void CardRepository::installActiveCatalog(const QString& scope, const std::string& language,
                                          const TidewakeCardList& cards, bool force) {
  // An answer may arrive after the player has moved on. If "fr" finishes while "en" is active, its
  // list stays in catalogs_ but is not shown.
  if (scope != activeScope_ || language != activeLanguage_) return;
  if (!cards || cards->empty()) return;
  // Waiters of one synchronisation hand in the same list, so without force only the first of them
  // raises the revision.
  if (!force && cards == activeCatalog_) return;
  // The list and the revision are set before the signal, so a slot that reads activeCards() sees
  // the new cards.
  activeCatalog_ = cards;
  ++catalogRevision_;
  Q_EMIT catalogRevisionChanged(catalogRevision_);
}

QFuture<void> CardRepository::configureOnlineCatalog(const QString& serverUrl) {
  const auto trimmed = serverUrl.trimmed();
  return configureOnlineCatalog(trimmed, onlineCacheScopeForServerUrl(trimmed));
}

QFuture<void> CardRepository::configureOnlineCatalog(const QString& serverUrl, const QString& cacheScope) {
  // Checked before any member changes, so a refused scope leaves the current server and catalogue
  // as they were.
  if (!isCacheScope(cacheScope)) {
    return failedFuture(std::make_exception_ptr(protocol::ArgumentError(
        "cacheScope", "Invalid argument (cacheScope): \"" + cacheScope.toStdString() + "\"", cacheScope.toStdString())));
  }
  // Cards of the old scope must not stay active under the new one. Without a list in memory the
  // active catalogue is null until the cache or the server fills it.
  if (cacheScope != activeScope_) {
    activeScope_ = cacheScope;
    const auto memory = catalogs_.find(catalogKey(activeScope_, activeLanguage_));
    activeCatalog_ = memory != catalogs_.end() ? memory->second : nullptr;
  }
  serverUrl_ = serverUrl.trimmed();
  // The language the player reads stays: a server met again (after it restarted, say)
  // refreshes the rows of that language, and keeps them when the refresh fails.
  return setLanguage(QString::fromStdString(activeLanguage_));
}

QFuture<void> CardRepository::setLanguage(const QString& languageCode) {
  std::string language;
  try {
    // Normalised before any member is touched, so a malformed code leaves the active language
    // alone.
    language = normalizeLanguage(languageCode);
  } catch (...) {
    return failedFuture(std::current_exception());
  }
  // Must be read before the next line overwrites the old language.
  const bool changed = language != activeLanguage_;
  activeLanguage_ = language;
  // Local copies, because installing a list below emits a signal, and a slot may change the server
  // or scope before the synchronisation starts.
  const auto serverUrl = serverUrl_;
  const auto scope = activeScope_;
  const auto key = catalogKey(scope, language);

  // Memory comes before the file. Either way the cards are shown at once, and the download below
  // may replace them.
  if (const auto memory = catalogs_.find(key); memory != catalogs_.end()) {
    installActiveCatalog(scope, language, memory->second, changed);
  } else if (auto cached = loadCachedCards(language, scope); !cached->empty()) {
    catalogs_[key] = cached;
    installActiveCatalog(scope, language, cached, true);
  }
  // Without a server the call succeeds with whatever memory or the cache gave, even if that was
  // nothing.
  if (serverUrl.isEmpty()) return finishedFuture();

  auto promise = startedPromise<void>();
  // An error arrives here only when the cache could not answer either. A "not modified" answer
  // also brings a newly made list, so it raises the revision as well.
  synchronizeLanguage(language, scope, serverUrl, [this, promise, scope, language](auto cards, auto error) {
    if (error) return fail(*promise, error);
    installActiveCatalog(scope, language, cards);
    promise->finish();
  });
  return promise->future();
}

QFuture<void> CardRepository::prefetchLanguage() {
  const auto language = normalizeLanguage(QStringLiteral("fr"));
  if (serverUrl_.isEmpty()) return finishedFuture();
  const auto scope = activeScope_;
  auto promise = startedPromise<void>();
  // The synchronisation itself puts the cards into catalogs_; this install takes effect only if
  // the language has become active in the meantime.
  synchronizeLanguage(language, scope, serverUrl_, [this, promise, scope, language](auto cards, auto error) {
    if (error) return fail(*promise, error);
    installActiveCatalog(scope, language, cards);
    promise->finish();
  });
  return promise->future();
}

QFuture<TidewakeCardList> CardRepository::loadAllCards(bool forceReload) {
  const auto language = activeLanguage_;
  const auto scope = activeScope_;
  const auto serverUrl = serverUrl_;
  // With forceReload both this shortcut and the one through catalogs_ are skipped.
  if (!forceReload && activeCatalog_) return finishedFuture(activeCatalog_);

  const auto key = catalogKey(scope, language);
  if (const auto memory = catalogs_.find(key); !forceReload && memory != catalogs_.end()) {
    installActiveCatalog(scope, language, memory->second);
    return finishedFuture(memory->second);
  }

  auto promise = startedPromise<TidewakeCardList>();
  auto obtained = [this, promise, scope, language](TidewakeCardList cards, std::exception_ptr error) {
    if (error) return fail(*promise, error);
    installActiveCatalog(scope, language, cards);
    TidewakeCardList result = cards;
    // The scope or language changed during the wait, so the caller gets the cards that are active
    // now. If "fr" was asked for and "en" is active again, the "en" list is returned. The fetched
    // cards are the answer only when there is no other list.
    if (activeScope_ != scope || activeLanguage_ != language) {
      if (const auto now = catalogs_.find(catalogKey(activeScope_, activeLanguage_)); now != catalogs_.end()) {
        result = now->second;
      } else if (activeCatalog_) {
        result = activeCatalog_;
      }
    }
    promise->addResult(result);
    promise->finish();
  };
  if (serverUrl.isEmpty()) {
    loadAllCardsCacheOnly(language, scope, serverUrl, std::move(obtained));
  } else {
    synchronizeLanguage(language, scope, serverUrl, std::move(obtained));
  }
  return promise->future();
}

// This method and synchronizeOnlineCatalog hand over to each other on opposite conditions, one
// with a server URL and one without, so they cannot call each other in a circle.
void CardRepository::loadAllCardsCacheOnly(const std::string& language, const QString& scope,
                                           const QString& serverUrl, CardsDone done) {
  if (!serverUrl.isEmpty()) return synchronizeLanguage(language, scope, serverUrl, std::move(done));
  auto cached = loadCachedCards(language, scope);
  // An empty cache is an error here and not an empty list, so no empty list enters catalogs_ from
  // this path.
  if (cached->empty()) {
    return done(nullptr, std::make_exception_ptr(
                             CardCatalogStateError("The PostgreSQL card catalog has not been synchronized yet.")));
  }
  catalogs_[catalogKey(scope, language)] = cached;
  done(cached, nullptr);
}

TidewakeCardList CardRepository::loadCachedCards(const std::string& language, const QString& scope) const {
  return makeList(detail::loadCachedCards(settings_.cacheFolder, scope, language, settings_.reportError));
}

void CardRepository::synchronizeLanguage(const std::string& language, const QString& scope, const QString& serverUrl,
                                         CardsDone done) {
  const auto key = catalogKey(scope, language);
  // A later caller joins the running download and gets its outcome, also when it asked with
  // forceReload.
  if (const auto running = synchronizations_.find(key); running != synchronizations_.end()) {
    running->second->waiters.push_back(std::move(done));
    return;
  }
  auto synchronization = std::make_shared<Synchronization>();
  synchronization->waiters.push_back(std::move(done));
  // Registered before the start, because the synchronisation can finish within the call, for
  // example when the cache does not open. Registered afterwards, the entry would never be erased
  // and later callers would wait for good.
  synchronizations_[key] = synchronization;
  synchronizeOnlineCatalog(language, scope, serverUrl, [this, key, synchronization](auto cards, auto error) {
    // Memory is filled and the entry erased before the waiters run. A waiter that asks again then
    // finds the new cards or starts a new run, and cannot append to the vector being walked here.
    if (!error) catalogs_[key] = cards;
    if (const auto entry = synchronizations_.find(key);
        entry != synchronizations_.end() && entry->second == synchronization) {
      synchronizations_.erase(entry);
    }
    for (auto& waiter : synchronization->waiters) waiter(cards, error);
  });
}

// The repository's own manager is its child and is made on first need. A manager from the settings
// is used but not owned.
QNetworkAccessManager& CardRepository::network() {
  if (settings_.network != nullptr) return *settings_.network;
  if (!ownNetwork_) ownNetwork_ = new QNetworkAccessManager(this);
  return *ownNetwork_;
}

// One online synchronisation. The cache connection stays open while the answer
// is awaited and is closed before the outcome is handed on, whatever it is.
struct CardRepository::CatalogRequest {
  std::string language;
  QUrl url;
  // Can be null after a failed replacement, because the handle is moved out of the request first;
  // answerFromCache checks for that.
  std::unique_ptr<detail::CardCatalogCacheDatabase> database;
  // Holds the digest sent as the entity tag; empty means that the whole catalogue is asked for.
  std::optional<CachedCatalogState> state;
  // A cache found damaged on a "not modified" answer is replaced and asked for again, once.
  bool repeated = false;
  CardsDone done;

  void finish(TidewakeCardList cards, std::exception_ptr error) {
    // A waiter called by done may start another synchronisation at once, so this connection has to
    // be gone by then.
    database.reset();
    done(std::move(cards), std::move(error));
  }
};

void CardRepository::synchronizeOnlineCatalog(const std::string& language, const QString& scope,
                                              const QString& serverUrl, CardsDone done) {
  if (serverUrl.isEmpty()) return loadAllCardsCacheOnly(language, scope, serverUrl, std::move(done));

  auto request = std::make_shared<CatalogRequest>();
  request->language = language;
  request->url = catalogRequestUrl(serverUrl, language);
  request->done = std::move(done);
  // Without an open cache there is neither a fallback nor a place to store the answer, so this
  // failure is final and no request is sent.
  try {
    request->database = detail::openCacheDatabase(settings_.cacheFolder, scope, settings_.reportError);
  } catch (...) {
    return request->finish(nullptr, std::current_exception());
  }
  try {
    // Damage leads to a new file and an empty state, so the full catalogue is fetched. Any other
    // read failure skips the download and goes straight to the cached rows.
    request->state = request->database->readCachedState(language);
  } catch (const detail::CardCatalogCacheDamage&) {
    try {
      request->database =
          detail::replaceDamagedCache(std::move(request->database), std::current_exception(), settings_.reportError);
    } catch (...) {
      return request->finish(nullptr, std::current_exception());
    }
  } catch (...) {
    return answerFromCache(request, std::current_exception());
  }
  requestCatalog(request);
}

// Turns a failure into a success when cached rows exist. The caller then sees no error, which is
// why the failure is reported here.
void CardRepository::answerFromCache(const std::shared_ptr<CatalogRequest>& request, std::exception_ptr failure) {
  if (!request->database) return request->finish(nullptr, failure);
  std::vector<TidewakeCardPtr> cached;
  try {
    cached = request->database->loadCardsFromDatabase(request->language);
  } catch (const detail::CardCatalogCacheDamage&) {
    // Nothing in the file can be trusted, so there is nothing to answer with.
    try {
      request->database =
          detail::replaceDamagedCache(std::move(request->database), std::current_exception(), settings_.reportError);
    } catch (...) {
      return request->finish(nullptr, std::current_exception());
    }
  } catch (...) {
    return request->finish(nullptr, std::current_exception());
  }
  // With nothing cached, the caller gets the failure that led here. This also covers a cache just
  // replaced because of damage, which left no rows to load.
  if (cached.empty()) return request->finish(nullptr, failure);
  if (settings_.reportError) {
    settings_.reportError(failure, usingCacheContext);
  } else {
    qWarning().noquote() << QString::fromUtf8(usingCacheContext.data(), usingCacheContext.size()) << ":"
                         << QString::fromStdString(describeCardCatalogError(failure));
  }
  request->finish(makeList(std::move(cached)), nullptr);
}

void CardRepository::requestCatalog(const std::shared_ptr<CatalogRequest>& request) {
  QNetworkRequest get(request->url);
  get.setRawHeader("accept", "application/json");
  if (request->state) {
    // The entity tag is the content digest in double quotes, as HTTP writes a strong tag.
    get.setRawHeader("if-none-match", QByteArray("\"") + request->state->contentSha256.c_str() + "\"");
  }
  // Keeps a cache set on the network manager from answering, so that a 304 reaches the handler
  // below.
  get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (settings_.tls) get.setSslConfiguration(*settings_.tls);

  auto* reply = network().get(get);
  // A child of the reply, so it is deleted together with it. It runs once and limits the whole
  // download, not the pause between two pieces.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  // An aborted reply looks like any other cancelled one, so the flag records why. It is set before
  // abort(), which can emit finished at once.
  auto timedOut = std::make_shared<bool>(false);
  connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    reply->abort();
  });
  deadline->start(settings_.requestTimeout);

  const auto timeout = settings_.requestTimeout;
  // The copied pointer keeps the request alive until the answer comes. With the repository as
  // context object, the handler is not called once the repository is gone.
  connect(reply, &QNetworkReply::finished, this, [=, this] {
    reply->deleteLater();
    deadline->stop();
    const auto urlText = request->url.toString().toStdString();
    try {
      // Checked before the status, because an aborted download may have none and would then be
      // reported as a plain connection failure. A limit of 15000 ms reads as "15 seconds", 1500 ms
      // as "1.5 seconds".
      if (*timedOut) {
        throw CardCatalogTransportError(
            "Card catalog download timed out after " +
                QString::number(static_cast<double>(timeout.count()) / 1000.0).toStdString() + " seconds.",
            urlText);
      }
      const auto statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (!statusAttribute.isValid()) {
        throw CardCatalogTransportError("Card catalog download failed: " + reply->errorString().toStdString(), urlText);
      }
      const int status = statusAttribute.toInt();
      if (status == 304) {
        // Nothing was offered for comparison, so "not modified" has no rows to refer to.
        if (!request->state) throw CardCatalogHttpError(status, urlText);
        std::vector<TidewakeCardPtr> cards;
        try {
          cards = request->database->loadCardsFromDatabase(request->state->languageCode);
        } catch (const detail::CardCatalogCacheDamage&) {
          if (request->repeated) throw;
          request->database =
              detail::replaceDamagedCache(std::move(request->database), std::current_exception(), settings_.reportError);
          // Without the state the repeat carries no entity tag, so another 304 ends as an HTTP
          // error above and not in a further round.
          request->state.reset();
          request->repeated = true;
          return requestCatalog(request);
        }
        if (cards.empty()) throw CardCatalogStateError("The local card cache is incomplete.");
        return request->finish(makeList(std::move(cards)), nullptr);
      }
      if (status != 200) throw CardCatalogHttpError(status, urlText);
      // A transfer can break off after the status 200 has arrived, so the status alone does not
      // prove a complete body.
      if (reply->error() != QNetworkReply::NoError) {
        throw CardCatalogTransportError("Card catalog download failed: " + reply->errorString().toStdString(), urlText);
      }
      const auto body = decodeCardCatalogBody(reply->readAll(), reply->rawHeader("content-type"));
      // Parsed and verified before the cache is written, so a refused document leaves the stored
      // rows untouched.
      auto snapshot = detail::parseSnapshot(body);
      try {
        // Damage found while writing is met by a new file and one more attempt. If that fails too,
        // the downloaded cards are not handed out and the outer handler takes over.
        request->database->replaceCachedCatalog(snapshot, QDateTime::currentDateTimeUtc());
      } catch (const detail::CardCatalogCacheDamage&) {
        request->database =
            detail::replaceDamagedCache(std::move(request->database), std::current_exception(), settings_.reportError);
        request->database->replaceCachedCatalog(snapshot, QDateTime::currentDateTimeUtc());
      }
      request->finish(makeList(std::move(snapshot.cards)), nullptr);
    } catch (...) {
      // Every failure thrown above ends here, since an exception must not leave a slot called by
      // Qt's event loop.
      answerFromCache(request, std::current_exception());
    }
  });
}

}  // namespace zelk::online::cards
