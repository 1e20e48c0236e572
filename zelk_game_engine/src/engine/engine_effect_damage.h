#pragma once

// Battle damage to a Leader: the Life cards it takes one Trigger step at a time, the
// cards Banish or the face-up Life rule send on without a Trigger, and the Life events the
// battle holds back until nothing is left to take.

#include <cstdint>

#include "cards/ability_definition.h"
#include "models/combat_state.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

[[nodiscard]] GameState applyLeaderDamage(const GameState& state, const CombatState& combat, std::int64_t amount,
                                          bool banish);

[[nodiscard]] CombatState combatWithDeferredDamageEvent(const CombatState& combat, const DamageDeferredEvent& event);
[[nodiscard]] DamageDeferredEvent lifeDamageDealtDeferredEvent(const CombatState& combat);
// Raises the held-back events in the order they were held back, the list emptied first.
[[nodiscard]] GameState flushDeferredDamageEvents(const GameState& state);

// The ability a taken Life card without a Trigger of its own goes to the hand through.
[[nodiscard]] const AbilityDefinition& lifeDamageToHandAbility();

// A step past the last of the pending effect's ability.
[[nodiscard]] std::int64_t terminalResolutionStep(const PendingEffect& pending);
// Where a damaging effect waits behind the Trigger it set off.
[[nodiscard]] std::int64_t directDamageContinuationStep(const PendingEffect& pending);

}  // namespace zelk::engine::detail
