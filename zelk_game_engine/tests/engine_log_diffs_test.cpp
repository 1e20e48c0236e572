/*
 * Checks the two sources of game log texts: a comparison of the states before and after an action,
 * and the events the action raised. The after state is made by hand with copyWith instead of by
 * running the action, so a test decides exactly which zones differ. The sources meet in the draw
 * amounts: drawAmountsByPlayerFromEvents reads them from the events, and the comparison uses them
 * to leave out cards that a draw event already tells. The action matters as well, because changes
 * that are the plain result of playing a card or giving DON produce no draft.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_log_diffs_test {

using detail::drawAmountsByPlayerFromEvents;
using detail::eventGameLogDrafts;
using detail::GameLogDrafts;
using detail::logPlayerName;
using detail::stateDiffGameLogDrafts;
using testing::plainCharacter;
using testing::TestStateBuilder;

std::vector<std::string> messages(const GameLogDrafts& drafts) {
  std::vector<std::string> texts;
  for (const auto& draft : drafts) texts.push_back(draft->message);
  return texts;
}

// Sets only type and player. Tests about a certain card or target fill in its id afterwards, since
// the comparison uses it to tell which change the action itself explains.
GameAction act(GameActionType type, const std::string& playerId = "p1") {
  return GameAction{.type = type, .playerId = playerId};
}

// Returns a copy, so a test can reassign it freely while the state it came from stays the before
// state.
GamePlayer withPlayer(const GameState& state, const std::string& id) { return state.playerById(id); }

GameState replaced(const GameState& state, const GamePlayer& player) {
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

TEST(StateDiffDrafts, EndingTheTurnIntoTheNextRefreshStartsWithTurnThenPhase) {
  const GameState before = TestStateBuilder().build();
  // Phase, turn number and active player change together, as they do when p1's turn ends and p2's
  // begins.
  const GameState after =
      before.copyWith({.phase = GamePhase::refresh, .turnNumber = 2, .activePlayerId = std::string("p2")});
  const auto drafts = stateDiffGameLogDrafts(before, after, act(GameActionType::endTurn), {});
  // The turn line must come before the phase line, and both speak of the new turn.
  EXPECT_EQ(messages(drafts), (std::vector<std::string>{"Start turn: Player p2.", "Refresh"}));
  EXPECT_EQ(drafts[0]->type, GameLogEntryType::turn);
  // The refresh belongs to p2, the new active player, although p1 performed the action.
  EXPECT_EQ(drafts[1]->playerId, "p2");
}

TEST(StateDiffDrafts, AnUnchangedStateGivesNoDrafts) {
  const GameState state = TestStateBuilder().build();
  // With no difference between the states, the action by itself adds nothing here.
  EXPECT_TRUE(stateDiffGameLogDrafts(state, state, act(GameActionType::advancePhase), {}).empty());
}

TEST(StateDiffDrafts, ATwoCardDrawIsOneEventDraftWithTheIdsAndNoCountDrafts) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-1", "One"));
  builder.deck("p1", plainCharacter("TC-2", "Two"));
  builder.deck("p1", plainCharacter("TC-3", "Three"));
  const GameState before = builder.build();
  GamePlayer drawn = withPlayer(before, "p1");
  // The first two deck cards move to the hand in order and the third stays, which is what drawing
  // 2 would leave behind.
  drawn = drawn.copyWith({.deck = ImmutableList<GameCard>{drawn.deck[2]},
                          .hand = ImmutableList<GameCard>{drawn.deck[0], drawn.deck[1]}});
  const GameState after = replaced(before, drawn);
  const ImmutableList<GameEvent> events{GameEvent{.type = GameEventType::cardsDrawn, .message = "p1 drew 2 card(s).",
                                                  .playerId = "p1", .amount = 2}};
  const auto amounts = drawAmountsByPlayerFromEvents(events);
  // The amounts say that p1 drew 2. That explains both the hand growing by 2 and the deck
  // shrinking by 2, so neither count is told a second time.
  EXPECT_TRUE(stateDiffGameLogDrafts(before, after, act(GameActionType::advancePhase), amounts).empty());

  const auto eventDrafts = eventGameLogDrafts(before, after, events);
  ASSERT_EQ(eventDrafts.size(), 1u);
  EXPECT_EQ(eventDrafts[0]->message, "Draw 2");
  EXPECT_EQ(eventDrafts[0]->type, GameLogEntryType::draw);
  EXPECT_EQ(eventDrafts[0]->amount, 2);
  // The event carries just the number 2; the ids are found by looking at the states. They are
  // joined with a comma in draw order, under a key marked as private.
  EXPECT_EQ(*eventDrafts[0]->details.find("_privateDrawnPublicIds"), "TC-1,TC-2");

  // A hand that grew by three while two were drawn tells the one extra card.
  drawn = drawn.copyWith({.hand = ImmutableList<GameCard>{drawn.hand[0], drawn.hand[1], before.players[0].leader.card}});
  // The hand now grows by 3, of which 2 are explained by the draw, so 3 - 2 = 1 is left to tell.
  EXPECT_EQ(messages(stateDiffGameLogDrafts(before, replaced(before, drawn), act(GameActionType::advancePhase), amounts)),
            (std::vector<std::string>{"Add 1 card(s) to hand."}));
}

TEST(StateDiffDrafts, DrawnIdsAreLeftOutWhenADrawnCardIsUnknown) {
  TestStateBuilder builder;
  builder.deck("p1", plainCharacter("TC-1", "One"));
  GameState before = builder.build();
  GamePlayer player = withPlayer(before, "p1");
  GameCard hidden = player.deck[0];
  // A card whose identity is hidden carries this public id. It is put into the before state as
  // well, so the same card is unknown on both sides of the draw.
  hidden.publicId = "__UNKNOWN__";
  before = replaced(before, player.copyWith({.deck = ImmutableList<GameCard>{hidden}}));
  const GameState after = replaced(before, player.copyWith({.deck = ImmutableList<GameCard>{},
                                                            .hand = ImmutableList<GameCard>{hidden}}));
  const auto drafts = eventGameLogDrafts(
      before, after, {GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 1}});
  ASSERT_EQ(drafts.size(), 1u);
  // The draw is still logged, but without an id list: a placeholder must not show up there as if
  // it were a card.
  EXPECT_TRUE(drafts[0]->details.empty());
}

TEST(StateDiffDrafts, PlayingACharacterFromHandGivesNoPutRemoveOrRest) {
  TestStateBuilder builder;
  const GameCard played = builder.hand("p1", plainCharacter("TC-5", "Played"));
  builder.costAreaDon("p1", 3);
  const GameState before = builder.build();
  GamePlayer player = withPlayer(before, "p1");
  std::vector<DonCard> costArea = player.costArea.vector();
  // Two of the three DON are rested as payment. Together with the card leaving the hand and
  // entering the field, that makes three differences.
  costArea[0].rested = costArea[1].rested = true;
  player = player.copyWith({.hand = ImmutableList<GameCard>{},
                            .costArea = ImmutableList<DonCard>(costArea),
                            .characters = ImmutableList<BoardCard>{BoardCard{.card = played, .basePower = 1}}});
  GameAction play = act(GameActionType::playCard);
  // Names the card that moved. This is what ties the three differences to the play, so that none
  // of them is reported separately.
  play.cardInstanceId = played.instanceId;
  EXPECT_TRUE(stateDiffGameLogDrafts(before, replaced(before, player), play, {}).empty());
}

TEST(StateDiffDrafts, GivingOneActiveDonGivesNoDraftButAnotherAttachDoes) {
  TestStateBuilder builder;
  builder.costAreaDon("p1", 2);
  builder.character("p1", plainCharacter("TC-6", "Other"));
  const GameState before = builder.build();
  GamePlayer player = withPlayer(before, "p1");
  // One DON moves by its id from the cost area to the leader, the target named by the action.
  const BoardCard leader = player.leader.copyWith({.attachedDonIds = ImmutableList<std::string>{player.costArea[0].id}});
  GameAction give = act(GameActionType::giveDon);
  give.targetInstanceId = leader.card.instanceId;
  const GamePlayer given = player.copyWith({.leader = leader, .costArea = ImmutableList<DonCard>{player.costArea[1]}});
  // One DON attached to the named target and one fewer in the cost area is just what the action
  // means, so nothing is left to tell.
  EXPECT_TRUE(stateDiffGameLogDrafts(before, replaced(before, given), give, {}).empty());

  // The second DON goes to a character that the action does not name, so the action can't account
  // for it.
  const BoardCard other =
      player.characters[0].copyWith({.attachedDonIds = ImmutableList<std::string>{player.costArea[1].id}});
  const GamePlayer both = given.copyWith({.costArea = ImmutableList<DonCard>{}, .characters = ImmutableList<BoardCard>{other}});
  const auto drafts = stateDiffGameLogDrafts(before, replaced(before, both), give, {});
  // Only the extra gift is told. The cost area is down by two, yet no line speaks of DON leaving
  // it, since the attachments explain that.
  EXPECT_EQ(messages(drafts), (std::vector<std::string>{"Attach 1 DON!! to Other TC-6"}));
  EXPECT_EQ(drafts[0]->type, GameLogEntryType::giveDon);
  EXPECT_EQ(drafts[0]->segments.size(), 2u);
}

TEST(StateDiffDrafts, ReplacingAStageTellsThePlayThenTheLeave) {
  TestStateBuilder builder;
  builder.stage("p1", CardDefinition::stage({.id = "TS-1", .name = "Old", .cost = 1}));
  const GameCard fresh = builder.hand("p1", CardDefinition::stage({.id = "TS-2", .name = "New", .cost = 1}));
  const GameState before = builder.build();
  const GamePlayer player = withPlayer(before, "p1").copyWith({.hand = ImmutableList<GameCard>{},
                                                               .stage = StageCard{.card = fresh}});
  const GameState after = replaced(before, player);
  // An ability does not explain the swap, so every step is told: the hand loses a card, the new
  // stage arrives, the old one leaves.
  EXPECT_EQ(messages(stateDiffGameLogDrafts(before, after, act(GameActionType::activateAbility), {})),
            (std::vector<std::string>{"Remove 1 card(s) from hand.", "Play Stage New TS-2", "Stage Old TS-1 leaves board"}));
  GameAction play = act(GameActionType::playCard);
  play.cardInstanceId = fresh.instanceId;
  // Playing that very card explains the first two lines. The old stage leaving is a side effect
  // and remains.
  EXPECT_EQ(messages(stateDiffGameLogDrafts(before, after, play, {})),
            (std::vector<std::string>{"Stage Old TS-1 leaves board"}));
}

TEST(StateDiffDrafts, ZoneCountTextsOfOnePlayerInOrder) {
  TestStateBuilder builder;
  builder.trash("p2", plainCharacter("TC-7", "Gone"));
  builder.lifeCards("p2", 2);
  builder.costAreaDon("p2", 2, true);
  const GameState before = builder.build();
  const GamePlayer player = withPlayer(before, "p2");
  // Several zones of p2 change at once: trash 1 to 0, life 2 to 1, deck 0 to 2, cost area 2 to 1,
  // DON deck 0 to 1.
  const GamePlayer changed = player.copyWith(
      {.deck = ImmutableList<GameCard>{player.trash[0], player.life[0].card},
       .trash = ImmutableList<GameCard>{},
       .donDeck = ImmutableList<DonCard>{player.costArea[0]},
       .costArea = ImmutableList<DonCard>{player.costArea[1].copyWith({.rested = false})},
       .life = ImmutableList<LifeCard>{player.life[1]}});
  // The order of the lines is fixed. The last one says 2 although only one active DON remains: the
  // cost area held two rested DON before and holds none after, and the one that went to the DON
  // deck counts too.
  EXPECT_EQ(messages(stateDiffGameLogDrafts(before, replaced(before, changed), act(GameActionType::activateAbility), {})),
            (std::vector<std::string>{"Remove 1 card(s) from trash.", "Take 1 Life.", "Put 2 card(s) into deck.",
                                      "Remove 1 DON!! from cost area.", "Put 1 DON!! into DON deck.",
                                      "Set 2 DON!! active."}));
}

TEST(StateDiffDrafts, TheEndOfTheMatchNamesTheWinnerOrNone) {
  const GameState before = TestStateBuilder().build();
  const GameState won = before.copyWith({.status = GameStatus::finished, .winnerPlayerId = std::string("p2")});
  auto drafts = stateDiffGameLogDrafts(before, won, act(GameActionType::concede), {});
  ASSERT_EQ(messages(drafts), (std::vector<std::string>{"Player p2 wins the game."}));
  EXPECT_EQ(drafts[0]->playerId, "p2");
  // Finished with no winner set, as in a draw: the text changes and the draft belongs to no
  // player.
  drafts = stateDiffGameLogDrafts(before, before.copyWith({.status = GameStatus::finished}),
                                  act(GameActionType::concede), {});
  ASSERT_EQ(messages(drafts), (std::vector<std::string>{"Game ends without a winner."}));
  EXPECT_EQ(drafts[0]->playerId, std::nullopt);
}

TEST(EventDrafts, SystemMatchAndQuietEvents) {
  const GameState state = TestStateBuilder().build();
  // Four events, two drafts. The rule violation keeps its own message, the phase change and the
  // draw of 0 stay silent, and the end of the match gets a fixed text in place of its message.
  const auto drafts = eventGameLogDrafts(
      state, state,
      {GameEvent{.type = GameEventType::ruleViolation, .message = "Nope."},
       GameEvent{.type = GameEventType::phaseChanged, .message = "Phase changed to main."},
       GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 0},
       GameEvent{.type = GameEventType::matchFinished, .message = "The match finished."}});
  EXPECT_EQ(messages(drafts), (std::vector<std::string>{"Nope.", "Game finished."}));
  EXPECT_EQ(drafts[0]->type, GameLogEntryType::system);
}

TEST(LogPlayerName, NoneForeignAndKnown) {
  const GameState state = TestStateBuilder().build();
  EXPECT_EQ(logPlayerName(state, std::nullopt), "Player");
  EXPECT_EQ(logPlayerName(state, std::string("p1")), "Player p1");
  // An id that belongs to nobody in the match comes back unchanged, so a log line still has
  // something to show.
  EXPECT_EQ(logPlayerName(state, std::string("zz")), "zz");
}

}  // namespace engine_log_diffs_test
}  // namespace zelk::engine
