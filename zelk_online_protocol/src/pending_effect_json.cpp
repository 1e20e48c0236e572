/*
 * Converts pending effects, the records of their revealed cards, combat states and deferred events
 * to JSON and back. The pending effect and combat converters build on the smaller ones, and cards
 * and abilities go to converters declared elsewhere. Writers leave out several members that hold
 * their default, and the matching readers put that same default back, so each such pair has to
 * change together. Readers take the members they require without a fallback, and a failed read
 * yields no partial object. No state is kept between calls.
 */
#include "pending_effect_json.h"

#include "ability_definition_json.h"
#include "game_player_json.h"
#include "state_json_support.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::booleanOf;
using detail::integerOf;
using detail::nameOf;
using detail::objectArray;

// Lists the keys in the order in which pendingEffectToJson writes them and pendingEffectFromJson
// asks for them. A new member needs an entry at the same place in all three. The array's size also
// serves as the writer's capacity, so the conditional members are counted too.
constexpr auto pendingEffectKeys = std::to_array<std::string_view>({
    "id",
    "ownerPlayerId",
    "resolverPlayerId",
    "sourceCard",
    "sourceZone",
    "ability",
    "costsPaid",
    "triggerAccepted",
    "resolutionStep",
    "resolutionProgress",
    "revealedCards",
    "revealedChoiceResolved",
    "revealedSelectedCardIds",
    "publicRevealedHandCardIds",
    "revealedCardOrigins",
    "revealedCardsReservation",
    "storedSelectedTargets",
    "sourceLifeIndex",
    "sourceLifeFaceUp",
    "afterResolutionEventActivatorId",
    "afterResolutionEventBaseCost",
    "simultaneousGroupId",
    "repeatRemaining",
});

// Works on a value already fetched, unlike detail::requiredString, which looks the key up itself.
// The key serves only the error text. Null is not a string, so it fails, while an empty string
// passes.
std::string requiredStringOf(const boost::json::value& value, std::string_view key) {
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return std::string(value.get_string());
}

// Gives an empty map when stringMap finds no map in the value. Entries are gathered in a vector
// first, so they reach the OrderedMap in the order of the JSON object.
OrderedMap<std::string, std::string> textMapFrom(const boost::json::value& value) {
  const auto* map = detail::stringMap(value);
  if (map == nullptr) return {};
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(map->size());
  for (const auto& entry : *map) {
    // One entry that is not a string fails the whole map, and the error names that entry's own
    // key, not the member that holds the map.
    if (!entry.value().is_string()) detail::throwTypeError(entry.key(), "a string");
    entries.emplace_back(std::string(entry.key()), std::string(entry.value().get_string()));
  }
  return OrderedMap<std::string, std::string>(std::move(entries));
}

}  // namespace

// A reservation counts only with both a zone and a positive count. One with a zone but a count of
// 0 is not written, so it comes back as none() and its playerId is lost.
bool revealedCardsReservationIsWritten(const RevealedCardsReservation& reservation) {
  return reservation.zone != RevealedCardsReservationZone::none && reservation.count > 0;
}

// Writes whatever it is given, even an empty reservation. The test above is left to the caller, as
// pendingEffectToJson does it.
boost::json::object revealedCardsReservationToJson(const RevealedCardsReservation& reservation) {
  boost::json::object json(3);
  json.emplace("zone", nameOf(reservation.zone));
  json.emplace("playerId", reservation.playerId);
  json.emplace("count", reservation.count);
  return json;
}

// Takes a plain value instead of an object because the member may be absent, which gives none().
RevealedCardsReservation revealedCardsReservationFromJson(const boost::json::value& value) {
  const auto* json = detail::stringMap(value);
  if (json == nullptr) return RevealedCardsReservation::none();
  const auto zone = detail::enumNamedOr(*json, "zone", RevealedCardsReservationZone::none);
  // Without a zone the other members carry no meaning, so a playerId or count sent along is
  // ignored and the result equals none().
  if (zone == RevealedCardsReservationZone::none) return RevealedCardsReservation::none();
  return {.zone = zone,
          .playerId = detail::stringOr(*json, "playerId", ""),
          .count = detail::integerOr(*json, "count", 0)};
}

