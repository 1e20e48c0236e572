#pragma once

// The signature shared by the zone choice builders of the pending-effect queue, with the
// headers of the neighbouring topics that the main road and the queue call.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/ability_condition.h"
#include "cards/ability_definition.h"
#include "cards/card_type.h"
#include "cards/cost_definition.h"
#include "cards/effect_definition.h"
#include "engine/card_lookup.h"
#include "engine/engine_costs.h"
#include "engine/engine_deck_selection.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_effect_plan.h"
#include "engine/engine_events.h"
#include "engine/engine_effects.h"
#include "engine/engine_pending_choice_spec.h"
#include "engine/engine_pending_declines.h"
#include "engine/engine_pending_finish.h"
#include "engine/engine_pending_resolution.h"
#include "engine/engine_pending_validation.h"
#include "engine/engine_pending_auto_resolution.h"
#include "engine/engine_pipeline.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
#include "models/game_action.h"
#include "models/game_action_hint.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/match_setup.h"
#include "models/motion_records.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"
#include "models/player_game_view.h"

namespace zelk::engine::detail {

// The zone choices: hand and trash, Life, deck and board, DON!!. Each takes the step's
// candidate effects.
using ZoneChoiceBuilder = std::optional<PendingChoiceDescriptor> (*)(const GameState&, const PendingEffect&,
                                                                     const std::vector<EffectDefinition>&);

}  // namespace zelk::engine::detail
