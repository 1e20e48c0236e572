/*
 * Drives a GameSceneController through a fake session and a hand-run scheduler and checks what the
 * player would see. A submission goes to the session and is also queued as an optimistic action,
 * which stays until the session accepts it or the snapshot's sequence moves past it. Tests change
 * the session's fields directly, and the controller reads them again when session.changed() is
 * called. The same route covers refusals, conceding, remembered DON!! orders, retained motion
 * hints and the acknowledgement that drives a motion.
 */
#include "game_scene/game_scene_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/manual_scheduler.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_test {

using engine::GameActionType;
using test::FakeSceneSession;
using test::sceneHint;

// The controller is built late, by start(), so a test can shape the session before the controller
// first reads it. It is declared after the session and the scheduler it is given, so it is
// destroyed before them.
class GameSceneControllerTest : public ::testing::Test {
 protected:
  GameSceneControllerTest() {
    // With a public state every own action is recorded for projection.
    session.currentSnapshot->publicState = test::scenePublicState();
    session.currentSnapshot->legalActions = {sceneHint(GameActionType::endTurn)};
  }

  // The listener is added after construction, so notifications counts only what happens from here
  // on. A test that needs another starting snapshot must change it before this call.
  GameSceneController& start() {
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
    controller->addListener([this] { ++notifications; });
    return *controller;
  }

  std::string endTurn() { return controller->submitHint(sceneHint(GameActionType::endTurn)); }

  // Keeps the queue's order, so a comparison also checks which entry is older.
  std::vector<std::string> queuedIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : controller->optimisticActions()) ids.push_back(entry.actionId);
    return ids;
  }

  FakeSceneSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
  int notifications = 0;
};

TEST_F(GameSceneControllerTest, ASessionNotifyingInsideASubmissionCausesOneNotification) {
  start();
  // The fake calls this hook while the submission is still running, so the session's own change
  // and the controller's new entry fall together. The listener must hear of them once, not twice.
  session.duringSubmit = [&](const std::string&) { session.changed(); };
  EXPECT_EQ(endTurn(), "client-action-1");
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(queuedIds(), std::vector<std::string>{"client-action-1"});
  EXPECT_EQ(controller->viewModel()->snapshotKey, "optimistic:client-action-1");

  // The entry is recorded before the deferred settlement looks for it.
  session.duringSubmit = [&](const std::string& id) { session.accept(id, 8); };
  EXPECT_EQ(endTurn(), "client-action-2");
  // The count goes from 1 to 2: the submission and the acceptance inside it again make one
  // notification.
  EXPECT_EQ(notifications, 2);
  // The acceptance names the second action only, so the first entry stays although it is older.
  EXPECT_EQ(queuedIds(), std::vector<std::string>{"client-action-1"});
}

TEST_F(GameSceneControllerTest, ARefusedSubmissionShowsTheSessionsMessageAndKeepsTheSelection) {
  session.currentSnapshot->view.selfHand = {test::sceneCard("h1", "TW01-010")};
  // The hint names the same card as the hand, h1, so that the selected card has a play to submit.
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  start();
  ASSERT_TRUE(controller->selectHandCard("h1"));
  session.refusal = "Actions are disabled during replay.";
  controller->playSelectedHandCard();
  // The session's message is shown with "Bad state: " in front of it.
  EXPECT_EQ(controller->errorText(), "Bad state: Actions are disabled during replay.");
  EXPECT_EQ(controller->selection().selectedHandInstanceId, "h1");
  EXPECT_TRUE(controller->optimisticActions().empty());
  // A refused submission gives an empty id rather than an exception, so callers can test the
  // result.
  EXPECT_EQ(controller->submitHint(sceneHint(GameActionType::playCard, "h1")), "");

  // The selection outlived the refusal, so the same card can be played without choosing it again.
  // Success then clears both the error and the selection.
  session.refusal.reset();
  controller->playSelectedHandCard();
  EXPECT_EQ(controller->errorText(), std::nullopt);
  EXPECT_FALSE(controller->selection().hasAnySelection());
}

