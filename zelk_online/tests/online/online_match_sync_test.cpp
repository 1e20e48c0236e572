/*
 * Feeds a client bootstrap and delta envelopes through a fake channel and compares what it holds
 * with game states worked out beforehand. SetUp fills a table with the match after each of nine
 * actions, and the tests cut deltas between neighbouring entries. A test usually brings the client
 * to sequence 5 first, then sends messages that are early, spoiled or from another match. The
 * results are read from the client's sequence, its buffer, its pending actions and the snapshot
 * requests it sent back over the channel.
 */
#include <gtest/gtest.h>

#include "support/online_client_fixture.h"
#include "support/online_match_states.h"

namespace zelk::online {
namespace online_match_sync_test {

using protocol::OnlineEnvelope;

class OnlineMatchSync : public test::OnlineClientFixture {
 protected:
  void SetUp() override {
    const auto played = test::playedOn(test::smallMatch(), 9);
    // A fatal failure in SetUp makes gtest skip the test body, so no test indexes into a table
    // that is too short.
    ASSERT_EQ(played.size(), 9u);
    // states[n] is the state after n actions.
    states.push_back(protocol::onlineCompactGameStateToJson(test::smallMatch()));
    // The table now has ten entries, 0 to 9; states[5] is the match after five actions.
    for (const auto& state : played) states.push_back(protocol::onlineCompactGameStateToJson(state));
  }

  // The check is an EXPECT because the ASSERT macros return without a value and do not compile in
  // a function that returns a reference.
  test::FakeOnlineChannel& inStepAtFive() {
    auto& channel = connectLocally();
    channel.receive(test::bootstrapEnvelope(states[5], 5));
    EXPECT_EQ(client->snapshot()->serverActionSequence, 5);
    return channel;
  }

  // The sequence must be 1 to 9, as both it and the number before it are indexes into states:
  // delta(6) leads from states[5] to states[6].
  boost::json::object delta(std::int64_t sequence) { return test::deltaEnvelope(states[sequence - 1], states[sequence], sequence); }

  // Picks by envelope type, so submitted actions on the same channel do not disturb the counts.
  // The payloads are copies in the order they were sent.
  static std::vector<boost::json::object> snapshotRequests(const test::FakeOnlineChannel& channel) {
    std::vector<boost::json::object> requests;
    for (const auto& envelope : channel.sentEnvelopes()) {
      if (envelope.type == "requestSnapshot") requests.push_back(envelope.payload);
    }
    return requests;
  }

  // The order of the members is kept, so comparing the result with a list checks the order of the
  // keys as well as their names.
  static std::vector<std::string> keysOf(const boost::json::object& object) {
    std::vector<std::string> keys;
    for (const auto& member : object) keys.emplace_back(member.key());
    return keys;
  }

