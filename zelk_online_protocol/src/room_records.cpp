/*
 * Turns the records of a game room into boost::json objects and back. OnlineRoomView stands at the
 * top: its fromJson reads its own keys and hands nested objects to the readers of players, chat
 * lines, settings, clocks and training records, and its toJson walks the same tree in the other
 * direction. Readers differ in strictness: identifying texts are required, many other keys have a
 * default, and the training views replace values of the wrong kind. Writers leave out a good part
 * of what is unset or at its default, so reader defaults and writer conditions have to be changed
 * together. No state is kept between calls.
 */
#include "room_records.h"

#include "record_json_support.h"
#include "state_json_support.h"

#include <utility>

namespace zelk::protocol {
namespace {

using detail::countOr;

// Collects the numeric entries as pairs first and builds the map from them in one go. With {"p1":
// 2, "p2": "x"} only p1 with 2 is kept; the bad entry does not make the room fail.
OnlineCountMap spectatorCounts(const boost::json::object& json) {
  const auto* counts = detail::stringMap(detail::member(json, "spectatorCountsByPlayerId"));
  std::vector<std::pair<std::string, std::int64_t>> entries;
  // Has to come before the loop, which dereferences the pointer. A value that yields no map counts
  // as no spectators at all.
  if (counts == nullptr) return {};
  for (const auto& entry : *counts) {
    if (entry.value().is_number()) {
      // The key is copied into a string of its own because entry.key() is only a view into the
      // JSON object, which the finished map may outlive.
      entries.emplace_back(std::string(entry.key()), detail::integerFromNumber(entry.value(), entry.key()));
    }
  }
  return OnlineCountMap(std::move(entries));
}

std::vector<std::string> textList(const boost::json::object& json, std::string_view key) {
  return detail::stringList(detail::member(json, key));
}

// The training views never fail: a value of another kind is the default.
std::string lenientText(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  return value.is_string() ? std::string(value.get_string()) : std::string();
}

// The text "3" is not a number and gives the fallback. is_number accepts signed, unsigned and
// floating-point values alike, so all three kinds reach integerFromNumber.
std::int64_t lenientCount(const boost::json::object& json, std::string_view key, std::int64_t fallback) {
  const auto& value = detail::member(json, key);
  return value.is_number() ? detail::integerFromNumber(value, key) : fallback;
}

}  // namespace

OnlineMatchMode detail::onlineMatchModeFromJson(const boost::json::value& value) {
  // get_string may only be called on a value that holds a string, so the kind is tested first.
  if (!value.is_string()) return OnlineMatchMode::normal;
  // A string that names no mode, such as "ranked", ends up as normal here instead of raising an
  // error.
  return engine::enumFromName<OnlineMatchMode>(value.get_string()).value_or(OnlineMatchMode::normal);
}

OnlineRoomPlayerView OnlineRoomPlayerView::fromJson(const boost::json::object& json) {
  // Designated initializers must follow the order in which the struct declares its fields, and
  // they are evaluated in that order. A new field therefore needs the same position here as in the
  // struct, and playerId is the first key to be checked.
  return {.playerId = detail::requiredString(json, "playerId"),
          .displayName = detail::requiredString(json, "displayName"),
          .deckName = detail::requiredString(json, "deckName"),
          .leaderId = detail::stringOr(json, "leaderId", ""),
          .deckCount = countOr(json, "deckCount", 0),
          .donDeckCount = countOr(json, "donDeckCount", 0),
          .connected = detail::booleanOr(json, "connected", false),
          .host = detail::booleanOr(json, "host", false),
          .playmatId = detail::optionalString(json, "playmatId"),
          .rankedRating = detail::optionalRecord(json, "rankedRating", &OnlineRankedLeaderRating::fromJson),
          // Only a hint for the one who stayed: a time that does not read is none.
          .awayUntilUtc = detail::lenientDateTime(detail::member(json, "awayUntilUtc"))};
}

boost::json::object OnlineRoomPlayerView::toJson() const {
  // The number is a starting capacity, not a limit: eight keys are always written and up to three
  // more follow when set, in which case the object grows.
  boost::json::object json(10);
  json.emplace("playerId", playerId);
  json.emplace("displayName", displayName);
  json.emplace("deckName", deckName);
  json.emplace("leaderId", leaderId);
  json.emplace("deckCount", deckCount);
  json.emplace("donDeckCount", donDeckCount);
  json.emplace("connected", connected);
  json.emplace("host", host);
  detail::putIfSet(json, "playmatId", playmatId);
  if (rankedRating) json.emplace("rankedRating", rankedRating->toJson());
  detail::putTimeIfSet(json, "awayUntilUtc", awayUntilUtc);
  return json;
}

OnlineRoomChatMessage OnlineRoomChatMessage::fromJson(const boost::json::object& json) {
  // Everything that identifies a line, its text and its time is required. Only the match number,
  // with 1 as its default, and the client's own id may be missing.
  return {.messageId = detail::requiredString(json, "messageId"),
          .roomId = detail::requiredString(json, "roomId"),
          .senderPlayerId = detail::requiredString(json, "senderPlayerId"),
          .senderDisplayName = detail::requiredString(json, "senderDisplayName"),
          .body = detail::requiredString(json, "body"),
          .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
          .matchNumber = countOr(json, "matchNumber", 1),
          .clientMessageId = detail::optionalString(json, "clientMessageId")};
}

boost::json::object OnlineRoomChatMessage::toJson() const {
  boost::json::object json(8);
  json.emplace("messageId", messageId);
  json.emplace("roomId", roomId);
  json.emplace("senderPlayerId", senderPlayerId);
  json.emplace("senderDisplayName", senderDisplayName);
  json.emplace("body", body);
  // The time travels as text under the key that fromJson parses again with requiredDateTime.
  json.emplace("createdAtUtc", formatUtcDateTime(createdAtUtc));
  json.emplace("matchNumber", matchNumber);
  detail::putIfSet(json, "clientMessageId", clientMessageId);
  return json;
}

// Stricter than the reading of the match mode: there is no fallback to standard, so a room is
// never shown with a format that was not sent. Only timerEnabled has a default.
OnlinePrivateRoomSettings OnlinePrivateRoomSettings::fromJson(const boost::json::object& json) {
  const auto& format = detail::member(json, "format");
  if (!format.is_string()) throw FormatException("Private room format is required.");
  // Kept as an optional so that an unknown name can be told from a valid format and quoted in the
  // error: "wild" gives "Unknown private room format: wild."
  const auto named = engine::enumFromName<OnlinePrivateRoomFormat>(format.get_string());
  if (!named) throw FormatException("Unknown private room format: " + std::string(format.get_string()) + ".");
  return {.format = *named, .timerEnabled = detail::booleanOr(json, "timerEnabled", false)};
}

boost::json::object OnlinePrivateRoomSettings::toJson() const {
  // The format goes out as the name that fromJson looks up, so renaming an entry in EnumNames
  // changes what peers have to send and understand.
  return {{"format", detail::nameOf(format)}, {"timerEnabled", timerEnabled}};
}

OnlineTrainingRewindAvailabilityView OnlineTrainingRewindAvailabilityView::fromJson(const boost::json::object& json) {
  return {.maxActions = lenientCount(json, "maxActions", 0), .maxTurns = lenientCount(json, "maxTurns", 0)};
}

boost::json::object OnlineTrainingRewindAvailabilityView::toJson() const {
  return {{"maxActions", maxActions}, {"maxTurns", maxTurns}};
}

// Each key falls back by itself, so one bad value does not spoil the others. {"unit": "turn",
// "count": "2"} gives the unit turn and the count 1, because the count is text. The unit becomes
// action both when it is no string and when its name is unknown.
OnlineTrainingRewindRequestView OnlineTrainingRewindRequestView::fromJson(const boost::json::object& json) {
  const auto& unit = detail::member(json, "unit");
  return {.requestId = lenientText(json, "requestId"),
          .requesterPlayerId = lenientText(json, "requesterPlayerId"),
          .responderPlayerId = lenientText(json, "responderPlayerId"),
          .unit = unit.is_string() ? engine::enumFromName<OnlineTrainingRewindUnit>(unit.get_string())
                                         .value_or(OnlineTrainingRewindUnit::action)
                                   : OnlineTrainingRewindUnit::action,
          .count = lenientCount(json, "count", 1)};
}

boost::json::object OnlineTrainingRewindRequestView::toJson() const {
  // All five keys are written unconditionally, so a request that was read with fallbacks goes out
  // again as a complete one with those fallbacks filled in.
  return {{"requestId", requestId},
          {"requesterPlayerId", requesterPlayerId},
          {"responderPlayerId", responderPlayerId},
          {"unit", detail::nameOf(unit)},
          {"count", count}};
}

OnlineRoomView OnlineRoomView::fromJson(const boost::json::object& json) {
  // Filled one key at a time in a local object. If a required key or a nested reader throws, the
  // caller gets the exception and never a half-filled room.
  OnlineRoomView room;
  room.roomId = detail::requiredString(json, "roomId");
  room.hostPlayerId = detail::requiredString(json, "hostPlayerId");
  room.guestPlayerId = detail::optionalString(json, "guestPlayerId");
  room.firstPlayerId = detail::optionalString(json, "firstPlayerId");
  room.seed = detail::optionalInteger(json, "seed");
  room.seedLabel = detail::optionalString(json, "seedLabel");
  room.rematchRequestedPlayerIds = textList(json, "rematchRequestedPlayerIds");
  room.spectatorCountsByPlayerId = spectatorCounts(json);
  room.players = detail::recordList(json, "players", &OnlineRoomPlayerView::fromJson);
  room.matchStarted = detail::booleanOr(json, "matchStarted", false);
  room.waitingForHostFirstPlayerChoice = detail::booleanOr(json, "waitingForHostFirstPlayerChoice", false);
  room.closed = detail::booleanOr(json, "closed", false);
  room.closedByPlayerId = detail::optionalString(json, "closedByPlayerId");
  room.closedReason = detail::optionalString(json, "closedReason");
  room.closedAtUtc = detail::nullableDateTime(detail::member(json, "closedAtUtc"));
  room.rankedSeries = detail::optionalRecord(json, "rankedSeries", &OnlineRankedSeriesView::fromJson);
  // Both clocks have the same record type and reader; only the key tells them apart.
  room.rankedClock = detail::optionalRecord(json, "rankedClock", &OnlineRankedClockView::fromJson);
  room.gameClock = detail::optionalRecord(json, "gameClock", &OnlineRankedClockView::fromJson);
  room.privateSettings = detail::optionalRecord(json, "privateSettings", &OnlinePrivateRoomSettings::fromJson);
  room.privateRoomCode = detail::optionalString(json, "privateRoomCode");
  room.chatMessages = detail::recordList(json, "chatMessages", &OnlineRoomChatMessage::fromJson);
  room.matchNumber = countOr(json, "matchNumber", 1);
  room.chatMutedForCurrentMatch = detail::booleanOr(json, "chatMutedForCurrentMatch", false);
  room.matchMode = detail::onlineMatchModeFromJson(detail::member(json, "matchMode"));
  room.trainingVisibleHandPlayerIds = textList(json, "trainingVisibleHandPlayerIds");
  // These stay optional although their own readers are lenient: unset means that the room carries
  // no such record, which differs from a record whose counts are 0.
  room.trainingRewindAvailability = detail::optionalRecord(json, "trainingRewindAvailability",
                                                           &OnlineTrainingRewindAvailabilityView::fromJson);
  room.trainingRewindRequest =
      detail::optionalRecord(json, "trainingRewindRequest", &OnlineTrainingRewindRequestView::fromJson);
  return room;
}

boost::json::object OnlineRoomView::toJson() const {
  // Room for all 27 keys that can occur. Six of them are written for every room: roomId,
  // hostPlayerId, matchNumber, matchStarted, waitingForHostFirstPlayerChoice and players. A
  // default-built room yields just these six. The object keeps the order of the emplace calls.
  boost::json::object json(27);
  json.emplace("roomId", roomId);
  json.emplace("hostPlayerId", hostPlayerId);
  detail::putIfSet(json, "guestPlayerId", guestPlayerId);
  detail::putIfSet(json, "firstPlayerId", firstPlayerId);
  detail::putIfSet(json, "seed", seed);
  detail::putIfSet(json, "seedLabel", seedLabel);
  if (!rematchRequestedPlayerIds.empty()) {
    json.emplace("rematchRequestedPlayerIds", detail::textsToJson(rematchRequestedPlayerIds));
  }
  if (!spectatorCountsByPlayerId.empty()) {
    json.emplace("spectatorCountsByPlayerId", detail::mapToJson(spectatorCountsByPlayerId));
  }
  // Left out while false, which fromJson restores through its default for a missing key.
  detail::putIfTrue(json, "closed", closed);
  detail::putIfSet(json, "closedByPlayerId", closedByPlayerId);
  detail::putIfSet(json, "closedReason", closedReason);
  detail::putTimeIfSet(json, "closedAtUtc", closedAtUtc);
  if (rankedSeries) json.emplace("rankedSeries", rankedSeries->toJson());
  if (rankedClock) json.emplace("rankedClock", rankedClock->toJson());
  if (gameClock) json.emplace("gameClock", gameClock->toJson());
  if (privateSettings) json.emplace("privateSettings", privateSettings->toJson());
  detail::putIfSet(json, "privateRoomCode", privateRoomCode);
  if (!chatMessages.empty()) json.emplace("chatMessages", detail::recordsToJson(chatMessages));
  json.emplace("matchNumber", matchNumber);
  detail::putIfTrue(json, "chatMutedForCurrentMatch", chatMutedForCurrentMatch);
  // Unlike the closed and muted flags, this one and the next are sent even when false.
  json.emplace("matchStarted", matchStarted);
  json.emplace("waitingForHostFirstPlayerChoice", waitingForHostFirstPlayerChoice);
  // Leaving out normal loses nothing, since onlineMatchModeFromJson reads a missing mode as
  // normal. A training room must carry the key or it would come back as a normal one.
  if (matchMode != OnlineMatchMode::normal) json.emplace("matchMode", detail::nameOf(matchMode));
  if (!trainingVisibleHandPlayerIds.empty()) {
    json.emplace("trainingVisibleHandPlayerIds", detail::textsToJson(trainingVisibleHandPlayerIds));
  }
  if (trainingRewindAvailability) json.emplace("trainingRewindAvailability", trainingRewindAvailability->toJson());
  if (trainingRewindRequest) json.emplace("trainingRewindRequest", trainingRewindRequest->toJson());
  // Written even when there are no players, so a receiver finds the key in every room.
  json.emplace("players", detail::recordsToJson(players));
  return json;
}

}  // namespace zelk::protocol
