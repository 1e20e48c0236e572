#pragma once

// The battle: declaring an attack (and its hand-trash tax), the block step, the counter
// step, damage with battle powers, the trigger step after Leader damage and the end of
// the battle with its end-of-battle effects.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_pipeline.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

struct BlockerCandidate {
  BoardCard card;
  bool isLeader = false;
};

// A board card named by an effect whose battle power changes.
struct BoardTargetReference {
  std::string instanceId;
  bool isLeader = false;
  bool isStage = false;
  std::string playerId;
};

// Player actions.
[[nodiscard]] GameResult declareAttack(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult activateBlocker(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult activateCounter(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult advanceCombat(const GameState& state, const GameAction& action);

// Validations, also read by the legal-action list.
[[nodiscard]] ActionValidation validateDeclareAttackAction(const GameState& state, const GameAction& action);
[[nodiscard]] ActionValidation validateActivateBlockerAction(const GameState& state, const GameAction& action);
[[nodiscard]] ActionValidation validateActivateCounterAction(const GameState& state, const GameAction& action);
[[nodiscard]] ActionValidation validateAdvanceCombatAction(const GameState& state, const GameAction& action);

// The step machine.
// Returns the state unchanged when the attacker is gone or rested or the target is gone,
// which matters when it runs after an attack tax was paid.
[[nodiscard]] GameState startDeclaredAttack(const GameState& state, const GameAction& action);
[[nodiscard]] GameState advancePastBlockStep(const GameState& state, const CombatState& combat);
[[nodiscard]] GameState resolveCombatDamage(const GameState& state);
[[nodiscard]] GameState finishCombatAfterTrigger(const GameState& state);
[[nodiscard]] GameState finishCombat(const GameState& state, const std::string& line);
// Whether a battle waits to move from its block step to its counter step with no decision left.
[[nodiscard]] bool noDecisionCombatStepDue(const GameState& state);
[[nodiscard]] GameState stabilizeNoDecisionCombat(GameState state);
// The battle K.O. of the target with the attacker's battle-K.O. abilities; ends the battle.
[[nodiscard]] GameState knockOutCombatTarget(const GameState& state, const CombatState& combat,
                                             const BoardCard& target);
[[nodiscard]] GameState queueBattleKnockOut(const GameState& state, const std::string& defenderPlayerId,
                                            const std::string& attackerPlayerId, const std::string& groupId,
                                            const BoardCard& attacker);

// Battle cards and powers.
[[nodiscard]] std::vector<BlockerCandidate> blockerCandidates(const GamePlayer& player);
[[nodiscard]] std::optional<BlockerCandidate> blockerCandidateByInstance(const GamePlayer& player,
                                                                         const std::string& instanceId);
[[nodiscard]] std::optional<BoardCard> combatAttacker(const GameState& state, const CombatState& combat);
[[nodiscard]] std::optional<BoardCard> combatTarget(const GameState& state, const CombatState& combat);
[[nodiscard]] bool combatCardsPresent(const GameState& state, const CombatState& combat);
// (attacker power, target power); both battle cards must be present.
[[nodiscard]] std::pair<std::int64_t, std::int64_t> combatBattlePowers(const GameState& state,
                                                                       const CombatState& combat);
[[nodiscard]] std::string combatCardKey(const std::string& playerId, const std::string& instanceId, bool isLeader);
// None without a battle; callers give their own message then.
[[nodiscard]] std::optional<GameState> modifyCombatPower(const GameState& state, const BoardTargetReference& target,
                                                         std::int64_t amount);
[[nodiscard]] std::int64_t attackTrashHandRequirement(const GameState& state, const BoardCard& card);
[[nodiscard]] bool isPlayersFirstTurn(const GameState& state, const std::string& playerId);

// An attack is checked in three parts: the declaring player, the attacker, then the target.
// The legal-action list reads each attacker's part once for all of its targets.
struct AttackerReadiness {
  // Valid when the attacker may attack at all.
  ActionValidation refusal;
  std::optional<BoardCard> attacker;
  bool isLeader = false;
  bool playedThisTurn = false;
  bool hasRush = false;
  bool hasRushCharacter = false;
  bool mayAttackLeader = false;
  bool mayAttackActiveCharacters = false;
};
[[nodiscard]] ActionValidation validateAttackDeclarer(const GameState& state, const std::string& playerId);
[[nodiscard]] AttackerReadiness attackerReadiness(const GameState& state, const GamePlayer& player,
                                                  const std::string& attackerId);
[[nodiscard]] ActionValidation validateAttackTarget(const GameState& state, const AttackerReadiness& ready,
                                                    const GamePlayer& opponent, const std::string& targetId,
                                                    bool targetIsLeader);

}  // namespace zelk::engine::detail
