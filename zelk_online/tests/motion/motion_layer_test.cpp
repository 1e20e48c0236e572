/*
 * Checks how two consecutive scene snapshots become flights and how those flights are handed on
 * and cleared. A comparison looks at where a piece was and is, and yields flights with their
 * slots, groups and sequence flags, unless an intent, an explicit source, a running flight or a
 * claimed slot already accounts for the piece. A transition runs that comparison, enqueues the
 * result as a batch, possibly with the opening deal, and adopts the new snapshot. Recording
 * services stand in for the screen, so the tests read back what was reported. Many cases depend on
 * whether the next snapshot is a server one or an optimistic one, as fewer moves fly in the
 * former.
 */
#include "game_scene/motion/motion_layer.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_keys.h"
#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_layer_test {

using test::card;
using test::ids;
using test::keysOf;
using test::optimistic;
using test::RecordingServices;
using test::snapshot;
using Zone = SceneMotionZone;

// The intent is valid but tests give it a card id that appears in neither snapshot, so its mere
// presence is what they measure.
engine::PieceMotionIntent intentFor(const std::string& id) {
  return {.motionId = "m1",
          .kind = engine::PieceMotionKind::card,
          .ownerPlayerId = "p1",
          .cardInstanceId = id,
          .source = {.zone = engine::PieceMotionZone::hand},
          .destination = {.zone = engine::PieceMotionZone::trash}};
}

class MotionLayerTest : public ::testing::Test {
 protected:
  // Declared before the state because members are initialised in declaration order and the state
  // is built from it. GoogleTest makes a new fixture for each test, so the recordings start empty.
  RecordingServices services;
  SceneMotionScopeState state{services};

  // Returns just the flights. Tests that check confirmed trash cards or spent drag origins call
  // diffSnapshots themselves.
  SceneMotionFlights diff(const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next) {
    return state.diffSnapshots(previous, next, SceneMotionStartPolicy::normal).flights;
  }
};

TEST_F(MotionLayerTest, HandToTrashFliesByComparisonOnlyInAnOptimisticSnapshot) {
  const auto before = card("c1", "p1", Zone::hand, "hand:p1:0", {0, 0, 10, 14});
  const auto after = card("c1", "p1", Zone::trash, "trash:p1", {100, 50, 110, 64});

  // The same move that flies below gives nothing under a server key, so hand to trash is not
  // animated from a server comparison.
  EXPECT_TRUE(diff(snapshot({before}), snapshot({after}, "server:2")).empty());

  auto next = optimistic({after});
  // These acknowledged ids name a different player and action. The flight must still carry
  // "p1::a1", so they may not replace the optimistic action in the transaction id.
  next.acknowledgedPlayerId = "p2";
  next.acknowledgedActionId = "server-ack";
  const auto flights = diff(snapshot({before}), next);
  ASSERT_EQ(flights.size(), 1U);
  const auto& flight = flights[0];
  EXPECT_EQ(flight.key, "move:c1");
  EXPECT_EQ(flight.transactionId, "p1::a1");
  EXPECT_EQ(flight.from, before.rect);
  EXPECT_EQ(flight.to, after.rect);
  EXPECT_EQ(flight.sourceSlotKey, "hand:p1:0");
  EXPECT_EQ(flight.destinationSlotKey, "trash:p1");
  EXPECT_EQ(flight.hiddenCardIds, ids({"c1"}));
  // What is hidden is the destination slot, not the slot the card left, so the card does not show
  // in the trash before its flight lands.
  EXPECT_EQ(flight.hiddenSlotKeys, ids({"trash:p1"}));
  EXPECT_TRUE(flight.allowsDrag && flight.claimsSlots && flight.showsPendingSource);
  EXPECT_EQ(flight.sequenceGroupKey, "visible-hand-like:p1");
  ASSERT_TRUE(flight.semanticKey.has_value());
  EXPECT_EQ(flight.semanticKey->text(), "card/p1/c1/hand/trash/null/null");
}

