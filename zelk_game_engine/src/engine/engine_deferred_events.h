/*
 * Declares the bookkeeping for game events that arise while an effect is still in progress.
 * Functions ending in OrDefer take the details of one event and return a state, while the
 * withDeferred functions take an event already packed into a record. The flush and batch functions
 * take just the state, so what they work on has to have been recorded in it beforehand. The input
 * state is a const reference throughout, so callers must carry the returned state forward or the
 * event is lost.
 */
#pragma once

// Events that happen while an effect resolves or waits: recorded in the state and opened
// as one batch per player once the current pending effect has finished.

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_event_filter.h"
#include "engine/engine_events.h"
#include "models/card_instances.h"
#include "models/combat_state.h"
#include "models/deferred_events.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// Takes no event or player, so the answer depends on the state alone.
[[nodiscard]] bool shouldDeferPendingTriggeredEvents(const GameState& state);
[[nodiscard]] GameState withDeferredAutoEvent(const GameState& state, const DeferredAutoEvent& event);
[[nodiscard]] GameState withDeferredDamageEvent(const GameState& state, const DamageDeferredEvent& event);

// Origin zone and current zone are both plain strings, so swapping them still compiles. The last
// flag defaults to false, so a play made through a Character's effect has to pass it explicitly.
[[nodiscard]] GameState queueCardPlayedOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                               bool playedFromHand, const std::string& playedFromZone,
                                               const GameCard& card, const std::string& zone,
                                               bool playedUsingCharacterEffect = false);
// The effect owner is optional, unlike the owner of the card, so a knock-out can be reported
// without naming a player behind an effect.
[[nodiscard]] GameState afterCharacterKnockedOutOrDefer(const GameState& state, AbilityEventCause cause,
                                                        const std::optional<std::string>& effectOwnerPlayerId,
                                                        const std::string& ownerPlayerId, const GameCard& card,
                                                        bool sourceEffectsNegated);
// A call without a count reports one; the returned counterpart has no default and needs the number
// spelled out.
[[nodiscard]] GameState queueDonGivenOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                             std::int64_t count = 1);
[[nodiscard]] GameState queueDonReturnedOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                                std::int64_t count);
[[nodiscard]] GameState queueLifeAddedToHandOrDefer(const GameState& state, const std::string& ownerPlayerId);
[[nodiscard]] GameState queueLifeRemovedOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                                bool deferLifeRemoved);
[[nodiscard]] GameState queueLifeBecameZeroOrDefer(const GameState& state, const std::string& ownerPlayerId);
[[nodiscard]] GameState queueTriggerActivatedOrDefer(const GameState& state, const std::string& ownerPlayerId);
[[nodiscard]] GameState queueHandTrashedByEffectOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                                        std::int64_t count);
[[nodiscard]] GameState queueCharacterBecameRestedOrDefer(const GameState& state, const std::string& ownerPlayerId,
                                                          const GameCard& card);
// Two players are named here: the first id belongs to the effect's owner, the last to the rested
// card's owner. Both are strings, so the compiler will not catch an exchange.
[[nodiscard]] GameState queueCharacterRestedByEffectOrDefer(const GameState& state,
                                                            const std::string& effectOwnerPlayerId,
                                                            const GameCard& effectSourceCard,
                                                            const std::string& effectSourceZone,
                                                            const GameCard& restedCard,
                                                            const std::string& restedCardOwnerPlayerId);
[[nodiscard]] GameState queueCharacterRemovedByEffectOrDefer(const GameState& state,
                                                             const std::string& effectOwnerPlayerId,
                                                             const GameCard& removedCard,
                                                             AbilityEventMovement movement);

[[nodiscard]] GameState queueDeferredAutoEvent(const GameState& state, const DeferredAutoEvent& event);
[[nodiscard]] GroupIds deferredAutoBatchGroupIds(const GameState& state);
[[nodiscard]] GameState flushDeferredAutoEvents(const GameState& state);
[[nodiscard]] GameState flushDeferredLifeAddedToHandEvents(const GameState& state);
[[nodiscard]] GameState queueDeferredLifeDamageDealt(const GameState& state, const DamageDeferredEvent& event);

}  // namespace zelk::engine::detail
