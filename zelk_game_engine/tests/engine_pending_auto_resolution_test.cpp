/*
 * Tests when the engine may settle a pending effect without asking a player, and what happens to
 * the queue when it does. The decision comes back as resolve, decline or no value, and no value
 * leaves the effect waiting for its player. Helpers for hidden choices, unpaid costs and effects
 * queued together are checked directly, while autoResolvePendingEffect and
 * stabilizeNoDecisionStates show the change to the state. Since many of these functions take both
 * the state and the effect, withQueue first places the effect in the state it is judged against.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_auto_resolution_test {

using detail::NoDecisionPendingAction;
using detail::PendingChoiceDescriptor;
using detail::PendingChoicePrivacy;
using testing::TestStateBuilder;
using Selections = OrderedMap<std::string, std::string>;
using Zone = PendingEffectChoiceZone;

TestStateBuilder matchBuilder() {
  TestStateBuilder builder;
  // One card in each deck is enough to make a draw of up to 1 a real choice, and it makes deck
  // zones count as filled.
  for (const char* id : {"p1", "p2"}) builder.deck(id, testing::plainCharacter("TF-001", "Deck card"));
  // The source card made by pendingOf refers to this public id and is not placed on the board, so
  // its definition has to be registered separately.
  builder.define(testing::plainCharacter("TC-001", "Source"));
  return builder;
}

// Costs count as paid by default, so an effect is ready to run unless a test passes false. Owner
// and resolver are both p1, and tests overwrite sourceZone when they need an effect coming from
// life.
PendingEffect pendingOf(std::vector<EffectDefinition> effects, std::string id = "pending-1", bool costsPaid = true) {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "k", .window = AbilityWindow::onPlay,
                                                    .effects = ImmutableList<EffectDefinition>(std::move(effects))},
                       .costsPaid = costsPaid};
}

EffectDefinition plain() { return testing::markerEffect("plain"); }

// Two options and no stored answer under "mode" make this a step that has to ask.
EffectDefinition modeChoice() {
  return EffectDefinition({.type = EffectType::chooseOne, .selectionKey = "mode",
                           .choiceOptions = {{"a", "A"}, {"b", "B"}}});
}

// The upTo mode is what turns the draw into a decision, since the player may take fewer cards than
// the amount.
EffectDefinition drawUpTo(std::int64_t amount) {
  return EffectDefinition({.type = EffectType::drawCards, .amount = amount, .selectionMode = EffectSelectionMode::upTo});
}

// The given queue replaces the existing one; nothing is appended.
GameState withQueue(const GameState& state, std::vector<PendingEffect> queue) {
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))});
}

TEST(PendingAutoResolution, TheEngineActsOnlyWhereNoPlayerHasADecision) {
  const GameState state = matchBuilder().build();
  const PendingEffect nothingToDo = pendingOf({});
  const PendingEffect asks = pendingOf({modeChoice()});
  // The zone "life" together with unpaid costs marks a trigger the player has not yet accepted or
  // refused. It has no costs to pay, so the zone is what sets it apart.
  PendingEffect lifeTrigger = pendingOf({plain()}, "pending-1", false);
  lifeTrigger.sourceZone = "life";
  const PendingEffect unpaid = [] {
    PendingEffect p = pendingOf({plain()}, "pending-1", false);
    p.ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 1}};
    return p;
  }();
  // The same effect without these two stored entries resolves by itself, so the entries alone make
  // the engine wait.
  const PendingEffect ko = nothingToDo.copyWith(
      {.storedSelectedTargets = Selections{{"__koReplacementTarget", "c"}, {"__koReplacementOwner", "p2"}}});

  struct Case {
    std::string name;
    PendingEffect pending;
    std::optional<NoDecisionPendingAction> action;
  };
  // An empty action means that the decision stays with a player.
  const std::vector<Case> cases{
      {"no effects and no costs", nothingToDo, NoDecisionPendingAction::resolve},
      {"costs paid, nothing active", pendingOf({plain()}), NoDecisionPendingAction::resolve},
      {"a step that asks", asks, std::nullopt},
      {"a Life Trigger not yet decided", lifeTrigger, std::nullopt},
      {"a K.O. replacement awaited", ko, std::nullopt},
      {"costs unpaid", unpaid, std::nullopt},
  };
  for (const auto& c : cases) {
    // Each effect is queued alone, so no choice of order among several effects can affect the
    // result.
    EXPECT_EQ(detail::noDecisionActionForPending(withQueue(state, {c.pending}), c.pending), c.action) << c.name;
  }
}

TEST(PendingAutoResolution, AHiddenChoiceWhoseZoneHasCardsStaysWithItsPlayer) {
  TestStateBuilder builder = matchBuilder();
  const GameState withDeck = builder.build();
  const PendingEffect draw = pendingOf({drawUpTo(1)});
  // This assertion makes sure that there is an open choice; without it, the two expectations below
  // could pass for another reason.
  ASSERT_TRUE(detail::simplePendingEffectChoiceDescriptor(withQueue(withDeck, {draw}), draw));
  EXPECT_FALSE(detail::noDecisionActionForPending(withQueue(withDeck, {draw}), draw));
  EXPECT_FALSE(detail::pendingStepCanAutoResolve(withQueue(withDeck, {draw}), draw));

  // Built by hand so that privacy and zone can be varied without needing an effect that produces
  // each combination.
  const PendingChoiceDescriptor hidden{.selectionKey = "k", .zone = Zone::deckTop,
                                       .privacy = PendingChoicePrivacy::hidden};
  EXPECT_TRUE(detail::hiddenChoiceMustStayPending(withDeck, draw, hidden));
  // This state has no deck cards, so the same hidden choice has nothing to choose from and may
  // pass.
  const GameState noDeck = TestStateBuilder().build();
  EXPECT_FALSE(detail::hiddenChoiceMustStayPending(noDeck, draw, hidden));
  // The pass is a resolve and not a decline, because the costs of this effect are already paid.
  EXPECT_EQ(detail::hiddenChoiceAutoPassAction(noDeck, draw, hidden), NoDecisionPendingAction::resolve);
  // Only the privacy changes here, which shows that the rule for waiting applies to hidden choices
  // and not to every choice on a filled zone.
  PendingChoiceDescriptor shown = hidden;
  shown.privacy = PendingChoicePrivacy::public_;
  EXPECT_FALSE(detail::hiddenChoiceMustStayPending(withDeck, draw, shown));
}

TEST(PendingAutoResolution, ZonesWithCardsForAHiddenChoice) {
  TestStateBuilder builder;
  builder.handCards("p1", 1);
  builder.deck("p1", testing::plainCharacter("TF-001", "Deck card"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf({});
  // A default argument cannot name the local variable pending, so an effect with an empty id
  // stands for "use the shared one".
  const auto hasCards = [&](Zone zone, ImmutableList<PendingEffectTargetView> targets = {},
                            const PendingEffect& p = PendingEffect{}) {
    const PendingChoiceDescriptor choice{.selectionKey = "k", .zone = zone, .targets = std::move(targets),
                                         .privacy = PendingChoicePrivacy::hidden};
    return detail::hiddenChoiceZoneHasCards(state, p.id.empty() ? pending : p, choice);
  };
  const ImmutableList<PendingEffectTargetView> oneTarget{PendingEffectTargetView{.instanceId = "x", .ownerPlayerId = "p1"}};
  EXPECT_TRUE(hasCards(Zone::hand));
  EXPECT_TRUE(hasCards(Zone::deckTop));
  EXPECT_TRUE(hasCards(Zone::deckDraw));
  EXPECT_TRUE(hasCards(Zone::deckSearch));
  // For life the listed targets decide: with the same state, no target gives false and one target
  // gives true.
  EXPECT_FALSE(hasCards(Zone::life));
  EXPECT_TRUE(hasCards(Zone::life, oneTarget));
  EXPECT_FALSE(hasCards(Zone::revealed));
  // Revealed cards are read from the pending effect itself. The copy keeps its id, so the lambda
  // uses it and not the shared effect.
  EXPECT_TRUE(hasCards(Zone::revealed, {}, pending.copyWith({.revealedCards = ImmutableList<GameCard>{GameCard{}}})));
  // Even with a target listed, these zones are not counted as holding cards for a hidden choice.
  EXPECT_FALSE(hasCards(Zone::field, oneTarget));
  EXPECT_FALSE(hasCards(Zone::donActive, oneTarget));
  EXPECT_FALSE(hasCards(Zone::effectMode, oneTarget));
}

TEST(PendingAutoResolution, AnExhaustedOptionalPublicFieldChoiceResolvesByItself) {
  const GameState state = matchBuilder().build();
  // The target is an opponent's Character and neither player has one on the board, so the choice
  // exists with an empty target list.
  EffectDefinition boost({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                          .amount = 1000, .selectionMode = EffectSelectionMode::upTo});
  boost.modifierKind = EffectModifierKind::power;
  const PendingEffect pending = pendingOf({boost}, "pending-1", false);
  const GameState queued = withQueue(state, {pending});
  const auto choice = detail::simplePendingEffectChoiceDescriptor(queued, pending);
  // These assertions fix the case under test: a choice that is present, may be skipped and has
  // nothing to pick.
  ASSERT_TRUE(choice);
  ASSERT_TRUE(choice->optional);
  ASSERT_TRUE(choice->targets.empty());
  // costsPaid is false here, but the ability lists no costs, so nothing is left to pay and the
  // effect can resolve.
  EXPECT_EQ(detail::noDecisionActionForPending(queued, pending), NoDecisionPendingAction::resolve);
}

TEST(PendingAutoResolution, ResolvingByItselfFinishesOrReturnsTheStateItWasGiven) {
  const GameState base = matchBuilder().build();
  const PendingEffect done = pendingOf({plain()});
  // A finished effect leaves the queue and is logged under its ability key, here "k".
  const GameState finished = detail::autoResolvePendingEffect(withQueue(base, {done}), done);
  EXPECT_TRUE(finished.pendingEffects.empty());
  EXPECT_EQ(finished.eventLog.back(), "Resolved effect: k.");

  const PendingEffect asks = pendingOf({modeChoice()});
  const GameState asking = withQueue(base, {asks});
  // The state comes back equal to the one passed in, with the effect still queued. Code that
  // repeats this step must therefore not wait for the queue to empty.
  EXPECT_EQ(detail::autoResolvePendingEffect(asking, asks), asking);

  PendingEffect unpaid = pendingOf({plain()}, "pending-1", false);
  unpaid.ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 1}};
  // Unpaid costs stop the automatic step in the same way, although the effect itself asks for
  // nothing.
  const GameState owing = withQueue(base, {unpaid});
  EXPECT_EQ(detail::autoResolvePendingEffect(owing, unpaid), owing);
}

TEST(PendingAutoResolution, TheStabilisingPassResolvesAtMostSixteenEffects) {
  std::vector<PendingEffect> queue;
  // Each of the 20 effects could resolve by itself, so only the limit of the pass can leave some
  // behind. The first 16 are taken from the front, leaving pending-17 to pending-20.
  for (int i = 0; i < 20; ++i) queue.push_back(pendingOf({plain()}, "pending-" + std::to_string(i + 1)));
  const GameState stabilized = detail::stabilizeNoDecisionStates(withQueue(matchBuilder().build(), queue));
  ASSERT_EQ(stabilized.pendingEffects.size(), 4u);
  EXPECT_EQ(stabilized.pendingEffects[0].id, "pending-17");
}

TEST(PendingAutoResolution, OnlyFaceUpLifeTrashesResolveTheMomentTheyAreQueued) {
  const GameState state = matchBuilder().build();
  const EffectDefinition faceUpTrash({.type = EffectType::zoneMoveEffect, .target = EffectTarget::ownLife,
                                      .amount = 1, .zoneMoveSource = EffectZoneMoveSource::life,
                                      .zoneMoveDestination = EffectZoneMoveDestination::trash,
                                      .zoneMoveSourceFaceUpOnly = true});
  // The copy differs in this one flag, so the face-up restriction alone decides between the two
  // results.
  EffectDefinition anyTrash = faceUpTrash;
  anyTrash.zoneMoveSourceFaceUpOnly = false;
  EXPECT_TRUE(detail::simultaneousQueuedPendingCanResolveImmediately(state, pendingOf({faceUpTrash})));
  EXPECT_FALSE(detail::simultaneousQueuedPendingCanResolveImmediately(state, pendingOf({anyTrash})));
  // The effect must also be the ability's only one: a second step rules out immediate resolution,
  // and so does an empty list.
  EXPECT_FALSE(detail::simultaneousQueuedPendingCanResolveImmediately(state, pendingOf({faceUpTrash, plain()})));
  EXPECT_FALSE(detail::simultaneousQueuedPendingCanResolveImmediately(state, pendingOf({})));
}

TEST(PendingAutoResolution, AnUnpaidOptionalCostIsDeclinedBeforePaymentOutsideLife) {
  PendingEffect pending = pendingOf({plain()}, "pending-1", false);
  pending.ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 1}};
  EXPECT_FALSE(detail::pendingCanAutoDeclineBeforeCostPayment(pending));
  // Only the optional flag changes, so it is what lets the engine decline in place of the player.
  pending.ability.optional = true;
  EXPECT_TRUE(detail::pendingCanAutoDeclineBeforeCostPayment(pending));
  // With the costs still unpaid the effect can be dropped, so the pass is a decline. The last
  // expectation uses paid costs and gets resolve.
  EXPECT_EQ(detail::autoPassActionForEmptyHiddenChoice(pending), NoDecisionPendingAction::decline);
  // An effect from life is excluded even when it is optional, since using a trigger is the
  // player's own decision.
  PendingEffect fromLife = pending;
  fromLife.sourceZone = "life";
  EXPECT_FALSE(detail::pendingCanAutoDeclineBeforeCostPayment(fromLife));
  EXPECT_EQ(detail::autoPassActionForEmptyHiddenChoice(pendingOf({plain()})), NoDecisionPendingAction::resolve);
}

}  // namespace engine_pending_auto_resolution_test
}  // namespace zelk::engine
