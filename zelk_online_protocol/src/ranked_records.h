/*
 * Defines plain value records that carry ranked play between JSON and the rest of the program.
 * Each struct pairs a static fromJson, which builds a new value, with a const toJson, and compares
 * by value. Smaller records nest in larger ones: rating changes sit in a game result, entries in a
 * leaderboard, ratings and progress points in a profile. The fields are open and no struct ties
 * one to another, so code that fills a record must keep them consistent.
 */
#pragma once

// The records of ranked play: match clocks, series, one game's result with its rating
// changes, the queue status, leaderboards and a player's ranked profile. Ratings travel
// as bounties, whole numbers 100,000 times the older rating values.

#include "json_date_time.h"

#include "enum_names.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

// Enumerators count from zero and the name tables below follow the same order, so one inserted in
// the middle has to be inserted at the same place there.
enum class OnlineRankedFormat { standard, extra };
enum class OnlineRankedEndReason { normal, concede, setupTimeout, clockTimeout, disconnected };
enum class OnlineRankedSetupPhase { firstPlayerChoice, mulligan };

}  // namespace zelk::protocol

// Namespace zelk::protocol is closed here because a template of zelk::engine can only be
// specialised from a namespace that encloses it. The specialisation must also come before the
// first use of the names, or the program is ill-formed.
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineRankedFormat> {
  static constexpr std::array<std::string_view, 2> names{"standard", "extra"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineRankedEndReason> {
  // The size is written by hand: a sixth name without raising it does not compile, while a raised
  // size without a name leaves an empty text in the last slot.
  static constexpr std::array<std::string_view, 5> names{"normal", "concede", "setupTimeout", "clockTimeout",
                                                         "disconnected"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineRankedSetupPhase> {
  static constexpr std::array<std::string_view, 2> names{"firstPlayerChoice", "mulligan"};
};

namespace zelk::protocol {

using OnlineCountMap = engine::OrderedMap<std::string, std::int64_t>;
using OnlineTextMap = engine::OrderedMap<std::string, std::string>;

// One player's rating with one leader before and after a game. The gain or loss is not stored; it
// is bountyAfter minus bountyBefore, so 150,000,000 to 151,600,000 is a gain of 1,600,000, or 16
// in the older values.
struct OnlineRankedRatingChange {
  std::string playerId{};
  std::string leaderId{};
  std::int64_t bountyBefore = 0;
  std::int64_t bountyAfter = 0;
  std::int64_t gamesBefore = 0;
  std::int64_t gamesAfter = 0;

  // Without a bounty key, the older `before` / `after` times 100,000.
  [[nodiscard]] static OnlineRankedRatingChange fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  // The defaulted comparison goes through the fields in order of declaration, so a new field takes
  // part without a change here, but its type needs an == of its own.
  friend bool operator==(const OnlineRankedRatingChange&, const OnlineRankedRatingChange&) = default;
};

struct OnlineRankedGameResult {
  std::string matchId{};
  std::string seriesId{};
  std::int64_t gameNumber = 0;
  OnlineRankedFormat format = OnlineRankedFormat::standard;
  std::string winnerPlayerId{};
  std::string loserPlayerId{};
  OnlineRankedEndReason reason = OnlineRankedEndReason::normal;
  std::vector<OnlineRankedRatingChange> ratingChanges{};
  OnlineCountMap seriesWinsByPlayerId{};

  [[nodiscard]] static OnlineRankedGameResult fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedGameResult&, const OnlineRankedGameResult&) = default;
};

// The milliseconds are lengths of time while the deadline is a moment in UTC, so comparing the two
// takes the current time as well. Check activePlayerId and deadlineUtc separately before use.
struct OnlineRankedClockView {
  OnlineCountMap remainingMillisecondsByPlayerId{};
  std::optional<std::string> activePlayerId{};
  std::optional<UtcDateTime> deadlineUtc{};
  // Set while the clock times the first-player choice or the mulligan.
  std::optional<OnlineRankedSetupPhase> setupPhase{};

  [[nodiscard]] static OnlineRankedClockView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedClockView&, const OnlineRankedClockView&) = default;
};

struct OnlineRankedSeriesView {
  std::string seriesId{};
  OnlineRankedFormat format = OnlineRankedFormat::standard;
  // A new view starts at game 1, whereas gameNumber in OnlineRankedGameResult starts at 0.
  std::int64_t gameNumber = 1;
  OnlineCountMap winsByPlayerId{};
  OnlineTextMap lockedDeckIdsByPlayerId{};
  std::optional<std::string> firstPlayerChooserId{};

  [[nodiscard]] static OnlineRankedSeriesView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedSeriesView&, const OnlineRankedSeriesView&) = default;
};

// A fresh status is not searching and has nothing else set. The struct does not tie searching to
// the optional fields, so test each of them before reading it.
struct OnlineRankedQueueStatus {
  bool searching = false;
  std::optional<OnlineRankedFormat> format{};
  std::optional<std::string> deckId{};
  std::optional<std::string> leaderId{};
  std::optional<UtcDateTime> joinedAtUtc{};

  [[nodiscard]] static OnlineRankedQueueStatus fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedQueueStatus&, const OnlineRankedQueueStatus&) = default;
};

struct OnlineRankedLeaderboardEntry {
  std::int64_t position = 0;
  std::string accountId{};
  std::string username{};
  std::int64_t bounty = 0;
  // Empty when the entry is for no one leader.
  std::string leaderId{};
  std::string countryCode = "un";
  bool isSelf = false;

  [[nodiscard]] static OnlineRankedLeaderboardEntry fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedLeaderboardEntry&, const OnlineRankedLeaderboardEntry&) = default;
};

