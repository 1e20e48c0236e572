/*
 * Checks that copying a player drops the stage when clearStage is set, even beside a given stage,
 * and that a copy without changes keeps the stage and shares the deck.
 */
#include "models/game_player.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace zelk::engine {
namespace game_player_test {

TEST(GamePlayer, ClearStageWinsOverAGivenStage) {
  const StageCard stage{.card = testing::card("p1:deck:9", "TW01-099", "p1")};
  const auto withStage = testing::player("p1").copyWith({.stage = stage});
  ASSERT_TRUE(withStage.stage);
  EXPECT_FALSE(withStage.copyWith({.stage = stage, .clearStage = true}).stage);
  const auto same = withStage.copyWith();
  EXPECT_EQ(same.stage, withStage.stage);
  EXPECT_TRUE(same.deck.sharesItemsWith(withStage.deck));
}

}  // namespace game_player_test
}  // namespace zelk::engine
