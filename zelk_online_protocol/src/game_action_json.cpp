/*
 * Converts game actions, their optional training data, game events and game errors to JSON objects
 * and back. An action carries its training data as a nested object, which is written only when
 * present and read by the training converter. Optional members are left out when unset and come
 * back as unset, while a few others have fixed fallbacks. The readers take the keys in the order
 * the writers emit them, which decides which bad key is reported first.
 */
#include "game_action_json.h"

#include "state_json_support.h"

#include <string>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::optionalString;
using detail::putIfSet;

// Null gives an empty optional, but a value that is present must be a string. The enum type
// appears only in the return type, so callers have to name it explicitly.
template <typename E>
std::optional<E> optionalEnum(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) detail::throwTypeError(key, "a string");
  return detail::enumByName<E>(value.get_string());
}

// Lenient about the items but not about the container: null gives an empty list, and another
// non-array is a type error. Items that are not numbers are dropped silently, so [1, "a", 3]
// becomes [1, 3] and later entries move forward.
ImmutableList<std::int64_t> numbersOnly(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (value.is_null()) return {};
  if (!value.is_array()) detail::throwTypeError(key, "a list");
  std::vector<std::int64_t> numbers;
  for (const auto& item : value.get_array()) {
    if (item.is_number()) numbers.push_back(detail::integerFromNumber(item, key));
  }
  return ImmutableList<std::int64_t>(std::move(numbers));
}

}  // namespace

// Unlike gameActionToJson, this leaves empty lists out, so an empty list and an absent one look
// the same in JSON and both read back as empty. The capacity of 12 fits all the keys.
boost::json::object trainingActionDataToJson(const TrainingActionData& data) {
  boost::json::object json(12);
  json.emplace("operation", detail::nameOf(data.operation));
  if (!data.cardInstanceIds.empty()) json.emplace("cardInstanceIds", detail::textArray(data.cardInstanceIds));
  if (data.sourceZone) json.emplace("sourceZone", detail::nameOf(*data.sourceZone));
  if (data.destinationZone) json.emplace("destinationZone", detail::nameOf(*data.destinationZone));
  putIfSet(json, "sourceIndex", data.sourceIndex);
  if (!data.sourceIndices.empty()) {
    boost::json::array indices;
    indices.reserve(data.sourceIndices.size());
    for (const auto index : data.sourceIndices) indices.emplace_back(index);
    json.emplace("sourceIndices", std::move(indices));
  }
  // The face-up and rested states are optional booleans, so unset is a third state besides true
  // and false and is shown by the missing key.
  putIfSet(json, "lifeFaceUp", data.lifeFaceUp);
  putIfSet(json, "destinationRested", data.destinationRested);
  putIfSet(json, "destinationIndex", data.destinationIndex);
  if (!data.orderedCardInstanceIds.empty()) {
    json.emplace("orderedCardInstanceIds", detail::textArray(data.orderedCardInstanceIds));
  }
  putIfSet(json, "boardSlotIndex", data.boardSlotIndex);
  putIfSet(json, "destinationTargetInstanceId", data.destinationTargetInstanceId);
  return json;
}

// Only operation is mandatory. The function does not check whether the other members suit that
// operation; it reads them independently of each other.
TrainingActionData trainingActionDataFromJson(const boost::json::object& json) {
  const auto operation = detail::requiredEnum<TrainingOperation>(json, "operation");
  auto cardInstanceIds = detail::textList(json, "cardInstanceIds");
  const auto sourceZone = optionalEnum<TrainingCardZone>(json, "sourceZone");
  const auto destinationZone = optionalEnum<TrainingCardZone>(json, "destinationZone");
  const auto sourceIndex = detail::optionalInteger(json, "sourceIndex");
  auto sourceIndices = numbersOnly(json, "sourceIndices");
  // The initializers in a braced list are evaluated from left to right, so the lookups made here
  // run after the locals above and in the listed order. Designated initializers must also follow
  // the declaration order of the struct.
  return {.operation = operation,
          .cardInstanceIds = std::move(cardInstanceIds),
          .sourceZone = sourceZone,
          .destinationZone = destinationZone,
          .sourceIndex = sourceIndex,
          .sourceIndices = std::move(sourceIndices),
          .lifeFaceUp = detail::optionalBoolean(json, "lifeFaceUp"),
          .destinationRested = detail::optionalBoolean(json, "destinationRested"),
          .destinationIndex = detail::optionalInteger(json, "destinationIndex"),
          .orderedCardInstanceIds = detail::textList(json, "orderedCardInstanceIds"),
          .boardSlotIndex = detail::optionalInteger(json, "boardSlotIndex"),
          .destinationTargetInstanceId = optionalString(json, "destinationTargetInstanceId")};
}

