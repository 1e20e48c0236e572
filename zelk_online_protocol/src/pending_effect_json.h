#pragma once

// The JSON objects of what holds a match in the middle of something: pending effects
// with the cards they reveal, the running battle and the automatic triggers held back
// while an effect resolves.

#include "models/combat_state.h"
#include "models/deferred_events.h"
#include "models/pending_effect.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <string>

namespace zelk::protocol {

// Every field written reads back; `repeatRemaining` is left off where it is 1.
[[nodiscard]] boost::json::object pendingEffectToJson(const engine::PendingEffect& effect);
[[nodiscard]] engine::PendingEffect pendingEffectFromJson(const boost::json::object& json);

[[nodiscard]] boost::json::object revealedCardOriginsToJson(
    const engine::OrderedMap<std::string, engine::RevealedCardOrigin>& origins);
// Absent or null gives an empty map; entries whose value is not an object are dropped.
[[nodiscard]] engine::OrderedMap<std::string, engine::RevealedCardOrigin> revealedCardOriginsFromJson(
    const boost::json::value& value);
[[nodiscard]] boost::json::object revealedCardOriginToJson(const engine::RevealedCardOrigin& origin);
[[nodiscard]] engine::RevealedCardOrigin revealedCardOriginFromJson(const boost::json::object& json);

[[nodiscard]] boost::json::object revealedCardsReservationToJson(const engine::RevealedCardsReservation& reservation);
// Absent or null, and any reservation of zone none, give the empty reservation.
[[nodiscard]] engine::RevealedCardsReservation revealedCardsReservationFromJson(const boost::json::value& value);
// The empty reservation and one holding no card are left off the wire.
[[nodiscard]] bool revealedCardsReservationIsWritten(const engine::RevealedCardsReservation& reservation);

[[nodiscard]] boost::json::object combatStateToJson(const engine::CombatState& combat);
[[nodiscard]] engine::CombatState combatStateFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object damageDeferredEventToJson(const engine::DamageDeferredEvent& event);
[[nodiscard]] engine::DamageDeferredEvent damageDeferredEventFromJson(const boost::json::object& json);

// The movement, second card, origin zone and two player ids stay on the rules machine.
[[nodiscard]] boost::json::object deferredAutoEventToJson(const engine::DeferredAutoEvent& event);
[[nodiscard]] engine::DeferredAutoEvent deferredAutoEventFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
