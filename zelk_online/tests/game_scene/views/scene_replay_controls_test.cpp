// The session records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_replay_controls.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_replay_controls_test {

using engine::GameActionType;

// Gives the replay session a live client that never has a room. The requests are empty, so the
// tests see only what the session and its controls do themselves.
class NoRoomClient : public ReplaySessionClient {
 public:
  std::optional<protocol::OnlineRoomView> room() const override { return std::nullopt; }
  void requestRematch() override {}
  void leaveRoom() override {}
  void clearReplayBranchCache(const std::string&) override {}
};

// One line of a replay script. Only the turn is needed: {1} is an unfinished frame at turn 1 that
// no action led to.
struct Frame {
  std::int64_t turn;
  std::optional<GameActionType> action = std::nullopt;
  bool finished = false;
};

// Expands the short script into full replay data seen by "me", one frame for each entry and in the
// same order, so an entry's position is also its frame index.
protocol::OnlineReplayData replayOf(const std::vector<Frame>& frames) {
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-1";
  data.summary.selfPlayerId = "me";
  data.summary.opponentPlayerId = "them";
  std::int64_t sequence = 0;
  for (const auto& spec : frames) {
    protocol::OnlineReplayFrame frame;
    // Numbers run from 0 without gaps, so six entries get 0 to 5. The snapshot below repeats the
    // number, which keeps frame and snapshot in agreement.
    frame.serverActionSequence = sequence++;
    frame.snapshot.view = engine::PlayerGameView{
        .matchId = "m", .viewerPlayerId = "me",
        .status = spec.finished ? engine::GameStatus::finished : engine::GameStatus::inProgress,
        .phase = engine::GamePhase::main, .turnNumber = spec.turn};
    frame.snapshot.serverActionSequence = frame.serverActionSequence;
    // An entry without an action leaves the frame's action unset. Any action given is played by
    // "me", whichever turn it falls in.
    if (spec.action) frame.action = engine::GameAction{.type = *spec.action, .playerId = "me"};
    data.frames.push_back(frame);
  }
  return data;
}

// Frames 0-1 at turn 1, 2-4 at turn 2, 5 at turn 3.
const std::vector<Frame> threeTurns{{1}, {1, GameActionType::advancePhase}, {2, GameActionType::endTurn},
                                    {2, GameActionType::advancePhase}, {2, GameActionType::advancePhase},
                                    {3, GameActionType::endTurn}};

// Holds one session and the controls bound to it. A test calls open() first and then works the
// controls, reading the result from the controls or from the session that open() returns.
class SceneReplayControlsTest : public ::testing::Test {
 protected:
  // The assignment destroys a session opened earlier while the controls may still be bound to it.
  // A test that opens a second replay must therefore detach the controls and dispose the old
  // session first.
  ReplayGameSession& open(const std::vector<Frame>& frames) {
    session = std::make_unique<ReplayGameSession>(scheduler, replayOf(frames),
                                                  ReplayGameSession::Clients{.liveClient = &client});
    controls.setSession(session.get());
    return *session;
  }
  // The controls let go of the session before it is disposed, so they are never bound to a
  // disposed one. The check covers a test that opened nothing.
  void TearDown() override {
    controls.setSession(nullptr);
    if (session) session->dispose();
  }

  // Members are destroyed in reverse order: the controls go first, then the session, and last the
  // client and the scheduler that the session was built with. Moving the session above those two
  // would let it outlive them.
  test::ManualScheduler scheduler;
  NoRoomClient client;
  std::unique_ptr<ReplayGameSession> session;
  SceneReplayControlsModel controls;
};

