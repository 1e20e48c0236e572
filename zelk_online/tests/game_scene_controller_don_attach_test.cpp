/*
 * Answers donAttach choices by clicks and checks which DON!! and which receiving card are
 * submitted. A move of attached DON!! runs in two stages held by the controller, first the DON!!
 * and then the receiver, while the other forms are sent by the click on the receiver. open() shows
 * a choice, last() is the newest submission, and settle() shows the choice again after an answer.
 * When the controller arranges or picks the DON!! itself it goes by their position on the board,
 * unless the choice names them.
 */
#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_don_attach_test {

using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Stage = GameSceneController::MoveAttachedDonStage;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneTarget;

// The zone is ownDon even for DON!! that are attached to a card.
SceneSelectableRef don(const std::string& id) {
  return {.kind = SceneSelectableKind::don, .zone = SceneSelectableZone::ownDon, .instanceId = id};
}

// isLeader is left unset, so a reference made here does not count as the Leader even when it
// carries the Leader's id.
SceneSelectableRef card(const std::string& id, bool own = true) {
  return {.kind = SceneSelectableKind::card,
          .zone = own ? SceneSelectableZone::ownBoard : SceneSelectableZone::opponentBoard,
          .instanceId = id};
}

class ControllerDonAttachTest : public test::SceneChoiceTest {
 protected:
  // Gives c1 two attached DON!!, A before B, and leaves c2 bare, so that a move has a source and a
  // receiver. The submitted order expected below depends on the order of this list.
  ControllerDonAttachTest() {
    session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
      auto first = test::sceneBoardCard("c1", "TW01-010");
      first.attachedDonIds = {"me:don:A", "me:don:B"};
      me.characters = {first, test::sceneBoardCard("c2", "TW01-010")};
    });
    session.changed();
  }

  // Attached DON!! moved to another card: not progressive, with the DON!! listed.
  static engine::PendingEffectChoiceView moveChoice(std::int64_t maxSelections) {
    auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "receiver");
    choice.maxSelections = maxSelections;
    // Listed in reverse of their order on c1, so that an answer of A, B cannot come from this
    // list. c1 is missing from the targets, which makes it an invalid receiver.
    choice.validDonIds = {"me:don:B", "me:don:A"};
    choice.targets = {sceneTarget("c2"), sceneTarget("me-leader", "me", {}, true)};
    return choice;
  }
};

TEST_F(ControllerDonAttachTest, AMoveTakesItsDonFirstThenTheReceivingCard) {
  open(moveChoice(2));
  ASSERT_TRUE(controller->moveAttachedDonState());
  EXPECT_TRUE(controller->pendingMoveAttachedDonSelectingDon());
  // Own board clicks are swallowed while the DON!! are being picked.
  EXPECT_TRUE(controller->handlePrimarySelection(card("c2")));
  EXPECT_TRUE(session.submitted.empty());

  // With a limit of 2 the first pick stays in the DON!! stage. The second reaches the limit and
  // moves on to the target stage without a confirmation.
  controller->handlePrimarySelection(don("me:don:B"));
  EXPECT_EQ(controller->moveAttachedDonState()->stage, Stage::selectDon);
  EXPECT_EQ(controller->pendingMoveAttachedDonSelectionList(), Ids{"me:don:B"});
  controller->handlePrimarySelection(don("me:don:A"));
  EXPECT_EQ(controller->moveAttachedDonState()->stage, Stage::selectTarget);
  EXPECT_TRUE(controller->pendingMoveAttachedDonSelectingTarget());
  // At the target stage DON!! clicks change nothing, and only a target of the choice receives.
  controller->handlePrimarySelection(don("me:don:A"));
  EXPECT_EQ(controller->pendingMoveAttachedDonSelectionList(), (Ids{"me:don:B", "me:don:A"}));
  controller->handlePrimarySelection(card("c1"));
  EXPECT_EQ(error(), "Choose the card that receives the DON!! cards.");
  EXPECT_TRUE(session.submitted.empty());

  controller->handlePrimarySelection(card("c2"));
  ASSERT_EQ(session.submitted.size(), 1u);
  // By position: the Leader's attached DON!! would come first, then each Character's in order.
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:A", "me:don:B"}));
  EXPECT_EQ(last().selectedTargets, (Targets{{"receiver", "c2"}}));
  // Shown again after the answer, the choice starts the move over.
  settle();
  EXPECT_TRUE(controller->pendingMoveAttachedDonSelectionList().empty());
  EXPECT_TRUE(controller->pendingMoveAttachedDonSelectingDon());
}

