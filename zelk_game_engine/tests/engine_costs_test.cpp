/*
 * Checks how the costs of an ability are described, judged payable and turned into the actions a
 * player can choose from. A CostDefinition becomes a descriptor through abilityCostDescriptor, and
 * AbilityCostPlan::fromDescriptor sorts that into one of four plans. Before activation,
 * activationCostsAvailable judges the whole cost list of an ability against the state. Once the
 * effect is pending, forEachCostCompletionAction lists the ways to pay one cost, taking into
 * account what the effect's progress says is already paid. Most tests build a small board for p1
 * and compare such answers with counts worked out by hand.
 */
#include "engine/engine_costs.h"

#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "engine_errors.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_costs_test {

using namespace testing;
using detail::AbilityCostDescriptor;
using detail::AbilityCostPlan;
using Source = detail::AbilityCostSource;
using Destination = detail::AbilityCostDestination;
using Zone = PendingEffectChoiceZone;

// minAmount and lifeSelection keep their defaults here; tests that need them set them on the
// returned value.
CostDefinition cost(CostAction action, CostSubject subject, std::int64_t amount = 1, EffectFilter filter = {}) {
  return CostDefinition{.action = action, .subject = subject, .amount = amount, .filter = std::move(filter)};
}

const CardDefinition& harbour() {
  // Built on first use and shared by the tests as a constant, so a test that wants a rested Stage
  // changes the StageCard the builder returns and not this definition.
  static const CardDefinition stage = CardDefinition::stage({.id = "TS-001", .name = "Harbour", .cost = 1});
  return stage;
}

// A pending effect of p1's with the ability's costs still to pay.
PendingEffect pendingOf(GameCard source, std::string zone, AbilityDefinition ability, std::int64_t progress = 0) {
  // Owner and resolver are both p1, so the player who pays is also the one whose cards are
  // counted. The progress is the amount of the cost already paid.
  return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = std::move(source), .sourceZone = std::move(zone), .ability = std::move(ability),
                       .resolutionProgress = progress};
}

// The order must follow the alternatives held by AbilityCostPlan::kind, because planOf casts the
// index of the active alternative straight to this enum. Moving an entry on one side alone would
// compile and mislabel the plans.
enum class Plan { activationChoice, don, cardMovement, boardState };

Plan planOf(const AbilityCostDescriptor& descriptor) {
  return static_cast<Plan>(AbilityCostPlan::fromDescriptor(descriptor).kind.index());
}

// ---- the cost table

struct CostRowCase {
  // Action and subject together are the key of the table; the remaining fields are what the
  // descriptor must answer for that pair.
  CostAction action;
  CostSubject subject;
  Source source;
  Destination destination;
  const char* key;
  // An entry of {} expects no zone at all. A zone does not imply a choice: turning Life cards face
  // up names Zone::life and is still paid automatically.
  std::optional<Zone> zone;
  // 'A' auto-payable, 'P' pending choice, '-' neither.
  char kind;
  // The plan does not follow from the destination. Placing the own Stage at the bottom of the deck
  // is a card movement, while placing the source there is a change of board state.
  Plan plan;
};

class CostTableTest : public ::testing::TestWithParam<CostRowCase> {};

TEST_P(CostTableTest, DescribesThePairAsTheTableSays) {
  const CostRowCase& row = GetParam();
  // The cost has amount 1 and an empty filter, so the pair alone decides the result.
  const AbilityCostDescriptor descriptor = detail::abilityCostDescriptor(cost(row.action, row.subject));
  EXPECT_EQ(descriptor.source, row.source);
  EXPECT_EQ(descriptor.destination, row.destination);
  EXPECT_EQ(descriptor.selectionKey(), row.key);
  EXPECT_EQ(descriptor.choiceZone(), row.zone);
  // Kind is tested from both sides, so a '-' row must fail this check and the next one. The
  // activation choice is the row that does.
  EXPECT_EQ(descriptor.autoPayable(), row.kind == 'A');
  EXPECT_EQ(descriptor.supportsPendingChoice(), row.kind == 'P');
  EXPECT_EQ(planOf(descriptor), row.plan);
}

