/*
 * Plays the server's side of lost connections and checks how a client gets its session, room and
 * match back. A recovery may check the old socket, then opens a new one, resumes with the stored
 * token and waits in rehydrating for the room it had. Requests made meanwhile are held until it is
 * through. The fixture scripts sockets through channels and time through scheduler, so a test must
 * start a recovery before it can answer on the new socket. The later tests cover sign-out,
 * replaced or late answers, and routes to another server.
 */
#include <gtest/gtest.h>

#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_recovery_test {

using namespace std::chrono_literals;

boost::json::object account() {
  return {{"accountId", "account-1"}, {"username", "Mira"}, {"requiresUsername", false}};
}

// The flag changes what ends a recovery: once the match has started, the room alone is not enough
// and roomMatchSnapshot() must follow.
boost::json::object room(bool matchStarted) {
  return {{"roomId", "room-7"}, {"hostPlayerId", "p1"}, {"matchStarted", matchStarted}};
}

// The whole match of room-7, as the server sends it after a join or a resume.
boost::json::object roomMatchSnapshot() {
  // Only the room id is set, since the recovery tests look at whether a snapshot came and not at
  // the game in it.
  const protocol::OnlineMatchSnapshot snapshot{.roomId = "room-7"};
  return {{"type", "matchSnapshot"}, {"payload", snapshot.toJson()}};
}

class OnlineRecovery : public test::OnlineClientFixture {
 protected:
  // Hands the client the session token without a request from it. acceptResume() later expects
  // this same "token-1".
  test::FakeOnlineChannel& signedIn() {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{
        {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", account()}}}});
    return channel;
  }

  // The server's side of a resumed session on the newest socket.
  test::FakeOnlineChannel& acceptResume() {
    // The newest socket is the recovery's only after the recovery has begun; called earlier, this
    // would be the old one.
    auto& channel = channels.last();
    channel.open();
    // The client sends its resume request after the greeting, so the request can be read only from
    // here on.
    channel.receive(greeting());
    // Taken before the reply, because the client may send more as soon as it is signed in, such as
    // asking for a watched match again.
    const auto resume = channel.lastSent();
    EXPECT_EQ(resume.type, "resumeSession");
    EXPECT_EQ(resume.payload.at("sessionToken"), "token-1");
    channel.receive(reply("authSucceeded", *resume.requestId, {{"sessionToken", "token-1"}, {"account", account()}}));
    return channel;
  }
};

TEST_F(OnlineRecovery, ResumesWithTheStoredTokenAndWaitsForTheMatchSnapshotOfTheRoom) {
  auto& channel = signedIn();
  channel.receive(boost::json::object{{"type", "roomJoined"}, {"payload", {{"playerId", "p1"}, {"room", room(true)}}}});
  channel.receive(roomMatchSnapshot());
  channel.end();

  // With false the socket is not checked first and the state goes straight to reconnecting.
  auto first = client->recoverAuthenticatedConnection(false);
  auto second = client->recoverAuthenticatedConnection(false);
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::reconnecting);
  auto& fresh = acceptResume();
  // One socket from signing in and one from the recovery.
  EXPECT_EQ(channels.channels.size(), 2U) << "two recoveries asked at once run once";
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::rehydrating);

  fresh.receive(boost::json::object{{"type", "roomUpdated"}, {"payload", {{"room", room(true)}}}});
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::rehydrating) << "the room alone does not end it";
  fresh.receive(roomMatchSnapshot());
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::idle);
  ASSERT_TRUE(first.isDone());
  EXPECT_FALSE(first.hasError());
  // Both callers hold the same pending result, so the second call ends together with the first.
  EXPECT_TRUE(second.isSameAs(first));
}

