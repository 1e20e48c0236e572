#pragma once

// What one player can do now, as hints with their button labels: each hint is a
// candidate action that the action's own validation accepts, up to the choices the
// player still makes. Also the two availability tests that the activation and the
// Counter validations share with the list.

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_action_hint.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] std::vector<GameActionHint> legalActions(const GameState& state, const std::string& playerId);
// End Turn is listed apart; these are the plays, the DON!! gifts, the abilities and the attacks.
[[nodiscard]] std::vector<GameActionHint> mainActionHints(const GameState& state, const std::string& playerId);
[[nodiscard]] std::vector<GameActionHint> abilityActionHints(const GameState& state, const std::string& playerId,
                                                             const GamePlayer& player);
[[nodiscard]] std::vector<GameActionHint> attackActionHints(const GameState& state, const std::string& playerId,
                                                            const GamePlayer& player);
[[nodiscard]] std::vector<GameActionHint> combatActionHints(const GameState& state, const std::string& playerId);
// The hints of the pending effect the player must answer.
[[nodiscard]] std::vector<GameActionHint> pendingActionHints(const GameState& state, const std::string& playerId,
                                                             const PendingEffect& pending);

// An ability without costs whose only choose-one step has no mode left cannot be activated.
[[nodiscard]] bool activationEffectChoicesAvailable(const GameState& state, const GamePlayer& player,
                                                    const BoardCard* boardCard, const StageCard* stage,
                                                    const AbilityDefinition& ability);
// Whether the match screen can carry a Counter Event's ability through to its end.
[[nodiscard]] bool counterEventHasSupportedUiFlow(const GameState& state, const GameAction& action,
                                                  const GamePlayer& player, const GameCard& card,
                                                  const AbilityDefinition& ability,
                                                  const ImmutableList<DonCard>& paidCostArea);

[[nodiscard]] std::string drawActionLabel(std::int64_t amount);
[[nodiscard]] std::string addDonActionLabel(std::int64_t amount);
[[nodiscard]] std::string giveDonActionLabel(const std::string& cardName);
[[nodiscard]] std::string attackActionLabel(const std::string& targetName, const std::string& attackerName);
[[nodiscard]] std::string resolvePendingActionLabel(const std::string& abilityKey);
[[nodiscard]] std::string passPendingActionLabel(const std::string& abilityKey);
[[nodiscard]] std::string declinePendingActionLabel(const std::string& abilityKey);

}  // namespace zelk::engine::detail