using A = CostAction;
using S = CostSubject;
// Some rows differ in a single detail that is easy to lose. Trash and ko of an own Character share
// source, destination and key, and only the action tells them apart. Returning one to hand uses
// the key "returnedCharacter" in place of "costCharacter". Attaching DON!! to an opponent's
// Character draws on the opponent's cost area, attaching to an own one on the player's.
INSTANTIATE_TEST_SUITE_P(
    Rows, CostTableTest,
    ::testing::Values(
        CostRowCase{A::choice, S::none, Source::activationChoice, Destination::none, "", {}, '-',
                    Plan::activationChoice},
        CostRowCase{A::rest, S::don, Source::costArea, Destination::costAreaRested, "", {}, 'A', Plan::don},
        CostRowCase{A::donMinus, S::none, Source::donField, Destination::donDeck, "costDon", Zone::donMinus, 'P',
                    Plan::don},
        CostRowCase{A::returnToCostArea, S::attachedDon, Source::attachedDon, Destination::costAreaRested, "costDon",
                    Zone::donMinus, 'P', Plan::don},
        CostRowCase{A::trash, S::handCard, Source::hand, Destination::trash, "costHandCard", Zone::hand, 'P',
                    Plan::cardMovement},
        CostRowCase{A::reveal, S::handCard, Source::hand, Destination::none, "costHandCard", Zone::hand, 'P',
                    Plan::cardMovement},
        CostRowCase{A::placeBottom, S::handCard, Source::hand, Destination::bottomDeck, "costHandCard", Zone::hand,
                    'P', Plan::cardMovement},
        CostRowCase{A::play, S::handCard, Source::hand, Destination::field, "costHandCard", Zone::hand, 'P',
                    Plan::cardMovement},
        CostRowCase{A::returnToHand, S::life, Source::life, Destination::hand, "costLifeCard", Zone::life, 'P',
                    Plan::cardMovement},
        CostRowCase{A::trash, S::life, Source::life, Destination::trash, "costLifeCard", Zone::life, 'P',
                    Plan::cardMovement},
        CostRowCase{A::setFaceUp, S::life, Source::life, Destination::lifeFaceUp, "costLifeCard", Zone::life, 'A',
                    Plan::cardMovement},
        CostRowCase{A::setFaceDown, S::life, Source::life, Destination::lifeFaceDown, "costLifeCard", Zone::life, 'A',
                    Plan::cardMovement},
        CostRowCase{A::placeBottom, S::trashCard, Source::trash, Destination::bottomDeck, "costTrashCard",
                    Zone::trash, 'P', Plan::cardMovement},
        CostRowCase{A::trash, S::deckTop, Source::deck, Destination::trash, "", {}, 'A', Plan::cardMovement},
        CostRowCase{A::placeBottom, S::ownStage, Source::ownStage, Destination::bottomDeck, "costStage", Zone::field,
                    'P', Plan::cardMovement},
        CostRowCase{A::trash, S::handOrOwnStage, Source::handOrOwnStage, Destination::trash, "costCard",
                    Zone::handOrField, 'P', Plan::cardMovement},
        CostRowCase{A::rest, S::source, Source::sourceBoard, Destination::boardRested, "", {}, 'A', Plan::boardState},
        CostRowCase{A::rest, S::ownLeader, Source::ownLeader, Destination::boardRested, "", {}, 'A',
                    Plan::boardState},
        CostRowCase{A::trash, S::source, Source::sourceBoard, Destination::trash, "", {}, 'A', Plan::boardState},
        CostRowCase{A::returnToHand, S::source, Source::sourceBoard, Destination::hand, "", {}, 'A',
                    Plan::boardState},
        CostRowCase{A::placeBottom, S::source, Source::sourceBoard, Destination::bottomDeck, "", {}, 'A',
                    Plan::boardState},
        CostRowCase{A::powerChange, S::ownActiveLeader, Source::ownLeader, Destination::boardPowerModifierThisTurn,
                    "", {}, 'A', Plan::boardState},
        CostRowCase{A::rest, S::ownCharacters, Source::ownCharacters, Destination::boardRested, "costCharacter",
                    Zone::field, 'P', Plan::boardState},
        CostRowCase{A::rest, S::ownCard, Source::ownBoardCards, Destination::boardRested, "costBoardCard",
                    Zone::field, 'P', Plan::boardState},
        CostRowCase{A::placeBottom, S::anyCharacter, Source::fieldCharacters, Destination::bottomDeck,
                    "costCharacter", Zone::field, 'P', Plan::cardMovement},
        CostRowCase{A::placeBottom, S::ownCharacter, Source::ownCharacters, Destination::bottomDeck,
                    "costCharacter", Zone::field, 'P', Plan::cardMovement},
        CostRowCase{A::placeLife, S::ownCharacter, Source::ownCharacters, Destination::lifeFaceUp, "costCharacter",
                    Zone::field, 'P', Plan::cardMovement},
        CostRowCase{A::trash, S::ownCharacter, Source::ownCharacters, Destination::trash, "costCharacter",
                    Zone::field, 'P', Plan::cardMovement},
        CostRowCase{A::ko, S::ownCharacter, Source::ownCharacters, Destination::trash, "costCharacter", Zone::field,
                    'P', Plan::cardMovement},
        CostRowCase{A::returnToHand, S::ownCharacter, Source::ownCharacters, Destination::hand, "returnedCharacter",
                    Zone::field, 'P', Plan::cardMovement},
        CostRowCase{A::attachDon, S::opponentCharacter, Source::opponentCostArea, Destination::attachedToBoard,
                    "costDonAttachTarget", Zone::donAttach, 'P', Plan::don},
        CostRowCase{A::attachDon, S::ownCharacter, Source::costArea, Destination::attachedToBoard,
                    "costDonAttachTarget", Zone::donAttach, 'P', Plan::don}),
    [](const auto& info) {
      // The suffix comes from the pair, for example the names of rest and don joined by an
      // underscore. GoogleTest needs unique test names, so listing a pair twice is refused.
      return std::string(enumName(info.param.action)) + "_" + std::string(enumName(info.param.subject));
    });

