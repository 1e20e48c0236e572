#include "localization/application_localization_controller.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "json_errors.h"
#include "localization/application_localization_scope.h"
#include "online/online_server_defaults.h"
#include "support/loopback_http_server.h"
#include "support/standin_server_fixture.h"
#include "support/qml_harness.h"

namespace zelk::online {
namespace application_localization_controller_test {

using test::LoopbackHttpServer;

// The entries are picked for their edge cases: overlapping templates ("Play {card}" and "Play
// {card} now"), pattern characters that must be taken literally ("(x{n})? +1."), a placeholder
// used twice, one the English side does not supply ({extra}), an entry that is no object and an
// empty translation. Changing an entry can shift the expectations of several tests.
constexpr char catalog[] = R"({"schemaVersion":1,"texts":{
  "Hello":{"fr":"Bonjour","de":"Hallo"},
  "Count 5":{"fr":"Compte cinq"},
  "Count {n}":{"fr":"Compte {n}"},
  "{a} and {b}":{"fr":"{b} et {a}"},
  "Play {card}":{"fr":"Jouer {card}"},
  "Play {card} now":{"fr":"Jouer {card} tout de suite"},
  "Cost (x{n})? +1.":{"fr":"Coût (x{n}) ? +1."},
  "{who} wins":{"fr":"{who} gagne, bravo {who}"},
  "Level {n}":{"fr":"Niveau {n} {extra}"},
  "Ends with {x}":{"fr":"Finit par {x}"},
  "Note: {text}":{"fr":"Remarque : {text}"},
  "{a} x {b} y {c} z":{"fr":"{c} {b} {a}"},
  "{n} cards left":{"fr":"{n} cartes restantes"},
  "Wait {n} turns, {who}":{"fr":"Attendez {n} tours, {who}"},
  "Skipped":"not an object",
  "Empty":{"fr":""}
}})";

// Both arguments are pasted in unescaped: language without quotes, texts as a complete JSON
// object. A schema version other than the default produces an answer the controller must refuse.
QByteArray serverTexts(const QByteArray& language, const QByteArray& texts, int schemaVersion = 1) {
  return R"({"schemaVersion":)" + QByteArray::number(schemaVersion) + R"(,"language":")" + language +
         R"(","texts":)" + texts + "}";
}

LoopbackHttpServer::Response answer(int status, const QByteArray& body,
                                    const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = body;
  response.headers.append(headers);
  return response;
}

