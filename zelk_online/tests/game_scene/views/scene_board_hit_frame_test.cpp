/*
 * Checks that the area taking hits on a board equals the board's own rect, with no shift of
 * origin, whether or not there are Life cards and for both sides.
 */
#include "game_scene/views/scene_board_hit_frame.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_board_hit_frame_test {

TEST(SceneBoardHitFrame, IsTheBoardItselfWhileTheLifeColumnLiesOnThePlaymat) {
  // Half the 700 by 495 board, away from the origin, so a frame given in local coordinates would
  // fail. Edges are compared with a small tolerance.
  const SceneRect board = SceneRect::fromLTWH(100, 50, 350, 247.5);
  struct Case {
    const char* name;
    std::int64_t lifeCount;
    bool mirrored;
  };
  const Case cases[] = {
      {"no Life", 0, false}, {"no Life, opponent", 0, true}, {"own Life", 5, false}, {"opponent Life", 5, true}};
  for (const auto& c : cases) {
    const auto frame = sceneBoardHitFrame(board, c.lifeCount, c.mirrored);
    EXPECT_NEAR(frame.hitRect.left, board.left, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.top, board.top, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.right, board.right, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.bottom, board.bottom, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(frame.originX, 0) << c.name;
    EXPECT_DOUBLE_EQ(frame.originY, 0) << c.name;
  }
}

}  // namespace scene_board_hit_frame_test
}  // namespace zelk::online::game_scene::views