TEST(CostDescriptor, EachKindTestHoldsForExactlyOnePair) {
  // The position in this list identifies the test in pairsPerTest, so a failure is read by
  // counting to the position that is not 1.
  const auto holds = [](const AbilityCostDescriptor& d) {
    return std::vector<bool>{d.isDonMinus(), d.isPlayHandCard(), d.isRevealHandCard(), d.isPlaceHandAtBottom(),
                             d.isPlaceTrashAtBottom(), d.isTrashHandOrOwnStage(), d.isPlaceOwnStageAtBottom(),
                             d.isLifeToHand(), d.isLifeTrash(), d.isRestOwnCharacters(), d.isRestOwnCard(),
                             d.isPlaceAnyCharacterAtBottom(), d.isPlaceOwnCharacterAtBottom(),
                             d.isPlaceOwnCharacterAtLifeFaceUp(), d.isTrashOwnCharacter(), d.isKoOwnCharacter(),
                             d.isReturnOwnCharacterToHand()};
  };
  // One counter for each of the 17 kind tests above. A test added to the list needs this number
  // and the one in the final comparison raised, since the loop indexes the counters by the length
  // of the list.
  std::vector<int> pairsPerTest(17, 0);
  for (std::size_t a = 0; a < enumCount<CostAction>(); ++a) {
    for (std::size_t s = 0; s < enumCount<CostSubject>(); ++s) {
      try {
        // Walks through all combinations of action and subject, which relies on both enums being
        // numbered from 0 without gaps. Most combinations are not in the table and throw; the
        // handler below lets them count for nothing.
        const auto tests = holds(detail::abilityCostDescriptor(cost(static_cast<A>(a), static_cast<S>(s))));
        for (std::size_t i = 0; i < tests.size(); ++i) pairsPerTest[i] += tests[i] ? 1 : 0;
      } catch (const ArgumentError&) {
      }
    }
  }
  // A 0 would mean a kind test that no supported pair satisfies, a 2 one that cannot tell two
  // pairs apart.
  EXPECT_EQ(pairsPerTest, std::vector<int>(17, 1));
}

TEST(CostDescriptor, RefusesAPairOutsideTheTableNamingIt) {
  try {
    (void)detail::abilityCostDescriptor(cost(A::rest, S::life));
    // Reached only if the unsupported pair is accepted. Without it a missing exception would let
    // the test pass with no check made.
    FAIL() << "no error";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.argumentName(), "cost");
    EXPECT_EQ(error.message(), "Unsupported cost action/subject combination.");
    // The offending value joins both names, so the message alone is enough to find the pair in a
    // card definition.
    EXPECT_EQ(error.invalidValue(), "rest/life");
  }
}

