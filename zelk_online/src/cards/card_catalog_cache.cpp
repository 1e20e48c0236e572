#include "card_catalog_cache.h"

#include "card_catalog_errors.h"
#include "catalog_canonical_json.h"
#include "json_errors.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace zelk::online::cards::detail {
namespace {

constexpr const char* setUpStatements[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA foreign_keys=ON",
    "CREATE TABLE IF NOT EXISTS catalog_state (\n"
    "  language_code TEXT PRIMARY KEY,\n"
    "  release_id TEXT NOT NULL,\n"
    "  release_sequence INTEGER NOT NULL,\n"
    "  source_sha256 TEXT NOT NULL,\n"
    "  content_sha256 TEXT NOT NULL,\n"
    "  updated_at_utc TEXT NOT NULL\n"
    ")",
    "CREATE TABLE IF NOT EXISTS catalog_cards (\n"
    "  language_code TEXT NOT NULL,\n"
    "  card_id TEXT NOT NULL,\n"
    "  ordinal INTEGER NOT NULL,\n"
    "  card_json TEXT NOT NULL,\n"
    "  PRIMARY KEY (language_code, card_id),\n"
    "  UNIQUE (language_code, ordinal),\n"
    "  FOREIGN KEY (language_code) REFERENCES catalog_state(language_code)\n"
    "  ON DELETE CASCADE\n"
    ")",
};

constexpr const char* selectStateStatement =
    "SELECT language_code, release_id, content_sha256 FROM catalog_state WHERE language_code=?";

constexpr const char* upsertStateStatement =
    "INSERT INTO catalog_state(\n"
    "  language_code, release_id, release_sequence, source_sha256, content_sha256, updated_at_utc\n"
    ")\n"
    "VALUES (?, ?, ?, ?, ?, ?)\n"
    "ON CONFLICT(language_code) DO UPDATE SET\n"
    "  release_id=excluded.release_id,\n"
    "  release_sequence=excluded.release_sequence,\n"
    "  source_sha256=excluded.source_sha256,\n"
    "  content_sha256=excluded.content_sha256,\n"
    "  updated_at_utc=excluded.updated_at_utc";

constexpr const char* deleteCardsStatement = "DELETE FROM catalog_cards WHERE language_code=?";

constexpr const char* insertCardStatement =
    "INSERT INTO catalog_cards(language_code, card_id, ordinal, card_json) VALUES (?, ?, ?, ?)";

constexpr const char* selectCardsStatement =
    "SELECT card_json FROM catalog_cards WHERE language_code=? ORDER BY ordinal";

[[noreturn]] void failWith(const QSqlError& error, const char* what) {
  throw CardCatalogCacheError(std::string("Card cache ") + what + " failed: " + error.text().toStdString());
}

void execute(QSqlQuery& query, const char* what) {
  if (!query.exec()) failWith(query.lastError(), what);
}

void executeText(QSqlDatabase& database, const char* statement) {
  QSqlQuery query(database);
  if (!query.exec(QString::fromUtf8(statement))) failWith(query.lastError(), "statement");
}

QSqlQuery prepared(QSqlDatabase& database, const char* statement) {
  QSqlQuery query(database);
  query.setForwardOnly(true);
  if (!query.prepare(QString::fromUtf8(statement))) failWith(query.lastError(), "prepare");
  return query;
}

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

QString cardCatalogCacheFileName(const QString& scope) {
  return QStringLiteral("card_catalog_") + scope + QStringLiteral(".sqlite");
}

CardCatalogCacheDatabase::CardCatalogCacheDatabase(QString connectionName)
    : connectionName_(std::move(connectionName)),
      database_(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_)) {}

