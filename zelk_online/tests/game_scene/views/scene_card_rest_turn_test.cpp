/*
 * Checks the object that holds a card's rest turn against a hand-set frame clock. A test sets the
 * animation's values, then its id, moves the clock with at() and calls advance() to bring the
 * value up to date. Values run from 0 for upright to 1 for rested, which is 90 degrees.
 */
#include "game_scene/views/scene_card_rest_turn.h"

#include <gtest/gtest.h>

#include "game_scene/views/scene_frame_clock.h"

namespace zelk::online::game_scene::views {
namespace scene_card_rest_turn_test {

using namespace std::chrono_literals;

class SceneCardRestTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { at(10s); }
  // The clock is one shared instance, so a manual time left set would carry over into later tests.
  void TearDown() override { SceneFrameClock::instance().setManualNow(std::nullopt); }
  static void at(std::chrono::microseconds now) { SceneFrameClock::instance().setManualNow(now); }
};

TEST_F(SceneCardRestTurnTest, AStartAheadHoldsTheStartValueThenTurns) {
  SceneCardRestTurn turn;
  turn.setStartValue(0.25);
  // Start times are in microseconds: this is 10.1 s, 100 ms ahead of the clock.
  turn.setStartedAt(10'100'000);
  turn.setAnimationId(1);
  EXPECT_TRUE(turn.running());
  EXPECT_DOUBLE_EQ(turn.value(), 0.25);
  at(10'050ms);
  turn.advance();
  EXPECT_DOUBLE_EQ(turn.value(), 0.25);
  // Three quarters of a turn take three quarters of 190 ms.
  at(10'100ms + 71250us);
  // The remaining 0.75 of a turn takes 142.5 ms. At 71.25 ms the easing stands at 0.5, so the
  // value is 0.25 + 0.75 * 0.5 = 0.625.
  turn.advance();
  EXPECT_DOUBLE_EQ(turn.value(), 0.625);
  at(10'300ms);
  turn.advance();
  EXPECT_DOUBLE_EQ(turn.value(), 1);
  EXPECT_FALSE(turn.running());
  EXPECT_DOUBLE_EQ(turn.angle(), 90);
}

TEST_F(SceneCardRestTurnTest, ANewAnimationIdDropsTheDelayedStart) {
  SceneCardRestTurn turn;
  turn.setStartedAt(10'100'000);
  turn.setAnimationId(1);
  // The next state says the card is upright again, with no animation.
  turn.setAnimationId(-1);
  EXPECT_FALSE(turn.running());
  EXPECT_DOUBLE_EQ(turn.value(), 0);
  // The dropped animation would have ended at 10.29 s, so by now a leftover start would show as 1.
  at(10'400ms);
  turn.advance();
  EXPECT_DOUBLE_EQ(turn.value(), 0);
  // A replacing animation starts from its own values.
  turn.setTowardsRested(false);
  turn.setStartedAt(10'400'000);
  turn.setAnimationId(2);
  // No start value was set: a turn towards upright begins at 1 by itself.
  EXPECT_DOUBLE_EQ(turn.value(), 1);
  at(10'495ms);
  turn.advance();
  EXPECT_DOUBLE_EQ(turn.value(), 0.5);
}

TEST_F(SceneCardRestTurnTest, WithoutAnimationTheRestedFlagDecidesAndAFixedTurnWins) {
  SceneCardRestTurn turn;
  turn.setRested(true);
  EXPECT_DOUBLE_EQ(turn.angle(), 90);
  EXPECT_TRUE(turn.turning());
  turn.setRested(false);
  EXPECT_FALSE(turn.turning());
  // The card is upright here, so the 45 degrees come from the fixed turn alone.
  turn.setFixedTurn(0.5);
  EXPECT_DOUBLE_EQ(turn.angle(), 45);
}

}  // namespace scene_card_rest_turn_test
}  // namespace zelk::online::game_scene::views
