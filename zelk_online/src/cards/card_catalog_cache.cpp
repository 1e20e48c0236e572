/*
 * Keeps card catalogues in one SQLite file per scope, with a state row and ordered card rows for
 * each language. A connection starts unopened; setUp opens it, checks the file and makes the
 * tables, and has to succeed before rows are read or written. Errors are sorted into damage and
 * everything else. Damage found while opening, or while loadCachedCards reads, leads to the file
 * being moved aside and a new one set up, while other errors leave the file in place. Direct
 * callers of the read methods get the damage as an exception.
 */
#include "card_catalog_cache.h"

#include "card_catalog_errors.h"
#include "catalog_canonical_json.h"
#include "json_errors.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <tuple>

namespace zelk::online::cards::detail {
namespace {

// Run in this order on every open. The foreign key setting belongs to the connection and not to
// the file, so it has to be given each time; the tables are only made when missing. A changed
// column here also needs a change in tableShapes, or the next open takes the file for damaged.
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

// Updates a language's row in place. INSERT OR REPLACE would delete the old row first and so set
// off the cascade on its cards.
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

// The columns the statements above give each table: name, type, not null, primary key position.
using ColumnShape = std::tuple<QString, QString, bool, int>;
struct TableShape {
  const char* name;
  std::vector<ColumnShape> columns;
};

// The language_code of catalog_state is listed as nullable because SQLite reports a TEXT PRIMARY
// KEY without NOT NULL that way. The last number is the place in the primary key counted from 1,
// with 0 for a column outside it.
const std::vector<TableShape>& tableShapes() {
  static const std::vector<TableShape> shapes{
      {"catalog_state",
       {{"language_code", "TEXT", false, 1},
        {"release_id", "TEXT", true, 0},
        {"release_sequence", "INTEGER", true, 0},
        {"source_sha256", "TEXT", true, 0},
        {"content_sha256", "TEXT", true, 0},
        {"updated_at_utc", "TEXT", true, 0}}},
      {"catalog_cards",
       {{"language_code", "TEXT", true, 1},
        {"card_id", "TEXT", true, 2},
        {"ordinal", "INTEGER", true, 0},
        {"card_json", "TEXT", true, 0}}},
  };
  return shapes;
}

// SQLite's own verdicts on a file that cannot be trusted: SQLITE_CORRUPT and SQLITE_NOTADB.
bool isDamage(const QSqlError& error) {
  bool isNumber = false;
  // The low byte is the primary result code; extended codes add detail above it. For example 267 &
  // 0xff is 11, so that kind of corruption counts too. Text that is no number gives 0 and leaves
  // isNumber false.
  const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
  return isNumber && (code == 11 || code == 26);
}

// The exception type decides what happens next: openCacheDatabase and loadCachedCards replace the
// file on CardCatalogCacheDamage only, so a locked or unreadable file must not end up in that
// branch.
[[noreturn]] void failWith(const QSqlError& error, const char* what) {
  const std::string message = std::string("Card cache ") + what + " failed: " + error.text().toStdString();
  if (isDamage(error)) throw CardCatalogCacheDamage(message);
  throw CardCatalogCacheError(message);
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
  // Rows can then only be walked with next(), and the driver need not keep those already passed.
  // It has to be set before the query runs.
  query.setForwardOnly(true);
  if (!query.prepare(QString::fromUtf8(statement))) failWith(query.lastError(), "prepare");
  return query;
}

// Damage that the statements would only meet later, or never report: broken pages anywhere in
// the file, and tables of the same name made by something else. Reads only, so that a file
// moved aside is left as it was found; a table not made yet is for the set-up to make.
void checkIntact(QSqlDatabase& database) {
  QSqlQuery check(database);
  if (!check.exec(QStringLiteral("PRAGMA quick_check"))) failWith(check.lastError(), "check");
  // An intact file gives the single row "ok". Otherwise the rows describe problems, and the first
  // is enough for the message.
  if (check.next() && check.value(0).toString() != QLatin1String("ok")) {
    throw CardCatalogCacheDamage("Card cache file is damaged: " + check.value(0).toString().toStdString());
  }
  for (const auto& table : tableShapes()) {
    QSqlQuery columns(database);
    if (!columns.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table.name)))) {
      failWith(columns.lastError(), "check");
    }
    std::vector<ColumnShape> found;
    while (columns.next()) {
      // The columns of table_info used here are 1 name, 2 type, 3 not null and 5 primary key
      // position.
      found.emplace_back(columns.value(1).toString(), columns.value(2).toString().toUpper(),
                         columns.value(3).toInt() != 0, columns.value(5).toInt());
    }
    // No rows means the table does not exist yet, which is fine for a new file. Otherwise names,
    // types, flags and column order must all match, as CREATE TABLE IF NOT EXISTS would silently
    // accept a different table.
    if (!found.empty() && found != table.columns) {
      throw CardCatalogCacheDamage(std::string("Card cache table ") + table.name + " is of another schema.");
    }
  }
}

