#pragma once

// The compact form of a replay: the match's initial state, the recorded actions with
// their events, and a bound on the forced steps after each. The frames are rebuilt by
// running the rules engine from the initial state, which keeps the replay small.

#include "replay_records.h"

#include "models/game_action.h"
#include "models/game_event.h"
#include "models/game_state.h"

#include <boost/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::protocol {

inline constexpr std::int64_t compactReplayFormatVersion = 3;
inline constexpr std::size_t compactReplayActionLimit = 10'000;
inline constexpr std::int64_t defaultCompactReplayStabilizationSteps = 100;
inline constexpr std::int64_t maximumCompactReplayStabilizationSteps = 1'000;

struct OnlineCompactReplayActionFrame {
  // Counted from 1.
  std::int64_t serverActionSequence = -1;
  // What the engine applies when the replay is rebuilt.
  engine::GameAction engineAction{};
  // What the frame shows to the replay's viewer.
  engine::GameAction viewerAction{};
  std::vector<engine::GameEvent> events{};

  [[nodiscard]] static OnlineCompactReplayActionFrame fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineCompactReplayActionFrame&, const OnlineCompactReplayActionFrame&) = default;
};

struct OnlineCompactReplayData {
  // Its match id must be the initial state's; its self player is the viewer of every frame.
  OnlineReplaySummary summary{};
  // The compact state before the first action, kept as it came: it is decoded by `expand`.
  boost::json::object initialState{};
  std::vector<OnlineCompactReplayActionFrame> actions{};
  // The most forced steps one recorded action may bring, the last one not included.
  std::int64_t maxNoDecisionStabilizationSteps = defaultCompactReplayStabilizationSteps;

  // Checks the format version, then the actions (each, then their count), then the rest;
  // the limit's range is the expansion's to check.
  [[nodiscard]] static OnlineCompactReplayData fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;

  // Every frame, one more than the actions, rebuilt with the engine; a FormatException
  // names the first thing that does not fit, and then nothing is returned.
  [[nodiscard]] OnlineReplayData expand() const;
  friend bool operator==(const OnlineCompactReplayData&, const OnlineCompactReplayData&) = default;
};

namespace detail {
// The frame at one sequence, as the summary's self player sees the state as an observer.
[[nodiscard]] OnlineReplayFrame compactReplayFrame(std::int64_t sequence, const engine::GameState& state,
                                                   const OnlineReplaySummary& summary,
                                                   const std::optional<engine::GameAction>& action,
                                                   std::vector<engine::GameEvent> events);
// Whether the state names DON!! cards by the public slots an observer sees.
[[nodiscard]] bool usesObserverDonPresentationSlots(const engine::GameState& state);
}  // namespace detail

}  // namespace zelk::protocol
