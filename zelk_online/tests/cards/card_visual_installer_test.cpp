/*
 * Runs CardVisualInstaller against manifests and pictures held in memory and a temporary root
 * folder, and checks what it downloads, stores, removes and reports. FakePictureServer makes the
 * settings; its manifests and downloads come back as futures that are already done, so waiting
 * comes from the installer itself. install drives one installation to its end and returns progress
 * and failure as plain values, while two tests call ensureInstalled themselves to see that it is
 * unfinished on return. A stored picture has its hash in the file name, and
 * installed_manifest.json records what was installed.
 */
#include "cards/card_visual_installer.h"

#include "json_errors.h"
#include "online/online_errors.h"
#include "support/test_files.h"
#include "support/wait.h"

#include <QDirIterator>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace zelk::online::cards {
namespace card_visual_installer_test {

std::string hashOf(const QByteArray& bytes) { return detail::sha256Hex(bytes); }

// Pictures on a content server in memory, handed over in two chunks each.
class FakePictureServer {
 public:
  // CardVisualNetwork is shared state, so it is reset before and after use, and two of these
  // servers alive at once would disturb each other. Nothing is contacted: streamGet looks only at
  // the path of the URL.
  FakePictureServer() {
    CardVisualNetwork::reset();
    CardVisualNetwork::configure(QStringLiteral("wss://game.test/ws"), QStringLiteral("https://cdn.test/"));
  }
  ~FakePictureServer() { CardVisualNetwork::reset(); }

  // Adds a picture of the small size (and the same bytes, marked, for large).
  void add(const std::string& key, const QByteArray& body) {
    // The size name is appended to the body, so "one" becomes "onesmall" and "onelarge", 8 bytes
    // each. The hashes differ, and a mix-up of the two sizes would show.
    for (const auto size : allCardVisualSizes) {
      const auto bytes = body + cardVisualSizeName(size).toUtf8();
      manifests[size].push_back({key, {hashOf(bytes), bytes.size(), ""}});
      files[detail::plainVisualPath(key, size)] = bytes;
    }
  }
  // Built anew at each load, so a test can still alter manifests after taking the settings. A size
  // without pictures gives an empty manifest.
  CardVisualManifestData manifest(CardVisualSize size) const {
    std::vector<std::pair<std::string, CardVisualManifestEntry>> entries;
    if (const auto found = manifests.find(size); found != manifests.end()) entries = found->second;
    return {engine::OrderedMap<std::string, CardVisualManifestEntry>(std::move(entries))};
  }

  // The callbacks keep a pointer to this server, which must outlive every installer that uses
  // them; the root path is copied.
  CardVisualInstaller::Settings settings(const QString& root) {
    CardVisualInstaller::Settings settings;
    settings.manifestLoader = [this](CardVisualSize size) { return Future<CardVisualManifestData>::ready(manifest(size)); };
    settings.rootProvider = [root] { return root; };
    settings.streamGet = [this](const QUrl& url, std::chrono::milliseconds, std::function<void(const QByteArray&)> onChunk) {
      // Recorded before the lookup, so an attempt that ends in 404 counts as a download too.
      downloads.push_back(url.path());
      const auto found = files.find(url.path());
      if (found == files.end() || failing.contains(url.path())) return Future<int>::ready(404);
      // Two chunks make the installer put a picture together from parts. Odd lengths split
      // unevenly: 7 bytes come as 3 and 4.
      onChunk(found->second.left(found->second.size() / 2));
      onChunk(found->second.mid(found->second.size() / 2));
      return Future<int>::ready(200);
    };
    return settings;
  }

