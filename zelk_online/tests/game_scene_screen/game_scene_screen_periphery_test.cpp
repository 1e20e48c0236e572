/*
 * Runs a GameSceneScreen against recording fakes and checks three things beside the game itself:
 * switching between mobile panels, reacting to memory reports, and showing the gesture notice
 * once. A test opens a screen on a session, calls the periphery or fires a safety callback, then
 * reads the screen state or the calls the fakes recorded. Tests move time with scheduler.advance
 * and draw with renderFrame, so the state between closing one panel and opening the next can be
 * checked on its own.
 */
#include "game_scene/screen/game_scene_screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/game_scene_periphery_fakes.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_periphery_test {

using Side = SceneMobilePanelSide;
using namespace std::chrono_literals;

class GameSceneScreenPeripheryTest : public test::PeripheryScreenTest {
 protected:
  // The controller is a member of this fixture, so the pointer given to the base stays valid for
  // the whole test.
  void SetUp() override { uiPreferences = &preferences; }

  std::unique_ptr<GameSceneScreen> openWithNotice(GameSceneSession& shown, bool notice) {
    // The flag keeps this value after the call, so a later plain open in the same test would run
    // with it too.
    showGestureNotice = notice;
    return open(shown);
  }

  // store must stay declared before preferences, because members are built in that order and
  // preferences takes the store when it is built. Keeping it shared lets a test put a second
  // controller on the same stored values.
  std::shared_ptr<settings::MemoryPreferencesStore> store = std::make_shared<settings::MemoryPreferencesStore>();
  settings::UiPreferencesController preferences{store};
  test::FakeSceneSession session;
};

// ---- mobile panels

TEST_F(GameSceneScreenPeripheryTest, HistoryAskedForWhileTheMenuIsOpenOpensAFrameAfterTheMenuDrawerClosed) {
  auto screen = open(session);
  auto& panels = screen->periphery();
  panels.openMenu();
  ASSERT_EQ(screen->state().mobilePanelSide, Side::menu);
  ASSERT_TRUE(screen->state().endDrawerOpen);

  panels.openHistory();
  // The menu's drawer reported itself closed at once; the history waits for the next frame.
  EXPECT_FALSE(screen->state().endDrawerOpen);
  // For one frame no side is set and both drawers are shut, so the two panels do not overlap.
  EXPECT_FALSE(screen->state().mobilePanelSide);
  EXPECT_FALSE(screen->state().startDrawerOpen);
  scheduler.renderFrame();
  EXPECT_EQ(screen->state().mobilePanelSide, Side::history);
  EXPECT_TRUE(screen->state().startDrawerOpen);
  EXPECT_FALSE(screen->state().queuedMobilePanelSide);
}

TEST_F(GameSceneScreenPeripheryTest, ADrawerThatReportsLateIsFinishedByTheCloseDelay) {
  auto screen = open(session);
  auto& panels = screen->periphery();
  panels.openReveal();
  // The reveal panel has no drawer: only the delay finishes its close.
  panels.openHistory();
  EXPECT_EQ(screen->state().queuedMobilePanelSide, Side::history);
  EXPECT_TRUE(screen->state().mobilePanelClosing);
  // The close takes 280 ms: at 279 ms even a rendered frame leaves the reveal panel in place, and
  // one more millisecond removes it. The queued history then still needs a frame of its own before
  // it becomes the side.
  scheduler.advance(279ms);
  scheduler.renderFrame();
  EXPECT_EQ(screen->state().mobilePanelSide, Side::reveal);
  scheduler.advance(1ms);
  EXPECT_FALSE(screen->state().mobilePanelSide);
  scheduler.renderFrame();
  EXPECT_EQ(screen->state().mobilePanelSide, Side::history);
}

