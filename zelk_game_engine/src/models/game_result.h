#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "immutable_list.h"
#include "models/game_error.h"
#include "models/game_event.h"
#include "models/game_state.h"

namespace zelk::engine {

// The outcome of applying an action: accepted with the new state and the step's events,
// or rejected with the state it was given, unchanged, and the reason.
struct GameResult {
  bool accepted;
  GameState state;
  ImmutableList<GameEvent> events{};
  std::optional<GameError> error{};

  // Named acceptedWith because `accepted` is the flag.
  [[nodiscard]] static GameResult acceptedWith(GameState state, ImmutableList<GameEvent> events = {});
  // Rejected, with exactly one ruleViolation event carrying the error's message.
  [[nodiscard]] static GameResult rejectedError(GameState state, GameError error);
  [[nodiscard]] static GameResult rejectedCode(GameState state, std::string_view code,
                                               std::optional<std::string> message = std::nullopt);

  friend bool operator==(const GameResult&, const GameResult&) = default;
};

}  // namespace zelk::engine
