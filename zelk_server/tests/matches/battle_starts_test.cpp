/*
 * Follows two players from an accepted game invitation or a ranked pairing into a room and its
 * match. The fixture registers the deck, social, queue and room services on one message
 * dispatcher, and connectBattleStarts ties the last three together. Tests send messages as a
 * player would, then read what each fake session was sent. Both players need a saved deck before
 * they can invite, accept or queue with it.
 */
#include "matches/battle_starts.h"

#include "matches/room_service.h"
#include "ranked/ranked_queue_service.h"
#include "social/social_service.h"
#pragma push_macro("slots")
#undef slots
#include "match_messages.h"
#pragma pop_macro("slots")
#include "support/signed_in_players.h"

namespace zelk::server {
namespace battle_starts_test {

using protocol::OnlineEnvelope;
using protocol::OnlineRoomView;

class BattleStarts : public test::SignedInPlayers {
 protected:
  BattleStarts() {
    decks.registerMessages(messages);
    social.registerMessages(messages);
    queue.registerMessages(messages);
    rooms.registerMessages(messages);
    // Invitations and queue entries carry a deck id only; through this lookup the rooms get the
    // cards and leader behind it, by account and id.
    rooms.storedDeck = [this](const std::string& accountId, const std::string& deckId) { return decks.deck(accountId, deckId); };
    connectBattleStarts(social, queue, rooms);
  }

  // Fifty of the one card any number of which a deck may hold, under a leader of Block 2.
  void saveLegalDeck(test::FakeSession& session) {
    // The tests send the id "d1" for both players. That does not clash, because a deck is looked
    // up by account as well as by id.
    const protocol::OnlineSavedDeck deck{.id = "d1",
                                         .name = "Tide",
                                         .leaderId = "TW05-001",
                                         .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                         .libraryOrder = std::nullopt};
    ASSERT_EQ(mutate(session, "upsertDeck", {{"deck", deck.toJson()}}).type, "mutationAccepted");
  }
  // The answer to the mutation, wherever the pushes it set off put it.
  std::string answerType(test::FakeSession& session, std::string type, boost::json::object payload) {
    OnlineEnvelope request;
    request.type = std::move(type);
    request.payload = std::move(payload);
    // One counter numbers both ids, so r-5 goes out with m-5 and a later call repeats neither. A
    // repeated request id would let the search below find an older answer.
    request.requestId = "r-" + std::to_string(++requests);
    request.mutationId = "m-" + std::to_string(requests);
    messages.dispatch(session, request);
    for (const auto& sent : session.sent) {
      if (sent.requestId == request.requestId) return sent.type;
    }
    // A text rather than an exception, so the failed comparison in the test prints what went
    // wrong.
    return "no answer";
  }
  // Searches from the newest message back. The result points into session.sent, so look it up
  // again after sending more; it is null when no such message came.
  static const OnlineEnvelope* lastOf(const test::FakeSession& session, const std::string& type) {
    for (auto sent = session.sent.rbegin(); sent != session.sent.rend(); ++sent) {
      if (sent->type == type) return &*sent;
    }
    return nullptr;
  }
  // The message must not be null and must carry a "room" object, or at() throws.
  static OnlineRoomView roomIn(const OnlineEnvelope* message) {
    return OnlineRoomView::fromJson(message->payload.at("room").as_object());
  }

