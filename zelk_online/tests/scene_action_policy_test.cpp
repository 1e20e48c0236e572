/*
 * Checks which buttons or status line SceneActionPolicy offers the viewer for a given game
 * situation. Each test fills a SceneActionContext with legal action hints, combat state, selection
 * or a pending choice, calls presentation() and compares the result. A context is changed step by
 * step within a test, so later expectations build on the fields set before them. Labels are
 * checked for what the player reads, ids for what identifies a button, and both in display order.
 */
#include "game_scene/scene_action_policy.h"

#include <gtest/gtest.h>

#include "game_scene/scene_text.h"
#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace scene_action_policy_test {

using engine::CombatStep;
using engine::GameActionHint;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::sceneHint;
using test::sceneTarget;

// Keeps the button order, so comparing with a list checks the order as well as the texts.
std::vector<std::string> labels(const SceneActionPresentation& presentation) {
  std::vector<std::string> result;
  for (const auto& button : presentation.buttons) result.push_back(button.label);
  return result;
}

std::vector<std::string> ids(const SceneActionPresentation& presentation) {
  std::vector<std::string> result;
  for (const auto& button : presentation.buttons) result.push_back(button.id);
  return result;
}

// By default "me" attacks, which makes the viewer the waiting side; passing "them" swaps the roles
// and makes the viewer the defender.
engine::CombatState combatAt(CombatStep step, const std::string& attacker = "me") {
  return engine::CombatState{.attackerPlayerId = attacker,
                             .defenderPlayerId = attacker == "me" ? "them" : "me",
                             .attackerInstanceId = "a1",
                             .targetInstanceId = "t1",
                             .step = step};
}

// A hint with the label the engine would send. The policy may hide, replace or reuse that text, so
// the tests have to control it.
GameActionHint labelled(GameActionType type, std::string label, std::optional<std::int64_t> amount = std::nullopt) {
  auto hint = sceneHint(type);
  hint.label = std::move(label);
  hint.amount = amount;
  return hint;
}

SceneActionContext context() { return SceneActionContext{.viewerPlayerId = "me"}; }

TEST(SceneActionPolicyTest, TheAttackerWaitsForTheDefenderUnlessSomethingIsSelected) {
  // With nothing legal, selected or pending, the result equals a default presentation: no buttons
  // and no status.
  EXPECT_EQ(SceneActionPolicy::presentation(context()), SceneActionPresentation{});
  auto waiting = context();
  for (const auto step : {CombatStep::block, CombatStep::counter}) {
    waiting.combat = combatAt(step);
    const auto presentation = SceneActionPolicy::presentation(waiting);
    EXPECT_TRUE(presentation.buttons.empty());
    ASSERT_TRUE(presentation.status);
    EXPECT_EQ(presentation.status->message, "Waiting for the opponent.");
  }
  // The attack step is still the attacker's own, so no waiting message appears.
  waiting.combat = combatAt(CombatStep::attack);
  EXPECT_FALSE(SceneActionPolicy::presentation(waiting).status);
  waiting.combat = combatAt(CombatStep::block);
  // A selected DON replaces the waiting message, even during the block step. The matching giveDon
  // hint produces no button either, so the presentation is empty.
  waiting.selection.selectedDonIds = {"me:don:1"};
  waiting.legalActions = {sceneHint(GameActionType::giveDon, std::nullopt, "c1")};
  const auto withDon = SceneActionPolicy::presentation(waiting);
  EXPECT_TRUE(withDon.buttons.empty());
  EXPECT_FALSE(withDon.status);
}

