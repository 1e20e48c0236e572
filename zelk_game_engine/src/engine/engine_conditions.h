#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/ability_condition.h"
#include "cards/ability_definition.h"
#include "cards/card_type.h"
#include "engine/static_ability_guard.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_player.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

// Whether the conditions of an ability, or of one effect step, hold for a controller and
// a source card. Incomplete data gives false, never a failure; only a missing card
// definition raises.

namespace zelk::engine::detail {

// False while the source's effects are negated; otherwise the ability's conditions.
[[nodiscard]] bool conditionsMet(const GameState& state, const std::string& controllerId, const BoardCard& source,
                                 const AbilityDefinition& ability, const StaticAbilityGuard& guard = {});
// Every condition holds (an empty list holds). The source may be absent.
[[nodiscard]] bool conditionsMetForSource(const GameState& state, const std::string& controllerId,
                                          const BoardCard* source, const ImmutableList<AbilityCondition>& conditions,
                                          const StaticAbilityGuard& guard = {});
// One condition, read through the native language or the legacy table.
[[nodiscard]] bool conditionMetForSource(const GameState& state, const std::string& controllerId,
                                         const BoardCard* source, const AbilityCondition& condition,
                                         const StaticAbilityGuard& guard = {});
// The activation conditions of playing and activating: false for a negated board card;
// otherwise all the ability's conditions. No board card for a card that is not on the board.
[[nodiscard]] bool activationConditionsMet(const GameState& state, const std::string& playerId,
                                           const BoardCard* boardCard, const AbilityDefinition& ability,
                                           const StaticAbilityGuard& guard = {});

// The cost that cost conditions compare: printed cost, lasting modifiers and the static
// cost changes whose own conditions do not look at costs. Never below 0.
[[nodiscard]] std::int64_t boardConditionCost(const GameState& state, const BoardCard& card,
                                              const StaticAbilityGuard& guard = {});
[[nodiscard]] bool conditionDependsOnBoardConditionCost(const AbilityCondition& condition);

// DON!! in the cost area plus DON!! given to the Leader and the Characters.
[[nodiscard]] std::int64_t donOnFieldCount(const GamePlayer& player);
// DON!! given to the Leader and the Characters.
[[nodiscard]] std::int64_t givenDonCount(const GamePlayer& player);
// Rested Characters, a rested Leader, a rested Stage and rested cost-area DON!!.
[[nodiscard]] std::int64_t restedCardsCount(const GamePlayer& player);
// Different normalised names among the cards' definitions; empty names do not count.
[[nodiscard]] std::int64_t distinctCardNameCount(const GameState& state, const ImmutableList<GameCard>& cards);

// Conditions on a value stored by a choice, tested against the pending effect.
[[nodiscard]] bool isSelectedChoiceCondition(const AbilityCondition& condition);
[[nodiscard]] std::optional<std::string> selectedChoiceConditionKey(const AbilityCondition& condition);
[[nodiscard]] std::optional<std::string> selectedChoiceConditionExpectedValue(const AbilityCondition& condition,
                                                                              const std::string& key);
[[nodiscard]] bool selectedChoiceConditionMet(const PendingEffect& pendingEffect, const AbilityCondition& condition);

// Conditions on the current power of a board card chosen earlier in the effect.
[[nodiscard]] bool isSelectedBoardTargetPowerCondition(const AbilityCondition& condition);
[[nodiscard]] std::optional<std::string> selectedBoardTargetPowerConditionKey(const AbilityCondition& condition);
[[nodiscard]] bool selectedBoardTargetPowerConditionMet(const GameState& state, const PendingEffect& pendingEffect,
                                                        const AbilityCondition& condition);

// At least one id is stored, and every stored card exists and is of one of the types.
[[nodiscard]] bool storedSelectionMatchesCardTypes(const GameState& state, std::string_view storedValue,
                                                   const ImmutableList<CardType>& cardTypes);

// The amounts of the conditions that the ability-window dispatch compares with the
// number of DON!! given or returned by the event.
[[nodiscard]] std::optional<std::int64_t> donGivenAtLeastConditionAmount(const AbilityCondition& condition);
[[nodiscard]] std::optional<std::int64_t> donReturnedAtLeastConditionAmount(const AbilityCondition& condition);

// Same canonical triples, amounts and values, position by position.
[[nodiscard]] bool abilityConditionsAreEquivalent(const ImmutableList<AbilityCondition>& a,
                                                  const ImmutableList<AbilityCondition>& b);

// A plain integer (optional sign, digits only); nothing for any other text or a value
// that does not fit, so that card data can never make a condition throw.
[[nodiscard]] std::optional<std::int64_t> parseConditionInteger(std::string_view text);
// The text split at every "|" with empty pieces dropped (pieces are not trimmed).
[[nodiscard]] ImmutableList<std::string> conditionPieces(const std::optional<std::string>& text);

// The current power of a board card for the player on whose board it is.
[[nodiscard]] std::int64_t currentPower(const GameState& state, const std::string& playerId, const BoardCard& card,
                                        const StaticAbilityGuard& guard);

}  // namespace zelk::engine::detail