  std::map<CardVisualSize, std::vector<std::pair<std::string, CardVisualManifestEntry>>> manifests;
  std::map<QString, QByteArray> files;
  std::set<QString> failing;
  std::vector<QString> downloads;
};

struct Installation {
  std::vector<CardVisualInstallProgress> reports;
  std::exception_ptr failure;
};

// The installer is local and has to live until the future is done, hence the wait in here. A
// failure is stored and not thrown, so tests can still look at the files and reports.
Installation install(CardVisualInstaller::Settings settings) {
  CardVisualInstaller installer(std::move(settings));
  Installation result;
  const auto done = installer.ensureInstalled([&](CardVisualInstallProgress progress) { result.reports.push_back(progress); });
  // Checkpoints are written off the event loop: the installation ends in a later turn.
  EXPECT_TRUE(test::waitUntil([&] { return done.isDone(); }, 10'000));
  result.failure = done.error();
  return result;
}

// Success gets a text of its own, so a failed comparison prints the installer's error message.
std::string failureText(const Installation& installation) {
  if (!installation.failure) return "succeeded";
  try {
    std::rethrow_exception(installation.failure);
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Paths are relative to the folder and sorted, since QDirIterator promises no order. The filter
// leaves out names that end in .jpg.download.
QStringList picturesIn(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next().mid(folder.size() + 1);
  files.sort();
  return files;
}

TEST(CardVisualInstaller, InstallsEveryPictureAndThenHasNothingLeftToDo) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  server.add("TW01/TW01-002.jpg", "two");
  const auto first = install(server.settings(root.path()));
  ASSERT_EQ(failureText(first), "succeeded");
  // Three letters of body and five of size name make 8 bytes; two pictures in two sizes give 32.
  const std::int64_t total = 2 * (3 + 5) + 2 * (3 + 5);
  ASSERT_FALSE(first.reports.empty());
  EXPECT_EQ(first.reports.front(), (CardVisualInstallProgress{0, total}));
  EXPECT_EQ(first.reports.back(), (CardVisualInstallProgress{total, total}));
  EXPECT_EQ(server.downloads.size(), 4u);
  const auto folder = root.path() + QStringLiteral("/card_visuals");
  EXPECT_EQ(picturesIn(folder).size(), 4);
  const auto installed = test::readFile(folder + QStringLiteral("/installed_manifest.json"));
  EXPECT_TRUE(installed.contains("\"small/TW01/TW01-001.jpg\":\"" + QByteArray::fromStdString(hashOf("onesmall")) + "\""));

  server.downloads.clear();
  const auto second = install(server.settings(root.path()));
  ASSERT_EQ(failureText(second), "succeeded");
  EXPECT_TRUE(server.downloads.empty());
  // With everything in place the run starts at 32 of 32 and ends with the same report.
  EXPECT_EQ(second.reports, (std::vector<CardVisualInstallProgress>{{total, total}, {total, total}}));
}

TEST(CardVisualInstaller, HashesFilesItHasNoRecordOfAndReplacesWrongOnes) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  server.add("TW01/TW01-002.jpg", "two");
  const auto folder = root.path() + QStringLiteral("/card_visuals/small/TW01/");
  // There is no installed_manifest.json, so the right hash in both file names proves nothing. The
  // content of 001 matches and is kept; that of 002 does not, and it is fetched again.
  test::writeFile(folder + QStringLiteral("TW01-001_") + QString::fromStdString(hashOf("onesmall")) + QStringLiteral(".jpg"),
                  "onesmall");
  test::writeFile(folder + QStringLiteral("TW01-002_") + QString::fromStdString(hashOf("twosmall")) + QStringLiteral(".jpg"),
                  "broken");
  ASSERT_EQ(failureText(install(server.settings(root.path()))), "succeeded");
  // Small pictures are fetched before large ones, each size in manifest order.
  EXPECT_EQ(server.downloads,
            (std::vector<QString>{"/assets/cards/small/TW01/TW01-002.jpg", "/assets/cards/large/TW01/TW01-001.jpg",
                                  "/assets/cards/large/TW01/TW01-002.jpg"}));
  EXPECT_EQ(test::readFile(folder + QStringLiteral("TW01-002_") + QString::fromStdString(hashOf("twosmall")) + QStringLiteral(".jpg")),
            "twosmall");
}

TEST(CardVisualInstaller, RemovesPicturesNoManifestListsAndOlderVersions) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  const auto folder = root.path() + QStringLiteral("/card_visuals");
  // Only names ending in .jpg are up for removal: the older hash of a listed picture and the
  // unlisted TW09 picture go, the text file and the .download file stay.
  test::writeFile(folder + QStringLiteral("/small/TW01/TW01-001_oldhash.jpg"), "old");
  test::writeFile(folder + QStringLiteral("/small/TW09/TW09-009_gone.jpg"), "gone");
  test::writeFile(folder + QStringLiteral("/small/TW01/notes.txt"), "kept");
  test::writeFile(folder + QStringLiteral("/small/TW01/TW01-001_x.jpg.download"), "kept too");
  ASSERT_EQ(failureText(install(server.settings(root.path()))), "succeeded");
  EXPECT_EQ(picturesIn(folder),
            (QStringList{QStringLiteral("large/TW01/TW01-001_") + QString::fromStdString(hashOf("onelarge")) + ".jpg",
                         QStringLiteral("small/TW01/TW01-001_") + QString::fromStdString(hashOf("onesmall")) + ".jpg"}));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/small/TW01/notes.txt")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/small/TW01/TW01-001_x.jpg.download")));
}