TEST_F(MotionLayerTest, AnyPieceMotionIntentSuppressesEveryComparisonFlight) {
  const auto previous = snapshot({card("c1", "p1", Zone::hand, "hand:p1:0"), card("c2", "p1", Zone::revealed)});
  // A move between packet zones and a newly shown packet from the deck are added because they
  // would otherwise fly even from a server snapshot. An empty result then shows that the intent
  // turned off the whole comparison and not just the hand-to-trash part.
  auto moved = card("c2", "p1", Zone::deckSearch);
  auto appeared = card("c3", "p1", Zone::revealed);
  appeared.packetSourceRect = SceneRect{0, 0, 5, 5};
  appeared.packetSourceZone = SceneMotionPacketSourceZone::deck;

  auto withSnapshotIntent = optimistic({card("c1", "p1", Zone::trash, "trash:p1"), moved, appeared});
  withSnapshotIntent.pieceMotionIntents = {intentFor("c9")};
  EXPECT_TRUE(diff(previous, withSnapshotIntent).empty());

  // The same intent, this time carried by an action descriptor and not by the snapshot itself;
  // both places have to be looked at.
  auto withDescriptorIntent = optimistic({card("c1", "p1", Zone::trash, "trash:p1"), moved, appeared});
  withDescriptorIntent.actionDescriptors = {SceneMotionActionDescriptor{.actionId = "a1",
                                                                        .playerId = "p1",
                                                                        .pieceMotionIntents = {intentFor("c9")}}};
  EXPECT_TRUE(diff(previous, withDescriptorIntent).empty());
}

TEST_F(MotionLayerTest, ServerSnapshotsCompareOnlyMovesAmongPacketZonesAndThePreparedHand) {
  struct Case {
    Zone from, to;
    bool flies;
  };
  // Prepared hand to hand stays still here, although the same move flies in an optimistic snapshot
  // in the next test. A card that stays in its zone gives no flight either.
  for (const auto& c : std::vector<Case>{{Zone::revealed, Zone::deckSearch, true},
                                         {Zone::preparedHand, Zone::publicSecondHand, true},
                                         {Zone::preparedHand, Zone::hand, false},
                                         {Zone::board, Zone::trash, false},
                                         {Zone::revealed, Zone::revealed, false}}) {
    const auto flights = diff(snapshot({card("c1", "p1", c.from)}), snapshot({card("c1", "p1", c.to)}, "server:2"));
    EXPECT_EQ(flights.size(), c.flies ? 1U : 0U) << sceneMotionZoneName(c.from) << "->" << sceneMotionZoneName(c.to);
  }
}

TEST_F(MotionLayerTest, PreparedHandToHandNeitherDragsNorClaimsAndAllowsTheCounterChain) {
  const auto flights = diff(snapshot({card("c1", "p1", Zone::preparedHand)}),
                            optimistic({card("c1", "p1", Zone::hand, "hand:p1:0")}));
  ASSERT_EQ(flights.size(), 1U);
  // The flight exists but is weaker than a normal hand move: it cannot be dragged and leaves its
  // slots open to other flights, while the counter chain is allowed to go on.
  EXPECT_FALSE(flights[0].allowsDrag);
  EXPECT_FALSE(flights[0].claimsSlots);
  EXPECT_TRUE(flights[0].allowsCounterEmptyChain);
}

TEST_F(MotionLayerTest, PiecesThatAlreadyFlyOrWhoseSlotIsClaimedAreLeftAlone) {
  const auto previous = snapshot({card("c1", "p1", Zone::hand, "hand:p1:0"), card("c2", "p1", Zone::hand, "hand:p1:1"),
                                  card("c3", "p1", Zone::hand, "hand:p1:2")});
  const auto next = optimistic({card("c1", "p1", Zone::trash, "trash:p1"), card("c2", "p1", Zone::trash, "trash:p1:x"),
                                card("c3", "p1", Zone::trash, "trash:p1:y")});
  SceneMotionFlight running;
  // c1 is recognised by its id among the moving cards. The running flight's key has nothing in
  // common with "move:c1", so comparing keys would miss it.
  running.data = {.key = "1:other", .movingCardIds = ids({"c1"})};
  state.activeFlights.emplace_back("1:other", std::move(running));
  SceneMotionFlightBatch batch;
  // This queued flight names no card. c2 is held back because its source slot "hand:p1:1" is
  // claimed, which shows that batches still waiting count as well as running flights.
  batch.remaining = {SceneMotionFlightData{.key = "queued", .sourceSlotKey = "hand:p1:1", .claimsSlots = true}};
  // A queued flight that does not claim its slots closes nothing.
  batch.remaining.push_back({.key = "open", .destinationSlotKey = "trash:p1:y", .claimsSlots = false});
  state.queuedBatches.push_back(std::move(batch));

  EXPECT_EQ(keysOf(diff(previous, next)), (std::vector<std::string>{"move:c3"}));
}

