/*
 * Checks the start-up loading screen at three levels: the size function, the hand-off controller
 * on its own, and the QML views that use them. The controller tests play the animation themselves:
 * they write the value and call revealFinished, so no clock is involved. The view tests change
 * only the loading property and then watch overlay visibility and destination scale, in real time
 * or on a manual clock. Throughout, a value of 0 means the overlay covers the destination and 1
 * means the reveal is complete.
 */
#include "navigation/startup_loading.h"

#include "navigation/zelk_motion.h"
#include "widgets/platform_motion.h"
#include "support/manual_animation_driver.h"
#include "support/qml_harness.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace zelk::online {
namespace startup_loading_test {

TEST(StartupLoadingSizes, FollowTheSmallerSideWithinTheirBounds) {
  // The rows fit a title of 16 % of the smaller side, held between 58 and 96: 400 gives 64, 300
  // would give 48 and is raised to 58, 1080 would give 172.8 and is cut to 96. The version fits 30
  // % of the unbounded title, held between 18 and 28, so 400 gives 19.2. Swapping width and height
  // must change nothing, which the first two rows check.
  const struct {
    double width, height, title, version;
  } cases[] = {
      {400, 1000, 64, 19.2}, {1000, 400, 64, 19.2}, {300, 800, 58, 18},
      {200, 200, 58, 18},    {600, 900, 96, 28},    {1920, 1080, 96, 28},
  };
  for (const auto& c : cases) {
    const StartupLoadingSizes sizes = startupLoadingSizes(c.width, c.height);
    EXPECT_DOUBLE_EQ(sizes.title, c.title) << c.width << "x" << c.height;
    EXPECT_NEAR(sizes.version, c.version, 1e-9) << c.width << "x" << c.height;
  }
}

// Follows the order in which the QML engine creates an object: initial properties are set between
// classBegin and componentComplete. The loading flag therefore counts as the starting state and
// not as a change to react to.
std::unique_ptr<StartupHandoffController> handoff(bool loading) {
  auto controller = std::make_unique<StartupHandoffController>();
  controller->classBegin();
  controller->setLoading(loading);
  controller->componentComplete();
  return controller;
}

TEST(StartupHandoff, CreatedReadyItNeverShowsTheOverlay) {
  auto controller = std::make_unique<StartupHandoffController>();
  // The spy is attached before classBegin, so an overlay that came and went during creation would
  // still be counted; the final state alone would not show it.
  QSignalSpy overlay(controller.get(), &StartupHandoffController::overlayShownChanged);
  controller->classBegin();
  controller->setLoading(false);
  controller->componentComplete();
  EXPECT_FALSE(controller->overlayShown());
  EXPECT_EQ(overlay.count(), 0);
  EXPECT_DOUBLE_EQ(controller->value(), 1.0);
}

TEST(StartupHandoff, LoadingAgainDuringTheFadeIsOpaqueAtOnce) {
  auto controller = handoff(true);
  EXPECT_TRUE(controller->overlayShown());
  controller->setLoading(false);
  EXPECT_TRUE(controller->revealing());
  // Plays a frame partway through the reveal. Loading again from here has to drop the value
  // straight to 0, with no fade back in.
  controller->setValue(0.6);
  controller->setLoading(true);
  EXPECT_TRUE(controller->overlayShown());
  EXPECT_FALSE(controller->revealing());
  EXPECT_DOUBLE_EQ(controller->value(), 0.0);
  controller->setLoading(false);
  // The second reveal is played to its end by hand: the last value first, then the call that
  // reports the animation as finished.
  controller->setValue(1.0);
  controller->revealFinished();
  EXPECT_FALSE(controller->overlayShown());
}

TEST(StartupHandoff, WithReducedMotionTheDestinationSettlesAtOnce) {
  auto controller = handoff(true);
  controller->setReducedMotion(true);
  // Nothing here writes a value or calls revealFinished, so this one call must bring the value to
  // 1 and take the overlay away.
  controller->setLoading(false);
  EXPECT_FALSE(controller->overlayShown());
  EXPECT_DOUBLE_EQ(controller->value(), 1.0);
}

TEST(StartupLoadingView, SizesItsTitleAndVersionFromTheWindow) {
  test::QmlHarness harness;
  auto* view = qobject_cast<QQuickItem*>(harness.load(QStringLiteral("ZelkStartupLoadingView")));
  ASSERT_NE(view, nullptr);
  // The same size as the first row of the size table, so the view must arrive at 64 and 19.2
  // through its own bindings.
  view->setSize(QSizeF(400, 1000));
  EXPECT_DOUBLE_EQ(view->property("titleSize").toDouble(), 64.0);
  EXPECT_NEAR(view->property("versionSize").toDouble(), 19.2, 1e-9);
  auto* title = harness.find<QObject>(QStringLiteral("startup-loading-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), QStringLiteral("ZELK\nOnline"));
  EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 64);
  EXPECT_EQ(harness.find<QObject>(QStringLiteral("startup-loading-version"))->property("text").toString(),
            QStringLiteral("alpha.24"));
  EXPECT_NE(harness.find<QObject>(QStringLiteral("startup-loading-progress")), nullptr);
  EXPECT_NE(harness.find<QObject>(QStringLiteral("startup-loading-content")), nullptr);
  view->setSize(QSizeF(1280, 800));
  // Runs the event loop so that the new size is laid out before the picture is taken.
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(harness.grab(), QStringLiteral("startup_loading_view.png")));
}

// Each change of the ring redraws the whole window, which a software rasteriser pays for
// in full while the work the ring waits for needs the same cores.
TEST(StartupLoadingView, ARingWithoutEndTurnsInAFewRedrawsASecond) {
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
ZelkStartupLoadingView {}
)",
                         {640, 480});
  // Lets the frames of the window's first appearance pass, so that only those of the turning ring
  // are counted.
  QTest::qWait(100);
  int frames = 0;
  QObject::connect(&scene.window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
  QTest::qWait(1000);
  EXPECT_GE(frames, 3) << "it still turns";
  // A ring animated on every frame of a 60 Hz display would give about 60 here.
  EXPECT_LE(frames, 10);
}

