/*
 * Checks how the engine asks a player to pay the costs of an ability. Most tests build a state and
 * a pending effect with a list of costs, call one of the cost choice builders and compare the
 * offered targets, labels and limits. Two tests go through GameEngine::apply instead, so that what
 * is offered is also submitted and accepted. The order of the costs matters throughout: it decides
 * which one is asked next, which targets would leave a later cost unpayable, and the index under
 * which a paid cost is recorded.
 */
#include "engine/engine_pending_cost_choices.h"

#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_pending_cost_choices_test {

using namespace testing;
using A = CostAction;
using S = CostSubject;

// By default the cost takes one card and the filter accepts any, so most tests name just the
// action and the subject.
CostDefinition cost(CostAction action, CostSubject subject, std::int64_t amount = 1, EffectFilter filter = {}) {
  return CostDefinition{.action = action, .subject = subject, .amount = amount, .filter = std::move(filter)};
}

// A minimum is what makes a DON!! return variable: the player may stop anywhere between minimum
// and amount. A plain cost of the same action leaves minAmount unset and has to be paid in full.
CostDefinition variableMinus(std::int64_t amount, std::optional<std::int64_t> minimum) {
  CostDefinition definition = cost(A::donMinus, S::none, amount);
  definition.minAmount = minimum;
  return definition;
}

// The costs keep the order given here, and their position is the index used in the paid markers.
// The ability carries no effects of its own from this helper, as the builders under test look at
// the costs.
PendingEffect pendingOf(const GameCard& source, std::vector<CostDefinition> costs, bool optional = false,
                        AbilityWindow window = AbilityWindow::activateMain) {
  AbilityDefinition ability = abilityFor(window, "tc-ability");
  ability.costs = ImmutableList<CostDefinition>(std::move(costs));
  ability.optional = optional;
  return PendingEffect{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = source,
                       .sourceZone = "character", .ability = std::move(ability)};
}

// A missing choice and a choice without targets both give an empty list, so the tests assert that
// the choice exists before they compare ids.
std::vector<std::string> targetIds(const std::optional<detail::PendingChoiceDescriptor>& choice) {
  std::vector<std::string> ids;
  if (choice) {
    for (const auto& target : choice->targets) ids.push_back(target.instanceId);
  }
  return ids;
}

// The two cards differ in id and name. Filters in this file select by the name "Key", so a
// deckhand fails them and the key card passes.
const CardDefinition deckhand = plainCharacter("TC-001", "Deckhand");
const CardDefinition keyCard = plainCharacter("TC-002", "Key");

TEST(HandCostChoice, LeavesOutACardWhoseUseWouldStrandALaterCost) {
  TestStateBuilder builder;
  const GameCard plain = builder.hand("p1", deckhand);
  const GameCard key = builder.hand("p1", keyCard);
  const GameState state = builder.build();
  // Trash any card, then place a "Key" at the bottom of the deck.
  const PendingEffect pending =
      pendingOf(state.playerById("p1").leader.card,
                {cost(A::trash, S::handCard), cost(A::placeBottom, S::handCard, 1, {.names = {"Key"}})});

  const auto choice = detail::simpleHandCostChoice(state, pending);
  ASSERT_TRUE(choice);
  // The first cost would accept either card, but trashing the "Key" leaves nothing for the second.
  // Only the plain card is offered, since otherwise the player could pay one cost and then be
  // stuck.
  EXPECT_EQ(targetIds(choice), std::vector<std::string>{plain.instanceId});
  EXPECT_EQ(choice->label, "Choose a card from your hand to trash");
  EXPECT_EQ(choice->selectionKey, "costHandCard");
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::hidden);
  EXPECT_EQ(choice->intent, PendingEffectChoiceIntent::costPayment);
  EXPECT_EQ(choice->maxSelections, 1);
  EXPECT_EQ(choice->minSelections, 1);
  EXPECT_FALSE(choice->optional);
  // The same rule put as a direct question about one card: the plain card keeps the remaining cost
  // payable, the "Key" does not. The builder's target list has to agree with these two answers.
  EXPECT_TRUE(detail::singleCostTargetKeepsCostCompletable(state, pending, detail::abilityCostDescriptor(pending.ability.costs[0]),
                                                          plain.instanceId));
  EXPECT_FALSE(detail::singleCostTargetKeepsCostCompletable(
      state, pending, detail::abilityCostDescriptor(pending.ability.costs[0]), key.instanceId));
}

