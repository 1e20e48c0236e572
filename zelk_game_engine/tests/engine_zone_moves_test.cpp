/*
 * Runs card moves through applyCardZoneMove and checks the zones, waiting effects, events and
 * motion hints that come out, then checks drawCards in the same way. A TestStateBuilder collects
 * the cards, build() gives the GameState, and the move returns a result with a state and an
 * optional error. Ordinary refusals come back as an error text, while a source that is no real
 * zone throws StateError. Cards are captured before the move because the expectations compare them
 * by value afterwards.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_zone_moves_test {

using detail::applyCardZoneMove;
using detail::CardZoneMoveDestination;
using detail::CardZoneMoveSource;
using testing::listener;
using testing::listeningCharacter;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The card's owner both owns and resolves the effect, and the ability key is the id plus a suffix,
// so "waiting" gives "waiting-ability". The defaults describe an On Play of a Character on the
// field; a leader source has to pass its own window and zone.
PendingEffect waitingEffect(const GameState& state, const std::string& id, const GameCard& source,
                            AbilityWindow window = AbilityWindow::onPlay, const std::string& zone = "character") {
  (void)state;
  return PendingEffect{.id = id, .ownerPlayerId = source.ownerPlayerId, .resolverPlayerId = source.ownerPlayerId,
                       .sourceCard = source, .sourceZone = zone,
                       .ability = AbilityDefinition{.key = id + "-ability", .window = window}};
}

// The victim belongs to p2 and the effect to p1, so the checks can tell the two apart: the card
// and its DON go back to p2, while the recorded event names p1.
TEST(CardZoneMove, KnockOutTrashesTheCharacterAndReturnsItsDonRestedInOrder) {
  TestStateBuilder builder;
  BoardCard& victim = builder.character("p2", plainCharacter("TC-010", "Victim"));
  builder.attachDon("p2", victim, 2);
  // Copied only after attachDon, so the copy holds both DON ids in the order in which the cost
  // area is expected to get them back.
  const BoardCard victimCard = victim;
  builder.trash("p2", plainCharacter("TC-011", "Already trashed"));
  GameState state = builder.build();
  // A waiting effect makes the K.O. event wait, so its record shows what it carries.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{waitingEffect(
                              state, "waiting", state.playerById("p1").leader.card, AbilityWindow::activateMain,
                              "leader")},
                          .negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{victimCard.card.instanceId}});

  const auto result = applyCardZoneMove(state, victimCard.card, CardZoneMoveDestination::trash, "p2",
                                        CardZoneMoveSource::fieldCharacter,
                                        {.effectOwnerPlayerId = "p1", .knockout = true});

  ASSERT_FALSE(result.error);
  const GamePlayer& p2 = result.state.playerById("p2");
  EXPECT_TRUE(p2.characters.empty());
  EXPECT_EQ(p2.trash.back(), victimCard.card);
  ASSERT_EQ(p2.costArea.size(), 2u);
  EXPECT_EQ(p2.costArea[0], (DonCard{.id = victimCard.attachedDonIds[0], .rested = true}));
  EXPECT_EQ(p2.costArea[1], (DonCard{.id = victimCard.attachedDonIds[1], .rested = true}));
  ASSERT_FALSE(result.state.deferredAutoEvents.empty());
  const DeferredAutoEvent& ko = result.state.deferredAutoEvents.front();
  EXPECT_EQ(ko.kind, DeferredAutoEventKind::characterKo);
  // The victim was listed as negated for this turn. The event carries that fact itself, as the
  // card is already in the trash while the event waits.
  EXPECT_TRUE(ko.sourceEffectsNegated);
  EXPECT_EQ(ko.eventPlayerId, "p1");
}

// Five Characters fill the field. A sixth without a replacementInstanceId is refused, and the
// equal state shows that the newcomer is still in hand.
TEST(CardZoneMove, SixthCharacterNeedsAReplacement) {
  TestStateBuilder builder;
  const CardDefinition filler = plainCharacter("TC-020", "Filler");
  for (int i = 0; i < 5; ++i) builder.character("p1", filler);
  const GameCard newcomer = builder.hand("p1", plainCharacter("TC-021", "Newcomer"));
  const GameState state = builder.build();

  const auto result = applyCardZoneMove(state, newcomer, CardZoneMoveDestination::fieldCharacter, "p1",
                                        CardZoneMoveSource::hand);

  EXPECT_EQ(result.error, "Choose a Character to replace.");
  EXPECT_EQ(result.state, state);
}

// Naming a replacementInstanceId turns the refusal into a swap. The test follows what the replaced
// card leaves behind: its DON, its own waiting On Play, and another effect that was waiting for
// that On Play.
TEST(CardZoneMove, ReplacedCharacterGoesToTrashWithItsDonAndLosesItsOnPlay) {
  TestStateBuilder builder;
  const CardDefinition filler = plainCharacter("TC-020", "Filler");
  BoardCard& replaced = builder.character("p1", filler);
  builder.attachDon("p1", replaced, 1);
  const BoardCard replacedCard = replaced;
  for (int i = 0; i < 4; ++i) builder.character("p1", filler);
  const GameCard newcomer = builder.hand("p1", plainCharacter("TC-021", "Newcomer"));
  GameState state = builder.build();
  const PendingEffect onPlay = waitingEffect(state, "pending-1", replacedCard.card);
  PendingEffect waiter = waitingEffect(state, "pending-2", state.playerById("p1").leader.card,
                                       AbilityWindow::endOfTurn, "leader");
  // The waiter is tied to pending-1 by id. The second entry is unrelated and shows that only the
  // tie is removed, not the whole map.
  waiter = waiter.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{
                                {"__simultaneousWaitFor", "pending-1"}, {"keep", "yes"}}});
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{onPlay, waiter}});

  const auto result =
      applyCardZoneMove(state, newcomer, CardZoneMoveDestination::fieldCharacter, "p1", CardZoneMoveSource::hand,
                        {.replacementInstanceId = replacedCard.card.instanceId});

  ASSERT_FALSE(result.error);
  const GamePlayer& p1 = result.state.playerById("p1");
  // Five Characters minus the replaced one plus the newcomer is five again. The newcomer stands
  // last although the replaced card was first, so it does not inherit the slot.
  EXPECT_EQ(p1.characters.size(), 5u);
  EXPECT_EQ(p1.characters.back().card, newcomer);
  EXPECT_EQ(p1.trash.back(), replacedCard.card);
  ASSERT_EQ(p1.costArea.size(), 1u);
  EXPECT_TRUE(p1.costArea[0].rested);
  ASSERT_EQ(result.state.pendingEffects.size(), 1u);
  const PendingEffect& kept = result.state.pendingEffects[0];
  EXPECT_EQ(kept.id, "pending-2");
  // pending-1 is gone, so a tie that still named it would point at an effect no longer in the
  // list.
  EXPECT_FALSE(kept.storedSelectedTargets.contains("__simultaneousWaitFor"));
  EXPECT_TRUE(kept.storedSelectedTargets.contains("keep"));
}

// A Stage needs no replacementInstanceId, unlike a sixth Character: the occupied slot is enough to
// send the old card to the trash.
TEST(CardZoneMove, StageOverStageTrashesTheOldOneAndEntersActive) {
  TestStateBuilder builder;
  const CardDefinition oldStage = CardDefinition::stage({.id = "TS-001", .name = "Old", .cost = 1});
  const CardDefinition newStage = CardDefinition::stage({.id = "TS-002", .name = "New", .cost = 1});
  // The old Stage is rested and the move also asks for asRested, so an active result shows that
  // the new Stage takes its state from neither.
  builder.stage("p1", oldStage).rested = true;
  const GameCard played = builder.hand("p1", newStage);
  const GameState state = builder.build();
  const GameCard oldCard = state.playerById("p1").stage->card;

  const auto result = applyCardZoneMove(state, played, CardZoneMoveDestination::stage, "p1", CardZoneMoveSource::hand,
                                        {.asRested = true});

  ASSERT_FALSE(result.error);
  const GamePlayer& p1 = result.state.playerById("p1");
  EXPECT_EQ(p1.trash.back(), oldCard);
  ASSERT_TRUE(p1.stage);
  EXPECT_EQ(p1.stage->card, played);
  EXPECT_FALSE(p1.stage->rested);
}

// One row of the grant table: whether the card prints Rush, whether the move asks for the grant,
// and whether Rush must then be among the temporary keywords.
struct RushCase {
  bool printedRush;
  bool grantsPrintedRush;
  bool gainsRush;
};

class PrintedRushGrant : public ::testing::TestWithParam<RushCase> {};

TEST_P(PrintedRushGrant, GivesRushOnlyForPrintedRush) {
  const RushCase c = GetParam();
  TestStateBuilder builder;
  ImmutableList<CardKeyword> keywords;
  if (c.printedRush) keywords = {CardKeyword::rush};
  const GameCard card = builder.hand("p1", listeningCharacter("TC-030", {}, keywords));
  const auto result = applyCardZoneMove(builder.build(), card, CardZoneMoveDestination::fieldCharacter, "p1",
                                        CardZoneMoveSource::hand, {.grantsPrintedRush = c.grantsPrintedRush});
  ASSERT_FALSE(result.error);
  const auto& entered = result.state.playerById("p1").characters.back();
  EXPECT_EQ(entered.temporaryKeywords, c.gainsRush ? ImmutableList<CardKeyword>{CardKeyword::rush}
                                                   : ImmutableList<CardKeyword>{});
}

// The first row meets both conditions and the other two drop one each, which shows that neither is
// enough alone. The last row expects no temporary keyword although the card prints Rush.
INSTANTIATE_TEST_SUITE_P(Cases, PrintedRushGrant,
                         ::testing::Values(RushCase{true, true, true}, RushCase{false, true, false},
                                           RushCase{true, false, false}));

// The move asks for the hand, but with this leader a face-up life card ends at the bottom of the
// deck. Listeners on both life windows show which events the redirected move raises.
TEST(CardZoneMove, FaceUpLifeOfTheSt13LeaderGoesToTheBottomOfTheDeck) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("ST13-003", {listener(AbilityWindow::onLifeRemoved, "life-removed"),
                                                    listener(AbilityWindow::onLifeAddedToHand, "life-added")}));
  const GameCard lifeCard = builder.life("p1", plainCharacter("TC-040", "Life"), true);
  const GameState state = builder.build();

  const auto result =
      applyCardZoneMove(state, lifeCard, CardZoneMoveDestination::hand, "p1", CardZoneMoveSource::life);

  ASSERT_FALSE(result.error);
  const GamePlayer& p1 = result.state.playerById("p1");
  EXPECT_TRUE(p1.hand.empty());
  EXPECT_EQ(p1.deck.back(), lifeCard);
  ASSERT_EQ(result.state.cardMoveMotionHints.size(), 1u);
  // The hint gives the place the card really went to, not the hand that the caller asked for.
  EXPECT_EQ(result.state.cardMoveMotionHints[0],
            (CardMoveMotionHint{.ownerPlayerId = "p1", .source = CardMoveMotionSource::life,
                                .destination = CardMoveMotionDestination::bottomDeck,
                                .cardInstanceId = lifeCard.instanceId}));
  // The card left life but did not reach the hand, so only the removal listener is queued.
  EXPECT_EQ(pendingKeys(result.state), std::vector<std::string>{"life-removed"});
  EXPECT_EQ(result.state.lifeRemovedThisTurnPlayerIds, ImmutableList<std::string>{"p1"});
}

struct LifeLockCase {
  std::string effectOwner;
  bool lifeToHandByEffect;
  bool refused;
};

class OwnEffectLifeLock : public ::testing::TestWithParam<LifeLockCase> {};

// p1 owns the life card and is the locked player. The move is refused only when the effect is p1's
// and it is marked lifeToHandByEffect. The row with p2 fails the first condition and the last row
// fails the second, so in both the card reaches the hand.
TEST_P(OwnEffectLifeLock, RefusesOnlyTheOwnersOwnEffect) {
  const LifeLockCase c = GetParam();
  TestStateBuilder builder;
  const GameCard lifeCard = builder.life("p1", plainCharacter("TC-040", "Life"));
  const GameState state = builder.build().copyWith({.lifeToHandEffectLockedPlayerIds = ImmutableList<std::string>{"p1"}});
  const auto result = applyCardZoneMove(state, lifeCard, CardZoneMoveDestination::hand, "p1", CardZoneMoveSource::life,
                                        {.effectOwnerPlayerId = c.effectOwner,
                                         .lifeToHandByEffect = c.lifeToHandByEffect});
  if (c.refused) {
    EXPECT_EQ(result.error, "Life cards cannot be added to hand by your own effects now.");
    EXPECT_EQ(result.state, state);
  } else {
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.state.playerById("p1").hand.back(), lifeCard);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnEffectLifeLock,
                         ::testing::Values(LifeLockCase{"p1", true, true}, LifeLockCase{"p2", true, false},
                                           LifeLockCase{"p1", false, false}));

struct MissingCardCase {
  CardZoneMoveSource source;
  std::string message;
};

class RemovalFromAnEmptyZone : public ::testing::TestWithParam<MissingCardCase> {};

// The builder adds no cards, so the stranger is in none of the zones tried. The result is an error
// with the source zone's own message, not an exception.
TEST_P(RemovalFromAnEmptyZone, FailsWithTheZonesMessageAndKeepsTheState) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  const GameCard stranger{.instanceId = "p1:nowhere:1", .publicId = "TC-050", .ownerPlayerId = "p1"};
  const auto result = applyCardZoneMove(state, stranger, CardZoneMoveDestination::trash, "p1", GetParam().source);
  EXPECT_EQ(result.error, GetParam().message);
  EXPECT_EQ(result.state, state);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, RemovalFromAnEmptyZone,
    ::testing::Values(MissingCardCase{CardZoneMoveSource::hand, "The card is not in hand."},
                      MissingCardCase{CardZoneMoveSource::life, "Life card not found."},
                      MissingCardCase{CardZoneMoveSource::trash, "The chosen card is not in trash."},
                      MissingCardCase{CardZoneMoveSource::deck, "Deck card not found."},
                      MissingCardCase{CardZoneMoveSource::deckTop, "Top deck card not found."},
                      MissingCardCase{CardZoneMoveSource::fieldCharacter, "Character not found."},
                      MissingCardCase{CardZoneMoveSource::stage, "Stage card not found."}));

// The first card added is the top one. The second is in the deck, yet deckTop refuses it with the
// same message as a card that is absent.
TEST(CardZoneMove, DeckTopRefusesTheSecondCard) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-060", "Top"));
  const GameCard second = builder.deck("p1", plainCharacter("TC-061", "Second"));
  const GameState state = builder.build();
  const auto result =
      applyCardZoneMove(state, second, CardZoneMoveDestination::hand, "p1", CardZoneMoveSource::deckTop);
  EXPECT_EQ(result.error, "Top deck card not found.");
}

// The Event card is really in hand, so the refusal comes from the destination and not from the
// source. The returned state must still hold the card, or a failed play would lose it.
TEST(CardZoneMove, AFailedAdditionLeavesTheCardWhereItWas) {
  TestStateBuilder builder;
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-001", .name = "Event", .cost = 1}));
  const GameState state = builder.build();
  const auto result =
      applyCardZoneMove(state, event, CardZoneMoveDestination::fieldCharacter, "p1", CardZoneMoveSource::hand);
  EXPECT_EQ(result.error, "Only Character cards can be played.");
  EXPECT_EQ(result.state.playerById("p1").hand.back(), event);
}

TEST(CardZoneMove, OnlyDeckDestinationsAddAMotionHint) {
  struct Case {
    CardZoneMoveDestination destination;
    std::size_t hints;
  };
  // Trash is the source in all four cases, so the number of hints depends on the destination
  // alone.
  for (const Case c : {Case{CardZoneMoveDestination::topDeck, 1}, Case{CardZoneMoveDestination::bottomDeck, 1},
                       Case{CardZoneMoveDestination::trash, 0}, Case{CardZoneMoveDestination::hand, 0}}) {
    TestStateBuilder builder;
    const GameCard card = builder.trash("p1", plainCharacter("TC-070", "Moved"));
    const auto result =
        applyCardZoneMove(builder.build(), card, c.destination, "p1", CardZoneMoveSource::trash);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.state.cardMoveMotionHints.size(), c.hints);
  }
}

// The card really is in p1's hand, so the exception comes from the source value and not from a
// failed search. By contrast, a card missing from a real zone gives an error text.
TEST(CardZoneMove, PendingSourceIsNotAZoneToRemoveFrom) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", plainCharacter("TC-080", "Held"));
  EXPECT_THROW((void)detail::removeCardFromZone(builder.build(), card, "p1", CardZoneMoveSource::pendingSource),
               StateError);
}

// Asking for three cards from a deck of two is no error: both are drawn and the counter records 2,
// not 3.
TEST(DrawCards, StopsAtAnEmptyDeckAndLetsTheRuleStateDecide) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-090", "One"));
  builder.deck("p1", plainCharacter("TC-091", "Two"));
  // p2 needs a card of its own, because with both decks empty processRuleState would finish the
  // match without a winner.
  builder.deck("p2", plainCharacter("TC-092", "Other"));
  const GameState state = builder.build();

  const GameState drawn = detail::drawCards(state, "p1", 3);

  EXPECT_EQ(drawn.playerById("p1").hand.size(), 2u);
  EXPECT_EQ(drawn.cardsDrawnThisActionByPlayer.at("p1"), 2);
  // The draw itself decides nothing: an effect that draws may still be running.
  EXPECT_EQ(drawn.status, GameStatus::inProgress);
  const GameState decided = detail::processRuleState(drawn);
  EXPECT_EQ(decided.status, GameStatus::finished);
  EXPECT_EQ(decided.winnerPlayerId, "p2");
  EXPECT_EQ(decided.eventLog.back(), "A player loses because their deck is empty.");
}

// Two draws raise two events. The first finds nothing waiting and queues "drew"; the second comes
// while "drew" waits and is stored in deferredAutoEvents.
TEST(DrawCards, RaisesOneEventPerCardDeferringThoseThatComeWhileAnEffectWaits) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-090", {listener(AbilityWindow::onCardDrawn, "drew")}));
  for (int i = 0; i < 3; ++i) builder.deck("p1", plainCharacter("TC-090", "Card"));
  const GameState drawn = detail::drawCards(builder.build(), "p1", 2);
  EXPECT_EQ(pendingKeys(drawn), std::vector<std::string>{"drew"});
  ASSERT_EQ(drawn.deferredAutoEvents.size(), 1u);
  EXPECT_EQ(drawn.deferredAutoEvents[0].kind, DeferredAutoEventKind::cardDrawn);
}

}  // namespace engine_zone_moves_test
}  // namespace zelk::engine
