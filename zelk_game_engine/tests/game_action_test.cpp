/*
 * Pins sizes and positions in the action enums at compile time, and the defaults of a GameAction
 * built from type and player alone.
 */
#include "models/game_action.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace game_action_test {

static_assert(enumCount<GameActionType>() == 15);
// With 15 types, index 14 is the last one.
static_assert(enumIndex(GameActionType::training) == 14);
static_assert(enumIndex(TrainingOperation::reorderDeck) == 8);

TEST(GameAction, BuiltWithoutActivateGoesOnAndHasNoSelections) {
  const GameAction action{.type = GameActionType::advanceCombat, .playerId = "p2"};
  EXPECT_TRUE(action.activate);
  EXPECT_TRUE(action.selectedTargets.empty());
  EXPECT_TRUE(action.selectedDonIds.empty());
  EXPECT_FALSE(action.trainingData);
}

}  // namespace game_action_test
}  // namespace zelk::engine
