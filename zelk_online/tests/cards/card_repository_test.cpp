/*
 * Runs CardRepository against a loopback HTTP server and a SQLite cache in a temporary folder, and
 * checks which cards it ends up with after good, late, forged and missing answers. The fixture
 * publishes catalogue documents, and its serve function decides what a request gets. Many tests
 * fill the cache with one repository, change the server or the cache file, and let a second
 * repository start from what is left. Waiting goes through settled, which keeps the event loop
 * running. Errors the repository can work around are collected in reports; the others come out of
 * the future.
 */
#include "cards/card_repository.h"

#include "cards/card_catalog_cache.h"
#include "json_errors.h"
#include "support/card_catalog_documents.h"
#include "support/loopback_http_server.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace zelk::online::cards {
namespace card_repository_test {

using detail::CardCatalogCacheDatabase;
using detail::openCacheDatabase;
using test::LoopbackHttpServer;
using test::testCatalogBody;
using test::testCatalogCards;
using test::testCatalogDocument;

// Decides the name of the cache file. cacheFile and openCache derive it from the same text that
// the tests pass to configureOnlineCatalog, so they look at the file the repository uses.
constexpr auto scope = "loopback_test";

// Keeps the order of the list, so a comparison also checks that the cards come back as the
// document ordered them and not sorted by id.
std::vector<std::string> idsOf(const TidewakeCardList& cards) {
  std::vector<std::string> ids;
  for (const auto& card : *cards) ids.push_back(card->id());
  return ids;
}

LoopbackHttpServer::Response answerWith(int status, QByteArray body = {},
                                        QList<QPair<QByteArray, QByteArray>> headers = {}) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = std::move(body);
  response.headers = std::move(headers);
  return response;
}

// qWaitFor processes events while it waits, whereas QFuture::result and waitForFinished block the
// calling thread. The check is an EXPECT because ASSERT cannot be used in a function that returns
// a value.
template <typename T>
QFuture<T> settled(QFuture<T> future) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
  return future;
}

// The failure a finished operation ended with, or the empty text.
template <typename T>
std::string failureOf(QFuture<T> future) {
  // waitForFinished rethrows the exception stored in the future. Tests demand success by comparing
  // with "", so a mismatch prints the error's own message.
  try {
    settled(future).waitForFinished();
    return {};
  } catch (const std::exception& error) {
    return error.what();
  }
}

// A game server that publishes one document per language with the content
// digest as its entity tag; a test may change what it answers.
class CardRepositoryTest : public ::testing::Test {
 protected:
  // English is published out of id order (003, 001, 002), so sorted cards would fail the order
  // checks. French has another name prefix, which lets a test tell from the first card's name
  // which language is active.
  CardRepositoryTest() {
    publish("en", {"TW01-003", "TW01-001", "TW01-002"});
    publish("fr", {"TW01-001", "TW01-002"}, "Coureur ");
  }

  // Replaces what the language had before. The tag is the document's contentSha256 in the double
  // quotes that HTTP entity tags carry, so changed cards give a new tag and a client that sends
  // the old one gets the full document instead of a 304.
  void publish(const std::string& language, const std::vector<std::string>& ids, const std::string& prefix = "Runner ",
               std::int64_t sequence = 1) {
    const auto document = testCatalogDocument(language, testCatalogCards(ids, prefix), sequence);
    documents[language] = {testCatalogBody(document),
                           "\"" + QByteArray::fromStdString(std::string(document.at("release").at("contentSha256").as_string())) + "\""};
  }

  // The order of the checks matters: holdAnswers wins over answer, and answer wins over the
  // published documents. An empty result leaves the request held until releaseHeld. A language
  // without a document gets the English one, so language=de yields the body and the tag of en.
  std::optional<LoopbackHttpServer::Response> serve(const LoopbackHttpServer::Request& request) {
    if (holdAnswers) return std::nullopt;
    if (answer) return answer(request);
    const auto language = QUrlQuery(QUrl(request.target).query()).queryItemValue(QStringLiteral("language")).toStdString();
    const auto found = documents.find(language);
    const auto& [body, tag] = found != documents.end() ? found->second : documents.at("en");
    if (request.header("if-none-match") == tag) return answerWith(304, {}, {{"etag", tag}});
    return answerWith(200, body, {{"content-type", "application/json"}, {"etag", tag}});
  }

