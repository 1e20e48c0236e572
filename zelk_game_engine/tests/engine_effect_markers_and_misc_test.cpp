/*
 * Checks the special effect executors in the detail namespace one at a time, outside a full game
 * turn. Each test that needs a board builds it with TestStateBuilder, wraps a source card in a
 * PendingEffect, hands an executor that effect, an EffectDefinition and a player answer, and then
 * inspects the returned state, error or follow-up pending effect. Executors return new states, so
 * one starting state can serve several calls, and a test of repeated use must pass the previous
 * result's state on. Choice answers are tied to the pending effect's id, which is why the helpers
 * build that id in a fixed form.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_markers_and_misc_test {

using detail::SpecialEffectAction;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Builds a pending effect that looks ready to resolve, with costs already paid and one player as
// both owner and resolver. The id is "pending-1-", the source's instance id and "-misc". Tests
// prefix choice answers with it, and the scheduled effect test expects its delayed ids to end in
// the same source id and "misc", so changing the form or the ability name "misc" breaks those
// expectations.
PendingEffect pendingFrom(const GameCard& source, const std::string& zone = "character",
                          const std::string& owner = "p1") {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "misc");
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-misc", .ownerPlayerId = owner,
                       .resolverPlayerId = owner, .sourceCard = source, .sourceZone = zone, .ability = ability,
                       .costsPaid = true};
}

// Takes the leader from the state passed in, so the source card belongs to the same state the
// executor will work on. Call it again for a state from another builder instead of reusing an
// earlier result.
PendingEffect leaderPending(const GameState& state) { return pendingFrom(state.playerById("p1").leader.card, "leader"); }

// The answering player is fixed as p1, matching the default owner in pendingFrom. An empty map
// stands for a player who named nothing, which some executors accept and others report as an
// error.
GameAction answer(OrderedMap<std::string, std::string> targets) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedTargets = std::move(targets)};
}

// The target is set for each type, though only tests that name a target depend on it. The duration
// decides where the negation test below expects its result to be stored.
EffectDefinition effectOf(EffectType type, EffectPowerDuration duration = EffectPowerDuration::turn) {
  return EffectDefinition({.type = type, .target = EffectTarget::opponentLeaderOrCharacter, .powerDuration = duration});
}

// The table is addressed by position, so the numbers are part of the contract: inserting or
// reordering an action shifts the later ones and fails here by name.
TEST(SpecialEffectTable, PositionsFollowTheTableAndStrayOnesAreNoOp) {
  struct Case {
    int index;
    std::string_view name;
  };
  // These are samples, not the whole table. Position 52 is still a real action, 53 and 54 give
  // noOp, and -1 shows that a negative index must also fall back to noOp and not read outside the
  // table.
  const std::vector<Case> cases{{0, "chooseOne"},      {14, "winGame"},         {22, "cardStateEffect"},
                                {33, "boardMoveEffect"}, {49, "swapBasePower"},  {52, "takeDamage"},
                                {53, "noOp"},           {54, "noOp"},            {-1, "noOp"}};
  for (const auto& c : cases) EXPECT_EQ(enumName(detail::specialEffectActionAt(c.index)), c.name) << c.index;

  TestStateBuilder builder;
  const GameState state = builder.build();
  const auto won = detail::executeSpecialEffectAction(state, leaderPending(state), detail::specialEffectActionAt(14),
                                                      effectOf(EffectType::winGame), answer({}));
  EXPECT_EQ(won.state.status, GameStatus::finished);
  // Index 99 becomes noOp, and running that with a noOp effect must hand back an equal state with
  // no error, so a stray position does no harm to the game.
  const auto stray = detail::executeSpecialEffectAction(state, leaderPending(state), detail::specialEffectActionAt(99),
                                                        effectOf(EffectType::noOp), answer({}));
  EXPECT_EQ(stray.state, state);
  EXPECT_FALSE(stray.error);

  // The restriction actions run their own executors here, as they do in the effect plans.
  const std::string leader = state.playerById("p1").leader.card.instanceId;
  const auto barred = detail::executeSpecialEffectAction(
      state, leaderPending(state), SpecialEffectAction::preventBlockersWhenAttackingThisTurn,
      effectOf(EffectType::preventBlockersWhenAttackingThisTurn), answer({{"target", leader}}));
  ASSERT_EQ(barred.state.attackerBlockerRestrictions.size(), 1U);
  EXPECT_EQ(barred.state.attackerBlockerRestrictions[0].attackerInstanceId, leader);
}

TEST(SpecialEffectTable, TheMarkerKeysOfThisFamilyRunTheirExecutors) {
  TestStateBuilder builder;
  builder.character("p1", plainCharacter("TC-1", "A"));
  builder.character("p1", plainCharacter("TC-2", "B"));
  builder.character("p2", plainCharacter("TC-3", "Foe"));
  const GameState state = builder.build();
  // The action passed is noOp, yet the characters are trashed: the marker key carried by the
  // effect selects the work. Both p1 characters go to the trash, while the p2 character shows that
  // only the owner's side is touched.
  const auto trashed = detail::executeSpecialEffectAction(state, leaderPending(state), SpecialEffectAction::noOp,
                                                          testing::markerEffect("trashAllOwnCharacters"), answer({}));
  ASSERT_FALSE(trashed.error);
  EXPECT_TRUE(trashed.state.playerById("p1").characters.empty());
  EXPECT_EQ(trashed.state.playerById("p1").trash.size(), 2u);
  EXPECT_EQ(trashed.state.playerById("p2").characters.size(), 1u);

  // An amount of 0 is stored as a reduction of 1, so here zero acts as "not given" and does not
  // mean a reduction of nothing.
  const auto reduced = detail::executeSpecialEffectAction(
      state, leaderPending(state), SpecialEffectAction::nextPlayCostReduction,
      EffectDefinition({.type = EffectType::modifierEffect, .amount = 0}), answer({}));
  ASSERT_EQ(reduced.state.temporaryCostReductions.size(), 1u);
  EXPECT_EQ(reduced.state.temporaryCostReductions[0].amount, 1);
}

TEST(SpecialEffects, ChooseOneStoresTheModeOfAPrefixedAnswer) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  const PendingEffect pending = leaderPending(state);
  // The selectionKey "mode" does double duty: it is the key looked up in the answer, the middle
  // part of the expected answer value, and the key under which the result is stored.
  const EffectDefinition choose({.type = EffectType::chooseOne, .selectionKey = "mode",
                                 .choiceOptions = ImmutableList<EffectChoiceOption>{{"draw", "Draw"},
                                                                                    {"power", "Power"}}});
  // The answer has the form id, ":mode:", option, and only the option part, "power", is kept on
  // the returned pending effect. The prefix binds an answer to this one pending effect.
  const auto chosen = detail::chooseOneEffect(state, pending, choose, answer({{"mode", pending.id + ":mode:power"}}));
  ASSERT_FALSE(chosen.error);
  ASSERT_TRUE(chosen.pendingEffect);
  EXPECT_EQ(*chosen.pendingEffect->storedSelectedTargets.find("mode"), "power");
  // The bare option is refused although "power" is a listed choice, because the prefix is missing.
  // The next case has the right prefix but an option that is not listed, and gets the same
  // message; an absent answer gets its own.
  EXPECT_EQ(detail::chooseOneEffect(state, pending, choose, answer({{"mode", "power"}})).error,
            "Chosen effect mode is not valid.");
  EXPECT_EQ(detail::chooseOneEffect(state, pending, choose, answer({{"mode", pending.id + ":mode:fly"}})).error,
            "Chosen effect mode is not valid.");
  EXPECT_EQ(detail::chooseOneEffect(state, pending, choose, answer({})).error, "Choose an effect mode.");
  // A mode stored earlier is not chosen again.
  const auto again = detail::chooseOneEffect(state, *chosen.pendingEffect, choose, answer({}));
  EXPECT_FALSE(again.error);
  EXPECT_FALSE(again.pendingEffect);
}

TEST(SpecialEffects, TheOpponentMayTrashTheTopLifeCard) {
  TestStateBuilder builder;
  builder.lifeCards("p2", 2);
  const GameState state = builder.build();
  const PendingEffect pending = leaderPending(state);
  const EffectDefinition choice({.type = EffectType::opponentMayTrashTopLifeOrGivePower, .selectionKey = "mode"});
  // Index 0 is the top of the life pile. The card is remembered before the call so that the test
  // can tell which of the two life cards reached the trash, not just that one did.
  const GameCard top = state.playerById("p2").life[0].card;
  const auto trashed =
      detail::opponentMayTrashTopLifeOrGivePowerEffect(state, pending, choice, answer({{"mode", pending.id + ":mode:trashLife"}}));
  ASSERT_FALSE(trashed.error);
  EXPECT_EQ(trashed.state.playerById("p2").life.size(), 1u);
  EXPECT_EQ(trashed.state.playerById("p2").trash[0].instanceId, top.instanceId);
  // No life cards are added for this board, so choosing to trash one must fail. The pending effect
  // is rebuilt from this state to give the answer a matching prefix; otherwise the call could fail
  // for a different reason.
  TestStateBuilder empty;
  const GameState noLife = empty.build();
  const PendingEffect none = leaderPending(noLife);
  EXPECT_EQ(detail::opponentMayTrashTopLifeOrGivePowerEffect(noLife, none, choice,
                                                             answer({{"mode", none.id + ":mode:trashLife"}}))
                .error,
            "There is no Life card to trash.");
}

TEST(SpecialEffects, ChooseKeywordGivesTheSourceTheKeyword) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("TC-1", "Source"));
  const GameState state = builder.build();
  // The source is the character itself, not the leader, because the keyword lands on the source
  // card of the pending effect.
  const PendingEffect pending = pendingFrom(source.card);
  const EffectDefinition choose({.type = EffectType::chooseKeyword, .selectionKey = "keyword"});
  const auto given = detail::chooseKeywordEffect(state, pending, choose, answer({{"keyword", pending.id + ":keyword:banish"}}));
  ASSERT_FALSE(given.error);
  EXPECT_EQ(given.state.playerById("p1").characters[0].temporaryKeywords,
            ImmutableList<CardKeyword>{CardKeyword::banish});
  // The prefix is correct here, so the refusal concerns the keyword itself: "rush" is not accepted
  // for this effect, while "banish" is. An empty answer is reported separately.
  EXPECT_EQ(detail::chooseKeywordEffect(state, pending, choose, answer({{"keyword", pending.id + ":keyword:rush"}})).error,
            "Choose a valid keyword.");
  EXPECT_EQ(detail::chooseKeywordEffect(state, pending, choose, answer({})).error, "Choose a keyword.");
}

TEST(SpecialEffects, FewBigCharactersSendTheSourceToTheDeckBottom) {
  // The two values sit on either side of the limit. With 4 big characters the source leaves and 4
  // remain on the board; with 5 the effect does nothing and the state stays equal to the starting
  // one.
  for (const int big : {4, 5}) {
    TestStateBuilder builder;
    const BoardCard source = builder.character("p1", plainCharacter("TC-1", "Source", 1));
    for (int i = 0; i < big; ++i) builder.character("p1", plainCharacter("TC-5", "Big", 5));
    // The deck needs another card so that finding the source at the back proves it went to the
    // bottom; in an otherwise empty deck, top and bottom would be the same place.
    builder.deck("p1", plainCharacter("TC-2", "Deck"));
    const GameState state = builder.build();
    const auto result = detail::returnSourceToBottomIfFewBigCharactersEffect(
        state, pendingFrom(source.card), EffectDefinition({.type = EffectType::returnSourceToBottomIfFewBigCharacters}),
        answer({}));
    ASSERT_FALSE(result.error);
    const GamePlayer& p1 = result.state.playerById("p1");
    if (big == 4) {
      EXPECT_EQ(p1.deck.back().instanceId, source.card.instanceId);
      EXPECT_EQ(p1.characters.size(), 4u);
    } else {
      EXPECT_EQ(result.state, state);
    }
  }
}

// The duration picks the storage: a turn-long negation goes into a plain list of instance ids, a
// longer one into records that also hold the source and a player. The first check makes sure that
// the short form leaves the records empty.
TEST(SpecialEffects, NegatingAnOpponentsCharacterByDuration) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", plainCharacter("TC-1", "Target"));
  const BoardCard own = builder.character("p1", plainCharacter("TC-2", "Own"));
  const GameState state = builder.build();
  const PendingEffect pending = leaderPending(state);
  const GameAction named = answer({{"target", target.card.instanceId}});
  const auto thisTurn = detail::negateOpponentCharacterEffectThisTurnEffect(
      state, pending, effectOf(EffectType::negateOpponentCharacterEffectThisTurn), named);
  EXPECT_EQ(thisTurn.state.negatedEffectThisTurnInstanceIds, ImmutableList<std::string>{target.card.instanceId});
  EXPECT_TRUE(thisTurn.state.cardEffectNegations.empty());

  const auto longer = effectOf(EffectType::negateOpponentCharacterEffectThisTurn,
                               EffectPowerDuration::untilOpponentNextTurnEnd);
  const auto once = detail::negateOpponentCharacterEffectThisTurnEffect(state, pending, longer, named);
  // Starts from the state that already holds the negation. Applying the same source to the same
  // target again must leave one record, not two.
  const auto twice = detail::negateOpponentCharacterEffectThisTurnEffect(once.state, pending, longer, named);
  ASSERT_EQ(twice.state.cardEffectNegations.size(), 1u);
  // The record holds the negated card, the card that negated it, and "p2", the opponent of the
  // effect's owner.
  EXPECT_EQ(twice.state.cardEffectNegations[0],
            (CardEffectNegation{target.card.instanceId, pending.sourceCard.instanceId, "p2"}));
  // The named card is a real character but belongs to p1, so the check must be on ownership and
  // not merely on whether the card exists.
  EXPECT_EQ(detail::negateOpponentCharacterEffectThisTurnEffect(state, pending, longer,
                                                                answer({{"target", own.card.instanceId}}))
                .error,
            "Choose an opponent Leader or Character.");
}

TEST(SpecialEffects, ScheduledEffectsGetDistinctIdsAndMarkCards) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("TC-1", "Source"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingFrom(source.card);
  const EffectDefinition schedule({.type = EffectType::scheduledEffect, .scheduleTiming = EffectScheduleTiming::endOfTurn,
                                   .scheduleAction = EffectScheduleAction::returnSourceToHand});
  const auto first = detail::scheduledEffect(state, pending, schedule, answer({}));
  // Must run on first.state, since the number in the new id has to differ from those already
  // scheduled there. The same pending effect scheduled twice gives "delayed-1-1" and then
  // "delayed-1-2" with an identical tail.
  const auto second = detail::scheduledEffect(first.state, pending, schedule, answer({}));
  const auto& delayed = second.state.delayedEffects;
  ASSERT_EQ(delayed.size(), 2u);
  const std::string tail = "-" + source.card.instanceId + "-misc:scheduledReturnSourceToHand";
  EXPECT_EQ(delayed[0].id, "delayed-1-1" + tail);
  EXPECT_EQ(delayed[1].id, "delayed-1-2" + tail);
  EXPECT_EQ(delayed[0].turnPlayerId, "p1");
  EXPECT_EQ(delayed[0].ability.window, AbilityWindow::endOfTurn);
  ASSERT_EQ(delayed[0].ability.effects.size(), 1u);
  // The schedule action is translated into an ordinary board move effect aimed at the source,
  // wrapped in an ability whose window is the end of the turn.
  EXPECT_EQ(delayed[0].ability.effects[0].boardMoveKind, EffectBoardMoveKind::returnToHand);
  EXPECT_EQ(delayed[0].ability.effects[0].target, EffectTarget::source);

  // Copies the schedule and changes timing and action. For this pair the executor marks the
  // source's instance id in a list on the state, which is what the check below reads.
  EffectDefinition bottom = schedule;
  bottom.scheduleTiming = EffectScheduleTiming::endOfBattle;
  bottom.scheduleAction = EffectScheduleAction::bottomSource;
  const auto marked = detail::scheduledEffect(state, pending, bottom, answer({}));
  EXPECT_EQ(marked.state.bottomDeckAtEndOfBattleInstanceIds, ImmutableList<std::string>{source.card.instanceId});
}

TEST(SpecialEffects, ExtraTurnsWinsAndTheLeaderSetActive) {
  TestStateBuilder builder;
  // The leader starts rested so that becoming active is a visible change. The flag is set before
  // build, because the state is made from the builder at that point.
  builder.leaderOf("p1").rested = true;
  GameState state = builder.build();
  const PendingEffect pending = leaderPending(state);
  const EffectDefinition extra({.type = EffectType::takeExtraTurn});
  const auto once = detail::takeExtraTurnEffect(state, pending, extra, answer({}));
  // Extra turns add up: using the effect twice leaves p1 in the list twice, so duplicates here are
  // meaningful and must not be merged.
  const auto twice = detail::takeExtraTurnEffect(once.state, pending, extra, answer({}));
  EXPECT_EQ(twice.state.extraTurnPlayerIds, (ImmutableList<std::string>{"p1", "p1"}));
  EXPECT_EQ(twice.state.eventLog.back(), "Player p1 will take an extra turn.");

  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const EffectDefinition setActive({.type = EffectType::setLeaderActiveAfterCharacterBattleThisTurn, .amount = 0});
  // No battle with a character has been recorded for the leader yet, so the effect changes
  // nothing, not even the log or the restrictions.
  EXPECT_EQ(detail::setLeaderActiveAfterCharacterBattleThisTurnEffect(state, pending, setActive, answer({})).state,
            state);
  // Records the leader as having battled a character this turn, which is the condition the effect
  // checks. The same call then sets the leader active and also adds a restriction on its attacks
  // against characters.
  state = state.copyWith({.leaderBattledCharacterThisTurnInstanceIds = ImmutableList<std::string>{leaderId}});
  const auto active = detail::setLeaderActiveAfterCharacterBattleThisTurnEffect(state, pending, setActive, answer({}));
  EXPECT_FALSE(active.state.playerById("p1").leader.rested);
  ASSERT_EQ(active.state.leaderCharacterAttackRestrictions.size(), 1u);
  EXPECT_EQ(active.state.leaderCharacterAttackRestrictions[0],
            (LeaderCharacterAttackRestriction{"p1", leaderId, 7, "p1"}));
  EXPECT_EQ(active.state.eventLog.back(), "Player p1 sets their Leader active after battling a Character.");

  // A combat and a pending effect are put in place so that winning can be seen to clear both; on
  // an empty state those checks would pass without proving anything.
  const GameState battling = state.copyWith(
      {.pendingEffects = ImmutableList<PendingEffect>{pending},
       .combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = leaderId,
                             .targetInstanceId = "x", .step = CombatStep::block}});
  const GameState won = detail::winGameByEffect(battling, "p1");
  EXPECT_EQ(won.status, GameStatus::finished);
  EXPECT_EQ(won.winnerPlayerId, "p1");
  EXPECT_FALSE(won.combat);
  EXPECT_TRUE(won.pendingEffects.empty());
  EXPECT_EQ(won.eventLog.back(), "A player wins by card effect.");
}

TEST(SpecialEffects, KoOwnCharactersForLeaderPower) {
  TestStateBuilder builder;
  const BoardCard a = builder.character("p1", plainCharacter("TC-1", "A"));
  const BoardCard b = builder.character("p1", plainCharacter("TC-2", "B"));
  const BoardCard foe = builder.character("p2", plainCharacter("TC-3", "Foe"));
  const GameState state = builder.build();
  const EffectDefinition effect({.type = EffectType::koOwnCharactersForLeaderPower, .amount = 1000,
                                 .selectionKey = "ko"});
  const PendingEffect pending = leaderPending(state);
  // Characters are read from numbered keys made from the selectionKey, "ko1" and "ko2". The
  // leader's bonus is the amount times the characters sent away: 2 times 1000 gives 2000.
  const auto done = detail::koOwnCharactersForLeaderPowerEffect(
      state, pending, effect, answer({{"ko1", a.card.instanceId}, {"ko2", b.card.instanceId}}));
  ASSERT_FALSE(done.error);
  EXPECT_TRUE(done.state.playerById("p1").characters.empty());
  EXPECT_EQ(done.state.playerById("p1").trash.size(), 2u);
  EXPECT_EQ(done.state.playerById("p1").leader.powerModifierThisTurn, 2000);

  // The first choice is valid and the second belongs to p2. The whole answer is refused and the
  // state is unchanged, so the valid character must not be removed before the rest have been
  // checked.
  const auto refused = detail::koOwnCharactersForLeaderPowerEffect(
      state, pending, effect, answer({{"ko1", a.card.instanceId}, {"ko2", foe.card.instanceId}}));
  EXPECT_EQ(refused.error, "Choose your Character.");
  EXPECT_EQ(refused.state, state);
  // Naming one character under two keys is refused; otherwise a single card could be counted twice
  // for 2000 power.
  EXPECT_EQ(detail::koOwnCharactersForLeaderPowerEffect(
                state, pending, effect, answer({{"ko1", a.card.instanceId}, {"ko2", a.card.instanceId}}))
                .error,
            "Choose distinct Characters.");
}

TEST(SpecialEffects, RedirectingTheAttackToAnotherDefendingCard) {
  TestStateBuilder builder;
  const BoardCard attacker = builder.character("p1", plainCharacter("TC-1", "Attacker"));
  const BoardCard other = builder.character("p2", plainCharacter("TC-2", "Other"));
  const GameState state = builder.build();
  const EffectDefinition redirect({.type = EffectType::redirectAttackTarget, .target = EffectTarget::opponentCharacter});
  const GameAction named = answer({{"target", other.card.instanceId}});
  // The target is valid but the state has no combat, so this isolates the check for a running
  // attack.
  EXPECT_EQ(detail::redirectAttackTargetEffect(state, leaderPending(state), redirect, named).error,
            "There is no attack to redirect.");
  // The attack starts on p2's leader with targetIsLeader true, so a redirect to a character has to
  // change both the target id and that flag. Updating only the id would leave combat describing a
  // character as a leader.
  const GameState battling = state.copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                             .attackerInstanceId = attacker.card.instanceId,
                             .targetInstanceId = state.playerById("p2").leader.card.instanceId,
                             .targetIsLeader = true, .step = CombatStep::block}});
  const auto redirected = detail::redirectAttackTargetEffect(battling, leaderPending(battling), redirect, named);
  ASSERT_FALSE(redirected.error);
  EXPECT_EQ(redirected.state.combat->targetInstanceId, other.card.instanceId);
  EXPECT_FALSE(redirected.state.combat->targetIsLeader);
}

}  // namespace engine_effect_markers_and_misc_test
}  // namespace zelk::engine