TEST_F(GameSceneControllerTest, AnAcceptedActionIsSettledEvenAfterAnEarlierRejection) {
  // This rejection stays on the session for the whole test and matches no queued id. It must not
  // hide the acceptances that come after it.
  session.rejected = test::sceneAck("client-action-0", GameActionType::endTurn, 7);
  start();
  endTurn();
  endTurn();
  EXPECT_EQ(queuedIds(), (std::vector<std::string>{"client-action-1", "client-action-2"}));
  // The first acknowledgement settles only the first entry.
  session.accept("client-action-1", 8);
  EXPECT_EQ(queuedIds(), std::vector<std::string>{"client-action-2"});
  EXPECT_EQ(controller->viewModel()->snapshotKey, "optimistic:client-action-2");
  // The fake drops the accepted id from its pending list too, so the queue and the session agree
  // on what is still waiting.
  EXPECT_EQ(session.pending, std::vector<std::string>{"client-action-2"});
}

TEST_F(GameSceneControllerTest, EntriesArePrunedOnlyOnceTheQueueIsEmptyAndTheSequenceHasPassedThem) {
  start();
  endTurn();
  // The sequence has clearly moved on, but the session still lists the action as pending, and that
  // alone keeps the entry.
  session.currentSnapshot->serverActionSequence = 9;
  session.changed();
  EXPECT_EQ(queuedIds().size(), 1u);  // still pending at the session
  session.pending.clear();
  // Now the reverse: nothing is pending, but the sequence is back at 7. The entry goes only when
  // the sequence reaches 8, so both conditions are needed.
  session.currentSnapshot->serverActionSequence = 7;
  session.changed();
  EXPECT_EQ(queuedIds().size(), 1u);  // not passed yet
  session.currentSnapshot->serverActionSequence = 8;
  session.changed();
  EXPECT_TRUE(queuedIds().empty());
}

TEST_F(GameSceneControllerTest, ConcedingNeedsAPlayerAndWaitsForItsAcknowledgement) {
  // Player and snapshot are both removed before start(), so the controller begins without a match.
  session.player.reset();
  session.currentSnapshot.reset();
  start();
  // Nothing reaches the session: the call ends with an empty id and an error text.
  EXPECT_EQ(controller->concede(), "");
  EXPECT_EQ(controller->errorText(), "Cannot concede without a connected player.");
  EXPECT_TRUE(session.submitted.empty());
  EXPECT_FALSE(controller->canConcede());

  // The same controller picks up the player and the snapshot on the next change, without being
  // rebuilt.
  session.player = "me";
  session.currentSnapshot = test::sceneSnapshot();
  session.changed();
  EXPECT_TRUE(controller->canConcede());
  const auto id = controller->concede();
  ASSERT_EQ(id, "client-action-1");
  EXPECT_EQ(session.submitted.back().type, GameActionType::concede);
  // While the concession waits it cannot be sent a second time, but leaving still requires one.
  EXPECT_FALSE(controller->canConcede());
  EXPECT_TRUE(controller->requiresConcedeToExit());
  session.accept(id, 8);
  // Settling the entry makes conceding available again, so it was the wait that blocked it.
  EXPECT_TRUE(controller->canConcede());
}

TEST_F(GameSceneControllerTest, OnlyOnlineMatchesRequireConcedingToExit) {
  // The flags describe the kind of session, and required is the expected answer of
  // requiresConcedeToExit().
  struct Case {
    const char* name;
    bool localSelf;
    bool spectator;
    bool replay;
    bool required;
  };
  for (const auto& c : std::vector<Case>{{"online", false, false, false, true},
                                         {"local", true, false, false, false},
                                         {"spectator", false, true, false, false},
                                         {"replay", false, false, true, false}}) {
    FakeSceneSession other;
    other.localSelf = c.localSelf;
    other.spectator = c.spectator;
    if (c.replay) other.replay = ReplaySceneContext{};
    GameSceneController sceneController({}, other, scheduler);
    EXPECT_EQ(sceneController.requiresConcedeToExit(), c.required) << c.name;
    // Being allowed to concede is wider than having to: a local match permits it without requiring
    // it, while spectators and replays have neither.
    EXPECT_EQ(sceneController.canConcede(), !c.spectator && !c.replay) << c.name;
  }
}

