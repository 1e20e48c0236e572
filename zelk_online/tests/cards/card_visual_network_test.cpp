/*
 * Drives the static CardVisualNetwork against FakeContent, which serves manifests and pictures,
 * counts requests and owns the cache folder. A test sets up what is served, asks for a manifest or
 * a picture, then compares the returned path, the bytes on disk and the number of requests.
 * Because the class under test is static, its state outlives a single call, so the order of
 * serving, asking and invalidating matters within a test. The last tests need no content: they
 * check how addresses and logical picture paths are built.
 */
#include "cards/card_visual_network.h"

#include "support/catalog_test_cards.h"
#include "support/fake_card_content.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace zelk::online::cards {
namespace card_visual_network_test {

using zelk::test::FakeContent;
using zelk::test::hashOf;
using zelk::test::tinyJpeg;


// Does not wait: a future still pending here is a test failure. The second isDone() check keeps
// get() from being called on such a future. Since nullopt is also the proper answer for "no
// picture", the expectation is what tells the two apart.
std::optional<QString> fetched(const Future<std::optional<QString>>& future) {
  EXPECT_TRUE(future.isDone());
  return future.isDone() ? future.get() : std::nullopt;
}

TEST(CardVisualNetwork, FetchesFromThePathTheManifestVersionGives) {
  const auto picture = tinyJpeg();
  const auto sha = hashOf(picture);
  struct Case {
    const char* what;
    std::string manifest;
    QString servedAt;
  };
  // The digest is that of the served bytes, so each case differs only in where the picture is
  // fetched from. Version 2 uses the listed name as it is, version 3 puts the digest into the
  // name, and an entry under "objects" overrides both.
  const Case cases[] = {
      {"version 2, plain path", R"({"version":2,"files":{"TW01/TW01-001.jpg":")" + sha + R"("}})",
       QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")},
      {"version 3, hashed name", R"({"version":3,"files":{"TW01/TW01-001.jpg":")" + sha + R"("}})",
       QStringLiteral("/assets/cards/small/TW01/TW01-001_") + QString::fromStdString(sha) + QStringLiteral(".jpg")},
      {"an explicit object path wins",
       R"({"version":3,"files":{"TW01/TW01-001.jpg":")" + sha + R"("},"objects":{"TW01/TW01-001.jpg":"/objects/p1.jpg"}})",
       QStringLiteral("/objects/p1.jpg")},
  };
  for (const auto& c : cases) {
    // Built inside the loop so that requests are counted from zero for each case.
    FakeContent content;
    content.serveManifest(CardVisualSize::small, c.manifest);
    content.files[c.servedAt] = picture;
    // The set code goes in as "tw01" while both the request and the folder below use "TW01": it is
    // upper-cased before any path is made.
    const auto file = fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("tw01"), CardVisualSize::small));
    ASSERT_TRUE(file) << c.what;
    // The name on disk is id, underscore, digest in all three cases, whatever path the server
    // used.
    EXPECT_EQ(*file, content.folder("small", "TW01") + QStringLiteral("/TW01-001_") + QString::fromStdString(sha) + QStringLiteral(".jpg"));
    EXPECT_EQ(test::readFile(*file), picture) << c.what;
    EXPECT_EQ(content.countOf(c.servedAt), 1) << c.what;
  }
}

TEST(CardVisualNetwork, ReadsTheCollectionsOfTheCombinedManifestFirst) {
  FakeContent content;
  // Card 002 has a number where its digest should be and is dropped alone, leaving one entry. The
  // size 12.9 is cut to 12, not rounded to 13.
  content.files[QStringLiteral("/assets/cards/manifest.json")] = R"({"version":3,"collections":{
    "small":{"files":{"TW01/TW01-001.jpg":"aa","TW01/TW01-002.jpg":7},"sizes":{"TW01/TW01-001.jpg":12.9}}}})";
  // Served only to show that it is not read: "small" has a collection in the combined manifest, so
  // the request count for this file must stay 0.
  content.serveManifest(CardVisualSize::small, R"({"files":{"X/Y.jpg":"bb"}})");
  content.serveManifest(CardVisualSize::large, R"({"version":1,"files":{"TW01/TW01-001.jpg":"cc"}})");
  const auto small = CardVisualNetwork::manifest(CardVisualSize::small).get();
  ASSERT_EQ(small.files.size(), 1u);
  const auto& entry = small.files.at("TW01/TW01-001.jpg");
  EXPECT_EQ(entry.sizeBytes, 12);
  // The top-level version reaches a collection without its own.
  EXPECT_EQ(entry.objectPath, "/assets/cards/small/TW01/TW01-001_aa.jpg");
  const auto large = CardVisualNetwork::manifest(CardVisualSize::large).get();
  // Large has no collection and falls back to its own file. Version 1 gives no hashed name, so the
  // object path stays empty.
  EXPECT_EQ(large.files.at("TW01/TW01-001.jpg").objectPath, "");
  EXPECT_EQ(content.countOf(QStringLiteral("/small/manifest.json")), 0);
  EXPECT_EQ(content.countOf(QStringLiteral("/large/manifest.json")), 1);
  // Asked again, nothing is fetched again.
  (void)CardVisualNetwork::manifest(CardVisualSize::large);
  // One request for the combined manifest and one for the large file; the small size and the
  // repeated question cost none.
  EXPECT_EQ(content.requests.size(), 2u);
}

