#pragma once

// The JSON objects of an ability's conditions and costs. Each is read in its current
// form or in the older form of one legacy name ("type"); only the current form is
// written.

#include "cards/ability_condition.h"
#include "cards/cost_definition.h"

#include <boost/json.hpp>

namespace zelk::protocol {

// "kind", "target" and "check" as the condition resolves them, so a legacy condition
// is written in the current form.
[[nodiscard]] boost::json::object abilityConditionToJson(const engine::AbilityCondition& condition);
[[nodiscard]] engine::AbilityCondition abilityConditionFromJson(const boost::json::object& json);

[[nodiscard]] boost::json::object costDefinitionToJson(const engine::CostDefinition& cost);
// A legacy type the cost table lacks raises ArgumentError ("type", "Unknown legacy
// cost type.").
[[nodiscard]] engine::CostDefinition costDefinitionFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
