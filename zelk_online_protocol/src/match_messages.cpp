#include "match_messages.h"

#include "game_action_json.h"
#include "record_json_support.h"
#include "state_json_support.h"

namespace zelk::protocol {

boost::json::object OnlineGameActionSubmission::toJson() const { return {{"action", gameActionToJson(action)}}; }

OnlineActionAck OnlineActionAck::fromJson(const boost::json::object& json) {
  return {.actionId = detail::optionalString(json, "actionId"),
          .actionType = detail::requiredString(json, "actionType"),
          .playerId = detail::requiredString(json, "playerId"),
          .serverActionSequence = detail::countOr(json, "serverActionSequence", 0),
          .action = detail::optionalRecord(json, "action", &gameActionFromJson),
          .events = detail::recordList(json, "events", &gameEventFromJson),
          .snapshot = detail::optionalRecord(json, "snapshot", &OnlineMatchSnapshot::fromJson),
          .liveReplayCompletion =
              detail::optionalRecord(json, "liveReplayCompletion", &OnlineLiveReplayCompletion::fromJson),
          .error = detail::optionalRecord(json, "error", &gameErrorFromJson)};
}

boost::json::object OnlineActionAck::toJson() const {
  boost::json::object json(9);
  detail::putIfSet(json, "actionId", actionId);
  json.emplace("actionType", actionType);
  json.emplace("playerId", playerId);
  json.emplace("serverActionSequence", serverActionSequence);
  if (action) json.emplace("action", gameActionToJson(*action));
  json.emplace("events", detail::recordsToJson(events, &gameEventToJson));
  if (snapshot) json.emplace("snapshot", snapshot->toJson());
  if (liveReplayCompletion) json.emplace("liveReplayCompletion", liveReplayCompletion->toJson());
  if (error) json.emplace("error", gameErrorToJson(*error));
  return json;
}

boost::json::object OnlineFirstPlayerChoice::toJson() const { return {{"hostStarts", hostStarts}}; }

}  // namespace zelk::protocol