TEST(HandCostChoice, TrashCardsArePublicAndAskForEveryKey) {
  TestStateBuilder builder;
  builder.trash("p1", deckhand);
  builder.trash("p1", keyCard);
  const GameState state = builder.build();
  const PendingEffect pending =
      pendingOf(state.playerById("p1").leader.card, {cost(A::placeBottom, S::trashCard, 2)}, true,
                AbilityWindow::onPlay);
  const auto choice = detail::simpleHandCostChoice(state, pending);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose 2 cards from your trash to place at the bottom of the deck");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::trash);
  // The trash is open to both players, so this choice is public, whereas the hand choice above is
  // hidden.
  EXPECT_EQ(choice->privacy, detail::PendingChoicePrivacy::public_);
  EXPECT_EQ(choice->selectionKeys.vector(), (std::vector<std::string>{"costTrashCard1", "costTrashCard2"}));
  // Optional applies to the cost as a whole. Whoever pays must name both cards, which is why the
  // minimum stays 2 although the choice can be declined.
  EXPECT_EQ(choice->minSelections, 2);
  EXPECT_TRUE(choice->optional);
  EXPECT_EQ(choice->targets.size(), 2u);
}

TEST(HandCostChoice, LifeCostsOfferThePositionsTheSelectionAllows) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  CostDefinition bottom = cost(A::trash, S::life);
  bottom.lifeSelection = LifeSelection::bottom;
  const auto choice = detail::simpleHandCostChoice(state, pendingOf(state.playerById("p1").leader.card, {bottom}));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose a Life card to trash");
  ASSERT_EQ(choice->targets.size(), 1u);
  // With three Life cards the bottom one is at index 2. The label counts from one and reads "Life
  // 3", while zoneIndex keeps the count from zero.
  EXPECT_EQ(choice->targets[0].instanceId, state.playerById("p1").life[2].card.instanceId);
  EXPECT_EQ(choice->targets[0].label, "Life 3");
  EXPECT_EQ(choice->targets[0].zoneIndex, 2);
  // The minimum is 0 for this Life cost, unlike the hand and trash costs above, so code that reads
  // minSelections cannot assume that a single required card gives 1.
  EXPECT_EQ(choice->minSelections, 0);

  // Three Life cards are enough to pay two, so the missing choice is not caused by a shortage:
  // returning two to the hand is simply not asked here.
  const CostDefinition twoToHand = cost(A::returnToHand, S::life, 2);
  EXPECT_FALSE(detail::simpleHandCostChoice(state, pendingOf(state.playerById("p1").leader.card, {twoToHand})));
}

