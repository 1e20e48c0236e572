/*
 * Tests how taps, presses and empty clicks on the scene become selections, submitted actions,
 * drags or training calls, depending on the state the screen is in. A test first sets legal
 * actions or combat on the session snapshot, then calls open, and after that adjusts screen state
 * and the fake flows before sending input. Results are read from the controller's selection, the
 * session's submitted actions and the flows' call list. A last test checks the choice of clock for
 * the length of a gesture.
 */
#include "game_scene/screen/game_scene_screen_pointer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_scene_screen_pointer_fakes.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_pointer_test {

using engine::GameActionType;
using test::sceneHint;
using Ids = std::vector<std::string>;

class ScenePointerTapTest : public test::ScenePointerFixture {
 protected:
  // Returns null when the controller remembers no order for that player, so callers assert on the
  // pointer before reading through it.
  const std::vector<std::string>* rememberedOrder(const std::string& player) {
    return controller().preferredDonOrdersByPlayerId().find(player);
  }
  // A failed ASSERT returns from this helper only; the calling test is marked failed but carries
  // on.
  void selectHandCard(const std::string& id) {
    ASSERT_TRUE(controller().selectHandCard(id));
    ASSERT_TRUE(controller().selection().hasAnySelection());
  }
};

TEST_F(ScenePointerTapTest, AnOwnBoardTapHandsTheLaneOrderToTheControllerAndClearsWhenNotTaken) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::declareAttack, "c1", "them-leader", true),
                                           sceneHint(GameActionType::playCard, "h1")};
  auto& input = open();
  const Ids reversed{"me:don:4", "me:don:3", "me:don:2", "me:don:1"};
  // The lane order lives in the screen state. The tap on c1 must hand exactly this list to the
  // controller, where it is then found under the player "me".
  screen->setInteractionForTesting([&](detail::GameSceneScreenState& s) { s.localCostDonOrder = reversed; });

  input.handleOwnBoardCardTap("c1", false);
  EXPECT_EQ(controller().selection().selectedOwnBoardInstanceId, "c1");
  ASSERT_NE(rememberedOrder("me"), nullptr);
  EXPECT_EQ(*rememberedOrder("me"), reversed);

  selectHandCard("h1");
  // No legal action names c2, so the controller does not take the tap and the selected h1 is
  // cleared.
  input.handleOwnBoardCardTap("c2", false);
  EXPECT_FALSE(controller().selection().hasAnySelection());
}

TEST_F(ScenePointerTapTest, WithoutALegalBlockerATapClearsTheSelectionsButTheBlockerChoiceStays) {
  session.currentSnapshot->view.combat =
      engine::CombatState{.attackerPlayerId = "them", .defenderPlayerId = "me", .attackerInstanceId = "o1",
                          .targetInstanceId = "me-leader", .targetIsLeader = true, .step = engine::CombatStep::block};
  // In the block step c1 is the only legal blocker, while h1 can be selected for a counter. That
  // gives the test a selection and a blocker choice that are active together.
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::activateBlocker, "c1"),
                                           sceneHint(GameActionType::activateCounter, "h1")};
  auto& input = open();
  screen->pendingChoices().triggeredEffects().setBlockerTargetChoiceActive(true);
  selectHandCard("h1");

  // A tap on c2 drops the hand selection but keeps the blocker choice, so the player can still
  // pick c1. The tap on c1 then ends the choice and submits one action.
  input.handleOwnBoardCardTap("c2", false);
  EXPECT_FALSE(controller().selection().hasAnySelection());
  EXPECT_TRUE(screen->blockerTargetChoiceActive());
  EXPECT_TRUE(session.submitted.empty());

  input.handleOwnBoardCardTap("c1", false);
  EXPECT_FALSE(screen->blockerTargetChoiceActive());
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::activateBlocker);
}

