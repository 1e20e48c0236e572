#pragma once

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

 private:
  friend std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope);
  explicit CardCatalogCacheDatabase(QString connectionName);

  QString connectionName_;
  QSqlDatabase database_;
};

// Opens (creating the folder and the file when missing) the scope's cache and
// sets up its tables. Throws CardCatalogCacheError.
[[nodiscard]] std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope);

// The cached cards of one language, or an empty list when the file cannot be
// opened or read.
[[nodiscard]] std::vector<TidewakeCardPtr> loadCachedCards(const QString& folder, const QString& scope,
                                                                  const std::string& languageCode);

}  // namespace zelk::online::cards::detail
