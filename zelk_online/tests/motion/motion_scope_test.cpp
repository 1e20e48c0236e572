/*
 * Leads the motion scope from snapshot to snapshot and checks what it holds: running flights,
 * queued transitions, transactions, DON!! turns and lane slides, and the reports it sends to the
 * screen. A test gives the first snapshot to fixture.show and later ones to fixture.present;
 * flights are either planned by the scope from these or put in directly with enqueue. Time and
 * frames are separate: clock.advance moves the animations, scheduler.renderFrame lets the reports
 * out, and fixture.frame does both. Tests that file flights under an action show its descriptor
 * first, so that the transaction exists when the flight starts.
 */
#include "game_scene/motion/motion_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_signature.h"
#include "game_scene/motion/motion_snapshot_keys.h"
#include "motion/motion_scope_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_scope_test {

using test::card;
using test::descriptorOf;
using test::filedFlightOf;
using test::flightOf;
using test::ids;
using test::ScopeFixture;
using test::snapshot;
using namespace std::chrono_literals;
using Zone = SceneMotionZone;

SceneMotionSnapshot matchSnapshot(std::int64_t sequence, std::vector<SceneMotionEntry> entries = {},
                                  std::string matchId = "m1") {
  // The key is made from the sequence, so two snapshots of one sequence share it. A test that
  // means an optimistic state has to overwrite the key afterwards.
  auto next = snapshot(std::move(entries), "server:" + std::to_string(sequence));
  next.matchId = std::move(matchId);
  next.serverActionSequence = sequence;
  return next;
}

SceneMotionSnapshot withAction(SceneMotionSnapshot next, SceneMotionActionDescriptor descriptor) {
  // Replaces the whole descriptor list, so a snapshot that needs several actions sets the list
  // itself.
  next.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>({std::move(descriptor)});
  return next;
}

TEST(MotionScopeLayoutTest, AScreenChangeOfHalfAUnitCompletesRunningFlights) {
  struct Case {
    SceneSize resized;
    bool keepsFlight;
  };
  // Measured against a table of 1000 by 700. Both sides may differ by 0.4 and the flight goes on;
  // 0.5 in width or in height alone is enough to complete it.
  for (const auto& [resized, keepsFlight] : {Case{{1000.4, 700.4}, true}, Case{{1000.5, 700}, false},
                                             Case{{1000, 699.5}, false}}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(matchSnapshot(1));
    scope.enqueue({flightOf("c1")}, false);
    ASSERT_EQ(scope.state().activeFlights.size(), 1U);
    scope.dependenciesChanged(resized, {});
    EXPECT_EQ(scope.state().activeFlights.size(), keepsFlight ? 1U : 0U) << resized.width << "x" << resized.height;
  }
}

TEST(MotionScopeLifecycleTest, AnotherMatchOrViewerOrARewindDropsEveryTransactionFirst) {
  struct Case {
    std::string matchId;
    std::string viewer;
    std::int64_t sequence;
    bool dropped;
  };
  // The scope has seen m1, viewer p1 and sequence 5. Another match or viewer, or sequence 4,
  // starts afresh; the same or a higher sequence keeps the transactions.
  for (const auto& [matchId, viewer, sequence, dropped] :
       {Case{"m2", "p1", 5, true}, Case{"m1", "p2", 5, true}, Case{"m1", "p1", 4, true}, Case{"m1", "p1", 5, false},
        Case{"m1", "p1", 6, false}}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(withAction(matchSnapshot(5), descriptorOf("a1", 5, true)));
    ASSERT_NE(scope.transactions().find("p1::a1"), nullptr);
    auto rejected = matchSnapshot(5);
    // a0 has no descriptor here, so this rejection leaves a1 in place and just fills
    // lastRejectedTransactionId, which the last check needs as something to forget.
    rejected.rejectedActionId = "a0";
    fixture.present(rejected);
    ASSERT_EQ(scope.lastRejectedTransactionId(), "p1::a0");
    auto next = matchSnapshot(sequence, {}, matchId);
    next.viewerPlayerId = viewer;
    fixture.present(next);
    const auto why = matchId + " " + viewer + " " + std::to_string(sequence);
    EXPECT_EQ(scope.transactions().find("p1::a1") == nullptr, dropped) << why;
    EXPECT_EQ(scope.lastRejectedTransactionId().has_value(), !dropped) << why << ": the rejection is forgotten too";
  }
}

