/*
 * Checks how a ReplayGameSession walks through a recorded match: its playback timer, single steps,
 * seeks, turn jumps, branch points, the held match result and disposal. A compact list of
 * FrameSpec entries is turned into replay data whose sequence numbers equal the frame indices, so
 * an expected value such as 7 names both. The fixture's open() builds a session on that data with
 * a hand-driven scheduler, a recording client and a listener that counts notifications. Tests then
 * move the session or the clock and compare frame index, acknowledgements, client calls and
 * notification count. Time passes only through scheduler.advance(), so the timer intervals can be
 * pinned to the millisecond.
 */
#include "game_scene/replay_game_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_errors.h"
#include "online/online_errors.h"
#include "support/manual_scheduler.h"

namespace zelk::online::game_scene {
namespace replay_game_session_test {

using namespace std::chrono_literals;
using engine::GameActionType;

// Stands in for either client role of a session, live or stored. Requests are logged as strings in
// call order, so one vector comparison checks which calls arrived, their order and their argument.
class FakeReplayClient : public ReplaySessionClient {
 public:
  std::optional<protocol::OnlineRoomView> room() const override { return liveRoom; }
  void requestRematch() override { calls.push_back("requestRematch"); }
  void leaveRoom() override { calls.push_back("leaveRoom"); }
  void clearReplayBranchCache(const std::string& replayId) override {
    calls.push_back("clearReplayBranchCache " + replayId);
  }

  // Filled from the start, so a session that reports no room has declined to ask for it or to pass
  // it on; the fake itself would have answered.
  std::optional<protocol::OnlineRoomView> liveRoom = [] {
    protocol::OnlineRoomView room;
    room.roomId = "live-room";
    return room;
  }();
  std::vector<std::string> calls;
};

// One recorded frame in short form. Only the turn must be given: {0} is a frame of turn 0 without
// an action, and player matters only when an action is present.
struct FrameSpec {
  std::int64_t turn;
  std::optional<GameActionType> action = std::nullopt;
  std::string player = "me";
  bool finished = false;
};

// Builds the record from the specs, with "me" as the recorded player. The frame's index is written
// into its sequence number, event message and hand card: frame 7 carries sequence 7, "frame 7" and
// card "h7". A test can therefore tell from any of them which frame the session is showing. An
// empty list gives a record without frames.
protocol::OnlineReplayData replay(const std::vector<FrameSpec>& specs) {
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-9";
  data.summary.selfPlayerId = "me";
  data.summary.opponentPlayerId = "them";
  std::int64_t sequence = 0;
  for (const auto& spec : specs) {
    protocol::OnlineReplayFrame frame;
    frame.serverActionSequence = sequence++;
    frame.snapshot.view = engine::PlayerGameView{
        .matchId = "m", .viewerPlayerId = "me",
        .status = spec.finished ? engine::GameStatus::finished : engine::GameStatus::inProgress,
        .phase = engine::GamePhase::main, .turnNumber = spec.turn};
    // The number is repeated in the snapshot because the tests read it there, through snapshot()
    // and playableBranchFrame().
    frame.snapshot.serverActionSequence = frame.serverActionSequence;
    if (spec.action) frame.action = engine::GameAction{.type = *spec.action, .playerId = spec.player};
    frame.events = {engine::GameEvent{.type = engine::GameEventType::phaseChanged,
                                      .message = "frame " + std::to_string(frame.serverActionSequence)}};
    frame.handsByPlayerId = protocol::OnlineHandsByPlayerId{
        {"me", {engine::GameCard{.instanceId = "h" + std::to_string(frame.serverActionSequence),
                                  .publicId = "SC-C0",
                                  .ownerPlayerId = "me"}}}};
    data.frames.push_back(frame);
  }
  return data;
}

// Frames: 0-1 at turn 0, 2-4 turn 1, 5-6 turn 2, 7 turn 3.
std::vector<FrameSpec> threeTurns() {
  // Turns begin at frames 0, 2, 5 and 7, and the turn jump table relies on these positions. Frames
  // 2, 5 and 6 are the opponent's; adding or moving an entry shifts the indices expected
  // throughout the tests.
  return {{0},
          {0, GameActionType::keepOpeningHand},
          {1, GameActionType::keepOpeningHand, "them"},
          {1, GameActionType::advancePhase},
          {1, GameActionType::endTurn},
          {2, GameActionType::advancePhase, "them"},
          {2, GameActionType::endTurn, "them"},
          {3, GameActionType::advancePhase}};
}

class ReplayGameSessionTest : public ::testing::Test {
 protected:
  // Opens a session over the given frames. With live set, the fake is the liveClient and
  // openedFromLiveMatch keeps its default; otherwise it is the replayClient of a stored replay.
  // The listener is added after construction, so notifications counts only what happens once the
  // session is open.
  std::unique_ptr<ReplayGameSession> open(std::vector<FrameSpec> specs = threeTurns(), bool live = true) {
    auto session = std::make_unique<ReplayGameSession>(
        scheduler, replay(specs),
        live ? ReplayGameSession::Clients{.liveClient = &client}
             : ReplayGameSession::Clients{.replayClient = &client, .openedFromLiveMatch = false});
    session->addListener([this] { ++notifications; });
    return session;
  }

