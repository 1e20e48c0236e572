/*
 * Checks selecting several cards by pressing and sweeping: DON!! in the cost area, and hand cards
 * or characters with the training tools. A press starts a range or a paint, moves extend it and
 * the release ends it. In normal play the result is the controller's DON!! selection, in training
 * it is kept by the fake flows, so the tests read one or the other. Positions come from the
 * laid-out lanes, so the screen must be open before a point is computed.
 */
#include <gtest/gtest.h>

#include "support/game_scene_screen_pointer_fakes.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_range_test {

using engine::GameActionType;
using engine::TrainingCardZone;
using test::sceneHint;
using Ids = std::vector<std::string>;

class SceneRangeSelectionTest : public test::ScenePointerFixture {
 protected:
  void SetUp() override {
    ScenePointerFixture::SetUp();
    // The only legal action gives DON!! to the viewer's own leader.
    session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true)};
  }
  // The id must be in the DON!! lane, as the result is dereferenced unchecked.
  SceneRect donSlot(const std::string& id) { return *pointer().donLaneTargetRectForId(id, geometry()); }
  // The DON!! slots overlap: a DON!! shows only its left part under the next one.
  SceneOffset onDon(const std::string& id) {
    // Two units in from the left edge is a spot the next slot does not cover; the centre could
    // already belong to the neighbour.
    const SceneRect slot = donSlot(id);
    return {slot.left + 2, slot.centerY()};
  }
  // Sets the visible flag directly instead of toggling the tools, so nothing else is dropped on
  // the way. The players are set in the flows as well, since the selection is made for the player
  // being trained.
  void train() {
    screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.trainingToolsVisible = true; });
    flows.trainablePlayers = {"me"};
    flows.trainingPlayer = "me";
  }
  const Ids& selectedDon() { return controller().selection().selectedDonIds; }
};

TEST_F(SceneRangeSelectionTest, TogglingTheTrainingToolsDropsTheSweepTheRunningDragAndTheBlockerChoice) {
  session.currentRoom = protocol::OnlineRoomView{};
  session.currentRoom->matchMode = protocol::OnlineMatchMode::training;
  auto& input = open();
  auto& tools = screen->trainingTools();
  // Starts a sweep and a blocker choice before the first toggle, so that switching the tools on
  // has both to drop.
  input.handleDonRangeStart("me:don:1", at(onDon("me:don:1")));
  ASSERT_TRUE(input.donRangeSelection());
  screen->pendingChoices().triggeredEffects().setBlockerTargetChoiceActive(true);

  tools.toggleTrainingTools();
  ASSERT_TRUE(tools.toolsVisible());
  EXPECT_FALSE(input.donRangeSelection());
  EXPECT_FALSE(screen->blockerTargetChoiceActive());

  flows.trainablePlayers = {"me"};
  flows.trainingPlayer = "me";
  const auto payload = detail::SceneDragPayload::hand(*controller().viewModel()->self.handCard("h1"));
  const SceneRect slot = *input.handLaneTargetRectForId("h1", geometry());
  // The drag is started with the tools on, so this toggle covers the other direction: switching
  // off ends the drag and its preview.
  input.startDrag(payload, window(slot), std::nullopt, at(centre(slot)));
  ASSERT_TRUE(input.activeDrag());
  tools.toggleTrainingTools();
  EXPECT_FALSE(tools.toolsVisible());
  EXPECT_FALSE(input.activeDrag());
  EXPECT_FALSE(input.cardPreview());
}

TEST_F(SceneRangeSelectionTest, PressAndReleaseOnOneDonTogglesIt) {
  for (const bool training : {false, true}) {
    SCOPED_TRACE(training ? "training" : "normal play");
    auto& input = open();
    if (training) train();
    const SceneOffset on = onDon("me:don:2");
    // The first round selects the DON!! and the second takes it out again, with the same press and
    // release.
    for (int round = 0; round < 2; ++round) {
      input.handleDonRangeStart("me:don:2", at(on));
      input.handleScenePointerUp(at(on, 80));
      const Ids expected = round == 0 ? Ids{"me:don:2"} : Ids{};
      EXPECT_EQ(training ? flows.trainingSelectionIds(TrainingCardZone::costAreaDon) : selectedDon(), expected);
    }
    EXPECT_FALSE(input.donRangeSelection());
  }
}

