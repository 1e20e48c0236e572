/*
 * Checks how a scene is redrawn at once after the player acts, before the server has answered.
 * projectOptimisticAction takes an action and returns a changed copy, so one starting scene can
 * serve several projections and a result can be projected again. The tests fix how far the guess
 * goes: costs, hands and combat steps move ahead, while outcomes such as a counter's power are
 * left as they were.
 */
#include <gtest/gtest.h>

#include "game_scene/scene_projection.h"
#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_optimistic_projection_test {

using engine::CombatStep;
using engine::GameAction;
using engine::GameActionType;
using test::cardIds;
using test::donIds;
using test::projectionBoardCard;
using test::projectionDons;
using test::projectionScene;
using Ids = std::vector<std::string>;

// The starting scene has four DON!! in the cost area, the first already rested, and one character
// and one stage in hand. Tests change this scene or a copy of it before projecting.
class SceneOptimisticProjectionTest : public ::testing::Test {
 protected:
  SceneOptimisticProjectionTest() {
    scene = projectionScene();
    scene.self.costArea = projectionDons("me", 4, 1);
    scene.self.hand = {test::projectionHandCard("char", test::sceneCharacter("ZT-010", "Harbor Scout")),
                       test::projectionHandCard(
                           "stage", std::make_shared<cards::StageCard>(test::sceneCardFields("ZT-090", "Dock"), "1"))};
  }

  static GameAction act(GameActionType type) { return GameAction{.type = type, .playerId = "me"}; }

  // Names only the card. DON!! to pay with and a card to replace are optional and are added by the
  // tests that need them.
  GameAction play(const std::string& id) const {
    auto action = act(GameActionType::playCard);
    action.cardInstanceId = id;
    return action;
  }

  SceneViewModel scene;
};

TEST_F(SceneOptimisticProjectionTest, APlayedCharacterRestsItsCostAndWaitsForRoomOnTheBoard) {
  const auto played = scene.projectOptimisticAction(play("char"));
  EXPECT_EQ(cardIds(played.self.hand), Ids{"stage"});
  EXPECT_EQ(cardIds(played.self.characters), Ids{"char"});
  // The card is marked as optimistic, which sets it apart from cards the server has confirmed.
  EXPECT_TRUE(played.self.characters[0].optimistic);
  EXPECT_EQ(played.self.characters[0].basePower, 5000);
  // The printed cost of 3 rests the first three active DON!!.
  EXPECT_EQ(donIds(played.self.costArea), (Ids{"me:don:1(r)", "me:don:2(r)", "me:don:3(r)", "me:don:4(r)"}));

  // Only two of these three DON!! are active, fewer than the cost of 3. Both are rested and the
  // play is still shown; the projection does not refuse it.
  auto few = scene;
  few.self.costArea = projectionDons("me", 3, 1);
  EXPECT_EQ(donIds(few.projectOptimisticAction(play("char")).self.costArea),
            (Ids{"me:don:1(r)", "me:don:2(r)", "me:don:3(r)"}));
  // Chosen DON!! replace the automatic payment. Only number 4 is rested, although the cost is 3.
  auto chosen = play("char");
  chosen.selectedDonIds = {"me:don:4"};
  EXPECT_EQ(donIds(scene.projectOptimisticAction(chosen).self.costArea),
            (Ids{"me:don:1(r)", "me:don:2", "me:don:3", "me:don:4(r)"}));

  // Five characters fill the board, and the first has a DON!! attached so that its return can be
  // followed.
  auto full = scene;
  full.self.characters = {projectionBoardCard("c1", "ZT-010", {"a1"}), projectionBoardCard("c2"),
                          projectionBoardCard("c3"), projectionBoardCard("c4"), projectionBoardCard("c5")};
  // With no card named to make room, the new one leaves the hand but does not appear on the board,
  // and a1 stays attached: the cost area still holds four.
  const auto crowded = full.projectOptimisticAction(play("char"));
  EXPECT_EQ(cardIds(crowded.self.characters), (Ids{"c1", "c2", "c3", "c4", "c5"}));
  EXPECT_EQ(cardIds(crowded.self.hand), Ids{"stage"});
  EXPECT_EQ(donIds(crowded.self.costArea).size(), 4u);

  // Naming c1 makes the room. It goes to the trash, the new card joins at the end, and its DON!!
  // comes back rested behind the others.
  auto replacing = play("char");
  replacing.replacementInstanceId = "c1";
  const auto replaced = full.projectOptimisticAction(replacing);
  EXPECT_EQ(cardIds(replaced.self.characters), (Ids{"c2", "c3", "c4", "c5", "char"}));
  EXPECT_EQ(replaced.self.trash.back().instanceId, "c1");
  EXPECT_EQ(donIds(replaced.self.costArea).back(), "a1(r)");
}

