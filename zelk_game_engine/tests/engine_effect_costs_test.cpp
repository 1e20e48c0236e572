/*
 * Exercises ability-cost payment by building a board, wrapping CostDefinitions in a PendingEffect,
 * answering it with a GameAction and checking the error text and state in the returned
 * CostPayment. Many tests go through payOnly, which takes the first cost from definition to
 * descriptor to plan; others call the multi-cost driver, a DON!! helper, the completion path or
 * GameEngine::apply directly. A payment hands back a new state and leaves its input as it was, so
 * one built board serves several independent attempts. Feeding a returned state into a later call
 * is how the tests check that a cost cannot be paid twice. Refusals are matched by exact message,
 * so rewording one breaks these tests.
 */
#include "engine/engine_effect_costs.h"

#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_effect_costs_test {

using namespace testing;
using A = CostAction;
using S = CostSubject;

// The amount means different things by action: a number of cards or DON!! in most costs, but a
// signed power change for powerChange, where the leader test passes -1000. The default filter is
// empty and sets no condition on the card.
CostDefinition cost(CostAction action, CostSubject subject, std::int64_t amount = 1, EffectFilter filter = {}) {
  return CostDefinition{.action = action, .subject = subject, .amount = amount, .filter = std::move(filter)};
}

detail::AbilityCostDescriptor descriptorOf(const CostDefinition& definition) {
  return detail::abilityCostDescriptor(definition);
}

// Owner and resolver are both p1, so the tests pay from p1's side. The source is taken as given
// and is not looked up on a board, which lets a test name a card that is in no zone. The zone
// string is likewise not derived from the card, so the caller must pass the one that fits.
PendingEffect pendingOf(const GameCard& source, std::string zone, std::vector<CostDefinition> costs) {
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, "tc-ability");
  // Replaces the ability's cost list as a whole. An empty vector is valid and gives an effect with
  // nothing to pay.
  ability.costs = ImmutableList<CostDefinition>(std::move(costs));
  return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = source,
                       .sourceZone = std::move(zone), .ability = std::move(ability)};
}

// Choices travel in two channels: cards go in the selections map under a cost key, and DON!! go in
// a separate id list whose order is kept. The defaults choose nothing, which suits costs that pick
// their own cards and also produces the missing-choice errors.
GameAction answer(OrderedMap<std::string, std::string> selections = {}, std::vector<std::string> donIds = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .targetIsLeader = false,
                    .selectedDonIds = ImmutableList<std::string>(std::move(donIds)),
                    .selectedTargets = std::move(selections), .activate = true};
}

// Pays the pending effect's only cost through its plan.
detail::CostPayment payOnly(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  // Reads costs[0] without a check, so the effect must have at least one cost. Further costs in
  // the list are ignored here; tests about several costs call payAbilityCosts instead.
  const detail::AbilityCostPlan plan = detail::AbilityCostPlan::fromDescriptor(descriptorOf(pending.ability.costs[0]));
  return detail::payAbilityCostPlan(state, pending, plan, action);
}

// Keeps the zone's order, so comparing the result checks positions as well as which cards are
// there.
std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

std::vector<std::string> donIds(const ImmutableList<DonCard>& dons) {
  std::vector<std::string> out;
  for (const auto& don : dons) out.push_back(don.id);
  return out;
}

// The two characters have different names, so a filter on names can accept one and reject the
// other.
const CardDefinition deckhand = plainCharacter("TC-001", "Deckhand");
const CardDefinition lookout = plainCharacter("TC-002", "Lookout");
const CardDefinition harbour = CardDefinition::stage({.id = "TS-001", .name = "Harbour", .cost = 1});

// ---- keys and the driver

TEST(CostSelectionKeys, OneKeyPerCardForTheMultiCardKinds) {
  // Several hand cards give keys numbered from 1, while a single card gives the bare key with no
  // number. An answer must use the form that fits the amount: costHandCard1 for a cost of two,
  // costHandCard for a cost of one.
  EXPECT_EQ(detail::abilityCostSelectionKeys(descriptorOf(cost(A::trash, S::handCard, 2))),
            (std::vector<std::string>{"costHandCard1", "costHandCard2"}));
  EXPECT_EQ(detail::abilityCostSelectionKeys(descriptorOf(cost(A::trash, S::handCard, 1))),
            (std::vector<std::string>{"costHandCard"}));
  // An amount of zero yields an empty key list rather than the bare key.
  EXPECT_EQ(detail::abilityCostSelectionKeys(descriptorOf(cost(A::rest, S::ownCharacters, 0))),
            (std::vector<std::string>{}));
  // The number of keys is not always the number of cards: a Life cost of 2 and a DON!! minus of 3
  // each report one unnumbered key.
  EXPECT_EQ(detail::abilityCostSelectionKeys(descriptorOf(cost(A::returnToHand, S::life, 2))),
            (std::vector<std::string>{"costLifeCard"}));
  EXPECT_EQ(detail::abilityCostSelectionKeys(descriptorOf(cost(A::donMinus, S::none, 3))),
            (std::vector<std::string>{"costDon"}));
}

