/*
 * Checks how a motion scope starts, queues, redirects and ends card flights. Flights passed to
 * enqueue either start at once or wait in a batch that releases them group by group, as earlier
 * flights end or a stagger timer fires. The fixture's clock is moved by hand, so a flight's 230 ms
 * and the moments between can be hit exactly. The tests read the result from the scope's active
 * flights and queued batches.
 */
#include <gtest/gtest.h>

#include "game_scene/motion/motion_scope.h"
#include "game_scene/scene_lanes.h"
#include "motion/motion_scope_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_flight_queue_test {

using test::flightOf;
using test::ScopeFixture;
using test::snapshot;
using namespace std::chrono_literals;

SceneMotionFlights flightsOf(int count, const std::function<void(SceneMotionFlightData&, int)>& shape = {}) {
  SceneMotionFlights flights;
  for (int i = 0; i < count; ++i) {
    // The ids c0, c1 and so on show up again in the flight keys, which lets a test tell which
    // flight is in the air.
    auto flight = flightOf("c" + std::to_string(i));
    if (shape) shape(flight, i);
    flights.push_back(std::move(flight));
  }
  return flights;
}

std::size_t running(const SceneMotionScope& scope) {
  std::size_t count = 0;
  // Being listed as active is not enough: a flight counts only while its animation runs.
  for (const auto& [key, flight] : scope.state().activeFlights) count += flight.animation->isAnimating() ? 1 : 0;
  return count;
}

TEST(MotionFlightQueueTest, UpToTwelveParallelFlightsStartTogetherAndThirteenGoGroupByGroup) {
  for (const int count : {12, 13}) {
    ScopeFixture fixture;
    auto& scope = fixture.show(snapshot({}));
    scope.enqueue(flightsOf(count), false);
    const bool batched = count > 12;
    EXPECT_EQ(running(scope), batched ? 1U : 12U) << count;
    EXPECT_EQ(scope.state().queuedBatches.size(), batched ? 1U : 0U);
    if (!batched) continue;
    fixture.frame(230ms);
    EXPECT_EQ(running(scope), 1U);
    // Of 13 flights, the first has ended and the second is in the air, which leaves 11. Without a
    // stagger key each flight forms a group of its own.
    EXPECT_EQ(scope.state().queuedBatches.front().remaining.size(), 11U);
  }
}

TEST(MotionFlightQueueTest, AGroupWithTheSameStaggerKeyStartsAtSixtyFivePercentOfTheFlight) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  scope.enqueue(flightsOf(3,
                          [](SceneMotionFlightData& flight, int i) {
                            flight.forceSequential = true;
                            // Only the first two flights share a key, so the stagger applies
                            // between them but not before the third.
                            flight.staggerGroupKey = i < 2 ? "packet:deck:revealed" : "other";
                          }),
                false);
  ASSERT_EQ(running(scope), 1U);
  // 65 percent of 230 ms is 149.5 ms, so this stops one microsecond short of the second start.
  fixture.clock.advance(149499us);
  EXPECT_EQ(running(scope), 1U);
  fixture.clock.advance(1us);
  EXPECT_EQ(running(scope), 2U) << "the second group starts 149.5 ms after the first";
  // The third group has another key: it waits until the batch's flights have ended.
  fixture.clock.advance(80500us);
  EXPECT_EQ(scope.state().activeFlights.size(), 1U);
  EXPECT_EQ(scope.state().queuedBatches.front().remaining.size(), 1U);
  // The clock is now at 379.5 ms, the end of the second flight (149.5 + 230), which frees the
  // third.
  fixture.clock.advance(149500us);
  EXPECT_EQ(running(scope), 1U);
  EXPECT_EQ(scope.state().activeFlights.front().second.data.key, "2:move:c2");
}

TEST(MotionFlightQueueTest, AStaggerTimerOfARemovedBatchStartsNothing) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  scope.enqueue(flightsOf(2,
                          [](SceneMotionFlightData& flight, int) {
                            flight.forceSequential = true;
                            flight.staggerGroupKey = "same";
                          }),
                false);
  auto resized = snapshot({});
  // A new table size drops the running flights together with their batch.
  resized.tableSize = {1200, 700};
  fixture.present(resized);
  ASSERT_TRUE(scope.state().queuedBatches.empty());
  // The stagger timer was due at 149.5 ms, so 300 ms takes the clock well past it. A timer that
  // still acted on the dropped batch would leave a flight here.
  fixture.clock.advance(300ms);
  EXPECT_TRUE(scope.state().activeFlights.empty());
}

TEST(MotionFlightQueueTest, AGrabbedFlightEndsAndItsBatchGoesOn) {
  ScopeFixture fixture;
  std::vector<SceneRect> dragStarts;
  auto& scope = fixture.show(snapshot({}));
  auto config = fixture.config(snapshot({}));
  config.onFlightDragStart = [&](const detail::SceneDragPayload&, const SceneRect& rect) { dragStarts.push_back(rect); };
  // The callback reaches the scope only through an updated config, so this has to come before the
  // drag.
  scope.update(config);
  scope.enqueue(flightsOf(2,
                          [](SceneMotionFlightData& flight, int) {
                            flight.forceSequential = true;
                            flight.dragPayload = detail::SceneDragPayload{};
                          }),
                false);
  // The key is copied, since the drag removes the flight it was read from.
  const auto first = scope.state().activeFlights.front().first;
  scope.handleFlightDragStart(first, {1, 2, 3, 4});
  EXPECT_EQ(dragStarts, (std::vector<SceneRect>{SceneRect{1, 2, 3, 4}}));
  ASSERT_EQ(scope.state().activeFlights.size(), 1U);
  // The clock has not moved: ending the grabbed flight is itself what releases the next one in the
  // batch.
  EXPECT_EQ(scope.state().activeFlights.front().second.data.key, "1:move:c1");
}