QString cacheFilePath(const QString& folder, const QString& scope) {
  return QDir(folder).filePath(cardCatalogCacheFileName(scope));
}

// Renames the file and its journals to one free name that says when it was found damaged; a
// journal left beside a new file would be replayed into it.
QString moveDamagedCacheAside(const QString& folder, const QString& scope) {
  const QDir directory(folder);
  const QString name = cardCatalogCacheFileName(scope);
  const QString stem =
      name + QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
  static constexpr const char* journals[] = {"-wal", "-shm", "-journal"};
  // A name counts as free only if none of its journal names is in use either, since the journals
  // are renamed to the same stem.
  const auto taken = [&directory](const QString& candidate) {
    if (QFileInfo::exists(directory.filePath(candidate))) return true;
    for (const char* journal : journals) {
      if (QFileInfo::exists(directory.filePath(candidate + QLatin1String(journal)))) return true;
    }
    return false;
  };
  QString aside = stem;
  // The plain stem is tried first, then the stem with "-2", "-3" and so on.
  for (int attempt = 2; taken(aside); ++attempt) aside = stem + QLatin1Char('-') + QString::number(attempt);
  const auto move = [&](const QString& from, const QString& to) {
    if (!QDir(folder).rename(from, to)) {
      throw CardCatalogCacheError("Card cache file cannot be moved aside: " +
                                  QDir::toNativeSeparators(directory.filePath(from)).toStdString());
    }
  };
  move(name, aside);
  for (const char* journal : journals) {
    const QString from = name + QLatin1String(journal);
    // Journals may be absent, so only those found are moved. They keep their suffix after the new
    // name, so SQLite still pairs them with the moved file.
    if (QFileInfo::exists(directory.filePath(from))) move(from, aside + QLatin1String(journal));
  }
  return directory.filePath(aside);
}

void reportDamage(const CardCatalogErrorReporter& report, const std::exception_ptr& damage, const QString& aside) {
  const std::string context =
      "while opening the card cache; the damaged file was moved aside to " + QDir::toNativeSeparators(aside).toStdString();
  if (report) {
    report(damage, context);
  } else {
    qWarning().noquote() << QString::fromStdString(context) << ":"
                         << QString::fromStdString(describeCardCatalogError(damage));
  }
}

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

QString cardCatalogCacheFileName(const QString& scope) {
  return QStringLiteral("card_catalog_") + scope + QStringLiteral(".sqlite");
}

// The last initialiser reads the member connectionName_, as the parameter has been moved from by
// then. This relies on connectionName_ being declared before database_.
CardCatalogCacheDatabase::CardCatalogCacheDatabase(QString connectionName, QString folder, QString scope)
    : connectionName_(std::move(connectionName)),
      folder_(std::move(folder)),
      scope_(std::move(scope)),
      database_(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_)) {}