TEST_F(MotionLayerTest, FaceDownCardsFlyAsTheCardBack) {
  auto after = card("c1", "p2", Zone::deckSearch);
  // The name of a face-down card must not travel with the flight. The visual is replaced by the
  // generic back, whose label is "Card", and not merely flagged as face down.
  after.visual = {.kind = SceneMotionItemKind::card, .label = "Secret name", .faceDown = true};
  const auto flights = diff(snapshot({card("c1", "p2", Zone::revealed)}), snapshot({after}, "server:2"));
  ASSERT_EQ(flights.size(), 1U);
  EXPECT_EQ(flights[0].visual.label, "Card");
  EXPECT_TRUE(flights[0].visual.faceDown);
  EXPECT_EQ(flights[0].visual.kind, SceneMotionItemKind::card);
}

TEST_F(MotionLayerTest, PacketsComeInFromTheDeckOrFromTheirLifeSlot) {
  auto fromDeck = card("d1", "p1", Zone::revealed, "revealed:d1");
  fromDeck.packetSourceRect = SceneRect{1, 2, 3, 4};
  fromDeck.packetSourceZone = SceneMotionPacketSourceZone::deck;
  auto fromLife = card("l1", "p1", Zone::publicSecondHand, "publicSecondHand:p1:e1:0");
  fromLife.packetSourceRect = SceneRect{5, 6, 7, 8};
  fromLife.packetSourceZone = SceneMotionPacketSourceZone::life;
  // The card belongs to p1 but the packet came from p2's life. The source slot and the hidden life
  // key follow the packet owner and index 2, giving "life:p2:2" and "p2:2".
  fromLife.packetOwnerPlayerId = "p2";
  fromLife.sourceLifeIndex = 2;
  auto unknownLifeSlot = card("l2", "p1", Zone::revealed, "revealed:l2");
  // A rectangle of default values still counts as a source, since the optional is set. No life
  // index is given, so the flight has no source slot and hides no life card, yet it is still a
  // life packet with the life stagger group.
  unknownLifeSlot.packetSourceRect = SceneRect{};
  unknownLifeSlot.packetSourceZone = SceneMotionPacketSourceZone::life;
  // Without a source rectangle there is nowhere to fly from, so this card is missing from the
  // expected keys.
  auto noSource = card("n1", "p1", Zone::revealed, "revealed:n1");

  const auto flights = diff(snapshot({}), snapshot({fromDeck, fromLife, unknownLifeSlot, noSource}, "server:2"));
  ASSERT_EQ(keysOf(flights),
            (std::vector<std::string>{"packet:revealed:d1", "packet:publicSecondHand:l1", "packet:revealed:l2"}));
  EXPECT_EQ(flights[0].sourceSlotKey, "deck:p1");
  EXPECT_EQ(flights[0].staggerGroupKey, "packet:deck:revealed");
  EXPECT_EQ(flights[0].from, (SceneRect{1, 2, 3, 4}));
  EXPECT_TRUE(flights[0].forceSequential);
  EXPECT_FALSE(flights[0].isLifePacket);
  // The previous snapshot was empty, so there is no old card to name as the source; the next test
  // shows the opposite case.
  EXPECT_TRUE(flights[0].sourceCardIds.empty());

  EXPECT_EQ(flights[1].sourceSlotKey, "life:p2:2");
  EXPECT_EQ(flights[1].hiddenLifeKeys, ids({"p2:2"}));
  EXPECT_EQ(flights[1].staggerGroupKey, "packet:life:publicSecondHand");
  EXPECT_TRUE(flights[1].isLifePacket);
  EXPECT_EQ(flights[1].lifeIndexes, (std::vector<std::int64_t>{2}));

  EXPECT_FALSE(flights[2].sourceSlotKey.has_value());
  EXPECT_TRUE(flights[2].hiddenLifeKeys.empty());
  EXPECT_TRUE(flights[2].isLifePacket);
  EXPECT_EQ(flights[2].staggerGroupKey, "packet:life:revealed");
}

