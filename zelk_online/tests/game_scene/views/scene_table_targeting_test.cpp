/*
 * Asks SceneTableTargeting which cards, DON!! and Life slots a pending choice offers, and which
 * choice and actions the dock may show. A test opens a choice on the controller, then calls
 * targeting(), which takes the controller's scene at that moment or an edited copy made with
 * sceneWith. Ids are vectors here, so the comparisons check order as well as content. Ordinals and
 * DON!! order come from functions that are called directly, without a targeting object.
 */
#include "game_scene/views/scene_table_targeting.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_table_targeting_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using test::sceneTarget;

SceneSelectableRef opponentCard(const std::string& id) {
  return {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::opponentBoard, .instanceId = id};
}

class TableTargetingTest : public test::SceneChoiceTest {
 protected:
  // Fills in what the test left out: the controller in each case, and its current scene unless one
  // was given. The scene is fixed at this call, so a choice opened later needs a new targeting.
  // The controller is passed as a plain pointer and must outlive the result.
  [[nodiscard]] SceneTableTargeting targeting(SceneTableTargetingInput input = {}) const {
    input.controller = controller.get();
    if (!input.viewModel) input.viewModel = controller->viewModel();
    return SceneTableTargeting(std::move(input));
  }

  // A hand-built scene of the fixture's sides, with the given Life on both.
  [[nodiscard]] std::shared_ptr<const SceneViewModel> sceneWith(
      const std::function<void(SceneViewModel&)>& edit) const {
    // Edits a copy, so the controller keeps its own scene. The edit may touch any part of it; the
    // tests below also set combat and the cost area this way.
    SceneViewModel model = *controller->viewModel();
    edit(model);
    return std::make_shared<const SceneViewModel>(std::move(model));
  }
};

TEST_F(TableTargetingTest, AMultiFieldChoiceKeepsItsPicksAndDropsRefusedTargets) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::field, "first");
  // There are two keys and two picks, but both o1 and o2 answer only "first". Once o1 is picked
  // that key is taken, so o2 drops out, while o1 itself stays in the list and c1 can still answer
  // "second".
  choice.selectionKeys = {"first", "second"};
  choice.maxSelections = 2;
  choice.targets = {sceneTarget("o1", "them", {"first"}), sceneTarget("o2", "them", {"first"}),
                    sceneTarget("c1", "me", {"second"})};
  open(choice);
  EXPECT_EQ(targeting().pendingTargetableIds(PendingEffectChoiceZone::field), (Ids{"o1", "o2", "c1"}));
  // The pick goes through the controller, which remembers it; the targeting built afterwards reads
  // it from there.
  ASSERT_TRUE(controller->handlePrimarySelection(opponentCard("o1")));
  ASSERT_EQ(controller->pendingFieldSelectionIds(), Ids{"o1"});
  // o2 could only answer the key o1 already holds.
  EXPECT_EQ(targeting().pendingTargetableIds(PendingEffectChoiceZone::field), (Ids{"o1", "c1"}));
  EXPECT_TRUE(targeting().pendingTargetableIds(PendingEffectChoiceZone::trash).empty());
}

TEST_F(TableTargetingTest, TheRestDonThenPowerChoiceOffersNothingUntilStarted) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::fieldOrDon, "givePowerPerRestedDonToLeaderOrType");
  choice.targets = {sceneTarget("me-leader", "me", {}, true), sceneTarget("c1")};
  // An optional one waits for the player to start it.
  choice.optional = true;
  open(choice);
  ASSERT_FALSE(controller->pendingRestDonThenPowerEngaged());
  EXPECT_TRUE(targeting().pendingTargetableIds(PendingEffectChoiceZone::fieldOrDon).empty());
  // The same targets are opened again with only this flag changed. A mandatory choice is engaged
  // as soon as it opens, so its targets are offered at once.
  choice.optional = false;
  open(choice);
  ASSERT_TRUE(controller->pendingRestDonThenPowerEngaged());
  EXPECT_EQ(targeting().pendingTargetableIds(PendingEffectChoiceZone::fieldOrDon), (Ids{"me-leader", "c1"}));
}

