/*
 * Runs a RoomService behind the message dispatcher with fake sessions and checks what the watchers
 * of a match are sent, refused and counted as. Before each test the fixture opens a battle between
 * two players and lets the service look up friendships in a set, so a test grants the right to
 * watch by inserting a pair of account ids. Requests go in through answerTo or dispatch, and the
 * checks read the messages each session has recorded. Those records pile up during a test, so
 * whether a check takes the first, the last or a cleared list decides which step it judges.
 */
#include "matches/room_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game_action_json.h"
#include "match_messages.h"
#include "support/saved_decks.h"
#include "support/signed_in_players.h"

namespace zelk::server {
namespace room_spectators_test {

using protocol::OnlineEnvelope;

// Mira and Tomas play; Ines is Mira's friend, Olek is nobody's.
class RoomSpectators : public test::SignedInPlayers {
 protected:
  // The handlers must be registered before the first answerTo, and the first player must be chosen
  // before a test can play. That choice does not count as an action: the first one a test submits
  // gets server sequence 1.
  void SetUp() override {
    rooms.registerMessages(messages);
    host = &player("Mira");
    guest = &player("Tomas");
    friendOfHost = &player("Ines");
    stranger = &player("Olek");
    // The lookup is by ordered pair, so a friendship that holds both ways needs two entries. For
    // spectateFriend the pair with the watcher first is enough, as the tests that insert only that
    // one show.
    friendships = {{friendOfHost->accountId, host->accountId}, {host->accountId, friendOfHost->accountId}};
    // Reads the set at each call, so a pair inserted in the middle of a test counts from the next
    // request on.
    rooms.areFriends = [this](const std::string& one, const std::string& other) {
      return friendships.contains({one, other});
    };
    rooms.openInvitedBattle({host->accountId, "starter-st01", ""}, {guest->accountId, "starter-st02", ""});
    answerTo(*host, "chooseFirstPlayer", {{"hostStarts", true}});
  }

  // An empty hand also counts as hidden, since all_of is true for no cards. A result of false
  // therefore proves that at least one real card was shown.
  static bool allHidden(const engine::ImmutableList<engine::GameCard>& cards) {
    return std::all_of(cards.begin(), cards.end(),
                       [](const auto& card) { return card.publicId == engine::unknownCardId; });
  }
  // Whether each seat's hand is hidden in what the spectator was sent last.
  std::pair<bool, bool> handsHidden(const OnlineEnvelope& sent) const {
    // Fits only watchers of the host: the first value is the host's hand, the second the other
    // seat's. A snapshot seen from the guest's seat would fail the check on the viewer.
    const auto snapshot = protocol::OnlineMatchSnapshot::fromJson(sent.payload.at("snapshot").as_object());
    EXPECT_EQ(snapshot.view.viewerPlayerId, host->accountId) << "seen from the watched seat";
    // A watcher follows the match but is offered no move in it.
    EXPECT_TRUE(snapshot.legalActions.empty());
    std::pair<bool, bool> hidden{false, false};
    for (const auto& player : snapshot.publicState->state.players) {
      (player.playerId == host->accountId ? hidden.first : hidden.second) = allHidden(player.hand);
    }
    // The watched hand travels twice in a snapshot, in the view and in the public state. Comparing
    // both catches a hand that is hidden in one and readable in the other.
    EXPECT_EQ(allHidden(snapshot.view.selfHand), hidden.first) << "the view agrees with the state";
    return hidden;
  }

  RoomService rooms{accounts};
  std::set<std::pair<std::string, std::string>> friendships;
  // These four pointers own nothing. The sessions belong to the sessions list, so a pointer
  // dangles once its entry there is reset.
  test::FakeSession* host = nullptr;
  test::FakeSession* guest = nullptr;
  test::FakeSession* friendOfHost = nullptr;
  test::FakeSession* stranger = nullptr;
};

TEST_F(RoomSpectators, OnlyAFriendWatchesAndSeesNoHandUntilTheWatchedPlayerShowsTheirs) {
  EXPECT_EQ(answerTo(*stranger, "spectateFriend", {{"friendAccountId", host->accountId}}).payload.at("code"), "not_friends");
  // Being a friend of one player gives no right to watch the other, although both sit in the same
  // room.
  EXPECT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", guest->accountId}}).payload.at("code"),
            "not_friends");

