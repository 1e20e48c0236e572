/*
 * Drives the social service through fake sessions: one player sends a mutation, and the test reads
 * the answer, the pushes that reached others and the view the service now holds. Friendships and
 * saved decks are set up through the same messages a client would send, while match results,
 * replays and presence come in as direct calls on the service. Clients on wire v2 are sent
 * patches, which the tests apply to a copy of the bootstrap state, comparing digests before and
 * after, so that a lost or misplaced change shows. A restart is played by opening a second service
 * on the same file.
 */
#include "social/social_service.h"

#include "online_state_digest.h"
#include "online_state_patch.h"
#include "support/signed_in_players.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace zelk::server {
namespace social_service_test {

using protocol::OnlineEnvelope;
using protocol::OnlineSocialView;

// The base supplies the accounts, the message registry, the folder and the helpers that create
// players and send their requests; this class adds the two services under test.
class SocialServiceTest : public test::SignedInPlayers {
 protected:
  // Both services register with the same registry, so a test can save a deck and then send an
  // invitation that refers to it.
  SocialServiceTest() {
    decks.registerMessages(messages);
    social.registerMessages(messages);
  }

  // The social view a full answer or push carries.
  static OnlineSocialView viewIn(const OnlineEnvelope& envelope) {
    // The answer to a mutation wraps its event in "result", while a push or a listing carries it
    // directly. Deltas have no "social" member, so this is for whole views only.
    const auto& payload = envelope.type == "mutationAccepted" ? envelope.payload.at("result").as_object() : envelope.payload;
    return OnlineSocialView::fromJson(payload.at("social").as_object());
  }

  // Goes through the real request and its acceptance, so both sessions are left with the messages
  // of that exchange; tests look at the last push or count from a noted size. A failed ASSERT in
  // here ends this helper, not the test that called it.
  void befriend(test::FakeSession& one, test::FakeSession& other, const std::string& otherName) {
    ASSERT_EQ(mutate(one, "sendFriendRequest", {{"username", otherName}}).type, "mutationAccepted");
    // Takes the first open request, so the addressee must have no other one waiting.
    const auto requestId = social.viewFor(other.accountId).incomingRequests.at(0).requestId;
    ASSERT_EQ(mutate(other, "respondFriendRequest", {{"requestId", requestId}, {"accept", true}}).type,
              "mutationAccepted");
  }

  void saveDeck(test::FakeSession& session, const std::string& deckId) {
    // The name is built from the id: "d1" becomes "Tide d1", which the invitation test expects to
    // see as the sender's deck name.
    const protocol::OnlineSavedDeck deck{.id = deckId, .name = "Tide " + deckId, .leaderId = "TW01-001", .libraryOrder = std::nullopt};
    ASSERT_EQ(mutate(session, "upsertDeck", {{"deck", deck.toJson()}}).type, "mutationAccepted");
  }

  // The decks are declared before the social service, which takes them in its constructor, and so
  // they are also destroyed after it.
  DeckService decks{folder.filePath("decks.sqlite"), accounts};
  SocialService social{folder.filePath("social.sqlite"), accounts, decks};
};

TEST_F(SocialServiceTest, AFriendRequestReachesTheAddresseeWhoAloneMayAnswerIt) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  EXPECT_EQ(refusal(mutate(mira, "sendFriendRequest", {{"username", "nobody"}})), "No player has this username.");
  // The account is called Mira; the lower-case name still finds her, and so she is recognised as
  // the sender.
  EXPECT_EQ(refusal(mutate(mira, "sendFriendRequest", {{"username", "mira"}})), "You cannot add yourself.");

  // Blanks around the name and its case are ignored, but the request then shows the name as the
  // player registered it.
  const auto sent = mutate(mira, "sendFriendRequest", {{"username", " ROOK "}});
  ASSERT_EQ(sent.type, "mutationAccepted");
  EXPECT_EQ(sent.payload.at("result").at("eventType"), "socialSnapshot");
  EXPECT_EQ(viewIn(sent).outgoingRequests.at(0).toUsername, "Rook");
  // One push in all: the two refused requests before this one told Rook nothing.
  ASSERT_EQ(rook.pushes().size(), 1U);
  EXPECT_EQ(rook.pushes()[0].type, "friendRequestReceived");
  const auto requestId = viewIn(rook.pushes()[0]).incomingRequests.at(0).requestId;

