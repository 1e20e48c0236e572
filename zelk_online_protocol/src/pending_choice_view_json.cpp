/*
 * Turns the choice of a pending effect, its candidate targets and its selection keys into JSON
 * objects and back. The choice converters call the target and key converters for the nested
 * records, and helpers in the detail namespace rebuild the selection keys from their plain and
 * typed forms. Readers take members in a fixed order, so when several are bad the first one in
 * that order decides the error. Optional members fall back to a default, and nothing is kept
 * between calls.
 */
#include "pending_choice_view_json.h"

#include "state_json_support.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;

// Items that are not strings are type errors here, not the string-list format error.
ImmutableList<std::string> castStringList(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  // An absent member reads as null here, so a missing list and an explicit null both give an empty
  // list.
  if (value.is_null()) return {};
  if (!value.is_array()) detail::throwTypeError(key, "a list");
  std::vector<std::string> items;
  items.reserve(value.get_array().size());
  for (const auto& item : value.get_array()) {
    // One bad item fails the whole list. Nothing is skipped, so positions in the result match
    // those in the JSON array.
    if (!item.is_string()) detail::throwTypeError(key, "a list of strings");
    items.emplace_back(item.get_string());
  }
  return ImmutableList<std::string>(std::move(items));
}

// E is deduced from the fallback, so a caller picks the enum just by the default it passes, such
// as PendingEffectChoiceZone::field.
template <typename E>
E enumWithDefault(const boost::json::object& json, std::string_view key, E fallback) {
  return detail::enumNamedOr(json, key, fallback);
}

}  // namespace

namespace detail {

// Null means no contract was sent and gives nullopt. Anything else has to be a complete key
// object, because it goes through requiredMap and the key reader, which demands a value.
std::optional<PendingChoiceSelectionKey> optionalTypedSelectionKey(const boost::json::value& value) {
  if (value.is_null()) return std::nullopt;
  return pendingChoiceSelectionKeyFromJson(requiredMap(value));
}

// The key names the member the value was taken from. Each record goes through the same reader as a
// single contract, so both forms follow the same role rules.
std::vector<PendingChoiceSelectionKey> optionalTypedSelectionKeys(const boost::json::value& value,
                                                                  std::string_view key) {
  return recordListOf(value, key, pendingChoiceSelectionKeyFromJson);
}

// Merges both forms into one list of texts: the plain keys first, in their order, then the
// contract values not yet present. With selectionKeys a, b and contracts whose values are b, c the
// result is a, b, c. The roles of the contracts are dropped here.
ImmutableList<std::string> pendingChoiceSelectionKeysFromJson(const boost::json::object& json) {
  std::vector<std::string> keys = castStringList(json, "selectionKeys").vector();
  for (const auto& typed : optionalTypedSelectionKeys(member(json, "selectionKeyContracts"), "selectionKeyContracts")) {
    // The search runs over the growing list, so a value repeated among the contracts is added
    // once. Repeats already inside selectionKeys stay.
    if (std::find(keys.begin(), keys.end(), typed.value) == keys.end()) keys.push_back(typed.value);
  }
  return ImmutableList<std::string>(std::move(keys));
}

}  // namespace detail

// The key's own toJson decides which members are written. They have to stay in step with the value
// and role members that the reader below looks up.
boost::json::object pendingChoiceSelectionKeyToJson(const PendingChoiceSelectionKey& key) {
  return detail::textMapToJson(key.toJson());
}

// Reads the value first because the fallback role is derived from it. The role name is a view into
// the given JSON and is used before the function returns.
PendingChoiceSelectionKey pendingChoiceSelectionKeyFromJson(const boost::json::object& json) {
  auto value = detail::requiredString(json, "value");
  const auto& roleValue = detail::member(json, "role");
  std::optional<std::string_view> roleName;
  if (!roleValue.is_null()) {
    // Null is accepted as no role, but a role of another type, such as a number, is an error and
    // does not reach the fallback.
    if (!roleValue.is_string()) detail::throwTypeError("role", "a string");
    roleName = std::string_view(roleValue.get_string());
  }
  const auto role =
      PendingChoiceSelectionRoleResolver::fromName(roleName, PendingChoiceSelectionRoleResolver::roleForLegacy(value));
  // The value may be moved only now: roleForLegacy above still had to read it.
  return {.value = std::move(value), .role = role};
}

// The capacity covers all eight members, including the three written conditionally, so the object
// does not grow while it is filled.
boost::json::object pendingEffectTargetViewToJson(const PendingEffectTargetView& target) {
  boost::json::object json(8);
  json.emplace("instanceId", target.instanceId);
  json.emplace("ownerPlayerId", target.ownerPlayerId);
  json.emplace("isLeader", target.isLeader);
  json.emplace("label", target.label);
  json.emplace("selectionKeys", detail::textArray(target.selectionKeys));
  detail::putIfSet(json, "zoneIndex", target.zoneIndex);
  // A false flag is left out, and the reader's fallback of false restores it. Changing one side's
  // default without the other would change the meaning of a missing member.
  detail::putIfTrue(json, "mayOpenReplacement", target.mayOpenReplacement);
  detail::putIfTrue(json, "canDecline", target.canDecline);
  return json;
}

