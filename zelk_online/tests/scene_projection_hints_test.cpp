/*
 * Checks the list of legal action hints that a scene works out for the viewer on its own. Pending
 * choices and effects take precedence, then a running battle, then the current phase, so a scene
 * with several of these shows only the hints of the foremost. The tests compare labels in order,
 * since the order of the hints is part of the result. They look at other fields where labels alone
 * cannot tell two hints apart.
 */
#include <gtest/gtest.h>

#include "game_scene/scene_projection.h"
#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_projection_hints_test {

using engine::GameActionType;
using test::projectionBoardCard;
using test::projectionDons;
using test::projectionScene;
using Labels = std::vector<std::string>;

// Reduces hints to their labels so that a failed comparison prints readable text and covers count
// and order at once.
Labels labels(const ImmutableList<engine::GameActionHint>& hints) {
  Labels result;
  for (const auto& hint : hints) result.push_back(hint.label);
  return result;
}

TEST(SceneProjectionHintsTest, MainPhaseHintsFollowTheActiveDonAndTheTurn) {
  auto scene = projectionScene();
  // Two DON with one rested leaves a single active DON, the budget against which the hand cards
  // are measured.
  scene.self.costArea = projectionDons("me", 2, 1);
  auto leaderCard =
      std::make_shared<cards::LeaderCard>(test::sceneCardFields("ZT-001", "Captain"), "5000", "Slash", "5");
  // Of the five cards, "cheap" costs 1 and can be paid for, while "dear" is beyond the budget. The
  // leader and the hidden card are not offered. "bare" has no card data and so no known cost, and
  // it is still offered under its public id.
  scene.self.hand = {
      test::projectionHandCard("cheap", std::make_shared<cards::CharacterCard>(
                                            test::sceneCardFields("ZT-011", "Deckhand"), "2000", "Slash", "1000", "1")),
      test::projectionHandCard("dear", test::sceneCharacter("ZT-010", "Harbor Scout")),
      test::projectionHandCard("leader", leaderCard),
      SceneHandCard{.hidden = true, .instanceId = "hidden", .cardId = "unknown"},
      SceneHandCard{.instanceId = "bare", .cardId = "ZT-999"}};
  scene.self.characters = {projectionBoardCard("c1"), projectionBoardCard("c2")};
  // The list is immutable: set returns a new one, which must be assigned back. Rested c2 can still
  // be given DON but is no attacker.
  scene.self.characters = scene.self.characters.set(1, scene.self.characters[1].copyWith({.rested = true}));
  scene.opponent.characters = {projectionBoardCard("o1")};
  scene.opponent.characters = scene.opponent.characters.set(0, scene.opponent.characters[0].copyWith({.rested = true}));

  // The ten hints are 1 to end the turn, 2 plays, 3 DON targets and 4 attacks. The attacks pair
  // the leader and the active c1 with two targets each, the opposing leader and the rested o1.
  EXPECT_EQ(labels(detail::projectedLegalActions(scene)),
            (Labels{"End Turn", "Play ZT-011 Deckhand", "Play ZT-999", "Give DON to ZT-001", "Give DON to ZT-010",
                    "Give DON to ZT-010", "Attack ZT-001 with ZT-001", "Attack ZT-010 with ZT-001",
                    "Attack ZT-001 with ZT-010", "Attack ZT-010 with ZT-010"}));
  const auto hints = detail::projectedLegalActions(scene);
  EXPECT_EQ(hints[3].targetIsLeader, true);
  // c1 and c2 share a public id and therefore a label, so the target instance id is what
  // distinguishes hints 4 and 5.
  EXPECT_EQ(hints[4].targetInstanceId, "c1");
  EXPECT_EQ(hints[7].targetInstanceId, "o1");
  EXPECT_FALSE(hints[7].targetIsLeader);

  // Turn 1 has no attacks; without an active DON!! nothing costly is played and no DON!! is given.
  auto first = scene.copyWith({.turnNumber = 1});
  // One DON, already rested, leaves none active. That drops "cheap" and the three DON hints, and
  // the card without a known cost remains.
  first.self.costArea = projectionDons("me", 1, 1);
  EXPECT_EQ(labels(detail::projectedLegalActions(first)), (Labels{"End Turn", "Play ZT-999"}));
}

TEST(SceneProjectionHintsTest, DrawAndDonPhasesOfferTheirStep) {
  auto scene = projectionScene().copyWith({.phase = engine::GamePhase::draw});
  EXPECT_EQ(labels(detail::projectedLegalActions(scene)), Labels{"Draw 1"});
  EXPECT_EQ(detail::projectedLegalActions(scene)[0].amount, 1);
  // On turn 1 the step is still offered, so the viewer can move on, but with its own label and an
  // amount of 0.
  EXPECT_EQ(detail::projectedLegalActions(scene.copyWith({.turnNumber = 1}))[0].label, "Skip draw");
  EXPECT_EQ(detail::projectedLegalActions(scene.copyWith({.turnNumber = 1}))[0].amount, 0);

  auto don = scene.copyWith({.phase = engine::GamePhase::don});
  // The listed DON cards limit the amount: one is left, so one is offered.
  don.self.donDeck = projectionDons("deck", 1);
  EXPECT_EQ(labels(detail::projectedLegalActions(don)), Labels{"Add 1 DON"});
  don.self.donDeck = {};
  // With an empty list the count is used instead. The offer stops at 2 although 5 remain.
  don.self.donDeckCount = 5;
  EXPECT_EQ(labels(detail::projectedLegalActions(don)), Labels{"Add 2 DON"});
  // Nothing left to add means no hint at all, not one with an amount of 0.
  don.self.donDeckCount = 0;
  EXPECT_TRUE(detail::projectedLegalActions(don).empty());

  // The scene is still in its draw phase in these two checks, so the missing hint is due to the
  // other player's turn and then to the finished game.
  EXPECT_TRUE(detail::projectedLegalActions(scene.copyWith({.activePlayerId = std::string("them")})).empty());
  EXPECT_TRUE(detail::projectedLegalActions(scene.copyWith({.status = engine::GameStatus::finished})).empty());
}

