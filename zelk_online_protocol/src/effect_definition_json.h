#pragma once

// The JSON object of one effect step: flat, one key per field of the record, every
// key written on every effect (the keyword only when there is one).

#include "cards/effect_definition.h"

#include <boost/json.hpp>

#include <string_view>

namespace zelk::protocol {

[[nodiscard]] boost::json::object effectDefinitionToJson(const engine::EffectDefinition& effect);
// Keys are read in the order they are written, so the first bad key in that order is
// the one reported; absent keys take the record's defaults.
[[nodiscard]] engine::EffectDefinition effectDefinitionFromJson(const boost::json::object& json);

[[nodiscard]] boost::json::object effectChoiceOptionToJson(const engine::EffectChoiceOption& option);
[[nodiscard]] engine::EffectChoiceOption effectChoiceOptionFromJson(const boost::json::object& json);

namespace detail {

// Reads the older name "playOrAddLifeFromHand" as "playOrAddLifeFromZone".
[[nodiscard]] engine::EffectType effectTypeFromJsonName(std::string_view name);

}  // namespace detail

}  // namespace zelk::protocol
