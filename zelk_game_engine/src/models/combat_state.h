#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enum_names.h"
#include "immutable_list.h"
#include "ordered_map.h"

namespace zelk::engine {

// Combat moves through the steps in this order and dispatches on their position.
ZELK_ENUM(CombatStep, attack, block, counter, trigger);

// The flush dispatches on the position of these values.
ZELK_ENUM(DamageDeferredEventKind, lifeDamageDealt, lifeAddedToHand, lifeRemoved, lifeBecameZero);

// A Life event of the battle held back until the damage step's triggers are done. The
// attacker fields are filled for lifeDamageDealt.
struct DamageDeferredEvent {
  DamageDeferredEventKind kind;
  // The player whose Life is concerned.
  std::string playerId;
  std::optional<std::string> attackerPlayerId{};
  std::optional<std::string> attackerInstanceId{};
  bool attackerIsLeader = false;

  friend bool operator==(const DamageDeferredEvent&, const DamageDeferredEvent&) = default;
};

// The fields a copy of CombatState may replace; a clear flag wins over a value.
struct CombatStateChanges {
  std::optional<std::string> attackerPlayerId{};
  std::optional<std::string> defenderPlayerId{};
  std::optional<std::string> attackerInstanceId{};
  std::optional<bool> attackerIsLeader{};
  std::optional<std::string> targetInstanceId{};
  std::optional<bool> targetIsLeader{};
  std::optional<CombatStep> step{};
  std::optional<bool> blockerUsed{};
  std::optional<bool> blockersPrevented{};
  std::optional<std::int64_t> remainingLifeDamage{};
  std::optional<bool> remainingLifeDamageBanish{};
  std::optional<OrderedMap<std::string, std::int64_t>> counterPowerByCardKey{};
  std::optional<ImmutableList<DamageDeferredEvent>> deferredDamageEvents{};
};

// The battle in progress; ended by copying the GameState with clearCombat.
struct CombatState {
  std::string attackerPlayerId;
  std::string defenderPlayerId;
  std::string attackerInstanceId;
  bool attackerIsLeader = false;
  // Changes when a Blocker steps in or an effect redirects the attack.
  std::string targetInstanceId;
  bool targetIsLeader = false;
  CombatStep step;
  bool blockerUsed = false;
  bool blockersPrevented = false;
  std::int64_t remainingLifeDamage = 0;
  bool remainingLifeDamageBanish = false;
  // Power added in this battle per combat card, keyed owner "|" "leader" or "character" "|" instance id.
  OrderedMap<std::string, std::int64_t> counterPowerByCardKey{};
  // Life events held back until the damage step's triggers are done.
  ImmutableList<DamageDeferredEvent> deferredDamageEvents{};

  // A new CombatState sharing every list and map it does not replace.
  [[nodiscard]] CombatState copyWith(const CombatStateChanges& changes = {}) const;

  friend bool operator==(const CombatState&, const CombatState&) = default;
};

}  // namespace zelk::engine
