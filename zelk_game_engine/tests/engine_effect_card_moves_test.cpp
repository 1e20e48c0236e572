/*
 * Card-move effects are run here against small hand-built boards, and the tests check the error
 * text, the resulting game state and the pending effect that come back. A builder fills the zones
 * and yields a state, pendingWith wraps an effect as if its source card had triggered it, and
 * answer packs the player's picks under slot keys. These go into a detail function that returns an
 * execution result. Where a move needs several answers, the returned state and pending effect must
 * both be fed into the next call, because progress and earlier picks travel in the pending effect.
 * Refused moves are checked by their exact message, so rewording one in the engine breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_card_moves_test {

using detail::CardMoveDescriptor;
using detail::CardMoveDestination;
using detail::CardMoveSource;
using detail::EffectExecution;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The owner of the source card becomes both owner and resolver, so a source built for p1 means
// that p1 gives the answers. Costs are marked as paid, which lets a test start directly at the
// effect. An empty effects list is enough when the test passes its own descriptor to the function
// it calls.
PendingEffect pendingWith(const GameCard& source, std::vector<EffectDefinition> effects,
                          std::string sourceZone = "character") {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "ability");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-ability", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source,
                       .sourceZone = std::move(sourceZone), .ability = ability, .costsPaid = true};
}

// Keys name selection slots: "target" for a single pick, "target1", "target2" and so on for
// several, plus special ones such as "replacement" or "deckPlacement". An empty list stands for a
// player who has chosen nothing.
GameAction answer(std::vector<std::pair<std::string, std::string>> selections, const std::string& player = "p1") {
  OrderedMap<std::string, std::string> map;
  // The map returned by set is assigned back on each pass, since that return value is what carries
  // the new entry.
  for (auto& [key, value] : selections) map = map.set(key, value);
  return detail::probeAction(player, map);
}

// The one amount fills both amount and selectionAmount, so zoneMove with 2 asks for two cards. No
// selection key is given, and the tests rely on the default slot name being "target", as in
// "__movedCardCount:target".
EffectDefinition zoneMove(EffectZoneMoveSource source, EffectZoneMoveDestination destination,
                          EffectSelectionMode mode = EffectSelectionMode::exact, std::int64_t amount = 1,
                          EffectTarget target = EffectTarget::none) {
  return EffectDefinition({.type = EffectType::zoneMoveEffect, .target = target, .amount = amount,
                           .selectionMode = mode, .selectionAmount = amount, .zoneMoveSource = source,
                           .zoneMoveDestination = destination});
}

// Unlike zoneMove, this sets just selectionAmount and leaves amount alone, so the argument is the
// number of cards that may be played, with fewer allowed because the mode is upTo.
EffectDefinition playFromHand(std::int64_t amount) {
  return EffectDefinition({.type = EffectType::playFromZoneEffect, .selectionMode = EffectSelectionMode::upTo,
                           .selectionAmount = amount, .playSource = EffectPlaySource::hand,
                           .playCardType = EffectPlayCardType::character,
                           .playAction = EffectPlayAction::playToField});
}

// Zone order is kept, so comparing the result with a list checks the positions of the cards as
// well as which cards are there.
std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

TEST(CardMoves, MissingSelectionTextsFollowSourceAndDestination) {
  using S = CardMoveSource;
  using D = CardMoveDestination;
  struct Case {
    S source;
    D destination;
    bool characterOnly;
    const char* text;
  };
  // Two pairs of rows differ in the characterOnly flag alone: hand to field, and trash to hand.
  // There the flag switches the wording between "Character" and "card". The field rows pass false
  // and still say "Character", so for that source the text does not depend on the flag.
  const std::vector<Case> cases{
      {S::field, D::trash, false, "Choose a Character to trash."},
      {S::field, D::bottomDeck, false, "Choose a Character to place at the bottom of the deck."},
      {S::field, D::hand, false, "Choose a Character to return to hand."},
      {S::hand, D::trash, false, "Choose a hand card to trash."},
      {S::hand, D::bottomDeck, false, "Choose a hand card to place at the bottom of the deck."},
      {S::hand, D::field, true, "Choose a Character to play."},
      {S::hand, D::field, false, "Choose a card to play."},
      {S::handOrTrash, D::lifeTop, false, "Choose a Character from hand or trash."},
      {S::trash, D::hand, true, "Choose a Character in trash."},
      {S::trash, D::hand, false, "Choose a card in trash."},
      {S::deck, D::field, false, "Choose a Character from deck."},
      {S::deck, D::hand, false, "Choose a deck card."},
      {S::life, D::hand, false, "Choose a Life card."},
      {S::pendingSource, D::field, false, "Choose the source card for this effect."},
  };
  for (const auto& c : cases) {
    const CardMoveDescriptor descriptor{.source = c.source, .destination = c.destination, .selectionKey = "target",
                                        .selectionMode = EffectSelectionMode::exact, .target = EffectTarget::none,
                                        .characterOnly = c.characterOnly};
    // The message is worked out from the descriptor alone, with no state passed in, so a row needs
    // no board.
    EXPECT_EQ(detail::cardMoveMissingSelectionMessage(descriptor), c.text);
  }
}

TEST(CardMoves, UpToMoveWithoutAnswerMovesNothingWhileExactAsksForTheCard) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  builder.hand("p1", plainCharacter("TC-2", "Kept"));
  const GameState state = builder.build();
  // Both modes run on the same board with the same empty answer, which leaves the mode as the sole
  // reason for the different outcome.
  for (const auto mode : {EffectSelectionMode::upTo, EffectSelectionMode::exact}) {
    const EffectDefinition effect = zoneMove(EffectZoneMoveSource::hand, EffectZoneMoveDestination::trash, mode);
    const EffectExecution run = detail::executeZoneMoveEffect(state, pendingWith(source, {effect}), effect, answer({}));
    // A refused move hands back the state it was given, so a caller can keep using the result's
    // state even when error is set.
    EXPECT_EQ(run.state, state);
    EXPECT_FALSE(run.pendingEffect);
    if (mode == EffectSelectionMode::upTo) {
      EXPECT_FALSE(run.error);
    } else {
      EXPECT_EQ(run.error, "Choose a hand card to trash.");
    }
  }
}

TEST(CardMoves, ListChoiceRefusesCardsTheMoveCannotTake) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  // An Event sits in the right zone but is the wrong kind of card, which lets the checks on card
  // kind be reached after the zone check has passed.
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-1", .name = "Order", .cost = 1}));
  const GameCard trashed = builder.trash("p1", plainCharacter("TC-3", "Fallen"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingWith(source, {});
  // The descriptor is taken by value, so play can be altered between calls and each call sees the
  // settings of that moment.
  const auto select = [&](CardMoveDescriptor descriptor, const std::string& id) {
    return detail::selectCardForMove(state, pending, descriptor, answer({{"target", id}}));
  };
  CardMoveDescriptor play{.source = CardMoveSource::hand, .destination = CardMoveDestination::field,
                          .selectionKey = "target", .selectionMode = EffectSelectionMode::exact,
                          .target = EffectTarget::none, .characterOnly = true};
  EXPECT_EQ(select(play, event.instanceId).error, "The chosen Character does not match this effect.");
  // With the Character restriction lifted the Event gets past the first check, but it is still
  // refused because the destination is the field. The message changes to show which rule stopped
  // it.
  play.characterOnly = false;
  EXPECT_EQ(select(play, event.instanceId).error, "The chosen card cannot be played by this effect.");
  // This card is a Character and exists in the state, but it lies in p1's trash. The choice is
  // looked up in the descriptor's source zone, not among all known cards.
  EXPECT_EQ(select(play, trashed.instanceId).error, "The chosen hand card is not available.");
  // Source and target disagree on purpose: the move takes from Life while the target is the
  // player's own hand. The chosen id is not in Life either, yet the error is about the target, so
  // that mismatch is reported ahead of an unavailable card.
  CardMoveDescriptor life{.source = CardMoveSource::life, .destination = CardMoveDestination::hand,
                          .selectionKey = "target", .selectionMode = EffectSelectionMode::exact,
                          .target = EffectTarget::ownHand};
  EXPECT_EQ(select(life, trashed.instanceId).error, "This effect does not target Life.");
  const CardMoveDescriptor fromTrash{.source = CardMoveSource::trash, .destination = CardMoveDestination::hand,
                                     .selectionKey = "target", .selectionMode = EffectSelectionMode::exact,
                                     .target = EffectTarget::none};
  const auto taken = select(fromTrash, trashed.instanceId);
  // A successful choice returns the whole card together with the player whose zone held it, and
  // the caller needs both to carry out the move.
  EXPECT_EQ(taken.card, trashed);
  EXPECT_EQ(taken.playerId, "p1");
}

TEST(CardMoves, FieldChoiceNamesWhatIsWrongWithTheCharacter) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard ours = builder.character("p1", plainCharacter("TC-2", "Ours")).card;
  // The last argument is the cost. At 6 it is one above the maxCost of 5 in the descriptor below,
  // so this Character has the right owner but fails the filter.
  const GameCard theirs = builder.character("p2", plainCharacter("TC-3", "Theirs", 6)).card;
  const GameState state = builder.build();
  const PendingEffect pending = pendingWith(source, {});
  CardMoveDescriptor bounce{.source = CardMoveSource::field, .destination = CardMoveDestination::hand,
                            .selectionKey = "target", .filter = EffectFilter{.maxCost = 5},
                            .selectionMode = EffectSelectionMode::exact, .target = EffectTarget::opponentCharacter};
  // The lambda captures bounce by reference, so a later change to its filter would also apply to
  // calls made through select.
  const auto select = [&](const std::string& id) {
    return detail::selectCardForMove(state, pending, bounce, answer({{"target", id}}));
  };
  // A leader is in play but does not count as a Character on the field. It gets the same answer as
  // an id that matches nothing.
  EXPECT_EQ(select(state.playerById("p2").leader.card.instanceId).error, "The chosen Character is not on the field.");
  EXPECT_EQ(select("nowhere").error, "The chosen Character is not on the field.");
  const auto ownCard = select(ours.instanceId);
  EXPECT_EQ(ownCard.error, "The chosen Character is not legal.");
  // Even a refused choice reports whose Character was found, here p1, because the card was located
  // before the target rule turned it down.
  EXPECT_EQ(ownCard.playerId, "p1");
  EXPECT_EQ(select(theirs.instanceId).error, "The chosen Character does not match this effect.");
  // p1's Characters fail the opponentCharacter target and p2's cost of 6 exceeds 5, which leaves
  // no candidates.
  EXPECT_TRUE(detail::cardMoveLegalSelections(state, pending, bounce, answer({})).empty());
  // With no legal Character the step asks nothing.
  EXPECT_FALSE(detail::selectCardForMove(state, pending, bounce, answer({})).error);

  // Dropping the cost limit turns the cost 6 Character into the one legal candidate. The same
  // empty answer that passed quietly before now produces a prompt, because an exact choice is
  // required as soon as something can be chosen.
  bounce.filter = EffectFilter{};
  const auto legal = detail::cardMoveLegalSelections(state, pending, bounce, answer({}));
  ASSERT_EQ(legal.size(), 1u);
  EXPECT_EQ(legal[0].card, theirs);
  EXPECT_EQ(legal[0].ownerPlayerId, "p2");
  EXPECT_EQ(detail::selectCardForMove(state, pending, bounce, answer({})).error, "Choose a Character to return to hand.");
  const EffectExecution moved = detail::executeCardMoveEffect(state, pending, bounce, answer({{"target", theirs.instanceId}}));
  ASSERT_FALSE(moved.error);
  // The Character returns to p2's hand, the hand of its owner, although p1 resolves the effect.
  EXPECT_EQ(moved.state.playerById("p2").hand.back().instanceId, theirs.instanceId);
  EXPECT_TRUE(moved.state.playerById("p2").characters.empty());
}

TEST(CardMoves, AnAutomaticTopLifeTrashNeedsNoAnswer) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  // Life cards are added from the top down, so the first one added is the one a top Life move must
  // take.
  const GameCard top = builder.life("p2", plainCharacter("TL-1", "Top"));
  builder.life("p2", plainCharacter("TL-2", "Under"));
  const GameState state = builder.build();
  const EffectDefinition effect({.type = EffectType::zoneMoveEffect, .target = EffectTarget::opponentLife,
                                 .amount = 1, .lifeSelection = LifeSelection::top,
                                 .zoneMoveSource = EffectZoneMoveSource::life,
                                 .zoneMoveDestination = EffectZoneMoveDestination::trash});
  // Despite its name, this call moves nothing. It translates the effect definition into the
  // descriptor that the execute function works from.
  const CardMoveDescriptor descriptor = detail::zoneMoveEffect(effect);
  ASSERT_TRUE(detail::cardMoveIsAutomaticTopLifeTrash(descriptor));
  // The answer is empty because the top card is fixed by the rule, leaving the player nothing to
  // pick.
  const EffectExecution run = detail::executeCardMoveEffect(state, pendingWith(source, {effect}), descriptor, answer({}));
  ASSERT_FALSE(run.error);
  EXPECT_EQ(run.state.playerById("p2").trash.back(), top);
  EXPECT_EQ(run.state.playerById("p2").life.size(), 1u);

  // Second board with no Life on either side. The automatic move must then finish without an error
  // and leave the state equal to the input. The descriptor can be reused because it was derived
  // from the effect and not from a board.
  TestStateBuilder noLife;
  const GameCard lone = noLife.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameState empty = noLife.build();
  const EffectExecution nothing = detail::executeCardMoveEffect(empty, pendingWith(lone, {effect}), descriptor, answer({}));
  EXPECT_FALSE(nothing.error);
  EXPECT_EQ(nothing.state, empty);
}

TEST(CardMoves, TopOrBottomNeedsAPlacementAndTopPutsTheFirstPickOnTop) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard first = builder.hand("p1", plainCharacter("TC-2", "First"));
  const GameCard second = builder.hand("p1", plainCharacter("TC-3", "Second"));
  // A card already in the deck is needed to tell top from bottom: in an empty deck both placements
  // would give the same result.
  const GameCard deckCard = builder.deck("p1", plainCharacter("TC-4", "Deck"));
  const GameState state = builder.build();
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::hand, EffectZoneMoveDestination::topOrBottomDeck,
                                           EffectSelectionMode::exact, 2);
  const PendingEffect pending = pendingWith(source, {effect});
  const auto picks = std::vector<std::pair<std::string, std::string>>{{"target1", first.instanceId},
                                                                      {"target2", second.instanceId}};

  // Both picks are valid, but without a "deckPlacement" answer the whole move is refused and
  // neither card leaves the hand.
  const EffectExecution unplaced = detail::executeZoneMoveEffect(state, pending, effect, answer(picks));
  EXPECT_EQ(unplaced.error, "Choose top or bottom deck placement.");
  EXPECT_EQ(unplaced.state, state);

  auto withTop = picks;
  withTop.emplace_back("deckPlacement", "top");
  const EffectExecution top = detail::executeZoneMoveEffect(state, pending, effect, answer(withTop));
  ASSERT_FALSE(top.error);
  // The order must be first, second, then the old deck card. Putting the picks on top one after
  // another in pick order would give second, first, so the engine has to place them as a group or
  // in reverse.
  EXPECT_EQ(ids(top.state.playerById("p1").deck),
            (std::vector<std::string>{first.instanceId, second.instanceId, deckCard.instanceId}));
  ASSERT_TRUE(top.pendingEffect);
  // Progress counts cards moved, not steps answered, so one call that moves two cards sets it to
  // 2. The stored count uses the base key "target", not the numbered slots.
  EXPECT_EQ(top.pendingEffect->resolutionProgress, 2);
  EXPECT_EQ(detail::storedCount(*top.pendingEffect, "__movedCardCount:target"), 2);
}

TEST(CardMoves, TwoPlaysIntoAFullAreaPauseOncePerCardForTheReplacement) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  // The source takes one place and the loop adds four more, which fills the area with five
  // Characters. The source stays at index 0, so board[1] and board[2] are other cards that can be
  // replaced.
  std::vector<GameCard> board{source};
  for (int i = 0; i < 4; ++i) board.push_back(builder.character("p1", plainCharacter("TC-5", "Board")).card);
  const GameCard a = builder.hand("p1", plainCharacter("TC-2", "Alpha"));
  const GameCard b = builder.hand("p1", plainCharacter("TC-3", "Beta"));
  const GameState state = builder.build();
  const EffectDefinition effect = playFromHand(2);
  const CardMoveDescriptor descriptor = detail::playFromZoneMove(effect);

  // Both picks are accepted, but with no free place the effect pauses before the first play:
  // progress stays 0 and the field still holds five.
  const EffectExecution first = detail::executeCardMoveEffect(
      state, pendingWith(source, {effect}), descriptor, answer({{"target1", a.instanceId}, {"target2", b.instanceId}}));
  ASSERT_FALSE(first.error);
  ASSERT_TRUE(first.pendingEffect);
  EXPECT_EQ(first.pendingEffect->resolutionProgress, 0);
  EXPECT_EQ(first.state.playerById("p1").characters.size(), 5u);

  // The answer holds just the replacement. The two picks from the first call have to come from the
  // pending effect, so passing the original one here would lose them. One Character leaves and one
  // enters, the hand drops from 2 to 1, and the effect pauses again for the second card.
  const EffectExecution second = detail::executeCardMoveEffect(first.state, *first.pendingEffect, descriptor,
                                                               answer({{"replacement", board[1].instanceId}}));
  ASSERT_FALSE(second.error);
  ASSERT_TRUE(second.pendingEffect);
  EXPECT_EQ(second.pendingEffect->resolutionProgress, 1);
  EXPECT_EQ(second.state.playerById("p1").hand.size(), 1u);

  // The second replacement finishes the effect: progress reaches 2, the hand is empty and the
  // field is back at five after two swaps.
  const EffectExecution third = detail::executeCardMoveEffect(second.state, *second.pendingEffect, descriptor,
                                                              answer({{"replacement", board[2].instanceId}}));
  ASSERT_FALSE(third.error);
  EXPECT_EQ(third.pendingEffect->resolutionProgress, 2);
  EXPECT_TRUE(third.state.playerById("p1").hand.empty());
  EXPECT_EQ(third.state.playerById("p1").characters.size(), 5u);
  EXPECT_EQ(detail::storedCount(*third.pendingEffect, "__movedCardCount:target"), 2);
}

TEST(CardMoves, TrashToBottomOfDeckGoesToTheCardOwnersDeck) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard theirs = builder.trash("p2", plainCharacter("TC-2", "Theirs"));
  // This card makes the check on back() meaningful, since the moved card has to end up below it.
  builder.deck("p2", plainCharacter("TC-3", "Deck"));
  const GameState state = builder.build();
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::bottomDeck,
                                           EffectSelectionMode::exact, 1, EffectTarget::opponentTrash);
  const EffectExecution run =
      detail::executeZoneMoveEffect(state, pendingWith(source, {effect}), effect, answer({{"target", theirs.instanceId}}));
  ASSERT_FALSE(run.error);
  EXPECT_EQ(run.state.playerById("p2").deck.back(), theirs);
  EXPECT_TRUE(run.state.playerById("p2").trash.empty());
  // p1 resolves the effect, so this guards against the card going to the resolver's deck instead
  // of the owner's.
  EXPECT_TRUE(run.state.playerById("p1").deck.empty());
}

TEST(CardMoves, OnlyADeckToHandMoveLogsTheRevealedCard) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard top = builder.deck("p1", plainCharacter("TC-2", "Lookout"));
  const GameCard trashed = builder.trash("p1", plainCharacter("TC-3", "Fallen"));
  const GameState state = builder.build();
  const EffectDefinition fromDeck = zoneMove(EffectZoneMoveSource::deckTop, EffectZoneMoveDestination::hand);
  const EffectExecution drawn = detail::executeZoneMoveEffect(state, pendingWith(source, {fromDeck}), fromDeck,
                                                              answer({{"target", top.instanceId}}));
  ASSERT_FALSE(drawn.error);
  EXPECT_EQ(drawn.state.playerById("p1").hand.back(), top);
  // The log names the card because the other player could not otherwise know what left the deck.
  // The trash case below compares the whole log with the one before the move, so any added entry
  // would fail it.
  EXPECT_EQ(drawn.state.eventLog.back(), "Player p1 revealed Lookout from deck.");

  const EffectDefinition fromTrash = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand);
  const EffectExecution returned = detail::executeZoneMoveEffect(state, pendingWith(source, {fromTrash}), fromTrash,
                                                                 answer({{"target", trashed.instanceId}}));
  ASSERT_FALSE(returned.error);
  EXPECT_EQ(returned.state.eventLog, state.eventLog);
}

TEST(CardMoves, MultiCardMoveChecksCountsRepeatsAndNames) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard a = builder.hand("p1", plainCharacter("TC-2", "Corvin"));
  // The spaces and the lower case are deliberate: names are compared with outer blanks and letter
  // case ignored, so this one counts as the same name as "Corvin".
  const GameCard b = builder.hand("p1", plainCharacter("TC-3", "  corvin "));
  const GameCard c = builder.hand("p1", plainCharacter("TC-4", "Lissa"));
  const GameState state = builder.build();
  EffectDefinition effect = zoneMove(EffectZoneMoveSource::hand, EffectZoneMoveDestination::trash,
                                     EffectSelectionMode::exact, 2);
  // Every run starts again from the same state and a new pending effect, so an earlier refusal or
  // move has no influence on the next call.
  const auto run = [&](const EffectDefinition& e, std::vector<std::pair<std::string, std::string>> picks) {
    return detail::executeZoneMoveEffect(state, pendingWith(source, {e}), e, answer(std::move(picks)));
  };
  EXPECT_EQ(run(effect, {{"target1", a.instanceId}}).error, "Choose exactly 2 cards.");
  // Picking one physical card twice is refused even while distinctCardNames is off. The count is
  // satisfied here, so the repeat is what triggers the error.
  EXPECT_EQ(run(effect, {{"target1", a.instanceId}, {"target2", a.instanceId}}).error, "Choose distinct cards.");
  effect.distinctCardNames = true;
  EXPECT_EQ(run(effect, {{"target1", a.instanceId}, {"target2", b.instanceId}}).error,
            "Choose cards with different names.");
  // "Corvin" and "Lissa" differ, so the same effect now succeeds, and just the card that was not
  // picked remains in hand.
  const auto moved = run(effect, {{"target1", a.instanceId}, {"target2", c.instanceId}});
  ASSERT_FALSE(moved.error);
  EXPECT_EQ(ids(moved.state.playerById("p1").hand), (std::vector<std::string>{b.instanceId}));
}

// A cost showed two copies of a card from p1's hand; trashing the third, unshown copy from
// "hand or trash" looks the same to the other players as trashing a shown one, so one shown
// copy counts as used up, whether it is the only pick or one of several.
TEST(CardMoves, AHandOrTrashMoveOfAnUnshownCopyCountsAsUsingUpAShownOne) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard first = builder.hand("p1", plainCharacter("TC-7", "Twin"));
  const GameCard second = builder.hand("p1", plainCharacter("TC-7", "Twin"));
  const GameCard third = builder.hand("p1", plainCharacter("TC-7", "Twin"));
  // One card is already in the trash, so the expected sizes below are 1 + 1 = 2 for the first case
  // and 1 + 2 = 3 for the second.
  builder.trash("p1", plainCharacter("TC-8", "Fallen"));
  const GameState state = builder.build();
  struct Case {
    std::int64_t amount;
    std::vector<std::pair<std::string, std::string>> picks;
  };
  // The slot keys follow the amount: "target" for one card, numbered keys for two. The second case
  // mixes the unshown copy with a shown one.
  const Case cases[] = {{1, {{"target", third.instanceId}}},
                        {2, {{"target1", third.instanceId}, {"target2", first.instanceId}}}};
  for (const Case& c : cases) {
    const EffectDefinition effect = zoneMove(EffectZoneMoveSource::handOrTrash, EffectZoneMoveDestination::trash,
                                             EffectSelectionMode::exact, c.amount);
    PendingEffect pending = pendingWith(source, {effect});
    // The record lists the instance ids of the shown copies, joined by a double comma. The third
    // copy is left out, which is what makes it the unshown one.
    pending.storedSelectedTargets =
        detail::StoredSelections{{"__revealedHandCost:0", first.instanceId + ",," + second.instanceId}};
    const EffectExecution run = detail::executeZoneMoveEffect(state, pending, effect, answer(c.picks));
    ASSERT_FALSE(run.error) << c.amount;
    EXPECT_EQ(run.state.playerById("p1").trash.size(), 1u + static_cast<std::size_t>(c.amount)) << c.amount;
    ASSERT_TRUE(run.pendingEffect) << c.amount;
    // The count is looked up by card id, which the three copies share, because other players
    // cannot tell the copies apart. It is expected to be 1 in both cases, also when two copies are
    // trashed.
    EXPECT_EQ(detail::revealedHandCostPublicConsumptionCount(*run.pendingEffect, "TC-7"), 1) << c.amount;
  }
}

TEST(ProgressiveMoves, PicksAreLockedAndCandidatesFixedAtTheFirstPick) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  const GameCard a = builder.trash("p1", plainCharacter("TC-2", "A"));
  const GameCard b = builder.trash("p1", plainCharacter("TC-3", "B"));
  const GameState state = builder.build();
  // Up to three picks are allowed while the trash holds just two cards, so the effect must end by
  // running out of candidates before it reaches its limit.
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand,
                                           EffectSelectionMode::upTo, 3);
  ASSERT_TRUE(detail::progressiveUpToZoneCardMoveEffect(effect));
  const PendingEffect pending = pendingWith(source, {effect});

  const EffectExecution first = detail::executeZoneMoveEffect(state, pending, effect, answer({{"target1", a.instanceId}}));
  ASSERT_FALSE(first.error);
  ASSERT_TRUE(first.pendingEffect);
  // The list is stored with the first pick and still contains that picked card, in trash order.
  // Later picks are measured against this fixed list, so cards that reach the trash afterwards do
  // not become candidates.
  EXPECT_EQ(*first.pendingEffect->storedSelectedTargets.find("__progressiveZoneCandidates:target"),
            a.instanceId + "," + b.instanceId);
  EXPECT_EQ(first.pendingEffect->resolutionProgress, 1);
  EXPECT_TRUE(detail::progressiveUpToZoneCardMoveCanContinue(first.state, *first.pendingEffect, effect));

  // The first slot is switched from a to b. The answer also repeats b in both slots, but the error
  // is about the locked pick, so that check comes before the one for distinct cards.
  const EffectExecution changed = detail::executeZoneMoveEffect(
      first.state, *first.pendingEffect, effect, answer({{"target1", b.instanceId}, {"target2", b.instanceId}}));
  EXPECT_EQ(changed.error, "Previous selections cannot be changed.");

  // Sending "target2" alone is enough, as the first pick is already held in the pending effect.
  const EffectExecution second =
      detail::executeZoneMoveEffect(first.state, *first.pendingEffect, effect, answer({{"target2", b.instanceId}}));
  ASSERT_FALSE(second.error);
  EXPECT_EQ(second.state.playerById("p1").hand.size(), 2u);
  // Two of three picks are used, but both stored candidates have gone to the hand, so the effect
  // must not ask again.
  EXPECT_FALSE(detail::progressiveUpToZoneCardMoveCanContinue(second.state, *second.pendingEffect, effect));
}

TEST(ProgressiveMoves, OnlyNumberedKeysWithinTheAmountOrAReplacementAdvance) {
  const EffectDefinition effect = zoneMove(EffectZoneMoveSource::trash, EffectZoneMoveDestination::hand,
                                           EffectSelectionMode::upTo, 3);
  // With an amount of 3 the valid slots run from 1 to 3, so "target0" and "target4" fall just
  // outside. A bare "target" does not advance this kind of move, while "replacement" does, because
  // it answers a pause within it. The value "x" is no real card, which shows that the decision
  // rests on the key alone.
  const std::vector<std::pair<std::string, bool>> cases{
      {"target1", true}, {"target3", true}, {"target4", false}, {"target0", false},
      {"target", false}, {"replacement", true}, {"other1", false}};
  for (const auto& [key, advances] : cases) {
    EXPECT_EQ(detail::progressiveUpToZoneCardMoveAdvancedThisAction(effect, answer({{key, "x"}})), advances) << key;
  }
}

TEST(PlayFromZone, OnlyThePendingSourcePlayGoesWithoutPrintedRush) {
  for (const auto source : {EffectPlaySource::hand, EffectPlaySource::trash, EffectPlaySource::deck,
                            EffectPlaySource::handOrTrash, EffectPlaySource::pendingSource}) {
    const EffectDefinition effect({.type = EffectType::playFromZoneEffect, .amount = 2, .playSource = source,
                                   .playAction = EffectPlayAction::playToField});
    const CardMoveDescriptor descriptor = detail::playFromZoneMove(effect);
    // Four of the five sources set the flag; playing the effect's own source card is the
    // exception.
    EXPECT_EQ(descriptor.grantsPrintedRush, source != EffectPlaySource::pendingSource);
    EXPECT_TRUE(descriptor.triggersOnPlay);
    // The amount of 2 serves as a limit on deck cards for the deck source. For the others it must
    // come out as 0 even though the effect carries the same amount.
    EXPECT_EQ(descriptor.deckLimit, source == EffectPlaySource::deck ? 2 : 0);
  }
}

// The effect has no default value here, so it must be supplied when the struct is created. The
// state and cards start out empty and are filled in afterwards. The cards are kept so that tests
// can use their ids in answers and compare them with the result.
struct PairBoard {
  EffectDefinition effect;
  GameState state{};
  GameCard source{}, cheap{}, dear{};
};

// The effect has two slots. The main one, "cost5", takes its limit of 5 from the filter, and the
// second takes its limit from amount. With the default of 3, the cost 2 card fits both slots and
// the cost 5 card fits the main one alone.
PairBoard pairBoard(std::int64_t amount = 3) {
  TestStateBuilder builder;
  PairBoard board{.effect = EffectDefinition({.type = EffectType::playCharacterPairFromTrash, .amount = amount,
                                              .filter = EffectFilter{.maxCost = 5}, .selectionKey = "cost5"})};
  board.source = builder.character("p1", plainCharacter("TC-1", "Source")).card;
  board.cheap = builder.trash("p1", plainCharacter("TC-2", "Cheap", 2));
  board.dear = builder.trash("p1", plainCharacter("TC-3", "Dear", 5));
  // The state is built last so that it contains the source and both trash cards added above.
  board.state = builder.build();
  return board;
}

TEST(TrashPair, SecondarySlotDefaultsToCost2WithTheAmountAsMaximumCost) {
  const PairBoard board = pairBoard();
  EXPECT_EQ(detail::trashPairSelectionKeys(board.effect), (std::vector<std::string>{"cost5", "cost2"}));
  EXPECT_EQ(detail::trashPairSecondaryFilter(board.effect).maxCost, 3);
  // For a single card the second slot is listed before the main one, the reverse of the order of
  // the effect's own keys. The cheap card qualifies for both, since 2 is within 3 and within 5,
  // while the dear card fails the limit of 3.
  EXPECT_EQ(detail::trashPairSelectionKeysForCard(board.state, board.cheap, board.effect),
            (std::vector<std::string>{"cost2", "cost5"}));
  EXPECT_EQ(detail::trashPairSelectionKeysForCard(board.state, board.dear, board.effect),
            (std::vector<std::string>{"cost5"}));
  // An amount of 0 does not mean a maximum cost of 0. The second slot then falls back to the limit
  // in the effect's filter, which is 5.
  const PairBoard unlimited = pairBoard(0);
  EXPECT_EQ(detail::trashPairSecondaryFilter(unlimited.effect).maxCost, 5);
}

TEST(TrashPair, OnePickIsPlayedActiveAndTwoWaitForTheActiveCard) {
  const PairBoard board = pairBoard();
  const PendingEffect pending = pendingWith(board.source, {board.effect});
  // Filling just the second slot is allowed. With one card there is no question of which is
  // active, so it is played at once, at index 1 behind the source, and is not rested.
  const EffectExecution single = detail::playCharacterPairFromTrashEffect(
      board.state, pending, board.effect, answer({{"cost2", board.cheap.instanceId}}));
  ASSERT_FALSE(single.error);
  ASSERT_EQ(single.state.playerById("p1").characters.size(), 2u);
  EXPECT_FALSE(single.state.playerById("p1").characters[1].rested);

  const auto both = answer({{"cost5", board.dear.instanceId}, {"cost2", board.cheap.instanceId}});
  const EffectExecution waiting = detail::playCharacterPairFromTrashEffect(board.state, pending, board.effect, both);
  ASSERT_FALSE(waiting.error);
  ASSERT_TRUE(waiting.pendingEffect);
  // With two picks nothing is played yet. They are stored in the pending effect until the player
  // says which card is to be active.
  EXPECT_EQ(waiting.state, board.state);
  EXPECT_EQ(detail::storedTrashPairSelectionIds(*waiting.pendingEffect, board.effect).size(), 2u);

  EXPECT_EQ(detail::playCharacterPairFromTrashEffect(board.state, *waiting.pendingEffect, board.effect,
                                                      answer({{"__activePairCard", "elsewhere"}}))
                .error,
            "Choose one of the selected cards.");
  // The original state can be passed again because the waiting step did not change it. The pending
  // effect must be the one returned by that step, since the picks are stored there and this answer
  // names just the active card.
  const EffectExecution played = detail::playCharacterPairFromTrashEffect(
      board.state, *waiting.pendingEffect, board.effect, answer({{"__activePairCard", board.cheap.instanceId}}));
  ASSERT_FALSE(played.error);
  const auto& characters = played.state.playerById("p1").characters;
  ASSERT_EQ(characters.size(), 3u);
  // The card chosen as active stands first after the source and is not rested, and its partner
  // follows rested. Progress then counts both plays.
  EXPECT_EQ(characters[1].card, board.cheap);
  EXPECT_FALSE(characters[1].rested);
  EXPECT_EQ(characters[2].card, board.dear);
  EXPECT_TRUE(characters[2].rested);
  EXPECT_EQ(played.pendingEffect->resolutionProgress, 2);
}

TEST(TrashPair, RefusesRepeatsAndCardsThatMissTheirSlot) {
  const PairBoard board = pairBoard();
  const PendingEffect pending = pendingWith(board.source, {board.effect});
  const auto run = [&](std::vector<std::pair<std::string, std::string>> picks) {
    return detail::playCharacterPairFromTrashEffect(board.state, pending, board.effect, answer(std::move(picks)));
  };
  // The cheap card would fit either slot by cost, so using it twice is the one thing wrong with
  // this answer.
  EXPECT_EQ(run({{"cost5", board.cheap.instanceId}, {"cost2", board.cheap.instanceId}}).error,
            "Choose distinct cards.");
  EXPECT_EQ(run({{"cost2", board.dear.instanceId}}).error, "The chosen Character does not match this effect.");
  // The source card is a Character on the field, not in the trash, so it is refused for its zone.
  EXPECT_EQ(run({{"cost5", board.source.instanceId}}).error, "The chosen card is not available from that zone.");
  // An empty answer plays nothing and leaves the state as it was.
  EXPECT_EQ(run({}).state, board.state);
}

}  // namespace engine_effect_card_moves_test
}  // namespace zelk::engine
