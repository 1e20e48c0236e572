/*
 * Follows a viewer's answer to a pending effect through the projection, from open choice to
 * changed board, hand, DON and life. The fixture keeps a scene and a template effect "p1". Its
 * helpers open a choice for that effect and build the matching answer, and the tests compare the
 * projected scene with the one before. An answer can finish the effect, which removes the choice
 * and the effect, leave it open with recorded progress, or return the scene unchanged. Effects on
 * the card "src" are read from registered definitions, so tests that open a choice register one
 * first.
 */
#include <gtest/gtest.h>

#include "game_scene/scene_projection.h"
#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_projection_pending_effects_test {

using engine::AbilityDefinition;
using engine::CardDefinition;
using engine::EffectDefinition;
using engine::EffectType;
using engine::GameAction;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::cardIds;
using test::donIds;
using test::projectionBoardCard;
using test::projectionDons;
using test::projectionScene;
using Ids = std::vector<std::string>;

// Shared by the definition and the choice. The ability lookup goes by this key, so both sides must
// use the same value.
constexpr const char* abilityKey = "zt-500-onplay";

// The replacement flag is off unless a test asks for it, so a plain target is taken as one the
// projection may remove.
engine::PendingEffectTargetView targetView(const std::string& instanceId, bool mayOpenReplacement = false) {
  engine::PendingEffectTargetView view;
  view.instanceId = instanceId;
  view.ownerPlayerId = "me";
  view.mayOpenReplacement = mayOpenReplacement;
  return view;
}

// Takes the vectors by value and moves them into immutable lists. Leaving out the costs gives an
// ability that can go straight to its effects.
AbilityDefinition ability(std::vector<EffectDefinition> effects, std::vector<engine::CostDefinition> costs = {}) {
  AbilityDefinition definition{.key = abilityKey, .window = engine::AbilityWindow::onPlay};
  definition.costs = ImmutableList<engine::CostDefinition>(std::move(costs));
  definition.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return definition;
}

// The id matches the board card "src" from the fixture, which is how a scene card leads to this
// ability. Passing no effects gives an ability whose outcome depends on the choice zone alone.
CardDefinition sourceDefinition(std::vector<EffectDefinition> effects) {
  return CardDefinition::character({.id = "ZT-500",
                                    .name = "Source",
                                    .cost = 2,
                                    .power = 3000,
                                    .abilities = ImmutableList{ability(std::move(effects))}});
}

class ScenePendingProjectionTest : public ::testing::Test {
 protected:
  ScenePendingProjectionTest() {
    scene = projectionScene();
    scene.self.costArea = projectionDons("me", 4);
    // Positions matter: tests read c1 as characters[1] and replace it with set(1, ...), so src has
    // to stay first.
    scene.self.characters = {projectionBoardCard("src", "ZT-500"), projectionBoardCard("c1")};
    scene.opponent.characters = {projectionBoardCard("o1"), projectionBoardCard("o2"), projectionBoardCard("o3")};
    pending = test::scenePendingEffect("p1", "me", test::sceneCard("src", "ZT-500"), "character");
  }

  // Opens a choice together with the effect it belongs to. The ability is looked up through src
  // and dereferenced at once, so a definition containing abilityKey must be registered before the
  // call. The scene is copied at this point, and later changes to the member do not reach the
  // result.
  SceneViewModel withChoice(const engine::PendingEffectChoiceView& choice) const {
    auto current = pending;
    current.ability = *detail::abilityForSource(scene, "src", abilityKey);
    return scene.copyWith({.pendingEffectChoices = ImmutableList{choice}, .pendingEffects = ImmutableList{current}});
  }

  // The choice carries the effect id "p1", the same as the pending effect, and that ties an answer
  // to the effect it resolves.
  static engine::PendingEffectChoiceView choice(PendingEffectChoiceZone zone, const std::string& key = "target") {
    auto view = test::sceneChoice("p1", zone, key);
    view.sourceInstanceId = "src";
    view.abilityKey = abilityKey;
    return view;
  }

