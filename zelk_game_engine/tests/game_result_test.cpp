/*
 * Checks the two ways a GameResult is made. A rejection hands back the state it was given, with an
 * error and exactly one ruleViolation event that repeats the message; an acceptance without events
 * carries neither.
 */
#include "models/game_result.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace zelk::engine {
namespace game_result_test {

TEST(GameResult, RejectionKeepsTheStateAndCarriesOneRuleViolationWithTheMessage) {
  const auto state = testing::twoPlayerState();
  const auto result = GameResult::rejectedCode(state, GameErrorCodes::missingCardDefinition,
                                               "Missing card definition for \"TW09-404\".");
  EXPECT_FALSE(result.accepted);
  EXPECT_TRUE(result.state.players.sharesItemsWith(state.players));
  // The assertion ends the test when there is no error, since the next line reads through it. The
  // size check below guards events[0] likewise.
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, "missing_card_definition");
  ASSERT_EQ(result.events.size(), 1u);
  EXPECT_EQ(result.events[0], (GameEvent{.type = GameEventType::ruleViolation,
                                         .message = "Missing card definition for \"TW09-404\"."}));

  const auto byDefault = GameResult::rejectedCode(state, "not_your_turn");
  EXPECT_EQ(byDefault.events[0].message, "It is not your turn.");
}

TEST(GameResult, AcceptedWithoutEventsHasNoEventsAndNoError) {
  const auto result = GameResult::acceptedWith(testing::twoPlayerState());
  EXPECT_TRUE(result.accepted);
  EXPECT_TRUE(result.events.empty());
  EXPECT_FALSE(result.error);
}

}  // namespace game_result_test
}  // namespace zelk::engine