  // Every call gives a separate repository over the same folder, so a second one sees what the
  // first stored. Their reports all land in the one vector of the fixture, which a test must clear
  // if it counts only the later ones.
  std::unique_ptr<CardRepository> makeRepository(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    CardRepositorySettings settings;
    settings.cacheFolder = cacheDirectory.path();
    settings.requestTimeout = timeout;
    settings.reportError = [this](std::exception_ptr error, std::string_view context) {
      reports.emplace_back(describeCardCatalogError(error), std::string(context));
    };
    return std::make_unique<CardRepository>(std::move(settings));
  }

  std::unique_ptr<CardCatalogCacheDatabase> openCache() {
    return openCacheDatabase(cacheDirectory.path(), QString::fromLatin1(scope));
  }

  QString serverUrl() const { return server.url(); }
  QString cacheFile() const {
    return QDir(cacheDirectory.path()).filePath(detail::cardCatalogCacheFileName(QString::fromLatin1(scope)));
  }

  // Fills the cache with the English release through a first repository.
  void releaseHeld() {
    // The flag has to be cleared first: serve returns an empty optional while it is set, and the
    // lambda dereferences the result.
    holdAnswers = false;
    server.releaseHeld([this](const auto& request) { return *serve(request); });
  }

  // The repository is local and gone when this returns, so only the file on the disk carries over
  // to the test. A failing ASSERT leaves this helper, not the calling test.
  void warmCache() {
    auto first = makeRepository();
    ASSERT_EQ(failureOf(first->configureOnlineCatalog(serverUrl(), scope)), "");
  }

  QTemporaryDir cacheDirectory;
  std::map<std::string, std::pair<QByteArray, QByteArray>> documents;
  // Empty means that the published documents are served; assigning nullptr goes back to them.
  std::function<LoopbackHttpServer::Response(const LoopbackHttpServer::Request&)> answer;
  bool holdAnswers = false;
  // The error's description and the context it was reported with, in order of arrival.
  std::vector<std::pair<std::string, std::string>> reports;
  // Declared last and so destroyed first: its handler reads documents, answer and holdAnswers
  // through this, and they must exist as long as a request can arrive.
  LoopbackHttpServer server{[this](const auto& request) { return serve(request); }};
};

TEST_F(CardRepositoryTest, RevalidatesWithTheContentDigestAndServesTheCacheOnNotModified) {
  warmCache();
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& first = server.requests()[0];
  EXPECT_EQ(first.target, QStringLiteral("/api/cards/catalog?language=en"));
  EXPECT_EQ(first.header("accept"), "application/json");
  EXPECT_FALSE(first.hasHeader("if-none-match"));

  // A new repository has nothing in memory, and a 304 has no body, so the cards below can only
  // come from the cache file.
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].header("if-none-match"), documents["en"].second);
  EXPECT_EQ(idsOf(repository->activeCards()), (std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"}));
  EXPECT_EQ(idsOf(settled(repository->loadAllCards()).result()), idsOf(repository->activeCards()));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CardRepositoryTest, ConcurrentRequestsForOneLanguageShareOneDownload) {
  auto repository = makeRepository();
  holdAnswers = true;
  auto configured = repository->configureOnlineCatalog(serverUrl(), scope);
  auto again = repository->setLanguage(QStringLiteral("en"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 5000));
  // The first request has reached the server by now; the extra 50 ms give a needless second
  // download time to show up before the count.
  QTest::qWait(50);
  EXPECT_EQ(server.requests().size(), 1u);

  releaseHeld();
  EXPECT_EQ(failureOf(configured), "");
  EXPECT_EQ(failureOf(again), "");
  EXPECT_EQ(server.requests().size(), 1u);
  // Two callers waited for one download, which installs one list and raises the revision once.
  EXPECT_EQ(repository->catalogRevision(), 1);
}

TEST_F(CardRepositoryTest, SettingTheActiveLanguageAgainNotifiesOnlyWhenANewListArrives) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  holdAnswers = true;
  auto again = repository->setLanguage(QStringLiteral("en"));
  // English is active already, so the call itself leaves the revision at 1. It goes to 2 when the
  // released answer brings a list, although the published content is the same.
  EXPECT_EQ(repository->catalogRevision(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 5000));
  releaseHeld();
  EXPECT_EQ(failureOf(again), "");
  EXPECT_EQ(repository->catalogRevision(), 2);
}