  const auto joined = answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}});
  ASSERT_EQ(joined.type, "spectatorJoined");
  EXPECT_EQ(joined.payload.at("playerId"), boost::json::value(host->accountId));
  // The watcher gets a view of the room without its private code.
  EXPECT_FALSE(joined.payload.at("room").as_object().contains("privateRoomCode"));
  EXPECT_EQ(handsHidden(joined), std::pair(true, true));
  // The host may have been sent several room updates by now; the last one carries the new count.
  const auto counted = protocol::OnlineRoomView::fromJson(sentOfType(*host, "roomUpdated").back().payload.at("room").as_object());
  EXPECT_EQ(counted.spectatorCountsByPlayerId.at(host->accountId), 1);

  // Built by hand because an action needs an actionId beside its type and payload; without one it
  // is rejected.
  OnlineEnvelope keep;
  keep.type = "submitAction";
  keep.actionId = "client-action-1";
  keep.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::keepOpeningHand, .playerId = ""})}};
  messages.dispatch(*host, keep);
  const auto followed = sentOfType(*friendOfHost, "spectatorSnapshot");
  ASSERT_FALSE(followed.empty());
  EXPECT_EQ(followed.back().payload.at("snapshot").at("serverActionSequence"), 1);

  ASSERT_EQ(answerTo(*friendOfHost, "requestSpectatorHandView").type, "spectatorHandViewRequestSent");
  const auto asked = sentOfType(*host, "spectatorHandViewRequest").at(0).payload;
  EXPECT_EQ(asked.at("spectatorUsername"), "Ines");
  const boost::json::object answerPayload{{"requestId", asked.at("requestId")}, {"accept", true}};
  // The refused answer must not use up the request: the host answers the same requestId right
  // after and is accepted.
  EXPECT_EQ(answerTo(*guest, "respondSpectatorHandView", answerPayload).type, "error") << "not the guest's hand";
  EXPECT_EQ(answerTo(*host, "respondSpectatorHandView", answerPayload).type, "spectatorHandViewAnswered");
  EXPECT_EQ(sentOfType(*friendOfHost, "spectatorHandViewResult").at(0).payload.at("accepted"), true);
  // No action is played after the host agrees, so the open hand has to come in a snapshot sent for
  // the answer itself. The guest's hand stays hidden, hence false for the host and true for the
  // guest.
  EXPECT_EQ(handsHidden(sentOfType(*friendOfHost, "spectatorSnapshot").back()), std::pair(false, true));

  EXPECT_EQ(answerTo(*friendOfHost, "leaveSpectating").type, "spectatorLeft");
  const auto left = protocol::OnlineRoomView::fromJson(sentOfType(*host, "roomUpdated").back().payload.at("room").as_object());
  // When the last watcher leaves, the player's entry is gone from the map instead of staying there
  // with a zero.
  EXPECT_TRUE(left.spectatorCountsByPlayerId.empty());
  EXPECT_EQ(answerTo(*friendOfHost, "requestSpectatorHandView").payload.at("code"), "not_spectating");
}

