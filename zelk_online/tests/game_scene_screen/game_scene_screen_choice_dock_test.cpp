/*
 * Drives the buttons of the choice dock together with card taps on an opened screen and checks
 * which actions reach the fake session. A test usually edits the snapshot first, then opens the
 * screen with its own choice flows and gets a dock built on it. Taps and dock presses change the
 * state of those flows, and just the completing press or tap submits something. Later changes go
 * through a helper that plays the server's answer.
 */
#include <gtest/gtest.h>

#include "game_scene/screen/game_scene_screen_choice.h"
#include "support/game_scene_screen_fakes.h"
#include "support/game_scene_screen_pointer_fakes.h"
#include "support/scene_choice_dock.h"
#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_choice_dock_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::sceneCard;
using test::sceneHint;
using test::sceneTarget;
using Targets = engine::OrderedMap<std::string, std::string>;

// A shown screen whose taps and dock presses go to the screen's own pending-choice flows.
class ChoiceDockTest : public test::ScenePointerFixture {
 protected:
  // Has to run before the dock is used, since the pointer is null until then. Snapshot edits made
  // before the call are what the screen opens with; later ones belong in answer(). A second call
  // builds a new dock on the newly opened screen.
  GameSceneScreenPointer& openOwn() {
    auto& input = open();
    input.setFlows(&screen->pendingChoices());
    dock = std::make_unique<test::SceneChoiceDock>(*screen, scheduler);
    return input;
  }

  // The snapshot changes and the server has answered everything sent.
  void answer(const std::function<void(protocol::OnlineMatchSnapshot&)>& edit) {
    // Whatever was sent counts as answered before the new state arrives. The raised action
    // sequence then marks the edited snapshot as later than the one on show.
    session.pending.clear();
    change([&](auto& snapshot) {
      edit(snapshot);
      snapshot.serverActionSequence += 1;
    });
  }

  // Both effects made this way share one ability key and differ in id and source card, so they
  // stand for two cards with the same trigger.
  static engine::PendingEffect trigger(const std::string& id, const std::string& source, engine::AbilityWindow window) {
    auto effect = test::scenePendingEffect(id, "me", sceneCard(source, "TW01-010"), "character");
    effect.ability.window = window;
    effect.ability.key = "TW01-010:trigger:0";
    return effect;
  }

  // Belongs to the derived fixture, so it is destroyed before the inherited screen it was built
  // on.
  std::unique_ptr<test::SceneChoiceDock> dock;
};

TEST_F(ChoiceDockTest, TheAttackAndBlockerControlsStartTheirTargetChoices) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::declareAttack, "c1", "them-leader", true)};
  auto& input = openOwn();
  input.handleOwnBoardCardTap("c1", false);
  ASSERT_TRUE(dock->press("Attack")) << ::testing::PrintToString(dock->labels());
  // Pressing Attack only remembers the source card. The action needs a target and leaves with the
  // tap on the opposing Leader.
  EXPECT_EQ(screen->attackTargetSourceInstanceId(), "c1");
  EXPECT_TRUE(session.submitted.empty());
  input.handleOpponentBoardCardTap("them-leader", true);
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::declareAttack);

  // Turns the table round: the opponent is now active and attacks this player, at the step where a
  // blocker may be declared.
  answer([](auto& snapshot) {
    snapshot.view.activePlayerId = "them";
    snapshot.view.combat = test::sceneCombatOnMe(engine::CombatStep::block);
    snapshot.legalActions = {sceneHint(GameActionType::activateBlocker, "c2"),
                             sceneHint(GameActionType::advanceCombat)};
  });
  ASSERT_TRUE(dock->press("Block")) << ::testing::PrintToString(dock->labels());
  EXPECT_TRUE(screen->blockerTargetChoiceActive());
  // Starting the blocker choice must find the attack choice already cleared, or the next tap on c2
  // could be read for the wrong one.
  EXPECT_FALSE(screen->attackTargetSourceInstanceId());
  input.handleOwnBoardCardTap("c2", false);
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[1].type, GameActionType::activateBlocker);
  EXPECT_EQ(session.submitted[1].cardInstanceId, "c2");
}

