/*
 * Checks the GameEngine calls from match creation and apply through to the views and projections
 * made for one player, along with the rule that an empty deck loses. States come from createMatch
 * or a TestStateBuilder, often through withDecks so that no deck is empty by accident. apply
 * returns a GameResult, and its rejections carry an error code and the state that was passed in.
 * Public states come from publicStateForPlayer and feed projectPublicState and
 * projectDeterministicActionPrefix, which take actions without the full state.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace game_engine_test {

using testing::actionOf;
using testing::plainCharacter;
using testing::testRegistry;
using testing::TestStateBuilder;
using testing::vanillaSetup;

// The builder is taken by value, so the caller's own builder stays unchanged. A count of 0 leaves
// that deck as the builder had it, which the deck-out tests use to get an empty one.
GameState withDecks(TestStateBuilder builder, int p1Cards, int p2Cards) {
  for (int i = 0; i < p1Cards; ++i) builder.deck("p1", plainCharacter("TC-500", "Deck card"));
  for (int i = 0; i < p2Cards; ++i) builder.deck("p2", plainCharacter("TC-500", "Deck card"));
  return builder.build();
}

// Both players keep, then each turn runs its forced steps and ends.
GameState playVanillaMatch(std::int64_t seed) {
  GameState state = GameEngine::createMatch(vanillaSetup(seed), testRegistry());
  state = GameEngine::apply(state, actionOf(GameActionType::keepOpeningHand, "p1")).state;
  state = GameEngine::apply(state, actionOf(GameActionType::keepOpeningHand, "p2")).state;
  // The step limit only stops a match that does not end by itself; normally the status check ends
  // the loop first.
  for (int step = 0; step < 2000 && state.status == GameStatus::inProgress; ++step) {
    // A forced action goes first. Without one, the main phase is left with End Turn and another
    // phase with advancePhase, on behalf of the active player.
    const auto forced = GameEngine::nextNoDecisionAction(state);
    const GameAction action =
        forced ? *forced
               : GameAction{.type = state.phase == GamePhase::main ? GameActionType::endTurn
                                                                   : GameActionType::advancePhase,
                            .playerId = *state.activePlayerId};
    const GameResult result = GameEngine::apply(state, action);
    // A fatal ASSERT cannot be used in a function that returns a value. The failure is recorded
    // here and the break ends the loop, which would otherwise repeat the same rejected action
    // until the step limit.
    EXPECT_TRUE(result.accepted) << (result.error ? result.error->message : "");
    if (!result.accepted) break;
    state = result.state;
  }
  return state;
}

TEST(GameEngineApply, RefusesEveryActionOnAFinishedMatchWithTheStateGiven) {
  TestStateBuilder builder;
  // The motion hint is there for the last comparison: apply must hand back the state as given,
  // without dropping old hints on the way to the rejection.
  const GameState finished = builder.build().copyWith(
      {.status = GameStatus::finished,
       .cardMoveMotionHints = ImmutableList<CardMoveMotionHint>{CardMoveMotionHint{
           .ownerPlayerId = "p1", .source = CardMoveMotionSource::hand,
           .destination = CardMoveMotionDestination::topDeck}}});
  const GameResult result = GameEngine::apply(finished, actionOf(GameActionType::endTurn, "p1"));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, "match_finished");
  EXPECT_EQ(result.state, finished);
}

TEST(GameEngineApply, TurnsAMissingDefinitionIntoARejectionNamingTheAction) {
  const GameState state = withDecks(TestStateBuilder{}, 2, 2);
  const GamePlayer& p1 = state.playerById("p1");
  // p1 gets a Character whose publicId has no definition, and advancing from the refresh phase
  // needs that definition. The failure has to arrive as a rejection, with the action's name at the
  // end of the message.
  const GameState broken = state.copyWith(
      {.phase = GamePhase::refresh,
       .players = detail::replacePlayer(
           state.players,
           p1.copyWith({.characters = ImmutableList<BoardCard>{BoardCard{
                            .card = {.instanceId = "p1:x", .publicId = "TX-999", .ownerPlayerId = "p1"},
                            .basePower = 0}}}))});
  const GameResult result = GameEngine::apply(broken, actionOf(GameActionType::advancePhase, "p1"));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, "missing_card_definition");
  EXPECT_TRUE(result.error->message.ends_with("action=advancePhase")) << result.error->message;
  EXPECT_EQ(result.state, broken);
}

TEST(GameEngineApply, AHandlerRejectionReturnsTheStateGivenWithItsMotionRecords) {
  // End Turn does not fit the refresh phase, so the match is running but the action is refused.
  // The recorded hint must survive this kind of rejection too.
  const GameState state = withDecks(TestStateBuilder{}, 2, 2).copyWith(
      {.phase = GamePhase::refresh,
       .cardMoveMotionHints = ImmutableList<CardMoveMotionHint>{CardMoveMotionHint{
           .ownerPlayerId = "p1", .source = CardMoveMotionSource::hand,
           .destination = CardMoveMotionDestination::topDeck}}});
  const GameResult result = GameEngine::apply(state, actionOf(GameActionType::endTurn, "p1"));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->code, "bad_phase");
  EXPECT_EQ(result.state, state);
}

TEST(GameEngineApply, RejectsAnActionOfAPlayerWhoIsNotInTheMatch) {
  const GameState state = withDecks(TestStateBuilder{}, 2, 2);
  // Concede is accepted even during setup, but it still needs a player of the match.
  for (const auto type : {GameActionType::advancePhase, GameActionType::endTurn, GameActionType::concede}) {
    const GameResult result = GameEngine::apply(state, actionOf(type, "stranger"));
    ASSERT_TRUE(result.error) << enumName(type);
    EXPECT_EQ(result.error->code, "unknown_player") << enumName(type);
  }
}

TEST(RuleState, AnEmptyDeckLosesAndTwoEmptyDecksLeaveNoWinner) {
  struct Case {
    int p1Cards;
    int p2Cards;
    std::optional<std::string> winner;
  };
  // With 0 and 2 cards p1 loses and p2 wins. With 0 and 0 the match is finished as well but
  // winnerPlayerId stays empty, so a finished status does not imply a winner.
  for (const Case& c : {Case{0, 2, "p2"}, Case{2, 0, "p1"}, Case{0, 0, std::nullopt}}) {
    const GameState processed = detail::processRuleState(withDecks(TestStateBuilder{}, c.p1Cards, c.p2Cards));
    EXPECT_EQ(processed.status, GameStatus::finished);
    EXPECT_EQ(processed.winnerPlayerId, c.winner);
    EXPECT_EQ(processed.eventLog.back(), "A player loses because their deck is empty.");
  }
}

// With decks of 0 and 2, p1 would lose at once, as in the first case above. Here a waiting effect
// still holds a revealed card, and that holds the loss back.
TEST(RuleState, RevealedCardsOfAWaitingEffectPostponeTheDeckOut) {
  const GameState state = withDecks(TestStateBuilder{}, 0, 2);
  const AbilityDefinition look =
      testing::waitingForAnswer(AbilityDefinition{.key = "look", .window = AbilityWindow::onPlay});
  const PendingEffect looking{.id = "look", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = state.playerById("p1").leader.card, .sourceZone = "leader",
                              .ability = look,
                              .revealedCards = {GameCard{.instanceId = "p1:deck:9", .publicId = "TC-500",
                                                         .ownerPlayerId = "p1"}}};
  const GameState processed =
      detail::processRuleState(state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{looking}}));
  EXPECT_EQ(processed.status, GameStatus::inProgress);
}

TEST(Concede, FinishesTheMatchForTheOtherPlayerAlsoDuringSetup) {
  const GameState setup = GameEngine::createMatch(vanillaSetup(), testRegistry());
  const GameResult result = GameEngine::apply(setup, actionOf(GameActionType::concede, "p2"));
  ASSERT_TRUE(result.accepted);
  EXPECT_EQ(result.state.status, GameStatus::finished);
  EXPECT_EQ(result.state.winnerPlayerId, "p1");
  EXPECT_EQ(result.state.eventLog.back(), "Player p2 conceded.");
  EXPECT_EQ(result.events.back().message, "The match finished.");
}

TEST(GameEngineDemo, TwoVanillaDecksPlayedByForcedStepsAndEndTurnsEndInTheSameDeckOut) {
  const GameState first = playVanillaMatch(11);
  EXPECT_EQ(first.status, GameStatus::finished);
  // The second player draws the last of its 40 remaining cards on turn 80.
  EXPECT_EQ(first.turnNumber, 80);
  EXPECT_EQ(first.winnerPlayerId, "p1");
  EXPECT_EQ(first.eventLog.back(), "A player loses because their deck is empty.");
  // The same seed with the same choices must give an equal state, so nothing in a match may depend
  // on chance outside the seed.
  EXPECT_EQ(playVanillaMatch(11), first);
}

TEST(GameEngineView, ShowsTheViewerItsHandTheOtherSideAsCountsAndOnlyItsOwnPendingEffects) {
  TestStateBuilder builder;
  builder.handCards("p1", 2);
  builder.handCards("p2", 3);
  // p2's hand of 3 and deck of 4 differ, so swapped counts would show.
  const GameState base = withDecks(builder, 1, 4);
  const AbilityDefinition ability{.key = "k", .window = AbilityWindow::onPlay};
  const auto pendingFor = [&](const std::string& id, const std::string& resolver) {
    return PendingEffect{.id = id, .ownerPlayerId = resolver, .resolverPlayerId = resolver,
                         .sourceCard = base.playerById(resolver).leader.card, .sourceZone = "leader",
                         .ability = ability};
  };
  // p2's effect comes first in the list, so finding only "b" shows that the view selects by player
  // and not by position.
  const GameState state =
      base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pendingFor("a", "p2"), pendingFor("b", "p1")}});

  const auto view = GameEngine::viewForPlayer(state, "p1");

  ASSERT_TRUE(view);
  EXPECT_EQ(view->selfHand, state.playerById("p1").hand);
  ASSERT_EQ(view->players.size(), 2u);
  EXPECT_TRUE(view->players[0].isSelf);
  EXPECT_FALSE(view->players[1].isSelf);
  EXPECT_EQ(view->players[1].handCount, 3);
  EXPECT_EQ(view->players[1].deckCount, 4);
  ASSERT_EQ(view->pendingEffects.size(), 1u);
  EXPECT_EQ(view->pendingEffects[0].id, "b");
  EXPECT_FALSE(GameEngine::viewForPlayer(state, "stranger"));
}

TEST(GameEnginePublicState, WrapsTheProjectionOfTheViewer) {
  const GameState state = withDecks(TestStateBuilder{}, 2, 2);
  const PublicGameStateView view = GameEngine::publicStateForPlayer(state, "p2", PublicViewAudience::observer);
  EXPECT_EQ(view.viewerPlayerId, "p2");
  EXPECT_EQ(view.state, detail::publicStateForPlayer(state, "p2", PublicViewAudience::observer));
  // Both calls leave the audience out, so this also checks that their defaults match.
  EXPECT_EQ(GameEngine::publicStateForPlayer(state, "p1").state, detail::publicStateForPlayer(state, "p1"));
}

TEST(GameEnginePublicState, ProjectionStopsBeforeTheFirstRejectedActionWithTheForcedStepsOfTheOthers) {
  const GameState full = withDecks(TestStateBuilder{}, 3, 3);
  const PublicGameStateView view = GameEngine::publicStateForPlayer(full, "p1");
  // The first End Turn hands the turn to p2, so p1's second one is rejected and the projection
  // stops there. The last action would be accepted on its own, as the next test shows, but it is
  // not reached.
  const PublicGameStateView projected = GameEngine::projectPublicState(
      view, {actionOf(GameActionType::endTurn, "p1"), actionOf(GameActionType::endTurn, "p1"),
             actionOf(GameActionType::advancePhase, "p2")});
  EXPECT_EQ(projected.viewerPlayerId, "p1");
  // p2's refresh is forced; its draw is not, and the second End Turn is not p1's to give.
  EXPECT_EQ(projected.state.turnNumber, 2);
  EXPECT_EQ(projected.state.activePlayerId, "p2");
  EXPECT_EQ(projected.state.phase, GamePhase::draw);
  EXPECT_TRUE(projected.state.playerById("p2").hand.empty());
  // Rebuilds the expected state step by step: apply the accepted action, run the forced steps with
  // stabilizePublicState, then project for p1 again.
  const GameResult ended = GameEngine::apply(view.state, actionOf(GameActionType::endTurn, "p1"));
  ASSERT_TRUE(ended.accepted);
  EXPECT_EQ(projected.state, detail::publicStateForPlayer(detail::stabilizePublicState(ended.state), "p1"));
  EXPECT_EQ(GameEngine::projectPublicState(view, {}), view);
}

// p1 cannot see p2's deck, so the drawn card comes out as unknownCardId, while the counts remain
// real: 3 cards minus 1 leaves 2.
TEST(GameEnginePublicState, APublicStateTakesActionsThatDrawHiddenCards) {
  const GameState full = withDecks(TestStateBuilder{}, 3, 3);
  const PublicGameStateView ended =
      GameEngine::projectPublicState(GameEngine::publicStateForPlayer(full, "p1"),
                                     {actionOf(GameActionType::endTurn, "p1")});
  const GameResult drawn = GameEngine::apply(ended.state, actionOf(GameActionType::advancePhase, "p2"));
  // The streamed message is read only when the assertion fails, so error is not touched after an
  // accepted action.
  ASSERT_TRUE(drawn.accepted) << drawn.error->message;
  const GamePlayer& p2 = drawn.state.playerById("p2");
  ASSERT_EQ(p2.hand.size(), 1u);
  EXPECT_EQ(p2.hand[0].publicId, unknownCardId);
  EXPECT_EQ(p2.deck.size(), 2u);
  const PublicGameStateView reprojected = GameEngine::projectPublicState(ended, {actionOf(GameActionType::advancePhase, "p2")});
  // Projecting after the draw gives the hidden card a slot id made from its owner, zone and index.
  EXPECT_EQ(reprojected.state.playerById("p2").hand[0].instanceId, "p2:hidden:hand:0");
}

TEST(GameEngineApply, GivesTheDonCardThatAPublicSlotIdNames) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 1, true);  // p1:don:1
  builder.costAreaDon("p1", 2);        // p1:don:2, p1:don:3
  const GameState state = withDecks(builder, 1, 1);
  // The slot number counts active DON from 0 and skips the rested p1:don:1. Active 0 is p1:don:2
  // and active 1 is p1:don:3, the card that must reach the leader.
  const GameAction give{.type = GameActionType::giveDon, .playerId = "p1",
                        .targetInstanceId = state.playerById("p1").leader.card.instanceId, .targetIsLeader = true,
                        .selectedDonIds = ImmutableList<std::string>{"public-don-slot:p1:cost:active:1"}};
  const GameResult result = GameEngine::apply(state, give);
  ASSERT_TRUE(result.accepted) << result.error->message;
  EXPECT_EQ(result.state.playerById("p1").leader.attachedDonIds, ImmutableList<std::string>{"p1:don:3"});
  // An observer's replay state names the same slot by its own id and renames it afterwards.
  const GameState observed = GameEngine::normalizeObserverDonState(state);
  const GameResult replayed = GameEngine::apply(observed, give);
  ASSERT_TRUE(replayed.accepted) << replayed.error->message;
  // The DON is now named by its new place, index 0 on the leader, and no longer by its cost area
  // slot.
  EXPECT_EQ(GameEngine::normalizeObserverDonState(replayed.state).playerById("p1").leader.attachedDonIds,
            ImmutableList<std::string>{"public-don-slot:p1:attached:leader:0"});
}

// p1 in its main phase with two active DON!!, a Character with an On Play ability, a Stage
// and an Event in hand; both decks hold a card.
struct PrefixFixture {
  GameState state;
  GameCard character, stage, event;
};

// One card in each deck keeps an empty deck from ending the match when a play is applied. The
// three cards are returned next to the state because the plays need their instance ids.
PrefixFixture prefixFixture() {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2);
  const GameCard character = builder.hand(
      "p1", testing::listeningCharacter("TC-800", {testing::waitingForAnswer(testing::listener(AbilityWindow::onPlay, "tc-800-on-play"))}));
  const GameCard stage = builder.hand("p1", CardDefinition::stage({.id = "TS-801", .name = "Stage", .cost = 1}));
  const GameCard event = builder.hand("p1", CardDefinition::event({.id = "TE-802", .name = "Event", .cost = 1}));
  return {withDecks(builder, 1, 1), character, stage, event};
}

GameAction playOf(const GameCard& card) {
  return GameAction{.type = GameActionType::playCard, .playerId = "p1", .cardInstanceId = card.instanceId};
}

TEST(GameEngineDeterministicPrefix, PlacesAPlayedCharacterWithoutQueuingItsOnPlay) {
  const PrefixFixture fixture = prefixFixture();
  // The full state queues the On Play ability; the projection cannot know what it would do.
  ASSERT_EQ(testing::pendingKeys(GameEngine::apply(fixture.state, playOf(fixture.character)).state),
            std::vector<std::string>{"tc-800-on-play"});
  const PublicGameStateView view = GameEngine::publicStateForPlayer(fixture.state, "p1");
  const auto projected = GameEngine::projectDeterministicActionPrefix(view, playOf(fixture.character));
  ASSERT_TRUE(projected);
  EXPECT_EQ(projected->viewerPlayerId, "p1");
  const GamePlayer& p1 = projected->state.playerById("p1");
  ASSERT_EQ(p1.characters.size(), 1u);
  EXPECT_EQ(p1.characters[0].card, fixture.character);
  EXPECT_EQ(p1.hand.size(), 2u);
  EXPECT_TRUE(projected->state.pendingEffects.empty());
  // Projecting once more changes nothing, so the result is already in the public form for p1.
  EXPECT_EQ(projected->state, detail::publicStateForPlayer(projected->state, "p1"));

  // Starts again from the same view, so the Character play must not have altered it.
  const auto staged = GameEngine::projectDeterministicActionPrefix(view, playOf(fixture.stage));
  ASSERT_TRUE(staged);
  ASSERT_TRUE(staged->state.playerById("p1").stage);
  EXPECT_EQ(staged->state.playerById("p1").stage->card, fixture.stage);
}

TEST(GameEngineDeterministicPrefix, ProjectsNothingForAnyOtherActionOrAnInvalidPlay) {
  const PrefixFixture fixture = prefixFixture();
  const PublicGameStateView view = GameEngine::publicStateForPlayer(fixture.state, "p1");
  // The same play is accepted with no DON selected, so it is the choice of just this one DON that
  // makes it invalid.
  GameAction unpaid = playOf(fixture.character);
  unpaid.selectedDonIds = ImmutableList<std::string>{"p1:don:1"};
  // The entries differ in what rules them out: the action type, an Event, the payment, no card
  // named, a card that is not p2's, and an unknown player. The result is empty for each of them.
  const std::vector<GameAction> actions{
      actionOf(GameActionType::endTurn, "p1"),
      playOf(fixture.event),
      unpaid,
      GameAction{.type = GameActionType::playCard, .playerId = "p1"},
      GameAction{.type = GameActionType::playCard, .playerId = "p2", .cardInstanceId = fixture.character.instanceId},
      GameAction{.type = GameActionType::playCard, .playerId = "stranger",
                 .cardInstanceId = fixture.character.instanceId},
  };
  for (std::size_t i = 0; i < actions.size(); ++i) {
    EXPECT_FALSE(GameEngine::projectDeterministicActionPrefix(view, actions[i])) << "action " << i;
  }
}

TEST(GameEngineDeterministicPrefix, ProjectsNothingWhenThePlayedCardHasNoDefinition) {
  const PrefixFixture fixture = prefixFixture();
  // Only the definition is removed; the card stays in p1's hand. The result must be empty here
  // too, so a failed definition lookup may not reach the caller as an exception.
  const GameState broken = fixture.state.copyWith({.cardDefinitions = fixture.state.cardDefinitions.erase("TC-800")});
  EXPECT_FALSE(GameEngine::projectDeterministicActionPrefix(GameEngine::publicStateForPlayer(broken, "p1"),
                                                            playOf(fixture.character)));
}

}  // namespace game_engine_test
}  // namespace zelk::engine
