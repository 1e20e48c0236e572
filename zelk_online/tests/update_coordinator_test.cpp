/*
 * Tests the coordinator's state machine without a user interface or network. A fake backend
 * records checks, preparations, launches and opened addresses and lets the test answer them, a
 * fake client supplies connections and announcements, and a manual scheduler decides when a frame
 * is rendered. A check leads to up to date, manual, failed or downloading; a download goes on
 * through verifying and ready to applying. Open match screens hold back the last step, and
 * announcements or new connections start further checks. The tests read the phase straight after
 * each answer.
 */
#include "updates/update_coordinator.h"

#include "support/fake_update_coordinator_parts.h"
#include "support/manual_scheduler.h"

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_coordinator_test {

using Phase = UpdateCoordinatorPhase;
using test::FakeUpdateBackend;

class UpdateCoordinatorTest : public ::testing::Test {
 protected:
  // Each coordinator gets a fresh service and fresh options, but they lead to the one backend, so
  // its record of checks grows across coordinators made in the same test.
  std::unique_ptr<UpdateCoordinator> make(bool enabled = true) {
    return std::make_unique<UpdateCoordinator>(&client, enabled, backend.service(), backend.options(scheduler));
  }

  std::unique_ptr<UpdateCoordinator> started(bool enabled = true) {
    auto coordinator = make(enabled);
    coordinator->start();
    // Lets queued work run, after which an enabled coordinator's first check is recorded and waits
    // for an answer.
    FakeUpdateBackend::settle();
    return coordinator;
  }

  // A coordinator whose update is downloaded and waits to be applied.
  std::unique_ptr<UpdateCoordinator> ready() {
    auto coordinator = started();
    backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
    backend.finishPreparation();
    return coordinator;
  }

  // The coordinators are locals of the test bodies, so they are gone before these parts, to which
  // they hold references, are destroyed.
  test::FakeUpdateCoordinatorClient client;
  FakeUpdateBackend backend;
  test::ManualScheduler scheduler;
};

// Takes a new coordinator through one check per row. Blocking and banner are listed separately
// because they are independent: a running download blocks without a banner, while failed and
// manual show both.
TEST_F(UpdateCoordinatorTest, EachCheckOutcomeLeadsToItsPhaseAndText) {
  struct Case {
    const char* name;
    std::optional<DownloadManifest> manifest;  // none: the check fails
    Phase phase;
    QString message;
    bool blocks;
    bool banner;
  };
  // Version 2.0.0 would be newer, so the platform alone is what makes this release count as up to
  // date.
  DownloadManifest android = FakeUpdateBackend::release(QStringLiteral("2.0.0"), true);
  android.platform = QStringLiteral("android");
  // The flag given to release() decides between the last two rows: without single files to fetch,
  // the same version 1.1.0 ends as a manual download instead of an automatic one.
  const std::vector<Case> cases{
      {"up to date", FakeUpdateBackend::release(QStringLiteral("1.0.0"), true), Phase::upToDate, {}, false, false},
      {"other platform", android, Phase::upToDate, {}, false, false},
      {"failed", std::nullopt, Phase::failed, QStringLiteral("The automatic update failed."), true, true},
      {"no files", FakeUpdateBackend::release(QStringLiteral("1.1.0"), false), Phase::manual,
       QStringLiteral("Download the full ZIP to install this update."), true, true},
      {"with files", FakeUpdateBackend::release(QStringLiteral("1.1.0"), true), Phase::downloading,
       QStringLiteral("Downloading update..."), true, false},
  };
  for (const Case& entry : cases) {
    auto coordinator = started();
    EXPECT_EQ(coordinator->phase(), Phase::checking) << entry.name;
    EXPECT_EQ(coordinator->statusMessage(), QStringLiteral("Checking for update...")) << entry.name;
    EXPECT_TRUE(coordinator->blocksStartup()) << entry.name;
    // The first check may use the cache. last() is needed because the earlier rows have left their
    // checks in the shared backend.
    EXPECT_FALSE(backend.checks.last().bypassesCache()) << entry.name;
    if (entry.manifest) {
      backend.answer(*entry.manifest);
    } else {
      backend.failCheck();
    }
    EXPECT_EQ(coordinator->phase(), entry.phase) << entry.name;
    EXPECT_EQ(coordinator->statusMessage(), entry.message) << entry.name;
    EXPECT_EQ(coordinator->blocksStartup(), entry.blocks) << entry.name;
    EXPECT_EQ(coordinator->showsBanner(), entry.banner) << entry.name;
  }
}

// Where no installer script can take over, a newer release is never downloaded for nothing
// and never covers the program: the banner offers the full download and says why.
TEST_F(UpdateCoordinatorTest, WithoutAnInstallerHandOverANewerReleaseIsAFullDownloadThatLeavesTheProgramUsable) {
  auto options = backend.options(scheduler);
  // The only difference from the other tests, so the changed outcome for the same release is due
  // to it.
  options.installerHandOver = false;
  UpdateCoordinator coordinator(&client, true, backend.service(), std::move(options));
  coordinator.start();
  FakeUpdateBackend::settle();
  EXPECT_FALSE(coordinator.blocksStartup()) << "not even while it checks";
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  EXPECT_EQ(coordinator.phase(), Phase::manual);
  // The release does have files, yet none of them is fetched, as nothing could install them.
  EXPECT_TRUE(backend.preparations.isEmpty());
  EXPECT_EQ(coordinator.statusMessage(),
            QStringLiteral("This system cannot install updates by itself: download the full ZIP to install this update."));
  EXPECT_FALSE(coordinator.blocksStartup());
  EXPECT_TRUE(coordinator.showsBanner());
  // A failed check normally blocks the start; here it must show in the banner alone.
  coordinator.retry();
  backend.failCheck();
  EXPECT_EQ(coordinator.phase(), Phase::failed);
  EXPECT_FALSE(coordinator.blocksStartup());
  EXPECT_TRUE(coordinator.showsBanner());
}

TEST_F(UpdateCoordinatorTest, DownloadsVerifiesAndAppliesAfterTheNextFrame) {
  auto coordinator = started();
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  ASSERT_EQ(backend.preparations.size(), 1);
  // One of four bytes gives a progress of 0.25. The phase in the report, not the byte count,
  // decides the coordinator's phase, as the verifying report below shows with all four bytes done.
  backend.preparationProgress[0]({.phase = UpdateInstallPhase::downloading, .completedBytes = 1, .totalBytes = 4});
  EXPECT_EQ(coordinator->phase(), Phase::downloading);
  EXPECT_EQ(coordinator->progress(), 0.25);
  backend.preparationProgress[0]({.phase = UpdateInstallPhase::verifying, .completedBytes = 4, .totalBytes = 4});
  EXPECT_EQ(coordinator->phase(), Phase::verifying);
  EXPECT_EQ(coordinator->statusMessage(), QStringLiteral("Verifying update..."));

  backend.finishPreparation();
  EXPECT_EQ(coordinator->phase(), Phase::ready);
  EXPECT_EQ(coordinator->statusMessage(), QStringLiteral("Update ready."));
  // Launching is put off to the next frame, so whoever is told of the ready state can still react,
  // for instance by opening a match.
  EXPECT_TRUE(backend.launches.isEmpty()) << "applied within the notification that made it ready";

  scheduler.renderFrame();
  EXPECT_EQ(coordinator->phase(), Phase::applying);
  EXPECT_EQ(coordinator->statusMessage(), QStringLiteral("Restarting to apply update..."));
  ASSERT_EQ(backend.launches.size(), 1);
  // By now the phase is applying, and a launch that fails must still lead back to a state the user
  // can act on. The version stays known, so the banner can name it.
  backend.failLaunch();
  EXPECT_EQ(coordinator->phase(), Phase::failed);
  EXPECT_EQ(coordinator->visibleVersion(), FakeUpdateBackend::release(QStringLiteral("1.1.0"), true).visibleVersion());
  EXPECT_TRUE(coordinator->blocksStartup());
  EXPECT_TRUE(coordinator->showsBanner());
}

TEST_F(UpdateCoordinatorTest, AFailedDownloadFailsAndRetryForgetsThePlanAndChecksAgainPastTheCache) {
  auto coordinator = started();
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  // The release was found before the download failed, so its version is kept, unlike after a
  // failed check.
  backend.finishPreparation(false);
  EXPECT_EQ(coordinator->phase(), Phase::failed);
  EXPECT_EQ(coordinator->visibleVersion(), FakeUpdateBackend::release(QStringLiteral("1.1.0"), true).visibleVersion());

  // The retry acts within the call: the phase, the dropped plan and the new check are read with no
  // event processing in between.
  coordinator->retry();
  EXPECT_EQ(coordinator->phase(), Phase::checking);
  EXPECT_FALSE(coordinator->hasPreparedPlan());
  ASSERT_EQ(backend.checks.size(), 2);
  // A cached manifest could repeat the answer that led to the failure, so the retry asks the
  // server afresh.
  EXPECT_TRUE(backend.checks[1].bypassesCache());
}

TEST_F(UpdateCoordinatorTest, AFailedCheckAsksForVerificationWithoutAVersion) {
  // An announced version is known beforehand, which shows that the failed check hides it and not
  // that there was none.
  client.announce(QStringLiteral("windows"), QStringLiteral("1.1.0"));
  auto coordinator = started();
  backend.failCheck();
  EXPECT_EQ(coordinator->phase(), Phase::failed);
  EXPECT_EQ(coordinator->visibleVersion(), QString());
  EXPECT_TRUE(coordinator->offersFullDownload());
}

// Two announcements arrive while one check runs. The newest version is shown at once, but the
// extra check waits for the running one: the count goes from 1 to 2 after the first answer and
// stays at 2 after the second.
TEST_F(UpdateCoordinatorTest, AnnouncementsDuringACheckAreFoldedIntoOneFurtherCheck) {
  auto coordinator = started();
  client.announce(QStringLiteral("windows"), QStringLiteral("1.1.0"));
  client.announce(QStringLiteral("windows"), QStringLiteral("1.2.0"));
  EXPECT_EQ(coordinator->visibleVersion(), QStringLiteral("1.2.0"));
  ASSERT_EQ(backend.checks.size(), 1);

  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  ASSERT_EQ(backend.checks.size(), 2);
  EXPECT_TRUE(backend.checks[1].bypassesCache());
  // The second answer must use up the pending request; if it stayed set, each answer would start
  // yet another check.
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  EXPECT_EQ(backend.checks.size(), 2);
  EXPECT_EQ(coordinator->phase(), Phase::upToDate);
}

// The android version 9.0.0 is higher, yet it neither starts a check nor replaces the version
// shown.
TEST_F(UpdateCoordinatorTest, AnAnnouncementForAnotherPlatformOnlyRecordsItsRevision) {
  auto coordinator = started();
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  client.announce(QStringLiteral("android"), QStringLiteral("9.0.0"));
  EXPECT_EQ(backend.checks.size(), 1);
  EXPECT_EQ(coordinator->visibleVersion(), FakeUpdateBackend::release(QStringLiteral("1.0.0"), true).visibleVersion());
  // The revision was taken: the next change of the client is no announcement.
  client.setConnected(false);
  // If the revision had not been recorded, this unrelated change would look like a fresh
  // announcement and could start a check.
  EXPECT_EQ(backend.checks.size(), 1);
}

TEST_F(UpdateCoordinatorTest, ANewConnectionChecksAgainUnlessACheckRuns) {
  client.announce(QStringLiteral("windows"), QStringLiteral("1.1.0"));  // before the start: not acted upon
  auto coordinator = started();
  // The check that is running already covers this connection, so no second one is started or
  // queued: the count is still 1 until the client reconnects.
  client.setConnected(true);
  EXPECT_EQ(backend.checks.size(), 1) << "a reconnection while checking started a check";
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));

  // The connection is dropped first so that the following call is a change from offline to online.
  client.setConnected(false);
  client.setConnected(true);
  ASSERT_EQ(backend.checks.size(), 2);
  EXPECT_TRUE(backend.checks[1].bypassesCache());
}

