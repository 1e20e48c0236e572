/*
 * Checks how the service finds out whether an update exists and which addresses it uses. Simple
 * tests pass in a fetcher that returns a ready manifest, so only the decision and the address
 * rules are at work. The fetch tests leave it out and let the service download a signed manifest
 * from a scripted server on this machine, covering status codes, size, signature, redirects and
 * the time limit. Failures are expected inside the check result and not as exceptions. The tests
 * share one hand-moved clock, which starts at a fixed moment.
 */
#include "updates/update_service.h"

#include "online/online_server_defaults.h"

#include "support/await_future.h"
#include "support/loopback_http_server.h"
#include "support/manual_scheduler.h"
#include "support/update_signing_key.h"

#include <QNetworkAccessManager>
#include <QPromise>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_service_test {

namespace json = boost::json;
using test::LoopbackHttpServer;

// An answer of the scripted server with its status and body.
LoopbackHttpServer::Response reply(int status = 200, QByteArray body = {}) {
  LoopbackHttpServer::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}


// The clock, the ts value in the manifest address and the signing date in these tests are all
// derived from this moment, so results do not depend on the day of the run.
const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC);

// Time stands still unless a test moves it.
test::ManualScheduler& scheduler() {
  // The static instance lives for the whole test process, so time moved in one test stays moved in
  // the later ones. The test of the cache breaker compares ts with the starting time exactly and
  // needs the clock not to have moved before it.
  static test::ManualScheduler instance{
      online::Scheduler::Clock::time_point{std::chrono::milliseconds{now.toMSecsSinceEpoch()}}};
  return instance;
}

// This manifest has no signature and no files. It suits tests with their own fetcher, whose result
// the service uses without asking for a signature.
DownloadManifest manifestOf(const char* version, const char* platform = "windows") {
  DownloadManifest manifest;
  manifest.version = QString::fromUtf8(version);
  manifest.platform = QString::fromUtf8(platform);
  return manifest;
}

// The result is present before the future is returned, so a check using it needs no network.
QFuture<DownloadManifest> readyManifest(DownloadManifest manifest) {
  QPromise<DownloadManifest> promise;
  promise.start();
  promise.addResult(std::move(manifest));
  promise.finish();
  return promise.future();
}

// The installed version is alpha.24+426, and the versions offered in the tests are to be read
// against it. Plain http to this machine is allowed because the scripted server has no https
// address.
UpdateService::Settings baseSettings(QString manifestLocation = QStringLiteral("https://content.example/download/manifest.json")) {
  UpdateService::Settings settings;
  settings.currentVersion = QStringLiteral("0.14.0-alpha.24+426");
  settings.manifestLocation = std::move(manifestLocation);
  settings.defaultDownloadUri = QUrl(QStringLiteral("https://content.example/download/windows"));
  settings.http.scheduler = &scheduler();
  settings.http.allowLoopbackHttp = true;
  return settings;
}

UpdateCheckResult checkWith(DownloadManifest manifest) {
  auto settings = baseSettings();
  settings.fetcher = [manifest](const QUrl&) { return readyManifest(manifest); };
  return test::awaitFuture(UpdateService(settings).checkForUpdates());
}

// The number after the plus sign counts: +427 is newer than +426, although semantic versioning
// ignores that part when it orders versions. The platform name is compared without regard to case.
TEST(UpdateServiceCheck, OffersANewerWindowsBuildOnly) {
  EXPECT_EQ(checkWith(manifestOf("0.14.0-alpha.24+427")).state, UpdateCheckState::updateAvailable);
  EXPECT_EQ(checkWith(manifestOf("0.14.0-alpha.24+427", "Windows")).state, UpdateCheckState::updateAvailable);
  EXPECT_EQ(checkWith(manifestOf("0.14.0-alpha.24+426")).state, UpdateCheckState::upToDate);
  EXPECT_EQ(checkWith(manifestOf("0.13.0")).state, UpdateCheckState::upToDate);

  // A newer version for another platform is not an error. The result still carries the manifest
  // and a download address.
  const auto other = checkWith(manifestOf("0.15.0", "macos"));
  EXPECT_EQ(other.state, UpdateCheckState::unsupportedPlatform);
  ASSERT_TRUE(other.manifest.has_value());
  EXPECT_EQ(other.manifest->version, QStringLiteral("0.15.0"));
  EXPECT_EQ(other.downloadUri, QUrl(QStringLiteral("https://content.example/download/windows")));
  EXPECT_FALSE(other.error);
}