  // Targets map a selection key to an instance id, while DON are a plain list. Either part may be
  // empty, which several tests use to send an incomplete answer.
  static GameAction answer(OrderedMap<std::string, std::string> targets, std::vector<std::string> don = {}) {
    return GameAction{.type = GameActionType::resolvePendingEffect,
                      .playerId = "me",
                      .selectedDonIds = ImmutableList<std::string>(std::move(don)),
                      .selectedTargets = std::move(targets)};
  }

  SceneViewModel scene;
  // A template: tests copy it before setting an ability, so the id, resolver and source stay the
  // same throughout.
  engine::PendingEffect pending;
};

TEST_F(ScenePendingProjectionTest, AFieldEffectForSeveralTargetsAnswersNumberedKeys) {
  // A named local keeps the definitions registered until the test ends. A temporary would be gone
  // after this statement, before any projection runs. The one effect asks for three selections,
  // which is why the choice has numbered keys.
  const detail::ScopedSceneCardDefinitions definitions{
      {sourceDefinition({EffectDefinition({.type = EffectType::modifierEffect,
                                           .target = engine::EffectTarget::opponentCharacter,
                                           .amount = -1000,
                                           .modifierKind = engine::EffectModifierKind::power,
                                           .modifierOperation = engine::EffectModifierOperation::add,
                                           .selectionAmount = 3})})}};
  auto field = choice(PendingEffectChoiceZone::field);
  field.selectionKeys = {"target1", "target2", "target3"};
  const auto open = withChoice(field);

  // One effect is applied once per numbered key, and the three answers reach three different
  // cards.
  const auto all = open.projectOptimisticAction(answer({{"target1", "o1"}, {"target2", "o2"}, {"target3", "o3"}}));
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(all.opponent.characters[i].effectLabels.size(), 1u) << i;
    EXPECT_EQ(all.opponent.characters[i].effectLabels[0].text, "-1000");
    // The label id is built from the effect id, effect type, base key "target" without its number,
    // and card id. For i = 0 it ends in "target:o1". The card id keeps the three labels distinct.
    EXPECT_EQ(all.opponent.characters[i].effectLabels[0].id,
              "optimistic:p1:modifierEffect:target:o" + std::to_string(i + 1));
  }
  EXPECT_TRUE(all.pendingEffectChoices.empty());
  EXPECT_TRUE(all.pendingEffects.empty());

  // A bare key matches no effect, and an empty answer names nothing; the choice is consumed all the same.
  const auto bare = open.projectOptimisticAction(answer({{"target", "o1"}, {"target2", ""}}));
  // The opponent side is compared as a whole, so a stray label or move on any of its cards would
  // fail the check.
  EXPECT_EQ(bare.opponent, open.opponent);
  EXPECT_TRUE(bare.pendingEffectChoices.empty());
}

TEST_F(ScenePendingProjectionTest, AFieldKnockOutTrashesTheCardUnlessItMayOpenAReplacement) {
  const detail::ScopedSceneCardDefinitions definitions{
      {sourceDefinition({EffectDefinition({.type = EffectType::boardMoveEffect,
                                           .target = engine::EffectTarget::opponentCharacter,
                                           .amount = 1,
                                           .boardMoveKind = engine::EffectBoardMoveKind::ko})})}};
  scene.opponent.costArea = projectionDons("them", 1);
  scene.opponent.trash = {SceneHandCard{.instanceId = "old"}};
  // o1 gets two attached DON so the test can see where they go when the card is knocked out. The
  // change has to precede withChoice, which copies the scene.
  scene.opponent.characters = scene.opponent.characters.set(0, projectionBoardCard("o1", "ZT-010", {"x1", "x2"}));
  auto field = choice(PendingEffectChoiceZone::field);
  // Only o2 is listed with the replacement flag. o1 has no target entry and is treated as an
  // ordinary knock-out.
  field.targets = {targetView("o2", true)};
  const auto open = withChoice(field);

  // The card goes to the end of its owner's trash, and its DON return rested to that owner's cost
  // area, behind the one already there.
  const auto knocked = open.projectOptimisticAction(answer({{"target", "o1"}}));
  EXPECT_EQ(cardIds(knocked.opponent.characters), (Ids{"o2", "o3"}));
  EXPECT_EQ(cardIds(knocked.opponent.trash), (Ids{"old", "o1"}));
  EXPECT_EQ(donIds(knocked.opponent.costArea), (Ids{"them:don:1", "x1(r)", "x2(r)"}));

  // A replacement could still save o2, so the projection leaves it on the board for the real
  // result to decide. The answer itself is spent, so the choice and the effect are removed.
  const auto kept = open.projectOptimisticAction(answer({{"target", "o2"}}));
  EXPECT_EQ(cardIds(kept.opponent.characters), (Ids{"o1", "o2", "o3"}));
  EXPECT_TRUE(kept.pendingEffectChoices.empty());
  EXPECT_TRUE(kept.pendingEffects.empty());
}