TEST_F(GameSceneScreenPeripheryTest, ReopeningAClosingPanelKeepsItOpenAndALateTimerDoesNothing) {
  auto screen = open(session);
  auto& panels = screen->periphery();
  panels.openHistory();
  panels.closeHistory();
  EXPECT_TRUE(screen->state().mobilePanelClosing);
  scheduler.advance(100ms);
  panels.openHistory();
  EXPECT_FALSE(screen->state().mobilePanelClosing);
  // 100 + 500 ms is well past the 280 ms close delay, so a close timer that still acted would have
  // shut the drawer by now.
  scheduler.advance(500ms);
  scheduler.renderFrame();
  EXPECT_EQ(screen->state().mobilePanelSide, Side::history);
  EXPECT_TRUE(screen->state().startDrawerOpen);
}

TEST_F(GameSceneScreenPeripheryTest, OpeningTheOpenMenuAgainDoesNothing) {
  auto screen = open(session);
  screen->periphery().openMenu();
  const auto rebuilds = screen->rebuildCount();
  screen->periphery().openMenu();
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
  EXPECT_EQ(screen->state().mobilePanelSide, Side::menu);
}

TEST_F(GameSceneScreenPeripheryTest, TheBottomUtilityPanelOpensOnlyForTheOnlineClientOrAReplay) {
  struct Case {
    const char* name;
    bool live;
    bool spectator;
    bool opens;
  };
  // Just the third case makes the shown session the online client's live one. In the other two
  // live is null and the request sets no side.
  for (const auto& entry : {Case{"spectated match", false, true, false}, Case{"local session", false, false, false},
                            Case{"online client", true, false, true}}) {
    SCOPED_TRACE(entry.name);
    test::FakeSceneSession shown;
    shown.spectator = entry.spectator;
    online.live = entry.live ? &shown : nullptr;
    auto screen = open(shown);
    screen->periphery().openBottomUtility();
    EXPECT_EQ(screen->state().mobilePanelSide == Side::bottomUtility, entry.opens);
  }

  // A replay, even one opened from the lobby, has it too.
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-1";
  data.summary.selfPlayerId = "me";
  data.summary.opponentPlayerId = "them";
  data.frames.push_back(protocol::OnlineReplayFrame{.serverActionSequence = 1, .snapshot = test::sceneSnapshot(1)});
  test::FakeReplaySessionClient lobby;
  ReplayGameSession replay(scheduler, data,
                           ReplayGameSession::Clients{.replayClient = &lobby, .openedFromLiveMatch = false});
  auto screen = open(replay);
  screen->periphery().openBottomUtility();
  EXPECT_EQ(screen->state().mobilePanelSide, Side::bottomUtility);
  // The screen goes first because it shows the replay session, which has to outlive it.
  screen->dispose();
  replay.dispose();
}

TEST_F(GameSceneScreenPeripheryTest, ABackPressClosesTheRevealPanelAndStaysOnTheScreen) {
  auto screen = open(session);
  screen->periphery().openReveal();
  // The open panel uses up the back press: it starts closing, no route is left, and the side is
  // cleared when the 280 ms delay ends.
  screen->requestBack();
  EXPECT_TRUE(screen->state().mobilePanelClosing);
  EXPECT_EQ(environment.routesLeft, 0);
  scheduler.advance(280ms);
  EXPECT_FALSE(screen->state().mobilePanelSide);
}

// ---- memory safety

TEST_F(GameSceneScreenPeripheryTest, EntersWithTheNormalCacheAndTheWatchdogAndLeavesWithTheCacheEmptied) {
  auto screen = open(session);
  screen->dispose();
  const std::vector<std::string> expected{"enter -", "cache normal", "watchdog", "cache reset", "leave"};
  std::vector<std::string> calls;
  for (const auto& call : safety.calls) {
    // rfind from position 0 matches a prefix only, so context entries are dropped and the rest
    // keep their recorded order. The comparison thus also proves that the cache is reset before
    // the screen leaves.
    if (call.rfind("context", 0) != 0) calls.push_back(call);
  }
  EXPECT_EQ(calls, expected);
}