TEST(UpdateServiceCheck, FoldsAFailedFetchIntoTheResult) {
  auto settings = baseSettings();
  // The fetcher throws at the call instead of returning a failed future. The check must catch this
  // too, so a caller can await the result without handling exceptions.
  settings.fetcher = [](const QUrl&) -> QFuture<DownloadManifest> { throw std::runtime_error("no route"); };
  const auto result = test::awaitFuture(UpdateService(settings).checkForUpdates());
  EXPECT_EQ(result.state, UpdateCheckState::checkFailed);
  EXPECT_FALSE(result.manifest.has_value());
  EXPECT_TRUE(result.downloadUri.isEmpty());
  EXPECT_EQ(describeUpdateFailure(result.error), QStringLiteral("no route"));
}

TEST(UpdateServiceCheck, AddsTheCacheBreakerOnlyWhenAsked) {
  // The address already has a ts value and an encoded space, so it shows whether the old value is
  // replaced in its place and the other parameters stay as they were.
  auto settings = baseSettings(QStringLiteral("https://content.example/download/manifest.json?channel=beta&ts=1&x=a%20b"));
  QList<QUrl> fetched;
  settings.fetcher = [&fetched](const QUrl& address) {
    fetched.append(address);
    return readyManifest(manifestOf("0.14.0"));
  };
  const UpdateService service(settings);
  (void)test::awaitFuture(service.checkForUpdates(true));
  (void)test::awaitFuture(service.checkForUpdates(false));
  ASSERT_EQ(fetched.size(), 2);
  // The fully encoded form is needed, since the default form of query() would show %20 as a space.
  // In the expected text arg() replaces the lowest marker, %1, and leaves the %20 alone.
  EXPECT_EQ(fetched[0].query(QUrl::FullyEncoded),
            QStringLiteral("channel=beta&ts=%1&x=a%20b").arg(now.toMSecsSinceEpoch()));
  // Without the cache breaker the configured address is used unchanged, with its old ts=1.
  EXPECT_EQ(fetched[1], service.manifestUri());
}

TEST(UpdateServiceAddresses, ResolvesFileAddressesAgainstTheManifestLocation) {
  const UpdateService service(baseSettings(QStringLiteral("https://content.example/download/manifest.json?ts=5")));
  // An empty downloadPath stands for a manifest entry without an address of its own. The address
  // is then made from the path, below windows/files/ beside the manifest.
  const auto uriOf = [&](const char* path, const char* downloadPath = "") {
    return service
        .fileUriFor({.path = QString::fromUtf8(path), .sizeBytes = 1, .sha256 = {}, .downloadPath = QString::fromUtf8(downloadPath)})
        .toString(QUrl::FullyEncoded);
  };
  EXPECT_EQ(uriOf("a b"), QStringLiteral("https://content.example/download/windows/files/a%20b"));
  EXPECT_EQ(uriOf("data/x(1)!.png"), QStringLiteral("https://content.example/download/windows/files/data/x(1)!.png"));
  // A full address is taken as it is once the spaces around it are trimmed. One that starts with a
  // slash is resolved from the root of the server, and another relative one from the manifest's
  // folder, so "files/a.bin" ends up below /download/ and not below windows/files/. The query of
  // the manifest address is dropped in each case.
  EXPECT_EQ(uriOf("a", " https://cdn.example/a.bin "), QStringLiteral("https://cdn.example/a.bin"));
  EXPECT_EQ(uriOf("a", "/releases/a.bin"), QStringLiteral("https://content.example/releases/a.bin"));
  EXPECT_EQ(uriOf("a", "files/a.bin"), QStringLiteral("https://content.example/download/files/a.bin"));
}

