/*
 * Clicks through pending choices that rest, return or take DON!!, and checks the ids that reach
 * session.submitted. A click mostly says that a DON!! should be used, not which one: the
 * controller counts the picks and submits DON!! by position among the choice's targets. Where more
 * picks are needed they are staged in the controller until the count is complete. DON!! travel in
 * selectedDonIds and cards in selectedTargets. The last test covers selecting DON!! with no choice
 * pending, where the click order is kept.
 */
#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_pending_don_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneTarget;

SceneSelectableRef ownDon(const std::string& id) {
  return {.kind = SceneSelectableKind::don, .zone = SceneSelectableZone::ownDon, .instanceId = id};
}

engine::PendingEffectChoiceView restCost(std::int64_t count) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  // Equal bounds make the count exact, so nothing is submitted until that many DON!! are picked.
  choice.minSelections = choice.maxSelections = count;
  choice.targets = {sceneTarget("me:don:1"), sceneTarget("me:don:2"), sceneTarget("me:don:3")};
  return choice;
}

using ControllerPendingDonTest = test::SceneChoiceTest;

TEST_F(ControllerPendingDonTest, ARestCostRestsTheLeftmostDonWhicheverIsClicked) {
  open(restCost(1));
  EXPECT_TRUE(controller->handlePrimarySelection(ownDon("me:don:3")));
  ASSERT_EQ(session.submitted.size(), 1u);
  // The clicked me:don:3 stays active, because the first target in lane order pays.
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:1"});
  EXPECT_TRUE(last().selectedTargets.empty());
}

TEST_F(ControllerPendingDonTest, AnExactRestOfTwoStagesTheFirstClickAndSubmitsByPositionOnTheSecond) {
  open(restCost(2));
  controller->handlePrimarySelection(ownDon("me:don:3"));
  EXPECT_TRUE(session.submitted.empty());
  // The staged list shows the DON!! that was clicked. Positions are worked out on submission.
  EXPECT_EQ(controller->pendingDonActiveSelectionIds(), Ids{"me:don:3"});
  // The lane order the screen hands over decides which two rest.
  controller->handlePrimarySelection(ownDon("me:don:2"), {"me:don:2", "me:don:3", "me:don:1"});
  ASSERT_EQ(session.submitted.size(), 1u);
  // The first two of the lane order 2, 3, 1 are sent. The cost area's own order would have given
  // 1, 2.
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:2", "me:don:3"}));
  EXPECT_TRUE(controller->pendingDonActiveSelectionIds().empty());
}

TEST_F(ControllerPendingDonTest, ASecondaryClickRestsAsManyAsTheChoiceTakes) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.costArea = test::sceneDons("me", 4, 2); });
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "don");
  choice.restedOnly = true;
  choice.maxSelections = 3;
  choice.targets = {sceneTarget("me:don:1"), sceneTarget("me:don:2")};
  open(choice);
  // The limit is 3 but only two DON!! are rested and listed, so both are sent.
  EXPECT_TRUE(controller->handleSecondarySelection(ownDon("me:don:2")));
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:1", "me:don:2"}));
  settle();
  // me:don:4 is active and not among the targets, so the click is reported as not handled.
  EXPECT_FALSE(controller->handleSecondarySelection(ownDon("me:don:4")));
}

TEST_F(ControllerPendingDonTest, ADonClickDuringAnotherZonesChoiceOnlyReminds) {
  auto hand = test::sceneChoice("p1", PendingEffectChoiceZone::hand);
  hand.targets = {sceneTarget("h1")};
  open(hand);
  // The click counts as handled although it answers nothing. Otherwise it could select the DON!!
  // for giving while the hand choice is still open.
  EXPECT_TRUE(controller->handlePrimarySelection(ownDon("me:don:1")));
  EXPECT_EQ(error(), "Choose a valid card from your hand.");
  EXPECT_TRUE(session.submitted.empty());
  EXPECT_TRUE(controller->selection().selectedDonIds.empty());

  auto minus = test::sceneChoice("p1", PendingEffectChoiceZone::donMinus, "don");
  minus.targets = {sceneTarget("me:don:1")};
  open(minus);
  // A secondary click does not answer a donMinus choice, even on a valid target.
  EXPECT_FALSE(controller->handleSecondarySelection(ownDon("me:don:1")));
  EXPECT_TRUE(session.submitted.empty());
}

TEST_F(ControllerPendingDonTest, AVariableDonMinusReturnsOneDonPerClickUntilFinished) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donMinus, "don");
  choice.progressive = true;
  choice.maxSelections = 3;
  choice.targets = {sceneTarget("me:don:1"), sceneTarget("me:don:2"), sceneTarget("me:don:3")};
  open(choice);
  controller->handlePrimarySelection(ownDon("me:don:2"));
  // The limit is 3, but each click sends a single DON!! at once, again the leftmost one and not
  // the clicked me:don:2.
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:1"});
  controller->finishVariableDonMinusCost();
  // Finishing is an answer of its own: a marker key in the targets and no DON!!.
  EXPECT_EQ(last().selectedTargets, (Targets{{"__finalizeVariableDonMinus", "true"}}));
  EXPECT_TRUE(last().selectedDonIds.empty());

  // A rest cost is not a variable return, so finishing it shows an error and adds nothing to the
  // two submissions.
  open(restCost(1));
  controller->finishVariableDonMinusCost();
  EXPECT_EQ(error(), "Choose a DON!! card to return.");
  EXPECT_EQ(session.submitted.size(), 2u);
}