// Checks the plain helper functions, which need neither a session nor a window.
TEST(SceneReplayControlsFormat, SpeedsAndTimelineRounding) {
  EXPECT_EQ(sceneReplaySpeedLabel(0.5), "0.5x");
  EXPECT_EQ(sceneReplaySpeedLabel(1.0), "1.0x");
  EXPECT_EQ(sceneReplaySpeedLabel(2.0), "2.0x");
  std::vector<QString> labels;
  for (const auto& entry : sceneReplaySpeedEntries()) labels.push_back(entry.label);
  // The menu entries drop the ".0" that the label of the current speed keeps: "1x" here, "1.0x"
  // above.
  EXPECT_EQ(labels, (std::vector<QString>{"0.5x", "1x", "2x"}));
  // Halves round away from zero. 2.5 gives 3, where rounding to even would give 2, and -0.5 gives
  // -1, where adding a half and flooring would give 0. The helper does not clamp either, so a
  // negative index can come out of it.
  const std::vector<std::pair<double, std::int64_t>> seeks{{2.5, 3}, {2.49, 2}, {3.5, 4}, {-0.5, -1}, {0.2, 0}};
  for (const auto& [value, index] : seeks) EXPECT_EQ(sceneReplaySeekIndex(value), index) << value;
  EXPECT_EQ(sceneReplayPositionText(12, 40), "12 / 40");
}

// Walks through the script of three turns, checking after each step both the frame reached and
// which buttons remain enabled.
TEST_F(SceneReplayControlsTest, StepsFollowTheShownFrame) {
  auto& replay = open(threeTurns);
  // A replay opens on its last frame.
  EXPECT_EQ(controls.positionText(), "5 / 5");
  // Index 5 is the last of six frames, so both ways forward are closed and the ways back are open.
  EXPECT_FALSE(controls.nextActionEnabled());
  EXPECT_FALSE(controls.nextTurnEnabled());
  EXPECT_TRUE(controls.previousActionEnabled());

  // At frame 0 the picture is reversed: both backward steps are disabled and both forward steps
  // enabled.
  controls.seekTo(0);
  EXPECT_EQ(replay.frameIndex(), 0u);
  EXPECT_EQ(controls.positionText(), "0 / 5");
  EXPECT_FALSE(controls.previousActionEnabled());
  EXPECT_FALSE(controls.previousTurnEnabled());
  EXPECT_TRUE(controls.nextActionEnabled());
  EXPECT_TRUE(controls.nextTurnEnabled());
  // A disabled step does nothing.
  controls.previousAction();
  EXPECT_EQ(replay.frameIndex(), 0u);

  // From frame 0 in turn 1 this skips frame 1, which is still turn 1, and lands on frame 2, the
  // first of turn 2.
  controls.nextTurn();
  EXPECT_EQ(replay.frameIndex(), 2u);
  controls.nextAction();
  EXPECT_EQ(replay.frameIndex(), 3u);
  // From frame 3, in the middle of turn 2, a turn back goes to that turn's first frame, 2, and not
  // into turn 1.
  controls.previousTurn();
  EXPECT_EQ(replay.frameIndex(), 2u);
  // An action step ignores turn borders: frame 2 of turn 2 is followed by frame 1 of turn 1.
  controls.previousAction();
  EXPECT_EQ(replay.frameIndex(), 1u);
  EXPECT_TRUE(controls.timelineEnabled());
  // The divisions are the gaps between frames, so six frames make five.
  EXPECT_EQ(controls.timelineDivisions(), 5);
}

// With one frame, index 0 is both first and last. The gap count is zero, so there is nothing to
// drag along and no step in either direction.
TEST_F(SceneReplayControlsTest, ASingleFrameHasNoTimeline) {
  open({{1}});
  EXPECT_FALSE(controls.timelineEnabled());
  EXPECT_EQ(controls.timelineDivisions(), 0);
  EXPECT_EQ(controls.positionText(), "0 / 0");
  EXPECT_FALSE(controls.previousActionEnabled());
  EXPECT_FALSE(controls.nextActionEnabled());
}