TEST(SceneActionPolicyTest, FlowButtonsHideTheDrawTheEngineSkips) {
  auto flow = context();
  // Of the three advancePhase hints only "Draw 1" survives. "Draw" has amount 0, but "Skip draw"
  // has amount 1 just like the one that stays, so the amount alone does not decide. The playCard
  // hint is left out as well, since its card is not selected.
  flow.legalActions = {labelled(GameActionType::advancePhase, "Draw", 0),
                       labelled(GameActionType::advancePhase, "Skip draw", 1),
                       labelled(GameActionType::advancePhase, "Draw 1", 1),
                       labelled(GameActionType::endTurn, "End Turn"),
                       sceneHint(GameActionType::playCard, "h1")};
  const auto presentation = SceneActionPolicy::presentation(flow);
  EXPECT_EQ(labels(presentation), (std::vector<std::string>{"Draw 1", "End Turn"}));
  // The id joins the action type and the engine's label, which keeps several hints of one type
  // apart; dockKey() puts a prefix before it.
  EXPECT_EQ(ids(presentation), (std::vector<std::string>{"advancePhase--Draw 1", "endTurn--End Turn"}));
  EXPECT_EQ(presentation.buttons[0].dockKey(), "game-scene-action-advancePhase--Draw 1");

  // A prepared counter adds its own button ahead of the flow buttons, with the total in its label.
  flow.preparedCounterTotal = 2000;
  EXPECT_EQ(labels(SceneActionPolicy::presentation(flow)),
            (std::vector<std::string>{"Counter +2000", "Draw 1", "End Turn"}));
}

TEST(SceneActionPolicyTest, TheDefenderBlocksOrPassesTheBlocker) {
  auto defending = context();
  defending.combat = combatAt(CombatStep::block, "them");
  // Blocking is offered without any legal action. The advanceCombat hint then adds a second
  // button, shown as "Counter" rather than with the engine's "No block".
  EXPECT_EQ(ids(SceneActionPolicy::presentation(defending)), std::vector<std::string>{"blocker-choice"});
  defending.legalActions = {labelled(GameActionType::advanceCombat, "No block")};
  EXPECT_EQ(labels(SceneActionPolicy::presentation(defending)), (std::vector<std::string>{"Block", "Counter"}));
  // While a blocker is being chosen, the same hint becomes "Pass Blocker" and the "Block" button
  // goes away. Without the hint, nothing is left to press.
  defending.choosingBlocker = true;
  EXPECT_EQ(labels(SceneActionPolicy::presentation(defending)), std::vector<std::string>{"Pass Blocker"});
  defending.legalActions = {};
  EXPECT_TRUE(SceneActionPolicy::presentation(defending).buttons.empty());
}

TEST(SceneActionPolicyTest, TheTriggerStepOffersActivatingThenAddingToHand) {
  auto trigger = context();
  trigger.combat = combatAt(CombatStep::trigger, "them");
  trigger.legalActions = {labelled(GameActionType::resolvePendingEffect, "Activer Trigger"),
                          labelled(GameActionType::declinePendingEffect, "Ajouter a la main")};
  const auto presentation = SceneActionPolicy::presentation(trigger);
  // The engine's French labels are shown in English, but the id below keeps the raw label, so a
  // change of display text does not alter it.
  EXPECT_EQ(labels(presentation), (std::vector<std::string>{"Activate Trigger", "Add to hand"}));
  EXPECT_EQ(presentation.buttons[1].id, "declinePendingEffect--Ajouter a la main");
  // Without the decline hint the open choice decides.
  trigger.legalActions = {labelled(GameActionType::resolvePendingEffect, "Activer Trigger")};
  trigger.pendingChoice = test::sceneChoice("p1", PendingEffectChoiceZone::deckTop);
  EXPECT_TRUE(SceneActionPolicy::presentation(trigger).buttons.empty());
}