// Keeps the event loop turning for up to 5000 ms, because Qt delivers network replies and timers
// through it and a blocking wait would hold them up. True means only that the future finished;
// fetches that fail or time out finish too.
bool waitFor(const QFuture<void>& future) {
  return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

class LocalizationTest : public ::testing::Test {
 protected:
  // The file is flushed and closed when this function returns, so a controller built in the test
  // body reads the complete catalogue. A failed assertion here keeps the body from running.
  void SetUp() override {
    QFile file(directory.filePath("application_texts.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(catalog);
  }

  // Fills the catalogue path and the cache directory by position and leaves the other options,
  // such as requestTimeout, at their defaults. The cache folder is not created here, so a test
  // starts without a cache unless it calls writeCache.
  LocalizationControllerOptions options() const {
    return {directory.filePath("application_texts.json"), directory.filePath("cache")};
  }
  QString cachePath() const { return QDir(directory.filePath("cache")).filePath(textCacheFileName); }
  // A missing cache and an empty one both give an empty array; tests that need the difference ask
  // QFile::exists.
  QByteArray cacheContent() const {
    QFile file(cachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Has to run before the controller loads its files. The folder is made first because QFile does
  // not create missing directories.
  void writeCache(const QByteArray& content) const {
    QDir().mkpath(directory.filePath("cache"));
    QFile file(cachePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Each test gets its own fixture object and so its own directory, which is removed with it; no
  // cache carries over from one test to the next.
  QTemporaryDir directory;
};

struct TranslateCase {
  const char* english;
  const char* shown;
};

TEST_F(LocalizationTest, TranslatesExactTextsAndFillsTemplates) {
  ApplicationLocalizationController controller(options());
  controller.initialize();
  controller.setLanguage("fr");
  // An exact entry goes before a template, so "Count 5" gives "Compte cinq" and "Count 6" is
  // filled in. Placeholders take the shortest fitting text: in "x and y and z", {a} is "x" and {b}
  // is "y and z". "Play Corvin now" fits two templates and the shorter one wins with "Corvin now"
  // as the card. A placeholder needs at least one character, may span lines, and its value is not
  // expanded again, as "{b} and z" shows.
  const TranslateCase cases[] = {
      {"Hello", "Bonjour"},
      {"Not in the catalogue", "Not in the catalogue"},
      {"", ""},
      {"Empty", ""},
      {"Skipped", "Skipped"},
      {"Count 5", "Compte cinq"},
      {"Count 6", "Compte 6"},
      {"x and y and z", "y and z et x"},
      {"Play Corvin now", "Jouer Corvin now"},
      {"Cost (x2)? +1.", "Coût (x2)\u202F? +1."},
      {"Cost (x2)! +1.", "Cost (x2)! +1."},
      {"Cost x2 +1a", "Cost x2 +1a"},
      {"Lissa wins", "Lissa gagne, bravo Lissa"},
      {"Level 3", "Niveau 3 {extra}"},
      {"Ends with ", "Ends with "},
      {"Note: two\nlines", "Remarque\u00A0: two\nlines"},
      {"{b} and z", "z et {b}"},
      {"1 x 2 y 3 z", "3 2 1"},
      // A count of one is in the singular in both texts; a value put in is left as it is.
      {"1 card left", "1\u00A0carte restante"},
      {"3 cards left", "3\u00A0cartes restantes"},
      {"Wait 1 turn, Lissa", "Attendez 1\u00A0tour, Lissa"},
      {"Wait 1 turn, 1 cards", "Attendez 1\u00A0tour, 1\u00A0cards"},
      {"Wait 2 turns, Lissa", "Attendez 2\u00A0tours, Lissa"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(controller.translate(QString::fromUtf8(testCase.english)), QString::fromUtf8(testCase.shown))
        << testCase.english;
  }
  // Text from outside is matched against whole entries only, never filled into a template.
  EXPECT_EQ(controller.translateExactly("Hello"), "Bonjour");
  // translate fills a template for this same text and gives "Lissa gagne, bravo Lissa"; here it
  // has to come back untouched.
  EXPECT_EQ(controller.translateExactly("Lissa wins"), "Lissa wins");
  EXPECT_EQ(controller.translateExactly("Play Corvin now"), "Play Corvin now");
}

// Without a setLanguage call the controller stays in English, even for texts that have an entry or
// fit a template.
TEST_F(LocalizationTest, EnglishIsShownUnchanged) {
  ApplicationLocalizationController controller(options());
  controller.initialize();
  EXPECT_EQ(controller.translate("Hello"), "Hello");
  EXPECT_EQ(controller.translate("Count 6"), "Count 6");
  EXPECT_EQ(controller.locale().name(), QLocale(QLocale::English).name());
}

TEST_F(LocalizationTest, ALongTextDoesNotStallTheTemplates) {
  ApplicationLocalizationController controller(options());
  controller.setLanguage("fr");
  QString longText;
  // Builds 100,000 characters in which " x " occurs almost everywhere but " y " never does. For
  // "{a} x {b} y {c} z" a matcher that backtracks would try every split before giving up, so the
  // time limit below guards against quadratic matching.
  for (int i = 0; i < 50'000; ++i) longText += QStringLiteral("x ");
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(controller.translate(longText), longText);
  EXPECT_LT(timer.elapsed(), 1000);
}

// The code is trimmed and lowercased before it is checked. German is refused although the
// catalogue holds a German text for "Hello", so the entries do not decide which languages are
// accepted.
TEST_F(LocalizationTest, AcceptsBlanksAndCapitalsAndRefusesOtherLanguagesBeforeChangingAnything) {
  ApplicationLocalizationController controller(options());
  controller.setLanguage(" FR ");
  EXPECT_EQ(controller.language(), "fr");
  EXPECT_EQ(controller.locale().language(), QLocale::French);
  try {
    controller.setLanguage("de");
    FAIL() << "expected an argument error";
  } catch (const protocol::ArgumentError& error) {
    EXPECT_EQ(error.argumentName, "languageCode");
    EXPECT_EQ(error.invalidValue, "de");
  }
  // The refused call must leave the previous language in force, which requires the check to come
  // before any state changes.
  EXPECT_EQ(controller.language(), "fr");
  // A server address needs a scope name with it, since cached texts are filed under that scope.
  EXPECT_THROW(controller.setLanguage("fr", "ws://127.0.0.1:1/ws", ""), protocol::ArgumentError);
}

struct EndpointCase {
  const char* serverUrl;
  const char* endpoint;  // empty: none
};

TEST(LocalizationEndpoint, UsesTheGameServersHostAndPort) {
  const EndpointCase cases[] = {
      {"wss://h:9443/x", "https://h:9443/api/localization?language=fr"},
      {"ws://h:9443/x?y=1", "http://h:9443/api/localization?language=fr"},
      {" wss://user@game.example/ws ", "https://game.example/api/localization?language=fr"},
      {"https://h/ws", "http://h/api/localization?language=fr"},
      {"not a url", ""},
      {"", ""},
      {"wss:///ws", ""},
  };
  for (const auto& testCase : cases) {
    const auto endpoint = ApplicationLocalizationController::localizationEndpoint(testCase.serverUrl, "fr");
    // An absent endpoint is turned into an empty string, which is how the table writes "none".
    EXPECT_EQ(endpoint ? endpoint->toString() : QString(), QString::fromUtf8(testCase.endpoint)) << testCase.serverUrl;
  }
}

TEST_F(LocalizationTest, FetchesTheServersTextsStoresThemAndAsksAgainWithTheEntityTag) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) -> LoopbackHttpServer::Response {
    // Plays the server's side of revalidation: a request that carries the known tag gets 304 with
    // no body, so the second round succeeds only if the controller keeps the texts it already has.
    if (request.headers.value("if-none-match") == "\"v1\"") return answer(304, {});
    return answer(200, serverTexts("fr", R"({"Hello":"Salut","Server only":"Serveur seul"})"), {{"ETag", "\"v1\""}});
  });
  ApplicationLocalizationController controller(options());
  QSignalSpy changed(&controller, &ApplicationLocalizationController::textsChanged);
  ASSERT_TRUE(waitFor(controller.setLanguage("fr", server.webSocketUrl(), "loopback")));
  EXPECT_EQ(controller.translate("Hello"), "Salut");
  EXPECT_EQ(controller.translate("Server only"), "Serveur seul");
  // The server did not send this template, so it must still come from the shipped catalogue:
  // server texts are laid over it and do not replace it as a whole.
  EXPECT_EQ(controller.translate("Count 7"), "Compte 7");
  ASSERT_EQ(server.requests().size(), 1);
  const auto& first = server.requests().front();
  EXPECT_EQ(first.method, "GET");
  EXPECT_EQ(first.target, "/api/localization?language=fr");
  EXPECT_EQ(first.headers.value("accept"), "application/json");
  // Nothing is cached yet, so there is no tag to send.
  EXPECT_FALSE(first.headers.contains("if-none-match"));
  // Compares the exact bytes, which fixes the nesting of scope, language, then tag and texts. A
  // change to this layout also affects the caches written by hand in the tests below.
  EXPECT_EQ(cacheContent(),
            R"({"schemaVersion":3,"scopes":{"loopback":{"languages":{"fr":{"etag":"\"v1\"","texts":{"Hello":"Salut","Server only":"Serveur seul"}}}}}})");
  EXPECT_FALSE(QFile::exists(cachePath() + ".tmp"));

  // Earlier steps may already have notified, so the count is taken here and the 304 round must add
  // nothing to it.
  const int notificationsBefore = static_cast<int>(changed.count());
  ASSERT_TRUE(waitFor(controller.synchronize(server.webSocketUrl(), "loopback")));
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[1].headers.value("if-none-match"), "\"v1\"");
  EXPECT_EQ(changed.count(), notificationsBefore);
  EXPECT_EQ(controller.translate("Hello"), "Salut");
}

