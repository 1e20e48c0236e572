#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"

namespace zelk::engine {

// The timing mapping tests the position of these values; keep their order.
ZELK_ENUM(AbilityEventPlayer, any, self, opponent);
ZELK_ENUM(AbilityEventCardType, any, leader, character, event, stage);
ZELK_ENUM(AbilityEventPhase, any, setup, refresh, draw, don, main, end);
ZELK_ENUM(AbilityEventCause, any, battle, effect);
ZELK_ENUM(AbilityEventMovement, any, given, returned, returnedToHand);
ZELK_ENUM(AbilityEventSubject, any, source, triggeredCard);

// What a dispatched event must satisfy for an ability to accept it; the matching
// itself lives with the ability windows.
struct AbilityEventFilter {
  AbilityEventPlayer player = AbilityEventPlayer::any;
  AbilityEventPlayer affectedPlayer = AbilityEventPlayer::any;
  AbilityEventCardType cardType = AbilityEventCardType::any;
  AbilityEventCardType attackerType = AbilityEventCardType::any;
  AbilityEventCardType attackTargetType = AbilityEventCardType::any;
  ImmutableList<std::string> typeIncludes{};
  std::optional<std::int64_t> minBaseCost{};
  std::optional<std::int64_t> minBasePower{};
  std::optional<bool> playedUsingCharacterEffect{};
  std::optional<bool> hasTrigger{};
  // Set only by the engine for its own abilities; the wire form never carries it.
  std::optional<std::string> playedFromZone{};
  AbilityEventPhase phase = AbilityEventPhase::any;
  AbilityEventCause cause = AbilityEventCause::any;
  AbilityEventMovement movement = AbilityEventMovement::any;
  AbilityEventSubject subject = AbilityEventSubject::any;
  ImmutableList<AbilityEventFilter> anyOf{};

  // True when the filter accepts every event.
  [[nodiscard]] bool isDefault() const;

  friend bool operator==(const AbilityEventFilter&, const AbilityEventFilter&) = default;
};

}  // namespace zelk::engine