  // Mira sent the request and knows its id, but cannot accept it in Rook's place. It stays open,
  // as his own acceptance right after shows.
  EXPECT_EQ(refusal(mutate(mira, "respondFriendRequest", {{"requestId", requestId}, {"accept", true}})),
            "This friend request is no longer open.");
  ASSERT_EQ(mutate(rook, "respondFriendRequest", {{"requestId", requestId}, {"accept", true}}).type, "mutationAccepted");
  const auto view = social.viewFor(mira.accountId);
  ASSERT_EQ(view.friends.size(), 1U);
  EXPECT_EQ(view.friends[0].username, "Rook");
  EXPECT_TRUE(view.friends[0].online);
  EXPECT_TRUE(view.outgoingRequests.empty());
  // Rook learns of the change from the answer to his mutation, Mira from a push.
  EXPECT_EQ(mira.pushes().back().type, "friendRequestUpdated");
}

TEST_F(SocialServiceTest, MessagesGoBetweenFriendsOnlyAndOnlyTheirSenderChangesThem) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  befriend(mira, rook, "Rook");
  // Lark knows Mira's account id, which is not enough: without a friendship nothing can be sent to
  // her.
  EXPECT_EQ(refusal(mutate(lark, "sendFriendMessage", {{"friendAccountId", mira.accountId}, {"body", "hi"}})),
            "This player is not your friend.");

  protocol::OnlineEnvelope request;
  request.type = "sendFriendMessage";
  request.payload = {{"friendAccountId", rook.accountId}, {"body", "Ahoy"}};
  request.requestId = "again";
  // A fixed mutation id is the reason for building this request by hand. The second dispatch
  // repeats it, as a client does that got no answer, and must neither add a message nor raise the
  // unread count to 2.
  request.mutationId = "social:mira:1";
  messages.dispatch(mira, request);
  messages.dispatch(mira, request);
  const auto view = social.viewFor(rook.accountId);
  ASSERT_EQ(view.messages.size(), 1U) << "a repeated mutation is applied once";
  EXPECT_EQ(view.friends[0].unreadCount, 1);
  EXPECT_EQ(rook.pushes().back().type, "friendMessageReceived");
  const auto messageId = view.messages[0].messageId;

  // Rook received the message and can see it, but changing its text is left to Mira, who wrote it.
  EXPECT_EQ(refusal(mutate(rook, "editFriendMessage", {{"messageId", messageId}, {"body", "forged"}})),
            "This message cannot be changed.");
  // A reaction is not an edit: the player who may not change the text may still react to it.
  EXPECT_EQ(mutate(rook, "setFriendMessageReaction", {{"messageId", messageId}, {"emoji", "🔥"}}).type, "mutationAccepted");
  EXPECT_EQ(mutate(rook, "markFriendMessagesRead", {{"friendAccountId", mira.accountId}}).type, "mutationAccepted");
  const auto read = social.viewFor(rook.accountId);
  EXPECT_EQ(read.friends[0].unreadCount, 0);
  EXPECT_EQ(read.messages[0].reactions.at(0).usernames, (std::vector<std::string>{"Rook"}));

  protocol::OnlineReplaySummary replay;
  replay.replayId = "replay-1";
  // The body is empty and the message still goes through, because it carries a replay.
  mutate(mira, "sendFriendMessage", {{"friendAccountId", rook.accountId}, {"body", ""}, {"replayShare", replay.toJson()}});
  const auto shared = social.viewFor(mira.accountId).messages.back();
  EXPECT_EQ(shared.messageType, "replayShare");
  // Mira sent this one herself, so the refusal comes from the kind of message and not from who is
  // asking.
  EXPECT_EQ(refusal(mutate(mira, "deleteFriendMessage", {{"messageId", shared.messageId}})),
            "Replay messages cannot be deleted.");
}