TEST_F(CardRepositoryTest, LoadAllCardsAnswersFromMemoryUnlessForcedToReload) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  const auto active = repository->activeCards();
  EXPECT_EQ(settled(repository->loadAllCards()).result(), active);
  // The request count is the real proof: it stays at 1 here, and only the forced load below takes
  // it to 2.
  EXPECT_EQ(server.requests().size(), 1u);

  const auto reloaded = settled(repository->loadAllCards(true)).result();
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(idsOf(reloaded), idsOf(active));
  EXPECT_EQ(repository->activeCards(), reloaded);
}

TEST_F(CardRepositoryTest, ALoadThatFinishesAfterALanguageChangeAnswersWithTheNowActiveList) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  // Puts French in memory beforehand, so that setLanguage below can switch at once while the
  // answers are held.
  ASSERT_EQ(failureOf(repository->prefetchLanguage()), "");
  holdAnswers = true;
  // Starts as an English reload and is still waiting when French becomes active. Its caller must
  // then get the French list, as English cards would no longer fit the chosen language.
  auto load = repository->loadAllCards(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 5000));
  auto french = repository->setLanguage(QStringLiteral("fr"));
  releaseHeld();
  const auto cards = settled(load).result();
  EXPECT_EQ(cards->front()->name(), "Coureur TW01-001");
  EXPECT_EQ(failureOf(french), "");
}

TEST_F(CardRepositoryTest, PrefetchKeepsFrenchInMemoryUntilFrenchBecomesActive) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  const auto english = repository->activeCards();
  const int revision = repository->catalogRevision();

  ASSERT_EQ(failureOf(repository->prefetchLanguage()), "");
  // Fetching French must not disturb what is in use: neither the revision nor the active list may
  // change.
  EXPECT_EQ(repository->catalogRevision(), revision);
  EXPECT_EQ(repository->activeCards(), english);

  // With answers held, a French list that appears right after setLanguage cannot have come from
  // the network.
  holdAnswers = true;
  auto french = repository->setLanguage(QStringLiteral("fr"));
  // Installed from memory before any answer arrives.
  EXPECT_EQ(repository->catalogRevision(), revision + 1);
  EXPECT_EQ(repository->activeCards()->front()->name(), "Coureur TW01-001");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 5000));
  // The list from memory is still revalidated, with the tag of the French document, so a newer
  // release would be noticed.
  EXPECT_EQ(server.requests().back().header("if-none-match"), documents["fr"].second);
  releaseHeld();
  EXPECT_EQ(failureOf(french), "");
}

// The program points the catalogue at its server again each time it connects (after the
// server restarted, say): the player's language stays, and a refresh that fails keeps that
// language's rows rather than the English ones.
TEST_F(CardRepositoryTest, MeetingTheServerAgainKeepsTheActiveLanguageWhenTheRefreshFails) {
  auto repository = makeRepository(std::chrono::milliseconds(300));
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  ASSERT_EQ(failureOf(repository->setLanguage(QStringLiteral("fr"))), "");
  ASSERT_EQ(repository->activeCards()->front()->name(), "Coureur TW01-001");

  // The first round leaves the cache file in place and the second deletes it, so in the second the
  // French rows can only come from memory.
  for (const bool cacheKept : {true, false}) {
    SCOPED_TRACE(cacheKept ? "with the cache" : "with the cache gone");
    if (!cacheKept) {
      ASSERT_TRUE(QFile::remove(cacheFile()));
    }
    answer = [](const auto&) { return answerWith(503, "{}"); };
    // Whether the call succeeds is not part of this check, hence the cast. What counts is the
    // language, the cards and the requested address afterwards.
    static_cast<void>(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)));
    EXPECT_EQ(repository->activeLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(repository->activeCards()->front()->name(), "Coureur TW01-001");
    EXPECT_EQ(server.requests().back().target, QStringLiteral("/api/cards/catalog?language=fr"));
  }

  answer = nullptr;
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  EXPECT_EQ(repository->activeCards()->front()->name(), "Coureur TW01-001");
}