TEST_F(ScenePendingProjectionTest, RestingDonThenChoosingATargetGivesPowerPerRestedDon) {
  const std::string key = "givePowerPerRestedDonToLeaderOrType";
  // The effect type is noOp. The selection key is what selects this behaviour, and the amount of
  // 1000 is the power per rested DON.
  const detail::ScopedSceneCardDefinitions definitions{
      {sourceDefinition({EffectDefinition({.type = EffectType::noOp, .amount = 1000, .selectionKey = key})})}};
  auto restThenPower = choice(PendingEffectChoiceZone::fieldOrDon, key);
  restThenPower.maxSelections = 3;
  restThenPower.optional = true;
  restThenPower.validDonIds = {"me:don:1", "me:don:2", "me:don:3"};
  // The targets mix a DON and a character on purpose: once me:don:1 has been rested it must
  // disappear from the list, leaving c1.
  restThenPower.targets = {targetView("me:don:1"), targetView("c1")};
  const auto open = withChoice(restThenPower);

  // An answer with DON but no target is a partial one. The DON are rested at once and the choice
  // stays open for more DON or the target.
  const auto rested = open.projectOptimisticAction(answer({}, {"me:don:1", "me:don:2"}));
  ASSERT_EQ(rested.pendingEffectChoices.size(), 1u);
  const auto& progressed = rested.pendingEffectChoices[0];
  EXPECT_EQ(progressed.label, "Rest more DON!! cards or choose a power target");
  // DON have already been rested, so the viewer can no longer decline the effect.
  EXPECT_FALSE(progressed.optional);
  EXPECT_TRUE(progressed.progressive);
  EXPECT_EQ(progressed.validDonIds.vector(), Ids{"me:don:3"});
  ASSERT_EQ(progressed.targets.size(), 1u);
  // The rested ids are stored on the effect as a comma-separated string under "don". The final
  // step needs them to count DON from earlier answers.
  EXPECT_EQ(*rested.pendingEffects[0].storedSelectedTargets.find("don"), "me:don:1,me:don:2");
  EXPECT_EQ(rested.pendingEffects[0].resolutionProgress, 2);
  EXPECT_EQ(donIds(rested.self.costArea), (Ids{"me:don:1(r)", "me:don:2(r)", "me:don:3", "me:don:4"}));

  // The third DON was the last valid one, so the label stops offering more and asks for the target
  // alone.
  const auto full = rested.projectOptimisticAction(answer({}, {"me:don:3"}));
  EXPECT_EQ(full.pendingEffectChoices[0].label, "Choose a power target");

  // Continues from the state with two DON rested, not from the full one. This answer brings the
  // third DON and the target together: 2 stored + 1 new = 3, and 3 x 1000 gives "+3000".
  const auto powered = rested.projectOptimisticAction(answer({{key, "c1"}}, {"me:don:3"}));
  EXPECT_TRUE(powered.pendingEffectChoices.empty());
  ASSERT_EQ(powered.self.characters[1].effectLabels.size(), 1u);
  EXPECT_EQ(powered.self.characters[1].effectLabels[0].text, "+3000");
  EXPECT_EQ(donIds(powered.self.costArea)[2], "me:don:3(r)");
}

