#pragma once

// The JSON object of a card filter, as effects, costs and cost reductions carry it.

#include "cards/effect_filter.h"

#include <boost/json.hpp>

namespace zelk::protocol {

// Every list and flag is written, also when empty or false; bounds, the cost map,
// the colour key and the alternatives only when set. The filter's minimum attached
// DON!!, its "no When Attacking ability" flag and its same-name selection key have no
// key and are not written.
[[nodiscard]] boost::json::object effectFilterToJson(const engine::EffectFilter& filter);
// Absent keys read as the empty filter's values.
[[nodiscard]] engine::EffectFilter effectFilterFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