TEST_F(SceneOptimisticProjectionTest, AStageReplacesTheStageOnTheBoard) {
  // A stage is already in play, so the test can tell replacing it from merely filling an empty
  // place.
  scene.self.stage = SceneBoardCard{.instanceId = "old-stage", .isStage = true};
  const auto played = scene.projectOptimisticAction(play("stage"));
  ASSERT_TRUE(played.self.stage);
  EXPECT_EQ(played.self.stage->instanceId, "stage");
  EXPECT_TRUE(played.self.stage->isStage);
  EXPECT_TRUE(played.self.stage->optimistic);
  // A stage has no power, so it gets 0 where a character gets its printed value.
  EXPECT_EQ(played.self.stage->basePower, 0);
}

TEST_F(SceneOptimisticProjectionTest, AbilitiesAndGivenDonMoveOnlyTheChosenDon) {
  scene.legalActions = {test::sceneHint(GameActionType::endTurn)};
  auto ability = act(GameActionType::activateAbility);
  // Number 2 is picked rather than the first active one by chance of order: the result must show
  // exactly this DON!! rested.
  ability.selectedDonIds = {"me:don:2"};
  const auto rested = scene.projectOptimisticAction(ability);
  EXPECT_EQ(donIds(rested.self.costArea)[1], "me:don:2(r)");
  // An ability leaves the offered actions as they are.
  EXPECT_EQ(rested.legalActions, scene.legalActions);

  scene.self.characters = {projectionBoardCard("c1")};
  auto give = act(GameActionType::giveDon);
  give.selectedDonIds = {"me:don:2", "me:don:3"};
  give.targetInstanceId = "c1";
  const auto given = scene.projectOptimisticAction(give);
  EXPECT_EQ(given.self.characters[0].attachedDonIds.vector(), (Ids{"me:don:2", "me:don:3"}));
  EXPECT_TRUE(given.self.characters[0].optimistic);
  // Given DON!! leave the cost area altogether instead of resting there. The two that remain keep
  // their order and state.
  EXPECT_EQ(donIds(given.self.costArea), (Ids{"me:don:1(r)", "me:don:4"}));

  // The target is not on the board. The two DON!! still leave the cost area, 4 - 2 = 2, but no
  // character receives them.
  give.targetInstanceId = "gone";
  const auto lost = scene.projectOptimisticAction(give);
  EXPECT_EQ(lost.self.costArea.size(), 2u);
  EXPECT_TRUE(lost.self.characters[0].attachedDonIds.empty());

  // The leader flag decides before the instance id is looked at, so the unknown id "gone" does no
  // harm here.
  give.targetIsLeader = true;
  EXPECT_EQ(scene.projectOptimisticAction(give).self.leader.attachedDonIds.size(), 2u);
}

