#pragma once

// The social state of an account: friends with presence, friend requests both ways,
// direct messages with what they carry, game invitations between friends and the one
// battle about to start; and its compact form, whose lists are keyed by id so that a
// patch can change one item.

#include "deck_records.h"
#include "json_date_time.h"
#include "ranked_records.h"
#include "replay_records.h"
#include "room_records.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::protocol {

struct OnlineFriendView {
  std::string accountId{};
  std::string username{};
  std::string usernameNormalized{};
  bool online = false;
  std::optional<UtcDateTime> lastSeenAtUtc{};
  // The last message exchanged with this friend.
  std::optional<UtcDateTime> lastMessageAtUtc{};
  // Messages from this friend not yet read.
  std::int64_t unreadCount = 0;
  // The room of the match the friend is playing.
  std::optional<std::string> battleRoomId{};
  std::optional<OnlineRankedLeaderRating> bestRankedRating{};
  std::string countryCode = "un";

  [[nodiscard]] bool inBattle() const { return battleRoomId && !battleRoomId->empty(); }

  [[nodiscard]] static OnlineFriendView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendView&, const OnlineFriendView&) = default;
};

struct OnlineFriendRequestView {
  std::string requestId{};
  std::string fromAccountId{};
  std::string fromUsername = "Player";
  std::string toAccountId{};
  std::string toUsername = "Player";
  // Free text, "pending" while undecided.
  std::string status = "pending";
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};

  [[nodiscard]] static OnlineFriendRequestView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendRequestView&, const OnlineFriendRequestView&) = default;
};

// The quoted message shown above a reply.
struct OnlineFriendMessageReplyPreview {
  std::string messageId{};
  std::string fromAccountId{};
  std::string fromUsername = "Player";
  // The short text shown for the quoted message.
  std::string label{};

  [[nodiscard]] static OnlineFriendMessageReplyPreview fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendMessageReplyPreview&, const OnlineFriendMessageReplyPreview&) = default;
};

struct OnlineFriendGameResultView {
  std::string roomId{};
  // The match's number within the room.
  std::int64_t matchNumber = 1;
  std::optional<std::string> winnerAccountId{};
  std::optional<std::string> winnerUsername{};
  UtcDateTime finishedAtUtc{};

  [[nodiscard]] static OnlineFriendGameResultView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendGameResultView&, const OnlineFriendGameResultView&) = default;
};

// One emoji on one message and who chose it; the names follow the order of the ids.
struct OnlineFriendMessageReactionView {
  std::string emoji{};
  std::vector<std::string> accountIds{};
  std::vector<std::string> usernames{};

  [[nodiscard]] static OnlineFriendMessageReactionView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendMessageReactionView&, const OnlineFriendMessageReactionView&) = default;
};

struct OnlineFriendMessageView {
  std::string messageId{};
  std::string fromAccountId{};
  std::string fromUsername = "Player";
  std::string toAccountId{};
  std::string toUsername = "Player";
  std::string body{};
  // Free text passed through: "text", "deckShare", "replayShare", "friendMatchReplay",
  // "gameInvite", "gameResult".
  std::string messageType = "text";
  std::optional<OnlineDeckShareView> deckShare{};
  std::optional<OnlineReplaySummary> replayShare{};
  // The invitation this message announces.
  std::optional<std::string> gameInviteId{};
  std::optional<OnlineFriendGameResultView> gameResult{};
  std::optional<std::string> replyToMessageId{};
  std::optional<OnlineFriendMessageReplyPreview> replyPreview{};
  std::vector<OnlineFriendMessageReactionView> reactions{};
  UtcDateTime createdAtUtc{};
  std::optional<UtcDateTime> readAtUtc{};
  std::optional<UtcDateTime> editedAtUtc{};
  std::optional<UtcDateTime> deletedAtUtc{};
  std::optional<std::string> deletedByAccountId{};

  // Without `messageType`, a shared deck makes "deckShare", else a shared replay
  // "replayShare", else "text". The attachments are checked to be objects first.
  [[nodiscard]] static OnlineFriendMessageView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineFriendMessageView&, const OnlineFriendMessageView&) = default;
};

struct OnlineGameInviteView {
  std::string inviteId{};
  std::string fromAccountId{};
  std::string fromUsername = "Player";
  std::string toAccountId{};
  std::string toUsername = "Player";
  // Free text, "pending" while open.
  std::string status = "pending";
  std::string senderDeckId{};
  std::string senderDeckName{};
  std::optional<std::string> senderPlaymatId{};
  // The room prepared for the game.
  std::optional<std::string> roomId{};
  UtcDateTime createdAtUtc{};
  UtcDateTime updatedAtUtc{};
  UtcDateTime expiresAtUtc{};
  OnlineMatchMode matchMode = OnlineMatchMode::normal;

  [[nodiscard]] static OnlineGameInviteView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineGameInviteView&, const OnlineGameInviteView&) = default;
};

// An accepted invitation whose battle is about to start.
struct OnlinePendingBattleView {
  std::string inviteId{};
  std::string friendAccountId{};
  std::string friendUsername = "Player";
  std::string senderDeckId{};
  std::string senderDeckName{};
  UtcDateTime createdAtUtc{};
  UtcDateTime expiresAtUtc{};
  OnlineMatchMode matchMode = OnlineMatchMode::normal;

  [[nodiscard]] static OnlinePendingBattleView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlinePendingBattleView&, const OnlinePendingBattleView&) = default;
};

struct OnlineSocialView {
  std::vector<OnlineFriendView> friends{};
  std::vector<OnlineFriendRequestView> incomingRequests{};
  std::vector<OnlineFriendRequestView> outgoingRequests{};
  std::vector<OnlineFriendMessageView> messages{};
  std::vector<OnlineGameInviteView> gameInvites{};
  std::optional<OnlinePendingBattleView> pendingBattle{};

  [[nodiscard]] static OnlineSocialView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineSocialView&, const OnlineSocialView&) = default;
};

// Each of the five lists becomes `<list>Order` (the ids in list order) and `<list>ById`,
// added pairwise at the end; a repeated id is listed twice and holds the later item.
[[nodiscard]] boost::json::object onlineCompactSocialToJson(const OnlineSocialView& view);
// Reads the compact form, or the plain one for any list without its by-id member. An
// order id without an entry stands for a missing item and fails the list's reader.
[[nodiscard]] OnlineSocialView onlineCompactSocialFromJson(const boost::json::value& json);

}  // namespace zelk::protocol
