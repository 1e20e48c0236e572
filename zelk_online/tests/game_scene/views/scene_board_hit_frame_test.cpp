#include "game_scene/views/scene_board_hit_frame.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_board_hit_frame_test {

TEST(SceneBoardHitFrame, GrowsOverTheLifeColumnOnTheSideItHangsFrom) {
  // Half the design width: the Life column starts 9 px outside the playmat.
  const SceneRect board = SceneRect::fromLTWH(100, 50, 350, 247.5);
  struct Case {
    const char* name;
    std::int64_t lifeCount;
    bool mirrored;
    SceneRect hit;
    double originX;
  };
  const Case cases[] = {
      {"no Life", 0, false, board, 0},
      {"no Life, opponent", 0, true, board, 0},
      {"own Life", 5, false, {91, 50, 450, 297.5}, 9},
      {"opponent Life", 5, true, {100, 50, 459, 297.5}, 0},
  };
  for (const auto& c : cases) {
    const auto frame = sceneBoardHitFrame(board, c.lifeCount, c.mirrored);
    EXPECT_NEAR(frame.hitRect.left, c.hit.left, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.top, c.hit.top, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.right, c.hit.right, 1e-9) << c.name;
    EXPECT_NEAR(frame.hitRect.bottom, c.hit.bottom, 1e-9) << c.name;
    EXPECT_NEAR(frame.originX, c.originX, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(frame.originY, 0) << c.name;
  }
}

}  // namespace scene_board_hit_frame_test
}  // namespace zelk::online::game_scene::views