TEST(CardVisualNetwork, AMalformedManifestIsAnEmptyOne) {
  // A wrong type in "sizes", "objects" or "version" empties the whole manifest, good entries
  // included. This is stricter than for a digest of the wrong type, which costs only its own
  // entry.
  for (const char* body : {R"({"files":{"A/B.jpg":"aa"},"sizes":{"A/B.jpg":"12"}})",
                           R"({"files":{"A/B.jpg":"aa"},"objects":{"A/B.jpg":3}})",
                           R"({"files":{"A/B.jpg":"aa"},"version":"3"})", R"({"files":["A/B.jpg"]})", "not json"}) {
    FakeContent content;
    content.serveManifest(CardVisualSize::small, body);
    EXPECT_TRUE(CardVisualNetwork::manifest(CardVisualSize::small).get().empty()) << body;
  }
  FakeContent content;
  // The collection is present but has no "files", which is enough to count as the answer for this
  // size.
  content.files[QStringLiteral("/assets/cards/manifest.json")] = R"({"collections":{"small":{"version":1}}})";
  content.serveManifest(CardVisualSize::small, R"({"files":{"A/B.jpg":"aa"}})");
  // A size with a collection never falls back to its own file.
  EXPECT_TRUE(CardVisualNetwork::manifest(CardVisualSize::small).get().empty());
}

TEST(CardVisualNetwork, SharesOneDownloadBetweenConcurrentRequests) {
  FakeContent content;
  const auto picture = tinyJpeg();
  content.serveManifest(CardVisualSize::small, R"({"files":{"TW01/TW01-001.jpg":")" + hashOf(picture) + R"("}})");
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = picture;
  (void)CardVisualNetwork::manifest(CardVisualSize::small);
  // Set only after the manifest has been loaded, so that what is held back is the picture download
  // and the requests below overlap.
  content.holding = true;
  const auto first = CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small);
  // The spaces around the id are trimmed before the lookup, so this joins the download already
  // running instead of starting another.
  const auto second = CardVisualNetwork::cachedVisual(QStringLiteral(" TW01-001 "), QStringLiteral("TW01"), CardVisualSize::small);
  // Also ends the sharing: the third request may not join a download begun before this call, which
  // makes two downloads in total.
  CardVisualNetwork::invalidateResolvedVisuals();
  const auto third = CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small);
  EXPECT_TRUE(first.isSameAs(second));
  EXPECT_FALSE(first.isSameAs(third));
  content.release();
  EXPECT_EQ(fetched(first), fetched(second));
  EXPECT_EQ(content.countOf(QStringLiteral("/TW01-001.jpg")), 2);
  // The first fetch began before the invalidation: only the second is remembered.
  EXPECT_EQ(CardVisualNetwork::resolvedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small),
            fetched(third));
}

TEST(CardVisualNetwork, KeepsTheNewestOlderVersionWhenADownloadDoesNotMatch) {
  FakeContent content;
  const auto older = content.folder("small", "TW01") + QStringLiteral("/TW01-001_old.jpg");
  const auto oldest = content.folder("small", "TW01") + QStringLiteral("/TW01-001_oldest.jpg");
  test::writeFile(oldest, "oldest");
  // Gives the two files different modification times; written back to back they could tie, and
  // "newest" would then be undecided.
  QThread::msleep(20);
  test::writeFile(older, "older");
  // The manifest promises the digest of "right" while the server sends "tampered", so the download
  // fails its check.
  content.serveManifest(CardVisualSize::small, R"({"files":{"TW01/TW01-001.jpg":")" + hashOf("right") + R"("}})");
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = "tampered";
  EXPECT_EQ(fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small)),
            older);
  // Still just the two old versions: the rejected bytes leave no file behind, and a failed
  // download removes nothing.
  EXPECT_EQ(QDir(content.folder("small", "TW01")).entryList(QDir::Files).size(), 2);
}

