/*
 * Drives the client's social state through a signed-in fake channel and checks that sends,
 * reactions, deletions, removals and read marks show locally before the server answers. A test
 * builds an OnlineSocialView, hands it to withSocial, which signs in and delivers it as a
 * socialSnapshot, then calls the client and reads client->social() back. The returned channel
 * shows what went out and lets a test play the server's reply. Expected times of 12:00 are the
 * fixture clock's, while the prepared messages are dated 11:00, so the two cannot be mistaken for
 * each other.
 */
#include <gtest/gtest.h>

#include "support/signed_in_client_fixture.h"

namespace zelk::online {
namespace online_friends_test {

using protocol::OnlineFriendMessageView;
using protocol::OnlineSocialView;

protocol::UtcDateTime at(std::string_view text) { return protocol::parseIsoDateTime(text); }

// The default body has spaces at both ends on purpose: the label test expects them trimmed, the
// deletion test expects them kept.
OnlineFriendMessageView messageFrom(std::string id, std::string from, std::string to, std::string body = "  hi there ") {
  return {.messageId = std::move(id), .fromAccountId = std::move(from), .fromUsername = "Rook", .toAccountId = std::move(to),
          .body = std::move(body), .createdAtUtc = at("2026-03-01T11:00:00Z")};
}

class OnlineFriends : public test::SignedInClientFixture {
 protected:
  // Call this before acting on the client, since the snapshot supplies the friends and messages
  // the later calls work on. Signing in comes first because the social payload belongs to an
  // account.
  test::FakeOnlineChannel& withSocial(OnlineSocialView view) {
    auto& channel = signedIn();
    channel.receive(boost::json::object{{"type", "socialSnapshot"}, {"payload", {{"social", view.toJson()}}}});
    return channel;
  }

  // Rook is friends[0] and Lark friends[1]; the tests rely on these positions. The signed-in
  // account itself is account-1, named Mira.
  static OnlineSocialView rookAndLark() {
    OnlineSocialView view;
    view.friends = {{.accountId = "account-2", .username = "Rook"}, {.accountId = "account-3", .username = "Lark"}};
    return view;
  }
};

TEST_F(OnlineFriends, MessagesShowAtOnceInTheOrderSentEachWithItsOwnPendingId) {
  auto& channel = withSocial(rookAndLark());
  auto first = client->sendFriendMessage("account-2", "one");
  auto second = client->sendFriendMessage("account-2", "two");
  const auto& messages = client->social().messages;
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0].body, "one");
  EXPECT_EQ(messages[1].body, "two");
  // Both messages are sent at the same clock time, so the pending id cannot rest on the time
  // alone.
  EXPECT_NE(messages[0].messageId, messages[1].messageId);
  for (const auto& message : messages) {
    EXPECT_TRUE(message.messageId.starts_with("pending-social:account-1:"));
    EXPECT_EQ(message.toUsername, "Rook");
    EXPECT_EQ(message.fromUsername, "Mira");
    EXPECT_EQ(message.messageType, "text");
  }
  // Sending also moves the friend's last message time to the client's clock, and leaves Lark, who
  // got nothing, without one.
  EXPECT_EQ(client->social().friends[0].lastMessageAtUtc, at("2026-03-01T12:00:00Z"));
  EXPECT_FALSE(client->social().friends[1].lastMessageAtUtc);
  const auto sent = sentOfType(channel, "sendFriendMessage");
  ASSERT_EQ(sent.size(), 2U);
  // The text compare fixes the key order too, and shows that shares and a reply id are left out of
  // the payload when they are not given.
  EXPECT_EQ(boost::json::serialize(sent[0].payload), R"({"friendAccountId":"account-2","body":"one"})");

  // A refusal takes only its own message away.
  channel.receive(reply("mutationRejected", *sent[0].requestId, {{"errorMessage", "Muted."}}));
  EXPECT_TRUE(first.hasError());
  ASSERT_EQ(client->social().messages.size(), 1U);
  EXPECT_EQ(client->social().messages[0].body, "two");
}

