#pragma once

// The messages that carry an online match besides the snapshot: one submitted game
// action, the server's answer about an action, and the host's choice of who starts.

#include "match_snapshot.h"
#include "replay_records.h"

#include "models/game_action.h"
#include "models/game_error.h"
#include "models/game_event.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::protocol {

struct OnlineGameActionSubmission {
  engine::GameAction action{};

  [[nodiscard]] boost::json::object toJson() const;
};

// The payload of "actionAccepted", "actionRejected" and "opponentAction".
struct OnlineActionAck {
  std::optional<std::string> actionId{};
  // A game action type's name, kept as the server sent it.
  std::string actionType{};
  std::string playerId{};
  std::int64_t serverActionSequence = 0;
  std::optional<engine::GameAction> action{};
  std::vector<engine::GameEvent> events{};
  std::optional<OnlineMatchSnapshot> snapshot{};
  std::optional<OnlineLiveReplayCompletion> liveReplayCompletion{};
  // What a rejected action carries.
  std::optional<engine::GameError> error{};

  [[nodiscard]] static OnlineActionAck fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineActionAck&, const OnlineActionAck&) = default;
};

struct OnlineFirstPlayerChoice {
  // The room host plays first.
  bool hostStarts = false;

  [[nodiscard]] boost::json::object toJson() const;
};

}  // namespace zelk::protocol