TEST(CardVisualNetwork, ReplacesStaleAndOlderVersionsOnDownload) {
  FakeContent content;
  const auto picture = tinyJpeg();
  const auto sha = QString::fromStdString(hashOf(picture));
  const auto target = content.folder("small", "TW01") + QStringLiteral("/TW01-001_") + sha + QStringLiteral(".jpg");
  // The name carries the right digest but the content does not, so a matching name alone must not
  // count as a hit.
  test::writeFile(target, "stale bytes under the right name");
  test::writeFile(content.folder("small", "TW01") + QStringLiteral("/TW01-001_older.jpg"), "older");
  // Shares the folder but not the id. Clearing out older versions has to stop at files of the same
  // card.
  test::writeFile(content.folder("small", "TW01") + QStringLiteral("/TW01-002_other.jpg"), "other card");
  content.serveManifest(CardVisualSize::small, R"({"files":{"TW01/TW01-001.jpg":")" + sha.toStdString() + R"("}})");
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = picture;
  EXPECT_EQ(fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small)),
            target);
  EXPECT_EQ(test::readFile(target), picture);
  // QDir lists by name unless told otherwise, so the expected order is fixed.
  EXPECT_EQ(QDir(content.folder("small", "TW01")).entryList(QDir::Files),
            (QStringList{QStringLiteral("TW01-001_") + sha + QStringLiteral(".jpg"), QStringLiteral("TW01-002_other.jpg")}));
  // Removed behind the cache's back, the picture is forgotten.
  QFile::remove(target);
  EXPECT_EQ(CardVisualNetwork::resolvedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small),
            std::nullopt);
}

TEST(CardVisualNetwork, APictureTheManifestDoesNotListMustBeAPicture) {
  FakeContent content;
  // Lists another card only, so neither picture asked for below has a digest to be checked
  // against.
  content.serveManifest(CardVisualSize::small, R"({"files":{"TW01/TW01-009.jpg":"aa"}})");
  const auto picture = tinyJpeg();
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-001.jpg")] = picture;
  // Stands for an error page delivered as a successful reply. With no digest to compare, only the
  // content can show that it is no picture.
  content.files[QStringLiteral("/assets/cards/small/TW01/TW01-002.jpg")] = "<html>not a picture</html>";
  const auto file = fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small));
  ASSERT_TRUE(file);
  // Without a digest from the manifest, the file name takes the hash of the manifest key
  // "TW01/TW01-001.jpg", not of the picture's bytes.
  EXPECT_TRUE(file->endsWith(QString::fromStdString(hashOf("TW01/TW01-001.jpg")) + QStringLiteral(".jpg")));
  EXPECT_EQ(fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-002"), QStringLiteral("TW01"), CardVisualSize::small)),
            std::nullopt);
  // With a version at hand, an unlisted picture needs no network at all.
  CardVisualNetwork::invalidateResolvedVisuals();
  // The remembered result has just been dropped, so an unchanged count shows that the answer came
  // from the file on disk.
  const auto before = content.requests.size();
  EXPECT_EQ(fetched(CardVisualNetwork::cachedVisual(QStringLiteral("TW01-001"), QStringLiteral("TW01"), CardVisualSize::small)),
            file);
  EXPECT_EQ(content.requests.size(), before);
}

TEST(CardVisualNetwork, UnsafeIdsAndSetCodesReachNeitherDiskNorNetwork) {
  FakeContent content;
  // In order: an underscore, which file names use between id and digest; a step out of the folder;
  // a space inside the id; a slash in the set code; an empty set code.
  for (const auto& [id, set] : std::vector<std::pair<QString, QString>>{{"TW01_001", "TW01"},
                                                                        {"../TW01-001", "TW01"},
                                                                        {"TW01 001", "TW01"},
                                                                        {"TW01-001", "TW/01"},
                                                                        {"TW01-001", ""}}) {
    EXPECT_EQ(fetched(CardVisualNetwork::cachedVisual(id, set, CardVisualSize::large)), std::nullopt) << id.toStdString();
  }
  EXPECT_TRUE(content.requests.empty());
  // Refusal comes before any folder is made.
  EXPECT_FALSE(QFileInfo::exists(content.folder("large", "TW01")));
  // Only outer spaces are forgiven. The set code is upper-cased, and the key reads size, set, id.
  EXPECT_EQ(detail::normalizedVisualKey(QStringLiteral(" TW01-001"), QStringLiteral("tw01 "), CardVisualSize::large),
            QStringLiteral("large/TW01/TW01-001"));
}