TEST_F(MotionLayerTest, LifeCardShownInALookPacketFliesFromItsLifeSlot) {
  auto after = card("l1", "p1", Zone::revealed, "revealed:l1", {50, 50, 60, 64});
  after.packetSourceZone = SceneMotionPacketSourceZone::life;
  // Differs on purpose from the card's old rectangle. When the previous snapshot knows where the
  // card lay, that place wins, so the flight starts at {0, 0, 10, 14}.
  after.packetSourceRect = SceneRect{9, 9, 9, 9};
  after.packetSourceCardId = "src";
  const auto before = card("l1", "p1", Zone::life, "life:p1:3", {0, 0, 10, 14});
  const auto flights = diff(snapshot({before}), optimistic({after}));
  ASSERT_EQ(flights.size(), 1U);
  EXPECT_EQ(flights[0].key, "packet:revealed:l1");
  EXPECT_EQ(flights[0].from, before.rect);
  // The entry has no sourceLifeIndex, so the 3 has to come from the old slot key "life:p1:3".
  EXPECT_EQ(flights[0].lifeIndex, 3);
  EXPECT_EQ(flights[0].hiddenLifeKeys, ids({"p1:3"}));
  EXPECT_EQ(flights[0].sourceCardIds, ids({"l1"}));
  EXPECT_EQ(flights[0].sourceEffectCardId, "src");
  EXPECT_TRUE(flights[0].forceSequential);
}

TEST_F(MotionLayerTest, CardsLeavingTheTrashTogetherFlyInTurnAndASingleOneAtOnce) {
  const auto previous = snapshot({card("t1", "p1", Zone::trash, "trash:p1"), card("t2", "p1", Zone::trash, "trash:p1"),
                                  card("t3", "p1", Zone::trash, "trash:p1")});
  // Groups are formed by owner and destination zone. Two cards go to the hand, so that group has
  // two members and both turn sequential; t3 is alone in the life group and has nobody to wait
  // for.
  const auto next = optimistic({card("t1", "p1", Zone::hand, "hand:p1:0"), card("t2", "p1", Zone::hand, "hand:p1:1"),
                                card("t3", "p1", Zone::life, "life:p1:0")});
  const auto flights = diff(previous, next);
  ASSERT_EQ(flights.size(), 3U);
  EXPECT_EQ(flights[0].staggerGroupKey, "visible-trash-source:p1:hand");
  EXPECT_EQ(flights[1].staggerGroupKey, "visible-trash-source:p1:hand");
  EXPECT_TRUE(flights[0].forceSequential && flights[1].forceSequential);
  EXPECT_EQ(flights[2].staggerGroupKey, "visible-trash-source:p1:life");
  EXPECT_FALSE(flights[2].forceSequential);
}

TEST_F(MotionLayerTest, AReplacedCharacterLeavesTogetherWithTheCardThatTakesItsSlot) {
  auto oldCharacter = card("old", "p1", Zone::board);
  oldCharacter.fieldSlotKey = "board:p1:character:0";
  auto newCharacter = card("new", "p1", Zone::board);
  // Both cards name the same field slot, one before and one after. That shared slot is what gives
  // the two flights one sequence group, although one arrives while the other leaves.
  newCharacter.fieldSlotKey = "board:p1:character:0";
  const auto flights = diff(snapshot({card("new", "p1", Zone::hand, "hand:p1:0"), oldCharacter}),
                            optimistic({newCharacter, card("old", "p1", Zone::trash, "trash:p1")}));
  ASSERT_EQ(flights.size(), 2U);
  EXPECT_EQ(flights[0].sequenceGroupKey, "field-replace:p1:board:p1:character:0");
  EXPECT_EQ(flights[1].sequenceGroupKey, "field-replace:p1:board:p1:character:0");
}