// An action of a watched match between two players on whole snapshots: neither the
// players' snapshots nor the spectators' are made by the handler on the event loop, but
// where each message is written out; the spectators of one player share one message,
// made once for all of them; one worker job makes the players' messages of the action and
// one every spectator's, so that each further spectator costs only its write.
TEST_F(RoomSpectators, AWatchedActionIsMadeWhereItIsWrittenOutOnceForAllSpectatorsOfAPlayer) {
  std::vector<test::FakeSession*> watchingHost{friendOfHost};
  for (const auto* name : {"Ines2", "Ines3"}) watchingHost.push_back(&player(name));
  auto* watchingGuest = &player("Tam");
  for (auto* spectator : watchingHost) {
    friendships.insert({spectator->accountId, host->accountId});
    ASSERT_EQ(answerTo(*spectator, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  }
  friendships.insert({watchingGuest->accountId, guest->accountId});
  ASSERT_EQ(answerTo(*watchingGuest, "spectateFriend", {{"friendAccountId", guest->accountId}}).type, "spectatorJoined");
  std::vector<test::FakeSession*> everyone{host, guest, watchingGuest};
  everyone.insert(everyone.end(), watchingHost.begin(), watchingHost.end());
  // Done only after everyone has joined, so that the joins are answered at once and what is
  // recorded from here on belongs to the action alone.
  for (auto* session : everyone) {
    session->sent.clear();
    session->buildLater = true;
  }

  OnlineEnvelope keep;
  keep.type = "submitAction";
  keep.actionId = "client-action-1";
  keep.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::keepOpeningHand, .playerId = ""})}};
  // The counter is shared by all batches, so only its growth across the dispatch says anything
  // about this action. Six sessions are due a message here, two players and four watchers, yet it
  // may grow by 2 only.
  const auto jobsBefore = OutgoingBatch::jobsStarted();
  messages.dispatch(*host, keep);
  EXPECT_EQ(OutgoingBatch::jobsStarted() - jobsBefore, 2u) << "one worker job for the players, one for all the spectators";
  EXPECT_EQ(host->builtInBatches, 1);
  EXPECT_EQ(guest->builtInBatches, 1);
  for (auto* spectator : watchingHost) EXPECT_EQ(spectator->sharedInBatches, 1);
  EXPECT_EQ(watchingGuest->sharedInBatches, 1);
  for (auto* session : everyone) {
    EXPECT_TRUE(session->sent.empty() && session->waiting()) << session->accountId << " was sent a message made on the loop";
  }
  // Collects addresses, not contents: three watchers holding the same object leave one entry,
  // while equal copies would leave three.
  std::set<const SharedMessage*> hostsSpectatorsGot;
  for (auto* spectator : watchingHost) {
    ASSERT_EQ(spectator->shared.size(), 1u);
    hostsSpectatorsGot.insert(spectator->shared[0].get());
  }
  EXPECT_EQ(hostsSpectatorsGot.size(), 1u) << "one message for every spectator of the host";
  ASSERT_EQ(watchingGuest->shared.size(), 1u);
  EXPECT_FALSE(hostsSpectatorsGot.contains(watchingGuest->shared[0].get())) << "the guest's spectator sees the guest's seat";

  // Until this call nothing has reached sent, so the checks on contents can only come after it.
  for (auto* session : everyone) session->buildWaiting();
  const auto accepted = sentOfType(*host, "actionAccepted");
  ASSERT_EQ(accepted.size(), 1u);
  const auto ack = protocol::OnlineActionAck::fromJson(accepted[0].payload);
  ASSERT_TRUE(ack.snapshot);
  EXPECT_EQ(ack.snapshot->serverActionSequence, 1);
  EXPECT_EQ(ack.snapshot->view.viewerPlayerId, host->accountId);
  // The player who acted gets the new state inside the acknowledgement, the opponent gets it as a
  // message of its own type.
  ASSERT_EQ(sentOfType(*guest, "opponentAction").size(), 1u);
  for (auto* spectator : watchingHost) {
    const auto followed = sentOfType(*spectator, "spectatorSnapshot");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].payload.at("snapshot").at("serverActionSequence"), 1);
    EXPECT_EQ(handsHidden(followed[0]), std::pair(true, true));
  }
  // Checked by playerId because handsHidden expects the host's seat.
  const auto guestSide = sentOfType(*watchingGuest, "spectatorSnapshot");
  ASSERT_EQ(guestSide.size(), 1u);
  EXPECT_EQ(guestSide[0].payload.at("playerId"), boost::json::value(guest->accountId));
}

