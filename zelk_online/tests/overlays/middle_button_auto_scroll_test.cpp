/*
 * Checks scrolling that starts with a middle press and then follows the pointer's distance from
 * the anchor. The scroller polls a key state and emits steps on a scheduler, and both are replaced
 * here by a scripted list of reads and a manual clock, so each poll is exact. A short click
 * latches the scrolling until the next press, while a longer hold ends with its release, even one
 * that happens outside the window.
 */
#include <gtest/gtest.h>

#include "overlays/middle_button_auto_scroll.h"
#include "support/manual_scheduler.h"

#include <deque>

namespace zelk::online::overlays {
namespace middle_button_auto_scroll_test {

using namespace std::chrono_literals;

// The host's key state as a script of reads; an empty script reads "up, nothing pressed".
class ScriptedKeys final : public HostKeyState {
 public:
  // Each call uses up one read, so a script must hold one entry for the press and one for every 16
  // ms poll. The cast keeps the bit pattern, and a value with the top bit set comes out negative.
  std::int16_t asyncKeyState(int virtualKey) override {
    lastKey = virtualKey;
    if (reads.empty()) return 0;
    const auto value = reads.front();
    reads.pop_front();
    return static_cast<std::int16_t>(value);
  }
  std::deque<std::uint16_t> reads;
  int lastKey = 0;
};

class MiddleButtonAutoScrollTest : public ::testing::Test {
 protected:
  test::ManualScheduler scheduler;
  ScriptedKeys keys;
  std::vector<QPointF> steps;
  // Takes references to the scheduler and the keys and its callback fills steps, so all three must
  // be declared before it. The callback expects the anchor (100, 100), so a test that scrolls has
  // to press there.
  MiddleButtonAutoScroll scroll{scheduler, keys, [this](QPointF anchor, QPointF step) {
                                  EXPECT_EQ(anchor, QPointF(100, 100));
                                  EXPECT_TRUE(middleButtonAutoScrollDispatching());
                                  steps.push_back(step);
                                }};
};

TEST(AutoScrollSpeedTest, NothingWithinTheDeadZoneThenLinearWithTheSign) {
  // Up to 12 px give nothing, and each pixel beyond gives 0.12: 40 gives (40 - 12) * 0.12 = 3.36
  // and 112 gives 12. Measuring from the edge of the dead zone avoids a jump when the pointer
  // leaves it.
  const std::vector<std::pair<double, double>> cases{{0, 0}, {12, 0}, {-12, 0}, {13, 0.12}, {-13, -0.12}, {40, 3.36},
                                                     {112, 12}};
  for (const auto& [distance, step] : cases) EXPECT_NEAR(autoScrollComponent(distance), step, 1e-9) << distance;
}

TEST_F(MiddleButtonAutoScrollTest, AClickKeepsItScrollingUntilTheNextPress) {
  scroll.pointerDown({100, 100}, true);
  ASSERT_TRUE(scroll.active());
  EXPECT_EQ(keys.lastKey, middleButtonVirtualKey);
  scheduler.advance(100ms);
  scroll.pointerUp();
  EXPECT_TRUE(scroll.active()) << "released within 300 ms";
  scroll.pointerPosition({140, 140});
  // Ticks fall on multiples of 16 ms, so the span from 100 to 116 ms holds just one, at 112. The
  // earlier ticks found the pointer on the anchor and emitted nothing.
  scheduler.advance(16ms);
  ASSERT_EQ(steps.size(), 1U);
  EXPECT_NEAR(steps[0].x(), 3.36, 1e-9);
  EXPECT_NEAR(steps[0].y(), 3.36, 1e-9);
  // The flag is up only while the callback runs.
  EXPECT_FALSE(middleButtonAutoScrollDispatching());
  scroll.pointerDown({10, 10}, false);
  EXPECT_FALSE(scroll.active()) << "a left click inside the window stops it";
  EXPECT_FALSE(scroll.timersRunning());
}

TEST_F(MiddleButtonAutoScrollTest, AHoldEndsWithItsReleaseInsideOrOutsideTheWindow) {
  keys.reads = {0};
  // The press uses the 0, then the polls at 16 to 288 ms use these 18 reads. The release at
  // exactly 300 ms already counts as the end of a hold.
  for (int i = 0; i < 18; ++i) keys.reads.push_back(keyDownBit);
  scroll.pointerDown({100, 100}, true);
  scheduler.advance(300ms);
  EXPECT_TRUE(scroll.active());
  scroll.pointerUp();
  EXPECT_FALSE(scroll.active());

  keys.reads = {0};  // the first read after the press only clears its mark
  scroll.pointerDown({100, 100}, true);
  for (int i = 0; i < 20; ++i) keys.reads.push_back(keyDownBit);
  keys.reads.push_back(0);  // released outside, 21 polls (336 ms) after the press
  scheduler.advance(336ms);
  EXPECT_FALSE(scroll.active());
  EXPECT_FALSE(scroll.timersRunning());
}

TEST_F(MiddleButtonAutoScrollTest, APressBetweenTwoPollsIsNoticedByItsMark) {
  scroll.pointerDown({100, 100}, true);
  scroll.pointerUp();  // a click
  // Polls at 16, 32 and 48 ms. The last read has the mark without the down bit: the button was
  // pressed and let go between two polls, and only the mark tells of it.
  keys.reads = {0, 0, keyPressedSinceBit};
  scheduler.advance(16ms);  // this poll sees the release: seen down becomes false
  EXPECT_TRUE(scroll.active());
  scheduler.advance(32ms);
  EXPECT_FALSE(scroll.active());
}

TEST_F(MiddleButtonAutoScrollTest, APointerNearTheAnchorScrollsNothing) {
  scroll.pointerDown({100, 100}, true);
  scroll.pointerUp();
  // 12 right and 12 up are both still in the dead zone, so ten ticks must not even emit a zero
  // step.
  scroll.pointerPosition({112, 88});
  scheduler.advance(160ms);
  EXPECT_TRUE(steps.empty());
  scroll.pointerPosition({100, 113});
  scheduler.advance(16ms);
  ASSERT_EQ(steps.size(), 1U);
  // Each axis is judged alone: 13 px down scrolls vertically by 0.12 while x stays exactly 0.
  EXPECT_EQ(steps[0].x(), 0);
  EXPECT_NEAR(steps[0].y(), 0.12, 1e-9);
}

}  // namespace middle_button_auto_scroll_test
}  // namespace zelk::online::overlays
