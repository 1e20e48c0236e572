/*
 * Checks the table of error codes, the lookup from a code to its default message, and the
 * GameError values built from both. The lookup must answer a known code with its exact text and
 * anything else with one fallback sentence. GameError::withCode relies on that, so it has a
 * message to carry even for a code outside the table.
 */
#include "models/game_error.h"

#include <gtest/gtest.h>

#include <set>

namespace zelk::engine {
namespace game_error_test {

TEST(GameErrorCodes, TableHoldsFortyNineDistinctCodesInOrder) {
  const auto& table = GameErrorCodes::all();
  // The set collapses repeats, so the 49 counts distinct codes; adding or removing a code means
  // changing this number.
  std::set<std::string_view> codes;
  for (const auto& entry : table) codes.insert(entry.code);
  EXPECT_EQ(codes.size(), 49u);
  EXPECT_EQ(table.front().code, "ability_not_found");
  EXPECT_EQ(table.back().code, "wrong_setup_player");
}

TEST(GameErrorCodes, KnownCodesCarryTheirExactDefaultMessages) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"not_your_turn", "It is not your turn."},
      {"too_many_don", "Give one DON!! at a time."},
      {"missing_card_definition", "A card definition is missing."},
      {"wrong_setup_player", "It is not this player setup decision."},
      {"bad_phase", "This action is not available in the current phase."},
      {"training_unavailable", "Training tools are not available right now."},
      {"invalid_training_action", "This Training action is invalid."},
      {"unsupported_counter", "This Counter is not supported yet."},
  };
  for (const auto& [code, message] : cases) EXPECT_EQ(GameErrorCodes::defaultMessage(code), message) << code;
  EXPECT_EQ(GameErrorCodes::notYourTurn, "not_your_turn");
}

TEST(GameErrorCodes, UnknownEmptyOrRecasedCodesGiveTheFallbackMessage) {
  // The match is exact: another case or one trailing space is enough to miss. The quotes in the
  // failure text make such a space visible.
  for (std::string_view code : {"no_such_code", "", "NOT_YOUR_TURN", "not_your_turn "}) {
    EXPECT_EQ(GameErrorCodes::defaultMessage(code), "The action was rejected.") << "'" << code << "'";
  }
}

TEST(GameError, WithCodeUsesTheGivenMessageOrTheDefault) {
  EXPECT_EQ(GameError::withCode("not_your_turn"), (GameError{"not_your_turn", "It is not your turn."}));
  EXPECT_EQ(GameError::withCode("not_your_turn", "Wait for p2.").message, "Wait for p2.");
  EXPECT_EQ(GameError::withCode("mystery").message, "The action was rejected.");
}

}  // namespace game_error_test
}  // namespace zelk::engine
