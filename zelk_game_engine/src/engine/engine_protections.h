#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/card_definition.h"
#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "enum_names.h"
#include "models/card_instances.h"
#include "engine/engine_continuous.h"
#include "models/game_state.h"

// What is forbidden or prevented right now: attacks, blocks, resting, K.O. in battle and
// by effects, removal, plays, On Play effects and Life cards going to the hand. Read
// from the restriction records in the state and the static abilities on the board.

namespace zelk::engine {

// The effect actions a board protection is asked about.
ZELK_DETAIL_ENUM(BoardProtectionAction, effectRemoval, effectKo, effectRest, battleKo);

namespace detail {

inline constexpr std::string_view lifeToHandByOwnEffectLockedMessage =
    "Life cards cannot be added to hand by your own effects now.";

// A restriction effect with the action and, for each part given, that cause (or the
// effect's cause any), that duration and that target.
[[nodiscard]] bool restrictionMatches(const EffectDefinition& effect, EffectRestrictionAction action,
                                      std::optional<EffectRestrictionCause> cause = std::nullopt,
                                      std::optional<EffectRestrictionDuration> duration = std::nullopt,
                                      std::optional<EffectTarget> target = std::nullopt);

// Attacking.
[[nodiscard]] bool cannotAttack(const GameState& state, const BoardCard& card);
[[nodiscard]] bool cannotAttackLeaderThisTurn(const GameState& state, const BoardCard& attacker,
                                              bool attackerIsLeader);
[[nodiscard]] bool cannotAttackRestrictedCharacter(const GameState& state, const BoardCard& attacker,
                                                   const BoardCard& target, bool attackerIsLeader);

// Resting.
[[nodiscard]] bool cardCannotBeRested(const GameState& state, const std::string& instanceId);

// K.O. by effects of an opponent's Character whose base power is within the card's limit.
[[nodiscard]] bool protectedFromCharacterEffectKoBasePowerAtMost(const GameState& state, const BoardCard& card,
                                                                 const std::string& sourceInstanceId);

// The message refusing the action on the card, or none when it is allowed.
[[nodiscard]] std::optional<std::string> boardProtectionBlockMessage(
    const GameState& state, const std::string& actingPlayerId, BoardProtectionAction action, const BoardCard& card,
    bool isCharacter = true, std::optional<CardType> sourceCardType = std::nullopt,
    const std::optional<std::string>& sourceInstanceId = std::nullopt);
[[nodiscard]] bool boardProtectionAllowsAction(const GameState& state, const std::string& actingPlayerId,
                                               BoardProtectionAction action, bool isCharacter, const BoardCard& card,
                                               std::optional<CardType> sourceCardType = std::nullopt,
                                               const std::optional<std::string>& sourceInstanceId = std::nullopt);

// Playing.
[[nodiscard]] bool characterPlayToFieldRestricted(const GameState& state, const std::string& playerId,
                                                  const CardDefinition& definition);
[[nodiscard]] bool normalPlayFromHandLocked(const GameState& state, const std::string& playerId);
[[nodiscard]] bool cardCannotBePlayedByEffects(const GameState& state, const GameCard& card);
[[nodiscard]] bool ownCharacterCardsArePlayedRested(const GameState& state, const std::string& playerId);
[[nodiscard]] bool onPlayEffectsNegatedForOwner(const GameState& state, const std::string& playerId);
// A Life card may not go to the hand by its owner's own effect; the zone move then
// refuses with lifeToHandByOwnEffectLockedMessage.
[[nodiscard]] bool lifeToHandByOwnEffectLocked(const GameState& state, const std::string& lifeOwnerId,
                                               const std::string& effectOwnerId);


}  // namespace detail
}  // namespace zelk::engine