TEST(HandCostChoice, BoardCostsOfferOnlyCardsThatCanPay) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  // This Character is rested already and sits at index 1. It must be missing wherever the cost is
  // to rest a card, and present where being rested does not matter.
  builder.character("p1", deckhand).rested = true;
  builder.character("p1", keyCard);
  builder.character("p2", deckhand);
  // One active and one rested DON!!, in this order, so index 0 is the one that can still be
  // rested.
  builder.costAreaDon("p1", 1);
  builder.costAreaDon("p1", 1, true);
  const GameState state = builder.build();
  const auto& mine = state.playerById("p1").characters;
  const GameCard leader = state.playerById("p1").leader.card;

  const auto rest = detail::simpleHandCostChoice(state, pendingOf(leader, {cost(A::rest, S::ownCharacters, 2)}));
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->label, "Choose 2 Characters to rest");
  // Index 1 is left out because a rested card cannot pay a rest cost, which leaves exactly the two
  // Characters needed.
  EXPECT_EQ(targetIds(rest), (std::vector<std::string>{mine[0].card.instanceId, mine[2].card.instanceId}));
  EXPECT_EQ(rest->selectionKeys.vector(), (std::vector<std::string>{"costCharacter1", "costCharacter2"}));

  const auto cards = detail::simpleHandCostChoice(state, pendingOf(leader, {cost(A::rest, S::ownCard, 2)}));
  ASSERT_TRUE(cards);
  // A cost on any own card widens the choice to the leader and the DON!!, listed as leader,
  // Characters, then cost area. The rested Character and the rested DON!! are both left out.
  EXPECT_EQ(targetIds(cards), (std::vector<std::string>{leader.instanceId, mine[0].card.instanceId,
                                                        mine[2].card.instanceId, state.playerById("p1").costArea[0].id}));
  EXPECT_TRUE(cards->targets[0].isLeader);
  EXPECT_EQ(cards->targets[3].label, "DON!!");
  // The DON!! among the targets are named as such: they are answered as DON!!, not under a key.
  EXPECT_EQ(cards->validDonIds.vector(), std::vector<std::string>{state.playerById("p1").costArea[0].id});
  EXPECT_TRUE(rest->validDonIds.empty());

  const auto bottom = detail::simpleHandCostChoice(state, pendingOf(leader, {cost(A::placeBottom, S::anyCharacter)}));
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->label, "Choose a Character to place at the bottom of the deck");
  // Three own Characters and one opposing make four: the rested one counts here, and so does the
  // other side.
  EXPECT_EQ(bottom->targets.size(), 4u);
  // A single pick needs no numbered keys, so the list stays empty and the answer goes under
  // selectionKey.
  EXPECT_TRUE(bottom->selectionKeys.empty());

  const auto ko = detail::simpleHandCostChoice(state, pendingOf(leader, {cost(A::ko, S::ownCharacter, 1, {.names = {"Key"}})}));
  ASSERT_TRUE(ko);
  EXPECT_EQ(ko->label, "Choose a Character to K.O.");
  EXPECT_EQ(targetIds(ko), std::vector<std::string>{mine[2].card.instanceId});
}

