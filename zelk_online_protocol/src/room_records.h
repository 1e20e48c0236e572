#pragma once

// A game room as the server describes it (seats, first player, rematches, spectators,
// closing, ranked series and clocks, private settings, chat, match number and mode,
// training extras) and one line of the room's chat.

#include "json_date_time.h"
#include "ranked_records.h"

#include "enum_names.h"

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::protocol {

enum class OnlineMatchMode { normal, training };
enum class OnlinePrivateRoomFormat { standard, extra, unlimited };
enum class OnlineTrainingRewindUnit { action, turn };

}  // namespace zelk::protocol

template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineMatchMode> {
  static constexpr std::array<std::string_view, 2> names{"normal", "training"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlinePrivateRoomFormat> {
  static constexpr std::array<std::string_view, 3> names{"standard", "extra", "unlimited"};
};
template <>
struct zelk::engine::EnumNames<zelk::protocol::OnlineTrainingRewindUnit> {
  static constexpr std::array<std::string_view, 2> names{"action", "turn"};
};

namespace zelk::protocol {

namespace detail {
// The mode whose name equals the value; anything else, absent and null included, is
// the normal mode.
[[nodiscard]] OnlineMatchMode onlineMatchModeFromJson(const boost::json::value& value);
}  // namespace detail

struct OnlineRoomPlayerView {
  std::string playerId{};
  std::string displayName{};
  std::string deckName{};
  std::string leaderId{};
  std::int64_t deckCount = 0;
  std::int64_t donDeckCount = 0;
  bool connected = false;
  bool host = false;
  std::optional<std::string> playmatId{};
  std::optional<OnlineRankedLeaderRating> rankedRating{};
  // While the seat's player is away from a running match: when the match is given to the
  // other player unless they come back. A peer that does not send it leaves it unset.
  std::optional<UtcDateTime> awayUntilUtc{};

  [[nodiscard]] static OnlineRoomPlayerView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRoomPlayerView&, const OnlineRoomPlayerView&) = default;
};

struct OnlineRoomChatMessage {
  std::string messageId{};
  std::string roomId{};
  std::string senderPlayerId{};
  std::string senderDisplayName{};
  std::string body{};
  UtcDateTime createdAtUtc{};
  // The match of the room during which the line was written.
  std::int64_t matchNumber = 1;
  // The id the sending client gave the line.
  std::optional<std::string> clientMessageId{};

  [[nodiscard]] static OnlineRoomChatMessage fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRoomChatMessage&, const OnlineRoomChatMessage&) = default;
};

struct OnlinePrivateRoomSettings {
  OnlinePrivateRoomFormat format = OnlinePrivateRoomFormat::standard;
  bool timerEnabled = false;

  // "Private room format is required." / "Unknown private room format: <name>."
  [[nodiscard]] static OnlinePrivateRoomSettings fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlinePrivateRoomSettings&, const OnlinePrivateRoomSettings&) = default;
};

struct OnlineTrainingRewindAvailabilityView {
  std::int64_t maxActions = 0;
  std::int64_t maxTurns = 0;

  // Never fails: a count that is no number is 0.
  [[nodiscard]] static OnlineTrainingRewindAvailabilityView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineTrainingRewindAvailabilityView&,
                         const OnlineTrainingRewindAvailabilityView&) = default;
};

struct OnlineTrainingRewindRequestView {
  std::string requestId{};
  std::string requesterPlayerId{};
  std::string responderPlayerId{};
  OnlineTrainingRewindUnit unit = OnlineTrainingRewindUnit::action;
  std::int64_t count = 1;

  // Never fails on an unexpected value: each key falls back to its default.
  [[nodiscard]] static OnlineTrainingRewindRequestView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineTrainingRewindRequestView&, const OnlineTrainingRewindRequestView&) = default;
};

struct OnlineRoomView {
  std::string roomId{};
  std::string hostPlayerId{};
  std::optional<std::string> guestPlayerId{};
  std::optional<std::string> firstPlayerId{};
  std::optional<std::int64_t> seed;
  std::optional<std::string> seedLabel{};
  std::vector<std::string> rematchRequestedPlayerIds{};
  OnlineCountMap spectatorCountsByPlayerId{};
  std::vector<OnlineRoomPlayerView> players{};
  bool matchStarted = false;
  bool waitingForHostFirstPlayerChoice = false;
  bool closed = false;
  std::optional<std::string> closedByPlayerId{};
  std::optional<std::string> closedReason{};
  std::optional<UtcDateTime> closedAtUtc{};
  std::optional<OnlineRankedSeriesView> rankedSeries{};
  std::optional<OnlineRankedClockView> rankedClock{};
  std::optional<OnlineRankedClockView> gameClock{};
  std::optional<OnlinePrivateRoomSettings> privateSettings{};
  std::optional<std::string> privateRoomCode{};
  std::vector<OnlineRoomChatMessage> chatMessages{};
  // Numbers the matches of the room, from 1.
  std::int64_t matchNumber = 1;
  bool chatMutedForCurrentMatch = false;
  OnlineMatchMode matchMode = OnlineMatchMode::normal;
  std::vector<std::string> trainingVisibleHandPlayerIds{};
  std::optional<OnlineTrainingRewindAvailabilityView> trainingRewindAvailability{};
  std::optional<OnlineTrainingRewindRequestView> trainingRewindRequest{};

  // Spectator counts that are not numbers are dropped.
  [[nodiscard]] static OnlineRoomView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineRoomView&, const OnlineRoomView&) = default;
};

}  // namespace zelk::protocol
