/*
 * Checks how the engine describes moving pieces by comparing a state before an action with the
 * state after it. Most tests build the two states, run a generator or a whole action, and read the
 * resulting intents: ids give the order in the list, steps say which moves happen together, and
 * timing groups number the moves inside a step. Setup and permanent plays wrap or replace the
 * generated intents with prefixed ids and shifted steps. Hints cover moves that a plain comparison
 * of the two states can't show.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_motion_intents_test {

using testing::abilityFor;
using testing::plainCharacter;
using testing::TestStateBuilder;

std::vector<std::string> motionIds(const ImmutableList<PieceMotionIntent>& intents) {
  std::vector<std::string> ids;
  for (const auto& intent : intents) ids.push_back(intent.motionId);
  return ids;
}

std::vector<std::int64_t> steps(const ImmutableList<PieceMotionIntent>& intents) {
  std::vector<std::int64_t> result;
  for (const auto& intent : intents) result.push_back(intent.step);
  return result;
}

// Returns only the changed player, not a state. The result has to go through withPlayer to take
// effect, which is why the tests nest the two calls.
GamePlayer withPlayerChanges(const GameState& state, const std::string& playerId, const GamePlayerChanges& changes) {
  return state.playerById(playerId).copyWith(changes);
}

// Yields a new state and leaves the argument as it was, so a test can keep using the same object
// as its before state.
GameState withPlayer(const GameState& state, const GamePlayer& player) {
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

TEST(GeneratedMotionIntents, OrderTheUsedCardThenTheDonThenTheDrawsWithOneCause) {
  TestStateBuilder builder;
  const GameCard used = builder.hand("p1", plainCharacter("TC-1", "Used"));
  const GameCard top = builder.deck("p1", plainCharacter("TC-2", "Top"));
  // The same public id as the card above it, so only the instance ids can show which of the two
  // was drawn first.
  const GameCard second = builder.deck("p1", plainCharacter("TC-2", "Top"));
  builder.costAreaDon("p1", 2);
  const GameState before = builder.build();
  const GamePlayer& p1 = before.playerById("p1");
  std::vector<DonCard> rested;
  // The ids stay the same and only the rested flag changes. The DON never leave the cost area, so
  // the flag is what makes them count as moving.
  for (const auto& don : p1.costArea) rested.push_back(DonCard{.id = don.id, .rested = true});
  const GameState after = withPlayer(
      before, withPlayerChanges(before, "p1",
                                {.deck = ImmutableList<GameCard>{}, .hand = ImmutableList<GameCard>{top, second},
                                 .trash = ImmutableList<GameCard>{used},
                                 .costArea = ImmutableList<DonCard>(rested)}));

  const auto intents = detail::withGeneratedPieceMotionIntents(before, after).pieceMotionIntents;

  // The number in each id runs through the whole list and doesn't restart for each kind of piece.
  EXPECT_EQ(motionIds(intents), (std::vector<std::string>{"piece:0:p1:card", "piece:1:p1:don", "piece:2:p1:don",
                                                          "piece:3:p1:card", "piece:4:p1:card"}));
  // The used card goes first at step 0, both DON rest together at step 1, and both draws share
  // step 2.
  EXPECT_EQ(steps(intents), (std::vector<std::int64_t>{0, 1, 1, 2, 2}));
  EXPECT_EQ(intents[0].cardInstanceId, used.instanceId);
  EXPECT_EQ(intents[0].destination.zone, PieceMotionZone::trash);
  // The used card is the cause of the other four moves, so it has no cause of its own.
  EXPECT_FALSE(intents[0].causeInstanceId);
  EXPECT_EQ(intents[1].cardInstanceId, p1.costArea[0].id);
  EXPECT_EQ(intents[1].sourceRested, false);
  EXPECT_EQ(intents[1].destinationRested, true);
  EXPECT_EQ(intents[3].cardInstanceId, top.instanceId);
  for (std::size_t i = 1; i < intents.size(); ++i) EXPECT_EQ(intents[i].causeInstanceId, used.instanceId);
  // Draws that share a step are told apart by group and ordinal: top is 0 and second is 1,
  // following deck order.
  EXPECT_EQ(intents[3].timingGroupId, "draw:p1");
  EXPECT_EQ(intents[3].timingOrdinal, 0);
  EXPECT_EQ(intents[4].timingGroupId, "draw:p1");
  EXPECT_EQ(intents[4].timingOrdinal, 1);
  // The DON also share a step, but they get no ordinal, so a reader of intents must accept its
  // absence.
  EXPECT_FALSE(intents[1].timingOrdinal);
}

TEST(GeneratedMotionIntents, SeeOnlyMovesAndHintedCards) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TC-2", "Top"));
  const GameCard bottom = builder.deck("p1", plainCharacter("TC-2", "Top"));
  const GameState before = builder.build();
  // Comparing a state with itself must produce nothing, not intents with equal endpoints.
  EXPECT_TRUE(detail::withGeneratedPieceMotionIntents(before, before).pieceMotionIntents.empty());

  // A reordered deck moves nothing, unless a hint names the card put to the bottom.
  const GameState reordered =
      withPlayer(before, withPlayerChanges(before, "p1", {.deck = ImmutableList<GameCard>{bottom, top}}));
  EXPECT_TRUE(detail::withGeneratedPieceMotionIntents(before, reordered).pieceMotionIntents.empty());
  // The hint is added to the after state, because the generator reads hints from there.
  const GameState hinted = detail::appendCardMoveMotionHints(reordered, {top}, CardMoveMotionDestination::bottomDeck,
                                                             "p1", CardMoveMotionSource::deck);
  const auto intents = detail::withGeneratedPieceMotionIntents(before, hinted).pieceMotionIntents;
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].cardInstanceId, top.instanceId);
  EXPECT_EQ(intents[0].source.zone, PieceMotionZone::deck);
  EXPECT_EQ(intents[0].destination.zone, PieceMotionZone::deck);
  // In the reordered deck {bottom, top} the hinted card lies at index 1, so the destination index
  // comes from the after state.
  EXPECT_EQ(intents[0].destination.index, 1);
  EXPECT_TRUE(intents[0].destination.bottom);

  // A single draw has its ordinal and no group.
  const GameState drawn = withPlayer(before, withPlayerChanges(before, "p1", {.deck = ImmutableList<GameCard>{bottom},
                                                                              .hand = ImmutableList<GameCard>{top}}));
  const auto draw = detail::withGeneratedPieceMotionIntents(before, drawn).pieceMotionIntents;
  ASSERT_EQ(draw.size(), 1u);
  EXPECT_EQ(draw[0].timingOrdinal, 0);
  EXPECT_FALSE(draw[0].timingGroupId);
}

TEST(GeneratedMotionIntents, StartAPendingSourceInNoZoneWhereItsEffectSaysItCameFrom) {
  TestStateBuilder builder;
  const GameCard trigger = builder.trash("p1", plainCharacter("TC-3", "Trigger"));
  const GameState after = builder.build();
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = trigger, .sourceZone = "life",
                              .ability = abilityFor(AbilityWindow::trigger, "t"), .sourceLifeIndex = 2,
                              .sourceLifeFaceUp = true};
  // Built backwards from the after state: the card is taken out of the trash and is then in no
  // zone at all. The pending effect is the only record of where it was.
  const GameState before =
      withPlayer(after, withPlayerChanges(after, "p1", {.trash = ImmutableList<GameCard>{}}))
          .copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});

  const auto intents = detail::withGeneratedPieceMotionIntents(before, after).pieceMotionIntents;
  ASSERT_EQ(intents.size(), 1u);
  // The zone comes from the effect's "life" string and the index from sourceLifeIndex; the face
  // below comes from sourceLifeFaceUp.
  EXPECT_EQ(intents[0].source, (PieceMotionEndpoint{.zone = PieceMotionZone::life, .index = 2}));
  EXPECT_TRUE(intents[0].sourceFaceUp);
  EXPECT_EQ(intents[0].step, 0);
}

TEST(AcceptedResults, KeepTheHandlersOwnIntentsAndClearTheDrawCounts) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TC-2", "Top"));
  const GameState before = builder.build();
  // An intent the handler has already put into the after state. Its id has none of the generator's
  // "piece:" form, so the two can't be confused in the result.
  const PieceMotionIntent own{.motionId = "own", .kind = PieceMotionKind::card, .ownerPlayerId = "p1",
                              .source = {.zone = PieceMotionZone::deck}, .destination = {.zone = PieceMotionZone::hand}};
  const GameState after =
      withPlayer(before, withPlayerChanges(before, "p1", {.deck = ImmutableList<GameCard>{},
                                                          .hand = ImmutableList<GameCard>{top}}))
          .copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{{"p1", 1}},
                     .pieceMotionIntents = ImmutableList<PieceMotionIntent>{own}});

  const GameResult result = detail::accept(before, after);
  ASSERT_TRUE(result.accepted);
  // The hand gained a card, which would give a generated draw if the list were empty. A list that
  // already has entries is kept unchanged, with nothing added.
  EXPECT_EQ(result.state.pieceMotionIntents, ImmutableList<PieceMotionIntent>{own});
  // The count of 1 covers this action only, so the accepted state must not carry it into the next
  // one.
  EXPECT_TRUE(result.state.cardsDrawnThisActionByPlayer.empty());
  EXPECT_FALSE(result.events.empty());
}

// ---- setup

GameState dealt(std::int64_t seed = 7) {
  // Both players still have to keep or redraw from this state, and no life has been dealt yet. The
  // fixed default seed makes the deal repeatable.
  return GameEngine::createMatch(testing::vanillaSetup(seed), testing::testRegistry());
}

TEST(SetupMotionIntents, TellTheRedrawThenTheLifeDealThenWhatFollowed) {
  const GameState start = dealt();
  const GameResult first = GameEngine::apply(start, testing::actionOf(GameActionType::takeMulligan, "p1"));
  ASSERT_TRUE(first.accepted);
  const auto redraw = first.state.pieceMotionIntents;
  // Five returns come first and five draws second, so entry 5 + i is the draw that belongs to hand
  // slot i.
  ASSERT_EQ(redraw.size(), 10u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(redraw[i].motionId, "mulligan:return:p1:" + std::to_string(i));
    EXPECT_EQ(redraw[i].source, (PieceMotionEndpoint{.zone = PieceMotionZone::hand, .index = std::int64_t(i)}));
    EXPECT_EQ(redraw[i].step, 0);
    EXPECT_EQ(redraw[5 + i].motionId, "mulligan:draw:p1:" + std::to_string(i));
    EXPECT_EQ(redraw[5 + i].timingGroupId, "mulligan:draw:p1");
    EXPECT_EQ(redraw[5 + i].timingOrdinal, std::int64_t(i));
    // The draws wait one step, so the whole old hand is back before the first new card arrives.
    EXPECT_EQ(redraw[5 + i].step, 1);
  }

  // Must start from first.state: the setup is complete only when both players have answered, and
  // that second answer brings the life deal.
  const GameResult second = GameEngine::apply(first.state, testing::actionOf(GameActionType::takeMulligan, "p2"));
  ASSERT_TRUE(second.accepted);
  ASSERT_EQ(second.state.status, GameStatus::inProgress);
  const auto& intents = second.state.pieceMotionIntents;
  ASSERT_GE(intents.size(), 20u);
  // Ten life intents follow the ten of a redraw and alternate between the players. For i = 3 that
  // gives p2, card 1, step 3, source index 1 and destination index 3.
  for (std::size_t i = 0; i < 10; ++i) {
    const PieceMotionIntent& life = intents[10 + i];
    const std::string player = i % 2 == 0 ? "p1" : "p2";
    EXPECT_EQ(life.motionId, "mulligan:life:" + player + ":" + std::to_string(i / 2));
    EXPECT_EQ(life.step, 2 + std::int64_t(i / 2));
    EXPECT_EQ(life.source.index, std::int64_t(i / 2));
    // The source index counts up while the destination counts down from 4, so the first card dealt
    // ends deepest in a life of five.
    EXPECT_EQ(life.destination.index, 4 - std::int64_t(i / 2));
    // The intent tells whose life grows and at which place, but not which card went there.
    EXPECT_FALSE(life.cardInstanceId);
  }
  // The last life pair is at step 2 + 4 = 6, so what follows the deal can't start before step 7.
  for (std::size_t i = 20; i < intents.size(); ++i) {
    EXPECT_EQ(intents[i].motionId.rfind("mulligan:follow-up:", 0), 0u);
    EXPECT_GE(intents[i].step, 7);
  }
}

TEST(SetupMotionIntents, DealLifeOnceWhenAKeepCompletesTheSetup) {
  const GameResult first = GameEngine::apply(dealt(), testing::actionOf(GameActionType::keepOpeningHand, "p1"));
  ASSERT_TRUE(first.accepted);
  // A keep moves no card, and the life deal still waits for the other player.
  EXPECT_TRUE(first.state.pieceMotionIntents.empty());
  const GameResult second = GameEngine::apply(first.state, testing::actionOf(GameActionType::keepOpeningHand, "p2"));
  ASSERT_TRUE(second.accepted);
  std::vector<std::string> life;
  for (const auto& intent : second.state.pieceMotionIntents) {
    // Selected by destination because completing the setup may add other motions, which this test
    // leaves open.
    if (intent.destination.zone == PieceMotionZone::life) {
      life.push_back(intent.motionId);
      EXPECT_EQ(intent.motionId.rfind("keep:life:", 0), 0u);
      // Without a redraw in front, the five life rounds take steps 0 to 4 instead of 2 to 6.
      EXPECT_LE(intent.step, 4);
    }
  }
  EXPECT_EQ(life.size(), 10u);
  EXPECT_EQ(life.front(), "keep:life:p1:0");
  EXPECT_EQ(life.back(), "keep:life:p2:4");
}

TEST(SetupMotionIntents, ContinueWithTheLongerLifeAloneOnceTheShorterRunsOut) {
  GameState after = dealt();
  // Taken before after is replaced below, so it still has the empty life that the comparison
  // needs.
  const GameState before = after;
  std::vector<GamePlayer> players;
  for (const auto& player : after.players) {
    const std::size_t count = player.playerId == "p1" ? 2 : 3;
    std::vector<LifeCard> life;
    // The cards are copied into life and also stay in the deck. The expected ids need only each
    // player's life count.
    for (std::size_t i = 0; i < count; ++i) life.push_back(LifeCard{.card = player.deck[i]});
    players.push_back(player.copyWith({.life = ImmutableList<LifeCard>(std::move(life))}));
  }
  after = after.copyWith({.status = GameStatus::inProgress, .players = ImmutableList<GamePlayer>(std::move(players))});
  const auto intents = detail::initialLifePieceMotionIntents(after, before, 0, "keep");
  // With 2 and 3 cards the players alternate for two rounds, and then p2 goes on alone without a
  // gap for p1.
  EXPECT_EQ(motionIds(ImmutableList<PieceMotionIntent>(intents)),
            (std::vector<std::string>{"keep:life:p1:0", "keep:life:p2:0", "keep:life:p1:1", "keep:life:p2:1",
                                      "keep:life:p2:2"}));
  // No life was gained between the two states, so there is nothing to deal.
  EXPECT_TRUE(detail::initialLifePieceMotionIntents(before, before, 0, "keep").empty());
}

// ---- permanent play

CardDefinition drawingCharacter() {
  return CardDefinition::character(
      {.id = "TC-50", .name = "Drawer", .cost = 1, .power = 2000,
       .abilities = {abilityFor(AbilityWindow::onPlay, "draw",
                                {EffectDefinition({.type = EffectType::drawCards, .amount = 2})})}});
}

TEST(PermanentPlayMotionIntents, PutThePlayInStepZeroAndItsOnPlayMovesAfter) {
  // The plain card is the baseline: it shows that exactly two intents come from the play itself
  // and that the rest belong to the on-play effect.
  for (const bool draws : {false, true}) {
    SCOPED_TRACE(draws);
    TestStateBuilder builder;
    // Four cards leave two after the on-play draw, and p2 has one as well, so neither deck runs
    // empty during the play.
    for (int i = 0; i < 4; ++i) builder.deck("p1", plainCharacter("TF-001", "Deck card"));
    builder.deck("p2", plainCharacter("TF-001", "Deck card"));
    builder.costAreaDon("p1", 1);
    const GameCard card = builder.hand("p1", draws ? drawingCharacter() : plainCharacter("TC-51", "Plain", 1));
    const GameState state = builder.build();
    const GameResult result = GameEngine::apply(
        state, GameAction{.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = card.instanceId,
                          .selectedDonIds = {state.playerById("p1").costArea[0].id}});
    ASSERT_TRUE(result.accepted) << result.error->message;
    const auto& intents = result.state.pieceMotionIntents;
    ASSERT_GE(intents.size(), 2u);
    // The generated id is kept whole behind a new prefix and position: "permanent-play:0:" is put
    // before "piece:0:p1:card".
    EXPECT_EQ(intents[0].motionId, "permanent-play:0:piece:0:p1:card");
    EXPECT_EQ(intents[0].cardInstanceId, card.instanceId);
    EXPECT_EQ(intents[1].motionId, "permanent-play:1:piece:1:p1:don");
    EXPECT_EQ(intents[0].step, 0);
    // The plain generator puts paid DON one step after the used card; a permanent play brings both
    // into step 0.
    EXPECT_EQ(intents[1].step, 0);
    if (!draws) {
      EXPECT_EQ(intents.size(), 2u);
      continue;
    }
    ASSERT_EQ(intents.size(), 4u);
    // The on-play intents count from 0 again, so list entry 2 has position 0 in its id. The group
    // name gets the same prefix as the id, turning "draw:p1" into
    // "permanent-play:on-play:draw:p1".
    for (std::size_t i = 2; i < 4; ++i) {
      EXPECT_EQ(intents[i].motionId.rfind("permanent-play:on-play:" + std::to_string(i - 2) + ":", 0), 0u);
      EXPECT_EQ(intents[i].step, 1);
      EXPECT_EQ(intents[i].timingGroupId, "permanent-play:on-play:draw:p1");
      EXPECT_EQ(intents[i].timingOrdinal, std::int64_t(i - 2));
    }
  }
}

TEST(SequentialMotionMerging, ShiftsLaterStepsPastTheEarlierOnes) {
  // Each intent gets the same id "m", so after merging only the added prefix can tell them apart.
  const auto at = [](std::int64_t step) {
    return PieceMotionIntent{.motionId = "m", .kind = PieceMotionKind::card, .ownerPlayerId = "p1",
                             .source = {.zone = PieceMotionZone::deck}, .destination = {.zone = PieceMotionZone::hand},
                             .step = step};
  };
  const GameState base = TestStateBuilder().build();
  const GameState earlier = base.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>{at(0), at(1), at(2)}});
  // The earlier steps end at 2, so the later ones must begin at 3. A later list starting at 0 is
  // shifted by 3 and one starting at 1 by only 2, which leaves no gap in either case.
  for (const std::int64_t first : {0, 1}) {
    const GameState later = base.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>{at(first), at(first + 1)}});
    // The later state is the first argument and the earlier one the second; the earlier intents
    // still come first in the result.
    const auto merged = detail::mergeSequentialPieceMotionIntents(later, earlier, "k").pieceMotionIntents;
    EXPECT_EQ(steps(merged), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    // Entry 4 is the second later intent, so its id has the key "k", its position 1 and its old
    // id.
    EXPECT_EQ(merged[4].motionId, "k:1:m");
  }
}

// ---- hints

TEST(CardMoveMotionHints, AppendOnePerCardAndNothingForNoCards) {
  const GameState state = TestStateBuilder().build();
  const GameState same = detail::appendCardMoveMotionHints(state, {}, CardMoveMotionDestination::topDeck, "p1",
                                                           CardMoveMotionSource::hand);
  // Stronger than equality: with no cards the hint list isn't even copied.
  EXPECT_TRUE(same.cardMoveMotionHints.sharesItemsWith(state.cardMoveMotionHints));
  const GameCard a{.instanceId = "a", .publicId = "TC-1", .ownerPlayerId = "p1"};
  const GameCard b{.instanceId = "b", .publicId = "TC-1", .ownerPlayerId = "p1"};
  const GameState hinted = detail::appendCardMoveMotionHints(state, {a, b}, CardMoveMotionDestination::bottomDeck,
                                                             "p1", CardMoveMotionSource::pendingSource);
  ASSERT_EQ(hinted.cardMoveMotionHints.size(), 2u);
  EXPECT_EQ(hinted.cardMoveMotionHints[1],
            (CardMoveMotionHint{.ownerPlayerId = "p1", .source = CardMoveMotionSource::pendingSource,
                                .destination = CardMoveMotionDestination::bottomDeck, .cardInstanceId = "b"}));
}

TEST(LifeLookReturnMotionHints, NumberTheReturningCardsBySourcePosition) {
  TestStateBuilder builder;
  // The three cards take life positions 0, 1 and 2 in the order they are added, and only b lies
  // face up.
  const GameCard a = builder.life("p1", plainCharacter("TC-1", "A"));
  const GameCard b = builder.life("p1", plainCharacter("TC-1", "B"), true);
  const GameCard c = builder.life("p1", plainCharacter("TC-1", "C"));
  const GameCard source = builder.hand("p1", plainCharacter("TC-9", "Looker"));
  const GameState state = builder.build();
  // The effect belongs to p2 but looks at the life of p1. Its revealed order c, a, b differs from
  // the life order on purpose.
  const PendingEffect looking{.id = "look", .ownerPlayerId = "p2", .resolverPlayerId = "p2", .sourceCard = source,
                              .sourceZone = "hand", .ability = abilityFor(AbilityWindow::main, "look"),
                              .revealedCards = {c, a, b}};

  const auto hint = detail::lifeLookReturnMotionHintForOrder(state, looking, {c.instanceId, a.instanceId, b.instanceId}, "p1");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->pendingEffectId, "look");
  // Comes from the effect and not from the life's owner. Owner and resolver are both p2 here, so
  // the test doesn't tell which of them is used.
  EXPECT_EQ(hint->publicSecondHandOwnerPlayerId, "p2");
  EXPECT_EQ(hint->sourceInstanceId, source.instanceId);
  // Slots follow the old life order a, b, c, whatever the order of the reveal. The chosen order c,
  // a, b sends a from 0 to 1, b from 1 to 2 and c from 2 to 0. Only b has its card in the slot,
  // because it alone was face up.
  EXPECT_EQ(hint->slots, (ImmutableList<LifeLookReturnMotionSlot>{
                             {{.publicIndex = 0, .sourceLifeIndex = 0, .destinationLifeIndex = 1, .returnPublicIndex = 1}},
                             {{.publicIndex = 1, .sourceLifeIndex = 1, .destinationLifeIndex = 2, .returnPublicIndex = 2,
                               .faceUpCard = b}},
                             {{.publicIndex = 2, .sourceLifeIndex = 2, .destinationLifeIndex = 0,
                               .returnPublicIndex = 0}}}));

  // A card missing from the order gets no slot; nothing to return gives no hint.
  const auto partial = detail::lifeLookReturnMotionHintForOrder(state, looking, {a.instanceId}, "p1");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->slots.size(), 1u);
  EXPECT_FALSE(detail::lifeLookReturnMotionHintForOrder(state, looking, {}, "p1"));
  EXPECT_FALSE(detail::lifeLookReturnMotionHintForOrder(state, looking.copyWith({.revealedCards = ImmutableList<GameCard>{}}),
                                                        {a.instanceId}, "p1"));
  // An id that is in neither the life nor the revealed cards gives no slot, and so no hint.
  EXPECT_FALSE(detail::lifeLookReturnMotionHintForOrder(state, looking, {"elsewhere"}, "p1"));
}

}  // namespace engine_motion_intents_test
}  // namespace zelk::engine