// The two ids are required, the rest may be missing. The last three members are read inside the
// braces, which are evaluated left to right, so they still come after the ones above.
PendingEffectTargetView pendingEffectTargetViewFromJson(const boost::json::object& json) {
  auto instanceId = detail::requiredString(json, "instanceId");
  auto owner = detail::requiredString(json, "ownerPlayerId");
  const bool isLeader = detail::booleanOr(json, "isLeader", false);
  auto label = detail::stringOr(json, "label", "");
  auto selectionKeys = castStringList(json, "selectionKeys");
  return {.instanceId = std::move(instanceId),
          .ownerPlayerId = std::move(owner),
          .isLeader = isLeader,
          .label = std::move(label),
          .selectionKeys = std::move(selectionKeys),
          .zoneIndex = detail::optionalInteger(json, "zoneIndex"),
          .mayOpenReplacement = detail::booleanOr(json, "mayOpenReplacement", false),
          .canDecline = detail::booleanOr(json, "canDecline", false)};
}

// Most members are written even at their default value; exactOrEmptySelection appears only when
// true.
boost::json::object pendingEffectChoiceViewToJson(const PendingEffectChoiceView& choice) {
  boost::json::object json(22);
  json.emplace("pendingEffectId", choice.pendingEffectId);
  json.emplace("sourceInstanceId", choice.sourceInstanceId);
  json.emplace("abilityKey", choice.abilityKey);
  json.emplace("selectionKey", choice.selectionKey);
  // Writes the effective keys the choice computes, not its raw selectionKeys field, so after a
  // round trip the field holds the computed list.
  json.emplace("selectionKeys", detail::textArray(choice.effectiveSelectionKeys()));
  json.emplace("selectionKeyContract", pendingChoiceSelectionKeyToJson(choice.typedSelectionKey()));
  json.emplace("selectionKeyContracts",
               detail::objectArray(choice.effectiveTypedSelectionKeys(), &pendingChoiceSelectionKeyToJson));
  json.emplace("optional", choice.optional);
  json.emplace("label", choice.label);
  json.emplace("intent", detail::nameOf(choice.intent));
  json.emplace("zone", detail::nameOf(choice.zone));
  json.emplace("deckPlacementOptions", detail::textArray(choice.deckPlacementOptions));
  json.emplace("maxSelections", choice.maxSelections);
  json.emplace("minSelections", choice.minSelections);
  json.emplace("progressive", choice.progressive);
  json.emplace("restedOnly", choice.restedOnly);
  json.emplace("distinctCardNames", choice.distinctCardNames);
  detail::putIfTrue(json, "exactOrEmptySelection", choice.exactOrEmptySelection);
  // Computed by the choice and written for the receiver's use. The reader below does not take it
  // back; it rebuilds the targets instead.
  json.emplace("validInstanceIds", detail::textArray(choice.validInstanceIds()));
  json.emplace("validDonIds", detail::textArray(choice.validDonIds));
  json.emplace("targets", detail::objectArray(choice.targets, &pendingEffectTargetViewToJson));
  return json;
}

PendingEffectChoiceView pendingEffectChoiceViewFromJson(const boost::json::object& json) {
  // A malformed contract fails the read before any other key.
  const auto contract = detail::optionalTypedSelectionKey(detail::member(json, "selectionKeyContract"));
  auto pendingEffectId = detail::requiredString(json, "pendingEffectId");
  auto sourceInstanceId = detail::requiredString(json, "sourceInstanceId");
  auto abilityKey = detail::requiredString(json, "abilityKey");
  auto selectionKey = detail::optionalString(json, "selectionKey");
  // Falls back in two steps: a plain key wins, then the contract's value, then the text target.
  // From here on selectionKey holds a value, which the dereference in the return relies on.
  if (!selectionKey) selectionKey = contract ? contract->value : std::string("target");
  auto selectionKeys = detail::pendingChoiceSelectionKeysFromJson(json);
  const bool optional = detail::booleanOr(json, "optional", false);
  auto label = detail::stringOr(json, "label", "");
  const auto intent = enumWithDefault(json, "intent", PendingEffectChoiceIntent::generic);
  const auto zone = enumWithDefault(json, "zone", PendingEffectChoiceZone::field);
  auto placements = castStringList(json, "deckPlacementOptions");
  // With both limits absent the choice allows zero or one selection. The two numbers are not
  // compared with each other here.
  const auto maxSelections = detail::integerOr(json, "maxSelections", 1);
  const auto minSelections = detail::integerOr(json, "minSelections", 0);
  const bool progressive = detail::booleanOr(json, "progressive", false);
  const bool restedOnly = detail::booleanOr(json, "restedOnly", false);
  const bool distinctCardNames = detail::booleanOr(json, "distinctCardNames", false);
  const bool exactOrEmpty = detail::booleanOr(json, "exactOrEmptySelection", false);
  auto validDonIds = castStringList(json, "validDonIds");
  auto targets = detail::immutableRecordList(json, "targets", pendingEffectTargetViewFromJson);
  // Designated initializers have to follow the declaration order of the struct, which differs from
  // the reading order: targets is read last but stands before deckPlacementOptions. The locals
  // keep the two orders apart.
  return {.pendingEffectId = std::move(pendingEffectId),
          .sourceInstanceId = std::move(sourceInstanceId),
          .abilityKey = std::move(abilityKey),
          .selectionKey = std::move(*selectionKey),
          .selectionKeys = std::move(selectionKeys),
          .optional = optional,
          .label = std::move(label),
          .intent = intent,
          .zone = zone,
          .targets = std::move(targets),
          .deckPlacementOptions = std::move(placements),
          .maxSelections = maxSelections,
          .minSelections = minSelections,
          .progressive = progressive,
          .restedOnly = restedOnly,
          .distinctCardNames = distinctCardNames,
          .exactOrEmptySelection = exactOrEmpty,
          .validDonIds = std::move(validDonIds)};
}

}  // namespace zelk::protocol
