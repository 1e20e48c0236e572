/*
 * Checks how the costs of a pending effect are paid, often over several answers, by calling
 * functions in detail directly. The payment tests build a GameState, wrap a source card and a cost
 * list in a PendingEffect, and send in a GameAction made by answer. A payment hands back a new
 * state and a new pending effect, and the next step must be given both: the pending effect carries
 * the paid-cost markers and the count of DON!! returned so far. The tests at the end call
 * predicates that classify an answer or an ability and pay nothing.
 */
#include "engine/engine_pending_cost_resolution.h"

#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_pending_cost_resolution_test {

using namespace testing;
using A = CostAction;
using S = CostSubject;

CostDefinition cost(CostAction action, CostSubject subject, std::int64_t amount = 1, EffectFilter filter = {}) {
  return CostDefinition{.action = action, .subject = subject, .amount = amount, .filter = std::move(filter)};
}

// The minimum lets the payer stop early: with amount 3 and minimum 1, one returned DON!! is enough
// to finish, as the ProgressiveMinus tests show.
CostDefinition variableMinus(std::int64_t amount, std::optional<std::int64_t> minimum) {
  CostDefinition definition = cost(A::donMinus, S::none, amount);
  definition.minAmount = minimum;
  return definition;
}

// Owner and resolver are both p1, the player that answer speaks for, so a refusal in these tests
// comes from the costs or the choices and not from a wrong player.
PendingEffect pendingOf(const GameCard& source, std::vector<CostDefinition> costs, bool optional = false,
                        AbilityWindow window = AbilityWindow::activateMain) {
  AbilityDefinition ability = abilityFor(window, "tc-ability");
  ability.costs = ImmutableList<CostDefinition>(std::move(costs));
  ability.optional = optional;
  return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = source,
                       .sourceZone = "character", .ability = std::move(ability)};
}

// Named choices and DON!! ids travel in separate fields, and the functions under test tell them
// apart. Called with no arguments it is still an accepting answer, since activate is true, but one
// that chooses nothing.
GameAction answer(OrderedMap<std::string, std::string> selections = {}, std::vector<std::string> donIds = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .targetIsLeader = false,
                    .selectedDonIds = ImmutableList<std::string>(std::move(donIds)),
                    .selectedTargets = std::move(selections), .activate = true};
}

// Matches on the prefix, so a marker for a cost at any index counts. Markers exist only between
// the steps of a payment; the tests use this to check that none is left once the whole list is
// paid.
bool hasPaidMarker(const PendingEffect& pending) {
  return std::any_of(pending.storedSelectedTargets.begin(), pending.storedSelectedTargets.end(),
                     [](const auto& entry) { return entry.first.starts_with("__paidCost:"); });
}

// The same definition serves as source, hand, trash and life card, so tests tell the cards apart
// by instanceId.
const CardDefinition deckhand = plainCharacter("TC-001", "Deckhand");

TEST(SequentialCosts, TwoChoiceCostsTakeTwoAnswers) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  const GameCard first = builder.hand("p1", deckhand);
  builder.hand("p1", deckhand);
  builder.trash("p1", deckhand);
  const GameState state = builder.build();
  const std::string trashCard = state.playerById("p1").trash[0].instanceId;
  const PendingEffect pending =
      pendingOf(source, {cost(A::trash, S::handCard), cost(A::placeBottom, S::trashCard)});

  // The first answer carries both choices, but pays only the first.
  const detail::SequentialCostPayment once = detail::paySequentialPendingCosts(
      state, pending, answer({{"costHandCard", first.instanceId}, {"costTrashCard", trashCard}}));
  ASSERT_FALSE(once.error);
  EXPECT_FALSE(once.allPaid);
  EXPECT_FALSE(once.pending.costsPaid);
  // The number in the key is the position of the cost in the ability's list, counted from 0.
  EXPECT_EQ(once.pending.storedSelectedTargets.find("__paidCost:0") != nullptr, true);
  // The hand goes from 2 to 1 and the trash from 1 to 2. Had the second cost been paid as well,
  // the trash would be back at 1.
  EXPECT_EQ(once.state.playerById("p1").hand.size(), 1u);
  EXPECT_EQ(once.state.playerById("p1").trash.size(), 2u);

  // Continues from the returned state and pending effect. The marker for cost 0 is stored there,
  // so this answer needs to name only the trash card.
  const detail::SequentialCostPayment twice =
      detail::paySequentialPendingCosts(once.state, once.pending, answer({{"costTrashCard", trashCard}}));
  ASSERT_FALSE(twice.error);
  EXPECT_TRUE(twice.allPaid);
  EXPECT_TRUE(twice.pending.costsPaid);
  EXPECT_FALSE(hasPaidMarker(twice.pending));
  // The test put nothing into the deck, so the single card there is the one the second cost placed
  // at the bottom.
  EXPECT_EQ(twice.state.playerById("p1").deck.size(), 1u);
  EXPECT_EQ(twice.state.pendingResolutionDepth, 0);
}

