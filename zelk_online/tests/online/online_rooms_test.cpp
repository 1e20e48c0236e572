/*
 * Drives the online client through a fake channel: each test feeds server messages in as JSON and
 * then checks either the client's own state or the envelopes it sent back. The helpers at the top
 * build one room, with p1 as host and optionally p2 as guest, and tests vary it by passing extra
 * members. The fixture's connection has to be opened before a message can be received, and replies
 * to a request must carry the id the client put on it. Messages without such an id stand for news
 * the server sends unasked.
 */
#include <gtest/gtest.h>

#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_rooms_test {

using protocol::OnlineEnvelope;

boost::json::object seat(std::string playerId, std::string name, bool host) {
  return {{"playerId", playerId}, {"displayName", name}, {"deckName", "Deck"}, {"host", host}};
}

// The seats, hostPlayerId and guestPlayerId have to agree: p1 is always the host, and p2 appears
// both as a seat and as guestPlayerId or not at all.
boost::json::object roomJson(bool withGuest, boost::json::object extra = {}) {
  boost::json::array players{seat("p1", "Mira", true)};
  if (withGuest) players.push_back(seat("p2", "Tomas", false));
  boost::json::object room{{"roomId", "room-1"},
                           {"hostPlayerId", "p1"},
                           {"privateSettings", {{"format", "standard"}}},
                           {"privateRoomCode", "ABC123"},
                           {"players", players}};
  if (withGuest) room["guestPlayerId"] = "p2";
  // Applied last, so a member of the same name replaces the default and a new name is added.
  // Passing {"matchMode", "training"} turns the standard room into a training room.
  for (auto& member : extra) room[member.key()] = member.value();
  return room;
}

class OnlineRooms : public test::OnlineClientFixture {
 protected:
  // Puts the client in the room as p1, so tests that care who asked or answered pick p1 or p2
  // accordingly. The returned reference is the connected channel, for feeding further messages or
  // reading what was sent.
  test::FakeOnlineChannel& inRoom(boost::json::object room = roomJson(true)) {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{{"type", "roomJoined"}, {"payload", {{"playerId", "p1"}, {"room", room}}}});
    return channel;
  }

  // Keeps the order of sending, so back() is the type of the newest envelope.
  static std::vector<std::string> sentTypes(const test::FakeOnlineChannel& channel) {
    std::vector<std::string> types;
    for (const auto& envelope : channel.sentEnvelopes()) types.push_back(envelope.type);
    return types;
  }

  // With std::nullopt the clientMessageId key is left out altogether. When given, it is what ties
  // the server's line to the one the client already shows.
  static boost::json::object chatLine(std::string messageId, std::optional<std::string> clientId) {
    boost::json::object line{{"messageId", messageId}, {"roomId", "room-1"}, {"senderPlayerId", "p1"},
                             {"senderDisplayName", "Mira"}, {"body", "Good luck!"},
                             {"createdAtUtc", "2026-12-15T18:00:00.000Z"}};
    if (clientId) line["clientMessageId"] = *clientId;
    return line;
  }
};

// A created room that lacks a guest appears only as waitingPrivateRoom, and room() stays empty.
// The update that brings p2 moves it over, so the two are not filled at the same time.
TEST_F(OnlineRooms, AnOwnPrivateRoomWithoutGuestWaitsApartUntilTheGuestArrives) {
  auto& channel = connectLocally();
  channel.receive(boost::json::object{{"type", "roomCreated"}, {"payload", {{"playerId", "p1"}, {"room", roomJson(false)}}}});
  EXPECT_FALSE(client->room());
  EXPECT_EQ(client->waitingPrivateRoom()->privateRoomCode, "ABC123");
  channel.receive(boost::json::object{{"type", "roomUpdated"}, {"payload", {{"room", roomJson(true)}}}});
  EXPECT_EQ(client->room()->guestPlayerId, "p2");
  EXPECT_FALSE(client->waitingPrivateRoom());
}