TEST(UpdateServiceAddresses, SendsTheBrowserToTheArchiveOrElseTheDownloadPage) {
  const UpdateService service(baseSettings());
  const QUrl base(QStringLiteral("https://content.example/download/manifest.json?ts=5"));
  // One manifest is filled step by step, so each check adds one field to the former ones. With
  // neither field set the download page is used, then downloadPath, and fullZipPath goes before
  // downloadPath.
  DownloadManifest manifest;
  EXPECT_EQ(service.fullZipUriFor(manifest, base), QUrl(QStringLiteral("https://content.example/download/windows")));
  manifest.downloadPath = QStringLiteral("/download/zelk.zip");
  EXPECT_EQ(service.fullZipUriFor(manifest, base), QUrl(QStringLiteral("https://content.example/download/zelk.zip")));
  manifest.fullZipPath = QStringLiteral("full/zelk-full.zip");
  EXPECT_EQ(service.fullZipUriFor(manifest, base),
            QUrl(QStringLiteral("https://content.example/download/full/zelk-full.zip")));
  // A refused fullZipPath leads to the download page, not back to downloadPath, which is still set
  // at this point.
  manifest.fullZipPath = QStringLiteral("http://elsewhere.example/zelk.zip");
  EXPECT_EQ(service.fullZipUriFor(manifest, base), QUrl(QStringLiteral("https://content.example/download/windows")));
}

TEST(UpdateServiceAddresses, TheBuildsDownloadPageIsTheServerDefaultsOne) {
  // The build settings and the server defaults must name the same page. It also has to be a
  // complete address, as there is nothing to resolve a relative one against.
  const auto settings = UpdateService::Settings::forBuild(nullptr);
  EXPECT_EQ(settings.defaultDownloadUri, productionWindowsDownloadUri());
  EXPECT_FALSE(settings.defaultDownloadUri.isRelative());
}

// The real fetch, against a scripted server.
class UpdateServiceFetch : public ::testing::Test {
 protected:
  // This returns without waiting, so a test can move the clock while the request is open. The
  // service is a temporary and is gone by then, so the running check must not depend on it. The
  // network manager is the fixture's and lives longer.
  QFuture<UpdateCheckResult> startCheck(LoopbackHttpServer::Handler handler) {
    server.setHandler(std::move(handler));
    auto settings = baseSettings(server.url(QStringLiteral("/download/manifest.json")).toString());
    settings.http.network = &network;
    settings.trust = key.trust();
    return UpdateService(settings).checkForUpdates(true);
  }
  UpdateCheckResult check(LoopbackHttpServer::Handler handler) { return test::awaitFuture(startCheck(std::move(handler))); }
  // The function has the same name as the namespace alias. Before "::" a name lookup ignores
  // functions, so json::value and json::serialize still mean the namespace.
  static LoopbackHttpServer::Response json(const json::value& body) {
    return reply(200, QByteArray::fromStdString(json::serialize(body)))
        .withHeader("content-type", "application/json");
  }
  // The object is complete before it is signed, because a later change makes the signature
  // invalid. The date is one day after the fixed start, and the few seconds by which a test moves
  // the clock do not matter.
  json::object release(const char* version = "0.14.0-alpha.24+427") const {
    return key.sign(json::object{{"version", version}, {"platform", "windows"},
                                 {"files", json::array{json::object{{"path", "zelk_online.exe"}, {"sizeBytes", 3}}}}},
                    now.addDays(1));
  }

  test::UpdateSigningKey key;
  QNetworkAccessManager network;
  LoopbackHttpServer server{[](const auto&) { return reply(); }};
};

