#include "motion_log_json.h"

#include "game_player_json.h"
#include "state_json_support.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace zelk::protocol {
namespace {

using namespace engine;
using detail::nameOf;
using detail::objectArray;
using detail::optionalString;
using detail::putIfSet;

std::string detailText(const boost::json::value& value) {
  if (value.is_string()) return std::string(value.get_string());
  if (value.is_int64()) return std::to_string(value.get_int64());
  if (value.is_uint64()) return std::to_string(value.get_uint64());
  if (value.is_double()) {
    // The shortest text that reads back as the same number, not the exponent form.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get_double()).ptr;
    return std::string(buffer.data(), end);
  }
  return boost::json::serialize(value);
}

OrderedMap<std::string, std::string> detailsFromJson(const boost::json::value& value) {
  const auto* map = detail::stringMap(value);
  if (map == nullptr || map->empty()) return {};
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(map->size());
  for (const auto& entry : *map) entries.emplace_back(std::string(entry.key()), detailText(entry.value()));
  return OrderedMap<std::string, std::string>(std::move(entries));
}

}  // namespace

boost::json::object pieceMotionEndpointToJson(const PieceMotionEndpoint& endpoint) {
  boost::json::object json(5);
  json.emplace("zone", nameOf(endpoint.zone));
  putIfSet(json, "index", endpoint.index);
  putIfSet(json, "targetInstanceId", endpoint.targetInstanceId);
  putIfSet(json, "pendingEffectId", endpoint.pendingEffectId);
  detail::putIfTrue(json, "bottom", endpoint.bottom);
  return json;
}

PieceMotionEndpoint pieceMotionEndpointFromJson(const boost::json::object& json) {
  return {.zone = detail::requiredEnum<PieceMotionZone>(json, "zone"),
          .index = detail::optionalInteger(json, "index"),
          .targetInstanceId = optionalString(json, "targetInstanceId"),
          .pendingEffectId = optionalString(json, "pendingEffectId"),
          .bottom = detail::booleanOr(json, "bottom", false)};
}

boost::json::object pieceMotionIntentToJson(const PieceMotionIntent& intent) {
  boost::json::object json(14);
  json.emplace("motionId", intent.motionId);
  json.emplace("kind", nameOf(intent.kind));
  json.emplace("ownerPlayerId", intent.ownerPlayerId);
  putIfSet(json, "cardInstanceId", intent.cardInstanceId);
  putIfSet(json, "cardPublicId", intent.cardPublicId);
  json.emplace("source", pieceMotionEndpointToJson(intent.source));
  json.emplace("destination", pieceMotionEndpointToJson(intent.destination));
  json.emplace("step", intent.step);
  putIfSet(json, "causeInstanceId", intent.causeInstanceId);
  detail::putIfTrue(json, "sourceFaceUp", intent.sourceFaceUp);
  putIfSet(json, "timingGroupId", intent.timingGroupId);
  putIfSet(json, "timingOrdinal", intent.timingOrdinal);
  putIfSet(json, "sourceRested", intent.sourceRested);
  putIfSet(json, "destinationRested", intent.destinationRested);
  return json;
}

PieceMotionIntent pieceMotionIntentFromJson(const boost::json::object& json) {
  auto motionId = detail::stringOr(json, "motionId", "");
  const auto kind = detail::requiredEnum<PieceMotionKind>(json, "kind");
  auto owner = detail::requiredString(json, "ownerPlayerId");
  auto cardInstanceId = optionalString(json, "cardInstanceId");
  auto cardPublicId = optionalString(json, "cardPublicId");
  auto source = detail::requiredRecord(json, "source", pieceMotionEndpointFromJson);
  auto destination = detail::requiredRecord(json, "destination", pieceMotionEndpointFromJson);
  return {.motionId = std::move(motionId),
          .kind = kind,
          .ownerPlayerId = std::move(owner),
          .cardInstanceId = std::move(cardInstanceId),
          .cardPublicId = std::move(cardPublicId),
          .source = std::move(source),
          .destination = std::move(destination),
          .step = detail::integerOr(json, "step", 0),
          .causeInstanceId = optionalString(json, "causeInstanceId"),
          .sourceFaceUp = detail::booleanOr(json, "sourceFaceUp", false),
          .timingGroupId = optionalString(json, "timingGroupId"),
          .timingOrdinal = detail::optionalInteger(json, "timingOrdinal"),
          .sourceRested = detail::optionalBoolean(json, "sourceRested"),
          .destinationRested = detail::optionalBoolean(json, "destinationRested")};
}

