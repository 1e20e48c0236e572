/*
 * Checks the record of cards let go in a lane, which slide from where they were released to their
 * slot, together with the free functions for group splitting, flight duration and release lift.
 * SceneMotionLaneOrigins takes origins through record and the drawn position through
 * recordCurrentRect; originAt and currentRect answer from these, while consume and a changed match
 * id remove them. The time is an argument of the calls that need it, so the tests pass plain
 * numbers and need no clock.
 */
#include "game_scene/motion/motion_scope_origins.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::motion {
namespace motion_scope_origins_test {

using namespace std::chrono_literals;

// Edges are left 100, top 500, right 180, bottom 612; the expected numbers below are worked out
// from these.
const SceneRect slot = SceneRect::fromLTWH(100, 500, 80, 112);

TEST(SceneMotionLaneOriginsTest, APlainClickOrAReleaseOnItsSlotRecordsNothing) {
  SceneMotionLaneOrigins origins;
  // The visual never became active: no origin, and the ordinal stays.
  EXPECT_TRUE(origins.record(false, SceneMotionZone::hand, {{"h1", slot.translate(40, -30), slot}}, 0us).empty());
  EXPECT_EQ(origins.ordinal(), 0);

  struct Case {
    SceneRect source;
    bool recorded;
  };
  // The edges are compared one by one with a tolerance of half a unit. A shift of exactly 0.5
  // still counts as lying on the slot and 0.6 does not; a right edge of 180.4 is 0.4 off and
  // passes, while 181 is a full unit off and is recorded though the other three edges match.
  for (const auto& c : std::vector<Case>{{slot.translate(0.5, -0.5), false},
                                         {SceneRect{100, 500, 180.4, 612}, false},
                                         {slot.translate(0.6, 0), true},
                                         {SceneRect{100, 500, 181, 612}, true}}) {
    SceneMotionLaneOrigins fresh;
    EXPECT_EQ(!fresh.record(true, SceneMotionZone::hand, {{"h1", c.source, slot}}, 0us).empty(), c.recorded)
        << c.source.left << "," << c.source.right;
  }
  // A card without a slot in its lane gets no origin either.
  EXPECT_TRUE(origins.record(true, SceneMotionZone::hand, {{"h1", slot.translate(40, 0), std::nullopt}}, 0us).empty());
}

TEST(SceneMotionLaneOriginsTest, OneRecordingAdvancesTheOrdinalOnceAndReplacesTheCardsOlderOrigin) {
  SceneMotionLaneOrigins origins;
  origins.record(true, SceneMotionZone::costDon, {{"d1", slot.translate(10, 0), slot}, {"d2", slot.translate(20, 0), slot}},
                 0us);
  // The ordinal counts recordings, not cards: d1 and d2 were released together, share ordinal 0,
  // and move the counter to 1 once.
  EXPECT_EQ(origins.ordinal(), 1);
  ASSERT_EQ(origins.origins().size(), 2U);
  EXPECT_EQ(origins.origins()[1].ordinal, 0);
  origins.recordCurrentRect("d1", slot.translate(5, 0));
  origins.record(true, SceneMotionZone::costDon, {{"d1", slot.translate(30, 0), slot}}, 10ms);
  ASSERT_NE(origins.origin("d1"), nullptr);
  EXPECT_EQ(origins.origin("d1")->ordinal, 1);
  // The new origin starts afresh: the old report of where the card was drawn is gone.
  EXPECT_FALSE(origins.reportedRect("d1").has_value());
  // The result tells whether an origin was removed, so asking for d1 again gives false.
  EXPECT_TRUE(origins.consume({"d1", "d2"}));
  EXPECT_FALSE(origins.consume({"d1"}));
}

TEST(SceneMotionLaneOriginsTest, ASlidingCardIsGrabbedWithinSixPixels) {
  SceneMotionLaneOrigins origins;
  const auto source = slot.translate(200, 0);
  origins.record(true, SceneMotionZone::hand, {{"h1", source, slot}}, 0us);
  // The caller supplies the rect a card is sliding to, as the lane may lay its slots out anew
  // while the slide runs.
  const auto target = [](const SceneMotionLaneOrigin&) { return std::optional<SceneRect>(slot); };
  origins.recordCurrentRect("h1", source);
  struct Case {
    double x;
    double y;
    bool grabbed;
  };
  // The source spans 300 to 380 across and 500 to 612 down. A point 5.9 outside the left or top
  // edge still hits, while exactly 6 beyond the right or bottom edge misses, so the margin
  // excludes its own limit.
  for (const auto& c : std::vector<Case>{{source.left - 5.9, source.top + 10, true},
                                         {source.left + 10, source.top - 5.9, true},
                                         {source.right + 6, source.top + 10, false},
                                         {source.left + 10, source.bottom + 6, false}}) {
    EXPECT_EQ(origins.originAt(c.x, c.y, 0us, target).has_value(), c.grabbed) << c.x << "," << c.y;
  }
  const auto grabbed = origins.originAt(source.left, source.top, 0us, target);
  ASSERT_TRUE(grabbed.has_value());
  EXPECT_EQ(grabbed->second, source);
}

TEST(SceneMotionLaneOriginsTest, WithoutAReportTheCardIsWhereTheEasedSlideHasTakenIt) {
  SceneMotionLaneOrigins origins;
  const auto source = slot.translate(200, -100);
  origins.record(true, SceneMotionZone::board, {{"c1", source, slot}}, 1000us);
  const auto& origin = *origins.origin("c1");
  EXPECT_EQ(origins.currentRect(origin, slot, 1000us), source);
  // Half of the 230ms has passed, and the easing is at its midpoint there: left is halfway between
  // 300 and 100, which is 200.
  const auto half = origins.currentRect(origin, slot, 1000us + 115ms);
  EXPECT_NEAR(half.left, 200, 1e-9);
  EXPECT_EQ(origins.currentRect(origin, slot, 1000us + 230ms), slot);
}

TEST(SceneMotionLaneOriginsTest, ANewMatchForgetsLaneMotionAndPendingHoverReports) {
  SceneMotionLaneOrigins origins;
  origins.syncMatchId("m1");
  origins.record(true, SceneMotionZone::hand, {{"h1", slot.translate(50, 0), slot}}, 0us);
  origins.recordCurrentRect("h1", slot.translate(40, 0));
  // A second report before the pending ones are taken replaces the first, so one entry with the
  // offset of 30 comes out.
  origins.recordCurrentRect("h1", slot.translate(30, 0));
  // A card without an origin leaves no hover report.
  origins.recordCurrentRect("h2", slot);
  const auto pending = origins.takePendingHoverRects();
  ASSERT_EQ(pending.size(), 1U);
  EXPECT_EQ(pending.front().second, slot.translate(30, 0));
  EXPECT_TRUE(origins.takePendingHoverRects().empty());
  // Leaves a report pending again, so that the last check sees the match change clear it and not
  // the earlier take.
  origins.recordCurrentRect("h1", slot.translate(20, 0));
  origins.syncMatchId("m1");
  EXPECT_EQ(origins.origins().size(), 1U);
  origins.syncMatchId("m2");
  EXPECT_TRUE(origins.origins().empty());
  EXPECT_FALSE(origins.reportedRect("h2").has_value());
  EXPECT_TRUE(origins.takePendingHoverRects().empty());
}

TEST(SceneDonGroupCardRectsTest, AReleasedGroupSplitsFromItsLeftEdgeToItsRightEdge) {
  const SceneRect group = SceneRect::fromLTWH(300, 400, 160, 138.25);
  const auto one = sceneDonGroupCardRects(group, 1);
  ASSERT_EQ(one.size(), 1U);
  // One card keeps the group's left edge and takes the card width of 99.46, not the group's 160.
  EXPECT_DOUBLE_EQ(one[0].left, 300);
  EXPECT_DOUBLE_EQ(one[0].width(), 99.46);
  const auto three = sceneDonGroupCardRects(group, 3);
  ASSERT_EQ(three.size(), 3U);
  // Three cards of 99.46 would need 298.38 side by side and have 160, so they overlap: the first
  // starts at 300 and the last ends at 460.
  EXPECT_DOUBLE_EQ(three.front().left, group.left);
  EXPECT_DOUBLE_EQ(three.back().right, group.right);
  for (const auto& rect : three) {
    EXPECT_DOUBLE_EQ(rect.top, group.top);
    EXPECT_DOUBLE_EQ(rect.height(), group.height());
  }
  // Narrower than one card: the cards lie on one another.
  const auto narrow = sceneDonGroupCardRects(SceneRect::fromLTWH(0, 0, 50, 138.25), 2);
  // The room left for spreading is 50 minus 99.46, which is negative. It must count as 0, or the
  // second card would lie to the left of the first.
  EXPECT_DOUBLE_EQ(narrow[1].left, 0);
}

TEST(SceneMotionScreenRulesTest, FlightDurationAndReleaseLift) {
  EXPECT_EQ(sceneEffectiveCardFlightDuration(false, false), 230ms);
  // Either flag alone is enough to bring the duration to 0.
  EXPECT_EQ(sceneEffectiveCardFlightDuration(true, false), 0us);
  EXPECT_EQ(sceneEffectiveCardFlightDuration(false, true), 0us);

  struct Case {
    SceneReleaseLiftQuestion question;
    bool lift;
  };
  // Fields left out keep their defaults, so a row shows what its named fields change. A hand card
  // lifts until one condition speaks against it. A cost-area DON!! lifts just when its preview is
  // protected and it was held for less than 300ms: 299ms lifts, 300ms does not.
  const std::vector<Case> cases{
      {{.handCard = true}, true},
      {{.mouse = false, .handCard = true}, false},
      {{.drop = true, .handCard = true}, false},
      {{.handCard = true, .leftOrReorderedLane = true}, false},
      {{.costDon = true, .held = 300ms, .previewProtected = true}, false},
      {{.costDon = true, .held = 299ms, .previewProtected = true}, true},
      {{.costDon = true, .held = 299ms, .previewProtected = false}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(sceneShouldStartReleaseLift(cases[i].question), cases[i].lift) << i;
  }
}

}  // namespace motion_scope_origins_test
}  // namespace zelk::online::game_scene::motion
