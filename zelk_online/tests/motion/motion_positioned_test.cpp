/*
 * Checks how a card's drawn rectangle moves: a glide after its target changes, an arrival from an
 * overriding start rectangle, a slide back from a press offset and a gathering offset. Two
 * separate sources of progress are stepped by hand: the clock carries the animations along, while
 * the scheduler's frames and elapsed time drive the override report and the layout settling. The
 * views hold pointers to both, so the fixture that owns them has to outlive the views. The pattern
 * is to feed a configuration or layout change, step one of the two where time matters, and read
 * back the drawn rectangle or a state query.
 */
#include "game_scene/motion/motion_positioned.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/manual_scheduler.h"

namespace zelk::online::game_scene::motion {
namespace motion_positioned_test {

using namespace std::chrono_literals;

class MotionPositionedTest : public ::testing::Test {
 protected:
  zelk::test::ManualScheduler scheduler;
  SceneMotionAnimationClock clock;
  int consumed = 0;

  SceneAnimatedPositionedConfig config(SceneRect target) {
    return {.target = target, .duration = 230ms, .onFromRectOverrideConsumed = [this] { ++consumed; }};
  }
  // The first dependenciesChanged() gives the view its layout size without starting the settling,
  // since glides begin straight after it. A later call with 800 by 600 is then no size change, and
  // the empty flags leave animations on.
  std::unique_ptr<SceneAnimatedPositioned> view(SceneAnimatedPositionedConfig first) {
    auto made = std::make_unique<SceneAnimatedPositioned>(SceneMotionViewEnvironment{&clock, &scheduler},
                                                          std::move(first));
    made->dependenciesChanged({800, 600}, {});
    return made;
  }
};

TEST_F(MotionPositionedTest, ACentreMoveBelowHalfAUnitDoesNotGlide) {
  for (const double shift : {0.4, 0.5}) {
    auto first = config({0, 0, 10, 10});
    first.animateSize = false;
    auto positioned = view(first);
    auto moved = first;
    // Both edges move by the same shift, so the size stays 10 and the centre goes from 5 to 5.4 or
    // 5.5. The threshold is inclusive: exactly 0.5 glides.
    moved.target = SceneRect{shift, 0, 10 + shift, 10};
    positioned->update(moved);
    EXPECT_EQ(positioned->gliding(), shift >= 0.5) << shift;
  }
}

TEST_F(MotionPositionedTest, AGlideStartsWhereTheCardIsDrawnAndKeepsTheNewSizeWithoutAnimatedSize) {
  auto first = config({0, 0, 10, 10});
  first.animateSize = false;
  auto positioned = view(first);
  auto moved = first;
  moved.target = SceneRect{100, 0, 120, 20};
  positioned->update(moved);
  // The new size of 20 applies at once around the old centre (5, 5): 5 - 10 = -5 and 5 + 10 = 15.
  EXPECT_EQ(positioned->drawnRect(), (SceneRect{-5, -5, 15, 15}));
  clock.advance(115ms);
  const auto half = positioned->drawnRect();
  EXPECT_DOUBLE_EQ(half.width(), 20);
  // The centre runs from 5 to 110, so half of the 230 ms gives 5 + 105 / 2 = 57.5.
  EXPECT_DOUBLE_EQ(half.centerX(), 57.5);
  clock.advance(115ms);
  EXPECT_FALSE(positioned->gliding());
  EXPECT_EQ(positioned->build(), moved.target);
}

TEST_F(MotionPositionedTest, WithoutAnimationTargetsJumpAndAnOverrideIsConsumedAfterTheFrame) {
  struct Case {
    const char* name;
    bool animate;
    std::chrono::microseconds duration;
    SceneMotionPlatformFlags flags;
  };
  for (const auto& [name, animate, duration, flags] :
       {Case{"animate off", false, 230ms, {}}, Case{"zero duration", true, 0us, {}},
        Case{"platform asks for none", true, 230ms, {.disableAnimations = true}},
        Case{"accessible navigation", true, 230ms, {.accessibleNavigation = true}}}) {
    // The counter belongs to the fixture and is shared by the loop's passes; without the reset the
    // second pass would start at 1.
    consumed = 0;
    auto first = config({0, 0, 10, 10});
    first.animate = animate;
    first.duration = duration;
    first.fromRectOverride = SceneRect{300, 300, 310, 310};
    first.motionId = "m1";
    // Built here rather than through view(), which passes empty flags first and would let the
    // arrival begin before the flags of the case are known.
    auto positioned = std::make_unique<SceneAnimatedPositioned>(SceneMotionViewEnvironment{&clock, &scheduler}, first);
    positioned->dependenciesChanged({800, 600}, flags);
    EXPECT_FALSE(positioned->arriving()) << name;
    EXPECT_EQ(positioned->drawnRect(), first.target) << name;
    EXPECT_EQ(consumed, 0) << name;
    // An override that causes no flight still has to be reported, or its owner would go on
    // waiting. The report comes with the rendered frame, not from within the update.
    scheduler.renderFrame();
    EXPECT_EQ(consumed, 1) << name;
    auto moved = first;
    moved.target = SceneRect{50, 0, 60, 10};
    positioned->update(moved);
    EXPECT_FALSE(positioned->gliding()) << name;
    EXPECT_EQ(positioned->drawnRect(), moved.target) << name;
  }
}

TEST_F(MotionPositionedTest, AGlideStopsWhereItEndsOnceThePlatformAsksForNoAnimations) {
  auto first = config({0, 0, 10, 10});
  auto positioned = view(first);
  auto moved = first;
  moved.target = SceneRect{100, 0, 110, 10};
  positioned->update(moved);
  clock.advance(50ms);
  ASSERT_NE(positioned->drawnRect(), moved.target);
  // The size is repeated and only the flags differ, so the glide is ended by the flags and not by
  // a layout change.
  positioned->dependenciesChanged({800, 600}, {.accessibleNavigation = true});
  EXPECT_EQ(positioned->build(), moved.target);
  EXPECT_FALSE(positioned->layoutSettling()) << "the same layout size does not settle";
}

TEST(MotionPlatformFlagsTest, ThePreferenceOrEitherSwitchTurnsAnimationsOff) {
  struct Case {
    bool preference;
    const char* disable;
    const char* accessible;
    SceneMotionPlatformFlags flags;
  };
  // The preference and the first variable feed the same flag. A null, empty or "0" value counts as
  // off, "1" and "yes" as on; in the last row the preference holds although its variable says "0".
  const std::vector<Case> cases{
      {false, nullptr, nullptr, {}},
      {true, nullptr, nullptr, {.disableAnimations = true}},
      {false, "1", nullptr, {.disableAnimations = true}},
      {false, "0", "", {}},
      {false, nullptr, "yes", {.accessibleNavigation = true}},
      {true, "0", "1", {.disableAnimations = true, .accessibleNavigation = true}},
  };
  for (const auto& [preference, disable, accessible, flags] : cases) {
    const auto read = SceneMotionPlatformFlags::read(preference, [&](const char* name) -> const char* {
      return std::string_view(name) == "ZELK_DISABLE_ANIMATIONS" ? disable
             : std::string_view(name) == "ZELK_ACCESSIBLE_NAVIGATION" ? accessible
                                                                      : nullptr;
    });
    EXPECT_EQ(read, flags) << preference << " " << (disable ? disable : "-") << " " << (accessible ? accessible : "-");
    EXPECT_EQ(read.motionDisabled(), flags.disableAnimations || flags.accessibleNavigation);
  }
}

TEST_F(MotionPositionedTest, AnArrivalKeepsFlyingForTheSameMotionAndIsRedirectedByATargetMove) {
  auto first = config({0, 0, 10, 10});
  first.fromRectOverride = SceneRect{200, 0, 210, 10};
  first.motionId = "m1";
  auto positioned = view(first);
  ASSERT_TRUE(positioned->arriving());
  clock.advance(115ms);
  // Half-way from 200 to the target's 0.
  EXPECT_EQ(positioned->drawnRect(), (SceneRect{100, 0, 110, 10}));

  auto sameMotion = first;
  // The motion id is still m1, so the new start is ignored. Had it been taken at the same
  // progress, the card would jump to 125.
  sameMotion.fromRectOverride = SceneRect{250, 0, 260, 10};
  positioned->update(sameMotion);
  EXPECT_EQ(positioned->drawnRect(), (SceneRect{100, 0, 110, 10}));

  auto moved = sameMotion;
  moved.target = SceneRect{0, 100, 10, 110};
  positioned->update(moved);
  EXPECT_EQ(positioned->drawnRect(), (SceneRect{100, 0, 110, 10}));
  // This makes 230 ms since the arrival began, but only 115 ms since the redirect.
  clock.advance(115ms);
  EXPECT_TRUE(positioned->arriving()) << "a redirect runs a full duration";
  clock.advance(115ms);
  EXPECT_FALSE(positioned->arriving());
  EXPECT_EQ(consumed, 0);
  scheduler.renderFrame();
  EXPECT_EQ(consumed, 1);
}

TEST_F(MotionPositionedTest, TargetMovesJumpWhileTheLayoutSettles) {
  auto first = config({0, 0, 10, 10});
  auto positioned = view(first);
  positioned->dependenciesChanged({900, 600}, {});
  // The next size comes before the 200 ms are over. After the second wait 300 ms have passed since
  // the first change, but only 150 ms since the last one, which is what counts.
  scheduler.advance(150ms);
  positioned->dependenciesChanged({1000, 600}, {});
  scheduler.advance(150ms);
  auto moved = first;
  moved.target = SceneRect{100, 0, 110, 10};
  positioned->update(moved);
  EXPECT_FALSE(positioned->gliding()) << "the second change restarted the 200 ms";
  scheduler.advance(50ms);
  moved.target = SceneRect{200, 0, 210, 10};
  positioned->update(moved);
  EXPECT_TRUE(positioned->gliding());
}

TEST(MotionPressOffsetTest, AShortOrStaleOffsetIsIgnoredAndALateViewStartsPartWay) {
  struct Case {
    std::pair<double, double> offset;
    std::int64_t startedAgo;
    bool slides;
  };
  for (const auto& [offset, ago, slides] : {Case{{0.4, 0}, 0, false}, Case{{10, 0}, 110000, false},
                                            Case{{10, 0}, 0, true}, Case{{0, 20}, 55000, true}}) {
    SceneMotionAnimationClock clock;
    // Moves the clock off zero so that the earlier start times stay positive, for example 1000000
    // - 110000 = 890000 microseconds.
    clock.advance(1s);
    ScenePressOffsetPositioned positioned(clock);
    positioned.update({0, 0, 10, 10}, offset, clock.now().count() - ago);
    EXPECT_EQ(positioned.sliding(), slides) << offset.first << "," << offset.second << " " << ago;
    if (!slides) {
      EXPECT_EQ(positioned.drawnRect(), (SceneRect{0, 0, 10, 10}));
      continue;
    }
    // The slide lasts 110000 microseconds, so an age of 55000 gives t = 0.5 and an age of 110000
    // leaves nothing to slide.
    const double t = static_cast<double>(ago) / 110000;
    const double shown = 1 - sceneCardSettleCurve(t);
    EXPECT_DOUBLE_EQ(positioned.drawnRect().left, offset.first * shown);
    EXPECT_DOUBLE_EQ(positioned.drawnRect().top, offset.second * shown);
    ScenePressOffsetPositioned off(clock);
    off.setPlatformFlags({.disableAnimations = true});
    off.update({0, 0, 10, 10}, offset, clock.now().count() - ago);
    EXPECT_EQ(off.drawnRect(), (SceneRect{0, 0, 10, 10})) << "animations switched off";
    // Rebuilt with the same press: the slide goes on instead of starting again.
    clock.advance(55ms);
    // The clock has moved on by 55000, so subtracting the same amount names the same start time as
    // before. A restarted slide would still be under way after the next 55 ms.
    positioned.update({0, 0, 10, 10}, offset, clock.now().count() - ago - 55000);
    clock.advance(55ms);
    EXPECT_EQ(positioned.drawnRect(), (SceneRect{0, 0, 10, 10}));
  }
}

TEST(MotionGatherOffsetTest, AZeroDurationOrDisabledAnimationsDrawTheCardInPlace) {
  for (const auto duration : {0us, std::chrono::microseconds(230ms)}) {
    SceneMotionAnimationClock clock;
    SceneGatherOffset gather(clock, duration);
    gather.update(std::pair{30.0, 0.0}, clock.now().count(), duration);
    EXPECT_EQ(gather.wrapped(), duration.count() > 0);
    EXPECT_DOUBLE_EQ(gather.currentOffset().first, duration.count() > 0 ? 30 : 0);
    // The same gathering is dropped as soon as the flags change, without another update().
    gather.setPlatformFlags({.accessibleNavigation = true});
    EXPECT_FALSE(gather.wrapped());
  }
}

}  // namespace motion_positioned_test
}  // namespace zelk::online::game_scene::motion