  std::vector<boost::json::object> states;
};

TEST_F(OnlineMatchSync, DeltasArrivingOutOfOrderAreAppliedInSequenceAndTheGapTimerStops) {
  auto& channel = inStepAtFive();
  channel.receive(delta(7));
  channel.receive(delta(8));
  // Both wait because 6 is missing. Its arrival below takes the client from 5 to 8 in one go: 6 is
  // applied, then 7 and 8 from the buffer.
  EXPECT_EQ(client->bufferedDeltaCount(), 2u);
  EXPECT_EQ(client->snapshot()->serverActionSequence, 5);
  channel.receive(delta(6));
  EXPECT_EQ(client->snapshot()->serverActionSequence, 8);
  EXPECT_EQ(client->wireState(), states[8]);
  EXPECT_EQ(client->bufferedDeltaCount(), 0u);
  // Longer than the half second after which a client without a bootstrap asks for one, so a gap
  // timer of that length left running would show up as a request here.
  scheduler.advance(std::chrono::milliseconds(600));
  EXPECT_TRUE(snapshotRequests(channel).empty());
  EXPECT_FALSE(client->resynchronizationPending());
}

TEST_F(OnlineMatchSync, AWrongBaseDigestAsksOnceForASnapshotAndDropsThePendingActions) {
  auto& channel = inStepAtFive();
  (void)client->submitAction(engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"});
  // The action submitted above gives the client something to drop; without it the
  // hasPendingActions() check below would prove nothing.
  auto corrupted = delta(6);
  // Sequence, match and patch stay right, which leaves the base digest as the one thing to object
  // to.
  corrupted["payload"].as_object()["baseStateDigest"] = "0000000000000bad";
  channel.receive(corrupted);
  channel.receive(delta(7));  // a second inconsistency while the request waits
  const auto requests = snapshotRequests(channel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(keysOf(requests[0]),
            (std::vector<std::string>{"reason", "matchId", "receivedMatchId", "expectedSequence", "receivedSequence"}));
  EXPECT_EQ(requests[0].at("reason"), "baseDigestMismatch");
  // The client stands at 5 and expects 6, and 6 is what came: the two numbers agree because the
  // digest was wrong, not the order.
  EXPECT_EQ(requests[0].at("expectedSequence"), 6);
  EXPECT_EQ(requests[0].at("receivedSequence"), 6);
  EXPECT_FALSE(client->hasPendingActions());
  EXPECT_EQ(client->snapshot()->serverActionSequence, 5);

  // The snapshot may be ahead of the delta that failed. The client jumps from 5 to 7, and delta 8
  // is then the next one that fits.
  channel.receive(test::bootstrapEnvelope(states[7], 7));
  EXPECT_FALSE(client->resynchronizationPending());
  channel.receive(delta(8));
  EXPECT_EQ(client->snapshot()->serverActionSequence, 8);
}

// One way to damage a valid delta. The function edits the payload of delta(6) in place, and reason
// is the text expected in the snapshot request.
struct MismatchCase {
  const char* reason;
  std::function<void(boost::json::object&)> spoil;
  // gtest wants unique names within a suite, and two cases below share patchInvalid. When this is
  // null the reason serves as the name.
  const char* name = nullptr;  // when two cases share a reason
};

// A class of its own, since a parameterized test needs WithParamInterface while the plain TEST_F
// tests stay on the base fixture.
class OnlineMatchSyncMismatch : public OnlineMatchSync, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(OnlineMatchSyncMismatch, AskForASnapshotWithTheirReason) {
  auto& channel = inStepAtFive();
  auto spoiled = delta(6);
  GetParam().spoil(spoiled["payload"].as_object());
  channel.receive(spoiled);
  const auto requests = snapshotRequests(channel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("reason"), GetParam().reason);
  // The whole state is compared, not just the sequence. This matters for resultDigestMismatch,
  // where the patch is good and the error shows only in its result: the old state must still be
  // there.
  EXPECT_EQ(client->wireState(), states[5]);
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, OnlineMatchSyncMismatch,
    ::testing::Values(
        MismatchCase{"missingMatchId", [](auto& payload) { payload.erase("matchId"); }},
        MismatchCase{"matchMismatch", [](auto& payload) { payload["matchId"] = "match-other"; }},
        MismatchCase{"sequenceMismatch", [](auto& payload) { payload["baseSequence"] = 4; }},
        MismatchCase{"patchInvalid",
                     [](auto& payload) {
                       // A proper list with a proper operation, but its path leads to nothing in
                       // the state. The next case fails earlier, as its patch is no list.
                       payload["patch"] = boost::json::array{{{"op", "remove"}, {"path", boost::json::array{"nothing"}}}};
                     }},
        MismatchCase{"patchInvalid", [](auto& payload) { payload["patch"] = boost::json::object{}; }, "patchNotAList"},
        MismatchCase{"resultDigestMismatch", [](auto& payload) { payload["stateDigest"] = "0000000000000bad"; }}),
    [](const auto& info) { return std::string(info.param.name != nullptr ? info.param.name : info.param.reason); });

TEST_F(OnlineMatchSync, ASequenceMismatchNamesTheExpectedAndReceivedSequences) {
  auto& channel = inStepAtFive();
  auto early = delta(6);
  // Only the base is moved. The request still gives 6 as the received sequence, so that field
  // holds the delta's own number and not its base of 4.
  early["payload"].as_object()["baseSequence"] = 4;
  channel.receive(early);
  const auto request = snapshotRequests(channel).at(0);
  EXPECT_EQ(request.at("expectedSequence"), 6);
  EXPECT_EQ(request.at("receivedSequence"), 6);
  EXPECT_EQ(request.at("receivedMatchId"), "match-1");
}

TEST_F(OnlineMatchSync, DeltasWithoutABootstrapWaitHalfASecondThenAskForOne) {
  auto& channel = connectLocally();
  channel.receive(delta(6));
  // 499 ms and then 1 ms pin the limit at exactly 500 ms.
  scheduler.advance(std::chrono::milliseconds(499));
  EXPECT_TRUE(snapshotRequests(channel).empty());
  scheduler.advance(std::chrono::milliseconds(1));
  const auto requests = snapshotRequests(channel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("reason"), "missingBootstrap");
  // Without a bootstrap there is no sequence to expect, so the key is left out.
  EXPECT_FALSE(requests[0].contains("expectedSequence"));
  EXPECT_EQ(requests[0].at("receivedSequence"), 6);
}

TEST_F(OnlineMatchSync, TheThirtyThirdBufferedDeltaOverflowsTheBuffer) {
  auto& channel = inStepAtFive();
  // Sequences 10 to 42 are 33 deltas. Starting at 10 leaves 6 to 9 missing, so none can be applied
  // and they pile up. The table ends at 9, hence the same two states for them all.
  for (std::int64_t sequence = 10; sequence < 10 + 33; ++sequence) {
    auto ahead = test::deltaEnvelope(states[8], states[9], sequence);
    channel.receive(ahead);
  }
  const auto requests = snapshotRequests(channel);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("reason"), "bufferOverflow");
  EXPECT_EQ(client->bufferedDeltaCount(), 0u);
}

TEST_F(OnlineMatchSync, ABootstrapWithAWrongDigestChangesNothing) {
  auto& channel = inStepAtFive();
  auto broken = test::bootstrapEnvelope(states[7], 7);
  broken["payload"].as_object()["stateDigest"] = "0000000000000bad";
  channel.receive(broken);
  EXPECT_EQ(client->errorMessage(), QStringLiteral("Invalid server message: Invalid bootstrap digest."));
  EXPECT_EQ(client->snapshot()->serverActionSequence, 5);
  // With no snapshot awaited, a bad bootstrap sets an error and sends no request; the client keeps
  // its good state at 5.
  EXPECT_TRUE(snapshotRequests(channel).empty());
}

// Otherwise the match would stay frozen until a new socket.
TEST_F(OnlineMatchSync, ABrokenBootstrapWhileASnapshotIsAwaitedAsksOnceMore) {
  auto& channel = inStepAtFive();
  auto spoiled = delta(6);
  spoiled["payload"].as_object()["stateDigest"] = "0000000000000bad";
  channel.receive(spoiled);
  auto broken = test::bootstrapEnvelope(states[6], 6);
  broken["payload"].as_object()["stateDigest"] = "0000000000000bad";
  channel.receive(broken);
  // The spoiled delta caused the first request and the broken bootstrap the second. The client
  // goes on waiting.
  EXPECT_EQ(snapshotRequests(channel).size(), 2u);
  EXPECT_TRUE(client->resynchronizationPending());
}

TEST_F(OnlineMatchSync, AnOwnDeltaAcknowledgesTheActionInFlightAndFreesTheQueue) {
  auto& channel = inStepAtFive();
  (void)client->submitAction(engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"});
  (void)client->submitAction(engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"});
  auto own = delta(6);
  own["payload"].as_object()["recipient"] = "self";
  // Submitted actions are numbered from 1, so this id belongs to the first of the two endTurn
  // actions and leaves client-action-2 pending.
  own["actionId"] = "client-action-1";
  channel.receive(own);
  EXPECT_EQ(client->lastAcceptedAction()->actionId, "client-action-1");
  EXPECT_EQ(client->pendingActionIds(), std::vector<std::string>{"client-action-2"});
  EXPECT_EQ(channel.lastSent().actionId, "client-action-2");
}

TEST_F(OnlineMatchSync, LateDeltasOfAnEarlierMatchAreIgnored) {
  auto& channel = inStepAtFive();
  const auto next = protocol::onlineCompactGameStateToJson(test::smallMatch("match-2"));
  channel.receive(test::bootstrapEnvelope(next, 0, "match-2"));
  // This delta belongs to match-1, which the client held before match-2. A match id it has not
  // held, as in the matchMismatch case, does lead to a request.
  channel.receive(delta(6));
  EXPECT_TRUE(snapshotRequests(channel).empty());
  EXPECT_EQ(client->wireMatchId(), "match-2");
}

}  // namespace online_match_sync_test
}  // namespace zelk::online
