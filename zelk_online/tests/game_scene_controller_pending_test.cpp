/*
 * Opens pending effect choices on a controller and checks which action each click, submit or pass
 * hands to a fake session. A test calls the fixture's open with a choice, acts on the controller,
 * then reads session.submitted, last() and error(). Picks are held in the controller until they
 * are submitted, when they are paired with the choice's selection keys in the order they were
 * made. Opening a choice again filters or empties those held picks, so the order of open calls
 * within a test matters. A refused act is recognised by its error text or by a submission count
 * that has not moved.
 */
#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace game_scene_controller_pending_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneTarget;

// Three targets against a limit of two, so the limit is reached while a card is still free. It
// sets no deckPlacementOptions, unlike revealedChoice, and its last pick submits the answer.
engine::PendingEffectChoiceView multiFieldChoice(std::int64_t maxSelections = 2) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field, "target1");
  choice.selectionKeys = {"target1", "target2"};
  choice.maxSelections = maxSelections;
  choice.targets = {sceneTarget("o1", "them"), sceneTarget("o2", "them"), sceneTarget("c1")};
  return choice;
}

// isLeader keeps its default here, so the reference stands for a Character even when the id is a
// Leader's. The refused click on them-leader depends on that.
SceneSelectableRef boardCard(const std::string& id, bool own = false) {
  return {.kind = SceneSelectableKind::card,
          .zone = own ? SceneSelectableZone::ownBoard : SceneSelectableZone::opponentBoard,
          .instanceId = id};
}

using ControllerPendingChoiceTest = test::SceneChoiceTest;

// Two revealed cards to pick with placement buttons: reaching the limit does not submit.
engine::PendingEffectChoiceView revealedChoice() {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, "pick1");
  choice.selectionKeys = {"pick1", "pick2"};
  choice.maxSelections = 2;
  choice.deckPlacementOptions = {"top", "bottom"};
  choice.targets = {sceneTarget("r1"), sceneTarget("r2"), sceneTarget("r3")};
  return choice;
}

SceneSelectableRef revealed(const std::string& id) {
  return {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::revealed, .instanceId = id};
}

TEST_F(ControllerPendingChoiceTest, PicksOfAMultiChoiceToggleAndStopAtTheLimit) {
  open(revealedChoice());
  EXPECT_TRUE(controller->handlePrimarySelection(revealed("r1")));
  // The second click on r1 takes the pick back and still returns true: the result says the click
  // was handled, not that a card was added.
  EXPECT_TRUE(controller->handlePrimarySelection(revealed("r1")));
  EXPECT_TRUE(controller->pendingChoiceSelectionIds().empty());
  controller->handlePrimarySelection(revealed("r3"));
  controller->handlePrimarySelection(revealed("r1"));
  // r3 and r1 already fill the limit of two, so r2 is refused with an error. It does not push out
  // the oldest pick.
  controller->handlePrimarySelection(revealed("r2"));
  EXPECT_EQ(error(), "Choose up to 2 targets.");
  EXPECT_EQ(controller->pendingChoiceSelectionIds(), (Ids{"r3", "r1"}));
  EXPECT_TRUE(session.submitted.empty());
  controller->resolvePendingSelection();
  ASSERT_EQ(session.submitted.size(), 1u);
  // Keys follow pick order, not target order: r3 was clicked first and takes pick1, although r1
  // comes first in the targets.
  EXPECT_EQ(last().selectedTargets, (Targets{{"pick1", "r3"}, {"pick2", "r1"}}));
  EXPECT_TRUE(controller->pendingChoiceSelectionIds().empty());
}

TEST_F(ControllerPendingChoiceTest, AMultiFieldChoiceIsSubmittedOnceItsLastPickIsMade) {
  open(multiFieldChoice(2));
  // o2 is clicked before o1 so that the answer below can show that target1 goes to the first click
  // rather than to the first target.
  controller->handlePrimarySelection(boardCard("o2"));
  EXPECT_EQ(controller->pendingFieldSelectionIds(), Ids{"o2"});
  EXPECT_TRUE(session.submitted.empty());
  // The second of two picks completes the answer, so it goes out without a call to
  // resolvePendingSelection.
  controller->handlePrimarySelection(boardCard("o1"));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().type, GameActionType::resolvePendingEffect);
  EXPECT_EQ(last().selectedTargets, (Targets{{"target1", "o2"}, {"target2", "o1"}}));
  EXPECT_TRUE(controller->pendingChoiceSelectionIds().empty());
}