TEST_F(CardRepositoryTest, MapsTheSocketUrlToTheCatalogueResource) {
  // The scheme changes from wss to https and from ws to http. Host, port and user name stay, while
  // the socket's path and query are replaced: the first row keeps port 8443 but loses /game/ws and
  // route=a.
  const std::pair<const char*, const char*> cases[] = {
      {"wss://cards.example:8443/game/ws?route=a", "https://cards.example:8443/api/cards/catalog?language=en"},
      {"ws://127.0.0.1:47101/ws", "http://127.0.0.1:47101/api/cards/catalog?language=en"},
      {"wss://player@cards.example/ws", "https://player@cards.example/api/cards/catalog?language=en"},
  };
  for (const auto& [socketUrl, expected] : cases) {
    EXPECT_EQ(CardRepository::catalogRequestUrl(QString::fromLatin1(socketUrl), "en").toString(), QString::fromLatin1(expected));
  }
}

// One way for a refresh to go wrong, run once with a filled cache and once with none. The name
// becomes part of the GoogleTest test name, so it may not contain blanks.
struct RefreshFault {
  const char* name;
  std::function<LoopbackHttpServer::Response()> answer;  // none: never answers
  const char* failureWithoutCache;
};

class CardRepositoryRefreshFaults : public CardRepositoryTest, public ::testing::WithParamInterface<RefreshFault> {};

TEST_P(CardRepositoryRefreshFaults, AnswersFromTheCacheWithOneReport) {
  warmCache();
  // An empty function, as in NoAnswer, tests false. Holding the request then lets the repository
  // run into its own timeout.
  if (GetParam().answer) {
    answer = [](const auto&) { return GetParam().answer(); };
  } else {
    holdAnswers = true;
  }
  auto repository = makeRepository(std::chrono::milliseconds(300));
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  EXPECT_EQ(idsOf(repository->activeCards()), (std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"}));
  // The caller sees success, so this report is the only trace of the failed refresh. ASSERT guards
  // the index on the next line.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].second, "while refreshing the PostgreSQL card catalog; using cache");
  // The old release is still what the cache holds.
  EXPECT_EQ(openCache()->loadCardsFromDatabase("en").size(), 3u);
}

TEST_P(CardRepositoryRefreshFaults, FailsWithoutACache) {
  if (GetParam().answer) {
    answer = [](const auto&) { return GetParam().answer(); };
  } else {
    holdAnswers = true;
  }
  // With no cached list to fall back on, the error goes to the caller through the future and not
  // to reportError. The timeout also shows in the text expected for NoAnswer: 300 ms are given as
  // 0.3 seconds.
  auto repository = makeRepository(std::chrono::milliseconds(300));
  EXPECT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), GetParam().failureWithoutCache);
  EXPECT_EQ(repository->catalogRevision(), 0);
  EXPECT_TRUE(reports.empty());
}