TEST_F(UpdateCoordinatorTest, AnOpenMatchScreenHoldsTheUpdateBackUntilTheLastOneCloses) {
  auto coordinator = started();
  // Each screen takes its own hold, and the coordinator counts them: two now, and the update may
  // go on when the count is back at 0.
  auto first = coordinator->acquireGameScene();
  auto second = coordinator->acquireGameScene();
  EXPECT_FALSE(coordinator->blocksStartup());
  EXPECT_TRUE(coordinator->showsBanner()) << "a check runs";
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  backend.finishPreparation();
  EXPECT_EQ(coordinator->statusMessage(), QStringLiteral("Update ready — it will install after the game."));
  EXPECT_TRUE(coordinator->showsBanner());

  // The repeated call must do nothing. If it counted again, the number would fall to 0 and the
  // update would restart the program under the second match.
  first();
  first();
  EXPECT_EQ(coordinator->openMatchScreens(), 1);
  // A frame passes with one screen still open, which shows that the ready update really waits and
  // was not just short of a frame.
  scheduler.renderFrame();
  EXPECT_TRUE(backend.launches.isEmpty());

  // Closing the last screen does not launch anything itself; it clears the way for the next frame,
  // so a screen that opens right away can still hold the update back.
  second();
  EXPECT_EQ(coordinator->openMatchScreens(), 0);
  EXPECT_EQ(coordinator->phase(), Phase::ready);
  EXPECT_TRUE(backend.launches.isEmpty());
  scheduler.renderFrame();
  EXPECT_EQ(coordinator->phase(), Phase::applying);
  EXPECT_EQ(backend.launches.size(), 1);
}

