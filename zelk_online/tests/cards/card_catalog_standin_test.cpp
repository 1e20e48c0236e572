#include "cards/card_catalog_cache.h"
#include "cards/card_repository.h"
#include "cards/zelk_card_registry.h"
#include "online/online_server_defaults.h"
#include "support/standin_server_fixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online::cards {
namespace card_catalog_standin_test {

using detail::CardCatalogCacheDatabase;
using detail::openCacheDatabase;
using test::StandinServer;
using test::waitUntil;

// Waits up to 15 seconds, then lets waitForFinished rethrow an exception stored in the future, so
// its message becomes the result. A timeout gives "not finished" instead of blocking the suite.
template <typename T>
std::string failureOf(QFuture<T> future) {
  if (!waitUntil([&] { return future.isFinished(); }, 15'000)) return "not finished";
  try {
    future.waitForFinished();
    return {};
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Opens the cache file separately from the repository. A failed query and a missing row both give
// an empty string, so callers must rule that out before comparing two results.
QString stateWrittenAt(const QString& folder, const QString& scope, const QString& language) {
  auto cache = openCacheDatabase(folder, scope);
  QSqlQuery query(cache->connection());
  query.prepare(QStringLiteral("SELECT updated_at_utc FROM catalog_state WHERE language_code=?"));
  query.addBindValue(language);
  return query.exec() && query.next() ? query.value(0).toString() : QString();
}

TEST(CardCatalogAgainstStandin, DownloadsVerifiesCachesAndRevalidatesTheServersCatalogue) {
  StandinServer server;
  server.start();
  QTemporaryDir cacheDirectory;
  std::vector<std::string> reports;
  // Repositories made here share the cache folder and the report list, so the last check covers
  // errors from both.
  auto makeRepository = [&] {
    CardRepositorySettings settings;
    settings.cacheFolder = cacheDirectory.path();
    settings.reportError = [&](std::exception_ptr error, std::string_view) {
      reports.push_back(describeCardCatalogError(error));
    };
    return std::make_unique<CardRepository>(std::move(settings));
  };
  const auto serverUrl = server.productionUrl(0).toString();
  const auto scope = onlineCacheScopeForServerUrl(serverUrl);

  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl)), "");
  ASSERT_EQ(repository->activeScope(), scope);
  const auto english = repository->activeCards();
  ASSERT_FALSE(english->empty());
  EXPECT_EQ(english->front()->category(), CardCategory::leader);
  // Taken before the prefetch, which may fill the cache but must not change the catalogue in use.
  const int revision = repository->catalogRevision();

  ASSERT_EQ(failureOf(repository->prefetchLanguage()), "");
  EXPECT_EQ(repository->catalogRevision(), revision);
  ASSERT_EQ(failureOf(repository->setLanguage(QStringLiteral("fr"))), "");
  EXPECT_EQ(repository->activeCards()->size(), english->size());
  // The English list is still held after the switch, so both languages can be compared card by
  // card.
  EXPECT_NE(repository->activeCards()->front()->name(), english->front()->name());

  // A later start revalidates: the server answers "not modified" and the cache is not rewritten.
  const auto writtenAt = stateWrittenAt(cacheDirectory.path(), scope, QStringLiteral("en"));
  // Without this, two empty timestamps would compare equal below and the check would prove
  // nothing.
  ASSERT_FALSE(writtenAt.isEmpty());
  auto restarted = makeRepository();
  ASSERT_EQ(failureOf(restarted->configureOnlineCatalog(serverUrl)), "");
  EXPECT_EQ(restarted->activeCards()->size(), english->size());
  EXPECT_EQ(restarted->activeCards()->front()->id(), english->front()->id());
  EXPECT_EQ(stateWrittenAt(cacheDirectory.path(), scope, QStringLiteral("en")), writtenAt);
  // The streamed message is evaluated only on failure, when the list has an element, so front() is
  // not called on an empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace card_catalog_standin_test
}  // namespace zelk::online::cards

namespace zelk::online::cards {
namespace card_catalog_standin_test {

TEST(CardCatalogAgainstStandin, ReadsTheWholePoolWithItsCatalogueOnlyCardsInBothLanguages) {
  test::StandinServer server;
  server.start({QStringLiteral("--card-catalog"), QStringLiteral("pool")});
  QTemporaryDir cacheDirectory;
  CardRepositorySettings settings;
  settings.cacheFolder = cacheDirectory.path();
  CardRepository repository(std::move(settings));
  ASSERT_EQ(failureOf(repository.configureOnlineCatalog(server.productionUrl(0).toString())), "");
  const auto english = repository.activeCards();
  // The built-in definitions are the yardstick: the served pool must contain all of them and some
  // more.
  const auto& pool = engine::ZelkCardRegistry::nativeDefinitions();
  std::size_t builtIn = 0;
  for (const auto& card : *english) {
    if (pool.contains(card->id())) ++builtIn;
  }
  // The parser refuses duplicate ids, so equal counts mean that each built-in card was found
  // exactly once.
  EXPECT_EQ(builtIn, pool.size());
  EXPECT_GT(english->size(), pool.size());
  ASSERT_EQ(failureOf(repository.setLanguage(QStringLiteral("fr"))), "");
  EXPECT_EQ(repository.activeCards()->size(), english->size());
}

}  // namespace card_catalog_standin_test
}  // namespace zelk::online::cards