// Costs are paid in list order, each on the state left by the one before. A failure stops the
// payment but does not roll back earlier costs, so the source stays rested after the DON!! cost
// fails. The failing cost itself changes nothing: it needs two active DON!!, finds one, and leaves
// that one active.
TEST(PayAbilityCosts, SkipsPaidCostsAndKeepsWhatWasPaidBeforeAFailure) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const GameCard sourceCard = state.playerById("p1").characters[0].card;

  // Rest the source, then rest two DON!! with only one active.
  PendingEffect pending = pendingOf(sourceCard, "character", {cost(A::rest, S::source), cost(A::rest, S::don, 2)});
  const detail::CostPayment failed = detail::payAbilityCosts(state, pending, answer());
  EXPECT_EQ(failed.error, "Not enough active DON!!.");
  EXPECT_TRUE(failed.state.playerById("p1").characters[0].rested);
  EXPECT_FALSE(failed.state.playerById("p1").costArea[0].rested);
  // The depth must also read 0 when payment ends in an error, since the failed state is handed
  // back to the caller.
  EXPECT_EQ(failed.state.pendingResolutionDepth, 0);

  // With the DON!! cost marked paid only the source is rested.
  pending.storedSelectedTargets = pending.storedSelectedTargets.set("__paidCost:1", "true");
  const detail::CostPayment paid = detail::payAbilityCosts(state, pending, answer());
  EXPECT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").characters[0].rested);
  EXPECT_FALSE(paid.state.playerById("p1").costArea[0].rested);

  // With no costs there is no error to report and the state must compare equal to the input.
  const PendingEffect none = pendingOf(sourceCard, "character", {});
  EXPECT_EQ(detail::payAbilityCosts(state, none, answer()).state, state);
}

TEST(PayAbilityCosts, AFaceUpLifeCardSentToTheDeckBottomLeavesTheCostIncomplete) {
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "ST13-003", .name = "Tide Leader", .power = 5000, .life = 4}));
  // The third argument makes the Life card face-up, which is the condition this case depends on.
  const GameCard faceUp = builder.life("p1", deckhand, true);
  const GameState state = builder.build();
  const PendingEffect pending =
      pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::returnToHand, S::life)});

  const detail::CostPayment payment =
      detail::payAbilityCosts(state, pending, answer({{"costLifeCard", faceUp.instanceId}}));

  // The card leaves Life but ends up under the deck instead of in hand, so the cost counts as
  // incomplete. Unlike the refusals elsewhere that return the input state, the move is kept here:
  // Life and hand are both empty and the deck holds the card. A caller therefore cannot take an
  // error to mean that nothing moved.
  EXPECT_EQ(payment.error, "The complete cost is not available.");
  EXPECT_FALSE(payment.complete);
  const GamePlayer& after = payment.state.playerById("p1");
  EXPECT_TRUE(after.life.empty());
  EXPECT_TRUE(after.hand.empty());
  EXPECT_EQ(ids(after.deck), std::vector<std::string>{faceUp.instanceId});
}

TEST(AutoPayOnExplicitActivation, OnlyForcedAutoPayableCostsOutsideLife) {
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, "a");
  // Resting the source needs no choice from the player, so it can be paid automatically. The
  // checks below change one condition at a time from this passing case.
  ability.costs = {cost(A::rest, S::source)};
  EXPECT_TRUE(detail::shouldAutoPayCostsOnExplicitActivation(ability, false, true, "character"));
  // A false third argument rules out automatic payment even though the cost would qualify.
  EXPECT_FALSE(detail::shouldAutoPayCostsOnExplicitActivation(ability, false, false, "character"));
  EXPECT_FALSE(detail::shouldAutoPayCostsOnExplicitActivation(ability, false, true, "life"));
  // An optional ability is refused while the second argument is false and allowed once it is true,
  // so that argument is what lifts the optional restriction. It does not lift the others: the next
  // cases pass true and still fail.
  ability.optional = true;
  EXPECT_FALSE(detail::shouldAutoPayCostsOnExplicitActivation(ability, false, true, "character"));
  EXPECT_TRUE(detail::shouldAutoPayCostsOnExplicitActivation(ability, true, true, "character"));
  // Trashing a hand card needs the player to pick the card, so it cannot be paid automatically.
  ability.costs = {cost(A::trash, S::handCard)};
  EXPECT_FALSE(detail::shouldAutoPayCostsOnExplicitActivation(ability, true, true, "character"));
  // An empty cost list gives false, not a trivially true answer, because there is nothing to pay.
  ability.costs = {};
  EXPECT_FALSE(detail::shouldAutoPayCostsOnExplicitActivation(ability, true, true, "character"));
}

// ---- board-state costs

TEST(RestSourceCost, RestsAnActiveSourceAndRefusesOneAlreadyRested) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  const GameState state = builder.build();
  // Copied before any payment. The pending effect keeps this copy throughout, so whether the card
  // is rested has to be read from the state passed in, as the second payment below shows.
  const GameCard source = state.playerById("p1").characters[0].card;
  const PendingEffect pending = pendingOf(source, "character", {cost(A::rest, S::source)});

  const detail::CostPayment paid = payOnly(state, pending, answer());
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").characters[0].rested);

  // Pays from the state the first payment returned. Using the original state here would succeed
  // again, since that one still has the source active.
  const detail::CostPayment again = payOnly(paid.state, pending, answer());
  EXPECT_EQ(again.error, "This card is already rested.");
  EXPECT_EQ(again.state, paid.state);

  // The restriction names its target by instance id, and the source is still active, so the
  // refusal comes from the restriction and not from the rested check. Only the named field is
  // replaced by copyWith; the board stays the same.
  const GameState restricted = state.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
      {.targetInstanceId = source.instanceId, .sourceInstanceId = "x", .expiresAtEndOfTurnPlayerId = "p2"}}});
  EXPECT_EQ(payOnly(restricted, pending, answer()).error, "This card cannot be rested.");

  const PendingEffect filtered =
      pendingOf(source, "character", {cost(A::rest, S::source, 1, {.names = {"Somebody else"}})});
  EXPECT_EQ(payOnly(state, filtered, answer()).error, "The source does not match this cost.");
  // The public id is the same as the deckhand's on the board but the instance id belongs to no
  // card there. The source must be found by instance id, so a matching definition is not enough.
  const PendingEffect gone = pendingOf(GameCard{.instanceId = "p1:character:99", .publicId = "TC-001",
                                                .ownerPlayerId = "p1"},
                                       "character", {cost(A::rest, S::source)});
  EXPECT_EQ(payOnly(state, gone, answer()).error, "The source is not available.");
}