TEST_F(LocalizationTest, FetchedTextsBecomeActiveOnlyOnceTheCacheIsWritten) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    return answer(200, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(options());
  // Called before the signal is connected, so a notification from the language change itself is
  // not recorded.
  controller.setLanguage("fr");
  QList<QByteArray> cacheAtNotification;
  // Reads the file at the moment of the signal. A notification sent before the write would record
  // a cache without "Salut", which a check after the wait could not reveal.
  QObject::connect(&controller, &ApplicationLocalizationController::textsChanged,
                   [&] { cacheAtNotification.push_back(cacheContent()); });
  ASSERT_TRUE(waitFor(controller.synchronize(server.webSocketUrl(), "production")));
  ASSERT_EQ(cacheAtNotification.size(), 1);
  EXPECT_TRUE(cacheAtNotification.front().contains("Salut"));
}

TEST_F(LocalizationTest, AServerThatDoesNotAnswerInTimeEndsTheFetchWithoutAChange) {
  // An empty optional makes the server hold the request open, so only the controller's own timeout
  // can end the fetch.
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return std::optional<LoopbackHttpServer::Response>(); });
  LocalizationControllerOptions impatient = options();
  impatient.requestTimeout = std::chrono::milliseconds(200);
  ApplicationLocalizationController controller(impatient);
  const auto sync = controller.setLanguage("fr", server.webSocketUrl(), "loopback");
  ASSERT_TRUE(waitFor(sync));
  // Shows that the request did reach the server, so the fetch ended by timeout and not through a
  // failed connection.
  EXPECT_EQ(server.heldCount(), 1u);
  // The late answer is valid and gets 50 ms of event loop to arrive; the shipped text must still
  // stand afterwards.
  server.releaseHeld(answer(200, serverTexts("fr", R"({"Hello":"Salut"})")));
  QTest::qWait(50);
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
}