// A drag delivers fractional positions, so this follows one through rounding to the session, and
// then checks the choice of speed.
TEST_F(SceneReplayControlsTest, DraggingTheTimelineSeeksByRoundingAndPauses) {
  auto& replay = open(threeTurns);
  controls.togglePlayback();  // At the last frame play starts again from frame 0.
  ASSERT_TRUE(controls.playing());
  EXPECT_EQ(replay.frameIndex(), 0u);
  int changes = 0;
  QObject::connect(&controls, &SceneReplayControlsModel::changed, [&] { ++changes; });
  // Playback stands at frame 0, so reaching frame 3 can only come from rounding 2.5 up. The same
  // call must also stop playback.
  controls.seekTo(2.5);
  EXPECT_EQ(replay.frameIndex(), 3u);
  EXPECT_FALSE(controls.playing());
  EXPECT_GT(changes, 0);

  controls.chooseSpeed(2.0);
  EXPECT_EQ(controls.speedLabel(), "2.0x");
  const auto entries = controls.speedEntries();
  ASSERT_EQ(entries.size(), 3);
  // The entries keep the order 0.5, 1, 2, so after choosing 2.0 the mark has to sit on the third
  // and no longer on the second, the normal speed.
  EXPECT_FALSE(entries[1].toMap()["current"].toBool());
  EXPECT_TRUE(entries[2].toMap()["current"].toBool());
  // 3.0 is not one of the offered speeds. The choice is ignored instead of being moved to the
  // nearest one, which leaves the earlier 2.0 in force.
  controls.chooseSpeed(3.0);
  EXPECT_DOUBLE_EQ(replay.speed(), 2.0);
}

// Play turns the button into pause and pause back into play, although a pause changes
// no frame and so nothing else has the controls drawn again.
TEST_F(SceneReplayControlsTest, ThePlayButtonShowsWhatPressingItWillDo) {
  // No listener calls refresh() here, unlike in the test of both views below, so the icon can only
  // follow from what the controls announce themselves.
  open(threeTurns);
  // The child reads parent.controls because a bare "controls" on the right would name the child's
  // own property and bind it to itself.
  test::QuickScene scene("import QtQuick\nimport ZelkOnline\nItem {\n required property SceneReplayControlsModel controls\n"
                         " SceneReplayControls { x: 10; y: 10; controls: parent.controls }\n}\n",
                         {340, 140}, {{"controls", QVariant::fromValue(&controls)}});
  auto* button = scene.find("replay-play-pause");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("iconName").toString(), "play");
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("replay-play-pause"));
  // The model's state is asserted before the icon is looked at, so a click that never arrived is
  // not mistaken for an icon that did not follow.
  ASSERT_TRUE(test::waitUntil([&] { return controls.playing(); }));
  EXPECT_TRUE(test::waitUntil([&] { return button->property("iconName").toString() == "pause"; }));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("replay-play-pause"));
  ASSERT_TRUE(test::waitUntil([&] { return !controls.playing(); }));
  EXPECT_TRUE(test::waitUntil([&] { return button->property("iconName").toString() == "play"; }))
      << "the paused replay offers to play again";
}

// Going on from a frame is offered while the game is unfinished, and also when a concession ended
// it. Any other ending shown here withdraws the offer.
TEST_F(SceneReplayControlsTest, PlayFromHereOnlyWhereTheGameCanGoOn) {
  struct Case {
    const char* name;
    std::optional<GameActionType> lastAction;
    bool finished;
    bool offered;
  };
  const std::vector<Case> cases{{"unfinished", GameActionType::advancePhase, false, true},
                                {"ended by concession", GameActionType::concede, true, true},
                                {"ended otherwise", GameActionType::declareAttack, true, false}};
  for (const auto& c : cases) {
    // Each round replaces the session, so the controls are detached and the old session disposed
    // before open() destroys it.
    controls.setSession(nullptr);
    if (session) session->dispose();
    // The case under test is the last frame, which is the one a replay shows on opening, so no
    // seek is needed.
    open({{1}, {1, GameActionType::advancePhase}, {1, c.lastAction, c.finished}});
    EXPECT_EQ(controls.playFromHereVisible(), c.offered) << c.name;
  }
  int plays = 0;
  controls.setOnPlayFromHere([&] { ++plays; });
  // Loading is switched on and off again around two presses. Both must do nothing, the second one
  // because of the frame shown and not because of loading.
  controls.setBranchLoading(true);
  controls.playFromHere();
  EXPECT_EQ(plays, 0);
  controls.setBranchLoading(false);
  controls.playFromHere();
  EXPECT_EQ(plays, 0);  // The last case offers nothing.
  // Frame 1 of the same replay is unfinished, so the offer returns there even though the recorded
  // game ends without one.
  controls.seekTo(1);
  controls.playFromHere();
  EXPECT_EQ(plays, 1);
}

