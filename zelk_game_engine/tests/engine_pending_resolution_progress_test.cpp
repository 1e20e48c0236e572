/*
 * Checks the record kept for a partly answered effect: how far its step has come, what was picked,
 * and the counters that are stored with it. Several tests send answers through afterAnswer, which
 * asks the engine how much an action adds and then stores it. Each result is a new PendingEffect
 * that must be passed into the next call, since the progress lives there and not in the GameState.
 * The remaining tests cover adding and removing the effect in the queue, renumbering steps,
 * revealed life cards and the optional activation.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_pending_resolution_progress_test {

using testing::listener;
using testing::TestStateBuilder;

// The listener supplies a complete ability whose effects are then replaced by the given ones. An
// empty list is enough for tests that look at counters or at the queue.
PendingEffect pendingWith(std::vector<EffectDefinition> effects) {
  AbilityDefinition ability = listener(AbilityWindow::onPlay, "progress");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-x-progress", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = {}, .sourceZone = "character", .ability = ability, .costsPaid = true};
}

// The amount is fixed at 2, so an answer with one DON!! covers half of the step and an answer with
// two covers it all.
EffectDefinition donEffect(EffectDonAction action, std::string key) {
  return EffectDefinition({.type = EffectType::donEffect, .amount = 2, .selectionKey = std::move(key),
                           .donAction = action});
}

GameAction answer(std::vector<std::string> donIds, OrderedMap<std::string, std::string> targets = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1",
                    .selectedDonIds = ImmutableList<std::string>(std::move(donIds)),
                    .selectedTargets = std::move(targets)};
}

// The increment is worked out from the effect as it was before this answer, so both calls must get
// the same pending object.
PendingEffect afterAnswer(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  return detail::pendingWithResolutionProgress(state, pending,
                                               detail::resolutionProgressIncrement(state, pending, action), action);
}

TEST(ResolutionProgress, AnAttachAnsweredTwiceWithOneDonEndsAtTwo) {
  const GameState state = TestStateBuilder().build();
  PendingEffect pending = pendingWith({donEffect(EffectDonAction::attach, "target")});
  // Each answer brings one DON!!, so the progress goes from 0 to 1 to 2, the amount of the effect.
  // The repeated target stays a single value and does not grow into a list.
  pending = afterAnswer(state, pending, answer({"p1:don:1"}, {{"target", "p1:leader:1"}}));
  pending = afterAnswer(state, pending, answer({"p1:don:2"}, {{"target", "p1:leader:1"}}));
  EXPECT_EQ(pending.resolutionProgress, 2);
  EXPECT_EQ(*pending.storedSelectedTargets.find("target"), "p1:leader:1");
}

TEST(ResolutionProgress, ARestThenPowerStepKeepsEveryRestedDonOnceInOrder) {
  const GameState state = TestStateBuilder().build();
  // The second effect gives power per rested DON!!, so the stored ids must cover all answers.
  // "A,B" followed by "B,C" becomes "A,B,C": B is already known and is not listed twice.
  PendingEffect pending = pendingWith({donEffect(EffectDonAction::rest, "don"),
                                       testing::markerEffect("givePowerPerRestedDonToLeaderOrType")});
  const GameAction first = answer({"A", "B"});
  pending = detail::pendingWithResolutionProgress(state, pending, 2, first);
  pending = detail::pendingWithResolutionProgress(state, pending, 2, answer({"B", "C"}));
  EXPECT_EQ(*pending.storedSelectedTargets.find("don"), "A,B,C");

  // A plain rest keeps only the DON!! of the latest answer.
  PendingEffect plain = pendingWith({donEffect(EffectDonAction::rest, "don")});
  plain = afterAnswer(state, plain, first);
  plain = afterAnswer(state, plain, answer({"B", "C"}));
  EXPECT_EQ(*plain.storedSelectedTargets.find("don"), "B,C");
  // The progress adds up over both answers, 2 + 2 = 4, although the stored ids were replaced.
  EXPECT_EQ(plain.resolutionProgress, 4);
}

TEST(ResolutionProgress, AReturnToDeckCountsTheReturnedDonUnderItsKey) {
  const GameState state = TestStateBuilder().build();
  const PendingEffect pending =
      afterAnswer(state, pendingWith({donEffect(EffectDonAction::returnToDeck, "back")}), answer({"a", "b"}));
  // The count is stored as text under the prefix plus the selection key, beside the ids
  // themselves, so the two entries cannot overwrite each other.
  EXPECT_EQ(*pending.storedSelectedTargets.find("__returnedDonCount:back"), "2");
  EXPECT_EQ(*pending.storedSelectedTargets.find("back"), "a,b");
}

TEST(ResolutionProgress, AnAnswerWithoutProgressLeavesTheEffectAsItWas) {
  const GameState state = TestStateBuilder().build();
  const PendingEffect pending = pendingWith({EffectDefinition({.type = EffectType::drawCards, .amount = 1})});
  // Comparing the whole effect also rules out a stray empty selection or a counter of zero.
  EXPECT_EQ(afterAnswer(state, pending, answer({})), pending);
}

TEST(ResolutionProgress, CountersAddUpAndStartFromZeroOverAnUnreadableValue) {
  PendingEffect pending = pendingWith({});
  // "many" is not a number, so counting starts from 0: adding 2 gives "2", and adding 3 then gives
  // "5".
  pending = pending.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{
                                  {"__movedCardCount:moved", "many"}}});
  pending = detail::pendingWithMovedCardCount(pending, "moved", 2);
  EXPECT_EQ(*pending.storedSelectedTargets.find("__movedCardCount:moved"), "2");
  pending = detail::pendingWithMovedCardCount(pending, "moved", 3);
  EXPECT_EQ(*pending.storedSelectedTargets.find("__movedCardCount:moved"), "5");
  // Without a key there is no counter to write to, and a count of zero adds nothing, so both calls
  // hand back the same effect.
  EXPECT_EQ(detail::pendingWithMovedCardCount(pending, "", 3), pending);
  EXPECT_EQ(detail::pendingWithMovedCardCount(pending, "moved", 0), pending);

  // This counter has one fixed key and starts from a missing entry: 1, then 1 + 2 = 3.
  pending = detail::pendingWithDralvoLeaderHandTrashDrawCount(pending, 1);
  pending = detail::pendingWithDralvoLeaderHandTrashDrawCount(pending, 2);
  EXPECT_EQ(*pending.storedSelectedTargets.find("__dralvoLeaderHandTrashDrawCount"), "3");
}

TEST(ResolutionProgress, TheContextIsAddedOnlyWhenTheEffectIsNotQueued) {
  const PendingEffect pending = pendingWith({});
  // The queued copy is at step 3 and the passed one is not, yet they count as the same effect.
  // Comparing whole objects here would queue it twice.
  const GameState state = TestStateBuilder().build().copyWith(
      {.pendingEffects = ImmutableList<PendingEffect>{pending.copyWith({.resolutionStep = 3})}});
  EXPECT_EQ(detail::withPendingResolutionContext(state, pending), state);
  // Removal also works across the differing step. Adding the effect again puts the passed version
  // at the back, and removing an absent one changes nothing.
  const GameState without = detail::withoutPendingResolutionContext(state, pending);
  EXPECT_TRUE(without.pendingEffects.empty());
  EXPECT_EQ(detail::withPendingResolutionContext(without, pending).pendingEffects.back(), pending);
  EXPECT_EQ(detail::withoutPendingResolutionContext(without, pending), without);
}

TEST(ResolutionProgress, RenumberingAnEffectToItsOwnStepGivesTheSameEffect) {
  const EffectDefinition effect({.type = EffectType::drawCards, .amount = 1, .resolutionStep = 2});
  EXPECT_EQ(detail::effectWithResolutionStep(effect, 2), effect);
  const EffectDefinition moved = detail::effectWithResolutionStep(effect, 4);
  EXPECT_EQ(moved.resolutionStep, 4);
  // Going from step 2 to 4 and back gives an equal effect, so renumbering keeps the other fields.
  EXPECT_EQ(detail::effectWithResolutionStep(moved, 2), effect);
}

TEST(ResolutionProgress, ALifeReorderStepShowsTheCurrentLifeWithItsOrigins) {
  TestStateBuilder builder;
  builder.life("p1", testing::plainCharacter("TC-300", "Life A"));
  // The last argument puts this card face up, which the recorded origin of the second revealed
  // card must show.
  builder.life("p1", testing::plainCharacter("TC-301", "Life B"), true);
  const GameState state = builder.build();
  PendingEffect pending = pendingWith({EffectDefinition({.type = EffectType::lookAllLifeAndReorder,
                                                         .target = EffectTarget::ownLife})});
  // The flag is set beforehand so that its reset can be seen: newly shown cards need a new choice.
  pending = pending.copyWith({.revealedChoiceResolved = true});
  const PendingEffect fresh = detail::pendingWithFreshRevealedCardsForCurrentStep(state, pending);
  ASSERT_EQ(fresh.revealedCards.size(), 2u);
  EXPECT_FALSE(fresh.revealedChoiceResolved);
  EXPECT_TRUE(fresh.revealedCardOrigins.at(fresh.revealedCards[1].instanceId).lifeFaceUp);
  // With the last argument false, the effect comes back untouched, including the flag that was set
  // above.
  EXPECT_EQ(detail::pendingWithFreshRevealedCardsForCurrentStep(state, pending, false), pending);
}

TEST(ResolutionProgress, AnOptionalActivationIsStoredOnlyWhenTheActionActivates) {
  const GameState state = TestStateBuilder().build();
  const PendingEffect pending = pendingWith({});
  EXPECT_EQ(detail::pendingWithOptionalActivationChoice(state, pending, answer({})), pending);
  // The choice is stored under the same key it was sent with, so it is still known after this
  // action.
  const PendingEffect activated =
      detail::pendingWithOptionalActivationChoice(state, pending, answer({}, {{"__optionalActivation", "activate"}}));
  EXPECT_EQ(*activated.storedSelectedTargets.find("__optionalActivation"), "activate");
}

}  // namespace engine_pending_resolution_progress_test
}  // namespace zelk::engine