TEST_F(OnlineFriends, AQuotedMessageShowsItsLabel) {
  // This message still has its body, so the expected label shows that the deletion mark is looked
  // at before the text.
  auto deleted = messageFrom("deleted", "account-2", "account-1");
  deleted.deletedAtUtc = at("2026-03-01T11:30:00Z");
  auto replay = messageFrom("replay", "account-2", "account-1");
  replay.replayShare = protocol::OnlineReplaySummary{};
  // Still carries the replay share, so "Replay" rather than "Replay shared" shows that the message
  // type wins over the share.
  auto matchReplay = replay;
  matchReplay.messageType = "friendMatchReplay";
  // Holds both a replay share and a deck share; the expected "Deck shared" fixes which of the two
  // is preferred.
  auto deck = replay;
  deck.deckShare = protocol::OnlineDeckShareView{};
  auto invite = messageFrom("invite", "account-2", "account-1");
  invite.messageType = "gameInvite";
  auto result = messageFrom("result", "account-2", "account-1");
  result.messageType = "gameResult";
  const std::vector<std::pair<OnlineFriendMessageView, std::string>> cases{
      {deleted, "Message deleted"}, {deck, "Deck shared"},  {matchReplay, "Replay"},      {replay, "Replay shared"},
      {invite, "Game invite"},      {result, "Game result"}, {messageFrom("text", "a", "b"), "hi there"}};
  for (const auto& [message, label] : cases) EXPECT_EQ(OnlineGameClient::friendMessageLabel(message), label);

  auto view = rookAndLark();
  view.messages = {deleted};
  withSocial(view);
  // With both shares passed, the sent message becomes a deckShare, the same preference as in the
  // labels. The last argument is the id of the quoted message, from which the preview takes its
  // label and sender.
  auto sending = client->sendFriendMessage("account-2", "what was it?", protocol::OnlineDeckShareView{},
                                           protocol::OnlineReplaySummary{}, "deleted");
  const auto& sent = client->social().messages.back();
  EXPECT_EQ(sent.messageType, "deckShare");
  ASSERT_TRUE(sent.replyPreview);
  EXPECT_EQ(sent.replyPreview->label, "Message deleted");
  EXPECT_EQ(sent.replyPreview->fromAccountId, "account-2");
}

TEST_F(OnlineFriends, AReactionMovesTheAccountAndDropsReactionsLeftEmpty) {
  auto message = messageFrom("m1", "account-2", "account-1");
  // The accountIds and usernames lists run in parallel: the name at an index belongs to the
  // account at the same index.
  message.reactions = {{.emoji = "👍", .accountIds = {"account-1", "account-2"}, .usernames = {"Mira", "Rook"}},
                       {.emoji = "🔥", .accountIds = {"account-3"}, .usernames = {"Lark"}}};
  auto view = rookAndLark();
  view.messages = {message};
  withSocial(view);

  auto same = client->setFriendMessageReaction("👍", "m1");
  auto reactions = client->social().messages[0].reactions;
  ASSERT_EQ(reactions.size(), 2U);
  // Choosing the emoji the account already has takes it out and adds it at the end, so {1, 2}
  // becomes {2, 1}, and the names move along with it.
  EXPECT_EQ(reactions[0].accountIds, (std::vector<std::string>{"account-2", "account-1"}));
  EXPECT_EQ(reactions[0].usernames, (std::vector<std::string>{"Rook", "Mira"}));

  // A new client starts from clean state; withSocial below signs it in and gives it the second set
  // of reactions.
  client = std::make_unique<RecordingClient>(dependencies());
  // Here account-1 is alone on the first emoji, so moving away empties that reaction, and the
  // second one lacks the name of account-3.
  message.reactions = {{.emoji = "👍", .accountIds = {"account-1"}, .usernames = {"Mira"}},
                       {.emoji = "🔥", .accountIds = {"account-3"}, .usernames = {}}};
  view.messages = {message};
  withSocial(view);
  auto moved = client->setFriendMessageReaction("🔥", "m1");
  reactions = client->social().messages[0].reactions;
  ASSERT_EQ(reactions.size(), 1U);
  EXPECT_EQ(reactions[0].emoji, "🔥");
  EXPECT_EQ(reactions[0].accountIds, (std::vector<std::string>{"account-3", "account-1"}));
  // The missing name is filled with an empty string before Mira is added; otherwise her name would
  // land at index 0, beside account-3.
  EXPECT_EQ(reactions[0].usernames, (std::vector<std::string>{"", "Mira"}));
  // No emoji means taking the reaction back. The reaction itself stays because account-3 still
  // holds it, and the payload omits the emoji key instead of sending null.
  auto removed = client->setFriendMessageReaction(std::nullopt, "m1");
  EXPECT_TRUE(client->social().messages[0].reactions[0].accountIds == std::vector<std::string>{"account-3"});
  EXPECT_FALSE(channels.last().lastSent().payload.contains("emoji"));
}