TEST(MotionScopeLifecycleTest, ACompletedTransactionIsReportedOnceAfterItsFrame) {
  ScopeFixture fixture;
  auto& scope = fixture.show(withAction(matchSnapshot(1), descriptorOf("a1", 1, false)));
  // Both flights are filed under a1, so the single report below also shows that completion is
  // counted by transaction and not by flight.
  scope.enqueue({filedFlightOf("c1"), filedFlightOf("c2")}, false);
  fixture.frame(229ms);
  // The last of the 230ms passes on the clock without a frame. The flights are done at this point,
  // yet the report has to wait for renderFrame.
  fixture.clock.advance(1ms);
  EXPECT_TRUE(fixture.completed.empty()) << "reported within the frame in which it completed";
  fixture.scheduler.renderFrame();
  EXPECT_EQ(fixture.completed, std::vector<std::string>{"a1"});
  // The server's confirmed version of an action already reported must not open it again, even
  // after another 230ms and a further frame.
  fixture.present(withAction(matchSnapshot(1), descriptorOf("a1", 1, true)));
  fixture.frame(230ms);
  fixture.frame();
  EXPECT_EQ(fixture.completed, std::vector<std::string>{"a1"});
}

TEST(MotionScopeLifecycleTest, ATransactionWhoseLastMotionIsCancelledIsReportedOnce) {
  ScopeFixture fixture;
  auto& scope = fixture.show(withAction(matchSnapshot(1), descriptorOf("a1", 1, false)));
  scope.enqueue({filedFlightOf("c1")}, false);
  auto rejected = matchSnapshot(2);
  // The rejection cancels the one motion of a1. With nothing left to wait for, the transaction
  // counts as completed, and showing the same rejection twice must not add a second report.
  rejected.rejectedActionId = "a1";
  fixture.present(rejected);
  fixture.frame();
  fixture.present(rejected);
  fixture.frame();
  EXPECT_EQ(fixture.completed, std::vector<std::string>{"a1"});
}

TEST(MotionScopeLifecycleTest, TwoActiveSettingsCountOneActivation) {
  ScopeFixture fixture;
  auto& scope = fixture.show(withAction(matchSnapshot(1), descriptorOf("a1", 1, false)));
  const auto flight = filedFlightOf("c1");
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::active);
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::active);
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::pending);
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::active);
  const auto* transaction = scope.transactions().find("p1::a1");
  ASSERT_NE(transaction, nullptr);
  // Four settings give 2: the repeated active adds nothing, while going back to pending and
  // becoming active again counts as a new activation.
  EXPECT_EQ(*transaction->activationCounts.find(*flight.semanticKey), 2);
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::cancelled);
  // Cancelled is final. A late active setting changes neither the lifecycle nor brings back the
  // reserved destination, so a cancelled motion cannot hold a slot.
  scope.setMotionLifecycle(flight, SceneMotionLifecycle::active);
  EXPECT_EQ(transaction->lifecycleOf(*flight.semanticKey), SceneMotionLifecycle::cancelled);
  EXPECT_EQ(transaction->destinationReservations.find(*flight.semanticKey), nullptr);
}

TEST(MotionScopeTransactionTest, ARejectionCancelsTheRejectedAndUnconfirmedMotionsAndDropsEveryFlight) {
  ScopeFixture fixture;
  auto first = matchSnapshot(3);
  // a1 is the action to be rejected, a2 is p1's other action without confirmation, and b1 is p2's
  // confirmed one. The rejection must reach the first two.
  first.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>(
      {descriptorOf("a1", 3, false), descriptorOf("a2", 3, false), descriptorOf("b1", 2, true, "p2")});
  auto& scope = fixture.show(first);
  scope.enqueue({filedFlightOf("c1", "p1::a1"), filedFlightOf("c2", "p1::a2"), filedFlightOf("c3", "p2::b1")}, false);
  ASSERT_EQ(scope.state().activeFlights.size(), 3U);

  auto rejected = first;
  rejected.rejectedActionId = "a1";
  fixture.present(rejected);
  // The flights go for all three actions, but the lifecycles differ: b1's motion is still active
  // in its transaction although its flight is gone.
  EXPECT_TRUE(scope.state().activeFlights.empty());
  EXPECT_EQ(scope.transactions().find("p1::a1")->lifecycleOf(test::semanticKeyOf("c1")), SceneMotionLifecycle::cancelled);
  EXPECT_EQ(scope.transactions().find("p1::a2")->lifecycleOf(test::semanticKeyOf("c2")), SceneMotionLifecycle::cancelled);
  EXPECT_EQ(scope.transactions().find("p2::b1")->lifecycleOf(test::semanticKeyOf("c3")), SceneMotionLifecycle::active);
  EXPECT_EQ(scope.lastRejectedTransactionId(), "p1::a1");

  // The same rejection again changes nothing: a new flight keeps running.
  scope.enqueue({flightOf("c9")}, false);
  fixture.present(rejected);
  EXPECT_EQ(scope.state().activeFlights.size(), 1U);
}

TEST(MotionScopeTransactionTest, MergingKeepsTheSmallerSequenceAndConfirmation) {
  SceneMotionTransactions transactions;
  // The three registrations share one id and merge: of 12, 11 and 13 the sequence 11 stays, and
  // the confirmation from the second is not undone by the unconfirmed third.
  transactions.registerDescriptor(descriptorOf("a1", 12, false));
  transactions.registerDescriptor(descriptorOf("a1", 11, true));
  transactions.registerDescriptor(descriptorOf("a1", 13, false));
  ASSERT_EQ(transactions.size(), 1U);
  const auto& merged = *transactions.find("p1::a1");
  EXPECT_EQ(merged.serverSequence, 11);
  EXPECT_TRUE(merged.canonical);
}