TEST_F(SocialServiceTest, AMatchBetweenFriendsIsPostedToTheirConversationAndOnlyTheyMayWatchIt) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  befriend(mira, rook, "Rook");
  protocol::OnlineReplaySummary summary;
  summary.replayId = "replay-7";
  summary.result = "win";
  // The first account is the one the message comes from, the second the one that gets to watch the
  // replay.
  social.postFriendMatchReplay(mira.accountId, rook.accountId, summary);
  // Mira and Lark are not friends. The call reports nothing back, so the checks on Lark's view and
  // rights below show that it had no effect.
  social.postFriendMatchReplay(mira.accountId, lark.accountId, summary);

  const auto received = social.viewFor(rook.accountId).messages;
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].messageType, "friendMatchReplay");
  EXPECT_EQ(received[0].fromAccountId, mira.accountId);
  EXPECT_EQ(received[0].replayShare->replayId, "replay-7");
  EXPECT_EQ(rook.pushes().back().type, "friendMessageReceived");
  EXPECT_TRUE(social.viewFor(lark.accountId).messages.empty()) << "no report to a player who is not a friend";
  EXPECT_TRUE(social.replaySharedWith(rook.accountId, "replay-7"));
  EXPECT_FALSE(social.replaySharedWith(lark.accountId, "replay-7"));
  // The right to watch covers the replay that was posted, not others of the same friend.
  EXPECT_FALSE(social.replaySharedWith(rook.accountId, "replay-8"));
}

TEST_F(SocialServiceTest, AStoredDeckKeepsOnlyDefinitionsOfCardsThePoolLacks) {
  auto& mira = player("Mira");
  // The deck holds two kinds of cards: TW01-002, which the card pool has, and NEW-001, which it
  // lacks.
  protocol::OnlineSavedDeck deck{.id = "shared", .name = "Shared", .leaderId = "TW01-001",
                                 .cards = protocol::OnlineCountMap{}.set("TW01-002", 4).set("NEW-001", 1),
                                 .libraryOrder = std::nullopt};
  // Of these four, one may stay. The first would redefine a card of the pool, the third repeats
  // NEW-001, and the last is for a card the deck does not hold.
  deck.cardDefinitions = {
      engine::CardDefinition::character({.id = "TW01-002", .name = "Forged", .cost = 0, .power = 99000}),
      engine::CardDefinition::character({.id = "NEW-001", .name = "New", .cost = 2, .power = 3000}),
      engine::CardDefinition::character({.id = "NEW-001", .name = "New again", .cost = 0, .power = 99000}),
      engine::CardDefinition::character({.id = "STRAY-1", .name = "Stray", .cost = 0, .power = 1}),
  };
  ASSERT_EQ(mutate(mira, "upsertDeck", {{"deck", deck.toJson()}}).type, "mutationAccepted");
  // Read from the deck service and not from the answer, to see what was really stored.
  const auto stored = decks.deck(mira.accountId, "shared");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->cardDefinitions.size(), 1U);
  // When an id is defined twice, the first definition counts.
  EXPECT_EQ(stored->cardDefinitions[0].name, "New");
}

