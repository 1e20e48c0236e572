/*
 * Checks the signed update manifest, the file downloads and the download page by calling the
 * router directly with hand-built requests. The fixture publishes a two-file release under a newly
 * generated key and a fixed clock, so expiry times and sizes can be compared exactly. The routes
 * and the fixture share one UpdateContent, which is why faults set on it show in the next answer.
 * The last test uses no fixture: it builds its content from the environment and checks it against
 * the build's own settings.
 */
#include "content/update_routes.h"

#include <sodium.h>

#include <QCryptographicHash>
#include <QElapsedTimer>

#include "zelk_build_settings.h"

#include <gtest/gtest.h>

namespace zelk::server {
namespace update_routes_test {

namespace json = boost::json;

// Twenty distinct bytes, so a slice shows its own offsets: byte 15 is "f" and the last byte, 19,
// is "j".
const QByteArray program = "0123456789abcdefghij";
const QDateTime now(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC);

// An empty range adds no header at all, so the same helper makes plain requests. The header key is
// lower case.
HttpRequest get(const QString& path, QByteArray range = {}) {
  HttpRequest request;
  request.method = "GET";
  request.path = path;
  if (!range.isEmpty()) request.headers.insert("range", range);
  return request;
}

// Names are compared exactly, case included, and the first match wins. A missing header gives an
// empty array, which the range cases rely on when they expect no content-range.
QByteArray headerOf(const HttpResponse& response, const QByteArray& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

class UpdateRoutesTest : public ::testing::Test {
 protected:
  UpdateRoutesTest() {
    UpdateRelease release;
    release.version = QStringLiteral("0.14.0-alpha.25+430");
    release.versionCode = 430;
    release.publishedAtUtc = now;
    release.files.append(UpdateReleaseFile::fromBytes(QStringLiteral("zelk_online.exe"), program));
    release.files.append(UpdateReleaseFile::fromBytes(QStringLiteral("data/a b.txt"), "spaced"));
    // The clock is a function returning the constant above, which keeps expiry independent of the
    // day the tests run.
    content = std::make_shared<UpdateContent>(release, key, UpdateContentFaults{}, [] { return now; });
    registerUpdateRoutes(router, content);
  }

  // Fetches a new manifest on each call, so it reflects the faults set at that moment. The status
  // check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
  json::object manifest() const {
    const HttpResponse response = router.handle(get(QStringLiteral("/download/manifest.json")));
    EXPECT_EQ(response.status, 200);
    return json::parse(response.body.toStdString()).as_object();
  }

  // Verifies against the fixture's own public key and ignores the key id in the manifest, so a
  // manifest with a wrong id can still pass. A missing signature counts as invalid.
  bool signatureValid(const json::object& manifest) const {
    if (!manifest.contains("signature")) return false;
    const QByteArray signature = QByteArray::fromBase64(QByteArray::fromStdString(std::string(manifest.at("signature").as_string())));
    const QByteArray publicKey = QByteArray::fromBase64(key.publicKeyBase64());
    // The signature covers these canonical bytes, not the body as sent, so signer and verifier
    // must derive the same bytes from the manifest, even though the one passed here already holds
    // its signature.
    const QByteArray message = canonicalManifestBytes(manifest);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
  }

  // Replaces the previous faults instead of adding to them: after "unsigned", setting
  // "wrong-key-id" gives a signed manifest again.
  void setFaults(const char* names) { content->setFaults(UpdateContentFaults::fromNames(QString::fromUtf8(names))); }

  UpdateSigningKey key = UpdateSigningKey::generate(QStringLiteral("zelk-test-content"));
  std::shared_ptr<UpdateContent> content;
  HttpRouter router;
};

TEST_F(UpdateRoutesTest, PublishesASignedManifestOfTheRelease) {
  const json::object published = manifest();
  EXPECT_TRUE(signatureValid(published));
  EXPECT_EQ(published.at("version"), "0.14.0-alpha.25+430");
  EXPECT_EQ(published.at("platform"), "windows");
  EXPECT_EQ(published.at("signatureKeyId"), "zelk-test-content");
  // Seven days after the fixed clock's 2026-12-15 06:00.
  EXPECT_EQ(published.at("expiresAtUtc"), "2026-12-22T06:00:00.000Z");
  // The sum over both files: 20 bytes of program and 6 of "spaced", so 26.
  EXPECT_EQ(published.at("sizeBytes"), program.size() + 6);
  const auto& files = published.at("files").as_array();
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0].at("path"), "zelk_online.exe");
  EXPECT_EQ(files[0].at("sha256").as_string(), QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().constData());
}

TEST_F(UpdateRoutesTest, MisbehavesOnEachManifestSwitch) {
  setFaults("unsigned");
  EXPECT_FALSE(manifest().contains("signature"));

  setFaults("wrong-key-id");
  EXPECT_EQ(manifest().at("signatureKeyId"), "zelk-test-unknown-key");
  EXPECT_TRUE(signatureValid(manifest()));

  // The expiry falls one minute before the fixed clock, yet the signature holds, so a client can
  // refuse this manifest only by looking at the date.
  setFaults("expired");
  EXPECT_EQ(manifest().at("expiresAtUtc"), "2026-12-15T05:59:00.000Z");
  EXPECT_TRUE(signatureValid(manifest()));

  setFaults("tampered");
  EXPECT_FALSE(signatureValid(manifest()));

  // The bad path is signed along with the rest, so a valid signature alone does not show that a
  // path stays inside the install folder.
  setFaults("unsafe-path");
  EXPECT_TRUE(signatureValid(manifest()));
  EXPECT_EQ(manifest().at("files").as_array().back().at("path"), "../outside.dll");

  // One unknown name makes the whole list fail, even beside a known one.
  EXPECT_THROW(UpdateContentFaults::fromNames(QStringLiteral("unsigned, fast")), std::invalid_argument);
}

TEST_F(UpdateRoutesTest, ServesFilesWholeOrFromARequestedByte) {
  const HttpResponse whole = router.handle(get(QStringLiteral("/download/windows/files/zelk_online.exe")));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, program);
  EXPECT_EQ(headerOf(whole, "accept-ranges"), "bytes");