TEST_F(ChoiceDockTest, TheCounterSubmitSendsThePreparedCardsInStripOrder) {
  auto& view = session.currentSnapshot->view;
  view.activePlayerId = "them";
  view.combat = test::sceneCombatOnMe(engine::CombatStep::counter);
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::activateCounter, "h1"),
                                           sceneHint(GameActionType::activateCounter, "h2"),
                                           sceneHint(GameActionType::advanceCombat)};
  auto& input = openOwn();
  // The taps deliberately run against the order of the hints, h2 before h1. The submissions below
  // keep the tap order, which is the order of the strip.
  input.handleHandCardTap("h2");
  input.handleHandCardTap("h1");
  const auto labels = dock->labels();
  // The button is found by the amount in its label, so the rest of the wording may change without
  // breaking the test.
  const auto submit = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.find("2000") != l.npos; });
  ASSERT_NE(submit, labels.end()) << ::testing::PrintToString(labels);
  ASSERT_TRUE(dock->press(*submit));
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[0].cardInstanceId, "h2");
  EXPECT_EQ(session.submitted[1].cardInstanceId, "h1");
  // Two cards give two separate actions, and each keeps an entry that ties it to the prepared
  // group.
  EXPECT_EQ(screen->choicePresentation().preparedCounterGroupByActionId.size(), 2u);
}

TEST_F(ChoiceDockTest, PassReturnsThePreparedHandCardsBeforePassing) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::hand, "card1");
  // One or two cards may be chosen from h1 and h2. Being optional is what lets the player pass
  // even though the minimum is 1.
  choice.selectionKeys = {"card1", "card2"};
  choice.intent = engine::PendingEffectChoiceIntent::handTrashEffect;
  choice.optional = true;
  choice.maxSelections = 2;
  choice.minSelections = 1;
  choice.targets = {sceneTarget("h1"), sceneTarget("h2")};
  session.currentSnapshot->view.pendingEffectChoices = {choice};
  session.currentSnapshot->view.pendingEffects = {
      test::scenePendingEffect("p1", "me", sceneCard("me-leader", "TW01-001"), "leader")};
  auto& input = openOwn();
  // Without a prepared-hand mode for this choice, the tap on h1 would not be collected on the
  // strip and the rest of the test would prove nothing.
  const auto mode = screen->pendingChoices().preparedHandModeForPendingChoice(choice);
  ASSERT_TRUE(mode);
  input.handleHandCardTap("h1");
  ASSERT_EQ(screen->pendingChoices().preparedHand().selection().cardIds, Ids{"h1"});
  ASSERT_TRUE(dock->press("Pass")) << ::testing::PrintToString(dock->labels());
  // Passing must empty the strip first; otherwise h1 could stay there or travel along with the
  // pass.
  EXPECT_TRUE(screen->pendingChoices().preparedHand().selection().cardIds.empty());
  // The choice is passed with nothing of the strip in it.
  ASSERT_EQ(session.submitted.size(), 1u);
  for (const auto& [key, value] : session.submitted[0].selectedTargets) EXPECT_NE(value, "h1") << key;
}

