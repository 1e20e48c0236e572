/*
 * Checks how the screen changes the session it shows: from a live match to its replay when the
 * match ends, and from a replay to a local branch and back. The base fixture ends the live match
 * through finishLive, while the online fake holds recordings and statuses and keeps the callbacks
 * of the fetches it was asked for. A test completes a fetch by calling the kept callback, so the
 * state in between can be checked too. The derived fixture opens the screen on a conceded replay
 * and answers branch fetches in the same way.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/game_scene_screen_fakes.h"
#include "support/online_match_states.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_session_swaps_test {

using protocol::OnlineReplayStatus;

// Frames of "me" against "them"; the last one ends the match, by a concession when asked.
protocol::OnlineReplayData replayOf(int frames, bool endedByConcession) {
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-7";
  data.summary.selfPlayerId = "p1";
  data.summary.opponentPlayerId = "p2";
  // Sequences count up from 10, so four frames are 10, 11, 12 and 13.
  for (int index = 0; index < frames; ++index) {
    protocol::OnlineReplayFrame frame;
    frame.serverActionSequence = 10 + index;
    frame.snapshot = test::sceneSnapshot(frame.serverActionSequence);
    // True for the last index alone: with four frames it holds at index 3, sequence 13. The
    // earlier frames get no action and keep the status they were built with.
    if (index + 1 == frames) {
      frame.snapshot.view.status = engine::GameStatus::finished;
      // The action type is what tells the two endings apart: a conceded game can be branched from
      // the frame before, while a game ended by endTurn offers nothing from its last frame.
      frame.action = engine::GameAction{
          .type = endedByConcession ? engine::GameActionType::concede : engine::GameActionType::endTurn,
          .playerId = "them"};
    }
    data.frames.push_back(frame);
  }
  return data;
}

// Owns what the screens are given by pointer, so a screen must not outlive the fixture. Tests
// change the live session directly and then notify, because the screen reads the snapshot through
// the session.
class GameSceneScreenSessionSwapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stored choice other than blue, so that the playmat test can tell the user's own mat from
    // the fallback.
    preferences.setPlaymat(QStringLiteral("amber"));
    // The same id as in replayOf, which ties the live match to its recording, its status and its
    // fetch.
    live.currentSnapshot->replayId = "replay-7";
    online.live = &live;
  }

  // Shows the screen and renders one frame, so tests start from a page that is already built. The
  // session stays owned by the caller.
  std::unique_ptr<GameSceneScreen> open(GameSceneSession& session) {
    GameSceneScreenParams params;
    params.session = &session;
    params.safetyService = &safety;
    params.onlineClient = &online;
    params.uiPreferences = &preferences;
    auto screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
    scheduler.renderFrame();
    return screen;
  }

  // Ends the live match as an update from the server would: the snapshot gets its final status,
  // the given replay status and a higher sequence, then the listeners are told and the queued
  // turns run. Call it after open, so that the screen is there to hear it.
  void finishLive(std::optional<OnlineReplayStatus> status) {
    live.currentSnapshot->view.status = engine::GameStatus::finished;
    live.currentSnapshot->replayStatus = status;
    live.currentSnapshot->serverActionSequence += 1;
    live.changed();
    scheduler.runNextTurns();
  }

  test::ManualScheduler scheduler;
  // Built from the scheduler, so it has to be declared after it.
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  test::FakeSceneOnlineClient online;
  settings::UiPreferencesController preferences{std::make_shared<settings::MemoryPreferencesStore>()};
  test::FakeSceneSession live;
};

TEST_F(GameSceneScreenSessionSwapsTest, AReplayRecordedDuringTheMatchIsShownAtOnce) {
  // The recording is already with the client, so the server's preparing status does not hold up
  // the swap and no fetch is needed.
  online.recorded.emplace("replay-7", replayOf(3, false));
  auto screen = open(live);
  finishLive(OnlineReplayStatus::preparing);
  auto* replay = dynamic_cast<ReplayGameSession*>(screen->activeSession());
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(replay->openedFromLiveMatch());
  // The active session is the very object the screen's state owns, not a second replay of the same
  // match.
  EXPECT_EQ(replay, screen->state().preparedReplaySession.get());
  const auto page = screen->composition();
  EXPECT_FALSE(page.preparingReplayBanner);
  EXPECT_FALSE(page.retryReplayBanner);
  EXPECT_TRUE(page.replayRevealPanel);
  EXPECT_TRUE(online.replayFetches.empty());
}

TEST_F(GameSceneScreenSessionSwapsTest, AReplayBeingPreparedIsFetchedOnceItIsReady) {
  auto screen = open(live);
  // With no recording the screen waits: preparing alone starts no fetch.
  finishLive(OnlineReplayStatus::preparing);
  EXPECT_TRUE(screen->composition().preparingReplayBanner);
  EXPECT_FALSE(screen->composition().retryReplayBanner);
  EXPECT_TRUE(online.replayFetches.empty());

  online.statuses["replay-7"] = OnlineReplayStatus::ready;
  // The status lives in the online fake, so the live session has to notify before the screen looks
  // at it again.
  live.changed();
  scheduler.runNextTurns();
  ASSERT_EQ(online.replayFetches.size(), 1U);
  // The fetch is out but unanswered, so the waiting banner has to stay until the data arrives.
  EXPECT_TRUE(screen->composition().preparingReplayBanner);
  const auto data = replayOf(2, false);
  // A callback takes a pointer to the data and an error text, and a null pointer means failure.
  // The data is a local here, alive for the length of the call.
  online.replayAnswers.front()(&data, "");
  EXPECT_NE(dynamic_cast<ReplayGameSession*>(screen->activeSession()), nullptr);
  EXPECT_FALSE(screen->composition().preparingReplayBanner);
}

// The swap comes with the match's last action: the live table's result would be gone at
// once, so the replay of the match just played keeps it, ranked result and all.
TEST_F(GameSceneScreenSessionSwapsTest, TheReplayOfTheMatchJustPlayedKeepsItsResult) {
  protocol::OnlineRankedGameResult ranked;
  ranked.winnerPlayerId = "me";
  live.currentSnapshot->rankedResult = ranked;
  // Covers both ways to the replay, first from a recording and then by a fetch. The second pass
  // adds no recording and expects exactly one fetch, so the first recording must be used up by
  // then.
  for (const bool recorded : {true, false}) {
    // The live session is shared by both passes, so it is put back in progress before the next
    // screen opens on it and finishLive can end it again.
    live.currentSnapshot->view.status = engine::GameStatus::inProgress;
    if (recorded) online.recorded.emplace("replay-7", replayOf(3, false));
    online.statuses["replay-7"] = OnlineReplayStatus::ready;
    auto screen = open(live);
    finishLive(OnlineReplayStatus::ready);
    if (!recorded) {
      ASSERT_EQ(online.replayAnswers.size(), 1U);
      // The fetched data carries no ranked result of its own here, so the result checked below has
      // to come from the live match.
      const auto data = replayOf(3, false);
      online.replayAnswers.front()(&data, "");
      online.replayAnswers.clear();
    }
    auto* replay = dynamic_cast<ReplayGameSession*>(screen->activeSession());
    ASSERT_NE(replay, nullptr) << recorded;
    EXPECT_TRUE(replay->replayContext()->showsMatchResult) << recorded;
    EXPECT_EQ(replay->replayContext()->matchRankedResult, ranked) << recorded;
  }
}

TEST_F(GameSceneScreenSessionSwapsTest, AFailedPreparationOffersOnlyTheRetry) {
  auto screen = open(live);
  finishLive(OnlineReplayStatus::failed);
  EXPECT_EQ(screen->state().replayPreparationError, "Replay preparation failed.");
  EXPECT_TRUE(screen->composition().retryReplayBanner);
  EXPECT_FALSE(screen->composition().preparingReplayBanner);

  // Retrying once the server has the replay fetches it; the banners never show together.
  online.statuses["replay-7"] = OnlineReplayStatus::ready;
  // Called directly, as a retry would be. The fetch starts within the call, so the banners can be
  // checked without running a turn.
  screen->maybePrepareReplay();
  EXPECT_TRUE(screen->composition().preparingReplayBanner);
  EXPECT_FALSE(screen->composition().retryReplayBanner);
  // A failed fetch replaces the earlier error text with its own and brings the retry back.
  online.replayAnswers.front()(nullptr, "The replay is gone.");
  EXPECT_EQ(screen->state().replayPreparationError, "The replay is gone.");
  EXPECT_TRUE(screen->composition().retryReplayBanner);
  EXPECT_FALSE(screen->composition().preparingReplayBanner);
}

// Opens the screen on a replay of four frames, 10 to 13, whose last one is a concession. The
// replay belongs to the fixture and is returned to after a branch, so it has to stay alive for the
// whole test.
class PlayFromHereTest : public GameSceneScreenSessionSwapsTest {
 protected:
  void SetUp() override {
    // The base goes first: the screen opened below uses the preferences and the online client it
    // prepares.
    GameSceneScreenSessionSwapsTest::SetUp();
    replay = std::make_unique<ReplayGameSession>(scheduler, replayOf(4, true),
                                                 ReplayGameSession::Clients{.replayClient = &online.replayClient,
                                                                            .openedFromLiveMatch = false});
    screen = open(*replay);
  }
  void TearDown() override {
    // The screen still refers to the replay, also while a branch is shown, so it is disposed
    // first.
    screen->dispose();
    replay->dispose();
  }

  // The server's answer for frame 12, the last one before the concession at 13. With no argument
  // it names no playmats, which leaves the choice to the screen.
  protocol::OnlineReplayBranchState branch(engine::OrderedMap<std::string, std::string> playmats = {}) const {
    return {.replayId = "replay-7", .serverActionSequence = 12, .state = test::smallMatch(), .playmatIdsByPlayerId = playmats};
  }

  // Declared before the screen so that it is destroyed after it.
  std::unique_ptr<ReplayGameSession> replay;
  std::unique_ptr<GameSceneScreen> screen;
};

TEST_F(PlayFromHereTest, ABranchOfAConcededGameStartsFromTheLastUnfinishedFrame) {
  screen->playReplayFromHere(*replay);
  // Frame 13 is already finished, so the position asked for is the one at 12. The fake logs a
  // fetch as replay id, @ and sequence.
  EXPECT_EQ(online.branchFetches, (std::vector<std::string>{"replay-7@12"}));
  EXPECT_TRUE(screen->composition().loadingPositionBanner);
  // A second ask while the position loads fetches nothing more.
  screen->playReplayFromHere(*replay);
  EXPECT_EQ(online.branchFetches.size(), 1U);

  const auto state = branch();
  // The swap to the local match happens inside this call, so no turn has to run before the checks.
  online.branchAnswers.front()(&state, "");
  auto* local = dynamic_cast<battle::LocalSelfGameSession*>(screen->activeSession());
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->isReplayBranch());
  // The replay is remembered while the branch is shown, as the session to go back to.
  EXPECT_EQ(screen->state().branchReplaySession, replay.get());
  const auto page = screen->composition();
  EXPECT_FALSE(page.loadingPositionBanner);
  EXPECT_TRUE(page.branchControls);
  EXPECT_EQ(page.outerForm, GameScenePageComposition::OuterForm::localTwoSeatHost);
  ASSERT_NE(screen->localSelfDualSceneHost(), nullptr);
  EXPECT_TRUE(screen->localSelfDualSceneHost()->seat(0).composition().returnToReplayInMenu);
}

TEST_F(PlayFromHereTest, TheBranchPlaymatsAreTheStoredOneAndBlueUnlessTheServerNamesThem) {
  struct Case {
    const char* name;
    engine::OrderedMap<std::string, std::string> fromServer;
    std::string self;
    std::string opponent;
  };
  // A name from the server wins, and each player falls back separately. In the second row p2 is
  // given wine, while p1, not named, gets the stored amber. Blue is left for an opponent nobody
  // named.
  const std::vector<Case> cases{{"none named", {}, "amber", "blue"},
                                {"opponent named", {{"p2", "wine"}}, "amber", "wine"},
                                {"both named", {{"p1", "rust"}, {"p2", "wine"}}, "rust", "wine"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Each pass starts from the replay, because the one before ended by returning to it.
    screen->playReplayFromHere(*replay);
    const auto state = branch(entry.fromServer);
    // Answers pile up over the passes, so the newest callback is the one that belongs to this
    // fetch.
    online.branchAnswers.back()(&state, "");
    const auto room = screen->activeSession()->room();
    ASSERT_TRUE(room);
    std::map<std::string, std::string> playmats;
    // Keyed by player id, so the order of the players in the room does not matter.
    for (const auto& player : room->players) playmats[player.playerId] = player.playmatId.value_or("");
    EXPECT_EQ(playmats["p1"], entry.self);
    EXPECT_EQ(playmats["p2"], entry.opponent);
    screen->returnToReplay();
  }
}

TEST_F(PlayFromHereTest, ReturningToTheReplayEndsTheBranch) {
  screen->playReplayFromHere(*replay);
  const auto state = branch();
  online.branchAnswers.front()(&state, "");
  // Counted while the branch is shown and the screen does not listen to the replay. Returning must
  // add exactly one listener: none would leave the screen deaf to it, two would notify it twice.
  const std::size_t replayListeners = replay->listenerCount();
  screen->returnToReplay();
  EXPECT_EQ(screen->activeSession(), replay.get());
  EXPECT_EQ(screen->state().branchReplaySession, nullptr);
  EXPECT_EQ(screen->state().branchLocalSession, nullptr);
  EXPECT_EQ(screen->localSelfDualSceneHost(), nullptr);
  EXPECT_FALSE(screen->composition().branchControls);
  EXPECT_EQ(replay->listenerCount(), replayListeners + 1);
  // A new branch fetches the position again.
  screen->playReplayFromHere(*replay);
  // The position of the first branch is not kept, so the log now holds two fetches.
  EXPECT_EQ(online.branchFetches.size(), 2U);
}

TEST_F(PlayFromHereTest, BackInABranchAsksToReturnToTheReplay) {
  screen->playReplayFromHere(*replay);
  const auto state = branch();
  online.branchAnswers.front()(&state, "");
  // Back only asks a question here. No route is left, and the replay comes back only once the
  // dialog is confirmed.
  screen->requestBack();
  ASSERT_EQ(environment.dialogs.size(), 1U);
  EXPECT_EQ(environment.dialogs.front().request.title, "Return to replay?");
  EXPECT_EQ(environment.dialogs.front().request.text, "This replay branch will be lost.");
  EXPECT_EQ(environment.dialogs.front().request.confirmLabel, "Return");
  EXPECT_EQ(environment.routesLeft, 0);
  environment.answer(true);
  EXPECT_EQ(screen->activeSession(), replay.get());
}

TEST_F(PlayFromHereTest, AFailedOrMalformedPositionLeavesTheReplayShown) {
  struct Case {
    const char* name;
    // Runs after the pass has made its fetch, so back() inside it finds that pass's own callback.
    std::function<void()> answer;
    std::string error;
  };
  protocol::OnlineReplayBranchState onePlayer = branch();
  // Keeps only the first player, which breaks the rule that a position holds two.
  onePlayer.state.players = engine::ImmutableList<engine::GamePlayer>({onePlayer.state.players.front()});
  protocol::OnlineReplayBranchState strangerToAct = branch();
  // Both players stay, but the active id matches neither, so a different check has to catch it.
  strangerToAct.state.activePlayerId = "someone-else";
  const std::vector<Case> cases{
      {"fetch failed", [&] { online.branchAnswers.back()(nullptr, "timed out"); },
       "Could not play from this replay frame: timed out"},
      {"a player missing", [&] { online.branchAnswers.back()(&onePlayer, ""); },
       "Could not play from this replay frame: the position does not hold two players"},
      {"an unknown active player", [&] { online.branchAnswers.back()(&strangerToAct, ""); },
       "Could not play from this replay frame: the active player is not in the position"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Emptied so that the exact comparison below sees this pass's message alone.
    environment.errors.clear();
    screen->playReplayFromHere(*replay);
    // A malformed position has to end as a reported error, not as an exception thrown into the
    // caller of the callback.
    EXPECT_NO_THROW(entry.answer());
    EXPECT_EQ(environment.errors, std::vector<std::string>{entry.error});
    EXPECT_EQ(screen->activeSession(), replay.get());
    // The flag must drop after a failure too: while it is set another ask fetches nothing, and the
    // next pass would have no new callback to answer.
    EXPECT_FALSE(screen->state().loadingBranchPosition);
    EXPECT_FALSE(replay->isPlaying());
  }
}

TEST_F(PlayFromHereTest, NothingIsPlayedFromTheLastFrameOfAGameWonOtherwise) {
  // Frames 10 to 12, the last reached by endTurn. Without a concession there is no step back to an
  // earlier frame, so no fetch is made.
  ReplayGameSession won(scheduler, replayOf(3, false), {.replayClient = &online.replayClient, .openedFromLiveMatch = false});
  auto other = open(won);
  other->playReplayFromHere(won);
  EXPECT_TRUE(online.branchFetches.empty());
  // As in TearDown, the screen goes before the replay it shows.
  other->dispose();
  won.dispose();
}

}  // namespace game_scene_screen_session_swaps_test
}  // namespace zelk::online::game_scene
