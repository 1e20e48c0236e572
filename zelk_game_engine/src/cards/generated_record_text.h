#pragma once

#include <string_view>
#include <vector>

#include "cards/ability_condition.h"
#include "cards/cost_definition.h"
#include "cards/custom_timing.h"
#include "cards/effect_definition.h"

// The generated card rows state an ability's parts as short texts: records separated by
// ';', each a list of `field=value` settings separated by ','. A field is named as the
// record names it; a filter's fields are written behind the filter's name and a dot
// ("filter.maxCost=3"); lists join their items with '|'. Every field left out keeps its
// default. Effect conditions are written `condition=type:amount[:value]` and choice
// options `option=id:label`, each as often as needed.
//
// A text that names an unknown field or value is an inconsistency of generated data and
// throws a state error naming it.

namespace zelk::engine::detail {

[[nodiscard]] std::vector<EffectDefinition> effectsFromText(std::string_view text);
[[nodiscard]] std::vector<CostDefinition> costsFromText(std::string_view text);
// Conditions written by their legacy type are stated in the typed form, the one their
// JSON reads back in.
[[nodiscard]] std::vector<AbilityCondition> conditionsFromText(std::string_view text);
[[nodiscard]] CustomTiming customTimingFromText(std::string_view text);

}  // namespace zelk::engine::detail