TEST(SceneProjectionHintsTest, PendingChoicesAndEffectsComeBeforeTheBattleAndThePhase) {
  auto scene = projectionScene();
  auto choice = test::sceneChoice("p1", engine::PendingEffectChoiceZone::field);
  choice.abilityKey = "tw01-010-onplay";
  choice.sourceInstanceId = "src";
  // The optional flag is what adds the "Pass" hint after "Resolve".
  choice.optional = true;
  const auto withChoice = scene.copyWith({.pendingEffectChoices = ImmutableList{choice}});
  const auto hints = detail::projectedLegalActions(withChoice);
  EXPECT_EQ(labels(hints), (Labels{"Resolve tw01-010-onplay", "Pass tw01-010-onplay"}));
  EXPECT_EQ(hints[1].type, GameActionType::declinePendingEffect);
  // The hint points to the source of the effect, taken from the choice, so that the action can be
  // tied to a card.
  EXPECT_EQ(hints[1].cardInstanceId, "src");

  // A pending effect with no choice gives nothing from which to derive hints, so the existing
  // legal actions are passed through and the main phase hints do not replace them.
  const auto kept =
      scene.copyWith({.legalActions = ImmutableList{test::sceneHint(GameActionType::resolvePendingEffect)},
                      .pendingEffects = ImmutableList{
                          test::scenePendingEffect("p1", "me", test::sceneCard("src", "ZT-010"), "character")}});
  EXPECT_EQ(detail::projectedLegalActions(kept), kept.legalActions);
}

TEST(SceneProjectionHintsTest, BattleHintsOfferBlockersAndCountersToTheDefender) {
  // The other player is active, yet the viewer receives hints, because in battle the defender is
  // the one who responds.
  auto scene = projectionScene().copyWith({.activePlayerId = std::string("them")});
  auto blocker = projectionBoardCard("b1");
  blocker.effectLabels = {{.id = "k", .text = "Blocker", .kind = engine::CardEffectLabelKind::keyword}};
  auto restedBlocker = blocker.copyWith({.rested = true});
  // The copy still has the id "b1", so it needs its own to count as a separate card.
  restedBlocker.instanceId = "b2";
  auto targetBlocker = blocker;
  targetBlocker.instanceId = "b3";
  // Only b1 qualifies: b2 is rested, b3 is itself the attack target, and "plain" has no Blocker
  // label.
  scene.self.characters = {blocker, restedBlocker, targetBlocker, projectionBoardCard("plain")};
  scene.opponent.characters = {projectionBoardCard("attacker")};
  engine::CombatState combat{.attackerPlayerId = "them",
                             .defenderPlayerId = "me",
                             .attackerInstanceId = "attacker",
                             .targetInstanceId = "b3",
                             .step = engine::CombatStep::block};
  EXPECT_EQ(labels(detail::projectedLegalActions(scene.copyWith({.combat = combat}))),
            (Labels{"Pass Blocker", "Block with ZT-010"}));
  // Once a blocker has been used, passing is the one option left, even though b1 is still active.
  EXPECT_EQ(labels(detail::projectedLegalActions(scene.copyWith({.combat = combat.copyWith({.blockerUsed = true})}))),
            Labels{"Pass Blocker"});
  // The keyword sits on the attacker, so the viewer's blockers are unchanged and the attacking
  // card alone removes the hint.
  auto unblockable = scene;
  unblockable.opponent.characters = {
      projectionBoardCard("attacker")
          .withEffectLabel({.id = "u", .text = "Unblockable", .kind = engine::CardEffectLabelKind::keyword})};
  EXPECT_EQ(labels(detail::projectedLegalActions(unblockable.copyWith({.combat = combat}))), Labels{"Pass Blocker"});

  auto counter = scene.copyWith({.combat = combat.copyWith({.step = engine::CombatStep::counter})});
  auto zeroed = test::projectionHandCard("zeroed", test::sceneCharacter("ZT-010", "Harbor Scout"));
  // The printed counter is the same as for h1. The effective value of 0 overrides it and takes the
  // card out of the hints.
  zeroed.effectiveCounter = 0;
  counter.self.hand = {test::projectionHandCard("h1", test::sceneCharacter("ZT-010", "Harbor Scout")), zeroed,
                       test::projectionHandCard("none", test::sceneCharacter("ZT-012", "Lookout", "-")),
                       test::projectionHandCard("event", test::sceneEvent("ZT-050", "Tide Call"))};
  EXPECT_EQ(labels(detail::projectedLegalActions(counter)),
            (Labels{"Pass Counter", "Counter with ZT-010 Harbor Scout"}));

  // The viewer is no longer the defender, so there is nothing to respond with and not even a pass
  // is offered.
  auto attacking = scene.copyWith({.combat = combat.copyWith({.defenderPlayerId = "them"})});
  EXPECT_TRUE(detail::projectedLegalActions(attacking).empty());
}

}  // namespace scene_projection_hints_test
}  // namespace zelk::online::game_scene
