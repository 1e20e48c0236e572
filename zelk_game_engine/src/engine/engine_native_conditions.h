#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "cards/ability_condition.h"
#include "cards/card_definition.h"
#include "engine/static_ability_guard.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_player.h"
#include "models/game_state.h"

// The native condition language: typed conditions whose value text is a small formula
// (counts by name and power, cost ranges, Leader clauses, this-turn records). A form that
// is not recognised never holds.

namespace zelk::engine::detail {

// Whether the condition is read by this language rather than by the legacy table.
[[nodiscard]] bool conditionRequiresNativeValueEvaluation(const AbilityCondition& condition);
[[nodiscard]] bool nativeConditionMet(const GameState& state, const std::string& controllerId,
                                      const BoardCard* source, const AbilityCondition& condition,
                                      const StaticAbilityGuard& guard = {});

// The count checks; none for a check that is not one.
[[nodiscard]] std::optional<bool> nativeCountCheckMetAmount(std::int64_t count, AbilityConditionCheck check,
                                                            std::int64_t amount);
[[nodiscard]] std::optional<bool> nativeCountCheckMet(std::int64_t count, const AbilityCondition& condition);
// The integer of the first "count=" piece.
[[nodiscard]] std::optional<std::int64_t> nativeConditionRequiredCount(const std::optional<std::string>& value);
// The Characters that match every "name:", "power>=", "power=", "basePower>=" and
// "basePower=" piece; none when the value gives no name and no readable number.
[[nodiscard]] std::optional<std::int64_t> nativeCharacterCountByValue(const GameState& state,
                                                                      const std::string& playerId,
                                                                      const ImmutableList<BoardCard>& characters,
                                                                      const std::optional<std::string>& value,
                                                                      const StaticAbilityGuard& guard = {});
[[nodiscard]] std::int64_t ownCharacterTypeCount(const GamePlayer& player, const GameState& state,
                                                 const std::optional<std::string>& value);
// One "key:text" clause about the Leader: typeIncludes, attribute, name, multicolored, monocolored.
[[nodiscard]] bool leaderConditionClauseMatches(const CardDefinition& definition, const std::string& clause);
// "type|name" as its two parts; without "|" the whole value is the type.
[[nodiscard]] std::pair<std::string, std::string> parseTypeExceptNameConditionValue(
    const std::optional<std::string>& value);
[[nodiscard]] bool nativeOwnOtherCharacterHasTypeExceptName(const GameState& state, const std::string& controllerId,
                                                            const BoardCard* source,
                                                            const AbilityCondition& condition);
[[nodiscard]] bool nativeOwnBoardDoesNotHaveNameExceptSelf(const GameState& state, const std::string& controllerId,
                                                           const BoardCard* source,
                                                           const AbilityCondition& condition);

}  // namespace zelk::engine::detail