// The result is a list by slot, where an empty id marks a slot that cannot be chosen. Targets
// without an index fill the slots in order, and a pending trigger slot takes the first place and
// moves the others back by one.
TEST_F(TableTargetingTest, LifeSlotsFollowZoneIndexesAndThePendingTriggerSlot) {
  auto withIndex = [](const std::string& id, std::optional<std::int64_t> index, const std::string& owner = "me") {
    auto target = sceneTarget(id, owner);
    target.zoneIndex = index;
    return target;
  };
  struct Case {
    std::vector<engine::PendingEffectTargetView> targets;
    bool triggerSlot;
    Ids expected;
  };
  // With three Life cards and a trigger slot, l1 to l3 move to slots 1 to 3, and l3 falls off the
  // end. The same shift puts l2, at index 2, out of range and leaves its old slot empty. Without
  // indexes the list is not padded, so two targets give two entries. Targets of the other player
  // give an empty list, even with a trigger slot.
  const std::vector<Case> cases{
      {{withIndex("l1", {}), withIndex("l2", {}), withIndex("l3", {})}, true, {"", "l1", "l2"}},
      {{withIndex("l1", {}), withIndex("l2", {})}, false, {"l1", "l2"}},
      {{withIndex("l1", 0), withIndex("l2", 2)}, false, {"l1", "", "l2"}},
      {{withIndex("l1", 0), withIndex("l2", 2)}, true, {"", "l1", ""}},
      {{withIndex("x", 1, "them")}, true, {}},
  };
  for (const auto& c : cases) {
    auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::life);
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(c.targets);
    open(choice);
    // Copied after open, so the edited scene is taken from the one that holds this case's choice.
    auto model = sceneWith([&](SceneViewModel& m) {
      m.self.lifeCount = 3;
      m.self.hasPendingTriggerLifeSlot = c.triggerSlot;
    });
    EXPECT_EQ(targeting({.viewModel = model}).pendingLifeTargetableIds(model->self), c.expected);
  }
}

TEST_F(TableTargetingTest, OrdinalsNumberTwoOrMoreCardsAndSkipDon) {
  const auto& model = *controller->viewModel();
  EXPECT_TRUE(SceneTableTargeting::cardSelectionOrdinals({"c1"}, model).empty());
  // DON!! ids are dropped before counting, so this leaves a single card, and a single card gets no
  // number.
  EXPECT_TRUE(SceneTableTargeting::cardSelectionOrdinals({"c1", "me:don:1"}, model).empty());
  // Numbers start at 0 and follow the order of picking. The DON!! takes no number and the repeated
  // o1 keeps its first one, which makes o1 0 and c2 1.
  const auto ordinals = SceneTableTargeting::cardSelectionOrdinals({"me:don:2", "o1", "c2", "o1"}, model);
  ASSERT_EQ(ordinals.size(), 2u);
  EXPECT_EQ(ordinals.at("o1"), 0);
  EXPECT_EQ(ordinals.at("c2"), 1);
}

TEST_F(TableTargetingTest, ProgressiveDonAttachTargetsFollowTheSideOfTheChosenDon) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach);
  choice.progressive = true;
  choice.validDonIds = {"me:don:1", "them:don:1"};
  choice.targets = {sceneTarget("me-leader", "me", {}, true), sceneTarget("c1"), sceneTarget("them-leader", "them"),
                    sceneTarget("o1", "them")};
  open(choice);
  const auto t = targeting();
  // Chosen DON!! of one side narrow the targets to that side. With DON!! of both sides, or none
  // chosen yet, all four targets stay open.
  EXPECT_EQ(t.pendingDonAttachBoardTargetableIds(&choice, {"them:don:1"}), (Ids{"them-leader", "o1"}));
  EXPECT_EQ(t.pendingDonAttachBoardTargetableIds(&choice, {"me:don:1"}), (Ids{"me-leader", "c1"}));
  EXPECT_EQ(t.pendingDonAttachBoardTargetableIds(&choice, {"me:don:1", "them:don:1"}).size(), 4u);
  EXPECT_EQ(t.pendingDonAttachBoardTargetableIds(&choice, {}).size(), 4u);

  choice.maxSelections = 1;
  EXPECT_EQ(t.explicitDonAttachTargetableDonIds(&choice, {}), (Ids{"me:don:1", "them:don:1"}));
  // At its limit the choice offers no further DON!!.
  EXPECT_TRUE(t.explicitDonAttachTargetableDonIds(&choice, {"me:don:1"}).empty());
}