struct OnlineRankedLeaderboard {
  OnlineRankedFormat format = OnlineRankedFormat::standard;
  bool global = false;
  // The leader whose board this is.
  std::optional<std::string> leaderId{};
  // Vectors compare item by item, so the same entries in another order make an unequal board.
  std::vector<OnlineRankedLeaderboardEntry> entries{};
  std::optional<OnlineRankedLeaderboardEntry> selfEntry{};
  std::vector<OnlineRankedLeaderboardEntry> selfEntries{};

  [[nodiscard]] static OnlineRankedLeaderboard fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedLeaderboard&, const OnlineRankedLeaderboard&) = default;
};

struct OnlineRankedProgressPoint {
  OnlineRankedFormat format = OnlineRankedFormat::standard;
  std::string leaderId{};
  // The game count at this point.
  std::int64_t game = 0;
  std::int64_t bounty = 0;
  UtcDateTime occurredAtUtc{};

  [[nodiscard]] static OnlineRankedProgressPoint fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedProgressPoint&, const OnlineRankedProgressPoint&) = default;
};

struct OnlineRankedLeaderRating {
  OnlineRankedFormat format = OnlineRankedFormat::standard;
  std::string leaderId{};
  std::int64_t bounty = 0;
  std::int64_t games = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;

  // No older key stands in for the bounty here.
  [[nodiscard]] static OnlineRankedLeaderRating fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedLeaderRating&, const OnlineRankedLeaderRating&) = default;
};

struct OnlineRankedProfile {
  // ratingFor hands out a copy from this list, so changing what it returns leaves the profile as
  // it was.
  std::vector<OnlineRankedLeaderRating> ratings{};
  std::vector<OnlineRankedProgressPoint> progression{};

  // The first rating of that format and leader, in list order.
  [[nodiscard]] std::optional<OnlineRankedLeaderRating> ratingFor(OnlineRankedFormat format,
                                                                  std::string_view leaderId) const;

  [[nodiscard]] static OnlineRankedProfile fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRankedProfile&, const OnlineRankedProfile&) = default;
};

}  // namespace zelk::protocol
