/*
 * Converts abilities, their event filters and their custom timings between the engine's types and
 * JSON. abilityDefinitionToJson and abilityDefinitionFromJson are the outer pair and hand the
 * nested parts to the filter and timing pairs and to the condition, cost and effect converters.
 * The ability's window goes along with its filter, because it decides which key carries the
 * attacker's card type. Older names and places of a value are resolved while reading, so the
 * engine's types hold current values only.
 */
#include "ability_definition_json.h"

#include "condition_cost_json.h"
#include "definition_json_support.h"
#include "effect_definition_json.h"

#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::enumNamedOr;
using detail::nameOf;

// Tells three cases apart: a missing or null key gives no name, text is passed on even when empty,
// and another type is refused with the key's name. The view points into the JSON object's own
// string, so it must not outlive that object.
std::optional<std::string_view> nameAt(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return std::string_view(value.get_string());
}

// The older place of the optional flag was on a cost.
bool anyCostSaysOptional(const boost::json::object& json) {
  const auto& value = detail::member(json, "costs");
  if (value.is_null()) return false;
  if (!value.is_array()) detail::throwTypeError("costs", "a list");
  bool optional = false;
  for (const auto& cost : value.get_array()) {
    // The loop goes on after a hit, so that every later cost is still checked as a map with a
    // readable flag. Stopping early would make the acceptance of bad data depend on the order of
    // the costs.
    if (detail::booleanOr(detail::requiredMap(cost), "optional", false)) optional = true;
  }
  return optional;
}

// The caller passes the any of its own enum, which lets one template serve several types. For that
// value no key is written, not even a null.
template <typename E>
void putUnlessAny(boost::json::object& json, std::string_view key, E value, E any) {
  if (value != any) json.emplace(key, nameOf(value));
}

}  // namespace

namespace detail {

// This function and the three after it settle the absent case first, then the older names, and
// leave the rest to enumByName. An older name has to be tested before that call, since its result
// is returned at once.
AbilityWindow abilityWindowFromJson(std::optional<std::string_view> name) {
  if (!name || name->empty()) return AbilityWindow::onPlay;
  if (*name == "onCardKo") return AbilityWindow::characterKo;
  return enumByName<AbilityWindow>(*name);
}

// Empty text is not treated as absent here, unlike in the other three, and goes on to enumByName.
AbilityEventCause abilityEventCauseFromJson(std::optional<std::string_view> name) {
  if (!name || *name == "rule") return AbilityEventCause::any;
  return enumByName<AbilityEventCause>(*name);
}

AbilityEventMovement abilityEventMovementFromJson(std::optional<std::string_view> name) {
  if (!name || name->empty()) return AbilityEventMovement::any;
  if (*name == "attached") return AbilityEventMovement::given;
  return enumByName<AbilityEventMovement>(*name);
}

CustomTimingEventKind customTimingEventKindFromJson(std::optional<std::string_view> name) {
  if (!name || name->empty()) return CustomTimingEventKind::cardPlayed;
  if (*name == "cardActivated") return CustomTimingEventKind::eventActivated;
  if (*name == "battleKo") return CustomTimingEventKind::battleKnockOut;
  if (*name == "cardKo") return CustomTimingEventKind::characterKo;
  return enumByName<CustomTimingEventKind>(*name);
}

}  // namespace detail

// Seven keys are written whatever their value: player, affectedPlayer, cardType, phase, cause,
// movement and subject. The others appear only when they restrict something, apart from
// attackerType, which a damage window always gets.
boost::json::object abilityEventFilterToJson(const AbilityEventFilter& filter, AbilityWindow window) {
  const bool damageWindow = window == AbilityWindow::onDamageDealt;
  // Room for the 15 keys this function can write, so the object need not grow while it is filled.
  boost::json::object json(15);
  json.emplace("player", nameOf(filter.player));
  json.emplace("affectedPlayer", nameOf(filter.affectedPlayer));
  json.emplace("cardType", nameOf(damageWindow ? AbilityEventCardType::any : filter.cardType));
  // On a damage window attackerType is written even when it is any. Without the key the reader
  // would take the attacker's type from cardType, as in older data.
  if (damageWindow || filter.attackerType != AbilityEventCardType::any) {
    json.emplace("attackerType", nameOf(filter.attackerType));
  }
  putUnlessAny(json, "attackTargetType", filter.attackTargetType, AbilityEventCardType::any);
  if (!filter.typeIncludes.empty()) json.emplace("typeIncludes", detail::textArray(filter.typeIncludes));
  // These tests ask whether a value is set, not what it is, so a minimum of 0 and a flag of false
  // are written too.
  if (filter.minBaseCost) json.emplace("minBaseCost", *filter.minBaseCost);
  if (filter.minBasePower) json.emplace("minBasePower", *filter.minBasePower);
  if (filter.playedUsingCharacterEffect) json.emplace("playedUsingCharacterEffect", *filter.playedUsingCharacterEffect);
  if (filter.hasTrigger) json.emplace("hasTrigger", *filter.hasTrigger);
  if (!filter.anyOf.empty()) {
    boost::json::array alternatives;
    alternatives.reserve(filter.anyOf.size());
    for (const auto& alternative : filter.anyOf) {
      // Alternatives are filters of the same ability, so they are written under the same window
      // and the attacker's type stands in the same key at every depth.
      alternatives.emplace_back(abilityEventFilterToJson(alternative, window));
    }
    json.emplace("anyOf", std::move(alternatives));
  }
  json.emplace("phase", nameOf(filter.phase));
  json.emplace("cause", nameOf(filter.cause));
  json.emplace("movement", nameOf(filter.movement));
  json.emplace("subject", nameOf(filter.subject));
  return json;
}

