/*
 * Checks when a pending effect may be declined and what the decline does to the state. The tests
 * wrap listener abilities in PendingEffect values, then either ask the predicates in detail or
 * queue the effect with withPending and run declinePendingEffect. The outcome depends on the
 * ability and on progress kept in the pending effect: paid-cost markers, costsPaid,
 * triggerAccepted, resolutionStep and revealedCards. One test also compares the result with the
 * hints from GameEngine::legalActions, so that what is offered and what is accepted stay the same.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_declines_test {

using testing::listener;
using testing::TestStateBuilder;

GameAction declineBy(const std::string& playerId) {
  return GameAction{.type = GameActionType::declinePendingEffect, .playerId = playerId};
}

// The owner argument sets both owner and resolver of the effect, while the source card stays p1's.
// The source card is made up here and need not be anywhere in the state, so a test that needs a
// real card must replace it.
PendingEffect pendingOf(AbilityDefinition ability, std::string zone = "character", std::string id = "pending-1",
                        std::string owner = "p1", std::string source = "src") {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = owner, .resolverPlayerId = owner,
                       .sourceCard = GameCard{.instanceId = std::move(source), .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = std::move(zone), .ability = std::move(ability)};
}

// Replaces the whole queue instead of adding to it. The given state is left as it was, so one base
// can serve many cases.
GameState withPending(const GameState& state, std::vector<PendingEffect> pending) {
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(pending))});
}

// The costs are all alike, and only their index tells them apart when detail::paidCostKey marks
// one as paid.
AbilityDefinition withCosts(AbilityDefinition ability, std::size_t count) {
  std::vector<CostDefinition> costs(count, CostDefinition{.action = CostAction::rest, .subject = CostSubject::don});
  ability.costs = ImmutableList<CostDefinition>(std::move(costs));
  return ability;
}

// One row of the table below; each row is tested with a single unpaid cost.
struct DeclinableCase {
  AbilityWindow window;
  bool optional;
  std::string zone;
  bool expected;
};

TEST(PendingDeclines, AnUnpaidTriggeredCostMayBeDeclinedOutsideTheActivatedWindows) {
  // The first row is declinable though mandatory, because its cost is still unpaid. An activated
  // window or the life zone takes that away, and in the last row being optional gives it back for
  // activateMain.
  const std::vector<DeclinableCase> cases{
      {AbilityWindow::onPlay, false, "character", true},     {AbilityWindow::activateMain, false, "character", false},
      {AbilityWindow::counter, false, "character", false},   {AbilityWindow::onPlay, false, "life", false},
      {AbilityWindow::activateMain, true, "character", true},
  };
  for (const auto& row : cases) {
    AbilityDefinition ability = withCosts(listener(row.window, "k"), 1);
    ability.optional = row.optional;
    EXPECT_EQ(detail::pendingAbilityCanBeDeclined(pendingOf(ability, row.zone)), row.expected)
        << enumName(row.window) << " " << row.zone;
  }
  AbilityDefinition started = withCosts(listener(AbilityWindow::onPlay, "k"), 2);
  PendingEffect paidOne = pendingOf(started);
  // Marks the first of two costs as paid. Without the marker this would match the declinable first
  // row above, so a payment that has merely begun already rules out the decline.
  paidOne = paidOne.copyWith({.storedSelectedTargets = paidOne.storedSelectedTargets.set(detail::paidCostKey(0), "true")});
  EXPECT_FALSE(detail::pendingAbilityCanBeDeclined(paidOne));
}

TEST(PendingDeclines, AnAcceptedTriggerDeclinesBeforePaymentOnlyWhenItsMainEffectIsOptional) {
  AbilityDefinition trigger = withCosts(listener(AbilityWindow::trigger, "tc-1-trigger-main"), 1);
  trigger.optional = true;
  const PendingEffect accepted = pendingOf(trigger, "life").copyWith({.triggerAccepted = true});
  EXPECT_TRUE(detail::pendingAwaitsAcceptedLifeTriggerCost(accepted));
  // Accepting the trigger moves it from one waiting state to the other: the decision is made and
  // only the cost is open.
  EXPECT_FALSE(detail::pendingAwaitsLifeTriggerDecision(accepted));
  EXPECT_TRUE(detail::pendingCanDeclineBeforeCostPayment(accepted));
  // Only the key changes. The trigger is still optional, accepted and unpaid, so the -main ending
  // is what allowed the decline. The earlier pending effect holds its own copy of the ability and
  // is not affected.
  trigger.key = "tc-1-trigger";
  EXPECT_FALSE(detail::pendingCanDeclineBeforeCostPayment(pendingOf(trigger, "life").copyWith({.triggerAccepted = true})));
}

TEST(PendingDeclines, DecliningAnUndecidedTriggerSendsTheTakenCardToTheHand) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 1);
  GameState state = builder.build();
  // This card is in no zone of the state; it exists only as the source card of the pending effect.
  // The decline has to take it from there to put it into the hand.
  const GameCard taken{.instanceId = "taken", .publicId = "TC-001", .ownerPlayerId = "p1"};
  // The pending effect is recognised as life damage by this key, so it must match what the engine
  // looks for.
  const PendingEffect pending =
      pendingOf(listener(AbilityWindow::trigger, "__life_damage_to_hand__"), "life", "pending-1", "p1", "taken");
  state = withPending(state, {pending});
  EXPECT_TRUE(detail::isLifeDamageToHandPending(pending));

  const GameResult result = detail::declinePendingEffect(state, declineBy("p1"));
  ASSERT_TRUE(result.accepted);
  EXPECT_TRUE(result.state.pendingEffects.empty());
  EXPECT_EQ(result.state.playerById("p1").hand.back().instanceId, "taken");
}

TEST(PendingDeclines, RejectsAMandatoryEffectAStartedPaymentAndAnotherPlayersDecline) {
  TestStateBuilder builder;
  const GameState base = builder.build();
  // Every case starts again from base, so an earlier decline cannot affect a later one.
  const auto declined = [&](const PendingEffect& pending, const std::string& player) {
    return detail::declinePendingEffect(withPending(base, {pending}), declineBy(player));
  };
  const GameResult mandatory = declined(pendingOf(listener(AbilityWindow::activateMain, "k")), "p1");
  ASSERT_FALSE(mandatory.accepted);
  EXPECT_EQ(mandatory.error->code, "mandatory_effect");
  EXPECT_EQ(mandatory.error->message, "This effect must be resolved.");

  AbilityDefinition twoCosts = withCosts(listener(AbilityWindow::onPlay, "k"), 2);
  twoCosts.optional = true;
  PendingEffect started = pendingOf(twoCosts);
  // The ability is optional, but with one of two costs paid the refusal is cost_unpaid rather than
  // mandatory_effect.
  started = started.copyWith({.storedSelectedTargets = started.storedSelectedTargets.set(detail::paidCostKey(0), "true")});
  const GameResult unpaid = declined(started, "p1");
  ASSERT_FALSE(unpaid.accepted);
  EXPECT_EQ(unpaid.error->code, "cost_unpaid");

  // The same ability with no cost paid, so the player is what is being tested: p1 resolves the
  // effect, and for p2 there is nothing to decline.
  const GameResult stranger = declined(pendingOf(twoCosts), "p2");
  ASSERT_FALSE(stranger.accepted);
  EXPECT_EQ(stranger.error->code, "no_pending_effect");
}

// One rule offers the decline and takes it: an optional ability is declined whole only while
// nothing of it is done; once its cost is paid, a step begun or a card held aside, a decline
// is refused as for a mandatory effect (its current choice here is not optional).
TEST(PendingDeclines, ADeclineIsOfferedExactlyWhenItIsTaken) {
  TestStateBuilder builder;
  builder.character("p1", testing::plainCharacter("TC-001", "Source"));
  std::vector<GameCard> top;
  // Four cards go into the deck but only the first three into top, which matches the look's amount
  // of 3 and leaves one card outside it.
  for (int i = 0; i < 4; ++i) top.push_back(builder.deck("p1", testing::plainCharacter("TC-003", "Deckhand")));
  top.pop_back();
  const GameCard lifeCard = builder.life("p1", testing::plainCharacter("TC-004", "Looker"));
  const GameState base = builder.build();
  AbilityDefinition free = listener(AbilityWindow::onPlay, "k");
  free.optional = true;
  AbilityDefinition costed = withCosts(free, 1);
  const GameCard held{.instanceId = "held", .publicId = "TC-002", .ownerPlayerId = "p1"};
  // An optional Trigger, once accepted, whose look must pick one card: the pick may still be passed.
  AbilityDefinition lookToLife = listener(AbilityWindow::trigger, "k-look");
  lookToLife.optional = true;
  lookToLife.effects = ImmutableList<EffectDefinition>{EffectDefinition(
      {.type = EffectType::lookAtTopDeckCardsAndAddSelectionToLife, .amount = 3, .selectionKey = "pick",
       .selectedDestination = EffectCardDestination::life, .remainingDestination = EffectCardDestination::bottomDeck,
       .selectionAmount = 1})};
  PendingEffect acceptedLook = pendingOf(lookToLife, "life");
  // The made-up source card is replaced by the life card that is really in the state.
  acceptedLook.sourceCard = lifeCard;
  // Paid costs and cards held aside each block a decline in the rows below. This effect has both,
  // so if it is accepted, that is for passing the pick and not for declining the ability whole.
  acceptedLook = acceptedLook.copyWith({.costsPaid = true, .triggerAccepted = true,
                                        .revealedCards = ImmutableList<GameCard>(top)});
  struct Case {
    const char* name;
    PendingEffect pending;
    bool accepted;
  };
  const std::vector<Case> cases{
      {"optional, nothing done", pendingOf(free), true},
      {"optional, cost unpaid", pendingOf(costed), true},
      {"optional, cost paid", pendingOf(costed).copyWith({.costsPaid = true}), false},
      {"optional, a step begun", pendingOf(free).copyWith({.resolutionStep = 1}), false},
      {"optional, a card held aside",
       pendingOf(free).copyWith({.revealedCards = ImmutableList<GameCard>{held}}), false},
      {"mandatory", pendingOf(listener(AbilityWindow::onPlay, "k")), false},
      {"an accepted optional Trigger's look", acceptedLook, true},
  };
  for (const auto& c : cases) {
    const GameState state = withPending(base, {c.pending});
    // The hints and the decline are computed from the same state, so a mismatch means the two
    // rules have drifted apart.
    const auto hints = GameEngine::legalActions(state, "p1");
    const bool offered = std::any_of(hints.begin(), hints.end(), [](const GameActionHint& hint) {
      return hint.type == GameActionType::declinePendingEffect;
    });
    const GameResult result = detail::declinePendingEffect(state, declineBy("p1"));
    EXPECT_EQ(offered, c.accepted) << c.name;
    EXPECT_EQ(result.accepted, c.accepted) << c.name;
    // The error is read only on a refusal.
    if (!result.accepted) {
      EXPECT_EQ(result.error->code, "mandatory_effect") << c.name;
    }
  }
}

TEST(PendingDeclines, AnOptionalAbilityIsFinishedUnresolvedAndNotMarkedUsed) {
  TestStateBuilder builder;
  AbilityDefinition ability = withCosts(listener(AbilityWindow::onPlay, "k"), 1);
  ability.optional = true;
  ability.oncePerTurn = true;
  const GameResult result = detail::declinePendingEffect(withPending(builder.build(), {pendingOf(ability)}), declineBy("p1"));
  ASSERT_TRUE(result.accepted);
  EXPECT_TRUE(result.state.pendingEffects.empty());
  // A declined once-per-turn ability does not use up its turn, yet the log still gets the usual
  // line for a finished effect.
  EXPECT_TRUE(result.state.usedOncePerTurnKeys.empty());
  const auto& log = result.state.eventLog;
  EXPECT_NE(std::find(log.begin(), log.end(), "Resolved effect: k."), log.end());

  // The contrast: finishing the same effect with true as the last argument does record the use.
  // The key joins the source's instanceId and the ability key, here src and k.
  const GameState resolved = detail::finishPendingResolution(withPending(builder.build(), {pendingOf(ability)}),
                                                             pendingOf(ability), true);
  EXPECT_EQ(resolved.usedOncePerTurnKeys.back(), "src::k");
}

TEST(PendingDeclines, QueuedSiblingsShareSourceKeyAndOwner) {
  TestStateBuilder builder;
  const AbilityDefinition repeating = listener(AbilityWindow::onDonGiven, "tw02-002-don-given-cost-reduction");
  const PendingEffect declined = pendingOf(repeating);
  // Declining one copy can also drop the queued ones; this predicate says whether that applies to
  // the ability.
  EXPECT_TRUE(detail::declineSkipsMatchingQueuedEffects(declined));
  const PendingEffect sibling = pendingOf(repeating, "character", "pending-2");
  const PendingEffect otherOwner = pendingOf(repeating, "character", "pending-3", "p2");
  const PendingEffect otherSource = pendingOf(repeating, "character", "pending-4", "p1", "elsewhere");
  // The declined effect itself is not queued. Of the three that are, pending-2 differs from it
  // only in id and is removed, while another owner or another source card is enough to be kept, in
  // the original order.
  const GameState state = withPending(builder.build(), {sibling, otherOwner, otherSource});
  const GameState kept = detail::removeQueuedSiblingPendingEffects(state, declined);
  ASSERT_EQ(kept.pendingEffects.size(), 2u);
  EXPECT_EQ(kept.pendingEffects[0].id, "pending-3");
  EXPECT_EQ(kept.pendingEffects[1].id, "pending-4");
}

}  // namespace engine_pending_declines_test
}  // namespace zelk::engine
