#include "condition_cost_json.h"

#include "definition_json_support.h"
#include "effect_filter_json.h"

#include "engine_errors.h"

#include <utility>

namespace zelk::protocol {
namespace {

using engine::AbilityCondition;
using engine::CostDefinition;

bool givesString(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return false;
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return true;
}

template <typename E>
E requiredName(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return detail::enumByName<E>(value.get_string());
}

}  // namespace

boost::json::object abilityConditionToJson(const AbilityCondition& condition) {
  boost::json::object json(5);
  json.emplace("kind", detail::nameOf(condition.kind()));
  json.emplace("target", detail::nameOf(condition.target()));
  json.emplace("check", detail::nameOf(condition.check()));
  json.emplace("amount", condition.amount);
  if (condition.value) json.emplace("value", *condition.value);
  return json;
}

AbilityCondition abilityConditionFromJson(const boost::json::object& json) {
  const auto amount = detail::integerOr(json, "amount", 0);
  auto value = detail::optionalString(json, "value");
  if (givesString(json, "type") && detail::member(json, "kind").is_null()) {
    return AbilityCondition{
        .type = detail::enumByName<engine::AbilityConditionType>(json.at("type").get_string()),
        .amount = amount,
        .value = std::move(value),
    };
  }
  const auto kind = requiredName<engine::AbilityConditionKind>(json, "kind");
  const auto target = requiredName<engine::AbilityConditionTarget>(json, "target");
  const auto check = requiredName<engine::AbilityConditionCheck>(json, "check");
  return AbilityCondition{
      .declaredKind = kind,
      .declaredTarget = target,
      .declaredCheck = check,
      .amount = amount,
      .value = std::move(value),
  };
}

boost::json::object costDefinitionToJson(const CostDefinition& cost) {
  boost::json::object json(6);
  json.emplace("action", detail::nameOf(cost.action));
  json.emplace("subject", detail::nameOf(cost.subject));
  json.emplace("amount", cost.amount);
  if (cost.minAmount) json.emplace("minAmount", *cost.minAmount);
  json.emplace("filter", effectFilterToJson(cost.filter));
  json.emplace("lifeSelection", detail::nameOf(cost.lifeSelection));
  return json;
}

CostDefinition costDefinitionFromJson(const boost::json::object& json) {
  const auto amount = detail::integerOr(json, "amount", 1);
  const auto minAmount = detail::optionalInteger(json, "minAmount");
  const auto& filterValue = detail::member(json, "filter");
  auto filter = filterValue.is_null() ? engine::EffectFilter{} : effectFilterFromJson(detail::requiredMap(filterValue));
  const auto lifeSelection = detail::enumNamedOr(json, "lifeSelection", engine::LifeSelection::any);
  if (givesString(json, "type") && detail::member(json, "action").is_null()) {
    const std::string_view type = json.at("type").get_string();
    try {
      return CostDefinition::fromLegacyTypeName(type, amount, std::move(filter), lifeSelection, minAmount);
    } catch (const engine::ArgumentError& error) {
      // One error family for every read of the wire, whichever layer refused the name.
      throw ArgumentError(error.argumentName(), error.message(), error.invalidValue().value_or(std::string(type)));
    }
  }
  return CostDefinition{
      .action = requiredName<engine::CostAction>(json, "action"),
      .subject = detail::enumNamedOr(json, "subject", engine::CostSubject::none),
      .amount = amount,
      .minAmount = minAmount,
      .filter = std::move(filter),
      .lifeSelection = lifeSelection,
  };
}

}  // namespace zelk::protocol