// A mutation's health check during a recovery waits for the recovery: its check of the
// socket is the only ping.
TEST_F(OnlineRecovery, AHealthCheckAskedDuringARecoveryWaitsForItWithoutASecondPing) {
  auto& channel = signedIn();
  // True asks for a check of the present socket first, hence the state checking and the ping.
  auto recovery = client->recoverAuthenticatedConnection(true);
  ASSERT_EQ(client->recoveryState(), OnlineRecoveryState::checking);
  auto check = client->ensureMutationTransportHealthy();
  const auto pings = [&] {
    int count = 0;
    for (const auto& envelope : channel.sentEnvelopes()) count += envelope.type == "ping" ? 1 : 0;
    return count;
  };
  EXPECT_EQ(pings(), 1);
  // The caller gets the recovery's own result, so a failed recovery fails the health check too.
  EXPECT_TRUE(check.isSameAs(recovery));
}

TEST_F(OnlineRecovery, FailsWhenTheRoomDoesNotReturnInTenSeconds) {
  auto& channel = signedIn();
  // Being in a room gives the recovery something to wait for after the session is resumed.
  channel.receive(boost::json::object{{"type", "roomCreated"}, {"payload", {{"playerId", "p1"}, {"room", room(false)}}}});
  auto recovery = client->recoverAuthenticatedConnection(false);
  acceptResume();
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::rehydrating);
  // The session is back but no room message follows, so only the clock can end the wait. The time
  // is the scheduler's and nothing really sleeps.
  scheduler.advance(10s);
  ASSERT_TRUE(recovery.isDone());
  EXPECT_TRUE(recovery.hasError());
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::failed);
  EXPECT_TRUE(client->recoveryErrorMessage());
}

TEST_F(OnlineRecovery, EndsAtOnceWhenTheServerSaysThePlayerIsInNoRoom) {
  auto& channel = signedIn();
  channel.receive(boost::json::object{{"type", "roomJoined"}, {"payload", {{"playerId", "p1"}, {"room", room(true)}}}});
  channel.receive(roomMatchSnapshot());
  channel.end();
  auto recovery = client->recoverAuthenticatedConnection(false);
  auto& fresh = acceptResume();
  ASSERT_EQ(client->recoveryState(), OnlineRecoveryState::rehydrating);

  // Read just before the message, so the step from 0 to 1 is caused by leftRoom and not by the
  // lost socket.
  EXPECT_EQ(client->roomsGoneOnReconnect(), 0);
  fresh.receive(boost::json::object{{"type", "leftRoom"}, {"payload", {{"message", "The match has ended."}}}});
  EXPECT_EQ(client->roomsGoneOnReconnect(), 1) << "the match shown is gone";
  ASSERT_TRUE(recovery.isDone());
  // Losing the room is an answer, not a failure: the session was restored and the client stays
  // connected without a room or snapshot.
  EXPECT_FALSE(recovery.hasError());
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::idle);
  EXPECT_FALSE(client->room());
  EXPECT_FALSE(client->snapshot());
  EXPECT_EQ(client->connectionPhase(), OnlineConnectionPhase::connected);
}