boost::json::object cardMoveMotionHintToJson(const CardMoveMotionHint& hint) {
  boost::json::object json(4);
  json.emplace("ownerPlayerId", hint.ownerPlayerId);
  json.emplace("source", nameOf(hint.source));
  json.emplace("destination", nameOf(hint.destination));
  putIfSet(json, "cardInstanceId", hint.cardInstanceId);
  return json;
}

CardMoveMotionHint cardMoveMotionHintFromJson(const boost::json::object& json) {
  auto owner = detail::requiredString(json, "ownerPlayerId");
  const auto source = detail::requiredEnum<CardMoveMotionSource>(json, "source");
  const auto destination = detail::requiredEnum<CardMoveMotionDestination>(json, "destination");
  return {.ownerPlayerId = std::move(owner),
          .source = source,
          .destination = destination,
          .cardInstanceId = optionalString(json, "cardInstanceId")};
}

boost::json::object lifeLookReturnMotionSlotToJson(const LifeLookReturnMotionSlot& slot) {
  boost::json::object json(5);
  json.emplace("publicIndex", slot.publicIndex);
  json.emplace("sourceLifeIndex", slot.sourceLifeIndex);
  json.emplace("destinationLifeIndex", slot.destinationLifeIndex);
  json.emplace("returnPublicIndex", slot.returnPublicIndex);
  if (slot.faceUpCard) json.emplace("faceUpCard", gameCardToJson(*slot.faceUpCard));
  return json;
}

LifeLookReturnMotionSlot lifeLookReturnMotionSlotFromJson(const boost::json::object& json) {
  return LifeLookReturnMotionSlot({.publicIndex = detail::integerOr(json, "publicIndex", 0),
                                   .sourceLifeIndex = detail::integerOr(json, "sourceLifeIndex", 0),
                                   .destinationLifeIndex = detail::integerOr(json, "destinationLifeIndex", 0),
                                   .returnPublicIndex = detail::optionalInteger(json, "returnPublicIndex"),
                                   .faceUpCard = detail::optionalRecord(json, "faceUpCard", gameCardFromJson)});
}

boost::json::object lifeLookReturnMotionHintToJson(const LifeLookReturnMotionHint& hint) {
  boost::json::object json(5);
  json.emplace("pendingEffectId", hint.pendingEffectId);
  json.emplace("lifePlayerId", hint.lifePlayerId);
  json.emplace("publicSecondHandOwnerPlayerId", hint.publicSecondHandOwnerPlayerId);
  json.emplace("sourceInstanceId", hint.sourceInstanceId);
  json.emplace("slots", objectArray(hint.slots, &lifeLookReturnMotionSlotToJson));
  return json;
}

LifeLookReturnMotionHint lifeLookReturnMotionHintFromJson(const boost::json::object& json) {
  return {.pendingEffectId = detail::stringOr(json, "pendingEffectId", ""),
          .lifePlayerId = detail::stringOr(json, "lifePlayerId", ""),
          .publicSecondHandOwnerPlayerId = detail::stringOr(json, "publicSecondHandOwnerPlayerId", ""),
          .sourceInstanceId = detail::stringOr(json, "sourceInstanceId", ""),
          .slots = detail::immutableRecordList(json, "slots", lifeLookReturnMotionSlotFromJson)};
}

boost::json::object gameLogSegmentToJson(const GameLogSegment& segment) {
  boost::json::object json(6);
  json.emplace("type", nameOf(segment.type));
  json.emplace("text", segment.text);
  putIfSet(json, "cardInstanceId", segment.cardInstanceId);
  putIfSet(json, "publicCardId", segment.publicCardId);
  putIfSet(json, "privateOwnerPlayerId", segment.privateOwnerPlayerId);
  putIfSet(json, "privateReplacementText", segment.privateReplacementText);
  return json;
}

