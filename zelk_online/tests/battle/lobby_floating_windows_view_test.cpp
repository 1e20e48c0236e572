/*
 * Drives the battle lobby with mouse clicks and checks the rank, news and profile windows that
 * float over it. The fixture loads the screen on a fake client, and its tests open a window from
 * the compact rail, wait until it is fully opaque, measure it and close it by a click outside.
 * They differ in what is left after closing: the rank canvas and the news panel leave the scene,
 * while the profile page stays, hidden, with its tab. The final test needs no lobby and lays out
 * the scaled canvas alone.
 */
#include "battle/battle_screen.h"
#include "battle/lobby_floating_windows.h"
#include "profile/profile_screen.h"
#include "widgets/page_height_scale_scope.h"
#include "widgets/surface_shadow.h"

#include "battle/fake_battle_lobby.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace lobby_floating_windows_view_test {

// The lobby at 1000 x 800 (its compact layout, with the rail) and its three floating windows.
class LobbyFloatingWindowsView : public test::BattleLobbyTest {
 protected:
  void SetUp() override {
    client.deckList = {test::onlineDeck("d1", "First")};
    scene = std::make_unique<test::QuickScene>(R"(
      import QtQuick
      import ZelkOnline
      BattleScreen {}
    )",
                                               QSize(1000, 800),
                                               QVariantMap{{"client", QVariant::fromValue<QObject*>(&client)},
                                                           {"preferences", QVariant::fromValue<QObject*>(&preferences)}});
    // Runs the work that was queued on the scheduler; the checks below expect a ready page
    // straight after it, without waiting.
    scheduler.runNextTurns();
    auto* shown = qvariant_cast<BattleScreenController*>(scene->property("controller"));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a screen that is not ready
    // or not compact stops here instead of failing later on a missing rail button.
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->pageState(), "ready");
    ASSERT_TRUE(shown->layout().compact);
  }

  void click(QPoint at) { QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, at); }
  // The surface of a window: its shadow at elevation 18 around it, the content
  // clipped inside the rounded corners, and the screen under `screenKey` (if
  // any) with the text scaling off.
  void expectFrame(const QString& surfaceKey, const QString& screenKey) {
    auto* surface = scene->find(surfaceKey);
    ASSERT_NE(surface, nullptr);
    auto* shadow = scene->find<SurfaceShadow>(surfaceKey + "-shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->elevation(), 18);
    EXPECT_EQ(shadow->radius(), 12);
    EXPECT_EQ(shadow->parentItem(), surface);
    const double reach = shadow->reach();
    // The shadow is a child of the surface, so its position is in the surface's coordinates. With
    // a reach of 20, for example, a 400 x 752 surface needs a shadow of 440 x 792 placed at (-20,
    // -20).
    EXPECT_EQ(QRectF(shadow->position(), shadow->size()),
              QRectF(-reach, -reach, surface->width() + 2 * reach, surface->height() + 2 * reach));
    auto* clip = scene->find<RoundedClip>(surfaceKey + "-clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->radius(), 12);
    EXPECT_EQ(clip->size(), surface->size());
    // With an empty key, as the news test passes, the check ends at the frame and says nothing
    // about text scaling.
    if (screenKey.isEmpty()) return;
    auto* screen = scene->find(screenKey);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(clip->isAncestorOf(screen));
    // The search climbs from the screen's parent and stops at the nearest scaling ancestor. One
    // further out may well be scaling, so finding that one instead would fail the check below.
    const PageHeightScaledText* texts = nullptr;
    for (auto* above = screen->parentItem(); above != nullptr && texts == nullptr; above = above->parentItem()) {
      texts = qobject_cast<const PageHeightScaledText*>(above);
    }
    ASSERT_NE(texts, nullptr) << screenKey.toStdString();
    EXPECT_FALSE(texts->scaling());
    EXPECT_EQ(pageHeightTextScaleOf(screen), 1.0);
  }
  void click(const QString& name) { click(scene->centerOf(name)); }
  // The surface's window fully open, or gone.
  bool openNow(const QString& surface) {
    // Requiring an opacity of exactly 1 leaves out a window that is still fading in, so the sizes
    // and clicks after the wait meet the finished state.
    auto* item = scene->find(surface);
    return item != nullptr && item->isVisible() && item->opacity() == 1;
  }
  bool goneNow(const QString& surface) {
    // A destroyed item and a kept but hidden one both count as gone. Tests that care about the
    // difference look the content up again afterwards.
    auto* item = scene->find(surface);
    return item == nullptr || !item->isVisible();
  }
  QSizeF sizeOf(const QString& name) {
    // A default QSizeF is -1 x -1, so a missing item fails the size comparison instead of crashing
    // the test.
    auto* item = scene->find(name);
    return item ? item->size() : QSizeF();
  }

  // A member of the derived fixture is destroyed before the members of its base, so the scene goes
  // first, while the client and preferences it points to still exist.
  std::unique_ptr<test::QuickScene> scene;
};

TEST_F(LobbyFloatingWindowsView, TheRankWindowFloatsOverTheLobbyAndAReleaseOutsideClosesAndReloadsTheBoard) {
  click("battle-compact-leaderboard");
  ASSERT_TRUE(test::waitUntil([&] { return openNow("battle-rank-panel"); }));
  EXPECT_EQ(sizeOf("battle-rank-panel"), QSizeF(400, 752));
  auto* canvas = scene->find("battle-rank-canvas");
  ASSERT_NE(canvas, nullptr);
  // The canvas keeps its design size and is shrunk by its scale: 400 / 750 is 0.5333, and 1410
  // times that gives the 752 of the window's height.
  EXPECT_DOUBLE_EQ(canvas->width(), 750);
  EXPECT_NEAR(canvas->height(), 1410, 0.01);
  EXPECT_NEAR(canvas->scale(), 0.5333, 0.001);
  EXPECT_NE(scene->find("rank-title"), nullptr);
  expectFrame("battle-rank-panel", "rank-title");
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "battle_rank_window.png"));

  // A click on the rail's news button lands on the barrier: the news window does not
  // open, and the release outside the surface closes the rank window.
  client.calls.clear();
  click("battle-compact-news");
  ASSERT_TRUE(test::waitUntil([&] { return goneNow("battle-rank-panel"); }));
  // The pause gives a news window that opens late the time to appear; without it the next check
  // could pass too early.
  QTest::qWait(50);
  EXPECT_TRUE(goneNow("battle-news-panel"));
  // The whole list is compared, so it also proves that closing asked for the board once and that
  // the click on the news button sent no request.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"getRankedLeaderboard standard global"}));
  EXPECT_EQ(scene->find("battle-rank-canvas"), nullptr);
}