  // Declared in the fixture and handed to sessions held as locals of the test bodies, so scheduler
  // and client outlive the sessions that use them.
  test::ManualScheduler scheduler;
  FakeReplayClient client;
  // Shared by all sessions a test opens. Tests reset it or compare against a saved value to
  // isolate one operation.
  int notifications = 0;
};

TEST_F(ReplayGameSessionTest, OpensPausedOnTheLastFrame) {
  auto session = open();
  EXPECT_EQ(session->frameIndex(), 7u);
  EXPECT_FALSE(session->isPlaying());
  EXPECT_EQ(session->speed(), 1.0);
  EXPECT_FALSE(session->replayContext()->animateTransitions);
  // Frame 7 does hold an action of "me", yet opening on it acknowledges nothing: arriving at a
  // frame by opening is not a step forward.
  EXPECT_FALSE(session->lastAcceptedAction());
  EXPECT_FALSE(session->lastOpponentAction());
  EXPECT_EQ(session->playerId(), "me");
  EXPECT_EQ(session->snapshot()->serverActionSequence, 7);
  EXPECT_EQ(session->privateHandsByPlayerId().at("me").front().instanceId, "h7");
  EXPECT_FALSE(session->localSelfContext());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(ReplayGameSessionTest, RefusesEveryGameAction) {
  auto session = open();
  for (const auto type : {GameActionType::endTurn, GameActionType::concede, GameActionType::training}) {
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL()
    // returns from the test, so the first accepted type ends the loop.
    try {
      static_cast<void>(session->submitAction({.type = type, .playerId = "me"}));
      FAIL() << "accepted an action";
    } catch (const StateError& error) {
      EXPECT_STREQ(error.what(), "Actions are disabled during replay.");
    }
  }
}

TEST_F(ReplayGameSessionTest, PlaysFromTheStartAtTheTimerOfItsSpeedAndStopsAtTheEnd) {
  auto session = open();
  // Starting playback on the last frame rewinds to frame 0 and starts playing in a single
  // notification. The rewind is a jump, so transitions stay off until the first timed step.
  session->togglePlayback();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(session->frameIndex(), 0u);
  EXPECT_TRUE(session->isPlaying());
  EXPECT_FALSE(session->replayContext()->animateTransitions);

  // Stopping one millisecond short and then adding it pins the interval at exactly 1200 ms; a
  // shorter or a longer timer fails one of the two checks.
  scheduler.advance(1199ms);
  EXPECT_EQ(session->frameIndex(), 0u);
  scheduler.advance(1ms);
  EXPECT_EQ(session->frameIndex(), 1u);
  EXPECT_TRUE(session->replayContext()->animateTransitions);
  EXPECT_EQ(notifications, 2);

  struct Case {
    double speed;
    std::chrono::milliseconds interval;
  };
  // The interval is 1200 ms divided by the speed: 0.5 gives 2400 ms and 2.0 gives 600 ms. Each
  // round begins right after a step and moves one frame, from 1 to 4 over the three cases. Speed
  // 1.0 comes last because the next check expects to find it.
  for (const Case& c : {Case{0.5, 2400ms}, Case{2.0, 600ms}, Case{1.0, 1200ms}}) {
    const std::size_t at = session->frameIndex();
    session->setSpeed(c.speed);
    EXPECT_EQ(session->speed(), c.speed);
    scheduler.advance(c.interval - 1ms);
    EXPECT_EQ(session->frameIndex(), at) << c.speed;
    scheduler.advance(1ms);
    EXPECT_EQ(session->frameIndex(), at + 1) << c.speed;
  }

  const int before = notifications;
  // A speed of 1.5 is not accepted: the call leaves 1.0 in place and notifies no one.
  session->setSpeed(1.5);
  EXPECT_EQ(session->speed(), 1.0);
  EXPECT_EQ(notifications, before);

  // Three frames remain from frame 4, which takes 3.6 s, so 10 s runs well past the end. Playback
  // must stop itself at frame 7 and leave no timer pending.
  scheduler.advance(10s);
  EXPECT_EQ(session->frameIndex(), 7u);
  EXPECT_FALSE(session->isPlaying());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(ReplayGameSessionTest, OnlyOneForwardStepMakesUpAcknowledgements) {
  auto session = open();
  // Frame 1 records an action of "me", but reaching it by a seek yields no acknowledgement.
  session->seek(1);
  EXPECT_FALSE(session->lastAcceptedAction());
  session->next();  // frame 2: the opponent's keep
  ASSERT_TRUE(session->lastOpponentAction());
  EXPECT_FALSE(session->lastAcceptedAction());
  const auto ack = *session->lastOpponentAction();
  // The acknowledgement is put together from the recorded frame, so it has no action id; type,
  // player, sequence, events and snapshot all come from frame 2.
  EXPECT_FALSE(ack.actionId);
  EXPECT_EQ(ack.actionType, "keepOpeningHand");
  EXPECT_EQ(ack.playerId, "them");
  EXPECT_EQ(ack.serverActionSequence, 2);
  EXPECT_EQ(ack.events.front().message, "frame 2");
  EXPECT_EQ(ack.snapshot->serverActionSequence, 2);
  EXPECT_TRUE(session->replayContext()->animateTransitions);

  // An own action fills lastAcceptedAction and empties lastOpponentAction, so at most one of the
  // two describes the current step.
  session->next();  // frame 3: the recorded player's own
  EXPECT_TRUE(session->lastAcceptedAction());
  EXPECT_FALSE(session->lastOpponentAction());

  // Frame 2 is the same frame that gave an opponent acknowledgement above. Reached backwards it
  // gives none and is not animated.
  session->previous();
  EXPECT_EQ(session->frameIndex(), 2u);
  EXPECT_FALSE(session->lastAcceptedAction() || session->lastOpponentAction());
  EXPECT_FALSE(session->replayContext()->animateTransitions);
}

TEST_F(ReplayGameSessionTest, SeeksAreClampedAndPausePlayback) {
  auto session = open();
  session->togglePlayback();
  // Drops the notification of togglePlayback(), which also rewound the session to frame 0. The
  // seek to -5 thus leaves the index unchanged but still notifies, since it pauses playback.
  notifications = 0;
  session->seek(-5);
  EXPECT_EQ(session->frameIndex(), 0u);
  EXPECT_FALSE(session->isPlaying());
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  session->seek(99);
  EXPECT_EQ(session->frameIndex(), 7u);
  // A step past the end stays on frame 7 yet counts as the third notification, after the two
  // seeks.
  session->next();
  EXPECT_EQ(session->frameIndex(), 7u);
  EXPECT_EQ(notifications, 3);
}

TEST_F(ReplayGameSessionTest, TurnJumps) {
  auto session = open();
  struct Case {
    std::size_t from;
    std::optional<std::size_t> previous;
    std::optional<std::size_t> next;
  };
  // The next jump goes to the first frame of the following turn: 3 gives 5. The previous jump goes
  // to the start of the current turn, or from there to the turn before: 6 gives 5, and 5 gives 2.
  // Frame 2 is the exception: it opens turn 1 and has no previous jump, although turn 0 lies
  // before it.
  for (const Case& c : {Case{0, std::nullopt, 2}, Case{1, 0, 2}, Case{2, std::nullopt, 5}, Case{3, 2, 5},
                        Case{4, 2, 5}, Case{5, 2, 7}, Case{6, 5, 7}, Case{7, 5, std::nullopt}}) {
    session->seek(static_cast<std::int64_t>(c.from));
    EXPECT_EQ(session->previousTurnFrameIndex(), c.previous) << c.from;
    EXPECT_EQ(session->nextTurnFrameIndex(), c.next) << c.from;
    EXPECT_EQ(session->canGoToPreviousTurn(), c.previous.has_value()) << c.from;
    // Read after the seek, which notifies as well. previousTurn() without a target neither moves
    // nor notifies, unlike next() on the last frame.
    const int before = notifications;
    session->previousTurn();
    EXPECT_EQ(session->frameIndex(), c.previous.value_or(c.from)) << c.from;
    EXPECT_EQ(notifications, before + (c.previous ? 1 : 0)) << c.from;
  }
}

TEST_F(ReplayGameSessionTest, ThePlayableFrameWalksBackOnlyOverAConcession) {
  // Frame 2 is finished by a concession, so the branch point falls back to frame 1, the position
  // before it. On an unfinished frame the branch point is that frame itself.
  auto conceded = open({{0}, {1, GameActionType::endTurn}, {2, GameActionType::concede, "them", true}});
  EXPECT_EQ(conceded->playableBranchFrame()->serverActionSequence, 1);
  conceded->seek(0);
  EXPECT_EQ(conceded->playableBranchFrame()->serverActionSequence, 0);

  // A game finished by an attack offers no branch point, even though frame 1 before it was still
  // in progress.
  auto won = open({{0}, {1, GameActionType::endTurn}, {2, GameActionType::declareAttack, "me", true}});
  EXPECT_FALSE(won->playableBranchFrame());
  EXPECT_FALSE(won->canPlayFromHere());

  // The concession is the only frame, so there is nothing to fall back to.
  auto concededAtOnce = open({{0, GameActionType::concede, "me", true}});
  EXPECT_FALSE(concededAtOnce->playableBranchFrame());
}

TEST_F(ReplayGameSessionTest, RoomOperationsGoToTheLiveClientOnlyForALiveMatch) {
  auto live = open();
  EXPECT_TRUE(live->supportsRematch());
  EXPECT_EQ(live->room()->roomId, "live-room");
  live->requestRematch();
  live->leaveRoom();
  EXPECT_EQ(client.calls, (std::vector<std::string>{"requestRematch", "leaveRoom"}));

  client.calls.clear();
  // The same fake now serves as replayClient and still has a room, so the empty room and the empty
  // call log show that a stored replay does not forward these requests.
  auto stored = open(threeTurns(), false);
  EXPECT_FALSE(stored->supportsRematch());
  EXPECT_FALSE(stored->room());
  stored->requestRematch();
  stored->leaveRoom();
  stored->setLocalSelfOpponentHandHidden(true);
  EXPECT_TRUE(client.calls.empty());
}

TEST_F(ReplayGameSessionTest, TheMatchResultStandsOverALiveMatchsReplayUntilTheReplayIsMoved) {
  protocol::OnlineRankedGameResult ranked;
  ranked.winnerPlayerId = "me";
  struct Move {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // session as its argument.
    void (*apply)(ReplayGameSession&);
  };
  // Seeking to 7 leaves the frame index as it was but still counts as a move, so the result is
  // dropped on the act of moving and not on a change of index.
  for (const auto& move : {Move{"play", [](ReplayGameSession& s) { s.togglePlayback(); }},
                           Move{"step back", [](ReplayGameSession& s) { s.previous(); }},
                           Move{"seek the final frame again", [](ReplayGameSession& s) { s.seek(7); }},
                           Move{"turn back", [](ReplayGameSession& s) { s.previousTurn(); }}}) {
    auto session = open();
    session->holdMatchResult(ranked);
    EXPECT_TRUE(session->replayContext()->showsMatchResult) << move.name;
    EXPECT_EQ(session->replayContext()->matchRankedResult, ranked) << move.name;
    session->setSpeed(2.0);
    EXPECT_TRUE(session->replayContext()->showsMatchResult) << "a speed is no move";
    move.apply(*session);
    EXPECT_FALSE(session->replayContext()->showsMatchResult) << move.name;
    EXPECT_FALSE(session->replayContext()->matchRankedResult) << move.name;
    session->dispose();
  }
  // A replay opened from the lobby, or one already moved off its final frame, shows none.
  auto stored = open(threeTurns(), false);
  stored->holdMatchResult(ranked);
  EXPECT_FALSE(stored->replayContext()->showsMatchResult);
  auto moved = open();
  // The session must still stand on its final frame when holdMatchResult() is called; after
  // previous() the call has no effect.
  moved->previous();
  moved->holdMatchResult(ranked);
  EXPECT_FALSE(moved->replayContext()->showsMatchResult);
}

TEST_F(ReplayGameSessionTest, DisposeStopsTheTimerAndForgetsTheBranchStates) {
  auto session = open();
  session->togglePlayback();
  // Disposal during playback has to cancel the running timer, drop the listeners and clear the
  // branch cache under the record's replay id. The second call below must not clear the cache
  // again.
  session->dispose();
  EXPECT_EQ(client.calls, (std::vector<std::string>{"clearReplayBranchCache replay-9"}));
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  EXPECT_EQ(session->listenerCount(), 0u);
  session->dispose();
  EXPECT_EQ(client.calls.size(), 1u);
}

TEST_F(ReplayGameSessionTest, ARecordNeedsAFrameAndAClient) {
  // Each line lacks just one requirement: the first has a client but no frames, the second has
  // frames but no client.
  EXPECT_THROW(ReplayGameSession(scheduler, replay({}), {.liveClient = &client}), engine::ArgumentError);
  EXPECT_THROW(ReplayGameSession(scheduler, replay(threeTurns()), {}), engine::ArgumentError);
}

}  // namespace replay_game_session_test
}  // namespace zelk::online::game_scene
