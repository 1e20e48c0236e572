/*
 * Builds small match states, puts effects on the pending queue and checks the queue, the ids and
 * the log that come back. Effects get there in three ways: dispatch announces an event to the
 * cards listening for it, queueExplicitAbility and queueSpecificAbility name one ability directly,
 * and queuedEffect makes an entry by hand that copyWith sets as the queue. An operation returns a
 * new GameState and leaves its input as it was, so a test can keep the earlier state and compare
 * against it; equality with that state is how "nothing was queued" is asserted. Queue order
 * matters throughout, because the entry at the front is the one to be answered.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_test {

using testing::listener;
using testing::waitingForAnswer;
using testing::listeningCharacter;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::TestStateBuilder;

// Names p1 as the sole owner, which is why the tests put their listening cards on p1's side.
// eventCount says how often the event happened at once: 3 stands for three DON!! given together
// and comes back as the repeat count or is compared by a count condition.
GameState dispatch(const GameState& state, AbilityWindow window, std::int64_t eventCount = 1) {
  return detail::dispatchAbilityWindow(
      state, detail::AbilityWindowDispatch{.event = detail::EngineEvent{.window = window, .eventCount = eventCount},
                                           .ownerPlayerIds = {"p1"}});
}

// Owner and resolver are separate arguments because the queue keeps them apart: an effect of p1
// may be p2's to answer. The source card stays empty, and the ability key is fixed to "k", the
// name that turns up in log lines such as "Resolved effect: k.". A group id is set on each entry
// made here.
PendingEffect queuedEffect(std::string id, std::string owner, std::string resolver, std::string group) {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = std::move(owner),
                       .resolverPlayerId = std::move(resolver), .sourceCard = {}, .sourceZone = "character", .ability = listener(AbilityWindow::onPlay, "k"),
                       .simultaneousGroupId = std::move(group)};
}

TEST(PendingQueue, SkipsImmediateAbilitiesAndQueuesTheSameAbilityOfTwoCardsTwice) {
  AbilityDefinition immediate = listener(AbilityWindow::onCardDrawn, "at-once");
  immediate.resolutionMode = AbilityResolutionMode::immediate;
  const AbilityDefinition drew = listener(AbilityWindow::onCardDrawn, "drew");
  TestStateBuilder builder;
  // The immediate ability stands first on its card, so if it were queued, "at-once" would show up
  // at the front of the keys.
  builder.character("p1", listeningCharacter("TC-200", {immediate, drew}));
  builder.character("p1", listeningCharacter("TC-201", {drew}));
  const GameState queued = dispatch(builder.build(), AbilityWindow::onCardDrawn);
  EXPECT_EQ(pendingKeys(queued), (std::vector<std::string>{"drew", "drew"}));
  // rfind with position 0 can match at the start of the string alone, so this is a prefix test.
  // The number 2 shows that entries queued by one dispatch are numbered one after the other.
  EXPECT_EQ(queued.pendingEffects[1].id.rfind("pending-2-", 0), 0u);
}

// An id names one effect for the whole match: one that has left the queue is never given
// to a later effect of the same card and ability.
TEST(PendingQueue, ANewIdIsNumberedAboveEveryIdTheMatchHasQueued) {
  TestStateBuilder builder;
  builder.character("p1", listeningCharacter("TC-200", {listener(AbilityWindow::onCardDrawn, "drew")}));
  const GameState first = dispatch(builder.build(), AbilityWindow::onCardDrawn);
  ASSERT_EQ(first.pendingEffects.size(), 1u);
  const std::string used = first.pendingEffects[0].id;
  EXPECT_EQ(used.rfind("pending-1-", 0), 0u);
  // The effect leaves through removePending, so the new state has an empty queue but still carries
  // lastPendingIdNumber. Counting from the queue alone would give number 1 again.
  const GameState emptied = detail::removePending(first, first.pendingEffects[0]);
  ASSERT_TRUE(emptied.pendingEffects.empty());
  const GameState again = dispatch(emptied, AbilityWindow::onCardDrawn);
  ASSERT_EQ(again.pendingEffects.size(), 1u);
  // Card and ability are the same as before, so the part after the number must be the same too:
  // "pending-1-" plus that tail becomes "pending-2-" plus the same tail.
  EXPECT_EQ(again.pendingEffects[0].id, "pending-2-" + used.substr(std::string("pending-1-").size()));

  // A state written before matches kept that number knows only its queued ids.
  GameState older = emptied;
  // Zero plays the part of the absent counter, so the next number has to be read from the queued
  // id. The 7 in "pending-7-p2:deck:3-k" leads to 8; the 3 further on belongs to the tail and must
  // not be taken for the number.
  older.lastPendingIdNumber = 0;
  older.pendingEffects = {queuedEffect("pending-7-p2:deck:3-k", "p2", "p2", "g")};
  const GameState next = dispatch(older, AbilityWindow::onCardDrawn);
  ASSERT_EQ(next.pendingEffects.size(), 2u);
  EXPECT_EQ(next.pendingEffects[1].id.rfind("pending-8-", 0), 0u);
}

TEST(PendingQueue, AnExplicitAbilityWithAPlayerCriterionIsNeverQueued) {
  AbilityDefinition ability = waitingForAnswer(listener(AbilityWindow::onCardPlayed, "own-play"));
  // The call passes no event whose player could be compared, and the criterion keeps the ability
  // out even though p1, who is "self" here, owns it.
  ability.eventFilter.player = AbilityEventPlayer::self;
  TestStateBuilder builder;
  const GameState state = builder.build();
  EXPECT_EQ(detail::queueExplicitAbility(state, ability, "p1", state.playerById("p1").leader.card, "leader"), state);
  // The value any asks nothing about the player, so it does not count as a criterion and the same
  // call now queues the ability.
  ability.eventFilter.player = AbilityEventPlayer::any;
  EXPECT_EQ(detail::queueExplicitAbility(state, ability, "p1", state.playerById("p1").leader.card, "leader")
                .pendingEffects.size(),
            1u);
}

TEST(PendingQueue, AOncePerTurnAbilityUsedOrAlreadyQueuedLeavesTheStateUnchanged) {
  AbilityDefinition ability = waitingForAnswer(listener(AbilityWindow::activateMain, "once"));
  ability.oncePerTurn = true;
  TestStateBuilder builder;
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;

  const GameState queued = detail::queueSpecificAbility(state, ability, {}, "p1", leader, "leader");
  ASSERT_EQ(queued.pendingEffects.size(), 1u);
  // The first entry is still unanswered, so the once-per-turn limit already holds from queuing on,
  // before any use has been recorded.
  EXPECT_EQ(detail::queueSpecificAbility(queued, ability, {}, "p1", leader, "leader"), queued);

  const GameState used = detail::markAbilityUsed(state, leader.instanceId, "once");
  // The key joins the card's instance id and the ability key with "::". The limit therefore
  // belongs to one card in play: a second copy has another instance id and so another key.
  EXPECT_EQ(used.usedOncePerTurnKeys.back(), leader.instanceId + "::once");
  EXPECT_EQ(detail::queueSpecificAbility(used, ability, {}, "p1", leader, "leader"), used);
  // Clearing is given the instance id alone, so it has to recognise its keys by the part in front
  // of "::", whatever ability they name.
  EXPECT_EQ(detail::clearUsedAbilityKeysForCard(used, leader.instanceId).usedOncePerTurnKeys.size(), 0u);
}

TEST(PendingQueue, SplitsDonDeckChoicesIntoStepsOfTheirOwn) {
  const EffectDefinition draw({.type = EffectType::drawCards, .amount = 1});
  // Steps are passed in because where two effects share a step is what decides whether the split
  // has work to do.
  const auto donChoice = [](std::string key, std::int64_t step) {
    return EffectDefinition({.type = EffectType::donEffect, .selectionKey = std::move(key),
                             .selectionMode = EffectSelectionMode::upTo, .resolutionStep = step,
                             .donAction = EffectDonAction::addFromDeck});
  };
  AbilityDefinition ability = listener(AbilityWindow::onPlay, "split");
  // Two collisions at once: A shares step 0 with the draw, and B shares step 1 with C.
  ability.effects = {draw, donChoice("A", 0), donChoice("B", 1), donChoice("C", 1)};

  const AbilityDefinition split = detail::abilityWithDonDeckChoicesSplit(ability);

  std::vector<std::pair<std::string, std::int64_t>> steps;
  for (const auto& effect : split.effects) {
    // The draw sets no selection key, so it is labelled by its type to make the expected list
    // readable.
    steps.emplace_back(effect.type == EffectType::drawCards ? "draw" : effect.selectionKey, effect.resolutionStep);
  }
  // Traced: the draw stays at 0, A leaves the shared step for 1, B is pushed from 1 to 2, and C,
  // which may not stay with B, goes to 3. The order of the effects in the list is kept, and later
  // steps shift instead of landing on a step already taken.
  EXPECT_EQ(steps, (std::vector<std::pair<std::string, std::int64_t>>{{"draw", 0}, {"A", 1}, {"B", 2}, {"C", 3}}));
  EXPECT_EQ(split.key, "split");

  // The DON!! choice already has a step to itself here, so the ability must come back equal, with
  // no renumbering.
  AbilityDefinition plain = listener(AbilityWindow::onPlay, "plain");
  plain.effects = {draw, donChoice("A", 1)};
  EXPECT_EQ(detail::abilityWithDonDeckChoicesSplit(plain), plain);
}

TEST(PendingQueue, ARepeatedDonGivenAbilityMergesIntoTheQueuedOneOutsideAResolution) {
  TestStateBuilder builder;
  // This key is no free label. The repeat test at the end shows pendingShouldRepeat answering true
  // for it and false for "k" with the same number of repeats.
  builder.leader("p1", listeningLeader("TL-210", {listener(AbilityWindow::onDonGiven,
                                                           "tw02-002-don-given-cost-reduction")}));
  const GameState first = dispatch(builder.build(), AbilityWindow::onDonGiven, 3);
  ASSERT_EQ(first.pendingEffects.size(), 1u);
  EXPECT_EQ(first.pendingEffects[0].repeatRemaining, 3);

  const GameState merged = dispatch(first, AbilityWindow::onDonGiven, 3);
  ASSERT_EQ(merged.pendingEffects.size(), 1u);
  // The three new repeats are added to the three still waiting, 3 + 3 = 6, instead of making a
  // second entry. The log stays equal too, so a merge is not announced as a new pending effect.
  EXPECT_EQ(merged.pendingEffects[0].repeatRemaining, 6);
  EXPECT_EQ(merged.eventLog, first.eventLog);

  // A depth of 1 marks a resolution as being under way. The same event then gets an entry of its
  // own instead of raising the count of the one already queued.
  const GameState resolving = dispatch(first.copyWith({.pendingResolutionDepth = 1}), AbilityWindow::onDonGiven, 3);
  EXPECT_EQ(resolving.pendingEffects.size(), 2u);
}

TEST(PendingQueue, EventCountConditionsCompareTheDonGivenAtOnce) {
  AbilityDefinition ability = listener(AbilityWindow::onDonGiven, "given-two");
  // The threshold sits in the text of value, and it is compared with the event count of the
  // dispatch, not with the DON!! on the board: a count of 1 is below 2 and queues nothing, while 2
  // meets it.
  ability.conditions = {AbilityCondition{.declaredKind = AbilityConditionKind::count,
                                         .declaredTarget = AbilityConditionTarget::attachedDon,
                                         .declaredCheck = AbilityConditionCheck::atLeast,
                                         .value = "donGivenAtLeast=2"}};
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-220", {ability}));
  const GameState state = builder.build();
  EXPECT_TRUE(dispatch(state, AbilityWindow::onDonGiven, 1).pendingEffects.empty());
  EXPECT_EQ(dispatch(state, AbilityWindow::onDonGiven, 2).pendingEffects.size(), 1u);
  // The count would be enough; what fails is the window, since the ability listens for DON!! given
  // and not returned.
  EXPECT_TRUE(dispatch(state, AbilityWindow::onDonReturned, 2).pendingEffects.empty());
}

TEST(PendingQueue, AnExplicitDispatchChecksOnlyTheGateExceptForTheDrawAbilitiesThatCheckAll) {
  // No hand cards are added, so a hand of 3 is not reached for any of the keys and the outcome
  // depends on the key alone.
  const AbilityCondition bigHand{.type = AbilityConditionType::handCountAtLeast, .amount = 3};
  TestStateBuilder builder;
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  for (const auto& [key, queues] : std::vector<std::pair<std::string, bool>>{
           {"tw04-040-draw", false}, {"tw04-040-draw-or-life", false}, {"other-draw", true}}) {
    AbilityDefinition ability = waitingForAnswer(listener(AbilityWindow::activateMain, key));
    ability.conditions = {bigHand};
    // Past the gate, the unmet condition leaves nothing to do when it resolves at once.
    const GameState dispatched = detail::queueExplicitAbility(state, ability, "p1", leader, "leader");
    // An ability that passed the gate may already have resolved and left the queue, so the whole
    // state is compared and not the queue size.
    EXPECT_EQ(dispatched != state, queues) << key;
  }
}

TEST(PendingQueue, AnAbilityFromLifeWaitsWithItsCostsUnpaid) {
  const AbilityDefinition trigger = waitingForAnswer(listener(AbilityWindow::trigger, "life-trigger"));
  TestStateBuilder builder;
  const GameCard lifeCard = builder.life("p1", testing::plainCharacter("TC-230", "Life Card"));
  const GameCard handCard = builder.hand("p1", testing::plainCharacter("TC-231", "Hand Card"));
  const GameState state = builder.build();

  const GameState fromLife = detail::queueExplicitAbility(state, trigger, "p1", lifeCard, "life",
                                                          {.sourceLifeIndex = 0});
  ASSERT_EQ(fromLife.pendingEffects.size(), 1u);
  EXPECT_FALSE(fromLife.pendingEffects[0].costsPaid);
  EXPECT_EQ(fromLife.pendingEffects[0].sourceLifeIndex, 0);

  // Ability and player are the same as above and the source zone makes the difference. From the
  // hand the entry is queued with its costs counted as paid; from Life they stay open until the
  // trigger is answered. The life index is stored as well, so the entry keeps the position its
  // card came from.
  const GameState fromHand = detail::queueExplicitAbility(state, trigger, "p1", handCard, "hand");
  ASSERT_EQ(fromHand.pendingEffects.size(), 1u);
  EXPECT_TRUE(fromHand.pendingEffects[0].costsPaid);
}

TEST(PendingQueue, QueueTimeRevealsShowTheLookedDeckCardsOrTheLifeWithItsOrigins) {
  TestStateBuilder builder;
  // Three cards for a look at two, so the amount of the effect sets the limit and not the size of
  // the deck.
  for (int i = 0; i < 3; ++i) builder.deck("p1", testing::plainCharacter("TC-24" + std::to_string(i), "Deck"));
  // The last argument turns the card face up; the second Life card is left face down so that the
  // origins have both cases to tell apart.
  builder.life("p1", testing::plainCharacter("TC-245", "Life A"), true);
  builder.life("p1", testing::plainCharacter("TC-246", "Life B"));
  const GameState state = builder.build();
  const GamePlayer& p1 = state.playerById("p1");

  AbilityDefinition look = listener(AbilityWindow::onPlay, "look");
  look.effects = {EffectDefinition({.type = EffectType::lookAtTopDeckCardsAndMoveSelection, .amount = 2})};
  const auto looked = detail::revealedCardsForAbility(state, "p1", look);
  EXPECT_EQ(looked, (ImmutableList<GameCard>{p1.deck[0], p1.deck[1]}));
  // Cards looked at from the deck carry no origin entries; the map is filled for the Life case
  // below.
  EXPECT_TRUE(detail::revealedCardOriginsForAbility(state, "p1", look, looked).empty());

  AbilityDefinition reorder = listener(AbilityWindow::onPlay, "reorder");
  reorder.effects = {EffectDefinition({.type = EffectType::lookAllLifeAndReorder, .target = EffectTarget::ownLife})};
  const auto life = detail::revealedCardsForAbility(state, "p1", reorder);
  ASSERT_EQ(life.size(), 2u);
  const auto origins = detail::revealedCardOriginsForAbility(state, "p1", reorder, life);
  // Origins are looked up by instance id. The index counts from 0 in Life order, so Life B, added
  // second, has index 1.
  EXPECT_EQ(origins.at(p1.life[1].card.instanceId),
            (RevealedCardOrigin{.zone = RevealedCardOriginZone::life, .playerId = "p1", .index = 1,
                                .lifeFaceUp = false}));
  EXPECT_TRUE(origins.at(p1.life[0].card.instanceId).lifeFaceUp);
}

TEST(PendingQueue, TwoEffectsOfOneGroupAndOwnerAreOrderedByTheirOwner) {
  GameState state = TestStateBuilder().build();
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{queuedEffect("a", "p1", "p2", "g")}});
  // A single effect has nothing to be ordered against, so its resolver stays p2 and the state
  // comes back equal.
  EXPECT_EQ(detail::withSimultaneousOrderOwnerResolvers(state, "g", "p1"), state);

  state = state.copyWith({.pendingEffects = state.pendingEffects.pushBack(queuedEffect("b", "p1", "p2", "g"))});
  // With two members, both resolvers change from p2 to p1. They have to change together, because
  // whoever answers the front entry is choosing the order for the group.
  const GameState ordered = detail::withSimultaneousOrderOwnerResolvers(state, "g", "p1");
  EXPECT_EQ(ordered.pendingEffects[0].resolverPlayerId, "p1");
  EXPECT_EQ(ordered.pendingEffects[1].resolverPlayerId, "p1");
  EXPECT_EQ(detail::pendingEffectsInCurrentSimultaneousGroup(ordered, ordered.pendingEffects[0]).size(), 2u);
}

TEST(PendingQueue, OnlyTheHeadIsAnsweredAndOnlyByItsResolver) {
  GameState state = TestStateBuilder().build();
  EXPECT_FALSE(detail::pendingForPlayer(state, "p1"));
  EXPECT_FALSE(detail::pendingForPlayer(state, "p2"));
  // The second entry has another resolver and another group, yet p2 gets nothing while "a" is in
  // front of it: the lookup reads the front entry and does not search for one that fits the
  // player.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{queuedEffect("a", "p1", "p1", "g"),
                                                                          queuedEffect("b", "p2", "p2", "h")}});
  EXPECT_EQ(detail::pendingForPlayer(state, "p1")->id, "a");
  EXPECT_FALSE(detail::pendingForPlayer(state, "p2"));
}

TEST(PendingQueue, RemovingAnEffectLogsItsResolution) {
  GameState state = TestStateBuilder().build();
  const PendingEffect pending = queuedEffect("a", "p1", "p1", "g");
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{pending}});
  const GameState removed = detail::removePending(state, pending);
  EXPECT_TRUE(removed.pendingEffects.empty());
  // removePending writes this line itself, so a caller that drops an effect this way also records
  // it as resolved.
  EXPECT_EQ(removed.eventLog.back(), "Resolved effect: k.");

  const PendingEffect changed = pending.copyWith({.resolutionStep = 2});
  // The changed copy differs in its step and keeps the id "a", by which it takes the place of the
  // queued entry. The state used here still holds the effect, since the removal above produced a
  // separate one.
  EXPECT_EQ(detail::replacePending(state, changed).pendingEffects[0].resolutionStep, 2);
}

TEST(PendingQueue, AnEffectWaitsOnlyWhileItsChosenPredecessorIsQueued) {
  GameState state = TestStateBuilder().build();
  // The wait is kept in the waiting effect's own stored selections and names the other effect by
  // id.
  const PendingEffect waiting = queuedEffect("b", "p1", "p1", "g").copyWith(
      {.storedSelectedTargets = OrderedMap<std::string, std::string>{{"__simultaneousWaitFor", "a"}}});
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>{queuedEffect("a", "p1", "p1", "g"), waiting}});
  EXPECT_TRUE(detail::pendingWaitsForChosenSimultaneousEffect(state, waiting));
  // The waiting effect still names "a" here. The wait ends because no queued entry has that id any
  // more, so nothing has to clear the stored key, but it also relies on ids not being given out
  // twice.
  EXPECT_FALSE(detail::pendingWaitsForChosenSimultaneousEffect(detail::removePending(state, state.pendingEffects[0]),
                                                               waiting));
}

TEST(PendingQueue, CostsAllMarkedPaidCanBeCompletedWithoutTryingAPayment) {
  const GameState state = TestStateBuilder().build();
  PendingEffect pending = queuedEffect("a", "p1", "p1", "g");
  // The source card is empty and no hand card was added, so these costs cannot be met from the
  // state.
  pending.ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::source},
                           CostDefinition{.action = CostAction::trash, .subject = CostSubject::handCard}};
  EXPECT_FALSE(detail::remainingAbilityCostsCanBeCompleted(state, pending));
  // Each mark carries the position of its cost in the list, 0 for the rest and 1 for the trash.
  // Reordering the costs of a queued ability would attach the marks to the wrong ones.
  pending = pending.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{
                                  {"__paidCost:0", "true"}, {"__paidCost:1", "true"}}});
  EXPECT_TRUE(detail::remainingAbilityCostsCanBeCompleted(state, pending));
  EXPECT_TRUE(detail::pendingCostPaymentStarted(pending));
}

TEST(PendingQueue, AnActivationChoiceIsAwaitedOnlyForChoiceCostsNotYetStarted) {
  PendingEffect pending = queuedEffect("a", "p1", "p1", "g");
  pending.ability.costs = {CostDefinition{.action = CostAction::choice}};
  EXPECT_TRUE(detail::pendingAwaitsActivationChoice(pending));
  // Progress above zero means the payment has begun, so the question of activating is already
  // behind the player.
  EXPECT_FALSE(detail::pendingAwaitsActivationChoice(pending.copyWith({.resolutionProgress = 1})));
  // One cost of another kind beside the choice is enough for the answer to be no, even with
  // nothing started.
  pending.ability.costs = {CostDefinition{.action = CostAction::choice},
                           CostDefinition{.action = CostAction::rest, .subject = CostSubject::source}};
  EXPECT_FALSE(detail::pendingAwaitsActivationChoice(pending));
}

TEST(PendingQueue, ADonCostThePublicDonCanNeverPayIsNotQueuedUnlessForced) {
  AbilityDefinition ability = listener(AbilityWindow::activateMain, "rest-two");
  ability.costs = {CostDefinition{.action = CostAction::rest, .subject = CostSubject::don, .amount = 2}};
  // Optional, so that a forced queue leaves the cost to the player instead of paying it.
  ability.optional = true;
  TestStateBuilder builder;
  // One active and one rested DON!!. The rested one cannot be rested again, so a cost of 2 finds
  // just 1 to pay with.
  builder.costAreaDon("p1", 1);
  builder.costAreaDon("p1", 1, true);
  const GameState state = builder.build();
  const GameCard leader = state.playerById("p1").leader.card;
  EXPECT_EQ(detail::queueSpecificAbility(state, ability, {}, "p1", leader, "leader"), state);
  const GameState forced = detail::queueSpecificAbility(state, ability, {}, "p1", leader, "leader", {.forcePending = true});
  ASSERT_EQ(forced.pendingEffects.size(), 1u);
  EXPECT_FALSE(forced.pendingEffects[0].costsPaid);

  // The builder keeps what it was given, so this adds a second active DON!! to the two cards
  // already there, and the cost of 2 can be paid without forcing.
  builder.costAreaDon("p1", 1);
  EXPECT_EQ(detail::queueSpecificAbility(builder.build(), ability, {}, "p1", leader, "leader").pendingEffects.size(), 1u);
}

TEST(PendingQueue, ARepeatStartsAgainFromItsFirstStepWithOneRepeatFewer) {
  GameState state = TestStateBuilder().build();
  PendingEffect done = queuedEffect("a", "p1", "p1", "g");
  done.ability = waitingForAnswer(done.ability);
  // Each of these values differs from what a fresh entry holds, so anything carried over into the
  // repeat would show.
  done = done.copyWith(
      {.costsPaid = true, .triggerAccepted = true, .resolutionStep = 2, .resolutionProgress = 1,
       .storedSelectedTargets = OrderedMap<std::string, std::string>{{"target", "x"}}, .repeatRemaining = 3});
  // The finished effect is not in the queue of this state; the call puts the next round there. It
  // does so for the key "k" as well, so whether to repeat is a question for pendingShouldRepeat
  // beforehand.
  const GameState again = detail::continuePendingRepeat(state, done);
  ASSERT_EQ(again.pendingEffects.size(), 1u);
  const PendingEffect& next = again.pendingEffects[0];
  EXPECT_EQ(next.repeatRemaining, 2);
  EXPECT_EQ(next.resolutionStep, 0);
  EXPECT_EQ(next.resolutionProgress, 0);
  EXPECT_FALSE(next.triggerAccepted);
  EXPECT_TRUE(next.storedSelectedTargets.empty());
  // The next round does not rejoin the simultaneous group "g", so it is not ordered against that
  // group's members again.
  EXPECT_FALSE(next.simultaneousGroupId);
  EXPECT_EQ(again.eventLog.back(), "Pending effect: k.");
  EXPECT_FALSE(detail::pendingShouldRepeat(next));
  PendingEffect repeating = next;
  repeating.ability.key = "tw02-002-don-given-cost-reduction";
  EXPECT_TRUE(detail::pendingShouldRepeat(repeating));
  // The count includes the round being resolved. With 3, the rounds run at 3, 2 and 1, and at 1
  // there is nothing left to repeat.
  EXPECT_FALSE(detail::pendingShouldRepeat(repeating.copyWith({.repeatRemaining = 1})));
}

}  // namespace engine_pending_test
}  // namespace zelk::engine