TEST_F(OnlineRooms, AJoinCodeTravelsWithoutWhiteSpaceAndInUpperCase) {
  auto& channel = connectLocally();
  channel.receive(boost::json::object{
      {"type", "authSucceeded"},
      {"payload", {{"sessionToken", "token-1"}, {"account", {{"accountId", "account-1"}, {"username", "Mira"}}}}}});
  // The spaces and the tab go, inside the code as well as around it, and the rest is raised: " ab
  // c\t12 " becomes "ABC12". The same form must reach both the route request and the join.
  auto joined = client->joinPrivateRoom(" ab c\t12 ", "deck-1", "mat-1");
  const auto route = channel.lastSent();
  ASSERT_EQ(route.type, "resolveServerRoute");
  EXPECT_EQ(route.payload.at("resourceId"), "ABC12");
  // The join is sent only after this answer, which has to echo the request's id to be matched.
  // With reconnect false the client stays on the same channel, so the join can be read there.
  channel.receive(reply("serverRoute", *route.requestId, {{"reconnect", false}}));
  const auto join = channel.lastSent();
  ASSERT_EQ(join.type, "joinPrivateRoom");
  EXPECT_EQ(join.payload.at("code"), "ABC12");
  channel.receive(reply("roomJoined", *join.requestId, {{"playerId", "p1"}, {"room", roomJson(true)}}));
  ASSERT_TRUE(joined.isDone());
  EXPECT_EQ(joined.get().roomId, "room-1");
  EXPECT_EQ(client->playerId(), "p1");
}

TEST_F(OnlineRooms, AChatLineShowsAtOnceAndIsReplacedByTheServersLine) {
  auto& channel = inRoom();
  client->sendRoomChatMessage("  Good luck!  ");
  ASSERT_EQ(client->roomChatMessages().size(), 1u);
  const auto pending = client->roomChatMessages().front();
  // The shown id is "pending-" put before the clientMessageId that is sent, here
  // "room-chat-client-1". The body is trimmed before it is shown.
  EXPECT_EQ(pending.messageId, "pending-room-chat-client-1");
  EXPECT_EQ(pending.body, "Good luck!");
  EXPECT_EQ(pending.senderDisplayName, "Mira");
  EXPECT_EQ(channel.lastSent().payload.at("clientMessageId"), "room-chat-client-1");

  channel.receive(boost::json::object{{"type", "roomChatMessage"},
                                      {"payload", {{"message", chatLine("room-chat-9", "room-chat-client-1")}}}});
  // Still one line: the echoed client id makes the server's line take the pending one's place
  // instead of being appended.
  ASSERT_EQ(client->roomChatMessages().size(), 1u);
  EXPECT_EQ(client->roomChatMessages().front().messageId, "room-chat-9");
}

// The server's copy can also arrive inside a whole room view. The pending line must be matched
// there by the same client id, or the text would show twice.
TEST_F(OnlineRooms, ARoomViewThatAlreadyHoldsThePendingLineDropsIt) {
  auto& channel = inRoom();
  client->sendRoomChatMessage("Good luck!");
  channel.receive(boost::json::object{
      {"type", "roomUpdated"},
      {"payload", {{"room", roomJson(true, {{"chatMessages", boost::json::array{chatLine("room-chat-9", "room-chat-client-1")}}})}}}});
  ASSERT_EQ(client->roomChatMessages().size(), 1u);
  EXPECT_EQ(client->roomChatMessages().front().messageId, "room-chat-9");
}

TEST_F(OnlineRooms, AChatLineThatCouldNotBeSentStaysInTheChat) {
  auto& channel = inRoom();
  channel.end();
  // The line is added to the chat before the send is tried, so the exception does not take the
  // text away from the player.
  EXPECT_THROW(client->sendRoomChatMessage("Hello"), StateError);
  ASSERT_EQ(client->roomChatMessages().size(), 1u);
  EXPECT_EQ(client->roomChatMessages().front().body, "Hello");
  EXPECT_EQ(client->roomChatMessages().front().messageId, "pending-room-chat-client-1");
}

TEST_F(OnlineRooms, AMatchStartedWithoutAFirstPlayerIsReportedAsAnOutdatedServer) {
  inRoom(roomJson(true, {{"matchStarted", true}}));
  EXPECT_EQ(client->errorMessage(),
            QStringLiteral("Outdated or incorrect server: the match started without a first/second player choice."));
}

