/*
 * Checks how an update is planned, downloaded and staged in a temporary folder. The fixture holds
 * a manifest and a map of the bytes to serve, and its downloader writes those bytes to the target
 * and records the address. Planning compares the manifest with the install folder, and preparation
 * then fills a staging folder that a later run may resume. Installers are made anew for each run,
 * so what carries over between runs is on disk. A derived fixture plants symbolic links in both
 * folders and checks that nothing outside them is changed.
 */
#include "updates/update_installer.h"
#include "support/test_files.h"

#include "support/await_future.h"
#include "updates/file_sha256.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_installer_test {

namespace json = boost::json;

// The digest is lower-case hex text, the form in which the manifest and the mismatch message hold
// it.
QString hashOf(const QByteArray& content) {
  return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

using test::readFile;
using test::writeFile;

// The future is already finished when it is returned, so a download made with it completes within
// the call. The promise must be started before it can take an error, and finished before a waiter
// can go on.
QFuture<void> finished(std::exception_ptr error = nullptr) {
  QPromise<void> promise;
  promise.start();
  if (error) promise.setException(error);
  promise.finish();
  return promise.future();
}

// A release of a few files, served by a downloader that writes what the test says.
class UpdateInstallerTest : public ::testing::Test {
 protected:
  UpdateInstallerTest() {
    paths.installRoot = folder.filePath(QStringLiteral("install"));
    paths.localAppData = folder.filePath(QStringLiteral("local"));
    manifest.version = QStringLiteral("0.14.0-alpha.25+430");
    manifest.sha256 = QStringLiteral("release-hash");
    // The order matters, since tests pick planned files by index. The sizes are 11, 9 and 6 bytes,
    // and the totals expected below are sums of these.
    addFile(QStringLiteral("zelk_online.exe"), "new program");
    addFile(QStringLiteral("data/zelk_assets/cards.bin"), "card data");
    addFile(QString::fromUtf16(installerScriptManifestPath), "script");
  }

  // Size and hash are taken from the content, so the manifest and the served bytes agree. A test
  // that wants a bad download changes served afterwards and leaves the manifest alone.
  void addFile(const QString& path, const QByteArray& content) {
    manifest.files.append({.path = path, .sizeBytes = content.size(), .sha256 = hashOf(content), .downloadPath = {}});
    served.insert(path, content);
  }

  // The downloader captures the fixture and so must not outlive it. It reports the whole content
  // in one call of onReceived, which gives one progress step per file. A path missing from served
  // would be written as an empty file.
  UpdateInstaller installer() {
    UpdateService::Settings settings;
    settings.manifestLocation = QStringLiteral("https://content.example/download/manifest.json");
    return UpdateInstaller(UpdateService(settings), paths,
                           [this](const DownloadManifestFile& file, const QUrl& uri, const QString& target,
                                  UpdateInstaller::ReceivedBytes onReceived) {
                             requested.append(uri.toString());
                             const QByteArray content = served.value(file.path);
                             writeFile(target, content);
                             onReceived(content.size());
                             return finished();
                           });
  }

  // Progress is cleared for each run so that it can be compared as a whole. The requested list is
  // not, and tests that count the downloads of a second run clear it themselves.
  UpdateDownloadPlan prepare() {
    progress.clear();
    return test::awaitFuture(
        installer().prepareUpdate(manifest, [this](const UpdateInstallProgress& step) { progress.append(step); }));
  }

  // Success gives the word "prepared", so one comparison covers both outcomes and a failed check
  // prints the reason.
  std::string prepareFailure() {
    try {
      (void)prepare();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "prepared";
  }

  // The version appears here as it is, because all its characters are among those that safeVersion
  // keeps.
  QString stagingRoot() const {
    return QDir(paths.localAppData).filePath(QStringLiteral("Zelk Online/updates/0.14.0-alpha.25+430"));
  }

  QTemporaryDir temporary;
  QDir folder{temporary.path()};
  UpdateHostPaths paths;
  DownloadManifest manifest;
  QMap<QString, QByteArray> served;
  QStringList requested;
  QList<UpdateInstallProgress> progress;
};

// The installed program differs, the card data is equal and the script is equal too. The plan
// still holds the script, because the launch runs it from the staging folder. That leaves 11 + 6 =
// 17 bytes.
TEST_F(UpdateInstallerTest, PlansTheChangedFilesAndAlwaysTheInstallerScript) {
  writeFile(folder.filePath(QStringLiteral("install/zelk_online.exe")), "old program");
  writeFile(folder.filePath(QStringLiteral("install/data/zelk_assets/cards.bin")), "card data");
  writeFile(folder.filePath(QStringLiteral("install/") + QString::fromUtf16(installerScriptManifestPath)), "script");

  const UpdateDownloadPlan plan = test::awaitFuture(installer().buildDownloadPlan(manifest));
  ASSERT_EQ(plan.files.size(), 2);
  EXPECT_EQ(plan.files[0].path, QStringLiteral("zelk_online.exe"));
  EXPECT_EQ(plan.files[1].path, QString::fromUtf16(installerScriptManifestPath));
  EXPECT_EQ(plan.totalBytes, QByteArray("new program").size() + QByteArray("script").size());
  EXPECT_EQ(plan.installRoot, QDir::cleanPath(paths.installRoot));
  EXPECT_EQ(plan.stagingRoot, stagingRoot());
  EXPECT_EQ(plan.installedManifest, QDir::cleanPath(paths.installRoot) + QStringLiteral("/data/zelk_update_files.json"));
  // The write probe leaves nothing behind.
  EXPECT_EQ(QDir(paths.installRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("data"), QStringLiteral("zelk_online.exe")}));
}

TEST_F(UpdateInstallerTest, StagesVerifiedFilesWithTheWholeManifestAndReportsProgress) {
  writeFile(folder.filePath(QStringLiteral("install/data/zelk_assets/cards.bin")), "card data");
  const UpdateDownloadPlan plan = prepare();

  EXPECT_EQ(readFile(stagingRoot() + QStringLiteral("/files/zelk_online.exe")), "new program");
  // The card data is current in the install folder, so it is not staged. The staged manifest.json
  // nevertheless has to list the complete release, as the comparison below shows.
  EXPECT_FALSE(QFile::exists(stagingRoot() + QStringLiteral("/files/data/zelk_assets/cards.bin")));
  // This small marker tells a later run which release the folder belongs to. It is compared as
  // exact text, so the key order counts.
  EXPECT_EQ(readFile(stagingRoot() + QStringLiteral("/target_manifest.json")),
            R"({"version":"0.14.0-alpha.25+430","sha256":"release-hash"})");
  const json::value staged = json::parse(readFile(stagingRoot() + QStringLiteral("/manifest.json")).toStdString());
  EXPECT_EQ(DownloadManifest::fromJson(staged.as_object()), manifest);

  const qint64 total = plan.totalBytes;
  const qint64 first = QByteArray("new program").size();
  // With the program (11 bytes) and the script (6 bytes) the total is 17. The done count goes 0,
  // 0, 11, 11 for the first file, then 11, 17, 17 for the second, and stays at 17 when ready. The
  // first downloading step of each file comes before its bytes arrive, so the count repeats there.
  const QList<UpdateInstallProgress> expected{
      {UpdateInstallPhase::preparing, 0, total},       {UpdateInstallPhase::downloading, 0, total},
      {UpdateInstallPhase::downloading, first, total}, {UpdateInstallPhase::verifying, first, total},
      {UpdateInstallPhase::downloading, first, total}, {UpdateInstallPhase::downloading, total, total},
      {UpdateInstallPhase::verifying, total, total},   {UpdateInstallPhase::readyToInstall, total, total},
  };
  EXPECT_EQ(progress, expected);
}

TEST_F(UpdateInstallerTest, ResumesTheSameReleaseAndStartsAfreshForAnother) {
  (void)prepare();
  // The half file stands for an interrupted download. The program itself is already staged, so
  // nothing uses the part file, and its survival shows that the folder was not emptied.
  writeFile(stagingRoot() + QStringLiteral("/files/zelk_online.exe.part"), "half");
  requested.clear();
  (void)prepare();
  EXPECT_EQ(requested.size(), 0) << "files already staged and verified are kept";
  EXPECT_TRUE(QFile::exists(stagingRoot() + QStringLiteral("/files/zelk_online.exe.part")));

  // The version stays the same, so the staging path does too, and the digest alone marks this as
  // another release. The folder is emptied and all three files are fetched again, as none of them
  // is installed.
  manifest.sha256 = QStringLiteral("another-build");
  (void)prepare();
  EXPECT_EQ(requested.size(), 3);
  EXPECT_FALSE(QFile::exists(stagingRoot() + QStringLiteral("/files/zelk_online.exe.part")));
}

// The staging folder of an earlier attempt is kept only when its marker names this very
// release, and the marker names it afterwards whatever it held before.
TEST_F(UpdateInstallerTest, KeepsTheStagingFolderOnlyForAMarkerOfTheSameRelease) {
  const QByteArray own = R"({"version":"0.14.0-alpha.25+430","sha256":"release-hash"})";
  const struct {
    const char* name;
    QByteArray marker;
    bool kept;
  } cases[] = {
      {"the same release", own, true},
      {"another release", R"({"version":"0.14.0-alpha.24+427","sha256":"release-hash"})", false},
      {"a version that goes on after a NUL", R"({"version":"0.14.0-alpha.25+430\u0000old","sha256":"release-hash"})",
       false},
      {"a digest that goes on after a NUL", R"({"version":"0.14.0-alpha.25+430","sha256":"release-hash\u0000x"})",
       false},
      {"no JSON", "{", false},
  };
  const QString part = stagingRoot() + QStringLiteral("/files/zelk_online.exe.part");
  for (const auto& c : cases) {
    // Each case starts from an empty folder, or a part file kept by the previous case could hide a
    // wrong result.
    QDir(stagingRoot()).removeRecursively();
    writeFile(stagingRoot() + QStringLiteral("/target_manifest.json"), c.marker);
    writeFile(part, "half");
    // The staging step is called directly, without a plan or a download, so the part file can
    // vanish only through the decision about the marker.
    detail::prepareStagingRoot(stagingRoot(), manifest);
    EXPECT_EQ(QFile::exists(part), c.kept) << c.name;
    EXPECT_EQ(readFile(stagingRoot() + QStringLiteral("/target_manifest.json")), own) << c.name;
  }
}

TEST_F(UpdateInstallerTest, ReplacesAStagedFileWhoseHashIsWrong) {
  (void)prepare();
  // Both texts have 11 bytes, so a check of the size would accept the bad file and only hashing
  // finds it. The one address expected below shows that the other two staged files are kept.
  writeFile(stagingRoot() + QStringLiteral("/files/zelk_online.exe"), "bad program");  // same length
  requested.clear();
  (void)prepare();
  EXPECT_EQ(requested, QStringList{QStringLiteral("https://content.example/download/windows/files/zelk_online.exe")});
  EXPECT_EQ(readFile(stagingRoot() + QStringLiteral("/files/zelk_online.exe")), "new program");
}

// The error gives both digests, and the file must be gone afterwards so that it is not left under
// the name of a finished download.
TEST_F(UpdateInstallerTest, DeletesAFileWhoseDownloadedHashDiffers) {
  served[QStringLiteral("zelk_online.exe")] = "evil program";
  EXPECT_EQ(prepareFailure(), "Downloaded hash mismatch for zelk_online.exe: expected " +
                                  hashOf("new program").toStdString() + ", got " + hashOf("evil program").toStdString() +
                                  ".");
  EXPECT_FALSE(QFile::exists(stagingRoot() + QStringLiteral("/files/zelk_online.exe")));
}

// No downloader is passed here, so a fetch would go through the installer's own one to a local
// address that is not set up to serve anything. The file has to be created from its size of 0
// alone. The empty progress callback must be accepted as well.
TEST_F(UpdateInstallerTest, CreatesAnEmptyFileWithoutFetchingIt) {
  manifest.files.clear();
  manifest.files.append({.path = QStringLiteral("data/empty.txt"), .sizeBytes = 0, .sha256 = hashOf({}), .downloadPath = {}});
  UpdateService::Settings settings;
  settings.manifestLocation = QStringLiteral("http://127.0.0.1:9/download/manifest.json");
  (void)test::awaitFuture(UpdateInstaller(UpdateService(settings), paths).prepareUpdate(manifest, {}));
  EXPECT_EQ(readFile(stagingRoot() + QStringLiteral("/files/data/empty.txt")), "");
}

TEST_F(UpdateInstallerTest, FailsBeforeAnyDownloadForAnUnusableManifestOrInstallFolder) {
  writeFile(folder.filePath(QStringLiteral("not-a-folder")), "x");
  // A plain file stands where a parent folder would be needed, so the install folder can be
  // neither created nor written. The missing staging root shows that this is found before anything
  // is staged.
  paths.installRoot = folder.filePath(QStringLiteral("not-a-folder/install"));
  EXPECT_NE(prepareFailure(), "prepared");
  EXPECT_TRUE(requested.isEmpty());
  EXPECT_FALSE(QFile::exists(stagingRoot()));

  paths.installRoot = folder.filePath(QStringLiteral("install"));
  manifest.files.clear();
  EXPECT_EQ(prepareFailure(), "Incremental update manifest has no files.");

  addFile(QStringLiteral("a.txt"), "a");
  // The dots are ordinary version characters, but as a folder name ".." would turn "Zelk
  // Online/updates/.." into "Zelk Online", a folder outside the updates one. Such a version is
  // refused with an error.
  manifest.version = QStringLiteral("..");
  EXPECT_EQ(prepareFailure(), "Unsafe manifest version: ..");
  EXPECT_TRUE(requested.isEmpty());
}

// What another program could plant to lead the updater outside its folders.
class UpdateInstallerLinks : public UpdateInstallerTest {
 protected:
  // Both targets lie beside the install and local folders, not below them, so a change to either
  // can come only through a planted link.
  UpdateInstallerLinks() {
    writeFile(victim(), "precious");
    writeFile(outsideFolder() + QStringLiteral("/keep.txt"), "keep");
  }
  QString victim() const { return folder.filePath(QStringLiteral("outside/victim.bin")); }
  QString outsideFolder() const { return folder.filePath(QStringLiteral("outside/folder")); }
  // Whatever is at the place is removed first, as a folder or as a file, because QFile::link does
  // not overwrite. The target is its first argument and the new link its second.
  void plantLink(const QString& at, const QString& target) const {
    QDir(at).removeRecursively();
    QFile::remove(at);
    QDir().mkpath(QFileInfo(at).absolutePath());
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
  }
  // Beyond the contents, the listing is compared too, so a new file written through a folder link
  // is noticed.
  void expectOutsideUntouched(const char* name) const {
    EXPECT_EQ(readFile(victim()), "precious") << name;
    EXPECT_EQ(QDir(outsideFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.txt")})
        << name;
    EXPECT_EQ(readFile(outsideFolder() + QStringLiteral("/keep.txt")), "keep") << name;
  }
  static std::string refused(const QString& link) {
    return "Refused to follow the symbolic link " + QDir::toNativeSeparators(link).toStdString() + " in the update folders.";
  }
};

TEST_F(UpdateInstallerLinks, NeverFollowsALinkPlantedInTheStagingFolder) {
  struct Case {
    const char* name;
    QString link;  // below the staging root; empty: the staging root itself
    bool toFolder;
    bool newRelease;
    bool refusedThere;  // else the preparation goes through
  };
  // Five cases must be refused with an error that names the link. In the last two the preparation
  // goes through, because the link itself is replaced or removed and its target is left alone. For
  // "files/data" of another release, emptying the staging folder must delete the link and not the
  // keep.txt behind it.
  const std::vector<Case> cases{
      {"a folder on a file's way", QStringLiteral("files/data/zelk_assets"), true, false, true},
      {"a staged file", QStringLiteral("files/zelk_online.exe"), false, false, true},
      {"a partial download", QStringLiteral("files/zelk_online.exe.part"), false, false, true},
      {"the files folder", QStringLiteral("files"), true, false, true},
      {"the staging root, for another release", QString(), true, true, true},
      {"the marker's temporary file", QStringLiteral("target_manifest.json.tmp"), false, false, false},
      {"a folder, for another release", QStringLiteral("files/data"), true, true, false},
  };
  // Each round makes a full preparation first, so the link replaces something in a real staging
  // folder and the second preparation meets it. The digest is set back beforehand because a case
  // with newRelease changes it.
  for (const auto& planted : cases) {
    QDir(paths.localAppData).removeRecursively();
    manifest.sha256 = QStringLiteral("release-hash");
    ASSERT_EQ(prepareFailure(), "prepared") << planted.name;
    const QString at = planted.link.isEmpty() ? stagingRoot() : stagingRoot() + QLatin1Char('/') + planted.link;
    plantLink(at, planted.toFolder ? outsideFolder() : victim());
    // Another digest makes the second run empty the staging folder instead of resuming it.
    if (planted.newRelease) manifest.sha256 = QStringLiteral("another-build");

    EXPECT_EQ(prepareFailure(), planted.refusedThere ? refused(at) : "prepared") << planted.name;
    expectOutsideUntouched(planted.name);
  }
}

TEST_F(UpdateInstallerLinks, NeverFollowsALinkInTheInstallFolder) {
  // The installed card data seems current, but only through a link.
  writeFile(outsideFolder() + QStringLiteral("/zelk_assets/cards.bin"), "card data");
  // Now install/data/zelk_assets/cards.bin can be read with the right bytes and the right hash. If
  // links were followed, the file would be left out of the plan.
  plantLink(paths.installRoot + QStringLiteral("/data"), outsideFolder());
  // A link where the write probe once had a fixed name.
  plantLink(paths.installRoot + QStringLiteral("/.zelk_update_write_test"), victim());

  const UpdateDownloadPlan plan = test::awaitFuture(installer().buildDownloadPlan(manifest));
  // The program and the script are not installed at all, and the card data is behind the link, so
  // all three manifest files are planned.
  ASSERT_EQ(plan.files.size(), 3) << "a copy behind a link counts as changed";
  EXPECT_EQ(plan.files[1].path, QStringLiteral("data/zelk_assets/cards.bin"));
  EXPECT_EQ(readFile(victim()), "precious");
  // The filter includes QDir::System so that on Unix a link with a missing target would be listed
  // too. Both planted links remain, and the write probe has added no file.
  EXPECT_EQ(QDir(paths.installRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{QStringLiteral(".zelk_update_write_test"), QStringLiteral("data")}));
}

TEST(SafeVersion, ReplacesCharactersAFolderNameShouldNotHold) {
  // Letters, digits, dots, hyphens and the plus sign stay, so real version numbers keep their
  // form.
  EXPECT_EQ(detail::safeVersion(QStringLiteral("0.14.0-alpha.24+426")), QStringLiteral("0.14.0-alpha.24+426"));
  // Each unfit character becomes one underscore: the space, both slashes, the colon and the
  // accented letter. The last two are neighbours, hence the double underscore at the end.
  EXPECT_EQ(detail::safeVersion(QStringLiteral("1.0 beta/2\\x:é")), QStringLiteral("1.0_beta_2_x__"));
}

}  // namespace update_installer_test
}  // namespace zelk::online
