/*
 * Checks what currentMask hides, reserves and corrects while flights run, wait or paint their last
 * frame. A test shows a first snapshot through ScopeFixture, hands flights to the scope with
 * enqueue, and reads the mask afterwards. The mask follows the scope's state at the moment of the
 * call, so the arrival test asks for it twice, before and after moving the clock.
 */
#include "game_scene/motion/motion_scope_mask.h"

#include <gtest/gtest.h>

#include "motion/motion_scope_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_scope_mask_test {

using test::filedFlightOf;
using test::flightOf;
using test::ids;
using test::ScopeFixture;
using test::snapshot;
using namespace std::chrono_literals;

TEST(MotionScopeMaskTest, NothingMovingGivesTheOneSharedEmptyMask) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  const auto mask = scope.currentMask();
  // Compares the returned handle with the shared one, so a newly built mask with equally empty
  // contents would not pass.
  EXPECT_EQ(mask, SceneMotionMask::empty());
  EXPECT_TRUE(mask->handArrivalReservationsFor("p1").empty());
  EXPECT_EQ(mask->deckCountOffsetFor("p1"), 0);
  EXPECT_EQ(mask->costLanePresentationFor("p1"), nullptr);
  EXPECT_TRUE(mask->donPoseAnimationIntentsFor("p1").empty());
}

TEST(MotionScopeMaskTest, DeckCountsAreCorrectedThroughOffsetsAndDeckKeysAreNeverHiddenSlots) {
  struct Case {
    bool withReturn;
    std::int64_t offset;
  };
  // A draw alone gives offset 1, because the card has left deck:p1 in the snapshot but not yet on
  // screen. With r1 on its way back to the same deck the two cancel to 0, and a zero must leave no
  // entry in deckCountOffsets.
  for (const auto& [withReturn, offset] : {Case{false, 1}, Case{true, 0}}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(snapshot({}));
    auto back = flightOf("r1");
    back.forceSequential = true;
    back.destinationSlotKey = "deck:p1";
    back.hiddenSlotKeys = ids({"deck:p1", "hand:p1:0"});
    auto draw = flightOf("d1");
    draw.forceSequential = true;
    draw.sourceSlotKey = "deck:p1";
    auto other = flightOf("x");
    other.forceSequential = true;
    SceneMotionFlights flights{withReturn ? back : other, draw};
    scope.enqueue(flights, false);
    const auto mask = scope.currentMask();
    EXPECT_EQ(mask->deckCountOffsetFor("p1"), offset) << withReturn;
    EXPECT_EQ(mask->deckCountOffsets.contains("p1"), offset != 0);
    // r1 asks to hide both deck:p1 and hand:p1:0. The hand key comes through and the deck key is
    // dropped, since a pile is corrected by its count and not hidden.
    for (const auto& key : mask->hiddenSlotKeys.ids()) EXPECT_FALSE(key.starts_with("deck:")) << key;
    EXPECT_EQ(mask->hiddenSlotKeys.contains("hand:p1:0"), withReturn);
  }
}

TEST(MotionScopeMaskTest, AnArrivedFlightUncoversItsDestinationForItsLastFrame) {
  ScopeFixture fixture;
  auto first = snapshot({});
  first.actionDescriptors = ImmutableList<SceneMotionActionDescriptor>({test::descriptorOf("a1", 0, false)});
  auto& scope = fixture.show(first);
  auto flight = filedFlightOf("c1");
  flight.waitsForFirstPaintHandoff = true;
  flight.destinationSlotKey = "hand:p1:2";
  flight.hiddenSlotKeys = ids({"hand:p1:2"});
  scope.enqueue({flight}, false);

  auto flying = scope.currentMask();
  EXPECT_TRUE(flying->hiddenCardIds.contains("c1"));
  EXPECT_TRUE(flying->hiddenSlotKeys.contains("hand:p1:2"));
  EXPECT_FALSE(flying->hiddenCardIdsForZone().contains("c1")) << "kept in the revealed strip until first painted";
  ASSERT_EQ(flying->handArrivalReservationsFor("p1").size(), 1U);
  EXPECT_EQ(flying->handArrivalReservationsFor("p1").front().slotKey, "hand:p1:2");

  scope.handleFlightFirstPaint(scope.state().activeFlights.front().first);
  // Moves time by the whole flight without rendering a frame, which stops the flight between
  // landing and removal: it is still listed, with finalPaintPending set.
  fixture.clock.advance(230ms);
  ASSERT_TRUE(scope.state().activeFlights.front().second.finalPaintPending);
  const auto arrived = scope.currentMask();
  EXPECT_FALSE(arrived->hiddenCardIds.contains("c1"));
  EXPECT_FALSE(arrived->hiddenSlotKeys.contains("hand:p1:2"));
}

TEST(MotionScopeMaskTest, HandSlotsAreHeldForRunningAndWaitingArrivalsOfAPlayersHand) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  SceneMotionFlights flights;
  for (const auto& id : {"c1", "c2"}) {
    auto flight = flightOf(id);
    flight.forceSequential = true;
    flight.destinationSlotKey = std::string("hand:p1:") + id;
    flights.push_back(flight);
  }
  auto toOther = flightOf("c3");
  // The bare key "hand" names no player's slot, so three flights give two reservations.
  toOther.destinationSlotKey = "hand";
  scope.enqueue(flights, false);
  scope.enqueue({toOther}, false);
  const auto reservations = scope.currentMask()->handArrivalReservations;
  ASSERT_EQ(reservations.size(), 2U);
  // forceSequential lets c1 run while c2 waits; both hold their slot, and active tells them apart.
  EXPECT_TRUE(reservations[0].active);
  EXPECT_EQ(reservations[0].cardId, "c1");
  EXPECT_FALSE(reservations[1].active);
  EXPECT_EQ(reservations[1].slotKey, "hand:p1:c2");
}

}  // namespace motion_scope_mask_test
}  // namespace zelk::online::game_scene::motion
