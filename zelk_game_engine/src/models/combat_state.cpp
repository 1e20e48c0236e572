/*
 * Produces the next state of a battle as a new value, replacing the fields set in the changes and
 * keeping the rest. No rule is checked here: step order and agreement between related fields are
 * up to the caller.
 */
#include "models/combat_state.h"

namespace zelk::engine {

CombatState CombatState::copyWith(const CombatStateChanges& changes) const {
  CombatState copy = *this;
  if (changes.attackerPlayerId) copy.attackerPlayerId = *changes.attackerPlayerId;
  if (changes.defenderPlayerId) copy.defenderPlayerId = *changes.defenderPlayerId;
  if (changes.attackerInstanceId) copy.attackerInstanceId = *changes.attackerInstanceId;
  if (changes.attackerIsLeader) copy.attackerIsLeader = *changes.attackerIsLeader;
  // The target's id and its leader flag are separate changes, so moving an attack from a Leader to
  // a Character needs both in the same call.
  if (changes.targetInstanceId) copy.targetInstanceId = *changes.targetInstanceId;
  if (changes.targetIsLeader) copy.targetIsLeader = *changes.targetIsLeader;
  if (changes.step) copy.step = *changes.step;
  if (changes.blockerUsed) copy.blockerUsed = *changes.blockerUsed;
  if (changes.blockersPrevented) copy.blockersPrevented = *changes.blockersPrevented;
  if (changes.remainingLifeDamage) copy.remainingLifeDamage = *changes.remainingLifeDamage;
  if (changes.remainingLifeDamageBanish) copy.remainingLifeDamageBanish = *changes.remainingLifeDamageBanish;
  // The map is replaced, not merged; entries for other cards survive only if the caller includes
  // them in the new map.
  if (changes.counterPowerByCardKey) copy.counterPowerByCardKey = *changes.counterPowerByCardKey;
  if (changes.deferredDamageEvents) copy.deferredDamageEvents = *changes.deferredDamageEvents;
  return copy;
}

}  // namespace zelk::engine