TEST_F(SocialServiceTest, AWireV2ClientGetsABootstrapAndThenDeltasThatRebuildItsState) {
  // The flag makes Mira a wire v2 client; Rook, without it, gets whole views.
  auto& mira = player("Mira", true);
  auto& rook = player("Rook");
  const auto bootstrap = ask(mira, "listSocial");
  ASSERT_EQ(bootstrap.type, "socialBootstrap");
  EXPECT_EQ(bootstrap.payload.at("stateDigest").as_string(), protocol::onlineStateDigest(bootstrap.payload.at("state")));
  // The point all later revisions are counted from, since a client applies deltas on top of its
  // bootstrap.
  const auto revision = bootstrap.payload.at("revision").as_int64();

  // Rook asks and Mira accepts, so she gets both kinds of delta: a push for the incoming request
  // and the answer to her own mutation. From a bootstrap at revision 5, the push would lead from 5
  // to 6 and the answer from 6 to 7.
  befriend(rook, mira, "Mira");
  const auto delta = mira.sent.back();
  ASSERT_EQ(delta.type, "mutationAccepted");
  const auto& change = delta.payload.at("result").as_object();
  ASSERT_EQ(change.at("eventType"), "socialDelta");
  EXPECT_EQ(change.at("baseRevision").as_int64(), revision + 1) << "the push of the request moved it once already";
  EXPECT_EQ(change.at("revision").as_int64(), revision + 2);
  EXPECT_EQ(mira.pushes().back().type, "socialDelta");
  EXPECT_EQ(mira.pushes().back().payload.at("cause"), "friendRequestReceived");

  // Applying every delta in order gives what the last one promises.
  auto replayed = bootstrap.payload.at("state").as_object();
  std::int64_t reached = revision;
  for (const auto& message : mira.sent) {
    const auto* payload = &message.payload;
    if (message.type == "mutationAccepted") payload = &message.payload.at("result").as_object();
    // The bootstrap and anything sent before it carry no patch and are passed over.
    if (!payload->contains("patch")) continue;
    // The digest before the patch shows that no change was missed, the one after it that the patch
    // was applied to the same result the server has.
    EXPECT_EQ(payload->at("baseStateDigest").as_string(), protocol::onlineStateDigest(replayed));
    replayed = protocol::applyOnlineStatePatch(replayed, payload->at("patch").as_array());
    EXPECT_EQ(payload->at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));
    reached = payload->at("revision").as_int64();
  }
  EXPECT_EQ(protocol::onlineCompactSocialFromJson(replayed).friends.at(0).username, "Rook");

  // Listed again, the state comes whole at the revision the deltas reached; reading moves nothing.
  for (int read = 0; read < 2; ++read) {
    const auto again = ask(mira, "listSocial");
    ASSERT_EQ(again.type, "socialBootstrap");
    EXPECT_EQ(again.payload.at("revision").as_int64(), reached);
    EXPECT_EQ(again.payload.at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));
  }
}

// A battle's start and end reach each online friend as a change of that friend's entry
// alone: a delta of one operation on wire v2, the whole view otherwise; either agrees with
// the state the friend then lists.
TEST_F(SocialServiceTest, ABattleChangeTellsEachFriendOnlyThePlayersOwnEntry) {
  auto& mira = player("Mira");
  auto& rook = player("Rook", true);
  auto& lark = player("Lark");
  befriend(mira, rook, "Rook");
  befriend(mira, lark, "Lark");
  // The deltas below are built on the state listed here, so Rook has to list before anything
  // changes.
  const auto bootstrap = ask(rook, "listSocial");
  ASSERT_EQ(bootstrap.type, "socialBootstrap");
  (void)ask(lark, "listSocial");
  std::optional<std::string> room = "room-1";
  // The service does not store the room but asks for it through this hook. `room` is captured by
  // reference, so changing the variable changes what the next call finds.
  social.battleRoomOf = [&](const std::string& accountId) {
    return accountId == mira.accountId ? room : std::nullopt;
  };

  auto replayed = bootstrap.payload.at("state").as_object();
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "start" : "end");
    room = playing ? std::optional<std::string>("room-1") : std::nullopt;
    // Called after the room has changed, because the new value is read while the friends are being
    // told.
    social.presenceChanged(mira.accountId);
    const auto delta = rook.pushes().back();
    ASSERT_EQ(delta.type, "socialDelta");
    EXPECT_EQ(delta.payload.at("cause"), "friendPresenceUpdated");
    const auto& patch = delta.payload.at("patch").as_array();
    ASSERT_EQ(patch.size(), 1U);
    // The path leads to Mira's entry among the friends, so no other part of Rook's state is
    // touched.
    EXPECT_EQ(patch[0].at("path"), (boost::json::array{"friendsById", mira.accountId}));
    EXPECT_EQ(delta.payload.at("baseStateDigest").as_string(), protocol::onlineStateDigest(replayed));
    replayed = protocol::applyOnlineStatePatch(replayed, patch);
    EXPECT_EQ(delta.payload.at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));
    // While the battle runs this is "room-1"; after its end the patch has to take the room away
    // again, leaving none.
    EXPECT_EQ(protocol::onlineCompactSocialFromJson(replayed).friends.at(0).battleRoomId, room);
    EXPECT_EQ(ask(rook, "listSocial").payload.at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));

    const auto whole = lark.pushes().back();
    ASSERT_EQ(whole.type, "friendPresenceUpdated");
    EXPECT_EQ(viewIn(whole).friends.at(0).battleRoomId, room);
    // The pushed view is compared as a whole with a fresh listing, so a push that left out some
    // other part would fail here.
    EXPECT_EQ(viewIn(whole), viewIn(ask(lark, "listSocial")));
  }
}

