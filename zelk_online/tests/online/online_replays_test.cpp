/*
 * Drives the client's replay calls through a fake channel: a test signs in, calls the client,
 * takes the request id from the last sent envelope and feeds back a reply carrying that id. Full
 * replays and branch states travel compressed and are decoded away from the calling thread, so a
 * test has to wait for those futures before it reads them. Branch states also pass through a small
 * cache, which the tests observe by counting sent requests. Replay statuses and the replay list
 * are kept on the client until the session ends.
 */
#include <gtest/gtest.h>

#include <limits>

#include "compact_replay.h"
#include "game_engine.h"
#include "game_state_json.h"
#include "json_errors.h"
#include "replay_payload.h"
#include "support/online_client_fixture.h"
#include "support/wait.h"

namespace zelk::online {
namespace online_replays_test {

using protocol::OnlineEnvelope;

boost::json::object completeAccount() {
  return {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
          {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", "Player"}};
}

// A match one action old, as the server keeps it in compact form.
protocol::OnlineCompactReplayData compactReplay() {
  using namespace engine;
  // The ids here must match those in the player loadouts and the deck below, since the match is
  // built from these two definitions.
  const auto leader = CardDefinition::leader({.id = "TL-001", .name = "Leader", .power = 5000, .life = 4});
  const auto guard = CardDefinition::character({.id = "TC-001", .name = "Guard", .cost = 1, .power = 3000});
  const ImmutableList<std::string> deck(std::vector<std::string>(40, "TC-001"));
  // The fixed seed keeps the match the same on each call, so a test may build the replay again and
  // still get an equal opening state. The loop that follows applies the steps that need no
  // decision, which leaves the match at a point where a player must choose.
  auto state = GameEngine::createMatch({.matchId = "m-1",
                                        .players = {PlayerLoadout{"p1", "Ann", "TL-001", deck},
                                                    PlayerLoadout{"p2", "Bo", "TL-001", deck}},
                                        .firstPlayerId = "p1",
                                        .seed = 3,
                                        .cardDefinitions = {leader, guard}},
                                       OrderedMap<std::string, CardDefinition>{});
  while (const auto next = GameEngine::nextNoDecisionAction(state)) state = GameEngine::apply(state, *next).state;
  protocol::OnlineCompactReplayData replay;
  replay.summary = {.replayId = "r-1", .matchId = "m-1", .selfPlayerId = "p1", .opponentPlayerId = "p2",
                    .selfLeaderId = "TL-001", .opponentLeaderId = "TL-001"};
  replay.initialState = protocol::gameStateToJson(state);
  // Calling front() needs at least one legal action for p1, which holds because the loop above
  // stopped at a decision and p1 goes first.
  const auto hint = GameEngine::legalActions(state, "p1").front();
  // Just the type, player and card are taken over from the hint; the other action fields keep
  // their defaults.
  const GameAction action{.type = hint.type, .playerId = hint.playerId, .cardInstanceId = hint.cardInstanceId};
  // Engine and viewer get the same action, so expanding the replay yields two frames: the opening
  // and the state after sequence 1.
  replay.actions.push_back({.serverActionSequence = 1, .engineAction = action, .viewerAction = action});
  return replay;
}

class OnlineReplays : public test::OnlineClientFixture {
 protected:
  // The sign-in arrives as a push without a request id. The channel is returned by reference
  // because the tests go on reading sent envelopes from it and feeding it replies.
  test::FakeOnlineChannel& signedIn() {
    auto& channel = connectLocally();
    channel.receive(boost::json::object{
        {"type", "authSucceeded"}, {"payload", {{"sessionToken", "token-1"}, {"account", completeAccount()}}}});
    return channel;
  }

  // Returns false when the limit passes instead of failing by itself, so callers wrap it in
  // ASSERT_TRUE before they touch the result.
  template <typename T>
  static bool settles(const Future<T>& future) {
    return test::waitUntil([&] { return future.isDone(); }, 10'000);
  }

  // Counting by type keeps other traffic, such as what signing in may send, out of the totals. The
  // order of sending is kept.
  std::vector<OnlineEnvelope> sentOfType(test::FakeOnlineChannel& channel, const std::string& type) {
    std::vector<OnlineEnvelope> found;
    for (const auto& envelope : channel.sentEnvelopes()) {
      if (envelope.type == type) found.push_back(envelope);
    }
    return found;
  }

  // Answers the last branch request with the compact state of the replay's opening.
  void answerBranch(test::FakeOnlineChannel& channel, const OnlineEnvelope& request) {
    // The reply names neither replay nor position, so the client has to fill both in from its own
    // request. The playmat of p2 is a number on purpose: the parsed map is expected to hold the p1
    // entry alone.
    channel.receive(reply("replayBranchState", *request.requestId,
                          {{"codec", "gzip+base64-state"},
                           {"data", protocol::encodeCompressedJsonPayload(compactReplay().initialState)},
                           {"playmatIdsByPlayerId", {{"p1", "mat-1"}, {"p2", 4}}}}));
  }
};

TEST_F(OnlineReplays, ACompactReplayIsExpandedOffTheEventLoopIntoItsFrames) {
  auto& channel = signedIn();
  // Kept as the reference: the client's decoded result is compared with expanding this same object
  // directly.
  const auto replay = compactReplay();
  auto fetched = client->getReplay("r-1");
  const auto request = channel.lastSent();
  EXPECT_EQ(request.type, "getReplay");
  EXPECT_EQ(request.payload.at("replayId"), "r-1");
  channel.receive(reply("replayData", *request.requestId,
                        {{"codec", "gzip+base64-replay-v3"}, {"data", protocol::encodeCompressedJsonPayload(replay.toJson())}}));
  EXPECT_FALSE(fetched.isDone()) << "decoding waits for the worker";
  ASSERT_TRUE(settles(fetched));
  ASSERT_FALSE(fetched.hasError()) << errorText(fetched.error());
  EXPECT_EQ(fetched.get(), replay.expand());
  EXPECT_EQ(fetched.get().frames.size(), 2U);

  // Without any data there is nothing to hand to the worker, so the failure is read straight after
  // the reply, with no wait.
  auto empty = client->getReplay("r-1");
  channel.receive(reply("replayData", *channel.lastSent().requestId, {{"codec", "gzip+base64-replay-v3"}}));
  EXPECT_EQ(failureText<protocol::FormatException>(empty), "Compact replay payload is empty.");
  // Data is present this time, so the failure arises during decoding and the future must settle
  // first.
  auto broken = client->getReplay("r-1");
  channel.receive(reply("replayData", *channel.lastSent().requestId, {{"codec", "gzip+base64"}, {"data", "AAAA"}}));
  ASSERT_TRUE(settles(broken));
  EXPECT_TRUE(broken.hasError()) << "a worker's failure comes back as the caller's";
  // A payload without a codec is read as a plain replay, and one that has a summary but no frames
  // is refused.
  auto frameless = client->getReplay("r-1");
  channel.receive(reply("replayData", *channel.lastSent().requestId, {{"summary", replay.summary.toJson()}}));
  EXPECT_EQ(failureText<protocol::FormatException>(frameless), "Replay contains no frames.");
}

TEST_F(OnlineReplays, BranchStatesShareAFetchInFlightAndKeepTheLastFourPositions) {
  auto& channel = signedIn();
  auto first = client->getReplayBranchState("r-1", 0);
  // Asked while the first fetch is still unanswered, so it joins that fetch, and the single reply
  // below completes both futures.
  auto second = client->getReplayBranchState("r-1", 0);
  ASSERT_EQ(sentOfType(channel, "getReplayBranchState").size(), 1U) << "one server request for both";
  answerBranch(channel, channel.lastSent());
  ASSERT_TRUE(settles(first));
  ASSERT_TRUE(settles(second));
  ASSERT_FALSE(first.hasError()) << errorText(first.error());
  EXPECT_EQ(first.get().replayId, "r-1") << "the requested id when the reply names none";
  EXPECT_EQ(first.get().serverActionSequence, 0);
  // The numeric playmat of p2 was dropped without failing the whole reply.
  EXPECT_EQ(first.get().playmatIdsByPlayerId, (protocol::OnlineTextMap{{"p1", "mat-1"}}));
  EXPECT_EQ(second.get().state, first.get().state);
  EXPECT_TRUE(client->getReplayBranchState("r-1", 0).isDone()) << "resolved positions come from the cache";

  // Together with position 0 this makes five stored positions for a cache of four, so position 0
  // has to go while position 4 stays.
  for (std::int64_t position = 1; position <= 4; ++position) {
    auto more = client->getReplayBranchState("r-1", position);
    answerBranch(channel, channel.lastSent());
    ASSERT_TRUE(settles(more));
  }
  EXPECT_TRUE(client->getReplayBranchState("r-1", 4).isDone());
  auto dropped = client->getReplayBranchState("r-1", 0);
  EXPECT_FALSE(dropped.isDone()) << "a fifth position drops the first stored";
  // Six requests: position 0 once for the shared pair, positions 1 to 4, then position 0 again.
  // The two lookups answered from the cache sent nothing.
  EXPECT_EQ(sentOfType(channel, "getReplayBranchState").size(), 6U);

  // Another replay empties the cache first; a failure is not kept.
  auto other = client->getReplayBranchState("r-2", 1);
  channel.receive(reply("error", *channel.lastSent().requestId, {{"code", "replay_not_found"}, {"message", "No."}}));
  ASSERT_TRUE(settles(other));
  EXPECT_TRUE(other.hasError());
  auto again = client->getReplayBranchState("r-2", 1);
  EXPECT_FALSE(again.isDone());
  // Two more than the six before: the failed request for r-2 and its repeat.
  EXPECT_EQ(sentOfType(channel, "getReplayBranchState").size(), 8U) << "the failed position is asked for again";
  auto empty = client->getReplayBranchState("r-2", 2);
  channel.receive(reply("replayBranchState", *channel.lastSent().requestId, {{"codec", "gzip+base64-state"}, {"data", ""}}));
  EXPECT_EQ(failureText<protocol::FormatException>(empty), "Replay branch payload is empty.");
}

// A position past the 64-bit range reads as the range's end, as the stand-in reads one.
TEST_F(OnlineReplays, ABranchPositionPastTheIntegerRangeReadsAsItsEnd) {
  auto& channel = signedIn();
  // Position 2 is asked for, but the reply carries its own number, and that one is reported
  // instead of the requested one.
  auto branch = client->getReplayBranchState("r-1", 2);
  channel.receive(reply("replayBranchState", *channel.lastSent().requestId,
                        {{"codec", "gzip+base64-state"},
                         {"data", protocol::encodeCompressedJsonPayload(compactReplay().initialState)},
                         {"serverActionSequence", 1e25}}));
  ASSERT_TRUE(settles(branch));
  ASSERT_FALSE(branch.hasError()) << errorText(branch.error());
  // 1e25 lies far above the largest 64-bit value, about 9.2e18. Converting such a double directly
  // is undefined in C++, so the reader has to clamp it first.
  EXPECT_EQ(branch.get().serverActionSequence, std::numeric_limits<std::int64_t>::max());
}

TEST_F(OnlineReplays, TheServerFeedsTheStatusTableAndTheListAndSignOutForgetsThem) {
  auto& channel = signedIn();
  // Notices without a usable replay id must leave no entry in the status table.
  channel.receive(boost::json::object{{"type", "replayReady"}, {"payload", {{"replayId", ""}}}});
  channel.receive(boost::json::object{{"type", "replayReady"}, {"payload", boost::json::object{}}});
  EXPECT_FALSE(client->replayStatusFor(""));
  channel.receive(boost::json::object{{"type", "replayReady"}, {"payload", {{"replayId", "r-1"}}}});
  channel.receive(boost::json::object{{"type", "replayFailed"}, {"payload", {{"replayId", "r-2"}}}});
  EXPECT_EQ(client->replayStatusFor("r-1"), protocol::OnlineReplayStatus::ready);
  EXPECT_EQ(client->replayStatusFor("r-2"), protocol::OnlineReplayStatus::failed);

  auto listed = client->listReplays();
  const auto summary = compactReplay().summary.toJson();
  channel.receive(reply("replayList", *channel.lastSent().requestId, {{"replays", boost::json::array{summary}}}));
  // Done as soon as the reply is received: unlike a compressed replay, the list is parsed without
  // a worker.
  ASSERT_TRUE(listed.isDone());
  ASSERT_EQ(listed.get().size(), 1U);
  EXPECT_EQ(client->replays().front().replayId, "r-1");
  // One entry that is not an object fails the whole list request.
  auto malformed = client->listReplays();
  channel.receive(reply("replayList", *channel.lastSent().requestId, {{"replays", boost::json::array{1}}}));
  EXPECT_EQ(failureText<protocol::FormatException>(malformed), "Expected object payload.");

  // Signing out must clear the list and the statuses together, or the next account would see
  // replays of the previous one.
  channel.receive(boost::json::object{{"type", "loggedOut"}, {"payload", boost::json::object{}}});
  EXPECT_TRUE(client->replays().empty());
  EXPECT_FALSE(client->replayStatusFor("r-1"));
}

}  // namespace online_replays_test
}  // namespace zelk::online
