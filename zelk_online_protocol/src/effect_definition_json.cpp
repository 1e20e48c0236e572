/*
 * Converts one effect record to a flat JSON object and back. The writer and the reader walk the
 * same keys in the same sequence, and the reader also hands its key table to an ordered member
 * lookup, so table, writer and reader have to change together. Reading starts with the mandatory
 * type, fills a mutable set of fields with a stated value or a fallback for each later key, and
 * builds the finished effect at the end. Nested filters and conditions are passed to their own
 * converters, while the small helpers here deal with null values and older spellings.
 */
#include "effect_definition_json.h"

#include "condition_cost_json.h"
#include "definition_json_support.h"
#include "effect_filter_json.h"

#include <array>
#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::nameOf;

// The order is the one in which effectDefinitionFromJson asks for the keys and
// effectDefinitionToJson emits them. A new key goes into the same position in all three places.
// The size has to be raised with it: a size too small does not compile, but one too large compiles
// and leaves empty names at the end.
constexpr std::array<std::string_view, 57> effectKeys{
    "type", "target", "amount", "keyword", "filter", "selectionKey", "selectionMode", "asRested",
    "requiresDonSelection", "exactOrEmptySelection", "revealSelectedLookedCards", "selectedDestination",
    "remainingDestination", "resolutionStep", "powerDuration", "modifierKind", "modifierOperation", "modifierDuration",
    "modifierValueSource", "conditions", "reusePreviousSelection", "requiredSelectionKeys",
    "requiredSelectionCardTypes", "lookUpTo", "selectionAmount", "distinctCardNames", "choiceOptions", "lifeSelection",
    "choiceResolver", "replacementCauses", "replacementAction", "replacementMandatory", "replacementCostFilter",
    "scheduleTiming", "scheduleAction", "restrictionAction", "restrictionCause", "restrictionDuration",
    "restrictionSourceFilter", "boardMoveKind", "boardMoveLifeFaceUp", "cardStateAction", "cardStateSubject",
    "zoneMoveSource", "zoneMoveDestination", "zoneMoveFaceUp", "zoneMoveSourceFaceUpOnly", "zoneMoveCardType",
    "zoneMoveAmountMode", "playSource", "playCardType", "playAction", "donAction", "donPlayer", "donSourceState",
    "donDestinationState", "donAmountMode"};

// Null gives a default-constructed filter, so leaving out a filter and writing null mean the same.
// For any other value requiredMap supplies the object that the filter reader parses.
EffectFilter filterOf(const boost::json::value& value) {
  if (value.is_null()) return {};
  return effectFilterFromJson(detail::requiredMap(value));
}

// Null means the effect has no keyword, which matches the writer leaving the key out. A value of
// another kind, such as a number, is a type error and is not treated as absent.
std::optional<CardKeyword> keywordOf(const boost::json::value& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError("keyword", "a string");
  return detail::enumByName<CardKeyword>(value.get_string());
}

// Older effects kept one duration for the power change and the modifier.
EffectPowerDuration modifierDurationOf(const boost::json::value& value, const boost::json::value& powerDuration) {
  // The modifier's own value wins, and the power duration is used only when that is null. Both
  // operands are references to the same type, so no JSON value is copied. Because the choice is
  // made before the type check, a type error raised below names modifierDuration whichever value
  // was picked.
  const auto& stated = value.is_null() ? powerDuration : value;
  // With neither duration stated the result is turn, the same fallback effectDefinitionFromJson
  // gives powerDuration, so the two fields agree when both keys are absent.
  if (stated.is_null()) return EffectPowerDuration::turn;
  if (!stated.is_string()) detail::throwTypeError("modifierDuration", "a string");
  return detail::enumByName<EffectPowerDuration>(stated.get_string());
}

}  // namespace

namespace detail {

// The alias is resolved before the general lookup. It works in one direction only: an effect read
// under the older name holds playOrAddLifeFromZone, and effectDefinitionToJson then writes the
// name of that value, so the older spelling does not survive a read and write.
EffectType effectTypeFromJsonName(std::string_view name) {
  if (name == "playOrAddLifeFromHand") return EffectType::playOrAddLifeFromZone;
  return enumByName<EffectType>(name);
}

}  // namespace detail