TEST_F(UpdateServiceFetch, ReadsASignedManifest) {
  const auto result = check([this](const auto&) { return json(release()); });
  EXPECT_EQ(result.state, UpdateCheckState::updateAvailable) << describeUpdateFailure(result.error).toStdString();
  ASSERT_TRUE(result.manifest.has_value());
  EXPECT_EQ(result.manifest->files.value(0).path, QStringLiteral("zelk_online.exe"));
  ASSERT_EQ(server.requests().size(), 1);
  // The check was started with the cache breaker on, so the server sees ts added to an address
  // that had no query.
  EXPECT_TRUE(server.requests()[0].target.startsWith("/download/manifest.json?ts="));
}

TEST_F(UpdateServiceFetch, FailsTheCheckWithTheReason) {
  struct Case {
    const char* name;
    LoopbackHttpServer::Handler handler;
    QString message;
  };
  json::object unsafe = release();
  // The bad path is added after signing, so the object is signed again. Otherwise the check would
  // stop at the signature and never reach the path.
  unsafe["files"].as_array().push_back(json::object{{"path", "../outside.dll"}});
  unsafe = key.sign(unsafe);
  // The "unsigned" and "tampered" cases are changed after signing and deliberately not signed
  // again. A status 304 fails like a 500, since no manifest comes with it. The redirect is refused
  // although this build allows plain http, because its target is another machine. The size limit
  // is 4 * 1024 * 1024 = 4194304 bytes, and one byte more is too much.
  const std::vector<Case> cases{
      {"not modified", [](const auto&) { return reply(304); },
       QStringLiteral("Unexpected manifest status 304.")},
      {"server error", [](const auto&) { return reply(500, "{}"); },
       QStringLiteral("Unexpected manifest status 500.")},
      {"a list", [](const auto&) { return json(json::array{1}); }, QStringLiteral("Manifest must be a JSON object.")},
      {"redirect to plain http elsewhere",
       [](const auto&) { return reply(302).withHeader("location", "http://192.0.2.1/download/manifest.json"); },
       QStringLiteral("Refused update redirect to http://192.0.2.1/download/manifest.json")},
      {"unsigned", [this](const auto&) { auto m = release(); m.erase("signature"); return json(m); },
       QStringLiteral("UpdateManifestSecurityException: The update manifest is not signed.")},
      {"tampered", [this](const auto&) { auto m = release(); m["version"] = "9.0.0"; return json(m); },
       QStringLiteral("UpdateManifestSecurityException: The update manifest signature is invalid.")},
      {"unsafe path", [unsafe](const auto&) { return json(unsafe); },
       QStringLiteral("Unsafe manifest file path: ../outside.dll")},
      {"too large", [](const auto&) { return reply(200, QByteArray(maxUpdateManifestBytes + 1, ' ')); },
       QStringLiteral("The update manifest is larger than 4194304 bytes.")},
      {"too large without length",
       [](const auto&) { return reply(200, QByteArray(maxUpdateManifestBytes + 10, ' ')).claimingLength(10'000'000); },
       QStringLiteral("The update manifest is larger than 4194304 bytes.")},
  };
  for (const auto& failure : cases) {
    const auto result = check(failure.handler);
    EXPECT_EQ(result.state, UpdateCheckState::checkFailed) << failure.name;
    EXPECT_FALSE(result.manifest.has_value()) << failure.name;
    EXPECT_EQ(describeUpdateFailure(result.error), failure.message) << failure.name;
  }
}