TEST(SceneActionPolicyTest, SelectionButtonsFollowTheSelectedCardsHints) {
  auto selected = context();
  selected.legalActions = {sceneHint(GameActionType::playCard, "h1"), sceneHint(GameActionType::activateCounter, "h1"),
                           sceneHint(GameActionType::declareAttack, "c1", "them-leader", true),
                           labelled(GameActionType::activateAbility, "Reposer le Leader")};
  // labelled() sets no card, so the ability hint at index 3 is tied to c1 by hand. Without this it
  // would not match the board selection below.
  selected.legalActions[3].cardInstanceId = "c1";
  selected.legalActions[3].abilityKey = "tw01-010-main";
  selected.preparedCounterTotal = 1000;
  selected.selection.selectedHandInstanceId = "h1";
  EXPECT_EQ(labels(SceneActionPolicy::presentation(selected)),
            (std::vector<std::string>{"Play", "Counter", "Counter +1000"}));
  // Assigning the whole selection also clears the hand card. The counter total is still 1000, yet
  // the board selection shows no counter button.
  selected.selection = {.selectedOwnBoardInstanceId = "c1"};
  const auto board = SceneActionPolicy::presentation(selected);
  EXPECT_EQ(labels(board), (std::vector<std::string>{"Attack", "Rest Leader"}));
  // An ability's id is made of type, card and ability key, with no label in it.
  EXPECT_EQ(board.buttons[1].id, "activateAbility-c1-tw01-010-main");
  EXPECT_EQ(board.buttons[1].family, SceneActionFamily::selection);
}

TEST(SceneActionPolicyTest, EffectModesSkipTheDirectOnesAndTheOptionalNoReplacement) {
  auto modes = context();
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::effectMode, "mode");
  choice.targets = {sceneTarget("p1:mode:ko"), sceneTarget("__koReplacement:none"), sceneTarget("p1:mode:draw"),
                    sceneTarget("p1:mode:keep")};
  // The labels are edited in a copy, from which a new immutable list is then built.
  auto targets = choice.targets.vector();
  targets[0].label = "Reposer le Leader";
  targets[2].label = "Draw";
  targets[3].label = "  Ne pas   remplacer ";
  choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(targets);
  modes.pendingChoice = choice;
  EXPECT_EQ(ids(SceneActionPolicy::presentation(modes)),
            (std::vector<std::string>{"effect-mode-p1:mode:ko", "effect-mode-__koReplacement:none",
                                      "effect-mode-p1:mode:draw", "effect-mode-p1:mode:keep"}));
  // While the choice is mandatory all four modes are offered. Once it is optional, "Pass" takes
  // over from both ways of declining: the target with the id __koReplacement:none and the one
  // labelled "Ne pas remplacer", recognised despite its extra spaces. The draw mode goes because
  // it is listed as direct, which leaves one mode and "Pass".
  modes.pendingChoice->optional = true;
  modes.directEffectModeIds = {"p1:mode:draw"};
  const auto optional = SceneActionPolicy::presentation(modes);
  EXPECT_EQ(labels(optional), (std::vector<std::string>{"Rest Leader", "Pass"}));
  EXPECT_EQ(optional.buttons[0].effectModeId, "p1:mode:ko");
}