TEST(SequentialCosts, AnAutomaticCostAfterAChoiceIsPaidInTheSameAnswer) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  const GameCard card = builder.hand("p1", deckhand);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(source, {cost(A::trash, S::handCard), cost(A::rest, S::source)});

  // The answer says nothing about the rest cost. Its subject is the source itself, which leaves
  // nothing to choose, so the call goes on to pay it instead of waiting for another answer.
  const detail::SequentialCostPayment paid =
      detail::paySequentialPendingCosts(state, pending, answer({{"costHandCard", card.instanceId}}));
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.allPaid);
  EXPECT_TRUE(paid.state.playerById("p1").characters[0].rested);
  EXPECT_TRUE(paid.state.playerById("p1").hand.empty());
  EXPECT_FALSE(hasPaidMarker(paid.pending));

  // Without the hand card the first cost fails and nothing changes.
  const detail::SequentialCostPayment refused = detail::paySequentialPendingCosts(state, pending, answer());
  EXPECT_EQ(refused.error, "Choose a hand card to trash.");
  // A refused payment returns the state and pending effect it was given, so the player can answer
  // again from the same point.
  EXPECT_EQ(refused.state, state);
  EXPECT_EQ(refused.pending, pending);
}

TEST(SequentialCosts, RefusesCostsThatCanNoLongerBeCompleted) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(source, {cost(A::trash, S::handCard), cost(A::rest, S::source)});
  // The player has no hand card, so no answer could pay the trash cost. The message therefore
  // differs from "Choose a hand card to trash.", which is for a card that is there but was not
  // named.
  EXPECT_EQ(detail::paySequentialPendingCosts(state, pending, answer()).error, "The complete cost is not available.");
}

TEST(SequentialCosts, AFaceUpLifeCardSentToTheDeckEndsTheEffect) {
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "ST13-003", .name = "Tide Leader", .power = 5000, .life = 4}));
  const GameCard faceUp = builder.life("p1", deckhand, true);
  const GameState state = builder.build();
  // The cost asks for the life card to go to the hand, but with this leader and a face-up card it
  // ends up in the deck.
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, {cost(A::returnToHand, S::life)});
  const detail::SequentialCostPayment ended =
      detail::paySequentialPendingCosts(state, pending, answer({{"costLifeCard", faceUp.instanceId}}));
  ASSERT_FALSE(ended.error);
  // This is an outcome of its own, apart from error and allPaid: the payment went through without
  // an error, yet the effect goes no further.
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.state.playerById("p1").deck.size(), 1u);
}

TEST(SequentialCosts, RevealedHandCardsAreRemembered) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  const GameCard first = builder.hand("p1", deckhand);
  const GameCard second = builder.hand("p1", deckhand);
  const GameState state = builder.build();
  // An amount above 1 numbers the selection keys from 1, as in costHandCard1 and costHandCard2. A
  // single card uses the plain key costHandCard.
  const PendingEffect pending = pendingOf(source, {cost(A::reveal, S::handCard, 2)});
  const detail::SequentialCostPayment paid = detail::paySequentialPendingCosts(
      state, pending, answer({{"costHandCard1", first.instanceId}, {"costHandCard2", second.instanceId}}));
  ASSERT_FALSE(paid.error);
  // The ids are joined by a comma in the order of the numbered keys and stored under the index of
  // the cost. The prefix differs from that of the paid markers, and the entry is still there after
  // payment, as are the numbered choices.
  const std::string* revealed = paid.pending.storedSelectedTargets.find("__revealedHandCost:0");
  ASSERT_TRUE(revealed);
  EXPECT_EQ(*revealed, first.instanceId + "," + second.instanceId);
  EXPECT_EQ(*paid.pending.storedSelectedTargets.find("costHandCard1"), first.instanceId);
}

TEST(SequentialCosts, AFixedDonMinusIsNotPaidHere) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(source, {cost(A::donMinus, S::none, 1)});
  // The answer names a DON!! that really is in the cost area, so the refusal is about the kind of
  // cost. The DON!! minus tests below go through payProgressiveDonMinusCost instead.
  EXPECT_EQ(detail::paySequentialPendingCosts(state, pending, answer({}, {state.playerById("p1").costArea[0].id})).error,
            "This DON!! cost is not supported here.");
}

