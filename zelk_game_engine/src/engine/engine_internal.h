#pragma once

// The engine's shared private operations, one header per topic in the order of the
// rules they hold: lookups and markers first, then the conditions, the card filters,
// the native condition language, the continuous effects, the protections and the
// ability costs; then the main road: the pipeline, setup and turns, events and their
// deferral, zone moves, the main-phase actions, combat and K.O. replacements, the
// legal-action list, the public projection; the pending-effect queue, its resolution
// context and choice descriptor, the effect step queries, the effect target selection
// and the choice builders; and the services of the neighbouring topics they call.

#include "engine/card_lookup.h"
#include "engine/engine_markers.h"
#include "engine/static_ability_guard.h"
#include "engine/engine_conditions.h"
#include "engine/engine_card_filters.h"
#include "engine/engine_native_conditions.h"
#include "engine/engine_continuous.h"
#include "engine/engine_protections.h"
#include "engine/engine_costs.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_setup_turn.h"
#include "engine/engine_events.h"
#include "engine/engine_deferred_events.h"
#include "engine/engine_zone_moves.h"
#include "engine/engine_main_actions.h"
#include "engine/engine_combat.h"
#include "engine/engine_replacements.h"
#include "engine/engine_legal_actions.h"
#include "engine/engine_public_projection.h"
#include "engine/engine_game_log.h"
#include "engine/engine_log_phrases.h"
#include "engine/engine_log_diffs.h"
#include "engine/engine_log_summary.h"
#include "engine/engine_pending.h"
#include "engine/engine_pending_resolution_progress.h"
#include "engine/engine_pending_choice_spec.h"
#include "engine/engine_effects.h"
#include "engine/engine_effect_selection.h"
#include "engine/engine_pending_choice_builders.h"
#include "engine/engine_damage.h"
#include "engine/engine_effect_markers_and_misc.h"
#include "engine/engine_effect_board.h"
#include "engine/engine_effect_labels.h"
#include "engine/engine_pending_declines.h"
#include "engine/engine_effect_costs.h"
#include "engine/engine_pending_cost_choices.h"
#include "engine/engine_pending_cost_resolution.h"
#include "engine/engine_services.h"
#include "engine/engine_log_drafts.h"
#include "engine/engine_effect_card_moves.h"
#include "engine/engine_effect_hand_draw.h"
#include "engine/engine_effect_actions.h"
#include "engine/engine_pending_choice_cards.h"
#include "engine/engine_public_state.h"
