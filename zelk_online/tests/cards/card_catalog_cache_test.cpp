#include "cards/card_catalog_cache.h"

#include "cards/card_catalog_errors.h"
#include "support/card_catalog_documents.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace zelk::online::cards::detail {
namespace {

using test::testCatalogCards;
using test::testCatalogDocument;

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
  QString folder() const { return directory.filePath(QStringLiteral("support/nested")); }
  std::unique_ptr<CardCatalogCacheDatabase> open() { return openCacheDatabase(folder(), QStringLiteral("localhost_47101")); }

  QTemporaryDir directory;
};

TEST_F(CardCatalogCache, KeepsAStoredCatalogAcrossReopeningInDocumentOrder) {
  const auto snapshot = snapshotOf("en", {"TW01-003", "TW01-001", "TW01-002"}, 4);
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
  ASSERT_TRUE(row.exec(QStringLiteral("SELECT card_json FROM catalog_cards WHERE ordinal=1")) && row.next());
  EXPECT_EQ(row.value(0).toString().toStdString(), protocol::writeCatalogCanonicalJson(snapshot.cardObjects[1]));
}

TEST_F(CardCatalogCache, ReplacesOneLanguageWholeAndLeavesTheOthers) {
  auto cache = open();
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-001", "TW01-002", "TW01-003"}), QDateTime::currentDateTimeUtc());
  cache->replaceCachedCatalog(snapshotOf("fr", {"TW01-001"}), QDateTime::currentDateTimeUtc());
  cache->replaceCachedCatalog(snapshotOf("en", {"TW01-002", "TW01-009"}, 2), QDateTime::currentDateTimeUtc());

  EXPECT_EQ(idsOf(cache->loadCardsFromDatabase("en")), (std::vector<std::string>{"TW01-002", "TW01-009"}));
  EXPECT_EQ(idsOf(cache->loadCardsFromDatabase("fr")), (std::vector<std::string>{"TW01-001"}));
  EXPECT_FALSE(cache->readCachedState("de"));
}

TEST_F(CardCatalogCache, AFailedStoreRollsBackAndKeepsTheOldRows) {
  const auto old = snapshotOf("en", {"TW01-001", "TW01-002"});
  auto cache = open();
  cache->replaceCachedCatalog(old, QDateTime::currentDateTimeUtc());
  // The disk refuses the third card of the next release, after the state row
  // and the first cards have been written.
  QSqlQuery trigger(cache->connection());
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
  ASSERT_TRUE(spoil.exec(QStringLiteral("UPDATE catalog_cards SET card_json = '{\"id\":' WHERE ordinal = 1")));

  EXPECT_ANY_THROW((void)cache->loadCardsFromDatabase("en"));
  EXPECT_TRUE(loadCachedCards(folder(), QStringLiteral("localhost_47101"), "en").empty());
}

TEST_F(CardCatalogCache, AStateRowThatIsNotTextIsAFailure) {
  auto cache = open();
  QSqlQuery insert(cache->connection());
  ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO catalog_state VALUES ('en', X'07', 1, 'a', 'b', 'c')")));
  EXPECT_THROW((void)cache->readCachedState("en"), CardCatalogCacheError);
}

TEST_F(CardCatalogCache, AFolderThatCannotBeMadeFailsTheOpen) {
  QFile blocker(directory.filePath(QStringLiteral("support")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW((void)open(), CardCatalogCacheError);
}

}  // namespace
}  // namespace zelk::online::cards::detail
