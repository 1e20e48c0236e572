/*
 * Checks the question that a pending effect puts to a player: its keys, targets, label, zone and
 * limits, or the absence of a question. The tests wrap effects in a PendingEffect with pendingOf
 * and read the resulting descriptor mostly through choiceFor, where no value means that there is
 * nothing to ask. Cards returned while a board is built are kept so that their instance ids can be
 * compared with the listed targets. Only the test of a simultaneous group fills the queue of the
 * state, because its question is about the order of the queued effects.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_choice_builders_test {

using detail::PendingChoiceDescriptor;
using testing::TestStateBuilder;

// The id joins the source's instance id and the ability key, so effects of different cards get
// different ids. That matters because option ids are built from it. Costs are marked as paid, so a
// choice found by default concerns the effects.
PendingEffect pendingOf(const GameCard& source, std::vector<EffectDefinition> effects,
                        AbilityWindow window = AbilityWindow::onPlay, std::string key = "ability") {
  AbilityDefinition ability = testing::listener(window, std::move(key));
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-" + ability.key,
                       .ownerPlayerId = source.ownerPlayerId, .resolverPlayerId = source.ownerPlayerId,
                       .sourceCard = source, .sourceZone = "character", .ability = ability, .costsPaid = true};
}

std::optional<PendingChoiceDescriptor> choiceFor(const GameState& state, const PendingEffect& pending) {
  return detail::simplePendingEffectChoiceDescriptor(state, pending);
}

// The order is kept, so comparing these ids also checks the order in which targets are offered.
std::vector<std::string> targetIds(const PendingChoiceDescriptor& choice) {
  std::vector<std::string> ids;
  for (const auto& target : choice.targets) ids.push_back(target.instanceId);
  return ids;
}

// The parameter is the number of targets and goes into selectionAmount; amount is the power change
// applied to a target.
EffectDefinition powerUpTo(std::int64_t targets) {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = EffectTarget::opponentCharacter,
                           .amount = -1000, .selectionKey = "target", .selectionMode = EffectSelectionMode::upTo,
                           .modifierKind = EffectModifierKind::power, .selectionAmount = targets});
}

// The cards are copies, so their ids stay usable after the builder that made them is gone.
struct Board {
  GameState state;
  GameCard source;
  std::vector<GameCard> opponents;
};

// The opponents' names count from 1 while the vector counts from 0, so opponents[0] is "Foe 1".
// The deck cards go to p1, the player who looks and draws.
Board boardWithOpponents(int count, int deck = 0) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", testing::plainCharacter("TC-600", "Source")).card;
  std::vector<GameCard> opponents;
  for (int i = 0; i < count; ++i) {
    opponents.push_back(builder.character("p2", testing::plainCharacter("TC-60" + std::to_string(i + 1),
                                                                        "Foe " + std::to_string(i + 1)))
                            .card);
  }
  for (int i = 0; i < deck; ++i) builder.deck("p1", testing::plainCharacter("TC-610", "Deck"));
  return {builder.build(), source, opponents};
}

TEST(ChoiceBuilders, OneBoardEffectUpToTwoTargetsAsksForTwoKeys) {
  const Board board = boardWithOpponents(2);
  const auto choice = choiceFor(board.state, pendingOf(board.source, {powerUpTo(2)}));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selectionKey, "target");
  // With room for two targets, the key "target" is numbered into one key per answer. With a single
  // target, as further down, it stays as it is.
  EXPECT_EQ(choice->selectionKeys, (ImmutableList<std::string>{"target1", "target2"}));
  EXPECT_EQ(choice->label, "Choose up to 2 targets");
  EXPECT_EQ(choice->maxSelections, 2);
  // The upTo mode allows choosing nothing, which gives a minimum of 0 and makes the choice
  // optional.
  EXPECT_EQ(choice->minSelections, 0);
  EXPECT_TRUE(choice->optional);
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::field);
  EXPECT_EQ(targetIds(*choice), (std::vector<std::string>{board.opponents[0].instanceId, board.opponents[1].instanceId}));
  EXPECT_EQ(choice->targets[0].label, "Foe 1");

  const auto single = choiceFor(board.state, pendingOf(board.source, {powerUpTo(1)}));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->label, "Choose a target");
  EXPECT_EQ(single->selectionKeys, ImmutableList<std::string>{"target"});
}

TEST(ChoiceBuilders, NoChoiceWhileTheTriggerIsUndecidedOrTheCostsCannotBePaid) {
  const Board board = boardWithOpponents(1);
  const PendingEffect pending = pendingOf(board.source, {powerUpTo(1)});
  // Marking the costs as unpaid is combined with the zone "life" for the undecided trigger, and
  // with a real cost for the other case.
  const PendingEffect trigger = pending.copyWith({.costsPaid = false});
  PendingEffect lifeTrigger = trigger;
  lifeTrigger.sourceZone = "life";
  EXPECT_FALSE(choiceFor(board.state, lifeTrigger));
  // The outer function must hold back as well, not just the descriptor it is compared with.
  EXPECT_FALSE(detail::simplePendingEffectChoice(board.state, lifeTrigger));

  PendingEffect costly = trigger;
  // The target question must not appear ahead of a cost that stands in its way.
  costly.ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::source}};
  EXPECT_FALSE(choiceFor(board.state, costly));
  // The same effect and board do give a choice once the costs are paid, so the misses above come
  // from the trigger and the cost.
  EXPECT_TRUE(choiceFor(board.state, pending));
}

TEST(ChoiceBuilders, AFilterReadingTheColourOfAnotherAnswerGetsNoGeneralBoardChoice) {
  const Board board = boardWithOpponents(1);
  EffectDefinition effect = powerUpTo(1);
  // Without this filter the effect would offer the one opponent as a target. The filter depends on
  // the answer stored under "first", so the general choice is not built.
  effect.filter.differentColorThanSelectionKey = "first";
  EXPECT_FALSE(choiceFor(board.state, pendingOf(board.source, {effect})));
}

TEST(ChoiceBuilders, TwoDifferentBoardEffectsShareOneChoiceWithEachTargetsKeys) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", testing::plainCharacter("TC-620", "Source")).card;
  const GameCard cheap = builder.character("p2", testing::plainCharacter("TC-621", "Cheap", 2)).card;
  const GameCard dear = builder.character("p2", testing::plainCharacter("TC-622", "Dear", 6)).card;
  const GameState state = builder.build();
  // The first effect accepts a cost of at most 3 and the second has no cost limit. Apart from that
  // they differ only in their key.
  EffectDefinition first = powerUpTo(1);
  first.selectionKey = "first";
  first.filter.maxCost = 3;
  EffectDefinition second = powerUpTo(1);
  second.selectionKey = "second";

  const auto choice = choiceFor(state, pendingOf(source, {first, second}));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selectionKey, "first");
  EXPECT_EQ(choice->selectionKeys, (ImmutableList<std::string>{"first", "second"}));
  // The list joins the targets of both effects, and a card that suits both appears once.
  ASSERT_EQ(targetIds(*choice), (std::vector<std::string>{cheap.instanceId, dear.instanceId}));
  // Cheap costs 2 and can answer either key. Dear costs 6, fails the limit of 3 and can answer
  // only "second".
  EXPECT_EQ(choice->targets[0].selectionKeys, (ImmutableList<std::string>{"first", "second"}));
  EXPECT_EQ(choice->targets[1].selectionKeys, ImmutableList<std::string>{"second"});

  EffectDefinition unrelated = second;
  // The two effects no longer do the same thing, -1000 against -2000, so one shared choice is not
  // offered.
  unrelated.amount = -2000;
  EXPECT_FALSE(choiceFor(state, pendingOf(source, {first, unrelated})));
}

TEST(ChoiceBuilders, ASimultaneousGroupAsksForTheNextEffectInQueueOrder) {
  TestStateBuilder builder;
  const GameCard a = builder.character("p1", testing::plainCharacter("TC-630", "Alpha")).card;
  const GameCard b = builder.character("p1", testing::plainCharacter("TC-631", "Beta")).card;
  const GameCard c = builder.character("p1", testing::plainCharacter("TC-632", "Gamma")).card;
  GameState state = builder.build();
  // The shared group id is what ties the effects together as simultaneous.
  const auto grouped = [](PendingEffect pending) { return pending.copyWith({.simultaneousGroupId = "g"}); };
  const PendingEffect first = grouped(pendingOf(a, {}, AbilityWindow::onPlay, "a"));
  const PendingEffect second = grouped(pendingOf(b, {}, AbilityWindow::onAttackDeclared, "b"));
  const PendingEffect third = grouped(pendingOf(c, {}, AbilityWindow::endOfOpponentTurn, "c"));

  // A group with a single effect in the queue has no order to decide.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{first}});
  EXPECT_FALSE(choiceFor(state, first));

  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{first, second, third}});
  const auto choice = choiceFor(state, first);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selectionKey, "__effectOrder");
  EXPECT_EQ(choice->label, "Choose the next effect");
  EXPECT_EQ(choice->zone, PendingEffectChoiceZone::effectMode);
  // The targets are pending effects and not cards, so their ids are those of the effects, listed
  // in queue order.
  EXPECT_EQ(targetIds(*choice), (std::vector<std::string>{first.id, second.id, third.id}));
  std::vector<std::string> labels;
  for (const auto& target : choice->targets) labels.push_back(target.label);
  // A label joins the card name with the timing of its window. The window onAttackDeclared shows
  // the general wording "automatic effect".
  EXPECT_EQ(labels, (std::vector<std::string>{"Alpha - On Play", "Beta - automatic effect",
                                              "Gamma - Opponent End of Turn"}));
  EXPECT_FALSE(choice->targets[0].canDecline);
}

TEST(ChoiceBuilders, ModeChoicesOfferTheirOptionsAsIdsOfTheEffect) {
  const Board board = boardWithOpponents(0);
  // No options are listed on the effect; the costs 0 to 10 are supplied for it, which gives 11
  // targets.
  const EffectDefinition chooseCost({.type = EffectType::chooseCost, .selectionKey = "cost"});
  const PendingEffect pending = pendingOf(board.source, {chooseCost});
  const auto choice = choiceFor(board.state, pending);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose a cost");
  ASSERT_EQ(choice->targets.size(), 11u);
  // An option id joins the effect id, the selection key and the value, so options of different
  // effects cannot be confused.
  EXPECT_EQ(choice->targets[0].instanceId, pending.id + ":cost:0");
  EXPECT_EQ(choice->targets[10].instanceId, pending.id + ":cost:10");
  EXPECT_EQ(choice->targets[10].label, "Cost 10");
  // An answer stored under the effect's own key settles the question, so it is not asked twice.
  const PendingEffect answered = pending.copyWith(
      {.storedSelectedTargets = OrderedMap<std::string, std::string>{{"cost", "3"}}});
  EXPECT_FALSE(choiceFor(board.state, answered));

  const EffectDefinition opponentDecides({.type = EffectType::opponentMayTrashTopLifeOrGivePower,
                                          .selectionKey = "decide"});
  const auto decide = choiceFor(board.state, pendingOf(board.source, {opponentDecides}));
  ASSERT_TRUE(decide);
  EXPECT_EQ(decide->label, "Choose an effect");
  ASSERT_EQ(decide->targets.size(), 1u);
  // The option belongs to p2, although p1 owns and resolves the effect, because the decision is
  // the opponent's.
  EXPECT_EQ(decide->targets[0].ownerPlayerId, "p2");
}

TEST(ChoiceBuilders, LookAndDrawCountsRunFromZeroToWhatTheDeckHolds) {
  const EffectDefinition look({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = 5,
                               .lookUpTo = true});
  const EffectDefinition draw({.type = EffectType::drawCards, .amount = 2,
                               .selectionMode = EffectSelectionMode::upTo});
  // Three cards are fewer than the 5 the look allows, so the deck sets the limit, and the options
  // run from 0 to 3.
  const Board board = boardWithOpponents(0, 3);
  const PendingEffect looking = pendingOf(board.source, {look});
  const auto lookCount = detail::simpleLookCountChoice(board.state, looking, {look});
  ASSERT_TRUE(lookCount);
  EXPECT_EQ(lookCount->selectionKey, "lookCount");
  EXPECT_EQ(lookCount->label, "Look at up to 3 cards");
  EXPECT_EQ(lookCount->zone, PendingEffectChoiceZone::deckLook);
  EXPECT_EQ(lookCount->privacy, detail::PendingChoicePrivacy::hidden);
  EXPECT_EQ(targetIds(*lookCount), (std::vector<std::string>{looking.id + ":look:0", looking.id + ":look:1",
                                                              looking.id + ":look:2", looking.id + ":look:3"}));
  // With an empty deck the only possible count would be 0, so no question is asked.
  EXPECT_FALSE(detail::simpleLookCountChoice(boardWithOpponents(0, 0).state, looking, {look}));

  // A progress of 1 means that one of the two draws is done. One remains, so the options are 0 and
  // 1 although the deck holds 3 cards.
  const PendingEffect drawing = pendingOf(board.source, {draw}).copyWith({.resolutionProgress = 1});
  const auto drawCount = choiceFor(board.state, drawing);
  ASSERT_TRUE(drawCount);
  EXPECT_EQ(drawCount->selectionKey, "drawCount");
  EXPECT_EQ(drawCount->label, "Draw up to 1 cards");
  EXPECT_EQ(drawCount->zone, PendingEffectChoiceZone::deckDraw);
  EXPECT_EQ(targetIds(*drawCount), (std::vector<std::string>{drawing.id + ":draw:0", drawing.id + ":draw:1"}));
}

TEST(ChoiceBuilders, AnInstantRevealWaitsForItsConfirmation) {
  const Board board = boardWithOpponents(0, 1);
  // The stored word selects the label; the key, the single target and the minimum are the same for
  // both.
  for (const auto& [stored, label] : std::vector<std::pair<std::string, std::string>>{
           {"pending", "Confirm the revealed card"}, {"private", "Confirm the card you looked at"}}) {
    const PendingEffect pending = pendingOf(board.source, {}).copyWith(
        {.revealedCards = board.state.playerById("p1").deck,
         .storedSelectedTargets = OrderedMap<std::string, std::string>{{"__instantRevealAck", stored}}});
    const auto choice = choiceFor(board.state, pending);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->selectionKey, "__instantRevealAck");
    EXPECT_EQ(choice->label, label);
    // There is one answer and a minimum of 1, so the reveal has to be acknowledged and cannot be
    // skipped.
    EXPECT_EQ(targetIds(*choice), std::vector<std::string>{"confirm"});
    EXPECT_EQ(choice->minSelections, 1);
  }
}

TEST(ChoiceBuilders, TheOrderTimingLabelsNameTheWindows) {
  // These are exact texts shown to players, so rewording one means changing it here too.
  for (const auto& [window, label] : std::vector<std::pair<AbilityWindow, std::string>>{
           {AbilityWindow::main, "Activate Main"}, {AbilityWindow::onCardKo, "K.O."},
           {AbilityWindow::onDonGiven, "DON Given"}, {AbilityWindow::endOfTurn, "End of Turn"}}) {
    EXPECT_EQ(detail::abilityOrderTimingLabel(window), label);
  }
  // A static ability does not wait in the queue for its turn, and its window has no label, which
  // is reported as no value.
  EXPECT_FALSE(detail::abilityOrderTimingLabel(AbilityWindow::staticAbility));
}

}  // namespace engine_pending_choice_builders_test
}  // namespace zelk::engine