TEST(CostDescriptor, ActivationChoiceHasNoAmountAndPaysNothing) {
  // The amount of 2 is given on purpose: the descriptor drops it and reports 0, because a choice
  // takes nothing from the player.
  const AbilityCostDescriptor descriptor = detail::abilityCostDescriptor(cost(A::choice, S::none, 2));
  EXPECT_EQ(descriptor.amount, 0);
  const GameState state = TestStateBuilder().build();
  const PendingEffect pending =
      pendingOf(state.players[0].leader.card, "leader", abilityFor(AbilityWindow::activateMain, "a"));
  const detail::CostPayment payment =
      detail::payAbilityCostPlan(state, pending, AbilityCostPlan::fromDescriptor(descriptor),
                                 GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1"});
  // The whole state is compared, so any card or DON!! that moved would fail here. The payment
  // still counts as complete, which lets the effect go on.
  EXPECT_EQ(payment.state, state);
  EXPECT_EQ(payment.handTrashDrawCount, 0);
  EXPECT_TRUE(payment.complete);
  EXPECT_FALSE(payment.error);
}

TEST(CostDescriptor, KeepsTheMinimumOfADonMinusCostOnlyAndTheLifeSelectionOfLifeCostsOnly) {
  CostDefinition fixed = cost(A::donMinus, S::none, 3);
  // Without a minimum the amount of 3 is fixed. Setting minAmount is what makes the cost variable;
  // the amount itself does not change.
  EXPECT_FALSE(detail::abilityCostDescriptor(fixed).isVariableDonMinus());
  fixed.minAmount = 1;
  const AbilityCostDescriptor variable = detail::abilityCostDescriptor(fixed);
  EXPECT_TRUE(variable.isVariableDonMinus());
  EXPECT_EQ(variable.minAmount, 1);

  // Both settings are placed on a cost that has no use for them. The descriptor must drop them,
  // back to no minimum and LifeSelection::any, or later steps would treat a hand cost as variable.
  CostDefinition other = cost(A::trash, S::handCard);
  other.minAmount = 1;
  other.lifeSelection = LifeSelection::bottom;
  EXPECT_EQ(detail::abilityCostDescriptor(other).minAmount, std::nullopt);
  EXPECT_EQ(detail::abilityCostDescriptor(other).lifeSelection, LifeSelection::any);
  CostDefinition life = cost(A::trash, S::life);
  life.lifeSelection = LifeSelection::bottom;
  EXPECT_EQ(detail::abilityCostDescriptor(life).lifeSelection, LifeSelection::bottom);
}

TEST(CostDescriptor, RemainingDonMinusNeverFallsBelowZero) {
  const AbilityCostDescriptor descriptor = detail::abilityCostDescriptor(cost(A::donMinus, S::none, 2));
  const auto remaining = [&](std::int64_t progress) {
    // The progress is the one input that changes between calls, and the source card is left empty.
    // With an amount of 2, progress 1 leaves 1, and progress 3 would leave -1 but is held at 0.
    return detail::remainingDonMinusCostAmount(pendingOf({}, "leader", {.key = "a", .window = AbilityWindow::main}, progress),
                                               descriptor);
  };
  EXPECT_EQ(remaining(0), 2);
  EXPECT_EQ(remaining(1), 1);
  EXPECT_EQ(remaining(3), 0);
}

// ---- combinations and candidates

TEST(CostCombinations, ComeInLexicographicOrderOfPositions) {
  const std::vector<std::string> items{"a", "b", "c"};
  using Lists = std::vector<std::vector<std::string>>;
  // The positions run 0-1, 0-2, 1-2. Action lists are built in this order, and tests further down
  // index into them.
  EXPECT_EQ(detail::costCombinations(items, 2).toVector(), (Lists{{"a", "b"}, {"a", "c"}, {"b", "c"}}));
  EXPECT_EQ(detail::costCombinations(items, 1).toVector(), (Lists{{"a"}, {"b"}, {"c"}}));
  // Choosing nothing is one combination, the empty one, so a cost of 0 can be paid in exactly one
  // way.
  EXPECT_EQ(detail::costCombinations(items, 0).toVector(), (Lists{{}}));
  // Asking for more than there is gives no combination at all, which is how an unpayable cost ends
  // up without actions.
  EXPECT_EQ(detail::costCombinations(items, 4).toVector(), Lists{});
}

TEST(CostCombinations, AreProducedOnlyAsFarAsTheyAreRead) {
  // Choosing 15 out of 30 gives 155117520 combinations. Building them before the first is read
  // would take far too long and too much memory.
  std::vector<int> items(30);
  for (int i = 0; i < 30; ++i) items[static_cast<std::size_t>(i)] = i;
  int read = 0;
  // The callback returns true to go on and false to stop. The third call makes read 3, returns
  // false and ends the walk.
  detail::costCombinations(items, 15).forEach([&](const std::vector<int>&) { return ++read < 3; });
  EXPECT_EQ(read, 3);
}

TEST(LifeFlipCost, TurnsTheTopOrTheBottomCards) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 4);
  const GameState state = builder.build();
  const GamePlayer& player = state.players[0];
  const auto indices = [&](std::int64_t amount, LifeSelection selection) {
    CostDefinition flip = cost(A::setFaceUp, S::life, amount);
    flip.lifeSelection = selection;
    return detail::lifeFlipCostIndices(player, detail::abilityCostDescriptor(flip)).toVector();
  };
  // Index 0 is the top Life card, so the bottom two of four are 2 and 3. They come in ascending
  // order, not counted up from the bottom.
  EXPECT_EQ(indices(2, LifeSelection::bottom), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(indices(2, LifeSelection::top), (std::vector<std::int64_t>{0, 1}));
  // Six asked of four gives the four there are, without an error. Whoever needs the full amount
  // has to compare the count.
  EXPECT_EQ(indices(6, LifeSelection::bottom), (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST(OwnCardCost, DonPaysOnlyUnderAFilterADonCardCanAnswer) {
  EXPECT_TRUE(detail::ownCardCostFilterAllowsDon(EffectFilter{}));
  // A card type is something a DON!! card cannot answer, so the filter shuts DON!! out.
  EXPECT_FALSE(detail::ownCardCostFilterAllowsDon(EffectFilter{.cardTypes = {CardType::character}}));
  // Leaving the source out also marks the cost as one for cards on the board, although a DON!! is
  // never the source itself.
  EXPECT_FALSE(detail::ownCardCostFilterAllowsDon(EffectFilter{.excludeSource = true}));
  // Settings that are not read leave only the alternatives to decide.
  EXPECT_FALSE(detail::ownCardCostFilterAllowsDon(EffectFilter{.exactNames = {"Deckhand"}}));
  // One alternative that fits is enough: the Stage alternative refuses DON!!, the empty one
  // accepts it.
  EXPECT_TRUE(detail::ownCardCostFilterAllowsDon(
      EffectFilter{.exactNames = {"Deckhand"}, .anyOf = {EffectFilter{.cardTypes = {CardType::stage}}, EffectFilter{}}}));
  // An outer filter without conditions does not help when its single alternative asks for a Stage.
  EXPECT_FALSE(detail::ownCardCostFilterAllowsDon(
      EffectFilter{.anyOf = {EffectFilter{.cardTypes = {CardType::stage}}}}));
}

// ---- availability before activation

AbilityDefinition withCosts(std::vector<CostDefinition> costs) {
  // The costs replace those of the ready-made ability, so the list passed in is the complete
  // price.
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, "tc-activate");
  ability.costs = ImmutableList<CostDefinition>(std::move(costs));
  return ability;
}

// The source is the p1 Character at the given index, so the state must have one there even when
// the cost does not touch it. The null argument stands for the Stage, which takes the place of the
// Character when the source is a Stage.
bool available(const GameState& state, const AbilityDefinition& ability, std::size_t character = 0) {
  const GamePlayer& player = state.playerById("p1");
  return detail::activationCostsAvailable(state, player, &player.characters[character], nullptr, ability);
}

TEST(ActivationCosts, AnAbilityWithoutCostsOrWithOnlyAChoiceIsAvailable) {
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  EXPECT_TRUE(available(state, withCosts({})));
  // A choice counts as no obstacle, since there is nothing to pay for it at this point.
  EXPECT_TRUE(available(state, withCosts({cost(A::choice, S::none)})));
}

TEST(ActivationCosts, RestingTheSourceNeedsAnActiveUnrestrictedSource) {
  const AbilityDefinition rest = withCosts({cost(A::rest, S::source)});
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  // The second Character, index 1 below, differs from the first only in being rested.
  builder.character("p1", plainCharacter("TC-001", "Deckhand")).rested = true;
  StageCard& stage = builder.stage("p1", harbour());
  stage.rested = true;
  const GameState state = builder.build();
  const GamePlayer& player = state.playerById("p1");
  EXPECT_TRUE(available(state, rest, 0));
  EXPECT_FALSE(available(state, rest, 1));
  // The restriction hits the Character that was accepted two lines earlier and is still active, so
  // the refusal comes from the restriction alone.
  const GameState restricted = state.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
      {.targetInstanceId = player.characters[0].card.instanceId, .sourceInstanceId = "x",
       .expiresAtEndOfTurnPlayerId = "p2"}}});
  EXPECT_FALSE(available(restricted, rest, 0));
  // The source is now the Stage, so the Character pointer is null. It is refused because it is
  // already rested.
  EXPECT_FALSE(detail::activationCostsAvailable(state, player, nullptr, &*player.stage, rest));
}