TEST_F(TableTargetingTest, ABlockedSourceDropsOnlyItsWaitingChoiceAndTheAnswerHints) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::deckSearch);
  choice.sourceInstanceId = "c1";
  choice.targets = {sceneTarget("d1")};
  // The choice has to be one that waits for motion; otherwise blocking its source would not be
  // expected to remove it.
  ASSERT_TRUE(ScenePendingChoiceInteraction::waitsForMotion(choice));
  open(choice, effectFor(choice),
       {test::sceneHint(GameActionType::resolvePendingEffect), test::sceneHint(GameActionType::declinePendingEffect),
        test::sceneHint(GameActionType::endTurn)});
  const auto t = targeting();
  // Compares pointers, not contents: with nothing blocked, or a blocked card that is not the
  // source, the controller's own scene is handed back without a copy.
  EXPECT_EQ(t.actionDockViewModel().get(), controller->viewModel().get());
  EXPECT_EQ(t.actionDockViewModel({"o9"}).get(), controller->viewModel().get());
  const auto blocked = t.actionDockViewModel({"c1"});
  EXPECT_EQ(blocked->pendingEffectChoice(), nullptr);
  // Resolving and declining answer the choice that was removed, so their hints go with it. Ending
  // the turn does not depend on it and stays.
  ASSERT_EQ(blocked->legalActions.size(), 1u);
  EXPECT_EQ(blocked->legalActions[0].type, GameActionType::endTurn);
  // The pending effect stays: its ability is no on-play ability.
  EXPECT_EQ(blocked->pendingEffects.size(), 1u);
}

TEST_F(TableTargetingTest, OpeningHandDecisionsCanBeHeldBackFromTheDock) {
  open(test::sceneChoice("p1", PendingEffectChoiceZone::field), std::nullopt,
       {test::sceneHint(GameActionType::keepOpeningHand), test::sceneHint(GameActionType::takeMulligan),
        test::sceneHint(GameActionType::concede)});
  // Both ways of deciding the opening hand, keeping it and taking a mulligan, are withheld
  // together, while conceding stays possible.
  const auto model = targeting({.deferOpeningHandDecisionActions = true}).actionDockViewModel();
  ASSERT_EQ(model->legalActions.size(), 1u);
  EXPECT_EQ(model->legalActions[0].type, GameActionType::concede);
}

TEST_F(TableTargetingTest, RevealedCardsOfAHandPlayAndOfALimitedDeckSearch) {
  auto pending = effectFor(test::sceneChoice("p1", PendingEffectChoiceZone::revealed));
  pending.ability.effects = {engine::EffectDefinitionFields{
      .type = engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap}};
  pending.revealedCards = {test::sceneCard("h1", "TW10-058"), test::sceneCard("h2", "TW01-010")};
  const auto t = targeting();
  EXPECT_EQ(t.revealedCardsForPending(pending, nullptr, true).size(), 2u);
  pending.resolutionProgress = 1;
  // After the first step the stored card h2 has been dealt with and is left out, which leaves h1.
  // At progress 2 nothing is left. The call without the last argument ignores the progress and
  // returns both cards.
  pending.storedSelectedTargets = {{"__activePairCard", "h2"}};
  const auto left = t.revealedCardsForPending(pending, nullptr, true);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].instanceId, "h1");
  pending.resolutionProgress = 2;
  EXPECT_TRUE(t.revealedCardsForPending(pending, nullptr, true).empty());
  EXPECT_EQ(t.revealedCardsForPending(pending).size(), 2u);

  auto search = test::sceneChoice("p2", PendingEffectChoiceZone::deckSearch);
  search.targets = {sceneTarget("d2")};
  auto searched = effectFor(search);
  searched.revealedCards = {test::sceneCard("d1", "TW13-001"), test::sceneCard("d2", "TW13-002")};
  open(search, searched);
  EXPECT_EQ(targeting().revealedCardsForChoice(&search).size(), 2u);
  // Only d2 is a target. An ordinary search still shows d1 beside it, but with this ability key
  // the cards that are no target are left out.
  search.abilityKey = "tw13-079-deck-event-limit-stage-setup";
  open(search, searched);
  const auto valid = targeting().revealedCardsForChoice(&search);
  ASSERT_EQ(valid.size(), 1u);
  EXPECT_EQ(valid[0].instanceId, "d2");
}