TEST_F(MotionLayerTest, SecondHandPlaysAndLifeReturnsGetTheirStaggerGroups) {
  auto shown = card("s1", "p1", Zone::publicSecondHand, "publicSecondHand:p1:e1:0");
  // The effect id and play index are set on the old entry alone, so the stagger data has to be
  // read from the previous snapshot; the played card no longer has it.
  shown.tw10058PendingEffectId = "e1";
  shown.tw10058PlayIndex = 0;
  auto played = card("s1", "p1", Zone::board);
  // Whether the card arrives rested decides the priority. It gets 1 here, which sorts behind cards
  // with priority 0.
  played.rested = true;
  auto looked = card("l1", "p2", Zone::revealed, "revealed:l1");
  looked.packetSourceZone = SceneMotionPacketSourceZone::life;
  // Names the life owner the card goes back to, giving the group "life-look-return:p2".
  looked.packetOwnerPlayerId = "p2";
  const auto flights =
      diff(snapshot({shown, looked}), optimistic({played, card("l1", "p2", Zone::life, "life:p2:1")}));
  ASSERT_EQ(keysOf(flights), (std::vector<std::string>{"move:s1", "move:l1"}));
  EXPECT_EQ(flights[0].staggerGroupKey, "tw10-058-second-hand-play:p1:e1");
  EXPECT_EQ(flights[0].tw10058SecondHandPlayPriority, 1);
  EXPECT_EQ(flights[0].tw10058SecondHandPlayIndex, 0);
  // Sequential even as the sole member of its group, unlike a single card leaving the trash.
  EXPECT_TRUE(flights[0].forceSequential);
  EXPECT_EQ(flights[1].staggerGroupKey, "life-look-return:p2");
  EXPECT_FALSE(flights[1].sequenceGroupKey.has_value());
  EXPECT_TRUE(flights[1].forceSequential);
}

TEST_F(MotionLayerTest, LocallyTrashedCardArrivingInTheTrashIsConfirmedWithoutAFlight) {
  auto next = optimistic({card("c1", "p1", Zone::trash, "trash:p1")});
  // The same move gave a flight in the first comparison test. Here the player has already seen the
  // card go, so the arrival just confirms its id and nothing flies a second time.
  next.localTrashCardIds = {"c1"};
  const auto result = state.diffSnapshots(snapshot({card("c1", "p1", Zone::hand, "hand:p1:0")}), next,
                                          SceneMotionStartPolicy::normal);
  EXPECT_TRUE(result.flights.empty());
  EXPECT_EQ(result.confirmedLocalTrashCardIds, ids({"c1"}));
}

TEST_F(MotionLayerTest, DragReleaseOriginStartsTheFlightAndStaleOnesAreSpent) {
  auto next = optimistic({card("c1", "p1", Zone::trash, "trash:p1")});
  next.serverActionSequence = 3;
  next.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>({{.actionId = "a1", .playerId = "p1"}});
  // The snapshot is at sequence 3. "gone" was released at 2 and is stale, while "fresh" at 3 is
  // not older and stays. "waiting" is bound to action a1, which is still among the descriptors, so
  // it stays too. "c1" is spent because its flight starts from it, at {30, 30, 40, 44} and not at
  // the hand slot.
  next.dragReleaseOrigins = OrderedMap<std::string, SceneMotionDragReleaseOrigin>{
      {"c1", {.id = "c1", .zone = Zone::hand, .rect = {30, 30, 40, 44}}},
      {"gone", {.id = "gone", .zone = Zone::hand, .rect = {1, 1, 2, 2}, .serverActionSequence = 2}},
      {"fresh", {.id = "fresh", .zone = Zone::hand, .serverActionSequence = 3}},
      {"waiting", SceneMotionDragReleaseOrigin{.id = "waiting", .zone = Zone::revealed}.boundTo("a1")}};
  const auto result = state.diffSnapshots(snapshot({card("c1", "p1", Zone::hand, "hand:p1:0")}), next,
                                          SceneMotionStartPolicy::normal);
  ASSERT_EQ(result.flights.size(), 1U);
  EXPECT_EQ(result.flights[0].from, (SceneRect{30, 30, 40, 44}));
  EXPECT_EQ(result.consumedDragReleaseOriginIds, ids({"c1", "gone"}));
}

TEST_F(MotionLayerTest, RestedArrivalOnTheBoardTurnsTheTargetAQuarter) {
  auto after = card("c1", "p1", Zone::board, std::nullopt, {0, 0, 20, 10});
  after.rested = true;
  after.fieldSlotKey = "board:p1:character:0";
  const auto flights = diff(snapshot({card("c1", "p1", Zone::hand, "hand:p1:0")}), optimistic({after}));
  ASSERT_EQ(flights.size(), 1U);
  EXPECT_EQ(flights[0].restDirection, SceneCardRestAnimationDirection::toRested);
  // The rectangle 20 wide and 10 high has its centre at (10, 5). Turned a quarter around that
  // point it is 10 wide and 20 high, so it runs from 5 to 15 across and from -5 to 15 down.
  EXPECT_EQ(flights[0].to, (SceneRect{5, -5, 15, 15}));
  // The endpoint is the finer "character" from the field slot key, not the zone name "board".
  EXPECT_EQ(flights[0].semanticKey->destinationEndpoint, "character");
}