// Each Character a cost choice of a built-in ability offers is accepted when chosen: a cost
// that moves the source away first leaves the source out of a later pick, and a source that
// already has the protection its effect gives still lets another Character pay.
TEST(BoardCostChoice, EveryOfferedCharacterOfABuiltInAbilityIsAccepted) {
  // The two flags are independent: one prepares the board before the activation, the other says
  // whether the source itself should be among the targets.
  struct Case {
    const char* cardId;
    const char* abilityKey;
    bool sourceAlreadyProtected;
    bool sourceOffered;
  };
  for (const Case& c : {Case{"TW03-017", "tw03-017-main-restrict", true, true},
                        Case{"TW13-017", "tw13-017-main-power", false, false}}) {
    // The lookup gives a pointer that is null for an unknown id, so it is asserted before the
    // definition is used to build the Character.
    const CardDefinition* definition = GameEngine::builtInCardTable().find(c.cardId);
    ASSERT_NE(definition, nullptr) << c.cardId;
    TestStateBuilder builder;
    builder.costAreaDon("p1", 4);
    for (int i = 0; i < 3; ++i) {
      builder.deck("p1", plainCharacter("TF-001", "Deck card"));
      builder.deck("p2", plainCharacter("TF-001", "Deck card"));
    }
    BoardCard& source = builder.character("p1", *definition);
    source.protectedFromKoThisBattle = c.sourceAlreadyProtected;
    // The id is copied before the next Character is added, so nothing later depends on the
    // reference into the builder staying valid.
    const std::string sourceId = source.card.instanceId;
    const std::string otherId = builder.character("p1", plainCharacter("TC-300", "Deckhand")).card.instanceId;
    // The activation runs through the real engine, and the choice is then read from p1's view, so
    // the test sees the targets exactly as a client would.
    const GameResult activated = GameEngine::apply(
        builder.build(), GameAction{.type = GameActionType::activateAbility, .playerId = "p1",
                                    .cardInstanceId = sourceId, .abilityKey = c.abilityKey});
    ASSERT_TRUE(activated.accepted) << c.cardId;
    const auto view = GameEngine::viewForPlayer(activated.state, "p1");
    ASSERT_TRUE(view && !view->pendingEffectChoices.empty()) << c.cardId;
    // This refers into the view, which has to stay alive until the loop below has finished.
    const PendingEffectChoiceView& choice = view->pendingEffectChoices.front();
    std::vector<std::string> offered;
    for (const auto& target : choice.targets) offered.push_back(target.instanceId);
    // The source was put on the board first, so when it is offered it comes before the other
    // Character.
    const std::vector<std::string> expected =
        c.sourceOffered ? std::vector<std::string>{sourceId, otherId} : std::vector<std::string>{otherId};
    EXPECT_EQ(offered, expected) << c.cardId;
    // Every attempt starts again from the state right after the activation. The answers do not
    // build on one another, and each target is tested as the first pick.
    for (const auto& id : offered) {
      const GameResult chosen = GameEngine::apply(
          activated.state, GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                                      .cardInstanceId = sourceId,
                                      .selectedTargets = OrderedMap<std::string, std::string>{{choice.selectionKey, id}}});
      EXPECT_TRUE(chosen.accepted) << c.cardId << " " << id << ": " << (chosen.error ? chosen.error->message : "");
    }
  }
}

TEST(RestDonCostChoice, OfferedOnlyWhenThereIsSomethingToChoose) {
  TestStateBuilder builder;
  const GameCard character = builder.character("p1", deckhand).card;
  builder.costAreaDon("p1", 1, true);
  builder.costAreaDon("p1", 2);
  // Two active DON!! for a cost of two leave no decision, so no choice is expected. The rested one
  // added first does not count as a third option.
  const GameState exactlyTwo = builder.build();
  // Adding to the builder afterwards leaves the state built before unchanged; both are used below.
  builder.costAreaDon("p1", 1);
  const GameState three = builder.build();
  const PendingEffect pending = pendingOf(character, {cost(A::rest, S::don, 2)});

  EXPECT_FALSE(detail::simpleRestDonCostChoice(exactlyTwo, pending));
  const auto choice = detail::simpleRestDonCostChoice(three, pending);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose 2 DON!! cards to rest");
  EXPECT_EQ(choice->selectionKey, "costDon");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::donActive);
  ASSERT_EQ(choice->targets.size(), 3u);
  // Labels follow the position in the cost area. The rested DON!! holds the first place, so the
  // first active one is "DON 2".
  EXPECT_EQ(choice->targets[0].label, "DON 2");
  EXPECT_EQ(choice->maxSelections, 2);
  EXPECT_EQ(choice->minSelections, 2);

  // The source is now an Event and the count is exact, two active DON!! for a cost of two. Unlike
  // the Character above, it still gets the question.
  TestStateBuilder eventBuilder;
  const GameCard event =
      eventBuilder.trash("p1", CardDefinition::event({.id = "TE-001", .name = "Broadside", .cost = 2}));
  eventBuilder.costAreaDon("p1", 2);
  const auto eventChoice = detail::simpleRestDonCostChoice(eventBuilder.build(), pendingOf(event, {cost(A::rest, S::don, 2)}));
  ASSERT_TRUE(eventChoice);
  EXPECT_EQ(eventChoice->targets.size(), 2u);

  const auto single = detail::simpleRestDonCostChoice(three, pendingOf(character, {cost(A::rest, S::don, 1)}));
  ASSERT_TRUE(single);
  // The singular wording applies when one DON!! is needed, even though three are on offer.
  EXPECT_EQ(single->label, "Choose 1 DON!! card to rest");
}