// What the room shows of a seat's deck is read from storage once, not again for each
// action a spectator follows; a deck the player stores anew shows in the next room.
TEST_F(RoomSpectators, ASeatsDeckIsReadOnceAndAgainOnlyOnceTheAccountsDecksChange) {
  auto saved = test::savedStarterDeck("starter-st03", "starter-st01", "My tide");
  int reads = 0;
  // Counts every lookup, also one that finds nothing, so a needless read for the other seat would
  // show up in reads too. The deck is captured by reference, so a later change to saved is what
  // storage returns next.
  rooms.storedDeck = [&](const std::string& accountId, const std::string& deckId) -> std::optional<protocol::OnlineSavedDeck> {
    ++reads;
    if (accountId == host->accountId && deckId == saved.id) return saved;
    return std::nullopt;
  };
  // The room was opened in SetUp, before this storedDeck was in place, so the service has to be
  // told that the host's decks are to be read anew.
  rooms.decksChanged(host->accountId);
  ASSERT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  // Plays one action and returns the deck name that the watcher's newest snapshot shows for the
  // first seat, the host's. It checks with EXPECT because ASSERT cannot be used where a value is
  // returned, and so guards against an empty list itself before calling back().
  const auto keep = [&](test::FakeSession& player) {
    OnlineEnvelope submit;
    submit.type = "submitAction";
    submit.actionId = "client-action-" + player.accountId;
    submit.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::keepOpeningHand, .playerId = ""})}};
    messages.dispatch(player, submit);
    const auto followed = sentOfType(*friendOfHost, "spectatorSnapshot");
    EXPECT_FALSE(followed.empty());
    return followed.empty() ? std::string() : std::string(followed.back().payload.at("room").at("players").at(0).at("deckName").as_string());
  };
  EXPECT_EQ(keep(*host), "My tide");
  EXPECT_EQ(reads, 1) << "the host's deck, once";

  // Changing the stored deck is not enough; decksChanged makes the next view read it again, which
  // takes reads from 1 to 2.
  saved.name = "Tide renamed";
  rooms.decksChanged(host->accountId);
  EXPECT_EQ(keep(*guest), "Tide renamed");
  EXPECT_EQ(reads, 2);
}

// The client's action queue waits for an answer to every action, also to one its sender cannot play.
TEST_F(RoomSpectators, AnActionFromOutsideTheMatchIsAnsweredWithWhy) {
  // Makes the first case a watcher. Someone with no place in the room gets another code, as the
  // stranger's case shows.
  ASSERT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  struct Case {
    test::FakeSession* sender;
    std::optional<std::string> actionId;
    std::string code;
  };
  // The host is entitled to play, so in the last two cases the action id alone is the reason for
  // the refusal.
  for (const auto& [sender, actionId, code] : {Case{friendOfHost, "client-action-1", "spectator"},
                                               Case{stranger, "client-action-1", "not_in_room"},
                                               Case{host, std::nullopt, "missing_action_id"},
                                               Case{host, "", "missing_action_id"}}) {
    OnlineEnvelope submit;
    submit.type = "submitAction";
    submit.actionId = actionId;
    submit.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::concede, .playerId = ""})}};
    // Clearing first makes the size check below count the answers to this one action.
    sender->sent.clear();
    messages.dispatch(*sender, submit);
    ASSERT_EQ(sender->sent.size(), 1u) << code;
    ASSERT_EQ(sender->sent[0].type, "actionRejected") << code;
    const auto ack = protocol::OnlineActionAck::fromJson(sender->sent[0].payload);
    ASSERT_TRUE(ack.error) << code;
    EXPECT_EQ(ack.error->code, code);
    EXPECT_FALSE(ack.error->message.empty());
  }
  EXPECT_TRUE(sentOfType(*guest, "opponentAction").empty()) << "nothing was played";
}

