#include "effect_filter_json.h"

#include "definition_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

using engine::CardKeyword;
using engine::CardType;
using engine::EffectFilter;

void putBound(boost::json::object& json, std::string_view key, const std::optional<std::int64_t>& bound) {
  if (bound) json.emplace(key, *bound);
}

engine::ImmutableList<std::string> texts(const boost::json::object& json, std::string_view key) {
  return detail::immutable(detail::stringList(detail::member(json, key)));
}

engine::OrderedMap<CardType, std::int64_t> costsByCardType(const boost::json::object& json) {
  const auto& value = detail::member(json, "maxCostByCardType");
  if (value.is_null()) return {};
  if (!value.is_object()) detail::throwTypeError("maxCostByCardType", "an object");
  std::vector<std::pair<CardType, std::int64_t>> entries;
  entries.reserve(value.get_object().size());
  for (const auto& entry : value.get_object()) {
    const auto type = detail::enumByName<CardType>(entry.key());
    if (!entry.value().is_number()) detail::throwTypeError("maxCostByCardType", "a number");
    entries.emplace_back(type, detail::integerFromNumber(entry.value(), "maxCostByCardType"));
  }
  return engine::OrderedMap<CardType, std::int64_t>(std::move(entries));
}

}  // namespace

boost::json::object effectFilterToJson(const EffectFilter& filter) {
  boost::json::object json(24 + (filter.anyOf.empty() ? 0 : 1));
  json.emplace("cardTypes", detail::nameArray(filter.cardTypes));
  json.emplace("colors", detail::textArray(filter.colors));
  json.emplace("types", detail::textArray(filter.types));
  json.emplace("typeIncludes", detail::textArray(filter.typeIncludes));
  json.emplace("attributes", detail::textArray(filter.attributes));
  json.emplace("excludedAttributes", detail::textArray(filter.excludedAttributes));
  json.emplace("keywords", detail::nameArray(filter.keywords));
  json.emplace("names", detail::textArray(filter.names));
  json.emplace("exactNames", detail::textArray(filter.exactNames));
  json.emplace("excludedNames", detail::textArray(filter.excludedNames));
  json.emplace("excludedSelectionKeys", detail::textArray(filter.excludedSelectionKeys));
  putBound(json, "minCost", filter.minCost);
  putBound(json, "maxCost", filter.maxCost);
  putBound(json, "minBaseCost", filter.minBaseCost);
  putBound(json, "maxBaseCost", filter.maxBaseCost);
  if (!filter.maxCostByCardType.empty()) {
    boost::json::object costs;
    for (const auto& [type, cost] : filter.maxCostByCardType) costs.emplace(detail::nameOf(type), cost);
    json.emplace("maxCostByCardType", std::move(costs));
  }
  putBound(json, "minPower", filter.minPower);
  putBound(json, "maxPower", filter.maxPower);
  putBound(json, "maxTotalPower", filter.maxTotalPower);
  putBound(json, "minBasePower", filter.minBasePower);
  putBound(json, "maxBasePower", filter.maxBasePower);
  json.emplace("maxCostByTotalLife", filter.maxCostByTotalLife);
  json.emplace("maxCostByOwnLife", filter.maxCostByOwnLife);
  json.emplace("maxCostByOpponentLife", filter.maxCostByOpponentLife);
  json.emplace("maxCostByOwnDon", filter.maxCostByOwnDon);
  json.emplace("maxCostByOpponentDon", filter.maxCostByOpponentDon);
  json.emplace("restedOnly", filter.restedOnly);
  json.emplace("activeOnly", filter.activeOnly);
  json.emplace("noBaseEffect", filter.noBaseEffect);
  json.emplace("hasTrigger", filter.hasTrigger);
  json.emplace("costAppliesToCharactersOnly", filter.costAppliesToCharactersOnly);
  if (filter.differentColorThanSelectionKey) {
    json.emplace("differentColorThanSelectionKey", *filter.differentColorThanSelectionKey);
  }
  json.emplace("excludeSource", filter.excludeSource);
  if (!filter.anyOf.empty()) {
    boost::json::array alternatives;
    alternatives.reserve(filter.anyOf.size());
    for (const auto& alternative : filter.anyOf) alternatives.emplace_back(effectFilterToJson(alternative));
    json.emplace("anyOf", std::move(alternatives));
  }
  return json;
}

EffectFilter effectFilterFromJson(const boost::json::object& json) {
  using detail::booleanOr;
  using detail::optionalInteger;
  return EffectFilter{
      .cardTypes = detail::immutable(detail::enumList<CardType>(detail::member(json, "cardTypes"))),
      .colors = texts(json, "colors"),
      .types = texts(json, "types"),
      .typeIncludes = texts(json, "typeIncludes"),
      .attributes = texts(json, "attributes"),
      .excludedAttributes = texts(json, "excludedAttributes"),
      .keywords = detail::immutable(detail::enumList<CardKeyword>(detail::member(json, "keywords"))),
      .names = texts(json, "names"),
      .exactNames = texts(json, "exactNames"),
      .excludedNames = texts(json, "excludedNames"),
      .excludedSelectionKeys = texts(json, "excludedSelectionKeys"),
      .minCost = optionalInteger(json, "minCost"),
      .maxCost = optionalInteger(json, "maxCost"),
      .minBaseCost = optionalInteger(json, "minBaseCost"),
      .maxBaseCost = optionalInteger(json, "maxBaseCost"),
      .maxCostByCardType = costsByCardType(json),
      .minPower = optionalInteger(json, "minPower"),
      .maxPower = optionalInteger(json, "maxPower"),
      .maxTotalPower = optionalInteger(json, "maxTotalPower"),
      .minBasePower = optionalInteger(json, "minBasePower"),
      .maxBasePower = optionalInteger(json, "maxBasePower"),
      .maxCostByTotalLife = booleanOr(json, "maxCostByTotalLife", false),
      .maxCostByOwnLife = booleanOr(json, "maxCostByOwnLife", false),
      .maxCostByOpponentLife = booleanOr(json, "maxCostByOpponentLife", false),
      .maxCostByOwnDon = booleanOr(json, "maxCostByOwnDon", false),
      .maxCostByOpponentDon = booleanOr(json, "maxCostByOpponentDon", false),
      .restedOnly = booleanOr(json, "restedOnly", false),
      .activeOnly = booleanOr(json, "activeOnly", false),
      .noBaseEffect = booleanOr(json, "noBaseEffect", false),
      .hasTrigger = booleanOr(json, "hasTrigger", false),
      .costAppliesToCharactersOnly = booleanOr(json, "costAppliesToCharactersOnly", false),
      .differentColorThanSelectionKey = detail::optionalString(json, "differentColorThanSelectionKey"),
      .excludeSource = booleanOr(json, "excludeSource", false),
      .anyOf = detail::immutable(detail::recordList(json, "anyOf", effectFilterFromJson)),
  };
}

}  // namespace zelk::protocol