// The zone, player and index are written in any case; lifeFaceUp appears only when true, and the
// reader takes its absence as false.
boost::json::object revealedCardOriginToJson(const RevealedCardOrigin& origin) {
  boost::json::object json(4);
  json.emplace("zone", nameOf(origin.zone));
  json.emplace("playerId", origin.playerId);
  json.emplace("index", origin.index);
  detail::putIfTrue(json, "lifeFaceUp", origin.lifeFaceUp);
  return json;
}

// No member is required. A missing index becomes -1, which cannot be mistaken for the first
// position 0, and a missing zone becomes life.
RevealedCardOrigin revealedCardOriginFromJson(const boost::json::object& json) {
  return {.zone = detail::enumNamedOr(json, "zone", RevealedCardOriginZone::life),
          .playerId = detail::stringOr(json, "playerId", ""),
          .index = detail::integerOr(json, "index", -1),
          .lifeFaceUp = detail::booleanOr(json, "lifeFaceUp", false)};
}

// Each instance id becomes a member name, so the JSON object keeps the order of the map.
boost::json::object revealedCardOriginsToJson(const OrderedMap<std::string, RevealedCardOrigin>& origins) {
  boost::json::object json(origins.size());
  for (const auto& [instanceId, origin] : origins) json.emplace(instanceId, revealedCardOriginToJson(origin));
  return json;
}

// Reads the object back into pairs of instance id and origin, in member order. An absent or empty
// object gives an empty map, matching the writer, which omits the member in that case.
OrderedMap<std::string, RevealedCardOrigin> revealedCardOriginsFromJson(const boost::json::value& value) {
  const auto* map = detail::stringMap(value);
  if (map == nullptr || map->empty()) return {};
  std::vector<std::pair<std::string, RevealedCardOrigin>> entries;
  entries.reserve(map->size());
  for (const auto& entry : *map) {
    // An entry that is not an object is skipped without an error, unlike in textMapFrom. From a:
    // {} and b: 5 only a is kept, with the default origin.
    if (!entry.value().is_object()) continue;
    entries.emplace_back(std::string(entry.key()), revealedCardOriginFromJson(entry.value().get_object()));
  }
  return OrderedMap<std::string, RevealedCardOrigin>(std::move(entries));
}

// Writes the members in the order of pendingEffectKeys. Some are conditional, so a reader cannot
// expect the full set of keys.
boost::json::object pendingEffectToJson(const PendingEffect& effect) {
  boost::json::object json(pendingEffectKeys.size());
  json.emplace("id", effect.id);
  json.emplace("ownerPlayerId", effect.ownerPlayerId);
  json.emplace("resolverPlayerId", effect.resolverPlayerId);
  json.emplace("sourceCard", gameCardToJson(effect.sourceCard));
  json.emplace("sourceZone", effect.sourceZone);
  json.emplace("ability", abilityDefinitionToJson(effect.ability));
  json.emplace("costsPaid", effect.costsPaid);
  json.emplace("triggerAccepted", effect.triggerAccepted);
  json.emplace("resolutionStep", effect.resolutionStep);
  json.emplace("resolutionProgress", effect.resolutionProgress);
  json.emplace("revealedCards", objectArray(effect.revealedCards, &gameCardToJson));
  json.emplace("revealedChoiceResolved", effect.revealedChoiceResolved);
  json.emplace("revealedSelectedCardIds", detail::textArray(effect.revealedSelectedCardIds));
  // Left out when empty, while revealedSelectedCardIds above is written even as an empty array.
  // The reader accepts both forms.
  if (!effect.publicRevealedHandCardIds.empty()) {
    json.emplace("publicRevealedHandCardIds", detail::textArray(effect.publicRevealedHandCardIds));
  }
  if (!effect.revealedCardOrigins.empty()) {
    json.emplace("revealedCardOrigins", revealedCardOriginsToJson(effect.revealedCardOrigins));
  }
  // Has to be tested here, since the converter would otherwise write a reservation without a zone
  // or count as well.
  if (revealedCardsReservationIsWritten(effect.revealedCardsReservation)) {
    json.emplace("revealedCardsReservation", revealedCardsReservationToJson(effect.revealedCardsReservation));
  }
  json.emplace("storedSelectedTargets", detail::textMapToJson(effect.storedSelectedTargets));
  // An unset optional is left out, not written as null. A set index of 0 is still written, so it
  // stays distinct from no index.
  detail::putIfSet(json, "sourceLifeIndex", effect.sourceLifeIndex);
  json.emplace("sourceLifeFaceUp", effect.sourceLifeFaceUp);
  detail::putIfSet(json, "afterResolutionEventActivatorId", effect.afterResolutionEventActivatorId);
  detail::putIfSet(json, "afterResolutionEventBaseCost", effect.afterResolutionEventBaseCost);
  detail::putIfSet(json, "simultaneousGroupId", effect.simultaneousGroupId);
  // Written only where it differs from the one run every effect has.
  if (effect.repeatRemaining != 1) json.emplace("repeatRemaining", effect.repeatRemaining);
  return json;
}

