/*
 * Tests invitations, the ranked queue, spectating and private rooms, where starting one kind of
 * battle first has to end another. The fake channel records what the client sends, and the tests
 * answer step by step, so they can see which request waits for which answer. Many battle requests
 * are preceded by a resolveServerRoute request, which answerRoute answers; the battle request
 * itself follows after it. What the client shows is the server's confirmed state with pending
 * changes laid over it, so tests look at it both before and after an answer.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "support/signed_in_client_fixture.h"

namespace zelk::online {
namespace online_battles_test {

using namespace std::chrono_literals;
using protocol::OnlineSocialView;

protocol::UtcDateTime at(std::string_view text) { return protocol::parseIsoDateTime(text); }

class OnlineBattles : public test::SignedInClientFixture {
 protected:
  // Signs in and delivers the view as a server snapshot, making it the confirmed social state that
  // pending changes are laid over. The signed-in player is account-1 in these views.
  test::FakeOnlineChannel& withSocial(const OnlineSocialView& view) {
    auto& channel = signedIn();
    channel.receive(boost::json::object{{"type", "socialSnapshot"}, {"payload", {{"social", view.toJson()}}}});
    return channel;
  }
  // Neither friend is in a battle, and there are no invitations; tests add what they need.
  static OnlineSocialView friends() {
    OnlineSocialView view;
    view.friends = {{.accountId = "account-2", .username = "Rook"}, {.accountId = "account-3", .username = "Lark"}};
    return view;
  }
};

// The first invitation is sent but never answered, so both are pending when the view is read. The
// newer one takes the place of the older in the list and as the pending battle, and no cancel
// request goes out.
TEST_F(OnlineBattles, InvitingBReplacesTheInvitationToAWithoutCancellingIt) {
  auto& channel = withSocial(friends());
  auto toA = client->sendGameInvite("deck-1", "account-2", protocol::OnlineMatchMode::normal);
  answerRoute(channel);
  ASSERT_EQ(channel.lastSent().type, "sendGameInvite");
  auto toB = client->sendGameInvite("deck-1", "account-3", protocol::OnlineMatchMode::training, "mat-7");
  answerRoute(channel);
  const auto sent = channel.lastSent();
  // Comparing the serialized text also fixes the order of the keys, not just their values.
  EXPECT_EQ(boost::json::serialize(sent.payload),
            R"({"friendAccountId":"account-3","deckId":"deck-1","playmatId":"mat-7","matchMode":"training"})");
  EXPECT_TRUE(sentOfType(channel, "cancelPendingBattle").empty());

  const auto& social = client->social();
  ASSERT_EQ(social.gameInvites.size(), 1U);
  const auto& invite = social.gameInvites[0];
  EXPECT_EQ(invite.toAccountId, "account-3");
  EXPECT_EQ(invite.toUsername, "Lark");
  // Until the server names the invitation, the client makes up an id from the mutation's own:
  // mutation \"m\" would give \"pending-m\". The invitation and the pending battle share it.
  EXPECT_EQ(invite.inviteId, "pending-" + *sent.mutationId);
  EXPECT_EQ(invite.expiresAtUtc - invite.createdAtUtc, std::chrono::seconds(300));
  ASSERT_TRUE(social.pendingBattle);
  EXPECT_EQ(social.pendingBattle->friendAccountId, "account-3");
  EXPECT_EQ(social.pendingBattle->inviteId, invite.inviteId);
  // The first invitation was made without a playmat, and the key is still sent, as null.
  EXPECT_EQ(sentOfType(channel, "sendGameInvite")[0].payload.at("playmatId"), nullptr);
  // The conversation shows it at once as the message the server will post.
  const auto announced = std::find_if(social.messages.begin(), social.messages.end(), [&](const auto& message) {
    return message.gameInviteId == invite.inviteId;
  });
  ASSERT_NE(announced, social.messages.end());
  EXPECT_EQ(announced->messageType, "gameInvite");
  EXPECT_EQ(announced->toAccountId, "account-3");
}

// The queue disappears from view at once, but the invitation is held back until the server
// confirms the leave. Sending both together could leave the player queued and inviting at the same
// time.
TEST_F(OnlineBattles, InvitingWhileSearchingFirstLeavesTheQueueAndWaitsForIt) {
  auto& channel = withSocial(friends());
  channel.receive(boost::json::object{{"type", "rankedQueueUpdated"}, {"payload", {{"searching", true}, {"format", "extra"}}}});
  ASSERT_TRUE(client->rankedQueue().searching);
  auto invite = client->sendGameInvite("deck-1", "account-2", protocol::OnlineMatchMode::normal);
  EXPECT_EQ(channel.lastSent().type, "leaveRankedQueue");
  EXPECT_FALSE(client->rankedQueue().searching);
  EXPECT_TRUE(sentOfType(channel, "sendGameInvite").empty());
  // The confirmed leave lets the invitation go on to its route request, which is answered next.
  answerLast(channel, "mutationAccepted", {{"result", {{"searching", false}}}});
  answerRoute(channel);
  EXPECT_EQ(channel.lastSent().type, "sendGameInvite");
}

TEST_F(OnlineBattles, JoiningTheQueueWithAnInvitationPendingCancelsItFirst) {
  auto view = friends();
  // The invitation and the pending battle share an id, and cancelling removes both from view.
  view.gameInvites = {{.inviteId = "i1", .fromAccountId = "account-1", .toAccountId = "account-2"}};
  view.pendingBattle = protocol::OnlinePendingBattleView{.inviteId = "i1", .friendAccountId = "account-2"};
  auto& channel = withSocial(view);
  auto join = client->joinRankedQueue("deck-1", protocol::OnlineRankedFormat::standard);
  EXPECT_EQ(channel.lastSent().type, "cancelPendingBattle");
  EXPECT_FALSE(client->social().pendingBattle);
  EXPECT_TRUE(client->social().gameInvites.empty());
  // The result brings a snapshot without the invitation, so the confirmed state now agrees with
  // what was already shown. Only then does the join ask for its route.
  answerLast(channel, "mutationAccepted", {{"result", {{"eventType", "socialSnapshot"}, {"social", friends().toJson()}}}});
  ASSERT_EQ(channel.lastSent().type, "resolveServerRoute");
  EXPECT_EQ(channel.lastSent().payload.at("purpose"), "rankedQueue");
  // For the queue, the format takes the place of a resource id in the route request.
  EXPECT_EQ(channel.lastSent().payload.at("resourceId"), "standard");
  answerRoute(channel);
  const auto sent = channel.lastSent();
  EXPECT_EQ(sent.type, "joinRankedQueue");
  EXPECT_EQ(boost::json::serialize(sent.payload), R"({"format":"standard","deckId":"deck-1","playmatId":null})");

  // Searching shows at once, its join time following the clock until the server answers.
  EXPECT_TRUE(client->rankedQueue().searching);
  EXPECT_EQ(client->rankedQueue().joinedAtUtc, at("2026-03-01T12:00:00Z"));
  // The server's \"not searching\" changes only the confirmed status. The pending join is laid
  // over it again with the present time, so two seconds on, the join time reads 12:00:02 instead
  // of 12:00:00.
  scheduler.advance(2s);
  channel.receive(boost::json::object{{"type", "rankedQueueUpdated"}, {"payload", {{"searching", false}}}});
  EXPECT_TRUE(client->rankedQueue().searching) << "the pending join still shows";
  EXPECT_EQ(client->rankedQueue().joinedAtUtc, at("2026-03-01T12:00:02Z"));
  // With the join accepted, its pending value is gone and the confirmed result counts alone.
  answerLast(channel, "mutationAccepted", {});
  ASSERT_TRUE(join.isDone());
  EXPECT_FALSE(join.hasError());
  EXPECT_FALSE(client->rankedQueue().searching) << "an empty result reads as not searching";
}

// A refusal needs no battle server, so it goes out without a route and without a deck. Accepting
// an invitation the client does not hold gives it nothing to route by either, so that request is
// sent directly too.
TEST_F(OnlineBattles, DecliningHidesTheInviteAtOnceAcceptingAnUnknownOneSendsWithoutRouting) {
  auto view = friends();
  view.gameInvites = {{.inviteId = "i9", .fromAccountId = "account-2", .toAccountId = "account-1"}};
  auto& channel = withSocial(view);
  auto declined = client->respondGameInvite(false, "i9");
  EXPECT_TRUE(client->social().gameInvites.empty());
  EXPECT_EQ(boost::json::serialize(channel.lastSent().payload), R"({"inviteId":"i9","accept":false})");

  auto accepted = client->respondGameInvite(true, "unknown", "deck-2");
  EXPECT_EQ(channel.lastSent().type, "respondGameInvite");
  EXPECT_TRUE(sentOfType(channel, "resolveServerRoute").empty());
  EXPECT_EQ(channel.lastSent().payload.at("deckId"), "deck-2");
}

TEST_F(OnlineBattles, ARefusedJoinFallsBackToTheConfirmedStatusAndMaintenanceRefusesBeforeSending) {
  auto& channel = withSocial(friends());
  auto join = client->joinRankedQueue("deck-1", protocol::OnlineRankedFormat::extra);
  answerRoute(channel);
  EXPECT_TRUE(client->rankedQueue().searching);
  // With the pending join dropped, the confirmed status, which never said searching, shows again.
  answerLast(channel, "mutationRejected", {{"errorMessage", "Choose one of your saved decks."}});
  EXPECT_EQ(failureText<OnlineRequestException>(join), "Choose one of your saved decks.");
  EXPECT_FALSE(client->rankedQueue().searching);

  // A battle lock that began a minute ago.
  channel.receive(boost::json::object{{"type", "maintenanceStateChanged"},
                                      {"payload",
                                       {{"maintenanceId", "m-1"},
                                        {"status", "scheduled"},
                                        {"phase", "none"},
                                        {"startsAtUtc", "2026-03-01T12:36:00.000Z"},
                                        {"expectedEndAtUtc", "2026-03-01T14:00:00.000Z"},
                                        {"notificationLeadMinutes", 60}}}});
  // The maintenance starts at 12:36, after the clock's 12:00, so the block on new battles already
  // applies before the start.
  ASSERT_TRUE(client->newBattlesBlocked());
  const auto sentBefore = channel.sent.size();
  // The three calls are made while the list is built, before the first check in the loop.
  // Accepting \"i1\" gives the maintenance text although no such invitation is known.
  for (auto battle : {client->sendGameInvite("deck-1", "account-2", protocol::OnlineMatchMode::normal),
                      client->joinRankedQueue("deck-1", protocol::OnlineRankedFormat::standard),
                      client->respondGameInvite(true, "i1")}) {
    EXPECT_EQ(failureText<StateError>(battle), "New battles are temporarily disabled for maintenance.");
  }
  EXPECT_EQ(channel.sent.size(), sentBefore);
}

TEST_F(OnlineBattles, SpectatingAFriendOutsideABattleRoutesByTheirAccount) {
  auto view = friends();
  // Sets a room for the second friend, account-3. Spectating account-2 therefore routes by
  // account, and spectating account-3 routes by room-5.
  view.friends[1].battleRoomId = "room-5";
  auto& channel = withSocial(view);
  auto watching = client->spectateFriend("account-2");
  EXPECT_EQ(channel.lastSent().payload.at("purpose"), "spectateAccount");
  EXPECT_EQ(channel.lastSent().payload.at("resourceId"), "account-2");
  answerRoute(channel);
  EXPECT_EQ(boost::json::serialize(channel.lastSent().payload), R"({"friendAccountId":"account-2"})");
  auto inBattle = client->spectateFriend("account-3");
  EXPECT_EQ(channel.lastSent().payload.at("purpose"), "spectateRoom");
  EXPECT_EQ(channel.lastSent().payload.at("resourceId"), "room-5");
}

// Entering a private room first gives up each other battle the player has waiting,
// one after another, each waiting for the server's answer.
struct RoomEntryCase {
  const char* name;
  // Starts the entry under test. Its future stays open until the room request itself is answered.
  std::function<online::Future<protocol::OnlineRoomView>(OnlineGameClient&)> enter;
  // The request type expected once the other waiting battles are given up.
  const char* request;
};

class PrivateRoomEntry : public OnlineBattles, public ::testing::WithParamInterface<RoomEntryCase> {};

// Sets up an invitation, a queue search and a hosted room, all waiting. Each is given up by its
// own request, and the next goes out only after the answer, so the last sent type shows how far
// the chain has come.
TEST_P(PrivateRoomEntry, GivesUpTheInvitationTheQueueAndTheWaitingRoomInTurnFirst) {
  auto view = friends();
  view.gameInvites = {{.inviteId = "i1", .fromAccountId = "account-1", .toAccountId = "account-2"}};
  view.pendingBattle = protocol::OnlinePendingBattleView{.inviteId = "i1", .friendAccountId = "account-2"};
  auto& channel = withSocial(view);
  channel.receive(boost::json::object{{"type", "rankedQueueUpdated"}, {"payload", {{"searching", true}, {"format", "standard"}}}});
  // The player is the host, and the room has private settings and a code; with these the client
  // counts it as a waiting private room.
  const boost::json::object waitingRoom{{"roomId", "room-1"}, {"hostPlayerId", "account-1"},
                                        {"privateSettings", {{"format", "standard"}}}, {"privateRoomCode", "ABC123"}};
  channel.receive(boost::json::object{{"type", "roomCreated"}, {"payload", {{"playerId", "account-1"}, {"room", waitingRoom}}}});
  ASSERT_TRUE(client->waitingPrivateRoom());

  auto entered = GetParam().enter(*client);
  EXPECT_EQ(channel.lastSent().type, "cancelPendingBattle");
  answerLast(channel, "mutationAccepted", {{"result", {{"eventType", "socialSnapshot"}, {"social", friends().toJson()}}}});
  EXPECT_EQ(channel.lastSent().type, "leaveRankedQueue");
  answerLast(channel, "mutationAccepted", {{"result", {{"searching", false}}}});
  EXPECT_EQ(channel.lastSent().type, "leaveRoom");
  EXPECT_TRUE(client->waitingPrivateRoom()) << "the leave is waited for";
  answerLast(channel, "leftRoom");
  EXPECT_FALSE(client->waitingPrivateRoom());
  // The leave must not be counted among rooms that a reconnect found missing, which would tell the
  // player of a lost match.
  EXPECT_EQ(client->roomsGoneOnReconnect(), 0) << "a room left on purpose is no lost match";
  EXPECT_EQ(channel.lastSent().type, "leaveRoom") << "the room's own messages are handled first";
  // Runs the step queued for the next turn without moving the clock. Without it the route request
  // would not have been sent, and there would be nothing for answerRoute to answer.
  scheduler.advance(0ms);
  answerRoute(channel);
  EXPECT_EQ(channel.lastSent().type, GetParam().request);
  // The room request has gone out but has no answer yet.
  EXPECT_FALSE(entered.isDone());
}

// Both ways into a private room go through the same chain, so each runs the whole test. The case
// name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    OnlineBattles, PrivateRoomEntry,
    ::testing::Values(RoomEntryCase{"create",
                                    [](OnlineGameClient& client) {
                                      return client.createPrivateRoom("deck-1", protocol::OnlinePrivateRoomFormat::standard,
                                                                      "", false);
                                    },
                                    "createPrivateRoom"},
                      RoomEntryCase{"join",
                                    [](OnlineGameClient& client) { return client.joinPrivateRoom("xyz789", "deck-1", ""); },
                                    "joinPrivateRoom"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace online_battles_test
}  // namespace zelk::online