TEST_F(GameSceneScreenPeripheryTest, ASecondWarningDoesNothing) {
  auto screen = open(session);
  // The preview gives the first warning something to close, which makes its effect visible.
  screen->pointerInput().showCardPreview({.sceneCardId = "c1", .label = "Card"});
  ASSERT_TRUE(screen->pointerInput().cardPreview());
  const auto before = screen->rebuildCount();
  safety.onWarning("rss=1");
  EXPECT_TRUE(screen->state().sceneMemoryConstrained);
  EXPECT_FALSE(screen->pointerInput().cardPreview());
  const auto afterFirst = screen->rebuildCount();
  EXPECT_GT(afterFirst, before);
  // The text differs from the first warning, so the repeat is ignored because the scene is already
  // constrained and not because the reports match.
  safety.onWarning("rss=2");
  EXPECT_EQ(screen->rebuildCount(), afterFirst);
}

TEST_F(GameSceneScreenPeripheryTest, ACriticalReportLogsShowsTheNoticeAndClosesTwoSecondsLaterOnce) {
  auto screen = open(session);
  safety.onCritical("rss=1500MiB");
  // The second report must leave no trace: the log keeps the 1500MiB text, and there is one
  // notice, one error and one close.
  safety.onCritical("rss=1600MiB");
  EXPECT_EQ(safety.logLines, std::vector<std::string>{"emergency-close scheduled rss=1500MiB"});
  EXPECT_EQ(environment.blockingNotices,
            std::vector<std::string>{"Zelk Online is closing to protect your PC from high memory pressure."});
  EXPECT_EQ(environment.errors,
            std::vector<std::string>{"Zelk Online is closing to protect your PC from high memory pressure."});
  EXPECT_EQ(safety.closes, std::vector<std::chrono::milliseconds>{2000ms});
}

TEST_F(GameSceneScreenPeripheryTest, ACriticalReportToAScreenNoLongerShownClosesAtOnce) {
  auto screen = open(session);
  screen->dispose();
  // The report goes straight to the periphery, so the test does not depend on a callback still
  // being registered after dispose. With no screen to show a notice on, the delay is 0 ms instead
  // of 2000 ms.
  screen->periphery().handleSafetyMemoryCritical("rss=1500MiB");
  EXPECT_EQ(safety.logLines, std::vector<std::string>{"emergency-close scheduled rss=1500MiB"});
  EXPECT_EQ(safety.closes, std::vector<std::chrono::milliseconds>{0ms});
  EXPECT_TRUE(environment.blockingNotices.empty());
}

// ---- the first-game notice

TEST_F(GameSceneScreenPeripheryTest, TheGestureNoticeShowsOncePerMachineAndNeverToSpectatorsOrInReplays) {
  {
    test::FakeSceneSession spectated;
    spectated.spectator = true;
    auto screen = openWithNotice(spectated, true);
    test::FakeSceneSession replay;
    replay.replay = ReplaySceneContext{};
    auto replayScreen = openWithNotice(replay, true);
    auto withoutNotice = openWithNotice(session, false);
  }
  EXPECT_EQ(environment.gestureNotices, 0);
  // A screen that showed no notice must not mark it as seen, or the player's first own game would
  // miss it.
  EXPECT_FALSE(store->boolean(QStringLiteral("zelk_ui_game_gesture_notice_seen_v1")).has_value());

  auto first = openWithNotice(session, true);
  auto second = openWithNotice(session, true);
  EXPECT_EQ(environment.gestureNotices, 1);
  EXPECT_EQ(store->boolean(QStringLiteral("zelk_ui_game_gesture_notice_seen_v1")), true);

  // A later run of the program on the same machine.
  settings::UiPreferencesController restarted{store};
  // The parameters are filled by hand so that the screen gets the restarted controller, which can
  // know of the earlier notice only through the shared store.
  GameSceneScreenParams params;
  params.session = &session;
  params.safetyService = &safety;
  params.uiPreferences = &restarted;
  params.showGestureNotice = true;
  GameSceneScreen third(std::move(params), environment);
  third.show();
  scheduler.renderFrame();
  EXPECT_EQ(environment.gestureNotices, 1);
}

}  // namespace game_scene_screen_periphery_test
}  // namespace zelk::online::game_scene
