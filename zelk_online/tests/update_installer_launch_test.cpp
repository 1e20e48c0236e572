#include "updates/update_installer.h"

#include "support/fake_updater_process_host.h"
#include "support/manual_scheduler.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_installer_launch_test {

using namespace std::chrono_literals;
using test::readFile;
using test::writeFile;

QString hashOf(const QByteArray& content) {
  return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A staged release of a program and its installer script, installed in a
// folder whose name has spaces, and a system folder holding PowerShell.
class UpdateInstallerLaunchTest : public ::testing::Test {
 protected:
  // The manifest and the plan are filled in by hand, without a download step. The hashes come from
  // the same bytes that are written to disk, so the staged script matches the manifest until a
  // test changes one of them.
  UpdateInstallerLaunchTest() {
    paths.installRoot = folder.filePath(QStringLiteral("Program Files/Zelk Online"));
    paths.localAppData = folder.filePath(QStringLiteral("local data"));
    manifest.version = QStringLiteral("0.14.0-alpha.25+430");
    for (const auto& [path, content] : {std::pair{QStringLiteral("zelk_online.exe"), QByteArray("new program")},
                                        std::pair{QString::fromUtf16(installerScriptManifestPath), script}}) {
      manifest.files.append({.path = path, .sizeBytes = content.size(), .sha256 = hashOf(content), .downloadPath = {}});
    }
    plan.files = manifest.files;
    // The 11 is the length of "new program". The sum has to equal the sizes in manifest.files,
    // because the last progress step is compared with it.
    plan.totalBytes = 11 + script.size();
    plan.installRoot = paths.installRoot;
    // The version is used unchanged as the folder name. The log file names expected below carry
    // the same text.
    plan.stagingRoot = paths.localAppData + QStringLiteral("/Zelk Online/updates/0.14.0-alpha.25+430");
    plan.installedManifest = paths.installRoot + QStringLiteral("/data/zelk_update_files.json");
    writeFile(stagedScript(), script);
    host.folder = folder.filePath(QStringLiteral("Windows/System32"));
    writeFile(powerShell(), "powershell");
  }

  QString stagedScript() const {
    return plan.stagingRoot + QStringLiteral("/files/data/zelk_assets/assets/updater/zelk_apply_update.ps1");
  }
  QString cleanScript() const {
    return plan.stagingRoot + QStringLiteral("/files/data/zelk_assets/assets/updater/zelk_apply_update.clean.ps1");
  }
  QString handshake() const { return plan.stagingRoot + QStringLiteral("/updater.started"); }
  QString logs() const { return paths.localAppData + QStringLiteral("/Zelk Online/logs/"); }
  // This dereferences the optional host.folder, so it must not be called while a test has reset
  // that folder.
  QString powerShell() const { return *host.folder + QStringLiteral("/WindowsPowerShell/v1.0/powershell.exe"); }

  // The installer is a local object and is gone when this returns, while the launch may still be
  // waiting for the handshake. The pending work therefore has to keep what it needs itself. It
  // also refers to host, scheduler, exits and progress, which belong to the fixture.
  QFuture<void> launch() {
    UpdateService::Settings settings;
    settings.manifestLocation = QStringLiteral("https://content.example/download/manifest.json");
    UpdateLaunchSettings launch;
    launch.host = &host;
    launch.exitProgram = [this](int code) { exits.append(code); };
    launch.scheduler = &scheduler;
    const UpdateInstaller installer(UpdateService(settings), paths, {}, launch);
    return installer.launchApplyUpdate(manifest, plan, [this](const UpdateInstallProgress& step) { progress.append(step); });
  }

  // This never blocks: a launch that is still waiting gives "still running", so a test that moved
  // the clock too little fails with a text instead of hanging. On a finished future,
  // waitForFinished rethrows the stored exception, whose text is returned.
  static std::string failureOf(QFuture<void> future) {
    if (!future.isFinished()) return "still running";
    try {
      future.waitForFinished();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "no failure";
  }

  QTemporaryDir temporary;
  QDir folder{temporary.path()};
  // The Windows line ends are part of the check, since the copy is later compared with these exact
  // bytes.
  QByteArray script = "param($InstallRoot)\r\nWrite-Output 'applying'\r\n";
  UpdateHostPaths paths;
  DownloadManifest manifest;
  UpdateDownloadPlan plan;
  test::FakeUpdaterProcessHost host;
  test::ManualScheduler scheduler;
  QList<int> exits;
  QList<UpdateInstallProgress> progress;
};

TEST_F(UpdateInstallerLaunchTest, StartsTheCleanCopyWithEveryPathAndEndsTheProgramOnceTheScriptConfirms) {
  // The marker stands between other text and a line end, so the launch has to look for it inside
  // the content and not compare the whole file. It is written during the start itself, which is
  // why this test needs no clock movement.
  host.onStart = [this](const UpdaterProcessLaunch&) { writeFile(handshake(), "started: ZELK-UPDATER-STARTED\r\n"); };
  (void)launch();

  ASSERT_EQ(host.launches.size(), 1);
  const UpdaterProcessLaunch& started = host.launches.first();
  EXPECT_EQ(started.program, powerShell());
  // PowerShell hands everything after -File and the script path to the script, so its own options
  // must come first. Each path is one list element, which keeps the spaces in "Program Files/Zelk
  // Online" from splitting it.
  const QStringList expected{
      "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-WindowStyle", "Hidden",
      "-File", native(cleanScript()),
      "-InstallRoot", native(paths.installRoot),
      "-StagingRoot", native(plan.stagingRoot),
      "-ManifestPath", native(plan.stagingRoot + "/manifest.json"),
      "-PreviousManifestPath", native(plan.installedManifest),
      "-ExecutablePath", native(host.executable),
      "-LogPath", native(logs() + "zelk_update_0.14.0-alpha.25+430.log"),
      "-HandshakePath", native(handshake()),
      "-ParentProcessId", "4242",
  };
  EXPECT_EQ(started.arguments, expected);
  // Six elements of PowerShell options, two for -File and eight name and value pairs for the
  // script make 6 + 2 + 16 = 24.
  EXPECT_EQ(started.arguments.size(), 24);
  // The fixture writes neither the clean copy nor manifest.json, so this and the next check show
  // that the launch creates both before the script needs them.
  EXPECT_EQ(readFile(cleanScript()), script);
  EXPECT_EQ(readFile(plan.stagingRoot + "/manifest.json"), QByteArray::fromStdString(boost::json::serialize(manifest.toJson())));
  EXPECT_EQ(exits, QList<int>{0});
  // A confirmed script must go on running after the program has exited with code 0.
  EXPECT_FALSE(host.killed);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), (UpdateInstallProgress{UpdateInstallPhase::launchingInstaller, plan.totalBytes, plan.totalBytes}));
}

