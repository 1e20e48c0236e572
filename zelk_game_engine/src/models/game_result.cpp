/*
 * Builds step results; a rejection by code is turned into an error first, so both kinds of
 * rejection share one path.
 */
#include "models/game_result.h"

#include <utility>

namespace zelk::engine {

GameResult GameResult::acceptedWith(GameState state, ImmutableList<GameEvent> events) {
  return GameResult{.accepted = true, .state = std::move(state), .events = std::move(events)};
}

GameResult GameResult::rejectedError(GameState state, GameError error) {
  // Copies the message before error is moved below; building the event later would read a
  // moved-from string.
  ImmutableList<GameEvent> events{GameEvent{.type = GameEventType::ruleViolation, .message = error.message}};
  return GameResult{
      .accepted = false, .state = std::move(state), .events = std::move(events), .error = std::move(error)};
}

GameResult GameResult::rejectedCode(GameState state, std::string_view code, std::optional<std::string> message) {
  return rejectedError(std::move(state), GameError::withCode(code, std::move(message)));
}

}  // namespace zelk::engine
