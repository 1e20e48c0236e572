/*
 * Checks how the social records travel through JSON: friends, requests, messages, invites and the
 * pending battle, alone and gathered in one view. The view has a plain form, with one array per
 * list, and a compact form that splits each list into an array of ids and an object of items keyed
 * by id. A filled view from busyView and an empty one go through both forms, while short JSON
 * texts probe defaults, inferred values and failures. The helpers build fresh values on each call,
 * so no test depends on another.
 */
#include "social_records.h"

#include "support/read_failure.h"

#include <gtest/gtest.h>

namespace zelk::protocol {
namespace social_records_test {

using test::keysOf;
using test::objectFrom;
using test::readFailure;

UtcDateTime at(std::string_view text) { return parseIsoDateTime(text); }

// Builds a message from the four members that suffice for a read, then splices extra in before the
// closing brace. A non-empty extra must therefore begin with a comma, as in ,"reactions":{}, or
// the text is not valid JSON.
OnlineFriendMessageView message(std::string_view extra) {
  return OnlineFriendMessageView::fromJson(objectFrom(
      std::string(R"({"messageId":"m","fromAccountId":"a","toAccountId":"b","createdAtUtc":"2026-01-01T00:00:00Z")") +
      std::string(extra) + "}"));
}

// A complete JSON object, braces included. It is parsed by itself in busyView and also placed
// after a "replayShare": key where the message kind is tested.
const char* const replayMembers =
    R"({"replayId":"rp","matchId":"m","selfPlayerId":"p1","opponentPlayerId":"p2","selfLeaderId":"L","opponentLeaderId":"M","finishedAtUtc":"2026-02-03T04:05:06Z"})";

// Fills the optional members so that a value dropped by a writer or reader breaks the round trip.
// The shared time has a fraction of .123 seconds, which makes lost milliseconds show up as well.
// unreadCount is -1 because 0 is left out of the JSON and would come back by default.
OnlineSocialView busyView() {
  const auto t = at("2026-05-06T07:08:09.123Z");
  const OnlineFriendView friendA{.accountId = "a", .username = "Ann", .usernameNormalized = "ann", .online = true,
                                 .lastSeenAtUtc = t, .lastMessageAtUtc = t, .unreadCount = -1,
                                 .battleRoomId = "r1",
                                 .bestRankedRating = OnlineRankedLeaderRating{.leaderId = "L", .bounty = 4},
                                 .countryCode = "fr"};
  // Only the id and the name are set, the two members a friend cannot be read without, so the same
  // view also covers a friend whose optional members are absent.
  OnlineFriendView friendB{.accountId = "b", .username = "Bo"};
  // The same request goes into both the incoming and the outgoing list. That is no clash in the
  // compact form, because each list has its own ById object.
  const OnlineFriendRequestView request{.requestId = "q1", .fromAccountId = "a", .toAccountId = "me",
                                        .status = "declined", .createdAtUtc = t, .updatedAtUtc = t};
  // Deck, replay and game result are attached together, though messageType names only the result.
  // The named type has to survive the read instead of being replaced by one inferred from the
  // attachments.
  const OnlineFriendMessageView full{
      .messageId = "m1", .fromAccountId = "a", .fromUsername = "Ann", .toAccountId = "me", .toUsername = "Me",
      .body = "gg", .messageType = "gameResult",
      .deckShare = OnlineDeckShareView{.name = "Tide", .cards = {{"x", 2}}},
      .replayShare = OnlineReplaySummary::fromJson(objectFrom(replayMembers)), .gameInviteId = "i1",
      .gameResult = OnlineFriendGameResultView{.roomId = "r1", .matchNumber = 2, .winnerAccountId = "a",
                                               .winnerUsername = "Ann", .finishedAtUtc = t},
      .replyToMessageId = "m0",
      .replyPreview = OnlineFriendMessageReplyPreview{.messageId = "m0", .fromAccountId = "me", .label = "hi"},
      .reactions = {{.emoji = "+1", .accountIds = {"a", "me"}, .usernames = {"Ann", "Me"}}},
      .createdAtUtc = t, .readAtUtc = t, .editedAtUtc = t, .deletedAtUtc = t, .deletedByAccountId = "a"};
  // The mode is training because normal is not written, so a normal invite would not show whether
  // the key is carried.
  const OnlineGameInviteView invite{.inviteId = "i1", .fromAccountId = "a", .toAccountId = "me", .senderDeckId = "d",
                                    .senderDeckName = "Tide", .senderPlaymatId = "mat", .roomId = "r2",
                                    .createdAtUtc = t, .updatedAtUtc = t, .expiresAtUtc = t,
                                    .matchMode = OnlineMatchMode::training};
  // Ids must stay distinct within each list. The compact form keeps one item per id, so a repeated
  // id with different contents would make the compact round trip fail.
  return {.friends = {friendA, friendB},
          .incomingRequests = {request},
          .outgoingRequests = {request, OnlineFriendRequestView{.requestId = "q2", .createdAtUtc = t, .updatedAtUtc = t}},
          .messages = {full, OnlineFriendMessageView{.messageId = "m2", .createdAtUtc = t}},
          .gameInvites = {invite},
          .pendingBattle = OnlinePendingBattleView{.inviteId = "i1", .friendAccountId = "a", .createdAtUtc = t,
                                                   .expiresAtUtc = t, .matchMode = OnlineMatchMode::training}};
}

TEST(SocialRecords, ABusyViewRoundTripsPlainAndCompact) {
  const auto view = busyView();
  EXPECT_EQ(OnlineSocialView::fromJson(view.toJson()), view);
  const auto compact = onlineCompactSocialToJson(view);
  // pendingBattle comes first, then an Order and a ById member for each list. The two outgoing
  // requests, for instance, become the array ["q1","q2"] and an object with the keys q1 and q2.
  EXPECT_EQ(keysOf(compact),
            (std::vector<std::string>{"pendingBattle", "friendsOrder", "friendsById", "incomingRequestsOrder",
                                      "incomingRequestsById", "outgoingRequestsOrder", "outgoingRequestsById",
                                      "messagesOrder", "messagesById", "gameInvitesOrder", "gameInvitesById"}));
  EXPECT_EQ(boost::json::serialize(compact.at("outgoingRequestsOrder")), R"(["q1","q2"])");
  EXPECT_EQ(keysOf(compact.at("messagesById").as_object()), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(onlineCompactSocialFromJson(compact), view);
  // A plain object reads through the compact reader too.
  EXPECT_EQ(onlineCompactSocialFromJson(view.toJson()), view);
}

TEST(SocialRecords, AnEmptyViewIsFiveEmptyLists) {
  // An object without members is readable, so the lists may all be absent on input even though the
  // writer puts them out when empty. An absent pending battle, by contrast, is not written.
  const auto empty = OnlineSocialView::fromJson(objectFrom("{}"));
  EXPECT_EQ(empty, OnlineSocialView{});
  EXPECT_EQ(boost::json::serialize(empty.toJson()),
            R"({"friends":[],"incomingRequests":[],"outgoingRequests":[],"messages":[],"gameInvites":[]})");
  const auto compact = onlineCompactSocialToJson(empty);
  EXPECT_EQ(boost::json::serialize(compact.at("friendsOrder")), "[]");
  EXPECT_EQ(boost::json::serialize(compact.at("friendsById")), "{}");
  EXPECT_EQ(onlineCompactSocialFromJson(compact), empty);
}

TEST(SocialRecords, TheCompactFormOfARepeatedIdHoldsTheLaterItem) {
  OnlineSocialView view;
  // Both items are filed under "a", so the second overwrites the first while the order array still
  // names the id twice. Reading looks up "a" for each entry and yields two friends called
  // "second"; the name "first" is lost.
  view.friends = {OnlineFriendView{.accountId = "a", .username = "first"},
                  OnlineFriendView{.accountId = "a", .username = "second"}};
  const auto compact = onlineCompactSocialToJson(view);
  EXPECT_EQ(boost::json::serialize(compact.at("friendsOrder")), R"(["a","a"])");
  EXPECT_EQ(compact.at("friendsById").as_object().size(), 1U);
  const auto read = onlineCompactSocialFromJson(compact);
  // ASSERT stops the test on a wrong size, since indexing an empty list on the next line would be
  // undefined behaviour.
  ASSERT_EQ(read.friends.size(), 2U);
  EXPECT_EQ(read.friends[0].username, "second");
}

TEST(SocialRecords, TheCompactReaderFollowsTheOrderOrTheMemberOrder) {
  const auto friendsOf = [](std::string_view json) {
    std::vector<std::string> ids;
    for (const auto& item : onlineCompactSocialFromJson(boost::json::parse(json)).friends) ids.push_back(item.accountId);
    return ids;
  };
  // Without an order array the items come in the order in which the ById object lists them, here b
  // before a, and are not sorted by id.
  EXPECT_EQ(friendsOf(R"({"friendsById":{"b":{"accountId":"b","username":"B"},"a":{"accountId":"a","username":"A"}}})"),
            (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(friendsOf(
                R"({"friendsOrder":["a","b"],"friendsById":{"b":{"accountId":"b","username":"B"},"a":{"accountId":"a","username":"A"}}})"),
            (std::vector<std::string>{"a", "b"}));
  // An id in the order array with no entry in ById fails like a missing object instead of being
  // skipped. The other cases put a wrong JSON type at the root, at either member, or inside the
  // order array.
  const struct {
    const char* json;
    std::string failure;
  } cases[] = {
      {R"({"friendsOrder":["x"],"friendsById":{}})", "format: Expected a JSON object."},
      {R"({"friendsById":[]})", "type"},
      {R"({"friendsById":{},"friendsOrder":{}})", "type"},
      {R"({"friendsById":{},"friendsOrder":[1]})", "type"},
      {R"([])", "type"},
  };
  for (const auto& [json, failure] : cases) {
    // Four of the five cases expect "type", so the input text is printed to show which one failed.
    EXPECT_EQ(readFailure([&] { (void)onlineCompactSocialFromJson(boost::json::parse(json)); }), failure) << json;
  }
}

TEST(SocialRecords, FriendDefaultsAndPresence) {
  // A time made only of blanks reads as absent, and an empty room id does not count as being in
  // battle.
  const auto quiet = OnlineFriendView::fromJson(
      objectFrom(R"({"accountId":"a","username":"A","lastSeenAtUtc":"  ","battleRoomId":""})"));
  EXPECT_FALSE(quiet.lastSeenAtUtc);
  EXPECT_FALSE(quiet.inBattle());
  EXPECT_EQ(quiet.unreadCount, 0);
  EXPECT_EQ(quiet.countryCode, "un");
  EXPECT_FALSE(quiet.toJson().contains("unreadCount"));
  EXPECT_TRUE(OnlineFriendView{.battleRoomId = "r"}.inBattle());
  // Zero is what gets omitted, not anything below one: -1 is still written.
  EXPECT_EQ(OnlineFriendView{.unreadCount = -1}.toJson().at("unreadCount"), -1);
}

TEST(SocialRecords, TheMessageKindIsInferredOnlyWhenAbsent) {
  const std::string replay = std::string(R"(,"replayShare":)") + replayMembers;
  EXPECT_EQ(message(replay).messageType, "replayShare");
  // With both attachments present the deck decides the kind, and an empty deckShare object is
  // enough for that.
  EXPECT_EQ(message(replay + R"(,"deckShare":{})").messageType, "deckShare");
  EXPECT_EQ(message("").messageType, "text");
  // A kind that is given wins over the attachments, so this message stays a gameInvite despite its
  // deck. A null kind, in the case after it, counts as absent and becomes text.
  EXPECT_EQ(message(R"(,"messageType":"gameInvite","deckShare":{})").messageType, "gameInvite");
  EXPECT_EQ(message(R"(,"messageType":null)").messageType, "text");
  const auto plain = message("");
  EXPECT_EQ(plain.fromUsername, "Player");
  EXPECT_TRUE(plain.reactions.empty());
  EXPECT_FALSE(plain.toJson().contains("reactions"));
}

// Wrong or missing plain members fail as "type", while a value that should be a nested object
// fails with a format message. The string list names the position of the bad item, and a bad date
// repeats its text. The unread count "2" is refused, not converted to a number.
TEST(SocialRecords, MalformedRecordsFail) {
  const struct {
    std::function<void()> read;
    std::string failure;
  } cases[] = {
      // The attachments are checked before anything else, a missing id included.
      {[] { (void)OnlineFriendMessageView::fromJson(objectFrom(R"({"deckShare":[]})")); },
       "format: Expected a JSON object."},
      {[] { (void)message(R"(,"replyPreview":"m0")"); }, "format: Expected a JSON object."},
      {[] { (void)message(R"(,"reactions":[{"accountIds":[1]}])"); },
       "format: Expected a JSON string list; item 0 is not a string."},
      {[] { (void)message(R"(,"reactions":{})"); }, "type"},
      {[] { (void)message(R"(,"readAtUtc":"later")"); }, "format: Invalid date format: later"},
      {[] { (void)OnlineFriendView::fromJson(objectFrom(R"({"accountId":"a"})")); }, "type"},
      {[] { (void)OnlineFriendView::fromJson(objectFrom(R"({"accountId":"a","username":"u","unreadCount":"2"})")); },
       "type"},
      {[] { (void)OnlineFriendRequestView::fromJson(objectFrom(R"({"requestId":"q","fromAccountId":"a","toAccountId":"b","createdAtUtc":"2026-01-01T00:00:00Z"})")); },
       "type"},
      {[] { (void)OnlineSocialView::fromJson(objectFrom(R"({"friends":[null]})")); }, "format: Expected a JSON object."},
      {[] { (void)OnlineSocialView::fromJson(objectFrom(R"({"pendingBattle":[]})")); }, "format: Expected a JSON object."},
  };
  for (const auto& [read, failure] : cases) EXPECT_EQ(readFailure(read), failure);
}

TEST(SocialRecords, InvitesResultsAndBattlesHaveTheirDefaults) {
  const auto invite = OnlineGameInviteView::fromJson(objectFrom(
      R"({"inviteId":"i","fromAccountId":"a","toAccountId":"b","createdAtUtc":"2026-01-01T00:00:00Z","updatedAtUtc":"2026-01-01T00:00:00Z","expiresAtUtc":"2026-01-01T00:10:00Z","matchMode":"Training"})"));
  EXPECT_EQ(invite.status, "pending");
  // The mode is matched with regard to case: "Training" is not recognised and falls back to normal
  // without an error. Normal is then left out when the invite is written.
  EXPECT_EQ(invite.matchMode, OnlineMatchMode::normal);
  EXPECT_FALSE(invite.toJson().contains("matchMode"));
  const auto result = OnlineFriendGameResultView::fromJson(objectFrom(R"({"finishedAtUtc":"2026-01-01T00:00:00+02:00"})"));
  EXPECT_EQ(result.matchNumber, 1);
  EXPECT_EQ(result.roomId, "");
  // Times are written in UTC with three decimals. Midnight at +02:00 is two hours earlier in UTC,
  // which moves the date back to the last day of 2025.
  EXPECT_EQ(result.toJson().at("finishedAtUtc"), "2025-12-31T22:00:00.000Z");
  const auto battle = OnlinePendingBattleView::fromJson(objectFrom(
      R"({"inviteId":"i","friendAccountId":"a","createdAtUtc":"2026-01-01T00:00:00Z","expiresAtUtc":"2026-01-01T00:00:00Z","matchMode":"training"})"));
  EXPECT_EQ(battle.friendUsername, "Player");
  EXPECT_EQ(battle.toJson().at("matchMode"), "training");
}

}  // namespace social_records_test
}  // namespace zelk::protocol
