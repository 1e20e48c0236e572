/*
 * Checks when two snapshots count as the same layout and in which order their entries are visited
 * for a diff.
 */
#include "game_scene/motion/motion_snapshot.h"

#include <gtest/gtest.h>

#include "motion/motion_test_support.h"

namespace zelk::online::game_scene::motion {
namespace motion_snapshot_test {

using test::card;
using test::snapshot;

TEST(MotionSnapshot, SameLayoutToleratesLessThanHalfAPixel) {
  const auto base = snapshot({});
  struct Case {
    double dw, dh;
    bool same;
  };
  // A change of exactly 0.5 in either dimension already counts as a new layout, and its sign makes
  // no difference.
  for (const auto& c : std::vector<Case>{{0.4, 0, true}, {0, 0.4, true}, {0.5, 0, false}, {0, -0.5, false}}) {
    auto other = base;
    other.tableSize = {base.tableSize.width + c.dw, base.tableSize.height + c.dh};
    EXPECT_EQ(base.isSameLayout(other), c.same) << c.dw << "," << c.dh;
  }
  auto otherViewer = base;
  otherViewer.viewerPlayerId = "p2";
  EXPECT_FALSE(base.isSameLayout(otherViewer));
}

TEST(MotionSnapshot, DiffOrderVisitsNamedEntriesFirstThenTheRestOnce) {
  auto s = snapshot({card("a", "p1", SceneMotionZone::hand), card("b", "p1", SceneMotionZone::hand),
                     card("c", "p1", SceneMotionZone::hand)});
  // "c" is named twice but visited once, "missing" has no entry and is skipped, and the unnamed
  // "b" follows at the end.
  s.orderedEntryIds = ImmutableList<std::string>(std::vector<std::string>{"c", "missing", "c", "a"});
  std::vector<std::string> visited;
  for (const auto* entry : motionEntriesInDiffOrder(s)) visited.push_back(entry->id);
  EXPECT_EQ(visited, (std::vector<std::string>{"c", "a", "b"}));
}

}  // namespace motion_snapshot_test
}  // namespace zelk::online::game_scene::motion