TEST(SceneActionPolicyTest, PendingChoiceButtonsByZone) {
  struct Case {
    const char* name;
    engine::PendingEffectChoiceView choice;
    std::int64_t selected;
    std::vector<std::string> expected;
  };
  // Starts from the fixture's choice and replaces only the optional flag and the targets; other
  // fields, such as selection limits, are set afterwards where a case needs them.
  const auto make = [](PendingEffectChoiceZone zone, bool optional, std::vector<std::string> targets = {"x1"}) {
    auto choice = test::sceneChoice("p1", zone);
    choice.optional = optional;
    std::vector<engine::PendingEffectTargetView> views;
    for (const auto& id : targets) views.push_back(sceneTarget(id));
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(views);
    return choice;
  };
  auto life = make(PendingEffectChoiceZone::life, true);
  life.label = "Play this Life card?";
  // An optional choice of exactly two out of three. With none picked it can be passed, with one
  // picked there is no button, and with two it can be confirmed.
  auto stagedMinus = make(PendingEffectChoiceZone::donMinus, true, {"me:don:1", "me:don:2", "me:don:3"});
  stagedMinus.minSelections = stagedMinus.maxSelections = 2;
  // Progressive and mandatory: it can be finished with nothing picked, and has no "Pass".
  auto variableMinus = make(PendingEffectChoiceZone::donMinus, false, {"me:don:1"});
  variableMinus.progressive = true;
  // One to two cards may be picked, so the confirm button is already there after the first.
  auto handCost = make(PendingEffectChoiceZone::hand, false, {"h1", "h2", "h3"});
  handCost.selectionKeys = {"costHandCard1", "costHandCard2"};
  handCost.minSelections = 1;
  handCost.maxSelections = 2;
  // Same limits and targets as the hand cost; only the selection keys and the intent differ, and
  // they turn "Pay cost" into "Discard".
  auto trashEffect = handCost;
  trashEffect.selectionKeys = {"trash1", "trash2"};
  trashEffect.intent = engine::PendingEffectChoiceIntent::handTrashEffect;
  // Being optional does not always bring a "Pass" button: the draw count shows only "Draw", and
  // the deck order shows nothing at all.
  const std::vector<Case> cases{
      {"deck top", make(PendingEffectChoiceZone::deckTop, true), 0, {"Play", "Pass"}},
      {"Life play", life, 0, {"Play", "Pass"}},
      {"deck search", make(PendingEffectChoiceZone::deckSearch, false), 0, {}},
      {"DON!! deck", make(PendingEffectChoiceZone::donDeck, true), 0, {"Add DON", "Pass"}},
      {"draw count", make(PendingEffectChoiceZone::deckDraw, true), 0, {"Draw"}},
      {"look count", make(PendingEffectChoiceZone::deckLook, false), 0, {"Look"}},
      {"deck order", make(PendingEffectChoiceZone::deckOrder, true), 0, {}},
      {"staged DON!! minus, nothing picked", stagedMinus, 0, {"Pass"}},
      {"staged DON!! minus, one picked", stagedMinus, 1, {}},
      {"staged DON!! minus, both picked", stagedMinus, 2, {"Return DON"}},
      {"variable DON!! minus", variableMinus, 0, {"Finish DON"}},
      {"single field pick", make(PendingEffectChoiceZone::field, true), 0, {"Pass"}},
      {"hand cost, one of two", handCost, 1, {"Pay cost"}},
      {"hand trash, one of two", trashEffect, 1, {"Discard"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pending = context();
    pending.pendingChoice = c.choice;
    pending.pendingSelectionCount = c.selected;
    // Picks the first targets so that the ids agree with the count. A case must therefore have at
    // least as many targets as its selected number.
    for (std::int64_t i = 0; i < c.selected; ++i) pending.pendingSelectionIds.push_back(c.choice.targets[i].instanceId);
    EXPECT_EQ(labels(SceneActionPolicy::presentation(pending)), c.expected);
  }
}

TEST(SceneActionPolicyTest, AnExactRestCostIsPaidFromItsHint) {
  auto rest = context();
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  choice.sourceInstanceId = "c1";
  choice.abilityKey = "tw01-010-main";
  // Exactly two are required and exactly two targets exist, so there is nothing to pick and a
  // single button pays the cost.
  choice.minSelections = choice.maxSelections = 2;
  choice.targets = {sceneTarget("me:don:1"), sceneTarget("me:don:2")};
  rest.pendingChoice = choice;
  auto other = sceneHint(GameActionType::resolvePendingEffect, "c2");
  auto own = sceneHint(GameActionType::resolvePendingEffect, "c1");
  // The hint for another card comes first on purpose. The button must carry the one whose card
  // matches the choice's source, c1, and not simply the first of the right type.
  rest.legalActions = {other, own};
  const auto presentation = SceneActionPolicy::presentation(rest);
  ASSERT_EQ(labels(presentation), std::vector<std::string>{"Rest 2 DON"});
  EXPECT_EQ(presentation.buttons[0].hint, own);
  EXPECT_EQ(presentation.buttons[0].family, SceneActionFamily::pendingChoice);
  EXPECT_EQ(SceneText::restDon(1), "Rest 1 DON");
}

}  // namespace scene_action_policy_test
}  // namespace zelk::online::game_scene
