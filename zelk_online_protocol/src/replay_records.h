#pragma once

// Replays of finished online matches: the summary in the replay list, a full replay with
// one frame per action, the hands that complete a replay recorded live, and the full
// engine state at one replay position, from which a player can play on.

#include "deck_records.h"
#include "json_date_time.h"
#include "match_snapshot.h"
#include "ranked_records.h"

#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_event.h"
#include "models/game_state.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::protocol {

using OnlineHandsByPlayerId = engine::OrderedMap<std::string, std::vector<engine::GameCard>>;

struct OnlineReplaySummary {
  std::string replayId{};
  std::string matchId{};
  std::string opponentDisplayName = "Player";
  // The player whose side the replay shows.
  std::string selfPlayerId{};
  std::string opponentPlayerId{};
  std::string selfLeaderId{};
  std::string opponentLeaderId{};
  // "win" marks a won match.
  std::string result = "loss";
  std::int64_t turnCount = 0;
  UtcDateTime finishedAtUtc{};
  std::optional<OnlineDeckShareView> selfDeck{};
  std::optional<OnlineDeckShareView> opponentDeck{};
  // Ranked matches only, from here on.
  std::optional<OnlineRankedFormat> rankedFormat{};
  std::optional<std::string> rankedSeriesId{};
  std::optional<std::int64_t> rankedGameNumber{};
  std::optional<std::int64_t> selfRankedRating{};
  std::optional<std::int64_t> opponentRankedRating{};
  std::optional<std::int64_t> selfRankedGames{};
  std::optional<std::int64_t> opponentRankedGames{};
  std::optional<std::int64_t> selfRankedDelta{};

  // A deck that is not an object reads as none.
  [[nodiscard]] static OnlineReplaySummary fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineReplaySummary&, const OnlineReplaySummary&) = default;
};

// The match at one sequence number: the first frame has sequence 0 and no action.
struct OnlineReplayFrame {
  std::int64_t serverActionSequence = 0;
  OnlineMatchSnapshot snapshot{};
  OnlineHandsByPlayerId handsByPlayerId{};
  std::optional<engine::GameAction> action{};
  std::vector<engine::GameEvent> events{};

  // A hand of null is an empty hand.
  [[nodiscard]] static OnlineReplayFrame fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineReplayFrame&, const OnlineReplayFrame&) = default;
};

struct OnlineReplayData {
  OnlineReplaySummary summary{};
  std::vector<OnlineReplayFrame> frames{};

  [[nodiscard]] static OnlineReplayData fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineReplayData&, const OnlineReplayData&) = default;
};

struct OnlineReplayHandsFrame {
  std::int64_t serverActionSequence = 0;
  OnlineHandsByPlayerId handsByPlayerId{};

  [[nodiscard]] static OnlineReplayHandsFrame fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineReplayHandsFrame&, const OnlineReplayHandsFrame&) = default;
};

struct OnlineLiveReplayCompletion {
  OnlineReplaySummary summary{};
  std::vector<OnlineReplayHandsFrame> handsFrames{};

  [[nodiscard]] static OnlineLiveReplayCompletion fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineLiveReplayCompletion&, const OnlineLiveReplayCompletion&) = default;
};

struct OnlineReplayBranchState {
  std::string replayId{};
  std::int64_t serverActionSequence = 0;
  // The full form, hidden cards included.
  engine::GameState state{};
  OnlineTextMap playmatIdsByPlayerId{};

  // Playmat entries that are not text are dropped.
  [[nodiscard]] static OnlineReplayBranchState fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
};

}  // namespace zelk::protocol