CardCatalogCacheDatabase::~CardCatalogCacheDatabase() {
  database_.close();
  // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member lets go
  // of it first. Queries on this connection must be gone by then as well.
  database_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<CardCatalogCacheDatabase> CardCatalogCacheDatabase::connection(const QString& folder,
                                                                            const QString& scope) {
  // addDatabase replaces an existing connection of the same name, so each one gets its own number.
  // The counter is atomic because connections may be made on several threads.
  static std::atomic<unsigned> openCount{0};
  return std::unique_ptr<CardCatalogCacheDatabase>(new CardCatalogCacheDatabase(
      QStringLiteral("zelk_card_catalog_%1").arg(openCount.fetch_add(1)), folder, scope));
}

void CardCatalogCacheDatabase::setUp() {
  const QString path = cacheFilePath(folder_, scope_);
  // A folder in the file's place counts as damage, so it is moved aside like a broken file. A
  // missing file passes and is created by the open.
  if (const QFileInfo file(path); file.exists() && !file.isFile()) {
    throw CardCatalogCacheDamage("Card cache file " + QDir::toNativeSeparators(path).toStdString() + " is not a file.");
  }
  database_.setDatabaseName(path);
  if (!database_.open()) failWith(database_.lastError(), "open");
  // Has to come before the set-up statements, which write to the file.
  checkIntact(database_);
  for (const char* statement : setUpStatements) executeText(database_, statement);
}

std::unique_ptr<CardCatalogCacheDatabase> openCacheDatabase(const QString& folder, const QString& scope,
                                                            const CardCatalogErrorReporter& report) {
  // SQLite creates a missing file but not its folder. mkpath also succeeds when the folder already
  // exists.
  if (!QDir().mkpath(folder)) {
    throw CardCatalogCacheError("Card cache folder cannot be created: " + folder.toStdString());
  }
  auto cache = CardCatalogCacheDatabase::connection(folder, scope);
  try {
    cache->setUp();
    return cache;
  } catch (const CardCatalogCacheDamage&) {
    // The connection is handed over still open, because replaceDamagedCache tries the move before
    // closing it.
    return replaceDamagedCache(std::move(cache), std::current_exception(), report);
  }
}

std::unique_ptr<CardCatalogCacheDatabase> replaceDamagedCache(std::unique_ptr<CardCatalogCacheDatabase> damaged,
                                                              const std::exception_ptr& damage,
                                                              const CardCatalogErrorReporter& report) {
  // Copies, since the object that owns these strings is destroyed before they are last used.
  const QString folder = damaged->folder();
  const QString scope = damaged->scope();
  // SQLite deletes the journal of a file it cannot read when the connection closes, so the file
  // moves while it is still open; where the system refuses to rename an open file, after closing.
  QString aside;
  try {
    aside = moveDamagedCacheAside(folder, scope);
    damaged.reset();
  } catch (const CardCatalogCacheError&) {
    damaged.reset();
    // A second failure goes to the caller, and no new cache is opened.
    aside = moveDamagedCacheAside(folder, scope);
  }
  reportDamage(report, damage, aside);
  auto cache = CardCatalogCacheDatabase::connection(folder, scope);
  // Damage met here is not caught again, so a replacement that fails ends with an exception and
  // not in a loop.
  cache->setUp();
  return cache;
}

// Gives nothing for a language that was never stored. The primary key allows at most one row.
std::optional<CachedCatalogState> CardCatalogCacheDatabase::readCachedState(const std::string& languageCode) {
  auto query = prepared(database_, selectStateStatement);
  query.addBindValue(text(languageCode));
  execute(query, "state read");
  if (!query.next()) return std::nullopt;
  // A TEXT column in SQLite can still hold a blob, which the driver returns as a byte array. The
  // release id is checked too, although it is not part of the result.
  for (int column = 0; column < 3; ++column) {
    if (query.value(column).typeId() != QMetaType::QString) {
      throw CardCatalogCacheDamage("Card cache state row of " + languageCode + " is not text.");
    }
  }
  return CachedCatalogState{query.value(0).toString().toStdString(), query.value(2).toString().toStdString()};
}

// An unknown language gives an empty list. One bad row throws for the whole language, so a caller
// never gets a partial catalogue.
std::vector<TidewakeCardPtr> CardCatalogCacheDatabase::loadCardsFromDatabase(const std::string& languageCode) {
  auto query = prepared(database_, selectCardsStatement);
  query.addBindValue(text(languageCode));
  execute(query, "card read");
  std::vector<TidewakeCardPtr> cards;
  while (query.next()) {
    const auto value = query.value(0);
    if (value.typeId() != QMetaType::QString) throw CardCatalogCacheDamage("Card cache row is not text.");
    const auto json = value.toString().toStdString();
    boost::system::error_code parseError;
    const auto parsed = boost::json::parse(json, parseError);
    if (parseError || !parsed.is_object()) throw CardCatalogCacheDamage("Card cache row is not a JSON object.");
    // The row was a card when it was written; one that no longer builds was changed on the disk.
    try {
      cards.push_back(TidewakeCard::fromJson(parsed.get_object()));
    } catch (const std::exception& error) {
      throw CardCatalogCacheDamage(std::string("Card cache row does not read: ") + error.what());
    }
  }
  return cards;
}

void CardCatalogCacheDatabase::replaceCachedCatalog(const CardCatalogSnapshot& snapshot, const QDateTime& writtenAtUtc) {
  // Takes the write lock at once, so a competing writer is met here and not halfway through. It
  // stands outside the try because a failed BEGIN leaves nothing to roll back.
  executeText(database_, "BEGIN IMMEDIATE");
  try {
    const auto language = text(snapshot.languageCode);
    {
      // The state row goes first: the cards refer to it by foreign key, and for a new language
      // they could not be inserted without it. Each query has its own block, so it is finished
      // before COMMIT or ROLLBACK runs.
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
      // The old cards must go before the new ones come, or equal ids and ordinals would collide.
      auto remove = prepared(database_, deleteCardsStatement);
      remove.addBindValue(language);
      execute(remove, "card removal");
    }
    {
      auto insert = prepared(database_, insertCardStatement);
      std::string json;
      // The index in the snapshot becomes the ordinal, so three cards get 0, 1 and 2 and
      // loadCardsFromDatabase returns them in that order. Two cards with the same id break the
      // primary key, and the whole replacement is rolled back.
      for (std::size_t ordinal = 0; ordinal < snapshot.cardObjects.size(); ++ordinal) {
        const auto& card = snapshot.cardObjects[ordinal];
        const auto* id = card.if_contains("id");
        if (id == nullptr || !id->is_string()) throw protocol::JsonTypeError("Expected a text for card key \"id\".");
        // The buffer is reused and the next call appends, so without this each row would also
        // contain the cards before it.
        json.clear();
        protocol::appendCatalogCanonicalJson(json, card);
        // Binding by position overwrites the values of the previous card.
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
    // The result is ignored on purpose, so that the first error is the one passed on.
    rollback.exec(QStringLiteral("ROLLBACK"));
    throw;
  }
}

// Failures come back as an empty list, so a caller cannot tell them from a language with no cards;
// damage that led to a replacement is still reported.
std::vector<TidewakeCardPtr> loadCachedCards(const QString& folder, const QString& scope, const std::string& languageCode,
                                             const CardCatalogErrorReporter& report) {
  try {
    auto cache = openCacheDatabase(folder, scope, report);
    try {
      return cache->loadCardsFromDatabase(languageCode);
    } catch (const CardCatalogCacheDamage&) {
      (void)replaceDamagedCache(std::move(cache), std::current_exception(), report);
      // The new cache is closed again at once, as it has no cards to give. If the replacement
      // itself fails, the outer catch gives the same empty list.
      return {};
    }
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace zelk::online::cards::detail