// The two flags, the DON ids and the selected targets are written even when false or empty. The
// optional ids and the training data appear only when set.
boost::json::object gameActionToJson(const GameAction& action) {
  boost::json::object json(11);
  json.emplace("type", detail::nameOf(action.type));
  json.emplace("playerId", action.playerId);
  putIfSet(json, "cardInstanceId", action.cardInstanceId);
  putIfSet(json, "targetInstanceId", action.targetInstanceId);
  json.emplace("targetIsLeader", action.targetIsLeader);
  putIfSet(json, "replacementInstanceId", action.replacementInstanceId);
  putIfSet(json, "abilityKey", action.abilityKey);
  json.emplace("selectedDonIds", detail::textArray(action.selectedDonIds));
  json.emplace("selectedTargets", detail::textMapToJson(action.selectedTargets));
  json.emplace("activate", action.activate);
  if (action.trainingData) json.emplace("trainingData", trainingActionDataToJson(*action.trainingData));
  return json;
}

// Only type is required. A missing player id becomes an empty string and not an error, so a caller
// that needs a player has to test for that.
GameAction gameActionFromJson(const boost::json::object& json) {
  const auto type = detail::requiredEnum<GameActionType>(json, "type");
  auto playerId = detail::stringOr(json, "playerId", "");
  auto cardInstanceId = optionalString(json, "cardInstanceId");
  auto targetInstanceId = optionalString(json, "targetInstanceId");
  const bool targetIsLeader = detail::booleanOr(json, "targetIsLeader", false);
  auto replacementInstanceId = optionalString(json, "replacementInstanceId");
  auto abilityKey = optionalString(json, "abilityKey");
  auto selectedDonIds = detail::textList(json, "selectedDonIds");
  auto selectedTargets = detail::textMapOf(json, "selectedTargets");
  // The fallback is true, the opposite of targetIsLeader: an action that omits the key counts as
  // activating, and declining has to be sent as an explicit false.
  const bool activate = detail::booleanOr(json, "activate", true);
  return {.type = type,
          .playerId = std::move(playerId),
          .cardInstanceId = std::move(cardInstanceId),
          .targetInstanceId = std::move(targetInstanceId),
          .targetIsLeader = targetIsLeader,
          .replacementInstanceId = std::move(replacementInstanceId),
          .abilityKey = std::move(abilityKey),
          .selectedDonIds = std::move(selectedDonIds),
          .selectedTargets = std::move(selectedTargets),
          .activate = activate,
          .trainingData = detail::optionalRecord(json, "trainingData", trainingActionDataFromJson)};
}

// Type and message are written for every event because gameEventFromJson requires them; the other
// four keys depend on what the event carries.
boost::json::object gameEventToJson(const GameEvent& event) {
  boost::json::object json(6);
  json.emplace("type", detail::nameOf(event.type));
  json.emplace("message", event.message);
  putIfSet(json, "playerId", event.playerId);
  putIfSet(json, "cardInstanceId", event.cardInstanceId);
  putIfSet(json, "publicCardId", event.publicCardId);
  putIfSet(json, "amount", event.amount);
  return json;
}

// Type is read before message, so an event with both wrong is reported for its type. The optional
// members follow in written order.
GameEvent gameEventFromJson(const boost::json::object& json) {
  const auto type = detail::requiredEnum<GameEventType>(json, "type");
  auto message = detail::requiredString(json, "message");
  return {.type = type,
          .message = std::move(message),
          .playerId = optionalString(json, "playerId"),
          .cardInstanceId = optionalString(json, "cardInstanceId"),
          .publicCardId = optionalString(json, "publicCardId"),
          .amount = detail::optionalInteger(json, "amount")};
}

boost::json::object gameErrorToJson(const GameError& error) {
  boost::json::object json(2);
  json.emplace("code", error.code);
  json.emplace("message", error.message);
  return json;
}

// Both texts are required, with code checked first. The code is plain text and not an enum, so an
// unfamiliar code is still read.
GameError gameErrorFromJson(const boost::json::object& json) {
  auto code = detail::requiredString(json, "code");
  return {.code = std::move(code), .message = detail::requiredString(json, "message")};
}

}  // namespace zelk::protocol