TEST(MotionScopeTransactionTest, PruningKeeps96AndStopsAtAnOldestOpenMotion) {
  for (const bool oldestOpen : {false, true}) {
    SceneMotionTransactions transactions;
    // 97 is one above the limit, so pruning has a single transaction to remove, and that is a0 as
    // the oldest.
    for (int i = 0; i < 97; ++i) {
      auto& transaction = transactions.registerDescriptor(descriptorOf("a" + std::to_string(i), i, true));
      transaction.lifecycles.set(test::semanticKeyOf("c"), i == 0 && oldestOpen ? SceneMotionLifecycle::active
                                                                                 : SceneMotionLifecycle::completed);
    }
    transactions.prune();
    // Pruning stops at an open oldest motion and does not go on to a1, although a1 is completed.
    // So the limit can be exceeded for as long as that motion runs.
    EXPECT_EQ(transactions.size(), oldestOpen ? 97U : 96U);
    EXPECT_EQ(transactions.find("p1::a0") != nullptr, oldestOpen);
  }
}

TEST(MotionScopeTransactionTest, ALongMatchKeepsAtMost96TransactionsWheneverNoMotionIsOpen) {
  ScopeFixture fixture;
  auto& scope = fixture.show(matchSnapshot(0));
  std::size_t most = 0;
  for (int i = 1; i <= 150; ++i) {
    // Each own action: shown optimistically, its card flies, the server confirms it, it lands.
    const auto actionId = "client-action-" + std::to_string(i);
    // An optimistic snapshot still carries the sequence before the action, i - 1, because the
    // server has not counted it yet; the confirmed one below has i.
    auto optimistic = matchSnapshot(i - 1);
    optimistic.snapshotKey = "optimistic:" + actionId;
    optimistic = withAction(optimistic, descriptorOf(actionId, i - 1, false));
    fixture.present(optimistic);
    scope.enqueue({filedFlightOf("c" + std::to_string(i), "p1::" + actionId)}, false);
    auto confirmed = matchSnapshot(i);
    confirmed.acknowledgedActionId = actionId;
    confirmed.acknowledgedPlayerId = "p1";
    confirmed.acknowledgedAction = engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"};
    fixture.present(confirmed);
    // The confirmation arrives while the card is in the air. It must not close the motion, which
    // ends when the flight lands.
    ASSERT_TRUE(scope.transactions().anyOpenMotion());
    fixture.frame(230ms);
    fixture.present(confirmed);
    ASSERT_FALSE(scope.transactions().anyOpenMotion()) << i;
    // Sampled after the landing and one more build, when nothing is open and pruning has no reason
    // to stop early.
    most = std::max(most, scope.transactions().size());
  }
  // Tests for equality: 150 actions are more than 96, so the store has to fill up to the limit and
  // stay there.
  EXPECT_EQ(most, SceneMotionTransactions::kept);
  EXPECT_EQ(fixture.completed.size(), 150U) << "each action reported once";
}

TEST(MotionScopeTransitionTest, TwoEqualSnapshotsDuringAFlightQueueOnce) {
  ScopeFixture fixture;
  const auto before = card("c1", "p1", Zone::hand, "hand:p1:0");
  auto& scope = fixture.show(matchSnapshot(1, {before}));
  // x has nothing to do with c1. It merely keeps the scope busy, so that the move of c1 to the
  // trash has to queue.
  scope.enqueue({flightOf("x")}, false);
  const auto moved = matchSnapshot(2, {card("c1", "p1", Zone::trash, "trash:p1")});
  fixture.present(moved);
  fixture.present(moved);
  // The second present finds the same snapshot at the end of the queue and adds nothing. The scope
  // goes on comparing from sequence 1 until the queued move is played.
  EXPECT_EQ(scope.state().queuedTransitions.size(), 1U);
  EXPECT_EQ(scope.state().previousSnapshot->serverActionSequence, 1);
}

TEST(MotionScopeTransitionTest, EachBuiltSnapshotMakesItsComparisonTextsOnceHoweverOftenItIsCompared) {
  const auto kept = [](SceneMotionSnapshot next) {
    // Gives the snapshot a place to keep its comparison texts. The same snapshot is presented
    // several times below, and without that place a comparison would have to make the texts anew.
    next.texts = SceneMotionSnapshotTexts::kept();
    return next;
  };
  ScopeFixture fixture;
  // The counter runs on across the whole process, so the test looks at the difference and not at
  // the total.
  const auto before = motionSnapshotTextsMadeSoFar();
  auto& scope = fixture.show(kept(matchSnapshot(1, {card("c1", "p1", Zone::hand, "hand:p1:0")})));
  scope.enqueue({flightOf("x")}, false);
  // One new table build a snapshot while a flight runs, then the same table rebuilt three times.
  const auto moved = kept(matchSnapshot(2, {card("c1", "p1", Zone::trash, "trash:p1")}));
  for (int rebuild = 0; rebuild < 4; ++rebuild) fixture.present(moved);
  ASSERT_EQ(scope.state().queuedTransitions.size(), 1U);
  fixture.frame(230ms);
  fixture.present(moved);
  // Two snapshots, two texts each.
  EXPECT_LE(motionSnapshotTextsMadeSoFar() - before, 4U);
}

