/*
 * Checks that events raised while an effect is still resolving are stored on the state and open as
 * pending effects when flushed. The tests build a state, mostly with a leader that listens for a
 * window, and set pendingResolutionDepth to 1 so that the queueing calls store the event. They
 * then set the depth back to 0 and call flushDeferredAutoEvents, which turns the stored events
 * into grouped pendingEffects. The battle test uses a second store, the damage events held in the
 * combat state.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_deferred_events_test {

using testing::listener;
using testing::listeningLeader;
using testing::pendingKeys;
using testing::plainCharacter;
using testing::TestStateBuilder;

TEST(DeferredEvents, ADrawDuringAResolutionOpensInTheBatchGroupAfterwards) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-200", {listener(AbilityWindow::onCardDrawn, "drew")}));
  builder.deck("p1", plainCharacter("TC-200", "Card"));
  // The log is seeded with two lines because the expected group id below carries a 2 in that
  // position; the test that seeds no log expects a 0 there.
  const GameState resolving = builder.build().copyWith({.pendingResolutionDepth = 1,
                                                        .eventLog = RuleLogLines{"a", "b"}});

  const GameState drawn = detail::drawCards(resolving, "p1", 1);
  ASSERT_TRUE(drawn.pendingEffects.empty());
  ASSERT_EQ(drawn.deferredAutoEvents.size(), 1u);
  // The draw counter is raised at once, although the window for the draw has to wait.
  EXPECT_EQ(drawn.cardsDrawnThisActionByPlayer.at("p1"), 1);

  const GameState flushed = detail::flushDeferredAutoEvents(drawn.copyWith({.pendingResolutionDepth = 0}));
  EXPECT_TRUE(flushed.deferredAutoEvents.empty());
  ASSERT_EQ(flushed.pendingEffects.size(), 1u);
  EXPECT_EQ(flushed.pendingEffects[0].simultaneousGroupId, "simultaneous-1-main-deferredAuto-2-p1-1");
}

TEST(DeferredEvents, EventsOfOneResolutionFormOneGroupPerPlayerResolvedByThatPlayer) {
  TestStateBuilder builder;
  // The turn belongs to p2 while the events belong to p1, so the ids checked below show that
  // grouping and resolving follow the player of the event.
  builder.activePlayerId = "p2";
  builder.leader("p1", listeningLeader("TL-210", {listener(AbilityWindow::onDonReturned, "returned"),
                                                  listener(AbilityWindow::onHandTrashedByEffect, "trashed")}));
  GameState state = builder.build().copyWith({.pendingResolutionDepth = 1});
  state = detail::queueDonReturnedOrDefer(state, "p1", 1);
  state = detail::queueHandTrashedByEffectOrDefer(state, "p1", 2);
  // A second DON!! return is stored as its own event and not merged with the first, which gives
  // three events and later three pending effects.
  state = detail::queueDonReturnedOrDefer(state, "p1", 1);
  ASSERT_EQ(state.deferredAutoEvents.size(), 3u);
  // The mark for this turn is set during queueing and does not wait for the flush.
  EXPECT_EQ(state.handTrashedByEffectThisTurnPlayerIds, ImmutableList<std::string>{"p1"});

  const GameState flushed = detail::flushDeferredAutoEvents(state.copyWith({.pendingResolutionDepth = 0}));

  ASSERT_EQ(flushed.pendingEffects.size(), 3u);
  for (const auto& pending : flushed.pendingEffects) {
    EXPECT_EQ(pending.simultaneousGroupId, "simultaneous-1-main-deferredAuto-0-p1-1");
    EXPECT_EQ(pending.resolverPlayerId, "p1");
  }
}

TEST(DeferredEvents, NothingIsRecordedForALifeRemovalNobodyListensFor) {
  TestStateBuilder builder;
  const GameState resolving = builder.build().copyWith({.pendingResolutionDepth = 1});
  // The depth is 1 here, so an event could be deferred, but with no listener the state comes back
  // equal.
  EXPECT_EQ(detail::queueLifeRemovedOrDefer(resolving, "p1", false), resolving);
}

TEST(DeferredEvents, TrashingNoHandCardRecordsNothing) {
  TestStateBuilder builder;
  const GameState state = builder.build();
  // An amount of 0 returns an equal state, so the turn mark for p1 is not set either.
  EXPECT_EQ(detail::queueHandTrashedByEffectOrDefer(state, "p1", 0), state);
}

TEST(DeferredEvents, LifeEventsOfTheTriggerStepWaitInTheBattle) {
  TestStateBuilder builder;
  builder.leader("p2", listeningLeader("TL-220", {listener(AbilityWindow::onLifeRemoved, "removed")}));
  const GameCard lifeCard = builder.life("p2", plainCharacter("TC-220", "Life"));
  const GameState state = builder.build().copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2", .attackerInstanceId = "p1:leader", .targetInstanceId = "p2:leader", .step = CombatStep::trigger}});

  const auto moved = detail::applyCardZoneMove(state, lifeCard, detail::CardZoneMoveDestination::hand, "p2",
                                               detail::CardZoneMoveSource::life);

  ASSERT_FALSE(moved.error);
  EXPECT_TRUE(moved.state.pendingEffects.empty());
  std::vector<DamageDeferredEventKind> kinds;
  for (const auto& event : moved.state.combat->deferredDamageEvents) kinds.push_back(event.kind);
  // The order is part of the check: the removal comes before the arrival in hand. The arrival is
  // stored even though the leader listens just for the removal.
  EXPECT_EQ(kinds, (std::vector<DamageDeferredEventKind>{DamageDeferredEventKind::lifeRemoved,
                                                         DamageDeferredEventKind::lifeAddedToHand}));
}

TEST(DeferredEvents, AFlushedPlayOfACardThatLeftStillOpensOtherCardsWindows) {
  TestStateBuilder builder;
  builder.leader("p1", listeningLeader("TL-230", {listener(AbilityWindow::onCardPlayed, "saw-play")}));
  const GameCard gone = builder.trash(
      "p1", testing::listeningCharacter("TC-230", {listener(AbilityWindow::onPlay, "own-on-play")}));
  // The event says the card was played to the character zone, while the card itself lies in the
  // trash. Its own onPlay ability therefore does not open, but the leader's window does.
  const GameState state = detail::withDeferredAutoEvent(
      builder.build(), DeferredAutoEvent{.kind = DeferredAutoEventKind::cardPlayed, .playerId = "p1",
                                         .sourceCard = gone, .sourceZone = "character", .originZone = "hand",
                                         .playedFromHand = true});
  EXPECT_EQ(pendingKeys(detail::flushDeferredAutoEvents(state)), std::vector<std::string>{"saw-play"});
}

}  // namespace engine_deferred_events_test
}  // namespace zelk::engine
