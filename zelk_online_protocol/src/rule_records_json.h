/*
 * Declares one pair of free functions for each rule record: the ToJson half takes the engine
 * record by const reference and returns a new object, and the FromJson half builds a new record
 * from such an object. The functions share no state and can be called in any order. Readers expect
 * the keys that their own writer produces.
 */
#pragma once

// The JSON objects of the restrictions, negations, delayed effects and cost reductions
// that card effects leave on a match until a turn ends.

#include "models/deferred_events.h"
#include "models/rule_records.h"

#include <boost/json.hpp>

namespace zelk::protocol {

// The object does not say which kind of record it holds, and several kinds have identical keys.
// The caller has to pick the matching reader.
[[nodiscard]] boost::json::object cardEffectNegationToJson(const engine::CardEffectNegation& record);
[[nodiscard]] engine::CardEffectNegation cardEffectNegationFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object onPlayEffectNegationToJson(const engine::OnPlayEffectNegation& record);
[[nodiscard]] engine::OnPlayEffectNegation onPlayEffectNegationFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object restRestrictionToJson(const engine::RestRestriction& record);
[[nodiscard]] engine::RestRestriction restRestrictionFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object blockerActivationRestrictionToJson(
    const engine::BlockerActivationRestriction& record);
[[nodiscard]] engine::BlockerActivationRestriction blockerActivationRestrictionFromJson(
    const boost::json::object& json);
[[nodiscard]] boost::json::object attackerBlockerRestrictionToJson(const engine::AttackerBlockerRestriction& record);
[[nodiscard]] engine::AttackerBlockerRestriction attackerBlockerRestrictionFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object playerLeaderAttackRestrictionToJson(
    const engine::PlayerLeaderAttackRestriction& record);
[[nodiscard]] engine::PlayerLeaderAttackRestriction playerLeaderAttackRestrictionFromJson(
    const boost::json::object& json);
// The base cost bound is always written and is required on reading, unlike the count of an attack
// restriction.
[[nodiscard]] boost::json::object characterPlayRestrictionToJson(const engine::CharacterPlayRestriction& record);
[[nodiscard]] engine::CharacterPlayRestriction characterPlayRestrictionFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object leaderCharacterAttackRestrictionToJson(
    const engine::LeaderCharacterAttackRestriction& record);
[[nodiscard]] engine::LeaderCharacterAttackRestriction leaderCharacterAttackRestrictionFromJson(
    const boost::json::object& json);
// `requiredTrashHandCount` travels only above 0 and reads as 0 when absent.
[[nodiscard]] boost::json::object attackRestrictionToJson(const engine::AttackRestriction& record);
[[nodiscard]] engine::AttackRestriction attackRestrictionFromJson(const boost::json::object& json);
// Carries the complete source card and ability as nested objects, so changes to their JSON also
// change this one.
[[nodiscard]] boost::json::object delayedEffectToJson(const engine::DelayedEffect& effect);
[[nodiscard]] engine::DelayedEffect delayedEffectFromJson(const boost::json::object& json);
// Nests the JSON of an effect filter, which must be present when the reduction is read.
[[nodiscard]] boost::json::object temporaryCostReductionToJson(const engine::TemporaryCostReduction& reduction);
[[nodiscard]] engine::TemporaryCostReduction temporaryCostReductionFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
