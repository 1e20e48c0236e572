/*
 * Checks the adapter that lets a game screen reach the server through the online client, here to
 * play on from a replay frame. The fixture signs a client in over a fake channel, opens a
 * one-frame replay and shows a screen on it. playReplayFromHere() sends a request, the test
 * answers it on the channel under the same request id, and the screen either switches to a local
 * session or reports the error and keeps the replay. The last test builds a second adapter without
 * a live session and expects no traffic at all.
 */
#include "game_scene/screen/online_scene_client.h"

#include <gtest/gtest.h>

#include "game_engine.h"
#include "game_state_json.h"
#include "replay_payload.h"
#include "support/game_scene_screen_fakes.h"
#include "support/online_client_fixture.h"
#include "support/online_match_states.h"
#include "support/scene_fixtures.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace online_scene_client_test {

// A replay of one unfinished frame between "p1" and "p2".
protocol::OnlineReplayData oneFrameReplay() {
  protocol::OnlineReplayData data;
  data.summary.replayId = "r-1";
  data.summary.selfPlayerId = "p1";
  data.summary.opponentPlayerId = "p2";
  protocol::OnlineReplayFrame frame;
  frame.serverActionSequence = 3;
  frame.snapshot = test::sceneSnapshot(3);
  data.frames.push_back(frame);
  return data;
}

class OnlineSceneClientTest : public test::OnlineClientFixture {
 protected:
  void SetUp() override {
    channel = &connectLocally();
    // The sign-in reply is fed in before the replay and screen exist, so their requests come from
    // a client that already has a session.
    channel->receive(boost::json::object{
        {"type", "authSucceeded"},
        {"payload",
         {{"sessionToken", "token-1"},
          {"account", {{"accountId", "account-1"}, {"email", "mira@example.test"}, {"username", "Mira"},
                       {"usernameNormalized", "mira"}, {"requiresUsername", false}, {"profile", "Player"}}}}}});
    replay = std::make_unique<ReplayGameSession>(scheduler, oneFrameReplay(),
                                                 ReplayGameSession::Clients{.replayClient = &adapter.replaySessionClient(),
                                                                            .openedFromLiveMatch = false});
    GameSceneScreenParams params;
    params.session = replay.get();
    params.safetyService = &safety;
    params.onlineClient = &adapter;
    screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
  }
  // The screen is disposed first because it holds a plain pointer to the replay.
  void TearDown() override {
    screen->dispose();
    replay->dispose();
  }

  // Waits for the request instead of expecting it at once, and looks through every envelope sent.
  // The tests then read lastSent(), which holds only while nothing else is sent after the request.
  bool sent() {
    return test::waitUntil([&] {
      for (const auto& envelope : channel->sentEnvelopes()) {
        if (envelope.type == "getReplayBranchState") return true;
      }
      return false;
    });
  }

  test::FakeSceneSession live;
  // client is dereferenced while the members are being built, so the base fixture must have
  // created it by then; SetUp() would be too late. live has to stay above the adapter that takes
  // it.
  OnlineSceneClient adapter{*client, live};
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  test::FakeOnlineChannel* channel = nullptr;
  std::unique_ptr<ReplayGameSession> replay;
  std::unique_ptr<GameSceneScreen> screen;
};

TEST_F(OnlineSceneClientTest, PlaysOnFromTheServersPositionOfTheFrame) {
  screen->playReplayFromHere(*replay);
  ASSERT_TRUE(sent());
  const auto request = channel->lastSent();
  ASSERT_EQ(request.type, "getReplayBranchState");
  EXPECT_EQ(request.payload.at("replayId"), "r-1");
  // The reply carries the id of the request so that the client can match the two. The state is
  // sent as JSON, packed in the form that the codec field names.
  channel->receive(reply("replayBranchState", *request.requestId,
                         {{"codec", "gzip+base64-state"},
                          {"data", protocol::encodeCompressedJsonPayload(protocol::gameStateToJson(test::smallMatch()))},
                          {"playmatIdsByPlayerId", {{"p2", "wine"}}}}));
  // A different active session is the sign that the branch has taken over from the replay.
  ASSERT_TRUE(test::waitUntil([&] { return screen->activeSession() != replay.get(); }, 10'000));
  EXPECT_TRUE(screen->state().branchLocalSession);
  EXPECT_TRUE(environment.errors.empty());
}

TEST_F(OnlineSceneClientTest, AServerRefusalReachesTheErrorNotifierAndKeepsTheReplay) {
  screen->playReplayFromHere(*replay);
  ASSERT_TRUE(sent());
  channel->receive(reply("error", *channel->lastSent().requestId, {{"code", "replay_not_found"}, {"message", "No."}}));
  // After a refusal the active session stays the same, so the end of loading is what can be waited
  // for.
  ASSERT_TRUE(test::waitUntil([&] { return !screen->state().loadingBranchPosition; }));
  ASSERT_EQ(environment.errors.size(), 1U);
  // The notice joins a fixed opening with the server's own message.
  EXPECT_TRUE(environment.errors.front().starts_with("Could not play from this replay frame: "));
  EXPECT_NE(environment.errors.front().find("No."), std::string::npos);
  EXPECT_EQ(screen->activeSession(), replay.get());
}

// A replay shown without a live match of the client, as one opened from the lobby: its
// final frame names a replay the server holds, yet it is not fetched again as the replay of
// a match just finished, and it offers no rematch.
TEST_F(OnlineSceneClientTest, AReplayWithoutALiveMatchIsShownAsItIs) {
  auto data = oneFrameReplay();
  data.frames.back().snapshot.view.status = engine::GameStatus::finished;
  data.frames.back().snapshot.replayId = "r-1";
  data.frames.back().snapshot.replayStatus = protocol::OnlineReplayStatus::ready;
  ReplayGameSession stored(scheduler, std::move(data),
                           ReplayGameSession::Clients{.replayClient = &adapter.replaySessionClient(),
                                                      .openedFromLiveMatch = false});
  // Built from the client alone, unlike the fixture's adapter, which also receives a live session.
  OnlineSceneClient lobbyClient{*client};
  GameSceneScreenParams params;
  params.session = &stored;
  params.safetyService = &safety;
  params.onlineClient = &lobbyClient;
  GameSceneScreen lobbyScreen(std::move(params), environment);
  lobbyScreen.show();
  // Counted after show(), so the comparison covers just the frame, the queued turns and the
  // explicit call to maybePrepareReplay().
  const auto sentBefore = channel->sentEnvelopes().size();
  scheduler.renderFrame();
  scheduler.runNextTurns();
  lobbyScreen.maybePrepareReplay();
  EXPECT_EQ(channel->sentEnvelopes().size(), sentBefore);
  EXPECT_EQ(lobbyScreen.activeSession(), &stored);
  EXPECT_FALSE(lobbyScreen.activeSession()->supportsRematch());
  EXPECT_FALSE(lobbyScreen.activeSessionIsOnlineClient());
  // The screen lets go of the stored replay before that is disposed.
  lobbyScreen.dispose();
  stored.dispose();
}

}  // namespace online_scene_client_test
}  // namespace zelk::online::game_scene