// The update was ready with no screen open, so a launch is already due at the next frame. The hold
// taken in between must be noticed when that frame comes, not when the launch was planned.
TEST_F(UpdateCoordinatorTest, AScreenThatOpensBeforeTheFrameKeepsTheUpdateWaiting) {
  auto coordinator = ready();
  auto release = coordinator->acquireGameScene();
  scheduler.renderFrame();
  EXPECT_EQ(coordinator->phase(), Phase::ready);
  EXPECT_TRUE(backend.launches.isEmpty());
  // The frame that found a screen open did nothing, so closing the screen must ask for another
  // one; otherwise the update would stay ready and never start.
  release();
  scheduler.renderFrame();
  EXPECT_EQ(backend.launches.size(), 1);
}

TEST_F(UpdateCoordinatorTest, FullDownloadOpensTheReleaseArchiveAndFailsWhenTheBrowserDoesNot) {
  auto coordinator = started();
  // A release without single files ends in the manual phase, and from it the coordinator takes
  // both the version and the address of the archive.
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), false));
  EXPECT_EQ(coordinator->visibleVersion(), FakeUpdateBackend::release(QStringLiteral("1.1.0"), true).visibleVersion());
  coordinator->openFullDownload();
  ASSERT_EQ(backend.opened.size(), 1);
  EXPECT_EQ(backend.opened[0], QUrl(QStringLiteral("https://content.example/download/windows/zelk_online_1.1.0.zip")));
  // Opening the browser does not change the phase, so the user can ask for the download again.
  EXPECT_EQ(coordinator->phase(), Phase::manual);

  // Turns the same action into a failure, as nothing was opened for the user.
  backend.browserOpens = false;
  coordinator->openFullDownload();
  EXPECT_EQ(coordinator->phase(), Phase::failed);
}

