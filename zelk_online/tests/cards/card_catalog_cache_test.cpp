/*
 * Exercises the SQLite card cache through stored snapshots, deliberately spoiled rows and files,
 * and a writer killed in mid-work. The fixture tests store generated catalogues with
 * replaceCachedCatalog, then read them back through the cache's own readers or with raw SQL on its
 * connection. The kill test starts this same program again as a child, and an environment variable
 * read during static initialisation makes that child register the endless writer. Parent and child
 * share the cache folder, the rule that release n holds catalogue n % 3, and the "committed" lines
 * on standard output, from which the parent learns the lowest release the file may hold.
 */
#include "cards/card_catalog_cache.h"

#include "cards/card_catalog_errors.h"
#include "support/card_catalog_documents.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace zelk::online::cards::detail {
namespace card_catalog_cache_test {

using test::testCatalogCards;
using test::testCatalogDocument;

// Goes through canonical JSON and the real parser, so the digest and the card objects that tests
// compare against are those a parsed document yields.
CardCatalogSnapshot snapshotOf(const std::string& language, const std::vector<std::string>& ids, std::int64_t sequence = 1) {
  return parseSnapshot(protocol::writeCatalogCanonicalJson(testCatalogDocument(language, testCatalogCards(ids), sequence)));
}

std::vector<std::string> idsOf(const std::vector<TidewakeCardPtr>& cards) {
  std::vector<std::string> ids;
  for (const auto& card : cards) ids.push_back(card->id());
  return ids;
}

class CardCatalogCache : public ::testing::Test {
 protected:
  // Neither level exists at first, so opening has to create both. The failed-open test relies on
  // "support" being a parent it can occupy with a plain file.
  QString folder() const { return directory.filePath(QStringLiteral("support/nested")); }
  // The scope becomes part of the file name: localhost_47101 gives
  // card_catalog_localhost_47101.sqlite. Repeated calls address the same file.
  std::unique_ptr<CardCatalogCacheDatabase> open() { return openCacheDatabase(folder(), QStringLiteral("localhost_47101")); }

  // Each test has its own directory. As a fixture member it outlives the caches local to a test
  // body, so they are closed before the folder is deleted.
  QTemporaryDir directory;
};

TEST_F(CardCatalogCache, KeepsAStoredCatalogAcrossReopeningInDocumentOrder) {
  // The ids are out of alphabetical order on purpose: a reader that sorted by id would return 001
  // first and fail.
  const auto snapshot = snapshotOf("en", {"TW01-003", "TW01-001", "TW01-002"}, 4);
  // The temporary cache is destroyed at the end of this statement, so the later reads depend on
  // what reached the file.
  open()->replaceCachedCatalog(snapshot, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));

  EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/card_catalog_localhost_47101.sqlite")));
  auto reopened = open();
  EXPECT_EQ(idsOf(reopened->loadCardsFromDatabase("en")), (std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"}));
  const auto state = reopened->readCachedState("en");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->contentSha256, snapshot.contentSha256);

  QSqlQuery row(reopened->connection());
  ASSERT_TRUE(row.exec(QStringLiteral("SELECT release_sequence, updated_at_utc FROM catalog_state")) && row.next());
  EXPECT_EQ(row.value(0).toLongLong(), 4);
  EXPECT_EQ(row.value(1).toString(), QStringLiteral("2026-03-01T10:00:00.000Z"));
  // Ordinals count from zero, so ordinal 1 is the second card of the document, TW01-001, and pairs
  // with cardObjects[1].
  ASSERT_TRUE(row.exec(QStringLiteral("SELECT card_json FROM catalog_cards WHERE ordinal=1")) && row.next());
  EXPECT_EQ(row.value(0).toString().toStdString(), protocol::writeCatalogCanonicalJson(snapshot.cardObjects[1]));
}

TEST_F(CardCatalogCache, ReplacesOneLanguageWholeAndLeavesTheOthers) {
  auto cache = open();
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-001", "TW01-002", "TW01-003"}), QDateTime::currentDateTimeUtc());
  cache->replaceCachedCatalog(snapshotOf("fr", {"TW01-001"}), QDateTime::currentDateTimeUtc());
  // Shares only TW01-002 with the first English release. Merging instead of replacing would leave
  // four ids: 001, 002, 003 and 009.
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-002", "TW01-009"}, 2), QDateTime::currentDateTimeUtc());

  EXPECT_EQ(idsOf(cache->loadCardsFromDatabase("en")), (std::vector<std::string>{"TW01-002", "TW01-009"}));
  EXPECT_EQ(idsOf(cache->loadCardsFromDatabase("fr")), (std::vector<std::string>{"TW01-001"}));
  // A language that was never stored gives an empty state, not an exception.
  EXPECT_FALSE(cache->readCachedState("de"));
}

TEST_F(CardCatalogCache, AFailedStoreRollsBackAndKeepsTheOldRows) {
  const auto old = snapshotOf("en", {"TW01-001", "TW01-002"});
  auto cache = open();
  cache->replaceCachedCatalog(old, QDateTime::currentDateTimeUtc());
  // The disk refuses the third card of the next release, after the state row
  // and the first cards have been written.
  QSqlQuery trigger(cache->connection());
  // RAISE(ABORT) undoes just the failing INSERT and leaves the transaction open, so the rows for
  // TW01-005 and TW01-006 disappear only if the whole transaction is rolled back.
  ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TRIGGER refuse_card BEFORE INSERT ON catalog_cards "
                                          "WHEN NEW.card_id = 'TW01-007' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));

  EXPECT_THROW(cache->replaceCachedCatalog(snapshotOf("en", {"TW01-005", "TW01-006", "TW01-007"}, 2),
                                           QDateTime::currentDateTimeUtc()),
               CardCatalogCacheError);

  auto reopened = open();
  EXPECT_EQ(idsOf(reopened->loadCardsFromDatabase("en")), (std::vector<std::string>{"TW01-001", "TW01-002"}));
  EXPECT_EQ(reopened->readCachedState("en")->contentSha256, old.contentSha256);
}

TEST_F(CardCatalogCache, ARowThatNoLongerReadsFailsTheReadAndGivesNoCachedCards) {
  auto cache = open();
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-001", "TW01-002"}), QDateTime::currentDateTimeUtc());
  QSqlQuery spoil(cache->connection());
  // Cuts the JSON short in the second row only. The first card still parses, so the empty result
  // below shows that one bad row discards the whole list instead of shortening it.
  ASSERT_TRUE(spoil.exec(QStringLiteral("UPDATE catalog_cards SET card_json = '{\"id\":' WHERE ordinal = 1")));

  EXPECT_ANY_THROW((void)cache->loadCardsFromDatabase("en"));
  EXPECT_TRUE(loadCachedCards(folder(), QStringLiteral("localhost_47101"), "en").empty());
}

TEST_F(CardCatalogCache, AStateRowThatIsNotTextIsAFailure) {
  auto cache = open();
  QSqlQuery insert(cache->connection());
  // X'07' is a blob literal, which SQLite stores as a blob whatever the column's declared type, so
  // the reader meets a value that is not text.
  ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO catalog_state VALUES ('en', X'07', 1, 'a', 'b', 'c')")));
  EXPECT_THROW((void)cache->readCachedState("en"), CardCatalogCacheError);
}

TEST_F(CardCatalogCache, AFolderThatCannotBeMadeFailsTheOpen) {
  // A plain file takes the name that folder() needs as a directory, so the nested path cannot be
  // created.
  QFile blocker(directory.filePath(QStringLiteral("support")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW((void)open(), CardCatalogCacheError);
}

TEST_F(CardCatalogCache, MovesADamagedFileAsideWithItsJournalsAndStartsANewOne) {
  const QString file = folder() + QStringLiteral("/card_catalog_localhost_47101.sqlite");
  QDir().mkpath(folder());
  // Neither file holds valid SQLite data. Different fill bytes and lengths let the end of the test
  // tell which file went where.
  for (const auto& [path, bytes] : std::vector<std::pair<QString, QByteArray>>{
           {file, QByteArray(4096, 'x')}, {file + QStringLiteral("-wal"), QByteArray(100, 'w')}}) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  std::vector<std::string> reports;
  // Keeps context and description in one string, so a single check covers both the number of
  // reports and their text.
  const CardCatalogErrorReporter report = [&reports](std::exception_ptr error, std::string_view context) {
    reports.push_back(std::string(context) + " | " + describeCardCatalogError(error));
  };

  auto cache = openCacheDatabase(folder(), QStringLiteral("localhost_47101"), report);
  // Storing and loading a card shows that the replacement file has a working schema, not merely
  // that the open returned.
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-001"}), QDateTime::currentDateTimeUtc());
  EXPECT_EQ(cache->loadCardsFromDatabase("en").size(), 1u);

  ASSERT_EQ(reports.size(), 1u);
  // Only the ending is compared, which leaves the context before the separator free to change.
  EXPECT_TRUE(reports[0].ends_with(" | Card cache check failed: file is not a database Unable to execute statement")) << reports[0];
  // Sorting by name puts the bare database name first, since it is a prefix of the other two,
  // followed by "-shm" and "-wal".
  const QStringList aside = QDir(folder()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files, QDir::Name);
  ASSERT_EQ(aside.size(), 3) << aside.join(' ').toStdString();
  // The test wrote no "-shm" file. It appears while the damaged file is being opened and is moved
  // along with the rest, so its content is not compared below.
  EXPECT_EQ(aside[1], aside[0] + QStringLiteral("-shm"));
  EXPECT_EQ(aside[2], aside[0] + QStringLiteral("-wal"));
  for (const auto& [name, bytes] :
       std::vector<std::pair<QString, QByteArray>>{{aside[0], QByteArray(4096, 'x')}, {aside[2], QByteArray(100, 'w')}}) {
    QFile kept(QDir(folder()).filePath(name));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes) << name.toStdString();
  }
}

// The kill test: a writer in a child process replaces the catalogue again and
// again, alternating between three of different sizes, and is killed at a
// random moment. Whatever the moment, the file must hold one whole catalogue
// that a finished transaction wrote, and none older than the last one the
// writer reported.
constexpr char killWriterFolder[] = "ZELK_CARD_CACHE_KILL_WRITER_FOLDER";
constexpr auto killScope = "kill_test";

// Catalogue n % 3 is written under release sequence n.
const std::vector<CardCatalogSnapshot>& killTestCatalogues() {
  // Built once per process, because the three catalogues hold 2100 cards together. Parent and
  // child build them separately and must get identical results, so nothing random or
  // time-dependent may enter here.
  static const std::vector<CardCatalogSnapshot> catalogues = [] {
    std::vector<CardCatalogSnapshot> made;
    // The sets differ in both ids and size, so a mixture of two releases shows up in the row count
    // or in the card JSON.
    for (const auto& [set, count] : std::vector<std::pair<int, int>>{{1, 300}, {2, 700}, {3, 1100}}) {
      std::vector<std::string> ids;
      for (int number = 1; number <= count; ++number) {
        // Keeps the number at three digits: 999 in set 3 gives TW03-999, 1000 gives TW03-000b and
        // 1001 gives TW03-001b, which stays distinct from TW03-001.
        ids.push_back("TW" + QString::number(set).rightJustified(2, '0').toStdString() + "-" +
                      QString::number(number % 1000).rightJustified(3, '0').toStdString() +
                      (number >= 1000 ? "b" : ""));
      }
      made.push_back(snapshotOf("en", ids));
    }
    return made;
  }();
  return catalogues;
}

// Its body has no normal end: it commits releases until the parent kills the process or an
// exception escapes.
class KillTestWriter : public ::testing::Test {
  void TestBody() override {
    auto cache = openCacheDatabase(QString::fromLocal8Bit(qgetenv(killWriterFolder)), QString::fromLatin1(killScope));
    std::int64_t sequence = 0;
    QSqlQuery last(cache->connection());
    // Continues after the release an earlier run left behind, so numbers keep rising across kills.
    // In a fresh folder there is no row and counting starts at 0.
    if (last.exec(QStringLiteral("SELECT release_sequence FROM catalog_state")) && last.next()) {
      sequence = last.value(0).toLongLong() + 1;
    }
    for (;; ++sequence) {
      // A copy, because the shared catalogues are const and only the sequence changes. The content
      // digest stays the one the parent expects for this remainder.
      CardCatalogSnapshot snapshot = killTestCatalogues()[static_cast<std::size_t>(sequence % 3)];
      snapshot.releaseSequence = sequence;
      cache->replaceCachedCatalog(snapshot, QDateTime::currentDateTimeUtc());
      // Printed only after the store has returned, so a reported number stands for a finished
      // transaction.
      std::printf("committed %lld\n", static_cast<long long>(sequence));
      // Output to a pipe is normally buffered in blocks. Without the flush, finished commits would
      // go unreported and be lost with the process.
      std::fflush(stdout);
    }
  }
};

// Only a child started by the kill test has the writer among its tests.
const bool killTestWriterRegistered = [] {
  // Registration has to happen before RUN_ALL_TESTS, hence the static initialiser. In an ordinary
  // run the variable is unset and the endless test does not exist.
  if (qEnvironmentVariableIsEmpty(killWriterFolder)) return false;
  ::testing::RegisterTest("CardCatalogCacheKillWriter", "WritesUntilKilled", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new KillTestWriter; });
  return true;
}();

// Checks the file with a connection of its own, so that nothing is repaired on the way.
void expectOneWholeCatalogue(const QString& folder, std::int64_t lastReported) {
  std::int64_t sequence = -1;
  std::vector<std::string> cardJson;
  QString contentSha256;
  {
    // The inner scope destroys the query and the database handle before removeDatabase, which
    // requires that nothing still uses the connection.
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kill_test_check"));
    database.setDatabaseName(QDir(folder).filePath(cardCatalogCacheFileName(QString::fromLatin1(killScope))));
    ASSERT_TRUE(database.open());
    QSqlQuery query(database);
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("ok"));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT release_sequence, content_sha256 FROM catalog_state")));
    ASSERT_TRUE(query.next()) << "no catalogue at all";
    sequence = query.value(0).toLongLong();
    contentSha256 = query.value(1).toString();
    EXPECT_FALSE(query.next()) << "more than one state row";
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT card_json FROM catalog_cards ORDER BY ordinal")));
    while (query.next()) cardJson.push_back(query.value(0).toString().toStdString());
  }
  QSqlDatabase::removeDatabase(QStringLiteral("kill_test_check"));
  // The transaction of the next release may have committed just before the kill, unreported.
  EXPECT_GE(sequence, lastReported);
  // The writer reports each commit before starting the next, so at most one can be unreported.
  // After "committed 12" the file may hold 12 or 13, but not 14.
  EXPECT_LE(sequence, lastReported + 1);
  // Release 13, for example, has remainder 1 and must hold the 700 cards of set 2.
  const auto& expected = killTestCatalogues()[static_cast<std::size_t>(sequence % 3)];
  EXPECT_EQ(contentSha256.toStdString(), expected.contentSha256);
  // Has to be fatal, since the loop below indexes both lists with one counter.
  ASSERT_EQ(cardJson.size(), expected.cardObjects.size()) << "release " << sequence;
  for (std::size_t ordinal = 0; ordinal < cardJson.size(); ++ordinal) {
    ASSERT_EQ(cardJson[ordinal], protocol::writeCatalogCanonicalJson(expected.cardObjects[ordinal])) << ordinal;
  }
}