// The watched match stays on screen while the socket is replaced, and once the session
// is resumed the watcher asks for it again: the answer goes on the same watching, or,
// when the room is gone meanwhile, the last look at the match stays.
TEST_F(OnlineRecovery, KeepsTheWatchedMatchThroughTheReconnectAndAsksForItAgain) {
  // Both endings run on the same client, so each pass has to leave it ready to sign in again.
  for (const bool roomStillThere : {true, false}) {
    SCOPED_TRACE(roomStillThere ? "the match is still watched" : "the players left the room meanwhile");
    auto& channel = signedIn();
    channel.receive(boost::json::object{
        {"type", "spectatorJoined"},
        {"payload", {{"room", room(true)}, {"snapshot", protocol::OnlineMatchSnapshot{.roomId = "room-7"}.toJson()},
                     {"playerId", "p1"}}}});
    // Granted before the reconnect, so the check at the end shows that the permission outlives the
    // socket.
    channel.receive(boost::json::object{{"type", "spectatorHandViewResult"}, {"payload", {{"accepted", true}}}});
    ASSERT_TRUE(client->spectatedHandVisible());
    // Compared after the reconnect; a new number would mean that a new watching had begun.
    const auto watching = client->spectatingNumber();

    auto recovery = client->recoverAuthenticatedConnection(false);
    EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::reconnecting);
    EXPECT_TRUE(client->spectatorRoom()) << "kept while the presentation is";
    auto& fresh = acceptResume();
    // Already done although the match has not been answered for: a watched room, unlike the
    // player's own, does not keep the recovery in rehydrating.
    ASSERT_TRUE(recovery.isDone());
    EXPECT_FALSE(recovery.hasError());
    const auto again = fresh.lastSent();
    ASSERT_EQ(again.type, "spectateFriend");
    // The id to ask for is the playerId from the first spectatorJoined.
    EXPECT_EQ(again.payload.at("friendAccountId"), "p1");
    EXPECT_TRUE(client->spectatorSnapshot()) << "the last look stays while the match is asked for";
    if (roomStillThere) {
      // The snapshot from before set no sequence, so 12 shows that the new one took its place.
      const protocol::OnlineMatchSnapshot later{.roomId = "room-7", .serverActionSequence = 12};
      fresh.receive(reply("spectatorJoined", *again.requestId,
                          {{"room", room(true)}, {"snapshot", later.toJson()}, {"playerId", "p1"}}));
      ASSERT_TRUE(client->spectatorSnapshot());
      EXPECT_EQ(client->spectatorSnapshot()->serverActionSequence, 12);
      EXPECT_FALSE(client->spectatingEnded());
    } else {
      fresh.receive(reply("error", *again.requestId,
                          {{"errorCode", "not_in_battle"}, {"errorMessage", "Your friend is not playing a match right now."}}));
      // The refusal marks the watching as ended and leaves the last snapshot and room in place.
      EXPECT_TRUE(client->spectatorSnapshot());
      EXPECT_TRUE(client->spectatingEnded()) << "as when the players leave the room of a watcher who stayed";
    }
    EXPECT_EQ(client->spectatingNumber(), watching) << "the same watching: its page stays";
    EXPECT_EQ(client->spectatorRoom()->roomId, "room-7");
    EXPECT_EQ(client->spectatedPlayerId(), "p1");
    EXPECT_TRUE(client->spectatedHandVisible());
    // Ends the watching and the connection, so the second pass starts without either.
    client->stopSpectating();
    client->disconnect();
  }
}

TEST_F(OnlineRecovery, WaitsForTheOwnPrivateRoomThatHasNoGuestYet) {
  auto& channel = signedIn();
  auto waiting = room(false);
  // The settings mark the room as a private one; with no match started yet, the client reports it
  // as waiting.
  waiting["privateSettings"] = boost::json::object{{"format", "standard"}};
  channel.receive(boost::json::object{{"type", "roomCreated"}, {"payload", {{"playerId", "p1"}, {"room", waiting}}}});
  ASSERT_TRUE(client->waitingPrivateRoom());
  auto recovery = client->recoverAuthenticatedConnection(false);
  auto& fresh = acceptResume();
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::rehydrating);
  // No match has started here, so this update alone ends the recovery and no snapshot is needed.
  fresh.receive(boost::json::object{{"type", "roomUpdated"}, {"payload", {{"room", waiting}}}});
  ASSERT_TRUE(recovery.isDone());
  EXPECT_FALSE(recovery.hasError());
  EXPECT_TRUE(client->waitingPrivateRoom());
}

TEST_F(OnlineRecovery, EndsQuietlyInIdleWhenTheUserSignsOutMeanwhile) {
  signedIn();
  auto recovery = client->recoverAuthenticatedConnection(false);
  auto out = client->logout();
  // The recovery's socket opens only after the sign-out. No greeting or resume follows, and the
  // recovery must be over all the same.
  channels.last().open();
  ASSERT_TRUE(recovery.isDone());
  // Signing out is the user's wish, so the waiting caller gets a normal end and the state is idle,
  // not failed.
  EXPECT_FALSE(recovery.hasError());
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::idle);
  EXPECT_FALSE(client->account());
}

TEST_F(OnlineRecovery, WithoutATokenThereIsNothingToRestore) {
  // Connected but not signed in, so the client has no token to resume with.
  connectLocally();
  auto recovery = client->recoverAuthenticatedConnection(false);
  EXPECT_EQ(failureText<OnlineConnectionException>(recovery), "Unable to restore the authenticated connection.");
}