TEST_F(UpdateCoordinatorTest, DisabledUpdatesNeverCheckShowOrHoldAnything) {
  // Disabled from construction, so start() is called as usual and must have no effect.
  auto coordinator = started(false);
  client.setConnected(true);
  client.announce(QStringLiteral("windows"), QStringLiteral("1.1.0"));
  EXPECT_EQ(coordinator->phase(), Phase::disabled);
  EXPECT_TRUE(backend.checks.isEmpty());
  EXPECT_FALSE(coordinator->blocksStartup());
  EXPECT_FALSE(coordinator->showsBanner());
  EXPECT_EQ(coordinator->statusMessage(), QString());
  // The caller still receives a function it can call without asking whether updates are enabled,
  // but the count stays at 0 both before and after.
  auto release = coordinator->acquireGameScene();
  EXPECT_EQ(coordinator->openMatchScreens(), 0);
  release();
  EXPECT_EQ(coordinator->openMatchScreens(), 0);
}

// An open match alone is no reason for a banner: up to date shows nothing, while the failed check
// further down does.
TEST_F(UpdateCoordinatorTest, WithAMatchScreenOpenTheBannerShowsOnlyWhatThereIsToTell) {
  auto coordinator = started();
  auto release = coordinator->acquireGameScene();
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  EXPECT_EQ(coordinator->phase(), Phase::upToDate);
  EXPECT_FALSE(coordinator->showsBanner());
  EXPECT_FALSE(coordinator->blocksStartup());

  // With no check running, the announcement starts one at once, and that is the check failed on
  // the next line.
  client.announce(QStringLiteral("windows"), QStringLiteral("1.1.0"));
  backend.failCheck();
  EXPECT_TRUE(coordinator->showsBanner());
  EXPECT_FALSE(coordinator->blocksStartup()) << "the loading view never covers a match";
  // The failure was there all along and the match merely suppressed the loading view, so it
  // appears as soon as the hold is given back.
  release();
  EXPECT_TRUE(coordinator->blocksStartup());
}

}  // namespace update_coordinator_test
}  // namespace zelk::online