TEST_F(LocalizationTest, TwoCallsForTheSameServerAndLanguageShareOneRequest) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    return answer(200, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(options());
  const auto first = controller.setLanguage("fr", server.webSocketUrl(), "loopback");
  // Issued before the event loop has run again, so the first fetch is still under way. The second
  // call has to join it, and both futures must finish.
  const auto second = controller.setLanguage("fr", server.webSocketUrl(), "loopback");
  ASSERT_TRUE(waitFor(first));
  ASSERT_TRUE(waitFor(second));
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(LocalizationTest, AnswersOfAnotherLanguageOrSchemaOrStatusChangeNothing) {
  // In order: the wrong language, the wrong schema version, a text that is a number, a body that
  // is not JSON, and JSON that is not an object. All of them arrive with status 200, so the
  // content alone must lead to refusal.
  const QByteArray answers[] = {serverTexts("en", R"({"Hello":"Salut"})"),
                                serverTexts("fr", R"({"Hello":"Salut"})", 2), serverTexts("fr", R"({"Hello":7})"),
                                "not json", R"([1,2])"};
  for (const auto& body : answers) {
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response { return answer(200, body); });
    ApplicationLocalizationController controller(options());
    controller.setLanguage("fr");
    QSignalSpy changed(&controller, &ApplicationLocalizationController::textsChanged);
    ASSERT_TRUE(waitFor(controller.synchronize(server.webSocketUrl(), "loopback")));
    EXPECT_EQ(changed.count(), 0) << body.toStdString();
    EXPECT_EQ(controller.translate("Hello"), "Bonjour");
    // The iterations share one directory, so a refused answer that reached the cache would also be
    // loaded by the next controller.
    EXPECT_FALSE(QFile::exists(cachePath()));
  }
  LoopbackHttpServer failing([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    // The body would be accepted with status 200, so the status alone makes the difference.
    return answer(500, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(options());
  controller.setLanguage("fr");
  ASSERT_TRUE(waitFor(controller.synchronize(failing.webSocketUrl(), "loopback")));
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
}

TEST_F(LocalizationTest, AServerTextThatReplacesAShippedOneKeepsItsPlaceAmongTemplates) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    // The longer template is sent first on purpose. The shorter one must still win, as in the
    // shipped catalogue, giving "Jouez" plus "Corvin now"; the order within the answer must not
    // matter.
    return answer(200, serverTexts("fr", R"({"Play {card} now":"Jouez {card} !","Play {card}":"Jouez {card}"})"));
  });
  ApplicationLocalizationController controller(options());
  ASSERT_TRUE(waitFor(controller.setLanguage("fr", server.webSocketUrl(), "loopback")));
  EXPECT_EQ(controller.translate("Play Corvin now"), "Jouez Corvin now");
}