TEST(RestSourceCost, AStageSourceMustBeActiveAndRestable) {
  TestStateBuilder builder;
  builder.stage("p1", harbour);
  const GameState state = builder.build();
  const GameCard stage = state.playerById("p1").stage->card;
  const PendingEffect pending = pendingOf(stage, "stage", {cost(A::rest, S::source)});

  const detail::CostPayment paid = payOnly(state, pending, answer());
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").stage->rested);
  EXPECT_EQ(payOnly(paid.state, pending, answer()).error, "This card is already rested.");

  const GameState restricted = state.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
      {.targetInstanceId = stage.instanceId, .sourceInstanceId = "x", .expiresAtEndOfTurnPlayerId = "p2"}}});
  // The stage is active, so the restriction is what refuses it. The returned state must still show
  // it active, which rules out resting first and checking afterwards.
  const detail::CostPayment refused = payOnly(restricted, pending, answer());
  EXPECT_EQ(refused.error, "This card cannot be rested.");
  EXPECT_FALSE(refused.state.playerById("p1").stage->rested);
}

TEST(MoveSourceCost, SendsTheSourceToItsDestination) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  const GameState state = builder.build();
  const GameCard source = state.playerById("p1").characters[0].card;

  // Both payments start from the same untouched state, so the return to hand below is not affected
  // by this trash.
  const detail::CostPayment trashed = payOnly(state, pendingOf(source, "character", {cost(A::trash, S::source)}), answer());
  ASSERT_FALSE(trashed.error);
  EXPECT_TRUE(trashed.state.playerById("p1").characters.empty());
  EXPECT_EQ(ids(trashed.state.playerById("p1").trash), std::vector<std::string>{source.instanceId});

  const detail::CostPayment returned =
      payOnly(state, pendingOf(source, "character", {cost(A::returnToHand, S::source)}), answer());
  ASSERT_FALSE(returned.error);
  EXPECT_EQ(ids(returned.state.playerById("p1").hand), std::vector<std::string>{source.instanceId});
}

TEST(LeaderCosts, RestAndPowerNeedAnActiveLeader) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  const PendingEffect rest = pendingOf(leader, "leader", {cost(A::rest, S::ownLeader)});
  // For this cost the amount is the power change itself. It is negative here and ends up unchanged
  // as the leader's modifier for the turn.
  const PendingEffect power = pendingOf(leader, "leader", {cost(A::powerChange, S::ownActiveLeader, -1000)});

  const detail::CostPayment rested = payOnly(state, rest, answer());
  ASSERT_FALSE(rested.error);
  EXPECT_TRUE(rested.state.playerById("p1").leader.rested);
  // Both costs need an active leader but report it differently: resting says the leader is already
  // rested, while the power change says it is not active. The rested state from the first payment
  // serves for both.
  EXPECT_EQ(payOnly(rested.state, rest, answer()).error, "Your Leader is already rested.");
  EXPECT_EQ(payOnly(rested.state, power, answer()).error, "Your Leader is not active.");

  const GameState restricted = state.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
      {.targetInstanceId = leader.instanceId, .sourceInstanceId = "x", .expiresAtEndOfTurnPlayerId = "p2"}}});
  EXPECT_EQ(payOnly(restricted, rest, answer()).error, "Your Leader cannot be rested.");

  const detail::CostPayment weakened = payOnly(state, power, answer());
  ASSERT_FALSE(weakened.error);
  EXPECT_EQ(weakened.state.playerById("p1").leader.powerModifierThisTurn, -1000);
}

TEST(RestOwnCharactersCost, CountsEachCharacterOnceAndChecksEveryOne) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.character("p1", deckhand);
  // The builder returns a reference to the card it added, so the card can be adjusted before build
  // produces the state. This third character starts rested and so cannot pay.
  builder.character("p1", deckhand).rested = true;
  builder.character("p2", lookout);
  const GameState state = builder.build();
  const auto& mine = state.playerById("p1").characters;
  const std::string a = mine[0].card.instanceId, b = mine[1].card.instanceId, rested = mine[2].card.instanceId;
  const std::string theirs = state.playerById("p2").characters[0].card.instanceId;
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::rest, S::ownCharacters, 2)});

  struct Case {
    const char* name;
    std::string first, second;
    std::optional<std::string> error;
  };
  // The cost asks for two. Naming the same character twice counts as one distinct card, so the
  // first case fails on the count, before ownership or the rested flag matters. In the next two
  // cases the first choice is valid and the second is not, which shows that each chosen card is
  // checked.
  const std::vector<Case> cases{
      {"same Character twice", a, a, "Choose exactly 2 Characters to rest."},
      {"opponent's Character", a, theirs, "The chosen Character is not yours."},
      {"rested Character", a, rested, "The chosen Character cannot pay this cost."},
      {"two active Characters", a, b, std::nullopt},
  };
  for (const auto& c : cases) {
    const detail::CostPayment payment = payOnly(state, pending, answer({{"costCharacter1", c.first},
                                                                         {"costCharacter2", c.second}}));
    EXPECT_EQ(payment.error, c.error) << c.name;
    if (c.error) {
      // The first character was able to pay in each failing case, yet it must not be rested. The
      // cards are therefore validated as a group before the state that is returned changes.
      EXPECT_EQ(payment.state, state) << c.name;
    } else {
      EXPECT_TRUE(payment.state.playerById("p1").characters[0].rested);
      EXPECT_TRUE(payment.state.playerById("p1").characters[1].rested);
    }
  }
}