TEST(MotionFlightQueueTest, ARetargetedFlightGoesOnFromWhereItIsDrawnAndEndsWithItsController) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  scope.enqueue({flightOf("c1", {0, 0, 10, 10}, {100, 0, 110, 10})}, false);
  // Half of the 230 ms, where the easing also stands at 0.5.
  fixture.clock.advance(115ms);
  auto& flight = const_cast<SceneMotionFlight&>(scope.state().activeFlights.front().second);
  ASSERT_DOUBLE_EQ(flight.easedProgress(), 0.5);
  EXPECT_EQ(flight.currentRect(), (SceneRect{50, 0, 60, 10}));
  flight.updateData(flight.data.copyWith({.to = SceneRect{50, 100, 60, 110}}), true);
  EXPECT_EQ(flight.currentRect(), (SceneRect{50, 0, 60, 10}));
  // The new path covers the progress that is left, from 0.5 to 1. At 0.75 half of it is done, so
  // top is halfway between 0 and 100.
  EXPECT_EQ(flight.rectAt(0.75), (SceneRect{50, 50, 60, 60}));
  EXPECT_EQ(flight.rectAt(1), (SceneRect{50, 100, 60, 110}));
  // Together with the first 115 ms this makes 230 ms: a new target does not lengthen the flight.
  fixture.clock.advance(115ms);
  EXPECT_TRUE(scope.state().activeFlights.empty());
}

TEST(MotionFlightQueueTest, AFlightWaitingForItsFirstPaintStaysStillUntilThePaint) {
  ScopeFixture fixture;
  auto& scope = fixture.show(snapshot({}));
  auto waiting = flightOf("c1");
  waiting.waitsForFirstPaintHandoff = true;
  scope.enqueue({waiting}, false);
  fixture.clock.advance(100ms);
  const auto key = scope.state().activeFlights.front().first;
  EXPECT_EQ(scope.state().activeFlights.front().second.currentRect(), waiting.from);
  scope.handleFlightFirstPaint(key);
  // The second call must have no effect: the origin may be consumed only once, as the count below
  // checks.
  scope.handleFlightFirstPaint(key);
  fixture.frame();
  ASSERT_EQ(fixture.consumedOrigins.size(), 1U);
  // The flight's time runs from the paint, not from enqueue. Once it is over, the flight stays
  // listed until one more frame has been rendered, unlike flights without the handoff, which go as
  // soon as their time ends.
  fixture.clock.advance(230ms);
  ASSERT_EQ(scope.state().activeFlights.size(), 1U);
  EXPECT_TRUE(scope.state().activeFlights.front().second.finalPaintPending);
  fixture.scheduler.renderFrame();
  EXPECT_TRUE(scope.state().activeFlights.empty());
}

TEST(MotionFlightQueueTest, CardsDrawnOneAfterAnotherSpreadOverTheFinalHandWhileInTheAir) {
  ScopeFixture fixture;
  auto first = snapshot({});
  first.cardSize = {100, 140};
  auto& scope = fixture.show(first);
  const auto handLane = SceneRect::fromLTWH(0, 600, 1000, 140);
  // Two cards already in hand; the drawn ones take the slots after them.
  const auto drawn = [&](int ordinal) {
    auto flight = flightOf("d" + std::to_string(ordinal));
    flight.key = "explicit:draw-" + std::to_string(ordinal);
    flight.orderedArrivalKey = "p1:draw";
    flight.orderedArrivalOrdinal = ordinal;
    flight.orderedArrivalBaseCount = 2;
    flight.orderedArrivalLaneRect = handLane;
    return flight;
  };
  const auto slot = [&](std::int64_t count, std::int64_t index) {
    return SceneLaneLayout::hand({100, 140}, false, count, handLane).rectForIndex(index);
  };
  scope.enqueue({drawn(0)}, false);
  ASSERT_EQ(scope.state().activeFlights.size(), 1U);
  // The lane holds the 2 base cards plus 1 drawn card, and ordinal 0 takes index 2 + 0.
  EXPECT_EQ(scope.state().activeFlights[0].second.data.to, slot(3, 2));

  // 100 ms is less than a flight's 230 ms, so the first card is still in the air when the second
  // is drawn.
  fixture.frame(100ms);
  const auto drawnOnScreen = scope.state().activeFlights[0].second.currentRect();
  scope.enqueue({drawn(1)}, false);
  ASSERT_EQ(scope.state().activeFlights.size(), 2U);
  const auto& earlier = scope.state().activeFlights[0].second;
  // With two drawn cards the lane grows to 4. The first keeps index 2, but its slot moves because
  // the cards are spread anew; the second takes index 3.
  EXPECT_EQ(earlier.data.to, slot(4, 2));
  // The earlier card turns from where it is drawn and keeps its look.
  EXPECT_EQ(earlier.currentRect(), drawnOnScreen);
  EXPECT_EQ(scope.state().activeFlights[1].second.data.to, slot(4, 3));
  // A flight of no group keeps its own end.
  auto plain = flightOf("x");
  const auto plainTo = plain.to;
  scope.enqueue({plain}, false);
  EXPECT_EQ(scope.state().activeFlights[2].second.data.to, plainTo);
}

}  // namespace motion_flight_queue_test
}  // namespace zelk::online::game_scene::motion
