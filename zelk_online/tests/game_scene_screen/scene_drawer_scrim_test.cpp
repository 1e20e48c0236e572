#include <gtest/gtest.h>

#include <QQuickItem>

#include "game_scene/screen/scene_drawer_scrim.h"

namespace zelk::online::game_scene {
namespace scene_drawer_scrim_test {

// A click beside an open drawer takes a way home only when the press and the release both
// land on one shown and enabled way home; a swipe that ends there, or a hidden one, does not.
TEST(SceneDrawerScrim, AClickTakesAWayHomeOnlyWhenPressAndReleaseLandOnIt) {
  QQuickItem scope;
  scope.setSize({400, 300});
  QQuickItem home(&scope);
  home.setObjectName(QStringLiteral("game-scene-menu-home"));
  home.setPosition({300, 10});
  home.setSize({80, 40});
  QQuickItem table(&scope);
  table.setObjectName(QStringLiteral("game-scene-table"));
  table.setSize({400, 300});
  const QStringList ways{QStringLiteral("game-scene-menu-home")};
  const QPointF onHome(340, 30);
  const QPointF beside(100, 200);

  EXPECT_TRUE(SceneDrawerScrim::clickLandsOn(&scope, onHome, onHome, ways));
  EXPECT_FALSE(SceneDrawerScrim::clickLandsOn(&scope, beside, onHome, ways)) << "a swipe that ends on it";
  EXPECT_FALSE(SceneDrawerScrim::clickLandsOn(&scope, onHome, beside, ways)) << "a press that leaves it";
  EXPECT_FALSE(SceneDrawerScrim::clickLandsOn(&scope, beside, beside, ways));
  home.setVisible(false);
  EXPECT_FALSE(SceneDrawerScrim::clickLandsOn(&scope, onHome, onHome, ways)) << "a hidden one";
  home.setVisible(true);
  home.setEnabled(false);
  EXPECT_FALSE(SceneDrawerScrim::clickLandsOn(&scope, onHome, onHome, ways)) << "a disabled one";
}

}  // namespace scene_drawer_scrim_test
}  // namespace zelk::online::game_scene