TEST_F(ControllerDonAttachTest, OneDonIsConfirmedByTheDockAndPassingNeedsNothingPicked) {
  auto choice = moveChoice(2);
  choice.optional = true;
  open(choice);
  controller->handlePrimarySelection(don("me:don:A"));
  // Resolving with nothing chosen is refused while a DON!! is picked but no receiver is known.
  controller->resolvePendingDonAttach({}, {});
  EXPECT_EQ(error(), "Choose the card that receives the DON!! cards.");
  // The choice is optional, yet passing does nothing while a DON!! is picked, so a started move is
  // not dropped by a pass.
  controller->passPendingSelection();
  EXPECT_TRUE(session.submitted.empty());

  // One DON!! is below the limit of 2, so the stage does not change by itself and needs this
  // confirmation.
  controller->confirmPendingMoveAttachedDonSelection();
  EXPECT_EQ(controller->moveAttachedDonState()->stage, Stage::selectTarget);
  // The right id without the Leader flag submits nothing. The next click differs in isLeader alone
  // and is accepted.
  controller->handlePrimarySelection(card("me-leader"));
  EXPECT_TRUE(session.submitted.empty());
  controller->handlePrimarySelection({.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard,
                                      .instanceId = "me-leader", .isLeader = true});
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:A"});
  settle();

  // A choice whose DON!! are no longer listed falls back to picking DON!!.
  open(choice);
  controller->handlePrimarySelection(don("me:don:A"));
  // A was picked but is no longer valid, so the pick must be discarded instead of being carried
  // into the new choice.
  choice.validDonIds = {"me:don:B"};
  open(choice);
  EXPECT_TRUE(controller->pendingMoveAttachedDonSelectionList().empty());
  EXPECT_EQ(controller->moveAttachedDonState()->stage, Stage::selectDon);
  // With the pick gone, the pass goes through. It is the second submission, after the move to the
  // Leader, and carries neither DON!! nor targets.
  controller->passPendingSelection();
  EXPECT_EQ(session.submitted.size(), 2u);
  EXPECT_TRUE(last().selectedDonIds.empty());
  EXPECT_TRUE(last().selectedTargets.empty());
}

TEST_F(ControllerDonAttachTest, AnExplicitAttachKeepsItsDonInClickOrderUpToTheLimit) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "receiver");
  choice.progressive = true;
  choice.maxSelections = 2;
  choice.validDonIds = {"me:don:1", "me:don:2", "me:don:3"};
  choice.targets = {sceneTarget("c1")};
  open(choice);
  // The third click comes after the limit of 2 is reached and is ignored: 3, 1, 2 leaves 3, 1.
  for (const auto* id : {"me:don:3", "me:don:1", "me:don:2"}) controller->handlePrimarySelection(don(id));
  EXPECT_EQ(controller->pendingDonAttachSelectionList(), (Ids{"me:don:3", "me:don:1"}));
  // Clicking a picked DON!! again removes it, which makes room for 2 at the end of the list: 3, 1
  // becomes 1 and then 1, 2.
  controller->handlePrimarySelection(don("me:don:3"));
  controller->handlePrimarySelection(don("me:don:2"));
  EXPECT_EQ(controller->pendingDonAttachSelectionList(), (Ids{"me:don:1", "me:don:2"}));
  controller->handlePrimarySelection(card("c1"));
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:1", "me:don:2"}));
  EXPECT_EQ(last().selectedTargets, (Targets{{"receiver", "c1"}}));
}

TEST_F(ControllerDonAttachTest, ASimpleAttachTakesOneDonOfTheReceivingCardsOwnerByPosition) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "receiver");
  choice.progressive = true;
  // With a limit of 1 and no validDonIds, the player picks no DON!!. The click on the receiver is
  // the whole answer, and the controller takes the DON!! from the area of that card's owner.
  choice.maxSelections = 1;
  choice.targets = {sceneTarget("c2"), sceneTarget("o1", "them")};
  open(choice);
  controller->handlePrimarySelection(card("o1", false));
  // The opponent's lane is seen from the other side: its leftmost is its last.
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"them:don:3"});
  settle();
  controller->handlePrimarySelection(card("c2"));
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:1"});

  // The same click on c2 was accepted a moment ago. With restedOnly it finds no DON!! to give, so
  // an error is shown and the count stays at 2.
  choice.restedOnly = true;
  open(choice);
  controller->handlePrimarySelection(card("c2"));
  EXPECT_EQ(error(), "Choose the card that receives the DON!! cards.");
  EXPECT_EQ(session.submitted.size(), 2u);
}

// Forms the engine names its DON!! for, answered by a click on the receiving card alone: one
// DON!! to each own Character in turn, and an opposing DON!! given as a cost.
TEST_F(ControllerDonAttachTest, AnAttachToEachCardAndAGivenDonCostTakeANamedDonByTheReceivingCardsClick) {
  auto each = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "receiver");
  each.progressive = true;
  each.maxSelections = 1;
  // me:don:1 is left out on purpose. Going by position alone would take it, as the simple attach
  // does, but the first named DON!!, me:don:2, has to win.
  each.validDonIds = {"me:don:2", "me:don:3"};
  each.targets = {sceneTarget("c1"), sceneTarget("c2")};
  engine::AbilityDefinition ability;
  ability.effects = {engine::EffectDefinition({.type = engine::EffectType::donEffect,
                                               .target = engine::EffectTarget::allOwnCharacters,
                                               .amount = 1,
                                               .selectionKey = "receiver",
                                               .donAction = engine::EffectDonAction::attachToEachTarget})};
  // The choice is opened together with the effect it belongs to, whose ability says that each own
  // Character gets one DON!!.
  open(each, effectFor(each, ability));
  controller->handlePrimarySelection(card("c2"));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"me:don:2"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"receiver", "c2"}}));

  auto given = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "costDonReceiver");
  given.intent = engine::PendingEffectChoiceIntent::costPayment;
  given.progressive = true;
  given.maxSelections = 1;
  // The named DON!! overrides the mirrored lane order, which gave them:don:3 for the same receiver
  // in the simple attach.
  given.validDonIds = {"them:don:1"};
  given.targets = {sceneTarget("o1", "them")};
  open(given);
  controller->handlePrimarySelection(card("o1", false));
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(last().selectedDonIds.vector(), Ids{"them:don:1"});
  EXPECT_EQ(last().selectedTargets, (Targets{{"costDonReceiver", "o1"}}));
}

}  // namespace game_scene_controller_don_attach_test
}  // namespace zelk::online::game_scene
