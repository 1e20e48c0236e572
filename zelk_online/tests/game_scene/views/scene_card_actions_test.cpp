/*
 * Checks what happens when a player acts on a card: where an action hint is sent, how an ability's
 * DON!! cost is paid, and what the card dialog shows. Tests put the session into a main phase,
 * take a targeting from the controller's current view model and pass it to the code under test.
 * Results are read from the actions the session received, the handlers called or the dialog's
 * state. A targeting holds the view model of the moment it was made, so a test makes a new one
 * after each change.
 */
#include "game_scene/views/scene_card_actions.h"

#include <gtest/gtest.h>

#include "game_scene/views/scene_card_preview.h"
#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_card_actions_test {

using engine::GameActionType;
using Ids = std::vector<std::string>;

// The own Characters' card "TW01-010" with one ability whose cost rests `restDon` DON!!.
engine::CardDefinition definitionResting(std::int64_t restDon) {
  engine::CardDefinition definition;
  definition.id = "TW01-010";
  engine::AbilityDefinition ability;
  ability.key = "tw01-010-activate";
  ability.window = engine::AbilityWindow::activateMain;
  // Only this cost rests DON!!. The second one, trashing a hand card, is there to show that it
  // does not stop the DON!! from being chosen.
  ability.costs = {engine::CostDefinition{.action = engine::CostAction::rest, .subject = engine::CostSubject::don,
                                          .amount = restDon},
                   engine::CostDefinition{.action = engine::CostAction::trash, .subject = engine::CostSubject::handCard}};
  definition.abilities = {ability};
  return definition;
}

class CardActionsTest : public test::SceneChoiceTest {
 protected:
  // A main phase without a choice: the own hand holds h1, which may be played.
  void mainPhase(std::vector<engine::GameActionHint> hints, int restedDon = 0) {
    // Works on a copy of the current snapshot with four DON!! in the cost area, of which restedDon
    // are rested. The pending choices and effects are emptied, since the fixture's snapshot may
    // hold a choice that would take the place of the main phase.
    auto snapshot = test::withSummaries(*session.currentSnapshot,
                                        [&](auto& me) { me.costArea = test::sceneDons("me", 4, restedDon); });
    snapshot.view.pendingEffectChoices = {};
    snapshot.view.pendingEffects = {};
    snapshot.legalActions = std::move(hints);
    // Raised so that the snapshot counts as newer than the one it replaces.
    snapshot.serverActionSequence += 1;
    session.privateHands = SceneHandsByPlayerId{{"me", {test::sceneCard("h1", "TW01-010")}}};
    session.currentSnapshot = snapshot;
    // Comes last, so that whoever is told of the change finds the new hand and the new snapshot
    // together.
    session.changed();
  }

  [[nodiscard]] SceneTableTargeting targeting(std::vector<std::string> localDonOrder = {}) const {
    return SceneTableTargeting({.controller = controller.get(),
                                .viewModel = controller->viewModel(),
                                .localDonOrder = std::move(localDonOrder)});
  }

  // The returned function hands out a pointer to the fixture's member, and null for other ids. A
  // further call overwrites that member, so an earlier lookup would then answer with the new cost
  // as well.
  [[nodiscard]] SceneCardDefinitionLookup lookup(std::int64_t restDon) {
    definition = definitionResting(restDon);
    return [this](const std::string& id) { return id == definition.id ? &definition : nullptr; };
  }

  static engine::GameActionHint abilityHint() {
    auto hint = test::sceneHint(GameActionType::activateAbility, "c1");
    hint.abilityKey = "tw01-010-activate";
    return hint;
  }

  engine::CardDefinition definition{};
};

// The three hints share one action type and differ only in their ability key. Each must call one
// handler and leave the session without a submitted action.
TEST_F(CardActionsTest, TriggeredEffectHintsGoToTheScreenNeverToTheController) {
  mainPhase({});
  for (const std::string key :
       {"__pass-triggered-effects", "__block-after-triggered-effects", "__counter-after-triggered-effects"}) {
    std::vector<std::string> calls;
    const SceneDeferredTriggerHandlers handlers{
        .passDeferredTriggeredEffects = [&] { calls.push_back("pass"); },
        .blockAfterDeferredTriggeredEffects = [&] { calls.push_back("block"); },
        .counterAfterDeferredTriggeredEffects = [&] { calls.push_back("counter"); }};
    auto hint = test::sceneHint(GameActionType::advanceCombat);
    hint.abilityKey = key;
    sceneSubmitHintWithSceneContext(*controller, targeting(), hint, handlers, {});
    EXPECT_EQ(calls.size(), 1u) << key;
  }
  EXPECT_TRUE(session.submitted.empty());
}