TEST(DonMinusCostChoice, AVariableMinusAsksOneDonAtATime) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", deckhand);
  builder.attachDon("p1", character, 1);
  builder.costAreaDon("p1", 2);
  const GameState state = builder.build();
  // The player may return from one to three DON!!, and the ability can be declined.
  const PendingEffect pending = pendingOf(state.playerById("p1").characters[0].card, {variableMinus(3, 1)}, true,
                                          AbilityWindow::onPlay);

  const auto first = detail::simpleDonMinusCostChoice(state, pending);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "Return 1 or more DON!! cards to the DON!! deck");
  EXPECT_EQ(first->intent, PendingEffectChoiceIntent::generic);
  EXPECT_TRUE(first->progressive);
  EXPECT_TRUE(first->optional);
  // Though up to three may be returned, each answer names one. The choice is progressive, and it
  // is asked again with resolutionProgress raised.
  EXPECT_EQ(first->maxSelections, 1);
  EXPECT_EQ(first->minSelections, 1);
  ASSERT_EQ(first->targets.size(), 3u);
  // Attached DON!! can be returned as well and are listed after the two in the cost area, with the
  // name of the card that holds them.
  EXPECT_EQ(first->targets[2].label, "DON!! attached to Deckhand");

  // One DON!! has been returned, which meets the minimum of one. The minimum falls to 0 so that
  // the player can finish, and the choice is no longer optional because payment has begun.
  const auto later = detail::simpleDonMinusCostChoice(state, pending.copyWith({.resolutionProgress = 1}));
  ASSERT_TRUE(later);
  EXPECT_EQ(later->label, "Return more DON!! cards or finish");
  EXPECT_FALSE(later->optional);
  EXPECT_EQ(later->minSelections, 0);
  // Progress 3 reaches the full amount, so the question ends without the player having to say so.
  EXPECT_FALSE(detail::simpleDonMinusCostChoice(state, pending.copyWith({.resolutionProgress = 3})));
}

TEST(DonMinusCostChoice, FixedAndAttachedReturnsNameWhatIsLeft) {
  TestStateBuilder builder;
  BoardCard& character = builder.character("p1", deckhand);
  builder.attachDon("p1", character, 1);
  builder.attachDon("p1", builder.leaderOf("p1"), 1);
  builder.costAreaDon("p1", 2, true);
  const GameState state = builder.build();
  const GameCard source = state.playerById("p1").characters[0].card;

  // A fixed return of three with one already done asks for 3 - 1 = 2 in one answer, so it is not
  // progressive, unlike the variable return.
  const auto fixed = detail::simpleDonMinusCostChoice(state, pendingOf(source, {cost(A::donMinus, S::none, 3)})
                                                                  .copyWith({.resolutionProgress = 1}));
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->label, "Return 2 DON!! cards to the DON!! deck");
  EXPECT_EQ(fixed->maxSelections, 2);
  EXPECT_FALSE(fixed->progressive);

  // restedOnly keeps the two rested DON!! in the cost area and drops the two attached ones, out of
  // four in all.
  const auto active = detail::donMinusTargetViews(state, state.playerById("p1"), {.restedOnly = true});
  EXPECT_EQ(active.size(), 2u);

  const auto attached = detail::simpleDonMinusCostChoice(state, pendingOf(source, {cost(A::returnToCostArea, S::attachedDon, 2)}));
  ASSERT_TRUE(attached);
  EXPECT_EQ(attached->label, "Return 2 attached DON!! cards to the cost area rested");
  ASSERT_EQ(attached->targets.size(), 2u);
  // The leader's DON!! comes first although the Character's was attached earlier, so the order
  // follows the board and not the order of attaching.
  EXPECT_EQ(attached->targets[0].label, "DON!! attached to the Leader");
  EXPECT_EQ(attached->targets[1].label, "DON!! attached to Deckhand");
  // Two DON!! are attached and three are wanted. The two in the cost area cannot make up the
  // difference, so there is no choice to offer.
  EXPECT_FALSE(detail::simpleDonMinusCostChoice(state, pendingOf(source, {cost(A::returnToCostArea, S::attachedDon, 3)})));
}

