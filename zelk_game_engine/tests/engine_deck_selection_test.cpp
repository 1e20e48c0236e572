/*
 * Exercises the effect that looks at the top cards of a deck, moves a selection and places the
 * rest. The helpers build an effect, a state with a matching pending effect, and the player's
 * answer as a map of string keys to values. The tests first check the parsing pieces (descriptor,
 * selected ids, order) and then run the whole effect. An effect that needs several answers is
 * driven by hand: the state and pending effect returned by one call must both go into the next,
 * because cards already looked at may have left the deck.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_deck_selection_test {

using detail::EffectExecution;
using testing::plainCharacter;
using testing::TestStateBuilder;
using Targets = OrderedMap<std::string, std::string>;
using D = EffectCardDestination;

// `amount` is how many cards are looked at and `selectionAmount` how many may be picked. Answers
// use the key "pick" for a single choice and "pick1", "pick2" and so on when several cards can be
// chosen. The defaults give an exact choice of one card with no filter.
EffectDefinition look(std::int64_t amount, D selected, D remaining, std::int64_t selectionAmount = 1,
                      EffectSelectionMode mode = EffectSelectionMode::exact, bool upTo = false,
                      EffectFilter filter = {}) {
  return EffectDefinition({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = amount,
                           .filter = std::move(filter), .selectionKey = "pick", .selectionMode = mode,
                           .selectedDestination = selected, .remainingDestination = remaining, .lookUpTo = upTo,
                           .selectionAmount = selectionAmount});
}

// `deck` is a copy of the starting deck, top card first, so tests can name cards by position after
// the state has changed. `pending` belongs to `state` and is passed along with it.
struct Fixture {
  GameState state;
  std::vector<GameCard> deck;
  PendingEffect pending;
};

// A deck of `size` plain cards for p1 and a pending look whose looked cards are the top
// `looked` cards (none for an up-to look).
Fixture fixture(const EffectDefinition& effect, int size, int looked, CardDefinition card = plainCharacter("DL-001", "Deck")) {
  TestStateBuilder builder;
  std::vector<GameCard> deck;
  // The cards share one definition and are told apart by instanceId, which is why the tests
  // compare ids. The first card added is the top of the deck.
  for (int i = 0; i < size; ++i) deck.push_back(builder.deck("p1", card));
  // The source stands on p1's field, so the board already holds one character before a test plays
  // another.
  const BoardCard source = builder.character("p1", plainCharacter("DL-000", "Looker"));
  AbilityDefinition ability{.key = "look", .window = AbilityWindow::onPlay};
  ability.effects = ImmutableList<EffectDefinition>{effect};
  PendingEffect pending{.id = "pending-1-look", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                        .sourceCard = source.card, .sourceZone = "character", .ability = ability, .costsPaid = true};
  // The looked cards are copied here and also stay in the state's deck. `looked` must not exceed
  // `size`, or the iterator range would run past the end of the vector.
  pending.revealedCards = ImmutableList<GameCard>(std::vector<GameCard>(deck.begin(), deck.begin() + looked));
  return {builder.build(), deck, pending};
}

// Acts as p1, the same player the fixture's pending effect names as its resolver.
GameAction answer(Targets targets) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedTargets = std::move(targets)};
}

std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

TEST(DeckLookPackets, DescriptorsFollowTheDestinations) {
  // The same destinations give different zones by amount: a look at one card is a choice on the
  // deck top, while a look at two opens the revealed cards.
  EXPECT_EQ(detail::lookedDeckPacketDescriptorForEffect(look(1, D::hand, D::bottomDeck))->choiceZone,
            PendingEffectChoiceZone::deckTop);
  const auto two = detail::lookedDeckPacketDescriptorForEffect(look(2, D::hand, D::bottomDeck));
  EXPECT_EQ(two->choiceZone, PendingEffectChoiceZone::revealed);
  EXPECT_EQ(two->remainingPlacements, (ImmutableList<std::string>{"bottom"}));
  // Life with trash for the rest yields no descriptor, so callers have to test the result before
  // using it.
  EXPECT_FALSE(detail::lookedDeckPacketDescriptorForEffect(look(2, D::life, D::trash)));
  // With no destination on either side there is nothing to pick, so the packet asks for an order
  // and carries no selection.
  const auto reorder = detail::lookedDeckPacketDescriptorForEffect(look(2, D::none, D::none));
  EXPECT_EQ(reorder->choiceZone, PendingEffectChoiceZone::deckOrder);
  EXPECT_FALSE(reorder->selection);
  EXPECT_EQ(detail::lookedDeckPacketOrderError(*reorder), "Choose the order for the cards you looked at.");
}

TEST(DeckLookPackets, AnUpToLookAsksForTheCountFirst) {
  const EffectDefinition effect = look(3, D::hand, D::bottomDeck, 1, EffectSelectionMode::upTo, true);
  // The deck holds two cards although the effect allows up to three, and nothing is revealed yet
  // because the count has not been chosen.
  const Fixture f = fixture(effect, 2, 0);
  const auto count = [&](const std::string& value) {
    // The answer is the pending effect's id, then ":look:" and the number, so a value made for
    // another pending effect does not match.
    return detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer(Targets{{"lookCount", value}}));
  };
  // Three is within the effect's limit but more than the two cards in the deck, so it is refused.
  EXPECT_EQ(count("pending-1-look:look:3").error, "Choose how many cards to look at.");
  EXPECT_EQ(count("other:look:1").error, "Choose how many cards to look at.");
  // Zero is a valid answer that ends the effect: no error, no pending effect and an unchanged
  // state.
  const EffectExecution none = count("pending-1-look:look:0");
  EXPECT_FALSE(none.error);
  EXPECT_FALSE(none.pendingEffect);
  EXPECT_EQ(none.state, f.state);
  // Choosing two reveals both cards and stores the count in the pending effect. The cards stay in
  // the deck at this point, so the state still equals the input.
  const EffectExecution looked = count("pending-1-look:look:2");
  ASSERT_TRUE(looked.pendingEffect);
  EXPECT_EQ(ids(looked.pendingEffect->revealedCards), ids(ImmutableList<GameCard>(f.deck)));
  EXPECT_EQ(*looked.pendingEffect->storedSelectedTargets.find("lookCount"), "2");
  EXPECT_EQ(looked.state, f.state);
}

TEST(DeckLookPackets, SelectionKeysAreNumberedAndCheckedTogether) {
  const EffectDefinition effect = look(3, D::hand, D::bottomDeck, 2);
  const Fixture f = fixture(effect, 3, 3);
  const auto descriptor = *detail::lookedDeckPacketDescriptorForEffect(effect);
  const std::string a = f.deck[0].instanceId;
  const std::string b = f.deck[1].instanceId;
  const auto selected = [&](Targets targets) {
    return detail::selectedLookedCardIds(f.state, f.pending, descriptor, answer(std::move(targets)), f.pending.revealedCards);
  };
  // The result follows the key numbers, so pick1 comes before pick2.
  EXPECT_EQ(selected(Targets{{"pick1", a}, {"pick2", b}}), (std::vector<std::string>{a, b}));
  // An empty value under a surplus key is ignored, and naming one card out of two is accepted at
  // this stage even in exact mode.
  EXPECT_EQ(selected(Targets{{"pick1", a}, {"pick3", ""}}), (std::vector<std::string>{a}));
  // The selection amount is two, so a real card under pick3 fails the whole selection instead of
  // being dropped; the same goes for a card named twice.
  EXPECT_FALSE(selected(Targets{{"pick1", a}, {"pick3", b}}));
  EXPECT_FALSE(selected(Targets{{"pick1", a}, {"pick2", a}}));
  // In exact mode an answer without a card gives no result. The up-to case below gives a present
  // but empty list, so callers must tell "nothing chosen" from "invalid".
  EXPECT_FALSE(selected(Targets{}));
  EXPECT_FALSE(selected(Targets{{"pick1", "elsewhere"}}));
  const EffectDefinition upTo = look(3, D::hand, D::bottomDeck, 2, EffectSelectionMode::upTo);
  EXPECT_EQ(detail::selectedLookedCardIds(f.state, f.pending, *detail::lookedDeckPacketDescriptorForEffect(upTo),
                                          answer({}), f.pending.revealedCards),
            std::vector<std::string>{});
}

TEST(DeckLookPackets, OrdersListExactlyTheRemainingCards) {
  const EffectDefinition effect = look(3, D::none, D::bottomDeck);
  const Fixture f = fixture(look(3, D::hand, D::bottomDeck), 3, 3);
  const auto descriptor = *detail::lookedDeckPacketDescriptorForEffect(look(3, D::hand, D::bottomDeck));
  // Passed both as the looked cards and as the remaining ones, which stands for a packet where no
  // card has been selected yet.
  const ImmutableList<GameCard>& cards = f.pending.revealedCards;
  const std::string a = f.deck[0].instanceId, b = f.deck[1].instanceId, c = f.deck[2].instanceId;
  // The card b is left out, so the order is refused rather than completed with the missing card.
  EXPECT_FALSE(detail::lookedDeckPacketOrder(descriptor, answer(Targets{{"bottomOrder", c + "," + a}}), cards, cards));
  const auto order = detail::lookedDeckPacketOrder(descriptor, answer(Targets{{"bottomOrder", c + "," + a + "," + b}}),
                                                   cards, cards);
  ASSERT_TRUE(order);
  // The order comes from the answer and not from the deck: c, a, b instead of a, b, c.
  EXPECT_EQ(ids(order->remaining), (std::vector<std::string>{c, a, b}));
  // A deck order naming every looked card keeps only the unselected ones as remaining.
  const ImmutableList<GameCard> rest(std::vector<GameCard>{f.deck[1], f.deck[2]});
  // Here a counts as selected, being absent from `rest`. The answer b, a, c therefore loses a and
  // leaves b, c.
  const auto all = detail::lookedDeckPacketOrder(descriptor, answer(Targets{{"deckOrder", b + "," + a + "," + c}}), cards, rest);
  EXPECT_EQ(ids(all->remaining), (std::vector<std::string>{b, c}));
  (void)effect;
}

TEST(DeckLookPackets, AFixedLookToHandResolvesAtOnceOrStagesThenOrders) {
  const EffectDefinition effect = look(3, D::hand, D::bottomDeck);
  Fixture f = fixture(effect, 5, 3);
  const std::string a = f.deck[0].instanceId, b = f.deck[1].instanceId, c = f.deck[2].instanceId;
  // Selection and order arrive in one action, so the effect can finish without a second question.
  const EffectExecution once = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
      f.state, f.pending, effect, answer(Targets{{"pick", a}, {"bottomOrder", c + "," + b}}));
  ASSERT_FALSE(once.error) << *once.error;
  const GamePlayer& owner = once.state.playerById("p1");
  EXPECT_EQ(owner.hand.back().instanceId, a);
  // From a, b, c, 3, 4 the three looked cards come off the top. Cards 3 and 4 move up, a goes to
  // hand, and c then b are appended at the bottom.
  EXPECT_EQ(ids(owner.deck), (std::vector<std::string>{f.deck[3].instanceId, f.deck[4].instanceId, c, b}));
  // Three cards change places, but the state ends with two hints.
  EXPECT_EQ(once.state.cardMoveMotionHints.size(), 2u);
  // A finished look still returns a pending effect, so completion shows in its empty revealedCards
  // and not in a missing pendingEffect.
  ASSERT_TRUE(once.pendingEffect);
  EXPECT_TRUE(once.pendingEffect->revealedCards.empty());

  // Without an order the pick is applied at once and the rest waits. All three looked cards are
  // out of the deck by then, which leaves two of five.
  const EffectExecution staged =
      detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer(Targets{{"pick", a}}));
  ASSERT_TRUE(staged.pendingEffect);
  EXPECT_TRUE(staged.pendingEffect->revealedChoiceResolved);
  EXPECT_EQ(staged.state.playerById("p1").deck.size(), 2u);
  EXPECT_EQ(staged.state.playerById("p1").hand.back().instanceId, a);
  // The follow-up has to use the staged state and pending effect; the fixture's own still have the
  // looked cards in the deck and a unpicked. Naming b alone is refused because c is waiting too.
  const EffectExecution partial = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
      staged.state, *staged.pendingEffect, effect, answer(Targets{{"bottomOrder", b}}));
  EXPECT_EQ(partial.error, "Choose the order for the remaining revealed cards.");
  const EffectExecution ordered = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
      staged.state, *staged.pendingEffect, effect, answer(Targets{{"bottomOrder", c + "," + b}}));
  ASSERT_FALSE(ordered.error);
  // Answering in two steps must end in the same deck as answering in one.
  EXPECT_EQ(ids(ordered.state.playerById("p1").deck), ids(owner.deck));
}

TEST(DeckLookPackets, APlacementOutsideThePacketIsRefused) {
  // This packet has no selection and allows more than one placement, so the answer needs both an
  // order and a place.
  const EffectDefinition effect = look(2, D::none, D::none);
  const Fixture f = fixture(effect, 3, 2);
  const std::string a = f.deck[0].instanceId, b = f.deck[1].instanceId;
  const auto run = [&](Targets targets) {
    return detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer(std::move(targets)));
  };
  EXPECT_EQ(run(Targets{{"deckOrder", b + "," + a}}).error,
            "Choose whether to place the cards on top or bottom of the deck.");
  // The first id in the order becomes the new top card, so "b,a" puts b in front.
  const EffectExecution top = run(Targets{{"deckOrder", b + "," + a}, {"deckPlacement", "top"}});
  ASSERT_FALSE(top.error);
  EXPECT_EQ(top.state.playerById("p1").deck.front().instanceId, b);
  const EffectDefinition bottomOnly = look(2, D::hand, D::bottomDeck);
  const Fixture g = fixture(bottomOnly, 3, 2);
  // The rest of this look may go only to the bottom. An explicit "top" is refused even though the
  // pick and the order are otherwise valid.
  EXPECT_EQ(detail::lookAtTopDeckCardsAndMoveSelectionEffect(
                g.state, g.pending, bottomOnly,
                answer(Targets{{"pick", g.deck[0].instanceId}, {"bottomOrder", g.deck[1].instanceId},
                               {"deckPlacement", "top"}}))
                .error,
            "Choose whether to place the cards on top or bottom of the deck.");
}

TEST(DeckLookPackets, AnUpToSelectionOfTwoTakesOneCardPerAction) {
  const EffectDefinition effect = look(3, D::hand, D::bottomDeck, 2, EffectSelectionMode::upTo);
  const Fixture f = fixture(effect, 4, 3);
  const std::string a = f.deck[0].instanceId, b = f.deck[1].instanceId, c = f.deck[2].instanceId;
  // Both keys are well formed for a selection of two, yet the effect accepts one card per action
  // in up-to mode.
  EXPECT_EQ(detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect,
                                                             answer(Targets{{"pick1", a}, {"pick2", b}}))
                .error,
            "Choose one revealed card.");
  const EffectExecution first =
      detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer(Targets{{"pick1", a}}));
  ASSERT_TRUE(first.pendingEffect) << first.error.value_or("");
  // Progress counts the cards taken so far, and the chosen card leaves revealedCards. The deck is
  // down to the one card that was never looked at, since 4 - 3 = 1.
  EXPECT_EQ(first.pendingEffect->resolutionProgress, 1);
  EXPECT_EQ(ids(first.pendingEffect->revealedCards), (std::vector<std::string>{b, c}));
  EXPECT_EQ(first.state.playerById("p1").deck.size(), 1u);
  // With one choice left the answer uses the plain key "pick" instead of a numbered one.
  const EffectExecution second =
      detail::lookAtTopDeckCardsAndMoveSelectionEffect(first.state, *first.pendingEffect, effect, answer(Targets{{"pick", b}}));
  ASSERT_TRUE(second.pendingEffect);
  // One card is left: it goes to the bottom without a question.
  EXPECT_EQ(second.state.playerById("p1").deck.back().instanceId, c);
  EXPECT_TRUE(second.pendingEffect->revealedCards.empty());
  // Progress returns to 0 once the look is finished, so a value of 1 marks a selection still under
  // way.
  EXPECT_EQ(second.pendingEffect->resolutionProgress, 0);
}

TEST(DeckLookPackets, DirectTrashAndAddTakeExactlyOneCard) {
  for (D destination : {D::trash, D::hand}) {
    // The effect asks for exactly two cards, but the direct flag takes one of them per action.
    const EffectDefinition effect = look(3, destination, D::bottomDeck, 2, EffectSelectionMode::exact);
    const Fixture f = fixture(effect, 3, 3);
    // Each destination has its own flag, and the error wording follows it.
    const std::string flag = destination == D::trash ? "__directRevealedTrash" : "__directRevealedAddToHand";
    // The flag alone is not enough; without a named card the action is refused.
    const EffectExecution wrong = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
        f.state, f.pending, effect, answer(Targets{{flag, "true"}}));
    EXPECT_EQ(wrong.error, destination == D::trash ? "Choose one revealed card to trash." : "Choose one revealed card to add.");
    const EffectExecution one = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
        f.state, f.pending, effect, answer(Targets{{flag, "true"}, {"pick1", f.deck[1].instanceId}}));
    ASSERT_TRUE(one.pendingEffect);
    const GamePlayer& owner = one.state.playerById("p1");
    EXPECT_EQ((destination == D::trash ? owner.trash : owner.hand).back().instanceId, f.deck[1].instanceId);
    // One of the two required cards has been taken, so the pending effect goes on with progress 1.
    EXPECT_EQ(one.pendingEffect->resolutionProgress, 1);
  }
}

TEST(DeckLookPackets, AFilteredLookStoresWhetherTheTopCardMatched) {
  for (const char* name : {"Marked", "Plain"}) {
    EffectFilter filter;
    filter.names = ImmutableList<std::string>{"Marked"};
    // Nothing is selected and the card returns to the top, so the effect's outcome is the stored
    // answer to whether the filter matched.
    const EffectDefinition effect = look(1, D::none, D::topDeck, 1, EffectSelectionMode::exact, false, filter);
    const Fixture f = fixture(effect, 2, 1, plainCharacter("DL-009", name));
    // No targets are needed, because there is no choice to make.
    const EffectExecution done = detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer({}));
    ASSERT_TRUE(done.pendingEffect) << done.error.value_or("");
    // The result is stored under the effect's selectionKey, where other looks expect a card id.
    // Its value is "matched" or "missed".
    EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("pick"),
              std::string(name) == "Marked" ? "matched" : "missed");
  }
}

TEST(DeckLookPackets, APlayedCharacterGetsItsOnPlayOnlyWhenTheRestGoesToTheDeck) {
  // The listener makes the on-play trigger visible: if it is queued, its key appears among the
  // state's pending effects.
  const CardDefinition eager = testing::listeningCharacter("DL-010", {testing::listener(AbilityWindow::onPlay, "eager-on-play")});
  for (D remaining : {D::bottomDeck, D::trash}) {
    const EffectDefinition effect = look(2, D::field, remaining);
    const Fixture f = fixture(effect, 3, 2, eager);
    const std::string a = f.deck[0].instanceId, b = f.deck[1].instanceId;
    Targets targets{{"pick", a}};
    // `set` returns a new map, so the result has to be assigned back. The trash case is sent
    // without an order and must still resolve.
    if (remaining == D::bottomDeck) targets = targets.set("bottomOrder", b);
    const EffectExecution played = detail::lookAtTopDeckCardsAndMoveSelectionEffect(f.state, f.pending, effect, answer(targets));
    ASSERT_FALSE(played.error) << *played.error;
    const GamePlayer& owner = played.state.playerById("p1");
    // The character reaches the field in both cases; the destination of the other card decides
    // whether its on-play ability is queued.
    EXPECT_EQ(owner.characters.back().card.instanceId, a);
    EXPECT_EQ(testing::pendingKeys(played.state),
              remaining == D::bottomDeck ? std::vector<std::string>{"eager-on-play"} : std::vector<std::string>{});
  }
}

TEST(DeckLookPackets, APlayToAFullBoardWaitsForTheCharacterToReplace) {
  const EffectDefinition effect = look(2, D::field, D::trash);
  Fixture f = fixture(effect, 3, 2);
  std::vector<BoardCard> board = f.state.playerById("p1").characters.vector();
  // The fixture's source character is already on the field, so four copies bring it to five.
  for (int i = 0; i < 4; ++i) {
    BoardCard extra = board.front();
    // Each copy needs its own instanceId, because the replacement is chosen by id and the final
    // checks search by it.
    extra.card.instanceId = "p1:character:extra" + std::to_string(i);
    board.push_back(extra);
  }
  const GameState full = f.state.copyWith({.players = detail::replacePlayer(
      f.state.players, f.state.playerById("p1").copyWith({.characters = ImmutableList<BoardCard>(board)}))});
  const std::string a = f.deck[0].instanceId;
  // The pick is valid but there is no room. The state must stay untouched while the pick is kept
  // in the pending effect.
  const EffectExecution waiting =
      detail::lookAtTopDeckCardsAndMoveSelectionEffect(full, f.pending, effect, answer(Targets{{"pick", a}}));
  ASSERT_TRUE(waiting.pendingEffect) << waiting.error.value_or("");
  EXPECT_EQ(waiting.state, full);
  EXPECT_EQ(*waiting.pendingEffect->storedSelectedTargets.find("pick"), a);
  EXPECT_TRUE(detail::pendingAwaitsLookedDeckFieldReplacement(*waiting.pendingEffect));
  // The choice is derived from the pending effect that stored the pick, not from the fixture's
  // original.
  const auto choice = detail::simplePlayCharacterReplacementChoice(full, *waiting.pendingEffect, {effect});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->label, "Choose a Character to replace");

  const std::string replaced = board.front().card.instanceId;
  // The answer names just the character to replace; the card to play comes from the stored pick.
  // Passing `f.pending` here would lose it.
  const EffectExecution played = detail::lookAtTopDeckCardsAndMoveSelectionEffect(
      full, *waiting.pendingEffect, effect, answer(Targets{{"replacement", replaced}}));
  ASSERT_FALSE(played.error) << *played.error;
  const GamePlayer& owner = played.state.playerById("p1");
  // One character leaves and one enters, so the count stays at five. The two checks below tell
  // this apart from a board that did not change.
  EXPECT_EQ(owner.characters.size(), 5u);
  EXPECT_TRUE(std::any_of(owner.characters.begin(), owner.characters.end(),
                          [&](const BoardCard& c) { return c.card.instanceId == a; }));
  EXPECT_FALSE(std::any_of(owner.characters.begin(), owner.characters.end(),
                           [&](const BoardCard& c) { return c.card.instanceId == replaced; }));
}

}  // namespace engine_deck_selection_test
}  // namespace zelk::engine