// Gives each test a source character and three DON!! in the cost area. The ids are copied out up
// front, so a test can still name a DON!! after a payment has produced a new state.
class ProgressiveMinus : public ::testing::Test {
 protected:
  ProgressiveMinus() {
    source_ = builder_.character("p1", deckhand).card;
    builder_.costAreaDon("p1", 3);
    state_ = builder_.build();
    for (const auto& don : state_.playerById("p1").costArea) dons_.push_back(don.id);
  }
  TestStateBuilder builder_;
  GameCard source_;
  GameState state_;
  std::vector<std::string> dons_;
};

TEST_F(ProgressiveMinus, AVariableMinusTakesOneDonPerAnswerUntilFinalised) {
  const PendingEffect pending = pendingOf(source_, {variableMinus(3, std::nullopt), cost(A::rest, S::source)});
  PendingEffect withMinimum = pending;
  withMinimum.ability.costs = {variableMinus(3, 1), cost(A::rest, S::source)};
  // Finishing is an explicit choice, sent as a named selection with no DON!! ids.
  const GameAction finalize = answer({{"__finalizeVariableDonMinus", "true"}});

  // All three refusals start from the untouched state. Finishing with 0 returned is below the
  // minimum of 1, an empty answer does not count as finishing, and two ids are too many because a
  // variable minus takes one per answer, even though up to 3 may be returned in total.
  EXPECT_EQ(detail::payProgressiveDonMinusCost(state_, withMinimum, finalize).error,
            "Choose at least 1 DON!! to return.");
  EXPECT_EQ(detail::payProgressiveDonMinusCost(state_, withMinimum, answer()).error, "Choose DON!! to return.");
  EXPECT_EQ(detail::payProgressiveDonMinusCost(state_, withMinimum, answer({}, {dons_[0], dons_[1]})).error,
            "Choose 1 DON!! to return.");

  const detail::ProgressiveDonMinusCostPayment one =
      detail::payProgressiveDonMinusCost(state_, withMinimum, answer({}, {dons_[0]}));
  ASSERT_FALSE(one.error);
  EXPECT_FALSE(one.allPaid);
  // While the cost is open, resolutionProgress counts the DON!! returned. It is what the minimum
  // is compared with, so the same finalize answer that failed at 0 passes at 1.
  EXPECT_EQ(one.pending.resolutionProgress, 1);
  EXPECT_EQ(one.state.playerById("p1").donDeck.size(), 1u);

  const detail::ProgressiveDonMinusCostPayment done = detail::payProgressiveDonMinusCost(one.state, one.pending, finalize);
  ASSERT_FALSE(done.error);
  EXPECT_TRUE(done.allPaid);
  EXPECT_TRUE(done.pending.costsPaid);
  // Completing the cost clears the count along with the markers, so neither carries over into what
  // follows the payment.
  EXPECT_EQ(done.pending.resolutionProgress, 0);
  EXPECT_FALSE(hasPaidMarker(done.pending));
  // The automatic cost after it is paid with the last answer.
  EXPECT_TRUE(done.state.playerById("p1").characters[0].rested);
}

TEST_F(ProgressiveMinus, AFixedMinusTakesUpToWhatIsLeft) {
  const PendingEffect pending = pendingOf(source_, {cost(A::donMinus, S::none, 2)});
  EXPECT_EQ(detail::payProgressiveDonMinusCost(state_, pending, answer({}, dons_)).error, "Choose at most 2 DON!!.");

  // Unlike the variable form, a fixed minus accepts several ids at once, up to what is still owed.
  // Paying dons_[2] leaves 2 - 1 = 1, and dons_[0] and dons_[1] are both still in the cost area,
  // so the next refusal is purely about the number.
  const detail::ProgressiveDonMinusCostPayment one = detail::payProgressiveDonMinusCost(state_, pending, answer({}, {dons_[2]}));
  ASSERT_FALSE(one.error);
  EXPECT_FALSE(one.allPaid);
  EXPECT_EQ(detail::payProgressiveDonMinusCost(one.state, one.pending, answer({}, {dons_[0], dons_[1]})).error,
            "Choose at most 1 DON!!.");
  const detail::ProgressiveDonMinusCostPayment two =
      detail::payProgressiveDonMinusCost(one.state, one.pending, answer({}, {dons_[0]}));
  ASSERT_FALSE(two.error);
  EXPECT_TRUE(two.allPaid);
  // Three DON!! less the two returned leaves 1.
  EXPECT_EQ(two.state.playerById("p1").costArea.size(), 1u);
}