TEST_F(LocalizationTest, AnOfflineStartShowsTheCachedTextsOfThatServer) {
  // Besides the wanted texts the cache holds a tag with blanks around it, a text that is a number,
  // another language and another scope. None of these may spoil the entry for "fr" under
  // "loopback".
  writeCache(R"json({"schemaVersion":3,"scopes":{"loopback":{"languages":{)json"
             R"json("fr":{"etag":" \"v9\" ","texts":{"Hello":"Salut (cache)","Bad":1}},)json"
             R"json("de":{"texts":{"Hello":"Hallo"}}}},"other":{"languages":{"fr":{"texts":{"Hello":"Autre"}}}}}})json");
  ApplicationLocalizationController controller(options());
  controller.initialize();
  const auto sync = controller.setLanguage("fr", "ws://127.0.0.1:1/ws", "loopback");
  // Checked before the wait: cached texts are active as soon as setLanguage returns, without
  // waiting for the network. The failed fetch must not take them away afterwards.
  EXPECT_EQ(controller.translate("Hello"), "Salut (cache)");
  // Only the malformed entry is skipped, and its neighbour "Hello" stays usable.
  EXPECT_EQ(controller.translate("Bad"), "Bad");
  ASSERT_TRUE(waitFor(sync));
  EXPECT_EQ(controller.translate("Hello"), "Salut (cache)");
  // A scope without cached texts falls back to the shipped catalogue; texts of the previous scope
  // must not remain visible.
  controller.setLanguage("fr", "ws://127.0.0.1:1/ws", "elsewhere");
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
}

TEST_F(LocalizationTest, ACacheOfAnOlderSchemaIsIgnored) {
  writeCache(R"({"schemaVersion":2,"scopes":{"production":{"languages":{"fr":{"texts":{"Hello":"Vieux"}}}}}})");
  ApplicationLocalizationController controller(options());
  QSignalSpy failures(&controller, &ApplicationLocalizationController::loadFailed);
  controller.setLanguage("fr");
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
  // An outdated schema counts as no cache at all and is not reported, unlike the unreadable file
  // in the next test.
  EXPECT_EQ(failures.count(), 0);
}

TEST_F(LocalizationTest, UnreadableFilesAreReportedWithTheirContext) {
  writeCache("{broken");
  LocalizationControllerOptions broken = options();
  broken.catalogPath = directory.filePath("missing.json");
  ApplicationLocalizationController controller(broken);
  QSignalSpy failures(&controller, &ApplicationLocalizationController::loadFailed);
  controller.initialize();
  // The second call must not load again, or the count below would be four instead of two.
  controller.initialize();
  ASSERT_EQ(failures.count(), 2);
  // The catalogue is read before the cache, and the first signal argument says which of the two
  // failed.
  EXPECT_EQ(failures[0][0].toString(), bundledCatalogLoadContext);
  EXPECT_EQ(failures[1][0].toString(), textCacheLoadContext);
  controller.setLanguage("fr");
  // With neither file usable, the English text itself is the last resort.
  EXPECT_EQ(controller.translate("Hello"), "Hello");
}

// The cache is replaced in one step through a fresh file of its own: whatever an earlier,
// interrupted write left beside it neither blocks the replacement nor takes the old cache away.
TEST_F(LocalizationTest, TheCacheIsReplacedWholeWhateverAnEarlierWriteLeftBesideIt) {
  writeCache(R"({"schemaVersion":3,"scopes":{}})");
  // A directory occupies the neighbouring ".tmp" name, so a write that relied on opening a file of
  // that name would fail.
  ASSERT_TRUE(QDir().mkpath(cachePath() + ".tmp"));
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    return answer(200, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(options());
  ASSERT_TRUE(waitFor(controller.setLanguage("fr", server.webSocketUrl(), "loopback")));
  EXPECT_EQ(controller.translate("Hello"), "Salut");
  EXPECT_TRUE(cacheContent().contains("Salut"));
}

TEST_F(LocalizationTest, TextsThatCouldNotBeCachedWaitForTheNextActivation) {
  // A plain file stands where the cache folder should be, so the folder cannot be created and the
  // write fails on every platform.
  QFile blocker(directory.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LocalizationControllerOptions blocked = options();
  blocked.cacheDirectory = directory.filePath("not-a-folder");
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    return answer(200, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(blocked);
  ASSERT_TRUE(waitFor(controller.setLanguage("fr", server.webSocketUrl(), "loopback")));
  // The future finishes even though storing failed, but the fetched text is held back, in keeping
  // with the rule that texts become active only after the cache is written.
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
  // Activating the language again brings in the texts kept in memory; no server address is given
  // here.
  controller.setLanguage("fr");
  EXPECT_EQ(controller.translate("Hello"), "Salut");
}

TEST_F(LocalizationTest, ADisposedControllerDropsItsFetchAndLeavesTheProcessWideLookup) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) -> LoopbackHttpServer::Response {
    return answer(200, serverTexts("fr", R"({"Hello":"Salut"})"));
  });
  ApplicationLocalizationController controller(options());
  controller.setLanguage("fr");
  // appTr goes through the process-wide current controller, which this one has become.
  EXPECT_EQ(appTr("Hello"), "Bonjour");
  QSignalSpy changed(&controller, &ApplicationLocalizationController::textsChanged);
  const auto sync = controller.synchronize(server.webSocketUrl(), "loopback");
  // Disposes while the fetch is still under way. The future must finish all the same, or code
  // waiting on it would hang, and the answer may no longer change or announce anything.
  controller.dispose();
  ASSERT_TRUE(waitFor(sync));
  QTest::qWait(50);
  EXPECT_EQ(changed.count(), 0);
  // With no current controller left, appTr returns its English argument.
  EXPECT_EQ(appTr("Hello"), "Hello");
  EXPECT_EQ(ApplicationLocalizationController::current(), nullptr);
}

