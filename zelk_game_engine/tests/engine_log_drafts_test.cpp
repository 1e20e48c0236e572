/*
 * Follows accepted actions into the game log. gameLogDraftsForAcceptedAction turns the states
 * before and after an action, plus its events, into drafts, and appendGameLogDrafts adds them to
 * the after state, where later steps of one battle or one pending effect join the entry already
 * there. A few tests run GameEngine::apply for the whole path, while most build both states by
 * hand and send them through the logged helper. The log is part of the state, so a test about
 * merging has to carry the state returned by one step into the next.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_log_drafts_test {

using detail::appendGameLogDrafts;
using detail::combatResultSegments;
using detail::CombatBattlePowers;
using detail::gameLogDraftsForAcceptedAction;
using detail::logLineText;
using detail::logMessageFromSegments;
using detail::withActionGameLog;
using testing::actionOf;
using testing::plainCharacter;
using testing::testRegistry;
using testing::TestStateBuilder;
using testing::vanillaSetup;

GameState replaced(const GameState& state, const GamePlayer& player) {
  return state.copyWith({.players = detail::replacePlayer(state.players, player)});
}

// The state after the action, with the drafts the pipeline makes of it appended.
GameState logged(const GameState& before, const GameState& after, const GameAction& action,
                 const ImmutableList<GameEvent>& events = {}) {
  // The drafts are added to the after state, so earlier entries survive only if that state was
  // copied from the one that holds them.
  return appendGameLogDrafts(after, gameLogDraftsForAcceptedAction(before, after, action, events));
}

// Lists the messages from the given index on; an index at or past the end gives an empty list.
std::vector<std::string> entryMessages(const GameState& state, std::size_t from = 0) {
  std::vector<std::string> messages;
  for (std::size_t i = from; i < state.gameLog.size(); ++i) messages.push_back(state.gameLog[i].message);
  return messages;
}

TEST(ActionGameLog, KeepingBothHandsLogsTwoSetupEntriesAndCreationNone) {
  GameState state = GameEngine::createMatch(vanillaSetup(), testRegistry());
  // Dealing the opening hands is not logged. The first entry comes from the first decision.
  EXPECT_TRUE(state.gameLog.empty());
  // Each result feeds the next call, because p2 may decide only after p1 has.
  state = GameEngine::apply(state, actionOf(GameActionType::keepOpeningHand, "p1")).state;
  state = GameEngine::apply(state, actionOf(GameActionType::takeMulligan, "p2")).state;
  ASSERT_EQ(entryMessages(state), (std::vector<std::string>{"Keeps opening hand", "Mulligan"}));
  // Entry ids count from 1, so the second entry, at index 1, ends in 2. Setup is logged as turn 0.
  EXPECT_EQ(state.gameLog[1].id, "match:log:2");
  EXPECT_EQ(state.gameLog[1].turnNumber, 0);
  EXPECT_EQ(state.gameLog[1].phase, GamePhase::setup);
  EXPECT_EQ(state.gameLog[1].type, GameLogEntryType::mulligan);
  EXPECT_EQ(state.gameLog[1].playerId, "p2");
}

TEST(ActionGameLog, EndTurnKeepsTheEndingTurnAndRefreshTellsTheDonAdded) {
  TestStateBuilder builder;
  builder.turnNumber = 3;
  // Both decks are filled so that the change of turn cannot run into an empty deck and end the
  // match.
  for (int i = 0; i < 10; ++i) {
    builder.deck("p1", plainCharacter("TC-1", "Deck card"));
    builder.deck("p2", plainCharacter("TC-1", "Deck card"));
  }
  // p2 is the player who refreshes next, so it is p2's DON deck that gets two cards.
  const GameState before = builder.build().copyWith(
      {.players = detail::replacePlayer(builder.build().players,
                                        builder.build().playerById("p2").copyWith(
                                            {.donDeck = ImmutableList<DonCard>{DonCard{.id = "p2:don:1"},
                                                                               DonCard{.id = "p2:don:2"}}}))});
  const GameResult result = GameEngine::apply(before, actionOf(GameActionType::endTurn, "p1"));
  ASSERT_TRUE(result.accepted) << (result.error ? result.error->message : "");
  const auto messages = entryMessages(result.state);
  // Two entries are needed for the reads below. More may follow as the new turn moves on, so the
  // number is a lower bound.
  ASSERT_GE(messages.size(), 2u) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages[0], "End turn");
  // The entry is stamped with the turn and phase in which the action was taken, turn 3 and main,
  // although the state has moved on by the time it is appended.
  EXPECT_EQ(result.state.gameLog[0].turnNumber, 3);
  EXPECT_EQ(result.state.gameLog[0].phase, GamePhase::main);
  EXPECT_EQ(messages[1], "Refresh");
  // From the refresh on, the entries belong to the new active player.
  EXPECT_EQ(result.state.gameLog[1].playerId, "p2");
}

TEST(ActionGameLog, AdvancingIntoRefreshLogsRefreshThenTheDonAdditions) {
  const GameState before = TestStateBuilder().build().copyWith({.phase = GamePhase::end});
  GameState after = before.copyWith({.phase = GamePhase::refresh, .activePlayerId = std::string("p2")});
  // p2's cost area goes from no DON to two, which gives the 2 in the expected text. The turn
  // number is left as it was, so no line about a new turn appears.
  after = replaced(after, after.playerById("p2").copyWith(
                              {.costArea = ImmutableList<DonCard>{DonCard{.id = "a"}, DonCard{.id = "b"}}}));
  const GameState state = logged(before, after, actionOf(GameActionType::advancePhase, "p1"));
  EXPECT_EQ(entryMessages(state), (std::vector<std::string>{"Refresh", "Add 2 DON!! to cost area."}));
  // p1 took the action, but the refresh is credited to p2, the active player after it.
  EXPECT_EQ(state.gameLog[0].playerId, "p2");
}

TEST(ActionGameLog, ABlankDraftLeavesTheResultUntouchedAndARejectionPassesThrough) {
  const GameState state = TestStateBuilder().build();
  const GameResult accepted = GameResult::acceptedWith(state);
  // Nothing is pending in this state, so the decline has nothing to tell and its draft is blank.
  const GameResult same = withActionGameLog(state, actionOf(GameActionType::declinePendingEffect, "p1"), accepted);
  // Checks that the lists share their items and are not merely equal, so a blank draft costs no
  // copy of the state.
  EXPECT_TRUE(same.state.gameLog.sharesItemsWith(state.gameLog));
  EXPECT_TRUE(same.state.players.sharesItemsWith(state.players));

  // An accepted concession would log "Concede.", so the empty log below shows that a rejected
  // result gets no entry.
  const GameResult rejected = GameResult::rejectedCode(state, "bad_phase", "No.");
  const GameResult passed = withActionGameLog(state, actionOf(GameActionType::concede, "p1"), rejected);
  EXPECT_FALSE(passed.accepted);
  EXPECT_TRUE(passed.state.gameLog.empty());
}

TEST(ActionGameLog, TextsOfPlainActions) {
  TestStateBuilder builder;
  const GameCard card = builder.hand("p1", plainCharacter("TC-1", "Played"));
  const GameState state = builder.build();
  GameAction play = actionOf(GameActionType::playCard, "p1");
  play.cardInstanceId = card.instanceId;
  GameAction pass = actionOf(GameActionType::advanceCombat, "p1");
  // The flag changes the wording of the same action type: unset it reads "Advance combat.", false
  // reads "Pass Counter.".
  pass.activate = false;
  struct Case {
    GameAction action;
    std::string message;
  };
  // The states before and after are the same here, so the texts come from the action alone. The
  // ability and the counter name no card and fall back to general wording.
  for (const auto& [action, message] : std::vector<Case>{{play, "Play Played TC-1"},
                                                         {actionOf(GameActionType::advanceCombat, "p1"), "Advance combat."},
                                                         {pass, "Pass Counter."},
                                                         {actionOf(GameActionType::concede, "p1"), "Concede."},
                                                         {actionOf(GameActionType::activateAbility, "p1"), "Activate an ability"},
                                                         {actionOf(GameActionType::activateCounter, "p1"), "Counter with a Counter card"},
                                                         {actionOf(GameActionType::training, "p1"), "Uses Training tools."}}) {
    const GameState after = logged(state, state, action);
    ASSERT_EQ(entryMessages(after), std::vector<std::string>{message});
  }
  const GameLogEntry entry = logged(state, state, play).gameLog[0];
  // No DON was rested between the two equal states, so the amount is 0 and the detail about rested
  // DON is left out entirely instead of showing a zero.
  EXPECT_EQ(entry.amount, 0);
  EXPECT_FALSE(entry.details.contains("Rested DON"));
  EXPECT_EQ(entry.publicCardId, "TC-1");
}

TEST(TrainingGameLog, OperationsAndPrivateCardNames) {
  TestStateBuilder builder;
  const GameCard top = builder.deck("p1", plainCharacter("TC-1", "Topdeck"));
  const GameState state = builder.build();
  // Logs one training operation on an unchanged state and returns a copy of its entry, so the
  // entry stays valid after the temporary state is gone.
  const auto message = [&](TrainingActionData data) {
    const GameAction action{.type = GameActionType::training, .playerId = "p1", .trainingData = std::move(data)};
    return logged(state, state, action).gameLog[0];
  };
  // Nothing has been drawn in the states themselves. The name comes from the top card of p1's
  // deck.
  const GameLogEntry drawn = message({.operation = TrainingOperation::draw});
  EXPECT_EQ(drawn.message, "Draw Topdeck");
  ASSERT_EQ(drawn.segments.size(), 2u);
  // The message is in two segments so that the card name stands alone. That segment carries its
  // owner and the words "a card" to use in its place, which lets the name be hidden from the other
  // player.
  EXPECT_EQ(drawn.segments[1].privateOwnerPlayerId, "p1");
  EXPECT_EQ(drawn.segments[1].privateReplacementText, "a card");
  EXPECT_EQ(drawn.segments[1].cardInstanceId, top.instanceId);

  // The count comes from the number of ids given. The ids match no DON in the state, and the text
  // does not depend on that.
  EXPECT_EQ(message({.operation = TrainingOperation::setDonRested, .cardInstanceIds = {"a", "b", "c"},
                     .destinationRested = false})
                .message,
            "Set 3 DON!! active");
  const GameLogEntry moved = message({.operation = TrainingOperation::moveCard, .sourceZone = TrainingCardZone::life,
                                      .destinationZone = TrainingCardZone::hand, .sourceIndices = {4, 7}});
  // The text names no card and stays singular, while the amount counts the two source indices.
  EXPECT_EQ(moved.message, "Move a card to Hand");
  EXPECT_EQ(moved.amount, 2);
  // No destination is given, so the text falls back to "another zone".
  EXPECT_EQ(message({.operation = TrainingOperation::moveDon, .cardInstanceIds = {"d"}}).message,
            "Move 1 DON!! to another zone");
  EXPECT_EQ(message({.operation = TrainingOperation::setBoardRested, .destinationRested = true}).message,
            "Rest Field cards");
}

// ---- Battles ----

struct Battle {
  // The state before the attack, with no combat in it. Tests build on it and leave it unchanged.
  GameState base;
  // p1's leader. The other three cards belong to p2: two characters on the field and one card in
  // hand.
  BoardCard attacker;
  BoardCard target;
  BoardCard blocker;
  GameCard counter;
};

Battle battle() {
  TestStateBuilder builder;
  // The powers are chosen against the leader's 5000: the target's 6000 would hold, the blocker's
  // 4000 would not, and the blocker with a counter of 1000 ties at 5000.
  const BoardCard target = builder.character("p2", plainCharacter("TC-T", "Target", 3, 6000));
  const BoardCard blocker = builder.character("p2", plainCharacter("TC-B", "Blocker", 3, 4000));
  const GameCard counter = builder.hand("p2", CardDefinition::character({.id = "TC-C", .name = "Counter", .cost = 1,
                                                                        .power = 1000, .counter = 1000}));
  Battle result{.base = builder.build(), .attacker = {}, .target = target, .blocker = blocker, .counter = counter};
  // The leader is taken from the finished state, so it can only be filled in after build.
  result.attacker = result.base.playerById("p1").leader;
  return result;
}

// The attacker is always p1's leader and the target always a character. The target is passed on
// its own so that a block can redirect the attack to the blocker.
CombatState combatOf(const Battle& b, const BoardCard& target, CombatStep step) {
  return CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                     .attackerInstanceId = b.attacker.card.instanceId, .attackerIsLeader = true,
                     .targetInstanceId = target.card.instanceId, .targetIsLeader = false, .step = step};
}

TEST(CombatGameLog, OneBattleIsOneEntryWithItsLinesInOrder) {
  const Battle b = battle();
  GameAction attack = actionOf(GameActionType::declareAttack, "p1");
  attack.cardInstanceId = b.attacker.card.instanceId;
  attack.targetInstanceId = b.target.card.instanceId;
  // Puts an unrelated entry in the log first. The battle then has to open its own entry at index 1
  // instead of joining whatever is there.
  GameState state = b.base.copyWith({.gameLog = appendGameLogDrafts(
                                         b.base, {detail::makeDraft({.type = GameLogEntryType::action, .message = "x"})})
                                                     .gameLog});
  const GameState declared = state.copyWith({.combat = combatOf(b, b.target, CombatStep::block)});
  // The attack opens the entry. Each later step passes on the state returned here, since that
  // holds the entry to extend.
  state = logged(state, declared, attack);

  GameAction block = actionOf(GameActionType::activateBlocker, "p2");
  block.cardInstanceId = b.blocker.card.instanceId;
  // The block shows in the combat as a new target, the blocker in place of the character first
  // attacked.
  const GameState blocked = state.copyWith({.combat = combatOf(b, b.blocker, CombatStep::counter)});
  state = logged(state, blocked, block);

  GameAction counter = actionOf(GameActionType::activateCounter, "p2");
  counter.cardInstanceId = b.counter.instanceId;
  CombatState countered = *blocked.combat;
  // The power is recorded under the key of the card that gains it, the blocker, and not under the
  // counter card. The log gets its +1000 from this increase.
  countered.counterPowerByCardKey = {{detail::combatCardKey("p2", b.blocker.card.instanceId, false), 1000}};
  // The counter card moves from hand to trash. Its name has to come from the state before, where
  // it was still in hand.
  GameState afterCounter = replaced(state, state.playerById("p2").copyWith({.hand = ImmutableList<GameCard>{},
                                                                            .trash = ImmutableList<GameCard>{b.counter}}));
  afterCounter = afterCounter.copyWith({.combat = countered});
  state = logged(state, afterCounter, counter);

  // 5000 against 4000 + 1000: the tie goes to the attacker, and the blocker is K.O.'d.
  GameState resolved = replaced(state, state.playerById("p2").copyWith(
                                           {.trash = ImmutableList<GameCard>{b.counter, b.blocker.card},
                                            .characters = ImmutableList<BoardCard>{b.target}}));
  // Passing this flag takes the combat out of the state. The log step then finds a combat before
  // and none after, which marks the battle as over.
  resolved = resolved.copyWith({.clearCombat = true});
  state = logged(state, resolved, actionOf(GameActionType::advanceCombat, "p1"));

  // Four actions, but only one entry beside the first one.
  ASSERT_EQ(state.gameLog.size(), 2u);
  const GameLogEntry& entry = state.gameLog[1];
  EXPECT_EQ(entry.type, GameLogEntryType::attack);
  std::vector<std::string> lines;
  for (const auto& line : entry.lines) lines.push_back(logLineText(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"Test Leader TL-000 attacks Target TC-T at 5000", "Block with Blocker TC-B",
                                             "Counter +1000 with Counter TC-C", "K.O. Blocker TC-B"}));
  // The segments of the entry keep the opening line; block, counter and outcome are added as lines
  // only.
  EXPECT_EQ(logMessageFromSegments(entry.segments), "Test Leader TL-000 attacks Target TC-T at 5000");
  // The key is made of the attacking player, the attacker's instance id and the place of the entry
  // in the log counted from 1, here 2.
  EXPECT_EQ(*entry.details.find("_historyMergeKey"), "combat:p1:" + b.attacker.card.instanceId + ":2");

  // The same attacker attacking again opens an entry of its own.
  const GameState again = logged(state, state.copyWith({.combat = combatOf(b, b.target, CombatStep::block)}), attack);
  ASSERT_EQ(again.gameLog.size(), 3u);
  // Player and attacker are the same as before, so the number at the end, now 3, is what keeps the
  // second attack out of the first entry.
  EXPECT_EQ(*again.gameLog[2].details.find("_historyMergeKey"), "combat:p1:" + b.attacker.card.instanceId + ":3");
}

TEST(CombatGameLog, ACounterWithoutBattlePowerIsToldByTheCardsOwnCounter) {
  const Battle b = battle();
  // This state is used as both before and after, so no counter power appears in the combat and the
  // text has to rely on the card.
  const GameState before = b.base.copyWith({.combat = combatOf(b, b.target, CombatStep::counter)});
  // The blocker was built without a counter value, so the line names it but leaves out the number.
  const GameCard zero = before.playerById("p2").characters[1].card;
  struct Case {
    std::optional<std::string> card;
    std::string line;
  };
  // Three levels of knowledge: a card with a counter of 1000, a card without one, and no card at
  // all.
  for (const auto& [card, line] : std::vector<Case>{{b.counter.instanceId, "Counter +1000 with Counter TC-C"},
                                                    {zero.instanceId, "Counter with Blocker TC-B"},
                                                    {std::nullopt, "Counter with a Counter card"}}) {
    GameAction counter = actionOf(GameActionType::activateCounter, "p2");
    counter.cardInstanceId = card;
    const auto drafts = gameLogDraftsForAcceptedAction(before, before, counter, {});
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0]->message, line);
    EXPECT_EQ(drafts[0]->type, GameLogEntryType::counter);
  }
}

TEST(CombatGameLog, NoOutcomeLineWhenTheTargetLeftTheBoardFirst) {
  const Battle b = battle();
  GameState before = b.base.copyWith({.combat = combatOf(b, b.target, CombatStep::counter)});
  // The target is already gone before the battle is resolved; only the blocker is left on p2's
  // field.
  before = replaced(before, before.playerById("p2").copyWith({.characters = ImmutableList<BoardCard>{b.blocker}}));
  const GameState after = before.copyWith({.clearCombat = true});
  // Neither survival nor a K.O. would be true of a card that left earlier, so the list must be
  // empty and not hold a blank draft.
  EXPECT_TRUE(gameLogDraftsForAcceptedAction(before, after, actionOf(GameActionType::advanceCombat, "p1"), {}).empty());
}

TEST(CombatGameLog, OutcomeLines) {
  const Battle b = battle();
  const GameState state = b.base;
  const CombatState onCharacter = combatOf(b, b.target, CombatStep::counter);
  CombatState onLeader = onCharacter;
  onLeader.targetInstanceId = state.playerById("p2").leader.card.instanceId;
  onLeader.targetIsLeader = true;
  // The same state serves as before and after, so no card leaves the board and the outcome is
  // worked out from the combat and the powers passed in.
  const auto text = [&](const GameState& before, const CombatState& combat, std::int64_t attacker, std::int64_t target) {
    return logMessageFromSegments(combatResultSegments(before, before, combat,
                                                       CombatBattlePowers{.attackerPower = attacker, .targetPower = target}));
  };
  EXPECT_EQ(text(state, onCharacter, 5000, 6000), "Target TC-T survives");
  // Still on the board after the battle: it survived whatever the powers said.
  EXPECT_EQ(text(state, onCharacter, 7000, 6000), "Target TC-T survives");
  // Against a leader a tie is a hit: 5000 against 5000 costs one Life.
  EXPECT_EQ(text(state, onLeader, 5000, 5000), "Add 1 Life to hand");
  BoardCard doubled = state.playerById("p1").leader;
  // A keyword that is only temporary counts like a printed one. With the same powers the hit now
  // takes 2 Life.
  doubled.temporaryKeywords = {CardKeyword::doubleAttack};
  const GameState withDouble = replaced(state, state.playerById("p1").copyWith({.leader = doubled}));
  EXPECT_EQ(text(withDouble, onLeader, 5000, 5000), "Add 2 Life to hand");
}

TEST(CombatGameLog, AdvancingOutsideTheCounterStepGivesNoEntry) {
  const Battle b = battle();
  // Moving from the block step to the counter step decides nothing, so the log stays as it was.
  const GameState before = b.base.copyWith({.combat = combatOf(b, b.target, CombatStep::block)});
  const GameState after = before.copyWith({.combat = combatOf(b, b.target, CombatStep::counter)});
  EXPECT_TRUE(logged(before, after, actionOf(GameActionType::advanceCombat, "p1")).gameLog.empty());
}

TEST(CombatGameLog, LifeDamageToHandStepAddsItsLineForItsOwner) {
  const Battle b = battle();
  GameAction attack = actionOf(GameActionType::declareAttack, "p1");
  attack.cardInstanceId = b.attacker.card.instanceId;
  attack.targetInstanceId = b.target.card.instanceId;
  // The attack is logged first, so there is an open entry that the Life line can join.
  const GameState declared = b.base.copyWith({.combat = combatOf(b, b.target, CombatStep::trigger)});
  GameState state = logged(b.base, declared, attack);
  // The key, not a card effect, marks this as the step that moves a Life card to the hand. It
  // belongs to p2, who takes the damage.
  const PendingEffect lifeStep{.id = "pending-1", .ownerPlayerId = "p2", .resolverPlayerId = "p2",
                               .sourceCard = b.target.card, .sourceZone = "life",
                               .ability = AbilityDefinition{.key = "__life_damage_to_hand__",
                                                            .window = AbilityWindow::trigger}};
  // Added to the state that already has the attack in its log. Starting again from the base state
  // would lose that entry.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{lifeStep}});
  // Resolving is shown by the effect vanishing. No card moves between the two states, so the line
  // must come from the effect itself.
  state = logged(state, state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{}}),
                 actionOf(GameActionType::resolvePendingEffect, "p2"));
  // The combat is still running, so the line goes under the attack instead of opening a second
  // entry.
  ASSERT_EQ(state.gameLog.size(), 1u);
  ASSERT_EQ(state.gameLog[0].lines.size(), 2u);
  EXPECT_EQ(logLineText(state.gameLog[0].lines[1]), "Add Life to hand");
}

// ---- Resolve-effect entries ----

TEST(ResolveEffectGameLog, TwoStepsOfOnePendingEffectBuildOneEntry) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-S", "Source")).card;
  const GameCard drawn = builder.deck("p1", plainCharacter("TC-D", "Drawn"));
  const GameCard victim = builder.character("p2", plainCharacter("TC-V", "Victim")).card;
  const GameState base = builder.build();
  // Its id is what links the two steps below, and its window supplies the "On Play" in the
  // heading.
  const PendingEffect pending{.id = "pending-1-s", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = source, .sourceZone = "field",
                              .ability = AbilityDefinition{.key = "draw-then-ko", .window = AbilityWindow::onPlay}};
  GameState before = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  // The first step only draws. The pending effect stays in the state because its second step is
  // still to come.
  GameState after = replaced(before, before.playerById("p1").copyWith({.deck = ImmutableList<GameCard>{},
                                                                       .hand = ImmutableList<GameCard>{drawn}}));
  const GameAction resolve = actionOf(GameActionType::resolvePendingEffect, "p1");
  GameState state = logged(before, after, resolve,
                           {GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 1}});
  GameAction second = resolve;
  // The second step names its target; this gives the "Target 1" detail checked below.
  second.selectedTargets = {{"target", victim.instanceId}};
  // The victim goes from p2's field to p2's trash, which is what lets the log call it a K.O.
  GameState finished = replaced(state, state.playerById("p2").copyWith({.trash = ImmutableList<GameCard>{victim},
                                                                        .characters = ImmutableList<BoardCard>{}}));
  // The effect is finished and leaves the list. The log has to take its id from the state before.
  finished = finished.copyWith({.pendingEffects = ImmutableList<PendingEffect>{}});
  state = logged(state, finished, second);

  ASSERT_EQ(state.gameLog.size(), 1u);
  const GameLogEntry& entry = state.gameLog[0];
  EXPECT_EQ(entry.type, GameLogEntryType::resolveEffect);
  // One heading followed by one line for each step, in the order they were resolved. The heading
  // is not repeated when the second step joins.
  EXPECT_EQ(entry.message, "Source TC-S On Play :\nDraw 1\nK.O. Victim TC-V");
  // Both steps carry the same pending id, so they get the same key and end up in one entry.
  EXPECT_EQ(*entry.details.find("_historyMergeKey"), "pending:pending-1-s");
  EXPECT_EQ(*entry.details.find("Effect"), "draw-then-ko");
  EXPECT_EQ(*entry.details.find("Target 1"), "Victim TC-V");
  // Written by the first step and still there after the second, so joining adds details without
  // dropping earlier ones.
  EXPECT_EQ(*entry.details.find("_privateDrawnPublicIds"), "TC-D");
}

TEST(ResolveEffectGameLog, AnOpponentsDrawIsAnEntryOfTheOpponentNotOfTheResolver) {
  TestStateBuilder builder;
  const GameCard source = builder.character("p1", plainCharacter("TC-S", "Source")).card;
  const GameCard theirs = builder.deck("p2", plainCharacter("TC-D", "Theirs"));
  const GameState base = builder.build();
  const PendingEffect pending{.id = "pending-1-s", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = source, .sourceZone = "field",
                              .ability = AbilityDefinition{.key = "they-draw", .window = AbilityWindow::onPlay}};
  const GameState before = base.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  // The drawn card is p2's, from p2's deck to p2's hand, although the effect is p1's.
  GameState after = replaced(before, before.playerById("p2").copyWith({.deck = ImmutableList<GameCard>{},
                                                                       .hand = ImmutableList<GameCard>{theirs}}));
  after = after.copyWith({.pendingEffects = ImmutableList<PendingEffect>{}});
  const GameState state =
      logged(before, after, actionOf(GameActionType::resolvePendingEffect, "p1"),
             {GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p2", .amount = 1}});
  // The effect's entry is left with its bare heading, since nothing in it happened to p1. The draw
  // follows as a separate entry.
  ASSERT_EQ(entryMessages(state), (std::vector<std::string>{"Source TC-S On Play :", "Draw 1"}));
  // The ids of p2's drawn card must not end up in an entry of p1, where the wrong player would own
  // the private detail. They go with p2's own entry.
  EXPECT_FALSE(state.gameLog[0].details.contains("_privateDrawnPublicIds"));
  EXPECT_EQ(state.gameLog[1].playerId, "p2");
  EXPECT_EQ(*state.gameLog[1].details.find("_privateDrawnPublicIds"), "TC-D");
}

TEST(ResolveEffectGameLog, APlayThatDrewAndLeftItsOnPlayWaitingLogsThePlayThenTheDrawUnderTheEffect) {
  TestStateBuilder builder;
  const GameCard played = builder.hand("p1", plainCharacter("TC-P", "Played"));
  const GameCard drawn = builder.deck("p1", plainCharacter("TC-D", "Drawn"));
  const GameState before = builder.build();
  // The source is the card being played, so the play and the effect it leaves behind concern the
  // same card.
  const PendingEffect pending{.id = "pending-1-p", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                              .sourceCard = played, .sourceZone = "field",
                              .ability = AbilityDefinition{.key = "on-play", .window = AbilityWindow::onPlay}};
  // The effect exists only in the after state. Hand and field show the play, and the card taken
  // from the deck shows the draw.
  const GameState after =
      replaced(before, before.playerById("p1").copyWith(
                           {.deck = ImmutableList<GameCard>{}, .hand = ImmutableList<GameCard>{drawn},
                            .characters = ImmutableList<BoardCard>{BoardCard{.card = played, .basePower = 1}}}))
          .copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  GameAction play = actionOf(GameActionType::playCard, "p1");
  play.cardInstanceId = played.instanceId;
  const GameState state =
      logged(before, after, play,
             {GameEvent{.type = GameEventType::cardsDrawn, .message = "", .playerId = "p1", .amount = 1}});
  // The draw is told beneath the heading of the waiting effect and not beneath the play, so later
  // steps of that effect have an entry to join. The hand went from one card to one card, so no
  // count line appears.
  EXPECT_EQ(entryMessages(state), (std::vector<std::string>{"Play Played TC-P", "Played TC-P On Play :\nDraw 1"}));
}

}  // namespace engine_log_drafts_test
}  // namespace zelk::engine
