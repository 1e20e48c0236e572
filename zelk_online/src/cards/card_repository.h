#pragma once

#include "card_catalog_errors.h"
#include "tidewake_card.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace zelk::online::cards {

struct CardRepositorySettings {
  // Where the cache files live; empty means the platform's application-support folder.
  QString cacheFolder;
  // The network the downloads use; none means one of the repository's own.
  QNetworkAccessManager* network = nullptr;
  // Where a failure answered from the cache is reported; none means the debug log.
  CardCatalogErrorReporter reportError;
  // The trust the downloads use; none means that of every client connection.
  std::optional<QSslConfiguration> tls;
  std::chrono::milliseconds requestTimeout{15000};
};

// The card catalogue of the game server the program talks to, in one language
// at a time: downloaded with an entity tag, verified, cached in one SQLite file
// per server scope, and kept in memory per scope and language. Screens read
// activeCards() without waiting and listen to catalogRevisionChanged.
//
// The program has one repository (shared()); tests make their own. Everything
// runs on the thread that owns the repository, the downloads without blocking it.
class CardRepository : public QObject {
  Q_OBJECT
  Q_PROPERTY(int catalogRevision READ catalogRevision NOTIFY catalogRevisionChanged)

 public:
  explicit CardRepository(CardRepositorySettings settings = {}, QObject* parent = nullptr);
  ~CardRepository() override;

  // The process-wide catalogue, made on first use with the default settings.
  static CardRepository& shared();

  // Points the catalogue at a game server, caching under the server's cache
  // scope, then synchronises the active language (English until another is set).
  QFuture<void> configureOnlineCatalog(const QString& serverUrl);
  // The same with the cache scope given: a scope name (lower-case letters,
  // digits and "_"); anything else is refused with protocol::ArgumentError.
  QFuture<void> configureOnlineCatalog(const QString& serverUrl, const QString& cacheScope);
  // Makes the language active (from memory or the cache at once) and then
  // synchronises it with the server. A malformed code fails with
  // protocol::ArgumentError "languageCode" and changes nothing.
  QFuture<void> setLanguage(const QString& languageCode);
  // Fetches the French catalogue into memory ahead of use.
  QFuture<void> prefetchLanguage();
  // The active catalogue, loaded first when there is none (or always with forceReload).
  QFuture<TidewakeCardList> loadAllCards(bool forceReload = false);

  // The active catalogue, or an empty list.
  [[nodiscard]] TidewakeCardList activeCards() const;
  [[nodiscard]] int catalogRevision() const { return catalogRevision_; }
  [[nodiscard]] QString serverUrl() const { return serverUrl_; }
  [[nodiscard]] QString activeScope() const { return activeScope_; }
  [[nodiscard]] QString activeLanguage() const { return QString::fromStdString(activeLanguage_); }

  void setErrorReporter(CardCatalogErrorReporter reporter);

  // Trimmed and lower-cased; throws protocol::ArgumentError "languageCode".
  [[nodiscard]] static std::string normalizeLanguage(const QString& languageCode);
  // The catalogue resource of a game server: https for wss, http otherwise,
  // the server's host, port and user information kept.
  [[nodiscard]] static QUrl catalogRequestUrl(const QString& serverUrl, const std::string& languageCode);

 Q_SIGNALS:
  void catalogRevisionChanged(int revision);

 private:
  using CardsDone = std::function<void(TidewakeCardList cards, std::exception_ptr error)>;
  struct Synchronization;
  struct CatalogRequest;

  static std::string catalogKey(const QString& scope, const std::string& language);
  void installActiveCatalog(const QString& scope, const std::string& language, const TidewakeCardList& cards,
                            bool force = false);
  void synchronizeLanguage(const std::string& language, const QString& scope, const QString& serverUrl,
                           CardsDone done);
  void synchronizeOnlineCatalog(const std::string& language, const QString& scope, const QString& serverUrl,
                                CardsDone done);
  void requestCatalog(const std::shared_ptr<CatalogRequest>& request);
  void answerFromCache(const std::shared_ptr<CatalogRequest>& request, std::exception_ptr failure);
  void loadAllCardsCacheOnly(const std::string& language, const QString& scope, const QString& serverUrl, CardsDone done);
  TidewakeCardList loadCachedCards(const std::string& language, const QString& scope) const;
  QNetworkAccessManager& network();

  CardRepositorySettings settings_;
  QPointer<QNetworkAccessManager> ownNetwork_;

  QString serverUrl_;
  QString activeScope_ = QStringLiteral("local");
  std::string activeLanguage_ = "en";
  TidewakeCardList activeCatalog_;
  std::map<std::string, TidewakeCardList> catalogs_;
  std::map<std::string, std::shared_ptr<Synchronization>> synchronizations_;
  int catalogRevision_ = 0;
};

}  // namespace zelk::online::cards