TEST_F(SceneRangeSelectionTest, ReleasingOnAnotherDonWithoutAMoveChangesNothing) {
  auto& input = open();
  input.handleDonRangeStart("me:don:1", at(onDon("me:don:1")));
  // The range only grows on a move. Without one, a release on me:don:3 is not a click on me:don:1
  // either, so neither is selected.
  input.handleScenePointerUp(at(onDon("me:don:3"), 80));
  EXPECT_TRUE(selectedDon().empty());
}

TEST_F(SceneRangeSelectionTest, ASweepAddsTheStretchToWhatWasSelectedAndBackOnTheAnchorLeavesOnlyTheAnchor) {
  auto& input = open();
  controller().toggleDonInMultiSelection("me:don:4");
  input.handleDonRangeStart("me:don:1", at(onDon("me:don:1")));
  input.handleScenePointerMove(at(onDon("me:don:3"), 30));
  // The earlier me:don:4 stays in front and the stretch from 1 to 3 is added behind it.
  EXPECT_EQ(selectedDon(), (Ids{"me:don:4", "me:don:1", "me:don:2", "me:don:3"}));
  input.handleScenePointerMove(at(onDon("me:don:1"), 60));
  // Each move works out the stretch anew from the anchor, so going back drops 2 and 3 but keeps 4,
  // which was selected before the sweep.
  EXPECT_EQ(selectedDon(), (Ids{"me:don:4", "me:don:1"}));
  // Released off every DON!!, the last move's selection stays.
  input.handleScenePointerUp(at({1, 1}, 90));
  EXPECT_EQ(selectedDon(), (Ids{"me:don:4", "me:don:1"}));
}

TEST_F(SceneRangeSelectionTest, RestedDonAreHitAndSweptOnlyInTraining) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.costArea = test::sceneDons("me", 4, 1); });
  auto& input = open();
  // Rested DON!! come first in the lane; their hit box is turned.
  const SceneRect rested = sceneRestedCardHitRect(donSlot("me:don:1"));
  const SceneOffset onRested{rested.left + 1, rested.centerY()};
  EXPECT_FALSE(input.activeSelfDonIdAt(onRested));
  // In normal play a range with a rested end is empty, not cut down to the active part. Between
  // active ends the ids come in lane order, even when swept from right to left.
  EXPECT_EQ(input.activeSelfDonRangeIds("me:don:3", "me:don:1"), Ids{});
  EXPECT_EQ(input.activeSelfDonRangeIds("me:don:4", "me:don:2"), (Ids{"me:don:2", "me:don:3", "me:don:4"}));
  train();
  EXPECT_EQ(input.activeSelfDonIdAt(onRested), "me:don:1");
  EXPECT_EQ(input.activeSelfDonRangeIds("me:don:3", "me:don:1"), (Ids{"me:don:1", "me:don:2", "me:don:3"}));
}

TEST_F(SceneRangeSelectionTest, WhereSlotsOverlapTheRightmostDonIsHitFirst) {
  auto& input = open();
  const SceneRect second = donSlot("me:don:2");
  const SceneRect third = donSlot("me:don:3");
  // Makes sure that the slots do overlap, as the point below is the middle of the shared stretch,
  // between the left edge of 3 and the right edge of 2.
  ASSERT_LT(third.left, second.right);
  EXPECT_EQ(input.activeSelfDonIdAt({(third.left + second.right) / 2, second.centerY()}), "me:don:3");
}

TEST_F(SceneRangeSelectionTest, APressWhileAnAttackTargetIsChosenClearsAndStartsNoRange) {
  auto& input = open();
  controller().toggleDonInMultiSelection("me:don:4");
  // With an attack source set, the press counts as leaving the target choice: it clears the source
  // and the selected DON!! and is then used up.
  screen->pendingChoices().counterChain().setAttackTargetSourceInState("c1");
  input.handleDonRangeStart("me:don:1", at(onDon("me:don:1")));
  EXPECT_FALSE(input.donRangeSelection());
  EXPECT_FALSE(screen->attackTargetSourceInstanceId());
  EXPECT_TRUE(selectedDon().empty());
}