TEST_F(ChoiceDockTest, ValidateOrderFirstOrdersTheCardsThatStayThenSendsThemToTheBottom) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, "a");
  // Up to two of three revealed cards may be taken, and the bottom of the deck is the one place
  // for the rest. The test takes one, so two remain to be ordered.
  choice.maxSelections = 2;
  choice.selectionKeys = {"a", "b"};
  choice.deckPlacementOptions = {"bottom"};
  choice.targets = {sceneTarget("r1"), sceneTarget("r2"), sceneTarget("r3")};
  auto effect = test::scenePendingEffect("p1", "me", sceneCard("me-leader", "TW01-001"), "leader");
  effect.revealedCards = {sceneCard("r1", "TW01-010"), sceneCard("r2", "TW01-010"), sceneCard("r3", "TW01-010")};
  session.currentSnapshot->view.pendingEffectChoices = {choice};
  session.currentSnapshot->view.pendingEffects = {effect};
  openOwn();
  auto& packets = screen->pendingChoices().deckPackets();
  // Picks r2 but sends nothing yet, because the cards left over still need an order.
  packets.beginOrderWithSelection("r2");
  EXPECT_TRUE(session.submitted.empty());

  ASSERT_TRUE(dock->press("Validate order")) << ::testing::PrintToString(dock->labels());
  EXPECT_TRUE(session.submitted.empty());
  // The first press only opens the ordering of r1 and r3, in the order they were revealed.
  ASSERT_TRUE(screen->choicePresentation().deckPacketOrdering);
  EXPECT_EQ(screen->choicePresentation().deckPacketDisplayOrder, (Ids{"r1", "r3"}));
  packets.changeOrder({"r3", "r1"});

  ASSERT_TRUE(dock->press("Validate order")) << ::testing::PrintToString(dock->labels());
  ASSERT_EQ(session.submitted.size(), 1u);
  // The pick sits under the first selection key, a, and b is absent because no second card was
  // taken. The leftovers travel as one comma-separated value in the changed order, r3 before r1.
  EXPECT_EQ(session.submitted[0].selectedTargets,
            (Targets{{"a", "r2"}, {"bottomOrder", "r3,r1"}, {"deckPlacement", "bottom"}}));
}

TEST_F(ChoiceDockTest, TopAndBottomPlaceADeckOrderStep) {
  struct Case {
    const char* label;
    const char* placement;
  };
  for (const Case c : {Case{"Top", "top"}, Case{"Bottom", "bottom"}}) {
    auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::deckTop, "deckOrder");
    choice.deckPlacementOptions = {"top", "bottom"};
    choice.targets = {sceneTarget("d1"), sceneTarget("d2")};
    auto effect = test::scenePendingEffect("p1", "me", sceneCard("me-leader", "TW01-001"), "leader");
    effect.revealedCards = {sceneCard("d1", "TW01-010"), sceneCard("d2", "TW01-010")};
    // Marks the picking as done, which leaves only the order and the placement to answer.
    effect.revealedChoiceResolved = true;
    session.submitted.clear();
    // Each pass starts from a new snapshot with no submissions, so the second label is not judged
    // by what the first one sent.
    session.currentSnapshot = test::sceneSnapshot();
    session.currentSnapshot->view.pendingEffectChoices = {choice};
    session.currentSnapshot->view.pendingEffects = {effect};
    openOwn();
    // Reversing d1 and d2 shows that the submitted order is the player's and not the one in which
    // the cards were revealed.
    screen->pendingChoices().deckPackets().changeOrder({"d2", "d1"});
    ASSERT_TRUE(dock->press(c.label)) << c.label << ::testing::PrintToString(dock->labels());
    ASSERT_EQ(session.submitted.size(), 1u) << c.label;
    EXPECT_EQ(session.submitted[0].selectedTargets, (Targets{{"deckOrder", "d2,d1"}, {"deckPlacement", c.placement}}))
        << c.label;
  }
}

TEST_F(ChoiceDockTest, PassEffectDeclinesTheWholeGroupOfOptionalEndOfTurnEffects) {
  openOwn();
  // The effects arrive after the screen is open, as they would at the end of a turn.
  answer([](auto& snapshot) {
    snapshot.view.pendingEffects = {trigger("e1", "c1", engine::AbilityWindow::endOfTurn),
                                    trigger("e2", "c2", engine::AbilityWindow::endOfTurn)};
    snapshot.legalActions = {sceneHint(GameActionType::resolvePendingEffect, "c1"),
                             sceneHint(GameActionType::resolvePendingEffect, "c2"),
                             sceneHint(GameActionType::declinePendingEffect)};
  });
  // There are three legal actions but a single button: the resolve hints get none in the dock.
  EXPECT_EQ(dock->labels(), std::vector<std::string>{"Pass Effect"});
  ASSERT_TRUE(dock->press("Pass Effect"));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::declinePendingEffect);
  // One action with this marker declines both effects, so no second submission follows for e2.
  EXPECT_EQ(session.submitted[0].selectedTargets, (Targets{{"__declineSimultaneousGroup", "true"}}));
  EXPECT_TRUE(session.submitted[0].activate);
}

}  // namespace game_scene_screen_choice_dock_test
}  // namespace zelk::online::game_scene