TEST(RestOwnCardsCost, ACostAreaDonPaysOnlyUnderAFilterThatAdmitsDon) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const std::string character = state.playerById("p1").characters[0].card.instanceId;
  const std::string don = state.playerById("p1").costArea[0].id;
  const GameCard leader = state.playerById("p1").leader.card;
  // One character from the selections map and one DON!! from the id list together make up the
  // amount of 2, so the count is taken across both channels.
  const GameAction both = answer({{"costBoardCard1", character}}, {don});

  const detail::CostPayment paid = payOnly(state, pendingOf(leader, "leader", {cost(A::rest, S::ownCard, 2)}), both);
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").characters[0].rested);
  EXPECT_TRUE(paid.state.playerById("p1").costArea[0].rested);

  // DON!! is not a character, so this filter shuts it out even though the total is right. The
  // character would pass the filter, but it is left active because the cost is paid whole or not
  // at all.
  const PendingEffect charactersOnly =
      pendingOf(leader, "leader", {cost(A::rest, S::ownCard, 2, {.cardTypes = {CardType::character}})});
  const detail::CostPayment refused = payOnly(state, charactersOnly, both);
  EXPECT_EQ(refused.error, "The chosen DON!! cannot pay this cost.");
  EXPECT_EQ(refused.state, state);

  const PendingEffect two = pendingOf(leader, "leader", {cost(A::rest, S::ownCard, 2)});
  // The character's id is given once as a board card and once as a DON!!. Duplicates are looked
  // for across both channels, so this is reported as a repeated card rather than as an unknown
  // DON!!.
  EXPECT_EQ(payOnly(state, two, answer({{"costBoardCard1", character}}, {character})).error,
            "Choose each card only once.");
  EXPECT_EQ(payOnly(state, two, answer({{"costBoardCard1", character}})).error, "Choose exactly 2 cards to rest.");
  // The count is right, with one card and one DON!!, so the error comes from the card: the
  // opposing leader is not one of p1's own cards.
  EXPECT_EQ(payOnly(state, two, answer({{"costBoardCard1", "p2:leader:1"}}, {don})).error,
            "The chosen card cannot pay this cost.");
}

// ---- card-movement costs

TEST(SingleCardMovementCost, LifeSelectionLimitsTheCardsThatMayPay) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto& life = state.playerById("p1").life;
  const GameCard leader = state.playerById("p1").leader.card;
  // Each call builds a fresh effect on the same three-card state, so the results do not depend on
  // each other. The life selection is set afterwards because the cost helper has no parameter for
  // it.
  const auto payWith = [&](LifeSelection selection, const GameCard& card) {
    CostDefinition definition = cost(A::trash, S::life);
    definition.lifeSelection = selection;
    return payOnly(state, pendingOf(leader, "leader", {definition}), answer({{"costLifeCard", card.instanceId}}));
  };
  // Index 0 is the top of Life and index 2 the bottom. With three cards, top admits just index 0
  // and topOrBottom admits 0 and 2, so the middle card at index 1 is refused in both modes.
  EXPECT_FALSE(payWith(LifeSelection::top, life[0].card).error);
  EXPECT_EQ(payWith(LifeSelection::top, life[1].card).error, "The chosen Life card is not available.");
  EXPECT_EQ(payWith(LifeSelection::top, life[2].card).error, "The chosen Life card is not available.");
  EXPECT_FALSE(payWith(LifeSelection::topOrBottom, life[0].card).error);
  EXPECT_FALSE(payWith(LifeSelection::topOrBottom, life[2].card).error);
  EXPECT_EQ(payWith(LifeSelection::topOrBottom, life[1].card).error, "The chosen Life card is not available.");

  const detail::CostPayment trashed = payWith(LifeSelection::bottom, life[2].card);
  ASSERT_FALSE(trashed.error);
  EXPECT_EQ(trashed.state.playerById("p1").life.size(), 2u);
  EXPECT_EQ(ids(trashed.state.playerById("p1").trash), std::vector<std::string>{life[2].card.instanceId});
}

TEST(SingleCardMovementCost, AMissingOrUnfitChoiceIsNamed) {
  TestStateBuilder builder;
  // This card is also used below as a choice for a trash-card cost: the id is real but in the
  // wrong zone, and it is refused as unavailable.
  const GameCard card = builder.hand("p1", deckhand);
  builder.character("p1", deckhand);
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  struct Case {
    CostDefinition cost;
    OrderedMap<std::string, std::string> selections;
    std::string error;
  };
  // These rows also fix the order of the checks. A Life cost with no choice asks for a choice,
  // while the same cost with an id reports too few Life cards, so the missing choice is noticed
  // first. The opposing leader's id fails an own-character cost as not yours, but an any-character
  // cost as not on the field, since a leader is not a character.
  const std::vector<Case> cases{
      {cost(A::trash, S::handCard), {}, "Choose a hand card to trash."},
      {cost(A::placeBottom, S::handCard), {}, "Choose a hand card to place under the deck."},
      {cost(A::returnToHand, S::life), {}, "Choose a Life card to add to hand."},
      {cost(A::ko, S::ownCharacter), {}, "Choose a Character to K.O."},
      {cost(A::placeBottom, S::trashCard), {}, "Choose a trash card to place under the deck."},
      {cost(A::placeBottom, S::ownStage), {}, "Choose a Stage to place under the deck."},
      {cost(A::trash, S::handCard), {{"costHandCard", "p1:hand:99"}}, "The chosen hand card is not available."},
      {cost(A::trash, S::handCard, 1, {.names = {"Nobody"}}), {{"costHandCard", card.instanceId}},
       "The chosen hand card does not match the cost."},
      {cost(A::returnToHand, S::life), {{"costLifeCard", "x"}}, "There are not enough Life cards."},
      {cost(A::placeBottom, S::trashCard), {{"costTrashCard", card.instanceId}},
       "The chosen trash card is not available."},
      {cost(A::placeBottom, S::ownStage), {{"costStage", "x"}}, "The chosen Stage is not available."},
      {cost(A::trash, S::ownCharacter), {{"costCharacter", "p2:leader:1"}}, "The chosen Character is not yours."},
      {cost(A::placeBottom, S::anyCharacter), {{"costCharacter", "p2:leader:1"}},
       "The chosen Character is not on the field."},
      {cost(A::placeBottom, S::ownCharacter, 2), {}, "Choose exactly 2 Characters."},
      {cost(A::returnToHand, S::life, 2), {}, "Choose exactly 2 Life cards."},
  };
  for (const auto& c : cases) {
    const detail::CostPayment payment = payOnly(state, pendingOf(leader, "leader", {c.cost}), answer(c.selections));
    EXPECT_EQ(payment.error, c.error);
    // Each refusal must hand back an equal state, whichever check it failed.
    EXPECT_EQ(payment.state, state);
  }
}