TEST(ActivationCosts, DonCostsAreAddedUpOverTheAbility) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.costAreaDon("p1", 2);
  builder.costAreaDon("p1", 1, true);
  builder.attachDon("p1", character, 1);
  // Two active, one rested and one attached DON!! make four on the field. For DON!! minus, state
  // and place do not matter.
  const GameState fourOnField = builder.build();
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  const GameState fiveOnField = builder.build();

  // Together the costs need 2 + 3 = 5 DON!!. Each fits a field of four by itself, so testing them
  // one at a time would wrongly accept the ability.
  const AbilityDefinition minusTwoAndThree = withCosts({cost(A::donMinus, S::none, 2), cost(A::donMinus, S::none, 3)});
  EXPECT_FALSE(available(fourOnField, minusTwoAndThree));
  EXPECT_TRUE(available(fiveOnField, minusTwoAndThree));
  CostDefinition variable = cost(A::donMinus, S::none, 5);
  variable.minAmount = 1;
  // A variable cost counts with its minimum: 1 + 4 = 5 fits the five on the field. Counting its
  // full amount would ask for 9. The builder is copied here and still describes the same five.
  EXPECT_TRUE(available(TestStateBuilder(builder).build(), withCosts({variable, cost(A::donMinus, S::none, 4)})));
  EXPECT_FALSE(available(fourOnField, withCosts({variable, cost(A::donMinus, S::none, 4)})));

  const AbilityDefinition threeRests =
      withCosts({cost(A::rest, S::don), cost(A::rest, S::don), cost(A::rest, S::don)});
  // Resting draws on active DON!! in the cost area, so the rested one and the two attached ones do
  // not help.
  EXPECT_FALSE(available(fiveOnField, threeRests));  // two active, one rested
  builder.costAreaDon("p1", 1);
  EXPECT_TRUE(available(builder.build(), threeRests));
}