TEST_F(OnlineFriends, AReplayMessageCannotBeDeletedAndNothingIsSent) {
  auto replay = messageFrom("replay", "account-1", "account-2");
  replay.replayShare = protocol::OnlineReplaySummary{};
  auto view = rookAndLark();
  view.messages = {replay, messageFrom("text", "account-1", "account-2")};
  auto& channel = withSocial(view);
  // Counted after sign-in, whose own messages are in the list as well.
  const auto sentBefore = channel.sent.size();
  auto refused = client->deleteFriendMessage("replay");
  EXPECT_EQ(failureText<StateError>(refused), "Replay messages cannot be deleted.");
  EXPECT_EQ(channel.sent.size(), sentBefore);

  auto deleting = client->deleteFriendMessage("text");
  // The message stays in the list, marked with time and account; its body is not cleared, so
  // showing it as deleted is left to the label.
  const auto& deleted = client->social().messages[1];
  EXPECT_EQ(deleted.deletedAtUtc, at("2026-03-01T12:00:00Z"));
  EXPECT_EQ(deleted.deletedByAccountId, "account-1");
  EXPECT_EQ(deleted.body, "  hi there ");

  // The account is asked first: a connection taken over elsewhere refuses even a replay message.
  channel.receive(boost::json::object{{"type", "accountConnectionSuperseded"}, {"payload", boost::json::object{}}});
  auto superseded = client->deleteFriendMessage("replay");
  EXPECT_EQ(failureText<StateError>(superseded), "This account is active on another connection.");
}

TEST_F(OnlineFriends, RemovingAFriendTakesTheirMessagesInvitesAndOnlyTheirPendingBattle) {
  auto view = rookAndLark();
  // One message from each friend, while the invite and the pending battle concern account-2 alone.
  // Removing account-3 must therefore leave m1 and the battle, and removing account-2 must clear
  // the rest.
  view.messages = {messageFrom("m1", "account-2", "account-1"), messageFrom("m2", "account-3", "account-1")};
  view.gameInvites = {{.inviteId = "i1", .fromAccountId = "account-1", .toAccountId = "account-2"}};
  view.pendingBattle = protocol::OnlinePendingBattleView{.inviteId = "i1", .friendAccountId = "account-2"};
  withSocial(view);
  auto other = client->removeFriend("account-3");
  EXPECT_TRUE(client->social().pendingBattle);
  EXPECT_EQ(client->social().messages.size(), 1U);
  auto friendOfBattle = client->removeFriend("account-2");
  EXPECT_FALSE(client->social().pendingBattle);
  EXPECT_TRUE(client->social().friends.empty());
  EXPECT_TRUE(client->social().messages.empty());
  EXPECT_TRUE(client->social().gameInvites.empty());
}

TEST_F(OnlineFriends, RequestsAnswersAndReadMarksShowAtOnce) {
  auto view = rookAndLark();
  view.incomingRequests = {{.requestId = "r1", .fromAccountId = "account-4", .fromUsername = "Wren Vale",
                            .toAccountId = "account-1"}};
  view.messages = {messageFrom("theirs", "account-2", "account-1"), messageFrom("mine", "account-1", "account-2")};
  view.friends[0].unreadCount = 3;
  auto& channel = withSocial(view);

  // The name is shown and sent exactly as typed, spaces included.
  auto asked = client->sendFriendRequest(" Finch ");
  const auto& outgoing = client->social().outgoingRequests.back();
  EXPECT_EQ(outgoing.toUsername, " Finch ");
  // The local entry uses one and the same value for the request id and the unknown account id.
  EXPECT_EQ(outgoing.requestId, outgoing.toAccountId);
  EXPECT_EQ(channel.lastSent().payload.at("username"), " Finch ");

  // An answer to a request id that is not in the list adds no friend.
  auto gone = client->respondFriendRequest(true, "not-here");
  EXPECT_EQ(client->social().friends.size(), 2U);
  auto accepted = client->respondFriendRequest(true, "r1");
  ASSERT_EQ(client->social().friends.size(), 3U);
  // The new friend is built from the request: the name is lowercased for the normalized form, and
  // the country falls back to "un" as the request gives none.
  EXPECT_EQ(client->social().friends[2].usernameNormalized, "wren vale");
  EXPECT_EQ(client->social().friends[2].countryCode, "un");
  EXPECT_TRUE(client->social().incomingRequests.empty());

  auto read = client->markFriendMessagesRead("account-2");
  EXPECT_EQ(client->social().friends[0].unreadCount, 0);
  EXPECT_EQ(client->social().messages[0].readAtUtc, at("2026-03-01T12:00:00Z"));
  // Only what the friend wrote gets a read time; the account's own message to them stays unmarked.
  EXPECT_FALSE(client->social().messages[1].readAtUtc);
}

}  // namespace online_friends_test
}  // namespace zelk::online