// spoil runs after the document and its digest are complete, so a changed card no longer matches
// contentSha256. The document holds a single card, so three cached rows after the refresh show
// that it was not stored.
LoopbackHttpServer::Response documentWith(const std::function<void(boost::json::object&)>& spoil) {
  auto document = testCatalogDocument("en", testCatalogCards({"TW02-001"}), 2);
  spoil(document);
  return answerWith(200, testCatalogBody(document));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CardRepositoryRefreshFaults,
    ::testing::Values(
        RefreshFault{"ServerError", [] { return answerWith(500, "{}"); },
                     "Card catalog download failed with HTTP 500."},
        RefreshFault{"ForgedCards",
                     [] { return documentWith([](auto& d) { d["cards"].as_array()[0].as_object()["name"] = "x"; }); },
                     "Card catalog SHA-256 verification failed."},
        RefreshFault{"WrongSchema", [] { return documentWith([](auto& d) { d["schemaVersion"] = 3; }); },
                     "Unsupported card catalog schema."},
        RefreshFault{"NoAnswer", nullptr, "Card catalog download timed out after 0.3 seconds."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardRepositoryTest, AFailedStoreKeepsTheOldRowsAndAnswersWithThem) {
  warmCache();
  publish("en", {"TW05-001", "TW05-002"}, "New ", 2);
  {
    // The inner block closes this connection before the repository opens the same file.
    auto cache = openCache();
    QSqlQuery trigger(cache->connection());
    // The trigger is stored in the database file, so it also acts on the repository's own
    // connection. It refuses only the second card: TW05-001 may already be inserted when the store
    // fails, and a half-written release would show up in the checks below.
    ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TRIGGER refuse_card BEFORE INSERT ON catalog_cards "
                                            "WHEN NEW.card_id = 'TW05-002' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
  }
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  EXPECT_EQ(idsOf(repository->activeCards()), (std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"}));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(openCache()->loadCardsFromDatabase("en").size(), 3u);
}

TEST_F(CardRepositoryTest, NotModifiedWithoutCachedCardsIsAnIncompleteCache) {
  warmCache();
  {
    auto cache = openCache();
    QSqlQuery remove(cache->connection());
    // Only the card rows go; the stored state with its tag stays. The server then answers 304, and
    // there are no rows to go with it.
    ASSERT_TRUE(remove.exec(QStringLiteral("DELETE FROM catalog_cards")));
  }
  auto repository = makeRepository();
  EXPECT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "The local card cache is incomplete.");
}

// Runs statements on a cache file with a connection of its own, closed before it returns.
void onFile(const QString& file, const std::vector<QString>& statements) {
  {
    // Qt wants every QSqlDatabase and QSqlQuery of a connection gone before removeDatabase, so
    // they live in an inner block.
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoiler"));
    database.setDatabaseName(file);
    ASSERT_TRUE(database.open());
    QSqlQuery query(database);
    for (const auto& statement : statements) ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("spoiler"));
}

// Gives the number of the page where the table's b-tree starts, read from SQLite's own schema
// table, or 0 when no such table is found.
qint64 pageOf(const QString& file, const char* table) {
  qint64 page = 0;
  {
    auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    database.setDatabaseName(file);
    database.open();
    QSqlQuery query(database);
    query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='%1'").arg(QLatin1String(table)));
    if (query.next()) page = query.value(0).toLongLong();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("reader"));
  return page;
}

// ReadWrite does not truncate, so bytes outside the written range stay as they were; a missing
// file is created.
void overwrite(const QString& file, qint64 offset, const QByteArray& bytes) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::ReadWrite));
  ASSERT_TRUE(out.seek(offset));
  ASSERT_EQ(out.write(bytes), bytes.size());
}

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
QByteArray junk(qsizetype size) {
  std::mt19937 random(88);
  QByteArray bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// What a crash, a failing disk or another program may leave where the cache file was.
struct CacheDamage {
  const char* name;
  std::function<void(const QString& file)> spoil;
};

// Each entry gets the path of a cache file that warmCache has just written and closed. The text
// for the changed header is 16 bytes long, exactly the length of the string with which an SQLite
// file identifies itself.
const std::vector<CacheDamage>& cacheDamages() {
  static const std::vector<CacheDamage> damages{
      {"random bytes", [](const QString& file) {
         QFile::remove(file);
         overwrite(file, 0, junk(8192));
       }},
      {"truncated", [](const QString& file) { QFile(file).resize(QFile(file).size() / 2); }},
      {"changed header", [](const QString& file) { overwrite(file, 0, "Not a card cache"); }},
      {"foreign schema", [](const QString& file) {
         // This is a valid SQLite file with a catalog_state table of its own, so opening it as a
         // database succeeds and only its schema gives it away.
         QFile::remove(file);
         onFile(file, {QStringLiteral("CREATE TABLE catalog_state (language_code TEXT PRIMARY KEY, etag TEXT)"),
                       QStringLiteral("INSERT INTO catalog_state VALUES ('en', 'x')")});
       }},
      {"folder in its place", [](const QString& file) {
         // The entry inside makes the folder non-empty, and contentOf later looks for it at the
         // new place.
         QFile::remove(file);
         QDir().mkpath(file + QStringLiteral("/inside"));
       }},
      {"damaged card page", [](const QString& file) {
         // SQLite counts pages from 1, so with pages of 4096 bytes page 3, for instance, starts at
         // byte 8192. The first page with the file header stays intact.
         overwrite(file, (pageOf(file, "catalog_cards") - 1) * 4096, QByteArray(4096, 'Z'));
       }},
      {"card row changed on the disk", [](const QString& file) {
         // SQLite finds nothing wrong with this file; the cut-off JSON shows only when the row is
         // parsed.
         onFile(file, {QStringLiteral("UPDATE catalog_cards SET card_json = '{\"id\":' WHERE ordinal = 1")});
       }},
  };
  return damages;
}

// The bytes of a file, or of every file below a folder, to show that nothing was lost.
QByteArray contentOf(const QString& path) {
  // A folder is represented by the names of its direct entries, so the one made above gives
  // "folder:inside".
  if (QFileInfo(path).isDir()) return "folder:" + QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(',').toUtf8();
  QFile in(path);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

TEST_F(CardRepositoryTest, ADamagedCacheIsMovedAsideReportedAndRebuiltFromTheServer) {
  const std::string movedAside = "while opening the card cache; the damaged file was moved aside to ";
  for (const auto& damage : cacheDamages()) {
    for (const bool newRelease : {false, true}) {
      SCOPED_TRACE(std::string(damage.name) + (newRelease ? ", new release" : ", same release"));
      // Each of the 14 rounds, seven damages with two releases, starts from an empty place, so
      // files moved aside or rebuilt in the round before cannot be mistaken for its own.
      QDir(cacheDirectory.path()).removeRecursively();
      publish("en", {"TW01-003", "TW01-001", "TW01-002"});
      warmCache();
      // A leftover -wal file could still hold pages of the database, and damage to the main file
      // alone would then prove little.
      ASSERT_FALSE(QFileInfo::exists(cacheFile() + QStringLiteral("-wal")));
      damage.spoil(cacheFile());
      const QByteArray damaged = contentOf(cacheFile());
      // Without a new release the server would answer the old tag with a 304, so the cards arrive
      // only if the repository stops using that tag along with the damaged file.
      if (newRelease) publish("en", {"TW07-002", "TW07-001"}, "Fresh ", 2);
      const auto expected = newRelease ? std::vector<std::string>{"TW07-002", "TW07-001"}
                                       : std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"};
      reports.clear();

      auto repository = makeRepository();
      EXPECT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
      EXPECT_EQ(idsOf(repository->activeCards()), expected);
      ASSERT_EQ(reports.size(), 1u);
      ASSERT_TRUE(reports[0].second.starts_with(movedAside)) << reports[0].second;
      // The report ends with the path of the moved file, which must lie beside the cache and hold
      // the damaged content unchanged.
      const QString aside = QString::fromStdString(reports[0].second.substr(movedAside.size()));
      EXPECT_EQ(QFileInfo(aside).absolutePath(), QFileInfo(cacheFile()).absolutePath());
      EXPECT_EQ(contentOf(aside), damaged);
      // The next start finds the new file whole.
      EXPECT_EQ(openCache()->loadCardsFromDatabase("en").size(), expected.size());
    }
  }
}

TEST_F(CardRepositoryTest, ARowDamagedWhileRunningIsFetchedAgainOnNotModified) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  // Changes the row behind the running repository's back. Its list in memory stays good, so the
  // forced reload is what meets the damage.
  onFile(cacheFile(), {QStringLiteral("UPDATE catalog_cards SET card_json = 'x' WHERE ordinal = 0")});
  const auto before = server.requests().size();

  const auto reloaded = settled(repository->loadAllCards(true));
  ASSERT_EQ(failureOf(reloaded), "");
  EXPECT_EQ(idsOf(reloaded.result()), (std::vector<std::string>{"TW01-003", "TW01-001", "TW01-002"}));
  ASSERT_EQ(server.requests().size(), before + 2);
  // The first request sends the tag and gets a 304, but row 0 cannot be read. The second leaves
  // the tag out, which makes the server send the whole document again.
  EXPECT_TRUE(server.requests()[before].hasHeader("if-none-match"));
  EXPECT_FALSE(server.requests()[before + 1].hasHeader("if-none-match"));
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(openCache()->loadCardsFromDatabase("en").size(), 3u);
}

TEST_F(CardRepositoryTest, StoresADocumentUnderTheLanguageItNames) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  // The server has no German catalogue and answers with the English one.
  ASSERT_EQ(failureOf(repository->setLanguage(QStringLiteral("DE"))), "");
  EXPECT_EQ(repository->activeLanguage(), QStringLiteral("de"));
  EXPECT_EQ(repository->activeCards()->size(), 3u);
  auto cache = openCache();
  // Rows are stored under the language the document names, so the English answer to language=de
  // goes under en. Stored under de, it would later pass for a German catalogue.
  EXPECT_TRUE(cache->loadCardsFromDatabase("de").empty());
  EXPECT_FALSE(cache->readCachedState("de"));
  EXPECT_EQ(cache->loadCardsFromDatabase("en").size(), 3u);
}