TEST(CardVisualNetwork, ConfiguringTheSameServerAgainForgetsNothing) {
  FakeContent content;
  content.serveManifest(CardVisualSize::small, R"({"files":{"A/B.jpg":"aa"}})");
  (void)CardVisualNetwork::manifest(CardVisualSize::small);
  // Outer spaces in the content address do not make it a different server, so the manifest is
  // kept.
  CardVisualNetwork::configure(QStringLiteral("wss://game.test/ws"), QStringLiteral("  https://cdn.test/ "));
  (void)CardVisualNetwork::manifest(CardVisualSize::small);
  EXPECT_EQ(content.countOf(QStringLiteral("/small/manifest.json")), 1);
  // Only the game server changes here, yet that alone drops the manifest and leads to a second
  // request.
  CardVisualNetwork::configure(QStringLiteral("wss://other.test/ws"), QStringLiteral("https://cdn.test/"));
  (void)CardVisualNetwork::manifest(CardVisualSize::small);
  EXPECT_EQ(content.countOf(QStringLiteral("/small/manifest.json")), 2);
}

TEST(CardVisualNetwork, BuildsContentUrlsOnTheContentServerOnly) {
  struct Case {
    QString server;
    QString base;
    QString path;
    std::optional<QString> url;
  };
  // A base ending in a slash keeps its last folder, one without loses it, as in ordinary relative
  // URL resolution. A blank base is derived from the server: wss becomes https, ws becomes http,
  // and the port stays.
  const Case cases[] = {
      {"wss://g.test/ws", "https://cdn.test/pictures/", "/assets/cards/manifest.json",
       "https://cdn.test/pictures/assets/cards/manifest.json"},
      {"wss://g.test/ws", "https://cdn.test/pictures", "/assets/cards/manifest.json",
       "https://cdn.test/assets/cards/manifest.json"},
      {"wss://g.test:8443/ws", "", "/assets/a.jpg", "https://g.test:8443/assets/a.jpg"},
      {"ws://127.0.0.1:9000/ws", " ", "/assets/a.jpg", "http://127.0.0.1:9000/assets/a.jpg"},
      {"", "", "/assets/a.jpg", std::nullopt},
      // Manifests name paths; a path that names another site is refused.
      {"wss://g.test/ws", "https://cdn.test/", "https://elsewhere.test/a.jpg", std::nullopt},
      {"wss://g.test/ws", "https://cdn.test/", "//elsewhere.test/a.jpg", "https://cdn.test/elsewhere.test/a.jpg"},
      {"wss://g.test/ws", "https://cdn.test/", "///elsewhere.test/a.jpg", std::nullopt},
      {"wss://g.test/ws", "ftp://cdn.test/", "/a.jpg", std::nullopt},
  };
  for (const auto& c : cases) {
    CardVisualNetwork::reset();
    CardVisualNetwork::configure(c.server, c.base);
    // One leading slash comes off before the path is resolved. "//elsewhere.test/a.jpg" thus
    // becomes a plain path on the content server, while "///elsewhere.test/a.jpg" still has two
    // slashes left, names another host and is refused.
    const auto url = CardVisualNetwork::httpUri(c.path);
    EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.url) << c.base.toStdString() << c.path.toStdString();
  }
  // Leaves no server configured for the tests that run after this one.
  CardVisualNetwork::reset();
}

TEST(CardVisualNetwork, GivesEachCatalogueCardALogicalPicturePath) {
  const auto card = [](const char* id, const char* set) {
    return online::cards::TidewakeCard::fromJson(boost::json::object{
        {"category", "Event"}, {"id", id}, {"name", "n"}, {"number", "1"}, {"rarity", "C"}, {"type", ""},
        {"color", "Red"}, {"effect", ""}, {"set", set}, {"block", "1"}, {"cost", "1"}});
  };
  EXPECT_EQ(cardVisualAssetPath(card("TW01-001", " tw01 ").get(), CardVisualSize::large),
            QStringLiteral("assets/cards/large/TW01/TW01-001.jpg"));
  // With an empty set code, the part of the id before the dash is used and upper-cased; the id
  // itself keeps its case.
  EXPECT_EQ(cardVisualAssetPath(card("tw01-001", "").get(), CardVisualSize::small),
            QStringLiteral("assets/cards/small/TW01/tw01-001.jpg"));
  // Nothing stands before the dash, so no set can be derived and there is no path.
  EXPECT_EQ(cardVisualAssetPath(card("-001", "").get(), CardVisualSize::small), std::nullopt);
  EXPECT_EQ(cardVisualAssetPath(nullptr, CardVisualSize::small), std::nullopt);
}

}  // namespace card_visual_network_test
}  // namespace zelk::online::cards