TEST_F(UpdateServiceFetch, GivesUpWhenTheServerDoesNotAnswerInTime) {
  // Returning no answer makes the server hold the request open, so the clock alone can end it.
  auto pending = startCheck([](const auto&) { return std::nullopt; });
  // The clock may move only once the request has arrived, or the test would not be about a silent
  // server. The short real waits let the event loop deliver what is pending, so a timeout that
  // came too early would be seen.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
  QTest::qWait(20);
  // The advances of 7999 ms and 1 ms add up to exactly the 8 seconds named in the message, and the
  // check has to be still open one millisecond before.
  scheduler().advance(std::chrono::milliseconds(7'999));
  QTest::qWait(20);
  EXPECT_FALSE(pending.isFinished());
  scheduler().advance(std::chrono::milliseconds(1));
  const auto result = test::awaitFuture(pending);
  EXPECT_EQ(describeUpdateFailure(result.error), QStringLiteral("The update server did not answer within 8 seconds."));
}

TEST_F(UpdateServiceFetch, FollowsARedirectOnTheSameServer) {
  const auto result = check([this](const LoopbackHttpServer::Request& request) {
    // The target ends in the ts query, so its beginning is compared. The location sent back has no
    // host and must be resolved against the address just requested.
    if (request.target.startsWith(QStringLiteral("/download/manifest.json"))) {
      return reply(302).withHeader("location", "/releases/manifest.json");
    }
    return json(release());
  });
  EXPECT_EQ(result.state, UpdateCheckState::updateAvailable) << describeUpdateFailure(result.error).toStdString();
}

// Sends /hop/N on to /hop/N-1 and /hop/0 to the manifest; /loop/ goes round for ever and
// /away/ leaves this machine for plain http on its second hop.
std::optional<LoopbackHttpServer::Response> redirectChain(const LoopbackHttpServer::Request& request,
                                                          const LoopbackHttpServer::Response& final) {
  // The query is cut off first, so the paths match with or without a ts value.
  const QString path = request.target.section(QLatin1Char('?'), 0, 0);
  if (path.startsWith(QStringLiteral("/hop/"))) {
    // The prefix "/hop/" has 5 characters, so "/hop/3" gives 3 and leads to "/hop/2". As "/hop/0"
    // still redirects to the manifest, starting at "/hop/N" takes N + 1 redirects.
    const int left = path.mid(5).toInt();
    const QByteArray next = left == 0 ? QByteArray("/releases/manifest.json") : "/hop/" + QByteArray::number(left - 1);
    // Even steps answer 302 and odd ones 307, so one chain mixes both kinds.
    return reply(left % 2 == 0 ? 302 : 307).withHeader("location", next);
  }
  if (path == QStringLiteral("/loop/a")) return reply(302).withHeader("location", "/loop/b");
  if (path == QStringLiteral("/loop/b")) return reply(301).withHeader("location", "/loop/a");
  if (path == QStringLiteral("/away/a")) return reply(308).withHeader("location", "/away/b");
  if (path == QStringLiteral("/away/b")) return reply(303).withHeader("location", "http://192.0.2.1/manifest.json");
  return final;
}

TEST_F(UpdateServiceFetch, FollowsAChainOfRedirectsUpToTheHopLimit) {
  // The last value is the limit itself, which must still succeed. The next test takes one redirect
  // more.
  for (const int hops : {0, 1, 2, 8, maxUpdateRedirects}) {
    // Starting one lower gives the wanted count: for 2 hops, /hop/1 leads to /hop/0 and then to
    // the manifest. For 0 hops this would be /hop/-1, so the line below asks for the manifest
    // directly.
    auto settings = baseSettings(server.url(QStringLiteral("/hop/%1").arg(hops - 1)).toString());
    if (hops == 0) settings.manifestLocation = server.url(QStringLiteral("/releases/manifest.json")).toString();
    settings.http.network = &network;
    settings.trust = key.trust();
    server.setHandler([this](const auto& request) { return redirectChain(request, json(release())); });
    const auto result = test::awaitFuture(UpdateService(settings).checkForUpdates());
    EXPECT_EQ(result.state, UpdateCheckState::updateAvailable) << hops << ": " << describeUpdateFailure(result.error).toStdString();
  }
}

TEST_F(UpdateServiceFetch, GivesUpOnARedirectLoopATooLongChainOrARefusedHop) {
  // The message names the address the request started from, not the one where it stopped. The
  // checks below run without the cache breaker, so that address has no ts.
  const auto tooMany = [this](const QString& start) {
    return QStringLiteral("Update request to %1 was redirected more than %2 times.")
        .arg(server.url(start).toString())
        .arg(maxUpdateRedirects);
  };
  // This chain needs maxUpdateRedirects + 1 redirects, one more than allowed.
  const QString tooLong = QStringLiteral("/hop/%1").arg(maxUpdateRedirects);
  // In the /away/ case the first redirect stays on the server and the second one is refused. The
  // rule is therefore applied to later hops too, and its message wins over the count.
  for (const auto& [start, message] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("/loop/a"), tooMany(QStringLiteral("/loop/a"))},
           {tooLong, tooMany(tooLong)},
           {QStringLiteral("/away/a"), QStringLiteral("Refused update redirect to http://192.0.2.1/manifest.json")},
       }) {
    auto settings = baseSettings(server.url(start).toString());
    settings.http.network = &network;
    settings.trust = key.trust();
    server.setHandler([this](const auto& request) { return redirectChain(request, json(release())); });
    const auto result = test::awaitFuture(UpdateService(settings).checkForUpdates());
    EXPECT_EQ(result.state, UpdateCheckState::checkFailed) << start.toStdString();
    EXPECT_EQ(describeUpdateFailure(result.error), message) << start.toStdString();
  }
}