// Both texts are written even when empty, because effectChoiceOptionFromJson requires both keys.
boost::json::object effectChoiceOptionToJson(const EffectChoiceOption& option) {
  boost::json::object json(2);
  json.emplace("id", option.id);
  json.emplace("label", option.label);
  return json;
}

// The id is fetched before the label, following the written order, so an option lacking both is
// reported for its id.
EffectChoiceOption effectChoiceOptionFromJson(const boost::json::object& json) {
  auto id = detail::requiredString(json, "id");
  return EffectChoiceOption{.id = std::move(id), .label = detail::requiredString(json, "label")};
}

// Boost.JSON objects keep insertion order, so the sequence of emplace calls is the key order of
// the output. Fields that equal their defaults are written too, which means a reader need not know
// the fallbacks in effectDefinitionFromJson to understand an effect written here.
boost::json::object effectDefinitionToJson(const EffectDefinition& effect) {
  // The capacity is reserved up front. At most 57 keys are added, 56 of them unconditionally, so
  // the object does not have to grow while it is filled.
  boost::json::object json(58);
  json.emplace("type", nameOf(effect.type));
  json.emplace("target", nameOf(effect.target));
  json.emplace("amount", effect.amount);
  // The optional must be tested before it is dereferenced. The missing key comes back as an empty
  // optional through keywordOf.
  if (effect.keyword) json.emplace("keyword", nameOf(*effect.keyword));
  json.emplace("filter", effectFilterToJson(effect.filter));
  json.emplace("selectionKey", effect.selectionKey);
  json.emplace("selectionMode", nameOf(effect.selectionMode));
  json.emplace("asRested", effect.asRested);
  json.emplace("requiresDonSelection", effect.requiresDonSelection);
  json.emplace("exactOrEmptySelection", effect.exactOrEmptySelection);
  json.emplace("revealSelectedLookedCards", effect.revealSelectedLookedCards);
  json.emplace("selectedDestination", nameOf(effect.selectedDestination));
  json.emplace("remainingDestination", nameOf(effect.remainingDestination));
  json.emplace("resolutionStep", effect.resolutionStep);
  json.emplace("powerDuration", nameOf(effect.powerDuration));
  json.emplace("modifierKind", nameOf(effect.modifierKind));
  json.emplace("modifierOperation", nameOf(effect.modifierOperation));
  json.emplace("modifierDuration", nameOf(effect.modifierDuration));
  json.emplace("modifierValueSource", nameOf(effect.modifierValueSource));
  // The converter is passed as a function pointer and supplies the JSON object for a condition;
  // choiceOptions below works the same way with effectChoiceOptionToJson.
  json.emplace("conditions", detail::objectArray(effect.conditions, &abilityConditionToJson));
  json.emplace("reusePreviousSelection", effect.reusePreviousSelection);
  json.emplace("requiredSelectionKeys", detail::textArray(effect.requiredSelectionKeys));
  json.emplace("requiredSelectionCardTypes", detail::nameArray(effect.requiredSelectionCardTypes));
  json.emplace("lookUpTo", effect.lookUpTo);
  json.emplace("selectionAmount", effect.selectionAmount);
  json.emplace("distinctCardNames", effect.distinctCardNames);
  json.emplace("choiceOptions", detail::objectArray(effect.choiceOptions, &effectChoiceOptionToJson));
  json.emplace("lifeSelection", nameOf(effect.lifeSelection));
  json.emplace("choiceResolver", nameOf(effect.choiceResolver));
  json.emplace("replacementCauses", detail::nameArray(effect.replacementCauses));
  json.emplace("replacementAction", nameOf(effect.replacementAction));
  json.emplace("replacementMandatory", effect.replacementMandatory);
  json.emplace("replacementCostFilter", effectFilterToJson(effect.replacementCostFilter));
  json.emplace("scheduleTiming", nameOf(effect.scheduleTiming));
  json.emplace("scheduleAction", nameOf(effect.scheduleAction));
  json.emplace("restrictionAction", nameOf(effect.restrictionAction));
  json.emplace("restrictionCause", nameOf(effect.restrictionCause));
  json.emplace("restrictionDuration", nameOf(effect.restrictionDuration));
  json.emplace("restrictionSourceFilter", effectFilterToJson(effect.restrictionSourceFilter));
  json.emplace("boardMoveKind", nameOf(effect.boardMoveKind));
  json.emplace("boardMoveLifeFaceUp", effect.boardMoveLifeFaceUp);
  json.emplace("cardStateAction", nameOf(effect.cardStateAction));
  json.emplace("cardStateSubject", nameOf(effect.cardStateSubject));
  json.emplace("zoneMoveSource", nameOf(effect.zoneMoveSource));
  json.emplace("zoneMoveDestination", nameOf(effect.zoneMoveDestination));
  json.emplace("zoneMoveFaceUp", effect.zoneMoveFaceUp);
  json.emplace("zoneMoveSourceFaceUpOnly", effect.zoneMoveSourceFaceUpOnly);
  json.emplace("zoneMoveCardType", nameOf(effect.zoneMoveCardType));
  json.emplace("zoneMoveAmountMode", nameOf(effect.zoneMoveAmountMode));
  json.emplace("playSource", nameOf(effect.playSource));
  json.emplace("playCardType", nameOf(effect.playCardType));
  json.emplace("playAction", nameOf(effect.playAction));
  json.emplace("donAction", nameOf(effect.donAction));
  json.emplace("donPlayer", nameOf(effect.donPlayer));
  json.emplace("donSourceState", nameOf(effect.donSourceState));
  json.emplace("donDestinationState", nameOf(effect.donDestinationState));
  json.emplace("donAmountMode", nameOf(effect.donAmountMode));
  return json;
}