// Rebuilds the effect member by member. The ids, the source card, the source zone and the ability
// are required; the remaining members have a default or may be empty.
PendingEffect pendingEffectFromJson(const boost::json::object& json) {
  // The object is handed over together with the key list, and the calls below ask for the keys in
  // exactly that order. Insert the call for a new member at the place its key has in the list.
  detail::OrderedMembers at(json, pendingEffectKeys);
  auto id = requiredStringOf(at("id"), "id");
  auto owner = requiredStringOf(at("ownerPlayerId"), "ownerPlayerId");
  auto resolver = requiredStringOf(at("resolverPlayerId"), "resolverPlayerId");
  auto sourceCard = gameCardFromJson(detail::requiredMap(at("sourceCard")));
  auto sourceZone = requiredStringOf(at("sourceZone"), "sourceZone");
  auto ability = abilityDefinitionFromJson(detail::requiredMap(at("ability")));
  const bool costsPaid = booleanOf(at("costsPaid"), "costsPaid", false);
  const bool triggerAccepted = booleanOf(at("triggerAccepted"), "triggerAccepted", false);
  const auto resolutionStep = integerOf(at("resolutionStep"), "resolutionStep", 0);
  const auto resolutionProgress = integerOf(at("resolutionProgress"), "resolutionProgress", 0);
  // recordListOf gives a plain vector, and detail::immutable turns it into the list type the
  // effect holds. The id lists below take the same route.
  auto revealedCards = detail::immutable(detail::recordListOf(at("revealedCards"), "revealedCards", gameCardFromJson));
  const bool revealedChoiceResolved = booleanOf(at("revealedChoiceResolved"), "revealedChoiceResolved", false);
  auto revealedSelected = detail::immutable(detail::stringList(at("revealedSelectedCardIds")));
  auto publicRevealed = detail::immutable(detail::stringList(at("publicRevealedHandCardIds")));
  // This reader and the next two take the raw value, because they decide themselves what a missing
  // member means.
  auto origins = revealedCardOriginsFromJson(at("revealedCardOrigins"));
  auto reservation = revealedCardsReservationFromJson(at("revealedCardsReservation"));
  auto stored = textMapFrom(at("storedSelectedTargets"));
  const auto sourceLifeIndex = detail::optionalIntegerOf(at("sourceLifeIndex"), "sourceLifeIndex");
  const bool sourceLifeFaceUp = booleanOf(at("sourceLifeFaceUp"), "sourceLifeFaceUp", false);
  auto activator = detail::optionalStringOf(at("afterResolutionEventActivatorId"), "afterResolutionEventActivatorId");
  const auto baseCost = detail::optionalIntegerOf(at("afterResolutionEventBaseCost"), "afterResolutionEventBaseCost");
  auto group = detail::optionalStringOf(at("simultaneousGroupId"), "simultaneousGroupId");
  // The fallback has to be 1, the value the writer omits. A count of 0 differs from 1, so it is
  // written and comes back as 0.
  const auto repeatRemaining = integerOf(at("repeatRemaining"), "repeatRemaining", 1);
  // The initializers follow the declaration order of the struct, so the reservation comes last
  // although it was read before the stored targets. Each local is moved once and not used
  // afterwards.
  return {.id = std::move(id),
          .ownerPlayerId = std::move(owner),
          .resolverPlayerId = std::move(resolver),
          .sourceCard = std::move(sourceCard),
          .sourceZone = std::move(sourceZone),
          .ability = std::move(ability),
          .costsPaid = costsPaid,
          .triggerAccepted = triggerAccepted,
          .resolutionStep = resolutionStep,
          .resolutionProgress = resolutionProgress,
          .revealedCards = std::move(revealedCards),
          .revealedChoiceResolved = revealedChoiceResolved,
          .revealedSelectedCardIds = std::move(revealedSelected),
          .publicRevealedHandCardIds = std::move(publicRevealed),
          .revealedCardOrigins = std::move(origins),
          .storedSelectedTargets = std::move(stored),
          .sourceLifeIndex = sourceLifeIndex,
          .sourceLifeFaceUp = sourceLifeFaceUp,
          .afterResolutionEventActivatorId = std::move(activator),
          .afterResolutionEventBaseCost = baseCost,
          .simultaneousGroupId = std::move(group),
          .repeatRemaining = repeatRemaining,
          .revealedCardsReservation = std::move(reservation)};
}