  // The order matters: the social and queue services are built with decks, so it has to exist
  // before them, and it is destroyed after them. The rooms, whose storedDeck reads decks, go first
  // of all.
  DeckService decks{folder.filePath("decks.sqlite"), accounts};
  SocialService social{folder.filePath("social.sqlite"), accounts, decks};
  RankedQueueService queue{accounts, decks};
  RoomService rooms{accounts};
};

// The inviter hosts and picks who starts; both are sent into the room and then the match.
TEST_F(BattleStarts, AnAcceptedInvitationSeatsBothPlayersInARoomTheInviterHosts) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  ASSERT_EQ(mutate(mira, "sendFriendRequest", {{"username", "Rook"}}).type, "mutationAccepted");
  // Rook has one incoming request, so the first entry is Mira's; its id is needed to answer it.
  const auto friendRequest = social.viewFor(rook.accountId).incomingRequests.at(0).requestId;
  ASSERT_EQ(mutate(rook, "respondFriendRequest", {{"requestId", friendRequest}, {"accept", true}}).type, "mutationAccepted");
  saveLegalDeck(mira);
  saveLegalDeck(rook);
  ASSERT_EQ(mutate(mira, "sendGameInvite",
                   {{"friendAccountId", rook.accountId}, {"deckId", "d1"}, {"playmatId", nullptr}, {"matchMode", "normal"}})
                .type,
            "mutationAccepted");
  const auto inviteId = social.viewFor(rook.accountId).gameInvites.at(0).inviteId;
  ASSERT_EQ(answerType(rook, "respondGameInvite", {{"inviteId", inviteId}, {"accept", true}, {"deckId", "d1"}}),
            "mutationAccepted");

  const auto* created = lastOf(mira, "roomCreated");
  const auto* joined = lastOf(rook, "roomJoined");
  ASSERT_NE(created, nullptr);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(created->payload.at("playerId"), boost::json::value(mira.accountId));
  EXPECT_EQ(joined->payload.at("playerId"), boost::json::value(rook.accountId));
  // Each player has their own copy of the room, and both must agree on who hosts and that the
  // host's choice is still open.
  for (const auto& room : {roomIn(created), roomIn(joined)}) {
    EXPECT_EQ(room.hostPlayerId, mira.accountId);
    EXPECT_EQ(room.guestPlayerId, rook.accountId);
    EXPECT_TRUE(room.waitingForHostFirstPlayerChoice);
    EXPECT_EQ(room.players.at(0).leaderId, "TW05-001") << "the saved deck is played";
  }

  // Mira hosts and declines to start, so the first player has to be Rook.
  EXPECT_EQ(answerTo(mira, "chooseFirstPlayer", {{"hostStarts", false}}).type, "roomUpdated");
  const auto started = roomIn(lastOf(rook, "roomUpdated"));
  EXPECT_TRUE(started.matchStarted);
  EXPECT_EQ(started.firstPlayerId, rook.accountId);
  EXPECT_NE(lastOf(rook, "matchSnapshot"), nullptr);
  EXPECT_EQ(social.viewFor(mira.accountId).friends.at(0).battleRoomId, started.roomId) << "friends see the battle";
}

// A ranked pairing starts the match at once, the first player drawn by lot, on the clock.
TEST_F(BattleStarts, ARankedPairingSeatsBothPlayersInAMatchAlreadyUnderWay) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  saveLegalDeck(mira);
  saveLegalDeck(rook);
  for (auto* session : {&mira, &rook}) {
    ASSERT_EQ(answerType(*session, "joinRankedQueue", {{"format", "standard"}, {"deckId", "d1"}, {"playmatId", nullptr}}),
              "mutationAccepted");
  }
  // The pairing needs both players in the queue, so nothing is checked until the second has
  // joined.
  for (auto* session : {&mira, &rook}) {
    ASSERT_NE(lastOf(*session, "rankedMatchFound"), nullptr);
    // Mira joined the queue first and is expected in the host's seat, so she is told of a room
    // created and Rook of one joined.
    const auto* entered = lastOf(*session, session == &mira ? "roomCreated" : "roomJoined");
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->payload.at("playerId"), boost::json::value(session->accountId));
    const auto room = roomIn(lastOf(*session, "roomUpdated"));
    EXPECT_TRUE(room.matchStarted);
    ASSERT_TRUE(room.firstPlayerId);
    // The lot may fall on either player, so the test pins only that it fell on one of the two.
    EXPECT_TRUE(*room.firstPlayerId == mira.accountId || *room.firstPlayerId == rook.accountId);
    EXPECT_TRUE(room.rankedClock);
    ASSERT_NE(lastOf(*session, "matchSnapshot"), nullptr);
  }
}

}  // namespace battle_starts_test
}  // namespace zelk::server