// A local session whose answers are plain fields. Undo and redo do nothing here, so a step
// recorded by a test must have come through the panel's callbacks. By default undo is possible and
// redo is not, which gives both an enabled and a disabled button.
class FakeHistorySession : public LocalSelfHistorySession {
 public:
  std::optional<std::string> playerId() const override { return "me"; }
  std::optional<protocol::OnlineMatchSnapshot> snapshot() const override { return std::nullopt; }
  std::optional<protocol::OnlineRoomView> room() const override { return std::nullopt; }
  std::string submitAction(const engine::GameAction&) override { return "a-1"; }
  std::optional<LocalSelfSceneContext> localSelfContext() const override { return context; }
  void setLocalSelfOpponentHandHidden(bool hidden) override {
    // Without a context there is nowhere to keep the setting, and the request is dropped.
    if (context) context->opponentHandHidden = hidden;
  }
  bool canUndo() const override { return undoable; }
  bool canRedo() const override { return redoable; }
  bool canUndoTurn() const override { return turnUndoable; }
  bool canRedoTurn() const override { return turnRedoable; }
  void undo() override {}
  void redo() override {}
  void undoTurn() override {}
  void redoTurn() override {}
  void dispose() override {}

  std::optional<LocalSelfSceneContext> context = LocalSelfSceneContext{.hostPlayerId = "me", .guestPlayerId = "them"};
  bool undoable = true;
  bool redoable = false;
  bool turnUndoable = true;
  bool turnRedoable = false;
};

// Takes the panel from no session, through its training labels, to a session with history, and
// compares the recorded callbacks at the end.
TEST(SceneLocalSelfUtilityPanelModel, KeysOpponentHandAndSteps) {
  SceneLocalSelfUtilityPanelModel panel;
  std::vector<std::string> calls;
  panel.setCallbacks({.onToggleTrainingTools = [&] { calls.push_back("toggle"); },
                      .onUndoLocalAction = [&] { calls.push_back("undo"); },
                      .onRedoLocalAction = [&] { calls.push_back("redo"); },
                      .onUndoLocalTurn = [&] { calls.push_back("undo-turn"); },
                      .onRedoLocalTurn = [&] { calls.push_back("redo-turn"); }});
  // Without a session: the switch shows as on, and nothing can be pressed.
  EXPECT_EQ(panel.keyPrefix(), "game-scene-solo");
  EXPECT_TRUE(panel.opponentHandHidden());
  EXPECT_FALSE(panel.undoActionEnabled() || panel.undoTurnEnabled() || panel.redoActionEnabled() ||
               panel.redoTurnEnabled());
  // The callbacks are already set at this point, so the empty list proves that the panel itself
  // holds the presses back.
  panel.undoAction();
  panel.toggleTrainingTools();  // No toggle in solo play.
  EXPECT_TRUE(calls.empty());

  panel.setTraining(true);
  EXPECT_EQ(panel.keyPrefix(), "game-scene-training");
  EXPECT_EQ(panel.trainingToolsText(), "Training tools");
  panel.setTrainingToolsActive(true);
  EXPECT_EQ(panel.trainingToolsText(), "Exit Training tools");

  FakeHistorySession session;
  panel.setSession(&session);
  EXPECT_FALSE(panel.opponentHandHidden());
  // The panel passes the switch to the session and reads it back from the session's context, so
  // the true below has made the round trip.
  panel.setOpponentHandHidden(true);
  EXPECT_TRUE(panel.opponentHandHidden());
  session.context.reset();
  EXPECT_TRUE(panel.opponentHandHidden());
  // The context is gone by now, yet undo still works: the steps depend on the session's canUndo
  // and canRedo answers, not on the context.
  panel.toggleTrainingTools();
  panel.undoAction();
  panel.redoAction();  // Not redoable.
  panel.undoTurn();
  panel.redoTurn();  // Not redoable.
  EXPECT_EQ(calls, (std::vector<std::string>{"toggle", "undo", "undo-turn"}));
}