// A player who leaves a match under way concedes it: the watcher is shown its end, then the
// watch ends with the room.
TEST_F(RoomSpectators, TheWatchEndsWhenThePlayersLeaveTheRoomAfterShowingTheEndOfTheMatch) {
  ASSERT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  // Drops the answer to the join, so that what follows was all sent because the guest left.
  friendOfHost->sent.clear();
  answerTo(*guest, "leaveRoom");
  ASSERT_GE(friendOfHost->sent.size(), 2u);
  // Searches from the back for the newest snapshot. The result must be compared with rend before
  // it is read, since no snapshot may have been found.
  const auto lastShown = std::find_if(friendOfHost->sent.rbegin(), friendOfHost->sent.rend(),
                                      [](const OnlineEnvelope& sent) { return sent.type == "spectatorSnapshot"; });
  ASSERT_NE(lastShown, friendOfHost->sent.rend());
  EXPECT_EQ(lastShown->payload.at("snapshot").at("view").at("status"), "finished");
  EXPECT_EQ(friendOfHost->sent.back().type, "spectatorLeft") << "after the end of the match";
  const auto ended = sentOfType(*friendOfHost, "spectatorLeft");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_TRUE(ended[0].payload.contains("message"));
  // The friendship still stands, so the refusal comes from the host no longer being in a match.
  EXPECT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).payload.at("code"),
            "not_in_battle");
}

// Ines's program loses its connection while she watches Mira: Mira's count lets her go at
// the next check. Back on a new connection she asks for the match again and gets it, Mira's
// word to show her hand still holding, and counted again; once the match is over, asking
// again still gives her its end while the players sit at the table.
TEST_F(RoomSpectators, AWatcherWhoseConnectionEndsIsNotCountedAndGetsTheMatchBackOnANewOne) {
  ASSERT_EQ(answerTo(*friendOfHost, "spectateFriend", {{"friendAccountId", host->accountId}}).type, "spectatorJoined");
  ASSERT_EQ(answerTo(*friendOfHost, "requestSpectatorHandView").type, "spectatorHandViewRequestSent");
  const auto asked = sentOfType(*host, "spectatorHandViewRequest").at(0).payload;
  ASSERT_EQ(answerTo(*host, "respondSpectatorHandView", {{"requestId", asked.at("requestId")}, {"accept", true}}).type,
            "spectatorHandViewAnswered");
  const auto countOnHostsScreen = [&] {
    const auto room = protocol::OnlineRoomView::fromJson(sentOfType(*host, "roomUpdated").back().payload.at("room").as_object());
    // A player without watchers has no entry, so a missing one is read as 0.
    const auto* count = room.spectatorCountsByPlayerId.find(host->accountId);
    return count != nullptr ? *count : 0;
  };
  ASSERT_EQ(countOnHostsScreen(), 1);

  // Destroys the session and leaves an empty slot in the list. From here on friendOfHost must not
  // be used; the test goes on with back.
  for (auto& held : sessions) {
    if (held.get() == friendOfHost) held.reset();
  }
  rooms.checkSeatPresence();
  EXPECT_EQ(countOnHostsScreen(), 0) << "a watcher whose connection ended is not counted";

  auto& back = *sessions.emplace_back(std::make_unique<test::FakeSession>());
  // The same account on a new session: friendship and the host's consent belong to the account,
  // not to the connection, so neither has to be given again.
  ASSERT_EQ(ask(back, "login", {{"email", "Ines@example.test"}, {"password", password}}).type, "authSucceeded");
  const auto again = answerTo(back, "spectateFriend", {{"friendAccountId", host->accountId}});
  ASSERT_EQ(again.type, "spectatorJoined");
  EXPECT_EQ(handsHidden(again), std::pair(false, true)) << "Mira's hand is still shown to her";
  EXPECT_EQ(countOnHostsScreen(), 1);

  OnlineEnvelope concede;
  concede.type = "submitAction";
  concede.actionId = "client-action-1";
  concede.payload = {{"action", protocol::gameActionToJson({.type = engine::GameActionType::concede, .playerId = ""})}};
  // Conceding ends the match but leaves both players seated. That is why the request below still
  // gets the finished match, where a player leaving the room leads to not_in_battle.
  messages.dispatch(*guest, concede);
  const auto ended = answerTo(back, "spectateFriend", {{"friendAccountId", host->accountId}});
  ASSERT_EQ(ended.type, "spectatorJoined") << "the end of the match it watched";
  EXPECT_EQ(protocol::OnlineMatchSnapshot::fromJson(ended.payload.at("snapshot").as_object()).view.status,
            engine::GameStatus::finished);
}

}  // namespace room_spectators_test
}  // namespace zelk::server
