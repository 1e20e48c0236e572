/*
 * Checks how the log condenses the outcome of one effect into a few lines. Events become drafts,
 * the difference between two states becomes further drafts, and the summary step merges both with
 * the pending effect and the player's answers. Its result holds lines, details and the set of
 * event drafts it has already told. Further tests cover the draft for a played card whose effect
 * still waits, and the choice of the pending effect an action belongs to.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_log_summary_test {

using detail::drawAmountsByPlayerFromEvents;
using detail::eventGameLogDrafts;
using detail::GameLogDraft;
using detail::GameLogDrafts;
using detail::logLineText;
using detail::logMessageFromSegments;
using detail::logPendingForAction;
using detail::makeDraft;
using detail::playCardPendingGameLogDraft;
using detail::resolveEffectLogSummary;
using detail::ResolveEffectLogSummary;
using detail::stateDiffGameLogDrafts;
using testing::plainCharacter;
using testing::TestStateBuilder;

GameState replaced(const GameState& state, const GamePlayer& player) {
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

// A line with children becomes a single string with line breaks, so tests that want the sub-lines
// one by one pass the children instead.
std::vector<std::string> texts(const ImmutableList<GameLogLine>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(logLineText(line));
  return result;
}

// The acting player is p1 throughout, and no card is named on the action. The default empty map
// stands for an effect resolved without answers.
GameAction resolveAction(OrderedMap<std::string, std::string> targets = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedTargets = std::move(targets)};
}

// Runs the summary the way the gathering does: event drafts and state diffs of the two states.
std::optional<ResolveEffectLogSummary> summarize(const GameState& before, const GameState& after,
                                                 const GameAction& action, const PendingEffect* pending,
                                                 const ImmutableList<GameEvent>& events = {}) {
  const auto eventDrafts = eventGameLogDrafts(before, after, events);
  // The same events are used twice: above as drafts of their own, here as draw amounts per player
  // for the state comparison.
  const auto diffs = stateDiffGameLogDrafts(before, after, action, drawAmountsByPlayerFromEvents(events));
  return resolveEffectLogSummary(before, after, action, pending, eventDrafts, diffs, action.playerId);
}

// Everything one look effect needs for a summary. The tests pass the address of pending, so the
// fixture has to outlive that call. The looked cards are kept in deck order, so looked[0] is the
// top card.
struct LookFixture {
  GameState before;
  GameState after;
  PendingEffect pending;
  std::vector<GameCard> looked;
};

// p1 looks at the top `lookCount` cards, takes the first `taken` of them into the hand and
// puts the rest on the bottom of the deck.
LookFixture lookAndTake(int lookCount, int taken, bool reveal) {
  TestStateBuilder builder;
  std::vector<GameCard> deck;
  // The bound is inclusive, so one card more than lookCount is made. With lookCount 5 the deck is
  // TC-0 to TC-5, and TC-5 is the one not looked at.
  for (int i = 0; i <= lookCount; ++i) {
    deck.push_back(builder.deck("p1", plainCharacter("TC-" + std::to_string(i), "Card" + std::to_string(i))));
  }
  const GameState before = builder.build();
  const std::vector<GameCard> looked(deck.begin(), deck.begin() + lookCount);
  // Needs taken to be between 0 and lookCount, since the iterators would otherwise leave the
  // looked cards.
  std::vector<GameCard> hand(looked.begin(), looked.begin() + taken);
  // The card not looked at comes first because it is now on top, and the cards not taken follow
  // it. For lookCount 5 and taken 1 the new deck is TC-5, TC-1, TC-2, TC-3, TC-4.
  std::vector<GameCard> rest{deck.back()};
  rest.insert(rest.end(), looked.begin() + taken, looked.end());
  const GameState after = replaced(before, before.playerById("p1").copyWith(
                                               {.deck = ImmutableList<GameCard>(rest), .hand = ImmutableList<GameCard>(hand)}));
  // The reveal flag is what the tests vary: it decides whether the picked card may be named or
  // only counted.
  const EffectDefinition look({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = lookCount,
                               .selectionKey = "pick", .revealSelectedLookedCards = reveal,
                               .selectedDestination = EffectCardDestination::hand,
                               .remainingDestination = EffectCardDestination::bottomDeck, .selectionAmount = taken});
  // The effect carries the looked cards itself, in deck order, because the after state no longer
  // shows them as a group.
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = before.playerById("p1").leader.card, .sourceZone = "leader",
                              .ability = AbilityDefinition{.key = "look", .window = AbilityWindow::onPlay,
                                                           .effects = {look}},
                              .revealedCards = ImmutableList<GameCard>(looked)};
  return LookFixture{before, after, pending, looked};
}

// One head line carries the whole effect, with the pick and the rest as its children. Five cards
// looked at less one taken leaves four for the bottom.
TEST(ResolveEffectSummary, LookAtFivePublicPickToHandRestToBottom) {
  const auto f = lookAndTake(5, 1, true);
  const auto summary = summarize(f.before, f.after, resolveAction({{"pick", f.looked[0].instanceId}}), &f.pending);
  ASSERT_TRUE(summary);
  ASSERT_EQ(summary->lines.size(), 1u);
  EXPECT_EQ(logLineText(summary->lines[0]), "Look at 5 cards from top deck\nReveal and add Card0 TC-0 to hand\nBottom 4 card(s)");
  // The words before the name form the first segment, so the card is at index 1. It must be a card
  // segment with its instance id, not plain text.
  const GameLogSegment& named = summary->lines[0].children[0].segments[1];
  EXPECT_EQ(named.type, GameLogSegmentType::card);
  EXPECT_EQ(named.cardInstanceId, f.looked[0].instanceId);
}

// The same move as in the public case, but without the reveal flag the name must not appear, only
// a number.
TEST(ResolveEffectSummary, PrivatePicksAreToldAsACount) {
  auto f = lookAndTake(5, 1, false);
  auto summary = summarize(f.before, f.after, resolveAction({{"pick", f.looked[0].instanceId}}), &f.pending);
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines[0].children), (std::vector<std::string>{"Add 1 card to hand", "Bottom 4 card(s)"}));

  // Two picks arrive under numbered keys, pick1 and pick2, where a single pick uses the bare key.
  // The count moves to the plural, and 5 - 2 = 3 cards go to the bottom.
  f = lookAndTake(5, 2, false);
  summary = summarize(f.before, f.after,
                      resolveAction({{"pick1", f.looked[0].instanceId}, {"pick2", f.looked[1].instanceId}}), &f.pending);
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines[0].children), (std::vector<std::string>{"Add 2 cards to hand", "Bottom 3 card(s)"}));
}

// Taking nothing leaves out the line about the hand altogether. The plural in the head line is
// fixed wording and does not follow the count.
TEST(ResolveEffectSummary, LookingAtOneCardStillSaysCards) {
  const auto f = lookAndTake(1, 0, true);
  const auto summary = summarize(f.before, f.after, resolveAction(), &f.pending);
  ASSERT_TRUE(summary);
  EXPECT_EQ(logLineText(summary->lines[0]), "Look at 1 cards from top deck\nBottom 1 card(s)");
}

TEST(ResolveEffectSummary, RemainingDiffsArePairedOrToldByThemselves) {
  // This one state is used as both before and after, so no move can be read from it and the lines
  // come from the handmade diffs alone.
  const GameState state = TestStateBuilder().build();
  const auto draft = [](std::string player, GameLogEntryType type, std::string message, std::int64_t amount) {
    return makeDraft({.type = type, .message = std::move(message), .playerId = std::move(player), .amount = amount});
  };
  using T = GameLogEntryType;
  struct Case {
    GameLogDrafts diffs;
    std::vector<std::string> lines;
  };
  // Two diffs become one line only if they fit together. One card out of the hand and one into the
  // trash give "Trash 1 from hand", but 2 against 1 stay separate. DON!! leaving the cost area
  // pairs with DON!! entering the deck only for the same player. A removal from the trash is
  // dropped beside a move into the deck, and in the last case the phase entry and the blank
  // message vanish.
  const std::vector<Case> cases{
      {{draft("p1", T::cardMove, "Remove 1 card(s) from hand.", 1), draft("p1", T::cardMove, "Trash 1 card(s).", 1)},
       {"Trash 1 from hand"}},
      {{draft("p1", T::cardMove, "Remove 2 card(s) from hand.", 2), draft("p1", T::cardMove, "Trash 1 card(s).", 1)},
       {"Remove 2 from hand", "Trash 1"}},
      {{draft("p1", T::don, "Remove 2 DON!! from cost area.", 2), draft("p1", T::don, "Put 2 DON!! into DON deck.", 2)},
       {"Return 2 DON!! to DON deck"}},
      {{draft("p1", T::don, "Remove 2 DON!! from cost area.", 2), draft("p2", T::don, "Put 2 DON!! into DON deck.", 2)},
       {"Remove 2 DON!! from cost area", "Put 2 DON!! into DON deck"}},
      {{draft("p1", T::cardMove, "Put 3 card(s) into deck.", 3), draft("p1", T::cardMove, "Remove 1 card(s) from trash.", 1)},
       {"Bottom 3 card(s)"}},
      {{draft("p1", T::life, "Take 1 Life.", 1), draft("p1", T::don, "Set 1 DON!! active.", 1),
        draft("p1", T::phase, "Refresh", 0), draft("p1", T::cardMove, "  ", 0)},
       {"Take 1 Life", "Set 1 DON!! active"}},
  };
  for (const auto& [diffs, lines] : cases) {
    const auto summary = resolveEffectLogSummary(state, state, resolveAction(), nullptr, {}, diffs, "p1");
    // The first expected line names the failing case, so each case needs at least one line.
    ASSERT_TRUE(summary) << lines.front();
    EXPECT_EQ(texts(summary->lines), lines);
  }
  // A phase change alone leaves nothing to tell, and the result is then empty rather than a
  // summary without lines.
  EXPECT_FALSE(resolveEffectLogSummary(state, state, resolveAction(), nullptr, {},
                                       {draft("p1", T::phase, "Refresh", 0)}, "p1"));
}

// Both players draw while p1 resolves the effect. Only p1's draw belongs in the summary, and p2's
// character going to the trash becomes a knock-out line.
TEST(ResolveEffectSummary, ADrawAndAKnockOutAndOnlyTheResolversDrawIsFoldedIn) {
  TestStateBuilder builder;
  const GameCard drawn = builder.deck("p1", plainCharacter("TC-1", "Drawn"));
  const GameCard theirs = builder.deck("p2", plainCharacter("TC-3", "Theirs"));
  const GameCard victim = builder.character("p2", plainCharacter("TC-2", "Victim")).card;
  const GameState before = builder.build();
  GameState after = replaced(before, before.playerById("p1").copyWith({.deck = ImmutableList<GameCard>{},
                                                                       .hand = ImmutableList<GameCard>{drawn}}));
  // Builds on the state that already holds p1's draw, so that the after state contains both
  // players' changes.
  after = replaced(after, after.playerById("p2").copyWith({.deck = ImmutableList<GameCard>{},
                                                           .hand = ImmutableList<GameCard>{theirs},
                                                           .trash = ImmutableList<GameCard>{victim},
                                                           .characters = ImmutableList<BoardCard>{}}));
  const ImmutableList<GameEvent> events{
      GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 1},
      GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p2", .amount = 1}};
  // The steps are run here one by one instead of through summarize, because the checks below
  // compare the addresses of these very drafts.
  const auto eventDrafts = eventGameLogDrafts(before, after, events);
  const auto diffs = stateDiffGameLogDrafts(before, after, resolveAction(), drawAmountsByPlayerFromEvents(events));
  const auto summary = resolveEffectLogSummary(before, after, resolveAction(), nullptr, eventDrafts, diffs, "p1");
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines), (std::vector<std::string>{"Draw 1", "K.O. Victim TC-2"}));
  // The visible line says only "Draw 1". Which card it was goes into a separate detail whose key
  // marks it as private.
  EXPECT_EQ(*summary->details.find("_privateDrawnPublicIds"), "TC-1");
  // A covered draft has been told by the summary. The draw of p2 is not in the set, so it is still
  // left to be told by its own draft.
  EXPECT_TRUE(summary->coveredEventDrafts.contains(eventDrafts[0].get()));
  EXPECT_FALSE(summary->coveredEventDrafts.contains(eventDrafts[1].get()));
}

// Two cards reach the trash, but only one left the hand, so the amounts 1 and 2 do not pair. The
// trash line also stays beside the knock-out, unlike in the test before, where the victim was the
// only trashed card and no such line appeared.
TEST(ResolveEffectSummary, AKnockOutBesideAHandTrashIsNotCovered) {
  TestStateBuilder builder;
  const GameCard discarded = builder.hand("p2", plainCharacter("TC-1", "Discarded"));
  const GameCard victim = builder.character("p2", plainCharacter("TC-2", "Victim")).card;
  const GameState before = builder.build();
  const GameState after = replaced(before, before.playerById("p2").copyWith(
                                               {.hand = ImmutableList<GameCard>{},
                                                .trash = ImmutableList<GameCard>{discarded, victim},
                                                .characters = ImmutableList<BoardCard>{}}));
  const auto summary = summarize(before, after, resolveAction(), nullptr);
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines), (std::vector<std::string>{"Remove 1 from hand", "Trash 2", "K.O. Victim TC-2"}));
}

// The loss from the hand and the arrival on the board concern the same instance, so the play line
// replaces both and no "Remove 1 from hand" remains.
TEST(ResolveEffectSummary, ACharacterPlayedFromHandIsOnePlayLine) {
  TestStateBuilder builder;
  const GameCard played = builder.hand("p1", plainCharacter("TC-1", "Played"));
  const GameState before = builder.build();
  const GameState after = replaced(before, before.playerById("p1").copyWith(
                                               {.hand = ImmutableList<GameCard>{},
                                                .characters = ImmutableList<BoardCard>{BoardCard{.card = played, .basePower = 1}}}));
  const auto summary = summarize(before, after, resolveAction(), nullptr);
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines), (std::vector<std::string>{"Play Played TC-1"}));
}

TEST(ResolveEffectSummary, RevealThenPlayTellsTheActiveCardFirst) {
  TestStateBuilder builder;
  const GameCard a = builder.hand("p1", plainCharacter("TC-A", "Able"));
  const GameCard b = builder.hand("p1", plainCharacter("TC-B", "Baker"));
  const GameState before = builder.build();
  // The board lists Able first and rested, Baker second and active. The expected play line has
  // them the other way round, so it cannot simply follow board order.
  const GameState after = replaced(
      before, before.playerById("p1").copyWith(
                  {.hand = ImmutableList<GameCard>{},
                   .characters = ImmutableList<BoardCard>{BoardCard{.card = a, .rested = true, .basePower = 1},
                                                          BoardCard{.card = b, .basePower = 1}}}));
  const EffectDefinition effect({.type = EffectType::revealHandThenPlayOneAndRestOtherIfCheap,
                                 .selectionKey = "reveal", .selectionAmount = 2});
  // The revealed cards are listed as Baker, Able, the reverse of the answers given below. The
  // order in the reveal line therefore shows which of the two sources was read.
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = before.playerById("p1").leader.card, .sourceZone = "leader",
                              .ability = AbilityDefinition{.key = "tw", .window = AbilityWindow::onPlay,
                                                           .effects = {effect}},
                              .revealedCards = ImmutableList<GameCard>{b, a}};
  // The numbered answers set the order of the reveal line, Able before Baker, while the pair
  // answer names Baker as the active card.
  auto summary = summarize(before, after,
                           resolveAction({{"reveal1", a.instanceId}, {"reveal2", b.instanceId},
                                          {"__activePairCard", b.instanceId}}),
                           &pending);
  ASSERT_TRUE(summary);
  EXPECT_EQ(texts(summary->lines), (std::vector<std::string>{"Reveal Able TC-A and Baker TC-B",
                                                             "Play Baker TC-B and Able TC-A rested"}));
  // Without answers the pending effect's revealed cards are read, in their order.
  summary = summarize(before, after, resolveAction(), &pending);
  ASSERT_TRUE(summary);
  // The reveal line turns round, but the play line stays the same although the answer naming the
  // active card is gone.
  EXPECT_EQ(texts(summary->lines), (std::vector<std::string>{"Reveal Baker TC-B and Able TC-A",
                                                             "Play Baker TC-B and Able TC-A rested"}));
}

// The played card has an On Play effect still waiting in the queue. The draw is told under that
// effect's head, in a draft for the effect rather than for the play.
TEST(PlayCardPendingDraft, TheDrawOfAPlayWithAWaitingOnPlayGoesUnderItsHead) {
  TestStateBuilder builder;
  const GameCard played = builder.hand("p1", plainCharacter("TC-1", "Player"));
  const GameCard drawn = builder.deck("p1", plainCharacter("TC-2", "Drawn"));
  const GameState before = builder.build();
  // The source card is the very instance being played, which links the waiting effect to the
  // action.
  const PendingEffect pending{.id = "pending-1-x", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = played, .sourceZone = "field",
                              .ability = AbilityDefinition{.key = "on-play", .window = AbilityWindow::onPlay}};
  // Three changes sit in this state together: the card has moved to the board, one card has been
  // drawn and the effect has been queued.
  const GameState after =
      replaced(before, before.playerById("p1").copyWith(
                           {.deck = ImmutableList<GameCard>{}, .hand = ImmutableList<GameCard>{drawn},
                            .characters = ImmutableList<BoardCard>{BoardCard{.card = played, .basePower = 1}}}))
          .copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  const GameAction play{.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = played.instanceId};
  const auto eventDrafts = eventGameLogDrafts(
      before, after, {GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 1}});
  const auto result = playCardPendingGameLogDraft(before, after, play, eventDrafts);
  ASSERT_TRUE(result);
  // Only a reference into result, so result must stay alive for all the checks below.
  const GameLogDraft& draft = *result->draft;
  EXPECT_EQ(draft.type, GameLogEntryType::resolveEffect);
  EXPECT_EQ(draft.message, "Player TC-1 On Play :\nDraw 1");
  // The message holds the head and the draw line, whereas the draft's own segments cover the head
  // alone.
  EXPECT_EQ(logMessageFromSegments(draft.segments), "Player TC-1 On Play :");
  // The key is built from the pending effect's id, not from the card.
  EXPECT_EQ(draft.mergeKey, "pending:pending-1-x");
  EXPECT_EQ(*draft.details.find("Effect"), "on-play");
  EXPECT_EQ(*draft.details.find("_privateDrawnPublicIds"), "TC-2");
  EXPECT_TRUE(result->coveredEventDrafts.contains(eventDrafts[0].get()));

  // Both ingredients are required. Without a draw draft there is nothing to put under the head,
  // and without a waiting effect, as in the next check, there is no head.
  EXPECT_FALSE(playCardPendingGameLogDraft(before, after, play, {}));
  EXPECT_FALSE(playCardPendingGameLogDraft(before, after.copyWith({.pendingEffects = ImmutableList<PendingEffect>{}}),
                                           play, eventDrafts));
}

// The search narrows in steps: an effect whose source is the named card, then the acting player's
// effect if there is exactly one, then the queue's effect if it holds just one.
TEST(LogPendingForAction, NamedCardThenTheResolversOnlyEffectThenTheOnlyEffect) {
  TestStateBuilder builder;
  const GameState base = builder.build();
  // Owner and resolver are the same player here; the source id is what an action's card is
  // compared with.
  const auto pending = [&](const std::string& id, const std::string& resolver, const std::string& source) {
    return PendingEffect{.id = id, .ownerPlayerId = resolver, .resolverPlayerId = resolver,
                         .sourceCard = GameCard{.instanceId = source, .publicId = "TL-000", .ownerPlayerId = resolver},
                         .sourceZone = "field", .ability = AbilityDefinition{.key = id, .window = AbilityWindow::onPlay}};
  };
  // The result points to an effect of the given state, so its id is copied into a string before
  // the local state goes away. A null result is reported as "none".
  const auto found = [&](std::vector<PendingEffect> queue, std::optional<std::string> card) -> std::string {
    const GameState state = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))});
    const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .cardInstanceId = card};
    const PendingEffect* result = logPendingForAction(state, action);
    return result ? result->id : "none";
  };
  // The named card wins over queue order: y belongs to b, although a comes first.
  EXPECT_EQ(found({pending("a", "p1", "x"), pending("b", "p1", "y")}, std::string("y")), "b");
  // With two effects for p1 and no card named, the choice would be ambiguous, so none is returned
  // instead of the first.
  EXPECT_EQ(found({pending("a", "p1", "x"), pending("b", "p1", "y")}, std::nullopt), "none");
  // A card that matches no source does not end the search; b is then found as the only effect p1
  // resolves.
  EXPECT_EQ(found({pending("a", "p2", "x"), pending("b", "p1", "y")}, std::string("zz")), "b");
  // The effect belongs to p2 while p1 acts, yet it is taken because it is the only one in the
  // queue.
  EXPECT_EQ(found({pending("a", "p2", "x")}, std::nullopt), "a");
  EXPECT_EQ(found({}, std::nullopt), "none");
}

}  // namespace engine_log_summary_test
}  // namespace zelk::engine