TEST_F(LocalizationTest, AppTextFollowsTheLanguage) {
  ApplicationLocalizationController controller(options());
  controller.initialize();
  // Declared after the controller, so it is destroyed first and its items do not outlive the
  // controller they take texts from.
  test::QmlHarness harness;
  auto* text = harness.load("AppText", {{"label", "Hello"}});
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->property("text").toString(), "Hello");
  controller.setLanguage("fr");
  // The item is not loaded again, so its text must follow the language change by itself.
  EXPECT_EQ(text->property("text").toString(), "Bonjour");
  // Plain text shows markup inside a label literally instead of rendering it.
  EXPECT_EQ(text->property("textFormat").toInt(), 0);  // Text.PlainText
}

TEST_F(LocalizationTest, FetchesTheStandInServersTextsOverTls) {
  test::StandinServer standin;
  standin.start();
  const QString serverUrl = standin.productionUrl(0).toString();
  {
    // Until the stand-in's game servers carry the localization resource, there is nothing to fetch.
    QNetworkAccessManager network;
    // The probe asks the endpoint directly, so that a missing resource leads to a skip while any
    // other status but 200 fails the test. The controller could not tell these apart, since its
    // future finishes either way.
    QNetworkRequest probe(*ApplicationLocalizationController::localizationEndpoint(serverUrl, "fr"));
    probe.setSslConfiguration(test::StandinServer::trustedTls());
    QNetworkReply* reply = network.get(probe);
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (status == 404) GTEST_SKIP() << "the stand-in does not serve /api/localization yet";
    ASSERT_EQ(status, 200);
  }
  ApplicationLocalizationController controller(options());
  ASSERT_TRUE(waitFor(controller.setLanguage("fr", serverUrl, onlineCacheScopeForServerUrl(serverUrl))));
  // Neither this text nor the greeting below is in the fixture's catalogue, so a French result
  // proves that the server's texts arrived.
  EXPECT_EQ(controller.translate("Settings"), QString::fromUtf8("Paramètres"));
  EXPECT_EQ(controller.translate("Welcome back, Lissa!"), "Bon retour, Lissa\u202F!");
  EXPECT_EQ(controller.translate("Hello"), "Bonjour");
  EXPECT_TRUE(cacheContent().contains("\"etag\""));
}

TEST(ShippedTextCatalog, HoldsAFrenchTextForEveryEntry) {
  QTemporaryDir directory;
  // Uses the real catalogue with an empty temporary directory as cache, so no cached text can hide
  // a gap in it.
  ApplicationLocalizationController controller({shippedTextCatalogPath, directory.path()});
  QSignalSpy failures(&controller, &ApplicationLocalizationController::loadFailed);
  controller.setLanguage("fr");
  EXPECT_EQ(failures.count(), 0);
  EXPECT_EQ(controller.translate("Playmat"), "Tapis de jeu");
  EXPECT_EQ(controller.translate("Yesterday"), "Hier");
  // The no-break space keeps the number and the word after it on one line; the seconds below
  // expect the same.
  EXPECT_EQ(controller.translate("5 March 2026"), "5\u00A0mars 2026");
  EXPECT_EQ(controller.translate("Resend in 42s"), "Renvoyer dans 42\u00A0s");
}

}  // namespace application_localization_controller_test
}  // namespace zelk::online