TEST(CardCatalogCacheKill, AWriterKilledAtRandomMomentsLeavesOneWholeCommittedCatalogue) {
  // A few runs keep the suite quick; set the variable for a longer one.
  const int runs = qEnvironmentVariableIsSet("ZELK_CARD_CACHE_KILL_RUNS") ? qEnvironmentVariableIntValue("ZELK_CARD_CACHE_KILL_RUNS") : 8;
  // Shared by all runs, so each writer after the first opens the file exactly as the previous kill
  // left it.
  QTemporaryDir folder;
  std::mt19937 random(std::random_device{}());
  std::int64_t lastReported = -1;
  for (int run = 0; run < runs; ++run) {
    QProcess writer;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(killWriterFolder), folder.path());
    // The writer runs its one test whatever shard of the suite this run is.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CardCatalogCacheKillWriter.*")});
    ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
    QByteArray output;
    // Wait for the first commit of this run so that every run gets somewhere, then kill it
    // at a moment that may fall anywhere in a transaction.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // Output may arrive in pieces, so it is accumulated and searched as a whole.
          output += writer.readAllStandardOutput();
          return output.contains("committed ");
        },
        10'000))
        << writer.readAllStandardError().toStdString();
    QTest::qWait(std::uniform_int_distribution<int>(0, 40)(random));
    // A kill, unlike a terminate request, gives the writer no chance to finish its transaction or
    // close the database.
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    // Collects commits reported between the first wait and the kill. Without them lastReported
    // would be too low and the upper bound could fail wrongly.
    output += writer.readAllStandardOutput();
    for (const QByteArray& line : output.split('\n')) {
      // The prefix is ten characters long, so mid(10) leaves just the number: "committed 12" gives
      // 12.
      if (line.startsWith("committed ")) lastReported = std::max<std::int64_t>(lastReported, line.mid(10).toLongLong());
    }
    SCOPED_TRACE("run " + std::to_string(run) + ", last reported release " + std::to_string(lastReported));
    expectOneWholeCatalogue(folder.path(), lastReported);
    // A failed ASSERT in the helper only returns from the helper, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
  // The program's own reader agrees.
  EXPECT_FALSE(loadCachedCards(folder.path(), QString::fromLatin1(killScope), "en").empty());
}

}  // namespace card_catalog_cache_test
}  // namespace zelk::online::cards::detail
