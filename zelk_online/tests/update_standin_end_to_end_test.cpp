/*
 * Runs the update client against a server process and checks what reaches the disk or which error
 * text comes back. The fixture lays out a release folder, a signing seed and an old installation
 * in one temporary directory. The server learns of them through environment variables, so these
 * have to be set before it starts. A test then checks for an update and may hand the resulting
 * manifest to an installer, which stages the files under the local data path. Starting the server
 * again with a named fault changes what it serves, while key and paths stay the same.
 */
#include "updates/update_installer.h"
#include "support/test_files.h"

#include "support/await_future.h"
#include "support/standin_server_fixture.h"
#include "support/update_signing_key.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zelk::online {
namespace update_standin_end_to_end_test {

using test::readFile;
using test::writeFile;

// The real client against the real stand-in, which signs with a key made for this test.
class UpdateStandinEndToEnd : public ::testing::Test {
 protected:
  UpdateStandinEndToEnd() {
    program = QByteArray(300'000, '\0');
    // The pattern repeats every 251 bytes, so a tail taken from the wrong offset shows: byte
    // 100,000 is 212 as an unsigned value, while byte 0 is 0.
    for (qsizetype index = 0; index < program.size(); ++index) program[index] = static_cast<char>(index * 7 % 251);
    writeFile(releasePath(QStringLiteral("zelk_online.exe")), program);
    writeFile(releasePath(QStringLiteral("data/zelk_assets/assets/updater/zelk_apply_update.ps1")), "param()\n");
    writeFile(releasePath(QStringLiteral("data/card art/a b.png")), "picture");
    writeFile(folder.filePath(QStringLiteral("seed.b64")), key.seedBase64());
    paths.installRoot = folder.filePath(QStringLiteral("install"));
    paths.localAppData = folder.filePath(QStringLiteral("local"));
    writeFile(paths.installRoot + QStringLiteral("/zelk_online.exe"), "the old program");
  }

  ~UpdateStandinEndToEnd() override {
    // The variables belong to the test process, so without this a later test in the same run would
    // inherit them.
    for (const char* name : variables) qunsetenv(name);
  }

  QString releasePath(const QString& path) const { return folder.filePath(QStringLiteral("release/") + path); }

  void startServer(const QByteArray& faults = {}) {
    // A fresh process each time: the fixture reads the ports of its first ready line.
    server.reset();
    qputenv("ZELK_STANDIN_UPDATE_RELEASE_DIR", folder.filePath(QStringLiteral("release")).toUtf8());
    qputenv("ZELK_STANDIN_UPDATE_VERSION", "0.14.0-alpha.25+430");
    qputenv("ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE", folder.filePath(QStringLiteral("seed.b64")).toUtf8());
    qputenv("ZELK_STANDIN_UPDATE_SIGNING_KEY_ID", key.keyId().toUtf8());
    // Written on each start, even when empty, so the fault of an earlier start does not carry
    // over.
    qputenv("ZELK_STANDIN_UPDATE_FAULTS", faults);
    server.emplace();
    server->start();
  }

  // Built anew for each use because the content port is known only once the current server has
  // started. The settings point at the fixture's network manager, and their trust comes from the
  // same key whose seed the server signs with.
  UpdateService service() {
    UpdateService::Settings settings;
    settings.currentVersion = QStringLiteral("0.14.0-alpha.24+426");
    settings.manifestLocation =
        test::StandinServer::httpsUrl(server->contentPort(), QStringLiteral("/download/manifest.json")).toString();
    settings.http.network = &network;
    settings.http.sslConfiguration = test::StandinServer::trustedTls();
    settings.trust = key.trust();
    return UpdateService(settings);
  }

  // The temporary service lives until the end of the full expression, so the wait has to finish
  // inside it.
  UpdateCheckResult check() { return test::awaitFuture(service().checkForUpdates(true)); }

  std::string prepareFailure(const DownloadManifest& manifest) {
    try {
      (void)test::awaitFuture(UpdateInstaller(service(), paths).prepareUpdate(manifest, {}));
    } catch (const std::exception& error) {
      return error.what();
    }
    // No error text equals this word, so a preparation that wrongly succeeds fails the caller's
    // comparison and says why.
    return "prepared";
  }

  // The destructor clears exactly these names, so a variable added to startServer belongs here
  // too.
  static constexpr const char* variables[] = {"ZELK_STANDIN_UPDATE_RELEASE_DIR", "ZELK_STANDIN_UPDATE_VERSION",
                                              "ZELK_STANDIN_UPDATE_SIGNING_SEED_FILE",
                                              "ZELK_STANDIN_UPDATE_SIGNING_KEY_ID", "ZELK_STANDIN_UPDATE_FAULTS"};
  // The order matters: folder is initialised from temporary, and server, declared last, is
  // destroyed before the directory it serves from.
  QTemporaryDir temporary;
  QDir folder{temporary.path()};
  test::UpdateSigningKey key{QStringLiteral("zelk-test-end-to-end")};
  QByteArray program;
  UpdateHostPaths paths;
  QNetworkAccessManager network;
  std::optional<test::StandinServer> server;
};

TEST_F(UpdateStandinEndToEnd, FindsStagesAndVerifiesTheNewRelease) {
  startServer();
  const UpdateCheckResult result = check();
  ASSERT_EQ(result.state, UpdateCheckState::updateAvailable) << describeUpdateFailure(result.error).toStdString();
  EXPECT_EQ(result.downloadUri.path(), QStringLiteral("/download/windows"));

  const QString staging = paths.localAppData + QStringLiteral("/Zelk Online/updates/0.14.0-alpha.25+430/files/");
  // A download cut off earlier: the rest is fetched with a range and appended.
  writeFile(staging + QStringLiteral("zelk_online.exe.part"), program.left(100'000));
  QList<UpdateInstallProgress> progress;
  const UpdateDownloadPlan plan = test::awaitFuture(UpdateInstaller(service(), paths)
      .prepareUpdate(*result.manifest, [&progress](const UpdateInstallProgress& step) { progress.append(step); }));

  EXPECT_EQ(plan.files.size(), 3);
  // A gap or an overlap where the 100,000 bytes on disk meet the rest would break this equality.
  EXPECT_EQ(readFile(staging + QStringLiteral("zelk_online.exe")), program);
  EXPECT_EQ(readFile(staging + QStringLiteral("data/card art/a b.png")), "picture");
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), (UpdateInstallProgress{UpdateInstallPhase::readyToInstall, plan.totalBytes, plan.totalBytes}));
}

TEST_F(UpdateStandinEndToEnd, RefusesEachBadManifestTheServerCanPublish) {
  const std::vector<std::pair<QByteArray, QString>> cases{
      {"unsigned", QStringLiteral("UpdateManifestSecurityException: The update manifest is not signed.")},
      {"wrong-key-id", QStringLiteral("UpdateManifestSecurityException: The update manifest signing key id is not "
                                      "trusted: zelk-test-unknown-key.")},
      {"expired", QStringLiteral("UpdateManifestSecurityException: The signed update manifest has expired.")},
      {"tampered", QStringLiteral("UpdateManifestSecurityException: The update manifest signature is invalid.")},
      {"unsafe-path", QStringLiteral("Unsafe manifest file path: ../outside.dll")},
  };
  for (const auto& [fault, message] : cases) {
    startServer(fault);
    const UpdateCheckResult result = check();
    // EXPECT rather than ASSERT lets the remaining faults run after one fails, and the fault's
    // name in the output tells them apart.
    EXPECT_EQ(result.state, UpdateCheckState::checkFailed) << fault.toStdString();
    EXPECT_EQ(describeUpdateFailure(result.error).toStdString(), message.toStdString()) << fault.toStdString();
  }
}

TEST_F(UpdateStandinEndToEnd, RefusesFilesServedShortOrLong) {
  startServer();
  const UpdateCheckResult result = check();
  // This manifest comes from a server without faults and is kept across the restarts, so the
  // refusals below come from the served files and not from the check.
  ASSERT_TRUE(result.manifest.has_value());

  startServer("truncated");
  EXPECT_EQ(prepareFailure(*result.manifest), "Incomplete update file download for data/card art/a b.png.");

  // Removes what the truncated run staged, so the second run starts from nothing and cannot
  // continue a short file.
  QDir(paths.localAppData).removeRecursively();
  startServer("oversized");
  // The 7 bytes are the length of "picture", which the fixture wrote as that file.
  EXPECT_EQ(prepareFailure(*result.manifest),
            "Update file data/card art/a b.png is larger than its signed size of 7 bytes.");
}

}  // namespace update_standin_end_to_end_test
}  // namespace zelk::online
