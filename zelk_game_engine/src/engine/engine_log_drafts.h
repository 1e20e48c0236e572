#pragma once

// The game-log drafts of one accepted action: the action itself, a training operation,
// the resources of a phase change, the lines of a running battle, and the gathering that
// the rule pipeline runs after every accepted action.

#include <optional>
#include <string>

#include "engine/engine_game_log.h"
#include "engine/engine_log_summary.h"
#include "engine/engine_services.h"
#include "models/combat_state.h"
#include "models/game_action.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// The two battle powers a battle's outcome line compares.
struct CombatBattlePowers {
  std::int64_t attackerPower = 0;
  std::int64_t targetPower = 0;
};

// Action, training and phase-resource drafts.
[[nodiscard]] GameLogDraftRef actionGameLogDraft(const GameState& before, const GameState& after,
                                                 const GameAction& action, const PendingEffect* pending,
                                                 const ResolveEffectLogSummary* summary);
[[nodiscard]] GameLogDraftRef trainingActionGameLogDraft(const GameState& before, const GameState& after,
                                                         const GameAction& action);
[[nodiscard]] std::string trainingZoneLogLabel(const std::optional<TrainingCardZone>& zone);
[[nodiscard]] GameLogDrafts phaseResourceGameLogDrafts(const GameState& before, const GameState& after,
                                                       const GameAction& action, const GameLogDrafts& diffDrafts);

// Combat drafts: one battle is one entry, extended under the battle's merge key.
struct CombatGameLogDraft {
  GameLogDraftRef draft;
};
[[nodiscard]] std::optional<CombatGameLogDraft> combatGameLogDraft(const GameState& before, const GameState& after,
                                                                   const GameAction& action,
                                                                   const PendingEffect* pending,
                                                                   const ResolveEffectLogSummary* summary);
[[nodiscard]] std::string newCombatLogMergeKey(const GameState& state, const GameAction& action);
[[nodiscard]] std::string currentCombatLogMergeKey(const GameState& state, const CombatState& combat);
struct CombatLineExtras {
  std::optional<std::string> cardInstanceId{};
  std::optional<std::string> publicCardId{};
  std::optional<std::int64_t> amount{};
};
[[nodiscard]] GameLogDraftRef combatLineDraft(const GameState& state, const CombatState& combat,
                                              const std::optional<std::string>& playerId, GameLogEntryType type,
                                              ImmutableList<GameLogSegment> segments, const CombatLineExtras& extras = {});
[[nodiscard]] std::int64_t combatAttackPowerForDeclaration(const GameState& before, const GameState& after,
                                                           const GameAction& action);
[[nodiscard]] std::int64_t combatCounterPowerDelta(const GameState& before, const GameState& after,
                                                   const GameAction& action, const CombatState& combat);
[[nodiscard]] ImmutableList<GameLogLine> combatResolutionLines(const GameState& before, const GameState& after,
                                                               const CombatState& combat);
[[nodiscard]] ImmutableList<GameLogSegment> combatResultSegments(const GameState& before, const GameState& after,
                                                                 const CombatState& combat,
                                                                 const CombatBattlePowers& powers);

// The gathering, and the wrapper the pipeline applies to every handler's result.
[[nodiscard]] GameLogDrafts gameLogDraftsForAcceptedAction(const GameState& before, const GameState& after,
                                                           const GameAction& action,
                                                           const ImmutableList<GameEvent>& events);
[[nodiscard]] GameResult withActionGameLog(const GameState& before, const GameAction& action, GameResult result);

}  // namespace zelk::engine::detail