  EXPECT_EQ(router.handle(get(QStringLiteral("/download/windows/files/data/a b.txt"))).body, "spaced");
  // The escaped and the plain space must reach the same file.
  EXPECT_EQ(router.handle(get(QStringLiteral("/download/windows/files/data/a%20b.txt"))).body, "spaced");
  // A path with ".." is not found, although the file it ends in is published.
  EXPECT_EQ(router.handle(get(QStringLiteral("/download/windows/files/../zelk_online.exe"))).status, 404);
}

TEST_F(UpdateRoutesTest, ServesARangeInPartTheWholeFileForOtherFormsAnd416WhenItCannotBeMet) {
  struct Case {
    QByteArray range;
    int status;
    QByteArray body;
    QByteArray contentRange;
  };
  // The file has 20 bytes, so valid positions are 0 to 19 and both ends are inclusive: 2-4 gives
  // three bytes. An end past the file is cut to 19, even when it is too large for 64 bits, while a
  // start at 20 or beyond gets 416. The largest signed 64-bit start guards against overflow in
  // position arithmetic. Malformed ranges also get 416, but a suffix range, several ranges or
  // another unit get the whole file with 200 and no content-range.
  const Case cases[] = {
      {"bytes=15-", 206, "fghij", "bytes 15-19/20"},
      {"bytes=2-4", 206, "234", "bytes 2-4/20"},
      {"bytes=0-0", 206, "0", "bytes 0-0/20"},
      {"bytes=18-500", 206, "ij", "bytes 18-19/20"},
      {"bytes=18-99999999999999999999", 206, "ij", "bytes 18-19/20"},
      {" BYTES = 19- ", 206, "j", "bytes 19-19/20"},
      {"bytes=20-", 416, {}, "bytes */20"},
      {"bytes=99999999999999999999-", 416, {}, "bytes */20"},
      {"bytes=9223372036854775807-", 416, {}, "bytes */20"},
      {"bytes=5-3", 416, {}, "bytes */20"},
      {"bytes=5", 416, {}, "bytes */20"},
      {"bytes=a-3", 416, {}, "bytes */20"},
      {"bytes=1-x", 416, {}, "bytes */20"},
      {"bytes=+1-3", 416, {}, "bytes */20"},
      {"bytes=1-2-3", 416, {}, "bytes */20"},
      {"nonsense", 416, {}, "bytes */20"},
      {"bytes=-5", 200, program, {}},
      {"bytes=0-1,4-5", 200, program, {}},
      {"items=0-5", 200, program, {}},
  };
  for (const auto& [range, status, body, contentRange] : cases) {
    SCOPED_TRACE(range.toStdString());
    const HttpResponse response = router.handle(get(QStringLiteral("/download/windows/files/zelk_online.exe"), range));
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, body);
    EXPECT_EQ(headerOf(response, "content-range"), contentRange);
  }
}