TEST_F(MotionLayerTest, ExplicitFlightSourcesClaimTheirPiecesBeforeTheComparison) {
  // An explicit source runs before the comparison, adds its own flight and marks the card as
  // handled. Without that claim c1 could fly twice; c2 is not claimed and gets its ordinary move.
  services.explicitSource = [](SceneMotionFlightSourceContext& context) {
    context.flights.push_back({.key = "hand-board:c1", .movingCardIds = ids({"c1"})});
    context.handledNewIds.insert("c1");
  };
  const auto flights = diff(snapshot({card("c1", "p1", Zone::hand, "hand:p1:0"), card("c2", "p1", Zone::hand)}),
                            optimistic({card("c1", "p1", Zone::trash), card("c2", "p1", Zone::trash)}));
  EXPECT_EQ(keysOf(flights), (std::vector<std::string>{"hand-board:c1", "move:c2"}));
}

TEST_F(MotionLayerTest, TransitionEnqueuesLockedFlightsAndAdoptsTheSnapshot) {
  const auto previous = snapshot({card("c1", "p1", Zone::revealed)});
  auto next = snapshot({card("c1", "p1", Zone::deckSearch)}, "server:2");
  // A pending choice turns staggerAll off although the snapshot key is new, which is why the batch
  // below expects false.
  next.noPendingChoice = false;
  state.processSnapshotTransition(previous, next, SceneMotionStartPolicy::normal, next, /*lockFlights=*/true);
  ASSERT_EQ(services.enqueued.size(), 1U);
  ASSERT_EQ(services.enqueued[0].flights.size(), 1U);
  EXPECT_TRUE(services.enqueued[0].flights[0].lockSnapshotSync);
  EXPECT_FALSE(services.enqueued[0].staggerAll);
  EXPECT_FALSE(services.enqueued[0].isOpeningHandDeal);
  // Asserted before it is dereferenced. The adopted snapshot becomes the base of the next
  // comparison, so keeping the old one would produce the same flights again.
  ASSERT_TRUE(state.previousSnapshot.has_value());
  EXPECT_EQ(state.previousSnapshot->snapshotKey, "server:2");
  EXPECT_EQ(services.syncedSnapshotKeys, (std::vector<std::string>{"server:2"}));
  // This test sets up no drag origins and no locally trashed cards, yet both reports arrive once:
  // they belong to the transition and do not depend on having something to tell.
  EXPECT_EQ(services.consumedOrigins.size(), 1U);
  EXPECT_EQ(services.confirmedLocalTrash.size(), 1U);
}

TEST_F(MotionLayerTest, StaggerAllNeedsANewKeyWithoutAPendingChoice) {
  const auto previous = snapshot({});
  struct Case {
    std::string key;
    bool noPendingChoice;
    bool staggerAll;
  };
  // The second case repeats the previous snapshot's key and the third has a pending choice, so
  // each of them breaks one of the two conditions.
  const std::vector<Case> cases{{"server:2", true, true}, {"server:1", true, false}, {"server:2", false, false}};
  for (const auto& c : cases) {
    auto next = snapshot({}, c.key);
    next.noPendingChoice = c.noPendingChoice;
    state.processSnapshotTransition(previous, next, SceneMotionStartPolicy::normal, next, false);
    // The last batch belongs to this round because a transition enqueues one even when it has no
    // flights.
    EXPECT_EQ(services.enqueued.back().staggerAll, c.staggerAll) << c.key;
  }
}

TEST_F(MotionLayerTest, OpeningHandDealIsAddedOnlyWhenEligibilityTurnsTrue) {
  services.dealFlights = {SceneMotionFlightData{.key = "opening-hand:p1:0"}};
  auto eligible = snapshot({}, "server:3");
  eligible.matchId = "m7";
  // The previous snapshot does not set this flag, and the change from false to true is what starts
  // the deal. The match id set above ends up in the transaction id, "setup-opening:m7".
  eligible.openingHandDealEligible = true;
  state.processSnapshotTransition(snapshot({}), eligible, SceneMotionStartPolicy::normal, eligible, false);
  ASSERT_EQ(services.enqueued.size(), 1U);
  EXPECT_TRUE(services.enqueued[0].isOpeningHandDeal);
  EXPECT_TRUE(services.enqueued[0].staggerAll);
  EXPECT_EQ(keysOf(services.enqueued[0].flights), (std::vector<std::string>{"opening-hand:p1:0"}));
  EXPECT_EQ(services.dealTransactionId, "setup-opening:m7");

  // Eligible on both sides is no change, so the deal is not repeated. A batch is still enqueued,
  // but it is empty and not marked as a deal.
  state.processSnapshotTransition(eligible, eligible, SceneMotionStartPolicy::normal, eligible, false);
  EXPECT_FALSE(services.enqueued[1].isOpeningHandDeal);
  EXPECT_TRUE(services.enqueued[1].flights.empty());
}

