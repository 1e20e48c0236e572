#pragma once

// Effect plans: each effect of a resolving step is classified into a plan, and the loop over
// the step's effects runs each plan with the executor that belongs to it.

#include <array>
#include <string>
#include <string_view>
#include <optional>
#include <variant>

#include "cards/effect_definition.h"
#include "engine/engine_deck_selection.h"
#include "engine/engine_effect_models.h"
#include "enum_names.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"
#include "engine/engine_effect_markers_and_misc.h"

namespace zelk::engine {


namespace detail {

struct SpecialEffectPlan {
  SpecialEffectAction action;
};
// Acts only while read as a static rule.
struct ContinuousEffectPlan {};
struct DeckSelectionPlan {
  DeckSelectionDescriptor descriptor;
};
struct CardMovementPlan {
  CardMoveDescriptor descriptor;
};
struct BoardEffectPlan {
  BoardEffectDescriptor descriptor;
};

struct EngineEffectPlan {
  EffectDefinition effect;
  std::variant<SpecialEffectPlan, ContinuousEffectPlan, DeckSelectionPlan, CardMovementPlan, BoardEffectPlan> kind;

  [[nodiscard]] static EngineEffectPlan from(const PendingEffect& pending, const EffectDefinition& effect);
};

// Builders and predicates of the classification.
[[nodiscard]] EngineEffectPlan modifierEffectPlan(const EffectDefinition& effect);
[[nodiscard]] EngineEffectPlan cardStateEffectPlan(const EffectDefinition& effect);
[[nodiscard]] EngineEffectPlan boardMoveEffectPlan(const PendingEffect& pending, const EffectDefinition& effect);
[[nodiscard]] EngineEffectPlan passiveMarkerPlan(const EffectDefinition& effect);
[[nodiscard]] EngineEffectPlan restrictionEffectPlan(const EffectDefinition& effect);
[[nodiscard]] bool boardMoveCanUseKoBoardPlan(const PendingEffect& pending, const EffectDefinition& effect);
[[nodiscard]] bool boardMoveCanUseCardMovePlan(const PendingEffect& pending, const EffectDefinition& effect);
[[nodiscard]] bool boardMoveTargetCanIncludeStage(EffectTarget target);

// The executors a plan runs with. The entries of the topics that carry out card effects
// are wired in `engineEffectPlanExecutors`; tests pass a table of their own.
using EffectExecutor = EffectExecution (*)(const GameState&, const PendingEffect&, const EffectDefinition&,
                                           const GameAction&);
using BoardEffectExecutor = EffectExecution (*)(const GameState&, const PendingEffect&, const BoardEffectDescriptor&,
                                                const GameAction&);
using CardMoveExecutor = EffectExecution (*)(const GameState&, const PendingEffect&, const CardMoveDescriptor&,
                                             const GameAction&);
struct EffectPlanExecutors {
  std::array<EffectExecutor, specialEffectActionCount> special{};
  BoardEffectExecutor board = nullptr;
  CardMoveExecutor cardMove = nullptr;
  // Marker effects that run an executor of effect resolution.
  EffectExecutor setBasePowerMarker = nullptr;
  EffectExecutor givePowerPerSelectedDonToLeaderOrCharacter = nullptr;
  EffectExecutor trashAllOwnCharacters = nullptr;
  EffectExecutor lookAllLifeAndReorder = nullptr;
};
[[nodiscard]] const EffectPlanExecutors& engineEffectPlanExecutors();

[[nodiscard]] EffectExecution executeEngineEffectPlan(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect, const GameAction& action,
                                                      const EffectPlanExecutors& executors = engineEffectPlanExecutors());
[[nodiscard]] EffectExecution executeSpecialEffectPlan(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect, SpecialEffectAction action,
                                                       const GameAction& submitted,
                                                       const EffectPlanExecutors& executors = engineEffectPlanExecutors());
[[nodiscard]] EffectExecution executeNoOpEffectPlan(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect, const GameAction& action,
                                                    const EffectPlanExecutors& executors = engineEffectPlanExecutors());
// Runs the current step's effects with the answer.
[[nodiscard]] EffectExecution executeEffects(const GameState& state, const PendingEffect& pending,
                                             const GameAction& action,
                                             const EffectPlanExecutors& executors = engineEffectPlanExecutors());
// Appends the next-play cost reduction of the effect's source (at least 1).
[[nodiscard]] GameState withNextPlayCostReduction(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& effect);

}  // namespace detail
}  // namespace zelk::engine
