#pragma once

// The operations of the neighbouring engine topics that the main road and the pending-
// effect queue call: effect resolution, the resolution of pending effects, views, log and
// motion records, and the steps of playing cards, combat and replacements. Until those topics land, engine_services.cpp
// gives each its plain form: exact where the rule is small and fixed (shuffles, logs,
// motion hints, group bookkeeping), the least that keeps a match going otherwise.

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

enum class CardZoneMoveSource;

// Views, log and motion records.
[[nodiscard]] GameResult accept(const GameState& before, GameState after);
[[nodiscard]] GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                                  CardMoveMotionDestination destination,
                                                  const std::string& ownerPlayerId, CardMoveMotionSource source);
[[nodiscard]] CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source);
[[nodiscard]] GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState& before);
[[nodiscard]] GameState withMulliganPieceMotionIntents(const GameState& after, const GameState& before,
                                                       const std::string& playerId,
                                                       const ImmutableList<GameCard>& oldHand,
                                                       const ImmutableList<GameCard>& newHand);
[[nodiscard]] GameResult trainingAction(const GameState& state, const GameAction& action);
[[nodiscard]] ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(
    const ImmutableList<CardMoveMotionHint>& hints, const std::string& viewerPlayerId);
[[nodiscard]] ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(
    const GameState& state, const ImmutableList<PieceMotionIntent>& intents, const std::string& viewerPlayerId,
    PublicViewAudience audience);

// Declared Events, play motions, abilities, combat and replacements.
// Groups the motions of a played permanent and of what its play set off.
[[nodiscard]] GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                                      const GameState& before);

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices. Each
// group names what it stands for; a builder or predicate stands in with "no choice" or
// "nothing to do" unless its rule is small enough to be given whole here.

// The zone choices: hand and trash, Life, deck and board, DON!!. Each takes the step's
// candidate effects.
using ZoneChoiceBuilder = std::optional<PendingChoiceDescriptor> (*)(const GameState&, const PendingEffect&,
                                                                     const std::vector<EffectDefinition>&);
#define ZELK_ZONE_CHOICE_BUILDER(name)                                                            \
  [[nodiscard]] std::optional<PendingChoiceDescriptor> name(const GameState& state, const PendingEffect& pending, \
                                                            const std::vector<EffectDefinition>& effects)
#undef ZELK_ZONE_CHOICE_BUILDER


[[nodiscard]] std::optional<LifeLookReturnMotionHint> lifeLookReturnMotionHintForOrder(
    const GameState& state, const PendingEffect& pending, const std::vector<std::string>& order,
    const std::string& lifeOwnerPlayerId);

// ---------------------------------------------------------------------------------------
// Stand-ins the resolution step machine calls, by the topic that replaces each; each one
// answers "nothing to do" unless its rule is small enough to be given whole here.



}  // namespace zelk::engine::detail