TEST_F(OnlineRooms, ATrainingRewindIsAskedForOnlyWhenItCanBe) {
  const boost::json::object pending{{"requestId", "rewind-1"}, {"requesterPlayerId", "p2"}, {"responderPlayerId", "p1"}};
  struct Case {
    boost::json::object room;
    std::int64_t count;
    bool sent;
  };
  // Sending needs a training room, a count above zero and no rewind request still open. The first
  // row meets all three, and each later row breaks exactly one of them.
  const std::vector<Case> cases{
      {roomJson(true, {{"matchMode", "training"}}), 1, true},
      {roomJson(true, {{"matchMode", "training"}}), 0, false},
      {roomJson(true), 1, false},
      {roomJson(true, {{"matchMode", "training"}, {"trainingRewindRequest", pending}}), 1, false},
  };
  auto& channel = connectLocally();
  for (const auto& entry : cases) {
    channel.receive(boost::json::object{{"type", "roomJoined"}, {"payload", {{"playerId", "p1"}, {"room", entry.room}}}});
    // Counted after the room has been received, so that only envelopes caused by the rewind call
    // make the difference.
    const auto before = channel.sentEnvelopes().size();
    client->requestTrainingRewind(entry.count, protocol::OnlineTrainingRewindUnit::turn);
    EXPECT_EQ(channel.sentEnvelopes().size(), before + (entry.sent ? 1 : 0));
  }
}

// Here p1 is the requester and p2 the responder, so the local player may withdraw the request but
// not answer it.
TEST_F(OnlineRooms, OnlyTheResponderAnswersARewind) {
  auto& channel = inRoom(roomJson(true, {{"matchMode", "training"},
                                         {"trainingRewindRequest",
                                          {{"requestId", "rewind-1"}, {"requesterPlayerId", "p1"}, {"responderPlayerId", "p2"}}}}));
  client->respondTrainingRewind(true);
  // The empty check comes first because back() on an empty vector is undefined.
  EXPECT_TRUE(sentTypes(channel).empty() || sentTypes(channel).back() != "respondTrainingRewind");
  client->cancelTrainingRewind();
  EXPECT_EQ(channel.lastSent().type, "cancelTrainingRewind");
  EXPECT_EQ(channel.lastSent().payload.at("requestId"), "rewind-1");
}

TEST_F(OnlineRooms, ARefusedHandViewAfterAnAcceptedOneLeavesTheHandShown) {
  auto& channel = connectLocally();
  channel.receive(boost::json::object{{"type", "spectatorJoined"}, {"payload", {{"room", roomJson(true)}, {"playerId", "p2"}}}});
  EXPECT_EQ(client->spectatedPlayerId(), "p2");
  // An accepted view followed by a refused one must leave the hand visible; the later refusal does
  // not undo the earlier consent.
  channel.receive(boost::json::object{{"type", "spectatorHandViewResult"}, {"payload", {{"accepted", true}}}});
  channel.receive(boost::json::object{{"type", "spectatorHandViewResult"}, {"payload", {{"accepted", false}}}});
  EXPECT_TRUE(client->spectatedHandVisible());
  // The request carries no name for the one who asks, so the client falls back to "A friend".
  channel.receive(boost::json::object{{"type", "spectatorHandViewRequest"}, {"payload", {{"requestId", "view-1"}}}});
  EXPECT_EQ(client->spectatorHandViewRequesterName(), "A friend");
}

TEST_F(OnlineRooms, LeavingClearsTheRoomAndTheMatch) {
  auto& channel = inRoom();
  // Leaves a pending line in the chat, so that the final check proves leaving clears it.
  client->sendRoomChatMessage("Bye");
  client->leaveRoom();
  EXPECT_EQ(channel.lastSent().type, "leaveRoom");
  EXPECT_FALSE(client->room());
  EXPECT_FALSE(client->playerId());
  EXPECT_TRUE(client->roomChatMessages().empty());
}

}  // namespace online_rooms_test
}  // namespace zelk::online