AbilityEventFilter abilityEventFilterFromJson(const boost::json::object& json, AbilityWindow window) {
  const bool damageWindow = window == AbilityWindow::onDamageDealt;
  AbilityEventFilter filter;
  // Read into a local first, because it may end up in either of two fields. With "cardType" naming
  // character and no "attackerType", a damage window yields attackerType character and cardType
  // any; any other window yields cardType character and attackerType any.
  const auto cardType = enumNamedOr(json, "cardType", AbilityEventCardType::any);
  filter.player = enumNamedOr(json, "player", AbilityEventPlayer::any);
  filter.affectedPlayer = enumNamedOr(json, "affectedPlayer", AbilityEventPlayer::any);
  filter.attackTargetType = enumNamedOr(json, "attackTargetType", AbilityEventCardType::any);
  filter.phase = enumNamedOr(json, "phase", AbilityEventPhase::any);
  filter.subject = enumNamedOr(json, "subject", AbilityEventSubject::any);
  filter.cause = detail::abilityEventCauseFromJson(nameAt(json, "cause"));
  filter.movement = detail::abilityEventMovementFromJson(nameAt(json, "movement"));
  // Older data put the attacker's card type of a damage window in "cardType".
  filter.attackerType = enumNamedOr(json, "attackerType", damageWindow ? cardType : AbilityEventCardType::any);
  // On a damage window the value of "cardType" never reaches this field, even when "attackerType"
  // was given as well.
  filter.cardType = damageWindow ? AbilityEventCardType::any : cardType;
  filter.typeIncludes = detail::immutable(detail::stringList(detail::member(json, "typeIncludes")));
  filter.minBaseCost = detail::optionalInteger(json, "minBaseCost");
  filter.minBasePower = detail::optionalInteger(json, "minBasePower");
  filter.playedUsingCharacterEffect = detail::optionalBoolean(json, "playedUsingCharacterEffect");
  filter.hasTrigger = detail::optionalBoolean(json, "hasTrigger");
  // The window is captured by value and handed down, so the older place of the attacker's type is
  // understood in nested alternatives as well.
  filter.anyOf = detail::immutable(detail::recordList(
      json, "anyOf", [window](const boost::json::object& item) { return abilityEventFilterFromJson(item, window); }));
  return filter;
}

boost::json::object customTimingToJson(const CustomTiming& timing) {
  // Room for all eight keys; eventKind is the only one written every time.
  boost::json::object json(8);
  json.emplace("eventKind", nameOf(timing.eventKind));
  putUnlessAny(json, "concerned", timing.concerned, AbilityTimingConcerned::any);
  putUnlessAny(json, "turnPlayer", timing.turnPlayer, AbilityTimingConcerned::any);
  putUnlessAny(json, "cardType", timing.cardType, AbilityEventCardType::any);
  putUnlessAny(json, "attackerType", timing.attackerType, AbilityEventCardType::any);
  putUnlessAny(json, "cause", timing.cause, AbilityEventCause::any);
  putUnlessAny(json, "movement", timing.movement, AbilityEventMovement::any);
  putUnlessAny(json, "phase", timing.phase, AbilityEventPhase::any);
  return json;
}