TEST_F(ControllerPendingChoiceTest, ARebuildKeepsTheStillValidPicksAndAnotherEffectEmptiesThem) {
  open(revealedChoice());
  controller->handlePrimarySelection(revealed("r2"));
  controller->handlePrimarySelection(revealed("r1"));
  auto fewer = revealedChoice();
  // The effect id stays p1 and only r2 disappears. The held picks r2, r1 therefore shrink to r1
  // instead of being emptied.
  fewer.targets = {sceneTarget("r1"), sceneTarget("r3")};
  open(fewer);
  EXPECT_EQ(controller->pendingChoiceSelectionIds(), Ids{"r1"});
  auto other = fewer;
  // Only the effect id differs, and r1 is still a target. That the pick is dropped shows that held
  // picks belong to one pending effect.
  other.pendingEffectId = "p2";
  open(other);
  EXPECT_TRUE(controller->pendingChoiceSelectionIds().empty());
}

TEST_F(ControllerPendingChoiceTest, ASinglePickAnswersAtOnceAndAClickOutsideTheChoiceIsRefused) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  choice.targets = {sceneTarget("o1", "them"), sceneTarget("them-leader", "them", {}, true)};
  open(choice);
  // The click returns true although it is refused: an open choice takes it, so it does not go on
  // to select the hand card.
  EXPECT_TRUE(controller->handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::hand, .instanceId = "h1"}));
  EXPECT_EQ(error(), "This card is not a valid target for this effect.");
  // A Leader is told apart from a Character with the same id.
  controller->handlePrimarySelection(boardCard("them-leader"));
  EXPECT_TRUE(session.submitted.empty());
  controller->handlePrimarySelection(boardCard("o1"));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"target", "o1"}}));
  EXPECT_TRUE(last().activate);
}

TEST_F(ControllerPendingChoiceTest, SubmittingASelectionChecksItFirst) {
  open(multiFieldChoice(2));
  // The choice asks for at least one target, so an empty list is refused here; declining goes
  // through passPendingSelection instead.
  controller->resolvePendingSelectionWithIds({});
  EXPECT_EQ(error(), "Choose a target or pass.");
  // Three ids for a limit of two, with o1 repeated. If repeats were silently merged, o1 and o2
  // would fit, so the error also shows that the list is not reduced to a valid one.
  controller->resolvePendingSelectionWithIds({"o1", "o1", "o2"});
  EXPECT_EQ(error(), "Choose targets compatible with this effect.");
  // One id is enough because two is a maximum, so target2 is simply absent from the answer. The
  // placement travels beside the picks as an entry of its own.
  controller->resolvePendingSelectionWithIds({"o2"}, {}, {.deckPlacement = "bottom"});
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"target1", "o2"}, {"deckPlacement", "bottom"}}));

  auto don = test::sceneChoice("p1", PendingEffectChoiceZone::donActive, "costDon");
  don.minSelections = don.maxSelections = 2;
  // The targets are listed from right to left on purpose, so that neither their order nor the
  // order of the ids passed in could give the expected result by chance.
  don.targets = {sceneTarget("me:don:3"), sceneTarget("me:don:2"), sceneTarget("me:don:1")};
  open(don);
  controller->resolvePendingSelectionWithIds({});
  EXPECT_EQ(error(), "Choose a DON!! card or pass.");
  // The DON!! sent are the leftmost of the lane, not the ids handed over.
  controller->resolvePendingSelectionWithIds({"me:don:3", "me:don:2"});
  // Two ids were handed over, so two DON!! are sent: 1 and 2, not 3 and 2. They go into
  // selectedDonIds, not into selectedTargets.
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:1", "me:don:2"}));
}

