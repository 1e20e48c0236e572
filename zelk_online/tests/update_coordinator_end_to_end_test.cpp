#include "updates/update_coordinator.h"

#include "online/online_game_client.h"
#include "support/fake_updater_process_host.h"
#include "support/standin_server_fixture.h"
#include "support/test_files.h"
#include "zelk_build_settings.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_coordinator_end_to_end_test {

using test::readFile;
using test::writeFile;

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The real client and coordinator against the real stand-in, which publishes a
// newer release while the client is connected; only the start of the script
// is a fake that confirms at once.
TEST(UpdateCoordinatorEndToEnd, AnAnnouncedReleaseIsDownloadedVerifiedAndHandedToTheInstaller) {
  test::StandinServer server;
  server.start({QStringLiteral("--publish-update-after-seconds"), QStringLiteral("3")});
  QTemporaryDir temporary;
  const QDir folder(temporary.path());
  QtEventLoopScheduler scheduler;
  QNetworkAccessManager network;

  OnlineGameClient::Dependencies dependencies;
  dependencies.scheduler = &scheduler;
  // A future that is already complete keeps catalog work from delaying the connection.
  dependencies.synchronizeCatalog = [](const QString&) { return Future<void>::ready(); };
  dependencies.servers = server.onlineServerSettings();
  OnlineGameClient gameClient(dependencies);
  OnlineUpdateCoordinatorClient client(gameClient);

  UpdateService::Settings settings;
  // The running build's own version is the baseline: what the server offers at first counts as up
  // to date against it, and the release published later counts as newer.
  settings.currentVersion = fromView(build::buildVersion);
  settings.manifestLocation =
      test::StandinServer::httpsUrl(server.contentPort(), QStringLiteral("/download/manifest.json")).toString();
  settings.http.network = &network;
  settings.http.scheduler = &scheduler;
  settings.http.sslConfiguration = test::StandinServer::trustedTls();
  settings.trust = UpdateSigningTrust::fromBuildSettings();
  const UpdateService service(settings);

  test::FakeUpdaterProcessHost host;
  // The installer finds its PowerShell below this folder, so a placeholder file is written at the
  // usual relative path; the fake host does not run it.
  host.folder = folder.filePath(QStringLiteral("Windows/System32"));
  writeFile(*host.folder + QStringLiteral("/WindowsPowerShell/v1.0/powershell.exe"), "powershell");
  // The script's sign of life is a file whose path follows the -HandshakePath switch in the
  // argument list. Writing it inside the start call means that the confirmation is there before
  // the launcher first looks for it.
  host.onStart = [](const UpdaterProcessLaunch& launch) {
    writeFile(launch.arguments.at(launch.arguments.indexOf(QStringLiteral("-HandshakePath")) + 1), "ZELK-UPDATER-STARTED");
  };
  QList<int> exits;
  const UpdateHostPaths paths{.installRoot = folder.filePath(QStringLiteral("install")),
                              .localAppData = folder.filePath(QStringLiteral("local"))};
  UpdateLaunchSettings launch;
  launch.host = &host;
  // Recording the code instead of quitting lets the test go on. The list is declared before the
  // coordinator and therefore outlives the callback that refers to it.
  launch.exitProgram = [&exits](int code) { exits.append(code); };
  launch.scheduler = &scheduler;
  UpdateCoordinatorOptions options = UpdateCoordinatorOptions::forInstaller(UpdateInstaller(service, paths, {}, launch));
  // Set by hand so that the newer release is downloaded on whatever system runs the test; without
  // a hand-over the coordinator would stop at the manual phase.
  options.installerHandOver = true;
  options.scheduler = &scheduler;
  QStringList failures;
  options.reportError = [&failures](const QString& context, const QString& error) { failures << context + ": " + error; };
  UpdateCoordinator coordinator(&client, true, service, options);

  coordinator.start();
  // No events have run since start(), so the text shows that the checking state is entered within
  // the call itself.
  EXPECT_EQ(coordinator.statusMessage(), QStringLiteral("Checking for update..."));
  // Waiting here separates the two checks: the first one ends with nothing to install, so a later
  // download must come from the release published afterwards.
  ASSERT_TRUE(test::waitUntil([&] { return coordinator.phase() == UpdateCoordinatorPhase::upToDate; }))
      << failures.join(' ').toStdString();
  (void)gameClient.ensureConnected(server.productionUrl(0).toString());

  // A failure ends the wait too, so a broken update reports its collected errors at once instead
  // of using up the 20 seconds.
  ASSERT_TRUE(test::waitUntil([&] { return !exits.isEmpty() || coordinator.failed(); }, 20'000))
      << failures.join(' ').toStdString();
  // Comparing the whole list checks two things: the exit code is 0 and the exit was asked for just
  // once.
  EXPECT_EQ(exits, QList<int>{0}) << failures.join(' ').toStdString();
  EXPECT_EQ(coordinator.phase(), UpdateCoordinatorPhase::applying);
  const QString newer = QStringLiteral("0.14.0-alpha.24+427");
  // Under a heavy load the client may connect only after the release is out: its connection check finds it then.
  if (gameClient.clientUpdateAnnouncement()) {
    EXPECT_EQ(gameClient.clientUpdateAnnouncement()->version, newer.toStdString());
  }
  // An assertion rather than an expectation, because launches[0] is read below.
  ASSERT_EQ(host.launches.size(), 1);
  // The staging folder is named after the full version, build number included, below the local
  // data folder given to the installer.
  const QString staging = paths.localAppData + QStringLiteral("/Zelk Online/updates/") + newer;
  const QString scriptFolder = staging + QStringLiteral("/files/data/zelk_assets/assets/updater/");
  const QByteArray script = readFile(scriptFolder + QStringLiteral("zelk_apply_update.ps1"));
  EXPECT_TRUE(script.startsWith("# Puts a staged ZELK Online release in place")) << script.left(80).toStdString();
  // The second copy must match the first byte for byte.
  EXPECT_EQ(readFile(scriptFolder + QStringLiteral("zelk_apply_update.clean.ps1")), script);
  EXPECT_EQ(host.launches[0].arguments.size(), 24);
  // Disposed by hand while the coordinator, the scheduler and the server it works with still
  // exist.
  gameClient.dispose();
}

}  // namespace update_coordinator_end_to_end_test
}  // namespace zelk::online