TEST(CardVisualInstaller, RefusesManifestsItCannotTrust) {
  struct Case {
    const char* what;
    std::string key;
    std::string sha;
    std::int64_t size;
    std::string failure;
  };
  // 64 hex digits have the form of a SHA-256, so the rows that use it fail for their size or key
  // alone.
  const std::string sha(64, 'a');
  const Case cases[] = {
      {"no size", "TW01/TW01-001.jpg", sha, 0, "Card visual manifest does not contain file sizes."},
      {"two folders", "a/b/c.jpg", sha, 5, "Invalid card visual path: a/b/c.jpg"},
      {"no folder", "c.jpg", sha, 5, "Invalid card visual path: c.jpg"},
      {"a climbing folder", "../TW01-001.jpg", sha, 5, "Invalid card visual path: ../TW01-001.jpg"},
      {"a hash that is no hash", "TW01/TW01-001.jpg", "../../x", 5, "Invalid card visual hash for TW01/TW01-001.jpg."},
  };
  for (const auto& c : cases) {
    QTemporaryDir root;
    FakePictureServer server;
    server.add("TW01/TW01-002.jpg", "two");
    // The bad entry follows a good one, so an empty download list shows that the manifest is
    // checked before the first request. Key and hash become parts of a file path, where ".." would
    // lead out of the folder.
    server.manifests[CardVisualSize::small].push_back({c.key, {c.sha, c.size, ""}});
    EXPECT_EQ(failureText(install(server.settings(root.path()))), c.failure) << c.what;
    EXPECT_TRUE(server.downloads.empty()) << c.what;
  }
  QTemporaryDir root;
  FakePictureServer empty;
  EXPECT_EQ(failureText(install(empty.settings(root.path()))), "Card visual manifest is unavailable.");
}

TEST(CardVisualInstaller, DownloadsEveryOtherPictureBeforeFailingWithTheFirstFailure) {
  QTemporaryDir root;
  FakePictureServer server;
  for (int i = 1; i <= 30; ++i) server.add(QStringLiteral("TW01/TW01-%1.jpg").arg(i, 3, 10, QLatin1Char('0')).toStdString(), "p" + QByteArray::number(i));
  // Small comes before large, so this 404 is met first and gives the reported text, not the hash
  // mismatch of large 004.
  server.failing.insert(QStringLiteral("/assets/cards/small/TW01/TW01-003.jpg"));
  server.files[QStringLiteral("/assets/cards/large/TW01/TW01-004.jpg")] = "tampered";
  const auto result = install(server.settings(root.path()));
  EXPECT_EQ(failureText(result), "Unexpected card visual status 404.");
  // All 30 pictures in two sizes are asked for; without the two bad ones, 58 files remain.
  EXPECT_EQ(server.downloads.size(), 60u);
  const auto folder = root.path() + QStringLiteral("/card_visuals");
  EXPECT_EQ(picturesIn(folder).size(), 58);
  // 58 downloads: two checkpoints, the second of 50 pictures; no final record.
  const auto installed = test::readFile(folder + QStringLiteral("/installed_manifest.json"));
  // The 8 pictures stored after the second checkpoint are on the disk but not in the record.
  EXPECT_EQ(installed.count(".jpg\""), 50);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/large/TW01/TW01-004_") +
                                 QString::fromStdString(hashOf("p4large")) + ".jpg.download"));
}

