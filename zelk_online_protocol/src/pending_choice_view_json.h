#pragma once

// The JSON objects of the decision a pending effect asks of a player and of its
// candidate targets. Selection keys travel twice, as texts and typed with their roles;
// a reader takes the texts and derives the roles again.

#include "models/pending_choice_views.h"

#include <boost/json.hpp>

namespace zelk::protocol {

[[nodiscard]] boost::json::object pendingEffectChoiceViewToJson(const engine::PendingEffectChoiceView& choice);
[[nodiscard]] engine::PendingEffectChoiceView pendingEffectChoiceViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object pendingEffectTargetViewToJson(const engine::PendingEffectTargetView& target);
[[nodiscard]] engine::PendingEffectTargetView pendingEffectTargetViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object pendingChoiceSelectionKeyToJson(const engine::PendingChoiceSelectionKey& key);
// An absent, empty or unknown role never fails: the role derived from the value applies.
[[nodiscard]] engine::PendingChoiceSelectionKey pendingChoiceSelectionKeyFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
