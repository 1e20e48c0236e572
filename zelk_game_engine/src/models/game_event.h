#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"

namespace zelk::engine {

// The engine never emits cardMoved or pendingEffectResolved itself; peers may still
// send them, so they are read and kept.
ZELK_ENUM(GameEventType, cardMoved, cardsDrawn, phaseChanged, pendingEffectQueued, pendingEffectResolved,
          combatChanged, ruleViolation, matchFinished);

// Something that happened in one engine step, told as a sentence for the player.
struct GameEvent {
  GameEventType type;
  std::string message;
  std::optional<std::string> playerId{};
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
  // A count, such as the number of cards drawn.
  std::optional<std::int64_t> amount{};

  friend bool operator==(const GameEvent&, const GameEvent&) = default;
};

}  // namespace zelk::engine