TEST_F(CardRepositoryTest, RefusesAMalformedLanguageAndChangesNothing) {
  auto repository = makeRepository();
  for (const char* code : {"engl", "", "e", "en_GB", "en-"}) {
    try {
      // The try covers both ways to fail, an exception from setLanguage itself and one stored in
      // its future. The error must carry the text as the caller gave it.
      settled(repository->setLanguage(QString::fromLatin1(code))).waitForFinished();
      ADD_FAILURE() << "accepted " << code;
    } catch (const protocol::ArgumentError& error) {
      EXPECT_EQ(error.argumentName, "languageCode");
      EXPECT_EQ(error.invalidValue, code);
    }
  }
  EXPECT_EQ(repository->activeLanguage(), QStringLiteral("en"));
  EXPECT_EQ(CardRepository::normalizeLanguage(QStringLiteral(" pt-BR ")), "pt-br");
}

TEST_F(CardRepositoryTest, WithoutServerOrCacheTheCatalogueIsNotSynchronized) {
  auto repository = makeRepository();
  EXPECT_EQ(failureOf(repository->loadAllCards()), "The PostgreSQL card catalog has not been synchronized yet.");
  // The active list can be dereferenced before there is a catalogue: it is empty, not null.
  EXPECT_TRUE(repository->activeCards()->empty());
}

TEST_F(CardRepositoryTest, ANewServerScopeStartsFromWhatItsOwnCacheHolds) {
  auto repository = makeRepository();
  ASSERT_EQ(failureOf(repository->configureOnlineCatalog(serverUrl(), scope)), "");
  holdAnswers = true;
  auto other = repository->configureOnlineCatalog(serverUrl(), QStringLiteral("other_server"));
  // Nothing is known of the other server yet, and nobody was told.
  EXPECT_TRUE(repository->activeCards()->empty());
  // Swapping in the new scope's empty list does not raise the revision, which is still the one
  // from the first server.
  EXPECT_EQ(repository->catalogRevision(), 1);
  EXPECT_FALSE(other.isFinished());
}

TEST_F(CardRepositoryTest, RefusesACacheScopeThatIsNotAScopeName) {
  auto repository = makeRepository();
  // The scope decides the cache file's name, so a text that would lead to another folder has to be
  // refused before a request goes out.
  EXPECT_NE(failureOf(repository->configureOnlineCatalog(serverUrl(), QStringLiteral("../elsewhere"))), "");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace card_repository_test
}  // namespace zelk::online::cards