TEST_F(ScenePointerTapTest, WhileACardWaitsForACharacterToReplaceOnlyAReplaceableCharacterIsHandedOn) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
    std::vector<engine::BoardCard> board;
    // With c1 to c5 already on the board, playing h1 is not submitted at once; the scene waits in
    // characterReplacement mode for the card that makes room.
    for (int i = 1; i <= 5; ++i) board.push_back(test::sceneBoardCard("c" + std::to_string(i), "TW01-010"));
    me.characters = engine::ImmutableList<engine::BoardCard>(std::move(board));
  });
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  // The leader case comes first and submits nothing, so the count of 1 in the second case belongs
  // to the Character tap alone, although both runs share the session.
  for (const bool replaceable : {false, true}) {
    SCOPED_TRACE(replaceable ? "a Character" : "the leader");
    auto& input = open();
    selectHandCard("h1");
    controller().playSelectedHandCard();
    ASSERT_EQ(input.sceneInputMode(), SceneInputMode::characterReplacement);
    if (replaceable) {
      input.handleOwnBoardCardTap("c4", false);
      ASSERT_EQ(session.submitted.size(), 1u);
      EXPECT_EQ(session.submitted[0].replacementInstanceId, "c4");
    } else {
      input.handleOwnBoardCardTap("me-leader", true);
      EXPECT_TRUE(session.submitted.empty());
      EXPECT_FALSE(controller().selection().hasAnySelection());
    }
  }
}

TEST_F(ScenePointerTapTest, APressWithOnlyTheMiddleButtonMovesOnlyThePointerPosition) {
  auto& input = open();
  const auto rebuilds = screen->rebuildCount();
  const SceneCardPreviewData preview{"c1", cardsById.at("TW01-010"), "TW01-010 Harbor Scout"};
  // Buttons value 4 holds neither the primary nor the secondary bit, so the press is dropped after
  // the position is stored: no hover, no preview, no rebuild and no call to the flows.
  input.handleCardPointerDown("c1", preview, at({40, 50}, 0, 4));
  EXPECT_EQ(input.scenePointerPosition(), (SceneOffset{40, 50}));
  EXPECT_FALSE(state().hoveredCardId);
  EXPECT_FALSE(state().pressedCardId);
  EXPECT_FALSE(input.cardPreview());
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
  EXPECT_TRUE(flows.calls.empty());

  input.handleCardPointerDown("c1", preview, at({40, 50}, 0, scenePrimaryButton));
  EXPECT_EQ(state().hoveredCardId, "c1");
  EXPECT_EQ(state().pressedCardId, "c1");
  EXPECT_EQ(input.cardPreview(), preview);
  // The single entry comes from the primary press, which confirms that the earlier one was not
  // counted as an interaction.
  EXPECT_EQ(flows.calls, (Ids{"real 1"}));
}

TEST_F(ScenePointerTapTest, ASecondaryTapOnAnOpponentDonDoesWhatAPrimaryTapDoes) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  for (const bool secondary : {false, true}) {
    SCOPED_TRACE(secondary ? "secondary" : "primary");
    auto& input = open();
    selectHandCard("h1");
    if (secondary) {
      input.handleOpponentDonSecondaryTap("them:don:2");
    } else {
      input.handleOpponentDonTap("them:don:2");
    }
    EXPECT_FALSE(controller().selection().hasAnySelection());
    ASSERT_NE(rememberedOrder("them"), nullptr);
    // The whole lane is remembered as 3, 2, 1 although don 2 was tapped, and the result is the
    // same for both buttons.
    EXPECT_EQ(*rememberedOrder("them"), (Ids{"them:don:3", "them:don:2", "them:don:1"}));
  }
}

TEST_F(ScenePointerTapTest, TrainingWithOneTrainablePlayerLeavesOpponentTapsToTheGame) {
  auto& input = open();
  screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.trainingToolsVisible = true; });
  // Both players are listed here while bothTrainable is still unset. The first tap therefore goes
  // to the game, which remembers the lane order, and no training call is made.
  flows.trainablePlayers = {"me", "them"};
  flows.trainingPlayer = "me";

  input.handleOpponentDonTap("them:don:1");
  EXPECT_NE(rememberedOrder("them"), nullptr);
  EXPECT_TRUE(flows.calls.empty());

  flows.bothTrainable = true;
  input.handleOpponentDonTap("them:don:1");
  input.handleOpponentBoardCardTap("o1", false);
  input.handleOwnBoardCardTap("me-leader", true);
  input.handleHandCardTap("h2");
  // Once both are trainable, a tap gives two calls in a fixed order: the tapped side becomes the
  // target, then the card is trained. Four taps make eight entries, and the player's own cards
  // follow the same path.
  EXPECT_EQ(flows.calls, (Ids{"target them", "train costAreaDon them:don:1", "target them", "train character o1",
                              "target me", "train leader me-leader", "target me", "train hand h2"}));
}