TEST(ActivationCosts, RestingOwnCardsCountsDonUnlessTheFilterAsksForACard) {
  TestStateBuilder builder;
  // A rested Leader cannot be rested again, which leaves the Character and one DON!! as the two
  // things that can pay.
  builder.leaderOf("p1").rested = true;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  EXPECT_TRUE(available(state, withCosts({cost(A::rest, S::ownCard, 2)})));
  // The card type in the filter shuts the DON!! out, so one Character remains for an amount of 2.
  EXPECT_FALSE(available(state, withCosts({cost(A::rest, S::ownCard, 2, {.cardTypes = {CardType::character}})})));
}

TEST(ActivationCosts, CountsTheCardsEachCostWouldTake) {
  const CardDefinition deckhand = plainCharacter("TC-001", "Deckhand");
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.character("p1", deckhand).rested = true;
  builder.handCards("p1", 2);
  builder.lifeCards("p1", 1);
  const GameState state = builder.build();
  struct Case {
    const char* name;
    CostDefinition cost;
    bool available;
  };
  // The board has one active and one rested Character, two hand cards, one Life card and an active
  // Leader. Where an amount matters, the table sets the last payable number beside the first that
  // is too high, such as two and three hand cards.
  const std::vector<Case> cases{
      {"two hand cards to trash", cost(A::trash, S::handCard, 2), true},
      {"three hand cards to trash", cost(A::trash, S::handCard, 3), false},
      {"a hand card that matches", cost(A::trash, S::handCard, 1, {.names = {"Nobody"}}), false},
      {"one Life card", cost(A::returnToHand, S::life, 1), true},
      {"two Life cards", cost(A::returnToHand, S::life, 2), false},
      {"rest one active Character", cost(A::rest, S::ownCharacters, 1), true},
      {"rest two, one is rested", cost(A::rest, S::ownCharacters, 2), false},
      {"trash one Character", cost(A::trash, S::ownCharacter, 1), true},
      // Only hand and trash cards are paid several at a time.
      {"trash two Characters", cost(A::trash, S::ownCharacter, 2), false},
      {"rest the own Leader", cost(A::rest, S::ownLeader), true},
  };
  // The source is the active first Character, which may also pay: trashing one Character is
  // accepted.
  for (const auto& c : cases) EXPECT_EQ(available(state, withCosts({c.cost})), c.available) << c.name;
}

TEST(ActivationCosts, PlacingAnyCharacterAtTheBottomCountsOnlyRemovableOpponentCharacters) {
  // The filter leaves the own Character out, so only the opponent's can pay.
  const AbilityDefinition ability =
      withCosts({cost(A::placeBottom, S::anyCharacter, 1, {.names = {"Rival", "Guarded"}})});
  // A static restriction on the card itself that stops removal by effects of the opponent. Seen
  // from p2's Character, p1's cost is such an effect.
  const EffectDefinition unremovable({.type = EffectType::restrictionEffect, .target = EffectTarget::source,
                                      .restrictionAction = EffectRestrictionAction::removal,
                                      .restrictionCause = EffectRestrictionCause::opponentEffect,
                                      .restrictionDuration = EffectRestrictionDuration::static_});
  CardDefinition guarded = plainCharacter("TC-009", "Guarded");
  guarded.abilities = {staticAbility("tc-009-static", {unremovable})};

  TestStateBuilder plain;
  plain.character("p1", plainCharacter("TC-001", "Deckhand"));
  plain.character("p2", plainCharacter("TC-002", "Rival"));
  EXPECT_TRUE(available(plain.build(), ability));

  TestStateBuilder protectedRival;
  protectedRival.character("p1", plainCharacter("TC-001", "Deckhand"));
  protectedRival.character("p2", guarded);
  // "Guarded" is named in the filter and would match. The refusal therefore comes from its
  // restriction, while the unprotected Rival above is accepted.
  EXPECT_FALSE(available(protectedRival.build(), ability));
}