TEST_F(SocialServiceTest, AnInvitationNeedsTheSendersDeckReplacesTheEarlierOneAndStartsTheBattleWhenAccepted) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  befriend(mira, rook, "Rook");
  befriend(mira, lark, "Lark");
  std::vector<std::string> started;
  // Notes each battle started as "from>to:deck", with "-" when the accepting player named no deck.
  social.inviteAccepted = [&](const protocol::OnlineGameInviteView& invite, const std::optional<std::string>& deckId) {
    started.push_back(invite.fromAccountId + ">" + invite.toAccountId + ":" + deckId.value_or("-"));
  };
  // The deck d1 is named before it has been saved, so the first attempt is refused; the same
  // request passes once the deck exists.
  const boost::json::object toRook{{"friendAccountId", rook.accountId}, {"deckId", "d1"}, {"playmatId", nullptr},
                                   {"matchMode", "normal"}};
  EXPECT_EQ(refusal(mutate(mira, "sendGameInvite", toRook)), "Choose one of your saved decks.");
  saveDeck(mira, "d1");
  saveDeck(lark, "d9");
  ASSERT_EQ(mutate(mira, "sendGameInvite", toRook).type, "mutationAccepted");
  auto toLark = toRook;
  toLark["friendAccountId"] = lark.accountId;
  // Mira has an invitation to Rook open already. A player has one open at a time, so this one
  // cancels it.
  ASSERT_EQ(mutate(mira, "sendGameInvite", toLark).type, "mutationAccepted");

  // Each invitation is a message of its conversation; the replaced one stays
  // there, cancelled, and only the open one is the pending battle.
  const auto statusOf = [&](const std::string& accountId, const std::string& friendId) {
    const auto seen = social.viewFor(accountId);
    const auto message = std::find_if(seen.messages.begin(), seen.messages.end(), [&](const auto& m) {
      return m.messageType == "gameInvite" && (m.fromAccountId == friendId || m.toAccountId == friendId);
    });
    if (message == seen.messages.end()) return std::string("no message");
    const auto invite = std::find_if(seen.gameInvites.begin(), seen.gameInvites.end(),
                                     [&](const auto& i) { return i.inviteId == message->gameInviteId; });
    return invite == seen.gameInvites.end() ? std::string("no invite") : invite->status;
  };
  const auto view = social.viewFor(mira.accountId);
  ASSERT_EQ(view.gameInvites.size(), 2U);
  // Invitations are listed in the order they were sent, so index 1 is the one to Lark. The
  // reference points into `view`, a copy that later mutations do not change.
  const auto& invite = view.gameInvites[1];
  EXPECT_EQ(invite.toAccountId, lark.accountId);
  EXPECT_EQ(invite.senderDeckName, "Tide d1");
  EXPECT_EQ(invite.expiresAtUtc - invite.createdAtUtc, std::chrono::seconds(300));
  ASSERT_TRUE(view.pendingBattle);
  EXPECT_EQ(view.pendingBattle->friendUsername, "Lark");
  EXPECT_EQ(view.pendingBattle->inviteId, invite.inviteId);
  EXPECT_EQ(statusOf(rook.accountId, mira.accountId), "cancelled");
  EXPECT_EQ(statusOf(lark.accountId, mira.accountId), "pending");
  EXPECT_EQ(social.viewFor(lark.accountId).friends[0].unreadCount, 1) << "the friend has it waiting";

  // This invitation is addressed to Lark. Rook has its id but gets the same answer as for a closed
  // one, and no battle starts, as the single entry in `started` confirms.
  EXPECT_EQ(refusal(mutate(rook, "respondGameInvite", {{"inviteId", invite.inviteId}, {"accept", true}})),
            "This invitation is no longer open.");
  ASSERT_EQ(mutate(lark, "respondGameInvite", {{"inviteId", invite.inviteId}, {"accept", true}, {"deckId", "d9"}}).type,
            "mutationAccepted");
  // The deck passed on is the one Lark chose when accepting; the sender's deck is not part of this
  // argument.
  EXPECT_EQ(started, (std::vector<std::string>{mira.accountId + ">" + lark.accountId + ":d9"}));
  EXPECT_FALSE(social.viewFor(mira.accountId).pendingBattle);
  EXPECT_EQ(statusOf(mira.accountId, lark.accountId), "accepted");
  EXPECT_EQ(mira.pushes().back().type, "gameInviteUpdated");
}