TEST_F(CardActionsTest, AnAbilityRestingDonIsPaidWithTheArrangedActiveDon) {
  mainPhase({abilityHint()});
  const auto definitions = lookup(2);
  // The cost of 2 is met by the two ids in the arranged order, 3 before 1, and not by the order of
  // the cost area.
  sceneSubmitHintWithSceneContext(*controller, targeting({"me:don:3", "me:don:1"}), abilityHint(), {}, definitions);
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last(), (engine::GameAction{.type = GameActionType::activateAbility,
                                        .playerId = "me",
                                        .cardInstanceId = "c1",
                                        .targetIsLeader = false,
                                        .abilityKey = "tw01-010-activate",
                                        .selectedDonIds = {"me:don:3", "me:don:1"},
                                        .selectedTargets = {},
                                        .activate = true}));
}

// With three of four DON!! rested, one is active. A cost of 2 is too high and a cost of 0 leaves
// nothing to pay, so both return false. The final call with a cost of 1 succeeds, which shows that
// the two refusals before it come from the card and the ability key.
TEST_F(CardActionsTest, AShortOrMissingDonCostLeavesTheHintToSubmitHint) {
  mainPhase({abilityHint()}, 3);
  EXPECT_FALSE(sceneActivateAbilityWithAutoDonCost(targeting(), abilityHint(), lookup(2)));
  EXPECT_FALSE(sceneActivateAbilityWithAutoDonCost(targeting(), abilityHint(), lookup(0)));
  auto opponentCard = abilityHint();
  opponentCard.cardInstanceId = "o1";
  EXPECT_FALSE(sceneActivateAbilityWithAutoDonCost(targeting(), opponentCard, lookup(1)));
  auto otherAbility = abilityHint();
  otherAbility.abilityKey = "tw01-010-other";
  EXPECT_FALSE(sceneActivateAbilityWithAutoDonCost(targeting(), otherAbility, lookup(1)));
  EXPECT_TRUE(sceneActivateAbilityWithAutoDonCost(targeting(), abilityHint(), lookup(1)));
}

TEST_F(CardActionsTest, TheDialogShowsTheSelectedCardsSelectionActionsOnly) {
  mainPhase({test::sceneHint(GameActionType::playCard, "h1"), test::sceneHint(GameActionType::endTurn)});
  SceneCardPreviewDialogModel dialog;
  SceneSelectedCardActions actions;
  actions.setDialog(&dialog);
  {
    const auto current = targeting();
    actions.setTargeting(&current);
  }
  // Unselected, the card opens with its picture alone.
  EXPECT_TRUE(sceneMobileSelectionActions(targeting(), "h1").empty());
  ASSERT_TRUE(actions.show("h1"));
  EXPECT_FALSE(dialog.hasFooter());

  // Selecting changes the view model, so the targeting is built again before the card is shown.
  ASSERT_TRUE(controller->selectHandCard("h1"));
  {
    const auto current = targeting();
    actions.setTargeting(&current);
  }
  ASSERT_TRUE(actions.show("h1"));
  EXPECT_EQ(dialog.barrierLabel(), "Close card actions");
  EXPECT_EQ(dialog.pageKey(), "game-scene-selected-card-actions");
  EXPECT_EQ(dialog.preview().value("sceneCardId").toString(), "h1");
  // Two actions are legal, but ending the turn does not belong to the selected card and gets no
  // button.
  ASSERT_EQ(actions.buttons().size(), 1u);
  EXPECT_EQ(actions.buttons()[0].kind, SceneActionButtonKind::playSelected);
  EXPECT_TRUE(dialog.hasFooter());

  EXPECT_FALSE(actions.show("nowhere"));
  dialog.close();
  // Once the dialog is unmounted, even a card that could be shown before is refused and the dialog
  // stays closed.
  dialog.setMounted(false);
  EXPECT_FALSE(actions.show("h1"));
  EXPECT_FALSE(dialog.open());
}

TEST_F(CardActionsTest, PreviewDataComesFromHandPreparedAndOwnBoardCards) {
  mainPhase({});
  // A copy, so the added cards do not reach the controller's own model. The leader and c2 come
  // from the fixture, while h9, s1 and p1 are added here.
  SceneViewModel model = *controller->viewModel();
  model.self.hand = model.self.hand.pushBack(SceneHandCard{.hidden = true, .instanceId = "h9", .cardId = "unknown"});
  model.self.stage = SceneBoardCard{.instanceId = "s1", .cardId = "TW01-090", .isStage = true};
  const SceneTableTargeting t({.controller = controller.get(),
                               .viewModel = std::make_shared<const SceneViewModel>(model),
                               .preparedHandCards = {{.instanceId = "p1", .cardId = "TW01-020"}}});
  for (const std::string id : {"h1", "p1", "me-leader", "c2", "s1"}) {
    EXPECT_EQ(sceneMobileCardPreviewData(t, id).value("sceneCardId").toString().toStdString(), id);
  }
  // A hidden card has no preview even in the own hand, and neither has a card on the opponent's
  // side; both give an empty map.
  EXPECT_TRUE(sceneMobileCardPreviewData(t, "h9").isEmpty());
  EXPECT_TRUE(sceneMobileCardPreviewData(t, "o1").isEmpty());
}

}  // namespace scene_card_actions_test
}  // namespace zelk::online::game_scene::views