// The enum values are first read as optionals, because the rules below must tell a missing key
// from an explicit any. The defaults are filled in only after those rules.
CustomTiming customTimingFromJson(const boost::json::object& json) {
  const auto eventKind = detail::customTimingEventKindFromJson(nameAt(json, "eventKind"));
  const auto cardType = detail::nullableEnumByName<AbilityEventCardType>(detail::member(json, "cardType"), "cardType");
  const auto concerned =
      detail::nullableEnumByName<AbilityTimingConcerned>(detail::member(json, "concerned"), "concerned");
  const auto turnPlayer =
      detail::nullableEnumByName<AbilityTimingConcerned>(detail::member(json, "turnPlayer"), "turnPlayer");
  const auto attackerType =
      detail::nullableEnumByName<AbilityEventCardType>(detail::member(json, "attackerType"), "attackerType");
  const auto phase = detail::nullableEnumByName<AbilityEventPhase>(detail::member(json, "phase"), "phase");
  CustomTiming timing{.eventKind = eventKind};
  // A knock-out timing always concerns a character, so whatever "cardType" says is overridden for
  // it. For the other kinds a missing type means any.
  timing.cardType = eventKind == CustomTimingEventKind::characterKo ? AbilityEventCardType::character
                                                                    : cardType.value_or(AbilityEventCardType::any);
  // An explicit "attackerType" wins, even when it says any. Otherwise a damage timing borrows
  // "cardType": damageDealt with character gives attackerType character. Unlike in the event
  // filter, timing.cardType keeps its value too.
  if (attackerType) {
    timing.attackerType = *attackerType;
  } else if (eventKind == CustomTimingEventKind::damageDealt && cardType) {
    timing.attackerType = *cardType;
  }
  timing.concerned = concerned.value_or(AbilityTimingConcerned::any);
  timing.turnPlayer = turnPlayer.value_or(AbilityTimingConcerned::any);
  timing.phase = phase.value_or(AbilityEventPhase::any);
  timing.cause = detail::abilityEventCauseFromJson(nameAt(json, "cause"));
  timing.movement = detail::abilityEventMovementFromJson(nameAt(json, "movement"));
  return timing;
}

// Effect type, timings, window and filter come from the model's resolving methods, not from the
// stored fields. An ability read from sparse JSON may therefore be written back with more keys
// than it had.
boost::json::object abilityDefinitionToJson(const AbilityDefinition& ability) {
  const AbilityRuntimeTiming runtime = ability.runtimeTiming();
  boost::json::object json(12);
  json.emplace("key", ability.key);
  json.emplace("effectType", nameOf(ability.resolvedEffectType()));
  if (const auto activation = ability.resolvedActivationTiming()) json.emplace("activationTiming", nameOf(*activation));
  if (const auto custom = ability.resolvedCustomTiming()) json.emplace("customTiming", customTimingToJson(*custom));
  json.emplace("window", nameOf(runtime.window));
  // A default filter is left out, and the reader then leaves the ability's filter at its default.
  if (!runtime.eventFilter.isDefault()) {
    // Filter and window come from the same runtime timing. Writing the filter under another window
    // could put the attacker's type in a key the reader does not expect.
    json.emplace("eventFilter", abilityEventFilterToJson(runtime.eventFilter, runtime.window));
  }
  json.emplace("conditions", detail::objectArray(ability.conditions, &abilityConditionToJson));
  json.emplace("costs", detail::objectArray(ability.costs, &costDefinitionToJson));
  json.emplace("effects", detail::objectArray(ability.effects, &effectDefinitionToJson));
  json.emplace("optional", ability.optional);
  json.emplace("oncePerTurn", ability.oncePerTurn);
  // Left out for queued, which is what the reader assumes when the key is missing.
  if (ability.resolutionMode != AbilityResolutionMode::queued) {
    json.emplace("resolutionMode", nameOf(ability.resolutionMode));
  }
  return json;
}

AbilityDefinition abilityDefinitionFromJson(const boost::json::object& json) {
  // Read before anything else, since the event filter cannot be interpreted without it.
  const auto window = detail::abilityWindowFromJson(nameAt(json, "window"));
  // Looks at the raw cost objects for the older flag; the result is merged into the ability's own
  // flag below.
  const bool optionalByCost = anyCostSaysOptional(json);
  AbilityDefinition ability{.key = detail::requiredString(json, "key"), .window = window};
  ability.effectType = detail::nullableEnumByName<AbilityEffectType>(detail::member(json, "effectType"), "effectType");
  ability.activationTiming =
      detail::nullableEnumByName<ActivationTiming>(detail::member(json, "activationTiming"), "activationTiming");
  ability.customTiming = detail::optionalRecord(json, "customTiming", customTimingFromJson);
  if (const auto* filter = detail::stringMap(detail::member(json, "eventFilter"))) {
    ability.eventFilter = abilityEventFilterFromJson(*filter, window);
  }
  ability.conditions = detail::immutable(detail::recordList(json, "conditions", abilityConditionFromJson));
  ability.costs = detail::immutable(detail::recordList(json, "costs", costDefinitionFromJson));
  ability.effects = detail::immutable(detail::recordList(json, "effects", effectDefinitionFromJson));
  // Either place is enough: "optional": false together with one cost marked optional still gives
  // an optional ability.
  ability.optional = detail::booleanOr(json, "optional", false) || optionalByCost;
  ability.oncePerTurn = detail::booleanOr(json, "oncePerTurn", false);
  ability.resolutionMode = enumNamedOr(json, "resolutionMode", AbilityResolutionMode::queued);
  return ability;
}

}  // namespace zelk::protocol