TEST(SingleCardMovementCost, PlaysAHandCardAndTrashesAnOwnCharacter) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", lookout);
  builder.character("p1", deckhand);
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  const std::string character = state.playerById("p1").characters[0].card.instanceId;

  const detail::CostPayment played = payOnly(state, pendingOf(leader, "leader", {cost(A::play, S::handCard)}),
                                             answer({{"costHandCard", card.instanceId}}));
  ASSERT_FALSE(played.error);
  // The board started with one character, so the played card makes two.
  EXPECT_EQ(played.state.playerById("p1").characters.size(), 2u);
  EXPECT_TRUE(played.state.playerById("p1").hand.empty());

  // The answer may name the Character under the plain Character key.
  const detail::CostPayment trashed = payOnly(state, pendingOf(leader, "leader", {cost(A::trash, S::ownCharacter)}),
                                              answer({{"costCharacter", character}}));
  ASSERT_FALSE(trashed.error);
  EXPECT_EQ(ids(trashed.state.playerById("p1").trash), std::vector<std::string>{character});
}

TEST(MultiCardMovementCost, TrashesNothingWhenOneCardFails) {
  TestStateBuilder builder;
  const GameCard first = builder.hand("p1", deckhand);
  const GameCard second = builder.hand("p1", lookout);
  const GameCard third = builder.hand("p1", deckhand);
  const GameState state = builder.build();
  // The filter accepts only the name Deckhand, so of the three hand cards the second one, a
  // Lookout, cannot pay.
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader",
                                          {cost(A::trash, S::handCard, 3, {.names = {"Deckhand"}})});
  const auto keys = [](const std::string& a, const std::string& b, const std::string& c) {
    return OrderedMap<std::string, std::string>{{"costHandCard1", a}, {"costHandCard2", b}, {"costHandCard3", c}};
  };

  // The unfit card sits between two valid ones. If cards were trashed as they were checked, the
  // first would already be gone, so comparing the whole state proves that nothing moved.
  const detail::CostPayment refused =
      payOnly(state, pending, answer(keys(first.instanceId, second.instanceId, third.instanceId)));
  EXPECT_EQ(refused.error, "The chosen hand card does not match the cost.");
  EXPECT_EQ(refused.state, state);
  // The first card twice plus the third fills the three keys with two distinct cards. The repeat
  // is reported in its own words, whereas one key out of three below is reported as a wrong count.
  EXPECT_EQ(payOnly(state, pending, answer(keys(first.instanceId, first.instanceId, third.instanceId))).error,
            "Choose distinct cards.");
  EXPECT_EQ(payOnly(state, pending, answer({{"costHandCard1", first.instanceId}})).error,
            "Choose exactly 3 cards.");

  const PendingEffect two = pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::trash, S::handCard, 2)});
  const detail::CostPayment paid =
      payOnly(state, two, answer({{"costHandCard1", third.instanceId}, {"costHandCard2", first.instanceId}}));
  ASSERT_FALSE(paid.error);
  EXPECT_EQ(ids(paid.state.playerById("p1").hand), std::vector<std::string>{second.instanceId});
  // The trash follows the order of the numbered keys, not the order in hand: the third card was
  // chosen first and so lies first.
  EXPECT_EQ(ids(paid.state.playerById("p1").trash), (std::vector<std::string>{third.instanceId, first.instanceId}));
}

TEST(RevealHandCost, KeepsTheCardsAndLogsTheReveal) {
  TestStateBuilder builder;
  const GameCard first = builder.hand("p1", deckhand);
  const GameCard second = builder.hand("p1", lookout);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::reveal, S::handCard, 2)});

  const detail::CostPayment paid = payOnly(
      state, pending, answer({{"costHandCard1", first.instanceId}, {"costHandCard2", second.instanceId}}));
  ASSERT_FALSE(paid.error);
  // Revealing moves nothing, so the hand must stay equal, including its order. The log entry is
  // the visible effect checked here.
  EXPECT_EQ(paid.state.playerById("p1").hand, state.playerById("p1").hand);
  // This has to be an ASSERT, because the next line reads the last log entry and must not run on
  // an empty log.
  ASSERT_FALSE(paid.state.eventLog.empty());
  EXPECT_EQ(paid.state.eventLog.back(), "Player p1 revealed 2 cards from hand.");
  EXPECT_EQ(payOnly(state, pending, answer({{"costHandCard1", first.instanceId}})).error,
            "Choose exactly 2 cards to reveal.");
}