TEST(UpdateAddressRule, AllowsHttpsAndPlainHttpOnlyToThisMachineInALoopbackBuild) {
  struct Case {
    const char* url;
    bool loopbackBuild;
    bool allowed;
  };
  // Plain http needs both a loopback build and a host on this machine, by name or by IPv4 or IPv6
  // address. Missing either one is enough to be refused. Https passes without the loopback flag,
  // while ftp, file and relative addresses are refused even with it.
  for (const auto& [url, loopbackBuild, allowed] : std::vector<Case>{
           {"https://content.example/download/manifest.json", false, true},
           {"http://content.example/download/manifest.json", true, false},
           {"http://127.0.0.1:47110/download/manifest.json", true, true},
           {"http://localhost/download/manifest.json", true, true},
           {"http://[::1]/download/manifest.json", true, true},
           {"http://127.0.0.1/download/manifest.json", false, false},
           {"ftp://content.example/download/manifest.json", true, false},
           {"file:///etc/passwd", true, false},
           {"/download/manifest.json", true, false},
       }) {
    EXPECT_EQ(isAllowedUpdateUrl(QUrl(QString::fromUtf8(url)), loopbackBuild), allowed) << url;
  }
}

TEST_F(UpdateServiceFetch, RefusesMalformedUtf8) {
  // The byte 0xff occurs nowhere in UTF-8. The body has no signature either, so the message shows
  // that the text is parsed before a signature is looked for.
  const auto result = check([](const auto&) { return reply(200, "{\"version\":\"\xff\"}"); });
  EXPECT_EQ(result.state, UpdateCheckState::checkFailed);
  // Only the beginning is compared, which leaves the rest of the message free to give the parser's
  // details.
  EXPECT_TRUE(describeUpdateFailure(result.error).startsWith(QStringLiteral("The update manifest is not valid JSON")));
}

TEST_F(UpdateServiceFetch, RefusesPlainHttpToAnotherMachine) {
  // The base settings allow plain http for this machine, and the address belongs to another one.
  // No trust is set, because the address has to be refused before any manifest could be verified.
  auto settings = baseSettings(QStringLiteral("http://192.0.2.1/download/manifest.json"));
  settings.http.network = &network;
  const auto result = test::awaitFuture(UpdateService(settings).checkForUpdates());
  EXPECT_EQ(describeUpdateFailure(result.error),
            QStringLiteral("Refused update address: http://192.0.2.1/download/manifest.json"));
}

}  // namespace update_service_test
}  // namespace zelk::online