TEST(MotionScopeTransitionTest, AnOptimisticSnapshotWithoutMotionPlayerWaitsOnlyBehindLockedFlights) {
  for (const bool locked : {false, true}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(matchSnapshot(1, {card("c1", "p1", Zone::hand, "hand:p1:0")}));
    auto running = flightOf("x");
    // The lock is the only difference between the two runs. Without it the snapshot is taken over
    // although x is still flying.
    running.lockSnapshotSync = locked;
    scope.enqueue({running}, false);
    // Made with the plain helper and an optimistic key, so it names no motion player; the next
    // test uses test::optimistic and has to wait even behind a flight without the lock.
    auto next = snapshot({card("c1", "p1", Zone::trash, "trash:p1")}, "optimistic:a1");
    next.matchId = "m1";
    next.serverActionSequence = 1;
    fixture.present(next);
    EXPECT_EQ(scope.state().queuedTransitions.size(), locked ? 1U : 0U) << locked;
  }
}

TEST(MotionScopeTransitionTest, AQueuedTransitionPlaysOnceTheRunningFlightsEnd) {
  ScopeFixture fixture;
  const auto before = card("c1", "p1", Zone::revealed, "revealed:c1");
  auto& scope = fixture.show(matchSnapshot(1, {before}));
  scope.enqueue({flightOf("x")}, false);
  auto next = test::optimistic({card("c1", "p1", Zone::hand, "hand:p1:0")});
  next.matchId = "m1";
  next.serverActionSequence = 1;
  fixture.present(next);
  ASSERT_EQ(scope.state().queuedTransitions.size(), 1U);
  fixture.frame(230ms);
  // Landing empties the running list, and this further build takes the transition from the queue.
  // The move to the hand starts now, not at the time it was first shown.
  fixture.present(next);
  EXPECT_TRUE(scope.state().queuedTransitions.empty());
  ASSERT_EQ(scope.state().activeFlights.size(), 1U);
  EXPECT_EQ(scope.state().activeFlights.front().second.data.key, "1:move:c1");
}

TEST(MotionScopeTransitionTest, ACanonicalFlightKeepsItsTwinsStartAndLook) {
  struct Case {
    bool onlineMatch;
    std::string sourceSlotKey;
    bool showsFace;
  };
  // The face appears on a flight begun as a card back when two things hold: the match is online
  // and the card comes from the viewer's own deck, here deck:p1. The second and third rows each
  // break one of them.
  for (const auto& [online, source, showsFace] : {Case{true, "deck:p1", true}, Case{false, "deck:p1", false},
                                                  Case{true, "deck:p2", false}}) {
    ScopeFixture fixture;
    auto first = withAction(matchSnapshot(1), descriptorOf("a1", 1, false));
    first.isOnlineMatch = online;
    auto& scope = fixture.show(first);
    auto optimistic = filedFlightOf("c1");
    optimistic.visual = SceneMotionVisual::cardBack();
    optimistic.sourceSlotKey = source;
    optimistic.destinationSlotKey = "hand:p1:0";
    scope.enqueue({optimistic}, false);
    // Half of the 230ms, so the server's flight arrives while the first is midway and a jump would
    // show in currentRect.
    fixture.clock.advance(115ms);
    const auto onScreen = scope.state().activeFlights.front().second.currentRect();

    auto canonical = optimistic;
    // A start far away from the optimistic one. If the scope took it over, the card would leap to
    // another path, so the checks below want the old start with the new end.
    canonical.from = {500, 500, 510, 514};
    canonical.to = {300, 0, 310, 14};
    canonical.visual = {.kind = SceneMotionItemKind::card, .label = "Drawn", .faceDown = false};
    // Both flights carry the same semantic key, by which the second is recognized as the same move
    // and merged into the running one.
    scope.enqueue({canonical}, false);
    ASSERT_EQ(scope.state().activeFlights.size(), 1U) << "a second flight for the same move";
    const auto& flight = scope.state().activeFlights.front().second;
    EXPECT_EQ(flight.data.from, optimistic.from);
    EXPECT_EQ(flight.data.to, canonical.to);
    EXPECT_EQ(flight.currentRect(), onScreen);
    EXPECT_EQ(flight.data.visual.faceDown, !showsFace) << online << " " << source;
    // 115ms and 115ms make up the 230ms of the first flight. Had the merge started a new run, the
    // card would still be flying here.
    fixture.clock.advance(115ms);
    EXPECT_TRUE(scope.state().activeFlights.empty()) << "ends with its controller";
  }
}