// Both views sit side by side in a 660 by 300 window: the utility panel starts at 340 and is 280
// wide, so it ends at 620.
const QByteArray controlsPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#1d232a"
    required property SceneReplayControlsModel controls
    required property SceneLocalSelfUtilityPanelModel utility
    SceneReplayControls { x: 20; y: 20; controls: parent.controls }
    SceneLocalSelfUtilityPanel { x: 340; y: 20; width: 280; height: 260; panel: parent.utility }
}
)";

// Drives both views with real mouse clicks in one window and checks that each click reaches its
// own model.
TEST_F(SceneReplayControlsTest, ViewsStepTheReplayAndTheLocalHistory) {
  auto& replay = open(threeTurns);
  FakeHistorySession history;
  SceneLocalSelfUtilityPanelModel utility;
  std::vector<std::string> calls;
  utility.setTraining(true);
  utility.setSession(&history);
  // Only undo gets a callback. The test clicks no other step that is enabled.
  utility.setCallbacks({.onUndoLocalAction = [&] { calls.push_back("undo"); }});
  // The match screen refreshes the views on each change of the session.
  const auto listener = replay.addListener([this] { controls.refresh(); });
  test::QuickScene scene(controlsPage, {660, 300},
                         {{"controls", QVariant::fromValue(&controls)}, {"utility", QVariant::fromValue(&utility)}});

  auto* next = scene.find("replay-next-action");
  ASSERT_NE(next, nullptr);
  // Read before the click, while the replay still shows its last frame, so that the later change
  // to enabled means something.
  EXPECT_FALSE(next->property("innerEnabled").toBool());
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("replay-previous-action"));
  ASSERT_TRUE(test::waitUntil([&] { return replay.frameIndex() == 4; }));
  EXPECT_TRUE(test::waitUntil([&] { return next->property("innerEnabled").toBool(); }));
  EXPECT_EQ(scene.find("game-scene-replay-position")->property("text").toString(), "4 / 5");
  EXPECT_EQ(scene.find("replay-speed")->property("text").toString(), "1.0x");
  EXPECT_TRUE(scene.find("replay-play-from-here")->isVisible());

  EXPECT_NE(scene.find("game-scene-training-utility-panel"), nullptr);
  EXPECT_NE(scene.find("game-scene-training-tools-toggle"), nullptr);
  EXPECT_NE(scene.find("game-scene-training-hide-opponent-hand"), nullptr);
  EXPECT_NE(scene.find("game-scene-training-local-history-controls"), nullptr);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-training-local-undo-action"));
  EXPECT_TRUE(test::waitUntil([&] { return calls == std::vector<std::string>{"undo"}; }));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-training-local-redo-action"));
  // That nothing happens cannot be waited for as a condition, so a fixed pause gives a wrong call
  // time to arrive before the count is read.
  QTest::qWait(50);
  EXPECT_EQ(calls.size(), 1u);

  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_replay_controls.png")));
  // The session lives on until TearDown, so the listener is removed here, before the controls are
  // detached and the session disposed.
  replay.removeListener(listener);
}

}  // namespace scene_replay_controls_test
}  // namespace zelk::online::game_scene::views
