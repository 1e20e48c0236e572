/*
 * Translates replay summaries, frames, hands and branch states between JSON and their structs.
 * Reading insists on the ids, times and states a record cannot do without, gives counts and a few
 * texts a fallback, and leaves other values unset. Writing leaves out unset optionals, so they
 * read back as unset. Larger records call the readers of the smaller ones, and full frames and
 * hands-only frames share the same two helpers for cards.
 */
#include "replay_records.h"

#include "game_action_json.h"
#include "game_player_json.h"
#include "game_state_json.h"
#include "record_json_support.h"
#include "state_json_support.h"

namespace zelk::protocol {
namespace {

using detail::countOr;

// Anything but an object, such as a text or number, counts as no deck, so it does not cost the
// whole summary. An error from reading an actual object still passes through.
std::optional<OnlineDeckShareView> deckOrNone(const boost::json::object& json, std::string_view key) {
  const auto& value = detail::member(json, key);
  if (!value.is_object()) return std::nullopt;
  return OnlineDeckShareView::fromJson(value.get_object());
}

OnlineHandsByPlayerId handsOf(const boost::json::object& json) {
  const auto& hands = detail::requiredMap(detail::member(json, "handsByPlayerId"));
  // Pairs are gathered first and the map is built from them at the end. A JSON object holds a key
  // once, so no player can come up twice.
  std::vector<std::pair<std::string, std::vector<engine::GameCard>>> entries;
  entries.reserve(hands.size());
  for (const auto& entry : hands) {
    std::vector<engine::GameCard> cards;
    const auto& value = entry.value();
    // A null hand keeps its player with no cards: {"p1": null} gives p1 and an empty list. Any
    // other value that is not a list is a type error.
    if (!value.is_null()) {
      if (!value.is_array()) detail::throwTypeError(entry.key(), "a list");
      cards.reserve(value.get_array().size());
      for (const auto& card : value.get_array()) cards.push_back(gameCardFromJson(detail::requiredMap(card)));
    }
    entries.emplace_back(std::string(entry.key()), std::move(cards));
  }
  return OnlineHandsByPlayerId(std::move(entries));
}

boost::json::object handsToJson(const OnlineHandsByPlayerId& hands) {
  boost::json::object json(hands.size());
  // An empty hand is written as an empty list, so one read from null goes out as [].
  for (const auto& [playerId, cards] : hands) json.emplace(playerId, detail::recordsToJson(cards, &gameCardToJson));
  return json;
}

}  // namespace

OnlineReplaySummary OnlineReplaySummary::fromJson(const boost::json::object& json) {
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // new field has to go at the matching place. They are evaluated in that order too, so with
  // several bad keys the first one listed is reported.
  return {.replayId = detail::requiredString(json, "replayId"),
          .matchId = detail::requiredString(json, "matchId"),
          .opponentDisplayName = detail::stringOr(json, "opponentDisplayName", "Player"),
          .selfPlayerId = detail::requiredString(json, "selfPlayerId"),
          .opponentPlayerId = detail::requiredString(json, "opponentPlayerId"),
          .selfLeaderId = detail::requiredString(json, "selfLeaderId"),
          .opponentLeaderId = detail::requiredString(json, "opponentLeaderId"),
          .result = detail::stringOr(json, "result", "loss"),
          .turnCount = countOr(json, "turnCount", 0),
          .finishedAtUtc = detail::requiredDateTime(json, "finishedAtUtc"),
          .selfDeck = deckOrNone(json, "selfDeck"),
          .opponentDeck = deckOrNone(json, "opponentDeck"),
          .rankedFormat = detail::optionalStandardEnum<OnlineRankedFormat>(json, "rankedFormat"),
          .rankedSeriesId = detail::optionalString(json, "rankedSeriesId"),
          .rankedGameNumber = detail::optionalInteger(json, "rankedGameNumber"),
          .selfRankedRating = detail::optionalInteger(json, "selfRankedRating"),
          .opponentRankedRating = detail::optionalInteger(json, "opponentRankedRating"),
          .selfRankedGames = detail::optionalInteger(json, "selfRankedGames"),
          .opponentRankedGames = detail::optionalInteger(json, "opponentRankedGames"),
          .selfRankedDelta = detail::optionalInteger(json, "selfRankedDelta")};
}

boost::json::object OnlineReplaySummary::toJson() const {
  // Room for every key: ten that are written each time and ten optional ones. It is a starting
  // capacity, not a limit.
  boost::json::object json(20);
  json.emplace("replayId", replayId);
  json.emplace("matchId", matchId);
  json.emplace("opponentDisplayName", opponentDisplayName);
  json.emplace("selfPlayerId", selfPlayerId);
  json.emplace("opponentPlayerId", opponentPlayerId);
  json.emplace("selfLeaderId", selfLeaderId);
  json.emplace("opponentLeaderId", opponentLeaderId);
  json.emplace("result", result);
  json.emplace("turnCount", turnCount);
  json.emplace("finishedAtUtc", formatUtcDateTime(finishedAtUtc));
  if (selfDeck) json.emplace("selfDeck", selfDeck->toJson());
  if (opponentDeck) json.emplace("opponentDeck", opponentDeck->toJson());
  // Written by name, such as "extra", which optionalStandardEnum looks up on reading; an unknown
  // name throws there rather than reading as none.
  if (rankedFormat) json.emplace("rankedFormat", detail::nameOf(*rankedFormat));
  detail::putIfSet(json, "rankedSeriesId", rankedSeriesId);
  detail::putIfSet(json, "rankedGameNumber", rankedGameNumber);
  detail::putIfSet(json, "selfRankedRating", selfRankedRating);
  detail::putIfSet(json, "opponentRankedRating", opponentRankedRating);
  detail::putIfSet(json, "selfRankedGames", selfRankedGames);
  detail::putIfSet(json, "opponentRankedGames", opponentRankedGames);
  detail::putIfSet(json, "selfRankedDelta", selfRankedDelta);
  return json;
}

OnlineReplayFrame OnlineReplayFrame::fromJson(const boost::json::object& json) {
  // A missing sequence reads as 0, so 0 does not prove that the sender gave one.
  return {.serverActionSequence = countOr(json, "serverActionSequence", 0),
          .snapshot = detail::requiredRecord(json, "snapshot", &OnlineMatchSnapshot::fromJson),
          .handsByPlayerId = handsOf(json),
          .action = detail::optionalRecord(json, "action", &gameActionFromJson),
          .events = detail::recordList(json, "events", &gameEventFromJson)};
}

boost::json::object OnlineReplayFrame::toJson() const {
  boost::json::object json(5);
  json.emplace("serverActionSequence", serverActionSequence);
  json.emplace("snapshot", snapshot.toJson());
  json.emplace("handsByPlayerId", handsToJson(handsByPlayerId));
  // Only the action may be left out; events are written even when the list is empty.
  if (action) json.emplace("action", gameActionToJson(*action));
  json.emplace("events", detail::recordsToJson(events, &gameEventToJson));
  return json;
}

// Frames may be empty here; readReplayData is where such a replay is refused.
OnlineReplayData OnlineReplayData::fromJson(const boost::json::object& json) {
  return {.summary = detail::requiredRecord(json, "summary", &OnlineReplaySummary::fromJson),
          .frames = detail::recordList(json, "frames", &OnlineReplayFrame::fromJson)};
}

boost::json::object OnlineReplayData::toJson() const {
  return {{"summary", summary.toJson()}, {"frames", detail::recordsToJson(frames)}};
}

// Looks up only two keys, both also found in a full frame, so the JSON of an OnlineReplayFrame
// reads here as its sequence and hands.
OnlineReplayHandsFrame OnlineReplayHandsFrame::fromJson(const boost::json::object& json) {
  return {.serverActionSequence = countOr(json, "serverActionSequence", 0), .handsByPlayerId = handsOf(json)};
}

boost::json::object OnlineReplayHandsFrame::toJson() const {
  return {{"serverActionSequence", serverActionSequence}, {"handsByPlayerId", handsToJson(handsByPlayerId)}};
}

// The frames here hold hands without snapshots, actions or events, so a full OnlineReplayData
// cannot be built from this record alone.
OnlineLiveReplayCompletion OnlineLiveReplayCompletion::fromJson(const boost::json::object& json) {
  return {.summary = detail::requiredRecord(json, "summary", &OnlineReplaySummary::fromJson),
          .handsFrames = detail::recordList(json, "handsFrames", &OnlineReplayHandsFrame::fromJson)};
}

boost::json::object OnlineLiveReplayCompletion::toJson() const {
  return {{"summary", summary.toJson()}, {"handsFrames", detail::recordsToJson(handsFrames)}};
}

OnlineReplayBranchState OnlineReplayBranchState::fromJson(const boost::json::object& json) {
  auto replayId = detail::requiredString(json, "replayId");
  const auto sequence = countOr(json, "serverActionSequence", 0);
  auto state = detail::requiredRecord(json, "state", [](const boost::json::object& object) {
    return gameStateFromJson(object);
  });
  std::vector<std::pair<std::string, std::string>> playmats;
  // A null map gives no playmats, and an entry that is not text is skipped rather than refused, so
  // {"p1": "a", "p2": 7} keeps p1 alone.
  if (const auto* map = detail::stringMap(detail::member(json, "playmatIdsByPlayerId"))) {
    for (const auto& entry : *map) {
      if (entry.value().is_string()) playmats.emplace_back(std::string(entry.key()), std::string(entry.value().get_string()));
    }
  }
  return {.replayId = std::move(replayId),
          .serverActionSequence = sequence,
          .state = std::move(state),
          .playmatIdsByPlayerId = OnlineTextMap(std::move(playmats))};
}

boost::json::object OnlineReplayBranchState::toJson() const {
  boost::json::object json(4);
  json.emplace("replayId", replayId);
  json.emplace("serverActionSequence", serverActionSequence);
  json.emplace("state", gameStateToJson(state));
  // Left out when empty, since an absent key reads back as the same empty map.
  if (!playmatIdsByPlayerId.empty()) json.emplace("playmatIdsByPlayerId", detail::mapToJson(playmatIdsByPlayerId));
  return json;
}

}  // namespace zelk::protocol
