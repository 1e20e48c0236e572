#pragma once

#include "card_catalog_errors.h"
#include "card_catalog_snapshot.h"
#include "tidewake_card.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace zelk::online::cards::detail {

// What the cache knows of one language's catalogue.
struct CachedCatalogState {
  std::string languageCode;
  std::string contentSha256;
};

// "card_catalog_<scope>.sqlite".
[[nodiscard]] QString cardCatalogCacheFileName(const QString& scope);

// The cache file is corrupt, not a database, or of another schema. The file
// only holds what the server serves, so it is moved aside and built anew.
class CardCatalogCacheDamage : public CardCatalogCacheError {
 public:
  using CardCatalogCacheError::CardCatalogCacheError;
};

// One open connection to a server scope's cache file. Several may be open on
// one file at once (write-ahead journal); each is closed when destroyed. Every
// statement runs on the thread that opened the connection.
class CardCatalogCacheDatabase {
 public:
  ~CardCatalogCacheDatabase();
  CardCatalogCacheDatabase(const CardCatalogCacheDatabase&) = delete;
  CardCatalogCacheDatabase& operator=(const CardCatalogCacheDatabase&) = delete;

  [[nodiscard]] std::optional<CachedCatalogState> readCachedState(const std::string& languageCode);
  // The cards of one language in document order; throws on a row that does not read.
  [[nodiscard]] std::vector<TidewakeCardPtr> loadCardsFromDatabase(const std::string& languageCode);
  // Replaces the state and every card of the document's language in one
  // transaction; on any failure the previous rows stay as they were.
  void replaceCachedCatalog(const CardCatalogSnapshot& snapshot, const QDateTime& writtenAtUtc);

  [[nodiscard]] QSqlDatabase& connection() { return database_; }
  [[nodiscard]] const QString& folder() const { return folder_; }
  [[nodiscard]] const QString& scope() const { return scope_; }

 private:
  friend std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope,
                                                                     const CardCatalogErrorReporter& report);
  friend std::unique_ptr<CardCatalogCacheDatabase> replaceDamagedCache(std::unique_ptr<CardCatalogCacheDatabase> damaged,
                                                                       const std::exception_ptr& damage,
                                                                       const CardCatalogErrorReporter& report);
  CardCatalogCacheDatabase(QString connectionName, QString folder, QString scope);
  // A connection of its own name, not opened yet.
  static std::unique_ptr<CardCatalogCacheDatabase> connection(const QString& folder, const QString& scope);
  void setUp();

  QString connectionName_;
  QString folder_;
  QString scope_;
  QSqlDatabase database_;
};

// Opens (creating the folder and the file when missing) the scope's cache and
// sets up its tables. A file found damaged is moved aside, reported and
// replaced by a new one. Throws CardCatalogCacheError.
[[nodiscard]] std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope,
                                                                          const CardCatalogErrorReporter& report = {});

// For damage found after the open: closes the cache, moves its file aside,
// reports the damage and opens a new, empty cache in its place.
[[nodiscard]] std::unique_ptr<CardCatalogCacheDatabase> replaceDamagedCache(
    std::unique_ptr<CardCatalogCacheDatabase> damaged, const std::exception_ptr& damage,
    const CardCatalogErrorReporter& report);

// The cached cards of one language, or an empty list when the file cannot be
// opened or read (a damaged file is replaced on the way).
[[nodiscard]] std::vector<TidewakeCardPtr> loadCachedCards(const QString& folder, const QString& scope,
                                                           const std::string& languageCode,
                                                           const CardCatalogErrorReporter& report = {});

}  // namespace zelk::online::cards::detail