TEST_F(ScenePendingProjectionTest, DonChoicesMoveTheChosenDonOrStayOpen) {
  // The source ability has no effects, so what happens to the DON comes from the choice zone in
  // each case.
  const detail::ScopedSceneCardDefinitions definitions{{sourceDefinition({})}};
  // DON!! minus: an attached DON!! goes back to the end of the DON!! deck, active.
  scene.self.donDeck = projectionDons("deck", 1);
  scene.self.characters = scene.self.characters.set(1, projectionBoardCard("c1", "ZT-010", {"a1"}));
  // The DON is attached to c1 and not in the cost area, so the projection has to search the board
  // for it. c1 is marked as changed because it lost a DON.
  const auto minus = withChoice(choice(PendingEffectChoiceZone::donMinus)).projectOptimisticAction(answer({}, {"a1"}));
  EXPECT_EQ(donIds(minus.self.donDeck), (Ids{"deck:don:1", "a1"}));
  EXPECT_TRUE(minus.self.characters[1].attachedDonIds.empty());
  EXPECT_TRUE(minus.self.characters[1].optimistic);
  EXPECT_TRUE(minus.pendingEffectChoices.empty());

  const auto fromDeck = withChoice(choice(PendingEffectChoiceZone::donDeck));
  // An id that is not in the DON deck cannot be moved, so the scene is returned as it was and the
  // choice can still be answered.
  EXPECT_EQ(fromDeck.projectOptimisticAction(answer({}, {"elsewhere"})), fromDeck);
  // The chosen DON leaves the deck and becomes the last card of the cost area, active, as the
  // missing "(r)" shows.
  EXPECT_EQ(donIds(fromDeck.projectOptimisticAction(answer({}, {"deck:don:1"})).self.costArea).back(), "deck:don:1");

  // Without chosen DON!!, a DON!! choice stays as it is.
  EXPECT_EQ(withChoice(choice(PendingEffectChoiceZone::donActive)).projectOptimisticAction(answer({})),
            withChoice(choice(PendingEffectChoiceZone::donActive)));
}

TEST_F(ScenePendingProjectionTest, AProgressiveAttachKeepsItsTargetWhileARestedDonIsLeft) {
  const detail::ScopedSceneCardDefinitions definitions{{sourceDefinition({})}};
  auto attach = choice(PendingEffectChoiceZone::donAttach);
  // A progressive choice can be answered in several steps, so the first DON does not use it up as
  // long as more can follow.
  attach.progressive = true;
  attach.maxSelections = 3;
  attach.targets = {targetView("c1"), targetView("src")};
  // The third argument makes all three DON rested, and rested DON are what this attach draws on.
  scene.self.costArea = projectionDons("me", 3, 3);

  // One of three rested DON is attached, so two remain and the limit falls from 3 to 2. The target
  // list shrinks to c1, so later DON cannot go to another card.
  const auto staying = withChoice(attach).projectOptimisticAction(answer({{"target", "c1"}}, {"me:don:1"}));
  EXPECT_EQ(staying.self.characters[1].attachedDonIds.vector(), Ids{"me:don:1"});
  ASSERT_EQ(staying.pendingEffectChoices.size(), 1u);
  EXPECT_EQ(staying.pendingEffectChoices[0].maxSelections, 2);
  ASSERT_EQ(staying.pendingEffectChoices[0].targets.size(), 1u);
  EXPECT_EQ(staying.pendingEffectChoices[0].targets[0].instanceId, "c1");

  // With a single rested DON the same answer uses up the supply. The choice closes although its
  // limit of 3 has not been reached.
  scene.self.costArea = projectionDons("me", 1, 1);
  const auto closed = withChoice(attach).projectOptimisticAction(answer({{"target", "c1"}}, {"me:don:1"}));
  EXPECT_TRUE(closed.pendingEffectChoices.empty());
  // DON without a target is incomplete: no DON is moved and the choice stays open.
  EXPECT_TRUE(withChoice(attach).projectOptimisticAction(answer({}, {"me:don:1"})) == withChoice(attach));
}