// Only type has no fallback. The fallbacks below are part of the format: changing one changes the
// meaning of stored effects that omit that key, even though newly written effects state nearly
// everything.
EffectDefinition effectDefinitionFromJson(const boost::json::object& json) {
  // The lookups below follow effectKeys from first to last. Moving an assignment changes which bad
  // key is reported first, so keep the calls in table order even where the fields are independent.
  detail::OrderedMembers at(json, effectKeys);
  // The fallback also selects the enum: its type is deduced from the argument, so name("target",
  // EffectTarget::none) parses an EffectTarget. Passing a value of the wrong enum would parse
  // against the wrong set of names.
  const auto name = [&at](std::string_view key, auto fallback) { return detail::enumOf(at(key), key, fallback); };
  const auto flag = [&at](std::string_view key, bool fallback) { return detail::booleanOf(at(key), key, fallback); };
  const auto number = [&at](std::string_view key, std::int64_t fallback) {
    return detail::integerOf(at(key), key, fallback);
  };
  // A missing type ends up here as well, since null is not a string, and is reported as a type
  // error.
  const auto& typeValue = at("type");
  if (!typeValue.is_string()) detail::throwTypeError("type", "a string");
  // The type goes through effectTypeFromJsonName and not the name helper, because only that
  // function accepts the older spelling.
  EffectDefinitionFields fields{.type = detail::effectTypeFromJsonName(typeValue.get_string())};
  fields.target = name("target", EffectTarget::none);
  fields.amount = number("amount", 0);
  fields.keyword = keywordOf(at("keyword"));
  fields.filter = filterOf(at("filter"));
  // An effect that states no selection key uses "target". Effects that omit the key depend on this
  // exact word, so it cannot be renamed without changing them.
  fields.selectionKey = detail::optionalStringOf(at("selectionKey"), "selectionKey").value_or("target");
  fields.selectionMode = name("selectionMode", EffectSelectionMode::exact);
  fields.asRested = flag("asRested", false);
  fields.requiresDonSelection = flag("requiresDonSelection", false);
  fields.exactOrEmptySelection = flag("exactOrEmptySelection", false);
  // This is the one flag that falls back to true; an effect that must not reveal the cards has to
  // say false explicitly.
  fields.revealSelectedLookedCards = flag("revealSelectedLookedCards", true);
  fields.selectedDestination = name("selectedDestination", EffectCardDestination::none);
  fields.remainingDestination = name("remainingDestination", EffectCardDestination::none);
  fields.resolutionStep = number("resolutionStep", 0);
  // The raw value is kept because modifierDuration, three keys later, may need it as its fallback.
  // Asking for powerDuration again at that point would break the key order.
  const auto& powerDuration = at("powerDuration");
  fields.powerDuration = detail::enumOf(powerDuration, "powerDuration", EffectPowerDuration::turn);
  fields.modifierKind = name("modifierKind", EffectModifierKind::none);
  fields.modifierOperation = name("modifierOperation", EffectModifierOperation::none);
  fields.modifierDuration = modifierDurationOf(at("modifierDuration"), powerDuration);
  fields.modifierValueSource = name("modifierValueSource", EffectModifierValueSource::fixed);
  // The list elements are parsed by abilityConditionFromJson, and the result is turned into the
  // immutable list the record stores.
  fields.conditions = detail::immutable(detail::recordListOf(at("conditions"), "conditions", abilityConditionFromJson));
  fields.reusePreviousSelection = flag("reusePreviousSelection", false);
  fields.requiredSelectionKeys = detail::immutable(detail::stringList(at("requiredSelectionKeys")));
  fields.requiredSelectionCardTypes = detail::immutable(detail::enumList<CardType>(at("requiredSelectionCardTypes")));
  fields.lookUpTo = flag("lookUpTo", false);
  // The fallback is 1, unlike amount and resolutionStep, which fall back to 0: an effect that says
  // nothing selects one card, not none.
  fields.selectionAmount = number("selectionAmount", 1);
  fields.distinctCardNames = flag("distinctCardNames", false);
  fields.choiceOptions =
      detail::immutable(detail::recordListOf(at("choiceOptions"), "choiceOptions", effectChoiceOptionFromJson));
  fields.lifeSelection = name("lifeSelection", LifeSelection::any);
  // The trailing underscore is there because auto is a reserved word in C++.
  fields.choiceResolver = name("choiceResolver", EffectChoiceResolver::auto_);
  fields.replacementCauses = detail::immutable(detail::enumList<EffectReplacementCause>(at("replacementCauses")));
  fields.replacementAction = name("replacementAction", EffectReplacementAction::none);
  fields.replacementMandatory = flag("replacementMandatory", false);
  fields.replacementCostFilter = filterOf(at("replacementCostFilter"));
  fields.scheduleTiming = name("scheduleTiming", EffectScheduleTiming::none);
  fields.scheduleAction = name("scheduleAction", EffectScheduleAction::none);
  fields.restrictionAction = name("restrictionAction", EffectRestrictionAction::none);
  fields.restrictionCause = name("restrictionCause", EffectRestrictionCause::none);
  fields.restrictionDuration = name("restrictionDuration", EffectRestrictionDuration::none);
  fields.restrictionSourceFilter = filterOf(at("restrictionSourceFilter"));
  fields.boardMoveKind = name("boardMoveKind", EffectBoardMoveKind::none);
  fields.boardMoveLifeFaceUp = flag("boardMoveLifeFaceUp", false);
  fields.cardStateAction = name("cardStateAction", EffectCardStateAction::none);
  fields.cardStateSubject = name("cardStateSubject", EffectCardStateSubject::none);
  fields.zoneMoveSource = name("zoneMoveSource", EffectZoneMoveSource::none);
  fields.zoneMoveDestination = name("zoneMoveDestination", EffectZoneMoveDestination::none);
  fields.zoneMoveFaceUp = flag("zoneMoveFaceUp", false);
  fields.zoneMoveSourceFaceUpOnly = flag("zoneMoveSourceFaceUpOnly", false);
  fields.zoneMoveCardType = name("zoneMoveCardType", EffectZoneMoveCardType::any);
  fields.zoneMoveAmountMode = name("zoneMoveAmountMode", EffectZoneMoveAmountMode::fixed);
  fields.playSource = name("playSource", EffectPlaySource::none);
  fields.playCardType = name("playCardType", EffectPlayCardType::none);
  fields.playAction = name("playAction", EffectPlayAction::none);
  fields.donAction = name("donAction", EffectDonAction::none);
  fields.donPlayer = name("donPlayer", EffectDonPlayer::owner);
  fields.donSourceState = name("donSourceState", EffectDonState::any);
  fields.donDestinationState = name("donDestinationState", EffectDonState::any);
  fields.donAmountMode = name("donAmountMode", EffectDonAmountMode::fixed);
  // The effect is constructed only after the last key has been read, so an exception thrown on the
  // way leaves no half-filled EffectDefinition behind.
  return EffectDefinition(fields);
}

}  // namespace zelk::protocol