CardCatalogCacheDatabase::~CardCatalogCacheDatabase() {
  database_.close();
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope) {
  if (!QDir().mkpath(folder)) {
    throw CardCatalogCacheError("Card cache folder cannot be created: " + folder.toStdString());
  }
  static std::atomic<unsigned> openCount{0};
  std::unique_ptr<CardCatalogCacheDatabase> cache(
      new CardCatalogCacheDatabase(QStringLiteral("zelk_card_catalog_%1").arg(openCount.fetch_add(1))));
  cache->database_.setDatabaseName(QDir(folder).filePath(cardCatalogCacheFileName(scope)));
  if (!cache->database_.open()) failWith(cache->database_.lastError(), "open");
  for (const char* statement : setUpStatements) executeText(cache->database_, statement);
  return cache;
}

std::optional<CachedCatalogState> CardCatalogCacheDatabase::readCachedState(const std::string& languageCode) {
  auto query = prepared(database_, selectStateStatement);
  query.addBindValue(text(languageCode));
  execute(query, "state read");
  if (!query.next()) return std::nullopt;
  for (int column = 0; column < 3; ++column) {
    if (query.value(column).typeId() != QMetaType::QString) {
      throw CardCatalogCacheError("Card cache state row of " + languageCode + " is not text.");
    }
  }
  return CachedCatalogState{query.value(0).toString().toStdString(), query.value(2).toString().toStdString()};
}

std::vector<TidewakeCardPtr> CardCatalogCacheDatabase::loadCardsFromDatabase(const std::string& languageCode) {
  auto query = prepared(database_, selectCardsStatement);
  query.addBindValue(text(languageCode));
  execute(query, "card read");
  std::vector<TidewakeCardPtr> cards;
  while (query.next()) {
    const auto value = query.value(0);
    if (value.typeId() != QMetaType::QString) throw CardCatalogCacheError("Card cache row is not text.");
    const auto json = value.toString().toStdString();
    boost::system::error_code parseError;
    const auto parsed = boost::json::parse(json, parseError);
    if (parseError || !parsed.is_object()) throw protocol::FormatException("Card cache row is not a JSON object.");
    cards.push_back(TidewakeCard::fromJson(parsed.get_object()));
  }
  return cards;
}

void CardCatalogCacheDatabase::replaceCachedCatalog(const CardCatalogSnapshot& snapshot, const QDateTime& writtenAtUtc) {
  executeText(database_, "BEGIN IMMEDIATE");
  try {
    const auto language = text(snapshot.languageCode);
    {
      auto upsert = prepared(database_, upsertStateStatement);
      upsert.addBindValue(language);
      upsert.addBindValue(text(snapshot.releaseId));
      upsert.addBindValue(static_cast<qlonglong>(snapshot.releaseSequence));
      upsert.addBindValue(text(snapshot.sourceSha256));
      upsert.addBindValue(text(snapshot.contentSha256));
      upsert.addBindValue(writtenAtUtc.toUTC().toString(Qt::ISODateWithMs));
      execute(upsert, "state write");
    }
    {
      auto remove = prepared(database_, deleteCardsStatement);
      remove.addBindValue(language);
      execute(remove, "card removal");
    }
    {
      auto insert = prepared(database_, insertCardStatement);
      std::string json;
      for (std::size_t ordinal = 0; ordinal < snapshot.cardObjects.size(); ++ordinal) {
        const auto& card = snapshot.cardObjects[ordinal];
        const auto* id = card.if_contains("id");
        if (id == nullptr || !id->is_string()) throw protocol::JsonTypeError("Expected a text for card key \"id\".");
        json.clear();
        protocol::appendCatalogCanonicalJson(json, card);
        insert.bindValue(0, language);
        insert.bindValue(1, QString::fromUtf8(id->get_string().data(), static_cast<qsizetype>(id->get_string().size())));
        insert.bindValue(2, static_cast<qlonglong>(ordinal));
        insert.bindValue(3, QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size())));
        execute(insert, "card write");
      }
    }
    executeText(database_, "COMMIT");
  } catch (...) {
    QSqlQuery rollback(database_);
    rollback.exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

std::vector<TidewakeCardPtr> loadCachedCards(const QString& folder, const QString& scope,
                                                   const std::string& languageCode) {
  try {
    return openCacheDatabase(folder, scope)->loadCardsFromDatabase(languageCode);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace zelk::online::cards::detail
