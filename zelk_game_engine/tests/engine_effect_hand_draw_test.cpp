/*
 * Checks the engine functions that draw, trash and reveal hand cards by running them on small
 * built states. A test lays out cards with TestStateBuilder, wraps the acting card with
 * pendingWith, passes the player's picks through answer, and compares the returned state, error
 * text and pending effect with what it expects. Functions hand back a new state and leave their
 * input as it was, so one fixture can serve several calls in a test. Counts, picks and markers
 * between steps live in the storedSelectedTargets of the returned pending effect, so a follow-up
 * call has to receive that pending and not the first one. Random results are checked by
 * recomputing the seeds or by accepting either order.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_hand_draw_test {

using detail::EffectExecution;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Owner and resolver are both the owner of the source card, so tests built on this cannot tell the
// two roles apart. Costs are marked as paid, which lets the effect functions be called directly.
// The id contains the instance id of the source, so tests that need an answer tied to this pending
// read pending.id instead of spelling it out.
PendingEffect pendingWith(const GameCard& source, std::vector<EffectDefinition> effects) {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "ability");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-ability", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source, .sourceZone = "character",
                       .ability = ability, .costsPaid = true};
}

// Turns key and value pairs into an action by p1. Pairs are set in the order given, and set
// returns a new map, so its result has to be assigned back or the pair is lost. An empty list
// stands for a player who answers without choosing anything.
GameAction answer(std::vector<std::pair<std::string, std::string>> selections) {
  OrderedMap<std::string, std::string> map;
  for (auto& [key, value] : selections) map = map.set(key, value);
  return detail::probeAction("p1", map);
}

std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

// The hand vector keeps the cards in the order they were dealt, so hand[0] is the first one built.
// It is a copy taken at setup and does not follow later states; read the player's hand from the
// returned state to see what changed.
struct Table {
  GameState state;
  GameCard source;
  std::vector<GameCard> hand;
};

// Gives p1 one character as the source plus the requested hand and deck. Hand cards get their own
// definition ids, TH-0, TH-1 and so on, while the deck cards share TD-1, so tests on this table
// mostly compare pile sizes. The deck of p2 gets no cards unless the third argument asks for some,
// which matters for effects that make the opponent draw.
Table table(int handCards, int deckCards, int opponentDeckCards = 0) {
  TestStateBuilder builder;
  Table t;
  t.source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  for (int i = 0; i < handCards; ++i) {
    t.hand.push_back(builder.hand("p1", plainCharacter("TH-" + std::to_string(i), "Hand " + std::to_string(i))));
  }
  for (int i = 0; i < deckCards; ++i) builder.deck("p1", plainCharacter("TD-1", "Deck"));
  for (int i = 0; i < opponentDeckCards; ++i) builder.deck("p2", plainCharacter("TD-1", "Deck"));
  t.state = builder.build();
  return t;
}

EffectDefinition draw(std::int64_t amount, EffectTarget target = EffectTarget::ownHand,
                      EffectSelectionMode mode = EffectSelectionMode::exact) {
  return EffectDefinition({.type = EffectType::drawCards, .target = target, .amount = amount, .selectionMode = mode});
}

// The lock lists p1 only. A draw of 2 into the own hand is then no error but a no-op: the state
// compares equal to the locked one. The same pending with opponentHand as target makes p2 draw,
// who is not listed, so that hand goes from 0 to 2.
TEST(Draws, AnOwnDrawUnderADrawLockDoesNothingButTheOpponentStillDraws) {
  Table t = table(0, 3, 3);
  const GameState locked = t.state.copyWith({.ownEffectDrawLockedPlayerIds = ImmutableList<std::string>({"p1"})});
  const EffectExecution own = detail::drawCardsEffect(locked, pendingWith(t.source, {}), draw(2), answer({}));
  EXPECT_FALSE(own.error);
  EXPECT_EQ(own.state, locked);
  const EffectExecution theirs =
      detail::drawCardsEffect(locked, pendingWith(t.source, {}), draw(2, EffectTarget::opponentHand), answer({}));
  EXPECT_EQ(theirs.state.playerById("p2").hand.size(), 2u);
}

// The printed amount is 3 but the deck holds 2, so the accepted counts are 0, 1 and 2. Zero is a
// real answer that changes nothing, while 3 is refused even though the effect alone would allow
// it.
TEST(Draws, ChosenCountRunsFromZeroToTheDeckSize) {
  Table t = table(0, 2);
  const EffectDefinition upTo = draw(3, EffectTarget::ownHand, EffectSelectionMode::upTo);
  const PendingEffect pending = pendingWith(t.source, {upTo});
  // A count is answered as the pending id, then :draw:, then the number. The id is part of the
  // check, so a count written for another pending, such as other:draw:1 below, is rejected with
  // the same message as a count out of range.
  const auto withCount = [&](const std::string& count) {
    return detail::drawCardsEffect(t.state, pending, upTo, answer({{"drawCount", pending.id + ":draw:" + count}}));
  };
  const EffectExecution none = withCount("0");
  EXPECT_FALSE(none.error);
  EXPECT_EQ(none.state, t.state);
  EXPECT_EQ(withCount("2").state.playerById("p1").hand.size(), 2u);
  EXPECT_EQ(withCount("3").error, "Choose how many cards to draw.");
  EXPECT_EQ(detail::drawCardsEffect(t.state, pending, upTo, answer({{"drawCount", "other:draw:1"}})).error,
            "Choose how many cards to draw.");
}

// The part of the key after the colon names the counter that multiplies the amount. With no
// counter stored the result is 0 and not the plain amount of 2. After two cards are recorded under
// discard, the draw is 2 times 2, so 4 of the 5 deck cards reach the empty hand.
TEST(Draws, DrawAmountScalesWithTheMovedCardCounter) {
  Table t = table(0, 5);
  EffectDefinition perMoved = draw(2);
  perMoved.selectionKey = "perMovedCount:discard";
  PendingEffect pending = pendingWith(t.source, {perMoved});
  EXPECT_EQ(detail::resolvedDrawCardsAmount(pending, perMoved), 0);
  pending = detail::pendingWithMovedCardCount(pending, "discard", 2);
  EXPECT_EQ(detail::drawCardsEffect(t.state, pending, perMoved, answer({})).state.playerById("p1").hand.size(), 4u);
}

// One call draws at most 16 cards, whatever size is asked for. From a hand of 1 with 30 in the
// deck, a goal of 40 ends at 1 + 16 = 17, and a goal of 4 needs just 3 draws. A deck that runs out
// ends the drawing early without failing: a goal of 5 with 2 cards left gives a hand of 2.
TEST(Draws, DrawingUpToAHandSizeStopsAfterSixteenCards) {
  Table t = table(1, 30);
  EXPECT_EQ(detail::drawUntilHandCount(t.state, "p1", 40).playerById("p1").hand.size(), 17u);
  EXPECT_EQ(detail::drawUntilHandCount(t.state, "p1", 4).playerById("p1").hand.size(), 4u);
  Table short_ = table(0, 2);
  EXPECT_EQ(detail::drawUntilHandCount(short_.state, "p1", 5).playerById("p1").hand.size(), 2u);
}

// Hand and deck become one pile of 3 + 4 = 7 cards, which is shuffled before 3 are drawn, leaving
// 4 in the deck. With amount 0 the number drawn is exactly the number returned. With an empty hand
// there is nothing to return, and the effect ends without a pending to continue.
TEST(Draws, ReturningAHandOfThreeWithAmountZeroDrawsThreeFromTheShuffledPile) {
  Table t = table(3, 4);
  const GameState seeded = t.state.copyWith({.seedState = 11});
  const EffectDefinition effect({.type = EffectType::returnHandToDeckAndDrawSameCount, .amount = 0});
  const EffectExecution run = detail::returnHandToDeckAndDrawSameCountEffect(seeded, pendingWith(t.source, {}), effect);
  const GamePlayer& p1 = run.state.playerById("p1");
  EXPECT_EQ(p1.hand.size(), 3u);
  EXPECT_EQ(p1.deck.size(), 4u);
  // The seed moves twice. The first step mixes 50 into 11 and gives the seed used for the shuffle;
  // the second mixes in 8 and gives the seed kept in the state. Changing either step changes later
  // random results, so both are pinned here.
  const std::int64_t seed = detail::nextSeed(11, 3 + 4 + 43);
  EXPECT_EQ(run.state.seedState, detail::nextSeed(seed, 7 + 1));
  std::vector<GameCard> pile = seeded.playerById("p1").deck.vector();
  // The hand goes behind the deck cards. The shuffle works on positions, so the same cards joined
  // in another order would come out differently and the comparison of the first drawn card would
  // fail.
  pile.insert(pile.end(), t.hand.begin(), t.hand.end());
  const auto shuffled = detail::shuffle(ImmutableList<GameCard>(pile), seed);
  EXPECT_EQ(p1.hand[0], shuffled[0]);
  const EffectExecution emptyHand =
      detail::returnHandToDeckAndDrawSameCountEffect(table(0, 4).state, pendingWith(t.source, {}), effect);
  EXPECT_FALSE(emptyHand.pendingEffect);
}

// Without a filter both characters count, the source included, so 2 cards are drawn. The trash is
// not done at once: it is queued in the state as a new pending whose amount is already fixed at 2,
// so later changes on the board do not alter it. When the filter matches no character, nothing is
// drawn and nothing is queued, and the state stays equal.
TEST(Draws, DrawAndTrashQueuesATrashOfTheSameCount) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.character("p1", plainCharacter("TC-2", "Ally"));
  for (int i = 0; i < 3; ++i) builder.deck("p1", plainCharacter("TD-1", "Deck"));
  const GameState state = builder.build();
  const EffectDefinition effect({.type = EffectType::drawAndTrashCardsForEachMatchingOwnCharacter});
  const EffectExecution run =
      detail::drawAndTrashCardsForEachMatchingOwnCharacterEffect(state, pendingWith(source, {}), effect);
  EXPECT_EQ(run.state.playerById("p1").hand.size(), 2u);
  ASSERT_EQ(run.state.pendingEffects.size(), 1u);
  const AbilityDefinition& queued = run.state.pendingEffects[0].ability;
  EXPECT_EQ(queued.key, "ability:trash-same-count");
  ASSERT_EQ(queued.effects.size(), 1u);
  EXPECT_EQ(queued.effects[0].type, EffectType::trashFromHand);
  EXPECT_EQ(queued.effects[0].selectionKey, "sameCountTrash");
  EXPECT_EQ(queued.effects[0].amount, 2);
  EXPECT_EQ(queued.effects[0].target, EffectTarget::ownHand);

  const EffectDefinition noMatch({.type = EffectType::drawAndTrashCardsForEachMatchingOwnCharacter,
                                  .filter = EffectFilter{.minCost = 9}});
  EXPECT_EQ(detail::drawAndTrashCardsForEachMatchingOwnCharacterEffect(state, pendingWith(source, {}), noMatch).state,
            state);
}

struct LeaderRuleTable {
  GameState state;
  GameCard crewSource;
  GameCard otherSource;
};

// Builds p1 with 3 hand and 5 deck cards, with or without the leader that carries the rule;
// leaderTypes has no effect when ruleLeader is false. The type text of the crew source has a
// leading space, lower case letters and two types split by a slash, so a match with Dralvo Crew
// proves that comparison trims, ignores case and looks at each part.
LeaderRuleTable leaderRuleTable(bool ruleLeader, ImmutableList<std::string> leaderTypes = {"Dralvo Crew"}) {
  TestStateBuilder builder;
  if (ruleLeader) {
    builder.leader("p1", CardDefinition::leader({.id = std::string(detail::leaderHandTrashDrawLeaderId),
                                                 .name = "Rule Leader", .power = 5000, .life = 5,
                                                 .types = std::move(leaderTypes)}));
  }
  LeaderRuleTable t;
  t.crewSource = builder
                     .character("p1", CardDefinition::character({.id = "TC-7", .name = "Crewmate", .cost = 2,
                                                                 .power = 3000, .types = {" dralvo crew / Navy"}}))
                     .card;
  t.otherSource = builder.character("p1", plainCharacter("TC-8", "Outsider")).card;
  for (int i = 0; i < 3; ++i) builder.hand("p1", plainCharacter("TH-1", "Hand"));
  for (int i = 0; i < 5; ++i) builder.deck("p1", plainCharacter("TD-1", "Deck"));
  t.state = builder.build();
  return t;
}

// Trashing 2 of 3 hand cards only records a count of 2 on the pending; the hand is then 1, and the
// draw at the end of the pending brings it back to 3. Drawing straight away would mix new cards
// into an effect still being resolved. A source without the leader's type records 0. The direct
// call draws from the untouched hand, 3 + 2 = 5, and does nothing once the last player id is p2.
TEST(LeaderHandTrashDraw, CountsTrashesByTheAffiliationAndDrawsWhenThePendingFinishes) {
  const LeaderRuleTable t = leaderRuleTable(true);
  const EffectDefinition trashTwo({.type = EffectType::trashFromHand, .target = EffectTarget::ownHand, .amount = 2});
  const auto hand = t.state.playerById("p1").hand;
  const auto picks = answer({{"target1", hand[0].instanceId}, {"target2", hand[1].instanceId}});
  const EffectExecution crew =
      detail::trashFromHandEffect(t.state, pendingWith(t.crewSource, {trashTwo}), trashTwo, picks);
  ASSERT_TRUE(crew.pendingEffect);
  EXPECT_EQ(detail::storedCount(*crew.pendingEffect, "__dralvoLeaderHandTrashDrawCount"), 2);
  EXPECT_EQ(detail::applyPendingDralvoLeaderHandTrashDraw(crew.state, *crew.pendingEffect).playerById("p1").hand.size(),
            3u);
  const EffectExecution other =
      detail::trashFromHandEffect(t.state, pendingWith(t.otherSource, {trashTwo}), trashTwo, picks);
  EXPECT_EQ(detail::storedCount(*other.pendingEffect, "__dralvoLeaderHandTrashDrawCount"), 0);

  const GameState drawn = detail::applyDralvoLeaderHandTrashDrawForSource(t.state, 2, "p1", "TC-7", "p1");
  EXPECT_EQ(drawn.playerById("p1").hand.size(), 5u);
  EXPECT_EQ(detail::applyDralvoLeaderHandTrashDrawForSource(t.state, 2, "p1", "TC-7", "p2"), t.state);
}

TEST(LeaderHandTrashDraw, TheAffiliationIsTheTypeTheLeaderPrints) {
  // The crew source prints "dralvo crew / Navy"; the other source prints no type.
  struct Case {
    ImmutableList<std::string> leaderTypes;
    bool crewDraws;
  };
  // Navy is accepted because it is the second type of the crew source, so the rule reads the
  // leader's own types and is not bound to one fixed name. The last case has a leader with no
  // types: it matches nobody, not even TC-8, which has none either, so two empty type lists do not
  // count as a shared type.
  for (const Case& c : {Case{{"Dralvo Crew"}, true}, Case{{"Navy"}, true}, Case{{"Gull Court"}, false},
                        Case{{}, false}}) {
    const LeaderRuleTable t = leaderRuleTable(true, c.leaderTypes);
    // A draw is detected by any change of the state. This works because the deck holds 5 cards, so
    // a draw of 2 that takes place cannot leave the state equal.
    const auto drawn = [&](const char* source) {
      return detail::applyDralvoLeaderHandTrashDrawForSource(t.state, 2, "p1", source, "p1") != t.state;
    };
    EXPECT_EQ(drawn("TC-7"), c.crewDraws) << ::testing::PrintToString(c.leaderTypes.vector());
    EXPECT_FALSE(drawn("TC-8"));
  }
}

// The count of the last trash is stored as text and read back as a number, here 3. With the rule
// leader it is copied to the leader's draw counter and the state stays as it was, since the cards
// are drawn later. Without that leader no pending is returned at all, so callers have to test
// pendingEffect before reading it.
TEST(LeaderHandTrashDraw, DrawEqualToTheLastTrashNeedsTheRuleLeader) {
  for (const bool ruleLeader : {true, false}) {
    const LeaderRuleTable t = leaderRuleTable(ruleLeader);
    PendingEffect pending = pendingWith(t.crewSource, {});
    pending = pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set("lastHandTrashCount", "3")});
    const EffectExecution run = detail::drawCardsEqualToLastTrashedByEffect(t.state, pending);
    EXPECT_EQ(run.state, t.state);
    if (ruleLeader) {
      ASSERT_TRUE(run.pendingEffect);
      EXPECT_EQ(detail::storedCount(*run.pendingEffect, "__dralvoLeaderHandTrashDrawCount"), 3);
    } else {
      EXPECT_FALSE(run.pendingEffect);
    }
  }
}

EffectDefinition trashFromHand(std::int64_t amount, EffectSelectionMode mode, bool exactOrEmpty = false) {
  return EffectDefinition({.type = EffectType::trashFromHand, .target = EffectTarget::ownHand, .amount = amount,
                           .selectionMode = mode, .exactOrEmptySelection = exactOrEmpty});
}

// An amount of 0 together with upTo means any number and not none, so the remaining amount is a
// huge value rather than 0. Code that adds to it or loops up to it has to bound it by the hand
// size. Answering with no picks is valid and leaves the state equal.
TEST(HandTrash, AnyNumberWithoutAnswerResolvesAndHasNoRealLimit) {
  Table t = table(2, 0);
  const EffectDefinition any = trashFromHand(0, EffectSelectionMode::upTo);
  const PendingEffect pending = pendingWith(t.source, {any});
  EXPECT_EQ(detail::remainingTrashFromHandAmount(t.state, pending, any), 1073741823);
  const EffectExecution run = detail::trashFromHandEffect(t.state, pending, any, answer({}));
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.state, t.state);
}

TEST(HandTrash, AnswerRulesOfTrashFromHand) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard a = builder.hand("p1", plainCharacter("TH-1", "A"));
  const GameCard b = builder.hand("p1", plainCharacter("TH-2", "B"));
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState state = builder.build();
  EffectDefinition two = trashFromHand(2, EffectSelectionMode::exact);
  EffectDefinition characters = two;
  characters.filter = EffectFilter{.cardTypes = {CardType::character}};
  const EffectDefinition exactOrEmpty = trashFromHand(2, EffectSelectionMode::exact, true);
  struct Case {
    EffectDefinition effect;
    std::vector<std::pair<std::string, std::string>> picks;
    const char* error;
  };
  // The cases cover no pick at all, one card named under two keys, one pick where only two or none
  // are allowed, and an event where characters are asked for. In the last case the first pick is
  // fine, yet the state must stay equal: all picks are checked before any card moves, so a refused
  // answer never trashes half of them.
  const std::vector<Case> cases{
      {two, {}, "Choose hand cards to trash."},
      {two, {{"target1", a.instanceId}, {"target2", a.instanceId}}, "Choose distinct hand cards."},
      {exactOrEmpty, {{"target1", a.instanceId}}, "Choose exactly 2 hand cards to trash or pass."},
      {characters, {{"target1", a.instanceId}, {"target2", event.instanceId}},
       "The chosen hand card does not match this effect."},
  };
  for (const auto& c : cases) {
    const EffectExecution run = detail::trashFromHandEffect(state, pendingWith(source, {c.effect}), c.effect, answer(c.picks));
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.state, state);
  }
  // The plain key comes first, then the numbered keys by number.
  const EffectExecution run = detail::trashFromHandEffect(
      state, pendingWith(source, {two}), two, answer({{"target2", b.instanceId}, {"target", event.instanceId}}));
  ASSERT_FALSE(run.error);
  EXPECT_EQ(ids(run.state.playerById("p1").trash), (std::vector<std::string>{event.instanceId, b.instanceId}));
  // The number trashed is kept twice on the returned pending: once as the last hand trash, and
  // once as a moved-card counter named after the selection key, so that later effects can scale
  // with it. Nothing is added to the pending effects of the state itself.
  EXPECT_EQ(*run.pendingEffect->storedSelectedTargets.find("lastHandTrashCount"), "2");
  EXPECT_EQ(detail::storedCount(*run.pendingEffect, "__movedCardCount:target"), 2);
  EXPECT_EQ(run.state.pendingEffects.size(), state.pendingEffects.size());
}

// An exact trash of 2 may be answered one card at a time, unlike the exact-or-empty kind. With a
// progress of 1, just 2 - 1 = 1 is still due. The second answer offers two cards, but only one
// more is taken, so the hand goes 3, 2, 1 and does not reach 0.
TEST(HandTrash, PartialAnswersAreAcceptedWhileCardsRemain) {
  Table t = table(3, 0);
  const EffectDefinition two = trashFromHand(2, EffectSelectionMode::exact);
  const PendingEffect pending = pendingWith(t.source, {two});
  const EffectExecution one = detail::trashFromHandEffect(t.state, pending, two, answer({{"target1", t.hand[0].instanceId}}));
  ASSERT_FALSE(one.error);
  const PendingEffect later = pending.copyWith({.resolutionProgress = 1});
  EXPECT_EQ(detail::remainingTrashFromHandAmount(t.state, later, two), 1);
  EXPECT_EQ(detail::trashFromHandEffect(one.state, later, two,
                                        answer({{"target1", t.hand[1].instanceId}, {"target2", t.hand[2].instanceId}}))
                .state.playerById("p1")
                .hand.size(),
            1u);
}

// The number to trash comes from the hand and not from the answer: 7 cards down to 5 means exactly
// 2. One pick is refused, and so is an id that is not in the hand. A correct answer finishes the
// effect, so no pending comes back. With 5 cards the excess is 0, and an empty answer is accepted
// without any change.
TEST(HandTrash, TrashDownToAHandSizeNeedsExactlyTheExcess) {
  Table seven = table(7, 0);
  const EffectDefinition downToFive({.type = EffectType::trashHandUntilCount, .target = EffectTarget::ownHand, .amount = 5});
  const PendingEffect pending = pendingWith(seven.source, {downToFive});
  EXPECT_EQ(detail::trashHandUntilCountEffect(seven.state, pending, downToFive,
                                              answer({{"target1", seven.hand[0].instanceId}}))
                .error,
            "Choose exactly 2 hand cards to trash.");
  EXPECT_EQ(detail::trashHandUntilCountEffect(seven.state, pending, downToFive,
                                              answer({{"target1", seven.hand[0].instanceId}, {"target2", "nowhere"}}))
                .error,
            "The chosen hand card is not valid.");
  const EffectExecution trashed = detail::trashHandUntilCountEffect(
      seven.state, pending, downToFive,
      answer({{"target1", seven.hand[0].instanceId}, {"target2", seven.hand[1].instanceId}}));
  ASSERT_FALSE(trashed.error);
  EXPECT_EQ(trashed.state.playerById("p1").hand.size(), 5u);
  EXPECT_FALSE(trashed.pendingEffect);
  Table five = table(5, 0);
  EXPECT_EQ(detail::trashHandUntilCountEffect(five.state, pending, downToFive, answer({})).state, five.state);
}

// Trashing everything still respects the filter. The character leaves and the event stays, so an
// empty hand must not be assumed afterwards.
TEST(HandTrash, TrashingTheWholeHandKeepsCardsTheFilterRefuses) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.hand("p1", plainCharacter("TH-1", "A"));
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameState state = builder.build();
  const EffectDefinition all({.type = EffectType::trashAllCardsFromHand, .target = EffectTarget::ownHand,
                              .filter = EffectFilter{.cardTypes = {CardType::character}}});
  const EffectExecution run = detail::trashAllCardsFromHandEffect(state, pendingWith(source, {all}), all);
  EXPECT_EQ(ids(run.state.playerById("p1").hand), (std::vector<std::string>{event.instanceId}));
}

// Four trashed cards hold one full group of three, so 1000 stays 1000 with the remainder dropped,
// while counting each card gives 4 times 1000 = 4000. The key gains a prefix that marks the effect
// as already scaled by a direct trash, the step goes from 1 to 0, and the modifier kind is cleared
// while the effect type is kept.
TEST(HandTrash, DirectTrashScalesTheDependentEffects) {
  EffectDefinition perThree({.type = EffectType::modifierEffect, .amount = 1000, .selectionKey = "perThreeTrashCount:target",
                             .resolutionStep = 1, .modifierKind = EffectModifierKind::power});
  EffectDefinition perOne = perThree;
  perOne.selectionKey = "perTrashCount:target";
  const EffectDefinition byThree = detail::directTrashCountEffect(perThree, 4);
  const EffectDefinition byOne = detail::directTrashCountEffect(perOne, 4);
  EXPECT_EQ(byThree.amount, 1000);
  EXPECT_EQ(byOne.amount, 4000);
  EXPECT_EQ(byOne.selectionKey, "__directHandTrash:perTrashCount:target");
  EXPECT_EQ(byOne.resolutionStep, 0);
  EXPECT_EQ(byOne.modifierKind, EffectModifierKind::none);
  EXPECT_EQ(byOne.type, EffectType::modifierEffect);
}

// The count of 2 is passed in both times, but it is used only when the answer carries the
// __directHandTrash marker. Without it the pending has to come back equal, or an ordinary trash
// would be counted for its dependent effects here as well. With it, the count is stored under the
// selection key that the dependent effect names after its colon.
TEST(HandTrash, DirectTrashIsAppliedOnlyForADirectAnswer) {
  Table t = table(3, 0);
  const EffectDefinition trash = trashFromHand(2, EffectSelectionMode::exact);
  const EffectDefinition dependent({.type = EffectType::drawCards, .amount = 1, .selectionKey = "perTrashCount:target",
                                    .resolutionStep = 1});
  const PendingEffect pending = pendingWith(t.source, {trash, dependent});
  const auto notDirect = detail::applyDirectTrashCountEffects(t.state, pending, answer({}), 2);
  EXPECT_EQ(notDirect.pending, pending);
  const auto direct = detail::applyDirectTrashCountEffects(t.state, pending, answer({{"__directHandTrash", "true"}}), 2);
  EXPECT_FALSE(direct.error);
  EXPECT_EQ(detail::storedCount(direct.pending, "__trashAppliedCount:target"), 2);
}

// The player is found from the effect that a choice key belongs to: target2 is the second pick of
// an effect aimed at the opponent's hand, so it means p2. An unrelated key falls back to p1, who
// owns and resolves this pending. A choice from the trash zone has no hand and gives no player.
// Replacement keys ignore the effects and use the owner stored on the pending.
TEST(HandChoices, TheHandAChoiceRefersToFollowsItsEffect) {
  Table t = table(1, 0);
  const EffectDefinition opponentTrash({.type = EffectType::trashFromHand, .target = EffectTarget::opponentHand,
                                        .amount = 2});
  const PendingEffect pending = pendingWith(t.source, {opponentTrash});
  EXPECT_EQ(detail::handChoiceTargetPlayerId(t.state, pending, PendingEffectChoiceZone::hand, "target2"), "p2");
  EXPECT_EQ(detail::handChoiceTargetPlayerId(t.state, pending, PendingEffectChoiceZone::hand, "other"), "p1");
  EXPECT_FALSE(detail::handChoiceTargetPlayerId(t.state, pending, PendingEffectChoiceZone::trash, "target"));
  const PendingEffect replacement = pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set("__koReplacementOwner", "p2")});
  EXPECT_EQ(detail::handChoiceTargetPlayerId(t.state, replacement, PendingEffectChoiceZone::hand,
                                             "__koReplacementHandTrash:1"),
            "p2");
}

EffectDefinition randomReveal(std::int64_t amount) {
  return EffectDefinition({.type = EffectType::revealRandomCardsFromHand, .target = EffectTarget::opponentHand,
                           .amount = amount, .selectionKey = "revealed"});
}

// Three cards are asked for and two are held, so both are revealed without an error. Their order
// depends on the seed, so the stored ids and the log line are accepted either way round. The cards
// stay in the hand, and the pending is marked as waiting for an acknowledgement.
TEST(HandReveals, ARandomRevealTakesWhatTheHandHoldsAndIsReproducible) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard a = builder.hand("p2", plainCharacter("TH-1", "Anchor"));
  const GameCard b = builder.hand("p2", plainCharacter("TH-2", "Buoy"));
  const GameState state = builder.build().copyWith({.seedState = 5});
  const PendingEffect pending = pendingWith(source, {randomReveal(3)});
  const EffectExecution run = detail::revealRandomCardsFromHandEffect(state, pending, randomReveal(3));
  ASSERT_FALSE(run.error);
  ASSERT_TRUE(run.pendingEffect);
  EXPECT_EQ(run.pendingEffect->revealedCards.size(), 2u);
  const std::string stored = *run.pendingEffect->storedSelectedTargets.find("revealed");
  EXPECT_TRUE(stored == a.instanceId + "," + b.instanceId || stored == b.instanceId + "," + a.instanceId);
  EXPECT_TRUE(run.state.eventLog.back() == "Revealed Anchor, Buoy from Player p2's hand." ||
              run.state.eventLog.back() == "Revealed Buoy, Anchor from Player p2's hand.");
  EXPECT_EQ(*run.pendingEffect->storedSelectedTargets.find("__instantRevealAck"), "pending");
  EXPECT_EQ(run.state.playerById("p2").hand, state.playerById("p2").hand);

  // As with the reshuffle, the seed moves in two steps, first with 58 and then with 99. Equal
  // states give equal picks, which makes a game repeatable, while the returned state carries a new
  // seed so that the next random choice does not repeat this one.
  const std::int64_t seed = detail::nextSeed(5, 3 + 2 + 53);
  EXPECT_EQ(run.state.seedState, detail::nextSeed(seed, 2 + 97));
  const auto again = detail::selectRandomHiddenHandCards(state, "p2", 1);
  EXPECT_EQ(again.cards, detail::selectRandomHiddenHandCards(state, "p2", 1).cards);
  EXPECT_NE(again.state.seedState, state.seedState);
}

// A hand without cards is not an error. The selection key is still written, so a later step can
// look it up and find it, while the state keeps its seed and log. A target that is not a hand is
// an error instead.
TEST(HandReveals, ARandomRevealOfAnEmptyHandStoresNothingAndLogsNothing) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameState state = builder.build();
  const EffectExecution run = detail::revealRandomCardsFromHandEffect(state, pendingWith(source, {}), randomReveal(2));
  ASSERT_TRUE(run.pendingEffect);
  EXPECT_EQ(*run.pendingEffect->storedSelectedTargets.find("revealed"), "");
  EXPECT_EQ(run.state, state);
  EffectDefinition leaderTarget = randomReveal(2);
  leaderTarget.target = EffectTarget::ownLeader;
  EXPECT_EQ(detail::revealRandomCardsFromHandEffect(state, pendingWith(source, {}), leaderTarget).error,
            "This effect does not target a hidden hand.");
}

struct RevealTable {
  EffectDefinition effect;
  GameState state{};
  GameCard source{}, three{}, six{}, five{};
};

// The three hand cards cost 3, 6 and 5. The 3 is cheap enough for the rested play, the 6 is not,
// and the 5 serves both as a card left unrevealed and as the near miss for the cost limit.
RevealTable revealTable() {
  TestStateBuilder builder;
  RevealTable t{.effect = EffectDefinition({.type = EffectType::revealHandThenPlayOneAndRestOtherIfCheap,
                                            .target = EffectTarget::ownHand, .selectionKey = "reveal",
                                            .selectionAmount = 2})};
  t.source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  t.three = builder.hand("p1", plainCharacter("TH-3", "Three", 3));
  t.six = builder.hand("p1", plainCharacter("TH-6", "Six", 6));
  t.five = builder.hand("p1", plainCharacter("TH-5", "Five", 5));
  t.state = builder.build();
  return t;
}

// Each call starts from the untouched state of the table. That is correct for the second step too,
// because revealing does not change the state; its progress is found only in the pending passed
// in.
EffectExecution revealThenPlay(const RevealTable& t, const PendingEffect& pending,
                               std::vector<std::pair<std::string, std::string>> picks) {
  return detail::revealHandThenPlayOneAndRestOtherIfCheapEffect(t.state, pending, t.effect, answer(std::move(picks)));
}

// The first call only stores the two revealed cards on the pending. The second names the card to
// play active. With the 6 active, the 3 is cheap and follows it rested, giving the source plus two
// characters in that order. With the 3 active, the 6 is too expensive and stays in hand. Naming
// the 5 fails because it was never revealed.
TEST(HandReveals, RevealThenPlayPlaysTheCheapOtherRestedOnly) {
  const RevealTable t = revealTable();
  const PendingEffect start = pendingWith(t.source, {t.effect});
  const EffectExecution revealed =
      revealThenPlay(t, start, {{"reveal1", t.three.instanceId}, {"reveal2", t.six.instanceId}});
  ASSERT_FALSE(revealed.error);
  ASSERT_TRUE(revealed.pendingEffect);
  EXPECT_EQ(revealed.state, t.state);
  EXPECT_EQ(revealed.pendingEffect->revealedCards.size(), 2u);

  const EffectExecution sixActive = revealThenPlay(t, *revealed.pendingEffect, {{"__activePairCard", t.six.instanceId}});
  ASSERT_FALSE(sixActive.error);
  const auto& characters = sixActive.state.playerById("p1").characters;
  ASSERT_EQ(characters.size(), 3u);
  EXPECT_EQ(characters[1].card, t.six);
  EXPECT_FALSE(characters[1].rested);
  EXPECT_EQ(characters[2].card, t.three);
  EXPECT_TRUE(characters[2].rested);
  EXPECT_TRUE(sixActive.pendingEffect->revealedCards.empty());

  const EffectExecution threeActive =
      revealThenPlay(t, *revealed.pendingEffect, {{"__activePairCard", t.three.instanceId}});
  ASSERT_FALSE(threeActive.error);
  EXPECT_EQ(threeActive.state.playerById("p1").characters.size(), 2u);
  EXPECT_TRUE(detail::containsId(ids(threeActive.state.playerById("p1").hand), t.six.instanceId));

  EXPECT_EQ(revealThenPlay(t, *revealed.pendingEffect, {{"__activePairCard", t.five.instanceId}}).error,
            "Choose one of the revealed cards.");
}

// The limit is compared with the printed cost. A reduction of 3 would bring the 5 down to 2, below
// the accepted 3, but it is still left out of the play order, so only reveal1 remains. The picks
// are written straight into the pending here, which skips the reveal step.
TEST(HandReveals, ACostReductionDoesNotMakeAPrintedFiveCheap) {
  const RevealTable t = revealTable();
  const GameState reduced = t.state.copyWith({.temporaryCostReductions = ImmutableList<TemporaryCostReduction>(
                                                  {TemporaryCostReduction{.ownerPlayerId = "p1", .sourceInstanceId = "p1:leader", .amount = 3}})});
  PendingEffect pending = pendingWith(t.source, {t.effect});
  pending = pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set("reveal1", t.three.instanceId)
                                                           .set("reveal2", t.five.instanceId)
                                                           .set("__activePairCard", t.three.instanceId)});
  EXPECT_EQ(detail::revealedHandPlayOrderSelectionKeys(reduced, pending, t.effect), (std::vector<std::string>{"reveal1"}));
}

// Reveal keys need their number: the plain key is not read as a first pick, unlike the plain
// target key of a hand trash. The same card twice is refused, and so is the source, which is on
// the board and not in the hand. Revealing a single card is allowed; with nothing to choose
// between, it is played active in the same call.
TEST(HandReveals, RevealThenPlayRefusesBadReveals) {
  const RevealTable t = revealTable();
  const PendingEffect start = pendingWith(t.source, {t.effect});
  EXPECT_EQ(revealThenPlay(t, start, {{"reveal", t.three.instanceId}}).error,
            "Reveal the cards before choosing what to play.");
  EXPECT_EQ(revealThenPlay(t, start, {{"reveal1", t.three.instanceId}, {"reveal2", t.three.instanceId}}).error,
            "Choose distinct cards.");
  EXPECT_EQ(revealThenPlay(t, start, {{"reveal1", t.source.instanceId}}).error,
            "The chosen card is not available from that zone.");
  const EffectExecution single = revealThenPlay(t, start, {{"reveal1", t.six.instanceId}});
  ASSERT_FALSE(single.error);
  EXPECT_EQ(single.state.playerById("p1").characters.size(), 2u);
  EXPECT_FALSE(single.state.playerById("p1").characters[1].rested);
}

}  // namespace engine_effect_hand_draw_test
}  // namespace zelk::engine