TEST_F(SceneOptimisticProjectionTest, AttacksBlockersAndCombatStepsMoveTheBattle) {
  scene.self.characters = {projectionBoardCard("c1")};
  scene.opponent.characters = {projectionBoardCard("o1")};
  auto attack = act(GameActionType::declareAttack);
  attack.cardInstanceId = "c1";
  // Without a target the attacker is rested, but there is nothing yet to build a combat from.
  const auto untargeted = scene.projectOptimisticAction(attack);
  EXPECT_TRUE(untargeted.self.characters[0].rested);
  EXPECT_EQ(untargeted.combat, std::nullopt);

  // The id and the flag are both set, because the combat state keeps the two separately.
  attack.targetInstanceId = "them-leader";
  attack.targetIsLeader = true;
  const auto onLeader = scene.projectOptimisticAction(attack);
  ASSERT_TRUE(onLeader.combat);
  EXPECT_EQ(onLeader.combat->step, CombatStep::block);
  // A newly declared attack on the leader starts with one damage to deal.
  EXPECT_EQ(onLeader.combat->remainingLifeDamage, 1);
  EXPECT_EQ(onLeader.combat->defenderPlayerId, "them");
  EXPECT_FALSE(onLeader.combat->attackerIsLeader);

  // The viewer defends: a blocker takes the attack and keeps the damage still to deal.
  auto defending = scene.copyWith({.activePlayerId = std::string("them")});
  // The damage is 2 here, unlike the 1 of a new attack, so the check after the block shows that it
  // was carried over and not set again.
  defending.combat = engine::CombatState{.attackerPlayerId = "them",
                                         .defenderPlayerId = "me",
                                         .attackerInstanceId = "o1",
                                         .targetInstanceId = "me-leader",
                                         .targetIsLeader = true,
                                         .step = CombatStep::block,
                                         .remainingLifeDamage = 2};
  // Blocking does three things at once: the target moves from the leader to c1, the step goes on
  // from block to counter, and c1 is rested.
  auto block = act(GameActionType::activateBlocker);
  block.cardInstanceId = "c1";
  const auto blocked = defending.projectOptimisticAction(block);
  EXPECT_EQ(blocked.combat->targetInstanceId, "c1");
  EXPECT_FALSE(blocked.combat->targetIsLeader);
  EXPECT_EQ(blocked.combat->step, CombatStep::counter);
  EXPECT_TRUE(blocked.combat->blockerUsed);
  EXPECT_EQ(blocked.combat->remainingLifeDamage, 2);
  EXPECT_TRUE(blocked.self.characters[0].rested);

  // With activate false, an attack on the leader is left for the server: the whole scene must come
  // back equal, not only its combat.
  auto pass = act(GameActionType::advanceCombat);
  pass.activate = false;
  EXPECT_EQ(defending.projectOptimisticAction(pass), defending);
  // The same pass against a character ends the combat, so the target decides the result.
  auto onCharacter = defending;
  onCharacter.combat = onCharacter.combat->copyWith({.targetInstanceId = "c1", .targetIsLeader = false});
  EXPECT_EQ(onCharacter.projectOptimisticAction(pass).combat, std::nullopt);
  // With activate true the block step moves on to the counter step.
  pass.activate = true;
  EXPECT_EQ(onCharacter.projectOptimisticAction(pass).combat->step, CombatStep::counter);
  // The blocked scene is already in the counter step with a character as its target, so the same
  // action now ends the combat.
  EXPECT_EQ(blocked.projectOptimisticAction(pass).combat, std::nullopt);
}

TEST_F(SceneOptimisticProjectionTest, ACounterCharacterLeavesTheHandWithoutPower) {
  scene.combat = engine::CombatState{.attackerPlayerId = "them",
                                     .defenderPlayerId = "me",
                                     .attackerInstanceId = "o1",
                                     .targetInstanceId = "me-leader",
                                     .step = CombatStep::counter};
  // The card is a character used from the hand as a counter. Its effect on the battle is not
  // guessed.
  auto counter = act(GameActionType::activateCounter);
  counter.cardInstanceId = "char";
  const auto countered = scene.projectOptimisticAction(counter);
  EXPECT_EQ(cardIds(countered.self.hand), Ids{"stage"});
  // The combat stays exactly equal, and the card is not put in the trash either; it is simply gone
  // from the hand.
  EXPECT_EQ(countered.combat, scene.combat);
  EXPECT_TRUE(countered.self.trash.empty());
}