TEST_F(ControllerPendingDonTest, TheDonDeckGivesOneOrAsManyAsTheLimitAllows) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot,
                                                [](auto& me) { me.donDeck = test::sceneDons("deck", 3); });
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donDeck, "don");
  choice.maxSelections = 2;
  choice.targets = {sceneTarget("deck:don:1"), sceneTarget("deck:don:2"), sceneTarget("deck:don:3")};
  open(choice);
  // Passing true asks for as many as allowed: the limit of 2 cuts the three targets to the first
  // two. Without the argument one DON!! is taken.
  controller->resolvePendingDonDeck(true);
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"deck:don:1", "deck:don:2"}));
  settle();
  controller->resolvePendingDonDeck();
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"deck:don:1"});
  // A limit of 0 leaves nothing to take, so an error is shown in place of an empty answer.
  choice.maxSelections = 0;
  open(choice);
  controller->resolvePendingDonDeck(true);
  EXPECT_EQ(error(), "Click the DON!! deck or pass.");
  EXPECT_EQ(session.submitted.size(), 2u);
}

TEST_F(ControllerPendingDonTest, RestingDonThenPowerSendsEachDonAndRefusesADonAsThePowerTarget) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::fieldOrDon, "givePowerPerRestedDonToLeaderOrType");
  choice.maxSelections = 3;
  // The targets mix DON!! to rest with a card that can receive the power, so the kind of click
  // decides which part is being answered.
  choice.targets = {sceneTarget("me:don:2"), sceneTarget("me:don:3"), sceneTarget("c1")};
  open(choice);
  EXPECT_TRUE(controller->pendingRestDonThenPowerEngaged());
  controller->handlePrimarySelection(ownDon("me:don:3"));
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:2"});
  // The choice is not optional, so the pass is ignored and the count stays at 1.
  controller->passPendingSelection();
  EXPECT_EQ(session.submitted.size(), 1u);
  // me:don:2 is a listed target, so checking the id alone would let it through. It is refused
  // because a DON!! cannot be the card that gains power.
  controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = "me:don:2"});
  EXPECT_EQ(error(), "Choose targets compatible with this effect.");
  controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = "c1"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"givePowerPerRestedDonToLeaderOrType", "c1"}}));

  choice.optional = true;
  open(choice);
  EXPECT_FALSE(controller->pendingRestDonThenPowerEngaged());
}

TEST_F(ControllerPendingDonTest, AnOwnCardCostTakesCardsUnderItsKeysAndDonByPosition) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field, "costBoardCard1");
  choice.selectionKeys = {"costBoardCard1", "costBoardCard2"};
  choice.maxSelections = 2;
  choice.targets = {sceneTarget("c1"), sceneTarget("me:don:3"), sceneTarget("me:don:2")};
  open(choice);
  controller->handlePrimarySelection(ownDon("me:don:3"));
  // The DON!! counts as one of the two cards to pay and is held until the second pick completes
  // the cost.
  EXPECT_EQ(controller->pendingOwnCardCostSelectedDonIds(), Ids{"me:don:3"});
  controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = "c1"});
  ASSERT_EQ(session.submitted.size(), 1u);
  // The staged me:don:3 is replaced by me:don:2, the leftmost DON!! target. c1 was the second pick
  // but takes the first key, because DON!! use up no key, and costBoardCard2 is not sent.
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:2"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"costBoardCard1", "c1"}}));
}

TEST_F(ControllerPendingDonTest, AnAnswerCarriesTheSelectedDonWhileItsEffectStillHasADonCostToPay) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  choice.targets = {sceneTarget("o1", "them")};
  engine::AbilityDefinition ability;
  ability.costs = {engine::CostDefinition{.action = engine::CostAction::donMinus, .amount = 1}};
  // The giveDon hint makes giving legal, which is what allows a DON!! to be selected below.
  open(choice, effectFor(choice, ability), {test::sceneHint(GameActionType::giveDon, std::nullopt, "c1")});
  controller->selectDonRange({"me:don:4"});
  controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::opponentBoard, .instanceId = "o1"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"target", "o1"}}));
  // The selection supplies the number, one, and position supplies the DON!!, so selecting me:don:4
  // pays with me:don:1.
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:1"});
}

TEST_F(ControllerPendingDonTest, WithNoChoiceADonIsSelectedForGivingOnlyWhileGivingIsLegal) {
  // There is neither a choice nor a legal giveDon action yet, so the click has nothing to do.
  EXPECT_FALSE(controller->handlePrimarySelection(ownDon("me:don:1")));
  open(restCost(1));
  auto snapshot = *session.currentSnapshot;
  // The choice just opened is cleared again, which leaves a snapshot where giving is legal and
  // nothing is pending.
  snapshot.view.pendingEffectChoices = {};
  snapshot.legalActions = {test::sceneHint(GameActionType::giveDon, std::nullopt, "c1")};
  // withSummaries returns a whole snapshot. Only its players are taken over, with three DON!! of
  // which the first is rested.
  snapshot.view.players = test::withSummaries(snapshot, [](auto& me) { me.costArea = test::sceneDons("me", 3, 1); })
                              .view.players;
  session.currentSnapshot = snapshot;
  session.changed();
  // me:don:1 is rested and cannot be given, so its click is not handled even though giving is
  // legal.
  EXPECT_FALSE(controller->handlePrimarySelection(ownDon("me:don:1")));
  EXPECT_TRUE(controller->handlePrimarySelection(ownDon("me:don:3")));
  EXPECT_TRUE(controller->handlePrimarySelection(ownDon("me:don:2")));
  // Nothing is sorted here: 3 then 2 stays in click order, unlike the DON!! submitted for a
  // choice.
  EXPECT_EQ(controller->selection().selectedDonIds, (Ids{"me:don:3", "me:don:2"}));
}

}  // namespace game_scene_controller_pending_don_test
}  // namespace zelk::online::game_scene
