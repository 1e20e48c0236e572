/*
 * Plays battles through GameEngine::apply and checks the state that comes back after an action:
 * declaring the attack, blocking, countering, damage and the end of combat. A test normally starts
 * from battleReady, adds the cards it needs, builds a GameState and passes the result of one
 * action into the next, so the order of the calls is the order of the battle steps. Earlier states
 * are const and stay usable, which lets one test branch several cases off the same battle.
 * Refusals are mostly checked by code and message, and a few tests call the detail functions
 * directly to look at one rule without playing the whole battle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "game_engine.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_combat_test {

using testing::listener;
using testing::waitingForAnswer;
using testing::listeningCharacter;
using testing::pendingKeys;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Cost is fixed at 3 and counter defaults to 0, so a test names just the power and keywords its
// battle depends on. The blocker test passes 2000 as counter to get a hand card that can be used
// in the Counter Step.
CardDefinition keyworded(std::string id, std::int64_t power, ImmutableList<CardKeyword> keywords,
                         std::int64_t counter = 0) {
  return CardDefinition::character(
      {.id = std::move(id), .name = "Fighter", .cost = 3, .power = power, .counter = counter, .keywords = keywords});
}

// p1 in its main phase on turn 3, each player with a deck card and two Life cards.
TestStateBuilder battleReady() {
  TestStateBuilder builder;
  // Turns 1 and 2 are the players' first turns, on which attacks are refused. Turn 3 is the
  // earliest on which p1 may battle, so lowering it would make the attacks in the other tests
  // fail.
  builder.turnNumber = 3;
  for (const char* id : {"p1", "p2"}) {
    builder.deck(id, plainCharacter("TF-001", "Deck card"));
    // Two Life cards mean that one hit still leaves one behind, so a Leader attack can be followed
    // to its end without the defender running out of Life.
    builder.lifeCards(id, 2);
  }
  // Returned unbuilt, so a test can still add cards, change the turn or switch the active player
  // before it calls build().
  return builder;
}

// The target id and targetIsLeader are passed separately and nothing here checks that they agree,
// so the caller has to keep them in step: true with a Leader's id, false with a Character's.
GameAction attack(const std::string& attackerId, std::optional<std::string> targetId, bool targetIsLeader,
                  std::string playerId = "p1") {
  return GameAction{.type = GameActionType::declareAttack, .playerId = std::move(playerId),
                    .cardInstanceId = attackerId, .targetInstanceId = std::move(targetId),
                    .targetIsLeader = targetIsLeader};
}

// An attack on the opponent's Leader names it, as the offered attack does.
GameAction attackLeader(const GameState& state, const std::string& attackerId, std::string playerId = "p1") {
  // The opponent is looked up and the id copied before playerId is moved on the next line; reading
  // playerId after the move would give an unspecified string.
  const std::string leaderId = state.playerById(state.otherPlayerId(playerId)).leader.card.instanceId;
  return attack(attackerId, leaderId, true, std::move(playerId));
}

// For advanceCombat, activate picks how far a pass goes. The default true moves on by one step,
// from Block to Counter; false also passes Counter, which the engine allows just for a defended
// Leader attack.
GameAction byPlayer(GameActionType type, std::string playerId, std::optional<std::string> cardId = std::nullopt,
                    bool activate = true) {
  return GameAction{.type = type, .playerId = std::move(playerId), .cardInstanceId = std::move(cardId),
                    .activate = activate};
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A refused action is
// therefore reported with its code and message, and the test runs on with whatever state the
// result holds.
GameState accepted(const GameResult& result) {
  EXPECT_TRUE(result.accepted) << (result.error ? result.error->code + ": " + result.error->message : "");
  return result.state;
}

void expectRejected(const GameResult& result, const std::string& code, const std::string& message) {
  // ASSERT leaves this helper before error is dereferenced when the action was accepted by
  // mistake. It returns from the helper alone, so the calling test carries on with its next case.
  ASSERT_FALSE(result.accepted);
  EXPECT_EQ(result.error->code, code);
  EXPECT_EQ(result.error->message, message);
}

std::vector<std::string> lastLines(const GameState& state, std::size_t count) {
  const auto& lines = state.eventLog.vector();
  // The min keeps the start iterator inside the log: asking for 2 lines of a log with 1 yields
  // that one line, and an empty log yields an empty vector. The cast gives the signed offset that
  // iterator arithmetic expects.
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

// Compares instance ids, not card ids, so two copies of the same card are told apart.
bool inTrash(const GameState& state, const std::string& playerId, const std::string& instanceId) {
  const auto& trash = state.playerById(playerId).trash;
  return std::any_of(trash.begin(), trash.end(), [&](const GameCard& c) { return c.instanceId == instanceId; });
}

TEST(DeclareAttack, NeitherPlayerBattlesOnTheirFirstTurn) {
  struct Case {
    std::int64_t turn;
    const char* player;
    bool allowed;
  };
  // Turn numbers run on across both players: p1's first turn is 1 and p2's is 2, and each may
  // battle from their second turn, 3 and 4. The active player is set along with the turn so that
  // the attacker is always the player whose turn it is.
  for (const Case& c : {Case{1, "p1", false}, Case{2, "p2", false}, Case{3, "p1", true}, Case{4, "p2", true}}) {
    TestStateBuilder builder = battleReady();
    builder.turnNumber = c.turn;
    builder.activePlayerId = c.player;
    const GameState state = builder.build();
    const std::string leaderId = state.playerById(c.player).leader.card.instanceId;
    const GameResult result = GameEngine::apply(state, attackLeader(state, leaderId, c.player));
    if (c.allowed) {
      EXPECT_TRUE(result.accepted) << c.turn;
    } else {
      expectRejected(result, "first_turn_battle", "Neither player can battle on their first turn.");
    }
  }
}

TEST(DeclareAttack, RefusesAMissingOrRestedAttackerAndAMissingTarget) {
  TestStateBuilder builder = battleReady();
  BoardCard& tired = builder.character("p1", plainCharacter("TC-001", "Tired"));
  // Changes made through the reference reach the built state, so the card has to be rested before
  // build() is called.
  tired.rested = true;
  const std::string tiredId = tired.card.instanceId;
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  // An id that is on no board and a card that is rested get the same code and message, so a caller
  // can't tell the two apart from the error.
  expectRejected(GameEngine::apply(state, attackLeader(state, "nobody")), "attacker_unavailable",
                 "Choose an active Leader or Character to attack.");
  expectRejected(GameEngine::apply(state, attackLeader(state, tiredId)), "attacker_unavailable",
                 "Choose an active Leader or Character to attack.");
  // The attacker is p1's active Leader, which passes the attacker check, so this refusal comes
  // from the unknown target id.
  expectRejected(GameEngine::apply(state, attack(leaderId, "ghost", false)), "bad_target", "Attack target not found.");
}

TEST(DeclareAttack, RushCharacterAttacksOnlyCharactersOnTheTurnItIsPlayed) {
  TestStateBuilder builder = battleReady();
  BoardCard& rookie = builder.character("p1", keyworded("TC-002", 4000, {CardKeyword::rushCharacter}));
  // Equal to the builder's turn number, which makes the card one that was played this turn. With
  // an earlier turn the limit under test would no longer apply.
  rookie.playedTurnNumber = 3;
  BoardCard& rested = builder.character("p2", plainCharacter("TC-003", "Rested"));
  // The target is rested, as in the other attacks on Characters here, so that the turn the
  // attacker arrived is the one thing in question.
  rested.rested = true;
  const std::string rookieId = rookie.card.instanceId;
  const std::string restedId = rested.card.instanceId;
  const GameState state = builder.build();
  // Calling the validator directly asks whether the attack is legal without starting a battle, so
  // both targets are tried against the same untouched state.
  EXPECT_TRUE(detail::validateDeclareAttackAction(state, attack(rookieId, restedId, false)).isValid());
  EXPECT_EQ(detail::validateDeclareAttackAction(state, attackLeader(state, rookieId)).code, "illegal_attack");
}

TEST(DeclareAttack, StartsTheBattleAtTheBlockStepWithTheAttackerRested) {
  const GameState state = battleReady().build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const GameState attacked = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  ASSERT_TRUE(attacked.combat);
  // The accepted attack already stands at the Block Step. Tests that need the attack step itself
  // therefore set it by hand with copyWith.
  EXPECT_EQ(attacked.combat->step, CombatStep::block);
  EXPECT_EQ(attacked.combat->defenderPlayerId, "p2");
  EXPECT_EQ(attacked.combat->targetInstanceId, attacked.playerById("p2").leader.card.instanceId);
  EXPECT_TRUE(attacked.playerById("p1").leader.rested);
}

TEST(DeclareAttack, AHandTrashTaxWaitsAsAPendingEffectBeforeTheBattle) {
  // The tax is 2 cards, so a hand of 2 can just pay it and a hand of 1 can't. The second case is
  // refused outright instead of leaving an effect that could never be paid.
  for (int handSize : {2, 1}) {
    TestStateBuilder builder = battleReady();
    builder.handCards("p1", handSize);
    GameState state = builder.build();
    const std::string leaderId = state.playerById("p1").leader.card.instanceId;
    // Here targetInstanceId names the card under the restriction, which is p1's attacking Leader,
    // and not the card being attacked. The restriction is put on with copyWith after build(),
    // because it needs the Leader's instance id.
    state = state.copyWith({.attackRestrictions = ImmutableList<AttackRestriction>{
                                {.targetInstanceId = leaderId, .sourceInstanceId = "x",
                                 .expiresAtEndOfTurnPlayerId = "p1", .requiredTrashHandCount = 2}}});
    const GameResult result = GameEngine::apply(state, attackLeader(state, leaderId));
    if (handSize == 1) {
      ASSERT_FALSE(result.accepted);
      EXPECT_EQ(result.error->code, "illegal_attack");
      continue;
    }
    const GameState taxed = accepted(result);
    // While the tax is unpaid there is no combat and the attacker is still active; the attack has
    // been accepted but has not begun.
    EXPECT_FALSE(taxed.combat);
    EXPECT_FALSE(taxed.playerById("p1").leader.rested);
    ASSERT_EQ(taxed.pendingEffects.size(), 1u);
    const PendingEffect& tax = taxed.pendingEffects.front();
    EXPECT_EQ(tax.id, "pending-1-" + leaderId + "-attack-tax");
    EXPECT_EQ(tax.ability.key, "__attack-tax-trash-hand");
    EXPECT_EQ(tax.ability.effects.front().amount, 2);
    // With no combat to hold them, the attacker, the target and the Leader flag travel as strings
    // in the pending effect, so that the attack can be taken up again from there. A change to one
    // of these keys has to be made wherever they are read as well.
    EXPECT_EQ(*tax.storedSelectedTargets.find("__attackTaxContinuation"), "true");
    EXPECT_EQ(*tax.storedSelectedTargets.find("__attackTaxAttacker"), leaderId);
    EXPECT_EQ(*tax.storedSelectedTargets.find("__attackTaxTarget"), state.playerById("p2").leader.card.instanceId);
    EXPECT_EQ(*tax.storedSelectedTargets.find("__attackTaxTargetIsLeader"), "true");
  }
}

TEST(CombatDamage, AnUnblockedLeaderAttackTakesALifeCardThroughATriggerStepAndEndsTheBattle) {
  const GameState state = battleReady().build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  // Remembered so that the later check is for one card more, whatever hand the builder deals.
  const std::size_t handBefore = state.playerById("p2").hand.size();
  GameState current = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  // Passing false takes the defender past Block and Counter in one action, so damage is dealt at
  // once.
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2", std::nullopt, false)));
  ASSERT_TRUE(current.combat);
  EXPECT_EQ(current.combat->step, CombatStep::trigger);
  // The card has left Life, 2 down to 1, but is not in hand yet. It waits behind the pending
  // effect until the defender answers.
  EXPECT_EQ(current.playerById("p2").life.size(), 1u);
  ASSERT_EQ(current.pendingEffects.size(), 1u);
  EXPECT_EQ(current.pendingEffects.front().ability.key, "__life_damage_to_hand__");

  // p2 answers, being the owner of the Life card. Declining the trigger sends the card to hand and
  // also closes the Trigger Step and the battle, so no further advance is needed.
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::declinePendingEffect, "p2")));
  EXPECT_EQ(current.playerById("p2").hand.size(), handBefore + 1);
  EXPECT_FALSE(current.combat);
  EXPECT_EQ(current.phase, GamePhase::main);
  EXPECT_EQ(lastLines(current, 2), (std::vector<std::string>{"Trigger Step ends.", "Combat ends."}));
}

TEST(CombatDamage, TheOutcomeFollowsTheBattlePowersAndEqualPowerGoesToTheAttacker) {
  struct Case {
    std::int64_t targetPower;
    bool knockedOut;
    const char* line;
  };
  // The attacking Leader has 5000 power. Against 5000 the powers are equal and the target is
  // K.O.d; against 6000 the attacker falls short and the target stays on the board.
  for (const Case& c : {Case{5000, true, "The target Character is K.O.d."},
                        Case{6000, false, "The attacking card loses the battle."}}) {
    TestStateBuilder builder = battleReady();
    BoardCard& target = builder.character("p2", plainCharacter("TC-010", "Target", 3, c.targetPower));
    target.rested = true;
    const std::string targetId = target.card.instanceId;
    const GameState state = builder.build();
    const std::string leaderId = state.playerById("p1").leader.card.instanceId;
    GameState current = accepted(GameEngine::apply(state, attack(leaderId, targetId, false)));
    // A Character target needs two passes: this one moves Block to Counter, and the next leaves
    // Counter, compares the powers and ends the battle.
    current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2")));
    EXPECT_EQ(current.combat->step, CombatStep::counter);
    current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2")));
    EXPECT_FALSE(current.combat);
    EXPECT_EQ(inTrash(current, "p2", targetId), c.knockedOut) << c.targetPower;
    EXPECT_EQ(lastLines(current, 2), (std::vector<std::string>{c.line, "Combat ends."}));
    // A Leader that battled a Character is remembered, whatever the outcome.
    EXPECT_TRUE(detail::containsId(current.leaderBattledCharacterThisTurnInstanceIds, leaderId));
  }
}

TEST(CombatBlock, TheBlockerBecomesTheTargetAndTakesTheCounterPower) {
  TestStateBuilder builder = battleReady();
  // The numbers are chosen so that the counter decides the battle: 4000 loses to the Leader's
  // 5000, while 4000 plus the counter's 2000 makes 6000 and holds.
  const std::string blockerId = builder.character("p2", keyworded("TC-020", 4000, {CardKeyword::blocker})).card.instanceId;
  const GameCard counterCard = builder.hand("p2", keyworded("TC-021", 1000, {}, 2000));
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  GameState current = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::activateBlocker, "p2", blockerId)));
  ASSERT_TRUE(current.combat);
  // Blocking rewrites the target in the running combat, and the Leader flag has to change with it,
  // or the damage would still be taken from Life.
  EXPECT_EQ(current.combat->targetInstanceId, blockerId);
  EXPECT_FALSE(current.combat->targetIsLeader);
  EXPECT_EQ(current.combat->step, CombatStep::counter);
  EXPECT_TRUE(current.playerById("p2").characters.front().rested);

  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::activateCounter, "p2", counterCard.instanceId)));
  // Counter power is kept on the combat, not on the card, under a key made of player, kind of card
  // and instance id. The boost goes to the blocker because it is the current target.
  EXPECT_EQ(*current.combat->counterPowerByCardKey.find("p2|character|" + blockerId), 2000);
  EXPECT_TRUE(inTrash(current, "p2", counterCard.instanceId));

  // One pass is enough here, since activating the blocker had already moved the battle on to the
  // Counter Step.
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2")));
  EXPECT_FALSE(current.combat);
  // Both Life cards remain: the attack that was declared on the Leader was settled against the
  // blocker.
  EXPECT_EQ(current.playerById("p2").life.size(), 2u);
  EXPECT_EQ(lastLines(current, 2), (std::vector<std::string>{"The attacking card loses the battle.", "Combat ends."}));
}

TEST(CombatBlock, RefusesBlockersInTheOrderOfItsRules) {
  TestStateBuilder builder = battleReady();
  const std::string blockerId = builder.character("p2", keyworded("TC-020", 4000, {CardKeyword::blocker})).card.instanceId;
  BoardCard& restedBlocker = builder.character("p2", keyworded("TC-020", 4000, {CardKeyword::blocker}));
  restedBlocker.rested = true;
  const std::string restedId = restedBlocker.card.instanceId;
  const std::string plainId = builder.character("p2", plainCharacter("TC-022", "Plain")).card.instanceId;
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const GameState attacked = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  const GameState blocked =
      accepted(GameEngine::apply(attacked, byPlayer(GameActionType::activateBlocker, "p2", blockerId)));
  // Each copy changes a single field of the same running battle, so the refusal can be traced to
  // that field.
  GameState prevented = attacked.copyWith({.combat = attacked.combat->copyWith({.blockersPrevented = true})});
  GameState attackStep = attacked.copyWith({.combat = attacked.combat->copyWith({.step = CombatStep::attack})});

  // The cases point at states that live in the test body, which avoids copying them but means the
  // states must outlive the loop.
  struct Case {
    const GameState* state;
    const char* player;
    std::string card;
    const char* code;
    const char* message;
  };
  // The blocked state is already at the Counter Step, yet it answers blocker_used and not
  // not_block_step, so the check for a used blocker comes before the check of the step. With no
  // combat at all the answer is not_block_step.
  const Case cases[] = {
      {&state, "p2", blockerId, "not_block_step", "Blocker can only be activated during the Block Step."},
      {&attacked, "p1", blockerId, "not_defender", "Only the defending player can activate Blocker."},
      {&blocked, "p2", blockerId, "blocker_used", "Only one Blocker can be activated during a battle."},
      {&prevented, "p2", blockerId, "blocker_prevented", "Blocker cannot be activated during this battle."},
      {&attackStep, "p2", blockerId, "not_block_step", "Blocker can only be activated during the Block Step."},
      {&attacked, "p2", "ghost", "bad_blocker", "Blocker not found."},
      {&attacked, "p2", restedId, "bad_blocker", "The chosen card is not an active Blocker."},
      {&attacked, "p2", plainId, "bad_blocker", "The chosen card is not an active Blocker."},
  };
  for (const Case& c : cases) {
    expectRejected(GameEngine::apply(*c.state, byPlayer(GameActionType::activateBlocker, c.player, c.card)), c.code,
                   c.message);
  }
}

TEST(CombatCounter, RefusesCountersOutsideTheDefendersCounterStep) {
  TestStateBuilder builder = battleReady();
  const GameCard plainCard = builder.hand("p2", plainCharacter("TC-030", "No counter"));
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const GameState blockStep = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  // A single default pass by the defender moves the battle from Block to Counter without a
  // blocker.
  const GameState counterStep = accepted(GameEngine::apply(blockStep, byPlayer(GameActionType::advanceCombat, "p2")));
  struct Case {
    const GameState* state;
    const char* player;
    std::string card;
    const char* code;
    const char* message;
  };
  // The first two cases use a card that can't counter anyway and still get the step and player
  // errors, so those rules are checked before the card. p1 does not even hold the card, yet hears
  // not_defender before any hand lookup.
  const Case cases[] = {
      {&blockStep, "p2", plainCard.instanceId, "not_counter_step", "Counters can only be used during the Counter Step."},
      {&counterStep, "p1", plainCard.instanceId, "not_defender", "Only the defending player can counter."},
      {&counterStep, "p2", "ghost", "card_not_in_hand", "The counter card is not in hand."},
      {&counterStep, "p2", plainCard.instanceId, "not_counter", "This card cannot be used as a counter."},
  };
  for (const Case& c : cases) {
    expectRejected(GameEngine::apply(*c.state, byPlayer(GameActionType::activateCounter, c.player, c.card)), c.code,
                   c.message);
  }
}

TEST(CombatAdvance, OnlyTheRightPlayerMovesEachStepOn) {
  TestStateBuilder builder = battleReady();
  BoardCard& target = builder.character("p2", plainCharacter("TC-040", "Target"));
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const GameState blockStep = accepted(GameEngine::apply(state, attack(leaderId, targetId, false)));
  // Set by hand, because a declared attack without waiting effects comes back already at the Block
  // Step.
  const GameState attackStep =
      blockStep.copyWith({.combat = blockStep.combat->copyWith({.step = CombatStep::attack})});

  // The target is a Character, so the defender may not skip the Counter Step; the same call is
  // accepted in the tests where the Leader is attacked.
  expectRejected(GameEngine::apply(blockStep, byPlayer(GameActionType::advanceCombat, "p2", std::nullopt, false)),
                 "not_block_step", "Passing Counter directly is only available while defending a Leader attack.");
  expectRejected(GameEngine::apply(blockStep, byPlayer(GameActionType::advanceCombat, "p1")), "not_defender",
                 "Only the defending player can advance this combat step.");
  EXPECT_EQ(GameEngine::apply(attackStep, byPlayer(GameActionType::advanceCombat, "intruder")).error->code,
            "unknown_player");
  // The roles turn round at the attack step: the defender is refused and the attacking player
  // moves the battle on to Block, whereas from Block onwards it is the defender who advances.
  EXPECT_FALSE(GameEngine::apply(attackStep, byPlayer(GameActionType::advanceCombat, "p2")).accepted);
  EXPECT_EQ(accepted(GameEngine::apply(attackStep, byPlayer(GameActionType::advanceCombat, "p1"))).combat->step,
            CombatStep::block);
  // The expected text is taken from the error table by code, so this checks that the engine uses
  // the standard message without repeating its wording.
  expectRejected(GameEngine::apply(state, byPlayer(GameActionType::advanceCombat, "p1")), "no_combat",
                 GameError::withCode("no_combat").message);
}

TEST(CombatEnd, EndOfBattleAbilitiesFireOnlyBetweenTwoCharacters) {
  const CardDefinition veteran =
      listeningCharacter("TC-050", {waitingForAnswer(listener(AbilityWindow::onEndOfBattle, "tc-050-end-of-battle"))});
  TestStateBuilder builder = battleReady();
  const std::string attackerId = builder.character("p1", veteran).card.instanceId;
  BoardCard& target = builder.character("p2", plainCharacter("TC-051", "Wall", 3, 8000));
  target.rested = true;
  const std::string targetId = target.card.instanceId;
  const GameState state = builder.build();
  GameState current = accepted(GameEngine::apply(state, attack(attackerId, targetId, false)));
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2")));
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2")));
  EXPECT_FALSE(current.combat);
  ASSERT_EQ(pendingKeys(current), (std::vector<std::string>{"tc-050-end-of-battle"}));
  // The combat is gone by the time the ability is answered, so the card that was battled is kept
  // with the pending effect.
  EXPECT_EQ(*current.pendingEffects.front().storedSelectedTargets.find("__battleTarget"), targetId);

  const std::string leaderId = state.playerById("p2").leader.card.instanceId;
  // Starts again from the first state and not from current, so the ability left pending by the
  // first battle can't be mistaken for one from this attack.
  current = accepted(GameEngine::apply(state, attackLeader(state, attackerId)));
  current = accepted(GameEngine::apply(current, byPlayer(GameActionType::advanceCombat, "p2", std::nullopt, false)));
  EXPECT_TRUE(pendingKeys(current).empty()) << leaderId;
}

TEST(CombatPower, EffectsAddToAndRemoveFromTheBattleCardsPower) {
  TestStateBuilder builder = battleReady();
  const GameState state = builder.build();
  const std::string leaderId = state.playerById("p1").leader.card.instanceId;
  const detail::BoardTargetReference target{.instanceId = leaderId, .isLeader = true, .playerId = "p1"};
  // Without a running battle there is nowhere to store the change, so the result is empty; callers
  // have to test it before they dereference it.
  EXPECT_FALSE(detail::modifyCombatPower(state, target, 1000));
  const GameState attacked = accepted(GameEngine::apply(state, attackLeader(state, leaderId)));
  const GameState raised = *detail::modifyCombatPower(attacked, target, 1000);
  EXPECT_EQ(*raised.combat->counterPowerByCardKey.find("p1|leader|" + leaderId), 1000);
  // The first of the pair is the attacker's power: the Leader's 5000 plus the 1000 just added.
  EXPECT_EQ(detail::combatBattlePowers(raised, *raised.combat).first, 6000);
  // 1000 and -1000 cancel out, and the entry is removed instead of staying as 0, so an empty map
  // means that no card's battle power is changed.
  EXPECT_TRUE(detail::modifyCombatPower(raised, target, -1000)->combat->counterPowerByCardKey.empty());
}

}  // namespace engine_combat_test
}  // namespace zelk::engine
