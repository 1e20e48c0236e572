/*
 * Loads the QML update shell around a real coordinator and checks what a user sees in each state:
 * the loading view, the banner and the page below them. The test plays the backend, so a state
 * changes when it answers a check, finishes a preparation or clicks a button. The coordinator is
 * started before the shell is loaded, which makes the checking view the first thing shown. Items
 * are looked up by object name, and screenshots are saved along the way.
 */
#include "updates/update_coordinator_scope.h"

#include "support/fake_update_coordinator_parts.h"
#include "support/manual_scheduler.h"
#include "support/qml_harness.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online {
namespace update_coordinator_shell_test {

using test::FakeUpdateBackend;

// A missing item yields a text that no label has, so the comparison fails with a readable message
// instead of a null access.
QString textOf(QObject* item) { return item != nullptr ? item->property("text").toString() : QStringLiteral("<none>"); }

// The shell around a page, with a coordinator whose checks the test answers.
class UpdateCoordinatorShellTest : public ::testing::Test {
 protected:
  UpdateCoordinatorShellTest() {
    coordinator.start();
    // The shell receives a pointer to the fixture's coordinator as a property and does not make
    // one of its own.
    shell = harness.load(QStringLiteral("UpdateCoordinatorShell"),
                         {{QStringLiteral("coordinator"), QVariant::fromValue(&coordinator)}});
    // Lets queued work run, so that the first check is waiting for its answer before a test body
    // begins.
    FakeUpdateBackend::settle();
  }

  QQuickItem* item(const QString& name) const { return harness.find<QQuickItem>(name); }
  // The banner counts as shown when the item exists at all. It is looked up afresh on each call,
  // since a pointer from before could belong to a banner that has gone.
  bool bannerShown() const { return item(QStringLiteral("zelk-global-update-banner")) != nullptr; }

  // Sends a real mouse click to the middle of the item, so an item covered by another one would
  // not get it. The assertion leaves just this helper, not the test that called it.
  void clickOn(const QString& name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    const QPoint center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(target->window(), Qt::LeftButton, {}, center);
    FakeUpdateBackend::settle();
  }

  // The order of these members matters. The coordinator is built from the client, the backend and
  // the scheduler and must go before them, and the harness, whose shell points at the coordinator,
  // is destroyed before it.
  test::FakeUpdateCoordinatorClient client;
  FakeUpdateBackend backend;
  test::ManualScheduler scheduler;
  UpdateCoordinator coordinator{&client, true, backend.service(), backend.options(scheduler)};
  test::QmlHarness harness;
  QObject* shell = nullptr;
};

// The loading item is kept and merely hidden when the check ends, which is why the same pointer is
// read before and after the answer.
TEST_F(UpdateCoordinatorShellTest, CoversThePageWhileCheckingAndUncoversItWhenUpToDate) {
  QQuickItem* loading = item(QStringLiteral("update-shell-loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isVisible());
  EXPECT_EQ(textOf(item(QStringLiteral("update-shell-status"))), QStringLiteral("Checking for update..."));
  EXPECT_FALSE(bannerShown());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("update_shell_checking.png")));
  // Items inside the page can reach the coordinator through the scope without having it passed to
  // them.
  EXPECT_EQ(UpdateCoordinatorScope::maybeOf(item(QStringLiteral("update-shell-content"))), &coordinator);

  // Version 1.0.0 is not newer for this backend, so the check ends as up to date.
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  EXPECT_FALSE(loading->isVisible());
  EXPECT_FALSE(bannerShown());
}

// Goes through two different failures. The first comes after a release was found, so the title can
// name its version; the second is a failed check, which leaves no version to name.
TEST_F(UpdateCoordinatorShellTest, AFailedUpdateShowsTheBannerWithBothActionsOverTheLoadingView) {
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  backend.finishPreparation(false);
  ASSERT_TRUE(test::waitUntil([this] { return bannerShown(); }));
  EXPECT_TRUE(item(QStringLiteral("update-shell-loading"))->isVisible());
  EXPECT_EQ(textOf(item(QStringLiteral("zelk-global-update-title"))), QStringLiteral("Update available: ") + FakeUpdateBackend::release(QStringLiteral("1.1.0"), true).visibleVersion());
  EXPECT_EQ(textOf(item(QStringLiteral("zelk-global-update-status"))), QStringLiteral("The automatic update failed."));
  QQuickItem* banner = item(QStringLiteral("zelk-global-update-banner"));
  // The banner is at most 720 wide and keeps a gap of 12 to the top of the window.
  EXPECT_LE(banner->width(), 720);
  EXPECT_EQ(banner->mapToScene(QPointF(0, 0)).y(), 12);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("update_shell_failed.png")));

  clickOn(QStringLiteral("zelk-global-update-retry"));
  // The first check came from the fixture's start, so the click must have added the second, and
  // that one must go past the cache.
  ASSERT_EQ(backend.checks.size(), 2);
  EXPECT_TRUE(backend.checks[1].bypassesCache());
  EXPECT_EQ(coordinator.phase(), UpdateCoordinatorPhase::checking);
  backend.failCheck();
  ASSERT_TRUE(test::waitUntil([this] { return bannerShown(); }));
  EXPECT_EQ(textOf(item(QStringLiteral("zelk-global-update-title"))), QStringLiteral("Update verification required"));

  // With no release known after the failed check, the button opens the general download page
  // instead of a particular archive.
  clickOn(QStringLiteral("zelk-global-update-download"));
  ASSERT_EQ(backend.opened.size(), 1);
  EXPECT_EQ(backend.opened[0], QUrl(QStringLiteral("https://content.example/download/windows")));
}