// Builds its own state with one DON!! in place of the fixture's three. The amount is 3, but after
// the first return nothing is left to choose, so the cost closes without a finalize answer; the
// minimum of 1 is met.
TEST_F(ProgressiveMinus, AVariableMinusEndsWhenNoDonIsLeft) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(source, {variableMinus(3, 1)});
  const detail::ProgressiveDonMinusCostPayment done =
      detail::payProgressiveDonMinusCost(state, pending, answer({}, {state.playerById("p1").costArea[0].id}));
  ASSERT_FALSE(done.error);
  EXPECT_TRUE(done.allPaid);
}

TEST(OptionalDonAttachCost, AnEmptyAnswerDeclinesItBeforePayment) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", deckhand).card;
  const PendingEffect optional =
      pendingOf(source, {cost(A::attachDon, S::ownCharacter)}, true, AbilityWindow::onPlay);
  EXPECT_TRUE(detail::resolveEmptyDeclinesOptionalCostBeforePayment(optional, answer()));
  // Naming a DON!! makes the answer an attempt to pay, even though it has no target yet.
  EXPECT_FALSE(detail::resolveEmptyDeclinesOptionalCostBeforePayment(optional, answer({}, {"p1:don:1"})));
  EXPECT_FALSE(detail::resolveEmptyDeclinesOptionalCostBeforePayment(
      pendingOf(source, {cost(A::attachDon, S::ownCharacter)}, false, AbilityWindow::activateMain), answer()));
  // Being optional is not enough: with a hand card to trash, an empty answer is not read as a
  // decline.
  EXPECT_FALSE(detail::resolveEmptyDeclinesOptionalCostBeforePayment(
      pendingOf(source, {cost(A::trash, S::handCard)}, true, AbilityWindow::onPlay), answer()));
}

TEST(CostChoicePayload, TellsWhetherTheAnswerIsForTheCost) {
  const auto payload = [](const CostDefinition& definition, const GameAction& action) {
    return detail::actionIncludesCostChoicePayload(detail::abilityCostDescriptor(definition), action);
  };
  EXPECT_TRUE(payload(variableMinus(2, 1), answer({}, {"d"})));
  // A variable minus looks at the DON!! id list, so an id under a named key does not count.
  EXPECT_FALSE(payload(variableMinus(2, 1), answer({{"costDon", "d"}})));
  // An attach cost needs its target key; DON!! ids alone do not mark the answer as meant for it.
  EXPECT_FALSE(payload(cost(A::attachDon, S::ownCharacter), answer({}, {"d"})));
  EXPECT_TRUE(payload(cost(A::attachDon, S::ownCharacter), answer({{"costDonAttachTarget", "c"}}, {"d"})));
  EXPECT_TRUE(payload(cost(A::rest, S::ownCard, 2), answer({}, {"d"})));
  // The second card alone is enough. The question is whether the answer is aimed at this cost, not
  // whether it is complete.
  EXPECT_TRUE(payload(cost(A::trash, S::handCard, 2), answer({{"costHandCard2", "c"}})));
  EXPECT_FALSE(payload(cost(A::trash, S::handCard, 2), answer({{"costLifeCard", "c"}})));
}

TEST(EventActivationCosts, PaidWithTheActivationWhenMandatoryAndAutomatic) {
  AbilityDefinition ability = abilityFor(AbilityWindow::main, "event");
  // With no costs there is nothing to pay, so the result is false rather than trivially true.
  EXPECT_FALSE(detail::eventActivationCostsShouldBePaidWithActivation(ability));
  ability.costs = {cost(A::rest, S::don, 1)};
  EXPECT_TRUE(detail::eventActivationCostsShouldBePaidWithActivation(ability));
  ability.optional = true;
  EXPECT_FALSE(detail::eventActivationCostsShouldBePaidWithActivation(ability));
  ability.optional = false;
  // One cost that needs a choice holds back the whole list, including the rest cost that could be
  // paid by itself.
  ability.costs = {cost(A::rest, S::don, 1), cost(A::trash, S::handCard)};
  EXPECT_FALSE(detail::eventActivationCostsShouldBePaidWithActivation(ability));

  // The action carries no selections, which suffices because costs paid this way need no choice.
  const GameAction action = detail::eventActivationCostPaymentAction("p2");
  EXPECT_EQ(action.type, GameActionType::resolvePendingEffect);
  EXPECT_EQ(action.playerId, "p2");
  EXPECT_TRUE(action.activate);
  EXPECT_TRUE(action.selectedTargets.empty());
}

}  // namespace engine_pending_cost_resolution_test
}  // namespace zelk::engine
