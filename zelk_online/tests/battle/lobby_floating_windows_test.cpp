#include "battle/lobby_floating_windows.h"

#include "support/wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace lobby_floating_windows_test {

TEST(LobbyFloatingWindowSizes, FollowTheWindowAndNeverGoBelowZero) {
  struct Case {
    double width, height;
    BattleWindowSize battle;
  };
  for (const auto& c : {Case{1000, 800, {400, 752}}, Case{1600, 900, {640, 852}}, Case{1000, 40, {400, 0}},
                        Case{0, 48, {0, 0}}, Case{-10, 100, {0, 52}}}) {
    EXPECT_EQ(battleWindowSize(c.width, c.height), c.battle) << c.width << "x" << c.height;
  }

  const auto rank = rankWindowContent(1000, 800);
  EXPECT_DOUBLE_EQ(rank.designWidth, 750);
  EXPECT_NEAR(rank.scale, 0.533, 0.001);
  EXPECT_NEAR(rank.designHeight, 1410, 0.001);
  // Without a width the screen keeps the box's height.
  EXPECT_DOUBLE_EQ(rankWindowContent(0, 800).designHeight, 752);

  const auto profile = profileWindowContent(1600, 900);
  EXPECT_DOUBLE_EQ(profile.boxWidth, 1120);
  EXPECT_DOUBLE_EQ(profile.boxHeight, 852);
  EXPECT_DOUBLE_EQ(profile.designWidth, 1500);
  EXPECT_NEAR(profile.designHeight, 1141.07, 0.01);
  EXPECT_DOUBLE_EQ(profileWindowContent(1600, 30).boxHeight, 0);
}

TEST(LobbyFloatingWindowMotion, ARemovedWindowOpensClosesAndIsToggledShutWhileOpening) {
  LobbyFloatingWindow window;
  QSignalSpy finished(&window, &LobbyFloatingWindow::closeFinished);
  QElapsedTimer opening;
  opening.start();
  window.toggle();
  EXPECT_TRUE(window.present());
  EXPECT_EQ(window.generation(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() == 1; }));
  // 260 ms forward (a busy machine may only make it longer).
  EXPECT_GE(opening.elapsed(), 250);

  // A second close joins the first; the entry goes when the motion ends, once.
  QElapsedTimer closingClock;
  closingClock.start();
  auto first = window.close();
  auto second = window.close();
  EXPECT_TRUE(first.isSameAs(second));
  EXPECT_TRUE(window.closing());
  EXPECT_TRUE(window.present());
  ASSERT_TRUE(test::waitUntil([&] { return first.isDone(); }));
  // 180 ms back from fully open.
  EXPECT_GE(closingClock.elapsed(), 170);
  EXPECT_FALSE(window.present());
  EXPECT_FALSE(window.closing());
  EXPECT_EQ(window.progress(), 0);
  EXPECT_EQ(finished.count(), 1);

  // A toggle while it still opens closes it from where the motion stands.
  window.toggle();
  EXPECT_EQ(window.generation(), 2);
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() > 0.2; }));
  window.toggle();
  EXPECT_TRUE(window.closing());
  const double from = window.progress();
  EXPECT_LT(from, 1);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(test::waitUntil([&] { return !window.present(); }));
  // The back motion takes its share of 180 ms, not a full one from 1.
  EXPECT_LT(clock.elapsed(), 180 * from + 120);
  EXPECT_EQ(finished.count(), 2);

  // A later close starts anew.
  window.toggle();
  auto again = window.close();
  ASSERT_TRUE(test::waitUntil([&] { return again.isDone(); }));
  EXPECT_EQ(finished.count(), 3);
}

TEST(LobbyFloatingWindowMotion, AKeptWindowHidesOnCloseAndReopensTheSameEntry) {
  LobbyFloatingWindow window;
  window.setKeptWhenClosed(true);
  QSignalSpy finished(&window, &LobbyFloatingWindow::closeFinished);
  window.open();
  EXPECT_TRUE(window.present());
  EXPECT_TRUE(window.wanted());
  // Built in this turn, shown from the next.
  EXPECT_EQ(window.progress(), 0);
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() == 1; }));

  auto closing = window.close();
  EXPECT_FALSE(window.wanted());
  ASSERT_TRUE(test::waitUntil([&] { return closing.isDone(); }));
  EXPECT_FALSE(closing.hasError());
  EXPECT_TRUE(window.present());
  EXPECT_EQ(window.progress(), 0);
  EXPECT_EQ(finished.count(), 0);

  window.open();
  EXPECT_EQ(window.generation(), 1);
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() > 0; }));

  // An opening that interrupts a close ends that close without an error.
  ASSERT_TRUE(test::waitUntil([&] { return window.progress() == 1; }));
  auto interrupted = window.close();
  window.open();
  EXPECT_TRUE(interrupted.isDone());
  EXPECT_FALSE(interrupted.hasError());

  // A close requested before the deferred opening ran keeps it from running.
  window.removeImmediately();
  EXPECT_FALSE(window.present());
  window.open();
  (void)window.close();
  QTest::qWait(50);
  EXPECT_EQ(window.progress(), 0);
  window.removeImmediately();
  EXPECT_FALSE(window.present());
  EXPECT_FALSE(window.wanted());
}

}  // namespace lobby_floating_windows_test
}  // namespace zelk::online::battle
