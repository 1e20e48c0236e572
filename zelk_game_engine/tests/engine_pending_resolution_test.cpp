/*
 * Follows answers through the resolution of the effect at the head of the queue: the answer is
 * checked, the step runs, and the effect then moves to a later step, stops at a choice or
 * finishes. Most tests hand a prepared queue to resolvePendingEffect, and the one that plays a
 * card takes the same path through GameEngine::apply. A refusal carries an error code and a
 * message. Player answers and the engine's own counters share one string map, so the rules for
 * which keys survive a step are tested on their own, as are the helpers that find the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_resolution_test {

using testing::TestStateBuilder;
using testing::waitingForAnswer;

using Selections = OrderedMap<std::string, std::string>;

// Both players keep a deck card, so that the rule state does not end the match, and the
// pending sources have a definition.
TestStateBuilder matchBuilder() {
  TestStateBuilder builder;
  for (const char* id : {"p1", "p2"}) builder.deck(id, testing::plainCharacter("TF-001", "Deck card"));
  builder.define(testing::plainCharacter("TC-001", "Source"));
  return builder;
}

// The owner is also the resolver and the owner of the source card, so passing "p2" changes all
// three. Costs count as paid, which takes an answer straight to the current step. Effects in one
// queue need different ids, because ordering and waiting refer to them by id.
PendingEffect pendingOf(AbilityDefinition ability, std::string id = "pending-1", std::string owner = "p1") {
  return PendingEffect{.id = std::move(id), .ownerPlayerId = owner, .resolverPlayerId = owner,
                       .sourceCard = GameCard{.instanceId = "src", .publicId = "TC-001", .ownerPlayerId = owner},
                       .sourceZone = "character", .ability = std::move(ability), .costsPaid = true};
}

// The effects may be empty. The key matters even then, since the log line names the effect by it.
AbilityDefinition abilityWith(std::string key, std::vector<EffectDefinition> effects) {
  return AbilityDefinition{.key = std::move(key), .window = AbilityWindow::onPlay,
                           .effects = ImmutableList<EffectDefinition>(std::move(effects))};
}

// The effect is taken by value, so the caller's own copy keeps its step.
EffectDefinition atStep(EffectDefinition effect, std::int64_t step) {
  effect.resolutionStep = step;
  return effect;
}

// A step that asks nothing, so an empty answer is enough to run it.
EffectDefinition plainStep(std::int64_t step) { return atStep(testing::markerEffect("plain"), step); }

// A step whose condition never holds in these small matches.
EffectDefinition inactiveStep(std::int64_t step) {
  EffectDefinition effect = plainStep(step);
  // The hands built in these tests hold two cards at most, far below 9.
  effect.conditions = {AbilityCondition{.type = AbilityConditionType::handCountAtLeast, .amount = 9}};
  return effect;
}

// The step stops until an option is named. An option is addressed by effect id, selection key and
// option together, for example "pending-1:mode:b".
EffectDefinition modeChoice(std::int64_t step) {
  return atStep(EffectDefinition({.type = EffectType::chooseOne, .selectionKey = "mode",
                                  .choiceOptions = {{"a", "A"}, {"b", "B"}}}),
                step);
}

GameState withQueue(const GameState& state, std::vector<PendingEffect> queue) {
  return state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::move(queue))});
}

// Left at the default, the selections stand for an answer that chooses nothing.
GameAction answerOf(std::string playerId, Selections selections = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = std::move(playerId),
                    .selectedTargets = std::move(selections)};
}

// Searches the whole log, because further lines may follow the one looked for.
bool logged(const GameState& state, const std::string& line) {
  return std::find(state.eventLog.begin(), state.eventLog.end(), line) != state.eventLog.end();
}

TEST(PendingResolution, OnlyTheResolverOfTheHeadMayAnswer) {
  // The head belongs to p1, so the answer of p2 is refused for its sender before the missing mode
  // plays a part. That is why the code is "no_pending_effect" and not "effect_unresolved".
  const GameState state = withQueue(matchBuilder().build(), {pendingOf(abilityWith("k", {modeChoice(0)}))});
  const GameResult result = detail::resolvePendingEffect(state, answerOf("p2"));
  ASSERT_FALSE(result.accepted);
  EXPECT_EQ(result.error->code, "no_pending_effect");
  EXPECT_EQ(result.error->message, "There is no pending effect for this player.");
  EXPECT_EQ(result.state, state);
}

TEST(PendingResolution, SkipsStepsWithoutAnActiveEffectAndStopsAtTheNextChoice) {
  const GameState base = matchBuilder().build();
  // One answer carries the effect from step 0 to step 2: step 0 runs, step 1 has no active effect
  // and is passed over, and step 2 needs a choice.
  const PendingEffect waiting = pendingOf(abilityWith("k", {plainStep(0), inactiveStep(1), modeChoice(2)}));
  const GameResult stopped = detail::resolvePendingEffect(withQueue(base, {waiting}), answerOf("p1"));
  ASSERT_TRUE(stopped.accepted) << stopped.error->message;
  ASSERT_EQ(stopped.state.pendingEffects.size(), 1u);
  EXPECT_EQ(stopped.state.pendingEffects[0].resolutionStep, 2);
  // The depth is back at 0 after the call, so the returned state does not look as if a resolution
  // were still running.
  EXPECT_EQ(stopped.state.pendingResolutionDepth, 0);

  // When the skipped step was the last, the effect finishes without asking.
  const PendingEffect lastInactive = pendingOf(abilityWith("k", {plainStep(0), inactiveStep(1)}));
  const GameResult finished = detail::resolvePendingEffect(withQueue(base, {lastInactive}), answerOf("p1"));
  ASSERT_TRUE(finished.accepted);
  EXPECT_TRUE(finished.state.pendingEffects.empty());
  EXPECT_TRUE(logged(finished.state, "Resolved effect: k."));
}

TEST(PendingResolution, AnInvalidAnswerIsRejectedWithTheChoicesMessageAndChangesNothing) {
  const GameState state = withQueue(matchBuilder().build(), {pendingOf(abilityWith("k", {modeChoice(0)}))});
  const GameResult missing = detail::resolvePendingEffect(state, answerOf("p1"));
  ASSERT_FALSE(missing.accepted);
  EXPECT_EQ(missing.error->code, "effect_unresolved");
  EXPECT_EQ(missing.error->message, "Choose an effect mode.");
  // The refused state equals the input, so the player can answer the same choice again.
  EXPECT_EQ(missing.state, state);

  // The mode choice is the one step of this ability, so a valid answer also finishes the effect.
  const GameResult chosen = detail::resolvePendingEffect(state, answerOf("p1", {{"mode", "pending-1:mode:b"}}));
  ASSERT_TRUE(chosen.accepted) << chosen.error->message;
  EXPECT_TRUE(chosen.state.pendingEffects.empty());
}

TEST(PendingResolution, AStepChangeKeepsCountersAndLaterAnswersAndDropsTheStepsOwn) {
  EffectDefinition later = plainStep(1);
  // Declaring the key makes step 1 depend on it, and that is why "kept" outlives step 0.
  later.requiredSelectionKeys = {"kept"};
  PendingEffect pending = pendingOf(abilityWith("k", {plainStep(0), later}));
  // The counter "__movedCardCount:take" and the declared "kept" survive. The target, the paid cost
  // mark and the reveal mark belong to step 0 and are dropped; carried over, they could pass for
  // answers to step 1. For "kept", the stored value wins over the one in the action.
  pending = pending.copyWith({.storedSelectedTargets = Selections{{"__movedCardCount:take", "2"},
                                                                  {"target", "c-1"},
                                                                  {"__paidCost:0", "true"},
                                                                  {"__instantRevealAck", "pending"},
                                                                  {"kept", "stored"}}});
  const Selections next = detail::storedTargetsForNextResolutionStep(
      pending, answerOf("p1", {{"kept", "answered"}, {"target", "c-2"}, {"other", "x"}}));
  EXPECT_EQ(next, (Selections{{"__movedCardCount:take", "2"}, {"kept", "stored"}}));

  // With nothing stored yet, the action supplies "kept". "other" is dropped because no later step
  // asks for it.
  const PendingEffect fresh = pendingOf(abilityWith("k", {plainStep(0), later}));
  EXPECT_EQ(detail::storedTargetsForNextResolutionStep(fresh, answerOf("p1", {{"kept", "answered"}, {"other", "x"}})),
            (Selections{{"kept", "answered"}}));
}

TEST(PendingResolution, InternalKeysAreTheCountersAndTheActivationAnswer) {
  // The first two keys are whole names, the ones ending in ":x" are prefixes with a free suffix.
  // Two leading underscores do not make a key internal: "__paidCost:0" and "__instantRevealAck"
  // have them and are still dropped at a step change.
  for (const auto& [key, internal] : std::vector<std::pair<std::string, bool>>{
           {"__optionalActivation", true},
           {"__dralvoLeaderHandTrashDrawCount", true},
           {"__revealedHandCost:x", true},
           {"__revealedHandCostPublicConsumption:x", true},
           {"__trashCount:x", true},
           {"__trashAppliedCount:x", true},
           {"__returnedDonCount:x", true},
           {"__movedCardCount:x", true},
           {"__paidCost:0", false},
           {"__instantRevealAck", false},
           {"target", false}}) {
    EXPECT_EQ(detail::isResolutionInternalSelectedTarget(key), internal) << key;
  }
}

TEST(PendingResolution, NextStepIsTheSmallestLaterOne) {
  // The steps are unsorted and step 2 occurs twice. From the start the smallest later step is 2,
  // from 2 it is 5 and not 2 again, and from 5 there is none, which means that the effect is at
  // its end.
  PendingEffect pending = pendingOf(abilityWith("k", {plainStep(0), plainStep(5), plainStep(2), plainStep(2)}));
  EXPECT_EQ(detail::nextResolutionStep(pending), 2);
  EXPECT_EQ(detail::nextResolutionStep(pending.copyWith({.resolutionStep = 2})), 5);
  EXPECT_EQ(detail::nextResolutionStep(pending.copyWith({.resolutionStep = 5})), std::nullopt);
}

TEST(PendingResolution, StoredAnswersAreMergedUnderTheActionsOwn) {
  const PendingEffect pending = pendingOf(abilityWith("k", {plainStep(0)}))
                                    .copyWith({.storedSelectedTargets = Selections{{"a", "stored"}, {"b", "stored"}}});
  // Here the action wins where both have a key: "b" becomes "mine" and "a" is filled in from the
  // store. The step change tested above has it the other way round.
  const GameAction merged = detail::actionWithStoredSelectedTargets(pending, answerOf("p1", {{"b", "mine"}}));
  EXPECT_EQ(merged.selectedTargets, (Selections{{"a", "stored"}, {"b", "mine"}}));
  EXPECT_EQ(merged.playerId, "p1");
}

TEST(PendingResolution, TheChosenSimultaneousEffectGoesFirstAndTheOthersWaitForIt) {
  PendingEffect first = pendingOf(waitingForAnswer(abilityWith("first", {})), "pending-1");
  PendingEffect second = pendingOf(waitingForAnswer(abilityWith("second", {})), "pending-2");
  // The shared group id is what makes p1 choose an order before either effect can resolve.
  first.simultaneousGroupId = "g";
  second.simultaneousGroupId = "g";
  const PendingEffect other = pendingOf(waitingForAnswer(abilityWith("other", {})), "pending-3", "p2");
  const GameState state = withQueue(matchBuilder().build(), {first, second, other});

  const GameResult missing = detail::resolvePendingEffect(state, answerOf("p1"));
  ASSERT_FALSE(missing.accepted);
  EXPECT_EQ(missing.error->message, "Choose an effect to resolve.");
  // "pending-3" is in the queue but not in the group, so it cannot be chosen.
  const GameResult wrong = detail::resolvePendingEffect(state, answerOf("p1", {{"__effectOrder", "pending-3"}}));
  ASSERT_FALSE(wrong.accepted);
  EXPECT_EQ(wrong.error->code, "effect_unresolved");
  EXPECT_EQ(wrong.error->message, "Choose a valid effect to resolve.");

  // The chosen effect moves to the front and loses its group id, so it is not put up for ordering
  // again. The other member of the group is marked with the id it waits for, and the effect of p2
  // stays unmarked.
  const GameResult ordered = detail::resolvePendingEffect(state, answerOf("p1", {{"__effectOrder", "pending-2"}}));
  ASSERT_TRUE(ordered.accepted) << ordered.error->message;
  const auto& queue = ordered.state.pendingEffects;
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0].id, "pending-2");
  EXPECT_FALSE(queue[0].simultaneousGroupId);
  EXPECT_EQ(queue[1].id, "pending-1");
  EXPECT_EQ(*queue[1].storedSelectedTargets.find("__simultaneousWaitFor"), "pending-2");
  EXPECT_FALSE(queue[2].storedSelectedTargets.contains("__simultaneousWaitFor"));

  // The waiting effect keeps its step while the chosen one is queued, and is released when it leaves.
  EXPECT_TRUE(detail::shouldKeepCurrentResolutionStep(ordered.state, queue[1], answerOf("p1")));
  // Finishing removes the head, so "pending-1" moves up to index 0. Its mark has to go as well, or
  // it would wait for an effect that is no longer queued.
  const GameState released = detail::finishPendingResolution(ordered.state, queue[0], true);
  ASSERT_EQ(released.pendingEffects[0].id, "pending-1");
  EXPECT_FALSE(released.pendingEffects[0].storedSelectedTargets.contains("__simultaneousWaitFor"));
}

TEST(PendingResolution, ARevealIsAcknowledgedOnlyWithConfirm) {
  TestStateBuilder builder = matchBuilder();
  const GameCard shown = builder.deck("p1", testing::plainCharacter("TC-400", "Shown"));
  // Revealed cards together with the mark "pending" make the effect wait for a confirmation. Step
  // 1 is a choice, so the effect is still queued afterwards and can be inspected.
  const PendingEffect pending =
      pendingOf(abilityWith("k", {plainStep(0), modeChoice(1)}))
          .copyWith({.revealedCards = ImmutableList<GameCard>{shown},
                     .storedSelectedTargets = Selections{{"__instantRevealAck", "pending"}}});
  const GameState state = withQueue(builder.build(), {pending});
  EXPECT_TRUE(detail::pendingAwaitsInstantRevealAck(pending));
  EXPECT_FALSE(detail::pendingAwaitsPrivateInstantRevealAck(pending));

  // A missing acknowledgement and a wrong word are refused alike, and neither changes the state.
  for (const Selections& answer : {Selections{}, Selections{{"__instantRevealAck", "ok"}}}) {
    const GameResult refused = detail::resolvePendingEffect(state, answerOf("p1", answer));
    ASSERT_FALSE(refused.accepted);
    EXPECT_EQ(refused.error->code, "effect_unresolved");
    EXPECT_EQ(refused.error->message, "Confirm the revealed card.");
    EXPECT_EQ(refused.state, state);
  }
  // Confirming moves the effect from step 0 to step 1 and clears both the shown cards and the
  // mark. If the mark stayed, step 1 would ask for the same confirmation again.
  const GameResult confirmed = detail::resolvePendingEffect(state, answerOf("p1", {{"__instantRevealAck", "confirm"}}));
  ASSERT_TRUE(confirmed.accepted) << confirmed.error->message;
  ASSERT_EQ(confirmed.state.pendingEffects.size(), 1u);
  const PendingEffect& moved = confirmed.state.pendingEffects[0];
  EXPECT_EQ(moved.resolutionStep, 1);
  EXPECT_TRUE(moved.revealedCards.empty());
  EXPECT_FALSE(moved.storedSelectedTargets.contains("__instantRevealAck"));
}

TEST(PendingResolution, QueueTimeAdvanceRunsToTheFirstChoiceOrFinishes) {
  const GameState base = matchBuilder().build();
  // Step numbers may have gaps: after step 0 the effect goes straight to step 3.
  const PendingEffect toChoice = pendingOf(abilityWith("k", {plainStep(0), modeChoice(3)}));
  const auto advanced = detail::advancePendingUntilFirstChoice(withQueue(base, {toChoice}), toChoice);
  ASSERT_TRUE(advanced.pending);
  EXPECT_EQ(advanced.pending->resolutionStep, 3);

  const PendingEffect done = pendingOf(abilityWith("k", {plainStep(0), plainStep(1)}));
  // An empty pending tells the caller that the effect has already finished. The returned state no
  // longer has it in the queue and holds its log line, so there is nothing left to ask.
  const auto finished = detail::advancePendingUntilFirstChoice(withQueue(base, {done}), done);
  EXPECT_FALSE(finished.pending);
  EXPECT_TRUE(finished.state.pendingEffects.empty());
  EXPECT_TRUE(logged(finished.state, "Resolved effect: k."));
}

TEST(PendingResolution, TheBuiltInLifeDamageToHandHasNoTriggerToActivate) {
  TestStateBuilder builder = matchBuilder();
  const GameCard taken = builder.life("p1", testing::plainCharacter("TC-410", "Taken"));
  PendingEffect pending = pendingOf(AbilityDefinition{.key = "__life_damage_to_hand__", .window = AbilityWindow::trigger,
                                                      .optional = true});
  // Built anew without costsPaid, which pendingOf sets, so the answer counts as an attempt to
  // activate a trigger. This built-in ability has none to offer.
  pending = PendingEffect{.id = pending.id, .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = taken,
                          .sourceZone = "life", .ability = pending.ability};
  const GameResult result = detail::resolvePendingEffect(withQueue(builder.build(), {pending}), answerOf("p1"));
  ASSERT_FALSE(result.accepted);
  EXPECT_EQ(result.error->code, "no_trigger");
  EXPECT_EQ(result.error->message, "This card has no Trigger.");
}

TEST(PendingResolution, AnAcceptedTriggerTrashesItsLifeCardAndResolves) {
  TestStateBuilder builder = matchBuilder();
  const GameCard taken = builder.life("p1", testing::plainCharacter("TC-411", "Trigger Card"));
  // costsPaid is left out here too, because the trigger is accepted within the call itself: the
  // card leaves life for the trash, step 0 runs and the effect is finished.
  const PendingEffect pending{.id = "pending-1", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = taken,
                              .sourceZone = "life",
                              .ability = abilityWith("tc-411-trigger", {plainStep(0)})};
  const GameResult result = detail::resolvePendingEffect(withQueue(builder.build(), {pending}), answerOf("p1"));
  ASSERT_TRUE(result.accepted) << result.error->message;
  const GamePlayer& owner = result.state.playerById("p1");
  EXPECT_TRUE(owner.life.empty());
  // Exactly one entry matters, since finishing an accepted trigger can also put its card into the
  // trash. The card must not arrive twice.
  ASSERT_EQ(owner.trash.size(), 1u);
  EXPECT_EQ(owner.trash[0].instanceId, taken.instanceId);
  EXPECT_TRUE(result.state.pendingEffects.empty());

  // A Trigger whose activation conditions fail is refused as a cost.
  AbilityDefinition guarded = abilityWith("tc-411-trigger", {plainStep(0)});
  // The condition sits on the ability and not on one effect as in inactiveStep, so it blocks the
  // activation instead of skipping a step.
  guarded.conditions = {AbilityCondition{.type = AbilityConditionType::handCountAtLeast, .amount = 9}};
  PendingEffect blocked = pending;
  blocked.ability = guarded;
  const GameResult refused = detail::resolvePendingEffect(withQueue(builder.build(), {blocked}), answerOf("p1"));
  ASSERT_FALSE(refused.accepted);
  EXPECT_EQ(refused.error->code, "cost_unpaid");
  EXPECT_EQ(refused.error->message, "Trigger condition is not met.");
}

TEST(PendingResolution, ADirectHandTrashMustBeFinalizedWhenALaterStepCountsIt) {
  TestStateBuilder builder = matchBuilder();
  builder.handCards("p1", 2);
  const EffectDefinition trash({.type = EffectType::trashFromHand, .amount = 1, .selectionKey = "discard"});
  // "perTrashCount:discard" refers to the selection key of the first effect, so step 1 depends on
  // how many cards step 0 trashed.
  const EffectDefinition counted = atStep(EffectDefinition({.type = EffectType::zoneMoveEffect,
                                                            .selectionKey = "perTrashCount:discard",
                                                            .zoneMoveSource = EffectZoneMoveSource::deckTop,
                                                            .zoneMoveDestination = EffectZoneMoveDestination::trash}),
                                          1);
  const GameState state = withQueue(builder.build(), {pendingOf(abilityWith("k", {trash, counted}))});
  // The direct form is refused because the later step needs the finished hand trash choice to
  // count from.
  const GameResult result = detail::resolvePendingEffect(state, answerOf("p1", {{"__directHandTrash", "true"}}));
  ASSERT_FALSE(result.accepted);
  EXPECT_EQ(result.error->code, "effect_unresolved");
  EXPECT_EQ(result.error->message, "This hand trash choice must be finalized before resolving.");

  // Without the counting step nothing depends on the number of trashed cards, so the direct form
  // is allowed.
  const GameState alone = withQueue(builder.build(), {pendingOf(abilityWith("k", {trash}))});
  EXPECT_TRUE(detail::directHandTrashAllowedForPending(alone, alone.pendingEffects[0]));
}

TEST(PendingResolution, AnOptionalAbilityWithoutCostsAsksWhetherToActivateInItsWindows) {
  const GameState state = matchBuilder().build();
  AbilityDefinition ability = abilityWith("k", {plainStep(0)});
  ability.optional = true;
  // The window has to change, because abilityWith sets onPlay, one of the windows in which this
  // question is not asked.
  ability.window = AbilityWindow::onCardPlayed;
  const PendingEffect asking = pendingOf(ability);
  EXPECT_TRUE(detail::pendingAwaitsOptionalNoCostActivationChoice(state, asking));
  // The stored answer ends the waiting and at the same time marks the activation as accepted, so
  // the question is not put twice.
  const PendingEffect accepted =
      asking.copyWith({.storedSelectedTargets = Selections{{"__optionalActivation", "activate"}}});
  EXPECT_FALSE(detail::pendingAwaitsOptionalNoCostActivationChoice(state, accepted));
  EXPECT_TRUE(detail::pendingAcceptedOptionalNoCostActivation(accepted));

  // The ability is still optional and free of costs in these windows, so the window alone decides.
  // The name is printed to show which one failed.
  for (const AbilityWindow window : {AbilityWindow::onPlay, AbilityWindow::main, AbilityWindow::counter}) {
    ability.window = window;
    EXPECT_FALSE(detail::pendingUsesOptionalNoCostActivationChoice(state, pendingOf(ability))) << enumName(window);
  }
}

TEST(PendingResolution, APlayedCharactersAbilityRunsThroughTheQueueAndTheMatchGoesOn) {
  TestStateBuilder builder = matchBuilder();
  builder.costAreaDon("p1", 2);
  // The same layout as in the skipping test: step 0 runs, step 1 is inactive and step 2 asks.
  // Playing the card is enough to bring the queued effect to step 2, with no answer from the
  // player in between.
  const AbilityDefinition onPlay = abilityWith("tc-420-on-play", {plainStep(0), inactiveStep(1), modeChoice(2)});
  const GameCard card = builder.hand("p1", testing::listeningCharacter("TC-420", {onPlay}));
  const GameState state = builder.build();

  const GameResult played = GameEngine::apply(state, GameAction{.type = GameActionType::playCard, .playerId = "p1",
                                                                .cardInstanceId = card.instanceId});
  ASSERT_TRUE(played.accepted) << played.error->message;
  ASSERT_EQ(played.state.pendingEffects.size(), 1u);
  const PendingEffect& queued = played.state.pendingEffects[0];
  EXPECT_EQ(queued.resolutionStep, 2);
  // Ending the turn is refused while the effect waits for its answer. The same action is accepted
  // at the end of the test, once the queue is empty.
  EXPECT_FALSE(GameEngine::apply(played.state, GameAction{.type = GameActionType::endTurn, .playerId = "p1"}).accepted);

  // The engine gave this effect its id, so the option name is put together from queued.id and not
  // from a fixed text.
  const GameResult answered =
      GameEngine::apply(played.state, answerOf("p1", {{"mode", queued.id + ":mode:a"}}));
  ASSERT_TRUE(answered.accepted) << answered.error->message;
  EXPECT_TRUE(answered.state.pendingEffects.empty());
  EXPECT_TRUE(logged(answered.state, "Resolved effect: tc-420-on-play."));
  EXPECT_TRUE(GameEngine::apply(answered.state, GameAction{.type = GameActionType::endTurn, .playerId = "p1"}).accepted);
}

TEST(PendingResolution, NumberedKeysAreTheBaseFollowedByAnInteger) {
  // The base alone counts as well, with no number after it. What follows the base must read as an
  // integer, so "2" passes and "X" does not, and "cost" fails because it is shorter than the base.
  EXPECT_TRUE(detail::isNumberedSelectionKey("costBoardCard", "costBoardCard"));
  EXPECT_TRUE(detail::isNumberedSelectionKey("costBoardCard", "costBoardCard2"));
  EXPECT_FALSE(detail::isNumberedSelectionKey("costBoardCard", "costBoardCardX"));
  EXPECT_FALSE(detail::isNumberedSelectionKey("costBoardCard", "cost"));
}

}  // namespace engine_pending_resolution_test
}  // namespace zelk::engine