TEST_F(SocialServiceTest, AGameBetweenFriendsLeavesItsResultInTheirConversationAndNowhereElse) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  befriend(mira, rook, "Rook");
  // The last argument is the winner's account, and none is allowed, as in the next call.
  social.postGameResult("room-1", 2, mira.accountId, rook.accountId, rook.accountId);
  social.postGameResult("room-2", 1, mira.accountId, lark.accountId, std::nullopt);
  // Both players have to see the same message, whichever of them won.
  for (auto* seat : {&mira, &rook}) {
    const auto view = social.viewFor(seat->accountId);
    ASSERT_EQ(view.messages.size(), 1U);
    const auto& message = view.messages[0];
    EXPECT_EQ(message.messageType, "gameResult");
    ASSERT_TRUE(message.gameResult);
    EXPECT_EQ(message.gameResult->roomId, "room-1");
    EXPECT_EQ(message.gameResult->matchNumber, 2);
    EXPECT_EQ(message.gameResult->winnerAccountId, rook.accountId);
    // The call passed an account id only; the name was looked up by the service.
    EXPECT_EQ(message.gameResult->winnerUsername, "Rook");
    EXPECT_EQ(view.friends.at(0).unreadCount, 0) << "nobody wrote it, nobody has it unread";
    EXPECT_EQ(seat->pushes().back().type, "friendMessageReceived");
  }
  EXPECT_TRUE(social.viewFor(lark.accountId).messages.empty()) << "only friends get a result";
}

