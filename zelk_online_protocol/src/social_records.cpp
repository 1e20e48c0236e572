/*
 * Converts the social records between C++ structs and Boost.JSON objects, and the whole social
 * state between its plain and its compact layout. The fromJson methods fill defaults for missing
 * members or fail where a required one is absent, and the toJson methods write the same member
 * names back. OnlineSocialView sits on top and passes its lists to the readers and writers of the
 * smaller records. The compact functions are a layer over that plain codec: writing calls toJson
 * and regroups the lists by id, reading rebuilds the lists and then calls fromJson. One table of
 * member names drives both directions and keeps them in step.
 */
#include "social_records.h"

#include "record_json_support.h"
#include "state_json_support.h"

#include <array>
#include <string_view>
#include <utility>

namespace zelk::protocol {
namespace {

using detail::countOr;

// An absent member and an explicit null both give an empty optional.
std::optional<UtcDateTime> optionalTime(const boost::json::object& json, std::string_view key) {
  return detail::nullableDateTime(detail::member(json, key));
}

OnlineMatchMode matchModeOf(const boost::json::object& json) {
  return detail::onlineMatchModeFromJson(detail::member(json, "matchMode"));
}

// A normal mode leaves no member behind, so a round trip depends on matchModeOf reading the absent
// member as normal.
void putMatchMode(boost::json::object& json, OnlineMatchMode mode) {
  if (mode != OnlineMatchMode::normal) json.emplace("matchMode", detail::nameOf(mode));
}

// Ties one list of the plain form to its pair of members in the compact form; idKey is the member
// inside an item that supplies its id. The views refer to string literals, which live as long as
// the program.
struct CompactCollection {
  std::string_view list;
  std::string_view idKey;
  std::string_view order;
  std::string_view byId;
};

// The list names must equal the keys OnlineSocialView writes and reads, and idKey must name a
// string member of the list's items. A list without a row here would stay a plain list in the
// compact output. Both request lists use requestId because they hold the same record type. Row
// order sets the order in which the pairs are appended. pendingBattle has no row because it is a
// single record.
constexpr std::array<CompactCollection, 5> compactCollections{{
    {"friends", "accountId", "friendsOrder", "friendsById"},
    {"incomingRequests", "requestId", "incomingRequestsOrder", "incomingRequestsById"},
    {"outgoingRequests", "requestId", "outgoingRequestsOrder", "outgoingRequestsById"},
    {"messages", "messageId", "messagesOrder", "messagesById"},
    {"gameInvites", "inviteId", "gameInvitesOrder", "gameInvitesById"},
}};

}  // namespace

OnlineFriendView OnlineFriendView::fromJson(const boost::json::object& json) {
  // Braced initializers run in written order, so with several bad members the first one listed
  // decides the error. They must also follow the declaration order of the struct, or the code does
  // not compile. The same holds for the other readers built this way.
  return {.accountId = detail::requiredString(json, "accountId"),
          .username = detail::requiredString(json, "username"),
          .usernameNormalized = detail::stringOr(json, "usernameNormalized", ""),
          .online = detail::booleanOr(json, "online", false),
          .lastSeenAtUtc = optionalTime(json, "lastSeenAtUtc"),
          .lastMessageAtUtc = optionalTime(json, "lastMessageAtUtc"),
          .unreadCount = countOr(json, "unreadCount", 0),
          .battleRoomId = detail::optionalString(json, "battleRoomId"),
          .bestRankedRating = detail::optionalRecord(json, "bestRankedRating", &OnlineRankedLeaderRating::fromJson),
          .countryCode = detail::stringOr(json, "countryCode", "un")};
}

// Unset optionals and a zero unread count are left out, and fromJson turns the missing count back
// into 0. online and countryCode are written even when they hold their defaults.
boost::json::object OnlineFriendView::toJson() const {
  // Ten is the most members this record can write. It only reserves room, so a larger object would
  // still work but might have to grow.
  boost::json::object json(10);
  json.emplace("accountId", accountId);
  json.emplace("username", username);
  json.emplace("usernameNormalized", usernameNormalized);
  json.emplace("online", online);
  detail::putTimeIfSet(json, "lastSeenAtUtc", lastSeenAtUtc);
  detail::putTimeIfSet(json, "lastMessageAtUtc", lastMessageAtUtc);
  if (unreadCount != 0) json.emplace("unreadCount", unreadCount);
  detail::putIfSet(json, "battleRoomId", battleRoomId);
  if (bestRankedRating) json.emplace("bestRankedRating", bestRankedRating->toJson());
  json.emplace("countryCode", countryCode);
  return json;
}

// The ids and both times are required. A missing name becomes "Player" and a missing status
// "pending", matching the defaults in the struct; keep the two places equal when changing one.
OnlineFriendRequestView OnlineFriendRequestView::fromJson(const boost::json::object& json) {
  return {.requestId = detail::requiredString(json, "requestId"),
          .fromAccountId = detail::requiredString(json, "fromAccountId"),
          .fromUsername = detail::stringOr(json, "fromUsername", "Player"),
          .toAccountId = detail::requiredString(json, "toAccountId"),
          .toUsername = detail::stringOr(json, "toUsername", "Player"),
          .status = detail::stringOr(json, "status", "pending"),
          .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
          .updatedAtUtc = detail::requiredDateTime(json, "updatedAtUtc")};
}

boost::json::object OnlineFriendRequestView::toJson() const {
  // No member is optional here, so one braced list can build the whole object.
  return {{"requestId", requestId},
          {"fromAccountId", fromAccountId},
          {"fromUsername", fromUsername},
          {"toAccountId", toAccountId},
          {"toUsername", toUsername},
          {"status", status},
          {"createdAtUtc", formatUtcDateTime(createdAtUtc)},
          {"updatedAtUtc", formatUtcDateTime(updatedAtUtc)}};
}

// Only the id of the quoted message is required: a preview holding nothing but messageId reads
// with an empty sender id, the name "Player" and an empty label.
OnlineFriendMessageReplyPreview OnlineFriendMessageReplyPreview::fromJson(const boost::json::object& json) {
  return {.messageId = detail::requiredString(json, "messageId"),
          .fromAccountId = detail::stringOr(json, "fromAccountId", ""),
          .fromUsername = detail::stringOr(json, "fromUsername", "Player"),
          .label = detail::stringOr(json, "label", "")};
}

boost::json::object OnlineFriendMessageReplyPreview::toJson() const {
  return {{"messageId", messageId}, {"fromAccountId", fromAccountId}, {"fromUsername", fromUsername}, {"label", label}};
}

// A missing match number counts as 1, while a missing winner stays unset instead of turning into
// an empty string. The finishing time has no fallback.
OnlineFriendGameResultView OnlineFriendGameResultView::fromJson(const boost::json::object& json) {
  return {.roomId = detail::stringOr(json, "roomId", ""),
          .matchNumber = countOr(json, "matchNumber", 1),
          .winnerAccountId = detail::optionalString(json, "winnerAccountId"),
          .winnerUsername = detail::optionalString(json, "winnerUsername"),
          .finishedAtUtc = detail::requiredDateTime(json, "finishedAtUtc")};
}

// An unset winner id or name leaves its member out, so fromJson finds it unset again; matchNumber
// is written even when it is 1.
boost::json::object OnlineFriendGameResultView::toJson() const {
  boost::json::object json(5);
  json.emplace("roomId", roomId);
  json.emplace("matchNumber", matchNumber);
  detail::putIfSet(json, "winnerAccountId", winnerAccountId);
  detail::putIfSet(json, "winnerUsername", winnerUsername);
  json.emplace("finishedAtUtc", formatUtcDateTime(finishedAtUtc));
  return json;
}

// The two lists are read separately and their lengths are not compared, so check both sizes before
// pairing a name with an id by index.
OnlineFriendMessageReactionView OnlineFriendMessageReactionView::fromJson(const boost::json::object& json) {
  return {.emoji = detail::stringOr(json, "emoji", ""),
          .accountIds = detail::stringList(detail::member(json, "accountIds")),
          .usernames = detail::stringList(detail::member(json, "usernames"))};
}

boost::json::object OnlineFriendMessageReactionView::toJson() const {
  return {{"emoji", emoji},
          {"accountIds", detail::textsToJson(accountIds)},
          {"usernames", detail::textsToJson(usernames)}};
}

OnlineFriendMessageView OnlineFriendMessageView::fromJson(const boost::json::object& json) {
  // A null pointer means the attachment is absent or null; any other points into json and is valid
  // only as long as json is. Because these lookups precede the required members, a deckShare that
  // is a number fails before a missing messageId is noticed.
  const auto* deck = detail::stringMap(detail::member(json, "deckShare"));
  const auto* replay = detail::stringMap(detail::member(json, "replayShare"));
  const auto* result = detail::stringMap(detail::member(json, "gameResult"));
  const auto* preview = detail::stringMap(detail::member(json, "replyPreview"));
  OnlineFriendMessageView message{.messageId = detail::requiredString(json, "messageId"),
                                  .fromAccountId = detail::requiredString(json, "fromAccountId"),
                                  .fromUsername = detail::stringOr(json, "fromUsername", "Player"),
                                  .toAccountId = detail::requiredString(json, "toAccountId"),
                                  .toUsername = detail::stringOr(json, "toUsername", "Player"),
                                  .body = detail::stringOr(json, "body", ""),
                                  .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
                                  .readAtUtc = optionalTime(json, "readAtUtc"),
                                  .editedAtUtc = optionalTime(json, "editedAtUtc"),
                                  .deletedAtUtc = optionalTime(json, "deletedAtUtc"),
                                  .deletedByAccountId = detail::optionalString(json, "deletedByAccountId")};
  // With both a deck and a replay and no messageType the result is "deckShare". The game result
  // and the invite id play no part, so a message carrying only gameResult is inferred as "text".
  const char* inferred = deck != nullptr ? "deckShare" : replay != nullptr ? "replayShare" : "text";
  message.messageType = detail::stringOr(json, "messageType", inferred);
  // An attachment is read whenever it is present, whatever messageType says, so a message typed
  // "text" can still carry a deck. An error inside one attachment fails the whole message.
  if (deck != nullptr) message.deckShare = OnlineDeckShareView::fromJson(*deck);
  if (replay != nullptr) message.replayShare = OnlineReplaySummary::fromJson(*replay);
  if (result != nullptr) message.gameResult = OnlineFriendGameResultView::fromJson(*result);
  if (preview != nullptr) message.replyPreview = OnlineFriendMessageReplyPreview::fromJson(*preview);
  message.gameInviteId = detail::optionalString(json, "gameInviteId");
  message.replyToMessageId = detail::optionalString(json, "replyToMessageId");
  message.reactions = detail::recordList(json, "reactions", &OnlineFriendMessageReactionView::fromJson);
  return message;
}

// messageType is written every time, so reading this output back takes the stored type and does
// not infer one.
boost::json::object OnlineFriendMessageView::toJson() const {
  // Eight members are written for every message and eleven depend on its content, which gives the
  // capacity of 19.
  boost::json::object json(19);
  json.emplace("messageId", messageId);
  json.emplace("fromAccountId", fromAccountId);
  json.emplace("fromUsername", fromUsername);
  json.emplace("toAccountId", toAccountId);
  json.emplace("toUsername", toUsername);
  json.emplace("body", body);
  json.emplace("messageType", messageType);
  if (deckShare) json.emplace("deckShare", deckShare->toJson());
  if (replayShare) json.emplace("replayShare", replayShare->toJson());
  detail::putIfSet(json, "gameInviteId", gameInviteId);
  if (gameResult) json.emplace("gameResult", gameResult->toJson());
  detail::putIfSet(json, "replyToMessageId", replyToMessageId);
  if (replyPreview) json.emplace("replyPreview", replyPreview->toJson());
  // An empty list and an absent member mean the same here, so a message without reactions carries
  // no empty array.
  if (!reactions.empty()) json.emplace("reactions", detail::recordsToJson(reactions));
  json.emplace("createdAtUtc", formatUtcDateTime(createdAtUtc));
  detail::putTimeIfSet(json, "readAtUtc", readAtUtc);
  detail::putTimeIfSet(json, "editedAtUtc", editedAtUtc);
  detail::putTimeIfSet(json, "deletedAtUtc", deletedAtUtc);
  detail::putIfSet(json, "deletedByAccountId", deletedByAccountId);
  return json;
}

// All three times are required, so an invite without an expiry fails to read. An absent playmat or
// room stays unset, whereas an absent deck id or name becomes an empty string.
OnlineGameInviteView OnlineGameInviteView::fromJson(const boost::json::object& json) {
  return {.inviteId = detail::requiredString(json, "inviteId"),
          .fromAccountId = detail::requiredString(json, "fromAccountId"),
          .fromUsername = detail::stringOr(json, "fromUsername", "Player"),
          .toAccountId = detail::requiredString(json, "toAccountId"),
          .toUsername = detail::stringOr(json, "toUsername", "Player"),
          .status = detail::stringOr(json, "status", "pending"),
          .senderDeckId = detail::stringOr(json, "senderDeckId", ""),
          .senderDeckName = detail::stringOr(json, "senderDeckName", ""),
          .senderPlaymatId = detail::optionalString(json, "senderPlaymatId"),
          .roomId = detail::optionalString(json, "roomId"),
          .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
          .updatedAtUtc = detail::requiredDateTime(json, "updatedAtUtc"),
          .expiresAtUtc = detail::requiredDateTime(json, "expiresAtUtc"),
          .matchMode = matchModeOf(json)};
}

boost::json::object OnlineGameInviteView::toJson() const {
  // Eleven fixed members plus the playmat, the room and the mode make 14; a normal invite with
  // neither playmat nor room writes 11.
  boost::json::object json(14);
  json.emplace("inviteId", inviteId);
  json.emplace("fromAccountId", fromAccountId);
  json.emplace("fromUsername", fromUsername);
  json.emplace("toAccountId", toAccountId);
  json.emplace("toUsername", toUsername);
  json.emplace("status", status);
  json.emplace("senderDeckId", senderDeckId);
  json.emplace("senderDeckName", senderDeckName);
  detail::putIfSet(json, "senderPlaymatId", senderPlaymatId);
  detail::putIfSet(json, "roomId", roomId);
  json.emplace("createdAtUtc", formatUtcDateTime(createdAtUtc));
  json.emplace("updatedAtUtc", formatUtcDateTime(updatedAtUtc));
  json.emplace("expiresAtUtc", formatUtcDateTime(expiresAtUtc));
  putMatchMode(json, matchMode);
  return json;
}

// Both times and both ids are required. Since the battle is read as part of OnlineSocialView, a
// failure here fails the whole view.
OnlinePendingBattleView OnlinePendingBattleView::fromJson(const boost::json::object& json) {
  return {.inviteId = detail::requiredString(json, "inviteId"),
          .friendAccountId = detail::requiredString(json, "friendAccountId"),
          .friendUsername = detail::stringOr(json, "friendUsername", "Player"),
          .senderDeckId = detail::stringOr(json, "senderDeckId", ""),
          .senderDeckName = detail::stringOr(json, "senderDeckName", ""),
          .createdAtUtc = detail::requiredDateTime(json, "createdAtUtc"),
          .expiresAtUtc = detail::requiredDateTime(json, "expiresAtUtc"),
          .matchMode = matchModeOf(json)};
}

// matchMode is the only member that can be left out, so the result has seven or eight members.
boost::json::object OnlinePendingBattleView::toJson() const {
  boost::json::object json(8);
  json.emplace("inviteId", inviteId);
  json.emplace("friendAccountId", friendAccountId);
  json.emplace("friendUsername", friendUsername);
  json.emplace("senderDeckId", senderDeckId);
  json.emplace("senderDeckName", senderDeckName);
  json.emplace("createdAtUtc", formatUtcDateTime(createdAtUtc));
  json.emplace("expiresAtUtc", formatUtcDateTime(expiresAtUtc));
  putMatchMode(json, matchMode);
  return json;
}

// Each list item goes through the reader of its own record type. One bad item throws, and no
// partly filled view is returned.
OnlineSocialView OnlineSocialView::fromJson(const boost::json::object& json) {
  return {.friends = detail::recordList(json, "friends", &OnlineFriendView::fromJson),
          .incomingRequests = detail::recordList(json, "incomingRequests", &OnlineFriendRequestView::fromJson),
          .outgoingRequests = detail::recordList(json, "outgoingRequests", &OnlineFriendRequestView::fromJson),
          .messages = detail::recordList(json, "messages", &OnlineFriendMessageView::fromJson),
          .gameInvites = detail::recordList(json, "gameInvites", &OnlineGameInviteView::fromJson),
          .pendingBattle = detail::optionalRecord(json, "pendingBattle", &OnlinePendingBattleView::fromJson)};
}

// The five lists are written even when empty; only the pending battle can be left out.
// onlineCompactSocialToJson depends on these members being arrays.
boost::json::object OnlineSocialView::toJson() const {
  boost::json::object json(6);
  json.emplace("friends", detail::recordsToJson(friends));
  json.emplace("incomingRequests", detail::recordsToJson(incomingRequests));
  json.emplace("outgoingRequests", detail::recordsToJson(outgoingRequests));
  json.emplace("messages", detail::recordsToJson(messages));
  json.emplace("gameInvites", detail::recordsToJson(gameInvites));
  if (pendingBattle) json.emplace("pendingBattle", pendingBattle->toJson());
  return json;
}

boost::json::object onlineCompactSocialToJson(const OnlineSocialView& view) {
  // Starting from the plain form means a new single member added to OnlineSocialView::toJson
  // reaches the compact form with no change here.
  auto plain = view.toJson();
  const auto isCollection = [](std::string_view key) {
    for (const auto& collection : compactCollections) {
      if (collection.list == key) return true;
    }
    return false;
  };
  // Built afresh rather than erased from: an erase moves the last member into the gap.
  boost::json::object json(plain.size() + compactCollections.size());
  // Members that are not lists go first, and the lists stay in plain for the next loop. The
  // reserved size fits exactly: with a battle, plain has 6 members and 6 + 5 = 11, which is the
  // battle plus five pairs.
  for (auto& entry : plain) {
    if (!isCollection(entry.key())) json.emplace(entry.key(), std::move(entry.value()));
  }
  for (const auto& collection : compactCollections) {
    boost::json::array items;
    // Takes the array out of plain, which is local, so the items can be moved on into byId without
    // copying their contents.
    if (auto* list = plain.if_contains(collection.list)) items = std::move(list->as_array());
    boost::json::array order;
    boost::json::object byId;
    order.reserve(items.size());
    for (auto& item : items) {
      const auto& id = detail::member(item.as_object(), collection.idKey);
      if (!id.is_string()) detail::throwTypeError(collection.idKey, "a string");
      // The id is copied before the item is moved away, because id refers to text inside that
      // item.
      const std::string key(id.get_string());
      order.emplace_back(key);
      // Assigning lets a later item replace an earlier one with the same id, where emplace would
      // keep the first. Ids a, b, a give the order [a, b, a] and two entries, with the third item
      // under a; reading that back yields three items, the first and last equal.
      byId.insert_or_assign(key, std::move(item));
    }
    json.emplace(collection.order, std::move(order));
    json.emplace(collection.byId, std::move(byId));
  }
  return json;
}

OnlineSocialView onlineCompactSocialFromJson(const boost::json::value& json) {
  if (!json.is_object()) detail::throwTypeError("social", "an object");
  const auto& compact = json.get_object();
  // Edits go to this copy while compact stays unchanged, so the references to byId and order taken
  // from compact survive the erasures below.
  boost::json::object plain(compact);
  for (const auto& collection : compactCollections) {
    const auto* byIdValue = compact.if_contains(collection.byId);
    // The plain list, if there is one, is kept as it stands. An order member on its own also stays
    // in the copy, where OnlineSocialView::fromJson does not look at it.
    if (byIdValue == nullptr) continue;
    if (!byIdValue->is_object()) detail::throwTypeError(collection.byId, "an object");
    const auto& byId = byIdValue->get_object();
    const auto& order = detail::member(compact, collection.order);
    if (!order.is_null() && !order.is_array()) detail::throwTypeError(collection.order, "a list");
    boost::json::array items;
    // Without an order the items follow the member order of the by-id object, which Boost.JSON
    // keeps as inserted: entries b, a give the list b, a.
    if (order.is_null()) {
      items.reserve(byId.size());
      for (const auto& entry : byId) items.push_back(entry.value());
    } else {
      items.reserve(order.get_array().size());
      // The order alone decides what the list holds: an entry it does not name is dropped, and an
      // id named twice is copied twice.
      for (const auto& id : order.get_array()) {
        if (!id.is_string()) detail::throwTypeError(collection.order, "a list of strings");
        const auto* item = byId.if_contains(id.get_string());
        // Order [a, x] with an entry only for a gives the item and a null. Skipping x instead
        // would shorten the list without a sign.
        items.push_back(item != nullptr ? *item : boost::json::value(nullptr));
      }
    }
    plain.erase(collection.byId);
    plain.erase(collection.order);
    // Creates the list member or overwrites one already there, so the by-id form wins when both
    // are given.
    plain[collection.list] = std::move(items);
  }
  // The members of each item are checked by the plain reader, so both forms share the same
  // defaults and errors.
  return OnlineSocialView::fromJson(plain);
}

}  // namespace zelk::protocol