TEST_F(ScenePendingProjectionTest, AHandOrFieldCostTrashesTheHandCardAtTheEndOfTheTrash) {
  const detail::ScopedSceneCardDefinitions definitions{{sourceDefinition({})}};
  scene.self.hand = {SceneHandCard{.instanceId = "h1", .cardId = "ZT-010"}};
  scene.self.trash = {SceneHandCard{.instanceId = "old"}};
  // The zone allows hand or field, and the card is recognised as a hand card by its id. It moves
  // behind "old", so the trash keeps its oldest card first.
  const auto paid =
      withChoice(choice(PendingEffectChoiceZone::handOrField)).projectOptimisticAction(answer({{"target", "h1"}}));
  EXPECT_TRUE(paid.self.hand.empty());
  EXPECT_EQ(cardIds(paid.self.trash), (Ids{"old", "h1"}));
  EXPECT_TRUE(paid.pendingEffectChoices.empty());
}

// With no choice open, the answer acts on the viewer's pending effect directly. Unpaid costs come
// first and take the whole step; the effects run when there are none.
TEST_F(ScenePendingProjectionTest, AnAnswerWithoutAChoiceDrawsOrPaysTheVisibleCostsFirst) {
  auto draw = pending;
  draw.ability = ability({EffectDefinition({.type = EffectType::drawCards, .amount = 2})});
  // A second effect, resolved by the other player, checks that the fallback does not pick it and
  // that it survives the projection.
  auto other = test::scenePendingEffect("p2", "them", test::sceneCard("x", "ZT-010", "them"), "character");
  scene.self.deckCount = 1;
  scene.self.handCount = 3;
  const auto base = scene.copyWith({.pendingEffects = ImmutableList{draw, other}});
  // A named card that matches nothing falls back to the viewer's one pending effect.
  auto action = answer({});
  action.cardInstanceId = "nothing";
  // Drawing 2 from a deck of 1 leaves 0, and the hand count goes from 3 to 5. The finished effect
  // p1 is removed and p2 is left.
  const auto drawn = base.projectOptimisticAction(action);
  EXPECT_EQ(drawn.self.deckCount, 0);
  EXPECT_EQ(drawn.self.handCount, 5);
  ASSERT_EQ(drawn.pendingEffects.size(), 1u);
  EXPECT_EQ(drawn.pendingEffects[0].id, "p2");

  // The cost is given no amount, and one DON is rested for it.
  draw.ability =
      ability({EffectDefinition({.type = EffectType::drawCards, .amount = 1})},
              {engine::CostDefinition{.action = engine::CostAction::rest, .subject = engine::CostSubject::don}});
  // me:don:1 starts rested and cannot pay again, so the payment falls on me:don:2, the first
  // active one.
  scene.self.costArea = projectionDons("me", 3, 1);
  const auto paid = scene.copyWith({.pendingEffects = ImmutableList{draw}}).projectOptimisticAction(answer({}));
  EXPECT_EQ(donIds(paid.self.costArea), (Ids{"me:don:1(r)", "me:don:2(r)", "me:don:3"}));
  ASSERT_EQ(paid.pendingEffects.size(), 1u);
  // Paying and drawing are separate steps: the effect stays pending with its costs marked as paid,
  // and the hand count is still 3.
  EXPECT_TRUE(paid.pendingEffects[0].costsPaid);
  EXPECT_EQ(paid.self.handCount, 3);
}

TEST_F(ScenePendingProjectionTest, ADonMinusCostReturnsTheDonToTheDonDeck) {
  auto minus = pending;
  // The cost is 2, but the answer names one DON. The missing one is filled in from the front of
  // the cost area.
  minus.ability = ability({EffectDefinition({.type = EffectType::drawCards, .amount = 1})},
                          {engine::CostDefinition{.action = engine::CostAction::donMinus, .amount = 2}});
  scene.self.donDeck = projectionDons("deck", 1);
  const auto paid =
      scene.copyWith({.pendingEffects = ImmutableList{minus}}).projectOptimisticAction(answer({}, {"me:don:3"}));
  EXPECT_EQ(donIds(paid.self.costArea), (Ids{"me:don:2", "me:don:4"}));
  // me:don:1 comes before me:don:3 although the latter was the one chosen, since returned DON
  // follow the order of the cost area.
  EXPECT_EQ(donIds(paid.self.donDeck), (Ids{"deck:don:1", "me:don:1", "me:don:3"}));
}

