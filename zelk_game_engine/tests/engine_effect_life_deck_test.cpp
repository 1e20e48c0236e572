/*
 * Exercises the engine's handling of shuffles and of effects that move, reveal or reorder Life and
 * deck cards. The effect tests wrap an EffectDefinition in a PendingEffect and pass it on with the
 * state and, where a choice is needed, the player's answer. Choices with several steps work in
 * visits: the first returns a pending effect that holds the progress, and the next call must
 * receive that one, not the original. Refused choices come back as an error text. Some tests enter
 * through executeEffects or GameEngine::apply to cover the routing as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_life_deck_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

// Cards made here share one public id and one owner, so the instance id is what tells them apart
// when orders are compared.
GameCard named(const std::string& id) { return GameCard{.instanceId = id, .publicId = "TC-001", .ownerPlayerId = "p1"}; }

// The order of the ids becomes the order of the deck, top card first.
ImmutableList<GameCard> cardsNamed(const std::vector<std::string>& ids) {
  std::vector<GameCard> cards;
  for (const auto& id : ids) cards.push_back(named(id));
  return ImmutableList<GameCard>(std::move(cards));
}

// Works on any sequence whose elements hold instanceId directly. Life entries wrap their card one
// level deeper and need lifeIds instead.
template <typename Cards>
std::vector<std::string> ids(const Cards& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

// The result runs from the top of Life to the bottom, so index 0 is the top card and back() the
// bottom one. The placement checks below depend on this.
std::vector<std::string> lifeIds(const GamePlayer& player) {
  std::vector<std::string> out;
  for (const auto& life : player.life) out.push_back(life.card.instanceId);
  return out;
}

// The selection key is fixed to "pick", so the tests know where results land: a match flag under
// "pick" itself, a number of moved cards under "__movedCardCount:pick".
EffectDefinition zoneMove(EffectZoneMoveSource source, EffectZoneMoveDestination destination, std::int64_t amount,
                          EffectTarget target = EffectTarget::ownLife,
                          EffectSelectionMode mode = EffectSelectionMode::exact) {
  return EffectDefinition({.type = EffectType::zoneMoveEffect, .target = target, .amount = amount,
                           .selectionKey = "pick", .selectionMode = mode, .zoneMoveSource = source,
                           .zoneMoveDestination = destination});
}

// The ability holds the same single effect that tests pass to a handler directly, so
// executeEffects can run it too. The stored map stands for choices made on earlier visits. The
// default source "src" is on no board, so an effect that gives power to its source needs the id of
// a real character here.
PendingEffect pendingFor(const EffectDefinition& effect, OrderedMap<std::string, std::string> stored = {},
                         std::string sourceId = "src", std::string sourcePublicId = "TC-001") {
  return PendingEffect{.id = "pending-1-src-life", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = std::move(sourceId), .publicId = std::move(sourcePublicId),
                                              .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "life", .window = AbilityWindow::onPlay, .effects = {effect}},
                       .storedSelectedTargets = std::move(stored)};
}

// Without an argument the answer selects nothing. Tests use that for effects that need no choice,
// for declining an "up to" effect and for a visit where the reply is absent.
GameAction answer(OrderedMap<std::string, std::string> selected = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .selectedTargets = std::move(selected)};
}

OrderedMap<std::string, std::string> map(std::initializer_list<std::pair<std::string, std::string>> entries) {
  OrderedMap<std::string, std::string> result;
  // The call to set hands back the changed map, so its result has to be assigned on each pass for
  // the entries to add up.
  for (const auto& [key, value] : entries) result = result.set(key, value);
  return result;
}

TEST(Shuffle, FollowsTheSeededGenerator) {
  const auto five = cardsNamed({"a", "b", "c", "d", "e"});
  // The exact order pins both the generator and the way its numbers pick cards: with seed 1, c and
  // d trade places and the rest stay. A change to either would make the same seed deal a different
  // deck.
  EXPECT_EQ(ids(detail::shuffle(five, 1)), (std::vector<std::string>{"a", "b", "d", "c", "e"}));
  // Seeds 0 and -5 act like seed 1, so a state whose seed was never set still gives a defined
  // order.
  EXPECT_EQ(detail::shuffle(five, 0), detail::shuffle(five, 1));
  EXPECT_EQ(detail::shuffle(five, -5), detail::shuffle(five, 1));
  EXPECT_EQ(ids(detail::shuffle(cardsNamed({"only"}), 9)), std::vector<std::string>{"only"});
}

TEST(Shuffle, IsReproducibleFromTheSeedAndKeepsTheCards) {
  std::vector<GameCard> cards;
  // One-digit ids matter for the sort at the end. With an eleventh card, "10" would sort before
  // "2" and the sorted list would no longer equal the starting one.
  for (int i = 0; i < 10; ++i) cards.push_back(GameCard{.instanceId = std::to_string(i), .publicId = "c", .ownerPlayerId = "p"});
  const ImmutableList<GameCard> deck(cards);
  const auto once = detail::shuffle(deck, 42);
  EXPECT_EQ(once, detail::shuffle(deck, 42));
  EXPECT_EQ(detail::shuffle(deck, 0), detail::shuffle(deck, 1));
  // This shows that the shuffle moved something, while the sorted comparison below shows that no
  // card was lost or doubled. Neither check would be enough alone.
  EXPECT_NE(once.vector(), cards);
  std::vector<GameCard> sorted = once.vector();
  std::sort(sorted.begin(), sorted.end(), [](const GameCard& a, const GameCard& b) { return a.instanceId < b.instanceId; });
  EXPECT_EQ(sorted, cards);
}

TEST(Shuffle, ADeckShuffleDerivesItsSeedFromTheStateAndAdvancesIt) {
  // The seed is set to a known value because the expected order and the next seed below both
  // follow from it.
  GameState state = TestStateBuilder().build().copyWith({.seedState = 1});
  const GamePlayer player = state.playerById("p1").copyWith({.deck = cardsNamed({"a", "b", "c", "d", "e"})});
  state = state.copyWith({.players = detail::replacePlayer(state.players, player)});
  // Pins the seed step on its own. If the deck order below changes as well, this line tells
  // whether the step or the shuffle is the cause.
  EXPECT_EQ(detail::nextSeed(1, 5 + 17), 1758542852);
  const GameState shuffled = detail::shuffleDeckForPlayer(state, "p1");
  EXPECT_EQ(ids(shuffled.playerById("p1").deck), (std::vector<std::string>{"d", "c", "e", "b", "a"}));
  // The state's seed moves on from 1, so a second shuffle of this state does not start from the
  // same value as the first.
  EXPECT_EQ(shuffled.seedState, 1528679547);
  EXPECT_EQ(shuffled.playerById("p2"), state.playerById("p2"));
}

TEST(LifeToHand, TheAutomaticPathStopsAtAnEmptyLifeAndCountsTheMovedCards) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 2);
  const GameState state = builder.build();
  // Asks for three cards from a Life of two. Running out is no error: both cards move, and the
  // recorded count is the 2 that moved, not the 3 asked for.
  EffectDefinition effect = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::hand, 3);
  // With a fixed position there is nothing to choose, so the empty answer below is enough.
  effect.lifeSelection = LifeSelection::top;
  const auto done = detail::addLifeToHandEffect(state, pendingFor(effect), effect, answer());
  ASSERT_FALSE(done.error);
  EXPECT_TRUE(done.state.playerById("p1").life.empty());
  EXPECT_EQ(done.state.playerById("p1").hand.size(), 2u);
  ASSERT_TRUE(done.pendingEffect);
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__movedCardCount:pick"), "2");
}

TEST(LifeToHand, AMoveTheRulesRefuseIsLoggedInsteadOfPassingSilently) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 2);
  // The lock names p1, who owns the effect as well as the Life it would take from.
  const GameState state =
      builder.build().copyWith({.lifeToHandEffectLockedPlayerIds = ImmutableList<std::string>({"p1"})});
  EffectDefinition effect = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::hand, 1);
  effect.lifeSelection = LifeSelection::top;
  const auto done = detail::addLifeToHandEffect(state, pendingFor(effect), effect, answer());
  EXPECT_EQ(done.state.playerById("p1").life.size(), 2u);
  // Nothing is left waiting, so the refused move does not block the effects after it, and the log
  // line is its visible trace.
  EXPECT_FALSE(done.pendingEffect);
  ASSERT_FALSE(done.state.eventLog.empty());
  EXPECT_EQ(done.state.eventLog.back(), "Life cards cannot be added to hand by your own effects now.");
}

TEST(LifeToHand, AChosenCardMustSitWhereTheLifeSelectionAllows) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto life = lifeIds(state.playerById("p1"));
  // The index counts from the top of three Life cards: 0 is the top, 1 the middle, 2 the bottom.
  struct Case {
    LifeSelection selection;
    std::size_t index;
    bool accepted;
  };
  // The middle card separates the modes: topOrBottom refuses index 1 and any accepts it. In the
  // same way index 0 passes for topOrBottom but not for bottom.
  for (const Case& c : {Case{LifeSelection::bottom, 2, true}, Case{LifeSelection::bottom, 0, false},
                        Case{LifeSelection::topOrBottom, 0, true}, Case{LifeSelection::topOrBottom, 1, false},
                        Case{LifeSelection::any, 1, true}}) {
    EffectDefinition effect = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::hand, 1);
    effect.lifeSelection = c.selection;
    // The chosen card is sent under "lifeCard" although the effect's selection key is "pick". The
    // moved count is still stored under the effect's own key.
    const auto done = detail::addLifeToHandEffect(state, pendingFor(effect), effect, answer(map({{"lifeCard", life[c.index]}})));
    EXPECT_EQ(!done.error, c.accepted) << c.index;
    if (!c.accepted) {
      EXPECT_EQ(done.error, "Choose a valid Life card.");
      // The checks after this point read the moved card and the returned pending effect, which a
      // refused choice has no reason to provide.
      continue;
    }
    EXPECT_EQ(ids(done.state.playerById("p1").hand), std::vector<std::string>{life[c.index]});
    EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__movedCardCount:pick"), "1");
  }
  EffectDefinition exact = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::hand, 1);
  exact.lifeSelection = LifeSelection::bottom;
  EXPECT_EQ(detail::addLifeToHandEffect(state, pendingFor(exact), exact, answer(map({{"pick", ""}}))).error,
            "Choose a Life card.");
}

// Two of three deck cards go to the trash in every case, while the flag depends on the first one.
// With cheap on top it is "matched" although the second card costs 7; with dear on top it is
// "missed" although the second costs 1.
TEST(TopDeckToTrash, RecordsTheMatchOfTheFirstCardOnly) {
  const CardDefinition cheap = plainCharacter("TC-020", "Cheap", 1);
  const CardDefinition dear = plainCharacter("TC-021", "Dear", 7);
  struct Case {
    const CardDefinition* first;
    bool filtered;
    const char* flag;
  };
  for (const Case& c : {Case{&cheap, true, "matched"}, Case{&dear, true, "missed"}, Case{&cheap, false, "missed"}}) {
    TestStateBuilder builder;
    // Deck cards are added from the top down, so the card under test has to go in first.
    builder.deck("p1", *c.first);
    builder.deck("p1", c.first == &cheap ? dear : cheap);
    builder.deck("p1", dear);
    const GameState state = builder.build();
    EffectDefinition effect = zoneMove(EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::trash, 2,
                                       EffectTarget::none);
    // An effect without a filter has nothing to match, so its flag stays "missed" even for the
    // cheap card.
    if (c.filtered) effect.filter.maxCost = 2;
    const auto done = detail::trashTopDeckCardsEffect(state, pendingFor(effect), effect, answer());
    ASSERT_FALSE(done.error);
    EXPECT_EQ(done.state.playerById("p1").trash.size(), 2u);
    EXPECT_EQ(done.state.playerById("p1").deck.size(), 1u);
    ASSERT_TRUE(done.pendingEffect);
    EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("pick"), c.flag);
  }
}

TEST(TopDeckToTrash, AnUpToMoveNeedsTheTopCardNamed) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", testing::vanillaCharacter());
  const GameCard second = builder.deck("p1", testing::vanillaCharacter());
  const GameState state = builder.build();
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::trash, 1,
                                           EffectTarget::none, EffectSelectionMode::upTo);
  // An empty answer to an "up to" move declines it, and the state comes back unchanged.
  EXPECT_EQ(detail::trashTopDeckCardsEffect(state, pendingFor(effect), effect, answer()).state, state);
  // The second card is in the deck but not on top, so naming it is refused and no other card is
  // trashed in its place.
  EXPECT_EQ(detail::trashTopDeckCardsEffect(state, pendingFor(effect), effect, answer(map({{"pick", second.instanceId}}))).error,
            "Choose the top card of your deck.");
  // A hidden card can be named by position instead of by its real id. Index 0 stands for the top
  // of p1's deck, and the real top card is what reaches the trash.
  const auto hidden = detail::trashTopDeckCardsEffect(state, pendingFor(effect), effect,
                                                      answer(map({{"pick", "p1:hidden:deck:0"}})));
  EXPECT_EQ(ids(hidden.state.playerById("p1").trash), std::vector<std::string>{top.instanceId});
}

TEST(TopDeckToLife, PutsTheCardOnTopFaceUpWhenAskedAndNeverIntoTheOpponentsLife) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", testing::vanillaCharacter());
  builder.lifeCards("p1", 1);
  const GameState state = builder.build();
  EffectDefinition effect = zoneMove(EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::topLife, 1);
  // Without this flag the face of the added card would not be asked for; the check on life[0]
  // depends on it.
  effect.zoneMoveFaceUp = true;
  const auto done = detail::addTopDeckToLifeEffect(state, pendingFor(effect), effect, answer());
  ASSERT_FALSE(done.error);
  const GamePlayer& player = done.state.playerById("p1");
  // One card was there before, so a size of 2 together with the new card at index 0 shows that it
  // went above the old one.
  ASSERT_EQ(player.life.size(), 2u);
  EXPECT_EQ(player.life[0].card.instanceId, top.instanceId);
  EXPECT_TRUE(player.life[0].faceUp);

  // The same effect is reused with another target. The refusal must leave the state as it was,
  // with the deck card still in p1's deck.
  effect.target = EffectTarget::opponentLife;
  const auto refused = detail::addTopDeckToLifeEffect(state, pendingFor(effect), effect, answer());
  EXPECT_EQ(refused.error, "Cannot add deck cards to opponent Life.");
  EXPECT_EQ(refused.state, state);
}

TEST(LifeToTrash, FaceUpOnlyAndDownToACount) {
  TestStateBuilder faceUp;
  // The face-down card lies between two face-up ones, so the handler has to pass over it and go on
  // to reach the third.
  faceUp.life("p1", testing::vanillaCharacter(), true);
  const GameCard down = faceUp.life("p1", testing::vanillaCharacter(), false);
  faceUp.life("p1", testing::vanillaCharacter(), true);
  const GameState upState = faceUp.build();
  // The amount of 1 is no limit here: both face-up cards go and the face-down one stays.
  EffectDefinition trashUp = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::trash, 1);
  trashUp.zoneMoveSourceFaceUpOnly = true;
  const auto upDone = detail::trashFaceUpLifeEffect(upState, pendingFor(trashUp), trashUp);
  EXPECT_EQ(lifeIds(upDone.state.playerById("p1")), std::vector<std::string>{down.instanceId});
  EXPECT_EQ(upDone.state.playerById("p1").trash.size(), 2u);

  // The amount is the number of cards to leave, not to take: 2 out of 5 trashes three. A negative
  // amount counts as zero and empties Life.
  for (const auto& [amount, left] : {std::pair{2, 2u}, std::pair{-1, 0u}}) {
    TestStateBuilder builder;
    builder.lifeCards("p1", 5);
    const GameState state = builder.build();
    EffectDefinition effect = zoneMove(EffectZoneMoveSource::life, EffectZoneMoveDestination::trash, amount);
    effect.zoneMoveAmountMode = EffectZoneMoveAmountMode::untilSourceCount;
    const auto done = detail::trashLifeUntilCountEffect(state, pendingFor(effect), effect);
    EXPECT_EQ(done.state.playerById("p1").life.size(), left);
    // The top cards go.
    if (left > 0) {
      // The bottom card must survive, which shows that cards leave from the top. The guard above
      // is needed because back() on an empty vector is undefined.
      EXPECT_EQ(lifeIds(done.state.playerById("p1")).back(), lifeIds(state.playerById("p1")).back());
    }
  }
}

TEST(TopLifeLook, PlacesTheLookedCardAtTheBottomOnTheSecondVisit) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto life = lifeIds(state.playerById("p1"));
  EffectDefinition effect({.type = EffectType::lookAtTopLifeAndPlaceTopOrBottom, .target = EffectTarget::ownLife,
                           .selectionKey = "pick"});
  // Looking is limited to the top card, so the second Life card is refused even though it belongs
  // to the right player.
  EXPECT_EQ(detail::lookAtTopLifeAndPlaceTopOrBottomEffect(state, pendingFor(effect), effect,
                                                           answer(map({{"pick", life[1]}}))).error,
            "Choose a top Life card.");
  // The first visit records whose Life it is and which way the card faced, and shows the card. It
  // does not place anything yet; that needs the reply on the next visit.
  const auto first = detail::lookAtTopLifeAndPlaceTopOrBottomEffect(state, pendingFor(effect), effect,
                                                                    answer(map({{"pick", life[0]}})));
  ASSERT_TRUE(first.pendingEffect);
  EXPECT_EQ(*first.pendingEffect->storedSelectedTargets.find("__lifeOwner"), "p1");
  EXPECT_EQ(*first.pendingEffect->storedSelectedTargets.find("__lifeFaceUp"), "false");
  EXPECT_EQ(ids(first.pendingEffect->revealedCards), std::vector<std::string>{life[0]});

  // Passing on the pending effect from the first visit is what makes this the second one. The card
  // is known by now, so the error asks for the placement instead.
  EXPECT_EQ(detail::lookAtTopLifeAndPlaceTopOrBottomEffect(state, *first.pendingEffect, effect, answer()).error,
            "Choose whether to place the Life card on top or bottom.");
  const auto placed = detail::lookAtTopLifeAndPlaceTopOrBottomEffect(state, *first.pendingEffect, effect,
                                                                     answer(map({{"deckPlacement", "bottom"}})));
  // The looked-at card moves from index 0 to the back and the others shift up. The revealed cards
  // are cleared so that the card does not stay on show.
  EXPECT_EQ(lifeIds(placed.state.playerById("p1")), (std::vector<std::string>{life[1], life[2], life[0]}));
  EXPECT_TRUE(placed.pendingEffect->revealedCards.empty());
}

TEST(LifeReorder, TakesEachLifeCardExactlyOnce) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto life = lifeIds(state.playerById("p1"));
  const EffectDefinition effect({.type = EffectType::lookAllLifeAndReorder, .target = EffectTarget::ownLife});
  const PendingEffect pending = pendingFor(effect);
  // Builds the reply format of the handler, ids joined by commas from top to bottom. The separator
  // goes in front of later parts, so there is none at either end.
  const auto order = [](const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ",") + part;
    return answer(map({{"deckOrder", joined}}));
  };
  const auto done = detail::lookAllLifeAndReorderEffect(state, pending, order({life[2], life[0], life[1]}));
  ASSERT_FALSE(done.error);
  EXPECT_EQ(lifeIds(done.state.playerById("p1")), (std::vector<std::string>{life[2], life[0], life[1]}));
  // A list of the wrong length gets one message, while a list of the right length with a repeated
  // card gets another. Without the second check, life[1] would vanish and life[0] would be
  // doubled.
  EXPECT_EQ(detail::lookAllLifeAndReorderEffect(state, pending, order({life[2], life[0]})).error,
            "Choose the order for the Life cards.");
  EXPECT_EQ(detail::lookAllLifeAndReorderEffect(state, pending, order({life[2], life[0], life[0]})).error,
            "Choose each Life card exactly once.");
  // No order given is not an error but a question still open: the pending effect comes back
  // unchanged.
  EXPECT_EQ(detail::lookAllLifeAndReorderEffect(state, pending, answer()).pendingEffect, pending);
}

TEST(LifeReorder, AnEffectOnTheOpponentsLifeReordersThatLife) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 2);
  builder.lifeCards("p2", 2);
  const GameState state = builder.build();
  const auto life = lifeIds(state.playerById("p2"));
  const EffectDefinition effect({.type = EffectType::lookAllLifeAndReorder, .target = EffectTarget::opponentLife});
  // Goes through executeEffects because the handler's owner of the Life comes from the effect's
  // target. Player p1 owns the effect and answers, yet p2's Life is reordered and p1's stays as it
  // was.
  const auto done = detail::executeEffects(state, pendingFor(effect), answer(map({{"deckOrder", life[1] + "," + life[0]}})));
  ASSERT_FALSE(done.error);
  EXPECT_EQ(lifeIds(done.state.playerById("p2")), (std::vector<std::string>{life[1], life[0]}));
  EXPECT_EQ(lifeIds(done.state.playerById("p1")), lifeIds(state.playerById("p1")));
}

TEST(LifeReorder, OneToTheDeckTopThenTheRestInOrder) {
  TestStateBuilder single;
  const GameCard only = single.life("p1", testing::vanillaCharacter());
  const GameState one = single.build();
  const EffectDefinition effect({.type = EffectType::lookAllLifeMoveOneToTopDeckAndReorderRest,
                                 .target = EffectTarget::ownLife});
  // With a single Life card there is no rest to arrange, so choosing it finishes the effect in one
  // visit and the card becomes the top of the deck.
  const auto moved = detail::lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
      one, pendingFor(effect), answer(map({{"lifeToTopDeck", only.instanceId}, {"deckOrder", ""}})), "p1");
  ASSERT_FALSE(moved.error);
  EXPECT_TRUE(moved.state.playerById("p1").life.empty());
  EXPECT_EQ(moved.state.playerById("p1").deck.front().instanceId, only.instanceId);

  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  const auto life = lifeIds(state.playerById("p1"));
  // Three cards need two visits. This one notes the chosen card in revealedSelectedCardIds, and
  // the order of the other two is asked for afterwards.
  const auto chosen = detail::lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
      state, pendingFor(effect), answer(map({{"lifeToTopDeck", life[1]}})), "p1");
  ASSERT_TRUE(chosen.pendingEffect);
  EXPECT_EQ(chosen.pendingEffect->revealedSelectedCardIds.vector(), std::vector<std::string>{life[1]});
  // Two cards remain once life[1] is set aside, so a list of one is too short.
  EXPECT_EQ(detail::lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
                state, *chosen.pendingEffect, answer(map({{"deckOrder", life[0]}})), "p1").error,
            "Order the remaining Life cards.");
  // This list has the right length but names the card already bound for the deck. Accepting it
  // would put that card in two places and lose life[2].
  EXPECT_EQ(detail::lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
                state, *chosen.pendingEffect, answer(map({{"deckOrder", life[0] + "," + life[1]}})), "p1").error,
            "Choose the selected Life once, then order each remaining Life card once.");
  const auto done = detail::lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
      state, *chosen.pendingEffect, answer(map({{"deckOrder", life[2] + "," + life[0]}})), "p1");
  EXPECT_EQ(lifeIds(done.state.playerById("p1")), (std::vector<std::string>{life[2], life[0]}));
}

TEST(TopLifeReveal, AMatchingCardIsPlayedOnTheSecondVisitAndAMissAsksForAConfirm) {
  // The filter allows a cost of up to 2, so the card of cost 1 matches and the card of cost 7 does
  // not.
  for (const bool matches : {true, false}) {
    TestStateBuilder builder;
    const GameCard top = builder.life("p1", plainCharacter("TC-020", "Cheap", matches ? 1 : 7));
    builder.define(testing::vanillaCharacter());
    const GameState state = builder.build();
    EffectDefinition effect({.type = EffectType::revealTopLifeAndPlayIfMatches, .selectionKey = "pick"});
    effect.filter.maxCost = 2;
    const auto first = detail::revealTopLifeAndPlayIfMatchesEffect(state, pendingFor(effect), effect, answer());
    ASSERT_TRUE(first.pendingEffect);
    // The id of the revealed card is stored so that the second visit can hold the player to that
    // very card.
    EXPECT_EQ(*first.pendingEffect->storedSelectedTargets.find("pick:revealedLife"), top.instanceId);
    // A miss leaves nothing to decide, so the player gets a plain confirm. A match needs no
    // confirm because playing the card is the reply.
    EXPECT_EQ(first.pendingEffect->storedSelectedTargets.contains("__instantRevealAck"), !matches);
    EXPECT_EQ(ids(first.pendingEffect->revealedCards), std::vector<std::string>{top.instanceId});
    // A miss has nothing to play, so the second visit below applies to the match alone.
    if (!matches) continue;
    EXPECT_EQ(detail::revealTopLifeAndPlayIfMatchesEffect(state, *first.pendingEffect, effect,
                                                          answer(map({{"pick", "other"}}))).error,
              "Choose the revealed Life card.");
    const auto played = detail::revealTopLifeAndPlayIfMatchesEffect(state, *first.pendingEffect, effect,
                                                                    answer(map({{"pick", top.instanceId}})));
    ASSERT_FALSE(played.error);
    EXPECT_TRUE(played.state.playerById("p1").life.empty());
    ASSERT_EQ(played.state.playerById("p1").characters.size(), 1u);
    EXPECT_TRUE(played.pendingEffect->revealedCards.empty());
    EXPECT_EQ(*played.pendingEffect->storedSelectedTargets.find("__movedCardCount:pick"), "1");
  }
}

TEST(TopLifeReveal, GivesTheSourceItsCostTimesTheAmountAndWaitsForTheConfirm) {
  TestStateBuilder builder;
  const GameCard top = builder.life("p1", plainCharacter("TC-030", "Four", 4));
  // The power goes to a character found by instance id, so the pending effect must carry the id of
  // a card that is on the field.
  const std::string source = builder.character("p1", plainCharacter("TC-010", "Source")).card.instanceId;
  const GameState state = builder.build();
  const EffectDefinition effect({.type = EffectType::revealTopLifeAndGivePowerToSource, .target = EffectTarget::ownLife,
                                 .amount = 1000, .selectionKey = "pick"});
  const PendingEffect pending = pendingFor(effect, {}, source, "TC-010");
  EXPECT_EQ(detail::revealTopLifeAndGivePowerToSourceEffect(state, pending, effect, answer(map({{"pick", "x"}}))).error,
            "Choose the top Life card.");
  const auto done = detail::revealTopLifeAndGivePowerToSourceEffect(state, pending, effect,
                                                                    answer(map({{"pick", top.instanceId}})));
  ASSERT_FALSE(done.error);
  // The revealed card costs 4 and the amount is 1000, so the source gains 4 * 1000 = 4000.
  EXPECT_EQ(done.state.playerById("p1").characters[0].powerModifierThisTurn, 4000);
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__instantRevealAck"), "pending");
  // The card is shown, not moved, so Life keeps its one card.
  EXPECT_EQ(done.state.playerById("p1").life.size(), 1u);
  // The second visit merely closes the reveal. The state must stay equal, or confirming would add
  // the 4000 a second time.
  const auto confirmed = detail::revealTopLifeAndGivePowerToSourceEffect(done.state, *done.pendingEffect, effect, answer());
  EXPECT_TRUE(confirmed.pendingEffect->revealedCards.empty());
  EXPECT_EQ(confirmed.state, done.state);
}

TEST(LifeFaceUp, TurnsTheTopCardsAsTheEffectSays) {
  TestStateBuilder builder;
  builder.lifeCards("p1", 3);
  const GameState state = builder.build();
  // The amount counts cards from the top, so indexes 0 and 1 turn and index 2 keeps its face. The
  // wanted face travels in asRested, a field shared with other effects.
  EffectDefinition effect({.type = EffectType::setLifeCardsFaceUp, .target = EffectTarget::ownLife, .amount = 2,
                           .asRested = true});
  const auto done = detail::setLifeCardsFaceUpEffect(state, pendingFor(effect), effect);
  const auto& life = done.state.playerById("p1").life;
  EXPECT_TRUE(life[0].faceUp);
  EXPECT_TRUE(life[1].faceUp);
  EXPECT_FALSE(life[2].faceUp);
}

TEST(DeckReveal, ANonMatchingCardStillGoesUnderTheDeckAndAsksForAPublicConfirm) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TC-021", "Dear", 7));
  const GameCard second = builder.deck("p1", testing::vanillaCharacter());
  const std::string source = builder.character("p1", plainCharacter("TC-010", "Source")).card.instanceId;
  const GameState state = builder.build();
  EffectDefinition effect({.type = EffectType::revealTopDeckAndGivePowerToSource, .amount = 1000});
  // The top card costs 7 and fails this limit of 2, so the source gets no power. The card still
  // moves under the deck, because that step does not depend on the match.
  effect.filter.maxCost = 2;
  const auto done = detail::revealTopDeckAndGivePowerToSourceEffect(state, pendingFor(effect, {}, source, "TC-010"), effect);
  ASSERT_FALSE(done.error);
  EXPECT_EQ(ids(done.state.playerById("p1").deck), (std::vector<std::string>{second.instanceId, top.instanceId}));
  EXPECT_EQ(done.state.playerById("p1").characters[0].powerModifierThisTurn, 0);
  EXPECT_EQ(done.state.eventLog.back(), "Player p1 revealed Dear from deck.");
  ASSERT_TRUE(done.pendingEffect);
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__instantRevealAck"), "pending");
  EXPECT_EQ(ids(done.pendingEffect->revealedCards), std::vector<std::string>{top.instanceId});
  // The stored "pending" mark is enough to build the prompt from the pending effect alone, without
  // the state.
  const auto confirm = detail::simpleInstantRevealAckChoice(*done.pendingEffect);
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->targets.front().label, "Confirm");
}

TEST(DeckReveal, TheOpponentsTopCardIsComparedWithTheChosenCost) {
  // The revealed card costs 4, and the comparison is for the same cost, not for a limit. The
  // number is chosen earlier and arrives as text.
  for (const auto& [chosen, flag] : {std::pair{"4", "matched"}, std::pair{"3", "missed"}}) {
    TestStateBuilder builder;
    builder.deck("p2", plainCharacter("TC-030", "Four", 4));
    const GameState state = builder.build();
    // The effect names two keys: it reads the chosen cost from "cost" and writes its verdict to
    // "flag". Keeping them apart preserves the player's choice.
    EffectDefinition effect({.type = EffectType::revealOpponentTopDeckAndCompareCost, .selectionKey = "flag",
                             .requiredSelectionKeys = {"cost"}});
    const auto done = detail::revealOpponentTopDeckAndCompareCostEffect(state, pendingFor(effect, map({{"cost", chosen}})),
                                                                        effect);
    EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("flag"), flag);
    EXPECT_EQ(done.state.eventLog.back(), "Player p2 revealed Four from deck.");
    // The card is shown and stays in the opponent's deck.
    EXPECT_EQ(done.state.playerById("p2").deck.size(), 1u);
  }
}

TEST(PlayOrAddToLife, AnEventOnlyGoesToLifeFaceUp) {
  TestStateBuilder builder;
  const CardDefinition event = CardDefinition::event({.id = "TE-001", .name = "Event", .cost = 1});
  const GameCard card = builder.hand("p1", event);
  const GameState state = builder.build();
  EffectDefinition effect({.type = EffectType::playOrAddLifeFromZone, .target = EffectTarget::ownHand,
                           .selectionKey = "pick"});
  effect.zoneMoveFaceUp = true;
  const auto options = detail::playOrAddLifeDestinationOptionsForCard(state, card, effect);
  // An event cannot be put on the field by this effect, so Life is the single option, and its
  // label tells the face set above.
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].id, "life");
  EXPECT_EQ(options[0].label, "Life face-up");

  const PendingEffect pending = pendingFor(effect);
  // The card and its destination are two separate visits. This one settles the card, so the calls
  // below need not name it again.
  const auto first = detail::playOrAddLifeFromZoneEffect(state, pending, effect, answer(map({{"pick", card.instanceId}})));
  ASSERT_TRUE(first.pendingEffect);
  EXPECT_EQ(detail::playOrAddLifeFromZoneEffect(state, *first.pendingEffect, effect, answer()).error,
            "Choose a destination.");
  // Destination ids start with the id of the pending effect, which ties a reply to this one
  // question. The id is well formed here, and it is refused because "play" was not on offer for an
  // event.
  const std::string play = pending.id + ":__playOrLifeDestination:play";
  EXPECT_EQ(detail::playOrAddLifeFromZoneEffect(state, *first.pendingEffect, effect,
                                                answer(map({{"__playOrLifeDestination", play}}))).error,
            "Chosen destination is not valid.");
  const std::string life = pending.id + ":__playOrLifeDestination:life";
  const auto done = detail::playOrAddLifeFromZoneEffect(state, *first.pendingEffect, effect,
                                                        answer(map({{"__playOrLifeDestination", life}})));
  ASSERT_FALSE(done.error);
  ASSERT_EQ(done.state.playerById("p1").life.size(), 1u);
  EXPECT_TRUE(done.state.playerById("p1").life[0].faceUp);
  // What gets stored is the bare word "life", without the prefix used in the reply.
  EXPECT_EQ(*done.pendingEffect->storedSelectedTargets.find("__playOrLifeDestination"), "life");
  // The original pending effect holds no pick, so the handler is back at its first question and
  // asks for the card, not the destination.
  EXPECT_EQ(detail::playOrAddLifeFromZoneEffect(state, pending, effect, answer()).error, "Choose hand card.");
}

// A mandatory play-or-Life from a zone with no card it may take must not hold the match.
TEST(PlayOrAddToLife, AFixedPickFromAZoneWithNoMatchingCardDoesNothing) {
  EffectDefinition effect({.type = EffectType::playOrAddLifeFromZone, .target = EffectTarget::ownTrash,
                           .selectionKey = "pick"});
  // The filter decides whether the zone has anything to take. An event in the trash does not
  // count, so the zone is as good as empty for this effect.
  effect.filter = EffectFilter({.cardTypes = ImmutableList<CardType>{CardType::character}});
  TestStateBuilder eventOnly;
  eventOnly.trash("p1", CardDefinition::event({.id = "TE-001", .name = "Event", .cost = 1}));
  const GameState none = eventOnly.build();
  const auto nothing = detail::playOrAddLifeFromZoneEffect(none, pendingFor(effect), effect, answer());
  EXPECT_FALSE(nothing.error) << nothing.error.value_or("");
  EXPECT_EQ(nothing.state, none);

  TestStateBuilder withCharacter;
  withCharacter.trash("p1", plainCharacter("TC-020", "In the trash"));
  const GameState some = withCharacter.build();
  // As soon as one card fits, the same empty answer becomes an error, so a player cannot skip a
  // pick that can be made.
  EXPECT_EQ(detail::playOrAddLifeFromZoneEffect(some, pendingFor(effect), effect, answer()).error, "Choose trash card.");
}

// Placing a Life card at the bottom of the deck, then drawing: with no Life card the first
// effect has nothing to take and the draw still happens; with one, the player is asked.
TEST(LifeToDeckBottom, AnEmptyLifeGivesNothingToPlaceAndTheAbilityGoesOn) {
  for (const int lifeCards : {0, 1}) {
    TestStateBuilder builder;
    for (const char* player : {"p1", "p2"}) {
      for (int i = 0; i < 4; ++i) builder.deck(player, plainCharacter("TC-030", "Deckhand"));
    }
    builder.lifeCards("p1", lifeCards);
    // Covers the cost of 1 for the card played below.
    builder.costAreaDon("p1", 2);
    const AbilityDefinition ability{
        .key = "tc-031-on-play-life-bottom", .window = AbilityWindow::onPlay,
        .effects = ImmutableList<EffectDefinition>{
            EffectDefinition({.type = EffectType::placeLifeAtBottomDeck, .target = EffectTarget::ownLife, .amount = 1}),
            EffectDefinition({.type = EffectType::drawCards, .amount = 2})}};
    const GameCard played = builder.hand(
        "p1", CardDefinition::character({.id = "TC-031", .name = "Salt Flats Walker", .cost = 1, .power = 2000,
                                         .abilities = ImmutableList<AbilityDefinition>{ability}}));
    // Runs the whole play action, since the point is how the engine moves on from the first effect
    // of an ability to the second.
    const GameResult result = GameEngine::apply(
        builder.build(), {.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = played.instanceId});
    ASSERT_TRUE(result.accepted) << result.error->message;
    // An empty Life leaves nothing waiting, and the played card has left the hand, so the hand
    // holds the 2 drawn cards. With a Life card the first effect waits for an answer, the draw has
    // not run and the hand is empty.
    EXPECT_EQ(result.state.pendingEffects.empty(), lifeCards == 0) << lifeCards;
    EXPECT_EQ(result.state.playerById("p1").hand.size(), lifeCards == 0 ? 2u : 0u) << lifeCards;
  }
}

TEST(PlayOrAddToLife, ACharacterOnAFullFieldWaitsForTheReplacement) {
  TestStateBuilder builder;
  // Five characters fill the field, so a sixth cannot simply be added.
  for (int i = 0; i < 5; ++i) builder.character("p1", plainCharacter("TC-01" + std::to_string(i), "On field"));
  const GameCard card = builder.trash("p1", plainCharacter("TC-020", "Incoming"));
  const GameState state = builder.build();
  const EffectDefinition effect({.type = EffectType::playOrAddLifeFromZone, .target = EffectTarget::ownTrash,
                                 .selectionKey = "pick"});
  // The pick is stored up front, which puts the call straight at the destination step.
  const PendingEffect pending = pendingFor(effect, map({{"pick", card.instanceId}}));
  const auto waiting = detail::playOrAddLifeFromZoneEffect(
      state, pending, effect, answer(map({{"__playOrLifeDestination", pending.id + ":__playOrLifeDestination:play"}})));
  ASSERT_FALSE(waiting.error);
  // The card stays in the trash while the replacement is open, but the choice "play" is kept so
  // that it need not be asked again.
  EXPECT_EQ(waiting.state, state);
  EXPECT_EQ(*waiting.pendingEffect->storedSelectedTargets.find("__playOrLifeDestination"), "play");
}

TEST(BoardToLife, AnEmptyLifeTakesTheCharacterOnTopWithoutAsking) {
  TestStateBuilder builder;
  const std::string character = builder.character("p1", plainCharacter("TC-010", "Mover")).card.instanceId;
  const GameState state = builder.build();
  // The effect allows top or bottom, but with no Life cards the two are the same place. The first
  // call therefore finishes without a question, and the card lies face down since no face was
  // asked for.
  EffectDefinition effect({.type = EffectType::boardMoveEffect, .target = EffectTarget::ownCharacter,
                           .selectionKey = "pick", .lifeSelection = LifeSelection::topOrBottom,
                           .boardMoveKind = EffectBoardMoveKind::topLife});
  const auto done = detail::boardMoveToLifeEffect(state, pendingFor(effect), effect, answer(map({{"pick", character}})));
  ASSERT_FALSE(done.error);
  EXPECT_FALSE(done.pendingEffect);
  EXPECT_TRUE(done.state.playerById("p1").characters.empty());
  ASSERT_EQ(done.state.playerById("p1").life.size(), 1u);
  EXPECT_FALSE(done.state.playerById("p1").life[0].faceUp);

  const GameState withLife = [&] {
    TestStateBuilder filled;
    filled.character("p1", plainCharacter("TC-010", "Mover"));
    filled.lifeCards("p1", 1);
    return filled.build();
  }();
  // This state comes from another builder, so the id is read from it instead of reusing the one
  // above.
  const std::string mover = withLife.playerById("p1").characters[0].card.instanceId;
  // One Life card is enough to make top and bottom differ, so the same effect now stops to ask.
  const auto first = detail::boardMoveToLifeEffect(withLife, pendingFor(effect), effect, answer(map({{"pick", mover}})));
  ASSERT_TRUE(first.pendingEffect);
  EXPECT_EQ(detail::boardMoveToLifeEffect(withLife, *first.pendingEffect, effect, answer()).error,
            "Choose whether to place the Character on top or bottom of Life.");
  const auto placed = detail::boardMoveToLifeEffect(withLife, *first.pendingEffect, effect,
                                                    answer(map({{"deckPlacement", "bottom"}})));
  EXPECT_EQ(lifeIds(placed.state.playerById("p1")).back(), mover);
  const std::string leader = withLife.playerById("p1").leader.card.instanceId;
  // The leader is on p1's board too, but it is no Character and must not be moved into Life.
  EXPECT_EQ(detail::boardMoveToLifeEffect(withLife, pendingFor(effect), effect, answer(map({{"pick", leader}}))).error,
            "Choose a Character.");
}

// The effect plan sends a board move into Life to the Life road: the top-or-bottom question
// is asked and the face the effect names is kept.
TEST(BoardToLife, ThePlanAsksTopOrBottomAndKeepsTheFace) {
  TestStateBuilder builder;
  const std::string mover = builder.character("p1", plainCharacter("TC-010", "Mover")).card.instanceId;
  builder.lifeCards("p1", 1);
  const GameState state = builder.build();
  EffectDefinition effect({.type = EffectType::boardMoveEffect, .target = EffectTarget::ownCharacter,
                           .selectionKey = "pick", .lifeSelection = LifeSelection::topOrBottom,
                           .boardMoveKind = EffectBoardMoveKind::topLife, .boardMoveLifeFaceUp = true});
  const auto first = detail::executeEffects(state, pendingFor(effect), answer(map({{"pick", mover}})));
  ASSERT_FALSE(first.error);
  ASSERT_TRUE(first.pendingEffect);
  // The character stays on the field while the question is open; moving it earlier would leave it
  // nowhere if the answer were refused.
  EXPECT_EQ(first.state.playerById("p1").characters.size(), 1u);
  const auto placed =
      detail::executeEffects(first.state, *first.pendingEffect, answer(map({{"deckPlacement", "bottom"}})));
  ASSERT_FALSE(placed.error);
  const GamePlayer& p1 = placed.state.playerById("p1");
  ASSERT_EQ(p1.life.size(), 2u);
  EXPECT_EQ(p1.life.back().card.instanceId, mover);
  // The face is named in the effect and not in the reply, so it has to survive from the first
  // visit to the second.
  EXPECT_TRUE(p1.life.back().faceUp);
}

}  // namespace engine_effect_life_deck_test
}  // namespace zelk::engine
