/*
 * Tests the queue of match actions in the client: one action is in flight at a time, and the next
 * goes out when the server accepts it. The tests play the server by feeding acknowledgements into
 * a fake channel and compare what was submitted with pendingActionIds, which includes the action
 * in flight. A refusal by the server empties the queue, while a lost socket keeps it for the next
 * connection.
 */
#include <gtest/gtest.h>

#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_match_actions_test {

using engine::GameAction;
using engine::GameActionType;

class OnlineMatchActions : public test::OnlineClientFixture {
 protected:
  static GameAction endTurn() { return GameAction{.type = GameActionType::endTurn, .playerId = "p1"}; }

  // Members in extra replace the defaults of the same name, so a rejection can add its error to an
  // otherwise ordinary acknowledgement.
  static boost::json::object ack(std::string type, std::string actionId, std::int64_t sequence,
                                 boost::json::object extra = {}) {
    boost::json::object payload{{"actionId", actionId}, {"actionType", "endTurn"}, {"playerId", "p1"},
                                {"serverActionSequence", sequence}, {"events", boost::json::array{}}};
    for (auto& member : extra) payload[member.key()] = member.value();
    return {{"type", std::move(type)}, {"payload", std::move(payload)}};
  }

  // Lists the ids in the order they were sent on this one channel; after a reconnect the new
  // channel has its own list.
  static std::vector<std::string> submittedIds(const test::FakeOnlineChannel& channel) {
    std::vector<std::string> ids;
    for (const auto& envelope : channel.sentEnvelopes()) {
      if (envelope.type == "submitAction") ids.push_back(envelope.actionId.value_or(""));
    }
    return ids;
  }
};

TEST_F(OnlineMatchActions, ActionsGoOutOneAtATimeEachAfterTheOneBeforeIsAccepted) {
  auto& channel = connectLocally();
  EXPECT_EQ(client->submitAction(endTurn()), "client-action-1");
  EXPECT_EQ(client->submitAction(endTurn()), "client-action-2");
  // The second action has its id already but waits in the queue; only the first is on the wire.
  EXPECT_EQ(submittedIds(channel), std::vector<std::string>{"client-action-1"});
  EXPECT_EQ(client->pendingActionIds(), (std::vector<std::string>{"client-action-1", "client-action-2"}));

  channel.receive(ack("actionAccepted", "client-action-1", 1));
  EXPECT_EQ(submittedIds(channel), (std::vector<std::string>{"client-action-1", "client-action-2"}));
  EXPECT_EQ(client->pendingActionIds(), std::vector<std::string>{"client-action-2"});
  EXPECT_EQ(client->lastAcceptedAction()->actionId, "client-action-1");
  EXPECT_EQ(client->lastAcceptedAction()->serverActionSequence, 1);
}

TEST_F(OnlineMatchActions, ARefusalDropsEveryQueuedActionAndShowsItsMessage) {
  auto& channel = connectLocally();
  // One action is in flight and two are waiting. The later ones were chosen on the assumption that
  // the first would succeed, so they go with it.
  for (int index = 0; index < 3; ++index) (void)client->submitAction(endTurn());
  channel.receive(ack("actionRejected", "client-action-1", 0,
                      {{"error", {{"code", "bad_phase"}, {"message", "You cannot end the turn now."}}}}));
  EXPECT_FALSE(client->hasPendingActions());
  EXPECT_EQ(client->errorMessage(), QStringLiteral("You cannot end the turn now."));
  EXPECT_EQ(client->lastRejectedAction()->error->code, "bad_phase");
  // The waiting actions were dropped, not sent after the refusal.
  EXPECT_EQ(submittedIds(channel), std::vector<std::string>{"client-action-1"});
}

TEST_F(OnlineMatchActions, WithoutAConnectionOrSessionTheActionIsRefusedAndNotKept) {
  try {
    (void)client->submitAction(endTurn());
    ADD_FAILURE() << "no error";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Not connected to an online server.");
  }
  // The exception already tells the caller that the action failed; keeping it too would send it
  // later, unasked.
  EXPECT_FALSE(client->hasPendingActions());
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Unable to send action: Not connected to an online server."));
}

// The action in flight when the socket went goes out once more on the next
// socket; lost a second time, it is reported refused instead of vanishing.
TEST_F(OnlineMatchActions, AnActionLostWithTheSocketIsSentOnceMoreThenReportedRefused) {
  auto& first = connectLocally();
  signIn(first);
  (void)client->submitAction(endTurn());
  (void)client->submitAction(endTurn());
  first.end();
  // Losing the socket alone refuses nothing: the one in flight and the one waiting both stay, in
  // order.
  EXPECT_EQ(client->pendingActionIds(), (std::vector<std::string>{"client-action-1", "client-action-2"}));

  Promise<void> restored;
  // Holds the recovery open until the test resolves it, so the new socket can be set up in
  // between.
  client->recovery = [&] { return restored.future(); };
  (void)client->submitAction(endTurn());
  // Submitting while disconnected starts the recovery, because this client was signed in before;
  // without a session the action is refused, as in the test above.
  EXPECT_EQ(client->recoveries, 1);
  // As the recovery does it: a new socket that keeps what the screen shows.
  auto reconnecting = client->ensureConnected(localServer, true);
  auto& second = channels.last();
  second.open();
  second.receive(greeting());
  // By now the second socket is open and greeted, so the queue can go out on it.
  restored.resolve();
  // This is the second sending of the first action, under the same id; the other two still wait
  // for its answer.
  EXPECT_EQ(submittedIds(second), std::vector<std::string>{"client-action-1"});

  second.end();
  EXPECT_EQ(client->lastRejectedAction()->actionId, "client-action-1");
  EXPECT_EQ(client->lastRejectedAction()->error->message, "The connection was lost before the server answered the action.");
  // Only the action lost twice is given up. Unlike a refusal by the server, this leaves the ones
  // behind it in the queue.
  EXPECT_EQ(client->pendingActionIds(), (std::vector<std::string>{"client-action-2", "client-action-3"}));
}

TEST_F(OnlineMatchActions, NoActionIsTakenWhileATrainingRewindWaitsForItsAnswer) {
  auto& channel = connectLocally();
  // The client is p1, the one asked to answer the rewind. The match has started and the socket is
  // up, so the open request is the reason for the refusal.
  channel.receive(boost::json::object{
      {"type", "roomJoined"},
      {"payload",
       {{"playerId", "p1"},
        {"room",
         {{"roomId", "room-1"}, {"hostPlayerId", "p2"}, {"guestPlayerId", "p1"}, {"firstPlayerId", "p2"},
          {"matchStarted", true}, {"matchMode", "training"}, {"players", boost::json::array{}},
          {"trainingRewindRequest", {{"requestId", "rewind-1"}, {"requesterPlayerId", "p2"}, {"responderPlayerId", "p1"}}}}}}}});
  try {
    (void)client->submitAction(endTurn());
    ADD_FAILURE() << "no error";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Wait for the Training rewind request to be resolved.");
  }
  EXPECT_FALSE(client->hasPendingActions());
  EXPECT_TRUE(submittedIds(channel).empty());
}

}  // namespace online_match_actions_test
}  // namespace zelk::online