// The attacker's ids are optional and left out when unset, whereas attackerIsLeader is written in
// either case.
boost::json::object damageDeferredEventToJson(const DamageDeferredEvent& event) {
  boost::json::object json(5);
  json.emplace("kind", nameOf(event.kind));
  json.emplace("playerId", event.playerId);
  detail::putIfSet(json, "attackerPlayerId", event.attackerPlayerId);
  detail::putIfSet(json, "attackerInstanceId", event.attackerInstanceId);
  json.emplace("attackerIsLeader", event.attackerIsLeader);
  return json;
}

// Braced initializers are evaluated left to right, so a bad kind is reported before a missing
// playerId. Neither has a fallback; an event without attacker ids is valid.
DamageDeferredEvent damageDeferredEventFromJson(const boost::json::object& json) {
  return {.kind = detail::requiredEnum<DamageDeferredEventKind>(json, "kind"),
          .playerId = detail::requiredString(json, "playerId"),
          .attackerPlayerId = detail::optionalString(json, "attackerPlayerId"),
          .attackerInstanceId = detail::optionalString(json, "attackerInstanceId"),
          .attackerIsLeader = detail::booleanOr(json, "attackerIsLeader", false)};
}

// The capacity of 13 covers all members, including the deferred events, which are written only
// when there are some.
boost::json::object combatStateToJson(const CombatState& combat) {
  boost::json::object json(13);
  json.emplace("attackerPlayerId", combat.attackerPlayerId);
  json.emplace("defenderPlayerId", combat.defenderPlayerId);
  json.emplace("attackerInstanceId", combat.attackerInstanceId);
  json.emplace("attackerIsLeader", combat.attackerIsLeader);
  json.emplace("targetInstanceId", combat.targetInstanceId);
  json.emplace("targetIsLeader", combat.targetIsLeader);
  json.emplace("step", nameOf(combat.step));
  json.emplace("blockerUsed", combat.blockerUsed);
  json.emplace("blockersPrevented", combat.blockersPrevented);
  json.emplace("remainingLifeDamage", combat.remainingLifeDamage);
  json.emplace("remainingLifeDamageBanish", combat.remainingLifeDamageBanish);
  // The counter powers are written even when the map is empty, unlike the deferred events below.
  json.emplace("counterPowerByCardKey", detail::numberMapToJson(combat.counterPowerByCardKey));
  if (!combat.deferredDamageEvents.empty()) {
    json.emplace("deferredDamageEvents", objectArray(combat.deferredDamageEvents, &damageDeferredEventToJson));
  }
  return json;
}

