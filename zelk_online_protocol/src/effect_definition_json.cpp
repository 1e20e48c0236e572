#include "effect_definition_json.h"

#include "condition_cost_json.h"
#include "definition_json_support.h"
#include "effect_filter_json.h"

#include <utility>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::booleanOr;
using detail::enumNamedOr;
using detail::integerOr;
using detail::nameOf;

EffectFilter filterAt(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return {};
  return effectFilterFromJson(detail::requiredMap(value));
}

std::optional<CardKeyword> keywordAt(const boost::json::object& json) {
  const auto& value = detail::member(json, "keyword");
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError("keyword", "a string");
  return detail::enumByName<CardKeyword>(value.get_string());
}

// Older effects kept one duration for the power change and the modifier.
EffectPowerDuration modifierDurationAt(const boost::json::object& json) {
  const auto& value = detail::member(json, "modifierDuration");
  const auto& stated = value.is_null() ? detail::member(json, "powerDuration") : value;
  if (stated.is_null()) return EffectPowerDuration::turn;
  if (!stated.is_string()) detail::throwTypeError("modifierDuration", "a string");
  return detail::enumByName<EffectPowerDuration>(stated.get_string());
}

template <typename T>
boost::json::array objectArray(const ImmutableList<T>& items, boost::json::object (*write)(const T&)) {
  boost::json::array array;
  array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(write(item));
  return array;
}

}  // namespace

namespace detail {

EffectType effectTypeFromJsonName(std::string_view name) {
  if (name == "playOrAddLifeFromHand") return EffectType::playOrAddLifeFromZone;
  return enumByName<EffectType>(name);
}

}  // namespace detail

boost::json::object effectChoiceOptionToJson(const EffectChoiceOption& option) {
  boost::json::object json(2);
  json.emplace("id", option.id);
  json.emplace("label", option.label);
  return json;
}

EffectChoiceOption effectChoiceOptionFromJson(const boost::json::object& json) {
  auto id = detail::requiredString(json, "id");
  return EffectChoiceOption{.id = std::move(id), .label = detail::requiredString(json, "label")};
}