TEST_F(OnlineRecovery, ALateAuthSucceededForARetiredRequestIsIgnored) {
  connectLocally();
  auto resume = client->resumeSession(localServer, "token-1");
  auto& channel = channels.last();
  // Kept so that the answer to this request can be sent after the client has given it up.
  const auto abandoned = *channel.lastSent().requestId;
  // The resume gets no answer for eight seconds, fails, and its id goes on the list of retired
  // requests.
  scheduler.advance(8s);
  ASSERT_TRUE(resume.isDone());
  EXPECT_TRUE(resume.hasError());
  ASSERT_EQ(client->retiredAuthRequestIds().size(), 1U);

  auto next = client->resumeSession(localServer, "token-1");
  channels.last().open();
  // The late answer arrives on the next socket with a valid token, but it bears the retired id. It
  // must not sign the user in, and it takes the id off the list.
  channels.last().receive(reply("authSucceeded", abandoned, {{"sessionToken", "token-1"}, {"account", account()}}));
  EXPECT_FALSE(client->account());
  EXPECT_TRUE(client->retiredAuthRequestIds().empty());
}

TEST_F(OnlineRecovery, ANewerResumeReplacesTheOneStillWaiting) {
  auto& channel = connectLocally();
  auto first = client->resumeSession(localServer, "token-1");
  // Read before the second call, after which lastSent() is the newer request.
  const auto firstRequest = *channel.lastSent().requestId;
  auto second = client->resumeSession(localServer, "token-1");
  channel.receive(reply("authSucceeded", firstRequest, {{"sessionToken", "token-1"}, {"account", account()}}));
  EXPECT_EQ(failureText<OnlineConnectionException>(first), "A newer authentication attempt replaced this request.");
  EXPECT_FALSE(client->account()) << "the answer to the replaced request signs nobody in";
  // The second request went out on the same socket, so only the request id tells the two answers
  // apart.
  channel.receive(reply("authSucceeded", *channel.lastSent().requestId, {{"sessionToken", "token-1"}, {"account", account()}}));
  ASSERT_TRUE(second.isDone());
  EXPECT_FALSE(second.hasError());
  EXPECT_TRUE(client->account());
}

TEST_F(OnlineRecovery, FollowsARouteOnlyToAServerOfTheSelectedEnvironment) {
  struct Case {
    std::string url;
    bool followed;
  };
  // Two addresses are refused, one of them a server the fixture itself names; only the last is
  // followed.
  const std::vector<Case> cases{{development.toStdString(), false},
                                {"wss://elsewhere.example/ws", false},
                                {secondProduction.toStdString(), true}};
  for (const auto& check : cases) {
    SCOPED_TRACE(check.url);
    client = std::make_unique<RecordingClient>(dependencies());
    auto& channel = signedIn();
    // The sockets are counted in the fixture, not in the client made anew for each case, so later
    // checks compare with this number.
    const auto opened = channels.channels.size();
    auto route = client->ensureRoomServerRoute("createPrivateRoom");
    const auto question = channel.lastSent();
    EXPECT_EQ(question.type, "resolveServerRoute");
    channel.receive(reply("serverRoute", *question.requestId,
                          {{"reconnect", true}, {"routeToken", "r-1"}, {"serverUrl", check.url}}));
    if (check.followed) {
      ASSERT_EQ(channels.channels.size(), opened + 1);
      // The route token travels in the query of the new socket's address.
      EXPECT_TRUE(channels.last().uri.query().contains("route=r-1"));
      EXPECT_EQ(client->serverUrl(), secondProduction);
      // The new server does not know the session yet, so the route is complete only after a resume
      // there.
      auto& routed = acceptResume();
      (void)routed;
      ASSERT_TRUE(route.isDone());
      EXPECT_FALSE(route.hasError());
    } else {
      EXPECT_EQ(failureText<OnlineConnectionException>(route), "The room route is unavailable.");
      EXPECT_EQ(channels.channels.size(), opened) << "no socket opens, so the token goes nowhere";
    }
  }
}