TEST_F(UpdateRoutesTest, ServesFilesShortOrLongOnItsSwitches) {
  setFaults("truncated");
  // Half of the 20 bytes arrive; the oversized case below sends 1024 extra, 1044 in all.
  EXPECT_EQ(router.handle(get(QStringLiteral("/download/windows/files/zelk_online.exe"))).body, program.left(10));
  setFaults("oversized");
  EXPECT_EQ(router.handle(get(QStringLiteral("/download/windows/files/zelk_online.exe"))).body.size(),
            program.size() + 1024);
}

TEST_F(UpdateRoutesTest, HoldsAnswersBackWhenSlow) {
  auto faults = UpdateContentFaults::fromNames(QStringLiteral("slow"));
  // Sets a short delay of its own so the expected time is known. Only a lower bound is checked, so
  // a busy machine can't fail the test.
  faults.slowDelay = std::chrono::milliseconds(200);
  content->setFaults(faults);
  QElapsedTimer timer;
  timer.start();
  (void)manifest();
  EXPECT_GE(timer.elapsed(), 200);
}

TEST_F(UpdateRoutesTest, ServesTheDownloadPage) {
  const HttpResponse page = router.handle(get(QStringLiteral("/download/windows")));
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(page.contentType.startsWith("text/html"));
  EXPECT_TRUE(page.body.contains("0.14.0-alpha.25+430"));
}

TEST(UpdateContentFromEnvironment, PublishesTheBuildsOwnVersionSignedByTheKeyItTrusts) {
  // Cleared before the content is built, so settings in the developer's shell can't change the
  // result. They stay unset for the rest of the process.
  for (const char* name : {"ZELK_STANDIN_UPDATE_RELEASE_DIR", "ZELK_STANDIN_UPDATE_VERSION", "ZELK_STANDIN_UPDATE_FAULTS",
                           "ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE", "ZELK_STANDIN_UPDATE_SIGNING_KEY_ID"}) {
    qunsetenv(name);
  }
  const auto content = UpdateContent::fromEnvironment();
  const json::object published = content->publishedManifest();
  EXPECT_EQ(published.at("version").as_string(), build::buildVersion);
  EXPECT_EQ(published.at("signatureKeyId").as_string(), build::updateSigningKeyId);
  const QByteArray signature = QByteArray::fromBase64(published.at("signature").as_string().c_str());
  // Built from a bare pointer, so the length comes from the terminating null.
  const QByteArray publicKey = QByteArray::fromBase64(QByteArray(build::updateSigningPublicKey.data()));
  const QByteArray message = canonicalManifestBytes(published);
  EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        static_cast<unsigned long long>(message.size()),
                                        reinterpret_cast<const unsigned char*>(publicKey.constData())),
            0);
}

}  // namespace update_routes_test
}  // namespace zelk::server
