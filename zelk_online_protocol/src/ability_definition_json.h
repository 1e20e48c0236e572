#pragma once

// The JSON object of one ability, with the event filter and the custom timing that
// say when it fires. The writer writes the timing the model derives (runtime window
// and event filter, resolved effect type and timing); the reader stores what it reads.
// Several older names are still read.

#include "cards/ability_definition.h"

#include <boost/json.hpp>

#include <optional>
#include <string_view>

namespace zelk::protocol {

[[nodiscard]] boost::json::object abilityDefinitionToJson(const engine::AbilityDefinition& ability);
[[nodiscard]] engine::AbilityDefinition abilityDefinitionFromJson(const boost::json::object& json);

// The window is the ability's: on "onDamageDealt" the attacker's card type travels in
// "attackerType", and older data put it in "cardType".
[[nodiscard]] boost::json::object abilityEventFilterToJson(const engine::AbilityEventFilter& filter,
                                                           engine::AbilityWindow window);
[[nodiscard]] engine::AbilityEventFilter abilityEventFilterFromJson(const boost::json::object& json,
                                                                    engine::AbilityWindow window);

[[nodiscard]] boost::json::object customTimingToJson(const engine::CustomTiming& timing);
[[nodiscard]] engine::CustomTiming customTimingFromJson(const boost::json::object& json);

namespace detail {

// Each takes the name read, or none when the key is absent or null.
// Absent or "" is onPlay; "onCardKo" is characterKo.
[[nodiscard]] engine::AbilityWindow abilityWindowFromJson(std::optional<std::string_view> name);
// Absent or "rule" is any; "" is refused.
[[nodiscard]] engine::AbilityEventCause abilityEventCauseFromJson(std::optional<std::string_view> name);
// Absent or "" is any; "attached" is given.
[[nodiscard]] engine::AbilityEventMovement abilityEventMovementFromJson(std::optional<std::string_view> name);
// Absent or "" is cardPlayed; "cardActivated", "battleKo" and "cardKo" are the older
// names of eventActivated, battleKnockOut and characterKo.
[[nodiscard]] engine::CustomTimingEventKind customTimingEventKindFromJson(std::optional<std::string_view> name);

}  // namespace detail

}  // namespace zelk::protocol