TEST(LifeFlipCost, TurnsTheTopCardsOrRefuses) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;

  // No choice is given: an amount of 2 turns the first two cards from the top, indexes 0 and 1,
  // and leaves index 2 face-down.
  const detail::CostPayment flipped = payOnly(state, pendingOf(leader, "leader", {cost(A::setFaceUp, S::life, 2)}), answer());
  ASSERT_FALSE(flipped.error);
  const auto& life = flipped.state.playerById("p1").life;
  EXPECT_TRUE(life[0].faceUp);
  EXPECT_TRUE(life[1].faceUp);
  EXPECT_FALSE(life[2].faceUp);
  // The top card is already face-up in this state. The cost refuses instead of moving on to the
  // face-down card at index 2, so the amount always counts from the top.
  EXPECT_EQ(payOnly(flipped.state, pendingOf(leader, "leader", {cost(A::setFaceUp, S::life, 1)}), answer()).error,
            "Life cards must be face-down to turn face-up.");
  // Asking for 4 of 3 Life cards is refused rather than reduced to the 3 available.
  EXPECT_EQ(payOnly(state, pendingOf(leader, "leader", {cost(A::setFaceUp, S::life, 4)}), answer()).error,
            "There are not enough Life cards.");
}

TEST(TrashTopDeckCost, UndoesEveryMoveWhenTheDeckRunsOut) {
  TestStateBuilder builder;
  builder.deck("p1", deckhand);
  builder.deck("p1", lookout);
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;

  // The deck holds two cards, so an amount of 3 cannot be met and both must still be in the deck
  // afterwards. An amount of 2 is accepted below, so a cost may use up the last card.
  const detail::CostPayment refused = payOnly(state, pendingOf(leader, "leader", {cost(A::trash, S::deckTop, 3)}), answer());
  EXPECT_EQ(refused.error, "There are not enough cards in deck.");
  EXPECT_EQ(refused.state, state);
  const detail::CostPayment paid = payOnly(state, pendingOf(leader, "leader", {cost(A::trash, S::deckTop, 2)}), answer());
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").deck.empty());
  EXPECT_EQ(paid.state.playerById("p1").trash.size(), 2u);
}

TEST(TrashHandOrStageCost, TakesAHandCardOrTheStage) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", deckhand);
  builder.stage("p1", harbour);
  const GameState state = builder.build();
  const GameCard stage = state.playerById("p1").stage->card;
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::trash, S::handOrOwnStage)});

  // One key serves both zones, so the chosen id alone decides whether the hand card or the stage
  // is trashed.
  const detail::CostPayment fromHand = payOnly(state, pending, answer({{"costCard", card.instanceId}}));
  ASSERT_FALSE(fromHand.error);
  EXPECT_TRUE(fromHand.state.playerById("p1").hand.empty());
  const detail::CostPayment fromStage = payOnly(state, pending, answer({{"costCard", stage.instanceId}}));
  ASSERT_FALSE(fromStage.error);
  EXPECT_FALSE(fromStage.state.playerById("p1").stage);
  EXPECT_EQ(payOnly(state, pending, answer()).error, "Choose a card to trash.");
  EXPECT_EQ(payOnly(state, pending, answer({{"costCard", "p1:deck:9"}})).error, "The chosen card is not available.");
}

// ---- DON!! costs

TEST(VariableDonMinusCost, AcceptsFromTheMinimumToTheAmount) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 5);
  const GameState state = builder.build();
  const std::vector<std::string> all = donIds(state.playerById("p1").costArea);
  CostDefinition variable = cost(A::donMinus, S::none, 3);
  // Setting a minimum turns the fixed amount into a range, here 1 to 3 inclusive.
  variable.minAmount = 1;
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {variable});

  // Runs one step past each end of the range. Five DON!! are on the field, so a choice of 4 fails
  // because of the upper limit and not for lack of DON!!.
  for (std::size_t n = 0; n <= 4; ++n) {
    const std::vector<std::string> chosen(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    const detail::CostPayment payment = payOnly(state, pending, answer({}, chosen));
    if (n == 0) {
      EXPECT_EQ(payment.error, "Choose at least 1 DON!! to return.");
    } else if (n == 4) {
      EXPECT_EQ(payment.error, "Choose at most 3 DON!!.");
    } else {
      ASSERT_FALSE(payment.error) << n;
      // The chosen DON!! move from the cost area to the DON!! deck without loss: choosing 2 of 5
      // leaves 2 in the deck and 3 in the area.
      EXPECT_EQ(payment.state.playerById("p1").donDeck.size(), n);
      EXPECT_EQ(payment.state.playerById("p1").costArea.size(), 5 - n);
    }
  }
}

TEST(DonMinus, ReturnsToTheEndOfTheDonDeckFromAnywhereOnTheField) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", deckhand);
  builder.costAreaDon("p1", 2);
  builder.attachDon("p1", character, 1);
  GameState state = builder.build();
  // This may refer into the state that is reassigned below, so the two ids are copied out as
  // strings first and the reference is not read after the assignment.
  const GamePlayer& before = state.playerById("p1");
  const std::string attached = before.characters[0].attachedDonIds[0];
  const std::string second = before.costArea[1].id;
  state = state.copyWith({.players = detail::replacePlayer(
                              state.players, before.copyWith({.donDeck = ImmutableList<DonCard>{DonCard{.id = "p1:don:deck"}}}))});

  // One DON!! is attached to a character and the other lies in the cost area, and both count as
  // being on the field. They join the DON!! deck behind the one already there, in the order they
  // were chosen.
  const detail::StateChange returned = detail::payDonMinus(state, "p1", 2, {attached, second});
  ASSERT_FALSE(returned.message);
  const GamePlayer& after = returned.state.playerById("p1");
  EXPECT_EQ(donIds(after.donDeck), (std::vector<std::string>{"p1:don:deck", attached, second}));
  EXPECT_TRUE(after.characters[0].attachedDonIds.empty());
  EXPECT_EQ(after.costArea.size(), 1u);

  EXPECT_EQ(detail::payDonMinus(state, "p1", 2, {second}).message, "Choose exactly 2 DON!! to return.");
  EXPECT_EQ(detail::payDonMinus(state, "p1", 2, {second, second}).message, "Choose each DON!! only once.");
  EXPECT_EQ(detail::payDonMinus(state, "p1", 1, {"p2:don:1"}).message, "Chosen DON!! is not on your field.");
  // The same attached DON!! was accepted above. With activeOnly it no longer counts, and the
  // message is the one used for a DON!! that is not on the field.
  EXPECT_EQ(detail::payDonMinus(state, "p1", 1, {attached}, {.activeOnly = true}).message,
            "Chosen DON!! is not on your field.");
}