TEST_F(TableTargetingTest, AttackAndBlockTargetsNeedTheScreensChoiceMode) {
  open(test::sceneChoice("p1", PendingEffectChoiceZone::field), std::nullopt,
       {test::sceneHint(GameActionType::declareAttack, "c1", "them-leader", true),
        test::sceneHint(GameActionType::declareAttack, "c2", "o1"),
        test::sceneHint(GameActionType::activateBlocker, "c2")});
  // A legal attack with c1 exists among the hints, but naming the source is not enough to offer
  // its targets.
  EXPECT_TRUE(targeting({.attackSourceInstanceId = "c1"}).attackTargetableIds().empty())
      << "the held attacker must be the selected card";
  auto model = sceneWith([](SceneViewModel& m) {
    engine::CombatState combat{};
    combat.attackerPlayerId = "them";
    combat.defenderPlayerId = "me";
    combat.step = engine::CombatStep::block;
    m.combat = combat;
  });
  // The combat is in its block step, me is the defender and a blocker hint for c2 exists, yet
  // nothing is offered until the screen turns on its blocker choice.
  EXPECT_TRUE(targeting({.viewModel = model}).blockerTargetableIds().empty());
  EXPECT_EQ(targeting({.viewModel = model, .blockerTargetChoiceActive = true}).blockerTargetableIds(), Ids{"c2"});
}

TEST_F(TableTargetingTest, PreparedHandCardsAreTheDocksSelectionOutsideCounterMode) {
  const std::vector<SceneHandCard> prepared{{.instanceId = "h2"}, {.instanceId = "h1"}};
  const auto t = targeting({.preparedHandCards = prepared, .preparedHandMode = ScenePreparedHandMode::handTrash});
  // The ids keep the order in which the cards were prepared, h2 before h1. In counter mode the
  // same cards are not an answer to the choice, so the list is empty.
  EXPECT_EQ(t.pendingChoiceSelectedIdsForActions(), (Ids{"h2", "h1"}));
  EXPECT_EQ(t.pendingChoiceSelectionCountForActions(), 2);
  const auto counter = targeting({.preparedHandCards = prepared, .preparedHandMode = ScenePreparedHandMode::counter});
  EXPECT_TRUE(counter.pendingChoiceSelectedIdsForActions().empty());
}

TEST_F(TableTargetingTest, DonActiveChoicesTakeTheArrangedOrderRestedFirst) {
  auto model = sceneWith([](SceneViewModel& m) {
    m.self.costArea = ImmutableList<SceneDonView>(
        std::vector<SceneDonView>{{"d1", false}, {"d2", true}, {"d3", false}, {"d4", true}});
  });
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donActive);
  // Without restedOnly the DON!! flagged false are returned, with it those flagged true. In both
  // cases the one named in the arranged order comes first and the others follow in cost area
  // order: d3 then d1, d4 then d2.
  EXPECT_EQ(sceneEligiblePendingDonActiveIds(*model, {"d3", "d4"}, &choice), (Ids{"d3", "d1"}));
  choice.restedOnly = true;
  EXPECT_EQ(sceneEligiblePendingDonActiveIds(*model, {"d3", "d4"}, &choice), (Ids{"d4", "d2"}));
  // A limit of zero gives an empty list, and so does a null choice, which callers may pass.
  choice.maxSelections = 0;
  EXPECT_TRUE(sceneEligiblePendingDonActiveIds(*model, {}, &choice).empty());
  EXPECT_TRUE(sceneEligiblePendingDonActiveIds(*model, {}, nullptr).empty());
}

}  // namespace scene_table_targeting_test
}  // namespace zelk::online::game_scene::views