boost::json::object effectDefinitionToJson(const EffectDefinition& effect) {
  boost::json::object json(58);
  json.emplace("type", nameOf(effect.type));
  json.emplace("target", nameOf(effect.target));
  json.emplace("amount", effect.amount);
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
  json.emplace("conditions", objectArray(effect.conditions, &abilityConditionToJson));
  json.emplace("reusePreviousSelection", effect.reusePreviousSelection);
  json.emplace("requiredSelectionKeys", detail::textArray(effect.requiredSelectionKeys));
  json.emplace("requiredSelectionCardTypes", detail::nameArray(effect.requiredSelectionCardTypes));
  json.emplace("lookUpTo", effect.lookUpTo);
  json.emplace("selectionAmount", effect.selectionAmount);
  json.emplace("distinctCardNames", effect.distinctCardNames);
  json.emplace("choiceOptions", objectArray(effect.choiceOptions, &effectChoiceOptionToJson));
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

EffectDefinition effectDefinitionFromJson(const boost::json::object& json) {
  const auto& typeValue = detail::member(json, "type");
  if (!typeValue.is_string()) detail::throwTypeError("type", "a string");
  EffectDefinitionFields fields{.type = detail::effectTypeFromJsonName(typeValue.get_string())};
  fields.target = enumNamedOr(json, "target", EffectTarget::none);
  fields.amount = integerOr(json, "amount", 0);
  fields.keyword = keywordAt(json);
  fields.filter = filterAt(json, "filter");
  fields.selectionKey = detail::stringOr(json, "selectionKey", "target");
  fields.selectionMode = enumNamedOr(json, "selectionMode", EffectSelectionMode::exact);
  fields.asRested = booleanOr(json, "asRested", false);
  fields.requiresDonSelection = booleanOr(json, "requiresDonSelection", false);
  fields.exactOrEmptySelection = booleanOr(json, "exactOrEmptySelection", false);
  fields.revealSelectedLookedCards = booleanOr(json, "revealSelectedLookedCards", true);
  fields.selectedDestination = enumNamedOr(json, "selectedDestination", EffectCardDestination::none);
  fields.remainingDestination = enumNamedOr(json, "remainingDestination", EffectCardDestination::none);
  fields.resolutionStep = integerOr(json, "resolutionStep", 0);
  fields.powerDuration = enumNamedOr(json, "powerDuration", EffectPowerDuration::turn);
  fields.modifierKind = enumNamedOr(json, "modifierKind", EffectModifierKind::none);
  fields.modifierOperation = enumNamedOr(json, "modifierOperation", EffectModifierOperation::none);
  fields.modifierDuration = modifierDurationAt(json);
  fields.modifierValueSource = enumNamedOr(json, "modifierValueSource", EffectModifierValueSource::fixed);
  fields.conditions = detail::immutable(detail::recordList(json, "conditions", abilityConditionFromJson));
  fields.reusePreviousSelection = booleanOr(json, "reusePreviousSelection", false);
  fields.requiredSelectionKeys = detail::immutable(detail::stringList(detail::member(json, "requiredSelectionKeys")));
  fields.requiredSelectionCardTypes =
      detail::immutable(detail::enumList<CardType>(detail::member(json, "requiredSelectionCardTypes")));
  fields.lookUpTo = booleanOr(json, "lookUpTo", false);
  fields.selectionAmount = integerOr(json, "selectionAmount", 1);
  fields.distinctCardNames = booleanOr(json, "distinctCardNames", false);
  fields.choiceOptions = detail::immutable(detail::recordList(json, "choiceOptions", effectChoiceOptionFromJson));
  fields.lifeSelection = enumNamedOr(json, "lifeSelection", LifeSelection::any);
  fields.choiceResolver = enumNamedOr(json, "choiceResolver", EffectChoiceResolver::auto_);
  fields.replacementCauses =
      detail::immutable(detail::enumList<EffectReplacementCause>(detail::member(json, "replacementCauses")));
  fields.replacementAction = enumNamedOr(json, "replacementAction", EffectReplacementAction::none);
  fields.replacementMandatory = booleanOr(json, "replacementMandatory", false);
  fields.replacementCostFilter = filterAt(json, "replacementCostFilter");
  fields.scheduleTiming = enumNamedOr(json, "scheduleTiming", EffectScheduleTiming::none);
  fields.scheduleAction = enumNamedOr(json, "scheduleAction", EffectScheduleAction::none);
  fields.restrictionAction = enumNamedOr(json, "restrictionAction", EffectRestrictionAction::none);
  fields.restrictionCause = enumNamedOr(json, "restrictionCause", EffectRestrictionCause::none);
  fields.restrictionDuration = enumNamedOr(json, "restrictionDuration", EffectRestrictionDuration::none);
  fields.restrictionSourceFilter = filterAt(json, "restrictionSourceFilter");
  fields.boardMoveKind = enumNamedOr(json, "boardMoveKind", EffectBoardMoveKind::none);
  fields.boardMoveLifeFaceUp = booleanOr(json, "boardMoveLifeFaceUp", false);
  fields.cardStateAction = enumNamedOr(json, "cardStateAction", EffectCardStateAction::none);
  fields.cardStateSubject = enumNamedOr(json, "cardStateSubject", EffectCardStateSubject::none);
  fields.zoneMoveSource = enumNamedOr(json, "zoneMoveSource", EffectZoneMoveSource::none);
  fields.zoneMoveDestination = enumNamedOr(json, "zoneMoveDestination", EffectZoneMoveDestination::none);
  fields.zoneMoveFaceUp = booleanOr(json, "zoneMoveFaceUp", false);
  fields.zoneMoveSourceFaceUpOnly = booleanOr(json, "zoneMoveSourceFaceUpOnly", false);
  fields.zoneMoveCardType = enumNamedOr(json, "zoneMoveCardType", EffectZoneMoveCardType::any);
  fields.zoneMoveAmountMode = enumNamedOr(json, "zoneMoveAmountMode", EffectZoneMoveAmountMode::fixed);
  fields.playSource = enumNamedOr(json, "playSource", EffectPlaySource::none);
  fields.playCardType = enumNamedOr(json, "playCardType", EffectPlayCardType::none);
  fields.playAction = enumNamedOr(json, "playAction", EffectPlayAction::none);
  fields.donAction = enumNamedOr(json, "donAction", EffectDonAction::none);
  fields.donPlayer = enumNamedOr(json, "donPlayer", EffectDonPlayer::owner);
  fields.donSourceState = enumNamedOr(json, "donSourceState", EffectDonState::any);
  fields.donDestinationState = enumNamedOr(json, "donDestinationState", EffectDonState::any);
  fields.donAmountMode = enumNamedOr(json, "donAmountMode", EffectDonAmountMode::fixed);
  return EffectDefinition(fields);
}

}  // namespace zelk::protocol