TEST(MotionScopeTransitionTest, AMoveWhoseFlightAlreadyCompletedPlaysNothing) {
  ScopeFixture fixture;
  auto& scope = fixture.show(withAction(matchSnapshot(1), descriptorOf("a1", 1, false)));
  scope.enqueue({filedFlightOf("c1")}, false);
  fixture.frame(230ms);
  ASSERT_TRUE(scope.state().activeFlights.empty());
  // The same semantic key is already completed in a1, so the enqueue is dropped. This keeps a late
  // snapshot of a finished move from playing it a second time.
  scope.enqueue({filedFlightOf("c1")}, false);
  EXPECT_TRUE(scope.state().activeFlights.empty());
}

TEST(MotionScopeReportTest, EveryReportArrivesAfterTheNextFrameAndOnlyWhileShown) {
  const auto trashAnchors = [](SceneMotionSnapshot next) {
    // A locally trashed card needs a place to land; the anchor gives that rect for p1's trash.
    next.anchorsByPlayerId = next.anchorsByPlayerId.set("p1", {.trashTopRect = {400, 300, 410, 314}});
    return next;
  };
  // A cause brings about one report and must not render a frame itself, or the check for 0 right
  // after it would fail. The last member counts the calls that reached the fixture.
  struct Case {
    const char* name;
    std::function<void(ScopeFixture&)> cause;
    std::function<std::size_t(const ScopeFixture&)> reports;
  };
  const std::vector<Case> cases{
      {"interaction clean-up",
       [](ScopeFixture& f) {
         f.show(matchSnapshot(1));
         f.scope->enqueue({flightOf("c1")}, false);
       },
       [](const ScopeFixture& f) { return f.cleanups.size(); }},
      {"release origins consumed",
       [](ScopeFixture& f) {
         f.show(matchSnapshot(1));
         // With animations off a release origin has no slide to start, so the scope hands it back
         // as consumed.
         f.scope->dependenciesChanged({1000, 700}, {.disableAnimations = true});
         auto next = matchSnapshot(1);
         next.dragReleaseOrigins = next.dragReleaseOrigins.set("c1", {.id = "c1", .rect = {0, 0, 10, 14}});
         f.present(next);
       },
       [](const ScopeFixture& f) { return f.consumedOrigins.size(); }},
      {"local trash intents consumed",
       [&](ScopeFixture& f) {
         f.show(trashAnchors(matchSnapshot(1)));
         auto next = trashAnchors(matchSnapshot(1));
         next.localTrashIntents = ImmutableList<SceneMotionLocalTrashIntent>(
             {{.cardId = "c1", .ownerPlayerId = "p1", .sourceRect = SceneRect{5, 5, 15, 19}}});
         f.present(next);
       },
       [](const ScopeFixture& f) { return f.consumedTrashIntents.size(); }},
      {"local trash confirmed",
       [](ScopeFixture& f) {
         f.show(matchSnapshot(1, {card("c1", "p1", Zone::hand, "hand:p1:0")}));
         auto next = test::optimistic({card("c1", "p1", Zone::trash, "trash:p1")});
         next.matchId = "m1";
         next.serverActionSequence = 1;
         // The confirmation needs both: c1 is listed as trashed by this screen, and the snapshot
         // shows it in the trash where the earlier one had it in the hand.
         next.localTrashCardIds = ImmutableList<std::string>({"c1"});
         f.present(next);
       },
       [](const ScopeFixture& f) { return f.confirmedTrash.size(); }},
      {"opening-hand deal started",
       [](ScopeFixture& f) {
         auto first = matchSnapshot(0);
         first.openingHandDealEligible = true;
         // Set before show, because the first snapshot already starts the deal and asks the source
         // for its flights at that moment.
         f.sources.dealFlights = {flightOf("h1"), flightOf("h2")};
         f.show(first);
       },
       [](const ScopeFixture& f) { return f.dealActive.size(); }},
      {"transaction completed",
       [](ScopeFixture& f) {
         f.show(withAction(matchSnapshot(1), descriptorOf("a1", 1, false)));
         f.scope->enqueue({filedFlightOf("c1")}, false);
         f.clock.advance(230ms);
       },
       [](const ScopeFixture& f) { return f.completed.size(); }},
  };
  for (const auto& [name, cause, reports] : cases) {
    for (const bool disposeFirst : {false, true}) {
      ScopeFixture fixture;
      cause(fixture);
      EXPECT_EQ(reports(fixture), 0U) << name << ": reported within its own frame";
      // Disposing falls between the cause and the frame, when the report is already waiting. It
      // must then be dropped, since the screen that would receive it is gone.
      if (disposeFirst) fixture.scope->dispose();
      fixture.frame();
      EXPECT_EQ(reports(fixture), disposeFirst ? 0U : 1U) << name << (disposeFirst ? " after the layer went" : "");
    }
  }
}