// The four ids and the step are required and are read into locals first. A missing id or step is
// therefore reported before an error in the members read inside the braces.
CombatState combatStateFromJson(const boost::json::object& json) {
  auto attackerPlayerId = detail::requiredString(json, "attackerPlayerId");
  auto defenderPlayerId = detail::requiredString(json, "defenderPlayerId");
  auto attackerInstanceId = detail::requiredString(json, "attackerInstanceId");
  const bool attackerIsLeader = detail::booleanOr(json, "attackerIsLeader", false);
  auto targetInstanceId = detail::requiredString(json, "targetInstanceId");
  const bool targetIsLeader = detail::booleanOr(json, "targetIsLeader", false);
  const auto step = detail::requiredEnum<CombatStep>(json, "step");
  // Everything from blockerUsed on may be missing: flags then read as false and the remaining
  // damage as 0, so a minimal object describes a combat with no blocker used and no damage left.
  return {.attackerPlayerId = std::move(attackerPlayerId),
          .defenderPlayerId = std::move(defenderPlayerId),
          .attackerInstanceId = std::move(attackerInstanceId),
          .attackerIsLeader = attackerIsLeader,
          .targetInstanceId = std::move(targetInstanceId),
          .targetIsLeader = targetIsLeader,
          .step = step,
          .blockerUsed = detail::booleanOr(json, "blockerUsed", false),
          .blockersPrevented = detail::booleanOr(json, "blockersPrevented", false),
          .remainingLifeDamage = detail::integerOr(json, "remainingLifeDamage", 0),
          .remainingLifeDamageBanish = detail::booleanOr(json, "remainingLifeDamageBanish", false),
          .counterPowerByCardKey = detail::numberMapOf(json, "counterPowerByCardKey"),
          .deferredDamageEvents = detail::immutableRecordList(json, "deferredDamageEvents", damageDeferredEventFromJson)};
}

// An event with defaults throughout shrinks to its kind and playerId. Each omitted member relies
// on deferredAutoEventFromJson using the same default.
boost::json::object deferredAutoEventToJson(const DeferredAutoEvent& event) {
  boost::json::object json(9);
  json.emplace("kind", nameOf(event.kind));
  json.emplace("playerId", event.playerId);
  // The card is an optional, so it is dereferenced only after this test.
  if (event.sourceCard) json.emplace("sourceCard", gameCardToJson(*event.sourceCard));
  detail::putIfSet(json, "sourceZone", event.sourceZone);
  detail::putIfTrue(json, "playedFromHand", event.playedFromHand);
  detail::putIfTrue(json, "playedUsingCharacterEffect", event.playedUsingCharacterEffect);
  // The cause any and a count of 1 are the defaults and stay unwritten. A count of 3 is written as
  // 3, and a count of 0 is written too, because it differs from 1.
  if (event.eventCause != AbilityEventCause::any) json.emplace("eventCause", nameOf(event.eventCause));
  if (event.eventCount != 1) json.emplace("eventCount", event.eventCount);
  detail::putIfTrue(json, "sourceEffectsNegated", event.sourceEffectsNegated);
  return json;
}

// Kind and playerId are required. The source card and zone are read independently of each other,
// so either may be present without the other.
DeferredAutoEvent deferredAutoEventFromJson(const boost::json::object& json) {
  auto kind = detail::requiredEnum<DeferredAutoEventKind>(json, "kind");
  auto playerId = detail::requiredString(json, "playerId");
  auto sourceCard = detail::optionalRecord(json, "sourceCard", gameCardFromJson);
  auto sourceZone = detail::optionalString(json, "sourceZone");
  const bool fromHand = detail::booleanOr(json, "playedFromHand", false);
  const bool usingCharacterEffect = detail::booleanOr(json, "playedUsingCharacterEffect", false);
  // The fallback has to stay any, because the writer omits exactly that cause. The count of 1
  // below pairs with the writer in the same way.
  const auto cause = detail::enumNamedOr(json, "eventCause", AbilityEventCause::any);
  return {.kind = kind,
          .playerId = std::move(playerId),
          .sourceCard = std::move(sourceCard),
          .sourceZone = std::move(sourceZone),
          .playedFromHand = fromHand,
          .playedUsingCharacterEffect = usingCharacterEffect,
          .eventCause = cause,
          .eventCount = detail::integerOr(json, "eventCount", 1),
          .sourceEffectsNegated = detail::booleanOr(json, "sourceEffectsNegated", false)};
}

}  // namespace zelk::protocol
