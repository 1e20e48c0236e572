/*
 * Pins the arithmetic by which sceneHistoryWrapLayout breaks items into runs and aligns them.
 */
#include "game_scene/views/scene_history_wrap_row.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_history_wrap_row_test {

TEST(SceneHistoryWrapRow, RunsSitAtTheStartOrTheEndWithItemsCentredOnTheirRun) {
  const std::vector<QSizeF> sizes{{40, 14}, {30, 20}, {50, 14}};
  struct Case {
    bool alignEnd;
    std::vector<QPointF> positions;
  };
  // 40 + 4 + 30 fit in 100; the third item opens a second run, 20 + 4 below.
  const std::vector<Case> cases{{false, {{0, 3}, {44, 0}, {0, 24}}}, {true, {{26, 3}, {70, 0}, {50, 24}}}};
  // At the end, the first run starts at 100 - 74 = 26. An item 14 high in a run 20 high sits at
  // (20 - 14) / 2 = 3.
  for (const auto& entry : cases) {
    const auto layout = sceneHistoryWrapLayout(sizes, 100, 4, entry.alignEnd);
    EXPECT_EQ(layout.positions, entry.positions) << entry.alignEnd;
    // The width is that of the widest run, not the 100 available; the height is 20 + 4 + 14.
    EXPECT_EQ(layout.size, QSizeF(74, 38));
  }
  // An item wider than the space starts at 0, not at 100 - 140 = -40, even when aligned to the
  // end.
  EXPECT_EQ(sceneHistoryWrapLayout({{140, 14}}, 100, 4, true).positions, std::vector<QPointF>{QPointF(0, 0)});
}

}  // namespace scene_history_wrap_row_test
}  // namespace zelk::online::game_scene::views
