#include "match_snapshot.h"

#include "player_view_json.h"
#include "record_json_support.h"
#include "state_json_support.h"

namespace zelk::protocol {

std::optional<OnlineRankedEndReason> matchEndReasonFromJson(const boost::json::object& json) {
  const auto* value = json.if_contains("endReason");
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return engine::enumFromName<OnlineRankedEndReason>(std::string_view(value->get_string()));
}

OnlineMatchSnapshot OnlineMatchSnapshot::fromJson(const boost::json::object& json) {
  return {.roomId = detail::requiredString(json, "roomId"),
          .view = detail::requiredRecord(json, "view", &playerGameViewFromJson),
          .legalActions = detail::recordList(json, "legalActions", &gameActionHintFromJson),
          .serverActionSequence = detail::countOr(json, "serverActionSequence", 0),
          .publicState = detail::optionalRecord(json, "publicState", &publicGameStateViewFromJson),
          .replayId = detail::optionalString(json, "replayId"),
          .replayStatus = detail::optionalStandardEnum<OnlineReplayStatus>(json, "replayStatus"),
          .rankedClock = detail::optionalRecord(json, "rankedClock", &OnlineRankedClockView::fromJson),
          .gameClock = detail::optionalRecord(json, "gameClock", &OnlineRankedClockView::fromJson),
          .rankedResult = detail::optionalRecord(json, "rankedResult", &OnlineRankedGameResult::fromJson),
          .endReason = matchEndReasonFromJson(json)};
}

boost::json::object OnlineMatchSnapshot::toJson() const {
  boost::json::object json(11);
  json.emplace("roomId", roomId);
  json.emplace("view", playerGameViewToJson(view));
  json.emplace("legalActions", detail::recordsToJson(legalActions, &gameActionHintToJson));
  json.emplace("serverActionSequence", serverActionSequence);
  if (publicState) json.emplace("publicState", publicGameStateViewToJson(*publicState));
  detail::putIfSet(json, "replayId", replayId);
  if (replayStatus) json.emplace("replayStatus", detail::nameOf(*replayStatus));
  if (rankedClock) json.emplace("rankedClock", rankedClock->toJson());
  if (gameClock) json.emplace("gameClock", gameClock->toJson());
  if (rankedResult) json.emplace("rankedResult", rankedResult->toJson());
  if (endReason) json.emplace("endReason", detail::nameOf(*endReason));
  return json;
}

}  // namespace zelk::protocol
