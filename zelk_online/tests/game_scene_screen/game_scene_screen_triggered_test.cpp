/*
 * Checks how pending triggered effects are gathered into a group that can wait, which buttons that
 * group puts in place of the snapshot's hints, and what those buttons submit. offer() and open()
 * publish snapshots through the fake session, group() reads the group from the controller's view
 * model, and the hints from viewModelWithGroup() are passed back to handleGroupHint(). The
 * triggered object also remembers an opened effect, a wish to block and the state of the opening
 * deal, so the order of calls within a test matters.
 */
#include "game_scene/screen/game_scene_screen_triggered.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_triggered_test {

using engine::GameActionType;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneCard;
using test::sceneHint;

class TriggeredEffectsTest : public test::SceneChoiceTest {
 protected:
  TriggeredEffectsTest() {
    host.controllerRef = controller.get();
    host.sessionRef = &session;
  }

  // The id names the effect and source names its card. Hints and the group's id lists go by the
  // card, so a test that offers e1 from c1 expects c1 back.
  static engine::PendingEffect trigger(const std::string& id, const std::string& source, engine::AbilityWindow window,
                                       const std::string& key = "TW01-010:endOfTurn:0") {
    auto effect = test::scenePendingEffect(id, "me", sceneCard(source, "TW01-010"), "character");
    effect.ability.window = window;
    effect.ability.key = key;
    return effect;
  }

  // Effects offered without a choice: each has a resolve hint and the group one decline.
  void offer(std::vector<engine::PendingEffect> effects, bool declinable = true) {
    auto snapshot = *session.currentSnapshot;
    snapshot.view.pendingEffectChoices = {};
    std::vector<engine::GameActionHint> hints;
    // The hints are built first because effects is moved into the snapshot below and can't be read
    // after that.
    for (const auto& effect : effects) {
      hints.push_back(sceneHint(GameActionType::resolvePendingEffect, effect.sourceCard.instanceId));
    }
    if (declinable) hints.push_back(sceneHint(GameActionType::declinePendingEffect));
    snapshot.view.pendingEffects = engine::ImmutableList<engine::PendingEffect>(std::move(effects));
    snapshot.legalActions = std::move(hints);
    // The raised sequence marks this as a later snapshot than the one it was copied from.
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.changed();
  }

  // Edits the snapshot in place and doesn't call changed(). The offer() that follows copies it and
  // announces the combat and the effects together.
  void opponentAttacks() {
    session.currentSnapshot->view.activePlayerId = "them";
    session.currentSnapshot->view.combat = test::sceneCombatOnMe(engine::CombatStep::attack);
  }

  // Works the group out afresh from the present view model, and is empty when the pending effects
  // can't be deferred as a group.
  std::optional<detail::DeferredTriggeredEffectGroup> group() const {
    return triggered.groupFor(*controller->viewModel());
  }

  // The order of these members matters: prepared is built from host, and triggered from both.
  test::FakePreparedHandHost host;
  GameScenePreparedHand prepared{host};
  GameSceneTriggeredEffects triggered{host, prepared};
};

TEST_F(TriggeredEffectsTest, TwoOptionalEndOfTurnEffectsGiveOnePassEffectThatDeclinesTheGroup) {
  offer({trigger("e1", "c1", engine::AbilityWindow::endOfTurn), trigger("e2", "c2", engine::AbilityWindow::endOfTurn)});
  const auto found = group();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, detail::DeferredTriggeredEffectKind::endOfTurn);
  EXPECT_EQ(found->optionalSourceIds(), (Ids{"c1", "c2"}));
  const auto shown = GameSceneTriggeredEffects::viewModelWithGroup(*controller->viewModel(), found);
  // The snapshot carried three hints, two to resolve and one to decline. With the group applied a
  // single button is left.
  ASSERT_EQ(shown.legalActions.size(), 1u);
  const auto& hint = shown.legalActions[0];
  EXPECT_EQ(hint.label, "Pass Effect");
  EXPECT_EQ(hint.type, GameActionType::declinePendingEffect);
  EXPECT_TRUE(triggered.handleGroupHint(hint));
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().type, GameActionType::declinePendingEffect);
  // One submitted action covers both effects: the marker among the targets widens the decline from
  // one effect to the whole group.
  EXPECT_EQ(last().selectedTargets, (Targets{{"__declineSimultaneousGroup", "true"}}));
  EXPECT_TRUE(last().activate);
  // False tells the caller that the hint is not the group's and still has to be handled.
  EXPECT_FALSE(triggered.handleGroupHint(sceneHint(GameActionType::advancePhase)));
}