// Returning a DON!! to the DON!! deck, then an attached DON!! to the cost area: the first
// answer pays the return to the deck, so it is asked first and leaves the only attached
// DON!! for the second cost.
TEST(DonMinusCostChoice, AReturnToTheDeckBeforeAReturnOfAttachedDonIsAskedFirst) {
  TestStateBuilder builder;
  for (const char* player : {"p1", "p2"}) {
    for (int i = 0; i < 3; ++i) builder.deck(player, deckhand);
  }
  // The ability draws one card once both costs are paid, which lets the end of the test tell that
  // the effect has run.
  AbilityDefinition ability = abilityFor(AbilityWindow::activateMain, "tc-003-main-don",
                                         ImmutableList<EffectDefinition>{EffectDefinition({.type = EffectType::drawCards, .amount = 1})});
  ability.costs = ImmutableList<CostDefinition>{cost(A::donMinus, S::none), cost(A::returnToCostArea, S::attachedDon)};
  BoardCard& character = builder.character(
      "p1", CardDefinition::character({.id = "TC-003", .name = "Net-Mender", .cost = 2, .power = 3000,
                                       .abilities = ImmutableList<AbilityDefinition>{ability}}));
  builder.attachDon("p1", character, 1);
  builder.costAreaDon("p1", 2);
  GameState state = builder.build();
  const std::string attached = state.playerById("p1").characters[0].attachedDonIds[0];
  // DON!! are answered in selectedDonIds, not as a target under a selection key.
  const auto answer = [](const std::string& don) {
    return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                      .selectedDonIds = ImmutableList<std::string>{don}};
  };
  GameResult result = GameEngine::apply(
      state, {.type = GameActionType::activateAbility, .playerId = "p1",
              .cardInstanceId = state.playerById("p1").characters[0].card.instanceId, .abilityKey = "tc-003-main-don"});
  ASSERT_TRUE(result.accepted) << result.error->message;
  state = result.state;
  ASSERT_EQ(state.pendingEffects.size(), 1u);
  const auto first = detail::simpleDonMinusCostChoice(state, state.pendingEffects[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "Return 1 DON!! cards to the DON!! deck");
  // Three DON!! could go back to the deck, but the attached one is withheld: without it the second
  // cost could not be paid.
  EXPECT_EQ(targetIds(first), (std::vector<std::string>{state.playerById("p1").costArea[0].id,
                                                        state.playerById("p1").costArea[1].id}));
  // Leaving a target out of the list is not enough; the engine must also refuse it when it is
  // submitted anyway. The state passed in is used again for the valid answer that follows.
  EXPECT_FALSE(GameEngine::apply(state, answer(attached)).accepted);
  result = GameEngine::apply(state, answer(first->targets[0].instanceId));
  ASSERT_TRUE(result.accepted) << result.error->message;
  state = result.state;
  ASSERT_EQ(state.pendingEffects.size(), 1u);
  const auto second = detail::simpleDonMinusCostChoice(state, state.pendingEffects[0]);
  ASSERT_TRUE(second);
  // With the first cost paid, the DON!! withheld before is now the one target left.
  EXPECT_EQ(targetIds(second), std::vector<std::string>{attached});
  result = GameEngine::apply(state, answer(attached));
  ASSERT_TRUE(result.accepted) << result.error->message;
  const GamePlayer& p1 = result.state.playerById("p1");
  EXPECT_TRUE(result.state.pendingEffects.empty());
  EXPECT_EQ(p1.hand.size(), 1u);
  EXPECT_EQ(p1.donDeck.size(), 1u);
  // The cost area began with two, lost one to the DON!! deck and gained the one that was attached:
  // 2 - 1 + 1 = 2.
  EXPECT_EQ(p1.costArea.size(), 2u);
  EXPECT_TRUE(p1.characters[0].attachedDonIds.empty());
}