TEST_F(SceneOptimisticProjectionTest, PhasesDrawAndAddDonByTurn) {
  // On turn 1 the draw phase passes without a card, so the deck stays at 30.
  auto draw = scene.copyWith({.phase = engine::GamePhase::draw, .turnNumber = 1});
  const auto skipped = draw.projectOptimisticAction(act(GameActionType::advancePhase));
  EXPECT_EQ(skipped.phase, engine::GamePhase::don);
  EXPECT_EQ(skipped.self.deckCount, 30);
  // On turn 4 one card moves from the deck to the hand. Only the counts change hands here, 30 to
  // 29 and the hand up by one, as the drawn card is not known.
  const auto drawn = draw.copyWith({.turnNumber = 4}).projectOptimisticAction(act(GameActionType::advancePhase));
  EXPECT_EQ(drawn.self.deckCount, 29);
  EXPECT_EQ(drawn.self.handCount, scene.self.handCount + 1);

  // The DON!! phase adds one on turn 1 and two on turn 2. The deck holds three, so it does not
  // limit either.
  auto don = scene.copyWith({.phase = engine::GamePhase::don, .turnNumber = 1});
  don.self.costArea = {};
  don.self.donDeck = projectionDons("deck", 3);
  const auto firstTurn = don.projectOptimisticAction(act(GameActionType::advancePhase));
  EXPECT_EQ(firstTurn.phase, engine::GamePhase::main);
  EXPECT_EQ(donIds(firstTurn.self.costArea), Ids{"deck:don:1"});
  EXPECT_EQ(
      donIds(don.copyWith({.turnNumber = 2}).projectOptimisticAction(act(GameActionType::advancePhase)).self.costArea),
      (Ids{"deck:don:1", "deck:don:2"}));
  // Reaching the main phase also replaces the offered actions, beginning with the one that ends
  // the turn.
  EXPECT_EQ(firstTurn.legalActions[0].label, "End Turn");
  // An empty DON!! deck adds nothing, and the phase change must still work.
  don.self.donDeck = {};
  EXPECT_TRUE(don.projectOptimisticAction(act(GameActionType::advancePhase)).self.costArea.empty());
}

TEST_F(SceneOptimisticProjectionTest, ADeclineRemovesThePendingEffectAndEveryChoiceOfIt) {
  // The first choice in the list is the one a decline acts on, and it is marked optional here.
  auto first = test::sceneChoice("p1", engine::PendingEffectChoiceZone::donActive);
  first.optional = true;
  auto next = test::sceneChoice("p2", engine::PendingEffectChoiceZone::field);
  next.abilityKey = "second";
  // Effect p1 has two choices and p2 has one. Declining p1 must take both of its choices, or the
  // second would ask about an effect that is gone.
  scene.pendingEffectChoices = {first, test::sceneChoice("p1", engine::PendingEffectChoiceZone::field), next};
  scene.pendingEffects = {test::scenePendingEffect("p1", "me", test::sceneCard("s1", "ZT-010"), "character"),
                          test::scenePendingEffect("p2", "me", test::sceneCard("s2", "ZT-010"), "character")};
  const auto declined = scene.projectOptimisticAction(act(GameActionType::declinePendingEffect));
  ASSERT_EQ(declined.pendingEffectChoices.size(), 1u);
  EXPECT_EQ(declined.pendingEffectChoices[0].pendingEffectId, "p2");
  ASSERT_EQ(declined.pendingEffects.size(), 1u);
  // The next effect's ability key supplies the label, which shows that the offer now belongs to
  // p2.
  EXPECT_EQ(declined.legalActions[0].label, "Resolve second");

  // Projecting on the projected scene removes the last effect, and the normal turn action is
  // offered again.
  const auto last = declined.projectOptimisticAction(act(GameActionType::declinePendingEffect));
  EXPECT_TRUE(last.pendingEffects.empty());
  EXPECT_EQ(last.legalActions[0].label, "End Turn");
}

TEST_F(SceneOptimisticProjectionTest, AMulliganClearsTheOfferedActions) {
  // The starting offer is the mulligan itself, so an empty list shows that it cannot be taken
  // twice while the answer is awaited.
  scene.legalActions = {test::sceneHint(GameActionType::takeMulligan)};
  EXPECT_TRUE(scene.projectOptimisticAction(act(GameActionType::takeMulligan)).legalActions.empty());
}

}  // namespace game_scene_optimistic_projection_test
}  // namespace zelk::online::game_scene