TEST_F(OnlineRecovery, KeepsTheSocketWhenTheServerServesThePurposeItself) {
  auto& channel = signedIn();
  auto route = client->ensureRoomServerRoute("joinPrivateRoom", "ABCD");
  const auto question = channel.lastSent();
  // The second argument, here a room code, goes out as resourceId.
  EXPECT_EQ(question.payload.at("resourceId"), "ABCD");
  // With reconnect false the reply needs no address or token, and the route ends on the socket
  // already in use.
  channel.receive(reply("serverRoute", *question.requestId, {{"reconnect", false}}));
  ASSERT_TRUE(route.isDone());
  EXPECT_FALSE(route.hasError());
  EXPECT_EQ(channels.channels.size(), 1U);
}

TEST_F(OnlineRecovery, RequestsMadeDuringARecoveryGoOutOnTheRestoredConnection) {
  auto& channel = signedIn();
  channel.end();
  auto recovery = client->recoverAuthenticatedConnection(false);
  protocol::OnlineEnvelope read;
  read.type = "listDecks";
  read.requestId = client->nextRequestId();
  // Asked while the new socket is not even open, so the request has to be held.
  auto answer = client->sendRequest(read);
  auto& fresh = channels.last();
  fresh.open();
  fresh.receive(greeting());
  EXPECT_EQ(fresh.lastSent().type, "resumeSession") << "the read waits for the recovery";
  fresh.receive(reply("authSucceeded", *fresh.lastSent().requestId,
                      {{"sessionToken", "token-1"}, {"account", account()}}));
  ASSERT_TRUE(recovery.isDone());
  // Sent once the session is restored. It is still unanswered, as the server's side has not
  // replied to it.
  EXPECT_EQ(fresh.lastSent().type, "listDecks");
  EXPECT_FALSE(answer.isDone());
}

TEST_F(OnlineRecovery, ARefusedResumeFailsTheRecoveryAndKeepsTheSocket) {
  auto& channel = signedIn();
  channel.end();
  auto recovery = client->recoverAuthenticatedConnection(false);
  auto& fresh = channels.last();
  fresh.open();
  fresh.receive(greeting());
  // The text is under "message" here, where the watching test uses "errorMessage". It ends up both
  // in the failed result and in recoveryErrorMessage().
  fresh.receive(reply("error", *fresh.lastSent().requestId, {{"code", "session_invalid"}, {"message", "Sign in again."}}));
  EXPECT_EQ(failureText<OnlineRequestException>(recovery), "Sign in again.");
  EXPECT_EQ(client->recoveryState(), OnlineRecoveryState::failed);
  EXPECT_EQ(client->recoveryErrorMessage(), QStringLiteral("Sign in again."));
  // The server refused the session, not the connection, so the socket stays open.
  EXPECT_FALSE(fresh.closed);
}

TEST_F(OnlineRecovery, DisposingReleasesTheRequestsHeldByAFailedRecovery) {
  auto& channel = signedIn();
  channel.end();
  auto recovery = client->recoverAuthenticatedConnection(false);
  auto& fresh = channels.last();
  fresh.open();
  fresh.receive(greeting());
  fresh.receive(reply("error", *fresh.lastSent().requestId, {{"code", "session_invalid"}, {"message", "Sign in again."}}));
  ASSERT_EQ(client->recoveryState(), OnlineRecoveryState::failed);
  protocol::OnlineEnvelope read;
  read.type = "listDecks";
  read.requestId = client->nextRequestId();
  auto answer = client->sendRequest(read);
  EXPECT_FALSE(answer.isDone()) << "a failed recovery holds requests back";

  // Nothing else would end the held request; disposing must complete it, or its caller would wait
  // on.
  client->dispose();
  ASSERT_TRUE(answer.isDone());
  // The held request fails with the error for a missing connection, not with the server's "Sign in
  // again."
  EXPECT_EQ(failureText<StateError>(answer), "Not connected to an online server.");
}

}  // namespace online_recovery_test
}  // namespace zelk::online