TEST_F(ScenePointerTapTest, AHandTapDuringAPreparedHandChoiceTogglesThePreparedCard) {
  session.currentSnapshot->view.pendingEffectChoices = {test::sceneChoice("p1", engine::PendingEffectChoiceZone::hand)};
  auto& input = open();
  flows.preparedMode = ScenePreparedHandMode::handCost;
  input.handleHandCardTap("h1", SceneRect::fromLTWH(1, 2, 3, 4));
  input.handleHandCardSecondaryTap("h2");
  // The primary tap passes its card rectangle on and the secondary tap has none, hence "with rect"
  // on the first entry only.
  EXPECT_EQ(flows.calls, (Ids{"prepare h1 with rect", "prepare h2"}));
  EXPECT_TRUE(session.submitted.empty());

  // A card to reveal for a cost is chosen with a primary tap only: a secondary tap is offered to
  // the choice as any other secondary tap is.
  for (const auto mode : {ScenePreparedHandMode::handRevealCost}) {
    // The list is emptied for each mode so that an earlier "prepare h2" cannot decide the result.
    flows.calls.clear();
    flows.preparedMode = mode;
    input.handleHandCardSecondaryTap("h2");
    EXPECT_EQ(std::count(flows.calls.begin(), flows.calls.end(), "prepare h2"), 0);
  }
  for (const auto mode : {ScenePreparedHandMode::handRevealEffect, ScenePreparedHandMode::handPlacement}) {
    flows.calls.clear();
    flows.preparedMode = mode;
    input.handleHandCardSecondaryTap("h2");
    EXPECT_EQ(flows.calls, (Ids{"prepare h2"}));
  }
}

TEST_F(ScenePointerTapTest, AnEmptyClickClearsUnlessItsPressOrReleaseBelongedToAControl) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  struct Case {
    const char* name;
    SceneEmptyClickDetails details;
    bool realInteraction;
    bool clears;
  };
  // The click clears when all three conditions are false. Each later row turns on one of them,
  // which alone is enough to keep the selection of h1.
  const std::vector<Case> cases{
      {"plain", {}, false, true},
      {"press on a counter chain target", {.pressOnCounterEmptyChainTarget = true}, false, false},
      {"release on an active control", {.releaseOnActiveReleaseAction = true}, false, false},
      {"pointer sequence with real interaction", {}, true, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    auto& input = open();
    selectHandCard("h1");
    flows.realInteraction = entry.realInteraction;
    input.handleSceneEmptyClick(entry.details);
    EXPECT_EQ(controller().selection().hasAnySelection(), !entry.clears);
  }
}

TEST_F(ScenePointerTapTest, AnEmptyClickWithNothingToClearRebuildsNothing) {
  auto& input = open();
  int notified = 0;
  // The listener is added after open, so it counts notifications caused by the click alone. With
  // nothing selected there must be none, and no rebuild either.
  controller().addListener([&] { ++notified; });
  const auto rebuilds = screen->rebuildCount();
  input.handleSceneEmptyClick({});
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(screen->rebuildCount(), rebuilds);
}

TEST_F(ScenePointerTapTest, APressJustOutsideACardGlidingHomeCatchesItAgain) {
  auto& input = open();
  // The right edge is 300 + 70 = 370. A press at 377, 7 outside, misses the card, while one at
  // 375, 5 outside, catches it.
  const SceneRect gliding = SceneRect::fromLTWH(300, 500, 70, 98);
  flows.catchable = SceneCatchableLaneCard{detail::SceneDragPayload::hand(
                                               *controller().viewModel()->self.handCard("h2")),
                                           gliding};
  input.handleScenePointerDown(at({gliding.right + 7, gliding.top}));
  EXPECT_FALSE(input.activeDrag());
  input.handleScenePointerDown(at({gliding.right + 5, gliding.top}));
  ASSERT_TRUE(input.activeDrag());
  EXPECT_EQ(input.activeDrag()->payload.id, "h2");
  // The drag starts from where the card is at that moment, not from its resting slot, so it does
  // not jump when caught.
  EXPECT_EQ(input.activeDrag()->startRect, gliding);
  EXPECT_NE(std::find(flows.calls.begin(), flows.calls.end(), "real 1"), flows.calls.end());
}