TEST(MotionScopeReportTest, WithAnimationsDisabledEverySnapshotIsTakenOverAndTrashIntentsAreConsumed) {
  ScopeFixture fixture;
  auto& scope = fixture.show(matchSnapshot(1, {card("c1", "p1", Zone::hand, "hand:p1:0")}));
  scope.dependenciesChanged({1000, 700}, {.disableAnimations = true});
  auto next = test::optimistic({card("c1", "p1", Zone::trash, "trash:p1")});
  // The intent has no source rect. With animations on such an intent would stay unconsumed, but
  // here nothing is ever going to play it.
  next.localTrashIntents = ImmutableList<SceneMotionLocalTrashIntent>({{.cardId = "c1", .ownerPlayerId = "p1"}});
  fixture.present(next);
  EXPECT_TRUE(scope.state().activeFlights.empty());
  // The snapshot becomes the new basis at once and is not queued, so switching animations back on
  // has no old move to catch up with.
  EXPECT_EQ(scope.state().previousSnapshot->snapshotKey, "optimistic:a1");
  EXPECT_TRUE(fixture.consumedTrashIntents.empty());
  fixture.frame();
  ASSERT_FALSE(fixture.consumedTrashIntents.empty());
  EXPECT_EQ(fixture.consumedTrashIntents.back(), ids({"c1"}));
}

TEST(MotionScopeReportTest, AZeroFlightDurationPlansFlightsThatEndWithTheNextFrame) {
  ScopeFixture fixture;
  auto first = matchSnapshot(1);
  first.anchorsByPlayerId = first.anchorsByPlayerId.set("p1", {.trashTopRect = {400, 300, 410, 314}});
  auto& scope = fixture.show(first);
  auto next = first;
  next.localTrashIntents = ImmutableList<SceneMotionLocalTrashIntent>(
      {{.cardId = "c1", .ownerPlayerId = "p1", .sourceRect = SceneRect{5, 5, 15, 19}}});
  auto config = fixture.config(next);
  // Does the work of fixture.present by hand, update and then build, because the duration in the
  // config has to be changed in between.
  config.cardFlightDuration = 0us;
  scope.update(std::move(config));
  fixture.mask = scope.build();
  // A duration of zero does not skip the flight: it is planned, listed as active right after the
  // build, and gone after the frames below. The intent is still reported as consumed once.
  EXPECT_TRUE(scope.hasActiveMotion()) << "an undo or a replay jump still plans its flights";
  fixture.frame();
  fixture.frame();
  EXPECT_FALSE(scope.hasActiveMotion());
  EXPECT_EQ(fixture.consumedTrashIntents.size(), 1U);
}

TEST(MotionScopeReportTest, ALocalTrashIntentFliesToTheTrashOnlyWithASourceRect) {
  struct Case {
    std::optional<SceneRect> sourceRect;
    bool flies;
  };
  // The second rect has left and right both at 5, so its width is zero and it counts as no source.
  // An intent that cannot fly is not reported as consumed either.
  for (const auto& [sourceRect, flies] : {Case{SceneRect{5, 5, 15, 19}, true}, Case{SceneRect{5, 5, 5, 19}, false},
                                          Case{std::nullopt, false}}) {
    ScopeFixture fixture;
    auto first = matchSnapshot(1);
    first.anchorsByPlayerId = first.anchorsByPlayerId.set("p1", {.trashTopRect = {400, 300, 410, 314}});
    auto& scope = fixture.show(first);
    auto next = first;
    next.localTrashIntents =
        ImmutableList<SceneMotionLocalTrashIntent>({{.cardId = "c1", .ownerPlayerId = "p1", .sourceRect = sourceRect}});
    fixture.present(next);
    fixture.frame();
    ASSERT_EQ(scope.state().activeFlights.size(), flies ? 1U : 0U);
    EXPECT_EQ(fixture.consumedTrashIntents.size(), flies ? 1U : 0U);
    if (!flies) continue;
    const auto& data = scope.state().activeFlights.front().second.data;
    EXPECT_EQ(data.key, "0:local-hand-trash:c1");
    EXPECT_EQ(data.destinationSlotKey, "trash:p1");
    EXPECT_EQ(data.to, (SceneRect{400, 300, 410, 314}));
    // The lock makes later optimistic snapshots wait behind this flight, as the test of locked
    // flights above shows.
    EXPECT_TRUE(data.lockSnapshotSync);
  }
}

TEST(MotionScopeReportTest, TheOpeningHandDealFlagIsReportedAfterItsFrameWhileItStillHolds) {
  ScopeFixture fixture;
  auto first = matchSnapshot(0);
  first.isOnlineMatch = true;
  first.openingHandDealEligible = true;
  fixture.sources.dealFlights = {flightOf("h1"), flightOf("h2")};
  auto& scope = fixture.show(first);
  // The deal has no action of a player behind it, so its transaction id is made up from the viewer
  // and the match: p1 and m1.
  EXPECT_EQ(fixture.sources.dealTransactionId, "p1::setup-opening:m1");
  EXPECT_TRUE(scope.openingHandDealActive());
  fixture.frame();
  EXPECT_EQ(fixture.dealActive, std::vector<bool>{true});
  // Two flight durations cover both cards even if they fly one after the other, and the further
  // frame lets the report of the end out.
  fixture.frame(230ms);
  fixture.frame(230ms);
  fixture.frame();
  EXPECT_FALSE(scope.openingHandDealActive());
  EXPECT_EQ(fixture.dealActive, (std::vector<bool>{true, false}));
}