TEST(ReturnOneOwnDon, TakesTheLastDonAndPutsItAtTheFront) {
  TestStateBuilder builder;
  BoardCard& first = builder.character("p1", deckhand);
  builder.attachDon("p1", first, 1);
  BoardCard& second = builder.character("p1", lookout);
  builder.attachDon("p1", second, 2);
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  builder.costAreaDon("p1", 2, true);
  GameState state = builder.build();
  // Copied by value, because it is still read after state is reassigned in the next statement.
  const GamePlayer player = state.playerById("p1");
  state = state.copyWith({.players = detail::replacePlayer(
                              state.players, player.copyWith({.donDeck = ImmutableList<DonCard>{DonCard{.id = "deck"}}}))});
  const std::string lastCostArea = player.costArea[1].id;
  const std::string leaderDon = player.leader.attachedDonIds[0];
  const std::string lastOfSecond = player.characters[1].attachedDonIds[1];

  // Takes from the back of the cost area first, then from the leader, then from the last
  // character. With two DON!! in the cost area, the first call takes index 1, the second index 0,
  // the third the leader's, and the fourth the last one on the second character. The first
  // character's DON!! is not reached.
  GameState next = detail::returnOneOwnDonToDonDeck(state, "p1");
  EXPECT_EQ(next.playerById("p1").donDeck[0].id, lastCostArea);
  // This DON!! was rested in the cost area, so returning it must clear the rested flag.
  EXPECT_FALSE(next.playerById("p1").donDeck[0].rested);
  next = detail::returnOneOwnDonToDonDeck(detail::returnOneOwnDonToDonDeck(next, "p1"), "p1");
  EXPECT_EQ(next.playerById("p1").donDeck[0].id, leaderDon);
  next = detail::returnOneOwnDonToDonDeck(next, "p1");
  EXPECT_EQ(next.playerById("p1").donDeck[0].id, lastOfSecond);
  EXPECT_EQ(next.playerById("p1").characters[0].attachedDonIds.size(), 1u);
  // Each returned DON!! goes to the front, so the one that was there at the start stays last.
  // payDonMinus does the opposite and appends to the end.
  EXPECT_EQ(next.playerById("p1").donDeck.back().id, "deck");

  TestStateBuilder empty;
  const GameState bare = empty.build();
  // With no DON!! on the field the call has no effect and reports no error.
  EXPECT_EQ(detail::returnOneOwnDonToDonDeck(bare, "p1"), bare);
}

TEST(ReturnAttachedDonCost, PutsTheChosenDonRestedAtTheEndOfTheCostArea) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", deckhand);
  builder.attachDon("p1", character, 3);
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const auto attached = state.playerById("p1").characters[0].attachedDonIds.vector();
  const PendingEffect pending =
      pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::returnToCostArea, S::attachedDon, 2)});

  // The choice names the third DON!! before the first, but they arrive in the cost area as first,
  // then third. Their order on the character decides, not the order of the answer. They land
  // behind the DON!! already in the area, and both are rested.
  const detail::CostPayment paid = payOnly(state, pending, answer({}, {attached[2], attached[0]}));
  ASSERT_FALSE(paid.error);
  const GamePlayer& after = paid.state.playerById("p1");
  EXPECT_EQ(after.characters[0].attachedDonIds.vector(), std::vector<std::string>{attached[1]});
  ASSERT_EQ(after.costArea.size(), 3u);
  EXPECT_EQ(after.costArea[1].id, attached[0]);
  EXPECT_EQ(after.costArea[2].id, attached[2]);
  EXPECT_TRUE(after.costArea[1].rested && after.costArea[2].rested);

  EXPECT_EQ(payOnly(state, pending, answer({}, {attached[0]})).error, "Choose exactly 2 attached DON!!.");
  EXPECT_EQ(payOnly(state, pending, answer({}, {attached[0], attached[0]})).error, "Choose each DON!! only once.");
  // The second id is p1's own DON!!, but it is in the cost area. This cost takes attached ones
  // only, so being on the field is not enough.
  EXPECT_EQ(payOnly(state, pending, answer({}, {attached[0], state.playerById("p1").costArea[0].id})).error,
            "Chosen DON!! is not attached.");
}