TEST(DonAttachCostChoice, OffersTheCharactersOfTheSideThatReceives) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.character("p2", keyCard);
  for (const char* player : {"p1", "p2"}) {
    // For each player index 0 is an active DON!! and index 1 a rested one, which is what donOf
    // relies on below.
    builder.costAreaDon(player, 1);
    builder.costAreaDon(player, 1, true);
  }
  const GameState state = builder.build();
  const auto donOf = [&](const char* player, std::size_t index) {
    return std::vector<std::string>{state.playerById(player).costArea[index].id};
  };
  const GameCard leader = state.playerById("p1").leader.card;

  const auto own = detail::simpleDonAttachCostChoice(state, pendingOf(leader, {cost(A::attachDon, S::ownCharacter)}));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->label, "Give 1 active DON!! card to a Character");
  // The targets are the Characters that receive the DON!!; the DON!! to be given are listed apart,
  // in validDonIds.
  EXPECT_EQ(targetIds(own), std::vector<std::string>{state.playerById("p1").characters[0].card.instanceId});
  EXPECT_TRUE(own->progressive);
  EXPECT_FALSE(own->restedOnly);
  // The DON!! given is named in the action's DON!! ids: an own active one here, an opposing
  // rested one below.
  EXPECT_EQ(own->validDonIds.vector(), donOf("p1", 0));

  // When an opposing Character receives, the DON!! also comes from the opponent, and it must be a
  // rested one. Both the targets and the valid ids therefore switch to p2.
  const auto opposing = detail::simpleDonAttachCostChoice(state, pendingOf(leader, {cost(A::attachDon, S::opponentCharacter)}));
  ASSERT_TRUE(opposing);
  EXPECT_EQ(opposing->label, "Give 1 opposing rested DON!! card to an opposing Character");
  EXPECT_EQ(targetIds(opposing), std::vector<std::string>{state.playerById("p2").characters[0].card.instanceId});
  EXPECT_TRUE(opposing->restedOnly);
  EXPECT_EQ(opposing->zone, PendingEffectChoiceZone::donAttach);
  EXPECT_EQ(opposing->validDonIds.vector(), donOf("p2", 1));
}

TEST(CostFinders, PickTheOneCostTheirChoiceIsFor) {
  TestStateBuilder builder;
  const GameCard source = builder.build().playerById("p1").leader.card;
  // Turns a found cost into its position in the list, so a test can tell which cost was picked and
  // not just that one was.
  const auto index = [](const std::optional<detail::FoundCost>& found) {
    return found ? std::optional<std::size_t>(found->index) : std::nullopt;
  };
  // Index 0 rests the source, index 1 is the variable return and index 2 trashes a card. The
  // variable return is found at 1, while the finders for a single other cost or a single DON!!
  // rest give nothing for this mix.
  const PendingEffect mixed = pendingOf(source, {cost(A::rest, S::source), variableMinus(2, 1), cost(A::trash, S::handCard)});
  EXPECT_EQ(index(detail::variableDonMinusCost(mixed)), 1u);
  EXPECT_EQ(index(detail::progressiveDonMinusCost(mixed)), 1u);
  EXPECT_FALSE(detail::singleNonDonPendingChoiceCost(mixed));
  EXPECT_FALSE(detail::singleRestDonPendingCost(mixed));

  // With two variable returns the finder gives nothing instead of taking the first.
  const PendingEffect twoMinus = pendingOf(source, {variableMinus(2, 1), variableMinus(1, 1)});
  EXPECT_FALSE(detail::variableDonMinusCost(twoMinus));
  EXPECT_FALSE(detail::variableDonMinusCost(pendingOf(source, {cost(A::donMinus, S::none, 2)})));
  // A DON!! rest that is still unpaid ahead of the return keeps the progressive finder from
  // picking it.
  EXPECT_FALSE(detail::progressiveDonMinusCost(pendingOf(source, {cost(A::rest, S::don), cost(A::donMinus, S::none)})));

  const PendingEffect restThenTrash = pendingOf(source, {cost(A::rest, S::don), cost(A::trash, S::handCard)});
  EXPECT_FALSE(detail::singleRestDonPendingCost(restThenTrash));
  ASSERT_TRUE(detail::singleNonDonPendingChoiceCost(restThenTrash));
  // Of a DON!! rest and a hand trash, the trash is the one found, although it is second in the
  // list. The finder for the rest stays empty as long as the trash is open.
  EXPECT_EQ(detail::singleNonDonPendingChoiceCost(restThenTrash)->action, A::trash);
  // A paid cost no longer counts.
  const PendingEffect paid = restThenTrash.copyWith(
      {.storedSelectedTargets = OrderedMap<std::string, std::string>{{"__paidCost:1", "true"}}});
  EXPECT_EQ(index(detail::singleRestDonPendingCost(paid)), 0u);
}