// p1's cost-area DON!! drawn at x.
SceneMotionEntry laneDon(const std::string& id, std::int64_t slot, double x, bool rested = false) {
  // The slot number makes the key and x the place on screen, independent of each other, so a test
  // can shift a card without giving it another slot.
  auto entry = card(id, "p1", Zone::costDon, sceneMotionCostDonSlotKey("p1", slot), SceneRect::fromLTWH(x, 0, 10, 14));
  entry.visual = sceneMotionDonVisual(true);
  entry.rested = rested;
  return entry;
}

TEST(MotionScopeDonTest, ARefusedReflowSlidesBackToTheLaneTheSnapshotShows) {
  ScopeFixture fixture;
  auto& scope = fixture.show(matchSnapshot(3, {laneDon("d1", 0, 0), laneDon("d2", 1, 12)}));
  // The lane as the snapshot shows it, and the same lane with both cards 40 further to the right.
  // The slide starts at the first and heads for the second.
  const SceneDonLaneRects shown({{"d1", SceneRect::fromLTWH(0, 0, 10, 14)}, {"d2", SceneRect::fromLTWH(12, 0, 10, 14)}});
  const SceneDonLaneRects moved({{"d1", SceneRect::fromLTWH(40, 0, 10, 14)}, {"d2", SceneRect::fromLTWH(52, 0, 10, 14)}});
  scope.donPresentation().registerCostLaneReflow(descriptorOf("a1", 3, false), shown, "p1", moved);
  // Lets part of the slide pass, so the refusal meets cards on their way and there is something to
  // slide back from.
  fixture.frame(100ms);

  auto refused = matchSnapshot(3, {laneDon("d1", 0, 0), laneDon("d2", 1, 12)});
  refused.rejectedActionId = "a1";
  fixture.present(refused);
  // The cards go back from where they are to where the lane lays them out, not at once.
  const auto* reflow = scope.donPresentation().costLaneReflow("p1");
  ASSERT_NE(reflow, nullptr);
  // The way back leads to the server's lane, so it no longer depends on an answer and does not
  // carry the optimistic mark.
  EXPECT_FALSE(reflow->optimistic);
  EXPECT_EQ(reflow->targetRects(), shown);
}

TEST(MotionScopeDonTest, AFinishedTurnSettlesOnceTheSnapshotShowsTheCardSoAndIsForgottenWhenItIsGone) {
  ScopeFixture fixture;
  auto& scope = fixture.show(matchSnapshot(3, {laneDon("d1", 0, 0)}));
  // A turn in place: source and destination are both the cost area, and just the rested state
  // changes, from active to rested.
  engine::PieceMotionIntent turn{.motionId = "t1",
                                 .kind = engine::PieceMotionKind::don,
                                 .ownerPlayerId = "p1",
                                 .cardInstanceId = "d1",
                                 .source = {.zone = engine::PieceMotionZone::costArea},
                                 .destination = {.zone = engine::PieceMotionZone::costArea},
                                 .sourceRested = false,
                                 .destinationRested = true};
  scope.donPresentation().registerPose(descriptorOf("a1", 3, false), turn, std::nullopt);
  // Long enough for the turn to finish. What is left is its settled value of 1.0, which must be
  // kept while the snapshot still draws the card active, or the card would spring back.
  fixture.frame(400ms);
  const auto piece = SceneDonPresentationController::pieceKey("p1", "d1");
  ASSERT_NE(scope.donPresentation().poseStates().find(piece), nullptr);

  // Still shown active: the optimistic turn stays rested.
  scope.synchronizeDonPresentation();
  ASSERT_NE(scope.donPresentation().poseStates().find(piece), nullptr);
  EXPECT_EQ(scope.donPresentation().poseStates().find(piece)->value, 1.0);
  // The card left the cost area: nothing of its turn is kept.
  fixture.present(matchSnapshot(4, {}));
  scope.synchronizeDonPresentation();
  EXPECT_EQ(scope.donPresentation().poseStates().find(piece), nullptr);
}

