/*
 * Exercises a controller outside effect answers: playing from the hand, replacing a Character,
 * giving DON!!, countering and attacking. Each test shapes the fake session's snapshot, calls
 * start, then clicks and inspects the submitted actions. The snapshot's legal action hints decide
 * which clicks lead to an action, and an open effect choice takes clicks over. Edits made to a
 * snapshot after start are followed by session.changed before the controller is used again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game_scene/game_scene_controller.h"
#include "support/manual_scheduler.h"
#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_selection_test {

using engine::GameActionType;
using test::sceneBoardCard;
using test::sceneCard;
using test::sceneHint;
using Ids = std::vector<std::string>;

class SceneSelectionTest : public ::testing::Test {
 protected:
  // Gives the player Characters c1 to c<count> and five DON!!, of which me:don:1 is the rested one
  // and 2 to 5 are active. A count of zero leaves the area empty but still sets the DON!!.
  void characters(int count) {
    session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [count](auto& me) {
      std::vector<engine::BoardCard> board;
      for (int i = 1; i <= count; ++i) board.push_back(sceneBoardCard("c" + std::to_string(i), "TW01-010"));
      me.characters = engine::ImmutableList<engine::BoardCard>(std::move(board));
      me.costArea = test::sceneDons("me", 5, 1);
    });
  }

  // Call it after the starting snapshot is ready; until then controller is null.
  GameSceneController& start() {
    controller = std::make_unique<GameSceneController>(cardsById, session, scheduler);
    return *controller;
  }

  static SceneSelectableRef own(const std::string& id, bool leader = false) {
    return {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = id,
            .isLeader = leader};
  }

  TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")},
                              {"TW01-050", test::sceneEvent("TW01-050", "Sudden Squall")}};
  test::FakeSceneSession session;
  test::ManualScheduler scheduler;
  // Declared last so that it is destroyed first, while the cards, session and scheduler it was
  // built with still exist.
  std::unique_ptr<GameSceneController> controller;
};

TEST_F(SceneSelectionTest, AFullCharacterAreaAsksWhichCharacterToReplace) {
  // Five fills the area; the next test shows that four still leaves room.
  characters(5);
  session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010")};
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  start();
  ASSERT_TRUE(controller->selectHandCard("h1"));
  // The play is held back, not sent and corrected later: nothing is submitted until a Character is
  // chosen.
  controller->playSelectedHandCard();
  EXPECT_EQ(controller->errorText(), "Choose a Character to replace.");
  EXPECT_TRUE(session.submitted.empty());
  EXPECT_EQ(controller->characterReplacementTargetIds(), (Ids{"c1", "c2", "c3", "c4", "c5"}));

  // A Leader cannot be replaced. The click is still taken, and the question stays open with the
  // same message.
  EXPECT_TRUE(controller->handlePrimarySelection(own("me-leader", true)));
  EXPECT_EQ(controller->errorText(), "Choose a Character to replace.");
  EXPECT_TRUE(session.submitted.empty());

  EXPECT_TRUE(controller->handlePrimarySelection(own("c3")));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::playCard);
  EXPECT_EQ(session.submitted[0].cardInstanceId, "h1");
  // The held card and the chosen Character leave in a single action, after which the controller no
  // longer waits for a replacement.
  EXPECT_EQ(session.submitted[0].replacementInstanceId, "c3");
  EXPECT_EQ(controller->pendingReplacementHandInstanceId(), std::nullopt);
}

TEST_F(SceneSelectionTest, WithRoomOnTheBoardOrAChoiceOpenTheCharacterIsPlayedAtOnce) {
  characters(4);
  session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010")};
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1")};
  start();
  EXPECT_TRUE(controller->playHandCardShortcut("h1"));
  EXPECT_EQ(session.submitted.size(), 1u);
  // Until it is settled, the first play is shown and h1 is no longer in the hand.
  session.accept("client-action-1", 8);

  characters(5);
  // The area is full again, but an open effect choice suspends the replacement question, so the
  // drag below submits at once.
  session.currentSnapshot->view.pendingEffectChoices = {test::sceneChoice("p1", engine::PendingEffectChoiceZone::field)};
  session.changed();
  EXPECT_FALSE(controller->handCardNeedsCharacterReplacement("h1"));
  EXPECT_TRUE(controller->playHandCardFromDrag("h1"));
  EXPECT_EQ(session.submitted.size(), 2u);
}

TEST_F(SceneSelectionTest, SelectedDonGoToAClickedCharacterOnlyWhenAHintAllowsIt) {
  characters(2);
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "c1")};
  start();
  controller->selectDonRange({"me:don:4", "me:don:1", "me:don:3"});
  // The rested DON!! is never selected.
  EXPECT_EQ(controller->selection().selectedDonIds, (Ids{"me:don:4", "me:don:3"}));
  // No hint allows giving DON!! to c2, so the click is not handled and the two selected DON!! stay
  // selected.
  EXPECT_FALSE(controller->handlePrimarySelection(own("c2")));
  EXPECT_EQ(controller->selection().selectedDonIds.size(), 2u);
  EXPECT_TRUE(controller->handlePrimarySelection(own("c1")));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::giveDon);
  EXPECT_EQ(session.submitted[0].targetInstanceId, "c1");
  // Sent in lane order, 3 then 4, although 4 was selected first.
  EXPECT_EQ(session.submitted[0].selectedDonIds.vector(), (Ids{"me:don:3", "me:don:4"}));
  EXPECT_FALSE(controller->selection().hasAnySelection());
}

TEST_F(SceneSelectionTest, APlayHintPaysWithTheFirstActiveDonInLaneOrder) {
  characters(0);
  session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010")};
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::playCard, "h1"),
                                           sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true)};
  start();
  controller->selectDonRange({"me:don:5", "me:don:3", "me:don:4"});
  ASSERT_EQ(controller->submitHint(sceneHint(GameActionType::playCard, "h1")), "client-action-1");
  // me:don:5 was selected but is not sent, and me:don:2 is sent without being selected. Payment
  // starts at the first active DON!! and skips the rested me:don:1.
  EXPECT_EQ(session.submitted[0].selectedDonIds.vector(), (Ids{"me:don:2", "me:don:3", "me:don:4"}));
}

TEST_F(SceneSelectionTest, CountersAreSubmittedOnlyForCardsWithACounterHint) {
  session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010"), sceneCard("h2", "TW01-050"),
                                            sceneCard("h3", "TW01-010")};
  session.currentSnapshot->view.activePlayerId = "them";
  // The opponent attacks this player's Leader and combat stands at the counter step, with hints
  // for h1 and h3 but not for h2.
  session.currentSnapshot->view.combat = engine::CombatState{.attackerPlayerId = "them",
                                                             .defenderPlayerId = "me",
                                                             .attackerInstanceId = "them-leader",
                                                             .attackerIsLeader = true,
                                                             .targetInstanceId = "me-leader",
                                                             .targetIsLeader = true,
                                                             .step = engine::CombatStep::counter};
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::activateCounter, "h1"),
                                           sceneHint(GameActionType::activateCounter, "h3")};
  start();
  EXPECT_EQ(controller->handCounterValue("h1"), 1000);
  // An id that is not in the hand gives 0 instead of an error.
  EXPECT_EQ(controller->handCounterValue("elsewhere"), 0);
  EXPECT_TRUE(controller->canPrepareCharacterCounter("h1"));
  EXPECT_FALSE(controller->canPrepareCharacterCounter("h2"));
  // The second counter is chosen from the hints of the scene that shows the first.
  EXPECT_EQ(controller->counterWithHandCards({"h1", "h2", "h3"}), (Ids{"client-action-1", "client-action-2"}));
  // h2 has no hint and is skipped without ending the batch, so the second action belongs to h3.
  EXPECT_EQ(session.submitted[1].cardInstanceId, "h3");
}

TEST_F(SceneSelectionTest, ClicksThatFitNothingNameWhatIsExpected) {
  start();
  // With no choice open the click is not handled and returns false, though it still sets an error.
  // The clicks below return true because a choice takes them.
  EXPECT_FALSE(controller->selectTrashCard("t1"));
  EXPECT_EQ(controller->errorText(), "Choose a valid card from your trash.");

  session.currentSnapshot->view.pendingEffectChoices = {test::sceneChoice("p1", engine::PendingEffectChoiceZone::field)};
  session.changed();
  // h9 is not in the hand, yet the open field choice answers first, so the error speaks of the
  // effect's targets.
  EXPECT_TRUE(controller->selectHandCard("h9"));
  EXPECT_EQ(controller->errorText(), "This card is not a valid target for this effect.");

  // For a hand choice the message names the zone to click in, where the field choice above gave
  // the general text.
  session.currentSnapshot->view.pendingEffectChoices = {test::sceneChoice("p1", engine::PendingEffectChoiceZone::hand)};
  session.changed();
  EXPECT_TRUE(controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::trash, .instanceId = "t1"}));
  EXPECT_EQ(controller->errorText(), "Choose a valid card from your hand.");
  EXPECT_TRUE(session.submitted.empty());
}

TEST_F(SceneSelectionTest, AnAttackNeedsASelectedAttackerAndAnExactlyMatchingHint) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::declareAttack, "me-leader", "them-leader", true)};
  start();
  const SceneSelectableRef target{.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::opponentBoard,
                                  .instanceId = "them-leader", .isLeader = true};
  // The hint exists, but no attacker has been selected yet, so the click does nothing.
  EXPECT_FALSE(controller->handleSecondarySelection(target));
  ASSERT_TRUE(controller->handlePrimarySelection(own("me-leader", true)));
  EXPECT_TRUE(controller->selection().selectedOwnBoardIsLeader);
  auto notLeader = target;
  // The id still matches. Only the Leader flag differs from the hint, and that is enough to
  // prevent the attack.
  notLeader.isLeader = false;
  EXPECT_FALSE(controller->handleSecondarySelection(notLeader));
  EXPECT_TRUE(controller->handleSecondarySelection(target));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::declareAttack);
  EXPECT_TRUE(session.submitted[0].targetIsLeader);
}

}  // namespace game_scene_controller_selection_test
}  // namespace zelk::online::game_scene