TEST(HiddenHandCost, StaysWithThePlayerOnlyWhileItCouldBePaid) {
  TestStateBuilder builder;
  builder.character("p1", deckhand);
  builder.handCards("p1", 1);
  const GameState state = builder.build();
  const GameCard source = state.playerById("p1").characters[0].card;
  // No card matches the filter, and the source can be rested afterwards.
  const PendingEffect payableLater = pendingOf(
      source, {cost(A::trash, S::handCard, 1, {.names = {"Nobody"}}), cost(A::rest, S::source)}, true, AbilityWindow::onPlay);
  // No card in hand fits, but only p1 can know that. Declining automatically would reveal it, so
  // the question stays with the player as long as the remaining cost could be paid.
  EXPECT_TRUE(detail::pendingHiddenHandCostChoiceShouldStayPrivate(state, payableLater));
  EXPECT_FALSE(detail::pendingShouldAutoDeclineUnavailableOptionalCost(state, payableLater));

  // The later cost now needs an active DON!! and none was added to this state. Anyone can see that
  // the costs cannot be met, so declining automatically gives away nothing about the hand.
  const PendingEffect strandedLater = pendingOf(
      source, {cost(A::trash, S::handCard, 1, {.names = {"Nobody"}}), cost(A::rest, S::don)}, true, AbilityWindow::onPlay);
  EXPECT_FALSE(detail::pendingHiddenHandCostChoiceShouldStayPrivate(state, strandedLater));
  EXPECT_TRUE(detail::pendingShouldAutoDeclineUnavailableOptionalCost(state, strandedLater));

  // Two cards are needed and p1 holds one. The size of the hand settles it without a look at the
  // card, so there is nothing to keep private.
  const PendingEffect tooFewCards =
      pendingOf(source, {cost(A::trash, S::handCard, 2), cost(A::rest, S::source)}, true, AbilityWindow::onPlay);
  EXPECT_FALSE(detail::pendingHiddenHandCostChoiceShouldStayPrivate(state, tooFewCards));
}

TEST(ChooseCostOptions, ElevenCostsFromZeroToTen) {
  const ImmutableList<EffectChoiceOption> options = detail::chooseCostOptions();
  // Both ends count, so 0 to 10 makes eleven options, and the index of an option equals its cost.
  // The id is the plain number as text.
  ASSERT_EQ(options.size(), 11u);
  EXPECT_EQ(options[0].id, "0");
  EXPECT_EQ(options[0].label, "Cost 0");
  EXPECT_EQ(options[10].id, "10");
  EXPECT_EQ(options[10].label, "Cost 10");
}

}  // namespace engine_pending_cost_choices_test
}  // namespace zelk::engine