TEST_F(MotionLayerTest, ClearFlightsWithNothingToClearReportsNothing) {
  // Clearing an idle state must stay silent. A report that the opening deal is inactive would be
  // wrong here too, as none was running.
  state.clearFlights();
  EXPECT_TRUE(services.cleanups.empty());
  EXPECT_TRUE(services.lifecycles.empty());
  EXPECT_TRUE(services.openingHandDealActive.empty());
}

// Counts calls through a reference because the batch owns the timer and may destroy it while
// clearing. The counter lives in the test and can still be read afterwards.
class RecordingTimer : public SceneMotionTimer {
 public:
  explicit RecordingTimer(int& cancels) : cancels_(cancels) {}
  void cancel() override { ++cancels_; }

 private:
  int& cancels_;
};

TEST_F(MotionLayerTest, ClearFlightsCompletesDisposesAndEndsTheOpeningDeal) {
  SceneMotionAnimationClock clock;
  int cancels = 0;
  SceneMotionFlight running;
  running.data = {.key = "1:move:c1", .visual = {.label = "Alpha"}, .movingCardIds = ids({"c1"})};
  running.animation = clock.createController(std::chrono::milliseconds(230));
  // Started so that the clock has a running controller. The check before clearFlights confirms it,
  // otherwise the zero afterwards would prove nothing.
  running.animation->forward();
  state.activeFlights.emplace_back(running.data.key, std::move(running));
  SceneMotionFlightBatch deal;
  deal.isOpeningHandDeal = true;
  deal.remaining = {SceneMotionFlightData{.key = "opening-hand:p1:0", .hiddenCardIds = ids({"h1"})}};
  deal.staggerTimer = std::make_unique<RecordingTimer>(cancels);
  state.queuedBatches.push_back(std::move(deal));

  ASSERT_EQ(clock.runningControllers(), 1U);
  state.clearFlights();
  ASSERT_EQ(services.cleanups.size(), 1U);
  // One cleanup covers running and queued flights together: c1 comes from the moving ids of the
  // active flight and h1 from the hidden ids of the queued one. Lifecycles are reported per
  // flight, hence two.
  EXPECT_EQ(services.cleanups[0].cardIds, ids({"c1", "h1"}));
  EXPECT_EQ(services.lifecycles.size(), 2U);
  // Just the running flight has a preview to hide. The queued deal flight has not started, so h1
  // is not in this list.
  EXPECT_EQ(services.hiddenPreviews, (std::vector<std::string>{"c1"}));
  EXPECT_EQ(clock.runningControllers(), 0U);
  // Exactly one call: a pending stagger timer has to be stopped with its batch, or it could fire
  // for flights that are gone.
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(services.openingHandDealActive, (std::vector<bool>{false}));
  EXPECT_TRUE(state.activeFlights.empty());
  EXPECT_TRUE(state.queuedBatches.empty());
}

TEST_F(MotionLayerTest, ClearingOtherBatchesLeavesTheOpeningDealAloneAndMayKeepLifecycles) {
  SceneMotionFlightBatch batch;
  batch.remaining = {SceneMotionFlightData{.key = "move:c1"}};
  state.queuedBatches.push_back(std::move(batch));
  // Without completion no lifecycle is reported, but the cleanup still runs, since hidden cards
  // and slots have to be released either way. This batch is not a deal, so nothing is said about
  // the opening deal.
  state.clearFlights(/*markCompleted=*/false);
  EXPECT_TRUE(services.lifecycles.empty());
  EXPECT_TRUE(services.openingHandDealActive.empty());
  EXPECT_EQ(services.cleanups.size(), 1U);
}

}  // namespace motion_layer_test
}  // namespace zelk::online::game_scene::motion