// ---- completion actions of a pending cost

PendingEffect pendingWith(const GameState& state, std::vector<CostDefinition> costs, std::int64_t progress = 0) {
  const GamePlayer& player = state.playerById("p1");
  // The first Character is the source if there is one, otherwise the Leader. The zone passed on is
  // "field" in both cases.
  const GameCard source = player.characters.empty() ? player.leader.card : player.characters[0].card;
  return pendingOf(source, "field", withCosts(std::move(costs)), progress);
}

// Returning true asks for the next action, so the full list is collected. The descriptor is made
// from c, and the pending effect carries costs of its own, so callers pass the same cost in both
// places.
std::vector<GameAction> completions(const GameState& state, const PendingEffect& pending, const CostDefinition& c) {
  std::vector<GameAction> actions;
  detail::forEachCostCompletionAction(state, pending, detail::abilityCostDescriptor(c), [&](const GameAction& action) {
    actions.push_back(action);
    return true;
  });
  return actions;
}

TEST(CostCompletionActions, ADonMinusCostPicksOnlyTheMissingDon) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 3);
  const GameState state = builder.build();
  const CostDefinition minusTwo = cost(A::donMinus, S::none, 2);
  // Progress 1 of an amount of 2 leaves one DON!! to pick. Three DON!! then give three actions
  // with one id each; ignoring the progress would give three pairs, which the count alone could
  // not tell apart.
  const std::vector<GameAction> actions = completions(state, pendingWith(state, {minusTwo}, 1), minusTwo);
  ASSERT_EQ(actions.size(), 3u);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    EXPECT_EQ(actions[i].selectedDonIds.vector(), std::vector<std::string>{state.players[0].costArea[i].id});
    EXPECT_EQ(actions[i].type, GameActionType::resolvePendingEffect);
    EXPECT_EQ(actions[i].playerId, "p1");
    // DON!! are named by their own id list, so the card targets stay empty.
    EXPECT_TRUE(actions[i].selectedTargets.empty());
  }
}

TEST(CostCompletionActions, CardPicksGoUnderOneNumberedKeyEach) {
  TestStateBuilder builder;
  const GameCard first = builder.hand("p1", plainCharacter("TC-001", "Deckhand"));
  const GameCard second = builder.hand("p1", plainCharacter("TC-002", "Gunner"));
  const GameState state = builder.build();
  const CostDefinition trashTwo = cost(A::trash, S::handCard, 2);
  const std::vector<GameAction> actions = completions(state, pendingWith(state, {trashTwo}), trashTwo);
  ASSERT_EQ(actions.size(), 1u);
  // With an amount of 2 the key is numbered from 1 in the order of the hand. Two cards allow one
  // pair, and the swapped order is not offered again.
  EXPECT_EQ(actions[0].selectedTargets,
            (OrderedMap<std::string, std::string>{{"costHandCard1", first.instanceId},
                                                  {"costHandCard2", second.instanceId}}));
  const CostDefinition trashOne = cost(A::trash, S::handCard, 1);
  // With an amount of 1 the key has no number. The second action stands for the second hand card,
  // as the order of the hand is kept.
  EXPECT_EQ(completions(state, pendingWith(state, {trashOne}), trashOne)[1].selectedTargets,
            (OrderedMap<std::string, std::string>{{"costHandCard", second.instanceId}}));
}