class ScenePaintSelectionTest : public SceneRangeSelectionTest {
 protected:
  SceneOffset onHand(const std::string& id) { return centre(*pointer().handLaneTargetRectForId(id, geometry())); }
  Ids handSelection() { return flows.trainingSelectionIds(TrainingCardZone::hand); }
  // Presses on the first card, moves over the others 20 ms apart and releases on the last one 20
  // ms later. With an empty list there is no move, which makes it a plain click on the first card.
  void paint(const std::string& from, const Ids& over) {
    pointer().handleTrainingHandPaintStart(from, at(onHand(from)));
    std::int64_t ms = 0;
    for (const auto& id : over) pointer().handleScenePointerMove(at(onHand(id), ms += 20));
    pointer().handleScenePointerUp(at(onHand(over.empty() ? from : over.back()), ms + 20));
  }
};

TEST_F(ScenePaintSelectionTest, PaintingFromAnUnselectedCardAddsInSweepOrderAndFromASelectedOneRemoves) {
  session.currentSnapshot->view.selfHand = {test::sceneCard("h1", "TW01-010"), test::sceneCard("h2", "TW01-010"),
                                            test::sceneCard("h3", "TW01-050"), test::sceneCard("h4", "TW01-010")};
  open();
  train();
  // The lane is laid out in this order, so the sweep from h3 over h2 to h1 runs right to left
  // across neighbours.
  screen->setInteractionForTesting([](detail::GameSceneScreenState& s) { s.localHandOrder = {"h1", "h2", "h3", "h4"}; });
  flows.trainingSelection[TrainingCardZone::hand] = {"h4"};
  paint("h3", {"h2", "h1"});
  // h3 was not selected, so the paint adds: h4 stays first and the others follow as they were
  // reached, not in hand order.
  EXPECT_EQ(handSelection(), (Ids{"h4", "h3", "h2", "h1"}));
  paint("h2", {"h3"});
  // h2 is selected by now, so this paint removes, and h3 goes with it.
  EXPECT_EQ(handSelection(), (Ids{"h4", "h1"}));
  EXPECT_FALSE(pointer().trainingPaintSelection());
}

TEST_F(ScenePaintSelectionTest, APressAndReleaseOnOneCardTogglesOnlyItAtTheEnd) {
  open();
  train();
  flows.trainingSelection[TrainingCardZone::hand] = {"h2"};
  paint("h1", {});
  // Without a move the release toggles just the pressed card: h1 joins h2 here, and the next click
  // takes h2 out.
  EXPECT_EQ(handSelection(), (Ids{"h2", "h1"}));
  paint("h2", {});
  EXPECT_EQ(handSelection(), (Ids{"h1"}));
}

TEST_F(ScenePaintSelectionTest, ASecondaryPressOnAnOwnCharacterSweepsUnlessAViewerIsOpen) {
  for (const bool viewerOpen : {true, false}) {
    SCOPED_TRACE(viewerOpen ? "trash viewer open" : "no viewer");
    auto& input = open();
    train();
    // An open viewer must keep the press from starting a sweep on the board. Both cases press the
    // same spot on c2, so only this flag can make the difference.
    flows.viewerOpen = viewerOpen;
    const auto hit = input.selfBoardCardAndTargetRect("c2", *controller().viewModel(), geometry());
    ASSERT_TRUE(hit);
    input.handleScenePointerDown(at(centre(hit->rect), 0, sceneSecondaryButton));
    ASSERT_EQ(input.trainingPaintSelection().has_value(), !viewerOpen);
    if (!viewerOpen) {
      EXPECT_EQ(input.trainingPaintSelection()->zone, TrainingCardZone::character);
      EXPECT_EQ(input.trainingPaintSelection()->startCardId, "c2");
    }
  }
}

}  // namespace game_scene_screen_range_test
}  // namespace zelk::online::game_scene