TEST_F(ControllerPendingChoiceTest, TheEffectModeMustBeOneOffered) {
  // This test has not opened a choice yet, so a well-formed mode id gets the general prompt. With
  // a choice open, the unknown mode c below gets a different text.
  controller->resolvePendingEffectMode("p1:mode:a");
  EXPECT_EQ(error(), "Choose an effect.");
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::effectMode, "mode");
  choice.targets = {sceneTarget("p1:mode:a"), sceneTarget("p1:mode:b")};
  open(choice);
  controller->resolvePendingEffectMode("p1:mode:c");
  EXPECT_EQ(error(), "Choose a valid effect.");
  controller->resolvePendingEffectMode("p1:mode:b");
  EXPECT_EQ(last().selectedTargets, (Targets{{"mode", "p1:mode:b"}}));
}

TEST_F(ControllerPendingChoiceTest, PassDeclinesTheWholeEffectOrAnswersWithNothingAsTheChoiceSays) {
  // Sets only the window. Whether the costs are paid is decided for each case through
  // effect.costsPaid.
  const auto paidAbility = [] {
    engine::AbilityDefinition ability;
    ability.window = engine::AbilityWindow::onPlay;
    return ability;
  };
  // One row of the pass table. The two flags are copied onto the effect before it is opened.
  struct Case {
    const char* name;
    engine::PendingEffectChoiceView choice;
    bool costsPaid;
    bool optionalAbility;
    // Empty means that passing must send nothing. Otherwise it tells declining the whole effect
    // from answering this one choice with no targets.
    std::optional<GameActionType> sent;
    // A Life card whose Trigger was accepted, with this ability key.
    std::optional<std::string> lifeTriggerKey{};
  };
  // Like optionalTrash this is optional with its costs paid, yet passing declines the effect
  // instead of answering with nothing. The two choices differ in zone, key and targets.
  auto activation = test::sceneChoice("p1", PendingEffectChoiceZone::effectMode, "__optionalActivation");
  activation.optional = true;
  activation.targets = {sceneTarget("yes")};
  auto optionalTrash = test::sceneChoice("p1", PendingEffectChoiceZone::trash);
  optionalTrash.optional = true;
  optionalTrash.targets = {sceneTarget("t1")};
  // Used in four rows, so their different results come from the cost flag, the optional flag and
  // the Life Trigger fields, not from the choice.
  auto singleField = test::sceneChoice("p1", PendingEffectChoiceZone::field);
  singleField.targets = {sceneTarget("o1", "them")};
  // Being optional is not enough for passPendingSelection to answer: for this single revealed card
  // it must send nothing.
  auto optionalRevealed = test::sceneChoice("p1", PendingEffectChoiceZone::revealed);
  optionalRevealed.optional = true;
  optionalRevealed.targets = {sceneTarget("r1")};
  auto addLife = test::sceneChoice("p1", PendingEffectChoiceZone::life, "lifeCard");
  addLife.optional = true;
  addLife.label = "Ajouter une Vie a la main";
  addLife.targets = {sceneTarget("l1")};
  // The last row has the same choice and flags as "optional ability, costs unpaid" but expects no
  // action where that row expects a decline. The Life Trigger fields alone make the difference.
  const std::vector<Case> cases{
      {"optional activation", activation, true, false, GameActionType::declinePendingEffect},
      {"optional trash pick", optionalTrash, true, false, GameActionType::resolvePendingEffect},
      {"mandatory single pick", singleField, true, false, std::nullopt},
      {"mandatory multi pick", multiFieldChoice(), true, false, GameActionType::resolvePendingEffect},
      {"optional single revealed card", optionalRevealed, true, false, std::nullopt},
      {"optional Life to hand", addLife, true, false, GameActionType::declinePendingEffect},
      {"optional ability, costs unpaid", singleField, false, true, GameActionType::declinePendingEffect},
      {"optional ability, costs paid", optionalTrash, true, true, GameActionType::resolvePendingEffect},
      {"Life Trigger's optional main effect", singleField, true, true, GameActionType::declinePendingEffect,
       "tw01-020-trigger-main"},
      {"Life Trigger's mandatory step", singleField, false, true, std::nullopt, "tw01-020-trigger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new effect is built on each turn, so Life Trigger fields set for one row cannot leak into
    // the next.
    auto effect = effectFor(c.choice, paidAbility());
    effect.costsPaid = c.costsPaid;
    effect.ability.optional = c.optionalAbility;
    if (c.lifeTriggerKey) {
      effect.sourceZone = "life";
      effect.triggerAccepted = true;
      // Replaces the onPlay window set by paidAbility; the zone, the accepted flag, the window and
      // the key together describe the Life Trigger case.
      effect.ability.window = engine::AbilityWindow::trigger;
      effect.ability.key = *c.lifeTriggerKey;
    }
    open(c.choice, effect);
    // One session serves the whole loop and its list keeps growing, so each row is measured
    // against the count just before its pass.
    const auto before = session.submitted.size();
    controller->passPendingSelection();
    if (!c.sent) {
      EXPECT_EQ(session.submitted.size(), before);
      continue;
    }
    // Must be fatal: without a new submission, last() would describe an earlier row or have
    // nothing to return.
    ASSERT_EQ(session.submitted.size(), before + 1);
    EXPECT_EQ(last().type, *c.sent);
    // Both kinds of pass carry no targets, so the action type is what tells them apart.
    EXPECT_TRUE(last().selectedTargets.empty());
  }
}

TEST_F(ControllerPendingChoiceTest, ASecondaryTapTrashesAtOnceOnlyWhenNoLaterStepCountsTheTrashedCards) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::hand, "trash");
  choice.selectionKeys = {"trash"};
  choice.intent = engine::PendingEffectChoiceIntent::handTrashEffect;
  choice.targets = {sceneTarget("h1"), sceneTarget("h2")};
  engine::AbilityDefinition ability;
  // The effect uses the same selection key as the choice, and nothing follows it. A secondary
  // click can therefore send h2 alone at once.
  ability.effects = {engine::EffectDefinitionFields{.type = engine::EffectType::trashFromHand, .selectionKey = "trash"}};
  open(choice, effectFor(choice, ability));
  EXPECT_TRUE(controller->directHandTrashAllowed(choice));
  EXPECT_TRUE(controller->handleSecondarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::hand, .instanceId = "h2"}));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"trash", "h2"}}));

  engine::EffectDefinition counted(engine::EffectDefinitionFields{.type = engine::EffectType::drawCards});
  counted.resolutionStep = 1;
  // The condition names the key "trash", so this later step depends on how many cards were trashed
  // under it. That is what turns the direct trash off below.
  counted.conditions = {engine::AbilityCondition{.value = "__trashCount:trash"}};
  ability.effects = {ability.effects[0], counted};
  open(choice, effectFor(choice, ability));
  EXPECT_FALSE(controller->directHandTrashAllowed(choice));

  // Unlike deckPlacement, these two options add no entry to selectedTargets: h1 is the only one.
  controller->resolvePendingSelectionWithIds({"h1"}, {}, {.directHandTrash = true, .finalizeHandTrash = false});
  EXPECT_EQ(last().selectedTargets, (Targets{{"trash", "h1"}}));
  EXPECT_EQ(controller->handleSecondarySelection(
                {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::hand, .instanceId = "x"}),
            true);
  EXPECT_EQ(error(), "Choose a valid card from your hand.");
}