// Stored through another thread, a match's posts are told only once they are kept: each
// player's connection gets the change alone, a delta that rebuilds the state it lists, and
// the posts are there when the service starts again.
TEST_F(SocialServiceTest, AMatchsPostsWrittenOffTheLoopAreToldOnceKeptAndOutliveARestart) {
  auto& mira = player("Mira", true);
  auto& rook = player("Rook");
  befriend(mira, rook, "Rook");
  // Mira's listing is the state her two deltas are applied to below.
  const auto bootstrap = ask(mira, "listSocial");
  (void)ask(rook, "listSocial");
  std::vector<std::pair<std::function<void()>, std::function<void()>>> queued;
  // The jobs are queued and not run, which leaves the test in control of the moment between
  // posting and keeping.
  social.storeOffTheLoop = [&](std::function<void()> work, std::function<void()> then) {
    queued.emplace_back(std::move(work), std::move(then));
  };
  // Becoming friends has already caused pushes, so new ones are counted from here.
  const auto told = mira.pushes().size();
  social.postGameResult("room-1", 1, mira.accountId, rook.accountId, mira.accountId);
  social.postFriendMatchReplay(mira.accountId, rook.accountId,
                               {.replayId = "replay-1", .matchId = "match-1", .selfPlayerId = mira.accountId,
                                .opponentPlayerId = rook.accountId});
  EXPECT_EQ(mira.pushes().size(), told) << "nothing is told before it is kept";
  EXPECT_TRUE(social.viewFor(mira.accountId).messages.empty());
  for (auto& [work, then] : queued) {
    // The work runs on another thread and is joined before `then` is called on this one, so the
    // write is finished when the players are told. The jobs run in the order they were posted,
    // which the deltas depend on.
    std::thread storing(work);
    storing.join();
    then();
  }

  auto replayed = bootstrap.payload.at("state").as_object();
  const auto pushes = mira.pushes();
  ASSERT_EQ(pushes.size(), told + 2) << "one change for each post";
  for (std::size_t index = told; index < pushes.size(); ++index) {
    const auto& push = pushes[index];
    ASSERT_EQ(push.type, "socialDelta");
    // The second delta has to build on the result of the first, although both posts were made
    // before either was kept.
    EXPECT_EQ(push.payload.at("baseStateDigest").as_string(), protocol::onlineStateDigest(replayed));
    replayed = protocol::applyOnlineStatePatch(replayed, push.payload.at("patch").as_array());
    EXPECT_EQ(push.payload.at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));
  }
  EXPECT_EQ(protocol::onlineCompactSocialFromJson(replayed).messages.size(), 2U);
  EXPECT_EQ(ask(mira, "listSocial").payload.at("stateDigest").as_string(), protocol::onlineStateDigest(replayed));
  ASSERT_EQ(rook.pushes().back().type, "friendMessageReceived");
  EXPECT_EQ(viewIn(rook.pushes().back()).messages.size(), 2U);
  EXPECT_TRUE(social.replaySharedWith(rook.accountId, "replay-1"));
  // Mira is the one the replay was posted from, so it does not count as shared with her.
  EXPECT_FALSE(social.replaySharedWith(mira.accountId, "replay-1"));

  // Opened while the first service still exists; what this one knows can have come from the file
  // alone.
  SocialService again{folder.filePath("social.sqlite"), accounts, decks};
  const auto kept = again.viewFor(rook.accountId).messages;
  ASSERT_EQ(kept.size(), 2U);
  // The order of the posts is kept too: the result first, then the replay.
  EXPECT_EQ(kept[0].messageType, "gameResult");
  EXPECT_EQ(kept[1].messageType, "friendMatchReplay");
  EXPECT_TRUE(again.replaySharedWith(rook.accountId, "replay-1"));
}

// Friendships are known from the file as the service starts again, and one removed or
// made is known at once, by those who ask whether two players are friends too.
TEST_F(SocialServiceTest, FriendshipsAreKnownAcrossARestartAndAsSoonAsTheyChange) {
  auto& mira = player("Mira");
  auto& rook = player("Rook");
  auto& lark = player("Lark");
  befriend(mira, rook, "rook");
  befriend(mira, lark, "lark");
  // One side ends the friendship, and it must be gone when asked from either side.
  ASSERT_EQ(mutate(mira, "removeFriend", {{"friendAccountId", lark.accountId}}).type, "mutationAccepted");
  EXPECT_FALSE(social.friendsWith(mira.accountId, lark.accountId));
  EXPECT_FALSE(social.friendsWith(lark.accountId, mira.accountId));

  // Nothing is registered or sent here: this service answers from what it finds in the file, where
  // the friendship with Rook is kept and the removed one is absent.
  const SocialService again{folder.filePath("social.sqlite"), accounts, decks};
  EXPECT_TRUE(again.friendsWith(mira.accountId, rook.accountId));
  EXPECT_TRUE(again.friendsWith(rook.accountId, mira.accountId));
  EXPECT_FALSE(again.friendsWith(mira.accountId, lark.accountId));
}

}  // namespace social_service_test
}  // namespace zelk::server
