/*
 * Converts a card filter to a JSON object and back. Lists and flags are written unconditionally,
 * while optional bounds and other optional parts appear only when set, and the reader turns their
 * absence back into unset values. A filter can hold alternative filters, so both directions call
 * themselves for the nested list. The key table, the writer and the reader share one key order and
 * have to be changed together.
 */
#include "effect_filter_json.h"

#include "definition_json_support.h"

#include <array>
#include <string_view>
#include <utility>

namespace zelk::protocol {
namespace {

using engine::CardKeyword;
using engine::CardType;
using engine::EffectFilter;

// The test is on whether a bound exists, not on its value, so a bound of 0 is written and stays
// distinct from no bound at all.
void putBound(boost::json::object& json, std::string_view key, const std::optional<std::int64_t>& bound) {
  if (bound) json.emplace(key, *bound);
}

// Lists the keys in the order effectFilterFromJson requests them, including those the writer may
// leave out. A new key needs the same place here, in the writer and in the reader, and the array
// size has to grow with it.
constexpr std::array<std::string_view, 34> filterKeys{
    "cardTypes", "colors", "types", "typeIncludes", "attributes", "excludedAttributes", "keywords", "names",
    "exactNames", "excludedNames", "excludedSelectionKeys", "minCost", "maxCost", "minBaseCost", "maxBaseCost",
    "maxCostByCardType", "minPower", "maxPower", "maxTotalPower", "minBasePower", "maxBasePower", "maxCostByTotalLife",
    "maxCostByOwnLife", "maxCostByOpponentLife", "maxCostByOwnDon", "maxCostByOpponentDon", "restedOnly", "activeOnly",
    "noBaseEffect", "hasTrigger", "costAppliesToCharactersOnly", "differentColorThanSelectionKey", "excludeSource",
    "anyOf"};

// Reads the per-type cost limits into an ordered map, keeping the order of the JSON object. Null
// gives an empty map, which is the state the writer expresses by omitting the key.
engine::OrderedMap<CardType, std::int64_t> costsByCardType(const boost::json::value& value) {
  if (value.is_null()) return {};
  if (!value.is_object()) detail::throwTypeError("maxCostByCardType", "an object");
  std::vector<std::pair<CardType, std::int64_t>> entries;
  entries.reserve(value.get_object().size());
  for (const auto& entry : value.get_object()) {
    // The card type name is resolved before its cost is checked, so an entry wrong in both
    // respects fails on the name. Type errors name the outer key maxCostByCardType, not the entry.
    const auto type = detail::enumByName<CardType>(entry.key());
    if (!entry.value().is_number()) detail::throwTypeError("maxCostByCardType", "a number");
    entries.emplace_back(type, detail::integerFromNumber(entry.value(), "maxCostByCardType"));
  }
  return engine::OrderedMap<CardType, std::int64_t>(std::move(entries));
}

}  // namespace

// Recursion through anyOf ends at filters that have no alternatives, since those write no anyOf
// key.
boost::json::object effectFilterToJson(const EffectFilter& filter) {
  // This is a starting capacity, not a limit. There are 22 unconditional keys and up to 12
  // conditional ones, so a filter with more than two conditional keys besides anyOf makes the
  // object grow.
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
  // An empty map is left out, which reads back as the same empty map through costsByCardType. The
  // entries are written in the map's own iteration order.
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
  // Presence alone decides here, so a key that is set is written whatever text it holds.
  if (filter.differentColorThanSelectionKey) {
    json.emplace("differentColorThanSelectionKey", *filter.differentColorThanSelectionKey);
  }
  json.emplace("excludeSource", filter.excludeSource);
  if (!filter.anyOf.empty()) {
    json.emplace("anyOf", detail::objectArray(filter.anyOf, &effectFilterToJson));
  }
  return json;
}

// Starts from an empty filter and overwrites its members one key at a time in filterKeys order. An
// empty JSON object therefore gives a filter without restrictions from any key.
EffectFilter effectFilterFromJson(const boost::json::object& json) {
  detail::OrderedMembers at(json, filterKeys);
  // The three helpers capture the lookup by reference and so share its state; they must be called
  // in key order just like the direct calls to at.
  const auto texts = [&at](std::string_view key) { return detail::immutable(detail::stringList(at(key))); };
  const auto bound = [&at](std::string_view key) { return detail::optionalIntegerOf(at(key), key); };
  // The fallback is fixed to false, so a new flag whose absence should mean true cannot use this
  // helper.
  const auto flag = [&at](std::string_view key) { return detail::booleanOf(at(key), key, false); };
  EffectFilter filter;
  filter.cardTypes = detail::immutable(detail::enumList<CardType>(at("cardTypes")));
  filter.colors = texts("colors");
  filter.types = texts("types");
  filter.typeIncludes = texts("typeIncludes");
  filter.attributes = texts("attributes");
  filter.excludedAttributes = texts("excludedAttributes");
  filter.keywords = detail::immutable(detail::enumList<CardKeyword>(at("keywords")));
  filter.names = texts("names");
  filter.exactNames = texts("exactNames");
  filter.excludedNames = texts("excludedNames");
  filter.excludedSelectionKeys = texts("excludedSelectionKeys");
  filter.minCost = bound("minCost");
  filter.maxCost = bound("maxCost");
  filter.minBaseCost = bound("minBaseCost");
  filter.maxBaseCost = bound("maxBaseCost");
  filter.maxCostByCardType = costsByCardType(at("maxCostByCardType"));
  filter.minPower = bound("minPower");
  filter.maxPower = bound("maxPower");
  filter.maxTotalPower = bound("maxTotalPower");
  filter.minBasePower = bound("minBasePower");
  filter.maxBasePower = bound("maxBasePower");
  filter.maxCostByTotalLife = flag("maxCostByTotalLife");
  filter.maxCostByOwnLife = flag("maxCostByOwnLife");
  filter.maxCostByOpponentLife = flag("maxCostByOpponentLife");
  filter.maxCostByOwnDon = flag("maxCostByOwnDon");
  filter.maxCostByOpponentDon = flag("maxCostByOpponentDon");
  filter.restedOnly = flag("restedOnly");
  filter.activeOnly = flag("activeOnly");
  filter.noBaseEffect = flag("noBaseEffect");
  filter.hasTrigger = flag("hasTrigger");
  filter.costAppliesToCharactersOnly = flag("costAppliesToCharactersOnly");
  filter.differentColorThanSelectionKey =
      detail::optionalStringOf(at("differentColorThanSelectionKey"), "differentColorThanSelectionKey");
  filter.excludeSource = flag("excludeSource");
  // Each alternative is parsed by this same function and may carry its own anyOf. The key comes
  // last, so the filter's own keys are read before those of its alternatives.
  filter.anyOf = detail::immutable(detail::recordListOf(at("anyOf"), "anyOf", effectFilterFromJson));
  return filter;
}

}  // namespace zelk::protocol