TEST(StartupHandoffView, FadesTheLoadingViewOutOnceTheDestinationIsReady) {
  test::QmlHarness harness;
  // The flag is passed at creation, so the view starts covered and the later change to false is
  // what begins the reveal.
  auto* view = harness.load(QStringLiteral("ZelkStartupHandoff"), {{"loading", true}});
  auto* overlay = harness.find<QQuickItem>(QStringLiteral("startup-handoff-loading"));
  auto* destination = harness.find<QQuickItem>(QStringLiteral("startup-handoff-destination"));
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_DOUBLE_EQ(destination->scale(), 0.985);
  view->setProperty("loading", false);
  ASSERT_TRUE(test::waitUntil([&] { return !overlay->isVisible(); }, 2000));
  EXPECT_DOUBLE_EQ(destination->scale(), 1.0);
}

TEST(StartupHandoffView, WhenThePlatformAsksForReducedMotionTheDestinationShowsInTheNextFrame) {
  setReducedMotionForTesting(true);
  test::QmlHarness harness;
  auto* view = harness.load(QStringLiteral("ZelkStartupHandoff"), {{"loading", true}});
  // Lifted before the first assertion that can leave the test early, so the override can't reach
  // later tests. The view has to pick the setting up while it is being created.
  setReducedMotionForTesting(std::nullopt);
  auto* overlay = harness.find<QQuickItem>(QStringLiteral("startup-handoff-loading"));
  auto* destination = harness.find<QQuickItem>(QStringLiteral("startup-handoff-destination"));
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  view->setProperty("loading", false);
  // No event loop runs between the property change and this check, so the overlay must be hidden
  // within the setProperty call itself.
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_DOUBLE_EQ(destination->scale(), 1.0);
}

// The hand-off's motion on a clock of the test: 360 ms in which the overlay
// fades by ease-in and the destination grows from 98.5 % by ease-out.
TEST(StartupHandoffView, RevealsOver360Milliseconds) {
  // Declared first and so destroyed last, after the harness and the animations in it.
  test::ManualAnimationDriver clock;
  test::QmlHarness harness;
  auto* view = harness.load(QStringLiteral("ZelkStartupHandoff"), {{"loading", true}});
  auto* overlay = harness.find<QQuickItem>(QStringLiteral("startup-handoff-loading"));
  auto* destination = harness.find<QQuickItem>(QStringLiteral("startup-handoff-destination"));
  ASSERT_NE(overlay, nullptr);
  // Qt's animation timer runs from here on (the ring turns on a timer of its own), so that
  // the reveal joins it at once.
  QVariantAnimation timerKeeper;
  timerKeeper.setStartValue(0.0);
  timerKeeper.setEndValue(1.0);
  timerKeeper.setDuration(1000);
  // Loops without end, so the timer can't run out of animations however far the test steps.
  timerKeeper.setLoopCount(-1);
  timerKeeper.start();
  for (int frame = 0; frame < 5; ++frame) clock.step(16);
  view->setProperty("loading", false);
  clock.join();
  // 179 of 360 ms is just under half, hence the tolerances around the values at 0.5. The next step
  // brings the total to 349 ms, still inside the reveal, and the last one to 361 ms, just past its
  // end.
  clock.step(179);
  EXPECT_NEAR(destination->scale(), 0.985 + 0.015 * easeOutCubic(0.5), 0.0003);
  EXPECT_NEAR(overlay->opacity(), 1.0 - easeInCubic(0.5), 0.01);
  clock.step(170);
  EXPECT_TRUE(overlay->isVisible());
  clock.step(12);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_DOUBLE_EQ(destination->scale(), 1.0);
}

}  // namespace startup_loading_test
}  // namespace zelk::online