TEST(AttachDonCost, GivesOwnActiveOrOpposingRestedDonToTheChosenCharacter) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.character("p2", lookout);
  builder.costAreaDon("p1", 1);
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p2", 1, true);
  const GameState state = builder.build();
  const std::string own = state.playerById("p1").characters[0].card.instanceId;
  const std::string theirs = state.playerById("p2").characters[0].card.instanceId;
  const std::string active = state.playerById("p1").costArea[0].id;
  const std::string rested = state.playerById("p1").costArea[1].id;
  const std::string opposing = state.playerById("p2").costArea[0].id;
  const GameCard leader = state.playerById("p1").leader.card;
  const PendingEffect ownCost = pendingOf(leader, "leader", {cost(A::attachDon, S::ownCharacter)});
  const PendingEffect opposingCost = pendingOf(leader, "leader", {cost(A::attachDon, S::opponentCharacter)});

  // The target is named in the selections map and the DON!! in the id list. Both are needed, and a
  // missing one gives its own error below.
  const detail::CostPayment given = payOnly(state, ownCost, answer({{"costDonAttachTarget", own}}, {active}));
  ASSERT_FALSE(given.error);
  EXPECT_EQ(given.state.playerById("p1").characters[0].attachedDonIds.vector(), std::vector<std::string>{active});
  EXPECT_EQ(given.state.playerById("p1").costArea.size(), 1u);
  // A rested DON!! and no DON!! at all are refused with the same message, because neither supplies
  // an active one.
  EXPECT_EQ(payOnly(state, ownCost, answer({{"costDonAttachTarget", own}}, {rested})).error, "Choose 1 active DON!!.");
  EXPECT_EQ(payOnly(state, ownCost, answer({{"costDonAttachTarget", own}})).error, "Choose 1 active DON!!.");
  EXPECT_EQ(payOnly(state, ownCost, answer({}, {active})).error, "Choose a DON!! target.");
  EXPECT_EQ(payOnly(state, ownCost, answer({{"costDonAttachTarget", theirs}}, {active})).error,
            "The chosen DON!! target is not legal.");

  // Although p1 pays the cost, the DON!! comes from p2's cost area and goes to p2's character. It
  // must be rested, the reverse of the rule for p1's own character.
  const detail::CostPayment forced =
      payOnly(state, opposingCost, answer({{"costDonAttachTarget", theirs}}, {opposing}));
  ASSERT_FALSE(forced.error);
  EXPECT_EQ(forced.state.playerById("p2").characters[0].attachedDonIds.vector(), std::vector<std::string>{opposing});
  EXPECT_TRUE(forced.state.playerById("p2").costArea.empty());
  EXPECT_EQ(payOnly(state, opposingCost, answer({{"costDonAttachTarget", theirs}}, {active})).error,
            "Choose 1 rested DON!!.");
}

TEST(RestDonCost, RestsTheFirstActiveDonWithoutAChoice) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {cost(A::rest, S::don, 1)});
  // Index 0 is already rested and is skipped, so index 1 is the first active DON!!. Just that one
  // is rested for an amount of 1, and index 2 stays active.
  const detail::CostPayment paid = payOnly(state, pending, answer());
  ASSERT_FALSE(paid.error);
  EXPECT_TRUE(paid.state.playerById("p1").costArea[1].rested);
  EXPECT_FALSE(paid.state.playerById("p1").costArea[2].rested);
}

TEST(CompletionCost, AVariableDonMinusIsTriedAtItsMinimum) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 3);
  const GameState state = builder.build();
  const std::string don = state.playerById("p1").costArea[0].id;
  CostDefinition variable = cost(A::donMinus, S::none, 3);
  variable.minAmount = 1;
  const PendingEffect pending = pendingOf(state.playerById("p1").leader.card, "leader", {variable});
  // The cost ranges from 1 to 3, and a single DON!! is accepted here because the completion path
  // asks for the minimum rather than the full amount.
  const detail::CostPayment paid = detail::payCompletionCost(state, pending, descriptorOf(variable), answer({}, {don}));
  ASSERT_FALSE(paid.error);
  EXPECT_EQ(paid.state.playerById("p1").donDeck.size(), 1u);
  // Progress already made is taken off the amount: a fixed cost of 3 with a progress of 1 leaves 2
  // to return, so a single DON!! is refused and the message asks for 2.
  const PendingEffect halfway = pending.copyWith({.resolutionProgress = 1});
  const CostDefinition fixed = cost(A::donMinus, S::none, 3);
  EXPECT_EQ(detail::payCompletionCost(state, halfway, descriptorOf(fixed), answer({}, {don})).error,
            "Choose exactly 2 DON!! to return.");
}

TEST(ActivationPaysAutomaticCosts, RestsTheSourceAndDonOnceAndThenRefuses) {
  TestStateBuilder builder;
  builder.deck("p1", deckhand);
  builder.deck("p2", deckhand);
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, "tc-010-main");
  ability.costs = {cost(A::rest, S::source), cost(A::rest, S::don, 1)};
  CardDefinition signaller = plainCharacter("TC-010", "Signaller");
  signaller.abilities = {ability};
  // The id is read from the builder's card before build and is later used to address the same card
  // in the finished state.
  const std::string source = builder.character("p1", signaller).card.instanceId;
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  // The ability key must equal the one given to the ability above. The action carries no card or
  // DON!! choices, which works because both costs can be paid without one.
  const GameAction activate{.type = GameActionType::activateAbility, .playerId = "p1", .cardInstanceId = source,
                            .abilityKey = "tc-010-main"};

  const GameResult first = GameEngine::apply(state, activate);
  ASSERT_TRUE(first.accepted);
  const GamePlayer& paid = first.state.playerById("p1");
  EXPECT_TRUE(paid.characters[0].rested);
  EXPECT_TRUE(paid.costArea[0].rested);
  EXPECT_FALSE(paid.costArea[1].rested);

  // The source is now rested, so a second activation must be refused. One DON!! is still active
  // and could have paid its part, so the equal state also shows that a refused activation spends
  // nothing.
  const GameResult again = GameEngine::apply(first.state, activate);
  EXPECT_FALSE(again.accepted);
  EXPECT_EQ(again.state, first.state);
}

}  // namespace engine_effect_costs_test
}  // namespace zelk::engine