GameLogSegment gameLogSegmentFromJson(const boost::json::object& json) {
  const auto type = detail::requiredEnum<GameLogSegmentType>(json, "type");
  return {.text = detail::requiredString(json, "text"),
          .type = type,
          .cardInstanceId = optionalString(json, "cardInstanceId"),
          .publicCardId = optionalString(json, "publicCardId"),
          .privateOwnerPlayerId = optionalString(json, "privateOwnerPlayerId"),
          .privateReplacementText = optionalString(json, "privateReplacementText")};
}

boost::json::object gameLogLineToJson(const GameLogLine& line) {
  boost::json::object json(3);
  json.emplace("segments", objectArray(line.segments, &gameLogSegmentToJson));
  if (!line.children.empty()) json.emplace("children", objectArray(line.children, &gameLogLineToJson));
  putIfSet(json, "privateOwnerPlayerId", line.privateOwnerPlayerId);
  return json;
}

GameLogLine gameLogLineFromJson(const boost::json::object& json) {
  return {.segments = detail::immutableRecordList(json, "segments", gameLogSegmentFromJson),
          .children = detail::immutableRecordList(json, "children", gameLogLineFromJson),
          .privateOwnerPlayerId = optionalString(json, "privateOwnerPlayerId")};
}

boost::json::object gameLogEntryToJson(const GameLogEntry& entry) {
  boost::json::object json(15);
  json.emplace("id", entry.id);
  json.emplace("sequence", entry.sequence);
  json.emplace("turnNumber", entry.turnNumber);
  json.emplace("phase", nameOf(entry.phase));
  putIfSet(json, "playerId", entry.playerId);
  json.emplace("type", nameOf(entry.type));
  json.emplace("visibility", nameOf(entry.visibility));
  json.emplace("message", entry.message);
  if (!entry.details.empty()) json.emplace("details", detail::textMapToJson(entry.details));
  if (!entry.segments.empty()) json.emplace("segments", objectArray(entry.segments, &gameLogSegmentToJson));
  if (!entry.lines.empty()) json.emplace("lines", objectArray(entry.lines, &gameLogLineToJson));
  putIfSet(json, "cardInstanceId", entry.cardInstanceId);
  putIfSet(json, "publicCardId", entry.publicCardId);
  putIfSet(json, "targetInstanceId", entry.targetInstanceId);
  putIfSet(json, "amount", entry.amount);
  return json;
}

GameLogEntry gameLogEntryFromJson(const boost::json::object& json) {
  auto id = detail::requiredString(json, "id");
  const auto sequence = detail::requiredInteger(json, "sequence");
  const auto turnNumber = detail::requiredInteger(json, "turnNumber");
  const auto phase = detail::requiredEnum<GamePhase>(json, "phase");
  auto playerId = optionalString(json, "playerId");
  const auto type = detail::requiredEnum<GameLogEntryType>(json, "type");
  const auto visibility = detail::requiredEnum<GameLogVisibility>(json, "visibility");
  auto message = detail::requiredString(json, "message");
  auto details = detailsFromJson(detail::member(json, "details"));
  auto segments = detail::immutableRecordList(json, "segments", gameLogSegmentFromJson);
  auto lines = detail::immutableRecordList(json, "lines", gameLogLineFromJson);
  return {.id = std::move(id),
          .sequence = sequence,
          .turnNumber = turnNumber,
          .phase = phase,
          .playerId = std::move(playerId),
          .type = type,
          .visibility = visibility,
          .message = std::move(message),
          .details = std::move(details),
          .segments = std::move(segments),
          .lines = std::move(lines),
          .cardInstanceId = optionalString(json, "cardInstanceId"),
          .publicCardId = optionalString(json, "publicCardId"),
          .targetInstanceId = optionalString(json, "targetInstanceId"),
          .amount = detail::optionalInteger(json, "amount")};
}

}  // namespace zelk::protocol
