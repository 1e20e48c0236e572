/*
 * Checks what follows when a queued effect ends: its entry leaves the queue, a log line is
 * written, and play goes on with a repeat, the battle, the next turn or a follow-up hook. The
 * tests build a small match, put hand-made effects straight into its queue and call the detail
 * functions on the result. A call returns a new GameState and leaves its input as it was, so one
 * starting state can feed several calls and be compared with their results.
 * finishPendingResolution takes the effect next to the state, and the tests queue the same object
 * that they pass.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_finish_test {

using detail::AfterResolutionHookType;
using testing::TestStateBuilder;
using Selections = OrderedMap<std::string, std::string>;

// Both decks start with three cards, so neither is empty when a test runs on into the next turn.
// TC-001 is defined because pendingOf names it as the source of its effects. The builder is
// returned unbuilt, which lets a test add characters or life cards first.
TestStateBuilder matchBuilder() {
  TestStateBuilder builder;
  for (const char* id : {"p1", "p2"}) {
    for (int i = 0; i < 3; ++i) builder.deck(id, testing::plainCharacter("TF-001", "Deck card"));
  }
  builder.define(testing::plainCharacter("TC-001", "Source"));
  return builder;
}

// Describes an effect of p1 with its costs already paid, so that finishing it is the next thing to
// do. The source instance "src" lies in no zone of the built match; tests that follow the source
// card into a zone replace sourceCard. The key shows up again in results, as in "Resolved effect:
// k." and "src::k".
PendingEffect pendingOf(std::string key, std::string id = "pending-1") {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = "p1"},
                       .sourceZone = "character",
                       .ability = AbilityDefinition{.key = std::move(key), .window = AbilityWindow::onPlay},
                       .costsPaid = true};
}

// Replaces the whole queue instead of appending to it, so the given order is the queue order and
// the first element is the head.
GameState withQueue(const GameState& state, std::vector<PendingEffect> queue) {
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))});
}

// Reduces a zone to its instance ids in zone order, so that one comparison covers both content and
// order.
std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> result;
  for (const auto& card : cards) result.push_back(card.instanceId);
  return result;
}

TEST(PendingFinish, AResolvedOrDeclinedEffectLeavesWithItsLineAndOnlyAResolvedOneIsMarkedUsed) {
  PendingEffect pending = pendingOf("k");
  pending.ability.oncePerTurn = true;
  const GameState state = withQueue(matchBuilder().build(), {pending});
  // Both outcomes start from the same state and log the same line. The used key joins the source
  // instance and the ability key, here "src" and "k" to "src::k"; declining records nothing, so it
  // does not spend the use of that turn.
  for (const bool resolved : {true, false}) {
    const GameState finished = detail::finishPendingResolution(state, pending, resolved);
    EXPECT_TRUE(finished.pendingEffects.empty());
    EXPECT_EQ(finished.eventLog.back(), "Resolved effect: k.");
    EXPECT_EQ(finished.usedOncePerTurnKeys.vector(),
              resolved ? std::vector<std::string>{"src::k"} : std::vector<std::string>{});
  }
}

TEST(PendingFinish, ARepeatedAbilityIsQueuedAgainWithOneRepeatFewer) {
  PendingEffect pending = pendingOf("tw02-002-don-given-cost-reduction");
  pending.ability = testing::waitingForAnswer(pending.ability);
  // Finishing takes one from the counter, 2 to 1, and the effect is found in the queue again.
  pending.repeatRemaining = 2;
  const GameState state = withQueue(matchBuilder().build(), {pending});
  const GameState again = detail::finishPendingResolution(state, pending, true);
  ASSERT_EQ(again.pendingEffects.size(), 1u);
  EXPECT_EQ(again.pendingEffects[0].repeatRemaining, 1);
  // Declining ends the series at once, even though two repeats were left.
  EXPECT_TRUE(detail::finishPendingResolution(state, pending, false).pendingEffects.empty());
}

TEST(PendingFinish, TheBattleMovesOnWhenTheQueueEmpties) {
  TestStateBuilder builder = matchBuilder();
  const std::string attacker = builder.character("p1", testing::plainCharacter("TC-600", "Raider")).card.instanceId;
  const GameState state = builder.build();
  // Attacker and target both exist in the built match, so the battle can go on; the next cases
  // change one thing each.
  const CombatState battle{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = attacker,
                           .targetInstanceId = state.playerById("p2").leader.card.instanceId, .targetIsLeader = true,
                           .step = CombatStep::attack};
  const PendingEffect pending = pendingOf("k");

  // The finished effect is the sole entry, so the queue becomes empty and the battle steps from
  // attack to block.
  const GameState toBlock = detail::finishPendingResolution(withQueue(state.copyWith({.combat = battle}), {pending}),
                                                            pending, true);
  ASSERT_TRUE(toBlock.combat);
  EXPECT_EQ(toBlock.combat->step, CombatStep::block);

  // No card has the id "missing", so the battle is dropped instead of advancing. The log is
  // searched as a whole because the line need not be the last one.
  const CombatState gone = battle.copyWith({.attackerInstanceId = std::string("missing")});
  const GameState ended =
      detail::finishPendingResolution(withQueue(state.copyWith({.combat = gone}), {pending}), pending, true);
  EXPECT_FALSE(ended.combat);
  EXPECT_NE(std::find(ended.eventLog.begin(), ended.eventLog.end(), "Combat ends because a combat card left play."),
            ended.eventLog.end());

  // With a second effect still queued, the battle has to stay at the attack step; otherwise it
  // would move on over an unresolved effect.
  const PendingEffect other = pendingOf("other", "pending-2");
  const GameState waiting =
      detail::finishPendingResolution(withQueue(state.copyWith({.combat = battle}), {pending, other}), pending, true);
  EXPECT_EQ(waiting.combat->step, CombatStep::attack);
}

TEST(PendingFinish, TheEndPhaseWithAnEmptyQueueStartsTheNextTurn) {
  const PendingEffect pending = pendingOf("k");
  // The phase is already end, so the queued effect is what holds up the change of turn. Finishing
  // it hands the turn from p1 to p2.
  const GameState endPhase = withQueue(matchBuilder().build().copyWith({.phase = GamePhase::end}), {pending});
  const GameState next = detail::finishPendingResolution(endPhase, pending, true);
  EXPECT_EQ(next.activePlayerId, "p2");
  // With continueAfterResolution off, the same call still finishes the effect but leaves phase and
  // active player alone, so the caller decides when play goes on.
  const GameState held = detail::finishPendingResolution(endPhase, pending, true, {.continueAfterResolution = false});
  EXPECT_EQ(held.activePlayerId, "p1");
  EXPECT_EQ(held.phase, GamePhase::end);
}

TEST(PendingFinish, ALifeTriggerCardInNoZoneGoesToTheTrashUnlessALaterStepTakesIt) {
  const GameState state = matchBuilder().build();
  // This card exists in the effect alone and in no zone of the state. Without the move to the
  // trash, an accepted trigger would make it vanish from the match.
  const GameCard taken{.instanceId = "taken", .publicId = "TC-001", .ownerPlayerId = "p1"};
  PendingEffect trigger = pendingOf("t");
  trigger.sourceCard = taken;
  trigger.sourceZone = "life";
  trigger.triggerAccepted = true;

  const GameState trashed = detail::finishPendingResolution(withQueue(state, {trigger}), trigger, true);
  EXPECT_EQ(ids(trashed.playerById("p1").trash), std::vector<std::string>{"taken"});

  // A declined trigger does not send its card to the trash, so finishing adds nothing there.
  PendingEffect declined = trigger;
  declined.triggerAccepted = false;
  EXPECT_TRUE(detail::finishPendingResolution(withQueue(state, {declined}), declined, false)
                  .playerById("p1")
                  .trash.empty());

  // The move sits at step 1, after the step the effect is on, and takes the pending source to the
  // hand. Trashing the card now would take away what that step still has to move.
  PendingEffect toHandLater = trigger;
  toHandLater.ability.effects = {EffectDefinition({.type = EffectType::zoneMoveEffect, .resolutionStep = 1,
                                                   .zoneMoveSource = EffectZoneMoveSource::pendingSource,
                                                   .zoneMoveDestination = EffectZoneMoveDestination::hand})};
  EXPECT_TRUE(detail::lifeTriggerSourceCanMoveOnFutureStep(toHandLater));
  EXPECT_TRUE(detail::finishPendingResolution(withQueue(state, {toHandLater}), toHandLater, true)
                  .playerById("p1")
                  .trash.empty());
}

TEST(PendingFinish, MovingTheLifeCardToTheHandNeverTrashesIt) {
  TestStateBuilder builder = matchBuilder();
  const GameCard taken = builder.life("p1", testing::plainCharacter("TC-610", "Taken"));
  const GameState state = builder.build();
  PendingEffect trigger = pendingOf("t");
  trigger.sourceCard = taken;
  trigger.sourceZone = "life";
  // The effect ends unresolved and the option moves the card from life to hand. Checking all three
  // zones shows that it ends up in one place and is not duplicated.
  const GameState finished = detail::finishPendingResolution(withQueue(state, {trigger}), trigger, false,
                                                             {.moveLifeCardToHand = true});
  const GamePlayer& owner = finished.playerById("p1");
  EXPECT_TRUE(owner.life.empty());
  EXPECT_TRUE(owner.trash.empty());
  EXPECT_EQ(ids(owner.hand), std::vector<std::string>{taken.instanceId});
}

TEST(PendingFinish, AnAcceptedTriggersCardMovesFromLifeToTheTrashOrIsAppendedWhenItIsNowhere) {
  TestStateBuilder builder = matchBuilder();
  const GameCard inLife = builder.life("p1", testing::plainCharacter("TC-620", "In Life"));
  const GameState state = builder.build();
  PendingEffect trigger = pendingOf("t");
  trigger.sourceCard = inLife;
  trigger.sourceZone = "life";
  const GameState moved = detail::moveLifeTriggerSourceToTrash(state, trigger);
  EXPECT_TRUE(moved.playerById("p1").life.empty());
  EXPECT_EQ(ids(moved.playerById("p1").trash), std::vector<std::string>{inLife.instanceId});
  // The card already lies in the trash, so a second call changes nothing and adds no second copy.
  EXPECT_EQ(detail::moveLifeTriggerSourceToTrash(moved, trigger), moved);

  PendingEffect nowhere = trigger;
  nowhere.sourceCard = GameCard{.instanceId = "lost", .publicId = "TC-620", .ownerPlayerId = "p1"};
  // Used keys start with the instance id. Moving "lost" drops "lost::a", while "src::b" belongs to
  // another card and stays.
  const GameState withKey = state.copyWith({.usedOncePerTurnKeys = ImmutableList<std::string>{"lost::a", "src::b"}});
  const GameState appended = detail::moveLifeTriggerSourceToTrash(withKey, nowhere);
  EXPECT_EQ(ids(appended.playerById("p1").trash), std::vector<std::string>{"lost"});
  EXPECT_EQ(appended.usedOncePerTurnKeys.vector(), std::vector<std::string>{"src::b"});
}

TEST(PendingFinish, HooksQueueTheEventActivationOrStartTheTaxedAttack) {
  EXPECT_TRUE(detail::afterResolutionHooksForPending(pendingOf("k")).empty());
  // An activator id together with a base cost yields one hook, which carries the cost of 3 along.
  PendingEffect event = pendingOf("k");
  event.afterResolutionEventActivatorId = "p1";
  event.afterResolutionEventBaseCost = 3;
  const auto eventHooks = detail::afterResolutionHooksForPending(event);
  ASSERT_EQ(eventHooks.size(), 1u);
  EXPECT_EQ(eventHooks[0].type, AfterResolutionHookType::eventActivated);
  EXPECT_EQ(eventHooks[0].eventBaseCost, 3);

  TestStateBuilder builder = matchBuilder();
  builder.turnNumber = 3;
  const std::string attacker = builder.character("p1", testing::plainCharacter("TC-630", "Raider")).card.instanceId;
  const GameState state = builder.build();
  const std::string leader = state.playerById("p2").leader.card.instanceId;
  PendingEffect tax = pendingOf("__attack_tax__");
  // The paused attack is kept as strings in the selections, with the flag written as "true".
  // afterResolutionHooksForPending turns them back into typed hook fields, from which the attack
  // is then started.
  tax.storedSelectedTargets = Selections{{"__attackTaxContinuation", "true"},
                                         {"__attackTaxAttacker", attacker},
                                         {"__attackTaxTarget", leader},
                                         {"__attackTaxTargetIsLeader", "true"}};
  const auto taxHooks = detail::afterResolutionHooksForPending(tax);
  ASSERT_EQ(taxHooks.size(), 1u);
  EXPECT_EQ(taxHooks[0].type, AfterResolutionHookType::attackTaxPaid);
  EXPECT_EQ(taxHooks[0].attackerInstanceId, attacker);
  EXPECT_TRUE(taxHooks[0].targetIsLeader);

  // The hook runs for a declined effect too.
  const GameState attacked = detail::finishPendingResolution(withQueue(state, {tax}), tax, false);
  ASSERT_TRUE(attacked.combat);
  EXPECT_EQ(attacked.combat->attackerInstanceId, attacker);
  EXPECT_EQ(attacked.combat->targetInstanceId, leader);
}

TEST(PendingFinish, ReleasedWaitersOfAGroupGetTheirOwnersOrderChoice) {
  PendingEffect chosen = pendingOf("chosen", "pending-1");
  PendingEffect a = pendingOf("a", "pending-2");
  PendingEffect b = pendingOf("b", "pending-3");
  // Both waiters name "pending-1", the id of the chosen effect, and that link decides who is
  // released.
  for (PendingEffect* waiter : {&a, &b}) {
    waiter->simultaneousGroupId = "g";
    waiter->storedSelectedTargets = Selections{{"__simultaneousWaitFor", "pending-1"}};
  }
  // A resolver other than the owner makes the reset visible: after the release, b is answered by
  // p1 again.
  b.resolverPlayerId = "p2";
  const GameState state = withQueue(matchBuilder().build(), {chosen, a, b});
  const GameState released = detail::releaseSimultaneousWaitersAfterResolved(state, chosen);
  // Index 0 is the chosen effect itself, which the release leaves in the queue; removing it is a
  // separate step.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_FALSE(released.pendingEffects[i].storedSelectedTargets.contains("__simultaneousWaitFor"));
    EXPECT_EQ(released.pendingEffects[i].resolverPlayerId, "p1");
  }
  // No effect waits for b, so the state comes back equal.
  EXPECT_EQ(detail::releaseSimultaneousWaitersAfterResolved(state, b), state);
}

}  // namespace engine_pending_finish_test
}  // namespace zelk::engine