TEST_F(ScenePendingProjectionTest, AHiddenWalkStopsAtTheFirstEffectItCannotShow) {
  auto walk = pending;
  // Four effects in a row: two that change counts alone, a modifier that cannot be shown without a
  // target, and a draw that must not be reached.
  walk.ability = ability({EffectDefinition({.type = EffectType::drawCards, .amount = 1}),
                          EffectDefinition({.type = EffectType::zoneMoveEffect,
                                            .amount = 2,
                                            .zoneMoveSource = engine::EffectZoneMoveSource::deckTop,
                                            .zoneMoveDestination = engine::EffectZoneMoveDestination::trash}),
                          EffectDefinition({.type = EffectType::modifierEffect}),
                          EffectDefinition({.type = EffectType::drawCards, .amount = 1})});
  const auto walked = scene.copyWith({.pendingEffects = ImmutableList{walk}}).projectOptimisticAction(answer({}));
  // Drawing 1 and trashing 2 takes the deck from 30 to 27. If the walk went past the modifier, the
  // last draw would make this 26 and the hand count 2.
  EXPECT_EQ(walked.self.deckCount, 27);
  EXPECT_EQ(walked.self.handCount, 1);
  EXPECT_TRUE(walked.self.trash.empty());
  // The effect stays pending because part of it is still unresolved.
  EXPECT_EQ(walked.pendingEffects.size(), 1u);

  // The same rule with another stopper: the top card moves to life, from 4 to 5, and then the
  // shuffle ends the walk with the effect still pending.
  walk.ability = ability({EffectDefinition({.type = EffectType::zoneMoveEffect,
                                            .amount = 1,
                                            .zoneMoveSource = engine::EffectZoneMoveSource::deckTop,
                                            .zoneMoveDestination = engine::EffectZoneMoveDestination::topLife}),
                          EffectDefinition({.type = EffectType::shuffleDeck})});
  const auto shuffled = scene.copyWith({.pendingEffects = ImmutableList{walk}}).projectOptimisticAction(answer({}));
  EXPECT_EQ(shuffled.self.lifeCount, 5);
  EXPECT_EQ(shuffled.pendingEffects.size(), 1u);
}