TEST_F(ControllerPendingChoiceTest, AResolveHintPaysItsRestCostByPosition) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::effectMode, "__instantRevealAck");
  choice.targets = {sceneTarget("ok")};
  engine::AbilityDefinition ability;
  // The ability costs two rested DON!!, which is the number quoted in the error below.
  ability.costs = {engine::CostDefinition{.action = engine::CostAction::rest, .subject = engine::CostSubject::don,
                                          .amount = 2}};
  auto hint = test::sceneHint(GameActionType::resolvePendingEffect, "me-leader");
  open(choice, effectFor(choice, ability),
       {hint, test::sceneHint(GameActionType::giveDon, std::nullopt, "c1")});
  controller->selectDonRange({"me:don:4", "me:don:3", "me:don:1"});
  // submitHint returns an empty id when it refuses. Three DON!! were selected for a cost of two.
  EXPECT_EQ(controller->submitHint(hint), "");
  EXPECT_EQ(error(), "Choose exactly 2 active DON!! cards.");
  // Drops the selection of three, so that the next call is judged by the ids passed to it.
  controller->clearSelection();
  EXPECT_NE(controller->submitHint(hint, {"me:don:3", "me:don:4"}), "");
  EXPECT_EQ(last().selectedDonIds.vector(), (Ids{"me:don:3", "me:don:4"}));
}

}  // namespace game_scene_controller_pending_test
}  // namespace zelk::online::game_scene