// A checkpoint rewrites the record of every picture so far, and the disk may be slow: the
// event loop (the gate's ring, the window) keeps turning while it is written.
TEST(CardVisualInstaller, WritesItsCheckpointsWhileTheEventLoopTurns) {
  QTemporaryDir root;
  FakePictureServer server;
  for (int i = 1; i <= 25; ++i) server.add(QStringLiteral("TW01/TW01-%1.jpg").arg(i, 3, 10, QLatin1Char('0')).toStdString(), "p" + QByteArray::number(i));
  CardVisualInstaller installer(server.settings(root.path()));
  bool turned = false;
  // A zero timer fires only when the event loop turns, so turned would stay false if the installer
  // did all its work inside the call.
  QTimer::singleShot(0, [&] { turned = true; });
  // Every download answers at once; only the two checkpoints of the 50 pictures wait.
  const auto done = installer.ensureInstalled([](CardVisualInstallProgress) {});
  EXPECT_FALSE(done.isDone());
  ASSERT_TRUE(test::waitUntil([&] { return done.isDone(); }, 10'000));
  EXPECT_TRUE(turned);
  EXPECT_FALSE(done.hasError());
  const auto installed = test::readFile(root.path() + QStringLiteral("/card_visuals/installed_manifest.json"));
  EXPECT_EQ(installed.count(".jpg\""), 50);
}

// Writing and hashing 290 MB of pictures took most of the event loop's time: each received
// picture is stored on a pool thread while the loop turns, even when every answer is at hand.
TEST(CardVisualInstaller, StoresEachPictureWhileTheEventLoopTurns) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  server.add("TW01/TW01-002.jpg", "two");
  CardVisualInstaller installer(server.settings(root.path()));
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  const auto done = installer.ensureInstalled([](CardVisualInstallProgress) {});
  // Each download future is ready at once, so an installation that stored its pictures inside the
  // call could already be done here.
  EXPECT_FALSE(done.isDone());
  ASSERT_TRUE(test::waitUntil([&] { return done.isDone(); }, 10'000));
  EXPECT_TRUE(turned);
  EXPECT_FALSE(done.hasError());
  const auto folder = root.path() + QStringLiteral("/card_visuals");
  EXPECT_EQ(picturesIn(folder).size(), 4);
  EXPECT_EQ(test::readFile(folder + QStringLiteral("/large/TW01/TW01-002_") + QString::fromStdString(hashOf("twolarge")) +
                           QStringLiteral(".jpg")),
            "twolarge");
}

TEST(CardVisualInstaller, ReportsAHashMismatchByItsKey) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  // "tampered" has 8 bytes, as many as "onelarge", so comparing sizes would not notice the change;
  // the hash does.
  server.files[QStringLiteral("/assets/cards/large/TW01/TW01-001.jpg")] = "tampered";
  EXPECT_EQ(failureText(install(server.settings(root.path()))), "Hash mismatch for TW01/TW01-001.jpg.");
}

// Two programs of one user share the picture folder: a second installation that downloads
// the same pictures while the first is half-way through one leaves both whole.
TEST(CardVisualInstaller, TwoInstallationsIntoOneFolderAtOnceBothSucceed) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  server.add("TW01/TW01-002.jpg", "two");
  auto first = server.settings(root.path());
  // Taken separately, because the streamGet of first is replaced below and the second installation
  // needs the plain one.
  const auto second = server.settings(root.path());
  Installation meanwhile;
  bool started = false;
  // The first installation gets half a picture, then the second runs to its end inside this call,
  // then the other half follows. exchange sets started before install begins, so a call made while
  // the nested wait turns the event loop does not start another.
  first.streamGet = [&](const QUrl& url, std::chrono::milliseconds, std::function<void(const QByteArray&)> onChunk) {
    const auto& body = server.files.at(url.path());
    onChunk(body.left(body.size() / 2));
    if (!std::exchange(started, true)) meanwhile = install(second);
    onChunk(body.mid(body.size() / 2));
    return Future<int>::ready(200);
  };

  EXPECT_EQ(failureText(install(first)), "succeeded");
  EXPECT_EQ(failureText(meanwhile), "succeeded");
  const auto folder = root.path() + QStringLiteral("/card_visuals");
  EXPECT_EQ(picturesIn(folder).size(), 4);
  EXPECT_EQ(test::readFile(folder + QStringLiteral("/small/TW01/TW01-001_") + QString::fromStdString(hashOf("onesmall")) +
                           QStringLiteral(".jpg")),
            "onesmall");
  // Both installations write temporary files for the same pictures in this folder, and neither may
  // leave one behind.
  QDirIterator leftovers(folder, {QStringLiteral("*.download")}, QDir::Files, QDirIterator::Subdirectories);
  EXPECT_FALSE(leftovers.hasNext()) << leftovers.next().toStdString();
}

TEST(CardVisualInstaller, ChecksTheStorageBeforeDownloading) {
  QTemporaryDir root;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  auto settings = server.settings(root.path());
  // 1024 bytes are shown as 0.0 MB. The message asks for 64.0 MB although the two files take 16
  // bytes, so the requirement is more than the sizes in the manifest.
  settings.availableStorage = [] { return Future<std::optional<std::int64_t>>::ready(std::int64_t{1024}); };
  EXPECT_EQ(failureText(install(settings)), "Not enough storage. 64.0 MB required, 0.0 MB available.");
  EXPECT_TRUE(server.downloads.empty());
}

TEST(CardVisualInstaller, NeverWritesThroughALinkedFolder) {
  QTemporaryDir root;
  QTemporaryDir elsewhere;
  FakePictureServer server;
  server.add("TW01/TW01-001.jpg", "one");
  ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/card_visuals/small")));
  // The card folder is a link out of the root, so a path that looks as if it were inside would
  // write elsewhere. The last check makes sure that nothing landed there before the refusal.
  ASSERT_TRUE(QFile::link(elsewhere.path(), root.path() + QStringLiteral("/card_visuals/small/TW01")));
  EXPECT_NE(failureText(install(server.settings(root.path()))).find("outside the picture folder"), std::string::npos);
  EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}

TEST(CardVisualInstaller, FormatsByteCounts) {
  // Units are powers of 1024 with one decimal. One byte below 1073741824 still counts in MB and
  // rounds to 1024.0; from that value on GB is used, so 1610612736 gives 1.5 GB.
  const std::pair<std::int64_t, const char*> cases[] = {
      {67108864, "64.0 MB"}, {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}, {1610612736, "1.5 GB"}, {0, "0.0 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(detail::formatBytes(bytes), text) << bytes;
}

}  // namespace card_visual_installer_test
}  // namespace zelk::online::cards