// A revealed choice is refused in general because its cards may be hidden or ordered. It becomes
// projectable here because the public second hand shows which card sits in which slot.
TEST_F(ScenePendingProjectionTest, ALookedAtCardChosenForTheHandArrivesAtTheEndOfTheHand) {
  const detail::ScopedSceneCardDefinitions definitions{{sourceDefinition({})}};
  auto look = pending;
  look.ability = ability({EffectDefinition({.type = EffectType::lookAtTopDeckCardsAndMoveSelection,
                                            .amount = 3,
                                            .selectedDestination = engine::EffectCardDestination::hand})});
  look.revealedCards = {test::sceneCard("l1", "ZT-010"), test::sceneCard("l2", "ZT-011")};
  auto revealed = choice(PendingEffectChoiceZone::revealed);
  // Two selections are allowed, so taking one card leaves the effect unfinished. That is why the
  // arrival reports finished as false and the choice stays.
  revealed.maxSelections = 2;
  revealed.targets = {targetView("l1"), targetView("l2")};
  std::vector<ScenePublicSecondHandSlot> slots;
  // Slots 0 and 1 show l1 and l2. Slot 2 has no card, so the test also covers a looked-at card
  // whose identity is not shown.
  for (int i = 0; i < 3; ++i) {
    slots.push_back({.index = i,
                     .sourceIndex = i,
                     .card = i < 2 ? std::optional<SceneHandCard>(
                                         SceneHandCard{.instanceId = "l" + std::to_string(i + 1), .cardId = "ZT-010"})
                                   : std::nullopt});
  }
  // Linked to the effect by the id "p1"; the slots are used to find where the chosen card starts
  // its move.
  const ScenePublicSecondHand secondHand{.pendingEffectId = "p1",
                                         .ownerPlayerId = "me",
                                         .slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slots)),
                                         .reservation = {.zone = engine::RevealedCardsReservationZone::deck}};
  scene.self.hand = {SceneHandCard{.instanceId = "h1"}};
  scene.self.handCount = 1;
  const auto open = scene.copyWith({.pendingEffectChoices = ImmutableList{revealed},
                                    .pendingEffects = ImmutableList{look},
                                    .publicSecondHands = ImmutableList{secondHand}});

  const auto action = answer({{"target", "l1"}});
  // The block reason and the arrival lookup have to agree: an answer that is allowed here must
  // also yield an arrival below.
  EXPECT_EQ(open.localOptimisticFallbackBlockReason(action), std::nullopt);
  const auto arrival = detail::projectableRevealedHandArrival(open, action);
  // ASSERT ends the test when there is no arrival, since the following lines dereference it.
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->slotIndex, 0);
  // Positions are zero-based: h1 holds 0, so the new card lands at 1, and the motion intent uses
  // the same index for its destination.
  EXPECT_EQ(arrival->handPosition, 1);
  EXPECT_FALSE(arrival->finished);
  const auto intent = arrival->toMotionIntent("optimistic-look-hand:a1");
  EXPECT_EQ(intent.source.pendingEffectId, "p1");
  EXPECT_TRUE(intent.sourceFaceUp);
  EXPECT_EQ(intent.destination.index, 1);

  const auto arrived = open.projectOptimisticAction(action);
  EXPECT_EQ(cardIds(arrived.self.hand), (Ids{"h1", "l1"}));
  EXPECT_EQ(arrived.self.handCount, 2);
  // The slot of l1 is removed and the others close up, so l2 moves from index 1 to 0 and the
  // unknown card from 2 to 1. Indexes without gaps keep later slot lookups correct.
  ASSERT_EQ(arrived.publicSecondHands[0].slots.size(), 2u);
  EXPECT_EQ(arrived.publicSecondHands[0].slots[0].index, 0);
  EXPECT_EQ(arrived.publicSecondHands[0].slots[0].card->instanceId, "l2");
  EXPECT_EQ(arrived.publicSecondHands[0].slots[1].index, 1);
  // Progress is recorded on the effect: l1 is listed as selected and leaves the revealed cards, so
  // 1 of 2 remains and the progress is 1.
  EXPECT_EQ(arrived.pendingEffects[0].revealedSelectedCardIds.vector(), Ids{"l1"});
  EXPECT_EQ(arrived.pendingEffects[0].revealedCards.size(), 1u);
  EXPECT_EQ(arrived.pendingEffects[0].resolutionProgress, 1);
  EXPECT_EQ(arrived.pendingEffectChoices, open.pendingEffectChoices);

  // Two different answers, or one that is no target, give no arrival; one value under two keys counts once.
  auto keyed = revealed;
  // Two keys allow an answer with two values, which the single-key choice cannot express.
  keyed.selectionKeys = {"target", "more"};
  const auto twoKeys = open.copyWith({.pendingEffectChoices = ImmutableList{keyed}});
  EXPECT_FALSE(detail::projectableRevealedHandArrival(twoKeys, answer({{"target", "l1"}, {"more", "l2"}})));
  EXPECT_TRUE(detail::projectableRevealedHandArrival(twoKeys, answer({{"target", "l1"}, {"more", "l1"}})));
  EXPECT_FALSE(detail::projectableRevealedHandArrival(open, answer({{"target", "zz"}})));
  // With no arrival to show, the answer falls back to the general refusal for revealed choices.
  EXPECT_EQ(open.localOptimisticFallbackBlockReason(answer({{"target", "zz"}})), "hidden_or_ordered_choice");
}

}  // namespace scene_projection_pending_effects_test
}  // namespace zelk::online::game_scene