TEST_F(TriggeredEffectsTest, AMandatoryEffectGivesNoButtonAndIsOpenedByItsSourceCard) {
  const auto choice = test::sceneChoice("e1", engine::PendingEffectChoiceZone::effectMode, "mode");
  open(choice, trigger("e1", "c1", engine::AbilityWindow::endOfTurn, "TW01-010:endOfTurn:scheduledDraw"));
  const auto found = group();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mandatorySourceIds(), Ids{"c1"});
  EXPECT_EQ(found->nonLiftingMandatorySourceIds(), Ids{"c1"});
  // A mandatory effect can't be passed, so the group offers no button and the source card is the
  // way in.
  EXPECT_TRUE(GameSceneTriggeredEffects::viewModelWithGroup(*controller->viewModel(), found).legalActions.empty());
  // An opened effect no longer waits, so group() turns empty. The sync returns false while e1 is
  // still pending; once a snapshot without e1 arrives it returns true and forgets the opened id.
  triggered.openDeferredTriggeredEffect(found->effects[0]);
  EXPECT_FALSE(group());
  EXPECT_FALSE(triggered.syncOpenedTriggeredPendingEffect());
  offer({});
  EXPECT_TRUE(triggered.syncOpenedTriggeredPendingEffect());
  EXPECT_FALSE(triggered.openedTriggeredPendingEffectId());
}

TEST_F(TriggeredEffectsTest, CandidatesThatCannotBeDeferredCancelTheGroup) {
  auto accepted = trigger("e2", "c2", engine::AbilityWindow::endOfTurn);
  accepted.triggerAccepted = true;
  auto paying = trigger("e2", "c2", engine::AbilityWindow::endOfTurn);
  paying.ability.costs = {engine::CostDefinition{.action = engine::CostAction::rest}};
  // The stored marker for cost 0 shows that payment has begun, although the effect is still
  // pending.
  paying.storedSelectedTargets = {{"__paidCost:0", "true"}};
  auto opponents = trigger("e2", "c2", engine::AbilityWindow::endOfTurn);
  opponents.resolverPlayerId = "them";
  const std::vector<std::pair<std::string, engine::PendingEffect>> cases{
      {"off the board", trigger("e2", "o1", engine::AbilityWindow::endOfTurn)},
      {"trigger accepted", accepted},
      {"cost payment begun", paying},
      {"resolved by the opponent", opponents},
      {"another window", trigger("e2", "c2", engine::AbilityWindow::onPlay)}};
  // Each case pairs a plain e1 with one unfit effect. That effect cancels the group as a whole; it
  // is not merely left out with e1 kept.
  for (const auto& [name, second] : cases) {
    offer({trigger("e1", "c1", engine::AbilityWindow::endOfTurn), second});
    EXPECT_FALSE(group()) << name;
  }
}