TEST_F(LobbyFloatingWindowsView, TheNewsWindowShowsThePanelAtTheWindowsOwnSize) {
  click("battle-compact-news");
  ASSERT_TRUE(test::waitUntil([&] { return openNow("battle-news-panel"); }));
  EXPECT_EQ(sizeOf("battle-news-panel"), QSizeF(400, 752));
  // Unlike the rank canvas, the news content is laid out at the size of its surface, with no
  // design width in between.
  EXPECT_EQ(sizeOf("news-panel"), QSizeF(400, 752));
  expectFrame("battle-news-panel", QString());
  // A press inside the surface keeps it open.
  click(scene->centerOf("battle-news-panel"));
  // A surface that wrongly closes needs time to fade, so the check waits before it looks.
  QTest::qWait(250);
  EXPECT_TRUE(openNow("battle-news-panel"));
  click(QPoint(20, 20));
  ASSERT_TRUE(test::waitUntil([&] { return goneNow("battle-news-panel"); }));
  QTest::qWait(50);
  EXPECT_EQ(scene->find("news-panel"), nullptr);
}

TEST_F(LobbyFloatingWindowsView, TheProfileWindowSwitchesTabsAndReopensAsItWasLeft) {
  click("battle-compact-profile");
  ASSERT_TRUE(test::waitUntil([&] { return openNow("battle-profile-window"); }));
  EXPECT_EQ(sizeOf("battle-profile-window"), QSizeF(700, 752));
  // The pointer is kept for the whole test: comparing it after closing and after reopening shows
  // that the page is the same object.
  auto* page = scene->find("profile-page");
  ASSERT_NE(page, nullptr);
  auto* model = qvariant_cast<profile::ProfileScreenModel*>(page->property("model"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->selectedTab(), "history");
  expectFrame("battle-profile-window", "profile-page");
  // The history panel takes 67.5 % of the width left beside the tab column.
  auto* history = scene->find("profile-history-width");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isVisible());
  auto* tabs = scene->find("profile-tab-column");
  ASSERT_NE(tabs, nullptr);
  EXPECT_GE(tabs->width(), 104) << "the tab column is as wide as its longest label needs, at least 104";
  // For a page 700 wide and a tab column of 104, the expected width is 0.675 * (700 - 18 - 104) =
  // 390.15.
  EXPECT_NEAR(history->width(), 0.675 * (page->width() - 18 - tabs->width()), 0.01);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_window_history.png"));

  click("profile-tab-stats");
  EXPECT_EQ(model->selectedTab(), "stats");
  EXPECT_TRUE(scene->find("profile-stats")->isVisible());
  EXPECT_FALSE(history->isVisible());
  click("profile-tab-account");
  EXPECT_EQ(model->selectedTab(), "account");
  EXPECT_TRUE(scene->find("profile-account-panel")->isVisible());
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_window_account.png"));
  // Going back to the stats tab leaves the window on a tab other than the initial "history", which
  // the check after reopening depends on.
  click("profile-tab-stats");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "profile_window_stats.png"));

  click(QPoint(10, 790));
  ASSERT_TRUE(test::waitUntil([&] { return goneNow("battle-profile-window"); }));
  // Kept, hidden: the same page, not built again.
  EXPECT_EQ(scene->find("profile-page"), page);

  click("battle-compact-profile");
  ASSERT_TRUE(test::waitUntil([&] { return openNow("battle-profile-window"); }));
  EXPECT_EQ(scene->find("profile-page"), page);
  // A rebuilt model would start on "history" again, so "stats" shows that the state survived.
  EXPECT_EQ(model->selectedTab(), "stats");
}