TEST_F(UpdateCoordinatorShellTest, WithAMatchScreenOpenOnlyTheBannerShows) {
  // The returned function gives the hold back; until it is called the coordinator treats a match
  // as open.
  auto release = coordinator.acquireGameScene();
  FakeUpdateBackend::settle();
  EXPECT_FALSE(item(QStringLiteral("update-shell-loading"))->isVisible());
  // The check from the start is still unanswered here, and with a match open the banner reports it
  // in place of the loading view.
  ASSERT_TRUE(test::waitUntil([this] { return bannerShown(); }));
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.1.0"), true));
  backend.finishPreparation();
  EXPECT_EQ(textOf(item(QStringLiteral("zelk-global-update-status"))),
            QStringLiteral("Update ready — it will install after the game."));
  // A prepared update that just waits for the match to end has nothing to retry.
  EXPECT_FALSE(item(QStringLiteral("zelk-global-update-retry"))->isVisible());
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("update_shell_match_open.png")));
  release();
}

// A match stays in use under the banner: its page moves down below the banner, so that the
// controls along its top edge are neither hidden nor taken by the banner, and it takes the
// whole window again once the banner has gone.
TEST_F(UpdateCoordinatorShellTest, APageInUseUnderTheBannerLiesBelowIt) {
  QQuickItem* content = item(QStringLiteral("update-shell-content"));
  ASSERT_NE(content, nullptr);
  // Taken before the banner appears, as the measure for the page's full extent.
  const qreal windowHeight = content->window()->height();
  auto release = coordinator.acquireGameScene();
  FakeUpdateBackend::settle();
  ASSERT_TRUE(test::waitUntil([this] { return bannerShown(); }));
  QQuickItem* banner = item(QStringLiteral("zelk-global-update-banner"));
  // The lower edge is mapped to scene coordinates, the same system the page's edges are measured
  // in below.
  const qreal bannerBottom = banner->mapToScene(QPointF(0, banner->height())).y();
  // The top edge lies at 12, so a larger value proves that the banner has a real height and that
  // the next comparison means something.
  EXPECT_GT(bannerBottom, 12);
  EXPECT_GE(content->mapToScene(QPointF(0, 0)).y(), bannerBottom) << "the page's top edge is below the banner";
  // The page must shrink and not merely shift: a shifted page of full height would end below the
  // window.
  EXPECT_EQ(content->mapToScene(QPointF(0, content->height())).y(), windowHeight) << "and reaches the window's bottom";

  // The match is still held, so it is the up-to-date answer that removes the banner and not the
  // release of the hold.
  backend.answer(FakeUpdateBackend::release(QStringLiteral("1.0.0"), true));
  ASSERT_TRUE(test::waitUntil([this] { return !bannerShown(); }));
  EXPECT_EQ(content->mapToScene(QPointF(0, 0)).y(), 0);
  EXPECT_EQ(content->height(), windowHeight);
  release();
}

}  // namespace update_coordinator_shell_test
}  // namespace zelk::online