TEST_F(GameSceneControllerTest, RememberedDonOrdersLastForTheMatch) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.costArea = test::sceneDons("me", 3); });
  start();
  // The list is the order in which the DON!! are shown, 3, 1, 2, and selecting one of them makes
  // the controller remember that order.
  controller->handlePrimarySelection({.kind = SceneSelectableKind::don, .zone = SceneSelectableZone::ownDon,
                                      .instanceId = "me:don:1"},
                                     {"me:don:3", "me:don:1", "me:don:2"});
  // Two DON!! are taken from the front of the remembered order, so 3 and 1 rather than 1 and 2.
  EXPECT_EQ(controller->positionalActiveDonIdsForCount(2), (std::vector<std::string>{"me:don:3", "me:don:1"}));
  // A later sequence in the same match leaves the order alone.
  session.currentSnapshot->serverActionSequence = 12;
  session.changed();
  EXPECT_TRUE(controller->preferredDonOrdersByPlayerId().contains("me"));
  // A new match id drops the remembered order, and the choice falls back to the cost area's own
  // order, 1 and 2.
  session.currentSnapshot->view.matchId = "match-2";
  session.changed();
  EXPECT_TRUE(controller->preferredDonOrdersByPlayerId().empty());
  EXPECT_EQ(controller->positionalActiveDonIdsForCount(2), (std::vector<std::string>{"me:don:1", "me:don:2"}));
}

TEST_F(GameSceneControllerTest, LifeLookHintsAreRetainedUntilTheNextDrawnFrame) {
  const engine::LifeLookReturnMotionHint hint{.pendingEffectId = "p1", .lifePlayerId = "me"};
  session.currentSnapshot->view.lifeLookReturnMotionHints = {hint};
  start();
  EXPECT_EQ(controller->viewModel()->lifeLookReturnMotionHints.size(), 1u);
  // The session stops sending the hint before a frame was drawn. The view model must still carry
  // it, or the motion would never be seen.
  session.currentSnapshot->view.lifeLookReturnMotionHints = {};
  session.changed();
  EXPECT_EQ(controller->viewModel()->lifeLookReturnMotionHints.size(), 1u);
  // Drawing the frame releases the retained hint, and the view model is then checked after one
  // more session change.
  scheduler.renderFrame();
  EXPECT_TRUE(controller->retainedLifeLookReturnHints().empty());
  session.changed();
  EXPECT_TRUE(controller->viewModel()->lifeLookReturnMotionHints.empty());
}

TEST_F(GameSceneControllerTest, TheMotionAcknowledgementIsTheOneOfTheSnapshotsSequence) {
  // The acknowledgement carries sequence 7, the one the snapshot stands at, so it supplies the
  // motion's id and type.
  session.accepted = test::sceneAck("client-action-4", GameActionType::advancePhase, 7);
  start();
  EXPECT_EQ(controller->viewModel()->motionActionId, "client-action-4");
  EXPECT_EQ(controller->viewModel()->motionActionType, GameActionType::advancePhase);

  // The type is now a name the controller does not know, so this acknowledgement no longer counts
  // and the opponent's, also at 7, is used.
  session.accepted->actionType = "somethingNew";
  session.opponentAction = test::sceneAck("them-1", GameActionType::endTurn, 7, "them");
  session.changed();
  EXPECT_EQ(controller->viewModel()->motionActionId, "them-1");
  EXPECT_EQ(controller->viewModel()->motionActionPlayerId, "them");

  // The opponent's acknowledgement is now one behind, at 6. The player's own is still at 7 but has
  // the unknown type, so neither is left to drive a motion.
  session.opponentAction->serverActionSequence = 6;
  session.changed();
  EXPECT_EQ(controller->viewModel()->motionActionId, std::nullopt);
  EXPECT_EQ(controller->viewModel()->acknowledgedActionType, std::nullopt);
}

}  // namespace game_scene_controller_test
}  // namespace zelk::online::game_scene