TEST_F(ScenePointerTapTest, APressOnAReleaseActionControlStartsNothing) {
  auto& input = open();
  flows.catchable = SceneCatchableLaneCard{detail::SceneDragPayload::hand(
                                               *controller().viewModel()->self.handCard("h2")),
                                           SceneRect::fromLTWH(300, 500, 70, 98)};
  // The press at (310, 510) lies inside the catchable card, which spans 300 to 370 and 500 to 598.
  // Only the blocked hit keeps it from starting a drag, and the press is still recorded as a real
  // interaction.
  surface.releaseHit = SceneReleaseActionHit::blocked;
  input.handleScenePointerDown(at({310, 510}));
  EXPECT_FALSE(input.activeDrag());
  EXPECT_EQ(flows.calls, (Ids{"real 1"}));
}

TEST_F(ScenePointerTapTest, DeactivationDropsEveryGestureAndChoice) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  auto& input = open();
  selectHandCard("h1");
  input.handleCardPointerEnter("h2", SceneCardPreviewData{"h2", cardsById.at("TW01-010"), "x"}, SceneOffset{30, 40});
  // The slot is read from the current hand lane and the drag starts at its centre, as a real press
  // on h1 would. The optional is dereferenced directly, so h1 must be in the lane.
  const auto slot = *input.handLaneTargetRectForId("h1", geometry());
  input.startDragFromRect(detail::SceneDragPayload::hand(*controller().viewModel()->self.handCard("h1")), slot,
                          at(centre(slot)));
  screen->pendingChoices().counterChain().setAttackTargetSourceInState("c1");
  screen->pendingChoices().triggeredEffects().setBlockerTargetChoiceActive(true);
  screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.mobileCostAreaSelected = true; });
  GameSceneScreenParams inactive = screen->params();
  // Turning active off in a copy of the parameters is the only change, so the one
  // configurationChanged call has to drop the drag, preview, hover, choices and selection set up
  // above.
  inactive.active = false;
  screen->configurationChanged(inactive);
  EXPECT_FALSE(input.activeDrag());
  EXPECT_FALSE(input.dropGeometry());
  EXPECT_FALSE(input.cardPreview());
  EXPECT_FALSE(input.scenePointerPosition());
  EXPECT_FALSE(state().hoveredCardId);
  EXPECT_FALSE(screen->attackTargetSourceInstanceId());
  EXPECT_FALSE(screen->blockerTargetChoiceActive());
  EXPECT_FALSE(state().mobileCostAreaSelected);
  EXPECT_FALSE(controller().selection().hasAnySelection());
}

TEST_F(ScenePointerTapTest, TheMobileCostAreaFlagEndsOnAChangeOnceNoActiveDonIsLeft) {
  for (const int rested : {2, 4}) {
    SCOPED_TRACE(rested);
    open();
    screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.mobileCostAreaSelected = true; });
    // Of four dons, 2 rested leaves two active and the flag stays; 4 rested leaves none and the
    // flag is cleared. The flag is set before the change because the check runs when a new
    // snapshot arrives.
    change([rested](protocol::OnlineMatchSnapshot& snapshot) {
      snapshot = test::withSummaries(snapshot, [rested](auto& me) { me.costArea = test::sceneDons("me", 4, rested); });
    });
    EXPECT_EQ(state().mobileCostAreaSelected, rested < 4);
  }
}

TEST(SceneGestureElapsedTest, TakesTheEventClockWhenItTellsElseTheFrameClockNeverBelowZero) {
  using std::chrono::microseconds;
  struct Case {
    const char* name;
    microseconds endEvent, startEvent, endFrame, startFrame, expected;
  };
  // Event times win when they differ: 5000 - 1000 = 4000, and the frame times are ignored. Equal
  // event times tell nothing, so the frames give 7000 - 2000 = 5000. In the last row the frames
  // give 1000 - 3000 = -2000, which is raised to 0 so that no gesture has a negative length.
  const std::vector<Case> cases{
      {"event clock", microseconds(5000), microseconds(1000), microseconds(90000), microseconds(0), microseconds(4000)},
      {"equal event times", microseconds(1000), microseconds(1000), microseconds(7000), microseconds(2000),
       microseconds(5000)},
      {"frame clock backwards", microseconds(0), microseconds(0), microseconds(1000), microseconds(3000),
       microseconds(0)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(sceneGestureElapsed(entry.endEvent, entry.startEvent, entry.endFrame, entry.startFrame), entry.expected);
  }
}

}  // namespace game_scene_screen_pointer_test
}  // namespace zelk::online::game_scene