TEST(CostCompletionActions, OwnCardsComeFirstThenFewerCardsMadeUpWithDon) {
  TestStateBuilder builder;
  // Keeps the Leader from paying, so the Character is the one board card that can be rested and no
  // pair exists.
  builder.leaderOf("p1").rested = true;
  const std::string character = builder.character("p1", plainCharacter("TC-001", "Deckhand")).card.instanceId;
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  const std::string don1 = state.players[0].costArea[0].id;
  const std::string don2 = state.players[0].costArea[1].id;
  const CostDefinition restTwo = cost(A::rest, S::ownCard, 2);
  const std::vector<GameAction> actions = completions(state, pendingWith(state, {restTwo}), restTwo);
  // No pair of board cards; then both DON!!; then the Character with each DON!!.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_TRUE(actions[0].selectedTargets.empty());
  EXPECT_EQ(actions[0].selectedDonIds.vector(), (std::vector<std::string>{don1, don2}));
  // The key is numbered although one card is picked: the numbering follows the amount of the cost,
  // which is 2, and not the number of cards chosen.
  EXPECT_EQ(actions[1].selectedTargets, (OrderedMap<std::string, std::string>{{"costBoardCard1", character}}));
  EXPECT_EQ(actions[1].selectedDonIds.vector(), std::vector<std::string>{don1});
  EXPECT_EQ(actions[2].selectedDonIds.vector(), std::vector<std::string>{don2});
}

TEST(CostCompletionActions, AttachingToAnOpponentPairsEachRestedDonWithEachCharacter) {
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  const std::string a = builder.character("p2", plainCharacter("TC-002", "Rival")).card.instanceId;
  const std::string b = builder.character("p2", plainCharacter("TC-002", "Rival")).card.instanceId;
  // One rested and one active DON!! for the opponent. Only the rested one is offered, so one DON!!
  // and two Characters give two actions; with both it would be four.
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 1);
  const GameState state = builder.build();
  const CostDefinition attach = cost(A::attachDon, S::opponentCharacter, 1);
  const std::vector<GameAction> actions = completions(state, pendingWith(state, {attach}), attach);
  ASSERT_EQ(actions.size(), 2u);
  // The id comes from p2's cost area although p1 pays, and it is the rested DON!! that was placed
  // first.
  EXPECT_EQ(actions[0].selectedDonIds.vector(), std::vector<std::string>{state.players[1].costArea[0].id});
  EXPECT_EQ(actions[0].selectedTargets, (OrderedMap<std::string, std::string>{{"costDonAttachTarget", a}}));
  EXPECT_EQ(actions[1].selectedTargets, (OrderedMap<std::string, std::string>{{"costDonAttachTarget", b}}));
}

TEST(CostCompletionActions, CostsWithoutAPickOfferOneBareActionWhenTheyCanBePaid) {
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-001", "Deckhand"));
  builder.deck("p1", plainCharacter("TC-001", "Deckhand"));
  const GameState state = builder.build();
  struct Case {
    const char* name;
    CostDefinition cost;
    std::size_t actions;
  };
  // An action is offered when the cost can be paid in full, otherwise none. The deck holds one
  // card, so trashing one works and trashing two does not, and without Life cards there is nothing
  // to turn. The amount of 3 on the choice does not multiply its action.
  const std::vector<Case> cases{
      {"activation choice", cost(A::choice, S::none, 3), 1},
      {"rest the active source", cost(A::rest, S::source), 1},
      {"one top deck card", cost(A::trash, S::deckTop, 1), 1},
      {"two top deck cards of one", cost(A::trash, S::deckTop, 2), 0},
      {"turn a missing Life card", cost(A::setFaceUp, S::life, 1), 0},
  };
  for (const auto& c : cases) {
    const std::vector<GameAction> actions = completions(state, pendingWith(state, {c.cost}), c.cost);
    ASSERT_EQ(actions.size(), c.actions) << c.name;
    // The action is bare because the engine finds what to pay by itself; the player merely
    // confirms.
    if (!actions.empty()) {
      EXPECT_TRUE(actions[0].selectedDonIds.empty()) << c.name;
      EXPECT_TRUE(actions[0].selectedTargets.empty()) << c.name;
    }
  }
}

TEST(SourceBoardCost, AStageMustBeActiveOnlyToStayOnTheBoard) {
  TestStateBuilder builder;
  // The same rested Stage serves both checks, so the action alone makes the difference.
  builder.stage("p1", harbour()).rested = true;
  const GameState state = builder.build();
  const PendingEffect pending =
      pendingOf(state.players[0].stage->card, "stage", abilityFor(AbilityWindow::activateMain, "a"));
  EXPECT_FALSE(detail::sourceBoardCostAvailable(state, pending, detail::abilityCostDescriptor(cost(A::rest, S::source))));
  // Trashing takes the Stage off the board, so it does not matter that it is rested. Resting it
  // would need an active Stage.
  EXPECT_TRUE(detail::sourceBoardCostAvailable(state, pending, detail::abilityCostDescriptor(cost(A::trash, S::source))));
}

}  // namespace engine_costs_test
}  // namespace zelk::engine