TEST_F(TriggeredEffectsTest, BlockWaitsForTheBlockStepAndCounterSkipsIt) {
  // Has to come before offer(), which publishes the combat along with the effect.
  opponentAttacks();
  offer({trigger("e1", "c1", engine::AbilityWindow::onOpponentAttack)});
  const auto found = group();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, detail::DeferredTriggeredEffectKind::opponentAttack);
  const auto shown = GameSceneTriggeredEffects::viewModelWithGroup(*controller->viewModel(), found);
  ASSERT_EQ(shown.legalActions.size(), 2u);
  EXPECT_EQ(shown.legalActions[0].label, "Block");
  EXPECT_EQ(shown.legalActions[1].label, "Counter");

  // Counter submits activate as false and records no wish to block.
  triggered.handleGroupHint(shown.legalActions[1]);
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_FALSE(last().activate);
  EXPECT_FALSE(triggered.blockAfterTriggeredEffectsRequested());

  // Block submits activate as true and records the wish. The follow-up still returns false because
  // combat is at the attack step, where no blocker can be chosen yet.
  triggered.handleGroupHint(shown.legalActions[0]);
  EXPECT_TRUE(last().activate);
  EXPECT_TRUE(triggered.blockAfterTriggeredEffectsRequested());
  EXPECT_FALSE(triggered.followUpBlockRequest());
  // Set before offer(), which copies the snapshot. In the block step the follow-up starts the
  // choice of a blocker and uses up the recorded wish, so it can't start a second time.
  session.currentSnapshot->view.combat->step = engine::CombatStep::block;
  offer({});
  EXPECT_TRUE(triggered.followUpBlockRequest());
  EXPECT_TRUE(triggered.blockerTargetChoiceActive());
  EXPECT_FALSE(triggered.blockAfterTriggeredEffectsRequested());
  // With combat gone the follow-up returns true again, this time because it ends the blocker
  // choice.
  session.currentSnapshot->view.combat.reset();
  offer({});
  EXPECT_TRUE(triggered.followUpBlockRequest());
  EXPECT_FALSE(triggered.blockerTargetChoiceActive());
}

TEST_F(TriggeredEffectsTest, AnEffectOrderChoiceTakesOptionalFromItsTargets) {
  // The targets of this choice are the effects themselves, named by effect id. canDecline on e1
  // alone makes c1 optional and leaves c2 mandatory, with no decline hint added by the test.
  auto order = test::sceneChoice("e1", engine::PendingEffectChoiceZone::effectMode, "__effectOrder");
  auto first = test::sceneTarget("e1");
  first.canDecline = true;
  order.targets = {first, test::sceneTarget("e2")};
  auto snapshot = *session.currentSnapshot;
  snapshot.view.pendingEffectChoices = {order};
  snapshot.view.pendingEffects = {trigger("e1", "c1", engine::AbilityWindow::endOfTurn),
                                  trigger("e2", "c2", engine::AbilityWindow::endOfTurn)};
  snapshot.serverActionSequence += 1;
  session.currentSnapshot = snapshot;
  session.changed();
  const auto found = group();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->optionalSourceIds(), Ids{"c1"});
  EXPECT_EQ(found->mandatorySourceIds(), Ids{"c2"});
}

TEST_F(TriggeredEffectsTest, KeepAndMulliganWaitForTheOpeningDeal) {
  struct Case {
    bool active;
    std::optional<std::string> key;
    std::optional<std::string> completed;
    bool animationsOff;
    bool accessible;
    bool deferred;
  };
  // An active deal defers the decision even without a key. Otherwise it waits only for a key that
  // is not yet completed: "deal-1" defers with nothing completed, but not once "deal-1" is
  // completed. Turning animations off or setting accessible lifts the wait for the same
  // uncompleted key.
  const std::vector<Case> cases{{true, std::nullopt, std::nullopt, false, false, true},
                                {false, "deal-1", std::nullopt, false, false, true},
                                {false, "deal-1", "deal-1", false, false, false},
                                {false, std::nullopt, std::nullopt, false, false, false},
                                {false, "deal-1", std::nullopt, true, false, false},
                                {false, "deal-1", std::nullopt, false, true, false}};
  for (const auto& c : cases) {
    // The object is shared by all rows, so both values are set again each time and nothing carries
    // over from the row before.
    triggered.setOpeningHandDealActive(c.active);
    triggered.setCompletedOpeningHandDealKey(c.completed);
    EXPECT_EQ(triggered.deferOpeningHandDecisionActions(c.key, c.animationsOff, c.accessible), c.deferred);
  }
}

}  // namespace game_scene_screen_triggered_test
}  // namespace zelk::online::game_scene