// The canvas of a scaled window keeps its texts at their design size, whatever
// text scaling its surroundings have.
TEST(BattleScaledCanvasView, LaysOutAtTheDesignWidthAndTurnsTheSurroundingTextScalingOff) {
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      PageHeightScaledText {
          multiplier: 1.5
          Text { objectName: "outside"; text: "Out" }
          BattleScaledCanvas {
              objectName: "canvas"
              designWidth: 750
              designHeight: 1410
              fitScale: 0.5
              Text { objectName: "inside"; text: "In" }
          }
      }
    )",
                         QSize(400, 900));
  EXPECT_DOUBLE_EQ(pageHeightTextScaleOf(scene.find("outside")), 1.5);
  EXPECT_DOUBLE_EQ(pageHeightTextScaleOf(scene.find("inside")), 1.0);
  auto* canvas = scene.find("canvas");
  ASSERT_NE(canvas, nullptr);
  // The scene is smaller than the design size, yet the item keeps 750 x 1410. The scale of 0.5 is
  // a transform that leaves the layout alone, so it is drawn at 375 x 705.
  EXPECT_EQ(canvas->size(), QSizeF(750, 1410));
  EXPECT_DOUBLE_EQ(canvas->scale(), 0.5);
  // Qt scales an item around its centre by default, which would draw this canvas 187.5 to the
  // right and 352.5 down from its own position.
  EXPECT_EQ(canvas->transformOrigin(), QQuickItem::TopLeft);
}

}  // namespace lobby_floating_windows_view_test
}  // namespace zelk::online::battle
