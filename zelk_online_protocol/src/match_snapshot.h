#pragma once

// What one viewer sees of a match at one action sequence number: the player view, the
// legal actions offered, the projected public state, and the room's replay, clock and
// ranked-result information. Every replay frame holds one.

#include "ranked_records.h"

#include "enum_names.h"
#include "models/game_action_hint.h"
#include "models/player_game_view.h"

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

// The state of the replay of a finished match.
enum class OnlineReplayStatus { preparing, ready, failed };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineReplayStatus> {
  static constexpr std::array<std::string_view, 3> names{"preparing", "ready", "failed"};
};

namespace zelk::protocol {

// The "endReason" of a snapshot or of a match message's payload: a name this side does not
// know is none, so that a newer peer's reasons never make the match unreadable.
[[nodiscard]] std::optional<OnlineRankedEndReason> matchEndReasonFromJson(const boost::json::object& json);

struct OnlineMatchSnapshot {
  std::string roomId{};
  engine::PlayerGameView view{};
  std::vector<engine::GameActionHint> legalActions{};
  // The actions the server has applied in the match; 0 before the first.
  std::int64_t serverActionSequence = 0;
  std::optional<engine::PublicGameStateView> publicState{};
  std::optional<std::string> replayId{};
  std::optional<OnlineReplayStatus> replayStatus{};
  std::optional<OnlineRankedClockView> rankedClock{};
  std::optional<OnlineRankedClockView> gameClock{};
  std::optional<OnlineRankedGameResult> rankedResult{};
  // Why a finished match ended, when it was not played to its end (a player conceded or
  // stayed away, a clock ran out), ranked or not. A peer that does not send it leaves it unset.
  std::optional<OnlineRankedEndReason> endReason{};

  [[nodiscard]] static OnlineMatchSnapshot fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineMatchSnapshot&, const OnlineMatchSnapshot&) = default;
};

}  // namespace zelk::protocol