TEST(MotionScopeDonTest, ATurnArrivingWithAResizeIsShownWhereItEnds) {
  for (const bool otherViewer : {false, true}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(matchSnapshot(3, {laneDon("d1", 0, 0)}));
    const engine::PieceMotionIntent turn{.motionId = "t1",
                                         .kind = engine::PieceMotionKind::don,
                                         .ownerPlayerId = "p1",
                                         .cardInstanceId = "d1",
                                         .source = {.zone = engine::PieceMotionZone::costArea},
                                         .destination = {.zone = engine::PieceMotionZone::costArea},
                                         .sourceRested = false,
                                         .destinationRested = true};
    auto descriptor = descriptorOf("a1", 3, false);
    descriptor.pieceMotionIntents = ImmutableList<engine::PieceMotionIntent>({turn});
    // One snapshot brings the rested card, the action that turns it and, below, a table 40 wider.
    // The resize wins over the animation, so the turn jumps to its end.
    auto resized = withAction(matchSnapshot(3, {laneDon("d1", 0, 0, true)}), descriptor);
    resized.snapshotKey = "optimistic:a1";
    resized.tableSize = {resized.tableSize.width + 40, resized.tableSize.height};
    if (otherViewer) resized.viewerPlayerId = "p2";
    fixture.present(resized);
    const auto* pose = scope.donPresentation().poseStates().find(SceneDonPresentationController::pieceKey("p1", "d1"));
    if (otherViewer) {
      EXPECT_EQ(pose, nullptr) << "another viewer's table starts afresh";
      continue;
    }
    ASSERT_NE(pose, nullptr);
    EXPECT_FALSE(pose->pose) << "a layout change settles the turn at once";
    EXPECT_EQ(pose->currentValue(), 1.0);
    // Settling early does not confirm anything: a1 is still without an answer, so the mark stays.
    EXPECT_TRUE(pose->optimistic);
    EXPECT_FALSE(scope.donPresentation().hasActiveMotions());
  }
}

TEST(MotionScopeDonTest, ATurnConfirmedHalfWayGoesOnFromTheMiddleAndEndsWhenItWasDue) {
  ScopeFixture fixture;
  auto& scope = fixture.show(matchSnapshot(3, {laneDon("d1", 0, 0)}));
  const engine::PieceMotionIntent turn{.motionId = "t1",
                                       .kind = engine::PieceMotionKind::don,
                                       .ownerPlayerId = "p1",
                                       .cardInstanceId = "d1",
                                       .source = {.zone = engine::PieceMotionZone::costArea},
                                       .destination = {.zone = engine::PieceMotionZone::costArea},
                                       .sourceRested = false,
                                       .destinationRested = true};
  auto descriptor = descriptorOf("a1", 3, false);
  descriptor.pieceMotionIntents = ImmutableList<engine::PieceMotionIntent>({turn});
  auto optimistic = withAction(matchSnapshot(3, {laneDon("d1", 0, 0, true)}), descriptor);
  optimistic.snapshotKey = "optimistic:a1";
  fixture.present(optimistic);

  const auto piece = SceneDonPresentationController::pieceKey("p1", "d1");
  // Looks the state up anew on each use, because presenting a snapshot may replace or remove the
  // entry and a pointer kept from before could dangle.
  const auto poseOf = [&] { return scope.donPresentation().poseStates().find(piece); };
  ASSERT_NE(poseOf(), nullptr);
  ASSERT_TRUE(poseOf()->pose);
  // Kept to compare later: the same object after the server's answer proves that the running turn
  // went on, which an equal value alone would not.
  const auto turning = poseOf()->pose;
  const auto duration = turning->duration;
  EXPECT_EQ(duration, scope.donPresentation().duration()) << "a full quarter turn";
  EXPECT_TRUE(poseOf()->optimistic);

  fixture.frame(duration / 2);
  EXPECT_NEAR(poseOf()->currentValue(), 0.5, 1e-9);
  // The same table built again and then the server's answer, both half-way: the turn is the
  // one already running, neither restarted nor settled.
  fixture.present(optimistic);
  auto confirmed = matchSnapshot(4, {laneDon("d1", 0, 0, true)});
  confirmed.acknowledgedActionId = "a1";
  confirmed.acknowledgedPlayerId = "p1";
  // The server's snapshot carries the turn itself and no action descriptor. It has the same
  // motionId t1 and the same card as the running one.
  confirmed.pieceMotionIntents = ImmutableList<engine::PieceMotionIntent>({turn});
  fixture.present(confirmed);
  ASSERT_NE(poseOf(), nullptr);
  EXPECT_EQ(poseOf()->pose, turning);
  EXPECT_NEAR(poseOf()->currentValue(), 0.5, 1e-9);
  EXPECT_FALSE(poseOf()->optimistic) << "the server's answer takes the optimistic mark away";

  // Stops one microsecond before the end, and the next step passes it. A turn begun again at the
  // answer would have half its time left at this point.
  fixture.frame(duration / 2 - 1us);
  ASSERT_TRUE(poseOf()->pose) << "it ends when it was due, not a full turn after the answer";
  fixture.frame(1us);
  EXPECT_FALSE(poseOf()->pose);
  EXPECT_EQ(poseOf()->value, 1.0);
  EXPECT_TRUE(poseOf()->rested);
  // The board shows the card rested now: the settled, confirmed turn hands it back to the board.
  scope.synchronizeDonPresentation();
  EXPECT_EQ(poseOf(), nullptr);
}

}  // namespace motion_scope_test
}  // namespace zelk::online::game_scene::motion