TEST_F(UpdateInstallerLaunchTest, StopsAScriptThatDoesNotConfirmInTimeAndReportsWhatItPrinted) {
  host.onStart = [this](const UpdaterProcessLaunch& started) {
    // The file is there, but the marker is not.
    writeFile(handshake(), "starting");
    // The launch chooses the file for the error stream and passes its path to the host. Its
    // content comes back with the prefix "stderr: " in the failure text and in the launcher log.
    writeFile(started.standardErrorFile, "Access to the path is denied.");
  };
  QFuture<void> launched = launch();
  // The two advances put the time limit between 4950 and 5050 ms: nothing may have been given up
  // before, and the script must be killed after.
  scheduler.advance(4'950ms);
  EXPECT_FALSE(launched.isFinished());
  EXPECT_FALSE(host.killed);

  scheduler.advance(100ms);
  EXPECT_TRUE(host.killed);
  EXPECT_EQ(failureOf(launched), "The Windows updater did not start. The game was left open. Expected handshake in " +
                                     native(handshake()).toStdString() +
                                     ". Launcher output: stderr: Access to the path is denied.");
  // The launcher log is a separate file from the one passed to the script as -LogPath.
  EXPECT_EQ(readFile(logs() + "zelk_update_launcher_0.14.0-alpha.25+430.log"), "stderr: Access to the path is denied.");
  EXPECT_TRUE(exits.isEmpty());
}

TEST_F(UpdateInstallerLaunchTest, AHandshakeLeftByAnEarlierAttemptCannotConfirmTheNewStart) {
  // No onStart hook is set, so this old marker is the sole confirmation on disk. If the launch did
  // not clear or ignore it, the program would exit at once although no script had answered. With
  // nothing printed, the message ends after the handshake path.
  writeFile(handshake(), "ZELK-UPDATER-STARTED");
  QFuture<void> launched = launch();
  scheduler.advance(6s);
  EXPECT_TRUE(host.killed);
  EXPECT_EQ(failureOf(launched), "The Windows updater did not start. The game was left open. Expected handshake in " +
                                     native(handshake()).toStdString() + ".");
  EXPECT_TRUE(exits.isEmpty());
}

TEST_F(UpdateInstallerLaunchTest, StartsNothingWhenTheScriptOrPowerShellIsMissingOrTheCopyIsNotTheSignedScript) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<std::string()> failure;
  };
  // The last two cases spoil the script at different moments. beforeHold rewrites the clean copy
  // after it was made, while the other case changes the staged original before it is copied. Both
  // errors name the clean copy, the file that would be run.
  const std::vector<Case> cases{
      {"no staged script", [this] { QFile::remove(stagedScript()); },
       [this] { return "Staged updater script not found: " + native(stagedScript()).toStdString(); }},
      {"no system folder", [this] { host.folder.reset(); },
       [] { return std::string("Windows PowerShell cannot be found: this system has no Windows system folder."); }},
      {"no PowerShell", [this] { QFile::remove(powerShell()); },
       [this] { return "Windows PowerShell was not found at " + native(powerShell()).toStdString() + "."; }},
      {"copy changed before the start", [this] { host.beforeHold = [](const QString& path) { writeFile(path, "Remove-Item C:\\"); }; },
       [this] { return "The installer script " + native(cleanScript()).toStdString() + " does not match the signed release."; }},
      {"staged script not the signed one", [this] { writeFile(stagedScript(), "Remove-Item C:\\"); },
       [this] { return "The installer script " + native(cleanScript()).toStdString() + " does not match the signed release."; }},
  };
  // The cases share one fixture, so each round first undoes the previous one. The folder must be
  // set before powerShell() is called, because an earlier case empties it. The clock is not moved:
  // these failures must be there as soon as launch returns.
  for (const Case& entry : cases) {
    host.folder = folder.filePath(QStringLiteral("Windows/System32"));
    host.beforeHold = nullptr;
    writeFile(stagedScript(), script);
    writeFile(powerShell(), "powershell");
    entry.arrange();
    EXPECT_EQ(failureOf(launch()), entry.failure()) << entry.name;
    EXPECT_TRUE(host.launches.isEmpty()) << entry.name;
  }
}

#ifndef Q_OS_WIN
// Here the real host for this system is used. Its start must throw, and returning normally counts
// as a failure of the test.
TEST(UpdaterProcessHostTest, ThisSystemNamesNoPowerShellAndRefusesToStartTheInstaller) {
  UpdaterProcessHost& host = UpdaterProcessHost::forThisSystem();
  EXPECT_EQ(host.systemFolder(), std::nullopt);
  try {
    (void)host.start({.program = QStringLiteral("/bin/true"), .arguments = {}, .standardOutputFile = {}, .standardErrorFile = {}});
    ADD_FAILURE() << "started";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "Installing an update is possible only on Windows; download the full release to update this installation.");
  }
}
#endif

}  // namespace update_installer_launch_test
}  // namespace zelk::online
